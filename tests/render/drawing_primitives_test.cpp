#include "render/drawing_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/recording_canvas.h"

namespace kd {
namespace {

// One glyph run as the canvas received it.
struct Glyph {
  int x;
  int y;
  std::string text;
  int fontHeight;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

std::ostream& operator<<(std::ostream& out, const Glyph& glyph) {
  return out << "{" << glyph.x << ", " << glyph.y << ", \"" << glyph.text << "\", " << glyph.fontHeight << "}";
}

// Fixed metrics at 96 dpi: a font of em height E has characters E / 2 wide
// and a cell of E + E / 4; the display and the device measure alike.
class RotatedText : public ::testing::Test {
 protected:
  RotatedText() : canvas(CanvasRole::Printer, 96, DeviceSize{1000, 1000}, metrics) {
    reference.display = &metrics;
    reference.screenFont.setName("Arial");
  }

  std::vector<Glyph> glyphs() const {
    std::vector<Glyph> result;
    for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::TextOut)) {
      result.push_back({record.points.at(0).x, record.points.at(0).y, record.text, record.font.height()});
    }
    return result;
  }
  std::string drawnText() const {
    std::string text;
    for (const Glyph& glyph : glyphs()) text += glyph.text;
    return text;
  }

  FixedTextMetrics metrics;
  RecordingCanvas canvas;
  TextReference reference;
};

TEST_F(RotatedText, SpreadsGlyphsSoTheLineFillsItsComputedWidth) {
  // Size 10 at scale 0.5: the line is 10 display pixels = 13 device pixels
  // wide, the device font (-13) gives 12: one pixel goes into the gap.
  DrawRotatedText(reference, &canvas, "AB", kTextTop, 0, kAlignLeft, 0, 0, 10, 50, 100, 0, 0.5F);
  EXPECT_EQ(glyphs(), (std::vector<Glyph>{{100, 50, "A", -13}, {107, 50, "B", -13}}));
  EXPECT_EQ(canvas.recordsOf(CanvasOp::TextOut).at(0).font.name(), "Arial");
}

TEST_F(RotatedText, WritesALineInOnePieceWhenTheDeviceMatches) {
  // Fit mode with box 100 x 50: the display font grows to -15 ("AB" 14 x 18
  // in an 18-pixel line), the device font shrinks from -23 to -19 so that
  // the line is no wider than 18 device pixels; centred by (25 - 23) / 2.
  DrawRotatedText(reference, &canvas, "AB", 0, 0, kAlignLeft, 50, 100, 0, 50, 100, 0, 0.5F);
  EXPECT_EQ(glyphs(), (std::vector<Glyph>{{100, 51, "AB", -19}}));
}

TEST_F(RotatedText, FitModeNeverGoesBelowThreePixels) {
  DrawRotatedText(reference, &canvas, "ABCDEFGH", kTextTop, 0, kAlignLeft, 1, 1, 0, 0, 0, 0, 0.5F);
  ASSERT_FALSE(glyphs().empty());
  for (const Glyph& glyph : glyphs()) EXPECT_EQ(glyph.fontHeight, -3);
}

// A text too long for its box at the smallest fitted font (3 display
// pixels) stays inside the box at every scale: the widest line takes the
// box's width, the device font shrinks towards it and the glyphs close up
// for the rest. Each glyph is |font height| / 2 wide here.
TEST_F(RotatedText, FitModeKeepsATextTooLongForItsBoxInsideTheBox) {
  const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  for (const float scale : {0.5F, 1.0F, 4.0F}) {
    SCOPED_TRACE(scale);
    canvas.clearRecords();
    DrawRotatedText(reference, &canvas, text, 0, 0, kAlignLeft, 33, 56, 0, 20, 100, 0, scale);
    const int boxRight = 100 + static_cast<int>(56 * scale);
    EXPECT_EQ(drawnText(), text);
    for (const Glyph& glyph : glyphs()) {
      EXPECT_GE(glyph.x, 100) << glyph;
      EXPECT_LE(glyph.x + std::abs(glyph.fontHeight) / 2, boxRight) << glyph;
    }
  }
}

// Metrics whose single characters measure a pixel wider than their share of
// a whole line, as rounded glyph extents of a small screen font do.
class RoundedGlyphMetrics final : public TextMetrics {
 public:
  int pixelsPerInch() const override { return 96; }
  FontCell fontCell(const Font& font) const override { return m_fixed.fontCell(font); }
  DeviceSize textExtent(const Font& font, std::string_view utf8Text) const override {
    DeviceSize size = m_fixed.textExtent(font, utf8Text);
    if (utf8Text.size() == 1) ++size.cx;
    return size;
  }

 private:
  FixedTextMetrics m_fixed;
};

// Wrong: the spacing of a line was worked out from the whole line's extent
// while the characters advanced by their own, wider extents: a text fitted
// into its box ended past the box's edge. Right: the last character ends
// within the box.
TEST_F(RotatedText, FitModeKeepsRoundedGlyphsInsideTheBox) {
  RoundedGlyphMetrics rounded;
  RecordingCanvas device(CanvasRole::Printer, 96, DeviceSize{1000, 1000}, rounded);
  const char* text = "ABCDEFGHIJKLMNOP";
  DrawRotatedText(reference, &device, text, 0, 0, kAlignLeft, 33, 56, 0, 20, 100, 0, 1.0F);
  const int boxRight = 100 + 56;
  std::string drawn;
  for (const CanvasRecord& record : device.recordsOf(CanvasOp::TextOut)) {
    drawn += record.text;
    const int glyphWidth = rounded.textExtent(record.font, record.text).cx;
    EXPECT_LE(record.points.at(0).x + glyphWidth, boxRight) << record.text;
  }
  EXPECT_EQ(drawn, text);
}

TEST_F(RotatedText, AlignsInTheBox) {
  struct Case {
    std::uint8_t alignment;
    int firstX;
  };
  // Box 100 tenths = 50 device pixels, line 13 pixels.
  for (const Case& row : {Case{kAlignLeft, 100}, Case{kAlignCentre, 118}, Case{kAlignRight, 137}}) {
    canvas.clearRecords();
    DrawRotatedText(reference, &canvas, "AB", kTextTop, 0, row.alignment, 0, 100, 10, 50, 100, 0, 0.5F);
    ASSERT_FALSE(glyphs().empty());
    EXPECT_EQ(glyphs().front().x, row.firstX) << static_cast<int>(row.alignment);
  }
}

TEST_F(RotatedText, PlacesLinesVertically) {
  struct Case {
    std::uint8_t flags;
    int firstTop;
    int secondTop;
  };
  // Two lines, cell 16 device pixels; box 100 tenths = 50 pixels, D = 13:
  // centred lines start (50 - 26) / 2 = 12 below y.
  for (const Case& row : {Case{kTextTop, 50, 66}, Case{kTextTop | kTextBottom, 34, 50}, Case{0, 62, 78}}) {
    canvas.clearRecords();
    DrawRotatedText(reference, &canvas, "AB\r\nCD", row.flags, 0, kAlignLeft, 100, 0, 10, 50, 100, 0, 0.5F);
    EXPECT_EQ(glyphs(), (std::vector<Glyph>{{100, row.firstTop, "A", -13},
                                            {107, row.firstTop, "B", -13},
                                            {100, row.secondTop, "C", -13},
                                            {107, row.secondTop, "D", -13}}))
        << static_cast<int>(row.flags);
  }
}

TEST_F(RotatedText, DesignationPutsTheSmallerSecondLineUnderTheFirstsCentre) {
  // The first line is raised by 2/3 of 13; the second (font -8, 7 pixels
  // wide) starts at y + 16 - 16 x 2/3 and is centred on the first (13 wide).
  DrawRotatedText(reference, &canvas, "AB\nCD", kTextDesignation, 0, kAlignLeft, 0, 0, 10, 50, 100, 0, 0.5F);
  EXPECT_EQ(glyphs(),
            (std::vector<Glyph>{{100, 41, "A", -13}, {107, 41, "B", -13}, {103, 55, "C", -8}, {106, 55, "D", -8}}));
}

// Wrong: at a small zoom the first line's font came to -1 pixel (or below
// one, truncated to 0) and the second's to 0, which a device takes for its
// default font: the later lines showed larger than the whole drawing.
// Right: no line is ever asked for the default font; each stays a pixel.
TEST_F(RotatedText, DesignationAtATinyScaleNeverAsksForTheDefaultFont) {
  for (const float scale : {0.05F, 0.02F}) {
    SCOPED_TRACE(scale);
    canvas.clearRecords();
    DrawRotatedText(reference, &canvas, "AB\nCD", kTextDesignation, 0, kAlignLeft, 0, 0, 10, 50, 100, 0, scale);
    const std::vector<Glyph> drawn = glyphs();
    ASSERT_EQ(drawnText(), "ABCD");
    for (const Glyph& glyph : drawn) {
      EXPECT_LT(glyph.fontHeight, 0) << glyph;
      EXPECT_GE(glyph.fontHeight, drawn.front().fontHeight) << glyph;
    }
  }
}

TEST_F(RotatedText, DesignationAtNinetyDegreesFollowsTheFirstLineLoweredByTwoSevenths) {
  // The second line starts where the first ends (13 pixels up) and 2/7 of
  // the 16-pixel cell (4 pixels) lower in text terms, which is to the right.
  DrawRotatedText(reference, &canvas, "AB\nCD", kTextDesignation, 900, kAlignLeft, 0, 0, 10, 50, 100, 0, 0.5F);
  EXPECT_EQ(glyphs(),
            (std::vector<Glyph>{{100, 50, "A", -13}, {100, 43, "B", -13}, {104, 37, "C", -8}, {104, 34, "D", -8}}));
}

TEST_F(RotatedText, TurnedTextRunsUpAlongItsAngle) {
  DrawRotatedText(reference, &canvas, "AB", kTextTop, 900, kAlignLeft, 0, 0, 10, 50, 100, 0, 0.5F);
  EXPECT_EQ(glyphs(), (std::vector<Glyph>{{100, 50, "A", -13}, {100, 43, "B", -13}}));
  EXPECT_EQ(canvas.recordsOf(CanvasOp::TextOut).at(0).font.escapement(), 900);
}

TEST_F(RotatedText, TurnsLaterLinesAboutTheAnchor) {
  // The second line starts 16 pixels below the anchor; at 90 degrees that is
  // 16 pixels to its right.
  DrawRotatedText(reference, &canvas, "AB\nCD", kTextTop, 900, kAlignLeft, 0, 0, 10, 50, 100, 0, 0.5F);
  EXPECT_EQ(glyphs(),
            (std::vector<Glyph>{{100, 50, "A", -13}, {100, 43, "B", -13}, {116, 50, "C", -13}, {116, 43, "D", -13}}));
}

TEST_F(RotatedText, LeavesOutCarriageReturnsAndStopsAtTheCharacterLimit) {
  DrawRotatedText(reference, &canvas, "AB\r\nCD", kTextTop, 0, kAlignLeft, 0, 0, 10, 0, 0, 0, 0.5F);
  EXPECT_EQ(drawnText(), "ABCD");
  canvas.clearRecords();
  DrawRotatedText(reference, &canvas, "ABCDE", kTextTop, 0, kAlignLeft, 0, 0, 10, 0, 0, 3, 0.5F);
  EXPECT_EQ(drawnText(), "ABC");
}

TEST_F(RotatedText, EllipsisShortensOnlyLinesTooWideForTheBox) {
  struct Case {
    const char* text;
    int maxChars;
    int boxWidth;
    const char* drawn;
  };
  // At size 10 a character is 5 display pixels = 13.2 tenths of a millimetre:
  // five fit into 70 tenths, six do not.
  for (const Case& row :
       {Case{"ABCDEFGH", 0, 70, "A..."}, Case{"ABC\nABCDEFGH", 0, 70, "ABCA..."}, Case{"ABCDE", 0, 70, "ABCDE"},
        Case{"ABCDEFGH", 5, 200, "A..."}, Case{"ABCDEFGH", 0, 20, "."}, Case{"ABCDEFGH", 0, 0, "ABCDEFGH"}}) {
    canvas.clearRecords();
    DrawRotatedText(reference, &canvas, row.text, kTextTop | kTextEllipsis, 0, kAlignLeft, 0, row.boxWidth, 10, 0, 0,
                    row.maxChars, 0.5F);
    EXPECT_EQ(drawnText(), row.drawn) << row.text << " in " << row.boxWidth;
  }
}

TEST_F(RotatedText, DrawsNothingWithoutTextOrCanvasAndRestoresTheFont) {
  canvas.font().setName("Courier New");
  canvas.font().setHeight(-11);
  const Font before = canvas.font();
  DrawRotatedText(reference, &canvas, nullptr, 0, 0, kAlignLeft, 0, 0, 10, 0, 0, 0, 0.5F);
  DrawRotatedText(reference, &canvas, "", 0, 0, kAlignLeft, 0, 0, 10, 0, 0, 0, 0.5F);
  DrawRotatedText(reference, nullptr, "AB", 0, 0, kAlignLeft, 0, 0, 10, 0, 0, 0, 0.5F);
  EXPECT_TRUE(canvas.records().empty());
  DrawRotatedText(reference, &canvas, "AB\nCD", kTextDesignation, 450, kAlignCentre, 0, 0, 10, 0, 0, 0, 0.5F);
  EXPECT_FALSE(canvas.records().empty());
  EXPECT_EQ(canvas.font(), before);
}

TEST_F(RotatedText, UnturnedGlyphsOutsideTheDeviceRangeAreNotSent) {
  DrawRotatedText(reference, &canvas, "ABCD", kTextTop, 0, kAlignLeft, 0, 0, 10, 0, -14, 0, 0.5F);
  // Glyphs at -14, -7 (right edge -1), 0 and 7: the first two stay unsent.
  EXPECT_EQ(drawnText(), "CD");
  // A surface reaching past the device range: the glyphs beyond it stay unsent.
  RecordingCanvas wide(CanvasRole::Printer, 96, DeviceSize{30000, 1000}, metrics);
  DrawRotatedText(reference, &wide, "ABCD", kTextTop, 0, kAlignLeft, 0, 0, 10, 0, 19990, 0, 0.5F);
  std::string sent;
  for (const CanvasRecord& record : wide.recordsOf(CanvasOp::TextOut)) sent += record.text;
  EXPECT_EQ(sent, "AB");
}

// A text whose glyphs cannot reach the drawable part is neither measured on the device nor drawn; one that
// reaches in from outside (its anchor off the canvas) is drawn, however it is aligned or turned.
TEST_F(RotatedText, OnlyTextsThatCanReachTheDrawablePartAreDrawn) {
  struct Case {
    const char* name;
    int angle;
    std::uint8_t alignment;
    int boxWidth;  // tenths of a millimetre; 0.5 pixels each here
    int x;
    int y;
    bool drawn;
  };
  const Case cases[] = {
      {"just left of the canvas, running in", 0, kAlignLeft, 0, -30, 500, true},
      {"far left", 0, kAlignLeft, 0, -5000, 500, false},
      {"far right", 0, kAlignLeft, 0, 6000, 500, false},
      {"far above", 0, kAlignLeft, 0, 500, -4000, false},
      {"right-aligned in a box reaching in from the left", 0, kAlignRight, 2000, -900, 500, true},
      {"turned up from below the canvas", 900, kAlignLeft, 0, 500, 1030, true},
      {"turned down from above the canvas", 2700, kAlignLeft, 0, 500, -30, true},
      {"turned, far below", 900, kAlignLeft, 0, 500, 7000, false},
  };
  canvas.setClipRect(DeviceRect{0, 0, 1000, 1000});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.clearRecords();
    DrawRotatedText(reference, &canvas, "ABCDEFGHIJ", kTextTop, c.angle, c.alignment, 0, c.boxWidth, 10, c.y, c.x, 0,
                    0.5F);
    const std::vector<Glyph> drawn = glyphs();
    EXPECT_EQ(!drawn.empty(), c.drawn);
    // What is drawn shows: some glyph starts on the canvas or within a cell of its edge.
    if (c.drawn) {
      EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const Glyph& glyph) {
        return glyph.x > -20 && glyph.x < 1000 && glyph.y > -20 && glyph.y < 1000;
      }));
    }
  }
}

std::vector<std::pair<DevicePoint, DevicePoint>> lines(const RecordingCanvas& canvas) {
  std::vector<std::pair<DevicePoint, DevicePoint>> result;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::LineTo)) {
    result.emplace_back(record.points.at(0), record.points.at(1));
  }
  return result;
}

using DeviceLine = std::pair<DevicePoint, DevicePoint>;

TEST(DashedPolyline, ShrinksThePatternOnAShortSegment) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{100, 100}, metrics);
  const DevicePoint points[] = {{0, 0}, {20, 0}};
  DrawDashedPolyline(&canvas, 1, 1.0F, 1, points);
  // 20 pixels are less than 3 dashes of 40 and 2 gaps: dash 20 / 4 + 1 = 6, gap 3.
  EXPECT_EQ(lines(canvas), (std::vector<DeviceLine>{{{0, 0}, {6, 0}}, {{9, 0}, {15, 0}}, {{18, 0}, {20, 0}}}));
}

TEST(DashedPolyline, DashDotCarriesADashOverTheCornerAndGoesOnWithADash) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  const DevicePoint points[] = {{0, 0}, {100, 0}};
  // Scale 0.25: dash 10, gap 2 (twice the pen), dot 2.
  DrawDashedPolyline(&canvas, 2, 0.25F, 2, points);
  const std::vector<DeviceLine> drawn = lines(canvas);
  ASSERT_EQ(drawn.size(), 25U);
  EXPECT_EQ(drawn[0], (DeviceLine{{0, 0}, {10, 0}}));
  EXPECT_EQ(drawn[1], (DeviceLine{{12, 0}, {14, 0}}));
  EXPECT_EQ(drawn[2], (DeviceLine{{16, 0}, {26, 0}}));
  // The dash from 96 runs 6 pixels over the end of the first side ...
  EXPECT_EQ(drawn[12], (DeviceLine{{96, 0}, {100, 0}}));
  // ... goes on with those 6 on the way back, and the next piece is a dash.
  EXPECT_EQ(drawn[13], (DeviceLine{{100, 0}, {94, 0}}));
  EXPECT_EQ(drawn[14], (DeviceLine{{92, 0}, {82, 0}}));
  EXPECT_EQ(drawn[15], (DeviceLine{{80, 0}, {78, 0}}));
}

TEST(DashedPolyline, DotsArePenWidthPlusOneLong) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  canvas.pen().setWidth(2);
  const DevicePoint points[] = {{0, 0}, {0, 100}, {100, 100}};
  // Scale 0.25: dash 10, gap max(2, 4) = 4; dots of 3.
  DrawDashedPolyline(&canvas, 3, 0.25F, 3, points);
  const std::vector<DeviceLine> drawn = lines(canvas);
  ASSERT_GE(drawn.size(), 3U);
  EXPECT_EQ(drawn[0], (DeviceLine{{0, 0}, {0, 3}}));
  EXPECT_EQ(drawn[1], (DeviceLine{{0, 7}, {0, 10}}));
  // The closing side runs back diagonally to the first point.
  EXPECT_EQ(drawn.back().second, (DevicePoint{0, 0}));
}

// A side far longer than the canvas once cost a line per dash wherever it
// ran (a damaged file's coordinates drew for minutes). Off the canvas whole
// rounds of the pattern are passed over; what shows, and how the pattern
// goes on over the corner, stays as if every dash had been drawn.
TEST(DashedPolyline, SidesFarOffTheCanvasArePassedOverInWholeRounds) {
  const FixedTextMetrics metrics;
  auto within = [](const std::vector<DeviceLine>& drawn, int from, int to) {
    std::vector<DeviceLine> kept;
    for (const DeviceLine& line : drawn) {
      if (std::max(line.first.x, line.second.x) >= from && std::min(line.first.x, line.second.x) <= to) {
        kept.push_back(line);
      }
    }
    return kept;
  };
  for (const std::uint8_t style : {1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(style));
    // There and back (a closed outline of two sides), the canvas over its middle.
    const DevicePoint points[] = {{0, 50}, {100003, 50}};
    RecordingCanvas whole(CanvasRole::Printer, 96, DeviceSize{100010, 100}, metrics);
    DrawDashedPolyline(&whole, style, 0.25F, 2, points);
    RecordingCanvas part(CanvasRole::Printer, 96, DeviceSize{50200, 100}, metrics);
    part.setClipRect(DeviceRect{50000, 0, 50200, 100});
    DrawDashedPolyline(&part, style, 0.25F, 2, points);
    const std::vector<DeviceLine> all = lines(whole);
    const std::vector<DeviceLine> shown = lines(part);
    EXPECT_LT(shown.size(), 200U);
    EXPECT_GT(all.size(), 10000U);
    EXPECT_EQ(within(shown, 50000, 50200), within(all, 50000, 50200));
    EXPECT_EQ(shown.back(), all.back());
  }
  // Wholly off the canvas, at the ends of the coordinate range.
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{200, 100}, metrics);
  const DevicePoint far[] = {{INT32_MIN, -5000}, {INT32_MAX, -5000}};
  DrawDashedPolyline(&canvas, 1, 1.0F, 1, far);
  EXPECT_LT(lines(canvas).size(), 10U);
}

// A dashed rim of a hundred million pixels once took seconds, pixel by pixel.
// Off the drawable part the walk now leaps; inside it every pixel is the one
// the step-by-step walk sets, wherever the window lies on the rim (the flat
// part near the top, the turn, the steep part near the side).
TEST(DashedEllipse, RimOffTheCanvasIsPassedOverAndWhatShowsStaysTheSame) {
  const FixedTextMetrics metrics;
  auto pixelsIn = [](const RecordingCanvas& canvas, const DeviceRect& window) {
    std::vector<DevicePoint> kept;
    for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::SetPixel)) {
      const DevicePoint point = record.points.at(0);
      if (point.x >= window.left && point.x < window.right && point.y >= window.top && point.y < window.bottom) {
        kept.push_back(point);
      }
    }
    std::sort(kept.begin(), kept.end(),
              [](DevicePoint l, DevicePoint r) { return std::pair(l.x, l.y) < std::pair(r.x, r.y); });
    return kept;
  };
  const DeviceRect boxes[] = {{0, 0, 24000, 16000}, {0, 0, 16000, 24000}, {0, 0, 20001, 20001}};
  for (const DeviceRect& box : boxes) {
    RecordingCanvas whole(CanvasRole::Printer, 96, DeviceSize{box.right + 2, box.bottom + 2}, metrics);
    DrawDashedEllipse(&whole, 1, 0.25F, box);
    const int midX = box.right / 2;
    const int midY = box.bottom / 2;
    // 300-pixel windows around the rim's points at 80, 45 and 10 degrees, and one inside.
    auto around = [&](double degrees) {
      const double radians = degrees * 3.14159265358979 / 180.0;
      const int x = midX + static_cast<int>(box.right / 2.0 * std::cos(radians));
      const int y = midY - static_cast<int>(box.bottom / 2.0 * std::sin(radians));
      return DeviceRect{x - 150, y - 150, x + 150, y + 150};
    };
    const DeviceRect windows[] = {around(80), around(45), around(10), {midX - 150, midY - 150, midX + 150, midY + 150}};
    for (const DeviceRect& window : windows) {
      SCOPED_TRACE(std::to_string(box.right) + " x " + std::to_string(box.bottom) + " at " +
                   std::to_string(window.left) + ", " + std::to_string(window.top));
      RecordingCanvas part(CanvasRole::Printer, 96, DeviceSize{box.right + 2, box.bottom + 2}, metrics);
      part.setClipRect(window);
      DrawDashedEllipse(&part, 1, 0.25F, box);
      EXPECT_EQ(pixelsIn(part, window), pixelsIn(whole, window));
      EXPECT_EQ(pixelsIn(whole, window).empty(), window.left == midX - 150);  // the rim runs through the others
      EXPECT_LT(part.recordsOf(CanvasOp::SetPixel).size(), whole.recordsOf(CanvasOp::SetPixel).size() / 10);
    }
  }
  // The rim of a hundred million pixels through a small canvas: about as long as a whole rim of 5,500 on
  // it (step by step it took a hundred thousand times as long). Compared with each other, so that a slow or
  // sanitized build does not decide the outcome.
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{1000, 1000}, metrics);
  auto started = std::chrono::steady_clock::now();
  DrawDashedEllipse(&canvas, 1, 1.0F, DeviceRect{100, 100, 900, 1000});
  const auto wholeRim = std::chrono::steady_clock::now() - started;
  started = std::chrono::steady_clock::now();
  DrawDashedEllipse(&canvas, 1, 1.0F, DeviceRect{-100000000, -199999500, 100000000, 500});
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20 * wholeRim + std::chrono::milliseconds(100));
  EXPECT_GT(canvas.recordsOf(CanvasOp::SetPixel).size(), 0U);
}

// A fixed stream of pseudo-random numbers, so that the cases below are the
// same every run.
class CaseNumbers {
 public:
  int below(int bound) {
    m_state = m_state * 1103515245U + 12345U;
    return static_cast<int>((m_state >> 8) % static_cast<unsigned>(bound));
  }

 private:
  unsigned m_state = 777;
};

// Whether the line from `from` to `to` passes through the window (sampled at
// half-pixel steps).
bool passesThrough(const DeviceRect& window, DevicePoint from, DevicePoint to) {
  const double length = std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
  const int samples = static_cast<int>(length * 2) + 1;
  for (int sample = 0; sample <= samples; ++sample) {
    const double share = static_cast<double>(sample) / samples;
    const double x = from.x + (to.x - from.x) * share;
    const double y = from.y + (to.y - from.y) * share;
    if (x >= window.left && x <= window.right && y >= window.top && y <= window.bottom) return true;
  }
  return false;
}

// Outlines of one to four sides in every style, scale and pen width, each
// drawn whole and through small windows on its sides: every piece that passes
// through a window is the one the whole drawing has there, and the last piece
// drawn is the same (the pattern ran on over every corner alike). A leap that
// ended exactly on a side's end once added a piece and shifted the pattern on
// the next side.
TEST(DashedPolyline, WhatShowsThroughAnyWindowIsWhatTheWholeDrawingHasThere) {
  const FixedTextMetrics metrics;
  CaseNumbers numbers;
  int windowsWithPieces = 0;
  for (int outline = 0; outline < 300; ++outline) {
    const int count = 1 + numbers.below(4);
    const int size = 200 + numbers.below(20000);
    DevicePoint points[4];
    for (DevicePoint& point : points) point = {numbers.below(size), numbers.below(size)};
    const auto style = static_cast<std::uint8_t>(1 + numbers.below(3));
    const float scale = 0.05F + static_cast<float>(numbers.below(200)) / 100.0F;
    const int penWidth = 1 + numbers.below(3);
    const std::span<const DevicePoint> corners(points, count == 1 ? 2 : static_cast<std::size_t>(count));
    RecordingCanvas whole(CanvasRole::Printer, 96, DeviceSize{size + 2, size + 2}, metrics);
    whole.pen().setWidth(penWidth);
    DrawDashedPolyline(&whole, style, scale, count, corners);
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int width = 1 + numbers.below(400);
      const int height = 1 + numbers.below(400);
      const int side = numbers.below(count);
      const DevicePoint from = points[side];
      const DevicePoint to = points[count == 1 ? 1 : (side + 1) % count];
      const double share = numbers.below(1000) / 1000.0;
      const int left = std::max(0, static_cast<int>(from.x + (to.x - from.x) * share) - width / 2);
      const int top = std::max(0, static_cast<int>(from.y + (to.y - from.y) * share) - height / 2);
      const DeviceRect window{left, top, left + width, top + height};
      RecordingCanvas part(CanvasRole::Printer, 96, DeviceSize{size + 2, size + 2}, metrics);
      part.pen().setWidth(penWidth);
      part.setClipRect(window);
      DrawDashedPolyline(&part, style, scale, count, corners);
      auto through = [&window](const RecordingCanvas& canvas) {
        std::vector<DeviceLine> kept;
        for (const DeviceLine& line : lines(canvas)) {
          if (passesThrough(window, line.first, line.second)) kept.push_back(line);
        }
        return kept;
      };
      SCOPED_TRACE("outline " + std::to_string(outline));
      ASSERT_EQ(through(part), through(whole));
      ASSERT_EQ(lines(part).back(), lines(whole).back());
      if (!through(whole).empty()) ++windowsWithPieces;
    }
  }
  EXPECT_GT(windowsWithPieces, 500);
}

TEST(DashedPolyline, DrawsNothingForCountsOutsideOneToFour) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  const DevicePoint points[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}};
  for (int count : {0, -1, 5, 6}) DrawDashedPolyline(&canvas, 1, 1.0F, count, points);
  // Too few points for the count.
  DrawDashedPolyline(&canvas, 1, 1.0F, 4, std::span<const DevicePoint>(points, 3));
  DrawDashedPolyline(nullptr, 1, 1.0F, 1, points);
  EXPECT_TRUE(canvas.records().empty());
  DrawDashedPolyline(&canvas, 7, 1.0F, 4, points);
  EXPECT_FALSE(canvas.records().empty());
}

std::vector<DevicePoint> pixels(const RecordingCanvas& canvas) {
  std::vector<DevicePoint> result;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::SetPixel)) result.push_back(record.points.at(0));
  return result;
}

// Rims of every shape and scale, drawn whole and through small windows
// anywhere on the canvas: the pixels in the window are the whole rim's.
TEST(DashedEllipse, WhatShowsThroughAnyWindowIsWhatTheWholeRimHasThere) {
  const FixedTextMetrics metrics;
  CaseNumbers numbers;
  int windowsWithPixels = 0;
  for (int rim = 0; rim < 80; ++rim) {
    const DeviceRect box{0, 0, 20 + numbers.below(4000), 20 + numbers.below(4000)};
    const float scale = 0.05F + static_cast<float>(numbers.below(200)) / 100.0F;
    const DeviceSize surface{box.right + 2, box.bottom + 2};
    RecordingCanvas whole(CanvasRole::Printer, 96, surface, metrics);
    DrawDashedEllipse(&whole, 1, scale, box);
    for (int attempt = 0; attempt < 4; ++attempt) {
      const int left = numbers.below(surface.cx);
      const int top = numbers.below(surface.cy);
      const DeviceRect window{left, top, left + 1 + numbers.below(400), top + 1 + numbers.below(400)};
      RecordingCanvas part(CanvasRole::Printer, 96, surface, metrics);
      part.setClipRect(window);
      DrawDashedEllipse(&part, 1, scale, box);
      auto inside = [&window](const RecordingCanvas& canvas) {
        std::vector<std::pair<int, int>> kept;
        for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::SetPixel)) {
          const DevicePoint point = record.points.at(0);
          if (window.contains(point.x, point.y)) kept.emplace_back(point.x, point.y);
        }
        std::sort(kept.begin(), kept.end());
        return kept;
      };
      SCOPED_TRACE("rim " + std::to_string(rim));
      ASSERT_EQ(inside(part), inside(whole));
      if (!inside(whole).empty()) ++windowsWithPixels;
    }
  }
  EXPECT_GT(windowsWithPixels, 50);
}

TEST(DashedEllipse, SetsSymmetricPixelsOnTheOutlineInThePenColour) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{100, 100}, metrics);
  canvas.pen().setWidth(3);
  canvas.pen().setColor(0x0000FF);
  // A long dash: every visited point is set.
  DrawDashedEllipse(&canvas, 1, 10.0F, DeviceRect{0, 0, 20, 20});
  EXPECT_EQ(canvas.pen().width(), 1);
  const std::vector<CanvasRecord> records = canvas.recordsOf(CanvasOp::SetPixel);
  ASSERT_GE(records.size(), 8U);
  EXPECT_EQ(records[0].points[0], (DevicePoint{10, 20}));
  EXPECT_EQ(records[2].points[0], (DevicePoint{10, 0}));
  for (const CanvasRecord& record : records) {
    EXPECT_EQ(record.color, 0x0000FFU);
    const double dx = record.points[0].x - 10;
    const double dy = record.points[0].y - 10;
    EXPECT_NEAR(dx * dx + dy * dy, 100.0, 20.0) << record.points[0].x << ", " << record.points[0].y;
  }
}

TEST(DashedEllipse, GapsLeaveOutPointsAndEveryStyleDrawsAlike) {
  const FixedTextMetrics metrics;
  RecordingCanvas solid(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  DrawDashedEllipse(&solid, 1, 10.0F, DeviceRect{10, 20, 110, 80});
  std::vector<std::vector<DevicePoint>> dashed;
  for (std::uint8_t style : {1, 2, 3}) {
    RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
    DrawDashedEllipse(&canvas, style, 0.25F, DeviceRect{10, 20, 110, 80});
    dashed.push_back(pixels(canvas));
  }
  EXPECT_EQ(dashed[0], dashed[1]);
  EXPECT_EQ(dashed[0], dashed[2]);
  const std::vector<DevicePoint> all = pixels(solid);
  EXPECT_LT(dashed[0].size(), all.size());
  EXPECT_GT(dashed[0].size(), all.size() / 2);
  for (const DevicePoint& point : dashed[0]) EXPECT_NE(std::find(all.begin(), all.end(), point), all.end());
}

TEST(DashedEllipse, DegenerateBoxesDrawNothing) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  DrawDashedEllipse(&canvas, 1, 1.0F, DeviceRect{10, 10, 10, 50});
  DrawDashedEllipse(&canvas, 1, 1.0F, DeviceRect{10, 10, 50, 10});
  DrawDashedEllipse(nullptr, 1, 1.0F, DeviceRect{10, 10, 50, 50});
  EXPECT_TRUE(canvas.records().empty());
}

TEST(DashedEllipse, ABoxGivenTheWrongWayRoundDrawsTheSameEllipse) {
  const FixedTextMetrics metrics;
  RecordingCanvas forward(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  RecordingCanvas backward(CanvasRole::Printer, 96, DeviceSize{200, 200}, metrics);
  DrawDashedEllipse(&forward, 1, 1.0F, DeviceRect{10, 20, 110, 80});
  DrawDashedEllipse(&backward, 1, 1.0F, DeviceRect{110, 80, 10, 20});
  EXPECT_FALSE(pixels(forward).empty());
  EXPECT_EQ(pixels(forward), pixels(backward));
}

}  // namespace
}  // namespace kd
