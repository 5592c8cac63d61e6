// Resolution of a connection's two ends for routing (see
// connection_routing.h): pins through the placed symbol's drawing, sheet
// objects by their type's rule, and junctions onto a point of another
// connection's route. Working values are 64-bit and narrowed (saturated)
// when stored into the resolved ends.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "geometry/connection_routing.h"
#include "geometry/element_transform.h"

namespace kd {
namespace {

// Computes where a connection starts and ends, which sides a wire may leave from, and how long the
// first straight piece is. ResolveRouteEnds resolves the start first, copies it into the shared
// RouteEnds and then has resolveEnd fill in the other end. That order matters, because a busbar
// point that follows the wire and a new junction both take their position from the start already
// stored there. Junctions are chosen geometrically from the target's route points: the nearest
// foot or bend for three or more points, a stretch of the segment for two. Y grows downwards, and
// the direction bits are Up 1, Right 2, Down 4 and Left 8.
constexpr std::int32_t kObjectStub = 20;   // busbar points, markers and junctions
constexpr std::int32_t kTerminalStub = 8;  // terminal points
// A busbar start lies this far right of the object's x; an x of 1000 gives a start at 1100.
constexpr std::int32_t kBusbarStartShift = 100;
constexpr std::int32_t kBusbarInset = 50;
constexpr std::int32_t kBusbarOnLineShift = 8;
constexpr std::int64_t kJunctionInset = 20;  // ends keep this far inside a segment
// Applied in placeJunctionEnd to one bound of the range, and only when a guide flag is set and the
// junction has a range.
constexpr std::int64_t kApproachStep = 5;    // shift of the approach choice

// Coordinates are widened so that sums and differences of 32-bit values cannot overflow before
// narrow() clamps them.
struct Point64 {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const Point64&, const Point64&) = default;
};

ModelPoint narrow(const Point64& point) {
  return {clampToInt32(point.x), clampToInt32(point.y)};
}

// One resolved end before it is copied into RouteEnds. It starts out as missing, so a failed
// lookup can simply return the untouched value; success has to clear the flag explicitly.
struct EndPoint {
  bool missing = true;
  ModelPoint point;
  ExitDirections exits;
  std::int32_t stub = 0;
  bool vertical = false;
  bool terminalLike = false;
  // Set for ends on sheet objects and null for pins. ResolveRouteEnds passes it on only for a
  // busbar start.
  Blattobjekt* object = nullptr;
};

// Directions and stub of a point pin from its distances to the box edges.
void pointPinExits(const BoundingBox& box, const Point64& pin, EndPoint& end) {
  const std::int64_t down = box.y2 - pin.y;
  const std::int64_t up = pin.y - box.y1;
  std::uint8_t bits;
  std::int64_t vmin;
  // The nearer horizontal edge wins, and equal distances leave both Up and Down open (1 | 4 = 5).
  if (down == up) {
    bits = 5;
    vmin = down;
  } else if (up < down) {
    bits = 1;
    vmin = up;
  } else {
    bits = 4;
    vmin = down;
  }
  const std::int64_t right = box.x2 - pin.x;
  const std::int64_t left = pin.x - box.x1;
  std::int64_t hmin;
  // Both side edges are farther away than the vertical one, so the vertical choice stands and hmin
  // only serves the comparison below.
  if (right > vmin && left > vmin) {
    hmin = left < right ? left : right;
  } else {
    // A side edge strictly nearer than the vertical one discards the vertical directions; at equal
    // distance they stay and the side is added. In a box of 0..40 by 0..20, a pin at (5, 10) has
    // vmin 10 and left 5, so bits goes from 5 to 0 and then to 8: Left only, with a stub of 5.
    if (right < vmin || left < vmin) bits = 0;
    if (right == left) {
      bits |= 10;
      hmin = right;
    } else if (left < right) {
      bits |= 8;
      hmin = left;
    } else {
      bits |= 2;
      hmin = right;
    }
  }
  end.exits = ExitDirections(bits);
  // A pin in the centre of a square box has all four bits set and counts as vertical. Otherwise a
  // tie between vmin and hmin counts as horizontal.
  end.vertical = bits == 15 || vmin < hmin;
  end.stub = clampToInt32(end.vertical ? vmin : hmin);
}

// Looks up the placed symbol, its definition and the contact with the given pin number; a failure
// at any of these steps returns a missing end. Exits and stub are filled only when withExits is
// set, so a caller with another route state gets the position and the terminal flag but default
// directions.
EndPoint resolvePin(const EditorState& state, const Blattdefinition& sheet, ObjectId target, std::int32_t pinNumber,
                    bool withExits) {
  EndPoint end;
  const SymbolListendefinition* placed = EditorState::FindPlacedSymbol(sheet.placedSymbols, -1, target);
  if (placed == nullptr) return end;
  const Symboldefinition* definition = state.FindSymbol(nullptr, -1, placed->symbolId);
  if (definition == nullptr || definition->drawing == nullptr) return end;
  const GraphElement* contact = nullptr;
  for (const GraphElement& element : definition->drawing->elements) {
    // The first contact in drawing order with this number is used; later duplicates are ignored.
    if (element.kind == ElementKind::Kontakt && element.contact.pinNumber == pinNumber) {
      contact = &element;
      break;
    }
  }
  if (contact == nullptr) return end;
  const PlacedElement geometry = PlacedElementGeometry(contact, placed->transform, placed->scale, placed->page);
  // Both contact points and the bounds are relative to the symbol's position, which is added only
  // when the final point is stored. The stub can therefore be measured without it.
  const Point64 outer = {geometry.points[0].x, geometry.points[0].y};
  const Point64 inner = {geometry.points[1].x, geometry.points[1].y};
  const BoundingBox box = {placed->bounds[0], placed->bounds[1], placed->bounds[2], placed->bounds[3]};
  if (withExits) {
    // Coinciding contact points give no direction of their own, so it is derived from the
    // distances to the box edges.
    if (outer == inner) {
      pointPinExits(box, outer, end);
    } else if (outer.y == inner.y) {
      end.vertical = false;
      // The wire leaves from the inner towards the outer point, and the stub reaches from the
      // outer point to the box edge on that side. With outer x 0, inner x 10 and a left edge of
      // -3, the exit is Left with a stub of 3.
      end.exits = outer.x < inner.x ? ExitDirection::Left : ExitDirection::Right;
      end.stub = clampToInt32(outer.x < inner.x ? outer.x - box.x1 : box.x2 - outer.x);
    } else {
      end.vertical = true;
      end.exits = inner.y > outer.y ? ExitDirection::Up : ExitDirection::Down;
      end.stub = clampToInt32(inner.y > outer.y ? outer.y - box.y1 : box.y2 - outer.y);
    }
  }
  end.terminalLike = (contact->contact.flags & 0x01) != 0;  // "Sichtbar"
  end.point = narrow({outer.x + placed->x, outer.y + placed->y});
  end.missing = false;
  return end;
}

// Zero and negative values give Left, 1 to 1799 Down, exactly 1800 Right and everything above it
// Up. The value is compared as it stands, without being reduced to one turn.
ExitDirections markerExits(std::int32_t angle) {
  if (angle >= 1 && angle < 1800) return ExitDirection::Down;
  if (angle >= 1801) return ExitDirection::Up;
  if (angle == 1800) return ExitDirection::Right;
  return ExitDirection::Left;
}

// Terminal points and cross-reference markers, either side.
EndPoint resolvePlainObject(Blattdefinition& sheet, std::uint8_t kind, ObjectId target) {
  EndPoint end;
  Blattobjekt* object = EditorState::FindSheetObject(&sheet, 0, target);
  if (object == nullptr) return end;
  end.missing = false;
  end.object = object;
  end.point = {object->x, object->y};
  // A terminal point can be left on any side with the short stub; a marker has the one side its
  // angle gives.
  if (kind == EndKind::TerminalPoint) {
    end.stub = kTerminalStub;
    end.terminalLike = true;
    end.exits = ExitDirections::all();
  } else {
    end.stub = kObjectStub;
    end.exits = markerExits(object->crossReference.angle);
  }
  return end;
}

// Resolves the first end by its kind. Nothing on the sheet is changed here, unlike at a busbar
// end. Kinds without a case, junctions among them, come back as missing, which stops the whole
// resolution in ResolveRouteEnds.
EndPoint resolveStart(const EditorState& state, Blattdefinition& sheet, const Verbindungsdefinition& connection) {
  // Directions of a pin matter only for routes that are generated; the other route states get the
  // pin's position alone.
  const bool withExits =
      connection.routeState == RouteState::RouteAnew || connection.routeState == RouteState::RoutedAutomatically;
  switch (connection.end1Kind) {
    case EndKind::Pin:
      return resolvePin(state, sheet, connection.end1Target, connection.end1Number, withExits);
    case EndKind::BusbarPoint: {
      EndPoint end;
      Blattobjekt* object = EditorState::FindSheetObject(&sheet, 0, connection.end1Target);
      if (object == nullptr) return end;
      end.missing = false;
      end.object = object;
      end.point = {clampToInt32(static_cast<std::int64_t>(object->x) + kBusbarStartShift), object->y};
      end.stub = kObjectStub;
      end.exits = ExitDirections::vertical();
      return end;
    }
    case EndKind::TerminalPoint:
    case EndKind::CrossReference:
      return resolvePlainObject(sheet, connection.end1Kind, connection.end1Target);
    default:
      return EndPoint{};
  }
}

// A busbar point at the end: one that follows the wire (number 1) moves to
// the start's x (8 further when the start lies on the bar's line), any other
// is met 50 inside its start with a range up to 50 inside its end.
bool resolveBusbarEnd(Blattdefinition& sheet, const Verbindungsdefinition& connection, RouteEnds& ends) {
  Blattobjekt* object = EditorState::FindSheetObject(&sheet, 0, connection.end2Target);
  if (object == nullptr) return false;
  ends.endBusbar = object;
  ends.end.y = object->y;
  ends.endExits = ExitDirections::vertical();
  // The following busbar point has no stub and may also be met from the left.
  if (connection.end2Number == 1) {
    ends.endStub = 0;
    ends.endExits.add(ExitDirection::Left);
    std::int64_t x = ends.start.x;
    const std::int64_t barY = object->y;
    const bool onLine = connection.end1Kind == EndKind::BusbarPoint
                            ? (ends.start.y == barY + 1 || ends.start.y == barY - 1)
                            : ends.start.y == barY;
    // With the start directly on the bar's line, both ends would otherwise share one point; a
    // start at x 300 puts the end at 308.
    if (onLine) x += kBusbarOnLineShift;
    ends.end.x = clampToInt32(x);
    // This moves the busbar point on the sheet itself, so resolving the ends is not free of side
    // effects. ends.start must be final by now.
    object->x = ends.end.x;
  } else {
    ends.endStub = kObjectStub;
    ends.end.x = clampToInt32(static_cast<std::int64_t>(object->x) + kBusbarInset);
    // An object at x 1000 with length 400 gives an end at 1050 and a range up to 1350.
    ends.rangeX = clampToInt32(static_cast<std::int64_t>(object->x) + object->busbar.length - kBusbarInset);
  }
  return true;
}

// ---- junction ends of new routes ----

struct JunctionChoice {
  Point64 approach;
  std::int64_t rangeX = 0;
  std::int64_t rangeY = 0;
  ExitDirections exits;
};

// Meant for axis-parallel segments: a difference in x decides first, and y is looked at only when
// x is equal.
ExitDirections directionTowards(const Point64& from, const Point64& to) {
  if (to.x != from.x) return to.x < from.x ? ExitDirection::Left : ExitDirection::Right;
  return to.y < from.y ? ExitDirection::Up : ExitDirection::Down;
}

ExitDirections opposite(ExitDirections direction) {
  const std::uint8_t bits = direction.bits();
  // Opposite directions are two bits apart, so shifting both ways and masking swaps them. Left is
  // 8: 8 << 2 is 32, 8 >> 2 is 2, and the mask leaves 2, which is Right.
  return ExitDirections(static_cast<std::uint8_t>(((bits << 2) | (bits >> 2)) & 0x0F));
}

// Whether a and b lie on different sides of 0 (or on it): the sign test of
// a product, without the product that could overflow.
bool straddles(std::int64_t a, std::int64_t b) {
  return (a <= 0 && b >= 0) || (a >= 0 && b <= 0);
}

// The comparisons are strict, so a value equal to either bound does not count as outside. For
// bounds 10 and 20, 5 and 25 are outside but 10 is not.
bool outsideBoth(std::int64_t value, std::int64_t first, std::int64_t second) {
  return (value < first && value < second) || (value > first && value > second);
}

// Whether the bend should move from B onto its neighbour `other` (segment
// B-other), so that the route does not run back along the target.
bool shouldMoveBend(const Point64& bend, const Point64& other, const Point64& start, std::int64_t margin,
                    ExitDirections startExits) {
  if (bend.y == other.y) {
    // The start leaves to the left, the neighbour lies left of the bend, and the bend is right of
    // the start or less than the margin to its left. With start x 100, margin 28, bend x 80 and
    // neighbour x 20, 72 < 80 holds and the bend moves. The other three cases mirror this one.
    return (start.x - margin < bend.x && other.x < bend.x && startExits.has(ExitDirection::Left)) ||
           (bend.x < start.x + margin && bend.x < other.x && startExits.has(ExitDirection::Right));
  }
  return (start.y - margin < bend.y && other.y < bend.y && startExits.has(ExitDirection::Up)) ||
         (bend.y < start.y + margin && bend.y < other.y && startExits.has(ExitDirection::Down));
}

// The neighbour lies outside both the start and the point beyond it, along
// the axis of its segment to that point.
bool stepOvershoots(const Point64& moved, const Point64& beyond, const Point64& start) {
  if (moved.y == beyond.y) return outsideBoth(moved.x, start.x, beyond.x);
  return outsideBoth(moved.y, start.y, beyond.y);
}

// Returns the bend or one of its direct neighbours. The earlier neighbour is tried first; if it
// qualifies but overshoots, the bend stays and the later one is not tried.
std::size_t adjustBend(const std::vector<Point64>& points, std::size_t bend, const Point64& start, std::int64_t margin,
                       ExitDirections startExits) {
  const Point64& b = points[bend];
  // The index limits keep the result an inner point. stepOvershoots needs the point beyond the
  // neighbour, and endAtBend reads the points on both sides of the result.
  if (bend >= 2 && shouldMoveBend(b, points[bend - 1], start, margin, startExits)) {
    return stepOvershoots(points[bend - 1], points[bend - 2], start) ? bend : bend - 1;
  }
  if (bend + 2 < points.size() && shouldMoveBend(b, points[bend + 1], start, margin, startExits)) {
    return stepOvershoots(points[bend + 1], points[bend + 2], start) ? bend : bend + 1;
  }
  return bend;
}

// The end at a bend B: inside the bend's angle it goes onto the nearer of
// its two segments, otherwise onto the bend itself.
JunctionChoice endAtBend(const Point64& a, const Point64& b, const Point64& c, const Point64& start) {
  JunctionChoice choice;
  const ExitDirections toA = directionTowards(b, a);
  const ExitDirections toC = directionTowards(b, c);
  ExitDirections bendSet = toA;
  bendSet.add(toC);
  const bool below = bendSet.has(ExitDirection::Down) && start.y > b.y;
  const bool above = bendSet.has(ExitDirection::Up) && start.y < b.y;
  const bool rightOf = bendSet.has(ExitDirection::Right) && start.x > b.x;
  const bool leftOf = bendSet.has(ExitDirection::Left) && start.x < b.x;
  // The start must lie on the side of both legs to be inside the angle. Passing this test also
  // proves that one leg is horizontal and the other vertical, which the selection of horizontalEnd
  // and verticalEnd relies on.
  if (!((below || above) && (rightOf || leftOf))) {
    choice.approach = b;
    // Outside the angle, the wire may leave on the sides not taken by the legs: legs to the Left
    // and Down leave Right and Up.
    choice.exits = opposite(toA);
    choice.exits.add(opposite(toC));
    return choice;
  }
  const Point64& horizontalEnd = toA.hasHorizontal() ? a : c;
  const Point64& verticalEnd = toA.hasVertical() ? a : c;
  const std::int64_t horizontalLength = std::llabs(horizontalEnd.x - b.x);
  const std::int64_t verticalLength = std::llabs(verticalEnd.y - b.y);
  // The offsets are capped at the leg lengths, so a start far beyond a short leg does not count
  // more than that leg.
  const std::int64_t dx = std::min<std::int64_t>(std::llabs(start.x - b.x), horizontalLength);
  const std::int64_t dy = std::min<std::int64_t>(std::llabs(start.y - b.y), verticalLength);
  // A larger dx means the start is closer to the horizontal leg. With the bend at (0, 0), legs to
  // (100, 0) and (0, 60) and the start at (80, 30), dx is 80 and dy 30. The end goes onto the
  // horizontal leg at (20, 0) with rangeX 80 and exit Down.
  if (dx >= dy) {
    choice.exits = ExitDirections(bendSet.bits() & 0x05);
    const std::int64_t low = std::min(b.x, horizontalEnd.x);
    const std::int64_t high = std::max(b.x, horizontalEnd.x);
    // Legs shorter than 23 are used over their full length. From 23 to 39 the two insets cross, so
    // the approach lies beyond the range: a leg from 0 to 30 gives 20 and 10. Code that uses the
    // pair must accept either order.
    const std::int64_t inset = high - low >= 23 ? kJunctionInset : 0;
    choice.approach = {low + inset, b.y};
    choice.rangeX = high - inset;
  } else {
    choice.exits = ExitDirections(bendSet.bits() & 0x0A);
    const std::int64_t low = std::min(b.y, verticalEnd.y);
    const std::int64_t high = std::max(b.y, verticalEnd.y);
    const std::int64_t inset = high - low >= 23 ? kJunctionInset : 0;
    choice.approach = {b.x, low + inset};
    choice.rangeY = high - inset;
  }
  return choice;
}

// The end on a target of a single segment: 20 inside its first end with a
// range up to 20 inside its other end, or its midpoint when it is short.
JunctionChoice endOnSegment(const Point64& p, const Point64& q) {
  JunctionChoice choice;
  const bool vertical = p.x == q.x;
  choice.exits = vertical ? ExitDirections::horizontal() : ExitDirections::vertical();
  const std::int64_t low = vertical ? std::min(p.y, q.y) : std::min(p.x, q.x);
  const std::int64_t high = vertical ? std::max(p.y, q.y) : std::max(p.x, q.x);
  // Used for segments shorter than 40: 100 to 130 gives a fixed point at 115, as bound stays 0. At
  // exactly 40 the approach and the bound coincide in the middle.
  std::int64_t along = (low + high) / 2;
  std::int64_t bound = 0;
  if (high - low >= 40) {
    along = low + kJunctionInset;
    bound = high - kJunctionInset;
  }
  if (vertical) {
    choice.approach = {p.x, along};
    choice.rangeY = bound;
  } else {
    choice.approach = {along, p.y};
    choice.rangeX = bound;
  }
  return choice;
}

// Scans the target's route for the nearest foot or bend as seen from the
// start (three or more points).
JunctionChoice scanTarget(const std::vector<Point64>& points, const Point64& start, ExitDirections startExits,
                          std::int64_t margin) {
  std::int64_t best = std::numeric_limits<std::int32_t>::max();
  JunctionChoice foot;
  bool footWins = false;
  std::size_t bend = 0;
  for (std::size_t index = 0; index + 1 < points.size(); ++index) {
    const Point64& p = points[index];
    const Point64& q = points[index + 1];
    if (startExits.hasHorizontal() && straddles(p.y - start.y, q.y - start.y) &&
        ((start.x >= p.x && startExits.has(ExitDirection::Left)) ||
         (p.x >= start.x && startExits.has(ExitDirection::Right))) &&
        std::llabs(start.x - p.x) < best) {
      best = std::llabs(start.x - p.x);
      foot = JunctionChoice{{p.x, start.y}, 0, 0, ExitDirections::horizontal()};
      footWins = true;
      bend = 0;
    }
    if (startExits.hasVertical() && straddles(p.x - start.x, q.x - start.x) &&
        ((start.y >= p.y && startExits.has(ExitDirection::Up)) ||
         (p.y >= start.y && startExits.has(ExitDirection::Down))) &&
        std::llabs(start.y - p.y) < best) {
      best = std::llabs(start.y - p.y);
      foot = JunctionChoice{{start.x, p.y}, 0, 0, ExitDirections::vertical()};
      footWins = true;
      bend = 0;
    }
    const std::int64_t bendDistance = std::llabs(start.x - p.x) + std::llabs(start.y - p.y);
    // Index 0 is the route's first point and not a bend; the last point is never p, so it is not
    // offered either.
    if (index > 0 && bendDistance < best) {
      best = bendDistance;
      bend = index;
      footWins = false;
    }
  }
  if (footWins) return foot;
  if (bend == 0) bend = 1;  // only with distances beyond the 32-bit range
  bend = adjustBend(points, bend, start, margin, startExits);
  return endAtBend(points[bend - 1], points[bend], points[bend + 1], start);
}

// The junction end of a new route: a point on the target connection `target`.
void placeJunctionEnd(const Verbindungsdefinition& connection, const Verbindungsdefinition& target,
                      std::uint8_t startKind, RouteEnds& ends) {
  std::vector<Point64> points;
  for (const Verbindungspunkt* node = target.routePoints; node != nullptr; node = node->next) {
    points.push_back({node->x, node->y});
  }
  // The steps below expect axis-parallel segments, so a slanting first segment is dropped with its
  // first point. A two-point target then falls into the single-point case.
  if (points.size() >= 2 && points[0].x != points[1].x && points[0].y != points[1].y) points.erase(points.begin());
  const Point64 start = {ends.start.x, ends.start.y};
  JunctionChoice choice;
  if (points.size() >= 3) {
    // Only a pin with a stub widens the bend test: a stub of 8 gives a margin of 28.
    const std::int64_t margin = startKind == EndKind::Pin && ends.startStub > 0 ? ends.startStub + 20 : 0;
    choice = scanTarget(points, start, ends.startExits, margin);
  } else if (points.size() == 2) {
    choice = endOnSegment(points[0], points[1]);
  } else {
    // A target of one point: the end is that point, open to every side.
    choice.approach = points[0];
    choice.exits = ExitDirections::all();
  }
  const bool hasRange = choice.rangeX != 0 || choice.rangeY != 0;
  // The left/up guide takes precedence when both flags are set. From approach 20 and bound 80 it
  // makes 25 and 80, while the right/down guide makes 20 and 75.
  if ((connection.flags & (kRouteTargetGuideLeftUp | kRouteTargetGuideRightDown)) != 0 && hasRange) {
    std::int64_t& approach = choice.rangeX != 0 ? choice.approach.x : choice.approach.y;
    std::int64_t& bound = choice.rangeX != 0 ? choice.rangeX : choice.rangeY;
    if ((connection.flags & kRouteTargetGuideLeftUp) != 0) {
      // Both orders are handled because a short leg at a bend can place the approach beyond its
      // bound.
      approach += approach < bound ? kApproachStep : (approach > bound ? -kApproachStep : 0);
    } else {
      bound += bound < approach ? kApproachStep : (bound > approach ? -kApproachStep : 0);
    }
  }
  ends.end = narrow(choice.approach);
  ends.rangeX = clampToInt32(choice.rangeX);
  ends.rangeY = clampToInt32(choice.rangeY);
  ends.endExits = choice.exits;
  ends.endStub = kObjectStub;
}

bool isKeptRouteState(std::uint8_t routeState) {
  return routeState == RouteState::RoutedByHand || routeState == RouteState::HandRouteMoved ||
         routeState == RouteState::HandRouteDrawn;
}

// Fills the end fields of ends and returns false when the target cannot be found; in that case
// ends is left unchanged.
bool resolveEnd(const EditorState& state, Blattdefinition& sheet, Verbindungsdefinition& connection, RouteEnds& ends) {
  const bool withExits =
      connection.routeState == RouteState::RouteAnew || connection.routeState == RouteState::RoutedAutomatically;
  switch (connection.end2Kind) {
    case EndKind::Pin: {
      const EndPoint end = resolvePin(state, sheet, connection.end2Target, connection.end2Number, withExits);
      if (end.missing) return false;
      ends.end = end.point;
      ends.endExits = end.exits;
      ends.endStub = end.stub;
      ends.endTerminalLike = end.terminalLike;
      return true;
    }
    case EndKind::BusbarPoint:
      return resolveBusbarEnd(sheet, connection, ends);
    case EndKind::Junction: {
      const Verbindungsdefinition* target = EditorState::FindVerbindung(&sheet, connection.end2Target);
      if (target == nullptr || target->routePoints == nullptr) return false;
      // A hand-made route keeps its junction, so the end fields are not written although the
      // result is true. Callers must not read a position from them in these states.
      if (!isKeptRouteState(connection.routeState)) placeJunctionEnd(connection, *target, connection.end1Kind, ends);
      return true;
    }
    case EndKind::TerminalPoint:
    case EndKind::CrossReference: {
      const EndPoint end = resolvePlainObject(sheet, connection.end2Kind, connection.end2Target);
      if (end.missing) return false;
      ends.end = end.point;
      ends.endExits = end.exits;
      ends.endStub = end.stub;
      ends.endTerminalLike = end.terminalLike;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// A missing start returns at once, without looking at the end, so endMissing says nothing in that
// case.
ResolvedRouteEnds ResolveRouteEnds(const EditorState& state, Blattdefinition& sheet,
                                   Verbindungsdefinition& connection) {
  ResolvedRouteEnds resolved;
  const EndPoint start = resolveStart(state, sheet, connection);
  if (start.missing) {
    resolved.startMissing = true;
    return resolved;
  }
  RouteEnds& ends = resolved.ends;
  ends.start = start.point;
  ends.startExits = start.exits;
  ends.startStub = start.stub;
  ends.startVertical = start.vertical;
  ends.startTerminalLike = start.terminalLike;
  if (connection.end1Kind == EndKind::BusbarPoint) ends.startBusbar = start.object;
  // Must follow the copying of the start above: resolveBusbarEnd and placeJunctionEnd read it from
  // ends.
  resolved.endMissing = !resolveEnd(state, sheet, connection, ends);
  return resolved;
}

}  // namespace kd
