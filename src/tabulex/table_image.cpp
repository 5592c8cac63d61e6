// The in-memory copy of a table's rows (see table_image.h).
#include "tabulex/table_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace tabulex {

namespace {

constexpr uint64_t kLargePage = uint64_t{2} << 20;

uint64_t roundToLargePages(uint64_t byteCount) {
  return (byteCount + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

bool TableImage::grow(uint64_t byteCount, bool keepBytes) {
  if (byteCount > kMaxImageBytes) return false;
  if (byteCount <= m_capacity) return true;
  // Appended rows make a copy grow a little at a time: half as much again saves copying it on every step.
  uint64_t capacity = roundToLargePages(std::max(byteCount, std::min(m_capacity + m_capacity / 2, kMaxImageBytes)));
  // One large page more than asked for, so that the copy can begin on a large page's boundary.
  std::size_t mappingBytes = static_cast<std::size_t>(capacity + kLargePage);
  void* mapping = ::mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return false;
  auto address = reinterpret_cast<uintptr_t>(mapping);
  auto* data = reinterpret_cast<uint8_t*>((address + kLargePage - 1) / kLargePage * kLargePage);
  // Only a hint: without large pages the copy works the same, its first filling just costs more.
  ::madvise(data, static_cast<std::size_t>(capacity), MADV_HUGEPAGE);
  if (keepBytes && m_valid && m_bytes > 0) std::memcpy(data, m_data, static_cast<std::size_t>(m_bytes));
  bool valid = keepBytes && m_valid;
  uint64_t bytes = m_bytes;
  release();
  m_mapping = mapping;
  m_mappingBytes = mappingBytes;
  m_data = data;
  m_capacity = capacity;
  m_bytes = bytes;
  m_valid = valid;
  return true;
}

bool TableImage::reserve(uint64_t byteCount) {
  m_valid = false;
  m_bytes = 0;
  return grow(byteCount, false);
}

void TableImage::write(uint64_t offset, const uint8_t* bytes, uint64_t byteCount) {
  if (!m_valid) return;
  uint64_t end = offset + byteCount;
  if (offset > m_bytes || !grow(end, true)) {
    release();
    return;
  }
  std::memcpy(m_data + offset, bytes, static_cast<std::size_t>(byteCount));
  m_bytes = std::max(m_bytes, end);
}

void TableImage::replace(uint64_t offset, uint64_t oldSize, const uint8_t* bytes, uint64_t newSize) {
  if (!m_valid) return;
  if (offset > m_bytes || oldSize > m_bytes - offset || !grow(m_bytes - oldSize + newSize, true)) {
    release();
    return;
  }
  uint64_t total = m_bytes - oldSize + newSize;
  std::memmove(m_data + offset + newSize, m_data + offset + oldSize,
               static_cast<std::size_t>(m_bytes - offset - oldSize));
  std::memcpy(m_data + offset, bytes, static_cast<std::size_t>(newSize));
  m_bytes = total;
}

void TableImage::release() {
  if (m_mapping != nullptr) ::munmap(m_mapping, m_mappingBytes);
  m_mapping = nullptr;
  m_mappingBytes = 0;
  m_data = nullptr;
  m_capacity = 0;
  m_bytes = 0;
  m_valid = false;
}

}  // namespace tabulex
