// Table files: the byte layout of a ".tfi" file (header, column records, rows), the in-memory table header, the
// row window through which rows are read and appended (inside the table's rows in memory, table_image.h, once
// a scan has read them), row decoding, and moving file bytes to open or close gaps. Owns nothing beyond the OpenTable
// entries' members; the cache (table_cache.h) owns the entries. Used by the cache, the login and every statement
// executor.
//
// Row layout: a row length word (unsigned 32-bit, the row's total bytes), for variable rows a copy of it, then
// per column: for a BLOB an unsigned 32-bit field length (data bytes + 1), a presence byte (1 present,
// 0 absent), then width - 1 data bytes (a BLOB: field length - 1). All numbers little-endian.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tabulex/file_handle.h"
#include "tabulex/table_image.h"
#include "tabulex/table_index.h"

namespace tabulex {

class StatementContext;

static_assert(std::endian::native == std::endian::little, "table files are read and written as images");

enum ColumnType : uint8_t {
  kTinyInt = 0,
  kSmallInt = 1,
  kMediumInt = 2,
  kInt = 3,
  kBigInt = 4,
  kFloat = 5,
  kDFloat = 6,
  kTimestamp = 7,
  kDate = 8,
  kTime = 9,
  kDateTime = 10,
  kBlob = 11,
  kChar = 12,
  kEnum = 13,
};

inline constexpr uint32_t kMaxWindowBytes = 65535;
inline constexpr std::size_t kMaxTablePath = 239;
// What a header may describe: more columns or longer column names are taken for damage when a file is read.
inline constexpr int32_t kMaxColumns = 4096;
inline constexpr int32_t kMaxNameLength = 4096;

#pragma pack(push, 1)
// The 24 header bytes behind the 4-byte header length word at file offset 0.
// OFFSET SIZE DESCRIPTION (file offset)
//  4     1    variable rows: 1 when a column has a width of 0 or less (BLOB, or a type without width)
//  5     3    padding, zero
//  8     4    column count, signed
// 12     4    copy of the column count
// 16     4    record size: sum of the widths + 4 for fixed rows, 0 for variable rows
// 20     4    copy of the record size
// 24     4    row count, signed
struct TableHeaderBytes {
  uint8_t variableRows;
  uint8_t padding[3];
  int32_t columnCount;
  int32_t columnCountCopy;
  uint32_t recordSize;
  uint32_t recordSizeCopy;
  int32_t rowCount;
};
static_assert(offsetof(TableHeaderBytes, variableRows) == 0);
static_assert(offsetof(TableHeaderBytes, padding) == 1);
static_assert(offsetof(TableHeaderBytes, columnCount) == 4);
static_assert(offsetof(TableHeaderBytes, columnCountCopy) == 8);
static_assert(offsetof(TableHeaderBytes, recordSize) == 12);
static_assert(offsetof(TableHeaderBytes, recordSizeCopy) == 16);
static_assert(offsetof(TableHeaderBytes, rowCount) == 20);
static_assert(sizeof(TableHeaderBytes) == 24);

// One column record, followed in the file by nameLength bytes of name (the name and a zero byte).
// OFFSET SIZE DESCRIPTION
//  0     1    type code 0..13 (ColumnType)
//  1     3    padding, zero
//  4     4    width: bytes in a fixed row including the presence byte (signed; 0 BLOB, -1 no storage format)
//  8     4    copy of the width
// 12     1    UNSIGNED flag
// 13     1    AUTO_INCREMENT flag
// 14     2    zero
// 16     1    numeric flag: 1 for type codes below 11
// 17     1    PRIMARY KEY flag
// 18     1    ENCRYPTED flag
// 19     1    padding, zero
// 20     4    name length including the zero byte (signed)
// 24     4    copy of the name length
// 28     4    next AUTO_INCREMENT value (1 after CREATE TABLE)
struct ColumnRecord {
  uint8_t type;
  uint8_t padding[3];
  int32_t width;
  int32_t widthCopy;
  uint8_t isUnsigned;
  uint8_t autoIncrement;
  uint8_t zero[2];
  uint8_t numeric;
  uint8_t primaryKey;
  uint8_t encrypted;
  uint8_t padding2;
  int32_t nameLength;
  int32_t nameLengthCopy;
  uint32_t nextAutoIncrement;
};
static_assert(offsetof(ColumnRecord, type) == 0);
static_assert(offsetof(ColumnRecord, padding) == 1);
static_assert(offsetof(ColumnRecord, width) == 4);
static_assert(offsetof(ColumnRecord, widthCopy) == 8);
static_assert(offsetof(ColumnRecord, isUnsigned) == 12);
static_assert(offsetof(ColumnRecord, autoIncrement) == 13);
static_assert(offsetof(ColumnRecord, zero) == 14);
static_assert(offsetof(ColumnRecord, numeric) == 16);
static_assert(offsetof(ColumnRecord, primaryKey) == 17);
static_assert(offsetof(ColumnRecord, encrypted) == 18);
static_assert(offsetof(ColumnRecord, padding2) == 19);
static_assert(offsetof(ColumnRecord, nameLength) == 20);
static_assert(offsetof(ColumnRecord, nameLengthCopy) == 24);
static_assert(offsetof(ColumnRecord, nextAutoIncrement) == 28);
static_assert(sizeof(ColumnRecord) == 32);
#pragma pack(pop)

struct ColumnDef {
  ColumnRecord record{};
  std::string name;
};

struct TableHeader {
  uint32_t headerLength = 0;
  TableHeaderBytes bytes{};
  std::vector<ColumnDef> columns;

  bool variableRows() const { return bytes.variableRows != 0; }
};

// One column of the row being looked at. data points into the table's row window (valid until the window is
// read again) and is null for a LEFT JOIN table that contributed no row. A statement that reads only some
// columns clears wanted for the others: decoding leaves those values as they were (a scan of many rows decodes
// only what its conditions and results look at).
struct ColumnValue {
  bool wanted = true;
  bool present = false;
  bool numeric = false;
  bool encrypted = false;
  const uint8_t* data = nullptr;
  int64_t value = 0;
  uint32_t dataLength = 0;
  const ColumnDef* column = nullptr;
};

// The key-index description read from a table's ".idx" file (only read; nothing writes the index files).
struct IndexEntry {
  int32_t columnIndex = 0;
  uint32_t first = 0;
  uint32_t second = 0;
};
struct IndexInfo {
  int32_t keyColumnCount = 0;
  int32_t totalKeySize = 0;
  uint32_t reserved = 0;
  FileHandle dataFile;  // the ".ida" file, open while the table is cached
  bool dirty = false;
  std::vector<IndexEntry> entries;

  void clear() { *this = IndexInfo{}; }
};

// A table in the open-table cache with its file and row window. Owned by the TableCache.
struct OpenTable {
  std::string name;
  TableHeader header;
  IndexInfo index;
  FileHandle file;
  uint64_t fileSize = 0;
  // Row window: windowBytes consecutive row bytes starting windowStart bytes behind the first row, at window:
  // inside the rows in memory when the table has them (windowInImage; a change there is a change of the rows
  // in memory, written to the file by the next flush as always), otherwise in windowBuffer.
  uint8_t* window = nullptr;
  std::unique_ptr<uint8_t[]> windowBuffer;
  uint64_t windowStart = 0;
  uint32_t windowBytes = 0;
  bool windowInImage = false;
  // The rows in memory, for a table larger than the window once a scan has gone past its first window.
  TableImage image;
  uint32_t cursor = 0;     // offset of the current row inside the window
  int32_t currentRow = 0;  // the row at the cursor, counted from 1
  int32_t windowFirstRow = 1;
  uint32_t pendingStart = 0;  // bytes of the window not yet written to the file
  uint32_t pendingBytes = 0;
  bool windowValid = false;
  bool headerDirty = false;
  bool windowHoldsAll = false;
  bool windowAtEnd = false;
  bool pinned = false;  // held by a cursor of the running statement: never evicted meanwhile
  uint64_t stamp = 0;
  RowIndex rowIndex;  // in memory only: built on open, kept current by every change
  // Fixed rows: where each column's presence byte lies in a row (from the header; empty for variable rows and
  // for a header with a column of no width, which only a damaged file has).
  std::vector<uint32_t> columnOffsets;

  bool isOpen() const { return file.isOpen(); }
  uint32_t recordSize() const { return header.bytes.recordSize; }
};

enum class RowStatus { kRow, kEnd, kError };

// Width of a type including the presence byte (CHAR: 2, its size comes from the definition).
int32_t typeWidth(uint8_t type);
uint32_t headerLengthOf(const std::vector<ColumnDef>& columns);
// Builds the header for new columns: counts, copies, record size and the variable-rows flag.
TableHeader makeHeader(const std::vector<ColumnDef>& columns);
std::string tablePath(const std::string& folder, const std::string& name, const char* extension);
// A table name that could reach outside the database folder or is no name at all.
bool isSafeTableName(const std::string& name);

// Opens the table file exclusively, reads its header and builds the row index.
bool readTableHeader(StatementContext& ctx, OpenTable& table);
// Reads every row once and records its position and key; leaves the index invalid at a damaged row.
void buildRowIndex(StatementContext& ctx, OpenTable& table);
// Forgets everything held in memory (window, pending bytes, header, index) and reads the table again from its
// still-open file: after a failed write, memory holds exactly what the file holds.
bool reloadTable(StatementContext& ctx, OpenTable& table);
// The numeric value and presence of the key column in decoded values (false without a key column).
bool keyOf(const OpenTable& table, const std::vector<ColumnValue>& values, int64_t& key);
bool writeTableHeader(StatementContext& ctx, int descriptor, const TableHeader& header);
// Reads the window from start (behind the header), at most byteLimit bytes (never more than 65535); from the
// table's rows in memory when it has them, and a read that goes on past a scan's first window puts them there.
bool readRowWindow(StatementContext& ctx, OpenTable& table, uint64_t start, int32_t firstRow,
                   uint32_t byteLimit = kMaxWindowBytes);
bool flushPendingRows(StatementContext& ctx, OpenTable& table);
// Error 3 for a table file that could not be opened: the path and the reason, in German like every text of the
// engine. `locked`: it opened, but another process holds it (its lock), which is what that user needs to hear;
// otherwise the reason is the system's for `errorNumber`.
bool failTableNotOpened(StatementContext& ctx, const std::string& path, bool locked, int errorNumber);
// Points the window at the table's own window memory (made on first use), for rows that are not in memory.
void useWindowBuffer(OpenTable& table);
// Decodes row rowNumber (from 1) into values (one per column); kEnd at the end of the table.
RowStatus decodeNextRow(StatementContext& ctx, std::vector<ColumnValue>& values, OpenTable& table, int32_t rowNumber);
// Locates a row inside the window (reloading it as needed) without decoding; its offset is table.cursor.
RowStatus locateRow(StatementContext& ctx, OpenTable& table, int32_t rowNumber);
// Decodes the row at table.cursor.
void decodeRowAt(OpenTable& table, std::vector<ColumnValue>& values);
std::vector<ColumnValue> makeValues(const TableHeader& header);
bool shiftFileTail(StatementContext& ctx, uint64_t offset, int descriptor, int64_t delta);
// Marks window bytes as changed so that the next flush writes them. Inline: an UPDATE runs it once per row.
inline void markPending(OpenTable& table, uint32_t offset, uint32_t byteCount) {
  if (table.pendingBytes == 0) {
    table.pendingStart = offset;
    table.pendingBytes = byteCount;
    return;
  }
  uint32_t start = std::min(table.pendingStart, offset);
  uint32_t end = std::max(table.pendingStart + table.pendingBytes, offset + byteCount);
  table.pendingStart = start;
  table.pendingBytes = end - start;
}
// The value of a stored number of the column's type (scrambled and signed as the column says).
int64_t storedNumber(const ColumnRecord& record, const uint8_t* data, uint32_t dataLength);

inline uint32_t readU32(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}
inline void writeU32(uint8_t* bytes, uint32_t value) {
  std::memcpy(bytes, &value, 4);
}

// Decodes one column of a fixed row from its presence byte at field (a table with column offsets). Inline: scans
// run it once per row and condition.
inline void decodeFixedField(const ColumnRecord& record, const uint8_t* field, ColumnValue& value) {
  value.present = field[0] != 0;
  value.data = field + 1;
  value.dataLength = static_cast<uint32_t>(record.width - 1);
  if (record.numeric == 0) {
    value.value = 0;
  } else if (record.type == kInt && record.encrypted == 0 && value.dataLength == 4) {
    int32_t word;  // the most common column, read here without the general conversion
    std::memcpy(&word, value.data, 4);
    value.value = record.isUnsigned != 0 ? static_cast<int64_t>(static_cast<uint32_t>(word)) : word;
  } else {
    value.value = storedNumber(record, value.data, value.dataLength);
  }
}

}  // namespace tabulex
