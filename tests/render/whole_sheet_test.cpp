// Whole sheets through the real renderer: a project built through the
// factories (busbars, a symbol with designation and value, routed wires with
// a label and a junction, terminals, a cross-reference marker, a text box and
// the built-in title block), drawn by the sheet renderer with its real
// content layers on real canvases: the screen at 96 pixels per inch, a
// picture export (five times that) and a 300 dpi printer page. The sheet is
// a small landscape format (1485 x 1050), and the three renders are made once
// for the suite, to keep the images and the time small. The checks
// look at structure that does not depend on glyph shapes (where lines and
// dots are, which insides are filled, how tall a text's ink is in proportion
// to the sheet), so they hold with any machine's fonts; texts themselves are
// checked on the recording canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/jpeg_codec.h"
#include "platform/core/string_list.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image.h"
#include "platform/qt/qt_text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

constexpr int kScreenPixelsPerInch = 96;
constexpr int kPrinterPixelsPerInch = 300;
// The landscape sheet, in tenths of a millimetre.
constexpr int kWidth = 1485;
constexpr int kHeight = 1050;

// A printer that prints onto an image of the sheet's landscape page,
// printable to its edges.
class ImagePrinter final : public PrintDevice {
 public:
  ImagePrinter()
      : m_image(kWidth * kPrinterPixelsPerInch / 254 + 1, kHeight * kPrinterPixelsPerInch / 254 + 1,
                QImage::Format_RGB32),
        m_canvas(&m_image, CanvasRole::Printer, kPrinterPixelsPerInch) {
    m_image.fill(Qt::white);
  }
  Canvas& canvas() override { return m_canvas; }
  void setTitle(const std::string&) override {}
  void setPortrait(bool) override {}
  bool beginDoc() override { return true; }
  void newPage() override {}
  void endDoc() override { m_canvas.flush(); }
  DeviceCaps caps() override {
    DeviceCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = kPrinterPixelsPerInch;
    caps.horzRes = caps.physicalWidth = m_image.width();
    caps.vertRes = caps.physicalHeight = m_image.height();
    return caps;
  }
  const QImage& image() const { return m_image; }

 private:
  QImage m_image;
  QtCanvas m_canvas;
};

// One rendered sheet and the mapping it was drawn with.
struct Rendered {
  QImage image;
  double scale = 1.0;
  const char* device = "";

  int px(double x) const { return static_cast<int>(x * scale); }
  int py(double y) const { return static_cast<int>(y * scale); }
  bool inkAt(double x, double y) const { return qGray(image.pixel(px(x), py(y))) < 128; }
  // The base pen width the renderer draws frames and wires with.
  int penWidth() const { return std::max(1, static_cast<int>(2 * scale)); }
};

// The project, its renderer and what it drew.
class SheetFixture {
 public:
  SheetFixture() {
    editor.settings.applyDefaults();
    editor.settings.block.sheetBackground = 0xFFFFFF;  // white paper on screen too
    editor.settings.block.sheetWidth = 1050;
    editor.settings.block.sheetHeight = 1485;
    editor.NewProject();
    project = editor.project.get();
    anlage = project->installations;
    sheet = anlage->sheets;
    buildFixture();
    useMetrics(currentTextMetrics());
  }

  // Landscape 1485 x 1050 with the margins left 50, top 200, right 50,
  // bottom 50; eight current paths under a band 50 high; the built-in title
  // block 150 high above the bottom margin.
  void buildFixture() {
    Schienendefinition* busbar = editor.NewSchiene(anlage, nullptr, true);  // "L1", without terminals
    busbar->crossReferences = 0;
    busbarPoint = editor.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, busbar);

    Klemmendefinition* strip = anlage->terminalStrips;  // "Klemme 1", designated "X1"
    terminal = editor.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, strip);
    terminal->x = 350;
    terminal->y = 450;
    secondTerminal = editor.NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, strip);
    secondTerminal->x = 750;
    secondTerminal->y = 400;

    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    GraphElement pin;
    pin.kind = ElementKind::Kontakt;
    pin.orMask = 0xFFFFFFFFu;
    pin.x1 = 0;
    pin.y1 = -100;
    pin.x2 = 0;
    pin.y2 = -60;
    pin.contact.pinNumber = 1;
    drawing->elements.push_back(std::move(pin));
    Symboldefinition* definition = editor.NewSymbol(&project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
    symbol = editor.NewPlacedSymbol(project, sheet, true, definition->objectId);
    symbol->x = 550;
    symbol->y = 650;
    const std::int32_t bounds[4] = {-40, -100, 40, 60};
    for (int index = 0; index < 4; ++index) symbol->bounds[index] = bounds[index];
    symbol->titleX = 60;
    symbol->titleY = -40;
    SetTextField(&symbol->title, "K1");
    SetTextField(&symbol->value, "230 V");

    fromBusbar = connect(EndKind::BusbarPoint, busbarPoint->objectId, 2, EndKind::TerminalPoint, terminal->objectId);
    fromBusbar->wireKey = project->wireTypes->key;
    fromBusbar->label = std::make_unique<Bezeichnungsdefinition>();
    fromBusbar->label->shiftMin = -999999;
    fromBusbar->label->shiftMax = 999999;
    SetTextField(&fromBusbar->label->text, "%O", &fromBusbar->label->textLength, false);
    toSymbol = connect(EndKind::TerminalPoint, terminal->objectId, 0, EndKind::Pin, symbol->objectId, 1);
    junction = connect(EndKind::TerminalPoint, secondTerminal->objectId, 0, EndKind::Junction, toSymbol->objectId);

    marker = editor.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, sheet);
    marker->x = 1100;
    marker->y = 450;

    // The text box, right of everything else and above the title block.
    GraphElement* text = editor.NewGraphElement(ElementKind::Textbox, nullptr, 0);
    ASSERT_NE(text, nullptr);
    text->x1 = 900;
    text->y1 = 560;
    text->x2 = 1400;
    text->y2 = 830;
    text->textBox.fontSize = 12;
    text->textBox.frame = 0;
    text->textBox.colour = 0;
    text->lines = std::make_unique<StringList>("MOTOR\nANLAGE\nHALLE");
    textBox = text;
  }

  // Text measured on `metrics` (which must outlive the renderer's use).
  void useMetrics(const TextMetrics& metrics) {
    services.textReference.display = &metrics;
    layers = std::make_unique<SheetContentLayerSet>(editor, services);
    layers->setTitleCounters(&counters);
    renderer = std::make_unique<SheetRenderer>(editor, services, layers.get());
    renderer->view().titleCounters = &counters;
  }

  Verbindungsdefinition* connect(std::uint8_t startKind, ObjectId start, std::int32_t startNumber, std::uint8_t endKind,
                                 ObjectId end, std::int32_t endNumber = 0) {
    Verbindungsdefinition* connection = editor.NewVerbindung(&sheet->connections, true, nullptr);
    connection->end1Kind = startKind;
    connection->end1Target = start;
    connection->end1Number = startNumber;
    connection->end2Kind = endKind;
    connection->end2Target = end;
    connection->end2Number = endNumber;
    connection->routeState = RouteState::RouteAnew;
    return connection;
  }

  Rendered renderOnScreen() {
    Rendered result;
    result.device = "screen";
    result.scale = kScreenPixelsPerInch / 254.0;
    result.image = QImage(static_cast<int>(kWidth * result.scale) + 1, static_cast<int>(kHeight * result.scale) + 1,
                          QImage::Format_RGB32);
    result.image.fill(Qt::white);
    renderer->view().viewWidth = result.image.width();
    renderer->view().viewHeight = result.image.height();
    QtCanvas canvas(&result.image, CanvasRole::OffscreenSheet, kScreenPixelsPerInch);
    RenderContext context;
    InitRenderContext(&context, &canvas, sheet, anlage, project);
    context.scale = static_cast<float>(result.scale);
    renderer->RenderSheet(&context);
    canvas.flush();
    return result;
  }

  Rendered renderPicture() {
    const PictureSize size = pictureSizeFor(*anlage, sheet->isPortrait(), kScreenPixelsPerInch);
    Rendered result;
    result.device = "picture";
    result.scale = size.scale;
    result.image = QImage(size.width, size.height, QImage::Format_RGB32);
    result.image.fill(Qt::white);
    QtCanvas canvas(&result.image, CanvasRole::Picture, kScreenPixelsPerInch);
    RenderContext context;
    InitRenderContext(&context, &canvas, sheet, anlage, project);
    context.scale = size.scale;
    renderer->RenderSheet(&context);
    canvas.flush();
    return result;
  }

  Rendered renderPrinted() {
    ImagePrinter printer;
    PrintJobOptions options;
    options.selection = PrintSelection::Blatt;
    EXPECT_EQ(printSheets(editor, *renderer, printer, options), PrintOutcome::Printed);
    Rendered result;
    result.device = "printer";
    result.scale = kPrinterPixelsPerInch / 254.0;
    result.image = printer.image();
    return result;
  }

  void renderAll() {
    onScreen = renderOnScreen();
    picture = renderPicture();
    printed = renderPrinted();
  }

  // The rows of dark pixels inside the text box: their span over the image
  // height.
  static double textBoxInkShare(const Rendered& rendered, const GraphElement& box) {
    int top = INT_MAX;
    int bottom = -1;
    for (int y = rendered.py(box.y1) + 1; y < rendered.py(box.y2); ++y) {
      for (int x = rendered.px(box.x1) + 1; x < rendered.px(box.x2); ++x) {
        if (qGray(rendered.image.pixel(x, y)) >= 128) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (bottom < 0) return 0.0;
    return static_cast<double>(bottom - top + 1) / rendered.image.height();
  }

  test::ScriptedUiServices ui;
  EditorState editor;
  ElementDrawServices services;
  TitleCounters counters;
  std::unique_ptr<SheetContentLayerSet> layers;
  std::unique_ptr<SheetRenderer> renderer;
  Projektdefinition* project = nullptr;
  Anlagendefinition* anlage = nullptr;
  Blattdefinition* sheet = nullptr;
  Blattobjekt* busbarPoint = nullptr;
  Blattobjekt* terminal = nullptr;
  Blattobjekt* secondTerminal = nullptr;
  Blattobjekt* marker = nullptr;
  SymbolListendefinition* symbol = nullptr;
  Verbindungsdefinition* fromBusbar = nullptr;
  Verbindungsdefinition* toSymbol = nullptr;
  Verbindungsdefinition* junction = nullptr;
  const GraphElement* textBox = nullptr;
  Rendered onScreen;
  Rendered picture;
  Rendered printed;
};

// The suite's tests share one fixture rendered once on all three devices.
class WholeSheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_sheet = std::make_unique<SheetFixture>();
    s_sheet->renderAll();
  }
  static void TearDownTestSuite() { s_sheet.reset(); }

  static const SheetFixture& fixture() { return *s_sheet; }
  static std::vector<const Rendered*> devices() { return {&s_sheet->onScreen, &s_sheet->picture, &s_sheet->printed}; }

 private:
  static inline std::unique_ptr<SheetFixture> s_sheet;
};

const Verbindungspunkt* lastPoint(const Verbindungsdefinition& connection) {
  const Verbindungspunkt* point = connection.routePoints;
  while (point != nullptr && point->next != nullptr) point = point->next;
  return point;
}

TEST_F(WholeSheet, EveryWireIsRoutedAndEveryObjectPlaced) {
  const SheetFixture& sheet = fixture();
  for (const Verbindungsdefinition* connection : {sheet.fromBusbar, sheet.toSymbol, sheet.junction}) {
    EXPECT_EQ(connection->routeState, RouteState::RoutedAutomatically);
    ASSERT_NE(connection->routePoints, nullptr);
    ASSERT_NE(connection->routePoints->next, nullptr);
  }
  // The busbar stacks below the path band and runs to 80 before the right
  // margin; the wire from it starts on it.
  EXPECT_EQ(sheet.busbarPoint->y, 200 + 50 + 70);
  EXPECT_EQ(sheet.busbarPoint->x + sheet.busbarPoint->busbar.length, kWidth - 50 - 80);
  EXPECT_EQ(sheet.fromBusbar->routePoints->y, sheet.busbarPoint->y);
  EXPECT_EQ(sheet.picture.image.size(), QSize(5612 * kWidth / 2970, 3968 * kHeight / 2100));
}

// Wrong: the busbar's length was worked out before the wires were routed;
// a wire ending on the busbar's feed end moves the busbar's start to it, so
// the busbar ran on past the frame, and another sheet's reference to it was
// worked out from the wrong end. Right: its end stays 80 before the right
// margin however its start moved.
TEST(WholeSheetBusbar, ABusbarStartMovedByItsFeedWireStillEndsBeforeTheMargin) {
  SheetFixture sheet;
  sheet.busbarPoint->x = 100;
  Verbindungsdefinition* feed = sheet.connect(EndKind::TerminalPoint, sheet.secondTerminal->objectId, 0,
                                              EndKind::BusbarPoint, sheet.busbarPoint->objectId, 1);
  sheet.renderOnScreen();
  ASSERT_EQ(feed->routeState, RouteState::RoutedAutomatically);
  EXPECT_NE(sheet.busbarPoint->x, 100);
  EXPECT_EQ(sheet.busbarPoint->x + sheet.busbarPoint->busbar.length, kWidth - 50 - 80);
}

TEST_F(WholeSheet, FrameAndPathBandLieWhereTheInstallationPutsThem) {
  for (const Rendered* rendered : devices()) {
    SCOPED_TRACE(rendered->device);
    const QImage& image = rendered->image;
    const int gap = rendered->penWidth() + 2;
    // The frame's left and right edges, half way down the free space.
    for (const double frameX : {50.0, kWidth - 50.0}) {
      const int x = rendered->px(frameX);
      const int y = rendered->py(600);
      EXPECT_LT(qGray(image.pixel(x, y)), 128) << frameX;
      EXPECT_GE(qGray(image.pixel(x - gap, y)), 128) << frameX;
      EXPECT_GE(qGray(image.pixel(x + gap, y)), 128) << frameX;
    }
    // The line under the path band, 50 below the top margin, across the
    // frame, with nothing just below it; sampled a quarter into each column.
    const double column = (kWidth - 50.0 - 50.0) / 8;
    for (int index = 0; index < 8; ++index) {
      const int x = rendered->px(50 + column * index + column / 4);
      const int y = rendered->py(200 + 50);
      EXPECT_LT(qGray(image.pixel(x, y)), 128) << index;
      EXPECT_GE(qGray(image.pixel(x, y + gap)), 128) << index;
    }
    // Nothing above the frame.
    EXPECT_GE(qGray(image.pixel(rendered->px(kWidth / 2.0), rendered->py(100))), 128);
  }
}

// Regression: the dots took the brush the layers before them had left, so
// they came out hollow. They are filled in the wire's colour.
TEST_F(WholeSheet, JunctionDotsAreFilledAndTerminalCirclesHollow) {
  const SheetFixture& sheet = fixture();
  const Verbindungspunkt* onBusbar = sheet.fromBusbar->routePoints;
  const Verbindungspunkt* onWire = lastPoint(*sheet.junction);
  ASSERT_NE(onWire, nullptr);
  EXPECT_EQ(sheet.junction->flags & 0xC0, 0);  // a dot, not a slanted stroke
  // Dots of radius 6 and circles of radius 8 are a few pixels across on the
  // screen: they are checked where they are large.
  for (const Rendered* rendered : {&sheet.picture, &sheet.printed}) {
    SCOPED_TRACE(rendered->device);
    // Half way to the rim of a dot, off the lines through it: ink.
    for (const Verbindungspunkt* dot : {onBusbar, onWire}) {
      EXPECT_TRUE(rendered->inkAt(dot->x + 3, dot->y + 3)) << dot->x << "," << dot->y;
      EXPECT_TRUE(rendered->inkAt(dot->x - 3, dot->y - 3)) << dot->x << "," << dot->y;
    }
    // Half way to the rim of a terminal circle, off the wires: paper.
    for (const Blattobjekt* point : {sheet.terminal, sheet.secondTerminal}) {
      EXPECT_FALSE(rendered->inkAt(point->x + 4, point->y + 4)) << point->x << "," << point->y;
      EXPECT_FALSE(rendered->inkAt(point->x - 4, point->y + 4)) << point->x << "," << point->y;
      EXPECT_TRUE(rendered->inkAt(point->x, point->y + 8)) << point->x << "," << point->y;
    }
  }
}

// Regression: a picture export sized the text box's font by the screen's
// resolution although it draws at five times the scale: its text came out a
// fifth as tall relative to the sheet.
TEST_F(WholeSheet, TextBoxInkKeepsItsProportionToTheSheetOnEveryDevice) {
  const SheetFixture& sheet = fixture();
  const double onScreen = SheetFixture::textBoxInkShare(sheet.onScreen, *sheet.textBox);
  ASSERT_GT(onScreen, 0.05);  // three lines of 12 points on a sheet 105 mm high
  for (const Rendered* rendered : {&sheet.picture, &sheet.printed}) {
    SCOPED_TRACE(rendered->device);
    EXPECT_NEAR(SheetFixture::textBoxInkShare(*rendered, *sheet.textBox) / onScreen, 1.0, 0.1);
  }
}

// Regression: terminal labels named the strip ("Klemme 1.1"); they name it
// by its designation.
TEST(WholeSheetTexts, TerminalLabelsNameTheStripByItsDesignation) {
  SheetFixture sheet;
  const FixedTextMetrics metrics;
  sheet.useMetrics(metrics);
  RecordingCanvas canvas(CanvasRole::Printer, kPrinterPixelsPerInch, DeviceSize{1800, 1300}, metrics);
  RenderContext context;
  InitRenderContext(&context, &canvas, sheet.sheet, sheet.anlage, sheet.project);
  context.scale = kPrinterPixelsPerInch / 254.0F;
  sheet.renderer->RenderSheet(&context);
  // Characters may be written one by one: the texts are looked at joined.
  std::string joined;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::TextOut)) joined += record.text;
  EXPECT_NE(joined.find("X1.1"), std::string::npos) << joined;
  EXPECT_NE(joined.find("X1.2"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("Klemme"), std::string::npos) << joined;
}

// Absurd zooms and objects at the ends of the coordinate range draw extreme
// pixels, never undefined behaviour (the sanitizer build checks).
TEST(WholeSheetTexts, AbsurdZoomAndCoordinatesRenderWithoutOverflow) {
  SheetFixture sheet;
  sheet.renderOnScreen();  // routes the wires, which are then kept as they are
  sheet.terminal->x = INT_MAX - 3;
  sheet.secondTerminal->y = INT_MIN + 3;
  sheet.marker->x = INT_MAX - 1;
  sheet.marker->crossReference.angle = 900;
  sheet.symbol->x = INT_MIN + 2;
  sheet.symbol->y = INT_MAX - 2;
  sheet.busbarPoint->busbar.positioning = 2;  // fixed: keeps its place and length
  sheet.busbarPoint->x = INT_MAX - 5;
  sheet.busbarPoint->busbar.length = INT_MAX;
  for (Verbindungsdefinition* connection : {sheet.fromBusbar, sheet.toSymbol, sheet.junction}) {
    connection->routeState = RouteState::RoutedByHand;
    for (Verbindungspunkt* point = connection->routePoints; point != nullptr; point = point->next) {
      point->x = point->next != nullptr ? INT_MIN + 1 : INT_MAX;
      point->y = INT_MAX - 1;
    }
  }
  sheet.fromBusbar->label->anchorX = INT_MAX;
  sheet.fromBusbar->label->dx = INT_MAX;
  sheet.fromBusbar->label->flags = 0x07;
  GraphElement* box = const_cast<GraphElement*>(sheet.textBox);
  box->x1 = INT_MIN;
  box->x2 = INT_MAX;
  const FixedTextMetrics metrics;
  sheet.useMetrics(metrics);
  sheet.renderer->view().viewWidth = 1000;
  sheet.renderer->view().viewHeight = 800;
  for (const float scale : {1e-9F, 1e9F, 3e38F, -1e6F, std::nanf("")}) {
    for (const CanvasRole role : {CanvasRole::OffscreenSheet, CanvasRole::Picture}) {
      SCOPED_TRACE(scale);
      RecordingCanvas canvas(role, kScreenPixelsPerInch, DeviceSize{1000, 800}, metrics);
      RenderContext context;
      InitRenderContext(&context, &canvas, sheet.sheet, sheet.anlage, sheet.project);
      context.scale = scale;
      context.originX = INT_MAX - 10;
      context.originY = INT_MIN + 10;
      sheet.renderer->RenderSheet(&context);
      EXPECT_FALSE(canvas.records().empty());
    }
  }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// A repaint of the sheet view onto an image that held `before`: the view
// `width` x `height` with the grid, at `scale` from `origin`.
QImage renderView(SheetFixture& sheet, int width, int height, float scale, int originX, int originY, QRgb before) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(before);
  sheet.renderer->view().viewWidth = width;
  sheet.renderer->view().viewHeight = height;
  sheet.renderer->view().gridShown = true;
  QtCanvas canvas(&image, CanvasRole::OffscreenSheet, kScreenPixelsPerInch);
  RenderContext context;
  InitRenderContext(&context, &canvas, sheet.sheet, sheet.anlage, sheet.project);
  context.scale = scale;
  context.originX = originX;
  context.originY = originY;
  sheet.renderer->RenderSheet(&context);
  canvas.flush();
  return image;
}

struct ViewCase {
  const char* name;
  float scale;
  int originX;
  int originY;
};

// The views a repaint must cover: the sheet fitted with a grey margin, zoomed
// far beyond that and scrolled (the paper runs past every edge), a sheet of
// a few pixels, and paper that lies wholly outside the view.
constexpr ViewCase kViews[] = {{"Fitted", 0.25F, 20, 15},
                               {"FarBeyondFit", 40.0F, -30000, -20000},
                               {"Tiny", 0.002F, 5, 5},
                               {"PaperOutside", 0.3F, -2000, 50}};

// The view background is left out where the paper covers it; every pixel of
// the view is still painted, whatever the image held before.
TEST(WholeSheetRepaint, EveryPixelIsPaintedWhateverTheImageHeldBefore) {
  SheetFixture sheet;
  for (const ViewCase& view : kViews) {
    SCOPED_TRACE(view.name);
    const QImage onWhite = renderView(sheet, 420, 300, view.scale, view.originX, view.originY, qRgb(255, 255, 255));
    const QImage onMagenta = renderView(sheet, 420, 300, view.scale, view.originX, view.originY, qRgb(255, 0, 255));
    EXPECT_EQ(onWhite, onMagenta);
  }
  // An empty sheet as well.
  Blattdefinition* empty = sheet.editor.NewBlatt(sheet.project, sheet.anlage, false, true, SheetKind::Schaltplan);
  sheet.sheet = empty;
  for (const ViewCase& view : kViews) {
    SCOPED_TRACE(view.name);
    EXPECT_EQ(renderView(sheet, 300, 200, view.scale, view.originX, view.originY, qRgb(0, 0, 0)),
              renderView(sheet, 300, 200, view.scale, view.originX, view.originY, qRgb(255, 255, 255)));
  }
}

// What is measured and prepared once (text extents, fonts, the size of the
// path numbers) changes no pixel: repaints after other zooms, and a renderer
// measuring on fresh metrics, draw what the first render drew.
TEST(WholeSheetRepaint, RepaintsAndColdMeasurementsDrawTheSamePixels) {
  SheetFixture sheet;
  const QtTextMetrics coldMetrics(kScreenPixelsPerInch);
  sheet.useMetrics(coldMetrics);
  const QImage first = renderView(sheet, 600, 430, 0.38F, 10, 8, qRgb(255, 255, 255));
  for (const ViewCase& view : kViews) renderView(sheet, 600, 430, view.scale, view.originX, view.originY, 0);
  EXPECT_EQ(renderView(sheet, 600, 430, 0.38F, 10, 8, qRgb(255, 255, 255)), first);

  SheetFixture again;
  const QtTextMetrics otherMetrics(kScreenPixelsPerInch);
  again.useMetrics(otherMetrics);
  EXPECT_EQ(renderView(again, 600, 430, 0.38F, 10, 8, qRgb(255, 255, 255)), first);
  const QImage picture = again.renderPicture().image;
  EXPECT_EQ(again.renderPicture().image, picture);
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

// Shapes and texts wholly outside the drawable area are left out before Qt
// sees them: a render clipped to a part of the view puts into that part
// exactly the pixels of the whole render, however the clip cuts through
// symbols, wires, texts and the frame, at the fitted zoom and far beyond it,
// and leaves every pixel outside the clip alone.
TEST(WholeSheetRepaint, ClippedRendersDrawWhatTheWholeRenderDrawsInsideTheClip) {
  SheetFixture sheet;
  const ViewCase views[] = {
      {"Fitted", 0.38F, 10, 8}, {"Zoomed", 2.5F, -900, -700}, {"FarBeyondFit", 12.0F, -7000, -5000}};
  const DeviceRect clips[] = {
      {0, 0, 600, 430}, {37, 21, 211, 163}, {300, 200, 301, 430}, {-50, 120, 700, 131}, {590, 420, 900, 900}};
  for (const ViewCase& view : views) {
    const QImage whole = renderView(sheet, 600, 430, view.scale, view.originX, view.originY, qRgb(255, 255, 255));
    for (const DeviceRect& clip : clips) {
      SCOPED_TRACE(std::string(view.name) + " " + std::to_string(clip.left) + "," + std::to_string(clip.top));
      QImage clipped(600, 430, QImage::Format_RGB32);
      clipped.fill(qRgb(255, 0, 255));
      sheet.renderer->view().viewWidth = 600;
      sheet.renderer->view().viewHeight = 430;
      {
        QtCanvas canvas(&clipped, CanvasRole::OffscreenSheet, kScreenPixelsPerInch);
        canvas.setClipRect(clip);
        RenderContext context;
        InitRenderContext(&context, &canvas, sheet.sheet, sheet.anlage, sheet.project);
        context.scale = view.scale;
        context.originX = view.originX;
        context.originY = view.originY;
        sheet.renderer->RenderSheet(&context);
      }
      int differing = 0;
      for (int y = 0; y < 430; ++y) {
        for (int x = 0; x < 600; ++x) {
          const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : qRgb(255, 0, 255);
          if (clipped.pixel(x, y) != expected) ++differing;
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The offset of the first byte where two files differ; -1 when they are equal.
long long firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return left == a.end() && right == b.end() ? -1 : static_cast<long long>(left - a.begin());
}

// The picture export draws and writes the picture band by band through the
// memory of one band (a few hundred rows of the 2806 x 1984 picture), each
// band a render of the whole sheet kept to its rows. Its files are those of
// the whole picture drawn at once, byte for byte, in both formats, although
// the band edges cut through the wires, the symbol, the text box's lines,
// the title block's texts and a turned text whose right end reaches up into
// a band its anchor and far corner lie below (once dropped from that band).
TEST(WholeSheetPicture, ExportedBandByBandGivesTheBytesOfTheWholePicture) {
  SheetFixture sheet;
  {
    const PictureSize size = pictureSizeFor(*sheet.anlage, sheet.sheet->isPortrait(), kScreenPixelsPerInch);
    // The export's band: 4 MiB of picture rows.
    const int bandRows = static_cast<int>((std::size_t{4} << 20) / (static_cast<std::size_t>(size.width) * 4));
    const double edge = 2.0 * bandRows / size.scale;  // the second band edge, in sheet units
    GraphElement* turned = sheet.editor.NewGraphElement(ElementKind::Text, nullptr, 0);
    ASSERT_NE(turned, nullptr);
    // 40 wide, 20 high, turned by 30 degrees, the text at a fixed size
    // reaching far past the box: the box's right corners rise by 20 and 3,
    // the anchor lies 10 below the edge, the text's end far above it.
    turned->x1 = 80;
    turned->y1 = static_cast<std::int32_t>(edge) + 10;
    turned->x2 = 120;
    turned->y2 = turned->y1 + 20;
    turned->text.angle = 300;  // tenths of a degree
    turned->text.fixedSize = 14;
    turned->text.colour = 0;
    turned->ownText.reset(new char[20]);
    std::strcpy(turned->ownText.get(), "Schraeg 30 Grad");
  }
  QImage whole = sheet.renderPicture().image;
  // The files declare the resolution the picture has: five times the screen's.
  const int dotsPerInch = kScreenPixelsPerInch * 5;
  whole.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerInch * 10000.0 / 254.0)));
  whole.setDotsPerMeterY(whole.dotsPerMeterX());
  std::vector<std::uint8_t> bitmap;
  ASSERT_TRUE(writeBitmap(whole, [&bitmap](const void* data, std::size_t count) {
    bitmap.insert(bitmap.end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + count);
    return true;
  }));
  std::vector<std::uint8_t> jpeg;
  const PixelRows all = pixelRowsOf(whole);
  ASSERT_TRUE(encodeJpeg(
      all.width, all.height, all.layout, 90,
      [&all](int first) {
        PixelRows rest = all;
        rest.data += all.stride * static_cast<std::size_t>(first);
        rest.height -= first;
        return rest;
      },
      [&jpeg](const std::uint8_t* data, std::size_t count) {
        jpeg.insert(jpeg.end(), data, data + count);
        return true;
      },
      nullptr, dotsPerInch));

  sheet.editor.currentInstallation = sheet.anlage;
  sheet.editor.currentSheet = sheet.sheet;
  const test::ScratchFolder folder;
  struct Format {
    int filterIndex;
    const char* name;
    const std::vector<std::uint8_t>* whole;
  };
  for (const Format& format : {Format{1, "bild.bmp", &bitmap}, Format{2, "bild.jpg", &jpeg}}) {
    SCOPED_TRACE(format.name);
    sheet.ui.scriptFileDialog(FileDialogResult{(folder / format.name).string(), format.filterIndex});
    ASSERT_EQ(exportSheetPicture(sheet.editor, *sheet.renderer, kScreenPixelsPerInch), PictureExportOutcome::Saved);
    const std::vector<std::uint8_t> exported = fileBytes(folder / format.name);
    EXPECT_EQ(exported.size(), format.whole->size());
    EXPECT_EQ(firstDifference(exported, *format.whole), -1);
  }
}

}  // namespace
}  // namespace kd
