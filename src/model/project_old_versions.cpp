// The conversions of project files of chunk versions 10 to 15: their stored
// byte images are turned into the present layouts before the reader decodes
// them. Older versions wrote some records with other sizes (a sheet of 132
// bytes, a terminal strip of 88 or 92 bytes with its designation inside, a
// terminal entry of 20 bytes), kept component links in the stored bytes that
// now live in ID lists, and lacked fields whose values are derived here.
//
// Works on bytes only; what cannot be expressed in the present stored bytes
// (an ID for the ID links, a limited level count) is handed back to the
// reader as ConversionNotes. Every offset below is within the image it is
// applied to: the images have the stored size of the file's version, whatever
// the payload held. Plain C++, no Qt. Used by project_chunk_reader.cpp.
#include <algorithm>
#include <cstring>

#include "model/project_reader.h"
#include "model/project_records.h"
#include "platform/core/little_endian.h"

namespace kd {

namespace {

// Versions up to which a fix applies.
constexpr int kLastVersionWithoutPlanMode = 11;      // project: older terminal plan
constexpr int kLastVersionWithoutPathFont = 11;      // installation: no path-description font size
constexpr int kLastShortSheetVersion = 11;           // sheet: 132 bytes
constexpr int kLastVersionWithoutFuseOverview = 11;  // placed symbol: byte 83 meant something else
constexpr int kLastVersionWithStoredComponent = 15;  // placed symbol: component link at 112
constexpr int kLastVersionWithoutPositions = 12;     // terminal strips, entries and points: no positions
constexpr int kLastVersionWithTextSizeSlot = 13;     // text element: offset 40 was not the text size
constexpr int kTerminalComponentVersion = 15;        // terminal point: component link at 48

// Stored sizes of older versions.
constexpr std::size_t kShortSheetSize = 132;
constexpr std::size_t kShortStripSize = 88;
constexpr std::size_t kShortTerminalEntrySize = 20;

// Project.
constexpr std::size_t kProjectPlanModeOffset = 112;
// Installation.
constexpr std::size_t kInstallationPathFontOffset = 200;
// Sheet: versions 10 and 11 lack the description line count and the
// reserved word at 104; everything from there moved up by 8 bytes.
constexpr std::size_t kSheetMovedFrom = 104;
constexpr std::size_t kSheetMovedBy = 8;
constexpr std::size_t kSheetKindOffset = 88;
constexpr std::size_t kSheetKindOptionOffset = 129;
constexpr std::uint8_t kCrossReferenceSheetKind = 2;
constexpr std::uint8_t kCrossReferenceTableCount = 3;
// Drawing element.
constexpr std::size_t kElementTextSizeOffset = 40;
constexpr std::size_t kElementFlagsOffset = 62;
constexpr std::size_t kElementKindOffset = 60;
constexpr std::uint8_t kTextElementKind = 6;
// Placed symbol.
constexpr std::size_t kPlacedFuseOverviewOffset = 83;
constexpr std::size_t kPlacedComponentOffset = 112;
// Sheet object of type 0 (terminal point).
constexpr std::size_t kObjectTypeOffset = 20;
constexpr std::uint8_t kTerminalPointType = 0;
constexpr std::size_t kTerminalNumberOffset = 36;
constexpr std::size_t kTerminalPositionOffset = 40;
constexpr std::size_t kTerminalLevelOffset = 44;
constexpr std::size_t kTerminalFlagsOffset = 45;
constexpr std::size_t kTerminalGroupOffset = 46;
constexpr std::size_t kTerminalComponentOffset = 48;
constexpr std::uint8_t kNumberCorrectionBit = 0x02;
constexpr std::uint8_t kPositionCorrectionBit = 0x04;
// Terminal strip in the layout of versions 10 to 14.
constexpr std::size_t kOldStripNumberOffset = 84;
constexpr std::size_t kOldStripPositionOffset = 88;
constexpr std::size_t kOldStripLevelOffset = 72;
constexpr std::int32_t kMaxTerminalLevels = 4;
// Terminal entry.
constexpr std::size_t kEntryNumberOffset = 16;
constexpr std::size_t kEntryPositionOffset = 20;

// Takes the 64-bit value at `offset` out of the image.
ObjectId takeId(std::span<std::uint8_t> bytes, std::size_t offset) {
  const auto id = loadLe<ObjectId>(bytes.data() + offset);
  std::memset(bytes.data() + offset, 0, sizeof id);
  return id;
}
void copyWord(std::span<std::uint8_t> bytes, std::size_t from, std::size_t to) {
  std::memmove(bytes.data() + to, bytes.data() + from, sizeof(std::int32_t));
}

// Versions 10 to 12 had neither terminal positions nor a level: the old
// flag and group bytes sat one place lower, and the position was the number.
void fixTerminalPoint(std::span<std::uint8_t> object) {
  object[kTerminalGroupOffset] = object[kTerminalFlagsOffset];
  object[kTerminalFlagsOffset] = object[kTerminalLevelOffset];
  copyWord(object, kTerminalNumberOffset, kTerminalPositionOffset);
  if ((object[kTerminalFlagsOffset] & kNumberCorrectionBit) != 0) {
    object[kTerminalFlagsOffset] |= kPositionCorrectionBit;
  }
  object[kTerminalLevelOffset] = 1;
}

// The present stored size of the records this file converts; 0 for others.
std::size_t presentStoredSize(ChunkTag tag) {
  switch (tag) {
    case ChunkTag::PRJ:
      return kStoredSize<Projektdefinition>;
    case ChunkTag::ANL:
      return kStoredSize<Anlagendefinition>;
    case ChunkTag::BLT:
      return kStoredSize<Blattdefinition>;
    case ChunkTag::ZCN:
      return kStoredSize<GraphElement>;
    case ChunkTag::VSY:
      return kStoredSize<SymbolListendefinition>;
    case ChunkTag::KFO:
      return kStoredSize<Klemmfolgedefinition>;
    case ChunkTag::OBJ:
      return kStoredSize<Blattobjekt>;
    default:
      return 0;
  }
}

}  // namespace

std::size_t ChunkImageConversion::storedSize(ChunkTag tag, std::size_t presentSize) const {
  switch (tag) {
    case ChunkTag::BLT:
      return m_version <= kLastShortSheetVersion ? kShortSheetSize : presentSize;
    case ChunkTag::KLM:
      if (m_version <= kLastVersionWithoutPositions) return kShortStripSize;
      return stripKeepsDesignation() ? kOldTerminalStripSize : presentSize;
    case ChunkTag::KFO:
      return m_version <= kLastVersionWithoutPositions ? kShortTerminalEntrySize : presentSize;
    default:
      return presentSize;
  }
}

ConversionNotes ChunkImageConversion::toPresentLayout(ChunkTag tag, std::span<const std::uint8_t> storedImage,
                                                      std::span<std::uint8_t> present) const {
  ConversionNotes notes;
  // The images are the record's own; a caller's mistake in their sizes must
  // not write past them.
  if (present.size() < presentStoredSize(tag)) return notes;
  // What both layouts share; bytes the stored image lacks keep what the
  // factory made until a fix below sets them.
  const std::size_t common = std::min(storedImage.size(), present.size());
  std::memcpy(present.data(), storedImage.data(), common);
  switch (tag) {
    case ChunkTag::PRJ:
      if (m_version <= kLastVersionWithoutPlanMode) storeLe<std::int32_t>(present.data() + kProjectPlanModeOffset, 0);
      break;
    case ChunkTag::ANL:
      if (m_version <= kLastVersionWithoutPathFont) {
        storeLe<std::int32_t>(present.data() + kInstallationPathFontOffset, m_pathDescriptionFontSize);
      }
      break;
    case ChunkTag::BLT:
      if (storedImage.size() < present.size()) {
        std::memcpy(present.data() + kSheetMovedFrom + kSheetMovedBy, storedImage.data() + kSheetMovedFrom,
                    storedImage.size() - kSheetMovedFrom);
        std::memset(present.data() + kSheetMovedFrom, 0, kSheetMovedBy);
      }
      if (m_version == kFirstChunkVersion && present[kSheetKindOffset] == kCrossReferenceSheetKind) {
        present[kSheetKindOptionOffset] = kCrossReferenceTableCount;
      }
      break;
    case ChunkTag::ZCN:
      fixElement(present);
      break;
    case ChunkTag::VSY:
      if (m_version <= kLastVersionWithoutFuseOverview) present[kPlacedFuseOverviewOffset] = 0;
      if (m_version <= kLastVersionWithStoredComponent) notes.idLink = takeId(present, kPlacedComponentOffset);
      break;
    case ChunkTag::KFO:
      if (m_version <= kLastVersionWithoutPositions) copyWord(present, kEntryNumberOffset, kEntryPositionOffset);
      break;
    case ChunkTag::OBJ:
      if (present[kObjectTypeOffset] != kTerminalPointType) break;
      if (m_version <= kLastVersionWithoutPositions) fixTerminalPoint(present);
      if (m_version == kTerminalComponentVersion) notes.idLink = takeId(present, kTerminalComponentOffset);
      break;
    default:
      break;
  }
  return notes;
}

void ChunkImageConversion::fixElement(std::span<std::uint8_t> element) const {
  if (element.size() < kStoredSize<GraphElement>) return;
  // Pointer slots are cleared for every version when the element is decoded.
  if (element[kElementKindOffset] == kTextElementKind && m_version <= kLastVersionWithTextSizeSlot) {
    storeLe<std::int32_t>(element.data() + kElementTextSizeOffset, 0);
  }
  if (m_version == kFirstChunkVersion) {
    element[kElementFlagsOffset] = 0;
    element[kElementFlagsOffset + 1] = 0;
  }
}

std::vector<std::uint8_t> ChunkImageConversion::terminalStripImage(std::span<const std::uint8_t> storedImage,
                                                                   ConversionNotes& notes) const {
  std::vector<std::uint8_t> image(kOldTerminalStripSize, 0);
  std::memcpy(image.data(), storedImage.data(), std::min(storedImage.size(), image.size()));
  if (m_version > kLastVersionWithoutPositions) return image;
  copyWord(image, kOldStripNumberOffset, kOldStripPositionOffset);
  const std::int32_t levels = loadLe<std::int32_t>(image.data() + kOldStripLevelOffset);
  if (levels > kMaxTerminalLevels) {
    storeLe<std::int32_t>(image.data() + kOldStripLevelOffset, kMaxTerminalLevels);
    notes.levelCountLimited = true;
  } else if (levels < 1) {
    storeLe<std::int32_t>(image.data() + kOldStripLevelOffset, 1);
  }
  return image;
}

std::unique_ptr<ChunkImageConversion> chunkImageConversionFor(int version, std::int32_t pathDescriptionFontSize) {
  if (version < kFirstChunkVersion || version >= kCurrentProjectVersion) return nullptr;
  return std::make_unique<ChunkImageConversion>(version, pathDescriptionFontSize);
}

}  // namespace kd
