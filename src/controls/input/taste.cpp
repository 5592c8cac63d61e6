#include "controls/input/taste.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace kd {
namespace {

// The caption, or as much of it as fits `room` pixels followed by an ellipsis.
std::string elided(const Canvas& canvas, const std::string& caption, int room) {
  if (canvas.textWidth(caption) <= room) return caption;
  static constexpr char kEllipsis = '\x85';  // "..." in Windows-1252
  std::string shown = caption;
  while (!shown.empty() && canvas.textWidth(shown + kEllipsis) > room) shown.pop_back();
  return shown + kEllipsis;
}

bool isPressKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

TTaste::TTaste(QWidget* parent) : InputControl(parent) {
  setTakesAllKeys(false);
}

void TTaste::setCaption(const std::string& caption) {
  if (m_caption == caption) return;
  m_caption = caption;
  // The caption is the button's window text, as other controls read it (the
  // date field lets the user leave for a button whose text begins "Abbruch").
  setWindowTitle(fromCp1252(caption));
  redraw();
}

void TTaste::setPressed(bool pressed) {
  if (m_pressed == pressed) return;
  m_pressed = pressed;
  redraw();
}

void TTaste::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  takeFocus();
  // Qt grabs the mouse for the widget until the release.
  setPressed(true);
}

void TTaste::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return;
  setPressed(false);
  // Wherever the pointer is now.
  if (onClick) onClick(*this);
}

void TTaste::keyPressEvent(QKeyEvent* event) {
  if (!isPressKey(*event)) {
    InputControl::keyPressEvent(event);
    return;
  }
  if (!m_pressed) setPressed(true);
}

void TTaste::keyReleaseEvent(QKeyEvent* event) {
  // Held keys repeat as release/press pairs; only the real release counts.
  if (!isPressKey(*event) || event->isAutoRepeat()) {
    InputControl::keyReleaseEvent(event);
    return;
  }
  if (!m_pressed) return;
  setPressed(false);
  if (onClick) onClick(*this);
}

void TTaste::lostFocus() {
  m_pressed = false;
  redraw();
}

QSize TTaste::sizeHint() const {
  const QSize least = minimumSizeHint();
  return QSize(std::max(75, least.width() + 10), 25);
}

QSize TTaste::minimumSizeHint() const {
  // The caption is clipped 3 pixels inside each edge.
  return QSize(measureText(m_caption) + 8, kControlHeight);
}

COLORREF TTaste::bevelLight(COLORREF color) {
  auto up = [](int c) { return c + ((c >> 2) ^ 63); };
  return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

COLORREF TTaste::bevelDark(COLORREF color) {
  auto down = [](int c) { return c - c / 3; };
  return RGB(down(GetRValue(color)), down(GetGValue(color)), down(GetBValue(color)));
}

void TTaste::paintOn(Canvas& canvas) {
  const int w = width();
  const int h = height();
  canvas.setClipRect(std::nullopt);
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setColor(clGray);
  canvas.brush().setColor(color());
  canvas.rectangle(0, 0, w, h);
  if (w < 4 || h < 4) return;

  if (!m_caption.empty()) {
    canvas.font().assign(controlFont());
    if (!isEnabled()) canvas.font().setColor(clGray);
    // A caption wider than the face ends in "..." (its tooltip, where the
    // form gives one, tells the whole caption) rather than being cut.
    const std::string shown = elided(canvas, m_caption, w - 6);
    DeviceSize extent = canvas.textExtent(shown);
    // Centred when the whole caption fits; a shortened one starts at 3.
    int x = shown.size() == m_caption.size() && extent.cx < w - 6 ? w / 2 - extent.cx / 2 : 3;
    canvas.brush().setStyle(BrushStyle::Clear);
    canvas.textRect(DeviceRect{3, 3, w - 3, h - 3}, x, h / 2 - extent.cy / 2, shown);
  }

  COLORREF light = bevelLight(color());
  COLORREF dark = bevelDark(color());
  for (int k = 2; k >= 1; --k) {
    canvas.pen().setColor(m_pressed ? dark : light);
    canvas.moveTo(k, h - k);
    canvas.lineTo(k, k);
    canvas.lineTo(w - k, k);
    canvas.pen().setColor(m_pressed ? light : dark);
    canvas.lineTo(w - k, h - k);
    canvas.lineTo(k, h - k);
    light = bevelLight(light);
    dark = bevelDark(dark);
  }
  if (isEnabled() && hasInputFocus() && !m_pressed) canvas.drawFocusRect(DeviceRect{3, 3, w - 3, h - 3});
}

TTaste* makeButton(QWidget* parent, const char* name, const std::string& caption, int x, int y, int width) {
  auto* item = new TTaste(parent);
  item->setObjectName(QString::fromLatin1(name));
  item->setCaption(caption);
  item->setGeometry(x, y, width, 25);
  return item;
}

}  // namespace kd
