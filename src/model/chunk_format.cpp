// Tag lookup, checksum and the load-error messages of the chunk container.
#include "model/chunk_format.h"

#include <algorithm>

#include "platform/core/cp1252.h"

namespace kd {

// Compares all four bytes, lead byte included, against the table in order. The index of the match
// is cast straight to the enum, so ChunkTags and ChunkTag must keep the same order.
ChunkTag lookUpChunkTag(std::span<const std::uint8_t, 4> tagBytes) {
  for (std::size_t tagNumber = chunkTagNumber(ChunkTag::PRJ); tagNumber < kChunkTagCount; ++tagNumber) {
    if (std::equal(tagBytes.begin(), tagBytes.end(), ChunkTags[tagNumber].begin())) {
      return static_cast<ChunkTag>(tagNumber);
    }
  }
  return ChunkTag::Unknown;
}

// Takes the sum so far and returns the new one, so a payload can be summed in portions; an empty
// span leaves the sum unchanged.
std::uint32_t addToChunkChecksum(std::uint32_t sum, std::span<const std::uint8_t> bytes) {
  // Unsigned arithmetic wraps exactly like the stored signed sum.
  for (const std::uint8_t byte : bytes) {
    // The int8 cast must come before the widening so that the sign is extended: byte 0xFF counts
    // as -1 and turns a sum of 5 into 4, not 260.
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
  }
  return sum;
}

std::string_view loadErrorMessage(int code) {
  // Start, Show and numbers outside the enum have no case and reach the default text.
  switch (static_cast<LoadErrorCode>(code)) {
    case LoadErrorCode::Checksum:
      return "Prüfsumme ist Fehlerhaft. Objekt: "_w1252;
    case LoadErrorCode::Structure:
      return "Datenstruktur ist Fehlerhaft. Objekt: "_w1252;
    case LoadErrorCode::Size:
      return "Fehlerhafte Größe des Objekts: "_w1252;
    case LoadErrorCode::Create:
      return "Fehler beim erzeugen des Objekts: "_w1252;
    case LoadErrorCode::MissingEnd:
      return "Strukturfehler (Kein Ende) für das Objekt: "_w1252;
    case LoadErrorCode::NotEvaluated:
      return "Fehlendes Objekt (wird nicht ausgewertet) in der Laderoutine: "_w1252;
    case LoadErrorCode::PieceWord:
      return "Gruppenfehler fürs Objekt: "_w1252;
    case LoadErrorCode::PieceInterrupted:
      // Has no trailing colon and space, so it reads as complete without an object text.
      return "Gruppenfehler beim laden eines Objektes"_w1252;
    case LoadErrorCode::UnknownObject:
      return "Unbekanntes Objekt: "_w1252;
    case LoadErrorCode::LengthMismatch:
      return "Redundante Größenangabe unterschiedlich. Objekt: "_w1252;
    case LoadErrorCode::TerminalLevels:
      return "Anzahl Ebenen der Klemmleiste wird auf 4 begrenzt! Klemmleiste: "_w1252;
    default:
      return "Unbekannter Fehler"_w1252;
  }
}

}  // namespace kd
