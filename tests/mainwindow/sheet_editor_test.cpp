// The sheet editor's state, tools, snapping and cancel rules through the
// driver over the recording view surface.
#include "mainwindow/editor/sheet_editor.h"

#include <gtest/gtest.h>

#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::Modifiers;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

// Only the raster index is set. The sheet and installation pointers and the switches keep their
// defaults, so a case that depends on one of them has to set it itself.
GridSnapContext grid(int index) {
  GridSnapContext context;
  context.gridIndex = index;
  return context;
}

// The indices used here stand for steps of 10 (1), 25 (2), 50 (4) and 100 (6). A value falls
// toward zero while its remainder is at most 49 % of the step and goes to the next multiple above
// that. On step 25, 37 leaves 12 or 48 % and gives 25, while 38 leaves 13 or 52 % and gives 50.
// Negative values mirror this, so -6 becomes -10.
TEST(SnapToGrid, RoundsAwayFromZeroPastFortyNinePercent) {
  struct Case {
    const char* name;
    GridSnapContext context;
    std::int32_t value;
    std::uint8_t type;
    std::int32_t expected;
  };
  GridSnapContext noSnap = grid(1);
  noSnap.noSnap = true;
  // Index 6 alone would take 16 to 0, since its step is 100. The expected 20 shows that a label
  // drag replaces the chosen step with 10.
  GridSnapContext labelDrag = grid(6);
  labelDrag.labelDrag = true;
  // The raster is counted from the origin: 160 - 125 = 35 is 70 % of step 50, so it rounds to 50
  // and the result is 125 + 50 = 175. A distance has no position, so 160 is rounded from zero and
  // gives 150.
  GridSnapContext anchored = grid(4);
  anchored.anchorAtPathOrigin = true;
  anchored.pathOriginX = 125;
  anchored.pathOriginY = 125;
  // Keeps the origin of 125 and turns off only the switch, which proves that the switch, and not a
  // non-zero origin, shifts the raster.
  GridSnapContext anchoredOff = anchored;
  anchoredOff.anchorAtPathOrigin = false;
  const Case cases[] = {
      {"step 10: half goes up", grid(1), 5, kSnapX, 10},
      {"step 10: 4 goes down", grid(1), 4, kSnapX, 0},
      {"step 10: -6 goes away from zero", grid(1), -6, kSnapX, -10},
      {"step 10: -4 goes to zero", grid(1), -4, kSnapY, 0},
      {"step 100: 49 %", grid(6), 149, kSnapX, 100},
      {"step 100: 50 %", grid(6), 150, kSnapY, 200},
      {"step 25: 37", grid(2), 37, kSnapX, 25},
      {"step 25: 38", grid(2), 38, kSnapX, 50},
      {"distance type", grid(1), 16, kSnapDistance, 20},
      {"index 0 leaves x", grid(0), 37, kSnapX, 37},
      {"NoSnap leaves x", noSnap, 37, kSnapX, 37},
      {"NoSnap leaves the path raster", noSnap, 37, kSnapPathX, 37},
      {"label drag snaps to 1 mm", labelDrag, 16, kSnapX, 20},
      {"anchored at 125, step 50: 140", anchored, 140, kSnapX, 125},
      {"anchored at 125, step 50: 160", anchored, 160, kSnapX, 175},
      {"anchored y", anchored, 160, kSnapY, 175},
      {"anchored distance is not shifted", anchored, 160, kSnapDistance, 150},
      {"not anchored", anchoredOff, 160, kSnapX, 150},
      {"path raster without a sheet: step 1", grid(0), 37, kSnapPathX, 37},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(SnapToGrid(row.context, row.value, row.type), row.expected) << row.name;
  }
}

// The share of a step is compared in integers: exactly 49 % stays, a unit
// more goes, also far from zero.
TEST(SnapToGrid, ComparesTheShareOfAStepExactly) {
  // A 32-bit float has gaps of 128 at this size and could not tell a remainder of 49 from one of
  // 50.
  EXPECT_EQ(SnapToGrid(grid(6), 2000000049, kSnapX), 2000000000);
  // The value is 1999999950, whose remainder of 50 rounds up to the same multiple that the check
  // above reaches from the other side.
  EXPECT_EQ(SnapToGrid(grid(6), 2000000050 - 100, kSnapX), 2000000000);
  // With step 35 the limit falls between whole units: 17 of 35 is 48.6 % and stays at 245, 18 of
  // 35 is 51.4 % and goes to 280.
  EXPECT_EQ(SnapToGrid(grid(3), 35 * 7 + 17, kSnapX), 35 * 7);
  EXPECT_EQ(SnapToGrid(grid(3), 35 * 7 + 18, kSnapX), 35 * 8);
}

// On a symbol sheet index 1 gives step 2, as RasterSteps(11) does, and index 3 gives step 10, as
// RasterSteps(13) does. So 3 leaves half a step and rises to 4. Indices 25 and -1 yield step 1
// instead of failing.
TEST(SnapToGrid, SymbolSheetsUseTheFinerList) {
  Blattdefinition sheet;
  sheet.kind = SheetKind::SymbolEditing;
  GridSnapContext context = grid(1);
  context.sheet = &sheet;
  EXPECT_EQ(SnapToGrid(context, 3, kSnapX), 4);  // 0,2 mm
  context.gridIndex = 3;
  EXPECT_EQ(SnapToGrid(context, 16, kSnapX), 20);  // 1,0 mm
  EXPECT_EQ(RasterSteps(11), 2);
  EXPECT_EQ(RasterSteps(13), 10);
  EXPECT_EQ(RasterSteps(7), 140);
  EXPECT_EQ(RasterSteps(25), 1);
  EXPECT_EQ(RasterSteps(-1), 1);
}

TEST(SnapToGrid, PathRasterSnapsToPathCentres) {
  Anlagendefinition installation;
  installation.paperWidth = 2100;
  installation.paperHeight = 2970;
  installation.marginBottom = 150;
  installation.marginTop = 100;
  installation.marginLeft = 200;
  installation.marginRight = 50;
  installation.currentPathCount = 10;
  Blattdefinition sheet;
  // A count of -1 lets the installation's 10 paths apply. The 0 set further down is a value of its
  // own and does not fall back to them.
  sheet.currentPathCount = -1;
  GridSnapContext context = grid(0);
  context.installation = &installation;
  context.sheet = &sheet;
  // Landscape: (2970 - 150 - 100) / 10 = 272 from 150: centres 286, 558, ...
  EXPECT_EQ(SnapToGrid(context, 300, kSnapPathX), 286);
  // The first path ends at 150 + 272 = 422, so 430 belongs to the second, whose centre is 422 +
  // 136 = 558.
  EXPECT_EQ(SnapToGrid(context, 430, kSnapPathX), 558);
  // Portrait, the sheet's own 5 paths: (2100 - 200 - 50) / 5 = 370 from 200.
  sheet.flags = SheetFlag::Portrait;
  sheet.currentPathCount = 5;
  // The first path ends at 200 + 370 = 570, so 600 falls into the second, centred at 570 + 185 =
  // 755.
  EXPECT_EQ(SnapToGrid(context, 600, kSnapPathX), 755);
  EXPECT_EQ(SnapToGrid(context, 380, kSnapPathX), 385);
  // No paths: step 1.
  sheet.currentPathCount = 0;
  EXPECT_EQ(SnapToGrid(context, 381, kSnapPathX), 381);
}

class SheetEditorTest : public ::testing::Test {
 protected:
  SheetEditorTest() : drive(*f.editor) {}
  // Must stay declared before the driver: members are built in declaration order, and the driver
  // is constructed from this fixture's editor.
  SheetEditorFixture f;
  SheetEditorDriver drive;
};

// Of the tag 0x0103 only the low byte 3 may reach ToolMode. Choosing a tool also releases the zoom
// button, which would otherwise go on catching the presses.
TEST_F(SheetEditorTest, ToolButtonsSetTheToolFromTheTagsLowByte) {
  f.surface.buttons[SurfaceButton::ToolButton10] = true;
  f.editor->AuswahlClick(0x0103, false);
  EXPECT_EQ(f.s().ToolMode, 3);
  EXPECT_FALSE(f.surface.buttonDown(SurfaceButton::ToolButton10));
  // The zoom button keeps the tool and shows the zoom cursor.
  f.surface.buttons[SurfaceButton::ToolButton10] = true;
  // Imitates a construction in progress. The zoom click drops the pending clicks although it
  // leaves the tool alone.
  f.s().ClickCount = 2;
  f.editor->AuswahlClick(0, true);
  EXPECT_EQ(f.s().ToolMode, 3);
  EXPECT_EQ(f.s().CursorId, CursorIds::Zoom);
  EXPECT_EQ(f.surface.cursor, CursorIds::Zoom);
  EXPECT_EQ(f.s().ClickCount, 0);
}

// The two click handlers repaint in any case here, while a change of raster repaints only with the
// grid button down, since a hidden grid looks the same at another step.
TEST_F(SheetEditorTest, GridButtonsRepaint) {
  f.editor->GitterClick();
  f.editor->SizeRahmenClick();
  EXPECT_EQ(f.surface.repaints, 2);
  f.editor->RasterChange();
  EXPECT_EQ(f.surface.repaints, 2);  // the grid is not shown
  f.surface.buttons[SurfaceButton::Gitter] = true;
  f.editor->RasterChange();
  EXPECT_EQ(f.surface.repaints, 3);
}

TEST_F(SheetEditorTest, ZoomToolZoomsAndDoesNothingElse) {
  f.surface.buttons[SurfaceButton::ToolButton10] = true;
  // A symbol is preset as hovered so that a leak into normal press handling would show, because
  // such a press copies the hover into the selection.
  f.state.hover.kind = HoverKinds::PlacedSymbol;
  f.state.hover.object = f.symbol;
  drive.mouseDown(100, 200);
  ASSERT_EQ(f.surface.zoomRequests.size(), 1U);
  EXPECT_EQ(f.surface.zoomRequests[0].x, 100);
  EXPECT_EQ(f.surface.zoomRequests[0].y, 200);
  EXPECT_FLOAT_EQ(f.surface.zoomRequests[0].zoom, 1.5F);
  drive.mouseUp(100, 200);
  drive.mouseDown(10, 20, kRightButton);
  EXPECT_FLOAT_EQ(f.surface.zoomRequests[1].zoom, 1.0F);
  drive.mouseUp(10, 20, kRightButton);
  EXPECT_TRUE(f.surface.popups.empty());
  // At 10 and above the left button zooms no further; the right one still shrinks.
  f.surface.view.zoom = 10.0F;
  // The count stays at the two earlier requests, so a press at the limit is dropped and not sent
  // with a capped zoom.
  drive.click(5, 5);
  EXPECT_EQ(f.surface.zoomRequests.size(), 2U);
  // The move handler does nothing while the zoom button is down.
  f.state.hover.kind = HoverKinds::PlacedSymbol;
  // The preset hover survives only because the move skips the hover test, which would otherwise
  // replace it and write the status panels.
  drive.mouseMove(300, 300);
  EXPECT_EQ(f.state.hover.kind, HoverKinds::PlacedSymbol);
  EXPECT_TRUE(f.surface.statusWrites.empty());
  EXPECT_EQ(f.state.selection.placedSymbols, 0);
}

TEST_F(SheetEditorTest, LeftPressWithRightHeldBringsBackTheSelectTool) {
  f.editor->AuswahlClick(Tool::Rechteck, false);
  // Cleared by hand so that finding it down later proves that the editor pressed it.
  f.surface.buttons[SurfaceButton::Auswahl] = false;
  drive.mouseDown(100, 100);
  EXPECT_EQ(f.s().ClickCount, 1);
  drive.mouseDown(100, 100, kRightButton);  // cancels the clicks, keeps the tool
  drive.mouseDown(110, 110, kLeftButton);   // left with right held
  EXPECT_TRUE(f.surface.buttonDown(SurfaceButton::Auswahl));
  EXPECT_EQ(f.s().ToolMode, Tool::Auswahl);
  EXPECT_TRUE(f.s().IgnoreUntilUp);
  drive.mouseUp(110, 110, kLeftButton);
  drive.mouseUp(110, 110, kRightButton);
  EXPECT_FALSE(f.s().MouseIsDown);
  EXPECT_TRUE(f.surface.popups.empty());  // the consumed press shows no menu
}

TEST_F(SheetEditorTest, RightPressWithClicksPendingResetsThemAndKeepsTheTool) {
  f.editor->AuswahlClick(Tool::Dreieck, false);
  drive.click(100, 100);
  drive.click(200, 100);
  EXPECT_EQ(f.s().ClickCount, 2);
  // Taken after the two clicks, which may repaint as well, so that only the repaint of the
  // cancelling press is counted.
  const int repaints = f.surface.repaints;
  drive.mouseDown(150, 150, kRightButton);
  EXPECT_EQ(f.s().ClickCount, 0);
  EXPECT_EQ(f.s().ToolMode, Tool::Dreieck);
  EXPECT_TRUE(f.s().IgnoreUntilUp);
  EXPECT_EQ(f.surface.repaints, repaints + 1);
  EXPECT_EQ(f.s().CursorId, CursorIds::Default);
  drive.mouseUp(150, 150, kRightButton);
  EXPECT_TRUE(f.surface.popups.empty());
}

TEST_F(SheetEditorTest, PressDuringADragAbandonsItWithoutAnUndoStep) {
  // The next line dereferences the history, so the test has to stop here if there is none.
  ASSERT_NE(f.state.undoHistory, nullptr);
  const auto stepsBefore = f.state.undoHistory->currentEntryCount();
  // The two flags imitate a running drag without moving anything. The further press then acts as a
  // cancel, and the undo history must keep its entry count because nothing is committed.
  f.s().Dragging = true;
  f.s().MouseIsDown = true;
  drive.mouseDown(50, 50);
  EXPECT_FALSE(f.s().Dragging);
  EXPECT_TRUE(f.s().IgnoreUntilUp);
  drive.mouseUp(50, 50);
  EXPECT_EQ(f.state.undoHistory->currentEntryCount(), stepsBefore);
}

TEST_F(SheetEditorTest, ConstructionToolsCountTheirClicks) {
  struct Case {
    std::uint8_t tool;
    int clicks;
  };
  const Case cases[] = {{Tool::Linie, 2},   {Tool::Kurve, 4}, {Tool::Rechteck, 4}, {Tool::Dreieck, 3},
                        {Tool::Kreis, 2},   {Tool::Text, 1},  {Tool::Kontakt, 1},  {Tool::Referenzpunkt, 1},
                        {Tool::Textbox, 2}, {Tool::Bild, 2},  {Tool::Tabelle, 2}};
  // (A contact is complete at the release of its first click.) Each point
  // is where the mouse was at its click (the first by the press,
  // the others by the move before it); the last press completes the element,
  // which its release creates.
  for (const Case& row : cases) {
    f.editor->AuswahlClick(row.tool, false);
    // Raster 1 has step 10, so the mouse at 104, 53 gives the point 100, 50. The offsets of 4 and
    // 3 prove that snapped places are stored and not raw ones.
    f.surface.grid = 1;
    for (int click = 1; click <= row.clicks; ++click) {
      drive.mouseMove(100 * click + 4, 53);
      drive.mouseDown(100 * click + 4, 53);
      // For a line the count is 1 after the first press, kElementComplete after the second and 0
      // after the release that follows.
      const int complete = row.tool == Tool::Kontakt ? 1 : kElementComplete;
      // The tool is an 8-bit integer, which a stream prints as a character; the cast makes a
      // failure show its number.
      EXPECT_EQ(f.s().ClickCount, click < row.clicks ? click : complete) << int(row.tool);
      if (row.tool != Tool::Text) {
        EXPECT_EQ(f.state.drawing.points[click - 1][0], 100 * click) << int(row.tool);
        EXPECT_EQ(f.state.drawing.points[click - 1][1], 50) << int(row.tool);
      }
      drive.mouseUp(100 * click + 4, 53);
    }
    EXPECT_EQ(f.s().ClickCount, 0) << int(row.tool);
  }
}

TEST_F(SheetEditorTest, AConstructionClickClearsTheSelection) {
  f.state.MarkSelection(1, true, f.symbol);
  ASSERT_EQ(f.state.selection.placedSymbols, 1);
  f.editor->AuswahlClick(Tool::Linie, false);
  drive.click(10, 10);
  // The counter and the mark on the symbol itself have to go together, or the two would disagree
  // about what is selected.
  EXPECT_EQ(f.state.selection.placedSymbols, 0);
  EXPECT_EQ(f.symbol->selected, 0);
}

TEST_F(SheetEditorTest, PressCopiesTheHoverIntoTheSelectionUnlessAMirrorPickRuns) {
  drive.mouseMove(1100, 450);
  ASSERT_EQ(f.state.hover.object, f.mirror);
  drive.mouseDown(1100, 450);
  EXPECT_EQ(f.state.selection.kind, HoverKinds::SheetObject);
  EXPECT_EQ(f.state.selection.object, f.mirror);
  EXPECT_TRUE(f.s().MouseIsDown);
  EXPECT_EQ(f.s().DownX, 1100);
  drive.mouseUp(1100, 450);
  drive.mouseMove(300, 600);
  // While this pick runs, the press over the terminal must leave the mirror in the selection. The
  // release then ends the pick.
  f.state.pick.mode = 4;
  drive.mouseDown(300, 600);
  EXPECT_EQ(f.state.selection.object, f.mirror);
  drive.mouseUp(300, 600);
  EXPECT_EQ(f.state.pick.mode, 0);
}

// The press has already copied the hover into the selection, so the object stays reachable there
// after the release has cleared the hover.
TEST_F(SheetEditorTest, RightReleaseShowsThePopupAndForgetsTheHover) {
  drive.mouseMove(300, 600);
  ASSERT_EQ(f.state.hover.object, f.terminal);
  drive.mouseDown(300, 600, kRightButton);
  drive.mouseUp(300, 600, kRightButton);
  ASSERT_EQ(f.surface.popups.size(), 1U);
  EXPECT_EQ(f.surface.popups[0].x, 300);
  EXPECT_EQ(f.state.hover.object, nullptr);
  EXPECT_EQ(f.state.selection.object, f.terminal);
}

TEST_F(SheetEditorTest, WithoutASheetPressAndMoveDoNothing) {
  f.state.currentSheet = nullptr;
  drive.mouseMove(300, 300);
  drive.mouseDown(300, 300);
  EXPECT_FALSE(f.s().MouseIsDown);
  EXPECT_EQ(f.s().DownX, 0);
  EXPECT_EQ(f.surface.focusRequests, 0);
  EXPECT_TRUE(f.surface.statusWrites.empty());
  // Set by hand because the press above was refused. The release has to clear it even without a
  // sheet, or a sheet that goes away while the button is held would leave the mouse marked as
  // down.
  f.s().MouseIsDown = true;
  drive.mouseUp(300, 300);
  EXPECT_FALSE(f.s().MouseIsDown);
}

TEST_F(SheetEditorTest, MovesSnapTheMousePosition) {
  f.surface.grid = 2;  // 2,5 mm
  drive.mouseMove(37, 38);
  EXPECT_EQ(f.s().SnapX, 25);
  EXPECT_EQ(f.s().SnapY, 50);
  // Shift suspends the raster while it is held: the 37 that became 25 now stays 37.
  drive.keyDown(kKeyShift, Modifiers{true});
  drive.mouseMove(37, 38, Modifiers{true});
  EXPECT_EQ(f.s().SnapX, 37);
  drive.keyUp(kKeyShift);
  // Pixels become sheet units cut toward zero: at zoom 1.5 pixel 100 is 66.
  f.surface.grid = 0;
  // 100 / 1.5 is 66.67 and is cut to 66. Rounding down would turn -100 into -67, so negative
  // places would be off by one unit.
  f.surface.view.zoom = 1.5F;
  drive.mouseMove(100, -100);
  EXPECT_EQ(f.s().SnapX, 66);
  EXPECT_EQ(f.s().SnapY, -66);
}

}  // namespace
}  // namespace kd
