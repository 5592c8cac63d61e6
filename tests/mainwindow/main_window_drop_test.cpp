// The real main window offscreen: a symbol dragged from the project tree
// with the mouse lands on the sheet view through the drag manager, and the
// variant picker window chooses by the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "controls/input/drag_manager.h"
#include "controls/input/t_baum.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/variant_popup.h"
#include "model/project_records.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/graph_elements.h"
#include "sheet_window_support.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

int placedCount(const Blattdefinition* sheet) {
  int count = 0;
  for (const SymbolListendefinition* placed = sheet->placedSymbols; placed; placed = placed->next) ++count;
  return count;
}

class MainWindowDropTest : public ::testing::Test {
 protected:
  MainWindowDropTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
    EditorState& state = window.editor();
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    definition = state.NewSymbol(&state.project->symbols, "Lampe", true, -1, -1, std::move(drawing));
    node = window.PListe->GetZweig(definition->objectId, nullptr);
  }

  void showWindow() {
    test::showSheetWindow(window);
    // The project page with the symbol catalogue opened, painted once.
    window.PageControl1->setCurrentIndex(0);
    node->parent->open = true;
    window.PListe->SetScroller();
    QApplication::processEvents();
  }
  QPoint nodePoint() const { return QPoint(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5); }
  // The layers over the back image are empty: the screen shows the sheet alone.
  bool viewShowsOnlyTheSheet() {
    window.PaintBox1->clearXorLayer();
    return window.PaintBox1->composedImage() == window.PaintBox1->backImage();
  }

  Form1 window;
  Symboldefinition* definition = nullptr;
  TreeElement* node = nullptr;
};

TEST_F(MainWindowDropTest, ASymbolDraggedFromTheTreeLandsAtTheSnappedPoint) {
  showWindow();
  ASSERT_NE(node, nullptr);
  Blattdefinition* sheet = window.editor().currentSheet;
  const int before = placedCount(sheet);
  const QPoint start = nodePoint();
  QTest::mousePress(window.PListe, Qt::LeftButton, {}, start);
  ASSERT_EQ(window.PListe->GetMarkiert(), node);
  QTest::mouseMove(window.PListe, start + QPoint(6, 0));
  ASSERT_TRUE(DragManager::instance().dragging());
  const QPoint target(window.PaintBox1->width() / 2, window.PaintBox1->height() / 2);
  QTest::mouseMove(window.PaintBox1, target);
  EXPECT_TRUE(window.sheetDrop().dragState().DragActive);
  EXPECT_EQ(window.sheetDrop().dragState().DragSymbol, definition);
  EXPECT_TRUE(window.sheetDrop().dragState().DragPreviewShown);
  EXPECT_NE(window.PaintBox1->composedImage(), window.PaintBox1->backImage());  // the preview shows
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, target);

  EXPECT_FALSE(DragManager::instance().dragging());
  ASSERT_EQ(placedCount(sheet), before + 1);
  const SymbolListendefinition* placed = sheet->placedSymbols;
  while (placed->next != nullptr) placed = placed->next;
  const ModelPoint expected = window.sheetDrop().dropPoint(target.x(), target.y());
  EXPECT_EQ(placed->x, expected.x);
  EXPECT_EQ(placed->y, expected.y);
  EXPECT_EQ(placed->symbolId, definition->objectId);
  EXPECT_EQ(window.sheetDrop().dragState().DragSymbol, nullptr);
  EXPECT_TRUE(viewShowsOnlyTheSheet());
}

TEST_F(MainWindowDropTest, ADragReleasedOverNoTargetDoesNothing) {
  showWindow();
  Blattdefinition* sheet = window.editor().currentSheet;
  const int before = placedCount(sheet);
  const QPoint start = nodePoint();
  QTest::mousePress(window.PListe, Qt::LeftButton, {}, start);
  QTest::mouseMove(window.PListe, start + QPoint(0, 6));
  QTest::mouseMove(window.PaintBox1, QPoint(100, 100));
  QWidget* bar = window.StatusBar1;
  const QPoint outside(bar->width() / 2, bar->height() / 2);
  QTest::mouseMove(bar, outside);
  EXPECT_FALSE(window.sheetDrop().dragState().DragActive);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, outside);
  EXPECT_FALSE(DragManager::instance().dragging());
  EXPECT_EQ(placedCount(sheet), before);
  EXPECT_TRUE(viewShowsOnlyTheSheet());
}

// A drag given up off the sheet must leave nothing behind: a later drag out
// of a tree with no entry marked carries nothing, so nothing is taken (it
// once placed the symbol of the abandoned drag, or read it after the symbol
// had been deleted).
TEST_F(MainWindowDropTest, AnAbandonedDragLeavesNothingForTheNextDragOfNothing) {
  showWindow();
  Blattdefinition* sheet = window.editor().currentSheet;
  const int before = placedCount(sheet);
  const QPoint start = nodePoint();
  QTest::mousePress(window.PListe, Qt::LeftButton, {}, start);
  QTest::mouseMove(window.PListe, start + QPoint(6, 0));
  QTest::mouseMove(window.PaintBox1, QPoint(120, 120));
  ASSERT_EQ(window.sheetDrop().dragState().DragSymbol, definition);
  QTest::mouseMove(window.PListe, start);  // back over the tree, released there
  QTest::mouseRelease(window.PListe, Qt::LeftButton, {}, start);
  ASSERT_FALSE(DragManager::instance().dragging());

  // The symbol page's tree, clicked open by its tab, has no entry marked.
  QTabBar* tabs = window.PageControl1->tabBar();
  const QPoint tab = tabs->tabRect(1).center();
  ASSERT_EQ(QApplication::widgetAt(tabs->mapToGlobal(tab)), tabs);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tab);
  ASSERT_EQ(window.PageControl1->currentIndex(), 1);
  ASSERT_EQ(window.BListe->GetMarkiert(), nullptr);
  const QPoint empty(window.BListe->width() / 2, window.BListe->height() - 10);
  ASSERT_EQ(QApplication::widgetAt(window.BListe->mapToGlobal(empty)), window.BListe);
  QTest::mousePress(window.BListe, Qt::LeftButton, {}, empty);
  QTest::mouseMove(window.BListe, empty - QPoint(0, 8));
  const QPoint target(window.PaintBox1->width() / 2, window.PaintBox1->height() / 2);
  QTest::mouseMove(window.PaintBox1, target);
  EXPECT_EQ(window.sheetDrop().dragState().DragSymbol, nullptr);
  EXPECT_TRUE(viewShowsOnlyTheSheet());  // no preview of the old symbol
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, target);
  EXPECT_EQ(placedCount(sheet), before);
}

// The variant picker on its own, with a symbol whose drawing the test fills.
class TSetPlatzWindow : public ::testing::Test {
 protected:
  TSetPlatzWindow() {
    services.textReference.display = &metrics;
    symbol.drawing = std::make_unique<GraphDaten>();
  }
  QtTextMetrics metrics;
  ElementDrawServices services;
  TSetPlatz picker{nullptr, services, metrics};
  Symboldefinition symbol;
};

TEST_F(TSetPlatzWindow, APressChoosesTheSlotUnderTheMouse) {
  symbol.drawing->elements.push_back(SymbolBox(40, 60));
  symbol.drawing->pageNames = {'a', '\0', 'b', '\0', 'c', '\0', 'd', '\0'};
  QTimer::singleShot(0, &picker, [this] {
    QTest::mouseMove(&picker, QPoint(125, 206));
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(125, 206));
  });
  EXPECT_EQ(picker.choose(symbol, nullptr, QPoint(400, 300)), 3);
  EXPECT_FALSE(picker.isVisible());
  EXPECT_FALSE(picker.running());
  EXPECT_EQ(picker.picker().SlotCount, 4);
}

// A drop point beyond the screen's edge (at a high zoom the snapped point
// lies far from the mouse). Wrong: the picker opened there, off the screen,
// holding the mouse unseen. Right: it opens whole on the screen, where its
// slots can be clicked.
TEST_F(TSetPlatzWindow, APickerCentredOffTheScreenOpensWholeOnIt) {
  symbol.drawing->elements.push_back(SymbolBox(40, 60));
  symbol.drawing->pageNames = {'a', '\0', 'b', '\0', 'c', '\0', 'd', '\0'};
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const QPoint centre :
       {QPoint(screen.left() - 1250, screen.top() + 300), QPoint(screen.right() + 400, screen.bottom() + 400)}) {
    SCOPED_TRACE(centre.x());
    QRect shownAt;
    QWidget* found = nullptr;
    QTimer::singleShot(0, &picker, [&] {
      shownAt = picker.frameGeometry();
      const QPoint slot(picker.picker().Slots[2].x, picker.picker().Slots[2].y);
      found = QApplication::widgetAt(picker.mapToGlobal(slot));
      QTest::mouseMove(&picker, slot);
      QTest::mouseClick(&picker, Qt::LeftButton, {}, slot);
    });
    EXPECT_EQ(picker.choose(symbol, nullptr, centre), 2);
    EXPECT_TRUE(screen.contains(shownAt)) << shownAt.x() << "," << shownAt.y();
    EXPECT_EQ(found, &picker);
  }
}

// Regression: the round picker draws its highlighted variant 1.3 times larger, and a slot sits 43 pixels from
// the window's edge: a variant wider than tall, highlighted in the left or right slot, reached beyond the round
// window, which cut its outer side off. The highlighted variant stays inside, and is never drawn smaller than
// when it is not highlighted.
TEST_F(TSetPlatzWindow, TheHighlightedVariantStaysWholeInsideTheRoundWindow) {
  GraphElement box = SymbolBox(100, 40);
  box.pageCondition = 3;  // on every page
  symbol.drawing->elements.push_back(std::move(box));
  symbol.drawing->pageNames = {'a', '\0', 'b', '\0'};
  // The drawn pixels of one side of the picture as the window shows it, and whether all lie inside the round
  // window.
  struct Side {
    int left = 1000;
    int right = -1;
    bool inside = true;
  };
  const auto side = [](const QImage& picture, bool leftSide) {
    Side found;
    const double centre = picture.width() / 2.0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (qGray(picture.pixel(x, y)) >= 60 || (x < centre) != leftSide) continue;  // no black drawing
        found.left = std::min(found.left, x);
        found.right = std::max(found.right, x);
        const double dx = x + 0.5 - centre;
        const double dy = y + 0.5 - picture.height() / 2.0;
        if (dx * dx + dy * dy > centre * centre) found.inside = false;
      }
    }
    return found;
  };
  std::vector<QImage> shown;  // left variant highlighted, then right
  QTimer::singleShot(0, &picker, [&] {
    shown.push_back(picker.backImage().copy());
    const QPoint right(picker.picker().Slots[1].x, picker.picker().Slots[1].y);
    QTest::mouseMove(&picker, right);
    shown.push_back(picker.backImage().copy());
    QTest::mouseClick(&picker, Qt::LeftButton, {}, right);
  });
  EXPECT_EQ(picker.choose(symbol, nullptr, QPoint(400, 300)), 1);
  ASSERT_EQ(shown.size(), 2u);
  for (const bool leftSide : {true, false}) {
    SCOPED_TRACE(leftSide ? "left" : "right");
    const Side hot = side(shown[leftSide ? 0 : 1], leftSide);
    const Side plain = side(shown[leftSide ? 1 : 0], leftSide);
    ASSERT_GE(plain.right, 0);
    EXPECT_TRUE(hot.inside);
    EXPECT_TRUE(plain.inside);
    EXPECT_LE(hot.left, plain.left);
    EXPECT_GE(hot.right, plain.right);
  }
}

}  // namespace
}  // namespace kd
