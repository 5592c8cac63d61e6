// Times the same INSERT, SELECT with WHERE, UPDATE and DELETE workloads on the Tabulex engine and on SQLite
// over 10 000 and 100 000 rows and prints both times side by side. Built on demand (target
// tabulex_benchmark), never run by the tests.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tabulex/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Workload {
  int rows;
  std::string insert(int row) const {
    return "INSERT INTO Teile VALUES(" + std::to_string(row) + ",Teil" + std::to_string(row) + "," +
           std::to_string(row % 100) + ")";
  }
  std::string select(int query) const {
    return "SELECT Name FROM Teile WHERE Nummer=" + std::to_string(query * rows / 20 + 1);
  }
  std::string update() const { return "UPDATE Teile SET Gruppe=7 WHERE Nummer>" + std::to_string(rows / 2); }
  std::string remove() const { return "DELETE FROM Teile WHERE Gruppe=7"; }
};

struct Times {
  double insert = 0, select = 0, update = 0, remove = 0;
};

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

Times runTabulex(const Workload& workload, const std::string& folder) {
  std::filesystem::create_directories(folder + "db");
  FILE* ini = std::fopen((folder + "Tabulex.ini").c_str(), "wb");
  std::fprintf(ini, "DB_Pfad \"%sdb/\"\r\n", folder.c_str());
  std::fclose(ini);
  tabulex::Engine engine(folder);
  int32_t id = engine.connectUser("root", "pokel");
  auto sql = [&](const std::string& text) { require(engine.executeSql(id, text.c_str()), text.c_str()); };
  sql("CREATE TABLE Teile (Nummer INT, Name CHAR(40), Gruppe INT)");
  Times times;
  times.insert = seconds([&] { for (int row = 1; row <= workload.rows; ++row) sql(workload.insert(row)); });
  times.select = seconds([&] { for (int query = 0; query < 20; ++query) sql(workload.select(query)); });
  times.update = seconds([&] { sql(workload.update()); });
  times.remove = seconds([&] { sql(workload.remove()); });
  return times;
}

Times runSqlite(const Workload& workload, const std::string& folder) {
  sqlite3* db = nullptr;
  require(sqlite3_open((folder + "bench.sqlite").c_str(), &db) == SQLITE_OK, "sqlite3_open");
  auto sql = [&](const std::string& text) {
    require(sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, text.c_str());
  };
  sql("CREATE TABLE Teile (Nummer INT, Name CHAR(40), Gruppe INT)");
  Times times;
  // Each statement in its own transaction, like Tabulex, which writes every INSERT at once.
  times.insert = seconds([&] {
    sql("PRAGMA synchronous=OFF");
    for (int row = 1; row <= workload.rows; ++row) {
      std::string text = workload.insert(row);
      text.replace(text.find("VALUES(") + 7 + std::to_string(row).size() + 1, 0, "'");
      text.insert(text.find(',', text.find('\'')), "'");
      sql(text);
    }
  });
  times.select = seconds([&] { for (int query = 0; query < 20; ++query) sql(workload.select(query)); });
  times.update = seconds([&] { sql(workload.update()); });
  times.remove = seconds([&] { sql(workload.remove()); });
  sqlite3_close(db);
  return times;
}

}  // namespace

int main() {
  std::printf("%8s  %-22s %10s %10s\n", "rows", "workload", "Tabulex s", "SQLite s");
  for (int rowCount : {10000, 100000}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabulex-bench-XXXXXX").string();
    std::string folder = std::string(::mkdtemp(pattern.data())) + "/";
    Workload workload{rowCount};
    Times tabulex = runTabulex(workload, folder);
    Times sqlite = runSqlite(workload, folder);
    std::printf("%8d  %-22s %10.3f %10.3f\n", rowCount, "INSERT (one per row)", tabulex.insert, sqlite.insert);
    std::printf("%8d  %-22s %10.3f %10.3f\n", rowCount, "SELECT WHERE (20x)", tabulex.select, sqlite.select);
    std::printf("%8d  %-22s %10.3f %10.3f\n", rowCount, "UPDATE WHERE (half)", tabulex.update, sqlite.update);
    std::printf("%8d  %-22s %10.3f %10.3f\n", rowCount, "DELETE WHERE (half)", tabulex.remove, sqlite.remove);
    std::filesystem::remove_all(folder);
  }
  return 0;
}
