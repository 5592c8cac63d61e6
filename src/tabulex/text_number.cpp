// Number and text helpers (see text_number.h).
#include "tabulex/text_number.h"

#include <utility>

#include "tabulex/engine.h"

namespace tabulex {

int64_t parseInt64(std::string_view text, int decimals) {
  uint64_t value = 0;
  bool negative = false;
  bool sawDigit = false;
  bool inFraction = false;
  int fractionDigits = 0;
  std::size_t limit = text.size() < 20 ? text.size() : 20;
  for (std::size_t index = 0; index < limit; ++index) {
    char character = text[index];
    if (character >= '0' && character <= '9') {
      if (inFraction && fractionDigits >= decimals) break;
      value = value * 10 + static_cast<uint64_t>(character - '0');
      sawDigit = true;
      if (inFraction) ++fractionDigits;
    } else if (character == '-') {
      if (negative) break;
      negative = true;
    } else if (character == ' ' && !sawDigit) {
      continue;
    } else if ((character == ',' || character == '.') && decimals > 0 && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
  }
  if (decimals > 0) {
    for (int fill = fractionDigits; fill < decimals; ++fill) value *= 10;
  }
  int64_t result = static_cast<int64_t>(value);
  return negative ? static_cast<int64_t>(0 - value) : result;
}

namespace {

// Writes the decimal digits of a value (and a leading '-') backwards, ending at end; returns the first byte.
char* formatDigits(char* end, uint64_t value, bool negative) {
  char* first = end;
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *--first = '-';
  return first;
}

}  // namespace

std::string_view formatInt64(int64_t value, char (&digits)[kDigitsBytes]) {
  bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char* first = formatDigits(digits + kDigitsBytes, magnitude, negative);
  return std::string_view(first, static_cast<std::size_t>(digits + kDigitsBytes - first));
}

std::string_view formatUInt64(uint64_t value, char (&digits)[kDigitsBytes]) {
  char* first = formatDigits(digits + kDigitsBytes, value, false);
  return std::string_view(first, static_cast<std::size_t>(digits + kDigitsBytes - first));
}

std::string formatInt64(int64_t value) {
  char digits[kDigitsBytes];
  return std::string(formatInt64(value, digits));
}

std::string formatUInt64(uint64_t value) {
  char digits[kDigitsBytes];
  return std::string(formatUInt64(value, digits));
}

bool compareText(std::string_view a, std::string_view b, bool scrambled) {
  char terminator = scrambled ? static_cast<char>(kScrambleKey) : '\0';
  // Only the shorter text is searched for its end (a literal, where the other is a stored value padded to its
  // width): the longer one is equal when it starts with those bytes and ends right behind them.
  if (a.size() < b.size()) std::swap(a, b);
  std::size_t endB = b.find(terminator);
  if (endB != std::string_view::npos) b = b.substr(0, endB);
  if (a.compare(0, b.size(), b) != 0) return false;
  return a.size() == b.size() || a[b.size()] == terminator;
}

int32_t findColumn(std::string_view name, const TableHeader& header) {
  for (std::size_t index = 0; index < header.columns.size(); ++index) {
    if (header.columns[index].name == name) return static_cast<int32_t>(index);
  }
  return -1;
}

void scrambleBytes(uint8_t* bytes, std::size_t count) {
  for (std::size_t index = 0; index < count; ++index) bytes[index] ^= kScrambleKey;
}

std::string scrambleText(std::string_view plain) {
  std::string result(plain);
  scrambleBytes(reinterpret_cast<uint8_t*>(result.data()), result.size());
  return result;
}

}  // namespace tabulex
