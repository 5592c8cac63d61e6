// The library backup file ("*.dbs"): the whole library (groups, symbols
// with their drawings, components) as the header "DB01" followed by chunks
// of the project files' container, and the synchronisation that reads such a
// file, or the symbols and components of a project file, back into the
// library.
//
// Both run on the library the main window owns (LibraryDatabase) and show
// their own messages through the UI services; the synchronisation's data
// errors go to the window's error list. Plain C++, no Qt. Called by the
// library manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/stored_record.h"

namespace kd {

class ChunkOutput;
class LibraryDatabase;
class LoadErrorSink;
struct Bauteildefinition;
struct Gruppendefinition;
struct Symboldefinition;

#pragma pack(push, 1)
// Group record of a backup file (chunk GRP), 28 bytes; the name follows as
// a STR child.
// OFFSET SIZE DESCRIPTION
//      0    8 ID
//      8    8 OwnerID, 0 = directly under a root branch
//     16    4 name length (not used when reading)
//     20    4 pointer slot (the name), written 0
//     24    1 Art (0 symbol group ... 4 component root)
//     25    3 0
struct BackupGroupStored {
  std::uint64_t id = 0;
  std::uint64_t ownerId = 0;
  std::int32_t nameLength = 0;
  std::uint32_t nameSlot = 0;
  std::uint8_t art = 0;
  std::uint8_t field25[3]{};
};
#pragma pack(pop)
KD_STORED_SIZE(BackupGroupStored, 28);
KD_STORED_AT(BackupGroupStored, id, 0);
KD_STORED_AT(BackupGroupStored, ownerId, 8);
KD_STORED_AT(BackupGroupStored, nameLength, 16);
KD_STORED_AT(BackupGroupStored, nameSlot, 20);
KD_STORED_AT(BackupGroupStored, art, 24);
KD_STORED_AT(BackupGroupStored, field25, 25);

// Errors of the backup writer; each has its message (backupErrorMessage).
struct BackupError {
  enum : int {
    Written = 0,
    NoFileName = 1,
    WriteFailed = 2,
    DatabaseQuery = 3,
    NotCreated = 6,
    TooLarge = 7,
  };
};

// The message of a backup error (UTF-8), empty for Written.
std::string backupErrorMessage(int error);

// Writes "DB01" and the library's chunks to `output`, loading drawings that
// are not in memory yet; the first error stops the writing. A BackupError.
// A symbol whose stored drawing cannot be read (damaged or of an unknown
// version) is left out, without a message, so that one damaged row does not
// stop every backup; `leftOut` (when given) gets one line for each.
int writeLibraryBackupStream(LibraryDatabase& library, ChunkOutput& output,
                             std::vector<std::string>* leftOut = nullptr);

// The summary of a backup that left entries out (UTF-8): one line per entry.
std::string backupLeftOutMessage(const std::vector<std::string>& leftOut);

// The three lists a backup holds, in the order they are written.
struct LibraryLists {
  const Gruppendefinition* groups = nullptr;
  Symboldefinition* symbols = nullptr;
  Bauteildefinition* components = nullptr;
};

// The same from lists outside a database (the generator of the shipped
// standard library): a symbol without a drawing is written as SYM and END
// alone.
int writeLibraryBackupStream(const LibraryLists& lists, ChunkOutput& output);

// Writes the backup to `fileName` through a temporary file beside it, which
// replaces the target only once the last byte was written; on an error an
// earlier file of that name stays as it was and the error's message is
// shown (caption "Achtung Fehler!"). A backup that left damaged entries out
// shows backupLeftOutMessage (caption "Datenbank sichern"). A library not
// read at the start writes nothing and shows database message 0. Returns
// the BackupError.
int WriteLibraryBackup(LibraryDatabase& library, const std::string& fileName);

// The library manager's counters of one synchronisation.
struct SyncCounters {
  int addedGroups = 0;
  int newSymbols = 0;
  int newerSymbols = 0;
  int newComponents = 0;
  int newerComponents = 0;
};

// The library manager's progress bar: its maximum is set to the file's
// length, its position to the bytes read.
class SyncProgress {
 public:
  virtual ~SyncProgress() = default;
  virtual void setMaximum(std::uint64_t maximum) = 0;
  virtual void setPosition(std::uint64_t position) = 0;
};

// Flags of SynchronizeLibrary: the library manager's check marks.
inline constexpr std::uint8_t kSyncAskNewerVersions = 2;  // "Frage bei neuerer Symbolversion"
inline constexpr std::uint8_t kSyncAskNewSymbols = 4;     // "Frage bei neuen Symbolen"

// The question mask of the flags: 4, plus 1 unless newer versions are asked
// about, plus 2 unless new entries are.
std::uint8_t syncQuestionMask(std::uint8_t flags);

// Takes the symbols and components of a backup file, or of a project file
// ("KD" of version 10 or later), into the library (LibraryDatabase::
// ImportToLibrary with the file's groups), filing new entries under
// `mainId` (200 or 300), and raises the counters. The file is read once
// without changing anything; only a file that reads without damage (data
// errors other than the not evaluated BOX and IDL chunks, a cut-off end)
// is then read again and taken over, so a damaged file changes nothing.
// The data errors go to `errors` (when given); refusals are shown as
// messages. A library not read at the start takes nothing (database
// message 0).
void SynchronizeLibrary(LibraryDatabase& library, LoadErrorSink* errors, const std::string& fileName,
                        SyncProgress* progress, std::uint8_t flags, std::uint64_t mainId, SyncCounters& counters);

// The file of the standard library shipped in the program's folder.
inline constexpr const char* kStandardLibraryFileName = "Standardbibliothek.dbs";

// Fills the standard area of a library just created from the shipped file:
// one synchronisation that takes every entry without a question, then the
// summary ("Summe") once anything was taken over. A missing, refused or
// damaged file gives the synchronisation's message and leaves the library
// empty.
void FillStandardLibrary(LibraryDatabase& library, LoadErrorSink* errors, const std::string& fileName,
                         SyncProgress* progress);

}  // namespace kd
