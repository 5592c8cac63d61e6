// The sheet editor's keys and wheel through the driver over the recording
// view surface.
#include <gtest/gtest.h>

#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/undo_history.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::Modifiers;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

class SheetKeys : public ::testing::Test {
 protected:
  SheetKeys() : drive(*f.editor) {}
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }

  SheetEditorFixture f;
  SheetEditorDriver drive;
};

TEST_F(SheetKeys, ArrowsMoveTheSelectionByTheGridStepInOneStepEach) {
  struct Case {
    int grid;
    std::uint8_t sheetKind;
    std::int32_t key;
    bool shift;
    std::int32_t dx;
    std::int32_t dy;
  };
  const Case cases[] = {
      {4, SheetKind::Schaltplan, EditorKeys::Left, false, -50, 0},
      {4, SheetKind::Schaltplan, EditorKeys::Right, true, 1, 0},
      {0, SheetKind::Schaltplan, EditorKeys::Up, false, 0, -1},
      {7, SheetKind::Schaltplan, EditorKeys::Down, false, 0, 140},
      {2, SheetKind::SymbolEditing, EditorKeys::Right, false, 5, 0},
      {1, SheetKind::SymbolEditing, EditorKeys::Down, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid " << c.grid << " kind " << int(c.sheetKind));
    f.state.MarkSelection(1, true, f.symbol);  // undo clears the marks
    f.surface.grid = c.grid;
    f.sheet->kind = c.sheetKind;
    const std::uint32_t before = step();
    drive.keyDown(c.key, Modifiers{c.shift});
    EXPECT_EQ(f.symbol->x, 300 + c.dx);
    EXPECT_EQ(f.symbol->y, 300 + c.dy);
    EXPECT_EQ(step(), before + 1);
    f.state.Undo();
    EXPECT_EQ(f.symbol->x, 300);
    EXPECT_EQ(f.symbol->y, 300);
  }
  // Unselected objects stay.
  EXPECT_EQ(f.second->x, 700);
}

TEST_F(SheetKeys, EscapeEndsWhatIsGoingOn) {
  // A drawn connection goes without a step.
  const std::uint32_t before = step();
  drive.mouseMove(300, 200);
  drive.click(300, 200);  // pin 1 of `symbol`
  Verbindungsdefinition* drawn = f.s().DrawnConnection;
  ASSERT_NE(drawn, nullptr);
  drive.keyDown(EditorKeys::Escape);
  EXPECT_EQ(f.s().DrawnConnection, nullptr);
  EXPECT_EQ(f.s().ConnectState, 0);
  for (auto* c = f.sheet->connections; c != nullptr; c = c->next) EXPECT_NE(c, drawn);
  EXPECT_EQ(step(), before);

  // The cross-reference tool goes back to selecting; other tools stay.
  f.s().ToolMode = Tool::Verweis;
  drive.keyDown(EditorKeys::Escape);
  EXPECT_EQ(f.s().ToolMode, Tool::Auswahl);
  f.s().ToolMode = Tool::Linie;
  f.s().ClickCount = 1;
  drive.keyDown(EditorKeys::Escape);
  EXPECT_EQ(f.s().ToolMode, Tool::Linie);
  EXPECT_EQ(f.s().ClickCount, 0);

  // A drag is abandoned; the release does nothing.
  f.s().ToolMode = Tool::Auswahl;
  f.state.MarkSelection(1, true, f.symbol);
  drive.mouseMove(320, 250);
  drive.mouseDown(320, 250);
  drive.mouseMove(420, 350);
  ASSERT_TRUE(f.s().Dragging);
  const std::uint32_t beforeDrag = step();
  drive.keyDown(EditorKeys::Escape);
  EXPECT_FALSE(f.s().Dragging);
  EXPECT_TRUE(f.s().IgnoreUntilUp);
  drive.mouseUp(420, 350);
  EXPECT_EQ(f.symbol->x, 300);
  EXPECT_EQ(step(), beforeDrag);

  // A pending pick only ends the pick.
  f.state.pick.mode = 2;
  f.s().ClickCount = 0;
  drive.keyDown(EditorKeys::Escape);
  EXPECT_EQ(f.state.pick.mode, 0);
  EXPECT_EQ(f.s().ToolMode, Tool::Auswahl);
}

TEST_F(SheetKeys, CtrlDigitTogglesOptionBitsOfTheSelectedSymbolsInOneStep) {
  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(1, true, f.second);
  f.state.MarkSelection(4, true, f.terminal);
  const std::uint8_t levelBefore = f.terminal->terminal.level;
  const std::uint32_t before = step();
  drive.keyDown('3', Modifiers{false, true});
  EXPECT_EQ(f.symbol->options & 4U, 4U);
  EXPECT_EQ(f.second->options & 4U, 4U);
  EXPECT_EQ(f.third->options & 4U, 0U);
  EXPECT_EQ(f.terminal->terminal.level, levelBefore);  // symbols first, alone
  EXPECT_EQ(step(), before + 1);
  drive.keyDown('3', Modifiers{false, true});
  EXPECT_EQ(f.symbol->options & 4U, 0U);
  f.state.Undo();
  f.state.Undo();
  EXPECT_EQ(f.second->options & 4U, 0U);
}

// Wrong: an option switched by Ctrl and a digit showed or hid a part of the
// symbol, but the selection's frame kept its old size. Right: the frame
// follows, as it does for the option chosen from the sheet's menu.
TEST_F(SheetKeys, CtrlDigitFitsTheSelectionFrameToTheSymbolsNewBox) {
  installGeometryHooks(f.state, f.surface.metrics, [] { return 0; });
  // A line above the symbol, shown only with option 3 on.
  GraphElement line;
  line.kind = ElementKind::Linie;
  line.x1 = 0;
  line.y1 = -300;
  line.x2 = 0;
  line.y2 = -100;
  line.valueMask = 4U;
  line.orMask = 0U;
  f.definition->drawing->elements.push_back(std::move(line));
  f.state.MarkSelection(1, true, f.symbol);
  f.state.updateSelectionBounds();
  ASSERT_TRUE(f.state.selection.boundsValid);
  ASSERT_GT(f.state.selection.minY, 150);
  drive.keyDown('3', Modifiers{false, true});
  ASSERT_EQ(f.symbol->options, 4U);
  EXPECT_LE(f.state.selection.minY, 0);  // the line's top at 300 - 300
  drive.keyDown('3', Modifiers{false, true});
  EXPECT_GT(f.state.selection.minY, 150);  // the symbol's own parts again
}

TEST_F(SheetKeys, CtrlDigitSetsTerminalLevelsWithinTheStripsLevels) {
  Klemmendefinition* strip = f.installation->terminalStrips;
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(f.terminal->terminal.stripKey, strip->key);
  strip->levelCount = 4;
  f.terminal->terminal.level = 1;
  f.terminal->terminal.flags = 1;  // numbered automatically
  f.state.MarkSelection(4, true, f.terminal);
  const std::uint32_t before = step();
  drive.keyDown('5', Modifiers{false, true});
  EXPECT_EQ(f.terminal->terminal.level, 1);
  EXPECT_EQ(step(), before);
  drive.keyDown('3', Modifiers{false, true});
  EXPECT_EQ(f.terminal->terminal.level, 3);
  EXPECT_EQ(strip->renumberedCount, strip->changeCount);  // renumbered
  EXPECT_EQ(step(), before + 1);
  f.state.Undo();
  EXPECT_EQ(f.terminal->terminal.level, 1);
}

TEST_F(SheetKeys, HeldKeysFollowPressAndRealRelease) {
  drive.keyDown('A');
  drive.keyDown('S');
  drive.keyDown('F');
  EXPECT_TRUE(f.s().KeyAHeld);
  EXPECT_TRUE(f.s().KeySHeld);
  EXPECT_TRUE(f.s().KeyFHeld);
  // Auto-repeat sends release and press pairs while the key is held.
  EditorEvent repeat;
  repeat.type = EditorEventType::KeyUp;
  repeat.key = 'A';
  repeat.autoRepeat = true;
  f.editor->handle(repeat);
  EXPECT_TRUE(f.s().KeyAHeld);
  drive.keyUp('A', Modifiers{false, true});  // with Ctrl: still held
  EXPECT_TRUE(f.s().KeyAHeld);
  drive.keyUp('A');
  drive.keyUp('S');
  drive.keyUp('F');
  EXPECT_FALSE(f.s().KeyAHeld);
  EXPECT_FALSE(f.s().KeySHeld);
  EXPECT_FALSE(f.s().KeyFHeld);
  // Any key leaves `NoSnap` at Shift.
  drive.keyDown('Q', Modifiers{true});
  EXPECT_TRUE(f.s().NoSnap);
  drive.keyDown('Q');
  EXPECT_FALSE(f.s().NoSnap);
}

TEST_F(SheetKeys, CtrlASelectsEverything) {
  drive.keyDown('A', Modifiers{false, true});
  EXPECT_FALSE(f.s().KeyAHeld);
  EXPECT_EQ(f.state.selection.placedSymbols, 3);
  EXPECT_GT(f.state.selection.sheetObjects, 0);
  EXPECT_EQ(f.state.selection.connections, 1);
  EXPECT_GT(f.surface.repaints, 0);
}

TEST_F(SheetKeys, WheelZoomsAboutTheMouseANotchAtATime) {
  f.surface.view.zoom = 1.0F;
  // Up (away from the user) zooms out, down zooms in.
  EXPECT_TRUE(f.editor->wheel(EditorEvent{EditorEventType::Wheel, 0, 0, false, false, false, 50, 60, 0, false, -120}));
  EXPECT_FLOAT_EQ(f.surface.view.zoom, 1.5F);
  ASSERT_EQ(f.surface.zoomRequests.size(), 1U);
  EXPECT_EQ(f.surface.zoomRequests[0].x, 50);
  drive.wheel(50, 60, 120);
  EXPECT_FLOAT_EQ(f.surface.view.zoom, 1.0F);
  // Touchpad deltas add up.
  drive.wheel(50, 60, -60);
  EXPECT_FLOAT_EQ(f.surface.view.zoom, 1.0F);
  drive.wheel(50, 60, -60);
  EXPECT_FLOAT_EQ(f.surface.view.zoom, 1.5F);
  // "Mausrad umkehren" swaps the directions.
  f.state.settings.block.reverseMouseWheel = 1;
  drive.wheel(50, 60, -120);
  EXPECT_FLOAT_EQ(f.surface.view.zoom, 1.0F);
  f.state.settings.block.reverseMouseWheel = 0;
  // At 10 or more zooming in does nothing.
  f.surface.view.zoom = 10.0F;
  const std::size_t requests = f.surface.zoomRequests.size();
  drive.wheel(50, 60, -120);
  EXPECT_EQ(f.surface.zoomRequests.size(), requests);
  // Not on the view's edge.
  EXPECT_FALSE(f.editor->wheel(EditorEvent{EditorEventType::Wheel, 0, 0, false, false, false, 0, 60, 0, false, 120}));
}

TEST_F(SheetKeys, WheelKeepsTheDownPointOnTheModel) {
  f.surface.view.zoom = 1.0F;
  f.s().DownX = 200;
  f.s().DownY = 100;
  drive.wheel(50, 60, -120);
  EXPECT_EQ(f.s().DownX, 300);
  EXPECT_EQ(f.s().DownY, 150);
}

}  // namespace
}  // namespace kd
