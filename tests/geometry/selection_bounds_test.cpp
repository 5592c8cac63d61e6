/*
 * Checks the box that UpdateSelectionBounds writes into state.selection for marked symbols and
 * drawing elements. A mark on an item and the matching counter in the selection belong together:
 * the fixture raises both, and some cases set them apart on purpose to show that the counter ends
 * the search. An empty result is reported through boundsValid, so several cases set that flag
 * beforehand to prove that the call clears it. The last cases cover the page shift on symbol
 * editing sheets and the hook that fetches the page tab itself.
 */
#include "geometry/selection_bounds.h"

#include <gtest/gtest.h>

#include "geometry/element_transform.h"
#include "geometry_test_support.h"

namespace kd::test {
namespace {

class SelectionBounds : public ::testing::Test {
 protected:
  SelectionBounds() {
    state.project = std::make_unique<Projektdefinition>();
    sheet = addSheet(*addInstallation(*state.project));
    state.currentSheet = sheet;
  }

  // The box is stored relative to the position, so a symbol at (100, 100) covers 90 to 110 on both
  // axes.
  SymbolListendefinition* addSymbol(std::int32_t x, std::int32_t y, bool selected) {
    SymbolListendefinition* placed = addPlaced(*sheet, 0, x, y);
    placed->bounds[0] = -10;
    placed->bounds[1] = -10;
    placed->bounds[2] = 10;
    placed->bounds[3] = 10;
    placed->selected = selected ? 1 : 0;
    if (selected) ++state.selection.placedSymbols;
    return placed;
  }
  void addElement(GraphElement element, bool selected) {
    addGraphic(*sheet, std::move(element), selected);
    if (selected) ++state.selection.graphics;
  }
  BoundingBox bounds() const {
    return {state.selection.minX, state.selection.minY, state.selection.maxX, state.selection.maxY};
  }

  EditorState state;
  Blattdefinition* sheet = nullptr;
};

// The line gives the left edge 0 and the bottom 300, the reference point gives -20 and 150, and
// the symbol's 90 to 110 lies inside. The unmarked line at -900 would show at once if marks were
// ignored.
TEST_F(SelectionBounds, CoverSelectedSymbolsAndElements) {
  addSymbol(100, 100, true);
  addSymbol(900, 900, false);
  addElement(makeElement(ElementKind::Linie, {{0, 50}, {20, 300}}), true);
  addElement(makeElement(ElementKind::Linie, {{-900, -900}, {0, 0}}), false);
  addElement(makeElement(ElementKind::Referenz, {{150, -20}, {999, 999}}), true);  // point 0 only
  addElement(makeElement(ElementKind::Titelposition, {{-500, 0}, {0, 0}}), true);  // not at all
  UpdateSelectionBounds(state, 0);
  EXPECT_TRUE(state.selection.boundsValid);
  EXPECT_EQ(bounds(), (BoundingBox{0, -20, 150, 300}));
}

// The surplus points at (99, 99) would widen the box if a kind read more points than it uses. The
// text turned by 900 tenths of a degree swaps its 30 by 10 frame into 10 wide and 30 high,
// reaching up to y = -30.
TEST_F(SelectionBounds, TakeThePointsOfEachKind) {
  struct Row {
    const char* what;
    GraphElement element;
    BoundingBox expected;
  };
  Row rows[] = {
      {"curve: four points", makeElement(ElementKind::Bezier, {{0, 0}, {1, 1}, {2, 2}, {30, -40}}), {0, -40, 30, 2}},
      {"triangle: three points", makeElement(ElementKind::Dreieck, {{0, 0}, {1, 1}, {-5, 2}, {99, 99}}), {-5, 0, 1, 2}},
      {"ellipse: two points", makeElement(ElementKind::Ellipse, {{0, 0}, {10, 5}, {99, 99}}), {0, 0, 10, 5}},
      {"upright text: its two points", makeText({0, 0}, {30, 10}, 0), {0, 0, 30, 10}},
      {"turned text: its turned frame", makeText({0, 0}, {30, 10}, 0, 0, 900), {0, -30, 10, 0}},
  };
  for (Row& row : rows) {
    freeGraphList(sheet->graphics);
    sheet->graphics = new GraphListNode;
    // addElement raises the counter again for the next row; without the reset it would run ahead
    // of the single marked element.
    state.selection.graphics = 0;
    addElement(std::move(row.element), true);
    UpdateSelectionBounds(state, 0);
    EXPECT_TRUE(state.selection.boundsValid) << row.what;
    EXPECT_EQ(bounds(), row.expected) << row.what;
  }
}

TEST_F(SelectionBounds, ReferencesAloneDoNotMakeThemValid) {
  addElement(makeElement(ElementKind::Referenz, {{10, 10}}), true);
  addElement(makeElement(ElementKind::Wertposition, {{10, 10}}), true);
  state.selection.boundsValid = true;
  UpdateSelectionBounds(state, 0);
  EXPECT_FALSE(state.selection.boundsValid);
}

// Both lines are marked but the counter says 1, so the search ends at the first in list order and
// 500 stays out.
TEST_F(SelectionBounds, StopAfterTheCountedNumber) {
  addElement(makeElement(ElementKind::Linie, {{0, 0}, {10, 10}}), true);
  addElement(makeElement(ElementKind::Linie, {{0, 0}, {500, 500}}), true);
  state.selection.graphics = 1;
  UpdateSelectionBounds(state, 0);
  EXPECT_EQ(bounds(), (BoundingBox{0, 0, 10, 10}));
}

TEST_F(SelectionBounds, CountOutOfStepWithTheMarksLeavesThemInvalid) {
  addSymbol(100, 100, false);
  state.selection.placedSymbols = 1;
  state.selection.boundsValid = true;
  UpdateSelectionBounds(state, 0);
  EXPECT_FALSE(state.selection.boundsValid);
}

TEST_F(SelectionBounds, ShiftElementsByTheSymbolEditorsPage) {
  GraphElement line = makeElement(ElementKind::Linie, {{0, 0}, {10, 0}});
  line.pageStepX = 100;
  addElement(std::move(line), true);
  UpdateSelectionBounds(state, 2);  // a drawing sheet: the page tab does not count
  EXPECT_EQ(bounds(), (BoundingBox{0, 0, 10, 0}));
  sheet->kind = SheetKind::SymbolEditing;
  UpdateSelectionBounds(state, 2);
  EXPECT_EQ(bounds(), (BoundingBox{200, 0, 210, 0}));
}

TEST_F(SelectionBounds, InvalidWithoutACurrentSheet) {
  addSymbol(100, 100, true);
  state.currentSheet = nullptr;
  state.selection.boundsValid = true;
  UpdateSelectionBounds(state, 0);
  EXPECT_FALSE(state.selection.boundsValid);
}

// The callback returns tab 3, and 3 * 7 shifts the line down to y = 21.
TEST_F(SelectionBounds, HookAsksForThePageTab) {
  sheet->kind = SheetKind::SymbolEditing;
  GraphElement line = makeElement(ElementKind::Linie, {{0, 0}, {10, 0}});
  line.pageStepY = 7;
  addElement(std::move(line), true);
  installSelectionBoundsHook(state, [] { return 3; });
  ASSERT_TRUE(state.updateSelectionBounds);
  state.updateSelectionBounds();
  EXPECT_TRUE(state.selection.boundsValid);
  EXPECT_EQ(bounds(), (BoundingBox{0, 21, 10, 21}));
}

}  // namespace
}  // namespace kd::test
