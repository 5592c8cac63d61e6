// The project file reader: the four-byte header of project and template
// files and the reading of their chunk stream into a project, record by
// record, through the record factories (so that the project tree, the
// choice lists and the sheet tabs of the current project follow).
//
// readProjectChunks() is the format side of the chunk container for project
// files: the structure check of every chunk against its parent, the record
// it makes, the size check of its payload, the texts, pictures and the
// bindings of tree nodes. EditorState::LoadProjectFile (project_load.cpp)
// adds the file, the header and version handling, the messages and the
// window's state around it.
//
// Files of older chunk versions store some records in other layouts. The
// reader never decodes such a payload itself: a ChunkImageConversion for
// the file's version turns each stored byte image into the present layout
// before the record is decoded from it.
//
// Nothing read from the file is trusted: every count, length and size is
// bounded by the payload it came with. Plain C++, no Qt. Called by the open
// commands of the main window and by the project merge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/chunk_format.h"

namespace kd {

class ChunkInput;
class EditorState;
class LoadErrorReport;
struct Projektdefinition;

// The header of a project or template file.
struct ProjectFileHeader {
  // Bytes 0 and 1 hold at least the one-bits of "K" and "D" (so "kd" passes).
  bool lettersMatch = false;
  // 10 x (byte 2 - '0') + (byte 3 - '0'); meaningful only when lettersMatch.
  int version = 0;
  std::array<std::uint8_t, 4> bytes{};
};

ProjectFileHeader parseProjectFileHeader(std::span<const std::uint8_t, 4> bytes);

// The chunk versions a project file may have.
inline constexpr int kCurrentProjectVersion = 16;
inline constexpr int kFirstChunkVersion = 10;
inline constexpr int kFirstLegacyVersion = 5;

// Turns the stored byte image of a record of an older chunk version into
// the present layout. One object serves one read of one file.
class ChunkImageConversion {
 public:
  virtual ~ChunkImageConversion() = default;
  // The payload size the file's version stores for a record of the tag
  // whose present stored size is `presentSize`; the size check (code 3)
  // compares the payload with it.
  virtual std::size_t storedSize(ChunkTag tag, std::size_t presentSize) const = 0;
  // Converts `storedImage` (storedSize bytes: the payload, cut or completed
  // with zeros) into `present`, which holds the record's bytes as its
  // factory made them. Called only when the two sizes differ.
  virtual void toPresentLayout(ChunkTag tag, std::span<const std::uint8_t> storedImage,
                               std::span<std::uint8_t> present) const = 0;
};

// The conversion of a chunk version older than the current one; null when
// the version's records need none.
std::unique_ptr<ChunkImageConversion> chunkImageConversionFor(int version);

// Where and how a chunk stream is read.
struct ProjectReadTarget {
  // The slot the project is made in: the editor's current-project slot, or
  // a second project's slot that the caller owns. Must be empty.
  std::unique_ptr<Projektdefinition>* slot = nullptr;
  // The file's chunk version (10 to 16).
  int version = kCurrentProjectVersion;
  // Null for the current version.
  const ChunkImageConversion* conversion = nullptr;
  // Called before each chunk with the stream position (progress).
  std::function<void(std::uint64_t position)> progress;
};

// What a read of a chunk stream gave.
struct ProjectReadResult {
  // The stream ended cleanly (no chunk cut off, the error state clear).
  bool streamComplete = false;
  // Messages for the user beyond the error list (pictures that could not
  // be decoded), Windows-1252 lines.
  std::string messageText;
};

// Reads the chunk stream that follows the header into target.slot, through
// the editor's factories; damaged chunks go to `report`.
ProjectReadResult readProjectChunks(EditorState& editor, ChunkInput& input, const ProjectReadTarget& target,
                                    LoadErrorReport& report);

// Texts of the loader (UTF-8).
inline constexpr const char* kProjectLoadFailedText = "Fehler beim laden der Projekt-Daten";
inline constexpr const char* kUnsupportedVersionText =
    "Die Version der Projektdatei wird nicht von der Programmversion unterst\xC3\xBCtzt!";
inline constexpr const char* kBeforeVersion5Text =
    "Diese Pogrammversion unterst\xC3\xBCtzt keine Projektdateien\n die mit einer Version vor 5.0.0 abgespeichert "
    "wurden!";
inline constexpr const char* kLegacyIntoSecondProjectText =
    "Diese Funktion unterst\xC3\xBCtzt keine Projektdateien\n die mit einer Version vor 6.0.0 erzeugt wurden!";

}  // namespace kd
