// Turning the stored part of a record into bytes and back. Every record is
// a packed struct of its stored bytes (the file format) as its base class,
// followed by what exists in memory only. The stored bytes are little-endian
// and laid out as the files have them; slots that once held 32-bit pointers
// are written as 0 and cleared on reading, whatever the file holds.
//
// Used by the project writer and readers, the clipboard and the library
// backup. Plain C++ without state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// One compile-time check per stored field: offset as the files have it.
#define KD_STORED_AT(Type, field, offset) \
  static_assert(offsetof(Type, field) == (offset), #Type "." #field " must lie at byte " #offset)
#define KD_STORED_SIZE(Type, size) static_assert(sizeof(Type) == (size), #Type " must be " #size " bytes")

namespace kd {

// Stored layouts without pointer slots need nothing cleared; layouts with
// slots provide an overload next to their struct (found by argument lookup).
template <class Stored>
void clearPointerSlots(Stored&) {}

template <class Record>
inline constexpr std::size_t kStoredSize = sizeof(typename Record::Stored);

// The stored bytes of a record, pointer slots written as 0.
template <class Record>
std::array<std::uint8_t, kStoredSize<Record>> encodeStored(const Record& record) {
  typename Record::Stored stored = record;
  clearPointerSlots(stored);
  std::array<std::uint8_t, kStoredSize<Record>> bytes{};
  std::memcpy(bytes.data(), &stored, sizeof(stored));
  return bytes;
}

// Overwrites the stored part of a record from bytes (at least the stored
// size; further bytes are ignored) and clears its pointer slots. The
// in-memory part is left as it is. False, and nothing changed, when too few
// bytes are given.
template <class Record>
bool decodeStored(Record& record, std::span<const std::uint8_t> bytes) {
  using Stored = typename Record::Stored;
  if (bytes.size() < sizeof(Stored)) return false;
  Stored stored;
  std::memcpy(&stored, bytes.data(), sizeof(Stored));
  clearPointerSlots(stored);
  static_cast<Stored&>(record) = stored;
  return true;
}

}  // namespace kd
