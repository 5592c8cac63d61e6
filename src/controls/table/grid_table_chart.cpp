// TTabelle: chart mode. One numeric column is shown as silver bars in four
// grid columns: the first column's text, the columns before the chart column
// as "title: value" lines, the bar with its value, the columns after it.
#include <algorithm>

#include "controls/table/grid_table.h"
#include "platform/qt/canvas.h"

namespace kd {
namespace {

// Switches the table between its normal grid and the chart, and lays out and paints the chart.
// Set_Grafik saves widths, font size and row height on entry and puts them back on leaving; in
// between layoutChart replaces the widths, the row height and m_colCount, while m_realCols goes on
// describing the cells. layoutChart has to run before drawChartCell, which takes the bar lengths
// from m_chartValues. FEndUpdate calls Set_Grafik again after a refill to renew the layout.
constexpr int kChartFontPoints = 8;
constexpr int kChartFirstColPoints = 16;
constexpr int kBarInset = 3;  // pixels above and below a bar
constexpr int kTextInset = 2;
constexpr int kChartGridCols = 4;

}  // namespace

// The titles are the first m_realCols cells; one not stored yet reads as empty.
std::string TTabelle::titleOf(int col) const {
  return col >= 0 && col < m_realCols && static_cast<std::size_t>(col) < m_cells.count()
             ? m_cells[static_cast<std::size_t>(col)]
             : std::string();
}

void TTabelle::Set_Grafik(bool on, int col) {
  if (!on) {
    if (!m_grafikMode) return;
    m_grafikMode = false;
    m_font.setSize(m_savedFontSize);
    DefaultRowHeight = m_savedRowHeight;
    m_colCount = m_realCols;
    m_colWidths = m_savedWidths;
    m_colWidths.resize(static_cast<std::size_t>(m_realCols), 64);
    m_chartValues.clear();
    invalidate();
    if (OnModeChange) OnModeChange(*this, false);
    return;
  }
  if (col == -1) col = m_searchCol;
  // Saved on entry only: a second call would otherwise store the chart's own widths and row height
  // and lose the table's.
  const bool first = !m_grafikMode;
  if (first) {
    m_savedWidths = m_colWidths;
    m_savedFontSize = m_font.size();
    m_savedRowHeight = DefaultRowHeight;
    m_font.setSize(kChartFontPoints);
    m_grafikMode = true;
  }
  // Column 0 labels the rows, so it cannot supply the bars.
  m_chartCol = std::max(col, 1);
  layoutChart();
  if (first && OnModeChange) OnModeChange(*this, true);
}

// The widest "title: value" line of the columns [firstCol, endCol).
int TTabelle::chartLabelWidth(int firstCol, int endCol) const {
  int widest = 0;
  const int cellRows = m_realCols > 0 ? static_cast<int>(m_rowColors.size()) : 0;
  for (int col = firstCol; col < endCol; ++col)
    for (int cellRow = 1; cellRow < cellRows; ++cellRow) {
      const std::size_t index = static_cast<std::size_t>(cellRow) * m_realCols + col;
      const std::string value = index < m_cells.count() ? m_cells[index] : std::string();
      widest = std::max(widest, textWidth(titleOf(col) + ": " + value, kChartFontPoints, false));
    }
  return widest;
}

void TTabelle::layoutChart() {
  const int visible = m_visibleCols == -1 ? m_realCols : m_visibleCols;
  // Each label column puts one source column on a line, and the longer list sets the row height.
  // With 7 visible columns and column 2 charted, 1 lies before it and 4 after, so there are 4
  // lines.
  m_chartLines = std::max({m_chartCol - 1, visible - m_chartCol - 1, 1});
  Font font(m_font);
  font.setSize(kChartFontPoints);
  DefaultRowHeight = m_metrics->cp1252Extent(font, "A").cy * m_chartLines;

  const int cellRows = static_cast<int>(m_rowColors.size());
  // At least one entry, since the title row's entry is written below even without rows.
  m_chartValues.assign(static_cast<std::size_t>(std::max(cellRows, 1)), 0);
  int largest = 0;
  for (int cellRow = 1; cellRow < cellRows; ++cellRow) {
    const std::size_t index = static_cast<std::size_t>(cellRow) * m_realCols + m_chartCol;
    const int value = index < m_cells.count() ? Str_in_Zahl(m_cells[index]) : 0;
    // Still unscaled hundredths; scaling has to wait until the largest value is known.
    m_chartValues[static_cast<std::size_t>(cellRow)] = value;
    largest = std::max(largest, value);
  }

  m_colWidths.assign(kChartGridCols, 0);
  m_colWidths[0] = m_savedWidths.empty() ? 64 : std::max(m_savedWidths[0], 0);
  // With several lines the first column is drawn larger and partly bold, so it is measured that
  // way. drawChartCell uses the same condition for the larger size.
  if (m_chartLines > 1) {
    const bool marks = m_search != nullptr || Sortierung;
    int widest = textWidth(titleOf(0), kChartFontPoints, false) + (marks ? 14 : 0);
    for (int cellRow = 1; cellRow < cellRows; ++cellRow) {
      const std::size_t index = static_cast<std::size_t>(cellRow) * m_realCols;
      if (index < m_cells.count()) widest = std::max(widest, textWidth(m_cells[index], kChartFirstColPoints, true));
    }
    m_colWidths[0] = widest + 4;
  }
  m_colWidths[1] = chartLabelWidth(1, m_chartCol) + 4;
  m_colWidths[3] = chartLabelWidth(m_chartCol + 1, visible) + 4;
  // Needs the other three widths first. In a control of 600 with 120, 100 and 80 taken and 25 held
  // back, 275 is left; the column gets at least a third of the control, here 200.
  m_colWidths[2] = std::max(m_width - m_colWidths[0] - m_colWidths[1] - m_colWidths[3] - 25, m_width / 3);
  const int barRoom = m_colWidths[2] - 4;
  for (int cellRow = 1; cellRow < cellRows; ++cellRow) {
    int& value = m_chartValues[static_cast<std::size_t>(cellRow)];
    // With 200 pixels of room and a largest value of 5000, 1250 becomes 50. The product is taken
    // in 64 bits because 2000000 times 1200 no longer fits an int.
    value = largest > 0 ? static_cast<int>(static_cast<long long>(value) * barRoom / largest) : 0;
  }
  m_chartValues[0] = largest > 0 ? barRoom : 0;
  m_colCount = kChartGridCols;
  invalidate();
}

// Right-aligns the titles so that their colons meet and the values start at one x. With a widest
// label of 60, a label of 40 begins 20 pixels further in.
void TTabelle::drawChartLabels(Canvas& canvas, int row, int firstCol, int endCol, const DeviceRect& rect) {
  const int cellRow = cellRowOf(row);
  int labelWidth = 0;
  for (int col = firstCol; col < endCol; ++col)
    labelWidth = std::max(labelWidth, canvas.textWidth(titleOf(col) + ": "));
  const int lineHeight = canvas.textHeight("A");
  int y = rect.top;
  for (int col = firstCol; col < endCol; ++col, y += lineHeight) {
    const std::string label = titleOf(col) + ": ";
    const std::size_t index = static_cast<std::size_t>(cellRow) * m_realCols + col;
    const std::string value = index < m_cells.count() ? m_cells[index] : std::string();
    const int labelLeft = rect.left + kTextInset + labelWidth - canvas.textWidth(label);
    canvas.textRect(rect, labelLeft, y, label);
    canvas.textRect(rect, rect.left + kTextInset + labelWidth, y, value);
  }
}

void TTabelle::drawChartCell(Canvas& canvas, int col, int row, const DeviceRect& rect, bool bold, int titleShift) {
  const int cellRow = cellRowOf(row);
  const int visible = m_visibleCols == -1 ? m_realCols : m_visibleCols;
  if (row == 0) {
    // The label columns name their sources in each row, so their title cells stay blank.
    const std::string title = col == 0 ? titleOf(0) : col == 2 ? titleOf(m_chartCol) : std::string();
    canvas.textRect(rect, rect.left + kTextInset + titleShift, rect.top + kTextInset, title);
    return;
  }
  const std::size_t rowStart = static_cast<std::size_t>(cellRow) * m_realCols;
  switch (col) {
    case 0: {
      canvas.font().setStyle(bold ? kFontBold : 0);
      if (m_chartLines > 1) canvas.font().setSize(kChartFirstColPoints);
      canvas.textRect(rect, rect.left + kTextInset, rect.top + kTextInset,
                      rowStart < m_cells.count() ? m_cells[rowStart] : std::string());
      break;
    }
    case 1:
      drawChartLabels(canvas, row, 1, m_chartCol, rect);
      break;
    case 3:
      drawChartLabels(canvas, row, m_chartCol + 1, visible, rect);
      break;
    default: {
      const int length = cellRow < static_cast<int>(m_chartValues.size()) ? m_chartValues[cellRow] : 0;
      canvas.brush().setStyle(BrushStyle::Solid);
      canvas.brush().setColor(clSilver);
      canvas.fillRect(DeviceRect{rect.left, rect.top + kBarInset, rect.left + length, rect.bottom - kBarInset});
      // Clear, so that the value is written over the bar rather than on a filled background.
      canvas.brush().setStyle(BrushStyle::Clear);
      canvas.font().setStyle(kFontBold);
      const std::string value = rowStart + m_chartCol < m_cells.count() ? m_cells[rowStart + m_chartCol] : "";
      const int y = rect.top + (rect.height() - canvas.textHeight(value)) / 2;
      canvas.textRect(rect, rect.left + kTextInset, y, value);
      break;
    }
  }
}

}  // namespace kd
