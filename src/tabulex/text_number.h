// The small number and text helpers every statement shares: decimal parsing with the engine's lenient rules,
// decimal formatting, byte-exact text comparison that understands scrambled texts, column lookup and
// scrambling. Pure functions; used by the table layer and all executors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tabulex/table_file.h"

namespace tabulex {

// Reads at most 20 characters: digits accumulate, one '-' anywhere negates (a second ends the number), blanks
// before the first digit are skipped; with decimals > 0 one ',' or '.' starts a fraction of that many digits.
int64_t parseInt64(std::string_view text, int decimals = 0);
std::string formatInt64(int64_t value);
std::string formatUInt64(uint64_t value);
// The same texts written into a caller's buffer, for the result rows of a large query: a view into digits.
inline constexpr std::size_t kDigitsBytes = 24;
std::string_view formatInt64(int64_t value, char (&digits)[kDigitsBytes]);
std::string_view formatUInt64(uint64_t value, char (&digits)[kDigitsBytes]);
// Byte-exact equality of two texts that end at a zero byte (the scrambled zero byte, the key, when scrambled)
// or after their limit (bytes available).
bool compareText(std::string_view a, std::string_view b, bool scrambled);
// Index of the first column of that exact name, or -1.
int32_t findColumn(std::string_view name, const TableHeader& header);
void scrambleBytes(uint8_t* bytes, std::size_t count);
std::string scrambleText(std::string_view plain);

}  // namespace tabulex
