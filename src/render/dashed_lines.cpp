// Dashed outlines and the dashed ellipse (drawing_primitives.h).
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/qt/canvas.h"
#include "render/device_math.h"
#include "render/drawing_primitives.h"

namespace kd {

namespace {

struct Segment {
  DevicePoint start;
  DevicePoint end;
  long long length = 1;
};

DevicePoint pointAlong(const Segment& segment, long long position) {
  const double ratio = static_cast<double>(position) / static_cast<double>(segment.length);
  return {truncToInt((static_cast<double>(segment.end.x) - segment.start.x) * ratio + segment.start.x),
          truncToInt((static_cast<double>(segment.end.y) - segment.start.y) * ratio + segment.start.y)};
}

// The pattern state that runs on over the corners of an outline.
struct DashWalk {
  int style = 1;
  long long dash = 1;
  long long gap = 1;
  long long dot = 2;
  bool dotTurn = false;
  bool carryPending = false;
  long long carry = 0;
};

// One whole round of the pattern; after it the pattern stands where it stood.
long long periodOf(const DashWalk& walk) {
  if (walk.style == 3) return walk.dot + walk.gap;
  if (walk.style == 2) return walk.dash + walk.dot + 2 * walk.gap;
  return walk.dash + walk.gap;
}

// The positions along the segment (0 to its length) that lie on the canvas's
// drawable part, widened by margin; from > to when none do.
std::pair<long long, long long> visibleSpan(const Canvas& canvas, const Segment& segment, long long margin) {
  const DeviceRect clip = canvas.clipRect();
  const double x0 = segment.start.x;
  const double y0 = segment.start.y;
  const double dx = static_cast<double>(segment.end.x) - x0;
  const double dy = static_cast<double>(segment.end.y) - y0;
  const double left = static_cast<double>(clip.left) - margin;
  const double right = static_cast<double>(clip.right) + margin;
  const double top = static_cast<double>(clip.top) - margin;
  const double bottom = static_cast<double>(clip.bottom) + margin;
  double enter = 0.0;
  double leave = 1.0;
  // Clipping of the segment's parameter against each side in turn.
  const double towards[] = {-dx, dx, -dy, dy};
  const double room[] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int side = 0; side < 4; ++side) {
    if (towards[side] == 0.0) {
      if (room[side] < 0.0) return {1, 0};
      continue;
    }
    const double at = room[side] / towards[side];
    if (towards[side] < 0.0) {
      enter = std::max(enter, at);
    } else {
      leave = std::min(leave, at);
    }
  }
  if (enter > leave) return {1, 0};
  const auto length = static_cast<double>(segment.length);
  return {static_cast<long long>(std::floor(enter * length)), static_cast<long long>(std::ceil(leave * length))};
}

void drawDashedSegment(Canvas& canvas, const Segment& segment, DashWalk& walk) {
  // Whole rounds of the pattern off the drawable part are passed over, not
  // drawn: a long side far outside (a damaged file's coordinates, a deep zoom)
  // would otherwise cost a line per dash. The rounds near the end are drawn
  // as before, so the pattern goes on over the corner as it would have.
  const long long period = std::max<long long>(periodOf(walk), 1);
  const long long margin = canvas.pen().width() + 2;
  auto [visibleFrom, visibleTo] = visibleSpan(canvas, segment, margin);
  if (visibleFrom > visibleTo) visibleFrom = visibleTo = segment.length;
  long long position = 0;
  DevicePoint current = segment.start;
  do {
    if (!walk.carryPending) {
      // A piece always starts before the side's end, as in the walk piece by piece.
      const long long target = std::min(position < visibleFrom ? visibleFrom
                                        : position > visibleTo ? segment.length
                                                               : position,
                                        segment.length - 1);
      const long long rounds = (target - position) / period;
      if (rounds > 0) {
        position += rounds * period;
        current = pointAlong(segment, position);
      }
    }
    canvas.moveTo(current.x, current.y);
    if (walk.carryPending) {
      position = walk.carry;
      walk.carryPending = false;
    } else {
      position += walk.style == 3 || walk.dotTurn ? walk.dot : walk.dash;
    }
    if (walk.style == 2) walk.dotTurn = !walk.dotTurn;
    if (position > segment.length) {
      walk.carry = position - segment.length;
      walk.carryPending = true;
      position = segment.length;
    }
    const DevicePoint to = pointAlong(segment, position);
    canvas.lineTo(to.x, to.y);
    position += walk.gap;
    current = pointAlong(segment, position);
  } while (position < segment.length);
}

}  // namespace

void DrawDashedPolyline(Canvas* canvas, std::uint8_t style, float scale, int count,
                        std::span<const DevicePoint> points) {
  if (canvas == nullptr || count < 1 || count > 4) return;
  const std::size_t needed = count == 1 ? 2 : static_cast<std::size_t>(count);
  if (points.size() < needed) return;

  const long long penWidth = canvas->pen().width();
  DashWalk walk;
  walk.style = style == 2 || style == 3 ? style : 1;
  walk.dash = truncToInt(40.0 * scale);
  walk.gap = std::max<long long>(truncToInt(10.0 * scale), 2 * penWidth);
  walk.dot = penWidth + 1;

  std::vector<Segment> segments;
  long long total = 0;
  for (int index = 0; index < count; ++index) {
    const std::size_t next = count >= 2 && index + 1 == count ? 0 : static_cast<std::size_t>(index + 1);
    Segment segment{points[static_cast<std::size_t>(index)], points[next], 1};
    const double dx = static_cast<double>(segment.end.x) - segment.start.x;
    const double dy = static_cast<double>(segment.end.y) - segment.start.y;
    const double square = dx * dx + dy * dy;
    if (square > 0) segment.length = static_cast<long long>(std::sqrt(square));
    total += segment.length;
    segments.push_back(segment);
  }
  if (total == 0) total = 1;
  // A short outline would show a single dash: shrink the pattern so that
  // about two dashes fit.
  const long long period = 3 * walk.dash + 2 * walk.gap;
  if (period <= 0 || total / period < 1) {
    walk.dash = total / 4 + 1;
    walk.gap = walk.dash / 2;
  }
  walk.dash = std::max<long long>(walk.dash, 1);
  walk.gap = std::max<long long>(walk.gap, 1);

  for (const Segment& segment : segments) drawDashedSegment(*canvas, segment, walk);
}

namespace {

// The on/off pattern of the dashed ellipse, counted in visited points.
class PixelPattern {
 public:
  PixelPattern(int dash, int gap) : m_dash(dash), m_gap(gap), m_counter(dash / 2) {}
  bool on() const { return m_on; }
  void advance() {
    ++m_counter;
    if (m_counter > (m_on ? m_dash : m_gap)) {
      m_on = !m_on;
      m_counter = 0;
    }
  }
  // As `steps` single advances, counted instead of walked: after one whole
  // round of dash and gap the pattern stands where it stood.
  void advance(long long steps) {
    bool roundsDropped = false;
    while (steps > 0) {
      const long long untilTurn = std::max((m_on ? m_dash : m_gap) + 1LL - m_counter, 1LL);
      if (steps < untilTurn) {
        m_counter += static_cast<int>(steps);
        return;
      }
      steps -= untilTurn;
      m_on = !m_on;
      m_counter = 0;
      if (!roundsDropped) {
        steps %= std::max(m_dash + 1LL, 1LL) + std::max(m_gap + 1LL, 1LL);
        roundsDropped = true;
      }
    }
  }

 private:
  int m_dash;
  int m_gap;
  int m_counter;
  bool m_on = true;
};

double midpoint(long long lower, long long upper) {
  return (static_cast<double>(lower * lower) + upper * upper) / 2.0;
}

// Where the walk along the rim stands after a step: in the flat part (stepping
// in x) the y it has come down to, in the steep part (stepping in y) the x it
// has come out to. Worked out at once instead of step by step, then set right
// by the same comparisons the steps make.
long long flatY(double ideal) {
  auto y = static_cast<long long>(std::floor((1.0 + std::sqrt(std::max(4.0 * ideal - 1.0, 0.0))) / 2.0));
  while (y > 0 && ideal < midpoint(y - 1, y)) --y;
  while (ideal >= midpoint(y, y + 1)) ++y;
  return y;
}

long long steepX(double ideal, long long atLeast) {
  auto x = static_cast<long long>(std::ceil((std::sqrt(std::max(4.0 * ideal - 1.0, 0.0)) - 1.0) / 2.0));
  x = std::max(x, atLeast);
  while (x > atLeast && ideal <= midpoint(x - 1, x)) --x;
  while (ideal > midpoint(x, x + 1)) ++x;
  return x;
}

// Whether any of the four mirrored copies of the rim's piece in [x0, x1] x
// [y0, y1] (offsets from the centre) meets the drawable part, widened by one.
bool pieceShows(const DeviceRect& clip, long long cx, long long cy, long long x0, long long x1, long long y0,
                long long y1) {
  auto meets = [](long long from, long long to, long long low, long long high) { return to >= low && from <= high; };
  const long long left = clip.left - 1LL;
  const long long right = clip.right + 1LL;
  const long long top = clip.top - 1LL;
  const long long bottom = clip.bottom + 1LL;
  const bool column = meets(cx + x0, cx + x1, left, right) || meets(cx - x1, cx - x0, left, right);
  const bool row = meets(cy + y0, cy + y1, top, bottom) || meets(cy - y1, cy - y0, top, bottom);
  return column && row;
}

}  // namespace

void DrawDashedEllipse(Canvas* canvas, std::uint8_t /*style*/, float scale, const DeviceRect& box) {
  if (canvas == nullptr || box.right == box.left || box.bottom == box.top) return;
  // A box given the wrong way round draws the same ellipse.
  const DeviceRect normal = box.normalized();
  canvas->pen().setWidth(1);
  const COLORREF color = canvas->pen().color();
  PixelPattern pattern(truncToInt(40.0 * scale), truncToInt(10.0 * scale));

  const long long cx = normal.left + (static_cast<long long>(normal.right) - normal.left) / 2;
  const long long cy = normal.top + (static_cast<long long>(normal.bottom) - normal.top) / 2;
  const long long a = normal.right - cx;
  const long long b = cy - normal.top;
  const double aSquare = static_cast<double>(a) * static_cast<double>(a);
  const double bSquare = static_cast<double>(b) * static_cast<double>(b);

  // Stretches of the rim off the drawable part are passed over in leaps (the
  // pattern counted on, the position worked out at once): a rim of a hundred
  // million pixels (a damaged file's size, an absurd zoom) took seconds pixel
  // by pixel. A leap in the flat part ends a few steps before it does, so
  // that the walk turns to y where it always did.
  const DeviceRect clip = canvas->clipRect();
  const auto flatEnd = static_cast<long long>(aSquare / std::sqrt(aSquare + bSquare)) - 4;
  auto flatIdeal = [&](long long at) {
    return static_cast<double>(static_cast<long long>((1.0 - static_cast<double>(at * at) / aSquare) * bSquare));
  };
  auto steepIdeal = [&](long long at) {
    return static_cast<double>(static_cast<long long>((1.0 - static_cast<double>(at * at) / bSquare) * aSquare));
  };
  long long leap = 64;
  long long x = 0;
  long long y = b;
  bool xPhase = true;
  while (x <= a && y > 0) {
    const bool shows = xPhase ? pieceShows(clip, cx, cy, x, x, y - 1, y) : pieceShows(clip, cx, cy, x, x + 1, y, y);
    bool leapt = false;
    for (long long span = std::min(leap, xPhase ? flatEnd - x : y - 2); !shows && !leapt && span >= 16; span /= 2) {
      if (xPhase) {
        const long long landing = flatY(flatIdeal(x + span - 1));
        if (pieceShows(clip, cx, cy, x, x + span, landing - 1, y)) continue;
        x += span;
        y = landing;
      } else {
        const long long landing = steepX(steepIdeal(y - span + 1), x);
        if (pieceShows(clip, cx, cy, x, landing + 1, y - span, y)) continue;
        y -= span;
        x = landing;
      }
      pattern.advance(span);
      leap = span * 2;
      leapt = true;
    }
    if (leapt) continue;
    leap = 64;
    if (xPhase) {
      const auto ideal = static_cast<long long>((1.0 - static_cast<double>(x * x) / aSquare) * bSquare);
      if (static_cast<double>(ideal) < midpoint(y - 1, y)) --y;
      if (static_cast<double>(ideal) < midpoint(y - 1, y)) {
        // The curve now falls faster than it runs: walk on in y.
        xPhase = false;
        ++y;
        --x;
      }
    }
    if (!xPhase) {
      const auto ideal = static_cast<long long>((1.0 - static_cast<double>(y * y) / bSquare) * aSquare);
      if (static_cast<double>(ideal) > midpoint(x, x + 1)) ++x;
    }
    if (pattern.on()) {
      for (const auto& [px, py] : {std::pair{cx + x, cy + y}, std::pair{cx - x, cy + y}, std::pair{cx + x, cy - y},
                                   std::pair{cx - x, cy - y}}) {
        canvas->setPixel(static_cast<int>(px), static_cast<int>(py), color);
      }
    }
    pattern.advance();
    if (xPhase) {
      ++x;
    } else {
      --y;
    }
  }
}

}  // namespace kd
