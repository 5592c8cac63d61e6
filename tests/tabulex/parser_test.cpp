// The SQL scanner and parser: clause lists of the program's statements, keyword and token rules, syntax
// errors and their excerpt.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "tabulex/parser.h"
#include "tabulex/scanner.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

// parse() runs only the parser, so the tables a statement names need not exist; tests that need
// execution go through run() or query() instead. texts() flattens a clause list into one string,
// which lets a whole list be compared with a literal.
class Parser : public EngineTest {
 protected:
  ParsedStatement parse(const std::string& sql, int expectedCode = kOk) {
    StatementContext ctx(*engine, &connection());
    ParsedStatement statement;
    // The end is passed along with the start so that an escaped NUL inside a quoted token does not
    // cut the statement short.
    parseStatement(ctx, sql.data(), statementEnd(sql.data(), sql.data() + sql.size()), statement);
    EXPECT_EQ(ctx.code(), expectedCode) << sql;
    return statement;
  }
  // Nodes are separated by semicolons and groups appear as bare parentheses. For example, "(a=1 OR
  // b>=2)" becomes "(;a#3=1;b#7|or=2;)": the number after # is the operator, and the or mark sits
  // on the right-hand condition of the pair.
  static std::string texts(const std::vector<ClauseNode>& list) {
    std::string joined;
    for (const auto& node : list) {
      if (!joined.empty()) joined += ";";
      if (node.op == kGroupOpen)
        joined += "(";
      else if (node.op == kGroupClose)
        joined += ")";
      else
        joined += node.hasFirst ? node.first : "<null>";
      // Select items, assignments and table aliases have operators below kEqual and so print
      // without a number: "a AS x" gives "a=x", while the condition "a=1" gives "a#3=1".
      if (node.op >= kEqual) joined += "#" + std::to_string(node.op);
      if (node.orJoined) joined += "|or";
      if (node.left) joined += "|left";
      if (node.hasSecond) joined += "=" + node.second;
    }
    return joined;
  }
};

TEST_F(Parser, ProgramStatementsGiveTheirVerbAndClauseLists) {
  struct Case {
    const char* sql;
    int verb;
    const char* items;
    const char* tables;
    const char* conditions;
  };
  // Some results differ from the statement's wording. USING (k) turns into a condition k=k ahead
  // of the WHERE conditions, "!= NULL" and ISNULL become operators 10 and 9 without a second
  // operand, an unquoted NULL value has no first text, and a column's type is kept as written up
  // to the comma.
  const Case cases[] = {
      {"SELECT Name,HauptID,GruppeID,ID,Symbol,Favorit,Ge\xE4ndert FROM Symbole", kSelect,
       "Name;HauptID;GruppeID;ID;Symbol;Favorit;Ge\xE4ndert", "Symbole", ""},
      {"SELECT HauptID FROM Gruppen WHERE Art=4 AND Gruppe=Favoriten", kSelect, "HauptID", "Gruppen",
       "Art#3=4;Gruppe#3=Favoriten"},
      {"DELETE FROM Gruppen WHERE ID>3", kDelete, "", "Gruppen", "ID#5=3"},
      {"UPDATE Gruppen SET Gruppe=Benutzerbauteile WHERE HauptID=200 AND Art=4", kUpdate, "Gruppe=Benutzerbauteile",
       "Gruppen", "HauptID#3=200;Art#3=4"},
      {"INSERT INTO Gruppen VALUES(Favoriten,3,100,0,NULL)", kInsert, "Favoriten;3;100;0;<null>", "Gruppen", ""},
      {"SHOW Version", kShow, "VERSION", "", ""},
      {"CREATE TABLE Gruppen (Gruppe char(40),Art TINYINT,ID UNSIGNED BIGINT AUTO_INCREMENT Primary Key)", kCreate,
       "Gruppe=char(40);Art=TINYINT;ID=UNSIGNED BIGINT AUTO_INCREMENT Primary Key", "Gruppen", ""},
      {"UPDATE Symbole SET GruppeID=7,Name=\"a b\" WHERE ID=18446744073709551615", kUpdate, "GruppeID=7;Name=a b",
       "Symbole", "ID#3=18446744073709551615"},
      {"DROP TABLE Alt", kDrop, "", "Alt", ""},
      {"HELP", kHelp, "", "", ""},
      {"select a AS x from T as t left join U using (k) where b != NULL or ISNULL(c), d<=1 order by a limit 2", kSelect,
       "a=x", "T=t;U|left", "k#3=k;b#10;c#9|or;d#8=1"},
      {"SELECT a FROM T WHERE (a=1 OR b>=2) AND c<3", kSelect, "a", "T", "(;a#3=1;b#7|or=2;);c#6=3"},
      {"LOAD DATA LOCAL INFILE \"C:\\daten\\x.txt\" INTO TABLE T", kLoad, "C:\\daten\\x.txt", "T", ""},
  };
  for (const Case& testCase : cases) {
    ParsedStatement statement = parse(testCase.sql);
    EXPECT_EQ(statement.verb, testCase.verb) << testCase.sql;
    EXPECT_EQ(texts(statement.items), testCase.items) << testCase.sql;
    EXPECT_EQ(texts(statement.tables), testCase.tables) << testCase.sql;
    EXPECT_EQ(texts(statement.conditions), testCase.conditions) << testCase.sql;
  }
}

TEST_F(Parser, OrderAndLimitAreCollected) {
  ParsedStatement statement = parse("SELECT * FROM T ORDER BY ID, Name LIMIT 5");
  EXPECT_EQ(texts(statement.order), "ID;Name");
  EXPECT_EQ(statement.limit, 5);
  EXPECT_EQ(texts(statement.items), "*");
}

TEST_F(Parser, QuotedTokensResolveEscapesIncludingNulAndKeepKeywordsAsText) {
  // The length 50 is given because the text holds a NUL, at which a plain C string conversion
  // would stop. It must be recounted whenever the literal changes.
  const std::string sql("INSERT INTO T VALUES(\"a\\\"b\",\"x\\\0y\",\"Set 1\",\"NULL\")", 50);
  ParsedStatement statement = parse(sql);
  ASSERT_EQ(statement.items.size(), 4u);
  EXPECT_EQ(statement.items[0].first, "a\"b");
  EXPECT_EQ(statement.items[1].first, std::string("x\0y", 3));
  EXPECT_EQ(statement.items[2].first, "Set 1");
  // Quotes make this the four-letter text; the same word without quotes would be a null value.
  EXPECT_EQ(statement.items[3].first, "NULL");
}

TEST_F(Parser, StatementEndsAtTheFirstNulUnlessItsLengthCarriesEscapedNuls) {
  const char text[] = "SHOW TABLES\0SELECT";
  EXPECT_EQ(statementEnd(text), text + 11);
  // The escaped NUL is at offset 5 and the plain one at offset 10. Without a length the first NUL
  // ends the statement; with a limit of 12 the escaped one is passed over and the plain one ends
  // it; with a limit of 7 no plain NUL comes first, so the limit itself is the end.
  const char quoted[] = "X \"a\\\0b\" Y\0Z";
  EXPECT_EQ(statementEnd(quoted), quoted + 5);
  EXPECT_EQ(statementEnd(quoted, quoted + 12), quoted + 10);
  EXPECT_EQ(statementEnd(quoted, quoted + 7), quoted + 7);
}

TEST_F(Parser, ABackslashBeforeTheTerminatorIsNeverReadPast) {
  // The text ends in an open quote with a backslash; the bytes behind its NUL are not the caller's.
  const std::string sql = "SELECT a FROM T WHERE a=\"x\\";
  // The heap block is exactly as long as the text and its NUL, so a read one byte further leaves
  // the allocation, where a memory checker can notice it.
  auto buffer = std::make_unique<char[]>(sql.size() + 1);
  std::memcpy(buffer.get(), sql.c_str(), sql.size() + 1);
  EXPECT_EQ(statementEnd(buffer.get()), buffer.get() + sql.size());
  EXPECT_FALSE(engine->executeSql(connectionId, buffer.get()));
  EXPECT_EQ(error(), kSyntax);
}

TEST_F(Parser, MalformedStatementsAreSyntaxErrors) {
  struct Case {
    const char* sql;
    int code;
  };
  // An open group gives two different codes: kSyntax if the statement simply ends inside it,
  // kParenthesesMismatch if ORDER BY arrives first. IS NULL, DESC and an empty quoted value are
  // not part of the accepted grammar, and Data is refused as a column name.
  const Case cases[] = {
      {"INSERT INTO T VALUES(a,,b)", kSyntax},
      {"INSERT INTO T VALUES(\"\")", kSyntax},
      {"INSERT INTO T VALUES(\"abc)", kSyntax},
      {"SELECT a FROM T WHERE a=1 b=2", kSyntax},
      {"SELECT a FROM T WHERE a IS NULL", kSyntax},
      {"SELECT a FROM T WHERE (a=1", kSyntax},
      {"SELECT a FROM T WHERE a=1)", kSyntax},
      {"SELECT a FROM T WHERE", kSyntax},
      {"SELECT a FROM", kSyntax},
      {"SELECT a,", kSyntax},
      {"SELECT a FROM T WHERE a=", kSyntax},
      {"SELECT a FROM T WHERE a!1", kSyntax},
      {"SELECT a FROM T ORDER BY Name DESC", kSyntax},
      {"SELEKT Name FROM Symbole", kSyntax},
      {"SELECT Data FROM T", kSyntax},
      {"SHOW TABLES VERSION", kSyntax},
      {"INSERT INTO T SELECT", kSyntax},
      {"UPDATE T SET a 1", kSyntax},
      {"LOAD DATA INFILE x INTO TABLE T", kSyntax},
      {"SELECT a FROM T WHERE (a=1 ORDER BY a)", kParenthesesMismatch},
  };
  for (const Case& testCase : cases) parse(testCase.sql, testCase.code);
}

TEST_F(Parser, CommaBetweenConditionsMeansAnd) {
  // Neither node carries the or mark, so the list equals the one that AND would give.
  EXPECT_EQ(texts(parse("SELECT a FROM T WHERE a=1, b=2").conditions), "a#3=1;b#3=2");
}

TEST_F(Parser, ParenthesisDirectlyAfterATableNameBelongsToTheName) {
  EXPECT_EQ(texts(parse("DROP TABLE T(a").tables), "T(a");
}

TEST_F(Parser, SyntaxErrorsCarryAnExcerptAroundTheStop) {
  EXPECT_FALSE(run("SELEKT Name FROM Symbole"));
  EXPECT_EQ(errorText(), "Syntaxerror in der SQL Abfrage:\nSELEKT Name FROM Symbole");
  // The excerpt is a window of 25 characters that begins 11 before the second Name and breaks off
  // inside Favorit. The statement above has only 24 characters and therefore appears whole.
  EXPECT_FALSE(run("SELECT Name FROM Symbole WHERE ID=1 Name=2 AND Favorit=1"));
  EXPECT_EQ(errorText(), "Syntaxerror in der SQL Abfrage:\nWHERE ID=1 Name=2 AND Fav");
  EXPECT_FALSE(run("SELECT a FROM T WHERE (a=1 ORDER BY a)"));
  EXPECT_EQ(error(), kParenthesesMismatch);
  // This error has a fixed text and, unlike a syntax error, no excerpt.
  EXPECT_EQ(errorText(), "Anzahl der Klammern stimmt nicht!");
}

TEST_F(Parser, OrderAndLimitOutsideSelectAreRefused) {
  // The table and its row exist, so the refusals below can come only from the LIMIT and ORDER BY
  // clauses.
  expectRun("CREATE TABLE T (A INT)");
  expectRun("INSERT INTO T VALUES(1)");
  EXPECT_FALSE(run("DELETE FROM T LIMIT 1"));
  EXPECT_EQ(error(), kSyntax);
  EXPECT_FALSE(run("UPDATE T SET A=2 ORDER BY A"));
  EXPECT_EQ(error(), kSyntax);
}

TEST_F(Parser, NestingDeeperThanTheLimitIsASyntaxErrorAndNeverExhaustsTheStack) {
  expectRun("CREATE TABLE T (a INT)");
  expectRun("INSERT INTO T VALUES(1)");
  // A depth of 2 gives "((a=1))". The parentheses are balanced at every depth, so a refusal is due
  // to the depth alone.
  auto nested = [](std::size_t depth) {
    return "SELECT a FROM T WHERE " + std::string(depth, '(') + "a=1" + std::string(depth, ')');
  };
  // 1000 levels are the deepest that still run; one more is refused.
  EXPECT_EQ(query(nested(1000)), std::vector<std::string>{"1"});
  EXPECT_FALSE(run(nested(1001)));
  EXPECT_EQ(error(), kSyntax);
  // Far deeper nesting once overflowed the stack: run where a crash cannot take the other tests along.
  EXPECT_EXIT(
      {
        bool refused = !run(nested(200000)) && error() == kSyntax;
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Parser, ConditionsCostLinearTime) {
  expectRun("CREATE TABLE T (a INT)");
  for (int row = 0; row < 3; ++row) expectRun("INSERT INTO T VALUES(1)");
  // Ten times the conditions may cost about ten times as long; the quadratic evaluation cost a hundred times.
  // Compared with each other, so a slow or sanitized build does not decide the outcome.
  auto timeFor = [this](std::size_t bytes) {
    // Each added condition takes 8 bytes, so 100000 bytes hold 12498 conditions and 1000000 bytes
    // hold 124998.
    std::string sql = "SELECT a FROM T WHERE a=1";
    while (sql.size() < bytes) sql += " AND a=1";
    // The clock starts after the text is built, so only parsing and running the query are
    // measured.
    const auto started = std::chrono::steady_clock::now();
    // All conditions are true for all three rows, so no row can be rejected early and the whole
    // list has to be evaluated.
    EXPECT_EQ(query(sql).size(), 3u);
    return std::chrono::steady_clock::now() - started;
  };
  const auto small = timeFor(100000);
  const auto large = timeFor(1000000);
  // Linear cost gives a factor near 10 and quadratic cost one near 100, so 30 separates them. The
  // added 200 ms absorb scheduling noise when the small run is very short.
  EXPECT_LT(large, 30 * small + std::chrono::milliseconds(200));
}

}  // namespace
}  // namespace tabulex::test
