// The library trees as the window's tree control builds them, compared node
// for node with the plain tree store, whose ID search walks the tree: the
// control answers that search from its ID index, and the trees must come out
// the same. The library is made awkward on purpose: groups whose IDs are the
// root keys, a symbol whose ID is a group's, an owner cycle, entries of
// missing groups, roots and makers, favourites of both kinds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "library/library_manager.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "support/engine_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Every node of the tree in pre-order.
std::vector<TreeElement*> preorder(const TreeControl& tree) {
  std::vector<TreeElement*> nodes;
  for (TreeElement* node = tree.GetWurzel(); node != nullptr;) {
    nodes.push_back(node);
    if (node->firstChild != nullptr) {
      node = node->firstChild;
      continue;
    }
    while (node != nullptr && node->nextSibling == nullptr) node = node->parent;
    if (node != nullptr) node = node->nextSibling;
  }
  return nodes;
}

// The control's ID search gives what a walk gives, for every ID it holds,
// from the top and from every first child.
void expectIndexTrue(TBaum& tree) {
  const std::vector<TreeElement*> nodes = preorder(tree);
  for (TreeElement* node : nodes) {
    for (TreeElement* start :
         {tree.GetWurzel(), node->firstChild, node->parent != nullptr ? node->parent->firstChild : nullptr}) {
      if (start == nullptr) continue;
      ASSERT_EQ(tree.GetZweig(node->id, start), tree.SuchZweig(start, node->id, nullptr, nullptr))
          << node->name() << " #" << node->id;
    }
  }
}

// Every node in pre-order with its depth, name, ID, look and what it carries.
std::string shape(const TreeControl& tree) {
  std::string text;
  for (const TreeElement* node = tree.GetWurzel(); node != nullptr;) {
    int depth = 0;
    for (const TreeElement* up = node->parent; up != nullptr; up = up->parent) ++depth;
    text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->name() + " #" + std::to_string(node->id) +
            (node->region ? " bold" : "") + (node->open ? " open" : "") + " icon" + std::to_string(node->icon) +
            (node->data != nullptr ? " record" : "") + "\n";
    if (node->firstChild != nullptr) {
      node = node->firstChild;
      continue;
    }
    while (node != nullptr && node->nextSibling == nullptr) node = node->parent;
    if (node != nullptr) node = node->nextSibling;
  }
  return text;
}

class LibraryTreeFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.enter(KORDALA_ENGINE_PATH));
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    // The plain store makes its nodes closed; so does the control here.
    controlSymbols.setDefaultOffen(false);
    controlComponents.setDefaultOffen(false);
    use(controlSymbols, controlComponents);
    ui.scriptAnswer(IDYES);
    start();
    ASSERT_TRUE(library->databaseAvailable());
    generate();
  }
  void TearDown() override {
    library.reset();
    m_folder.leave();
  }
  void use(TreeControl& symbols, TreeControl& components) {
    editor.BListe = &symbols;
    editor.TeilListe = &components;
  }
  void start() {
    library.reset();
    library = std::make_unique<LibraryDatabase>(editor);
    library->LoadDatabaseLibrary(m_folder.path());
  }
  void run(const std::string& statement) { ASSERT_TRUE(library->Sql(statement)) << statement; }

  void generate() {
    // Symbol groups: 200 and 100 share the root keys (an old library numbered by the engine), 11 and 12 own
    // each other, 7 > 8 > 9 nest three deep.
    for (const char* row : {"Alt,0,0,0,200", "Relais,0,0,0,7", "Klein,0,0,7,8", "Mini,0,0,8,9", "Antriebe,0,0,0,10",
                            "Hundert,0,0,10,100", "\"Kreis A\",0,0,12,11", "\"Kreis B\",0,0,11,12", "Motoren,1,0,0,20",
                            "Servo,1,0,20,21", "Dreihundert,1,0,0,300", "Werk,2,0,0,30", "Fabrik,2,0,0,31"}) {
      run(std::string("INSERT INTO Gruppen VALUES(") + row + ")");
    }
    const std::uint64_t symbolGroups[] = {7, 8, 9, 10, 100, 200, 11, 12, 999, 9};
    const char* const mains[] = {"200", "300", "200", "777"};
    for (int index = 0; index < 60; ++index) {
      // Symbol 9 bears the ID of group "Mini"; names repeat and differ in case.
      const int id = index == 13 ? 9 : 1000 + index;
      const std::string name = std::string(index % 3 == 0 ? "taster " : "Taster ") + std::to_string(index * 37 % 23);
      run("INSERT INTO Symbole VALUES(" + std::to_string(id) + ",\"" + name + "\"," + mains[index % 4] + "," +
          std::to_string(symbolGroups[index % 10]) + ",0," + (index % 3 == 0 ? "1" : "0") + ",NULL,NULL)");
    }
    const std::uint64_t componentGroups[] = {20, 21, 300, 998};
    const std::uint64_t makers[] = {30, 31, 99};
    for (int index = 0; index < 30; ++index) {
      run("INSERT INTO Bauteile VALUES(" + std::to_string(2000 + index) + ",\"Motor " + std::to_string(index * 7 % 11) +
          "\"," + (index % 2 == 0 ? "200" : "300") + "," + std::to_string(componentGroups[index % 4]) + "," +
          std::to_string(makers[index % 3]) + ",0," + (index % 4 == 0 ? "1" : "0") + ",NULL)");
    }
  }

  // The trees as the start-up fills them, from the lists already loaded, after emptying them from outside.
  void refill(TreeControl& symbols, TreeControl& components) {
    use(symbols, components);
    static const char* const kRoots[2][3] = {{"Favoriten", "Benutzersymbole", "Standardsymbole"},
                                             {"Favoriten", "Benutzerbauteile", "Standardbauteile"}};
    TreeElement* branches[2][3];
    int kind = 0;
    for (TreeControl* tree : {&symbols, &components}) {
      tree->Delete(nullptr);
      tree->Add(nullptr, "Keine Zuordnung", nullptr, kNoGroupId, true);
      for (int root = 0; root < 3; ++root) {
        branches[kind][root] = library->AddGroupNode(tree, nullptr, 100 * static_cast<std::uint64_t>(root + 1), 0,
                                                     kRoots[kind][root], root == 0);
      }
      ++kind;
    }
    int index = 0;
    for (Symboldefinition* symbol = library->symbols(); symbol != nullptr; symbol = symbol->next, ++index) {
      const auto group = static_cast<std::uint64_t>(symbol->libraryGroupId);
      library->AddLibraryEntry(&symbols, branches[0][index % 2 + 1], false, symbol->objectId, symbol, symbol->name,
                               group);
      if ((symbol->favourite & 1) != 0) {
        library->AddLibraryEntry(&symbols, branches[0][0], true, symbol->objectId, symbol, symbol->name, group);
      }
    }
    index = 0;
    for (Bauteildefinition* part = library->components(); part != nullptr; part = part->next, ++index) {
      const auto group = static_cast<std::uint64_t>(part->libraryGroupId);
      const auto maker = static_cast<std::uint64_t>(part->manufacturerId);
      library->AddComponentEntry(branches[1][index % 2 + 1], part->name, false, part->objectId, part, group, maker);
      if ((part->favourite & 1) != 0) {
        library->AddComponentEntry(branches[1][0], part->name, true, part->objectId, part, group, maker);
      }
    }
  }

  // The favourites command on the first node with `id` outside the favourites.
  void toggle(TreeControl& symbols, TreeControl& components, bool component, std::uint64_t id, bool remove) {
    use(symbols, components);
    TreeControl& tree = component ? components : symbols;
    TreeElement* node = nullptr;
    // Below a top-level branch other than the favourites (a group may bear a root's key as its ID).
    for (TreeElement* branch = tree.GetWurzel(); branch != nullptr && node == nullptr; branch = branch->nextSibling) {
      if (branch->id != kFavouritesKey && branch->firstChild != nullptr) node = tree.GetZweig(id, branch->firstChild);
    }
    ASSERT_NE(node, nullptr) << id;
    tree.SetMarkiert(node);
    library->ToggleFavourite(&tree, remove);
  }

  test::ScriptedUiServices ui;
  EditorState editor;
  TBaum controlSymbols;
  TBaum controlComponents;
  ElementTree plainSymbols;
  ElementTree plainComponents;
  std::unique_ptr<LibraryDatabase> library;

 private:
  test::EngineFolder m_folder;
};

TEST_F(LibraryTreeFillTest, TheControlsTreesEqualTheWalkedOnesAtStartUpRefillAndFavourites) {
  start();
  const std::string symbols = shape(controlSymbols);
  const std::string components = shape(controlComponents);
  use(plainSymbols, plainComponents);
  start();
  EXPECT_EQ(shape(plainSymbols), symbols);
  EXPECT_EQ(shape(plainComponents), components);
  // The awkward cases are there: nested groups, the cycle, a group keyed like a root, makers.
  for (const char* name : {"  Relais #7", "      Mini #9", "Kreis A", "  Alt #200", "Hundert #100"}) {
    EXPECT_NE(symbols.find(name), std::string::npos) << name << "\n" << symbols;
  }
  for (const char* name : {"  Werk #30", "  Fabrik #31", "Dreihundert #300"}) {
    EXPECT_NE(components.find(name), std::string::npos) << name << "\n" << components;
  }

  // Emptied from outside and filled again: the control's index holds nothing of the old nodes.
  for (int round = 0; round < 2; ++round) {
    refill(controlSymbols, controlComponents);
    refill(plainSymbols, plainComponents);
    EXPECT_EQ(shape(controlSymbols), shape(plainSymbols)) << round;
    EXPECT_EQ(shape(controlComponents), shape(plainComponents)) << round;
  }

  // Favourites added and removed on both pairs in turn.
  const struct {
    bool component;
    std::uint64_t id;
    bool remove;
  } steps[] = {{false, 1001, false}, {false, 9, false},  {false, 1000, true},
               {true, 2001, false},  {true, 2000, true}, {false, 1001, true}};
  for (const auto& step : steps) {
    toggle(controlSymbols, controlComponents, step.component, step.id, step.remove);
    toggle(plainSymbols, plainComponents, step.component, step.id, step.remove);
    EXPECT_EQ(shape(controlSymbols), shape(plainSymbols)) << step.id;
    EXPECT_EQ(shape(controlComponents), shape(plainComponents)) << step.id;
  }
  use(controlSymbols, controlComponents);
}

// The library manager adds, renames and removes groups and makers in the
// main trees, and entries are deleted from them: the control's ID search
// stays true, and a fill from outside afterwards matches the plain store's.
TEST_F(LibraryTreeFillTest, TheControlsIdSearchStaysTrueThroughManagerEditsAndDeletions) {
  start();
  ElementTree dialogSymbols;
  ElementTree dialogComponents;
  LibraryManagerState manager(*library);
  std::vector<MakerRow> makers = manager.fill(dialogSymbols, dialogComponents);
  const auto named = [](ElementTree& tree, const char* name) -> TreeElement* {
    for (TreeElement* node : preorder(tree)) {
      if (std::string(node->name()) == name) return node;
    }
    return nullptr;
  };
  ASSERT_NE(named(dialogSymbols, "Klein"), nullptr);
  dialogSymbols.Delete(named(dialogSymbols, "Klein"));  // with "Mini"
  dialogSymbols.Add(named(dialogSymbols, "Relais"), "Neu", nullptr, 0, true);
  dialogSymbols.SetDatenName(named(dialogSymbols, "Antriebe"), "Motorik");
  dialogComponents.Delete(named(dialogComponents, "Servo"));
  ASSERT_EQ(makers.size(), 2u);
  makers[0].name = "Werk 2";
  makers[1].name.clear();  // "Fabrik" goes
  manager.tag |= kGroupsEdited;
  EXPECT_TRUE(manager.finish(true, dialogSymbols, dialogComponents, makers));
  expectIndexTrue(controlSymbols);
  expectIndexTrue(controlComponents);
  // The removed groups and maker left no node behind (9 stays as the symbol bearing that ID).
  const auto withId = [](const TreeControl& tree, std::uint64_t id) {
    std::vector<TreeElement*> found;
    for (TreeElement* node : preorder(tree)) {
      if (node->id == id) found.push_back(node);
    }
    return found;
  };
  EXPECT_TRUE(withId(controlSymbols, 8).empty());
  EXPECT_TRUE(withId(controlComponents, 21).empty());
  EXPECT_TRUE(withId(controlComponents, 31).empty());
  for (const TreeElement* node : withId(controlSymbols, 9)) EXPECT_NE(node->data, nullptr);
  EXPECT_FALSE(withId(controlComponents, 30).empty());

  // Entries deleted from the trees as the tree's delete command does.
  for (std::uint64_t id : {1001u, 1002u, 2003u}) {
    TBaum& tree = id > 2000 ? controlComponents : controlSymbols;
    while (TreeElement* node = tree.GetZweig(id, nullptr)) tree.Delete(node);
    EXPECT_EQ(tree.SuchZweig(tree.GetWurzel(), id, nullptr, nullptr), nullptr);
  }
  expectIndexTrue(controlSymbols);
  expectIndexTrue(controlComponents);

  refill(controlSymbols, controlComponents);
  refill(plainSymbols, plainComponents);
  EXPECT_EQ(shape(controlSymbols), shape(plainSymbols));
  EXPECT_EQ(shape(controlComponents), shape(plainComponents));
  use(controlSymbols, controlComponents);
}

}  // namespace
}  // namespace kd
