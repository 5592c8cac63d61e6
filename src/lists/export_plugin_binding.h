// The program's side of the export plug-in (export_plugin.h): binding
// `libexport.so` from the program's folder at start-up
// (`TForm1::LoadExportPlugin`), the service table handed to it, the export
// captions that become the "Datei" / "Export" menu items, the export command
// (`TForm1::Export`) with the project list of `TPExport`, and
// `TForm1::FreeTextList`.
//
// The plug-in is code the user installs on purpose: it is loaded only as
// <program folder>/libexport.so by full path, never by bare name or from the
// current folder, every export is looked up before any is called, and it is
// never unloaded while the binding lives (the main window keeps it for the
// program's run). Its texts are read up to their NUL and never freed.
//
// Plain logic without widgets: the save and open dialogs and the messages
// go through the UI services, the project-list window through a callback,
// and the list itself is the window's TableModel, so everything is tested
// without a display. Owned by the main window; holds references to the
// editor state and the text metrics, which outlive it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lists/export_plugin.h"
#include "lists/list_generator.h"
#include "platform/core/dynamic_library.h"

namespace kd {

class EditorState;
class TableModel;
class TextMetrics;

// The captions of `_GetExport`'s text: each ended by CR (LF is kept); text
// after the last CR makes no caption; a caption reaching 255 characters ends
// the reading and is dropped with everything after it. Null gives none.
std::vector<std::string> ParseExportCaptions(const char* text);

// `_GetFileDat`'s text: the default extension before the first "|" (all of
// it without one), the save dialog's filter after it. Null gives both empty.
struct ExportFileData {
  std::string defaultExtension;
  std::string filter;
};
ExportFileData ParseExportFileData(const char* text);

// The progress step of an export over a list of `rowCount` rows (the
// new-record row counted): 1000 for two rows or fewer, else 1000 / (rows - 1).
int ExportProgressStep(int rowCount);

// The message of an `_Export` result (2 to 5), or null for the others.
const char* ExportResultMessage(int result);

// The project list of `TPExport` (`Liste`: column 0 the path or "Aktuelles
// Projekt", hidden column 1 "1" for the current project; it keeps a
// new-record row last).
inline constexpr const char* kExportCurrentProject = "Aktuelles Projekt";
// Resets it to the one row "Aktuelles Projekt" (and the new-record row).
void ResetExportProjectList(TableModel& list);
// "Hinzufügen": the chosen project files into column 0 of consecutive rows
// from the new-record row on.
void AddExportProjects(TableModel& list);
// "Entfernen": deletes the selected project row (the new-record row stays).
void RemoveExportProject(TableModel& list);

// Frees a text list of malloc'ed nodes and texts (`TForm1::FreeTextList`).
void FreeTextList(ExportTextNode* list);

class ExportPlugin {
 public:
  ExportPlugin(EditorState& state, const TextMetrics& metrics, ListHooks hooks);
  ~ExportPlugin();
  ExportPlugin(const ExportPlugin&) = delete;
  ExportPlugin& operator=(const ExportPlugin&) = delete;

  // `TForm1::LoadExportPlugin`: binds <folder>/libexport.so (empty folder:
  // the program's). `showLabels` makes the start-up window's labels visible
  // once the library is loaded. True when the plug-in takes part and offers
  // at least one caption. Nothing is reported on failure.
  bool LoadExportPlugin(const std::string& folder = std::string(), const std::function<void()>& showLabels = {});
  bool isBound() const { return m_bound; }
  // The export captions (UTF-8 is not assumed: the plug-in's bytes).
  const std::vector<std::string>& captions() const { return m_captions; }

  // `TForm1::Export` for export index `index`: the save dialog, then
  // `showList` over the reset `list` (true: "Start"), the projects, the
  // call and its result. Does nothing when no plug-in is bound. `prepareRead`
  // gets each project read from a file before the plug-in does.
  void Export(int index, TableModel& list, const std::function<bool()>& showList,
              const std::function<void(Projektdefinition&)>& prepareRead = {});

  // The table handed to `_SetFunktion` (for tests and the plug-in's sake).
  ExportFunctionTable functionTable();

  EditorState& state() { return m_state; }
  const TextMetrics& metrics() const { return m_metrics; }
  const ListHooks& hooks() const { return m_hooks; }

 private:
  EditorState& m_state;
  const TextMetrics& m_metrics;
  ListHooks m_hooks;
  DynamicLibrary m_library;
  bool m_bound = false;
  ExportGetExportFunction m_getExport = nullptr;
  ExportGetFileDatFunction m_getFileDat = nullptr;
  ExportSetFunktionFunction m_setFunktion = nullptr;
  ExportExportFunction m_export = nullptr;
  std::string m_captionText;  // the copy of `_GetExport`'s text
  std::vector<std::string> m_captions;
};

}  // namespace kd
