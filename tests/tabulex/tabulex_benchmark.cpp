// Times the same workloads on the Tabulex engine and on SQLite (journal_mode=DELETE, synchronous=OFF, every
// statement its own transaction, as Tabulex writes every statement at once) over 10 000 and 100 000 rows and
// prints both side by side with their ratio. A statement repeated many times is given by its median time.
// Times are the process's CPU time (user and system, which includes the file writes into the page cache), so
// that other work on a busy machine does not count. Built on demand (target tabulex_benchmark, needs
// libsqlite3-dev), never run by the tests.
//
//   tabulex_benchmark [runs]   (8 runs unless given; each run builds both tables afresh at both sizes, one size
//                              after the other)
//
// Printed per size and statement: the medians over the runs of both engines' times, the median and the largest
// of the per-run ratios (Tabulex / SQLite), how many runs were above 1.0, and every run's ratio; then the growth
// of each engine's median from 10 000 to 100 000 rows (the factor per 10x rows), the median of each run's own
// growth and in how many runs Tabulex grew no more than SQLite did in the same run, and the load average before
// and after, since the machine the numbers came from may have been busy.
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tabulex/engine.h"

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void require(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// One engine behind a single "run this statement" call.
struct Database {
  std::function<void(const std::string&)> sql;
  bool quotesTexts = false;  // SQLite wants its text literals in single quotes
};

struct Step {
  const char* name;
  int repeats;  // 0: once, the whole statement timed
  std::function<std::string(int rows, int repeat, bool quoted)> statement;
};

std::string text(const std::string& value, bool quoted) {
  return quoted ? "'" + value + "'" : value;
}

// A spread of keys over the table, the same for both engines.
int keyAt(int rows, int repeat) {
  return static_cast<int>((static_cast<int64_t>(repeat) * 7919 + 13) % rows) + 1;
}

const std::vector<Step>& steps() {
  static const std::vector<Step> kSteps = {
      {"SELECT by key", 200,
       [](int rows, int repeat, bool) {
         return "SELECT Name FROM Teile WHERE Nummer=" + std::to_string(keyAt(rows, repeat));
       }},
      {"SELECT non-key WHERE", 5,
       [](int rows, int repeat, bool quoted) {
         return "SELECT Nummer FROM Teile WHERE Name=" + text("Teil" + std::to_string(keyAt(rows, repeat)), quoted);
       }},
      {"SELECT ORDER BY", 3,
       [](int, int, bool) { return std::string("SELECT Nummer, Wert FROM Teile ORDER BY Wert"); }},
      {"UPDATE by key", 200,
       [](int rows, int repeat, bool) {
         return "UPDATE Teile SET Gruppe=5 WHERE Nummer=" + std::to_string(keyAt(rows, repeat));
       }},
      {"DELETE by key", 200,
       [](int rows, int repeat, bool) {
         return "DELETE FROM Teile WHERE Nummer=" + std::to_string(keyAt(rows, repeat + 100000));
       }},
      {"UPDATE half the rows", 0,
       [](int rows, int, bool) { return "UPDATE Teile SET Gruppe=7 WHERE Nummer>" + std::to_string(rows / 2); }},
      {"DELETE half the rows", 0, [](int, int, bool) { return std::string("DELETE FROM Teile WHERE Gruppe=7"); }},
  };
  return kSteps;
}

struct Timing {
  double insertTotal = 0;           // seconds for every INSERT
  std::vector<double> stepSeconds;  // per step: the median statement, or the single one
};

Timing runSteps(const Database& db, int rows) {
  Timing timing;
  double started = cpuSeconds();
  for (int row = 1; row <= rows; ++row) {
    // Wert is unsorted, so that ORDER BY has real work.
    db.sql("INSERT INTO Teile VALUES(" + std::to_string(row) + "," +
           text("Teil" + std::to_string(row), db.quotesTexts) + "," + std::to_string(row % 100) + "," +
           std::to_string(static_cast<int64_t>(row) * 48271 % 1000003) + ")");
  }
  timing.insertTotal = cpuSeconds() - started;
  for (const Step& step : steps()) {
    std::vector<double> times;
    for (int repeat = 0; repeat < std::max(step.repeats, 1); ++repeat) {
      std::string statement = step.statement(rows, repeat, db.quotesTexts);
      double start = cpuSeconds();
      db.sql(statement);
      times.push_back(cpuSeconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    timing.stepSeconds.push_back(times[times.size() / 2]);
  }
  return timing;
}

Timing runTabulex(int rows, const std::string& folder) {
  std::filesystem::create_directories(folder + "db");
  FILE* ini = std::fopen((folder + "Tabulex.ini").c_str(), "wb");
  std::fprintf(ini, "DB_Pfad \"%sdb/\"\r\n", folder.c_str());
  std::fclose(ini);
  tabulex::Engine engine(folder);
  int32_t id = engine.connectUser("root", KORDALA_DEFAULT_DB_PASSWORD);
  Database db;
  db.sql = [&](const std::string& statement) {
    require(engine.executeSql(id, statement.c_str(), static_cast<int64_t>(statement.size())), statement);
    auto& result = engine.findConnection(id)->result;
    while (char** row = result.nextRow()) (void)row;
  };
  db.sql("CREATE TABLE Teile (Nummer INT PRIMARY KEY, Name CHAR(40), Gruppe INT, Wert INT)");
  return runSteps(db, rows);
}

int countRow(void* rows, int, char**, char**) {
  ++*static_cast<int*>(rows);
  return 0;
}

Timing runSqlite(int rows, const std::string& folder) {
  sqlite3* handle = nullptr;
  require(sqlite3_open((folder + "bench.sqlite").c_str(), &handle) == SQLITE_OK, "sqlite3_open");
  Database db;
  db.quotesTexts = true;
  int rowCount = 0;
  db.sql = [&](const std::string& statement) {
    require(sqlite3_exec(handle, statement.c_str(), countRow, &rowCount, nullptr) == SQLITE_OK, statement);
  };
  db.sql("PRAGMA journal_mode=DELETE");
  db.sql("PRAGMA synchronous=OFF");
  db.sql("CREATE TABLE Teile (Nummer INTEGER PRIMARY KEY, Name TEXT, Gruppe INT, Wert INT)");
  Timing timing = runSteps(db, rows);
  sqlite3_close(handle);
  return timing;
}

struct Measured {
  double tabulex = 0;
  double sqlite = 0;
  double ratio() const { return sqlite > 0 ? tabulex / sqlite : 0.0; }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The statements' names and one measurement per run, for one table size.
struct SizeResults {
  int rows = 0;
  std::vector<std::string> names;
  std::vector<std::vector<Measured>> runs;  // [statement][run]
};

SizeResults emptyResults(int rows) {
  SizeResults results;
  results.rows = rows;
  results.names.push_back("INSERT (one row)");
  for (const Step& step : steps()) results.names.push_back(step.name);
  results.runs.resize(results.names.size());
  return results;
}

// One run at the results' size: both engines on fresh tables.
void measureRun(SizeResults& results) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tabulex-bench-XXXXXX").string();
  std::string folder = std::string(::mkdtemp(pattern.data())) + "/";
  Timing tabulex = runTabulex(results.rows, folder);
  Timing sqlite = runSqlite(results.rows, folder);
  std::filesystem::remove_all(folder);
  results.runs[0].push_back({tabulex.insertTotal / results.rows, sqlite.insertTotal / results.rows});
  for (std::size_t step = 0; step < steps().size(); ++step) {
    results.runs[step + 1].push_back({tabulex.stepSeconds[step], sqlite.stepSeconds[step]});
  }
}

struct Summary {
  double tabulex = 0;  // medians over the runs, seconds
  double sqlite = 0;
};

Summary summarize(const std::vector<Measured>& runs) {
  std::vector<double> tabulex;
  std::vector<double> sqlite;
  for (const Measured& run : runs) {
    tabulex.push_back(run.tabulex);
    sqlite.push_back(run.sqlite);
  }
  return {median(tabulex), median(sqlite)};
}

void printSize(const SizeResults& results) {
  for (std::size_t statement = 0; statement < results.names.size(); ++statement) {
    const std::vector<Measured>& runs = results.runs[statement];
    Summary summary = summarize(runs);
    std::vector<double> ratios;
    for (const Measured& run : runs) ratios.push_back(run.ratio());
    auto above = std::count_if(ratios.begin(), ratios.end(), [](double ratio) { return ratio > 1.0; });
    std::string perRun;
    for (double ratio : ratios) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%s%.2f", perRun.empty() ? "" : " ", ratio);
      perRun += cell;
    }
    std::printf("| %7d | %-22s | %10.1f | %10.1f | %6.2f | %6.2f | %3ld/%-3zu | %s |\n", results.rows,
                results.names[statement].c_str(), summary.tabulex * 1e6, summary.sqlite * 1e6, median(ratios),
                *std::max_element(ratios.begin(), ratios.end()), static_cast<long>(above), ratios.size(),
                perRun.c_str());
  }
}

void printGrowth(const SizeResults& small, const SizeResults& large) {
  std::printf(
      "\nGrowth from %d to %d rows (per 10x rows): of the medians, and the median of the runs' own growth\n"
      "(a run measures both sizes one right after the other, under much the same load):\n\n",
      small.rows, large.rows);
  std::printf("| %-22s | %8s | %8s | %9s | %9s | %-15s |\n", "statement", "Tabulex", "SQLite", "Tabulex/r", "SQLite/r",
              "runs T <= S");
  std::printf("|------------------------|----------|----------|-----------|-----------|-----------------|\n");
  for (std::size_t statement = 0; statement < small.names.size(); ++statement) {
    Summary before = summarize(small.runs[statement]);
    Summary after = summarize(large.runs[statement]);
    std::vector<double> tabulexGrowth;
    std::vector<double> sqliteGrowth;
    int notWorse = 0;
    std::size_t runs = std::min(small.runs[statement].size(), large.runs[statement].size());
    for (std::size_t run = 0; run < runs; ++run) {
      const Measured& from = small.runs[statement][run];
      const Measured& to = large.runs[statement][run];
      double tabulex = from.tabulex > 0 ? to.tabulex / from.tabulex : 0.0;
      double sqlite = from.sqlite > 0 ? to.sqlite / from.sqlite : 0.0;
      tabulexGrowth.push_back(tabulex);
      sqliteGrowth.push_back(sqlite);
      if (tabulex <= sqlite) ++notWorse;
    }
    std::printf("| %-22s | %7.1fx | %7.1fx | %8.1fx | %8.1fx | %3d/%-11zu |\n", small.names[statement].c_str(),
                before.tabulex > 0 ? after.tabulex / before.tabulex : 0.0,
                before.sqlite > 0 ? after.sqlite / before.sqlite : 0.0, median(tabulexGrowth), median(sqliteGrowth),
                notWorse, runs);
  }
}

std::string loadAverage() {
  std::string text;
  if (FILE* file = std::fopen("/proc/loadavg", "rb")) {
    char line[128] = {};
    if (std::fgets(line, sizeof line, file) != nullptr) text = line;
    std::fclose(file);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.empty() ? "unknown" : text;
}

}  // namespace

int main(int argc, char** argv) {
  int runCount = argc > 1 ? std::atoi(argv[1]) : 8;
  if (runCount < 1) {
    std::fprintf(stderr, "usage: tabulex_benchmark [runs]\n");
    return 2;
  }
  std::string loadBefore = loadAverage();
  // The sizes take turns run by run: a change in the machine's load while the runs go on then reaches both
  // sizes alike, instead of all of one size (the growth compares the two).
  std::vector<SizeResults> sizes = {emptyResults(10000), emptyResults(100000)};
  for (int run = 0; run < runCount; ++run) {
    for (SizeResults& size : sizes) measureRun(size);
  }
  std::printf("%d runs; times in microseconds of CPU time, medians over the runs; ratio = Tabulex / SQLite\n\n",
              runCount);
  std::printf("| %7s | %-22s | %10s | %10s | %6s | %6s | %7s | %s |\n", "rows", "statement", "Tabulex", "SQLite",
              "ratio", "max", "> 1.0", "ratio per run");
  std::printf("|---------|------------------------|------------|------------|--------|--------|---------|---|\n");
  for (const SizeResults& size : sizes) printSize(size);
  printGrowth(sizes.front(), sizes.back());
  std::printf("\nload average before: %s\nload average after:  %s\n", loadBefore.c_str(), loadAverage().c_str());
  return 0;
}
