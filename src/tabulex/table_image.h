// A copy of an open table's rows in memory. A table larger than one row window is read whole once a scan goes on
// past its first window; from then on the row windows lie in this memory instead of being read from the file, so
// that scanning a table again costs no file reads. Owned by its OpenTable (table_file.h); filled, kept current and
// dropped by the row-window code there and by the statements that move rows.
//
// The copy mirrors the file's row bytes exactly or is not used: rows changed in a window inside it are written
// to the file from there, rows appended in the window's own memory are copied in when written, a DELETE or a
// resized row moves the rows here as in the file, and any other change of the file (rows cut off, a failed
// write, the table read again) drops it. The memory is taken in 2 MB steps and asked to be backed by large pages, so
// that filling even a few megabytes costs a handful of page faults and not one per 4 KB.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tabulex {

// Tables of more row bytes are not copied: reading them window by window costs no more memory than before.
inline constexpr uint64_t kMaxImageBytes = uint64_t{32} << 20;
// Nor is a table whose copy would take the open tables' copies together beyond this.
inline constexpr uint64_t kImageBudgetBytes = uint64_t{64} << 20;

class TableImage {
 public:
  TableImage() = default;
  TableImage(const TableImage&) = delete;
  TableImage& operator=(const TableImage&) = delete;
  ~TableImage() { release(); }

  bool valid() const { return m_valid; }
  uint64_t bytes() const { return m_bytes; }
  // The memory held, valid or not.
  uint64_t capacity() const { return m_capacity; }
  const uint8_t* data() const { return m_data; }
  // For changing the copy in place, together with the file.
  uint8_t* data() { return m_data; }

  // Memory for byteCount bytes (kept if it is there already); marks the copy invalid until fill ends. False
  // when byteCount exceeds kMaxImageBytes or no memory is given.
  bool reserve(uint64_t byteCount);
  // The caller has read byteCount row bytes to data().
  void filled(uint64_t byteCount) {
    m_bytes = byteCount;
    m_valid = true;
  }
  // Copies written row bytes at offset (behind the header). A write reaching past the copy's end extends it
  // (rows appended); one that would leave a gap or outgrow the limit drops the copy.
  void write(uint64_t offset, const uint8_t* bytes, uint64_t byteCount);
  // The row of oldSize bytes at offset was written anew with newSize bytes, the rows behind it moved by the
  // difference. Dropped when the copy cannot follow.
  void replace(uint64_t offset, uint64_t oldSize, const uint8_t* bytes, uint64_t newSize);
  // The rows behind byteCount were cut off the file.
  void truncate(uint64_t byteCount) { m_bytes = std::min(m_bytes, byteCount); }
  // The copy no longer matches the file; the memory stays for the next fill.
  void invalidate() { m_valid = false; }
  // Gives the memory back.
  void release();

 private:
  uint8_t* m_data = nullptr;
  void* m_mapping = nullptr;
  std::size_t m_mappingBytes = 0;
  uint64_t m_capacity = 0;
  uint64_t m_bytes = 0;
  bool m_valid = false;

  bool grow(uint64_t byteCount, bool keepBytes);
};

}  // namespace tabulex
