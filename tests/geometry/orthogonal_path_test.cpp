#include "geometry/orthogonal_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "geometry_test_support.h"
#include "model/record_list.h"

namespace kd::test {
namespace {

constexpr ExitDirections kUp = ExitDirection::Up;
constexpr ExitDirections kRight = ExitDirection::Right;
constexpr ExitDirections kDown = ExitDirection::Down;
constexpr ExitDirections kLeft = ExitDirection::Left;

class OrthogonalPath : public ::testing::Test {
 protected:
  OrthogonalPath() : sheet(std::make_unique<Blattdefinition>()) {}

  Verbindungsdefinition* addConnection(std::uint8_t startKind, ObjectId startTarget, std::int32_t startNumber,
                                       std::uint8_t endKind, ObjectId endTarget, std::int32_t endNumber,
                                       std::uint8_t state = RouteState::RouteAnew) {
    auto* connection = appendToList(sheet->connections, new Verbindungsdefinition);
    connection->end1Kind = startKind;
    connection->end1Target = startTarget;
    connection->end1Number = startNumber;
    connection->end2Kind = endKind;
    connection->end2Target = endTarget;
    connection->end2Number = endNumber;
    connection->routeState = state;
    return connection;
  }

  Points route(Verbindungsdefinition& connection, const RouteEnds& ends) {
    ConstructOrthogonalPath(*sheet, connection, ends);
    return routeOf(connection);
  }

  std::unique_ptr<Blattdefinition> sheet;
};

RouteEnds ends(ModelPoint start, ExitDirections startExits, std::int32_t startStub, ModelPoint end,
               ExitDirections endExits, std::int32_t endStub) {
  RouteEnds result;
  result.start = start;
  result.startExits = startExits;
  result.startStub = startStub;
  result.end = end;
  result.endExits = endExits;
  result.endStub = endStub;
  return result;
}

TEST(ExitDirectionSet, HoldsTheFourBitsOnly) {
  ExitDirections set = ExitDirections::all();
  EXPECT_EQ(set.bits(), 15);
  set.remove(kRight);
  EXPECT_EQ(set.bits(), 13);
  EXPECT_FALSE(set.has(ExitDirection::Right));
  EXPECT_TRUE(set.hasHorizontal());
  EXPECT_EQ(ExitDirections(0xF5).bits(), 5);
  EXPECT_TRUE(ExitDirections(kLeft).is(ExitDirection::Left));
  EXPECT_FALSE(ExitDirections::horizontal().is(ExitDirection::Left));
}

// The basic shapes between pins (kind 1, whose stubs grow by 20 unless the
// route is straight) and cross-reference markers (kind 6).
TEST_F(OrthogonalPath, LaysOutStraightLAndZRoutes) {
  struct Row {
    const char* name;
    std::uint8_t kind;
    RouteEnds ends;
    Points expected;
  };
  const Row rows[] = {
      {"facing pins on one line drop their stubs",
       EndKind::Pin,
       ends({0, 100}, kRight, 30, {200, 100}, kLeft, 30),
       {{0, 100}, {200, 100}}},
      {"facing pins on one column", EndKind::Pin, ends({50, 300}, kUp, 30, {50, 0}, kDown, 30), {{50, 300}, {50, 0}}},
      {"L to the right and down",
       EndKind::Pin,
       ends({0, 0}, kRight, 10, {200, 100}, kUp, 10),
       {{0, 0}, {200, 0}, {200, 100}}},
      {"L down and to the left",
       EndKind::Pin,
       ends({300, 0}, kDown, 10, {100, 200}, kRight, 10),
       {{300, 0}, {300, 200}, {100, 200}}},
      {"Z with the middle leg half way",
       EndKind::CrossReference,
       ends({0, 0}, kDown, 20, {100, 200}, kUp, 20),
       {{0, 0}, {0, 100}, {100, 100}, {100, 200}}},
      {"Z sideways",
       EndKind::CrossReference,
       ends({0, 0}, kRight, 20, {300, 100}, kLeft, 20),
       {{0, 0}, {150, 0}, {150, 100}, {300, 100}}},
  };
  ObjectId target = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* connection = addConnection(row.kind, target, 1, row.kind, target + 1, 1);
    target += 2;
    EXPECT_EQ(route(*connection, row.ends), row.expected);
    EXPECT_EQ(connection->routeState, RouteState::RoutedAutomatically);
  }
}

TEST_F(OrthogonalPath, KeepsOnlyTheApproachAndBridgeFlags) {
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 1, 1, EndKind::Pin, 2, 1);
  connection->flags = 0xFFFF;
  route(*connection, ends({0, 100}, kRight, 30, {200, 100}, kLeft, 30));
  EXPECT_EQ(connection->flags, 0x01C0);
}

TEST_F(OrthogonalPath, ReusesRouteNodesAndFreesTheSurplus) {
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 1, 1, EndKind::Pin, 2, 1);
  setRoute(*connection, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  const Verbindungspunkt* head = connection->routePoints;
  EXPECT_EQ(route(*connection, ends({0, 100}, kRight, 30, {200, 100}, kLeft, 30)), (Points{{0, 100}, {200, 100}}));
  EXPECT_EQ(connection->routePoints, head);
}

// When start and end coincide nothing is written: the first node takes the
// end and stays alone; without nodes the route stays empty.
TEST_F(OrthogonalPath, CoincidingEndsLeaveOneNodeAtTheEnd) {
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 1, 1, EndKind::Pin, 2, 1);
  setRoute(*connection, {{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(route(*connection, ends({40, 40}, kRight, 30, {40, 40}, kLeft, 30)), (Points{{40, 40}}));
  Verbindungsdefinition* empty = addConnection(EndKind::Pin, 3, 1, EndKind::Pin, 4, 1);
  EXPECT_EQ(route(*empty, ends({40, 40}, kRight, 30, {40, 40}, kLeft, 30)), Points{});
  EXPECT_EQ(empty->routeState, RouteState::RoutedAutomatically);
}

// The pin's one exit is taken by an earlier wire: the new wire keeps the
// direction but begins with a slanted step of 20 along it and 10 towards the
// end. The walk over the other wires stops once the exits are used up.
TEST_F(OrthogonalPath, OccupiedSingleExitGivesSlantedStartStep) {
  Verbindungsdefinition* earlier =
      addConnection(EndKind::Pin, 7, 1, EndKind::Pin, 8, 1, RouteState::RoutedAutomatically);
  setRoute(*earlier, {{0, 0}, {50, 0}, {50, -100}});
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 7, 1, EndKind::CrossReference, 9, 0);
  Verbindungsdefinition* later =
      addConnection(EndKind::TerminalPoint, 5, 0, EndKind::Pin, 7, 1, RouteState::RoutedAutomatically);

  EXPECT_EQ(route(*connection, ends({0, 0}, kRight, 10, {200, 100}, kUp, 20)),
            (Points{{0, 0}, {20, 10}, {200, 10}, {200, 100}}));
  EXPECT_EQ(connection->flags, kRouteStartOffsetStep);
  EXPECT_EQ(earlier->routeState, RouteState::RoutedAutomatically);
  EXPECT_EQ(later->routeState, RouteState::RoutedAutomatically);
}

// Wires after the routed one that share its start (through their start or
// their end) and were routed automatically must be routed again after it;
// hand routes and wires of other pins keep their state.
TEST_F(OrthogonalPath, LaterAutomaticWiresOfTheSameEndAreRoutedAgain) {
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 7, 1, EndKind::CrossReference, 9, 0);
  Verbindungsdefinition* laterThroughEnd =
      addConnection(EndKind::TerminalPoint, 5, 0, EndKind::Pin, 7, 1, RouteState::RoutedAutomatically);
  Verbindungsdefinition* laterThroughStart =
      addConnection(EndKind::Pin, 7, 1, EndKind::Pin, 3, 1, RouteState::RoutedAutomatically);
  Verbindungsdefinition* laterByHand = addConnection(EndKind::Pin, 7, 1, EndKind::Pin, 3, 1, RouteState::RoutedByHand);
  Verbindungsdefinition* otherPin =
      addConnection(EndKind::Pin, 7, 2, EndKind::Pin, 3, 1, RouteState::RoutedAutomatically);
  route(*connection, ends({0, 0}, ExitDirections(kRight.bits() | kDown.bits()), 10, {200, 100}, kUp, 20));
  EXPECT_EQ(laterThroughEnd->routeState, RouteState::RouteAnew);
  EXPECT_EQ(laterThroughStart->routeState, RouteState::RouteAnew);
  EXPECT_EQ(laterByHand->routeState, RouteState::RoutedByHand);
  EXPECT_EQ(otherPin->routeState, RouteState::RoutedAutomatically);
  EXPECT_EQ(connection->flags, 0);
}

// The end's one exit is taken by the end of an earlier wire: the route stops
// 10 beside and 20 short of the end and a last slanted step reaches it.
// Junction ends of other wires do not occupy anything.
TEST_F(OrthogonalPath, OccupiedEndExitGivesSlantedEndStep) {
  Verbindungsdefinition* junction = addConnection(EndKind::Pin, 6, 1, EndKind::Junction, 8, 1);
  setRoute(*junction, {{200, 200}, {200, 100}});
  Verbindungsdefinition* earlier = addConnection(EndKind::Pin, 6, 1, EndKind::Pin, 8, 1);
  setRoute(*earlier, {{300, 50}, {200, 50}, {200, 100}});
  Verbindungsdefinition* connection = addConnection(EndKind::CrossReference, 9, 0, EndKind::Pin, 8, 1);
  EXPECT_EQ(route(*connection, ends({0, 0}, kRight, 20, {200, 100}, kUp, 10)),
            (Points{{0, 0}, {190, 0}, {190, 80}, {200, 100}}));
  EXPECT_EQ(connection->flags, kRouteEndOffsetStep);
}

// A terminal point (all four exits) with an earlier wire leaving it to the
// right: the next wire leaves it elsewhere, 8 from the centre.
TEST_F(OrthogonalPath, TerminalExitTakenByEarlierWireIsAvoided) {
  Verbindungsdefinition* earlier = addConnection(EndKind::TerminalPoint, 5, 0, EndKind::Pin, 8, 1);
  setRoute(*earlier, {{0, 0}, {100, 0}});
  Verbindungsdefinition* connection = addConnection(EndKind::TerminalPoint, 5, 0, EndKind::CrossReference, 9, 0);
  RouteEnds fromTerminal = ends({0, 0}, ExitDirections::all(), 8, {200, 0}, kLeft, 20);
  fromTerminal.startTerminalLike = true;
  const Points points = route(*connection, fromTerminal);
  ASSERT_GE(points.size(), 2u);
  EXPECT_EQ(points[0], (ModelPoint{-8, 0}));
  EXPECT_LE(points[1].x, points[0].x);
  EXPECT_EQ(points.back(), (ModelPoint{200, 0}));
  EXPECT_EQ(connection->flags, 0);
}

TEST_F(OrthogonalPath, TerminalEndStopsEightShortOfItsCentre) {
  struct Row {
    const char* name;
    RouteEnds ends;
    Points expected;
  };
  const Row rows[] = {
      {"straight", ends({0, 0}, kRight, 20, {200, 0}, ExitDirections::all(), 8), {{0, 0}, {192, 0}}},
      {"arriving from the left",
       ends({0, 0}, kDown, 20, {200, 100}, ExitDirections::all(), 8),
       {{0, 0}, {0, 100}, {192, 100}}},
  };
  ObjectId target = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* connection =
        addConnection(EndKind::CrossReference, target, 0, EndKind::TerminalPoint, target + 1, 0);
    target += 2;
    RouteEnds toTerminal = row.ends;
    toTerminal.endTerminalLike = true;
    EXPECT_EQ(route(*connection, toTerminal), row.expected);
  }
}

class OrthogonalPathBusbar : public OrthogonalPath {
 protected:
  Blattobjekt* addBusbarPoint(std::int32_t x, std::int32_t y, std::int32_t length) {
    auto* object = appendToList(sheet->sheetObjects, new Blattobjekt);
    object->objectId = 40;
    object->type = SheetObjectType::BusbarPoint;
    object->x = x;
    object->y = y;
    object->busbar.length = length;
    return object;
  }
};

// The end lies 30 left of the bar's left end: the route leaves the bar 50
// inside that end. A bar too short to keep 50 inside both ends is left 50
// inside its start.
TEST_F(OrthogonalPathBusbar, StartLeavesTheBarFiftyInsideItsEnds) {
  struct Row {
    std::int32_t length;
    std::int32_t endX;
    std::int32_t leaveX;
  };
  for (const Row& row :
       {Row{400, 70, 150}, Row{400, 900, 450}, Row{400, 300, 300}, Row{60, 70, 150}, Row{-1, 70, 150}}) {
    SCOPED_TRACE(row.length);
    Blattobjekt* bar = addBusbarPoint(100, 0, row.length);
    Verbindungsdefinition* connection = addConnection(EndKind::BusbarPoint, 40, 0, EndKind::CrossReference, 9, 0);
    RouteEnds fromBar = ends({200, 0}, ExitDirections::vertical(), 20, {row.endX, 200}, kUp, 20);
    fromBar.startBusbar = bar;
    const Points points = route(*connection, fromBar);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), (ModelPoint{row.leaveX, 0}));
    EXPECT_EQ(points.back(), (ModelPoint{row.endX, 200}));
  }
}

TEST_F(OrthogonalPathBusbar, StartLeavingLeftOfTheBarGivesExactRoute) {
  Blattobjekt* bar = addBusbarPoint(100, 0, 400);
  Verbindungsdefinition* connection = addConnection(EndKind::BusbarPoint, 40, 0, EndKind::CrossReference, 9, 0);
  RouteEnds fromBar = ends({200, 0}, ExitDirections::vertical(), 20, {70, 200}, kUp, 20);
  fromBar.startBusbar = bar;
  EXPECT_EQ(route(*connection, fromBar), (Points{{150, 0}, {150, 100}, {70, 100}, {70, 200}}));
}

// A marker pointing down to a busbar point that follows the wire, straight
// below it: down to the bar's line, then 50 to the right, where the busbar
// point now sits.
TEST_F(OrthogonalPathBusbar, FollowingBusbarEndMovesFiftyRight) {
  Blattobjekt* bar = addBusbarPoint(100, 300, 400);
  Verbindungsdefinition* connection = addConnection(EndKind::CrossReference, 9, 0, EndKind::BusbarPoint, 40, 1);
  RouteEnds toBar =
      ends({100, 100}, kDown, 20, {100, 300}, ExitDirections(kUp.bits() | kDown.bits() | kLeft.bits()), 0);
  toBar.endBusbar = bar;
  EXPECT_EQ(route(*connection, toBar), (Points{{100, 100}, {100, 300}, {150, 300}}));
  EXPECT_EQ(bar->x, 150);
}

// Any input, busbar ends that follow the wire included: at most 12 points
// (13 with an end offset step), and the same input routed again gives the
// same points.
TEST_F(OrthogonalPath, RoutesAreBoundedAndRepeatable) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> coordinate(-8, 8);
  std::uniform_int_distribution<int> stub(-100, 300);
  std::uniform_int_distribution<int> exits(1, 15);
  std::uniform_int_distribution<int> range(0, 1);
  int longest = 0;
  for (int round = 0; round < 20000; ++round) {
    RouteEnds input =
        ends({coordinate(random) * 50, coordinate(random) * 50}, ExitDirections(exits(random)), stub(random),
             {coordinate(random) * 50, coordinate(random) * 50}, ExitDirections(exits(random)), stub(random));
    input.rangeX = range(random) != 0 ? input.end.x + coordinate(random) * 50 : 0;
    input.rangeY = range(random) != 0 ? input.end.y + coordinate(random) * 50 : 0;
    input.startTerminalLike = range(random) != 0;
    input.endTerminalLike = range(random) != 0;
    const bool toBar = range(random) != 0;
    Blattobjekt bar;
    bar.type = SheetObjectType::BusbarPoint;
    bar.x = input.end.x;
    bar.y = input.end.y;
    bar.busbar.length = 400;
    if (toBar) input.endBusbar = &bar;
    Verbindungsdefinition* connection =
        addConnection(EndKind::Pin, 100, 1, toBar ? EndKind::BusbarPoint : EndKind::Pin, 200, 1);
    const Points first = route(*connection, input);
    bar.x = input.end.x;
    const std::uint16_t flags = connection->flags;
    const std::size_t limit = (flags & kRouteEndOffsetStep) != 0 ? 13 : 12;
    ASSERT_LE(first.size(), limit) << "round " << round;
    ASSERT_EQ(route(*connection, input), first) << "round " << round;
    ASSERT_EQ(connection->flags, flags);
    longest = std::max(longest, static_cast<int>(first.size()));
    freeList(sheet->connections);
  }
  EXPECT_GE(longest, kMaxRoutePoints);
}

// An end that never settles (a following busbar point met with an end stub,
// so that every vertical leg pushes it 50 further right) ends at the 12th
// point, short of the end.
// (This once used an end at negative coordinates, which only failed to
// settle because "no attach range", 0, was taken for the line y = 0: its
// route ran to y = 0. Such an end now settles in three points.)
TEST_F(OrthogonalPathBusbar, RouteEndsAtTheTwelfthPoint) {
  Blattobjekt* bar = addBusbarPoint(600, 200, 400);
  Verbindungsdefinition* connection = addConnection(EndKind::Pin, 1, 1, EndKind::BusbarPoint, 40, 1);
  RouteEnds toBar = ends({400, 750}, ExitDirections(7), 38, {600, 200}, ExitDirections(7), 264);
  toBar.startTerminalLike = true;
  toBar.endBusbar = bar;
  const Points points = route(*connection, toBar);
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points[0], (ModelPoint{408, 750}));
  EXPECT_EQ(points[1], (ModelPoint{600, 750}));
  EXPECT_EQ(points[2], (ModelPoint{600, 464}));
  EXPECT_EQ(points[11], (ModelPoint{850, 464}));
  EXPECT_EQ(bar->x, 900);
  EXPECT_EQ(connection->routeState, RouteState::RoutedAutomatically);
}

}  // namespace
}  // namespace kd::test
