// Names and conditions shared by SELECT, UPDATE and DELETE: table cursors, the resolution of qualified names
// against the statement's tables, and the left-to-right evaluation of WHERE conditions by join level.
// Holds no state beyond its arguments; the cursors live for one statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tabulex/parser.h"
#include "tabulex/table_file.h"

namespace tabulex {

class StatementContext;

// One table of a statement's table list; its position in the list is its join level.
struct TableCursor {
  OpenTable* table = nullptr;
  std::string name;  // as written in the statement
  std::vector<ColumnValue> values;
  int32_t currentRow = 0;
  uint32_t endRow = UINT32_MAX;  // the first row beyond the end once a scan has reached it
  bool left = false;
};

// The cursors of one statement. Their cache entries stay pinned (never evicted) while the set lives, so that
// opening a later table of the statement cannot take the slot of an earlier one.
class CursorSet {
 public:
  CursorSet() = default;
  CursorSet(const CursorSet&) = delete;
  CursorSet& operator=(const CursorSet&) = delete;
  ~CursorSet() {
    for (auto& cursor : cursors) cursor.table->pinned = false;
  }
  std::vector<TableCursor> cursors;
};

// Opens every table of the list through the cache and makes its cursor; false with the opening's error.
bool openCursors(StatementContext& ctx, const std::vector<ClauseNode>& tables, CursorSet& set);

// Splits a name at its points into at most three parts taken from the end (part 0 the column, part 1 the
// table); 0 parts for an empty text, and 0 with code 10 for an empty part or a fourth part.
int splitQualifiedName(StatementContext& ctx, std::string_view text, std::string_view parts[3]);

// The user table's password column (its second column): a result shows it empty, and no condition or ORDER BY
// may read it (refusePasswordColumn: code 14 with a detail naming the column).
bool isPasswordColumn(const TableCursor& cursor, int32_t column);
bool refusePasswordColumn(StatementContext& ctx, std::string_view name);

struct ResolvedName {
  int32_t table = -1;
  int32_t column = -1;
  bool isColumn() const { return table >= 0 && column >= 0; }
};

// Resolves a select item's name: a column, or a literal (both indices -1) when no table has it.
bool resolveItemName(StatementContext& ctx, const std::string& text, const std::vector<TableCursor>& cursors,
                     ResolvedName& resolved);
// Resolves both operands of every condition and prepares right literals (dates, scrambling).
bool resolveConditions(StatementContext& ctx, std::vector<ClauseNode>& conditions,
                       const std::vector<TableCursor>& cursors);

// The key value that pins the table of level to the rows holding it, when the table's row index can answer:
// the list has no OR, and one condition compares the table's primary-key column with a literal by "=". Every
// row that can satisfy such a list holds that key, so only those rows need to be looked at.
bool pinnedKey(const std::vector<ClauseNode>& conditions, const std::vector<TableCursor>& cursors, int32_t level,
               int64_t& key);

// Limits the decoding of the cursors' rows (see ColumnValue) to the columns the conditions compare; a caller then
// adds the columns it reads besides (the select list, or the key column when a change moves a row's key).
void wantOnlyConditionColumns(const std::vector<ClauseNode>& conditions, std::vector<TableCursor>& cursors);

// Evaluates, for the current rows, the conditions that belong to level, from index on up to the end of the
// list or the ")" closing the group (index is then left on it). continueScan is cleared by an equality on a
// primary-key column in a condition list without OR; evaluated is set when a condition was evaluated.
bool evaluateWhere(int32_t level, std::vector<TableCursor>& cursors, bool& continueScan, bool& evaluated,
                   std::size_t& index, std::vector<ClauseNode>& conditions);

}  // namespace tabulex
