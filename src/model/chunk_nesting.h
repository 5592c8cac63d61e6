// Which chunk tags nest in which: the one table that the project reader and
// the library synchronisation (which reads backup and project files) check a
// chunk's place against.
//
// Two facts per tag. Its parents: the chunks it stands in directly in a
// well-formed file, that is the innermost open chunk when it begins. And its
// structure rule: a chunk that begins in a chunk other than its parents while
// its context (the main record the open chunks stand in: PRJ, SYM, ANL or
// BLT, as a reader keeps it in ChunkStackEntry::level) says where it belongs
// is taken as the sign of missing ENDs; the reader then closes the open
// chunks down to the record the rule names.
//
// The two readers differ in two places, kept here beside each other: only the
// synchronisation checks where a GRP stands (no project writer makes one; the
// project reader skips it as not evaluated), and its check does not count a
// contact row (STB) among the places of an alternative text (ALT).
//
// Plain C++, no Qt, no model records; the readers report and pop themselves.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "model/chunk_format.h"

namespace kd {

// A set of tags, Unknown included.
class ChunkTagSet {
 public:
  constexpr ChunkTagSet() = default;
  constexpr ChunkTagSet(std::initializer_list<ChunkTag> tags) {
    for (const ChunkTag tag : tags) m_bits |= bit(tag);
  }
  constexpr bool contains(ChunkTag tag) const { return (m_bits & bit(tag)) != 0; }
  constexpr ChunkTagSet without(ChunkTag tag) const {
    ChunkTagSet rest;
    rest.m_bits = m_bits & ~bit(tag);
    return rest;
  }
  constexpr bool empty() const { return m_bits == 0; }

 private:
  static constexpr std::uint64_t bit(ChunkTag tag) { return std::uint64_t{1} << static_cast<unsigned>(tag); }
  std::uint64_t m_bits = 0;
};

// The context that a main record (PRJ, SYM, ANL, BLT) gives the chunks
// inside it: its tag number.
constexpr std::uint8_t chunkContext(ChunkTag tag) {
  return static_cast<std::uint8_t>(chunkTagNumber(tag));
}

// The reader whose structure check applies.
enum class ChunkFileReader : std::uint8_t {
  Project,          // the project reader (project and template files)
  Synchronisation,  // the library synchronisation (backup and project files)
};

// The chunks a chunk of `tag` stands in directly; empty for the tags that
// stand anywhere (PRJ), whose place depends on the record above (the texts)
// or that no reader places (END, MAK, BOX, Unknown).
ChunkTagSet chunkParents(ChunkTag tag);

// The text chunks, which stand in many records and fill the text the record
// above them has room for.
constexpr bool isTextChunkTag(ChunkTag tag) {
  return tag == ChunkTag::STR || tag == ChunkTag::TIT || tag == ChunkTag::WRT || tag == ChunkTag::FKT;
}

inline bool chunkMayStandIn(ChunkTag tag, ChunkTag parent) {
  return chunkParents(tag).contains(parent);
}

// The structure check of a chunk of `tag` that begins inside `innermost`
// (none at the top level) under `context`: the tag of the record to close
// down to, or nothing when the chunk stands right or no rule applies.
std::optional<ChunkTag> misplacedChunkTarget(ChunkTag tag, std::optional<ChunkTag> innermost, std::uint8_t context,
                                             ChunkFileReader reader);

}  // namespace kd
