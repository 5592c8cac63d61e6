// Turned, box-fitted text (drawing_primitives.h). The line geometry is found
// on the display's measuring surface in reference pixels, converted through
// tenths of a millimetre into device pixels, and the glyphs are then spread
// on the device so that each line fills exactly that width.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/element_transform.h"
#include "platform/qt/canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/device_math.h"
#include "render/drawing_primitives.h"

namespace kd {

namespace {

constexpr double kTenthDegreeToRadians = 0.0017453292519943296;
constexpr std::size_t kMaxFaceNameLength = 31;

struct TextLine {
  std::string text;  // the characters drawn (carriage returns left out)
  int width = 0;     // device pixels (reference pixels while fitting)
  int number = 1;
};

struct SplitText {
  std::vector<TextLine> lines;
  // The character limit ended the walk before the end of the text.
  bool cutByLimit = false;
};

SplitText splitLines(const char* text, int maxChars) {
  SplitText result;
  result.lines.push_back(TextLine{});
  int walked = 0;
  const char* cursor = text;
  for (; *cursor != '\0' && (maxChars == 0 || walked < maxChars); ++cursor) {
    if (*cursor == '\r') continue;
    ++walked;
    if (*cursor == '\n') {
      result.lines.push_back(TextLine{{}, 0, result.lines.back().number + 1});
    } else {
      result.lines.back().text.push_back(*cursor);
    }
  }
  result.cutByLimit = *cursor != '\0';
  return result;
}

// The font every line is drawn in, before its height is chosen: the face,
// weight and underline of the screen context's font, turned by the angle.
Font baseFont(const Font& screenFont, int angle) {
  Font font;
  std::string name = screenFont.name();
  if (name.size() > kMaxFaceNameLength) name.resize(kMaxFaceNameLength);
  font.setName(std::move(name));
  unsigned style = 0;
  if (screenFont.isBold()) style |= kFontBold;
  if ((screenFont.style() & kFontUnderline) != 0) style |= kFontUnderline;
  font.setStyle(style);
  font.setEscapement(angle);
  font.setHeight(-20);
  return font;
}

// The measuring surface of one call: the display's metrics with the font
// currently selected into it.
class Reference {
 public:
  Reference(const TextMetrics& metrics, Font font) : m_metrics(metrics), m_font(std::move(font)) {
    m_font.setPixelsPerInch(metrics.pixelsPerInch());
  }
  int dpi() const { return m_metrics.pixelsPerInch() > 0 ? m_metrics.pixelsPerInch() : 96; }
  void setHeight(int height) { m_font.setHeight(height); }
  int height() const { return m_font.height(); }
  DeviceSize extent(const std::string& text) const { return m_metrics.cp1252Extent(m_font, text); }

 private:
  const TextMetrics& m_metrics;
  Font m_font;
};

struct Fit {
  int height = -20;  // the font height chosen on the display
  int widest = -1;   // index of the widest line, -1 when none was measured
};

// The largest font at which the widest line fits the box width and its
// share of the box height on the display (never below 3 pixels).
Fit fitIntoBox(Reference& reference, std::vector<TextLine>& lines, int boxWidth, int boxHeight) {
  const int lineCount = static_cast<int>(lines.size());
  const long long widthRef = static_cast<long long>(boxWidth) * reference.dpi() / 254;
  const long long heightRef = static_cast<long long>(boxHeight) * reference.dpi() / 254 / lineCount;
  reference.setHeight(-20);
  Fit fit;
  long long byWidth = 99999;
  int widestWidth = 0;
  int lastHeight = 0;
  for (int index = 0; index < lineCount; ++index) {
    TextLine& line = lines[static_cast<std::size_t>(index)];
    if (line.text.empty()) continue;
    const DeviceSize size = reference.extent(line.text);
    lastHeight = size.cy;
    if (size.cx == 0) continue;
    line.width = size.cx;
    byWidth = std::min<long long>(byWidth, truncToInt(static_cast<double>(widthRef) / size.cx * 20));
    if (fit.widest < 0 || size.cx > widestWidth) {
      fit.widest = index;
      widestWidth = size.cx;
    }
  }
  const long long byHeight = lastHeight == 0 ? 0 : truncToInt(static_cast<double>(heightRef) / lastHeight * 20);
  const int height = static_cast<int>(std::max<long long>(std::min(byWidth, byHeight), 3));
  fit.height = -height;
  if (fit.widest < 0) return fit;

  reference.setHeight(fit.height);
  const std::string& widest = lines[static_cast<std::size_t>(fit.widest)].text;
  DeviceSize size = reference.extent(widest);
  bool grown = false;
  while (size.cx <= widthRef && size.cy <= heightRef) {
    reference.setHeight(reference.height() - 1);
    size = reference.extent(widest);
    grown = true;
  }
  // The last step did not fit any more.
  if (grown) fit.height = reference.height() + 1;
  return fit;
}

// Shortens a line that is wider than the box (or the last line the character
// limit cut) so that it ends in three full stops.
void shortenLine(const Reference& reference, TextLine& line, int boxWidth, bool lastCutByLimit) {
  DeviceSize size = reference.extent(line.text);
  bool dropped = false;
  while (line.text.size() > 1 && boxWidth < static_cast<long long>(size.cx) * 254 / reference.dpi()) {
    line.text.pop_back();
    size = reference.extent(line.text);
    dropped = true;
  }
  if (!dropped && !lastCutByLimit) return;
  if (line.text.size() > 1) line.text.pop_back();
  const std::size_t dots = std::min<std::size_t>(3, line.text.size());
  line.text.replace(line.text.size() - dots, dots, dots, '.');
}

struct Layout {
  std::vector<TextLine> lines;
  Fit fit;
  bool fitted = false;
  int lastReferenceHeight = 0;  // cell height of the last measurement on the display
};

// Steps 1 to 4: the lines, the font height on the display and every line's
// width in device pixels.
Layout layoutLines(const TextReference& textReference, const char* text, std::uint8_t flags, int angle, int boxHeight,
                   int boxWidth, int fontSize, int maxChars, float scale) {
  const TextMetrics& metrics = textReference.display != nullptr ? *textReference.display : currentTextMetrics();
  Reference reference(metrics, baseFont(textReference.screenFont, angle));
  SplitText split = splitLines(text, maxChars);
  Layout layout;
  layout.lines = std::move(split.lines);
  if (fontSize != 0) {
    // Held to the largest font the drawing asks for: a damaged file's size may be anything.
    layout.fit.height = -fontSizeOf(std::abs(static_cast<double>(fontSize)));
  } else {
    layout.fit = fitIntoBox(reference, layout.lines, boxWidth, boxHeight);
    layout.fitted = true;
  }
  reference.setHeight(layout.fit.height);
  for (std::size_t index = 0; index < layout.lines.size(); ++index) {
    TextLine& line = layout.lines[index];
    if (!line.text.empty()) {
      // Without a box there is nothing to shorten against.
      if ((flags & kTextEllipsis) != 0 && boxWidth > 0) {
        shortenLine(reference, line, boxWidth, split.cutByLimit && index + 1 == layout.lines.size());
      }
      const DeviceSize size = reference.extent(line.text);
      layout.lastReferenceHeight = size.cy;
      line.width = truncToInt(static_cast<double>(size.cx) * 254 / reference.dpi() * scale);
      // A text fitted into its box stays in it: a text too long for the box
      // is held at the smallest font, whose lines may still be wider than
      // the box; they are drawn as wide as the box (the device font shrinks
      // and the glyphs close up) so that nothing shows outside the frame,
      // where a click would not find the element.
      if (layout.fitted && boxWidth > 0)
        line.width = std::min(line.width, truncToInt(static_cast<double>(boxWidth) * scale));
    }
    if ((flags & kTextDesignation) != 0 && index == 0) reference.setHeight(twoThirdsFontSize(reference.height()));
  }
  return layout;
}

// Writes one line at (left, top) so that it fills `width` device pixels:
// the difference to the device's own extent is spread over the gaps between
// the characters.
void writeLine(Canvas& dc, const std::string& text, int left, int top, int width, int angle, double radians) {
  const int extent = dc.textExtent(text).cx;
  if (extent == width) {
    dc.textOut(left, top, text);
    return;
  }
  // The characters advance by their own extents, whose sum may differ from
  // the whole line's (each is rounded; at a few pixels by much): the
  // surplus is what puts the last one's end at `width`.
  std::vector<int> glyphWidths;
  glyphWidths.reserve(text.size());
  long long advances = 0;
  for (const char character : text) {
    glyphWidths.push_back(dc.textExtent(std::string(1, character)).cx);
    advances += glyphWidths.back();
  }
  const int surplus = clampToInt(static_cast<long long>(width) - advances);
  const int gaps = std::max(static_cast<int>(text.size()) - 1, 1);
  const int perGap = surplus / gaps;
  // The remainder is spread one pixel per gap, more room or less: a line
  // too wide for its width is closed up to exactly that width too.
  const int remainder = surplus - perGap * gaps;
  const int extra = remainder < 0 ? -1 : 1;
  int accumulator = 0;
  int offset = 0;
  // Upright lines go to the canvas whole, which may draw them in one go.
  std::vector<SpacedCharacter> upright;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char character = text[index];
    const std::string glyph(1, character);
    const int glyphWidth = glyphWidths[index];
    if (angle != 0) {
      dc.textOut(left + truncToInt(std::cos(radians) * offset), top - truncToInt(std::sin(radians) * offset), glyph);
    } else if (left + offset + glyphWidth >= 0 && left + offset < 20000) {
      upright.push_back(SpacedCharacter{character, offset});
    }
    offset += glyphWidth + perGap;
    accumulator += std::abs(remainder);
    if (accumulator >= gaps) {
      offset += extra;
      accumulator -= gaps;
    }
  }
  dc.spacedTextOut(left, top, upright);
}

struct Placement {
  int x = 0;
  int y = 0;
  int angle = 0;
  std::uint8_t alignment = kAlignLeft;
  std::uint8_t flags = 0;
  int boxWidth = 0;  // device pixels
};

// Steps 7 to 10: places and writes the lines.
void writeLines(Canvas& dc, const Layout& layout, const Placement& at, int boxHeightDevice, int drawHeight) {
  const std::vector<TextLine>& lines = layout.lines;
  const bool designation = (at.flags & kTextDesignation) != 0;
  const auto lineCount = static_cast<int>(lines.size());
  const double radians = at.angle * kTenthDegreeToRadians;
  double startY = at.y;
  int shiftX = 0;
  if (designation) {
    if (lineCount > 1 && at.angle == 900) {
      const int second = lines[1].width;
      shiftX = at.alignment == kAlignRight ? second : at.alignment == kAlignCentre ? second / 2 : 0;
    } else if (lineCount > 1) {
      startY -= std::abs(dc.font().height()) * 2.0 / 3.0;
    }
  } else if ((at.flags & kTextTop) == 0) {
    startY = at.y + (boxHeightDevice - drawHeight * lineCount) / 2;
  }
  const int firstWidth = lines[0].width;
  int left = at.x;
  int firstLeft = at.x;
  int cellHeight = 0;
  for (const TextLine& line : lines) {
    if (!line.text.empty()) {
      cellHeight = dc.textExtent(line.text).cy;
      int top = truncToInt(startY);
      if ((at.flags & kTextBottom) != 0) top -= cellHeight;
      const bool later = designation && line.number > 1;
      if (later && at.angle == 0) {
        left = at.alignment == kAlignRight ? at.x - firstWidth / 2 - line.width / 2
                                           : at.x + firstWidth / 2 - line.width / 2;
      } else if (!later) {
        if (at.alignment == kAlignCentre) {
          left = at.x + (at.boxWidth - line.width) / 2 - shiftX;
        } else if (at.alignment == kAlignRight) {
          left = at.x + at.boxWidth - line.width - shiftX;
        } else {
          left = at.x;
        }
      }
      if (line.number == 1) firstLeft = left;
      int drawX = left;
      int drawY = top;
      if (at.angle != 0) {
        ModelPoint point{left, top};
        RotatePoints(0, std::span<ModelPoint>(&point, 1), at.x, at.y, at.angle);
        drawX = point.x;
        drawY = point.y;
      }
      writeLine(dc, line.text, drawX, drawY, line.width, at.angle, radians);
    }
    if (designation && line.number == 1 && lineCount > 1) {
      Font smaller = dc.font();
      smaller.setHeight(twoThirdsFontSize(smaller.height()));
      dc.font().assign(smaller);
      if (at.angle == 0) {
        startY = at.y + cellHeight - cellHeight * 2.0 / 3.0;
        cellHeight = 0;
      } else if (at.angle == 900) {
        cellHeight = truncToInt(cellHeight - cellHeight * 0.7142857142857143);
        left = firstLeft + firstWidth;
      } else {
        startY -= cellHeight * 2.0 / 3.0;
        cellHeight = 0;
      }
    }
    shiftX = 0;
    startY += cellHeight;
  }
}

// Whether no glyph of the text can reach the canvas's drawable part. A view zoomed in shows a small part of the
// sheet, yet every text of it came here: measuring each one on the device at a size it never had and laying out
// its glyphs cost such a repaint about a third of its time at eleven times the fit zoom. Everything writeLines places
// lies within this reach of the anchor, whichever way it turns: the lines' widths are known from the display, a glyph's
// cell is below three font heights, and the box and the designation's second line shift a line by less than the box and
// the widest line.
bool liesOffCanvas(const Canvas& dc, const Layout& layout, int x, int y, int drawHeight, double boxWidth,
                   double boxHeight) {
  double widest = 0;
  for (const TextLine& line : layout.lines) widest = std::max(widest, std::abs(static_cast<double>(line.width)));
  const double cell = 3.0 * std::max(drawHeight, 1);
  const double across = std::abs(boxWidth) + 2 * widest + cell;
  const double down = std::abs(boxHeight) + (static_cast<double>(layout.lines.size()) + 1) * cell;
  const double reach = across + down + 2;
  const DeviceRect clip = dc.clipRect();
  return x + reach < clip.left || x - reach > clip.right || y + reach < clip.top || y - reach > clip.bottom;
}

}  // namespace

void DrawRotatedText(const TextReference& reference, Canvas* dc, const char* text, std::uint8_t flags, int angle,
                     std::uint8_t alignment, int boxHeight, int boxWidth, int fontSize, int y, int x, int maxChars,
                     float scale) {
  if (dc == nullptr || text == nullptr || *text == '\0') return;
  const Layout layout = layoutLines(reference, text, flags, angle, boxHeight, boxWidth, fontSize, maxChars, scale);
  const TextMetrics& metrics = reference.display != nullptr ? *reference.display : currentTextMetrics();
  const int dpi = metrics.pixelsPerInch() > 0 ? metrics.pixelsPerInch() : 96;

  const int drawHeight = fontSize != 0
                             ? fontSizeOf(std::abs(static_cast<double>(fontSize)) * 254.0 * (1.0 / 96) * scale)
                             : fontSizeOf(static_cast<double>(layout.lastReferenceHeight) * 254 / dpi * scale);
  if (liesOffCanvas(*dc, layout, x, y, drawHeight, boxWidth * static_cast<double>(scale),
                    boxHeight * static_cast<double>(scale))) {
    return;
  }
  const Font former = dc->font();
  Font font = baseFont(reference.screenFont, angle);
  font.setHeight(-std::max(drawHeight, 1));
  // A new font changes the face, not the text colour: callers colour
  // selected labels before they call.
  font.setColor(former.color());
  dc->font().assign(font);
  if (layout.fitted && layout.fit.widest >= 0) {
    // The device's glyphs may run wider than the display's: make the font
    // smaller until the widest line fits its computed width.
    const TextLine& widest = layout.lines[static_cast<std::size_t>(layout.fit.widest)];
    while (dc->textExtent(widest.text).cx > widest.width && dc->font().height() < -3) {
      dc->font().setHeight(dc->font().height() + 1);
    }
  }
  Placement placement;
  placement.x = x;
  placement.y = y;
  placement.angle = angle;
  placement.alignment = alignment;
  placement.flags = flags;
  placement.boxWidth = truncToInt(boxWidth * static_cast<double>(scale));
  writeLines(*dc, layout, placement, truncToInt(boxHeight * static_cast<double>(scale)), drawHeight);
  dc->font().assign(former);
}

int LargestFontSizeBelow(Canvas& canvas, int pixels) {
  // The first size from 1 up whose "A" reaches the height, less one; 999
  // when none below 1000 does. Heights never shrink as the size grows, so
  // the first such size is found by halving: a few fonts instead of one per
  // size (hundreds at a zoom far beyond the fit zoom, each a new font).
  int low = 1;
  int high = 1000;  // stands for "none below 1000"
  while (low < high) {
    const int middle = low + (high - low) / 2;
    canvas.font().setSize(middle);
    if (canvas.textHeight("A") >= pixels) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low == 1 ? 1 : low - 1;
}

}  // namespace kd
