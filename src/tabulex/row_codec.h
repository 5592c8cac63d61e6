// Encoding of statement values into a column's stored bytes, shared by INSERT, UPDATE and LOAD DATA.
// Pure functions over a ColumnDef; the callers place the bytes into the row window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tabulex/table_file.h"

namespace tabulex {

// The data bytes (without presence byte, not yet scrambled) of a present value: numbers and dates as the low
// dataWidth bytes of their 64-bit value, CHAR cut or zero-padded to dataWidth, BLOB exactly the text.
std::string encodeValue(const ColumnRecord& record, std::string_view text, uint32_t dataWidth);
// The 64-bit value a numeric column stores for a text (dates converted first).
int64_t numericFromText(const ColumnRecord& record, std::string_view text);
// The low bytes of a 64-bit value.
std::string lowBytes(int64_t value, uint32_t byteCount);
// Appends a presence byte and data to a row image; absent values get zero data bytes, present ones scrambled
// bytes when the column is ENCRYPTED.
void appendField(std::string& row, const ColumnRecord& record, bool present, std::string data);
// Whether a value given for an AUTO_INCREMENT column is not below the column's counter.
bool reachesAutoIncrement(const ColumnRecord& record, int64_t value);
// Raises a column's AUTO_INCREMENT counter past a stored value; it never moves backwards.
bool raiseAutoIncrement(ColumnRecord& record, int64_t value);

}  // namespace tabulex
