/*
 * Checks how wires on a sheet find their ends, get their routes, are marked for rerouting and
 * detect obstacles. The fixture builds a small project in memory; its helpers append symbols,
 * sheet objects and connections to one sheet, linked only by object ids. A test then calls
 * ResolveRouteEnds for the end data alone, RouteConnection for the stored points and state,
 * MarkForReroute for state changes, or one of the FindBlocking functions. Exits are compared as a
 * bit mask: 1 up, 2 right, 4 down, 8 left, with y growing downwards, so 5 is up and down and 15 is
 * all four. Tests that loop over rows share one sheet, so they either keep counting ids upwards or
 * empty the lists between rows.
 */
#include "geometry/connection_routing.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "geometry_test_support.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

// Holds one project with one installation and one sheet, which is also the current sheet. The
// helpers append to that sheet without checking for duplicate ids, so a test has to keep its ids
// unique within each kind of object.
class ConnectionRouting : public ::testing::Test {
 protected:
  // The order matters: the project must exist before the sheet can be added to it, and the sheet
  // before it can become the current one and have its undo history selected. Tests that compare
  // change stamps read them from that history.
  ConnectionRouting() {
    state.project = std::make_unique<Projektdefinition>();
    sheet = addSheet(*addInstallation(*state.project));
    state.currentSheet = sheet;
    state.undoHistory->SelectHistory(sheet, false);
  }

  // A placed symbol at (x, y) with box (-40, -20)-(40, 20) whose definition
  // has one contact, pin 1, from `outer` to `inner`.
  SymbolListendefinition* addPinSymbol(ObjectId id, std::int32_t x, std::int32_t y, ModelPoint outer, ModelPoint inner,
                                       std::uint8_t contactFlags = 0, BoundingBox box = {-40, -20, 40, 20}) {
    // Every placed symbol gets a definition of its own, numbered 1000 above it, so the two kinds
    // of id stay apart while the tests number their symbols below 1000.
    Symboldefinition* definition = addDefinition(*state.project, id + 1000);
    GraphElement contact = makeContact(outer, inner);
    contact.contact.pinNumber = 1;
    contact.contact.flags = contactFlags;
    definition->drawing->elements.push_back(std::move(contact));
    SymbolListendefinition* placed = addPlaced(*sheet, definition->objectId, x, y);
    // Set after placing because connections name the placed symbol by this id, not by the id of
    // its definition.
    placed->objectId = id;
    // The box is relative to the symbol's position: with the default box, a symbol at (100, 200)
    // covers 60 to 140 across and 180 to 220 down.
    placed->bounds[0] = box.x1;
    placed->bounds[1] = box.y1;
    placed->bounds[2] = box.x2;
    placed->bounds[3] = box.y2;
    return placed;
  }

  // Appends a bare object to the sheet's list and returns it so that the caller can fill in the
  // fields specific to its type, as addMarker does with the angle and the busbar tests do with
  // length and positioning.
  Blattobjekt* addObject(ObjectId id, std::uint8_t type, std::int32_t x, std::int32_t y) {
    auto* object = appendToList(sheet->sheetObjects, new Blattobjekt);
    object->objectId = id;
    object->type = type;
    object->x = x;
    object->y = y;
    return object;
  }

  // The angle decides which way a wire leaves the marker: 900 is down, 1800 right, 2700 up and 0
  // left. MarkerAngleGivesTheExit pins down the limits between them.
  Blattobjekt* addMarker(ObjectId id, std::int32_t x, std::int32_t y, std::int32_t angle) {
    Blattobjekt* marker = addObject(id, SheetObjectType::CrossReference, x, y);
    marker->crossReference.angle = angle;
    return marker;
  }

  // The defaults suit a wire from pin 1 to an end that needs no number. A pin at the second end
  // needs endNumber 1 to find its contact, and at a busbar point endNumber 1 makes the point
  // follow the wire instead of staying where it is.
  Verbindungsdefinition* addConnection(std::uint8_t startKind, ObjectId startTarget, std::uint8_t endKind,
                                       ObjectId endTarget, std::uint8_t routeState = RouteState::RouteAnew,
                                       std::int32_t startNumber = 1, std::int32_t endNumber = 0) {
    auto* connection = appendToList(sheet->connections, new Verbindungsdefinition);
    // Counted after appending, so the first connection is 501, the next 502. The numbering starts
    // again once the list is emptied, which is why junction tests take the target's id from the
    // object instead of writing it down.
    connection->objectId = 500 + listLength(sheet->connections);
    connection->end1Kind = startKind;
    connection->end1Target = startTarget;
    connection->end1Number = startNumber;
    connection->end2Kind = endKind;
    connection->end2Target = endTarget;
    connection->end2Number = endNumber;
    connection->routeState = routeState;
    return connection;
  }

  // Declared before `state`, so it is constructed first and destroyed last. It records the beeps
  // that the tests count.
  ScriptedUiServices ui;
  EditorState state;
  // Points into the project held by `state`; the fixture does not own it separately.
  Blattdefinition* sheet = nullptr;
};

// ---- end resolution ----

TEST_F(ConnectionRouting, ResolvesPinStartsByTheirContact) {
  // `exits` is the direction mask, `stub` the distance from the contact to the edge of the
  // symbol's box on the exit side, and `vertical` whether the wire sets off up or down.
  struct Row {
    const char* name;
    ModelPoint outer;
    ModelPoint inner;
    BoundingBox box;
    std::uint8_t exits;
    std::int32_t stub;
    bool vertical;
  };
  // A contact with a length exits the way it points, from inner to outer: at x 20 in a box ending
  // at 40, the stub is 20. A point contact exits towards its nearest edges instead. In the centre
  // of the wide box, top and bottom are 20 away but the sides 40, giving 5; in the square box all
  // four are 20 away, giving 15, which counts as vertical.
  const Row rows[] = {
      {"pointing right", {20, 0}, {10, 0}, {-40, -20, 40, 20}, 2, 20, false},
      {"pointing left", {-30, 5}, {-10, 5}, {-40, -20, 40, 20}, 8, 10, false},
      {"pointing up", {0, -15}, {0, 0}, {-40, -20, 40, 20}, 1, 5, true},
      {"pointing down", {3, 12}, {3, 0}, {-40, -20, 40, 20}, 4, 8, true},
      {"point pin in the centre of a square box", {0, 0}, {0, 0}, {-20, -20, 20, 20}, 15, 20, true},
      {"point pin in the centre of a wide box", {0, 0}, {0, 0}, {-40, -20, 40, 20}, 5, 20, true},
      {"point pin near the left edge", {-30, 0}, {-30, 0}, {-40, -20, 40, 20}, 8, 10, false},
      {"point pin near the top", {0, -15}, {0, -15}, {-40, -20, 40, 20}, 1, 5, true},
  };
  ObjectId id = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    addPinSymbol(id, 100, 200, row.outer, row.inner, 0, row.box);
    // The far end is the same kind of terminal point in each row, so its values stay constant: all
    // four exits, a stub of 8 and terminal-like.
    addObject(id + 100, SheetObjectType::TerminalPoint, 900, 900);
    Verbindungsdefinition* connection = addConnection(EndKind::Pin, id, EndKind::TerminalPoint, id + 100);
    const ResolvedRouteEnds resolved = ResolveRouteEnds(state, *sheet, *connection);
    ASSERT_FALSE(resolved.startMissing || resolved.endMissing);
    EXPECT_EQ(resolved.ends.start, (ModelPoint{100 + row.outer.x, 200 + row.outer.y}));
    EXPECT_EQ(resolved.ends.startExits.bits(), row.exits);
    EXPECT_EQ(resolved.ends.startStub, row.stub);
    EXPECT_EQ(resolved.ends.startVertical, row.vertical);
    EXPECT_FALSE(resolved.ends.startTerminalLike);
    EXPECT_EQ(resolved.ends.end, (ModelPoint{900, 900}));
    EXPECT_EQ(resolved.ends.endExits.bits(), 15);
    EXPECT_EQ(resolved.ends.endStub, 8);
    EXPECT_TRUE(resolved.ends.endTerminalLike);
    ++id;
  }
}

// The end points are resolved in any case, but exits and stubs are filled in only when the route
// state means that a route will be built. The contact flag 0x01 makes the first pin terminal-like
// regardless of the state.
TEST_F(ConnectionRouting, PinExitsOnlyForRoutesToBeBuiltAndVisibleContactsAreTerminalLike) {
  addPinSymbol(1, 100, 200, {20, 0}, {10, 0}, 0x01);
  addPinSymbol(2, 400, 200, {-20, 0}, {-10, 0});
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 1, EndKind::Pin, 2, RouteState::RoutedByHand, 1, 1);
  ResolvedRouteEnds resolved = ResolveRouteEnds(state, *sheet, *connection);
  EXPECT_TRUE(resolved.ends.startExits.isEmpty());
  EXPECT_EQ(resolved.ends.startStub, 0);
  EXPECT_TRUE(resolved.ends.startTerminalLike);
  EXPECT_EQ(resolved.ends.end, (ModelPoint{380, 200}));
  // The same connection now counts as one to be built, so the exits appear: right for pin 1 and
  // left for pin 2. The end stub is the way from x -20 to the box edge at -40, so 20.
  connection->routeState = RouteState::RoutedAutomatically;
  resolved = ResolveRouteEnds(state, *sheet, *connection);
  EXPECT_EQ(resolved.ends.startExits.bits(), 2);
  EXPECT_EQ(resolved.ends.endExits.bits(), 8);
  EXPECT_EQ(resolved.ends.endStub, 20);
}

TEST_F(ConnectionRouting, ResolvesSheetObjectStarts) {
  addObject(1, SheetObjectType::BusbarPoint, 100, 50);
  addObject(2, SheetObjectType::TerminalPoint, 300, 60);
  addObject(9, SheetObjectType::TerminalPoint, 900, 900);
  struct Row {
    std::uint8_t kind;
    ObjectId target;
    ModelPoint start;
    std::uint8_t exits;
    std::int32_t stub;
    bool terminalLike;
  };
  // A busbar point as a start lies 100 to the right of the object's own x here, with its length
  // left as constructed, and lets the wire leave only up or down. A terminal point is used at its
  // own position.
  for (const Row& row : {Row{EndKind::BusbarPoint, 1, {200, 50}, 5, 20, false},
                         Row{EndKind::TerminalPoint, 2, {300, 60}, 15, 8, true}}) {
    Verbindungsdefinition* connection = addConnection(row.kind, row.target, EndKind::TerminalPoint, 9);
    const ResolvedRouteEnds resolved = ResolveRouteEnds(state, *sheet, *connection);
    EXPECT_EQ(resolved.ends.start, row.start);
    EXPECT_EQ(resolved.ends.startExits.bits(), row.exits);
    EXPECT_EQ(resolved.ends.startStub, row.stub);
    EXPECT_EQ(resolved.ends.startTerminalLike, row.terminalLike);
  }
}

TEST_F(ConnectionRouting, MarkerAngleGivesTheExit) {
  addObject(99, SheetObjectType::TerminalPoint, 900, 900);
  struct Row {
    std::int32_t angle;
    std::uint8_t exits;
  };
  ObjectId id = 1;
  // The limits are sharp: 1 to 1799 exits down, exactly 1800 right, anything above it up, and 0 or
  // less left. The neighbours 1799, 1800 and 1801 would catch a comparison that is off by one.
  for (const Row& row :
       {Row{1, 4}, Row{900, 4}, Row{1799, 4}, Row{1800, 2}, Row{1801, 1}, Row{2700, 1}, Row{0, 8}, Row{-900, 8}}) {
    SCOPED_TRACE(row.angle);
    addMarker(id, 10, 20, row.angle);
    Verbindungsdefinition* connection = addConnection(EndKind::CrossReference, id, EndKind::TerminalPoint, 99);
    const ResolvedRouteEnds resolved = ResolveRouteEnds(state, *sheet, *connection);
    EXPECT_EQ(resolved.ends.start, (ModelPoint{10, 20}));
    EXPECT_EQ(resolved.ends.startExits.bits(), row.exits);
    EXPECT_EQ(resolved.ends.startStub, 20);
    ++id;
  }
}

// The steps build on each other: resolving an end that follows the wire writes a new x into the
// bar, so the later checks see the bar where the previous one left it.
TEST_F(ConnectionRouting, ResolvesBusbarEnds) {
  addMarker(1, 130, 50, 900);
  Blattobjekt* bar = addObject(2, SheetObjectType::BusbarPoint, 100, 300);
  bar->busbar.length = 400;
  Verbindungsdefinition* toBar = addConnection(EndKind::CrossReference, 1, EndKind::BusbarPoint, 2);
  ResolvedRouteEnds resolved = ResolveRouteEnds(state, *sheet, *toBar);
  // The attach range keeps 50 clear of both ends of the bar. With x 100 and length 400 it runs
  // from 150 to 450; the end holds the lower limit and rangeX the upper one.
  EXPECT_EQ(resolved.ends.end, (ModelPoint{150, 300}));
  EXPECT_EQ(resolved.ends.rangeX, 450);
  EXPECT_EQ(resolved.ends.endStub, 20);
  EXPECT_EQ(resolved.ends.endExits.bits(), 5);
  EXPECT_EQ(resolved.ends.endBusbar, bar);

  // A busbar point that follows the wire moves under the start.
  toBar->end2Number = 1;
  resolved = ResolveRouteEnds(state, *sheet, *toBar);
  EXPECT_EQ(resolved.ends.end, (ModelPoint{130, 300}));
  EXPECT_EQ(resolved.ends.endStub, 0);
  // The value 13 is up, down and left, so a following point can also be entered from the side,
  // which the fixed one with 5 does not allow.
  EXPECT_EQ(resolved.ends.endExits.bits(), 13);
  EXPECT_EQ(bar->x, 130);

  // A start on the bar's line: 8 further; from a busbar point, one off the
  // line.
  addMarker(3, 130, 300, 0);
  Verbindungsdefinition* onLine =
      addConnection(EndKind::CrossReference, 3, EndKind::BusbarPoint, 2, RouteState::RouteAnew, 1, 1);
  // The start at x 130 is already level with the bar, so there is no room to go up or down; the
  // point is put at 130 + 8 instead.
  EXPECT_EQ(ResolveRouteEnds(state, *sheet, *onLine).ends.end, (ModelPoint{138, 300}));
  // At y 299 this start is one short of the bar's line at 300 and still counts as being on it. The
  // start lies at 0 + 100, so the followed point moves to 108.
  addObject(4, SheetObjectType::BusbarPoint, 0, 299);
  Verbindungsdefinition* fromBar =
      addConnection(EndKind::BusbarPoint, 4, EndKind::BusbarPoint, 2, RouteState::RouteAnew, 1, 1);
  EXPECT_EQ(ResolveRouteEnds(state, *sheet, *fromBar).ends.end, (ModelPoint{108, 300}));
  EXPECT_EQ(bar->x, 108);
}

// ---- junction ends ----

class JunctionEnds : public ConnectionRouting {
 protected:
  // Builds a marker as the start and a second connection with free ends as the target, gives the
  // target its points directly and resolves a junction onto it. The marker id is fixed at 1, so a
  // test that calls this twice must empty both lists in between. The checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  RouteEnds resolveJunction(ModelPoint start, std::int32_t angle, const Points& target, std::uint16_t flags = 0) {
    addMarker(1, start.x, start.y, angle);
    Verbindungsdefinition* other = addConnection(EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedAutomatically);
    setRoute(*other, target);
    Verbindungsdefinition* connection = addConnection(EndKind::CrossReference, 1, EndKind::Junction, other->objectId);
    connection->flags = flags;
    const ResolvedRouteEnds resolved = ResolveRouteEnds(state, *sheet, *connection);
    EXPECT_FALSE(resolved.endMissing);
    EXPECT_EQ(resolved.ends.endStub, 20);
    return resolved.ends;
  }
};

TEST_F(JunctionEnds, SingleSegmentGivesMidpointOrInsetRange) {
  // The segment is 30 long, less than the two insets of 20 together, so no range is left and the
  // end is its midpoint, (100 + 130) / 2 = 115. A vertical segment is entered from right or left,
  // which is 2 + 8 = 10.
  RouteEnds ends = resolveJunction({0, 0}, 0, {{200, 100}, {200, 130}});
  EXPECT_EQ(ends.end, (ModelPoint{200, 115}));
  EXPECT_EQ(ends.rangeY, 0);
  EXPECT_EQ(ends.endExits.bits(), 10);
}

TEST_F(JunctionEnds, LongSingleSegmentGivesRangeTwentyInside) {
  // The target's points run upwards here, yet the end is still the smaller coordinate, 100 + 20,
  // and the range limit the larger one, 200 - 20. A rangeX of 0 means that there is no range in
  // that direction.
  RouteEnds ends = resolveJunction({0, 0}, 0, {{200, 200}, {200, 100}});
  EXPECT_EQ(ends.end, (ModelPoint{200, 120}));
  EXPECT_EQ(ends.rangeY, 180);
  EXPECT_EQ(ends.rangeX, 0);
}

TEST_F(JunctionEnds, ApproachChoiceShiftsEndOrBound) {
  // The usual range on this segment would be 120 to 280. The left or up choice moves the lower
  // limit 5 inwards to 125 and leaves the upper one alone.
  RouteEnds left = resolveJunction({0, 0}, 900, {{100, 300}, {300, 300}}, kRouteTargetGuideLeftUp);
  EXPECT_EQ(left.end, (ModelPoint{125, 300}));
  EXPECT_EQ(left.rangeX, 280);
  EXPECT_EQ(left.endExits.bits(), 5);
}

TEST_F(JunctionEnds, ApproachChoiceRightMovesTheBound) {
  // The opposite choice leaves the lower limit at 120 and pulls the upper one in by 5, from 280 to
  // 275.
  RouteEnds right = resolveJunction({0, 0}, 900, {{100, 300}, {300, 300}}, kRouteTargetGuideRightDown);
  EXPECT_EQ(right.end, (ModelPoint{120, 300}));
  EXPECT_EQ(right.rangeX, 275);
}

// A slanted first segment does not count; a single point is the end itself.
TEST_F(JunctionEnds, SlantedFirstSegmentIsSkippedAndSinglePointIsTheEnd) {
  // The usable segment runs from y 50 to y 150, so with 20 taken off each end the range is 70 to
  // 130.
  RouteEnds skipped = resolveJunction({0, 0}, 0, {{0, 0}, {50, 50}, {50, 150}});
  EXPECT_EQ(skipped.end, (ModelPoint{50, 70}));
  EXPECT_EQ(skipped.rangeY, 130);
  // The helper gives its marker the id 1 again, so the first marker has to go before the second
  // call.
  freeList(sheet->connections);
  freeList(sheet->sheetObjects);
  RouteEnds single = resolveJunction({0, 0}, 0, {{200, 100}});
  EXPECT_EQ(single.end, (ModelPoint{200, 100}));
  EXPECT_EQ(single.endExits.bits(), 15);
  EXPECT_EQ(single.rangeX, 0);
  EXPECT_EQ(single.rangeY, 0);
}

TEST_F(JunctionEnds, NearestFootOrBendOfALongerRoute) {
  const Points target = {{0, 0}, {100, 0}, {100, 100}, {200, 100}};
  struct Row {
    const char* name;
    ModelPoint start;
    std::int32_t angle;
    ModelPoint end;
    std::int32_t rangeX;
    std::uint8_t exits;
  };
  // The first start is only 50 from the vertical leg but 60 below the horizontal one it faces, and
  // the horizontal leg is expected. At the bend (100, 0) the legs run left and down, so a start
  // outside that angle may enter from above or from the right, 1 + 2 = 3. A start inside it gets
  // the horizontal leg from 20 to 80, entered from below.
  const Row rows[] = {
      {"foot straight above the start", {50, 60}, 2700, {50, 0}, 0, 5},
      {"foot on the vertical segment", {150, 50}, 0, {100, 50}, 0, 10},
      {"bend outside its angle", {300, -50}, 900, {100, 0}, 0, 3},
      {"inside the bend's angle onto its horizontal segment", {60, 30}, 0, {20, 0}, 80, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    freeList(sheet->connections);
    freeList(sheet->sheetObjects);
    const RouteEnds ends = resolveJunction(row.start, row.angle, target);
    EXPECT_EQ(ends.end, row.end);
    EXPECT_EQ(ends.rangeX, row.rangeX);
    EXPECT_EQ(ends.endExits.bits(), row.exits);
  }
}

// ---- routing states ----

TEST_F(ConnectionRouting, RoutesNewRoutesWithoutUndo) {
  addMarker(1, 0, 0, 900);
  addMarker(2, 100, 200, 2700);
  const std::uint32_t stamp = state.undoHistory->GetChangeStamp();
  // All three states lead to a newly built route and end as RoutedAutomatically. The markers face
  // each other vertically but are offset sideways, so the wire turns twice at half height, (0 +
  // 200) / 2 = 100.
  for (std::uint8_t routeState : {RouteState::RouteAnew, RouteState::Fresh, RouteState::RoutedAutomatically}) {
    SCOPED_TRACE(static_cast<int>(routeState));
    Verbindungsdefinition* connection =
        addConnection(EndKind::CrossReference, 1, EndKind::CrossReference, 2, routeState);
    RouteConnection(state, *sheet, *connection);
    EXPECT_EQ(routeOf(*connection), (Points{{0, 0}, {0, 100}, {100, 100}, {100, 200}}));
    EXPECT_EQ(connection->routeState, RouteState::RoutedAutomatically);
    // Removes the wire so that the next state does not meet one already leaving the same start;
    // for pins, an earlier wire changes the route, as the slanted step below shows.
    freeList(sheet->connections);
  }
  EXPECT_EQ(state.undoHistory->GetChangeStamp(), stamp);
  EXPECT_TRUE(ui.beeps().empty());
}

// "No attach range" is the value 0; it used to be compared as a coordinate,
// so ends at negative coordinates slid onto 0 or took a straight run they
// do not face, and the route missed its pin. Pin-to-pin routes of the
// worked examples, routed from real placed pins at the sheet's coordinates
// and shifted to negative ones: the same route, shifted, from pin to pin.
TEST_F(ConnectionRouting, PinToPinRoutesDoNotDependOnWhereTheSheetsOriginLies) {
  // A pin 20 from its symbol's position in the direction it points to.
  struct Pin {
    ModelPoint outer, inner;
  };
  const Pin right{{20, 0}, {10, 0}}, left{{-20, 0}, {-10, 0}}, up{{0, -20}, {0, -10}}, down{{0, 20}, {0, 10}};
  struct Row {
    const char* name;
    ModelPoint startAt;
    Pin start;
    ModelPoint endAt;
    Pin end;
    std::uint8_t endFlags;  // 0x01: a visible contact, which ends like a terminal
    bool occupiedStart;     // an earlier wire already leaves the start pin
    Points expected;
  };
  // Positions are those of the symbols, so each pin lies 20 further on: 120 and 380 for the facing
  // pins. The middle leg of a Z lies halfway between the pins, (220 + 580) / 2 = 400. The
  // terminal-like end stops 8 before its pin, 380 - 8 = 372. With the start occupied, the wire
  // first steps 20 right and 10 down.
  const Row rows[] = {
      {"facing pins", {100, 200}, right, {400, 200}, left, 0, false, {{120, 200}, {380, 200}}},
      {"L-shaped", {100, 200}, right, {400, 400}, up, 0, false, {{120, 200}, {400, 200}, {400, 380}}},
      {"L down to the left", {400, 200}, down, {100, 500}, right, 0, false, {{400, 220}, {400, 500}, {120, 500}}},
      {"Z-shaped", {100, 200}, down, {300, 600}, up, 0, false, {{100, 220}, {100, 400}, {300, 400}, {300, 580}}},
      {"Z upward", {100, 400}, right, {400, 100}, left, 0, false, {{120, 400}, {250, 400}, {250, 100}, {380, 100}}},
      {"terminal-like end", {100, 200}, right, {400, 400}, up, 0x01, false, {{120, 200}, {400, 200}, {400, 372}}},
      // An earlier wire leaves the start to the right.
      {"slanted step", {100, 200}, right, {400, 400}, up, 0, true, {{120, 200}, {140, 210}, {400, 210}, {400, 380}}},
  };
  // The shifts cover a sheet wholly at negative coordinates as well as routes that straddle 0.
  // With -250 the middle leg of "Z upward" falls on x 0 itself, and with -300 the end of the
  // Z-shaped route does.
  const ModelPoint shifts[] = {{0, 0}, {-5000, -7000}, {-300, -250}, {-250, 0}};
  ObjectId id = 1;
  for (const Row& row : rows) {
    for (const ModelPoint& shift : shifts) {
      SCOPED_TRACE(::testing::Message() << row.name << " shifted by " << shift.x << ", " << shift.y);
      // Only the connections are removed after each pass; the symbols stay, so ids must keep
      // rising or a pin could be looked up on a symbol from an earlier pass.
      const ObjectId startId = id++, endId = id++;
      addPinSymbol(startId, row.startAt.x + shift.x, row.startAt.y + shift.y, row.start.outer, row.start.inner);
      addPinSymbol(endId, row.endAt.x + shift.x, row.endAt.y + shift.y, row.end.outer, row.end.inner, row.endFlags);
      if (row.occupiedStart) {
        const ObjectId otherId = id++;
        addPinSymbol(otherId, 600 + shift.x, 200 + shift.y, left.outer, left.inner);
        Verbindungsdefinition* earlier =
            addConnection(EndKind::Pin, startId, EndKind::Pin, otherId, RouteState::RouteAnew, 1, 1);
        RouteConnection(state, *sheet, *earlier);
        // The slanted step depends on this wire really leaving from the start pin, so the test
        // stops here if it does not.
        ASSERT_EQ(routeOf(*earlier).front(), (ModelPoint{120 + shift.x, 200 + shift.y}));
      }
      Verbindungsdefinition* connection =
          addConnection(EndKind::Pin, startId, EndKind::Pin, endId, RouteState::RouteAnew, 1, 1);
      RouteConnection(state, *sheet, *connection);
      Points expected = row.expected;
      for (ModelPoint& point : expected) point = {point.x + shift.x, point.y + shift.y};
      EXPECT_EQ(routeOf(*connection), expected);
      freeList(sheet->connections);
    }
  }
}

TEST_F(ConnectionRouting, MissingEndGivesStateFourWithOneBeep) {
  // The definition is left without a contact, so symbol 5 is found but its pin 1 is not.
  Symboldefinition* definition = addDefinition(*state.project, 77);
  addPlaced(*sheet, definition->objectId, 0, 0)->objectId = 5;
  addMarker(2, 100, 200, 2700);
  struct Row {
    const char* name;
    std::uint8_t startKind;
    ObjectId startTarget;
    std::uint8_t endKind;
    ObjectId endTarget;
  };
  const Row rows[] = {
      {"pin number missing from the drawing", EndKind::Pin, 5, EndKind::CrossReference, 2},
      {"deleted start", EndKind::CrossReference, 44, EndKind::CrossReference, 2},
      {"free end", EndKind::CrossReference, 2, EndKind::FreeOther, 2},
      {"junction onto a missing connection", EndKind::CrossReference, 2, EndKind::Junction, 4444},
      {"start kind a junction", EndKind::Junction, 2, EndKind::CrossReference, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* connection = addConnection(row.startKind, row.startTarget, row.endKind, row.endTarget);
    // The flags and points are set beforehand so that any change would show: a route whose end
    // cannot be resolved keeps both and only its state changes.
    connection->flags = 0x0103;
    setRoute(*connection, {{1, 2}, {3, 4}});
    // Beeps add up over the rows, so each row compares with the count taken just before its own
    // call.
    const std::size_t beeps = ui.beeps().size();
    RouteConnection(state, *sheet, *connection);
    EXPECT_EQ(connection->routeState, RouteState::EndMissing);
    EXPECT_EQ(ui.beeps().size(), beeps + 1);
    EXPECT_EQ(ui.beeps().back(), 0u);
    EXPECT_EQ(routeOf(*connection), (Points{{1, 2}, {3, 4}}));
    EXPECT_EQ(connection->flags, 0x0103);
  }
}

TEST_F(ConnectionRouting, LabelIsPlacedAfterRouting) {
  addMarker(1, 0, 0, 900);
  addMarker(2, 100, 200, 2700);
  Verbindungsdefinition* connection = addConnection(EndKind::CrossReference, 1, EndKind::CrossReference, 2);
  int placed = 0;
  // Runs inside RouteConnection. It checks that the wire already has its final state when the
  // label is placed, and counts the calls, because a wire without a label must not reach it at
  // all.
  const ConnectionLabelPlacer placer = [&](Verbindungsdefinition& routed, Blattdefinition& on) {
    EXPECT_EQ(&routed, connection);
    EXPECT_EQ(&on, sheet);
    EXPECT_EQ(routed.routeState, RouteState::RoutedAutomatically);
    ++placed;
  };
  RouteConnection(state, *sheet, *connection, placer);
  EXPECT_EQ(placed, 0);
  connection->label = std::make_unique<Bezeichnungsdefinition>();
  // Puts the wire back into its starting state so that the two calls differ only in the label.
  connection->routeState = RouteState::RouteAnew;
  RouteConnection(state, *sheet, *connection, placer);
  EXPECT_EQ(placed, 1);
}

// A marker pointing down to a busbar point that follows its wire, straight
// below it: down to the bar's line, then 50 to the right, where the busbar
// point now sits.
TEST_F(ConnectionRouting, RouteToAFollowingBusbarPointEndsFiftyRight) {
  addMarker(1, 100, 100, 900);
  // The bar's own x of 0 does not matter, because endNumber 1 lets the route decide it. Resolving
  // alone would put the point under the start at 100; building the route moves it on to 150 and
  // stores that in the bar.
  Blattobjekt* bar = addObject(2, SheetObjectType::BusbarPoint, 0, 300);
  bar->busbar.length = 400;
  Verbindungsdefinition* connection =
      addConnection(EndKind::CrossReference, 1, EndKind::BusbarPoint, 2, RouteState::RouteAnew, 1, 1);
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{100, 100}, {100, 300}, {150, 300}}));
  EXPECT_EQ(bar->x, 150);
}

// A junction whose start lies level with the target's attach range meets it
// straight, the end sliding along the range.
TEST_F(ConnectionRouting, JunctionWithinTheRangeIsMetStraight) {
  addMarker(1, 0, 150, 1800);
  Verbindungsdefinition* target = addConnection(EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedByHand);
  // The attach range on this segment runs from 120 to 180. The start at y 150 lies within it and
  // its marker points right, so the end slides to 150 and no bend is needed.
  setRoute(*target, {{200, 100}, {200, 200}});
  Verbindungsdefinition* connection = addConnection(EndKind::CrossReference, 1, EndKind::Junction, target->objectId);
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{0, 150}, {200, 150}}));
  EXPECT_EQ(connection->routeState, RouteState::RoutedAutomatically);
}

// ---- kept routes ----

TEST_F(ConnectionRouting, JustDrawnRouteGainsItsEnd) {
  addMarker(1, 0, 0, 1800);
  addMarker(2, 150, 80, 2700);
  Verbindungsdefinition* connection =
      addConnection(EndKind::CrossReference, 1, EndKind::CrossReference, 2, RouteState::HandRouteDrawn);
  connection->flags = kRouteMovedBySpreading | kRouteBridge | kRouteTargetGuideLeftUp;
  // The drawn points stop at (100, 0), short of the marker at (150, 80). The last leg is
  // lengthened to x 150 and one point is added for the way down. Of the three flags set above only
  // kRouteMovedBySpreading is cleared.
  setRoute(*connection, {{0, 0}, {100, 0}});
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{0, 0}, {150, 0}, {150, 80}}));
  EXPECT_EQ(connection->routeState, RouteState::RoutedByHand);
  EXPECT_EQ(connection->flags, kRouteBridge | kRouteTargetGuideLeftUp);
}

TEST_F(ConnectionRouting, MovedHandRouteFollowsItsStartAxisParallel) {
  SymbolListendefinition* placed = addPinSymbol(1, 30, 0, {0, 20}, {0, 10});
  addMarker(2, 200, 100, 0);
  Verbindungsdefinition* connection =
      addConnection(EndKind::Pin, 1, EndKind::CrossReference, 2, RouteState::HandRouteMoved);
  // The stored start is still the old pin position (0, 20), while the symbol now puts the pin at
  // (30, 20). The first leg is vertical, so its lower corner moves along to x 30 and the
  // horizontal leg becomes shorter; the far end is untouched.
  setRoute(*connection, {{0, 20}, {0, 100}, {200, 100}});
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{30, 20}, {30, 100}, {200, 100}}));
  EXPECT_EQ(connection->routeState, RouteState::RoutedByHand);
  (void)placed;
}

// A moved end of a route that ends with a slanted step: the step moves as a
// whole and the corner before it follows, so that its leg stays vertical.
TEST_F(ConnectionRouting, MovedEndKeepsTheSlantedEndStep) {
  addMarker(1, 0, 0, 1800);
  addMarker(2, 230, 100, 2700);
  Verbindungsdefinition* connection =
      addConnection(EndKind::CrossReference, 1, EndKind::CrossReference, 2, RouteState::HandRouteMoved);
  connection->flags = kRouteEndOffsetStep;
  // The end moves from x 200 to 230. Both points of the step shift by 30, and so does the corner
  // (190, 0), which becomes (220, 0); the first point stays at the start marker.
  setRoute(*connection, {{0, 0}, {190, 0}, {190, 80}, {200, 100}});
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{0, 0}, {220, 0}, {220, 80}, {230, 100}}));
  EXPECT_EQ(connection->flags, kRouteEndOffsetStep);
}

TEST_F(ConnectionRouting, KeptRouteWithOnePointStaysAsItIs) {
  addMarker(1, 0, 0, 1800);
  addMarker(2, 150, 80, 2700);
  Verbindungsdefinition* connection =
      addConnection(EndKind::CrossReference, 1, EndKind::CrossReference, 2, RouteState::HandRouteMoved);
  // A single point has no segment that could be adjusted. The route is left alone and its state
  // stays HandRouteMoved, neither completed nor reported as missing an end.
  setRoute(*connection, {{5, 5}});
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{5, 5}}));
  EXPECT_EQ(connection->routeState, RouteState::HandRouteMoved);
}

TEST_F(ConnectionRouting, KeptRouteStopsEightShortOfATerminal) {
  addMarker(1, 0, 0, 1800);
  addObject(2, SheetObjectType::TerminalPoint, 150, 80);
  Verbindungsdefinition* connection =
      addConnection(EndKind::CrossReference, 1, EndKind::TerminalPoint, 2, RouteState::HandRouteMoved);
  // The last leg comes from above and is lengthened from y 60 to 72, which is 80 - 8.
  setRoute(*connection, {{0, 0}, {150, 0}, {150, 60}});
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{0, 0}, {150, 0}, {150, 72}}));
}

// A hand route of one segment whose end moved: the other end stays where it
// is (terminal-like ends 8 short along the wire, offset steps included), and
// when the ends no longer line up the wire turns twice halfway.
TEST_F(ConnectionRouting, MovedEndOfAOneSegmentRouteLeavesTheOtherEndWhereItIs) {
  struct Row {
    const char* name;
    std::uint8_t startKind, endKind;
    ModelPoint start, end;
    std::uint16_t flags;
    Points route;
    Points expected;
  };
  // The turn lies halfway between the points where the wire really ends. With a terminal at the
  // end, the wire runs from 0 to 92 and turns at 46; with one at the start, it runs from 8 to 100
  // and turns at 54. The third row only gets longer: x 10 is unchanged, so the slanted segment
  // stays a single one.
  const Row rows[] = {
      {"terminal end moved sideways",
       EndKind::CrossReference,
       EndKind::TerminalPoint,
       {0, 0},
       {30, 100},
       0,
       {{0, 0}, {0, 92}},
       {{0, 0}, {0, 46}, {30, 46}, {30, 92}}},
      {"terminal start moved sideways",
       EndKind::TerminalPoint,
       EndKind::CrossReference,
       {30, 0},
       {0, 100},
       0,
       {{0, 8}, {0, 100}},
       {{30, 8}, {30, 54}, {0, 54}, {0, 100}}},
      {"end with an offset step moved along the wire",
       EndKind::CrossReference,
       EndKind::CrossReference,
       {0, 0},
       {10, 150},
       kRouteEndOffsetStep,
       {{0, 0}, {10, 100}},
       {{0, 0}, {10, 150}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    freeList(sheet->connections);
    freeList(sheet->sheetObjects);
    // Both ends take the same path: the start gets id 1 and the end id 2, which the connection
    // below uses as its targets.
    for (auto [id, kind, at] : {std::tuple{1, row.startKind, row.start}, std::tuple{2, row.endKind, row.end}}) {
      if (kind == EndKind::TerminalPoint) {
        addObject(id, SheetObjectType::TerminalPoint, at.x, at.y);
      } else {
        addMarker(id, at.x, at.y, 900);
      }
    }
    Verbindungsdefinition* connection = addConnection(row.startKind, 1, row.endKind, 2, RouteState::HandRouteMoved);
    connection->flags = row.flags;
    setRoute(*connection, row.route);
    RouteConnection(state, *sheet, *connection);
    EXPECT_EQ(routeOf(*connection), row.expected);
    EXPECT_EQ(connection->routeState, RouteState::RoutedByHand);
  }
}

// A hand route onto another connection is placed again on the target: level
// with its last point when the target crosses that level, otherwise near the
// target's nearer end.
TEST_F(ConnectionRouting, KeptJunctionEndIsPlacedOnTheTarget) {
  struct Row {
    const char* name;
    Points route;
    Points expected;
  };
  // The target is a vertical line at x 200 from y 0 to 200. In the first row the last leg is
  // vertical, so it moves to x 200 as a whole, together with its corner at (150, 0). In the second
  // the last leg is horizontal and is simply lengthened from 150 to 200.
  const Row rows[] = {
      {"target crosses the last vertical segment's level",
       {{0, 0}, {150, 0}, {150, 50}},
       {{0, 0}, {200, 0}, {200, 50}}},
      {"near the target's first point", {{0, 50}, {150, 50}}, {{0, 50}, {200, 50}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    freeList(sheet->connections);
    freeList(sheet->sheetObjects);
    // The start marker sits exactly on the route's first point, so only the junction end can
    // change the route.
    addMarker(1, row.route[0].x, row.route[0].y, 1800);
    Verbindungsdefinition* target = addConnection(EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedByHand);
    setRoute(*target, {{200, 0}, {200, 200}});
    Verbindungsdefinition* connection =
        addConnection(EndKind::CrossReference, 1, EndKind::Junction, target->objectId, RouteState::RoutedByHand);
    setRoute(*connection, row.route);
    RouteConnection(state, *sheet, *connection);
    EXPECT_EQ(routeOf(*connection), row.expected);
  }
}

TEST_F(ConnectionRouting, KeptJunctionOntoASinglePointKeepsItsEnd) {
  addMarker(1, 0, 0, 1800);
  Verbindungsdefinition* target = addConnection(EndKind::Free, 0, EndKind::Free, 0, RouteState::RoutedByHand);
  // A target of one point offers no segment to attach to. The route keeps its old end and its
  // state, and the end does not count as missing.
  setRoute(*target, {{200, 0}});
  Verbindungsdefinition* connection =
      addConnection(EndKind::CrossReference, 1, EndKind::Junction, target->objectId, RouteState::RoutedByHand);
  setRoute(*connection, {{0, 0}, {150, 0}, {150, 50}});
  RouteConnection(state, *sheet, *connection);
  EXPECT_EQ(routeOf(*connection), (Points{{0, 0}, {150, 0}, {150, 50}}));
  EXPECT_EQ(connection->routeState, RouteState::RoutedByHand);
}

// ---- marking for rerouting ----

TEST_F(ConnectionRouting, MarkForRerouteInvalidatesTheSelectedSymbolsWires) {
  SymbolListendefinition* moved = addPinSymbol(1, 0, 0, {20, 0}, {10, 0});
  addPinSymbol(2, 300, 0, {-20, 0}, {-10, 0});
  // The selection is set by hand, so the flag on the symbol and the count in the selection both
  // have to be filled in.
  moved->selected = 1;
  state.selection.placedSymbols = 1;
  Verbindungsdefinition* automatic =
      addConnection(EndKind::Pin, 1, EndKind::Pin, 2, RouteState::RoutedAutomatically, 1, 1);
  Verbindungsdefinition* byHand = addConnection(EndKind::Pin, 2, EndKind::Pin, 1, RouteState::RoutedByHand, 1, 1);
  Verbindungsdefinition* other = addConnection(EndKind::Pin, 2, EndKind::Pin, 2, RouteState::RoutedAutomatically, 1, 1);
  // Neither end of this wire is on the selected symbol, but its target `automatic` is, so it must
  // be marked through the wire it joins.
  Verbindungsdefinition* junction =
      addConnection(EndKind::Pin, 2, EndKind::Junction, automatic->objectId, RouteState::RoutedByHand, 1, 0);
  Verbindungsdefinition* fresh = addConnection(EndKind::Pin, 1, EndKind::Pin, 2, RouteState::Fresh, 1, 1);
  const std::uint32_t stamp = state.undoHistory->GetChangeStamp();
  // With both pointers null the selection decides. Automatic routes become RouteAnew, hand routes
  // HandRouteMoved so that their shape is kept, and a Fresh route stays as it is because it will
  // be built anyway. Unlike routing itself, marking changes the undo stamp.
  MarkForReroute(state, nullptr, nullptr);
  EXPECT_EQ(automatic->routeState, RouteState::RouteAnew);
  EXPECT_EQ(byHand->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(other->routeState, RouteState::RoutedAutomatically);
  EXPECT_EQ(junction->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(fresh->routeState, RouteState::Fresh);
  EXPECT_NE(state.undoHistory->GetChangeStamp(), stamp);
}

TEST_F(ConnectionRouting, MarkForRerouteTakesStackedBusbarPointsAlong) {
  addObject(9, SheetObjectType::TerminalPoint, 900, 900);
  struct Row {
    std::uint8_t positioning;
    bool selected;
    std::uint8_t expected;
  };
  // Only the first bar is selected, so the other rows show which unselected bars have their wires
  // marked because of it.
  const Row rows[] = {
      {0x00, true, RouteState::RouteAnew},             // selected, stacked from the top
      {0x00, false, RouteState::RouteAnew},            // same side, stacked automatically
      {0x02, false, RouteState::RoutedAutomatically},  // fixed position
      {0x01, false, RouteState::RoutedAutomatically},  // the other side
  };
  std::vector<Verbindungsdefinition*> connections;
  ObjectId id = 1;
  for (const Row& row : rows) {
    Blattobjekt* bar = addObject(id, SheetObjectType::BusbarPoint, 0, 0);
    bar->busbar.positioning = row.positioning;
    bar->selected = row.selected ? 1 : 0;
    // Collected in the order of the rows, since the final loop matches wires and expectations by
    // index.
    connections.push_back(
        addConnection(EndKind::BusbarPoint, id, EndKind::TerminalPoint, 9, RouteState::RoutedAutomatically));
    ++id;
  }
  state.selection.sheetObjects = 1;
  MarkForReroute(state, nullptr, nullptr);
  for (std::size_t index = 0; index < connections.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(connections[index]->routeState, rows[index].expected);
  }
}

TEST_F(ConnectionRouting, MarkForRerouteWithADefinitionVisitsEverySheet) {
  SymbolListendefinition* here = addPinSymbol(1, 0, 0, {20, 0}, {10, 0});
  Blattdefinition* otherSheet = addSheet(*state.project->installations);
  SymbolListendefinition* there = addPlaced(*otherSheet, here->symbolId, 0, 0);
  there->objectId = 7;
  // Built by hand because addConnection always appends to the fixture's own sheet. Only the second
  // end is set, so the wire has to be found through that end.
  auto* elsewhere = appendToList(otherSheet->connections, new Verbindungsdefinition);
  elsewhere->end2Kind = EndKind::Pin;
  elsewhere->end2Target = 7;
  elsewhere->routeState = RouteState::RoutedByHand;
  Verbindungsdefinition* local = addConnection(EndKind::Pin, 1, EndKind::Free, 0, RouteState::RoutedAutomatically);
  // Nothing is selected here. The definition alone has to lead to each symbol placed from it, on
  // the other sheet as well as the current one, and the new state again depends on whether the
  // wire was routed by hand.
  MarkForReroute(state, nullptr, state.FindSymbol(nullptr, -1, here->symbolId));
  EXPECT_EQ(elsewhere->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(local->routeState, RouteState::RouteAnew);
}

// ---- obstacle tests ----

TEST_F(ConnectionRouting, FindBlockingSymbolByInsetBoxAndApproachMargin) {
  // Placed before `near` although it lies further right, so that list order and distance disagree.
  // Its inset box is 295 to 385 across and 45 to 75 down, so a line at y 50 crosses both symbols.
  SymbolListendefinition* far = addPlaced(*sheet, 0, 300, 60);
  far->bounds[0] = -10;
  far->bounds[1] = -20;
  far->bounds[2] = 90;
  far->bounds[3] = 20;
  SymbolListendefinition* near = addPlaced(*sheet, 0, 110, 40);
  near->bounds[2] = 90;
  near->bounds[3] = 40;
  // Inset box of `near`: 115..195 x 45..75; 100 > 115 - 20, and y 50 is within.
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 0, 50, 100, 50, false), near);
  // Stops at 94, short of 115 - 20 = 95, and is therefore still clear.
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 0, 50, 94, 50, false), nullptr);
  // With the last argument false the symbol placed first is returned; with true it is the one
  // nearest to the line's start, so reversing the line turns the answer from `near` to `far`. The
  // second argument names a symbol to leave out.
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 0, 50, 1000, 50, false), far);
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 0, 50, 1000, 50, true), near);
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 1000, 50, 0, 50, true), far);
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, far, 0, 50, 1000, 50, false), near);
  // The same margin applies to vertical lines: the box begins at y 45, so a line down to 30 passes
  // the limit of 25 while one down to 20 does not.
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 150, 0, 150, 30, false), near);
  EXPECT_EQ(FindBlockingSymbol(sheet->placedSymbols, nullptr, 150, 0, 150, 20, false), nullptr);
}

TEST_F(ConnectionRouting, FindBlockingObjectTestsTerminalPointsOnly) {
  // The marker lies right on the tested line and must still not be reported.
  addMarker(1, 60, 0, 0);
  Blattobjekt* terminal = addObject(2, SheetObjectType::TerminalPoint, 100, 0);
  // The limit is 28 before the terminal point, at x 72: a line ending at 73 is blocked and one
  // ending at 72 is not.
  EXPECT_EQ(FindBlockingObject(sheet->sheetObjects, nullptr, 0, 0, 73, 0, false), terminal);
  EXPECT_EQ(FindBlockingObject(sheet->sheetObjects, nullptr, 0, 0, 72, 0, false), nullptr);
  // The line runs right through the terminal point, but that is the object left out, and the
  // marker does not count, so nothing is found.
  EXPECT_EQ(FindBlockingObject(sheet->sheetObjects, terminal, 0, 0, 200, 0, false), nullptr);
}

}  // namespace
}  // namespace kd::test
