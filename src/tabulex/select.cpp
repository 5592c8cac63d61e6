// SELECT: name resolution, the nested-loop join, result texts, ORDER BY and LIMIT.
//
//   SELECT item [AS alias] {, item} FROM table [AS alias] {, table | [LEFT] JOIN table} [USING (column)]
//          |items: *, column, table.column, or a literal|  |tables, with their LEFT flags|
//          [WHERE condition {AND|OR|, condition}] [ORDER BY column] [LIMIT n]
//          |conditions, groups "(" ")"|            |order: first name only, ascending, stable|
//   codes: 10 no table, malformed name, item or operand without text; 2/3/7 opening or reading a table;
//          17 (detail) a name in two tables; 18 a qualifier naming two tables (or a table named twice);
//          19 a qualifier naming no table; 20 a qualified column missing; -1 "*" on a table without columns;
//          14 (detail) a condition or ORDER BY on the password column of System
//
// Conditions are evaluated as soon as every table they name has a current row, strictly left to right.
// Rows are produced as texts into the connection's result, which owns them until the next statement.
#include <optional>

#include "tabulex/conditions.h"
#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/row_filter.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

struct Query {
  Query(StatementContext& context, ParsedStatement& parsed) : ctx(context), statement(parsed) {}
  StatementContext& ctx;
  ParsedStatement& statement;
  CursorSet cursorSet;
  std::vector<TableCursor>& cursors = cursorSet.cursors;
  std::optional<RowFilter> filter;  // made once the conditions are resolved
  std::vector<ClauseNode> items;
  int32_t orderColumn = -1;
  uint32_t produced = 0;
  std::string textBuffer;  // the text of one value while it is copied into the result
  char digits[kDigitsBytes];
};

bool expandItems(Query& query) {
  for (const auto& item : query.statement.items) {
    if (!item.hasFirst || item.first.empty() || item.first[0] != '*') {
      query.items.push_back(item);
      continue;
    }
    for (std::size_t table = 0; table < query.cursors.size(); ++table) {
      const auto& columns = query.cursors[table].table->header.columns;
      if (columns.empty()) return query.ctx.fail(kProgramError);
      for (std::size_t column = 0; column < columns.size(); ++column) {
        ClauseNode expanded;
        expanded.hasFirst = true;
        expanded.first = columns[column].name;
        expanded.leftTable = static_cast<int32_t>(table);
        expanded.leftColumn = static_cast<int32_t>(column);
        expanded.leftIsColumn = true;
        query.items.push_back(std::move(expanded));
      }
    }
  }
  return true;
}

bool resolveSelectList(Query& query) {
  if (!expandItems(query)) return false;
  for (auto& item : query.items) {
    if (item.leftIsColumn) continue;
    if (!item.hasFirst) return query.ctx.fail(kSyntax);
    ResolvedName resolved;
    if (!resolveItemName(query.ctx, item.first, query.cursors, resolved)) return false;
    item.leftTable = resolved.table;
    item.leftColumn = resolved.column;
    item.leftIsColumn = resolved.isColumn();
  }
  query.ctx.connection->result.setColumnCount(static_cast<int32_t>(query.items.size()));
  return true;
}

bool resolveOrder(Query& query) {
  if (query.statement.order.empty()) return true;
  std::string_view parts[3];
  StatementContext scratch(query.ctx.engine, nullptr);  // a malformed order name only disables ordering
  if (splitQualifiedName(scratch, query.statement.order.front().first, parts) == 0) return true;
  for (std::size_t index = 0; index < query.items.size(); ++index) {
    const ClauseNode& item = query.items[index];
    if (item.first != parts[0]) continue;
    // Sorting by the passwords would rank them against each other.
    if (item.leftIsColumn &&
        isPasswordColumn(query.cursors[static_cast<std::size_t>(item.leftTable)], item.leftColumn)) {
      return refusePasswordColumn(query.ctx, item.first);
    }
    query.orderColumn = static_cast<int32_t>(index);
    return true;
  }
  return true;
}

// Rearranges the digits of a stored date form (behind its leading 1) into the shown pattern.
std::string formatDate(uint8_t type, int64_t value) {
  if (value == 0) return "";
  std::string digits = formatInt64(value);
  static constexpr std::size_t kDigits[] = {18, 9, 7, 15};  // TIMESTAMP, DATE, TIME, DATETIME
  std::size_t expected = kDigits[type - kTimestamp];
  if (digits.size() != expected || digits[0] != '1') return digits;  // not the canonical form: shown as stored
  std::string date = digits.substr(7, 2) + "." + digits.substr(5, 2) + "." + digits.substr(1, 4);
  switch (type) {
    case kDate:
      return date;
    case kTime:
      return digits.substr(1, 2) + ":" + digits.substr(3, 2) + ":" + digits.substr(5, 2);
    case kDateTime:
      return date + " " + digits.substr(9, 2) + ":" + digits.substr(11, 2) + ":" + digits.substr(13, 2);
    default:
      return date + " " + digits.substr(9, 2) + ":" + digits.substr(11, 2) + ":" + digits.substr(13, 2) + ":" +
             digits.substr(15, 3);
  }
}

// The shown text of a present value: plain stored texts are handed out where they lie in the row window,
// numbers are written into digits, everything else is built in buffer. Valid until the next call or the next
// read of the window.
std::string_view columnText(const ColumnValue& value, std::string& buffer, char (&digits)[kDigitsBytes]) {
  const ColumnRecord& record = value.column->record;
  const auto* data = reinterpret_cast<const char*>(value.data);
  uint8_t key = record.encrypted != 0 ? kScrambleKey : 0;
  switch (record.type) {
    case kChar:
    case kBlob: {
      std::string_view stored(data, value.dataLength);
      if (record.type == kChar) stored = stored.substr(0, stored.find(static_cast<char>(key)));
      if (key == 0) return stored;
      buffer.assign(stored);
      for (char& byte : buffer) byte = static_cast<char>(static_cast<uint8_t>(byte) ^ key);
      return buffer;
    }
    case kTimestamp:
    case kDate:
    case kTime:
    case kDateTime:
      buffer = formatDate(record.type, value.value);
      return buffer;
    default:
      return record.isUnsigned != 0 ? formatUInt64(static_cast<uint64_t>(value.value), digits)
                                    : formatInt64(value.value, digits);
  }
}

bool produceRow(Query& query) {
  ResultSet& result = query.ctx.connection->result;
  ResultRow& row = result.appendRow(query.items.size());
  for (std::size_t index = 0; index < query.items.size(); ++index) {
    const ClauseNode& item = query.items[index];
    if (!item.leftIsColumn) {
      row.setText(index, item.first);
      continue;
    }
    const TableCursor& cursor = query.cursors[static_cast<std::size_t>(item.leftTable)];
    const ColumnValue& value = cursor.values[static_cast<std::size_t>(item.leftColumn)];
    if (value.data == nullptr)
      row.setAbsent(index);
    else if (isPasswordColumn(cursor, item.leftColumn))
      row.setText(index, "");
    else if (!value.present)
      row.setText(index, "");
    else
      row.setText(index, columnText(value, query.textBuffer, query.digits));
  }
  if (query.orderColumn >= 0) row.sortKey = parseInt64(row.text(static_cast<std::size_t>(query.orderColumn)));
  // A result past the cap fails the statement instead of exhausting the host's memory.
  if (result.byteSize() > query.ctx.engine.resultByteLimit) return query.ctx.fail(kOutOfMemory);
  return true;
}

bool joinRows(Query& query, int32_t level);

bool limitReached(const Query& query) {
  int32_t limit = query.statement.limit;
  return limit != 0 && query.produced >= static_cast<uint32_t>(limit);
}

// The rows of a level whose conditions pin its table's primary key: only rows holding the key can be accepted
// or end the scan, so the scan walks just those, found through the table's row index. It ends at the first of them
// in which the conditions before the key's equality hold; with duplicate keys that need not be the first one.
bool joinKeyRow(Query& query, int32_t level, int64_t key) {
  TableCursor& cursor = query.cursors[static_cast<std::size_t>(level)];
  bool continueScan = true;
  for (int32_t row : cursor.table->rowIndex.keys.rowsWithKey(key)) {
    if (!continueScan || limitReached(query)) break;
    cursor.currentRow = row;
    RowStatus status = decodeNextRow(query.ctx, cursor.values, *cursor.table, cursor.currentRow);
    if (status == RowStatus::kError) return false;
    if (status == RowStatus::kEnd) break;
    bool evaluated = false;
    std::size_t index = 0;
    if (!evaluateWhere(level, query.cursors, continueScan, evaluated, index, query.statement.conditions)) continue;
    if (level + 1 < static_cast<int32_t>(query.cursors.size())) {
      if (!joinRows(query, level + 1)) return false;
    } else {
      if (!produceRow(query)) return false;
      ++query.produced;
    }
  }
  return query.ctx.ok();
}

bool joinRows(Query& query, int32_t level) {
  TableCursor& cursor = query.cursors[static_cast<std::size_t>(level)];
  int64_t key = 0;
  if (pinnedKey(query.statement.conditions, query.cursors, level, key)) return joinKeyRow(query, level, key);
  auto lastLevel = static_cast<int32_t>(query.cursors.size()) - 1;
  bool continueScan = true;
  bool needEvaluation = true;
  bool producedHere = false;
  for (cursor.currentRow = 1; continueScan && static_cast<uint32_t>(cursor.currentRow) < cursor.endRow;
       ++cursor.currentRow) {
    // Before the row is read: a statement never reads past its LIMIT (a damaged row behind the rows asked for
    // does not fail it).
    if (limitReached(query)) break;
    if (level == 0) {
      cursor.currentRow = query.filter->skipRejectedRows(*cursor.table, cursor.currentRow);
      if (static_cast<uint32_t>(cursor.currentRow) >= cursor.endRow) break;
    }
    RowStatus status = decodeNextRow(query.ctx, cursor.values, *cursor.table, cursor.currentRow);
    if (status == RowStatus::kError) return false;
    bool noRow = status == RowStatus::kEnd;
    if (noRow && !(cursor.left && !producedHere)) break;
    bool accepted = true;
    if (noRow) {
      for (auto& value : cursor.values) {
        value.data = nullptr;
        value.present = false;
      }
      continueScan = false;
    } else if (needEvaluation) {
      bool evaluated = false;
      accepted = query.filter->accepts(level, query.cursors, continueScan, evaluated, query.statement.conditions);
      needEvaluation = evaluated;
    }
    if (!accepted) continue;
    if (level < lastLevel) {
      if (!joinRows(query, level + 1)) return false;
    } else {
      if (!produceRow(query)) return false;
      ++query.produced;
      producedHere = true;
    }
  }
  if (continueScan) cursor.endRow = static_cast<uint32_t>(cursor.currentRow) + (cursor.left ? 1 : 0);
  return query.ctx.ok();
}

}  // namespace

bool selectRows(StatementContext& ctx, ParsedStatement& statement) {
  if (statement.tables.empty()) return ctx.fail(kSyntax);
  for (std::size_t first = 0; first < statement.tables.size(); ++first) {
    for (std::size_t second = first + 1; second < statement.tables.size(); ++second) {
      // Two cursors on one cache entry would share its row window: every name would be ambiguous anyway.
      if (statement.tables[first].first == statement.tables[second].first) return ctx.fail(kAmbiguousTable);
    }
  }
  Query query{ctx, statement};
  if (!openCursors(ctx, statement.tables, query.cursorSet) || !resolveSelectList(query) || !resolveOrder(query)) {
    return false;
  }
  std::vector<std::string> names;
  for (const auto& item : query.items) names.push_back(item.hasSecond ? item.second : item.first);
  ctx.connection->result.setColumns(names);
  if (!resolveConditions(ctx, statement.conditions, query.cursors)) return false;
  query.filter.emplace(statement.conditions, query.cursors);
  wantOnlyConditionColumns(statement.conditions, query.cursors);
  for (const auto& item : query.items) {
    if (item.leftIsColumn) {
      query.cursors[static_cast<std::size_t>(item.leftTable)].values[static_cast<std::size_t>(item.leftColumn)].wanted =
          true;
    }
  }
  if (!joinRows(query, 0)) return false;
  // Ordered once, after the rows were produced (LIMIT already acted): ascending and stable.
  if (query.orderColumn >= 0) ctx.connection->result.sortByKey();
  ctx.connection->result.rewind();
  return true;
}

}  // namespace tabulex
