// TTabelle: data, layout of the column widths, selection, search, mouse and
// keys, and cell painting.
#include "controls/table/grid_table.h"

#include <algorithm>

namespace kd {
namespace {

// Keeps the table's texts, column widths, current row and scroll position, and works out the
// layout from them. A refill runs in order: SetTabelle sizes and empties the table, SetCell stores
// texts and lets widenFor grow the columns, and FEndUpdate counts the records, brings a chart back
// and repaints. Cells lie row by row in m_cells, m_realCols to a row, so the titles come first.
// Grid rows count the new-record line and cell rows do not; cellRowOf converts.
constexpr int kDefaultColWidth = 64;
constexpr int kGridLine = 1;       // pixels between cells
constexpr int kNewRowHeight = 20;  // the new-record line

}  // namespace

TTabelle::TTabelle(const TextMetrics& metrics) : m_metrics(&metrics), m_font(metrics.pixelsPerInch()) {
  m_font.setSize(8);
  m_colWidths.assign(static_cast<std::size_t>(m_colCount), kDefaultColWidth);
}

TTabelle::~TTabelle() {
  setSuchelement(nullptr);
}

void TTabelle::setSuchelement(SearchContract* panel) {
  if (!rebindSearchContract(m_search, panel, this, *this)) return;
}

// A notice from a panel that has since been replaced must not drop the current binding, hence the
// comparison.
void TTabelle::searchContractGone(SearchContract& panel) {
  if (m_search == &panel) m_search = nullptr;
}

// --- Properties ---------------------------------------------------------------

void TTabelle::FNeueZeile(bool on) {
  if (m_neueZeile == on) return;
  m_neueZeile = on;
  invalidate();
}

int TTabelle::RowHeight(int row) const {
  if (row == 0 && m_grafikMode) return m_savedRowHeight;  // the title row keeps its height in a chart
  return (row == 1 && m_neueZeile) ? kNewRowHeight : DefaultRowHeight;
}

int TTabelle::ColWidth(int col) const {
  if (col < 0 || col >= static_cast<int>(m_colWidths.size())) return 0;
  return m_colWidths[static_cast<std::size_t>(col)];
}

void TTabelle::setColWidth(int col, int width) {
  if (col < 0 || col >= static_cast<int>(m_colWidths.size()) || m_colWidths[static_cast<std::size_t>(col)] == width)
    return;
  m_colWidths[static_cast<std::size_t>(col)] = width;
  invalidate();
}

void TTabelle::setTopRow(int row) {
  row = std::clamp(row, 1, maxTopRow());
  if (row == m_topRow) return;
  m_topRow = row;
  invalidate();
}

void TTabelle::setLeftCol(int col) {
  col = std::clamp(col, 0, maxLeftCol());
  if (col == m_leftCol) return;
  m_leftCol = col;
  invalidate();
}

// Walks back from the last column, taking each width plus its grid line while they fit. At 200
// pixels and five columns of 64, three take 65 each, 5 pixels are left, and the result is 2.
int TTabelle::maxLeftCol() const {
  int room = m_width;
  int left = m_colCount;
  while (left > 0 && room >= std::max(ColWidth(left - 1), 0) + kGridLine)
    room -= std::max(ColWidth(--left), 0) + kGridLine;
  // A last column wider than the control is still reached.
  return std::clamp(left, 0, std::max(m_colCount - 1, 0));
}

// Walks up from the last row in the space below the titles. With height 100 and 20 rows of 16, 83
// pixels remain, four rows take 68, and the result is 16.
int TTabelle::maxTopRow() const {
  int room = m_height - RowHeight(0) - kGridLine;
  int top = m_rowCount;
  while (top > 1 && room >= RowHeight(top - 1) + kGridLine) room -= RowHeight(--top) + kGridLine;
  return std::max(top, 1);
}

void TTabelle::setSize(int width, int height) {
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  // Comes before the scroll limit below, because maxLeftCol measures the widths this changes.
  relayoutLastColumn(15);
  m_leftCol = std::min(m_leftCol, maxLeftCol());
  invalidate();
}

void TTabelle::setFocused(bool focused) {
  if (focused == m_focused) return;
  m_focused = focused;
  // The focus binds the search panel to this table (EvActivate).
  if (focused && m_search != nullptr) m_search->Set_Suche(this, [this](char code) { Suche(code); });
  invalidate();
}

void TTabelle::invalidate() {
  ++m_invalidations;
  if (onInvalidate) onInvalidate();
}

// Measures on a copy, so m_font keeps its own size and style.
int TTabelle::textWidth(std::string_view text, int points, bool bold) const {
  Font font(m_font);
  font.setSize(points);
  font.setStyle(bold ? kFontBold : 0);
  return m_metrics->cp1252Extent(font, text).cx;
}

// --- Data ----------------------------------------------------------------------

void TTabelle::SetTabelle(int rows, int cols, unsigned visibleCols) {
  m_updating = true;
  if (m_search != nullptr && !m_search->hasClient()) {
    m_search->Set_Suche(this, [this](char code) { Suche(code); });
    m_search->Set_Spalte(-1);
  }
  cols = std::max(cols, 0);
  // Has to run before the cells are cleared and m_realCols changes: titleOf reads the old titles,
  // and Set_Grafik restores the old widths.
  if (m_grafikMode && cols != m_realCols) {
    // A table of another shape: the chart is shown again by FEndUpdate when
    // its column's title comes back.
    m_chartTitle = titleOf(m_chartCol);
    Set_Grafik(false, 0);
  }
  if (cols != m_realCols) m_userWidths = false;
  m_visibleCols = static_cast<int>(visibleCols) == cols ? -1 : static_cast<int>(visibleCols);
  m_cells.clear();
  if (rows <= 0) rows = 2;
  // One entry per cell row. SetCell and the chart take their row limit from this size, because
  // m_rowCount may also count the new-record line.
  m_rowColors.assign(static_cast<std::size_t>(rows), 0);
  m_rowCount = rows + (m_neueZeile ? 1 : 0);
  m_colCount = cols;
  m_realCols = cols;
  m_colTypes.assign(static_cast<std::size_t>(cols), 0);
  m_colWidths.resize(static_cast<std::size_t>(cols), kDefaultColWidth);
  if (AutoBreite && !m_userWidths) {
    // -1 is below any measured width, so the first text sets the column even when the new texts
    // are narrower than the old ones.
    std::fill(m_colWidths.begin(), m_colWidths.end(), -1);
    m_lastColWidth = -1;
  }
  if (m_sortCol >= cols) m_sortCol = 0;
  m_row = std::min(m_row, m_rowCount - 1);
  m_topRow = 1;
  m_leftCol = 0;
  if (m_searchColMode && m_search != nullptr) m_search->Set_Spalte(-1);
  if (AutoUpdate) FEndUpdate(false);
}

void TTabelle::SetCell(int row, int col, std::string_view text, TColor colour) {
  if (row < 0 || col < 0 || row >= m_rowCount || col >= m_colCount || row >= static_cast<int>(m_rowColors.size()))
    return;
  m_rowColors[static_cast<std::size_t>(row)] = colour;
  // Cells may arrive in any order, as the list is padded with empty texts up to the index. With 3
  // columns, row 2, column 1 is index 7.
  const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_realCols) + col;
  while (m_cells.count() <= index) m_cells.add(std::string());
  m_cells[index] = std::string(text);
  const int visibleCount = m_visibleCols == -1 ? m_colCount : m_visibleCols;
  if (m_searchColMode && m_search != nullptr && index < static_cast<std::size_t>(std::min(visibleCount, m_realCols)))
    m_search->Set_Spalten_Name(std::string(text), static_cast<int>(index));
  widenFor(row, col, text);
}

int TTabelle::lastVisibleCol() const {
  return (m_visibleCols == -1 ? m_colCount : m_visibleCols) - 1;
}

// Grows a column to fit a text and does not shrink it. The last visible column only records its
// wanted width in m_lastColWidth, because relayoutLastColumn sets the real one from the space
// left.
void TTabelle::widenFor(int row, int col, std::string_view text) {
  const int last = lastVisibleCol();
  bool widened = false;
  if (AutoBreite && col <= last && (row != 0 || MitUeberschrift) && !m_userWidths) {
    const bool marks = row == 0 && (m_search != nullptr || Sortierung);
    // A 50-pixel text asks for 56, or for 68 in a title that needs room for its marks.
    const int width = textWidth(text, m_font.size(), false) + 4 + (marks ? 14 : 2);
    if (col != m_colCount - 1 && col != last) {
      if (ColWidth(col) < width) {
        m_colWidths[static_cast<std::size_t>(col)] = width;
        widened = true;
      }
    } else if (col == last && width > m_lastColWidth) {
      m_lastColWidth = width;
      widened = true;
    }
  }
  // relayoutLastColumn repaints by itself; with no width changed, a running update leaves the
  // repaint to FEndUpdate.
  if (widened)
    relayoutLastColumn(16);
  else if (!m_updating)
    invalidate();
}

bool TTabelle::allRowsFit() const {
  int height = 0;
  for (int row = 0; row < m_rowCount; ++row) height += RowHeight(row) + kGridLine;
  return height <= m_height;
}

// The last visible column gets the width it asked for and takes up what is
// left of the control; lessWhenScrolling leaves room for the scroll bar.
void TTabelle::relayoutLastColumn(int lessWhenScrolling) {
  const int last = lastVisibleCol();
  if (last < 0 || last >= static_cast<int>(m_colWidths.size())) return;
  // Without a wanted width (no text measured yet) the column keeps its own.
  int width = m_lastColWidth >= 0 ? m_lastColWidth : std::max(ColWidth(last), 0);
  // Columns of 40 and 50 and a wanted 30 make 120. In a control of 200 with all rows fitting, the
  // room is 194, so the last column becomes 104.
  int total = width;
  for (int col = 0; col < last; ++col) total += std::max(ColWidth(col), 0);
  const int room = m_width - 2 * (last + 1) - (allRowsFit() ? 0 : lessWhenScrolling);
  if (total < room) width += room - total;
  m_colWidths[static_cast<std::size_t>(last)] = width;
  invalidate();
}

// Grid row 1, the new-record line, has no cells and would land on the titles, so GetCell turns it
// away first.
int TTabelle::cellRowOf(int gridRow) const {
  return (m_neueZeile && gridRow >= 1) ? gridRow - 1 : gridRow;
}

// Takes the column first, unlike SetCell. A cell not stored yet reads as empty.
std::string TTabelle::GetCell(int col, int row) const {
  if (row == -1) {
    if (!m_rowSelected) return {};
    row = m_row;
  }
  if (row < 0 || col < 0 || col >= m_realCols || (m_neueZeile && row == 1)) return {};
  const std::size_t index = static_cast<std::size_t>(cellRowOf(row)) * static_cast<std::size_t>(m_realCols) + col;
  return index < m_cells.count() ? m_cells[index] : std::string();
}

// A chart that stayed on is laid out again for the new cells. One that SetTabelle switched off
// returns if a title equals m_chartTitle, wherever that column now stands; the title is then
// cleared, so it is tried once.
void TTabelle::FEndUpdate(bool updating) {
  m_updating = updating;
  if (m_grafikMode) {
    m_colCount = m_realCols;
    Set_Grafik(true, m_chartCol);
  } else if (!m_chartTitle.empty()) {
    for (int index = 0; index < m_colCount && index < static_cast<int>(m_cells.count()); ++index)
      if (m_cells[static_cast<std::size_t>(index)] == m_chartTitle) {
        Set_Grafik(true, index);
        break;
      }
  }
  m_chartTitle.clear();
  int records = 0;
  if (m_realCols > 0) {
    // Rounds a partly filled last row up: 7 cells in 3 columns make 3 rows, which less the titles
    // is 2 records.
    const int begun = static_cast<int>((m_cells.count() + static_cast<std::size_t>(m_realCols) - 1) /
                                       static_cast<std::size_t>(m_realCols));
    // An empty table has no title row either: no records, not minus one.
    records = std::max(begun - 1, 0);
  }
  m_hint = std::to_string(records) + std::string(records == 1 ? " Datensatz" : " Datens\xE4tze") + " in der Tabelle";
  invalidate();
  // SetTabelle set the panel's column to -1 and SetCell sent it the new titles, so the chosen
  // column is set again last.
  if (m_searchColMode && m_search != nullptr) m_search->Set_Spalte(m_searchCol);
}

int TTabelle::GetRow() const {
  return m_rowSelected ? m_row : -1;
}

// A negative row ends the selection but leaves m_row as it is. Row 0 selects the first row without
// marking it, and a row past the end selects nothing.
void TTabelle::SetRow(int row) {
  if (row < 0) {
    m_rowSelected = false;
  } else if (row == 0) {
    m_row = std::min(1, m_rowCount - 1);
    m_rowSelected = true;
    m_rowUnmarked = true;
  } else if (row < m_rowCount) {
    m_row = row;
    m_rowSelected = true;
    m_rowUnmarked = false;
  }
  invalidate();
}

void TTabelle::WSort_Spalte(char col) {
  const int value = static_cast<unsigned char>(col);
  m_sortCol = value >= m_colCount ? 0 : value;
  invalidate();
}

// Reads up to 16 characters as hundredths. The first comma or point is the separator, a second one
// or the second decimal ends the reading, and other characters are skipped. "12,5 EUR" gives 125
// with one decimal and is padded to 1250; "7" gives 700.
int TTabelle::Str_in_Zahl(std::string_view text) {
  long long number = 0;
  int decimals = -1;  // -1: no separator yet
  for (std::size_t pos = 0; pos < text.size() && pos < 16; ++pos) {
    const char c = text[pos];
    if (c == ',' || c == '.') {
      if (decimals >= 0) break;
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
      if (decimals >= 0 && ++decimals == 2) break;
    }
  }
  for (int missing = std::max(decimals, 0); missing < 2; ++missing) number *= 10;
  // Sixteen digits overflow the int the value is kept in: such a value reads 0.
  if (number > 0x7FFFFFFF) return 0;
  return static_cast<int>(number);
}

void TTabelle::Get_Spalten(std::vector<ColumnChoice>& list, int first) const {
  for (int col = std::max(first, 0); col < static_cast<int>(m_colTypes.size()); ++col) {
    if (m_colTypes[static_cast<std::size_t>(col)] != 1) continue;
    std::string title = col < static_cast<int>(m_cells.count()) ? m_cells[static_cast<std::size_t>(col)] : "";
    if (title.empty()) title = "Spalte " + std::to_string(col + 1);
    list.push_back(ColumnChoice{title, col});
  }
}

int TTabelle::Get_GrafSpalte() const {
  return (m_chartCol >= 1 && m_chartCol <= lastVisibleCol()) ? m_chartCol : 1;
}

// SetTabelle resets the types, so this has to follow it. Column 0 cannot be marked.
void TTabelle::SetTyp(int col) {
  if (col > 0 && col < m_colCount && col < static_cast<int>(m_colTypes.size()))
    m_colTypes[static_cast<std::size_t>(col)] = 1;
}

}  // namespace kd
