// The title-block file ("*.kff"): one title block (header, element array and
// text block) on its own, so that it can be kept apart from any project and
// given to other projects and installations.
//
// Layout (little-endian):
// OFFSET SIZE DESCRIPTION
//      0    4 magic "Fuss"
//      4    2 version as two ASCII digits: "02" is written, "01" and "02" read
//      6    1 marker A: 'c' the element part follows, 11 there is none
//      7    1 marker B: 'c' the text part follows, 11 there is none
//      8   16 the title block's stored header (SchriftfelddefinitionStored)
//     24    4 element part (marker A 'c' only): int32 element count n
//     28 80*n the elements in their stored layout
//   then    4 text part (marker B 'c' only): int32 text block length L
//   then    L the text block
// Version 1 numbered the element kinds without the Bezier kind (2): every
// kind above 1 of such a file is one higher today.
//
// Plain encoding and decoding without I/O or messages; the editor state's
// LoadTitleBlockFile and SaveTitleBlockFile (title_block_commands.cpp) do the
// file handling. Nothing read from a file is trusted: a count or length that
// the bytes cannot hold makes the file damaged. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/catalogue_records.h"

namespace kd {

inline constexpr const char* kTitleBlockFileExtension = "kff";
inline constexpr const char* kTitleBlockFileFilter = "Schriftfelddatei|*.kff";

inline constexpr std::uint8_t kTitleBlockPartPresent = 'c';
inline constexpr std::uint8_t kTitleBlockPartAbsent = 11;

enum class TitleBlockFileStatus {
  Ok,
  WrongFormat,   // no "Fuss" at the start
  WrongVersion,  // a version other than 1 or 2
  Damaged,       // unknown marker, or a part shorter than it claims
};

// The magic and version of a file's first bytes (at least the first six,
// or the whole file): Ok, WrongFormat or WrongVersion.
TitleBlockFileStatus checkTitleBlockFileStart(std::span<const std::uint8_t> bytes);

// Decodes a whole title-block file. On Ok, `out` receives the new title block
// (elements converted from version 1 where needed); otherwise it is untouched.
TitleBlockFileStatus decodeTitleBlockFile(std::span<const std::uint8_t> bytes,
                                          std::unique_ptr<Schriftfelddefinition>* out);

// The file bytes of a title block, version "02". The element part is written
// when there are elements, the text part when the text block is not empty.
std::vector<std::uint8_t> encodeTitleBlockFile(const Schriftfelddefinition& titleBlock);

}  // namespace kd
