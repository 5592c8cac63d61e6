/*
 * Checks the geometry helpers for drawn shapes: curve control points, corner ordering, extrusion
 * side flags and a hit test. Apart from the hit test, the helpers can rewrite what they are given
 * as well as return a value, so the tests compare both. y grows downward, so a smaller y lies
 * higher.
 */
#include "geometry/drawing_helpers.h"

#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace kd {
namespace {

DrawingPoints pointsFrom(ModelPoint p0, ModelPoint p1 = {}, ModelPoint p2 = {}, ModelPoint p3 = {}) {
  return DrawingPoints{p0, p1, p2, p3, ModelPoint{}};
}

struct ApexCase {
  const char* name;
  ModelPoint origin;
  ModelPoint mouse;
  ModelPoint apex;
};

TEST(CurveControlPoint, ChordApexLiesOnTheLeftOfTheChord) {
  // The apex lies 0.866 chord lengths from the chord's middle, as in an equilateral triangle. In
  // the diagonal row the middle is (60, 70), and (146.6, -16.6) is cut toward zero to (146, -16).
  const ApexCase cases[] = {
      {"right", {0, 0}, {100, 0}, {50, -86}},         {"left", {0, 0}, {-100, 0}, {-50, 86}},
      {"down", {0, 0}, {0, 100}, {86, 50}},           {"up", {0, 0}, {0, -100}, {-86, -50}},
      {"diagonal", {10, 20}, {110, 120}, {146, -16}},
  };
  for (const ApexCase& row : cases) {
    DrawingPoints points = pointsFrom(row.origin);
    EXPECT_EQ(CurveControlPoint(row.mouse.x, row.mouse.y, kCurveChordApex, points), 1) << row.name;
    EXPECT_EQ(points[0], row.origin) << row.name;
    EXPECT_EQ(points[1], row.apex) << row.name;
    EXPECT_EQ(points[2], row.mouse) << row.name;
  }
}

struct BulgeCase {
  const char* name;
  ModelPoint first;
  ModelPoint second;
  ModelPoint mouse;
  ModelPoint bulge;
};

TEST(CurveControlPoint, BulgeFollowsTheMouseSideAtItsDistanceFromTheChordMiddle) {
  // Only the mouse's side and distance count, not its place along the chord: from the middle (50,
  // 0) to (60, -40) is 41.2, so the bulge lands at (50, -41).
  const BulgeCase cases[] = {
      {"horizontal chord, mouse below", {0, 0}, {100, 0}, {50, 30}, {50, 30}},
      {"horizontal chord, mouse above", {0, 0}, {100, 0}, {60, -40}, {50, -41}},
      {"vertical chord, mouse left", {0, 0}, {0, 100}, {-20, 50}, {-20, 50}},
      {"vertical chord, mouse right", {0, 0}, {0, 100}, {20, 50}, {20, 50}},
  };
  for (const BulgeCase& row : cases) {
    DrawingPoints points = pointsFrom(row.first, row.second);
    EXPECT_EQ(CurveControlPoint(row.mouse.x, row.mouse.y, kCurveBulge, points), 1) << row.name;
    EXPECT_EQ(points[0], row.first) << row.name;
    EXPECT_EQ(points[1], row.second) << row.name;
    EXPECT_EQ(points[2], row.bulge) << row.name;
  }
}

TEST(CurveControlPoint, OtherModesChangeNothing) {
  DrawingPoints points = pointsFrom({1, 2}, {3, 4}, {5, 6}, {7, 8});
  const DrawingPoints before = points;
  EXPECT_EQ(CurveControlPoint(100, 100, 0, points), 0);
  EXPECT_EQ(CurveControlPoint(100, 100, 3, points), 0);
  EXPECT_EQ(points, before);
}

TEST(NormalizeRect, OrdersEachCoordinateAndReportsASwap) {
  struct Case {
    ModelPoint first, second, wantFirst, wantSecond;
    bool swapped;
  };
  // x and y are ordered separately, so (10, 20) and (5, 30) trade only their x. Equal values are
  // no swap.
  const Case cases[] = {
      {{10, 20}, {5, 30}, {5, 20}, {10, 30}, true},   {{10, 40}, {50, 30}, {10, 30}, {50, 40}, true},
      {{50, 40}, {10, 30}, {10, 30}, {50, 40}, true}, {{1, 2}, {3, 4}, {1, 2}, {3, 4}, false},
      {{3, 3}, {3, 3}, {3, 3}, {3, 3}, false},
  };
  for (const Case& row : cases) {
    ModelPoint first = row.first;
    ModelPoint second = row.second;
    EXPECT_EQ(NormalizeRect(first, second), row.swapped);
    EXPECT_EQ(first, row.wantFirst);
    EXPECT_EQ(second, row.wantSecond);
  }
}

TEST(OrderTrianglePoints, ExchangesPointOneOnlyForTheOtherWinding) {
  DrawingPoints kept = pointsFrom({0, 0}, {10, 0}, {0, 10}, {7, 7});
  const DrawingPoints keptBefore = kept;
  OrderTrianglePoints(kept, 1);
  EXPECT_EQ(kept, keptBefore);

  // Seen from point 0, the cross product of points 1 and 2 is 0 * 0 - 10 * 10 = -100, against +100
  // for the kept triangle.
  DrawingPoints triangle = pointsFrom({0, 0}, {0, 10}, {10, 0}, {7, 7});
  OrderTrianglePoints(triangle, 1);
  EXPECT_EQ(triangle, pointsFrom({0, 0}, {10, 0}, {0, 10}, {7, 7}));

  // With 2 as the argument, points 1 and 3 trade instead; exchanging neighbours 1 and 2 would make
  // the outline cross itself.
  DrawingPoints quad = pointsFrom({0, 0}, {0, 10}, {10, 10}, {10, 0});
  OrderTrianglePoints(quad, 2);
  EXPECT_EQ(quad, pointsFrom({0, 0}, {10, 0}, {10, 10}, {0, 10}));
}

TEST(OrderTrianglePoints, DecidesTheWindingOfFarApartCornersWithoutOverflow) {
  // A 32-bit cross product wraps for these corners and gets the winding wrong.
  DrawingPoints points = pointsFrom({2000000000, 0}, {-2000000000, 0}, {0, 2000000000});
  // Even the x difference, -4000000000, exceeds 32 bits; the product, -8 * 10^18, still fits 64.
  OrderTrianglePoints(points, 1);
  EXPECT_EQ(points[1], (ModelPoint{0, 2000000000}));
  EXPECT_EQ(points[2], (ModelPoint{-2000000000, 0}));
}

GraphElement extruded(std::uint8_t kind, std::initializer_list<ModelPoint> corners, ModelPoint vector) {
  GraphElement element = test::makeElement(kind, corners);
  element.shape.drawValue32 = vector.x;
  element.shape.drawValue36 = vector.y;
  element.shape.colour = 0x00123456;
  element.shape.sides = 0xF9;
  return element;
}

TEST(SetCurveSideFlags, MarksTheEdgesThatFaceTheExtrusion) {
  GraphElement square = extruded(ElementKind::Viereck, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {10, 5});
  // The vector (10, 5) points right and down, so edge 1 (right) and edge 2 (bottom) set bits 1 and
  // 2. With false, the stale low bits of 0xF9 stay.
  EXPECT_EQ(SetCurveSideFlags(&square, false), 0x06);
  EXPECT_EQ(square.shape.sides, 0xF9);
  EXPECT_EQ(SetCurveSideFlags(&square, true), 0x06);
  EXPECT_EQ(square.shape.sides, 0xF6);
  EXPECT_EQ(square.shape.colour, 0x00123456);

  GraphElement triangle = extruded(ElementKind::Dreieck, {{0, 0}, {100, 0}, {0, 100}, {-500, -500}}, {-10, -10});
  // Edges 0-1 and 2-0 face up and left; a fourth edge never counts.
  EXPECT_EQ(SetCurveSideFlags(&triangle, true), 0x05);
  EXPECT_EQ(triangle.shape.sides, 0xF5);
}

TEST(SetCurveSideFlags, ClearsTheFlagsOfFlatShapesAndOtherKindsEvenWithoutStoring) {
  GraphElement flat = extruded(ElementKind::Viereck, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0});
  // Here the low four bits are cleared although storing is off, so false does not mean the element
  // is left unchanged.
  EXPECT_EQ(SetCurveSideFlags(&flat, false), 0);
  EXPECT_EQ(flat.shape.sides, 0xF0);

  GraphElement ellipse = extruded(ElementKind::Ellipse, {{0, 0}, {100, 100}}, {10, 10});
  EXPECT_EQ(SetCurveSideFlags(&ellipse, false), 0);
  EXPECT_EQ(ellipse.shape.sides, 0xF0);
  EXPECT_EQ(ellipse.shape.colour, 0x00123456);

  EXPECT_EQ(SetCurveSideFlags(nullptr, true), 0);
}

TEST(IsNearPoint, AcceptsTheSixteenUnitSquareWithoutItsRightAndBottomEdge) {
  // The second pair is the centre and the range runs from -8 to +7, so swapping the pairs changes
  // results at the border.
  EXPECT_TRUE(IsNearPoint(92, 50, 100, 50));
  EXPECT_FALSE(IsNearPoint(108, 50, 100, 50));
  EXPECT_TRUE(IsNearPoint(107, 42, 100, 50));
  EXPECT_FALSE(IsNearPoint(100, 58, 100, 50));
  EXPECT_FALSE(IsNearPoint(91, 50, 100, 50));
  // The true difference is -4294967294; wrapped to 32 bits it would be 2 and look near.
  EXPECT_FALSE(IsNearPoint(-2147483647, 0, 2147483647, 0));
}

}  // namespace
}  // namespace kd
