// The main window's side of the sheet editor: the one place where the sheet
// view's Qt mouse and key events become EditorEvents, the view surface the
// editor draws and reports through (the paint box's layers, the status bar,
// the tool buttons, the cursor picture for a cursor number), and the tool,
// grid and zoom commands.
#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>

#include "controls/input/auswahl.h"
#include "lists/spiegel_window.h"
#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/sheet_tab_commands.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/project_records.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

namespace {

std::uint8_t buttonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return kNoButton;
  }
}

std::uint8_t heldOf(Qt::MouseButtons buttons) {
  std::uint8_t held = kNoButton;
  if (buttons & Qt::LeftButton) held |= kLeftButton;
  if (buttons & Qt::RightButton) held |= kRightButton;
  if (buttons & Qt::MiddleButton) held |= kMiddleButton;
  return held;
}

void setModifiers(EditorEvent& event, Qt::KeyboardModifiers modifiers) {
  event.shift = (modifiers & Qt::ShiftModifier) != 0;
  event.ctrl = (modifiers & Qt::ControlModifier) != 0;
  event.alt = (modifiers & Qt::AltModifier) != 0;
}

const char* buttonName(SurfaceButton button) {
  switch (button) {
    case SurfaceButton::Auswahl:
      return "Auswahl";
    case SurfaceButton::ToolButton10:
      return "ToolButton10";
    case SurfaceButton::Gitter:
      return "Gitter";
    case SurfaceButton::SizeRahmen:
      return "SizeRahmen";
    case SurfaceButton::OB_Fang:
      return "OB_Fang";
    case SurfaceButton::Fixierung:
      return "ToolButton38";
    case SurfaceButton::AutoVerb:
      return "AutoVerb";
  }
  return "";
}

}  // namespace

// The sheet view's Qt events as the editor's events. The platform sends a
// double click instead of its second press, the editor wants it before that
// press: the double click, then a press, for the left button; the right and
// middle buttons get the press only.
std::vector<EditorEvent> editorEventsOf(const QEvent& event) {
  std::vector<EditorEvent> events;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      EditorEvent converted;
      converted.button = buttonOf(mouse.button());
      // The sheet knows three buttons; the others (a mouse's side buttons) are not its events at all, so that a
      // press of one does not end a drag or pick.
      if (event.type() != QEvent::MouseMove && converted.button == kNoButton) break;
      converted.heldButtons = heldOf(mouse.buttons());
      setModifiers(converted, mouse.modifiers());
      const QPoint at = mouse.position().toPoint();
      converted.x = at.x();
      converted.y = at.y();
      if (event.type() == QEvent::MouseButtonDblClick) {
        // Of the right and middle buttons the editor knows no double click, only the press it stands for.
        if (converted.button == kLeftButton) {
          converted.type = EditorEventType::DoubleClick;
          events.push_back(converted);
        }
        converted.type = EditorEventType::Press;
      } else {
        converted.type = event.type() == QEvent::MouseButtonPress     ? EditorEventType::Press
                         : event.type() == QEvent::MouseButtonRelease ? EditorEventType::Release
                                                                      : EditorEventType::Move;
      }
      events.push_back(converted);
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      EditorEvent converted;
      converted.type = event.type() == QEvent::KeyPress ? EditorEventType::KeyDown : EditorEventType::KeyUp;
      converted.key = key.key();
      converted.autoRepeat = key.isAutoRepeat();
      setModifiers(converted, key.modifiers());
      events.push_back(converted);
      break;
    }
    case QEvent::Wheel: {
      const auto& wheel = static_cast<const QWheelEvent&>(event);
      EditorEvent converted;
      converted.type = EditorEventType::Wheel;
      converted.heldButtons = heldOf(wheel.buttons());
      setModifiers(converted, wheel.modifiers());
      const QPoint at = wheel.position().toPoint();
      converted.x = at.x();
      converted.y = at.y();
      converted.wheelDelta = wheel.angleDelta().y();
      events.push_back(converted);
      break;
    }
    default:
      break;
  }
  return events;
}

// The picture of a cursor number: the platform's own for the negative
// numbers, the nearest platform shape for the program's numbers.
QCursor cursorPictureFor(std::int32_t cursorId) {
  switch (cursorId) {
    case CursorIds::NoEntry:
      return QCursor(Qt::ForbiddenCursor);
    case CursorIds::PointingHand:
      return QCursor(Qt::PointingHandCursor);
    case CursorIds::SizeAll:
    case CursorIds::Move:
      return QCursor(Qt::SizeAllCursor);
    case CursorIds::Zoom:
    case CursorIds::CrossHair:
    case CursorIds::TerminalTool:
    case CursorIds::TerminalOnConnection:
      return QCursor(Qt::CrossCursor);
    case CursorIds::Connectable:
    case CursorIds::FeedEnd:
    case CursorIds::EndOnConnectionForward:
    case CursorIds::EndOnConnectionBack:
      return QCursor(Qt::UpArrowCursor);
    case CursorIds::CopyDrag:
    case CursorIds::CopyOnConnection:
      return QCursor(Qt::DragCopyCursor);
    case CursorIds::Label:
      return QCursor(Qt::IBeamCursor);
    case CursorIds::Vertex:
      return QCursor(Qt::PointingHandCursor);
    case CursorIds::ResizeHandle:
      return QCursor(Qt::SizeFDiagCursor);
    case CursorIds::FixedOnly:
      return QCursor(Qt::ForbiddenCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

// The editor's view of this window.
class Form1::ViewSurface final : public SheetViewSurface {
 public:
  explicit ViewSurface(Form1& window) : m_window(window) {}

  ViewMapping mapping() const override {
    ViewMapping view;
    view.zoom = m_window.Zoom > 0.0F ? m_window.Zoom : 1.0F;
    view.scrollX = m_window.ScrollX;
    view.scrollY = m_window.ScrollY;
    view.originX = m_window.OriginX;
    view.originY = m_window.OriginY;
    return view;
  }
  void setZoomAndScroll(int x, int y, float zoom) override { m_window.SetZoomAndScroll(x, y, zoom, true); }
  bool buttonDown(SurfaceButton button) const override {
    const QAction* item = m_window.action(buttonName(button));
    return item != nullptr && item->isChecked();
  }
  void setButtonDown(SurfaceButton button, bool down) override {
    if (QAction* item = m_window.action(buttonName(button))) item->setChecked(down);
  }
  int gridIndex() const override { return std::max(0, m_window.Raster->getIndex()); }
  int symbolPage() const override { return std::max(0, m_window.shownSymbolPage()); }
  bool symbolPagesShown() const override { return m_window.shownSymbolPage() >= 0; }
  ScrollBarState scrollBars() const override {
    ScrollBarState bars;
    bars.x = m_window.Hor->value();
    bars.y = m_window.Ver->value();
    bars.maxX = m_window.Hor->isHidden() ? 0 : m_window.Hor->maximum();
    bars.maxY = m_window.Ver->isHidden() ? 0 : m_window.Ver->maximum();
    return bars;
  }
  // The bars' change handlers scroll the view.
  void setScrollBars(int x, int y) override {
    m_window.Hor->setValue(x);
    m_window.Ver->setValue(y);
  }
  Canvas& previewCanvas() override { return m_window.PaintBox1->previewCanvas(); }
  Canvas& xorCanvas() override { return m_window.PaintBox1->xorCanvas(); }
  void clearPreview(const DeviceRect& rect) override {
    m_window.PaintBox1->clearPreview(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  }
  void updateView() override { m_window.PaintBox1->update(); }
  Canvas& measureCanvas() override { return m_window.PaintBox1->canvas(); }
  const TextMetrics& textMetrics() const override { return m_window.textMetrics(); }
  void showStatusText(int panel, const std::string& text) override { m_window.ShowStatusText(panel, text); }
  void setCursorId(int cursorId) override { m_window.PaintBox1->setCursor(cursorPictureFor(cursorId)); }
  void showPopupMenu(int x, int y) override {
    if (QMenu* menu = m_window.popupMenu(1)) menu->popup(m_window.PaintBox1->mapToGlobal(QPoint(x, y)));
  }
  void repaint() override { m_window.PaintBox1Paint(nullptr); }
  void focusView() override { m_window.focusSheetView(); }
  // The sheet ignores clicks while the contact-mirror window shows.
  bool contactMirrorWindowVisible() const override {
    const TSSpiegel* mirror = m_window.contactMirrorCommands().SSpiegel;
    return mirror != nullptr && mirror->isVisible();
  }
  bool treeDragActive() const override { return m_window.m_sheetDrop && m_window.m_sheetDrop->dragState().DragActive; }
  DeviceSize viewSize() const override { return DeviceSize{m_window.PaintBox1->width(), m_window.PaintBox1->height()}; }
  const ElementDrawServices* drawServices() const override { return &m_window.m_drawServices; }

 private:
  Form1& m_window;
};

void Form1::wireSheetEditor() {
  m_viewSurface = std::make_unique<ViewSurface>(*this);
  m_sheetEditor = std::make_unique<SheetEditor>(*m_editor, *m_viewSurface);
  SheetEditorServices& services = m_sheetEditor->services();
  services.properties = [this] { m_objectCommands->Eigenschaften2Click(); };
  services.selectSheetTab = [this](int tab) { m_sheetTabs->SelectSheetTab(tab); };
  services.changeTab = [this](int tab) {
    Tab->SelectTab(tab);
    m_sheetTabs->TabChange();
  };
  PaintBox1->setMouseTracking(true);
  PaintBox1->setFocusPolicy(Qt::ClickFocus);
  PaintBox1->installEventFilter(this);
}

bool Form1::sheetViewEvent(QEvent* event) {
  // Keys reach the editor through the window's key filter, wherever the
  // focus is (main_window_keys.cpp).
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return false;
  const std::vector<EditorEvent> events = editorEventsOf(*event);
  if (events.empty()) return false;
  // A wheel event the editor leaves alone goes on to the view's parents.
  if (event->type() == QEvent::Wheel) return m_sheetEditor->wheel(events.front());
  for (const EditorEvent& converted : events) m_sheetEditor->handle(converted);
  return true;
}

// After the XOR layer was cleared: what the editor keeps on it, the rubber
// band being drawn and the hover outline.
void Form1::redrawHoverOutline() {
  m_sheetEditor->redrawBand();
  SheetEditorState& s = m_sheetEditor->editorState();
  if (!s.HoverMarkShown) return;
  if (m_editor->currentSheet == nullptr || m_editor->hover.object == nullptr) {
    s.HoverMarkShown = false;
    return;
  }
  m_sheetEditor->computeHoverOutline();
  m_sheetEditor->redrawHoverOutline();
}

}  // namespace kd
