// The export plug-in binding, its captions and the export command (see
// export_plugin_binding.h); the service entries are in export_services.cpp.
#include "lists/export_plugin_binding.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include <unistd.h>

#include "controls/table/table_model.h"
#include "model/editor_state.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/string_list.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// A caption buffer of 256 bytes holds 255 characters and the NUL.
constexpr std::size_t kCaptionLimit = 255;
constexpr int kProgressRange = 1000;
constexpr int kProgressDone = 10001;

}  // namespace

std::vector<std::string> ParseExportCaptions(const char* text) {
  std::vector<std::string> captions;
  if (text == nullptr) return captions;
  std::string buffer;
  for (const char* character = text; *character != '\0'; ++character) {
    if (*character == '\r') {
      captions.push_back(std::move(buffer));
      buffer.clear();
      continue;
    }
    buffer.push_back(*character);
    if (buffer.size() >= kCaptionLimit) break;
  }
  return captions;
}

ExportFileData ParseExportFileData(const char* text) {
  ExportFileData data;
  if (text == nullptr) return data;
  const std::string whole(text);
  const std::size_t bar = whole.find('|');
  data.defaultExtension = whole.substr(0, bar);
  if (bar != std::string::npos) data.filter = whole.substr(bar + 1);
  return data;
}

int ExportProgressStep(int rowCount) {
  return rowCount <= 2 ? kProgressRange : kProgressRange / (rowCount - 1);
}

const char* ExportResultMessage(int result) {
  switch (result) {
    case 2:
      return "Das Exportprogramm ist noch mit einem Auftrag beschäftigt!";
    case 3:
      return "Die Datei konnte nicht angelegt werden!";
    case 4:
      return "Die Datei ist Schreibgeschützt!";
    case 5:
      return "Nicht genug Speicherplatz auf dem Datenträger";
    default:
      return nullptr;
  }
}

void ResetExportProjectList(TableModel& list) {
  list.SetTabelle(1, 2, 1, 0);
  list.SetCell(0, 0, kExportCurrentProject);
  list.SetCell(0, 1, "1");
  list.FEndUpdate(false);
}

void AddExportProjects(TableModel& list) {
  FileDialogRequest request;
  request.filter = "Kordalas Projekt|*.kdr";
  request.filterIndex = 1;
  const std::optional<std::vector<std::string>> paths = currentUiServices().openFilesDialog(request);
  Tabdefinition* tab = list.GetTabelle(-1, false);
  if (!paths || paths->empty() || tab == nullptr) return;
  if (tab->Rows == 0) list.InsertRow(-1, nullptr, 1, -1, -1);
  // Each path fills the new-record row, which the list renews below it. The
  // list holds Windows-1252 text, the paths are the system's bytes: a path
  // with characters beyond Windows-1252 would come back as another path, one
  // that names no file, so it is left out and named.
  std::string refused;
  for (const std::string& path : *paths) {
    const std::optional<std::string> text = cp1252::fromUtf8Exactly(path);
    if (!text) {
      refused += "\n" + path;
      continue;
    }
    const int row = tab->Rows - 1;
    list.SetCell(static_cast<unsigned>(row), 0, *text);
    if (!list.NeuerDatensatz) list.InsertRow(-1, nullptr, 1, -1, -1);
  }
  if (!refused.empty()) {
    currentUiServices().messageBox("Diese Pfade enthalten Zeichen, die die Liste nicht aufnehmen kann:" + refused +
                                       "\nBitte nur Dateien w\xC3\xA4hlen, deren Pfad nur westeurop\xC3\xA4ische "
                                       "Zeichen (Windows-1252) enth\xC3\xA4lt.",
                                   "Achtung!", MB_OK | MB_ICONWARNING);
  }
}

void RemoveExportProject(TableModel& list) {
  const Tabdefinition* tab = list.GetTabelle(-1, false);
  const int row = list.GetRow();
  if (tab == nullptr || row < 0 || row >= tab->Rows) return;
  // The new-record row is where "Hinzufügen" writes; it is no project.
  if (list.NeuerDatensatz && row == tab->Rows - 1) return;
  list.DeleteRow(row);
}

void FreeTextList(ExportTextNode* list) {
  while (list != nullptr) {
    ExportTextNode* next = list->next;
    std::free(list->text1);
    std::free(list->text2);
    std::free(list);
    list = next;
  }
}

ExportPlugin::ExportPlugin(EditorState& state, const TextMetrics& metrics, ListHooks hooks)
    : m_state(state), m_metrics(metrics), m_hooks(std::move(hooks)) {}

ExportPlugin::~ExportPlugin() = default;

bool ExportPlugin::LoadExportPlugin(const std::string& folder, const std::function<void()>& showLabels) {
  if (m_library.isLoaded()) return m_bound;
  const std::string base = folder.empty() ? programFolder() : folder;
  // Only a full path: a bare name would search the system's library path.
  if (base.empty() || base.front() != '/') return false;
  const std::string path = base + (base.back() == '/' ? "" : "/") + KD_EXPORT_LIBRARY;
  if (::access(path.c_str(), R_OK) != 0) return false;
  if (!m_library.load(path)) return false;
  if (showLabels) showLabels();
  m_getExport = m_library.function<ExportGetExportFunction>("_GetExport");
  m_getFileDat = m_library.function<ExportGetFileDatFunction>("_GetFileDat");
  m_setFunktion = m_library.function<ExportSetFunktionFunction>("_SetFunktion");
  m_export = m_library.function<ExportExportFunction>("_Export");
  if (m_getExport == nullptr || m_getFileDat == nullptr || m_setFunktion == nullptr || m_export == nullptr)
    return false;
  const ExportFunctionTable table = functionTable();
  if (m_setFunktion(&table) == 0) return false;
  const char* text = m_getExport(KD_EXPORT_VERSION);
  if (text == nullptr || *text == '\0') return false;
  m_captionText = text;
  m_captions = ParseExportCaptions(m_captionText.c_str());
  m_bound = !m_captions.empty();
  return m_bound;
}

void ExportPlugin::Export(int index, TableModel& list, const std::function<bool()>& showList,
                          const std::function<void(Projektdefinition&)>& prepareRead) {
  if (!m_bound) return;
  const ExportFileData fileData = ParseExportFileData(m_getFileDat(index));
  FileDialogRequest request;
  request.defaultExtension = fileData.defaultExtension;
  request.filter = fileData.filter;
  const std::optional<FileDialogResult> target = currentUiServices().saveFileDialog(request);
  if (!target || target->path.empty()) return;
  m_state.ShowProgress(0);
  ResetExportProjectList(list);
  const bool start = showList && showList();

  std::vector<std::unique_ptr<Projektdefinition>> loaded;
  int result = -1;
  if (start) {
    const Tabdefinition* tab = list.GetTabelle(-1, false);
    const int rowCount = tab != nullptr ? tab->Rows : 0;
    const int step = ExportProgressStep(rowCount);
    std::vector<ExportProjekt> nodes;
    nodes.reserve(static_cast<std::size_t>(rowCount));
    loaded.reserve(static_cast<std::size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row) {
      const std::string path = cp1252::toUtf8(list.GetCell(0, row, -1));
      if (path.empty()) continue;
      ExportProjekt node{};
      if (list.GetCell(1, row, -1) == "1") {
        node.project = m_state.project.get();
      } else {
        // Read into a project of its own; the loader reports its failures,
        // and a file that cannot be opened leaves the node's project null.
        loaded.emplace_back();
        m_state.LoadProjectFile(path.c_str(), false, &loaded.back());
        node.project = loaded.back().get();
        node.freeAfter = 1;
        if (node.project != nullptr && prepareRead) prepareRead(*node.project);
      }
      nodes.push_back(node);
      m_state.ShowProgress((row + 1) * step);
    }
    for (std::size_t index = 1; index < nodes.size(); ++index) nodes[index - 1].next = &nodes[index];
    if (!nodes.empty()) {
      ExportProjektListe projects{&nodes.front(), 0, 0};
      result = m_export(index, target->path.c_str(), &projects);
    }
  }
  for (std::unique_ptr<Projektdefinition>& project : loaded) {
    if (project) m_state.FreeProject(&project);
  }
  m_state.ShowProgress(kProgressDone);
  if (const char* message = ExportResultMessage(result)) {
    // The plug-in gives its own reason; a file it could not write is named,
    // with what the system sees in the way of writing it.
    const bool aboutTheFile = result >= 3 && result <= 5;
    currentUiServices().messageBox(
        aboutTheFile ? fileErrorMessage(message, target->path, unwritableReason(target->path)) : message, "Achtung",
        MB_OK);
  }
}

}  // namespace kd
