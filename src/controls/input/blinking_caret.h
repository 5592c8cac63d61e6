// The caret of the owner-drawn text controls (the input field, the table
// control's cell editor): an inverting bar on the widget's XOR layer that
// blinks at the platform's cursor flash time, in place of the system caret.
// Moving it shows it at once and restarts the blinking; hiding it stops the
// timer and clears the bar.
//
// Owned by the control it blinks in; draws on that widget's XOR layer only.
// User-interface thread only.
#pragma once

#include <QTimer>

#include "platform/core/canvas_types.h"

namespace kd {

class BackImageWidget;

class BlinkingCaret {
 public:
  explicit BlinkingCaret(BackImageWidget& widget);
  BlinkingCaret(const BlinkingCaret&) = delete;
  BlinkingCaret& operator=(const BlinkingCaret&) = delete;

  // Shows the bar (widget pixels) and restarts the blinking.
  void show(const DeviceRect& bar);
  void hide();
  bool shown() const { return m_shown; }
  // The bar last shown.
  const DeviceRect& bar() const { return m_bar; }

 private:
  void draw();

  BackImageWidget& m_widget;
  QTimer m_timer;
  DeviceRect m_bar;
  bool m_shown = false;
  bool m_blinkOn = true;
};

}  // namespace kd
