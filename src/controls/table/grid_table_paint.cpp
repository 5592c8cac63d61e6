// TTabelle: painting of the cells, the title marks and the new-record line.
#include <algorithm>

#include "controls/table/grid_table.h"
#include "platform/qt/canvas.h"

namespace kd {
namespace {

constexpr int kGridLine = 1;
constexpr int kTextInset = 2;  // pixels from the cell's left edge to its text
constexpr int kMarkSize = 8;   // the sort and search marks, pixels square
constexpr TColor kGridLineColor = RGB(192, 192, 192);

}  // namespace

DeviceRect TTabelle::cellRect(int col, int row) const {
  int left = 0;
  for (int before = 0; before < col; ++before) left += std::max(ColWidth(before), 0) + kGridLine;
  int top = 0;
  if (row > 0) {
    top = RowHeight(0) + kGridLine;
    for (int above = m_topRow; above < row; ++above) top += RowHeight(above) + kGridLine;
  }
  return DeviceRect{left, top, left + std::max(ColWidth(col), 0), top + RowHeight(row)};
}

void TTabelle::paint(Canvas& canvas) {
  if (m_updating || m_rowColors.empty()) return;
  canvas.brush().setStyle(BrushStyle::Solid);
  canvas.brush().setColor(clWindow);
  canvas.fillRect(DeviceRect{0, 0, m_width, m_height});
  std::vector<int> rows{0};
  for (int row = m_topRow; row < m_rowCount && cellRect(0, row).top < m_height; ++row) rows.push_back(row);
  for (int row : rows) {
    for (int col = 0; col < m_colCount; ++col) {
      const DeviceRect rect = cellRect(col, row);
      if (rect.isEmpty() || rect.left >= m_width) continue;
      DrawCell(canvas, col, row, rect, row > 0 && row == m_row);
      canvas.pen().setColor(kGridLineColor);
      canvas.pen().setStyle(PenStyle::Solid);
      canvas.pen().setWidth(1);
      canvas.moveTo(rect.right, rect.top);
      canvas.lineTo(rect.right, rect.bottom + kGridLine);
      canvas.moveTo(rect.left, rect.bottom);
      canvas.lineTo(rect.right + kGridLine, rect.bottom);
    }
  }
}

void TTabelle::DrawCell(Canvas& canvas, int col, int row, const DeviceRect& rect, bool selected) {
  if (m_updating || m_rowColors.empty()) return;
  const int cellRow = cellRowOf(row);
  const TColor rowColor =
      cellRow >= 0 && cellRow < static_cast<int>(m_rowColors.size()) ? m_rowColors[static_cast<std::size_t>(cellRow)] : 0;
  const bool shownSelected = selected && m_rowSelected && !m_rowUnmarked;

  TColor background = row == 0 ? m_fixedColor : clWindow;
  if (selected) {
    if (!shownSelected)
      background = clWindow;
    else if (rowColor != 0)
      background = rowColor;
    else
      background = m_focused ? clHighlight : clInactiveCaption;
  }
  canvas.brush().setStyle(BrushStyle::Solid);
  canvas.brush().setColor(background);
  canvas.fillRect(rect);
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.font().assign(m_font);

  if (row == 1 && m_neueZeile) {
    canvas.font().setSize(12);
    canvas.font().setColor(shownSelected ? kWhite : kRed);
    canvas.textRect(rect, rect.left + kTextInset, rect.top, NeueZeileText);
    return;
  }
  canvas.font().setColor(shownSelected ? kWhite : rowColor);
  if (row == 0) drawTitleMarks(canvas, col, rect);
  if (m_grafikMode) {
    drawChartCell(canvas, col, row, rect, true);
  } else {
    canvas.textRect(rect, rect.left + kTextInset, rect.top + kTextInset, GetCell(col, row));
  }
  if (row == 0 && col == m_pressedTitle) {
    canvas.brush().setColor(kBlack);
    canvas.frameRect(DeviceRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
  }
}

// The sort mark (a triangle pointing up for ascending, down for descending)
// or the search column's mark at the right of the title cell; the sort
// column that is also searched gets purple text.
void TTabelle::drawTitleMarks(Canvas& canvas, int col, const DeviceRect& rect) {
  const int sortShown = m_grafikMode ? (m_sortCol == m_chartCol ? 2 : -1) : m_sortCol;
  const int left = rect.right - kMarkSize - 3;
  const int top = rect.top + (rect.height() - kMarkSize) / 2;
  canvas.pen().setColor(kBlack);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setWidth(1);
  if (Sortierung && col == sortShown) {
    canvas.brush().setColor(kBlack);
    const DevicePoint up[] = {{left, top + kMarkSize}, {left + kMarkSize / 2, top}, {left + kMarkSize, top + kMarkSize}};
    const DevicePoint down[] = {{left, top}, {left + kMarkSize / 2, top + kMarkSize}, {left + kMarkSize, top}};
    canvas.polygon(m_sortDown ? std::span<const DevicePoint>(down) : std::span<const DevicePoint>(up));
    if (col == m_searchCol) canvas.font().setColor(clPurple);
  } else if (col == m_searchCol && m_search != nullptr && !m_grafikMode) {
    canvas.brush().setColor(clYellow);
    canvas.ellipse(DeviceRect{left, top, left + kMarkSize, top + kMarkSize});
  }
  canvas.brush().setStyle(BrushStyle::Clear);
}

}  // namespace kd
