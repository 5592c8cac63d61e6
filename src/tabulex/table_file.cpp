// Table files: header reading and writing, the row window, row decoding and moving file bytes
// (see table_file.h). Damaged files give error 7 and are never repaired; no count, length or offset read from
// a file is trusted before it is checked against the file and the window.
#include "tabulex/table_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "tabulex/engine.h"
#include "tabulex/text_1252.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

bool readExact(int descriptor, void* buffer, std::size_t byteCount, uint64_t offset) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < byteCount) {
    ssize_t got = ::pread(descriptor, bytes + done, byteCount - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool writeExact(int descriptor, const void* buffer, std::size_t byteCount, uint64_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < byteCount) {
    ssize_t put = ::pwrite(descriptor, bytes + done, byteCount - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

uint64_t dataSize(const OpenTable& table) {
  return table.fileSize - table.header.headerLength;
}

// Bytes a numeric type keeps (0: no numeric value).
uint32_t numericBytes(uint8_t type) {
  switch (type) {
    case kTinyInt:
      return 1;
    case kSmallInt:
      return 2;
    case kInt:
    case kFloat:
    case kDate:
    case kTime:
      return 4;
    case kBigInt:
    case kDFloat:
    case kTimestamp:
    case kDateTime:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

int64_t storedNumber(const ColumnRecord& record, const uint8_t* data, uint32_t dataLength) {
  uint32_t byteCount = std::min(numericBytes(record.type), dataLength);
  uint64_t raw = 0;
  // Every scan decodes every numeric column of every row: the usual widths are read as one word each.
  switch (byteCount) {
    case 0:
      return 0;
    case 1:
      raw = data[0];
      break;
    case 2: {
      uint16_t word;
      std::memcpy(&word, data, 2);
      raw = word;
      break;
    }
    case 4: {
      uint32_t word;
      std::memcpy(&word, data, 4);
      raw = word;
      break;
    }
    case 8:
      std::memcpy(&raw, data, 8);
      break;
    default:
      for (uint32_t index = 0; index < byteCount; ++index) raw |= static_cast<uint64_t>(data[index]) << (8 * index);
  }
  if (record.encrypted) {
    uint64_t mask = kScrambleKey * uint64_t{0x0101010101010101};
    raw ^= byteCount < 8 ? mask & ((uint64_t{1} << (8 * byteCount)) - 1) : mask;
  }
  if (byteCount < 8 && !record.isUnsigned && (raw >> (8 * byteCount - 1)) != 0) {
    raw |= ~uint64_t{0} << (8 * byteCount);  // sign extension
  }
  return static_cast<int64_t>(raw);
}

int32_t typeWidth(uint8_t type) {
  static constexpr int32_t kWidths[] = {2, 3, -1, 5, 9, 5, 9, 9, 5, 5, 9, 0, 2, -1};
  return type < 14 ? kWidths[type] : -1;
}

uint32_t headerLengthOf(const std::vector<ColumnDef>& columns) {
  uint32_t length = 4 + sizeof(TableHeaderBytes);
  for (const auto& column : columns) length += sizeof(ColumnRecord) + static_cast<uint32_t>(column.record.nameLength);
  return length;
}

TableHeader makeHeader(const std::vector<ColumnDef>& columns) {
  TableHeader header;
  header.columns = columns;
  header.headerLength = headerLengthOf(columns);
  bool variable = false;
  uint32_t recordSize = 4;
  for (const auto& column : columns) {
    if (column.record.width <= 0)
      variable = true;
    else
      recordSize += static_cast<uint32_t>(column.record.width);
  }
  header.bytes.variableRows = variable ? 1 : 0;
  header.bytes.columnCount = header.bytes.columnCountCopy = static_cast<int32_t>(columns.size());
  header.bytes.recordSize = header.bytes.recordSizeCopy = variable ? 0 : recordSize;
  header.bytes.rowCount = 0;
  return header;
}

namespace {

// The system's reason for the errors opening a table file meets, in German (the C library speaks the locale's
// language, English on most systems); any other by its number.
std::string openFailureReason(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
      return std::string("Keine Berechtigung");
    case EROFS:
      return std::string("Das Dateisystem ist nur lesbar");
    case EISDIR:
      return std::string("Ist ein Verzeichnis");
    case ENAMETOOLONG:
      return std::string("Der Dateiname ist zu lang");
    case EMFILE:
    case ENFILE:
      return std::string("Zu viele offene Dateien");
    case ENOMEM:
      return std::string("Nicht genügend Hauptspeicher verfügbar"_t1252);
    case EIO:
      return std::string("Eingabe-/Ausgabefehler");
    default:
      return "Systemfehler " + std::to_string(errorNumber);
  }
}

}  // namespace

bool failTableNotOpened(StatementContext& ctx, const std::string& path, bool locked, int errorNumber) {
  std::string reason = locked && (errorNumber == EWOULDBLOCK || errorNumber == EAGAIN)
                           ? std::string("Die Datei wird von einem anderen Programm benutzt.")
                           : openFailureReason(errorNumber);
  return ctx.fail(kTableNotOpened,
                  "Tabellendatei: " + path + std::string(" kann nicht geöffnet werden"_t1252) + "\n" + reason);
}

std::string tablePath(const std::string& folder, const std::string& name, const char* extension) {
  return folder + name + extension;
}

bool isSafeTableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

namespace {
bool readHeaderFrom(StatementContext& ctx, OpenTable& table, FileHandle file);
}  // namespace

bool readTableHeader(StatementContext& ctx, OpenTable& table) {
  std::string path = tablePath(ctx.engine.databaseFolder, table.name, ".tfi");
  FileHandle file;
  if (path.size() <= kMaxTablePath) file.reset(openRegularFile(path.c_str(), O_RDWR));
  if (!file.isOpen() && (path.size() > kMaxTablePath || errno == ENOENT)) {
    return ctx.fail(kTableMissing, "Tabelle: " + table.name + " existiert nicht");
  }
  if (!file.isOpen()) return failTableNotOpened(ctx, path, false, errno);
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return failTableNotOpened(ctx, path, true, errno);
  if (!readHeaderFrom(ctx, table, std::move(file))) return false;
  buildRowIndex(ctx, table);
  return true;
}

namespace {

bool readHeaderFrom(StatementContext& ctx, OpenTable& table, FileHandle file) {
  TableHeader header;
  struct stat info {};
  if (fstat(file.get(), &info) != 0 || !readExact(file.get(), &header.headerLength, 4, 0) ||
      !readExact(file.get(), &header.bytes, sizeof header.bytes, 4)) {
    return ctx.fail(kFileSystem);
  }
  const TableHeaderBytes& bytes = header.bytes;
  if (bytes.recordSize != bytes.recordSizeCopy || bytes.columnCount > kMaxColumns ||
      (bytes.columnCount > 0 && bytes.columnCount != bytes.columnCountCopy)) {
    return ctx.fail(kFileSystem);
  }
  uint64_t offset = 4 + sizeof header.bytes;
  for (int32_t index = 0; index < bytes.columnCount; ++index) {
    ColumnDef column;
    ColumnRecord& record = column.record;
    if (!readExact(file.get(), &record, sizeof record, offset) || record.width != record.widthCopy ||
        record.nameLength <= 0 || record.nameLength > kMaxNameLength || record.nameLength != record.nameLengthCopy ||
        (record.type != kBlob && record.width < 1)) {
      return ctx.fail(kFileSystem);
    }
    column.name.resize(static_cast<std::size_t>(record.nameLength));
    if (!readExact(file.get(), column.name.data(), column.name.size(), offset + sizeof record)) {
      return ctx.fail(kFileSystem);
    }
    column.name.resize(std::strlen(column.name.c_str()));
    offset += sizeof record + static_cast<uint32_t>(record.nameLength);
    header.columns.push_back(std::move(column));
  }
  // The rows start at the header length; it must describe this header and lie inside the file.
  TableHeader expected = makeHeader(header.columns);
  if (header.headerLength != offset || header.headerLength > static_cast<uint64_t>(info.st_size) ||
      (!header.variableRows() && header.columns.size() > 0 && bytes.recordSize != expected.bytes.recordSize)) {
    return ctx.fail(kFileSystem);
  }
  table.header = std::move(header);
  table.columnOffsets.clear();
  bool positiveWidths = std::all_of(table.header.columns.begin(), table.header.columns.end(),
                                    [](const ColumnDef& column) { return column.record.width > 0; });
  if (!table.header.variableRows() && positiveWidths) {
    uint32_t offset = 4;  // behind the row length word
    for (const auto& column : table.header.columns) {
      table.columnOffsets.push_back(offset);
      offset += static_cast<uint32_t>(column.record.width);
    }
  }
  table.file = std::move(file);
  table.fileSize = static_cast<uint64_t>(info.st_size);
  table.windowValid = false;
  table.image.invalidate();
  table.pendingBytes = 0;
  table.headerDirty = false;
  return true;
}

}  // namespace

bool keyOf(const OpenTable& table, const std::vector<ColumnValue>& values, int64_t& key) {
  int32_t column = table.rowIndex.keyColumn;
  if (column < 0 || !values[static_cast<std::size_t>(column)].present) return false;
  key = values[static_cast<std::size_t>(column)].value;
  return true;
}

void buildRowIndex(StatementContext& ctx, OpenTable& table) {
  RowIndex& index = table.rowIndex;
  index.clear();
  for (std::size_t column = 0; column < table.header.columns.size(); ++column) {
    const ColumnRecord& record = table.header.columns[column].record;
    if (record.primaryKey != 0 && record.numeric != 0) {
      index.keyColumn = static_cast<int32_t>(column);
      break;
    }
  }
  StatementContext scratch(ctx.engine, nullptr);  // damage found here is reported by the statements
  std::vector<ColumnValue> values = makeValues(table.header);
  bool variable = table.header.variableRows();
  for (int32_t row = 1;; ++row) {
    RowStatus status = decodeNextRow(scratch, values, table, row);
    if (status == RowStatus::kError) {
      int32_t keyColumn = index.keyColumn;
      index.clear();
      index.keyColumn = keyColumn;
      return;
    }
    if (status == RowStatus::kEnd) break;
    uint64_t offset = table.windowStart + table.cursor;
    if (variable) index.offsets.push_back(offset);
    int64_t key = 0;
    bool present = keyOf(table, values, key);
    index.keys.appendRow(present, key);
    index.end = offset + readU32(table.window + table.cursor);
    ++index.rows;
  }
  index.valid = true;
}

bool reloadTable(StatementContext& ctx, OpenTable& table) {
  FileHandle file = std::move(table.file);
  table.window = nullptr;
  table.windowBuffer.reset();
  table.windowInImage = false;
  table.windowValid = false;
  table.image.invalidate();
  table.pendingBytes = 0;
  table.headerDirty = false;
  table.rowIndex.clear();
  if (!file.isOpen() || !readHeaderFrom(ctx, table, std::move(file))) return false;
  buildRowIndex(ctx, table);
  return true;
}

namespace {

// A write that failed leaves nothing behind: bytes appended by it are cut off again and memory is read back
// from the file, so the table holds a row exactly when its statement reported success.
bool failedWrite(StatementContext& ctx, OpenTable& table, uint64_t sizeBefore) {
  ctx.fail(kFileSystem);
  struct stat info {};
  if (fstat(table.file.get(), &info) == 0 && static_cast<uint64_t>(info.st_size) > sizeBefore) {
    if (::ftruncate(table.file.get(), static_cast<off_t>(sizeBefore)) != 0) {
      table.file.reset();  // what the file holds is unknown: the next statement opens it afresh
    }
  }
  StatementContext scratch(ctx.engine, nullptr);
  reloadTable(scratch, table);
  return false;
}

}  // namespace

bool writeTableHeader(StatementContext& ctx, int descriptor, const TableHeader& header) {
  std::vector<uint8_t> image(4 + sizeof header.bytes, 0);
  std::memcpy(image.data() + 4, &header.bytes, sizeof header.bytes);
  for (const auto& column : header.columns) {
    const auto* record = reinterpret_cast<const uint8_t*>(&column.record);
    image.insert(image.end(), record, record + sizeof column.record);
    std::size_t nameStart = image.size();
    image.resize(nameStart + static_cast<std::size_t>(column.record.nameLength), 0);
    std::memcpy(image.data() + nameStart, column.name.data(),
                std::min(column.name.size(), static_cast<std::size_t>(column.record.nameLength)));
  }
  uint32_t length = static_cast<uint32_t>(image.size());
  if (!writeExact(descriptor, image.data(), image.size(), 0) || !writeExact(descriptor, &length, 4, 0)) {
    return ctx.fail(kFileSystem);
  }
  return true;
}

bool flushPendingRows(StatementContext& ctx, OpenTable& table) {
  if (!table.isOpen()) return true;
  uint64_t sizeBefore = table.fileSize;
  if (table.windowValid && table.pendingBytes > 0) {
    uint64_t at = table.header.headerLength + table.windowStart + table.pendingStart;
    if (!writeExact(table.file.get(), table.window + table.pendingStart, table.pendingBytes, at)) {
      return failedWrite(ctx, table, sizeBefore);
    }
    // The file is ours alone while it is open (locked), so a complete write tells its new size: asking the
    // file system after every window would cost a call per window (and per INSERT).
    table.fileSize = std::max(table.fileSize, at + table.pendingBytes);
    // A window inside the rows in memory changed them already.
    if (!table.windowInImage) {
      table.image.write(table.windowStart + table.pendingStart, table.window + table.pendingStart, table.pendingBytes);
    }
    table.pendingBytes = 0;
  }
  if (table.headerDirty) {
    StatementContext scratch(ctx.engine, nullptr);
    if (!writeTableHeader(scratch, table.file.get(), table.header)) return failedWrite(ctx, table, sizeBefore);
    table.headerDirty = false;
  }
  return true;
}

namespace {

// A walk over the rows that goes on past its first window (a scan; not a key lookup, nor a query that stops
// early) reads all the table's rows into memory at once: its next windows, and every later scan, find them
// there. Without memory for them it reads on window by window.
void fillImage(StatementContext& ctx, OpenTable& table, uint64_t start, uint32_t byteLimit) {
  uint64_t size = dataSize(table);
  if (table.image.valid() || start == 0 || byteLimit < kMaxWindowBytes || size <= kMaxWindowBytes) return;
  if (ctx.engine.tables.imageBytesBeside(table) + size > kImageBudgetBytes || !table.image.reserve(size)) return;
  if (readExact(table.file.get(), table.image.data(), static_cast<std::size_t>(size), table.header.headerLength)) {
    table.image.filled(size);
  }
}

}  // namespace

void useWindowBuffer(OpenTable& table) {
  if (!table.windowBuffer) table.windowBuffer = std::make_unique<uint8_t[]>(kMaxWindowBytes);
  table.window = table.windowBuffer.get();
  table.windowInImage = false;
}

bool readRowWindow(StatementContext& ctx, OpenTable& table, uint64_t start, int32_t firstRow, uint32_t byteLimit) {
  if (!flushPendingRows(ctx, table)) return false;
  if (start > dataSize(table)) return ctx.fail(kProgramError);
  uint64_t remaining = dataSize(table) - start;
  auto byteCount = static_cast<uint32_t>(std::min<uint64_t>(remaining, std::min(byteLimit, kMaxWindowBytes)));
  fillImage(ctx, table, start, byteLimit);
  // The copy in memory holds exactly the file's rows; one of another length missed a change and is not used.
  if (table.image.valid() && table.image.bytes() != dataSize(table)) table.image.invalidate();
  if (table.image.valid()) {
    table.window = table.image.data() + start;
    table.windowInImage = true;
  } else {
    useWindowBuffer(table);
    if (!readExact(table.file.get(), table.window, byteCount, table.header.headerLength + start)) {
      table.windowValid = false;
      return ctx.fail(kFileSystem);
    }
  }
  table.windowStart = start;
  table.windowBytes = byteCount;
  table.windowFirstRow = firstRow;
  table.cursor = 0;
  table.currentRow = firstRow;
  table.windowAtEnd = byteCount == remaining;
  table.windowHoldsAll = start == 0 && table.windowAtEnd;
  table.windowValid = true;
  uint32_t firstLength = byteCount >= 4 ? readU32(table.window) : 0;
  if (!table.header.variableRows() && byteCount >= 4 && firstLength != table.recordSize()) {
    return ctx.fail(kFileSystem);
  }
  if (table.header.variableRows() && byteCount >= 8 && firstLength != readU32(table.window + 4)) {
    return ctx.fail(kFileSystem);
  }
  return true;
}

namespace {

// A row looked up out of sequence (by key) is read with a small window; reading on from it, or a scan, reads
// whole windows.
constexpr uint32_t kJumpWindowBytes = 4096;

bool readsInSequence(const OpenTable& table, int32_t rowNumber) {
  return table.windowValid && rowNumber == static_cast<int64_t>(table.currentRow) + 1;
}

RowStatus locateFixedRow(StatementContext& ctx, OpenTable& table, int32_t rowNumber) {
  uint32_t recordSize = table.recordSize();
  uint64_t offset = static_cast<uint64_t>(rowNumber - 1) * recordSize;
  bool inWindow =
      table.windowValid && offset >= table.windowStart && offset + recordSize <= table.windowStart + table.windowBytes;
  if (!inWindow) {
    if (!flushPendingRows(ctx, table)) return RowStatus::kError;
    if (offset >= dataSize(table)) return RowStatus::kEnd;
    // A row that begins in the window or right behind it continues a walk, also when a scan passed over the
    // rows before it without locating them.
    bool continues = readsInSequence(table, rowNumber) || (table.windowValid && offset >= table.windowStart &&
                                                           offset <= table.windowStart + table.windowBytes);
    uint32_t byteLimit = continues ? kMaxWindowBytes : std::max(recordSize, kJumpWindowBytes);
    if (!readRowWindow(ctx, table, offset, rowNumber, byteLimit)) return RowStatus::kError;
    if (table.windowBytes < recordSize) return RowStatus::kEnd;
  }
  table.cursor = static_cast<uint32_t>(offset - table.windowStart);
  table.currentRow = rowNumber;
  if (readU32(table.window + table.cursor) != recordSize) {
    ctx.fail(kFileSystem);
    return RowStatus::kError;
  }
  return RowStatus::kRow;
}

RowStatus locateVariableRow(StatementContext& ctx, OpenTable& table, int32_t rowNumber) {
  uint32_t offset = 0;
  int32_t row = 1;
  const RowIndex& index = table.rowIndex;
  if (index.valid && static_cast<std::size_t>(rowNumber) <= index.offsets.size()) {
    // The index knows where the row starts: no walk over the rows before it.
    uint64_t at = index.offsets[static_cast<std::size_t>(rowNumber - 1)];
    bool inWindow = table.windowValid && at >= table.windowStart && at + 8 <= table.windowStart + table.windowBytes;
    uint32_t byteLimit = readsInSequence(table, rowNumber) ? kMaxWindowBytes : kJumpWindowBytes;
    if (!inWindow && !readRowWindow(ctx, table, at, rowNumber, byteLimit)) return RowStatus::kError;
    offset = static_cast<uint32_t>(at - table.windowStart);
    row = rowNumber;
  } else if (table.windowValid && rowNumber >= table.currentRow && table.currentRow >= table.windowFirstRow) {
    offset = table.cursor;
    row = table.currentRow;
  } else if (table.windowValid && rowNumber >= table.windowFirstRow) {
    row = table.windowFirstRow;
  } else if (!readRowWindow(ctx, table, 0, 1)) {
    return RowStatus::kError;
  }
  for (;;) {
    if (offset + 8 > table.windowBytes) {
      if (table.windowAtEnd) return RowStatus::kEnd;
      if (!readRowWindow(ctx, table, table.windowStart + offset, row)) return RowStatus::kError;
      offset = 0;
      continue;
    }
    uint32_t length = readU32(table.window + offset);
    if (length < 8 || length != readU32(table.window + offset + 4) || length > kMaxWindowBytes) {
      ctx.fail(kFileSystem);
      return RowStatus::kError;
    }
    if (offset + length > table.windowBytes) {
      if (table.windowAtEnd) return RowStatus::kEnd;
      if (offset == 0 && table.windowBytes == kMaxWindowBytes) {
        ctx.fail(kFileSystem);
        return RowStatus::kError;
      }
      if (!readRowWindow(ctx, table, table.windowStart + offset, row)) return RowStatus::kError;
      offset = 0;
      continue;
    }
    if (row == rowNumber) {
      table.cursor = offset;
      table.currentRow = row;
      return RowStatus::kRow;
    }
    offset += length;
    ++row;
  }
}

}  // namespace

RowStatus locateRow(StatementContext& ctx, OpenTable& table, int32_t rowNumber) {
  if (rowNumber < 1 || !table.isOpen()) return RowStatus::kEnd;
  if (table.rowIndex.valid && rowNumber > table.rowIndex.rows) return RowStatus::kEnd;  // at most a cut row
  if (table.header.variableRows()) return locateVariableRow(ctx, table, rowNumber);
  if (table.recordSize() == 0) return RowStatus::kEnd;
  return locateFixedRow(ctx, table, rowNumber);
}

std::vector<ColumnValue> makeValues(const TableHeader& header) {
  std::vector<ColumnValue> values(header.columns.size());
  for (std::size_t index = 0; index < values.size(); ++index) {
    const ColumnRecord& record = header.columns[index].record;
    values[index].numeric = record.numeric != 0;
    values[index].encrypted = record.encrypted != 0;
    values[index].dataLength = record.width > 0 ? static_cast<uint32_t>(record.width - 1) : 0;
    values[index].column = &header.columns[index];
  }
  return values;
}

namespace {
bool decodeColumns(OpenTable& table, std::vector<ColumnValue>& values) {
  const uint8_t* row = table.window + table.cursor;
  const std::vector<ColumnDef>& columns = table.header.columns;
  if (!table.header.variableRows() && table.columnOffsets.size() == columns.size()) {
    // A fixed row was found to be exactly as long as the widths say (and complete in the window): every column
    // lies at its offset, and only the wanted ones are looked at.
    for (std::size_t index = 0; index < columns.size(); ++index) {
      if (!values[index].wanted) continue;
      decodeFixedField(columns[index].record, row + table.columnOffsets[index], values[index]);
    }
    return true;
  }
  uint32_t rowLength = readU32(row);
  uint32_t position = table.header.variableRows() ? 8 : 4;
  for (std::size_t index = 0; index < table.header.columns.size(); ++index) {
    const ColumnRecord& record = table.header.columns[index].record;
    ColumnValue& value = values[index];
    uint32_t dataLength = record.width > 0 ? static_cast<uint32_t>(record.width - 1) : 0;
    if (record.type == kBlob) {
      if (position + 4 > rowLength) return false;
      uint32_t fieldLength = readU32(row + position);
      position += 4;
      if (fieldLength < 1) return false;
      dataLength = fieldLength - 1;
    }
    if (position + 1 + static_cast<uint64_t>(dataLength) > rowLength) return false;
    if (!value.wanted) {
      position += 1 + dataLength;
      continue;
    }
    value.present = row[position] != 0;
    value.data = row + position + 1;
    value.dataLength = dataLength;
    value.value = (record.numeric != 0) ? storedNumber(record, value.data, dataLength) : 0;
    position += 1 + dataLength;
  }
  return true;
}
}  // namespace

void decodeRowAt(OpenTable& table, std::vector<ColumnValue>& values) {
  decodeColumns(table, values);
}

RowStatus decodeNextRow(StatementContext& ctx, std::vector<ColumnValue>& values, OpenTable& table, int32_t rowNumber) {
  RowStatus status = locateRow(ctx, table, rowNumber);
  if (status != RowStatus::kRow) return status;
  if (!decodeColumns(table, values)) {
    ctx.fail(kFileSystem);
    return RowStatus::kError;
  }
  return RowStatus::kRow;
}

bool shiftFileTail(StatementContext& ctx, uint64_t offset, int descriptor, int64_t delta) {
  if (descriptor < 0) return ctx.fail(kFileSystem);
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return ctx.fail(kFileSystem);
  auto size = static_cast<uint64_t>(info.st_size);
  if (offset > size || (delta < 0 && static_cast<uint64_t>(-delta) > offset)) return ctx.fail(kFileSystem);
  std::vector<uint8_t> buffer(kMaxWindowBytes);
  if (delta > 0) {
    // The room for the moved tail is taken before a byte moves: on a full disk the statement fails with the file
    // as it was. Merely lengthening the file would leave a hole, and the move would then fail part-way, with the
    // rows behind the changed one already overwritten. A file system without the call gets the hole as before.
    if (::fallocate(descriptor, 0, static_cast<off_t>(size), static_cast<off_t>(delta)) != 0) {
      if (errno != EOPNOTSUPP && errno != ENOSYS) {
        // Whatever part of the room was taken is given back (a failure here changes nothing: the statement fails).
        int restored = ::ftruncate(descriptor, static_cast<off_t>(size));
        static_cast<void>(restored);
        return ctx.fail(kFileSystem);
      }
      if (::ftruncate(descriptor, static_cast<off_t>(size + static_cast<uint64_t>(delta))) != 0) {
        return ctx.fail(kFileSystem);
      }
    }
    uint64_t position = size;
    while (position > offset) {
      auto chunk = static_cast<std::size_t>(std::min<uint64_t>(position - offset, kMaxWindowBytes));
      position -= chunk;
      if (!readExact(descriptor, buffer.data(), chunk, position) ||
          !writeExact(descriptor, buffer.data(), chunk, position + static_cast<uint64_t>(delta))) {
        return ctx.fail(kFileSystem);
      }
    }
  } else if (delta < 0) {
    uint64_t position = offset;
    while (position < size) {
      auto chunk = static_cast<std::size_t>(std::min<uint64_t>(size - position, kMaxWindowBytes));
      if (!readExact(descriptor, buffer.data(), chunk, position) ||
          !writeExact(descriptor, buffer.data(), chunk, position - static_cast<uint64_t>(-delta))) {
        return ctx.fail(kFileSystem);
      }
      position += chunk;
    }
    if (::ftruncate(descriptor, static_cast<off_t>(size - static_cast<uint64_t>(-delta))) != 0) {
      return ctx.fail(kFileSystem);
    }
  }
  return true;
}

}  // namespace tabulex
