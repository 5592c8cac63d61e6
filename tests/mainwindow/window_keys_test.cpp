// The window's keys over the sheet editor's fixture: which keys the focused
// control still gets, Ctrl+Tab, Space in its three meanings and Del.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mainwindow/shell/window_keys.h"
#include "model/editor_fakes.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::SheetEditorFixture;

EditorEvent keyEvent(std::int32_t key, bool ctrl = false, bool shift = false) {
  EditorEvent event;
  event.type = EditorEventType::KeyDown;
  event.key = key;
  event.ctrl = ctrl;
  event.shift = shift;
  return event;
}

class WindowKeysTest : public ::testing::Test {
 protected:
  WindowKeysTest() : keys(*f.editor, dropOrientation) {
    f.state.Tab = &tabs;
    for (int index = 0; index < 3; ++index) {
      auto view = std::make_unique<Ansichtsdefinition>();
      view->sheet = f.sheet;
      tabs.InsertTab(-1, "Blatt", std::move(view));
    }
    tabs.SelectTab(0);
    keys.services.selectSheetTab = [this](int tab) {
      selected.push_back(tab);
      tabs.SelectTab(tab);
    };
    keys.services.treeDragging = [this] { return treeDrag; };
    keys.services.redrawDropPreview = [this] { ++redraws; };
  }
  // The tabs go before the fixture's project, which is freed without them.
  ~WindowKeysTest() override { f.state.Tab = nullptr; }

  template <class Record>
  static bool listed(const Record* head, const Record* record) {
    for (; head != nullptr; head = head->next) {
      if (head == record) return true;
    }
    return false;
  }

  SheetEditorFixture f;
  test::RecordingTabs tabs;
  std::uint8_t dropOrientation = 0;
  WindowKeys keys;
  std::vector<int> selected;
  bool treeDrag = false;
  int redraws = 0;
};

TEST_F(WindowKeysTest, CtrlTabSelectsTheNextTabRoundAndIsUsedUp) {
  tabs.SelectTab(1);
  EXPECT_TRUE(keys.FormKeyDown(keyEvent(EditorKeys::Tab, true), KeyFocus::Tree));
  EXPECT_TRUE(keys.FormKeyDown(keyEvent(EditorKeys::Tab, true), KeyFocus::Other));
  EXPECT_EQ(selected, (std::vector<int>{2, 0}));
  // Tab alone is the focus chain's.
  EXPECT_FALSE(keys.FormKeyDown(keyEvent(EditorKeys::Tab), KeyFocus::Other));
  EXPECT_EQ(selected.size(), 2U);
}

TEST_F(WindowKeysTest, SpaceTurnsADropOrGoesBackToThePreviousTab) {
  // During a tree drag the preview is drawn again at each step.
  treeDrag = true;
  std::vector<int> orientations;
  for (int press = 0; press < 4; ++press) {
    EXPECT_TRUE(keys.FormKeyDown(keyEvent(EditorKeys::Space), KeyFocus::Other));
    orientations.push_back(dropOrientation);
  }
  EXPECT_EQ(orientations, (std::vector<int>{1, 2, 4, 0}));
  EXPECT_EQ(redraws, 4);
  // While the selection is dragged there is no drop preview to redraw.
  treeDrag = false;
  f.s().Dragging = true;
  keys.FormKeyDown(keyEvent(EditorKeys::Space), KeyFocus::Other);
  EXPECT_EQ(dropOrientation, 1);
  EXPECT_EQ(redraws, 4);
  f.s().Dragging = false;
  EXPECT_TRUE(selected.empty());

  // Without a drag: back to the tab shown before, when there is one.
  EXPECT_FALSE(keys.FormKeyDown(keyEvent(EditorKeys::Space), KeyFocus::Other));
  EXPECT_TRUE(selected.empty());
  f.state.PreviousView = tabs.TabView(2);
  EXPECT_TRUE(keys.FormKeyDown(keyEvent(EditorKeys::Space), KeyFocus::Tree));
  EXPECT_EQ(selected, (std::vector<int>{2}));
  // A text field takes its spaces.
  EXPECT_FALSE(keys.FormKeyDown(keyEvent(EditorKeys::Space), KeyFocus::TextInput));
  EXPECT_EQ(selected.size(), 1U);
}

TEST_F(WindowKeysTest, DelDeletesOnceUnlessATreeOrTextFieldHasTheFocus) {
  f.state.MarkSelection(1, true, f.second);
  const std::uint32_t start = f.state.undoHistory->currentStep();
  EXPECT_FALSE(keys.FormKeyDown(keyEvent(EditorKeys::Delete), KeyFocus::Tree));
  EXPECT_FALSE(keys.FormKeyDown(keyEvent(EditorKeys::Delete), KeyFocus::TextInput));
  EXPECT_TRUE(listed(f.sheet->placedSymbols, f.second));
  EXPECT_TRUE(keys.FormKeyDown(keyEvent(EditorKeys::Delete), KeyFocus::Raster));
  EXPECT_FALSE(listed(f.sheet->placedSymbols, f.second));
  EXPECT_EQ(f.state.undoHistory->currentStep(), start + 1);
}

// The arrows move the selection wherever the focus is but in a text field;
// the grid choice alone does not see them.
TEST_F(WindowKeysTest, ArrowsMoveTheSelectionAndPassOnExceptToTheGridChoiceOrAField) {
  f.state.MarkSelection(1, true, f.symbol);
  f.surface.grid = 4;
  EXPECT_TRUE(keys.FormKeyDown(keyEvent(EditorKeys::Left), KeyFocus::Raster));
  EXPECT_EQ(f.symbol->x, 250);
  EXPECT_FALSE(keys.FormKeyDown(keyEvent(EditorKeys::Right, false, true), KeyFocus::Tree));
  EXPECT_EQ(f.symbol->x, 251);
  EXPECT_TRUE(f.s().NoSnap);
  // A field that takes text keeps its arrows and Ctrl+A: nothing moves or
  // joins the selection.
  const int marked = f.state.selection.placedSymbols;
  for (const std::int32_t arrow : {EditorKeys::Left, EditorKeys::Up}) {
    EXPECT_FALSE(keys.FormKeyDown(keyEvent(arrow), KeyFocus::TextInput));
  }
  EXPECT_FALSE(keys.FormKeyDown(keyEvent('A', true), KeyFocus::TextInput));
  EXPECT_EQ(f.symbol->x, 251);
  EXPECT_EQ(f.state.selection.placedSymbols, marked);
  // Every key ends with the snapping flag.
  keys.FormKeyDown(keyEvent(EditorKeys::Delete), KeyFocus::Tree);
  EXPECT_FALSE(f.s().NoSnap);
  keys.FormKeyDown(keyEvent('A'), KeyFocus::TextInput);
  EXPECT_TRUE(f.s().KeyAHeld);
  EditorEvent release = keyEvent('A');
  release.type = EditorEventType::KeyUp;
  keys.FormKeyUp(release);
  EXPECT_FALSE(f.s().KeyAHeld);
}

}  // namespace
}  // namespace kd
