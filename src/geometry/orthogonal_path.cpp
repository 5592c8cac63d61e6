// Orthogonal path construction (see orthogonal_path.h). All working values
// are 64-bit, so that damaged coordinates from a file cannot overflow; they
// are narrowed (saturated) only when written into a route node or a busbar
// point.
#include "geometry/orthogonal_path.h"

#include <new>

#include "model/record_list.h"

namespace kd {
namespace {

constexpr int kAxisX = 0;
constexpr int kAxisY = 1;

constexpr std::uint16_t kKeptRouteFlags = kRouteTargetGuideLeftUp | kRouteTargetGuideRightDown | kRouteBridge;
constexpr std::int64_t kTerminalOffset = 8;  // a terminal-like end's route point keeps this far away
constexpr std::int64_t kPinStubExtra = 20;   // added to a pin's stub
constexpr std::int64_t kBusbarInset = 50;    // a route keeps this far inside a busbar's ends
constexpr std::int64_t kTurnBackStub = 100;  // stub of the leg after a leg that overshoots its end
constexpr std::int64_t kRangeStep = 100;     // shift of an end that slides along its attach range

struct Point64 {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t& at(int axis) { return axis == kAxisX ? x : y; }
  std::int64_t at(int axis) const { return axis == kAxisX ? x : y; }
  friend bool operator==(const Point64&, const Point64&) = default;
};

std::int64_t absolute(std::int64_t value) {
  return value < 0 ? -value : value;
}

// The direction a wire occupies at its first point, by its first segment.
ExitDirections occupiedAtFirstPoint(const Verbindungspunkt& first, const Verbindungspunkt& second) {
  if (first.x != second.x) return first.x >= second.x ? ExitDirection::Left : ExitDirection::Right;
  return first.y >= second.y ? ExitDirection::Up : ExitDirection::Down;
}

// The direction a wire occupies at its last point, by its last segment.
ExitDirections occupiedAtLastPoint(const Verbindungspunkt* head) {
  const Verbindungspunkt* beforeLast = head;
  while (beforeLast->next->next != nullptr) beforeLast = beforeLast->next;
  const Verbindungspunkt& last = *beforeLast->next;
  if (beforeLast->x != last.x) return beforeLast->x >= last.x ? ExitDirection::Right : ExitDirection::Left;
  return beforeLast->y >= last.y ? ExitDirection::Down : ExitDirection::Up;
}

// One end of a connection as the neighbour walk compares it.
struct EndKey {
  std::uint8_t kind = 0;
  ObjectId target = 0;
  std::int32_t number = 0;
};

bool sharesThroughStart(const Verbindungsdefinition& other, const EndKey& key) {
  return other.end1Kind != EndKind::BusbarPoint && other.end1Kind == key.kind && other.end1Target == key.target &&
         other.end1Number == key.number;
}

// Junction ends of other wires never count: they attach to a route, not to
// the end itself (and the start side has no junctions anyway).
bool sharesThroughEnd(const Verbindungsdefinition& other, const EndKey& key) {
  return other.end2Kind != EndKind::BusbarPoint && other.end2Kind != EndKind::Junction && other.end2Kind == key.kind &&
         other.end2Target == key.target && other.end2Number == key.number;
}

// Removes from `exits` the directions that earlier wires already occupy at
// the end `key`, and sends later automatic wires of that end back to
// routing. When every direction is taken, the set is restored and true is
// returned: the route must start (or end) with an offset step.
bool removeOccupiedExits(Blattdefinition& sheet, const Verbindungsdefinition& self, const EndKey& key,
                         ExitDirections& exits) {
  const ExitDirections before = exits;
  bool earlier = true;
  for (Verbindungsdefinition* other = sheet.connections; other != nullptr && !exits.isEmpty(); other = other->next) {
    if (other == &self) {
      earlier = false;
      continue;
    }
    const bool viaStart = sharesThroughStart(*other, key);
    const bool viaEnd = sharesThroughEnd(*other, key);
    if (!viaStart && !viaEnd) continue;
    if (!earlier) {
      if (other->routeState == RouteState::RoutedAutomatically) other->routeState = RouteState::RouteAnew;
      continue;
    }
    const Verbindungspunkt* first = other->routePoints;
    if (first == nullptr || first->next == nullptr) continue;
    if (viaStart) exits.remove(occupiedAtFirstPoint(*first, *first->next));
    if (viaEnd) exits.remove(occupiedAtLastPoint(first));
  }
  if (!exits.isEmpty() || before.isEmpty()) return false;
  exits = before;
  return true;
}

// Writes route points into the connection's node list from the head,
// reusing nodes and appending new ones.
class RouteWriter {
 public:
  explicit RouteWriter(Verbindungsdefinition& connection) : m_connection(connection) {}

  // The node written, or null when none could be had.
  Verbindungspunkt* write(const Point64& point) {
    Verbindungspunkt* node = m_last != nullptr ? m_last->next : m_connection.routePoints;
    if (node == nullptr) {
      node = new (std::nothrow) Verbindungspunkt;
      if (node == nullptr) return nullptr;
      if (m_last != nullptr) {
        m_last->next = node;
      } else {
        m_connection.routePoints = node;
      }
    }
    node->x = clampToInt32(point.x);
    node->y = clampToInt32(point.y);
    m_last = node;
    ++m_count;
    return node;
  }

  int count() const { return m_count; }

  // Frees every node after the last one written; with none written the
  // first node (if any) takes `end` and stays alone.
  void finish(const Point64& end) {
    if (m_last == nullptr) {
      if (m_connection.routePoints == nullptr) return;
      m_last = m_connection.routePoints;
      m_last->x = clampToInt32(end.x);
      m_last->y = clampToInt32(end.y);
    }
    freeList(m_last->next);
  }

 private:
  Verbindungsdefinition& m_connection;
  Verbindungspunkt* m_last = nullptr;
  int m_count = 0;
};

class PathBuilder {
 public:
  PathBuilder(Blattdefinition& sheet, Verbindungsdefinition& connection, const RouteEnds& ends)
      : m_sheet(sheet), m_connection(connection), m_ends(ends) {
    m_start = {ends.start.x, ends.start.y};
    m_end = {ends.end.x, ends.end.y};
    m_range[kAxisX] = ends.rangeX;
    m_range[kAxisY] = ends.rangeY;
    m_stub = ends.startStub;
    m_endStub = ends.endStub;
    m_startExits = ends.startExits;
    m_endExits = ends.endExits;
    m_vertical = ends.startVertical;
  }

  void run();

 private:
  void findNeighbours();
  bool chooseStraight();
  bool chooseBent();
  bool chooseZ();
  void chooseFallback();
  void applyStubs();
  void leaveBusbarStart();
  void makeStartStep();
  void makeEndStep();
  void layLegs();
  Point64 nextPoint(const Point64& current);
  std::int64_t legWithinReach(const Point64& current, int along, int across, std::int64_t rem);
  void followBusbarEnd(const Point64& current);
  bool hasRange(int axis) const { return m_range[axis] != 0; }
  bool endIsFollowingBusbar() const {
    return m_connection.end2Kind == EndKind::BusbarPoint && m_connection.end2Number == 1;
  }

  Blattdefinition& m_sheet;
  Verbindungsdefinition& m_connection;
  const RouteEnds& m_ends;
  Point64 m_start;          // S
  Point64 m_end;            // E
  Point64 m_approach;       // E'
  Point64 m_trueEnd;        // E before an end offset step
  Point64 m_unoffsetStart;  // S before a start offset step
  // Upper bounds of the end's attach range; only meaningful where
  // hasRange says so (0 is the value for "no range", never a coordinate).
  std::int64_t m_range[2] = {0, 0};
  std::int64_t m_stub = 0;  // signed stub of the current leg (the start stub at first)
  std::int64_t m_endStub = 0;
  std::int64_t m_nextStub = 0;
  ExitDirections m_startExits;
  ExitDirections m_endExits;
  bool m_vertical = false;
  bool m_middle = false;
  bool m_startStepDue = false;
  bool m_endStepDue = false;
};

void PathBuilder::findNeighbours() {
  m_startStepDue = removeOccupiedExits(
      m_sheet, m_connection, {m_connection.end1Kind, m_connection.end1Target, m_connection.end1Number}, m_startExits);
  m_endStepDue = removeOccupiedExits(
      m_sheet, m_connection, {m_connection.end2Kind, m_connection.end2Target, m_connection.end2Number}, m_endExits);
}

// A straight run when the ends face each other on one line (or the start
// lies within the end's attach range).
bool PathBuilder::chooseStraight() {
  const Point64& s = m_start;
  const Point64& e = m_end;
  bool chosen = false;
  if (s.y == e.y || (hasRange(kAxisY) && e.y < s.y && s.y < m_range[kAxisY])) {
    if (s.x < e.x && m_startExits.has(ExitDirection::Right) && m_endExits.has(ExitDirection::Left)) {
      m_startExits = ExitDirection::Right;
      chosen = true;
    } else if (s.x > e.x && m_startExits.has(ExitDirection::Left) && m_endExits.has(ExitDirection::Right)) {
      m_startExits = ExitDirection::Left;
      chosen = true;
    }
    if (chosen) {
      m_vertical = false;
      m_stub = m_endStub = 0;
    }
  } else if (s.x == e.x || (hasRange(kAxisX) && e.x < s.x && s.x < m_range[kAxisX])) {
    if (s.y < e.y && m_startExits.has(ExitDirection::Down) && m_endExits.has(ExitDirection::Up)) {
      m_startExits = ExitDirection::Down;
      chosen = true;
    } else if (s.y > e.y && m_startExits.has(ExitDirection::Up) && m_endExits.has(ExitDirection::Down)) {
      m_startExits = ExitDirection::Up;
      chosen = true;
    }
    if (chosen) {
      m_vertical = true;
      if (!endIsFollowingBusbar()) m_stub = m_endStub = 0;
    }
  }
  return chosen;
}

// L-shaped routes by the quadrant of E as seen from S; the first pair of
// single directions that fits with both stubs wins.
bool PathBuilder::chooseBent() {
  const std::int64_t sx = m_start.x, sy = m_start.y, ex = m_end.x, ey = m_end.y;
  const std::int64_t stubS = m_stub, stubE = m_endStub;
  struct Candidate {
    bool fits;
    ExitDirection start;
    ExitDirection end;
  };
  Candidate candidates[2] = {};
  if (sx < ex && sy < ey) {
    candidates[0] = {ex >= sx + stubS && ey - stubE >= sy, ExitDirection::Right, ExitDirection::Up};
    candidates[1] = {ey >= sy + stubS && ex - stubE >= sx, ExitDirection::Down, ExitDirection::Left};
  } else if (ex < sx && sy < ey) {
    candidates[0] = {sx - stubS >= ex && ey - stubE >= sy, ExitDirection::Left, ExitDirection::Up};
    candidates[1] = {ey >= sy + stubS && sx >= ex + stubE, ExitDirection::Down, ExitDirection::Right};
  } else if (ex < sx && ey < sy) {
    candidates[0] = {sy - stubS >= ey && sx >= ex + stubE, ExitDirection::Up, ExitDirection::Right};
    candidates[1] = {sx - stubS >= ex && sy >= ey + stubE, ExitDirection::Left, ExitDirection::Down};
  } else if (sx < ex && ey < sy) {
    candidates[0] = {ex >= sx + stubS && sy >= ey + stubE, ExitDirection::Right, ExitDirection::Down};
    candidates[1] = {sy - stubS >= ey && ex - stubE >= sx, ExitDirection::Up, ExitDirection::Left};
  } else {
    return false;
  }
  for (const Candidate& candidate : candidates) {
    if (candidate.fits && m_startExits.has(candidate.start) && m_endExits.has(candidate.end)) {
      m_startExits = candidate.start;
      m_endExits = candidate.end;
      return true;
    }
  }
  return false;
}

// Z-shaped routes: leave and arrive in opposite directions, the middle leg
// half way.
bool PathBuilder::chooseZ() {
  const std::int64_t sx = m_start.x, sy = m_start.y, ex = m_end.x, ey = m_end.y;
  const std::int64_t stubS = m_stub, stubE = m_endStub;
  const struct {
    bool fits;
    ExitDirection start;
    ExitDirection end;
  } candidates[4] = {
      {sy < ey && ey - stubE >= sy + stubS, ExitDirection::Down, ExitDirection::Up},
      {ey < sy && sy - stubS >= ey + stubE, ExitDirection::Up, ExitDirection::Down},
      {sx < ex && ex - stubE >= sx + stubS, ExitDirection::Right, ExitDirection::Left},
      {ex < sx && sx - stubS >= ex + stubE, ExitDirection::Left, ExitDirection::Right},
  };
  for (const auto& candidate : candidates) {
    if (candidate.fits && m_startExits.has(candidate.start) && m_endExits.has(candidate.end)) {
      m_startExits = candidate.start;
      m_endExits = candidate.end;
      m_middle = true;
      return true;
    }
  }
  return false;
}

// No L or Z fits: a U-shaped route when both ends allow one direction,
// otherwise each end narrowed towards the other.
void PathBuilder::chooseFallback() {
  const std::int64_t sx = m_start.x, sy = m_start.y, ex = m_end.x, ey = m_end.y;
  const std::int64_t stubS = m_stub;
  const ExitDirections shared = m_startExits.shared(m_endExits);
  if (!shared.isEmpty()) {
    for (ExitDirection direction :
         {ExitDirection::Up, ExitDirection::Down, ExitDirection::Right, ExitDirection::Left}) {
      if (shared.has(direction)) {
        m_startExits = m_endExits = direction;
        return;
      }
    }
  }
  const ExitDirections dS = m_startExits;
  const struct {
    ExitDirection direction;
    bool holds;
  } endChoices[8] = {
      {ExitDirection::Left, sx + stubS < ex},
      {ExitDirection::Right, ex < sx - stubS},
      {ExitDirection::Up, sy + stubS < ey},
      {ExitDirection::Down, ey < sy - stubS},
      {ExitDirection::Left, dS.has(ExitDirection::Right)},
      {ExitDirection::Right, dS.has(ExitDirection::Left)},
      {ExitDirection::Up, dS.has(ExitDirection::Down)},
      {ExitDirection::Down, dS.has(ExitDirection::Up)},
  };
  for (const auto& choice : endChoices) {
    if (choice.holds && m_endExits.has(choice.direction)) {
      m_endExits = choice.direction;
      break;
    }
  }
  const struct {
    ExitDirection direction;
    bool holds;
  } startChoices[4] = {
      {ExitDirection::Left, ex < sx},
      {ExitDirection::Right, sx < ex},
      {ExitDirection::Up, ey < sy},
      {ExitDirection::Down, sy < ey},
  };
  for (const auto& choice : startChoices) {
    if (choice.holds && m_startExits.has(choice.direction)) {
      m_startExits = choice.direction;
      break;
    }
  }
}

// Signs the start stub by the chosen exit, sets the first leg's orientation,
// and moves terminal-like ends and E' away by their offsets.
void PathBuilder::applyStubs() {
  const std::int64_t startOffset = m_ends.startTerminalLike ? kTerminalOffset : 0;
  if (m_stub != 0 || startOffset != 0) {
    switch (m_startExits.bits()) {
      case static_cast<std::uint8_t>(ExitDirection::Up):
        m_vertical = true;
        m_stub = -m_stub;
        m_start.y -= startOffset;
        break;
      case static_cast<std::uint8_t>(ExitDirection::Right):
        m_vertical = false;
        m_start.x += startOffset;
        break;
      case static_cast<std::uint8_t>(ExitDirection::Down):
        m_vertical = true;
        m_start.y += startOffset;
        break;
      case static_cast<std::uint8_t>(ExitDirection::Left):
        m_vertical = false;
        m_stub = -m_stub;
        m_start.x -= startOffset;
        break;
      default:
        break;
    }
  }
  const std::int64_t endOffset = m_ends.endTerminalLike ? kTerminalOffset : 0;
  if (m_endStub != 0 || endOffset != 0) {
    const std::int64_t distance = m_endStub + endOffset;
    if (m_endExits.is(ExitDirection::Up)) m_approach.y -= distance;
    if (m_endExits.is(ExitDirection::Right)) m_approach.x += distance;
    if (m_endExits.is(ExitDirection::Down)) m_approach.y += distance;
    if (m_endExits.is(ExitDirection::Left)) m_approach.x -= distance;
  }
}

// The x at which a route leaves (or meets) a busbar point: kept 50 inside
// both ends of the bar. A bar shorter than 100 has no such room; the route
// then keeps 50 inside the bar's start rather than leaving left of it.
std::int64_t clampIntoBar(std::int64_t x, const Blattobjekt& bar) {
  const std::int64_t low = static_cast<std::int64_t>(bar.x) + kBusbarInset;
  const std::int64_t high = static_cast<std::int64_t>(bar.x) + bar.busbar.length - kBusbarInset;
  if (high < low) return low;
  if (x < low) return low;
  if (x > high) return high;
  return x;
}

void PathBuilder::leaveBusbarStart() {
  if (m_connection.end1Kind != EndKind::BusbarPoint || m_connection.end2Kind == EndKind::BusbarPoint) return;
  if (m_ends.startBusbar == nullptr) return;
  m_start.x = clampIntoBar(m_approach.x, *m_ends.startBusbar);
}

// The route begins with a short slanted step beside the wires that already
// occupy every exit of the start: 20 along the exit, 10 towards the end.
void PathBuilder::makeStartStep() {
  const ExitDirections dS = m_startExits;
  std::int64_t a = (dS.is(ExitDirection::Up) || dS.is(ExitDirection::Down)) ? 10 : -20;
  if ((m_end.x < m_start.x && m_vertical) || dS.is(ExitDirection::Right)) a = -a;
  std::int64_t b = (dS.is(ExitDirection::Right) || dS.is(ExitDirection::Left)) ? 10 : 20;
  if ((m_end.y < m_start.y && !m_vertical) || dS.is(ExitDirection::Up)) b = -b;
  m_unoffsetStart = m_start;
  if (m_stub != 0) m_stub -= m_vertical ? b : a;
  m_start.x += a;
  m_start.y += b;
  m_connection.flags |= kRouteStartOffsetStep;
}

// The same at the end: the route ends beside the occupied exits and one
// more point, the true end, follows the written route.
void PathBuilder::makeEndStep() {
  const ExitDirections dE = m_endExits;
  std::int64_t a = (dE.is(ExitDirection::Up) || dE.is(ExitDirection::Down)) ? 10 : -20;
  if ((m_start.x < m_end.x && m_end.y != m_approach.y) || dE.is(ExitDirection::Right)) a = -a;
  std::int64_t b = (dE.is(ExitDirection::Right) || dE.is(ExitDirection::Left)) ? 10 : 20;
  if ((m_start.y < m_end.y && m_end.y == m_approach.y) || dE.is(ExitDirection::Up)) b = -b;
  m_trueEnd = m_end;
  if (m_end.x == m_approach.x) m_approach.x += a;
  if (m_end.y == m_approach.y) m_approach.y += b;
  m_end.x += a;
  m_end.y += b;
  m_connection.flags |= kRouteEndOffsetStep;
}

// A busbar point at the end is met where the vertical leg arrives; one that
// follows the wire is moved there (50 further right when the leg does not
// end on the bar's line), any other keeps the meeting point on the bar.
void PathBuilder::followBusbarEnd(const Point64& current) {
  Blattobjekt* bar = m_ends.endBusbar;
  if (m_connection.end2Kind != EndKind::BusbarPoint || bar == nullptr || bar->type != SheetObjectType::BusbarPoint) {
    return;
  }
  m_approach.x = m_end.x = current.x;
  if (m_connection.end2Number == 1) {
    if (current.y + m_stub != bar->y) {
      m_approach.x += kBusbarInset;
      m_end.x = m_approach.x;
    }
    bar->x = clampToInt32(m_approach.x);
  } else {
    m_approach.x = m_end.x = clampIntoBar(m_approach.x, *bar);
  }
}

bool strictlyBetween(std::int64_t value, std::int64_t first, std::int64_t second) {
  return first < second ? (first < value && value < second) : (second < value && value < first);
}

// The next corner after `current` for the current leg: the leg runs along
// `along` (y for a vertical leg) and keeps `across`.
Point64 PathBuilder::nextPoint(const Point64& current) {
  const int along = m_vertical ? kAxisY : kAxisX;
  const int across = m_vertical ? kAxisX : kAxisY;
  if (m_vertical) followBusbarEnd(current);
  Point64 next = current;
  // Positive now means towards E'.
  std::int64_t dist = m_approach.at(along) - current.at(along);
  std::int64_t s = m_stub;
  std::int64_t rem = m_end.at(along) - m_approach.at(along);
  if (dist < 0) {
    dist = -dist;
    s = -s;
    rem = -rem;
  }
  if (s >= 0 && rem >= 0 && hasRange(across) && m_approach.at(across) <= current.at(across) &&
      current.at(across) <= m_range[across]) {
    // The leg already lies within the end's attach range: slide the end onto
    // it.
    m_approach.at(across) = m_end.at(across) = current.at(across);
    m_middle = false;
  }
  if (s < 0 || s > dist) {
    if (s >= 0 && current.at(across) == m_approach.at(across) && m_approach.at(across) == m_end.at(across)) {
      next.at(along) = m_end.at(along);
    } else {
      next.at(along) = current.at(along) + m_stub;
      if (current.at(across) == m_approach.at(across)) {
        m_nextStub = kTurnBackStub;
        m_middle = false;
      } else if ((m_approach.at(across) != m_end.at(across) && m_startExits != m_endExits) ||
                 strictlyBetween(next.at(along), current.at(along), m_end.at(along))) {
        m_middle = true;
      }
    }
    return next;
  }
  next.at(along) = legWithinReach(current, along, across, rem);
  m_middle = false;
  return next;
}

// The end of a leg whose stub does not overshoot E' (0 <= s <= dist).
std::int64_t PathBuilder::legWithinReach(const Point64& current, int along, int across, std::int64_t rem) {
  const std::int64_t position = current.at(along);
  const std::int64_t bound = m_range[along];
  std::int64_t& approach = m_approach.at(along);
  std::int64_t& end = m_end.at(along);
  if (current.at(across) == m_approach.at(across)) {
    if (rem < 0 && position != approach) {
      m_nextStub = kTurnBackStub;
      return position + m_stub;
    }
    if (hasRange(along) && approach < bound && bound < position) approach = end = bound;
    return end;
  }
  if (rem < 0) return approach;
  const std::int64_t approachAcross = m_approach.at(across);
  const std::int64_t endAcross = m_end.at(across);
  const std::int64_t currentAcross = current.at(across);
  if ((approachAcross < currentAcross && approachAcross < endAcross) ||
      (approachAcross > currentAcross && approachAcross > endAcross) || m_middle) {
    // Half way between the stub's end and E'.
    std::int64_t half = (approach - position + m_stub) / 2;
    if (absolute(half) < absolute(m_stub)) half = m_stub;
    return position + half;
  }
  if (!hasRange(along)) return approach;
  if (approach < bound && bound < position + m_stub) {
    approach = end = bound;
  } else {
    std::int64_t slide = position + m_stub;
    if (approach < slide && slide <= bound) {
      if (slide == position) slide += kRangeStep;
      if (slide > bound) slide -= 2 * kRangeStep;
      if (slide < approach) slide = approach;
      approach = end = slide;
    }
  }
  return approach;
}

// Writes the route corner by corner. P2, P1 and C are the last three corners;
// P1 is written one step late so that the start resolved before any offset
// (P2 at first) never becomes a point of its own.
void PathBuilder::layLegs() {
  RouteWriter writer(m_connection);
  const Point64 resolvedStart = {m_ends.start.x, m_ends.start.y};
  Point64 beforePrevious = resolvedStart;  // P2
  Point64 previous = resolvedStart;        // P1
  Point64 current = m_start;               // C
  bool startStepPending = m_startStepDue;
  if (startStepPending) previous = m_unoffsetStart;
  int skip = 1;
  while (beforePrevious != m_end && writer.count() < kMaxRoutePoints) {
    const Point64 next = nextPoint(current);
    if (skip == 0 || startStepPending) {
      if (startStepPending) {
        startStepPending = false;
        --skip;
      }
      Verbindungspunkt* node = writer.write(previous);
      if (node == nullptr) break;
      if (previous == m_end && m_ends.endTerminalLike) {
        // Stop short of the terminal's centre, on the side the route comes
        // from.
        const int axis = beforePrevious.x == previous.x ? kAxisY : kAxisX;
        const std::int64_t from = beforePrevious.at(axis);
        const std::int64_t to = previous.at(axis);
        const std::int64_t shift = from < to ? -kTerminalOffset : (from > to ? kTerminalOffset : 0);
        Point64 moved = previous;
        moved.at(axis) += shift;
        node->x = clampToInt32(moved.x);
        node->y = clampToInt32(moved.y);
        m_trueEnd.at(axis) += shift;
      }
    } else {
      --skip;
    }
    beforePrevious = previous;
    previous = current;
    current = next;
    m_stub = m_nextStub;
    m_nextStub = 0;
    m_vertical = !m_vertical;
  }
  if (m_endStepDue && writer.count() > 0) writer.write(m_trueEnd);
  writer.finish(m_end);
}

void PathBuilder::run() {
  m_connection.flags &= kKeptRouteFlags;
  findNeighbours();
  m_connection.routeState = RouteState::RoutedAutomatically;
  m_approach = m_end;
  if (!chooseStraight()) {
    if (m_connection.end1Kind == EndKind::Pin && m_stub >= 1) m_stub += kPinStubExtra;
    if (m_connection.end2Kind == EndKind::Pin && m_endStub >= 1) m_endStub += kPinStubExtra;
    if (!chooseBent() && !chooseZ()) chooseFallback();
  }
  applyStubs();
  leaveBusbarStart();
  if (m_startStepDue) makeStartStep();
  if (m_endStepDue) makeEndStep();
  layLegs();
}

}  // namespace

void ConstructOrthogonalPath(Blattdefinition& sheet, Verbindungsdefinition& connection, const RouteEnds& ends) {
  PathBuilder(sheet, connection, ends).run();
}

}  // namespace kd
