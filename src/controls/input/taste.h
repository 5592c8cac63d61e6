// TTaste, the program's flat push button: a face in its colour with a bevel
// derived from that colour, pressed by the mouse from press to release or by
// the keyboard from the space or Enter character to the key's release.
// Reports through onClick; Tab and arrow keys are left to Qt's focus chain.
// Owned by its form.
#pragma once

#include <string>

#include "controls/input/input_control.h"

namespace kd {

class TTaste final : public InputControl {
 public:
  explicit TTaste(QWidget* parent = nullptr);

  // Windows-1252 [empty]; also the widget's window title.
  const std::string& caption() const { return m_caption; }
  void setCaption(const std::string& caption);
  bool isPressed() const { return m_pressed; }
  // A number the form may keep with the button [0].
  int tag() const { return m_tag; }
  void setTag(int tag) { m_tag = tag; }

  NotifyEvent onClick;

  void paintOn(Canvas& canvas) override;
  // Layouts give a button room for its caption: the forms' 75 x 25, wider
  // for a longer caption; at least the caption between the bevels.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The bevel colours of one ring step, per channel: the light one rises by
  // 63 - c / 4 (never past 255), the dark one falls by a third.
  static COLORREF bevelLight(COLORREF color);
  static COLORREF bevelDark(COLORREF color);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void lostFocus() override;

 private:
  void setPressed(bool pressed);

  std::string m_caption;
  bool m_pressed = false;
  int m_tag = 0;
};

// A button of a form, named for lookups: `caption` in Windows-1252, the
// forms' usual 25 pixels high.
TTaste* makeButton(QWidget* parent, const char* name, const std::string& caption, int x, int y, int width = 75);

}  // namespace kd
