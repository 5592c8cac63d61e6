// TMarker, the program's check box. Besides plain on and off it has default
// states: the box then stands for a value inherited from elsewhere, drawn in
// a grey-blue box (a white tick for off, a black one for on), and clicking
// leaves the default state through off and on back to it.
//
// State (byte): 0 off, 1 on, 2 default with the value off, 3 default with the
// value on. Mode: 0 plain, 1 the default value is off, 2 it is on; it
// decides where a click goes from the on state. Reports clicks through
// onClick and Tab/Enter through the shared rule; owned by its form.
#pragma once

#include <string>

#include "controls/input/input_control.h"

namespace kd {

class TMarker final : public InputControl {
 public:
  explicit TMarker(QWidget* parent = nullptr);

  // The value, state bit 0 [false]. Setting it returns to plain mode.
  bool isChecked() const { return (m_state & 1) != 0; }
  void setChecked(bool on);
  // Whether a default state is shown [false]. setDefault(v) enters the
  // default state with the value v, so afterwards isDefault() is true even
  // for v = false.
  bool isDefault() const { return m_state >= 2; }
  void setDefault(bool value);
  // Leaves the default state keeping the value; plain mode.
  void clearDefault();
  // The value, shown as a default when asDefault is set.
  void setStatus(bool value, bool asDefault);
  // Box on the right and the caption left of it [false].
  bool rechts() const { return m_rechts; }
  void setRechts(bool on);
  // Windows-1252 ["Marker"].
  const std::string& caption() const { return m_caption; }
  void setCaption(const std::string& caption);

  int state() const { return m_state; }
  int defaultMode() const { return m_mode; }

  NotifyEvent onClick;

  void paintOn(Canvas& canvas) override;
  // The box, its gap and the caption, 21 high.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void setStateAndMode(int state, int mode);
  // One click or space: the next state of the cycle, then onClick.
  void step();

  unsigned char m_state = 0;
  unsigned char m_mode = 0;
  bool m_rechts = false;
  std::string m_caption = "Marker";
};

}  // namespace kd
