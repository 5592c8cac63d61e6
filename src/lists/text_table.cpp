// The tab-separated text reader (see text_table.h).
#include "lists/text_table.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/core/file_io.h"

namespace kd {

namespace {

bool bitSet(std::uint32_t mask, int column) {
  return column >= 0 && column < 32 && ((mask >> column) & 1U) != 0;
}

}  // namespace

TextTableRows ReadTextTable(const std::string& path, std::uint32_t columnMask, std::uint32_t blankMask) {
  TextTableRows table;
  table.columnCount = std::popcount(columnMask);
  if (table.columnCount == 0) return table;
  // Through the program's own file reading: a named pipe or a device chosen
  // in place of a table file is refused instead of waiting for a writer or
  // reading without end.
  std::vector<std::uint8_t> content;
  if (!readWholeFile(path, content)) return table;
  const std::string bytes(content.begin(), content.end());

  std::string cell;
  int column = 0;
  int position = 0;      // the next selected position within the current row
  bool rowOpen = false;  // the current line has made its row
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const char byte = bytes[index];
    const bool last = index + 1 == bytes.size();
    const bool separator = byte == '\t' || byte == '\n';
    if (!separator && byte != '\r' && !(byte == ' ' && bitSet(blankMask, column)) &&
        cell.size() < kTextTableCellLimit) {
      cell.push_back(byte);
    }
    if (!separator && !last) continue;
    // The cell ends here.
    if (bitSet(columnMask, column)) {
      if (!rowOpen) {
        table.rows.emplace_back(static_cast<std::size_t>(table.columnCount));
        ++table.rowCount;
        rowOpen = true;
        position = 0;
      }
      if (!cell.empty()) table.rows.back()[static_cast<std::size_t>(position)] = cell;
      ++position;
    }
    cell.clear();
    ++column;
    if (byte == '\n') {
      column = 0;
      rowOpen = false;
    }
  }
  return table;
}

void FreeTableRows(TextTableRows& table) {
  std::vector<TextTableRow>().swap(table.rows);
  table.rowCount = 0;
}

}  // namespace kd
