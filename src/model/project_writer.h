// The project file writer: saves a project (or template, the same content)
// as the header "KD16" followed by the project as a tree of chunks, and the
// safe replacement of the target through a temporary file, an optional
// ".bak" copy of the old file and a rename.
//
// writeProjectChunks() turns the model into the chunk stream on any chunk
// output (a file, or memory in tests); EditorState::SaveProjectFile (the
// "Speichern" path, defined in project_writer.cpp) adds the file handling,
// the messages and the effects of a successful save. The writer reads the
// model and changes only the change dates of modified sheets. Plain C++, no
// Qt; the reader of the same format must read back exactly what this writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/object_id.h"

namespace kd {

class ChunkWriter;
struct Blattdefinition;
struct Bilddefinition;
struct Projektdefinition;

// Result codes of a save; each has its message (projectSaveMessage).
struct SaveCode {
  enum : int {
    Saved = 0,
    NoFileName = 1,
    WriteFailed = 2,
    OldBackupNotDeleted = 3,
    BackupNotMade = 4,
    NotOverwritable = 5,
    NotCreated = 6,
    ProgramError = 7,
    RenameFailed = 9,
  };
};

// What the chunk writer needs besides the project.
struct ProjectWriteContext {
  // Today's date (no time): a sheet created on another day whose history
  // reports changes gets it as its change date.
  double today = 0.0;
  // Whether the undo history reports changes to the sheet; empty: none.
  std::function<bool(const Blattdefinition*)> sheetModified;
  // A picture record without a picture: shows the data error (UTF-8 text);
  // empty: not shown. Writing goes on without the picture's data.
  std::function<void(const std::string&)> reportPictureError;
};

// Writes the header and the chunk tree of `project` (null: code 7 after the
// header), then the closing END, and flushes. Returns a SaveCode; the first
// error stops the writing (nothing more is written, no flush).
int writeProjectChunks(ChunkWriter& writer, Projektdefinition* project, const ProjectWriteContext& context);

// The temporary file's name: the eight bytes of the ID in memory order (low
// half first, each half least significant byte first) as 16 lower-case hex
// digits, then ".kdr".
std::string projectTempFileName(ObjectId id);

// The backup of a target: ".bak" in place of the file name's extension when
// its last dot is followed by exactly three characters, otherwise appended
// ("/a/plan.kdr" -> "/a/plan.bak", "/a.b/plan" -> "/a.b/plan.bak",
// "plan.data" -> "plan.data.bak"). A leading dot starts no extension.
std::string projectBackupPath(const std::string& targetPath);

// The message of a failed save (UTF-8); `tempName` (without folder) is named
// by the rename failure.
std::string projectSaveMessage(int code, const std::string& tempName);

// The data error shown for a picture record without a picture.
std::string pictureDataErrorMessage(const Projektdefinition& project, const Bilddefinition& picture);

}  // namespace kd
