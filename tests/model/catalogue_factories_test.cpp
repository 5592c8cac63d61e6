// Factories of installations and catalogue records: keys, default names,
// defaults, tree nodes and choice-list entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "model/record_factories.h"
#include "platform/core/clock.h"

namespace kd::test {
namespace {

// Puts a full project tree under the shared editor before each test, so that a factory finds the
// branch it has to hang its node below. The constructor body needs symbolPens already constructed,
// which holds because members are built before it runs.
class CatalogueFactories : public EditorFixture {
 protected:
  CatalogueFactories() {
    editor.settings.applyDefaults();
    editor.SymStifte = &symbolPens;
    editor.BuildProjectTree();
  }
  // Finds a branch node by the data value that stands for its code. The tests use the result
  // without a null check, so the tree must have been built with that branch.
  TreeElement* branch(std::uint8_t code) { return tree.GetZweigByData(branchData(code)); }
  // Counts direct children only, so nodes deeper down do not disturb the expected numbers. The
  // node itself must not be null.
  static int childCount(const TreeElement* node) {
    int count = 0;
    for (const TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) ++count;
    return count;
  }

  // The editor keeps just the address of this list. As a fixture member it stays valid for the
  // whole test.
  ChoiceEntries symbolPens;
};

// Key and default name follow different rules: the key is one above the highest in the list, with
// 4 for an empty list, while the name counts the pens present.
TEST_F(CatalogueFactories, PenKeysStartAtFourAndFollowTheHighest) {
  Stiftdefinition* first = editor.NewStift(&editor.project->pens, nullptr, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key, 4);
  EXPECT_EQ(fixedText(first->name), "Stift 4");
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->colour, 0);
  EXPECT_EQ(first->style, 0);
  Stiftdefinition* second = editor.NewStift(&editor.project->pens, "Dick", false);
  // Raising the key by hand pulls the two rules apart. The next pen gets key 9 + 1 = 10, yet its
  // name is 4 + 2 = 6, from the two pens before it.
  second->key = 9;
  Stiftdefinition* third = editor.NewStift(&editor.project->pens, nullptr, false);
  EXPECT_EQ(third->key, 10);
  EXPECT_EQ(fixedText(third->name), "Stift 6");  // 4 + the pens before it
  // The pen list shows the built-in pens first; the new pen is its current entry.
  ASSERT_EQ(penList.GetCount(), 7);
  EXPECT_EQ(penList.entries()[4].name, "Stift 4");
  EXPECT_EQ(penList.entries()[5].name, "Dick");
  // GetIndex gives the position in the list, here the last of seven, and GetIndexZeiger the key
  // stored with that entry.
  EXPECT_EQ(penList.GetIndex(), 6);
  EXPECT_EQ(penList.GetIndexZeiger(), 10);
  TreeElement* pens = branch(ProjectBranch::Stifte);
  ASSERT_NE(pens->firstChild, nullptr);
  EXPECT_EQ(pens->firstChild->id, 4u);
  EXPECT_EQ(childCount(pens), 3);

  // A drawing's pens: keys counted in that list, the symbol editor's pen
  // list only while a symbol-editing sheet is current, none with noList.
  GraphDaten drawing;
  Blattdefinition editingSheet;
  editingSheet.kind = SheetKind::SymbolEditing;
  editor.currentSheet = &editingSheet;
  // Four entries take the place of the built-in pens, so a new pen lands at position 4 as it would
  // in the project's own list.
  for (const char* pen : {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"}) symbolPens.AddDaten(pen, 0, false);
  // The key starts at 4 again although the project already holds a pen with key 10, because the
  // highest key is sought in the list passed in.
  EXPECT_EQ(editor.NewStift(&drawing.pens, nullptr, false)->key, 4);
  EXPECT_EQ(editor.NewStift(&drawing.pens, nullptr, true)->key, 5);
  // editingSheet is local to this test while the editor belongs to the fixture, so the pointer is
  // taken back before the sheet goes out of scope.
  editor.currentSheet = nullptr;
  EXPECT_EQ(symbolPens.GetCount(), 5);
  EXPECT_EQ(symbolPens.GetIndex(), 4);
  // The project's pen list and tree still hold what the three project pens put there: a drawing's
  // pens reach neither.
  EXPECT_EQ(penList.GetCount(), 7);
  EXPECT_EQ(childCount(pens), 3);
  EXPECT_EQ(editor.NewStift(nullptr, nullptr, false), nullptr);
}

// A new option takes the bit above the highest one used, even if a lower bit is free: masks 1 and
// 4 give 8, not 2. Once bit 31 is taken nothing lies above it, and the lowest free bit is used
// instead, so bits 0 and 31 give 2.
TEST_F(CatalogueFactories, OptionBitsAboveTheHighestThenTheLowestFree) {
  struct Row {
    const char* name;
    std::vector<std::uint32_t> masks;
    // 0 means that no bit is left and AddOption has to return null.
    std::uint32_t expected;
  };
  std::vector<std::uint32_t> all;
  for (int bit = 0; bit < 32; ++bit) all.push_back(1u << bit);
  const Row rows[] = {
      {"none", {}, 1u},
      {"1 and 4", {1u, 4u}, 8u},
      {"bits 0 and 31", {1u, 0x80000000u}, 2u},
      {"bit 31 alone", {0x80000000u}, 1u},
      {"all", all, 0u},
  };
  for (const Row& row : rows) {
    Optionsdefinition* options = nullptr;
    // The masks are written straight into the list, past AddOption, since repeated calls from an
    // empty list could not produce gaps such as bit 31 alone.
    for (std::uint32_t mask : row.masks) appendToList(options, new Optionsdefinition)->mask = mask;
    Optionsdefinition* added = AddOption(&options, "Option");
    if (row.expected == 0) {
      EXPECT_EQ(added, nullptr) << row.name;
      // A refused option must leave the list at its 32 entries, not append one without a bit.
      EXPECT_EQ(listLength(options), 32);
    } else {
      ASSERT_NE(added, nullptr) << row.name;
      EXPECT_EQ(added->mask, row.expected) << row.name;
      EXPECT_EQ(added->flags, 0);
      EXPECT_STREQ(added->text.c_str(), "Option");
      EXPECT_EQ(lastInList(options), added);
    }
    freeList(options);
  }
}

// The name field holds "Gruppe" and two digits and is then full. The number therefore wraps at one
// hundred, and group 100 is called "Gruppe00".
TEST_F(CatalogueFactories, PlaceholderGroupsAreNumberedByTwoDigits) {
  std::vector<std::string> names;
  for (int count = 1; count <= 100; ++count) {
    // Only the first eight calls ask for a tree node, which is why the branch ends with eight
    // children while a hundred groups exist.
    Platzhaltergruppendefinition* group = editor.NewPlatzhaltergruppe(nullptr, count <= 8);
    names.emplace_back(group->name, 8);  // all eight characters, no terminator
  }
  EXPECT_EQ(names[0], "Gruppe01");
  EXPECT_EQ(names[7], "Gruppe08");
  EXPECT_EQ(names[99], "Gruppe00");
  TreeElement* groups = branch(ProjectBranch::Platzhaltergruppen);
  EXPECT_EQ(childCount(groups), 8);
  ASSERT_NE(groups->firstChild, nullptr);
  EXPECT_STREQ(groups->firstChild->name(), "Gruppe01");
  // A group's node carries ID 0, so the data pointer is what ties it to its record. Code that
  // looks for a group by node ID would not tell one from another.
  EXPECT_EQ(groups->firstChild->data, editor.project->placeholderGroups);
  EXPECT_EQ(groups->firstChild->id, 0u);

  // With no project there is no list to append to, and the factory returns null even though a name
  // and a tree node are asked for.
  editor.project.reset();
  editor.shownProject = nullptr;
  EXPECT_EQ(editor.NewPlatzhaltergruppe("SPS", true), nullptr);
}

// One counter serves all four record kinds, so a key is unique across them, while the numbers in
// the default names are counted for each kind alone. Starting at 7 keeps keys and name numbers
// from matching by chance.
TEST_F(CatalogueFactories, KeysComeFromTheProjectCounterInCallOrder) {
  editor.project->keyCounter = 7;
  Leitungsdefinition* wire = editor.NewLeitung(editor.project.get(), true);
  Potentialdefinition* potential = editor.NewPotential(editor.project.get(), nullptr, true);
  Bilddefinition* picture = editor.NewBild(editor.project.get(), nullptr);
  // The two flags are easily swapped: the first leaves out the designation, the second asks for
  // the tree node.
  Klemmendefinition* strip = editor.NewKlemme(installation, nullptr, true, false);
  EXPECT_EQ(wire->key, 7);
  EXPECT_EQ(potential->key, 8);
  EXPECT_EQ(picture->number, 9);
  EXPECT_EQ(strip->key, 10);
  // The counter holds the next key to hand out: four records from 7 on leave it at 11.
  EXPECT_EQ(editor.project->keyCounter, 11);
  EXPECT_EQ(fixedText(wire->name), "Leitung 1");
  EXPECT_EQ(fixedText(potential->name), "Potential 1");
  EXPECT_EQ(fixedText(picture->name), "Bild 1");
  EXPECT_EQ(fixedText(strip->name), "Klemme 1");
  EXPECT_FALSE(strip->designation.hasText());  // created without designation
  EXPECT_EQ(branch(ProjectBranch::Leitungen)->firstChild->id, 7u);
  EXPECT_EQ(branch(ProjectBranch::Potentiale)->firstChild->id, 8u);
  EXPECT_EQ(branch(ProjectBranch::Grafiken)->firstChild->id, 9u);
  EXPECT_EQ(wireList.GetIndexZeiger(), 7);
  // Without the tree flag the strip stays out of the tree and the strip list.
  EXPECT_EQ(stripList.GetCount(), 1);
}

TEST_F(CatalogueFactories, WireTypesOfAnotherProjectStayOutOfTheWireList) {
  // A project read for merging never gives its wire types to the current one.
  Projektdefinition other;
  // The tree flag is set, yet list and branch stay empty. Which project owns the record decides,
  // not the flag.
  Leitungsdefinition* wire = editor.NewLeitung(&other, true);
  ASSERT_NE(wire, nullptr);
  EXPECT_EQ(wire->key, 0);  // the other project's counter, which starts at 0 when not allocated
  EXPECT_EQ(wireList.GetCount(), 0);
  EXPECT_EQ(branch(ProjectBranch::Leitungen)->firstChild, nullptr);
}

TEST_F(CatalogueFactories, InstallationFromTheSettingsWithItsThreeBranches) {
  // Set before the call because the factory reads the settings while it makes the installation;
  // the 1 comes back in pathFlags.
  editor.settings.block.currentPathsFromZero = 1;
  Anlagendefinition* second = editor.NewAnlage(editor.project.get(), 5, false, nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  // The new installation is linked behind the fixture's own, which also makes its default name
  // number 2.
  EXPECT_EQ(installation->next, second);
  EXPECT_EQ(fixedText(second->name), "Anlage 2");
  EXPECT_EQ(second->flags, 5);
  EXPECT_EQ(second->pathFlags, 1);
  EXPECT_EQ(second->paperWidth, 2100);
  EXPECT_EQ(second->paperHeight, 2970);
  EXPECT_NE(second->objectId, 0u);
  TreeElement* node = tree.GetZweig(second->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  // An installation is a root of the tree, beside the project's branches and not below one of
  // them.
  EXPECT_EQ(node->parent, nullptr);
  EXPECT_FALSE(node->open);
  EXPECT_TRUE(node->exact);
  EXPECT_EQ(childCount(node), 3);

  // Busbars and strips of the installation hang below their branches.
  Schienendefinition* busbar = editor.NewSchiene(second, nullptr, true);
  EXPECT_EQ(fixedText(busbar->name), "Schiene 1");
  EXPECT_STREQ(busbar->abbreviation.c_str(), "L1");
  EXPECT_EQ(busbar->field28, -1);
  EXPECT_EQ(busbar->crossReferences, 1);
  // The order of the branches matters here: busbars hang below the first, strips below the second.
  // A busbar's node carries the object ID, a strip's node its key.
  EXPECT_EQ(node->firstChild->firstChild->id, busbar->objectId);
  Klemmendefinition* strip = editor.NewKlemme(second, "XA", false, true);
  // The name passed in does not become the designation, which is made separately as "X1".
  EXPECT_STREQ(strip->designation.c_str(), "X1");
  EXPECT_EQ(node->firstChild->nextSibling->firstChild->id, static_cast<std::uint64_t>(strip->key));
  EXPECT_EQ(stripList.GetCount(), 1);  // not the current installation
  // With the flag off the busbar gets neither abbreviation nor object ID, but it still gets a
  // node: the two children counted further down include it.
  Schienendefinition* unnamed = editor.NewSchiene(second, nullptr, false);
  EXPECT_EQ(fixedText(unnamed->name), "Schiene 2");
  EXPECT_FALSE(unnamed->abbreviation.hasText());
  EXPECT_EQ(unnamed->objectId, 0u);

  // An installation of a project read for merging may carry the same ID;
  // its busbars and strips never land in the current project's tree.
  Projektdefinition merged;
  // The twin shares its ID with the installation above, so a lookup by ID alone would find that
  // node and add to it. The unchanged counts of 2 and 1 rule this out.
  Anlagendefinition* twin = addInstallation(merged, second->objectId);
  editor.NewSchiene(twin, nullptr, true);
  editor.NewKlemme(twin, nullptr, false, true);
  EXPECT_EQ(childCount(node->firstChild), 2);  // the two busbars above
  EXPECT_EQ(childCount(node->firstChild->nextSibling), 1);

  // A copy takes ID, flags, texts and sheet format, but no sheets.
  AnlagendefinitionStored stored = *second;
  // Both fields are made nonzero so that the zeros expected below prove that the factory clears
  // them and does not carry them over.
  stored.sheetCount = 4;
  stored.reserved197[1] = 9;
  CopyFixedText("Kopie", stored.name);
  // The stored record wins over the arguments: flags stay 5 although 0 is passed, and the name is
  // "Kopie", not "ignored".
  Anlagendefinition* copy = editor.NewAnlage(editor.project.get(), 0, true, &stored, "ignored");
  EXPECT_EQ(fixedText(copy->name), "Kopie");
  EXPECT_EQ(copy->objectId, second->objectId);
  EXPECT_EQ(copy->flags, 5);
  EXPECT_EQ(copy->sheetCount, 0);
  EXPECT_EQ(copy->reserved197[1], 0);
  EXPECT_EQ(copy->sheets, nullptr);
}

// Counterpart of the strips above that stayed out of the list: this one belongs to the current
// installation and asks for its node, so it follows the entry already there and becomes the
// current one.
TEST_F(CatalogueFactories, CurrentStripJoinsTheStripList) {
  Klemmendefinition* strip = editor.NewKlemme(installation, nullptr, false, true);
  ASSERT_EQ(stripList.GetCount(), 2);
  EXPECT_EQ(stripList.entries()[1].name, "Klemme 1");
  EXPECT_EQ(stripList.GetIndexZeiger(), strip->key);
}

TEST_F(CatalogueFactories, SymbolsAndComponentsInProjectAndLibrary) {
  // The clock is declared before its scope, so it is destroyed after it. The value 45000.5 is
  // exact in binary, which allows the plain comparison of changeDate below.
  FakeClock clock(45000.5);
  ScopedClock scoped(clock);
  Symboldefinition* symbol = editor.NewSymbol(&editor.project->symbols, "", true, -1, -1, nullptr);
  EXPECT_EQ(fixedText(symbol->name), "Objekt 1");
  EXPECT_EQ(symbol->libraryGroupId, -1);
  EXPECT_EQ(symbol->changeDate, 45000.5);
  EXPECT_NE(symbol->objectId, 0u);
  EXPECT_EQ(branch(ProjectBranch::Objektkatalog)->firstChild->id, symbol->objectId);

  Bauteildefinition* component = editor.NewBauteil(&editor.project->components, nullptr, true, true, -1, -1);
  EXPECT_EQ(fixedText(component->name), "Bauteil 1");
  EXPECT_EQ(component->width, 500);
  EXPECT_EQ(component->height, 800);
  EXPECT_EQ(component->depth, 700);
  EXPECT_EQ(component->manufacturerId, 0);
  EXPECT_EQ(branch(ProjectBranch::Bauteile)->firstChild->id, component->objectId);

  // Library definitions go below the node of their group (group ID + 1).
  ElementTree symbolTree;
  ElementTree componentTree;
  Symboldefinition* librarySymbols = nullptr;
  Bauteildefinition* libraryComponents = nullptr;
  editor.BListe = &symbolTree;
  editor.TeilListe = &componentTree;
  editor.librarySymbols = &librarySymbols;
  editor.libraryComponents = &libraryComponents;
  // The group nodes must exist before the definitions are made, since the factories look them up
  // by ID to place the new node.
  TreeElement* symbolGroup = symbolTree.Add(nullptr, "Schalter", nullptr, makeObjectId(7, 1) + 1, true);
  TreeElement* componentGroup = componentTree.Add(nullptr, "Relais", nullptr, makeObjectId(7, 1) + 1, true);
  Symboldefinition* librarySymbol = editor.NewSymbol(&librarySymbols, "S1", true, 7, 1, nullptr);
  Bauteildefinition* libraryComponent = editor.NewBauteil(&libraryComponents, "K1", true, true, 7, 1);
  // The record stores the plain group ID, without the 1 that is added for the tree node.
  EXPECT_EQ(librarySymbol->libraryGroupId, static_cast<std::int64_t>(makeObjectId(7, 1)));
  ASSERT_NE(symbolGroup->firstChild, nullptr);
  EXPECT_EQ(symbolGroup->firstChild->id, librarySymbol->objectId);
  ASSERT_NE(componentGroup->firstChild, nullptr);
  EXPECT_EQ(componentGroup->firstChild->id, libraryComponent->objectId);
  // Still the one project symbol from above: the library symbol went to the library's tree only.
  EXPECT_EQ(childCount(branch(ProjectBranch::Objektkatalog)), 1);
  // These lists start from local heads that no project owns, so the test frees them itself.
  freeList(librarySymbols);
  freeList(libraryComponents);
}

TEST_F(CatalogueFactories, SmallRecordsAppendAtTheTail) {
  Alternativtextdefinition* texts = nullptr;
  AddAltText(&texts, 1, "eins", 2);
  Alternativtextdefinition* empty = AddAltText(&texts, 3, "", 4);
  EXPECT_STREQ(EditorState::FindAltText(texts, 1, 2), "eins");
  // An empty text is kept as a null pointer, but the entry is appended all the same.
  EXPECT_EQ(empty->text.text, nullptr);
  EXPECT_EQ(lastInList(texts), empty);

  Parameterdefinition* parameters = nullptr;
  EXPECT_EQ(AddParameter(&parameters, "a", "b")->number, 1);
  // The next number follows the highest in the list, not the count: after 6 comes 7 although there
  // is only one entry.
  parameters->number = 6;
  Parameterdefinition* next = AddParameter(&parameters, "c", nullptr);
  EXPECT_EQ(next->number, 7);
  EXPECT_STREQ(next->firstText.c_str(), "c");
  next->number = INT32_MAX;  // only a damaged file holds it: the lowest free number follows
  EXPECT_EQ(AddParameter(&parameters, "d", nullptr)->number, 1);

  IdListendefinition* links = nullptr;
  AddIdListEntry(&links, 11);
  AddIdListEntry(&links, 12);
  EXPECT_EQ(links->next->id, 12u);

  Spiegelkontaktdefinition* rows = nullptr;
  Spiegelkontaktdefinition* row = AddSpiegelkontakt(&rows, 2);
  EXPECT_EQ(row->kind, 2);
  EXPECT_TRUE(row->contact.isEmpty());
  // The row remembers the address of the list head, so that variable has to stay in place as long
  // as the row is used.
  EXPECT_EQ(row->holder, &rows);

  std::unique_ptr<Bezeichnungsdefinition> label;
  // The unique_ptr owns the label; the returned pointer only refers to it and must not be freed.
  Bezeichnungsdefinition* made = NewBezeichnung(&label);
  EXPECT_EQ(made->shiftMin, -999999);
  EXPECT_EQ(made->shiftMax, 999999);
  EXPECT_EQ(made->dx, 0);

  EXPECT_EQ(AddAltText(nullptr, 1, "x", 1), nullptr);
  EXPECT_EQ(AddIdListEntry(nullptr, 1), nullptr);
  freeList(texts);
  freeList(parameters);
  freeList(links);
  freeList(rows);
}

// A path number of -1 appends an entry and numbers it by the entries before it. Any other number
// used here is inserted in rising order, or changes the entry that already has it.
TEST(PathDescriptions, SortedInsertReuseAndAppend) {
  Pfadbeschreibungsdefinition* descriptions = nullptr;
  Pfadbeschreibungsdefinition* first = SetPfadbeschreibung(&descriptions, "Einspeisung", -1);
  EXPECT_EQ(first->pathNumber, 0);
  EXPECT_STREQ(first->text.get(), "Einspeisung");
  EXPECT_EQ(first->textLength, 11);
  // The same head is used again at once, so freeList must leave it null; otherwise the next call
  // would walk freed entries.
  freeList(descriptions);

  SetPfadbeschreibung(&descriptions, "drei", 3);
  SetPfadbeschreibung(&descriptions, "neun", 9);
  Pfadbeschreibungsdefinition* seven = SetPfadbeschreibung(&descriptions, "sieben", 7);
  std::vector<int> numbers;
  for (auto* entry = descriptions; entry != nullptr; entry = entry->next) numbers.push_back(entry->pathNumber);
  EXPECT_EQ(numbers, (std::vector<int>{3, 7, 9}));
  // An empty text finds the entry but leaves its text alone, whereas "Motor" replaces it. Both
  // calls return the existing entry, so earlier pointers to it stay valid.
  EXPECT_EQ(SetPfadbeschreibung(&descriptions, "", 7), seven);
  EXPECT_STREQ(seven->text.get(), "sieben");
  EXPECT_EQ(SetPfadbeschreibung(&descriptions, "Motor", 7), seven);
  EXPECT_STREQ(seven->text.get(), "Motor");
  // Appending does not sort or look for a free number: the new entry gets 3, which the first one
  // also has, and stands behind 9.
  Pfadbeschreibungsdefinition* appended = SetPfadbeschreibung(&descriptions, "Ende", -1);
  EXPECT_EQ(appended->pathNumber, 3);  // the entries before it
  EXPECT_EQ(lastInList(descriptions), appended);
  freeList(descriptions);
}

}  // namespace
}  // namespace kd::test
