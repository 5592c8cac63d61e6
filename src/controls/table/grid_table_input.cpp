// TTabelle: the search (typed and through the search panel), mouse and keys.
#include <algorithm>

#include "controls/table/grid_table.h"
#include "platform/core/ui_services.h"

namespace kd {
namespace {

// Turns typing, search-panel codes, mouse and keys into changes of the current row, column widths,
// sort column and scroll position. Typed characters go to the panel or, without one, into
// m_typeBuffer; the panel calls back into Suche, which scans with searchPass and moves m_row. New
// rows are reported through fireSelect, and m_lastRow holds the row last handled, so that mouseUp
// does not report it twice. m_sizingCol and m_pressedTitle carry a press over to its release.
constexpr int kGridLine = 1;     // pixels between cells
constexpr int kBorderSlack = 2;  // pixels either side of a column edge that size it

}  // namespace

void TTabelle::fireSelect(int row) {
  if (m_rowSelected && OnSelectCell) OnSelectCell(*this, row);
}

// An empty buffer matches every cell, so without a panel F3 then steps to the next row.
bool TTabelle::typeAheadMatches(std::string_view cell) const {
  if (cell.size() < m_typeBuffer.size()) return false;
  for (std::size_t pos = 0; pos < m_typeBuffer.size(); ++pos)
    if (foldSearchChar(cell[pos]) != foldSearchChar(m_typeBuffer[pos])) return false;
  return true;
}

// Walks grid rows [from, to) of the search column; returns the exact hit (or
// the first type-ahead hit) and leaves the latest begins-with hit in the
// candidate, the longest partial agreement in longestPrefix.
int TTabelle::searchPass(int from, int to, int& longestPrefix, bool& exact) {
  int candidate = -1;
  for (int row = from; row < to; ++row) {
    const std::string cell = GetCell(m_searchCol, row);
    if (m_search == nullptr) {
      if (typeAheadMatches(cell)) {
        exact = true;
        return row;
      }
      continue;
    }
    const int verdict = m_search->Vergleich(cell.c_str());
    if (verdict < 0) {
      exact = true;
      return row;
    }
    if ((static_cast<unsigned>(verdict) & kVergleichBegins) != 0)
      candidate = row;
    else
      longestPrefix = std::max(longestPrefix, verdict & kVergleichLengthMask);
  }
  return candidate;
}

// Code 0 runs the search. 1 and 2 switch m_searchColMode off and on, 3 acts as a double click, and
// from 4 up the code picks the search column, so 6 is column 2.
void TTabelle::Suche(char code) {
  const int value = static_cast<unsigned char>(code);
  switch (value) {
    case 1:
    case 2:
      m_fixedColor = value == 1 ? clBtnFace : clYellow;
      m_searchColMode = value == 2;
      invalidate();
      return;
    case 3:
      doubleClick();
      return;
    case 0:
      break;
    default:
      m_searchCol = value - 4;
      invalidate();
      return;
  }

  const bool continuing = m_continueSearch || (m_search != nullptr && m_search->GetVon());
  m_continueSearch = false;
  const int first = firstDataRow();
  // With 10 grid rows, continuing from row 6 checks 7 to 9 and then wraps to 1 to 6, so the
  // current row comes last. The wrap is left out if the first pass gave even a begins-with hit.
  const int start = continuing ? std::max(m_row + 1, first) : first;
  int longestPrefix = 0;
  bool exact = false;
  int found = searchPass(start, m_rowCount, longestPrefix, exact);
  if (!exact && found < 0 && start > first)
    found = searchPass(first, std::min(start, m_rowCount), longestPrefix, exact);

  if (found >= 0) {
    m_row = found;
    if (m_rowUnmarked) m_rowUnmarked = false;
    // Bring the row into view.
    if (m_row < m_topRow) m_topRow = m_row;
    // Height of the titles and the rows down to the hit; rows are dropped from the top until it
    // fits. With height 100, rows of 16, top row 1 and a hit on row 8, 153 shrinks to 85 and row 5
    // is on top.
    int height = RowHeight(0) + kGridLine;
    for (int row = m_topRow; row <= m_row; ++row) height += RowHeight(row) + kGridLine;
    while (height > m_height && m_topRow < m_row) height -= RowHeight(m_topRow++) + kGridLine;
    invalidate();
    fireSelect(m_row);
    m_lastRow = m_row;
  } else {
    // Without a panel the last character is taken back, so typing goes on from the shorter text.
    currentUiServices().beep(MB_OK);
    if (m_search != nullptr)
      m_search->NotFund(longestPrefix);
    else if (!m_typeBuffer.empty())
      m_typeBuffer.pop_back();
  }
  // keyPress compares this: if the row has since moved another way, typing starts a new text.
  m_typeRow = m_row;
}

// --- Mouse -----------------------------------------------------------------------

int TTabelle::colAt(int x) const {
  int left = 0;
  for (int col = m_leftCol; col < m_colCount; ++col) {
    const int right = left + std::max(ColWidth(col), 0);
    if (x >= left && x < right + kGridLine) return col;
    left = right + kGridLine;
  }
  return -1;
}

// The title row stays at the top whatever m_topRow is; the rows below it start at m_topRow.
int TTabelle::rowAt(int y) const {
  int top = 0;
  if (y < RowHeight(0) + kGridLine) return y >= 0 ? 0 : -1;
  top = RowHeight(0) + kGridLine;
  for (int row = m_topRow; row < m_rowCount; ++row) {
    const int bottom = top + RowHeight(row) + kGridLine;
    if (y >= top && y < bottom) return row;
    top = bottom;
  }
  return -1;
}

// With a first column 64 wide, x from 62 to 66 takes hold of its edge.
int TTabelle::columnBorderAt(int x) const {
  int edge = 0;
  for (int col = m_leftCol; col < m_colCount; ++col) {
    edge += std::max(ColWidth(col), 0);
    if (x >= edge - kBorderSlack && x <= edge + kBorderSlack) return col;
    edge += kGridLine;
  }
  return -1;
}

void TTabelle::mouseDown(GridMouseButton button, int x, int y) {
  const int row = rowAt(y);
  if (row == 0 && columnBorderAt(x) >= 0) {
    // The user sizes a column: automatic widths stop for this table.
    m_userWidths = true;
    m_sizingCol = columnBorderAt(x);
    // Keeps the edge from jumping to the pointer: a press at 130 on a width of 64 stores 66, and a
    // move to 150 then gives 84.
    m_sizingGrip = x - std::max(ColWidth(m_sizingCol), 0);
    return;
  }
  if (row > 0) {
    m_lastPressBelowTitle = true;
    if (row == m_row) invalidate();  // redrawn, as it may have been drawn unselected
    m_row = row;
    invalidate();
    m_lastRow = m_row;
    m_rowUnmarked = false;
    fireSelect(m_row);
    return;
  }
  if (row < 0) return;
  m_lastPressBelowTitle = false;
  const int col = colAt(x);
  if (col < 0) return;
  if (button == GridMouseButton::Left && Sortierung) {
    // In a chart, grid column 2 stands for the charted column and the others sort by column 0.
    const int chosen = m_grafikMode ? (col == 2 ? m_chartCol : 0) : col;
    if (chosen == m_sortCol)
      m_sortDown = !m_sortDown;
    else
      m_sortCol = chosen;
    if (OnSortCell) OnSortCell(*this, static_cast<char>(m_sortCol + 1), m_sortDown);
  } else if (button == GridMouseButton::Right && !m_grafikMode) {
    m_searchCol = col;
    if (m_searchColMode && m_search != nullptr) m_search->Set_Spalte(col);
  }
  m_pressedTitle = col;
  invalidate();
}

void TTabelle::mouseMove(int x, int /*y*/) {
  if (m_sizingCol >= 0) setColWidth(m_sizingCol, std::max(x - m_sizingGrip, 0));
}

void TTabelle::mouseUp(GridMouseButton /*button*/, int x, int y) {
  if (m_sizingCol >= 0) {
    mouseMove(x, y);
    m_sizingCol = -1;
    return;
  }
  if (m_pressedTitle != 255) {
    m_pressedTitle = 255;
    invalidate();
    return;
  }
  if (m_row != m_lastRow) {
    m_lastRow = m_row;
    fireSelect(m_row);
  }
}

void TTabelle::doubleClick() {
  if (m_row != 0 && m_lastPressBelowTitle && OnDoppelKlick) OnDoppelKlick(*this);
}

// --- Keys --------------------------------------------------------------------------

void TTabelle::keyDown(GridKey key) {
  if (key == GridKey::F3) {
    m_continueSearch = true;
    Suche(0);
    return;
  }
  if (key == GridKey::Left || key == GridKey::Right || key == GridKey::Other) return;
  // Height 100 with rows of 16 gives a page of 4. At least 1, so that paging still moves in a very
  // small control.
  const int visibleRows = std::max(1, (m_height - RowHeight(0)) / (DefaultRowHeight + kGridLine));
  const int lastRow = m_rowCount - 1;
  int row = m_row;
  switch (key) {
    case GridKey::Up:
      row -= 1;
      break;
    case GridKey::Down:
      row += 1;
      break;
    case GridKey::PageUp:
      row -= visibleRows;
      break;
    case GridKey::PageDown:
      row += visibleRows;
      break;
    case GridKey::Home:
      row = 1;
      break;
    case GridKey::End:
      row = lastRow;
      break;
    default:
      break;
  }
  row = std::clamp(row, 1, std::max(1, lastRow));
  // Set before fireSelect, which stays silent while no row is selected.
  m_rowSelected = true;
  if (row < m_topRow) m_topRow = row;
  while (m_topRow + visibleRows <= row) ++m_topRow;
  invalidate();
  if (row != m_row) {
    m_row = row;
    m_lastRow = row;
    fireSelect(row);
  }
}

void TTabelle::keyPress(char character) {
  // Control characters are not search text. The unsigned comparison lets Windows-1252 letters
  // above 127 through.
  if (static_cast<unsigned char>(character) < 32) return;
  if (m_search != nullptr) {
    m_search->typeCharacter(character);
    return;
  }
  if (m_row != m_typeRow) m_typeBuffer.clear();
  m_typeBuffer.push_back(character);
  Suche(0);
}

}  // namespace kd
