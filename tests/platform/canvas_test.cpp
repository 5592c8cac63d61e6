// The Qt canvas on images: the Windows pixel rules the drawing code relies
// on, pen modes, brushes, text placement (by geometry, never by glyph
// shapes), bitmaps and the clip.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "platform/qt/recording_canvas.h"

namespace kd {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Fully opaque white: for an RGB32 image QImage::pixel() reports alpha 255 whatever is stored, so
// a plain comparison with this value or with qRgb() holds.
constexpr QRgb kWhitePixel = 0xFFFFFFFF;

QImage whiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Pixels that are not white.
PixelSet inkedPixels(const QImage& image) {
  // White counts as not drawn, so a test has to draw in a colour, or a pen mode, whose result on
  // white is something else; white ink would be missed here.
  PixelSet result;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kWhitePixel) result.insert({x, y});
    }
  }
  return result;
}

// Inclusive bounding box of a pixel set: left, top, right, bottom.
std::array<int, 4> boundingBox(const PixelSet& pixels) {
  // The start values lie outside every image used here, so the first pixel replaces all four. An
  // empty set keeps {1048576, 1048576, -1, -1}, an inverted box that matches no expected one, so a
  // test whose drawing failed cannot pass.
  std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
  for (const auto& [x, y] : pixels) {
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
  return box;
}

PixelSet rectangleOutline(int left, int top, int right, int bottom) {
  PixelSet result;
  // Right and bottom are inclusive here, unlike in the canvas calls: rectangle(0, 0, 10, 10) is
  // compared with rectangleOutline(0, 0, 9, 9). The corners are inserted by both loops and the set
  // drops the repeats, leaving 36 pixels for that box.
  for (int x = left; x <= right; ++x) result.insert({x, top}), result.insert({x, bottom});
  for (int y = top; y <= bottom; ++y) result.insert({left, y}), result.insert({right, y});
  return result;
}

// A canvas on its own image, finished with flush() before the image is read.
struct ImageFixture {
  explicit ImageFixture(int width = 24, int height = 24) : image(whiteImage(width, height)) {}
  // Returns a reference to the image the canvas still draws on, so later drawing can change what
  // the caller holds. A test that goes on drawing calls this again before it reads pixels.
  const QImage& finished() {
    canvas.flush();
    return image;
  }
  // Has to stay declared before canvas, which takes its address: members are built in declaration
  // order and destroyed in reverse, so the image exists for the whole life of the canvas.
  QImage image;
  QtCanvas canvas{&image, CanvasRole::Other, 96};
};

TEST(CanvasPixelRules, RectangleOutlineExcludesRightAndBottomEdge) {
  ImageFixture fixture;
  fixture.canvas.brush().setStyle(BrushStyle::Clear);
  fixture.canvas.rectangle(0, 0, 10, 10);
  EXPECT_EQ(inkedPixels(fixture.finished()), rectangleOutline(0, 0, 9, 9));
}

TEST(CanvasPixelRules, RectangleFillsInsideItsOutline) {
  ImageFixture fixture;
  fixture.canvas.brush().setColor(kRed);
  fixture.canvas.rectangle(2, 2, 8, 8);
  const QImage& image = fixture.finished();
  EXPECT_EQ(boundingBox(inkedPixels(image)), (std::array<int, 4>{2, 2, 7, 7}));
  // The box covers 2 to 7 because 8 is excluded. Its corners carry the default black pen, and (3,
  // 3) and (6, 6) are the first and last pixels inside the outline, so a fill short by one pixel
  // on either side shows.
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(6, 6), qRgb(255, 0, 0));
}

// Without a pen the fill ends one pixel earlier than an outlined box would: rectangle(2, 2, 8, 8)
// reaches 7 with a pen and 6 without one. Code that wants the full area uses fillRect, which fills
// up to the excluded edge.
TEST(CanvasPixelRules, RectangleWithoutPenFillsOnePixelLess) {
  ImageFixture fixture;
  fixture.canvas.pen().setStyle(PenStyle::Clear);
  fixture.canvas.brush().setColor(kRed);
  fixture.canvas.rectangle(2, 2, 8, 8);
  EXPECT_EQ(boundingBox(inkedPixels(fixture.finished())), (std::array<int, 4>{2, 2, 6, 6}));
}

TEST(CanvasPixelRules, EllipseStaysInsideItsBoxLessRightAndBottomEdge) {
  ImageFixture fixture;
  fixture.canvas.brush().setStyle(BrushStyle::Clear);
  fixture.canvas.ellipse(0, 0, 10, 10);
  EXPECT_EQ(boundingBox(inkedPixels(fixture.finished())), (std::array<int, 4>{0, 0, 9, 9}));
}

TEST(CanvasPixelRules, LineToLeavesOutItsEndPixel) {
  ImageFixture fixture;
  fixture.canvas.moveTo(0, 0);
  fixture.canvas.lineTo(10, 0);
  fixture.canvas.moveTo(0, 5);
  fixture.canvas.lineTo(0, 9);
  PixelSet expected;
  for (int x = 0; x <= 9; ++x) expected.insert({x, 0});
  for (int y = 5; y <= 8; ++y) expected.insert({0, y});
  EXPECT_EQ(inkedPixels(fixture.finished()), expected);
  // The current position is the full end point although its pixel was left out. A following lineTo
  // therefore starts by lighting that pixel, so chained lines have neither a gap nor a pixel drawn
  // twice at the joint.
  EXPECT_EQ(fixture.canvas.penPos(), (DevicePoint{0, 9}));
}

TEST(CanvasPixelRules, LinesInEveryDirectionLightTheirStartAndLeaveOutTheirEnd) {
  // Seen from (12, 12) these cover horizontal lines both ways, straight up, the exact diagonal to
  // (21, 3), and slopes that are mainly horizontal or mainly vertical. They stay inside the 24 by
  // 24 image, as the pixel count below needs.
  const DevicePoint ends[] = {{22, 12}, {22, 19}, {15, 20}, {9, 19}, {2, 12}, {4, 5}, {12, 2}, {21, 3}, {18, 10}};
  for (const DevicePoint end : ends) {
    ImageFixture fixture;
    fixture.canvas.moveTo(12, 12);
    fixture.canvas.lineTo(end.x, end.y);
    const PixelSet pixels = inkedPixels(fixture.finished());
    // A thin line lights one pixel per step along its longer axis, and leaving out the end makes
    // the count equal to the distance. To (22, 19) that is max(10, 7) = 10 pixels, to (18, 10) it
    // is max(6, 2) = 6.
    const int length = std::max(std::abs(end.x - 12), std::abs(end.y - 12));
    EXPECT_TRUE(pixels.count({12, 12})) << end.x << "," << end.y;
    EXPECT_FALSE(pixels.count({end.x, end.y})) << end.x << "," << end.y;
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(length)) << end.x << "," << end.y;
  }
}

TEST(CanvasPixelRules, LinesFarBeyondTheSurfaceDrawOnlyTheirVisiblePart) {
  ImageFixture fixture;
  // The two ends are 4,000,000,000 apart, more than a 32-bit int holds, so the clipping must
  // compute in a wider type. Of the whole line, the 24 pixels of row 5 have to remain.
  fixture.canvas.moveTo(-2000000000, 5);
  fixture.canvas.lineTo(2000000000, 5);
  fixture.canvas.moveTo(-100000, -100000);
  fixture.canvas.lineTo(-100000, 100000);  // never visible
  PixelSet expected;
  for (int x = 0; x < 24; ++x) expected.insert({x, 5});
  EXPECT_EQ(inkedPixels(fixture.finished()), expected);
}

TEST(CanvasPixelRules, PolylineDrawsLikeChainedLineTo) {
  ImageFixture fixture;
  const std::array<DevicePoint, 3> points{{{1, 1}, {6, 1}, {6, 5}}};
  // A position away from the shape shows that polyline neither starts from the current position
  // nor moves it: the points begin at (1, 1), and (20, 20) is still the position afterwards.
  fixture.canvas.moveTo(20, 20);
  fixture.canvas.polyline(points);
  PixelSet expected;
  for (int x = 1; x <= 6; ++x) expected.insert({x, 1});
  // The corner (6, 1) comes from the first loop and the last point (6, 5) is left out, so the
  // second segment adds rows 2 to 4.
  for (int y = 2; y <= 4; ++y) expected.insert({6, y});
  EXPECT_EQ(inkedPixels(fixture.finished()), expected);
  EXPECT_EQ(fixture.canvas.penPos(), (DevicePoint{20, 20}));
}

TEST(CanvasPixelRules, PolyBezierStrokesTheCurveWithoutFilling) {
  ImageFixture fixture(40, 30);
  fixture.canvas.brush().setColor(kRed);  // curves are never filled
  const std::array<DevicePoint, 4> curve{{{2, 25}, {10, 0}, {30, 0}, {38, 25}}};
  fixture.canvas.polyBezier(curve);
  const PixelSet pixels = inkedPixels(fixture.finished());
  const std::array<int, 4> box = boundingBox(pixels);
  // From its first point, without the end pixel, through the apex at three
  // quarters of the controls' height.
  EXPECT_TRUE(pixels.count({2, 25}));
  EXPECT_FALSE(pixels.count({38, 25}));
  EXPECT_EQ(box[0], 2);
  EXPECT_EQ(box[3], 25);
  // Halfway along the curve the height is (25 + 3 * 0 + 3 * 0 + 25) / 8 = 6.25, so the top row is
  // 6, with one row of tolerance for how the curve is split into lines.
  EXPECT_NEAR(box[1], 6, 1);
  EXPECT_LE(box[2], 38);
  // This point lies well under the arc, where a filled shape would show the red brush. The image
  // may be read directly because finished() has flushed the canvas above.
  EXPECT_EQ(fixture.image.pixel(20, 15), kWhitePixel);
}

TEST(CanvasPixelRules, SetPixelSetsExactlyOnePixelWhateverThePen) {
  ImageFixture fixture;
  fixture.canvas.pen().setWidth(5);
  fixture.canvas.pen().setMode(PenMode::Xor);
  // Were the Xor mode applied, RGB(1, 2, 3) on white would read back as (254, 253, 252), and a pen
  // of width 5 would mark neighbours as well. Column 24, checked last, is the first one beyond the
  // image and gives the invalid colour.
  fixture.canvas.setPixel(4, 7, RGB(1, 2, 3));
  EXPECT_EQ(inkedPixels(fixture.finished()), (PixelSet{{4, 7}}));
  EXPECT_EQ(fixture.canvas.pixel(4, 7), RGB(1, 2, 3));
  EXPECT_EQ(fixture.canvas.pixel(24, 0), Canvas::kInvalidColor);
}

TEST(CanvasPixelRules, FillRectAndFrameRectUseTheBrushWithoutPen) {
  ImageFixture fixture;
  fixture.canvas.pen().setColor(kBlue);
  fixture.canvas.brush().setColor(kRed);
  fixture.canvas.fillRect(DeviceRect{2, 3, 5, 6});
  fixture.canvas.brush().setColor(kBlack);
  fixture.canvas.frameRect(DeviceRect{10, 10, 14, 13});
  const QImage& image = fixture.finished();
  PixelSet red;
  PixelSet black;
  // Everything that is not pure red lands in the black set, so a stray blue pixel from the pen
  // would break the comparison with the outline below.
  for (const auto& [x, y] : inkedPixels(image)) (image.pixel(x, y) == qRgb(255, 0, 0) ? red : black).insert({x, y});
  EXPECT_EQ(boundingBox(red), (std::array<int, 4>{2, 3, 4, 5}));
  // Right and bottom are excluded: {2, 3, 5, 6} covers columns 2 to 4 and rows 3 to 5, which is 3
  // * 3 = 9 pixels.
  EXPECT_EQ(red.size(), 9u);
  EXPECT_EQ(black, rectangleOutline(10, 10, 13, 12));
}

TEST(CanvasPixelRules, NothingIsAntialiased) {
  ImageFixture fixture(40, 40);
  fixture.canvas.pen().setWidth(3);
  fixture.canvas.brush().setColor(kRed);
  fixture.canvas.ellipse(3, 3, 30, 25);
  fixture.canvas.moveTo(2, 38);
  fixture.canvas.lineTo(37, 31);
  const QImage& image = fixture.finished();
  for (const auto& [x, y] : inkedPixels(image)) {
    const QRgb value = image.pixel(x, y);
    // Black pen, red brush and white ground are the three colours in play. A softened edge would
    // be a mixture of them, which fails here at the first such pixel.
    EXPECT_TRUE(value == qRgb(0, 0, 0) || value == qRgb(255, 0, 0)) << x << "," << y;
  }
}

TEST(CanvasPens, WidePenHasRoundEndsCentredOnTheLine) {
  ImageFixture narrow(30, 30);
  narrow.canvas.pen().setWidth(3);
  narrow.canvas.moveTo(5, 10);
  narrow.canvas.lineTo(15, 10);
  // Width 3: rows 9..11, and the caps reach one pixel past both end points.
  EXPECT_EQ(boundingBox(inkedPixels(narrow.finished())), (std::array<int, 4>{4, 9, 16, 11}));

  // A wider pen shows that the caps are round: the corners beyond the end
  // points stay empty while the middle row reaches the full radius.
  ImageFixture wide(40, 40);
  wide.canvas.pen().setWidth(9);
  wide.canvas.moveTo(10, 20);
  wide.canvas.lineTo(25, 20);
  const PixelSet pixels = inkedPixels(wide.finished());
  // Width 9 means four pixels on either side of the middle one: the caps reach 10 - 4 = 6 and 25 +
  // 4 = 29 on row 20, and the line reaches row 16 above its start. Square caps would also ink (6,
  // 16) and (29, 24).
  EXPECT_TRUE(pixels.count({6, 20}));
  EXPECT_TRUE(pixels.count({29, 20}));
  EXPECT_FALSE(pixels.count({6, 16}));
  EXPECT_FALSE(pixels.count({29, 24}));
  EXPECT_TRUE(pixels.count({10, 16}));
}

TEST(CanvasPens, StyledPensDashOnlyWhenOnePixelWide) {
  ImageFixture thin(40, 4);
  thin.canvas.pen().setStyle(PenStyle::Dash);
  thin.canvas.moveTo(0, 1);
  thin.canvas.lineTo(40, 1);
  const QImage& thinImage = thin.finished();
  // 18 pixels on, 6 off.
  EXPECT_NE(thinImage.pixel(17, 1), kWhitePixel);
  // The first gap is pixels 18 to 23 and the next dash begins at 24, so these probes sit on both
  // sides of each change and catch a pattern shifted by one.
  EXPECT_EQ(thinImage.pixel(18, 1), kWhitePixel);
  EXPECT_EQ(thinImage.pixel(23, 1), kWhitePixel);
  EXPECT_NE(thinImage.pixel(24, 1), kWhitePixel);

  ImageFixture wide(40, 6);
  wide.canvas.pen().setStyle(PenStyle::Dash);
  wide.canvas.pen().setWidth(2);
  wide.canvas.moveTo(2, 2);
  wide.canvas.lineTo(36, 2);
  const QImage& wideImage = wide.finished();
  // At width 2 the dash style is ignored and the line is solid. A dash pattern starting at x 2
  // would leave a gap from about x 20 on. The end at 36 is inked too, since a wide line does not
  // leave out its end.
  for (int x = 2; x <= 36; ++x) EXPECT_NE(wideImage.pixel(x, 2), kWhitePixel) << x;
}

TEST(CanvasPens, InsideFramePenKeepsAWideOutlineInsideTheBox) {
  ImageFixture centred(30, 30);
  centred.canvas.pen().setWidth(5);
  centred.canvas.brush().setStyle(BrushStyle::Clear);
  centred.canvas.rectangle(5, 5, 20, 20);
  // The outline runs through 5 and 19, and a pen of width 5 lies two pixels to either side of it:
  // 5 - 2 = 3 and 19 + 2 = 21.
  EXPECT_EQ(boundingBox(inkedPixels(centred.finished())), (std::array<int, 4>{3, 3, 21, 21}));

  ImageFixture inside(30, 30);
  inside.canvas.pen().setWidth(5);
  inside.canvas.pen().setStyle(PenStyle::InsideFrame);
  inside.canvas.brush().setStyle(BrushStyle::Clear);
  inside.canvas.rectangle(5, 5, 20, 20);
  inside.canvas.ellipse(5, 5, 20, 20);
  // The whole width of the pen goes inwards, so the outer edge stays at 5 and 19. Rectangle and
  // ellipse share one image, so either of them reaching outside the box would widen it.
  EXPECT_EQ(boundingBox(inkedPixels(inside.finished())), (std::array<int, 4>{5, 5, 19, 19}));
}

TEST(CanvasPens, ClearPenDrawsNoLine) {
  ImageFixture fixture;
  fixture.canvas.pen().setStyle(PenStyle::Clear);
  fixture.canvas.moveTo(0, 0);
  fixture.canvas.lineTo(20, 20);
  EXPECT_TRUE(inkedPixels(fixture.finished()).empty());
}

// A picture with some variety, so that a wrong restore shows.
QImage stripedImage() {
  QImage image(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y) {
    // Red and green rise by 8 per column and row, at most 31 * 8 = 248, and blue alternates like a
    // chessboard, so all pixels differ from one another and one that is not put back cannot look
    // right by accident.
    for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgb(x * 8, y * 8, (x + y) % 2 ? 200 : 30));
  }
  return image;
}

TEST(CanvasPenModes, DrawingTwiceWithNotRestoresTheImage) {
  for (int width : {1, 3}) {
    QImage image = stripedImage();
    // A deep copy with its own pixels, which drawing through the canvas into image cannot reach.
    const QImage original = image.copy();
    QtCanvas canvas(&image, CanvasRole::SheetView, 96);
    canvas.pen().setWidth(width);
    canvas.pen().setMode(PenMode::Not);
    canvas.brush().setStyle(BrushStyle::Clear);
    const std::array<DevicePoint, 4> outline{{{2, 2}, {25, 5}, {20, 28}, {4, 18}}};
    canvas.polygon(outline);
    canvas.rectangle(5, 5, 20, 16);
    canvas.ellipse(8, 3, 30, 29);
    canvas.flush();
    // Ensures that the first pass changed something; without this a canvas that drew nothing would
    // pass the comparison after the second pass.
    EXPECT_NE(image, original) << "width " << width;
    // Inverting twice restores a pixel, so the second pass must repeat the same shapes with the
    // same pen. Their overlaps do no harm, because a pixel touched by two shapes is inverted an
    // even number of times in all.
    canvas.polygon(outline);
    canvas.rectangle(5, 5, 20, 16);
    canvas.ellipse(8, 3, 30, 29);
    canvas.flush();
    EXPECT_EQ(image, original) << "width " << width;
  }
}

// Traced for the red channel, 0x33 under pen 0x0F: Copy gives 0x0F, Not ignores the pen and gives
// the complement 0xCC, Xor gives 0x33 ^ 0x0F = 0x3C, and NotXor is the complement of that, 0xC3.
TEST(CanvasPenModes, XorAndNotXorCombineThePenWithTheImage) {
  struct Case {
    PenMode mode;
    QRgb expected;
  };
  // Background 0x336699, pen 0x0F0F0F (as RGB).
  const Case cases[] = {
      {PenMode::Copy, qRgb(0x0F, 0x0F, 0x0F)},
      {PenMode::Not, qRgb(0xCC, 0x99, 0x66)},
      {PenMode::Xor, qRgb(0x3C, 0x69, 0x96)},
      {PenMode::NotXor, qRgb(0xC3, 0x96, 0x69)},
  };
  for (const Case& testCase : cases) {
    QImage image(10, 3, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    QtCanvas canvas(&image, CanvasRole::Other, 96);
    canvas.pen().setColor(RGB(0x0F, 0x0F, 0x0F));
    canvas.pen().setMode(testCase.mode);
    canvas.moveTo(0, 1);
    canvas.lineTo(10, 1);
    canvas.flush();
    EXPECT_EQ(image.pixel(5, 1), testCase.expected) << static_cast<int>(testCase.mode);
    EXPECT_EQ(image.pixel(5, 0), qRgb(0x33, 0x66, 0x99));
  }
}

// The order of the two calls matters for whoever uses a brush: setting a colour after Clear makes
// it solid again, so a brush meant to stay clear gets its colour first and its style last. A hatch
// keeps its style through a colour change.
TEST(CanvasBrushes, ColourMakesAClearBrushSolid) {
  Brush brush;
  brush.setStyle(BrushStyle::Clear);
  brush.setColor(kRed);
  EXPECT_EQ(brush.style(), BrushStyle::Solid);
  brush.setStyle(BrushStyle::DiagCross);
  brush.setColor(kBlue);
  EXPECT_EQ(brush.style(), BrushStyle::DiagCross);
}

TEST(CanvasBrushes, SolidAndClearBrushesFillOrLeaveTheInside) {
  ImageFixture solid;
  solid.canvas.pen().setColor(kRed);
  solid.canvas.brush().setColor(kBlue);
  solid.canvas.rectangle(0, 0, 10, 10);
  // Red outline and blue inside together cover the full 10 by 10 box; one gap between the two
  // would make the count less than 100.
  EXPECT_EQ(inkedPixels(solid.finished()).size(), 100u);

  ImageFixture clear;
  clear.canvas.brush().setStyle(BrushStyle::Clear);
  clear.canvas.ellipse(0, 0, 20, 20);
  EXPECT_EQ(clear.finished().pixel(10, 10), kWhitePixel);
}

TEST(CanvasBrushes, DiagonalCrossHatchIsTransparentCrossingDiagonals) {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(QColor(0, 128, 0));
  QtCanvas canvas(&image, CanvasRole::Other, 96);
  canvas.brush().setColor(kBlack);
  canvas.brush().setStyle(BrushStyle::DiagCross);
  canvas.fillRect(DeviceRect{0, 0, 32, 32});
  canvas.flush();
  auto hatched = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
  int hatchedCount = 0;
  bool falling = false;
  bool rising = false;
  // The loops stay between 1 and 22 because each pixel is compared with its diagonal neighbours
  // and with the pixel 8 further on: 1 - 1 = 0 and 22 + 8 = 30 both lie inside the 32 by 32 image.
  for (int y = 1; y < 23; ++y) {
    for (int x = 1; x < 23; ++x) {
      // Gaps keep what was there; the pattern repeats every 8 pixels.
      EXPECT_TRUE(hatched(x, y) || image.pixel(x, y) == qRgb(0, 128, 0));
      EXPECT_EQ(hatched(x, y), hatched(x + 8, y));
      EXPECT_EQ(hatched(x, y), hatched(x, y + 8));
      if (!hatched(x, y)) continue;
      ++hatchedCount;
      // A hatched pixel must have hatched neighbours on both sides along at least one diagonal.
      // Loose dots, or horizontal and vertical lines, fail this although they could repeat every 8
      // pixels.
      const bool onFalling = hatched(x - 1, y - 1) && hatched(x + 1, y + 1);
      const bool onRising = hatched(x + 1, y - 1) && hatched(x - 1, y + 1);
      EXPECT_TRUE(onFalling || onRising) << x << "," << y;
      falling = falling || onFalling;
      rising = rising || onRising;
    }
  }
  EXPECT_TRUE(falling);
  EXPECT_TRUE(rising);
  // Two one-pixel diagonals in an 8 by 8 tile mark at most 16 of its 64 pixels, about 121 of the
  // 484 looked at. The bounds of 60 and 242 leave room for the exact pattern but exclude a nearly
  // empty or nearly solid fill.
  EXPECT_GT(hatchedCount, 22 * 22 / 8);
  EXPECT_LT(hatchedCount, 22 * 22 / 2);
}

TEST(CanvasFonts, NegativeHeightIsTheEmHeightAndPointsConvertByTheCanvasDpi) {
  QImage image = whiteImage(4, 4);
  QtCanvas screen(&image, CanvasRole::OffscreenSheet, 96);
  screen.font().setName("Arial");
  screen.font().setHeight(-20);
  EXPECT_EQ(screen.textMetrics().fontCell(screen.font()).emHeight, 20);
  EXPECT_EQ(toQFont(screen.font(), 20).pixelSize(), 20);
  // Points are height * 72 / dpi: 20 * 72 / 96 = 15. The other way, 8 points give 8 * 96 / 72 =
  // 10.67, which rounds to 11 and is stored as -11 because an em height is negative.
  EXPECT_EQ(screen.font().size(), 15);
  screen.font().setSize(8);
  EXPECT_EQ(screen.font().height(), -11);

  QtCanvas picture(&image, CanvasRole::Picture, 300);
  picture.font().setSize(12);
  // The same conversion at 300 dpi: 12 * 300 / 72 = 50.
  EXPECT_EQ(picture.font().height(), -50);
  EXPECT_EQ(picture.deviceCaps().pixelsPerInchX, 300);

  // A font taken over from another canvas keeps this canvas's dpi.
  picture.font().assign(screen.font());
  // What assign carries over is the height in pixels, not the size in points, so the picture's
  // font is now 11 pixels high at 300 dpi and would be far smaller on paper than the 12 points set
  // before.
  EXPECT_EQ(picture.font().height(), -11);
  EXPECT_EQ(picture.font().pixelsPerInch(), 300);
}

TEST(CanvasFonts, WindowsFaceNamesResolveToTheLiberationFaces) {
  const std::pair<const char*, const char*> faces[] = {{"Arial", "Liberation Sans"},
                                                       {"Times New Roman", "Liberation Serif"},
                                                       {"Courier New", "Liberation Mono"},
                                                       {"MS Sans Serif", "Liberation Sans"}};
  for (const auto& [windowsName, resolved] : faces) {
    Font font;
    font.setName(windowsName);
    // QFontInfo reports the face Qt really found, while QFont would just repeat the requested
    // name. The test therefore needs the Liberation fonts to be available to Qt on the machine
    // that runs it.
    EXPECT_EQ(QFontInfo(toQFont(font, 20)).family().toStdString(), resolved) << windowsName;
  }
}

// Text geometry is checked through the opaque cell a solid brush paints
// behind the text: its extent is exact, whatever the glyphs look like.
struct TextFixture : ImageFixture {
  TextFixture() : ImageFixture(200, 200) {
    canvas.font().setName("Arial");
    canvas.font().setHeight(-20);
    canvas.brush().setColor(RGB(255, 0, 0));
  }
};

TEST(CanvasText, TextOutPutsTheTopLeftOfTheCellAtThePoint) {
  TextFixture fixture;
  const DeviceSize extent = fixture.canvas.textExtent("Hallo Welt"_w1252);
  // These minimum sizes guard against an empty measurement, from which the box expected below
  // would be meaningless. The height cannot be under 20, the em height the fixture sets.
  ASSERT_GT(extent.cx, 40);
  ASSERT_GE(extent.cy, 20);
  fixture.canvas.textOut(30, 40, "Hallo Welt"_w1252);
  EXPECT_EQ(boundingBox(inkedPixels(fixture.finished())),
            (std::array<int, 4>{30, 40, 30 + extent.cx - 1, 40 + extent.cy - 1}));
  // Writing text moves the current position to the right end of the cell, still at its top edge,
  // so it depends on the same extent as the painted box.
  EXPECT_EQ(fixture.canvas.penPos(), (DevicePoint{30 + extent.cx, 40}));
}

TEST(CanvasText, EscapementTurnsTheTextCounterClockwiseAboutItsTopLeft) {
  TextFixture fixture;
  const DeviceSize extent = fixture.canvas.textExtent("Hallo"_w1252);
  // Escapement counts tenths of a degree, so 900 is a quarter turn. Extents stay those of the
  // unturned text, which is why cx becomes the height of the expected box and cy its width.
  fixture.canvas.font().setEscapement(900);
  EXPECT_EQ(fixture.canvas.textExtent("Hallo"_w1252), extent);
  fixture.canvas.textOut(50, 150, "Hallo"_w1252);
  // The text runs upward from (50, 150); its cell lies to the right of x 50.
  EXPECT_EQ(boundingBox(inkedPixels(fixture.finished())),
            (std::array<int, 4>{50, 150 - extent.cx, 50 + extent.cy - 1, 149}));
}

TEST(CanvasText, ClearBrushLeavesTheCellTransparent) {
  TextFixture fixture;
  // Has to follow the fixture's constructor, which sets the brush colour; a colour set after this
  // would make the brush solid and paint the cell.
  fixture.canvas.brush().setStyle(BrushStyle::Clear);
  fixture.canvas.font().setColor(kBlue);
  fixture.canvas.textOut(10, 10, "Wert"_w1252);
  const QImage& image = fixture.finished();
  const PixelSet ink = inkedPixels(image);
  // Keeps the loop below from passing on an empty set. The loop itself demands pure blue, so it
  // rules out both a painted cell and softened glyph edges.
  ASSERT_FALSE(ink.empty());
  for (const auto& [x, y] : ink) EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 255));
}

TEST(CanvasText, TextRectFillsAndClipsToItsRectangle) {
  TextFixture fixture;
  const DeviceRect box{20, 20, 60, 50};
  fixture.canvas.textRect(box, 22, 25, "Ein Text, der nicht in den Kasten passt"_w1252);
  const QImage& image = fixture.finished();
  EXPECT_EQ(boundingBox(inkedPixels(image)), (std::array<int, 4>{20, 20, 59, 49}));
  // The text cell starts at (22, 25), so this corner lies outside it: red here shows that the
  // whole rectangle is filled and not just the cell behind the text.
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(59, 49), qRgb(255, 0, 0));
}

TEST(CanvasClip, DrawingStaysInsideTheClipRectangle) {
  ImageFixture fixture(30, 30);
  fixture.canvas.setClipRect(DeviceRect{5, 5, 15, 12});
  EXPECT_EQ(fixture.canvas.clipRect(), (DeviceRect{5, 5, 15, 12}));
  fixture.canvas.brush().setColor(kRed);
  // The outline of this rectangle runs along the image's border, outside the clip, so what shows
  // is the red fill cut to columns 5 to 14 and rows 5 to 11. The setPixel after it is outside as
  // well and must leave no mark.
  fixture.canvas.rectangle(0, 0, 30, 30);
  fixture.canvas.setPixel(1, 1, kBlack);
  EXPECT_EQ(boundingBox(inkedPixels(fixture.finished())), (std::array<int, 4>{5, 5, 14, 11}));

  // A new clip replaces the former one rather than narrowing it, since the two have no pixel in
  // common, and it is cut to the 30 by 30 image. Passing nullopt gives the whole image back.
  fixture.canvas.setClipRect(DeviceRect{20, 20, 100, 100});
  EXPECT_EQ(fixture.canvas.clipRect(), (DeviceRect{20, 20, 30, 30}));
  fixture.canvas.setClipRect(std::nullopt);
  EXPECT_EQ(fixture.canvas.clipRect(), (DeviceRect{0, 0, 30, 30}));
}

// Lines along a row or column are filled as runs rather than walked: they
// still light their start, leave out their end and stop at the clip, in
// either direction and in every pen mode.
TEST(CanvasClip, LinesAlongRowsAndColumnsStopAtTheClipInEitherDirection) {
  struct Case {
    DevicePoint from;
    DevicePoint to;
  };
  // Besides long lines crossing the clip both ways, the table has short ones wholly inside it, one
  // of zero length at (7, 7), which draws nothing, and one on row 20, below the clip's last row
  // 17.
  const Case cases[] = {{{0, 8}, {29, 8}},  {{29, 9}, {0, 9}},  {{12, 0}, {12, 29}}, {{13, 29}, {13, 0}},
                        {{6, 10}, {9, 10}}, {{9, 11}, {6, 11}}, {{7, 7}, {7, 7}},    {{2, 20}, {4, 20}}};
  const DeviceRect clip{5, 6, 15, 18};
  // In Xor mode a pixel drawn twice turns white again and would be missing from the set, so this
  // also checks that a run touches each pixel once. Blue on white gives yellow there, which still
  // counts as ink.
  for (const PenMode mode : {PenMode::Copy, PenMode::Xor}) {
    for (const Case& line : cases) {
      ImageFixture fixture(30, 30);
      fixture.canvas.setClipRect(clip);
      fixture.canvas.pen().setMode(mode);
      fixture.canvas.pen().setColor(RGB(0, 0, 255));
      fixture.canvas.moveTo(line.from.x, line.from.y);
      fixture.canvas.lineTo(line.to.x, line.to.y);
      PixelSet expected;
      // The signs of the differences give a step of -1, 0 or 1, and the loop stops before the end
      // point. For (0, 8) to (29, 8) under the clip that leaves columns 5 to 14. It terminates
      // just for straight lines, so a slanted case must not be added to the table.
      const int dx = (line.to.x > line.from.x) - (line.to.x < line.from.x);
      const int dy = (line.to.y > line.from.y) - (line.to.y < line.from.y);
      for (DevicePoint at = line.from; at != line.to; at = DevicePoint{at.x + dx, at.y + dy})
        if (clip.contains(at.x, at.y)) expected.insert({at.x, at.y});
      EXPECT_EQ(inkedPixels(fixture.finished()), expected)
          << line.from.x << "," << line.from.y << " to " << line.to.x << "," << line.to.y;
    }
  }
}

// The display metrics keep fonts and text widths: what they answer from
// memory is what Qt measures, also once a cache was emptied for being full,
// and a font's colour and escapement (no part of its metrics) do not count.
TEST(CanvasFonts, KeptMeasurementsAreWhatQtMeasures) {
  const QtTextMetrics metrics(96);
  const char* const texts[] = {"K1", "230 V", "A", "W", "Schütz -K12", ""};
  const auto qtExtent = [](const Font& font, int emHeight, const char* text) {
    const QFontMetrics reference(toQFont(font, emHeight));
    // The height is ascent plus descent, without the line gap Qt keeps as leading. An empty text
    // is 0 wide but still has this full height.
    return DeviceSize{reference.horizontalAdvance(QString::fromUtf8(text)), reference.ascent() + reference.descent()};
  };
  std::vector<Font> fonts;
  for (const char* name : {"Arial", "Times New Roman"}) {
    for (const int height : {-7, -13, 20, 0}) {
      for (const unsigned style : {0u, kFontBold, kFontItalic | kFontUnderline}) {
        Font font;
        font.setName(name);
        font.setHeight(height);
        font.setStyle(style);
        fonts.push_back(font);
      }
    }
  }
  // More fonts than are kept, so that the cache is emptied on the way.
  for (int filler = 0; filler < static_cast<int>(QtTextMetrics::kMaxFonts) + 20; ++filler) {
    Font font;  // the default face, in small sizes and every style
    // Height and style together make every filler a different font: the height runs from -1 to -40
    // and the style number rises by one after each 40. Equal fonts would share an entry and might
    // not fill the cache.
    font.setHeight(-1 - filler % 40);
    font.setStyle(static_cast<unsigned>(filler / 40));
    fonts.push_back(font);
  }
  // The second round asks for the same fonts in another colour and turned by 90 degrees, and must
  // get the same sizes, whether they are still kept or were thrown out by the fillers and measured
  // anew.
  for (int round = 0; round < 2; ++round) {
    for (Font font : fonts) {
      font.setColor(round == 0 ? kBlack : RGB(200, 0, 0));
      font.setEscapement(round == 0 ? 0 : 900);
      const FontCell cell = metrics.fontCell(font);
      // Stands after the fontCell call on purpose, so that fillers still take up entries. They are
      // told apart by the default face name, so a listed face with that name would be skipped as
      // well.
      if (font.name() == Font().name()) continue;  // the fillers only empty the cache
      const QFontMetrics reference(toQFont(font, cell.emHeight));
      EXPECT_EQ(cell.ascent, reference.ascent()) << font.name() << " " << font.height();
      EXPECT_EQ(cell.descent, reference.descent()) << font.name() << " " << font.height();
      for (const char* text : texts) {
        const DeviceSize extent = metrics.textExtent(font, text);
        const DeviceSize expected = qtExtent(font, cell.emHeight, text);
        EXPECT_EQ(extent.cx, expected.cx) << font.name() << " " << font.height() << " " << text;
        EXPECT_EQ(extent.cy, expected.cy) << font.name() << " " << font.height() << " " << text;
      }
    }
  }
}

// Texts drawn in turn in several fonts (the canvas keeps the QFont of the
// last one) land where a canvas drawing each on its own puts them.
TEST(CanvasText, TextsInAlternatingFontsDrawAsEachAlone) {
  const auto draw = [](QtCanvas& canvas, int index) {
    canvas.font().setName(index % 2 == 0 ? "Arial" : "Times New Roman");
    canvas.font().setHeight(index % 3 == 0 ? -14 : -22);
    canvas.font().setEscapement(index == 4 ? 900 : 0);
    canvas.brush().setStyle(index == 2 ? BrushStyle::Solid : BrushStyle::Clear);
    canvas.brush().setColor(RGB(255, 255, 0));
    canvas.textOut(10 + index * 30, 60 + index * 15, "Kx7");
  };
  QImage together = whiteImage(220, 160);
  {
    // The inner block ends the canvas before the image is compared, as nothing flushes it after
    // the last two texts.
    QtCanvas canvas(&together, CanvasRole::Other, 96);
    for (int index = 0; index < 6; ++index) {
      draw(canvas, index);
      if (index == 3) canvas.flush();  // a new painter in between
    }
  }
  QImage alone = whiteImage(220, 160);
  for (int index = 0; index < 6; ++index) {
    // A canvas per text starts from default settings and holds no font from the text before, so
    // this image shows what each text looks like without any reuse.
    QtCanvas canvas(&alone, CanvasRole::Other, 96);
    draw(canvas, index);
  }
  EXPECT_EQ(together, alone);
  EXPECT_NE(inkedPixels(together).size(), 0u);
}

// A 4 x 4 picture of four 2 x 2 quadrants: red, green / blue, black.
QImage quadrantImage() {
  QImage image(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const QRgb colours[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(0, 0, 0)}};
      // The row picks the first index: x 3, y 0 gives colours[0][1], green. Four flat colours let
      // the tests below see which part was copied and whether scaling mixed neighbours.
      image.setPixel(x, y, colours[y / 2][x / 2]);
    }
  }
  return image;
}

TEST(CanvasBitmaps, DrawCopiesAndStretchDrawScales) {
  ImageFixture fixture(20, 20);
  // With Xor applied, red on the white ground would come out as cyan, so the red pixels expected
  // below show that the mode is ignored.
  fixture.canvas.pen().setMode(PenMode::Xor);  // bitmaps ignore the pen mode
  fixture.canvas.draw(1, 1, quadrantImage());
  fixture.canvas.stretchDraw(DeviceRect{10, 10, 18, 18}, quadrantImage());
  const QImage& image = fixture.finished();
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 5), kWhitePixel);
  // Scaling 4 pixels to 8 doubles each one, so red fills 10 to 13 and green starts at 14. The
  // probes sit on that border, where smoothing would mix the colours; 18 is the excluded edge.
  EXPECT_EQ(image.pixel(13, 13), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(14, 10), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(10, 17), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(17, 17), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(18, 18), kWhitePixel);
}

TEST(CanvasBitmaps, SourceRectangleChoosesThePartCopied) {
  ImageFixture fixture(10, 10);
  // The source rectangle also leaves out its right and bottom edge: {2, 0, 4, 2} is exactly the
  // green quadrant, stretched here from 2 by 2 to 4 by 4. Reading one column or row too many would
  // bring in another colour.
  fixture.canvas.drawImage(DeviceRect{0, 0, 4, 4}, quadrantImage(), DeviceRect{2, 0, 4, 2});
  const QImage& image = fixture.finished();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, y), qRgb(0, 255, 0)) << x << "," << y;
  }
}

TEST(CanvasBitmaps, AlphaBlendMixesAtConstantAlpha) {
  ImageFixture fixture(10, 10);
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  fixture.canvas.alphaBlend(DeviceRect{0, 0, 2, 2}, red, DeviceRect{0, 0, 2, 2}, 128);
  const QRgb mixed = fixture.finished().pixel(1, 1);
  // Red is 255 in both picture and ground and stays so. Green and blue fall from 255 towards 0 and
  // keep 255 * (255 - 128) / 255 = 127, with a tolerance of one for rounding.
  EXPECT_EQ(qRed(mixed), 255);
  EXPECT_NEAR(qGreen(mixed), 127, 1);
  EXPECT_NEAR(qBlue(mixed), 127, 1);
}

TEST(CanvasBitmaps, TransparentDrawLeavesOutTheBottomLeftColour) {
  QImage glyph(3, 3, QImage::Format_RGB32);
  glyph.fill(QColor(255, 0, 255));
  glyph.setPixel(1, 1, qRgb(0, 0, 0));
  glyph.setPixel(2, 0, qRgb(0, 0, 255));
  ImageFixture fixture(10, 10);
  fixture.canvas.drawTransparent(4, 4, glyph);
  // The given colour takes the place of the bottom-left one: now the black centre is left out and
  // the other eight pixels are copied, magenta included. In the call before it, magenta is left
  // out and just the centre and the blue pixel arrive, at (5, 5) and (6, 4).
  fixture.canvas.drawTransparent(0, 0, glyph, RGB(0, 0, 0));
  const QImage& image = fixture.finished();
  EXPECT_EQ(inkedPixels(image),
            (PixelSet{{5, 5}, {6, 4}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 1), kWhitePixel);
}

TEST(CanvasFocus, FocusRectInvertsADottedFrameAndTakesItAwayAgain) {
  QImage image = stripedImage();
  const QImage original = image.copy();
  QtCanvas canvas(&image, CanvasRole::Other, 96);
  canvas.drawFocusRect(DeviceRect{2, 2, 12, 9});
  canvas.flush();
  // The striped image has (16, 16, 30) at (2, 2), so the inverted dot is (239, 239, 225). Its
  // neighbour (3, 2) falls between dots, while (12, 2), an even number of steps away, is untouched
  // because the right edge is excluded.
  EXPECT_EQ(image.pixel(2, 2), qRgb(255 - 16, 255 - 16, 255 - 30));
  EXPECT_EQ(image.pixel(3, 2), original.pixel(3, 2));
  EXPECT_EQ(image.pixel(12, 2), original.pixel(12, 2));
  canvas.drawFocusRect(DeviceRect{2, 2, 12, 9});
  canvas.flush();
  EXPECT_EQ(image, original);
}

TEST(CanvasDevice, CapabilitiesComeFromTheCanvasAndItsImage) {
  QImage image = whiteImage(1200, 800);
  QtCanvas picture(&image, CanvasRole::Picture, 96);
  const DeviceCaps caps = picture.deviceCaps();
  EXPECT_EQ(caps.pixelsPerInchX, 96);
  EXPECT_EQ(caps.horzRes, 1200);
  EXPECT_EQ(caps.vertRes, 800);
  EXPECT_EQ(caps.physicalOffsetX, 0);
  EXPECT_EQ(picture.role(), CanvasRole::Picture);
  EXPECT_FALSE(isOnScreenSheet(picture.role()));
  EXPECT_TRUE(isOnScreenSheet(CanvasRole::OffscreenSheet));
  EXPECT_TRUE(isOnScreenSheet(CanvasRole::SheetView));
}

// A canvas may be created without an image: drawing on it has no effect, its clip is the empty
// rectangle and reading a pixel gives the invalid colour, so callers need no check of their own
// before drawing.
TEST(CanvasDevice, CanvasWithoutImageDrawsNothing) {
  QtCanvas canvas(nullptr, CanvasRole::Other, 96);
  canvas.rectangle(0, 0, 10, 10);
  canvas.textOut(0, 0, "x"_w1252);
  EXPECT_EQ(canvas.clipRect(), DeviceRect{});
  EXPECT_EQ(canvas.pixel(0, 0), Canvas::kInvalidColor);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// Texts come from the glyphs and positions Qt's shaping gave them the first
// time: every pixel is the one QPainter::drawText puts there, for faces,
// sizes, styles, accented letters, fallback glyphs, controls and positions
// partly off the image, on the first drawing and on later ones.
TEST(CanvasText, KeptShapingDrawsWhatQtDrawsForTheText) {
  struct Face {
    const char* name;
    int height;
    unsigned style;
  };
  const Face faces[] = {{"Arial", -13, 0},
                        {"Arial", -7, kFontBold},
                        {"Times New Roman", -22, kFontItalic},
                        {"Courier New", -30, 0},
                        {"Arial", -16, kFontUnderline}};
  const QString texts[] = {QStringLiteral("Kx7"),
                           QStringLiteral("\u00DCbersicht -Q1"),
                           QStringLiteral("W\u00E4rme 24 V \u20AC"),
                           QStringLiteral(" "),
                           QStringLiteral("fi fl ffi"),
                           QStringLiteral("A\tB"),
                           QStringLiteral("\u03B1\u2192\u03B2 \u2300"),
                           QStringLiteral("\u05D0\u05D1 ab")};
  const DevicePoint places[] = {{5, 5}, {-9, 40}, {150, -6}};
  for (const Face& face : faces) {
    for (const QString& text : texts) {
      for (const DevicePoint place : places) {
        SCOPED_TRACE(std::string(face.name) + " " + std::to_string(face.height) + " " + text.toStdString());
        QImage drawn = whiteImage(200, 60);
        for (int time = 0; time < 2; ++time) {
          // Each pass has its own canvas, which ends before the next one starts and before the
          // comparison, so the second pass can reuse only what outlives a canvas. Nothing is
          // erased in between: a second drawing that put a pixel elsewhere would add ink.
          QtCanvas canvas(&drawn, CanvasRole::OffscreenSheet, 96);
          canvas.font().setName(face.name);
          canvas.font().setHeight(face.height);
          canvas.font().setStyle(face.style);
          canvas.font().setColor(RGB(0, 0, 128));
          canvas.brush().setStyle(BrushStyle::Clear);
          canvas.textOut(place.x, place.y, text);
        }
        Font font;
        font.setName(face.name);
        font.setHeight(face.height);
        font.setStyle(face.style);
        QImage expected = whiteImage(200, 60);
        {
          QPainter painter(&expected);
          painter.setRenderHint(QPainter::Antialiasing, false);
          painter.setRenderHint(QPainter::TextAntialiasing, false);
          // The em height comes from the same metrics the canvas works with, so that the reference
          // differs in how the text is drawn and not in its size.
          painter.setFont(toQFont(font, currentTextMetrics().fontCell(font).emHeight));
          painter.setPen(QColor(0, 0, 128));
          painter.translate(place.x, place.y);
          // drawText places the baseline, textOut the top of the cell, hence the ascent as the
          // vertical offset.
          for (int time = 0; time < 2; ++time) painter.drawText(QPoint(0, painter.fontMetrics().ascent()), text);
        }
        EXPECT_EQ(drawn, expected);
      }
    }
  }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// Small ellipses are stamped from a kept picture: every pixel is the one Qt
// draws for the ellipse in place, for sizes, pens (thin, dashed, wide),
// brushes and positions far from the image's corner, clipped or not.
TEST(CanvasPixelRules, StampedEllipsesAreWhatQtDrawsInPlace) {
  struct Look {
    int penWidth;
    PenStyle penStyle;
    BrushStyle brushStyle;
  };
  const Look looks[] = {{1, PenStyle::Solid, BrushStyle::Clear}, {1, PenStyle::Dash, BrushStyle::Solid},
                        {2, PenStyle::Solid, BrushStyle::Clear}, {3, PenStyle::Solid, BrushStyle::Solid},
                        {6, PenStyle::Solid, BrushStyle::Clear}, {1, PenStyle::Clear, BrushStyle::Solid}};
  std::vector<int> lefts;
  // 61 places from -3 to 5817, so each size is drawn at many distances from the origin, where
  // rounding in the coordinates could differ. As 97 leaves a remainder of 1 when divided by 3, the
  // top edge also shifts by 0, 1 or 2 rows from place to place.
  for (int left = -3; left < 5900; left += 97) lefts.push_back(left);
  for (const Look& look : looks) {
    QImage drawn = whiteImage(6000, 90);
    QImage expected = whiteImage(6000, 90);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Set before the half-pixel translation further down: a clip is taken in the coordinates valid
    // at that moment and would otherwise be shifted with the shapes.
    painter.setClipRect(QRect(0, 0, 5900, 80));
    QPen pen(QColor(0, 128, 0));
    if (look.penStyle == PenStyle::Clear) {
      pen = QPen(Qt::NoPen);
    } else if (look.penWidth <= 1) {
      // Width 0 is Qt's cosmetic pen, one pixel wide under any transformation. The dash pattern of
      // 18 on and 6 off is the one StyledPensDashOnlyWhenOnePixelWide checks.
      pen.setWidth(0);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      if (look.penStyle == PenStyle::Dash) pen.setDashPattern({18, 6});
    } else {
      pen.setWidth(look.penWidth);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      // Qt's integer coordinates are pixel corners. Half a pixel moves the path of a wide pen
      // through the pixel centres, so that the pen lies evenly about the pixels the canvas means.
      painter.translate(0.5, 0.5);
    }
    painter.setPen(pen);
    painter.setBrush(look.brushStyle == BrushStyle::Solid ? QBrush(QColor(200, 0, 0)) : QBrush(Qt::NoBrush));
    QtCanvas canvas(&drawn, CanvasRole::OffscreenSheet, 96);
    canvas.setClipRect(DeviceRect{0, 0, 5900, 80});
    canvas.pen().setWidth(look.penWidth);
    canvas.pen().setStyle(look.penStyle);
    canvas.pen().setColor(RGB(0, 128, 0));
    canvas.brush().setColor(RGB(200, 0, 0));
    // Set after the colour, because setting a colour would turn a Clear brush solid.
    canvas.brush().setStyle(look.brushStyle);
    for (int size = 1; size <= 41; size += 2) {
      for (const int left : lefts) {
        // For size 41 at the first place the top is 287 % 50 + 0 - 2 = 35, and with a height of 41
        // + 13 = 54 the ellipse passes the clip's last row 79. Small sizes lie wholly inside, so
        // both cut and uncut ellipses occur.
        const int top = (size * 7) % 50 + (left % 3) - 2;
        // The canvas excludes the right and bottom edge of its box while Qt's outline reaches the
        // full width, so the box is one larger than Qt's: for size 5 it is 6 wide, for the same
        // six columns of outline.
        canvas.ellipse(left + size, top, left + 2 * size + 1, top + size + size / 3 + 1);
        painter.drawEllipse(QRectF(left + size, top, size, size + size / 3));
      }
    }
    // The painter has to end before expected is read, so that its drawing is complete.
    painter.end();
    SCOPED_TRACE(look.penWidth);
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_NE(drawn, whiteImage(6000, 90));
  }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// Wide lines, polylines and polygons are stamped from kept pictures too:
// every pixel is the one Qt draws for the shape in place, for slanted and
// straight edges, pen widths, a brush or none, at places across two
// binades of the coordinates and across their boundary (2048), near and
// beyond the image's edges, on the first drawing and on later ones.
TEST(CanvasPixelRules, StampedWideShapesAreWhatQtDrawsInPlace) {
  struct Look {
    int penWidth;
    BrushStyle brushStyle;
  };
  const Look looks[] = {{2, BrushStyle::Clear}, {3, BrushStyle::Solid}, {5, BrushStyle::Clear}};
  const std::vector<std::vector<DevicePoint>> shapes = {{{0, 0}, {27, 0}},
                                                        {{0, 31}, {0, 2}},
                                                        {{3, 40}, {30, 0}},
                                                        {{0, 0}, {41, 13}},
                                                        {{0, 0}, {0, 0}},
                                                        {{0, 0}, {30, 0}, {30, 44}, {0, 44}},
                                                        {{5, 0}, {30, 20}, {0, 35}},
                                                        {{0, 10}, {12, 10}, {12, 30}, {40, 30}}};
  std::vector<DevicePoint> places;
  // The top rises by one row per place, starting at -21, so many shapes are partly above the
  // image. The second loop steps by 7 across 2048 (2046, then 2053), and the single place at x
  // 3900 pushes tall shapes past the clip's bottom at 100.
  for (int left = -70; left < 2500; left += 61) places.push_back({left, (left / 61) % 30 - 20});
  for (int left = 1990; left < 2100; left += 7) places.push_back({left, 25});
  places.push_back({3900, 70});
  for (const Look& look : looks) {
    QImage drawn = whiteImage(4000, 110);
    QImage expected = whiteImage(4000, 110);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(0, 0, 3950, 100));
    QPen pen(QColor(160, 0, 0));
    pen.setWidth(look.penWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.translate(0.5, 0.5);
    painter.setPen(pen);
    QtCanvas canvas(&drawn, CanvasRole::OffscreenSheet, 96);
    canvas.setClipRect(DeviceRect{0, 0, 3950, 100});
    canvas.pen().setWidth(look.penWidth);
    canvas.pen().setColor(RGB(160, 0, 0));
    canvas.brush().setColor(RGB(0, 150, 0));
    canvas.brush().setStyle(look.brushStyle);
    // The second pass draws the whole set again in the same order. The colours are opaque, so
    // later shapes cover earlier ones and both pictures must be painted in step; swapping the
    // order on one side would make them differ.
    for (int time = 0; time < 2; ++time) {
      for (std::size_t index = 0; index < shapes.size(); ++index) {
        for (const DevicePoint place : places) {
          std::vector<DevicePoint> points;
          QPolygon polygon;
          for (const DevicePoint point : shapes[index]) {
            points.push_back({point.x + place.x, point.y + place.y});
            polygon << QPoint(point.x + place.x, point.y + place.y);
          }
          // Pairs of points are drawn as lines. Of the longer shapes, the rectangle (index 5) and
          // the step (index 7) are closed polygons and the triangle (index 6) is an open polyline,
          // so inserting a shape changes how those after it are drawn.
          if (points.size() == 2) {
            canvas.moveTo(points[0].x, points[0].y);
            canvas.lineTo(points[1].x, points[1].y);
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(polygon[0], polygon[1]);
          } else if (index % 2 == 1) {
            canvas.polygon(points);
            painter.setBrush(look.brushStyle == BrushStyle::Solid ? QBrush(QColor(0, 150, 0)) : QBrush(Qt::NoBrush));
            painter.drawPolygon(polygon, Qt::OddEvenFill);
          } else {
            canvas.polyline(points);
            // An open polyline is not filled even when the canvas has a solid brush, so the
            // reference drops its brush here.
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(polygon);
          }
        }
      }
    }
    painter.end();
    SCOPED_TRACE(look.penWidth);
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_NE(drawn, whiteImage(4000, 110));
  }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// A spaced line is drawn in one go where the canvas can, the first time as
// one glyph run, the second time from the line's picture made then, later
// from the kept picture: every pixel and the current position are what
// writing its characters one by one gives, for
// faces, styles, accented and fallback characters, overlapping characters,
// solid brushes and turned fonts (both drawn one by one), partly off the
// image; the recording canvas logs one text per character.
TEST(CanvasText, SpacedLinesDrawWhatTheirCharactersDrawOneByOne) {
  struct Case {
    const char* name;
    int height;
    unsigned style;
    int escapement;
    BrushStyle brush;
    std::string text;
    int gap;
    DevicePoint at;
  };
  // The texts are single CP1252 bytes. The literal is split after \xDC because b and e are
  // hexadecimal digits and would be read as part of the escape.
  const Case cases[] = {
      {"Arial", -13, 0, 0, BrushStyle::Clear, "K17 230 V", 3, {5, 5}},
      {"Arial",
       -9,
       kFontBold,
       0,
       BrushStyle::Clear,
       "\xDC"
       "bersicht-Q1 \x80",
       1,
       {-12, 30}},
      {"Times New Roman", -22, kFontItalic, 0, BrushStyle::Clear, "Wfiff", -4, {150, -6}},
      {"Arial", -16, kFontUnderline, 0, BrushStyle::Clear, "X1.2", 2, {40, 20}},
      {"Arial", -16, 0, 0, BrushStyle::Solid, "AB C", -3, {40, 20}},
      {"Arial", -16, 0, 900, BrushStyle::Clear, "AB", 2, {40, 50}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    const auto setUp = [&test](Canvas& canvas) {
      canvas.font().setName(test.name);
      canvas.font().setHeight(test.height);
      canvas.font().setStyle(test.style);
      canvas.font().setEscapement(test.escapement);
      canvas.font().setColor(RGB(0, 0, 128));
      canvas.brush().setColor(RGB(255, 255, 0));
      canvas.brush().setStyle(test.brush);
    };
    std::vector<SpacedCharacter> characters;
    int offset = 0;
    for (const char character : test.text) {
      characters.push_back(SpacedCharacter{character, offset});
      // Offsets count from the start of the line and advance by the width in a default font plus
      // the gap, not by the width in the font being drawn. The characters thus stand where
      // ordinary text would not put them, so drawing the line as plain text cannot pass.
      offset += currentTextMetrics().cp1252Extent(Font{}, std::string(1, character)).cx + test.gap;
    }
    QImage spaced = whiteImage(200, 80);
    QImage single = whiteImage(200, 80);
    DevicePoint spacedEnd;
    DevicePoint singleEnd;
    for (int time = 0; time < 3; ++time) {
      QtCanvas one(&spaced, CanvasRole::OffscreenSheet, 96);
      setUp(one);
      one.spacedTextOut(test.at.x, test.at.y, characters);
      // Overwritten on each pass, so the comparison below sees the position after the third one,
      // when the line comes from the kept picture. It should be the position after the last single
      // character: its offset plus its own width.
      spacedEnd = one.penPos();
      QtCanvas other(&single, CanvasRole::OffscreenSheet, 96);
      setUp(other);
      for (const SpacedCharacter& character : characters)
        other.textOut(test.at.x + character.offset, test.at.y, std::string(1, character.character));
      singleEnd = other.penPos();
    }
    EXPECT_EQ(spaced, single);
    EXPECT_NE(spaced, whiteImage(200, 80));
    EXPECT_EQ(spacedEnd, singleEnd);
  }
  RecordingCanvas recording(CanvasRole::OffscreenSheet, 96, DeviceSize{200, 80}, currentTextMetrics());
  const SpacedCharacter two[] = {{'A', 0}, {'b', 9}};
  recording.spacedTextOut(10, 20, two);
  EXPECT_EQ(recording.records().size(), 2U);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// Every kind of drawing, most of it crossing the rows 14, 40 and 41 where
// the bands of DrawableRowsGetWhatTheWholeImageGets begin.
void drawEveryKind(QtCanvas& canvas) {
  // Meant for a new canvas: it sets what it needs step by step but leaves the last font, brush and
  // pen behind, so two pictures are comparable only when both canvases start from their defaults.
  canvas.pen().setColor(RGB(0, 0, 200));
  canvas.moveTo(3, 2);
  canvas.lineTo(117, 86);  // thin, walked
  canvas.moveTo(60, 0);
  canvas.lineTo(60, 90);  // thin, along a column
  canvas.pen().setStyle(PenStyle::DashDot);
  canvas.moveTo(110, 5);
  canvas.lineTo(20, 80);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setWidth(4);
  canvas.moveTo(10, 30);
  canvas.lineTo(50, 50);  // stamped
  canvas.brush().setColor(RGB(0, 160, 0));
  canvas.ellipse(70, 8, 95, 45);  // stamped
  canvas.pen().setWidth(1);
  canvas.ellipse(-20, 20, 130, 140);  // beyond stamps: Qt's stroker
  canvas.brush().setStyle(BrushStyle::DiagCross);
  const DevicePoint triangle[] = {{5, 60}, {55, 12}, {58, 88}};
  canvas.polygon(triangle);
  canvas.pen().setWidth(3);
  canvas.roundRect(DeviceRect{62, 30, 112, 70}, 16);
  canvas.pen().setWidth(1);
  // The hatch set above survives the change of colour, so this rectangle is hatched in yellow. Its
  // rows 36 to 43 straddle both band edges at 40 and 41, where a pattern started anew in each band
  // would show.
  canvas.brush().setColor(RGB(250, 200, 0));
  canvas.fillRect(DeviceRect{85, 36, 100, 44});
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.font().setName("Arial");
  canvas.font().setHeight(-17);
  canvas.font().setColor(RGB(120, 0, 0));
  canvas.textOut(4, 33, QString::fromUtf8("Äquator gj"));
  const SpacedCharacter spaced[] = {{'K', 0}, {'1', 13}, {'g', 27}};
  canvas.spacedTextOut(70, 31, spaced);
  canvas.spacedTextOut(70, 31, spaced);  // the line's picture is made on its second drawing
  canvas.spacedTextOut(70, 50, spaced);
  canvas.font().setEscapement(900);
  canvas.textOut(100, 60, "Ab");
  canvas.font().setEscapement(0);
  // The top and bottom halves of the picture meet at row 40, exactly where a band begins, so a
  // scaling that counted from the band's first row would pick the wrong colours.
  canvas.stretchDraw(DeviceRect{20, 36, 36, 44}, quadrantImage());
  // Lies in the one-row band and on top of the stretched picture, so it also shows whether the
  // order of drawing is kept.
  canvas.setPixel(30, 40, RGB(255, 0, 255));
}

// A canvas told to keep to some rows of its image (a picture drawn band by
// band) draws into them exactly what it draws there on the whole image,
// however the band edges cut its shapes and texts, and touches no other row:
// the rows outside have no memory behind them in a band.
TEST(CanvasClip, DrawableRowsGetWhatTheWholeImageGets) {
  QImage whole = whiteImage(120, 90);
  {
    QtCanvas canvas(&whole, CanvasRole::Picture, 96);
    drawEveryKind(canvas);
  }
  // A colour the drawing does not use; any other value outside the band at the end means that a
  // row was touched that must not be.
  const QRgb untouched = qRgb(1, 2, 3);
  struct Band {
    int first;
    int count;
  };
  // The bands follow one another without gap or overlap, 14 + 26 + 1 + 49 = 90 rows, so together
  // the four runs check the whole picture, including a band of a single row.
  for (const Band band : {Band{0, 14}, Band{14, 26}, Band{40, 1}, Band{41, 49}}) {
    SCOPED_TRACE(band.first);
    QImage banded(120, 90, QImage::Format_RGB32);
    banded.fill(untouched);
    for (int y = band.first; y < band.first + band.count; ++y)
      std::fill_n(reinterpret_cast<QRgb*>(banded.scanLine(y)), 120, kWhitePixel);
    QtCanvas canvas(&banded, CanvasRole::Picture, 96);
    // Has to come before any drawing, because the limit applies to what is drawn from then on.
    // Coordinates stay those of the whole picture, so drawEveryKind runs unchanged.
    canvas.setDrawableRows(band.first, band.count);
    EXPECT_EQ(canvas.deviceCaps().vertRes, 90);  // the whole picture's size
    // The first row below the band reads as invalid although it is row 14, 40 or 41 of the image;
    // for the last band it is row 90, beyond the image itself.
    EXPECT_EQ(canvas.pixel(5, band.first + band.count), Canvas::kInvalidColor);
    drawEveryKind(canvas);
    canvas.flush();
    int differing = 0;
    for (int y = 0; y < 90; ++y) {
      const bool inside = y >= band.first && y < band.first + band.count;
      // Inside the band a pixel must equal the one of the whole picture, outside it must still
      // have the marker colour. Counting the differences gives one message for a failing band
      // instead of up to 10800.
      for (int x = 0; x < 120; ++x) differing += banded.pixel(x, y) != (inside ? whole.pixel(x, y) : untouched);
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace kd
