// The table control's mouse handling: presses and releases (the caption's
// menu, the hit test per display format, the new-record line, title cells
// with sorting and the search column, the start of a column-width drag,
// data cells with the selection across tables and the in-place editor, the
// right-button menus, the double click taken on the release), the mouse
// move (drop-down hover, width and text-selection drags, the column-border
// cursor), row drags and drops through the DragManager and the client
// rectangle of a cell.
//
// Coordinates: Qt's widget coordinates are turned into client coordinates
// (inside the 2-pixel frame) here and nowhere else. Qt grabs the mouse from
// a press to its release by itself, which stands for the capture.
#include <QCursor>
#include <QMouseEvent>
#include <cstdlib>

#include "controls/table/icon_tab.h"

namespace kd {
namespace {

constexpr int kFrame = 2;
// A column border reacts within this many pixels of the mouse.
constexpr int kBorderReach = 2;
constexpr int kMinColumnWidth = 3;
}  // namespace

// What a press or release found before it changed the click state.
struct TIconTab::Click {
  Tabdefinition* previousTab = nullptr;  // ClickTab before the message
  int previousCol = -1;                  // CurCol before the message
};

// ---------------------------------------------------------------- press and release

void TIconTab::EvButton(QMouseEvent& event) {
  const bool press = event.type() == QEvent::MouseButtonPress;
  const bool left = event.button() == Qt::LeftButton;
  const int x = static_cast<int>(event.position().x()) - kFrame;
  const int y = static_cast<int>(event.position().y()) - kFrame;
  const QPoint screen = event.globalPosition().toPoint();
  if (!m_focused) {
    if (!press) return;
    setFocus(Qt::MouseFocusReason);
  }
  // An open drop-down list takes the mouse for itself. A double click ends
  // with its release here too: left standing, it would fire at the next
  // release on a row, a single click.
  if (Editor && Editor->listOpen()) {
    if (!press) DoubleClicked = false;
    if (!left) {
      Editor->showList();
    } else if (!press) {
      if (!Editor->listVisible()) {
        Editor->showList();
      } else {
        if (Editor->listContains(screen)) Editor->takeListItem();
        Editor->closeList();
        if (Editor->changed()) Editor->TextChange();
      }
    }
    return;
  }
  const Click click{ClickTab, CurCol};
  const int scrollBefore = VScrollPos;
  if (press) PressedAt = PressHit{};  // a press beside every table leaves no row to release on
  ClickRow = -1;
  CurCol = -1;
  ClickTab = nullptr;
  short below = static_cast<short>(y - CaptionHeight);
  if (below <= 0) {
    if (press && !left && CaptionPopup != nullptr) {
      CaptionPopup->setProperty(kPopupComponent, QVariant::fromValue<QObject*>(this));
      runMenu(*CaptionPopup, screen);
    }
    endButton(press);
    return;
  }
  Tabdefinition* pressed = !press && PressPending && PressedAt.table >= 0 && VScrollPos != PressedAt.scroll
                               ? GetTabelle(PressedAt.table, false)
                               : nullptr;
  Tabdefinition* tab = pressed != nullptr ? pressed : GetClickTab(below);
  if (tab == nullptr) {
    endButton(press);
    return;
  }
  ClickTab = tab;
  if (tab->Rows > 0 && (press || PressPending)) {
    bool handled = true;
    switch (tab->Anzeige) {
      case A_Tabelle:
        if (pressed != nullptr) {
          ClickRow = PressedAt.row;
          CurCol = SelCol = PressedAt.col;
        } else if (MouseDragKind != 1 && !(tab->GrafikMode && tab->Chart.Transposed)) {
          hitTable(*tab, x, below, !left);
        }
        if (press) PressedAt = {tab->Number, ClickRow, CurCol, scrollBefore};
        break;
      case A_Icon:
        if (m_icons != nullptr && (below > 9 || VScrollPos > 10)) hitIcons(*tab, x, below);
        break;
      case A_IconList:
        if (m_icons != nullptr) hitIconList(*tab, below);
        break;
      case A_Bitmap:
        if (press) pictureClick(left);
        handled = false;
        break;
      default:
        break;
    }
    if (handled) {
      const bool fixedCell =
          tab->Anzeige != A_Vektor && (ClickRow < tab->FixedRows || (CurCol >= 0 && CurCol < tab->FixedCols));
      if (fixedCell)
        clickFixed(*tab, x, press, left, click);
      else if (ClickRow != tab->SelRow || click.previousTab != tab || (press && left))
        clickData(*tab, x, y, press, left, click);
      if (!press && !left && (ClickRow >= tab->FixedRows || tab->Anzeige == A_Vektor)) {
        if (EditorOpen && Editor && Editor->inputArt() == InputText)
          runEditMenu();
        else
          showDataMenu(screen);
      }
    }
  }
  if (press && left && DragDrop && MouseDragKind == 0) {
    m_dragPending = true;
    m_dragStart = event.position().toPoint();
  }
  endButton(press);
}

// The last step of every press and release.
void TIconTab::endButton(bool press) {
  if (press) {
    if (!(Editor && Editor->listOpen())) PressPending = true;
    return;
  }
  PressPending = false;
  m_dragPending = false;
  if (DoubleClicked && OnDoppelKlick && ClickTab != nullptr && ClickTab->SelRow >= ClickTab->FixedRows &&
      ClickRow >= ClickTab->FixedRows) {
    DoubleClicked = false;
    OnDoppelKlick(*this);
  }
  DoubleClicked = false;
  if (MouseDragKind == 1) {
    setSplitCursor(false);
    m_widthDragTab = nullptr;
    MouseDragKind = 0;
    SetGroesse(-1, -1, -1);
    invalidate();
  }
  MouseDragKind = 0;
}

// Whether the new-record line of tab lies between its title rows and its
// data rows: only in the first table the paint pass shows.
bool TIconTab::newLineBeforeData(const Tabdefinition& tab) const {
  int p = VScrollPos;
  for (int position = 0; position < tableCount(); ++position) {
    const Tabdefinition* above = tableAt(position);
    if (above == &tab) return true;
    if (above->Anzeige != A_Tabelle || above->Rows == 0) continue;
    const int dataRows = above->Rows - above->FixedRows;
    if (p != 0 && p >= dataRows) {
      p -= dataRows;
      continue;
    }
    return false;
  }
  return false;
}

// The table format's hit test; y is relative to the table's top.
void TIconTab::hitTable(Tabdefinition& tab, int x, int y, bool right) {
  const int shown = firstShownData(tab);
  const bool lineFirst = NewRowLine && tab.FixedRows == 0;
  const bool lineAfterTitles = NewRowLine && tab.FixedRows > 0 && newLineBeforeData(tab);
  int bottom = 0;
  int hit = -1;
  bool inNewLine = false;
  if (lineFirst) {
    inNewLine = y < NewLineHeight;
    bottom = NewLineHeight;
  }
  int row = 0;
  while (!inNewLine && hit < 0 && row < tab.Rows) {
    if (row == tab.FixedRows) {
      row += shown;
      if (lineAfterTitles) {
        if (y < bottom + NewLineHeight) {
          inNewLine = true;
          break;
        }
        bottom += NewLineHeight;
      }
      if (row >= tab.Rows) break;
    }
    const RowDef* def = GetZeile(row, &tab);
    if (def == nullptr) break;
    bottom += def->Height;
    if (bottom > y) hit = row;
    ++row;
  }
  if (inNewLine) {
    if (tab.SelRow >= 0) {
      ChangeRow(-1, &tab);
      if (OnSelectCell) OnSelectCell(*this, -1, 0);
    }
    return;
  }
  if (hit < 0) return;
  int col = tab.FixedCols == 0 ? HScrollPos : 0;
  int edge = 0;
  int found = -1;
  int lastShown = -1;
  while (col < tab.VisibleCols) {
    edge += colWidth(tab, col);
    lastShown = col;
    if (edge > x) {
      found = col;
      break;
    }
    ++col;
    if (col == tab.FixedCols && tab.FixedCols > 0) col += HScrollPos;
  }
  if (found < 0) found = lastShown;
  if (tab.GrafikMode && tab.Chart.LinesPerRow > 1 && (found == 1 || found == 3 || right)) found = -1;
  CurCol = found;
  SelCol = found;
  if (const RowDef* def = GetZeile(hit, &tab); def != nullptr && def->Art == 0) ClickRow = hit;
}

void TIconTab::hitIcons(Tabdefinition& tab, int x, int y) {
  const int pitchX = m_icons->width + m_hAbstand;
  const int pitchY = m_icons->height + m_vAbstand;
  if (pitchX <= 0 || pitchY <= 0 || x < 2 || y + VScrollPos < 5) return;
  const int line = (y + VScrollPos - 5) / pitchY;
  const int column = (x - 2) / pitchX;
  const bool besidePane = Detailfenster && line < PaneLines;
  if (column >= (besidePane ? IconsBesidePane : IconsPerLine)) return;
  int index = line * IconsPerLine + column + tab.FixedRows;
  if (Detailfenster) index -= (IconsPerLine - IconsBesidePane) * std::min(line, PaneLines);
  if (index < tab.FixedRows || index >= tab.Rows) return;
  CurCol = 0;
  if (const RowDef* def = GetZeile(index, &tab); def != nullptr && def->Art == 0) ClickRow = index;
}

void TIconTab::hitIconList(Tabdefinition& tab, int y) {
  if (ListLineHeight <= 0 || y + VScrollPos < 0) return;
  const int row = (y + VScrollPos) / ListLineHeight + tab.FixedRows;
  if (row < tab.FixedRows || row >= tab.Rows) return;
  CurCol = 0;
  if (const RowDef* def = GetZeile(row, &tab); def != nullptr && def->Art == 0) ClickRow = row;
}

// Title rows and fixed columns: the pressed look, sorting, the search
// column and the start of a width drag.
void TIconTab::clickFixed(Tabdefinition& tab, int x, bool press, bool left, const Click& /*click*/) {
  if (!press) {
    const int pressed = ClickRow;
    ClickRow = -1;
    CurCol = -1;
    if (pressed >= 0) DrawRow(pressed, nullptr, nullptr, &tab);
    return;
  }
  if (left && m_splitCursor) {
    DragPos = x + 2;
    MouseDragKind = 1;
    CurCol = -1;
    UserWidths = true;
    return;
  }
  if (ClickRow < 0 || CurCol < 0 || m_splitCursor) return;
  if (left && Sortierung) {
    int col = CurCol;
    if (tab.GrafikMode && col >= 2) col = tab.Chart.ChartCol - 2 + col;
    if (col == SortCol)
      SortDown = !SortDown;
    else
      SortCol = col & 0x7F;
    if (OnSortCell) OnSortCell(*this, static_cast<char>(SortCol), SortDown);
  } else if (!left) {
    SearchCol = CurCol;
    if (m_search != nullptr && SearchColMode) m_search->Set_Spalte(CurCol);
  }
  DrawRow(ClickRow, nullptr, nullptr, &tab);
  if (OnClickFixed) OnClickFixed(*this, ClickRow, CurCol);
}

// Data cells: the editor, the selection and OnSelectCell.
void TIconTab::clickData(Tabdefinition& tab, int x, int y, bool press, bool left, const Click& click) {
  if (ClickRow < 0 || ClickRow >= tab.Rows) return;
  if (tab.EditMask != 0 && Editor && CurCol >= tab.FixedCols) clickEditor(tab, x, y, press && left);
  if (tab.SelRow != ClickRow || click.previousTab != &tab) {
    ChangeRow(ClickRow, &tab);
    if (m_search != nullptr && SearchColMode) m_search->NotFund(0);
  }
  if (OnSelectCell && (RowSelected || ZwangsMessage)) OnSelectCell(*this, ClickRow, CurCol);
  if (CurCol != click.previousCol && tab.SelRow >= 0) DrawRow(tab.SelRow, nullptr, nullptr, &tab);
}

// A click into an editable table: closes, opens or works the editor.
void TIconTab::clickEditor(Tabdefinition& tab, int x, int y, bool leftPress) {
  CellEditor& editor = *Editor;
  const bool editable = tab.Anzeige == A_Tabelle && CurCol < 32 && ((tab.EditMask >> CurCol) & 1u) != 0;
  if (!editable) {
    if (EditorOpen) {
      if (editor.changed()) editor.TextChange();
      editor.Input_Show(false);
    }
    return;
  }
  const bool ownCell = EditorOpen && editor.editTab() == &tab && editor.col() == CurCol && tab.SelRow == ClickRow;
  if (!ownCell) {
    if (EditorOpen && editor.changed()) editor.TextChange();
    editor.setEditTab(&tab);
    editor.setCol(CurCol);
    EditorTab = &tab;
    EditorCol = CurCol;
    editor.Set_Input(ClickRow);
    editor.Input_Show(true);
    ChangeRow(ClickRow, &tab);
    return;
  }
  if (!leftPress) return;
  if (editor.inputArt() == InputList) {
    editor.Draw_Liste();
    return;
  }
  editor.SetMouseCursor(x, y);
  const Cursordef anchor = editor.beginMouseSelection();
  if (editor.inputArt() == InputText) {
    MouseDragKind = 2;
    DragPos = anchor.Column;
    DragIndex = anchor.Line;
  }
}

// ---------------------------------------------------------------- moving

void TIconTab::EvMove(QMouseEvent& event) {
  const int x = static_cast<int>(event.position().x()) - kFrame;
  const int y = static_cast<int>(event.position().y()) - kFrame;
  if (Editor && Editor->listOpen()) {
    const QPoint screen = event.globalPosition().toPoint();
    if (Editor->listContains(screen)) Editor->hoverList(screen);
    return;
  }
  if (m_dragPending && (event.buttons() & Qt::LeftButton) && MouseDragKind == 0) {
    if (DragManager::passedThreshold(m_dragStart, event.position().toPoint())) {
      m_dragPending = false;
      startRowDrag(event.globalPosition().toPoint());
      return;
    }
  }
  if (CurTab != nullptr && CurTab->Anzeige != A_Tabelle) {
    formatMove(*CurTab, x, y);
    return;
  }
  if (CurTab != nullptr && CurTab->GrafikMode) return;
  switch (MouseDragKind) {
    case 1:
      moveWidthDrag(x + 2);
      return;
    case 2:
      if (Editor) {
        Editor->SetMouseCursor(x, y);
        if (Editor->extendMouseSelection(Cursordef{DragIndex, DragPos})) PressPending = false;
      }
      return;
    default:
      break;
  }
  if (Spaltenbreite)
    hoverColumnBorder(x, y);
  else if (m_splitCursor)
    setSplitCursor(false);
}

void TIconTab::moveWidthDrag(int x) {
  // The table may have gone while the button was held (an owner's handler).
  Tabdefinition* tab = nullptr;
  for (int position = 0; position < tableCount() && tab == nullptr; ++position)
    if (tableAt(position) == m_widthDragTab) tab = m_widthDragTab;
  if (tab == nullptr || DragIndex < 0 || DragIndex >= static_cast<int>(tab->ColDefs.size())) return;
  const int limit = ClientWidth() - 2;
  if (x > limit) {
    x = limit;
    // The cursor stays where the border can go.
    QCursor::setPos(mapToGlobal(QPoint(x - 2 + kFrame, 0)).x(), QCursor::pos().y());
  }
  const int width = colWidth(*tab, DragIndex);
  x = std::max(x, DragPos - width + kMinColumnWidth);
  tab->ColDefs[static_cast<std::size_t>(DragIndex)].Width = width + x - DragPos;
  DragPos = x;
  if (EditorOpen && Editor) Editor->placeCaret();
  invalidate();
}

// The column border under x in the title rows of the table under y.
void TIconTab::hoverColumnBorder(int x, int y) {
  short below = static_cast<short>(y - CaptionHeight);
  Tabdefinition* tab = below >= 0 ? GetClickTab(below) : nullptr;
  int border = -1;
  if (tab != nullptr && tab->Anzeige == A_Tabelle && !tab->GrafikMode) {
    int band = 0;
    for (int row = 0; row < tab->FixedRows; ++row)
      if (const RowDef* def = GetZeile(row, tab)) band += def->Height;
    if (below < band) border = columnBorderAt(*tab, x);
  }
  if (border >= 0) {
    DragIndex = border;
    m_widthDragTab = tab;
  }
  if ((border >= 0) != m_splitCursor) setSplitCursor(border >= 0);
}

// The column whose right edge lies within reach of x, as the columns are
// shown (fixed ones, then the rest from the horizontal scroll position);
// never the last column.
int TIconTab::columnBorderAt(const Tabdefinition& tab, int x) const {
  int col = tab.FixedCols == 0 ? HScrollPos : 0;
  int edge = 0;
  while (col < tab.VisibleCols - 1) {
    edge += colWidth(tab, col);
    if (std::abs(x - edge) <= kBorderReach) return col;
    if (edge > x + kBorderReach) return -1;
    ++col;
    if (col == tab.FixedCols && tab.FixedCols > 0) col += HScrollPos;
  }
  return -1;
}

void TIconTab::setSplitCursor(bool on) {
  m_splitCursor = on;
  if (on)
    setCursor(Qt::SplitHCursor);
  else
    unsetCursor();
}

// A left press moved far enough with DragDrop on: the rows leave as a drag
// with the control as its source. The drag takes the button's release, so
// the press ends here when the drag does.
void TIconTab::startRowDrag(QPoint screen) {
  if (OnStartDrag) OnStartDrag(*this);
  DragManager::instance().beginDrag(*this, screen, [this] {
    PressPending = false;
    DoubleClicked = false;
  });
}

// The control takes drops through its two events, in client coordinates.
void TIconTab::takeDrops() {
  DragManager::instance().registerTarget(
      *this, DropHandlers{[this](QWidget* source, int x, int y, DragState state, bool& accept) {
                            if (OnDragOver) OnDragOver(*this, source, x - kFrame, y - kFrame, state, accept);
                          },
                          [this](QWidget* source, int x, int y) {
                            if (OnDragDrop) OnDragDrop(*this, source, x - kFrame, y - kFrame);
                          }});
}

// ---------------------------------------------------------------- cell rectangles

bool TIconTab::GetZellRect(DeviceRect& rect, int col, int row, Tabdefinition* table) {
  Tabdefinition* tab = table != nullptr ? table : CurTab;
  if (tab == nullptr || tab->Anzeige != A_Tabelle || col < 0 || col >= tab->VisibleCols) return false;
  RowBand band;
  if (!findBand(*tab, row, firstShownData(*tab), band)) return false;
  int left = 0;
  int shown = tab->FixedCols == 0 ? HScrollPos : 0;
  while (shown < col && shown < tab->VisibleCols) {
    left += colWidth(*tab, shown);
    ++shown;
    if (shown == tab->FixedCols && tab->FixedCols > 0) shown += HScrollPos;
  }
  rect = DeviceRect{left, band.top, left + colWidth(*tab, col), band.bottom};
  return true;
}

}  // namespace kd
