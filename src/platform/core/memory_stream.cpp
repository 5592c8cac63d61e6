/*
 * Keeps a byte vector and one position that reading and writing share. The position stays within
 * 0..size: seek and setSize clamp it, and writes grow the vector first. Files are loaded and saved
 * whole through the file_io helpers.
 */
#include "platform/core/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/core/file_io.h"

namespace kd {

std::size_t MemoryStream::read(void* buffer, std::size_t count) {
  const std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
  const std::size_t taken = std::min(count, available);
  if (taken > 0) std::memcpy(buffer, m_bytes.data() + m_position, taken);
  m_position += taken;
  return taken;
}

std::size_t MemoryStream::write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  // Only the part beyond the end grows the buffer: 4 bytes written at position 8 of 10 overwrite 2
  // and make the size 12.
  if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
  std::memcpy(m_bytes.data() + m_position, buffer, count);
  m_position += count;
  return count;
}

std::size_t MemoryStream::seek(long long offset, SeekOrigin origin) {
  long long base = 0;
  if (origin == SeekOrigin::Current) base = static_cast<long long>(m_position);
  if (origin == SeekOrigin::End) base = static_cast<long long>(m_bytes.size());
  // Signed arithmetic lets offsets go backwards: from the end of 10 bytes, -3 gives 7 and -20
  // gives 0.
  const long long target = std::clamp(base + offset, 0LL, static_cast<long long>(m_bytes.size()));
  m_position = static_cast<std::size_t>(target);
  return m_position;
}

void MemoryStream::setSize(std::size_t size) {
  m_bytes.resize(size);
  m_position = std::min(m_position, size);
}

void MemoryStream::clear() {
  m_bytes.clear();
  m_position = 0;
}

bool MemoryStream::loadFromFile(const std::string& path, std::string* errorText) {
  // Read into a separate vector so that a failed load leaves contents and position unchanged.
  std::vector<std::uint8_t> bytes;
  if (!readWholeFile(path, bytes, errorText)) return false;
  m_bytes = std::move(bytes);
  m_position = 0;
  return true;
}

bool MemoryStream::saveToFile(const std::string& path, std::string* errorText) const {
  return writeFileThroughTemp(path, m_bytes.data(), m_bytes.size(), 0644, errorText);
}

}  // namespace kd
