// LOAD DATA: inserts the records of a TAB-separated text file into a table.
//
//   LOAD DATA LOCAL INFILE file INTO TABLE table
//                          |item|           |tables|
//   codes: -1 no file or table; 2/3/7 opening the table; 16 (detail) the file cannot be opened; 7 an empty
//          file, a field longer than one chunk, a read error; 8 a record with more fields than columns;
//          the INSERT codes for each record
//
// Records end with CR LF, LF or CR; an empty field is NULL; a record with fewer fields than columns is
// dropped, and so is a last record without line end. Nothing is logged, and the last id stays.
#include <fcntl.h>
#include <unistd.h>

#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/text_1252.h"

namespace tabulex {

namespace {

constexpr std::size_t kChunkBytes = 65535;

class RecordReader {
 public:
  RecordReader(StatementContext& ctx, const std::string& tableName, std::size_t columnCount)
      : m_ctx(ctx), m_tableName(tableName), m_columnCount(columnCount) {}

  // Consumes the bytes of one chunk; a record cut by the chunk's end is kept for the next one.
  bool consume(const char* bytes, std::size_t byteCount) {
    for (std::size_t index = 0; index < byteCount; ++index) {
      char byte = bytes[index];
      if (m_skipLineFeed) {
        m_skipLineFeed = false;
        if (byte == '\n') continue;
      }
      if (byte == '\t') {
        if (!endField()) return false;
      } else if (byte == '\r' || byte == '\n') {
        m_skipLineFeed = byte == '\r';
        if (!endField() || !endRecord()) return false;
      } else {
        m_field.push_back(byte);
        if (m_field.size() > kChunkBytes) return m_ctx.fail(kFileSystem);
      }
    }
    return true;
  }

 private:
  bool endField() {
    if (m_values.size() >= m_columnCount) return m_ctx.fail(kColumnCountMismatch);
    ClauseNode& value = m_values.emplace_back();
    value.hasFirst = !m_field.empty();
    value.first = std::move(m_field);
    m_field.clear();
    return true;
  }
  bool endRecord() {
    bool complete = m_values.size() == m_columnCount;
    bool inserted = !complete || insertTableRow(m_ctx, m_tableName, m_values);
    m_values.clear();
    return inserted;
  }

  StatementContext& m_ctx;
  const std::string& m_tableName;
  std::size_t m_columnCount;
  std::vector<ClauseNode> m_values;
  std::string m_field;
  bool m_skipLineFeed = false;
};

}  // namespace

bool loadDataInfile(StatementContext& ctx, const std::string& fileName, const std::string& tableName) {
  if (fileName.empty() || tableName.empty()) return ctx.fail(kProgramError);
  OpenTable* table = ctx.engine.tables.open(ctx, tableName);
  if (table == nullptr) return false;
  FileHandle file(openRegularFile(fileName.c_str(), O_RDONLY));
  if (!file.isOpen()) {
    // Appended piece by piece: GCC 12 takes the inlined copy of a concatenated temporary for an
    // out-of-bounds write (-Warray-bounds) in some inlining contexts, and clang 14 crashes on a string
    // constructed from the compile-time text in its declaration.
    std::string message;
    message += "Datei nicht vorhanden oder keine Berechtigung zum öffnen"_t1252;
    message += '\n';
    message += fileName;
    return ctx.fail(kFileNotReadable, message);
  }
  uint64_t lastId = ctx.connection->lastId;
  RecordReader reader(ctx, tableName, table->header.columns.size());
  std::vector<char> chunk(kChunkBytes);
  bool any = false;
  for (;;) {
    ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
    if (got < 0) return ctx.fail(kFileSystem);
    if (got == 0) break;
    any = true;
    if (!reader.consume(chunk.data(), static_cast<std::size_t>(got))) return false;
  }
  ctx.connection->lastId = lastId;
  if (!any) return ctx.fail(kFileSystem);
  OpenTable* loaded = ctx.engine.tables.open(ctx, tableName);
  return loaded != nullptr && flushPendingRows(ctx, *loaded);
}

}  // namespace tabulex
