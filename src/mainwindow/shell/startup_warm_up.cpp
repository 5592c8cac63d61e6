// What the main window readies while the start-up window waits between its
// steps (TLadestatus::idleWork): the font faces the sheets and the window
// draw with, the window's widgets as the first showing lays out and paints
// them, the printer object, and the renderer's kept fonts, shapes and texts
// from a sample sheet drawn at the view's zoom and at the picture export's.
// Without it the first showing, the first render, the first print and the
// first export of a process would each load these while the user waits.
//
// Everything here works on its own objects or on the hidden window; nothing
// of the editor state, its project or its settings is touched.
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/view_layout.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/deferred_messages.h"
#include "platform/core/jpeg_codec.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/printers.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"

namespace kd {

namespace {

// The faces of sheets, title blocks and the window, in every style.
void measureFaces(const TextMetrics& metrics) {
  static const char* const kFaces[] = {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"};
  static const unsigned kStyles[] = {0, kFontBold, kFontItalic, kFontBold | kFontItalic};
  for (const char* face : kFaces) {
    for (const unsigned style : kStyles) {
      Font font(metrics.pixelsPerInch());
      font.setName(face);
      font.setHeight(-13);
      font.setStyle(style);
      (void)metrics.textExtent(font, "Kordala 0123456789 -K1 ÄÖÜäöüß");
    }
  }
}

GraphElement element(std::uint8_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  GraphElement made;
  made.kind = kind;
  made.orMask = 0xFFFFFFFFu;
  made.x1 = x1;
  made.y1 = y1;
  made.x2 = x2;
  made.y2 = y2;
  return made;
}

// A sheet drawn off the screen with a renderer of its own: by default one
// with what most sheets show (placed symbols with boxes, lines, pins,
// designations and values, wired to each other, in a new project's
// installation with its title block), or the first sheet of a project file.
class SampleSheet {
 public:
  explicit SampleSheet(const TextMetrics& metrics) {
    m_editor.settings.applyDefaults();
    m_editor.NewProject();
    buildSample();
    m_installation = m_editor.project->installations;
    m_sheet = m_installation->sheets;
    attachRenderer(metrics);
  }

  // The project of the file at `path` instead of the sample; its
  // installation and sheet are the first ones shown in a tab. Null when the
  // file gives no project.
  static std::unique_ptr<SampleSheet> loaded(const TextMetrics& metrics, const std::string& path) {
    std::unique_ptr<SampleSheet> made(new SampleSheet());
    made->m_editor.settings.applyDefaults();
    if (!made->m_editor.LoadProjectFile(path.c_str(), false, nullptr) || made->m_editor.project == nullptr ||
        made->m_editor.project->installations == nullptr || made->m_editor.project->installations->sheets == nullptr)
      return nullptr;
    // The sheet the window shows first: the first one with a tab.
    for (Anlagendefinition* installation = made->m_editor.project->installations;
         installation != nullptr && made->m_sheet == nullptr; installation = installation->next) {
      for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
        if ((sheet->flags & SheetFlag::HasTab) == 0) continue;
        made->m_installation = installation;
        made->m_sheet = sheet;
        break;
      }
    }
    if (made->m_sheet == nullptr) {
      made->m_installation = made->m_editor.project->installations;
      made->m_sheet = made->m_installation->sheets;
    }
    made->attachRenderer(metrics);
    return made;
  }

  Anlagendefinition& installation() { return *m_installation; }
  Blattdefinition& sheet() { return *m_sheet; }

  // Draws the sheet onto `image` at `scale`, from `originX`, `originY`.
  void render(QImage& image, CanvasRole role, int pixelsPerInch, float scale, int originX, int originY,
              bool gridShown) {
    m_renderer->view().viewWidth = image.width();
    m_renderer->view().viewHeight = image.height();
    m_renderer->view().gridShown = gridShown;
    QtCanvas canvas(&image, role, pixelsPerInch);
    RenderContext context;
    InitRenderContext(&context, &canvas, &sheet(), &installation(), m_editor.project.get());
    context.scale = scale;
    context.originX = originX;
    context.originY = originY;
    m_renderer->RenderSheet(&context);
    canvas.flush();
  }

 private:
  SampleSheet() = default;

  void buildSample() {
    auto drawing = std::make_unique<GraphDaten>();
    GraphElement box = element(ElementKind::Viereck, -20, -30, 20, -30);
    box.shape.x3 = 20;
    box.shape.y3 = 30;
    box.shape.x4 = -20;
    box.shape.y4 = 30;
    drawing->elements.push_back(std::move(box));
    drawing->elements.push_back(element(ElementKind::Linie, -20, 30, 20, -30));
    for (const int number : {1, 2}) {
      GraphElement pin = element(ElementKind::Kontakt, 0, number == 1 ? -50 : 50, 0, number == 1 ? -30 : 30);
      pin.contact.pinNumber = number;
      drawing->elements.push_back(std::move(pin));
    }
    Projektdefinition* project = m_editor.project.get();
    const Symboldefinition* definition =
        m_editor.NewSymbol(&project->symbols, "Muster", true, -1, -1, std::move(drawing));
    Blattdefinition* sheet = project->installations->sheets;
    std::vector<SymbolListendefinition*> placed;
    for (int index = 0; index < 8; ++index) {
      SymbolListendefinition* symbol = m_editor.NewPlacedSymbol(project, sheet, true, definition->objectId);
      symbol->x = 400 + (index % 4) * 300;
      symbol->y = 500 + (index / 4) * 400;
      const std::int32_t bounds[4] = {-20, -50, 20, 50};
      for (int side = 0; side < 4; ++side) symbol->bounds[side] = bounds[side];
      symbol->titleX = 25;
      symbol->titleY = -25;
      symbol->valueX = 25;
      symbol->valueY = 5;
      SetTextField(&symbol->title, ("-K" + std::to_string(index + 1)).c_str());
      SetTextField(&symbol->value, "230 V");
      placed.push_back(symbol);
    }
    for (std::size_t index = 0; index + 1 < placed.size(); ++index) {
      Verbindungsdefinition* wire = m_editor.NewVerbindung(&sheet->connections, true, nullptr);
      wire->end1Kind = EndKind::Pin;
      wire->end1Target = placed[index]->objectId;
      wire->end1Number = 2;
      wire->end2Kind = EndKind::Pin;
      wire->end2Target = placed[index + 1]->objectId;
      wire->end2Number = 1;
      wire->wireKey = project->wireTypes->key;
      wire->routeState = RouteState::RouteAnew;
    }
  }

  void attachRenderer(const TextMetrics& metrics) {
    m_services.textReference.display = &metrics;
    m_services.textReference.screenFont.setName("Arial");
    m_services.editor = &m_editor;
    m_services.undo = m_editor.undoHistory.get();
    m_layers = std::make_unique<SheetContentLayerSet>(m_editor, m_services);
    m_layers->setTitleCounters(&m_counters);
    m_renderer = std::make_unique<SheetRenderer>(m_editor, m_services, m_layers.get());
    m_renderer->view().titleCounters = &m_counters;
    m_renderer->view().alphaBlend = true;
  }

  EditorState m_editor;
  ElementDrawServices m_services;
  TitleCounters m_counters;
  std::unique_ptr<SheetContentLayerSet> m_layers;
  std::unique_ptr<SheetRenderer> m_renderer;
  Anlagendefinition* m_installation = nullptr;
  Blattdefinition* m_sheet = nullptr;
};

// Draws `sheet` off the screen as the view `paintBox` of the window's
// editor state `state` would show it first: its size, its fit zoom.
void drawAsTheViewWould(SampleSheet& sheet, BackImageWidget& paintBox, const EditorState& state) {
  const int width = std::max(paintBox.width(), 100);
  const int height = std::max(paintBox.height(), 100);
  QImage view(width, height, QImage::Format_RGB32);
  // The zoom the view will fit the sheet with, to the last digit: every
  // text size of the sheet follows from it.
  const float zoom =
      fitZoomFor(state.paintWidth > 0 ? state.paintWidth : width, state.paintHeight > 0 ? state.paintHeight : height,
                 sheetExtentOf(&sheet.installation(), &sheet.sheet()));
  sheet.render(view, CanvasRole::OffscreenSheet, paintBox.canvas().pixelsPerInch(), zoom, 5, 5, true);
}

}  // namespace

std::vector<std::function<void()>> Form1::startupWarmUp() {
  std::vector<std::function<void()>> pieces;
  // The font faces: Qt loads a face's file the first time a text in it is
  // measured or drawn.
  pieces.push_back([this] {
    measureFaces(*m_metrics);
    if (&currentTextMetrics() != m_metrics.get()) measureFaces(currentTextMetrics());
  });
  // The widgets as the first showing finds them: polished, laid out, their
  // pictures and texts painted once (off the screen).
  pieces.push_back([this] {
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>()) child->ensurePolished();
    if (layout() != nullptr) layout()->activate();
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // The scroll bars are hidden while a sheet fits the view; the first zoom
    // in shows them and would draw them for the first time.
    for (QScrollBar* bar : {Hor, Ver}) {
      QImage barPicture(bar->size().expandedTo(QSize(100, 100)), QImage::Format_ARGB32_Premultiplied);
      barPicture.fill(Qt::white);
      bar->render(&barPicture);
    }
  });
  // The printer object, whose making loads the system's print support.
  pieces.push_back([this] {
    if (m_printers != nullptr) (void)m_printers->printer();
  });
  // A sample sheet at the zoom the view will fit a sheet of the same paper
  // with, and at the picture export's scale; the JPEG encoder once.
  pieces.push_back([this] {
    SampleSheet sample(*m_metrics);
    drawAsTheViewWould(sample, *PaintBox1, *m_editor);
  });
  pieces.push_back([this] {
    SampleSheet sample(*m_metrics);
    const PictureSize size = pictureSizeFor(sample.installation(), sample.sheet().isPortrait(), DisplayDpi);
    // The drawing of the top-left part is enough to load what the picture's
    // scale needs; the title block lies at the bottom right, drawn in a
    // second part.
    QImage part(std::min(size.width, 1600), std::min(size.height, 1200), QImage::Format_RGB32);
    part.fill(Qt::white);
    sample.render(part, CanvasRole::Picture, DisplayDpi, size.scale, 0, 0, false);
    sample.render(part, CanvasRole::Picture, DisplayDpi, size.scale, part.width() - size.width,
                  part.height() - size.height, false);
    std::vector<std::uint8_t> bytes;
    (void)encodeJpeg(pixelRowsOf(part.copy(0, 0, 64, 64)), 90, bytes);
  });
  return pieces;
}

void Form1::drawFirstProjectAhead(const std::string& path) {
  if (path.empty()) return;
  // The sizes, faces and texts of that project's title block and symbols
  // are what the first render would otherwise make Qt load. Not a word to
  // the user: the real opening reports what it finds.
  MessageDeferral silent;
  if (const std::unique_ptr<SampleSheet> project = SampleSheet::loaded(*m_metrics, path)) {
    // Twice: the canvas keeps a picture of a text line from its second
    // drawing on.
    drawAsTheViewWould(*project, *PaintBox1, *m_editor);
    drawAsTheViewWould(*project, *PaintBox1, *m_editor);
  }
}

}  // namespace kd
