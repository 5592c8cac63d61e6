/*
 * Draws the table element of a sheet, either with its own texts or with a generated list, and gets
 * such lists ready beforehand. PrepareListTable must run first, in the model phase: it builds the
 * list in the project's cache and may add follow-on sheets. DrawListTable and LayOutListTable then
 * just read the cache, so they show nothing for a list that was not built. Both set up a
 * TableDrawing for one call, whose `load` gathers rows, widths and font, picks the rows for this
 * sheet and has to come before drawing. Widths and row height are in 0.1 mm, while edges and
 * positions are in device units.
 */
#include "lists/list_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_followon.h"
#include "lists/list_generator.h"
#include "lists/list_table_layout.h"
#include "lists/terminal_plan.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "platform/qt/canvas.h"
#include "render/render_context.h"

namespace kd {

namespace {

// More columns than the table element's cell grid holds are not drawn.
constexpr int kMaxColumns = 1024;
// Holds on screen; on paper the height is worked out from the row height.
constexpr int kScreenFontHeight = 10;
constexpr int kCellMargin = 30;  // added to a measured width, 0.1 mm
constexpr int kLeftIndent = 15;  // left-aligned cells, 0.1 mm
constexpr std::size_t kMaxFaceName = 31;
// The terminal plan's columns.
constexpr std::size_t kFunctionColumn = 0;
// Column numbers count from 0. This one and the bridge column belong to the new form with nine
// columns, the old terminal column to the form with eight.
constexpr std::size_t kNumberColumn = 4;
constexpr std::size_t kBridgeColumn = 5;
constexpr std::size_t kOldTerminalColumn = 3;
// Data rows are counted from 0 behind these: data row 4 is entry 7 of `m_rows`.
constexpr int kTerminalHeaderRows = 3;
constexpr COLORREF kGreyStroke = 0x808080;

struct ListKeys {
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// The list keys a sheet stores in its kind option: a in the low half, b in
// the high half.
ListKeys keysOf(const Blattdefinition& sheet) {
  // The shift is done on the unsigned value, so a negative option brings in no sign bits. The
  // option 4294967298 (2^32 + 2) gives a = 2 and b = 1.
  const std::int64_t option = sheet.kindOption;
  const auto bits = static_cast<std::uint64_t>(option);
  return ListKeys{static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
}

// Texts are measured and widths fitted to them on these two roles only.
bool onPaper(const Canvas& canvas) {
  return canvas.role() == CanvasRole::Printer || canvas.role() == CanvasRole::Picture;
}

// One row as the table shows it.
struct TableRow {
  // Views into the list's cells or the element's texts, not copies: a row must not outlive its
  // source.
  std::vector<std::string_view> cells;
  const ListenZeile* row = nullptr;  // generated lists only
  bool header = false;
};

// A row may have fewer cells than the table has columns; the absent ones read as empty.
std::string_view cellAt(const TableRow& row, std::size_t column) {
  return column < row.cells.size() ? row.cells[column] : std::string_view();
}

// Cells beyond `columns` are left out, and short rows are not filled up.
std::vector<TableRow> rowsOfList(const ListenDaten& list, int columns) {
  std::vector<TableRow> rows;
  for (const ListenZeile* row = list.rows; row != nullptr; row = row->next) {
    TableRow shown;
    shown.row = row;
    shown.header = row->header != 0;
    for (const ListenZelle* cell = row->cells; cell != nullptr && static_cast<int>(shown.cells.size()) < columns;
         cell = cell->next) {
      shown.cells.push_back(cell->text != nullptr ? std::string_view(cell->text.get(), std::strlen(cell->text.get()))
                                                  : std::string_view());
    }
    rows.push_back(std::move(shown));
  }
  return rows;
}

// The own table's cells: NUL-ended texts, row after row, `columns` a row.
std::vector<TableRow> rowsOfText(const TextField& cells, int columns, bool header) {
  // Each NUL ends a cell, and a full row makes the next cell open a new one. With two columns, the
  // texts A, B, C (length 5 without the last NUL) become the rows A, B and C; the last one stays
  // short.
  std::vector<TableRow> rows;
  if (cells.text == nullptr || cells.length <= 0) return rows;
  const char* text = cells.text.get();
  const auto end = static_cast<std::size_t>(cells.length) + 1;  // the last NUL included
  std::size_t start = 0;
  for (std::size_t at = 0; at < end; ++at) {
    if (text[at] != '\0') continue;
    if (rows.empty() || static_cast<int>(rows.back().cells.size()) == columns) {
      rows.emplace_back();
      // The size is taken after the new row was added, so 1 means the first row.
      rows.back().header = header && rows.size() == 1;
    }
    rows.back().cells.emplace_back(text + start, at - start);
    start = at + 1;
  }
  return rows;
}

// Measures texts on the canvas in the table's font, in 0.1 mm.
class Measure {
 public:
  // Changes the canvas font and does not put it back; `load` saves and restores it around the
  // layout. A negative height asks for the character height without the internal leading.
  Measure(Canvas& canvas, const std::string& face, int fontHeight) : m_canvas(canvas) {
    m_canvas.font().setName(face);
    m_canvas.font().setHeight(-fontHeight);
    m_canvas.font().setEscapement(0);
  }
  int width(std::string_view text, bool bold) {
    if (text.empty()) return 0;
    m_canvas.font().setStyle(bold ? kFontBold : 0);
    const int ppi = m_canvas.pixelsPerInch() > 0 ? m_canvas.pixelsPerInch() : 96;
    // An inch is 254 tenths of a millimetre: 48 pixels at 96 per inch give 127. The product is
    // taken in 64 bits so that a very long text does not overflow.
    return static_cast<int>(static_cast<long long>(m_canvas.textExtent(text).cx) * 254 / ppi);
  }

 private:
  Canvas& m_canvas;
};

// The text of `column` in the widest row the list generator found for it.
std::string_view widestText(const ListenDaten& list, std::size_t column) {
  // An own column list exists for the terminal plan's new form only; without it, or without a
  // widest row, the text is empty and needs just the margin.
  if (list.columns == nullptr || column >= static_cast<std::size_t>(list.columnCount)) return {};
  const ListenZeile* row = list.columns[column].widestRow;
  if (row == nullptr) return {};
  std::size_t index = 0;
  for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next, ++index) {
    if (index == column) return cell->text != nullptr ? std::string_view(cell->text.get()) : std::string_view();
  }
  return {};
}

// One bridge of the terminal plan between two data rows, in its lane.
struct Bridge {
  // `from` and `to` are data row numbers without the header rows; `to` is the greater one.
  long long from = 0;
  long long to = 0;
  int lane = 0;
};

// The bridges of the whole plan, each in the first lane free at its start
// row: a chain of bridges stays in one lane, overlapping ones stand side by
// side.
std::vector<Bridge> bridgesOf(const std::vector<TableRow>& rows) {
  // `busyUntil` holds, per lane, the row where its last bridge ends, and a lane is free again at
  // that very row. The bridges 0-2, 1-3 and 2-4 get the lanes 0, 1 and 0: the third starts where
  // the first ends.
  std::vector<Bridge> bridges;
  std::vector<long long> busyUntil;
  for (std::size_t index = kTerminalHeaderRows; index < rows.size(); ++index) {
    const ListenZeile* row = rows[index].row;
    if (row == nullptr) continue;
    const std::int32_t link = BridgeLink(*row);
    const long long from = static_cast<long long>(index) - kTerminalHeaderRows;
    // A link to the row itself or to one above it, or none, makes no bridge, so a bridge is
    // recorded once, at its upper end.
    if (link <= from) continue;
    int lane = 0;
    while (lane < static_cast<int>(busyUntil.size()) && busyUntil[static_cast<std::size_t>(lane)] > from) ++lane;
    if (lane == static_cast<int>(busyUntil.size())) busyUntil.push_back(0);
    busyUntil[static_cast<std::size_t>(lane)] = link;
    bridges.push_back(Bridge{from, link, lane});
  }
  return bridges;
}

// Holds all that is needed to draw one table once. It keeps references to the services, context
// and element, and its rows are views into the list, so all of these must outlive it.
class TableDrawing {
 public:
  TableDrawing(const ListTableServices& services, RenderContext& context, const GraphElement& element,
               const DeviceRect& box)
      : m_services(services), m_context(context), m_canvas(*context.canvas), m_element(element), m_box(box) {}

  // The rows, widths, font and the rows this table shows.
  void load(const ListenDaten* list, const Projektdefinition* project, const Anlagendefinition* installation,
            const Blattdefinition& sheet);
  void draw(const ListenDaten* list, bool selected);
  ListTableLayout layout() const { return ListTableLayout{m_widths, m_fontHeight, m_startRow, m_drawn.size()}; }

 private:
  void layOut(const ListenDaten* list);
  void drawGridAndCells(const ListenDaten* list);
  void drawTerminalExtras();
  void drawLevelLetters();
  void drawTerminalSymbols();
  void drawBridges();
  void drawTextAt(const char* text, int x, int top, int boxWidth, bool bold, std::uint8_t flags,
                  std::uint8_t alignment);
  int rowPixels() const;
  int rowCentre(long long slot) const;
  int circleX(int level) const;
  int circleRadius() const;
  void drawText(std::string_view text, std::size_t column, int top, bool header, std::uint8_t flags,
                std::uint8_t alignment);
  int columnX(std::size_t column) const { return m_columnX[column]; }
  int rowTop(long long slot) const;
  bool mergesWithPrevious(std::size_t drawnIndex, std::size_t column) const;

  const ListTableServices& m_services;
  RenderContext& m_context;
  Canvas& m_canvas;
  const GraphElement& m_element;
  DeviceRect m_box;

  std::uint8_t m_kind = 0;
  int m_columns = 0;
  int m_headerRows = 0;
  bool m_autoWidths = false;
  bool m_newTerminalForm = false;
  int m_levels = 1;
  // At least 1, because heights are divided by it.
  long long m_rowsShown = 1;
  int m_tableWidth = 0;
  int m_rowHeight = 0;
  int m_fontHeight = kScreenFontHeight;
  std::string m_face;
  std::vector<TableRow> m_rows;
  // In 0.1 mm, unlike the device positions in `m_columnX`, which has one entry more for the right
  // edge.
  std::vector<int> m_widths;
  std::vector<int> m_columnX;  // device x of each column's left edge, and of the table's right edge
  long long m_startRow = 0;
  // The rows drawn, in order: indexes into m_rows.
  std::vector<std::size_t> m_drawn;
};

// Computed from the whole box for each slot, so that rounding does not add up. A box 100 high with
// 3 rows has its edges at 33, 66 and 100; slot `m_rowsShown` falls exactly on the bottom.
int TableDrawing::rowTop(long long slot) const {
  const long long height = static_cast<long long>(m_box.bottom) - m_box.top;
  return static_cast<int>(m_box.top + height * slot / m_rowsShown);
}

// Starts from the simple widths of the kind. On paper these are then adjusted to the measured
// texts, and the device edges are derived last, from the final widths. It needs the rows, the kind
// and the row count, so `load` sets those first.
void TableDrawing::layOut(const ListenDaten* list) {
  // 64 bits: a damaged element's corners must not overflow.
  m_tableWidth =
      static_cast<int>(std::clamp<long long>(static_cast<long long>(m_element.x2) - m_element.x1,
                                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  m_rowHeight = static_cast<int>((static_cast<long long>(m_element.y2) - m_element.y1) / m_rowsShown);
  m_widths = SimpleColumnWidths(m_kind, m_newTerminalForm, m_columns, m_tableWidth, m_rowHeight);
  const bool hasText = !m_rows.empty();
  // On screen the font height and the simple widths stay as they are, and no text is measured.
  if (onPaper(m_canvas) && hasText) {
    const int ppi = m_canvas.pixelsPerInch() > 0 ? m_canvas.pixelsPerInch() : 96;
    m_fontHeight = PaperFontHeight(m_rowHeight, ppi);
    Measure measure(m_canvas, m_face, m_fontHeight);
    if (m_kind == 3 && m_newTerminalForm && list != nullptr) {
      const auto need = [&](std::size_t column) {
        return measure.width(widestText(*list, column), false) + kCellMargin;
      };
      // The pairs are balanced one at a time, between their own two columns, by the widest texts
      // the generator noted.
      BalanceColumnPair(m_widths, 1, 3, need(1), need(3));
      BalanceColumnPair(m_widths, 6, 8, need(6), need(8));
    }
    if (m_autoWidths) {
      std::vector<int> needed(static_cast<std::size_t>(m_columns), 0);
      for (const TableRow& row : m_rows) {
        // Two limits, because a row can be shorter than the table. Header cells are measured in
        // bold, as they are drawn.
        for (std::size_t column = 0; column < row.cells.size() && column < needed.size(); ++column) {
          needed[column] = std::max(needed[column], measure.width(row.cells[column], row.header));
        }
      }
      for (int& width : needed) width += kCellMargin;
      // The fitted widths replace the simple ones, and the font height follows the same factor so
      // that text and columns shrink together.
      const FittedWidths fitted = FitColumnWidths(needed, m_tableWidth);
      m_widths = fitted.widths;
      m_fontHeight = FittedFontHeight(m_fontHeight, fitted.factor);
    }
  }
  // Device edges in proportion to the box, so that the grid fills it exactly.
  m_columnX.assign(m_widths.size() + 1, m_box.left);
  // `sum` is the width of the columns to the left. In a box from 0 to 1000 for a table 500 wide,
  // the widths 100 and 400 put the edges at 0 and 200.
  long long sum = 0;
  const long long deviceWidth = static_cast<long long>(m_box.right) - m_box.left;
  for (std::size_t column = 0; column < m_widths.size(); ++column) {
    m_columnX[column] = m_tableWidth > 0 ? static_cast<int>(m_box.left + deviceWidth * sum / m_tableWidth) : m_box.left;
    sum += m_widths[column];
  }
  // The last edge is the box's own, even where the rounded widths do not add up to the table
  // width.
  m_columnX.back() = m_box.right;
}

// Compares with the row drawn directly above, not the one above it in the list. The first data row
// on a sheet stands below a header row and therefore shows its text again, even when the value
// runs on from the sheet before.
bool TableDrawing::mergesWithPrevious(std::size_t drawnIndex, std::size_t column) const {
  if (m_kind != 3 || !m_newTerminalForm || drawnIndex == 0) return false;
  const TableRow& row = m_rows[m_drawn[drawnIndex]];
  const TableRow& above = m_rows[m_drawn[drawnIndex - 1]];
  if (row.header || above.header) return false;
  if (column == kFunctionColumn) return cellAt(row, column) == cellAt(above, column);
  // With a single level, equal numbers in neighbouring rows stay separate cells; with more, the
  // rows of one terminal share its number.
  if (column == kNumberColumn) return m_levels > 1 && cellAt(row, column) == cellAt(above, column);
  return false;
}

// `x` and `top` are device units, `boxWidth` is 0.1 mm. The text reference is copied, so face and
// style do not stay behind in the shared services.
void TableDrawing::drawTextAt(const char* text, int x, int top, int boxWidth, bool bold, std::uint8_t flags,
                              std::uint8_t alignment) {
  TextReference reference = m_services.textReference;
  reference.screenFont.setName(m_face);
  reference.screenFont.setStyle(bold ? kFontBold : 0);
  const int ppi = m_canvas.pixelsPerInch() > 0 ? m_canvas.pixelsPerInch() : 96;
  // The font size in points of the table's font height on this device.
  const int points = std::max(1, mulDiv(m_fontHeight, 72, ppi));
  DrawRotatedText(reference, &m_canvas, text, flags, 0, alignment, m_rowHeight, boxWidth, points, top, x, 0,
                  m_context.scale);
}

void TableDrawing::drawText(std::string_view text, std::size_t column, int top, bool header, std::uint8_t flags,
                            std::uint8_t alignment) {
  if (text.empty() || column >= m_widths.size()) return;
  int x = columnX(column);
  int boxWidth = m_widths[column];
  // The indent is applied in both units: the start moves by scaled device units, the width shrinks
  // by tenths of a millimetre, not below 0.
  if (alignment == kAlignLeft) {
    x += static_cast<int>(kLeftIndent * m_context.scale);
    boxWidth = std::max(0, boxWidth - kLeftIndent);
  }
  // A view does not promise a NUL at its end, but the text drawing takes a C string.
  const std::string copy(text);
  drawTextAt(copy.c_str(), x, top, boxWidth, header, flags, alignment);
}

// Draws lines and texts row by row over the drawn rows. A merged cell loses both the line above it
// and its text, so the first row of a group shows the value for all of them.
void TableDrawing::drawGridAndCells(const ListenDaten* list) {
  const int bottom = m_box.bottom;
  // Column lines over the whole table.
  for (std::size_t column = 1; column < m_widths.size(); ++column) {
    m_canvas.moveTo(columnX(column), m_box.top);
    m_canvas.lineTo(columnX(column), bottom);
  }
  for (std::size_t drawnIndex = 0; drawnIndex < m_drawn.size(); ++drawnIndex) {
    const TableRow& row = m_rows[m_drawn[drawnIndex]];
    const int top = rowTop(static_cast<long long>(drawnIndex));
    const int below = rowTop(static_cast<long long>(drawnIndex) + 1);
    // The line above the row, left out where the cell merges with the one above.
    if (drawnIndex > 0) {
      for (std::size_t column = 0; column < m_widths.size(); ++column) {
        if (mergesWithPrevious(drawnIndex, column)) continue;
        m_canvas.moveTo(columnX(column), top);
        m_canvas.lineTo(columnX(column + 1), top);
      }
    }
    // Closes the last row when the list ends before the table does. When the rows fill the box,
    // the frame is already there.
    if (drawnIndex + 1 == m_drawn.size() && below < bottom) {
      m_canvas.moveTo(m_box.left, below);
      m_canvas.lineTo(m_box.right, below);
    }
    for (std::size_t column = 0; column < row.cells.size() && column < m_widths.size(); ++column) {
      if (mergesWithPrevious(drawnIndex, column)) continue;
      std::uint8_t alignment = kAlignLeft;
      // Own tables and lists without column data fall through to left alignment.
      if (list != nullptr && list->columns != nullptr && column < static_cast<std::size_t>(list->columnCount)) {
        alignment = list->columns[column].alignment;
      }
      const std::uint8_t flags = (m_newTerminalForm && column == 0) ? kTextEllipsis : 0;
      drawText(row.cells[column], column, top, row.header, flags, alignment);
    }
  }
}

// At least 1, so that symbols and lanes keep a size when the table is zoomed very small.
int TableDrawing::rowPixels() const {
  return static_cast<int>(std::max<long long>(1, static_cast<long long>(rowTop(1)) - rowTop(0)));
}

int TableDrawing::rowCentre(long long slot) const {
  return static_cast<int>((static_cast<long long>(rowTop(slot)) + rowTop(slot + 1)) / 2);
}

// The new form's circles stand at the left of the bridge column, one half
// row further right per level; the old form's in the middle of its column.
int TableDrawing::circleX(int level) const {
  const std::size_t column = m_newTerminalForm ? kBridgeColumn : kOldTerminalColumn;
  const long long half = rowPixels() / 2;
  // With rows of 40 pixels, `half` is 20: level 1 stands 20 right of the column edge in the new
  // form, level 3 at 20 + 2 * 20 = 60. A level outside 1 to 4 is drawn at the nearest valid place.
  const long long shift = m_levels > 1 ? (std::clamp(level, 1, 4) - 1) * half : 0;
  const long long base =
      m_newTerminalForm ? columnX(column) + half : (static_cast<long long>(columnX(column)) + columnX(column + 1)) / 2;
  return static_cast<int>(base + shift);
}

// A fifth of the row leaves a gap between levels: at 40 pixels the circles are about 16 wide and
// their centres 20 apart.
int TableDrawing::circleRadius() const {
  return std::max(1, rowPixels() / 5);
}

// The level letters in the bridge column of the third header row.
void TableDrawing::drawLevelLetters() {
  if (!m_newTerminalForm || m_levels <= 1) return;
  for (std::size_t drawnIndex = 0; drawnIndex < m_drawn.size(); ++drawnIndex) {
    // Looks for the list row with index 2 among the drawn ones. A table too small to show it gets
    // no letters.
    if (m_drawn[drawnIndex] != kTerminalHeaderRows - 1) continue;
    const int top = rowTop(static_cast<long long>(drawnIndex));
    const int halfWidth = rowPixels() / 4;
    for (int level = 1; level <= m_levels; ++level) {
      // Levels 1 to 4 become A to D; the level count is clamped to that range in `load`.
      const char letter[2] = {static_cast<char>('A' + level - 1), '\0'};
      // The box is half a row wide, centred on the circles of its level. Dividing by the scale
      // turns pixels into the 0.1 mm that drawTextAt expects; a scale of 0 gives width 0 instead
      // of a division by zero.
      const int boxWidth = m_context.scale > 0 ? static_cast<int>(rowPixels() / 2 / m_context.scale) : 0;
      drawTextAt(letter, circleX(level) - halfWidth, top, boxWidth, true, 0, kAlignCentre);
    }
  }
}

void TableDrawing::drawTerminalSymbols() {
  const int radius = circleRadius();
  // Without a fill, the circles leave what lies under them visible.
  m_canvas.brush().setStyle(BrushStyle::Clear);
  for (std::size_t drawnIndex = 0; drawnIndex < m_drawn.size(); ++drawnIndex) {
    const TableRow& row = m_rows[m_drawn[drawnIndex]];
    // Header rows carry no terminal.
    if (row.header || row.row == nullptr) continue;
    const int centreY = rowCentre(static_cast<long long>(drawnIndex));
    const int x = circleX(row.row->level);
    m_canvas.ellipse(x - radius, centreY - radius, x + radius + 1, centreY + radius + 1);
  }
}

// A dot on each bridged row in the bridge's lane, joined by a vertical line
// down to the linked row (to the table's edge where that row stands on
// another sheet); grey strokes lead from the terminal to the lane.
void TableDrawing::drawBridges() {
  // First maps the data rows on this sheet to their slots, then places the lanes, then draws the
  // bridges that touch this range.
  long long firstData = -1;
  long long lastData = -1;
  std::vector<long long> slotOfData;  // by data row; -1 where not drawn here
  for (std::size_t drawnIndex = 0; drawnIndex < m_drawn.size(); ++drawnIndex) {
    if (m_rows[m_drawn[drawnIndex]].header) continue;
    const long long dataRow = static_cast<long long>(m_drawn[drawnIndex]) - kTerminalHeaderRows;
    if (firstData < 0) firstData = dataRow;
    lastData = dataRow;
    // Grows the map up to this row and fills skipped entries with -1. On a sheet that shows data
    // rows 20 to 39 below three header rows, entry 0 stands for row 20 and holds slot 3.
    slotOfData.resize(static_cast<std::size_t>(dataRow - firstData + 1), -1);
    slotOfData.back() = static_cast<long long>(drawnIndex);
  }
  // Without a data row there is no start for the lanes, and `slotOf(firstData)` below would have
  // nothing to find.
  if (firstData < 0) return;
  const auto slotOf = [&](long long dataRow) -> long long {
    if (dataRow < firstData || dataRow > lastData) return -1;
    return slotOfData[static_cast<std::size_t>(dataRow - firstData)];
  };
  const int radius = circleRadius();
  const int dotRadius = std::max(1, radius / 2);
  const long long laneStep = std::max(2, rowPixels() / 3);
  // Lanes begin to the right of the highest level's circle, so that they do not cut through the
  // circles.
  const long long firstLane = static_cast<long long>(circleX(m_levels)) + radius + laneStep;
  // Lanes that no longer fit are drawn on top of each other at this limit instead of running into
  // the next column.
  const int laneLimit = std::max(columnX(kBridgeColumn + 1) - 2, columnX(kBridgeColumn));
  const int dataTop = rowTop(slotOf(firstData));
  // Lanes are assigned over all rows of the plan and not just those drawn here, so a bridge across
  // two sheets has the same lane on both.
  for (const Bridge& bridge : bridgesOf(m_rows)) {
    // Skips bridges that lie wholly above or below this sheet. One that passes through without an
    // end here is still drawn, from the first data row's top to the table's edge.
    if (bridge.to < firstData || bridge.from > lastData) continue;
    const int laneX = static_cast<int>(std::min<long long>(firstLane + bridge.lane * laneStep, laneLimit));
    const long long fromSlot = slotOf(bridge.from);
    const long long toSlot = slotOf(bridge.to);
    m_canvas.pen().setColor(kBlack);
    m_canvas.moveTo(laneX, fromSlot >= 0 ? rowCentre(fromSlot) : dataTop);
    m_canvas.lineTo(laneX, toSlot >= 0 ? rowCentre(toSlot) : m_box.bottom);
    for (const long long dataRow : {bridge.from, bridge.to}) {
      const long long slot = slotOf(dataRow);
      // An end on another sheet gets no dot and no stroke. Past this test the row is known to be
      // drawn, so the index into `m_rows` below is valid.
      if (slot < 0) continue;
      const int y = rowCentre(slot);
      const ListenZeile* row = m_rows[static_cast<std::size_t>(dataRow + kTerminalHeaderRows)].row;
      m_canvas.pen().setColor(kGreyStroke);
      m_canvas.moveTo(circleX(row != nullptr ? row->level : 1) + radius, y);
      m_canvas.lineTo(laneX, y);
      m_canvas.pen().setColor(kBlack);
      m_canvas.brush().setColor(kBlack);
      m_canvas.ellipse(laneX - dotRadius, y - dotRadius, laneX + dotRadius + 1, y + dotRadius + 1);
      m_canvas.brush().setStyle(BrushStyle::Clear);
    }
  }
}

void TableDrawing::drawTerminalExtras() {
  const std::size_t terminalColumn = m_newTerminalForm ? kBridgeColumn : kOldTerminalColumn;
  // The symbols read the edges of this column and the one after it, which do not exist in a table
  // with fewer columns.
  if (terminalColumn >= m_widths.size()) return;
  const Brush brush = m_canvas.brush();
  const Pen pen = m_canvas.pen();
  drawLevelLetters();
  drawTerminalSymbols();
  if (m_newTerminalForm) drawBridges();
  m_canvas.brush() = brush;
  m_canvas.pen() = pen;
}

// The order is binding: kind and row count first, then the rows, then the layout that measures
// them, and at the end the selection of rows for this sheet. For a kind other than 0 `list` must
// not be null; tableSource sees to that.
void TableDrawing::load(const ListenDaten* list, const Projektdefinition* project,
                        const Anlagendefinition* installation, const Blattdefinition& sheet) {
  m_kind = m_element.table.tableKind;
  m_rowsShown = std::max<std::int32_t>(1, m_element.table.rows);
  std::string face = m_canvas.font().name();
  if (face.size() > kMaxFaceName) face.resize(kMaxFaceName);
  m_face = face;
  if (m_kind == 0) {
    m_columns = m_element.table.columns;
    m_headerRows = ListHeaderRows(0, m_element.table.heading != 0);
    m_autoWidths = m_element.table.autoWidth != 0;
    if (m_element.tableData != nullptr) m_rows = rowsOfText(m_element.tableData->cells, m_columns, m_headerRows > 0);
  } else {
    m_columns = list->columnCount;
    m_headerRows = ListHeaderRows(m_kind, false);
    // Generated lists fit their columns to the texts, except the terminal plan, whose new form
    // balances two column pairs instead.
    m_autoWidths = m_kind != 3;
    // The form is read from the column count: BuildList gives the terminal plan nine columns in
    // the new form and eight in the old.
    m_newTerminalForm = m_kind == 3 && m_columns == 9;
    m_levels = std::clamp(list->levelCount, 1, 4);
    m_rows = rowsOfList(*list, m_columns);
  }

  // Measuring leaves its own font on the canvas, so the old one is kept and put back.
  const Font font = m_canvas.font();
  layOut(list);
  m_canvas.font() = font;

  // Which rows this table shows: the header rows, then from its start row on.
  m_startRow = m_kind == 0 || installation == nullptr
                   ? m_element.table.firstRow
                   : ContinuationStartRow(project, *installation, sheet, m_kind, m_element.table.firstRow);
  // The header rows come first on every sheet of a list and use up places of the table.
  for (long long index = 0; index < m_headerRows && index < static_cast<long long>(m_rows.size()) &&
                            static_cast<long long>(m_drawn.size()) < m_rowsShown;
       ++index) {
    m_drawn.push_back(static_cast<std::size_t>(index));
  }
  // A start inside the header moves behind it, so no header row appears twice. With 20 places and
  // 3 header rows, start 0 shows the rows 0 to 19; start 20 shows 0 to 2 and then 20 to 36.
  for (long long index = std::max<long long>(m_startRow, m_headerRows);
       index < static_cast<long long>(m_rows.size()) && static_cast<long long>(m_drawn.size()) < m_rowsShown; ++index) {
    m_drawn.push_back(static_cast<std::size_t>(index));
  }
}

// Draws the frame first, then grid and texts, then the terminal symbols, and the selection marks
// on top. The canvas gets back its font, pen and brush at the end.
void TableDrawing::draw(const ListenDaten* list, bool selected) {
  const Font font = m_canvas.font();
  const Pen pen = m_canvas.pen();
  const Brush brush = m_canvas.brush();
  m_canvas.pen().setColor(kBlack);
  m_canvas.pen().setStyle(PenStyle::Solid);
  // At least one pixel, since a scale below 1 would round down to 0.
  m_canvas.pen().setWidth(std::max(1, static_cast<int>(m_context.scale)));
  m_canvas.brush().setStyle(BrushStyle::Clear);
  m_canvas.rectangle(m_box.left, m_box.top, m_box.right + 1, m_box.bottom + 1);
  drawGridAndCells(list);
  if (m_kind == 3 && list != nullptr) drawTerminalExtras();
  // Marks two opposite corners with small filled squares.
  if (selected) {
    m_canvas.pen().setWidth(1);
    m_canvas.brush().setColor(kBlack);
    m_canvas.rectangle(m_box.left - 2, m_box.top - 2, m_box.left + 4, m_box.top + 4);
    m_canvas.rectangle(m_box.right - 4, m_box.bottom - 4, m_box.right + 2, m_box.bottom + 2);
  }
  m_canvas.font() = font;
  m_canvas.pen() = pen;
  m_canvas.brush() = brush;
}

}  // namespace

// Changes the model and must therefore not run while drawing. Building the list comes first and
// applies to all generated kinds; the tests after it decide just about follow-on sheets.
void PrepareListTable(EditorState& state, const ListTableServices& services, RenderContext& context,
                      const GraphElement& element, Blattdefinition* sheet) {
  const std::uint8_t kind = element.table.tableKind;
  if (context.project == nullptr || sheet == nullptr || kind == 0) return;
  Anlagendefinition* installation = EditorState::FindAnlageById(context.project, sheet->installationId);
  if (installation == nullptr) return;
  // Static, because `hooks` keeps a reference to it.
  static const ListHooks kNoHooks;
  const ListHooks& hooks = services.hooks != nullptr ? *services.hooks : kNoHooks;
  const ListKeys keys = keysOf(*sheet);
  const ListenDaten* list = BuildList(state, context.project, installation, kind, keys.a, keys.b, hooks);
  if (list == nullptr) return;

  const std::optional<std::uint8_t> sheetKind = SheetKindOfList(kind);
  // Follow-on sheets need a list kind with a sheet kind of its own, a sheet of that kind, and the
  // option for continuing. A parts list placed on any other sheet is built but not continued.
  if (!sheetKind || sheet->kind != *sheetKind || (sheet->flags & SheetFlag::AutoContinue) == 0) return;
  const long long rowsShown = std::max<std::int32_t>(1, element.table.rows);
  const long long rowsHere = RowsOnSheet(context.project, *installation, *sheet, kind, rowsShown);
  // Nothing to add when the list fits, or when the low byte of the sheet number, its sub-number,
  // has reached 255 and cannot grow.
  if (rowsHere >= list->rowCount || (sheet->number & 0xFFu) == 0xFFu) return;
  // The next number is already in use directly behind this sheet. This also keeps a second drawing
  // from adding the same sheets again when they count up by one.
  if (sheet->next != nullptr && sheet->next->number == sheet->number + 1) return;
  const long long start = ContinuationStartRow(context.project, *installation, *sheet, kind, element.table.firstRow);
  const bool openTabs = context.canvas != nullptr && isOnScreenSheet(context.canvas->role());
  // A start of 0 stands for the list's beginning; it is replaced by the number of header rows,
  // which is the index of the first data row.
  const FollowOnResult result =
      AddListFolgeblaetter(state, sheet, installation, openTabs, list->rowCount,
                           start == 0 ? ListHeaderRows(kind, false) : start, rowsHere, services.renumberingVisible);
  // The sheet index lists the new sheets: drawing finds it current.
  if (result.created > 0) BuildList(state, context.project, installation, kind, keys.a, keys.b, hooks);
}

namespace {

// The list a table shows, or null for an own table; false when nothing is
// to be drawn.
bool tableSource(const RenderContext& context, const GraphElement& element, const Blattdefinition* sheet,
                 const ListenDaten** list, const Anlagendefinition** installation) {
  // Refuses whatever `load` could not work with, so that `load` needs no tests of its own for a
  // null list or a column count out of range.
  if (context.canvas == nullptr || sheet == nullptr) return false;
  const std::uint8_t kind = element.table.tableKind;
  *installation = EditorState::FindAnlageById(context.project, sheet->installationId);
  if (kind == 0) {
    // A column count an own table cannot be split into (its properties
    // frame stores what was typed) draws nothing; a row count below 1 is
    // drawn as one row.
    return element.table.columns > 0 && element.table.columns <= kMaxColumns && element.tableData != nullptr &&
           element.tableData->cells.hasText();
  }
  // The keys come from the sheet just as in PrepareListTable; with other keys the search would
  // miss the list built there.
  const ListKeys keys = keysOf(*sheet);
  *list = FindCachedList(context.project, *installation, kind, keys.a, keys.b);
  return *list != nullptr && (*list)->columnCount > 0 && (*list)->columnCount <= kMaxColumns;
}

}  // namespace

// The box is normalized first because its corners may be swapped, while row and column edges are
// computed from left to right and top to bottom.
void DrawListTable(const ListTableServices& services, RenderContext& context, const GraphElement& element,
                   bool selected, const Blattdefinition* sheet, const DeviceRect& box) {
  const ListenDaten* list = nullptr;
  const Anlagendefinition* installation = nullptr;
  if (!tableSource(context, element, sheet, &list, &installation)) return;
  TableDrawing drawing(services, context, element, box.normalized());
  drawing.load(list, context.project, installation, *sheet);
  drawing.draw(list, selected);
}

// Goes through the same `load` as drawing, so widths, font height and start row match what
// DrawListTable shows on the same canvas. Empty services are enough, since `load` does not use
// them and no text is drawn.
std::optional<ListTableLayout> LayOutListTable(RenderContext& context, const GraphElement& element,
                                               const Blattdefinition* sheet, const DeviceRect& box) {
  const ListenDaten* list = nullptr;
  const Anlagendefinition* installation = nullptr;
  if (!tableSource(context, element, sheet, &list, &installation)) return std::nullopt;
  const ListTableServices services;
  TableDrawing drawing(services, context, element, box.normalized());
  drawing.load(list, context.project, installation, *sheet);
  return drawing.layout();
}

}  // namespace kd
