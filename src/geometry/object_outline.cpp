/*
 * Computes the four device-pixel corners that outline one object on the sheet: a placed symbol, a
 * sheet object, a label or a graphic element. Apart from labels, each object first becomes a quad
 * in 64-bit sheet units, which ViewMapping::map then turns into pixels, with a page shift for
 * graphic elements before that and a one-pixel spread for some kinds after it. Labels go another
 * way: their text is measured in view pixels and laid around the mapped anchor. Nothing is kept
 * between calls; the results are the caller's points and, on request, a status text.
 */
#include "geometry/object_outline.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "geometry/element_transform.h"

namespace kd {

namespace {

// Four corners in sheet units, 64-bit so that offsets never wrap.
struct Corner {
  std::int64_t x = 0;
  std::int64_t y = 0;
};
using SheetQuad = std::array<Corner, 4>;

// The corners run round the box, so opposite corners are two indices apart; spreadByOnePixel
// relies on that.
SheetQuad boxQuad(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return SheetQuad{Corner{left, top}, Corner{right, top}, Corner{right, bottom}, Corner{left, bottom}};
}

SheetQuad fromPoints(const std::array<ModelPoint, 4>& points) {
  SheetQuad quad;
  for (std::size_t index = 0; index < 4; ++index) quad[index] = Corner{points[index].x, points[index].y};
  return quad;
}

// Narrows to the 32-bit points that RotatePoints takes; coordinates beyond the range saturate
// instead of wrapping.
std::array<ModelPoint, 4> toPoints(const SheetQuad& quad) {
  std::array<ModelPoint, 4> points;
  for (std::size_t index = 0; index < 4; ++index) {
    points[index] = ModelPoint{clampToInt32(quad[index].x), clampToInt32(quad[index].y)};
  }
  return points;
}

// The symbol's bounds are relative to its position, and the position is widened before adding so
// that the sum cannot overflow.
SheetQuad placedSymbolQuad(const SymbolListendefinition& placed) {
  return boxQuad(std::int64_t{placed.x} + placed.bounds[0], std::int64_t{placed.y} + placed.bounds[1],
                 std::int64_t{placed.x} + placed.bounds[2], std::int64_t{placed.y} + placed.bounds[3]);
}

// The marker triangle (its last corner doubled), pointing right for "Zu"
// and left for "Von", turned about the position by the marker's angle.
SheetQuad crossReferenceQuad(const Blattobjekt& marker) {
  const std::int64_t x = marker.x;
  const std::int64_t y = marker.y;
  const bool from = marker.crossReference.direction != 0;
  // At x = 100 the "Von" marker runs from its base at 126 to its tip at 96, the "Zu" marker from
  // 98 to 128.
  const std::int64_t baseX = from ? x + 26 : x - 2;
  const std::int64_t tipX = from ? x - 4 : x + 28;
  SheetQuad quad{Corner{baseX, y - 10}, Corner{tipX, y}, Corner{baseX, y + 10}, Corner{baseX, y + 10}};
  if (marker.crossReference.angle == 0) return quad;
  std::array<ModelPoint, 4> points = toPoints(quad);
  RotatePoints(ElementKind::Viereck, points, marker.x, marker.y, marker.crossReference.angle);
  return fromPoints(points);
}

std::optional<SheetQuad> sheetObjectQuad(const EditorState& state, const Blattobjekt& object) {
  const std::int64_t x = object.x;
  const std::int64_t y = object.y;
  switch (object.type) {
    case SheetObjectType::TerminalPoint:
      return boxQuad(x - 8, y - 8, x + 8, y + 8);
    case SheetObjectType::BusbarPoint:
      return boxQuad(x, y - 2, x + object.busbar.length, y + 2);
    case SheetObjectType::CrossReference:
      return crossReferenceQuad(object);
    case SheetObjectType::ContactMirror: {
      // The mirror hangs from the sheet's common mirror line, not from its own y. With the line at
      // 2000 and a height of 60 the box reaches from 1983 to 2043.
      const std::int64_t line = state.currentSheet != nullptr ? state.currentSheet->contactMirrorY : 0;
      return boxQuad(x - 55, line - 17, x + 55, line - 17 + object.mirror.height);
    }
    // No value means that the type has no outline, and ObjectOutline then leaves the caller's
    // points alone.
    default:
      return std::nullopt;
  }
}

// A line as a band of half-width 6 about it.
SheetQuad lineBand(const std::array<ModelPoint, 4>& points) {
  const std::int64_t dx = std::int64_t{points[1].x} - points[0].x;
  const std::int64_t dy = std::int64_t{points[1].y} - points[0].y;
  // The squares are formed in double because a difference of two 32-bit coordinates can have a
  // square beyond 64 bits.
  const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  std::int64_t ux = 0;
  std::int64_t uy = 0;
  // Guards the division for a line whose ends coincide; its band then collapses to that point.
  if (length > 0.0) {
    ux = truncToInt32(6.0L * dx / length);
    uy = truncToInt32(6.0L * dy / length);
  }
  // (ux, uy) is the direction scaled to 6 and truncated, and (uy, -ux) stands at right angles to
  // it. A line from (0, 0) to (100, 0) gives ux = 6, uy = 0 and the corners (0, -6), (100, -6),
  // (100, 6), (0, 6).
  return SheetQuad{Corner{points[0].x + uy, points[0].y - ux}, Corner{points[1].x + uy, points[1].y - ux},
                   Corner{points[1].x - uy, points[1].y + ux}, Corner{points[0].x - uy, points[0].y + ux}};
}

// A curve's points ordered by x, the last two exchanged where that keeps
// the outline from crossing itself.
SheetQuad curveQuad(const std::array<ModelPoint, 4>& points) {
  SheetQuad quad = fromPoints(points);
  // The stable sort keeps points with equal x in their stored order, so the outline does not
  // depend on the sort's implementation.
  std::stable_sort(quad.begin(), quad.end(), [](const Corner& a, const Corner& b) { return a.x < b.x; });
  // For (0, 0), (10, 10), (20, 0), (30, 10) the first test holds: the order becomes (0, 0), (10,
  // 10), (30, 10), (20, 0), and the closing edge no longer cuts through the shape.
  if ((quad[1].y >= quad[0].y && quad[2].y < quad[3].y) || (quad[1].y < quad[0].y && quad[3].y < quad[2].y)) {
    std::swap(quad[2], quad[3]);
  }
  return quad;
}

// A pin: from 8 beyond the contact point (away from the direction point,
// or 8 either side where both share the coordinate) to the direction point.
void pinSpan(std::int64_t contact, std::int64_t direction, std::int64_t& from, std::int64_t& to) {
  // Contact 100 and direction 140 give 92 to 140; the other way round, 148 to 100. `from` can
  // therefore be the larger value, and the box built from it is not ordered.
  if (contact < direction) {
    from = contact - 8;
    to = direction;
  } else if (contact > direction) {
    from = contact + 8;
    to = direction;
  } else {
    from = contact - 8;
    to = contact + 8;
  }
}

std::optional<SheetQuad> graphicQuad(const GraphElementStored& element) {
  const std::array<ModelPoint, 4> points = elementPoints(element);
  const std::int64_t left = std::min(points[0].x, points[1].x);
  const std::int64_t right = std::max(points[0].x, points[1].x);
  const std::int64_t top = std::min(points[0].y, points[1].y);
  const std::int64_t bottom = std::max(points[0].y, points[1].y);
  switch (element.kind) {
    case ElementKind::Linie:
      return lineBand(points);
    case ElementKind::Bezier:
      return curveQuad(points);
    case ElementKind::Viereck:
      return fromPoints(points);
    case ElementKind::Dreieck:
      // A triangle repeats its first corner to fill the fourth place, which closes the outline
      // without adding an edge.
      return SheetQuad{Corner{points[0].x, points[0].y}, Corner{points[1].x, points[1].y},
                       Corner{points[2].x, points[2].y}, Corner{points[0].x, points[0].y}};
    case ElementKind::Ellipse:
    case ElementKind::Textbox:
    case ElementKind::Bild:
    case ElementKind::Tabelle:
    case ElementKind::Gruppenauswahl:
      return boxQuad(left - 2, top - 2, right + 2, bottom + 2);
    case ElementKind::Text: {
      // The last two corners are mere placeholders, so the frame goes through RotatePoints even at
      // angle 0, unlike the cross-reference marker.
      std::array<ModelPoint, 4> frame{points[0], points[1], ModelPoint{}, ModelPoint{}};
      RotatePoints(ElementKind::Text, frame, points[0].x, points[0].y, element.text.angle);
      return fromPoints(frame);
    }
    case ElementKind::Kontakt: {
      std::int64_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
      pinSpan(points[0].x, points[1].x, x1, x2);
      pinSpan(points[0].y, points[1].y, y1, y2);
      return boxQuad(x1, y1, x2, y2);
    }
    case ElementKind::Referenz:
      return boxQuad(points[0].x - 8, points[0].y - 8, std::int64_t{points[0].x} + 8, std::int64_t{points[0].y} + 8);
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      return boxQuad(points[0].x - 2, points[0].y - 2, std::int64_t{points[0].x} + 42, std::int64_t{points[0].y} + 22);
    default:
      return std::nullopt;
  }
}

// Tests ranges of the numeric kind values, so a kind added or renumbered inside a range changes
// which outlines are spread.
bool spreadsOnScreen(std::uint8_t kind) {
  return (kind >= ElementKind::Linie && kind <= ElementKind::Text) ||
         (kind >= ElementKind::Textbox && kind <= ElementKind::Tabelle);
}

// Moves each pair of opposite coordinates one pixel apart.
void spreadByOnePixel(OutlinePoints& points) {
  auto spread = [](int& a, int& b) {
    if (a < b) {
      --a;
      ++b;
    } else if (a > b) {
      ++a;
      --b;
    }
  };
  for (std::size_t index = 0; index < 2; ++index) {
    spread(points[index].x, points[index + 2].x);
    spread(points[index].y, points[index + 2].y);
  }
}

OutlinePoints mapQuad(const SheetQuad& quad, const ViewMapping& view) {
  OutlinePoints mapped;
  for (std::size_t index = 0; index < 4; ++index) mapped[index] = view.map(quad[index].x, quad[index].y);
  return mapped;
}

std::int32_t labelFontSize(const Anlagendefinition* installation, std::uint8_t labelKind) {
  if (installation == nullptr) return 0;
  if (labelKind == 1) return installation->valueFontSize;
  if (labelKind == 3) return installation->connectionFontSize;
  return installation->titleFontSize;
}

// A text extent measured on the display, in view pixels.
DeviceSize viewExtent(const TextMetrics& metrics, std::int32_t height, std::string_view text, float zoom) {
  Font font(metrics.pixelsPerInch());
  font.setHeight(height);
  const DeviceSize extent = metrics.cp1252Extent(font, text);
  // An inch is 254 sheet units, so the factor turns display pixels into sheet units and those into
  // view pixels. At 127 pixels per inch and zoom 1.5 it is 3, and a text 40 pixels wide measures
  // 120.
  const long double factor = 254.0L / metrics.pixelsPerInch() * zoom;
  return DeviceSize{truncToInt32(extent.cx * factor), truncToInt32(extent.cy * factor)};
}

OutlinePoints labelOutline(const EditorState& state, const LabelOutlineSource& label, const ViewMapping& view,
                           const TextMetrics& metrics) {
  const std::string_view text = label.text != nullptr ? std::string_view(label.text) : std::string_view();
  const std::size_t feed = text.find('\n');
  // Without a line feed `feed` is npos, and the whole text is the first line.
  std::string_view firstLine = text.substr(0, feed);
  if (!firstLine.empty() && firstLine.back() == '\r') firstLine.remove_suffix(1);
  const std::int32_t size = labelFontSize(state.currentInstallation, label.kind);
  const DeviceSize first = viewExtent(metrics, -size, firstLine, view.zoom);
  std::int64_t width = first.cx;
  std::int64_t height = first.cy;
  std::int64_t shift = 0;
  if (feed != std::string_view::npos) {
    // Everything behind the first feed is measured as one text, at two thirds of the size in
    // integer arithmetic: 25 gives 16.
    const DeviceSize second = viewExtent(metrics, -(size * 2 / 3), text.substr(feed + 1), view.zoom);
    width = std::max<std::int64_t>(width, second.cx);
    if (label.upright) {
      height += second.cy;
    } else {
      height = truncToInt32(first.cy * 0.8333L) + second.cy;
      shift = truncToInt32(first.cy * 0.5556L);
    }
  }
  std::int64_t left = 0;
  if (label.alignment == 1) left = -width / 2;
  if (label.alignment == 2) left = -width;
  const std::int64_t top = -shift;
  SheetQuad box = boxQuad(left, top, left + width, top + height);
  std::int64_t anchorY = label.anchorY;
  // Subtracted in sheet units before the mapping, so the gap grows with the zoom: 5 units are 10
  // pixels at zoom 2.
  if (label.kind == 3) anchorY -= label.upright ? 10 : 5;
  const DevicePoint anchor = view.map(label.anchorX, anchorY);
  OutlinePoints points;
  for (std::size_t index = 0; index < 4; ++index) {
    Corner corner = box[index];
    // A quarter turn about the anchor: with y pointing down, a corner to the right at (50, 0)
    // moves up to (0, -50). Alignment and shift were applied before and turn along.
    if (label.upright) corner = Corner{corner.y, -corner.x};
    points[index] = DevicePoint{clampToInt32(anchor.x + corner.x), clampToInt32(anchor.y + corner.y)};
  }
  return points;
}

}  // namespace

DevicePoint ViewMapping::map(std::int64_t x, std::int64_t y) const {
  const long double scale = zoom;
  // Truncation comes last, on the complete sum, so scroll and origin are not rounded separately. x
  // = 100 at zoom 1.5 with scroll 40 and origin 10 gives 120.
  return DevicePoint{truncToInt32(x * scale - scrollX + originX), truncToInt32(y * scale - scrollY + originY)};
}

// `objectKind` must match the real type behind `object`, because the casts are unchecked; a
// graphic element is passed as its list node. When the object is null, of an unknown kind or
// without an outline, `points` keeps what the caller had in it, so it should be initialised
// beforehand.
void ObjectOutline(EditorState& state, int objectKind, const void* object, bool showKindName, std::int32_t page,
                   const ViewMapping& view, const TextMetrics& metrics, OutlinePoints& points) {
  std::string_view kindName;
  if (object != nullptr) {
    switch (objectKind) {
      case kOutlinePlacedSymbol:
        points = mapQuad(placedSymbolQuad(*static_cast<const SymbolListendefinition*>(object)), view);
        break;
      case kOutlineSheetObject: {
        const auto& sheetObject = *static_cast<const Blattobjekt*>(object);
        if (const std::optional<SheetQuad> quad = sheetObjectQuad(state, sheetObject)) {
          points = mapQuad(*quad, view);
          const bool spread =
              sheetObject.type == SheetObjectType::TerminalPoint || sheetObject.type == SheetObjectType::BusbarPoint;
          if (spread) spreadByOnePixel(points);
        }
        break;
      }
      case kOutlineLabel:
        points = labelOutline(state, *static_cast<const LabelOutlineSource*>(object), view, metrics);
        break;
      case kOutlineGraphicNode: {
        const GraphElement* element = static_cast<const GraphListNode*>(object)->element.get();
        if (element == nullptr) break;
        kindName = elementKindName(element->kind);
        if (std::optional<SheetQuad> quad = graphicQuad(*element)) {
          // Pages below 1 add no offset. On page 2 an element with a step of 50 is shown 100 units
          // further along, and the shift is done in 64 bits before the mapping.
          const std::int64_t factor = page >= 1 ? page : 0;
          for (Corner& corner : *quad) {
            corner.x += factor * element->pageStepX;
            corner.y += factor * element->pageStepY;
          }
          points = mapQuad(*quad, view);
          if (spreadsOnScreen(element->kind)) spreadByOnePixel(points);
        }
        break;
      }
      default:
        break;
    }
  }
  // Runs for every object kind: anything but a graphic element sends an empty text, which replaces
  // a name shown earlier.
  if (showKindName && state.window != nullptr) state.window->ShowStatusText(1, std::string(kindName));
}

}  // namespace kd
