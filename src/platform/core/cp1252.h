// Windows-1252 text, the encoding of every text in the model and in the files
// the program and the engine write. Our own table converts at the boundary to
// Unicode (UTF-8 here, QString in the Qt layer); the five bytes that 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same value and back, so every byte survives a round trip.
//
// German texts that must be 1252 bytes are written readable in the source and
// encoded at compile time: "Blätter"_w1252 is a std::string_view of 1252 bytes.
// A character outside 1252 in such a literal is a compile error.
//
// Plain C++; used by every layer, the model included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kd::cp1252 {

// Code points of the bytes 0x80..0x9F; the rest of 1252 equals Latin-1.
inline constexpr std::array<char16_t, 32> kHighControlsTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Upper case of one 1252 byte: the ASCII letters, the accented letters from
// 224 (except the division sign and ÿ) and the four lower-case letters of the
// 0x80..0x9F block (š, œ, ž) and ÿ.
constexpr char upperCase(char character) {
  const auto c = static_cast<unsigned char>(character);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (c >= 224 && c != 247 && c != 255) return static_cast<char>(c - 32);
  switch (c) {
    case 154:
      return static_cast<char>(138);
    case 156:
      return static_cast<char>(140);
    case 158:
      return static_cast<char>(142);
    case 255:
      return static_cast<char>(159);
    default:
      return character;
  }
}

constexpr char32_t toUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControlsTable[byte - 0x80];
  return byte;
}

// The 1252 byte of a code point, or -1 when 1252 has none.
constexpr int fromUnicode(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int index = 0; index < 32; ++index) {
    if (kHighControlsTable[index] == codePoint) return 0x80 + index;
  }
  return -1;
}

// Decodes one UTF-8 sequence starting at text[pos]; advances pos. Malformed
// input yields U+FFFD and consumes one byte.
constexpr char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int index = 1; index < length; ++index) {
    const auto continuation = static_cast<unsigned char>(text[pos + index]);
    if ((continuation & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    codePoint = (codePoint << 6) | (continuation & 0x3F);
  }
  pos += length;
  return codePoint;
}

// 1252 bytes to UTF-8.
std::string toUtf8(std::string_view cp1252Text);
// UTF-8 to 1252 bytes; characters 1252 lacks become `replacement`.
std::string fromUtf8(std::string_view utf8Text, char replacement = '?');
// UTF-8 to 1252 bytes when every character has one; nothing otherwise (a
// path kept with a replacement would name another file).
std::optional<std::string> fromUtf8Exactly(std::string_view utf8Text);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t index = 0; index < N; ++index) chars[index] = text[index];
  }
};

template <std::size_t N>
struct EncodedLiteral {
  std::array<char, N> bytes{};
  std::size_t length = 0;
};

template <Utf8Literal Source>
consteval auto encodeLiteral() {
  constexpr std::size_t capacity = sizeof(Source.chars);
  EncodedLiteral<capacity> result;
  const std::string_view text(Source.chars, capacity - 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const int byte = fromUnicode(decodeUtf8(text, pos));
    if (byte < 0) throw "character has no Windows-1252 byte";
    result.bytes[result.length++] = static_cast<char>(byte);
  }
  return result;
}

template <Utf8Literal Source>
inline constexpr auto kEncoded = encodeLiteral<Source>();
}  // namespace detail

}  // namespace kd::cp1252

namespace kd {
// "Blätter"_w1252: the literal's text as Windows-1252 bytes, encoded at compile time.
template <cp1252::detail::Utf8Literal Source>
constexpr std::string_view operator""_w1252() {
  return {cp1252::detail::kEncoded<Source>.bytes.data(), cp1252::detail::kEncoded<Source>.length};
}
}  // namespace kd
