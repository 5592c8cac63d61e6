// INSERT: appends one row to a table through its row window.
//
//   INSERT INTO table VALUES ( value {, value} )
//               |tables|      |items: a token, or NULL (no text)|
//   codes: -1 no table or values; 2/3/7 opening; 8 value count differs from the column count;
//          25 row of 65535 bytes or more
//
// NULL into a numeric AUTO_INCREMENT column takes the counter; a given value at or above the counter moves it
// past the value. NULL into a TIMESTAMP column stores the current local time. The row stays pending in the
// window; the statement runner writes it (LOAD DATA lets the window fill first).
#include <unistd.h>

#include <cstring>

#include "tabulex/date_literals.h"
#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/row_codec.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

// Makes room for rowSize bytes behind the last row, in the window; the offset where the row goes.
bool prepareAppend(StatementContext& ctx, OpenTable& table, uint32_t rowSize, uint32_t& offset) {
  const RowIndex& index = table.rowIndex;
  if (index.valid && table.header.headerLength + index.end < table.fileSize) {
    // A row cut short at the end of the file (never readable) is cut off: the new row goes behind the last
    // complete one, so that every readable row stays readable.
    if (!flushPendingRows(ctx, table)) return false;
    if (::ftruncate(table.file.get(), static_cast<off_t>(table.header.headerLength + index.end)) != 0) {
      return ctx.fail(kFileSystem);
    }
    table.fileSize = table.header.headerLength + index.end;
    table.windowValid = false;
    table.image.invalidate();
  }
  // Rows are appended in the window's own memory: the rows in memory take them when they are written.
  if (table.windowValid && table.windowAtEnd && !table.windowInImage &&
      table.windowBytes + rowSize <= kMaxWindowBytes) {
    offset = table.windowBytes;
    return true;
  }
  if (!flushPendingRows(ctx, table)) return false;
  useWindowBuffer(table);
  table.windowStart = table.fileSize - table.header.headerLength;
  table.windowBytes = 0;
  // The row numbers of an appending window are unknown without a walk: reading starts again from row 1.
  table.windowFirstRow = INT32_MAX;
  table.currentRow = INT32_MAX;
  table.cursor = 0;
  table.windowAtEnd = true;
  table.windowHoldsAll = false;
  table.windowValid = true;
  offset = 0;
  return true;
}

// Restores the column records (AUTO_INCREMENT counters, BLOB widths) unless the row was appended: a failed
// INSERT leaves no trace in the header.
class HeaderRollback {
 public:
  explicit HeaderRollback(OpenTable& table) : m_table(table), m_dirty(table.headerDirty) {
    for (const auto& column : table.header.columns) m_records.push_back(column.record);
  }
  ~HeaderRollback() {
    if (m_committed) return;
    for (std::size_t index = 0; index < m_records.size(); ++index) {
      m_table.header.columns[index].record = m_records[index];
    }
    m_table.headerDirty = m_dirty;
  }
  void commit() { m_committed = true; }

 private:
  OpenTable& m_table;
  bool m_dirty;
  bool m_committed = false;
  std::vector<ColumnRecord> m_records;
};

}  // namespace

bool insertTableRow(StatementContext& ctx, const std::string& tableName, const std::vector<ClauseNode>& values) {
  if (tableName.empty() || values.empty()) return ctx.fail(kProgramError);
  OpenTable* table = ctx.engine.tables.open(ctx, tableName);
  if (table == nullptr) return false;
  std::vector<ColumnDef>& columns = table->header.columns;
  if (values.size() != columns.size()) return ctx.fail(kColumnCountMismatch);
  HeaderRollback rollback(*table);
  bool variable = table->header.variableRows();
  std::string row(variable ? 8 : 4, '\0');
  bool recorded = false;
  uint64_t lastId = 0;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    ColumnRecord& record = columns[index].record;
    const ClauseNode& value = values[index];
    bool given = value.hasFirst && !value.first.empty();
    std::string_view text = given ? std::string_view(value.first) : std::string_view();
    uint32_t dataWidth = record.width > 0 ? static_cast<uint32_t>(record.width - 1) : 0;
    if (record.type == kBlob) {
      dataWidth = static_cast<uint32_t>(text.size());
      if (text.size() + 1 >= kMaxWindowBytes) return ctx.fail(kRowTooLarge);
      std::string fieldLength(4, '\0');
      writeU32(reinterpret_cast<uint8_t*>(fieldLength.data()), dataWidth + 1);
      row += fieldLength;
    }
    bool autoIncrement = record.autoIncrement != 0 && record.numeric != 0;
    if (given) {
      std::string data = encodeValue(record, text, dataWidth);
      if (autoIncrement) {
        int64_t number = numericFromText(record, text);
        if (reachesAutoIncrement(record, number)) {
          recorded = true;
          lastId = static_cast<uint64_t>(number);
        }
        if (raiseAutoIncrement(record, number)) table->headerDirty = true;
      }
      appendField(row, record, true, std::move(data));
    } else if (autoIncrement) {
      int64_t number = record.nextAutoIncrement;
      if (record.nextAutoIncrement < UINT32_MAX) ++record.nextAutoIncrement;
      table->headerDirty = true;
      recorded = true;
      lastId = static_cast<uint64_t>(number);
      appendField(row, record, true, lowBytes(number, dataWidth));
    } else if (record.type == kTimestamp) {
      appendField(row, record, true, lowBytes(currentTimestamp(), dataWidth));
    } else {
      appendField(row, record, false, std::string(dataWidth, '\0'));
    }
    if (record.type == kBlob) {
      record.width = record.widthCopy = static_cast<int32_t>(dataWidth + 1);
      table->headerDirty = true;
    }
    if (row.size() >= kMaxWindowBytes) return ctx.fail(kRowTooLarge);
  }
  auto rowSize = static_cast<uint32_t>(row.size());
  if (!variable && rowSize != table->recordSize()) return ctx.fail(kFileSystem);
  writeU32(reinterpret_cast<uint8_t*>(row.data()), rowSize);
  if (variable) writeU32(reinterpret_cast<uint8_t*>(row.data()) + 4, rowSize);
  uint32_t offset = 0;
  if (!prepareAppend(ctx, *table, rowSize, offset)) return false;
  std::memcpy(table->window + offset, row.data(), rowSize);
  table->windowBytes = offset + rowSize;
  markPending(*table, offset, rowSize);
  if (RowIndex& index = table->rowIndex; index.valid) {
    if (variable) index.offsets.push_back(table->windowStart + offset);
    table->cursor = offset;
    std::vector<ColumnValue> values = makeValues(table->header);
    decodeRowAt(*table, values);
    int64_t key = 0;
    bool present = keyOf(*table, values, key);
    index.keys.appendRow(present, key);
    index.end = table->windowStart + offset + rowSize;
    ++index.rows;
  }
  table->header.bytes.rowCount += 1;
  table->headerDirty = true;
  rollback.commit();
  if (ctx.connection != nullptr) ctx.connection->lastId = recorded ? lastId : 0;
  return true;
}

}  // namespace tabulex
