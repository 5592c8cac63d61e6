// The table element's frame (see table_frame.h).
#include "dialogs/logic/table_frame.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/cell_grid.h"
#include "dialogs/logic/graphic_frames.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/undo_history.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr const char* kList = "Tab_Liste";
const char* const kTableKinds[] = {"Benutzerdaten", "Inhaltsverzeichnis", "Querverweise"};

// Narrowest column the size change gives, in pixels.
constexpr int kMinColumnWidth = 20;
// The reader takes at most this many columns of a line.
constexpr int kFileColumns = 32;

CellGrid& gridOf(FrameContext& context) {
  return context.frame[kList].grid;
}

// A size field as a whole number; below 2 it counts as 1 (the grid never
// has fewer than one row and one column).
int sizeOf(const FrameState& frame, const char* control) {
  const std::int64_t value = ParseFixedPoint(frame[control].value().c_str(), 0);
  return static_cast<int>(std::clamp<std::int64_t>(value, 1, 1 << 30));
}

// A table of own cells: "Benutzerdaten" chosen, or no kind chosen.
bool ownCells(const FrameState& frame) {
  return frame["Tab_Art"].choice.GetIndex() <= 0;
}

void mark(ControlState& control, bool checked) {
  control.checked = checked;
  control.mixed = false;
}

// The cells of an element's block, walked cell by cell into the grid row by
// row until the block's length is used up; cells beyond the grid are left.
void fillCells(CellGrid& grid, const TextField& block) {
  const std::size_t length = static_cast<std::size_t>(std::max(block.length, 0));
  const char* bytes = block.text.get();
  std::size_t position = 0;
  int cellIndex = 0;
  while (position < length) {
    const void* end = std::memchr(bytes + position, '\0', length - position);
    const std::size_t stop = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes) : length;
    grid.setCell(cellIndex / grid.columns(), cellIndex % grid.columns(),
                 std::string(bytes + position, stop - position));
    position = stop + 1;
    ++cellIndex;
  }
}

// Every column the grid's width divided by the columns, at least
// kMinColumnWidth; longer texts still widen their columns in the control.
void spreadColumns(CellGrid& grid, int columns) {
  const int width = std::max(kMinColumnWidth, grid.width() / std::max(columns, 1));
  for (int column = 0; column < grid.columns(); ++column) grid.setColumnWidth(column, width);
}

// The table control's export of kind 1: a line per row, the cells separated
// by TAB, each line ended by CR LF, nothing quoted.
std::string exportText(const CellGrid& grid) {
  std::string text;
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns(); ++column) {
      if (column > 0) text += '\t';
      text += grid.cell(row, column);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

void STab1Tab_ColChange(FrameContext& context) {
  FrameState& controls = context.frame;
  const int rows = sizeOf(controls, "Tab_Row");
  const int columns = sizeOf(controls, "Tab_Col");
  CellGrid& grid = gridOf(context);
  if (grid.rows() == rows && grid.columns() == columns) return;
  if (controls["Tab_Art"].choice.GetIndex() != 0) return;
  bool columnsChanged = true;
  if (grid.made() && grid.rows() > 0 && grid.columns() > 0) {
    grid.setRowCount(rows);
    columnsChanged = grid.columns() != columns;
    while (grid.columns() > columns) grid.deleteLastColumn();
    while (grid.columns() < std::min(columns, CellGrid::kMaxColumns)) grid.addColumn();
  } else {
    grid.setTable(rows, columns);
  }
  if (columnsChanged) {
    spreadColumns(grid, columns);
    grid.setAllEditable();
  }
  controls[kList].tag = 1;
}

void STab1Tab_ArtChange(FrameContext& context) {
  FrameState& controls = context.frame;
  const bool own = ownCells(controls);
  for (const char* name : {"Tab_Fett", "Tab_Auto", kList, "Tab_Col"}) controls[name].enabled = own;
}

void STab1Tab_ListeCellChange(FrameContext& context) {
  context.frame[kList].tag = 1;
}

void STab1LoeschenClick(FrameContext& context) {
  CellGrid& grid = gridOf(context);
  grid.emptyCells();
  if (grid.rows() >= 1) context.frame[kList].tag = 1;
}

void STab1DelZeileClick(FrameContext& context) {
  CellGrid& grid = gridOf(context);
  const int rows = grid.rows();
  // The rows below move up and an empty row closes the table.
  if (!grid.deleteRow(grid.selectedRow())) return;
  grid.setRowCount(rows);
  context.frame[kList].tag = 1;
}

void STab1SpeichernClick(FrameContext& context) {
  FileDialogRequest request;
  request.filter = "Textdatei (Tabulator)|*.txt";
  // A name typed without extension still shows up under "Liste laden"'s *.txt filter.
  request.defaultExtension = "txt";
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen || chosen->path.empty()) return;
  const std::string text = exportText(gridOf(context));
  std::string errorText;
  if (!writeFileThroughTemp(chosen->path, text.data(), text.size(), 0644, &errorText)) {
    currentUiServices().messageBox(fileErrorMessage("Datei konnte nicht gespeichert werden!", chosen->path, errorText),
                                   "Fehler", MB_OK);
  }
}

void STab1LadenClick(FrameContext& context) {
  FileDialogRequest request;
  request.filter = "Textdatei|*.txt";
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen || chosen->path.empty()) return;
  // Every column, no blanks removed.
  TextTableCells rows = context.host.readTextTable(chosen->path, 0xFFFFFFFFu, 0);
  CellGrid& grid = gridOf(context);
  const int fileRows = static_cast<int>(std::min<std::size_t>(rows.size(), 1 << 30));
  if (grid.rows() < fileRows &&
      currentUiServices().messageBox("Die Tabelle hat nicht genug Zeilen f\xC3\xBCr die geladenen Daten. Soll die "
                                     "Tabelle erweitert werden?",
                                     "Frage?", MB_YESNO) == IDYES) {
    grid.setTable(fileRows, grid.columns());
    context.frame["Tab_Row"].setValue(std::to_string(fileRows), false);
  }
  const int columns = std::min(grid.columns(), kFileColumns);
  for (int row = 0; row < std::min(fileRows, grid.rows()); ++row) {
    const auto& cells = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(column);
      grid.setCell(row, column, at < cells.size() && cells[at] ? *cells[at] : std::string());
    }
  }
  // `FreeTableRows`: the rows go before the grid is marked.
  rows.clear();
  context.frame[kList].tag = 1;
}

namespace {

// The cells as the table stores them: each cell ended by NUL; a line feed
// inside a cell ends a cell as well. The block's size is what the cells
// give: counting one byte less per cell than their lines (CR LF) once
// overran the block by a byte for every cell with a bare line feed in it.
std::string cellBlock(const CellGrid& grid) {
  std::string block;
  for (const char character : grid.strings()) {
    if (character == '\r') continue;
    block.push_back(character == '\n' ? '\0' : character);
  }
  return block;
}

// The most bytes a table's cells may take: the project file keeps them in one
// text of at most 65,535 bytes with its end mark.
constexpr std::size_t kMaxCellBlock = 0xFFFF;

// Cells the project file cannot hold would make every later save of the
// project fail: OK is refused instead.
const char* refuseTooManyCells(FrameContext& context) {
  const FrameState& controls = context.frame;
  if (controls[kList].tag == 0 || controls["Tab_Art"].choice.GetIndex() > 0) return nullptr;
  if (cellBlock(controls[kList].grid).size() <= kMaxCellBlock) return nullptr;
  return "Die Tabelle ist zu gro\xC3\x9F: ihre Zellen haben mehr als 65.534 Zeichen.\n"
         "So kann das Projekt nicht gespeichert werden.";
}

}  // namespace

void StoreTableCells(GraphElement& element, const CellGrid& grid) {
  if (element.tableData != nullptr) element.tableData->cells = TextField{};
  if (element.table.tableKind != 0) return;
  if (element.tableData == nullptr) element.tableData = std::make_unique<TableData>();
  *element.tableData = TableData{};
  const std::string block = cellBlock(grid);
  if (block.size() <= 1) return;
  element.tableData->cells.text = std::make_unique<char[]>(block.size());
  std::memcpy(element.tableData->cells.text.get(), block.data(), block.size());
  element.tableData->cells.length = static_cast<std::int32_t>(block.size() - 1);
}

FrameDefinition tableElementFrame() {
  FrameDefinition frame;
  frame.slot = FrameSlot::STab1;
  frame.controls = {
      {ControlKind::Combo, "Tab_Art", "", 8, 8, 273, 21, 0},
      {ControlKind::In, "Tab_Col", "Spalten", 8, 34, 132, 21, 1, 60},
      {ControlKind::In, "Tab_Row", "Zeilen", 148, 34, 133, 21, 2, 60},
      {ControlKind::In, "Tab_Ab", "Ab", 8, 58, 132, 21, 3, 60},
      {ControlKind::Marker, "Tab_Fett",
       "\xC3\x9C"
       "berschrift",
       8, 84, 92, 21, 4},
      {ControlKind::Marker, "Tab_Auto", "Autobreite", 104, 84, 88, 21, 5},
      {ControlKind::Marker, "Tab_Anker", "Fixiert", 196, 84, 85, 21, 6},
      // Four captions do not fit side by side: two rows of two, the grid
      // one row lower and as much shorter.
      {ControlKind::Button, "Laden", "Liste laden", 8, 110, 135, 22, 7, 0, -1, "", 0, "Liste laden"},
      {ControlKind::Button, "Speichern", "Liste speichern", 146, 110, 135, 22, 8, 0, -1, "", 0, "Liste speichern"},
      {ControlKind::Button, "Loeschen", "Alles l\xC3\xB6schen", 8, 135, 135, 22, 9, 0, -1, "", 0,
       "Alles l\xC3\xB6schen"},
      {ControlKind::Button, "DelZeile", "Zeile l\xC3\xB6schen", 146, 135, 135, 22, 10, 0, -1, "", 0,
       "Zeile l\xC3\xB6schen"},
      {ControlKind::Grid, kList, "", 0, 163, 289, 211, 11},
  };
  frame.fill = [](FrameContext& context) {
    FrameState& controls = context.frame;
    const GraphElement& element = FrameElement(context);
    ControlState& kind = controls["Tab_Art"];
    kind.choice.DelListe(-1);
    for (const char* name : kTableKinds) kind.choice.AddDaten(name, 0, false);
    kind.choice.SetIndex(element.table.tableKind <= 2 ? element.table.tableKind : -1);
    controls["Tab_Col"].setValue(std::to_string(element.table.columns), false);
    controls["Tab_Row"].setValue(std::to_string(element.table.rows), false);
    controls["Tab_Ab"].setValue(std::to_string(element.table.firstRow), false);
    mark(controls["Tab_Fett"], element.table.heading != 0);
    mark(controls["Tab_Auto"], element.table.autoWidth != 0);
    mark(controls["Tab_Anker"], (element.flags & 1) != 0);
    ControlState& list = controls[kList];
    list.tag = 0;
    list.grid.clear();
    const TableData* data = element.tableData.get();
    if (element.table.tableKind == 0 && data != nullptr && data->cells.text != nullptr) {
      // At least one row and column, as the size change makes them: a table
      // whose size was stored as 0 keeps its cells.
      list.grid.setTable(std::max(element.table.rows, 1), std::max(element.table.columns, 1));
      fillCells(list.grid, data->cells);
      // The columns as wide as the new table's were: stored cells open in
      // the grid they were typed in, not in columns as narrow as their texts.
      spreadColumns(list.grid, list.grid.columns());
      list.grid.setAllEditable();
    }
    return true;
  };
  // What the dialog's show runs: the grid of a table without cells, and the
  // controls enabled by the kind.
  frame.startUp = [](FrameContext& context) {
    ControlState& kind = context.frame["Tab_Art"];
    if (kind.choice.GetCount() == 0) {
      // Prepared by the new-table tool, whose choice of the first kind found
      // no entries yet.
      for (const char* name : kTableKinds) kind.choice.AddDaten(name, 0, false);
      kind.choice.SetIndex(0);
    }
    STab1Tab_ColChange(context);
    STab1Tab_ArtChange(context);
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    TUndo* undo = context.editor.undoHistory.get();
    if (undo == nullptr) return;
    const FrameState& controls = context.frame;
    GraphElement& element = FrameElement(context);
    const int columnsChanged = undo->SetIntText(&element.table.columns, controls["Tab_Col"].value().c_str());
    int changed = columnsChanged;
    changed |= undo->SetIntText(&element.table.rows, controls["Tab_Row"].value().c_str());
    changed |= undo->SetIntText(&element.table.firstRow, controls["Tab_Ab"].value().c_str());
    changed |= undo->SetByte21(&element.table.heading, controls["Tab_Fett"].checked ? 1 : 0);
    changed |= undo->SetByte21(&element.table.autoWidth, controls["Tab_Auto"].checked ? 1 : 0);
    changed |= WriteFixedFlag(*undo, element, controls["Tab_Anker"].checked);
    // Without a chosen kind (a stored kind the list does not name) the kind stays.
    const int kind = controls["Tab_Art"].choice.GetIndex();
    const int kindChanged = kind >= 0 ? undo->SetByte35(&element.table.tableKind, static_cast<std::uint8_t>(kind)) : 0;
    changed |= kindChanged;
    result.changed = result.changed || changed != 0;
    if (controls[kList].tag == 0) return;
    // The cells are not undone; a project whose only change they are is
    // still marked modified.
    if (kindChanged == 0 && columnsChanged == 0) undo->MarkModified();
    StoreTableCells(element, controls[kList].grid);
    result.changed = true;
  };
  frame.refuse = refuseTooManyCells;
  frame.handlers["Tab_Col"] = STab1Tab_ColChange;
  frame.handlers["Tab_Row"] = STab1Tab_ColChange;
  frame.handlers["Tab_Art"] = STab1Tab_ArtChange;
  frame.handlers[kList] = STab1Tab_ListeCellChange;
  frame.handlers["Laden"] = STab1LadenClick;
  frame.handlers["Speichern"] = STab1SpeichernClick;
  frame.handlers["Loeschen"] = STab1LoeschenClick;
  frame.handlers["DelZeile"] = STab1DelZeileClick;
  return frame;
}

}  // namespace kd
