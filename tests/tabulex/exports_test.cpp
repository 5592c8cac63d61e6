// The exported interface of libtabulex.so, driven through the host program from a fresh folder per case.
#include <gtest/gtest.h>

#include <filesystem>

#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

using Lines = std::vector<std::string>;

TEST(Exports, ExportsExactlyTheFourteenInterfaceNamesTheRowLengthsAndTheProductName) {
  TempFolder folder;
  EXPECT_EQ(runHost(folder.path(), "exports\n"), Lines{"15"});
  FILE* pipe = ::popen(("nm -D --defined-only '" + programFolder() + "libtabulex.so'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> names;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text = line;
    names.push_back(text.substr(text.rfind(' ') + 1, text.size() - text.rfind(' ') - 2));
  }
  ::pclose(pipe);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"GetVerbindung", "SetVerbindung", "TabulexProductName", "_Connect", "_GetDBError",
                          "_GetErrorNr", "_GetLastID", "_GetLastZeit", "_GetRowCount", "_GetSPCount", "_GetSpalten",
                          "_GetZeile", "_GetZeilenLaengen", "_SQL", "_SQLSize", "_ServerShutDown"}));
}

TEST(Exports, RowLengthsTellWhereABlobWithNulQuoteAndBackslashEnds) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "DB_Pfad \"" + folder.path() + "\"\r\n");
  // The value a<NUL>"\b escaped: a, backslash NUL, backslash quote, backslash backslash, b.
  const std::string insert = std::string("INSERT INTO T VALUES(1,\"a\\\0\\\"\\\\b\")", 34);
  Lines output =
      runHost(folder.path(), "lengths\nconnect root pokel\nsql CREATE TABLE T (ID INT,B BLOB)\nsqlhex " + hex(insert) +
                                 "\nsql SELECT B,ID FROM T\nlengths\nnext\nlengths\nnext\nlengths\n"
                                 "sql SELECT B FROM T WHERE ID=1\nnext\nsql SHOW VERSION\nlengths\n");
  EXPECT_EQ(output, (Lines{"~", "1", "1", "1", "1", "~", "row", "5 1", "end", "~", "1", "row", "1", "~"}));
}

TEST(Exports, WithoutIniFileTheFirstErrorIs21ThenCallsWithoutLoginReport13) {
  TempFolder folder;
  Lines output = runHost(folder.path(), "err\nsql SHOW VERSION\nerr\n");
  EXPECT_EQ(output, (Lines{"21 " + hex("User ist nicht angemeldet"), "0", "13 " + hex("User ist nicht angemeldet")}));
}

TEST(Exports, FallbackLoginHandsOutIncreasingIdsAndRefusesWrongPassword) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "DB_Pfad \"" + folder.path() + "\"\r\n");
  Lines output = runHost(folder.path(),
                         "connect root pokel\nconnect root pokel\nconnect root falsch\nerr\nsql SHOW VERSION\n"
                         "err\nconnect Gast pokel\nconnect root pokel\nsql SHOW VERSION\nrows\nlastid\n");
  EXPECT_EQ(output, (Lines{"1", "2", "0", "26 " + hex("Benutzername oder Passwort falsch!"), "0",
                           "13 " + hex("User ist nicht angemeldet"), "0", "3", "1", "1 1", hex("Version"),
                           hex("02.01.06 29102019"), "end", "0"}));
}

TEST(Exports, ConfiguredPasswordReplacesTheDefaultFallbackPassword) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "Passwort \"geheim\"\r\n");
  EXPECT_EQ(runHost(folder.path(), "connect root pokel\nconnect root geheim\n"), (Lines{"0", "1"}));
}

TEST(Exports, ServerTextAndShutDownOnlyReportThatThisIsNoServer) {
  TempFolder folder;
  EXPECT_EQ(runHost(folder.path(), "connect_server root pokel\nsql SHOW VERSION\nshutdown\n"), (Lines{"1", "1", "1"}));
}

TEST(Exports, DefaultDatabaseFolderIsDatenbankBesideTheHostProgram) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() + "Datenbank");
  runHost(folder.path(), "connect root pokel\nsql CREATE TABLE T (A INT)\n");
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "Datenbank/T.tfi"));
}

// In a fresh database: the setup lines, then "sql" and "err" for each statement, then the check lines; the
// host's output lines.
Lines runStatements(const std::string& setup, const Lines& statements, const std::string& checks) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "DB_Pfad \"" + folder.path() + "\"\r\n");
  std::string script = setup;
  for (const auto& statement : statements) script += "sql " + statement + "\nerr\n";
  return runHost(folder.path(), script + checks);
}

// DELETE and UPDATE with a second table read past the statement's one cursor (the USING condition names the
// second table) and killed the host; DELETE FROM B, X emptied B and ignored X. A second table is a syntax error
// now, in every statement but SELECT, and nothing changes.
TEST(Exports, DeleteAndUpdateWithASecondTableAreSyntaxErrorsThatChangeNothing) {
  const Lines statements{"DELETE FROM B JOIN X USING (Y)",
                         "UPDATE B SET ID=1 FROM B JOIN X USING (Y)",
                         "DELETE FROM B, X",
                         "DELETE FROM B LEFT JOIN X USING (Y) WHERE ID=2",
                         "UPDATE B SET ID=1 FROM X",
                         "DROP TABLE X, B"};
  Lines output = runStatements(
      "connect root pokel\nsql CREATE TABLE B (ID INT, Y INT)\nsql CREATE TABLE X (Y INT)\n"
      "sql INSERT INTO B VALUES(2,7)\nsql INSERT INTO X VALUES(7)\n",
      statements, "sql SELECT ID, Y FROM B\nrows\nsql SELECT Y FROM X\nrows\n");
  ASSERT_EQ(output.size(), 5 + 2 * statements.size() + 11) << "the host died";
  const std::string syntaxError = "10 " + hex("Syntaxerror in der SQL Abfrage:\n");
  for (std::size_t index = 0; index < statements.size(); ++index) {
    SCOPED_TRACE(statements[index]);
    EXPECT_EQ(output[5 + 2 * index], "0");
    EXPECT_EQ(output[6 + 2 * index].rfind(syntaxError, 0), 0u) << output[6 + 2 * index];
  }
  EXPECT_EQ(Lines(output.end() - 11, output.end()), (Lines{"1", "2 1", hex("ID"), hex("Y"), hex("2") + " " + hex("7"),
                                                           "end", "1", "1 1", hex("Y"), hex("7"), "end"}));
}

// SELECT Benutzer FROM System WHERE Kennwort=<guess> confirmed a password, without the login's refusal. No
// condition (of SELECT, UPDATE or DELETE, a USING join included) and no ORDER BY may read that column now; the
// login still checks it, and other tables' columns of that name work as ever.
TEST(Exports, NoConditionOrOrderReadsThePasswordColumnButTheLoginChecksIt) {
  const Lines statements{"SELECT Benutzer FROM System WHERE Kennwort=geheim",
                         "SELECT Benutzer FROM System WHERE Benutzer=Anna AND Kennwort>a",
                         "SELECT Benutzer FROM System WHERE ISNULL(Kennwort)",
                         "SELECT Benutzer FROM System WHERE geheim=Kennwort",
                         "SELECT Kennwort, Benutzer FROM System ORDER BY Kennwort",
                         "SELECT Benutzer FROM System JOIN Andere USING (Kennwort)",
                         "UPDATE System SET Benutzer=Anna WHERE Kennwort=geheim",
                         "DELETE FROM System WHERE Kennwort=geheim"};
  Lines output = runStatements(
      "connect root pokel\nsql CREATE TABLE System (Benutzer CHAR(20), Kennwort CHAR(20) ENCRYPTED)\n"
      "sql INSERT INTO System VALUES(Anna,geheim)\nsql INSERT INTO System VALUES(Bert,anders)\n"
      "sql CREATE TABLE Andere (Kennwort CHAR(20))\nsql INSERT INTO Andere VALUES(geheim)\n",
      statements,
      "sql SELECT Benutzer FROM System WHERE Benutzer=Bert\nrows\n"
      "sql SELECT Kennwort FROM Andere WHERE Kennwort=geheim ORDER BY Kennwort\nrows\n"
      "connect Anna geheim\nconnect Anna falsch\nconnect Bert anders\n");
  ASSERT_EQ(output.size(), 6 + 2 * statements.size() + 13) << "the host died";
  for (std::size_t index = 0; index < statements.size(); ++index) {
    SCOPED_TRACE(statements[index]);
    EXPECT_EQ(output[6 + 2 * index], "0");
    EXPECT_EQ(output[7 + 2 * index],
              "14 " + hex("Die Kennwortspalte Kennwort der Tabelle System darf in keiner Bedingung\n"
                          "und in keinem ORDER BY stehen"));
  }
  EXPECT_EQ(Lines(output.end() - 13, output.end()), (Lines{"1", "1 1", hex("Benutzer"), hex("Bert"), "end", "1", "1 1",
                                                           hex("Kennwort"), hex("geheim"), "end", "2", "0", "3"}));
}

}  // namespace
}  // namespace tabulex::test
