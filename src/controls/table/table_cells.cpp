// Cells and rows of the table model: SetCell with its incremental measuring
// (row heights, column widths, numeric column types, group levels), GetCell,
// lazy row data through OnGetDaten, InsertRow and DeleteRow.
#include <algorithm>
#include <new>

#include "controls/table/table_model.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Multi-line measuring looks at no more than this many characters of a cell.
constexpr std::size_t kMeasureLimit = 1000;

// Held while an OnNewRow handler runs, in any table control: a handler that
// sets cells of a last row does not append rows.
bool g_newRowHandlerRunning = false;

bool isDigitOrPoint(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}

const std::string* cellAt(const Tabdefinition& tab, std::size_t row, std::size_t col) {
  if (col >= static_cast<std::size_t>(tab.RealCols)) return nullptr;
  const std::size_t index = row * static_cast<std::size_t>(tab.RealCols) + col;
  return index < tab.Cells.count() ? &tab.Cells[index] : nullptr;
}

bool isSpanningTitle(const RowDef* def) {
  return def && (def->Art & kRowArtSpanningTitle) != 0;
}

}  // namespace

void TableModel::SetCell(unsigned row, unsigned col, std::string_view text, TColor colour, int icon, int table) {
  if (Tabdefinition* tab = tableFor(table)) setCellIn(*tab, row, col, text, colour, icon);
}

// Appends empty cells up to index; with KeineAngaben each padded column
// reserves the width of "Keine Angaben".
void TableModel::padCells(Tabdefinition& tab, std::size_t index) {
  while (tab.Cells.count() < index) {
    const std::size_t padded = tab.Cells.count();
    tab.Cells.add(std::string());
    reserveEmptyCell(tab, padded / static_cast<std::size_t>(tab.RealCols),
                     padded % static_cast<std::size_t>(tab.RealCols));
  }
}

// An empty cell of a data row shows "Keine Angaben" (with KeineAngaben): its
// column gets that text's room.
void TableModel::reserveEmptyCell(Tabdefinition& tab, std::size_t row, std::size_t col) {
  const int reserved = textWidth("Keine Angaben", tab.FontSize, false) + 4;
  ColDef& def = tab.ColDefs[col];
  const RowDef* rowDef = row < tab.RowDefs.size() ? tab.RowDefs[row].get() : nullptr;
  if (KeineAngaben && def.NatWidth < reserved && !isSpanningTitle(rowDef)) {
    // Reserves room; never narrows a column a wider text already set.
    def.Width = std::max(def.Width, reserved + 4);
    def.NatWidth = reserved + 4;
  }
}

// Measures a cell text: raises the row's height for more lines, returns the
// width the text needs and whether it reads as a number.
int TableModel::measureCell(Tabdefinition& tab, RowDef* def, unsigned col, std::string_view text, bool& numeric) {
  numeric = true;
  if (text.empty() || col >= static_cast<unsigned>(tab.VisibleCols))
    return KeineAngaben ? textWidth("Keine Angaben", tab.FontSize, false) + 4 : 4;
  const std::size_t end = std::min(text.size(), kMeasureLimit);
  int lines = 1;
  int widest = 0;
  bool lineBreakSeen = false;
  std::size_t lineStart = 0;
  for (std::size_t index = 0; index < end; ++index) {
    const char c = text[index];
    if (c == '\r') {
      widest = std::max(widest, textWidth(text.substr(lineStart, index - lineStart), tab.FontSize, false));
      ++lines;
      lineBreakSeen = true;
      numeric = false;
      if (index + 1 < end && text[index + 1] == '\n') ++index;
      lineStart = index + 1;
    } else if (!lineBreakSeen && !isDigitOrPoint(c)) {
      numeric = false;
    }
  }
  widest = std::max(widest, textWidth(text.substr(lineStart, end - lineStart), tab.FontSize, false));
  if (def && def->Lines < lines) {
    tab.RowsHeight -= def->Height;
    def->Height = std::max(DefaultRowHeight, textHeight("A", tab.FontSize, false) * (lines - 1) + DefaultRowHeight);
    def->Lines = lines;
    tab.RowsHeight += def->Height;
    NeedsLayout = true;
  }
  return widest + 4;
}

// Group levels after a cell of a data row changed: the row and the row below
// blank leading texts equal to the row above.
void TableModel::groupOnSet(Tabdefinition& tab, unsigned row, unsigned col) {
  const int column = static_cast<int>(col);
  if (!Group || static_cast<int>(row) <= tab.FixedRows) return;
  if (!(tab.ColTypes[col] == 0 || column == tab.FixedCols) || column >= tab.VisibleCols - 1) return;
  const std::string* cell = cellAt(tab, row, col);
  RowDef* def = GetZeile(static_cast<int>(row), &tab);
  if (!cell || !def) return;
  const std::string* above = cellAt(tab, row - 1, col);
  if ((column == tab.FixedCols || def->GroupLevel == column) && above && *above == *cell)
    def->GroupLevel = static_cast<std::uint8_t>(column + 1);
  const std::string* below = cellAt(tab, row + 1, col);
  RowDef* next = GetZeile(static_cast<int>(row) + 1, &tab);
  if (below && next && (column == tab.FixedCols || next->GroupLevel == column) && *below == *cell)
    next->GroupLevel = static_cast<std::uint8_t>(column + 1);
}

// The first text set into the new-record row appends the next one, unless
// OnNewRow refuses. Returns true when SetCell ends here.
bool TableModel::newRecordRow(Tabdefinition& tab, unsigned row, std::string_view text) {
  if (!NeuerDatensatz || static_cast<int>(row) != tab.Rows - 1 || text.empty() || g_newRowHandlerRunning) return false;
  NeedsLayout = true;
  bool enabled = true;
  if (OnNewRow) {
    const bool wasUpdating = Updating;
    Updating = true;
    g_newRowHandlerRunning = true;
    try {
      OnNewRow(static_cast<int>(row), enabled, tab.Number);
    } catch (...) {
      g_newRowHandlerRunning = false;
      Updating = wasUpdating;
      throw;
    }
    g_newRowHandlerRunning = false;
    Updating = wasUpdating;
    if (!enabled) return true;
  }
  // As InsertRow appends it, but the row being edited stays selected.
  const int selected = tab.SelRow;
  insertRows(tab, -1, nullptr, 1, -1);
  ChangeRow(-1, nullptr);
  if (!quietUpdate()) {
    m_observer->relayout();
    m_observer->invalidate();
    setRecordCountHint({&tab});
  }
  tab.SelRow = selected;
  return quietUpdate();
}

void TableModel::setCellIn(Tabdefinition& tab, unsigned row, unsigned col, std::string_view text, TColor colour,
                           int icon) {
  RowDef* def = GetZeile(static_cast<int>(row), &tab);
  NeedsLayout = false;
  // Out-of-range cells change nothing (a row far beyond the end would pad
  // the cell list with thousands of empty texts) but still end as below.
  if (col < static_cast<unsigned>(tab.RealCols) && row < static_cast<unsigned>(tab.Rows)) {
    if (def) {
      if (colour != 0) def->Color = colour;
      if (icon >= 0) def->Icon = icon;
    }
    const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(tab.RealCols) + col;
    padCells(tab, index);
    if (index < tab.Cells.count())
      tab.Cells[index] = std::string(text);
    else
      tab.Cells.add(std::string(text));
    bool numeric = true;
    int width = measureCell(tab, def, col, text, numeric);
    groupOnSet(tab, row, col);
    const int column = static_cast<int>(col);
    const int rowNumber = static_cast<int>(row);
    if (SearchColMode && rowNumber == tab.FixedRows - 1 && column < tab.TableCols && HasSuchelement)
      m_observer->searchColumnName(column, text);
    if (row == 0 && column >= std::max(1, tab.FixedCols) && column < tab.TableCols && width != 0)
      tab.TitleWidth =
          std::max(tab.TitleWidth, textWidth(": ", tab.FontSize, true) + textWidth(text, tab.FontSize, true));
    ColDef& colDef = tab.ColDefs[col];
    const bool dataRow = rowNumber >= tab.FixedRows;
    if (dataRow && width > colDef.NatWidth) {
      colDef.NatWidth = width;
      colDef.WidthRow = rowNumber;
    }
    if (AutoBreite && column < tab.TableCols && (row != 0 || MitUeberschrift) && !UserWidths && !isSpanningTitle(def)) {
      const bool titleMarks = HasSuchelement || Sortierung;
      if (dataRow || !titleMarks) {
        if (column == tab.FixedCols && !Zusatztext.empty()) width += textWidth(Zusatztext, tab.FontSize, false);
        width += 4;
      } else if (row == 0) {
        width += 16;  // room for the sort mark
      }
      if (width > colDef.Width) {
        colDef.Width = width;
        NeedsLayout = true;
      }
    }
    if (dataRow && !numeric) tab.ColTypes[col] = 0;
    if (EditorOpen && EditorTab == &tab && rowNumber == tab.SelRow && column == EditorCol)
      m_observer->editorTakeText(rowNumber);
    if (col == 0 && isSpanningTitle(def)) {
      tab.RowsHeight -= def->Height;
      def->Height = rowArtHeight(tab, rowNumber, def->Art);
      tab.RowsHeight += def->Height;
      NeedsLayout = false;
    }
    if (NeedsLayout && Detailfenster && tab.Anzeige == A_Icon) m_observer->formatLayout();
    if (newRecordRow(tab, row, text)) return;
  }
  if (NeedsLayout) {
    if (!quietUpdate()) {
      m_observer->relayout();
      m_observer->invalidate();
    }
  } else if (!Updating) {
    m_observer->drawRow(tab, static_cast<int>(row));
  }
}

std::string TableModel::GetCell(int col, int row, int table) {
  Tabdefinition* tab = table < 0 ? (row == -1 ? ClickTab : CurTab) : tableAt(table);
  if (col == -1) {
    col = CurCol;
    if (tab && tab->SelRow >= 0)
      row = tab->SelRow;
    else if (!RowSelected)
      return {};
  } else if (row == -1) {
    row = tab ? tab->SelRow : -1;
    if (!RowSelected) return {};
  }
  if (!tab || col < 0 || row < 0 || col >= tab->RealCols || row >= tab->Rows) return {};
  if (EditorOpen && EditorTab == tab && row == tab->SelRow && col == EditorCol) return m_observer->editorText();
  const RowDef* def = GetZeile(row, tab);
  if (def && col < 32 && (def->DatenCols >> col) & 1u) GetDaten(row, tab);
  const std::string* cell = cellAt(*tab, static_cast<std::size_t>(row), static_cast<std::size_t>(col));
  return cell ? *cell : std::string();
}

void TableModel::GetRowCells(int row, StringList& list) const {
  list.clear();
  const Tabdefinition* tab = CurTab;
  if (!tab || row < 0 || row >= tab->Rows) return;
  for (int col = 0; col < tab->RealCols; ++col) {
    const std::string* cell = cellAt(*tab, static_cast<std::size_t>(row), static_cast<std::size_t>(col));
    list.add(cell ? *cell : std::string());
  }
}

void TableModel::GetDaten(int row, Tabdefinition* table) {
  if (!OnGetDaten || !table) return;
  RowDef* def = GetZeile(row, table);
  if (!def) return;
  // A list of this call's own: a handler that reads a lazy row of another
  // table (or control) runs GetDaten again inside this call.
  StringList texts;
  for (int col = 0; col < table->RealCols; ++col) {
    const std::string* cell = cellAt(*table, static_cast<std::size_t>(row), static_cast<std::size_t>(col));
    texts.add(cell ? *cell : std::string());
  }
  const bool wasUpdating = Updating;
  Updating = true;
  NeedsLayout = false;
  OnGetDaten(row, texts, def->DatenCols, table->Number);
  bool layout = false;
  // The handler may have shortened the list: later columns keep their texts.
  const std::size_t limit = std::min(static_cast<std::size_t>(table->RealCols), texts.count());
  for (std::size_t col = 0; col < limit; ++col) {
    const std::string* cell = cellAt(*table, static_cast<std::size_t>(row), col);
    if (cell && *cell == texts[col]) continue;
    const std::string text = texts[col];
    setCellIn(*table, static_cast<unsigned>(row), static_cast<unsigned>(col), text, def->Color, def->Icon);
    layout = layout || NeedsLayout;
  }
  def->DatenCols = 0;
  Updating = wasUpdating;
  NeedsLayout = layout;
}

// Widening of a column by a text that InsertRow places (UserWidths does not
// stop it).
void TableModel::widenForInsert(Tabdefinition& tab, int row, int col, std::string_view text, const RowDef& def) {
  if (!AutoBreite || col >= tab.TableCols || (row == 0 && !MitUeberschrift) || isSpanningTitle(&def)) return;
  const int extent = textWidth(text, tab.FontSize, false);
  int width = extent + 4;
  if (row == 0 && (HasSuchelement || Sortierung)) {
    width = extent + 20;
  } else {
    if (col == tab.FixedCols && !Zusatztext.empty()) width += textWidth(Zusatztext, tab.FontSize, false);
    width += 4;
  }
  ColDef& colDef = tab.ColDefs[col];
  if (width > colDef.Width) {
    colDef.Width = width;
    colDef.WidthRow = row;
  }
}

void TableModel::groupAfterInsert(Tabdefinition& tab, int row) {
  if (!Group || row <= tab.FixedRows || row >= tab.Rows) return;
  const std::string* first = cellAt(tab, static_cast<std::size_t>(row), 0);
  if (!first || first->empty()) return;
  // No selected column: the grouping is not restricted to text columns.
  if (SelCol >= 0 && static_cast<std::size_t>(SelCol) < tab.ColTypes.size() && tab.ColTypes[SelCol] != 0) return;
  RowDef* def = GetZeile(row, &tab);
  if (!def) return;
  for (int col = tab.FixedCols; col < tab.VisibleCols - 1; ++col) {
    const std::string* cell = cellAt(tab, static_cast<std::size_t>(row), static_cast<std::size_t>(col));
    const std::string* above = cellAt(tab, static_cast<std::size_t>(row - 1), static_cast<std::size_t>(col));
    if (!cell || !above || *cell != *above) break;
    def->GroupLevel = static_cast<std::uint8_t>(col + 1);
  }
}

int TableModel::insertRows(Tabdefinition& tab, int row, const StringList* cells, int count, int editCol) {
  if (row < 0) row = tab.Rows;
  std::size_t taken = 0;
  const std::size_t realCols = static_cast<std::size_t>(tab.RealCols);
  try {
    for (int offset = 0; offset < count; ++offset) {
      const int rowNumber = row + offset;
      std::unique_ptr<RowDef> record = newRowRecord();
      record->EditCol = editCol;
      RowDef& def = *record;
      tab.RowDefs.insert(tab.RowDefs.begin() + std::min<std::size_t>(rowNumber, tab.RowDefs.size()), std::move(record));
      ++tab.Rows;
      tab.RowsHeight += DefaultRowHeight;
      const std::size_t firstIndex = static_cast<std::size_t>(rowNumber) * realCols;
      const bool textsRemain = cells && taken < cells->count();
      if (tab.Cells.count() >= firstIndex || textsRemain) {
        while (tab.Cells.count() < firstIndex) tab.Cells.add(std::string());
        for (std::size_t col = 0; col < realCols; ++col) {
          const bool fromList = cells && taken < cells->count();
          std::string text = fromList ? (*cells)[taken++] : std::string();
          if (fromList) widenForInsert(tab, rowNumber, static_cast<int>(col), text, def);
          tab.Cells.insert(firstIndex + col, std::move(text));
        }
      }
      groupAfterInsert(tab, rowNumber);
    }
    groupAfterInsert(tab, row + count);
  } catch (const std::bad_alloc&) {
    currentUiServices().messageBox("Zeilen konnten nicht eingefügt werden,\nzu wenig oder zu fragmentierter Speicher!",
                                   "Fehler", MB_OK);
    return -1;
  }
  return row + count;
}

int TableModel::InsertRow(int row, const StringList* cells, int count, int editCol, int table) {
  Tabdefinition* tab = tableFor(table);
  if (!tab || row < -1 || row > tab->Rows || count <= 0) return -1;
  const int result = insertRows(*tab, row, cells, count, editCol);
  ChangeRow(-1, nullptr);
  if (!quietUpdate()) {
    m_observer->relayout();
    m_observer->invalidate();
    setRecordCountHint({tab});
  }
  return result;
}

void TableModel::DeleteRow(int row) {
  Tabdefinition* tab = CurTab;
  if (!tab || row < 0 || row >= tab->Rows) return;
  const std::size_t realCols = static_cast<std::size_t>(tab->RealCols);
  const std::size_t firstIndex = static_cast<std::size_t>(row) * realCols;
  for (std::size_t col = 0; col < realCols && firstIndex < tab->Cells.count(); ++col) tab->Cells.remove(firstIndex);
  if (static_cast<std::size_t>(row) < tab->RowDefs.size()) {
    tab->RowsHeight -= tab->RowDefs[row]->Height;
    tab->RowDefs.erase(tab->RowDefs.begin() + row);
  }
  --tab->Rows;
  if (tab->SelRow == tab->Rows) --tab->SelRow;
  if (tab->SelRow < tab->FixedRows) tab->SelRow = -1;
  m_observer->relayout();
  if (EditorTab == tab && tab->SelRow == row && EditorOpen) {
    m_observer->editorHide();
    EditorOpen = false;
  }
  m_observer->invalidate();
  setRecordCountHint({tab});
}

}  // namespace kd
