// The text of the table control's in-place cell editor: lines without CR or
// LF, a caret (line, column) and a selection kept as flat positions, in
// which every line break counts as two characters (the CR LF that joins the
// lines of a stored cell text). The editor widget loads, edits and reads
// its cell through this model; drawing, measuring and the clipboard stay
// with the editor.
//
// Plain C++ (no Qt), so that its rules are tested without a display.
// Texts are Windows-1252 bytes. Owned by the cell editor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kd {

// A caret position: line and characters into the line.
struct Cursordef {
  int Line = 0;
  int Column = 0;
  friend bool operator==(const Cursordef&, const Cursordef&) = default;
};

class EditorText {
 public:
  // What GetTextStr returns.
  enum TextKind : int { WholeText = 0, BeforeCaret = 1, FromCaret = 2, Selection = 3 };

  EditorText() : m_lines(1) {}

  int lineCount() const { return static_cast<int>(m_lines.size()); }
  // "" for a line that does not exist.
  const std::string& line(int index) const;
  int lineLength(int index) const { return static_cast<int>(line(index).size()); }

  // line -1: the whole text, split at CR (a following LF skipped; a lone LF
  // breaks the line as well), surplus lines gone; another line number: that
  // line's text up to its first CR or LF. There is always at least one line.
  void SetString(int line, std::string_view text);
  // A new line with text (up to its first break) before line `before`
  // (-1 or past the end: at the end); returns its index.
  int NeueZeile(std::string_view text, int before);
  // Deletes a line (the only line is emptied instead); -1 leaves one empty line.
  void DelZeile(int line);

  // Lines joined by CR LF: the whole text, before the caret, from the caret
  // to the end, or the selection.
  std::string GetTextStr(int kind) const;
  // Flat length: characters plus 2 per line break.
  int GetTextLength() const;
  bool IfTextStr() const;
  // Whether (line, col) is the end of the last line.
  bool IfTextLastPos(int line, int col) const;
  // Flat position of (line, col) and back; a position inside a line break
  // is the end of the line before it; positions are clamped to the text.
  int flatPos(int line, int col) const;
  Cursordef PosinCurPos(int pos) const;
  // SelStart = the flat position of (line, col); returns the line.
  int SetSelStart(int line, int col);

  // Inserts count characters of text at (line, col): CR starts a new line,
  // LF is dropped, the rest of the line follows the inserted text; out (if
  // given) receives the position after the inserted text.
  void InsertText(int line, int col, std::string_view text, int count, Cursordef* out);
  // line -1 takes col as a flat position. count > 0 deletes forwards,
  // count < 0 deletes -count characters before the position; a line break
  // met counts 2 and joins the lines. The caret is left where the deleted
  // part began.
  void DeleteText(int line, int col, int count);
  // Deletes the selection and puts the caret at its start; false when there
  // was none.
  bool DelSelect();

  bool hasSelection() const { return SelLen > 0; }
  void selectAll() {
    SelStart = 0;
    SelLen = GetTextLength();
  }
  void clearSelection() { SelLen = 0; }
  // The caret, clamped to the text.
  void setCaret(Cursordef caret);

  Cursordef Caret;
  int SelStart = 0;
  // -1 after Esc on a list cell (nothing selected).
  int SelLen = 0;

 private:
  std::vector<std::string> m_lines;
};

}  // namespace kd
