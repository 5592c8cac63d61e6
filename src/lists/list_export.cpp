// The list export window logic and the list text writer (list_export.h).
#include "lists/list_export.h"

#include <utility>

#include "model/editor_state.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

char separatorOf(int kind) {
  if (kind == ListExportKind::Semicolon) return ';';
  if (kind == ListExportKind::Hash) return '#';
  return '\t';
}

std::string textOf(const ListenZeile* rows, int kind) {
  const char separator = separatorOf(kind);
  std::string text;
  for (const ListenZeile* row = rows; row != nullptr; row = row->next) {
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next) {
      if (cell != row->cells) text += separator;
      if (cell->text != nullptr && cell->length > 0)
        text.append(cell->text.get(), static_cast<std::size_t>(cell->length));
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

bool ExportListRows(const ListenZeile* rows, const std::string& path, int kind) {
  const std::string text = textOf(rows, kind);
  if (writeFileThroughTemp(path, text.data(), text.size(), 0644)) return true;
  currentUiServices().messageBox("Datei konnte nicht gespeichert werden!", "Fehler", MB_OK | MB_ICONERROR);
  return false;
}

ListExport::ListExport(EditorState& state, ManufacturerLookup manufacturer)
    : m_state(state),
      m_manufacturer(std::move(manufacturer)),
      m_choices{"Stückliste", "Betriebsmittelkennzeichnung", "Klemmenbezeichnung"} {}

ListExport::~ListExport() {
  FreeListRows(&m_rows);
}

void ListExport::selectChoice(int index) {
  m_choice = index;
  FreeListRows(&m_rows);
  switch (index) {
    case 0:
      FillBauteilTabelle(m_state, &m_rows, PartsTableMode::ExportTable, 0, nullptr, m_manufacturer);
      break;
    case 1:
      FillExportTabelle(m_state, &m_rows, ExportListKind::Equipment, nullptr);
      break;
    case 2:
      FillExportTabelle(m_state, &m_rows, ExportListKind::Terminals, nullptr);
      break;
    default:
      break;
  }
}

bool ListExport::exportClicked() {
  FileDialogRequest request;
  request.defaultExtension = "txt";
  request.filter = "Tabulator|*.txt|Trennzeichen(;)|*.txt|Trennzeichen(#)|*.txt";
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen.has_value() || chosen->path.empty()) return false;
  return ExportListRows(m_rows, chosen->path, chosen->filterIndex);
}

int ListExport::closeClicked() const {
  return IDOK;
}

}  // namespace kd
