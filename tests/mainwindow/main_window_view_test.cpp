// The sheet view as a person sees it, in pixels of the real window started
// as main() starts it: the first sheet is drawn at start without a click;
// wires and junction dots are black and the selection red; the view shows
// what the picture export draws; designations with "%C" read alike on the
// view, the printed sheet, the printed object list, the picture export and
// the export plug-in; a tab switch leaves no hover of the sheet left; a drag
// after a paste moves the pasted copy; a hover repaints only its outline; a
// press after a wheel zoom acts on what is under the mouse then; the resize
// frame draws no edge where it has none; a wheel step finds its fonts made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/t_baum.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/print_dialog.h"
#include "dialogs/property_frame.h"
#include "geometry/geometry_test_support.h"
#include "lists/export_plugin.h"
#include "lists/project_export_window.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/startup_window.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "platform/core/dynamic_library.h"
#include "platform/core/string_list.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"
#include "render/text_codes.h"
#include "sheet_window_support.h"
#include "support/pdf_text.h"
#include "support/real_input.h"
#include "support/recording_printers.h"
#include "support/repainted_region.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

constexpr QRgb kBlackPixel = qRgb(0, 0, 0);

// The colours the view draws in, as seen also through the light tint the
// resize frame lays over the selection's surroundings.
enum class Ink { Black, Red, Blue, Other };

Ink inkOf(QRgb pixel) {
  const auto low = [](int channel) { return channel < 64; };
  const auto high = [](int channel) { return channel > 180; };
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (low(r) && low(g) && low(b)) return Ink::Black;
  if (high(r) && low(g) && low(b)) return Ink::Red;
  if (low(r) && low(g) && high(b)) return Ink::Blue;
  return Ink::Other;
}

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

int countInk(const QImage& image, Ink ink) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += inkOf(image.pixel(x, y)) == ink ? 1 : 0;
  }
  return count;
}

// The pixels of `ink` in the square of `radius` about `centre`.
int countAround(const QImage& image, QPoint centre, int radius, Ink ink) {
  return countInk(image.copy(QRect(centre - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1))), ink);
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
      if (auto* list = dynamic_cast<TPExport*>(&dialog)) {
        list->StartClick();  // the current project only
        return static_cast<int>(QDialog::Accepted);
      }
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

  // Something is drawn over the sheet's own picture (the hover outline).
  bool outlineShown() {
    QApplication::processEvents();
    return window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32) !=
           window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32);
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

  // The picture export of the current sheet as BMP, chosen in the "Datei"
  // menu where a person sees it.
  QImage exportPicture() {
    const std::string path = folder + "bild.bmp";
    ui.scriptFileDialog(FileDialogResult{path, 1});
    test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Bitmapexport"));
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  }

  // The view zoomed to the picture export's scale about the sheet point
  // (x, y), which stays under its pixel of the whole sheet's view. No tool
  // reaches that scale exactly (the zoom tool goes by halves), so the test
  // asks for it as the zoom tool does, with the factor that lands on it.
  void zoomToPictureScale(std::int32_t x, std::int32_t y) {
    const EditorState& state = window.editor();
    const PictureSize picture =
        pictureSizeFor(*state.currentInstallation, state.currentSheet->isPortrait(), displayPixelsPerInch());
    window.SetZoomAndScroll(0, 0, 0.0F, true);  // the whole sheet first
    const QPoint anchor = pixelOf(x, y);
    ASSERT_TRUE(window.PaintBox1->rect().contains(anchor));
    window.SetZoomAndScroll(anchor.x(), anchor.y(), picture.scale, true);
    ASSERT_EQ(window.Zoom, picture.scale);
    ASSERT_EQ(window.OriginX, 0);  // zoomed in: the scroll bars place the sheet
    ASSERT_EQ(window.OriginY, 0);
  }

  // The paper's colour on screen (the option "Blatthintergrund im Editor");
  // the picture's paper is white.
  QRgb screenPaper() {
    const COLORREF paper = window.editor().settings.block.sheetBackground;
    return qRgb(paper & 0xFF, (paper >> 8) & 0xFF, (paper >> 16) & 0xFF);
  }

  // The view's pixels inside `area` (all of the view but its one-pixel
  // border, which only the screen draws, when not given) unlike the picture
  // at the same place of the sheet, the screen's paper standing for the
  // picture's white. A pixel is alike when each image has the other's
  // colour at that place or a pixel beside it: a point maps to
  // trunc(point x scale + origin), which rounds up left of and above the
  // view's edge and down inside the picture, so a shape cut by the view's
  // edge may come out a pixel wider there.
  int pixelsUnlikeThePicture(const QImage& shown, const QImage& picture, QRect area = QRect()) {
    if (area.isNull()) area = shown.rect().adjusted(1, 1, -1, -1);
    const QPoint offset(window.ScrollX, window.ScrollY);
    const QRgb paper = screenPaper();
    const auto colourAt = [&](const QImage& image, QPoint at) -> std::optional<QRgb> {
      if (!image.rect().contains(at)) return std::nullopt;
      const QRgb colour = image.pixel(at) & 0xFFFFFFu;
      return &image == &shown && colour == (paper & 0xFFFFFFu) ? 0xFFFFFFu : colour;
    };
    const auto nearby = [&](const QImage& image, QPoint at, std::optional<QRgb> colour) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (colourAt(image, at + QPoint(dx, dy)) == colour) return true;
        }
      }
      return false;
    };
    int unlike = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QPoint at(x, y);
        const std::optional<QRgb> own = colourAt(shown, at);
        const std::optional<QRgb> drawn = colourAt(picture, at + offset);
        if (own == drawn) continue;
        if (!drawn || !nearby(picture, at + offset, own) || !nearby(shown, at, drawn)) ++unlike;
      }
    }
    return unlike;
  }

  // The grid off, with its tool button.
  void switchGridOff() {
    if (window.action("Gitter")->isChecked()) test::clickToolButton(window, "Gitter");
    ASSERT_FALSE(window.action("Gitter")->isChecked());
  }

  // The test export plug-in in the program's place, offering one export
  // "Liste", bound as the start-up's plug-in step binds it.
  void installPlugin() {
    std::filesystem::copy_file(KD_TEST_EXPORT_PLUGIN, folder + "libexport.so");
    ASSERT_TRUE(plugin.load(folder + "libexport.so")) << plugin.errorText();
    plugin.function<void (*)(const char*, int, const char*, int)>("kd_test_configure")("Liste\rtail", 1,
                                                                                       "txt|Text|*.txt", 0);
    window.LoadExportPlugin(folder);
  }

  // The designations of the current sheet's placed symbols as the plug-in
  // reads them through the program's text codes, after the export of the
  // current project was chosen in "Datei" / "Export".
  std::string pluginTexts() {
    ui.scriptFileDialog(FileDialogResult{folder + "liste.txt", 1});
    test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Export"), QStringLiteral("Liste"));
    if (plugin.function<int (*)()>("kd_test_export_calls")() != 1) return "(no export)";
    const auto* services = plugin.function<const ExportFunctionTable* (*)()>("kd_test_services")();
    Projektdefinition* project = plugin.function<Projektdefinition* (*)(int)>("kd_test_project")(0);
    const EditorState& state = window.editor();
    if (project != state.project.get()) return "(another project)";
    std::string joined;
    for (SymbolListendefinition* placed = state.currentSheet->placedSymbols; placed != nullptr; placed = placed->next) {
      char text[64] = {};
      services->ExpandTextCodes(services->context, placed->title.c_str(), -1, state.currentInstallation,
                                state.currentSheet, placed, placed, TextCodeObject::PlacedSymbol, 0, text, sizeof text);
      joined += text;
      joined += ' ';
    }
    return joined;
  }

  // Wheel notches (120 each, negative zooms in) over the view at `local`,
  // where the mouse rests, sent to the widget shown there.
  void wheel(QPoint local, int delta, int notches = 1) {
    const QPoint global = window.PaintBox1->mapToGlobal(local);
    for (int notch = 0; notch < notches; ++notch) {
      QWidget* under = QApplication::widgetAt(global);
      ASSERT_EQ(under, window.PaintBox1);
      QWheelEvent event(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(under, &event);
      QApplication::processEvents();
    }
  }

  // A drag with the left button from `from` to `to` in view pixels, as the
  // mouse sends it: a press, moves with the button held, a release.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, from);
    for (const QPoint& at : {from + (to - from) / 2, to}) {
      QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(window.PaintBox1, &move);
    }
    QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }

  QTemporaryDir dir;
  std::string folder;
  test::ScriptedUiServices ui;
  DynamicLibrary plugin;  // declared before the window: unloaded after it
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
  EXPECT_GT(countPixels(corner, kBlackPixel), 100);
}

// The texts a render of the current sheet through the window's renderer
// draws, joined in drawing order: the view's render with the view's context
// on a canvas that records instead of painting.
std::string viewTexts(Form1& window) {
  RecordingCanvas canvas(CanvasRole::OffscreenSheet, 96,
                         DeviceSize{window.PaintBox1->width(), window.PaintBox1->height()}, window.textMetrics());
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
// cross-reference list, the export plug-in, and the picture export, whose
// pixels about each designation are the view's at the picture's scale.
TEST_F(MainWindowView, RunningNumbersReadAlikeOnEveryPath) {
  startWithProject();
  installPlugin();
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
      {"export plug-in", pluginTexts()},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    EXPECT_NE(path.text.find("-S1"), std::string::npos) << path.text;
    EXPECT_NE(path.text.find("-S2"), std::string::npos) << path.text;
    EXPECT_EQ(path.text.find("-S-1"), std::string::npos) << path.text;
  }
  EXPECT_EQ(upper->counter, 1);
  EXPECT_EQ(lower->counter, 2);

  const QImage picture = exportPicture();
  ASSERT_FALSE(picture.isNull());
  switchGridOff();
  for (const SymbolListendefinition* placed : {upper, lower}) {
    SCOPED_TRACE(placed == upper ? "picture export, upper" : "picture export, lower");
    zoomToPictureScale(placed->x, placed->y);
    // The title starts at the symbol's origin.
    const QRect title = QRect(pixelOf(placed->x - 30, placed->y - 55), pixelOf(placed->x + 100, placed->y + 55)) &
                        window.PaintBox1->rect().adjusted(1, 1, -1, -1);
    ASSERT_GT(title.width(), 200);
    const QImage shown = view();
    EXPECT_GT(countPixels(shown.copy(title), kBlackPixel), 100);
    EXPECT_EQ(pixelsUnlikeThePicture(shown, picture, title), 0);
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

// A hover outline drawn or taken away repaints only its box, not the whole
// view, and what reaches the screen is still the sheet with the outline
// XORed over it, and without any trace of it once the mouse has left.
TEST_F(MainWindowView, AHoverRepaintsOnlyItsOutlineAndTheScreenShowsIt) {
  startWithProject();
  SymbolListendefinition* placed = drop(1500, 800);
  ASSERT_NE(placed, nullptr);
  click(400, 1800);
  moveTo(420, 1800);
  ASSERT_FALSE(window.sheetEditor().editorState().HoverMarkShown);
  BackImageWidget& viewWidget = *window.PaintBox1;
  // What the window's backing store holds of the view: the screen's pixels.
  const auto onScreen = [&] {
    QApplication::processEvents();
    const QPoint corner = viewWidget.mapTo(&window, QPoint(0, 0));
    return window.screen()
        ->grabWindow(window.winId(), corner.x(), corner.y(), viewWidget.width(), viewWidget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto moveOver = [&](QPoint local) {
    const QPoint global = viewWidget.mapToGlobal(local);
    QWidget* under = QApplication::widgetAt(global);
    ASSERT_EQ(under, &viewWidget);
    QTest::mouseMove(under, under->mapFromGlobal(global));
    QApplication::processEvents();
  };
  const QImage sheet = viewWidget.backImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(onScreen(), sheet);
  const QRect whole = viewWidget.rect();
  test::RepaintedRegion painted(viewWidget);

  moveOver(boxEdge(placed));
  ASSERT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
  const QRect outlined = painted.take().boundingRect();
  EXPECT_FALSE(outlined.isEmpty());
  EXPECT_LT(outlined.width() * outlined.height(), whole.width() * whole.height() / 10);
  const QImage hovered = onScreen();
  EXPECT_EQ(hovered, viewWidget.composedImage().convertToFormat(QImage::Format_RGB32));
  EXPECT_NE(hovered, sheet);
  // Outside the repainted box the screen kept the sheet as it was.
  for (const QRect& strip : (QRegion(whole) - outlined)) EXPECT_EQ(hovered.copy(strip), sheet.copy(strip));

  moveOver(pixelOf(420, 1800));
  EXPECT_FALSE(window.sheetEditor().editorState().HoverMarkShown);
  const QRect cleared = painted.take().boundingRect();
  EXPECT_TRUE(cleared.contains(outlined)) << "the outline's box is repainted when it goes";
  EXPECT_LT(cleared.width() * cleared.height(), whole.width() * whole.height() / 10);
  EXPECT_EQ(onScreen(), sheet);
}

// Regression: on screen every wire and junction dot was blue and the
// selection blue as well: the view drew the whole sheet in the colours of
// the drag preview, while print and picture export drew the wires black.
// Now wires and dots are black and what is selected is red.
TEST_F(MainWindowView, WiresAndJunctionDotsAreBlackAndTheSelectionRed) {
  startWithProject();
  placeWiredPair();
  // A third "Schliesser" beside the pair, wired from its upper pin onto the
  // middle of the wire: a junction with its dot.
  SymbolListendefinition* side = drop(upper->x + 500, 1300);
  ASSERT_NE(side, nullptr);
  const std::int32_t wireX = upper->x;
  click(side->x, side->y - 100);
  click(wireX, 1100);
  click(400, 1800);
  moveTo(420, 1800);
  const Verbindungsdefinition* junction = nullptr;
  const Verbindungsdefinition* wire = nullptr;
  for (const Verbindungsdefinition* connection = window.editor().currentSheet->connections; connection != nullptr;
       connection = connection->next) {
    (connection->end2Kind == EndKind::Junction ? junction : wire) = connection;
  }
  ASSERT_NE(junction, nullptr);
  ASSERT_NE(wire, nullptr);
  const Verbindungspunkt* dot = junction->routePoints;
  while (dot != nullptr && dot->next != nullptr) dot = dot->next;
  ASSERT_NE(dot, nullptr);
  ASSERT_EQ(dot->x, wireX);

  const QPoint onWire = pixelOf(wireX, 1000);
  const QPoint onBox = boxEdge(upper);
  QImage shown = view();
  EXPECT_EQ(countInk(shown, Ink::Blue), 0);
  EXPECT_GT(countAround(shown, onWire, 1, Ink::Black), 0);
  // The dot is wider than the wire it sits on.
  const QPoint dotAt = pixelOf(dot->x, dot->y);
  EXPECT_GE(countAround(shown, dotAt, 1, Ink::Black), 6);
  EXPECT_GT(countAround(shown, onBox, 1, Ink::Black), 0);

  struct Selected {
    const char* name;
    QPoint at;     // clicked, and drawn red then
    QPoint other;  // stays black
  };
  for (const Selected& selected : {Selected{"symbol", onBox, onWire}, Selected{"wire", onWire, onBox}}) {
    SCOPED_TRACE(selected.name);
    QTest::mouseMove(window.PaintBox1, selected.at);
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, selected.at);
    moveTo(420, 1800);
    shown = view();
    EXPECT_GT(countAround(shown, selected.at, 1, Ink::Red), 0);
    EXPECT_EQ(countAround(shown, selected.at, 1, Ink::Blue), 0);
    EXPECT_EQ(countAround(shown, selected.other, 1, Ink::Red), 0);
    EXPECT_GT(countAround(shown, selected.other, 1, Ink::Black), 0);
  }
}

// Regression: a rectangle's first click drew the red preview of its first
// side after the mouse; choosing another tool then gave the rectangle up but
// left that line on the sheet until a zoom. The preview goes with the tool.
TEST_F(MainWindowView, AnElementGivenUpByChoosingAnotherToolLeavesNoPreview) {
  startWithProject();
  switchGridOff();
  test::clickToolButton(window, "Rechteck");
  click(1000, 1000);
  moveTo(1600, 1400);
  const QPoint middle = (pixelOf(1000, 1000) + pixelOf(1600, 1400)) / 2;
  ASSERT_GT(countAround(view(), middle, 2, Ink::Red), 0);  // the first side follows the mouse
  test::clickToolButton(window, "Auswahl");
  EXPECT_EQ(countAround(view(), middle, 2, Ink::Red), 0);
  EXPECT_EQ(window.editor().undoHistory->currentStep(), 0u);  // nothing was made
}

// Wrong: a symbol selected before a drawing tool's first click stayed red
// while the new element followed the mouse, though that click had cleared
// the selection. Right: its marks go at that click.
TEST_F(MainWindowView, TheFirstClickOfADrawingToolTakesTheSelectionsMarksAway) {
  startWithProject();
  placeWiredPair();
  const QPoint onBox = boxEdge(upper);
  QTest::mouseMove(window.PaintBox1, onBox);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
  moveTo(420, 1800);
  ASSERT_GT(countAround(view(), onBox, 1, Ink::Red), 0);
  const std::uint32_t before = window.editor().undoHistory->currentStep();
  test::clickToolButton(window, "Linie");
  click(upper->x + 600, 1800);
  moveTo(upper->x + 900, 1900);
  const QImage shown = view();
  EXPECT_EQ(countAround(shown, onBox, 1, Ink::Red), 0);
  EXPECT_GT(countAround(shown, onBox, 1, Ink::Black), 0);
  EXPECT_EQ(window.editor().selection.object, nullptr);
  click(upper->x + 900, 1900);  // the line is made
  EXPECT_EQ(window.editor().undoHistory->currentStep(), before + 1);
}

// Wrong: a double click with the line tool on empty paper made a line from
// the clicked point to the paper's top-left corner: the second press came
// without a move, and the line's end had not left the corner it starts at.
// Right: the end starts where the first click was, so the double click gives
// a line of no length, which is not made; the next line is drawn as always.
TEST_F(MainWindowView, ADoubleClickWithTheLineToolMakesNoLineToThePapersCorner) {
  startWithProject();
  const auto elements = [this] {
    int count = 0;
    for (const GraphListNode* node = window.editor().currentSheet->graphics; node != nullptr; node = node->next)
      count += node->element != nullptr ? 1 : 0;
    return count;
  };
  const int before = elements();
  const std::uint32_t step = window.editor().undoHistory->currentStep();
  test::clickToolButton(window, "Linie");
  const QPoint at = pixelOf(2000, 1500);
  QTest::mouseMove(window.PaintBox1, at);
  // As the window system sends a double click: press, release, the double
  // click in place of the second press, release.
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, at);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, at);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, window.PaintBox1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(window.PaintBox1, &twice);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(elements(), before);
  EXPECT_EQ(window.editor().undoHistory->currentStep(), step);
  const QPoint corner = pixelOf(60, 60);
  EXPECT_EQ(countAround(view(), corner, 4, Ink::Red), 0);

  click(2000, 1500);
  click(2600, 1500);
  EXPECT_EQ(elements(), before + 1);
  const GraphElement* line = window.editor().currentSheet->graphics->element.get();
  for (const GraphListNode* node = window.editor().currentSheet->graphics; node != nullptr; node = node->next)
    if (node->element != nullptr) line = node->element.get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->x2 - line->x1, 600);
  EXPECT_EQ(line->y1, line->y2);
}

// Wrong: a pen deleted from the project leaves its key on the lines drawn
// with it (drawn black from then on); "Neuer Stift" gave the next pen that
// very key, and those lines took the new pen's colour and width unasked.
// Right: the new pen's key lies above every key the sheets still name.
TEST_F(MainWindowView, ANewPenTakesNoKeyThatElementsStillName) {
  startWithProject();
  EditorState& state = window.editor();
  Projektdefinition* project = state.project.get();
  state.NewStift(&project->pens, "Rot", false);
  const std::int32_t goneKey = state.NewStift(&project->pens, "Blau", false)->key;
  test::clickToolButton(window, "Linie");
  click(2000, 1500);
  click(2600, 1500);
  test::clickToolButton(window, "Auswahl");
  GraphElement* line = nullptr;
  for (GraphListNode* node = state.currentSheet->graphics; node != nullptr; node = node->next)
    if (node->element != nullptr) line = node->element.get();
  ASSERT_NE(line, nullptr);
  line->penKey = goneKey;
  state.DeleteStift(&project->pens, goneKey);

  bool confirmed = false;
  window.setDialogRunner([&](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    return test::execWith(dialog, [&] { confirmed = test::click(*properties->Button1); });
  });
  test::clickToolButton(window, "ToolButton7");
  ASSERT_TRUE(confirmed);
  const Stiftdefinition* made = project->pens;
  while (made != nullptr && made->next != nullptr) made = made->next;
  ASSERT_NE(made, nullptr);
  EXPECT_GT(made->key, goneKey);
  EXPECT_EQ(line->penKey, goneKey);
  EXPECT_EQ(EditorState::FindStift(project->pens, goneKey, -1), nullptr) << "the line stays without a pen";
}

// Wrong: with two symbols of different turns selected, the properties'
// "Drehung" showed the edited symbol's turn as the mixed default by marking
// its own entry: the list held "{0°}" instead of "0°", so the one turn that
// could not be given to both was the edited symbol's. Right: the default is
// an extra entry, and the plain one chosen turns both.
TEST_F(MainWindowView, AMixedChoiceOffersTheEditedObjectsOwnEntryForAll) {
  startWithProject();
  placeWiredPair();
  lower->transform = 1;  // turned by 90 degrees
  window.PaintBox1Paint(nullptr);
  QTest::mouseMove(window.PaintBox1, boxEdge(upper));
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, boxEdge(upper));
  const QPoint onLower = pixelOf(lower->x + 45, lower->y - 40);
  QTest::mouseMove(window.PaintBox1, onLower);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, Qt::ControlModifier, onLower);
  ASSERT_EQ(upper->selected, 1);
  ASSERT_EQ(lower->selected, 1) << "the turned symbol's box";

  std::vector<std::string> lines;
  window.setDialogRunner([&](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    PropertyFrame* frame = properties->frame(FrameSlot::Symbol1);
    if (frame == nullptr || frame->isHidden()) return 0;
    return test::execWith(dialog, [&] {
      TAuswahl* turn = frame->choice("LO_Drehung");
      ASSERT_NE(turn, nullptr);
      ASSERT_TRUE(test::click(*turn));
      QListWidget* list = TAuswahl::sharedList();
      ASSERT_TRUE(list != nullptr && list->isVisible());
      for (int line = 0; line < list->count(); ++line) lines.push_back(list->item(line)->text().toStdString());
      const QList<QListWidgetItem*> plain = list->findItems(QString::fromUtf8("0°"), Qt::MatchExactly);
      ASSERT_EQ(plain.size(), 1);
      ASSERT_TRUE(test::clickListLine(*list, list->row(plain.front())));
      test::click(*properties->Button1);
    });
  });
  QTest::mouseMove(window.PaintBox1, boxEdge(upper));
  QTest::mouseDClick(window.PaintBox1, Qt::LeftButton, {}, boxEdge(upper));
  QApplication::processEvents();
  EXPECT_EQ(lines, (std::vector<std::string>{"0°", "90°", "180°", "270°", "{0°}"}));
  EXPECT_EQ(upper->transform & 7, 0);
  EXPECT_EQ(lower->transform & 7, 0) << "the plain entry turns both";
}

// Wrong: a click on a terminal selects it and begins a wire from it; saved
// before Esc, the file held that half-drawn wire, with no second end and a
// state nothing ever routes. Right: saving ends the wire first, as Esc does.
TEST_F(MainWindowView, SavingWhileAWireIsBegunWritesNoHalfWire) {
  startWithProject();
  EditorState& state = window.editor();
  Blattobjekt* terminal = state.NewBlattobjekt(state.currentSheet, SheetObjectType::TerminalPoint, true, nullptr);
  terminal->x = 2400;
  terminal->y = 800;
  state.undoHistory->MarkModified();
  state.undoHistory->UpdateSaveAction();
  window.PaintBox1Paint(nullptr);
  const int wiresBefore = listLength(state.currentSheet->connections);
  click(2400, 800);
  ASSERT_EQ(window.sheetEditor().editorState().ConnectState, 10);
  moveTo(2700, 900);
  const std::string path = folder + "gespeichert.kdr";
  if (state.projectPath.empty()) ui.scriptFileDialog(FileDialogResult{path, 1});
  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Speichern"));
  QApplication::processEvents();
  EXPECT_EQ(window.sheetEditor().editorState().ConnectState, 0);
  EXPECT_EQ(listLength(state.currentSheet->connections), wiresBefore);
  ASSERT_FALSE(state.projectPath.empty());
  ASSERT_TRUE(state.LoadProjectFile(state.projectPath.c_str(), false, nullptr));
  EXPECT_EQ(listLength(state.currentSheet->connections), wiresBefore) << "the file holds no half wire";
}

// Regression: a free text of font size 0 (fit into its box) too long for
// its box was held at the smallest font and then drawn wider than the box,
// two thirds wider here; a click on its part outside the box found nothing.
// Now every pixel of the text lies in the box, at the zoom that shows the
// whole sheet and zoomed in, and a click on its last pixel selects it.
TEST_F(MainWindowView, AFittedTextStaysInItsBoxAndIsFoundWhereItShows) {
  startWithProject();
  switchGridOff();
  // A new text, as "Neuer Text" puts it down, then given a longer text.
  test::clickToolButton(window, "Text");
  click(1000, 1000);
  test::clickToolButton(window, "Auswahl");
  GraphListNode* node = window.editor().currentSheet->graphics;
  while (node != nullptr && (node->element == nullptr || node->element->kind != ElementKind::Text)) node = node->next;
  ASSERT_NE(node, nullptr);
  GraphElement& text = *node->element;
  ASSERT_EQ(text.text.fixedSize, 0);
  const char longer[] = "ABCDEFGHIJKLMNOPQR";
  text.ownText = std::make_unique<char[]>(sizeof longer);
  std::memcpy(text.ownText.get(), longer, sizeof longer);
  text.x2 = text.x1 + 56;  // "Breite" 5,6 and "Höhe" 3,3
  text.y2 = text.y1 + 33;
  window.PaintBox1Paint(nullptr);

  const float fit = window.Zoom;
  for (const float zoom : {fit, fit * 4}) {
    SCOPED_TRACE(zoom);
    if (zoom != fit) {
      const QPoint at = pixelOf(text.x1, text.y1);
      window.SetZoomAndScroll(at.x(), at.y(), zoom, true);
    }
    const QRect box(pixelOf(text.x1, text.y1), pixelOf(text.x2, text.y2));
    // Around the box, as far again as it is wide and high: the paper and the text.
    const QRect around = box.adjusted(-box.width(), -box.height(), box.width(), box.height());
    // Beside that, nothing: a click there takes the selection away and the
    // mouse rests there, so that the text is drawn unmarked and unhovered.
    const QPoint aside = around.bottomRight() + QPoint(20, 20);
    ASSERT_TRUE(window.PaintBox1->rect().contains(aside));
    QTest::mouseMove(window.PaintBox1, aside);
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, aside);
    ASSERT_EQ(node->selected, 0);
    const QImage shown = view();
    QPoint last(-1, -1);
    int outside = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
      for (int x = around.left(); x <= around.right(); ++x) {
        if (qGray(shown.pixel(x, y)) >= 150) continue;
        if (!box.contains(x, y)) ++outside;
        if (x > last.x()) last = QPoint(x, y);
      }
    }
    ASSERT_GE(last.x(), 0) << "no text drawn";
    EXPECT_EQ(outside, 0) << "box " << box.left() << ".." << box.right() << ", text to " << last.x();
    // A person clicks the text's last pixel: the text is selected.
    QTest::mouseMove(window.PaintBox1, last);
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, last);
    EXPECT_EQ(node->selected, 1);
  }
}

// A picture without a picture file shows its placeholder word "Bild" in a
// hatched box. Wrong: the word took whatever font the element drawn before
// it left: red after a selected text (the picture itself unselected), the
// colour of a coloured text, the size of a text box. Right: the box looks
// the same whatever element comes before it, without a pixel of the
// selection colour.
TEST_F(MainWindowView, APicturePlaceholderLooksTheSameWhateverIsDrawnBeforeIt) {
  startWithProject();
  switchGridOff();
  Blattdefinition& sheet = *window.editor().currentSheet;
  GraphListNode* before = test::addGraphic(sheet, test::makeElement(ElementKind::Text, {{0, 0}, {0, 0}}), false);
  GraphElement picture = test::makeElement(ElementKind::Bild, {{1400, 1000}, {1800, 1300}});
  picture.picture.frame = 1;
  test::addGraphic(sheet, std::move(picture), false);
  const QRect box = QRect(pixelOf(1400, 1000), pixelOf(1800, 1300)).adjusted(2, 2, -2, -2);
  const auto shownBox = [&] {
    moveTo(400, 1800);  // the mouse off both
    window.PaintBox1Paint(nullptr);
    return window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32).copy(box);
  };
  // The picture drawn first of all: what its box shows.
  before->element.reset();
  const QImage alone = shownBox();
  ASSERT_GT(countInk(alone, Ink::Black), 0);  // the word

  enum class Before { Text, SelectedText, GreenText, TextBox };
  const std::pair<const char*, Before> cases[] = {
      {"a text", Before::Text},
      {"a text selected by a click", Before::SelectedText},
      {"a green text", Before::GreenText},
      {"a text box", Before::TextBox},
  };
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    GraphElement element = kind == Before::TextBox
                               ? test::makeElement(ElementKind::Textbox, {{400, 1000}, {1000, 1300}})
                               : test::makeText({400, 1000}, {1000, 1100}, 0);
    if (kind == Before::TextBox) {
      element.textBox.fontSize = 4;
      element.lines = std::make_unique<StringList>();
      element.lines->add("Hinweis");
    } else {
      static constexpr char kText[] = "Text";
      element.ownText = std::make_unique<char[]>(sizeof kText);
      std::memcpy(element.ownText.get(), kText, sizeof kText);
      element.text.fixedSize = 10;
      if (kind == Before::GreenText) element.text.colour = 0x00A000;
    }
    before->element = std::make_unique<GraphElement>(std::move(element));
    before->selected = 0;
    if (kind == Before::SelectedText) {
      click(600, 1050);
      ASSERT_EQ(before->selected, 1);
    }
    const QImage shown = shownBox();
    EXPECT_EQ(countInk(shown, Ink::Red), 0);
    EXPECT_EQ(countInk(shown, Ink::Blue), 0);
    EXPECT_EQ(shown, alone);
    click(400, 1800);  // nothing there: the selection goes
  }
}

// The view shows the sheet as the picture export draws it: at the export's
// scale every pixel of the view equals the picture's pixel at the same place
// of the sheet, once the grid (a mark of the screen only) is switched off;
// with the grid on, only the grid's pixels differ. The view's own one-pixel
// border is not part of the sheet.
TEST_F(MainWindowView, TheViewShowsWhatThePictureExportDraws) {
  startWithProject();
  placeWiredPair();
  const QImage picture = exportPicture();
  ASSERT_FALSE(picture.isNull());
  ASSERT_EQ(QSize(picture.width(), picture.height()), QSize(5612, 3968));  // A4 landscape at 96 pixels per inch

  if (!window.action("Gitter")->isChecked()) test::clickToolButton(window, "Gitter");
  ASSERT_TRUE(window.action("Gitter")->isChecked());
  // Places of the sheet: the wired pair's upper symbol with its title, the
  // wire between them, the title block in the bottom right corner.
  const std::int32_t places[][2] = {{upper->x, upper->y}, {upper->x, 1100}, {2700, 1950}};
  for (const auto& place : places) {
    SCOPED_TRACE(::testing::Message() << "at " << place[0] << ", " << place[1]);
    zoomToPictureScale(place[0], place[1]);
    const QImage gridded = view();
    test::clickToolButton(window, "Gitter");
    ASSERT_FALSE(window.action("Gitter")->isChecked());
    const QImage plain = view();
    EXPECT_EQ(pixelsUnlikeThePicture(plain, picture), 0);

    // With the grid: the pixels that differ are the grid's, all of its one
    // colour, on the paper.
    const QRgb paper = screenPaper();
    std::vector<QRgb> colours;
    int offPaper = 0;
    for (int y = 1; y < gridded.height() - 1; ++y) {
      for (int x = 1; x < gridded.width() - 1; ++x) {
        if (gridded.pixel(x, y) == plain.pixel(x, y)) continue;
        offPaper += plain.pixel(x, y) != paper ? 1 : 0;
        colours.push_back(gridded.pixel(x, y));
      }
    }
    EXPECT_EQ(offPaper, 0);
    EXPECT_FALSE(colours.empty());
    EXPECT_EQ(std::count(colours.begin(), colours.end(), colours.front()), std::ssize(colours));
    test::clickToolButton(window, "Gitter");
  }
}

// Regression: select a wired symbol, Ctrl+C, Ctrl+V, and drag from where
// the mouse rests: the drag moved the original with its wire instead of the
// pasted copy lying over it, which is what is selected and shown selected.
// The press took the hover of the last mouse move, made before the paste,
// when only the original was there. Now the paste takes the hover anew
// where the mouse rests: the drag moves the copy, the original and its
// wire stay.
TEST_F(MainWindowView, ADragAfterAPasteMovesThePastedCopy) {
  startWithProject();
  placeWiredPair();
  const QPoint onBox = boxEdge(upper);
  QTest::mouseMove(window.PaintBox1, onBox);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
  ASSERT_EQ(upper->selected, 1);
  key(Qt::Key_C);
  key(Qt::Key_V);
  SymbolListendefinition* copy = lower->next;
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->selected, 1);
  ASSERT_EQ(upper->selected, 0);
  // The pair's wires (the drop wired the pins that met, the clicks once
  // more) and where they run.
  const auto routes = [this] {
    std::vector<std::vector<std::uint64_t>> all;
    for (const Verbindungsdefinition* wire = window.editor().currentSheet->connections; wire != nullptr;
         wire = wire->next) {
      all.push_back({wire->end1Target, wire->end2Target});
      for (const Verbindungspunkt* point = wire->routePoints; point != nullptr; point = point->next) {
        all.back().push_back(static_cast<std::uint64_t>(point->x));
        all.back().push_back(static_cast<std::uint64_t>(point->y));
      }
    }
    return all;
  };
  const auto wires = routes();
  ASSERT_FALSE(wires.empty());
  const std::int32_t x = upper->x;

  drag(onBox, onBox + QPoint(60, 0));
  EXPECT_GT(copy->x, x);
  EXPECT_EQ(copy->y, upper->y);
  EXPECT_EQ(copy->selected, 1);
  EXPECT_EQ(upper->x, x);
  EXPECT_EQ(upper->selected, 0);
  EXPECT_EQ(routes(), wires);
  // The view shows the copy red where it went and the original black where it was.
  const QImage shown = view();
  EXPECT_GT(countAround(shown, boxEdge(copy), 1, Ink::Red), 0);
  EXPECT_GT(countAround(shown, onBox, 1, Ink::Black), 0);
  EXPECT_EQ(countAround(shown, onBox, 1, Ink::Red), 0);
}

// Wrong: a press after a wheel zoom acted on what had been under the mouse
// before the zoom: zoomed in, the mouse on a symbol near the view's edge,
// zoomed out again without moving (the symbol went away from the mouse, which
// then rested over empty paper), a click selected the distant symbol and a
// drag moved it, and its hover outline followed it. Right: the zoom drops
// the hover and the press takes it where the mouse rests; nothing is hovered,
// selected or moved, and a symbol the zoom brought under the mouse is what a
// click there selects.
TEST_F(MainWindowView, APressAfterAWheelZoomActsOnWhatTheZoomPutUnderTheMouse) {
  startWithProject();
  SymbolListendefinition* placed = drop(1500, 800);
  ASSERT_NE(placed, nullptr);
  click(400, 1800);
  ASSERT_EQ(placed->selected, 0);
  const std::int32_t x = placed->x;
  const std::int32_t y = placed->y;
  const float fit = window.Zoom;
  enum class Press { Click, Drag };
  for (const Press press : {Press::Click, Press::Drag}) {
    SCOPED_TRACE(press == Press::Click ? "click" : "drag");
    const QPoint start = pixelOf(1300, 800);
    QTest::mouseMove(window.PaintBox1, start);
    wheel(start, -120, 3);
    ASSERT_GT(window.Zoom, fit * 3.0F);
    const QPoint onBox = boxEdge(placed);
    ASSERT_TRUE(window.PaintBox1->rect().contains(onBox));
    QTest::mouseMove(window.PaintBox1, onBox);
    ASSERT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
    wheel(onBox, 120, 5);
    ASSERT_FLOAT_EQ(window.Zoom, fit);
    ASSERT_GT((boxEdge(placed) - onBox).manhattanLength(), 100) << "the symbol went away from the mouse";
    EXPECT_FALSE(outlineShown()) << "a hover outline is left over the view";
    if (press == Press::Click) {
      QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
    } else {
      drag(onBox, onBox + QPoint(60, 30));
    }
    EXPECT_EQ(placed->selected, 0);
    EXPECT_EQ(placed->x, x);
    EXPECT_EQ(placed->y, y);
  }
  // The other way round: the mouse rests over empty paper of the zoomed view,
  // and zooming out brings the symbol under it. A click without a move
  // selects it.
  const QPoint onBoxAtFit = boxEdge(placed);
  const QPoint start = pixelOf(1300, 800);
  QTest::mouseMove(window.PaintBox1, start);
  wheel(start, -120, 3);
  QTest::mouseMove(window.PaintBox1, onBoxAtFit);
  ASSERT_FALSE(window.sheetEditor().editorState().HoverMarkShown) << "empty paper under the mouse when zoomed in";
  wheel(onBoxAtFit, 120, 5);
  ASSERT_FLOAT_EQ(window.Zoom, fit);
  ASSERT_EQ(boxEdge(placed), onBoxAtFit);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBoxAtFit);
  EXPECT_NE(placed->selected, 0);
}

// Wrong: a press after Ctrl+Z or Ctrl+W acted on what had been under the
// resting mouse before the step: a symbol deleted with Entf and brought back
// under the mouse was not selected by a click there, and a symbol whose drag
// was undone (it went back, away from the mouse) was selected and moved by a
// click or drag on the empty paper it had left. Right: undo and redo take the
// hover again where the mouse rests.
TEST_F(MainWindowView, APressAfterUndoOrRedoActsOnWhatTheStepPutUnderTheMouse) {
  startWithProject();
  SymbolListendefinition* placed = drop(1500, 800);
  ASSERT_NE(placed, nullptr);
  click(400, 1800);
  const auto selectedSymbols = [this] {
    int count = 0;
    for (const SymbolListendefinition* symbol = window.editor().currentSheet->placedSymbols; symbol != nullptr;
         symbol = symbol->next)
      count += symbol->selected != 0 ? 1 : 0;
    return count;
  };
  const QPoint onBox = boxEdge(placed);
  QTest::mouseMove(window.PaintBox1, onBox);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
  ASSERT_EQ(selectedSymbols(), 1);
  key(Qt::Key_Delete, Qt::NoModifier);
  ASSERT_EQ(window.editor().currentSheet->placedSymbols, nullptr);
  key(Qt::Key_Z);
  ASSERT_NE(window.editor().currentSheet->placedSymbols, nullptr);
  placed = window.editor().currentSheet->placedSymbols;
  ASSERT_EQ(boxEdge(placed), onBox);
  // Deleted with the mouse resting on it, brought back by undo: its outline
  // shows, and a click there selects it.
  EXPECT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
  EXPECT_TRUE(outlineShown()) << "the outline of the symbol under the mouse";
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
  EXPECT_EQ(placed->selected, 1) << "after undo";

  // Dragged away and undone: the symbol goes back; the mouse rests on the
  // paper it left, where a click selects nothing and a drag moves nothing.
  const std::int32_t x = placed->x;
  const QPoint away = onBox + QPoint(80, 0);
  drag(onBox, away);
  ASSERT_GT(placed->x, x);
  click(400, 1800);
  QTest::mouseMove(window.PaintBox1, away);
  ASSERT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
  key(Qt::Key_Z);
  ASSERT_EQ(placed->x, x);
  EXPECT_FALSE(window.sheetEditor().editorState().HoverMarkShown);
  EXPECT_FALSE(outlineShown()) << "a hover outline is left where the symbol was";
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, away);
  EXPECT_EQ(selectedSymbols(), 0) << "after undo of the drag";
  drag(away, away + QPoint(40, 40));
  EXPECT_EQ(placed->x, x);
  // Redo brings it under the mouse again: a click there selects it.
  click(400, 1800);
  QTest::mouseMove(window.PaintBox1, away);
  key(Qt::Key_W);
  ASSERT_GT(placed->x, x);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, away);
  EXPECT_EQ(placed->selected, 1) << "after redo";
}

// Wrong: Entf with nothing selected took the outline of the symbol under
// the resting mouse away while the status still named it; a symbol moved
// away from the resting mouse with the arrow keys took its outline along.
// Right: both leave the hover to what lies under the mouse.
TEST_F(MainWindowView, EntfAndTheArrowKeysLeaveTheHoverToWhatLiesUnderTheMouse) {
  startWithProject();
  SymbolListendefinition* placed = drop(1500, 800);
  ASSERT_NE(placed, nullptr);
  click(400, 1800);
  const QPoint onBox = boxEdge(placed);
  QTest::mouseMove(window.PaintBox1, onBox);
  ASSERT_TRUE(outlineShown());
  key(Qt::Key_Delete, Qt::NoModifier);
  ASSERT_NE(window.editor().currentSheet->placedSymbols, nullptr) << "nothing was selected";
  EXPECT_EQ(window.editor().hover.object, placed);
  EXPECT_TRUE(outlineShown()) << "after Entf";

  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, onBox);
  ASSERT_EQ(placed->selected, 1);
  for (int step = 0; step < 4; ++step) key(Qt::Key_Right, Qt::NoModifier);
  ASSERT_GT((boxEdge(placed) - onBox).manhattanLength(), 30) << "the symbol went away from the mouse";
  EXPECT_EQ(window.editor().hover.object, nullptr);
  EXPECT_FALSE(outlineShown()) << "after the arrow keys";
  EXPECT_EQ(window.statusPanels[1]->text().toStdString(), "Kein Objekt");
}

// Wrong: at the highest zoom a wheel notch, which zooms no further, dropped
// the hover's mark but left its outline on the screen, as the view was not
// drawn anew: the outline stayed when the mouse left the symbol, and from
// then on showed over empty paper and went over the symbol. Right: a notch
// that changes nothing leaves the hover as it was.
TEST_F(MainWindowView, AWheelNotchAtTheHighestZoomLeavesTheHoverAsItWas) {
  startWithProject();
  SymbolListendefinition* placed = drop(1500, 800);
  ASSERT_NE(placed, nullptr);
  click(400, 1800);
  for (int notch = 0; notch < 16 && window.Zoom < 10.0F; ++notch) {
    QPoint onBox = boxEdge(placed);
    QTest::mouseMove(window.PaintBox1, onBox);
    wheel(onBox, -120);
  }
  ASSERT_GE(window.Zoom, 10.0F);
  const QPoint onBox = boxEdge(placed);
  ASSERT_TRUE(window.PaintBox1->rect().contains(onBox));
  QTest::mouseMove(window.PaintBox1, onBox);
  ASSERT_EQ(window.editor().hover.object, placed);
  ASSERT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
  ASSERT_TRUE(outlineShown());
  const float zoom = window.Zoom;
  wheel(onBox, -120);
  ASSERT_FLOAT_EQ(window.Zoom, zoom);
  const QPoint empty = onBox - QPoint(150, 0);
  QTest::mouseMove(window.PaintBox1, empty);
  ASSERT_EQ(window.editor().hover.object, nullptr);
  EXPECT_FALSE(outlineShown()) << "over empty paper";
  QTest::mouseMove(window.PaintBox1, onBox);
  EXPECT_TRUE(outlineShown()) << "over the symbol";
}

// Wrong: every resize event scaled the scroll position to the new fit zoom
// and cut it to whole pixels, so the zoomed sheet crept up and left by up to
// a pixel per event: a window corner dragged in and back moved the sheet
// some 40 pixels. Right: the view comes back to the pixel it left.
TEST_F(MainWindowView, ResizingTheWindowAndBackLeavesTheZoomedSheetWhereItWas) {
  startWithProject();
  const QPoint middle = pixelOf(1500, 1000);
  QTest::mouseMove(window.PaintBox1, middle);
  wheel(middle, -120, 2);
  const QPoint before = pixelOf(1200, 900);
  ASSERT_TRUE(window.PaintBox1->rect().contains(before));
  const QSize size = window.size();
  const float fit = window.editor().fitZoom;
  for (int step = 1; step <= 40; ++step) {
    window.resize(size + QSize(step, step));
    QApplication::processEvents();
  }
  ASSERT_NE(window.editor().fitZoom, fit) << "the resize changed no fit zoom";
  for (int step = 39; step >= 0; --step) {
    window.resize(size + QSize(step, step));
    QApplication::processEvents();
  }
  ASSERT_EQ(window.size(), size);
  EXPECT_FLOAT_EQ(window.editor().fitZoom, fit);
  EXPECT_LE((pixelOf(1200, 900) - before).manhattanLength(), 1);
}

// Wrong: with a selection larger than the view and the wheel zoomed in to its
// limit, a lavender strip ran along all four edges of the view: the resize
// frame, cut to the view and 20 pixels, drew its edge there, but its pen had
// grown wider than those 20 pixels. Right: the frame's edges are far outside;
// the view shows only the tinted paper inside the frame, all of one colour.
TEST_F(MainWindowView, TheResizeFrameOfASelectionLargerThanTheViewLeavesItsEdgesClear) {
  startWithProject();
  switchGridOff();
  ASSERT_TRUE(window.action("SizeRahmen")->isChecked());
  ASSERT_NE(drop(600, 500), nullptr);
  ASSERT_NE(drop(2200, 1500), nullptr);
  key(Qt::Key_A);
  const QPoint middle = pixelOf(1400, 1000);
  QTest::mouseMove(window.PaintBox1, middle);
  wheel(middle, -120, 16);
  ASSERT_GE(window.Zoom, 10.0F);
  ASSERT_GT(static_cast<int>(2.0F * window.Zoom), 20) << "the frame's pen is wider than the cut's margin";
  const QImage shown = view();
  const QRgb tint = shown.pixel(shown.rect().center());
  ASSERT_NE(tint & 0xFFFFFFu, screenPaper() & 0xFFFFFFu) << "the frame tints what it surrounds";
  int unlike = 0;
  for (int row = 1; row < shown.height() - 1; ++row) {
    for (int column = 1; column < shown.width() - 1; ++column) unlike += shown.pixel(column, row) != tint ? 1 : 0;
  }
  EXPECT_EQ(unlike, 0);
}

// Wrong: the grid kept the spacing of the options' start value whatever
// the tool bar's "Rasterfang" chose, and showed with "Kein", while the mouse
// snapped to the chosen steps. Right: the grid shows the chosen steps.
TEST_F(MainWindowView, TheGridShowsTheChosenSnapSteps) {
  start(std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr");
  switchGridOff();
  const QImage plain = view();
  test::clickToolButton(window, "Gitter");
  const auto gridPixels = [&](int line) {
    EXPECT_TRUE(test::click(*window.Raster));
    QListWidget* list = TAuswahl::sharedList();
    EXPECT_TRUE(list != nullptr && list->isVisible());
    if (list == nullptr || !test::clickListLine(*list, line)) return -1;
    EXPECT_EQ(window.Raster->getIndex(), line);
    const QImage shown = view();
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
    }
    return differing;
  };
  const int fine = gridPixels(4);    // "5,0mm"
  const int coarse = gridPixels(6);  // "10,0mm"
  EXPECT_EQ(gridPixels(0), 0);       // "Kein"
  EXPECT_GT(coarse, 0);
  EXPECT_GT(fine, coarse * 3 / 2);
  switchGridOff();
}

// Wrong: a click with the zoom tool over a pin (hovered before the tool was
// chosen) zoomed and also started a connection from that pin, which then
// followed the mouse once the select tool was back. Right: it only zooms.
TEST_F(MainWindowView, TheZoomToolOnlyZooms) {
  startWithProject();
  placeWiredPair();
  const auto wires = [this] {
    int count = 0;
    for (const Verbindungsdefinition* wire = window.editor().currentSheet->connections; wire != nullptr;
         wire = wire->next) {
      ++count;
    }
    return count;
  };
  const int before = wires();
  moveTo(upper->x, upper->y - 100);  // the upper symbol's free pin
  const QPoint pin = pixelOf(upper->x, upper->y - 100);
  const float fit = window.Zoom;
  test::clickToolButton(window, "ToolButton10");
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pin);
  EXPECT_GT(window.Zoom, fit);
  QTest::mouseClick(window.PaintBox1, Qt::RightButton, {}, pin);
  test::clickToolButton(window, "Auswahl");
  moveTo(420, 1800);
  EXPECT_EQ(window.sheetEditor().editorState().ConnectState, 0);
  EXPECT_EQ(window.sheetEditor().editorState().DrawnConnection, nullptr);
  EXPECT_EQ(wires(), before);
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

// A wheel step's repaint at a zoom the view never showed asked Qt for every
// font at new sizes, and each font's first metrics cost a font-configuration
// look-up: a third of the step. While the view waits for input it makes the
// fonts of the zooms one wheel step away; the step then finds all of them
// made, in and out, and again from the new zoom.
TEST_F(MainWindowView, AWheelStepFindsTheFontsOfItsZoomMadeWhileTheViewWaited) {
  start(std::string(KORDALA_FIXTURES) + "/demo_schaltplan.kdr");
  const auto* metrics = dynamic_cast<const QtTextMetrics*>(&currentTextMetrics());
  ASSERT_NE(metrics, nullptr);
  const QPoint middle(window.PaintBox1->width() / 2, window.PaintBox1->height() / 2);
  const float fit = window.Zoom;
  for (const int delta : {-120, -120, 120, 120}) {
    QTest::qWait(300);
    const std::size_t known = metrics->knownFontCount();
    const float before = window.Zoom;
    wheel(middle, delta);
    ASSERT_NE(window.Zoom, before);
    EXPECT_EQ(metrics->knownFontCount(), known) << "zoom " << before << " to " << window.Zoom;
  }
  EXPECT_FLOAT_EQ(window.Zoom, fit);
}

}  // namespace
}  // namespace kd
