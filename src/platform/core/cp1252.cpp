/*
 * Converts whole strings between Windows-1252 and UTF-8, one character at a time, through the
 * header's table functions. The exact conversion builds on the lossy one and checks it by
 * converting back.
 */
#include "platform/core/cp1252.h"

namespace kd::cp1252 {

namespace {
void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    // Two bytes, six payload bits in the last: ä (0xE4) becomes 0xC3 0xA4.
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    // 1252 reaches no further than the basic plane.
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}
}  // namespace

std::string toUtf8(std::string_view cp1252Text) {
  std::string out;
  out.reserve(cp1252Text.size() + cp1252Text.size() / 4);
  for (char byte : cp1252Text) appendUtf8(out, toUnicode(static_cast<unsigned char>(byte)));
  return out;
}

std::string fromUtf8(std::string_view utf8Text, char replacement) {
  std::string out;
  out.reserve(utf8Text.size());
  std::size_t pos = 0;
  while (pos < utf8Text.size()) {
    // decodeUtf8 moves pos by at least one byte, so the loop ends; a malformed byte arrives as
    // U+FFFD and becomes the replacement.
    const int byte = fromUnicode(decodeUtf8(utf8Text, pos));
    out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
  }
  return out;
}

std::optional<std::string> fromUtf8Exactly(std::string_view utf8Text) {
  std::string text = fromUtf8(utf8Text);
  // A genuine '?' survives the way back, a replaced character does not.
  if (toUtf8(text) != utf8Text) return std::nullopt;
  return text;
}

}  // namespace kd::cp1252
