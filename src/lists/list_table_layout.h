// The arithmetic of list tables on sheets, apart from any drawing: the
// column widths (the simple layout of the screen, the balancing of the
// terminal plan's target columns and the widths fitted to measured texts on
// paper), the rows a sheet shows and where its part of a long list begins
// (the continuation over the preceding sheets of the same kind), and the
// numbers of the follow-on sheets a list asks for.
//
// Plain functions over the records; they read only. Lengths in tenths of a
// millimetre, rows counted in list rows (header rows included). Used by the
// list tables (list_table.h) and the follow-on sheets (list_followon.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kd {

struct Anlagendefinition;
struct Blattdefinition;
struct Projektdefinition;

// The header rows of a list kind: 3 for the terminal plan, 1 for the other
// lists, and for an own table (kind 0) 1 with its header flag, else 0.
int ListHeaderRows(std::uint8_t listKind, bool ownHeader);

// The column widths when nothing is measured: equal widths; the terminal
// plan's new form (nine columns) with its 203-wide bridge column 5 and the
// unit u = (width - 203) / (columns + 18) (column 0 6u, 1 and 6 3u, 3 and 8
// 5u, 2, 4 and 7 u); its old form with column 3, the terminal symbol, one
// row high and the others sharing the rest. Empty for no columns.
std::vector<int> SimpleColumnWidths(std::uint8_t listKind, bool newTerminalForm, int columns, int tableWidth,
                                    int rowHeight);

// Gives width from the roomier column of a pair to the one that needs more
// than it has, no more than the one lacks and the other spares.
void BalanceColumnPair(std::vector<int>& widths, std::size_t first, std::size_t second, int needFirst, int needSecond);

// The widths fitted to the measured ones (each already with its margin):
// with f = table width / their sum (1 for a sum of 0), below 1 every column
// but the last is multiplied by f and the last gets the rest of the width.
struct FittedWidths {
  std::vector<int> widths;
  double factor = 1.0;
};
FittedWidths FitColumnWidths(const std::vector<int>& needed, int tableWidth);

// The font height (device pixels) on paper: one row high, at least 1.
int PaperFontHeight(int rowHeight, int pixelsPerInch);
// The font height after fitting by `factor`: times 1.3 x factor when the
// factor is below 1, but never less than 10.
int FittedFontHeight(int fontHeight, double factor);

// The sheet kind that continues a list kind; none for other kinds.
std::optional<std::uint8_t> SheetKindOfList(std::uint8_t listKind);

// The rows of the list a further sheet like `sheet` shows (the list sheet
// layout's rows and blocks): the sheet index and the object list (n - 1)
// per block, the terminal plan n - 4 (its last row is repeated at the top of
// the next sheet), the fuse and parts lists n - 1.
long long RowsPerFurtherSheet(const Projektdefinition* project, const Anlagendefinition& installation,
                              const Blattdefinition& sheet, std::uint8_t listKind);

// The list row at which the part of `sheet` begins: `elementStart` plus the
// rows of every directly preceding sheet of the same kind (the terminal plan
// only over sheets of the same strip), and the header rows once more when
// that is not 0. `elementStart` itself for a list the sheet's kind does not
// continue.
long long ContinuationStartRow(const Projektdefinition* project, const Anlagendefinition& installation,
                               const Blattdefinition& sheet, std::uint8_t listKind, long long elementStart);

// The data rows `sheet` shows of a table of `rowsShown` rows: less the
// header rows, times the blocks of the sheet index and the object list when
// the sheet is of their kind.
long long RowsOnSheet(const Projektdefinition* project, const Anlagendefinition& installation,
                      const Blattdefinition& sheet, std::uint8_t listKind, long long rowsShown);

// The numbering step of follow-on sheets: the distance to the previous sheet
// when it is of the same kind, else to the next one of the same kind (not for
// terminal plans), else one main number (256).
std::uint32_t FollowOnStep(const Blattdefinition& sheet);

// Why the making of follow-on sheets stopped.
enum class FollowOnStop {
  Done,            // the list fits
  NoRows,          // a further sheet would show no rows
  SubNumberLimit,  // the sheet's sub-number is 255 (or the numbers run out)
  NumberTaken,     // the next sheet has the number (or one before it)
};

struct FollowOnPlan {
  std::vector<std::uint32_t> numbers;  // of the sheets to make, in order
  FollowOnStop stop = FollowOnStop::Done;
  std::uint32_t blockingNumber = 0;  // the next sheet's number with NumberTaken
};

// The follow-on sheets of a list of `totalRows` rows whose part on the sheet
// numbered `number` begins at `startRow` and holds `rowsPerSheet` rows, each
// further sheet as many (one less on sheet-index sheets, which list the new
// sheet too), numbered by `step` from `number`; `nextNumber` is the number of
// the sheet behind, when there is one.
FollowOnPlan PlanFollowOnSheets(std::uint32_t number, std::uint32_t step, std::optional<std::uint32_t> nextNumber,
                                long long totalRows, long long startRow, long long rowsPerSheet, bool sheetIndex);

}  // namespace kd
