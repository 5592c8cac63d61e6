// DELETE: removes rows of one table.
//
//   DELETE FROM table [WHERE condition {AND|OR|, condition}]
//               |tables|    |conditions|
//   codes: 2/3/7 opening or reading; 12 the file cannot be cut; 25 a row longer than the window;
//          10 malformed condition operands
//
// Without WHERE the file is cut behind its header and the AUTO_INCREMENT counters return to 1. With WHERE
// the rows are read window by window (with "key = value" and no OR only the rows holding that key, through the
// table's row index) and the matching ones are collected, consecutive rows as one run; nothing changes until
// every row to look at was read without fault. Then the file is compacted in one pass from the first removed
// row, in blocks of up to 512 KB: every kept row moves up over the removed ones, whatever their number. An
// equality on the primary key ends the search after the window of its first matching row (the window starts at
// that row when the index finds it).
//
// Rows lie back to back and the format knows no mark for a removed row, so every byte behind the first removed
// row moves: a removal costs one read and one write of the file's tail. That copy is the floor; everything else
// (the scratch memory, the index) is kept small beside it.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "tabulex/conditions.h"
#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/row_filter.h"

namespace tabulex {

namespace {

// Consecutive removed rows: their bytes lie back to back.
struct RemovedRun {
  uint64_t offset = 0;  // behind the header
  uint64_t length = 0;
  int32_t firstRow = 0;
  int32_t rowCount = 0;
};

// Removed rows listed one by one; beyond that the key index drops runs in one walk.
constexpr std::size_t kListedRows = 1024;

// The rows a DELETE removes, in file order. Consecutive rows fold into one run, so that removing a block of rows
// holds as little memory as removing one. While they are few, every removed row is listed too, so that the key
// index drops exactly those entries; more are dropped by their runs.
struct Removals {
  std::vector<RemovedRun> runs;
  std::vector<int32_t> rows;
  int32_t rowCount = 0;
  bool rowsListed = true;

  void add(uint64_t offset, uint32_t length, int32_t row) {
    RemovedRun* last = runs.empty() ? nullptr : &runs.back();
    if (last != nullptr && last->offset + last->length == offset && last->firstRow + last->rowCount == row) {
      last->length += length;
      ++last->rowCount;
    } else {
      runs.push_back({offset, length, row, 1});
    }
    ++rowCount;
    if (!rowsListed) return;
    if (rows.size() < kListedRows) {
      rows.push_back(row);
    } else {
      rowsListed = false;
      rows = {};
    }
  }
};

bool deleteAll(StatementContext& ctx, OpenTable& table) {
  table.pendingBytes = 0;  // rows not yet written are deleted as well
  if (::ftruncate(table.file.get(), static_cast<off_t>(table.header.headerLength)) != 0) {
    return ctx.fail(kDeleteFailed);
  }
  table.fileSize = table.header.headerLength;
  table.windowValid = false;
  table.image.invalidate();
  table.header.bytes.rowCount = 0;
  for (auto& column : table.header.columns) {
    if (column.record.autoIncrement != 0) column.record.nextAutoIncrement = 1;
  }
  int32_t keyColumn = table.rowIndex.keyColumn;
  table.rowIndex.clear();
  table.rowIndex.keyColumn = keyColumn;
  table.rowIndex.valid = true;
  table.headerDirty = true;
  return flushPendingRows(ctx, table);
}

// The length of the complete row at offset in the window, 0 when it does not end inside the window.
bool rowLengthAt(StatementContext& ctx, const OpenTable& table, uint32_t offset, uint32_t& length) {
  length = 0;
  bool variable = table.header.variableRows();
  uint32_t words = variable ? 8 : 4;
  if (offset + words > table.windowBytes) return true;
  uint32_t stored = readU32(table.window + offset);
  if (variable ? (stored < 8 || stored != readU32(table.window + offset + 4)) : stored != table.recordSize()) {
    return ctx.fail(kFileSystem);
  }
  if (stored > kMaxWindowBytes - 4) return ctx.fail(kRowTooLarge);
  if (offset + stored <= table.windowBytes) length = stored;
  return true;
}

bool matches(const RowFilter& filter, std::vector<TableCursor>& cursors, ParsedStatement& statement,
             bool& continueScan) {
  bool evaluated = false;
  return filter.accepts(0, cursors, continueScan, evaluated, statement.conditions);
}

// Records the row at the window's cursor as removed.
void removeAtCursor(const OpenTable& table, int32_t row, Removals& removals) {
  removals.add(table.windowStart + table.cursor, readU32(table.window + table.cursor), row);
}

// Every row from the first one, window by window.
bool collectByScan(StatementContext& ctx, OpenTable& table, std::vector<TableCursor>& cursors,
                   ParsedStatement& statement, const RowFilter& filter, Removals& removals) {
  uint64_t start = 0;
  int32_t row = 1;
  bool lastWindow = false;
  while (!lastWindow) {
    if (!readRowWindow(ctx, table, start, row)) return false;
    uint32_t offset = 0;
    bool rowSeen = false;
    bool stop = false;
    for (;;) {
      uint32_t length = 0;
      if (!rowLengthAt(ctx, table, offset, length)) return false;
      if (length == 0) {
        if (table.windowAtEnd)
          lastWindow = true;
        else if (!rowSeen)
          return ctx.fail(kRowTooLarge);  // not even one row fits the window
        break;
      }
      rowSeen = true;
      if (int32_t next = filter.skipRejectedRows(table, row); next != row) {
        // Fixed rows: the rejected ones are passed over whole.
        offset += static_cast<uint32_t>(next - row) * length;
        row = next;
        continue;
      }
      table.cursor = offset;
      table.currentRow = row;
      bool continueScan = true;
      bool accepted = false;
      if (filter.judgesRowBytes()) {
        accepted = filter.acceptsRowBytes(table, table.window + offset);  // a whole row of the right length
      } else {
        decodeRowAt(table, cursors.front().values);
        accepted = matches(filter, cursors, statement, continueScan);
      }
      if (accepted) {
        removeAtCursor(table, row, removals);
        if (!continueScan) stop = true;  // a primary key matched: no further window is read
      }
      offset += length;
      ++row;
    }
    if (stop) lastWindow = true;
    start += offset;
  }
  return true;
}

// Only the rows holding the key, within one window from the first of them.
bool collectByKey(StatementContext& ctx, OpenTable& table, std::vector<TableCursor>& cursors,
                  ParsedStatement& statement, const RowFilter& filter, int64_t key, Removals& removals) {
  uint64_t windowEnd = 0;
  for (int32_t row : table.rowIndex.keys.rowsWithKey(key)) {
    RowStatus status = decodeNextRow(ctx, cursors.front().values, table, row);
    if (status == RowStatus::kError) return false;
    if (status == RowStatus::kEnd) break;
    uint64_t offset = table.windowStart + table.cursor;
    if (windowEnd != 0 && offset + readU32(table.window + table.cursor) > windowEnd) break;
    bool continueScan = true;
    if (!matches(filter, cursors, statement, continueScan)) continue;
    removeAtCursor(table, row, removals);
    if (windowEnd == 0) windowEnd = offset + kMaxWindowBytes;
  }
  return true;
}

// The bytes behind the first removed run are taken block by block, from the table's rows in memory when it has
// them, otherwise read into the engine's move buffer; inside each block the kept bytes close up over the removed
// ones (in memory: at their new place there, so the copy stays the file's) and are written back at once. The
// writing position never passes the reading one, so nothing is overwritten before it was read; a removed run is
// never read. write ends at the new end of the rows.
bool compactRows(StatementContext& ctx, int descriptor, uint64_t base, uint64_t dataEnd,
                 const std::vector<RemovedRun>& runs, uint8_t* rowsInMemory, uint64_t& write) {
  write = runs.front().offset;
  uint64_t read = write;
  // Removed rows at the end of the file are cut off, never read.
  if (runs.back().offset + runs.back().length >= dataEnd) dataEnd = std::min(dataEnd, runs.back().offset);
  std::span<uint8_t> buffer;
  if (rowsInMemory == nullptr) buffer = ctx.engine.moveBuffer(dataEnd - std::min(dataEnd, read + runs.front().length));
  std::size_t blockLimit = rowsInMemory != nullptr ? Engine::kMoveBufferBytes : buffer.size();
  std::size_t next = 0;
  for (;;) {
    while (next < runs.size() && runs[next].offset <= read) {
      read = std::max(read, runs[next].offset + runs[next].length);
      ++next;
    }
    if (read >= dataEnd) break;
    auto chunk = static_cast<std::size_t>(std::min<uint64_t>(dataEnd - read, blockLimit));
    uint8_t* block = rowsInMemory != nullptr ? rowsInMemory + read : buffer.data();
    uint8_t* keptBytes = rowsInMemory != nullptr ? rowsInMemory + write : buffer.data();
    if (rowsInMemory == nullptr &&
        ::pread(descriptor, block, chunk, static_cast<off_t>(base + read)) != static_cast<ssize_t>(chunk)) {
      return ctx.fail(kFileSystem);
    }
    uint64_t blockEnd = read + chunk;
    uint64_t at = read;
    std::size_t kept = 0;
    while (at < blockEnd) {
      uint64_t keptEnd = next < runs.size() ? std::min(runs[next].offset, blockEnd) : blockEnd;
      auto piece = static_cast<std::size_t>(keptEnd - at);
      if (keptBytes + kept != block + (at - read)) std::memmove(keptBytes + kept, block + (at - read), piece);
      kept += piece;
      at = keptEnd;
      if (at >= blockEnd) break;
      uint64_t removedEnd = runs[next].offset + runs[next].length;
      at = std::min(removedEnd, blockEnd);
      if (removedEnd <= blockEnd) ++next;  // otherwise it is skipped on before the next block
    }
    if (kept > 0 &&
        ::pwrite(descriptor, keptBytes, kept, static_cast<off_t>(base + write)) != static_cast<ssize_t>(kept)) {
      return ctx.fail(kFileSystem);
    }
    write += kept;
    read = blockEnd;
  }
  return true;
}

// Keeps the row index current after the removals.
void updateIndex(OpenTable& table, const Removals& removals, uint64_t removedBytes) {
  RowIndex& index = table.rowIndex;
  if (!index.valid) return;
  if (removals.rowsListed) {
    index.keys.removeRows(removals.rows);
  } else {
    std::vector<KeyIndex::RowRun> rowRuns;
    rowRuns.reserve(removals.runs.size());
    for (const RemovedRun& run : removals.runs) rowRuns.push_back({run.firstRow, run.rowCount});
    index.keys.removeRowRuns(rowRuns);
  }
  if (!index.offsets.empty()) {
    // In place: a kept row's offset moves down by the bytes of the runs before it.
    const std::vector<RemovedRun>& runs = removals.runs;
    std::size_t keptCount = 0;
    std::size_t next = 0;
    uint64_t shift = 0;
    for (std::size_t position = 0; position < index.offsets.size(); ++position) {
      auto row = static_cast<int32_t>(position + 1);
      while (next < runs.size() && row >= runs[next].firstRow + runs[next].rowCount) shift += runs[next++].length;
      if (next < runs.size() && row >= runs[next].firstRow) continue;
      index.offsets[keptCount++] = index.offsets[position] - shift;
    }
    index.offsets.resize(keptCount);
  }
  index.rows -= removals.rowCount;
  index.end -= removedBytes;
}

// Moves every kept row behind the first removed one up over the removed rows, in one pass, and cuts the file.
bool removeRows(StatementContext& ctx, OpenTable& table, const Removals& removals) {
  if (removals.runs.empty()) return true;
  if (!flushPendingRows(ctx, table)) return false;
  table.windowValid = false;
  int descriptor = table.file.get();
  uint64_t base = table.header.headerLength;
  uint64_t dataEnd = table.fileSize - base;
  uint64_t write = 0;
  TableImage& image = table.image;
  uint8_t* rowsInMemory = image.valid() && image.bytes() == dataEnd ? image.data() : nullptr;
  if (rowsInMemory == nullptr) image.invalidate();
  if (!compactRows(ctx, descriptor, base, dataEnd, removals.runs, rowsInMemory, write)) {
    StatementContext scratch(ctx.engine, nullptr);
    reloadTable(scratch, table);
    return false;
  }
  uint64_t removedBytes = dataEnd - write;
  if (::ftruncate(descriptor, static_cast<off_t>(base + write)) != 0) {
    image.invalidate();  // the rows behind the new end are still in the file
    return ctx.fail(kDeleteFailed);
  }
  table.fileSize = base + write;
  image.truncate(write);
  table.header.bytes.rowCount -= removals.rowCount;
  table.headerDirty = true;
  updateIndex(table, removals, removedBytes);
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
  wantOnlyConditionColumns(statement.conditions, cursors);
  RowFilter filter(statement.conditions, cursors);
  Removals removals;
  int64_t key = 0;
  bool collected = pinnedKey(statement.conditions, cursors, 0, key)
                       ? collectByKey(ctx, table, cursors, statement, filter, key, removals)
                       : collectByScan(ctx, table, cursors, statement, filter, removals);
  if (!collected || !removeRows(ctx, table, removals)) return false;
  return flushPendingRows(ctx, table);
}

}  // namespace tabulex
