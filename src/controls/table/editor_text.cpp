/*
 * Holds a cell's text as a list of lines and edits it in two coordinate systems: line and column
 * for the caret, flat positions for the selection. flatPos and PosinCurPos convert between them
 * and must agree with the CR LF that GetTextStr puts between lines. Every operation leaves at
 * least one line in the list, which the clamping to lineCount() - 1 depends on. Deleting moves the
 * caret itself, while inserting only reports the new position and leaves the caret to the caller.
 */
#include "controls/table/editor_text.h"

#include <algorithm>

namespace kd {
namespace {

constexpr int kBreakLength = 2;  // CR LF

bool isBreak(char character) {
  return character == '\r' || character == '\n';
}

// The text up to its first CR or LF.
std::string_view firstLine(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

}  // namespace

const std::string& EditorText::line(int index) const {
  // A shared empty string makes a missing line read as length 0, so callers need no range check of
  // their own.
  static const std::string kNone;
  if (index < 0 || index >= lineCount()) return kNone;
  return m_lines[static_cast<std::size_t>(index)];
}

void EditorText::SetString(int line, std::string_view text) {
  if (line >= 0) {
    // Replacing one line leaves the caret untouched, and a line number past the end changes
    // nothing.
    if (line < lineCount()) m_lines[static_cast<std::size_t>(line)] = std::string(firstLine(text));
    return;
  }
  m_lines.assign(1, std::string());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char character = text[index];
    if (!isBreak(character)) {
      m_lines.back() += character;
      continue;
    }
    // CR LF counts as one break: "a\r\nb\nc" gives the lines a, b and c. A break at the very end
    // leaves an empty last line.
    if (character == '\r' && index + 1 < text.size() && text[index + 1] == '\n') ++index;
    m_lines.emplace_back();
  }
  setCaret(Caret);
}

int EditorText::NeueZeile(std::string_view text, int before) {
  const int at = before < 0 || before > lineCount() ? lineCount() : before;
  m_lines.insert(m_lines.begin() + at, std::string(firstLine(text)));
  return at;
}

void EditorText::DelZeile(int line) {
  if (line < 0) {
    m_lines.assign(1, std::string());
  } else if (line < lineCount()) {
    // The only line is emptied rather than erased, so the list never runs out of lines.
    if (lineCount() == 1)
      m_lines.front().clear();
    else
      m_lines.erase(m_lines.begin() + line);
  }
  setCaret(Caret);
}

std::string EditorText::GetTextStr(int kind) const {
  std::string whole;
  for (int index = 0; index < lineCount(); ++index) {
    if (index > 0) whole += "\r\n";
    whole += m_lines[static_cast<std::size_t>(index)];
  }
  const auto size = static_cast<int>(whole.size());
  switch (kind) {
    case BeforeCaret:
      // Flat positions index straight into the joined text, because each break is two characters
      // in both.
      return whole.substr(0, static_cast<std::size_t>(flatPos(Caret.Line, Caret.Column)));
    case FromCaret:
      return whole.substr(static_cast<std::size_t>(flatPos(Caret.Line, Caret.Column)));
    case Selection: {
      // Start and length are clamped here because SelLen may be -1 and edits do not always adjust
      // the selection.
      const int start = std::clamp(SelStart, 0, size);
      const int length = std::clamp(SelLen, 0, size - start);
      return whole.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    }
    default:
      return whole;
  }
}

int EditorText::GetTextLength() const {
  int length = kBreakLength * (lineCount() - 1);
  for (const std::string& text : m_lines) length += static_cast<int>(text.size());
  return length;
}

bool EditorText::IfTextStr() const {
  // Two empty lines already count as text, since the break between them does.
  return lineCount() > 1 || !m_lines.front().empty();
}

bool EditorText::IfTextLastPos(int line, int col) const {
  return line == lineCount() - 1 && col >= lineLength(line);
}

// With the lines "ab" and "cd", (1, 1) is 2 + 2 + 1 = 5.
int EditorText::flatPos(int line, int col) const {
  line = std::clamp(line, 0, lineCount() - 1);
  int pos = 0;
  for (int index = 0; index < line; ++index) pos += lineLength(index) + kBreakLength;
  return pos + std::clamp(col, 0, lineLength(line));
}

Cursordef EditorText::PosinCurPos(int pos) const {
  pos = std::max(pos, 0);
  for (int index = 0; index < lineCount(); ++index) {
    const int length = lineLength(index);
    if (pos <= length || index == lineCount() - 1) return Cursordef{index, std::min(pos, length)};
    pos -= length;
    // Still inside the break: with "ab" and "cd", positions 2 and 3 both give (0, 2), and 4 gives
    // (1, 0).
    if (pos < kBreakLength) return Cursordef{index, length};
    pos -= kBreakLength;
  }
  return Cursordef{};
}

int EditorText::SetSelStart(int line, int col) {
  line = std::clamp(line, 0, lineCount() - 1);
  SelStart = flatPos(line, col);
  return line;
}

void EditorText::InsertText(int line, int col, std::string_view text, int count, Cursordef* out) {
  line = std::clamp(line, 0, lineCount() - 1);
  std::string& target = m_lines[static_cast<std::size_t>(line)];
  col = std::clamp(col, 0, static_cast<int>(target.size()));
  // The part behind the insertion point is set aside and put back after the new text. Inserting
  // "x\r\ny" into "abcd" at column 2 gives "abx" and "ycd", with out at (1, 1).
  std::string rest = target.substr(static_cast<std::size_t>(col));
  target.resize(static_cast<std::size_t>(col));
  const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t index = 0; index < end; ++index) {
    const char character = text[index];
    if (character == '\n') continue;
    if (character == '\r')
      m_lines.insert(m_lines.begin() + ++line, std::string());
    else
      m_lines[static_cast<std::size_t>(line)] += character;
  }
  std::string& last = m_lines[static_cast<std::size_t>(line)];
  // Taken before the rest is appended, so that it marks the end of the inserted text and not of
  // the line.
  const Cursordef after{line, static_cast<int>(last.size())};
  last += rest;
  if (out != nullptr) *out = after;
}

void EditorText::DeleteText(int line, int col, int count) {
  int start = line < 0 ? std::clamp(col, 0, GetTextLength()) : flatPos(line, col);
  // Walk from the position in the direction of count, a line break counting
  // 2 and taken whole, to find the flat range to remove.
  Cursordef from = PosinCurPos(start);
  // Deleting forwards moves only to, deleting backwards only from; the text between them goes.
  Cursordef to = from;
  int left = count < 0 ? -count : count;
  while (left > 0) {
    if (count > 0) {
      if (to.Column < lineLength(to.Line)) {
        ++to.Column;
        --left;
      } else if (to.Line < lineCount() - 1) {
        to = Cursordef{to.Line + 1, 0};
        // May take left to -1: deleting one character at the end of a line removes the whole
        // break, and the loop ends.
        left -= kBreakLength;
      } else {
        break;
      }
    } else if (from.Column > 0) {
      --from.Column;
      --left;
    } else if (from.Line > 0) {
      from = Cursordef{from.Line - 1, lineLength(from.Line - 1)};
      left -= kBreakLength;
    } else {
      break;
    }
  }
  std::string& first = m_lines[static_cast<std::size_t>(from.Line)];
  // The tail is copied before first is cut, since both may be the same line.
  const std::string tail = this->line(to.Line).substr(static_cast<std::size_t>(to.Column));
  first.resize(static_cast<std::size_t>(from.Column));
  first += tail;
  // The range is empty when the deletion stays within one line.
  m_lines.erase(m_lines.begin() + from.Line + 1, m_lines.begin() + to.Line + 1);
  Caret = from;
}

bool EditorText::DelSelect() {
  // Also covers the -1 that stands for nothing selected.
  if (SelLen <= 0) return false;
  DeleteText(-1, SelStart, SelLen);
  SelLen = 0;
  return true;
}

void EditorText::setCaret(Cursordef caret) {
  // The line comes first, because the column's limit is the length of the clamped line.
  Caret.Line = std::clamp(caret.Line, 0, lineCount() - 1);
  Caret.Column = std::clamp(caret.Column, 0, lineLength(Caret.Line));
}

}  // namespace kd
