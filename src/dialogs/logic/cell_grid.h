// CellGrid: the cells of a frame's table control as plain values, so that
// a frame's fill, handlers and write-back work on them without the widget.
// It keeps what the frames use of the table control `TIconTab` with one
// table and no fixed rows: the table made with a row and column count
// (`SetTabelle`), emptied completely (`Clear` with all), rows appended or
// removed, columns appended or removed at the end (`AddCol`, `DeleteCol`),
// the cells as one text of lines in row-major order (`GetStrings`), the
// column widths, which columns can be edited and the selected row. The Qt
// frame (dialogs/property_frame.h) shows it in a TIconTab and brings the
// user's cell edits and row selection back.
//
// A grid holds every cell of its rows and columns (empty texts where nothing
// was written). To keep a typed size from exhausting memory, a grid never
// holds more than kMaxColumns columns nor more than kMaxCells cells; rows
// beyond that are not made.
//
// Texts are Windows-1252 bytes. Widths are device pixels. No Qt; a value
// owned by its control's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kd {

class CellGrid {
 public:
  static constexpr int kMaxColumns = 1024;
  static constexpr int kMaxCells = 1 << 16;

  // Whether the table exists (made and not emptied since).
  bool made() const { return m_made; }
  int rows() const { return m_rows; }
  int columns() const { return m_columns; }

  // `SetTabelle`: a table of empty cells. With a new column count the widths
  // become automatic and nothing is editable; with the same they stay.
  void setTable(int rows, int columns);
  // `Clear` with all: no table, no rows, no columns, no selection.
  void clear();

  // Rows at the end: empty rows appended, or the last rows removed.
  void setRowCount(int rows);
  // A row taken out (the rows below move up); false when it does not exist.
  bool deleteRow(int row);
  // `AddCol`: an empty column at the end. `DeleteCol`: the last column goes.
  void addColumn();
  void deleteLastColumn();

  // The cell's text; "" outside the grid.
  const std::string& cell(int row, int column) const;
  // Sets a cell inside the grid; false (nothing set) outside it.
  bool setCell(int row, int column, std::string text);
  // Every cell emptied; rows and columns stay.
  void emptyCells();

  // The cells in row-major order, each line ended by CR LF (`GetStrings`).
  std::string strings() const;
  // The cells of a row-major list of lines (CR LF, CR or LF) in the grid's
  // present shape; lines beyond its cells are dropped, cells beyond the
  // lines become empty.
  void setStrings(const std::string& text);

  // A column's width in pixels; -1: automatic.
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  // Every column can be edited (`SetEditCol` with every column's bit).
  void setAllEditable() {
    if (m_allEditable) return;
    m_allEditable = true;
    changed();
  }
  bool allEditable() const { return m_allEditable; }

  // The selected row, -1 none (the control's selection, brought back).
  int selectedRow() const { return m_selectedRow; }
  void setSelectedRow(int row) { m_selectedRow = row; }

  // The width in pixels its columns share: the control's from its layout,
  // or the room the shown control has for them inside its frame and bars.
  int width() const { return m_width; }
  void setWidth(int width) { m_width = width; }

  // Counts changes of the table's shape, widths and editing (not of cell
  // texts): a widget showing the grid rebuilds its table when it moved.
  std::uint32_t generation() const { return m_generation; }

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column);
  }
  int rowLimit() const;
  void changed() { ++m_generation; }

  bool m_made = false;
  int m_rows = 0;
  int m_columns = 0;
  std::vector<std::string> m_cells;
  std::vector<int> m_widths;
  bool m_allEditable = false;
  int m_selectedRow = -1;
  int m_width = 0;
  std::uint32_t m_generation = 0;
};

}  // namespace kd
