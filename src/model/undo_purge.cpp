// Purging the undo history of entries that point into memory the model is
// about to free outside the history (a busbar deleted from the project tree,
// a sheet object freed with its contact rows, a whole catalogue list). After
// the purge no undo or redo can reach that memory, and the histories stay
// consistent: what the dropped entries owned is freed, steps that lost all
// their entries are closed up, and the undo and redo actions follow.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "model/sheet_records.h"
#include "model/undo_entry.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// The memory being freed, as sorted, merged [begin, end) address ranges;
// pointers are compared as addresses only.
class FreedRanges {
 public:
  explicit FreedRanges(std::span<const MemoryRange> ranges) {
    for (const MemoryRange& range : ranges) {
      if (range.begin == nullptr || range.size == 0) continue;
      const auto begin = reinterpret_cast<std::uintptr_t>(range.begin);
      m_ranges.emplace_back(begin, begin + range.size);
    }
    std::sort(m_ranges.begin(), m_ranges.end());
    // Nested records (a node and its element) overlap or touch: merged, so
    // that one search finds the one range that can hold an address.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> merged;
    for (const auto& range : m_ranges) {
      if (!merged.empty() && range.first <= merged.back().second) {
        merged.back().second = std::max(merged.back().second, range.second);
      } else {
        merged.push_back(range);
      }
    }
    m_ranges = std::move(merged);
  }

  bool empty() const { return m_ranges.empty(); }

  bool holds(const void* pointer) const {
    if (pointer == nullptr) return false;
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    // The last range that begins at or before the address.
    auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), address,
                                  [](std::uintptr_t value, const auto& range) { return value < range.first; });
    return after != m_ranges.begin() && address < std::prev(after)->second;
  }

 private:
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> m_ranges;
};

// True when undoing, redoing or freeing the entry could touch the range.
// Records held inside the entry itself (shift, link target, terminal
// assignment, ID link) are looked through to what they name.
bool entryPointsInto(const UndoEntry& entry, const FreedRanges& range) {
  if (range.holds(entry.target) || range.holds(entry.object)) return true;
  if (const auto* shift = std::get_if<UndoShiftRecord>(&entry.record)) return range.holds(shift->connection);
  if (const auto* assignment = std::get_if<UndoTerminalAssignmentRecord>(&entry.record)) {
    return range.holds(assignment->terminal);
  }
  if (const auto* link = std::get_if<UndoLinkRecord>(&entry.record)) {
    return range.holds(link->list) || range.holds(link->node);
  }
  if (const auto* order = std::get_if<UndoGraphOrderRecord>(&entry.record)) {
    return std::any_of(order->before.begin(), order->before.end(),
                       [&range](const GraphListNode* node) { return range.holds(node); }) ||
           std::any_of(order->after.begin(), order->after.end(),
                       [&range](const GraphListNode* node) { return range.holds(node); });
  }
  // A contact row goes back into the list it names. Any row an entry still
  // names is alive: freeing it would have purged the entry already.
  if (objectKindOfChange(entry.kind) == UndoObjectKind::ContactRow && entry.object != nullptr) {
    return range.holds(static_cast<const Spiegelkontaktdefinition*>(entry.object)->holder);
  }
  return false;
}

}  // namespace

void TUndo::closeEmptySteps(UndoHistory& history) {
  // Every step number that still has entries gets the next number from 1;
  // the step in effect, the limit and an open group's start follow.
  std::uint32_t previousOld = 0;
  std::uint32_t renumbered = 0;
  auto countUpTo = [&history](std::uint32_t oldStep) {
    std::uint32_t count = 0;
    std::uint32_t last = 0;
    for (const auto& entry : history.entries) {
      if (entry->step > oldStep) break;
      if (entry->step != last) ++count;
      last = entry->step;
    }
    return count;
  };
  const std::uint32_t newStep = countUpTo(history.step);
  const std::uint32_t newLimit = countUpTo(history.stepLimit);
  if (&history == m_current && history.groupOpen) m_groupStartStep = countUpTo(m_groupStartStep);
  for (auto& entry : history.entries) {
    if (entry->step != previousOld) ++renumbered;
    previousOld = entry->step;
    entry->step = renumbered;
  }
  history.step = newStep;
  history.stepLimit = newLimit;
}

void TUndo::PurgeEntriesInto(const void* begin, std::size_t size) {
  const MemoryRange range{begin, size};
  PurgeEntriesInto(std::span<const MemoryRange>(&range, 1));
}

void TUndo::PurgeEntriesInto(std::span<const MemoryRange> ranges) {
  const FreedRanges range(ranges);
  if (range.empty()) return;
  std::vector<std::unique_ptr<UndoEntry>> dropped;
  bool currentChanged = false;
  for (auto& history : m_histories) {
    auto& entries = history->entries;
    m_purgeEntryVisits += entries.size();
    const auto keeps = [&range](const auto& entry) { return !entryPointsInto(*entry, range); };
    // Most histories lose nothing: partition (which takes a buffer as large
    // as the history) only from the first entry that goes.
    const auto firstHit = std::find_if_not(entries.begin(), entries.end(), keeps);
    if (firstHit == entries.end()) continue;
    const auto firstDropped = std::stable_partition(firstHit, entries.end(), keeps);
    if (firstDropped == entries.end()) continue;
    for (auto it = firstDropped; it != entries.end(); ++it) {
      // An object inside the range is the model's, whatever the flag says:
      // the model frees it now, so the entry must not.
      if (range.holds((*it)->object)) (*it)->lengthOrOwner = kObjectInModel;
      dropped.push_back(std::move(*it));
    }
    entries.erase(firstDropped, entries.end());
    closeEmptySteps(*history);
    if (history.get() == m_current) currentChanged = true;
  }
  if (currentChanged) {
    setAction(m_undoAction, m_current->step != 0);
    setAction(m_redoAction, m_current->step < m_current->stepLimit);
  }
  // Last, with every history consistent again: freeing an owned object may
  // purge once more for what that object held.
  freeDetached(dropped);
}

}  // namespace kd
