// The engine frame: error texts, connections, the statement context (see engine.h).
#include "tabulex/engine.h"

#include <time.h>

#include <algorithm>

#include "tabulex/text_1252.h"

namespace tabulex {

std::string_view standardErrorText(int code) {
  switch (code) {
    case -1:
      return "Programmfehler oder nicht zugeordneter Fehler"_t1252;
    case 0:
      return "Kein Fehler"_t1252;
    case 1:
      return "Tabelle ist schon vorhanden"_t1252;
    case 2:
      return "Tabelle existiert nicht"_t1252;
    case 3:
      return "Tabelle konnte nicht geöffnet werden"_t1252;
    case 4:
      return "Tabelle konnte nicht erzeugt werden"_t1252;
    case 5:
      return "Es wurde kein Name angegeben"_t1252;
    case 6:
      return "Speicherfehler!\nDer benötigte Speicher konnte nicht bereit gestellt werden!"_t1252;
    case 7:
      return "Fehler im Datenbank-Dateisystem"_t1252;
    case 8:
      return "Unterschiedliche Spaltenangaben"_t1252;
    case 9:
      return "Datensatz nicht vorhanden"_t1252;
    case 10:
      return "Syntaxfehler bei der SQL Abfrage"_t1252;
    case 11:
      return "Unbekannter Spaltentyp"_t1252;
    case 12:
      return "Fehler beim löschen der Datensätze"_t1252;
    case 14:
      return "Unbekannter Spaltenbezeichner"_t1252;
    case 15:
      return "Typ für Spalte fehlt"_t1252;
    case 16:
      return "Datei nicht vorhanden oder keine Berechtigung zum öffnen"_t1252;
    case 17:
      return "Spaltenangaben sind nicht eindeutig"_t1252;
    case 18:
      return "Tabellenangaben sind nicht eindeutig"_t1252;
    case 19:
      return "Tabellenbezug in der Abfrage ist nicht vorhanden"_t1252;
    case 20:
      return "Spaltenbezug in der Abfrage ist nicht vorhanden"_t1252;
    case 21:
      return "Pfad zur Datenbank ist nicht angegeben"_t1252;
    case 22:
      return "Spalte für Index nicht gefunden"_t1252;
    case 23:
      return "Spalte hat schon einen Index"_t1252;
    case 24:
      return "Zu viele Primärschlüssel"_t1252;
    case 25:
      return "Der Maximale Datenpuffer für die Abfrage ist zu klein!\n(MaxTablePuffer)\nInterner Fehler!"_t1252;
    case 27:
      return "Anzahl der Klammern stimmt nicht!"_t1252;
    default:
      return "Unbekannter Fehler"_t1252;  // also 13 and 26 with a connection
  }
}

namespace {
bool hasDetailText(int code) {
  return code == 2 || code == 3 || code == 10 || code == 14 || code == 16 || code == 17;
}
}  // namespace

void Connection::clearResult() {
  result.clear();
  hasDetail = false;
  detail.clear();
}

bool StatementContext::fail(int8_t code) {
  if (m_code == kOk) m_code = code;
  return false;
}

bool StatementContext::fail(int8_t code, std::string detail) {
  if (m_code == kOk) {
    m_code = code;
    if (connection != nullptr) {
      connection->detail = std::move(detail);
      connection->hasDetail = true;
    }
  }
  return false;
}

uint64_t tickMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

Engine::Engine(std::string folder) : hostFolder(std::move(folder)) {
  loadConfig();
}

Engine::~Engine() {
  StatementContext ctx(*this, nullptr);
  tables.closeAll(ctx);
}

std::span<uint8_t> Engine::moveBuffer(std::size_t byteCount) {
  std::size_t wanted = std::clamp<std::size_t>(byteCount, 1, kMoveBufferBytes);
  if (m_moveBufferBytes < wanted) {
    // Grown in steps of at least 64 KB, so that growing tables do not reallocate at every statement.
    std::size_t grown = std::max({wanted, m_moveBufferBytes * 2, std::size_t{1} << 16});
    grown = std::min(grown, kMoveBufferBytes);
    // Zeroed here, so that every page is mapped for writing before the kernel first reads file bytes into it:
    // left untouched, the first compaction that closes up rows inside the buffer took one more page fault per
    // page, several milliseconds in the middle of a DELETE.
    m_moveBuffer = std::make_unique<uint8_t[]>(grown);
    m_moveBufferBytes = grown;
  }
  return {m_moveBuffer.get(), wanted};
}

Connection* Engine::findConnection(int32_t id) {
  for (auto& connection : m_connections) {
    if (connection->id == id) return connection.get();
  }
  return nullptr;
}

int32_t Engine::chooseConnectionId() {
  int32_t id = m_nextId;
  bool clash = true;
  while (clash) {
    clash = false;
    for (auto& connection : m_connections) {
      if (connection->id == id) {
        id = (id == INT32_MAX) ? 1 : id + 1;  // wraps past the negative range would reach 0; skip it
        clash = true;
        break;
      }
    }
  }
  m_nextId = (id == INT32_MAX) ? 1 : id + 1;
  return id;
}

int32_t Engine::errorNumber() {
  Connection* connection = findConnection(currentConnectionId);
  if (connection == nullptr) {
    if (lastError == kOk) lastError = kNotLoggedIn;
    return lastError;
  }
  return connection->lastError;
}

const char* Engine::errorText() {
  Connection* connection = findConnection(currentConnectionId);
  if (connection == nullptr) {
    if (lastError == kOk) lastError = kNotLoggedIn;
    if (lastError == kLoginRefused) return "Benutzername oder Passwort falsch!";
    if (lastError == kFileSystem && !m_folderProblem.empty()) return m_folderProblem.c_str();
    // A login refused because the user table could not be read says why.
    if (lastError == kTableNotOpened || lastError == kFileSystem) return standardErrorText(lastError).data();
    return "User ist nicht angemeldet";
  }
  if (connection->hasDetail && hasDetailText(connection->lastError)) return connection->detail.c_str();
  // The standard texts are static views over NUL-terminated literals.
  return standardErrorText(connection->lastError).data();
}

}  // namespace tabulex
