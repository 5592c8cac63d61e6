#include "geometry/segment_spreading.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/orthogonal_path.h"
#include "geometry_test_support.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

bool movedBySpreading(const Verbindungsdefinition& connection) {
  return (connection.flags & kRouteMovedBySpreading) != 0;
}

class SegmentSpreading : public ::testing::Test {
 protected:
  SegmentSpreading() {
    state.project = std::make_unique<Projektdefinition>();
    sheet = addSheet(*addInstallation(*state.project));
    state.currentSheet = sheet;
  }

  Verbindungsdefinition* addWire(const Points& route, std::uint8_t routeState = RouteState::RoutedAutomatically,
                                 std::uint8_t startKind = EndKind::TerminalPoint,
                                 std::uint8_t endKind = EndKind::TerminalPoint, ObjectId endTarget = 0) {
    auto* wire = appendToList(sheet->connections, new Verbindungsdefinition);
    wire->objectId = 500 + listLength(sheet->connections);
    wire->end1Kind = startKind;
    wire->end2Kind = endKind;
    wire->end2Target = endTarget;
    wire->routeState = routeState;
    for (const ModelPoint& point : route) {
      auto* node = appendToList(wire->routePoints, new Verbindungspunkt);
      node->x = point.x;
      node->y = point.y;
    }
    return wire;
  }

  Blattobjekt* addTerminal(ObjectId id, std::int32_t x, std::int32_t y) {
    auto* object = appendToList(sheet->sheetObjects, new Blattobjekt);
    object->objectId = id;
    object->type = SheetObjectType::TerminalPoint;
    object->x = x;
    object->y = y;
    return object;
  }

  void spread() { SpreadConnectionSegments(state, sheet); }

  ScriptedUiServices ui;
  EditorState state;
  Blattdefinition* sheet = nullptr;
};

// Two wires from a leg at the left over a run down x = 100 to a leg at the
// right: the legs leave room from -100 to 100.
const Points kStepRoute = {{0, 0}, {100, 0}, {100, 200}, {200, 200}};

TEST_F(SegmentSpreading, PullsTwoOverlappingRunsFiftyApart) {
  Verbindungsdefinition* first = addWire(kStepRoute);
  Verbindungsdefinition* second = addWire(kStepRoute);
  spread();
  EXPECT_EQ(routeOf(*first), (Points{{0, 0}, {125, 0}, {125, 200}, {200, 200}}));
  EXPECT_EQ(routeOf(*second), (Points{{0, 0}, {75, 0}, {75, 200}, {200, 200}}));
  EXPECT_TRUE(movedBySpreading(*first));
  EXPECT_TRUE(movedBySpreading(*second));
  EXPECT_EQ(first->routeState, RouteState::RoutedAutomatically);
}

TEST_F(SegmentSpreading, NarrowsTheSpacingToTheRoomTheLegsLeave) {
  // Legs of 80 on either side: three runs get 160 / 4 = 40 apart.
  const Points route = {{20, 0}, {100, 0}, {100, 200}, {180, 200}};
  Verbindungsdefinition* wires[] = {addWire(route), addWire(route), addWire(route)};
  spread();
  const std::int32_t expectedX[] = {140, 100, 60};
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const std::int32_t x = expectedX[index];
    EXPECT_EQ(routeOf(*wires[index]), (Points{{20, 0}, {x, 0}, {x, 200}, {180, 200}}));
    EXPECT_TRUE(movedBySpreading(*wires[index]));  // the middle one moved by 0
  }
}

TEST_F(SegmentSpreading, OffsetsRunAgainstTheSideTheFirstWireComesFrom) {
  // The run is entered from the right: the first wire goes to the left.
  const Points route = {{200, 0}, {100, 0}, {100, 200}, {0, 200}};
  Verbindungsdefinition* first = addWire(route);
  Verbindungsdefinition* second = addWire(route);
  spread();
  EXPECT_EQ(routeOf(*first), (Points{{200, 0}, {75, 0}, {75, 200}, {0, 200}}));
  EXPECT_EQ(routeOf(*second), (Points{{200, 0}, {125, 0}, {125, 200}, {0, 200}}));
}

TEST_F(SegmentSpreading, OrdersTheGroupAlongTheLine) {
  // The wire whose run starts lower goes after the other, whatever the list
  // order, and so takes the second offset.
  Verbindungsdefinition* lower = addWire({{0, 100}, {100, 100}, {100, 300}, {200, 300}});
  Verbindungsdefinition* upper = addWire({{0, 0}, {100, 0}, {100, 200}, {200, 200}});
  spread();
  EXPECT_EQ(routeOf(*upper), (Points{{0, 0}, {125, 0}, {125, 200}, {200, 200}}));
  EXPECT_EQ(routeOf(*lower), (Points{{0, 100}, {75, 100}, {75, 300}, {200, 300}}));
}

TEST_F(SegmentSpreading, OrderingStopsAfterABoundedNumberOfSwaps) {
  // The second run starts lower but the third, starting at the route's
  // first point, ends lower: each must go after the other, and the ordering
  // gives up after n * n = 4 swaps, leaving the list order.
  Verbindungsdefinition* spanning = addWire({{0, -50}, {100, -50}, {100, 150}, {200, 150}});
  Verbindungsdefinition* inner = addWire({{0, 10}, {100, 10}, {100, 100}, {200, 100}});
  Verbindungsdefinition* fromBusbar =
      addWire({{100, 0}, {100, 200}, {200, 200}}, RouteState::RoutedAutomatically, EndKind::BusbarPoint);
  spread();
  EXPECT_EQ(routeOf(*spanning), (Points{{0, -50}, {150, -50}, {150, 150}, {200, 150}}));
  EXPECT_EQ(routeOf(*inner), (Points{{0, 10}, {100, 10}, {100, 100}, {200, 100}}));
  EXPECT_EQ(routeOf(*fromBusbar), (Points{{50, 0}, {50, 200}, {200, 200}}));
  EXPECT_TRUE(movedBySpreading(*inner));
}

TEST_F(SegmentSpreading, LeavesWiresAloneThatDoNotShareARunTheyMayMove) {
  struct Row {
    const char* name;
    Points first;
    std::uint8_t firstState;
    Points second;
    std::uint8_t secondState;
  };
  const Row rows[] = {
      {"runs that only touch at an end",
       {{0, 0}, {100, 0}, {100, 100}, {200, 100}},
       RouteState::RoutedAutomatically,
       {{0, 100}, {100, 100}, {100, 200}, {200, 200}},
       RouteState::RoutedAutomatically},
      {"parallel runs on different lines",
       kStepRoute,
       RouteState::RoutedAutomatically,
       {{0, 0}, {110, 0}, {110, 200}, {200, 200}},
       RouteState::RoutedAutomatically},
      {"straight wires between terminals",
       {{0, 0}, {200, 0}},
       RouteState::RoutedAutomatically,
       {{50, 0}, {300, 0}},
       RouteState::RoutedAutomatically},
      {"a hand route before an automatic one", kStepRoute, RouteState::RoutedByHand, kStepRoute,
       RouteState::RoutedAutomatically},
      {"two hand routes", kStepRoute, RouteState::RoutedByHand, kStepRoute, RouteState::RoutedByHand},
      {"slanted steps on top of each other",
       {{0, 0}, {10, 100}, {200, 100}},
       RouteState::RoutedAutomatically,
       {{0, 0}, {10, 100}, {200, 100}},
       RouteState::RoutedAutomatically},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    freeList(sheet->connections);
    Verbindungsdefinition* first = addWire(row.first, row.firstState);
    Verbindungsdefinition* second = addWire(row.second, row.secondState);
    spread();
    EXPECT_EQ(routeOf(*first), row.first);
    EXPECT_EQ(routeOf(*second), row.second);
    EXPECT_FALSE(movedBySpreading(*first));
    EXPECT_FALSE(movedBySpreading(*second));
  }
}

TEST_F(SegmentSpreading, OnlyTheAutomaticWireMovesBesideALaterHandRoute) {
  Verbindungsdefinition* automatic = addWire(kStepRoute);
  Verbindungsdefinition* byHand = addWire(kStepRoute, RouteState::RoutedByHand);
  spread();
  EXPECT_EQ(routeOf(*automatic), (Points{{0, 0}, {125, 0}, {125, 200}, {200, 200}}));
  EXPECT_EQ(routeOf(*byHand), kStepRoute);
  EXPECT_TRUE(movedBySpreading(*automatic));
  EXPECT_FALSE(movedBySpreading(*byHand));
}

TEST_F(SegmentSpreading, HandRouteExaminesOnlyWiresWaitingForARoute) {
  Verbindungsdefinition* byHand = addWire(kStepRoute, RouteState::RoutedByHand);
  Verbindungsdefinition* waiting = addWire(kStepRoute, RouteState::RouteAnew);
  Verbindungsdefinition* automatic = addWire(kStepRoute);
  spread();
  // The hand route and the waiting wire form a group in which neither
  // moves; the automatic wire is only examined against the waiting one,
  // which takes no offset, so it gets the first.
  EXPECT_EQ(routeOf(*byHand), kStepRoute);
  EXPECT_EQ(routeOf(*waiting), kStepRoute);
  EXPECT_EQ(routeOf(*automatic), (Points{{0, 0}, {125, 0}, {125, 200}, {200, 200}}));
  EXPECT_TRUE(movedBySpreading(*automatic));
}

TEST_F(SegmentSpreading, LastSegmentOntoABusbarMovesFirstSegmentAtAPinDoesNot) {
  const Points route = {{0, 0}, {0, 100}, {200, 100}};
  Verbindungsdefinition* first = addWire(route, RouteState::RoutedAutomatically, EndKind::Pin, EndKind::BusbarPoint);
  Verbindungsdefinition* second = addWire(route, RouteState::RoutedAutomatically, EndKind::Pin, EndKind::BusbarPoint);
  spread();
  // The legs above leave room of 100 upwards and none is bounded downwards.
  EXPECT_EQ(routeOf(*first), (Points{{0, 0}, {0, 125}, {200, 125}}));
  EXPECT_EQ(routeOf(*second), (Points{{0, 0}, {0, 75}, {200, 75}}));

  freeList(sheet->connections);
  const Points toPin = {{0, 0}, {0, 100}, {200, 100}};
  Verbindungsdefinition* third = addWire(toPin, RouteState::RoutedAutomatically, EndKind::Pin, EndKind::Pin);
  Verbindungsdefinition* fourth = addWire(toPin, RouteState::RoutedAutomatically, EndKind::Pin, EndKind::Pin);
  spread();
  EXPECT_EQ(routeOf(*third), toPin);
  EXPECT_EQ(routeOf(*fourth), toPin);
}

TEST_F(SegmentSpreading, JunctionEndsStayOnTheSegmentTheyMeet) {
  // Two junction wires come up x = 100 onto a target running from x = 80 to
  // 300: they may spread only 20 to the left, so both go right.
  Verbindungsdefinition* target = addWire({{80, 0}, {300, 0}});
  const Points route = {{0, 300}, {100, 300}, {100, 0}};
  Verbindungsdefinition* first =
      addWire(route, RouteState::RoutedAutomatically, EndKind::TerminalPoint, EndKind::Junction, target->objectId);
  Verbindungsdefinition* second =
      addWire(route, RouteState::RoutedAutomatically, EndKind::TerminalPoint, EndKind::Junction, target->objectId);
  spread();
  EXPECT_EQ(routeOf(*first), (Points{{0, 300}, {130, 300}, {130, 0}}));
  EXPECT_EQ(routeOf(*second), (Points{{0, 300}, {180, 300}, {180, 0}}));
  EXPECT_EQ(routeOf(*target), (Points{{80, 0}, {300, 0}}));
  EXPECT_FALSE(movedBySpreading(*target));

  // The same turned: horizontal runs onto a vertical target.
  freeList(sheet->connections);
  target = addWire({{0, 80}, {0, 300}});
  const Points across = {{300, 0}, {300, 100}, {0, 100}};
  first = addWire(across, RouteState::RoutedAutomatically, EndKind::TerminalPoint, EndKind::Junction, target->objectId);
  second =
      addWire(across, RouteState::RoutedAutomatically, EndKind::TerminalPoint, EndKind::Junction, target->objectId);
  spread();
  EXPECT_EQ(routeOf(*first), (Points{{300, 0}, {300, 130}, {0, 130}}));
  EXPECT_EQ(routeOf(*second), (Points{{300, 0}, {300, 180}, {0, 180}}));
}

TEST_F(SegmentSpreading, RoutesJunctionsOntoAMovedWireAnew) {
  Verbindungsdefinition* first = addWire(kStepRoute);
  Verbindungsdefinition* second = addWire(kStepRoute);
  addTerminal(900, 300, 100);
  Verbindungsdefinition* junction = addWire({{300, 100}, {100, 100}}, RouteState::RoutedAutomatically,
                                            EndKind::TerminalPoint, EndKind::Junction, first->objectId);
  junction->end1Target = 900;
  junction->label = std::make_unique<Bezeichnungsdefinition>();
  junction->label->shiftMin = -999999;
  junction->label->shiftMax = 999999;
  spread();
  ASSERT_EQ(routeOf(*first), (Points{{0, 0}, {125, 0}, {125, 200}, {200, 200}}));
  EXPECT_EQ(routeOf(*second), (Points{{0, 0}, {75, 0}, {75, 200}, {200, 200}}));
  EXPECT_EQ(junction->routeState, RouteState::RoutedAutomatically);
  EXPECT_EQ(routeOf(*junction), (Points{{292, 100}, {125, 100}}));
  // The label follows the new route.
  EXPECT_EQ(junction->label->anchorX, 212);
  EXPECT_EQ(junction->label->shiftMin, -87);
  EXPECT_EQ(junction->label->shiftMax, 80);
  EXPECT_TRUE(ui.beeps().empty());
}

TEST_F(SegmentSpreading, GroupMemberRoutedAnewDuringTheWalkKeepsItsNewRoute) {
  // The third wire runs down the shared line and ends on the second one;
  // moving the second routes it anew before its own turn in the group.
  Verbindungsdefinition* first = addWire(kStepRoute);
  Verbindungsdefinition* second = addWire(kStepRoute);
  addTerminal(900, 0, 300);
  Verbindungsdefinition* junction = addWire({{8, 300}, {100, 300}, {100, 50}}, RouteState::RoutedAutomatically,
                                            EndKind::TerminalPoint, EndKind::Junction, second->objectId);
  junction->end1Target = 900;
  spread();
  // Its leg 92 to the left narrows the room: three runs 192 / 4 = 48
  // apart, starting at 52; the third takes no offset.
  EXPECT_EQ(routeOf(*first), (Points{{0, 0}, {152, 0}, {152, 200}, {200, 200}}));
  EXPECT_EQ(routeOf(*second), (Points{{0, 0}, {104, 0}, {104, 200}, {200, 200}}));
  EXPECT_EQ(junction->routeState, RouteState::RoutedAutomatically);
  const Points junctionRoute = routeOf(*junction);
  ASSERT_GE(junctionRoute.size(), 2u);
  EXPECT_EQ(junctionRoute.back().x, 104);
  EXPECT_FALSE(movedBySpreading(*junction));
}

TEST_F(SegmentSpreading, WireRoutedAnewWhileItsOwnSegmentsAreSpreadGoesOnWithItsNewRoute) {
  // The same wires with the junction first in the list: its own segment
  // forms the group, and spreading routes it anew in the middle of its turn.
  addTerminal(900, 0, 300);
  auto* junction = appendToList(sheet->connections, new Verbindungsdefinition);
  Verbindungsdefinition* first = addWire(kStepRoute);
  Verbindungsdefinition* second = addWire(kStepRoute);
  junction->objectId = 600;
  junction->end1Kind = EndKind::TerminalPoint;
  junction->end1Target = 900;
  junction->end2Kind = EndKind::Junction;
  junction->end2Target = second->objectId;
  junction->routeState = RouteState::RoutedAutomatically;
  for (const ModelPoint& point : Points{{8, 300}, {100, 300}, {100, 50}}) {
    auto* node = appendToList(junction->routePoints, new Verbindungspunkt);
    node->x = point.x;
    node->y = point.y;
  }
  spread();
  EXPECT_EQ(routeOf(*first), (Points{{0, 0}, {152, 0}, {152, 200}, {200, 200}}));
  EXPECT_EQ(routeOf(*second), (Points{{0, 0}, {104, 0}, {104, 200}, {200, 200}}));
  EXPECT_EQ(junction->routeState, RouteState::RoutedAutomatically);
  const Points junctionRoute = routeOf(*junction);
  ASSERT_GE(junctionRoute.size(), 2u);
  EXPECT_EQ(junctionRoute.back().x, 104);
}

TEST_F(SegmentSpreading, MissingSheetOrSingleWireChangesNothing) {
  SpreadConnectionSegments(state, nullptr);
  Verbindungsdefinition* only = addWire(kStepRoute);
  spread();
  EXPECT_EQ(routeOf(*only), kStepRoute);
  EXPECT_FALSE(movedBySpreading(*only));
}

}  // namespace
}  // namespace kd::test
