// TTabelle: printing. The font grows from the control's size while the table
// fits the page (up to 17 points); a table too wide for portrait is tried in
// landscape from at most 8 points, and one too wide even then is refused
// with a message.
#include <QPrinter>
#include <algorithm>

#include "controls/table/grid_table.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text.h"

namespace kd {
namespace {

// Prints the table in two phases. The first only measures: it picks an orientation, probes font
// sizes on the target's canvas and records the result in a PrintLayout. The second begins the
// document, draws one slice of cell rows per page and ends it. Both phases take their text from
// printText, so the column widths belong to the strings that are drawn. Printer access goes
// through GridPrintTarget, and SystemPrintTarget is the one that drives a real QPrinter.
constexpr int kLargestPrintPoints = 17;
constexpr int kLandscapeStartPoints = 8;

class SystemPrintTarget final : public GridPrintTarget {
 public:
  SystemPrintTarget() : m_printer(QPrinter::HighResolution), m_canvas(m_printer) {}
  void setJobTitle(const std::string& title) override { m_printer.setDocName(fromCp1252(title)); }
  // The printer and the canvas are both told. Page size is read through the canvas, so the two
  // must agree before anything is measured.
  void setLandscape(bool landscape) override {
    const auto orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    m_printer.setPageOrientation(orientation);
    m_canvas.setOrientation(orientation);
  }
  Canvas& canvas() override { return m_canvas; }
  bool beginDoc() override { return m_canvas.beginDoc(); }
  void newPage() override { m_canvas.newPage(); }
  void endDoc() override { m_canvas.endDoc(); }

 private:
  // Must stay declared before m_canvas, which is constructed from it.
  QPrinter m_printer;
  PrinterCanvas m_canvas;
};

}  // namespace

// Filled in by fitPrintFont and meaningful only when that returned true. Apart from points, the
// numbers are in canvas units at the chosen font size and orientation.
struct TTabelle::PrintLayout {
  int points = 8;
  int em = 0;
  int margin = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  std::vector<int> widths;
};

// The text printed in a column of a cell row; in chart mode the four chart
// columns, their label lines joined.
std::string TTabelle::printText(int col, int cellRow) const {
  // Cells lie row after row: with 5 real columns, column 3 of cell row 2 is index 13. The column
  // check keeps a column that is too large from reading into the next row, and a missing cell
  // gives empty text.
  auto cell = [&](int realCol) {
    const std::size_t index = static_cast<std::size_t>(cellRow) * m_realCols + realCol;
    return realCol < m_realCols && index < m_cells.count() ? m_cells[index] : std::string();
  };
  if (!m_grafikMode) return cell(col);
  if (col == 0 || col == 2) return cell(col == 0 ? 0 : m_chartCol);
  // Chart columns 1 and 3 have no title of their own, because each of their lines carries its
  // column's title.
  if (cellRow == 0) return {};
  const int visible = m_visibleCols == -1 ? m_realCols : m_visibleCols;
  std::string widest;
  // Column 1 covers the real columns between the first one and the chart column, column 3 those
  // after it. With chart column 4 and 7 visible columns that is 1 to 3 and 5 to 6.
  const int first = col == 1 ? 1 : m_chartCol + 1;
  const int end = col == 1 ? m_chartCol : visible;
  for (int realCol = first; realCol < end; ++realCol) {
    std::string line = titleOf(realCol) + ": " + cell(realCol);
    // One line is kept, the longest by character count; on a tie the earlier one stays.
    if (line.size() > widest.size()) widest = std::move(line);
  }
  return widest;
}

// Measures with whatever font the canvas holds, so the caller sets the size first. The extra em is
// split by printPage, which starts the text half an em inside the column.
std::vector<int> TTabelle::printColumnWidths(Canvas& canvas, int pageWidth) const {
  const int em = canvas.textWidth("M");
  const int cellRows = static_cast<int>(m_rowColors.size());
  std::vector<int> widths(static_cast<std::size_t>(std::max(m_colCount, 0)), 0);
  for (int col = 0; col < m_colCount; ++col) {
    int widest = 0;
    for (int cellRow = 0; cellRow < cellRows; ++cellRow)
      widest = std::max(widest, canvas.textWidth(printText(col, cellRow)));
    widths[static_cast<std::size_t>(col)] = widest + em;
  }
  // The bar column gets at least a third of the page, however short its texts are.
  if (m_grafikMode && widths.size() > 2) widths[2] = std::max(widths[2], pageWidth / 3);
  return widths;
}

// Chooses the orientation and font size; false when the table is too wide.
bool TTabelle::fitPrintFont(GridPrintTarget& target, PrintLayout& layout) const {
  // Asks for the page width again on each call, since the orientation may have changed in between.
  // The four ems are the left margin of two and as much on the right: with an em of 100 and
  // columns totalling 3000, the page must be at least 3400 wide.
  auto fits = [&](int points) {
    Canvas& canvas = target.canvas();
    canvas.font().setSize(points);
    const DeviceCaps caps = canvas.deviceCaps();
    const std::vector<int> widths = printColumnWidths(canvas, caps.horzRes);
    int total = 0;
    for (int width : widths) total += width;
    return 4 * canvas.textWidth("M") + total <= caps.horzRes;
  };
  int points = m_font.size();
  target.setLandscape(false);
  if (!fits(points)) {
    target.setLandscape(true);
    // A 12-point font restarts at 8 and a 7-point font stays at 7. The growth loop below can still
    // raise either one.
    points = std::min(points, kLandscapeStartPoints);
    if (!fits(points)) return false;
  }
  while (points < kLargestPrintPoints && fits(points + 1)) ++points;
  Canvas& canvas = target.canvas();
  // The last probe may have left the canvas one point too large, so the size is set again before
  // the final measuring.
  canvas.font().setSize(points);
  const DeviceCaps caps = canvas.deviceCaps();
  layout.points = points;
  layout.em = canvas.textWidth("M");
  layout.margin = 2 * layout.em;
  layout.pageWidth = caps.horzRes;
  layout.pageHeight = caps.vertRes;
  layout.widths = printColumnWidths(canvas, caps.horzRes);
  return true;
}

void TTabelle::Print(const std::string& title) {
  SystemPrintTarget target;
  Print(title, target);
}

void TTabelle::Print(const std::string& title, GridPrintTarget& target) {
  target.setJobTitle(title);
  // Name and style must be set before fitPrintFont, whose widths depend on them.
  target.canvas().font().setName(m_font.name());
  target.canvas().font().setStyle(0);
  target.canvas().font().setColor(kBlack);
  PrintLayout layout;
  if (!fitPrintFont(target, layout)) {
    currentUiServices().messageBox("Tabelle kann nicht gedruckt werden,\nda die Breite zu gro\xC3\x9F ist!",
                                   "nicht m\xC3\xB6glich", MB_OK);
    // No document has been begun yet, so there is none to end.
    return;
  }
  // The orientation is settled: the canvas stays the same from here on.
  Canvas& canvas = target.canvas();
  // Never below 1, because the page height is divided by it.
  const int lineHeight = std::max(1, m_cells.empty() ? DefaultRowHeight : canvas.textHeight(m_cells[0]));
  const int linesPerRow = m_grafikMode ? m_chartLines : 1;
  const int firstPageRows = std::max(1, (layout.pageHeight / lineHeight - 5) / linesPerRow);
  const int otherPageRows = std::max(1, (layout.pageHeight / lineHeight - 3) / linesPerRow);
  const int dataRows = std::max(static_cast<int>(m_rowColors.size()) - 1, 0);
  int pages = 1;
  // Rounds up: with 55 and 57 rows per page, 112 data rows need 2 pages and 113 need 3. Without
  // data rows one page remains, showing just the title row.
  if (dataRows > firstPageRows) pages += (dataRows - firstPageRows + otherPageRows - 1) / otherPageRows;

  if (!target.beginDoc()) return;
  canvas.font().setSize(layout.points + 6);
  canvas.font().setStyle(kFontBold);
  canvas.textOut(layout.margin, lineHeight, title);
  int firstRow = 1;
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) target.newPage();
    const int rows = page == 1 ? firstPageRows : otherPageRows;
    // Cell row 0 is the title row, so data rows run from 1 to dataRows and the exclusive end is
    // dataRows + 1.
    const int endRow = std::min(firstRow + rows, dataRows + 1);
    printPage(canvas, layout, firstRow, endRow, (page == 1 ? 3 : 1) * lineHeight);
    if (pages > 1) {
      canvas.font().setSize(layout.points);
      canvas.font().setStyle(0);
      canvas.textOut(layout.margin, layout.pageHeight - 2 * lineHeight,
                     "Seite " + std::to_string(page) + " von " + std::to_string(pages) + " Seiten");
    }
    firstRow = endRow;
  }
  target.endDoc();
}

// The title row in bold at top, then the cell rows [firstRow, endRow), a line
// under each row and lines at every column edge.
void TTabelle::printPage(Canvas& canvas, const PrintLayout& layout, int firstRow, int endRow, int top) const {
  canvas.font().setSize(layout.points);
  const int lineHeight = canvas.textHeight("A");
  const int rowHeight = lineHeight * (m_grafikMode ? m_chartLines : 1);
  int tableWidth = 0;
  for (int width : layout.widths) tableWidth += width;
  canvas.pen().setColor(kBlack);
  canvas.pen().setWidth(1);
  canvas.pen().setStyle(PenStyle::Solid);
  const int barRoom = layout.widths.size() > 2 ? layout.widths[2] - 4 : 0;
  int y = top;
  // Cell row 0 is put in front of the slice, which repeats the title row on every page.
  for (int cellRow : [&] {
         std::vector<int> rows{0};
         for (int row = firstRow; row < endRow; ++row) rows.push_back(row);
         return rows;
       }()) {
    const int height = cellRow == 0 ? lineHeight : rowHeight;
    canvas.font().setStyle(cellRow == 0 ? kFontBold : 0);
    int x = layout.margin;
    for (int col = 0; col < static_cast<int>(layout.widths.size()); ++col) {
      const int width = layout.widths[static_cast<std::size_t>(col)];
      // Entry 0 of the chart values is the scale, not a row's value; it must be positive because
      // the bar length is divided by it.
      if (m_grafikMode && col == 2 && cellRow > 0 && !m_chartValues.empty() && m_chartValues[0] > 0) {
        const int value = cellRow < static_cast<int>(m_chartValues.size()) ? m_chartValues[cellRow] : 0;
        canvas.brush().setStyle(BrushStyle::Solid);
        canvas.brush().setColor(clSilver);
        // Multiplies before dividing to keep the precision: value 30 on a scale of 120 with 400
        // units of room gives a bar of 100. The bar comes before the text so that the text lies on
        // top.
        canvas.fillRect(DeviceRect{x, y + 3, x + value * barRoom / m_chartValues[0], y + height - 3});
        canvas.brush().setStyle(BrushStyle::Clear);
      }
      canvas.textOut(x + layout.em / 2, y, printText(col, cellRow));
      x += width;
    }
    y += height;
    canvas.moveTo(layout.margin, y);
    canvas.lineTo(layout.margin + tableWidth, y);
  }
  int x = layout.margin;
  // Runs one past the last column to draw the right edge as well, so 4 columns get 5 lines.
  for (std::size_t col = 0; col <= layout.widths.size(); ++col) {
    canvas.moveTo(x, top);
    canvas.lineTo(x, y);
    if (col < layout.widths.size()) x += layout.widths[col];
  }
}

}  // namespace kd
