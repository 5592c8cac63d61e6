// The in-memory index of an open table: where each row lies and which rows hold a primary-key value. Built
// when the table file is opened (one read of every row), kept current by every statement that changes rows,
// dropped when the table leaves the cache; nothing of it is ever written to a file. Owned by the OpenTable
// entry; used by the row window (direct positioning of variable rows) and by SELECT, UPDATE and DELETE
// (rows by key).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tabulex {

// Primary-key values to row numbers (counted from 1), duplicates allowed. Every row keeps a stable base
// number; removing a row only logs its base number, so that a removal does not renumber every entry (the log
// is folded into the entries when it grows).
//
// Flat arrays, no node per row: the key of every base, and an open-addressing table of the distinct keys, each
// slot heading a chain of the bases that hold its key (linked through one array). Folding the log and removing
// runs compact the arrays in one sequential pass and lay the table out afresh, so that removing half of a large
// table frees no node by node and walks no scattered memory.
class KeyIndex {
 public:
  void clear();
  // Appends the row behind the last one; a row without key value (NULL) is counted but not looked up.
  void appendRow(bool keyPresent, int64_t key);
  // Removes a row; the rows behind it move down by one.
  void removeRow(int32_t row);
  // Removes many rows (ascending, numbered before any of the removals) at once: the entries are renumbered in
  // one walk.
  void removeRows(const std::vector<int32_t>& rows);
  struct RowRun {
    int32_t firstRow;  // numbered before any of the removals
    int32_t rowCount;
  };
  // Removes runs of consecutive rows (ascending, apart), whatever their keys: one walk over the entries drops
  // the removed ones and renumbers the rest. For removals too many to be listed row by row.
  void removeRowRuns(const std::vector<RowRun>& runs);
  // Gives the row a new key value (or none); the index knows the old one.
  void changeKey(int32_t row, bool keyPresent, int64_t key);
  // The rows holding key, in file order.
  std::vector<int32_t> rowsWithKey(int64_t key) const;
  int32_t rowCount() const { return m_baseCount - static_cast<int32_t>(m_removed.size()); }
  // The first row from row on (at least 1) whose key accept takes, called as accept(keyPresent, key) in file
  // order; rowCount() + 1 when there is none. Reads only the index.
  template <typename Accept>
  int32_t firstRowFrom(int32_t row, Accept accept) const;

 private:
  int32_t rowOf(int32_t base) const;
  int32_t baseOf(int32_t row) const;
  std::size_t slotOf(int64_t key) const;
  void link(int64_t key, int32_t base);
  void unlink(int32_t base);
  void emptySlot(std::size_t slot);
  // Keeps the bases that are not logged as removed and whose row (numbered before the removals) keepRow
  // accepts, numbers them from 1 and lays out the key table for them.
  template <typename KeepRow>
  void compact(KeepRow keepRow);
  void layOut(std::size_t distinctKeys);

  // Per base (index base - 1): its key, whether it is listed under it, the next base listed under that key.
  std::vector<int64_t> m_keys;
  std::vector<uint8_t> m_listed;
  std::vector<int32_t> m_next;
  // The key table: a power-of-two count of slots, at most half of them used; a head of 0 marks a free slot. Key
  // and head side by side, so that a probe touches one cache line.
  struct Slot {
    int64_t key = 0;
    int32_t head = 0;
  };
  std::vector<Slot> m_slots;
  std::size_t m_usedSlots = 0;
  int m_slotShift = 64;
  std::vector<int32_t> m_removed;  // base numbers removed since the last fold, ascending
  int32_t m_baseCount = 0;
};

template <typename Accept>
int32_t KeyIndex::firstRowFrom(int32_t row, Accept accept) const {
  row = std::max(row, 1);
  if (row > rowCount()) return rowCount() + 1;
  int32_t base = baseOf(row);
  auto removed =
      static_cast<std::size_t>(std::upper_bound(m_removed.begin(), m_removed.end(), base) - m_removed.begin());
  for (; base <= m_baseCount; ++base) {
    if (removed < m_removed.size() && m_removed[removed] == base) {
      ++removed;
      continue;
    }
    auto index = static_cast<std::size_t>(base - 1);
    if (accept(m_listed[index] != 0, m_keys[index])) return row;
    ++row;
  }
  return row;
}

// The positions of a table's complete rows. valid is false when a damaged row was met while it was built:
// the statements then read the file as it is, and report the damage where they reach it.
struct RowIndex {
  bool valid = false;
  int32_t keyColumn = -1;         // the numeric PRIMARY KEY column, -1 if none
  int32_t rows = 0;               // complete rows
  uint64_t end = 0;               // offset (behind the header) just after the last complete row; a cut row lies behind
  std::vector<uint64_t> offsets;  // variable rows only: the offset of every row
  KeyIndex keys;

  void clear() { *this = RowIndex{}; }
};

}  // namespace tabulex
