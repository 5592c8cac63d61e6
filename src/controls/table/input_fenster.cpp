// The cell editor's loading, committing, caret, keys, typing and clipboard
// commands. Drawing is in input_fenster_draw.cpp, the drop-down list in
// input_fenster_list.cpp.
#include "controls/table/input_fenster.h"

#include <QApplication>
#include <algorithm>

#include "controls/table/icon_tab.h"
#include "controls/table/string_tab.h"
#include "platform/core/ui_services.h"

namespace kd {
namespace {

constexpr int kFrame = 2;  // the control's sunken edge around the client area
constexpr int kCaretWidth = 2;
constexpr int kListButton = 12;

}  // namespace

PopupListBlock InputFenster::s_block;

InputFenster::InputFenster(TIconTab& control) : m_control(control), m_caret(control) {
  s_block.addInstance();
}

InputFenster::~InputFenster() {
  closeList();
  m_caret.hide();
  s_block.removeInstance();
}

// ---------------------------------------------------------------- loading

void InputFenster::Set_Input(int row) {
  if (EditTab == nullptr || row < 0) return;
  LineCount = 0;
  ChoiceIndex = -1;
  // The table is the one the caller set: the click's or the Enter walk's.
  // It becomes the current table before the owner is asked for the cell's
  // choices, so that an owner reading the current table (GetSelectTab) in
  // OnGetFilter and OnCellChange answers for this cell, not for the table
  // current before the click.
  m_control.CurTab = EditTab;
  m_art = InputText;
  if (m_control.OnGetFilter) {
    Filter_Struct filter;
    m_control.OnGetFilter(m_control, filter, row, Col);
    // Kinds the control does not know leave a free-text cell.
    if (filter.InputArt != InputText && filter.InputArt <= InputStringTable) takeFilter(filter);
  }
  // A kind-2 source that went is no source: the cell takes free text.
  if (m_art == InputChoiceTable && ChoiceTable.isNull()) m_art = InputText;
  Text.SetString(-1, storedText(row));
  Text.SelStart = 0;
  Text.SelLen = m_art == InputList ? 0 : Text.GetTextLength();
  if (choiceTableKind() && Text.IfTextStr()) loadChoice();
  Changed = false;
  scrollToColumn();
  DeviceRect rect;
  if (m_control.GetZellRect(rect, Col, row, EditTab)) CellRect = rect;
  FirstChar = 0;
  Text.Caret = Cursordef{};
  if (m_art == InputList) {
    // No caret to place, but the characters shown are this cell's, not those
    // of the cell edited before.
    scrollText(availableWidth());
    hideCaret();
    return;
  }
  CaretShown = true;
  if (textKind()) Text.setCaret(Text.PosinCurPos(Text.SelStart + Text.SelLen));
  SetCursor(&Text.Caret, row, 0, false);
}

void InputFenster::takeFilter(Filter_Struct& filter) {
  DelListe();
  m_art = filter.InputArt;
  ChoiceStrings = filter.List;
  ChoiceTable = filter.Table;
  ChoiceStringTab = filter.StringTable;
  OwnsList = filter.OwnsList && (filter.OwnedList || filter.OwnedStringTable);
  if (OwnsList) {
    m_ownedStrings = std::move(filter.OwnedList);
    m_ownedStringTab = std::move(filter.OwnedStringTable);
    if (m_ownedStrings) ChoiceStrings = m_ownedStrings.get();
    if (m_ownedStringTab) ChoiceStringTab = m_ownedStringTab.get();
  }
  ChoiceCol = filter.Column;
  FilterValue = filter.Value;
  SelectInChoice = filter.SelectRow;
}

void InputFenster::DelListe() {
  closeList();
  if (OwnsList) {
    if (ChoiceStrings == m_ownedStrings.get()) ChoiceStrings = nullptr;
    if (ChoiceStringTab == m_ownedStringTab.get()) ChoiceStringTab = nullptr;
  }
  m_ownedStrings.reset();
  m_ownedStringTab.reset();
  OwnsList = false;
}

std::string InputFenster::storedText(int row) const {
  return EditTab != nullptr ? m_control.cellText(*EditTab, row, Col) : std::string();
}

// ChoiceIndex of a loaded text: an exact match in the choice table (in
// the column searched while typing; a string table's column 0).
void InputFenster::loadChoice() {
  const std::string text = Text.GetTextStr(EditorText::WholeText);
  if (m_art == InputChoiceTable && !ChoiceTable.isNull())
    ChoiceIndex = ChoiceTable->FindRow(text, false, ChoiceCol, nullptr, 0, true, -1, nullptr);
  else if (m_art == InputStringTable && ChoiceStringTab != nullptr)
    ChoiceIndex = ChoiceStringTab->FindRow(text, 0, 1, true, nullptr);
}

bool InputFenster::hasChoiceSource() const {
  switch (m_art) {
    case InputList:
      return ChoiceStrings != nullptr;
    case InputChoiceTable:
      return !ChoiceTable.isNull();
    case InputStringTable:
      return ChoiceStringTab != nullptr;
    default:
      return false;
  }
}

// The editor's column is brought into view.
void InputFenster::scrollToColumn() {
  Tabdefinition& tab = *EditTab;
  int position = m_control.HScrollPos;
  if (Col < position) {
    position = Col;
  } else {
    const bool fixed = tab.FixedCols > 0;
    int sum = 0;
    int count = 0;
    for (int col = fixed ? 0 : position; col <= Col; ++col) {
      sum += m_control.colWidth(tab, col);
      if (sum > m_control.ClientWidth()) ++count;
    }
    // With fixed columns the position counts the columns scrolled away behind them: the editor's own column is
    // the last that may go, or a column wider than the view scrolled itself out of sight.
    const int last = fixed ? Col - tab.FixedCols : Col;
    if (count != 0) position = std::min({fixed ? count + 1 : position + count + 1, last, m_control.HScrollMax});
  }
  if (position != m_control.HScrollPos) m_control.Hor_Change(SB_THUMBPOSITION, std::max(position, 0));
}

// ---------------------------------------------------------------- committing, showing

void InputFenster::TextChange() {
  Tabdefinition* tab = EditTab;
  if (tab == nullptr || tab->SelRow < tab->FixedRows) return;
  Changed = false;
  std::string value = Text.GetTextStr(EditorText::WholeText);
  bool enabled = true;
  const int row = tab->SelRow;
  if (m_control.OnCellChange) m_control.OnCellChange(m_control, row, Col, value, ChoiceIndex, enabled);
  int position = 0;
  while (position < m_control.tableCount() && m_control.tableAt(position) != tab) ++position;
  if (enabled && position < m_control.tableCount())
    m_control.SetCell(static_cast<unsigned>(row), static_cast<unsigned>(Col), value, 0, -1, position);
  else if (!enabled && m_control.EditorOpen)
    // A refused value does not stay on show as if the cell held it (the
    // cell's text is read from the open editor): the stored text returns.
    revert();
}

void InputFenster::Input_Show(bool show) {
  if (m_control.EditorOpen == show) return;
  m_control.EditorOpen = show;
  if (!show) hideCaret();
  if ((show || Drawn) && EditTab != nullptr && EditTab->SelRow >= 0)
    m_control.DrawRow(EditTab->SelRow, nullptr, nullptr, EditTab);
}

void InputFenster::hideCaret() {
  CaretShown = false;
  m_caret.hide();
}

void InputFenster::revert() {
  if (EditTab == nullptr) return;
  Text.SetString(-1, storedText(EditTab->SelRow));
  Changed = false;
  FirstChar = 0;
  Text.SelStart = 0;
  if (m_art == InputList) {
    Text.SelLen = -1;
    Text.Caret = Cursordef{};
  } else {
    Text.selectAll();
    Text.Caret = textKind() ? Text.PosinCurPos(Text.GetTextLength()) : Cursordef{};
  }
  SetCursor(&Text.Caret, EditTab->SelRow, 0, true);
}

void InputFenster::placeCaret() {
  if (EditTab == nullptr || EditTab->SelRow < 0) return;
  DeviceRect rect;
  if (!m_control.GetZellRect(rect, Col, EditTab->SelRow, EditTab)) {
    // The cell scrolled out of sight: so does the caret, until it returns.
    m_caret.hide();
    return;
  }
  rect.bottom = std::max(rect.bottom, rect.top + CellRect.bottom - CellRect.top);
  CellRect = rect;
  SetCursor(&Text.Caret, EditTab->SelRow, 0, false);
}

void InputFenster::setCellRect(const DeviceRect& rect) {
  // A cell grown for several lines keeps its height.
  const int height = LineCount > 1 ? CellRect.bottom - CellRect.top : 0;
  CellRect = rect;
  CellRect.bottom = std::max(CellRect.bottom, CellRect.top + height);
}

void InputFenster::takeText(std::string_view text) {
  Text.SetString(-1, text);
  Text.SelStart = std::min(Text.SelStart, Text.GetTextLength());
  Text.SelLen = std::clamp(Text.SelLen, 0, Text.GetTextLength() - Text.SelStart);
}

void InputFenster::dropCell() {
  hideCaret();
  DelListe();
  EditTab = nullptr;
  m_art = InputNone;
}

// ---------------------------------------------------------------- caret and scrolling

int InputFenster::charHeight() const {
  return std::max(1, m_control.clientCanvas().textMetrics().cp1252Extent(m_control.TableModel::font(), "A").cy);
}

int InputFenster::measure(std::string_view text) const {
  return m_control.clientCanvas().textMetrics().cp1252Extent(m_control.TableModel::font(), text).cx;
}

// The width the text may use: the column's, or up to the client's right
// edge for the last column or one that reaches beyond it.
int InputFenster::availableWidth() const {
  const int x = CellRect.left + 1;
  const int limit = m_control.ClientWidth();
  int width = EditTab != nullptr ? m_control.colWidth(*EditTab, Col) : 0;
  const bool last = EditTab != nullptr && Col >= EditTab->VisibleCols - 1;
  if (last || x + width > limit) width = limit - x;
  if (m_art == InputList) width -= kListButton;
  return width;
}

void InputFenster::SetCursor(Cursordef* caret, int row, int move, bool redraw) {
  if (EditTab == nullptr || row < 0 || caret == nullptr) return;
  const int width = availableWidth();
  if (move == 1 || move == -1) {
    if (move > 0 && caret->Column >= Text.lineLength(caret->Line)) {
      if (caret->Line < Text.lineCount() - 1) *caret = Cursordef{caret->Line + 1, 0};
    } else if (move < 0 && caret->Column == 0) {
      if (caret->Line > 0) *caret = Cursordef{caret->Line - 1, Text.lineLength(caret->Line - 1)};
    } else {
      caret->Column += move;
    }
  } else if (move != 0) {
    *caret = Text.PosinCurPos(Text.flatPos(caret->Line, caret->Column) + move);
  }
  const int before = FirstChar;
  scrollText(width);
  if (redraw || FirstChar != before)
    Draw_Input(true);
  else
    placeCaretBar();
}

// FirstChar and the characters shown of every line for a text width.
void InputFenster::scrollText(int width) {
  int widest = 0;
  for (int line = 0; line < Text.lineCount(); ++line) widest = std::max(widest, measure(Text.line(line)));
  const Cursordef& caret = Text.Caret;
  const std::string& current = Text.line(caret.Line);
  if (widest > width - 8) {
    FirstChar = std::min(FirstChar, std::max(0, caret.Column - 2));
    auto tooWide = [&](int first) {
      const std::size_t count = static_cast<std::size_t>(caret.Column - first + 2);
      return measure(std::string_view(current).substr(static_cast<std::size_t>(first), count)) >
             width - (first > 0 ? 16 : 14);
    };
    // The first start from which the text up to the caret fits, at most the
    // caret. A later start never makes that text wider, so it is searched
    // by halves: a step at a time, measuring the rest each time, froze the
    // window for seconds on a long text.
    if (FirstChar < caret.Column && tooWide(FirstChar)) {
      int tooWideAt = FirstChar;
      int taken = caret.Column;
      while (taken - tooWideAt > 1) {
        const int middle = tooWideAt + (taken - tooWideAt) / 2;
        if (tooWide(middle)) {
          tooWideAt = middle;
        } else {
          taken = middle;
        }
      }
      FirstChar = taken;
    }
  } else {
    FirstChar = 0;
  }
  const int room = width - (FirstChar > 0 ? 16 : 8);
  Shown.assign(static_cast<std::size_t>(Text.lineCount()), 0);
  for (int line = 0; line < Text.lineCount(); ++line) {
    const std::string_view rest =
        std::string_view(Text.line(line)).substr(std::min(Text.line(line).size(), static_cast<std::size_t>(FirstChar)));
    // A guess from the average width, then one character at a time.
    const int average = std::max(1, measure("x"));
    int count = std::clamp(room / average, 0, static_cast<int>(rest.size()));
    while (count > 0 && measure(rest.substr(0, static_cast<std::size_t>(count))) > room) --count;
    while (count < static_cast<int>(rest.size()) &&
           measure(rest.substr(0, static_cast<std::size_t>(count + 1))) <= room)
      ++count;
    Shown[static_cast<std::size_t>(line)] = count;
  }
}

// Top of a text line in the cell.
int InputFenster::lineTop(int line) const {
  const int half =
      LineCount > 1 || Text.lineCount() > 1 ? m_control.DefaultRowHeight / 2 : (CellRect.bottom - CellRect.top) / 2;
  return CellRect.top + half - charHeight() / 2 + line * charHeight();
}

void InputFenster::placeCaretBar() {
  if (!CaretShown || !m_control.EditorOpen || m_art == InputList) {
    m_caret.hide();
    return;
  }
  const Cursordef& caret = Text.Caret;
  const std::string& current = Text.line(caret.Line);
  int x = CellRect.left + 4;
  if (caret.Column > 0) {
    const std::size_t first = std::min(current.size(), static_cast<std::size_t>(FirstChar));
    const std::size_t count = static_cast<std::size_t>(std::max(0, caret.Column - FirstChar));
    x = textLeft() + measure(std::string_view(current).substr(first, count));
  }
  const int y = lineTop(caret.Line);
  m_caret.show(DeviceRect{x + kFrame, y + kFrame, x + kFrame + kCaretWidth, y + kFrame + charHeight()});
}

void InputFenster::SetMouseCursor(int x, int y) {
  int line = 0;
  while (line < Text.lineCount() - 1 && y >= lineTop(line + 1)) ++line;
  const std::string& text = Text.line(line);
  int column = std::min(FirstChar, static_cast<int>(text.size()));
  int left = CellRect.left + (FirstChar > 0 ? 8 : 4);
  while (column < static_cast<int>(text.size())) {
    const int width = measure(std::string_view(text).substr(static_cast<std::size_t>(column), 1));
    if (x <= left + width / 2) break;
    left += width;
    ++column;
  }
  Text.Caret = Cursordef{line, column};
}

// ---------------------------------------------------------------- mouse selection

Cursordef InputFenster::beginMouseSelection() {
  m_dragCaret = Text.Caret;
  if (choiceTableKind()) {
    Text.SetSelStart(Text.Caret.Line, Text.Caret.Column);
    Text.SelLen = Text.GetTextLength() - Text.SelStart;
  } else {
    Text.clearSelection();
  }
  if (EditTab != nullptr) SetCursor(&Text.Caret, EditTab->SelRow, 0, true);
  return Text.Caret;
}

bool InputFenster::extendMouseSelection(const Cursordef& anchor) {
  if (Text.Caret == m_dragCaret) return false;
  m_dragCaret = Text.Caret;
  const int from = Text.flatPos(anchor.Line, anchor.Column);
  const int to = Text.flatPos(Text.Caret.Line, Text.Caret.Column);
  Text.SelStart = std::min(from, to);
  Text.SelLen = std::abs(to - from);
  redraw();
  return true;
}

// ---------------------------------------------------------------- keys

void InputFenster::redraw() {
  if (EditTab != nullptr) SetCursor(&Text.Caret, EditTab->SelRow, 0, true);
}

void InputFenster::edited(bool redrawNow) {
  Changed = true;
  if (redrawNow) redraw();
}

void InputFenster::keyHome() {
  Text.Caret = Cursordef{};
  if (choiceTableKind())
    Text.selectAll();
  else
    Text.clearSelection();
  redraw();
}

void InputFenster::keyEnd() {
  Text.clearSelection();
  Text.Caret = Text.PosinCurPos(Text.GetTextLength());
  redraw();
}

void InputFenster::keyDelete() {
  if (!Text.DelSelect()) Text.DeleteText(Text.Caret.Line, Text.Caret.Column, 1);
  edited(true);
}

void InputFenster::keyLeft() {
  if (EditTab == nullptr) return;
  const bool atStart = Text.Caret == Cursordef{};
  if (choiceTableKind()) {
    if (atStart) {
      // Nothing left to keep: the choice is forgotten.
      Text.SetString(-1, "");
      ChoiceIndex = -1;
      Text.clearSelection();
      Changed = true;
      redraw();
      return;
    }
    SetCursor(&Text.Caret, EditTab->SelRow, -1, false);
    Text.SetSelStart(Text.Caret.Line, Text.Caret.Column);
    Text.SelLen = Text.GetTextLength() - Text.SelStart;
    redraw();
    return;
  }
  Text.clearSelection();
  SetCursor(&Text.Caret, EditTab->SelRow, atStart ? 0 : -1, true);
}

void InputFenster::keyRight() {
  if (EditTab == nullptr) return;
  if (choiceTableKind()) {
    SetCursor(&Text.Caret, EditTab->SelRow, 1, false);
    Text.SetSelStart(Text.Caret.Line, Text.Caret.Column);
    Text.SelLen = Text.GetTextLength() - Text.SelStart;
    redraw();
    return;
  }
  Text.clearSelection();
  const bool atEnd = Text.IfTextLastPos(Text.Caret.Line, Text.Caret.Column);
  SetCursor(&Text.Caret, EditTab->SelRow, atEnd ? 0 : 1, true);
}

bool InputFenster::keyUp() {
  if (choiceTableKind() && hasChoiceSource()) return stepChoice(-1);
  if (!textKind() || Text.Caret.Line == 0) return false;
  Text.clearSelection();
  Text.setCaret(Cursordef{Text.Caret.Line - 1, Text.Caret.Column});
  redraw();
  return true;
}

bool InputFenster::keyDown() {
  if (choiceTableKind() && hasChoiceSource()) return stepChoice(1);
  if (!textKind() || Text.Caret.Line >= Text.lineCount() - 1) return false;
  Text.clearSelection();
  Text.setCaret(Cursordef{Text.Caret.Line + 1, Text.Caret.Column});
  redraw();
  return true;
}

// The previous or next row of a choice table into the editor.
bool InputFenster::stepChoice(int step) {
  int index = ChoiceIndex + step;
  std::string text;
  if (m_art == InputChoiceTable) {
    TIconTab& source = *ChoiceTable;
    Tabdefinition* table = source.GetTabelle(-1, false);
    if (table == nullptr) return true;
    if (ChoiceIndex < 0) index = step > 0 ? source.StdFixedRows : table->Rows - 1;
    if (index < source.StdFixedRows || index >= table->Rows) return true;
    text = source.cellText(*table, index, ChoiceCol);
    if (SelectInChoice) source.SetRow(index);
  } else {
    if (ChoiceIndex < 0) index = step > 0 ? 1 : ChoiceStringTab->RowCount() - 1;
    if (index < 1 || index >= ChoiceStringTab->RowCount()) return true;
    text = ChoiceStringTab->GetCell(static_cast<unsigned>(index), static_cast<unsigned>(ChoiceCol));
  }
  ChoiceIndex = index;
  Text.SetString(-1, text);
  Text.selectAll();
  Text.Caret = Cursordef{};
  edited(true);
  return true;
}

// ---------------------------------------------------------------- typing

void InputFenster::keyChar(char character) {
  if (EditTab == nullptr) return;
  if (textKind())
    typeText(character);
  else if (choiceTableKind() && hasChoiceSource())
    typeChoice(character);
  // A list cell takes its value from the list only.
}

void InputFenster::typeText(char character) {
  switch (character) {
    case 3:  // Ctrl+C
      if (Text.hasSelection()) m_control.TextKopie(Text.GetTextStr(EditorText::Selection), false);
      return;
    case 24:  // Ctrl+X
      if (!Text.hasSelection()) return;
      m_control.TextKopie(Text.GetTextStr(EditorText::Selection), false);
      DelSelect(true);
      return;
    case 22:  // Ctrl+V
      TextPaste(true);
      return;
    case 26:  // Ctrl+Z: a line break
      Text.DelSelect();
      Text.InsertText(Text.Caret.Line, Text.Caret.Column, "\r\n", 2, &Text.Caret);
      edited(true);
      return;
    case '\b':
      if (!Text.DelSelect()) Text.DeleteText(Text.Caret.Line, Text.Caret.Column, -1);
      edited(true);
      return;
    default:
      break;
  }
  if (static_cast<unsigned char>(character) < 32) return;
  Text.DelSelect();
  const char typed[1] = {character};
  Text.InsertText(Text.Caret.Line, Text.Caret.Column, std::string_view(typed, 1), 1, &Text.Caret);
  edited(true);
}

// The text before the caret and the typed character, searched as a prefix
// in the choice table's column.
void InputFenster::typeChoice(char character) {
  if (static_cast<unsigned char>(character) < 32) return;
  const std::string prefix = Text.GetTextStr(EditorText::BeforeCaret) + character;
  int row = -1;
  std::string found;
  if (m_art == InputChoiceTable) {
    TIconTab& source = *ChoiceTable;
    row = source.FindRow(prefix, SelectInChoice, ChoiceCol, nullptr, 0, false, -1, nullptr);
    if (Tabdefinition* table = source.GetTabelle(-1, false); row >= 0 && table != nullptr)
      found = source.cellText(*table, row, ChoiceCol);
  } else {
    row = ChoiceStringTab->FindRow(prefix, ChoiceCol, 1, false, nullptr);
    if (row >= 0) found = ChoiceStringTab->GetCell(static_cast<unsigned>(row), static_cast<unsigned>(ChoiceCol));
  }
  if (row < 0) {
    currentUiServices().beep(MB_OK);
    return;
  }
  ChoiceIndex = row;
  Text.SetString(-1, found);
  Text.SelStart = static_cast<int>(prefix.size());
  Text.SelLen = std::max(0, Text.GetTextLength() - Text.SelStart);
  Text.setCaret(Text.PosinCurPos(Text.SelStart));
  edited(true);
}

// ---------------------------------------------------------------- clipboard

void InputFenster::DelSelect(bool redrawNow) {
  Text.DelSelect();
  edited(redrawNow);
}

void InputFenster::EvPopUp(EditCommand command, bool lineBreak) {
  if (!m_control.EditorOpen) return;
  if (command != EditCommand::Paste && !Text.hasSelection()) return;
  switch (command) {
    case EditCommand::Copy:
      m_control.TextKopie(Text.GetTextStr(EditorText::Selection), false);
      return;
    case EditCommand::Cut:
      m_control.TextKopie(Text.GetTextStr(EditorText::Selection), false);
      Text.DelSelect();
      break;
    case EditCommand::Paste:
      if (lineBreak) {
        Text.DelSelect();
        Text.InsertText(Text.Caret.Line, Text.Caret.Column, "\r\n", 2, &Text.Caret);
      } else {
        TextPaste(false);
      }
      break;
    case EditCommand::Clear:
      Text.DelSelect();
      break;
  }
  edited(true);
}

void InputFenster::TextPaste(bool redrawNow) {
  std::string pasted;
  if (!m_control.TextPaste(&pasted, 1) || pasted.empty()) return;
  // The clipboard's text ends lines with LF alone here; each is a break.
  std::string text;
  for (std::size_t index = 0; index < pasted.size(); ++index) {
    if (pasted[index] == '\n' && (index == 0 || pasted[index - 1] != '\r')) text += '\r';
    text += pasted[index];
  }
  Text.DelSelect();
  Text.InsertText(Text.Caret.Line, Text.Caret.Column, text, static_cast<int>(text.size()), &Text.Caret);
  edited(redrawNow);
}

}  // namespace kd
