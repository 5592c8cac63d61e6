// The exported interface of libtabulex.so, driven through the host program from a fresh folder per case.
#include <gtest/gtest.h>

#include <filesystem>

#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

using Lines = std::vector<std::string>;

TEST(Exports, ExportsExactlyTheFourteenInterfaceNamesAndTheRowLengths) {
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
  EXPECT_EQ(names, (Lines{"GetVerbindung", "SetVerbindung", "_Connect", "_GetDBError", "_GetErrorNr", "_GetLastID",
                          "_GetLastZeit", "_GetRowCount", "_GetSPCount", "_GetSpalten", "_GetZeile", "_GetZeilenLaengen",
                          "_SQL", "_SQLSize", "_ServerShutDown"}));
}

TEST(Exports, RowLengthsTellWhereABlobWithNulQuoteAndBackslashEnds) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "DB_Pfad \"" + folder.path() + "\"\r\n");
  // The value a<NUL>"\b escaped: a, backslash NUL, backslash quote, backslash backslash, b.
  const std::string insert = std::string("INSERT INTO T VALUES(1,\"a\\\0\\\"\\\\b\")", 34);
  Lines output = runHost(folder.path(),
                         "lengths\nconnect root pokel\nsql CREATE TABLE T (ID INT,B BLOB)\nsqlhex " + hex(insert) +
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
  EXPECT_EQ(runHost(folder.path(), "connect_server root pokel\nsql SHOW VERSION\nshutdown\n"),
            (Lines{"1", "1", "1"}));
}

TEST(Exports, DefaultDatabaseFolderIsDatenbankBesideTheHostProgram) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() + "Datenbank");
  runHost(folder.path(), "connect root pokel\nsql CREATE TABLE T (A INT)\n");
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "Datenbank/T.tfi"));
}

}  // namespace
}  // namespace tabulex::test
