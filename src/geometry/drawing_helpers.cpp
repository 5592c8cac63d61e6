#include "geometry/drawing_helpers.h"

#include <cmath>
#include <utility>

#include "geometry/element_transform.h"
#include "model/element_points.h"

namespace kd {

namespace {

// The apex offset of mode 1 and the bulge offset of mode 2 share one
// construction: a point at `distance` from the chord's middle, along the
// chord's normal (dy, -dx) for a chord (dx, dy) with dy != 0. Single
// precision as the drawing tools always computed it, so that constructed
// points land on the same units.
struct NormalOffset {
  float along = 0.0f;       // f: the x offset
  std::int32_t across = 0;  // trunc(g * f): subtracted from y
};

NormalOffset normalOffset(std::int32_t dx, std::int32_t dy, double distance) {
  const float g = static_cast<float>(dx) / static_cast<float>(dy);
  const float f = std::sqrt(static_cast<float>(distance * distance) / (g * g + 1.0f));
  return NormalOffset{f, truncToInt32(g * f)};
}

// Mode 1: point 2 is the mouse, point 1 the apex over the chord from point 0.
void chordApex(std::int32_t x, std::int32_t y, DrawingPoints& points) {
  const ModelPoint origin = points[0];
  points[2] = ModelPoint{x, y};
  const std::int64_t dx = std::int64_t{x} - origin.x;
  const std::int64_t dy = std::int64_t{y} - origin.y;
  const std::int64_t square = dx * dx + dy * dy;
  const double height = std::sqrt(static_cast<double>(square - square / 4));
  const std::int64_t middleX = dx / 2 + origin.x;
  const std::int64_t middleY = dy / 2 + origin.y;
  if (dy == 0) {
    const std::int64_t lift = dx < 0 ? -std::int64_t{truncToInt32(height)} : truncToInt32(height);
    points[1] = ModelPoint{clampToInt32(middleX), clampToInt32(origin.y - lift)};
    return;
  }
  NormalOffset offset = normalOffset(clampToInt32(dx), clampToInt32(dy), height);
  if (dy < 0) {
    offset.along = -offset.along;
    offset.across = -offset.across;
  }
  points[1] =
      ModelPoint{truncToInt32(offset.along + static_cast<float>(middleX)), clampToInt32(middleY - offset.across)};
}

// Which side of the line from `from` to `to` a point lies on: 1 left, -1
// right, 0 on it (the sign of the cross product, in 64 bits).
int sideOf(ModelPoint from, ModelPoint to, std::int64_t px, std::int64_t py) {
  const std::int64_t cross =
      (std::int64_t{to.x} - from.x) * (py - from.y) - (std::int64_t{to.y} - from.y) * (px - from.x);
  return (cross > 0) - (cross < 0);
}

// Mode 2: point 2 on the chord's perpendicular bisector, as far from the
// chord's middle as the mouse and on the mouse's side.
void bulgePoint(std::int32_t x, std::int32_t y, DrawingPoints& points) {
  const ModelPoint first = points[0];
  const ModelPoint second = points[1];
  const std::int64_t middleX = second.x + (std::int64_t{first.x} - second.x) / 2;
  const std::int64_t middleY = second.y + (std::int64_t{first.y} - second.y) / 2;
  const double mouseDx = static_cast<double>(x - middleX);
  const double mouseDy = static_cast<double>(y - middleY);
  const double distance = std::sqrt(mouseDx * mouseDx + mouseDy * mouseDy);
  std::int64_t offsetX = 0;
  std::int64_t offsetY = 0;
  float along = 0.0f;
  if (first.y == second.y) {
    offsetY = -std::int64_t{truncToInt32(distance)};
  } else {
    const NormalOffset offset = normalOffset(clampToInt32(std::int64_t{first.x} - second.x),
                                             clampToInt32(std::int64_t{first.y} - second.y), distance);
    along = offset.along;
    offsetX = truncToInt32(along);
    offsetY = -std::int64_t{offset.across};
  }
  const int mouseSide = sideOf(first, second, x, y);
  const int candidateSide = sideOf(first, second, middleX + offsetX, middleY + offsetY);
  if (mouseSide * candidateSide < 0) {
    along = -along;
    offsetY = -offsetY;
  }
  points[2] = ModelPoint{truncToInt32(along + static_cast<float>(middleX)), clampToInt32(middleY + offsetY)};
}

}  // namespace

int CurveControlPoint(std::int32_t x, std::int32_t y, int mode, DrawingPoints& points) {
  switch (mode) {
    case kCurveChordApex:
      chordApex(x, y, points);
      return 1;
    case kCurveBulge:
      bulgePoint(x, y, points);
      return 1;
    default:
      return 0;
  }
}

bool NormalizeRect(ModelPoint& first, ModelPoint& second) {
  bool swapped = false;
  if (first.x > second.x) {
    std::swap(first.x, second.x);
    swapped = true;
  }
  if (first.y > second.y) {
    std::swap(first.y, second.y);
    swapped = true;
  }
  return swapped;
}

void OrderTrianglePoints(DrawingPoints& points, int mode) {
  const ModelPoint p0 = points[0];
  const ModelPoint p1 = points[1];
  const ModelPoint p2 = points[2];
  const std::int64_t cross = (std::int64_t{p0.x} - p1.x) * (std::int64_t{p2.y} - p0.y) -
                             (std::int64_t{p0.y} - p1.y) * (std::int64_t{p2.x} - p0.x);
  if (cross <= 0) return;
  std::swap(points[1], points[mode == 2 ? 3 : 2]);
}

std::uint8_t SetCurveSideFlags(GraphElementStored* element, bool store) {
  if (element == nullptr) return 0;
  const std::int64_t vectorX = element->shape.drawValue32;
  const std::int64_t vectorY = element->shape.drawValue36;
  const bool extruded = element->kind == ElementKind::Viereck || element->kind == ElementKind::Dreieck;
  if (!extruded || (vectorX == 0 && vectorY == 0)) {
    element->shape.sides &= 0xF0;
    return 0;
  }
  const std::array<ModelPoint, 4> corners = elementPoints(*element);
  const int edgeCount = elementPointCount(element->kind);
  std::uint8_t sides = 0;
  for (int edge = 0; edge < edgeCount; ++edge) {
    const ModelPoint from = corners[edge];
    const ModelPoint to = corners[(edge + 1) % edgeCount];
    const std::int64_t facing = (std::int64_t{to.y} - from.y) * vectorX - (std::int64_t{to.x} - from.x) * vectorY;
    if (facing > 0) sides |= static_cast<std::uint8_t>(1u << edge);
  }
  if (store) element->shape.sides = static_cast<std::uint8_t>((element->shape.sides & 0xF0) | sides);
  return sides;
}

bool IsNearPoint(std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py) {
  const std::int64_t dx = std::int64_t{x} - px;
  const std::int64_t dy = std::int64_t{y} - py;
  return dx >= -8 && dx < 8 && dy >= -8 && dy < 8;
}

}  // namespace kd
