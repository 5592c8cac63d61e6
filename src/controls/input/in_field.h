// TIn, the captioned one-line input field and the program's most used
// control: a bold caption left of a sunken text box, a default text shown in
// grey braces while the field is empty, an optional fixed-point number
// mode, password masking, its own caret, selection, clipboard commands and
// edit context menu.
//
// Texts are Windows-1252 bytes, one byte per character, as the model keeps
// them. In password mode a mask of one "*" per character is drawn, measured
// and hit-tested while text() keeps the real characters.
//
// onChange fires once when the field loses the focus after an edit, or after
// every single edit with einzelChange set; property writes never fire it.
// Refused input is answered with a beep. Owned by its form; knows nothing of
// the program.
#pragma once

#include <QTimer>
#include <optional>
#include <string>

#include "controls/input/blinking_caret.h"
#include "controls/input/edit_context_menu.h"
#include "controls/input/input_control.h"

namespace kd {

class TIn final : public InputControl, public EditCommandTarget {
 public:
  explicit TIn(QWidget* parent = nullptr);

  // The entered text [empty]. Writing it fires nothing.
  const std::string& text() const { return m_text; }
  void setText(const std::string& text);
  // Shown in grey braces while text() is empty [empty]; setting it, even to
  // an empty text, makes the braces show.
  const std::string& defaultText() const { return m_default; }
  void setDefault(const std::string& text);
  // text(), or the default text while text() is empty.
  const std::string& value() const { return m_text.empty() ? m_default : m_text; }
  // Drawn bold left of the box [empty].
  const std::string& caption() const { return m_caption; }
  void setCaption(const std::string& caption);
  // Room for the caption in pixels [40]; negative values are ignored.
  int captionWidth() const { return m_captionWidth; }
  void setCaptionWidth(int width);
  // Point size of the caption [8]; only positive values.
  int captionSize() const { return m_captionSize; }
  void setCaptionSize(int size);
  // x of the box's left edge: 0 until the caption or its width is set, then
  // the smaller of captionWidth() and width() - 4 at that moment. A caption
  // wider than captionWidth() widens the room to its own width, so the
  // program's fonts never cut a caption the form designed for narrower ones.
  int captionEdge() const { return m_edge; }
  // The room the caption needs left of the box: its bold text at
  // captionSize() and the 4 pixels before the box (0 without a caption).
  int captionTextWidth() const;
  // Typed characters limited to digits, ",", "." and "-" [false].
  bool numeric() const { return m_numeric; }
  void setNumeric(bool on) { m_numeric = on; }
  // Most characters the text may hold, 0 = no limit [0]; a smaller limit cuts the text.
  int maxLength() const { return m_maxLength; }
  void setMaxLength(int length);
  // onChange after every edit instead of once on leaving the field [false].
  bool einzelChange() const { return m_einzelChange; }
  void setEinzelChange(bool on) { m_einzelChange = on; }
  // One "*" per character is shown [false]; nothing is copied to the clipboard.
  bool passwort() const { return m_passwort; }
  void setPasswort(bool on);
  // Pale yellow, black text even when disabled [false].
  bool info() const { return m_info; }
  void setInfo(bool on);
  // The value as a fixed-point number with kommastellen() decimals.
  int zahl() const { return strInZahl(value()); }
  void setZahl(int value);
  int kommastellen() const { return m_kommastellen; }
  void setKommastellen(int places);

  // The text, or with asDefault the default text (text emptied); clears the
  // selection, the scroll offset and a pending change. Fires nothing.
  void setValue(const std::string& text, bool asDefault);
  void setValue(int number, bool asDefault) { setValue(zahlInStr(number), asDefault); }

  // Text to fixed-point (value * 10^kommastellen) and back; the decimal
  // separator written is always ",". Reading wraps in 32 bits, as the stored
  // numbers do (kept so on purpose: callers compare with stored values).
  int strInZahl(std::string_view s) const;
  std::string zahlInStr(int value) const;

  // Moves the cursor, scrolls it into view and places the caret.
  void setCursorPos(int position);
  int cursorPos() const { return m_cursor; }
  int selectionStart() const { return m_selStart; }
  int selectionLength() const { return m_selLength; }
  int firstVisible() const { return m_first; }
  // The width of a text in the field's font, as the caret rule measures it.
  int measure(std::string_view s);
  // x of the caret while it is shown.
  std::optional<int> caretX() const;
  bool changePending() const { return m_pending; }
  // Reports a typed change not yet reported (as leaving the field does),
  // for commands that close or save what the field edits while it keeps the
  // focus (a tool button, the window's close button).
  void ReportPendingChange();

  // Copies the selection (or the whole text) unless in password mode.
  void textKopie();
  // Pastes clipboard text at the cursor (a numeric field keeps only the
  // characters typing would take, and beeps for the others); returns the
  // new cursor.
  int textPaste(bool repaint);
  // Deletes the selection; returns its start (the cursor when there is none).
  int delSelect();

  NotifyEvent onChange;

  void paintOn(Canvas& canvas) override;
  // The caption's room and a box for a few characters, 21 high.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Cut, copy, paste and clear of the context menu (or of other callers).
  void editCommand(EditCommand command, bool lineBreak) override;

 protected:
  void gotFocus() override;
  void lostFocus() override;
  void popupTookFocus() override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste the field's text.
  bool usesCtrlKey(const QKeyEvent& key) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  const std::string& shown() const { return m_passwort ? m_mask : m_text; }
  void rebuildMask() { m_mask.assign(m_text.size(), '*'); }
  int length() const { return static_cast<int>(m_text.size()); }
  int charUnder(int x);
  void clearSelection();
  void updateEdge();
  // A virtual key; false when the key is not one of the field's.
  bool handleKey(int key);
  // A typed character (Windows-1252, or a control character); true for an edit.
  bool handleChar(int c);
  void insertChar(char c);
  void edited();
  void drawCaret();
  void paintText(Canvas& canvas, COLORREF textColor);

  std::string m_text;
  std::string m_mask;
  std::string m_default;
  std::string m_caption;
  int m_captionWidth = 40;
  int m_captionSize = 8;
  int m_edge = 0;
  int m_maxLength = 0;
  int m_kommastellen = 0;
  bool m_numeric = false;
  bool m_einzelChange = false;
  bool m_passwort = false;
  bool m_info = false;
  bool m_braces = false;

  int m_cursor = 0;
  int m_selStart = 0;
  int m_selLength = 0;
  int m_first = 0;
  bool m_caretShown = false;
  BlinkingCaret m_caret;
  bool m_pending = false;
  bool m_ownMenuOpen = false;  // the field's own edit menu is up
  bool m_mouseFlag = false;
  bool m_dragStarted = false;
  int m_anchor = -1;
  int m_pressX = 0;
};

// The same for the field that has the keyboard focus, if it is one.
void ReportFocusedFieldsChange();

}  // namespace kd
