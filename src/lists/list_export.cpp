// The list export window logic (list_export.h).
#include "lists/list_export.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "controls/table/table_model.h"
#include "lists/list_generator.h"
#include "model/editor_state.h"
#include "platform/core/ui_services.h"

namespace kd {

// Runs over the rows twice: the first pass finds the table's size, which SetTabelle needs before
// any cell is set, and the second fills it. Rows of 3 and 5 cells make a table of 2 rows by 5
// columns, with two empty cells at the end of the first.
void ShowListRows(TableModel& table, const ListenZeile* rows) {
  int rowCount = 0;
  int columnCount = 0;
  for (const ListenZeile* row = rows; row != nullptr; row = row->next) {
    ++rowCount;
    int cells = 0;
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next) ++cells;
    columnCount = std::max(columnCount, cells);
  }
  // Rows that hold no cells count as no list at all: the table is cleared instead of being given a
  // size with a zero in it.
  if (rowCount == 0 || columnCount == 0) {
    table.ClearTabs(-1);
    table.FEndUpdate(false);
    return;
  }
  table.SetTabelle(static_cast<unsigned>(rowCount), static_cast<unsigned>(columnCount), columnCount, 0);
  // Every cell is set, empty ones too, so that each line of an export has
  // all its fields.
  unsigned rowIndex = 0;
  for (const ListenZeile* row = rows; row != nullptr; row = row->next, ++rowIndex) {
    const ListenZelle* cell = row->cells;
    for (int columnIndex = 0; columnIndex < columnCount; ++columnIndex) {
      std::string_view text;
      if (cell != nullptr) {
        if (cell->text != nullptr && cell->length > 0)
          text = {cell->text.get(), static_cast<std::size_t>(cell->length)};
        cell = cell->next;
      }
      table.SetCell(rowIndex, static_cast<unsigned>(columnIndex), text);
    }
  }
  table.FEndUpdate(false);
}

ListExport::ListExport(EditorState& state, TableModel& table, Writer writer, ManufacturerLookup manufacturer)
    : m_state(state),
      m_table(table),
      m_writer(std::move(writer)),
      m_manufacturer(std::move(manufacturer)),
      m_choices{"Stückliste", "Betriebsmittelkennzeichnung", "Klemmenbezeichnung"} {}

ListExport::~ListExport() = default;

// The rows live just for this call: the filler hangs them on `rows`, ShowListRows reads them, and
// they are freed at the end. An index outside 0 to 2, such as the -1 of a combo box without a
// selection, leaves `rows` null, so the table is cleared.
void ListExport::selectChoice(int index) {
  m_choice = index;
  ListenZeile* rows = nullptr;
  switch (index) {
    case 0:
      FillBauteilTabelle(m_state, &rows, PartsTableMode::ExportTable, 0, nullptr, m_manufacturer);
      break;
    case 1:
      FillExportTabelle(m_state, &rows, ExportListKind::Equipment, nullptr);
      break;
    case 2:
      FillExportTabelle(m_state, &rows, ExportListKind::Terminals, nullptr);
      break;
    default:
      break;
  }
  ShowListRows(m_table, rows);
  FreeListRows(&rows);
}

bool ListExport::exportClicked() {
  FileDialogRequest request;
  request.defaultExtension = "txt";
  // The order of the three filters matters: the dialog's filter index goes to the writer unchanged
  // as the export kind, so swapping two entries would write the wrong separator.
  request.filter = "Tabulator|*.txt|Trennzeichen(;)|*.txt|Trennzeichen(#)|*.txt";
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen.has_value() || chosen->path.empty()) return false;
  if (m_writer) m_writer(chosen->path, chosen->filterIndex);
  return true;
}

int ListExport::closeClicked() const {
  return IDOK;
}

}  // namespace kd
