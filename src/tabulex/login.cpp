// Logins: the user table "System" decides first (first column user name, second column the scrambled
// password); a user it does not list, or a database without that table, may log in through the fallback
// account "root" with the configured password. A user table that cannot be read refuses every login.
// Called by the _Connect export.
#include <cstring>

#include "tabulex/engine.h"
#include "tabulex/text_number.h"

namespace tabulex {

namespace {

enum class UserTableVerdict { kNotListed, kAccepted, kRefused, kUnreadable };

std::string_view columnBytes(const ColumnValue& value) {
  if (value.data == nullptr || !value.present) return {};
  return std::string_view(reinterpret_cast<const char*>(value.data), value.dataLength);
}

// Only a missing user table, or one without a row for the user, lets the fallback account decide: a table held
// by another process or damaged refuses every login (its code: 3 or 7).
UserTableVerdict askUserTable(Engine& engine, const char* user, const char* password, int8_t& code) {
  StatementContext ctx(engine, nullptr);
  OpenTable* table = engine.tables.open(ctx, kUserTableName);
  if (table == nullptr) {
    code = ctx.code();
    return code == kTableMissing ? UserTableVerdict::kNotListed : UserTableVerdict::kUnreadable;
  }
  if (table->header.columns.size() < 2) return UserTableVerdict::kNotListed;
  std::vector<ColumnValue> values = makeValues(table->header);
  for (int32_t row = 1;; ++row) {
    RowStatus status = decodeNextRow(ctx, values, *table, row);
    if (status == RowStatus::kEnd) return UserTableVerdict::kNotListed;
    if (status == RowStatus::kError) {
      code = ctx.code();
      return UserTableVerdict::kUnreadable;
    }
    const ColumnValue& name = values[0];
    std::string expected = name.encrypted ? scrambleText(user) : std::string(user);
    if (!name.present || !compareText(columnBytes(name), expected, name.encrypted)) continue;
    std::string stored(columnBytes(values[1]));
    scrambleBytes(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
    std::size_t end = stored.find('\0');
    if (end != std::string::npos) stored.resize(end);
    bool match = stored == password;
    std::fill(stored.begin(), stored.end(), '\0');
    return match ? UserTableVerdict::kAccepted : UserTableVerdict::kRefused;
  }
}

}  // namespace

int32_t Engine::connectUser(const char* user, const char* password) {
  if (m_loginCounter == UINT32_MAX || user == nullptr || password == nullptr) return 0;
  if (!m_folderProblem.empty()) {
    lastError = kFileSystem;  // no table could ever be kept; errorText() names the folder
    return 0;
  }
  int8_t errorBefore = lastError;
  int8_t tableCode = kOk;
  UserTableVerdict verdict = askUserTable(*this, user, password, tableCode);
  lastError = errorBefore;  // the user table's absence is no error of the login
  if (verdict == UserTableVerdict::kUnreadable) {
    lastError = tableCode != kOk ? tableCode : static_cast<int8_t>(kFileSystem);
    return 0;
  }
  bool accepted = verdict == UserTableVerdict::kAccepted;
  if (verdict == UserTableVerdict::kNotListed && std::strcmp(user, "root") == 0) {
    // Compared in scrambled form, on a private copy: the caller's buffer is never written.
    std::string given = scrambleText(password);
    given.push_back(static_cast<char>(kScrambleKey));
    accepted = given == m_fallbackPasswordScrambled;
    std::fill(given.begin(), given.end(), '\0');
  }
  if (!accepted) {
    lastError = kLoginRefused;
    return 0;
  }
  auto connection = std::make_unique<Connection>();
  connection->id = chooseConnectionId();
  int32_t id = connection->id;
  m_connections.push_back(std::move(connection));
  ++m_loginCounter;
  return id;
}

}  // namespace tabulex
