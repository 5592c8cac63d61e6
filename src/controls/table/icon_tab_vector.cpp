// The table control's vector drawing format: the owner's drawing buffer
// (header, 64-byte entries, trailing texts) read without ever reaching past
// its end, the drawing, the hit test of one element and the highlighted
// group under the mouse.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "controls/table/icon_tab.h"
#include "platform/core/little_endian.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

// Turns a raw byte buffer into drawing elements, paints them and finds the one under the mouse.
// SetVektor fills Elements, Bounds and Marks in the shared PictureState, where one index means the
// same element in all three. Paint_Vektor paints from the first element to the last, and
// Setze_Marker searches from the last back, so the element painted on top wins. vectorMove lets
// Setze_Marker update the mark bits, which the next painting shows, and picks the tool tip from
// the loaded texts. Until SetVektor has accepted a header, painting shows only a placeholder text.
constexpr std::size_t kHeader = 12;
constexpr std::size_t kEntry = 64;
// The 60 bytes copied into a Graphik_Struct; the remaining 4 of an entry hold its own index as a
// check.
constexpr std::size_t kRecord = 60;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kGreen = 0x008000;
// Coordinates and depths are limited to this many pixels either way, far
// beyond any window or page: sums and products of them stay in range
// whatever the buffer holds.
constexpr std::int32_t kCoordinateLimit = 1 << 24;

std::int32_t limited(std::int32_t value) {
  return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// Does no bounds check: callers must have made sure that four bytes exist at the offset.
std::int32_t readInt(const char* data, std::size_t offset) {
  return loadLe<std::int32_t>(reinterpret_cast<const std::uint8_t*>(data) + offset);
}

// Every channel less k, 0 where it is k or less.
TColor darker(TColor colour, int k) {
  TColor result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int channel = static_cast<int>((colour >> shift) & 0xFF);
    // Clamping each channel by itself keeps a dark one from borrowing from its neighbour:
    // darker(0x00FFFF, 34) gives 0x00DDDD.
    result |= static_cast<TColor>(channel > k ? channel - k : 0) << shift;
  }
  return result;
}

// The two points may be any opposite corners: (50,10) and (20,40) give left 20, top 10, right 50,
// bottom 40.
DeviceRect boxOf(int x1, int y1, int x2, int y2) {
  return DeviceRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Positive on one side of the line from a to b, negative on the other, 0 on it. The products of
// limited coordinates need more than 32 bits, hence long long.
long long cross(long long ax, long long ay, long long bx, long long by, long long px, long long py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Edges count as inside.
bool inTriangle(DevicePoint a, DevicePoint b, DevicePoint c, int x, int y) {
  const long long d1 = cross(a.x, a.y, b.x, b.y, x, y);
  const long long d2 = cross(b.x, b.y, c.x, c.y, x, y);
  const long long d3 = cross(c.x, c.y, a.x, a.y, x, y);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  // Only mixed signs mean outside, so the corners may run either way round. For (0,0), (10,0),
  // (0,10) the point (2,2) gives 20, 60, 20 and is inside; (8,8) gives 80, -60, 80 and is outside.
  return !(negative && positive);
}

// The flagged faces of a quadrilateral or triangle as point pairs.
std::vector<std::pair<DevicePoint, DevicePoint>> faces(const Graphik_Struct& e) {
  const DevicePoint p1{e.x1, e.y1};
  const DevicePoint p2{e.x2, e.y2};
  const DevicePoint p3{e.x3, e.y3};
  const DevicePoint p4{e.x4, e.y4};
  std::vector<std::pair<DevicePoint, DevicePoint>> out;
  if ((e.Faces & 1) != 0) out.emplace_back(p1, p2);
  if ((e.Faces & 2) != 0) out.emplace_back(p3, p2);
  // Bit 4 is the side that starts at p3: it closes a triangle back to p1, but leads to p4 in a
  // quadrilateral, whose closing side is bit 8. Faces = 5 thus means p1-p2 and p3-p1, or p1-p2 and
  // p3-p4.
  if ((e.Faces & 4) != 0) out.emplace_back(p3, e.Type == 2 ? p4 : p1);
  if ((e.Faces & 8) != 0 && e.Type == 2) out.emplace_back(p1, p4);
  return out;
}

DevicePoint shifted(DevicePoint p, const Graphik_Struct& e) {
  return DevicePoint{p.x + e.dx, p.y + e.dy};
}

TColor statusColour(unsigned status) {
  switch (status) {
    case 3:
      return kGreen;
    case 5:
    case 7:
      return kYellow;
    case 1:
    case 2:
    case 4:
    case 6:
      return clRed;
    // Status 0 and everything above 7 end here.
    default:
      return clWhite;
  }
}

}  // namespace

// ---------------------------------------------------------------- loading

void TIconTab::SetVektor(const char* data, std::size_t size) {
  if (CurTab == nullptr || CurTab->Anzeige != A_Vektor || !PictureState || !PictureState->Texts) return;
  BitmapAnzeige& state = *PictureState;
  // The old drawing goes before the new data is checked, so a refused buffer leaves an empty
  // picture, not the previous one.
  state.Elements.clear();
  state.Bounds.clear();
  state.Marks.clear();
  state.HasDrawing = false;
  state.ElementCount = 0;
  state.ExtentX = 0;
  state.ExtentY = 0;
  state.Texts->clear();
  state.TextValues.clear();
  auto refuse = [] { currentUiServices().messageBox("Fehler in den Vektordaten", "Fehler", MB_OK); };
  // The header must be there, and all n entries with it.
  const std::int32_t n = data != nullptr && size >= kHeader ? readInt(data, 0) : -1;
  // The size is computed in 64 bits, so a huge n cannot wrap round to a small need. Two entries
  // need 12 + 128 = 140 bytes.
  if (n < 0 || static_cast<unsigned long long>(size) < kHeader + kEntry * static_cast<unsigned long long>(n)) {
    refuse();
  } else {
    state.Background = static_cast<TColor>(readInt(data, 4));
    state.HintBase = readInt(data, 8);
    const std::size_t count = static_cast<std::size_t>(n);
    state.Elements.resize(count);
    state.Bounds.resize(count);
    state.Marks.assign(count, 0);
    state.HasDrawing = true;
    bool broken = false;
    for (std::size_t index = 0; index < count; ++index) {
      const std::size_t offset = kHeader + index * kEntry;
      Graphik_Struct& e = state.Elements[index];
      std::memcpy(&e, data + offset, kRecord);
      // Must come before the sums below and before any painting or hit test, which add the depth
      // to the points without checking again.
      for (std::int32_t* value : {&e.x1, &e.y1, &e.x2, &e.y2, &e.x3, &e.y3, &e.x4, &e.y4, &e.dx, &e.dy})
        *value = limited(*value);
      const bool third = e.Type == 2 || e.Type == 3;
      const bool fourth = e.Type == 2;
      // Points the type does not use are stored as 0, whatever the buffer holds there.
      state.Bounds[index] = {
          e.x1, e.y1, e.x2, e.y2, third ? e.x3 : 0, third ? e.y3 : 0, fourth ? e.x4 : 0, fourth ? e.y4 : 0, e.dx, e.dy};
      int maxX = std::max(e.x1, e.x2);
      int maxY = std::max(e.y1, e.y2);
      if (third) {
        maxX = std::max(maxX, e.x3);
        maxY = std::max(maxY, e.y3);
      }
      if (fourth) {
        maxX = std::max(maxX, e.x4);
        maxY = std::max(maxY, e.y4);
      }
      // The element's own depth reaches beyond its points.
      if (e.dx > 0) maxX += e.dx;
      if (e.dy > 0) maxY += e.dy;
      state.ExtentX = std::max(state.ExtentX, maxX);
      state.ExtentY = std::max(state.ExtentY, maxY);
      // The last four bytes must repeat the entry's index, counted from 0: entry 2 starts at 140,
      // and its check at 200 must read 2.
      if (readInt(data, offset + kRecord) != static_cast<std::int32_t>(index)) {
        // The entries before the broken one stay.
        state.Elements.resize(index);
        // All three vectors shrink together, to keep one index valid in each. The texts are not
        // loaded on this path, so the elements that stay are drawn without any.
        state.Bounds.resize(index);
        state.Marks.resize(index);
        state.ElementCount = static_cast<int>(index);
        state.HintBase = 0;
        refuse();
        broken = true;
        break;
      }
    }
    if (!broken) {
      state.ElementCount = n;
      const std::size_t textStart = kHeader + kEntry * count;
      if (size > textStart) {
        const char* text = data + textStart;
        const std::size_t rest = size - textStart;
        const void* end = std::memchr(text, 0, rest);
        // The texts end at the first zero byte, or at the buffer's end if there is none.
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : rest;
        state.Texts->setText(std::string_view(text, length));
        state.TextValues.assign(state.Texts->count(), 0);
      }
    }
  }
  // Without this, a new drawing with the same group number under the mouse would make vectorMove
  // return early and keep the old tool tip.
  state.MarkedGroup = -1;
  // A margin of 10 pixels, which also keeps the extents above 0 for an empty drawing.
  state.ExtentX += 10;
  state.ExtentY += 10;
  SetGroesse(-1, -1, -1);
  invalidate();
}

// The zoom that would fit the drawing into width × height below top; the
// drawing itself is painted at its own coordinates.
void TIconTab::layoutVector(Tabdefinition& tab, int width, int height, int top) {
  BitmapAnzeige& state = *PictureState;
  // A negative argument stands for the control's own measure. PictureState must exist here.
  const int W = width < 0 ? this->width() : width;
  const int H = height < 0 ? this->height() : height;
  const int T = top < 0 ? CaptionHeight : top;
  tab.RowsHeight = H - CaptionHeight;
  if (state.ExtentX <= 0 || state.ExtentY <= 0) {
    state.Zoom = 1.0;
    return;
  }
  // The tighter direction decides: 400 wide and 280 high below top, for a drawing of 200 by 100,
  // gives min(2.0, 2.8) = 2.0.
  state.Zoom = std::min(static_cast<double>(W) / state.ExtentX, static_cast<double>(H - T) / state.ExtentY);
}

// ---------------------------------------------------------------- drawing

void TIconTab::Paint_Vektor(bool full, Canvas& c) {
  if (!full) return;
  const Font saved = c.font();
  c.font().setName("Times New Roman");
  const bool printing = c.role() == CanvasRole::Printer;
  if (!PictureState || !PictureState->HasDrawing) {
    c.font().setSize(14);
    c.font().setColor(clBlack);
    c.brush().setStyle(BrushStyle::Clear);
    const char* none = "Kein Bild";
    const int below = ClientHeight() - CaptionHeight;
    c.textOut((ClientWidth() - c.textWidth(none)) / 2, CaptionHeight + (below - c.textHeight(none)) / 2, none);
    c.brush().setStyle(BrushStyle::Solid);
    c.font() = saved;
    return;
  }
  BitmapAnzeige& state = *PictureState;
  // On a printer the page keeps its own ground.
  if (!printing) {
    c.brush().setStyle(BrushStyle::Solid);
    c.brush().setColor(state.Background);
    c.fillRect(DeviceRect{0, 0, ClientWidth(), ClientHeight()});
  }
  // A negative ElementCount is raised to 0 before the cast, which would otherwise turn it into a
  // huge number.
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(state.ElementCount, 0)), state.Elements.size());
  for (std::size_t index = 0; index < count; ++index) {
    const Graphik_Struct& e = state.Elements[index];
    const bool marked = index < state.Marks.size() && (state.Marks[index] & 1) != 0;
    // Pen and font start afresh for each element, since the one before may have changed colour or
    // size.
    c.pen().setStyle(PenStyle::Solid);
    c.pen().setWidth(1);
    c.pen().setColor(clBlack);
    c.font().setSize(10);
    c.font().setStyle(0);
    // Colour 0 means not filled. Type 6 takes its colour from its status instead.
    const bool filled = e.Color != 0 && e.Type != 6;
    if (filled) {
      c.brush().setStyle(BrushStyle::Solid);
      c.brush().setColor(e.Color);
      if (marked) c.pen().setColor(kYellow);
    } else {
      c.brush().setStyle(BrushStyle::Clear);
    }
    if (e.Type == 6 && marked) c.pen().setColor(kYellow);
    std::string text;
    // Text numbers count from 1; 0 or a number beyond the list draws no text.
    const bool hasText = e.Text >= 1 && static_cast<std::size_t>(e.Text) <= state.Texts->count();
    if (hasText) text = (*state.Texts)[static_cast<std::size_t>(e.Text) - 1];
    const int tw = hasText ? c.textWidth(text) : 0;
    const int th = hasText ? c.textHeight(text) : 0;
    DeviceRect box = boxOf(e.x1, e.y1, e.x2, e.y2);
    DevicePoint textAt{e.x1, e.y1};
    // Types that do not call this keep their text at the first point.
    auto centred = [&](const DeviceRect& r) {
      textAt = DevicePoint{(r.left + r.right) / 2 - tw / 2, (r.top + r.bottom) / 2 - th / 2};
    };
    switch (e.Type) {
      case 1: {
        // The pen is already yellow here for a marked line that has a colour; an unmarked line
        // takes its own colour.
        const TColor outline = c.pen().color();
        c.pen().setColor(marked ? outline : e.Color);
        c.moveTo(e.x1, e.y1);
        c.lineTo(e.x2, e.y2);
        break;
      }
      case 2:
      case 3: {
        if (e.dx != 0 || e.dy != 0) {
          const Brush fill = c.brush();
          if (filled) c.brush().setColor(darker(e.Color, 34));
          for (const auto& [a, b] : faces(e)) {
            // The corners go round the face: near, far, far, near. Swapping the two shifted ones
            // would cross its sides.
            const DevicePoint face[4] = {a, shifted(a, e), shifted(b, e), b};
            c.polygon(face);
          }
          c.brush() = fill;
        }
        const DevicePoint shape[4] = {{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}};
        c.polygon(std::span<const DevicePoint>(shape, e.Type == 2 ? 4 : 3));
        // p1 and p3 are opposite corners. With p1 and p2 on a level top edge the text box would
        // have no height.
        if (e.Type == 2) box = boxOf(e.x1, e.y1, e.x3, e.y3);
        centred(box);
        break;
      }
      case 4: {
        if (e.dx != 0 || e.dy != 0) {
          const int rx = static_cast<int>(std::lround((e.x2 - e.x1) / 2.0));
          const int ry = static_cast<int>(std::lround((e.y2 - e.y1) / 2.0));
          const double cx = e.x1 + (e.x2 - e.x1) / 2.0;
          const double cy = e.y1 + (e.y2 - e.y1) / 2.0;
          const int radius = std::max(std::abs(rx), std::abs(ry));
          // About one pixel of outline per step: a radius of 50 gives 0.02, so 157 steps for the
          // half turn.
          const double step = radius > 0 ? 1.0 / radius : 0.1;
          // Where the depth direction is tangent to the outline; the half
          // turn from there that faces the depth offset.
          double start = std::atan2(-static_cast<double>(ry) * e.dx, static_cast<double>(rx) * e.dy);
          // With both radii 50 and a depth of 10 to the right, start is -pi/2 and the middle 0, so
          // the sweep covers the right half of the outline.
          const double middle = start + std::numbers::pi / 2;
          const double facing = std::cos(middle) * ry * e.dx + std::sin(middle) * rx * e.dy;
          if (facing < 0) start += std::numbers::pi;
          const TColor outline = c.pen().color();
          // A point no element can have, so the first one is always drawn. Later steps that round
          // to the same pixel are skipped.
          DevicePoint last{INT32_MIN, INT32_MIN};
          const long long steps = static_cast<long long>(std::numbers::pi / step);
          // The fixed limit bounds the painting time for very large ellipses.
          for (long long k = 0; k <= steps && k < 100000; ++k) {
            const double t = start + static_cast<double>(k) * step;
            const DevicePoint p{static_cast<int>(std::lround(cx + rx * std::cos(t))),
                                static_cast<int>(std::lround(cy + ry * std::sin(t)))};
            if (p.x == last.x && p.y == last.y) continue;
            last = p;
            // The side gets lighter along the half turn: 69 is taken off at the start, 37 in the
            // middle and about 5 at the end.
            const int shade = 69 - static_cast<int>((t - start) / (std::numbers::pi / 64));
            c.pen().setColor(darker(e.Color, std::max(shade, 0)));
            c.moveTo(p.x, p.y);
            c.lineTo(p.x + e.dx, p.y + e.dy);
            c.setPixel(p.x + e.dx, p.y + e.dy, outline);
          }
          c.pen().setColor(outline);
        }
        // Painted after the depth lines, so the front covers their inner ends.
        c.ellipse(box);
        centred(box);
        break;
      }
      case 5: {
        int points = 28;
        for (; points > 6; --points) {
          c.font().setSize(points);
          if (c.textWidth(text) < box.width() && c.textHeight("A") < box.height()) break;
        }
        // Needed when nothing fitted: the loop then ends at 6 without having set that size.
        c.font().setSize(points);
        break;
      }
      case 6: {
        // The status picks both the colour of the box and the symbol: status 3 is green and uses
        // the strip's rows 46 to 69.
        const unsigned status = GetStatus(static_cast<int>(index));
        c.brush().setStyle(BrushStyle::Solid);
        c.brush().setColor(statusColour(status));
        c.rectangle(box);
        // Centres the 32 by 23 symbol: a box of 100 by 60 at the origin puts it at (34,19), on a
        // white field from (29,14) to (71,47).
        const int bx = (box.left + box.right) / 2 - 16;
        const int by = (box.top + box.bottom) / 2 - 11;
        c.brush().setColor(clWhite);
        c.roundRect(DeviceRect{bx - 5, by - 5, bx + 37, by + 28}, 10);
        // Only statuses the strip holds have a symbol.
        if (status >= 1 && Statussymbole && !Statussymbole->isNull() && Statussymbole->width() >= 256 + 32 &&
            static_cast<long long>(status) * 23 <= Statussymbole->height())
          c.drawImage(DeviceRect{bx, by, bx + 32, by + 23}, *Statussymbole,
                      DeviceRect{256, static_cast<int>(status - 1) * 23, 256 + 32, static_cast<int>(status) * 23});
        break;
      }
      default:
        break;
    }
    if (e.Type != 6 && hasText) {
      const TColor brushColour = filled ? e.Color : clWhite;
      // Text takes the inverse of the fill, so yellow 0x00FFFF gets 0xFF0000 and an unfilled
      // element black. Type 5 has no fill behind it and uses its own colour.
      c.font().setColor(e.Type == 5 ? e.Color : (brushColour ^ 0xFFFFFF));
      c.brush().setStyle(BrushStyle::Clear);
      c.textRect(box, textAt.x, textAt.y, text);
    }
  }
  c.brush().setStyle(BrushStyle::Solid);
  c.pen().setColor(clBlack);
  c.font() = saved;
}

// ---------------------------------------------------------------- hit test

bool TIconTab::Find_Objekt(int x, int y, const Graphik_Struct& e) const {
  const DeviceRect box = boxOf(e.x1, e.y1, e.x2, e.y2);
  const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
  switch (e.Type) {
    case 1: {
      // A vertical line needs its own test, as the slope below would divide by zero.
      if (e.x1 == e.x2) {
        if (e.y1 == e.y2) return false;
        const long long low = std::min(e.y1, e.y2);
        const long long high = std::max(e.y1, e.y2);
        return std::abs(static_cast<long long>(x) - e.x1) < 3 && y > low - 3 && y < high + 3;
      }
      const long long left = std::min(e.x1, e.x2);
      const long long right = std::max(e.x1, e.x2);
      if (!(x > left - 3 && x < right + 3)) return false;
      // The line's height at x: from (0,0) to (100,50), x = 40 gives 20, so y from 18 to 22 hits.
      const long long lineY = static_cast<long long>(e.y1) + (static_cast<long long>(e.y2) - e.y1) *
                                                                 (static_cast<long long>(e.x1) - x) /
                                                                 (static_cast<long long>(e.x1) - e.x2);
      return std::abs(y - lineY) < 3;
    }
    case 2:
    case 3: {
      const DevicePoint p1{e.x1, e.y1};
      const DevicePoint p2{e.x2, e.y2};
      const DevicePoint p3{e.x3, e.y3};
      const DevicePoint p4{e.x4, e.y4};
      // A quadrilateral is tested as two triangles that share the diagonal p1-p3.
      if (inTriangle(p1, p2, p3, x, y)) return true;
      if (e.Type == 2 && inTriangle(p1, p4, p3, x, y)) return true;
      // The depth faces belong to the element too; each is split into two triangles along a to the
      // shifted b.
      for (const auto& [a, b] : faces(e)) {
        if (inTriangle(a, shifted(a, e), shifted(b, e), x, y)) return true;
        if (inTriangle(a, b, shifted(b, e), x, y)) return true;
      }
      return false;
    }
    case 4: {
      if (!inBox) return false;
      const long long r = (static_cast<long long>(e.x2) - e.x1) / 2;
      const long long dx = x - (e.x1 + r);
      const long long dy = y - (e.y1 + r);
      return dx * dx + dy * dy < r * r;
    }
    // Type 0 has no shape in Paint_Vektor, yet its box still answers to the mouse.
    case 0:
    case 5:
    case 6:
      return inBox;
    default:
      return false;
  }
}

int TIconTab::Setze_Marker(bool clear, int x, int y) {
  if (!PictureState) return -1;
  BitmapAnzeige& state = *PictureState;
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(state.ElementCount, 0)), state.Elements.size());
  int group = -1;
  bool hit = false;
  if (!clear) {
    for (std::size_t index = count; index-- > 0;) {
      // Elements are in client coordinates, but y arrives counted from below the caption:
      // vectorMove turns 100 into 80 for a caption of 20, and this adds the 20 back.
      if (Find_Objekt(x, y + CaptionHeight, state.Elements[index])) {
        group = state.Elements[index].Group;
        hit = true;
        break;
      }
    }
  }
  bool changed = false;
  for (std::size_t index = 0; index < count && index < state.Marks.size(); ++index) {
    // Asking for hit as well keeps elements whose own group is -1 unmarked when nothing was found.
    const bool on = hit && state.Elements[index].Group == group;
    // Only bit 0 is the highlight; the other bits of the mark are kept.
    const std::uint8_t mark = static_cast<std::uint8_t>((state.Marks[index] & ~1u) | (on ? 1u : 0u));
    if (mark != state.Marks[index]) {
      state.Marks[index] = mark;
      changed = true;
    }
  }
  // Mouse moves within one group change no mark and so cause no repaint.
  if (changed) invalidate();
  return group;
}

void TIconTab::vectorMove(int x, int y) {
  if (!PictureState) return;
  BitmapAnzeige& state = *PictureState;
  const int group = Setze_Marker(false, x, y - CaptionHeight);
  if (group == state.MarkedGroup) return;
  state.MarkedGroup = group;
  // Text numbers count from 1, as the elements' own.
  std::string hint;
  // Added in 64 bits, so large values from the buffer cannot overflow. Base 5 and group 2 give
  // text 7, stored at index 6.
  const long long number = static_cast<long long>(state.HintBase) + group;
  if (group != -1 && state.Texts && number >= 1 && number <= static_cast<long long>(state.Texts->count()))
    hint = (*state.Texts)[static_cast<std::size_t>(number - 1)];
  // Also runs with an empty hint, which removes the tip of the group just left.
  setToolTip(fromCp1252(hint));
  invalidate();
}

}  // namespace kd
