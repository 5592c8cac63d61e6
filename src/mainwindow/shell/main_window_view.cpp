// The sheet view side of the main window: the layout on every resize and
// splitter drag, the edit mode's paint area and fit zoom, zoom and scroll
// bars, and the repaint through the back image.
#include <QAction>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "controls/input/auswahl.h"
#include "controls/input/t_suchfeld.h"
#include "geometry/object_outline.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/shell/splitter_bar.h"
#include "model/project_records.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"

namespace kd {

namespace {

// The fonts of the neighbouring zooms are built this long after a repaint at a
// new zoom (its picture is on the screen by then), in slices of at most this.
constexpr int kFontPreparationDelayMs = 30;
constexpr int kFontPreparationSliceMs = 4;

QRect toQRect(const ViewRect& rect) {
  return QRect(rect.left, rect.top, rect.width, rect.height);
}

ViewRect toViewRect(const QRect& rect) {
  return ViewRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

ControlSizes Form1::controlSizes() const {
  ControlSizes sizes;
  sizes.searchWidth = Suchfeld1->width();
  sizes.searchHeight = Suchfeld1->height();
  sizes.toolBar3Top = ToolBar3->y();
  sizes.toolBar3Height = ToolBar3->height();
  sizes.statusBarHeight = StatusBar1->height();
  sizes.tabHeight = Tab->height();
  sizes.verWidth = Ver->width();
  sizes.horHeight = Hor->height();
  sizes.progressHeight = ProgressWindow->height();
  return sizes;
}

void Form1::applyFrameLayout(const FrameLayout& frame) {
  PageControl1->setGeometry(toQRect(frame.pageControl));
  Suchfeld1->move(frame.search.left, frame.search.top);
  ToolBar3->resize(frame.toolBar3.width, ToolBar3->height());
  BLeiste->setGeometry(ToolBar3->x(), ToolBar3->y(), frame.toolBar3.width, ToolBar3->height());
  ToolBar2->resize(frame.statusBar.width, ToolBar2->height());
  ToolBar1->move(0, frame.paintTop);
  ToolBar1->resize(ToolBar1->width(), std::max(1, frame.tab.top - frame.paintTop));
  StatusBar1->setGeometry(toQRect(frame.statusBar));
  Tab->setGeometry(frame.tab.left, frame.tab.top, frame.tab.width, frame.tab.height);
  SymTab->setGeometry(frame.tab.left, SymTab->y(), frame.tab.width, SymTab->height());
  Splitter->Move(frame.splitter.left, frame.splitter.top, frame.splitter.width, frame.splitter.height);
  Ver->move(frame.verLeft, frame.verTop);
  ProgressWindow->setGeometry(toQRect(frame.progress));
  placeComponentPanel(frame.paintTop, frame.tab.top - frame.paintTop);
}

void Form1::FormResize() {
  if (!m_layoutReady) return;
  QWidget* client = centralWidget();
  m_frame = layoutFrame(client->width(), client->height(), SplitRatio, controlSizes());
  applyFrameLayout(m_frame);
  const float zoom = SetEditMode(true, Zoom);
  SetZoomAndScroll(0, 0, zoom, true);
}

void Form1::refitChangedSheet() {
  const EditorState& state = *m_editor;
  const SheetExtent extent = sheetExtentOf(state.currentInstallation, state.currentSheet);
  if (fitZoomFor(state.paintWidth, state.paintHeight, extent) != state.fitZoom) FormResize();
}

void Form1::SplitterMoved(int x) {
  SplitRatio = splitRatioAfterDrag(centralWidget()->width(), x);
  FormResize();
  centralWidget()->repaint();
}

void Form1::applyDrawingTools() {
  showComponentPanel(false);
  ToolBar3->show();
  BLeiste->hide();
  ToolBar1->show();
  Stiftliste->setEnabled(true);
  auto retag = [this](const char* name, int tag, const char* hint) {
    if (QAction* item = action(name)) {
      item->setProperty("tag", tag);
      item->setToolTip(QString::fromUtf8(hint));
      item->setVisible(true);
      item->setProperty("wanted", true);
    }
  };
  retag("ToolButton7", 0, "Neuer Stift");
  retag("Verbg", 9, "Neue Klemmstelle");
  retag("ToolButton33", 11, "Neue Textbox");
  retag("ToolButton34", 13, "Neue Tabelle");
  retag("ToolButton25", 12, "Neues Bild");
  refreshBindings();
}

void Form1::SetZoomAndScroll(int anchorX, int anchorY, float zoom, bool repaint) {
  EditorState& state = *m_editor;
  ScrollReady = false;
  ZoomScrollInput in;
  in.extent = sheetExtentOf(state.currentInstallation, state.currentSheet);
  in.zoom = Zoom;
  in.fitZoom = state.fitZoom;
  in.originX = OriginX;
  in.originY = OriginY;
  in.scrollX = ScrollX;
  in.scrollY = ScrollY;
  in.paintWidth = state.paintWidth;
  in.paintHeight = state.paintHeight;
  in.paintBox = toViewRect(PaintBox1->geometry());
  in.hor = toViewRect(Hor->geometry());
  in.ver = toViewRect(Ver->geometry());
  const ZoomScrollResult out = computeZoomAndScroll(in, anchorX, anchorY, zoom);

  Zoom = out.zoom;
  OriginX = out.originX;
  OriginY = out.originY;
  ViewContext.scale = Zoom;
  ViewContext.originX = OriginX;
  ViewContext.originY = OriginY;
  Hor->setVisible(out.horVisible);
  Hor->setMaximum(out.horMaximum);
  Ver->setVisible(out.verVisible);
  Ver->setMaximum(out.verMaximum);
  PaintBox1->setGeometry(toQRect(out.paintBox));
  Hor->setGeometry(toQRect(out.hor));
  Ver->setGeometry(toQRect(out.ver));
  ScrollX = out.scrollX;
  ScrollY = out.scrollY;
  if (Hor->value() != ScrollX) Hor->setValue(ScrollX);
  if (Ver->value() != ScrollY) Ver->setValue(ScrollY);
  ScrollReady = true;
  if (repaint) PaintBox1Paint(nullptr);
}

void Form1::HorChange() {
  if (!ScrollReady) return;
  ScrollX = Hor->value();
  PaintBox1Paint(nullptr);
}

void Form1::VerChange() {
  if (!ScrollReady) return;
  ScrollY = Ver->value();
  PaintBox1Paint(nullptr);
}

void Form1::PaintBox1Paint(QObject* sender) {
  if (sender == nullptr && !m_renderer->isRendering()) {
    // Every change to the sheet ends in this repaint: a contact mirror or component list window whose object went
    // with it (deleted, an undone creation) closes.
    contactMirrorCommands().closeIfGone(false);
    m_resizeRender->stop();
    EditorState& state = *m_editor;
    RenderContext context = ViewContext;
    context.canvas = &PaintBox1->canvas();
    context.project = state.project.get();
    context.anlage = state.currentInstallation;
    context.sheet = state.currentSheet;
    context.originX -= ScrollX;
    context.originY -= ScrollY;
    SheetViewState& view = m_renderer->view();
    view.viewWidth = PaintBox1->width();
    view.viewHeight = PaintBox1->height();
    if (QAction* grid = action("Gitter")) view.gridShown = grid->isChecked();
    if (Raster != nullptr) view.gridIndex = std::max(0, Raster->getIndex());
    // A symbol being edited shows the elements of the page its tab shows (the others grey); new elements belong
    // to that page, so without it they were never drawn.
    if (m_ownLayers) m_ownLayers->setShownPage(std::max(0, shownSymbolPage()));
    if (QAction* frame = action("SizeRahmen")) view.resizeFrame = frame->isChecked();
    // The first repaint of a sheet at a zoom notes its fonts for the neighbouring zooms.
    const auto* metrics = dynamic_cast<const QtTextMetrics*>(&currentTextMetrics());
    const bool noteFonts = metrics != nullptr && (Zoom != m_fontsNotedAtZoom || context.sheet != m_fontsNotedOnSheet);
    if (noteFonts) metrics->startNotingFonts();
    QElapsedTimer clock;
    clock.start();
    m_renderer->RenderSheet(&context);
    m_lastRenderMillis = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (noteFonts) {
      m_fontsNotedAtZoom = Zoom;
      m_fontsNotedOnSheet = context.sheet;
      const std::vector<Font> noted = metrics->takeNotedFonts();
      m_fontsToPrepare = fontsAtZoom(noted, 1.5);
      for (Font& font : fontsAtZoom(noted, 2.0 / 3.0)) m_fontsToPrepare.push_back(std::move(font));
      // Begun once this repaint has reached the screen.
      m_fontPreparation->start(kFontPreparationDelayMs);
    }
    ++m_renderCount;
    if (m_firstSheetRenderMillis == 0 && context.sheet != nullptr) m_firstSheetRenderMillis = m_lastRenderMillis;
  }
  drawHoverOutline();
  PaintBox1->update();
}

void Form1::prepareFontsSlice() {
  const auto* metrics = dynamic_cast<const QtTextMetrics*>(&currentTextMetrics());
  if (metrics == nullptr) return;
  // A few milliseconds at a time: input that comes meanwhile waits no longer.
  QElapsedTimer clock;
  clock.start();
  while (!m_fontsToPrepare.empty() && clock.elapsed() < kFontPreparationSliceMs) {
    metrics->prepareFont(m_fontsToPrepare.back());
    m_fontsToPrepare.pop_back();
  }
  if (!m_fontsToPrepare.empty()) m_fontPreparation->start(0);
}

void Form1::drawHoverOutline() {
  PaintBox1->clearXorLayer();
  redrawHoverOutline();
}

}  // namespace kd
