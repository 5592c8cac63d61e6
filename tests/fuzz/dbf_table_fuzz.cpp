// Fuzz target of the dBASE III table reader: writes arbitrary bytes to a
// file and reads it with every field, and with the field lists of the
// Step7 import, then checks that every row has one cell per selected field
// and that the selected names match the column count.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (reader_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "lists/dbf_table.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kd::fuzz::writeScratchFile(std::span<const std::uint8_t>(data, size), "tabelle.dbf");
  for (const char* fieldList :
       {static_cast<const char*>(nullptr), kd::kDbfSymbolName, kd::kDbfSymbolComment, kd::kDbfSymbolTables}) {
    std::vector<std::string> names;
    const kd::TextTableRows table = kd::ReadDbfTable(path, fieldList, &names);
    if (table.rowCount != static_cast<int>(table.rows.size())) std::abort();
    if (table.rowCount > 0 && names.size() != static_cast<std::size_t>(table.columnCount)) std::abort();
    for (const kd::TextTableRow& row : table.rows) {
      if (row.size() != static_cast<std::size_t>(table.columnCount)) std::abort();
    }
  }
  return 0;
}
