// UPDATE: rewrites the matching rows of one table in place.
//
//   UPDATE table SET column=value {, column=value} [WHERE condition {AND|OR|, condition}]
//          |tables| |items: first the column, second the value or none for NULL|  |conditions|
//   codes: 2/3/7 opening or reading; 14 (detail) a SET column that does not exist; 25 a row that would grow
//          to 65535 bytes or more; 10 malformed condition operands
//
// Every row is examined. The first TIMESTAMP column not assigned by the statement takes the current local
// time. A BLOB that changes its length moves the rest of the file; other rows keep their bytes.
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
                     const std::vector<Assignment>& assignments, int32_t firstTimestamp, std::string& row) {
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
      if (record.autoIncrement != 0 && record.numeric != 0 &&
          raiseAutoIncrement(record, numericFromText(record, text))) {
        table.headerDirty = true;
      }
      appendField(row, record, true, encodeValue(record, text, dataWidth));
    } else {
      appendField(row, record, false, std::string(dataWidth, '\0'));
    }
    if (row.size() >= kMaxWindowBytes) return ctx.fail(kRowTooLarge);
  }
  auto rowSize = static_cast<uint32_t>(row.size());
  writeU32(reinterpret_cast<uint8_t*>(row.data()), rowSize);
  if (variable) writeU32(reinterpret_cast<uint8_t*>(row.data()) + 4, rowSize);
  return true;
}

// Writes a row whose size changed: the rest of the file moves by the difference, then the window is read
// again at this row.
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
  return readRowWindow(ctx, table, rowStart, rowNumber);
}

}  // namespace

bool updateRows(StatementContext& ctx, ParsedStatement& statement) {
  CursorSet cursorSet;
  std::vector<TableCursor>& cursors = cursorSet.cursors;
  if (!openCursors(ctx, {statement.tables.front()}, cursorSet)) return false;
  OpenTable& table = *cursors.front().table;
  std::vector<Assignment> assignments(table.header.columns.size());
  for (const auto& item : statement.items) {
    int32_t column = item.hasFirst ? findColumn(item.first, table.header) : -1;
    if (column < 0) return ctx.fail(kUnknownColumn, "Unbekannter Spaltenbezeichner:\n" + item.first);
    assignments[static_cast<std::size_t>(column)] = {true, &item};
  }
  int32_t firstTimestamp = -1;
  for (std::size_t index = 0; index < table.header.columns.size() && firstTimestamp < 0; ++index) {
    if (table.header.columns[index].record.type == kTimestamp) firstTimestamp = static_cast<int32_t>(index);
  }
  if (!resolveConditions(ctx, statement.conditions, cursors)) return false;
  std::vector<ColumnValue>& values = cursors.front().values;
  std::string row;
  for (int32_t rowNumber = 1;; ++rowNumber) {
    RowStatus status = decodeNextRow(ctx, values, table, rowNumber);
    if (status == RowStatus::kEnd) break;
    if (status == RowStatus::kError) return false;
    bool continueScan = true;
    bool evaluated = false;
    std::size_t index = 0;
    if (!evaluateWhere(0, cursors, continueScan, evaluated, index, statement.conditions)) continue;
    uint32_t oldSize = readU32(table.window.get() + table.cursor);
    if (!buildUpdatedRow(ctx, table, values, assignments, firstTimestamp, row)) return false;
    if (row.size() == oldSize) {
      std::memcpy(table.window.get() + table.cursor, row.data(), row.size());
      markPending(table, table.cursor, oldSize);
    } else if (!rewriteResizedRow(ctx, table, rowNumber, oldSize, row)) {
      return false;
    }
  }
  return true;
}

}  // namespace tabulex
