// The values of the graphic-element grid `Tab` of the frame `Zeichen1`: up
// to four small tables one under the other (coordinates, properties, page
// assignment, options), each a block of cell texts with a spanning title
// row 0, a grey heading row 1 and data rows from row 2. Columns beyond the
// visible ones are hidden and carry numbers between the grid's handlers and
// the write-back.
//
// The fill (element_grid.h) rebuilds the tables and raises `generation`;
// the Qt frame then rebuilds its table control from them, and between
// events only copies cell texts in both directions. Texts are
// Windows-1252 bytes. Plain data, no Qt. Owned by the dialog instance's
// ObjectPropertiesState.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/colorref.h"

namespace kd {

struct ElementGridTable {
  int cols = 0;
  int visibleCols = 0;
  std::uint32_t editMask = 0;                  // bit per editable column
  COLORREF titleColour = 0;                    // text colour of row 0
  int fixedWidthCol = -1;                      // a column of fixed width, -1 none
  int fixedWidth = 0;                          // pixels
  std::vector<std::vector<std::string>> rows;  // rows x cols cell texts

  int rowCount() const { return static_cast<int>(rows.size()); }
  // The cell text; an empty text for a cell outside the table.
  const std::string& cell(int row, int col) const;
  // Sets a cell inside the table; outside it nothing happens.
  void setCell(int row, int col, std::string text);
  // Appends a row of empty cells; returns its index.
  int addRow();
};

struct ElementGrid {
  std::vector<ElementGridTable> tables;
  // Raised by every fill: the frame rebuilds its control when it changed.
  std::uint32_t generation = 0;
  // What the fill found, for the write-back.
  std::uint32_t differenceMask = 0;  // `DifferenceMask`
  bool severalElements = false;      // the multi-selection test held

  ElementGridTable* table(int index) {
    return index >= 0 && index < static_cast<int>(tables.size()) ? &tables[static_cast<std::size_t>(index)] : nullptr;
  }
  const ElementGridTable* table(int index) const {
    return index >= 0 && index < static_cast<int>(tables.size()) ? &tables[static_cast<std::size_t>(index)] : nullptr;
  }
};

}  // namespace kd
