// The table control's keys and search: the key table (row moves, page
// keys, Enter, Esc, Tab, F3 and what goes to the open in-place editor), the
// Enter walk of the editor through columns, rows and tables, characters
// typed into the type-ahead search, the move of the focus to the next tab
// stop, and the receiving side of the search panel's contract (Suche).
//
// Every key the control receives is its own: the form's dialog keys (the
// default button's Enter, Esc, Tab) never see them.
#include <QKeyEvent>
#include <algorithm>

#include "controls/input/input_control.h"
#include "controls/table/icon_tab.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

// Seconds after which a typed character starts a new type-ahead text.
constexpr double kTypeAheadPause = 1.0;
constexpr double kSecondsPerDay = 86400.0;

bool startsWithUpper(const std::string& text, const std::string& upperPrefix) {
  if (upperPrefix.size() > text.size()) return false;
  for (std::size_t index = 0; index < upperPrefix.size(); ++index)
    if (cp1252::upperCase(text[index]) != upperPrefix[index]) return false;
  return true;
}

int firstDataRow(const Tabdefinition& tab) {
  for (int row = tab.FixedRows; row < tab.Rows && static_cast<std::size_t>(row) < tab.RowDefs.size(); ++row)
    if (tab.RowDefs[static_cast<std::size_t>(row)]->Art == 0) return row;
  return -1;
}

bool isModifier(int key) {
  return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

}  // namespace

int TIconTab::SearchGeneration = 0;

// ---------------------------------------------------------------- key table

void TIconTab::EvKeyDown(QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Shift) {
    ShiftDown = true;
    return;
  }
  // Tab works without a selection too: the control never keeps the focus
  // against the user's Tab.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    NextWindow(nullptr);
    return;
  }
  if (ClickTab == nullptr) return;
  if (EditorOpen && Editor) {
    if (!isModifier(key) && key != Qt::Key_PageUp && key != Qt::Key_PageDown) editorRowIntoView();
    bool handled = false;
    editorKey(key, handled);
    if (handled) return;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      TypeAhead.clear();
      if (EditorOpen && Editor)
        enterWithEditor();
      else if (OnDoppelKlick && ClickTab->SelRow >= ClickTab->FixedRows)
        OnDoppelKlick(*this);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      TypeAhead.clear();
      Ver_Change(key == Qt::Key_PageUp ? SB_PAGEUP : SB_PAGEDOWN, 0);
      return;
    case Qt::Key_F3:
      SearchContinue = true;
      Suche(0);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      TypeAhead.clear();
      rowKey(key);
      return;
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
      return;
    default:
      if (isModifier(key)) return;
      if (ClickTab->SelRow < 0 && VScrollPos != 0) Ver_Change(SB_THUMBPOSITION, 0);
      return;
  }
}

void TIconTab::EvKeyUp(QKeyEvent& event) {
  if (event.key() == Qt::Key_Shift) ShiftDown = false;
}

void TIconTab::EvKeyChar(QKeyEvent& event) {
  const std::string typed = toCp1252(event.text());
  if (typed.empty()) return;
  const char character = typed.front();
  if (EditorOpen && Editor) {
    editorRowIntoView();
    Editor->keyChar(character);
    return;
  }
  if (static_cast<unsigned char>(character) < 32 && character != '\b') return;
  if (m_search != nullptr) {
    m_search->typeCharacter(character);
    Suche(0);
    return;
  }
  typeAhead(character);
}

// A key for the editor acts where the user sees it: an edited row that was
// scrolled out of sight (wheel, scroll bar) comes back into view first, so
// that the editor is drawn on its own row again and not over another one.
void TIconTab::editorRowIntoView() {
  Tabdefinition* tab = Editor->editTab();
  if (tab == nullptr || tab != ClickTab || tab->Anzeige != A_Tabelle || tab->SelRow < tab->FixedRows) return;
  const int t = firstShownData(*tab);
  RowBand band;
  findBand(*tab, tab->SelRow, t, band);
  keepSelectionVisible(*tab, tab->SelRow, t, band, true);
}

// The control's own type-ahead text, while no search panel is bound.
void TIconTab::typeAhead(char character) {
  const double now = currentClock().now();
  if ((now - m_lastTypeAhead) * kSecondsPerDay > kTypeAheadPause) TypeAhead.clear();
  m_lastTypeAhead = now;
  if (character == '\b') {
    if (!TypeAhead.empty()) TypeAhead.pop_back();
    return;
  }
  TypeAhead += cp1252::upperCase(character);
  Suche(0);
}

// Up, Down, Left and Right without the editor (or when the editor leaves
// the key to the row).
void TIconTab::rowKey(int key) {
  Tabdefinition& tab = *ClickTab;
  const bool up = key == Qt::Key_Up || key == Qt::Key_Left;
  unsigned step = 1;
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && tab.Anzeige == A_Icon) {
    const bool besidePane = Detailfenster && tab.SelRow - tab.FixedRows < IconsBesidePane * PaneLines;
    step = static_cast<unsigned>(std::max(1, besidePane ? IconsBesidePane : IconsPerLine));
  }
  const int target = walkRows(tab, up, step);
  if (target < tab.FixedRows) {
    if (VScrollPos != 0) Ver_Change(SB_THUMBPOSITION, 0);
    if (NewRowLine && tab.Anzeige == A_Tabelle && target == tab.FixedRows - 1 && tab.SelRow != -1) {
      ChangeRow(-1, &tab);
      if (OnSelectCell) OnSelectCell(*this, -1, 0);
    }
    return;
  }
  if (target >= tab.Rows) {
    Ver_Change(SB_THUMBPOSITION, VScrollMax);
    return;
  }
  if (target != tab.SelRow) moveToRow(tab, target, EditorOpen && Editor ? Editor->col() : 0);
}

void TIconTab::moveToRow(Tabdefinition& tab, int row, int editorCol) {
  if (EditorOpen && Editor) {
    if (Editor->changed()) Editor->TextChange();
    Editor->Set_Input(row);
  }
  ChangeRow(row, &tab);
  if (OnSelectCell) OnSelectCell(*this, row, editorCol);
  if (m_search != nullptr && SearchColMode) m_search->NotFund(0);
}

// The editor's column of the key table; handled stays false when the key
// acts as it does without the editor.
void TIconTab::editorKey(int key, bool& handled) {
  CellEditor& editor = *Editor;
  const bool list = editor.listOpen();
  const InputArt kind = editor.inputArt();
  const bool choiceTable = kind == InputChoiceTable || kind == InputStringTable;
  handled = true;
  switch (key) {
    case Qt::Key_Escape:
      if (list)
        editor.closeList();
      else
        editor.revert();
      return;
    case Qt::Key_Space:
      if (kind != InputList) {
        handled = false;
      } else if (list) {
        editor.closeList();
      } else {
        editor.Draw_Liste();
        editor.showList();
      }
      return;
    case Qt::Key_Home:
      if (!list) editor.keyHome();
      return;
    case Qt::Key_End:
      editor.keyEnd();
      return;
    case Qt::Key_Delete:
      if (kind == InputText) editor.keyDelete();
      return;
    case Qt::Key_Backspace:
      if (choiceTable)
        editor.keyLeft();
      else
        handled = false;
      return;
    case Qt::Key_Left:
      editor.keyLeft();
      return;
    case Qt::Key_Right:
      editor.keyRight();
      return;
    case Qt::Key_Up:
      if (list)
        editor.SetListIndex(0, static_cast<char>(255));
      else
        handled = editor.keyUp();
      return;
    case Qt::Key_Down:
      if (list)
        editor.SetListIndex(0, 1);
      else
        handled = editor.keyDown();
      return;
    default:
      handled = false;
      return;
  }
}

// ---------------------------------------------------------------- Enter in the editor

bool TIconTab::acceptEditCol(Tabdefinition& tab, int row, int col) {
  bool enabled = true;
  if (OnIsEditCol) OnIsEditCol(*this, row, col, enabled, tab.Number);
  return enabled;
}

// The first editable column after `after` that the owner accepts, -1 none.
int TIconTab::nextEditCol(Tabdefinition& tab, int row, int after) {
  const int end = std::min(tab.TableCols, 32);
  for (int col = std::max(after + 1, 0); col < end; ++col)
    if (((tab.EditMask >> col) & 1u) != 0 && acceptEditCol(tab, row, col)) return col;
  return -1;
}

void TIconTab::enterWithEditor() {
  CellEditor& editor = *Editor;
  Tabdefinition* tab = editor.editTab();
  if (tab == nullptr) return;
  if (editor.listOpen()) {
    editor.takeListItem();
    editor.closeList();
  }
  if (editor.changed()) editor.TextChange();
  const int row = tab->SelRow;
  const int col = editor.col();
  const bool lastRow = row >= tab->Rows - 1;
  Tabdefinition* targetTab = tab;
  int targetRow = row;
  int targetCol = -1;
  if (ColSelect) {
    if (!lastRow) {
      targetRow = NextRow(false, 1, tab);
      targetCol = col;
    } else {
      targetRow = firstDataRow(*tab);
    }
  }
  if (targetCol < 0 && targetRow >= 0 && !(NeuerDatensatz && lastRow)) targetCol = nextEditCol(*tab, targetRow, col);
  if (targetCol < 0) {
    if (!lastRow) {
      targetRow = NextRow(false, 1, tab);
      targetCol = nextEditCol(*tab, targetRow, -1);
    } else {
      // On to the next table that can edit, or out of the control.
      Tabdefinition* next = nullptr;
      int position = 0;
      while (position < tableCount() && tableAt(position) != tab) ++position;
      for (int later = position + 1; later < tableCount() && next == nullptr; ++later) {
        Tabdefinition* candidate = tableAt(later);
        const int first = firstDataRow(*candidate);
        if (candidate->EditMask == 0 || first < 0) continue;
        const int accepted = nextEditCol(*candidate, first, -1);
        if (accepted < 0) continue;
        next = candidate;
        targetRow = first;
        targetCol = accepted;
      }
      if (next == nullptr) {
        leaveControl();
        return;
      }
      next->SelRow = targetRow;
      editor.hideCaret();
      const int previous = tab->SelRow;
      tab->SelRow = -1;
      DrawRow(previous, nullptr, nullptr, tab);
      ClickTab = next;
      targetTab = next;
    }
    if (targetCol < 0) return;
  }
  if (targetTab != tab || targetRow != row || targetCol != col) {
    editor.setEditTab(targetTab);
    editor.setCol(targetCol);
    EditorTab = targetTab;
    EditorCol = targetCol;
    editor.Set_Input(targetRow);
    if (targetTab == tab && targetRow == row)
      DrawRow(row, nullptr, nullptr, tab);
    else
      ChangeRow(targetRow, targetTab);
    if (OnSelectCell) OnSelectCell(*this, targetRow, targetCol);
  }
  if (ShiftDown) leaveControl();
}

void TIconTab::leaveControl() {
  if (OnNextWindow)
    OnNextWindow(*this);
  else
    NextWindow(nullptr);
}

// ---------------------------------------------------------------- focus moves

void TIconTab::NextWindow(QWidget* sender) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  const std::vector<QWidget*> list = childrenInTabOrder(*parent);
  const auto self = std::find(list.begin(), list.end(), this);
  if (self == list.end()) return;
  const std::size_t index = static_cast<std::size_t>(self - list.begin());
  for (std::size_t step = 1; step < list.size(); ++step) {
    QWidget* candidate = list[(index + step) % list.size()];
    // The control's own date fields lie behind it in the order: Tab from
    // one of them goes on to the next control.
    if (candidate == sender || isAncestorOf(candidate) || !canTakeFocus(*candidate) ||
        (candidate->focusPolicy() & Qt::TabFocus) == 0)
      continue;
    candidate->setFocus(Qt::TabFocusReason);
    return;
  }
}

// ---------------------------------------------------------------- search

void TIconTab::Suche(char code) {
  if (tableCount() == 0) return;
  switch (static_cast<unsigned char>(code)) {
    case 0:
      searchNow();
      return;
    case 1:
      SearchTitleColor = clBtnFace;
      SearchColMode = false;
      invalidate();
      return;
    case 2:
      SearchTitleColor = kSearchingTitleColor;
      SearchColMode = true;
      invalidate();
      return;
    case 3: {
      const Tabdefinition& first = *tableAt(0);
      if (OnDoppelKlick && first.SelRow >= first.FixedRows) OnDoppelKlick(*this);
      invalidate();
      return;
    }
    default:
      SearchCol = static_cast<unsigned char>(code) - 4;
      invalidate();
      return;
  }
}

bool TIconTab::rowShown(Tabdefinition& tab, int row) {
  RowBand band;
  return findBand(tab, row, firstShownData(tab), band) && band.bottom <= ClientHeight();
}

// One search over the last table's search column, from the first data row
// or after the selection, once round.
void TIconTab::searchNow() {
  const int generation = ++SearchGeneration;
  Tabdefinition& tab = *tableAt(tableCount() - 1);
  if (!SearchContinue && m_search != nullptr) SearchContinue = m_search->GetVon();
  const int dataRows = tab.Rows - tab.FixedRows;
  int start = SearchContinue && tab.SelRow >= tab.FixedRows ? tab.SelRow + 1 : tab.FixedRows;
  if (start >= tab.Rows) start = tab.FixedRows;
  int hit = -1;
  int prefixRow = -1;
  int longest = 0;
  for (int step = 0; step < dataRows && hit < 0; ++step) {
    int row = start + step;
    if (row >= tab.Rows) row -= dataRows;
    const RowDef* def = GetZeile(row, &tab);
    // Title rows between the data rows cannot be selected.
    if (def == nullptr || def->Art != 0) continue;
    if (SearchCol >= 0 && SearchCol < 32 && ((def->DatenCols >> SearchCol) & 1u) != 0) {
      GetDaten(row, &tab);
      if (generation != SearchGeneration || row >= tab.Rows) break;
    }
    const std::string text = cellText(tab, row, SearchCol);
    if (m_search != nullptr) {
      const int result = m_search->Vergleich(text.c_str());
      if (result < 0)
        hit = row;
      else if ((static_cast<unsigned>(result) & kVergleichBegins) != 0)
        prefixRow = prefixRow < 0 ? row : prefixRow;
      else
        longest = std::max(longest, result & kVergleichLengthMask);
    } else if (startsWithUpper(text, TypeAhead)) {
      hit = row;
    }
  }
  SearchContinue = false;
  if (generation != SearchGeneration) return;
  if (hit < 0) hit = prefixRow;
  if (hit < 0) {
    if (m_search == nullptr && !TypeAhead.empty()) TypeAhead.pop_back();
    currentUiServices().beep(MB_OK);
    if (m_search != nullptr) m_search->NotFund(longest);
    return;
  }
  if (hit == tab.SelRow || !RowSelected) return;
  if (tab.Anzeige == A_Tabelle && VScrollMax != 0 && !rowShown(tab, hit)) scrollRowToTop(tab, hit);
  ChangeRow(hit, &tab);
  if (Editor && EditorOpen && Editor->caretShown()) Editor->Set_Input(hit);
  SelCol = 0;
  if (OnSelectCell) OnSelectCell(*this, hit, 0);
}

}  // namespace kd
