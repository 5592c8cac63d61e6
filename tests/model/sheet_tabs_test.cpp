// Closing sheet tabs: the tab that becomes current, the state without tabs,
// and the closing commands with the sheets' open bits.
#include <gtest/gtest.h>

#include "model/undo_history.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

class SheetTabsClosing : public WiredEditorTest {
 protected:
  SheetTabsClosing() {
    editor.NewProject();
    first = editor.project->installations;
    for (int more = 0; more < 2; ++more) editor.AddBlattToAnlage(first, nullptr);
    editor.NeueAnlage1Click();
    show(0);
  }
  // Makes a tab current as the window does.
  void show(int index) {
    tabs.SelectTab(index);
    editor.NoteShownView(tabs.TabView(index));
  }
  Blattdefinition* sheetOf(int index) const { return tabs.TabView(index)->sheet; }
  std::uint32_t stamp() const { return editor.undoHistory->GetChangeStamp(); }
  void addEditingTab() {
    auto view = std::make_unique<Ansichtsdefinition>();
    view->sheet = &editingSheet;
    view->installation = first;
    view->editing = std::make_unique<Bearbeitungsdefinition>();
    editingSheet.kind = SheetKind::SymbolEditing;
    tabs.InsertTab(-1, "Symbol", std::move(view));
  }

  Anlagendefinition* first = nullptr;
  Blattdefinition editingSheet;
};

TEST_F(SheetTabsClosing, CurrentThenPreviousThenFirstThenNone) {
  ASSERT_EQ(tabs.TabCount(), 4);
  Blattdefinition* zero = sheetOf(0);
  Blattdefinition* two = sheetOf(2);
  show(2);
  show(3);
  // The current tab goes: the one current before it returns.
  EXPECT_TRUE(editor.CloseSheetTabs(3));
  EXPECT_EQ(sheetOf(tabs.SelectedTab()), two);
  // That one too: the first tab.
  EXPECT_TRUE(editor.CloseSheetTabs(2));
  EXPECT_EQ(tabs.SelectedTab(), 0);
  EXPECT_EQ(sheetOf(0), zero);
  EXPECT_EQ(editor.PreviousView, nullptr);
  // Closing everything leaves no current sheet and disables the selection commands.
  window.commands.clear();
  EXPECT_TRUE(editor.CloseSheetTabs(-1));
  EXPECT_EQ(editor.currentSheet, nullptr);
  EXPECT_EQ(editor.currentInstallation, nullptr);
  EXPECT_EQ(window.commands.size(), 5u);
  for (const auto& [command, enabled] : window.commands) EXPECT_FALSE(enabled);
  EXPECT_FALSE(editor.CloseSheetTabs(-1));
  EXPECT_FALSE(editor.CloseSheetTabs(0));
}

TEST_F(SheetTabsClosing, MiddleClickClearsTheOpenBitAndMarksModified) {
  Blattdefinition* sheet = sheetOf(1);
  ASSERT_NE(sheet->flags & SheetFlag::HasTab, 0);
  const std::uint32_t before = stamp();
  editor.CloseTabOfSheet(1);
  EXPECT_EQ(tabs.TabCount(), 3);
  EXPECT_EQ(sheet->flags & SheetFlag::HasTab, 0);
  EXPECT_GT(stamp(), before);
  EXPECT_EQ(tabs.SelectedTab(), 0);  // another tab than the current one
  editor.CloseTabOfSheet(7);
  EXPECT_EQ(tabs.TabCount(), 3);
}

TEST_F(SheetTabsClosing, MenuItemsKeepEditingTabs) {
  addEditingTab();
  show(4);
  const std::uint32_t before = stamp();
  editor.Blattschlieen1Click(EditorState::SheetCloseScope::Selected);
  EXPECT_EQ(tabs.TabCount(), 5);
  EXPECT_EQ(stamp(), before);

  // "Alle Blätter dieser Anlage schließen" from the second installation's tab.
  Anlagendefinition* second = first->next;
  show(3);
  editor.Blattschlieen1Click(EditorState::SheetCloseScope::Installation);
  ASSERT_EQ(tabs.TabCount(), 4);
  EXPECT_EQ(second->sheets->flags & SheetFlag::HasTab, 0);
  EXPECT_NE(first->sheets->flags & SheetFlag::HasTab, 0);
  EXPECT_GT(stamp(), before);

  // "Alle Blätter schließen": only the editing tab stays.
  editor.Blattschlieen1Click(EditorState::SheetCloseScope::All);
  ASSERT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.TabView(0)->sheet, &editingSheet);
  for (const Blattdefinition* sheet = first->sheets; sheet != nullptr; sheet = sheet->next) {
    EXPECT_EQ(sheet->flags & SheetFlag::HasTab, 0);
  }

  // "Blatt schliessen" on a drawing tab.
  show(editor.AddBlattToAnlage(first, first->sheets));
  editor.Blattschlieen1Click(EditorState::SheetCloseScope::Selected);
  EXPECT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(first->sheets->flags & SheetFlag::HasTab, 0);
}

TEST_F(SheetTabsClosing, TabMenuItemsFollowTheSelectedTab) {
  addEditingTab();
  show(4);
  EditorState::TabMenuState menu = editor.PopupMenu3Popup();
  EXPECT_FALSE(menu.closeSelected);     // an editing tab
  EXPECT_TRUE(menu.closeInstallation);  // two installations
  show(0);
  EXPECT_TRUE(editor.PopupMenu3Popup().closeSelected);
  editor.CloseSheetTabs(3);
  editor.DeleteAnlage(editor.project.get(), first->next);
  first->next = nullptr;
  EXPECT_FALSE(editor.PopupMenu3Popup().closeInstallation);
}

TEST_F(SheetTabsClosing, TreeItemsCloseTheMarkedSheetOrItsWholeBranch) {
  Blattdefinition* sheet = first->sheets->next;
  TreeElement* node = tree.GetZweig(sheet->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  const std::uint32_t before = stamp();
  // Not a sheet node: nothing.
  tree.setMarked(node->parent);
  editor.Blattschliessen1Click(false);
  EXPECT_EQ(tabs.TabCount(), 4);
  EXPECT_EQ(stamp(), before);
  // "Blatt schliessen".
  tree.setMarked(node);
  editor.Blattschliessen1Click(false);
  EXPECT_EQ(tabs.TabCount(), 3);
  EXPECT_EQ(sheet->flags & SheetFlag::HasTab, 0);
  EXPECT_GT(stamp(), before);
  EXPECT_EQ(editor.FindBlattTab(sheet->objectId, first->objectId), -1);
  // "Alle Blätter dieser Anlage  schließen": the other installation's tab stays.
  editor.Blattschliessen1Click(true);
  ASSERT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.TabView(0)->installation, first->next);
  for (const Blattdefinition* other = first->sheets; other != nullptr; other = other->next) {
    EXPECT_EQ(other->flags & SheetFlag::HasTab, 0);
  }
}

TEST_F(SheetTabsClosing, TerminalStripChoiceListsTheInstallationsStrips) {
  Klemmendefinition* second = editor.NewKlemme(first, nullptr, false, false);
  editor.FillKlemmliste(first, second->key);
  ASSERT_EQ(stripList.GetCount(), 3);
  EXPECT_EQ(stripList.entries()[0].name, "Keine Zuordnung");
  EXPECT_EQ(stripList.entries()[0].data, 0);
  EXPECT_EQ(stripList.GetIndex(), 2);
  editor.FillKlemmliste(first, 999);
  EXPECT_EQ(stripList.GetIndex(), 0);
  editor.FillKlemmliste(nullptr, 0);
  EXPECT_EQ(stripList.GetCount(), 1);
}

}  // namespace
}  // namespace kd::test
