// The reader of dBASE III tables (`TForm1::ReadDbfTable`), as a Step7
// project keeps its symbol tables: the field descriptors after the 32-byte
// header, ended by 0x0D, then fixed-length records, each led by its deletion
// flag. Only the fields of a field list are taken (or all of them), in the
// file's field order; trailing blanks are cut, and a field whose list name
// carries "@" loses all its blanks.
//
// The file is outside input: no length or count in it is trusted. Field
// lengths are bounded by what a descriptor can say (two bytes for character
// fields, one for the others), the record length is checked against the
// bytes the file holds before a record is read, and reading ends at the
// first incomplete record. A field of length 0 makes the descriptors
// damaged (no records are read), so that no record carries more cells than
// it has bytes. The header's own counts are not consulted.
//
// The rows come back as the same owning value as the text-table reader's
// (text_table.h). A file that cannot be read, one of 32 bytes or less, or a
// failed allocation gives the default beep through the UI services and the
// rows read so far. No Qt, no state.
#pragma once

#include <string>
#include <vector>

#include "lists/text_table.h"

namespace kd {

// The three field lists of the Step7 import: names separated by CR; a name
// followed by "@" drops every blank of that field's values.
inline constexpr const char* kDbfSymbolComment = "_OPHIST@\r_COMMENT";  // address, comment
inline constexpr const char* kDbfSymbolName = "_OPHIST@\r_SKZ";         // address, symbol name
inline constexpr const char* kDbfSymbolTables = "_ID@\r_UNAME";         // the list of symbol tables

// Reads the dBASE III table at `path`. `fieldList` (null: every field)
// selects fields by exact, case-sensitive name. `selectedNames`, when given,
// receives the name of each selected field in column order.
TextTableRows ReadDbfTable(const std::string& path, const char* fieldList,
                           std::vector<std::string>* selectedNames = nullptr);

}  // namespace kd
