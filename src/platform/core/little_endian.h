// Little-endian integers in byte buffers: the one place that reads and
// writes them. Every integer the program stores or exchanges (chunk headers,
// record images taken apart, the clipboard block, library blobs, picture
// headers) keeps its least significant byte first. These helpers assemble
// and split such integers byte by byte, so no caller depends on the host's
// byte order or on the alignment of the bytes.
//
// Plain C++, header only; used by the model's readers and writers, the
// library records and the Qt picture export. The engine (tabulex) keeps its
// own reader of variable-width numbers: it links nothing of the program.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kd {

// The integer of sizeof(Value) bytes at `bytes`, least significant first.
template <std::integral Value>
constexpr Value loadLe(const std::uint8_t* bytes) {
  using Bits = std::make_unsigned_t<Value>;
  Bits value = 0;
  for (std::size_t byteIndex = 0; byteIndex < sizeof(Value); ++byteIndex) {
    value = static_cast<Bits>(value | static_cast<Bits>(static_cast<Bits>(bytes[byteIndex]) << (8 * byteIndex)));
  }
  return static_cast<Value>(value);
}

// Writes `value` as sizeof(Value) bytes at `target`, least significant first.
template <std::integral Value>
constexpr void storeLe(std::uint8_t* target, Value value) {
  const auto bits = static_cast<std::make_unsigned_t<Value>>(value);
  for (std::size_t byteIndex = 0; byteIndex < sizeof(Value); ++byteIndex) {
    target[byteIndex] = static_cast<std::uint8_t>(bits >> (8 * byteIndex));
  }
}

// Appends `value` to a byte buffer (bytes or a std::string used as one).
template <std::integral Value, class Buffer>
requires std::same_as<Buffer, std::vector<std::uint8_t>> || std::same_as<Buffer, std::string>
void appendLe(Buffer& buffer, Value value) {
  std::uint8_t bytes[sizeof(Value)];
  storeLe(bytes, value);
  buffer.insert(buffer.end(), bytes, bytes + sizeof(Value));
}

}  // namespace kd
