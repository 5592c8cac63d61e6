// SELECT: name resolution, joins, condition evaluation, result texts, ORDER BY and LIMIT.
#include <gtest/gtest.h>

#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

using Rows = std::vector<std::string>;
using namespace std::string_literals;

class Select : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    expectRun(
        "CREATE TABLE Gruppen (Gruppe char(40),Art TINYINT,HauptID UNSIGNED BIGINT,OwnerID UNSIGNED BIGINT,"
        "ID UNSIGNED BIGINT AUTO_INCREMENT Primary Key)");
    for (const char* values :
         {"Favoriten,3,100,0,NULL", "Benutzersymbole,3,200,0,NULL", "Standardsymbole,3,300,0,NULL",
          "Favoriten,4,100,0,NULL", "Benutzerbauteile,4,200,0,NULL", "Standardbauteile,4,300,0,NULL"}) {
      expectRun(std::string("INSERT INTO Gruppen VALUES(") + values + ")");
    }
    expectRun(
        "CREATE TABLE Symbole (ID UNSIGNED BIGINT,Name char(40),HauptID UNSIGNED BIGINT,GruppeID UNSIGNED "
        "BIGINT,Ge\xE4ndert UNSIGNED BIGINT,Favorit TINYINT,Symbol BLOB,Daten BLOB)");
    expectRun("INSERT INTO Symbole VALUES(11,Schalter,200,2,5000,1,\"S\\\0x\",NULL)"s);
    expectRun("INSERT INTO Symbole VALUES(12,Lampe,300,3,6000,0,L,D)");
    expectRun("INSERT INTO Symbole VALUES(13,NULL,300,3,7000,0,NULL,NULL)");
  }
};

TEST_F(Select, ProgramQueriesReturnTheirRows) {
  EXPECT_EQ(query("SELECT Gruppe,HauptID,OwnerID,ID,Art FROM Gruppen"),
            (Rows{"Favoriten|100|0|1|3", "Benutzersymbole|200|0|2|3", "Standardsymbole|300|0|3|3",
                  "Favoriten|100|0|4|4", "Benutzerbauteile|200|0|5|4", "Standardbauteile|300|0|6|4"}));
  EXPECT_EQ(query("SELECT HauptID FROM Gruppen WHERE Art=4 AND Gruppe=Favoriten"), Rows{"100"});
  EXPECT_EQ(query("SELECT HauptID FROM Gruppen WHERE Art=4 AND Gruppe=Favorit"), Rows{});
  EXPECT_EQ(query("SELECT Name,HauptID,GruppeID,ID,Favorit,Ge\xE4ndert FROM Symbole"),
            (Rows{"Schalter|200|2|11|1|5000", "Lampe|300|3|12|0|6000", "|300|3|13|0|7000"}));
  EXPECT_EQ(query("SELECT Ge\xE4ndert FROM Symbole WHERE ID=12"), Rows{"6000"});
  EXPECT_EQ(query("SELECT HauptID FROM Symbole WHERE ID=11"), Rows{"200"});
  ASSERT_TRUE(run("SELECT Symbol FROM Symbole WHERE ID=11"));
  char** row = connection().result.nextRow();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::string(row[0], 3), std::string("S\0x", 3));
  EXPECT_EQ(connection().result.row(0).text(0).size(), 3u);
}

TEST_F(Select, ProgramChangeStatementsAffectTheirRows) {
  expectRun("UPDATE Symbole SET Favorit=1 WHERE ID=12");
  expectRun("UPDATE Symbole SET GruppeID=9,Symbol=\"a\\\"b\\\\c\" WHERE ID=13");
  expectRun("DELETE FROM Symbole  WHERE ID=11");
  expectRun("INSERT INTO Gruppen VALUES(\"NULL\",3,0,0,NULL)");
  EXPECT_EQ(query("SELECT ID, Favorit, GruppeID, Symbol FROM Symbole"), (Rows{"12|1|3|L", "13|0|9|a\"b\\c"}));
  EXPECT_EQ(query("SELECT Gruppe, ID FROM Gruppen WHERE ID>6"), Rows{"NULL|7"});
}

TEST_F(Select, StarExpandsEveryColumnAndNamesFollowItemsAndAliases) {
  ASSERT_TRUE(run("SELECT *, Name FROM Symbole"));
  EXPECT_EQ(columnNames(),
            (Rows{"ID", "Name", "HauptID", "GruppeID", "Ge\xE4ndert", "Favorit", "Symbol", "Daten", "Name"}));
  EXPECT_EQ(query("SELECT Name AS N, Hallo, Symbole.ID FROM Symbole WHERE ID<13"),
            (Rows{"Schalter|Hallo|11", "Lampe|Hallo|12"}));
  EXPECT_EQ(columnNames(), (Rows{"N", "Hallo", "Symbole.ID"}));
}

TEST_F(Select, NameErrorsGiveTheirCodes) {
  struct Case {
    const char* sql;
    int code;
    int columns;
  };
  const Case cases[] = {
      {"SELECT ID FROM Symbole, Gruppen", kAmbiguousColumn, 0},
      {"SELECT s.Name FROM Symbole AS s", kNoSuchTable, 0},
      {"SELECT symbole.Name FROM Symbole", kNoSuchTable, 0},
      {"SELECT Symbole.Gibtsnicht FROM Symbole", kNoSuchColumn, 0},
      {"SELECT Name FROM Symbole, Symbole", kAmbiguousTable, 0},
      {"SELECT a..b FROM Symbole", kSyntax, 0},
      {"SELECT NULL FROM Symbole", kSyntax, 0},
      {"SELECT Name FROM Fehlt", kTableMissing, 0},
      {"SELECT Name FROM Symbole WHERE Nummer = 1.2.3.4", kSyntax, 1},
      {"SELECT Name, Art FROM Symbole, Gruppen WHERE x.ID=1", kAmbiguousColumn, 2},
  };
  for (const Case& testCase : cases) {
    EXPECT_FALSE(run(testCase.sql)) << testCase.sql;
    EXPECT_EQ(error(), testCase.code) << testCase.sql;
    EXPECT_EQ(connection().result.columnCount(), testCase.columns) << testCase.sql;
    EXPECT_EQ(connection().result.nextRow(), nullptr) << testCase.sql;
  }
  EXPECT_FALSE(run("SELECT ID FROM Symbole, Gruppen"));
  EXPECT_EQ(errorText(), "Der Spaltenbezeichner: ID\nist nicht eindeutig!");
}

TEST_F(Select, ConditionsCombineStrictlyFromLeftToRight) {
  expectRun("CREATE TABLE N (n INT, t CHAR(5))");
  for (const char* values : {"1,a", "2,NULL", "3,c"}) expectRun(std::string("INSERT INTO N VALUES(") + values + ")");
  struct Case {
    const char* where;
    Rows rows;
  };
  const Case cases[] = {
      {"n=1 OR n=2 AND n=2", {"2"}}, {"n=1 OR (n=2) AND n=1", {"1"}},
      {"n>1, n<3", {"2"}},           {"(n=1 OR n=3) AND t=c", {"3"}},
      {"t = NULL", {"2"}},           {"ISNULL(t)", {"2"}},
      {"t != NULL", {"1", "3"}},     {"t != a", {"3"}},
      {"n >= 2", {"2", "3"}},        {"n <= \"2\"", {"1", "2"}},
      {"n != 2", {"1", "3"}},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(query(std::string("SELECT n FROM N WHERE ") + testCase.where), testCase.rows) << testCase.where;
  }
}

TEST_F(Select, ResultTextsFollowTheColumnType) {
  expectRun(
      "CREATE TABLE Werte (d DATE, t TIME, dt DATETIME, ts TIMESTAMP, u BIGINT UNSIGNED, s SMALLINT, "
      "f FLOAT, c CHAR(6) ENCRYPTED, z INT ENCRYPTED)");
  expectRun(
      "INSERT INTO Werte VALUES(29.10.2019,7:05,\"29.10.2019 12:30:05\",\"1.2.2019 1:30:05:12\",-1,-7,"
      "12.75,geheim,42)");
  expectRun("INSERT INTO Werte VALUES(2019-10-29,NULL,NULL,3,NULL,NULL,NULL,NULL,NULL)");
  EXPECT_EQ(query("SELECT * FROM Werte"),
            (Rows{"29.10.2019|07:05:00|29.10.2019 12:30:05|01.02.2019 01:30:05:120|18446744073709551615|-7|12|"
                  "geheim|42",
                  "||||||||"}));
  EXPECT_EQ(query("SELECT s FROM Werte WHERE d=29.10.2019"), Rows{"-7"});
  EXPECT_EQ(query("SELECT s FROM Werte WHERE c=geheim"), Rows{"-7"});
  EXPECT_EQ(query("SELECT s FROM Werte WHERE c=gehei"), Rows{});
  EXPECT_EQ(query("SELECT s FROM Werte WHERE z=42"), Rows{"-7"});
}

TEST_F(Select, OrderByIsAscendingStableAndLimitActsWhileProducing) {
  expectRun("CREATE TABLE O (k CHAR(8), v INT)");
  for (const char* values : {"10x,1", "9,2", "abc,3", "10,4", "-1,5"}) {
    expectRun(std::string("INSERT INTO O VALUES(") + values + ")");
  }
  EXPECT_EQ(query("SELECT v FROM O ORDER BY v"), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(query("SELECT k, v FROM O ORDER BY k"), (Rows{"-1|5", "abc|3", "9|2", "10x|1", "10|4"}));
  EXPECT_EQ(query("SELECT v AS w FROM O ORDER BY w"), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(query("SELECT k FROM O ORDER BY k LIMIT 2"), (Rows{"9", "10x"}));
  EXPECT_EQ(query("SELECT v FROM O LIMIT 0"), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(query("SELECT v FROM O LIMIT -1"), (Rows{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(query("SELECT v FROM O LIMIT 2"), (Rows{"1", "2"}));
}

TEST_F(Select, JoinsProduceNestedCombinations) {
  expectRun("CREATE TABLE A (k INT, a CHAR(3))");
  expectRun("CREATE TABLE B (k INT, b CHAR(3))");
  for (const char* values : {"1,a1", "2,a2", "3,a3"}) expectRun(std::string("INSERT INTO A VALUES(") + values + ")");
  for (const char* values : {"2,b2", "3,b3", "3,c3"}) expectRun(std::string("INSERT INTO B VALUES(") + values + ")");
  EXPECT_EQ(query("SELECT a, b FROM A LEFT JOIN B USING (k)"), (Rows{"a1|~", "a2|b2", "a3|b3", "a3|c3"}));
  Rows joined = {"a2|b2", "a3|b3", "a3|c3"};
  EXPECT_EQ(query("SELECT a, b FROM A JOIN B USING (k)"), joined);
  EXPECT_EQ(query("SELECT a, b FROM A, B WHERE A.k=B.k"), joined);
  EXPECT_EQ(query("SELECT a, b FROM A, B WHERE a=a1"), (Rows{"a1|b2", "a1|b3", "a1|c3"}));
  EXPECT_EQ(query("SELECT a, b FROM A, B WHERE a=a1 OR b=b3"), (Rows{"a1|b2", "a1|b3", "a1|c3"}));
  EXPECT_EQ(query("SELECT a, b FROM A LEFT JOIN B USING (k) WHERE b=c3"), (Rows{"a1|~", "a2|~", "a3|c3"}));
  EXPECT_EQ(query("SELECT b FROM A, B LIMIT 4").size(), 4u);
}

TEST_F(Select, TablesOfOneQueryNeverTakeEachOthersCacheSlot) {
  // Wrong before: with a full cache, opening the second table evicted the first one's freshly reused slot, so
  // both cursors read the second table.
  for (int index = 0; index < 20; ++index) {
    std::string name = "F" + std::to_string(index);
    expectRun("CREATE TABLE " + name + " (x INT)");
    expectRun("SELECT x FROM " + name);
  }
  expectRun("CREATE TABLE A (a CHAR(3))");
  expectRun("CREATE TABLE B (b CHAR(3))");
  expectRun("INSERT INTO A VALUES(aaa)");
  expectRun("INSERT INTO B VALUES(bbb)");
  expectRun("SELECT x FROM F3");
  EXPECT_EQ(query("SELECT a, b FROM A, B"), Rows{"aaa|bbb"});
}

TEST_F(Select, PrimaryKeyEqualityStopsOnlyAPureAndChain) {
  expectRun("INSERT INTO Gruppen VALUES(Doppelt,4,999,0,5)");
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE ID=5"), Rows{"Benutzerbauteile"});
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE ID=2 OR ID=3"), (Rows{"Benutzersymbole", "Standardsymbole"}));
  // The key's equality is reached only in rows where the conditions before it hold: the scan stops at the
  // second row holding key 5, not at the first. Found through the key index before, the first row was the only one
  // looked at.
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE Gruppe=Doppelt AND ID=5"), Rows{"Doppelt"});
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE ID=5 AND Gruppe=Doppelt"), Rows{});
  // Two equalities on the key: the first one that holds in a row ends the scan, wherever its key lies.
  expectRun("INSERT INTO Gruppen VALUES(Gleich,4,7,0,7)");
  expectRun("INSERT INTO Gruppen VALUES(Fuenf,4,5,0,5)");
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE ID=HauptID AND ID=5"), Rows{});
  EXPECT_EQ(query("SELECT Gruppe FROM Gruppen WHERE HauptID=5 AND ID=5"), Rows{"Fuenf"});
}

TEST_F(Select, EmptyTableGivesItsColumnsAndNoRows) {
  expectRun("CREATE TABLE Leer (A INT, B CHAR(2))");
  EXPECT_EQ(query("SELECT * FROM Leer"), Rows{});
  EXPECT_EQ(columnNames(), (Rows{"A", "B"}));
  EXPECT_EQ(connection().result.rowCount(), 0);
}

TEST_F(Select, AResultPastTheMemoryCapFailsInsteadOfExhaustingMemory) {
  engine->resultByteLimit = std::size_t{1} << 20;
  expectRun("CREATE TABLE A (a CHAR(40))");
  expectRun("CREATE TABLE B (b CHAR(40))");
  for (int row = 0; row < 300; ++row) {
    expectRun("INSERT INTO A VALUES(" + std::string(40, 'a') + ")");
    expectRun("INSERT INTO B VALUES(" + std::string(40, 'b') + ")");
  }
  EXPECT_FALSE(run("SELECT a, b FROM A, B"));
  EXPECT_EQ(error(), kOutOfMemory);
  EXPECT_EQ(connection().result.nextRow(), nullptr);
  EXPECT_EQ(query("SELECT a FROM A").size(), 300u);
}

// The key lookups go through the table's row index: after every kind of change they must find what a scan
// finds (a range condition is never looked up by key).
TEST_F(Select, KeyLookupsAgreeWithScansAfterEveryChange) {
  for (const char* definition : {"(ID INT PRIMARY KEY, d CHAR(10))", "(ID INT PRIMARY KEY, d BLOB)"}) {
    SCOPED_TRACE(definition);
    run("DROP TABLE K");
    expectRun(std::string("CREATE TABLE K ") + definition);
    auto check = [&](const char* step) {
      for (int key = 0; key <= 40; ++key) {
        std::string id = std::to_string(key);
        Rows scanned = query("SELECT d FROM K WHERE ID>=" + id + " AND ID<=" + id);
        Rows looked = query("SELECT d FROM K WHERE ID=" + id);
        EXPECT_EQ(looked, scanned.empty() ? Rows{} : Rows{scanned.front()}) << step << " key " << key;
      }
    };
    for (int row = 1; row <= 30; ++row) {
      expectRun("INSERT INTO K VALUES(" + std::to_string(row % 25) + ",w" + std::to_string(row) + ")");
    }
    check("inserted, with duplicates");
    expectRun("UPDATE K SET ID=33 WHERE ID=4");
    expectRun("UPDATE K SET d=" + std::string(300, 'x') + " WHERE ID=3");
    expectRun("UPDATE K SET ID=NULL WHERE ID=6");
    check("updated");
    expectRun("DELETE FROM K WHERE ID=2");
    expectRun("DELETE FROM K WHERE ID>20 AND ID<26");
    expectRun("DELETE FROM K WHERE ID=7 OR ID=9");
    check("deleted");
    expectRun("INSERT INTO K VALUES(2,neu)");
    closeTable("K");
    check("reopened");
    expectRun("DELETE FROM K");
    expectRun("INSERT INTO K VALUES(5,leer)");
    check("emptied");
  }
}

}  // namespace
}  // namespace tabulex::test
