// The random undo/redo run of the shared editing workload (see
// support/undo_random_editing.h) with a plain stand-in for the segment drag:
// undoing every history gives the file saved before, byte for byte, and
// redoing every history the file saved after.
//
// Fixed seeds keep it repeatable and fast enough for every run; a longer run
// on request: KORDALA_UNDO_RANDOM_SEEDS (seeds, default 3) and
// KORDALA_UNDO_RANDOM_OPS (operations per seed, default 2000).
#include <gtest/gtest.h>

#include "support/undo_random_editing.h"

namespace kd::test {
namespace {

// Moves the bend alone; refused where a coordinate would leave the 32-bit
// range, as the real drag refuses it.
bool moveBend(EditorState&, Verbindungsdefinition& connection, std::int32_t bendNumber, std::int32_t& dx,
              std::int32_t& dy) {
  Verbindungspunkt* bend = connection.routePoints;
  for (std::int32_t index = 0; index < bendNumber && bend != nullptr; ++index) bend = bend->next;
  if (bend == nullptr || (dx == 0 && dy == 0)) return false;
  const std::int64_t x = std::int64_t{bend->x} + dx;
  const std::int64_t y = std::int64_t{bend->y} + dy;
  if (x != static_cast<std::int32_t>(x) || y != static_cast<std::int32_t>(y)) return false;
  bend->x = static_cast<std::int32_t>(x);
  bend->y = static_cast<std::int32_t>(y);
  return true;
}

TEST(UndoRandom, UndoingEverythingGivesTheFileBeforeAndRedoingItTheFileAfter) {
  expectUndoAndRedoRestoreTheFiles(moveBend);
}

}  // namespace
}  // namespace kd::test
