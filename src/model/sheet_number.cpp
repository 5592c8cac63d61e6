#include "model/sheet_number.h"

namespace kd {

namespace {

// A main number must leave room for the sub-number byte.
constexpr std::uint32_t kLargestMainNumber = 0xFFFFFF;
constexpr std::uint32_t kLargestSubNumber = 0xFF;

}  // namespace

std::string FormatBlattNummer(std::uint32_t number) {
  if (number >= 256) {
    std::string text = std::to_string(number >> 8);
    const std::uint32_t subNumber = number & 0xFF;
    if (subNumber != 0) text += "." + std::to_string(subNumber);
    return text;
  }
  if (number == 0) return "0";
  if (number <= 26) return std::string(1, static_cast<char>(96 + number));
  std::string text;
  text += static_cast<char>(48 + number / 27);
  text += static_cast<char>(96 + (number + 1) % 27);
  return text;
}

std::optional<std::uint32_t> ParseBlattNummer(const char* text) {
  if (text == nullptr) return 0;
  const char* end = text;
  while (*end != '\0') ++end;
  while (end != text && end[-1] == ' ') --end;  // trailing blanks are no part of the number
  std::uint32_t mainNumber = 0;
  std::uint32_t subNumber = 0;
  bool separatorSeen = false;
  for (const char* cursor = text; cursor != end; ++cursor) {
    auto code = static_cast<unsigned char>(*cursor);
    if (code == '.' || code == ',') {
      separatorSeen = true;
    } else if (code >= '0' && code <= '9') {
      std::uint32_t& target = separatorSeen ? subNumber : mainNumber;
      target = target * 10 + (code - '0');
    } else {
      if (code >= 'A' && code <= 'Z') code = static_cast<unsigned char>(code - 'A' + 'a');
      if (code < 'a' || code > 'z') return std::nullopt;
      // A letter: what was read as a main number is the digit of the
      // letter form ("1a"), so it moves into the sub-number.
      separatorSeen = true;
      if (mainNumber != 0) {
        subNumber = mainNumber;
        mainNumber = 0;
      }
      subNumber = subNumber * 27 + (code - 97u);
      if (subNumber < 27) subNumber += 1;
    }
    // Both parts only grow from here on: a part out of range stays out of
    // range, and stopping now keeps the arithmetic far from wrapping.
    if (mainNumber > kLargestMainNumber || subNumber > kLargestSubNumber) return std::nullopt;
  }
  return mainNumber * 256 + subNumber;
}

}  // namespace kd
