// DELETE: removes rows of one table.
//
//   DELETE FROM table [WHERE condition {AND|OR|, condition}]
//               |tables|    |conditions|
//   codes: 2/3/7 opening or reading; 12 the file cannot be cut; 25 a row longer than the window;
//          13 bytes cannot be moved inside the window; 10 malformed condition operands
//
// Without WHERE the file is cut behind its header and the AUTO_INCREMENT counters return to 1. With WHERE
// the rows are read window by window; matching rows are removed from the window, the window's changed part
// is written back and the rest of the file moves up over the freed bytes.
#include <unistd.h>

#include <algorithm>

#include "tabulex/conditions.h"
#include "tabulex/engine.h"
#include "tabulex/executors.h"

namespace tabulex {

namespace {

bool deleteAll(StatementContext& ctx, OpenTable& table) {
  table.pendingBytes = 0;  // rows not yet written are deleted as well
  if (::ftruncate(table.file.get(), static_cast<off_t>(table.header.headerLength)) != 0) {
    return ctx.fail(kDeleteFailed);
  }
  table.fileSize = table.header.headerLength;
  table.windowValid = false;
  table.header.bytes.rowCount = 0;
  for (auto& column : table.header.columns) {
    if (column.record.autoIncrement != 0) column.record.nextAutoIncrement = 1;
  }
  table.headerDirty = true;
  return flushPendingRows(ctx, table);
}

// The length of the complete row at offset in the window, 0 when it does not end inside the window.
bool rowLengthAt(StatementContext& ctx, const OpenTable& table, uint32_t offset, uint32_t& length) {
  length = 0;
  bool variable = table.header.variableRows();
  uint32_t words = variable ? 8 : 4;
  if (offset + words > table.windowBytes) return true;
  uint32_t stored = readU32(table.window.get() + offset);
  if (variable ? (stored < 8 || stored != readU32(table.window.get() + offset + 4)) : stored != table.recordSize()) {
    return ctx.fail(kFileSystem);
  }
  if (stored > kMaxWindowBytes - 4) return ctx.fail(kRowTooLarge);
  if (offset + stored <= table.windowBytes) length = stored;
  return true;
}

// Writes the compacted window part back and moves the file's tail up over the removed bytes.
bool writeBackWindow(StatementContext& ctx, OpenTable& table, uint32_t firstChange, uint32_t removed) {
  uint64_t fileOffset = table.header.headerLength + table.windowStart;
  uint32_t byteCount = table.windowBytes - firstChange;
  if (::pwrite(table.file.get(), table.window.get() + firstChange, byteCount,
               static_cast<off_t>(fileOffset + firstChange)) != static_cast<ssize_t>(byteCount)) {
    return ctx.fail(kFileSystem);
  }
  if (!shiftFileTail(ctx, fileOffset + table.windowBytes + removed, table.file.get(), -int64_t{removed})) {
    return false;
  }
  table.fileSize -= removed;
  return true;
}

}  // namespace

bool deleteRows(StatementContext& ctx, ParsedStatement& statement) {
  CursorSet cursorSet;
  std::vector<TableCursor>& cursors = cursorSet.cursors;
  if (!openCursors(ctx, {statement.tables.front()}, cursorSet)) return false;
  OpenTable& table = *cursors.front().table;
  if (statement.conditions.empty()) return deleteAll(ctx, table);
  if (!resolveConditions(ctx, statement.conditions, cursors)) return false;
  uint64_t start = 0;
  int32_t firstRow = 1;
  bool lastWindow = false;
  bool stopAfterWindow = false;
  while (!lastWindow) {
    if (!readRowWindow(ctx, table, start, firstRow)) return false;
    uint32_t offset = 0;
    uint32_t removed = 0;
    uint32_t firstChange = table.windowBytes;
    bool rowSeen = false;
    for (;;) {
      uint32_t length = 0;
      if (!rowLengthAt(ctx, table, offset, length)) return false;
      if (length == 0) {
        if (table.windowAtEnd) lastWindow = true;
        else if (!rowSeen) return ctx.fail(kRowTooLarge);  // not even one row fits the window
        break;
      }
      rowSeen = true;
      table.cursor = offset;
      decodeRowAt(table, cursors.front().values);
      bool continueScan = true;
      bool evaluated = false;
      std::size_t index = 0;
      if (evaluateWhere(0, cursors, continueScan, evaluated, index, statement.conditions)) {
        if (!shiftWindowBytes(offset + length, table, -int64_t{length})) return ctx.fail(kWindowMoveFailed);
        removed += length;
        firstChange = std::min(firstChange, offset);
        table.header.bytes.rowCount -= 1;
        table.headerDirty = true;
        if (!continueScan) stopAfterWindow = true;  // a primary key matched: no further window is read
      } else {
        offset += length;
        ++firstRow;
      }
    }
    if (stopAfterWindow) lastWindow = true;
    if (removed > 0 && !writeBackWindow(ctx, table, firstChange, removed)) return false;
    table.windowValid = false;
    start += offset;
  }
  return flushPendingRows(ctx, table);
}

}  // namespace tabulex
