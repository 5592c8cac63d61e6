#include "mainwindow/commands/file_commands.h"

#include <cstdint>

#include "model/undo_history.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr const char* kProjectFilter = "Kordalas Projekt|*.kdr";
constexpr const char* kTemplateFilter = "Kordal Vorlage|*.kdv";
constexpr const char* kBothFilter = "Kordalas Projekt|*.kdr|Kordal Vorlage|*.kdv";
constexpr const char* kSheetFilter = "Kordalas Blatt|*.kdb";

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileCommands::FileCommands(EditorState& state) : m_state(state) {}

bool FileCommands::modified() const {
  return m_state.undoHistory != nullptr && m_state.undoHistory->IsModified(nullptr);
}

std::vector<std::string_view> FileCommands::commandNames() const {
  return {"Projekt1Click",
          "Projektffnen1Click",
          "ToolButton5Click",
          "Open1Click",
          "ProjektSpeichernals1Click",
          "Vorlagespeichern1Click",
          "Speichernals1Click",
          "ffnen1Click",
          "Projekthinzufgen1Click",
          "Schriftfeldspeichern1Click"};
}

void FileCommands::bindCommands(CommandBindings& bindings) {
  auto command = [&bindings](const char* name, std::function<void()> run) {
    bindings.bind(name, [run = std::move(run)](const CommandSender&) { run(); });
  };
  command("Projekt1Click", [this] { Projekt1Click(); });
  bindings.bind("Projektffnen1Click",
                [this](const CommandSender& sender) { Projektffnen1Click(sender.command == cmd::kOpenTemplate); });
  command("ToolButton5Click", [this] { ToolButton5Click(); });
  bindings.bind("Open1Click", [this](const CommandSender& sender) { Open1Click(sender.tag); });
  command("ProjektSpeichernals1Click", [this] { ProjektSpeichernals1Click(); });
  command("Vorlagespeichern1Click", [this] { Vorlagespeichern1Click(); });
  command("Speichernals1Click", [this] { Speichernals1Click(); });
  command("ffnen1Click", [this] { ffnen1Click(); });
  command("Projekthinzufgen1Click", [this] { m_state.Projekthinzufgen1Click(); });
  command("Schriftfeldspeichern1Click", [this] { m_state.Schriftfeldspeichern1Click(); });
}

bool FileCommands::saveCurrentProject() {
  if (m_state.project != nullptr && !m_state.projectPath.empty()) {
    return m_state.SaveProjectFile(m_state.projectPath.c_str());
  }
  return SaveProjectAs(false) == kSaveAsSaved;
}

bool FileCommands::SaveFirst() {
  // An open edit of a symbol, title block or component is offered for taking
  // over first, as closing offers it: the project opened next would drop it
  // without a word, even after "Ja" to saving.
  EditingTabsOutcome tabs;
  if (takeOverEditingTabs) tabs = takeOverEditingTabs();
  if (tabs.cancelled) return false;
  if (tabs.projectEditTakenOver) return saveCurrentProject();
  if (!modified()) return true;
  const int answer =
      currentUiServices().messageBox("Ge\xC3\xA4nderte Daten Speichern?", "Achtung", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDNO) return true;
  if (answer != IDYES) return false;
  // A save that failed or whose dialog was cancelled must not lose the
  // changes to the file that replaces them.
  return saveCurrentProject();
}

bool FileCommands::TakeOverEdits() {
  EditingTabsOutcome tabs;
  if (takeOverEditingTabs) tabs = takeOverEditingTabs();
  if (tabs.cancelled) return false;
  if (!tabs.projectEditTakenOver) {
    if (!modified()) return true;
    const int answer =
        currentUiServices().messageBox("Das Projekt wurde ge\xC3\xA4ndert!\n\xC3\x84nderungen Speichern?", "Achtung",
                                       MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
  }
  // A failed write keeps the project open as well as a cancelled dialog:
  // closing or replacing it then would lose the changes.
  return saveCurrentProject();
}

void FileCommands::Projekt1Click() {
  if (!TakeOverEdits()) return;
  m_state.FreeProject(&m_state.project);
  m_state.NewProject();
  m_state.UpdateRecentFiles(nullptr);
}

void FileCommands::Projektffnen1Click(bool asTemplate) {
  FileDialogRequest request;
  request.filter = asTemplate ? kTemplateFilter : kProjectFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen) return;
  if (!SaveFirst()) return;
  m_state.LoadProjectFile(chosen->path.c_str(), asTemplate, nullptr);
}

void FileCommands::ToolButton5Click() {
  FileDialogRequest request;
  request.filter = kBothFilter;
  request.filterIndex = 1;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen) return;
  if (!SaveFirst()) return;
  // The filter chosen decides, whatever the file's extension.
  m_state.LoadProjectFile(chosen->path.c_str(), chosen->filterIndex == 2, nullptr);
}

void FileCommands::Open1Click(int tag) {
  const StringList& recent = m_state.settings.recentFiles;
  if (tag < 0 || static_cast<std::size_t>(tag) >= recent.count() || recent[tag].empty()) return;
  // The item's path is taken before the question: a save there moves the
  // list, and the item clicked must still be the file opened.
  const std::string path = recent[tag];
  if (!SaveFirst()) return;
  m_state.LoadProjectFile(path.c_str(), ProjectFileKind(path) == 2, nullptr);
}

int FileCommands::SaveProjectAs(bool asTemplate) {
  FileDialogRequest request;
  request.defaultExtension = asTemplate ? "kdv" : "kdr";
  request.filter = asTemplate ? kTemplateFilter : kProjectFilter;
  if (!asTemplate) request.fileName = m_state.proposedProjectPath;
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen) return kSaveAsCancelled;
  const std::string path = chosen->path;
  // The writer shows its own message; the project stays bound to the file
  // it came from, so a failed write must not rename it.
  if (!m_state.SaveProjectFile(path.c_str())) return kSaveAsFailed;
  if (asTemplate) {
    m_state.projectPath.clear();
    if (m_state.window != nullptr) m_state.window->SetCaption("Kordala Vorlage " + path);
  } else {
    m_state.projectPath = path;
    if (m_state.window != nullptr) m_state.window->SetCaption("Kordala " + path);
  }
  return kSaveAsSaved;
}

int FileCommands::ProjectFileKind(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return 0;
  return path.substr(dot) == ".kdv" ? 2 : 0;
}

FileCommands::DropName FileCommands::ClassifyDropName(std::string_view fileName) {
  const std::size_t length = fileName.size();
  if (length <= 4) return DropName::Ignored;
  if (fileName[length - 4] != '.') return DropName::Other;
  const char expected[3] = {'K', 'D', 'R'};
  for (int index = 0; index < 3; ++index) {
    const auto letter = static_cast<unsigned char>(fileName[length - 3 + index]);
    if ((letter & 0x5F) != static_cast<unsigned char>(expected[index])) return DropName::Other;
  }
  return DropName::Project;
}

void FileCommands::DropProjectFile(const std::string& path) {
  switch (ClassifyDropName(fileNameOf(path))) {
    case DropName::Ignored:
      return;
    case DropName::Other:
      currentUiServices().messageBox("Keine Projektdatei!", "Achtung", MB_OK);
      return;
    case DropName::Project:
      // A dropped file replaces the project like any other open: ask first.
      if (!SaveFirst()) return;
      m_state.LoadProjectFile(path.c_str(), false, nullptr);
      return;
  }
}

void FileCommands::Speichernals1Click() {
  FileDialogRequest request;
  request.defaultExtension = "kdb";
  request.filter = kSheetFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen) return;
  // A sheet file holds nothing but its count of objects, 0 (little-endian).
  const std::uint8_t count[4] = {0, 0, 0, 0};
  writeFileThroughTemp(chosen->path, count, sizeof count, 0666);
}

void FileCommands::ffnen1Click() {
  FileDialogRequest request;
  request.filter = kSheetFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen) return;
  m_state.LoadBlattFile(chosen->path.c_str());
}

}  // namespace kd
