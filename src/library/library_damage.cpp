// A library table whose file is damaged (see library_database.h): the
// message that names the file and what can be done, and setting the file
// aside with the rows that can still be read copied into a new table.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "library/library_database.h"
#include "library/sql_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"
#include "platform/core/user_folders.h"

namespace kd {
namespace {

constexpr std::int32_t kFileSystemError = 7;
constexpr std::int32_t kTableMissingError = 2;

// The tables' names and their columns in the order of CreateTableStatement.
struct TableLayout {
  const char* name;
  const char* columns;
};
const TableLayout kLayouts[3] = {
    {"Gruppen", "Gruppe,Art,HauptID,OwnerID,ID"},
    {"Symbole", "ID,Name,HauptID,GruppeID,Ge\xE4ndert,Favorit,Symbol,Daten"},
    {"Bauteile", "ID,Name,HauptID,GruppeID,HerstellerID,Ge\xE4ndert,Favorit,Daten"},
};

// One row as the engine returned it: each value's bytes, or none for an
// empty or missing one (which the engine cannot tell apart).
using CopiedRow = std::vector<std::optional<std::string>>;

// The first free name of the damaged file's place beside it.
std::string asideName(const std::string& path) {
  std::string aside = path + ".defekt";
  for (int number = 2; fileExists(aside); ++number) aside = path + ".defekt" + std::to_string(number);
  return aside;
}

// The file under its new name as well; a file system without links gets a copy.
bool keepUnder(const std::string& path, const std::string& aside) {
  if (::link(path.c_str(), aside.c_str()) == 0) return true;
  std::vector<std::uint8_t> bytes;
  return readWholeFile(path, bytes) && writeFileThroughTemp(aside, bytes.data(), bytes.size(), 0600);
}

std::string shownPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return (absolute.empty() ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

}  // namespace

bool LibraryDatabase::tableFileDamaged() const {
  return m_getErrorNr != nullptr && m_getErrorNr() == kFileSystemError;
}

bool LibraryDatabase::damagedTableSetAside(LibraryTable table) {
  if (tableFileDamaged()) return OfferSetAside(table);
  const bool missing = m_getErrorNr != nullptr && m_getErrorNr() == kTableMissingError;
  ShowDatabaseError(0);
  if (!missing) {
    m_unreadAtStart = true;
    return false;
  }
  // Without the table nothing can be taken back into it, not even by the synchronisation from a backup: it is
  // offered anew, empty, as the tables of a new library are.
  if (ShowDatabaseError(1) != IDYES) return false;
  if (!Sql(CreateTableStatement(table))) {
    ShowDatabaseError(0);
    return false;
  }
  return true;
}

std::string LibraryDatabase::databaseFolder() const {
  const std::string host = programFolder();
  std::string folder;
  std::vector<std::uint8_t> bytes;
  // The engine's rule: each line beginning with DB_Pfad and a quoted value sets it; short files only.
  if (readWholeFile(host + "Tabulex.ini", bytes) && !bytes.empty() && bytes.size() <= 999) {
    const std::string text(bytes.begin(), bytes.end());
    std::size_t position = 0;
    while (position < text.size()) {
      position = text.find_first_not_of(" \r\n", position);
      if (position == std::string::npos) break;
      std::size_t end = text.find_first_of("\r\n", position);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(position, end - position);
      if (line.rfind("DB_Pfad", 0) == 0) {
        const std::size_t quote = line.find_first_not_of(' ', 7);
        if (quote != std::string::npos && line[quote] == '"') {
          const std::size_t close = line.find('"', quote + 1);
          const std::string value =
              line.substr(quote + 1, close == std::string::npos ? std::string::npos : close - quote - 1);
          if (value.size() < 240) folder = value;
        }
      }
      position = end;
    }
  }
  if (!folder.empty()) return folder;
  // As the engine decides: a "Datenbank" folder beside the program is kept, else the user's data folder.
  std::error_code error;
  if (std::filesystem::is_directory(host + "Datenbank", error)) return host + "Datenbank/";
  return userDataFolder() + "kordala/Datenbank/";
}

std::uint32_t LibraryDatabase::readableRows(const char* table) {
  // A LIMIT reads no row past its count: the largest count that reads without an error is the number of rows
  // before the damage. Doubling finds a count that fails, halving the last one that does not.
  const auto reads = [&](std::uint32_t count) {
    return Sql(std::string("SELECT ID FROM ") + table + " LIMIT " + std::to_string(count));
  };
  constexpr std::uint32_t kMost = 1u << 30;
  std::uint32_t good = 0;
  std::uint32_t bad = 1;
  while (bad < kMost && reads(bad)) {
    good = bad;
    bad *= 2;
  }
  if (bad >= kMost) return good;
  while (bad - good > 1) {
    const std::uint32_t middle = good + (bad - good) / 2;
    (reads(middle) ? good : bad) = middle;
  }
  return good;
}

bool LibraryDatabase::OfferSetAside(LibraryTable table) {
  const TableLayout& layout = kLayouts[table];
  const std::string folder = databaseFolder();
  const std::string path = folder + layout.name + ".tfi";
  const char* engineText = m_getDbError != nullptr ? m_getDbError() : nullptr;
  std::string question = "Die Tabelle " + std::string(layout.name) + " der Bibliothek ist beschädigt";
  if (engineText != nullptr && *engineText != '\0') question += " (" + cp1252::toUtf8(engineText) + ")";
  question += ":\n" + shownPath(path) +
              "\n\nSolange die beschädigte Datei bleibt, lässt sich die Tabelle weder lesen noch ändern, auch "
              "nicht durch die Synchronisation der Bibliotheksverwaltung. Sie können die Datei beiseitelegen: Sie "
              "wird dann umbenannt (nicht gelöscht), und eine neue Tabelle übernimmt alle Zeilen, die sich noch "
              "lesen lassen; fehlende Einträge holt danach die Synchronisation aus einer Sicherung zurück."
              "\n\nSoll die beschädigte Datei jetzt beiseitegelegt werden?";
  if (currentUiServices().messageBox(question, "Fehler", MB_ICONWARNING | MB_YESNO) != IDYES) return false;

  // The rows before the damage, copied before the engine lets go of the file.
  std::vector<CopiedRow> rows;
  const std::uint32_t readable = readableRows(layout.name);
  if (readable > 0 &&
      Sql(std::string("SELECT ") + layout.columns + " FROM " + layout.name + " LIMIT " + std::to_string(readable))) {
    std::size_t columns = 1;
    for (const char* at = layout.columns; *at != '\0'; ++at) columns += *at == ',' ? 1 : 0;
    while (char** row = NextRow()) {
      const std::uint32_t* lengths = RowLengths();
      CopiedRow copy;
      for (std::size_t column = 0; column < columns; ++column) {
        const char* value = row[column];
        const std::size_t length = value == nullptr ? 0 : lengths != nullptr ? lengths[column] : std::strlen(value);
        copy.push_back(length > 0 ? std::optional<std::string>(std::string(value, length)) : std::nullopt);
      }
      rows.push_back(std::move(copy));
    }
  }

  const std::string aside = asideName(path);
  const auto failed = [&](const std::string& why) {
    currentUiServices().messageBox(
        fileErrorMessage("Die beschädigte Datei konnte nicht beiseitegelegt werden", shownPath(path), why), "Fehler",
        MB_ICONWARNING | MB_OK);
    return false;
  };
  if (!keepUnder(path, aside)) return failed(lastSystemErrorText());
  // The engine removes the file's old name and forgets the table; the file itself lives on under the new name.
  if (!Sql(std::string("DROP TABLE ") + layout.name)) {
    std::remove(aside.c_str());
    return failed(m_getDbError != nullptr ? cp1252::toUtf8(m_getDbError()) : std::string());
  }
  // Key-index files of the old table would make the new one's key index refused.
  const std::string suffix = aside.substr(path.size());
  for (const char* extension : {".idx", ".ida"}) {
    const std::string index = folder + layout.name + extension;
    if (fileExists(index)) std::rename(index.c_str(), (index + suffix).c_str());
  }
  if (!Sql(CreateTableStatement(table))) {
    ShowDatabaseError(0);
    return false;
  }
  std::size_t kept = 0;
  for (const CopiedRow& row : rows) {
    std::string statement = std::string("INSERT INTO ") + layout.name + " VALUES(";
    for (std::size_t column = 0; column < row.size(); ++column) {
      if (column > 0) statement += ',';
      statement += row[column] ? QuotedSqlText(*row[column]) : std::string("NULL");
    }
    statement += ')';
    if (Sql(statement, static_cast<std::int32_t>(statement.size()))) ++kept;
  }
  currentUiServices().messageBox(
      "Die beschädigte Datei der Tabelle " + std::string(layout.name) + " wurde beiseitegelegt:\n" + shownPath(aside) +
          "\n\n" + std::to_string(kept) + (kept == 1 ? " Zeile ließ" : " Zeilen ließen") +
          " sich noch lesen und wurde" + (kept == 1 ? "" : "n") +
          " in die neue Tabelle übernommen. Fehlende Einträge können Sie mit der Synchronisation der "
          "Bibliotheksverwaltung aus einer Sicherung zurückholen.",
      "Bibliothek", MB_ICONINFORMATION | MB_OK);
  return true;
}

}  // namespace kd
