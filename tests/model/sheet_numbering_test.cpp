// Moving a sheet to the place of a new number: refusals, the gap between its
// neighbours, and a move that carries its tab and its tree node along.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

// Packs a sheet number as main * 256 + sub, so number(2, 1) is 513 and number(3, 255) is 1023, one
// below number(4). A sub-number above 255 would carry into the main number.
constexpr std::uint32_t number(int main, int sub = 0) {
  return static_cast<std::uint32_t>(main * 256 + sub);
}

// Fixture whose readers order, tabNames and treeNames give the names as the sheet list, the tab
// row and the tree hold them. A test calls MoveSheetNumber and compares these names, so a move
// that relinks one of the three but not another shows up. The names keep the starting numbers and
// do not change when a number does.
class SheetNumbering : public EditorFixture {
 protected:
  SheetNumbering() {
    editor.settings.applyDefaults();
    editor.BuildProjectTree();
    // Sheets 1, 2, 4 and 6 of an installation, each open in a tab, with a
    // second installation's tab behind them.
    installation = editor.NewAnlage(editor.project.get(), 0, true, nullptr, "A");
    // The unused 3 and 5 give the tests whole numbers that lie between two neighbours.
    for (int main : {1, 2, 4, 6}) {
      Blattdefinition* sheet = editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
      sheet->number = number(main);
      std::snprintf(sheet->name, sizeof sheet->name, "S%d", main);
      sheets.push_back(sheet);
    }
    other = editor.NewAnlage(editor.project.get(), 0, true, nullptr, "B");
    Blattdefinition* foreign = editor.NewBlatt(editor.project.get(), other, false, true, SheetKind::Schaltplan);
    std::snprintf(foreign->name, sizeof foreign->name, "F");
    // Tabs are added in list order, so sheets[i] starts at tab i and the foreign sheet at tab 4;
    // the expected tab indexes rely on this.
    for (Blattdefinition* sheet : sheets) editor.AddBlattToAnlage(installation, sheet);
    editor.AddBlattToAnlage(other, foreign);
    // Reached through the first sheet's node, so that node has to be in the tree by now.
    branch = tree.GetZweig(sheets[0]->objectId, nullptr)->parent;
  }
  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      names.emplace_back(fixedText(sheet->name));
    }
    // The list stays doubly linked with a true tail.
    std::vector<std::string> backwards;
    // Inserting at the front turns the walk from the tail back into list order, so both vectors
    // compare directly. A wrong previous link or a stale lastSheet fails here, in whichever test
    // called order().
    for (const Blattdefinition* sheet = installation->lastSheet; sheet != nullptr; sheet = sheet->previous) {
      backwards.emplace(backwards.begin(), fixedText(sheet->name));
    }
    EXPECT_EQ(names, backwards);
    return names;
  }
  std::vector<std::string> tabNames() const {
    std::vector<std::string> names;
    for (int index = 0; index < tabs.TabCount(); ++index)
      names.emplace_back(fixedText(tabs.TabView(index)->sheet->name));
    return names;
  }
  std::vector<std::string> treeNames() {
    std::vector<std::string> names;
    for (TreeElement* node = branch->firstChild; node != nullptr; node = node->nextSibling) {
      names.push_back(node->name());
    }
    return names;
  }

  ScriptedUiServices ui;
  std::vector<Blattdefinition*> sheets;
  Anlagendefinition* other = nullptr;
  TreeElement* branch = nullptr;  // the installation's "Blätter"
};

TEST_F(SheetNumbering, FindsTheTabBySheetAndInstallation) {
  EXPECT_EQ(editor.FindBlattTab(sheets[2]->objectId, installation->objectId), 2);
  EXPECT_EQ(editor.FindBlattTab(other->sheets->objectId, other->objectId), 4);
  // Both ids have to match: a sheet that has a tab is still not found under another installation.
  EXPECT_EQ(editor.FindBlattTab(other->sheets->objectId, installation->objectId), -1);
  EXPECT_EQ(editor.FindBlattTab(12345, installation->objectId), -1);
}

TEST_F(SheetNumbering, ATakenNumberIsRefusedWithItsMessage) {
  // The number of any other sheet, the last one included.
  for (int main : {1, 4, 6}) {
    SCOPED_TRACE(main);
    // sheets[1] holds number 2 itself, so 2 is not tried here; a sheet's own number is no
    // conflict.
    EXPECT_EQ(editor.MoveSheetNumber(installation, sheets[1], number(main), false), -1);
  }
  ASSERT_EQ(ui.messages().size(), 3u);
  EXPECT_EQ(ui.messages()[2].text,
            "Die Blattnummer: 6 mit dem Subindex: 0\nist schon vorhanden. Blattverschiebung kann nicht "
            "durchgeführt werden.");
  EXPECT_EQ(ui.messages()[2].caption, "Achtung");
  EXPECT_EQ(order(), (std::vector<std::string>{"S1", "S2", "S4", "S6"}));
  EXPECT_EQ(tabNames(), (std::vector<std::string>{"S1", "S2", "S4", "S6", "F"}));
}

TEST_F(SheetNumbering, NumberZeroOnlyForACoverSheet) {
  EXPECT_EQ(editor.MoveSheetNumber(installation, sheets[2], 0, false), -1);
  EXPECT_TRUE(ui.messages().empty());
  sheets[2]->kind = SheetKind::Deckblatt;
  // The change of kind alone makes zero acceptable. The result 0 is here the new position at the
  // front, and S4 moves ahead of S1.
  EXPECT_EQ(editor.MoveSheetNumber(installation, sheets[2], 0, false), 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"S4", "S1", "S2", "S6"}));
  EXPECT_EQ(editor.MoveSheetNumber(nullptr, sheets[2], number(3), false), -1);
  EXPECT_EQ(editor.MoveSheetNumber(installation, nullptr, number(3), false), -1);
}

// S4 lies between 2 and 6, so 513, 768, 1023 and its own 1024 all keep its place. The result is 0
// although S4 stands at position 2, so 0 alone does not tell a move to the front from no move.
TEST_F(SheetNumbering, ANumberInsideTheGapMovesNothing) {
  for (std::uint32_t inside : {number(2, 1), number(3), number(3, 255), number(4)}) {
    EXPECT_EQ(editor.MoveSheetNumber(installation, sheets[2], inside, false), 0);
  }
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(order(), (std::vector<std::string>{"S1", "S2", "S4", "S6"}));
}

TEST_F(SheetNumbering, AMoveCarriesTabAndTreeNodeAlong) {
  // Makes S1 current, the sheet that the first case moves, so the checks at the end can tell
  // whether the selection followed it.
  tabs.SelectTab(0);
  struct Case {
    int sheet;
    std::uint32_t target;
    int position;
    std::vector<std::string> order;
  };
  // The cases build on each other, while the sheet index refers to the order of creation. The
  // position counts the other sheets ahead: S1 with 5 goes behind S2 and S4, giving 2.
  const Case cases[] = {
      {0, number(5), 2, {"S2", "S4", "S1", "S6"}},     // to the middle
      {3, number(0, 1), 0, {"S6", "S2", "S4", "S1"}},  // to the front
      {3, number(9), 3, {"S2", "S4", "S1", "S6"}},     // to the end
  };
  for (const Case& test : cases) {
    Blattdefinition* sheet = sheets[static_cast<std::size_t>(test.sheet)];
    EXPECT_EQ(editor.MoveSheetNumber(installation, sheet, test.target, false), test.position);
    // MoveSheetNumber relinks but leaves the number to its caller. Without this line the next case
    // would compare against the old number of a sheet that has already moved.
    sheet->number = test.target;  // as the caller does
    EXPECT_EQ(order(), test.order);
    std::vector<std::string> expectedTabs = test.order;
    // The other installation's tab has to stay last, even when a sheet goes to the end of its own
    // list.
    expectedTabs.push_back("F");
    EXPECT_EQ(tabNames(), expectedTabs);
    EXPECT_EQ(treeNames(), test.order);
  }
  // The moved tab keeps its view record and the plain name as caption; the
  // current tab stays current.
  const int moved = editor.FindBlattTab(sheets[0]->objectId, installation->objectId);
  EXPECT_EQ(tabs.TabCaption(moved), "S1");
  EXPECT_EQ(tabs.TabView(tabs.SelectedTab())->sheet, sheets[0]);
  EXPECT_EQ(installation->lastSheet, sheets[3]);
}

TEST_F(SheetNumbering, InsertLinksANewSheetInOrder) {
  // The third argument is true here and false in the fixture: the sheet comes back unlinked, and
  // the insert call below puts it into the list.
  Blattdefinition* fresh = editor.NewBlatt(editor.project.get(), installation, true, true, SheetKind::Schaltplan);
  ASSERT_NE(fresh, nullptr);
  std::snprintf(fresh->name, sizeof fresh->name, "N");
  EXPECT_EQ(editor.MoveSheetNumber(installation, fresh, number(3), true), 2);
  EXPECT_EQ(order(), (std::vector<std::string>{"S1", "S2", "N", "S4", "S6"}));
  Blattdefinition* last = editor.NewBlatt(editor.project.get(), installation, true, true, SheetKind::Schaltplan);
  std::snprintf(last->name, sizeof last->name, "L");
  // Five sheets are linked by now and 7 is above their numbers, so the new one takes position 5
  // and becomes the tail.
  EXPECT_EQ(editor.MoveSheetNumber(installation, last, number(7), true), 5);
  EXPECT_EQ(installation->lastSheet, last);
  Blattdefinition* taken = editor.NewBlatt(editor.project.get(), installation, true, true, SheetKind::Schaltplan);
  EXPECT_EQ(editor.MoveSheetNumber(installation, taken, number(4), true), -1);
  EXPECT_EQ(ui.messages().size(), 1u);
  // The refused sheet never entered the list, so the test still owns it and has to free it.
  delete taken;
}

}  // namespace
}  // namespace kd::test
