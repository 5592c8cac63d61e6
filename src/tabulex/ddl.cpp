// Table definition statements and the key-index registration.
//
//   CREATE TABLE name ( column definition {, column definition} )
//          |table|     |item first|  |item second: words in any order and case|
//     words: TINYINT SMALLINT INT BIGINT FLOAT DFLOAT TIMESTAMP DATE TIME DATETIME BLOB CHAR[(n)]
//            AUTO_INCREMENT UNSIGNED PRIMARY KEY ENCRYPTED (the last type word counts)
//     codes: 10 no columns, PRIMARY without KEY, bad CHAR size; 11 MEDIUMINT or ENUM (no storage format);
//            14 unknown word; 15 no type; 24 PRIMARY twice; 5 no name; 1 exists; 4 not created; 7 not written;
//            22/23 key column missing or already indexed
//   DROP TABLE name                       codes: 2 missing (no detail), 3 held by another process, 7 not deleted
//
// The file is written completely before anything is cached; a definition error leaves no file behind.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/scanner.h"
#include "tabulex/text_1252.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

constexpr uint32_t kMaxCharSize = kMaxWindowBytes - 16;

// The size in "(digits)" directly after CHAR; position moves past the ")".
bool readCharSize(StatementContext& ctx, const char*& position, const char* end, uint32_t& size) {
  ++position;  // "("
  uint64_t value = 0;
  bool digits = false;
  while (position < end && *position != ')') {
    if (*position < '0' || *position > '9') return ctx.fail(kSyntax);
    value = value * 10 + static_cast<uint64_t>(*position - '0');
    if (value > kMaxCharSize) return ctx.fail(kSyntax);
    digits = true;
    ++position;
  }
  if (position == end || !digits) return ctx.fail(kSyntax);
  ++position;
  size = static_cast<uint32_t>(value);
  return true;
}

bool convertColumn(StatementContext& ctx, const ClauseNode& item, int32_t columnIndex, int32_t& keyColumn,
                   ColumnDef& column) {
  if (!item.hasFirst || !item.hasSecond) return ctx.fail(kSyntax);
  ColumnRecord& record = column.record;
  column.name = item.first;
  record.nameLength = record.nameLengthCopy = static_cast<int32_t>(item.first.size() + 1);
  record.nextAutoIncrement = 1;
  int type = -1;
  uint32_t charSize = 1;
  bool keyWord = false;
  const char* position = item.second.data();
  const char* end = position + item.second.size();
  while (position < end) {
    CharClass kind = classOf(*position);
    if (kind == CharClass::kBlank || kind == CharClass::kLineEnd) {
      ++position;
      continue;
    }
    int word = matchTypeKeyword(position, end);
    if (word < 0) return ctx.fail(kUnknownColumn);
    if (word < kAutoIncrementWord) {
      type = word;
      if (word == kChar) charSize = 1;
      if (word == kChar && position < end && *position == '(' && !readCharSize(ctx, position, end, charSize)) {
        return false;
      }
    } else if (word == kAutoIncrementWord) {
      record.autoIncrement = 1;
    } else if (word == kUnsignedWord) {
      record.isUnsigned = 1;
    } else if (word == kEncryptedWord) {
      record.encrypted = 1;
    } else if (word == kPrimaryWord) {
      if (keyColumn >= 0 && keyColumn != columnIndex) return ctx.fail(kTooManyKeys);
      keyColumn = columnIndex;
    } else if (word == kKeyWord) {
      keyWord = true;
    }
  }
  if (keyColumn == columnIndex && !keyWord) return ctx.fail(kSyntax);
  if (keyColumn == columnIndex) record.primaryKey = 1;
  if (type < 0) return ctx.fail(kTypeMissing);
  // These two words are known but have no storage format: refused instead of making an unusable table.
  if (type == kMediumInt || type == kEnum) return ctx.fail(kUnknownType);
  record.type = static_cast<uint8_t>(type);
  record.width = record.widthCopy = type == kChar ? static_cast<int32_t>(charSize + 1) : typeWidth(record.type);
  record.numeric = type < kBlob ? 1 : 0;
  return true;
}

bool createTableFile(StatementContext& ctx, const std::string& name, const std::vector<ColumnDef>& columns) {
  if (name.empty()) return ctx.fail(kNoName);
  if (!isSafeTableName(name)) return ctx.fail(kSyntax);
  std::string path = tablePath(ctx.engine.databaseFolder, name, ".tfi");
  if (path.size() > kMaxTablePath) return ctx.fail(kTableNotCreated);
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!file.isOpen()) return ctx.fail(errno == EEXIST ? kTableExists : kTableNotCreated);
  if (!writeTableHeader(ctx, file.get(), makeHeader(columns))) {
    file.reset();
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

// A table the file cannot describe, or whose smallest row exceeds the row window, would fail every later
// statement: refused here (25 for capacity, 10 for an overlong column name).
bool fitsTableFile(StatementContext& ctx, const std::vector<ColumnDef>& columns) {
  if (columns.size() > static_cast<std::size_t>(kMaxColumns)) return ctx.fail(kRowTooLarge);
  uint64_t smallestRow = 4;
  bool variable = false;
  for (const auto& column : columns) {
    if (column.record.nameLength > kMaxNameLength) return ctx.fail(kSyntax);
    variable = variable || column.record.type == kBlob;
    if (column.record.type == kBlob)
      smallestRow += 4 + 1;  // field length and presence byte of an empty value
    else
      smallestRow += static_cast<uint64_t>(column.record.width);
  }
  if (variable) smallestRow += 4;  // the copy of the row length
  if (smallestRow >= kMaxWindowBytes) return ctx.fail(kRowTooLarge);
  return true;
}

enum class IndexLoad { kAbsent, kLoaded, kFailed };

bool readWords(int descriptor, uint32_t* words, std::size_t count) {
  std::size_t byteCount = count * 4;
  return ::read(descriptor, words, byteCount) == static_cast<ssize_t>(byteCount);
}

}  // namespace

// Reads the ".idx" description and opens the ".ida" file of a cached table, when they exist.
IndexLoad loadIndexFiles(StatementContext& ctx, OpenTable& table) {
  table.index.clear();
  std::string base = ctx.engine.databaseFolder + table.name;
  FileHandle description(openRegularFile((base + ".idx").c_str(), O_RDONLY));
  if (!description.isOpen()) return errno == ENOENT ? IndexLoad::kAbsent : IndexLoad::kFailed;
  uint32_t head[5];
  if (!readWords(description.get(), head, 5) || static_cast<int32_t>(head[0]) < 0 || head[0] != head[1] ||
      head[0] > 4096) {
    return IndexLoad::kFailed;
  }
  IndexInfo info;
  info.keyColumnCount = static_cast<int32_t>(head[0]);
  info.totalKeySize = static_cast<int32_t>(head[2]);
  info.reserved = head[4];
  for (uint32_t index = 0; index < head[0]; ++index) {
    uint32_t entry[5];
    if (!readWords(description.get(), entry, 5) || entry[1] != entry[2] || entry[3] != entry[4]) {
      return IndexLoad::kFailed;
    }
    info.entries.push_back({static_cast<int32_t>(entry[0]), entry[1], entry[3]});
  }
  info.dataFile.reset(openRegularFile((base + ".ida").c_str(), O_RDWR));
  if (!info.dataFile.isOpen() || ::flock(info.dataFile.get(), LOCK_EX | LOCK_NB) != 0) return IndexLoad::kFailed;
  table.index = std::move(info);
  return IndexLoad::kLoaded;
}

bool createKeyIndex(StatementContext& ctx, const std::string& tableName, const std::string& columnName) {
  OpenTable* table = ctx.engine.tables.open(ctx, tableName);
  if (table == nullptr) return false;
  int32_t column = findColumn(columnName, table->header);
  if (column < 0) return ctx.fail(kIndexColumnMissing);
  if (loadIndexFiles(ctx, *table) == IndexLoad::kLoaded) {
    for (const auto& entry : table->index.entries) {
      if (entry.columnIndex == column) return ctx.fail(kIndexExists);
    }
  } else {
    table->index.clear();
  }
  table->index.entries.push_back({column, 0, 0});
  table->index.keyColumnCount += 1;
  table->index.totalKeySize += table->header.columns[static_cast<std::size_t>(column)].record.width + 4;
  table->index.dirty = true;
  return true;
}

bool createTable(StatementContext& ctx, ParsedStatement& statement) {
  if (statement.items.empty()) return ctx.fail(kSyntax);
  std::vector<ColumnDef> columns(statement.items.size());
  int32_t keyColumn = -1;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    if (!convertColumn(ctx, statement.items[index], static_cast<int32_t>(index), keyColumn, columns[index])) {
      return false;
    }
  }
  if (!fitsTableFile(ctx, columns)) return false;
  const std::string& name = statement.tables.front().first;
  if (!createTableFile(ctx, name, columns)) return false;
  if (keyColumn >= 0) return createKeyIndex(ctx, name, columns[static_cast<std::size_t>(keyColumn)].name);
  return true;
}

bool dropTable(StatementContext& ctx, const std::string& name) {
  if (!isSafeTableName(name)) return ctx.fail(kSyntax);
  std::string path = tablePath(ctx.engine.databaseFolder, name, ".tfi");
  if (::access(path.c_str(), F_OK) != 0) return ctx.fail(kTableMissing);
  // The file is removed under the same lock every statement takes: a table another process holds open is
  // not pulled from under it (its later rows would be lost). A damaged file can still be dropped.
  OpenTable* cached = ctx.engine.tables.find(name);
  FileHandle own;
  if (cached == nullptr || !cached->isOpen()) {
    own.reset(openRegularFile(path.c_str(), O_RDWR));
    if (!own.isOpen()) return ctx.fail(errno == ENOENT ? kTableMissing : kTableNotOpened);
    if (::flock(own.get(), LOCK_EX | LOCK_NB) != 0) return failTableNotOpened(ctx, path, true, errno);
  }
  if (::unlink(path.c_str()) != 0) return ctx.fail(kFileSystem);
  if (cached != nullptr) TableCache::discard(*cached);
  return true;
}

}  // namespace tabulex
