// Reading project files of the old fixed-record format (versions 5 to 9):
// a fixed sequence of counts, records of fixed size, presence markers and
// inline texts, converted record by record into the present records
// through the same factories, observers and lookups as the chunk reader.
// Also the reader of one drawing block of that format, which the old
// symbol definitions carry.
//
// The reader works on the bytes of the file after its header, so that every
// count can be checked against what remains before anything is allocated.
// Called by EditorState::LoadProjectFile through its legacy hook (set by the
// EditorState constructor) and by the tests and the fuzz target. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "platform/core/little_endian.h"

namespace kd {

struct GraphDaten;
struct Blattobjekt;

// Marker bytes of optional parts: 99 ('c') present, 11 absent.
inline constexpr std::uint8_t kLegacyPresent = 99;
inline constexpr std::uint8_t kLegacyAbsent = 11;

// A read cursor over the bytes of an old file. Reads either deliver all the
// bytes asked for or nothing (and then the cursor stands at the end).
class LegacyInput {
 public:
  explicit LegacyInput(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  std::size_t remaining() const { return m_bytes.size() - m_position; }
  // Whether `count` records of `each` bytes can still follow.
  bool fits(std::int64_t count, std::size_t each) const {
    return count >= 0 && static_cast<std::uint64_t>(count) <= remaining() / (each == 0 ? 1 : each);
  }
  bool read(void* out, std::size_t count) {
    if (count > remaining()) {
      m_position = m_bytes.size();
      return false;
    }
    if (count > 0) std::memcpy(out, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
  }
  bool readInt32(std::int32_t& value) {
    std::uint8_t image[sizeof value];
    if (!read(image, sizeof image)) return false;
    value = loadLe<std::int32_t>(image);
    return true;
  }
  bool readByte(std::uint8_t& value) { return read(&value, 1); }
  bool skip(std::size_t count) {
    if (count > remaining()) {
      m_position = m_bytes.size();
      return false;
    }
    m_position += count;
    return true;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

// How the elements of an old drawing block are stored: 80 bytes as they lie
// (versions 7 to 9), 76 bytes in the first numbering of kinds (version 5),
// or 80 bytes without the text fields of later versions (version 6).
enum class LegacyElementMode : std::uint8_t { Current = 0, Version5 = 1, Version6 = 2 };

LegacyElementMode legacyElementMode(int version);

// Result codes of ReadGraphDaten.
inline constexpr int kGraphReadOk = 0;
inline constexpr int kGraphReadShortElement = 1;
inline constexpr int kGraphReadDamaged = 3;
inline constexpr int kGraphReadNoMemory = 5;

class EditorState;

// Reads one drawing block at the cursor. `out` receives the block, or null
// when the file announces none; on any code but kGraphReadOk nothing is
// left behind.
int ReadGraphDaten(EditorState& editor, LegacyInput& input, std::unique_ptr<GraphDaten>* out, LegacyElementMode mode);

// Turns the 76 stored bytes of a version-5 element into the 80 present
// bytes: the page offsets and bytes 61 to 63 cleared, kinds above 1 raised
// by one, and the fields that moved with the kinds put in their place.
void ConvertVersion5Element(const std::uint8_t (&old)[76], std::uint8_t (&present)[80]);

// Turns an old 16-byte label-position block into the present 12-byte one.
void ConvertOldTextPosition(const std::uint8_t (&old)[16], std::uint8_t* present);

// Rearranges the fields of a busbar point read from an old file into the
// present layout; any other sheet object (or null) is left alone.
void ConvertOldSchienenobjekt(Blattobjekt* object);

}  // namespace kd
