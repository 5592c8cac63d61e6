/*
 * Decides which connection, or which connection label, lies under the mouse, working in view
 * pixels. The search walks the current sheet's connections in list order and tries each one's
 * label before its route, mapping model points to pixels with the same zoom, scroll and origin for
 * both. Label boxes are measured with the off-screen canvas's font, which the label test changes,
 * so a caller must not count on that font afterwards. Results go into the shared hover state and
 * label handle; a miss clears neither, so leftover values from an earlier search remain.
 */
#include "render/connection_hit_test.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/canvas.h"
#include "render/device_math.h"
#include "render/text_codes.h"

namespace kd {
namespace {

// Connection labels sit this far (model units) above their anchor: upright
// ones 10, horizontal ones 5, as the label drawing writes them.
constexpr long long kUprightLabelRaise = 10;
constexpr long long kHorizontalLabelRaise = 5;

bool within(long long value, long long low, long long high) {
  return value >= low && value <= high;
}

// Takes the ends in either order and excludes both; with a equal to b no value passes.
bool strictlyBetween(long long value, long long a, long long b) {
  return value > std::min(a, b) && value < std::max(a, b);
}

// The label size in points the kind asks for, or the canvas font's height
// value where the kind names none.
int labelSize(const LabelMeasure& measure, std::uint8_t kind) {
  if (measure.anlage != nullptr) {
    switch (kind) {
      case kLabelKindTitle:
        return measure.anlage->titleFontSize;
      case kLabelKindValue:
        return measure.anlage->valueFontSize;
      case kLabelKindConnection:
        return measure.anlage->connectionFontSize;
      default:
        break;
    }
  }
  return measure.canvas->font().height();
}

// Scales before it scrolls, so scroll and origin are pixels: x 101 at zoom 0.5, scrollX 10,
// originX 5 gives 45.5, hence pixel 45. The 64-bit inputs let callers add offsets to int32
// coordinates without overflow.
struct ViewMap {
  const SheetViewMapping& view;
  DevicePoint operator()(long long x, long long y) const {
    const double zoom = static_cast<double>(view.zoom);
    return {truncToInt(static_cast<double>(x) * zoom - view.scrollX + view.originX),
            truncToInt(static_cast<double>(y) * zoom - view.scrollY + view.originY)};
  }
};

// The label test of one connection; fills the hover fields on a hit.
bool hitConnectionLabel(ConnectionHoverServices& services, Verbindungsdefinition& connection, int mouseX, int mouseY) {
  Bezeichnungsdefinition* label = connection.label.get();
  if (label == nullptr || label->text == nullptr || label->text[0] == '\0') return false;
  EditorState& state = services.state;
  const TextCodeServices codes{state, nullptr};
  std::string text = ExpandTextCodes(codes, label->text.get(), 0, state.currentInstallation, state.currentSheet,
                                     nullptr, &connection, TextCodeObject::Connection, 0);
  const bool upright = (label->upright & 1) != 0;
  const ViewMap map{services.view};
  // The raise is subtracted in model units before the mapping, so it grows and shrinks with the
  // zoom.
  const DevicePoint at =
      map(static_cast<long long>(label->anchorX) + label->dx,
          static_cast<long long>(label->anchorY) + label->dy - (upright ? kUprightLabelRaise : kHorizontalLabelRaise));
  const LabelMeasure measure{&services.offscreenCanvas, state.currentInstallation, services.view.zoom};
  // The mouse goes in as y before x, and the anchor's x and y stand apart; all are ints, so a
  // swapped pair would still compile.
  if (!HitTestLabel(measure, text.c_str(), at.x, kLabelKindConnection, labelStyleOf(*label), mouseY, mouseX, at.y)) {
    return false;
  }
  state.hover.text = std::move(text);
  LabelHandle& handle = services.labelHandle;
  // The handle is rewritten only for another label or kind. Its pointers lead into the label and
  // connection records, so it may be used only while those live.
  if (handle.label != label || handle.kind != kLabelKindConnection) {
    handle.text = label;
    handle.label = label;
    handle.kind = kLabelKindConnection;
    handle.anchorX = &label->anchorX;
    handle.anchorY = &label->anchorY;
    handle.offsetX = &label->dx;
    handle.offsetY = &label->dy;
    handle.ownerSelected = &connection.selected;
  }
  state.hover.object = &handle;
  state.hover.kind = kHoverLabel;
  return true;
}

// The route test of one connection: a bend point, then the segment.
bool hitConnectionRoute(ConnectionHoverServices& services, Verbindungsdefinition& connection, int mouseX, int mouseY,
                        ModelPoint* inout) {
  HoverState& hover = services.state.hover;
  const ViewMap map{services.view};
  const int tolerance = connectionHitTolerance(services.view.zoom);
  GraphElementStored line;
  line.kind = ElementKind::Linie;
  line.page = 0;
  int counter = 1;
  // The counter is the index of p2: 1 on the first segment, whose end is route point 1.
  for (const Verbindungspunkt* p1 = connection.routePoints; p1 != nullptr && p1->next != nullptr;
       p1 = p1->next, ++counter) {
    const Verbindungspunkt* p2 = p1->next;
    const DevicePoint a = map(p1->x, p1->y);
    const DevicePoint b = map(p2->x, p2->y);
    // The bend is tried before its segment, since near a corner both could match. The route's
    // first and last points never count as bends. The comparison is strict: with tolerance 10, a
    // distance of 9 hits and 10 does not.
    if (p2->next != nullptr && std::llabs(static_cast<long long>(mouseX) - b.x) < tolerance &&
        std::llabs(static_cast<long long>(mouseY) - b.y) < tolerance) {
      hover.connection = &connection;
      hover.routePoint = counter;
      if (inout != nullptr) *inout = ModelPoint{p2->x, p2->y};
      return true;
    }
    line.x1 = a.x;
    line.y1 = a.y;
    line.x2 = b.x;
    line.y2 = b.y;
    if (!services.hitTest || !services.hitTest(mouseX, mouseY, line, tolerance, 0)) continue;
    if (inout == nullptr) return true;
    bool hit = true;
    // Vertical is judged in pixels, but the point takes the model x. A slanted segment moves
    // neither coordinate and needs both strictly inside its span.
    if (a.x == b.x) {
      inout->x = p2->x;
    } else if (!strictlyBetween(inout->x, p1->x, p2->x)) {
      hit = false;
    }
    if (a.y == b.y) {
      inout->y = p2->y;
    } else if (!strictlyBetween(inout->y, p1->y, p2->y)) {
      hit = false;
    }
    hover.connection = &connection;
    hover.routePoint = counter - 1;
    if (hit) return true;
  }
  return false;
}

}  // namespace

LabelStyle labelStyleOf(const Bezeichnungsdefinition& label) {
  return LabelStyle{label.alignment, label.upright};
}

bool HitTestLabel(const LabelMeasure& measure, const char* text, int anchorX, std::uint8_t kind,
                  const LabelStyle& label, int mouseY, int mouseX, int anchorY) {
  if (text == nullptr || *text == '\0' || measure.canvas == nullptr) return false;
  Canvas& canvas = *measure.canvas;
  // Points become tenths of a millimetre (254 to the inch, 72 points to the inch), then pixels: 12
  // points are 42.33 units, at zoom 0.5 a height of 21. The conversion to double comes first, so
  // the division keeps its fraction.
  const int labelHeight =
      fontSizeOf(static_cast<double>(labelSize(measure, kind)) * 254 / 72 * static_cast<double>(measure.zoom));
  if (canvas.font().height() != labelHeight) canvas.font().setHeight(labelHeight);
  long long height = canvas.textHeight("A");
  const bool upright = (label.textFlags & 1) != 0;
  long long top = anchorY;
  if (kind == kLabelKindConnection && !upright) top -= height;

  // A designation's later lines are written at two thirds of the size under
  // the first: the box grows by the last line.
  const std::string_view all(text);
  std::string_view firstPart = all;
  long long width = 0;
  // A line feed at the very end has no line after it, so such a text is measured as a whole.
  const std::size_t lastFeed = all.rfind('\n');
  if (lastFeed != std::string_view::npos && lastFeed + 1 < all.size()) {
    // The smaller font serves only this measurement; the full height must be back before the first
    // part is measured below.
    canvas.font().setHeight(twoThirdsFontSize(labelHeight));
    const DeviceSize last = canvas.textExtent(all.substr(lastFeed + 1));
    canvas.font().setHeight(labelHeight);
    if (!upright) {
      top = truncToInt(static_cast<double>(top) - static_cast<double>(height) * 5 / 9);
      height = last.cy + height * 5 / 6;
    }
    width = last.cx + last.cx / 4;
    firstPart = all.substr(0, lastFeed);
  }

  // Tests across the text first, which spares measuring the first part on most misses. An upright
  // box extends to the right of its anchor.
  if (upright ? !within(mouseX, anchorX, anchorX + height) : !within(mouseY, top, top + height)) return false;
  const long long firstWidth = canvas.textWidth(firstPart);
  // For widths 50 and 80, an upright box is 130 long, a horizontal one 80 wide.
  width = upright ? width + firstWidth : std::max(width, firstWidth);

  const long long shift = label.alignment == 1 ? width / 2 : label.alignment == 2 ? width : 0;
  if (upright) {
    // Upright text runs up from its anchor: at width 80, left alignment covers anchorY - 80 to
    // anchorY, centred 40 to each side.
    const long long end = anchorY + shift;
    return within(mouseY, end - width, end);
  }
  const long long start = anchorX - shift;
  return within(mouseX, start, start + width);
}

int connectionHitTolerance(float zoom) {
  // Zoom 2 gives 10 and zoom 4 gives 15, nearing 20 as the zoom grows; positive zooms up to 1.25
  // stay at 4. At zoom 0 the quotient is infinite, which truncToInt clamps, so the result is again
  // 4.
  return std::max(4, truncToInt(20.0 - 20.0 / static_cast<double>(zoom)));
}

bool FindConnectionAt(ConnectionHoverServices& services, int mouseX, int mouseY, ModelPoint* inout) {
  const Blattdefinition* sheet = services.state.currentSheet;
  if (sheet == nullptr) return false;
  for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
    // A label hit also returns false, so callers tell it from a miss by the hover fields. Because
    // both tests run per connection, an earlier connection's route wins over a later one's label.
    if (hitConnectionLabel(services, *connection, mouseX, mouseY)) return false;
    if (hitConnectionRoute(services, *connection, mouseX, mouseY, inout)) {
      services.state.hover.object = connection;
      services.state.hover.kind = kHoverConnection;
      return true;
    }
  }
  return false;
}

Verbindungspunkt* RoutePointAt(const Verbindungsdefinition& connection, int index) {
  if (index < 0) return nullptr;
  Verbindungspunkt* point = connection.routePoints;
  // An index past the last point runs off the list and yields null.
  for (int position = 0; point != nullptr && position < index; ++position) point = point->next;
  return point;
}

}  // namespace kd
