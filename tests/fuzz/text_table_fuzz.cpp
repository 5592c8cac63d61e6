// Fuzz target of the tab-separated text-table reader: writes arbitrary bytes
// to a file and reads it with column and blank masks that take every column,
// only the first and the last of the 32, and a few in between, then checks
// that every row has one cell per selected column and no cell is longer
// than the limit.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (reader_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "lists/text_table.h"
#include "scratch_file.h"

namespace {

struct Masks {
  std::uint32_t columns;
  std::uint32_t blanks;
};

constexpr Masks kMasks[] = {{0xFFFFFFFFu, 0}, {0x80000001u, 0x80000000u}, {0x0000000Au, 0x00000002u}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kd::fuzz::writeScratchFile(std::span<const std::uint8_t>(data, size), "tabelle.txt");
  for (const Masks& masks : kMasks) {
    kd::TextTableRows table = kd::ReadTextTable(path, masks.columns, masks.blanks);
    if (table.rowCount != static_cast<int>(table.rows.size())) std::abort();
    for (const kd::TextTableRow& row : table.rows) {
      if (row.size() != static_cast<std::size_t>(table.columnCount)) std::abort();
      for (const auto& cell : row) {
        if (cell && cell->size() > kd::kTextTableCellLimit) std::abort();
      }
    }
    kd::FreeTableRows(table);
  }
  return 0;
}
