// Construction and orientation helpers of the drawing tools: the points a
// curve, arc or triangle tool constructs from the mouse, the corner order of
// boxes, triangles and four-cornered shapes, the side flags that say which
// edges of an extruded shape face the extrusion, and the grab-handle
// proximity test.
//
// Pure functions over points and elements in sheet units (tenths of a
// millimetre); they own nothing and keep no state. No Qt. Called by the
// sheet editor's drawing tools and vertex drags.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/model_point.h"
#include "model/graph_data.h"

namespace kd {

// The points of the element being drawn, in the element's point order:
// points 0 to 3, then the fifth point (the reference vector of shapes).
using DrawingPoints = std::array<ModelPoint, 5>;

inline constexpr int kCurveChordApex = 1;  // the mouse ends a chord from point 0
inline constexpr int kCurveBulge = 2;      // points 0 and 1 fixed, the mouse sets the bulge

// Mode 1: point 2 becomes the mouse and point 1 the apex of the equilateral
// triangle over the chord from point 0 to the mouse, on the side of the
// chord turned a quarter counter-clockwise on screen. Mode 2: point 2
// becomes the point on the perpendicular bisector of the chord from point 0
// to point 1 that lies as far from the chord's middle as the mouse, on the
// mouse's side. Other modes change nothing. Returns 1 when a point was
// written, else 0 (callers ignore it).
int CurveControlPoint(std::int32_t x, std::int32_t y, int mode, DrawingPoints& points);

// Orders the coordinates so that first.x <= second.x and first.y <= second.y;
// true when anything was swapped.
bool NormalizeRect(ModelPoint& first, ModelPoint& second);

// Fixes the winding so that every shape is stored turning the same way:
// when (x0 - x1)(y2 - y0) - (y0 - y1)(x2 - x0) > 0, point 1 is exchanged
// with point 2 (a triangle, any mode but 2) or with point 3 (a four-cornered
// shape, mode 2).
void OrderTrianglePoints(DrawingPoints& points, int mode);

// The side flags of an extruded four-cornered shape (kind 3, edges 0-1, 1-2,
// 2-3, 3-0 in bits 0 to 3) or triangle (kind 4, edges 0-1, 1-2, 2-0 in bits
// 0 to 2): an edge from P to Q is set when (Q.y - P.y) * A - (Q.x - P.x) * B
// > 0 for the extrusion vector (A, B), the element's fifth point. With
// `store` the low four bits of the element's extrusion-sides byte are
// replaced by the result. Any other kind, or a zero extrusion vector, gets
// those four bits cleared whatever `store` says and returns 0.
std::uint8_t SetCurveSideFlags(GraphElementStored* element, bool store);

// True when (x, y) lies in the 16-unit square about (px, py):
// px - 8 <= x < px + 8 and py - 8 <= y < py + 8.
bool IsNearPoint(std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py);

}  // namespace kd
