// The one place where the library's SQL statements get their values: every
// number goes through UInt64ToText, every name and BLOB is escaped and put
// in double quotes, cut to its column limit before escaping. Plain C++,
// used by every statement the library client builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

// Writes the unsigned decimal digits of value into buffer (at most size - 1
// digits: a longer number keeps its leading digits) and a NUL; returns the
// NUL. Nothing without a buffer or with size below 1 (then returns buffer).
char* UInt64ToText(char* buffer, int size, std::uint64_t value);

// The decimal digits of value as a text (UInt64ToText with room for 24).
std::string DecimalText(std::uint64_t value);

// Copies length bytes of in to out, each backslash, double quote and NUL
// preceded by a backslash; the bytes written (no terminator), 0 without a
// buffer or with a length below 1. out needs room for 2 * length bytes.
int EscapeBlob(char* out, const char* in, int length);

// The bytes as a double-quoted literal of the engine, escaped as by
// EscapeBlob, so any byte stays inside the one value.
std::string QuotedSqlText(std::string_view bytes);

// A fixed text field as a quoted literal: its bytes up to the first NUL,
// at most `limit` of them (the column's width).
std::string QuotedSqlField(const char* field, std::size_t limit);

// The length of a fixed text field: bytes before its first NUL, at most size.
std::size_t FieldLength(const char* field, std::size_t size);

}  // namespace kd
