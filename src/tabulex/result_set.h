// The result of one statement as the exported interface hands it out: column names and rows of NUL-terminated
// texts. Owned by its Connection; owns every text, name and array it hands out until clear() (the next
// statement) or the connection's end. Filled by the SELECT, SHOW and HELP executors; read by the exports.
//
// The texts and the per-row arrays live in a few large blocks of the result (an arena), not in an allocation
// each: a result of many rows is built and discarded at the cost of a few allocations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabulex {

// Byte blocks that are only ever appended to and emptied together. Emptied blocks are kept for the next result
// (up to a bound), so that repeated statements do not fetch fresh memory every time.
class ResultArena {
 public:
  void* allocate(std::size_t bytes, std::size_t alignment);
  void clear();
  std::size_t byteSize() const { return m_used; }

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Block> m_blocks;
  std::size_t m_current = 0;  // the block being filled
  std::size_t m_offset = 0;
  std::size_t m_used = 0;
};

// One result row: one text per column (an entry may be absent, a null pointer) and its byte length. The texts
// live in the arena of the result that made the row.
class ResultRow {
 public:
  ResultRow() = default;  // an empty slot, only as scratch while rows are ordered
  ResultRow(ResultArena& arena, std::size_t columnCount);
  void setText(std::size_t column, std::string_view bytes);
  void setAbsent(std::size_t column);
  std::string_view text(std::size_t column) const;
  bool isAbsent(std::size_t column) const { return m_texts[column] == nullptr; }
  char** texts() const { return m_texts; }
  // One byte length per column (0 for an absent entry): a text may hold NUL bytes (BLOB data).
  const uint32_t* lengths() const { return m_lengths; }
  int64_t sortKey = 0;

 private:
  ResultArena* m_arena = nullptr;
  char** m_texts = nullptr;  // column count + 1 entries, the last one null
  uint32_t* m_lengths = nullptr;
};

class ResultSet {
 public:
  void clear();
  void setColumns(const std::vector<std::string>& names);
  void setColumnCount(int32_t count) { m_columnCount = count; }
  int32_t columnCount() const { return m_columnCount; }
  char** columnNames() { return m_namePointers.data(); }
  // Appends an empty row (every text absent) to be filled in place.
  ResultRow& appendRow(std::size_t columnCount);
  // Orders the rows by their keys, ascending and stable (rows with equal keys keep their order), in time
  // linear in the number of rows: a byte-wise radix sort, which passes over the bytes all keys share.
  void sortByKey();
  // The memory the rows hold (texts, lengths and pointers), for the result cap.
  std::size_t byteSize() const { return m_arena.byteSize() + m_rows.size() * sizeof(ResultRow); }
  int32_t rowCount() const { return static_cast<int32_t>(m_rows.size()); }
  const ResultRow& row(std::size_t index) const { return m_rows[index]; }
  void rewind() {
    m_cursor = 0;
    m_current = nullptr;
  }
  void dropCursor() {
    m_cursor = kNoCursor;
    m_current = nullptr;
  }
  // The texts of the row at the cursor, advancing it; null at the end and without a cursor.
  char** nextRow();
  // The byte lengths of the row nextRow returned last; null before the first row and after the last.
  const uint32_t* currentLengths() const { return m_current != nullptr ? m_current->lengths() : nullptr; }

 private:
  static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
  int32_t m_columnCount = 0;
  std::vector<std::string> m_names;
  std::vector<char*> m_namePointers;
  ResultArena m_arena;
  std::vector<ResultRow> m_rows;
  std::vector<ResultRow> m_sortScratch;  // kept for the next ordered result, like m_rows
  std::size_t m_cursor = kNoCursor;
  const ResultRow* m_current = nullptr;
};

}  // namespace tabulex
