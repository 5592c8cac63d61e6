// The reader of tab-separated text tables (`TForm1::ReadTextTable`): the
// rows of a file whose cells are ended by TAB, whose rows are ended by LF,
// with CR dropped. Which of the first 32 columns are taken, and in which of
// them blanks are dropped, is chosen by two bit masks.
//
// The rows come back as an owning value; `FreeTableRows` releases them
// early (the value releases them anyway when it goes). Cell texts are the
// file's bytes as they are (the program's code page, Windows-1252). No Qt,
// no state; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kd {

// One row: a cell per selected column, in column order; a cell the line
// did not fill (or filled with nothing) is absent.
using TextTableRow = std::vector<std::optional<std::string>>;

struct TextTableRows {
  std::vector<TextTableRow> rows;
  int rowCount = 0;     // rows.size()
  int columnCount = 0;  // the number of selected columns, the size of every row
};

// A cell keeps at most this many characters; further ones are dropped.
inline constexpr std::size_t kTextTableCellLimit = 254;

// Reads `path` (opened as bytes). Bit i of `columnMask` takes column i
// (0 to 31) of every line; bit i of `blankMask` drops all blanks from that
// column's cells. A mask without bits, or a file that cannot be opened,
// gives no rows (the column count is still the number of selected columns).
// The last byte of the file ends its cell and belongs to it when it is an
// ordinary character.
TextTableRows ReadTextTable(const std::string& path, std::uint32_t columnMask, std::uint32_t blankMask);

// Releases the rows at once; the value is empty afterwards.
void FreeTableRows(TextTableRows& table);

}  // namespace kd
