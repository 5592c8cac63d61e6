// One graphic element against a point; see graph_element_hit_test.h.
#include "geometry/graph_element_hit_test.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "geometry/element_transform.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

using Wide = long long;

struct Point {
  Wide x;
  Wide y;
};

bool insideBox(Point p, Point a, Point b) {
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

// Along the major axis strictly between the ends widened by the tolerance;
// across it within the tolerance of the line at that place (the place on
// the line by integer interpolation, cut toward zero).
bool onLine(Point p, Point a, Point b, Wide tolerance) {
  const Wide dx = b.x - a.x;
  const Wide dy = b.y - a.y;
  if (std::llabs(dx) > std::llabs(dy)) {
    if (p.x <= std::min(a.x, b.x) - tolerance || p.x >= std::max(a.x, b.x) + tolerance) return false;
    const Wide lineY = a.y + (p.x - a.x) * dy / dx;
    return std::llabs(lineY - p.y) <= tolerance;
  }
  if (p.y <= std::min(a.y, b.y) - tolerance || p.y >= std::max(a.y, b.y) + tolerance) return false;
  const Wide lineX = dy == 0 ? a.x : a.x + (p.y - a.y) * dx / dy;
  return std::llabs(lineX - p.x) <= tolerance;
}

Wide cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Inside or on the border, whichever way the corners turn.
bool insideTriangle(Point p, Point a, Point b, Point c) {
  const Wide d1 = cross(a, b, p);
  const Wide d2 = cross(b, c, p);
  const Wide d3 = cross(c, a, p);
  const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(hasNegative && hasPositive);
}

bool insideQuad(Point p, Point a, Point b, Point c, Point d) {
  return insideTriangle(p, a, b, c) || insideTriangle(p, a, d, c);
}

// The ellipse inscribed in the box a-b, compared exactly in 128 bits; a box
// without width or height is hit anywhere inside it.
bool insideEllipse(Point p, Point a, Point b) {
  const Wide width = std::llabs(b.x - a.x);
  const Wide height = std::llabs(b.y - a.y);
  if (width == 0 || height == 0) return insideBox(p, a, b);
  const __int128 dx2 = 2 * p.x - (a.x + b.x);  // twice the distance from the centre
  const __int128 dy2 = 2 * p.y - (a.y + b.y);
  const __int128 w = width;
  const __int128 h = height;
  return dx2 * dx2 * h * h + dy2 * dy2 * w * w <= w * w * h * h;
}

Point shifted(Point p, Point by) {
  return Point{p.x + by.x, p.y + by.y};
}

// The side faces of an extruded triangle or four-cornered shape: each edge
// chosen by a bit of the side flags, joined to its copy shifted by depth.
bool onSideFaces(Point p, const std::array<Point, 4>& corner, bool fourCorners, std::uint8_t sides, Point depth) {
  struct Edge {
    int from;
    int to;
  };
  const std::array<Edge, 4> edges{Edge{0, 1}, Edge{2, 1}, Edge{2, fourCorners ? 3 : 0}, Edge{0, 3}};
  for (int bit = 0; bit < 4; ++bit) {
    if ((sides & (1U << bit)) == 0) continue;
    if (bit == 3 && !fourCorners) continue;
    const Point a = corner[edges[bit].from];
    const Point b = corner[edges[bit].to];
    if (insideQuad(p, a, shifted(a, depth), shifted(b, depth), b)) return true;
  }
  return false;
}

bool hitTurnedText(Point p, const GraphElementStored& element) {
  std::array<ModelPoint, 4> corners{ModelPoint{element.x1, element.y1}, ModelPoint{element.x2, element.y2}, {}, {}};
  RotatePoints(ElementKind::Text, corners, element.x1, element.y1, element.text.angle);
  const auto at = [&](int index) { return Point{corners[index].x, corners[index].y}; };
  if (element.text.angle == 900) {
    Wide left = at(0).x, right = at(0).x, top = at(0).y, bottom = at(0).y;
    for (int index = 1; index < 4; ++index) {
      left = std::min(left, at(index).x);
      right = std::max(right, at(index).x);
      top = std::min(top, at(index).y);
      bottom = std::max(bottom, at(index).y);
    }
    return insideBox(p, Point{left, top}, Point{right, bottom});
  }
  return insideQuad(p, at(0), at(1), at(2), at(3));
}

}  // namespace

bool ElementShownOnPage(const GraphElementStored& element, std::int32_t page) {
  if (page < 0) return true;
  const std::int32_t own = element.page;
  const bool otherPage = (own != 0 && page > 0 && own != page) || (page == 0 && own > 0);
  if (!otherPage) return true;
  return (element.pageCondition == 1 && own < page) || (element.pageCondition == 2 && own > page);
}

bool HitTestGraphElement(std::int32_t x, std::int32_t y, const GraphElementStored& element, std::int32_t tolerance,
                         std::int32_t page) {
  if (!ElementShownOnPage(element, page)) return false;
  const Point p{x, y};
  const Point p0{element.x1, element.y1};
  const Point p1{element.x2, element.y2};
  const Point p2{element.shape.x3, element.shape.y3};
  const Point p3{element.shape.x4, element.shape.y4};
  const Point depth{element.shape.drawValue32, element.shape.drawValue36};
  const bool extruded = depth.x != 0 || depth.y != 0;
  switch (element.kind) {
    case ElementKind::Frame:
    case ElementKind::Textbox:
    case ElementKind::Bild:
    case ElementKind::Tabelle:
    case ElementKind::Gruppenauswahl:
      return insideBox(p, p0, p1);
    case ElementKind::Text:
      return element.text.angle == 0 ? insideBox(p, p0, p1) : hitTurnedText(p, element);
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      return insideBox(p, p0, Point{p0.x + 40, p0.y + 20});
    case ElementKind::Linie:
      return onLine(p, p0, p1, tolerance);
    case ElementKind::Kontakt:
    case ElementKind::Referenz: {
      const Wide dx = p.x - p0.x;
      const Wide dy = p.y - p0.y;
      if (std::llabs(dx) <= 8 && std::llabs(dy) <= 8 && dx * dx + dy * dy < 81) return true;
      return element.kind == ElementKind::Kontakt && onLine(p, p0, p1, tolerance);
    }
    case ElementKind::Ellipse:
      return insideEllipse(p, p0, p1) || (extruded && insideEllipse(p, shifted(p0, depth), shifted(p1, depth)));
    case ElementKind::Bezier:
    case ElementKind::Viereck:
    case ElementKind::Dreieck: {
      const bool triangle = element.kind == ElementKind::Dreieck;
      if (triangle ? insideTriangle(p, p0, p1, p2) : insideQuad(p, p0, p1, p2, p3)) return true;
      if (!extruded) return false;
      std::uint8_t sides = element.shape.sides;
      if (sides > 31) {
        // A damaged side-flag byte: only its low five bits mean anything.
        currentUiServices().beep(0);
        sides &= 0x1F;
      }
      return onSideFaces(p, {p0, p1, p2, p3}, !triangle, sides & 0x0F, depth);
    }
    default:
      return false;
  }
}

}  // namespace kd
