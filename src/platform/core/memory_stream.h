// A growable byte buffer with a position, in the manner of the class
// library's memory stream: reads stop at the end, writes past the end grow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

enum class SeekOrigin { Begin, Current, End };

class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  // Copies up to `count` bytes from the position; returns how many were read.
  std::size_t read(void* buffer, std::size_t count);
  // Writes at the position, growing the stream; returns `count`.
  std::size_t write(const void* buffer, std::size_t count);
  std::size_t write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
  // Moves the position (clamped to 0..size); returns the new position.
  std::size_t seek(long long offset, SeekOrigin origin);

  std::size_t position() const { return m_position; }
  std::size_t size() const { return m_bytes.size(); }
  void setSize(std::size_t size);
  void clear();

  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  const std::uint8_t* data() const { return m_bytes.data(); }

  bool loadFromFile(const std::string& path, std::string* errorText = nullptr);
  bool saveToFile(const std::string& path, std::string* errorText = nullptr) const;

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

}  // namespace kd
