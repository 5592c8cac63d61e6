// The hover test, the status texts, the hover outline, the snap mark and
// the cursor, through the driver over the fixture project (view pixel =
// sheet unit; see support/sheet_editor_driver.h for where things are).
#include <gtest/gtest.h>

#include <algorithm>

#include "mainwindow/editor/sheet_editor.h"
#include "render/connection_hit_test.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::Modifiers;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

class SheetHoverTest : public ::testing::Test {
 protected:
  SheetHoverTest() : drive(*f.editor) {}

  // A hovered pin is identified by the address of its element inside the definition, so the
  // pointer holds only as long as the element list is not changed.
  const void* pin(int index) const { return &f.definition->drawing->elements[index]; }
  // Searches the whole log of writes, because statusTexts shows only the text as it stands and
  // cannot tell that it was written twice.
  int writesOf(int panel, const std::string& text) const {
    return static_cast<int>(
        std::count_if(f.surface.statusWrites.begin(), f.surface.statusWrites.end(),
                      [&](const auto& write) { return write.panel == panel && write.text == text; }));
  }

  // Has to precede the driver, which is constructed from this fixture's editor.
  SheetEditorFixture f;
  SheetEditorDriver drive;
};

// A connection wins over the symbol it crosses, and a hit element wins over a mere box when
// symbols overlap. Ctrl turns off the pin but still finds the symbol. The busbar is found at 802
// but not at 805, five units off, so its reach lies between these distances.
TEST_F(SheetHoverTest, FindsWhatLiesUnderTheMouse) {
  struct Case {
    const char* name;
    int x;
    int y;
    Modifiers modifiers;
    std::uint8_t kind;
    const void* object;
    // Tells which piece was hit: a pin has its element's address and number 0, a bend or a feed
    // end has no element and number 1, and the empty value means the object as a whole.
    ObjectPart part;
  };
  const Case cases[] = {
      {"a symbol on a connection: the connection", 320, 300, {}, HoverKinds::Connection, f.wire, {}},
      {"the connection's bend: segment 1 ends there", 502, 301, {}, HoverKinds::Connection, f.wire, {nullptr, 1}},
      {"near a contact: the symbol with its pin", 303, 205, {}, HoverKinds::PlacedSymbol, f.symbol, {pin(1), 0}},
      {"near a contact with Ctrl: no pin", 303, 205, {false, true}, HoverKinds::PlacedSymbol, f.symbol, {}},
      {"near the lower contact", 297, 395, {}, HoverKinds::PlacedSymbol, f.symbol, {pin(2), 0}},
      {"overlapping symbols: the first whose element is hit", 700, 330, {}, HoverKinds::PlacedSymbol, f.second, {}},
      {"no element hit: the last box", 730, 380, {}, HoverKinds::PlacedSymbol, f.third, {}},
      {"a terminal point", 305, 596, {}, HoverKinds::SheetObject, f.terminal, {}},
      {"a busbar's feed end", 103, 802, {}, HoverKinds::SheetObject, f.busbarPoint, {nullptr, 1}},
      {"a busbar beyond its feed end", 108, 802, {}, HoverKinds::SheetObject, f.busbarPoint, {}},
      {"left of a busbar's start", 100, 800, {}, HoverKinds::None, nullptr, {}},
      {"five pixels off a busbar", 300, 805, {}, HoverKinds::None, nullptr, {}},
      {"a start marker", 905, 300, {}, HoverKinds::SheetObject, f.startMarker, {}},
      {"a target marker points back", 920, 500, {}, HoverKinds::SheetObject, f.targetMarker, {}},
      {"beyond a target marker's base", 930, 500, {}, HoverKinds::None, nullptr, {}},
      {"a contact mirror", 1150, 580, {}, HoverKinds::SheetObject, f.mirror, {}},
      {"nothing", 50, 50, {}, HoverKinds::None, nullptr, {}},
  };
  // The rows share one editor without a reset, so each has to replace what the row before left.
  // The rows with nothing under the mouse check that the old object and part are cleared.
  for (const Case& row : cases) {
    drive.mouseMove(row.x, row.y, row.modifiers);
    EXPECT_EQ(f.state.hover.kind, row.kind) << row.name;
    EXPECT_EQ(f.state.hover.object, row.object) << row.name;
    EXPECT_EQ(f.state.hover.part, row.part) << row.name;
  }
}

TEST_F(SheetHoverTest, TheLaterOfTwoSheetObjectsWins) {
  // The first terminal is at 300, so the mouse at 302 is 2 units from both in x and the distance
  // cannot decide between them.
  f.secondTerminal->x = 304;
  drive.mouseMove(302, 600);
  EXPECT_EQ(f.state.hover.object, f.secondTerminal);
}

TEST_F(SheetHoverTest, ALabelIsHoveredWithItsKind) {
  drive.mouseMove(365, 265);
  ASSERT_EQ(f.state.hover.kind, HoverKinds::Label);
  // The hover refers to the handle kept in the state and not to the symbol. The handle points into
  // the symbol's own title, position and selected mark, so it is usable only while that symbol
  // exists.
  EXPECT_EQ(f.state.hover.object, &f.state.labelHandle);
  EXPECT_EQ(f.state.labelHandle.kind, kLabelKindTitle);
  EXPECT_EQ(f.state.labelHandle.text, &f.symbol->title);
  EXPECT_EQ(f.state.labelHandle.anchorX, &f.symbol->x);
  EXPECT_EQ(f.state.labelHandle.ownerSelected, &f.symbol->selected);
  EXPECT_EQ(f.surface.statusTexts[1], "Titel X:36 Y:26");
  EXPECT_EQ(f.s().CursorId, CursorIds::Label);
}

TEST_F(SheetHoverTest, TheResizeHandleNeedsTheFrameButton) {
  f.state.selection.boundsValid = true;
  f.state.selection.maxX = 1500;
  f.state.selection.maxY = 900;
  // The point lies 15 and 18 units beyond the corner at 1500, 900, outside the selection's bounds.
  // Valid bounds alone do not make the handle active.
  drive.mouseMove(1515, 918);
  EXPECT_EQ(f.state.hover.kind, HoverKinds::None);
  f.surface.buttons[SurfaceButton::SizeRahmen] = true;
  drive.mouseMove(1516, 918);
  EXPECT_EQ(f.state.hover.kind, HoverKinds::ResizeHandle);
  EXPECT_EQ(f.s().CursorId, CursorIds::ResizeHandle);
}

TEST_F(SheetHoverTest, TheConnectionBeingDrawnIsNeverHovered) {
  // The place 200, 300 lies on this wire and would normally report it. Without the exclusion a
  // connection in progress could find itself under the mouse.
  f.s().ConnectState = 10;
  f.s().DrawnConnection = f.wire;
  drive.mouseMove(200, 300);
  EXPECT_EQ(f.state.hover.kind, HoverKinds::None);
  EXPECT_EQ(f.state.hover.object, nullptr);
  // Taken back so that the editor does not still refer to the fixture's wire as a connection in
  // progress at teardown.
  f.s().DrawnConnection = nullptr;
  f.s().ConnectState = 0;
}

TEST_F(SheetHoverTest, WritesThePanelsOnlyWhenTheHoverChanges) {
  drive.mouseMove(305, 596);
  // Searching from position 0 can match only at the start, so rfind works as a prefix test here
  // and below; what follows the prefix is left open.
  EXPECT_EQ(f.surface.statusTexts[1].rfind("Klemme  X:30 Y:60 Position:", 0), 0U) << f.surface.statusTexts[1];
  drive.mouseMove(200, 300);
  EXPECT_EQ(f.surface.statusTexts[1], "automatische Verbindung mit Leitung 1 (Einspeisung)");
  f.wire->routeState = RouteState::EndMissing;
  // Leaving the wire is necessary: moving along it from 200 to 201 would not change the hover, and
  // the panel would keep the old text despite the new route state.
  drive.mouseMove(50, 50);
  drive.mouseMove(201, 300);
  EXPECT_EQ(f.surface.statusTexts[1], "Verbindungsfehler");
  drive.mouseMove(905, 300);
  EXPECT_EQ(f.surface.statusTexts[1], "Verweis Start");
  drive.mouseMove(920, 500);
  EXPECT_EQ(f.surface.statusTexts[1], "Verweis Ziel");
  drive.mouseMove(1100, 450);
  EXPECT_EQ(f.surface.statusTexts[1], "Kontaktspiegel");
  drive.mouseMove(710, 330);
  EXPECT_EQ(f.surface.statusTexts[1].rfind("Symbol: ", 0), 0U);
  EXPECT_NE(f.surface.statusTexts[1].find("  X: 70  Y: 30"), std::string::npos) << f.surface.statusTexts[1];
  drive.mouseMove(50, 50);
  drive.mouseMove(60, 50);
  drive.mouseMove(70, 50);
  // Four moves ended on the empty place, but those to 60 and 70 followed the one to 50 without a
  // change of hover and wrote nothing.
  EXPECT_EQ(writesOf(1, "Kein Objekt"), 2);  // after the first connection and after the symbol
  EXPECT_EQ(f.surface.statusTexts[1], "Kein Objekt");
  drive.mouseMove(1234, 500);
  // The position is shown with a decimal comma: 1234 units become 123,4, and 500 becomes 50,0
  // padded to the same width.
  EXPECT_EQ(f.surface.statusTexts[0], "X: 123,4  Y:  50,0");
}

TEST_F(SheetHoverTest, TheOutlineIsDrawnInvertingAndTakenBackByTheSameStrokes) {
  drive.mouseMove(700, 330);
  ASSERT_TRUE(f.s().HoverMarkShown);
  // This is a copy and not a reference, so it survives the clearing of the records and can be
  // compared with the erasing strokes.
  const auto drawn = f.surface.xorLayer.records();
  ASSERT_FALSE(drawn.empty());
  for (const CanvasRecord& record : drawn) {
    // An inverting pen flips the pixels back when the same stroke is repeated. Erasing therefore
    // needs exactly the points that were drawn, or remains of the outline would stay.
    EXPECT_EQ(record.pen.mode(), PenMode::Not);
    EXPECT_EQ(record.pen.style(), PenStyle::Dot);
  }
  f.surface.xorLayer.clearRecords();
  drive.mouseMove(50, 50);
  EXPECT_FALSE(f.s().HoverMarkShown);
  const auto erased = f.surface.xorLayer.records();
  // Stops on unequal counts, because the loop below indexes both lists with one index.
  ASSERT_EQ(erased.size(), drawn.size());
  for (std::size_t index = 0; index < drawn.size(); ++index) EXPECT_EQ(erased[index].points, drawn[index].points);
  // A connection has no outline.
  f.surface.xorLayer.clearRecords();
  drive.mouseMove(200, 300);
  EXPECT_FALSE(f.s().HoverMarkShown);
  EXPECT_TRUE(f.surface.xorLayer.records().empty());
}

TEST_F(SheetHoverTest, DrawingToolsShowASnapMarkInsteadOfHovering) {
  f.surface.grid = 1;
  f.editor->AuswahlClick(Tool::Linie, false);
  // With step 10 both 304 and 296 snap to 300, and the mark is placed there and not at the mouse.
  drive.mouseMove(304, 296);
  EXPECT_EQ(f.state.hover.kind, HoverKinds::None);
  EXPECT_TRUE(f.s().SnapMarkShown);
  EXPECT_EQ(f.s().SnapMarkX, 300);
  EXPECT_EQ(f.s().SnapMarkHalfWidth, 10);
  const auto lines = f.surface.preview.recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(f.s().CursorId, CursorIds::CrossHair);
  // The same snapped place draws nothing new; another one erases the old mark first.
  drive.mouseMove(303, 297);
  // The records add up, so an unchanged count of two means that nothing was drawn for 303, 297,
  // which also snaps to 300, 300.
  EXPECT_EQ(f.surface.preview.recordsOf(CanvasOp::LineTo).size(), 2U);
  drive.mouseMove(320, 300);
  ASSERT_EQ(f.surface.clearedRects.size(), 1U);
  // The old mark spans 300 - 10 = 290 to 300 + 10 = 310. The right edge is one further, at 311, so
  // that the last pixel column is cleared too.
  EXPECT_EQ(f.surface.clearedRects[0].left, 290);
  EXPECT_EQ(f.surface.clearedRects[0].right, 311);
  // A tool click erases the mark (the square of 10 pixels).
  f.editor->AuswahlClick(Tool::Auswahl, false);
  EXPECT_FALSE(f.s().SnapMarkShown);
}

TEST_F(SheetHoverTest, TheTerminalToolSnapsOntoAConnection) {
  f.surface.grid = 1;
  f.editor->AuswahlClick(Tool::Klemmstelle, false);
  // The wire runs here at y 300. The select tool would hover it, but this tool leaves the hover
  // empty and shows the hit by its cursor alone.
  drive.mouseMove(252, 303);
  EXPECT_EQ(f.s().SnapX, 250);
  EXPECT_EQ(f.s().SnapY, 300);
  EXPECT_EQ(f.s().CursorId, CursorIds::TerminalOnConnection);
  EXPECT_EQ(f.state.hover.kind, HoverKinds::None);
  // 60 units below the wire the ordinary cursor of the tool has to come back.
  drive.mouseMove(252, 360);
  EXPECT_EQ(f.s().CursorId, CursorIds::TerminalTool);
  // The marker tool shows the marker and a circle.
  f.editor->AuswahlClick(Tool::Verweis, false);
  drive.mouseMove(600, 600);
  EXPECT_EQ(f.s().CursorId, CursorIds::Default);
  // The half sizes follow the shape shown, so erasing covers the whole marker: 29 by 13 here
  // against the half width of 10 for the line tool.
  EXPECT_EQ(f.s().SnapMarkHalfWidth, 29);
  EXPECT_EQ(f.s().SnapMarkHalfHeight, 13);
  EXPECT_FALSE(f.surface.preview.recordsOf(CanvasOp::Polygon).empty());
  EXPECT_FALSE(f.surface.preview.recordsOf(CanvasOp::Ellipse).empty());
}

TEST_F(SheetHoverTest, ChoosesTheCursorForWhatIsHovered) {
  struct Case {
    const char* name;
    int x;
    int y;
    std::int32_t cursor;
  };
  const Case cases[] = {
      {"a pin", 303, 205, CursorIds::Connectable},
      {"a terminal point", 300, 600, CursorIds::Connectable},
      {"a contact mirror", 1100, 450, CursorIds::Default},
      {"a symbol's body", 700, 330, CursorIds::Move},
      {"a connection's bend", 500, 300, CursorIds::Vertex},
      {"a connection's segment", 200, 300, CursorIds::Move},
      {"nothing", 50, 50, CursorIds::Default},
  };
  for (const Case& row : cases) {
    drive.mouseMove(row.x, row.y);
    EXPECT_EQ(f.s().CursorId, row.cursor) << row.name;
    // The editor's own record and the cursor handed to the surface are checked apart, since a
    // stale surface would not show in the first.
    EXPECT_EQ(f.surface.cursor, row.cursor) << row.name;
  }
  // A pending pick: the pointing hand over what fits, else no entry.
  f.state.pick.mode = 2;
  drive.mouseMove(700, 330);
  EXPECT_EQ(f.s().CursorId, CursorIds::PointingHand);
  // With the second symbol as the source of the pick, the same symbol no longer fits as its
  // target, so the hand turns into no entry.
  f.state.pick.source = f.second;
  drive.mouseMove(701, 330);
  EXPECT_EQ(f.s().CursorId, CursorIds::NoEntry);
  drive.mouseMove(300, 600);
  EXPECT_EQ(f.s().CursorId, CursorIds::NoEntry);
  // The pick has to end first, because a pending one would decide the cursor.
  f.state.pick.mode = 0;
  // Only a fixed element under the mouse.
  f.state.hover.clear();
  f.state.hover.fixedElement = true;
  // Called directly, because a mouse move would run the hover test again and replace the state set
  // by hand.
  EXPECT_EQ(f.editor->cursorFor(EditorEvent{}), CursorIds::FixedOnly);
}

}  // namespace
}  // namespace kd
