/*
 * Checks the upkeep of a sheet's wires when something is spliced into them, removed, pasted or
 * dragged. The fixture builds one installation with one sheet; a case adds symbols, sheet objects
 * and wires with given ids, runs the operation inside undoGroup() and compares the wires' ends,
 * routes and list order, often again after Undo and Redo. Ends refer to objects by id, and many
 * cases use ids that exist nowhere on the sheet where only the end itself matters. The operations
 * leave most routing to a later pass and mark the wires for it through routeState, so the states
 * are compared as well.
 */
#include "geometry/connection_maintenance.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "connection_end.h"
#include "geometry/connection_routing.h"
#include "geometry_test_support.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

// Returns the wires themselves in list order, so a case can tell a kept wire from a new one with
// equal ends and can see that Undo restores the order too.
std::vector<Verbindungsdefinition*> connectionsOf(const Blattdefinition& sheet) {
  std::vector<Verbindungsdefinition*> list;
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    list.push_back(connection);
  }
  return list;
}

End startOf(const Verbindungsdefinition& connection) {
  return {connection.end1Kind, connection.end1Target, connection.end1Number};
}
End endOf(const Verbindungsdefinition& connection) {
  return {connection.end2Kind, connection.end2Target, connection.end2Number};
}

// The sheet and the installation carry fixed ids, 7001 and 7000, because strip entries and
// cross-references store them and the paste cases compare them.
class ConnectionMaintenance : public ::testing::Test {
 protected:
  ConnectionMaintenance() {
    state.project = std::make_unique<Projektdefinition>();
    installation = addInstallation(*state.project);
    installation->objectId = 7000;
    sheet = addSheet(*installation);
    sheet->objectId = 7001;
    sheet->installationId = 7000;
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    state.undoHistory->SelectHistory(sheet, false);
    // A recorded segment shift is undone by dragging the segment again, and the undo history
    // reaches the drag through this hook. Without it the undo cases for drags could not put a
    // route back.
    installSegmentDragHook(state);
  }

  // A placed symbol at (x, y) with the given box whose definition has one
  // contact per entry: pin number, contact point, direction point.
  struct Contact {
    std::int32_t pin;
    ModelPoint point;
    ModelPoint direction;
  };
  // Contact points, direction points and box are relative to (x, y). The definition gets id +
  // 1000, so each symbol has its own contacts.
  SymbolListendefinition* addSymbol(ObjectId id, std::int32_t x, std::int32_t y, BoundingBox box,
                                    std::initializer_list<Contact> contacts) {
    Symboldefinition* definition = addDefinition(*state.project, id + 1000);
    for (const Contact& contact : contacts) {
      GraphElement element = makeContact(contact.point, contact.direction);
      element.contact.pinNumber = contact.pin;
      definition->drawing->elements.push_back(std::move(element));
    }
    SymbolListendefinition* placed = addPlaced(*sheet, definition->objectId, x, y);
    placed->objectId = id;
    placed->bounds[0] = box.x1;
    placed->bounds[1] = box.y1;
    placed->bounds[2] = box.x2;
    placed->bounds[3] = box.y2;
    return placed;
  }

  // A two-pin symbol standing upright: pin 1 on top, pin 2 at the bottom.
  SymbolListendefinition* addUpright(ObjectId id, std::int32_t x, std::int32_t y) {
    // Placed at (100, 150), the symbol covers x 90 to 110 and y 130 to 170, with pin 1 at (100,
    // 130) and pin 2 at (100, 170).
    return addSymbol(id, x, y, {-10, -20, 10, 20}, {{1, {0, -20}, {0, -10}}, {2, {0, 20}, {0, 10}}});
  }

  Blattobjekt* addObject(ObjectId id, std::uint8_t type, std::int32_t x, std::int32_t y) {
    auto* object = appendToList(sheet->sheetObjects, new Blattobjekt);
    object->objectId = id;
    object->type = type;
    object->x = x;
    object->y = y;
    return object;
  }

  // The route may be left empty where a case looks only at the ends. The wire key 33 is there to
  // show that a wire split off another one takes over its key.
  Verbindungsdefinition* addConnection(ObjectId id, End start, End end, std::uint8_t routeState, const Points& route) {
    auto* connection = appendToList(sheet->connections, new Verbindungsdefinition);
    connection->objectId = id;
    connection->end1Kind = start.kind;
    connection->end1Target = start.id;
    connection->end1Number = start.pin;
    connection->end2Kind = end.kind;
    connection->end2Target = end.id;
    connection->end2Number = end.pin;
    connection->routeState = routeState;
    connection->wireKey = 33;
    setRoute(*connection, route);
    return connection;
  }

  // Whatever the action records becomes a single undo step. An ASSERT that fails inside the action
  // leaves only the lambda, so the group is closed all the same.
  void undoGroup(const std::function<void()>& action) {
    state.undoHistory->Group(true);
    action();
    state.undoHistory->Group(false);
  }

  // Stands before state, so it is built first and outlives it. It collects the message boxes
  // instead of showing them.
  ScriptedUiServices ui;
  EditorState state;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
};

constexpr std::uint8_t kAuto = RouteState::RoutedAutomatically;
constexpr std::uint8_t kHand = RouteState::RoutedByHand;

// ---- MayConnectEnds ----

TEST_F(ConnectionMaintenance, MayConnectEndsRefusesPairsJoinedDirectlyOrThroughOneJunction) {
  // ConnectionEnd lists the pin before the object id, the other way round from End: a is pin 1 of
  // object 10, which addConnection below writes as {EndKind::Pin, 10, 1}.
  const ConnectionEnd a{EndKind::Pin, 1, 10}, b{EndKind::Pin, 2, 20}, c{EndKind::Pin, 1, 30},
      d{EndKind::TerminalPoint, 0, 40}, free{EndKind::Pin, 1, 50};
  addConnection(100, {EndKind::Pin, 10, 1}, {EndKind::Pin, 20, 2}, kAuto, {});
  // Pin 1 of object 30 meets wire 100 at a junction, which counts as being joined to both ends of
  // that wire, to a as well as to b.
  addConnection(101, {EndKind::Pin, 30, 1}, {EndKind::Junction, 100, 0}, kAuto, {});
  EXPECT_FALSE(MayConnectEnds(state, a, b));
  EXPECT_FALSE(MayConnectEnds(state, b, a));
  EXPECT_FALSE(MayConnectEnds(state, c, a));
  EXPECT_FALSE(MayConnectEnds(state, b, c));
  EXPECT_TRUE(MayConnectEnds(state, c, d));
  EXPECT_TRUE(MayConnectEnds(state, a, free));
  // The pin number is part of the end.
  EXPECT_TRUE(MayConnectEnds(state, {EndKind::Pin, 3, 10}, b));
  state.currentSheet = nullptr;
  // Without a sheet there are no wires to find, so even the joined pair is allowed.
  EXPECT_TRUE(MayConnectEnds(state, a, b));
}

// ---- CollectCrossingConnections ----

TEST_F(ConnectionMaintenance, CollectsSegmentsSpanningTheBoxVerticalFirstSortedByKey) {
  addConnection(1, {}, {}, kAuto, {{0, 150}, {400, 150}});          // horizontal, right
  addConnection(2, {}, {}, kAuto, {{400, 120}, {0, 120}});          // horizontal, left
  addConnection(3, {}, {}, kAuto, {{130, 0}, {130, 400}});          // vertical, down
  addConnection(4, {}, {}, kAuto, {{0, 0}, {110, 0}, {110, 400}});  // second segment, down
  addConnection(5, {}, {}, kAuto, {{110, 400}, {110, 0}});          // up, same key as 4
  addConnection(6, {}, {}, kAuto, {{120, 0}, {120, 100}});          // ends on the box edge
  addConnection(7, {}, {}, kAuto, {{0, 100}, {400, 100}});          // along the top edge: spans
  addConnection(8, {}, {}, kAuto, {{0, 99}, {400, 99}});            // above the box
  const std::vector<CrossingRecord> crossings = CollectCrossingConnections(sheet, 100, 100, 200, 200);
  std::vector<ObjectId> order;
  for (const CrossingRecord& crossing : crossings) order.push_back(crossing.connection->objectId);
  // Vertical crossings come first, by x: 110, 110, 130. The horizontal ones follow by y: 100, 120,
  // 150. Equal keys keep the list order, 4 before 5. Wire 6 ends on the box edge without passing
  // through and wire 8 runs one unit above the box, so neither is collected.
  EXPECT_EQ(order, (std::vector<ObjectId>{4, 5, 3, 7, 2, 1}));
  ASSERT_EQ(crossings.size(), 6u);
  EXPECT_FALSE(crossings[0].horizontal);
  EXPECT_EQ(crossings[0].key, 110);
  // The segment is named by the route point it starts at, here the second point of wire 4, whose
  // first segment runs outside the box.
  EXPECT_EQ(crossings[0].segment, crossings[0].connection->routePoints->next);
  EXPECT_TRUE(crossings[5].horizontal);
  EXPECT_EQ(crossings[5].key, 150);
  // No pins are chosen yet; 0 stays until AssignSplicePins fills both sides.
  EXPECT_EQ(crossings[5].pinTopLeft, 0);
  EXPECT_TRUE(CollectCrossingConnections(nullptr, 0, 0, 1, 1).empty());
}

// ---- AssignSplicePins ----

TEST_F(ConnectionMaintenance, TwoWiresThroughFourContactsTakeTheNearestPairsAndTheNearerWireWinsAContest) {
  // Contacts at x -20 and 20 (relative), on top and at the bottom.
  SymbolListendefinition* placed = addSymbol(
      1, 100, 100, {-30, -20, 30, 20},
      {{1, {-20, -20}, {-20, -10}}, {2, {20, -20}, {20, -10}}, {3, {-20, 20}, {-20, 10}}, {4, {20, 20}, {20, 10}}});
  struct Row {
    const char* name;
    std::int32_t firstX, secondX;
    std::int32_t firstTop, firstBottom, secondTop, secondBottom;
  };
  // The contact pairs stand at x = 80 and x = 120 on the sheet. In the second row the wire at 98
  // is 18 from the left pair and 22 from the right, the wire at 85 only 5 from the left. The
  // nearer wire gets pins 1 and 3, and the other has to move over to 2 and 4.
  const Row rows[] = {
      {"each wire near its own pair", 78, 121, 1, 3, 2, 4},
      // Both are nearest to the left pair; the second wire is nearer and wins it.
      {"contested left pair", 98, 85, 2, 4, 1, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    freeList(sheet->connections);
    addConnection(1, {}, {}, kAuto, {{row.firstX, 0}, {row.firstX, 300}});
    addConnection(2, {}, {}, kAuto, {{row.secondX, 0}, {row.secondX, 300}});
    // The box is the symbol's own, shifted to its place: 100 - 30, 100 - 20, 100 + 30 and 100 +
    // 20.
    std::vector<CrossingRecord> crossings = CollectCrossingConnections(sheet, 70, 80, 130, 120);
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_TRUE(AssignSplicePins(state, *placed, crossings));
    for (const CrossingRecord& crossing : crossings) {
      // Crossings are sorted by position, so in the second row the second wire comes first. The
      // wire is therefore told by its id, not by its index.
      const bool first = crossing.connection->objectId == 1;
      EXPECT_EQ(crossing.pinTopLeft, first ? row.firstTop : row.secondTop);
      EXPECT_EQ(crossing.pinBottomRight, first ? row.firstBottom : row.secondBottom);
    }
  }
}

TEST_F(ConnectionMaintenance, PointContactsTakeTheSidesOfTheNearestBoxEdges) {
  // Point contacts (direction point = contact point): a corner-near contact
  // at equal distance from the top and the right edge counts for both.
  SymbolListendefinition* placed = addSymbol(
      1, 0, 0, {-40, -20, 40, 20}, {{1, {30, -10}, {30, -10}}, {2, {-30, -10}, {-30, -10}}, {3, {0, 15}, {0, 15}}});
  // Pin 1 at (30, -10) is 10 from the right and 10 from the top edge and counts for both; pin 2
  // does the same at the left and the top. Pin 3 is 5 from the bottom edge.
  addConnection(1, {}, {}, kAuto, {{-100, -10}, {100, -10}});  // horizontal through pins 1 and 2
  addConnection(2, {}, {}, kAuto, {{0, -100}, {0, 100}});      // vertical: only pin 3 at the bottom
  std::vector<CrossingRecord> crossings = CollectCrossingConnections(sheet, -40, -20, 40, 20);
  ASSERT_EQ(crossings.size(), 2u);
  // The vertical crossing is served first. On the top side pins 1 and 2 are both 30 away from its
  // x = 0, and the earlier pin gets it.
  EXPECT_TRUE(AssignSplicePins(state, *placed, crossings));
  EXPECT_FALSE(crossings[0].horizontal);
  EXPECT_EQ(crossings[0].pinTopLeft, 1);  // pin 1 still had its top side
  EXPECT_EQ(crossings[0].pinBottomRight, 3);
  EXPECT_EQ(crossings[1].pinTopLeft, 2);
  // Taking the top side costs pin 1 its top and left sides only: its right
  // side still takes the horizontal wire.
  EXPECT_EQ(crossings[1].pinBottomRight, 1);
}

// ---- InsertSymbolIntoConnections ----

TEST_F(ConnectionMaintenance, SplicingIntoAnAutomaticWireKeepsItAndAddsOneWireInEitherDirection) {
  for (const bool downward : {true, false}) {
    SCOPED_TRACE(downward ? "running down" : "running up");
    // The symbol and wires of the previous row go, and with them the history whose steps still
    // refer to them. The sheet's history is then selected again for the new row.
    freeList(sheet->connections);
    freeList(sheet->placedSymbols);
    state.undoHistory->Clear();
    state.undoHistory->SelectHistory(sheet, false);
    SymbolListendefinition* placed = addUpright(1, 100, 150);
    const End top{EndKind::Pin, 90, 1}, bottom{EndKind::Pin, 91, 1};
    Verbindungsdefinition* wire = downward ? addConnection(500, top, bottom, kAuto, {{100, 0}, {100, 300}})
                                           : addConnection(500, bottom, top, kAuto, {{100, 300}, {100, 0}});
    bool split = false;
    // The position is passed as y before x: the symbol stands at (100, 150). With no wire given,
    // the function looks for the wires that cross the symbol's box by itself.
    undoGroup([&] { split = InsertSymbolIntoConnections(state, nullptr, placed, nullptr, 150, 100, kSpliceSymbol); });
    EXPECT_TRUE(split);
    const auto list = connectionsOf(*sheet);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], wire);
    EXPECT_EQ(wire->routeState, RouteState::RouteAnew);
    // The kept wire ends at the pin facing its start, the new one runs on
    // from the far pin to the old end.
    EXPECT_EQ(endOf(*wire), (End{EndKind::Pin, 1, downward ? 1 : 2}));
    EXPECT_EQ(startOf(*list[1]), (End{EndKind::Pin, 1, downward ? 2 : 1}));
    EXPECT_EQ(endOf(*list[1]), downward ? bottom : top);
    EXPECT_EQ(list[1]->routeState, RouteState::RouteAnew);
    EXPECT_EQ(list[1]->wireKey, 33);
    // The new pieces may lie differently from the old wire, so the sheet's segments have to be
    // spread again.
    EXPECT_TRUE(state.respreadRequested);
    state.Undo();
    ASSERT_EQ(connectionsOf(*sheet), (std::vector<Verbindungsdefinition*>{wire}));
    EXPECT_EQ(endOf(*wire), downward ? bottom : top);
    // An invalidated route stays invalid: the next repaint routes it again.
    EXPECT_EQ(wire->routeState, RouteState::RouteAnew);
  }
}

TEST_F(ConnectionMaintenance, SplicingIntoAHandRouteReplacesItByTwoWiresKeepingThePoints) {
  SymbolListendefinition* placed = addUpright(1, 100, 150);
  const End start{EndKind::Pin, 90, 1}, end{EndKind::Pin, 91, 1};
  Verbindungsdefinition* wire = addConnection(500, start, end, kHand, {{0, 0}, {100, 0}, {100, 300}, {200, 300}});
  // Its label goes with the part from its start (as an automatic route's
  // does, which keeps its start); once it was lost with the wire.
  Bezeichnungsdefinition* label = NewBezeichnung(&wire->label);
  label->dx = 12;
  label->shiftMin = -999999;
  label->shiftMax = 999999;
  SetTextField(&label->text, "L1-A", &label->textLength, false);
  Verbindungsdefinition* branch =
      addConnection(501, {EndKind::Pin, 92, 1}, {EndKind::Junction, 500, 0}, kAuto, {{300, 50}, {100, 50}});
  undoGroup([&] { EXPECT_TRUE(InsertSymbolIntoConnections(state, nullptr, placed, nullptr, 150, 100, 1)); });
  const auto list = connectionsOf(*sheet);
  ASSERT_EQ(list.size(), 3u);  // branch, second part, first part
  // Both parts stand behind the successor of the wire they replace, here the branch, and the part
  // from the old start comes before the one to the old end. Without a successor the order is
  // reversed, as the case at the range's ends shows.
  Verbindungsdefinition* lower = list[2];
  Verbindungsdefinition* upper = list[1];
  ASSERT_NE(upper->label, nullptr);
  EXPECT_STREQ(upper->label->text.get(), "L1-A");
  EXPECT_EQ(upper->label->textLength, 4);
  EXPECT_EQ(upper->label->dx, 12);
  EXPECT_EQ(lower->label, nullptr);
  EXPECT_EQ(startOf(*lower), (End{EndKind::Pin, 1, 2}));
  EXPECT_EQ(endOf(*lower), end);
  // The route is cut at the symbol's position (100, 150), not at its pins at y = 130 and y = 170.
  // The cut point closes one part and opens the other, and every bend set by hand stays.
  EXPECT_EQ(routeOf(*lower), (Points{{100, 150}, {100, 300}, {200, 300}}));
  EXPECT_EQ(lower->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(startOf(*upper), start);
  EXPECT_EQ(endOf(*upper), (End{EndKind::Pin, 1, 1}));
  EXPECT_EQ(routeOf(*upper), (Points{{0, 0}, {100, 0}, {100, 150}}));
  EXPECT_EQ(upper->routeState, RouteState::HandRouteMoved);
  // The branch met the wire above the symbol: it follows the upper part.
  EXPECT_EQ(endOf(*branch), (End{EndKind::Junction, upper->objectId, 0}));
  state.Undo();
  EXPECT_EQ(connectionsOf(*sheet), (std::vector<Verbindungsdefinition*>{wire, branch}));
  EXPECT_EQ(endOf(*branch), (End{EndKind::Junction, 500, 0}));
  // Undo brings back the same wire with the same label object, not copies of them.
  ASSERT_EQ(wire->label.get(), label);
  EXPECT_STREQ(label->text.get(), "L1-A");
}

TEST_F(ConnectionMaintenance, TerminalPointSpliceMovesBranchesByWhereTheyMeetTheWire) {
  // The terminal point sits in the middle of a wire from x = 0 to x = 400. The three branches meet
  // that wire at x = 100, 300 and 200, so each shows one way a branch can be treated.
  Blattobjekt* terminal = addObject(60, SheetObjectType::TerminalPoint, 200, 100);
  const End start{EndKind::Pin, 90, 1}, end{EndKind::Pin, 91, 1};
  Verbindungsdefinition* wire = addConnection(500, start, end, kAuto, {{0, 100}, {400, 100}});
  Verbindungsdefinition* before =
      addConnection(501, {EndKind::Pin, 92, 1}, {EndKind::Junction, 500, 0}, kAuto, {{100, 0}, {100, 100}});
  Verbindungsdefinition* behind =
      addConnection(502, {EndKind::Pin, 93, 1}, {EndKind::Junction, 500, 0}, kAuto, {{300, 0}, {300, 100}});
  Verbindungsdefinition* at =
      addConnection(503, {EndKind::Pin, 94, 1}, {EndKind::Junction, 500, 0}, kHand, {{200, 0}, {200, 100}});
  undoGroup([&] {
    // The wire and the route point that starts the segment hit are given here, so nothing is
    // searched for. The position is again y, then x.
    EXPECT_TRUE(InsertSymbolIntoConnections(state, wire, terminal, wire->routePoints, 100, 200, kSpliceTerminal));
  });
  const auto list = connectionsOf(*sheet);
  ASSERT_EQ(list.size(), 5u);
  Verbindungsdefinition* added = list[2];  // behind the wire's successor
  EXPECT_EQ(startOf(*added), (End{EndKind::TerminalPoint, 60, 0}));
  EXPECT_EQ(endOf(*added), end);
  EXPECT_EQ(endOf(*wire), (End{EndKind::TerminalPoint, 60, 0}));
  // The branch at x = 100 meets the part that keeps id 500 and is left as it is; the one at x =
  // 300 would point to a place the old wire no longer reaches and moves to the new wire.
  EXPECT_EQ(endOf(*before), (End{EndKind::Junction, 500, 0}));
  EXPECT_EQ(endOf(*behind), (End{EndKind::Junction, added->objectId, 0}));
  // This branch met the wire exactly where the terminal point now is. It ends on the terminal
  // point itself, with -1 in the pin number, and being routed by hand it keeps its points.
  EXPECT_EQ(endOf(*at), (End{EndKind::TerminalPoint, 60, -1}));
  EXPECT_EQ(at->routeState, RouteState::HandRouteMoved);
  EXPECT_FALSE(InsertSymbolIntoConnections(state, wire, terminal, wire->routePoints, 100, 200, 3));
}

// A terminal point that lands on a wire away from the mouse is spliced into
// the wire this search finds, at the route point it names; a point at a
// route's end lies on that end's pin, not in the wire.
TEST_F(ConnectionMaintenance, FindsTheRouteThroughAPointButNotAtItsEnds) {
  addConnection(500, {EndKind::Pin, 90, 1}, {EndKind::Pin, 91, 1}, kAuto, {{100, 0}, {100, 300}, {400, 300}});
  Verbindungsdefinition* second =
      addConnection(501, {EndKind::Pin, 92, 1}, {EndKind::Pin, 93, 1}, kHand, {{600, 300}, {600, 100}});
  Verbindungsdefinition* first = sheet->connections;
  struct Case {
    const char* name;
    ModelPoint point;
    Verbindungsdefinition* connection;
    int routePoint;
  };
  // The route point is the index of the point where the segment hit begins. The bend at (100, 300)
  // ends segment 0 and begins segment 1, and counts as 1. The point must lie on the line exactly:
  // x = 101 misses the segment at x = 100.
  const Case cases[] = {
      {"inside a vertical segment", {100, 150}, first, 0},
      {"on a bend", {100, 300}, first, 1},
      {"inside a horizontal segment", {250, 300}, first, 1},
      {"inside a segment running up", {600, 200}, second, 0},
      {"at a route's start", {100, 0}, nullptr, -1},
      {"at a route's end", {400, 300}, nullptr, -1},
      {"beside a segment", {101, 150}, nullptr, -1},
      {"on a segment's line beyond its end", {100, 350}, nullptr, -1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const RouteHit hit = FindRouteThrough(*sheet, row.point);
    EXPECT_EQ(hit.found, row.connection != nullptr);
    EXPECT_EQ(hit.connection, row.connection);
    EXPECT_EQ(hit.routePoint, row.routePoint);
  }
}

TEST_F(ConnectionMaintenance, SymbolThatCannotTakeTheWireWarnsAndChangesNothing) {
  SymbolListendefinition* noPins = addSymbol(1, 100, 150, {-10, -20, 10, 20}, {});
  Verbindungsdefinition* wire =
      addConnection(500, {EndKind::Pin, 90, 1}, {EndKind::Pin, 91, 1}, kAuto, {{100, 0}, {100, 300}});
  // The wire passes right through the symbol's box, but there is no contact to take either side.
  // That is worth a warning, since the user sees the symbol on the wire.
  EXPECT_FALSE(InsertSymbolIntoConnections(state, nullptr, noPins, nullptr, 150, 100, kSpliceSymbol));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Das Symbol kann hier nicht automatisch in die Verbindung\nintegriert werden. Bitte dies manuell "
            "durchführen!");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung!");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(connectionsOf(*sheet), (std::vector<Verbindungsdefinition*>{wire}));
  // A refused splice must not leave an undo step that would do nothing.
  EXPECT_EQ(state.undoHistory->currentEntryCount(), 0u);

  // A symbol whose box only touches the wire's end is not spliced, silently.
  SymbolListendefinition* touching = addUpright(2, 300, 150);
  // The box reaches from y = 130 to y = 170 and the wire stops at y = 130. It does not span the
  // box, so there is nothing to integrate and the message count stays at one.
  addConnection(501, {EndKind::Pin, 92, 1}, {EndKind::Pin, 93, 1}, kAuto, {{300, 0}, {300, 130}});
  EXPECT_FALSE(InsertSymbolIntoConnections(state, nullptr, touching, nullptr, 150, 300, kSpliceSymbol));
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(connectionsOf(*sheet).size(), 2u);
}

// ---- ReconnectAfterRemove ----

TEST_F(ConnectionMaintenance, RemovingASymbolRejoinsBranchesToThePinAtTheWiresOtherEnd) {
  SymbolListendefinition* removed = addUpright(10, 0, 0);
  addUpright(20, 400, 0);
  Verbindungsdefinition* wire =
      addConnection(500, {EndKind::Pin, 10, 2}, {EndKind::Pin, 20, 1}, kAuto, {{0, 20}, {0, 100}, {400, 100}});
  Verbindungsdefinition* first =
      addConnection(501, {EndKind::Pin, 30, 1}, {EndKind::Junction, 500, 0}, kAuto, {{100, 200}, {100, 100}});
  Verbindungsdefinition* second =
      addConnection(502, {EndKind::Pin, 31, 1}, {EndKind::Junction, 500, 0}, kAuto, {{200, 200}, {200, 100}});
  Verbindungsdefinition* onFirst =
      addConnection(503, {EndKind::Pin, 32, 1}, {EndKind::Junction, 501, 0}, kAuto, {{150, 300}, {100, 150}});
  undoGroup([&] {
    // The symbol is taken off the sheet first and recorded as deleted, as the next calls still use
    // it. Both steps share the group with the rewiring, so one Undo brings back symbol and wires
    // together.
    state.DeletePlacedSymbol(sheet, false, 10);
    state.undoHistory->RecordInsertDelete(removed, true);
    ReconnectAfterRemove(state, kRemovedSymbol, removed);
  });
  EXPECT_EQ(connectionsOf(*sheet), (std::vector<Verbindungsdefinition*>{first, second, onFirst}));
  // Wire 500 led to pin 1 of symbol 20. The first branch takes over that end, and the second,
  // which can no longer meet wire 500, joins the first. Both stay connected to the pin and to each
  // other.
  EXPECT_EQ(endOf(*first), (End{EndKind::Pin, 20, 1}));
  EXPECT_EQ(endOf(*second), (End{EndKind::Junction, 501, 0}));
  for (Verbindungsdefinition* connection : {first, second, onFirst}) {
    // The branch on the first branch keeps its ends, but the wire it meets will run elsewhere, so
    // it is routed anew as well.
    EXPECT_EQ(connection->routeState, RouteState::RouteAnew);
  }
  state.Undo();
  // The removed wire returns to its old place at the head of the list, not to the end.
  EXPECT_EQ(connectionsOf(*sheet), (std::vector<Verbindungsdefinition*>{wire, first, second, onFirst}));
  EXPECT_EQ(endOf(*first), (End{EndKind::Junction, 500, 0}));
  EXPECT_EQ(endOf(*second), (End{EndKind::Junction, 500, 0}));
}

TEST_F(ConnectionMaintenance, HandRoutedWireIsRejoinedByANewWireAlongItsPoints) {
  SymbolListendefinition* removed = addUpright(10, 0, 0);
  addUpright(20, 200, 80);
  addConnection(500, {EndKind::Pin, 10, 2}, {EndKind::Pin, 20, 1}, kHand, {{0, 20}, {0, 60}, {200, 60}});
  Verbindungsdefinition* branch =
      addConnection(501, {EndKind::Pin, 30, 1}, {EndKind::Junction, 500, 0}, kAuto, {{100, 300}, {100, 60}});
  Verbindungsdefinition* onBranch =
      addConnection(502, {EndKind::Pin, 31, 1}, {EndKind::Junction, 501, 0}, kAuto, {{0, 200}, {100, 200}});
  // The symbol is still in the sheet's list here; the wires to be replaced are found by its id.
  undoGroup([&] { ReconnectAfterRemove(state, kRemovedSymbol, removed); });
  const auto list = connectionsOf(*sheet);
  ASSERT_EQ(list.size(), 2u);
  Verbindungsdefinition* replacement = list[0];
  EXPECT_NE(replacement, branch);
  EXPECT_EQ(startOf(*replacement), (End{EndKind::Pin, 30, 1}));
  EXPECT_EQ(endOf(*replacement), (End{EndKind::Pin, 20, 1}));
  // The branch's own points come first, up to where it met the wire at (100, 60), then the rest of
  // the wire to pin 1 of symbol 20 at (200, 60). The bend at (0, 60) toward the removed symbol
  // drops out.
  EXPECT_EQ(routeOf(*replacement), (Points{{100, 300}, {100, 60}, {200, 60}}));
  EXPECT_EQ(replacement->routeState, RouteState::HandRouteMoved);
  EXPECT_EQ(list[1], onBranch);
  // The branch was replaced by a wire with a new id, so a junction on it has to be turned to that
  // id or it would point to nothing.
  EXPECT_EQ(endOf(*onBranch), (End{EndKind::Junction, replacement->objectId, 0}));
}

TEST_F(ConnectionMaintenance, WiresOfARemovedTerminalGoWithTheirBranchesWhenThePinIsSelected) {
  Blattobjekt* removed = addObject(60, SheetObjectType::TerminalPoint, 0, 0);
  removed->terminal.stripKey = 5;
  auto* strip = appendToList(installation->terminalStrips, new Klemmendefinition);
  strip->key = 5;
  const std::int32_t count = strip->changeCount;
  SymbolListendefinition* kept = addUpright(20, 400, 0);
  // The selection decides: with the symbol at the far end selected, the branch on wire 500 is not
  // joined to its pin but goes together with the wire.
  kept->selected = 1;
  addConnection(500, {EndKind::TerminalPoint, 60, 0}, {EndKind::Pin, 20, 1}, kAuto, {{0, 0}, {400, 0}});
  addConnection(501, {EndKind::Pin, 30, 1}, {EndKind::Junction, 500, 0}, kAuto, {{100, 100}, {100, 0}});
  Verbindungsdefinition* selected =
      addConnection(502, {EndKind::TerminalPoint, 60, 0}, {EndKind::Pin, 31, 1}, kAuto, {});
  // This wire ends on the removed terminal point too. Being selected itself, it is left alone.
  selected->selected = 1;
  Verbindungsdefinition* other = addConnection(503, {EndKind::Pin, 32, 1}, {EndKind::Pin, 33, 1}, kAuto, {});
  undoGroup([&] { ReconnectAfterRemove(state, kRemovedObject, removed); });
  EXPECT_EQ(connectionsOf(*sheet), (std::vector<Verbindungsdefinition*>{selected, other}));
  // The strip is found through stripKey 5 and counts one change for the whole call.
  EXPECT_EQ(strip->changeCount, count + 1);
}

// ---- RenewPastedIds ----

TEST_F(ConnectionMaintenance, PastedObjectsGetNewIdsWithTheirWiresRewired) {
  SymbolListendefinition* placed = addUpright(10, 0, 0);
  Blattobjekt* terminal = addObject(60, SheetObjectType::TerminalPoint, 0, 0);
  terminal->terminal.stripKey = 5;
  auto* strip = appendToList(installation->terminalStrips, new Klemmendefinition);
  strip->key = 5;
  strip->nextNumber = 12;
  strip->nextPosition = 4;
  Verbindungsdefinition* wire = addConnection(500, {EndKind::Pin, 10, 1}, {EndKind::TerminalPoint, 60, 0}, kAuto, {});
  Verbindungsdefinition* branch = addConnection(501, {EndKind::Pin, 10, 2}, {EndKind::Junction, 500, 0}, kAuto, {});
  SymbolListendefinition* const symbols[] = {placed};
  Verbindungsdefinition* const wires[] = {wire, branch};
  Blattobjekt* const objects[] = {terminal};
  // Wires and their targets are handed over together: an end is turned to a new id when its target
  // is among the pasted objects, also where the target is a wire, as for the branch.
  undoGroup([&] { RenewPastedIds(state, symbols, wires, objects); });
  EXPECT_NE(placed->objectId, 10u);
  EXPECT_NE(terminal->objectId, 60u);
  EXPECT_NE(wire->objectId, 500u);
  EXPECT_EQ(startOf(*wire), (End{EndKind::Pin, placed->objectId, 1}));
  EXPECT_EQ(endOf(*wire), (End{EndKind::TerminalPoint, terminal->objectId, 0}));
  EXPECT_EQ(startOf(*branch), (End{EndKind::Pin, placed->objectId, 2}));
  EXPECT_EQ(endOf(*branch), (End{EndKind::Junction, wire->objectId, 0}));
  // The terminal point takes the strip's next number, 12, and the strip moves on to 13. The
  // position is different: the new entry gets position 4 and nextPosition stays 4.
  EXPECT_EQ(terminal->terminal.number, 12);
  EXPECT_EQ(strip->nextNumber, 13);
  EXPECT_EQ(strip->nextPosition, 4);
  ASSERT_NE(strip->entries, nullptr);
  EXPECT_EQ(strip->entries->terminalPointId, terminal->objectId);
  EXPECT_EQ(strip->entries->sheetId, 7001u);
  EXPECT_EQ(strip->entries->number, 12);
  EXPECT_EQ(strip->entries->position, 4);
  // The insertions are recorded: undo takes the pasted objects out again.
  state.Undo();
  EXPECT_EQ(sheet->connections, nullptr);
  EXPECT_EQ(sheet->placedSymbols, nullptr);
}

TEST_F(ConnectionMaintenance, PastedMarkerKeepsItsLinkOnlyWhenThePartnerPointsBackToIt) {
  Blattdefinition* other = addSheet(*installation);
  other->objectId = 7002;
  auto* partner = appendToList(other->sheetObjects, new Blattobjekt);
  partner->objectId = 80;
  partner->type = SheetObjectType::CrossReference;
  // Sets one direction of a link only. A working pair needs both markers, each naming the sheet
  // and the id of the other.
  auto linkTo = [](Blattobjekt& marker, ObjectId sheetId, ObjectId markerId) {
    marker.crossReference.targetInstallationId = 7000;
    marker.crossReference.targetSheetId = sheetId;
    marker.crossReference.targetMarkerId = markerId;
    marker.crossReference.linked = 1;
  };
  linkTo(*partner, 7001, 70);
  struct Row {
    const char* name;
    bool originalStays;  // copy and paste: the marker it was copied from is still there
  };
  for (const Row row : {Row{"cut and paste", false}, Row{"copy and paste", true}}) {
    SCOPED_TRACE(row.name);
    state.undoHistory->Clear();
    state.undoHistory->SelectHistory(sheet, false);
    freeList(sheet->sheetObjects);
    // The first row turns the partner to the pasted marker's new id, so it is set back to 70
    // before each row.
    partner->crossReference.targetMarkerId = 70;
    if (row.originalStays) linkTo(*addObject(70, SheetObjectType::CrossReference, 0, 0), 7002, 80);
    // The pasted marker still carries id 70, the same as the original when that stays on the
    // sheet. The call has to work out which of the two the partner means.
    Blattobjekt* pasted = addObject(70, SheetObjectType::CrossReference, 50, 0);
    linkTo(*pasted, 7002, 80);
    Blattobjekt* const objects[] = {pasted};
    undoGroup([&] { RenewPastedIds(state, {}, {}, objects); });
    if (row.originalStays) {
      EXPECT_EQ(partner->crossReference.targetMarkerId, 70u);
      // The partner goes on pointing to the original, which is still there, so the copy loses its
      // link. Otherwise two markers would claim the same partner.
      EXPECT_EQ(pasted->crossReference.targetSheetId, 0u);
      EXPECT_EQ(pasted->crossReference.targetMarkerId, 0u);
      EXPECT_EQ(pasted->crossReference.linked, 0);
    } else {
      // With the original gone the partner can only mean the pasted marker and follows it to its
      // new id.
      EXPECT_EQ(partner->crossReference.targetMarkerId, pasted->objectId);
      EXPECT_EQ(pasted->crossReference.targetMarkerId, 80u);
    }
  }
}

// ---- DragConnectionSegment ----

TEST_F(ConnectionMaintenance, DraggingABendMovesItsNeighboursAlongTheirOtherSegments) {
  const Points route{{0, 0}, {0, 100}, {200, 100}, {200, 300}, {400, 300}};
  struct Row {
    const char* name;
    std::int32_t bend, dx, dy;
    Points expected;
  };
  // The bend is the index of a route point: dx moves the vertical segment that meets there, dy the
  // horizontal one. Bend 2 with dx 300 asks for x = 500 but stops at 380, 20 before the end at
  // 400. Bend 1 with dy -95 asks for y = 5 and stops at 20. With dx at bend 1 the vertical segment
  // is the first one, held by its pin, so nothing moves.
  const Row rows[] = {
      {"vertical segment sideways", 2, 50, 0, {{0, 0}, {0, 100}, {250, 100}, {250, 300}, {400, 300}}},
      {"the last segment keeps 20", 2, 300, 0, {{0, 0}, {0, 100}, {380, 100}, {380, 300}, {400, 300}}},
      {"horizontal segment down", 1, 0, 40, {{0, 0}, {0, 140}, {200, 140}, {200, 300}, {400, 300}}},
      {"the first segment keeps 20", 1, 0, -95, {{0, 0}, {0, 20}, {200, 20}, {200, 300}, {400, 300}}},
      {"a component nobody takes is dropped", 1, 70, 0, route},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    freeList(sheet->connections);
    Verbindungsdefinition* wire = addConnection(500, {EndKind::Pin, 1, 1}, {EndKind::Pin, 2, 1}, kHand, route);
    std::vector<ModelPoint> preview;
    const bool changes = row.expected != route;
    // The true asks for a preview: the points go to the vector and the wire keeps its route. The
    // real drag below must then give the same points. Distances are passed as dy before dx.
    EXPECT_EQ(DragConnectionSegment(state, wire, row.bend, true, row.dy, row.dx, &preview), changes);
    EXPECT_EQ(routeOf(*wire), route);
    if (changes) {
      EXPECT_EQ(preview, row.expected);
    }
    EXPECT_EQ(DragConnectionSegment(state, wire, row.bend, false, row.dy, row.dx), changes);
    EXPECT_EQ(routeOf(*wire), row.expected);
  }
}

TEST_F(ConnectionMaintenance, ShortRoutesOnlyMoveWhenTheirEndFollows) {
  Blattobjekt* busbar = addObject(70, SheetObjectType::BusbarPoint, 150, 300);
  // The bar reaches from x = 150 to x = 250, and a wire end stays 8 inside it, between 158 and
  // 242.
  busbar->busbar.length = 100;
  const Points threePoints{{0, 100}, {200, 100}, {200, 300}};
  Verbindungsdefinition* pinned = addConnection(500, {EndKind::Pin, 1, 1}, {EndKind::Pin, 2, 1}, kHand, threePoints);
  // The vertical segment at bend 1 is the last one and ends on a pin, which cannot follow it, so
  // the drag is refused.
  EXPECT_FALSE(DragConnectionSegment(state, pinned, 1, false, 0, 30));
  EXPECT_EQ(routeOf(*pinned), threePoints);

  const Points route{{0, 0}, {0, 100}, {200, 100}, {200, 300}};
  Verbindungsdefinition* onBusbar =
      addConnection(501, {EndKind::Pin, 1, 2}, {EndKind::BusbarPoint, 70, 0}, kHand, route);
  // The last segment may move because its end slides along the bar. It asks for x = 300 and stops
  // at 242.
  EXPECT_TRUE(DragConnectionSegment(state, onBusbar, 2, false, 0, 100));
  EXPECT_EQ(routeOf(*onBusbar), (Points{{0, 0}, {0, 100}, {242, 100}, {242, 300}}));

  // A wire fed from the busbar: its first point slides along the busbar.
  Verbindungsdefinition* fed = addConnection(504, {EndKind::BusbarPoint, 70, 0}, {EndKind::Pin, 1, 4}, kHand,
                                             {{200, 300}, {200, 100}, {0, 100}, {0, 0}});
  EXPECT_TRUE(DragConnectionSegment(state, fed, 1, false, 0, 80));
  EXPECT_EQ(routeOf(*fed), (Points{{242, 300}, {242, 100}, {0, 100}, {0, 0}}));

  Verbindungsdefinition* target = addConnection(502, {}, {}, kAuto, {{0, 400}, {300, 400}, {300, 600}});
  Verbindungsdefinition* onJunction = addConnection(503, {EndKind::Pin, 1, 3}, {EndKind::Junction, target->objectId, 0},
                                                    kHand, {{0, 0}, {0, 100}, {100, 100}, {100, 350}});
  // The end slides along the target wire and is set onto it: the route ended at y = 350, and the
  // target's first segment lies at y = 400.
  EXPECT_TRUE(DragConnectionSegment(state, onJunction, 2, false, 0, 100));
  EXPECT_EQ(routeOf(*onJunction), (Points{{0, 0}, {0, 100}, {200, 100}, {200, 400}}));
  // Dragged past the end of its target, the junction stops just inside
  // that end, where the routing keeps it: it jumped to the route's far
  // point, joined by a slanted segment.
  ModelPoint applied;
  // The junction asks for x = 600, while the target's segment ends at x = 300. It stops one unit
  // before that, at 299, which from 200 is the 99 reported as applied.
  EXPECT_TRUE(DragConnectionSegment(state, onJunction, 2, false, 0, 400, nullptr, &applied));
  EXPECT_EQ(routeOf(*onJunction), (Points{{0, 0}, {0, 100}, {299, 100}, {299, 400}}));
  EXPECT_EQ(applied.x, 99);
  // The routing that follows the drag keeps it there, where the preview
  // showed it.
  Verbindungsdefinition* straight = addConnection(505, {}, {}, kAuto, {{0, 700}, {300, 700}});
  Verbindungsdefinition* onStraight =
      addConnection(506, {EndKind::Pin, 1, 3}, {EndKind::Junction, straight->objectId, 0}, kHand,
                    {{0, 0}, {0, 100}, {100, 100}, {100, 700}});
  EXPECT_TRUE(DragConnectionSegment(state, onStraight, 2, false, 0, 400));
  onStraight->routeState = RouteState::HandRouteMoved;
  RouteConnection(state, *sheet, *onStraight);
  EXPECT_EQ(routeOf(*onStraight), (Points{{0, 0}, {0, 100}, {299, 100}, {299, 700}}));
}

TEST_F(ConnectionMaintenance, UndoOfARecordedSegmentDragPutsTheRouteBack) {
  const Points route{{0, 0}, {0, 100}, {200, 100}, {200, 300}, {400, 300}};
  Verbindungsdefinition* wire = addConnection(500, {EndKind::Pin, 1, 1}, {EndKind::Pin, 2, 1}, kHand, route);
  undoGroup([&] {
    // The drag changes the route only and records nothing. The caller has to record the route
    // state and the shift in the same group, or Undo would restore one without the other.
    ASSERT_TRUE(DragConnectionSegment(state, wire, 2, false, 0, 60));
    state.undoHistory->SetRouteState(&wire->routeState, RouteState::HandRouteMoved);
    // RecordShift takes x before y, the reverse of the order in DragConnectionSegment.
    state.undoHistory->RecordShift(wire, 2, 60, 0);
  });
  EXPECT_EQ(routeOf(*wire), (Points{{0, 0}, {0, 100}, {260, 100}, {260, 300}, {400, 300}}));
  state.Undo();
  EXPECT_EQ(routeOf(*wire), route);
  EXPECT_EQ(wire->routeState, kHand);
  state.Redo();
  EXPECT_EQ(routeOf(*wire), (Points{{0, 0}, {0, 100}, {260, 100}, {260, 300}, {400, 300}}));
}

// Undo used to replay the requested delta, so a drag the limits had
// shortened came back too far (the (80, ...) instead of (200, ...)).
// The drag reports the displacement it applied; that is recorded, and undo
// and redo replay exactly that.
TEST_F(ConnectionMaintenance, UndoOfALimitedSegmentDragRestoresTheRouteExactly) {
  Blattobjekt* busbar = addObject(70, SheetObjectType::BusbarPoint, 150, 300);
  busbar->busbar.length = 100;
  struct Row {
    const char* name;
    End start, end;
    Points route;
    std::int32_t bend, dx, dy;
    ModelPoint applied;
    Points dragged;
  };
  const End pin1{EndKind::Pin, 1, 1}, pin2{EndKind::Pin, 2, 1};
  const Points five{{0, 0}, {0, 100}, {200, 100}, {200, 300}, {400, 300}};
  const Points six{{0, 0}, {0, 100}, {200, 100}, {200, 300}, {400, 300}, {400, 500}};
  const Points toBar{{0, 0}, {0, 100}, {200, 100}, {200, 300}};
  const Points fromBar{{200, 300}, {200, 100}, {0, 100}, {0, 0}};
  const Points seven{{0, 0}, {0, 100}, {200, 100}, {200, 300}, {400, 300}, {400, 400}, {600, 400}};
  // Each row asks for more than the limits allow, except the last. The bar row asks for x = 200 +
  // 100 = 300, stops at 242 and applies 42; the row with the middle segment asks for y = 700,
  // stops at 480, 20 short of the end at 500, and applies 180. In the last row the segment from
  // (0, 100) to (200, 100) shrinks to nothing, and Undo still has to find the way back.
  const Row rows[] = {
      {"the first segment keeps 20",
       pin1,
       pin2,
       five,
       1,
       0,
       -95,
       {0, -80},
       {{0, 0}, {0, 20}, {200, 20}, {200, 300}, {400, 300}}},
      {"the last segment keeps 20",
       pin1,
       pin2,
       five,
       2,
       300,
       0,
       {180, 0},
       {{0, 0}, {0, 100}, {380, 100}, {380, 300}, {400, 300}}},
      {"a middle segment stops short of the last one",
       pin1,
       pin2,
       six,
       3,
       0,
       400,
       {0, 180},
       {{0, 0}, {0, 100}, {200, 100}, {200, 480}, {400, 480}, {400, 500}}},
      {"an end on a busbar stays on the bar",
       pin1,
       {EndKind::BusbarPoint, 70, 0},
       toBar,
       2,
       100,
       0,
       {42, 0},
       {{0, 0}, {0, 100}, {242, 100}, {242, 300}}},
      {"a wire fed from a busbar stays on the bar",
       {EndKind::BusbarPoint, 70, 0},
       pin1,
       fromBar,
       1,
       -300,
       0,
       {-42, 0},
       {{158, 300}, {158, 100}, {0, 100}, {0, 0}}},
      {"a busbar point that follows the wire keeps 80 from the edge",
       pin1,
       {EndKind::BusbarPoint, 70, 1},
       toBar,
       2,
       -300,
       0,
       {-120, 0},
       {{0, 0}, {0, 100}, {80, 100}, {80, 300}}},
      {"a drag that folds a segment to no length",
       pin1,
       pin2,
       seven,
       3,
       -200,
       0,
       {-200, 0},
       {{0, 0}, {0, 100}, {0, 100}, {0, 300}, {400, 300}, {400, 400}, {600, 400}}},
  };
  ObjectId id = 500;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* wire = addConnection(id++, row.start, row.end, kHand, row.route);
    // Preset to a value that no row expects, so a drag that failed to write the displacement would
    // show.
    ModelPoint applied{1, 1};
    undoGroup([&] {
      ASSERT_TRUE(DragConnectionSegment(state, wire, row.bend, false, row.dy, row.dx, nullptr, &applied));
      state.undoHistory->SetRouteState(&wire->routeState, RouteState::HandRouteMoved);
      // Recording row.dx and row.dy here would make Undo move further back than the drag had moved
      // forward.
      state.undoHistory->RecordShift(wire, row.bend, applied.x, applied.y);
    });
    EXPECT_EQ(applied, row.applied);
    EXPECT_EQ(routeOf(*wire), row.dragged);
    // Undo runs a second time after Redo, as a replay that is off by a limit could pass the first
    // round and drift in the next.
    state.Undo();
    EXPECT_EQ(routeOf(*wire), row.route);
    state.Redo();
    EXPECT_EQ(routeOf(*wire), row.dragged);
    state.Undo();
    EXPECT_EQ(routeOf(*wire), row.route);
  }
  // A drag that moves nothing reports no displacement.
  Verbindungsdefinition* still = addConnection(id, pin1, pin2, kHand, five);
  ModelPoint applied{1, 1};
  EXPECT_FALSE(DragConnectionSegment(state, still, 1, false, 0, 70, nullptr, &applied));
  EXPECT_EQ(applied, (ModelPoint{0, 0}));
}

// Damaged files can put symbols and routes at the ends of the 32-bit range;
// the sums of a splice saturate there instead of overflowing, and a drag
// moves within the range.
TEST_F(ConnectionMaintenance, SplicesSaturateAndDragsStayWithinTheEndsOfTheCoordinateRange) {
  // An offset of 10 from here already lies 5 past kMaxCoordinate, so the contacts and the right
  // side of the box are held at the largest x while the wire itself stays at kEdge.
  constexpr std::int32_t kEdge = kMaxCoordinate - 5;
  const End start{EndKind::Pin, 90, 1}, end{EndKind::Pin, 91, 1};
  {
    SCOPED_TRACE("a symbol whose box and contacts reach past the largest x");
    SymbolListendefinition* placed =
        addSymbol(1, kEdge, 0, {-10, -20, 10, 20}, {{1, {10, -20}, {10, -10}}, {2, {10, 20}, {10, 10}}});
    addConnection(500, start, end, kHand, {{kEdge, kMinCoordinate}, {kEdge, kMaxCoordinate}});
    undoGroup([&] { EXPECT_TRUE(InsertSymbolIntoConnections(state, nullptr, placed, nullptr, 0, kEdge, 1)); });
    const auto list = connectionsOf(*sheet);
    ASSERT_EQ(list.size(), 2u);
    // The cut lies at the symbol's y = 0. The replaced wire had no successor, so the part to the
    // old end comes first in the list.
    EXPECT_EQ(routeOf(*list[0]), (Points{{kEdge, 0}, {kEdge, kMaxCoordinate}}));
    EXPECT_EQ(startOf(*list[0]), (End{EndKind::Pin, 1, 2}));
    EXPECT_EQ(routeOf(*list[1]), (Points{{kEdge, kMinCoordinate}, {kEdge, 0}}));
    EXPECT_EQ(endOf(*list[1]), (End{EndKind::Pin, 1, 1}));
    freeList(sheet->connections);
  }
  {
    SCOPED_TRACE("a terminal point on a wire across the whole range");
    Blattobjekt* terminal = addObject(60, SheetObjectType::TerminalPoint, 0, 7);
    Verbindungsdefinition* wire = addConnection(501, start, end, kHand, {{kMinCoordinate, 7}, {kMaxCoordinate, 7}});
    // The segment is longer than a 32-bit number can hold; finding the terminal point inside it
    // must not depend on a length that overflowed.
    undoGroup([&] {
      EXPECT_TRUE(InsertSymbolIntoConnections(state, wire, terminal, wire->routePoints, 7, 0, kSpliceTerminal));
    });
    const auto list = connectionsOf(*sheet);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(routeOf(*list[0]), (Points{{0, 7}, {kMaxCoordinate, 7}}));
    EXPECT_EQ(routeOf(*list[1]), (Points{{kMinCoordinate, 7}, {0, 7}}));
    freeList(sheet->connections);
  }
  struct Row {
    const char* name;
    Points route;
    std::int32_t dx;
    ModelPoint applied;
    Points dragged;
  };
  // The segment moves from kMinCoordinate by 10. The room to the route's end is the whole range,
  // which overflows 32 bits, and must not be mistaken for a limit that shortens the drag.
  const Row rows[] = {
      {"the last segment spans the whole range",
       {{0, 0}, {0, 100}, {kMinCoordinate, 100}, {kMinCoordinate, 300}, {kMaxCoordinate, 300}},
       10,
       {10, 0},
       {{0, 0}, {0, 100}, {kMinCoordinate + 10, 100}, {kMinCoordinate + 10, 300}, {kMaxCoordinate, 300}}},
  };
  ObjectId id = 510;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* wire = addConnection(id++, start, end, kHand, row.route);
    ModelPoint applied;
    undoGroup([&] {
      ASSERT_TRUE(DragConnectionSegment(state, wire, 2, false, 0, row.dx, nullptr, &applied));
      state.undoHistory->RecordShift(wire, 2, applied.x, applied.y);
    });
    EXPECT_EQ(applied, row.applied);
    EXPECT_EQ(routeOf(*wire), row.dragged);
    state.Undo();
    EXPECT_EQ(routeOf(*wire), row.route);
  }
  // A drag past the smallest x once stopped there (saturated); it is refused
  // now, before anything moves (see segment_drag_test.cpp).
  const Points nearTheEdge{{0, 0}, {0, 100}, {-100, 100}, {-100, 300}, {kMaxCoordinate, 300}};
  Verbindungsdefinition* wire = addConnection(id, start, end, kHand, nearTheEdge);
  ModelPoint applied{1, 1};
  // From x = -100 the segment would land 99 below kMinCoordinate. The refusal clears the reported
  // displacement, so a caller that records it does not record a shift that never took place.
  EXPECT_FALSE(DragConnectionSegment(state, wire, 2, false, 0, kMinCoordinate + 1, nullptr, &applied));
  EXPECT_EQ(applied, (ModelPoint{0, 0}));
  EXPECT_EQ(routeOf(*wire), nearTheEdge);
}

TEST(ConnectionPointCopy, CopiesUpToCountShiftedBehindExistingPoints) {
  Verbindungsdefinition source;
  setRoute(source, {{0, 0}, {10, 0}, {10, 20}});
  Verbindungsdefinition target;
  setRoute(target, {{5, 5}});
  // The shift is passed as dy 100, then dx 1. The first two of three points are copied behind (5,
  // 5): (0, 0) becomes (1, 100) and (10, 0) becomes (11, 100).
  EXPECT_EQ(CopyPointList(&target.routePoints, source.routePoints, 2, 100, 1), 2);
  EXPECT_EQ(routeOf(target), (Points{{5, 5}, {1, 100}, {11, 100}}));
  // Ten points are asked for, but only two are left from the second one on. The return value is
  // the number really copied, and three points plus two make five.
  EXPECT_EQ(CopyPointList(&target.routePoints, source.routePoints->next, 10, 0, 0), 2);
  EXPECT_EQ(routeOf(target).size(), 5u);
}

}  // namespace
}  // namespace kd::test
