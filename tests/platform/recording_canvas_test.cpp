// The recording canvas and the text-metrics services: what drawing code
// tests see (primitives with the state in effect, exact fixed metrics) and
// what the Qt measurer answers.
#include <gtest/gtest.h>

#include <array>

#include "platform/core/cp1252.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "platform/qt/recording_canvas.h"

namespace kd {
namespace {

// The metrics are declared first because the canvas is constructed with them.
struct RecordingFixture {
  FixedTextMetrics metrics;
  RecordingCanvas canvas{CanvasRole::OffscreenSheet, 96, DeviceSize{800, 600}, metrics};
};

TEST(RecordingCanvas, LogsEachPrimitiveWithTheStateInEffect) {
  RecordingFixture fixture;
  // Draws through the base class as program code does; only the reading of the records needs the
  // recording type.
  Canvas& canvas = fixture.canvas;
  canvas.pen().setColor(kRed);
  canvas.pen().setWidth(3);
  // Moving leaves no record of its own; its point turns up as the start of the line's two points.
  canvas.moveTo(10, 20);
  canvas.lineTo(30, 20);
  // Changed after the line was drawn: record 0 must still show Copy, so a record holds the state
  // of its own moment and not the canvas's present one.
  canvas.pen().setMode(PenMode::Not);
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.setClipRect(DeviceRect{0, 0, 100, 100});
  canvas.rectangle(40, 30, 5, 10);  // given the wrong way round

  const auto& records = fixture.canvas.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].op, CanvasOp::LineTo);
  EXPECT_EQ(records[0].points, (std::vector<DevicePoint>{{10, 20}, {30, 20}}));
  EXPECT_EQ(records[0].pen.color(), kRed);
  EXPECT_EQ(records[0].pen.width(), 3);
  EXPECT_EQ(records[0].pen.mode(), PenMode::Copy);
  EXPECT_FALSE(records[0].clip.has_value());
  EXPECT_EQ(records[1].op, CanvasOp::Rectangle);
  // The corners are sorted on each axis: 40, 30, 5, 10 becomes left 5, top 10, right 40, bottom
  // 30.
  EXPECT_EQ(records[1].rect, (DeviceRect{5, 10, 40, 30}));
  EXPECT_EQ(records[1].pen.mode(), PenMode::Not);
  EXPECT_EQ(records[1].brush.style(), BrushStyle::Clear);
  EXPECT_EQ(records[1].clip, (DeviceRect{0, 0, 100, 100}));
  // Still the end of the line, since a rectangle does not move the current position.
  EXPECT_EQ(canvas.penPos(), (DevicePoint{30, 20}));
}

TEST(RecordingCanvas, LogsTextWithFontAndMovesThePenPastIt) {
  RecordingFixture fixture;
  Canvas& canvas = fixture.canvas;
  canvas.font().setHeight(-20);
  // A quarter turn, in tenths of a degree. It is kept in the record but does not steer the pen,
  // which still moves to the right from 100 to 160.
  canvas.font().setEscapement(900);
  canvas.font().setColor(kBlue);
  // This text comes in as Windows-1252 and the next one as a QString; the records hold both as
  // UTF-8.
  canvas.textOut(100, 50, "Öffner"_w1252);
  canvas.textRect(DeviceRect{0, 0, 40, 12}, 2, 1, QStringLiteral("Schließer"));

  const auto texts = fixture.canvas.recordsOf(CanvasOp::TextOut);
  ASSERT_EQ(texts.size(), 1u);
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // two letters f would become part of \x96.
  EXPECT_EQ(texts[0].text,
            "\xC3\x96"
            "ffner");
  EXPECT_EQ(texts[0].points, (std::vector<DevicePoint>{{100, 50}}));
  EXPECT_EQ(texts[0].font.height(), -20);
  EXPECT_EQ(texts[0].font.escapement(), 900);
  EXPECT_EQ(texts[0].font.color(), kBlue);
  const auto clipped = fixture.canvas.recordsOf(CanvasOp::TextRect);
  ASSERT_EQ(clipped.size(), 1u);
  EXPECT_EQ(clipped[0].rect, (DeviceRect{0, 0, 40, 12}));
  EXPECT_EQ(clipped[0].text,
            "Schlie\xC3\x9F"
            "er");
  // Six characters of 10 pixels; TextRect leaves the current position.
  EXPECT_EQ(canvas.penPos(), (DevicePoint{160, 50}));
}

TEST(RecordingCanvas, DropsDegenerateCallsAndReadsBackPixels) {
  RecordingFixture fixture;
  Canvas& canvas = fixture.canvas;
  const std::array<DevicePoint, 3> three{{{0, 0}, {1, 1}, {2, 2}}};
  const std::array<DevicePoint, 1> one{{{5, 5}}};
  canvas.polyBezier(three);  // not 3n+1 points
  canvas.polygon(one);
  canvas.polyline(one);
  // The surface is 800 wide, so x ends at 799.
  canvas.setPixel(900, 10, kRed);  // outside the surface
  EXPECT_TRUE(fixture.canvas.records().empty());
  canvas.setPixel(7, 8, kRed);
  EXPECT_EQ(canvas.pixel(7, 8), kRed);
  // A pixel that was not set has no colour to report, although it lies on the surface.
  EXPECT_EQ(canvas.pixel(8, 8), Canvas::kInvalidColor);
}

TEST(RecordingCanvas, LogsBitmapsWithSourceAlphaAndStretchMode) {
  RecordingFixture fixture;
  Canvas& canvas = fixture.canvas;
  // The pixels are left unset, as only the picture's size and the rectangles are checked.
  const QImage picture(400, 200, QImage::Format_RGB32);
  canvas.setStretchHalftone(true);
  canvas.drawImage(DeviceRect{0, 0, 100, 100}, picture, DeviceRect{100, 0, 300, 200});
  canvas.alphaBlend(DeviceRect{0, 0, 10, 10}, picture, DeviceRect{0, 0, 400, 200}, 90);
  canvas.drawTransparent(3, 4, picture, RGB(255, 0, 255));
  const auto& records = fixture.canvas.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].op, CanvasOp::DrawImage);
  EXPECT_FALSE(records[0].transparentColor.has_value());
  // drawTransparent is given no size, so the target is the position plus the picture's own 400 by
  // 200: 3 + 400 = 403 and 4 + 200 = 204.
  EXPECT_EQ(records[2].rect, (DeviceRect{3, 4, 403, 204}));
  EXPECT_EQ(records[2].transparentColor, RGB(255, 0, 255));
  EXPECT_EQ(records[0].sourceRect, (DeviceRect{100, 0, 300, 200}));
  EXPECT_EQ(records[0].imageSize, (DeviceSize{400, 200}));
  EXPECT_TRUE(records[0].halftone);
  EXPECT_EQ(records[1].op, CanvasOp::AlphaBlend);
  EXPECT_EQ(records[1].alpha, 90);
}

TEST(RecordingCanvas, ReportsItsRoleDpiAndSurface) {
  FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Picture, 96, DeviceSize{5000, 3500}, metrics);
  const DeviceCaps caps = canvas.deviceCaps();
  EXPECT_EQ(caps.pixelsPerInchX, 96);
  EXPECT_EQ(caps.horzRes, 5000);
  EXPECT_EQ(caps.vertRes, 3500);
  // With no clip set, the whole surface is the clip.
  EXPECT_EQ(canvas.clipRect(), (DeviceRect{0, 0, 5000, 3500}));
  EXPECT_EQ(canvas.role(), CanvasRole::Picture);
}

TEST(FixedTextMetrics, MeasuresByEmHeightAndCharacterCount) {
  FixedTextMetrics metrics;
  Font font;
  font.setHeight(-20);
  // A character is half the em wide and a line is 5/4 of the em high: 4 * 10 = 40 and 20 * 5 / 4 =
  // 25.
  EXPECT_EQ(metrics.textExtent(font, "Wert"), (DeviceSize{40, 25}));
  EXPECT_EQ(metrics.textExtent(font, "\xC3\x96l"), (DeviceSize{20, 25}));  // two code points
  EXPECT_EQ(metrics.cp1252Extent(font, "\xD6l"), (DeviceSize{20, 25}));
  EXPECT_EQ(metrics.textExtent(font, ""), (DeviceSize{0, 25}));
  font.setStyle(kFontBold);
  // Bold widens each character from 10 to 11 and leaves the height alone.
  EXPECT_EQ(metrics.textExtent(font, "Wert"), (DeviceSize{44, 25}));
  font.setHeight(25);  // a cell height
  // The 5/4 taken back: 25 * 4 / 5 = 20.
  EXPECT_EQ(metrics.fontCell(font).emHeight, 20);
  font.setHeight(0);  // 8 points at 96 dpi
  // 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(metrics.fontCell(font).emHeight, 11);
}

TEST(CanvasText, MeasuresThroughTheInstalledService) {
  // The second argument is the character width in percent of the em: with an em of 10 a character
  // is 6 wide, so three make 18.
  FixedTextMetrics metrics(96, 60);
  ScopedTextMetrics installed(metrics);
  EXPECT_EQ(&currentTextMetrics(), &metrics);
  QImage image(10, 10, QImage::Format_RGB32);
  QtCanvas canvas(&image, CanvasRole::Other, 96);
  canvas.font().setHeight(-10);
  EXPECT_EQ(canvas.textWidth("abc"_w1252), 18);
  EXPECT_EQ(canvas.textWidth("\xD6l"), 12);  // plain literals are Windows-1252 too
  // 10 * 5 / 4 = 12.5 comes out as 12.
  EXPECT_EQ(canvas.textHeight("abc"_w1252), 12);
}

TEST(QtTextMetrics, MeasuresEmHeightsCellsAndWidthsOfRealFaces) {
  const QtTextMetrics metrics(96);
  EXPECT_EQ(metrics.pixelsPerInch(), 96);
  // A resolution of 0 falls back to 96.
  EXPECT_EQ(QtTextMetrics(0).pixelsPerInch(), 96);
  Font font;
  font.setName("Arial");
  font.setHeight(-20);
  const FontCell cell = metrics.fontCell(font);
  EXPECT_EQ(cell.emHeight, 20);
  // The cell includes the internal leading: Arial's is about 15 % of the em.
  EXPECT_GE(cell.cellHeight(), 22);
  EXPECT_LE(cell.cellHeight(), 24);
  const DeviceSize wide = metrics.textExtent(font, "WWWW");
  const DeviceSize narrow = metrics.textExtent(font, "iiii");
  EXPECT_GT(wide.cx, narrow.cx);
  EXPECT_EQ(wide.cy, cell.cellHeight());
  // Widths add up exactly here: two letters measure half of four, with no rounding left over.
  EXPECT_EQ(metrics.textExtent(font, "WW").cx * 2, wide.cx);

  // A positive height is the cell height: the em comes out smaller.
  Font cellFont = font;
  cellFont.setHeight(cell.cellHeight());
  // The way back from the cell height measured above has to end at the em of 20 it came from.
  EXPECT_EQ(metrics.fontCell(cellFont).emHeight, 20);
}

}  // namespace
}  // namespace kd
