// Table definition and information statements, index-file reading and the statement log.
#include <gtest/gtest.h>

#include <filesystem>

#include "tabulex/table_cache.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

// Runs table definition and information statements through an engine and checks them from three
// sides: the header the engine holds in memory, the error number and text, and the files in the
// database folder. A test usually creates its tables by statement, then either looks at the header
// through the table cache or compares files on disk. The log tests use a second fixture that
// switches the log on in the configuration. Where another process takes part, this engine first
// has to close its own table.
class Ddl : public EngineTest {
 protected:
  // Call it only for a table that exists. The reference points into the engine's open table, so
  // read it before a statement drops or closes that table.
  const TableHeader& header(const std::string& name) {
    StatementContext ctx(*engine, &connection());
    OpenTable* table = engine->tables.open(ctx, name);
    EXPECT_NE(table, nullptr) << name;
    return table->header;
  }
};

TEST_F(Ddl, ProgramTablesAreCreatedWithTheirRecordSizes) {
  expectRun(
      "CREATE TABLE Gruppen (Gruppe char(40),Art TINYINT,HauptID UNSIGNED BIGINT,OwnerID UNSIGNED BIGINT,"
      "ID UNSIGNED BIGINT AUTO_INCREMENT Primary Key)");
  expectRun(
      "CREATE TABLE Symbole (ID UNSIGNED BIGINT,Name char(40),HauptID UNSIGNED BIGINT,GruppeID UNSIGNED "
      "BIGINT,Ge\xE4ndert UNSIGNED BIGINT,Favorit TINYINT,Symbol BLOB,Daten BLOB)");
  expectRun(
      "CREATE TABLE Bauteile (ID UNSIGNED BIGINT,Name char(40),HauptID UNSIGNED BIGINT,GruppeID UNSIGNED "
      "BIGINT,HerstellerID UNSIGNED BIGINT,Ge\xE4ndert UNSIGNED BIGINT,Favorit TINYINT,Daten BLOB)");
  // A row is 4 bytes plus the column widths: 41 for char(40), 2 for TINYINT and 9 for each of the
  // three BIGINT columns make 74.
  EXPECT_EQ(header("Gruppen").bytes.recordSize, 74u);
  EXPECT_EQ(header("Gruppen").columns[4].record.primaryKey, 1);
  // A table with BLOB columns has rows of varying length, marked by variableRows, and so no fixed
  // record size.
  EXPECT_EQ(header("Symbole").bytes.recordSize, 0u);
  EXPECT_EQ(header("Symbole").bytes.variableRows, 1);
  EXPECT_EQ(header("Symbole").columns[4].name, "Ge\xE4ndert");
  EXPECT_EQ(header("Bauteile").columns.size(), 8u);
}

TEST_F(Ddl, DefinitionWordsSetTypeWidthAndFlags) {
  // Column b shows that a later type word replaces an earlier one: INT BIGINT ends as BIGINT. CHAR
  // without a length holds one character.
  expectRun("CREATE TABLE W (a CHAR, b INT BIGINT, c char(7) encrypted, d date, e TIMESTAMP UNSIGNED)");
  const TableHeader& table = header("W");
  // A text column is one byte wider than its character count, so CHAR takes 2 and char(7) takes 8;
  // encryption adds nothing to the width.
  EXPECT_EQ(table.columns[0].record.width, 2);
  EXPECT_EQ(table.columns[1].record.type, kBigInt);
  EXPECT_EQ(table.columns[2].record.width, 8);
  EXPECT_EQ(table.columns[2].record.encrypted, 1);
  EXPECT_EQ(table.columns[2].record.numeric, 0);
  EXPECT_EQ(table.columns[3].record.width, 5);
  EXPECT_EQ(table.columns[4].record.isUnsigned, 1);
  EXPECT_EQ(table.bytes.recordSize, 4u + 2 + 9 + 8 + 5 + 9);
}

TEST_F(Ddl, DefinitionErrorsGiveTheirCodesAndLeaveNoFile) {
  struct Case {
    const char* columns;
    int code;
  };
  // A blank before the bracket changes the error: CHAR(4) is one word, but in CHAR (4) the bracket
  // stands as an unknown definition word. UNSIGNED alone is a flag without a type, which has its
  // own code.
  const Case cases[] = {
      {"()", kSyntax},
      {"(A INT PRIMARY)", kSyntax},
      {"(A CHAR(4x))", kSyntax},
      {"(A CHAR(4)", kSyntax},
      {"(A CHAR (4))", kUnknownColumn},
      {"(A INT NOTHING)", kUnknownColumn},
      {"(A UNSIGNED)", kTypeMissing},
      {"(A INT PRIMARY KEY, B INT PRIMARY KEY)", kTooManyKeys},
      {"(A MEDIUMINT)", kUnknownType},
      {"(A ENUM)", kUnknownType},
  };
  for (const Case& testCase : cases) {
    EXPECT_FALSE(run(std::string("CREATE TABLE X ") + testCase.columns)) << testCase.columns;
    EXPECT_EQ(error(), testCase.code) << testCase.columns;
    // All cases share the name X, so a file left by one could make a later one fail as an existing
    // table.
    EXPECT_FALSE(std::filesystem::exists(dbPath("X.tfi"))) << testCase.columns;
  }
}

TEST_F(Ddl, CreatingAnExistingTableIs1AndLeavesItsFileUntouched) {
  expectRun("CREATE TABLE T (A INT)");
  expectRun("INSERT INTO T VALUES(5)");
  std::string before = readFile(dbPath("T.tfi"));
  EXPECT_FALSE(run("CREATE TABLE T (B CHAR(3))"));
  EXPECT_EQ(error(), kTableExists);
  // Comparing the bytes of the whole file covers the stored row as well as the column definitions.
  EXPECT_EQ(readFile(dbPath("T.tfi")), before);
}

TEST_F(Ddl, DropRemovesTheFileAndAMissingTableIs2WithoutDetail) {
  expectRun("CREATE TABLE T (A INT)");
  expectRun("INSERT INTO T VALUES(5)");
  expectRun("DROP TABLE T");
  EXPECT_FALSE(std::filesystem::exists(dbPath("T.tfi")));
  EXPECT_FALSE(run("DROP TABLE T"));
  EXPECT_EQ(error(), kTableMissing);
  // This is the bare standard text for the code, with no table name added.
  EXPECT_EQ(errorText(), "Tabelle existiert nicht");
  // The name must be free again after the drop, with nothing of the old table left in the way.
  expectRun("CREATE TABLE T (A INT)");
}

TEST_F(Ddl, ShowTablesListsTableFilesSorted) {
  // An empty database is no error: the result has no rows but still carries its column heading.
  EXPECT_EQ(query("SHOW TABLES"), std::vector<std::string>{});
  EXPECT_EQ(columnNames(), std::vector<std::string>{"Tabellen"});
  expectRun("CREATE TABLE Symbole (A INT)");
  expectRun("CREATE TABLE Bauteile (A INT)");
  // A file that is no table must not appear in the list. The tables were created in reverse order,
  // so the result also proves the sorting.
  writeFile(dbPath("notiz.txt"), "x");
  EXPECT_EQ(query("show tables"), (std::vector<std::string>{"Bauteile", "Symbole"}));
  EXPECT_EQ(connection().result.rowCount(), 2);
}

TEST_F(Ddl, ShowVersionAndHelp) {
  EXPECT_EQ(query("SHOW Version"), std::vector<std::string>{"02.01.06 29102019"});
  EXPECT_EQ(columnNames(), std::vector<std::string>{"Version"});
  std::vector<std::string> words = query("HELP");
  EXPECT_EQ(columnNames(), std::vector<std::string>{"Unterst\xFCtzte Befehle"});
  ASSERT_EQ(words.size(), 32u);
  EXPECT_EQ(words.front(), "SELECT");
  EXPECT_EQ(words.back(), "LIMIT");
  // HELP takes no argument, whereas SHOW needs one.
  EXPECT_FALSE(run("HELP SELECT"));
  EXPECT_FALSE(run("SHOW"));
}

TEST_F(Ddl, KeyIndexIsRegisteredUnlessTheIndexFileListsTheColumn) {
  // Builds index file contents from 32-bit numbers in the byte order of the machine.
  auto words = [](std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t value : values) bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
  };
  writeFile(dbPath("K.idx"), words({1, 1, 13, 13, 0}) + words({0, 7, 7, 8, 8}));
  writeFile(dbPath("K.ida"), "");
  EXPECT_FALSE(run("CREATE TABLE K (ID BIGINT PRIMARY KEY)"));
  EXPECT_EQ(error(), kIndexExists);
  // Unlike an error in the definition, an index conflict is found after the table file has been
  // written, so the statement fails and the table stays.
  EXPECT_TRUE(std::filesystem::exists(dbPath("K.tfi")));
  // A damaged index description is ignored: the key column is registered as if there were none.
  writeFile(dbPath("L.idx"), words({1, 2, 13, 13, 0}));
  expectRun("CREATE TABLE L (ID BIGINT PRIMARY KEY)");
  StatementContext ctx(*engine, &connection());
  OpenTable* table = engine->tables.open(ctx, "L");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->index.keyColumnCount, 1);
  EXPECT_EQ(table->index.totalKeySize, 13);
}

class StatementLog : public EngineTest {
 protected:
  // Adds the log switch to the configuration of this fixture's engine.
  std::string extraConfig() override { return "Logdatei 1\r\n"; }
};

TEST_F(StatementLog, SuccessfulInsertsAndUpdatesAreLoggedWithTheirLength) {
  expectRun("CREATE TABLE T (A INT, B CHAR(9))");
  expectRun("INSERT INTO T VALUES(1,x)");
  // One value for two columns fails, so this statement must not reach the log; neither do CREATE
  // TABLE and SHOW TABLES.
  EXPECT_FALSE(run("INSERT INTO T VALUES(1)"));
  expectRun("SHOW TABLES");
  std::string log = readFile(folder.path() + "ServerLog.txt");
  // The number in front is the statement's length: INSERT INTO T VALUES(1,x) has 25 characters.
  EXPECT_EQ(log, "25\tINSERT INTO T VALUES(1,x)\r\n");
}

TEST_F(StatementLog, WritesToTheUserTableNeverLogPasswordsInClear) {
  expectRun("CREATE TABLE System (Benutzer CHAR(20), Passwort CHAR(20) ENCRYPTED)");
  expectRun("INSERT INTO System VALUES(root,geheim)");
  std::string log = readFile(folder.path() + "ServerLog.txt");
  EXPECT_EQ(log.find("geheim"), std::string::npos);
  // Everything after the table name is masked and the length stays true: 18 characters remain
  // readable and 20 become asterisks, together 38.
  EXPECT_EQ(log, "38\tINSERT INTO System" + std::string(20, '*') + "\r\n");
}

TEST_F(Ddl, DropTakesTheLockAndLeavesATableAnotherProcessHolds) {
  expectRun("CREATE TABLE T (n INT)");
  expectRun("INSERT INTO T VALUES(1)");
  // This engine still has the table open from the INSERT and must let go of it before the other
  // process can take it.
  closeTable("T");
  // The first list runs at once and leaves the table held; the second runs on release, which is
  // why the query below finds 1, 2 and 3.
  OtherProcess other(folder.path(), {"INSERT INTO T VALUES(2)"}, {"INSERT INTO T VALUES(3)"});
  ASSERT_TRUE(other.ran());
  EXPECT_FALSE(run("DROP TABLE T"));
  EXPECT_EQ(error(), kTableNotOpened);
  // The literal is split after \xF6 because the following f is a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(errorText(), "Tabellendatei: " + dbPath("T.tfi") +
                             " kann nicht ge\xF6"
                             "ffnet werden\nDie Datei wird von einem anderen Programm benutzt.");
  EXPECT_TRUE(std::filesystem::exists(dbPath("T.tfi")));
  EXPECT_TRUE(other.release());
  EXPECT_EQ(query("SELECT n FROM T"), (std::vector<std::string>{"1", "2", "3"}));
  // The query has opened the table in this engine again, so its own open table must not block the
  // drop.
  expectRun("DROP TABLE T");
  EXPECT_FALSE(std::filesystem::exists(dbPath("T.tfi")));
  // A damaged file can still be dropped.
  writeFile(dbPath("Kaputt.tfi"), "xy");
  expectRun("DROP TABLE Kaputt");
  EXPECT_FALSE(run("DROP TABLE Kaputt"));
  EXPECT_EQ(error(), kTableMissing);
}

TEST_F(Ddl, CreateRefusesWhatATableFileCannotHold) {
  struct Case {
    std::string definition;
    int code;
  };
  std::string manyColumns;
  for (int column = 0; column < 5000; ++column) {
    manyColumns += (column > 0 ? ",c" : "c") + std::to_string(column) + " INT";
  }
  // The second case has two columns that fit singly but need 70006 bytes together: 4 + 40001 +
  // 30001. The last case fails for the length of the column name, not for the row.
  const Case cases[] = {
      {manyColumns, kRowTooLarge},
      {"a CHAR(40000), b CHAR(30000)", kRowTooLarge},
      {"a CHAR(65519), b BLOB, c BLOB", kRowTooLarge},
      {std::string(5000, 'n') + " INT", kSyntax},
  };
  for (const Case& testCase : cases) {
    EXPECT_FALSE(run("CREATE TABLE Gross (" + testCase.definition + ")"));
    EXPECT_EQ(error(), testCase.code);
    EXPECT_FALSE(std::filesystem::exists(dbPath("Gross.tfi")));
  }
  std::string widest;
  std::string values;
  // 4096 columns must still work, where 5000 were refused above. Reading c4095, the last one,
  // shows that the row is complete to its end.
  for (int column = 0; column < 4096; ++column) {
    widest += (column > 0 ? ",c" : "c") + std::to_string(column) + " TINYINT";
    values += column > 0 ? ",1" : "1";
  }
  expectRun("CREATE TABLE Breit (" + widest + ")");
  expectRun("INSERT INTO Breit VALUES(" + values + ")");
  EXPECT_EQ(query("SELECT c4095 FROM Breit"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace tabulex::test
