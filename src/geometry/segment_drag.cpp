// Dragging one bend of a hand route (see connection_maintenance.h).
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/connection_maintenance.h"

namespace kd {
namespace {

constexpr std::int32_t kMinEndSegment = 20;    // the first and last segments keep this length
constexpr std::int32_t kBusbarInset = 8;       // a wire end keeps this far inside a busbar's extent
constexpr std::int32_t kFeedEndInset = 50;     // the feeding wire keeps this far from the busbar's far end
constexpr std::int32_t kFeedLeftMinimum = 80;  // ... and this far right of the left margin

enum class Axis { None, X, Y };

// The axis a point moves along when joined to `outer` by an orthogonal segment.
Axis axisAlong(ModelPoint point, ModelPoint outer) {
  if (point.x == outer.x) return Axis::Y;
  if (point.y == outer.y) return Axis::X;
  return Axis::None;
}

// The axis across a segment (the one a drag moves it along).
Axis axisAcross(ModelPoint a, ModelPoint b) {
  if (a.x == b.x) return Axis::X;
  if (a.y == b.y) return Axis::Y;
  return Axis::None;
}

std::int32_t& coordinate(ModelPoint& point, Axis axis) {
  return axis == Axis::X ? point.x : point.y;
}
std::int32_t coordinate(const ModelPoint& point, Axis axis) {
  return axis == Axis::X ? point.x : point.y;
}

// Clamps a move `delta` of a point at `moving` so that it keeps at least
// kMinEndSegment from `fixed` on the same side (never moving closer when it
// already is nearer). The distance is taken in 64 bits: damaged coordinates
// may lie further apart than 32 bits hold.
std::int32_t keepDistance(std::int32_t moving, std::int32_t fixed, std::int32_t delta) {
  const std::int64_t distance = std::int64_t{fixed} - moving;
  if (distance > 0)
    return clampToInt32(std::min<std::int64_t>(delta, std::max<std::int64_t>(distance - kMinEndSegment, 0)));
  if (distance < 0)
    return clampToInt32(std::max<std::int64_t>(delta, std::min<std::int64_t>(distance + kMinEndSegment, 0)));
  return delta;
}

// Moves a coordinate by `delta`; false, and the coordinate left as it was,
// when the result would leave the 32-bit range.
bool shiftWithin(std::int32_t& value, std::int32_t delta) {
  const std::int64_t moved = std::int64_t{value} + delta;
  if (moved != clampToInt32(moved)) return false;
  value = static_cast<std::int32_t>(moved);
  return true;
}

// The axis a neighbour of the bend moves along: across its outer segment's
// direction, so that the outer segment keeps its orientation. An outer
// segment of no length says nothing; then the neighbour follows the bend
// across the inner segment, which must stay orthogonal.
Axis neighbourAxis(ModelPoint point, ModelPoint outer, ModelPoint inner) {
  if (point == outer && point != inner) return axisAcross(point, inner);
  return axisAlong(point, outer);
}

struct DragInput {
  std::vector<Verbindungspunkt*> nodes;  // the whole route
  std::size_t base = 0;                  // first taken node
  std::size_t taken = 0;                 // number of taken nodes
  std::size_t bend = 0;                  // dragged node, index into nodes
};

bool takePoints(Verbindungsdefinition& connection, std::int32_t bendNumber, DragInput& input) {
  for (Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) {
    input.nodes.push_back(point);
  }
  const auto& nodes = input.nodes;
  if (nodes.size() < 2 || bendNumber < 0) return false;
  if (nodes[0]->x != nodes[1]->x && nodes[0]->y != nodes[1]->y) input.base = 1;
  const std::size_t bend = static_cast<std::size_t>(bendNumber);
  if (bend < input.base) return false;
  input.taken = 1;
  for (std::size_t index = input.base + 1; index < nodes.size() && index <= bend + 2; ++index) {
    if (nodes[index]->x != nodes[index - 1]->x && nodes[index]->y != nodes[index - 1]->y) break;
    ++input.taken;
  }
  input.bend = bend;
  return bend + 1 < input.base + input.taken;
}

// The x range a wire end may take on a busbar point.
void clampOnBusbar(const EditorState& state, const Blattobjekt* busbar, std::int32_t pin, std::int64_t& x) {
  if (busbar == nullptr) return;
  const std::int64_t far = std::int64_t{busbar->x} + busbar->busbar.length;
  if (pin == 1) {
    const std::int32_t left = state.currentSheet != nullptr
                                  ? EditorState::defaultBusbarPointX(state.currentInstallation, state.currentSheet)
                                  : kFeedLeftMinimum;
    x = std::max<std::int64_t>(std::min(x, far - kFeedEndInset), left == 0 ? kFeedLeftMinimum : left);
    return;
  }
  x = std::max(std::min(x, far - kBusbarInset), std::int64_t{busbar->x} + kBusbarInset);
}

// A junction end: the new coordinate along the drag, the other one from the
// target route's first segment that covers it (else its extreme point).
ModelPoint placeOnJunction(const Blattdefinition* sheet, ObjectId target, ModelPoint end, Axis along) {
  const Verbindungsdefinition* joined = EditorState::FindVerbindung(sheet, target);
  if (joined == nullptr || joined->routePoints == nullptr) return end;
  const Axis other = along == Axis::X ? Axis::Y : Axis::X;
  const std::int32_t value = coordinate(end, along);
  const Verbindungspunkt* lowest = joined->routePoints;
  const Verbindungspunkt* highest = joined->routePoints;
  for (const Verbindungspunkt* point = joined->routePoints; point != nullptr; point = point->next) {
    const ModelPoint a{point->x, point->y};
    if (coordinate(a, along) < coordinate(ModelPoint{lowest->x, lowest->y}, along)) lowest = point;
    if (coordinate(a, along) > coordinate(ModelPoint{highest->x, highest->y}, along)) highest = point;
    if (point->next == nullptr) continue;
    const ModelPoint b{point->next->x, point->next->y};
    const std::int32_t from = std::min(coordinate(a, along), coordinate(b, along));
    const std::int32_t to = std::max(coordinate(a, along), coordinate(b, along));
    if (value >= from && value <= to) {
      coordinate(end, other) = coordinate(a, other);
      return end;
    }
  }
  const Verbindungspunkt* extreme = coordinate(ModelPoint{highest->x, highest->y}, along) < value ? highest : lowest;
  return {extreme->x, extreme->y};
}

// The lowest and highest coordinate of a junction's target route along an
// axis; its segments, joined end to end, cover every value between them.
std::optional<std::pair<std::int32_t, std::int32_t>> junctionTargetExtent(const Blattdefinition* sheet, ObjectId target,
                                                                          Axis along) {
  const Verbindungsdefinition* joined = EditorState::FindVerbindung(sheet, target);
  if (joined == nullptr || joined->routePoints == nullptr) return std::nullopt;
  std::pair<std::int32_t, std::int32_t> extent{std::numeric_limits<std::int32_t>::max(),
                                               std::numeric_limits<std::int32_t>::min()};
  for (const Verbindungspunkt* point = joined->routePoints; point != nullptr; point = point->next) {
    const std::int32_t value = coordinate(ModelPoint{point->x, point->y}, along);
    extent.first = std::min(extent.first, value);
    extent.second = std::max(extent.second, value);
  }
  return extent;
}

// How a drag is applied: a drag by the mouse keeps the limits; the replay of
// a recorded drag (undo and redo) moves by exactly the recorded displacement,
// which the limits already shaped when it was first made.
enum class DragMode { Limited, Replay };

// The moved copies of the taken points, or an empty vector when nothing
// moves; `applied` receives the displacement of the dragged bend.
std::vector<ModelPoint> movedPoints(EditorState& state, const Verbindungsdefinition& connection, const DragInput& input,
                                    std::int32_t dx, std::int32_t dy, DragMode mode, ModelPoint& applied) {
  const auto& nodes = input.nodes;
  const std::size_t last = nodes.size() - 1;
  const std::size_t bend = input.bend;
  const std::size_t lastTaken = input.base + input.taken - 1;
  std::vector<ModelPoint> points;
  for (const Verbindungspunkt* node : nodes) points.push_back({node->x, node->y});
  const bool endRule =
      bend + 1 == last && (connection.end2Kind == EndKind::BusbarPoint || connection.end2Kind == EndKind::Junction);
  const bool startRule = connection.end1Kind == EndKind::BusbarPoint && bend == 1;
  if (input.taken < 4 && !endRule && !startRule) return {};

  // Which component each neighbour of the bend takes.
  Axis before = Axis::None;
  if (bend >= 1 && bend - 1 >= input.base) {
    if (bend - 1 == 0) {
      if (startRule) before = axisAcross(points[0], points[1]);
    } else if (bend - 2 >= input.base) {
      before = neighbourAxis(points[bend - 1], points[bend - 2], points[bend]);
    }
  }
  Axis after = Axis::None;
  if (bend + 2 <= lastTaken) {
    after = neighbourAxis(points[bend + 1], points[bend + 2], points[bend]);
  } else if (endRule) {
    after = axisAcross(points[bend], points[bend + 1]);
  }
  std::int32_t delta[2] = {(before == Axis::X || after == Axis::X) ? dx : 0,
                           (before == Axis::Y || after == Axis::Y) ? dy : 0};
  auto component = [&delta](Axis axis) -> std::int32_t& { return axis == Axis::X ? delta[0] : delta[1]; };

  const Blattdefinition* sheet = state.currentSheet;
  if (mode == DragMode::Limited) {
    if (bend + 2 == last && after != Axis::None) {
      component(after) =
          keepDistance(coordinate(points[bend + 1], after), coordinate(points[last], after), component(after));
    }
    if (input.taken < 5) {
      const std::size_t first = input.base;
      const std::size_t second = first + 1;
      const Axis axis = axisAcross(points[first], points[second]) == Axis::X ? Axis::Y : Axis::X;
      const bool secondMoves =
          (second == bend) || (second == bend - 1 && before == axis) || (second == bend + 1 && after == axis);
      const bool firstMoves = (first == bend) || (first + 1 == bend && before == axis);
      if (secondMoves && !firstMoves) {
        component(axis) =
            keepDistance(coordinate(points[second], axis), coordinate(points[first], axis), component(axis));
      }
    }
    if (endRule && connection.end2Kind == EndKind::BusbarPoint && after == Axis::X) {
      std::int64_t x = std::int64_t{points[last].x} + delta[0];
      clampOnBusbar(state, EditorState::FindSheetObject(sheet, 0, connection.end2Target), connection.end2Number, x);
      delta[0] = clampToInt32(x - points[last].x);
    }
    if (endRule && connection.end2Kind == EndKind::Junction && after != Axis::None) {
      // The end stays on its target: dragged past the target route's end it
      // stops one unit inside it (carried further, it jumped to the route's
      // far end, joined to the dragged bend by a slanted segment). Not at
      // the very end: the routing keeps a junction end only strictly inside
      // its target and moves one at the end 50 units in, away from where the
      // preview showed it.
      if (const auto extent = junctionTargetExtent(sheet, connection.end2Target, after);
          extent && extent->second - extent->first >= 2) {
        const std::int64_t from = coordinate(points[last], after);
        const std::int64_t to =
            std::clamp<std::int64_t>(from + component(after), extent->first + 1, extent->second - 1);
        component(after) = clampToInt32(to - from);
      }
    }
    if (startRule && before == Axis::X) {
      std::int64_t x = std::int64_t{points[0].x} + delta[0];
      clampOnBusbar(state, EditorState::FindSheetObject(sheet, 0, connection.end1Target), connection.end1Number, x);
      delta[0] = clampToInt32(x - points[0].x);
    }
  }
  if (delta[0] == 0 && delta[1] == 0) return {};
  // A drag that would carry a point out of the 32-bit range is refused as
  // a whole, before anything moves; so is an offset that cannot be negated.
  if (delta[0] == kMinCoordinate || delta[1] == kMinCoordinate) return {};
  if (!shiftWithin(points[bend].x, delta[0]) || !shiftWithin(points[bend].y, delta[1]) ||
      (before != Axis::None && !shiftWithin(coordinate(points[bend - 1], before), component(before))) ||
      (after != Axis::None && !shiftWithin(coordinate(points[bend + 1], after), component(after)))) {
    return {};
  }
  applied = {delta[0], delta[1]};
  if (endRule && connection.end2Kind == EndKind::Junction && after != Axis::None) {
    points[last] = placeOnJunction(sheet, connection.end2Target, points[last], after);
  }
  return points;
}

// Drags or replays; see DragConnectionSegment.
bool dragSegment(EditorState& state, Verbindungsdefinition* connection, std::int32_t bendNumber, bool preview,
                 std::int32_t dy, std::int32_t dx, DragMode mode, std::vector<ModelPoint>* previewRoute,
                 ModelPoint* applied) {
  if (applied != nullptr) *applied = {};
  if (connection == nullptr) return false;
  DragInput input;
  if (!takePoints(*connection, bendNumber, input)) return false;
  ModelPoint displacement;
  const std::vector<ModelPoint> moved = movedPoints(state, *connection, input, dx, dy, mode, displacement);
  if (moved.empty()) return false;
  bool changed = false;
  for (std::size_t index = 0; index < moved.size(); ++index) {
    changed = changed || moved[index].x != input.nodes[index]->x || moved[index].y != input.nodes[index]->y;
  }
  if (applied != nullptr && changed) *applied = displacement;
  if (preview) {
    if (previewRoute != nullptr) *previewRoute = moved;
    return changed;
  }
  for (std::size_t index = 0; index < moved.size(); ++index) {
    input.nodes[index]->x = moved[index].x;
    input.nodes[index]->y = moved[index].y;
  }
  return changed;
}

}  // namespace

bool DragConnectionSegment(EditorState& state, Verbindungsdefinition* connection, std::int32_t bendNumber, bool preview,
                           std::int32_t dy, std::int32_t dx, std::vector<ModelPoint>* previewRoute,
                           ModelPoint* applied) {
  return dragSegment(state, connection, bendNumber, preview, dy, dx, DragMode::Limited, previewRoute, applied);
}

bool ReplayConnectionSegmentDrag(EditorState& state, Verbindungsdefinition* connection, std::int32_t bendNumber,
                                 std::int32_t dy, std::int32_t dx) {
  return dragSegment(state, connection, bendNumber, false, dy, dx, DragMode::Replay, nullptr, nullptr);
}

void installSegmentDragHook(EditorState& state) {
  state.dragConnectionSegment = [&state](Verbindungsdefinition* connection, std::int32_t bendNumber, bool preview,
                                         std::int32_t dy, std::int32_t dx) {
    if (preview) {
      DragConnectionSegment(state, connection, bendNumber, true, dy, dx);
    } else {
      ReplayConnectionSegmentDrag(state, connection, bendNumber, dy, dx);
    }
  };
}

}  // namespace kd
