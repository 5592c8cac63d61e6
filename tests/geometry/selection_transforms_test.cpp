/*
 * Checks the commands that move, turn, mirror, align and space the selection, and those that set
 * text layout. The fixture builds one sheet by hand, and its helpers keep the marks on items in
 * step with the selection counters that the commands read. Commands work directly on the sheet's
 * lists, while connections follow through their route state: a hand route is flagged as moved, an
 * automatic one to be routed anew. Cases wrapped in expectOneStep also compare the stored bytes
 * around undo and redo, so their later checks see the sheet after a redo.
 */
#include "geometry/selection_transforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "geometry/element_transform.h"
#include "geometry/graph_hit_test.h"
#include "geometry/graphic_groups.h"
#include "geometry_test_support.h"
#include "model/undo_history.h"

namespace kd::test {
namespace {

// Counts repaint requests, so that a test can tell a command that changed something from one that
// returned early or found nothing to change.
class CountingWindow : public EditorWindowObserver {
 public:
  void RequestRepaint() override { ++repaints; }
  int repaints = 0;
};

// Copies the object representation as it lies in memory, so Stored must be a plain data type
// without owning members. Callers cast to the Stored base first, which keeps the members added by
// the derived type out of the comparison.
template <class Stored>
void appendBytes(std::vector<std::uint8_t>& bytes, const Stored& stored) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&stored);
  bytes.insert(bytes.end(), first, first + sizeof(Stored));
}

// A sheet with an installation whose frame runs from x 100 to 2870 on a
// landscape sheet (bottom margin 100, paper height 2970, top margin 100).
class SelectionTransforms : public ::testing::Test {
 protected:
  // Left and right margins differ from top and bottom, so a portrait frame gives other limits than
  // a landscape one. The bounds hook is replaced by a counter: it does not recompute the box, and
  // a test that needs one in state.selection has to set it itself.
  SelectionTransforms() {
    state.project = std::make_unique<Projektdefinition>();
    installation = addInstallation(*state.project);
    installation->paperWidth = 2100;
    installation->paperHeight = 2970;
    installation->marginTop = 100;
    installation->marginBottom = 100;
    installation->marginLeft = 200;
    installation->marginRight = 50;
    sheet = addSheet(*installation);
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    state.window = &window;
    // Steps are counted from here, so a test that expects no step compares currentStep with 0.
    state.undoHistory->SelectHistory(sheet, false);
    state.updateSelectionBounds = [this] { ++boundsUpdates; };
  }

  // The box is deliberately lopsided around the position: its centre lies at (5, 15) from it. A
  // command that takes the box centre where the position is meant, or the reverse, gives other
  // numbers.
  SymbolListendefinition* symbol(ObjectId id, std::int32_t x, std::int32_t y, bool selected = true) {
    SymbolListendefinition* placed = addPlaced(*sheet, 0, x, y);
    placed->objectId = id;
    placed->bounds[0] = -20;
    placed->bounds[1] = -10;
    placed->bounds[2] = 30;
    placed->bounds[3] = 40;
    placed->selected = selected ? 1 : 0;
    if (selected) ++state.selection.placedSymbols;
    return placed;
  }
  // Raises the selection counter together with the mark. Tests that free the object list have to
  // put the counter back to 0 themselves.
  Blattobjekt* object(ObjectId id, std::uint8_t type, std::int32_t x, std::int32_t y, bool selected = true) {
    auto* added = appendToList(sheet->sheetObjects, new Blattobjekt);
    added->objectId = id;
    added->type = type;
    added->x = x;
    added->y = y;
    added->selected = selected ? 1 : 0;
    if (selected) ++state.selection.sheetObjects;
    return added;
  }
  // Ends are given as a kind and a target id; the target is looked up by id, so the object has to
  // carry the same number. Unlike the other helpers this one leaves the connection unselected by
  // default, since most tests want it to follow its ends.
  Verbindungsdefinition* connection(ObjectId id, std::uint8_t kind1, ObjectId target1, std::uint8_t kind2,
                                    ObjectId target2, std::uint8_t routeState,
                                    std::initializer_list<ModelPoint> route = {}, bool selected = false) {
    auto* added = appendToList(sheet->connections, new Verbindungsdefinition);
    added->objectId = id;
    added->end1Kind = kind1;
    added->end1Target = target1;
    added->end2Kind = kind2;
    added->end2Target = target2;
    added->routeState = routeState;
    for (const ModelPoint& point : route) {
      auto* node = appendToList(added->routePoints, new Verbindungspunkt);
      node->x = point.x;
      node->y = point.y;
    }
    added->selected = selected ? 1 : 0;
    if (selected) ++state.selection.connections;
    return added;
  }
  // Returns the element, which the list node owns. The pointer lasts as long as the node, so it
  // must not be used after freeGraphList.
  GraphElement* graphic(GraphElement element, bool selected = true) {
    GraphListNode* node = addGraphic(*sheet, std::move(element), selected);
    if (selected) ++state.selection.graphics;
    return node->element.get();
  }
  static std::vector<ModelPoint> route(const Verbindungsdefinition& connection) {
    std::vector<ModelPoint> points;
    for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) {
      points.push_back({point->x, point->y});
    }
    return points;
  }
  // The stored bytes of everything on the sheet, in list order. Route
  // states are left out: an invalidated route stays to be routed after
  // undo and redo alike (its old route may no longer fit its ends).
  std::vector<std::uint8_t> sheetBytes() const {
    std::vector<std::uint8_t> bytes;
    for (const SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      appendBytes(bytes, static_cast<const SymbolListendefinitionStored&>(*placed));
    }
    for (const Verbindungsdefinition* wire = sheet->connections; wire != nullptr; wire = wire->next) {
      // Works on a copy, so clearing the route state does not touch the wire on the sheet.
      VerbindungsdefinitionStored stored = *wire;
      stored.routeState = 0;
      appendBytes(bytes, stored);
      for (const Verbindungspunkt* point = wire->routePoints; point != nullptr; point = point->next) {
        appendBytes(bytes, static_cast<const VerbindungspunktStored&>(*point));
      }
    }
    for (const Blattobjekt* added = sheet->sheetObjects; added != nullptr; added = added->next) {
      appendBytes(bytes, static_cast<const BlattobjektStored&>(*added));
    }
    for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      // A node may hold no element, like the bare GraphListNode that some tests put in as a fresh
      // list, and is passed over.
      if (node->element != nullptr) appendBytes(bytes, static_cast<const GraphElementStored&>(*node->element));
    }
    return bytes;
  }
  // Runs a command and checks that it made one undo step which undo takes
  // back byte for byte and redo brings again.
  template <class Command>
  void expectOneStep(Command command) {
    // The first assertion guards the rest: a command that changed nothing would pass both the undo
    // and the redo comparison. It leaves just this helper when it fails, not the calling test. The
    // sheet ends in the redone state, and callers go on using their item pointers, so undo and
    // redo have to keep the items in place.
    TUndo& undo = *state.undoHistory;
    const std::vector<std::uint8_t> before = sheetBytes();
    const std::uint32_t step = undo.currentStep();
    command();
    const std::vector<std::uint8_t> after = sheetBytes();
    ASSERT_NE(after, before);
    EXPECT_EQ(undo.currentStep(), step + 1);
    undo.Undo();
    EXPECT_EQ(sheetBytes(), before);
    undo.Redo();
    EXPECT_EQ(sheetBytes(), after);
  }

  EditorState state;
  CountingWindow window;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  int boundsUpdates = 0;
};

// ------------------------------------------------------------------ moving

TEST_F(SelectionTransforms, MoveShiftsEverySelectedKindAsOneStep) {
  SymbolListendefinition* placed = symbol(1, 500, 600);
  SymbolListendefinition* other = symbol(2, 900, 900, false);
  // The route moves with the selection, and its state turns to HandRouteMoved so that its ends are
  // joined up again without losing the hand-drawn course.
  Verbindungsdefinition* hand =
      connection(10, EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedByHand, {{0, 0}, {0, 50}}, true);
  Verbindungsdefinition* automatic =
      connection(11, EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedAutomatically, {{5, 5}}, true);
  // Not selected itself, but its pin end sits on symbol 1, which moves. Connection 13 hangs on
  // symbol 2, which stays, and must keep its state.
  Verbindungsdefinition* attached = connection(12, EndKind::Pin, 1, EndKind::Pin, 2, RouteState::RoutedAutomatically);
  Verbindungsdefinition* unrelated = connection(13, EndKind::Pin, 2, EndKind::Free, 0, RouteState::RoutedByHand);
  Blattobjekt* terminal = object(20, SheetObjectType::TerminalPoint, 300, 300);
  Verbindungsdefinition* toTerminal =
      connection(14, EndKind::Free, 0, EndKind::TerminalPoint, 20, RouteState::RoutedByHand);
  GraphElement* curve = graphic(makeElement(ElementKind::Bezier, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  GraphElement* reference = graphic(makeElement(ElementKind::Referenz, {{7, 7}, {8, 8}}));
  // The bounds hook only counts here, so the box must be shifted by the move itself: 10 + 10 gives
  // minX 20, and 40 - 20 gives maxY 20.
  state.selection.boundsValid = true;
  state.selection.minX = 10;
  state.selection.maxX = 20;
  state.selection.minY = 30;
  state.selection.maxY = 40;

  expectOneStep([&] { MoveSelection(state, 10, -20); });

  EXPECT_EQ((ModelPoint{placed->x, placed->y}), (ModelPoint{510, 580}));
  EXPECT_EQ((ModelPoint{other->x, other->y}), (ModelPoint{900, 900}));
  EXPECT_EQ(route(*hand), (std::vector<ModelPoint>{{10, -20}, {10, 30}}));
  EXPECT_EQ(hand->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(route(*automatic), (std::vector<ModelPoint>{{5, 5}}));  // routed anew later, not moved
  EXPECT_EQ(attached->routeState, RouteState::RouteAnew);
  EXPECT_EQ(unrelated->routeState, RouteState::RoutedByHand);
  EXPECT_EQ((ModelPoint{terminal->x, terminal->y}), (ModelPoint{310, 280}));
  EXPECT_EQ(toTerminal->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(curve->shape.x4, 13);
  EXPECT_EQ(curve->shape.y4, -17);
  EXPECT_EQ((ModelPoint{reference->x1, reference->y1}), (ModelPoint{17, -13}));
  EXPECT_EQ((ModelPoint{reference->x2, reference->y2}), (ModelPoint{8, 8}));  // one point only
  EXPECT_TRUE(state.respreadRequested);
  EXPECT_EQ(state.selection.minX, 20);
  EXPECT_EQ(state.selection.maxY, 20);
  EXPECT_GE(window.repaints, 1);
}

// Both ends are held to the limits separately. In the first row the start goes from 220 to 120 and
// is held at 180, while the right end goes from 1220 to 1120, which leaves 940. In the third the
// end would reach 2900 and is cut at 2790, so 2790 - 2200 leaves 590.
TEST_F(SelectionTransforms, MoveKeepsBusbarPointsInsideTheFrame) {
  // Landscape frame: bottom margin 100 to paper height 2970 less top margin
  // 100, so busbar points stay in 180 to 2790. Portrait frame: left margin
  // 200 to paper width 2100 less right margin 50: 280 to 1970.
  struct Row {
    const char* what;
    bool portrait;
    std::int32_t x, length, dx;
    std::int32_t expectedX, expectedLength;
  };
  const Row rows[] = {
      {"left of the limit: shrinks, right end follows the move", false, 220, 1000, -100, 180, 940},
      {"inside: moves whole", false, 500, 1000, -100, 400, 1000},
      {"past the right limit: cut at the limit", false, 2000, 700, 200, 2200, 590},
      {"portrait, left of the limit", true, 300, 500, -100, 280, 420},
      {"portrait, past the right limit", true, 1500, 400, 100, 1600, 370},
  };
  for (const Row& row : rows) {
    sheet->flags = row.portrait ? SheetFlag::Portrait : 0;
    Blattobjekt* busbar = object(30, SheetObjectType::BusbarPoint, row.x, 400);
    busbar->busbar.length = row.length;
    busbar->busbar.positioning = 0x02;  // fixed position: y itself moves
    MoveSelection(state, row.dx, 5);
    EXPECT_EQ(busbar->x, row.expectedX) << row.what;
    EXPECT_EQ(busbar->busbar.length, row.expectedLength) << row.what;
    EXPECT_EQ(busbar->y, 405) << row.what;
    freeList(sheet->sheetObjects);
    // The freed busbar was still counted as selected; without the reset the next row would start
    // with a count of 2 for one object.
    state.selection.sheetObjects = 0;
  }
}

// A damaged file's paper width at the lower 32-bit limit: the frame's right edge once wrapped around to the top
// of the range and let the busbar run on uncut.
TEST_F(SelectionTransforms, MoveCutsBusbarsAtAFrameEdgeBeyondTheRange) {
  sheet->flags = SheetFlag::Portrait;
  // The right margin takes the edge below the 32-bit range, so it has to be worked out in a wider
  // type. The new length, edge minus 300, lies lower still and is held at INT32_MIN.
  installation->paperWidth = INT32_MIN;
  installation->marginRight = 100;
  Blattobjekt* busbar = object(30, SheetObjectType::BusbarPoint, 300, 400);
  busbar->busbar.length = 500;
  busbar->busbar.positioning = 0x02;
  MoveSelection(state, 0, 5);
  EXPECT_EQ(busbar->x, 300);
  EXPECT_EQ(busbar->busbar.length, INT32_MIN);  // cut at the edge, held to the range
}

// Positioning is left at its default here, so y belongs to the automatic stacking: the move of 30
// goes into stackOffset and y stays at 400. A selected contact mirror has no movable position of
// its own and stays where it is.
TEST_F(SelectionTransforms, MoveShiftsTheStackingOffsetOfAutomaticallyStackedBusbarPoints) {
  Blattobjekt* busbar = object(30, SheetObjectType::BusbarPoint, 500, 400);
  busbar->busbar.length = 100;
  Blattobjekt* mirror = object(31, SheetObjectType::ContactMirror, 50, 50);
  MoveSelection(state, 0, 30);
  EXPECT_EQ(busbar->y, 400);
  EXPECT_EQ(busbar->busbar.stackOffset, 30);
  EXPECT_EQ((ModelPoint{mirror->x, mirror->y}), (ModelPoint{50, 50}));
}

// Invalidation spreads along junctions. Connection 40 hangs on the moved symbol and loses its
// route, so junction 41, which ends on it, must be routed anew too. Connection 42 keeps its route,
// and so does junction 43 on it.
TEST_F(SelectionTransforms, MoveInvalidatesJunctionsOntoConnectionsWaitingForARoute) {
  symbol(1, 0, 0);
  connection(40, EndKind::Pin, 1, EndKind::Free, 0, RouteState::RoutedByHand);  // becomes 5
  Verbindungsdefinition* junction =
      connection(41, EndKind::Free, 0, EndKind::Junction, 40, RouteState::RoutedAutomatically);
  connection(42, EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedAutomatically);
  Verbindungsdefinition* steady = connection(43, EndKind::Free, 0, EndKind::Junction, 42, RouteState::RoutedByHand);
  MoveSelection(state, 10, 0);
  EXPECT_EQ(junction->routeState, RouteState::RouteAnew);
  EXPECT_EQ(steady->routeState, RouteState::RoutedByHand);
}

// The symbol is still marked and counted, so the missing sheet alone must stop the move, before an
// undo step or a respread request is made.
TEST_F(SelectionTransforms, MoveDoesNothingWithoutACurrentSheet) {
  SymbolListendefinition* placed = symbol(1, 5, 5);
  state.currentSheet = nullptr;
  MoveSelection(state, 10, 10);
  EXPECT_EQ(placed->x, 5);
  EXPECT_FALSE(state.respreadRequested);
  EXPECT_EQ(state.undoHistory->currentStep(), 0u);
}

// ------------------------------------------------------- turning, mirroring

TEST_F(SelectionTransforms, TurningAdvancesTheRotationCodeAndMovesASingleMirrorBit) {
  // The low three bits hold the rotation and run 0, 1, 2, 4 and back to 0. Bits 0x08 and 0x10 hold
  // the mirroring. A quarter turn swaps the axes, so a single mirror bit changes over: 0x08
  // becomes 0x11, that is rotation 1 with 0x10. With both bits set nothing changes over, so 0x18
  // becomes 0x19. Higher bits are dropped, as 0xE2 to 0x04 shows.
  struct Row {
    std::uint8_t before, after;
  };
  const Row rows[] = {{0x00, 0x01}, {0x01, 0x02}, {0x02, 0x04}, {0x04, 0x00},
                      {0x08, 0x11}, {0x11, 0x0A}, {0x18, 0x19}, {0xE2, 0x04}};
  SymbolListendefinition* placed = symbol(1, 100, 100);
  for (const Row& row : rows) {
    placed->transform = row.before;
    TransformSelection(state, SelectionTransform::Turn, false);
    EXPECT_EQ(placed->transform, row.after) << int{row.before};
  }
  placed->transform = 0x01;
  for (int turn = 0; turn < 4; ++turn) TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(placed->transform, 0x01);
}

// The centre comes from the symbols' positions, not their boxes, which would give (55, 40). For
// the first symbol x = 50 - (0 - 25) = 75 and y = 25 + (0 - 50) = -25.
TEST_F(SelectionTransforms, TurningTurnsPositionsAboutTheCentreAsOneStep) {
  SymbolListendefinition* first = symbol(1, 0, 0);
  SymbolListendefinition* second = symbol(2, 100, 50);
  int boxUpdates = 0;
  state.updatePlacedSymbolBox = [&](SymbolListendefinition*) { ++boxUpdates; };
  // Centre (50, 25); a point turns to (cx - (y - cy), cy + (x - cx)).
  expectOneStep([&] { TransformSelection(state, SelectionTransform::Turn, false); });
  EXPECT_EQ((ModelPoint{first->x, first->y}), (ModelPoint{75, -25}));
  EXPECT_EQ((ModelPoint{second->x, second->y}), (ModelPoint{25, 75}));
  EXPECT_EQ(first->transform, 1);
  EXPECT_GE(boxUpdates, 2);
  EXPECT_GE(boundsUpdates, 1);
}

// The last argument keeps the transform code but not the place: about (50, 0) the first symbol
// still goes to (50, -50). Both turning and mirroring honour it.
TEST_F(SelectionTransforms, ShiftKeepsTheOrientationWhileMovingAroundTheCentre) {
  SymbolListendefinition* first = symbol(1, 0, 0);
  symbol(2, 100, 0);
  first->transform = 0x09;
  TransformSelection(state, SelectionTransform::Turn, true);
  EXPECT_EQ(first->transform, 0x09);
  EXPECT_EQ((ModelPoint{first->x, first->y}), (ModelPoint{50, -50}));
  TransformSelection(state, SelectionTransform::MirrorVertical, true);
  EXPECT_EQ(first->transform, 0x09);
}

// Mirroring vertically reflects x and toggles 0x10, mirroring horizontally reflects y and toggles
// 0x08. The centre (50, 30) stays the same between the two, so x becomes 100 - x and y becomes 60
// - y.
TEST_F(SelectionTransforms, MirroringTogglesTheAxisBitAndReflectsPositions) {
  SymbolListendefinition* first = symbol(1, 0, 0);
  SymbolListendefinition* second = symbol(2, 100, 60);
  TransformSelection(state, SelectionTransform::MirrorVertical, false);
  EXPECT_EQ(first->transform, 0x10);
  EXPECT_EQ((ModelPoint{first->x, first->y}), (ModelPoint{100, 0}));
  EXPECT_EQ((ModelPoint{second->x, second->y}), (ModelPoint{0, 60}));
  TransformSelection(state, SelectionTransform::MirrorHorizontal, false);
  EXPECT_EQ(first->transform, 0x18);
  EXPECT_EQ((ModelPoint{first->x, first->y}), (ModelPoint{100, 60}));
}

// Angles count tenths of a degree and run downwards. Alone, the marker takes 450 a turn, from 3150
// to 2700; with a symbol also selected it must turn with the rest by the full 900, to 1800.
TEST_F(SelectionTransforms, CrossReferenceMarkerTurnsByHalfAQuarterOnlyWhenAlone) {
  Blattobjekt* marker = object(50, SheetObjectType::CrossReference, 100, 100);
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(marker->crossReference.angle, 3150);
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(marker->crossReference.angle, 2700);
  symbol(1, 300, 100);
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(marker->crossReference.angle, 1800);
}

// Without the reference point the line would turn about its own middle (50, 0). With it the end at
// the origin stays put and the other swings from (100, 0) to (0, 100).
TEST_F(SelectionTransforms, ASelectedReferencePointIsTheCentre) {
  GraphElement* line = graphic(makeElement(ElementKind::Linie, {{0, 0}, {100, 0}}));
  graphic(makeElement(ElementKind::Referenz, {{0, 0}}));
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ((ModelPoint{line->x1, line->y1}), (ModelPoint{0, 0}));
  EXPECT_EQ((ModelPoint{line->x2, line->y2}), (ModelPoint{0, 100}));
}

// A hand route with both ends on transformed objects is reached from either object but must turn
// once: (100, 0) goes to (100, 100), and a second turn would take it on to (0, 100). One
// transformed end is enough, so the route to the unselected symbol 3 turns as well. Automatic
// routes keep their old points until they are routed anew.
TEST_F(SelectionTransforms, HandRouteBetweenTransformedObjectsTurnsOnce) {
  symbol(1, 0, 0);
  symbol(2, 100, 0);
  object(20, SheetObjectType::TerminalPoint, 100, 100);
  symbol(3, 0, 100, false);
  Verbindungsdefinition* symbolToSymbol =
      connection(60, EndKind::Pin, 2, EndKind::Pin, 1, RouteState::RoutedByHand, {{100, 0}, {0, 0}});
  Verbindungsdefinition* symbolToTerminal =
      connection(61, EndKind::Pin, 1, EndKind::TerminalPoint, 20, RouteState::RoutedByHand, {{0, 0}, {100, 100}});
  Verbindungsdefinition* toUnselected =
      connection(62, EndKind::Pin, 3, EndKind::Pin, 2, RouteState::RoutedByHand, {{0, 100}, {100, 0}});
  Verbindungsdefinition* automatic =
      connection(63, EndKind::Pin, 1, EndKind::Pin, 2, RouteState::RoutedAutomatically, {{7, 7}});
  // Centre (50, 50).
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(route(*symbolToSymbol), (std::vector<ModelPoint>{{100, 100}, {100, 0}}));
  EXPECT_EQ(route(*symbolToTerminal), (std::vector<ModelPoint>{{100, 0}, {0, 100}}));
  EXPECT_EQ(route(*toUnselected), (std::vector<ModelPoint>{{0, 0}, {100, 100}}));
  EXPECT_EQ(route(*automatic), (std::vector<ModelPoint>{{7, 7}}));
  // The hand routes are then flagged to follow their ends, the automatic one to be routed anew.
  EXPECT_EQ(symbolToSymbol->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(automatic->routeState, RouteState::RouteAnew);
}

// A lone symbol changes about its own position, so the hand route keeps its points. The state
// still changes, because the pin it ends on may have moved with the mirrored symbol.
TEST_F(SelectionTransforms, HandRoutesStayWhenOnlyOneObjectIsTransformed) {
  symbol(1, 0, 0);
  Verbindungsdefinition* hand =
      connection(60, EndKind::Pin, 1, EndKind::Free, 0, RouteState::RoutedByHand, {{0, 0}, {50, 0}});
  TransformSelection(state, SelectionTransform::MirrorVertical, false);
  EXPECT_EQ(route(*hand), (std::vector<ModelPoint>{{0, 0}, {50, 0}}));
  EXPECT_EQ(hand->routeState, RouteState::HandRouteMoved);
}

// The wire joins a symbol and a marker, two kinds of object handled one after the other. The route
// has to be reflected for one of them: x becomes 100 - x about the centre (50, 0), and a second
// reflection would put the old points back.
TEST_F(SelectionTransforms, MirroringRouteBetweenSymbolAndMarkerHappensWhenTheMarkerIsHandled) {
  symbol(1, 0, 0);
  object(21, SheetObjectType::CrossReference, 100, 0);
  Verbindungsdefinition* wire =
      connection(64, EndKind::CrossReference, 21, EndKind::Pin, 1, RouteState::RoutedByHand, {{100, 0}, {0, 0}});
  TransformSelection(state, SelectionTransform::MirrorHorizontal, false);
  EXPECT_EQ(route(*wire), (std::vector<ModelPoint>{{100, 0}, {0, 0}}));  // y about 0: unchanged
  wire->routeState = RouteState::RoutedByHand;                           // as the next drawing leaves it
  TransformSelection(state, SelectionTransform::MirrorVertical, false);
  EXPECT_EQ(route(*wire), (std::vector<ModelPoint>{{0, 0}, {100, 0}}));
}

// On this kind of sheet the first symbol takes part without a mark and without being counted. The
// line end (10, 0) goes to x = 10 - (0 - 20) = 30 and y = 20.
TEST_F(SelectionTransforms, ComponentEditingSheetTurnsItsFirstSymbolSelectedOrNot) {
  sheet->kind = SheetKind::ComponentEditing;
  SymbolListendefinition* first = symbol(1, 10, 20, false);
  GraphElement* line = graphic(makeElement(ElementKind::Linie, {{10, 0}, {10, 40}}));
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(first->transform, 1);
  // Centre (10, 20): the symbol stays, the line lies across it.
  EXPECT_EQ((ModelPoint{first->x, first->y}), (ModelPoint{10, 20}));
  EXPECT_EQ((ModelPoint{line->x1, line->y1}), (ModelPoint{30, 20}));
  EXPECT_EQ((ModelPoint{line->x2, line->y2}), (ModelPoint{-10, 20}));
}

// The first point turns about the centre, to (100, 0), and the second is set from it with the
// unturned size 40 by 10. The turning itself is in the angle, which goes from 0 down by 900 and
// wraps to 2700. Turning both points as well would count the rotation twice.
TEST_F(SelectionTransforms, TurningATextKeepsItsFrameAndTurnsItsAngle) {
  GraphElement* text = graphic(makeText({0, 0}, {40, 10}, 0));
  graphic(makeElement(ElementKind::Linie, {{0, 0}, {100, 100}}));
  // Box over the text frame and the line: (0, 0)-(100, 100), centre (50, 50).
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(text->text.angle, 2700);
  EXPECT_EQ((ModelPoint{text->x1, text->y1}), (ModelPoint{100, 0}));
  EXPECT_EQ((ModelPoint{text->x2, text->y2}), (ModelPoint{140, 10}));
}

// Text boxes count whole degrees where texts count tenths, so the same turn gives 270 here and
// 2700 there. Unlike a text, the box swaps its width and height, and its corners must be ordered
// afterwards for x1 and y1 to stay the smaller ones.
TEST_F(SelectionTransforms, TurningOrdersBoxesAndTurnsTextBoxes) {
  GraphElement* box = graphic(makeElement(ElementKind::Textbox, {{0, 0}, {100, 40}}));
  box->textBox.angle = 0;
  TransformSelection(state, SelectionTransform::Turn, false);
  // Centre (50, 20): corners turn to (70, -30) and (30, 70), then ordered.
  EXPECT_EQ(box->textBox.angle, 270);
  EXPECT_EQ((ModelPoint{box->x1, box->y1}), (ModelPoint{30, -30}));
  EXPECT_EQ((ModelPoint{box->x2, box->y2}), (ModelPoint{70, 70}));
}

// The box is the whole selection and so mirrors onto itself; what changes is how its text lies.
// The alignment swaps sides in each row, and the rotation gains 180 where the mirroring runs
// across the reading direction: for a level text that is the horizontal one, for a text at 90 the
// vertical one.
TEST_F(SelectionTransforms, MirroringATextBox) {
  struct Row {
    const char* what;
    SelectionTransform operation;
    std::int32_t rotation;
    std::int32_t expectedRotation;
  };
  const Row rows[] = {
      {"vertical, rotation 0 kept", SelectionTransform::MirrorVertical, 0, 0},
      {"horizontal, rotation 0 turned over", SelectionTransform::MirrorHorizontal, 0, 180},
      {"vertical, rotation 90 turned over", SelectionTransform::MirrorVertical, 90, 270},
      {"horizontal, rotation 270 kept", SelectionTransform::MirrorHorizontal, 270, 270},
  };
  for (const Row& row : rows) {
    GraphElement* box = graphic(makeElement(ElementKind::Textbox, {{0, 0}, {100, 40}}));
    box->textBox.angle = row.rotation;
    box->textBox.alignment = 0;
    TransformSelection(state, row.operation, false);
    EXPECT_EQ(box->textBox.angle, row.expectedRotation) << row.what;
    EXPECT_EQ(box->textBox.alignment, 2) << row.what;
    EXPECT_EQ((BoundingBox{box->x1, box->y1, box->x2, box->y2}), (BoundingBox{0, 0, 100, 40})) << row.what;
    freeGraphList(sheet->graphics);
    sheet->graphics = new GraphListNode;
    state.selection.graphics = 0;
  }
}

// Mirroring reflects the frame but leaves the letters readable, so x0 becomes 240 - 0 - 40 = 200
// for the first text. Its alignment swaps from 0 to 2 to stay on the reflected side, while 1,
// centred, has no side to swap.
TEST_F(SelectionTransforms, MirroringATextMovesItsFrameAndSwapsItsSides) {
  GraphElement* text = graphic(makeText({0, 0}, {40, 10}, 0, 0));
  GraphElement* centred = graphic(makeText({60, 0}, {100, 10}, 0, 1));
  GraphElement* upright = graphic(makeText({200, 0}, {210, 40}, 0, 2, 900));
  // Box: (0, -10)-(240, 10), centre (120, 0).
  TransformSelection(state, SelectionTransform::MirrorVertical, false);
  EXPECT_EQ((BoundingBox{text->x1, text->y1, text->x2, text->y2}), (BoundingBox{200, 0, 240, 10}));
  EXPECT_EQ(text->text.alignment, 2);
  EXPECT_EQ(centred->text.alignment, 1);
  EXPECT_EQ(upright->text.alignment, 2);  // turned texts keep their sides when mirrored vertically
  // Frame of the upright text turned by 90 degrees: width 40, so x0 = 240 - 200 - 40.
  EXPECT_EQ((BoundingBox{upright->x1, upright->y1, upright->x2, upright->y2}), (BoundingBox{0, 0, 10, 40}));
}

// A group header's box used to stay put when the group was mirrored, so the
// group was drawn in one place and found in another. It now mirrors (and
// turns) with its members.
TEST_F(SelectionTransforms, GroupHeadersTurnAndMirror) {
  GraphElement* header = graphic(makeElement(ElementKind::Gruppenauswahl, {{0, 0}, {100, 40}}));
  // With no members counted, the line that follows is an item of its own and not part of the
  // group. It is there to pull the centre away from the header.
  header->group.memberCount = 0;
  graphic(makeElement(ElementKind::Linie, {{200, 100}, {300, 100}}));
  // Centre (150, 50) for every step.
  TransformSelection(state, SelectionTransform::MirrorHorizontal, false);
  EXPECT_EQ((BoundingBox{header->x1, header->y1, header->x2, header->y2}), (BoundingBox{0, 60, 100, 100}));
  TransformSelection(state, SelectionTransform::MirrorVertical, false);
  EXPECT_EQ((BoundingBox{header->x1, header->y1, header->x2, header->y2}), (BoundingBox{200, 60, 300, 100}));
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ((BoundingBox{header->x1, header->y1, header->x2, header->y2}), (BoundingBox{100, 100, 140, 200}));
}

// Compares three things after each mirroring: the header's stored box, the box over its members'
// points, and where the hit test finds the group. They agree only if header and members are
// transformed alike and each just once.
TEST_F(SelectionTransforms, AMirroredGroupIsFoundWhereItIsDrawn) {
  graphic(makeElement(ElementKind::Linie, {{0, 0}, {100, 0}}));
  graphic(makeElement(ElementKind::Viereck, {{20, 10}, {80, 10}, {80, 40}, {20, 40}}));
  // Grouping puts a header in front of its members, which are the memberCount nodes after it in
  // the list. The header's box is what the hit test goes by later.
  GroupGraphElements(state);
  ASSERT_EQ(sheet->graphics->element->kind, ElementKind::Gruppenauswahl);
  GraphListNode* group = sheet->graphics;
  const GraphElement& header = *group->element;
  // A loose line puts the centre of the selection at (200, 100).
  graphic(makeElement(ElementKind::Linie, {{300, 200}, {400, 200}}));

  // Works from the members' own points and not from the header, so that a header left behind shows
  // up as a difference.
  auto membersBox = [&] {
    BoxAccumulator box;
    GraphListNode* member = group->next;
    for (int index = 0; index < header.group.memberCount; ++index, member = member->next) {
      const auto points = elementPoints(*member->element);
      const int count = member->element->kind == ElementKind::Viereck ? 4 : 2;
      for (int point = 0; point < count; ++point) box.add(points[point]);
    }
    return box.box();
  };
  // The sheet editor's outline test stands in as the box over the points.
  const GraphElementHitTest boxTest = [](std::int32_t x, std::int32_t y, const GraphElementStored& element,
                                         std::int32_t tolerance, std::int32_t) {
    const auto points = elementPoints(element);
    const int count = element.kind == ElementKind::Viereck ? 4 : 2;
    BoxAccumulator box;
    for (int index = 0; index < count; ++index) box.add(points[index]);
    const BoundingBox bounds = box.box(tolerance);
    return x >= bounds.x1 && x <= bounds.x2 && y >= bounds.y1 && y <= bounds.y2;
  };
  // A fresh GraphHit per call keeps an earlier find from showing through when nothing is hit. A
  // hit on a group is reported as the header's node.
  auto foundAt = [&](std::int32_t x, std::int32_t y) {
    GraphHit hit;
    FindGraphElementAt(state, sheet->graphics, x, y, 0, 1.0f, false, &hit, false, boxTest);
    return hit.outlineNode;
  };
  ASSERT_EQ(foundAt(50, 20), group);

  struct Step {
    const char* name;
    SelectionTransform operation;
    BoundingBox box;
    ModelPoint before, after;
  };
  // About the centre (200, 100) y becomes 200 - y and x becomes 400 - x. The group's box of 0 to
  // 40 thus goes to 160 to 200, then its 0 to 100 goes to 300 to 400. The second step starts from
  // where the first one ended.
  const Step steps[] = {
      {"horizontally", SelectionTransform::MirrorHorizontal, {0, 160, 100, 200}, {50, 20}, {50, 180}},
      {"vertically", SelectionTransform::MirrorVertical, {300, 160, 400, 200}, {50, 180}, {350, 180}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    TransformSelection(state, step.operation, false);
    EXPECT_EQ((BoundingBox{header.x1, header.y1, header.x2, header.y2}), step.box);
    EXPECT_EQ(membersBox(), step.box);
    EXPECT_EQ(foundAt(step.after.x, step.after.y), group);
    EXPECT_EQ(foundAt(step.before.x, step.before.y), nullptr);
  }
}

// An item without a mark must not open an undo step, since undoing it would appear to do nothing.
// Without a current sheet the command returns before it asks for a repaint.
TEST_F(SelectionTransforms, NothingSelectedMeansNoStepAndNoCentre) {
  symbol(1, 10, 10, false);
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(state.undoHistory->currentStep(), 0u);
  EXPECT_EQ(sheet->placedSymbols->transform, 0);
  state.currentSheet = nullptr;
  const int repaints = window.repaints;
  TransformSelection(state, SelectionTransform::Turn, false);
  EXPECT_EQ(window.repaints, repaints);
}

// A turn by -900 is the direction the selection's turn uses: (10, 30) goes to (-30, 10) about the
// origin. In MirrorRoutePoints the centre's y comes before its x: with true, x becomes 2 * 5 - x,
// so -30 goes to 40; with false, y becomes 2 * 20 - y, so 10 goes to 30.
TEST_F(SelectionTransforms, RouteHelpersTurnAndMirrorEveryPoint) {
  Verbindungsdefinition* wire =
      connection(70, EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedByHand, {{10, 0}, {10, 30}});
  RotateRoutePoints(*state.undoHistory, wire, -900, 0, 0);
  EXPECT_EQ(route(*wire), (std::vector<ModelPoint>{{0, 10}, {-30, 10}}));
  MirrorRoutePoints(*state.undoHistory, wire, true, 0, 5);
  EXPECT_EQ(route(*wire), (std::vector<ModelPoint>{{10, 10}, {40, 10}}));
  MirrorRoutePoints(*state.undoHistory, wire, false, 20, 5);
  EXPECT_EQ(route(*wire), (std::vector<ModelPoint>{{10, 30}, {40, 30}}));
}

// ------------------------------------------------------------------ aligning

TEST_F(SelectionTransforms, SpacingNeedsThreeItemsAndSpreadsTheMiddleOnes) {
  SymbolListendefinition* first = symbol(1, 0, 0);
  SymbolListendefinition* last = symbol(2, 100, 7);
  AlignSelection(state, kSpaceHorizontally, kReferenceCentre);
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(last->x, 100);
  Blattobjekt* middle = object(20, SheetObjectType::TerminalPoint, 10, 3);
  Verbindungsdefinition* wire =
      connection(71, EndKind::Free, 0, EndKind::TerminalPoint, 20, RouteState::RoutedAutomatically);
  expectOneStep([&] { AlignSelection(state, kSpaceHorizontally, kReferenceCentre); });
  EXPECT_EQ(middle->x, 50);
  EXPECT_EQ(middle->y, 3);
  EXPECT_EQ(wire->routeState, RouteState::RouteAnew);
}

// The items stand in the list as 100, 0, 5, 80 and are sorted by reference before spacing. The
// targets are 33.33 and 66.67; as the shift is truncated and not the target, the fourth line lands
// on 67, not 66.
TEST_F(SelectionTransforms, SpacingSortsByReferenceAndAccumulatesTheStep) {
  GraphElement* a = graphic(makeElement(ElementKind::Linie, {{0, 90}, {0, 110}}));  // centre y 100
  GraphElement* b = graphic(makeElement(ElementKind::Linie, {{0, 0}, {0, 0}}));     // 0
  GraphElement* c = graphic(makeElement(ElementKind::Linie, {{0, 5}, {0, 5}}));     // 5
  GraphElement* d = graphic(makeElement(ElementKind::Linie, {{0, 80}, {0, 80}}));   // 80
  AlignSelection(state, kSpaceVertically, kReferenceCentre);
  // Step 100 / 3 in single precision; each move is truncated toward zero:
  // +28.33 moves 5 to 33, -13.33 moves 80 to 67.
  EXPECT_EQ(b->y1, 0);
  EXPECT_EQ(c->y1, 33);
  EXPECT_EQ(d->y1, 67);
  EXPECT_EQ(a->y1, 90);
}

// Horizontal alignment levels y and leaves x alone. The symbol moves up by 95 and the text down by
// 95, its frame keeping the height of 20. The symbol's edge comes from its box, so y itself ends
// at 205.
TEST_F(SelectionTransforms, AligningTopEdgesOfATextAndASymbol) {
  SymbolListendefinition* placed = symbol(1, 500, 300);  // box top at 290
  GraphElement* text = graphic(makeText({0, 100}, {40, 120}, 0));
  expectOneStep([&] { AlignSelection(state, kAlignHorizontal, kReferenceLeftTop); });
  // Centre of the tops 100 and 290: 195.
  EXPECT_EQ(placed->y + placed->bounds[1], 195);
  EXPECT_EQ(text->y1, 195);
  EXPECT_EQ(text->y2, 215);
  EXPECT_EQ(placed->x, 500);
}

// The group moves as a whole by +100 and the line by -100. If the members also counted as items
// they would be shifted a second time, the triangle by its own right edge of 10 and not by the
// group's 20.
TEST_F(SelectionTransforms, AligningAGroupMovesItsMembersAndSkipsThemAsItems) {
  GraphElement* header = graphic(makeElement(ElementKind::Gruppenauswahl, {{0, 0}, {20, 20}}));
  header->group.memberCount = 2;
  GraphElement* member1 = graphic(makeElement(ElementKind::Linie, {{0, 0}, {20, 0}}));
  GraphElement* member2 = graphic(makeElement(ElementKind::Dreieck, {{0, 20}, {10, 20}, {5, 10}}));
  GraphElement* loose = graphic(makeElement(ElementKind::Linie, {{200, 0}, {220, 0}}));
  AlignSelection(state, kAlignVertical, kReferenceRightBottom);
  // References: the group's right edge 20 and the line's 220; centre 120.
  EXPECT_EQ(header->x2, 120);
  EXPECT_EQ(member1->x1, 100);
  EXPECT_EQ(member2->shape.x3, 105);
  EXPECT_EQ(loose->x2, 120);
}

// The position in the list doubles as the reference that AlignFromChoice passes on, and the fresh
// list has index -1, which falls back to the centre. In the last step 90 - 40 puts both positions
// at 50.
TEST_F(SelectionTransforms, AlignmentWindowReferenceList) {
  ChoiceEntries list;
  FillAlignmentReferences(list);
  ASSERT_EQ(list.entries().size(), 3u);
  EXPECT_EQ(list.entries()[0].name, "   Mitte");
  EXPECT_EQ(list.entries()[1].name, "Links/Oben");
  EXPECT_EQ(list.entries()[2].name, "Rechts/Unten");
  EXPECT_EQ(list.entries()[2].data, 2);
  EXPECT_EQ(list.GetIndex(), -1);

  SymbolListendefinition* low = symbol(1, 0, 0);
  SymbolListendefinition* high = symbol(2, 100, 100);
  AlignFromChoice(state, kAlignVertical, &list);  // nothing chosen: centre
  EXPECT_EQ(low->x, 50);
  list.SetIndex(2);
  AlignFromChoice(state, kAlignHorizontal, &list);  // bottoms 40 and 140 meet at 90
  EXPECT_EQ(low->y, 50);
  EXPECT_EQ(high->y, 50);
}

// ---------------------------------------------------------------- text layout

TEST_F(SelectionTransforms, LabelOfAnUnselectedOwnerChangesAlone) {
  SymbolListendefinition* owner = symbol(1, 0, 0, false);
  SymbolListendefinition* other = symbol(2, 0, 0);
  owner->valueUpright = 0x02;
  state.selection.kind = 5;
  state.selection.object = owner;
  const SelectedLabel label{SelectedLabel::SymbolValue, owner};
  expectOneStep([&] { ApplyTextLayout(state, TextLayout::Upright, &label); });
  EXPECT_EQ(owner->valueUpright, 0x03);
  EXPECT_EQ(owner->titleUpright, 0);
  EXPECT_EQ(other->valueUpright, 0);
  ApplyTextLayout(state, TextLayout::Right, &label);
  EXPECT_EQ(owner->valueAlignment, 2);
}

// With a marked owner the label only says which text is meant: titles change on each marked
// symbol, values do not. Terminals and connections have one label, so they take the alignment
// whichever kind was picked. A connection without a label has to be passed over, as there is
// nothing to write to.
TEST_F(SelectionTransforms, LabelOfASelectedOwnerChangesEverySelectedItem) {
  SymbolListendefinition* owner = symbol(1, 0, 0);
  SymbolListendefinition* other = symbol(2, 0, 0);
  Blattobjekt* terminal = object(20, SheetObjectType::TerminalPoint, 0, 0);
  Verbindungsdefinition* labelled = connection(80, EndKind::Free, 0, EndKind::Free, 0, 1, {}, true);
  labelled->label = std::make_unique<Bezeichnungsdefinition>();
  connection(81, EndKind::Free, 0, EndKind::Free, 0, 1, {}, true);  // no label: skipped
  state.selection.kind = 5;
  state.selection.object = owner;
  const SelectedLabel label{SelectedLabel::SymbolTitle, owner};
  ApplyTextLayout(state, TextLayout::Centre, &label);
  EXPECT_EQ(owner->titleAlignment, 1);
  EXPECT_EQ(other->titleAlignment, 1);
  EXPECT_EQ(other->valueAlignment, 0);
  EXPECT_EQ(terminal->labelAlignment, 1);
  EXPECT_EQ(labelled->label->alignment, 1);
  // The same alignment again finds equal values throughout, so no repaint is requested.
  const int repaints = window.repaints;
  ApplyTextLayout(state, TextLayout::Centre, &label);  // nothing changes: no repaint
  EXPECT_EQ(window.repaints, repaints);
}

// Without a label the selected drawing elements change. Upright is 900 for a text and 90 for a
// text box, the units differing as they do in turning. The line has no text, and is there to show
// that other kinds pass through unharmed.
TEST_F(SelectionTransforms, TextsAndTextBoxesTakeAlignmentAndOrientation) {
  GraphElement* text = graphic(makeText({0, 0}, {40, 10}, 0));
  GraphElement* box = graphic(makeElement(ElementKind::Textbox, {{0, 0}, {100, 40}}));
  GraphElement* line = graphic(makeElement(ElementKind::Linie, {{0, 0}, {10, 0}}));
  state.selection.kind = 6;
  state.selection.object = sheet->graphics;
  ApplyTextLayout(state, TextLayout::Right, nullptr);
  EXPECT_EQ(text->text.alignment, 2);
  EXPECT_EQ(box->textBox.alignment, 2);
  // Turning a text changes the area it covers, so the selection box has to be updated; alignment
  // leaves the frame where it is.
  const int bounds = boundsUpdates;
  expectOneStep([&] { ApplyTextLayout(state, TextLayout::Upright, nullptr); });
  EXPECT_EQ(text->text.angle, 900);
  EXPECT_EQ(box->textBox.angle, 90);
  EXPECT_EQ(line->kind, ElementKind::Linie);
  EXPECT_GT(boundsUpdates, bounds);
  ApplyTextLayout(state, TextLayout::Horizontal, nullptr);
  EXPECT_EQ(text->text.angle, 0);
}

// Both conditions have to hold: with the right kind but no object nothing happens, and with an
// object but another kind nothing happens either, although the text is marked in both calls.
TEST_F(SelectionTransforms, TextLayoutNeedsASelectionObject) {
  GraphElement* text = graphic(makeText({0, 0}, {40, 10}, 0));
  state.selection.kind = 6;
  ApplyTextLayout(state, TextLayout::Right, nullptr);
  EXPECT_EQ(text->text.alignment, 0);
  state.selection.object = text;
  state.selection.kind = 3;  // any other kind changes nothing
  ApplyTextLayout(state, TextLayout::Right, nullptr);
  EXPECT_EQ(text->text.alignment, 0);
}

}  // namespace
}  // namespace kd::test
