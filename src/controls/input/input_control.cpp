#include "controls/input/input_control.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "platform/qt/qt_color.h"

namespace kd {

InputControl::InputControl(QWidget* parent) : BackImageWidget(CanvasRole::Other, parent) {
  setBackgroundColor(toQColor(m_color));
  resize(kControlWidth, kControlHeight);
  setTabStop(true);
}

void InputControl::redraw() {
  paintOn(canvas());
  update();
}

void InputControl::setControlFont(const Font& font) {
  if (m_font == font) return;
  m_font = font;
  redraw();
}

void InputControl::setColor(COLORREF color) {
  if (m_color == color) return;
  m_color = color;
  redraw();
}

int InputControl::measureText(std::string_view text, unsigned style, int pointSize) const {
  // Measuring changes only the canvas's font, and that is put back.
  QtCanvas& measuring = const_cast<InputControl*>(this)->canvas();
  const Font saved = measuring.font();
  measuring.font().assign(m_font);
  if (pointSize > 0) measuring.font().setSize(pointSize);
  measuring.font().setStyle(style);
  const int width = measuring.textWidth(text);
  measuring.font().assign(saved);
  return width;
}

bool InputControl::tabStop() const {
  return (focusPolicy() & Qt::TabFocus) != 0;
}

void InputControl::setTabStop(bool on) {
  // Clicking always focuses; only the Tab part changes.
  setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool InputControl::event(QEvent* event) {
  if (m_takesAllKeys) {
    if (event->type() == QEvent::ShortcutOverride) {
      // Keys typed into the control are the control's, not the menus';
      // a Ctrl key the control has no use for stays the window's shortcut.
      const auto* key = static_cast<const QKeyEvent*>(event);
      if ((key->modifiers() & Qt::ControlModifier) != 0 && !usesCtrlKey(*key)) return BackImageWidget::event(event);
      if ((key->modifiers() & Qt::AltModifier) != 0 && leavesAltKeys()) return BackImageWidget::event(event);
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab) {
        keyPressEvent(key);
        return true;
      }
      if (key->key() == Qt::Key_Backtab) {
        // Shift does not change the Tab rule: Tab always moves forward.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, key->modifiers(), key->text(), key->isAutoRepeat(),
                      static_cast<quint16>(key->count()));
        keyPressEvent(&tab);
        return true;
      }
    }
  }
  return BackImageWidget::event(event);
}

void InputControl::changeEvent(QEvent* event) {
  BackImageWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) redraw();
}

void InputControl::focusInEvent(QFocusEvent* event) {
  BackImageWidget::focusInEvent(event);
  if (m_focused) return;
  m_focused = true;
  gotFocus();
}

void InputControl::focusOutEvent(QFocusEvent* event) {
  BackImageWidget::focusOutEvent(event);
  // A pop-up (a context menu, a drop-down list) takes the keyboard while it
  // is open and gives it back when it closes; the control keeps its focus
  // state, caret and selection meanwhile. Taken as a loss and a new entry,
  // it dropped the selection and selected the whole text, so a menu's
  // "Löschen" or "Einfügen" acted on all of it.
  if (event->reason() == Qt::PopupFocusReason) {
    if (m_focused) popupTookFocus();
    return;
  }
  if (!m_focused) return;
  m_focused = false;
  lostFocus();
}

void InputControl::takeFocus() {
  if (!m_focused) setFocus(Qt::MouseFocusReason);
}

void InputControl::nextFieldMove() {
  if (onNextWindow) {
    onNextWindow(*this);
    return;
  }
  kd::nextFieldMove(*this, {});
}

bool canTakeFocus(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  bool visible = parent ? w.isVisibleTo(parent) && parent->isVisible() : w.isVisible();
  return visible && w.isEnabled() && w.focusPolicy() != Qt::NoFocus;
}

std::vector<QWidget*> childrenInTabOrder(QWidget& parent) {
  // The focus chain runs through the whole window; the parent's direct
  // children appear in it in their tab order.
  std::vector<QWidget*> result;
  QWidget* start = parent.window();
  QWidget* w = start;
  do {
    if (w->parentWidget() == &parent && std::find(result.begin(), result.end(), w) == result.end()) result.push_back(w);
    w = w->nextInFocusChain();
  } while (w && w != start);
  return result;
}

void nextFieldMove(QWidget& control, const std::function<void()>& replacement) {
  if (replacement) {
    replacement();
    return;
  }
  QWidget* parent = control.parentWidget();
  if (!parent) return;
  std::vector<QWidget*> list = childrenInTabOrder(*parent);
  if (auto* host = dynamic_cast<CellEditorHost*>(parent)) {
    if (list.size() > 1 && list[0] == &control && canTakeFocus(*list[1]))
      list[1]->setFocus(Qt::TabFocusReason);
    else
      host->cellEditorTab(control);
    return;
  }
  if (list.size() <= 1) return;
  auto self = std::find(list.begin(), list.end(), &control);
  if (self == list.end()) return;
  size_t index = static_cast<size_t>(self - list.begin());
  for (size_t step = 1; step < list.size(); ++step) {
    QWidget* candidate = list[(index + step) % list.size()];
    if (canTakeFocus(*candidate) && (candidate->focusPolicy() & Qt::TabFocus)) {
      candidate->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void drawSunkenFrame(Canvas& canvas, int left, int top, int right, int bottom) {
  const COLORREF dark[2] = {kSunkenOuterDark, kSunkenInnerDark};
  const COLORREF light[2] = {kSunkenOuterLight, kSunkenInnerLight};
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);
  for (int k = 0; k < 2; ++k) {
    canvas.pen().setColor(dark[k]);
    canvas.moveTo(left + k, bottom - k);
    canvas.lineTo(left + k, top + k);
    canvas.lineTo(right - k, top + k);
    canvas.pen().setColor(light[k]);
    canvas.lineTo(right - k, bottom - k);
    canvas.lineTo(left + k, bottom - k);
  }
}

int letterHeight(Canvas& canvas, const Font& font) {
  Font saved = canvas.font();
  canvas.font().assign(font);
  int height = canvas.textHeight("A");
  canvas.font().assign(saved);
  return height;
}

}  // namespace kd
