// The table control's side of the in-place editor: which columns are
// editable (SetEditCol), opening the editor from the program
// (Set_Eingabefocus) and the model's editor hooks.
#include <algorithm>

#include "controls/table/icon_tab.h"
#include "controls/table/input_fenster.h"

namespace kd {

// Manages the one in-place editor that the control's tables share, with a bit mask per table that
// says which columns may be edited, bit 0 being column 0. SetEditCol stores the mask and creates
// or destroys the editor, so it has to come before Set_Eingabefocus, which otherwise returns at
// once. Set_Eingabefocus picks row and column and records them in EditorTab and EditorCol, from
// which the model's hooks find the cell.
void TIconTab::SetEditCol(unsigned mask, int table) {
  Tabdefinition* tab = table < 0 ? CurTab : tableAt(table);
  if (tab != nullptr) tab->EditMask = mask;
  const bool wasOpen = EditorOpen;
  if (Editor && EditorOpen) Editor->Input_Show(false);
  EditorOpen = false;
  if (mask != 0) {
    if (!Editor) Editor = std::make_unique<InputFenster>(*this);
  } else if (Editor) {
    Editor->dropCell();
    Editor.reset();
    EditorTab = nullptr;
  }
  if (wasOpen && tab != nullptr && tab->SelRow >= 0) DrawRow(tab->SelRow, nullptr, nullptr, tab);
}

unsigned TIconTab::GetEditCol() const {
  return CurTab != nullptr ? CurTab->EditMask : 0;
}

void TIconTab::Set_Eingabefocus(int col, int row, int table) {
  if (table >= 0) SetSelectTab(table);
  Tabdefinition* tab = CurTab;
  if (tab == nullptr || tab->Rows <= tab->FixedRows || EditorOpen || !Editor || tab->EditMask == 0 || !RowSelected)
    return;
  const int before = tab->SelRow;
  // Row -1 means start at the top: the selection is dropped and set to the first row walkRows
  // finds.
  if (row == -1) {
    ChangeRow(-1, tab);
    const int first = walkRows(*tab, false, 0);
    if (first < tab->FixedRows || first >= tab->Rows) return;
    ChangeRow(first, tab);
  }
  if (tab->SelRow < tab->FixedRows) return;
  int target = std::max(col, 0);
  // The mask has 32 bits, so the search must end before a shift by 32. With mask 10 (columns 1 and
  // 3), col 0 gives 1, col 2 gives 3 and col 4 opens nothing.
  const int end = std::min(tab->TableCols, 32);
  while (target < end && ((tab->EditMask >> target) & 1u) == 0) ++target;
  if (target >= end) return;
  Editor->setCol(target);
  Editor->setEditTab(tab);
  EditorTab = tab;
  EditorCol = target;
  ClickTab = tab;
  Editor->Set_Input(tab->SelRow);
  if (m_focused) {
    Editor->Input_Show(true);
  } else {
    // Set before setFocus, so that handlers run by the focus change already see an open editor.
    EditorOpen = true;
    setFocus(Qt::OtherFocusReason);
    DrawRow(tab->SelRow, nullptr, nullptr, tab);
  }
  if (OnSelectCell && (row == -1 || row != before)) OnSelectCell(*this, tab->SelRow, target);
  Editor->placeCaret();
}

// ---------------------------------------------------------------- the model's editor hooks

void TIconTab::editorTakeText(int row) {
  if (Editor && EditorTab != nullptr) Editor->takeText(cellText(*EditorTab, row, EditorCol));
}

std::string TIconTab::editorText() {
  return Editor ? Editor->text() : std::string();
}

void TIconTab::editorHide() {
  if (!Editor) return;
  Editor->closeList();
  Editor->hideCaret();
}

void TIconTab::editorDrop() {
  if (Editor) Editor->dropCell();
}

void TIconTab::editorCommit() {
  if (Editor && Editor->changed()) Editor->TextChange();
}

void TIconTab::setListIndex(int line) {
  if (!Editor || !Editor->listOpen()) return;
  Editor->SetListIndex(line, 0);
  Editor->takeListItem();
  Editor->closeList();
  if (Editor->changed()) Editor->TextChange();
}

}  // namespace kd
