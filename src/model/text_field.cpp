/*
 * Copies texts into heap blocks or fixed arrays, builds default names, compares strings and picks
 * entries out of packed data. The functions do not call one another and work only on what the
 * caller passes in. Null pointers are accepted throughout and lead to a defined result. Characters
 * are handled byte by byte, without regard to an encoding.
 */
#include "model/text_field.h"

#include <cstring>

namespace kd {

std::int32_t SetTextField(std::unique_ptr<char[]>* text, const char* source, std::int32_t* length, bool crlfToBlank) {
  if (text == nullptr || source == nullptr) return 0;
  const auto sourceLength = static_cast<std::int32_t>(std::strlen(source));
  const std::int32_t presentLength = (length != nullptr) ? *length : 0;
  // An equal length means the block already has room for the text and its NUL. Otherwise it is
  // released before the copy, so `source` must not point into it.
  if (*text == nullptr || presentLength != sourceLength) {
    text->reset();
    if (sourceLength > 0) *text = std::make_unique<char[]>(static_cast<std::size_t>(sourceLength) + 1);
    if (length != nullptr) *length = sourceLength;
  }
  if (*text != nullptr) {
    char* target = text->get();
    for (std::int32_t index = 0; index < sourceLength; ++index) {
      const char character = source[index];
      // CR LF becomes two blanks, so the length stays right: "a\r\nb" keeps its 4 characters.
      target[index] = (crlfToBlank && (character == '\r' || character == '\n')) ? ' ' : character;
    }
    target[sourceLength] = '\0';
  }
  return sourceLength;
}

void CopyFixedText(const char* source, char* field, bool fullWidth, std::size_t size) {
  if (field == nullptr || size == 0) return;
  std::size_t position = 0;
  if (source != nullptr) {
    for (; position < size && source[position] != '\0'; ++position) field[position] = source[position];
  }
  for (; position < size; ++position) field[position] = '\0';
  // With size 4, "abcd" is cut to "abc" here; with `fullWidth` all four characters stay.
  if (!fullWidth) field[size - 1] = '\0';
}

std::string MakeDefaultName(const char* prefix, int number, bool withNumber, const char* suffix) {
  std::string name = (prefix != nullptr) ? prefix : "";
  if (withNumber) name += std::to_string(number);
  if (suffix != nullptr) name += suffix;
  return name;
}

std::uint8_t StrCompare(const char* a, const char* b, int limit) {
  const bool aEmpty = (a == nullptr || *a == '\0');
  const bool bEmpty = (b == nullptr || *b == '\0');
  if (a == nullptr || b == nullptr) {
    if (aEmpty && bEmpty) return kStrEqual;
    return aEmpty ? kStrLess : kStrGreater;
  }
  // Only a is cut: with limit 3, "abcd" equals "abc" but is less than "abcd". A limit of 0 is
  // raised to 1.
  const std::size_t aLimit =
      (limit < 0) ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(limit < 1 ? 1 : limit);
  // a as seen through the limit; only read while no earlier NUL was met.
  auto aAt = [&](std::size_t index) { return index < aLimit ? a[index] : '\0'; };
  std::size_t index = 0;
  char aChar = aAt(0);
  char bChar = b[0];
  while (aChar == bChar) {
    if (aChar == '\0') return kStrEqual;
    ++index;
    aChar = aAt(index);
    bChar = b[index];
  }
  // Signed bytes put characters above 0x7F before ASCII: 0xE4 counts as -28. This result stands
  // only if both strings turn out equally long.
  const std::uint8_t provisional =
      (static_cast<std::int8_t>(aChar) < static_cast<std::int8_t>(bChar)) ? kStrLess : kStrGreater;
  // Runs on to the first end, as length outweighs the difference: "b" against "abc" starts as
  // greater but ends as less.
  while (aChar != '\0' && bChar != '\0') {
    ++index;
    aChar = aAt(index);
    bChar = b[index];
  }
  if (aChar == '\0' && bChar == '\0') return provisional;
  return (aChar == '\0') ? kStrLess : kStrGreater;
}

const char* NthString(const char* buffer, int length, int n) {
  if (buffer == nullptr || length <= 0) return nullptr;
  if (n <= 1) return buffer;
  int nulsPassed = 0;
  int position = 0;
  while (nulsPassed < n - 1 && position < length) {
    if (buffer[position] == '\0') ++nulsPassed;
    ++position;
  }
  // In the 5 bytes "A\0BC\0", n = 2 stops at position 2, the "BC". For n = 3 the last NUL is
  // passed at position 5, the end of the block, so the result is null.
  if (nulsPassed < n - 1 || position >= length) return nullptr;
  return buffer + position;
}

int TestFlagBit(const std::uint8_t* flags, int n) {
  if (flags == nullptr || n < 0 || n > 3) return 0;
  return (flags[0] >> n) & 1;
}

}  // namespace kd
