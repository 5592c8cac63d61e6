/*
 * Blinks a caret by toggling a flag on a timer and redrawing the widget's XOR layer from the
 * current state.
 */
#include "controls/input/blinking_caret.h"

#include <QApplication>

#include "platform/core/colorref.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

BlinkingCaret::BlinkingCaret(BackImageWidget& widget) : m_widget(widget) {
  const int flash = QApplication::cursorFlashTime();
  // The flash time covers one on and one off phase, so the timer runs at half of it, or at 500 ms
  // if the platform reports none.
  m_timer.setInterval(flash > 0 ? flash / 2 : 500);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    m_blinkOn = !m_blinkOn;
    draw();
  });
}

void BlinkingCaret::show(const DeviceRect& bar) {
  m_bar = bar;
  m_shown = true;
  m_blinkOn = true;
  m_timer.start();
  draw();
}

void BlinkingCaret::hide() {
  const bool was = m_shown;
  m_shown = false;
  m_timer.stop();
  if (was) draw();
}

void BlinkingCaret::draw() {
  // Cleared first, since a second XOR would cancel the bar.
  m_widget.clearXorLayer();
  if (!m_shown || !m_blinkOn) return;
  // White XORed onto the image inverts it, as the system caret does.
  QtCanvas& xorCanvas = m_widget.xorCanvas();
  xorCanvas.brush().setColor(kWhite);
  xorCanvas.fillRect(m_bar);
}

}  // namespace kd
