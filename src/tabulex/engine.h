// The engine frame: the one DatabaseEngine per process, its connections (logins) with their results, the
// error codes with their German texts, and the statement context through which every operation reports.
//
// Owned by the exports (created when the library is loaded, destroyed when it is unloaded); owns the
// connections, the open-table cache, the configuration and the statement log. Depends on nothing of the
// program (the engine is a stand-alone shared library). Called by the exports and by every executor.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabulex/file_handle.h"
#include "tabulex/result_set.h"
#include "tabulex/table_cache.h"

namespace tabulex {

enum ErrorCode : int8_t {
  kProgramError = -1,
  kOk = 0,
  kTableExists = 1,
  kTableMissing = 2,
  kTableNotOpened = 3,
  kTableNotCreated = 4,
  kNoName = 5,
  kOutOfMemory = 6,
  kFileSystem = 7,
  kColumnCountMismatch = 8,
  kNoRow = 9,
  kSyntax = 10,
  kUnknownType = 11,
  kDeleteFailed = 12,
  kNotLoggedIn = 13,
  kWindowMoveFailed = 13,  // DELETE could not move bytes inside the row window
  kUnknownColumn = 14,
  kTypeMissing = 15,
  kFileNotReadable = 16,
  kAmbiguousColumn = 17,
  kAmbiguousTable = 18,
  kNoSuchTable = 19,
  kNoSuchColumn = 20,
  kNoDatabasePath = 21,
  kIndexColumnMissing = 22,
  kIndexExists = 23,
  kTooManyKeys = 24,
  kRowTooLarge = 25,
  kLoginRefused = 26,
  kParenthesesMismatch = 27,
};

// The standard text of an error code (Windows-1252), the default text for unknown codes.
std::string_view standardErrorText(int code);

// One successful login. Owned by the engine's connection list until the library is unloaded.
struct Connection {
  int32_t id = 0;
  int8_t lastError = kOk;
  uint64_t lastId = 0;
  uint64_t durationMs = 0;
  ResultSet result;
  bool hasDetail = false;
  std::string detail;  // replaces the standard text of some codes while set

  // Discards the result and the detail message; the last id and the duration stay.
  void clearResult();
};

class Engine {
 public:
  // Reads Tabulex.ini from hostFolder (ending with '/') and makes the database folder when it is missing;
  // the statement log, when enabled, goes beside the database folder.
  explicit Engine(std::string hostFolder);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Connection* findConnection(int32_t id);
  // Logs in; the new id, or 0 when refused (error 26). Also makes the result the current connection id.
  int32_t connectUser(const char* user, const char* password);
  // Runs one statement on a connection (the parser and dispatcher); true when its code is 0.
  // sizeLimit: the statement's byte length when the caller knows it (a bound, never read beyond), else -1.
  bool executeSql(int32_t connectionId, const char* text, int64_t sizeLimit = -1);

  int32_t errorNumber();
  const char* errorText();
  // Scratch memory for moving file bytes: min(byteCount, kMoveBufferBytes) bytes, at least one. It is kept
  // between statements (its pages are paid for once) and is valid until the next call.
  std::span<uint8_t> moveBuffer(std::size_t byteCount);
  static constexpr std::size_t kMoveBufferBytes = std::size_t{512} << 10;

  int8_t lastError = kOk;
  int32_t currentConnectionId = 0;
  std::string hostFolder;
  std::string databaseFolder;
  bool logEnabled = false;
  // The most memory one statement's result may hold; a statement that would need more fails with 6.
  std::size_t resultByteLimit = std::size_t{256} << 20;
  FileHandle logFile;
  TableCache tables;

 private:
  void loadConfig();
  int32_t chooseConnectionId();

  std::string m_fallbackPasswordScrambled;
  // Set when the database folder could not be made: every login is refused with error 7 and this text.
  std::string m_folderProblem;
  uint32_t m_loginCounter = 0;
  int32_t m_nextId = 1;
  std::vector<std::unique_ptr<Connection>> m_connections;
  std::unique_ptr<uint8_t[]> m_moveBuffer;
  std::size_t m_moveBufferBytes = 0;
};

// The context of one operation: its engine, its connection (none for the login's table access) and its error
// code, which keeps the first error reported. Detail messages are only kept with a connection.
class StatementContext {
 public:
  StatementContext(Engine& engine, Connection* connection) : engine(engine), connection(connection) {}

  // Records the error unless one is already recorded; always returns false, so `return ctx.fail(...)` reads.
  bool fail(int8_t code);
  bool fail(int8_t code, std::string detail);
  bool ok() const { return m_code == kOk; }
  int8_t code() const { return m_code; }
  // Replaces the code (the statement runner's end-of-table rule and the final copy need it).
  void reset(int8_t code = kOk) { m_code = code; }

  Engine& engine;
  Connection* connection;

 private:
  int8_t m_code = kOk;
};

// Scrambling of ENCRYPTED column bytes and of the user table's passwords: exclusive-or with one fixed byte.
inline constexpr uint8_t kScrambleKey = 0xA7;

// The user table: first column the user name, second column the scrambled password.
inline constexpr const char* kUserTableName = "System";

// Milliseconds of a monotonic clock, for statement durations and cache stamps.
uint64_t tickMilliseconds();

}  // namespace tabulex
