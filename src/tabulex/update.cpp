// UPDATE: rewrites the matching rows of one table in place.
//
//   UPDATE table SET column=value {, column=value} [WHERE condition {AND|OR|, condition}]
//          |tables| |items: first the column, second the value or none for NULL|  |conditions|
//   codes: 2/3/7 opening or reading; 14 (detail) a SET column that does not exist; 25 a row that would grow
//          to 65535 bytes or more; 10 malformed condition operands
//
// Every row is examined (with "key = value" and no OR only the rows holding that key, through the table's row
// index). The first TIMESTAMP column not assigned by the statement takes the current local time. A BLOB that
// changes its length moves the rest of the file; other rows keep their bytes. A statement refused with 25, or
// one meeting a damaged row, changes nothing.
#include <cstring>

#include "tabulex/conditions.h"
#include "tabulex/date_literals.h"
#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/row_codec.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

struct Assignment {
  bool assigned = false;
  const ClauseNode* value = nullptr;
};

// The new image of the row at the table's cursor.
bool buildUpdatedRow(StatementContext& ctx, OpenTable& table, const std::vector<ColumnValue>& values,
                     const std::vector<Assignment>& assignments, int32_t firstTimestamp, bool apply,
                     std::string& row) {
  bool variable = table.header.variableRows();
  row.assign(variable ? 8 : 4, '\0');
  for (std::size_t index = 0; index < values.size(); ++index) {
    ColumnRecord& record = table.header.columns[index].record;
    const ColumnValue& old = values[index];
    const Assignment& assignment = assignments[index];
    bool stampNow = !assignment.assigned && static_cast<int32_t>(index) == firstTimestamp;
    if (!assignment.assigned && !stampNow) {
      if (record.type == kBlob) row += lowBytes(old.dataLength + 1, 4);
      row.push_back(old.present ? 1 : 0);
      row.append(reinterpret_cast<const char*>(old.data), old.dataLength);
      continue;
    }
    bool given = assignment.assigned && assignment.value->hasSecond && !assignment.value->second.empty();
    std::string_view text = given ? std::string_view(assignment.value->second) : std::string_view();
    uint32_t dataWidth = record.type == kBlob ? static_cast<uint32_t>(text.size()) : old.dataLength;
    if (record.type == kBlob) row += lowBytes(dataWidth + 1, 4);
    if (stampNow) {
      appendField(row, record, true, lowBytes(currentTimestamp(), dataWidth));
    } else if (given) {
      if (apply && record.autoIncrement != 0 && record.numeric != 0 &&
          raiseAutoIncrement(record, numericFromText(record, text))) {
        table.headerDirty = true;
      }
      appendField(row, record, true, encodeValue(record, text, dataWidth));
    } else {
      appendField(row, record, false, std::string(dataWidth, '\0'));
    }
  }
  // The whole new row, including the columns the statement keeps, must fit the row window.
  if (row.size() >= kMaxWindowBytes) return ctx.fail(kRowTooLarge);
  auto rowSize = static_cast<uint32_t>(row.size());
  writeU32(reinterpret_cast<uint8_t*>(row.data()), rowSize);
  if (variable) writeU32(reinterpret_cast<uint8_t*>(row.data()) + 4, rowSize);
  return true;
}

// Writes a row whose size changed: the rest of the file moves by the difference, then the window is read
// again at this row. The row index follows: the rows behind this one moved by the difference.
bool rewriteResizedRow(StatementContext& ctx, OpenTable& table, int32_t rowNumber, uint32_t oldSize,
                       const std::string& row) {
  uint64_t rowStart = table.windowStart + table.cursor;
  if (!flushPendingRows(ctx, table)) return false;
  uint64_t fileOffset = table.header.headerLength + rowStart;
  int64_t delta = static_cast<int64_t>(row.size()) - static_cast<int64_t>(oldSize);
  if (!shiftFileTail(ctx, fileOffset + oldSize, table.file.get(), delta)) return false;
  if (::pwrite(table.file.get(), row.data(), row.size(), static_cast<off_t>(fileOffset)) !=
      static_cast<ssize_t>(row.size())) {
    return ctx.fail(kFileSystem);
  }
  table.fileSize = static_cast<uint64_t>(static_cast<int64_t>(table.fileSize) + delta);
  table.windowValid = false;
  if (RowIndex& index = table.rowIndex; index.valid) {
    for (std::size_t later = static_cast<std::size_t>(rowNumber); later < index.offsets.size(); ++later) {
      index.offsets[later] = static_cast<uint64_t>(static_cast<int64_t>(index.offsets[later]) + delta);
    }
    index.end = static_cast<uint64_t>(static_cast<int64_t>(index.end) + delta);
  }
  return readRowWindow(ctx, table, rowStart, rowNumber);
}

struct UpdatePlan {
  std::vector<Assignment> assignments;
  int32_t firstTimestamp = -1;
};

// Rewrites one row if it matches. With apply false only checks that the new row fits, so that a statement
// refused with 25 leaves the table unchanged. kEnd past the last row.
RowStatus updateOneRow(StatementContext& ctx, ParsedStatement& statement, std::vector<TableCursor>& cursors,
                       const UpdatePlan& plan, bool apply, int32_t rowNumber, std::string& row) {
  OpenTable& table = *cursors.front().table;
  std::vector<ColumnValue>& values = cursors.front().values;
  RowStatus status = decodeNextRow(ctx, values, table, rowNumber);
  if (status != RowStatus::kRow) return status;
  bool continueScan = true;
  bool evaluated = false;
  std::size_t index = 0;
  if (!evaluateWhere(0, cursors, continueScan, evaluated, index, statement.conditions)) return RowStatus::kRow;
  int64_t oldKey = 0;
  bool oldPresent = keyOf(table, values, oldKey);
  uint32_t oldSize = readU32(table.window.get() + table.cursor);
  if (!buildUpdatedRow(ctx, table, values, plan.assignments, plan.firstTimestamp, apply, row)) {
    return RowStatus::kError;
  }
  if (!apply) return RowStatus::kRow;
  if (row.size() == oldSize) {
    std::memcpy(table.window.get() + table.cursor, row.data(), row.size());
    markPending(table, table.cursor, oldSize);
  } else if (!rewriteResizedRow(ctx, table, rowNumber, oldSize, row)) {
    return RowStatus::kError;
  }
  if (table.rowIndex.valid) {
    decodeRowAt(table, values);  // the new image, at the cursor
    int64_t newKey = 0;
    bool newPresent = keyOf(table, values, newKey);
    table.rowIndex.keys.changeKey(rowNumber, oldPresent, oldKey, newPresent, newKey);
  }
  return RowStatus::kRow;
}

bool updatePass(StatementContext& ctx, ParsedStatement& statement, std::vector<TableCursor>& cursors,
                const UpdatePlan& plan, bool apply) {
  std::string row;
  int64_t key = 0;
  if (pinnedKey(statement.conditions, cursors, 0, key)) {
    // Only the rows holding the key can match; every one of them is examined, as a full scan would.
    for (int32_t rowNumber : cursors.front().table->rowIndex.keys.rowsWithKey(key)) {
      if (updateOneRow(ctx, statement, cursors, plan, apply, rowNumber, row) == RowStatus::kError) return false;
    }
    return true;
  }
  for (int32_t rowNumber = 1;; ++rowNumber) {
    RowStatus status = updateOneRow(ctx, statement, cursors, plan, apply, rowNumber, row);
    if (status == RowStatus::kEnd) return true;
    if (status == RowStatus::kError) return false;
  }
}

}  // namespace

bool updateRows(StatementContext& ctx, ParsedStatement& statement) {
  CursorSet cursorSet;
  std::vector<TableCursor>& cursors = cursorSet.cursors;
  if (!openCursors(ctx, {statement.tables.front()}, cursorSet)) return false;
  OpenTable& table = *cursors.front().table;
  UpdatePlan plan;
  plan.assignments.resize(table.header.columns.size());
  bool growsRows = false;
  for (const auto& item : statement.items) {
    int32_t column = item.hasFirst ? findColumn(item.first, table.header) : -1;
    if (column < 0) return ctx.fail(kUnknownColumn, "Unbekannter Spaltenbezeichner:\n" + item.first);
    plan.assignments[static_cast<std::size_t>(column)] = {true, &item};
    growsRows = growsRows || table.header.columns[static_cast<std::size_t>(column)].record.type == kBlob;
  }
  for (std::size_t index = 0; index < table.header.columns.size() && plan.firstTimestamp < 0; ++index) {
    if (table.header.columns[index].record.type == kTimestamp) plan.firstTimestamp = static_cast<int32_t>(index);
  }
  if (!resolveConditions(ctx, statement.conditions, cursors)) return false;
  // A first pass that changes nothing finds a row that would outgrow the window, or damage behind the rows
  // (a table whose index could not be built), before any row is rewritten.
  bool check = growsRows || !table.rowIndex.valid;
  if (check && !updatePass(ctx, statement, cursors, plan, false)) return false;
  return updatePass(ctx, statement, cursors, plan, true);
}

}  // namespace tabulex
