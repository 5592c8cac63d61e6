// The compiled WHERE list of one-table scans: for every row of a table holding NULLs, scrambled values, dates,
// large unsigned numbers and a cut-off text, it decides exactly as the general evaluation does (outcome,
// primary-key stop, evaluated flag), and leaves to the general evaluation every list it cannot compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tabulex/conditions.h"
#include "tabulex/row_filter.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

using Rows = std::vector<std::string>;

class RowFilterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    expectRun(
        "CREATE TABLE T (n INT PRIMARY KEY, name CHAR(5), code CHAR(4) ENCRYPTED, u BIGINT UNSIGNED, "
        "d DATE, z INT ENCRYPTED, m INT)");
    for (const char* values :
         {"1,Alpha,geh,5,29.10.2019,5,1", "2,Beta,gehx,18446744073709551615,1.1.2000,3,2", "2,Bet,NULL,0,NULL,NULL,3",
          "3,NULL,ge,7,30.10.2019,-4,3", "NULL,12ab,geh,6,29.10.2019,6,1", "4,Betaxyz,xyz,1,2.2.2020,5,NULL"}) {
      expectRun(std::string("INSERT INTO T VALUES(") + values + ")");
    }
  }

  // The rows (their column) that the general evaluation picks for where: behind "OR neverTrue" the list cannot be
  // compiled. The compiled SELECT, with and without LIMIT, and UPDATE ... SET m=1 must pick the same rows.
  Rows expectCompiledScansPickAsGeneral(const std::string& table, const std::string& column, const std::string& where,
                                        const std::string& neverTrue) {
    std::string select = "SELECT " + column + " FROM " + table + " WHERE ";
    Rows expected = query(select + where + " OR " + neverTrue);
    EXPECT_EQ(query(select + where), expected);
    EXPECT_EQ(query(select + where + " LIMIT 3"),
              Rows(expected.begin(), expected.begin() + std::min<std::ptrdiff_t>(3, std::ssize(expected))));
    expectRun("UPDATE " + table + " SET m=1 WHERE " + where);
    EXPECT_EQ(query(select + "m=1"), expected);
    return expected;
  }

  // Every row's verdict under the compiled filter and under evaluateWhere, each with its own copy of the
  // resolved conditions; whether the filter compiled the list.
  bool compare(const std::string& where) {
    std::string sql = "SELECT n FROM T WHERE " + where;
    StatementContext ctx(*engine, &connection());
    ParsedStatement statement;
    EXPECT_TRUE(parseStatement(ctx, sql.data(), sql.data() + sql.size(), statement)) << where;
    CursorSet set;
    EXPECT_TRUE(openCursors(ctx, statement.tables, set));
    EXPECT_TRUE(resolveConditions(ctx, statement.conditions, set.cursors)) << where;
    RowFilter filter(statement.conditions, set.cursors);
    std::vector<ClauseNode> compiledConditions = statement.conditions;
    std::vector<ClauseNode> generalConditions = statement.conditions;
    TableCursor& cursor = set.cursors.front();
    for (int32_t row = 1; decodeNextRow(ctx, cursor.values, *cursor.table, row) == RowStatus::kRow; ++row) {
      bool compiledContinue = true;
      bool compiledEvaluated = false;
      bool compiled = filter.accepts(0, set.cursors, compiledContinue, compiledEvaluated, compiledConditions);
      bool generalContinue = true;
      bool generalEvaluated = false;
      std::size_t index = 0;
      bool general = evaluateWhere(0, set.cursors, generalContinue, generalEvaluated, index, generalConditions);
      EXPECT_EQ(compiled, general) << where << ", row " << row;
      EXPECT_EQ(compiledContinue, generalContinue) << where << ", row " << row;
      EXPECT_EQ(compiledEvaluated, generalEvaluated) << where << ", row " << row;
    }
    for (std::size_t index = 0; index < generalConditions.size(); ++index) {
      EXPECT_EQ(compiledConditions[index].evaluationLevel, generalConditions[index].evaluationLevel) << where;
    }
    return filter.isCompiled();
  }
};

TEST_F(RowFilterTest, DecidesEveryRowAsTheGeneralEvaluation) {
  struct Case {
    const char* where;
    bool compiled;
  };
  const Case cases[] = {
      {"n=2", true},
      {"n!=2", true},
      {"n>2", true},
      {"n<=3", true},
      {"n>=2 AND n<4", true},
      {"name=Beta", true},
      {"name!=Beta", true},
      {"name=Bet", true},
      {"name=Betaxyz", true},  // the stored text was cut to five characters
      {"name=Betax", true},
      {"name=B", true},
      {"name>11", true},  // texts compared as numbers
      {"name<5", true},
      {"code=geh", true},  // scrambled on both sides
      {"code!=geh", true},
      {"code=ge", true},
      {"z=5", true},
      {"z>-5", true},
      {"d=29.10.2019", true},
      {"d>29.10.2019", true},
      {"u=18446744073709551615", true},
      {"u>5", true},
      {"name=NULL", true},
      {"name!=NULL", true},
      {"ISNULL(code)", true},
      {"n=2 AND name=Bet", true},  // the key stop is set by the first condition even when the second fails
      {"name=Bet AND n=2", true},
      {"m=3 AND n=NULL", true},
      {"n=1 OR n=3", false},
      {"(n=1)", false},
      {"n=1 AND (m=1 OR m=3)", false},
      {"1=1", false},
      {"n=m", false},
      {"Hallo=Hallo", false},
  };
  for (const Case& testCase : cases) EXPECT_EQ(compare(testCase.where), testCase.compiled) << testCase.where;
}

TEST_F(RowFilterTest, ScansReturnTheRowsTheConditionsSelect) {
  EXPECT_EQ(query("SELECT n, name FROM T WHERE name=Bet"), (std::vector<std::string>{"2|Bet"}));
  EXPECT_EQ(query("SELECT code FROM T WHERE z>4 AND d=29.10.2019"), (std::vector<std::string>{"geh", "geh"}));
  // A column that only a condition names and one that only the select list names, in one scan.
  EXPECT_EQ(query("SELECT u FROM T WHERE m=3"), (std::vector<std::string>{"0", "7"}));
  EXPECT_EQ(query("SELECT m FROM T WHERE n=2"), (std::vector<std::string>{"2"}));
  expectRun("UPDATE T SET m=9 WHERE name=Bet");
  EXPECT_EQ(query("SELECT n, m FROM T WHERE m>2"), (std::vector<std::string>{"2|9", "3|3"}));
  expectRun("DELETE FROM T WHERE code=geh");
  EXPECT_EQ(query("SELECT n FROM T"), (std::vector<std::string>{"2", "2", "3", "4"}));
}

// Scans of fixed rows pass over the rows a compiled list rejects without decoding them. Over several row windows,
// with NULLs, ties, scrambled texts and a key column, SELECT, UPDATE and DELETE must pick exactly the rows that
// the general evaluation picks (the same list behind "OR n=0", which no row satisfies, cannot be compiled).
TEST_F(RowFilterTest, ScansThatPassOverRejectedRowsPickTheRowsTheGeneralEvaluationPicks) {
  constexpr int kRows = 5000;
  expectRun("CREATE TABLE Viele (n INT PRIMARY KEY, name CHAR(8), g INT, code CHAR(4) ENCRYPTED, m INT)");
  for (int n = 1; n <= kRows; ++n) {
    std::string name = n % 7 == 0 ? "NULL" : "t" + std::to_string(n % 50);
    std::string g = n % 11 == 0 ? "NULL" : std::to_string(n % 5);
    expectRun("INSERT INTO Viele VALUES(" + std::to_string(n) + "," + name + "," + g + ",c" + std::to_string(n % 3) +
              ",0)");
  }
  ASSERT_GT(std::filesystem::file_size(dbPath("Viele.tfi")), 2u * 65536u);
  closeTable("Viele");
  const std::string image = readFile(dbPath("Viele.tfi"));
  const char* const wheres[] = {
      "name=t7",
      "name=t7 AND g=2",
      "g=3 AND name!=t3",
      "g>2 AND n<=2000",
      "g<1",
      "ISNULL(g)",
      "name=zzz",
      "n>4990",
      "code=c1 AND g>=3",
      "g<=4",
      "g!=4 AND code!=c2",
      "name=t49 AND n>1",
      "n>=4500 AND n<4502",
  };
  for (const char* where : wheres) {
    SCOPED_TRACE(where);
    Rows expected = expectCompiledScansPickAsGeneral("Viele", "n", where, "n=0");
    expectRun(std::string("DELETE FROM Viele WHERE ") + where);
    Rows kept = query("SELECT n FROM Viele");
    EXPECT_EQ(kept.size() + expected.size(), static_cast<std::size_t>(kRows));
    for (const std::string& removed : expected) EXPECT_EQ(std::count(kept.begin(), kept.end(), removed), 0);
    closeTable("Viele");
    writeFile(dbPath("Viele.tfi"), image);
  }
}

// A list that compares only the primary key is judged from the row index without reading the rejected rows. The
// index must then hold what the rows hold after the changes of earlier statements in the same process: rows
// removed by key (still in its removal log), keys changed by UPDATE, rows appended, keys out of file order,
// repeated and NULL. SELECT, UPDATE and DELETE must pick exactly the rows the general evaluation picks.
TEST_F(RowFilterTest, KeyOnlyListsPickTheRowsTheGeneralEvaluationPicksAfterChanges) {
  constexpr int kRows = 3000;
  expectRun("CREATE TABLE Schluessel (n INT PRIMARY KEY, name CHAR(20), m INT)");
  for (int row = 1; row <= kRows; ++row) {
    std::string key = row % 97 == 0 ? "NULL" : std::to_string((row * 37) % 2000);  // out of order, repeated
    expectRun("INSERT INTO Schluessel VALUES(" + key + ",x" + std::to_string(row) + ",0)");
  }
  ASSERT_GT(std::filesystem::file_size(dbPath("Schluessel.tfi")), 65536u);
  closeTable("Schluessel");
  const std::string image = readFile(dbPath("Schluessel.tfi"));
  auto change = [this] {
    for (const char* statement :
         {"DELETE FROM Schluessel WHERE n=37", "DELETE FROM Schluessel WHERE n=1998",
          "UPDATE Schluessel SET n=5000 WHERE name=x5", "UPDATE Schluessel SET n=NULL WHERE n=74",
          "UPDATE Schluessel SET n=3 WHERE name=x2999", "INSERT INTO Schluessel VALUES(1,y,0)",
          "INSERT INTO Schluessel VALUES(NULL,z,0)", "DELETE FROM Schluessel WHERE name=x1500"}) {
      expectRun(statement);
    }
  };
  const char* const wheres[] = {"n>1990",
                                "n<40",
                                "n>=1000 AND n<=1010",
                                "n<=1010 AND n>1000 AND n<1005",
                                "n>50 AND n<51",
                                "n!=3",
                                "n>1990 AND n!=1995",
                                "ISNULL(n)",
                                "n>4999",
                                "n<-1",
                                "n>=-1 AND n<1",
                                "n>9223372036854775807",
                                "n<-9223372036854775808"};
  for (const char* where : wheres) {
    SCOPED_TRACE(where);
    change();
    Rows expected = expectCompiledScansPickAsGeneral("Schluessel", "name", where, "n=-7");
    Rows before = query("SELECT name FROM Schluessel");
    expectRun(std::string("DELETE FROM Schluessel WHERE ") + where);
    Rows kept;
    std::copy_if(before.begin(), before.end(), std::back_inserter(kept), [&](const std::string& name) {
      return std::find(expected.begin(), expected.end(), name) == expected.end();
    });
    EXPECT_EQ(query("SELECT name FROM Schluessel"), kept);
    closeTable("Schluessel");
    writeFile(dbPath("Schluessel.tfi"), image);
  }
}

// A damaged row length behind rows that a scan passes over is still met and reported, as a scan that decodes
// every row reports it; rows before it that a LIMIT asks for are still returned.
TEST_F(RowFilterTest, ADamagedRowAmongPassedOverRowsFailsTheScan) {
  expectRun("CREATE TABLE Kaputt (n INT, name CHAR(20))");
  for (int n = 1; n <= 3000; ++n) {
    expectRun("INSERT INTO Kaputt VALUES(" + std::to_string(n) + ",x" + std::to_string(n) + ")");
  }
  closeTable("Kaputt");
  std::string image = readFile(dbPath("Kaputt.tfi"));
  uint32_t headerLength = 0;
  std::memcpy(&headerLength, image.data(), 4);
  constexpr uint32_t kRowBytes = 4 + 5 + 21;
  image[headerLength + 2500u * kRowBytes] = 7;  // the length word of row 2501
  writeFile(dbPath("Kaputt.tfi"), image);
  // The UPDATE of every row walks the accepted rows window by window up to the damage.
  for (const char* statement : {"SELECT n FROM Kaputt WHERE name=x2999", "UPDATE Kaputt SET n=1 WHERE name=x2999",
                                "UPDATE Kaputt SET name=y WHERE n>0", "DELETE FROM Kaputt WHERE name=x2999"}) {
    EXPECT_FALSE(run(statement)) << statement;
    EXPECT_EQ(error(), 7) << statement;
  }
  EXPECT_EQ(query("SELECT n FROM Kaputt WHERE name=x2400 LIMIT 1"), Rows{"2400"});
}

}  // namespace
}  // namespace tabulex::test
