// Values of the library's SQL statements (see sql_text.h).
#include "library/sql_text.h"

namespace kd {

// Builds the value parts of SQL statements from numbers and bytes. Digits are collected lowest
// first and then written in reverse, so a short buffer keeps the leading ones: 12345 with size 4
// gives "123". The quoting functions build on each other, from field length to escaped literal.
char* UInt64ToText(char* buffer, int size, std::uint64_t value) {
  if (buffer == nullptr || size < 1) return buffer;
  // The largest 64-bit value, 18446744073709551615, has exactly 20 digits.
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int written = 0;
  while (written < count && written < size - 1) {
    buffer[written] = digits[count - 1 - written];
    ++written;
  }
  buffer[written] = '\0';
  return buffer + written;
}

std::string DecimalText(std::uint64_t value) {
  char buffer[25];
  UInt64ToText(buffer, sizeof buffer, value);
  return buffer;
}

int EscapeBlob(char* out, const char* in, int length) {
  if (out == nullptr || in == nullptr || length <= 0) return 0;
  int written = 0;
  for (int index = 0; index < length; ++index) {
    if (in[index] == '\\' || in[index] == '"' || in[index] == '\0') out[written++] = '\\';
    out[written++] = in[index];
  }
  return written;
}

std::string QuotedSqlText(std::string_view bytes) {
  std::string quoted;
  // Worst case: every byte gets a backslash, plus the two quotes.
  quoted.reserve(2 * bytes.size() + 2);
  quoted += '"';
  for (char byte : bytes) {
    if (byte == '\\' || byte == '"' || byte == '\0') quoted += '\\';
    quoted += byte;
  }
  quoted += '"';
  return quoted;
}

std::size_t FieldLength(const char* field, std::size_t size) {
  std::size_t length = 0;
  if (field == nullptr) return 0;
  while (length < size && field[length] != '\0') ++length;
  return length;
}

std::string QuotedSqlField(const char* field, std::size_t limit) {
  // A null field has length 0 and becomes an empty literal, "".
  return QuotedSqlText(std::string_view(field != nullptr ? field : "", FieldLength(field, limit)));
}

}  // namespace kd
