// TTabelle: painting of the cells, the title marks and the new-record line.
#include <algorithm>

#include "controls/table/grid_table.h"
#include "controls/table/table_glyphs.h"
#include "platform/qt/canvas.h"

namespace kd {
namespace {

constexpr int kGridLine = 1;
constexpr int kTextInset = 2;   // pixels from the cell's left edge to its text
constexpr int kGlyphInset = 4;  // pixels from the title cell's left edge to a mark
constexpr TColor kGridLineColor = RGB(192, 192, 192);

}  // namespace

DeviceRect TTabelle::cellRect(int col, int row) const {
  int top = 0;
  if (row > 0) {
    top = RowHeight(0) + kGridLine;
    for (int above = m_topRow; above < row; ++above) top += RowHeight(above) + kGridLine;
  }
  // A column scrolled away to the left has no width on screen.
  if (col < m_leftCol) return DeviceRect{0, top, 0, top + RowHeight(row)};
  int left = 0;
  for (int before = m_leftCol; before < col; ++before) left += std::max(ColWidth(before), 0) + kGridLine;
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
  const TColor rowColor = cellRow >= 0 && cellRow < static_cast<int>(m_rowColors.size())
                              ? m_rowColors[static_cast<std::size_t>(cellRow)]
                              : 0;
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
  const int textShift = row == 0 ? drawTitleMarks(canvas, col, rect) : 0;
  if (m_grafikMode) {
    drawChartCell(canvas, col, row, rect, true, textShift);
  } else {
    canvas.textRect(rect, rect.left + kTextInset + textShift, rect.top + kTextInset, GetCell(col, row));
  }
  if (row == 0 && col == m_pressedTitle) {
    canvas.brush().setColor(kBlack);
    canvas.frameRect(DeviceRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
  }
}

// The sort glyph (ascending or descending) of the sort column, or the
// search glyph of the search column, at the left of the title cell, drawn
// transparently; the sort column that is also searched gets purple text.
// Returns how far the title text moves right (0 without a glyph).
int TTabelle::drawTitleMarks(Canvas& canvas, int col, const DeviceRect& rect) {
  const int sortShown = m_grafikMode ? (m_sortCol == m_chartCol ? 2 : -1) : m_sortCol;
  const int left = rect.left + kGlyphInset;
  const int top = rect.top + (rect.height() - kTableGlyphHeight) / 2;
  if (Sortierung && col == sortShown) {
    drawTableGlyph(canvas, m_sortDown ? TableGlyph::SortDescending : TableGlyph::SortAscending, left, top);
    if (col == m_searchCol) canvas.font().setColor(clPurple);
    return kGlyphInset - kTextInset + kTableGlyphTextShift;
  }
  if (col == m_searchCol && m_search != nullptr && !m_grafikMode) {
    drawTableGlyph(canvas, TableGlyph::SearchColumn, left, top);
    return kGlyphInset - kTextInset + kTableGlyphTextShift;
  }
  return 0;
}

}  // namespace kd
