// TTabelle: the older, simpler table control. It keeps its texts in one
// row-major string list, widens columns to their texts, marks a sort column
// in the title row, searches rows by typing or through a search panel and
// can show one numeric column as a bar chart.
//
// The grid itself (column widths, current row, the top row shown, the
// control's size, focus) is kept here as plain state, and the cells are
// painted onto any canvas, so that the whole behaviour runs without a
// window; a widget only forwards its size, focus, mouse and keys and paints
// into its back image. Mouse and keys arrive as our own values.
//
// Owns its cells, colours and widths. Holds a non-owning pointer to the
// search panel (Suchelement), valid until it is set again, the table is gone
// or the panel goes (it tells the table). Messages and beeps go through the UI services. Texts are
// Windows-1252 bytes; sizes are device pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/input/tree_search_contract.h"
#include "controls/table/table_model.h"
#include "platform/core/canvas_types.h"
#include "platform/core/string_list.h"
#include "platform/core/system_colors.h"
#include "platform/core/text_metrics.h"

namespace kd {

class Canvas;

// Where Print sends its pages: the system printer (PrinterCanvas) or, in
// tests, recording canvases. The canvas's device capabilities give the page
// size in the orientation last set.
class GridPrintTarget {
 public:
  virtual ~GridPrintTarget() = default;
  virtual void setJobTitle(const std::string& title) = 0;
  virtual void setLandscape(bool landscape) = 0;
  virtual Canvas& canvas() = 0;
  virtual bool beginDoc() = 0;
  virtual void newPage() = 0;
  virtual void endDoc() = 0;
};

enum class GridMouseButton { Left, Right };
enum class GridKey { F3, Left, Right, Up, Down, PageUp, PageDown, Home, End, Other };

class TTabelle : private SearchContractUser {
 public:
  explicit TTabelle(const TextMetrics& metrics);
  // Unbinds from the search panel, which may outlive the table.
  ~TTabelle();
  TTabelle(const TTabelle&) = delete;
  TTabelle& operator=(const TTabelle&) = delete;

  // --- Published properties (defaults as the constructor sets them) -------
  bool NeueZeile() const { return m_neueZeile; }
  void FNeueZeile(bool on);
  bool AutoBreite = false;
  bool MitUeberschrift = false;
  bool Sortierung = false;
  bool AutoUpdate = false;
  int DefaultRowHeight = 16;
  std::string NeueZeileText;
  SearchContract* Suchelement() const { return m_search; }
  void setSuchelement(SearchContract* panel);
  Font& font() { return m_font; }

  std::function<void(TTabelle&, int row)> OnSelectCell;
  // sortCol counts columns from 1 here (the table control's OnSortCell
  // counts them from 0); owners of either know which they hold.
  std::function<void(TTabelle&, char sortCol, bool abwaerts)> OnSortCell;
  std::function<void(TTabelle&)> OnDoppelKlick;
  std::function<void(TTabelle&, bool grafik)> OnModeChange;

  // --- Data ----------------------------------------------------------------
  void SetTabelle(int rows, int cols, unsigned visibleCols);
  // row is a cell row (0 the titles).
  void SetCell(int row, int col, std::string_view text, TColor colour = 0);
  // row is a grid row, -1 the current one.
  std::string GetCell(int col, int row) const;
  void FEndUpdate(bool updating);
  int GetRow() const;
  void SetRow(int row);
  char FSort_Spalte() const { return static_cast<char>(m_sortCol | (m_sortDown ? 0x80 : 0)); }
  void WSort_Spalte(char col);
  void Suche(char code);
  static int Str_in_Zahl(std::string_view text);
  void Get_Spalten(std::vector<ColumnChoice>& list, int first) const;
  int Get_GrafSpalte() const;
  void SetTyp(int col);
  // Chart mode: column col (-1: the search column) as bars, or back to the table.
  void Set_Grafik(bool on, int col);
  bool GrafikMode() const { return m_grafikMode; }
  int ChartCol() const { return m_chartCol; }
  int ChartLines() const { return m_chartLines; }
  // Per cell row: the chart column's value scaled to the bar length in
  // pixels; the title row's entry holds the scaled largest value.
  const std::vector<int>& ChartValues() const { return m_chartValues; }

  // Prints the table with title above it on the system printer, or on target.
  void Print(const std::string& title);
  void Print(const std::string& title, GridPrintTarget& target);

  // --- Grid state -----------------------------------------------------------
  int ColCount() const { return m_colCount; }
  int RowCount() const { return m_rowCount; }
  int RealCols() const { return m_realCols; }
  int VisibleCols() const { return m_visibleCols; }
  int ColWidth(int col) const;
  void setColWidth(int col, int width);
  int LastColWidth() const { return m_lastColWidth; }
  int SortCol() const { return m_sortCol; }
  bool SortDown() const { return m_sortDown; }
  int SearchCol() const { return m_searchCol; }
  bool SearchColMode() const { return m_searchColMode; }
  bool UserWidths() const { return m_userWidths; }
  bool Updating() const { return m_updating; }
  const std::string& Hint() const { return m_hint; }
  const StringList& Cells() const { return m_cells; }
  const std::vector<TColor>& RowColors() const { return m_rowColors; }
  const std::vector<std::uint8_t>& ColTypes() const { return m_colTypes; }
  TColor FixedColor() const { return m_fixedColor; }
  int PressedTitle() const { return m_pressedTitle; }
  int RowHeight(int row) const;
  int TopRow() const { return m_topRow; }
  void setTopRow(int row);
  // The largest useful top row: the last rows just fill the control.
  int maxTopRow() const;
  // The first column shown: columns scroll whole, from the left (the grid
  // has no fixed columns). The largest useful one shows the last column at
  // the right edge; 0 when all columns fit.
  int LeftCol() const { return m_leftCol; }
  void setLeftCol(int col);
  int maxLeftCol() const;
  // The control's client size (the widget forwards resizes: EvGroesse).
  void setSize(int width, int height);
  void setFocused(bool focused);
  bool focused() const { return m_focused; }
  // Times the whole grid was asked to repaint (for the widget and tests).
  int invalidations() const { return m_invalidations; }
  std::function<void()> onInvalidate;

  // --- Input ------------------------------------------------------------------
  void mouseDown(GridMouseButton button, int x, int y);
  // While a column border is dragged, the column follows the pointer.
  void mouseMove(int x, int y);
  void mouseUp(GridMouseButton button, int x, int y);
  void doubleClick();
  void keyDown(GridKey key);
  void keyPress(char character);

  // --- Painting -------------------------------------------------------------
  void paint(Canvas& canvas);
  void DrawCell(Canvas& canvas, int col, int row, const DeviceRect& rect, bool selected);
  DeviceRect cellRect(int col, int row) const;

 private:
  int cellRowOf(int gridRow) const;
  int gridRowOfCell(int cellRow) const { return m_neueZeile ? cellRow + 1 : cellRow; }
  int firstDataRow() const { return m_neueZeile ? 2 : 1; }
  int textWidth(std::string_view text, int points, bool bold) const;
  void invalidate();
  void widenFor(int row, int col, std::string_view text);
  void relayoutLastColumn(int lessWhenScrolling);
  int lastVisibleCol() const;
  bool allRowsFit() const;
  void selectRow(int row);
  void fireSelect(int row);
  int colAt(int x) const;
  int rowAt(int y) const;
  // The column whose right edge lies under x (within a few pixels), or -1.
  int columnBorderAt(int x) const;
  bool typeAheadMatches(std::string_view cell) const;
  int searchPass(int from, int to, int& longestPrefix, bool& exact);
  int drawTitleMarks(Canvas& canvas, int col, const DeviceRect& rect);
  void layoutChart();
  int chartLabelWidth(int firstCol, int endCol) const;
  // titleShift: how far a title row's text moves right for its mark.
  void drawChartCell(Canvas& canvas, int col, int row, const DeviceRect& rect, bool bold, int titleShift);
  void drawChartLabels(Canvas& canvas, int row, int firstCol, int endCol, const DeviceRect& rect);
  std::string titleOf(int col) const;
  struct PrintLayout;
  std::vector<int> printColumnWidths(Canvas& canvas, int pageWidth) const;
  std::string printText(int col, int cellRow) const;
  bool fitPrintFont(GridPrintTarget& target, PrintLayout& layout) const;
  void printPage(Canvas& canvas, const PrintLayout& layout, int firstRow, int endRow, int top) const;

  const TextMetrics* m_metrics;
  Font m_font;
  void searchContractGone(SearchContract& panel) override;

  SearchContract* m_search = nullptr;
  bool m_neueZeile = false;

  StringList m_cells;
  int m_realCols = 5;
  int m_leftCol = 0;
  int m_colCount = 5;
  int m_rowCount = 5;
  int m_visibleCols = -1;
  std::vector<TColor> m_rowColors;
  std::vector<std::uint8_t> m_colTypes;
  std::vector<int> m_colWidths;
  int m_lastColWidth = -1;
  bool m_updating = false;
  bool m_userWidths = false;
  int m_sortCol = 0;
  bool m_sortDown = false;
  int m_searchCol = 0;
  bool m_searchColMode = false;
  int m_pressedTitle = 255;
  int m_sizingCol = -1;  // column whose border is being dragged
  int m_sizingGrip = 0;  // pointer x minus the column's width at the press
  bool m_rowSelected = true;
  bool m_rowUnmarked = false;
  int m_lastRow = 1;
  bool m_lastPressBelowTitle = false;
  std::string m_typeBuffer;
  int m_typeRow = -1;
  bool m_continueSearch = false;
  TColor m_fixedColor = clBtnFace;
  std::string m_hint;
  std::string m_chartTitle;
  bool m_grafikMode = false;
  int m_chartCol = 1;
  int m_chartLines = 1;
  std::vector<int> m_chartValues;
  std::vector<int> m_savedWidths;
  int m_savedFontSize = 8;
  int m_savedRowHeight = 16;

  int m_row = 1;
  int m_topRow = 1;
  int m_width = 200;
  int m_height = 100;
  bool m_focused = false;
  int m_invalidations = 0;
};

}  // namespace kd
