// Undo and redo of segment drags recorded as the sheet editor records them
// (the route state, then the shift with the route as it was): next to
// segments of no length, at the ends of the 32-bit range, and in the shared
// random undo/redo run with the real drag.
#include <gtest/gtest.h>

#include "geometry/connection_maintenance.h"
#include "geometry_test_support.h"
#include "model/undo_history.h"
#include "support/undo_random_editing.h"

namespace kd::test {
namespace {

// One drag of a route: bend `bend` by (dx, dy).
struct DragRow {
  const char* name;
  Points route;
  std::int32_t bend, dx, dy;
};

class SegmentDragUndo : public ::testing::Test {
 protected:
  SegmentDragUndo() {
    state.project = std::make_unique<Projektdefinition>();
    Anlagendefinition* installation = addInstallation(*state.project);
    sheet = addSheet(*installation);
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    state.undoHistory->SelectHistory(sheet, false);
  }

  Verbindungsdefinition* addWire(const Points& route) {
    auto* connection = appendToList(sheet->connections, new Verbindungsdefinition);
    connection->objectId = ++m_lastId;
    connection->end1Kind = EndKind::Pin;
    connection->end2Kind = EndKind::Pin;
    connection->routeState = RouteState::RoutedByHand;
    setRoute(*connection, route);
    return connection;
  }

  // One drag as the sheet editor commits it; false when nothing moved.
  bool drag(Verbindungsdefinition* wire, std::int32_t bend, std::int32_t dx, std::int32_t dy) {
    TUndo& undo = *state.undoHistory;
    undo.Group(true);
    const std::vector<VerbindungspunktStored> before = routeCoordinates(*wire);
    ModelPoint applied{};
    const bool moved = DragConnectionSegment(state, wire, bend, false, dy, dx, nullptr, &applied);
    if (moved) {
      undo.SetRouteState(&wire->routeState, RouteState::HandRouteMoved);
      undo.RecordShift(wire, bend, applied.x, applied.y, before);
    }
    undo.Group(false);
    return moved;
  }

  EditorState state;
  Blattdefinition* sheet = nullptr;

 private:
  ObjectId m_lastId = 500;
};

// Undo replayed the negated offset, and next to segments of no length the
// points that offset moves depend on the route it meets: undo left
// (450,-767) (372,-938) (372,-938) (372,-767) (372,-769) here. Undo and redo
// now put back exactly the points the drag moved.
TEST_F(SegmentDragUndo, DragsNextToSegmentsOfNoLengthUndoAndRedoExactly) {
  const DragRow rows[] = {
      {"the bend behind the first point",
       {{450, -767}, {372, -767}, {372, -767}, {372, -767}, {372, -769}},
       1,
       331,
       -171},
      {"three points in one place", {{0, 0}, {0, 100}, {0, 100}, {0, 100}, {200, 100}, {200, 300}}, 2, -40, 60},
      {"a fold onto the next bend", {{0, 0}, {0, 100}, {200, 100}, {200, 300}, {200, 300}, {400, 300}}, 3, 90, -30},
  };
  for (const DragRow& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* wire = addWire(row.route);
    ASSERT_TRUE(drag(wire, row.bend, row.dx, row.dy));
    const Points dragged = routeOf(*wire);
    ASSERT_NE(dragged, row.route);
    state.Undo();
    EXPECT_EQ(routeOf(*wire), row.route);
    EXPECT_EQ(wire->routeState, RouteState::RoutedByHand);
    state.Redo();
    EXPECT_EQ(routeOf(*wire), dragged);
    state.Undo();
    EXPECT_EQ(routeOf(*wire), row.route);
  }
}

// A drag whose bend or neighbours would leave the 32-bit range once
// saturated there; it is refused before anything changes, and nothing is
// recorded.
TEST_F(SegmentDragUndo, DragsThatWouldLeaveTheCoordinateRangeChangeNothing) {
  constexpr std::int32_t kLow = kMinCoordinate;
  constexpr std::int32_t kHigh = kMaxCoordinate;
  const DragRow rows[] = {
      {"the bend past the largest x",
       {{0, 0}, {0, 100}, {kHigh - 50, 100}, {kHigh - 50, 300}, {0, 300}, {0, 500}, {400, 500}},
       2,
       100,
       0},
      {"the bend past the smallest y", {{0, 0}, {0, kLow + 90}, {200, kLow + 90}, {200, 300}, {400, 300}}, 1, 0, -200},
      {"an offset of the smallest value", {{0, 0}, {0, 100}, {200, 100}, {200, 300}, {kHigh, 300}}, 2, kLow, 0},
  };
  for (const DragRow& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition* wire = addWire(row.route);
    const std::uint32_t stepBefore = state.undoHistory->currentStep();
    EXPECT_FALSE(drag(wire, row.bend, row.dx, row.dy));
    EXPECT_EQ(routeOf(*wire), row.route);
    EXPECT_EQ(state.undoHistory->currentStep(), stepBefore);
  }
}

// The shared random undo/redo run, dragging with the real segment drag (it
// undid 222 of 16,524 random drags wrongly next to segments of no length).
TEST(SegmentDragRandom, UndoingEverythingGivesTheFileBeforeAndRedoingItTheFileAfter) {
  expectUndoAndRedoRestoreTheFiles([](EditorState& state, Verbindungsdefinition& connection, std::int32_t bendNumber,
                                      std::int32_t& dx, std::int32_t& dy) {
    ModelPoint applied{};
    if (!DragConnectionSegment(state, &connection, bendNumber, false, dy, dx, nullptr, &applied)) return false;
    dx = applied.x;
    dy = applied.y;
    return true;
  });
}

}  // namespace
}  // namespace kd::test
