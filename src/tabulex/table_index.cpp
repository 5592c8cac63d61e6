// The in-memory key index (see table_index.h).
#include "tabulex/table_index.h"

#include <algorithm>
#include <iterator>

namespace tabulex {

namespace {
// Removals logged before the entries are renumbered in one walk.
constexpr std::size_t kFoldAfter = 1024;
constexpr std::size_t kFewestSlots = 16;

// Fibonacci hashing: consecutive keys, the usual case, land far apart; the top bits pick the slot.
uint64_t spread(int64_t key) {
  return static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
}
}  // namespace

void KeyIndex::clear() {
  *this = KeyIndex();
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
    if (middle - static_cast<int32_t>(upTo) >= row)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// The slot holding key, or the free slot where it would go (a table is never more than half full).
std::size_t KeyIndex::slotOf(int64_t key) const {
  std::size_t mask = m_slots.size() - 1;
  auto slot = static_cast<std::size_t>(spread(key) >> m_slotShift);
  while (m_slots[slot].head != 0 && m_slots[slot].key != key) slot = (slot + 1) & mask;
  return slot;
}

void KeyIndex::link(int64_t key, int32_t base) {
  if ((m_usedSlots + 1) * 2 > m_slots.size()) layOut(m_usedSlots + 1);
  std::size_t slot = slotOf(key);
  if (m_slots[slot].head == 0) {
    m_slots[slot].key = key;
    ++m_usedSlots;
  }
  auto index = static_cast<std::size_t>(base - 1);
  m_keys[index] = key;
  m_next[index] = m_slots[slot].head;
  m_slots[slot].head = base;
  m_listed[index] = 1;
}

void KeyIndex::unlink(int32_t base) {
  auto index = static_cast<std::size_t>(base - 1);
  if (m_listed[index] == 0) return;
  m_listed[index] = 0;
  std::size_t slot = slotOf(m_keys[index]);
  int32_t* at = &m_slots[slot].head;
  while (*at != 0 && *at != base) at = &m_next[static_cast<std::size_t>(*at - 1)];
  if (*at == base) *at = m_next[index];
  m_next[index] = 0;
  if (m_slots[slot].head == 0) emptySlot(slot);
}

// Frees a slot of the linear-probing table: the entries behind it that would no longer be found from their home
// slot move back into the gap, so that no search stops early and no marker is left behind.
void KeyIndex::emptySlot(std::size_t slot) {
  std::size_t mask = m_slots.size() - 1;
  m_slots[slot].head = 0;
  --m_usedSlots;
  for (std::size_t next = (slot + 1) & mask; m_slots[next].head != 0; next = (next + 1) & mask) {
    auto home = static_cast<std::size_t>(spread(m_slots[next].key) >> m_slotShift);
    bool reachable = slot <= next ? (slot < home && home <= next) : (slot < home || home <= next);
    if (reachable) continue;
    m_slots[slot] = m_slots[next];
    m_slots[next].head = 0;
    slot = next;
  }
}

void KeyIndex::layOut(std::size_t distinctKeys) {
  std::size_t slots = kFewestSlots;
  int shift = 64 - 4;
  while (slots < distinctKeys * 2) {
    slots <<= 1;
    --shift;
  }
  m_slots.assign(slots, Slot{});
  m_slotShift = shift;
  m_usedSlots = 0;
  std::fill(m_next.begin(), m_next.end(), 0);
  // The slots are met in no order: the home slot of a key some rows ahead is asked for early, so that the
  // cache misses of a large table overlap instead of following one another.
  constexpr std::size_t kAhead = 16;
  for (std::size_t index = 0; index < m_listed.size(); ++index) {
    if (index + kAhead < m_keys.size()) __builtin_prefetch(&m_slots[spread(m_keys[index + kAhead]) >> m_slotShift], 1);
    if (m_listed[index] == 0) continue;
    std::size_t slot = slotOf(m_keys[index]);
    if (m_slots[slot].head == 0) {
      m_slots[slot].key = m_keys[index];
      ++m_usedSlots;
    }
    m_next[index] = m_slots[slot].head;
    m_slots[slot].head = static_cast<int32_t>(index + 1);
  }
}

template <typename KeepRow>
void KeyIndex::compact(KeepRow keepRow) {
  std::size_t kept = 0;
  std::size_t listed = 0;
  std::size_t removed = 0;
  int32_t row = 0;
  for (int32_t base = 1; base <= m_baseCount; ++base) {
    if (removed < m_removed.size() && m_removed[removed] == base) {
      ++removed;
      continue;
    }
    if (!keepRow(++row)) continue;
    auto index = static_cast<std::size_t>(base - 1);
    m_keys[kept] = m_keys[index];
    m_listed[kept] = m_listed[index];
    listed += m_listed[index];
    ++kept;
  }
  m_keys.resize(kept);
  m_listed.resize(kept);
  m_next.assign(kept, 0);
  m_baseCount = static_cast<int32_t>(kept);
  m_removed.clear();
  layOut(listed);
}

void KeyIndex::appendRow(bool keyPresent, int64_t key) {
  int32_t base = ++m_baseCount;
  m_keys.push_back(key);
  m_listed.push_back(0);
  m_next.push_back(0);
  if (keyPresent) link(key, base);
}

void KeyIndex::removeRow(int32_t row) {
  if (row < 1 || row > rowCount()) return;
  int32_t base = baseOf(row);
  unlink(base);
  m_removed.insert(std::upper_bound(m_removed.begin(), m_removed.end(), base), base);
  if (m_removed.size() > kFoldAfter) compact([](int32_t) { return true; });
}

void KeyIndex::removeRows(const std::vector<int32_t>& rows) {
  if (rows.size() <= kFoldAfter) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) removeRow(*row);
    return;
  }
  std::vector<int32_t> bases;
  bases.reserve(rows.size());
  for (int32_t row : rows) {
    if (row >= 1 && row <= rowCount()) bases.push_back(baseOf(row));
  }
  std::vector<int32_t> merged;
  merged.reserve(m_removed.size() + bases.size());
  std::merge(m_removed.begin(), m_removed.end(), bases.begin(), bases.end(), std::back_inserter(merged));
  m_removed = std::move(merged);
  compact([](int32_t) { return true; });
}

void KeyIndex::removeRowRuns(const std::vector<RowRun>& runs) {
  if (runs.empty()) return;
  std::size_t run = 0;
  compact([&](int32_t row) {
    while (run < runs.size() && row >= runs[run].firstRow + runs[run].rowCount) ++run;
    return run == runs.size() || row < runs[run].firstRow;
  });
}

void KeyIndex::changeKey(int32_t row, bool keyPresent, int64_t key) {
  if (row < 1 || row > rowCount()) return;
  int32_t base = baseOf(row);
  auto index = static_cast<std::size_t>(base - 1);
  if (m_listed[index] != 0 && keyPresent && m_keys[index] == key) return;
  unlink(base);
  if (keyPresent) link(key, base);
}

std::vector<int32_t> KeyIndex::rowsWithKey(int64_t key) const {
  std::vector<int32_t> rows;
  if (m_slots.empty()) return rows;
  for (int32_t base = m_slots[slotOf(key)].head; base != 0; base = m_next[static_cast<std::size_t>(base - 1)]) {
    rows.push_back(rowOf(base));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace tabulex
