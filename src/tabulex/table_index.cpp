// The in-memory key index (see table_index.h).
#include "tabulex/table_index.h"

#include <algorithm>
#include <iterator>

namespace tabulex {

namespace {
// Removals logged before the entries are renumbered in one walk.
constexpr std::size_t kFoldAfter = 1024;
}  // namespace

void KeyIndex::clear() {
  m_bases.clear();
  m_removed.clear();
  m_baseCount = 0;
}

int32_t KeyIndex::rowOf(int32_t base) const {
  auto before = std::lower_bound(m_removed.begin(), m_removed.end(), base) - m_removed.begin();
  return base - static_cast<int32_t>(before);
}

int32_t KeyIndex::baseOf(int32_t row) const {
  // The smallest base whose row number reaches row; it is never a removed one.
  int32_t low = row;
  int32_t high = row + static_cast<int32_t>(m_removed.size());
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    auto upTo = std::upper_bound(m_removed.begin(), m_removed.end(), middle) - m_removed.begin();
    if (middle - static_cast<int32_t>(upTo) >= row) high = middle;
    else low = middle + 1;
  }
  return low;
}

void KeyIndex::eraseEntry(int64_t key, int32_t base) {
  auto [first, last] = m_bases.equal_range(key);
  for (auto entry = first; entry != last; ++entry) {
    if (entry->second == base) {
      m_bases.erase(entry);
      return;
    }
  }
}

void KeyIndex::fold() {
  for (auto& entry : m_bases) entry.second = rowOf(entry.second);
  m_baseCount = rowCount();
  m_removed.clear();
}

void KeyIndex::appendRow(bool keyPresent, int64_t key) {
  int32_t base = ++m_baseCount;
  if (keyPresent) m_bases.emplace(key, base);
}

void KeyIndex::removeRow(int32_t row, bool keyPresent, int64_t key) {
  if (row < 1 || row > rowCount()) return;
  int32_t base = baseOf(row);
  if (keyPresent) eraseEntry(key, base);
  m_removed.insert(std::upper_bound(m_removed.begin(), m_removed.end(), base), base);
  if (m_removed.size() > kFoldAfter) fold();
}

void KeyIndex::removeRows(const std::vector<Removed>& rows) {
  if (rows.size() <= kFoldAfter) {
    for (auto removed = rows.rbegin(); removed != rows.rend(); ++removed) {
      removeRow(removed->row, removed->keyPresent, removed->key);
    }
    return;
  }
  std::vector<int32_t> bases;
  bases.reserve(rows.size());
  for (const Removed& removed : rows) {
    if (removed.row < 1 || removed.row > rowCount()) continue;
    int32_t base = baseOf(removed.row);
    if (removed.keyPresent) eraseEntry(removed.key, base);
    bases.push_back(base);
  }
  std::vector<int32_t> merged;
  merged.reserve(m_removed.size() + bases.size());
  std::merge(m_removed.begin(), m_removed.end(), bases.begin(), bases.end(), std::back_inserter(merged));
  m_removed = std::move(merged);
  fold();
}

void KeyIndex::removeRowRuns(const std::vector<RowRun>& runs) {
  if (runs.empty()) return;
  // removedBefore[run]: rows of the runs before it, so that a row's new number is one binary search away.
  std::vector<int32_t> removedBefore(runs.size() + 1, 0);
  for (std::size_t run = 0; run < runs.size(); ++run) removedBefore[run + 1] = removedBefore[run] + runs[run].rowCount;
  int32_t rowsBefore = rowCount();
  for (auto entry = m_bases.begin(); entry != m_bases.end();) {
    int32_t row = rowOf(entry->second);
    auto after = std::upper_bound(runs.begin(), runs.end(), row,
                                  [](int32_t value, const RowRun& run) { return value < run.firstRow; });
    auto run = static_cast<std::size_t>(after - runs.begin());
    if (run > 0 && row < runs[run - 1].firstRow + runs[run - 1].rowCount) {
      entry = m_bases.erase(entry);
      continue;
    }
    entry->second = row - removedBefore[run];
    ++entry;
  }
  m_baseCount = std::max(0, rowsBefore - removedBefore.back());
  m_removed.clear();
}

void KeyIndex::changeKey(int32_t row, bool oldPresent, int64_t oldKey, bool newPresent, int64_t newKey) {
  if (oldPresent == newPresent && (!oldPresent || oldKey == newKey)) return;
  int32_t base = baseOf(row);
  if (oldPresent) eraseEntry(oldKey, base);
  if (newPresent) m_bases.emplace(newKey, base);
}

std::vector<int32_t> KeyIndex::rowsWithKey(int64_t key) const {
  std::vector<int32_t> rows;
  auto [first, last] = m_bases.equal_range(key);
  for (auto entry = first; entry != last; ++entry) rows.push_back(rowOf(entry->second));
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace tabulex
