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
#include <optional>

#include "tabulex/conditions.h"
#include "tabulex/date_literals.h"
#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/row_codec.h"
#include "tabulex/row_filter.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

struct Assignment {
  bool assigned = false;
  const ClauseNode* value = nullptr;
};

struct UpdatePlan {
  std::vector<Assignment> assignments;
  int32_t firstTimestamp = -1;
  // Fixed rows only (see prepareInPlace): what changing a row in place does to its bytes, worked out once for
  // the statement; and whether the key column can change.
  bool inPlace = false;
  struct Patch {
    uint32_t offset;  // in the row, from its length word
    uint32_t length;
    uint32_t source;  // in patchBytes
  };
  std::vector<Patch> patches;          // the assigned columns, neighbours joined into one
  std::string patchBytes;              // their presence bytes and data
  std::vector<uint32_t> keptPresence;  // the presence bytes of the kept columns, each made 0 or 1
  struct Counter {
    std::size_t column;
    int64_t value;  // the number assigned to an auto-increment column
  };
  std::vector<Counter> counters;
  bool stamps = false;  // firstTimestamp is not assigned and takes the time, at stampOffset
  uint32_t stampOffset = 0;
  bool changesKey = false;
  std::optional<RowFilter> filter;  // made once the conditions are resolved
};

bool givenValue(const Assignment& assignment) {
  return assignment.assigned && assignment.value->hasSecond && !assignment.value->second.empty();
}

// The new image of the row at the table's cursor.
bool buildUpdatedRow(StatementContext& ctx, OpenTable& table, const std::vector<ColumnValue>& values,
                     const std::vector<Assignment>& assignments, int32_t firstTimestamp, bool apply, std::string& row) {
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
    bool given = givenValue(assignment);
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
  table.windowValid = false;
  if (!shiftFileTail(ctx, fileOffset + oldSize, table.file.get(), delta) ||
      ::pwrite(table.file.get(), row.data(), row.size(), static_cast<off_t>(fileOffset)) !=
          static_cast<ssize_t>(row.size())) {
    table.image.invalidate();  // what the file holds now is unknown
    return ctx.fail(kFileSystem);
  }
  table.fileSize = static_cast<uint64_t>(static_cast<int64_t>(table.fileSize) + delta);
  // The rows in memory move as the file's did (cheaper than reading them all again at the next window).
  table.image.replace(rowStart, oldSize, reinterpret_cast<const uint8_t*>(row.data()), row.size());
  if (RowIndex& index = table.rowIndex; index.valid) {
    for (std::size_t later = static_cast<std::size_t>(rowNumber); later < index.offsets.size(); ++later) {
      index.offsets[later] = static_cast<uint64_t>(static_cast<int64_t>(index.offsets[later]) + delta);
    }
    index.end = static_cast<uint64_t>(static_cast<int64_t>(index.end) + delta);
  }
  return readRowWindow(ctx, table, rowStart, rowNumber);
}

// Fixed rows keep their size, so a matching row is changed where it lies in the window, to exactly the bytes a
// rebuilt row would hold: each assigned column gets its bytes, made once for the statement; the TIMESTAMP column
// that is stamped gets the time; a kept column keeps its data and its presence byte becomes 0 or 1. Only the
// columns the conditions compare, and the key column when the statement can change it, are decoded while scanning.
void prepareInPlace(const OpenTable& table, ParsedStatement& statement, std::vector<TableCursor>& cursors,
                    UpdatePlan& plan) {
  plan.inPlace = true;
  for (std::size_t index = 0; index < table.header.columns.size(); ++index) {
    const Assignment& assignment = plan.assignments[index];
    const ColumnRecord& record = table.header.columns[index].record;
    uint32_t offset = table.columnOffsets[index];
    if (!assignment.assigned) {
      if (static_cast<int32_t>(index) == plan.firstTimestamp) {
        plan.stamps = true;
        plan.stampOffset = offset;
      } else {
        plan.keptPresence.push_back(offset);
      }
      continue;
    }
    auto dataWidth = static_cast<uint32_t>(record.width - 1);
    std::string field;
    if (givenValue(assignment)) {
      appendField(field, record, true, encodeValue(record, assignment.value->second, dataWidth));
      if (record.autoIncrement != 0 && record.numeric != 0) {
        plan.counters.push_back({index, numericFromText(record, assignment.value->second)});
      }
    } else {
      appendField(field, record, false, std::string(dataWidth, '\0'));
    }
    auto length = static_cast<uint32_t>(field.size());
    if (!plan.patches.empty() && plan.patches.back().offset + plan.patches.back().length == offset) {
      plan.patches.back().length += length;
    } else {
      plan.patches.push_back({offset, length, static_cast<uint32_t>(plan.patchBytes.size())});
    }
    plan.patchBytes += field;
  }
  int32_t keyColumn = table.rowIndex.keyColumn;
  plan.changesKey = keyColumn >= 0 && (plan.assignments[static_cast<std::size_t>(keyColumn)].assigned ||
                                       keyColumn == plan.firstTimestamp);
  wantOnlyConditionColumns(statement.conditions, cursors);
  // The row index learns a changed key from the rewritten row.
  if (plan.changesKey) cursors.front().values[static_cast<std::size_t>(keyColumn)].wanted = true;
}

// A few bytes of a patch: the common short fields are copied as two overlapping words instead of through a call.
inline void copyPatch(uint8_t* target, const char* source, uint32_t length) {
  if (length >= 4 && length <= 8) {
    std::memcpy(target, source, 4);
    std::memcpy(target + length - 4, source + length - 4, 4);
  } else if (length > 8 && length <= 16) {
    std::memcpy(target, source, 8);
    std::memcpy(target + length - 8, source + length - 8, 8);
  } else {
    std::memcpy(target, source, length);
  }
}

void changeInPlace(OpenTable& table, const UpdatePlan& plan) {
  uint8_t* row = table.window + table.cursor;
  for (const UpdatePlan::Patch& patch : plan.patches) {
    copyPatch(row + patch.offset, plan.patchBytes.data() + patch.source, patch.length);
  }
  for (uint32_t presence : plan.keptPresence) row[presence] = row[presence] != 0 ? 1 : 0;
  for (const UpdatePlan::Counter& counter : plan.counters) {
    if (raiseAutoIncrement(table.header.columns[counter.column].record, counter.value)) table.headerDirty = true;
  }
  if (plan.stamps) {
    const ColumnRecord& record = table.header.columns[static_cast<std::size_t>(plan.firstTimestamp)].record;
    std::string stamp;
    appendField(stamp, record, true, lowBytes(currentTimestamp(), static_cast<uint32_t>(record.width - 1)));
    std::memcpy(row + plan.stampOffset, stamp.data(), stamp.size());
  }
  markPending(table, table.cursor, table.recordSize());
}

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
  if (!plan.filter->accepts(0, cursors, continueScan, evaluated, statement.conditions)) return RowStatus::kRow;
  uint32_t oldSize = readU32(table.window + table.cursor);
  if (plan.inPlace) {
    if (!apply) return RowStatus::kRow;  // a fixed row always fits
    changeInPlace(table, plan);
  } else {
    if (!buildUpdatedRow(ctx, table, values, plan.assignments, plan.firstTimestamp, apply, row)) {
      return RowStatus::kError;
    }
    if (!apply) return RowStatus::kRow;
    if (row.size() == oldSize) {
      std::memcpy(table.window + table.cursor, row.data(), row.size());
      markPending(table, table.cursor, oldSize);
    } else if (!rewriteResizedRow(ctx, table, rowNumber, oldSize, row)) {
      return RowStatus::kError;
    }
  }
  if (table.rowIndex.valid && (!plan.inPlace || plan.changesKey)) {
    decodeRowAt(table, values);  // the new image, at the cursor
    int64_t newKey = 0;
    bool newPresent = keyOf(table, values, newKey);
    table.rowIndex.keys.changeKey(rowNumber, newPresent, newKey);
  }
  return RowStatus::kRow;
}

// Fixed rows changed in place and judged from their bytes: the rows behind the cursor that the window holds
// whole are judged and changed there in one walk, not decoded one by one. Returns the last row walked; a row
// it cannot judge (a wrong length word) ends the walk, and the caller reads it as any other.
int32_t changeRestOfWindow(OpenTable& table, const UpdatePlan& plan, int32_t rowNumber) {
  uint32_t recordSize = table.recordSize();
  int32_t lastRow = table.rowIndex.valid ? table.rowIndex.rows : INT32_MAX - 1;
  while (rowNumber < lastRow && table.cursor + 2 * static_cast<uint64_t>(recordSize) <= table.windowBytes) {
    const uint8_t* next = table.window + table.cursor + recordSize;
    if (readU32(next) != recordSize) break;
    table.cursor += recordSize;
    table.currentRow = ++rowNumber;
    if (plan.filter->acceptsRowBytes(table, next)) changeInPlace(table, plan);
  }
  return rowNumber;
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
  // The key column keeps its value here, so the row index needs no news of the rows walked.
  bool walksWindows = apply && plan.inPlace && !plan.changesKey && plan.filter->judgesRowBytes();
  for (int32_t rowNumber = 1;; ++rowNumber) {
    rowNumber = plan.filter->skipRejectedRows(*cursors.front().table, rowNumber);
    RowStatus status = updateOneRow(ctx, statement, cursors, plan, apply, rowNumber, row);
    if (status == RowStatus::kEnd) return true;
    if (status == RowStatus::kError) return false;
    if (walksWindows) rowNumber = changeRestOfWindow(*cursors.front().table, plan, rowNumber);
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
  plan.filter.emplace(statement.conditions, cursors);
  // Rows at column offsets known from the header: the same layout the decoder relies on.
  if (!table.columnOffsets.empty() && table.recordSize() > 0) prepareInPlace(table, statement, cursors, plan);
  // A first pass that changes nothing finds a row that would outgrow the window, or damage behind the rows
  // (a table whose index could not be built), before any row is rewritten.
  bool check = growsRows || !table.rowIndex.valid;
  if (check && !updatePass(ctx, statement, cursors, plan, false)) return false;
  return updatePass(ctx, statement, cursors, plan, true);
}

}  // namespace tabulex
