// Numbers of the frames' numeric fields (see field_number.h).
#include "dialogs/logic/field_number.h"

#include <cstdlib>

namespace kd {

namespace {

// The most digits the field writes.
constexpr int kNumberDigits = 18;

}  // namespace

std::string FieldNumberText(std::int32_t value, int decimals) {
  // Built from the right; the magnitude in 64 bits so that the smallest
  // int32 has one too.
  long long magnitude = std::llabs(static_cast<long long>(value));
  std::string reversed;
  int digits = 0;
  while (magnitude > 0 && static_cast<int>(reversed.size()) < kNumberDigits) {
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++digits;
    if (decimals > 0 && digits == decimals && magnitude > 0) reversed.push_back(',');
  }
  if (decimals > 0 && digits <= decimals) {
    while (digits < decimals && static_cast<int>(reversed.size()) < kNumberDigits) {
      reversed.push_back('0');
      ++digits;
    }
    reversed += ",0";
  } else if (reversed.empty()) {
    reversed.push_back('0');
  }
  if (value < 0) reversed.push_back('-');
  return std::string(reversed.rbegin(), reversed.rend());
}

std::int32_t FieldNumberValue(std::string_view text, int decimals) {
  // 32-bit arithmetic that wraps like the stored numbers, without the
  // undefined behaviour of a signed overflow.
  std::uint32_t value = 0;
  int fraction = 0;
  bool inFraction = false;
  bool negative = false;
  std::size_t read = 0;
  for (char character : text) {
    if (read == 16 || (decimals > 0 && fraction == decimals)) break;
    ++read;
    if (character >= '0' && character <= '9') {
      value = value * 10u + static_cast<std::uint32_t>(character - '0');
      if (inFraction) ++fraction;
    } else if (character == ',' || character == '.') {
      if (decimals > 0 && !inFraction) {
        inFraction = true;
      } else {
        break;
      }
    } else if (character == '-') {
      if (negative) break;
      negative = true;
    }
  }
  for (int place = fraction; place < decimals; ++place) value *= 10u;
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace kd
