// Selection, row search and row attributes of the table model: the current
// table, the selected row, FindRow's case-folding prefix search, row kinds,
// colours and symbols, per-cell colours, the numeric column list and the
// mapping of a vertical position to the table stacked there.
#include <algorithm>
#include <new>

#include "controls/table/table_model.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Null stands for both a column outside the table and a cell the list doesn't reach. With RealCols
// 4, row 2 and column 1 give entry 9, so a list of nine texts yields null. The row isn't compared
// with Rows.
const std::string* cellAt(const Tabdefinition& tab, int row, int col) {
  if (row < 0 || col < 0 || col >= tab.RealCols) return nullptr;
  const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) + col;
  return index < tab.Cells.count() ? &tab.Cells[index] : nullptr;
}

bool isIconFormat(TAnzeigeFormat format) {
  return format == A_Icon || format == A_IconList;
}
bool isPictureFormat(TAnzeigeFormat format) {
  return format == A_Bitmap || format == A_Vektor;
}

}  // namespace

// Without Multitabselect only one table keeps a selected row: the loop clears the others before
// the target changes. The row isn't range-checked here, so callers must pass a row of the table or
// -1.
void TableModel::ChangeRow(int row, Tabdefinition* table) {
  Tabdefinition* tab = table ? table : CurTab;
  if (!tab) return;
  // Must come before SelRow changes, so that the selection still names the old row while the text
  // is committed.
  if (EditorOpen) m_observer->editorCommit();
  for (const auto& other : m_tables) {
    if (other.get() == tab || other->SelRow < 0) continue;
    if (EditorTab == other.get() && EditorOpen) {
      m_observer->editorHide();
      EditorOpen = false;
    }
    const int previous = other->SelRow;
    if (!Multitabselect) other->SelRow = -1;
    // SelRow is already cleared at this point, hence the saved row number. With Multitabselect the
    // row stays selected and is only redrawn.
    m_observer->drawRow(*other, previous);
  }
  const int previous = tab->SelRow;
  tab->SelRow = row;
  // Deselecting leaves ClickTab alone, so GetRow goes on reading the table last given a row.
  if (row >= 0) ClickTab = tab;
  m_observer->selectionMoved(*tab, previous, row);
  if (previous >= 0) m_observer->drawRow(*tab, previous);
  if (row >= 0) m_observer->drawRow(*tab, row);
  m_observer->statusTimer(true);
}

// Naming the current table again keeps its selection; a real change clears the new table's
// selection through ChangeRow.
void TableModel::SetSelectTab(int table) {
  Tabdefinition* tab = tableAt(table);
  if (tab == CurTab) return;
  CurTab = tab;
  if (tab) ChangeRow(-1, tab);
}

int TableModel::GetSelectTab() const {
  return CurTab ? CurTab->Number : -1;
}

TAnzeigeFormat TableModel::GetA_Format() const {
  return CurTab ? CurTab->Anzeige : A_Restore;
}

void TableModel::SetRowColor(int row, TColor colour) {
  if (RowDef* def = GetZeile(row, CurTab)) {
    def->Color = colour;
    // Tests Updating alone, not quietUpdate, so even with AutoUpdate no repaint is asked for
    // during an update. Entries already made in CellColors are left as they are.
    if (!Updating) m_observer->invalidate();
  }
}

void TableModel::SetRowIcon(int row, int icon) {
  if (RowDef* def = GetZeile(row, CurTab)) {
    def->Icon = icon;
    if (!Updating) m_observer->invalidate();
  }
}

void TableModel::SetRowStatus(int row, int status) {
  if (RowDef* def = GetZeile(row, CurTab)) {
    def->Status = status;
    if (!Updating) m_observer->invalidate();
  }
}

// A negative row means the selected row, and a negative column colours the whole row record
// instead of a cell.
void TableModel::SetCellColor(TColor colour, int col, int row) {
  Tabdefinition* tab = CurTab;
  if (!tab) return;
  if (row < 0) row = tab->SelRow;
  if (row < 0) return;
  if (col < 0) {
    SetRowColor(row, colour);
    return;
  }
  if (col >= tab->VisibleCols || row >= tab->Rows) return;
  if (CellColors.empty()) {
    try {
      const std::size_t visibleCols = static_cast<std::size_t>(tab->VisibleCols);
      // The checks above ensure at least one row and one column, so the division below has a
      // nonzero divisor. Each cell starts with its row's colour, so uncoloured cells keep their
      // look: with 3 visible columns, index 7 belongs to row 2.
      CellColors.resize(static_cast<std::size_t>(tab->Rows) * visibleCols);
      for (std::size_t index = 0; index < CellColors.size(); ++index) {
        const RowDef* def = GetZeile(static_cast<int>(index / visibleCols), tab);
        CellColors[index] = def ? def->Color : 0;
      }
    } catch (const std::bad_alloc&) {
      // Back to empty, so that a later call tries to build the array again; this colour is not
      // set.
      CellColors.clear();
      return;
    }
    m_observer->invalidate();
  }
  // The colours cover the extent of their making: later rows stay uncoloured.
  const std::size_t index = static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * tab->VisibleCols;
  if (index >= CellColors.size()) return;
  CellColors[index] = colour;
  m_observer->drawRow(*tab, row);
}

// Only the title bit matters: a grey heading keeps the default height. A title whose first cell is
// empty or missing gets half of it, 9 for a default of 18.
int TableModel::rowArtHeight(const Tabdefinition& tab, int row, RowArt art) const {
  if ((art & kRowArtSpanningTitle) == 0) return DefaultRowHeight;
  const std::string* first = cellAt(tab, row, 0);
  if (!first || first->empty()) return DefaultRowHeight / 2;
  return textHeight("A", 16, true);
}

void TableModel::SetRowArt(unsigned row, RowArt art) {
  Tabdefinition* tab = CurTab;
  RowDef* def = tab ? GetZeile(static_cast<int>(row), tab) : nullptr;
  if (!def) return;
  const int oldHeight = def->Height;
  // RowsHeight is a running sum, so the old height has to leave it before the record is
  // overwritten. A total of 180 becomes 171 when a row shrinks from 18 to 9.
  tab->RowsHeight -= def->Height;
  def->Art = art;
  def->Height = rowArtHeight(*tab, static_cast<int>(row), art);
  tab->RowsHeight += def->Height;
  // Only rows of kind 0 can be selected, so a row given another kind loses the selection.
  if (art != 0 && tab->SelRow == static_cast<int>(row)) tab->SelRow = -1;
  if (quietUpdate()) return;
  if (def->Height != oldHeight) {
    m_observer->relayout();
    m_observer->invalidate();
  } else {
    m_observer->drawRow(*tab, static_cast<int>(row));
  }
}

int TableModel::GetRow() const {
  const Tabdefinition* tab = ClickTab ? ClickTab : CurTab;
  if (!RowSelected || !tab) return -2;
  return tab->SelRow;
}

void TableModel::SetRow(int row) {
  Tabdefinition* tab = CurTab;
  if (!tab || row >= tab->Rows || row < -2) return;
  // These two values only hide or show the selection; SelRow keeps its row, so -1 brings back what
  // -2 hid.
  if (row == -2 || row == -1) {
    RowSelected = row == -1;
    m_observer->invalidate();
    return;
  }
  row = std::max(row, tab->FixedRows);
  // Raising the row to the first data row can pass the end: with one row that is also fixed, row 0
  // becomes 1 and is refused.
  if (row >= tab->Rows) return;
  RowSelected = true;
  ChangeRow(row, nullptr);
}

bool TableModel::IfSelected() const {
  return CurTab && CurTab->SelRow >= CurTab->FixedRows && RowSelected;
}

int TableModel::scrollPositionOf(const Tabdefinition& tab, int row) const {
  // The scroll position counts data rows through the stacked tables.
  int position = 0;
  // If the table above has 10 rows, 1 of them fixed, it adds 9; row 4 of the next table, also with
  // 1 fixed row, then lies at 9 + 3 = 12.
  for (const auto& earlier : m_tables) {
    if (earlier.get() == &tab) break;
    position += std::max(0, earlier->Rows - earlier->FixedRows);
  }
  return position + std::max(0, row - tab.FixedRows);
}

void TableModel::scrollRowToTop(const Tabdefinition& tab, int row) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
  VScrollPos = std::clamp(scrollPositionOf(tab, row), 0, std::max(0, VScrollMax));
  m_observer->scrollChanged();
  m_observer->invalidate();
}

// A cell equal to the text wins over an earlier cell that only begins with it. Searching "ann" in
// "Anna", "Ann" hits the second; with "Anna" alone the hit has Matched 3 and Rest 1, or none if
// exactOnly is set. On a miss, edit and result stay untouched.
int TableModel::FindRow(std::string_view text, bool select, int col, FindRowEdit* edit, int startRow, bool exactOnly,
                        int table, SuchResult* result) {
  Tabdefinition* tab = tableFor(table);
  if (!tab) return -1;
  int start = startRow;
  // The start row is itself tested first, so repeating a search can return the selected row again.
  if (startRow == -1 && tab->SelRow >= tab->FixedRows && tab->SelRow < tab->Rows)
    start = tab->SelRow;
  else if (start < tab->FixedRows || start >= tab->Rows)
    start = tab->FixedRows;

  int hit = -1;
  int hitMatched = 0;
  int candidate = -1;
  int candidateMatched = 0;
  const int dataRows = tab->Rows - tab->FixedRows;
  for (int step = 0; step < dataRows && hit < 0; ++step) {
    // From the start row to the end, then once round from the first data row.
    int row = start + step;
    // With 10 rows, 1 fixed, and start row 8, step 2 gives row 10, which wraps to row 1 and so
    // skips the heading.
    if (row >= tab->Rows) row -= dataRows;
    const std::string* cell = cellAt(*tab, row, col);
    const std::string_view cellText = cell ? std::string_view(*cell) : std::string_view();
    std::size_t matched = 0;
    while (matched < text.size() && matched < cellText.size() &&
           foldSearchChar(text[matched]) == foldSearchChar(cellText[matched]))
      ++matched;
    if (matched != text.size()) continue;
    if (matched == cellText.size()) {
      hit = row;
      hitMatched = static_cast<int>(matched);
    } else if (!exactOnly && candidate < 0) {
      // Only the first prefix match is kept, and the loop runs on because an equal cell may still
      // follow.
      candidate = row;
      candidateMatched = static_cast<int>(matched);
    }
  }
  if (hit < 0) {
    hit = candidate;
    hitMatched = candidateMatched;
  }
  if (hit < 0) {
    if (edit) currentUiServices().beep(1);
    return -1;
  }
  const std::string* cell = cellAt(*tab, hit, col);
  const std::string cellText = cell ? *cell : std::string();
  if (edit) {
    edit->text = cellText;
    edit->selStart = hitMatched;
    edit->selLength = static_cast<int>(cellText.size()) - hitMatched;
  }
  if (result) *result = SuchResult{hit, hitMatched, static_cast<int>(cellText.size()) - hitMatched};
  if (select && hit != tab->SelRow) {
    // Scrolls only in table format, where the position counts rows; in other formats it is in
    // pixels.
    if (tab->Anzeige == A_Tabelle && VScrollMax != 0) scrollRowToTop(*tab, hit);
    ChangeRow(hit, tab);
    SelCol = col;
  }
  return hit;
}

// Reads the last table, not the current one, and takes titles from its lowest fixed row. A missing
// title cell at index 2 becomes "Spalte 3", while an existing empty one stays empty.
void TableModel::Get_Spalten(std::vector<ColumnChoice>& list, int firstCol, bool numericOnly) const {
  list.clear();
  if (m_tables.empty()) return;
  const Tabdefinition& tab = *m_tables.back();
  if (tab.FixedRows <= 0) return;
  const int end = std::min(tab.TableCols, static_cast<int>(tab.ColTypes.size()));
  for (int col = std::max(firstCol, 0); col < end; ++col) {
    if (numericOnly && tab.ColTypes[col] == 0) continue;
    const std::string* title = cellAt(tab, tab.FixedRows - 1, col);
    list.push_back({title ? *title : "Spalte " + std::to_string(col + 1), col});
  }
}

// Walks the stacked tables from the top and rewrites y relative to the table where the walk ends,
// also when it returns null. A single table is returned at once with y unchanged.
Tabdefinition* TableModel::GetClickTab(short& y) {
  if (m_tables.size() == 1) return m_tables.front().get();
  int remaining = VScrollPos;
  int offset = NewRowLine ? NewLineHeight - 1 : 0;
  int position = y;
  for (const auto& held : m_tables) {
    Tabdefinition& tab = *held;
    const bool icon = isIconFormat(tab.Anzeige);
    if (isPictureFormat(tab.Anzeige)) {
      if (tab.RowsHeight >= offset) {
        y = static_cast<short>(position);
        return &tab;
      }
      remaining += tab.RowsHeight;
      continue;
    }
    const int extent = icon ? tab.RowsHeight : tab.Rows - tab.FixedRows;
    // The table is scrolled out completely: a scroll position of 12 over 9 data rows leaves 3 for
    // the next table.
    if (remaining >= extent) {
      remaining -= extent;
      continue;
    }
    if (icon) {
      offset += tab.RowsHeight - remaining;
      remaining = 0;
      if (position < offset) {
        y = static_cast<short>(position);
        return &tab;
      }
    } else {
      for (int row = 0; row < tab.Rows && static_cast<std::size_t>(row) < tab.RowDefs.size(); ++row) {
        const RowDef& def = *tab.RowDefs[row];
        // Such a first row takes up height even while the table is scrolled; other rows first use
        // up the remaining scroll count.
        const bool alwaysCounts = row == 0 && tab.FixedRows > 0 && def.Art != 0;
        if (remaining > 0 && !alwaysCounts) {
          --remaining;
          continue;
        }
        if (offset + def.Height > position) {
          y = static_cast<short>(position);
          return &tab;
        }
        offset += def.Height;
      }
    }
    // Makes the position relative to the next table: y 130 below 90 pixels of rows becomes 30. A y
    // inside the gap turns negative and falls to the next table.
    position -= offset + (icon ? 15 : 10);  // the gap between stacked tables
    offset = 0;
  }
  y = static_cast<short>(position);
  return nullptr;
}

// Packs column and direction into one byte: column 3 descending gives 0x83. Columns above 127 lose
// their high bits; WSort_Spalte unpacks the same layout.
char TableModel::FSort_Spalte() const {
  return static_cast<char>((SortCol & 0x7F) | (SortDown ? 0x80 : 0));
}

void TableModel::WSort_Spalte(char value) {
  const auto bits = static_cast<unsigned char>(value);
  SortCol = bits & 0x7F;
  SortDown = (bits & 0x80) != 0;
  if (CurTab) m_observer->drawRow(*CurTab, 0);
}

// Sets the flag and redraws row 0 only; no rows are reordered here.
void TableModel::SetOrder(bool on) {
  Sortierung = on;
  if (CurTab) m_observer->drawRow(*CurTab, 0);
}

}  // namespace kd
