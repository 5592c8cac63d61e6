// The library manager's edits and write-back against the real engine: the
// dialog's trees are plain element trees and its maker table plain rows.
// The suite's engine logs every INSERT and UPDATE in ServerLog.txt beside
// the database folder (in the test's own folder); the tests read the lines
// of the IDs they made.
#include "library/library_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/library_backup.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "library_folder_fixture.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"

namespace kd {
namespace {

using Lines = std::vector<std::string>;

// Answers the manager's prompts from a queue, in order, and keeps what each prompt showed, so that
// a test can check captions and check mark states afterwards.
class ScriptedPrompts final : public LibraryManagerPrompts {
 public:
  struct Answer {
    bool ok;
    std::string text;
    bool mark = true;
  };
  bool askGroupName(std::string& name, const std::string& markCaption, bool markEnabled, bool& mark) override {
    // Recorded before answer() runs, because that call overwrites both the name and the mark. An
    // entry reads "Neue Gruppe|Hauptgruppe: Relais|enabled|set".
    shown.push_back(name + "|" + markCaption + "|" + (markEnabled ? "enabled" : "disabled") + "|" +
                    (mark ? "set" : "clear"));
    return answer(name, &mark);
  }
  bool askText(std::string& text) override {
    shown.push_back(text);
    return answer(text, nullptr);
  }
  std::deque<Answer> answers;
  Lines shown;

 private:
  bool answer(std::string& text, bool* mark) {
    // An unexpected prompt fails the test but acts as a cancel, so the code under test can carry
    // on.
    if (answers.empty()) {
      ADD_FAILURE() << "unscripted prompt";
      return false;
    }
    const Answer given = answers.front();
    answers.pop_front();
    // A cancelled prompt uses up its answer yet leaves text and mark as they were passed in.
    if (!given.ok) return false;
    text = given.text;
    if (mark != nullptr) *mark = given.mark;
    return true;
  }
};

// The statements the engine logged since the offset (texts without length and line end).
// The database folder is "Datenbank/" in the test's current folder; the log lies beside it.
std::string logPath() {
  return "ServerLog.txt";
}

// A log that does not exist yet counts as size 0, so a later read from this offset starts at its
// beginning.
std::uintmax_t logSize() {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(logPath(), error);
  return error ? 0 : size;
}

// The logged statements since `offset` that contain `needle`.
Lines loggedSince(std::uintmax_t offset, const std::string& needle) {
  // Opened as binary so that byte offsets from logSize() fit and the line ends arrive unchanged,
  // to be stripped below.
  std::ifstream file(logPath(), std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offset));
  Lines lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    // The statement starts after the first tab; a line without a tab is kept whole.
    std::string text = tab == std::string::npos ? line : line.substr(tab + 1);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // This is a plain substring search: "WHERE ID=3" would also match ID 31, so choose the needle
    // with the IDs of the test in mind.
    if (text.find(needle) != std::string::npos) lines.push_back(text);
  }
  return lines;
}

class LibraryManagerTest : public test::LibraryFolderTest {
 protected:
  void SetUp() override {
    LibraryFolderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(database->databaseAvailable());
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
  // failed but runs on.
  void run(const std::string& statement) { ASSERT_TRUE(database->Sql(statement)) << statement; }
  // The program's next start on the same database.
  void restart() {
    // The trees belong to the fixture and outlive the database. They are emptied before the next
    // load, since their nodes refer to records of the ended library and would otherwise mix with
    // the new ones.
    database.reset();
    symbols.Delete(nullptr);
    components.Delete(nullptr);
    database = std::make_unique<LibraryDatabase>(editor);
    // current_path() comes without a final separator, which the load gets in the base fixture's
    // path as well.
    database->LoadDatabaseLibrary(std::filesystem::current_path().string() + "/");
    ASSERT_TRUE(database->databaseAvailable());
  }
  // Reads exactly two columns, so every statement passed in must select at least two. A row
  // becomes "9|Lampen", and a NULL column becomes "~".
  Lines rows(const std::string& statement) {
    Lines result;
    if (!database->Sql(statement)) {
      ADD_FAILURE() << statement;
      return result;
    }
    while (char** row = database->NextRow()) {
      std::string line;
      for (int column = 0; column < 2; ++column)
        line += std::string(column > 0 ? "|" : "") + (row[column] ? row[column] : "~");
      result.push_back(line);
    }
    return result;
  }
  static Lines children(const TreeElement* first) {
    Lines names;
    for (const TreeElement* node = first; node != nullptr; node = node->nextSibling) names.push_back(node->name());
    return names;
  }
  // The tree as indented names, in pre-order; bold nodes marked with "*".
  static std::string dump(const TreeElement* first, int depth = 0) {
    // Starts at the given node and goes on through its later siblings, not just its own subtree.
    // To see only what lies below a node, pass its firstChild.
    std::string text;
    for (const TreeElement* node = first; node != nullptr; node = node->nextSibling) {
      text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->name() + (node->region ? "*" : "") + "\n";
      text += dump(node->firstChild, depth + 1);
    }
    return text;
  }
  // Table, group list and both main trees in one string, so that a single comparison covers them
  // all. Gruppen is read twice because rows() delivers two columns at a time.
  std::string everything() {
    std::string text;
    for (const std::string& line : rows("SELECT ID,Gruppe FROM Gruppen")) text += line + "\n";
    for (const std::string& line : rows("SELECT ID,OwnerID FROM Gruppen")) text += line + "\n";
    for (Gruppendefinition* group = database->groups(); group != nullptr; group = group->next)
      text += group->name + ";";
    return text + "\n" + dump(symbols.firstRoot()) + dump(components.firstRoot());
  }
  // The bytes of every file of the database folder, by name.
  static std::string tableFiles() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path() / "Datenbank")) {
      paths.push_back(entry.path());
    }
    // The order of a directory listing is unspecified; without sorting, two equal folders could
    // give different texts.
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const std::filesystem::path& path : paths) {
      std::ifstream file(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      text += path.filename().string() + ":" + bytes.str() + "\n";
    }
    return text;
  }
  // Returns the first node with this name in pre-order, or null. A name that occurs twice
  // therefore yields the upper or earlier node.
  static TreeElement* named(const ElementTree& tree, const std::string& name) {
    for (TreeElement* node = tree.firstRoot(); node != nullptr;) {
      if (name == node->name()) return node;
      if (node->firstChild != nullptr) {
        node = node->firstChild;
        continue;
      }
      while (node != nullptr && node->nextSibling == nullptr) node = node->parent;
      // After a leaf the search climbs to the nearest ancestor with a next sibling and goes on
      // there. Climbing past a root leaves null, which ends the loop.
      if (node != nullptr) node = node->nextSibling;
    }
    return nullptr;
  }

  // The dialog edits these trees, while the main trees in the base fixture stay as they are until
  // finish() writes the edits back.
  ElementTree dialogSymbols;
  ElementTree dialogComponents;
  ScriptedPrompts prompts;
};

TEST(SyncSummary, CountsTakeTheirSingularOrPlural) {
  struct Case {
    int groups, versions, symbols, components;
    const char* text;
  };
  // Each of the four counts appears once as 1 and once as another number. Zero takes the plural,
  // as in "0 neue Symbole".
  const Case cases[] = {
      {1, 0, 1, 2,
       "Synchronisierung abgeschlossen.\nEs wurden:\n1 Gruppenname\n0 neue Symbolversionen und\n1 neues Symbol und\n"
       "2 neue Bauteile\nder Symbolbibliothek hinzugefügt!"},
      {2, 1, 0, 1,
       "Synchronisierung abgeschlossen.\nEs wurden:\n2 Gruppennamen\n1 neue Symbolversion und\n0 neue Symbole und\n"
       "1 neues Bauteil\nder Symbolbibliothek hinzugefügt!"},
  };
  for (const Case& c : cases) {
    SyncCounters counters;
    counters.addedGroups = c.groups;
    counters.newerSymbols = c.versions;
    counters.newSymbols = c.symbols;
    counters.newComponents = c.components;
    counters.newerComponents = 7;  // not part of the summary
    EXPECT_EQ(SyncSummary(counters), c.text);
  }
}

TEST_F(LibraryManagerTest, OpeningShowsGroupsNestedByOwnerAndMakersAsRowsButNoRoots) {
  // The values are the name, Art, one further number, the owner's ID and the group's own ID.
  // Taster with 7,8 is thus group 8 below Schalter.
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,7)");
  run("INSERT INTO Gruppen VALUES(Taster,0,0,7,8)");
  run("INSERT INTO Gruppen VALUES(Lampen,0,0,0,9)");
  run("INSERT INTO Gruppen VALUES(Antriebe,1,0,0,20)");
  run("INSERT INTO Gruppen VALUES(Werk,2,0,0,30)");
  // run() writes to the table behind the library's back. The group list knows the new rows only
  // after a fresh load.
  restart();
  LibraryManagerState state(*database);
  // Any value other than 0 will do here; it shows that fill() resets the tag.
  state.tag = 5;
  const std::vector<MakerRow> makers = state.fill(dialogSymbols, dialogComponents);
  EXPECT_EQ(state.tag, 0u);
  EXPECT_EQ(dump(dialogSymbols.firstRoot()), "Schalter\n  Taster\nLampen\n");
  EXPECT_EQ(dump(dialogComponents.firstRoot()), "Antriebe\n");
  // Art decides the place: 0 goes to the symbol tree, 1 to the component tree and 2 becomes a
  // maker row. The row's reference is the group ID as text.
  ASSERT_EQ(makers.size(), 1u);
  EXPECT_EQ(makers[0].name, "Werk");
  EXPECT_EQ(makers[0].reference, "30");
  const TreeElement* schalter = dialogSymbols.firstRoot();
  EXPECT_EQ(schalter->id, 7u);
  ASSERT_NE(schalter->data, nullptr);
  EXPECT_EQ(static_cast<const Gruppendefinition*>(schalter->data)->name, "Schalter");
}

TEST_F(LibraryManagerTest, CancelAfterAddingRenamingAndDeletingChangesNothing) {
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,7)");
  run("INSERT INTO Gruppen VALUES(Lampen,0,0,0,9)");
  run("INSERT INTO Symbole VALUES(1001,Taster,200,7,0,1,NULL,NULL)");
  restart();
  const std::string before = everything();
  // The log records INSERT and UPDATE, so a deletion would not show there. The bytes of the table
  // files cover that case.
  const std::string files = tableFiles();
  const std::uintmax_t logged = logSize();
  LibraryManagerState state(*database);
  std::vector<MakerRow> makers = state.fill(dialogSymbols, dialogComponents);
  // One answer for adding and one for renaming; deleteGroup() takes no prompts.
  prompts.answers = {{true, "Relais"}, {true, "Leuchten"}};
  state.addGroup(dialogSymbols, prompts);
  dialogSymbols.setMarked(named(dialogSymbols, "Lampen"));
  state.renameGroup(dialogSymbols, prompts);
  dialogSymbols.setMarked(named(dialogSymbols, "Schalter"));
  state.deleteGroup(dialogSymbols);
  makers.push_back(MakerRow{"Neu", ""});
  // The renamed group keeps its place, the new one stands at the end and Schalter is gone. The
  // edits did reach the dialog tree, so the checks after the cancel mean something.
  EXPECT_EQ(dump(dialogSymbols.firstRoot()), "Leuchten\nRelais\n");
  EXPECT_EQ(state.tag, kGroupsEdited);
  EXPECT_FALSE(state.finish(false, dialogSymbols, dialogComponents, makers));
  EXPECT_EQ(logSize(), logged);
  EXPECT_EQ(tableFiles(), files);
  EXPECT_EQ(everything(), before);
}

TEST_F(LibraryManagerTest, NewGroupsAreInsertedWithoutNameThenNamedParentFirst) {
  LibraryManagerState state(*database);
  const std::vector<MakerRow> makers = state.fill(dialogSymbols, dialogComponents);
  // Nothing selected: the new group goes to the top level.
  prompts.answers = {{true, "Relais", true}, {true, "Klein", true}};
  state.addGroup(dialogSymbols, prompts);
  // The marked node becomes the parent, so Klein goes below Relais.
  dialogSymbols.setMarked(named(dialogSymbols, "Relais"));
  state.addGroup(dialogSymbols, prompts);
  // Without a selection the group can only go to the top level, so the check mark is disabled.
  // With one, the caption names the parent and the user may choose.
  EXPECT_EQ(prompts.shown,
            (Lines{"Neue Gruppe|Neue Hauptgruppe|disabled|set", "Neue Gruppe|Hauptgruppe: Relais|enabled|set"}));
  EXPECT_EQ(dump(dialogSymbols.firstRoot()), "Relais\n  Klein\n");

  const std::uintmax_t offset = logSize();
  EXPECT_TRUE(state.finish(true, dialogSymbols, dialogComponents, makers));
  // finish() fills the dialog nodes themselves: before it a new group has no record, afterwards
  // its node carries the record and the new ID.
  const TreeElement* relais = dialogSymbols.firstRoot();
  const TreeElement* klein = relais->firstChild;
  ASSERT_NE(relais->data, nullptr);
  ASSERT_NE(klein->data, nullptr);
  const std::string r = DecimalText(relais->id);
  const std::string k = DecimalText(klein->id);
  EXPECT_NE(relais->id, 0u);
  EXPECT_EQ(static_cast<const Gruppendefinition*>(klein->data)->ownerId, relais->id);
  Lines statements = loggedSince(offset, "Gruppen");
  Lines ours;
  for (const std::string& line : statements) {
    if (line.find(r) != std::string::npos || line.find(k) != std::string::npos) ours.push_back(line);
  }
  // Klein's INSERT contains the ID of Relais, so the parent has to be stored first. Each group is
  // inserted with a placeholder name and gets its real one by an UPDATE.
  EXPECT_EQ(ours, (Lines{"INSERT INTO Gruppen VALUES(\"NULL\",0,0,0," + r + ")",
                         "UPDATE Gruppen SET Gruppe=\"Relais\" WHERE ID=" + r,
                         "INSERT INTO Gruppen VALUES(\"NULL\",0,0," + r + "," + k + ")",
                         "UPDATE Gruppen SET Gruppe=\"Klein\" WHERE ID=" + k}));
  // The main tree shows them at once: a bold top-level node with its sub-group below.
  const TreeElement* shown = symbols.GetZweig(relais->id, nullptr);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent, nullptr);
  // Cut to the expected length because dump() continues with the roots that follow Relais.
  EXPECT_EQ(dump(shown).substr(0, std::string("Relais*\n  Klein*\n").size()), "Relais*\n  Klein*\n");
  // The list ends with them, after the roots.
  Lines names;
  for (Gruppendefinition* group = database->groups(); group != nullptr; group = group->next)
    names.push_back(group->name);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(Lines(names.end() - 2, names.end()), (Lines{"Relais", "Klein"}));
  EXPECT_EQ(rows("SELECT Gruppe,OwnerID FROM Gruppen WHERE ID=" + k), (Lines{"Klein|" + r}));

  // An OK without edits writes nothing and does not count as a change.
  LibraryManagerState again(*database);
  const std::vector<MakerRow> unchanged = again.fill(dialogSymbols, dialogComponents);
  const std::uintmax_t second = logSize();
  // The same dialog trees are filled again from the library, and without an edit finish() returns
  // false even for OK.
  EXPECT_FALSE(again.finish(true, dialogSymbols, dialogComponents, unchanged));
  EXPECT_EQ(loggedSince(second, "WHERE ID=" + r), Lines{});
}

TEST_F(LibraryManagerTest, DuplicateNamesAreRefusedAndNamesKeepTheColumnWidth) {
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,7)");
  run("INSERT INTO Gruppen VALUES(Taster,0,0,7,8)");
  restart();
  LibraryManagerState state(*database);
  state.fill(dialogSymbols, dialogComponents);
  const std::size_t messages = ui.messages().size();
  // First a name that exists, then a cancel, then 45 characters with the check mark cleared.
  prompts.answers = {{true, "Taster"}, {false, ""}, {true, std::string(45, 'x'), false}};
  state.addGroup(dialogSymbols, prompts);
  // Taster lies one level down while the new group would go to the top, so the name is compared
  // beyond the target level. The refusal selects the existing node and leaves the tag at 0.
  EXPECT_EQ(dialogSymbols.GetMarkiert(), named(dialogSymbols, "Taster"));
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().text, "Gruppenname schon vorhanden,\nhinzufügen nicht möglich!");
  EXPECT_EQ(ui.messages().back().caption, "Achtung doppelter Name");
  EXPECT_EQ(state.tag, 0u);
  state.addGroup(dialogSymbols, prompts);  // cancelled
  EXPECT_EQ(state.tag, 0u);
  // Check mark cleared: top level although a node is selected.
  state.addGroup(dialogSymbols, prompts);
  // Taster is still selected from the refusal, yet the cleared mark sends the group to the top
  // level. Its 45 characters are cut to 39.
  EXPECT_EQ(children(dialogSymbols.firstRoot()), (Lines{"Schalter", std::string(39, 'x')}));
  std::string cell(50, 'y');
  // The cell text is cut in place, here from 50 characters to 39, so the caller must use the
  // changed string.
  state.makerCellChanged(cell);
  EXPECT_EQ(cell, std::string(39, 'y'));
}

TEST_F(LibraryManagerTest, MakerRowsAreReadWholeAndTheComponentTreeFollowsRenamesAndRemovals) {
  run("INSERT INTO Gruppen VALUES(Antriebe,1,0,0,20)");
  run("INSERT INTO Gruppen VALUES(Alpha,2,0,0,31)");
  run("INSERT INTO Gruppen VALUES(Beta,2,0,0,32)");
  run("INSERT INTO Gruppen VALUES(Gamma,2,0,0,33)");
  // Motor has group 20, maker 32 and the favourite flag set, so the removal of Beta affects it in
  // the user entries and below the favourites.
  run("INSERT INTO Bauteile VALUES(601,Motor,200,20,32,0,1,NULL)");
  run("INSERT INTO Bauteile VALUES(602,Pumpe,200,20,33,0,0,NULL)");
  run("INSERT INTO Bauteile VALUES(603,Ventil,200,20,31,0,0,NULL)");
  restart();
  LibraryManagerState state(*database);
  std::vector<MakerRow> makers = state.fill(dialogSymbols, dialogComponents);
  ASSERT_EQ(makers.size(), 3u);
  // An empty name in a row that has a reference deletes that maker. The rows after it must still
  // be handled, as Gamma and Delta show.
  makers[1].name.clear();  // Beta emptied: only Beta goes
  std::string renamed = "Gamma GmbH";
  state.makerCellChanged(renamed);
  makers[2].name = renamed;
  makers.push_back(MakerRow{"", ""});  // the new-record row
  // A name without a reference is a new maker. The row before it has neither and is skipped, so
  // three makers remain: three, less Beta, plus Delta.
  makers.push_back(MakerRow{"Delta", ""});

  const std::uintmax_t offset = logSize();
  EXPECT_TRUE(state.finish(true, dialogSymbols, dialogComponents, makers));
  EXPECT_EQ(loggedSince(offset, "WHERE ID=33"), (Lines{"UPDATE Gruppen SET Gruppe=\"Gamma GmbH\" WHERE ID=33"}));
  EXPECT_EQ(loggedSince(offset, "WHERE ID=31"), Lines{});
  Lines makerRows = rows("SELECT ID,Gruppe FROM Gruppen WHERE Art=2");
  ASSERT_EQ(makerRows.size(), 3u);
  EXPECT_EQ(makerRows[0], "31|Alpha");
  EXPECT_EQ(makerRows[1], "33|Gamma GmbH");
  // Delta gets its ID from the library, so the test compares just the name.
  EXPECT_NE(makerRows[2].find("|Delta"), std::string::npos);

  // The renamed maker's nodes show the record's new name; Beta's nodes went and
  // its component is filed where the next start files it (its maker is gone):
  // under its group directly below its root, and again below the favourites.
  Gruppendefinition* gamma = database->groups();
  while (gamma != nullptr && gamma->id != 33) gamma = gamma->next;
  ASSERT_NE(gamma, nullptr);
  const TreeElement* gammaNode = components.GetZweig(33, nullptr);
  ASSERT_NE(gammaNode, nullptr);
  // This compares addresses, not letters: the node has to point at the record's current string. A
  // longer name can move that string, so a rename must update the nodes too.
  EXPECT_EQ(gammaNode->name(), gamma->name.c_str());
  EXPECT_EQ(components.GetZweig(32, nullptr), nullptr);
  // Kept to compare with the tree after a restart: what finish() leaves on screen has to equal
  // what a fresh load builds from the tables.
  const std::string afterOk = dump(components.firstRoot());
  EXPECT_EQ(dump(components.GetZweig(kNoGroupId, nullptr)->firstChild), "");
  restart();
  EXPECT_EQ(dump(components.firstRoot()), afterOk);
  const TreeElement* user = components.GetZweig(kUserEntriesKey, nullptr);
  ASSERT_NE(user, nullptr);
  // The search starts below the user entries, because Motor also has a node with ID 601 below the
  // favourites.
  const TreeElement* motor = components.GetZweig(601, user->firstChild);
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(motor->parent->id, 20u);
  EXPECT_EQ(motor->parent->parent, user);
  EXPECT_EQ(dump(database->componentFavourites()->firstChild), "Antriebe*\n  Motor\n");
  EXPECT_STREQ(components.GetZweig(33, nullptr)->name(), "Gamma GmbH");
}

TEST_F(LibraryManagerTest, DeletingAGroupAlsoShownAsFavouriteRemovesBothNodesAndRefilesItsEntries) {
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,7)");
  run("INSERT INTO Gruppen VALUES(Druck,0,0,7,8)");
  run("INSERT INTO Gruppen VALUES(Lampen,0,0,0,9)");
  // Taster is a favourite in Druck, so the groups appear both in their own area and below the
  // favourites. That gives the deletion two places to clear.
  run("INSERT INTO Symbole VALUES(1001,Taster,200,8,0,1,NULL,NULL)");
  run("INSERT INTO Symbole VALUES(1002,Leuchte,200,9,0,0,NULL,NULL)");
  restart();
  ASSERT_NE(database->symbolFavourites(), nullptr);
  ASSERT_NE(database->symbolFavourites()->firstChild, nullptr);
  LibraryManagerState state(*database);
  const std::vector<MakerRow> makers = state.fill(dialogSymbols, dialogComponents);
  dialogSymbols.setMarked(named(dialogSymbols, "Schalter"));
  state.deleteGroup(dialogSymbols);
  // After a deletion the selection moves on to the next group at the same level.
  EXPECT_EQ(dialogSymbols.GetMarkiert(), named(dialogSymbols, "Lampen"));
  EXPECT_TRUE(state.finish(true, dialogSymbols, dialogComponents, makers));

  // Only Schalter was deleted in the dialog, but its sub-group Druck leaves the table with it.
  EXPECT_EQ(rows("SELECT ID,Gruppe FROM Gruppen WHERE Art=0"), (Lines{"9|Lampen"}));
  // The search covers the whole tree, so null also rules out a node left below the favourites.
  for (std::uint64_t id : {7u, 8u}) EXPECT_EQ(symbols.GetZweig(id, nullptr), nullptr) << id;
  // Its entry is filed where the next start files it: in its own area, directly below its root and the
  // favourites.
  const std::string afterOk = dump(symbols.firstRoot());
  EXPECT_EQ(dump(symbols.firstRoot()->firstChild), "");
  EXPECT_EQ(dump(symbols.GetZweig(kUserEntriesKey, nullptr)->firstChild), "Lampen*\n  Leuchte\nTaster\n");
  // With its group gone the favourite stands directly below the favourites node, without a group
  // level in between.
  EXPECT_EQ(dump(database->symbolFavourites()->firstChild), "Taster\n");
  restart();
  EXPECT_EQ(dump(symbols.firstRoot()), afterOk);
}

// Regression: when Gruppen could not be written, the write-back showed its errors but the main tree showed the new
// group as stored (gone at the next start) and a refused rename or deletion as done. Every refused edit
// leaves the group as the table holds it; a new group below a refused one is not written at all.
TEST_F(LibraryManagerTest, EditsTheEngineRefusesLeaveTheGroupsAsStored) {
  run("INSERT INTO Gruppen VALUES(Schalter,0,0,0,7)");
  run("INSERT INTO Gruppen VALUES(Lampen,0,0,0,9)");
  run("INSERT INTO Gruppen VALUES(Alpha,2,0,0,31)");
  run("INSERT INTO Symbole VALUES(1001,Taster,200,7,0,0,NULL,NULL)");
  run("INSERT INTO Bauteile VALUES(601,Motor,200,0,31,0,0,NULL)");
  restart();
  // Reads the list and the trees without any SQL, because it is also used after the table was
  // dropped. The names are sorted so that list order does not matter.
  const auto shown = [&] {
    Lines names;
    for (Gruppendefinition* group = database->groups(); group != nullptr; group = group->next)
      names.push_back(group->name);
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + ";";
    return text + "\n" + dump(symbols.firstRoot()) + dump(components.firstRoot());
  };
  const std::string before = shown();
  LibraryManagerState state(*database);
  std::vector<MakerRow> makers = state.fill(dialogSymbols, dialogComponents);
  // The answers make Relais, Klein below it, and Leuchten as the new name for Lampen. With the
  // deletion and the two maker edits, each kind of write-back meets the missing table.
  prompts.answers = {{true, "Relais"}, {true, "Klein"}, {true, "Leuchten"}};
  state.addGroup(dialogSymbols, prompts);
  dialogSymbols.setMarked(named(dialogSymbols, "Relais"));
  state.addGroup(dialogSymbols, prompts);
  dialogSymbols.setMarked(named(dialogSymbols, "Lampen"));
  state.renameGroup(dialogSymbols, prompts);
  dialogSymbols.setMarked(named(dialogSymbols, "Schalter"));
  state.deleteGroup(dialogSymbols);
  makers[0].name = "Beta";
  makers.push_back(MakerRow{"Neu", ""});

  // The table goes while the dialog is open (as when its file cannot be written); it is back for the restart.
  const std::string files = std::filesystem::temp_directory_path() / ("gruppen-" + std::to_string(::getpid()));
  // The table's files are set aside before the DROP. The process ID in the folder name keeps test
  // processes running at the same time apart.
  std::filesystem::create_directories(files);
  for (const auto& entry : std::filesystem::directory_iterator("Datenbank")) {
    if (entry.path().stem() == "Gruppen") std::filesystem::copy_file(entry.path(), files / entry.path().filename());
  }
  run("DROP TABLE Gruppen");
  const std::size_t messages = ui.messages().size();
  // True is expected although the engine refuses the edits, so the result does not tell whether
  // anything was stored.
  EXPECT_TRUE(state.finish(true, dialogSymbols, dialogComponents, makers));
  for (const auto& entry : std::filesystem::directory_iterator(files))
    std::filesystem::copy_file(entry.path(), "Datenbank" / entry.path().filename());
  std::filesystem::remove_all(files);
  EXPECT_EQ(shown(), before);
  // A new group that could not be stored has no record, so its dialog node keeps a null pointer.
  EXPECT_EQ(named(dialogSymbols, "Relais")->data, nullptr);
  // Relais, Lampen, Beta, Neu and Schalter: one error each, none for Klein.
  ASSERT_EQ(ui.messages().size(), messages + 5);
  for (std::size_t index = messages; index < ui.messages().size(); ++index)
    EXPECT_EQ(ui.messages()[index].text.rfind("Fehler beim Zugriff auf die Datenbank!", 0), 0u);
  // The copied files are loaded again, which checks that the tree shown after the failed
  // write-back matches the stored table.
  restart();
  EXPECT_EQ(shown(), before);
}

}  // namespace
}  // namespace kd
