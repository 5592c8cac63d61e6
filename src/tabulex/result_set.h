// The result of one statement as the exported interface hands it out: column names and rows of NUL-terminated
// texts. Owned by its Connection; owns every text, name and array it hands out until clear() (the next
// statement) or the connection's end. Filled by the SELECT, SHOW and HELP executors; read by the exports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tabulex {

// One result row: one text per column (an entry may be absent, a null pointer) and its byte length.
class ResultRow {
 public:
  explicit ResultRow(std::size_t columnCount);
  void setText(std::size_t column, std::string_view bytes);
  void setAbsent(std::size_t column);
  std::string_view text(std::size_t column) const;
  bool isAbsent(std::size_t column) const { return m_texts[column] == nullptr; }
  char** texts() { return m_texts.data(); }
  std::size_t byteSize() const;
  int64_t sortKey = 0;

 private:
  std::vector<std::unique_ptr<char[]>> m_storage;
  std::vector<char*> m_texts;
  std::vector<uint32_t> m_lengths;
};

class ResultSet {
 public:
  void clear();
  void setColumns(const std::vector<std::string>& names);
  void setColumnCount(int32_t count) { m_columnCount = count; }
  int32_t columnCount() const { return m_columnCount; }
  char** columnNames() { return m_namePointers.data(); }
  void appendRow(std::unique_ptr<ResultRow> row);
  // Orders the rows by their keys, ascending and stable (rows with equal keys keep their order).
  void sortByKey();
  // The memory the rows hold (texts, lengths and pointers), for the result cap.
  std::size_t byteSize() const { return m_bytes; }
  int32_t rowCount() const { return static_cast<int32_t>(m_rows.size()); }
  const ResultRow& row(std::size_t index) const { return *m_rows[index]; }
  void rewind() { m_cursor = 0; }
  void dropCursor() { m_cursor = kNoCursor; }
  // The texts of the row at the cursor, advancing it; null at the end and without a cursor.
  char** nextRow();

 private:
  static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
  int32_t m_columnCount = 0;
  std::vector<std::string> m_names;
  std::vector<char*> m_namePointers;
  std::vector<std::unique_ptr<ResultRow>> m_rows;
  std::size_t m_cursor = kNoCursor;
  std::size_t m_bytes = 0;
};

}  // namespace tabulex
