// Saving the current project to a file: the temporary file beside the
// target, the ".bak" copy of the old file, the replacement of the target,
// the messages of a failed save and the effects of a successful one.
//
// The target is only ever replaced by an atomic rename of the complete
// temporary file, so a failure at any step leaves the old file as it was.
// The backup is made as a second name of the old file (a hard link, or a
// copy where links are not possible) before the rename, never by moving the
// old file away first. The temporary file reaches the disk before the
// rename and the rename before success is reported, so a power loss leaves
// the old file or the new one, never an empty one. A target that is a
// symbolic link stays a link: the file it points to is replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_writer.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/file_io.h"
#include "platform/core/little_endian.h"
#include "platform/core/ui_services.h"

namespace kd {

std::string projectTempFileName(ObjectId id) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint8_t idBytes[sizeof id];
  storeLe(idBytes, id);
  std::string name;
  for (const std::uint8_t byte : idBytes) {
    name += kHex[byte >> 4];
    name += kHex[byte & 0x0F];
  }
  return name + ".kdr";
}

std::string projectBackupPath(const std::string& targetPath) {
  const std::size_t nameStart = targetPath.rfind('/') == std::string::npos ? 0 : targetPath.rfind('/') + 1;
  const std::size_t dot = targetPath.rfind('.');
  if (dot != std::string::npos && dot > nameStart && targetPath.size() - dot - 1 == 3) {
    return targetPath.substr(0, dot) + ".bak";
  }
  return targetPath + ".bak";
}

std::string projectSaveMessage(int code, const std::string& tempName) {
  switch (code) {
    case SaveCode::NoFileName:
      return "Es wurde kein Dateiname angegeben";
    case SaveCode::WriteFailed:
      return "Fehler beim schreiben in die Datei";
    case SaveCode::OldBackupNotDeleted:
      return "Die alte Backup-Datei kann nicht gelöscht werden,\n das Projekt wurde NICHT gespeichert!";
    case SaveCode::BackupNotMade:
      return "Es konnte keine Backup-Datei angelegt werden,\n das Projekt wurde NICHT gespeichert!";
    case SaveCode::NotOverwritable:
      return "Die Datei kann nicht überschrieben werden!\n(Schreibschutz oder keine Rechte)";
    case SaveCode::NotCreated:
      return "Die Datei konnte nicht angelegt werden";
    case SaveCode::ProgramError:
      return "Programmfehler oder nicht genug Speicher";
    case SaveCode::RenameFailed:
      return "Die Temporäre Datendatei:\n" + tempName + "\nkann nicht in den gewollten Dateinamen geändert werden!";
    default:
      return "Fehler beim abspeichern der Projekt-Daten";
  }
}

namespace {

bool pathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Makes the folder's entries (a rename) durable.
void syncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

bool copyFile(const std::string& from, const std::string& to) {
  std::vector<std::uint8_t> bytes;
  if (!readWholeFile(from, bytes)) return false;
  FileHandle file;
  if (!file.create(to, 0666)) return false;
  const bool written = file.write(bytes.data(), bytes.size()) == static_cast<long long>(bytes.size());
  file.close();
  if (!written) std::remove(to.c_str());
  return written;
}

// Gives the old file its backup name as well, keeping it under its own name.
bool makeBackup(const std::string& target, const std::string& backup) {
  if (::link(target.c_str(), backup.c_str()) == 0) return true;
  return copyFile(target, backup);
}

struct SavePlan {
  std::string target;
  bool targetExists = false;
  int targetPermissions = -1;  // the old file's permission bits, kept by the new one
  bool backup = false;
  std::string backupPath;
  std::string tempName;
  std::string tempPath;
  // What a failure concerns, for its message: the file and the system's reason.
  std::string failedFile;
  std::string failureReason;

  int fail(int code, const std::string& file, const std::string& reason = lastSystemErrorText()) {
    failedFile = file;
    failureReason = reason;
    return code;
  }
};

// Steps before anything is written: the target's state and the backup.
int prepareSave(const char* path, bool backupsOn, SavePlan& plan) {
  if (path == nullptr || *path == '\0') return SaveCode::NoFileName;
  plan.target = followLinks(path);
  plan.targetExists = pathExists(plan.target);
  // A named pipe or a device (also one reached through a link) is no file
  // of the program's: the rename put a plain file in its place and the
  // backup's second name kept the pipe or device under ".bak".
  struct stat kind {};
  if (plan.targetExists && ::stat(plan.target.c_str(), &kind) == 0 && !S_ISREG(kind.st_mode) &&
      !S_ISDIR(kind.st_mode)) {
    return plan.fail(SaveCode::NotOverwritable, plan.target, systemErrorText(ENXIO));
  }
  if (plan.targetExists && !isOverwritable(plan.target)) return plan.fail(SaveCode::NotOverwritable, plan.target);
  struct stat info {};
  if (plan.targetExists && ::stat(plan.target.c_str(), &info) == 0) {
    plan.targetPermissions = static_cast<int>(info.st_mode & 07777);
  }
  plan.backup = backupsOn;
  if (plan.backup) {
    plan.backupPath = projectBackupPath(plan.target);
    if (plan.backupPath == plan.target) {
      plan.backup = false;  // "x.bak" would be its own backup
    } else if (pathExists(plan.backupPath) && !isOverwritable(plan.backupPath)) {
      const int answer = currentUiServices().messageBox(
          "Die jetzige Backupdatei kann nicht gelöscht werden!\nSoll ohne ein Backup fortgesetzt werden?", "Achtung",
          MB_YESNOCANCEL);
      if (answer != IDYES) return plan.fail(SaveCode::OldBackupNotDeleted, plan.backupPath, systemErrorText(EACCES));
      plan.backup = false;
    }
  }
  // The temporary file lies in the target's folder, so that the final rename
  // never crosses file systems; a name already taken is not reused.
  do {
    plan.tempName = projectTempFileName(NewObjectId());
    plan.tempPath = folderOf(plan.target) + plan.tempName;
  } while (pathExists(plan.tempPath));
  return SaveCode::Saved;
}

// Replaces the target with the complete temporary file.
int replaceTarget(SavePlan& plan) {
  if (plan.targetExists && plan.backup) {
    // unlink, not remove: a folder that happens to bear the backup's name is
    // no old backup and is never deleted (remove would take an empty one).
    if (pathExists(plan.backupPath) && ::unlink(plan.backupPath.c_str()) != 0) {
      return plan.fail(SaveCode::OldBackupNotDeleted, plan.backupPath);
    }
    if (!makeBackup(plan.target, plan.backupPath)) return plan.fail(SaveCode::BackupNotMade, plan.backupPath);
  }
  if (std::rename(plan.tempPath.c_str(), plan.target.c_str()) != 0) {
    return plan.fail(SaveCode::RenameFailed, plan.target);
  }
  syncFolder(folderOf(plan.target));
  return SaveCode::Saved;
}

// A title block whose edit is open carries that edit's measures and height:
// its settings act on the block itself, for the sheets to show them. Until
// the edit is taken over, the file gets the block as it was; saved as it
// stands, an edit left with "Nein" (or saved while open and then cancelled)
// put "Absolut" or a new height into the project for good.
class TitleBlocksAsBeforeTheirEdits {
 public:
  explicit TitleBlocksAsBeforeTheirEdits(const SheetTabs* tabs) {
    for (int tab = 0; tabs != nullptr && tab < tabs->TabCount(); ++tab) {
      const Ansichtsdefinition* view = tabs->TabView(tab);
      if (view == nullptr || view->editing == nullptr || view->editing->titleBlock == nullptr) continue;
      Schriftfelddefinition* block = view->editing->titleBlock;
      m_edited.push_back({block, block->flags, block->height});
      block->flags = view->editing->titleBlockFlags;
      block->height = view->editing->titleBlockHeight;
    }
  }
  ~TitleBlocksAsBeforeTheirEdits() {
    for (auto edited = m_edited.rbegin(); edited != m_edited.rend(); ++edited) {
      edited->block->flags = edited->flags;
      edited->block->height = edited->height;
    }
  }
  TitleBlocksAsBeforeTheirEdits(const TitleBlocksAsBeforeTheirEdits&) = delete;
  TitleBlocksAsBeforeTheirEdits& operator=(const TitleBlocksAsBeforeTheirEdits&) = delete;

 private:
  struct Edited {
    Schriftfelddefinition* block;
    std::int32_t flags;
    std::int32_t height;
  };
  std::vector<Edited> m_edited;
};

}  // namespace

bool EditorState::SaveProjectFile(const char* path) {
  if (window != nullptr) window->ProjectSaving();
  SavePlan plan;
  int code = prepareSave(path, settings.block.makeBackup != 0, plan);
  if (code == SaveCode::Saved) {
    FileHandle file;
    if (!file.create(plan.tempPath, 0666)) {
      // The temporary file lies beside the target: what the user chose is
      // what cannot be created there.
      code = plan.fail(SaveCode::NotCreated, plan.target, file.errorText());
    } else {
      if (plan.targetPermissions >= 0) {
        ::fchmod(file.descriptor(), static_cast<mode_t>(plan.targetPermissions));
      }
      ProjectWriteContext context;
      context.today = dateOnly(currentClock().now());
      if (undoHistory != nullptr) {
        context.sheetModified = [this](const Blattdefinition* sheet) { return undoHistory->IsModified(sheet); };
      }
      context.reportPictureError = [](const std::string& text) {
        currentUiServices().messageBox(text, "Fehler", MB_OK);
      };
      FileChunkOutput output(file);
      ChunkWriter writer(output);
      const TitleBlocksAsBeforeTheirEdits unfinishedEdits(Tab);
      code = writeProjectChunks(writer, project.get(), context);
      if (code == SaveCode::Saved && !file.flush()) code = SaveCode::WriteFailed;
      if (code == SaveCode::WriteFailed) plan.fail(code, plan.target, file.errorText());
      file.close();
      // An incomplete temporary file is of no use to anyone.
      if (code != SaveCode::Saved) std::remove(plan.tempPath.c_str());
    }
  }
  if (code == SaveCode::Saved) code = replaceTarget(plan);
  if (code != SaveCode::Saved) {
    const std::string text = projectSaveMessage(code, plan.tempName);
    currentUiServices().messageBox(
        plan.failedFile.empty() ? text : fileErrorMessage(text, plan.failedFile, plan.failureReason), "Achtung Fehler!",
        MB_OK | MB_ICONWARNING);
    return false;
  }
  UpdateRecentFiles(path);
  if (undoHistory != nullptr) undoHistory->MarkSaved();
  proposedProjectPath.clear();
  // The file now holds this project whole: a "Fehlerhaftes Projekt" from its load no longer holds.
  if (project != nullptr) ShowProjectStatus(project->status, false);
  return true;
}

void EditorState::SpeichernExecute() {
  if (!projectPath.empty() && project != nullptr) {
    SaveProjectFile(projectPath.c_str());
  } else if (window != nullptr) {
    window->SaveProjectAs(false);
  }
}

}  // namespace kd
