// The data side of the owner-drawn table control TIconTab: the list of tables
// a control shows, their cell texts, row and column records, the bulk-update
// bracket (SetTabelle ... FEndUpdate), the selection, the row search and the
// row and cell attributes. Dialogs fill and read tables through these
// operations; the control widget owns one TableModel and draws it.
//
// Owned by the table control; owns every table and record. Holds a
// non-owning pointer to the observer (the control), valid until it is reset.
// Texts are Windows-1252 bytes. Widths and heights are device pixels of the
// display, measured through the text-metrics service.
//
// Must not depend on the control widget: painting, layout, the in-place
// editor, the search panel and the chart display are reached through
// TableModelObserver. Message boxes and beeps go through the UI services.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/input/tree_search_contract.h"
#include "controls/table/table_model_observer.h"
#include "platform/core/canvas_types.h"
#include "platform/core/colorref.h"
#include "platform/core/string_list.h"
#include "platform/core/text_metrics.h"

namespace kd {

using TColor = COLORREF;

// Display formats of a table.
enum TAnzeigeFormat : std::uint8_t {
  A_Restore = 0,
  A_Tabelle = 1,
  A_Icon = 2,
  A_IconList = 3,
  A_Bitmap = 4,
  A_Vektor = 5
};

// Row kinds: bit 0 marks a spanning title row, 2 a grey heading row.
using RowArt = std::uint8_t;
inline constexpr RowArt kRowArtSpanningTitle = 1;
inline constexpr RowArt kRowArtGreyHeading = 2;
// Column kinds (their drawing belongs to the painter).
using ColArt = std::uint8_t;

// One row. Owned by its table.
struct RowDef {
  int Icon = -1;    // index into the control's image list, -1 none
  int Status = -1;  // status symbol, -1 none
  int Height = 0;   // pixels
  TColor Color = 0;
  // With grouping: one past the last leading column (counted from FixedCols)
  // whose text equals the cell above; cells before it are drawn blank.
  std::uint8_t GroupLevel = 0;
  RowArt Art = 0;
  // Only columns below this value (compared unsigned) are shown; -1 shows all.
  int EditCol = -1;
  int Lines = 1;
  // Columns whose texts are still to be fetched through OnGetDaten.
  std::uint32_t DatenCols = 0;
};

// One column. Owned by its table.
struct ColDef {
  int Width = 0;      // pixels; -1 automatic
  int NatWidth = -1;  // widest data text in pixels
  int WidthRow = 0;   // row whose text last raised the width
  ColArt Art = 0;
};

// Chart display state of a table, laid out by the chart display; the model
// only makes it with its defaults and drops it when chart mode is left. The
// control's layout pass sizes the chart columns and sets ChartScale from it.
struct ChartState {
  bool made = false;              // the chart arrays exist
  std::vector<int> SavedWidths;   // column widths before chart mode
  std::vector<int> LabelOffsets;  // right-alignment offsets of the labels (transposed: one label width)
  std::vector<int> ValueOffsets;  // the same for the value columns (transposed: one value width)
  std::vector<int> SavedHeights;  // row heights before chart mode
  int SavedFontSize = 0;          // points
  int SavedRows = 0;
  int MaxValue = 0;  // hundredths
  int ChartCol = -1;
  int ValueLines = 0;
  double ChartScale = 1.0;  // value units (hundredths) per pixel
  int LinesPerRow = 1;
  bool Transposed = false;
  // The value stored with each cell, by cell index, in hundredths; cells
  // beyond its end have none.
  std::vector<int> Values;
};

// One table of the control. Owned by the TableModel.
struct Tabdefinition {
  // Cell (row, col) is entry row * RealCols + col; the list may be shorter,
  // missing cells read as empty texts.
  StringList Cells;
  int Number = 0;  // list position when the table was made
  int RealCols = 0;
  int Rows = 0;
  int FixedRows = 0;
  int FixedCols = 0;
  int VisibleCols = 0;
  int TableCols = 0;  // VisibleCols, 0 while shown as a chart
  std::vector<ColDef> ColDefs;
  int TitleWidth = 0;
  int DetailWidth = 0;  // widest value of the icon format's detail pane
  std::uint32_t EditMask = 0;
  // Row records in row order. They are held by pointer so that a RowDef*
  // handed out stays valid while rows are inserted before it.
  std::vector<std::unique_ptr<RowDef>> RowDefs;
  std::vector<std::uint8_t> ColTypes;  // 1 numeric, 0 text
  int FontSize = 8;                    // points
  int RowsHeight = 0;
  int SelRow = -1;
  int TopRow = 0;
  bool GrafikMode = false;
  ChartState Chart;
  bool StatusCol = false;
  TAnzeigeFormat Anzeige = A_Tabelle;
};

// Result of FindRow.
struct SuchResult {
  int Row = -1;
  int Matched = 0;  // characters of the search text that matched
  int Rest = 0;     // characters of the cell text after the matched part
};

// The edit field FindRow writes its hit into: the text and the selected
// part (after the matched characters).
struct FindRowEdit {
  std::string text;
  int selStart = 0;
  int selLength = 0;
};

// A column offered by Get_Spalten: its title and its index.
struct ColumnChoice {
  std::string title;
  int col = 0;
  bool operator==(const ColumnChoice&) const = default;
};

class TableModel {
 public:
  // OnNewRow(row, enabled, tableNumber): enabled preset true; clearing it
  // refuses the new row.
  using NewRowHandler = std::function<void(int row, bool& enabled, int table)>;
  // OnGetDaten(row, texts, datenCols, tableNumber): fills in the row's texts.
  using GetDatenHandler = std::function<void(int row, StringList& texts, std::uint32_t datenCols, int table)>;

  // metrics: the measuring service (the display's, or fixed metrics in tests).
  explicit TableModel(const TextMetrics& metrics);
  virtual ~TableModel();
  TableModel(const TableModel&) = delete;
  TableModel& operator=(const TableModel&) = delete;

  void setObserver(TableModelObserver* observer) { m_observer = observer ? observer : &m_silent; }
  // The control's font; tables remember its size when they are made.
  Font& font() { return m_font; }

  // --- Tables ------------------------------------------------------------
  // The table at that position, -1 the current one (null without one);
  // create appends a table when table equals tableCount().
  Tabdefinition* GetTabelle(int table, bool create);
  void SetTabelle(unsigned rows, unsigned cols, int visibleCols, int table);
  void FEndUpdate(bool updating);
  void Clear(bool all, int table);
  void ClearTabs(int table);
  const StringList* GetStrings(int table) const;
  void SetFixedRows(int n, int table);
  void SetFixedCols(int n, int table);
  int AddCol();
  void DeleteCol(int col);
  void SetTyp(int col);
  void SetColWidth(int col, int width);
  void SetColArt(unsigned col, ColArt art);
  int GetColCount() const;
  int GetRealColCount() const;
  int GetFixedRows() const;
  int GetRowCount(bool withTitle, int table) const;

  // --- Cells and rows ------------------------------------------------------
  // Row first.
  void SetCell(unsigned row, unsigned col, std::string_view text, TColor colour = 0, int icon = -1, int table = -1);
  // Column first; -1 reads the current column or the selected row.
  std::string GetCell(int col, int row, int table = -1);
  void GetRowCells(int row, StringList& list) const;
  int InsertRow(int row, const StringList* cells, int count, int editCol, int table);
  void DeleteRow(int row);
  RowDef* SetZeile(int row, RowDef* def, Tabdefinition* table);
  RowDef* GetZeile(int row, Tabdefinition* table);
  void ClearZeilen(Tabdefinition* table);
  void SetDatenCols(int row, int mask, int table);
  int GetDatenCols(int row, int table);
  void GetDaten(int row, Tabdefinition* table);
  void SetStrNeu(std::string_view text);
  void FNeueZeile(bool on) { NewRowLine = on; }

  // --- Selection, search and row attributes ----------------------------
  void SetSelectTab(int table);
  int GetSelectTab() const;
  TAnzeigeFormat GetA_Format() const;
  void SetRowColor(int row, TColor colour);
  void SetRowIcon(int row, int icon);
  void SetRowStatus(int row, int status);
  void SetCellColor(TColor colour, int col, int row);
  void SetRowArt(unsigned row, RowArt art);
  // -2 while the selection is hidden or there is no table (callers test
  // "≥ 0" or "> 0", so -2 serves them as "none"), else the selected row (-1 none).
  int GetRow() const;
  void SetRow(int row);
  bool IfSelected() const;
  int FindRow(std::string_view text, bool select, int col, FindRowEdit* edit, int startRow, bool exactOnly, int table,
              SuchResult* result);
  void Get_Spalten(std::vector<ColumnChoice>& list, int firstCol, bool numericOnly) const;
  Tabdefinition* GetClickTab(short& y);
  char FSort_Spalte() const;
  void WSort_Spalte(char value);
  void SetOrder(bool on);
  // The vertical scroll position that shows row of tab as the first data row
  // (data rows of the tables above counted in), and scrolling there, limited
  // to VScrollMax.
  int scrollPositionOf(const Tabdefinition& tab, int row) const;
  void scrollRowToTop(const Tabdefinition& tab, int row);
  // The selectable row (a row record of kind 0) count rows up or down from
  // the selection of table (null: CurTab), title rows between not counted;
  // the selected row when the walk leaves the data rows, -1 when that lies
  // above them.
  int NextRow(bool up, unsigned count, Tabdefinition* table);
  // The walk of NextRow: the row reached, or the first position outside
  // the data rows where the walk left them. From a selection above the data
  // rows, a step down reaches the first data row.
  int walkRows(const Tabdefinition& tab, bool up, unsigned count) const;
  // Moves the selection of table (null: current) to row (-1: none) and has
  // the rows whose look changed redrawn.
  void ChangeRow(int row, Tabdefinition* table);

  // --- Read access for the control ----------------------------------------
  int tableCount() const { return static_cast<int>(m_tables.size()); }
  Tabdefinition* tableAt(int position) const;
  const std::string& hint() const { return m_hint; }
  const std::vector<TColor>& cellColors() const { return CellColors; }

  // --- Control members shared with the control ----------------------------
  Tabdefinition* CurTab = nullptr;
  Tabdefinition* ClickTab = nullptr;
  bool Updating = false;
  bool NeedsLayout = false;
  bool RowSelected = true;
  // The in-place editor: its caret shown, its column and target table.
  bool EditorOpen = false;
  int EditorCol = -1;
  Tabdefinition* EditorTab = nullptr;
  int CurCol = -1;
  int SelCol = -1;
  // 7 bits; the table control reports it to OnSortCell counted from 0
  // (TTabelle counts its sort column from 1).
  int SortCol = 0;
  bool SortDown = false;
  bool SearchColMode = false;
  int SearchCol = 0;
  bool NewRowLine = false;
  int NewLineHeight = 0;
  bool UserWidths = false;
  std::string ChartTitle;
  // Scroll positions (rows vertically in table format, pixels otherwise),
  // kept by the control's layout.
  int VScrollPos = 0;
  int HScrollPos = 0;
  int VScrollMax = 0;
  int HScrollMax = 0;

  // --- Published properties that steer the data operations ---------------
  bool AutoUpdate = false;
  bool AutoBreite = false;
  bool AutoSelect = false;
  bool Group = false;
  bool KeineAngaben = true;
  bool NeuerDatensatz = false;
  bool MitUeberschrift = false;
  bool Sortierung = false;
  bool Detailfenster = false;
  bool Multitabselect = false;
  std::uint32_t DatenCols = 0;
  int StdFixedRows = 1;
  int StdFixedCols = 0;
  bool StdStatus = false;
  int DefaultRowHeight = 18;
  int DefaultColWidth = 40;
  TAnzeigeFormat DefaultAnzeige = A_Tabelle;
  std::string Zusatztext;
  // A search panel is attached (Suchelement); the control talks to it.
  bool HasSuchelement = false;
  const std::string& NeueZeileText() const { return m_neueZeileText; }

  NewRowHandler OnNewRow;
  GetDatenHandler OnGetDaten;

 protected:
  // Allocates one row record; a seam for tests that simulate exhausted memory.
  virtual std::unique_ptr<RowDef> newRowRecord();

 private:
  Tabdefinition* tableFor(int table) const;
  bool quietUpdate() const { return Updating && !AutoUpdate; }
  int textWidth(std::string_view text, int points, bool bold) const;
  int textHeight(std::string_view text, int points, bool bold) const;
  ColDef freshColDef() const;
  void leaveChart(Tabdefinition& tab);
  void resetTableContents(Tabdefinition& tab, unsigned rows, unsigned cols, int visibleCols);
  void setSelectionAfterReset(Tabdefinition& tab, int rowCount);
  void padCells(Tabdefinition& tab, std::size_t index);
  void reserveEmptyCell(Tabdefinition& tab, std::size_t row, std::size_t col);
  int measureCell(Tabdefinition& tab, RowDef* def, unsigned col, std::string_view text, bool& numeric);
  void setCellIn(Tabdefinition& tab, unsigned row, unsigned col, std::string_view text, TColor colour, int icon);
  void groupOnSet(Tabdefinition& tab, unsigned row, unsigned col);
  bool newRecordRow(Tabdefinition& tab, unsigned row, std::string_view text);
  void widenForInsert(Tabdefinition& tab, int row, int col, std::string_view text, const RowDef& def);
  void groupAfterInsert(Tabdefinition& tab, int row);
  int insertRows(Tabdefinition& tab, int row, const StringList* cells, int count, int editCol);
  int rowArtHeight(const Tabdefinition& tab, int row, RowArt art) const;
  void setRecordCountHint(const std::vector<const Tabdefinition*>& tables);

  const TextMetrics* m_metrics;
  Font m_font;
  std::vector<std::unique_ptr<Tabdefinition>> m_tables;
  std::vector<TColor> CellColors;
  std::string m_hint;
  std::string m_neueZeileText;
  TableModelObserver m_silent;
  TableModelObserver* m_observer = &m_silent;
};

}  // namespace kd
