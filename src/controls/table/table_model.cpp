// Tables, cells and rows of the table model: making and resetting tables, the
// bulk-update bracket, filling cells with incremental measuring, inserting and
// deleting rows and columns, lazy row data. Selection and row attributes are
// in table_selection.cpp.
#include "controls/table/table_model.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"

namespace kd {

// Owns the tables and keeps the parallel parts of each in step: Cells (row-major by RealCols,
// possibly shorter than the table), RowDefs, ColDefs, ColTypes and the row and column counts.
// SetTabelle opens an update by setting Updating, cells are then filled, and FEndUpdate(false)
// closes it with hint, layout and repaint. Everything visible goes out through m_observer. CurTab,
// ClickTab and EditorTab point into m_tables without owning, so whatever removes a table must
// reset them. The metrics are held by address and must outlive the model.
TableModel::TableModel(const TextMetrics& metrics) : m_metrics(&metrics), m_font(metrics.pixelsPerInch()) {}

TableModel::~TableModel() = default;

// Takes the defaults as they are now; later changes to them do not reach existing records. The
// caller raises Rows and RowsHeight.
std::unique_ptr<RowDef> TableModel::newRowRecord() {
  auto def = std::make_unique<RowDef>();
  def->Height = DefaultRowHeight;
  def->DatenCols = DatenCols;
  return def;
}

// Looks up by position in m_tables, not by Number; the two differ once ClearTabs has removed an
// earlier table.
Tabdefinition* TableModel::tableAt(int position) const {
  if (position < 0 || position >= tableCount()) return nullptr;
  return m_tables[static_cast<std::size_t>(position)].get();
}

Tabdefinition* TableModel::tableFor(int table) const {
  return table < 0 ? CurTab : tableAt(table);
}

// Measures with a copy, so m_font keeps its size and style. Bold is set or removed whatever m_font
// has; its other style flags stay.
int TableModel::textWidth(std::string_view text, int points, bool bold) const {
  Font font(m_font);
  font.setSize(points);
  font.setStyle(bold ? (font.style() | kFontBold) : (font.style() & ~kFontBold));
  return m_metrics->cp1252Extent(font, text).cx;
}

int TableModel::textHeight(std::string_view text, int points, bool bold) const {
  Font font(m_font);
  font.setSize(points);
  font.setStyle(bold ? (font.style() | kFontBold) : (font.style() & ~kFontBold));
  return m_metrics->cp1252Extent(font, text).cy;
}

ColDef TableModel::freshColDef() const {
  ColDef def;
  // -1 marks an automatic width that no text has set yet. Any measured width exceeds it, and
  // resetTableContents tells untouched columns by it.
  def.Width = (AutoBreite && !UserWidths) ? -1 : DefaultColWidth;
  return def;
}

// --- Tables ----------------------------------------------------------------

Tabdefinition* TableModel::GetTabelle(int table, bool create) {
  if (table < 0) return CurTab;  // -1 is the current table, as everywhere
  if (Tabdefinition* existing = tableAt(table)) return existing;
  // Tables are made without gaps: with two tables, 2 creates the third and 3 gives null.
  if (!create || table < 0 || table != tableCount()) return nullptr;
  auto tab = std::make_unique<Tabdefinition>();
  tab->Number = table;
  tab->FontSize = m_font.size();
  tab->StatusCol = StdStatus;
  tab->Anzeige = DefaultAnzeige;
  m_tables.push_back(std::move(tab));
  return m_tables.back().get();
}

void TableModel::leaveChart(Tabdefinition& tab) {
  tab.GrafikMode = false;
  tab.Chart = ChartState{};
  tab.TableCols = tab.VisibleCols;
}

// Leaves Updating set unless AutoUpdate closes the bracket at the end, so the caller fills the
// cells and then calls FEndUpdate(false).
void TableModel::SetTabelle(unsigned rows, unsigned cols, int visibleCols, int table) {
  Updating = true;
  CurCol = -1;
  // -1 refills the current table; without one, or beyond the end, there is
  // no table until the next FEndUpdate makes the first one current again.
  Tabdefinition* tab = GetTabelle(table, true);
  CurTab = tab;
  if (!tab) return;
  ClickTab = tab;
  tab->FixedCols = StdFixedCols;
  tab->FixedRows = StdFixedRows;
  tab->StatusCol = StdStatus;
  if (StdStatus) {
    m_observer->statusPrepare();
    m_observer->statusTimer(false);
  }
  if (HasSuchelement) m_observer->searchBind();
  if (EditorOpen) m_observer->editorHide();
  EditorOpen = false;
  ChartTitle.clear();
  if (tab->GrafikMode) {
    tab->TableCols = 0;
    // Row 0 starts the cell list, so the chart's column number is also the index of its title. The
    // title must be read before resetTableContents clears the cells; FEndUpdate finds the column
    // again by it.
    const int chartCol = tab->Chart.ChartCol;
    if (chartCol >= 0 && static_cast<std::size_t>(chartCol) < tab->Cells.count()) ChartTitle = tab->Cells[chartCol];
    leaveChart(*tab);
  }
  // Must come before resetTableContents, which carries widths over only while UserWidths is set.
  if (static_cast<int>(cols) != tab->RealCols) {
    tab->EditMask = 0;
    UserWidths = false;
  }
  resetTableContents(*tab, rows, cols, visibleCols);
  if (AutoUpdate) {
    FEndUpdate(false);
    m_observer->relayout();
    if (tab->Anzeige == A_Icon && Detailfenster) m_observer->formatLayout();
  }
}

void TableModel::resetTableContents(Tabdefinition& tab, unsigned rows, unsigned cols, int visibleCols) {
  // Widths the user dragged outlive a refill of the same columns: texts no
  // longer widen the columns then (UserWidths), so fresh default widths
  // would cut every title and text. A changed column count has cleared
  // UserWidths already.
  std::vector<ColDef> dragged;
  // Has to happen before ColDefs is cleared below.
  if (UserWidths && tab.ColDefs.size() == cols) dragged = std::move(tab.ColDefs);
  tab.Cells.clear();
  tab.ColTypes.clear();
  tab.RowDefs.clear();
  tab.ColDefs.clear();
  // Asking for 0 rows gives 2 and no extra one; asking for 5 gives 5, or 6 with NeuerDatensatz.
  int rowCount = rows == 0 ? 2 : static_cast<int>(rows);
  if (rows != 0 && NeuerDatensatz) ++rowCount;
  tab.RealCols = static_cast<int>(cols);
  // Zero, a negative number or more than RealCols makes all columns visible.
  tab.VisibleCols = (visibleCols > 0 && visibleCols <= tab.RealCols) ? visibleCols : tab.RealCols;
  for (int row = 0; row < rowCount; ++row) tab.RowDefs.push_back(newRowRecord());
  tab.RowsHeight = rowCount * DefaultRowHeight;
  // Columns start as numeric (1); setCellIn sets 0 at the first data text that does not read as a
  // number.
  tab.ColTypes.assign(cols, 1);
  tab.ColDefs.assign(cols, freshColDef());
  for (std::size_t col = 0; col < dragged.size(); ++col) {
    // An automatic width no text had set yet stays a fresh one. The
    // reserved room counts as met, so that empty cells do not widen a
    // column the user made narrower.
    if (dragged[col].Width < 0) continue;
    tab.ColDefs[col].Width = dragged[col].Width;
    tab.ColDefs[col].NatWidth = dragged[col].NatWidth;
  }
  tab.TitleWidth = 0;
  if (SortCol > tab.VisibleCols - 1) SortCol = 0;
  // Gets rowCount as an argument because tab.Rows still holds the old count here.
  setSelectionAfterReset(tab, rowCount);
  if (SearchColMode) m_observer->searchClearColumn();
  tab.TableCols = tab.VisibleCols;
  tab.Rows = rowCount;
}

void TableModel::setSelectionAfterReset(Tabdefinition& tab, int rowCount) {
  // A selected data row that still exists keeps selection and scroll positions. With one fixed
  // row, SelRow 4 survives a refill to 10 rows; a refill to 3 rows moves it to row 1 with
  // AutoSelect, otherwise to none.
  const bool dataRowSelected = tab.SelRow >= tab.FixedRows && tab.SelRow < rowCount;
  if (AutoSelect && !dataRowSelected) {
    tab.SelRow = tab.FixedRows < rowCount ? tab.FixedRows : -1;
    SelCol = tab.FixedCols;
  } else if (!dataRowSelected) {
    tab.SelRow = -1;
    SelCol = -1;
  } else {
    return;
  }
  VScrollPos = 0;
  HScrollPos = 0;
  m_observer->scrollChanged();
}

void TableModel::setRecordCountHint(const std::vector<const Tabdefinition*>& tables) {
  int records = 0;
  // A table with more fixed rows than rows (StdFixedRows 3 on a table of
  // 2 rows) holds no records, never fewer.
  for (const Tabdefinition* tab : tables) records += std::max(0, tab->Rows - tab->FixedRows - (NeuerDatensatz ? 1 : 0));
  m_hint = std::to_string(records);
  m_hint += records == 1 ? " Datensatz"_w1252 : " Datensätze"_w1252;
  m_hint += " in der Tabelle"_w1252;
  m_observer->hintChanged(m_hint);
}

// The argument becomes the new Updating: true refreshes hint, chart and reserved widths but leaves
// out the final layout and repaint.
void TableModel::FEndUpdate(bool updating) {
  Updating = updating;
  if (!m_tables.empty()) {
    Tabdefinition& first = *m_tables.front();
    // Also guarantees a current table for the Anzeige test further down.
    if (!CurTab) CurTab = &first;
    if (!ChartTitle.empty() && !first.Chart.made) {
      const int position = first.Cells.indexOf(ChartTitle);
      // A position below TableCols lies in row 0 and so is the column number itself. Matches in
      // data rows, or in columns up to and including FixedCols, restore no chart.
      if (position > first.FixedCols && position < first.TableCols) m_observer->chartRestore(first, position);
    }
    // The new-record row has no texts of its own (and gets no cells, which
    // a saved table would write as a row): each of its cells shows "Keine
    // Angaben", so every column gives that text its room as a padded empty
    // cell does, and not only its heading's.
    if (KeineAngaben && NeuerDatensatz) {
      for (const auto& tab : m_tables) {
        // Without a row below the titles there is no new-record row to make room for.
        if (tab->Rows <= tab->FixedRows) continue;
        for (int col = 0; col < tab->RealCols && col < static_cast<int>(tab->ColDefs.size()); ++col)
          reserveEmptyCell(*tab, static_cast<std::size_t>(tab->Rows - 1), static_cast<std::size_t>(col));
      }
    }
    std::vector<const Tabdefinition*> counted;
    for (const auto& tab : m_tables)
      if (tab->TableCols != 0) counted.push_back(tab.get());
    setRecordCountHint(counted);
    if (SearchColMode) m_observer->searchShowColumn(SearchCol);
    if ((CurTab->Anzeige == A_Icon && Detailfenster) || CurTab->Anzeige == A_IconList) m_observer->formatLayout();
  }
  if (!updating) {
    m_observer->relayout();
    m_observer->invalidate();
  }
}

// Removes rows and texts only: columns keep their definitions, widths and types even with all.
void TableModel::Clear(bool all, int table) {
  m_observer->statusTimer(false);
  Tabdefinition* tab = tableFor(table);
  if (!tab) return;
  std::vector<std::string> titles;
  const bool keepTitles = !all && !tab->Cells.empty() && tab->Rows > 0 && tab->FixedRows > 0;
  if (keepTitles) {
    // Only the texts of row 0 are saved; further fixed rows come back empty. The list may be
    // shorter than a full row, so missing titles are filled with "".
    for (int col = 0; col < tab->RealCols; ++col)
      titles.push_back(static_cast<std::size_t>(col) < tab->Cells.count() ? tab->Cells[col] : std::string());
  }
  tab->Cells.clear();
  tab->RowDefs.clear();
  tab->Rows = 0;
  tab->RowsHeight = 0;
  if (all || tab->Anzeige == A_Bitmap || tab->Anzeige == A_Vektor) {
    m_observer->pictureDrop(*tab);
    if (EditorTab == tab || EditorOpen) m_observer->editorDrop();
    EditorOpen = false;
    EditorTab = nullptr;
    tab->SelRow = -1;
  } else {
    // One fixed row and NeuerDatensatz leave 2 rows: the titles and the empty new-record row.
    const int target = tab->FixedRows + (NeuerDatensatz ? 1 : 0);
    while (tab->Rows < target) {
      tab->RowDefs.push_back(newRowRecord());
      ++tab->Rows;
      tab->RowsHeight += DefaultRowHeight;
    }
    for (std::string& title : titles) tab->Cells.add(std::move(title));
    // Row 1 stays selected only where it still exists below the titles.
    tab->SelRow = (tab->SelRow > 0 && 1 >= tab->FixedRows && 1 < tab->Rows) ? 1 : -1;
  }
  if (EditorOpen) m_observer->editorHide();
  EditorOpen = false;
  m_hint = "0 Datensätze in der Tabelle"_w1252;
  m_observer->hintChanged(m_hint);
  m_observer->relayout();
  m_observer->invalidate();
}

// A negative number means all tables here, not the current one as in tableFor.
void TableModel::ClearTabs(int table) {
  // The editor lets go of a table that goes, before it goes.
  Tabdefinition* gone = table < 0 ? nullptr : tableAt(table);
  if (EditorTab != nullptr && (table < 0 || EditorTab == gone)) {
    m_observer->editorDrop();
    EditorOpen = false;
  }
  if (table < 0) {
    m_tables.clear();
    CurTab = ClickTab = EditorTab = nullptr;
  } else if (Tabdefinition* tab = gone) {
    // These pointers would dangle after the erase. CurTab stays null until FEndUpdate or
    // SetTabelle sets it again.
    if (CurTab == tab) CurTab = nullptr;
    if (ClickTab == tab) ClickTab = nullptr;
    if (EditorTab == tab) EditorTab = nullptr;
    m_tables.erase(m_tables.begin() + table);  // later tables keep their Number
  } else {
    return;
  }
  if (!Updating) m_observer->invalidate();
}

const StringList* TableModel::GetStrings(int table) const {
  // No fallback to the current table: -1 gives null.
  const Tabdefinition* tab = tableAt(table);
  return tab ? &tab->Cells : nullptr;
}

// Takes count steps from the selection, then moves on until a row with Art 0. Skipped rows count
// as steps: from row 2 with row 3 of another Art, both 1 and 2 steps down end on row 4. The result
// may lie outside the data rows, which NextRow checks.
int TableModel::walkRows(const Tabdefinition& tab, bool up, unsigned count) const {
  int position = tab.SelRow;
  if (position < tab.FixedRows) {
    position = tab.FixedRows;
    // Standing above the data rows, the first step down lands on the first one.
    if (!up && count > 0) --count;
  }
  for (;;) {
    if (position < tab.FixedRows || position >= tab.Rows) return position;
    const RowDef* def = static_cast<std::size_t>(position) < tab.RowDefs.size() ? tab.RowDefs[position].get() : nullptr;
    if (def != nullptr && def->Art == 0 && count == 0) return position;
    position += up ? -1 : 1;
    if (count > 0) --count;
  }
}

int TableModel::NextRow(bool up, unsigned count, Tabdefinition* table) {
  const Tabdefinition* tab = table ? table : CurTab;
  if (!tab) return -1;
  const int position = walkRows(*tab, up, count);
  if (position >= tab->FixedRows && position < tab->Rows) return position;
  // A walk that runs off the data rows does not stop at the last one: the selection stays where it
  // was, or -1 comes back if it was on no data row.
  return tab->SelRow >= tab->FixedRows ? tab->SelRow : -1;
}

void TableModel::SetFixedRows(int n, int table) {
  Tabdefinition* tab = tableFor(table);
  if (!tab || n < 0) return;
  tab->FixedRows = n;
  // Needs the new FixedRows already set: the walk then starts at row n and takes the first row
  // with Art 0, or gives -1.
  if (tab->SelRow >= 0 && tab->SelRow < n) tab->SelRow = NextRow(false, 0, tab);
  if (Detailfenster) m_observer->formatLayout();
  leaveChart(*tab);
  if (!quietUpdate()) {
    m_observer->relayout();
    m_observer->invalidate();
  }
}

void TableModel::SetFixedCols(int n, int table) {
  Tabdefinition* tab = tableFor(table);
  if (!tab || n < 0) return;
  tab->FixedCols = n;
  m_observer->relayout();
  m_observer->invalidate();
}

int TableModel::AddCol() {
  Tabdefinition* tab = CurTab;
  if (!tab) return -1;
  if (tab->RealCols > 0) {
    // After the last cell of every row: positions RealCols, 2 * RealCols + 1, ...
    for (std::size_t rowIndex = 0;; ++rowIndex) {
      // Adding rowIndex accounts for the cells already inserted: with 2 columns the positions are
      // 2, 5, 8. RealCols must keep its old value until the loop is done.
      const std::size_t position = (rowIndex + 1) * tab->RealCols + rowIndex;
      // Stops where the stored texts end; rows beyond have no cells and need none.
      if (position > tab->Cells.count() || rowIndex >= static_cast<std::size_t>(tab->Rows)) break;
      tab->Cells.insert(position, std::string());
    }
  }
  tab->ColDefs.push_back(freshColDef());
  tab->ColTypes.push_back(1);
  CellColors.clear();
  ++tab->VisibleCols;
  ++tab->TableCols;
  ++tab->RealCols;
  if (AutoUpdate) {
    FEndUpdate(false);
    m_observer->relayout();
    if (tab->Anzeige == A_Icon && Detailfenster) m_observer->formatLayout();
  }
  return tab->RealCols - 1;
}

void TableModel::DeleteCol(int col) {
  Tabdefinition* tab = CurTab;
  if (!tab || col < 0 || col >= tab->RealCols) return;
  const std::size_t remaining = static_cast<std::size_t>(tab->RealCols - 1);
  for (std::size_t rowIndex = 0; rowIndex < static_cast<std::size_t>(tab->Rows); ++rowIndex) {
    // Earlier rows have already lost their cell, so the stride is the new column count: deleting
    // column 1 of 3 removes at 1, 3, 5.
    const std::size_t position = rowIndex * remaining + static_cast<std::size_t>(col);
    if (position >= tab->Cells.count()) break;
    tab->Cells.remove(position);
  }
  const std::size_t limit = static_cast<std::size_t>(tab->Rows) * remaining;
  while (tab->Cells.count() > limit) tab->Cells.remove(tab->Cells.count() - 1);
  tab->ColDefs.erase(tab->ColDefs.begin() + col);
  tab->ColTypes.erase(tab->ColTypes.begin() + col);
  CellColors.clear();
  tab->VisibleCols = std::max(0, tab->VisibleCols - 1);
  tab->TableCols = std::max(0, tab->TableCols - 1);
  --tab->RealCols;
  m_observer->relayout();
  if (tab->Anzeige == A_Icon && Detailfenster) m_observer->formatLayout();
  m_observer->invalidate();
}

void TableModel::SetTyp(int col) {
  // Not final: the next non-numeric text in a data row sets the type back to 0. Column 0 is
  // ignored.
  if (CurTab && col > 0 && col < CurTab->RealCols) CurTab->ColTypes[col] = 1;
}

void TableModel::SetColWidth(int col, int width) {
  if (!CurTab || col < 0 || col >= CurTab->VisibleCols) return;
  ColDef& def = CurTab->ColDefs[col];
  // Not a fixed width: with AutoBreite a wider text still widens the column unless UserWidths is
  // set.
  def.Width = width;
  def.NatWidth = width;
  def.WidthRow = 1;
  m_observer->invalidate();
}

void TableModel::SetColArt(unsigned col, ColArt art) {
  if (!CurTab || col >= static_cast<unsigned>(CurTab->RealCols)) return;
  CurTab->ColDefs[col].Art = art;
  if (!quietUpdate()) m_observer->invalidate();
}

int TableModel::GetColCount() const {
  return CurTab ? CurTab->VisibleCols : 0;
}
int TableModel::GetRealColCount() const {
  return CurTab ? CurTab->RealCols : 0;
}
int TableModel::GetFixedRows() const {
  return CurTab ? CurTab->FixedRows : 0;
}

int TableModel::GetRowCount(bool withTitle, int table) const {
  const Tabdefinition* tab = tableFor(table);
  if (!tab) return 0;
  // Includes the new-record row, which setRecordCountHint leaves out.
  return withTitle ? tab->Rows : tab->Rows - tab->FixedRows;
}

// --- Row records -------------------------------------------------------------

RowDef* TableModel::SetZeile(int row, RowDef* def, Tabdefinition* table) {
  Tabdefinition* tab = table ? table : CurTab;
  if (!tab) return nullptr;
  auto& defs = tab->RowDefs;
  std::unique_ptr<RowDef> record;
  // With def, an existing record of this table moves to row, and a record the table does not hold
  // gives null. Without def a new record is made and Rows grows. The texts in Cells are not moved
  // either way.
  if (def) {
    auto found = std::find_if(defs.begin(), defs.end(), [def](const auto& held) { return held.get() == def; });
    if (found == defs.end()) return nullptr;
    const int from = static_cast<int>(found - defs.begin());
    record = std::move(*found);
    defs.erase(found);
    // Erasing shifted the later records up: moving record 1 to before row 4 inserts at 3.
    if (row > from) --row;
  } else {
    record = newRowRecord();
    ++tab->Rows;
  }
  const int size = static_cast<int>(defs.size());
  const int position = (row < 0 || row > size) ? size : row;
  // Fetched before the move below empties record.
  RowDef* result = record.get();
  defs.insert(defs.begin() + position, std::move(record));
  return result;
}

RowDef* TableModel::GetZeile(int row, Tabdefinition* table) {
  Tabdefinition* tab = table ? table : CurTab;
  // Rows alone is not enough: ClearZeilen empties RowDefs and leaves Rows, so callers must expect
  // null for a counted row.
  if (!tab || row < 0 || row >= tab->Rows || static_cast<std::size_t>(row) >= tab->RowDefs.size()) return nullptr;
  return tab->RowDefs[row].get();
}

void TableModel::ClearZeilen(Tabdefinition* table) {
  if (table) table->RowDefs.clear();
}

void TableModel::SetDatenCols(int row, int mask, int table) {
  Tabdefinition* tab = tableFor(table);
  RowDef* def = tab ? GetZeile(row, tab) : nullptr;
  if (!def) return;
  // Bit k makes column k lazy: mask 5 lets GetCell fetch columns 0 and 2 through OnGetDaten.
  // GetDaten clears the mask afterwards.
  def->DatenCols = static_cast<std::uint32_t>(mask);
  if (row >= tab->TopRow) m_observer->paintNow();
}

int TableModel::GetDatenCols(int row, int table) {
  Tabdefinition* tab = tableFor(table);
  RowDef* def = tab ? GetZeile(row, tab) : nullptr;
  return def ? static_cast<int>(def->DatenCols) : 0;
}

void TableModel::SetStrNeu(std::string_view text) {
  if (text == m_neueZeileText) return;
  m_neueZeileText = std::string(text);
  if (!m_neueZeileText.empty()) {
    // Measured only when the line is switched on, from a fixed letter at one and a half times the
    // font size (10 becomes 15), so a change of text keeps the height.
    if (!NewRowLine) NewLineHeight = textHeight("G", m_font.size() * 3 / 2, true) + 2;
    NewRowLine = true;
  } else {
    NewRowLine = false;
  }
  m_observer->invalidate();
}

}  // namespace kd
