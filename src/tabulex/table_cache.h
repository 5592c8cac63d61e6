// The open-table cache: at most 20 tables stay open (file held exclusively) with their row windows. Owned by
// the engine; owns its OpenTable entries. Used by the login and every statement executor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tabulex/table_file.h"

namespace tabulex {

inline constexpr std::size_t kMaxOpenTables = 20;

class TableCache {
 public:
  // The table's entry with its file open, or null with the context's error (5, 2, 3, 7, 10).
  OpenTable* open(StatementContext& ctx, const std::string& name);
  // The cached entry of that name (open or not), or null.
  OpenTable* find(const std::string& name);
  // Writes pending rows and a dirty header, closes the file; the entry stays as an empty slot.
  static void close(StatementContext& ctx, OpenTable& table);
  // Closes without writing anything still pending (DROP TABLE).
  static void discard(OpenTable& table);
  void closeAll(StatementContext& ctx);
  std::size_t size() const { return m_entries.size(); }
  const OpenTable& entry(std::size_t index) const { return *m_entries[index]; }
  // The memory the tables' rows in memory hold, but for the table given.
  uint64_t imageBytesBeside(const OpenTable& table) const;

 private:
  std::vector<std::unique_ptr<OpenTable>> m_entries;
};

}  // namespace tabulex
