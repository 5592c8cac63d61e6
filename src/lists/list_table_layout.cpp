/*
 * Computes the column widths, font heights and paging of list tables from plain numbers and the
 * chain of neighbouring sheets. The factor that FitColumnWidths returns alongside the widths is
 * the kind FittedFontHeight takes, so text can shrink with its columns. Paging counts in list
 * rows: ContinuationStartRow adds up what the preceding sheets hold, and PlanFollowOnSheets turns
 * a remainder into new sheet numbers. No sheet is created or changed here; the plan is only
 * returned, and BalanceColumnPair alone alters an argument.
 */
#include "lists/list_table_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/project_records.h"
#include "render/list_sheet_layout.h"

namespace kd {

namespace {

constexpr int kBridgeColumnWidth = 203;

int clampInt(long long value) {
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A terminal plan also needs an equal kindOption, so two plans with different options side by side
// count as separate lists.
bool continues(const Blattdefinition& sheet, const Blattdefinition& other, std::uint8_t listKind) {
  if (other.kind != sheet.kind) return false;
  if (listKind != 3) return true;
  const std::int64_t keys = sheet.kindOption;
  const std::int64_t otherKeys = other.kindOption;
  return keys == otherKeys;
}

}  // namespace

int ListHeaderRows(std::uint8_t listKind, bool ownHeader) {
  if (listKind == 0) return ownHeader ? 1 : 0;
  return listKind == 3 ? 3 : 1;
}

std::vector<int> SimpleColumnWidths(std::uint8_t listKind, bool newTerminalForm, int columns, int tableWidth,
                                    int rowHeight) {
  if (columns <= 0) return {};
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  // The units divide what is left beside the fixed bridge column. A table width of 2903 gives
  // (2903 - 203) / 27 = 100, so the first column gets 600 and the second 300.
  if (listKind == 3 && newTerminalForm && columns == 9) {
    const long long unit = (static_cast<long long>(tableWidth) - kBridgeColumnWidth) / (columns + 18);
    static constexpr int kUnits[9] = {6, 3, 1, 5, 1, 0, 3, 1, 5};
    for (int column = 0; column < 9; ++column) widths[column] = clampInt(unit * kUnits[column]);
    widths[5] = kBridgeColumnWidth;
  } else if (listKind == 3 && !newTerminalForm && columns > 3) {
    // Column 3 becomes as wide as a row is high and the others share the rest equally; writing
    // index 3 is why this branch needs more than three columns.
    const long long share = (static_cast<long long>(tableWidth) - rowHeight) / (columns - 1);
    std::fill(widths.begin(), widths.end(), clampInt(share));
    widths[3] = rowHeight;
  } else {
    std::fill(widths.begin(), widths.end(), tableWidth / columns);
  }
  return widths;
}

// Moves width between two columns without changing their sum, and never takes a column below its
// own need. Widths 100 and 200 with needs 150 and 180 become 120 and 180: 50 is lacking but only
// 20 can be spared.
void BalanceColumnPair(std::vector<int>& widths, std::size_t first, std::size_t second, int needFirst, int needSecond) {
  if (first >= widths.size() || second >= widths.size()) return;
  const auto give = [&widths](std::size_t from, std::size_t to, int needFrom, int needTo) {
    const long long lacks = static_cast<long long>(needTo) - widths[to];
    const long long spares = static_cast<long long>(widths[from]) - needFrom;
    const long long moved = std::min(lacks, spares);
    if (lacks <= 0 || moved <= 0) return;
    widths[from] = clampInt(widths[from] - moved);
    widths[to] = clampInt(widths[to] + moved);
  };
  if (needFirst > widths[first]) {
    give(second, first, needSecond, needFirst);
  } else if (needSecond > widths[second]) {
    give(first, second, needFirst, needSecond);
  }
}

// Only shrinks: with a factor of 1 or more the needed widths stay as they are. An empty or
// all-zero input gives factor 1, which avoids a division by zero.
FittedWidths FitColumnWidths(const std::vector<int>& needed, int tableWidth) {
  FittedWidths fitted;
  fitted.widths = needed;
  long long sum = 0;
  for (const int width : needed) sum += width;
  fitted.factor = sum != 0 ? static_cast<double>(tableWidth) / static_cast<double>(sum) : 1.0;
  if (fitted.factor < 1.0 && !needed.empty()) {
    long long used = 0;
    for (std::size_t column = 0; column + 1 < needed.size(); ++column) {
      fitted.widths[column] = static_cast<int>(std::trunc(needed[column] * fitted.factor));
      used += fitted.widths[column];
    }
    // The last column takes what truncation left over, so the widths add up to the table width.
    // Needs of 100, 100 and 101 in 200 become 66, 66 and 68.
    fitted.widths.back() = clampInt(tableWidth - used);
  }
  return fitted;
}

int PaperFontHeight(int rowHeight, int pixelsPerInch) {
  // An inch is 254 tenths of a millimetre, so a row height of 50 at 300 pixels per inch gives 59.
  return std::max(1, clampInt(static_cast<long long>(rowHeight) * pixelsPerInch / 254));
}

int FittedFontHeight(int fontHeight, double factor) {
  if (factor >= 1.0) return fontHeight;
  // A height of 40 at factor 0.5 gives 26; results below 10 are raised to 10.
  return std::max(10, static_cast<int>(std::trunc(fontHeight * 1.3 * factor)));
}

std::optional<std::uint8_t> SheetKindOfList(std::uint8_t listKind) {
  switch (listKind) {
    case 1:
      return SheetKind::Inhaltsverzeichnis;
    case 2:
      return SheetKind::Querverweise;
    case 3:
      return SheetKind::Klemmenplan;
    case 4:
      return SheetKind::Sicherungsplan;
    case 5:
      return SheetKind::Artikelliste;
    default:
      return std::nullopt;
  }
}

long long RowsPerFurtherSheet(const Projektdefinition* project, const Anlagendefinition& installation,
                              const Blattdefinition& sheet, std::uint8_t listKind) {
  const ListSheetLayout layout = ListSheetLayoutOf(project, installation, sheet);
  const long long n = layout.rows;
  switch (listKind) {
    case 1:
    case 2:
      // One row per block goes to the header: 30 rows in 2 blocks hold 58 entries.
      return (n - 1) * layout.blocks;
    case 3:
      return n - 4;
    case 4:
    case 5:
      return n - 1;
    default:
      return 0;
  }
}

// Walks back until the first sheet that does not continue the list, measuring each sheet by its
// own layout. On a sheet of another kind the element's own start row stands.
long long ContinuationStartRow(const Projektdefinition* project, const Anlagendefinition& installation,
                               const Blattdefinition& sheet, std::uint8_t listKind, long long elementStart) {
  const std::optional<std::uint8_t> sheetKind = SheetKindOfList(listKind);
  if (!sheetKind || sheet.kind != *sheetKind) return elementStart;
  long long start = elementStart;
  for (const Blattdefinition* before = sheet.previous; before != nullptr && continues(sheet, *before, listKind);
       before = before->previous) {
    start += RowsPerFurtherSheet(project, installation, *before, listKind);
  }
  // A start other than 0 is moved on by the header rows, once and not per sheet. Two terminal
  // plans of 40 rows before this one give 36 + 36 + 3 = 75.
  if (start != 0) start += ListHeaderRows(listKind, false);
  return start;
}

long long RowsOnSheet(const Projektdefinition* project, const Anlagendefinition& installation,
                      const Blattdefinition& sheet, std::uint8_t listKind, long long rowsShown) {
  long long rows = rowsShown - ListHeaderRows(listKind, false);
  const std::optional<std::uint8_t> sheetKind = SheetKindOfList(listKind);
  // Blocks count only on a sheet of the list's own kind; elsewhere the table is a single block.
  if ((listKind == 1 || listKind == 2) && sheetKind && sheet.kind == *sheetKind) {
    rows *= ListSheetLayoutOf(project, installation, sheet).blocks;
  }
  return rows;
}

// The distance to the previous sheet of the same kind comes first, then the distance to the next
// one. Both must be ascending, which keeps the unsigned subtraction from wrapping.
std::uint32_t FollowOnStep(const Blattdefinition& sheet) {
  const Blattdefinition* previous = sheet.previous;
  if (previous != nullptr && previous->kind == sheet.kind && sheet.number > previous->number) {
    return sheet.number - previous->number;
  }
  const Blattdefinition* next = sheet.next;
  if (sheet.kind != SheetKind::Klemmenplan && next != nullptr && next->kind == sheet.kind &&
      next->number > sheet.number) {
    return next->number - sheet.number;
  }
  // Otherwise the next sub-number: the table of contents 0/a goes on at 0/b,
  // a terminal plan 5 at 5.1 (the next main number is mostly another sheet's).
  return 1;
}

// With 119 rows, start 0 and 40 per sheet, the end moves 40, 80, 120 and two sheets are planned. A
// sheet index gains only 39 per sheet, reaches 118 after two and needs a third. When planning
// stops early, the numbers found so far stay in the plan.
FollowOnPlan PlanFollowOnSheets(std::uint32_t number, std::uint32_t step, std::optional<std::uint32_t> nextNumber,
                                long long totalRows, long long startRow, long long rowsPerSheet, bool sheetIndex) {
  FollowOnPlan plan;
  long long end = startRow + rowsPerSheet;
  if (end >= totalRows) return plan;
  // A further sheet that shows no row would never bring the end closer.
  const long long growth = rowsPerSheet - (sheetIndex ? 1 : 0);
  if (growth <= 0 || step == 0) {
    plan.stop = FollowOnStop::NoRows;
    return plan;
  }
  std::uint32_t current = number;
  while (end < totalRows) {
    // A low byte of 0xFF has no further sub-number. The overflow test must precede the additions
    // below, which would otherwise wrap to a small number.
    if ((current & 0xFFu) == 0xFFu || current > std::numeric_limits<std::uint32_t>::max() - step) {
      plan.stop = FollowOnStop::SubNumberLimit;
      return plan;
    }
    // Stepping past the next sheet's number stops the plan just as hitting it does, so the new
    // sheets stay in order before it.
    if (nextNumber && current + step >= *nextNumber) {
      plan.stop = FollowOnStop::NumberTaken;
      plan.blockingNumber = *nextNumber;
      return plan;
    }
    current += step;
    plan.numbers.push_back(current);
    end += growth;
  }
  return plan;
}

}  // namespace kd
