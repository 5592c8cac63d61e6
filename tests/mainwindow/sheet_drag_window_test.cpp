// The real main window offscreen: a symbol dragged with the mouse over the
// sheet view moves, and the view shows it at its new place after the
// release.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "model/project_records.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"

namespace kd {
namespace {

class SheetDragWindowTest : public ::testing::Test {
 protected:
  SheetDragWindowTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
    EditorState& state = window.editor();
    Symboldefinition* definition = test::addDefinition(*state.project, 4242);
    definition->drawing->elements.push_back(
        test::makeElement(ElementKind::Viereck, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    placed = test::addPlaced(*state.currentSheet, 4242, 1000, 800);
    state.updatePlacedSymbolBox(placed);
  }

  void showWindow() { test::showSheetWindow(window); }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const { return test::sheetPixel(window, x, y); }

  // The pixels of a small square about `centre` in the shown view.
  QImage around(const QImage& image, QPoint centre) const { return image.copy(centre.x() - 3, centre.y() - 3, 7, 7); }

  Form1 window;
  SymbolListendefinition* placed = nullptr;
};

TEST_F(SheetDragWindowTest, AMouseDragMovesTheSymbolAndTheViewShowsItThere) {
  showWindow();
  const QPoint grab = pixelOf(placed->x - 100, placed->y);  // on the box's left side
  const QImage before = window.PaintBox1->composedImage();
  QTest::mouseMove(window.PaintBox1, grab);
  ASSERT_EQ(window.editor().hover.object, placed);
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
  const QPoint target = grab + QPoint(120, 0);
  for (const QPoint& at : {grab + QPoint(60, 0), target}) {
    QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window.PaintBox1, &move);
  }
  EXPECT_TRUE(window.sheetEditor().editorState().Dragging);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, target);
  QApplication::processEvents();

  const std::int32_t expectedX =
      1000 + window.sheetEditor().SnapToGrid(static_cast<std::int32_t>(120 / window.Zoom), kSnapDistance);
  EXPECT_EQ(placed->x, expectedX);
  EXPECT_EQ(placed->y, 800);
  const QImage after = window.PaintBox1->composedImage();
  // The left side now stands where the mouse left it, and no longer where it was.
  const QPoint newSide = pixelOf(placed->x - 100, placed->y);
  EXPECT_NE(around(after, newSide), around(before, newSide));
  EXPECT_NE(around(after, grab), around(before, grab));
  EXPECT_EQ(around(after, grab + QPoint(0, 200)), around(before, grab + QPoint(0, 200)));
}

}  // namespace
}  // namespace kd
