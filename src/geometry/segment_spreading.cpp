// Spreading of collinear, overlapping wire segments (see
// segment_spreading.h). The label placement is in connection_label.cpp.
#include "geometry/segment_spreading.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/model_point.h"
#include "geometry/orthogonal_path.h"

namespace kd {
namespace {

// One segment of a spreading group. The route points are the connection's
// own nodes, so moving the entry moves the wire. Ordering may exchange the
// segment's two ends; the points beside them and the end kinds go along.
struct GroupEntry {
  Verbindungsdefinition* connection = nullptr;
  std::uint8_t startKind = EndKind::Free;  // kind of the route end at p when p has no point before it
  std::uint8_t endKind = EndKind::Free;    // kind of the route end at q when q has no point after it
  Verbindungspunkt* p = nullptr;
  Verbindungspunkt* q = nullptr;
  Verbindungspunkt* before = nullptr;  // the route point before p, null at the route's end
  Verbindungspunkt* after = nullptr;   // the route point after q, null at the route's end
  bool vertical = false;               // else horizontal
  bool lastSegment = false;            // as formed: q is the route's last point
};

std::int64_t along(const Verbindungspunkt& point, bool vertical) {
  return vertical ? point.y : point.x;
}
std::int64_t across(const Verbindungspunkt& point, bool vertical) {
  return vertical ? point.x : point.y;
}

GroupEntry makeEntry(Verbindungsdefinition& connection, Verbindungspunkt* before, Verbindungspunkt* p) {
  GroupEntry entry;
  entry.connection = &connection;
  entry.startKind = connection.end1Kind;
  entry.endKind = connection.end2Kind;
  entry.p = p;
  entry.q = p->next;
  entry.before = before;
  entry.after = entry.q->next;
  entry.vertical = p->y != entry.q->y;
  entry.lastSegment = entry.after == nullptr;
  return entry;
}

// The room across the line into which the group may spread, relative to
// the line: `low` towards smaller coordinates (m), `high` towards larger
// ones (l). Either may be missing.
struct SpreadRoom {
  std::optional<std::int64_t> low;
  std::optional<std::int64_t> high;

  void limitLow(std::int64_t value) { low = low ? std::max(*low, value) : value; }
  void limitHigh(std::int64_t value) { high = high ? std::min(*high, value) : value; }
  void limitByNeighbour(std::int64_t offset) {
    if (offset < 0) {
      limitLow(offset);
    } else {
      limitHigh(offset);
    }
  }
};

// A junction end may only slide along the target segment it sits on.
void narrowByJunctionTarget(SpreadRoom& room, const GroupEntry& entry, const Blattdefinition& sheet) {
  const Verbindungsdefinition* target = EditorState::FindVerbindung(&sheet, entry.connection->end2Target);
  if (target == nullptr) return;
  const Verbindungspunkt& end = *entry.q;
  const std::int64_t h = across(end, entry.vertical);
  for (const Verbindungspunkt* a = target->routePoints; a != nullptr && a->next != nullptr; a = a->next) {
    const Verbindungspunkt& b = *a->next;
    // Perpendicular to the entry: for a vertical entry a horizontal target
    // segment, for a horizontal one a (truly) vertical target segment.
    const bool perpendicular = entry.vertical ? a->y == b.y : (a->x == b.x && a->y != b.y);
    if (!perpendicular || along(*a, entry.vertical) != along(end, entry.vertical)) continue;
    const std::int64_t first = across(*a, entry.vertical), second = across(b, entry.vertical);
    const std::int64_t low = std::min(first, second), high = std::max(first, second);
    if (h < low || h > high) continue;
    room.limitLow(low - h);
    room.limitHigh(high - h);
  }
}

void narrowRoom(SpreadRoom& room, const GroupEntry& entry, const Blattdefinition& sheet) {
  if (entry.connection->end2Kind == EndKind::Junction && entry.lastSegment) {
    narrowByJunctionTarget(room, entry, sheet);
  }
  if (entry.before != nullptr) {
    room.limitByNeighbour(across(*entry.before, entry.vertical) - across(*entry.p, entry.vertical));
  }
  if (entry.after != nullptr) {
    room.limitByNeighbour(across(*entry.after, entry.vertical) - across(*entry.q, entry.vertical));
  }
}

// Lets the segment run from its smaller to its larger coordinate along the
// line.
void normalise(GroupEntry& entry) {
  if (along(*entry.p, entry.vertical) <= along(*entry.q, entry.vertical)) return;
  std::swap(entry.p, entry.q);
  std::swap(entry.before, entry.after);
  std::swap(entry.startKind, entry.endKind);
}

bool mustGoAfter(const GroupEntry& entry, const GroupEntry& successor) {
  const std::int64_t p = along(*entry.p, entry.vertical), successorP = along(*successor.p, entry.vertical);
  if (entry.before != nullptr && p > successorP) return true;
  if (entry.before == nullptr || p == successorP) {
    return entry.after != nullptr && along(*entry.q, entry.vertical) > along(*successor.q, entry.vertical);
  }
  return false;
}

// Orders the group along the line: a pass makes one comparison per pair
// from the head; a swap further on starts the pass again, and the number of
// swaps is bounded so that an inconsistent order cannot loop.
void orderGroup(std::vector<GroupEntry>& group) {
  const std::int64_t n = static_cast<std::int64_t>(group.size()) - 1;
  const std::int64_t maxSwaps = n * n;
  std::int64_t swaps = 0;
  std::size_t index = 0;
  std::int64_t comparisons = 0;
  while (comparisons < n && swaps < maxSwaps) {
    normalise(group[index]);
    normalise(group[index + 1]);
    if (!mustGoAfter(group[index], group[index + 1])) {
      ++index;
      ++comparisons;
      continue;
    }
    std::swap(group[index], group[index + 1]);
    ++swaps;
    if (index == 0) {
      ++index;
      ++comparisons;
    } else {
      index = 0;
      comparisons = 0;
    }
  }
}

// An end of the segment may move when a route point lies beyond it (its
// leg stretches) or when the route ends there on a busbar point or a
// junction (which follow the wire); a pin or object end stays put.
bool endMayMove(const Verbindungspunkt* neighbour, std::uint8_t endKind) {
  return neighbour != nullptr || endKind == EndKind::BusbarPoint || endKind == EndKind::Junction;
}

// Sets the junction wires onto the moved connection to be routed anew and
// routes them at once; remembers them, since their nodes may be reused or
// freed.
void rerouteJunctionsOnto(const EditorState& state, Blattdefinition& sheet, const Verbindungsdefinition& moved,
                          std::vector<const Verbindungsdefinition*>& rerouted) {
  for (Verbindungsdefinition* wire = sheet.connections; wire != nullptr; wire = wire->next) {
    if (wire->end2Kind != EndKind::Junction || wire->end2Target != moved.objectId) continue;
    wire->routeState = RouteState::RouteAnew;
    RouteConnection(state, sheet, *wire, connectionLabelPlacement());
    rerouted.push_back(wire);
  }
}

// Orders the group and moves its movable entries apart across the line.
void spreadGroup(const EditorState& state, Blattdefinition& sheet, std::vector<GroupEntry>& group,
                 const SpreadRoom& room) {
  const std::int64_t n = static_cast<std::int64_t>(group.size()) - 1;
  orderGroup(group);

  std::int64_t v = kSpreadSpacing;
  if (room.low && room.high && *room.high - *room.low < kSpreadSpacing * (n + 2)) {
    v = (*room.high - *room.low) / (n + 2);
  }
  std::int64_t w = n * (v / 2);
  if (room.low && w - n * v < *room.low + v) w = *room.low + v + n * v;
  if (room.high && w > *room.high - v) w = *room.high - v;

  // The offsets run against the side from which the first wire arrives.
  const GroupEntry& first = group.front();
  const bool vertical = first.vertical;
  const bool reversed = first.before != nullptr
                            ? across(*first.before, vertical) > across(*first.p, vertical)
                            : first.after != nullptr && across(*first.after, vertical) < across(*first.q, vertical);
  if (reversed) {
    w -= n * v;
    v = -v;
  }

  std::vector<const Verbindungsdefinition*> rerouted;
  for (GroupEntry& entry : group) {
    Verbindungsdefinition& connection = *entry.connection;
    // A wire routed anew during this walk has a fresh route; the entry's
    // points may no longer belong to it.
    if (std::find(rerouted.begin(), rerouted.end(), &connection) != rerouted.end()) continue;
    if (connection.routeState != RouteState::RoutedAutomatically) continue;
    if (!endMayMove(entry.before, entry.startKind) || !endMayMove(entry.after, entry.endKind)) continue;
    for (Verbindungspunkt* point : {entry.p, entry.q}) {
      std::int32_t& coordinate = vertical ? point->x : point->y;
      coordinate = clampToInt32(coordinate + w);
    }
    connection.flags |= kRouteMovedBySpreading;
    w -= v;
    rerouteJunctionsOnto(state, sheet, connection, rerouted);
  }
}

// Forms the group of the segment from `p` of connection `x` with the
// overlapping collinear segments of the later wires, and spreads it when
// any joined. Group storage is reused; when it cannot grow, the group is
// dropped.
void spreadSegment(const EditorState& state, Blattdefinition& sheet, Verbindungsdefinition& x, Verbindungspunkt* before,
                   Verbindungspunkt* p, std::vector<GroupEntry>& group) {
  const Verbindungspunkt& q = *p->next;
  const bool vertical = p->x == q.x && p->y != q.y;
  if (!vertical && p->y != q.y) return;  // a slanted step lies on no shared line
  const std::int64_t line = across(*p, vertical);
  const std::int64_t lo = std::min(along(*p, vertical), along(q, vertical));
  const std::int64_t hi = std::max(along(*p, vertical), along(q, vertical));

  group.clear();
  SpreadRoom room;
  try {
    group.push_back(makeEntry(x, before, p));
    for (Verbindungsdefinition* y = x.next; y != nullptr; y = y->next) {
      if (x.routeState == RouteState::RoutedByHand && y->routeState != RouteState::RouteAnew) continue;
      if (y->end2Kind == EndKind::Junction && y->end2Target == x.objectId) continue;
      Verbindungspunkt* yBefore = nullptr;
      for (Verbindungspunkt* t = y->routePoints; t != nullptr && t->next != nullptr; yBefore = t, t = t->next) {
        const Verbindungspunkt& u = *t->next;
        const bool onLine = vertical ? (t->x == line && u.x == line && t->y != u.y) : (t->y == line && u.y == line);
        if (!onLine) continue;
        const std::int64_t tAlong = along(*t, vertical), uAlong = along(u, vertical);
        if (std::max(tAlong, uAlong) <= lo || std::min(tAlong, uAlong) >= hi) continue;
        group.push_back(makeEntry(*y, yBefore, t));
        if (group.size() == 2) narrowRoom(room, group.front(), sheet);
        narrowRoom(room, group.back(), sheet);
      }
    }
  } catch (const std::bad_alloc&) {
    group.clear();
    return;
  }
  if (group.size() >= 2) spreadGroup(state, sheet, group, room);
}

// The route point at `index` of the connection's route, null past its end.
Verbindungspunkt* routePointAt(const Verbindungsdefinition& connection, std::size_t index) {
  Verbindungspunkt* node = connection.routePoints;
  for (; node != nullptr && index > 0; --index) node = node->next;
  return node;
}

}  // namespace

void SpreadConnectionSegments(const EditorState& state, Blattdefinition* sheet) {
  if (sheet == nullptr) return;
  std::vector<GroupEntry> group;  // reused from segment to segment
  for (Verbindungsdefinition* x = sheet->connections; x != nullptr && x->next != nullptr; x = x->next) {
    // The route is looked up afresh for every segment: spreading may have
    // routed x anew as a junction onto a moved wire.
    for (std::size_t index = 0;; ++index) {
      Verbindungspunkt* p = routePointAt(*x, index);
      if (p == nullptr || p->next == nullptr) break;
      spreadSegment(state, *sheet, *x, index > 0 ? routePointAt(*x, index - 1) : nullptr, p, group);
    }
  }
}

}  // namespace kd
