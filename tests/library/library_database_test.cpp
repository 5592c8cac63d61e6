// The library's database client against the real engine, one fresh database per test.
#include "library/library_database.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "support/engine_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Most tests follow one path: start creates the tables, run puts rows in, restart makes a new
// client load them, and the trees, the client's linked lists and query results are then compared.
// Rows put in with run show in the trees only after a restart, because the trees are filled while
// the client loads.
class LibraryDatabaseTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
  // engine folder. Tests name files such as "Datenbank/Symbole.tfi" by relative path, so they
  // count on this folder being the working directory.
  void SetUp() override {
    ASSERT_TRUE(m_engineFolder.enter(KORDALA_ENGINE_PATH));
    // The login has to be in the settings before start, which is when the client logs in. A test
    // that wants a refusal overwrites the password first.
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    // The client reaches both trees through the editor, so tests can look at what it built
    // directly in the fixture's own members.
    editor.BListe = &symbols;
    editor.TeilListe = &components;
  }
  void TearDown() override {
    // The client goes before the folder, so that no engine still holds table files when the folder
    // is left.
    database.reset();
    m_engineFolder.leave();
  }
  // Starts the client as the program does; `answers` are the message-box answers.
  void start(std::vector<int> answers = {}) {
    // Answers are queued before the client exists because the boxes come up inside
    // LoadDatabaseLibrary. They are used in the order given, one for each box.
    for (int answer : answers) ui.scriptAnswer(answer);
    database = std::make_unique<LibraryDatabase>(editor);
    // The count runs on over restarts. Zero after a start means that loading gave up before it
    // reached the progress display.
    database->showStartupProgress = [this] { ++progressShown; };
    database->LoadDatabaseLibrary(m_engineFolder.path());
  }
  // A second run of the program on the same database; `meanwhile` runs
  // while no engine holds the tables.
  void restart(const std::function<void()>& meanwhile = {}, std::vector<int> answers = {}) {
    database.reset();
    // The trees belong to the fixture and outlive the client. Without emptying them the nodes of
    // the first run would stand beside those of the second.
    symbols.Delete(nullptr);
    components.Delete(nullptr);
    if (meanwhile) meanwhile();
    // The path is joined without a separator, so path() has to end in one. The old file must go
    // first, since copy_file without options fails on an existing target. A new copy is also a
    // different file to the dynamic loader, even if the old library is still mapped.
    std::filesystem::remove(m_engineFolder.path() + "libtabulex.so");
    std::filesystem::copy_file(KORDALA_ENGINE_PATH, m_engineFolder.path() + "libtabulex.so");
    start(std::move(answers));
  }
  // The assertion leaves only this helper, not the calling test. After a failed statement the test
  // is marked as failed but goes on with its next line.
  void run(const std::string& statement) { ASSERT_TRUE(database->Sql(statement)) << statement; }
  // Gives each row as one string, its fields joined by "|". The first `columns` fields are read,
  // so that member must not exceed the number of columns selected. It keeps its value between
  // calls, so set it again whenever the column count changes.
  std::vector<std::string> query(const std::string& statement) {
    std::vector<std::string> rows;
    if (!database->Sql(statement)) {
      // ADD_FAILURE is used because the fatal assertions need a function returning void. The
      // caller gets an empty list and the test is marked as failed.
      ADD_FAILURE() << statement;
      return rows;
    }
    while (char** row = database->NextRow()) {
      std::string line;
      for (int column = 0; column < columns; ++column) {
        if (column > 0) line += "|";
        // A null pointer becomes "~" while an empty field stays empty, so the two can be told
        // apart. A row "77||7" therefore has an empty text in the middle, not a null pointer.
        line += row[column] != nullptr ? row[column] : "~";
      }
      rows.push_back(line);
    }
    return rows;
  }
  // Lists direct children only, in sibling order, so comparing the result also checks the sorting.
  // A null parent stands for the top level: a failed GetZweig passed in here gives the names of
  // the roots, not an empty list.
  static std::vector<std::string> children(const TreeElement* parent, const ElementTree& tree) {
    std::vector<std::string> names;
    for (const TreeElement* node = parent != nullptr ? parent->firstChild : tree.firstRoot(); node != nullptr;
         node = node->nextSibling) {
      names.push_back(node->name());
    }
    return names;
  }

  test::ScriptedUiServices ui;
  EditorState editor;
  ElementTree symbols;
  ElementTree components;
  std::unique_ptr<LibraryDatabase> database;
  int columns = 1;
  int progressShown = 0;

 private:
  // Members are destroyed in reverse order, so this folder would go before the client. The reset
  // in TearDown is what puts them in the right order.
  test::EngineFolder m_engineFolder;
};

// The size counts the ending NUL. Size 5 leaves room for four digits, so 123456 becomes "1234",
// and size 1 leaves room for the NUL alone. The largest 64-bit value has 20 digits and fits into
// 25.
TEST(UInt64ToText, WritesDigitsAndKeepsTheLeadingOnesWhenShort) {
  struct Case {
    std::uint64_t value;
    int size;
    const char* text;
  };
  for (Case testCase : {Case{0, 25, "0"}, Case{18446744073709551615u, 25, "18446744073709551615"},
                        Case{123456, 5, "1234"}, Case{7, 1, ""}}) {
    // The filling makes a missing end mark visible: the comparison would then run on into the x
    // characters.
    char buffer[32] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    char* end = UInt64ToText(buffer, testCase.size, testCase.value);
    EXPECT_STREQ(buffer, testCase.text);
    // The returned pointer stands on the ending NUL, so a caller can go on writing from there.
    EXPECT_EQ(end, buffer + std::strlen(testCase.text));
  }
  char untouched[2] = "x";
  // With size 0 there is no room even for the NUL, so nothing may be written and the start pointer
  // comes back.
  EXPECT_EQ(UInt64ToText(untouched, 0, 5), untouched);
  EXPECT_STREQ(untouched, "x");
}

TEST(QuotedSqlText, EscapesQuotesBackslashesAndNul) {
  // Both lengths are given because a literal with a NUL inside would otherwise be cut there. The 7
  // bytes gain two enclosing quotes and three backslashes, before the quote, the backslash and the
  // NUL, which makes 12. The NUL itself stays a NUL byte and is not turned into a digit.
  EXPECT_EQ(QuotedSqlText(std::string("a\"b\\c\0d", 7)), std::string("\"a\\\"b\\\\c\\\0d\"", 12));
}

TEST_F(LibraryDatabaseTest, EmptyDatabaseAsksOnceThenCreatesTablesAndRoots) {
  start({IDYES});
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Die Systemtabellen existieren nicht!\nSollen sie angelegt werden?");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler");
  EXPECT_EQ(children(nullptr, symbols), (std::vector<std::string>{"Favoriten", "Benutzersymbole", "Standardsymbole"}));
  EXPECT_EQ(children(nullptr, components),
            (std::vector<std::string>{"Favoriten", "Benutzerbauteile", "Standardbauteile"}));
  EXPECT_TRUE(symbols.firstRoot()->open);
  EXPECT_TRUE(symbols.firstRoot()->region);
  columns = 1;
  // Three roots for each of the two trees make six rows.
  EXPECT_EQ(query("SELECT ID FROM Gruppen").size(), 6u);
  EXPECT_TRUE(database->Sql("SELECT Name FROM Symbole"));
  EXPECT_TRUE(database->Sql("SELECT Name FROM Bauteile"));

  // This start gets no scripted answer, since the tables exist and nothing should be asked. "Keine
  // Zuordnung" now leads the tree, but it is not stored: Gruppen still has six rows at the end.
  restart();
  EXPECT_TRUE(ui.messages().size() == 1u) << ui.messages().back().text;
  EXPECT_EQ(children(nullptr, symbols),
            (std::vector<std::string>{"Keine Zuordnung", "Favoriten", "Benutzersymbole", "Standardsymbole"}));
  EXPECT_EQ(database->symbolFavourites()->icon, 3);
  EXPECT_EQ(symbols.firstRoot()->id, kNoGroupId);
  EXPECT_EQ(query("SELECT ID FROM Gruppen").size(), 6u);
}

// Wrong: the about box read "DLL:" and nothing, as no name of the engine was
// ever read. Right: the loaded engine gives its product name.
TEST_F(LibraryDatabaseTest, TheLoadedEngineGivesItsProductName) {
  start({IDYES});
  EXPECT_EQ(database->productName(), "Tabulex");
}

TEST_F(LibraryDatabaseTest, AnsweringNoLeavesTreesEmpty) {
  start({IDNO});
  EXPECT_EQ(symbols.firstRoot(), nullptr);
  // Sql is called directly because the statement is meant to fail, as the table was not created.
  // The query helper would report that as a test failure.
  EXPECT_FALSE(database->Sql("SELECT ID FROM Gruppen"));
}

TEST_F(LibraryDatabaseTest, RefusedLoginShowsEngineTextAndKeepsAvailable) {
  editor.settings.string(SettingsString::Password) = "falsch";
  start();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler beim Zugriff auf die Datenbank!\nBenutzername oder Passwort falsch!");
  // Available means that the engine was loaded with its functions, not that the login worked. A
  // library without the entry points gives false here.
  EXPECT_TRUE(database->databaseAvailable());
  EXPECT_EQ(symbols.firstRoot(), nullptr);
}

TEST_F(LibraryDatabaseTest, MissingEngineFileIsReportedAndLaterOperationsShowMessage3) {
  std::filesystem::remove("libtabulex.so");
  start();
  ASSERT_EQ(ui.messages().size(), 1u);
  // The missing file is noticed before the progress display. A file that is there but unsuitable
  // gets one step further and shows it once.
  EXPECT_EQ(progressShown, 0);
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[0].text,
            "libtabulex.so ist nicht vorhanden!\nDer Zugriff auf die Datenbank ist nicht möglich.");
  // Later operations return false and show a text of their own, different from the one at
  // start-up.
  EXPECT_FALSE(database->DeleteFromDatabase(kTableSymbole, 5));
  EXPECT_EQ(ui.messages().back().text,
            "Die libtabulex.so welche für die Datenbankoperation zuständig ist, wurde nicht richtig geladen.\n"
            "Datenbankoperationen sind nicht möglich!");
}

TEST_F(LibraryDatabaseTest, LoadsEntriesIntoGroupsFavouritesAndNoGroup) {
  start({IDYES});
  // The values of a Gruppen row are name, Art, HauptID, OwnerID and ID. Art is 0 for symbol
  // groups, 1 for component groups, 2 for makers, 3 for the symbol roots and 4 for the component
  // roots.
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,7)");
  // A Symbole row holds ID, name, root, group, change date, favourite, summary and data. The three
  // rows cover a known root and group, a known root with the unknown group 999, and the unknown
  // root 777, where even the existing group 7 does not help.
  run("INSERT INTO Symbole VALUES(1001,Taster,200,7,0,1,NULL,NULL)");
  run("INSERT INTO Symbole VALUES(1002,Lampe,300,999,0,0,NULL,NULL)");
  run("INSERT INTO Symbole VALUES(1003,Relais,777,7,0,0,NULL,NULL)");
  restart();
  // Only an entry without a root goes under "Keine Zuordnung"; one of an unknown group stays in its area.
  TreeElement* noGroup = symbols.firstRoot();
  EXPECT_EQ(children(noGroup, symbols), (std::vector<std::string>{"Relais"}));
  EXPECT_EQ(children(symbols.GetZweig(300, nullptr), symbols), (std::vector<std::string>{"Lampe"}));
  TreeElement* user = symbols.GetZweig(200, nullptr);
  // The group shows under root 200 because an entry there uses it. Root 300 has no such entry and
  // does not show it.
  EXPECT_EQ(children(user, symbols), (std::vector<std::string>{"Schalter"}));
  EXPECT_EQ(children(user->firstChild, symbols), (std::vector<std::string>{"Taster"}));
  TreeElement* favourites = database->symbolFavourites();
  // The favourites hold a second branch with the same group, so one entry can have two nodes in
  // the tree.
  EXPECT_EQ(children(favourites, symbols), (std::vector<std::string>{"Schalter"}));
  EXPECT_EQ(database->symbols()->favourite & 1, 1);

  // The node marked is the one under the user root, not its copy in the favourites.
  // ToggleFavourite works on the marked node; true takes the favourite away and false adds it.
  symbols.setMarked(user->firstChild->firstChild);
  database->ToggleFavourite(&symbols, true);
  EXPECT_EQ(children(favourites, symbols), (std::vector<std::string>{"Schalter"}));
  // Only the entry's copy goes. The group node in the favourites stays behind empty until the tree
  // is built again.
  EXPECT_EQ(favourites->firstChild->firstChild, nullptr);
  EXPECT_EQ(children(user->firstChild, symbols), (std::vector<std::string>{"Taster"}));
  EXPECT_EQ(database->symbols()->favourite & 1, 0);
  EXPECT_EQ(query("SELECT Favorit FROM Symbole WHERE ID=1001"), (std::vector<std::string>{"0"}));
}

TEST_F(LibraryDatabaseTest, FavouriteBitFollowsTheRowWhenTheTreeHasNoFavouritesBranch) {
  start({IDYES});
  run("INSERT INTO Symbole VALUES(1001,Taster,200,0,0,0,NULL,NULL)");
  // This deletes the favourites root of the symbols. Unlike the component roots, it is not added
  // again at the next start, as the two null checks below confirm.
  run("DELETE FROM Gruppen WHERE HauptID=100 AND Art=3");
  restart();
  ASSERT_EQ(database->symbolFavourites(), nullptr);
  ASSERT_EQ(symbols.GetZweig(kFavouritesKey, nullptr), nullptr);
  // Counted before toggling, so that a copy added anywhere in the tree would show in the last
  // comparison.
  const int nodes = symbols.countAll();
  symbols.setMarked(symbols.GetZweig(1001, nullptr));
  ASSERT_NE(symbols.GetMarkiert(), nullptr);
  columns = 1;
  database->ToggleFavourite(&symbols, false);
  EXPECT_EQ(query("SELECT Favorit FROM Symbole WHERE ID=1001"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(database->symbols()->favourite & 1, 1);
  database->ToggleFavourite(&symbols, true);
  EXPECT_EQ(query("SELECT Favorit FROM Symbole WHERE ID=1001"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(database->symbols()->favourite & 1, 0);
  EXPECT_EQ(symbols.countAll(), nodes);  // nothing shown twice
}

TEST(DeleteStatement, PadsTheTableNameToNineCharacters) {
  // The nine characters are followed by one separating space: "Gruppen" has seven letters and so
  // gets three spaces, "Bauteile" has eight and gets two.
  EXPECT_EQ(DeleteStatement(kTableGruppen, 12), "DELETE FROM Gruppen   WHERE ID=12");
  EXPECT_EQ(DeleteStatement(kTableSymbole, 18446744073709551615u),
            "DELETE FROM Symbole   WHERE ID=18446744073709551615");
  EXPECT_EQ(DeleteStatement(kTableBauteile, 0), "DELETE FROM Bauteile  WHERE ID=0");
  // Number 3 names no table, so there is no statement at all, and DeleteFromDatabase refuses the
  // same number.
  EXPECT_EQ(DeleteStatement(3, 1), "");
}

TEST_F(LibraryDatabaseTest, StartUpTakesSummaryGroupIdAndChangeDateFromTheRow) {
  start({IDYES});
  Symboldefinition saved;
  saved.objectId = 321;
  std::strcpy(saved.name, "Sicherung");
  std::strcpy(saved.defaultTitle, "-F");
  saved.titleX = 44;
  saved.field76 = -2;
  saved.field96 = 1;
  saved.flags = 3;
  // No group 12 exists. The number still has to come back unchanged in the loaded definition,
  // although the tree cannot show such a group.
  saved.libraryGroupId = 12;
  // The fraction .75 is exact in binary, so the value can be compared with EXPECT_EQ after its way
  // through the database.
  saved.changeDate = 45100.75;
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, &saved, true, false, 300));
  run("INSERT INTO Symbole VALUES(322,Ohne,300,NULL,NULL,0,NULL,NULL)");
  // Such a short summary is not read even in part: the title stays empty and does not become
  // "-K1".
  run("INSERT INTO Symbole VALUES(323,Kurz,300,NULL,NULL,0,\"-K1\",NULL)");  // a summary of three bytes
  columns = 1;
  // This engine finds NULL with "=", where standard SQL would need IS NULL. The row with the short
  // summary is not among the matches.
  EXPECT_EQ(query("SELECT ID FROM Symbole WHERE Symbol=NULL"), (std::vector<std::string>{"322"}));
  restart();
  const Symboldefinition* loaded = database->symbols();
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->name, "Sicherung");
  EXPECT_STREQ(loaded->defaultTitle, "-F");
  EXPECT_EQ(loaded->titleX, 44);
  EXPECT_EQ(loaded->field76, -2);
  EXPECT_EQ(loaded->field96, 1);
  EXPECT_EQ(loaded->flags, 3u);
  EXPECT_EQ(loaded->libraryGroupId, 12);
  EXPECT_EQ(loaded->changeDate, 45100.75);
  EXPECT_EQ(loaded->objectId, 321u);
  // The linked list runs 321, 322, 323, as the rows were inserted, while the tree below is sorted
  // by name. The second definition has a NULL date, which is read as 0.0.
  ASSERT_NE(loaded->next, nullptr);
  EXPECT_EQ(loaded->next->changeDate, 0.0);
  ASSERT_NE(loaded->next->next, nullptr);
  EXPECT_STREQ(loaded->next->next->defaultTitle, "");
  EXPECT_EQ(loaded->next->next->titleX, 0);
  // Group 12 does not exist and a NULL group names none: both land directly under their root (300), not
  // under "Keine Zuordnung", which keeps only entries without a root.
  EXPECT_EQ(children(symbols.GetZweig(kStandardEntriesKey, nullptr), symbols),
            (std::vector<std::string>{"Kurz", "Ohne", "Sicherung"}));
  EXPECT_EQ(children(symbols.firstRoot(), symbols), std::vector<std::string>{});
}

TEST_F(LibraryDatabaseTest, GroupsWhoseOwnersFormACycleStillLoad) {
  start({IDYES});
  // Group 10 names 11 as its owner and 11 names 10, so following the owners upwards would not end
  // by itself. Loading has to stop there and still file the entry in its own group 10.
  run("INSERT INTO Gruppen VALUES(Erste,0,0,11,10)");
  run("INSERT INTO Gruppen VALUES(Zweite,0,0,10,11)");
  run("INSERT INTO Symbole VALUES(1001,Taster,200,10,0,0,NULL,NULL)");
  restart();
  TreeElement* entry = symbols.GetZweig(1001, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parent->id, 10u);
}

TEST_F(LibraryDatabaseTest, DeleteRemovesTheRowAndRejectsUnknownTables) {
  start({IDYES});
  // A Bauteile row begins with ID, name, root, group and maker; the seventh value is the
  // favourite.
  run("INSERT INTO Bauteile VALUES(55,Motor,200,0,0,0,0,NULL)");
  // An unknown table number is refused without a message box, as the count at the end shows: the
  // one box is the question from the first start.
  EXPECT_FALSE(database->DeleteFromDatabase(3, 55));
  EXPECT_TRUE(database->DeleteFromDatabase(kTableBauteile, 55));
  EXPECT_TRUE(query("SELECT Name FROM Bauteile").empty());
  EXPECT_TRUE(ui.messages().size() == 1u) << ui.messages().back().text;
}

TEST_F(LibraryDatabaseTest, FailedStatementShowsMessage0WithEngineText) {
  start({IDYES});
  // Dropping the table lets the delete get as far as the engine and fail there, so the box carries
  // the engine's own text under the fixed first line.
  run("DROP TABLE Bauteile");
  EXPECT_FALSE(database->DeleteFromDatabase(kTableBauteile, 1));
  EXPECT_EQ(ui.messages().back().text, "Fehler beim Zugriff auf die Datenbank!\nTabelle: Bauteile existiert nicht");
  EXPECT_EQ(ui.messages().back().caption, "Fehler");
}

TEST_F(LibraryDatabaseTest, UpgradeAddsComponentRootsAndShiftsGroupIds) {
  start({IDYES});
  // Without the component roots, the IDs 4 to 6 are free and are taken here by ordinary groups.
  // The next start needs them for the three roots.
  run("DELETE FROM Gruppen WHERE Art=4");
  // The quote in the name has to survive the rewriting of the row under its new ID.
  run("INSERT INTO Gruppen VALUES(\"Sch\\\"utz\",1,0,0,4)");
  run("INSERT INTO Gruppen VALUES(Hersteller,2,0,0,5)");
  run("INSERT INTO Gruppen VALUES(Unter,1,0,4,6)");
  run("INSERT INTO Bauteile VALUES(77,Motor,200,6,5,0,0,NULL)");
  restart();
  columns = 5;
  // Each group from ID 4 on moves up by three: 4 becomes 7, 5 becomes 8 and 6 becomes 9.
  // References move along, so owner 4 becomes 7, while owner 0 means none and stays 0.
  EXPECT_EQ(query("SELECT Gruppe,Art,HauptID,OwnerID,ID FROM Gruppen ORDER BY ID"),
            (std::vector<std::string>{"Favoriten|3|100|0|1", "Benutzersymbole|3|200|0|2", "Standardsymbole|3|300|0|3",
                                      "Favoriten|4|100|0|4", "Benutzerbauteile|4|200|0|5", "Standardbauteile|4|300|0|6",
                                      "Sch\"utz|1|0|0|7", "Hersteller|2|0|0|8", "Unter|1|0|7|9"}));
  columns = 2;
  // The component follows its group from 6 to 9 and its maker from 5 to 8. Otherwise it would
  // point at one of the new roots.
  EXPECT_EQ(query("SELECT GruppeID,HerstellerID FROM Bauteile"), (std::vector<std::string>{"9|8"}));
}

// Every node of the tree, depth first: indentation, name, id, open and bold flags.
std::vector<std::string> dump(const ElementTree& tree) {
  std::vector<std::string> lines;
  // A lambda cannot call itself by name, hence the std::function. The loop takes the siblings and
  // the recursion the children, with two spaces for each level.
  std::function<void(const TreeElement*, int)> walk = [&](const TreeElement* node, int depth) {
    for (; node != nullptr; node = node->nextSibling) {
      lines.push_back(std::string(2 * depth, ' ') + node->name() + " #" + std::to_string(node->id) +
                      (node->open ? " open" : "") + (node->region ? " bold" : ""));
      walk(node->firstChild, depth + 1);
    }
  };
  walk(tree.firstRoot(), 0);
  return lines;
}

TEST_F(LibraryDatabaseTest, UpgradeRenumbersInPlaceAndTheTreesEqualThoseOfTheNextStart) {
  start({IDYES});
  run("DELETE FROM Gruppen WHERE Art=4");
  run("INSERT INTO Gruppen VALUES(Werk,2,0,0,4)");
  run("INSERT INTO Gruppen VALUES(\"a\\\"b\\\\c\",1,0,0,5)");
  run("INSERT INTO Gruppen VALUES(Unter,1,0,5,6)");
  // Symbol groups share the ID range with component groups, so this one moves from 8 to 11 and the
  // symbol using it has to follow. The gap at 7 is kept as a gap at 10.
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,8)");
  // A missing group must stay missing. Only the maker is renumbered, from 4 to 7, which gives
  // "77||7" below.
  run("INSERT INTO Bauteile VALUES(77,Motor,200,NULL,4,0,0,NULL)");  // maker 4, no group
  run("INSERT INTO Bauteile VALUES(78,Pumpe,200,6,4,0,1,NULL)");
  run("INSERT INTO Symbole VALUES(1001,Taster,200,8,0,1,NULL,NULL)");
  restart();
  columns = 5;
  EXPECT_EQ(query("SELECT Gruppe,Art,HauptID,OwnerID,ID FROM Gruppen WHERE ID>3 ORDER BY ID"),
            (std::vector<std::string>{"Favoriten|4|100|0|4", "Benutzerbauteile|4|200|0|5", "Standardbauteile|4|300|0|6",
                                      "Werk|2|0|0|7", "a\"b\\c|1|0|0|8", "Unter|1|0|8|9", "Schalter|0|0|0|11"}));
  columns = 3;
  EXPECT_EQ(query("SELECT ID,GruppeID,HerstellerID FROM Bauteile"), (std::vector<std::string>{"77||7", "78|9|7"}));
  columns = 2;
  EXPECT_EQ(query("SELECT ID,GruppeID FROM Symbole"), (std::vector<std::string>{"1001|11"}));
  // The lists in memory need the new IDs in the same start that renumbers the tables, not only at
  // the next one.
  const Bauteildefinition* motor = database->components();
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(motor->manufacturerId, 7);
  ASSERT_NE(motor->next, nullptr);
  EXPECT_EQ(motor->next->libraryGroupId, 9);
  EXPECT_EQ(database->symbols()->libraryGroupId, 11);
  const std::vector<std::string> symbolTree = dump(symbols);
  const std::vector<std::string> componentTree = dump(components);
  // Makes sure that the maker is in the tree, directly under a root, before that tree becomes the
  // measure for the next start.
  EXPECT_NE(std::find(componentTree.begin(), componentTree.end(), "  Werk #7"), componentTree.end());
  EXPECT_EQ(ui.messages().size(), 1u);

  restart();
  EXPECT_EQ(dump(symbols), symbolTree);
  EXPECT_EQ(dump(components), componentTree);
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(LibraryDatabaseTest, ComponentsHangUnderTheirMakerAndNestedGroupsFollowOwners) {
  start({IDYES});
  run("INSERT INTO Gruppen VALUES(Antriebe,1,0,0,20)");
  run("INSERT INTO Gruppen VALUES(Motoren,1,0,20,21)");
  run("INSERT INTO Gruppen VALUES(Werk,2,0,0,30)");
  // The later name is inserted first, so the order under the group shows that the tree sorts by
  // name.
  run("INSERT INTO Bauteile VALUES(501,Zmotor,200,21,30,0,1,NULL)");
  run("INSERT INTO Bauteile VALUES(502,Amotor,200,21,30,0,0,NULL)");
  run("INSERT INTO Bauteile VALUES(503,Ohne,200,21,99,0,0,NULL)");
  restart();
  TreeElement* user = components.GetZweig(200, nullptr);
  ASSERT_NE(user, nullptr);
  // "Antriebe" is here only because of the component with the unknown maker 99. The other two
  // reach that group through the branch of their maker, which has its own copy of the group chain.
  EXPECT_EQ(children(user, components), (std::vector<std::string>{"Antriebe", "Werk"}));
  TreeElement* maker = user->firstChild->nextSibling;
  EXPECT_EQ(maker->id, 30u);
  EXPECT_FALSE(maker->region);
  EXPECT_EQ(children(maker, components), (std::vector<std::string>{"Antriebe"}));
  EXPECT_EQ(children(maker->firstChild, components), (std::vector<std::string>{"Motoren"}));
  EXPECT_EQ(children(maker->firstChild->firstChild, components), (std::vector<std::string>{"Amotor", "Zmotor"}));
  // A maker ID that names no group files the component and its own group branch directly under its root,
  // not into the branch of another maker with that group, nor under "Keine Zuordnung".
  EXPECT_EQ(children(user->firstChild->firstChild, components), (std::vector<std::string>{"Ohne"}));
  EXPECT_EQ(children(components.firstRoot(), components), std::vector<std::string>{});
  TreeElement* favourites = database->componentFavourites();
  EXPECT_EQ(children(favourites, components), (std::vector<std::string>{"Werk"}));
  EXPECT_TRUE(favourites->firstChild->firstChild->open);

  // The second argument limits the search to the user branch, so the original entry is marked.
  // Adding it files a copy in the favourites under the same maker and groups, next to "Zmotor".
  components.setMarked(components.GetZweig(502, user));
  database->ToggleFavourite(&components, false);
  EXPECT_EQ(children(favourites->firstChild->firstChild->firstChild, components),
            (std::vector<std::string>{"Amotor", "Zmotor"}));
  columns = 1;
  EXPECT_EQ(query("SELECT Favorit FROM Bauteile WHERE ID=502"), (std::vector<std::string>{"1"}));
}

TEST_F(LibraryDatabaseTest, LibraryWithoutTheEntryPointsIsRefused) {
  std::filesystem::remove("libtabulex.so");
  std::filesystem::copy_file(KORDALA_FOREIGN_LIBRARY, "libtabulex.so");
  start();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Die Version der libtabulex.so unterstützt nicht alle Funktionen!\n"
            "Der Zugriff auf die Datenbank ist nicht möglich.");
  EXPECT_FALSE(database->databaseAvailable());
  // The progress display comes before the check of the entry points, so it has been shown once
  // although the library is then refused.
  EXPECT_EQ(progressShown, 1);
}

TEST_F(LibraryDatabaseTest, UpgradeWithSomeRootsPresentOnlyAddsTheMissingOnes) {
  start({IDYES});
  // Only "Standardbauteile" is missing now. Nothing has to make room for it: it gets 8, one above
  // the highest ID in use, and group 7 keeps its number and its component.
  run("DELETE FROM Gruppen WHERE ID=6");
  run("INSERT INTO Gruppen VALUES(Teile,1,0,0,7)");
  run("INSERT INTO Bauteile VALUES(77,Motor,200,7,0,0,0,NULL)");
  restart();
  columns = 5;
  EXPECT_EQ(query("SELECT Gruppe,Art,HauptID,OwnerID,ID FROM Gruppen WHERE ID>4"),
            (std::vector<std::string>{"Benutzerbauteile|4|200|0|5", "Teile|1|0|0|7", "Standardbauteile|4|300|0|8"}));
  columns = 1;
  EXPECT_EQ(query("SELECT GruppeID FROM Bauteile"), (std::vector<std::string>{"7"}));
}

TEST_F(LibraryDatabaseTest, UpgradeRenamesTwoMisnamedRoots) {
  start({IDYES});
  // The two names are swapped while HauptID stays as it was. The start goes by HauptID and puts
  // the names right, leaving the rows in place.
  run("UPDATE Gruppen SET Gruppe=Standardbauteile WHERE ID=5");
  run("UPDATE Gruppen SET Gruppe=Benutzerbauteile WHERE ID=6");
  restart();
  columns = 2;
  EXPECT_EQ(query("SELECT Gruppe,HauptID FROM Gruppen WHERE Art=4"),
            (std::vector<std::string>{"Favoriten|100", "Benutzerbauteile|200", "Standardbauteile|300"}));
}

// Reads in binary mode so that tables can be compared byte for byte. A file that cannot be opened
// gives an empty string and no failure.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets the row-length word of row `row` (from 1) of a table file to 0xFFFFFFFF; returns the damaged bytes.
std::string damageRow(const std::string& path, int row) {
  std::string bytes = fileText(path);
  std::uint32_t offset = 0;
  std::memcpy(&offset, bytes.data(), 4);  // the header's length: the first row's offset
  // Each row begins with its own length, so adding the lengths leads from row to row. For row 3
  // two rows are skipped, for row 1 none.
  for (int skipped = 1; skipped < row; ++skipped) {
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + offset, 4);
    offset += length;
  }
  EXPECT_LT(offset + 4, bytes.size());
  std::memset(bytes.data() + offset, 0xFF, 4);
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the next client opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return bytes;
}

std::vector<std::string> symbolNames(const Symboldefinition* symbol) {
  std::vector<std::string> names;
  for (; symbol != nullptr; symbol = symbol->next) names.emplace_back(symbol->name);
  return names;
}

// Regression: a damaged Symbole row hid the whole table with "Fehler beim Zugriff auf die Datenbank! Fehler im
// Datenbank-Dateisystem", naming no table. The message names the table file and the way out; "Nein" changes
// nothing, "Ja" renames the file to ".defekt" (the bytes kept) and copies the rows before the damage, BLOBs and
// all, into a new table, and says how many and where the damaged file is.
TEST_F(LibraryDatabaseTest, ADamagedTableNamesItsFileAndSettingItAsideKeepsTheReadableRows) {
  start({IDYES});
  for (int index = 1; index <= 5; ++index) {
    const std::string number = std::to_string(index);
    // The blob contains a NUL, a backslash and a quote, the three bytes that need escaping. With
    // the digit it is 8 bytes long.
    const std::string blob = std::string("Ver2\0\\\"", 7) + number;
    const std::string insert = "INSERT INTO Symbole VALUES(90" + number + ",Symbol" + number +
                               ",300,NULL,\"4711\",0,NULL," + QuotedSqlText(blob) + ")";
    // The length is passed because the statement contains a NUL byte in the middle.
    ASSERT_TRUE(database->Sql(insert, static_cast<std::int32_t>(insert.size())));
  }
  run("INSERT INTO Bauteile VALUES(55,Motor,200,0,0,0,0,NULL)");
  const std::string table = std::filesystem::absolute("Datenbank/Symbole.tfi").lexically_normal().string();
  std::string damaged;
  std::size_t messages = ui.messages().size();
  // The damage is done while no engine has the table open. Row 3 of five is hit, so the rows 901
  // and 902 before it can still be read.
  restart([&] { damaged = damageRow("Datenbank/Symbole.tfi", 3); }, {IDNO});
  ASSERT_EQ(ui.messages().size(), messages + 1);
  const test::RecordedMessageBox& question = ui.messages().back();
  EXPECT_NE(question.text.find(table), std::string::npos) << question.text;
  EXPECT_NE(question.text.find("Symbole"), std::string::npos);
  EXPECT_NE(question.text.find("beiseitelegen"), std::string::npos);
  // The synchronisation cannot write into the damaged file (each of its entries failed with an error box): it is
  // named as what follows the setting aside, not as another way out.
  EXPECT_EQ(question.text.find("mit der Synchronisation der Bibliotheksverwaltung aus einer Sicherung"),
            std::string::npos);
  EXPECT_NE(question.text.find("danach die Synchronisation aus einer Sicherung"), std::string::npos);
  EXPECT_EQ(question.flags & MB_YESNO, MB_YESNO);
  // Nothing changed; the components still load.
  EXPECT_EQ(database->symbols(), nullptr);
  EXPECT_NE(database->components(), nullptr);
  EXPECT_EQ(fileText("Datenbank/Symbole.tfi"), damaged);
  EXPECT_FALSE(std::filesystem::exists("Datenbank/Symbole.tfi.defekt"));

  messages = ui.messages().size();
  // The damage is still on disk, as "Nein" left the file alone. This time two boxes follow, the
  // question and the report.
  restart({}, {IDYES});
  ASSERT_EQ(ui.messages().size(), messages + 2);
  const std::string& report = ui.messages().back().text;
  EXPECT_NE(report.find("2 Zeilen"), std::string::npos) << report;
  EXPECT_NE(report.find(table + ".defekt"), std::string::npos) << report;
  EXPECT_EQ(fileText("Datenbank/Symbole.tfi.defekt"), damaged);
  EXPECT_EQ(symbolNames(database->symbols()), (std::vector<std::string>{"Symbol1", "Symbol2"}));
  EXPECT_EQ(children(symbols.GetZweig(kStandardEntriesKey, nullptr), symbols),
            (std::vector<std::string>{"Symbol1", "Symbol2"}));
  columns = 2;
  // The umlaut in the column name is the single byte E4, not the two bytes of UTF-8.
  EXPECT_EQ(query("SELECT ID,Ge\xE4ndert FROM Symbole"), (std::vector<std::string>{"901|4711", "902|4711"}));
  const LibraryDatabase::StoredBlob blob = database->SelectDaten(kTableSymbole, 902);
  ASSERT_TRUE(blob.present && blob.bounded);
  EXPECT_EQ(blob.bytes, std::string_view(std::string("Ver2\0\\\"2", 8)));

  // The next start finds a sound table.
  messages = ui.messages().size();
  restart();
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(symbolNames(database->symbols()), (std::vector<std::string>{"Symbol1", "Symbol2"}));
}

// Regression: a damaged Gruppen emptied both trees. Left as it is, the symbols and components still show
// (under "Keine Zuordnung"); set aside, the roots and groups before the damage are kept and the key index is
// made anew.
TEST_F(LibraryDatabaseTest, ADamagedGroupTableStillShowsTheEntriesAndKeepsTheGroupsBeforeTheDamage) {
  start({IDYES});
  run("INSERT INTO Gruppen VALUES(Relais,0,0,0,7)");
  run("INSERT INTO Gruppen VALUES(Lampen,0,0,0,8)");
  run("INSERT INTO Symbole VALUES(901,Schuetz,300,7,0,0,NULL,NULL)");
  run("INSERT INTO Bauteile VALUES(55,Motor,200,0,0,0,0,NULL)");
  std::size_t messages = ui.messages().size();
  // The six roots come first, then "Relais" as row 7 and "Lampen" as row 8. Damaging row 8 leaves
  // seven readable rows, the number the report has to name.
  restart([&] { damageRow("Datenbank/Gruppen.tfi", 8); }, {IDNO});
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_NE(ui.messages().back().text.find("Gruppen.tfi"), std::string::npos);
  // With no group table there are no stored roots either, so the first root is "Keine Zuordnung"
  // and takes entries that do have a root and a group.
  EXPECT_EQ(children(symbols.firstRoot(), symbols), (std::vector<std::string>{"Schuetz"}));
  EXPECT_EQ(children(components.firstRoot(), components), (std::vector<std::string>{"Motor"}));

  messages = ui.messages().size();
  restart({}, {IDYES});
  ASSERT_EQ(ui.messages().size(), messages + 2);
  EXPECT_NE(ui.messages().back().text.find("7 Zeilen"), std::string::npos) << ui.messages().back().text;
  EXPECT_TRUE(std::filesystem::exists("Datenbank/Gruppen.tfi.defekt"));
  columns = 2;
  EXPECT_EQ(query("SELECT ID,Gruppe FROM Gruppen WHERE ID>5"),
            (std::vector<std::string>{"6|Standardbauteile", "7|Relais"}));
  TreeElement* entry = symbols.GetZweig(901, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parent->id, 7u);
  EXPECT_EQ(entry->parent->parent->id, kStandardEntriesKey);
  // The new table takes rows under its key again.
  run("INSERT INTO Gruppen VALUES(Lampen,0,0,0,8)");
  messages = ui.messages().size();
  restart();
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(query("SELECT ID,Gruppe FROM Gruppen WHERE ID>6"), (std::vector<std::string>{"7|Relais", "8|Lampen"}));
}

// Regression: a deleted Symbole.tfi or Bauteile.tfi was never made again while Gruppen.tfi stayed, so nothing could
// be taken back into the library (the synchronisation failed on every entry). After the error the table is offered
// anew: "Nein" leaves it missing, "Ja" makes it empty and it takes rows, also at the next start.
TEST_F(LibraryDatabaseTest, AMissingSymbolOrComponentTableIsOfferedAnewEmpty) {
  start({IDYES});
  run("INSERT INTO Symbole VALUES(901,Schuetz,300,NULL,0,0,NULL,NULL)");
  const auto removeTables = [] {
    std::filesystem::remove("Datenbank/Symbole.tfi");
    std::filesystem::remove("Datenbank/Bauteile.tfi");
  };
  std::size_t messages = ui.messages().size();
  // Each missing table brings two boxes, the error and then the question, first for Symbole and
  // then for Bauteile.
  restart(removeTables, {IDOK, IDNO, IDOK, IDNO});
  ASSERT_EQ(ui.messages().size(), messages + 4);
  for (const char* table : {"Symbole", "Bauteile"}) {
    const test::RecordedMessageBox& error = ui.messages()[messages];
    const test::RecordedMessageBox& question = ui.messages()[messages + 1];
    // After both rounds the index equals the number of boxes so far, so the next restart can count
    // on from it.
    messages += 2;
    EXPECT_EQ(error.text,
              std::string("Fehler beim Zugriff auf die Datenbank!\nTabelle: ") + table + " existiert nicht");
    EXPECT_EQ(question.text, "Die Systemtabellen existieren nicht!\nSollen sie angelegt werden?");
    EXPECT_EQ(question.flags & MB_YESNO, MB_YESNO);
  }
  EXPECT_FALSE(std::filesystem::exists("Datenbank/Symbole.tfi"));
  EXPECT_FALSE(std::filesystem::exists("Datenbank/Bauteile.tfi"));
  EXPECT_EQ(children(symbols.GetZweig(kStandardEntriesKey, nullptr), symbols), std::vector<std::string>{});

  // Both tables are still missing after "Nein", so the same four boxes come again without removing
  // anything.
  restart({}, {IDOK, IDYES, IDOK, IDYES});
  EXPECT_EQ(ui.messages().size(), messages + 4);
  run("INSERT INTO Symbole VALUES(902,Lampe,300,NULL,0,0,NULL,NULL)");
  run("INSERT INTO Bauteile VALUES(55,Motor,200,0,0,0,0,NULL)");
  messages = ui.messages().size();
  restart();
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(children(symbols.GetZweig(kStandardEntriesKey, nullptr), symbols), (std::vector<std::string>{"Lampe"}));
  EXPECT_EQ(children(components.GetZweig(kUserEntriesKey, nullptr), components), (std::vector<std::string>{"Motor"}));
}

// Regression: a favourite whose group is unknown was added a second time under "Keine Zuordnung", the
// favourites stayed empty and removing found nothing. It is filed directly under the favourites, also after a
// restart, and removing takes that copy away.
TEST_F(LibraryDatabaseTest, AFavouriteWithoutAKnownGroupIsFiledUnderTheFavourites) {
  start({IDYES});
  run("INSERT INTO Symbole VALUES(901,Ohne,200,NULL,0,0,NULL,NULL)");
  run("INSERT INTO Symbole VALUES(902,Fremd,200,77,0,0,NULL,NULL)");
  run("INSERT INTO Bauteile VALUES(55,Motor,300,NULL,NULL,0,0,NULL)");
  restart();
  // One symbol has no group and the other names the unknown group 77. Both have to be filed in the
  // same way.
  for (std::uint64_t id : {901u, 902u}) {
    symbols.setMarked(symbols.GetZweig(id, symbols.GetZweig(kUserEntriesKey, nullptr)));
    database->ToggleFavourite(&symbols, false);
  }
  components.setMarked(components.GetZweig(55, nullptr));
  database->ToggleFavourite(&components, false);
  // Run once after toggling and once after a restart, so that filing at runtime and filing while
  // loading give the same trees. The first root has to stay empty in both.
  const auto check = [&] {
    EXPECT_EQ(children(database->symbolFavourites(), symbols), (std::vector<std::string>{"Fremd", "Ohne"}));
    EXPECT_EQ(children(symbols.GetZweig(kUserEntriesKey, nullptr), symbols),
              (std::vector<std::string>{"Fremd", "Ohne"}));
    EXPECT_EQ(children(database->componentFavourites(), components), (std::vector<std::string>{"Motor"}));
    EXPECT_EQ(children(components.GetZweig(kStandardEntriesKey, nullptr), components),
              (std::vector<std::string>{"Motor"}));
    EXPECT_EQ(children(symbols.firstRoot(), symbols), std::vector<std::string>{});
    EXPECT_EQ(children(components.firstRoot(), components), std::vector<std::string>{});
  };
  check();
  restart();
  check();
  // Here the copy in the favourites is marked instead of the original. Removing has to take that
  // copy away and leave the entry under its root.
  symbols.setMarked(symbols.GetZweig(901, database->symbolFavourites()));
  database->ToggleFavourite(&symbols, true);
  components.setMarked(components.GetZweig(55, nullptr));
  database->ToggleFavourite(&components, true);
  EXPECT_EQ(children(database->symbolFavourites(), symbols), (std::vector<std::string>{"Fremd"}));
  EXPECT_EQ(children(database->componentFavourites(), components), std::vector<std::string>{});
  columns = 2;
  EXPECT_EQ(query("SELECT ID,Favorit FROM Symbole"), (std::vector<std::string>{"901|0", "902|1"}));
}

}  // namespace
}  // namespace kd
