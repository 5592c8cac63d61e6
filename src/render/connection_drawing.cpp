#include "render/connection_drawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "render/device_math.h"

namespace kd {
namespace {

constexpr COLORREF kSelectionRed = 0x0000FF;
constexpr COLORREF kPreviewBlue = 0xFF0000;

// Built-in pens 0 to 3 are line styles themselves.
constexpr int kLastBuiltinPen = 3;
// Where a wire stops before a busbar terminal circle, and before the
// junction it reaches with a slanted stroke.
constexpr long long kTerminalGap = 8;
constexpr long long kStrokeGap = 18;
constexpr long long kStrokeReach = 25;
constexpr long long kDotRadius = 6;
// Connection flag bits 6 and 7: the side of a junction's slanted stroke.
constexpr std::uint16_t kStrokeLeftOrUp = 0x40;
constexpr std::uint16_t kStrokeBits = 0xC0;

// Label flag bits (low byte of the label's flags).
constexpr std::uint32_t kLabelTick = 0x01;
constexpr std::uint32_t kLabelLeader = 0x02;
constexpr std::uint32_t kLabelLeaderBesideMark = 0x04;
constexpr std::uint32_t kLabelOnVertical = 0x80;
constexpr int kDefaultLabelPoints = 6;
// The leader's text length: canvas pixels through tenths of a millimetre
// into drawing pixels, at the ratio of the label font's two conversions.
constexpr double kLeaderTextRatio = 0.7692307692307692;

struct Point64 {
  long long x = 0;
  long long y = 0;
};

// Model units (moved by the drag distance) onto the device.
struct Mapping {
  int dx = 0;
  int dy = 0;
  float scale = 1.0F;
  int ox = 0;
  int oy = 0;

  DevicePoint operator()(long long x, long long y) const {
    return {truncToInt(static_cast<double>(x + dx) * static_cast<double>(scale) + ox),
            truncToInt(static_cast<double>(y + dy) * static_cast<double>(scale) + oy)};
  }
  DevicePoint operator()(const Point64& point) const { return (*this)(point.x, point.y); }
};

Point64 pointOf(const Verbindungspunkt& point) {
  return {point.x, point.y};
}

// `point` moved by `distance` toward `toward`: along y when both share x,
// then along x when both share y (both tests on the original values, so a
// zero-length segment moves both ways). With `oneAxis` only the first test
// that applies moves the point.
Point64 movedToward(const Point64& point, const Point64& toward, long long distance, bool oneAxis) {
  Point64 moved = point;
  const bool sameX = point.x == toward.x;
  if (sameX) moved.y += toward.y >= point.y ? distance : -distance;
  if (oneAxis && sameX) return moved;
  if (point.y == toward.y) moved.x += toward.x >= point.x ? distance : -distance;
  return moved;
}

// Sets the canvas pen for `penKey` and returns the line style the route is
// drawn in (0 solid, 1 dashed, 2 dash-dot, 3 dotted).
std::uint8_t applyPen(Canvas& canvas, const Projektdefinition* project, int penKey, float scale, bool marked) {
  std::uint8_t style = 0;
  Pen& pen = canvas.pen();
  if (penKey >= 0 && penKey <= kLastBuiltinPen) {
    style = static_cast<std::uint8_t>(penKey);
    pen.setColor(kBlack);
    pen.setWidth(std::max(1, truncToInt(2.0 * static_cast<double>(scale))));
  } else {
    const Stiftdefinition* found = project != nullptr ? EditorState::FindStift(project->pens, penKey, -1) : nullptr;
    if (found != nullptr) {
      pen.setColor(static_cast<COLORREF>(found->colour));
      pen.setWidth(std::max(1, truncToInt(static_cast<double>(found->width) * static_cast<double>(scale))));
      style = found->style;
    } else {
      // An unknown pen draws solid black in the width the canvas has.
      pen.setColor(kBlack);
    }
  }
  if (canvas.role() == CanvasRole::SheetView) {
    pen.setColor(kPreviewBlue);
  } else if (marked && canvas.role() == CanvasRole::OffscreenSheet) {
    pen.setColor(kSelectionRed);
  }
  return style;
}

// A junction dot, filled in the wire's own colour. The fill is set here
// rather than taken from the brush left by whatever was drawn before, so a
// sheet looks the same whatever precedes its connections; the brush is given
// back afterwards.
void junctionDot(Canvas& canvas, const Mapping& map, const Point64& at) {
  const DevicePoint topLeft = map(at.x - kDotRadius, at.y - kDotRadius);
  const DevicePoint bottomRight = map(at.x + kDotRadius, at.y + kDotRadius);
  const Brush before = canvas.brush();
  canvas.brush().setStyle(BrushStyle::Solid);
  canvas.brush().setColor(canvas.pen().color());
  canvas.ellipse(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  canvas.brush() = before;
}

void drawSegment(Canvas& canvas, std::uint8_t style, float scale, DevicePoint from, DevicePoint to) {
  if (style == 0) {
    canvas.lineTo(to.x, to.y);
  } else {
    const std::array<DevicePoint, 2> points{from, to};
    DrawDashedPolyline(&canvas, style, scale, 1, points);
  }
}

// The tap record of one end: with two records chained the first is the
// start's and the second the end's; a single record belongs to the end whose
// busbar point it names. The other end then has no tap of its own (its
// busbar takes none) and gets its junction dot, instead of overwriting the
// tap of the end that has one.
BusbarTap* tapOfEnd(BusbarTap* taps, ObjectId target, bool secondEnd) {
  if (taps == nullptr) return nullptr;
  if (taps->next != nullptr) return secondEnd ? taps->next : taps;
  return taps->busbarPoint == target ? taps : nullptr;
}

// What sits at the second end: the tap's x and side, the slanted stroke of
// a side junction, or a junction dot. `drawnEnd` is the (shortened) pixel
// the wire was drawn to, `beforePixel` the pixel of the point before it.
void finishSecondEnd(Canvas& canvas, const Verbindungsdefinition& connection, BusbarTap* taps, const Mapping& map,
                     const Point64& end, const Point64& before, DevicePoint drawnEnd, DevicePoint beforePixel) {
  const bool busbarEnd = connection.end2Kind == EndKind::BusbarPoint && connection.end2Number != 1;
  if (!busbarEnd && connection.end2Kind != EndKind::Junction) return;
  BusbarTap* tap = busbarEnd ? tapOfEnd(taps, connection.end2Target, true) : nullptr;
  if (tap != nullptr) {
    tap->x = static_cast<std::int32_t>(end.x);
    tap->side = drawnEnd.y <= beforePixel.y ? 1 : 0;
  } else if (connection.end2Kind == EndKind::Junction && (connection.flags & kStrokeBits) != 0) {
    const bool leftOrUp = (connection.flags & kStrokeLeftOrUp) != 0;
    const long long reach = leftOrUp ? -kStrokeReach : kStrokeReach;
    const DevicePoint strokeEnd = before.x == end.x ? map(end.x + reach, end.y) : map(end.x, end.y + reach);
    canvas.moveTo(drawnEnd.x, drawnEnd.y);
    canvas.lineTo(strokeEnd.x, strokeEnd.y);
  } else {
    junctionDot(canvas, map, end);
  }
}

void drawRoute(Canvas& canvas, const Verbindungsdefinition& connection, std::uint8_t endFlags, BusbarTap* taps,
               std::uint8_t style, const Mapping& map) {
  const Verbindungspunkt* first = connection.routePoints;
  if (first == nullptr) return;
  if (first->next == nullptr) {
    if (connection.end1Kind == EndKind::Junction || connection.end2Kind == EndKind::Junction) {
      junctionDot(canvas, map, pointOf(*first));
    }
    return;
  }
  const bool strokeEnd = connection.end2Kind == EndKind::Junction && (connection.flags & kStrokeBits) != 0;
  Point64 start = pointOf(*first);
  if ((endFlags & kShortenStart) != 0) start = movedToward(start, pointOf(*first->next), kTerminalGap, false);
  DevicePoint previousPixel = map(start);
  canvas.moveTo(previousPixel.x, previousPixel.y);
  const Verbindungspunkt* before = first;
  for (const Verbindungspunkt* point = first->next; point != nullptr; point = point->next) {
    const bool last = point->next == nullptr;
    Point64 target = pointOf(*point);
    if (last && (endFlags & kShortenEnd) != 0) {
      target = movedToward(target, pointOf(*before), kTerminalGap, false);
    } else if (last && strokeEnd) {
      target = movedToward(target, pointOf(*before), kStrokeGap, true);
    }
    const DevicePoint pixel = map(target);
    drawSegment(canvas, style, map.scale, previousPixel, pixel);
    if (last) {
      finishSecondEnd(canvas, connection, taps, map, pointOf(*point), pointOf(*before), pixel, previousPixel);
    } else {
      previousPixel = pixel;
      before = point;
    }
  }
  if (connection.end1Kind == EndKind::BusbarPoint && connection.end1Number != 1) {
    if (BusbarTap* tap = tapOfEnd(taps, connection.end1Target, false)) {
      tap->x = first->x;
      tap->side = first->next->y > first->y ? 1 : 0;
    } else {
      junctionDot(canvas, map, pointOf(*first));
    }
  }
}

// The offset clamped to the label's shift range, along the segment the
// label sits on (minimum first, then maximum).
Point64 labelShift(const Bezeichnungsdefinition& label, std::uint32_t flags) {
  const bool vertical = (flags & kLabelOnVertical) != 0;
  long long shift = vertical ? label.dy : label.dx;
  if (shift < label.shiftMin) shift = label.shiftMin;
  if (shift > label.shiftMax) shift = label.shiftMax;
  return vertical ? Point64{0, shift} : Point64{shift, 0};
}

// The leader's extra length: the label text's width (height of "A" for
// upright text) on the canvas, as drawing pixels.
int leaderTextLength(Canvas& canvas, const std::string& text, bool upright, int fontPoints, float scale) {
  canvas.font().setSize(fontPoints);
  const int measured = upright ? canvas.textHeight("A") : canvas.textWidth(text);
  const int pixelsPerInch = canvas.deviceCaps().pixelsPerInchX;
  if (pixelsPerInch == 0) return 0;
  return truncToInt(static_cast<double>(scale) * (254.0 / pixelsPerInch * measured) * kLeaderTextRatio);
}

void drawTickAndLeader(Canvas& canvas, const Bezeichnungsdefinition& label, std::uint32_t flags,
                       const std::string& text, int fontPoints, const Mapping& map) {
  if ((flags & kLabelTick) == 0) return;
  const Point64 shift = labelShift(label, flags);
  const bool upright = (label.upright & 1) != 0;
  const long long s = (flags & kLabelOnVertical) != 0 && label.dx < -20 ? -6 : 6;
  Point64 mark{label.markX + shift.x, label.markY + shift.y};
  long long halfWidth = s;
  if ((flags & (kLabelLeader | kLabelLeaderBesideMark)) == (kLabelLeader | kLabelLeaderBesideMark)) {
    mark.y -= 6;
    halfWidth = std::llabs(s);
  }
  const DevicePoint tickFrom = map(mark.x - halfWidth, mark.y + 6);
  const DevicePoint tickTo = map(mark.x + halfWidth, mark.y - 6);
  canvas.moveTo(tickFrom.x, tickFrom.y);
  canvas.lineTo(tickTo.x, tickTo.y);
  if ((flags & kLabelLeader) == 0) return;

  DevicePoint leaderFrom = tickTo;
  if ((flags & kLabelLeaderBesideMark) != 0) {
    const long long beside = label.dx < -20 ? 10 : -10;
    leaderFrom = map(label.markX + shift.x + beside, label.markY + shift.y - 6);
  }
  int length = 0;
  if (!text.empty() && s > 0) length = leaderTextLength(canvas, text, upright, fontPoints, map.scale);
  const long long leaderEndX =
      static_cast<long long>(map(static_cast<long long>(label.anchorX) + label.dx, 0).x) + length;
  canvas.moveTo(leaderFrom.x, leaderFrom.y);
  canvas.lineTo(truncToInt(static_cast<double>(leaderEndX)), leaderFrom.y);
}

void drawLabel(const ConnectionDrawServices& services, const RenderContext& ctx, Canvas& canvas,
               const Verbindungsdefinition& connection, const Mapping& map) {
  const Bezeichnungsdefinition* label = connection.label.get();
  if (label == nullptr) return;
  const int fontPoints = ctx.anlage != nullptr ? ctx.anlage->connectionFontSize : kDefaultLabelPoints;
  const COLORREF savedBrush = canvas.brush().color();
  canvas.brush().setStyle(BrushStyle::Clear);
  const bool red = connection.selected != 0 && canvas.role() == CanvasRole::OffscreenSheet;
  canvas.font().setColor(red ? kSelectionRed : kBlack);
  const std::uint32_t flags = label->flags & 0xFF;
  const bool upright = (label->upright & 1) != 0;

  std::string text;
  if (label->text != nullptr && label->text[0] != '\0') {
    // The expansion only reads a connection (its wire type's name).
    text = ExpandTextCodes(services.textCodes, label->text.get(), 0, ctx.anlage, ctx.sheet, nullptr,
                           const_cast<Verbindungsdefinition*>(&connection), TextCodeObject::Connection, 0);
    const long long raise = upright ? 10 : 5;
    const DevicePoint at = map(static_cast<long long>(label->anchorX) + label->dx,
                               static_cast<long long>(label->anchorY) + label->dy - raise);
    const std::uint8_t textFlags = kTextDesignation | (upright ? 0 : kTextBottom);
    DrawRotatedText(services.text, &canvas, text.c_str(), textFlags, upright ? 900 : 0, label->alignment, 0, 0,
                    fontPoints, at.y, at.x, 0, ctx.scale);
  }
  drawTickAndLeader(canvas, *label, flags, text, fontPoints, map);
  // As the class library does, giving the clear brush its colour back makes
  // it solid again.
  canvas.brush().setColor(savedBrush);
}

}  // namespace

void DrawConnection(const ConnectionDrawServices& services, RenderContext* ctx, const Verbindungsdefinition* connection,
                    std::uint8_t endFlags, BusbarTap* taps, int penKey, int dx, int dy, bool marked, float scale,
                    int ox, int oy) {
  if (ctx == nullptr || ctx->canvas == nullptr || connection == nullptr) return;
  Canvas& canvas = *ctx->canvas;
  const Mapping map{dx, dy, scale, ox, oy};
  const std::uint8_t style = applyPen(canvas, ctx->project, penKey, scale, marked);
  drawRoute(canvas, *connection, endFlags, taps, style, map);
  drawLabel(services, *ctx, canvas, *connection, map);
}

}  // namespace kd
