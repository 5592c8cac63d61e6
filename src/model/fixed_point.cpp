// Decimal text helpers; see fixed_point.h.
#include "model/fixed_point.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace kd {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr int kMaxCharacters = 20;

// value * 10 + digit, held at kMax instead of overflowing.
std::int64_t appendDigit(std::int64_t value, int digit) {
  if (value > (kMax - digit) / 10) return kMax;
  return value * 10 + digit;
}

}  // namespace

std::int64_t ParseFixedPoint(const char* text, int decimals) {
  std::int64_t value = 0;
  bool negative = false;
  bool afterMark = false;
  int decimalsRead = 0;
  if (text != nullptr) {
    for (int index = 0; index < kMaxCharacters && text[index] != '\0'; ++index) {
      const char character = text[index];
      if (character >= '0' && character <= '9') {
        value = appendDigit(value, character - '0');
        if (afterMark && ++decimalsRead >= decimals) break;
      } else if (character == ',' || character == '.') {
        if (afterMark || decimals <= 0) break;
        afterMark = true;
      } else if (character == '-') {
        if (negative) break;
        negative = true;
      }
    }
  }
  for (int missing = decimalsRead; missing < decimals; ++missing) value = appendDigit(value, 0);
  // The magnitude never exceeds kMax, so negating it cannot overflow.
  return negative ? -value : value;
}

int FormatFixedPoint(std::int32_t value, char* buffer, int length, int decimals, bool pad) {
  if (buffer == nullptr || length < 0) return 0;
  buffer[length] = '\0';
  // Widened first: |INT32_MIN| does not fit in 32 bits.
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
  const bool withComma = decimals > 0;
  if (value != 0 && withComma) pad = true;
  // Zeros are written up to this many places from the right (the one before
  // the comma included).
  const int zeroPlaces = withComma ? decimals + 2 : 1;
  int place = 0;  // counted from the right end, 0 the last character
  int digitsWritten = 0;
  while (place < length) {
    char& cell = buffer[length - 1 - place];
    if (withComma && place == decimals) {
      cell = ',';
    } else if (magnitude != 0 || (pad && place < zeroPlaces) || (digitsWritten == 0 && place < zeroPlaces)) {
      cell = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
      ++digitsWritten;
    } else {
      break;
    }
    ++place;
  }
  if (value < 0 && place < length) buffer[length - 1 - place++] = '-';
  while (place < length) buffer[length - 1 - place++] = ' ';
  return 0;
}

std::string FormatFixedPoint(std::int32_t value, int length, int decimals, bool pad) {
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  FormatFixedPoint(value, buffer.data(), length, decimals, pad);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace kd
