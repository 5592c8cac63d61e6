// Builds files of the old fixed-record project format (versions 5 to 9)
// byte by byte for the legacy reader's tests and the fuzz corpus: counts,
// records at their stored sizes, marker bytes, inline texts and old
// label-position blocks, each placed where the reader expects it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kd::test {

class OldFile {
 public:
  std::vector<std::uint8_t> bytes;

  OldFile& i32(std::int32_t value) { return raw(&value, sizeof value); }
  OldFile& i16(std::int16_t value) { return raw(&value, sizeof value); }
  OldFile& byte(std::uint8_t value) { return raw(&value, 1); }
  OldFile& f64(double value) { return raw(&value, sizeof value); }
  OldFile& zeros(std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
  OldFile& raw(const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    return *this;
  }
  OldFile& append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // A text in a fixed field of `size` bytes, NUL-padded.
  OldFile& fixed(const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(size, text.size()));
    return append(field);
  }
  OldFile& inlineText(const std::string& text) { return fixed(text, 12); }
  // Old label position: x, y, four unused bytes, the alignment byte at 12, three unused.
  OldFile& position(std::int32_t x, std::int32_t y, std::uint8_t alignment) {
    i32(x).i32(y).i32(-1).byte(alignment);
    return zeros(3);
  }
  OldFile& markers(std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t value : values) byte(value);
    return *this;
  }
  // A length-prefixed byte block.
  OldFile& block(const std::string& text) {
    i32(static_cast<std::int32_t>(text.size()));
    return raw(text.data(), text.size());
  }
  std::size_t size() const { return bytes.size(); }
};

// An 80-byte element, or (version5) its 76-byte old form: bytes 56 to 59
// left out.
inline std::vector<std::uint8_t> element(std::uint8_t kind, const std::vector<std::pair<int, std::int32_t>>& values,
                                         bool version5) {
  std::vector<std::uint8_t> bytes(80, 0);
  for (const auto& [offset, value] : values) std::memcpy(bytes.data() + offset, &value, sizeof value);
  bytes[60] = kind;
  if (version5) bytes.erase(bytes.begin() + 56, bytes.begin() + 60);
  return bytes;
}

}  // namespace kd::test
