// Shared helpers of the engine tests: a temporary folder per test, file helpers, an engine fixture with a
// logged-in connection and result readers, and a runner for the interface host program.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tabulex/engine.h"

namespace tabulex::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabulex-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
    m_path += "/";
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::stringstream buffer;
  buffer << stream.rdbuf();
  return buffer.str();
}

// An engine whose host folder is a fresh temporary folder, with the database in "db/" and one root login.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder.path() + "db");
    writeFile(folder.path() + "Tabulex.ini", "DB_Pfad \"" + folder.path() + "db/\"\r\n" + extraConfig());
    engine = std::make_unique<Engine>(folder.path());
    connectionId = engine->connectUser("root", "pokel");
    ASSERT_NE(connectionId, 0);
    engine->currentConnectionId = connectionId;
  }
  virtual std::string extraConfig() { return ""; }

  Connection& connection() { return *engine->findConnection(connectionId); }
  // The statement's byte length bounds it, as _SQLSize does: a test string never leaves its buffer.
  bool run(const std::string& sql) {
    return engine->executeSql(connectionId, sql.c_str(), static_cast<int64_t>(sql.size()));
  }
  bool runBytes(const std::string& sql) {
    return engine->executeSql(connectionId, sql.c_str(), static_cast<int64_t>(sql.size()));
  }
  void expectRun(const std::string& sql) {
    ASSERT_TRUE(run(sql)) << sql << " failed with " << int(connection().lastError) << ": " << engine->errorText();
  }
  int error() { return connection().lastError; }
  std::string errorText() { return engine->errorText(); }
  std::string dbPath(const std::string& name) { return folder.path() + "db/" + name; }

  // Every result row, its texts joined by "|" ("~" for an absent text).
  std::vector<std::string> rows() {
    std::vector<std::string> result;
    ResultSet& set = connection().result;
    while (char** row = set.nextRow()) {
      std::string line;
      for (int32_t column = 0; column < set.columnCount(); ++column) {
        if (column > 0) line += "|";
        line += row[column] == nullptr ? "~" : row[column];
      }
      result.push_back(line);
    }
    return result;
  }
  std::vector<std::string> columnNames() {
    std::vector<std::string> names;
    ResultSet& set = connection().result;
    for (int32_t column = 0; column < set.columnCount(); ++column) names.push_back(set.columnNames()[column]);
    return names;
  }
  std::vector<std::string> query(const std::string& sql) {
    if (!run(sql)) {
      ADD_FAILURE() << sql << " failed with " << int(connection().lastError) << ": " << engine->errorText();
      return {};
    }
    return rows();
  }

  TempFolder folder;
  std::unique_ptr<Engine> engine;
  int32_t connectionId = 0;
};

inline std::string hex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string text;
  char digits[3];
  for (unsigned char byte : bytes) {
    snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

inline std::string programFolder() {
  char path[4096];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string text(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  return text.substr(0, text.rfind('/') + 1);
}

// Copies the host program and libtabulex.so into folder and runs the script there; the output lines.
inline std::vector<std::string> runHost(const std::string& folder, const std::string& script) {
  for (const char* name : {"tabulex_host", "libtabulex.so"}) {
    std::filesystem::copy_file(programFolder() + name, folder + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  writeFile(folder + "script.txt", script);
  std::string command = "cd '" + folder + "' && ./tabulex_host < script.txt 2>/dev/null";
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[8192];
  while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  if (pipe != nullptr) ::pclose(pipe);
  return lines;
}

}  // namespace tabulex::test
