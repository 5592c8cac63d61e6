// Routing one connection, following hand routes, marking routes for
// rerouting and the obstacle tests (see connection_routing.h). The end
// resolution is in route_ends.cpp, the new paths in orthogonal_path.cpp.
#include "geometry/connection_routing.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {
namespace {

constexpr std::int64_t kTerminalOffset = 8;
constexpr std::int64_t kStepSideways = 10;  // sideways part of an offset step
constexpr std::int64_t kNearEndLimit = 50;  // a junction near a target's end stays at most this far inside

struct Offset64 {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

std::int64_t towards(std::int64_t from, std::int64_t to) {
  return from < to ? 1 : (from > to ? -1 : 0);
}

void setPoint(Verbindungspunkt& node, std::int64_t x, std::int64_t y) {
  node.x = clampToInt32(x);
  node.y = clampToInt32(y);
}

void movePoint(Verbindungspunkt& node, std::int64_t dx, std::int64_t dy) {
  setPoint(node, node.x + dx, node.y + dy);
}

// A junction end of a kept route, placed again from the reference point R
// (the last point, or in state 5 the point before it).
ModelPoint keptJunctionEnd(const std::vector<Verbindungspunkt*>& route, std::uint8_t routeState,
                           const Verbindungsdefinition& target) {
  const std::size_t last = route.size() - 1;
  const std::size_t reference = routeState == RouteState::HandRouteMoved && last >= 2 ? last - 1 : last;
  const Verbindungspunkt& r = *route[reference];
  const Verbindungspunkt& beforeR = *route[reference - 1];
  const bool referenceVertical = beforeR.x == r.x;
  const bool referenceHorizontal = beforeR.y == r.y;
  std::vector<ModelPoint> points;
  for (const Verbindungspunkt* node = target.routePoints; node != nullptr; node = node->next) {
    points.push_back({node->x, node->y});
  }
  bool chosen = false;
  ModelPoint choice;
  for (std::size_t index = 0; index + 1 < points.size(); ++index) {
    const ModelPoint& p = points[index];
    const ModelPoint& q = points[index + 1];
    const std::int64_t py = static_cast<std::int64_t>(p.y) - r.y, qy = static_cast<std::int64_t>(q.y) - r.y;
    const std::int64_t px = static_cast<std::int64_t>(p.x) - r.x, qx = static_cast<std::int64_t>(q.x) - r.x;
    if (p.x != r.x && ((referenceVertical && ((py < 0 && qy > 0) || (py > 0 && qy < 0))) || (index > 0 && py == 0))) {
      if (!chosen || std::llabs(px) < std::llabs(static_cast<std::int64_t>(choice.x) - r.x)) {
        choice = {p.x, r.y};
        chosen = true;
      }
    }
    if (p.y != r.y && ((referenceHorizontal && ((px < 0 && qx > 0) || (px > 0 && qx < 0))) || (index > 0 && px == 0))) {
      if (!chosen || std::llabs(py) < std::llabs(static_cast<std::int64_t>(choice.y) - r.y)) {
        choice = {r.x, p.y};
        chosen = true;
      }
    }
  }
  if (chosen) return choice;
  // Near one end of the target, on its first or last segment.
  const ModelPoint f = points[0], f2 = points[1], g = points.back(), g1 = points[points.size() - 2];
  // Long double: the products of two 33-bit differences do not fit 64 bits.
  const long double nearF = std::fabs((static_cast<long double>(f.x) - r.x) * (static_cast<long double>(f.y) - r.y));
  const long double nearG = std::fabs((static_cast<long double>(g.x) - r.x) * (static_cast<long double>(g.y) - r.y));
  const bool atLastSegment = nearF >= nearG;
  const ModelPoint endPoint = atLastSegment ? g : f;
  const ModelPoint inner = atLastSegment ? g1 : f2;
  const bool horizontal = endPoint.y == inner.y;
  const std::int64_t endAlong = horizontal ? endPoint.x : endPoint.y;
  const std::int64_t innerAlong = horizontal ? inner.x : inner.y;
  const std::int64_t rAlong = horizontal ? r.x : r.y;
  std::int64_t half = std::llabs(innerAlong - endAlong) / 2;
  if (half > kNearEndLimit) half = kNearEndLimit;
  const std::int64_t toEnd = std::llabs(rAlong - endAlong), toInner = std::llabs(rAlong - innerAlong);
  const bool nearEndPoint = atLastSegment ? toEnd <= toInner : toEnd < toInner;
  if (!nearEndPoint) return inner;
  const std::int64_t moved = endAlong + towards(endAlong, innerAlong) * half;
  return horizontal ? ModelPoint{clampToInt32(moved), endPoint.y} : ModelPoint{endPoint.x, clampToInt32(moved)};
}

// How far the start of a kept route moves: from its first point N0 to the
// resolved start, kept 8 away from a terminal-like start towards N1's side.
Offset64 keptStartShift(const Verbindungsdefinition& connection, const Verbindungspunkt& n0, const Verbindungspunkt& n1,
                        const RouteEnds& ends) {
  const bool startStep = (connection.flags & kRouteStartOffsetStep) != 0;
  std::int64_t sx = ends.start.x, sy = ends.start.y;
  if (ends.startTerminalLike) {
    if (n0.x == n1.x || (startStep && std::llabs(static_cast<std::int64_t>(n0.x) - n1.x) == kStepSideways)) {
      sy += towards(sy, n1.y) * kTerminalOffset;
    } else {
      sx += towards(sx, n1.x) * kTerminalOffset;
    }
  }
  return {sx - n0.x, sy - n0.y};
}

// Moves the start of a kept route onto the resolved start, keeping the
// first segment axis-parallel after a move (state 5).
void followKeptStart(const Verbindungsdefinition& connection, std::vector<Verbindungspunkt*>& route,
                     const RouteEnds& ends) {
  Verbindungspunkt& n0 = *route[0];
  Verbindungspunkt& n1 = *route[1];
  const bool startStep = (connection.flags & kRouteStartOffsetStep) != 0;
  const auto [dx, dy] = keptStartShift(connection, n0, n1, ends);
  if (connection.routeState == RouteState::HandRouteMoved && connection.end1Kind != EndKind::BusbarPoint) {
    const std::size_t follower = startStep && route.size() >= 3 ? 2 : 1;
    Verbindungspunkt& point = *route[follower];
    const Verbindungspunkt& before = *route[follower - 1];
    if (before.y == point.y) {
      movePoint(point, 0, dy);
    } else if (before.x == point.x) {
      movePoint(point, dx, 0);
    }
  }
  movePoint(n0, connection.end1Kind == EndKind::BusbarPoint ? 0 : dx, dy);
  if (startStep) movePoint(n1, dx, dy);
}

// Where the end of a kept route goes before a terminal-like end's offset:
// the resolved end, except that a busbar end keeps the last point's x (and
// a busbar point that follows the wire takes it) and a junction end is
// placed on its target again.
Offset64 keptEndPoint(Blattdefinition& sheet, Verbindungsdefinition& connection,
                      const std::vector<Verbindungspunkt*>& route, const RouteEnds& ends) {
  const Verbindungspunkt& last = *route.back();
  if (connection.end2Kind == EndKind::BusbarPoint) {
    if (connection.end2Number == 1 && ends.endBusbar != nullptr) ends.endBusbar->x = last.x;
    return {last.x, ends.end.y};
  }
  if (connection.end2Kind == EndKind::Junction) {
    // A target of a single point gives no place to attach to: the end stays
    // where it is.
    const Verbindungsdefinition* target = EditorState::FindVerbindung(&sheet, connection.end2Target);
    if (target != nullptr && target->routePoints != nullptr && target->routePoints->next != nullptr) {
      const ModelPoint placed = keptJunctionEnd(route, connection.routeState, *target);
      return {placed.x, placed.y};
    }
    return {last.x, last.y};
  }
  return {ends.end.x, ends.end.y};
}

// A kept route of one segment whose ends are fixed points. On longer routes
// the point next to a moved end follows it; here that point is the other
// end, which would leave its pin. So each end follows its own end only, and
// when the two no longer line up as they did, two corners halfway between
// them keep every piece axis-parallel. A busbar end is no fixed point (the
// segment slides along the bar), so such segments follow as longer routes.
bool followKeptSegment(Blattdefinition& sheet, Verbindungsdefinition& connection,
                       const std::vector<Verbindungspunkt*>& route, const RouteEnds& ends) {
  if (route.size() != 2 || connection.routeState == RouteState::HandRouteDrawn) return false;
  if (connection.end1Kind == EndKind::BusbarPoint || connection.end2Kind == EndKind::BusbarPoint) return false;
  Verbindungspunkt& first = *route[0];
  Verbindungspunkt& last = *route[1];
  // An offset step at an end makes the segment slanted by 10 across.
  const bool steps = (connection.flags & (kRouteStartOffsetStep | kRouteEndOffsetStep)) != 0;
  const std::int64_t apartX = std::llabs(static_cast<std::int64_t>(first.x) - last.x);
  const std::int64_t apartY = std::llabs(static_cast<std::int64_t>(first.y) - last.y);
  const bool vertical = apartX == 0 || (steps && apartX == kStepSideways);
  const bool horizontal = apartY == 0 || (steps && apartY == kStepSideways);
  // A slanted segment has no point that follows an end: it keeps the rule.
  if (!vertical && !horizontal) return false;
  const std::int64_t across = vertical ? apartX : apartY;

  const auto [dx, dy] = keptStartShift(connection, first, last, ends);
  movePoint(first, dx, dy);
  auto [ex, ey] = keptEndPoint(sheet, connection, route, ends);
  if (ends.endTerminalLike) {
    if (vertical) {
      ey += towards(ey, first.y) * kTerminalOffset;
    } else {
      ex += towards(ex, first.x) * kTerminalOffset;
    }
  }
  setPoint(last, ex, ey);

  const std::int64_t acrossNow = vertical ? std::llabs(static_cast<std::int64_t>(first.x) - last.x)
                                          : std::llabs(static_cast<std::int64_t>(first.y) - last.y);
  if (acrossNow != across) {
    auto* leave = new Verbindungspunkt;
    auto* arrive = new Verbindungspunkt;
    if (vertical) {
      const std::int64_t middle = (static_cast<std::int64_t>(first.y) + last.y) / 2;
      setPoint(*leave, first.x, middle);
      setPoint(*arrive, last.x, middle);
    } else {
      const std::int64_t middle = (static_cast<std::int64_t>(first.x) + last.x) / 2;
      setPoint(*leave, middle, first.y);
      setPoint(*arrive, middle, last.y);
    }
    first.next = leave;
    leave->next = arrive;
    arrive->next = &last;
  }
  return true;
}

void finishKeptRoute(Verbindungsdefinition& connection) {
  connection.routeState = RouteState::RoutedByHand;
  connection.flags &= static_cast<std::uint16_t>(~kRouteMovedBySpreading);
}

// Brings a hand route (state 2, 5 or 6) up to date with its ends; state 2
// afterwards. A route of fewer than two points is left alone.
void followKeptRoute(Blattdefinition& sheet, Verbindungsdefinition& connection, const RouteEnds& ends) {
  std::vector<Verbindungspunkt*> route;
  for (Verbindungspunkt* node = connection.routePoints; node != nullptr; node = node->next) route.push_back(node);
  if (route.size() < 2) return;
  if (followKeptSegment(sheet, connection, route, ends)) {
    finishKeptRoute(connection);
    return;
  }
  followKeptStart(connection, route, ends);

  const std::uint8_t state = connection.routeState;
  const bool endStep = (connection.flags & kRouteEndOffsetStep) != 0;
  Verbindungspunkt& last = *route.back();
  Verbindungspunkt& beforeLast = *route[route.size() - 2];
  auto [ex, ey] = keptEndPoint(sheet, connection, route, ends);

  Verbindungspunkt* before = &beforeLast;  // the point before the end once the end is written
  Verbindungspunkt* endNode = &last;
  if (state == RouteState::HandRouteDrawn) {
    auto* appended = new Verbindungspunkt;
    last.next = appended;
    if (beforeLast.y == last.y) {
      last.x = clampToInt32(ex);
    } else {
      last.y = clampToInt32(ey);
    }
    before = &last;
    endNode = appended;
  } else if (endStep && route.size() >= 3) {
    // The slanted end step moves as a whole; the corner before it moves in
    // the coordinate it shares with the step's start, keeping its leg
    // axis-parallel.
    Verbindungspunkt& twoBefore = *route[route.size() - 3];
    if (twoBefore.x == beforeLast.x) {
      movePoint(twoBefore, ex - last.x, 0);
    } else if (twoBefore.y == beforeLast.y) {
      movePoint(twoBefore, 0, ey - last.y);
    }
  } else if (beforeLast.y == last.y) {
    beforeLast.y = clampToInt32(ey);
  } else if (beforeLast.x == last.x) {
    beforeLast.x = clampToInt32(ex);
  }
  if (ends.endTerminalLike) {
    if (before->x == ex || (endStep && std::llabs(static_cast<std::int64_t>(before->x) - ex) == kStepSideways)) {
      ey += towards(ey, before->y) * kTerminalOffset;
    } else {
      ex += towards(ex, before->x) * kTerminalOffset;
    }
  }
  if (endStep && state == RouteState::HandRouteMoved) movePoint(beforeLast, ex - last.x, ey - last.y);
  setPoint(*endNode, ex, ey);
  finishKeptRoute(connection);
}

bool isKeptRouteState(std::uint8_t routeState) {
  return routeState == RouteState::RoutedByHand || routeState == RouteState::HandRouteMoved ||
         routeState == RouteState::HandRouteDrawn;
}

}  // namespace

void RouteConnection(const EditorState& state, Blattdefinition& sheet, Verbindungsdefinition& connection,
                     const ConnectionLabelPlacer& placeLabel) {
  const ResolvedRouteEnds resolved = ResolveRouteEnds(state, sheet, connection);
  if (resolved.startMissing || resolved.endMissing) {
    connection.routeState = RouteState::EndMissing;
    currentUiServices().beep(0);
    return;
  }
  if (isKeptRouteState(connection.routeState)) {
    followKeptRoute(sheet, connection, resolved.ends);
  } else {
    ConstructOrthogonalPath(sheet, connection, resolved.ends);
  }
  if (connection.label != nullptr && placeLabel) placeLabel(connection, sheet);
}

}  // namespace kd
