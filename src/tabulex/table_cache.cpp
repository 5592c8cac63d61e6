// The open-table cache (see table_cache.h). When all 20 slots are taken, the entry created last is closed and
// reused for the new table (keeping its stamp), so a working set of 19 tables never leaves the cache.
#include "tabulex/table_cache.h"

#include "tabulex/engine.h"

namespace tabulex {

namespace {
uint64_t g_lastStamp = 0;  // stamps strictly increase even within one millisecond

uint64_t nextStamp() {
  uint64_t stamp = tickMilliseconds();
  g_lastStamp = stamp > g_lastStamp ? stamp : g_lastStamp + 1;
  return g_lastStamp;
}

void resetEntry(OpenTable& table, const std::string& name) {
  uint64_t stamp = table.stamp;
  bool pinned = table.pinned;
  table.~OpenTable();
  new (&table) OpenTable();
  table.name = name;
  table.stamp = stamp;
  table.pinned = pinned;
}
}  // namespace

OpenTable* TableCache::find(const std::string& name) {
  for (auto& entry : m_entries) {
    if (entry->name == name) return entry.get();
  }
  return nullptr;
}

OpenTable* TableCache::open(StatementContext& ctx, const std::string& name) {
  if (name.empty()) {
    ctx.fail(kNoName);
    return nullptr;
  }
  if (!isSafeTableName(name)) {
    ctx.fail(kSyntax);
    return nullptr;
  }
  OpenTable* entry = find(name);
  if (entry != nullptr && entry->isOpen()) return entry;
  if (entry == nullptr) {
    if (m_entries.size() >= kMaxOpenTables) {
      OpenTable* newest = nullptr;
      for (auto& candidate : m_entries) {
        if (!candidate->pinned && (newest == nullptr || candidate->stamp > newest->stamp)) newest = candidate.get();
      }
      if (newest == nullptr) {
        ctx.fail(kProgramError);  // more tables in one statement than the cache holds
        return nullptr;
      }
      close(ctx, *newest);
      entry = newest;
    } else {
      m_entries.push_back(std::make_unique<OpenTable>());
      entry = m_entries.back().get();
      entry->stamp = nextStamp();
    }
  }
  resetEntry(*entry, name);
  if (!readTableHeader(ctx, *entry)) return nullptr;
  return entry;
}

void TableCache::close(StatementContext& ctx, OpenTable& table) {
  if (table.isOpen()) flushPendingRows(ctx, table);
  discard(table);
}

void TableCache::discard(OpenTable& table) {
  resetEntry(table, table.name);
}

uint64_t TableCache::imageBytesBeside(const OpenTable& table) const {
  uint64_t bytes = 0;
  for (const auto& entry : m_entries) {
    if (entry.get() != &table) bytes += entry->image.capacity();
  }
  return bytes;
}

void TableCache::closeAll(StatementContext& ctx) {
  for (auto& entry : m_entries) close(ctx, *entry);
}

}  // namespace tabulex
