// Shared helpers of the engine tests: a temporary folder per test, file helpers, an engine fixture with a
// logged-in connection and result readers, and a runner for the interface host program.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tabulex/engine.h"

namespace tabulex::test {

// The library's group table as the program creates it.
inline constexpr const char* kCreateGruppen =
    "CREATE TABLE Gruppen (Gruppe char(40),Art TINYINT,HauptID UNSIGNED BIGINT,OwnerID UNSIGNED BIGINT,"
    "ID UNSIGNED BIGINT AUTO_INCREMENT Primary Key)";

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
  // Closes a table this engine holds, so that another process may take it.
  void closeTable(const std::string& name) {
    StatementContext ctx(*engine, nullptr);
    if (OpenTable* table = engine->tables.find(name)) TableCache::close(ctx, *table);
  }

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

// A second process on the same database folder, with its own engine and login: it runs `before`, reports,
// keeps every table it opened (and its lock) until release(), then runs `after` and ends. release() tells
// whether every statement of `after` succeeded; ran() whether the login and `before` did.
class OtherProcess {
 public:
  OtherProcess(const std::string& hostFolder, std::vector<std::string> before, std::vector<std::string> after = {},
               const char* user = "root", const char* password = "pokel") {
    int ready[2];
    int go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      // The tables this test's own engine holds stay its own: inherited descriptors would share its locks.
      for (int descriptor = 3; descriptor < 1024; ++descriptor) {
        if (descriptor != ready[1] && descriptor != go[0]) ::close(descriptor);
      }
      char status = '1';
      {
        Engine engine(hostFolder);
        int32_t id = engine.connectUser(user, password);
        if (id == 0) status = '0';
        for (const auto& sql : before) {
          if (!engine.executeSql(id, sql.c_str(), static_cast<int64_t>(sql.size()))) status = '0';
        }
        if (::write(ready[1], &status, 1) != 1) ::_exit(3);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) ::_exit(3);
        for (const auto& sql : after) {
          if (!engine.executeSql(id, sql.c_str(), static_cast<int64_t>(sql.size()))) ::_exit(1);
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    m_go = go[1];
    char status = '0';
    m_ran = ::read(ready[0], &status, 1) == 1 && status == '1';
    ::close(ready[0]);
  }
  ~OtherProcess() { release(); }
  bool ran() const { return m_ran; }
  bool release() {
    if (m_pid <= 0) return false;
    if (::write(m_go, "x", 1) != 1) return false;
    ::close(m_go);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t m_pid = -1;
  int m_go = -1;
  bool m_ran = false;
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
