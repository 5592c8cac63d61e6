// The engine frame: configuration, logins, error numbers and texts, result ownership.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tabulex/text_1252.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

TEST(EngineConfig, ReadsDatabaseFolderAndLogSwitch) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "\r\n  DB_Pfad   \"/daten/bib/\"\r\nUnsinn\r\nLogdatei 1\r\n");
  Engine engine(folder.path());
  EXPECT_EQ(engine.databaseFolder, "/daten/bib/");
  EXPECT_TRUE(engine.logEnabled);
  EXPECT_EQ(engine.lastError, kOk);
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "ServerLog.txt"));
}

TEST(EngineConfig, FileOf1000BytesIsIgnoredAnd999BytesAreRead) {
  struct Case {
    std::size_t size;
    bool read;
  };
  for (Case testCase : {Case{999, true}, Case{1000, false}}) {
    TempFolder folder;
    std::string text = "DB_Pfad \"/x/\"\r\n";
    text.append(testCase.size - text.size(), ' ');
    writeFile(folder.path() + "Tabulex.ini", text);
    Engine engine(folder.path());
    EXPECT_EQ(engine.databaseFolder, testCase.read ? "/x/" : folder.path() + "Datenbank/") << testCase.size;
  }
}

TEST(EngineConfig, MissingFileGivesError21AndTheDefaultFolder) {
  TempFolder folder;
  Engine engine(folder.path());
  EXPECT_EQ(engine.lastError, kNoDatabasePath);
  EXPECT_EQ(engine.databaseFolder, folder.path() + "Datenbank/");
  EXPECT_FALSE(engine.logEnabled);
}

TEST(EngineConfig, KeysAreCaseSensitiveAndValuesNeedQuotes) {
  TempFolder folder;
  writeFile(folder.path() + "Tabulex.ini", "db_pfad \"/a/\"\r\nDB_Pfad /b/\r\nLogdatei 0\r\n");
  Engine engine(folder.path());
  EXPECT_EQ(engine.databaseFolder, folder.path() + "Datenbank/");
  EXPECT_FALSE(engine.logEnabled);
}

TEST(EngineLogin, LeavesTheCallersPasswordUntouchedAndIdsAreUnique) {
  TempFolder folder;
  Engine engine(folder.path());
  char password[] = "pokel";
  EXPECT_EQ(engine.connectUser("root", password), 1);
  EXPECT_STREQ(password, "pokel");
  EXPECT_EQ(engine.connectUser("root", password), 2);
  EXPECT_EQ(engine.connectUser("Root", password), 0);
  EXPECT_EQ(engine.lastError, kLoginRefused);
  EXPECT_EQ(engine.connectUser(nullptr, password), 0);
  EXPECT_NE(engine.findConnection(1), nullptr);
}

TEST(EngineErrors, StandardTextsAreTheGermanWindows1252Texts) {
  struct Case {
    int code;
    std::string_view text;
  };
  const Case cases[] = {
      {-1, "Programmfehler oder nicht zugeordneter Fehler"},
      {0, "Kein Fehler"},
      {1, "Tabelle ist schon vorhanden"},
      {2, "Tabelle existiert nicht"},
      {3, "Tabelle konnte nicht ge\xF6" "ffnet werden"},
      {4, "Tabelle konnte nicht erzeugt werden"},
      {5, "Es wurde kein Name angegeben"},
      {6, "Speicherfehler!\nDer ben\xF6tigte Speicher konnte nicht bereit gestellt werden!"},
      {7, "Fehler im Datenbank-Dateisystem"},
      {8, "Unterschiedliche Spaltenangaben"},
      {9, "Datensatz nicht vorhanden"},
      {10, "Syntaxfehler bei der SQL Abfrage"},
      {11, "Unbekannter Spaltentyp"},
      {12, "Fehler beim l\xF6schen der Datens\xE4tze"},
      {13, "Unbekannter Fehler"},
      {14, "Unbekannter Spaltenbezeichner"},
      {15, "Typ f\xFCr Spalte fehlt"},
      {16, "Datei nicht vorhanden oder keine Berechtigung zum \xF6" "ffnen"},
      {17, "Spaltenangaben sind nicht eindeutig"},
      {18, "Tabellenangaben sind nicht eindeutig"},
      {19, "Tabellenbezug in der Abfrage ist nicht vorhanden"},
      {20, "Spaltenbezug in der Abfrage ist nicht vorhanden"},
      {21, "Pfad zur Datenbank ist nicht angegeben"},
      {22, "Spalte f\xFCr Index nicht gefunden"},
      {23, "Spalte hat schon einen Index"},
      {24, "Zu viele Prim\xE4rschl\xFCssel"},
      {25, "Der Maximale Datenpuffer f\xFCr die Abfrage ist zu klein!\n(MaxTablePuffer)\nInterner Fehler!"},
      {26, "Unbekannter Fehler"},
      {27, "Anzahl der Klammern stimmt nicht!"},
      {28, "Unbekannter Fehler"},
  };
  for (const Case& testCase : cases) EXPECT_EQ(standardErrorText(testCase.code), testCase.text) << testCase.code;
}

TEST(Text1252, ConvertsEveryLatin1CharacterToItsSingleByte) {
  constexpr std::string_view kText = "Aäöüß ÄÖÜ ¡ÿ"_t1252;
  EXPECT_EQ(kText, "A\xE4\xF6\xFC\xDF \xC4\xD6\xDC \xA1\xFF");
}

class EngineResult : public EngineTest {};

TEST_F(EngineResult, RowsStayReadableUntilTheNextStatementAndTheCursorStopsAtTheEnd) {
  expectRun("SHOW VERSION");
  ASSERT_EQ(connection().result.rowCount(), 1);
  EXPECT_EQ(engine->errorNumber(), 0);
  EXPECT_STREQ(engine->errorText(), "Kein Fehler");
  char** row = connection().result.nextRow();
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row[0], "02.01.06 29102019");
  EXPECT_EQ(connection().result.nextRow(), nullptr);
  EXPECT_EQ(connection().result.nextRow(), nullptr);
  EXPECT_FALSE(run("SELEKT x"));
  EXPECT_EQ(connection().result.nextRow(), nullptr);
  EXPECT_EQ(connection().result.columnCount(), 0);
}

TEST_F(EngineResult, EmptyTextIs10WithTheStandardTextAndBlanksSucceed) {
  EXPECT_FALSE(run(""));
  EXPECT_EQ(error(), kSyntax);
  EXPECT_EQ(errorText(), "Syntaxfehler bei der SQL Abfrage");
  EXPECT_TRUE(run("   "));
  EXPECT_EQ(connection().result.columnCount(), 0);
}

}  // namespace
}  // namespace tabulex::test
