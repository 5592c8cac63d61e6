/*
 * Tests two searches over a sheet: the one for the graphic under the mouse, and the step-by-step
 * scan for objects inside a rectangle. The mouse search tries handles when asked to, and otherwise
 * picks an outline through a test function passed in by the caller; here that function is a
 * recording fake, so a test can also see that it was not called. Its result goes into a hit
 * record, while a fixed element in the way is reported through the editor state. The rectangle
 * scan returns one object per call and expects that object back as the starting point of the next
 * call.
 */
#include "geometry/graph_hit_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometry/element_transform.h"
#include "geometry_test_support.h"

namespace kd::test {
namespace {

// Stands in for the sheet editor's outline test: the box over the element's
// points, widened by the tolerance. Records what it was asked.
struct BoxHitTest {
  struct Call {
    std::int32_t x, y, tolerance, page;
  };
  std::vector<Call> calls;

  // The returned function holds a pointer to this object, so the object has to outlive it. Calls
  // add up over several searches because nothing clears the list.
  GraphElementHitTest function() {
    return [this](std::int32_t x, std::int32_t y, const GraphElementStored& element, std::int32_t tolerance,
                  std::int32_t page) {
      // Recorded before the answer is worked out, so misses show up in the list too.
      calls.push_back({x, y, tolerance, page});
      const auto points = elementPoints(element);
      // For the remaining kinds only the first two points span the box; a triangle's third corner
      // would not widen it.
      const int count = element.kind == ElementKind::Viereck || element.kind == ElementKind::Bezier ? 4 : 2;
      std::int32_t left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
      for (int index = 1; index < count; ++index) {
        left = std::min(left, points[index].x);
        right = std::max(right, points[index].x);
        top = std::min(top, points[index].y);
        bottom = std::max(bottom, points[index].y);
      }
      return x >= left - tolerance && x <= right + tolerance && y >= top - tolerance && y <= bottom + tolerance;
    };
  }
};

// The corners run clockwise from the top left, which fixes the handle numbers the tests expect: 2
// is the bottom right corner and 3 the bottom left.
GraphElement rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return makeElement(ElementKind::Viereck, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

class FindGraphElement : public ::testing::Test {
 protected:
  FindGraphElement() {
    state.project = std::make_unique<Projektdefinition>();
    sheet = addSheet(*addInstallation(*state.project));
    state.currentSheet = sheet;
  }

  GraphListNode* add(GraphElement element) { return addGraphic(*sheet, std::move(element), false); }

  GraphHit find(std::int32_t x, std::int32_t y, bool handles, bool fixingActive = true, std::int32_t page = 0,
                float zoom = 1.0f) {
    GraphHit hit;
    // Preset to a number no test expects, so a search that left the record untouched would be
    // noticed.
    hit.handleIndex = 99;
    FindGraphElementAt(state, sheet->graphics, x, y, page, zoom, handles, &hit, fixingActive, boxes.function());
    return hit;
  }

  EditorState state;
  Blattdefinition* sheet = nullptr;
  BoxHitTest boxes;
};

// The tolerance is 4 divided by the zoom, cut to a whole number: zoom 3 gives 1.33 and so 1. At
// zoom 16 the quotient is 0.25, and the lower limit of 1 takes over.
TEST(GraphHitTolerance, IsFourPixelsInSheetUnitsAndAtLeastOne) {
  const std::pair<float, std::int32_t> rows[] = {{0.5f, 8}, {1.0f, 4}, {3.0f, 1}, {8.0f, 1}, {16.0f, 1}, {0.125f, 32}};
  for (const auto& [zoom, tolerance] : rows) EXPECT_EQ(graphHitTolerance(zoom), tolerance) << zoom;
}

TEST_F(FindGraphElement, EmptyListGivesAnEmptyHitRecord) {
  const GraphHit hit = find(0, 0, true);
  EXPECT_EQ(hit.handleIndex, kNoHandle);
  EXPECT_EQ(hit.handleNode, nullptr);
  EXPECT_EQ(hit.outlineNode, nullptr);
}

// At (50, 50) the small rectangle's corners are about 14 away and the large one's about 71. Both
// list orders are tried, so the result cannot come from the order alone.
TEST_F(FindGraphElement, OverlappingOutlinesGoToTheElementWithNearerCorners) {
  GraphListNode* large = add(rectangle(0, 0, 100, 100));
  GraphListNode* small = add(rectangle(40, 40, 60, 60));
  EXPECT_EQ(find(50, 50, false).outlineNode, small);

  large->element.swap(small->element);  // the small one now comes first
  // Only the elements changed places, not the nodes: the node called large now holds the small
  // rectangle.
  EXPECT_EQ(find(50, 50, false).outlineNode, large);
  EXPECT_EQ(boxes.calls.back().tolerance, 4);
}

TEST_F(FindGraphElement, ALineUnderTheMouseAlwaysWins) {
  // The ends are 550 and 450 away from the mouse, much further than the rectangle's corners, so
  // corner distance would have chosen the rectangle.
  GraphListNode* line = add(makeElement(ElementKind::Linie, {{-500, 50}, {500, 50}}));
  add(rectangle(40, 40, 60, 60));
  EXPECT_EQ(find(50, 50, false).outlineNode, line);

  // Both lines pass through (50, 50) with their ends equally far away, and the one further down
  // the list is expected.
  GraphListNode* later = add(makeElement(ElementKind::Linie, {{50, -500}, {50, 500}}));
  EXPECT_EQ(find(50, 50, false).outlineNode, later);
}

// A fixed element is left out of the result, but the hover state still notes that one was in the
// way. The test clears that note itself before each further search, so every check shows the
// effect of one call.
TEST_F(FindGraphElement, FixedElementsAreNeverFoundWhileFixingIsActive) {
  GraphElement fixed = rectangle(0, 0, 100, 100);
  fixed.flags = 0x0001;
  GraphListNode* node = add(std::move(fixed));

  GraphHit hit = find(50, 50, false);
  EXPECT_EQ(hit.outlineNode, nullptr);
  EXPECT_TRUE(state.hover.fixedElement);

  state.hover.fixedElement = false;
  hit = find(0, 100, true);  // on its corner handle
  EXPECT_EQ(hit.handleIndex, kNoHandle);
  EXPECT_EQ(hit.handleNode, nullptr);
  EXPECT_TRUE(state.hover.fixedElement);

  state.hover.fixedElement = false;
  hit = find(50, 50, false, /*fixingActive=*/false);
  EXPECT_EQ(hit.outlineNode, node);
  EXPECT_FALSE(state.hover.fixedElement);
}

TEST_F(FindGraphElement, GroupMembersAndElementsOfOtherPagesArePassedOver) {
  GraphElement member = rectangle(0, 0, 100, 100);
  member.flags = 0x0002;
  add(std::move(member));
  GraphElement otherPage = rectangle(0, 0, 100, 100);
  otherPage.page = 1;
  add(std::move(otherPage));
  EXPECT_EQ(find(50, 50, true).outlineNode, nullptr);
  // Both rectangles were dropped before the outline test was asked, not because it answered no.
  EXPECT_TRUE(boxes.calls.empty());

  // A title position is found through its handle although its page is 3 and the search runs for
  // page 0. The mouse at (52, 48) is within the tolerance of 4.
  GraphElement title = makeElement(ElementKind::Titelposition, {{50, 50}});
  title.page = 3;
  GraphListNode* titleNode = add(std::move(title));
  const GraphHit hit = find(52, 48, true);
  EXPECT_EQ(hit.handleNode, titleNode);
  EXPECT_EQ(hit.handleIndex, 0);
}

TEST_F(FindGraphElement, AHandleEndsTheSearchAndTheLastMatchingHandleCounts) {
  GraphListNode* first = add(makeElement(ElementKind::Linie, {{0, 0}, {6, 0}}));
  add(rectangle(-10, -10, 10, 10));
  const GraphHit hit = find(3, 0, true);  // within 4 of both ends
  EXPECT_EQ(hit.handleNode, first);
  EXPECT_EQ(hit.handleIndex, 1);
  // The rectangle further down also covers (3, 0), but the search stopped at the line's handle and
  // asked no outline.
  EXPECT_EQ(hit.outlineNode, nullptr);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(FindGraphElement, HandleCountsFollowTheKind) {
  struct Row {
    const char* what;
    GraphElement element;
    ModelPoint mouse;
    std::int8_t handle;
  };
  // The rows with a point at (300, 300) or an unused second point show that such stored points are
  // no handles for these kinds. The array is not const because the loop moves each element out of
  // it.
  Row rows[] = {
      {"curve point 3", makeElement(ElementKind::Bezier, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}), {0, 100}, 3},
      {"triangle point 2", makeElement(ElementKind::Dreieck, {{0, 0}, {100, 0}, {0, 100}}), {0, 100}, 2},
      {"triangle has no point 3",
       makeElement(ElementKind::Dreieck, {{0, 0}, {100, 0}, {0, 100}, {300, 300}}),
       {300, 300},
       kNoHandle},
      {"ellipse has two", makeElement(ElementKind::Ellipse, {{0, 0}, {100, 50}, {300, 300}}), {300, 300}, kNoHandle},
      {"reference has one", makeElement(ElementKind::Referenz, {{0, 0}, {100, 100}}), {100, 100}, kNoHandle},
  };
  for (Row& row : rows) {
    sheet->graphics->element = std::make_unique<GraphElement>(std::move(row.element));
    // Puts an empty node behind the element, as at the end of a normal list. Needed in the first
    // row only, since later rows reuse both nodes.
    if (sheet->graphics->next == nullptr) sheet->graphics->next = new GraphListNode;
    EXPECT_EQ(find(row.mouse.x, row.mouse.y, true).handleIndex, row.handle) << row.what;
  }
}

TEST_F(FindGraphElement, ReferenceHandleSitsAtAPointPlusTheReferenceVector) {
  GraphElement shape = rectangle(0, 0, 100, 100);
  shape.shape.drawValue32 = 20;
  shape.shape.drawValue36 = -30;
  GraphListNode* node = add(std::move(shape));
  // The handle sits at (100, 100) + (20, -30) = (120, 70), and the mouse is 1 and 2 units off,
  // within the tolerance of 4.
  const GraphHit hit = find(121, 68, true);  // point 2 + (20, -30)
  EXPECT_EQ(hit.handleNode, node);
  EXPECT_EQ(hit.handleIndex, kReferenceHandle);
}

TEST_F(FindGraphElement, BytesThatAreNoVectorGiveNoReferenceHandle) {
  // A table keeps its heading and auto-width bytes where shapes keep their
  // reference vector; reading them as one put a phantom handle 25.6 mm
  // below the table, whose drag would rewrite the table's settings.
  GraphElement table = makeElement(ElementKind::Tabelle, {{0, 0}, {100, 100}});
  table.table.autoWidth = 1;
  add(std::move(table));
  // This is where the phantom handle would be: 256 units below the table's first point (0, 0).
  EXPECT_EQ(find(0, 256, true).handleIndex, kNoHandle);
}

TEST_F(FindGraphElement, TurnedTextHasItsSecondHandleOnTheTurnedFarCorner) {
  // A turn of 900 takes the far corner (100, 20) to (20, -100), by the rule that (dx, dy) becomes
  // (dy, -dx). The unturned corner must no longer answer.
  GraphListNode* node = add(makeText({0, 0}, {100, 20}, 2, 0, 900));
  EXPECT_EQ(find(100, 20, true).handleIndex, kNoHandle);
  const GraphHit hit = find(20, -100, true);
  EXPECT_EQ(hit.handleNode, node);
  EXPECT_EQ(hit.handleIndex, 1);
}

TEST_F(FindGraphElement, PagesShiftHandlesAndTheOutlineTestByThePageOffset) {
  GraphElement shape = rectangle(0, 0, 100, 100);
  shape.page = 2;
  shape.pageStepX = 1000;
  GraphListNode* node = add(std::move(shape));
  // Page 2 with a step of 1000 shifts the element by 2000, so (2100, 100) falls on its corner
  // (100, 100), handle 2.
  GraphHit hit = find(2100, 100, true, true, 2);
  EXPECT_EQ(hit.handleNode, node);
  EXPECT_EQ(hit.handleIndex, 2);

  hit = find(2050, 50, true, true, 2);
  EXPECT_EQ(hit.outlineNode, node);
  // Exactly one call, because the first search ended at a handle. The outline test gets the mouse
  // with the shift taken off, 2050 - 2000 = 50, and not a shifted element.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].x, 50);
  EXPECT_EQ(boxes.calls[0].page, 2);
}

class NextObjectInRectScan : public ::testing::Test {
 protected:
  NextObjectInRectScan() {
    state.project = std::make_unique<Projektdefinition>();
    sheet = addSheet(*addInstallation(*state.project));
    state.currentSheet = sheet;
  }
  // The bounds are relative to the symbol's position, so half is the distance from the centre to
  // each side.
  SymbolListendefinition* symbol(std::int32_t x, std::int32_t y, std::int32_t half) {
    SymbolListendefinition* placed = addPlaced(*sheet, 0, x, y);
    placed->bounds[0] = -half;
    placed->bounds[1] = -half;
    placed->bounds[2] = half;
    placed->bounds[3] = half;
    return placed;
  }
  Blattobjekt* object(std::uint8_t type, std::int32_t x, std::int32_t y) {
    auto* created = appendToList(sheet->sheetObjects, new Blattobjekt);
    created->type = type;
    created->x = x;
    created->y = y;
    return created;
  }

  EditorState state;
  Blattdefinition* sheet = nullptr;
  // Carried from call to call within a test; together with the previously returned object it lets
  // the scan go on.
  ObjectRectScan scan;
  const BoundingBox rect{100, 100, 200, 200};
};

TEST_F(NextObjectInRectScan, ReturnsSymbolsWithACornerInsideOneByOne) {
  // Only corners count. The second symbol reaches from -350 to 650 and covers the whole rectangle
  // without being returned.
  symbol(500, 500, 10);                                 // outside
  symbol(150, 150, 500);                                // covers the rectangle, no corner inside
  SymbolListendefinition* corner = symbol(90, 90, 10);  // bottom-right corner (100, 100), on the bound
  SymbolListendefinition* inside = symbol(150, 150, 10);
  symbol(150, 215, 10);  // x inside, y outside
  void* found = NextObjectInRect(state, scan, kRectScanPlacedSymbols, nullptr, &rect);
  EXPECT_EQ(found, corner);
  // Passing the last result back in asks for the next match; null starts from the front, and a
  // null result means there are no more.
  found = NextObjectInRect(state, scan, kRectScanPlacedSymbols, found, &rect);
  EXPECT_EQ(found, inside);
  EXPECT_EQ(NextObjectInRect(state, scan, kRectScanPlacedSymbols, found, &rect), nullptr);
}

TEST_F(NextObjectInRectScan, ReturnsOnlyTerminalPointsInside) {
  object(SheetObjectType::BusbarPoint, 150, 150);
  // Lies exactly on the right and upper bounds, which belong to the rectangle; the next point, at
  // x 201, is one unit outside.
  Blattobjekt* first = object(SheetObjectType::TerminalPoint, 200, 100);
  object(SheetObjectType::TerminalPoint, 201, 150);
  Blattobjekt* second = object(SheetObjectType::TerminalPoint, 150, 150);
  void* found = NextObjectInRect(state, scan, kRectScanTerminalPoints, nullptr, &rect);
  EXPECT_EQ(found, first);
  found = NextObjectInRect(state, scan, kRectScanTerminalPoints, found, &rect);
  EXPECT_EQ(found, second);
  EXPECT_EQ(NextObjectInRect(state, scan, kRectScanTerminalPoints, found, &rect), nullptr);
}

TEST_F(NextObjectInRectScan, AStrangerAsPreviousRestartsAndNoSheetKeepsTheCursor) {
  Blattobjekt* first = object(SheetObjectType::TerminalPoint, 150, 150);
  object(SheetObjectType::TerminalPoint, 160, 160);
  Blattobjekt stranger;
  // An object that is not in the sheet's list cannot mark a position, so the scan begins at the
  // front again.
  EXPECT_EQ(NextObjectInRect(state, scan, kRectScanTerminalPoints, &stranger, &rect), first);
  // Without a rectangle, or below without a current sheet, the call gives back the same object
  // instead of moving on to the second point, which does lie inside.
  EXPECT_EQ(NextObjectInRect(state, scan, kRectScanTerminalPoints, first, nullptr), first);
  state.currentSheet = nullptr;
  EXPECT_EQ(NextObjectInRect(state, scan, kRectScanTerminalPoints, first, &rect), first);
}

}  // namespace
}  // namespace kd::test
