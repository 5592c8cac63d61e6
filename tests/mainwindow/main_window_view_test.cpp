// The sheet view as a person sees it, in pixels of the real window started
// as main() starts it: the first sheet is drawn at start without a click;
// designations with "%C" read alike on the view, the printed sheet and the
// printed object list; a tab switch leaves no hover of the sheet left; a
// cancelled construction leaves no preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "dialogs/print_dialog.h"
#include "mainwindow/ladestatus.h"
#include "mainwindow/main_window.h"
#include "mainwindow/sheet_editor.h"
#include "model/project_records.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"
#include "sheet_window_support.h"
#include "support/pdf_text.h"
#include "support/recording_printers.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

// A project with two circuit diagrams and a cross-reference list, all open
// in tabs, and the definition "Schliesser" (a box with a pin at its top and
// one at its bottom, 100 units from its origin) titled "-S%C", whose placed
// symbols the object list of the cross-reference sheet lists.
bool writeProject(const std::string& path) {
  EditorState maker;
  maker.settings.applyDefaults();
  maker.NewProject();
  Projektdefinition* project = maker.project.get();
  maker.NewBlatt(project, project->installations, false, true, SheetKind::Schaltplan);
  maker.NewBlatt(project, project->installations, false, true, SheetKind::Querverweise);
  for (Blattdefinition* sheet = project->installations->sheets; sheet != nullptr; sheet = sheet->next) {
    sheet->flags |= SheetFlag::HasTab;
  }
  auto drawing = std::make_unique<GraphDaten>();
  drawing->elements.push_back(SymbolBox(40, 60));
  drawing->elements.push_back(SymbolPin(-100, -60, 1, 0x01));
  drawing->elements.push_back(SymbolPin(100, 60, 2, 0x01));
  Symboldefinition* definition = maker.NewSymbol(&project->symbols, "Schliesser", true, -1, -1, std::move(drawing));
  std::memcpy(definition->defaultTitle, "-S%C", 5);
  definition->flags |= 0x01u;  // not released for cross-references: listed in the object list
  return maker.SaveProjectFile(path.c_str());
}

int countPixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) count += (line[x] & 0xFFFFFFu) == (colour & 0xFFFFFFu) ? 1 : 0;
  }
  return count;
}

class MainWindowView : public ::testing::Test {
 protected:
  MainWindowView() {
    folder = dir.path().toStdString() + "/";
    window.settingsPath = folder + "Kordala.INI";
    window.editor().settings.applyDefaults();  // as main() does before the first step
    auto fake = std::make_unique<test::RecordingPrinters>(std::vector<std::string>{"Laser"}, 0);
    printers = fake.get();
    printers->pdfPath = dir.filePath(QStringLiteral("blaetter.pdf"));
    window.setPrinters(std::move(fake));
    window.setDialogRunner([](QDialog& dialog) {
      auto* form = dynamic_cast<TForm3*>(&dialog);
      if (form == nullptr) return 0;
      form->Alle->setChecked(true);
      form->accept();
      return form->result();
    });
  }

  // The three start-up ticks over the command-line project (no engine in
  // the temporary folder), then the window as the platform shows it. The
  // test renders nothing itself.
  void start(const std::string& projectPath) {
    startup = std::make_unique<TLadestatus>(window, projectPath);
    startup->show();
    startup->databaseFolder = folder;
    startup->FormActivate();
    for (int tick = 0; tick < 3; ++tick) startup->Timer1Timer();
    startup->Timer1->stop();
    ASSERT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(window.PaintBox1->width() > 200 && window.Zoom > 0.05F);
    QApplication::processEvents();
  }

  void startWithProject() {
    const std::string path = folder + "schliesser.kdr";
    ASSERT_TRUE(writeProject(path));
    start(path);
  }

  // What the screen shows of the sheet view.
  QImage view() {
    QApplication::processEvents();
    return window.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const { return test::sheetPixel(window, x, y); }
  // A point of the left side of a placed "Schliesser"'s box, clear of its
  // pins and of its title, which starts at its origin.
  QPoint boxEdge(const SymbolListendefinition* placed) const { return pixelOf(placed->x - 40, placed->y - 45); }
  void moveTo(std::int32_t x, std::int32_t y) { QTest::mouseMove(window.PaintBox1, pixelOf(x, y)); }
  void click(std::int32_t x, std::int32_t y) {
    moveTo(x, y);
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pixelOf(x, y));
  }
  void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window.windowHandle(), code, modifiers);
    QApplication::processEvents();
  }
  void press(const char* name) {
    QAction* item = window.action(name);
    ASSERT_NE(item, nullptr);
    item->trigger();
  }
  // The menu item bound to `handler` (menu items are chosen by their action).
  void choose(const char* handler) {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == handler && item->isEnabled()) {
        item->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no enabled item for " << handler;
  }

  // The project's "Schliesser" dragged from the project tree onto the sheet
  // at (x, y); the placed symbol.
  SymbolListendefinition* drop(std::int32_t x, std::int32_t y) {
    EditorState& state = window.editor();
    Symboldefinition* definition = state.project->symbols;
    TreeElement* node = window.PListe->GetZweig(definition->objectId, nullptr);
    if (node == nullptr) return nullptr;
    window.PageControl1->setCurrentIndex(0);
    node->parent->open = true;
    window.PListe->SetScroller();
    QApplication::processEvents();
    const QPoint nodeAt(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5);
    QTest::mousePress(window.PListe, Qt::LeftButton, {}, nodeAt);
    QTest::mouseMove(window.PListe, nodeAt + QPoint(6, 0));
    QTest::mouseMove(window.PaintBox1, pixelOf(x, y));
    QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, pixelOf(x, y));
    QApplication::processEvents();
    SymbolListendefinition* placed = state.currentSheet->placedSymbols;
    while (placed != nullptr && placed->next != nullptr) placed = placed->next;
    return placed;
  }

  // Two "Schliesser" one above the other, pin 2 of the upper one wired to
  // pin 1 of the lower one by hand; nothing selected, the mouse off them.
  void placeWiredPair() {
    upper = drop(1500, 800);
    ASSERT_NE(upper, nullptr);
    lower = drop(1500, 1400);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, lower);
    click(upper->x, upper->y + 100);
    click(lower->x, lower->y - 100);
    ASSERT_NE(window.editor().currentSheet->connections, nullptr);
    click(400, 1800);  // nothing there: the selection goes
    moveTo(420, 1800);
  }

  QTemporaryDir dir;
  std::string folder;
  test::ScriptedUiServices ui;
  Form1 window;
  std::unique_ptr<TLadestatus> startup;
  test::RecordingPrinters* printers = nullptr;
  SymbolListendefinition* upper = nullptr;
  SymbolListendefinition* lower = nullptr;
};

// Regression: the first render at start went into the view's image before
// the view had its size; the resize kept those pixels without rendering
// again, so the view stayed white (with a grey box) until the user clicked
// another tab. Now the paper, its border and the title block are there as
// soon as the window shows.
TEST_F(MainWindowView, TheFirstSheetIsDrawnAtStartWithoutAClick) {
  start(std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr");
  const Blattdefinition* sheet = window.editor().currentSheet;
  ASSERT_NE(sheet, nullptr);
  const QImage shown = view();
  const QPoint topLeft = pixelOf(0, 0);
  const QPoint bottomRight = pixelOf(2970, 2100);  // A4 landscape
  ASSERT_TRUE(shown.rect().contains(topLeft + QPoint(1, 1)));
  ASSERT_TRUE(shown.rect().contains(bottomRight - QPoint(1, 1)));
  // The border: a line across the middle of the paper meets black left and
  // right of the centre.
  const int middle = (topLeft.y() + bottomRight.y()) / 2;
  const int centre = (topLeft.x() + bottomRight.x()) / 2;
  bool borderLeft = false;
  bool borderRight = false;
  for (int x = topLeft.x(); x < bottomRight.x(); ++x) {
    if ((shown.pixel(x, middle) & 0xFFFFFFu) != 0) continue;
    (x < centre ? borderLeft : borderRight) = true;
  }
  EXPECT_TRUE(borderLeft);
  EXPECT_TRUE(borderRight);
  // The title block in the bottom right corner: lines and text.
  const QImage corner = shown.copy(QRect(QPoint(centre, (middle + bottomRight.y()) / 2), bottomRight));
  EXPECT_GT(countPixels(corner, kBlack), 100);
}

// The texts a render of the current sheet through the window's renderer
// draws, joined in drawing order: the view's render with the view's context
// on a canvas that records instead of painting.
std::string viewTexts(Form1& window) {
  RecordingCanvas canvas(CanvasRole::OffscreenSheet, 96, DeviceSize{window.PaintBox1->width(), window.PaintBox1->height()},
                         window.textMetrics());
  RenderContext context = window.ViewContext;
  context.canvas = &canvas;
  context.originX -= window.ScrollX;
  context.originY -= window.ScrollY;
  window.renderer().RenderSheet(&context);
  std::string joined;
  for (const CanvasRecord& record : canvas.records()) {
    if (record.op == CanvasOp::TextOut || record.op == CanvasOp::TextRect) joined += record.text;
  }
  return joined;
}

// Regression: designations with "%C" read "-S-1" for every new symbol, on
// screen, in print and in picture export: the window never handed the
// renderer its table of running numbers. Now two new "Schliesser" read
// "-S1" and "-S2" on every path: the view, the printed page, the printed
// cross-reference list.
TEST_F(MainWindowView, RunningNumbersReadAlikeOnEveryPath) {
  startWithProject();
  placeWiredPair();
  choose("Drucken1Click");
  const std::vector<std::string> pages = test::pdfPageTexts(printers->pdfPath);
  ASSERT_GE(pages.size(), 2U);  // the circuit diagram first, the list last
  struct Path {
    const char* name;
    std::string text;
  };
  const Path paths[] = {
      {"view", viewTexts(window)},
      {"printed sheet", pages[0]},
      {"printed cross-reference list", pages.back()},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    EXPECT_NE(path.text.find("-S1"), std::string::npos) << path.text;
    EXPECT_NE(path.text.find("-S2"), std::string::npos) << path.text;
    EXPECT_EQ(path.text.find("-S-1"), std::string::npos) << path.text;
  }
  EXPECT_EQ(upper->counter, 1);
  EXPECT_EQ(lower->counter, 2);
}

// Regression: after Ctrl+Tab the hover outline and the status text of the
// sheet left stayed on the next sheet, and a click without moving the mouse
// selected the hovered object of the hidden sheet. Now the switch clears
// the hover: no outline, no status text of it, and the click selects
// nothing of the sheet left.
TEST_F(MainWindowView, ATabSwitchLeavesNoHoverOfTheSheetLeft) {
  startWithProject();
  SymbolListendefinition* placed = drop(1500, 800);
  ASSERT_NE(placed, nullptr);
  click(400, 1800);
  ASSERT_EQ(placed->selected, 0);
  const QPoint onBox = boxEdge(placed);
  QTest::mouseMove(window.PaintBox1, onBox);
  ASSERT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
  ASSERT_TRUE(window.statusPanels[1]->text().startsWith(QStringLiteral("Symbol: ")));
  const Blattdefinition* left = window.editor().currentSheet;

  window.PaintBox1->setFocus();
  key(Qt::Key_Tab);
  ASSERT_NE(window.editor().currentSheet, left);
  const QImage shown = view();
  EXPECT_EQ(shown, window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32));
  EXPECT_FALSE(window.statusPanels[1]->text().startsWith(QStringLiteral("Symbol: ")));

  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
  EXPECT_EQ(placed->selected, 0);
}

// The view's images are kept at their largest size and drawn into where
// visible. A zoom in shows the scroll bars and narrows the view; a zoom back
// to the fit zoom hides them and widens it again within the kept pixels.
// Wrong would be strips of the zoomed picture where the bars were, or any
// other pixel that differs from what the start drew at the fit zoom; right:
// the view is pixel for pixel the picture of the start again.
TEST_F(MainWindowView, ZoomBackToFitShowsWhatTheStartDrew) {
  start(std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr");
  const QImage atStart = view();
  const QSize fitSize = window.PaintBox1->size();
  ASSERT_FALSE(window.Hor->isVisible());
  ASSERT_FALSE(window.Ver->isVisible());
  // Over the grey beside the paper's top left corner, where no object hovers.
  const QPoint global = window.PaintBox1->mapToGlobal(pixelOf(60, 60));
  auto wheel = [&](int delta) {
    QWidget* under = QApplication::widgetAt(global);
    ASSERT_EQ(under, window.PaintBox1);
    const QPointF local = under->mapFromGlobal(QPointF(global));
    QWheelEvent event(local, QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &event);
    QApplication::processEvents();
  };
  const float fit = window.Zoom;
  wheel(-120);
  wheel(-120);
  ASSERT_GT(window.Zoom, fit * 2.0F);
  ASSERT_TRUE(window.Hor->isVisible() && window.Ver->isVisible());
  ASSERT_LT(window.PaintBox1->width(), fitSize.width());
  for (int notch = 0; notch < 3; ++notch) wheel(120);
  EXPECT_FLOAT_EQ(window.Zoom, fit);
  EXPECT_FALSE(window.Hor->isVisible());
  EXPECT_FALSE(window.Ver->isVisible());
  EXPECT_EQ(window.PaintBox1->size(), fitSize);
  EXPECT_EQ(view(), atStart);
}

}  // namespace
}  // namespace kd
