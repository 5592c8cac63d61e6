// What the owner-drawn input controls share: the base widget they paint on,
// their notify events, the Tab/Enter rule that moves to the next field, the
// sunken frame of the input fields and the common colours.
//
// Every control paints itself completely into the persistent back image of
// BackImageWidget through paintOn(Canvas&), which tests call with a
// recording canvas; property setters redraw at once. The controls know
// nothing of the program: their owners read their properties and listen to
// their notify events; the controls never edit a model.
//
// Focusable controls take every key themselves, Tab, Backtab, Enter and the
// arrow keys included, so that Qt's own focus chain and shortcuts never act
// on keys typed into them (see setTakesAllKeys()). Keys held with Ctrl are
// the exception: they stay the window's shortcuts (undo, the clipboard
// commands) unless the control uses them (usesCtrlKey()). Backtab reaches
// them as Tab: Shift never turns the Tab rule backwards.
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/canvas_types.h"
#include "platform/core/system_colors.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

class InputControl;

// A notify event: a bound function taking the sender. Empty = not assigned.
using NotifyEvent = std::function<void(InputControl& sender)>;

// The look the controls have in common.
inline constexpr COLORREF kSunkenOuterDark = RGB(141, 141, 141);
inline constexpr COLORREF kSunkenOuterLight = RGB(253, 253, 253);
inline constexpr COLORREF kSunkenInnerDark = RGB(173, 173, 173);
inline constexpr COLORREF kSunkenInnerLight = RGB(221, 221, 221);
inline constexpr int kControlWidth = 100;
inline constexpr int kControlHeight = 21;

// A parent that hosts a cell editor (the table control): when Tab finds no
// sibling to move to, the host is told instead and moves on by itself.
class CellEditorHost {
 public:
  virtual ~CellEditorHost() = default;
  // Tab was pressed in editor, a child of the host.
  virtual void cellEditorTab(QWidget& editor) = 0;
};

class InputControl : public BackImageWidget {
 public:
  explicit InputControl(QWidget* parent = nullptr);

  // Paints the whole control onto canvas, as it would appear now.
  virtual void paintOn(Canvas& canvas) = 0;
  // Paints the control into its back image and schedules the screen update.
  void redraw();

  // The control's font (default: the class library's "MS Sans Serif" 8).
  const Font& controlFont() const { return m_font; }
  void setControlFont(const Font& font);
  // The background colour the control fills itself with [button face].
  COLORREF color() const { return m_color; }
  void setColor(COLORREF color);
  // Whether Tab moves the focus here (the class library's TabStop).
  bool tabStop() const;
  void setTabStop(bool on);

  // Replaces the built-in Tab/Enter rule when assigned.
  NotifyEvent onNextWindow;

  // The Tab/Enter rule: onNextWindow when assigned; otherwise the focus moves
  // to the next sibling in tab order that can take it (wrapping around), or
  // within a cell editor host to its second child or to the host itself.
  void nextFieldMove();

  // Whether the control holds the input focus, as its focus events told it.
  bool hasInputFocus() const { return m_focused; }

  // The width of a Windows-1252 text in the control's font, with the given
  // style bits and, when positive, point size (the back image's canvas measures).
  int measureText(std::string_view text, unsigned style = 0, int pointSize = 0) const;

 protected:
  // Focus changes: the flag is set before gotFocus() and cleared before lostFocus().
  virtual void gotFocus() { redraw(); }
  virtual void lostFocus() { redraw(); }
  // A pop-up took the keyboard: the control keeps its focus state, caret
  // and selection (it comes back when the pop-up closes).
  virtual void popupTookFocus() {}
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Gives the control the focus unless it has it (a left press does so first).
  void takeFocus();
  // Keys reach keyPressEvent unfiltered (Tab included, Backtab as Tab).
  bool event(QEvent* event) override;
  void backImageResized() override { redraw(); }
  void changeEvent(QEvent* event) override;
  // When set, Tab and Backtab are not handed to Qt's focus chain, and
  // shortcuts get only the Ctrl keys the control does not use.
  void setTakesAllKeys(bool on) { m_takesAllKeys = on; }
  // Whether a key held with Ctrl is the control's own, so that no shortcut
  // may take it [none is].
  virtual bool usesCtrlKey(const QKeyEvent& /*key*/) const { return false; }
  // Whether keys held with Alt are the window's (its shortcuts get them).
  virtual bool leavesAltKeys() const { return false; }

 private:
  Font m_font;
  COLORREF m_color = clBtnFace;
  bool m_takesAllKeys = true;
  bool m_focused = false;
};

// Whether w can take the focus now: enabled, visible within its parent and
// accepting focus at all.
bool canTakeFocus(const QWidget& w);

// The direct children of parent in tab order.
std::vector<QWidget*> childrenInTabOrder(QWidget& parent);

// Tab/Enter rule for any widget with an optional replacement event (the
// date field uses it without the event).
void nextFieldMove(QWidget& control, const std::function<void()>& replacement);

// The sunken frame of the input fields around the box from (left, top) to
// (right, bottom), right and bottom being the outer ring's last column and
// row: two rings, each from the bottom-left corner up and along the top in
// the dark colour, then down the right and back along the bottom in the
// light colour.
void drawSunkenFrame(Canvas& canvas, int left, int top, int right, int bottom);

// The height of the letter "A" in font, as the controls centre their texts by it.
int letterHeight(Canvas& canvas, const Font& font);

}  // namespace kd
