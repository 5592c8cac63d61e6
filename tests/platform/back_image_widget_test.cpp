// The back-image widget: drawing outside the paint event shows on the next
// repaint, overlays lie over the back image without changing it, a thin
// line on a layer repaints only its box, and a resize keeps the canvases and
// what was drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/qt/back_image_widget.h"
#include "support/repainted_region.h"

namespace kd {
namespace {

class CountingWidget final : public BackImageWidget {
 public:
  CountingWidget() : BackImageWidget(CanvasRole::SheetView) {}
  int resizes = 0;

 protected:
  void backImageResized() override { ++resizes; }
};

QRgb shownPixel(QWidget& widget, int x, int y) {
  return widget.grab().toImage().pixel(x, y);
}

TEST(BackImageWidget, ShowsWhatWasDrawnOutsideThePaintEvent) {
  CountingWidget widget;
  widget.resize(60, 40);
  widget.show();
  EXPECT_EQ(widget.canvas().role(), CanvasRole::SheetView);
  widget.canvas().brush().setColor(kRed);
  widget.canvas().pen().setStyle(PenStyle::Clear);
  widget.canvas().fillRect(DeviceRect{10, 10, 20, 20});
  EXPECT_EQ(shownPixel(widget, 15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(shownPixel(widget, 25, 25), qRgb(255, 255, 255));
}

TEST(BackImageWidget, OverlaysShowOverTheBackImageAndLeaveItAlone) {
  CountingWidget widget;
  widget.resize(60, 40);
  widget.show();
  widget.canvas().brush().setColor(RGB(0, 0, 255));
  widget.canvas().fillRect(DeviceRect{0, 0, 30, 40});

  widget.previewCanvas().brush().setColor(RGB(0, 255, 0));
  widget.previewCanvas().fillRect(DeviceRect{5, 5, 10, 10});
  widget.xorCanvas().pen().setColor(kWhite);
  widget.xorCanvas().moveTo(0, 20);
  widget.xorCanvas().lineTo(60, 20);

  EXPECT_EQ(shownPixel(widget, 7, 7), qRgb(0, 255, 0));
  EXPECT_EQ(shownPixel(widget, 10, 20), qRgb(255, 255, 0));  // blue inverted
  EXPECT_EQ(shownPixel(widget, 40, 20), qRgb(0, 0, 0));      // white inverted
  EXPECT_EQ(widget.backImage().pixel(7, 7), qRgb(0, 0, 255));
  EXPECT_EQ(widget.backImage().pixel(10, 20), qRgb(0, 0, 255));

  widget.clearPreview();
  widget.clearXorLayer();
  EXPECT_EQ(shownPixel(widget, 7, 7), qRgb(0, 0, 255));
  EXPECT_EQ(shownPixel(widget, 40, 20), qRgb(255, 255, 255));
}

TEST(BackImageWidget, XorOutlineDrawnTwiceOnTheBackImageDisappears) {
  CountingWidget widget;
  widget.resize(40, 40);
  widget.show();
  const QImage before = widget.backImage().copy();
  Canvas& canvas = widget.canvas();
  canvas.pen().setMode(PenMode::Xor);
  canvas.pen().setColor(kWhite);
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.rectangle(5, 5, 30, 25);
  EXPECT_EQ(shownPixel(widget, 5, 5), qRgb(0, 0, 0));
  canvas.rectangle(5, 5, 30, 25);
  EXPECT_EQ(widget.backImage(), before);
}

TEST(BackImageWidget, ResizeKeepsCanvasesAndContent) {
  CountingWidget widget;
  widget.resize(30, 30);
  widget.show();
  QtCanvas* const canvas = &widget.canvas();
  const int resizesBefore = widget.resizes;
  canvas->setPixel(3, 4, kRed);
  widget.resize(80, 50);
  widget.grab();
  EXPECT_EQ(&widget.canvas(), canvas);
  EXPECT_EQ(widget.resizes, resizesBefore + 1);
  EXPECT_EQ(widget.backImage().size(), QSize(80, 50));
  EXPECT_EQ(widget.backImage().pixel(3, 4), qRgb(255, 0, 0));
  EXPECT_EQ(canvas->deviceCaps().horzRes, 80);
  canvas->setPixel(70, 45, kBlue);
  EXPECT_EQ(shownPixel(widget, 70, 45), qRgb(0, 0, 255));
}

// The images are kept at the largest size the widget had: shrinking and
// growing again within it reuses their pixels. Wrong would be what was drawn
// outside the smaller size showing again, overlay marks that survive the
// resize, or a copy of the back image taken before changing under its
// holder; right: the strips that come back are the background, the overlays
// are clear, and a copy keeps the pixels it had.
TEST(BackImageWidget, GrowingBackWithinTheKeptSizeShowsBackgroundAndClearOverlays) {
  CountingWidget widget;
  widget.resize(80, 60);
  widget.show();
  Canvas& canvas = widget.canvas();
  canvas.pen().setStyle(PenStyle::Clear);
  canvas.brush().setColor(kRed);
  canvas.fillRect(DeviceRect{0, 0, 80, 60});
  widget.previewCanvas().brush().setColor(RGB(0, 255, 0));
  widget.previewCanvas().fillRect(DeviceRect{60, 40, 70, 50});
  widget.xorCanvas().pen().setColor(kWhite);
  widget.xorCanvas().moveTo(0, 55);
  widget.xorCanvas().lineTo(80, 55);
  const QImage copied = widget.backImage();

  widget.resize(50, 30);
  widget.grab();
  canvas.brush().setColor(kBlue);
  canvas.fillRect(DeviceRect{0, 0, 10, 10});
  widget.resize(80, 60);
  const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);

  const struct {
    QPoint at;
    QRgb colour;
  } cases[] = {
      {{5, 5}, qRgb(0, 0, 255)},        // drawn at the small size
      {{20, 20}, qRgb(255, 0, 0)},      // kept from before
      {{65, 45}, qRgb(255, 255, 255)},  // came back: background, no preview
      {{10, 55}, qRgb(255, 255, 255)},  // came back: background, no XOR line
      {{65, 10}, qRgb(255, 255, 255)},
  };
  for (const auto& probe : cases) {
    EXPECT_EQ(shown.pixel(probe.at), probe.colour) << probe.at.x() << "," << probe.at.y();
    EXPECT_EQ(widget.backImage().pixel(probe.at), probe.colour) << probe.at.x() << "," << probe.at.y();
  }
  EXPECT_EQ(copied.size(), QSize(80, 60));
  EXPECT_EQ(copied.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(copied.pixel(65, 45), qRgb(255, 0, 0));
  // Growing beyond the kept size keeps what was drawn as well.
  widget.resize(120, 90);
  widget.grab();
  EXPECT_EQ(widget.backImage().pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(widget.backImage().pixel(100, 80), qRgb(255, 255, 255));
}

// A thin line drawn on a layer repaints its box only, and the screen (the
// window's backing store, not a fresh grab of the widget) shows it over the
// back image exactly: in every direction, dotted, reaching over the edges.
// Wrong would be a box one pixel short at an end, where the screen keeps the
// old pixel, or a line off the widget asking for the whole of it.
TEST(BackImageWidget, AThinLineOnALayerRepaintsItsBoxAndTheScreenShowsIt) {
  CountingWidget widget;
  widget.resize(120, 90);
  widget.show();
  widget.canvas().pen().setStyle(PenStyle::Clear);
  widget.canvas().brush().setColor(RGB(0, 0, 255));
  widget.canvas().fillRect(DeviceRect{0, 0, 60, 90});
  test::RepaintedRegion repainted(widget);
  repainted.take();
  const struct {
    QPoint from, to;
    PenStyle style;
  } cases[] = {
      {{10, 10}, {50, 10}, PenStyle::Solid},   {{50, 20}, {10, 20}, PenStyle::Solid},
      {{30, 70}, {30, 30}, PenStyle::Dot},     {{40, 30}, {90, 80}, PenStyle::Dot},
      {{90, 5}, {70, 40}, PenStyle::Solid},    {{-50, 60}, {20, 85}, PenStyle::Solid},
      {{100, 50}, {400, 50}, PenStyle::Solid},
  };
  for (const auto& line : cases) {
    Canvas& layer = widget.xorCanvas();
    layer.pen().setColor(kWhite);
    layer.pen().setStyle(line.style);
    layer.moveTo(line.from.x(), line.from.y());
    layer.lineTo(line.to.x(), line.to.y());
    const QRect box = repainted.take().boundingRect();
    const QRect lineBox = QRect(line.from, line.to).normalized().intersected(widget.rect());
    EXPECT_TRUE(box.contains(lineBox)) << line.from.x() << "," << line.from.y();
    EXPECT_LE(box.width(), lineBox.width() + 2) << line.from.x() << "," << line.from.y();
    EXPECT_LE(box.height(), lineBox.height() + 2) << line.from.x() << "," << line.from.y();
    const QImage screen = widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, widget.composedImage().convertToFormat(QImage::Format_RGB32))
        << line.from.x() << "," << line.from.y();
  }
}

}  // namespace
}  // namespace kd
