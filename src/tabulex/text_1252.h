// Windows-1252 texts for the engine, written readably in the UTF-8 source and turned into bytes at compile
// time. The engine links nothing of the program, so it keeps this small helper of its own; the engine's texts
// use only characters of the Latin-1 range (German letters), which map to the same code in 1252.
// Used by the error table and every German text the engine hands out.
#pragma once

#include <cstddef>
#include <string_view>

namespace tabulex {

template <std::size_t N>
struct Text1252 {
  char bytes[N]{};
  std::size_t size = 0;

  consteval Text1252(const char (&utf8)[N]) {
    for (std::size_t index = 0; index + 1 < N; ++index) {
      auto lead = static_cast<unsigned char>(utf8[index]);
      if (lead < 0x80) {
        bytes[size++] = static_cast<char>(lead);
      } else if ((lead == 0xC2 || lead == 0xC3) && index + 2 < N) {
        auto trail = static_cast<unsigned char>(utf8[++index]);
        if ((trail & 0xC0) != 0x80) throw "invalid UTF-8";
        bytes[size++] = static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3F));
      } else {
        throw "character outside Latin-1";
      }
    }
  }
};

template <Text1252 kText>
constexpr std::string_view operator""_t1252() {
  return std::string_view(kText.bytes, kText.size);
}

}  // namespace tabulex
