// The engine frame: configuration, logins, error numbers and texts, result ownership.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/scoped_variable.h"
#include "tabulex/text_1252.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

// Where the engine keeps the library when Tabulex.ini names no folder and none lies beside the program.
std::string userDatabaseFolder() {
  // XDG_DATA_HOME must be set, because a null pointer cannot become a string; the object in
  // test_environment.cpp sets it before main runs. The closing slash belongs to the result, as
  // databaseFolder is compared as text.
  return std::string(std::getenv("XDG_DATA_HOME")) + "/kordala/Datenbank/";
}

TEST(EngineConfig, ReadsDatabaseFolderAndLogSwitch) {
  TempFolder folder;
  const std::string database = folder.path() + "daten/bib/";
  // The blank line, the indented key and the unknown word are all passed over: both settings are
  // still found and lastError stays kOk.
  writeFile(folder.path() + "Tabulex.ini", "\r\n  DB_Pfad   \"" + database + "\"\r\nUnsinn\r\nLogdatei 1\r\n");
  Engine engine(folder.path());
  EXPECT_EQ(engine.databaseFolder, database);
  EXPECT_TRUE(engine.logEnabled);
  EXPECT_EQ(engine.lastError, kOk);
  // The log lies beside the database folder, not beside the program.
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "daten/ServerLog.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "ServerLog.txt"));
}

TEST(EngineConfig, FileOf1000BytesIsIgnoredAnd999BytesAreRead) {
  struct Case {
    std::size_t size;
    bool read;
  };
  for (Case testCase : {Case{999, true}, Case{1000, false}}) {
    TempFolder folder;
    std::string text = "DB_Pfad \"" + folder.path() + "x/\"\r\n";
    // Pads with blanks to the exact size. The path line must be shorter than that size, or the
    // unsigned subtraction would wrap round.
    text.append(testCase.size - text.size(), ' ');
    writeFile(folder.path() + "Tabulex.ini", text);
    Engine engine(folder.path());
    // A file that is too long counts as if it named no folder, so the engine falls back to the
    // user's data folder.
    EXPECT_EQ(engine.databaseFolder, testCase.read ? folder.path() + "x/" : userDatabaseFolder()) << testCase.size;
  }
}

TEST(EngineConfig, MissingFileGivesError21AndTheUsersFolder) {
  TempFolder folder;
  Engine engine(folder.path());
  // The error is recorded but does not stop the engine: it still gets a database folder.
  EXPECT_EQ(engine.lastError, kNoDatabasePath);
  EXPECT_EQ(engine.databaseFolder, userDatabaseFolder());
  EXPECT_FALSE(engine.logEnabled);
}

TEST(EngineConfig, KeysAreCaseSensitiveAndValuesNeedQuotes) {
  TempFolder folder;
  // The first key is in the wrong case and the second value lacks its quotes, so neither path is
  // taken.
  writeFile(folder.path() + "Tabulex.ini", "db_pfad \"/a/\"\r\nDB_Pfad /b/\r\nLogdatei 0\r\n");
  Engine engine(folder.path());
  EXPECT_EQ(engine.databaseFolder, userDatabaseFolder());
  EXPECT_FALSE(engine.logEnabled);
}

using kd::test::ScopedVariable;

TEST(EngineConfig, DefaultFolderIsTheUsersDataFolderMadePrivately) {
  struct Case {
    const char* dataHome;  // relative to the test folder; "" empty; nullptr unset
    bool datenbankBesideProgram;
    const char* expected;   // relative to the test folder
    const char* firstMade;  // the outermost folder the engine had to make
  };
  const Case cases[] = {
      {"data", false, "data/kordala/Datenbank/", "data"},
      {nullptr, false, "home/.local/share/kordala/Datenbank/", "home/.local"},
      {"", false, "home/.local/share/kordala/Datenbank/", "home/.local"},
      {"relativ", false, "home/.local/share/kordala/Datenbank/", "home/.local"},  // not absolute: ignored
      {"data", true, "programm/Datenbank/", nullptr},  // an existing library beside the program is kept
  };
  // Each case gets a fresh folder, so folders made for one cannot hide what the next has to make.
  for (const Case& testCase : cases) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() + "programm");
    std::filesystem::create_directories(folder.path() + "home");
    if (testCase.datenbankBesideProgram) std::filesystem::create_directory(folder.path() + "programm/Datenbank");
    std::string dataHome;
    if (testCase.dataHome != nullptr) {
      // "relativ" is passed on bare, since a prefix would make it absolute and defeat the case;
      // other names are placed inside the test folder.
      dataHome = *testCase.dataHome == '\0'                    ? std::string()
                 : std::string(testCase.dataHome) == "relativ" ? std::string("relativ")
                                                               : folder.path() + testCase.dataHome;
    }
    // Both variables must be set before the engine is built, because its constructor chooses and
    // makes the folder.
    ScopedVariable data("XDG_DATA_HOME", testCase.dataHome != nullptr ? dataHome.c_str() : nullptr);
    ScopedVariable home("HOME", (folder.path() + "home").c_str());
    Engine engine(folder.path() + "programm/");
    const std::string expected = folder.path() + testCase.expected;
    EXPECT_EQ(engine.databaseFolder, expected) << testCase.expected;
    struct stat info {};
    ASSERT_EQ(::stat(expected.c_str(), &info), 0) << testCase.expected;
    // Here the test itself made the library folder, so its access rights say nothing about the
    // engine.
    if (testCase.firstMade == nullptr) continue;
    // Every folder the engine made is the user's alone.
    for (std::filesystem::path made = expected; made.string().size() >= (folder.path() + testCase.firstMade).size();
         made = made.parent_path()) {
      // The expected path ends in a slash, so the walk starts with an empty file name; the next
      // parent is the same folder without the slash. For the first case it then checks Datenbank,
      // kordala and data, and ends when the path gets shorter than data.
      if (made.filename().empty()) continue;
      ASSERT_EQ(::stat(made.c_str(), &info), 0);
      // The mask removes the file type bits and leaves the access rights.
      EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_NE(engine.connectUser("root", "pokel"), 0);
  }
}

TEST(EngineConfig, AFolderThatCannotBeMadeRefusesEveryLoginNamingTheFolder) {
  TempFolder folder;
  writeFile(folder.path() + "Datei", "x");
  // Datei is an ordinary file, so no folder can be made below it, whatever rights the user running
  // the test has.
  const std::string database = folder.path() + "Datei/Datenbank/";
  writeFile(folder.path() + "Tabulex.ini", "DB_Pfad \"" + database + "\"\r\nLogdatei 1\r\n");
  Engine engine(folder.path());
  // With a usable folder and no user table this login would succeed, so the refusal comes from the
  // folder alone.
  EXPECT_EQ(engine.connectUser("root", "pokel"), 0);
  EXPECT_EQ(engine.errorNumber(), kFileSystem);
  EXPECT_EQ(std::string(engine.errorText()), "Der Datenbankordner \"" + database + "\" konnte nicht angelegt werden.");
  // Although the log is switched on, it must not move to the program's folder when the database
  // folder is missing.
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "ServerLog.txt"));
}

TEST(EngineLogin, LeavesTheCallersPasswordUntouchedAndIdsAreUnique) {
  TempFolder folder;
  // Without a Tabulex.ini the engine uses the data folder shared by this test process. The logins
  // below rely on the fallback account, so no test may leave a System table there.
  Engine engine(folder.path());
  // A writable array, so that a change made by the engine in the caller's buffer would show.
  char password[] = "pokel";
  EXPECT_EQ(engine.connectUser("root", password), 1);
  EXPECT_STREQ(password, "pokel");
  EXPECT_EQ(engine.connectUser("root", password), 2);
  // User names are case-sensitive, and a null name is refused like a wrong one.
  EXPECT_EQ(engine.connectUser("Root", password), 0);
  EXPECT_EQ(engine.lastError, kLoginRefused);
  EXPECT_EQ(engine.connectUser(nullptr, password), 0);
  // The refused logins have not disturbed the first connection.
  EXPECT_NE(engine.findConnection(1), nullptr);
}

TEST(EngineErrors, StandardTextsAreTheGermanWindows1252Texts) {
  struct Case {
    int code;
    std::string_view text;
  };
  // Literals are split where \xF6 is followed by f, which would otherwise count as part of the hex
  // escape. Codes 13, 26 and 28 share one text, so the text alone does not identify the error.
  const Case cases[] = {
      {-1, "Programmfehler oder nicht zugeordneter Fehler"},
      {0, "Kein Fehler"},
      {1, "Tabelle ist schon vorhanden"},
      {2, "Tabelle existiert nicht"},
      {3,
       "Tabelle konnte nicht ge\xF6"
       "ffnet werden"},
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
      {16,
       "Datei nicht vorhanden oder keine Berechtigung zum \xF6"
       "ffnen"},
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
  // As a constexpr the text is converted at compile time. In UTF-8 the characters beyond ASCII
  // take two bytes each, so the comparison also fails if the length is not reduced to one byte per
  // character.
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
  // The second call past the end must also give null: the cursor neither starts again nor runs on.
  EXPECT_EQ(connection().result.nextRow(), nullptr);
  // Even a statement that fails on its first word discards the previous result, columns included.
  EXPECT_FALSE(run("SELEKT x"));
  EXPECT_EQ(connection().result.nextRow(), nullptr);
  EXPECT_EQ(connection().result.columnCount(), 0);
}

TEST_F(EngineResult, EmptyTextIs10WithTheStandardTextAndBlanksSucceed) {
  EXPECT_FALSE(run(""));
  EXPECT_EQ(error(), kSyntax);
  EXPECT_EQ(errorText(), "Syntaxfehler bei der SQL Abfrage");
  // Blanks alone are accepted as a statement without a result, whereas text of no length is a
  // syntax error.
  EXPECT_TRUE(run("   "));
  EXPECT_EQ(connection().result.columnCount(), 0);
}

class UserTable : public EngineTest {
 protected:
  // From here on logins are checked against this table. The fixture's connection was made before
  // and goes on running statements.
  void createUsers() {
    expectRun("CREATE TABLE System (Benutzer CHAR(20), Passwort CHAR(20) ENCRYPTED)");
    expectRun("INSERT INTO System VALUES(root,geheim)");
    expectRun("INSERT INTO System VALUES(Gast,gast)");
  }
};

TEST_F(UserTable, HeldByAnotherProcessRefusesEveryLoginInsteadOfFallingBack) {
  createUsers();
  // The rows just inserted left System open in this engine; it must be closed for the other
  // process to open it.
  closeTable("System");
  OtherProcess other(folder.path(), {}, {}, "root", "geheim");  // its login keeps System open
  ASSERT_TRUE(other.ran());
  // This is the fallback account's login. It must fail while the user table exists but cannot be
  // read, otherwise holding the file would be enough to get round the listed passwords.
  EXPECT_EQ(engine->connectUser("root", "pokel"), 0);
  EXPECT_EQ(engine->lastError, kTableNotOpened);
  EXPECT_EQ(engine->connectUser("root", "geheim"), 0);
  // With no current connection, the number and text read next are those of the refused login and
  // not of a connection's last statement.
  engine->currentConnectionId = 0;
  EXPECT_EQ(engine->errorNumber(), kTableNotOpened);
  EXPECT_STREQ(engine->errorText(),
               "Tabelle konnte nicht ge\xF6"
               "ffnet werden");
  EXPECT_TRUE(other.release());
  EXPECT_NE(engine->connectUser("root", "geheim"), 0);
}

TEST_F(UserTable, DamagedRefusesEveryLoginAndOnlyAMissingTableOrUserFallsBack) {
  EXPECT_NE(engine->connectUser("root", "pokel"), 0);  // no user table
  createUsers();
  EXPECT_EQ(engine->connectUser("Fremd", "pokel"), 0);  // not listed, and not root
  EXPECT_EQ(engine->lastError, kLoginRefused);
  // The file is changed behind the engine's back, so the table is closed first and the next login
  // has to read it from disk.
  closeTable("System");
  std::string bytes = readFile(dbPath("System.tfi"));
  // A row takes 46 bytes, 4 for the length word and 21 for each CHAR(20). Two rows end the file,
  // so 92 bytes before its end the first row begins.
  bytes.replace(bytes.size() - 2 * 46, 4, "\x7F\x7F\x7F\x7F");  // the first row's length word is damaged
  writeFile(dbPath("System.tfi"), bytes);
  EXPECT_EQ(engine->connectUser("root", "pokel"), 0);
  EXPECT_EQ(engine->lastError, kFileSystem);
  // The same unlisted user got kLoginRefused above; now the damage is reported, because the table
  // cannot tell who is listed.
  EXPECT_EQ(engine->connectUser("Fremd", "pokel"), 0);
  EXPECT_EQ(engine->lastError, kFileSystem);
}

TEST_F(UserTable, PasswordsAreNeverHandedOutButStillChecked) {
  createUsers();
  EXPECT_EQ(query("SELECT * FROM System"), (std::vector<std::string>{"root|", "Gast|"}));
  // The blanking follows the column and not its position in the result.
  EXPECT_EQ(query("SELECT Passwort, Benutzer FROM System"), (std::vector<std::string>{"|root", "|Gast"}));
  // Sorting by the passwords would rank them: refused like a condition on them.
  EXPECT_FALSE(run("SELECT Passwort, Benutzer FROM System ORDER BY Passwort"));
  EXPECT_EQ(error(), kUnknownColumn);
  // Only the output is blanked: the login still compares with the stored password, and the empty
  // text that SELECT shows does not open the account.
  EXPECT_NE(engine->connectUser("Gast", "gast"), 0);
  EXPECT_EQ(engine->connectUser("Gast", ""), 0);
  // Other tables show their second column as ever.
  expectRun("CREATE TABLE Andere (a CHAR(5), b CHAR(5))");
  expectRun("INSERT INTO Andere VALUES(x,y)");
  EXPECT_EQ(query("SELECT * FROM Andere"), std::vector<std::string>{"x|y"});
}

TEST_F(UserTable, TableFilesAreReadableByTheirOwnerOnly) {
  createUsers();
  struct stat info {};
  ASSERT_EQ(::stat(dbPath("System.tfi").c_str(), &info), 0);
  // Owner read and write only, as the mask drops the file type bits from the mode.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(EngineLogin, TheFallbackAcceptsTheProgramsDefaultDatabasePassword) {
  // One build setting feeds both the program's default and the engine's fallback account.
  TempFolder folder;
  Engine engine(folder.path());
  // The password is a macro set by the build. If the two sides drifted apart, a program with
  // default settings could no longer log in to a new database without a user table.
  EXPECT_NE(engine.connectUser("root", KORDALA_DEFAULT_DB_PASSWORD), 0);
}

}  // namespace
}  // namespace tabulex::test
