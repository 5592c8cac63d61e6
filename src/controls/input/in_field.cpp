/*
 * Runs a one-line text field that draws, scrolls and edits itself, one Windows-1252 byte per
 * character. The cursor, the selection and the first shown character are indexes into m_text, so
 * code that changes the text calls rebuildMask() and then brings these indexes back into range. A
 * key passes keyPressEvent(), handleKey() and, if not used up there, handleChar(); setCursorPos()
 * then scrolls and places the caret. An edit marks itself in m_pending and is reported through
 * onChange when the field is left or another pop-up opens, or at once when m_einzelChange is set.
 */
#include "controls/input/in_field.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>

#include "platform/core/ui_services.h"
#include "platform/qt/composed_text.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

constexpr COLORREF kInfoBackground = RGB(255, 255, 221);
constexpr COLORREF kDisabledBackground = RGB(240, 240, 240);
constexpr COLORREF kSelectionBlue = RGB(0, 0, 255);
// Limits the reversed digits and their comma before the sign and a leading "0," are added. An int
// has at most ten digits, so only the zero padding for many decimal places can reach it.
constexpr int kZahlBufferDigits = 18;

// Checks single characters, not their order: "1,,2" passes, and strInZahl() decides what it is
// worth.
bool isNumberChar(int c) {
  return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-';
}

}  // namespace

TIn::TIn(QWidget* parent) : InputControl(parent), m_caret(*this) {
  setCursor(Qt::IBeamCursor);
  acceptComposedText(*this);
}

// ---- Properties --------------------------------------------------------

void TIn::setText(const std::string& text) {
  if (m_text == text) return;
  m_text = text;
  if (m_selLength != 0) m_pending = false;
  m_selLength = 0;
  rebuildMask();
  m_first = 0;
  // With the caret showing, the cursor jumps to the start of the new text and the caret is redrawn
  // there. Otherwise the index is only kept within the new length.
  if (m_caretShown)
    setCursorPos(0);
  else
    m_cursor = std::min(m_cursor, length());
  redraw();
}

void TIn::setDefault(const std::string& text) {
  // An equal text still has work to do when setValue() has switched the braces off. They show even
  // around an empty default, as "{}".
  if (m_default == text && m_braces) return;
  m_default = text;
  m_braces = true;
  if (m_text.empty()) redraw();
}

void TIn::setCaption(const std::string& caption) {
  if (m_caption == caption) return;
  m_caption = caption;
  updateEdge();
  redraw();
}

void TIn::setCaptionWidth(int width) {
  if (width < 0) return;
  m_captionWidth = width;
  updateEdge();
  redraw();
}

void TIn::setCaptionSize(int size) {
  if (size <= 0 || size == m_captionSize) return;
  m_captionSize = size;
  // A larger caption may need more room.
  if (!m_caption.empty()) updateEdge();
  redraw();
}

// A length of 0 means no limit. Cutting the text here does not count as an edit: m_pending stays
// as it was and onChange is not called.
void TIn::setMaxLength(int length) {
  if (length < 0 || length == m_maxLength) return;
  m_maxLength = length;
  if (length > 0 && this->length() > length) {
    m_text.resize(static_cast<size_t>(length));
    rebuildMask();
    // Cursor and selection stay inside the shortened text.
    m_cursor = std::min(m_cursor, length);
    // The start is limited first because the length depends on it. With a new limit of 6, a
    // selection of 5 from 4 becomes 2 from 4, and one from 8 becomes empty at 6.
    m_selStart = std::min(m_selStart, length);
    m_selLength = std::min(m_selLength, length - m_selStart);
    if (m_caretShown) setCursorPos(m_cursor);
  }
  redraw();
}

void TIn::setPasswort(bool on) {
  if (m_passwort == on) return;
  m_passwort = on;
  rebuildMask();
  redraw();
}

void TIn::setInfo(bool on) {
  if (m_info == on) return;
  m_info = on;
  redraw();
}

// The text stays as it is; only later conversions use the new number of places. "1,50" reads as
// 150 with two places, as 1500 with three and as 1 with none.
void TIn::setKommastellen(int places) {
  if (places < 0 || places == m_kommastellen) return;
  m_kommastellen = places;
}

void TIn::setZahl(int value) {
  m_text = zahlInStr(value);
  rebuildMask();
  // Unlike setValue(), which clears the flag, a number set here counts as an unreported change, so
  // leaving the field can still call onChange.
  m_pending = true;
  m_cursor = std::min(m_cursor, length());
  m_selStart = std::min(m_selStart, length());
  m_selLength = std::min(m_selLength, length() - m_selStart);
  redraw();
}

// Either the text or the default holds the value, and the other is emptied. Nothing is left
// pending, so a value set here is not reported as a change by the user.
void TIn::setValue(const std::string& text, bool asDefault) {
  if (asDefault) {
    m_text.clear();
    m_default = text;
    m_braces = true;
  } else {
    m_default.clear();
    m_braces = false;
    m_text = text;
  }
  rebuildMask();
  m_first = 0;
  m_pending = false;
  m_selLength = 0;
  m_cursor = std::min(m_cursor, length());
  redraw();
  if (m_caretShown) drawCaret();
}

// ---- Numbers -----------------------------------------------------------

int TIn::strInZahl(std::string_view s) const {
  // 32-bit arithmetic that wraps like the stored numbers do, without the
  // undefined behaviour of a signed overflow.
  uint32_t value = 0;
  // The result is the number scaled by the decimal places. With two places, "12,5" gathers 125
  // with one fraction digit and is multiplied by 10 to 1250, "3" gives 300, and "12,345" stops
  // after the second fraction digit at 1234.
  int fraction = 0;
  bool inFraction = false;
  bool negative = false;
  size_t read = 0;
  for (char ch : s) {
    // At most 16 characters are read, with separators, signs and skipped characters counted too.
    if (read == 16 || (m_kommastellen > 0 && fraction == m_kommastellen)) break;
    ++read;
    if (ch >= '0' && ch <= '9') {
      value = value * 10u + static_cast<uint32_t>(ch - '0');
      if (inFraction) ++fraction;
    } else if (ch == ',' || ch == '.') {
      // The first comma or point is the decimal mark, so there are no thousands separators: with
      // two places "1.234,5" reads as 123. Without decimal places the mark ends the number.
      if (m_kommastellen > 0 && !inFraction)
        inFraction = true;
      else
        break;
    } else if (ch == '-') {
      // A minus counts wherever it stands, so "5-" is -5; a second one ends the reading.
      if (negative) break;
      negative = true;
    }
  }
  for (int i = fraction; i < m_kommastellen; ++i) value *= 10u;
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

// The inverse scaling of strInZahl(). With two places, 1234 is gathered as "43,21" and turned
// round to "12,34"; 5 is padded to "50", gets ",0" and becomes "0,05"; 0 becomes "0,00".
std::string TIn::zahlInStr(int value) const {
  // Built from the right; the magnitude in 64 bits so that the smallest int
  // has one too.
  long long magnitude = std::llabs(static_cast<long long>(value));
  const int k = m_kommastellen;
  std::string reversed;
  int digits = 0;
  while (magnitude > 0 && static_cast<int>(reversed.size()) < kZahlBufferDigits) {
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++digits;
    // The comma is set only if more digits follow. For 12 with two places none do, and the branch
    // below adds comma and leading zero together.
    if (k > 0 && digits == k && magnitude > 0) reversed.push_back(',');
  }
  if (k > 0 && digits <= k) {
    while (digits < k && static_cast<int>(reversed.size()) < kZahlBufferDigits) {
      reversed.push_back('0');
      ++digits;
    }
    reversed += ",0";
  } else if (reversed.empty()) {
    reversed = "0";
  }
  if (value < 0) reversed.push_back('-');
  return std::string(reversed.rbegin(), reversed.rend());
}

// ---- Cursor and caret --------------------------------------------------

int TIn::measure(std::string_view s) {
  // The width matches the drawn text only if the canvas carries the control's font, so it is
  // assigned before each measurement.
  canvas().font().assign(controlFont());
  return canvas().textWidth(s);
}

// Clamps the position, scrolls so that the cursor is visible and draws the caret. It repaints the
// field only if the scroll position changed, so callers that altered text or selection must call
// redraw() themselves.
void TIn::setCursorPos(int position) {
  m_cursor = std::clamp(position, 0, length());
  const int oldFirst = m_first;
  const std::string& s = shown();
  // Scrolling left keeps one character visible before the cursor: with the cursor and m_first both
  // at 5, m_first becomes 4. If the text has shrunk below m_first, it jumps to half the length
  // first: from 20 with 6 characters left to 3.
  if (m_cursor <= m_first && m_first >= 1) {
    while (m_first >= m_cursor && m_first > 0) {
      if (length() < m_first)
        m_first = length() / 2;
      else
        --m_first;
    }
  }
  m_first = std::min(m_first, length());
  const auto tooWide = [this, &s](int first) {
    // The text starts at m_edge + 4 here as in caretX(), paintText() and charUnder(). These must
    // change together, or the caret and clicks no longer match the drawn characters.
    return m_edge + 4 + measure(std::string_view(s).substr(first, m_cursor - first)) > width() - 4;
  };
  if (m_first < m_cursor && tooWide(m_first)) {
    // The first shown character rises one by one while the text from it to
    // the cursor is too wide. Measuring the rest of the line at each step
    // costs the square of its length (a pasted page of text froze the field
    // for minutes), so the place where the steps stop is searched by halves;
    // a shorter text is never wider, so it is the same place, and where
    // joined glyphs make a difference of a pixel the steps are taken back.
    int low = m_first + 1;
    // The cursor itself is the upper end and needs no test, as no text lies between it and itself.
    // If eight equally wide characters fit and the cursor moves from 0 to 20, m_first ends at 12.
    int high = m_cursor;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (tooWide(middle)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    while (low - 1 > m_first && !tooWide(low - 1)) --low;
    m_first = low;
  }
  if (m_first != oldFirst) redraw();
  // Without the focus the flag is left alone, so setting text or cursor from the program does not
  // make a caret appear.
  if (hasInputFocus()) m_caretShown = true;
  drawCaret();
}

std::optional<int> TIn::caretX() const {
  if (!m_caretShown) return std::nullopt;
  const std::string& s = shown();
  // These limits keep substr() from throwing and its count from going negative while m_first still
  // belongs to a longer text.
  int first = std::min(m_first, length());
  int cursor = std::max(m_cursor, first);
  auto* self = const_cast<TIn*>(this);
  return m_edge + 4 + self->measure(std::string_view(s).substr(first, cursor - first));
}

void TIn::drawCaret() {
  if (!m_caretShown) {
    m_caret.hide();
    return;
  }
  std::optional<int> x = caretX();
  // 1 pixel wide and Height - 6 high, as the system caret.
  m_caret.show(DeviceRect{*x, 3, *x + 1, height() - 3});
}

// ---- Focus -------------------------------------------------------------

void TIn::focusInEvent(QFocusEvent* event) {
  // gotFocus() selects the whole text unless this flag is set. It stays on until the left or right
  // button is released.
  if (event->reason() == Qt::MouseFocusReason) m_mouseFlag = true;
  InputControl::focusInEvent(event);
}

void TIn::gotFocus() {
  if (!m_mouseFlag) {
    m_selStart = 0;
    m_selLength = length();
  }
  // Set before setCursorPos(), whose drawCaret() call would otherwise hide the caret.
  m_caretShown = true;
  setCursorPos(length());
  redraw();
}

// Another pop-up (a menu of the menu bar, another control's list) may run a
// command that reads or replaces what the field holds: the change typed so
// far is reported first, as leaving the field reports it. The field's own
// edit menu acts on the field itself and reports nothing.
void TIn::popupTookFocus() {
  if (!m_ownMenuOpen) ReportPendingChange();
}

void TIn::ReportPendingChange() {
  // With m_einzelChange, edited() has already reported each change, so nothing is sent again here.
  if (!m_pending || !onChange || m_einzelChange) return;
  // Cleared before the call, so a handler that opens a pop-up, and thereby comes back here, does
  // not report the same change twice.
  m_pending = false;
  onChange(*this);
}

void ReportFocusedFieldsChange() {
  // dynamic_cast of a null pointer gives null, so this does nothing when no widget has the focus
  // or when it is not a TIn.
  if (auto* field = dynamic_cast<TIn*>(QApplication::focusWidget())) field->ReportPendingChange();
}

void TIn::lostFocus() {
  ReportPendingChange();
  // The report can return early with the flag still set, and a handler that calls setZahl() sets
  // it anew. Clearing it here keeps either from being reported at the next loss of focus.
  m_pending = false;
  m_caretShown = false;
  drawCaret();
  m_selLength = 0;
  redraw();
}

// ---- Painting ----------------------------------------------------------

void TIn::updateEdge() {
  // The caption gets the larger of the set width and its own need, limited by the field: with 80
  // set, a text needing 64 gives 80 and one needing 104 gives 104.
  m_edge = std::min(std::max(m_captionWidth, captionTextWidth()), width() - 4);
}

int TIn::captionTextWidth() const {
  // The 4 pixels are the gap that paintOn() leaves between the caption and the input area.
  return m_caption.empty() ? 0 : measureText(m_caption, kFontBold, m_captionSize) + 4;
}

QSize TIn::sizeHint() const {
  // The caption's own width is asked for again because m_edge may have been cut to fit a field
  // that is currently too narrow.
  return QSize(std::max(kControlWidth, std::max(m_edge, captionTextWidth()) + 60), kControlHeight);
}

QSize TIn::minimumSizeHint() const {
  return QSize(std::max(m_edge, captionTextWidth()) + 24, kControlHeight);
}

void TIn::paintOn(Canvas& canvas) {
  const int w = width();
  const int h = height();
  canvas.setClipRect(std::nullopt);
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);
  // The caption's room is cleared first: the back image keeps what was drawn
  // before, and a caption that changed or moved must not show twice.
  if (m_edge > 0) {
    canvas.brush().setColor(color());
    canvas.fillRect(DeviceRect{0, 0, m_edge, h});
  }
  // The info look wins over the disabled one, and the text colour below follows the same rule.
  canvas.brush().setColor(m_info ? kInfoBackground : isEnabled() ? kWhite : kDisabledBackground);
  canvas.fillRect(DeviceRect{m_edge + 1, 1, w - 1, h - 1});
  const COLORREF textColor = isEnabled() || m_info ? kBlack : clGray;

  if (!m_caption.empty()) {
    canvas.font().assign(controlFont());
    canvas.font().setSize(m_captionSize);
    canvas.font().setStyle(kFontBold);
    canvas.font().setColor(textColor);
    canvas.brush().setStyle(BrushStyle::Clear);
    int y = h / 2 - canvas.textHeight("A") / 2;
    canvas.textOut(m_edge - canvas.textWidth(m_caption) - 4, y, m_caption);
  }
  canvas.font().assign(controlFont());
  canvas.brush().setStyle(BrushStyle::Clear);
  paintText(canvas, textColor);
  // Drawn last, so that the frame lies over text that runs across its line.
  drawSunkenFrame(canvas, m_edge, 0, w - 1, h);
}

void TIn::paintText(Canvas& canvas, COLORREF textColor) {
  const int y = height() / 2 - canvas.textHeight("A") / 2;
  int x = m_edge + 4;
  const std::string& s = shown();
  if (s.empty() && (!m_default.empty() || m_braces)) {
    canvas.font().setColor(textColor);
    canvas.textOut(x, y, "{");
    x += canvas.textWidth("{");
    canvas.font().setColor(clGray);
    canvas.textOut(x, y, m_default);
    x += canvas.textWidth(m_default);
    canvas.font().setColor(textColor);
    canvas.textOut(x, y, "}");
    return;
  }
  const int first = std::min(m_first, length());
  const std::string_view all(s);
  // Only the visible part of the selection is drawn. With m_first at 5, a selection of 6 from 2 is
  // shown from 5 to 8.
  int selBegin = std::clamp(m_selStart, first, length());
  int selEnd = std::clamp(m_selStart + m_selLength, first, length());
  // Without a visible selection both ends move to the end of the text, so all of it is drawn as
  // the part before.
  if (m_selLength == 0 || selEnd <= selBegin) selBegin = selEnd = length();
  std::string_view before = all.substr(first, selBegin - first);
  std::string_view selected = all.substr(selBegin, selEnd - selBegin);
  std::string_view after = all.substr(selEnd);
  canvas.font().setColor(textColor);
  if (!before.empty()) canvas.textOut(x, y, before);
  x += canvas.textWidth(before);
  if (!selected.empty()) {
    int selWidth = canvas.textWidth(selected);
    canvas.brush().setColor(kSelectionBlue);
    canvas.fillRect(DeviceRect{x, 2, x + selWidth, height() - 2});
    canvas.brush().setStyle(BrushStyle::Clear);
    canvas.font().setColor(kWhite);
    canvas.textOut(x, y, selected);
    canvas.font().setColor(textColor);
    x += selWidth;
  }
  if (!after.empty()) canvas.textOut(x, y, after);
}

// ---- Editing ----------------------------------------------------------

void TIn::clearSelection() {
  if (m_selLength == 0) return;
  m_selLength = 0;
  redraw();
}

// Returns the new cursor position but does not store it. Until the caller does, m_cursor may lie
// beyond the shortened text. m_first goes back to 0, and setCursorPos() scrolls again from there.
int TIn::delSelect() {
  if (m_selLength == 0) return m_cursor;
  m_text.erase(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selLength));
  rebuildMask();
  m_selLength = 0;
  m_first = 0;
  return m_selStart;
}

void TIn::insertChar(char c) {
  m_text.insert(m_text.begin() + m_cursor, c);
  rebuildMask();
  ++m_cursor;
}

void TIn::edited() {
  m_pending = true;
  redraw();
  // The handler runs last, when text, cursor and flag already hold the new state.
  if (m_einzelChange && onChange) onChange(*this);
}

// True means the key is used up and no character is derived from it. Backspace is not handled
// here; it arrives in handleChar() as code 8.
bool TIn::handleKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      nextFieldMove();
      return true;
    case Qt::Key_End:
      clearSelection();
      setCursorPos(length());
      return true;
    case Qt::Key_Home:
      clearSelection();
      setCursorPos(0);
      return true;
    case Qt::Key_Left:
      clearSelection();
      if (m_cursor > 0) setCursorPos(m_cursor - 1);
      return true;
    case Qt::Key_Right:
      clearSelection();
      if (m_cursor < length()) setCursorPos(m_cursor + 1);
      return true;
    case Qt::Key_Delete:
      if (m_selLength != 0) {
        setCursorPos(delSelect());
      } else if (m_cursor < length()) {
        m_text.erase(static_cast<size_t>(m_cursor), 1);
        rebuildMask();
        setCursorPos(m_cursor);
      }
      edited();
      return true;
    default:
      return false;
  }
}

// Takes character codes, where Ctrl and a letter give 1 to 26: 3 is Ctrl+C, 22 is Ctrl+V and 24 is
// Ctrl+X. Returning true makes keyPressEvent() call edited(), so copying returns false.
bool TIn::handleChar(int c) {
  switch (c) {
    case 3:
      textKopie();
      return false;
    case 24:
      textKopie();
      [[fallthrough]];
    case 8:
      if (m_selLength != 0) {
        setCursorPos(delSelect());
      } else if (m_cursor > 0) {
        m_text.erase(static_cast<size_t>(m_cursor - 1), 1);
        rebuildMask();
        setCursorPos(m_cursor - 1);
      }
      return true;
    case 22:
      setCursorPos(textPaste(true));
      return true;
    default:
      break;
  }
  if (c <= 27) return false;
  // The selection goes before the length is checked, so typing over it works in a full field: 5 of
  // 5 characters with 2 selected leave 3, and the new one fits.
  if (m_selLength != 0) m_cursor = delSelect();
  if ((m_maxLength > 0 && length() >= m_maxLength) || (m_numeric && !isNumberChar(c))) {
    currentUiServices().beep(0);
    redraw();
    setCursorPos(m_cursor);
    return false;
  }
  insertChar(static_cast<char>(c));
  setCursorPos(m_cursor);
  return true;
}

void TIn::keyPressEvent(QKeyEvent* event) {
  // Escape is the window's: it cancels the dialog the field sits in.
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  if (handleKey(event->key())) return;
  // The character the key types, as the window system's character message.
  int c = 0;
  // On Windows, AltGr arrives as Ctrl plus Alt. Leaving out Alt lets characters typed with AltGr,
  // such as "@", pass as text instead of as a control code.
  const bool control = (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
  if (event->key() == Qt::Key_Backspace) {
    c = 8;
  } else if (control && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
    c = event->key() - Qt::Key_A + 1;
  } else if (!event->text().isEmpty() && event->text()[0].unicode() >= 32) {
    std::string bytes = toCp1252(event->text().left(1));
    // Read as unsigned, so that "ä" gives 228 and not a negative number, which handleChar() would
    // drop as a control code.
    c = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  }
  if (c != 0 && handleChar(c)) edited();
}

void TIn::inputMethodEvent(QInputMethodEvent* event) {
  // Composed text takes the path of typed keys, so the length limit and the number filter apply to
  // it as well.
  pressCommittedText(*event, [this](QKeyEvent& key) { keyPressEvent(&key); });
}

bool TIn::usesCtrlKey(const QKeyEvent& key) const {
  return key.key() == Qt::Key_C || key.key() == Qt::Key_X || key.key() == Qt::Key_V;
}

// ---- Clipboard ---------------------------------------------------------

void TIn::textKopie() {
  // A password field puts nothing on the clipboard, whether or not part of it is selected.
  if (m_passwort) return;
  std::string copy =
      m_selLength != 0 ? m_text.substr(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selLength)) : m_text;
  if (copy.empty()) return;
  QApplication::clipboard()->setText(fromCp1252(copy));
}

// Like delSelect(), returns the new cursor position for the caller to set. With no text on the
// clipboard, text and selection stay unchanged.
int TIn::textPaste(bool repaint) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return m_cursor;
  if (m_selLength != 0) m_cursor = delSelect();
  std::string pasted = pastedCp1252(data->text());
  bool refused = false;
  if (m_numeric) {
    // A number field takes from a paste what it takes from typing the same
    // characters: "12ab" gives 12, not a text the number reading gives up
    // on. Line ends and other control characters go without a beep, as
    // typed ones do.
    std::string kept;
    for (char c : pasted) {
      const int code = static_cast<unsigned char>(c);
      if (isNumberChar(code))
        kept += c;
      else if (code > 27)
        refused = true;
    }
    pasted = std::move(kept);
  }
  m_text.insert(static_cast<size_t>(m_cursor), pasted);
  if (m_maxLength > 0 && length() > m_maxLength) {
    // The cut takes the end of the whole text, not of the pasted part. With a limit of 6, "XYZ"
    // pasted at 2 into "abcd" gives "abXYZc" with the cursor at 5.
    m_text.resize(static_cast<size_t>(m_maxLength));
    refused = true;
  }
  if (refused) currentUiServices().beep(0);
  rebuildMask();
  int cursor = std::min(m_cursor + static_cast<int>(pasted.size()), length());
  if (repaint) redraw();
  m_pending = true;
  return cursor;
}

void TIn::editCommand(EditCommand command, bool /*lineBreak: a one-line field pastes alike*/) {
  if (command != EditCommand::Paste && m_selLength == 0) return;
  int cursor = m_cursor;
  switch (command) {
    case EditCommand::Copy:
      textKopie();
      return;
    case EditCommand::Cut:
      textKopie();
      cursor = delSelect();
      break;
    case EditCommand::Clear:
      cursor = delSelect();
      break;
    case EditCommand::Paste:
      // No repaint is asked for, as edited() below does it after the cursor has been set.
      cursor = textPaste(false);
      break;
  }
  setCursorPos(cursor);
  edited();
}

// ---- Mouse -------------------------------------------------------------

int TIn::charUnder(int x) {
  const std::string& s = shown();
  canvas().font().assign(controlFont());
  int left = m_edge + 4;
  for (int i = std::min(m_first, length()); i < length(); ++i) {
    int w = canvas().textWidth(std::string_view(s).substr(i, 1));
    // A point in the left half of a character means the position before it, one in the right half
    // the position after. With text from pixel 4 and characters 8 wide, x = 7 gives 0 and x = 8
    // gives 1.
    if (left + w / 2 > x) return i;
    left += w;
  }
  return length();
}

void TIn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (!hasInputFocus()) {
    // Must be set before takeFocus(), or gotFocus() would select the whole text on the click.
    m_mouseFlag = true;
    takeFocus();
  }
  const int x = static_cast<int>(event->position().x());
  const int y = static_cast<int>(event->position().y());
  if (x > m_edge && y < height()) {
    m_mouseFlag = true;
    m_pressX = x;
    m_dragStarted = false;
    m_anchor = charUnder(x);
    clearSelection();
    if (m_anchor != m_cursor) setCursorPos(m_anchor);
  } else {
    clearSelection();
  }
}

void TIn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  m_mouseFlag = false;
  if (!hasInputFocus()) return;
  if (event->button() == Qt::RightButton) {
    // Stays set while the menu is open and its command runs, as editContextMenu() returns only
    // after both; popupTookFocus() then reports nothing.
    m_ownMenuOpen = true;
    editContextMenu(*this, m_selLength != 0 ? kEditMaskSelection : kEditMaskPasteOnly);
    m_ownMenuOpen = false;
  }
}

void TIn::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !m_mouseFlag || m_anchor < 0) return;
  const int x = static_cast<int>(event->position().x());
  // A shift of one pixel still counts as a click. Once the drag has begun, the mouse may come back
  // to the press point and still changes the selection.
  if (!m_dragStarted && std::abs(x - m_pressX) <= 1) return;
  m_dragStarted = true;
  int c = charUnder(x);
  if (c == m_cursor) return;
  // The text may have become shorter since the press.
  m_anchor = std::min(m_anchor, length());
  // The selection runs either way from the anchor: anchor 5 and mouse at 2 give a start of 2 and a
  // length of 3.
  m_selStart = std::min(m_anchor, c);
  m_selLength = std::abs(c - m_anchor);
  redraw();
  // To the left of the text, charUnder() returns m_first, and setting the cursor there lowers
  // m_first by one, so each further mouse move scrolls one character until the start is reached.
  setCursorPos(c);
}

void TIn::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->position().x() <= m_edge) return;
  m_selStart = 0;
  m_selLength = length();
  setCursorPos(length());
  redraw();
}

}  // namespace kd
