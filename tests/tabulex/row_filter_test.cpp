// The compiled WHERE list of one-table scans: for every row of a table holding NULLs, scrambled values, dates,
// large unsigned numbers and a cut-off text, it decides exactly as the general evaluation does (outcome,
// primary-key stop, evaluated flag), and leaves to the general evaluation every list it cannot compile.
#include <gtest/gtest.h>

#include "tabulex/conditions.h"
#include "tabulex/row_filter.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

class RowFilterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    expectRun("CREATE TABLE T (n INT PRIMARY KEY, name CHAR(5), code CHAR(4) ENCRYPTED, u BIGINT UNSIGNED, "
              "d DATE, z INT ENCRYPTED, m INT)");
    for (const char* values : {"1,Alpha,geh,5,29.10.2019,5,1", "2,Beta,gehx,18446744073709551615,1.1.2000,3,2",
                               "2,Bet,NULL,0,NULL,NULL,3", "3,NULL,ge,7,30.10.2019,-4,3",
                               "NULL,12ab,geh,6,29.10.2019,6,1", "4,Betaxyz,xyz,1,2.2.2020,5,NULL"}) {
      expectRun(std::string("INSERT INTO T VALUES(") + values + ")");
    }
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
      bool general =
          evaluateWhere(0, set.cursors, generalContinue, generalEvaluated, index, generalConditions);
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
      {"name=Betaxyz", true},   // the stored text was cut to five characters
      {"name=Betax", true},
      {"name=B", true},
      {"name>11", true},         // texts compared as numbers
      {"name<5", true},
      {"code=geh", true},        // scrambled on both sides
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

}  // namespace
}  // namespace tabulex::test
