// Reading Tabulex.ini beside the host program: the database folder (DB_Pfad), the statement log (Logdatei)
// and the fallback login's password (Passwort). Called once by the engine's constructor, which also makes
// a missing database folder.
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tabulex/engine.h"

namespace tabulex {

namespace {

constexpr std::size_t kMaxConfigValue = 240;
#ifndef KORDALA_DEFAULT_DB_PASSWORD
#error "KORDALA_DEFAULT_DB_PASSWORD is set by the build"
#endif
// The program's default database password (one build setting for both); the fallback account accepts it
// unless Tabulex.ini names another.
constexpr const char* kDefaultFallbackPassword = KORDALA_DEFAULT_DB_PASSWORD;

bool startsWith(const std::string& text, std::size_t position, std::string_view key) {
  return text.compare(position, key.size(), key) == 0;
}

std::size_t skipBlanks(const std::string& text, std::size_t position) {
  while (position < text.size() && text[position] == ' ') ++position;
  return position;
}

// A value in double quotes running to the next quote, CR or the end; false when it does not start with a quote.
bool quotedValue(const std::string& text, std::size_t position, std::string& value) {
  if (position >= text.size() || text[position] != '"') return false;
  std::size_t end = position + 1;
  while (end < text.size() && text[end] != '"' && text[end] != '\r') ++end;
  value = text.substr(position + 1, end - position - 1);
  return true;
}

std::string scrambled(std::string_view plain) {
  std::string result;
  for (char byte : plain) result.push_back(static_cast<char>(static_cast<uint8_t>(byte) ^ kScrambleKey));
  result.push_back(static_cast<char>(kScrambleKey));  // the scrambled terminator
  return result;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's data folder with a trailing '/': $XDG_DATA_HOME, or ~/.local/share/ when that is unset, empty
// or not absolute (such values are to be ignored). The home folder is $HOME, else the password entry's.
std::string userDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/";
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != '\0') {
    home = variable;
  } else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    home = entry->pw_dir;
  }
  return home + "/.local/share/";
}

// Makes the folder and every missing parent with mode 0700 (the library is the user's own); true when it
// exists as a folder afterwards.
bool makeFolderPath(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return isFolder(folder);
}

// The folder that holds the database folder: its parent, with a trailing '/' ("" for a relative one-level
// folder, that is the current folder).
std::string parentFolder(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

}  // namespace

void Engine::loadConfig() {
  std::string folder;
  std::string password = kDefaultFallbackPassword;
  FileHandle file(openRegularFile((hostFolder + "Tabulex.ini").c_str(), O_RDONLY));
  struct stat info {};
  if (!file.isOpen()) {
    lastError = kNoDatabasePath;
  } else if (fstat(file.get(), &info) == 0 && info.st_size >= 1 && info.st_size <= 999) {
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    ssize_t got = ::read(file.get(), text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::size_t position = 0;
    while (position < text.size()) {
      while (position < text.size() && (text[position] == ' ' || text[position] == '\r' || text[position] == '\n'))
        ++position;
      std::size_t lineEnd = text.find_first_of("\r\n", position);
      if (lineEnd == std::string::npos) lineEnd = text.size();
      std::string line = text.substr(position, lineEnd - position);
      std::string value;
      if (startsWith(line, 0, "DB_Pfad")) {
        if (quotedValue(line, skipBlanks(line, 7), value) && value.size() < kMaxConfigValue) folder = value;
      } else if (startsWith(line, 0, "Logdatei")) {
        std::size_t valueAt = skipBlanks(line, 8);
        if (valueAt < line.size() && line[valueAt] == '1') logEnabled = true;
      } else if (startsWith(line, 0, "Passwort")) {
        if (quotedValue(line, skipBlanks(line, 8), value) && value.size() < kMaxConfigValue) password = value;
      }
      position = lineEnd;
    }
  }
  m_fallbackPasswordScrambled = scrambled(password);
  password.assign(password.size(), '\0');
  // A folder named in Tabulex.ini wins; a "Datenbank" folder that already lies beside the program is kept
  // (older installations); otherwise the library belongs to the user, in the user's data folder.
  if (!folder.empty()) {
    databaseFolder = folder;
  } else if (isFolder(hostFolder + "Datenbank")) {
    databaseFolder = hostFolder + "Datenbank/";
  } else {
    databaseFolder = userDataFolder() + "kordala/Datenbank/";
  }
  if (!makeFolderPath(databaseFolder)) {
    m_folderProblem = "Der Datenbankordner \"" + databaseFolder + "\" konnte nicht angelegt werden.";
  } else if (logEnabled) {
    logFile.reset(
        openRegularFile((parentFolder(databaseFolder) + "ServerLog.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600));
  }
}

}  // namespace tabulex
