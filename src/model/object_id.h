// Object IDs: the 64-bit values by which records refer to each other across
// lists. An ID is the bit pattern of the date-time number at which it was
// made, kept strictly increasing, so IDs also sort by creation time.
//
// Owns the generator state (the last ID handed out). Depends only on the
// platform clock; used by the record factories, readers, writers (temporary
// file names) and every command that makes records.
#pragma once

#include <cstdint>

namespace kd {

using ObjectId = std::uint64_t;

// Hands out strictly increasing IDs from the installed clock. The program
// keeps one for its whole run (processObjectIds()); tests make their own.
class ObjectIdGenerator {
 public:
  // The clock's date-time number read as its 64 bits, or the last ID + 1
  // when that pattern is not above the last ID (same tick, clock set back).
  ObjectId next();
  ObjectId last() const { return m_last; }

 private:
  ObjectId m_last = 0;
};

// The run-wide generator: never reset, not by a new project nor a file read.
ObjectIdGenerator& processObjectIds();

// A new ID from the run-wide generator.
ObjectId NewObjectId();

// The halves as the files store them, low half first.
constexpr std::uint32_t lowHalf(ObjectId id) {
  return static_cast<std::uint32_t>(id);
}
constexpr std::uint32_t highHalf(ObjectId id) {
  return static_cast<std::uint32_t>(id >> 32);
}
constexpr ObjectId makeObjectId(std::uint32_t low, std::uint32_t high) {
  return (static_cast<ObjectId>(high) << 32) | low;
}

}  // namespace kd
