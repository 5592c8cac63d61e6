// Where a person clicks into a cell of a shown table control, and the
// shape and texts the control shows, for window tests of cell grids.
//
// Header-only; the user-interface thread of a suite linking the controls.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <string>
#include <vector>

#include "controls/table/icon_tab.h"

namespace kd::test {

// A point inside the cell (row, column) of the control's first table, in
// the control's own coordinates: a little right of the cell's left edge,
// halfway down.
inline QPoint cellPoint(TIconTab& tab, int row, int column) {
  DeviceRect rect;
  EXPECT_TRUE(tab.GetZellRect(rect, column, row, tab.GetTabelle(0, false))) << row << "," << column;
  constexpr int kFrame = 2;  // the control's edge around its client area
  return QPoint(rect.left + kFrame + 6, (rect.top + rect.bottom) / 2 + kFrame);
}

// The widths of the columns the first table shows; empty without a table.
inline std::vector<int> shownColumnWidths(TIconTab& tab) {
  std::vector<int> widths;
  Tabdefinition* shown = tab.tableCount() > 0 ? tab.tableAt(0) : nullptr;
  if (shown == nullptr) return widths;
  for (int column = 0; column < shown->VisibleCols; ++column) {
    DeviceRect rect;
    widths.push_back(tab.GetZellRect(rect, column, 0, shown) ? rect.right - rect.left : -1);
  }
  return widths;
}

// Whether the first table shows every column side by side inside the
// control: each column starts where the one before it ends, and the last
// ends within the client area. A column scrolled out of sight starts at 0
// like the first shown one, so a sideways scroll fails it too.
inline bool columnsSideBySide(TIconTab& tab) {
  Tabdefinition* shown = tab.tableCount() > 0 ? tab.tableAt(0) : nullptr;
  if (shown == nullptr) return false;
  int edge = 0;
  for (int column = 0; column < shown->VisibleCols; ++column) {
    DeviceRect rect;
    if (!tab.GetZellRect(rect, column, 0, shown) || rect.left != edge) return false;
    edge = rect.right;
  }
  return edge <= tab.ClientWidth();
}

// The texts of the first table's cells, row by row.
inline std::vector<std::string> shownCells(TIconTab& tab, int rows, int columns) {
  std::vector<std::string> texts;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) texts.push_back(tab.GetCell(column, row, 0));
  }
  return texts;
}

}  // namespace kd::test
