// Opening a project or template file: the file, its header and version, the
// reading of the chunk stream (project_chunk_reader.cpp), the messages of a
// failed load, the error list of a damaged one, and the window's state
// before and after reading into the current project.
#include <cerrno>
#include <optional>
#include <string>

#include "model/chunk_reader.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// How a load ended, for the message of a failure.
struct LoadOutcome {
  bool failed = true;
  std::string systemError;  // the file could not be opened (UTF-8)
  bool versionBelow5 = false;
  std::string messageText;  // UTF-8
};

constexpr const char* kFileNotOpenedText =
    "Die Datei konnte nicht ge\xC3\xB6"
    "ffnet werden";
constexpr const char* kOpenFailedCaption =
    "Fehler beim \xC3\xB6"
    "ffnen des Projekts";

constexpr int kProgressDone = 10001;
constexpr int kProgressScale = 10000;

void showFailure(const LoadOutcome& outcome, const std::string& path) {
  UiServices& ui = currentUiServices();
  constexpr unsigned kFlags = MB_OK | MB_ICONWARNING;
  if (!outcome.systemError.empty()) {
    ui.messageBox(fileErrorMessage(kFileNotOpenedText, path, outcome.systemError), kOpenFailedCaption, kFlags);
  } else if (outcome.versionBelow5) {
    ui.messageBox(kBeforeVersion5Text, "Achtung!", kFlags);
  } else {
    ui.messageBox(outcome.messageText.empty() ? std::string(kProjectLoadFailedText) : outcome.messageText,
                  "Achtung Fehler!", kFlags);
  }
}

std::string headerText(const ProjectFileHeader& header) {
  return cp1252::toUtf8(std::string_view(reinterpret_cast<const char*>(header.bytes.data()), header.bytes.size()));
}

// What the header says about a file before anything is read from it: a
// message for a file this program does not read, else nothing.
std::optional<LoadOutcome> refusalOf(FileHandle& file, bool intoCurrent, bool haveLegacyReader,
                                     ProjectFileHeader& header) {
  std::uint8_t headerBytes[4] = {};
  const bool haveHeader = file.read(headerBytes, sizeof headerBytes) == static_cast<long long>(sizeof headerBytes);
  header = parseProjectFileHeader(std::span<const std::uint8_t, 4>(headerBytes));
  LoadOutcome refusal;
  if (!haveHeader) {
    refusal.systemError = file.errorText();  // empty when the file is merely short
    return refusal;
  }
  if (!header.lettersMatch) return refusal;
  const int version = header.version;
  if (version < kFirstLegacyVersion) {
    refusal.versionBelow5 = true;
  } else if (version > kCurrentProjectVersion) {
    refusal.messageText = kUnsupportedVersionText;
  } else if (version < kFirstChunkVersion && !intoCurrent) {
    refusal.messageText = kLegacyIntoSecondProjectText;
  } else if (version < kFirstChunkVersion && !haveLegacyReader) {
    refusal.messageText = kProjectLoadFailedText;
  } else {
    return std::nullopt;
  }
  return refusal;
}

}  // namespace

// Step 3 for the current project: the old project goes, the window waits
// for the new one.
void EditorState::beginCurrentProjectLoad() {
  if (PListe != nullptr) PListe->SetUpdate(false);
  FreeProject(&project);
  errno = 0;
  if (Stiftliste != nullptr) {
    Stiftliste->DelListe(-1);
    const char* const kBuiltInPens[] = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};
    for (int key = 0; key < kFirstPenKey; ++key) Stiftliste->AddDaten(kBuiltInPens[key], key, false);
  }
  if (window != nullptr)
    window->ShowStatusText(2,
                           "Projekt wird ge\xC3\xB6"
                           "ffnet");
  clearCurrentSheet();
}

void EditorState::finishCurrentProjectLoad(const char* path, bool failed) {
  projectFontName = "Times New Roman";
  if (project != nullptr && project->standardFont != nullptr && project->standardFont->hasText()) {
    projectFontName = project->standardFont->c_str();
  }
  if (project != nullptr && project->installations != nullptr && project->installations->next == nullptr &&
      PListe != nullptr) {
    if (TreeElement* node = PListe->GetZweig(project->installations->objectId, nullptr)) node->open = true;
  }
  shownProject = project.get();
  if (window != nullptr) window->TabChange();
  if (PListe != nullptr) PListe->SetUpdate(true);
  if (Stiftliste != nullptr) Stiftliste->SetIndex(0);
  if (Leitungsliste != nullptr) Leitungsliste->SetIndex(0);
  if (failed) {
    if (window != nullptr) window->ShowStatusText(2, "Fehlerhaftes Projekt");
  } else {
    ShowProjectStatus(project != nullptr ? project->status : 0, false);
  }
  UpdateRecentFiles(path);
  if (window != nullptr) window->ShowProjectPage();
}

bool EditorState::LoadProjectFile(const char* path, bool isTemplate, std::unique_ptr<Projektdefinition>* slot) {
  const bool current = (slot == nullptr);
  std::unique_ptr<Projektdefinition>* destination = current ? &project : slot;
  const std::string filePath = path != nullptr ? path : "";
  LoadOutcome outcome;

  // A file that cannot be opened, is no project file or has a version this
  // program does not read leaves everything as it was: the open project,
  // its path and its undo history go only once the header promised a file
  // that can be read.
  errno = 0;
  FileHandle file;
  if (!file.open(filePath, FileAccess::Read)) {
    outcome.systemError = file.errorText().empty() ? lastSystemErrorText() : file.errorText();
    showFailure(outcome, filePath);
    return false;
  }
  ProjectFileHeader header;
  const bool haveLegacyReader = static_cast<bool>(loadLegacyProject);
  if (const std::optional<LoadOutcome> refusal = refusalOf(file, current, haveLegacyReader, header)) {
    showFailure(*refusal, filePath);
    return false;
  }

  ShowProgress(0);
  const long long fileLength = file.size();
  LoadErrorReport report;
  if (current) {
    beginCurrentProjectLoad();
    projectPath = isTemplate ? std::string() : filePath;
    if (window != nullptr) {
      window->SetCaption("Kordala " + std::string(isTemplate ? "Vorlage " : "") + filePath +
                         " (Version:" + headerText(header) + ")");
    }
  } else if (window != nullptr) {
    window->ShowStatusText(2, "Projekt wird gelesen");
  }

  bool damaged = false;
  bool picturesOverSum = false;
  const int version = header.version;
  if (version < kFirstChunkVersion) {
    // A failure of the legacy reader is shown like any other; what it read
    // stays in the current project.
    outcome.failed = !loadLegacyProject(file, version);
  } else {
    ProjectReadTarget target;
    target.slot = destination;
    target.version = version;
    target.picturePixels = projectPicturePixels;
    target.progress = [this, fileLength](std::uint64_t position) {
      if (fileLength <= 0) return;
      ShowProgress(static_cast<int>(position * kProgressScale / static_cast<std::uint64_t>(fileLength)));
    };
    FileChunkInput input(file);
    const ProjectReadResult result = readProjectChunks(*this, input, target, report);
    outcome.messageText = cp1252::toUtf8(result.messageText);
    // A file that yields no project never counts as read.
    outcome.failed = !result.streamComplete || *destination == nullptr;
    damaged = result.damaged;
    picturesOverSum = result.picturesOverSum;
  }

  file.close();
  ShowProgress(kProgressDone);
  if (outcome.failed) {
    showFailure(outcome, filePath);
  } else if (picturesOverSum) {
    // The lines of undecodable pictures show only with a failed load; these
    // pictures are whole, left undecoded by our own limit, so the user is told.
    currentUiServices().messageBox(outcome.messageText + kPicturesOverSumText, "Achtung!", MB_OK | MB_ICONWARNING);
  }
  // The error list comes with a failure as well: it says what was lost.
  if (window != nullptr) report.show(*window);
  const bool faulty = outcome.failed || damaged;
  if (current) {
    if (project == nullptr) {
      // The open project went once the header was good; a file that then
      // yields none must not leave the program without one (empty trees,
      // commands with nothing behind them): a new project takes its place,
      // bound to no file and proposing none.
      NewProject();
    } else {
      // What was read of a faulty file must never replace the complete
      // original unasked: the project is bound to no file, and saving asks
      // for a name, proposing the one that was read.
      proposedProjectPath = faulty && !isTemplate ? filePath : std::string();
      if (faulty) projectPath.clear();
    }
    finishCurrentProjectLoad(path, faulty);
  }
  return !outcome.failed;
}

int EditorState::LoadBlattFile(const char* /*path*/) {
  return 1;
}

}  // namespace kd
