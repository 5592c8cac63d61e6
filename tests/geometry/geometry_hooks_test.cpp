#include "geometry/geometry_hooks.h"

#include <gtest/gtest.h>

#include "geometry/connection_maintenance.h"
#include "geometry/selection_transforms.h"
#include "geometry/symbol_geometry.h"
#include "geometry_test_support.h"
#include "model/undo_history.h"
#include "platform/core/text_metrics.h"

namespace kd::test {
namespace {

constexpr ObjectId kSymbolId = makeObjectId(0x10, 1);

BoundingBox boxOf(const SymbolListendefinition& placed) {
  return {placed.bounds[0], placed.bounds[1], placed.bounds[2], placed.bounds[3]};
}

// What undo and redo left behind in one editing session.
struct Observed {
  BoundingBox afterTurn, afterTurnUndone;
  BoundingBox afterPageUndone, afterPageRedone;
  Points afterDragUndone;
};

// A fresh editor state as start-up builds it, with one sheet that holds a
// placed symbol (a line on page 0, a taller one on page 1) and a hand
// route; the same editing session with or without installGeometryHooks.
class GeometryHooks : public ::testing::Test {
 protected:
  GeometryHooks() {
    state.project = std::make_unique<Projektdefinition>();
    Symboldefinition* definition = addDefinition(*state.project, kSymbolId);
    definition->drawing->elements.push_back(makeElement(ElementKind::Linie, {{0, 0}, {100, 0}}));
    GraphElement pageOne = makeElement(ElementKind::Linie, {{0, 0}, {0, 300}});
    pageOne.page = 1;
    definition->drawing->elements.push_back(std::move(pageOne));
    installation = addInstallation(*state.project);
    sheet = addSheet(*installation);
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    state.undoHistory->SelectHistory(sheet, false);
    placed = addPlaced(*sheet, kSymbolId, 500, 500);
    placed->objectId = 900;
    wire = appendToList(sheet->connections, new Verbindungsdefinition);
    wire->objectId = 901;
    wire->routeState = RouteState::RoutedByHand;
    setRoute(*wire, kRoute);
  }

  Observed edit() {
    Observed seen;
    Font font;
    UpdatePlacedSymbolBox(state, metrics, font, placed, nullptr);
    state.MarkSelection(UndoObjectKind::PlacedSymbol, true, placed);
    TransformSelection(state, SelectionTransform::Turn, false);
    seen.afterTurn = boxOf(*placed);
    state.Undo();
    seen.afterTurnUndone = boxOf(*placed);

    // A page change as the properties dialog makes it.
    state.undoHistory->Group(true);
    state.undoHistory->SetInt(&placed->page, 1, UndoNotify::PlacedSymbolBox);
    UpdatePlacedSymbolBox(state, metrics, font, placed, nullptr);
    state.undoHistory->Group(false);
    state.Undo();
    seen.afterPageUndone = boxOf(*placed);
    state.Redo();
    seen.afterPageRedone = boxOf(*placed);

    // The last segment keeps 20: the drag applies 180 of the 300 asked.
    ModelPoint applied;
    state.undoHistory->Group(true);
    DragConnectionSegment(state, wire, 2, false, 0, 300, nullptr, &applied);
    state.undoHistory->SetRouteState(&wire->routeState, RouteState::HandRouteMoved);
    state.undoHistory->RecordShift(wire, 2, applied.x, applied.y);
    state.undoHistory->Group(false);
    state.Undo();
    seen.afterDragUndone = routeOf(*wire);
    return seen;
  }

  const Points kRoute{{0, 0}, {0, 100}, {200, 100}, {200, 300}, {400, 300}};
  static constexpr BoundingBox kPageZeroBox{-5, -5, 105, 5};
  static constexpr BoundingBox kPageOneBox{-5, -5, 5, 305};
  static constexpr BoundingBox kTurnedBox{-5, -5, 5, 105};

  FixedTextMetrics metrics;
  EditorState state;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  SymbolListendefinition* placed = nullptr;
  Verbindungsdefinition* wire = nullptr;
};

TEST_F(GeometryHooks, UndoRecomputesTheSymbolBoxAndRestoresTheWire) {
  installGeometryHooks(state, metrics, {});
  const Observed seen = edit();
  EXPECT_EQ(seen.afterTurn, kTurnedBox);
  EXPECT_EQ(seen.afterTurnUndone, kPageZeroBox);
  EXPECT_EQ(seen.afterPageUndone, kPageZeroBox);
  EXPECT_EQ(seen.afterPageRedone, kPageOneBox);
  EXPECT_EQ(seen.afterDragUndone, kRoute);
}

// The same session on an editor state nobody wired: the boxes and the wire
// stay as the last change left them, which is what the call prevents.
TEST_F(GeometryHooks, WithoutTheHooksUndoLeavesStaleGeometry) {
  const Observed seen = edit();
  EXPECT_EQ(seen.afterTurn, kPageZeroBox);
  EXPECT_EQ(seen.afterPageUndone, kPageOneBox);
  EXPECT_NE(seen.afterDragUndone, kRoute);
}

}  // namespace
}  // namespace kd::test
