// The cells of a frame's table control (see cell_grid.h).
#include "dialogs/logic/cell_grid.h"

#include <algorithm>

#include "platform/core/string_list.h"

namespace kd {

namespace {

// cell() returns a reference, so a read outside the grid needs a string that outlives the call;
// this constant serves for all of them.
const std::string kEmpty;

}  // namespace

int CellGrid::rowLimit() const {
  // Integer division rounds down, so rows times columns never exceeds kMaxCells: 3 columns allow
  // 65536 / 3 = 21845 rows. Without columns there is nothing to divide by, and the row count
  // itself is capped.
  return m_columns > 0 ? kMaxCells / m_columns : kMaxCells;
}

void CellGrid::setTable(int rows, int columns) {
  columns = std::clamp(columns, 0, kMaxColumns);
  // As the table control keeps a table's column settings when it is made
  // again with as many columns.
  if (!m_made || columns != m_columns) {
    m_widths.assign(static_cast<std::size_t>(columns), -1);
    m_allEditable = false;
  }
  m_made = true;
  m_columns = columns;
  // rowLimit() reads m_columns, so the new column count has to be stored before the rows are
  // clamped.
  m_rows = std::clamp(rows, 0, rowLimit());
  m_cells.assign(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns), std::string());
  if (m_selectedRow >= m_rows) m_selectedRow = -1;
  changed();
}

void CellGrid::clear() {
  m_made = false;
  m_rows = 0;
  m_columns = 0;
  m_cells.clear();
  m_widths.clear();
  m_allEditable = false;
  m_selectedRow = -1;
  changed();
}

void CellGrid::setRowCount(int rows) {
  rows = std::clamp(rows, 0, rowLimit());
  if (rows == m_rows) return;
  m_rows = rows;
  // In row-major order the last rows are the tail of the vector, so resizing adds or cuts whole
  // rows and the remaining cells keep their places.
  m_cells.resize(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns));
  if (m_selectedRow >= m_rows) m_selectedRow = -1;
  changed();
}

bool CellGrid::deleteRow(int row) {
  if (row < 0 || row >= m_rows) return false;
  // A row is one unbroken run of m_columns cells: with 3 columns, row 2 is cells 6 to 8. Without
  // columns the run is empty and only the row count drops.
  const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
  m_cells.erase(first, first + m_columns);
  --m_rows;
  if (m_selectedRow >= m_rows) m_selectedRow = -1;
  changed();
  return true;
}

void CellGrid::addColumn() {
  if (m_columns >= kMaxColumns) return;
  std::vector<std::string> cells;
  // A wider row can lower the row limit: 65536 rows of one column become 32768 rows of two, and
  // the rows beyond that are dropped.
  const int rows = std::min(m_rows, kMaxCells / (m_columns + 1));
  cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_columns + 1));
  for (int row = 0; row < rows; ++row) {
    // index() multiplies by m_columns, so the old cells must be moved out before the count grows;
    // the same holds for the shrinking count in deleteLastColumn().
    for (int column = 0; column < m_columns; ++column) cells.push_back(std::move(m_cells[index(row, column)]));
    cells.emplace_back();
  }
  m_cells = std::move(cells);
  m_rows = rows;
  ++m_columns;
  m_widths.push_back(-1);
  changed();
}

void CellGrid::deleteLastColumn() {
  if (m_columns == 0) return;
  // The cells to drop lie at the end of each row, not at the end of the vector, so the whole list
  // is rebuilt.
  std::vector<std::string> cells;
  cells.reserve(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns - 1));
  for (int row = 0; row < m_rows; ++row) {
    for (int column = 0; column + 1 < m_columns; ++column) cells.push_back(std::move(m_cells[index(row, column)]));
  }
  m_cells = std::move(cells);
  --m_columns;
  m_widths.pop_back();
  changed();
}

const std::string& CellGrid::cell(int row, int column) const {
  if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return kEmpty;
  return m_cells[index(row, column)];
}

bool CellGrid::setCell(int row, int column, std::string text) {
  if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return false;
  m_cells[index(row, column)] = std::move(text);
  return true;
}

void CellGrid::emptyCells() {
  for (std::string& text : m_cells) text.clear();
}

std::string CellGrid::strings() const {
  std::string text;
  for (const std::string& cell : m_cells) {
    text += cell;
    text += "\r\n";
  }
  return text;
}

void CellGrid::setStrings(const std::string& text) {
  const std::vector<std::string> lines = StringList(text).lines();
  for (std::size_t position = 0; position < m_cells.size(); ++position) {
    m_cells[position] = position < lines.size() ? lines[position] : std::string();
  }
}

int CellGrid::columnWidth(int column) const {
  return column >= 0 && column < m_columns ? m_widths[static_cast<std::size_t>(column)] : -1;
}

void CellGrid::setColumnWidth(int column, int width) {
  // An unchanged width returns early, so setting it again does not move the generation.
  if (column < 0 || column >= m_columns || m_widths[static_cast<std::size_t>(column)] == width) return;
  m_widths[static_cast<std::size_t>(column)] = width;
  changed();
}

}  // namespace kd
