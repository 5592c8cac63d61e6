// The in-memory index of an open table: where each row lies and which rows hold a primary-key value. Built
// when the table file is opened (one read of every row), kept current by every statement that changes rows,
// dropped when the table leaves the cache; nothing of it is ever written to a file. Owned by the OpenTable
// entry; used by the row window (direct positioning of variable rows) and by SELECT, UPDATE and DELETE
// (rows by key).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tabulex {

// Primary-key values to row numbers (counted from 1), duplicates allowed. Every row keeps a stable base
// number; removing a row only logs its base number, so that a removal does not renumber every entry (the log
// is folded into the entries when it grows).
class KeyIndex {
 public:
  void clear();
  // Appends the row behind the last one; a row without key value (NULL) is counted but not looked up.
  void appendRow(bool keyPresent, int64_t key);
  struct Removed {
    int32_t row;  // numbered before any of the removals
    bool keyPresent;
    int64_t key;
  };
  // Removes a row given with its stored key; the rows behind it move down by one.
  void removeRow(int32_t row, bool keyPresent, int64_t key);
  // Removes many rows (ascending) at once: the entries are renumbered in one walk.
  void removeRows(const std::vector<Removed>& rows);
  struct RowRun {
    int32_t firstRow;  // numbered before any of the removals
    int32_t rowCount;
  };
  // Removes runs of consecutive rows (ascending, apart), whatever their keys: one walk over the entries drops
  // the removed ones and renumbers the rest. For removals too many to be listed row by row.
  void removeRowRuns(const std::vector<RowRun>& runs);
  void changeKey(int32_t row, bool oldPresent, int64_t oldKey, bool newPresent, int64_t newKey);
  // The rows holding key, in file order.
  std::vector<int32_t> rowsWithKey(int64_t key) const;
  int32_t rowCount() const { return m_baseCount - static_cast<int32_t>(m_removed.size()); }

 private:
  int32_t rowOf(int32_t base) const;
  int32_t baseOf(int32_t row) const;
  void eraseEntry(int64_t key, int32_t base);
  void fold();

  std::unordered_multimap<int64_t, int32_t> m_bases;
  std::vector<int32_t> m_removed;  // base numbers removed since the last fold, ascending
  int32_t m_baseCount = 0;
};

// The positions of a table's complete rows. valid is false when a damaged row was met while it was built:
// the statements then read the file as it is, and report the damage where they reach it.
struct RowIndex {
  bool valid = false;
  int32_t keyColumn = -1;  // the numeric PRIMARY KEY column, -1 if none
  int32_t rows = 0;        // complete rows
  uint64_t end = 0;        // offset (behind the header) just after the last complete row; a cut row lies behind
  std::vector<uint64_t> offsets;  // variable rows only: the offset of every row
  KeyIndex keys;

  void clear() { *this = RowIndex{}; }
};

}  // namespace tabulex
