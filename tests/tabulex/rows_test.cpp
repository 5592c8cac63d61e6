// INSERT, UPDATE and DELETE: stored values, AUTO_INCREMENT, resized BLOB rows, removal across windows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "tabulex/text_number.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

using Rows = std::vector<std::string>;

// A full disk, as far as this process is concerned: no file may grow beyond bytes while the guard lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_saved{};
  sighandler_t m_handler = SIG_DFL;
};

class RowChanges : public EngineTest {
 protected:
  void insertRootGroups() {
    expectRun(kCreateGruppen);
    const char* values[] = {"Favoriten,3,100,0,NULL",       "Favoriten,4,100,0,NULL",
                            "Benutzersymbole,3,200,0,NULL", "Benutzerbauteile,4,200,0,NULL",
                            "Standardsymbole,3,300,0,NULL", "Standardbauteile,4,300,0,NULL"};
    for (uint64_t index = 0; index < 6; ++index) {
      expectRun(std::string("INSERT INTO Gruppen VALUES(") + values[index] + ")");
      EXPECT_EQ(connection().lastId, index + 1);
    }
  }
};

// A disk that really fills up: a small file system of its own over the table folder, mounted in a mount namespace
// of this process (so nothing outside it sees the mount). Needs the right to mount; skipped without it. Unlike a
// limit on the file size (FileSizeLimit), which refuses a write before it starts, a full disk takes what fits.
class RowChangesOnSmallDisk : public RowChanges {
 protected:
  void SetUp() override {
    std::string tables = folder.path() + "db";
    std::filesystem::create_directory(tables);
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tabulex-test", tables.c_str(), "tmpfs", 0, "size=192k") != 0) {
      GTEST_SKIP() << "a small file system cannot be mounted here";
    }
    m_mounted = tables;
    RowChanges::SetUp();
  }
  void TearDown() override {
    engine.reset();  // closes the table files
    if (!m_mounted.empty()) ::umount2(m_mounted.c_str(), MNT_DETACH);
  }

  // Fills the disk and then frees bytes of it again (rounded to whole pages by the file system).
  void leaveFree(std::size_t bytes) {
    int filler = ::open(dbPath("Fueller").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(filler, 0);
    const std::string page(4096, 'f');
    off_t written = 0;
    while (::write(filler, page.data(), page.size()) == static_cast<ssize_t>(page.size())) written += 4096;
    ASSERT_GT(written, static_cast<off_t>(bytes));
    ASSERT_EQ(::ftruncate(filler, written - static_cast<off_t>(bytes)), 0);
    ::close(filler);
  }

 private:
  std::string m_mounted;
};

// A BLOB that grows moves the rows behind it. When the disk cannot hold the longer file, the statement fails with
// 7 before anything moved: every row keeps its value and the file its size. Once there is room, it succeeds.
TEST_F(RowChangesOnSmallDisk, ARowThatOutgrowsTheFreeRoomChangesNothing) {
  expectRun("CREATE TABLE B (n INT, Daten BLOB)");
  Rows expected;
  for (int row = 1; row <= 3; ++row) {
    std::string data(20000, static_cast<char>('a' + row));
    expectRun("INSERT INTO B VALUES(" + std::to_string(row) + "," + data + ")");
    expected.push_back(std::to_string(row) + "|" + data);
  }
  closeTable("B");
  ASSERT_NO_FATAL_FAILURE(leaveFree(8192));
  const auto size = std::filesystem::file_size(dbPath("B.tfi"));
  const std::string grown(40000, 'z');
  EXPECT_FALSE(run("UPDATE B SET Daten=" + grown + " WHERE n=1"));
  EXPECT_EQ(error(), kFileSystem);
  closeTable("B");
  EXPECT_EQ(std::filesystem::file_size(dbPath("B.tfi")), size);
  EXPECT_EQ(query("SELECT * FROM B"), expected);

  std::filesystem::remove(dbPath("Fueller"));
  expectRun("UPDATE B SET Daten=" + grown + " WHERE n=1");
  expected[0] = "1|" + grown;
  closeTable("B");
  EXPECT_EQ(query("SELECT * FROM B"), expected);
}

TEST_F(RowChanges, AutoIncrementNumbersRowsAndNeverMovesBackwards) {
  insertRootGroups();
  expectRun("INSERT INTO Gruppen VALUES(Zehn,4,1,0,10)");
  EXPECT_EQ(connection().lastId, 10u);
  expectRun("INSERT INTO Gruppen VALUES(Elf,4,1,0,NULL)");
  EXPECT_EQ(connection().lastId, 11u);
  expectRun("INSERT INTO Gruppen VALUES(Klein,4,1,0,5)");
  expectRun("INSERT INTO Gruppen VALUES(Zwoelf,4,1,0,NULL)");
  EXPECT_EQ(connection().lastId, 12u);
  EXPECT_EQ(query("SELECT ID FROM Gruppen WHERE Art=4, HauptID=1"), (Rows{"10", "11", "5", "12"}));
  // A failed INSERT leaves the counter where it was.
  EXPECT_FALSE(run("INSERT INTO Gruppen VALUES(Zu,4,1,0,NULL,7)"));
  EXPECT_EQ(error(), kColumnCountMismatch);
  expectRun("INSERT INTO Gruppen VALUES(Dreizehn,4,1,0,NULL)");
  EXPECT_EQ(connection().lastId, 13u);
  // A negative value in a signed counter column lies below the counter too; read as unsigned it had pinned the
  // counter at its top, so that every later row got the same number.
  expectRun("CREATE TABLE P (ID BIGINT AUTO_INCREMENT PRIMARY KEY, V INT)");
  expectRun("INSERT INTO P VALUES(NULL,1)");
  expectRun("INSERT INTO P VALUES(-7,2)");
  expectRun("INSERT INTO P VALUES(NULL,3)");
  EXPECT_EQ(connection().lastId, 2u);
  expectRun("UPDATE P SET ID=-9 WHERE V=1");
  expectRun("INSERT INTO P VALUES(NULL,4)");
  EXPECT_EQ(connection().lastId, 3u);
  EXPECT_EQ(query("SELECT ID FROM P"), (Rows{"-9", "-7", "2", "3"}));
}

TEST_F(RowChanges, ValuesAreConvertedCutAndStamped) {
  expectRun("CREATE TABLE V (c CHAR(40), d DATE, t TIME, ts TIMESTAMP)");
  expectRun("INSERT INTO V VALUES(" + std::string(50, 'x') + ",29.10.2019,12:30,NULL)");
  EXPECT_FALSE(run("INSERT INTO V VALUES(a,b)"));
  EXPECT_EQ(error(), kColumnCountMismatch);
  Rows rows = query("SELECT c, d, t, ts FROM V");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 41 + 20), std::string(40, 'x') + "|29.10.2019|12:30:00|");
  std::string stamp = rows[0].substr(61);
  EXPECT_EQ(stamp.size(), 23u);
  EXPECT_EQ(stamp[2], '.');
  EXPECT_EQ(stamp[13], ':');
}

TEST_F(RowChanges, UpdateChangesExactlyTheMatchingRows) {
  insertRootGroups();
  expectRun("UPDATE Gruppen SET Gruppe=Benutzerbauteile2 WHERE HauptID=200 AND Art=4");
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE HauptID=200"), (Rows{"Benutzersymbole", "Benutzerbauteile2"}));
  expectRun("UPDATE Gruppen SET OwnerID=7, Art=NULL WHERE ID>3");
  EXPECT_EQ(query("SELECT ID, OwnerID, Art FROM Gruppen"), (Rows{"1|0|3", "2|0|4", "3|0|3", "4|7|", "5|7|", "6|7|"}));
  EXPECT_FALSE(run("UPDATE Gruppen SET Farbe=1"));
  EXPECT_EQ(error(), kUnknownColumn);
  EXPECT_EQ(errorText(), "Unbekannter Spaltenbezeichner:\nFarbe");
}

TEST_F(RowChanges, UpdateStampsTheFirstTimestampColumnItDoesNotAssign) {
  expectRun("CREATE TABLE S (n INT, a TIMESTAMP, b TIMESTAMP)");
  expectRun("INSERT INTO S VALUES(1,\"1.1.2000 00:00\",\"1.1.2000 00:00\")");
  expectRun("UPDATE S SET n=2");
  Rows rows = query("SELECT n, a, b FROM S");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].substr(0, 12), "2|01.01.2000");
  EXPECT_EQ(rows[0].substr(rows[0].size() - 23), "01.01.2000 00:00:00:000");
}

// Fixed rows are changed where they lie: the bytes must be exactly those of a rebuilt row, presence bytes of kept
// columns written as 0 or 1, the key index and the AUTO_INCREMENT counter following the new key.
TEST_F(RowChanges, UpdateOfFixedRowsWritesTheBytesOfARebuiltRow) {
  expectRun("CREATE TABLE F (ID INT AUTO_INCREMENT PRIMARY KEY, Name CHAR(4) ENCRYPTED, N INT)");
  for (const char* values : {"NULL,ab,7", "NULL,cd,8", "NULL,NULL,9"}) {
    expectRun(std::string("INSERT INTO F VALUES(") + values + ")");
  }
  constexpr std::size_t kHeaderLength = 4 + 24 + (32 + 3) + (32 + 5) + (32 + 2);
  constexpr std::size_t kRowSize = 4 + 5 + 5 + 5;
  closeTable("F");
  std::string bytes = readFile(dbPath("F.tfi"));
  ASSERT_EQ(bytes.size(), kHeaderLength + 3 * kRowSize);
  bytes[kHeaderLength + kRowSize + 4 + 5] = 2;  // row 2: a presence byte only another writer would leave
  writeFile(dbPath("F.tfi"), bytes);
  expectRun("UPDATE F SET ID=50, N=NULL WHERE ID>1");
  closeTable("F");
  auto scrambled = [](const char* text) {
    std::string plain(text, 4);
    return scrambleText(plain);
  };
  auto field = [](int32_t value) { return std::string(1, '\1') + std::string(reinterpret_cast<char*>(&value), 4); };
  const std::string absent(5, '\0');
  const std::string length("\x13\0\0\0", 4);
  std::string expected = bytes.substr(0, kHeaderLength) + length + field(1) + "\1" + scrambled("ab\0\0") + field(7) +
                         length + field(50) + "\1" + scrambled("cd\0\0") + absent + length + field(50) + absent +
                         absent;
  uint32_t nextId = 51;
  std::memcpy(expected.data() + 28 + 28, &nextId, 4);
  EXPECT_EQ(readFile(dbPath("F.tfi")), expected);
  EXPECT_EQ(query("SELECT Name, N FROM F WHERE ID=50"), (Rows{"cd|"}));
  EXPECT_EQ(query("SELECT N FROM F WHERE ID=2"), Rows{});
  EXPECT_EQ(query("SELECT ID FROM F WHERE Name=ab"), Rows{"1"});
}

// Assignments of columns of every width, alone and next to each other (written as one run of bytes), give the
// rows exactly the bytes of rows inserted with the new values; the row they do not match keeps its bytes.
TEST_F(RowChanges, ChangedFixedRowsEqualRowsInsertedWithTheNewValues) {
  const char* columns = " (n INT, a CHAR(2), b CHAR(10), c CHAR(20), d INT, e CHAR(4), f CHAR(1))";
  const std::vector<std::string> names = {"n", "a", "b", "c", "d", "e", "f"};
  expectRun(std::string("CREATE TABLE Alt") + columns);
  expectRun(std::string("CREATE TABLE Neu") + columns);
  std::vector<std::vector<std::string>> model;
  for (int n = 1; n <= 3; ++n) {
    model.push_back({std::to_string(n), "pq", "rstuvwxyz", "ABCDEFGHIJKLMNOPQRST", "9", "WXYZ", "v"});
  }
  auto valuesOf = [](const std::vector<std::string>& row) {
    std::string values;
    for (const std::string& value : row) values += (values.empty() ? "" : ",") + value;
    return values;
  };
  for (const auto& row : model) expectRun("INSERT INTO Alt VALUES(" + valuesOf(row) + ")");
  const std::vector<std::vector<std::pair<std::string, std::string>>> statements = {
      {{"a", "xy"}},
      {{"b", "abcdefghij"}},
      {{"c", "01234567890123456789"}},
      {{"d", "42"}},
      {{"e", "NULL"}, {"f", "w"}},
      {{"d", "7"}, {"e", "efgh"}},
      {{"a", "NULL"}, {"b", "b"}, {"c", "c"}}};
  for (const auto& assignments : statements) {
    std::string set;
    for (const auto& [column, value] : assignments) {
      set += (set.empty() ? "" : ", ") + column + "=" + value;
      auto index = static_cast<std::size_t>(std::find(names.begin(), names.end(), column) - names.begin());
      for (std::size_t row = 1; row < model.size(); ++row) model[row][index] = value;
    }
    SCOPED_TRACE(set);
    expectRun("UPDATE Alt SET " + set + " WHERE n>1");
    expectRun("DELETE FROM Neu");
    for (const auto& row : model) expectRun("INSERT INTO Neu VALUES(" + valuesOf(row) + ")");
    closeTable("Alt");
    closeTable("Neu");
    std::string updated = readFile(dbPath("Alt.tfi"));
    std::string inserted = readFile(dbPath("Neu.tfi"));
    constexpr std::size_t kRows = 3 * (4 + 5 + 3 + 11 + 21 + 5 + 5 + 2);
    ASSERT_GE(updated.size(), kRows);
    ASSERT_EQ(updated.size(), inserted.size());
    EXPECT_EQ(updated.substr(updated.size() - kRows), inserted.substr(inserted.size() - kRows));
  }
}

// A scan decodes only the columns its conditions compare. A statement that changes the key while its conditions
// name other columns must still read the new key, else the index files the row under a stale key (the lookup
// by the new key finds nothing, the one by the old key finds the row); a DELETE selecting by another column
// must drop exactly the removed rows' keys.
TEST_F(RowChanges, KeyLookupsFollowChangesSelectedByOtherColumns) {
  expectRun("CREATE TABLE K (ID INT PRIMARY KEY, N INT)");
  for (const char* values : {"1,7", "2,8", "3,9"}) expectRun(std::string("INSERT INTO K VALUES(") + values + ")");
  expectRun("UPDATE K SET ID=60 WHERE N=8");
  expectRun("DELETE FROM K WHERE N=7");
  struct Lookup {
    int id;
    Rows rows;
  };
  for (const Lookup& lookup : {Lookup{60, {"8"}}, Lookup{2, {}}, Lookup{1, {}}, Lookup{3, {"9"}}}) {
    EXPECT_EQ(query("SELECT N FROM K WHERE ID=" + std::to_string(lookup.id)), lookup.rows) << lookup.id;
  }
}

TEST_F(RowChanges, ResizedBlobsKeepEveryOtherRowIntact) {
  for (int target = 1; target <= 3; ++target) {
    for (std::size_t size : {1u, 300u}) {
      run("DROP TABLE B");
      expectRun("CREATE TABLE B (n INT, Daten BLOB, k CHAR(3))");
      for (int row = 1; row <= 3; ++row) {
        expectRun("INSERT INTO B VALUES(" + std::to_string(row) + "," + std::string(20, char('a' + row)) + ",k" +
                  std::to_string(row) + ")");
      }
      expectRun("UPDATE B SET Daten=" + std::string(size, 'z') + " WHERE n=" + std::to_string(target));
      Rows expected;
      for (int row = 1; row <= 3; ++row) {
        std::string data = row == target ? std::string(size, 'z') : std::string(20, char('a' + row));
        expected.push_back(std::to_string(row) + "|" + data + "|k" + std::to_string(row));
      }
      EXPECT_EQ(query("SELECT * FROM B"), expected) << target << " " << size;
    }
  }
}

TEST_F(RowChanges, RowOf65534BytesIsAcceptedAnd65535Is25) {
  expectRun("CREATE TABLE Gross (Daten BLOB)");
  // A variable row: two length words, the field length, the presence byte and the data.
  expectRun("INSERT INTO Gross VALUES(" + std::string(65534 - 13, 'g') + ")");
  EXPECT_FALSE(run("INSERT INTO Gross VALUES(" + std::string(65535 - 13, 'g') + ")"));
  EXPECT_EQ(error(), kRowTooLarge);
  Rows rows = query("SELECT Daten FROM Gross");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 65521u);
}

TEST_F(RowChanges, DeleteWithoutWhereEmptiesTheTableAndResetsCounters) {
  insertRootGroups();
  expectRun("DELETE FROM Gruppen");
  EXPECT_EQ(query("SELECT * FROM Gruppen"), Rows{});
  EXPECT_EQ(std::filesystem::file_size(dbPath("Gruppen.tfi")), 218u);
  expectRun("INSERT INTO Gruppen VALUES(Neu,3,1,0,NULL)");
  EXPECT_EQ(connection().lastId, 1u);
}

TEST_F(RowChanges, DeleteByPrimaryKeyFinishesTheWindowAndOrBranchesDeleteEveryMatch) {
  insertRootGroups();
  expectRun("INSERT INTO Gruppen VALUES(Doppelt,4,1,0,5)");
  expectRun("DELETE FROM Gruppen WHERE ID=5");
  EXPECT_EQ(query("SELECT ID FROM Gruppen"), (Rows{"1", "2", "3", "4", "6"}));
  expectRun("DELETE FROM Gruppen WHERE ID=2 OR ID=3");
  EXPECT_EQ(query("SELECT ID FROM Gruppen"), (Rows{"1", "4", "6"}));
}

TEST_F(RowChanges, DeleteWithWhereRemovesExactlyTheMatchingRowsAcrossWindows) {
  expectRun("CREATE TABLE Fest (n INT, t CHAR(60))");
  expectRun("CREATE TABLE Var (n INT, d BLOB)");
  for (int row = 1; row <= 2000; ++row) {
    expectRun("INSERT INTO Fest VALUES(" + std::to_string(row) + ",t" + std::to_string(row) + ")");
    expectRun("INSERT INTO Var VALUES(" + std::to_string(row) + "," + std::string(row % 70 + 1, 'd') + ")");
  }
  for (const char* table : {"Fest", "Var"}) {
    auto before = std::filesystem::file_size(dbPath(std::string(table) + ".tfi"));
    ASSERT_GT(before, 100000u);
    expectRun(std::string("DELETE FROM ") + table + " WHERE n>5 AND n<1995");
    expectRun(std::string("DELETE FROM ") + table + " WHERE n=3");
    EXPECT_EQ(query(std::string("SELECT n FROM ") + table),
              (Rows{"1", "2", "4", "5", "1995", "1996", "1997", "1998", "1999", "2000"}))
        << table;
    EXPECT_LT(std::filesystem::file_size(dbPath(std::string(table) + ".tfi")), 2000u) << table;
  }
  EXPECT_EQ(query("SELECT d FROM Var WHERE n=1996"), Rows{std::string(1996 % 70 + 1, 'd')});
}

TEST_F(RowChanges, DeleteOfScatteredRowsKeepsEveryOtherRowIntactAcrossBlocks) {
  // Removed and kept rows alternate over several 64 KB blocks, so that kept rows straddle block ends.
  expectRun("CREATE TABLE Streu (n INT, g INT, d BLOB)");
  Rows kept;
  for (int row = 1; row <= 3000; ++row) {
    std::string data(static_cast<std::size_t>(row % 53 + 1), static_cast<char>('a' + row % 26));
    expectRun("INSERT INTO Streu VALUES(" + std::to_string(row) + "," + std::to_string(row % 3) + "," + data + ")");
    if (row % 3 != 1) kept.push_back(std::to_string(row) + "|" + data);
  }
  ASSERT_GT(std::filesystem::file_size(dbPath("Streu.tfi")), 2u * 65536u);
  expectRun("DELETE FROM Streu WHERE g=1");
  EXPECT_EQ(query("SELECT n, d FROM Streu"), kept);
  expectRun("DELETE FROM Streu WHERE n=2999");
  kept.erase(std::find(kept.begin(), kept.end(), "2999|" + std::string(2999 % 53 + 1, 'a' + 2999 % 26)));
  EXPECT_EQ(query("SELECT n, d FROM Streu"), kept);
}

// Removals at the head, in the middle, at the tail, of every other row and of blocks longer than the engine's
// move buffer (the tables are larger than it): the kept rows stay in order, the file shrinks by exactly the
// removed rows, and rows are found by key exactly when kept, both from the cache and from a fresh read of the file.
TEST_F(RowChanges, DeletesAnywhereKeepEveryOtherRowFindableByKey) {
  constexpr int kRows = 3000;
  struct Case {
    const char* where;
    std::function<bool(int)> removes;
  };
  const Case cases[] = {
      {"n=1", [](int n) { return n == 1; }},
      {"n=1500", [](int n) { return n == 1500; }},
      {"n=3000", [](int n) { return n == kRows; }},
      {"n<4 OR n>2996", [](int n) { return n < 4 || n > 2996; }},
      {"g=1", [](int n) { return n % 2 == 1; }},
      {"n>100 AND n<2900", [](int n) { return n > 100 && n < 2900; }},
      {"g=0 AND n>500", [](int n) { return n % 2 == 0 && n > 500; }},
  };
  struct Table {
    const char* definition;
    const char* dataColumn;
    std::function<std::string(int)> data;
    std::function<uint64_t(int)> rowBytes;
  };
  const Table tables[] = {
      {"(n INT PRIMARY KEY, g INT, t CHAR(200))", "t", [](int n) { return "t" + std::to_string(n); },
       [](int) { return uint64_t{4 + 5 + 5 + 201}; }},
      {"(n INT PRIMARY KEY, g INT, d BLOB)", "d",
       [](int n) { return std::string(static_cast<std::size_t>(n % 400 + 1), static_cast<char>('a' + n % 26)); },
       [](int n) { return uint64_t{8 + 5 + 5 + 4 + 1} + static_cast<uint64_t>(n % 400 + 1); }},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.definition);
    run("DROP TABLE D");
    expectRun(std::string("CREATE TABLE D ") + table.definition);
    uint64_t size = std::filesystem::file_size(dbPath("D.tfi"));
    for (int n = 1; n <= kRows; ++n) {
      expectRun("INSERT INTO D VALUES(" + std::to_string(n) + "," + std::to_string(n % 2) + "," + table.data(n) + ")");
      size += table.rowBytes(n);
    }
    closeTable("D");
    ASSERT_EQ(std::filesystem::file_size(dbPath("D.tfi")), size);
    ASSERT_GT(size, uint64_t{Engine::kMoveBufferBytes});
    const std::string image = readFile(dbPath("D.tfi"));
    for (const Case& testCase : cases) {
      SCOPED_TRACE(testCase.where);
      closeTable("D");
      writeFile(dbPath("D.tfi"), image);
      expectRun(std::string("DELETE FROM D WHERE ") + testCase.where);
      Rows kept;
      uint64_t keptSize = size;
      for (int n = 1; n <= kRows; ++n) {
        if (testCase.removes(n))
          keptSize -= table.rowBytes(n);
        else
          kept.push_back(std::to_string(n));
      }
      EXPECT_EQ(std::filesystem::file_size(dbPath("D.tfi")), keptSize);
      for (bool reopened : {false, true}) {
        if (reopened) closeTable("D");
        EXPECT_EQ(query("SELECT n FROM D"), kept) << (reopened ? "reopened" : "cached");
        for (int n : {1, 2, 3, 4, 100, 101, 500, 501, 502, 1499, 1500, 1501, 2899, 2900, 2996, 2997, 2999, 3000}) {
          Rows expected;
          if (!testCase.removes(n)) expected.push_back(std::to_string(n % 2) + "|" + table.data(n));
          EXPECT_EQ(query(std::string("SELECT g, ") + table.dataColumn + " FROM D WHERE n=" + std::to_string(n)),
                    expected)
              << n << (reopened ? " reopened" : " cached");
        }
      }
      // The index stays right for the next change: a key deleted and inserted again is found once.
      expectRun("DELETE FROM D WHERE n=" + kept.back());
      expectRun("INSERT INTO D VALUES(" + kept.back() + ",7,x)");
      EXPECT_EQ(query("SELECT g FROM D WHERE n=" + kept.back()), Rows{"7"});
    }
  }
}

// A compaction moves the kept bytes block by block through the engine's move buffer, so a row may end in one
// block and begin in the next. Whatever rows go, in one run or many, across a block's end or not, the file afterwards
// holds exactly the rows of a table made from the kept rows alone.
TEST_F(RowChanges, DeleteLeavesTheBytesOfATableMadeFromTheKeptRows) {
  constexpr int kRows = 20000;
  auto group = [](int n) { return n > kRows / 2 ? 7 : n % 100; };
  struct Case {
    const char* where;
    std::function<bool(int)> removes;
  };
  const Case cases[] = {
      {"n=2", [](int n) { return n == 2; }},
      {"g=7", [&](int n) { return group(n) == 7; }},  // a row in every hundred, then the whole second half
      {"g=1 OR g=3", [&](int n) { return group(n) == 1 || group(n) == 3; }},
      {"n>3000 AND n<3050", [](int n) { return n > 3000 && n < 3050; }},
      {"n>19000", [](int n) { return n > 19000; }},
  };
  struct Table {
    const char* definition;
    std::function<std::string(int)> values;
  };
  // Rows of 55 bytes and of 20 to 319 bytes: their ends fall anywhere in a block.
  const Table tables[] = {
      {"(n INT PRIMARY KEY, t CHAR(40), g INT)",
       [&](int n) { return std::to_string(n) + ",t" + std::to_string(n * 7) + "," + std::to_string(group(n)); }},
      {"(n INT PRIMARY KEY, d BLOB, g INT)",
       [&](int n) {
         return std::to_string(n) + "," + std::string(static_cast<std::size_t>(n % 300 + 1), 'a' + n % 26) + "," +
                std::to_string(group(n));
       }},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.definition);
    run("DROP TABLE D");
    expectRun(std::string("CREATE TABLE D ") + table.definition);
    for (int n = 1; n <= kRows; ++n) expectRun("INSERT INTO D VALUES(" + table.values(n) + ")");
    closeTable("D");
    const std::string image = readFile(dbPath("D.tfi"));
    ASSERT_GT(image.size(), std::size_t{1} << 20);  // many blocks of the move buffer
    for (const Case& testCase : cases) {
      SCOPED_TRACE(testCase.where);
      writeFile(dbPath("D.tfi"), image);
      expectRun(std::string("DELETE FROM D WHERE ") + testCase.where);
      closeTable("D");
      run("DROP TABLE K");
      expectRun(std::string("CREATE TABLE K ") + table.definition);
      for (int n = 1; n <= kRows; ++n) {
        if (!testCase.removes(n)) expectRun("INSERT INTO K VALUES(" + table.values(n) + ")");
      }
      closeTable("K");
      // The header keeps what the statements before set (a BLOB column's last width); the rows and their count
      // are what the kept rows alone give.
      std::string deleted = readFile(dbPath("D.tfi"));
      std::string expected = readFile(dbPath("K.tfi"));
      ASSERT_EQ(deleted.size(), expected.size());
      std::size_t rowsStart = readU32(reinterpret_cast<const uint8_t*>(expected.data()));
      EXPECT_EQ(deleted.substr(24, 4), expected.substr(24, 4)) << "row count";
      auto difference = std::mismatch(deleted.begin() + static_cast<std::ptrdiff_t>(rowsStart), deleted.end(),
                                      expected.begin() + static_cast<std::ptrdiff_t>(rowsStart));
      EXPECT_TRUE(difference.first == deleted.end())
          << "first difference at byte " << difference.first - deleted.begin();
    }
  }
}

// A table compacted here is read and changed correctly by the next process that opens it, and its changes are
// read correctly here; while the other process holds the table, a DELETE here is refused and changes nothing.
TEST_F(RowChanges, DeletesOfTwoProcessesOnOneTableSeeEachOthersRows) {
  expectRun("CREATE TABLE P (n INT PRIMARY KEY, d BLOB)");
  for (int n = 1; n <= 400; ++n) {
    std::string data(static_cast<std::size_t>(n % 50 + 1), 'p');
    expectRun("INSERT INTO P VALUES(" + std::to_string(n) + "," + data + ")");
  }
  expectRun("DELETE FROM P WHERE n=1");
  expectRun("DELETE FROM P WHERE n>100 AND n<200");
  closeTable("P");
  auto sizeBefore = std::filesystem::file_size(dbPath("P.tfi"));
  OtherProcess other(folder.path(), {"SELECT n FROM P WHERE n=150", "DELETE FROM P WHERE n=400",
                                     "DELETE FROM P WHERE n=250", "INSERT INTO P VALUES(1,neu)"});
  ASSERT_TRUE(other.ran());
  EXPECT_FALSE(run("DELETE FROM P WHERE n=2"));
  EXPECT_EQ(error(), kTableNotOpened);
  ASSERT_TRUE(other.release());
  Rows expected;
  for (int n = 2; n <= 399; ++n) {
    if ((n < 101 || n > 199) && n != 250) expected.push_back(std::to_string(n));
  }
  expected.push_back("1");
  EXPECT_EQ(query("SELECT n FROM P"), expected);
  EXPECT_EQ(query("SELECT d FROM P WHERE n=1"), Rows{"neu"});
  EXPECT_EQ(query("SELECT d FROM P WHERE n=399"), Rows{std::string(399 % 50 + 1, 'p')});
  EXPECT_LT(std::filesystem::file_size(dbPath("P.tfi")), sizeBefore);
}

TEST_F(RowChanges, UpdateAcrossManyWindowsRewritesEveryMatchingRow) {
  expectRun("CREATE TABLE Viele (n INT, d BLOB)");
  for (int row = 1; row <= 1500; ++row) {
    expectRun("INSERT INTO Viele VALUES(" + std::to_string(row) + ",abc)");
  }
  expectRun("UPDATE Viele SET d=" + std::string(100, 'x') + " WHERE n>1000");
  expectRun("UPDATE Viele SET d=y WHERE n<3");
  Rows rows = query("SELECT d FROM Viele");
  ASSERT_EQ(rows.size(), 1500u);
  EXPECT_EQ(rows[0], "y");
  EXPECT_EQ(rows[2], "abc");
  EXPECT_EQ(rows[1000], std::string(100, 'x'));
  EXPECT_EQ(rows[1499], std::string(100, 'x'));
}

TEST_F(RowChanges, UpdateThatWouldOutgrowTheRowWindowIsRefusedAndChangesNothing) {
  expectRun("CREATE TABLE U (ID INT,A BLOB,B BLOB)");
  expectRun("INSERT INTO U VALUES(1,NULL," + std::string(30000, 'b') + ")");
  expectRun("INSERT INTO U VALUES(2,a,b)");
  EXPECT_FALSE(run("UPDATE U SET A=\"" + std::string(40000, 'a') + "\""));
  EXPECT_EQ(error(), kRowTooLarge);
  EXPECT_EQ(query("SELECT ID, A, B FROM U"), (Rows{"1||" + std::string(30000, 'b'), "2|a|b"}));
  expectRun("INSERT INTO U VALUES(3,c,d)");
  expectRun("UPDATE U SET A=" + std::string(20000, 'a') + " WHERE ID=1");
  EXPECT_EQ(query("SELECT ID FROM U"), (Rows{"1", "2", "3"}));
}

TEST_F(RowChanges, InsertBehindARowCutShortKeepsEveryReadableRow) {
  for (const char* definition : {"(n INT, t CHAR(20))", "(n INT, d BLOB)"}) {
    run("DROP TABLE C");
    expectRun(std::string("CREATE TABLE C ") + definition);
    for (int row = 1; row <= 3; ++row) expectRun("INSERT INTO C VALUES(" + std::to_string(row) + ",abcdefgh)");
    closeTable("C");
    std::filesystem::resize_file(dbPath("C.tfi"), std::filesystem::file_size(dbPath("C.tfi")) - 5);
    EXPECT_EQ(query("SELECT n FROM C"), (Rows{"1", "2"})) << definition;
    expectRun("INSERT INTO C VALUES(4,neu)");
    EXPECT_EQ(query("SELECT n FROM C"), (Rows{"1", "2", "4"})) << definition;
    closeTable("C");
    EXPECT_EQ(query("SELECT n FROM C"), (Rows{"1", "2", "4"})) << definition;
  }
}

TEST_F(RowChanges, AFailedWriteLeavesNothingPending) {
  expectRun("CREATE TABLE F (n INT, t CHAR(40))");
  expectRun("INSERT INTO F VALUES(1,eins)");
  expectRun("INSERT INTO F VALUES(2,zwei)");
  {
    FileSizeLimit full(std::filesystem::file_size(dbPath("F.tfi")) + 10);
    EXPECT_FALSE(run("INSERT INTO F VALUES(3,drei)"));
    EXPECT_EQ(error(), kFileSystem);
    EXPECT_EQ(query("SELECT n FROM F"), (Rows{"1", "2"}));
  }
  expectRun("INSERT INTO F VALUES(3,drei)");
  EXPECT_EQ(query("SELECT n, t FROM F"), (Rows{"1|eins", "2|zwei", "3|drei"}));
  closeTable("F");
  EXPECT_EQ(query("SELECT n FROM F"), (Rows{"1", "2", "3"}));
}

// After any statements on a damaged or full table, every row a SELECT returned before is still returned,
// unless a DELETE or UPDATE that reported success removed or changed it; a new row is there exactly when its
// INSERT reported success.
TEST_F(RowChanges, DamageAndFullDisksNeverCostARowThatWasReadable) {
  struct Case {
    const char* name;
    const char* definition;
    std::function<void(const std::string& path)> damage;
    bool fullDisk;
    const char* limit;
  };
  auto cut = [](std::size_t bytes) {
    return [bytes](const std::string& path) {
      std::filesystem::resize_file(path, std::filesystem::file_size(path) - bytes);
    };
  };
  auto breakLastRow = [](const std::string& path) {
    std::string bytes = readFile(path);
    std::size_t last = bytes.rfind("wert4") - 1 - 4 - 5 - 8;  // presence, field length, n, length words
    bytes.replace(last, 4, "\xFF\x00\x00\x00", 4);
    writeFile(path, bytes);
  };
  auto nothing = [](const std::string&) {};
  const Case cases[] = {
      {"fixed rows, last row cut", "(n INT PRIMARY KEY, d CHAR(20))", cut(7), false, ""},
      {"variable rows, last row cut", "(n INT PRIMARY KEY, d BLOB)", cut(3), false, ""},
      {"variable rows, last row damaged", "(n INT PRIMARY KEY, d BLOB)", breakLastRow, false, " LIMIT 2"},
      {"fixed rows, disk full", "(n INT PRIMARY KEY, d CHAR(20))", nothing, true, ""},
      {"variable rows, disk full", "(n INT PRIMARY KEY, d BLOB)", nothing, true, ""},
      {"variable rows without key, disk full", "(n INT, d BLOB)", nothing, true, ""},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    run("DROP TABLE X");
    expectRun(std::string("CREATE TABLE X ") + testCase.definition);
    for (int row = 1; row <= 4; ++row) {
      expectRun("INSERT INTO X VALUES(" + std::to_string(row) + ",wert" + std::to_string(row) + ")");
    }
    closeTable("X");
    testCase.damage(dbPath("X.tfi"));
    std::string select = std::string("SELECT n, d FROM X") + testCase.limit;
    Rows before = query(select);
    ASSERT_FALSE(before.empty());
    bool inserted = false;
    bool updated = false;
    bool deleted = false;
    {
      std::unique_ptr<FileSizeLimit> full;
      if (testCase.fullDisk) full = std::make_unique<FileSizeLimit>(std::filesystem::file_size(dbPath("X.tfi")));
      inserted = run("INSERT INTO X VALUES(9,neu)");
      updated =
          run("UPDATE X SET d=" + std::string(19, 'u') + std::string(testCase.fullDisk ? 300 : 0, 'u') + " WHERE n=2");
      deleted = run("DELETE FROM X WHERE n=1");
    }
    if (testCase.fullDisk) {
      EXPECT_FALSE(inserted);
      EXPECT_TRUE(deleted);
    }
    for (bool reopened : {false, true}) {
      if (reopened) closeTable("X");
      Rows after = query(select);
      for (const auto& row : before) {
        if ((row.rfind("1|", 0) == 0 && deleted) || (row.rfind("2|", 0) == 0 && updated)) continue;
        EXPECT_NE(std::find(after.begin(), after.end(), row), after.end()) << row << (reopened ? " reopened" : "");
      }
      if (*testCase.limit == '\0') {
        EXPECT_EQ(std::count(after.begin(), after.end(), "9|neu"), inserted ? 1 : 0);
      }
    }
  }
}

// A table larger than one row window is scanned from its rows in memory once a scan has read them. After every
// kind of change (in place, appended, moved up by a removal, resized, a failed write), the next scan returns what
// the statements left, exactly as a fresh read of the file does; on tables with fixed and with variable rows, the
// fixed one growing past the 2 MB steps in which that memory is taken while it is in use.
TEST_F(RowChanges, ScansAfterEveryKindOfChangeReturnWhatTheFileHolds) {
  struct Row {
    int n;
    int g;
    std::string d;
  };
  struct Table {
    const char* definition;
    int rows;
    int inserts;  // statements that append a row, of every 100
    std::function<std::string(int n, int round)> data;
    uint64_t outgrows;  // bytes of rows the table passes at some time
  };
  const Table tables[] = {
      {"(n INT PRIMARY KEY, g INT, d CHAR(1000))", 1900, 60, [](int n, int) { return "d" + std::to_string(n); },
       uint64_t{2} << 20},
      {"(n INT PRIMARY KEY, g INT, d BLOB)", 1500, 20,
       [](int n, int round) {
         return std::string(static_cast<std::size_t>((n * 7 + round) % 300 + 1), static_cast<char>('a' + n % 26));
       },
       uint64_t{1} << 16},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.definition);
    run("DROP TABLE M");
    expectRun(std::string("CREATE TABLE M ") + table.definition);
    std::vector<Row> model;
    int next = 1;
    uint64_t largest = 0;
    auto insert = [&](int round) {
      int n = next++;
      Row row{n, round % 5, table.data(n, round)};
      model.push_back(row);
      return "INSERT INTO M VALUES(" + std::to_string(row.n) + "," + std::to_string(row.g) + "," + row.d + ")";
    };
    for (int row = 0; row < table.rows; ++row) expectRun(insert(0));
    auto expected = [&] {
      Rows lines;
      for (const Row& row : model) lines.push_back(std::to_string(row.n) + "|" + std::to_string(row.g) + "|" + row.d);
      return lines;
    };
    ASSERT_EQ(query("SELECT n, g, d FROM M"), expected());
    std::mt19937 random(7);
    auto someKey = [&] { return model[random() % model.size()].n; };
    for (int round = 1; round <= 400; ++round) {
      std::string statement;
      int kind = static_cast<int>(random() % 100);
      if (kind < table.inserts) {
        statement = insert(round);
      } else if (kind < table.inserts + 15) {
        int key = someKey();
        int g = round % 5;
        statement = "UPDATE M SET g=" + std::to_string(g) + " WHERE n=" + std::to_string(key);
        for (Row& row : model) row.g = row.n == key ? g : row.g;
      } else if (kind < table.inserts + 25) {
        int key = someKey();
        std::string d = table.data(key, round);
        statement = "UPDATE M SET d=" + d + " WHERE n=" + std::to_string(key);
        for (Row& row : model) row.d = row.n == key ? d : row.d;
      } else if (kind < table.inserts + 30) {
        int from = someKey();
        statement = "UPDATE M SET g=9 WHERE n>" + std::to_string(from);
        for (Row& row : model) row.g = row.n > from ? 9 : row.g;
      } else if (kind < table.inserts + 38) {
        int key = someKey();
        statement = "DELETE FROM M WHERE n=" + std::to_string(key);
        std::erase_if(model, [&](const Row& row) { return row.n == key; });
      } else {
        int g = round % 10;
        int below = someKey();
        statement = "DELETE FROM M WHERE g=" + std::to_string(g) + " AND n<" + std::to_string(below);
        std::erase_if(model, [&](const Row& row) { return row.g == g && row.n < below; });
      }
      SCOPED_TRACE(statement);
      expectRun(statement);
      largest = std::max<uint64_t>(largest, std::filesystem::file_size(dbPath("M.tfi")));
      if (round % 10 == 0 || kind >= table.inserts + 30) {
        ASSERT_EQ(query("SELECT n, g, d FROM M"), expected());
      }
      if (round % 100 == 0) {
        closeTable("M");
        ASSERT_EQ(query("SELECT n, g, d FROM M"), expected()) << "read afresh";
      }
      if (model.size() < 100) {
        for (int row = 0; row < 500; ++row) expectRun(insert(round));
      }
    }
    EXPECT_EQ(query("SELECT n, g, d FROM M"), expected());
    // A write the disk refuses leaves the rows in memory as the file: the row that did not fit is not there.
    {
      FileSizeLimit full(std::filesystem::file_size(dbPath("M.tfi")));
      EXPECT_FALSE(run("INSERT INTO M VALUES(99999,1,voll)"));
    }
    EXPECT_EQ(query("SELECT n, g, d FROM M"), expected());
    closeTable("M");
    EXPECT_EQ(query("SELECT n, g, d FROM M"), expected()) << "read afresh";
    EXPECT_GT(largest, table.outgrows);
  }
}

}  // namespace
}  // namespace tabulex::test
