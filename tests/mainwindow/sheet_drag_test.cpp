// Dragging the selection through the driver: the start rule, the delta with
// its snapping keys, the preview discipline, and the six commits (move,
// copy, vertex, label, connection segment, frame resize) with undo.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/element_transform.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_drag.h"
#include "model/chunk_writer.h"
#include "model/project_writer.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::Modifiers;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

constexpr int kGrid25 = 2;  // index of the 2.5 mm step in the grid list

// Fixture that plays pointer input through the real editor and then reads the records, the undo
// step counter and the fake surface. Device pixels and model units coincide here, so a pointer
// move of 25 pixels is one 2.5 mm grid step of 25 units. Tests take their baselines after the
// set-up, so only the gesture under test counts in the comparisons.
class SheetDrag : public ::testing::Test {
 protected:
  SheetDrag() : drive(*f.editor) {
    installGeometryHooks(f.state, f.surface.metrics, [] { return 0; });
    f.surface.grid = kGrid25;
  }

  // Hover, press, the moves, release.
  void drag(int fromX, int fromY, std::initializer_list<DevicePoint> moves, std::uint8_t button = kLeftButton,
            Modifiers modifiers = {}) {
    // The move to the press point comes first because the press works from what the hover found
    // there.
    drive.mouseMove(fromX, fromY, modifiers);
    drive.mouseDown(fromX, fromY, button, modifiers);
    // The release happens at the last move's point, or at the press point when no moves are given.
    DevicePoint last{fromX, fromY};
    for (const DevicePoint& point : moves) {
      drive.mouseMove(point.x, point.y, modifiers);
      last = point;
    }
    drive.mouseUp(last.x, last.y, button, modifiers);
  }
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }
  // The whole project serialised in memory, so that two states can be compared byte for byte. A
  // failed write is reported but does not stop the test, so the bytes still come back.
  std::vector<std::uint8_t> projectBytes() {
    MemoryChunkOutput output;
    ChunkWriter writer(output);
    EXPECT_EQ(writeProjectChunks(writer, f.project, ProjectWriteContext()), SaveCode::Saved);
    return output.takeBytes();
  }
  // Connects `pin` of `placed` to the fixture's terminal point. The route state starts as
  // RoutedAutomatically so that a later RouteAnew can only come from the gesture under test.
  Verbindungsdefinition* connectPin(SymbolListendefinition* placed, std::int32_t pin) {
    Verbindungsdefinition* connection = f.state.NewVerbindung(&f.sheet->connections, true, nullptr);
    connection->end1Kind = EndKind::Pin;
    connection->end1Target = placed->objectId;
    connection->end1Number = pin;
    connection->end2Kind = EndKind::TerminalPoint;
    connection->end2Target = f.terminal->objectId;
    connection->routeState = RouteState::RoutedAutomatically;
    return connection;
  }
  GraphListNode* addElement(std::uint8_t kind, ModelPoint a, ModelPoint b) {
    // NewGraphElement fills the empty end node that `drawing.node` refers to and moves
    // `drawing.node` on to a new one. The pointer therefore has to be taken before the call; read
    // afterwards, it would be the next empty node.
    GraphListNode* node = f.state.drawing.node;
    f.state.drawing.points[0][0] = a.x;
    f.state.drawing.points[0][1] = a.y;
    f.state.drawing.points[1][0] = b.x;
    f.state.drawing.points[1][1] = b.y;
    f.state.NewGraphElement(kind, kind == ElementKind::Text ? "Text" : nullptr, 0);
    return node;
  }
  int symbolCount() const { return listLength(f.sheet->placedSymbols); }

  // Must be declared before `drive`: members are initialised in declaration order, and the driver
  // is built from this fixture's editor.
  SheetEditorFixture f;
  SheetEditorDriver drive;
};

TEST_F(SheetDrag, TwoPixelsAreAClick) {
  f.symbol->x = 1000;
  f.symbol->y = 1000;
  const std::uint32_t before = step();
  // Neither move leaves the press point by more than two pixels on an axis, so no drag starts even
  // though the release is not exactly where the press was.
  drag(1020, 960, {{1022, 962}, {1020, 958}});
  EXPECT_EQ(f.symbol->x, 1000);
  EXPECT_EQ(f.symbol->y, 1000);
  EXPECT_EQ(step(), before);
  EXPECT_FALSE(f.s().Dragging);
  // The click marked the symbol, as a click does.
  EXPECT_EQ(f.symbol->selected, 1);
}

// The pointer goes 37 right and 12 down. In steps of 25 that is 1.48 and 0.48, which round to 1
// and 0, so the symbol moves by (25, 0). The parts of the gesture are played one by one instead of
// through drag(), because the preview has to be checked between them.
TEST_F(SheetDrag, MoveSnapsTheDeltaAndIsOneUndoStep) {
  f.symbol->x = 1000;
  f.symbol->y = 1000;
  Verbindungsdefinition* atPin = connectPin(f.symbol, 1);
  const std::vector<std::uint8_t> bytes = projectBytes();
  const std::uint32_t before = step();
  drive.mouseMove(1020, 960);
  drive.mouseDown(1020, 960);
  // Counted after the press, so that a repaint caused by the press itself is not blamed on the
  // drag.
  const int repaintsAtPress = f.surface.repaints;
  const std::size_t clears = f.surface.clearedRects.size();
  drive.mouseMove(1057, 972);
  const std::size_t clearsAfterFirst = f.surface.clearedRects.size();
  EXPECT_GT(clearsAfterFirst, clears);
  // 36 and 11 are 1.44 and 0.44 steps and round to the same delta as before, so nothing is cleared
  // or drawn again.
  drive.mouseMove(1056, 971);  // the same snapped delta: no new preview
  EXPECT_EQ(f.surface.clearedRects.size(), clearsAfterFirst);
  EXPECT_EQ(f.surface.repaints, repaintsAtPress);  // no sheet render while dragging
  EXPECT_EQ(f.surface.statusTexts[1], "DeltaX: 2,5  DeltaY: 0");
  drive.mouseUp(1057, 972);
  EXPECT_EQ(f.symbol->x, 1025);
  EXPECT_EQ(f.symbol->y, 1000);  // 12 units are 4.8 tenths of a step
  EXPECT_EQ(atPin->routeState, RouteState::RouteAnew);
  EXPECT_EQ(step(), before + 1);
  EXPECT_GT(f.surface.repaints, repaintsAtPress);

  f.state.Undo();
  EXPECT_EQ(f.symbol->x, 1000);
  EXPECT_EQ(f.symbol->y, 1000);
  // An undone invalidation leaves the route to be made again (the history's
  // rule); everything else is as it was.
  EXPECT_EQ(atPin->routeState, RouteState::RouteAnew);
  // The route state is part of the stored connection, so it has to be put back by hand before the
  // byte comparison can hold.
  atPin->routeState = RouteState::RoutedAutomatically;
  EXPECT_EQ(projectBytes(), bytes);
}

// Both keys replace the snapped delta by a snapped position, so the offset between the grab point
// and the symbol's origin, here (20, -40), no longer counts. The expected values come from the
// editor's own SnapToGrid. An ordinary drag would round the vertical delta of 77 to 75 and end at
// y 1075.
TEST_F(SheetDrag, KeysFAndSPlaceTheGrabbedPoint) {
  f.installation->currentPathCount = 10;
  f.sheet->currentPathCount = -1;
  f.symbol->x = 1000;
  f.symbol->y = 1000;
  f.s().KeyFHeld = true;
  drag(1020, 960, {{1111, 1037}});
  // F: the symbol's position is the snapped mouse point.
  EXPECT_EQ(f.symbol->x, f.editor->SnapToGrid(1111, kSnapX));
  EXPECT_EQ(f.symbol->y, f.editor->SnapToGrid(1037, kSnapY));
  // Released before the second half so that S acts alone.
  f.s().KeyFHeld = false;

  f.s().KeySHeld = true;
  // The first drag moved the symbol, so the grab point is worked out anew with the same offset
  // from its origin.
  const ModelPoint grab{f.symbol->x + 20, f.symbol->y - 40};
  drag(grab.x, grab.y, {{grab.x + 173, grab.y + 3}});
  EXPECT_EQ(f.symbol->x, f.editor->SnapToGrid(grab.x + 173, kSnapPathX));
}

// A plain click at this pin can begin a connection. Here the pointer travels 50 before the
// release, so the gesture becomes a move of the symbol by two grid steps, and the press marks the
// symbol on the way.
TEST_F(SheetDrag, APinOfAnUnmarkedSymbolDragsTheSymbol) {
  drag(300, 200, {{350, 200}});
  EXPECT_EQ(f.symbol->selected, 1);
  EXPECT_EQ(f.state.selection.placedSymbols, 1);
  EXPECT_EQ(f.symbol->x, 350);
  EXPECT_EQ(f.s().ConnectState, 0);  // no connection started
}

TEST_F(SheetDrag, ASegmentAwayFromABendMovesNothing) {
  const std::vector<std::uint8_t> bytes = projectBytes();
  const std::uint32_t before = step();
  // 100 pixels are far beyond the click tolerance, so the missing undo step is due to the grab
  // point. The press still selects the connection.
  drag(200, 300, {{200, 400}});  // on the wire's first segment
  EXPECT_EQ(f.state.selection.kind, HoverKinds::Connection);
  EXPECT_EQ(step(), before);
  EXPECT_EQ(f.wire->routePoints->y, 300);
  EXPECT_EQ(f.symbol->y, 300);
}

// One right-button drag copies a mixed selection. The symbol gets alternative texts, parameter
// values, id links, a function text and an owner first, because these hang on it by pointer and a
// shallow copy would share them with the source.
TEST_F(SheetDrag, RightButtonCopiesSymbolsObjectsGraphicsAndConnections) {
  f.symbol->x = 1000;
  f.symbol->y = 1000;
  AddAltText(&f.symbol->altTexts, 1, "Ein", 0);
  AddParameterwert(&f.symbol->parameterValues, 3, "230 V");
  AddIdListEntry(&f.symbol->idLinks, 77);
  f.symbol->function = std::make_unique<TextField>();
  SetTextField(f.symbol->function.get(), "Pumpe");
  f.symbol->owner = std::make_unique<ObjectRef>();
  f.symbol->owner->objectId = 5;
  Verbindungsdefinition* between = connectPin(f.symbol, 2);
  const ModelPoint route[2] = {{1000, 1100}, {300, 600}};
  // Appends through the address of the last link, so the first point needs no special case. It
  // overwrites the list head, so it suits only a connection that has no points yet.
  Verbindungspunkt** tail = &between->routePoints;
  for (const ModelPoint& point : route) {
    *tail = new Verbindungspunkt;
    (*tail)->x = point.x;
    (*tail)->y = point.y;
    tail = &(*tail)->next;
  }
  // A route made by hand keeps its points when copied. The copy is expected to carry them shifted
  // and to be marked HandRouteMoved, not routed anew.
  between->routeState = RouteState::RoutedByHand;
  GraphListNode* line = addElement(ElementKind::Linie, {1200, 1200}, {1300, 1200});
  GraphListNode* reference = addElement(ElementKind::Referenz, {1250, 1250}, {1250, 1250});
  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(4, true, f.terminal);
  f.state.MarkSelection(2, true, between);
  f.state.MarkSelection(6, true, line);
  f.state.MarkSelection(6, true, reference);
  const int symbolsBefore = symbolCount();
  const int objectsBefore = listLength(f.sheet->sheetObjects);
  const int connectionsBefore = listLength(f.sheet->connections);
  const std::uint32_t before = step();

  // Only the last position counts: 1120 - 1020 = 100, four grid steps, so the symbol's copy lands
  // at x 1100. The first move, 60, is an intermediate preview.
  drag(1020, 960, {{1080, 960}, {1120, 960}}, kRightButton);
  EXPECT_TRUE(f.surface.popups.empty());
  EXPECT_EQ(symbolCount(), symbolsBefore + 1);
  EXPECT_EQ(listLength(f.sheet->sheetObjects), objectsBefore + 1);
  EXPECT_EQ(listLength(f.sheet->connections), connectionsBefore + 1);
  EXPECT_EQ(step(), before + 1);
  // The sources stay where they were, unmarked.
  EXPECT_EQ(f.symbol->x, 1000);
  EXPECT_EQ(f.symbol->selected, 0);
  EXPECT_EQ(f.terminal->selected, 0);
  EXPECT_EQ(between->selected, 0);
  EXPECT_EQ(line->selected, 0);

  // New records are appended to their lists, so the last entry of each list is the copy.
  SymbolListendefinition* copy = lastInList(f.sheet->placedSymbols);
  Blattobjekt* terminalCopy = lastInList(f.sheet->sheetObjects);
  Verbindungsdefinition* connectionCopy = lastInList(f.sheet->connections);
  EXPECT_EQ(copy->x, 1100);
  EXPECT_NE(copy->objectId, f.symbol->objectId);
  EXPECT_EQ(copy->selected, 1);
  EXPECT_EQ(terminalCopy->x, 400);
  EXPECT_NE(terminalCopy->objectId, f.terminal->objectId);
  // Both ends of the connection were in the selection, so the copy's ends are redirected to the
  // copied symbol and the copied terminal point, not left on the sources.
  EXPECT_EQ(connectionCopy->end1Target, copy->objectId);
  EXPECT_EQ(connectionCopy->end2Target, terminalCopy->objectId);
  EXPECT_EQ(connectionCopy->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(connectionCopy->routePoints->x, 1100);
  EXPECT_EQ(f.state.selection.placedSymbols, 1);
  EXPECT_EQ(f.state.selection.connections, 1);
  EXPECT_EQ(f.state.selection.sheetObjects, 1);
  EXPECT_EQ(f.state.selection.graphics, 2);  // the line's copy, and the reference point left marked
  EXPECT_EQ(reference->selected, 1);
  // The copy was written into the former empty end node, which now stands just before the new one.
  GraphListNode* lineCopy = f.state.drawing.node->previous;
  ASSERT_NE(lineCopy->element, nullptr);
  EXPECT_EQ(lineCopy->element->kind, ElementKind::Linie);
  EXPECT_EQ(lineCopy->element->x1, 1300);
  EXPECT_NE(f.installation->listFlags & kListFlagListsStale, 0);

  // The copy owns its lists and texts.
  SetTextField(&f.symbol->altTexts->text, "Aus");
  SetTextField(&f.symbol->parameterValues->value, "400 V");
  f.symbol->idLinks->id = 1;
  SetTextField(&f.symbol->title, "K9");
  EXPECT_STREQ(copy->altTexts->text.c_str(), "Ein");
  EXPECT_STREQ(copy->parameterValues->value.c_str(), "230 V");
  EXPECT_EQ(copy->idLinks->id, 77);
  EXPECT_STREQ(copy->title.c_str(), "K1");
  EXPECT_STREQ(copy->function->c_str(), "Pumpe");
  EXPECT_EQ(copy->owner->objectId, 5);

  // One undo removes every copy; deleting the source and undoing is clean.
  f.state.Undo();
  EXPECT_EQ(symbolCount(), symbolsBefore);
  EXPECT_EQ(listLength(f.sheet->sheetObjects), objectsBefore);
  EXPECT_EQ(listLength(f.sheet->connections), connectionsBefore);
  f.state.Redo();
  EXPECT_EQ(symbolCount(), symbolsBefore + 1);
  f.state.DeletePlacedSymbol(f.sheet, true, f.symbol->objectId);
  // `copy` was obtained before the undo and is still read here, so the test relies on redo putting
  // the same record back instead of building another. The source is gone by now, so text shared
  // with it would show up here.
  EXPECT_STREQ(copy->altTexts->text.c_str(), "Ein");
  EXPECT_EQ(copy->idLinks->id, 77);
  f.state.Undo();
  // After the redo there is one symbol more than at the start, and deleting the source brings the
  // count back to `symbolsBefore`. This undo takes the copy away, which leaves one fewer: it does
  // not bring the source back.
  EXPECT_EQ(symbolCount(), symbolsBefore - 1);
}

TEST_F(SheetDrag, ARightDragBackToTheStartCopiesNothingAndShowsNoMenu) {
  const int symbolsBefore = symbolCount();
  const std::uint32_t before = step();
  // The pointer first goes 80 pixels away, which makes the gesture a drag, and then returns. The
  // final delta is zero, so there is nothing to copy, and because it was a drag the release does
  // not open the popup menu either.
  drag(320, 260, {{400, 260}, {320, 260}}, kRightButton);
  EXPECT_EQ(symbolCount(), symbolsBefore);
  EXPECT_EQ(step(), before);
  EXPECT_TRUE(f.surface.popups.empty());
}

TEST_F(SheetDrag, ASingleCopiedSymbolIsSplicedIntoTheConnectionUnderIt) {
  // `second` copied onto the wire's vertical segment x = 500 (300 to 700).
  lastInList(f.wire->routePoints)->y = 700;
  f.second->x = 900;
  f.second->y = 900;
  f.state.MarkSelection(1, true, f.second);
  const int connectionsBefore = listLength(f.sheet->connections);
  // The last move gives a delta of (-400, -400), which takes the copy from (900, 900) to (500,
  // 500), right on the vertical segment.
  drag(920, 960, {{600, 600}, {520, 560}}, kRightButton);
  SymbolListendefinition* copy = lastInList(f.sheet->placedSymbols);
  ASSERT_NE(copy, f.second);
  EXPECT_EQ(copy->x, 500);
  // The wire now ends at the copy's pin and a second wire leaves its other pin.
  EXPECT_EQ(listLength(f.sheet->connections), connectionsBefore + 1);
  // Looks at both ends because the splice may attach the copy at either one. It proves that at
  // least one connection reaches the copy; the split itself is covered by the connection count
  // above.
  bool attached = false;
  for (const Verbindungsdefinition* connection = f.sheet->connections; connection != nullptr;
       connection = connection->next) {
    attached |= connection->end1Target == copy->objectId || connection->end2Target == copy->objectId;
  }
  EXPECT_TRUE(attached);
}

// Each case builds an element, drags one of its corners and compares both stored points. Boxes are
// stored with the smaller corner first, so a corner dragged past the other changes places with it:
// the text box corner (1500, 1500) taken to (1700, 1700) leaves (1600, 1600) and (1700, 1700). A
// line keeps the order of its ends.
TEST_F(SheetDrag, VertexDragsWriteOnePointAndKeepCornersOrdered) {
  struct Case {
    std::uint8_t kind;
    int vertex;
    // `grab` lies exactly on a corner and `to` is the release point; `p0` and `p1` are the stored
    // points expected afterwards. The distances are multiples of 25, so snapping does not alter
    // them.
    ModelPoint grab;
    ModelPoint to;
    ModelPoint p0;
    ModelPoint p1;
  };
  // An ellipse's second corner dragged over the first: the corners swap.
  const Case cases[] = {
      {ElementKind::Linie, 1, {1600, 1500}, {1650, 1550}, {1500, 1500}, {1650, 1550}},
      {ElementKind::Ellipse, 1, {1600, 1600}, {1400, 1450}, {1400, 1450}, {1500, 1500}},
      {ElementKind::Textbox, 0, {1500, 1500}, {1700, 1700}, {1600, 1600}, {1700, 1700}},
  };
  for (const Case& c : cases) {
    GraphListNode* node = addElement(c.kind, {1500, 1500}, {1600, c.kind == ElementKind::Linie ? 1500 : 1600});
    const std::uint32_t before = step();
    drag(c.grab.x, c.grab.y, {{c.to.x, c.to.y}});
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(step(), before + 1);
    EXPECT_EQ((ModelPoint{node->element->x1, node->element->y1}), c.p0);
    EXPECT_EQ((ModelPoint{node->element->x2, node->element->y2}), c.p1);
    EXPECT_EQ(f.s().ClickCount, 0);
    // The next case is built at the same place, so this element must go first or the hover could
    // find it instead.
    f.state.DeleteGraphElement(f.sheet, node, true);
  }
}

TEST_F(SheetDrag, ATurnedTextKeepsItsPlaceAndTurn) {
  GraphListNode* node = addElement(ElementKind::Text, {1500, 1500}, {1600, 1540});
  node->element->text.angle = 900;
  // The far corner is written again after creation, so that the box is 100 by 40 whatever size
  // NewGraphElement gave the text.
  node->element->x2 = 1600;
  node->element->y2 = 1540;
  f.state.MarkSelection(6, true, node);
  // The hover test finds the far corner; the drag takes the delta in the
  // text's own axes.
  f.state.hover.kind = HoverKinds::GraphicNode;
  f.state.hover.object = node;
  f.s().graphHit = GraphHit{node, 1, node};
  drive.mouseDown(1500, 1400);
  // Set again after the press, so that the move below starts from this corner whatever the press
  // left in the state.
  f.s().graphHit = GraphHit{node, 1, node};
  f.s().ClickCount = kElementComplete;
  // Gives the far corner as it appears on the sheet: the stored offset between the corners is
  // turned about the origin by the text's angle and added to the first corner. It reads the
  // element through the pointer, so the same call serves before and after the drag.
  const auto shownFarCorner = [node] {
    std::array<ModelPoint, 1> corner{
        ModelPoint{node->element->x2 - node->element->x1, node->element->y2 - node->element->y1}};
    RotatePoints(0, corner, 0, 0, node->element->text.angle);
    return ModelPoint{node->element->x1 + corner[0].x, node->element->y1 + corner[0].y};
  };
  const ModelPoint before = shownFarCorner();
  const std::uint32_t stepBefore = step();
  drive.mouseMove(1500, 1350);
  drive.mouseUp(1500, 1350);
  EXPECT_EQ(step(), stepBefore + 1);
  EXPECT_EQ(node->element->text.angle, 900);
  EXPECT_EQ(node->element->x1, 1500);
  EXPECT_EQ(node->element->y1, 1500);
  // The pointer went up by 50. In the turned text's own axes that adds to its length, so the shown
  // corner follows the pointer while the first corner, the angle and the height of 40 stay.
  EXPECT_EQ(shownFarCorner(), (ModelPoint{before.x, before.y - 50}));
  EXPECT_EQ(node->element->y2 - node->element->y1, 40);  // the text's height stays
}

TEST_F(SheetDrag, LabelDragsMoveOneLabelOrAllOfTheirSortWithAlt) {
  // The owner unselected: only the dragged title moves.
  drag(365, 265, {{385, 285}});
  EXPECT_EQ(f.state.selection.kind, HoverKinds::Label);
  EXPECT_EQ(f.symbol->titleX, 80);
  EXPECT_EQ(f.symbol->titleY, -20);
  // Moving a single title leaves the lists valid, whereas the Alt drag below marks them stale.
  EXPECT_EQ(f.installation->listFlags & kListFlagListsStale, 0);

  // Three selected owners, Alt held: each title at the dragged offset plus
  // the delta, with the dragged title's alignment.
  SetTextField(&f.second->title, "K2");
  SetTextField(&f.third->title, "K3");
  // The three titles start at different offsets, so equal results prove that the dragged title's
  // position is assigned. Adding the delta to each would give `second` a titleX of 15, not 90.
  f.second->titleX = 5;
  f.third->titleY = 70;
  f.second->titleAlignment = 2;
  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(1, true, f.second);
  f.state.MarkSelection(1, true, f.third);
  const std::uint32_t before = step();
  const Modifiers alt{false, false, true};
  // Label drags are not snapped to the 25-unit grid: a delta of 10 would round to 0, yet the title
  // goes from (80, -20) to (90, -10).
  drag(385, 285, {{395, 295}}, kLeftButton, alt);
  for (const SymbolListendefinition* placed : {f.symbol, f.second, f.third}) {
    EXPECT_EQ(placed->titleX, 90);
    EXPECT_EQ(placed->titleY, -10);
  }
  EXPECT_EQ(f.second->titleAlignment, 0);  // the dragged title's
  EXPECT_EQ(step(), before + 1);
  EXPECT_NE(f.installation->listFlags & kListFlagListsStale, 0);
}

// Counterpart of the drag that grabs the same segment away from its bend and moves nothing. The
// two moves still make one undo step, and the hand-made route is kept as HandRouteMoved. The test
// requires only that the bend leaves (500, 300), not where it ends up.
TEST_F(SheetDrag, ASegmentDragIsOneStepWithItsShiftRecorded) {
  f.wire->routeState = RouteState::RoutedByHand;
  const std::uint32_t before = step();
  // The bend (500, 300) ends segment 1.
  drag(500, 300, {{500, 350}, {560, 350}});
  EXPECT_EQ(f.wire->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(step(), before + 1);
  const Verbindungspunkt* bend = f.wire->routePoints->next;
  const ModelPoint moved{bend->x, bend->y};
  EXPECT_NE(moved, (ModelPoint{500, 300}));
  f.state.Undo();
  EXPECT_EQ(f.wire->routePoints->next->x, 500);
  EXPECT_EQ(f.wire->routePoints->next->y, 300);
}

// The resize factor is the new extent divided by the old one, per axis: the 200 by 100 box dragged
// by (100, 50) gives 300/200 and 150/100, both 1.5. An extent that would turn negative gives 0.
// Once a symbol is selected, both axes take the smaller of the two factors, because a symbol has a
// single scale.
TEST_F(SheetDrag, FrameResizeScalesBySmallerFactorWithSymbols) {
  f.surface.buttons[SurfaceButton::SizeRahmen] = true;
  GraphListNode* box = addElement(ElementKind::Ellipse, {1500, 1500}, {1700, 1600});
  struct Case {
    bool withSymbol;
    ModelPoint to;  // the handle dragged by this much
    float factorX;
    float factorY;
  };
  const Case cases[] = {
      {false, {100, 50}, 1.5F, 1.5F},  // 200 wide, 100 high
      {false, {-300, 0}, 0.0F, 1.0F},  // negative width: factor 0
      {true, {200, 400}, 0.0F, 0.0F},
  };
  for (const Case& c : cases) {
    f.state.MarkSelection(0, false, nullptr);
    f.state.MarkSelection(6, true, box);
    if (c.withSymbol) f.state.MarkSelection(1, true, f.second);
    // The handle sits 20 units outside the lower right corner of the selection bounds, so these
    // must be current before its position is worked out.
    f.state.updateSelectionBounds();
    const SelectionState& selection = f.state.selection;
    const ModelPoint handle{selection.maxX + 20, selection.maxY + 20};
    // Copied as values because `selection` is a reference into the live state, whose bounds the
    // resize changes.
    const std::int32_t left = selection.minX;
    const std::int32_t width = selection.maxX - selection.minX;
    const std::int32_t height = selection.maxY - selection.minY;
    const std::uint32_t before = step();
    drive.mouseMove(handle.x, handle.y);
    ASSERT_EQ(f.state.hover.kind, HoverKinds::ResizeHandle);
    drive.mouseDown(handle.x, handle.y);
    drive.mouseMove(handle.x + c.to.x, handle.y + c.to.y);
    // Read while the button is still down, when the factors belong to the running drag; the check
    // of the new bounds below uses them.
    const float seenX = f.s().ResizeFactorX;
    const float seenY = f.s().ResizeFactorY;
    drive.mouseUp(handle.x + c.to.x, handle.y + c.to.y);
    SCOPED_TRACE(c.to.x);
    if (!c.withSymbol) {
      EXPECT_FLOAT_EQ(seenX, c.factorX);
      EXPECT_FLOAT_EQ(seenY, c.factorY);
    } else {
      // With the symbol the bounds are no longer the box's 200 by 100, so the expected factor is
      // calculated from the bounds measured before the drag. The factors in the case table are not
      // read here.
      const float smaller = std::min(static_cast<float>(width + c.to.x) / static_cast<float>(width),
                                     static_cast<float>(height + c.to.y) / static_cast<float>(height));
      EXPECT_FLOAT_EQ(seenX, smaller);
      EXPECT_FLOAT_EQ(seenY, smaller);
    }
    EXPECT_EQ(step(), before + 1);
    // The left edge stays fixed and the width is scaled and cut to a whole number: 1500 + 200 *
    // 1.5 = 1800 in the first case, 1500 + 0 in the second.
    EXPECT_EQ(f.state.selection.maxX, left + static_cast<std::int32_t>(width * seenX));
    // Brings the box back to 200 by 100, the size the next case counts on.
    f.state.Undo();
  }

  // With a symbol, routes at its pins go; the right button changes nothing.
  Verbindungsdefinition* atPin = connectPin(f.second, 1);
  f.state.MarkSelection(0, false, nullptr);
  f.state.MarkSelection(1, true, f.second);
  f.state.MarkSelection(6, true, box);
  f.state.updateSelectionBounds();
  const ModelPoint handle{f.state.selection.maxX + 20, f.state.selection.maxY + 20};
  const float scale = f.second->scale;
  // As this drag changes nothing, the bounds stay put and the same handle position serves for the
  // left-button drag after it.
  drag(handle.x, handle.y, {{handle.x + 50, handle.y + 500}}, kRightButton);
  EXPECT_FLOAT_EQ(f.second->scale, scale);
  EXPECT_EQ(atPin->routeState, RouteState::RoutedAutomatically);
  drag(handle.x, handle.y, {{handle.x + 100, handle.y + 500}});
  // Both extents grow, so even the smaller factor is above 1. The exact scale depends on the
  // symbol's own bounds and is not fixed here.
  EXPECT_GT(f.second->scale, scale);
  EXPECT_EQ(atPin->routeState, RouteState::RouteAnew);
}

TEST_F(SheetDrag, APressDuringADragCancelsIt) {
  f.symbol->x = 1000;
  f.symbol->y = 1000;
  drive.mouseMove(1020, 960);
  drive.mouseDown(1020, 960);
  drive.mouseMove(1100, 960);
  EXPECT_TRUE(f.s().Dragging);
  EXPECT_TRUE(f.editor->dragMode().active());
  // The second button ends the drag without a commit, and the two releases that follow must not
  // revive it. Otherwise the delta of 80 would have rounded to 75 and left the symbol at x 1075.
  drive.mouseDown(1100, 960, kRightButton);
  EXPECT_FALSE(f.editor->dragMode().active());
  drive.mouseUp(1100, 960, kRightButton);
  drive.mouseUp(1100, 960);
  EXPECT_EQ(f.symbol->x, 1000);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST_F(SheetDrag, BadInputSkipsOrKeepsAFactorOfOne) {
  // A copy without an empty end node in the graphic list leaves the element out.
  GraphListNode* line = addElement(ElementKind::Linie, {1500, 1500}, {1500, 1600});
  GraphListNode* endNode = f.state.drawing.node;
  f.state.MarkSelection(6, true, line);
  // Copies of graphics are written into this node, so without it the element has nowhere to go.
  // The pointer is kept in `endNode` and put back before the second half.
  f.state.drawing.node = nullptr;
  const int nodes = listLength(f.sheet->graphics);
  // Grabbed halfway along the line, away from both ends, so that the gesture takes the whole
  // element and not a vertex.
  drag(1500, 1550, {{1600, 1550}}, kRightButton);
  EXPECT_EQ(listLength(f.sheet->graphics), nodes);
  EXPECT_EQ(line->selected, 1);
  f.state.drawing.node = endNode;

  // A selection of no width scales its height only.
  f.surface.buttons[SurfaceButton::SizeRahmen] = true;
  f.state.updateSelectionBounds();
  const ModelPoint handle{f.state.selection.maxX + 20, f.state.selection.maxY + 20};
  // The line is vertical, so its width is 0 and cannot serve as a divisor; the horizontal factor
  // stays 1 although the pointer moves 100 to the right. The height factor is 150/100, which takes
  // y2 from 1600 to 1650.
  drag(handle.x, handle.y, {{handle.x + 100, handle.y + 50}});
  EXPECT_EQ(line->element->x1, 1500);
  EXPECT_EQ(line->element->x2, 1500);
  EXPECT_EQ(line->element->y2, 1650);
}

}  // namespace
}  // namespace kd
