// The chunk container: the tagged, checksummed record stream that carries the
// project and template files and the library backup file. This header holds
// what writers and readers share: the tag table, the byte layout of a chunk
// and its piece word, the checksum, the write results, the load-error codes
// and the entries of a reader's open-chunk stack.
//
// The container knows nothing of the records it carries: which tag makes
// which record, how large a payload must be and how a record is named in the
// error list belong to the format that uses it (project files, library
// backup). Plain C++, no Qt, no model records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kd {

// The tag numbers: a tag's index in `ChunkTags`. Readers look tags up from PRJ
// on, so END is only ever the closing tag and MAK never a chunk; a tag outside
// the table reads as Unknown.
// clang-format off
enum class ChunkTag : std::uint8_t {
  END, MAK, PRJ, SYM, LTG, SIT, POT, FUS, BOX, BLD, ERS,
  TLI, PRA, OPT, SEI, BTL, JPG, ANL, BLT, ZCN, VSY, ALT,
  GRD, GRS, STR, TIT, WRT, SMS, KLM, KFO, VBG, VBP, OWR,
  STL, OBJ, BZD, SPA, GRP, PFB, STB, FKT, IDL,
  Unknown,
};
// clang-format on

inline constexpr std::size_t kChunkTagCount = 42;

using ChunkTagBytes = std::array<std::uint8_t, 4>;

// Every tag is the byte 0x99 and three upper-case letters.
inline constexpr std::uint8_t kChunkTagLead = 0x99;

namespace detail {
constexpr ChunkTagBytes chunkTag(const char (&letters)[4]) {
  return {kChunkTagLead, static_cast<std::uint8_t>(letters[0]), static_cast<std::uint8_t>(letters[1]),
          static_cast<std::uint8_t>(letters[2])};
}
}  // namespace detail

// The tag table, indexed by ChunkTag.
inline constexpr std::array<ChunkTagBytes, kChunkTagCount> ChunkTags = {
    detail::chunkTag("END"), detail::chunkTag("MAK"), detail::chunkTag("PRJ"), detail::chunkTag("SYM"),
    detail::chunkTag("LTG"), detail::chunkTag("SIT"), detail::chunkTag("POT"), detail::chunkTag("FUS"),
    detail::chunkTag("BOX"), detail::chunkTag("BLD"), detail::chunkTag("ERS"), detail::chunkTag("TLI"),
    detail::chunkTag("PRA"), detail::chunkTag("OPT"), detail::chunkTag("SEI"), detail::chunkTag("BTL"),
    detail::chunkTag("JPG"), detail::chunkTag("ANL"), detail::chunkTag("BLT"), detail::chunkTag("ZCN"),
    detail::chunkTag("VSY"), detail::chunkTag("ALT"), detail::chunkTag("GRD"), detail::chunkTag("GRS"),
    detail::chunkTag("STR"), detail::chunkTag("TIT"), detail::chunkTag("WRT"), detail::chunkTag("SMS"),
    detail::chunkTag("KLM"), detail::chunkTag("KFO"), detail::chunkTag("VBG"), detail::chunkTag("VBP"),
    detail::chunkTag("OWR"), detail::chunkTag("STL"), detail::chunkTag("OBJ"), detail::chunkTag("BZD"),
    detail::chunkTag("SPA"), detail::chunkTag("GRP"), detail::chunkTag("PFB"), detail::chunkTag("STB"),
    detail::chunkTag("FKT"), detail::chunkTag("IDL"),
};

// The END tag read as a little-endian 32-bit value.
inline constexpr std::uint32_t kEndTagValue = 0x444E4599;

constexpr std::size_t chunkTagNumber(ChunkTag tag) {
  return static_cast<std::size_t>(tag);
}
constexpr const ChunkTagBytes& chunkTagBytes(ChunkTag tag) {
  return ChunkTags[chunkTagNumber(tag)];
}

// The tag number of four tag bytes as a reader sees them: entries PRJ..IDL
// are searched, anything else (END and MAK included) is Unknown.
ChunkTag lookUpChunkTag(std::span<const std::uint8_t, 4> tagBytes);

// Piece sizes. A payload of kSplitThreshold bytes or more is written as a run
// of pieces of kMaxPiecePayload bytes and a last piece with the rest; the
// piece count is one byte, which limits a payload to kMaxChunkPayload bytes.
inline constexpr std::uint32_t kMaxPiecePayload = 0xFFFF;
inline constexpr std::uint32_t kSplitThreshold = 0x10000;
inline constexpr std::uint32_t kMaxPieceCount = 255;
inline constexpr std::uint32_t kMaxChunkPayload = kMaxPieceCount * kMaxPiecePayload;

// Chunk header (little-endian), followed by the payload and a 4-byte checksum:
// OFFSET SIZE DESCRIPTION
//      0    4 tag: 0x99 and three letters (ChunkTags)
//      4    4 length word: bits 0-15 the payload length L of this piece
//             (1..0xFFFF), bits 16-31 L XOR 0xFFFF
//      8    L payload (or, in a piece of a split chunk, the piece word first)
//    8+L    4 checksum: signed 32-bit sum of the payload bytes, each taken
//             as a signed 8-bit value, wrapping in two's complement
#pragma pack(push, 1)
struct ChunkHeader {
  std::uint8_t tag[4];
  std::uint32_t lengthWord;
};
#pragma pack(pop)
static_assert(offsetof(ChunkHeader, tag) == 0);
static_assert(offsetof(ChunkHeader, lengthWord) == 4);
static_assert(sizeof(ChunkHeader) == 8);

// Piece word of a split chunk, between the length word and the payload share
// of every piece (little-endian):
// OFFSET SIZE DESCRIPTION
//      0    1 piece number, counting from 1
//      1    1 piece count
//      2    2 payload length of the last piece (the same in every piece)
#pragma pack(push, 1)
struct ChunkPieceWord {
  std::uint8_t pieceNumber;
  std::uint8_t pieceCount;
  std::uint16_t lastPieceSize;
};
#pragma pack(pop)
static_assert(offsetof(ChunkPieceWord, pieceNumber) == 0);
static_assert(offsetof(ChunkPieceWord, pieceCount) == 1);
static_assert(offsetof(ChunkPieceWord, lastPieceSize) == 2);
static_assert(sizeof(ChunkPieceWord) == 4);

// Framing bytes around one piece's payload: header, piece word, checksum.
inline constexpr std::size_t kPieceFramingSize = sizeof(ChunkHeader) + sizeof(ChunkPieceWord) + 4;

constexpr std::uint32_t makeLengthWord(std::uint16_t length) {
  return static_cast<std::uint32_t>(length) | (static_cast<std::uint32_t>(length ^ 0xFFFFu) << 16);
}
// The length of a length word, or 0 when its halves do not agree.
constexpr std::uint16_t lengthOfLengthWord(std::uint32_t lengthWord) {
  const auto length = static_cast<std::uint16_t>(lengthWord & 0xFFFF);
  return (lengthWord >> 16) == (length ^ 0xFFFFu) ? length : 0;
}
constexpr bool lengthWordIsConsistent(std::uint32_t lengthWord) {
  return (lengthWord >> 16) == ((lengthWord & 0xFFFF) ^ 0xFFFFu);
}

// Adds the bytes as signed 8-bit values to `sum`, wrapping like the stored
// two's-complement 32-bit checksum.
std::uint32_t addToChunkChecksum(std::uint32_t sum, std::span<const std::uint8_t> bytes);
inline std::uint32_t chunkChecksum(std::span<const std::uint8_t> bytes) {
  return addToChunkChecksum(0, bytes);
}

// Results of ChunkWriter::writeChunk; the project writer turns 1, 2 and 7 into
// its own error codes.
enum class ChunkWriteResult : int {
  Written = 0,
  NothingWritten = 1,  // no data, a tag outside the table, or no memory for the piece buffer
  WriteFailed = 2,
  TooLarge = 7,  // the payload needs more than 255 pieces
};

// Codes of the load-error report. Start and Show are the report's own
// operations (LoadErrorReport's constructor/start() and show()); every other
// code adds a message line.
enum class LoadErrorCode : int {
  Start = 0,
  Checksum = 1,          // "Prüfsumme ist Fehlerhaft. Objekt: "
  Structure = 2,         // "Datenstruktur ist Fehlerhaft. Objekt: "
  Size = 3,              // "Fehlerhafte Größe des Objekts: "
  Create = 4,            // "Fehler beim erzeugen des Objekts: "
  MissingEnd = 5,        // "Strukturfehler (Kein Ende) für das Objekt: "
  NotEvaluated = 6,      // "Fehlendes Objekt (wird nicht ausgewertet) in der Laderoutine: "
  PieceWord = 7,         // "Gruppenfehler fürs Objekt: "
  PieceInterrupted = 8,  // "Gruppenfehler beim laden eines Objektes"
  UnknownObject = 9,     // "Unbekanntes Objekt: "
  LengthMismatch = 10,   // "Redundante Größenangabe unterschiedlich. Objekt: "
  Show = 11,
  TerminalLevels = 12,  // "Anzahl Ebenen der Klemmleiste wird auf 4 begrenzt! Klemmleiste: "
};

// One open chunk on a reader's stack. Owned by the ChunkReader; `record` and
// `lastChild` are non-owning pointers into the model that the format builds
// (the record, text or array made from the chunk, and the last element
// appended under it), valid while the model lives. The container only
// compares `record` for identity (error-list context) and tests it for null.
struct ChunkStackEntry {
  ChunkTag type = ChunkTag::Unknown;
  // The tag bytes as read from the file, the object text of the error list.
  ChunkTagBytes tagBytes{};
  // Copied from the entry below when the entry is made; the format may
  // overwrite it when it makes the record (project files: the kind of the
  // enclosing main record).
  std::uint8_t level = 0;
  void* record = nullptr;
  void* lastChild = nullptr;
  // The enclosing open chunk, or null at the top level.
  ChunkStackEntry* below = nullptr;

  std::string_view tagText() const { return {reinterpret_cast<const char*>(tagBytes.data()), tagBytes.size()}; }
};

// The message text of a code (Windows-1252); "Unbekannter Fehler" for a code
// that has none.
std::string_view loadErrorMessage(int code);

}  // namespace kd
