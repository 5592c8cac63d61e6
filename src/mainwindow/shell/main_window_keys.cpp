// The main window's key filter: every key pressed or released in the window
// is seen here before the focused control sees it (where the platform hands
// it to the window, so each key is seen once, after the action shortcuts had
// their turn), converted once and handed to the window's key handling
// (window_keys.h), which decides whether the focused control still gets it.
// Ctrl+Tab is also claimed from the shortcuts of whatever control has the
// focus.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QWindow>

#include "controls/input/auswahl.h"
#include "controls/input/drag_manager.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/commands/sheet_tab_commands.h"
#include "mainwindow/commands/tree_deletion.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/window_keys.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

class Form1::KeyPreview final : public QObject {
 public:
  explicit KeyPreview(Form1& window) : QObject(&window), m_window(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return watched == m_window.windowHandle() && m_window.windowKeyEvent(static_cast<QKeyEvent*>(event));
      case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrlTab = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier) != 0;
        if (!ctrlTab || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &m_window) {
          return false;
        }
        // The key is the window's: no shortcut may take it.
        key->accept();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  Form1& m_window;
};

void Form1::leaveTextInput() {
  if (keyFocus() != KeyFocus::TextInput) return;
  if (QWidget* field = focusWidget()) field->clearFocus();
  if (PaintBox1->isVisible()) PaintBox1->setFocus(Qt::MouseFocusReason);
}

void Form1::wireWindowKeys() {
  m_windowKeys = std::make_unique<WindowKeys>(*m_sheetEditor, m_sheetDrop->dragState().DropOrientation);
  WindowKeyServices& services = m_windowKeys->services;
  services.selectSheetTab = [this](int tab) {
    leaveTextInput();
    m_sheetTabs->SelectSheetTab(tab);
  };
  services.treeDragging = [] { return DragManager::instance().dragging(); };
  services.redrawDropPreview = [this] {
    // The tree the drag comes from; without one known, the project tree
    // when it has the focus, else the symbol tree.
    DragTree source = dragTreeOf(DragManager::instance().source());
    if (source == DragTree::None) source = PListe->hasFocus() ? DragTree::PListe : DragTree::BListe;
    const QPoint at = PaintBox1->mapFromGlobal(QCursor::pos());
    m_sheetDrop->PaintBox1DragOver(source, at.x(), at.y(), DragPhase::Move, true);
  };
  // Installed on the application: it sees the key events at the window's
  // platform window (once per key, before any control) and the shortcut
  // overrides at the focused control.
  m_keyPreview = new KeyPreview(*this);
  qApp->installEventFilter(m_keyPreview);
}

KeyFocus Form1::keyFocus() const {
  const QWidget* focused = focusWidget();
  if (focused == nullptr) return KeyFocus::Other;
  auto within = [focused](const QWidget* control) {
    return control != nullptr && (focused == control || control->isAncestorOf(focused));
  };
  if (within(Raster)) return KeyFocus::Raster;
  if (within(PListe) || within(BListe) || within(TeilListe)) return KeyFocus::Tree;
  if (qobject_cast<const QLineEdit*>(focused) != nullptr || dynamic_cast<const TIn*>(focused) != nullptr) {
    return KeyFocus::TextInput;
  }
  return KeyFocus::Other;
}

bool Form1::windowKeyEvent(QKeyEvent* event) {
  if (m_windowKeys == nullptr) return false;
  const std::vector<EditorEvent> events = editorEventsOf(*event);
  if (events.empty()) return false;
  if (event->type() == QEvent::KeyRelease) {
    m_windowKeys->FormKeyUp(events.front());
    return false;
  }
  // While the menu bar is worked from the keyboard, the keys are the bar's:
  // the arrows walk its titles, Esc leaves it, and none of them moves or
  // deletes the selection or ends the sheet's tool.
  if (qobject_cast<const QMenuBar*>(focusWidget()) != nullptr) return false;
  if (!m_windowKeys->FormKeyDown(events.front(), keyFocus())) return false;
  event->accept();
  return true;
}

void Form1::FormKeyUp(QKeyEvent* event) {
  const std::vector<EditorEvent> events = editorEventsOf(*event);
  if (m_windowKeys != nullptr && !events.empty()) m_windowKeys->FormKeyUp(events.front());
}

}  // namespace kd

namespace kd {}  // namespace kd
