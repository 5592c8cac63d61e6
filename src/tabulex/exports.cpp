// The exported C functions (fourteen and the optional _GetZeilenLaengen): thin shims that route every call to the one
// engine and its current connection and catch every exception (none may cross the C interface). The engine is created
// when the library is loaded and destroyed (writing pending rows) when it is unloaded or the process ends. Nothing else
// in the library is visible (exports.map).
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "tabulex/engine.h"

// The interface is the only visible code of the library; exports.map also limits the export list to it.
#pragma GCC visibility push(default)
#include "tabulex/tabulex.h"
#pragma GCC visibility pop

namespace {

// Plain pointer, not an object with a constructor: created and destroyed by the load hooks below.
tabulex::Engine* g_engine = nullptr;

std::string hostProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  std::string folder(path, static_cast<std::size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

__attribute__((constructor)) void attachEngine() {
  try {
    g_engine = new tabulex::Engine(hostProgramFolder());
  } catch (...) {
    g_engine = nullptr;
  }
}

__attribute__((destructor)) void detachEngine() {
  try {
    delete g_engine;
  } catch (...) {
  }
  g_engine = nullptr;
}

// The message boxes of a server edition: a library has no window here, so the notice goes to standard error
// and the OK result (1) is returned.
int32_t notice(const char* text) {
  std::fprintf(stderr, "Achtung: DLL ist keine Client DLL!\n%s\n", text);
  return 1;
}

tabulex::Connection* current() {
  return g_engine->findConnection(g_engine->currentConnectionId);
}

// A byte length of 0 or more bounds the statement; -1 leaves it to the terminating NUL.
uint8_t runStatement(const char* sql, int64_t size) {
  if (g_engine == nullptr || sql == nullptr) return 0;
  try {
    return g_engine->executeSql(g_engine->currentConnectionId, sql, size) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    g_engine->lastError = tabulex::kOutOfMemory;
  } catch (...) {
    g_engine->lastError = tabulex::kProgramError;
  }
  if (tabulex::Connection* connection = current()) {
    connection->lastError = g_engine->lastError;
    connection->result.dropCursor();
  }
  return 0;
}

}  // namespace

extern "C" {

int32_t _Connect(const char* user, const char* password, const char* server) {
  if (g_engine == nullptr) return 0;
  try {
    int32_t id = g_engine->connectUser(user, password);
    g_engine->currentConnectionId = id;
    if (server != nullptr) return notice("Server kann nicht angegeben werden");
    return id;
  } catch (...) {
    g_engine->lastError = tabulex::kOutOfMemory;
    return 0;
  }
}

uint8_t _SQL(const char* sql) {
  return runStatement(sql, -1);
}

uint8_t _SQLSize(const char* sql, int32_t size) {
  return runStatement(sql, size);
}

int32_t _GetErrorNr(void) {
  if (g_engine == nullptr) return 0;
  return g_engine->errorNumber();
}

const char* _GetDBError(void) {
  if (g_engine == nullptr) return nullptr;
  return g_engine->errorText();
}

int32_t _GetSPCount(void) {
  if (g_engine == nullptr) return 0;
  tabulex::Connection* connection = current();
  return connection == nullptr ? 0 : connection->result.columnCount();
}

char** _GetSpalten(void) {
  if (g_engine == nullptr) return nullptr;
  tabulex::Connection* connection = current();
  return connection == nullptr ? nullptr : connection->result.columnNames();
}

char** _GetZeile(void) {
  if (g_engine == nullptr) return nullptr;
  tabulex::Connection* connection = current();
  return connection == nullptr ? nullptr : connection->result.nextRow();
}

const char TabulexProductName[] = "Tabulex";

const uint32_t* _GetZeilenLaengen(void) {
  if (g_engine == nullptr) return nullptr;
  tabulex::Connection* connection = current();
  return connection == nullptr ? nullptr : connection->result.currentLengths();
}

int32_t _GetRowCount(void) {
  if (g_engine == nullptr) return 0;
  tabulex::Connection* connection = current();
  return connection == nullptr ? 0 : connection->result.rowCount();
}

uint64_t _GetLastID(void) {
  if (g_engine == nullptr) return 0;
  tabulex::Connection* connection = current();
  return connection == nullptr ? 0 : connection->lastId;
}

uint64_t _GetLastZeit(void) {
  if (g_engine == nullptr) return 0;
  tabulex::Connection* connection = current();
  return connection == nullptr ? 0 : connection->durationMs;
}

int32_t _ServerShutDown(void) {
  if (g_engine == nullptr) return 0;
  return notice("Der Server kann nicht beendet werden.");
}

void GetVerbindung(const char*, const char*, const char*) {}

uint8_t SetVerbindung(const char*, const char*, const char*) {
  return 0;
}

}  // extern "C"
