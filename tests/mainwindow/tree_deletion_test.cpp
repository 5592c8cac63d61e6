// The trees' "Eigenschaften" and "Löschen" over a project with its tree,
// the library lists with their trees and recording sheet tabs: the question,
// every kind of element, the edit-tab and tab rules, the library's refusal,
// and no undo or redo touching what a deletion freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mainwindow/commands/tree_deletion.h"
#include "model/catalogue_records.h"
#include "model/editor_fakes.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "support/scripted_object_dialog.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

template <class Record>
bool listed(const Record* head, const Record* record) {
  for (; head != nullptr; head = head->next) {
    if (head == record) return true;
  }
  return false;
}

bool inTree(const ElementTree& tree, const TreeElement* wanted) {
  std::function<bool(const TreeElement*)> walk = [&](const TreeElement* element) {
    for (; element != nullptr; element = element->nextSibling) {
      if (element == wanted || walk(element->firstChild)) return true;
    }
    return false;
  };
  return walk(tree.firstRoot());
}

class TreeDeletionTest : public ::testing::Test {
 protected:
  TreeDeletionTest() : clock(46000.5), scopedClock(clock), deletion(state) {
    state.PListe = &projectTree;
    state.BListe = &symbolTree;
    state.TeilListe = &componentTree;
    state.Tab = &tabs;
    state.window = &window;
    state.settings.applyDefaults();
    state.NewProject();
    project = state.project.get();
    installation = project->installations;
    state.currentInstallation = installation;
    state.currentSheet = installation->sheets;
    tabs.SelectTab(0);
    state.librarySymbols = &librarySymbols;
    state.libraryComponents = &libraryComponents;
    deletion.dialogs = &port;
    deletion.deleteFromDatabase = [this](std::uint8_t table, std::uint64_t id) {
      databaseCalls.push_back({table, id});
      return databaseAnswer;
    };
  }
  ~TreeDeletionTest() override {
    state.FreeProject(&state.project);
    state.DeleteSymbol(librarySymbols, 0);
    state.DeleteBauteil(libraryComponents, 0);
  }

  // Marks the element and runs the command; the question is answered.
  void run(TreeControl& tree, TreeElement* element, bool remove, int answer) {
    static_cast<ElementTree&>(tree).setMarked(element);
    if (remove) ui.scriptAnswer(answer);
    deletion.Lschen1Click(&tree, remove);
  }
  TreeElement* lastInsert() const { return projectTree.GetLastInsert(); }

  FakeClock clock;
  ScopedClock scopedClock;
  test::ScriptedUiServices ui;
  ElementTree projectTree;
  ElementTree symbolTree;
  ElementTree componentTree;
  test::RecordingTabs tabs;
  test::RecordingWindow window;
  EditorState state;
  TreeDeletion deletion;
  test::ScriptedObjectDialogPort port;
  Symboldefinition* librarySymbols = nullptr;
  Bauteildefinition* libraryComponents = nullptr;
  std::vector<std::pair<std::uint8_t, std::uint64_t>> databaseCalls;
  bool databaseAnswer = true;
  Projektdefinition* project = nullptr;
  Anlagendefinition* installation = nullptr;
};

// One element of each kind of the project tree: No keeps it, Yes deletes
// it for good (no undo step, the project modified) and removes its element.
TEST_F(TreeDeletionTest, EveryProjectKindAsksAndDeletesOnlyAfterYes) {
  struct Case {
    const char* name;
    std::function<void*()> make;  // the record, its element the last inserted
    std::function<bool(const void*)> present;
  };
  const std::vector<Case> cases = {
      {"symbol", [&] { return state.NewSymbol(&project->symbols, "S", true, -1, -1, std::make_unique<GraphDaten>()); },
       [&](const void* r) {
         return listed<Symboldefinition>(project->symbols, static_cast<const Symboldefinition*>(r));
       }},
      {"component", [&] { return state.NewBauteil(&project->components, "B", true, true, -1, -1); },
       [&](const void* r) {
         return listed<Bauteildefinition>(project->components, static_cast<const Bauteildefinition*>(r));
       }},
      {"busbar", [&] { return state.NewSchiene(installation, "Schiene", true); },
       [&](const void* r) {
         return listed<Schienendefinition>(installation->busbars, static_cast<const Schienendefinition*>(r));
       }},
      {"strip", [&] { return state.NewKlemme(installation, "X9", false, true); },
       [&](const void* r) {
         return listed<Klemmendefinition>(installation->terminalStrips, static_cast<const Klemmendefinition*>(r));
       }},
      {"sheet", [&] { return state.NewBlatt(project, installation, false, true, SheetKind::Schaltplan); },
       [&](const void* r) {
         return listed<Blattdefinition>(installation->sheets, static_cast<const Blattdefinition*>(r));
       }},
      {"pen", [&] { return state.NewStift(&project->pens, "Dick", false); },
       [&](const void* r) { return listed<Stiftdefinition>(project->pens, static_cast<const Stiftdefinition*>(r)); }},
      {"potential", [&] { return state.NewPotential(project, "L9", true); },
       [&](const void* r) {
         return listed<Potentialdefinition>(project->potentials, static_cast<const Potentialdefinition*>(r));
       }},
      {"wire type", [&] { return state.NewLeitung(project, true); },
       [&](const void* r) {
         return listed<Leitungsdefinition>(project->wireTypes, static_cast<const Leitungsdefinition*>(r));
       }},
      {"picture", [&] { return state.NewBild(project, "Foto"); },
       [&](const void* r) { return listed<Bilddefinition>(project->pictures, static_cast<const Bilddefinition*>(r)); }},
      {"placeholder group", [&] { return state.NewPlatzhaltergruppe(project, "G", true); },
       [&](const void* r) {
         return listed<Platzhaltergruppendefinition>(project->placeholderGroups,
                                                     static_cast<const Platzhaltergruppendefinition*>(r));
       }},
      {"installation", [&] { return state.NewAnlage(project, 0, true, nullptr, "Zweite"); },
       [&](const void* r) {
         return listed<Anlagendefinition>(project->installations, static_cast<const Anlagendefinition*>(r));
       }},
  };
  TUndo& undo = *state.undoHistory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* record = c.make();
    ASSERT_NE(record, nullptr);
    // An installation's element comes before its branches.
    TreeElement* element = std::string(c.name) == "installation"
                               ? projectTree.GetZweig(static_cast<Anlagendefinition*>(record)->objectId, nullptr)
                               : lastInsert();
    ASSERT_NE(deletion.resolve(&projectTree, element).record, nullptr);
    ASSERT_EQ(deletion.resolve(&projectTree, element).record, record);

    undo.MarkSaved();
    run(projectTree, element, true, IDNO);
    EXPECT_TRUE(c.present(record));
    EXPECT_TRUE(inTree(projectTree, element));
    EXPECT_FALSE(undo.IsModified(nullptr));

    const std::uint32_t step = undo.currentStep();
    run(projectTree, element, true, IDYES);
    EXPECT_FALSE(c.present(record));
    EXPECT_FALSE(inTree(projectTree, element));
    EXPECT_EQ(undo.currentStep(), step);
    EXPECT_TRUE(undo.IsModified(nullptr));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, "Wirklich Löschen?\n Dies ist NICHT rückgängig zu machen!");
    EXPECT_EQ(ui.messages().back().caption, "Sicher");
    EXPECT_EQ(ui.messages().back().flags, MB_YESNO | MB_ICONQUESTION);
  }
  EXPECT_EQ(ui.unusedAnswers(), 0U);
}

// Branches, an element without an object and other controls do nothing,
// not even ask.
TEST_F(TreeDeletionTest, WhatNamesNoObjectDoesNothing) {
  run(projectTree, state.rootBranch(ProjectBranch::Stifte), true, IDYES);
  run(projectTree, state.installationBranch(installation, 2), true, IDYES);
  TreeElement* stray = projectTree.Add(state.rootBranch(ProjectBranch::Potentiale), "weg", nullptr, 999999, true);
  run(projectTree, stray, true, IDYES);
  deletion.Lschen1Click(nullptr, true);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(ui.unusedAnswers(), 3U);
}

TEST_F(TreeDeletionTest, SymbolInAnEditTabIsKept) {
  Symboldefinition* symbol = state.NewSymbol(&project->symbols, "S", true, -1, -1, std::make_unique<GraphDaten>());
  TreeElement* element = lastInsert();
  auto view = std::make_unique<Ansichtsdefinition>();
  view->sheet = installation->sheets;
  view->editing = std::make_unique<Bearbeitungsdefinition>();
  view->editing->symbol = symbol;
  tabs.InsertTab(-1, "Symbol", std::move(view));
  projectTree.setMarked(element);
  deletion.Lschen1Click(&projectTree, true);
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].text, "Das Symbol wird gerade bearbeitet und kann deshalb nicht gelöscht werden");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONWARNING);
  EXPECT_TRUE(listed(project->symbols, symbol));
  EXPECT_TRUE(inTree(projectTree, element));
}

// An edit opened from a placed symbol stays open when the sheet or the
// installation holding that symbol is deleted. Wrong: the edit kept pointing
// at the freed symbol, and its take-over read the symbol's texts and wrote
// its definition into freed memory. Right: the edit forgets it.
TEST_F(TreeDeletionTest, AnEditForgetsThePlacedSymbolItCameFromWhenItGoes) {
  Symboldefinition* symbol = state.NewSymbol(&project->symbols, "S", true, -1, -1, std::make_unique<GraphDaten>());
  state.editingProject = state.AllocProjekt();  // where the edits live
  for (const bool wholeInstallation : {false, true}) {
    SCOPED_TRACE(wholeInstallation ? "installation" : "sheet");
    Anlagendefinition* owner = wholeInstallation ? state.NewAnlage(project, 0, true, nullptr, "Zweite") : installation;
    ASSERT_NE(owner, nullptr);
    TreeElement* ownerElement = projectTree.GetZweig(owner->objectId, nullptr);
    Blattdefinition* sheet = state.NewBlatt(project, owner, false, true, SheetKind::Schaltplan);
    TreeElement* sheetElement = lastInsert();
    SymbolListendefinition* placed = state.NewPlacedSymbol(project, sheet, true, symbol->objectId);
    auto view = std::make_unique<Ansichtsdefinition>();
    view->sheet = installation->sheets;
    view->editing = std::make_unique<Bearbeitungsdefinition>();
    view->editing->startedFrom = placed;
    Bearbeitungsdefinition* editing = view->editing.get();
    tabs.InsertTab(-1, "S", std::move(view));
    run(projectTree, wholeInstallation ? ownerElement : sheetElement, true, IDYES);
    ASSERT_FALSE(wholeInstallation ? listed(project->installations, owner) : listed(owner->sheets, sheet));
    EXPECT_EQ(editing->startedFrom, nullptr);
  }
}

// A sheet without a tab goes without touching the tabs; an open sheet's tab
// closes first and the current sheet never stays on it; an installation's
// tabs all close before it goes.
TEST_F(TreeDeletionTest, TabsOfDeletedSheetsAndInstallationsCloseFirst) {
  Blattdefinition* first = installation->sheets;
  Blattdefinition* closed = state.NewBlatt(project, installation, false, true, SheetKind::Schaltplan);
  TreeElement* closedElement = lastInsert();
  Blattdefinition* open = state.NewBlatt(project, installation, false, true, SheetKind::Schaltplan);
  TreeElement* openElement = lastInsert();
  state.AddBlattToAnlage(installation, open);
  ASSERT_EQ(tabs.TabCount(), 2);
  run(projectTree, closedElement, true, IDYES);
  EXPECT_TRUE(tabs.closeCalls.empty());
  EXPECT_FALSE(listed(installation->sheets, closed));

  const int openTab = state.FindBlattTab(open->objectId, installation->objectId);
  ASSERT_GE(openTab, 0);
  tabs.SelectTab(openTab);
  state.currentSheet = open;
  installation->flags = 0;
  installation->listFlags = 0;
  run(projectTree, openElement, true, IDYES);
  EXPECT_EQ(tabs.closeCalls, (std::vector<int>{openTab}));
  EXPECT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.TabView(0)->sheet, first);
  EXPECT_NE(state.currentSheet, open);
  // The sheet index is rebuilt without the sheet (it kept listing it); the
  // installation's stored flags are not the place for that state.
  EXPECT_EQ(installation->listFlags & kListFlagSheetIndexStale, kListFlagSheetIndexStale);
  EXPECT_EQ(installation->flags, 0);

  Anlagendefinition* second = state.NewAnlage(project, 0, true, nullptr, "Zweite");
  TreeElement* secondElement = projectTree.GetZweig(second->objectId, nullptr);
  ASSERT_EQ(secondElement->data, nullptr);
  state.AddBlattToAnlage(second, nullptr);
  state.AddBlattToAnlage(second, nullptr);
  ASSERT_EQ(tabs.TabCount(), 3);
  tabs.closeCalls.clear();
  run(projectTree, secondElement, true, IDYES);
  EXPECT_EQ(tabs.closeCalls.size(), 2U);
  ASSERT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.TabView(0)->sheet, first);
  EXPECT_FALSE(listed(project->installations, second));
}

// A library entry leaves the database first: when the database refuses,
// list and tree keep it; otherwise it goes with its favourite.
TEST_F(TreeDeletionTest, LibraryEntriesGoOnlyWhenTheDatabaseLetsThem) {
  Symboldefinition* symbol = state.NewSymbol(&librarySymbols, "Lampe", true, -1, -1, std::make_unique<GraphDaten>());
  TreeElement* group = symbolTree.Add(nullptr, "Gruppe", nullptr, 7, true);
  TreeElement* entry = symbolTree.Add(group, symbol->name, symbol, symbol->objectId, false);
  TreeElement* favourite = symbolTree.Add(nullptr, symbol->name, symbol, symbol->objectId, false);

  databaseAnswer = false;
  run(symbolTree, entry, true, IDYES);
  ASSERT_EQ(databaseCalls.size(), 1U);
  EXPECT_EQ(databaseCalls[0].first, 1);  // Symbole
  EXPECT_EQ(databaseCalls[0].second, symbol->objectId);
  EXPECT_TRUE(listed(librarySymbols, symbol));
  EXPECT_TRUE(inTree(symbolTree, entry));

  databaseAnswer = true;
  run(symbolTree, entry, true, IDYES);
  EXPECT_EQ(librarySymbols, nullptr);
  EXPECT_FALSE(inTree(symbolTree, entry));
  EXPECT_FALSE(inTree(symbolTree, favourite));
  EXPECT_TRUE(inTree(symbolTree, group));

  Bauteildefinition* component = state.NewBauteil(&libraryComponents, "Relais", false, true, -1, -1);
  TreeElement* componentEntry = componentTree.Add(nullptr, component->name, component, component->objectId, false);
  run(componentTree, componentEntry, true, IDYES);
  EXPECT_EQ(databaseCalls.back().first, 2);  // Bauteile
  EXPECT_EQ(libraryComponents, nullptr);
  EXPECT_FALSE(inTree(componentTree, componentEntry));
}

// "Eigenschaften" shows the dialog with the kind of the element, a library
// entry as the library's, and leaves the selection kind 0.
TEST_F(TreeDeletionTest, PropertiesShowTheDialogWithTheElementsKind) {
  Potentialdefinition* potential = state.NewPotential(project, "L9", true);
  TreeElement* potentialElement = lastInsert();
  Symboldefinition* symbol = state.NewSymbol(&librarySymbols, "Lampe", true, -1, -1, std::make_unique<GraphDaten>());
  TreeElement* entry = symbolTree.Add(nullptr, symbol->name, symbol, symbol->objectId, false);
  std::vector<std::uint8_t> kindsSeen;
  for (int index = 0; index < 2; ++index) {
    port.scriptEdit([&](test::ScriptedDialog&, std::uint8_t kind, void*) {
      kindsSeen.push_back(state.selection.kind);
      EXPECT_EQ(kind, state.selection.kind);
      return kDialogOk;
    });
  }
  run(projectTree, potentialElement, false, 0);
  run(symbolTree, entry, false, 0);
  ASSERT_EQ(port.editCalls.size(), 2U);
  EXPECT_EQ(port.editCalls[0].kind, 8);
  EXPECT_EQ(port.editCalls[0].object, potential);
  EXPECT_FALSE(port.editCalls[0].library);
  EXPECT_EQ(port.editCalls[1].kind, 3);
  EXPECT_EQ(port.editCalls[1].object, symbol);
  EXPECT_TRUE(port.editCalls[1].library);
  EXPECT_EQ(kindsSeen, (std::vector<std::uint8_t>{8, 3}));
  EXPECT_EQ(state.selection.kind, 0);
  EXPECT_TRUE(ui.messages().empty());
}

// Undo entries of the sheet that point into a busbar and a pen deleted from
// the tree are dropped with them: undo and redo afterwards touch neither
// (the sanitizer build checks the memory).
TEST_F(TreeDeletionTest, UndoAfterATreeDeletionLeavesTheFreedRecordsAlone) {
  Schienendefinition* busbar = state.NewSchiene(installation, "Schiene", true);
  TreeElement* busbarElement = lastInsert();
  Stiftdefinition* pen = state.NewStift(&project->pens, "Dick", false);
  TreeElement* penElement = lastInsert();
  TUndo& undo = *state.undoHistory;
  undo.SelectHistory(state.currentSheet, false);
  undo.Group(true);
  undo.SetByte21(&busbar->feedByte, 1);
  undo.SetInt(&pen->width, 30);
  undo.Group(false);
  undo.SetIdPair(&busbar->feedPoint, UndoNotify::None, std::uint64_t{77});
  run(projectTree, busbarElement, true, IDYES);
  run(projectTree, penElement, true, IDYES);
  for (int round = 0; round < 2; ++round) {
    state.Undo();
    state.Undo();
    state.Redo();
    state.Redo();
  }
  EXPECT_FALSE(listed(installation->busbars, busbar));  // compares addresses only
}

}  // namespace
}  // namespace kd
