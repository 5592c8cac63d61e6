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
// before the record is decoded from it. Saving writes the present layouts
// under "KD16"; older versions are never written.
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
#include "model/object_id.h"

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

// What the image of an older version held that the present record keeps
// outside its stored bytes.
struct ConversionNotes {
  // A component link of a placed symbol (versions 10 to 15, offset 112) or
  // of a terminal point (version 15, offset 48); the record's ID links gain
  // it. 0 = none.
  ObjectId idLink = 0;
  // A terminal strip of versions 10 to 12 had more than 4 levels and was
  // limited to 4 (code 12 with the strip's name).
  bool levelCountLimited = false;
};

// Turns the stored byte images of records of an older chunk version (10 to
// 15) into the present layout before they are decoded: the layouts that
// were written against 32-bit memory offsets, fields that moved, values
// that older versions did not have. One object serves one read of one file.
// (project_old_versions.cpp)
class ChunkImageConversion {
 public:
  // `pathDescriptionFontSize`: the settings' default for new installations,
  // which installations of versions 10 and 11 get (they had no such field).
  ChunkImageConversion(int version, std::int32_t pathDescriptionFontSize)
      : m_version(version), m_pathDescriptionFontSize(pathDescriptionFontSize) {}

  // The payload size the file's version stores for a record of the tag
  // whose present stored size is `presentSize`; the size check (code 3)
  // compares the payload with it.
  std::size_t storedSize(ChunkTag tag, std::size_t presentSize) const;
  // Converts `storedImage` (storedSize bytes: the payload, cut or completed)
  // into `present`, which holds the record's bytes as its factory made them;
  // the two must not overlap. Called for every fixed-size record of the
  // file. Terminal strips of versions 10 to 14 go through
  // terminalStripImage instead.
  ConversionNotes toPresentLayout(ChunkTag tag, std::span<const std::uint8_t> storedImage,
                                  std::span<std::uint8_t> present) const;
  // Fixes one 80-byte drawing element in place (free graphics and every
  // element of an element array).
  void fixElement(std::span<std::uint8_t> element) const;
  // Versions 10 to 14 keep a terminal strip's designation inside the record.
  bool stripKeepsDesignation() const { return m_version <= kLastInlineDesignationVersion; }
  // The image of such a strip in the layout of versions 13 and 14
  // (kOldTerminalStripSize bytes) for EditorState::ConvertKlemmleiste: the
  // stored image of versions 10 to 12 gains its position counter and at most
  // 4 levels.
  std::vector<std::uint8_t> terminalStripImage(std::span<const std::uint8_t> storedImage, ConversionNotes& notes) const;

  static constexpr int kLastInlineDesignationVersion = 14;
  static constexpr std::size_t kOldTerminalStripSize = 92;

 private:
  int m_version;
  std::int32_t m_pathDescriptionFontSize;
};

// The conversion of a chunk version older than the current one; null for
// the current version.
std::unique_ptr<ChunkImageConversion> chunkImageConversionFor(int version, std::int32_t pathDescriptionFontSize);

// The pixels the pictures of one project may decode together when it is
// read: five times the most one picture may have (1.5 GB of pixels; twenty
// photographs of 24 million pixels). A JPEG of a few hundred bytes can claim
// a picture of 100 million pixels, so without a sum a small file could take
// all the memory there is.
inline constexpr std::int64_t kProjectPicturePixels = 500'000'000;

// Where and how a chunk stream is read.
struct ProjectReadTarget {
  // The slot the project is made in: the editor's current-project slot, or
  // a second project's slot that the caller owns. Must be empty.
  std::unique_ptr<Projektdefinition>* slot = nullptr;
  // The file's chunk version (10 to 16).
  int version = kCurrentProjectVersion;
  // Null: the conversion of `version`, made with the editor's settings.
  const ChunkImageConversion* conversion = nullptr;
  // Called before each chunk with the stream position (progress).
  std::function<void(std::uint64_t position)> progress;
  // The pictures beyond this sum keep their bytes undecoded and are reported
  // like a picture that cannot be decoded.
  std::int64_t picturePixels = kProjectPicturePixels;
};

// What a read of a chunk stream gave.
struct ProjectReadResult {
  // The stream ended cleanly (no chunk cut off or left open, the error
  // state clear).
  bool streamComplete = false;
  // Damage was reported to the error list (anything but the note that an
  // old terminal strip's levels were limited): the project read is not the
  // whole file. (A picture that cannot be decoded keeps its bytes.)
  bool damaged = false;
  // Messages for the user beyond the error list (pictures that could not
  // be decoded), Windows-1252 lines.
  std::string messageText;
  // Pictures were left undecoded because the sum of pixels was reached.
  bool picturesOverSum = false;
};

// Reads the chunk stream that follows the header into target.slot, through
// the editor's factories; damaged chunks go to `report`.
ProjectReadResult readProjectChunks(EditorState& editor, ChunkInput& input, const ProjectReadTarget& target,
                                    LoadErrorReport& report);

// Texts of the loader (UTF-8).
inline constexpr const char* kProjectLoadFailedText = "Fehler beim laden der Projekt-Daten";
inline constexpr const char* kPicturesOverSumText =
    "\n\nDie Bilder des Projekts haben zusammen mehr Bildpunkte, als gezeigt werden k\xC3\xB6nnen. Die genannten "
    "Bilder werden nicht angezeigt, bleiben aber unver\xC3\xA4ndert im Projekt gespeichert.";
inline constexpr const char* kUnsupportedVersionText =
    "Die Version der Projektdatei wird nicht von der Programmversion unterst\xC3\xBCtzt!";
inline constexpr const char* kBeforeVersion5Text =
    "Diese Pogrammversion unterst\xC3\xBCtzt keine Projektdateien\n die mit einer Version vor 5.0.0 abgespeichert "
    "wurden!";
inline constexpr const char* kLegacyIntoSecondProjectText =
    "Diese Funktion unterst\xC3\xBCtzt keine Projektdateien\n die mit einer Version vor 6.0.0 erzeugt wurden!";

}  // namespace kd
