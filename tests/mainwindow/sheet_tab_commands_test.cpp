// The tab switch of the main window's core over a fake sheet view: view
// state kept per tab, the drawing area, the selection recount, the damaged
// graphic list, the tree's double click and the new-sheet command through a
// scripted properties dialog.
#include "mainwindow/commands/sheet_tab_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/editor_test_support.h"
#include "model/undo_history.h"
#include "model/wired_editor_test.h"
#include "support/scripted_object_dialog.h"

namespace kd::test {
namespace {

// A sheet view that keeps zoom and scroll as the window does and rescales
// them when the fit zoom changes (as the window's SetEditMode does).
class FakeSheetView final : public SheetView {
 public:
  explicit FakeSheetView(EditorState& state) : m_state(state) {}

  float SetEditMode(bool /*force*/, float zoom) override {
    calls.push_back("SetEditMode");
    const float old = m_state.fitZoom;
    m_state.fitZoom = fit;
    if (old > 0.0f && old != fit) {
      scrollX = static_cast<int>(static_cast<float>(scrollX) * fit / old);
      scrollY = static_cast<int>(static_cast<float>(scrollY) * fit / old);
      zoom *= fit / old;
    }
    return zoom;
  }
  void SetZoomAndScroll(int, int, float newZoom, bool) override { zoom = newZoom; }
  void FormResize() override { calls.push_back("FormResize"); }
  float viewZoom() const override { return zoom; }
  int viewScrollX() const override { return scrollX; }
  int viewScrollY() const override { return scrollY; }
  void setViewScroll(int x, int y) override {
    scrollX = x;
    scrollY = y;
  }
  void setScrollReady(bool ready) override { scrollReady = ready; }
  int shownSymbolPage() const override { return symbolPage; }
  void setItemWanted(const char* name, bool wanted) override { items[name] = wanted; }
  void repaintSheet() override { ++repaints; }

  float fit = 0.5f;
  float zoom = 0.5f;
  int scrollX = 0;
  int scrollY = 0;
  bool scrollReady = false;
  int symbolPage = -1;
  int repaints = 0;
  std::map<std::string, bool> items;
  std::vector<std::string> calls;

 private:
  EditorState& m_state;
};

class SheetTabSwitch : public WiredEditorTest {
 protected:
  SheetTabSwitch() {
    editor.settings.applyDefaults();
    editor.NewProject();
    first = editor.project->installations;
    commands.TabChange();
  }
  Blattdefinition* sheetOf(int index) const { return tabs.TabView(index)->sheet; }

  FakeSheetView view{editor};
  SheetTabCommands commands{editor, view};
  Anlagendefinition* first = nullptr;
};

TEST_F(SheetTabSwitch, TabsKeepZoomScrollAndUndoHistory) {
  const int second = editor.AddBlattToAnlage(first, nullptr);
  Blattdefinition* sheetA = sheetOf(0);
  Blattdefinition* sheetB = sheetOf(second);
  // A: zoomed in and scrolled, one change in its history.
  view.zoom = 2.0f;
  view.setViewScroll(120, 40);
  editor.undoHistory->SetInt(&sheetA->contactMirrorY, 77);
  ASSERT_EQ(editor.undoHistory->currentStep(), 1u);

  commands.SelectSheetTab(second);
  EXPECT_EQ(editor.currentSheet, sheetB);
  EXPECT_FLOAT_EQ(view.zoom, 0.5f);
  EXPECT_EQ(view.scrollX, 0);
  EXPECT_EQ(editor.undoHistory->currentStep(), 0u);
  view.zoom = 1.25f;
  view.setViewScroll(7, 9);

  commands.SelectSheetTab(0);
  EXPECT_EQ(editor.currentSheet, sheetA);
  EXPECT_FLOAT_EQ(view.zoom, 2.0f);
  EXPECT_EQ(view.scrollX, 120);
  EXPECT_EQ(view.scrollY, 40);
  EXPECT_EQ(editor.undoHistory->currentStep(), 1u);
  EXPECT_EQ(editor.PreviousView, tabs.TabView(second));

  // B kept its own state, and the bar's own report of a change (the
  // selection already moved) stores A's first.
  view.zoom = 3.0f;
  tabs.SelectTab(second);
  commands.TabChanging();
  commands.TabChange();
  EXPECT_FLOAT_EQ(view.zoom, 1.25f);
  EXPECT_EQ(view.scrollX, 7);
  EXPECT_FLOAT_EQ(tabs.TabView(0)->zoom, 3.0f);
}

// The scroll position is loaded before the edit mode rescales for a fit
// zoom that changed while another tab was current (a resize): the restored
// scroll stays in step with the rescaled zoom.
TEST_F(SheetTabSwitch, RestoredScrollFollowsAChangedFitZoom) {
  const int second = editor.AddBlattToAnlage(first, nullptr);
  view.zoom = 2.0f;
  view.setViewScroll(100, 60);
  commands.SelectSheetTab(second);
  view.fit = 1.0f;  // the window grew to twice the size
  commands.SelectSheetTab(0);
  EXPECT_FLOAT_EQ(view.zoom, 4.0f);
  EXPECT_EQ(view.scrollX, 200);
  EXPECT_EQ(view.scrollY, 120);
}

TEST_F(SheetTabSwitch, DrawingAreaFollowsTheOrientation) {
  first->paperWidth = 2100;
  first->paperHeight = 2970;
  first->marginTop = 100;
  first->marginBottom = 150;
  first->marginLeft = 200;
  first->marginRight = 50;
  first->currentPathHeight = 80;
  struct Row {
    std::uint8_t flags;
    std::uint8_t kind;
    std::int32_t originX, originY, left, right;
  } rows[] = {
      {0, SheetKind::Schaltplan, 150, 280, 150, 2870},                    // landscape
      {SheetFlag::Portrait, SheetKind::Schaltplan, 200, 180, 200, 2050},  // portrait
      {SheetFlag::Portrait, SheetKind::TitleBlockEditing, 200, 0, 200, 2050},
      {SheetFlag::Portrait, SheetKind::SymbolEditing, 0, 0, 200, 2050},
  };
  for (const Row& row : rows) {
    sheetOf(0)->flags = row.flags;
    sheetOf(0)->kind = row.kind;
    commands.TabChange();
    EXPECT_EQ(editor.PathOriginX, row.originX) << int(row.kind) << " " << int(row.flags);
    EXPECT_EQ(editor.PathOriginY, row.originY) << int(row.kind) << " " << int(row.flags);
    EXPECT_EQ(editor.DrawingLeft, row.left) << int(row.kind) << " " << int(row.flags);
    EXPECT_EQ(editor.DrawingRight, row.right) << int(row.kind) << " " << int(row.flags);
  }
}

TEST_F(SheetTabSwitch, SelectionIsCountedAndGroupCommandsFollow) {
  Blattdefinition* sheet = sheetOf(0);
  // Two loose lines and a group of two, all selected; a connection too.
  auto add = [&](std::uint8_t kind, std::uint8_t flags, int members) {
    editor.drawing.node = sheet->graphics;
    while (editor.drawing.node->next != nullptr) editor.drawing.node = editor.drawing.node->next;
    GraphElement* element = editor.NewGraphElement(kind, nullptr, 0);
    element->flags = flags;
    if (kind == ElementKind::Gruppenauswahl) element->group.memberCount = members;
  };
  add(ElementKind::Linie, 0, 0);
  add(ElementKind::Gruppenauswahl, 0, 2);
  add(ElementKind::Linie, 0x02, 0);
  add(ElementKind::Linie, 0x02, 0);
  for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node->element != nullptr) node->selected = 1;
  }
  addConnection(*sheet, 5)->selected = 1;
  window.commands.clear();
  commands.TabChange();
  EXPECT_EQ(editor.selection.graphics, 4);
  EXPECT_EQ(editor.selection.groups, 1);
  EXPECT_EQ(editor.selection.grouped, 3);
  EXPECT_EQ(editor.selection.connections, 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Delete), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 1);  // a group beside a loose line
  EXPECT_EQ(window.lastEnabled(EditorCommand::UnGroup), 0);
  // The new empty node of the drawing buffer is the list's last.
  ASSERT_NE(editor.drawing.node, nullptr);
  EXPECT_EQ(editor.drawing.node->next, nullptr);
  EXPECT_EQ(editor.drawing.node->element, nullptr);

  // Only the group: ungrouping, not grouping.
  sheet->graphics->selected = 0;
  commands.TabChange();
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::UnGroup), 1);
  EXPECT_TRUE(view.items.at("ToolButton33"));
  add(ElementKind::Referenz, 0, 0);
  commands.TabChange();
  EXPECT_FALSE(view.items.at("ToolButton33"));
}

TEST_F(SheetTabSwitch, ClosingTheLastTabLeavesNoSheetAndNoSelectionCommands) {
  window.commands.clear();
  view.calls.clear();
  editor.CloseSheetTabs(-1);
  commands.TabChange();
  EXPECT_EQ(editor.currentSheet, nullptr);
  EXPECT_EQ(editor.currentInstallation, nullptr);
  for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete,
                                EditorCommand::Group, EditorCommand::UnGroup}) {
    EXPECT_EQ(window.lastEnabled(command), 0);
  }
  EXPECT_EQ(view.calls, std::vector<std::string>{"FormResize"});
}

TEST_F(SheetTabSwitch, SheetWithoutGraphicListWarnsAndIsStillShown) {
  Blattdefinition* sheet = sheetOf(0);
  GraphListNode* list = sheet->graphics;
  sheet->graphics = nullptr;
  const int repaints = view.repaints;
  commands.TabChange();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler in der Speicherverwaltung des Blattes");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(editor.currentSheet, sheet);
  EXPECT_EQ(editor.drawing.node, nullptr);
  EXPECT_GT(view.repaints, repaints);
  sheet->graphics = list;
}

TEST_F(SheetTabSwitch, TerminalStripChoiceFollowsTheInstallation) {
  Klemmendefinition* strip = first->terminalStrips;
  ASSERT_NE(strip, nullptr);
  editor.NeueAnlage1Click();  // its tab is not made current here
  Anlagendefinition* second = first->next;
  commands.SelectSheetTab(editor.FindBlattTab(second->sheets->objectId, second->objectId));
  EXPECT_EQ(editor.currentInstallation, second);
  ASSERT_EQ(stripList.GetCount(), 2);
  EXPECT_EQ(stripList.GetIndexZeiger(), second->terminalStrips->key);
  stripList.SetIndex(0);  // "Keine Zuordnung"
  commands.SelectSheetTab(0);
  EXPECT_EQ(second->lastTerminalStripKey, 0);
  EXPECT_EQ(stripList.entries()[0].name, "Keine Zuordnung");
  EXPECT_EQ(stripList.GetIndexZeiger(), strip->key);
}

TEST_F(SheetTabSwitch, DoubleClickOpensOrSelectsASheetTab) {
  Blattdefinition* added = editor.NewBlatt(editor.project.get(), first, false, true, SheetKind::Schaltplan);
  TreeElement* node = tree.GetZweig(added->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  int properties = 0;
  commands.treeProperties = [&](TreeControl*) { ++properties; };
  commands.PListeDoppel(&tree, node);
  ASSERT_EQ(tabs.TabCount(), 2);
  EXPECT_EQ(editor.currentSheet, added);
  EXPECT_NE(added->flags & SheetFlag::HasTab, 0);
  // The current sheet's node and other nodes: the properties command.
  commands.PListeDoppel(&tree, node);
  commands.PListeDoppel(&tree, tree.firstRoot());
  EXPECT_EQ(properties, 2);
  // An existing tab that is not current is selected, not opened again.
  commands.PListeDoppel(&tree, tree.GetZweig(sheetOf(0)->objectId, nullptr));
  EXPECT_EQ(tabs.TabCount(), 2);
  EXPECT_EQ(editor.currentSheet, sheetOf(0));
}

// The new-sheet command over a scripted sheet frame whose choices hold what
// the frame offers.
class NewSheetDialog : public SheetTabSwitch {
 protected:
  NewSheetDialog() {
    test::ScriptedFrame& frame = port.global().scriptedFrame(kFrameBlatt);
    for (const char* kind : {"Deckblatt", "Inhaltsverzeichnis", "Querverweise", "Schaltplan", "Klemmenplan",
                             "Sicherungsplan", "Artikelliste"}) {
      frame.entries("Blatt_Art").AddDaten(kind, 0, false);
    }
    frame.entries("Blatt_Format").AddDaten("Hochformat", 0, false);
    frame.entries("Blatt_Format").AddDaten("Querformat", 0, false);
  }
  // A run that fills the frame as the user would and confirms.
  void confirm(int kind, const char* number, const char* subIndex = "", int format = 1) {
    port.scriptRun([=, this](test::ScriptedDialog& dialog) {
      test::ScriptedFrame& frame = dialog.scriptedFrame(kFrameBlatt);
      depthsSeen.push_back(editor.undoHistory->groupDepth());
      frame.entries("Blatt_Art").SetIndex(kind);
      frame.entries("Blatt_Format").SetIndex(format);
      frame.setText("Blatt_Nummer", number);
      frame.setText("Subindex", subIndex);
      frame.setText("Blatt_Name", "Neu");
      return kDialogOk;
    });
  }
  test::ScriptedFrame& frame() { return port.global().scriptedFrame(kFrameBlatt); }

  test::ScriptedObjectDialogPort port;
  std::vector<int> depthsSeen;
};

TEST_F(NewSheetDialog, TakenNumberIsRefusedByKindAndTheDialogComesBack) {
  confirm(SheetKind::Schaltplan, "1");
  confirm(SheetKind::Deckblatt, "1");
  port.scriptResult(kDialogCancel);
  commands.Blatteinfgen1Click(port);
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "Ein Blatt mit dieser Blattnummer ist bei dieser Anlage schon vorhanden!");
  EXPECT_EQ(ui.messages()[1].text, "Es ist schon ein Deckblatt für diese Anlage vorhanden!");
  EXPECT_EQ(ui.messages()[1].caption, "Achtung");
  EXPECT_EQ(first->sheetCount, 1);
  EXPECT_EQ(port.unusedSteps(), 0u);
  // Prepared as a new sheet, placed on the window's centre, hidden after.
  EXPECT_EQ(frame().tag, 2);
  EXPECT_EQ(frame().text("Blatt_Strom"), "-1");
  EXPECT_FALSE(frame().visible());
  EXPECT_EQ(port.global().placements, std::vector<DialogPlacement>{DialogPlacement::MainWindowCentre});
  EXPECT_EQ(editor.undoHistory->groupDepth(), 0);
}

TEST_F(NewSheetDialog, WithoutInstallationTheDialogIsNotShown) {
  editor.CloseSheetTabs(-1);
  editor.DeleteAnlage(editor.project.get(), first);
  commands.Blatteinfgen1Click(port);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Es ist keine Anlage für ein neues Blatt vorhanden!\nFügen Sie zuerst eine Anlage hinzu!");
  EXPECT_EQ(port.log, std::vector<std::string>{});
  EXPECT_FALSE(frame().visible());
}

TEST_F(NewSheetDialog, NewSheetTakesItsPlaceTreeNodeAndTab) {
  editor.AddBlattToAnlage(first, nullptr);  // number 2
  confirm(SheetKind::Schaltplan, "1", "5", 1);
  const std::uint32_t stamp = editor.undoHistory->GetChangeStamp();
  commands.Blatteinfgen1Click(port);
  ASSERT_EQ(first->sheetCount, 3);
  Blattdefinition* added = first->sheets->next;
  EXPECT_EQ(added->number, 256u + 5u);
  EXPECT_EQ(std::string(fixedText(added->name)), "Neu");
  EXPECT_EQ(added->flags, SheetFlag::HasTab);  // landscape, no "Auto+"
  // The contact-mirror line lies on the landscape paper, whatever the default orientation.
  EXPECT_EQ(added->contactMirrorY, first->paperWidth - first->marginRight - 200);
  EXPECT_EQ(editor.currentSheet, added);
  EXPECT_EQ(tabs.SelectedTab(), 1);
  EXPECT_EQ(tabs.TabCaption(1), "[1.5] Neu");
  TreeElement* node = tree.GetZweig(added->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent->firstChild->nextSibling, node);
  EXPECT_GT(editor.undoHistory->GetChangeStamp(), stamp);
  EXPECT_EQ(depthsSeen, std::vector<int>{1});
  EXPECT_EQ(editor.undoHistory->groupDepth(), 0);
}

TEST_F(NewSheetDialog, FullIndexAsksForTheFurtherSheetsAndNumbersThemOnward) {
  // Portrait paper 450 high without margins or title block: 6 rows, and as
  // the installation has more sheets than that, 2 x 6 - 2 = 10 entries.
  editor.project->titleBlock.reset();
  first->paperHeight = 450;
  first->marginTop = first->marginBottom = first->marginLeft = first->marginRight = 0;
  struct Row {
    int sheetsBefore;
    const char* question;
    int created;
  } rows[] = {
      {14,
       "Zum anlegen eines vollständigen Inhaltsverzeichnisses ist noch 1 Blatt nötig.\n"
       "Sollen alle nötigen Blätter erzeugt werden?",
       2},
      {39,
       "Zum anlegen eines vollständigen Inhaltsverzeichnisses sind noch 4 Blätter nötig.\n"
       "Sollen alle nötigen Blätter erzeugt werden?",
       5},
  };
  for (const Row& row : rows) {
    while (first->sheetCount < row.sheetsBefore) editor.AddBlattToAnlage(first, nullptr);
    const int before = first->sheetCount;
    const std::size_t messages = ui.messages().size();
    confirm(SheetKind::Inhaltsverzeichnis, "200", "", 0);
    ui.scriptAnswer(IDYES);
    commands.Blatteinfgen1Click(port);
    ASSERT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().text, row.question);
    EXPECT_EQ(ui.messages().back().caption, "Frage");
    EXPECT_EQ(first->sheetCount, before + row.created);
    std::uint32_t expected = 200u * 256u;
    for (const Blattdefinition* sheet = first->sheets; sheet != nullptr; sheet = sheet->next) {
      if (sheet->kind != SheetKind::Inhaltsverzeichnis) continue;
      EXPECT_EQ(sheet->number, expected++);
      EXPECT_TRUE(sheet->isPortrait());
    }
    EXPECT_EQ(editor.currentSheet, first->lastSheet);
    EXPECT_EQ(editor.undoHistory->groupDepth(), 0);
    // The next row starts from a plain installation again.
    for (Blattdefinition* sheet = first->sheets; sheet != nullptr;) {
      Blattdefinition* next = sheet->next;
      if (sheet->kind == SheetKind::Inhaltsverzeichnis) {
        editor.CloseSheetTabs(editor.FindBlattTab(sheet->objectId, first->objectId));
        editor.DeleteBlatt(first, sheet);
        --first->sheetCount;
      }
      sheet = next;
    }
  }
}

// A last sheet that holds nothing (one row per column) proposes no further
// sheets instead of dividing by its capacity.
TEST_F(NewSheetDialog, IndexSheetWithoutRoomAsksNothing) {
  editor.project->titleBlock.reset();
  first->paperHeight = 200;
  first->marginTop = first->marginBottom = first->marginLeft = first->marginRight = 0;
  while (first->sheetCount < 5) editor.AddBlattToAnlage(first, nullptr);
  confirm(SheetKind::Inhaltsverzeichnis, "200", "", 0);
  commands.Blatteinfgen1Click(port);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(first->sheetCount, 6);
}

}  // namespace
}  // namespace kd::test
