// Reading Tabulex.ini beside the host program: the database folder (DB_Pfad), the statement log (Logdatei)
// and the fallback login's password (Passwort). Called once by the engine's constructor.
#include <fcntl.h>
#include <sys/stat.h>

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

}  // namespace

void Engine::loadConfig() {
  std::string folder;
  std::string password = kDefaultFallbackPassword;
  FileHandle file(::open((hostFolder + "Tabulex.ini").c_str(), O_RDONLY | O_CLOEXEC));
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
  if (logEnabled) {
    logFile.reset(::open((hostFolder + "ServerLog.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  }
  databaseFolder = folder.empty() ? hostFolder + "Datenbank/" : folder;
}

}  // namespace tabulex
