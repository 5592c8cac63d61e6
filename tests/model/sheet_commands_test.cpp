// "Neues Blatt" and "Hinzufügen" / "Anlage": the new records, their tabs made
// current, and the project marked modified.
#include <gtest/gtest.h>

#include "model/undo_history.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

class SheetCommands : public WiredEditorTest {
 protected:
  // Each test starts with a project that has one installation and one tab.
  SheetCommands() { editor.NewProject(); }
  std::uint32_t stamp() const { return editor.undoHistory->GetChangeStamp(); }
  // Goes through the selected tab's view, so it checks what the tab control shows rather than the
  // editor's own current sheet.
  Blattdefinition* currentTabSheet() const { return tabs.TabView(tabs.SelectedTab())->sheet; }
};

TEST_F(SheetCommands, NewInstallationNeedsAProject) {
  // The current pointers are cleared along with the project, since they would otherwise still
  // point to its records.
  editor.project.reset();
  editor.currentInstallation = nullptr;
  editor.currentSheet = nullptr;
  editor.NeueAnlage1Click();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Es ist kein Projekt für eine neue Anlage vorhanden!\nErstellen Sie ein neues Projekt!");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  editor.ToolButton4Click();  // quietly nothing
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(SheetCommands, NewInstallationComesWithStripSheetAndCurrentTab) {
  // Both values are taken before the click, because creating the project may already have changed
  // them.
  const std::uint32_t before = stamp();
  const int changes = window.tabChanges;
  editor.NeueAnlage1Click();
  Anlagendefinition* added = editor.project->installations->next;
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->terminalStrips, nullptr);
  EXPECT_EQ(added->lastTerminalStripKey, added->terminalStrips->key);
  ASSERT_NE(added->sheets, nullptr);
  EXPECT_EQ(added->sheetCount, 1);
  EXPECT_EQ(tabs.TabCount(), 2);
  EXPECT_EQ(currentTabSheet(), added->sheets);
  EXPECT_EQ(window.tabChanges, changes + 1);
  EXPECT_GT(stamp(), before);
  EXPECT_NE(tree.GetZweig(added->objectId, nullptr), nullptr);
}

// Both installations have one sheet before the buttons are clicked, so a count of 2 tells which of
// them received the new one.
TEST_F(SheetCommands, NewSheetGoesToTheCurrentInstallationElseTheFirst) {
  Anlagendefinition* first = editor.project->installations;
  editor.NeueAnlage1Click();
  Anlagendefinition* second = first->next;
  editor.currentInstallation = second;
  std::uint32_t before = stamp();
  editor.ToolButton4Click();
  EXPECT_EQ(second->sheetCount, 2);
  EXPECT_EQ(currentTabSheet(), second->lastSheet);
  EXPECT_EQ(second->listFlags & 0x01u, 0x01u);
  EXPECT_GT(stamp(), before);

  editor.currentInstallation = nullptr;
  // Read again, so that the rise from the first click cannot pass for one from the second.
  before = stamp();
  editor.ToolButton4Click();
  EXPECT_EQ(first->sheetCount, 2);
  EXPECT_EQ(currentTabSheet(), first->lastSheet);
  EXPECT_EQ(fixedText(first->lastSheet->name), "Blatt 2");
  EXPECT_GT(stamp(), before);
  // The first installation's tabs stand together, before the second's.
  EXPECT_EQ(tabs.TabView(1)->sheet, first->lastSheet);
}

}  // namespace
}  // namespace kd::test
