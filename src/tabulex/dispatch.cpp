// The statement runner: looks up the connection, discards its previous result, parses the statement, hands it
// to the executor of its verb, writes pending rows and the statement log line after INSERT and UPDATE, and
// records the code, the syntax-error excerpt and the duration.
//
// Codes raised here: 10 (empty text, parse errors, a verb without its required parts, ORDER BY or LIMIT on a
// statement that cannot honour them), 13 (no logged-in connection), 27 (groups left open); the executors'
// codes otherwise.
#include <string>

#include "tabulex/engine.h"
#include "tabulex/executors.h"
#include "tabulex/scanner.h"

namespace tabulex {

namespace {

constexpr std::size_t kExcerptBefore = 15;
constexpr std::size_t kExcerptLength = 25;

void writeLogLine(Engine& engine, const ParsedStatement& statement, const char* begin, const char* end) {
  if (!engine.logEnabled || !engine.logFile.isOpen()) return;
  std::string text(begin, end);
  // The user table holds passwords: its values never reach the log in clear.
  if (!statement.tables.empty() && statement.tables.front().first == "System") {
    for (std::size_t index = statement.afterFirstTable; index < text.size(); ++index) text[index] = '*';
  }
  std::string line = std::to_string(text.size()) + "\t" + text + "\r\n";
  ssize_t written = ::write(engine.logFile.get(), line.data(), line.size());
  (void)written;  // the log is best effort: a full disk must not fail the statement
}

bool flushTable(StatementContext& ctx, const ParsedStatement& statement) {
  OpenTable* table = ctx.engine.tables.open(ctx, statement.tables.front().first);
  return table != nullptr && flushPendingRows(ctx, *table);
}

bool dispatch(StatementContext& ctx, ParsedStatement& statement) {
  bool hasTable = !statement.tables.empty();
  if (statement.verb != kSelect && (!statement.order.empty() || statement.hasLimit)) return ctx.fail(kSyntax);
  switch (statement.verb) {
    case kSelect:
      return selectRows(ctx, statement);
    case kInsert:
      if (!hasTable || statement.items.empty()) return ctx.fail(kSyntax);
      return insertTableRow(ctx, statement.tables.front().first, statement.items) && flushTable(ctx, statement);
    case kDelete:
      if (!hasTable) return ctx.fail(kSyntax);
      return deleteRows(ctx, statement);
    case kShow:
      if (statement.items.empty()) return ctx.fail(kSyntax);
      if (statement.items.front().first == "TABLES") return showTables(ctx);
      if (statement.items.front().first == "VERSION") return showVersion(ctx);
      return ctx.fail(kSyntax);
    case kCreate:
      if (!hasTable) return ctx.fail(kSyntax);
      return createTable(ctx, statement);
    case kUpdate:
      if (!hasTable) return ctx.fail(kSyntax);
      return updateRows(ctx, statement) && flushTable(ctx, statement);
    case kDrop:
      if (!hasTable) return ctx.fail(kSyntax);
      return dropTable(ctx, statement.tables.front().first);
    case kLoad:
      if (!hasTable || statement.items.empty()) return ctx.fail(kSyntax);
      return loadDataInfile(ctx, statement.items.front().first, statement.tables.front().first);
    case kHelp:
      if (!statement.items.empty()) return ctx.fail(kSyntax);
      return showHelp(ctx);
    default:
      return true;
  }
}

void runStatement(StatementContext& ctx, const char* begin, const char* end) {
  ParsedStatement statement;
  if (!parseStatement(ctx, begin, end, statement)) {
    if (ctx.code() == kSyntax) {
      std::size_t stop = statement.stopOffset;
      std::size_t from = stop > kExcerptBefore ? stop - kExcerptBefore : 0;
      std::size_t available = static_cast<std::size_t>(end - begin) - from;
      std::string excerpt(begin + from, available < kExcerptLength ? available : kExcerptLength);
      ctx.connection->detail = "Syntaxerror in der SQL Abfrage:\n" + excerpt;
      ctx.connection->hasDetail = true;
    }
    return;
  }
  if (statement.verb < kSelect || statement.verb > kHelp) return;
  if (dispatch(ctx, statement) && (statement.verb == kInsert || statement.verb == kUpdate)) {
    writeLogLine(ctx.engine, statement, begin, end);
  }
}

}  // namespace

bool Engine::executeSql(int32_t connectionId, const char* text, int64_t sizeLimit) {
  Connection* connection = findConnection(connectionId);
  uint64_t started = tickMilliseconds();
  if (connection != nullptr) connection->clearResult();
  StatementContext ctx(*this, connection);
  const char* end = nullptr;
  if (text != nullptr) end = statementEnd(text, sizeLimit >= 0 ? text + sizeLimit : nullptr);
  if (text == nullptr || end == text) {
    ctx.fail(kSyntax);
  } else if (connection == nullptr) {
    ctx.fail(kNotLoggedIn);
  } else {
    runStatement(ctx, text, end);
  }
  lastError = ctx.code();
  if (connection != nullptr) {
    connection->durationMs = tickMilliseconds() - started;
    connection->lastError = ctx.code();
    if (!ctx.ok()) connection->result.dropCursor();
  }
  return ctx.ok();
}

}  // namespace tabulex
