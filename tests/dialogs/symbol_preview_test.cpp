// The symbol frame's preview: its fit-to-picture scale with the guard for an
// extent without width or height, the silver ground, the page drawn, and
// the redraw when the frame's page tab changes.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <memory>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/logic/symbol_frame.h"
#include "dialogs/symbol_frame_widget.h"
#include "dialogs/symbol_preview.h"
#include "geometry/element_transform.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "platform/core/system_colors.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/recording_canvas.h"

namespace kd::test {
namespace {

// A line from (x1, y1) to (x2, y2), drawn on `page` only.
GraphElement lineOnPage(std::int32_t page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  GraphElement line;
  line.kind = ElementKind::Linie;
  line.orMask = 0xFFFFFFFFu;
  line.pageCondition = kPageEqual;
  line.page = static_cast<std::int16_t>(page);
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  return line;
}

// Page 0 ("Aus") holds a horizontal line, page 1 ("Ein") a vertical one.
std::unique_ptr<Symboldefinition> twoPageSymbol() {
  auto symbol = std::make_unique<Symboldefinition>();
  symbol->drawing = std::make_unique<GraphDaten>();
  symbol->drawing->elements.push_back(lineOnPage(0, -100, 0, 100, 0));
  symbol->drawing->elements.push_back(lineOnPage(1, 0, -50, 0, 50));
  const char names[] = "Aus\0Ein\0";
  symbol->drawing->pageNames.assign(names, names + sizeof names - 1);
  return symbol;
}

bool cornersSilver(const QImage& image) {
  const QRgb silver = qRgb(192, 192, 192);
  const int right = image.width() - 1;
  const int bottom = image.height() - 1;
  return image.pixel(0, 0) == silver && image.pixel(right, 0) == silver && image.pixel(0, bottom) == silver &&
         image.pixel(right, bottom) == silver;
}

TEST(SymbolPreview, ScaleFitsTheSmallerRatioAndLeavesOutADimensionWithoutSize) {
  struct Case {
    const char* name;
    BoundingBox extent;
    float scale;
  };
  const Case cases[] = {
      {"wide: the width decides", {-100, -10, 100, 10}, 278.0F / 200.0F},
      {"tall: the height decides", {-10, -100, 10, 100}, 202.0F / 200.0F},
      {"zero high: the width alone", {-139, 40, 139, 40}, 1.0F},
      {"zero wide: the height alone", {7, -202, 7, 202}, 0.5F},
      {"no size at all", {0, 0, 0, 0}, 1.0F},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SymbolPreviewScale(kSymbolPreviewWidth, kSymbolPreviewHeight, c.extent), c.scale) << c.name;
  }
}

TEST(SymbolPreview, SilverGroundWithThePageDrawnAcrossTheCentre) {
  EditorState editor;
  const auto symbol = twoPageSymbol();
  QImage image(kSymbolPreviewWidth, kSymbolPreviewHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    FixedTextMetrics metrics;
    QtCanvas canvas(&image, CanvasRole::Picture, 96, metrics);
    DrawSymbolPreview(canvas, kSymbolPreviewWidth, kSymbolPreviewHeight, symbol.get(), 0, editor, "Arial");
  }
  EXPECT_TRUE(cornersSilver(image));
  // The horizontal line of page 0 runs through the picture's centre.
  EXPECT_NE(image.pixel(kSymbolPreviewWidth / 2, kSymbolPreviewHeight / 2), qRgb(192, 192, 192));

  // Without a definition, and for a page without a visible element (an
  // extent of no width and no height), only the ground is drawn.
  for (std::int32_t page : {-1, 5}) {
    image.fill(Qt::white);
    FixedTextMetrics metrics;
    QtCanvas canvas(&image, CanvasRole::Picture, 96, metrics);
    DrawSymbolPreview(canvas, kSymbolPreviewWidth, kSymbolPreviewHeight, page < 0 ? nullptr : symbol.get(), page,
                      editor, "");
    canvas.setImage(nullptr);
    EXPECT_EQ(image.pixel(kSymbolPreviewWidth / 2, kSymbolPreviewHeight / 2), qRgb(192, 192, 192)) << page;
  }
}

TEST(SymbolPreview, OneStraightLineIsFittedByItsLength) {
  // The line's extent is high by its margin only: the width decides.
  EditorState editor;
  auto symbol = std::make_unique<Symboldefinition>();
  symbol->drawing = std::make_unique<GraphDaten>();
  symbol->drawing->elements.push_back(lineOnPage(0, -100, 0, 100, 0));
  FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Picture, 96, {kSymbolPreviewWidth, kSymbolPreviewHeight}, metrics);
  DrawSymbolPreview(canvas, kSymbolPreviewWidth, kSymbolPreviewHeight, symbol.get(), 0, editor, "");
  const auto lines = canvas.recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  // 278 pixels for the 210 tenths of the line and its margins.
  EXPECT_EQ(lines[0].points.front().y, kSymbolPreviewHeight / 2);
  EXPECT_GT(lines[0].points.front().x, 0);
  EXPECT_LT(lines[0].points.back().x, kSymbolPreviewWidth);
}

TEST(SymbolPreview, SecondPageDrawsThatPagesElementsOnly) {
  EditorState editor;
  const auto symbol = twoPageSymbol();
  FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Picture, 96, {kSymbolPreviewWidth, kSymbolPreviewHeight}, metrics);
  DrawSymbolPreview(canvas, kSymbolPreviewWidth, kSymbolPreviewHeight, symbol.get(), 1, editor, "");
  const auto fills = canvas.recordsOf(CanvasOp::FillRect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].rect, (DeviceRect{0, 0, kSymbolPreviewWidth, kSymbolPreviewHeight}));
  EXPECT_EQ(fills[0].brush.color(), clSilver);
  const auto lines = canvas.recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  // The vertical line, centred: 110 tenths fill the 223 pixels' height.
  EXPECT_EQ(lines[0].points.front().x, kSymbolPreviewWidth / 2);
  EXPECT_EQ(lines[0].points.back().x, kSymbolPreviewWidth / 2);
}

class SymbolPreviewFrameTest : public DialogFixture {
 protected:
  SymbolPreviewFrameTest() {
    catalogue.add(symbolFrameRegistration());
    definition->drawing = std::move(twoPageSymbol()->drawing);
  }
};

TEST_F(SymbolPreviewFrameTest, ChoosingTheSecondTabRedrawsThePreviewForThatPage) {
  auto expected = [&](std::int32_t page) {
    QImage image(kSymbolPreviewWidth, kSymbolPreviewHeight, QImage::Format_RGB32);
    QtCanvas canvas(&image, CanvasRole::Picture, 96);
    DrawSymbolPreview(canvas, kSymbolPreviewWidth, kSymbolPreviewHeight, definition, page, editor, "");
    canvas.setImage(nullptr);
    return image;
  };
  QImage first;
  QImage second;
  QStringList tabs;
  dialog().setRunner([&](TObjekt_Eigenschaften& shown) {
    PropertyFrame* frame = shown.frame(FrameSlot::Symbol1);
    QLabel* picture = frame->label("Bild");
    QTabBar* pages = frame->tabs("Seiten");
    for (int tab = 0; tab < pages->count(); ++tab) tabs << pages->tabText(tab);
    first = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    pages->setCurrentIndex(1);
    second = picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    return kModalCancel;
  });
  EXPECT_FALSE(edit(3, definition));
  EXPECT_EQ(tabs, (QStringList{"Aus", "Ein"}));
  ASSERT_EQ(first.size(), QSize(kSymbolPreviewWidth, kSymbolPreviewHeight));
  EXPECT_TRUE(cornersSilver(first));
  EXPECT_EQ(first, expected(0));
  EXPECT_EQ(second, expected(1));
  EXPECT_NE(first, second);
}

// A square from (-100, -100) to (100, 100): the preview's height binds its
// scale, so its top and bottom edges lie near the picture's edges. Wrong: the
// picture was drawn 21 pixels taller than its label and centred in it, so
// the label cut off the square's top and bottom edges. Right: the label
// shows the picture drawn at its own size, the whole square.
TEST_F(SymbolPreviewFrameTest, TheLabelShowsTheWholeSymbol) {
  definition->drawing->elements.clear();
  GraphElement& square = definition->drawing->elements.emplace_back();
  square.kind = ElementKind::Viereck;
  square.orMask = 0xFFFFFFFFu;
  square.x1 = square.shape.x4 = -100;
  square.y1 = square.y2 = -100;
  square.x2 = square.shape.x3 = 100;
  square.shape.y3 = square.shape.y4 = 100;
  QImage shown;
  QSize labelSize;
  dialog().setRunner([&](TObjekt_Eigenschaften& shownDialog) {
    QLabel* picture = shownDialog.frame(FrameSlot::Symbol1)->label("Bild");
    labelSize = picture->size();
    shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return kModalCancel;
  });
  EXPECT_FALSE(edit(3, definition));
  ASSERT_EQ(labelSize, QSize(278, 202));
  QImage expected(labelSize, QImage::Format_RGB32);
  {
    QtCanvas canvas(&expected, CanvasRole::Picture, 96);
    DrawSymbolPreview(canvas, labelSize.width(), labelSize.height(), definition, 0, editor, "");
  }
  EXPECT_EQ(shown, expected);
  // Both horizontal edges cross the label's middle column: one above the
  // middle, one below.
  std::vector<int> edgeRows;
  for (int row = 0; row < labelSize.height(); ++row) {
    if (shown.pixel(labelSize.width() / 2, row) != qRgb(192, 192, 192)) edgeRows.push_back(row);
  }
  ASSERT_EQ(edgeRows.size(), 2u);
  EXPECT_LT(edgeRows[0], labelSize.height() / 4);
  EXPECT_GT(edgeRows[1], labelSize.height() * 3 / 4);
}

}  // namespace
}  // namespace kd::test
