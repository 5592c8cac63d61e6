/*
 * Draws a check box with its caption and runs the click cycle over two bytes, the shown state and
 * the mode. The value setters funnel into setStateAndMode(), which redraws only on a real change
 * and fires nothing, whereas a left press or Space goes through step(), the one place that calls
 * onClick. A click leaves the mode alone, so the cycle can find its way back to the default state.
 */
#include "controls/input/marker.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kd {

TMarker::TMarker(QWidget* parent) : InputControl(parent) {
  // The forms decide whether Tab stops here.
  setTabStop(false);
}

void TMarker::setStateAndMode(int state, int mode) {
  if (m_state == state && m_mode == mode) return;
  m_state = static_cast<unsigned char>(state);
  m_mode = static_cast<unsigned char>(mode);
  redraw();
}

void TMarker::setChecked(bool on) {
  setStateAndMode(on ? 1 : 0, 0);
}

void TMarker::setDefault(bool value) {
  // State is mode + 1, which puts the value in bit 0: false gives mode 1 and state 2, true gives
  // mode 2 and state 3.
  int mode = value ? 2 : 1;
  setStateAndMode(mode + 1, mode);
}

void TMarker::clearDefault() {
  // Bit 0 holds the value in default states too, so 3 becomes 1 and 2 becomes 0.
  setStateAndMode(m_state & 1, 0);
}

void TMarker::setStatus(bool value, bool asDefault) {
  if (asDefault)
    setDefault(value);
  else
    setStateAndMode(value ? 1 : 0, 0);
}

void TMarker::setRechts(bool on) {
  if (m_rechts == on) return;
  m_rechts = on;
  redraw();
}

void TMarker::setCaption(const std::string& caption) {
  if (m_caption == caption) return;
  m_caption = caption;
  redraw();
}

// Counts up by one, then corrects by mode: plain runs 0, 1, 0; mode 1 runs 2, 0, 1, 2; mode 2 runs
// 3, 0, 1, 3, skipping state 2 because its value would be off.
void TMarker::step() {
  int state = m_state + 1;
  if (state > 1) {
    if (m_mode == 0)
      state = 0;
    else if (state == 2 && m_mode == 2)
      state = 3;
    else if (state > 3 || (state == 3 && m_mode == 1))
      state = 0;
    // state 2 in mode 1 stays 2
  }
  m_state = static_cast<unsigned char>(state);
  redraw();
  // Comes last, so the handler reads the new state.
  if (onClick) onClick(*this);
}

void TMarker::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      nextFieldMove();
      break;
    case Qt::Key_Space:
      step();
      break;
    // Escape is the window's: it cancels the dialog the box sits in.
    case Qt::Key_Escape:
      event->ignore();
      break;
    default:
      break;
  }
}

void TMarker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Focus first: a field that loses it can report its pending edit before onClick runs.
  takeFocus();
  step();
}

QSize TMarker::sizeHint() const {
  // The caption starts 16 pixels from the box's side and keeps one pixel free.
  return QSize(16 + measureText(m_caption) + 2, kControlHeight);
}

void TMarker::paintOn(Canvas& canvas) {
  const int w = width();
  const int h = height();
  const bool enabled = isEnabled();
  canvas.setClipRect(std::nullopt);
  canvas.brush().setColor(color());
  canvas.fillRect(DeviceRect{0, 0, w, h});
  canvas.font().assign(controlFont());
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);

  const int l = m_rechts ? w - 13 : 0;
  // At height 21 this gives t = 4 and a fill of rows 4 to 16; the box stays 13 pixels at other
  // heights.
  const int t = h / 2 - 6;
  COLORREF fill = m_state >= 2 ? RGB(170, 170, 187) : kWhite;
  COLORREF textColor = controlFont().color();
  if (!enabled) {
    fill = RGB(192, 192, 192);
    textColor = clGray;
  }
  canvas.brush().setColor(fill);
  canvas.fillRect(DeviceRect{l, t, l + 13, h / 2 + 7});

  canvas.pen().setColor(clGray);
  canvas.moveTo(l, t + 13);
  canvas.lineTo(l, t);
  canvas.lineTo(l + 13, t);
  canvas.pen().setColor(kWhite);
  canvas.lineTo(l + 13, t + 13);
  canvas.lineTo(l, t + 13);
  canvas.pen().setColor(clGray);
  canvas.moveTo(l + 1, t + 12);
  canvas.lineTo(l + 1, t + 1);
  canvas.lineTo(l + 12, t + 1);
  canvas.pen().setColor(RGB(221, 221, 221));
  canvas.lineTo(l + 12, t + 12);
  canvas.lineTo(l + 1, t + 12);

  if (m_state >= 1) {
    canvas.pen().setWidth(2);
    canvas.pen().setColor(!enabled ? clGray : m_state == 2 ? kWhite : kBlack);
    canvas.moveTo(l + 3, t + 7);
    canvas.lineTo(l + 6, t + 10);
    canvas.lineTo(l + 10, t + 3);
    canvas.pen().setWidth(1);
  }

  const int textHeight = canvas.textHeight("A");
  const int y = h / 2 - textHeight / 2;
  DeviceRect rect = m_rechts ? DeviceRect{0, y, w - 16, y + textHeight} : DeviceRect{16, y, w - 1, y + textHeight};
  // On the right-hand layout a caption wider than its rectangle starts left of it, so the end next
  // to the box stays in place.
  int x = m_rechts ? rect.right - canvas.textWidth(m_caption) : 16;
  canvas.font().setColor(textColor);
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.textRect(rect, x, y, m_caption);
  if (hasInputFocus()) canvas.drawFocusRect(DeviceRect{rect.left, rect.top, rect.right + 1, rect.bottom});
}

}  // namespace kd
