// Fuzz target of the SQL engine: statements and damaged table files. The first byte of an input picks what
// the rest is:
//   'S'  statements, one per line, run against a fresh database holding a keyed fixed-row table G, a keyed
//        variable-row table B and a user table System; each line is run with its length (escaped NUL bytes
//        allowed), and a line holding a backslash or a NUL once more as a NUL-terminated text;
//   any other byte: the image of a table file T.tfi (also installed as the user table System), on which a
//        login and a fixed round of reading and changing statements run.
// Results are not checked: a crash or a sanitizer report is the finding.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the sanitizer build as a replay of the stored
// corpus and its damaged variants (tabulex_replay_main.cpp).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tabulex/engine.h"

namespace {

// The host folder of every engine of this process, removed when the process ends.
class HostFolder {
 public:
  HostFolder() {
    // Every input sets up a database: in memory when the system offers a memory file system.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tabulex-fuzz-XXXXXX").string();
    m_path = std::string(::mkdtemp(pattern.data())) + "/";
    std::ofstream(m_path + "Tabulex.ini", std::ios::binary) << "DB_Pfad \"" << m_path << "db/\"\r\n";
  }
  ~HostFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

const std::string& hostFolder() {
  static const HostFolder folder;
  return folder.path();
}

// A fresh, empty database folder for every input.
std::string freshDatabase() {
  std::string database = hostFolder() + "db/";
  std::filesystem::remove_all(database);
  std::filesystem::create_directories(database);
  return database;
}

void run(tabulex::Engine& engine, int32_t id, const std::string& statement) {
  engine.executeSql(id, statement.c_str(), static_cast<int64_t>(statement.size()));
  if (tabulex::Connection* connection = engine.findConnection(id)) {
    while (char** row = connection->result.nextRow()) (void)row;
  }
}

void runStatements(const std::string& script) {
  freshDatabase();
  tabulex::Engine engine(hostFolder());
  int32_t id = engine.connectUser("root", KORDALA_DEFAULT_DB_PASSWORD);
  for (const char* setup :
       {"CREATE TABLE G (Gruppe char(40),Art TINYINT,HauptID UNSIGNED BIGINT,ID UNSIGNED BIGINT AUTO_INCREMENT "
        "Primary Key)",
        "INSERT INTO G VALUES(Favoriten,3,100,NULL)", "INSERT INTO G VALUES(Symbole,4,200,NULL)",
        "CREATE TABLE B (ID INT PRIMARY KEY, Name CHAR(8), Daten BLOB, Zeit TIMESTAMP)",
        "INSERT INTO B VALUES(1,eins,abc,NULL)", "INSERT INTO B VALUES(2,zwei,\"d\\\"e\",NULL)",
        "CREATE TABLE System (Benutzer CHAR(20), Passwort CHAR(20) ENCRYPTED)",
        "INSERT INTO System VALUES(Gast,gast)"}) {
    run(engine, id, setup);
  }
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    run(engine, id, line);
    if (line.find_first_of(std::string("\\\0", 2)) != std::string::npos) {
      // The same bytes as a NUL-terminated text without length: read up to its first NUL and never beyond.
      std::vector<char> terminated(line.begin(), line.end());
      terminated.push_back('\0');
      engine.executeSql(id, terminated.data());
    }
    start = end + 1;
  }
}

void runOnTableFile(const std::string& image) {
  std::string database = freshDatabase();
  std::ofstream(database + "T.tfi", std::ios::binary) << image;
  std::ofstream(database + "System.tfi", std::ios::binary) << image;
  tabulex::Engine engine(hostFolder());
  engine.connectUser("Gast", "gast");
  int32_t id = engine.connectUser("root", KORDALA_DEFAULT_DB_PASSWORD);
  if (id == 0) {
    std::filesystem::remove(database + "System.tfi");
    id = engine.connectUser("root", KORDALA_DEFAULT_DB_PASSWORD);
  }
  for (const char* statement :
       {"SELECT * FROM T", "SELECT * FROM T WHERE ID=2", "SELECT * FROM T ORDER BY ID LIMIT 3", "SELECT * FROM System",
        "INSERT INTO T VALUES(7,neu)", "INSERT INTO T VALUES(8,neu,xyz)", "INSERT INTO T VALUES(9,neu,xyz,NULL)",
        "UPDATE T SET Daten="
        "0123456789012345678901234567890 WHERE ID=1",
        "UPDATE T SET Name=x WHERE ID>0", "SELECT * FROM T WHERE ID=7", "DELETE FROM T WHERE ID=2",
        "DELETE FROM T WHERE ID>8 OR Name=x", "SELECT * FROM T", "DELETE FROM T", "INSERT INTO T VALUES(1,a,b)",
        "SELECT * FROM T", "DROP TABLE T"}) {
    run(engine, id, statement);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 'S')
    runStatements(rest);
  else
    runOnTableFile(rest);
  return 0;
}
