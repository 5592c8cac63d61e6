// Taking symbols and components into the library: questions by date and mask, group mapping, rows, list and tree,
// against the real engine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "library/library_database.h"
#include "library_folder_fixture.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Fixture for the imports. It keeps the number of messages present once the library is loaded, so
// a test counts the questions and errors it caused itself.
class LibraryImportTest : public test::LibraryFolderTest {
 protected:
  void SetUp() override {
    LibraryFolderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(database->databaseAvailable());
    // Taken after the base set-up, because creating the library already goes through the scripted
    // UI and may leave messages of its own.
    m_messagesBefore = ui.messages().size();
  }
  std::size_t newMessages() const { return ui.messages().size() - m_messagesBefore; }
  // Walks the library's linked list and returns the library's own record, or null when the ID is
  // absent. Callers assert on null before they read fields.
  Symboldefinition* inLibrary(ObjectId id) {
    Symboldefinition* entry = database->symbols();
    while (entry != nullptr && entry->objectId != id) entry = entry->next;
    return entry;
  }
  // The root branch an entry's tree node stands under.
  std::uint64_t rootOf(const void* record) {
    // The node is found by the address of its record, so pass what inLibrary() returns, not the
    // record handed to the import. The result is 0 when no node carries that address.
    TreeElement* node = symbols.GetZweigByData(record);
    if (node == nullptr) return 0;
    while (node->parent != nullptr) node = node->parent;
    return node->id;
  }

 private:
  std::size_t m_messagesBefore = 0;
};

// Builds a symbol that exists only in the test, with three drawing elements. The mask test gives
// its incoming version five, so the element count tells which drawing the library holds.
std::unique_ptr<Symboldefinition> relais(ObjectId id, double date) {
  auto symbol = std::make_unique<Symboldefinition>();
  symbol->objectId = id;
  std::strcpy(symbol->name, "Relais");
  symbol->libraryGroupId = -1;
  symbol->changeDate = date;
  symbol->drawing = std::make_unique<GraphDaten>();
  symbol->drawing->elements.resize(3);
  return symbol;
}

// Dates count days, with the time of day as the fraction: 45000.0 is 15.03.2023 and 45001.5 is
// 16.03.2023 12:00.
constexpr double kStored = 45000.0;

TEST_F(LibraryImportTest, MaskAndDateStateDecideBetweenAskingTakingAndSkipping) {
  // State 0 new, 1 incoming newer, 2 incoming older, 3 same date.
  const double incoming[4] = {kStored, kStored + 1.5, kStored - 1.0, kStored};
  struct Case {
    std::uint8_t mask;
    int state;
    bool asks;
    // 2 means added as new, 1 means an existing entry was overwritten, 0 means nothing was taken.
    int result;  // with Yes as the answer
  };
  // Mask 0 takes a new entry silently and asks about any existing one. Mask 4 asks about new and
  // newer entries and silently skips older or equally dated ones. Mask 7 never asks: it takes new
  // and newer entries and skips the rest.
  const Case cases[] = {
      {0, 0, false, 2}, {0, 1, true, 1},  {0, 2, true, 1},  {0, 3, true, 1},  {4, 0, true, 2},  {4, 1, true, 1},
      {4, 2, false, 0}, {4, 3, false, 0}, {7, 0, false, 2}, {7, 1, false, 1}, {7, 2, false, 0}, {7, 3, false, 0},
  };
  // Each case works on its own ID, 1001 to 1012, so a row left by one case cannot change the state
  // of the next.
  ObjectId id = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << int(c.mask) << " state " << c.state);
    ++id;
    // State 0 must find no row. For the other states an entry is stored first, with three
    // elements, date kStored and 200 as its HauptID.
    if (c.state != 0) {
      auto stored = relais(id, kStored);
      ASSERT_EQ(database->ImportToLibrary(stored.get(), nullptr, nullptr, 2, false, 200), 2);
    }
    // Read after the preparing import, so that the difference below belongs to the import under
    // test alone.
    const std::size_t before = newMessages();
    auto record = relais(id, incoming[c.state]);
    record->drawing->elements.resize(5);
    if (c.asks) ui.scriptAnswer(IDYES);
    EXPECT_EQ(database->ImportToLibrary(record.get(), nullptr, nullptr, c.mask, false, 300), c.result);
    EXPECT_EQ(newMessages() - before, c.asks ? 1u : 0u);
    // The table has no state 0 case with result 0, so an entry exists after every case: either the
    // incoming version or the one stored before.
    const bool taken = c.result != 0;
    ASSERT_NE(inLibrary(id), nullptr);
    EXPECT_EQ(inLibrary(id)->drawing->elements.size(), taken ? 5u : 3u);
    EXPECT_EQ(inLibrary(id)->changeDate, taken ? incoming[c.state] : kStored);
    // The last import argument ends up in HauptID, so 300 or 200 shows which of the two imports
    // wrote the row last.
    EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=" + std::to_string(id)), taken ? "300" : "200");
  }
  // No keeps everything as it was.
  auto stored = relais(2000, kStored);
  ASSERT_EQ(database->ImportToLibrary(stored.get(), nullptr, nullptr, 2, false, 200), 2);
  auto record = relais(2000, kStored + 1.0);
  ui.scriptAnswer(IDNO);
  EXPECT_EQ(database->ImportToLibrary(record.get(), nullptr, nullptr, 0, false, 300), 0);
  EXPECT_EQ(inLibrary(2000)->changeDate, kStored);
}

// All questions are answered with No, so symbol 77 stays stored and 78 stays absent, and the cases
// do not depend on each other.
TEST_F(LibraryImportTest, QuestionsNameKindStateAndDifferingDates) {
  auto stored = relais(77, kStored);
  ASSERT_EQ(database->ImportToLibrary(stored.get(), nullptr, nullptr, 2, false, 200), 2);
  auto fresh = relais(78, kStored);
  const struct {
    Symboldefinition* record;
    double date;
    std::string text;
  } cases[] = {
      {fresh.get(), kStored, "Soll dasSymbol:'Relais'\nder Datenbank hinzugefügt werden?!\n"},
      {stored.get(), kStored + 1.5,
       "Das Symbol:'Relais'\nist schon in der Datenbank vorhanden aber das einzufügende Symbol ist aktueller!\n"
       "Stand Datenbank: 15.03.2023\nÜberschreiben mit Stand: 16.03.2023 12:00:00\n"
       "Soll das Symbol in der Datenbank überschrieben werden?"},
      {stored.get(), kStored - 1.0,
       "Das Symbol:'Relais'\nist schon in der Datenbank vorhanden aber das einzufügende Symbol ist älter!\n"
       "Stand Datenbank: 15.03.2023\nÜberschreiben mit Stand: 14.03.2023\n"
       "Soll das Symbol in der Datenbank überschrieben werden?"},
      {stored.get(), kStored,
       "Das Symbol:'Relais'\nist schon in der Datenbank vorhanden!\n"
       "Soll das Symbol in der Datenbank überschrieben werden?"},
  };
  // The stored cases reuse one record with changed dates. That works because the library compares
  // with its own copy, which still has kStored. A whole-day date is shown without a time: kStored
  // - 1.0 gives 14.03.2023, kStored + 1.5 adds 12:00:00.
  for (const auto& c : cases) {
    c.record->changeDate = c.date;
    ui.scriptAnswer(IDNO);
    // Mask 4 is needed to be asked about the new record, since mask 0 would take it silently. For
    // the existing one mask 0 asks whatever the dates are.
    EXPECT_EQ(database->ImportToLibrary(c.record, nullptr, nullptr, c.record == fresh.get() ? 4 : 0, false, 200), 0);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, c.text);
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    EXPECT_EQ(ui.messages().back().flags, MB_YESNO | MB_ICONQUESTION);
  }
  // A component says so.
  Bauteildefinition part;
  part.objectId = 79;
  std::strcpy(part.name, "Relais");
  ui.scriptAnswer(IDNO);
  EXPECT_EQ(database->ImportToLibrary(&part, nullptr, nullptr, 4, true, 200), 0);
  EXPECT_EQ(ui.messages().back().text, "Soll dasBauteil:'Relais'\nder Datenbank hinzugefügt werden?!\n");
}

TEST_F(LibraryImportTest, NewEntriesAreFiledUnderTheirRootAndOverwrittenFavouritesStayFavourites) {
  Gruppendefinition group;
  group.id = 5000;
  group.name = "Relais";
  group.nameLength = 6;
  // The group serves as its own one-element source list, and the null counter shows that counting
  // is optional.
  ASSERT_EQ(database->MapGroupId(&group, &group, nullptr), 5000u);
  auto symbol = relais(500, kStored);
  symbol->libraryGroupId = 5000;
  EXPECT_EQ(database->ImportToLibrary(symbol.get(), nullptr, nullptr, 0, false, 200), 2);
  Symboldefinition* own = inLibrary(500);
  ASSERT_NE(own, nullptr);
  // The library files a copy, so the caller keeps its record and may free it after the import.
  EXPECT_NE(own, symbol.get());
  EXPECT_EQ(rootOf(own), kUserEntriesKey);

  Bauteildefinition part;
  part.objectId = 501;
  std::strcpy(part.name, "Schütz");
  part.libraryGroupId = -1;
  EXPECT_EQ(database->ImportToLibrary(&part, nullptr, nullptr, 0, true, 300), 2);
  // Reads the head of the component list, which relies on this being the first component the test
  // imports.
  Bauteildefinition* ownPart = database->components();
  ASSERT_NE(ownPart, nullptr);
  EXPECT_NE(components.GetZweigByData(ownPart), nullptr);
  EXPECT_EQ(single("SELECT HauptID FROM Bauteile WHERE ID=501"), "300");

  // A favourite overwritten by a newer version.
  ASSERT_TRUE(database->Sql("UPDATE Symbole SET Favorit=1 WHERE ID=500"));
  // A favourite lives in three places: the row, the record and a second tree node. The test sets
  // all three, since the import must leave each of them intact.
  own->favourite = 1;
  symbols.Add(symbols.GetZweig(kFavouritesKey, nullptr), own->name, own, own->objectId, false);
  TreeElement* favourite = symbols.GetLastInsert();
  auto newer = relais(500, kStored + 2.0);
  newer->libraryGroupId = 5000;
  EXPECT_EQ(database->ImportToLibrary(newer.get(), nullptr, nullptr, 1, false, 300), 1);
  // Overwriting changes the record in place. The address has to stay the same because tree nodes,
  // such as the one below the favourites, point at it.
  EXPECT_EQ(inLibrary(500), own);
  EXPECT_EQ(own->favourite, 1);
  EXPECT_EQ(own->changeDate, kStored + 2.0);
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=500"), "1");
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=500"), "300");
  EXPECT_EQ(symbols.GetZweig(kFavouritesKey, nullptr)->firstChild, favourite);
  EXPECT_EQ(favourite->data, own);
}

TEST_F(LibraryImportTest, RefusedRowAndEntryMissingFromTheListTakeNothingOver) {
  auto huge = relais(600, kStored);
  // With 820 elements the row is refused by the engine. The import then returns 0 with one error
  // and adds nothing to the list.
  huge->drawing->elements.resize(820);
  EXPECT_EQ(database->ImportToLibrary(huge.get(), nullptr, nullptr, 0, false, 200), 0);
  ASSERT_EQ(newMessages(), 1u);
  // rfind with position 0 tests the beginning of the text; what follows the first line is left
  // open.
  EXPECT_EQ(ui.messages().back().text.rfind("Fehler beim Zugriff auf die Datenbank!\n", 0), 0u);
  EXPECT_EQ(inLibrary(600), nullptr);
  EXPECT_EQ(symbols.GetZweigByData(huge.get()), nullptr);

  // A row that the library list does not hold: nothing is written.
  auto stray = relais(601, kStored);
  // Writes the row directly and so bypasses the list. The table now knows ID 601 while the list
  // does not.
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, stray.get(), true, false, 200));
  stray->changeDate = kStored + 1.0;
  // Newer with mask 1 would normally give 1. Without a list entry to overwrite the result is 0,
  // and HauptID stays 200.
  EXPECT_EQ(database->ImportToLibrary(stray.get(), nullptr, nullptr, 1, false, 300), 0);
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=601"), "200");
  EXPECT_EQ(inLibrary(601), nullptr);
}

// Appends at the tail, so the list keeps the order of the calls. The list owns the group, and
// freeList() at the end of the test releases it.
Gruppendefinition* sourceGroup(Gruppendefinition*& head, std::uint64_t id, std::uint64_t owner, const char* name,
                               std::uint8_t art) {
  auto* group = new Gruppendefinition;
  group->id = id;
  group->ownerId = owner;
  group->name = name;
  group->nameLength = static_cast<std::int32_t>(group->name.size());
  group->art = art;
  Gruppendefinition** cell = &head;
  while (*cell != nullptr) cell = &(*cell)->next;
  *cell = group;
  return group;
}

const Gruppendefinition* libraryGroup(const Gruppendefinition* groups, std::uint64_t id) {
  for (; groups != nullptr; groups = groups->next) {
    if (groups->id == id) return groups;
  }
  return nullptr;
}

int countGroups(const Gruppendefinition* groups) {
  int count = 0;
  for (; groups != nullptr; groups = groups->next) ++count;
  return count;
}

TEST_F(LibraryImportTest, GroupsMapByArtAndNameAndAreAddedOnceWithTheirOwners) {
  Gruppendefinition* source = nullptr;
  Gruppendefinition* upper = sourceGroup(source, 5000, 0, "RELAIS", kSymbolGroup);
  Gruppendefinition* lower = sourceGroup(source, 6000, 0, "Relais", kSymbolGroup);
  Gruppendefinition* otherArt = sourceGroup(source, 6001, 0, "Relais", kComponentGroup);
  Gruppendefinition* reused = sourceGroup(source, 5000, 0, "Andere", kSymbolGroup);
  Gruppendefinition* orphan = sourceGroup(source, 7000, 9999, "Ohne", kSymbolGroup);
  Gruppendefinition* child = sourceGroup(source, 7100, 7101, "Kind", kSymbolGroup);
  sourceGroup(source, 7101, 7100, "Vater", kSymbolGroup);
  Gruppendefinition* unnamed = sourceGroup(source, 7200, 0, "", kSymbolGroup);
  const int before = countGroups(database->groups());

  int added = 0;
  // The counter runs on through the test: RELAIS makes 1, the component group 2, Andere 3, Ohne 4,
  // and Vater with Kind 6. Relais adds nothing, as it matches RELAIS regardless of case.
  EXPECT_EQ(database->MapGroupId(source, upper, &added), 5000u);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(database->MapGroupId(source, lower, &added), 5000u);
  EXPECT_EQ(database->MapGroupId(source, otherArt, &added), 6001u);
  EXPECT_EQ(added, 2);
  // The name is new but ID 5000 already belongs to RELAIS, so the group gets another ID that is
  // not 0.
  const std::uint64_t fresh = database->MapGroupId(source, reused, &added);
  EXPECT_NE(fresh, 5000u);
  EXPECT_NE(fresh, 0u);
  ASSERT_NE(libraryGroup(database->groups(), fresh), nullptr);
  EXPECT_EQ(libraryGroup(database->groups(), fresh)->name, "Andere");
  EXPECT_EQ(database->MapGroupId(source, orphan, &added), 7000u);
  // Owner 9999 is not in the source list, so the group is stored at the top level with owner 0.
  EXPECT_EQ(libraryGroup(database->groups(), 7000)->ownerId, 0u);
  // An owner cycle: the owner is added first, each once, and both count.
  EXPECT_EQ(database->MapGroupId(source, child, &added), 7100u);
  EXPECT_EQ(added, 6);
  EXPECT_EQ(libraryGroup(database->groups(), 7100)->ownerId, 7101u);
  // Vater is added while Kind is still being mapped and not yet stored. Its owner therefore
  // becomes 0, which breaks the cycle, and Kind can then refer to 7101.
  EXPECT_EQ(libraryGroup(database->groups(), 7101)->ownerId, 0u);
  // A group without a name maps to 0 and is not added, so the counter stays at 6.
  EXPECT_EQ(database->MapGroupId(source, unnamed, &added), 0u);
  EXPECT_EQ(countGroups(database->groups()), before + 6);
  EXPECT_EQ(single("SELECT Gruppe FROM Gruppen WHERE ID=6001"), "Relais");
  EXPECT_EQ(single("SELECT OwnerID FROM Gruppen WHERE ID=7100"), "7101");

  // A record of a source group is filed under the mapped one; a group the list lacks stays.
  auto symbol = relais(800, kStored);
  symbol->libraryGroupId = 6000;
  EXPECT_EQ(database->ImportToLibrary(symbol.get(), &added, source, 7, false, 200), 2);
  // Group 6000 is Relais in the source, which maps to 5000. Record and row must both carry the
  // mapped ID.
  EXPECT_EQ(inLibrary(800)->libraryGroupId, 5000);
  EXPECT_EQ(single("SELECT GruppeID FROM Symbole WHERE ID=800"), "5000");
  auto loose = relais(801, kStored);
  loose->libraryGroupId = 4242;
  EXPECT_EQ(database->ImportToLibrary(loose.get(), &added, source, 7, false, 200), 2);
  EXPECT_EQ(inLibrary(801)->libraryGroupId, 4242);
  EXPECT_EQ(added, 6);
  EXPECT_EQ(newMessages(), 0u);
  freeList(source);
}

}  // namespace
}  // namespace kd
