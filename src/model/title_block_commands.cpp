// The title-block commands of the main window that are model logic: reading
// and writing title-block files, assigning a title block to the project or an
// installation, saving one, choosing one to edit, and starting a new symbol.
// The dialogs themselves are the window's: it passes them in as functions
// that show them, so these commands run without a window in tests. Messages
// and the save dialog go through the UI services.
#include <cstring>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/title_block_file.h"
#include "model/undo_history.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Message texts (UTF-8).
constexpr const char* kOpenFailedCaption =
    "Fehler beim \xC3\xB6"
    "ffnen der Schriftfelddatei";
constexpr const char* kOpenFailedText =
    "Die Datei konnte nicht ge\xC3\xB6"
    "ffnet werden";
constexpr const char* kErrorCaption = "Achtung Fehler!";
constexpr const char* kWrongFormatText = "Datenformat der Datei ist nicht korrekt";
constexpr const char* kWrongVersionText = "Falsche Version der Datendatei";
constexpr const char* kDamagedText = "Fehler beim laden der Schriftfeld-Daten";
constexpr const char* kSaveFailedText = "Das Schriftfeld konnte nicht gespeichert werden";
constexpr const char* kSaveFailedCaption = "Fehler";

void warn(const std::string& text, const char* caption) {
  currentUiServices().messageBox(text, caption, MB_OK | MB_ICONWARNING);
}

// Reads an open title-block file and decodes it. A file of another kind is
// refused by its first bytes, before anything more of it is read.
TitleBlockFileStatus readTitleBlockFile(FileHandle& file, std::unique_ptr<Schriftfelddefinition>* slot) {
  constexpr std::size_t kMagicAndVersionSize = 6;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[64 * 1024];
  bool startChecked = false;
  for (;;) {
    const long long got = file.read(buffer, sizeof(buffer));
    // A read error is a short read: the data is damaged.
    if (got < 0) return TitleBlockFileStatus::Damaged;
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (!startChecked && bytes.size() >= kMagicAndVersionSize) {
      startChecked = true;
      const TitleBlockFileStatus status = checkTitleBlockFileStart(bytes);
      if (status != TitleBlockFileStatus::Ok) return status;
    }
  }
  return decodeTitleBlockFile(bytes, slot);
}

std::string installationName(const Anlagendefinition& installation) {
  return std::string(installation.name, strnlen(installation.name, sizeof(installation.name)));
}

}  // namespace

// ------------------------------------------------------------ title-block files

bool EditorState::LoadTitleBlockFile(const char* path, std::unique_ptr<Schriftfelddefinition>* slot) {
  if (path == nullptr || slot == nullptr) return false;
  // The slot is empty whatever follows.
  FreeSchriftfeld(slot);
  FileHandle file;
  if (!file.open(path, FileAccess::Read)) {
    warn(fileErrorMessage(kOpenFailedText, path, file.errorText()), kOpenFailedCaption);
    return false;
  }
  const TitleBlockFileStatus status = readTitleBlockFile(file, slot);
  file.close();
  switch (status) {
    case TitleBlockFileStatus::Ok:
      return true;
    case TitleBlockFileStatus::WrongFormat:
      warn(kWrongFormatText, kErrorCaption);
      return false;
    case TitleBlockFileStatus::WrongVersion:
      warn(kWrongVersionText, kErrorCaption);
      return false;
    case TitleBlockFileStatus::Damaged:
      break;
  }
  warn(kDamagedText, kErrorCaption);
  return false;
}

bool EditorState::SaveTitleBlockFile(const char* path, std::unique_ptr<Schriftfelddefinition>* slot,
                                     std::string* errorText) {
  if (path == nullptr || slot == nullptr || *slot == nullptr) return false;
  const std::vector<std::uint8_t> bytes = encodeTitleBlockFile(**slot);
  // Through a temporary file: a failed write leaves an existing file as it was.
  return writeFileThroughTemp(path, bytes.data(), bytes.size(), 0644, errorText);
}

// ------------------------------------------------------------ assigning

EditorState::TitleBlockChoices EditorState::TitleBlockTargets() const {
  TitleBlockChoices choices;
  if (project == nullptr) return choices;
  choices.entries.push_back({"Gesamtes Projekt", nullptr, project->titleBlock.get()});
  for (Anlagendefinition* installation = project->installations; installation != nullptr;
       installation = installation->next) {
    choices.entries.push_back({installationName(*installation), installation, installation->titleBlock.get()});
  }
  return choices;
}

bool EditorState::IsTitleBlockBeingEdited(const Schriftfelddefinition* titleBlock) const {
  if (titleBlock == nullptr || Tab == nullptr) return false;
  for (int index = 0; index < Tab->TabCount(); ++index) {
    const Ansichtsdefinition* view = Tab->TabView(index);
    if (view != nullptr && view->editing != nullptr && view->editing->titleBlock == titleBlock) return true;
  }
  return false;
}

bool EditorState::AssignTitleBlock(const TitleBlockAssignment& assignment) {
  if (project == nullptr) return false;
  std::unique_ptr<Schriftfelddefinition>* target =
      (assignment.installation != nullptr) ? &assignment.installation->titleBlock : &project->titleBlock;
  // An editing tab must never be left on a freed title block.
  if (IsTitleBlockBeingEdited(target->get())) {
    warn(kTitleBlockBeingEditedText, kTitleBlockBeingEditedCaption);
    return false;
  }
  if (assignment.source == TitleBlockSource::Vorgabeschriftfeld) {
    CreateDefaultTitleBlock(target);
  } else if (!assignment.fileName.empty()) {
    // Read into a fresh slot: a file that cannot be read (its message is
    // shown) must not cost the target the title block it has, nor mark the
    // project modified.
    std::unique_ptr<Schriftfelddefinition> loaded;
    if (!LoadTitleBlockFile(assignment.fileName.c_str(), &loaded)) return false;
    FreeSchriftfeld(target);
    *target = std::move(loaded);
  } else {
    // An installation without its own title block uses the project's.
    FreeSchriftfeld(target);
  }
  // Title blocks are saved with the project but kept in no undo step.
  if (undoHistory != nullptr) undoHistory->MarkModified();
  return true;
}

void EditorState::Schriftfeld1Click(const AssignTitleBlockDialog& runDialog) {
  if (project == nullptr || !runDialog) return;
  const std::optional<TitleBlockAssignment> assignment = runDialog(TitleBlockTargets());
  if (!assignment) return;
  AssignTitleBlock(*assignment);
  if (window != nullptr) window->RequestRepaint();
}

// ------------------------------------------------------------ saving and editing

void EditorState::Schriftfeldspeichern1Click() {
  std::unique_ptr<Schriftfelddefinition>* slot = nullptr;
  if (currentInstallation != nullptr && currentInstallation->titleBlock != nullptr) {
    slot = &currentInstallation->titleBlock;
  } else if (project != nullptr) {
    slot = &project->titleBlock;
  }
  FileDialogRequest request;
  request.defaultExtension = kTitleBlockFileExtension;
  request.filter = kTitleBlockFileFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen || slot == nullptr || *slot == nullptr) return;
  std::string errorText;
  if (!SaveTitleBlockFile(chosen->path.c_str(), slot, &errorText)) {
    // A title block that could not be written is not passed over in silence.
    currentUiServices().messageBox(fileErrorMessage(kSaveFailedText, chosen->path, errorText), kSaveFailedCaption,
                                   MB_OK | MB_ICONERROR);
  }
}

EditorState::TitleBlockChoices EditorState::EditableTitleBlocks() const {
  TitleBlockChoices choices;
  if (project == nullptr) return choices;
  if (project->titleBlock != nullptr) choices.entries.push_back({"Projekt", nullptr, project->titleBlock.get()});
  for (Anlagendefinition* installation = project->installations; installation != nullptr;
       installation = installation->next) {
    if (installation->titleBlock == nullptr) continue;
    if (installation == currentInstallation) choices.preselected = static_cast<int>(choices.entries.size());
    choices.entries.push_back({installationName(*installation), installation, installation->titleBlock.get()});
  }
  choices.listEnabled = choices.entries.size() != 1;
  return choices;
}

void EditorState::Schriftfeldbearbeiten1Click(const ChooseTitleBlockDialog& runDialog) {
  if (project == nullptr) return;
  const TitleBlockChoices choices = EditableTitleBlocks();
  // Nothing to choose from: the edit says that the project has no title block.
  if (choices.entries.empty()) {
    if (window != nullptr) window->EditSchriftfeld(nullptr);
    return;
  }
  int chosen = choices.preselected;
  // The project's title block alone is edited without a question.
  const bool ask = choices.entries.size() >= 2 || choices.entries.front().installation != nullptr;
  if (ask) chosen = runDialog ? runDialog(choices) : -1;
  if (chosen < 0 || chosen >= static_cast<int>(choices.entries.size())) return;
  if (window != nullptr) window->EditSchriftfeld(choices.entries[static_cast<std::size_t>(chosen)].titleBlock);
}

void EditorState::NeuesObjekt1Click() {
  if (window != nullptr) window->EditSymbol(nullptr, 1, nullptr);
}

}  // namespace kd
