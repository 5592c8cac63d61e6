// Where the generated list of a list sheet stands: the sheet kinds that show
// a list, the box of the list table's first block, the rows of a block and
// how many blocks stand side by side. The sheet renderer draws the blocks
// from it, and the continuation of a list over several sheets counts the
// rows each sheet shows from it, so that both always agree.
//
// Plain arithmetic over the records; lengths in tenths of a millimetre.
#pragma once

#include <cstdint>

namespace kd {

struct Anlagendefinition;
struct Blattdefinition;
struct Projektdefinition;

// The generated list (ListenArt 1 to 5) a sheet of this kind shows; 0 for
// kinds that show none.
std::uint8_t ListKindOfSheet(std::uint8_t sheetKind);

struct ListSheetLayout {
  std::uint8_t listKind = 0;  // 0: the sheet shows no list
  // The first block's box.
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  // Rows of each block, header rows included; at least 1 (a sheet too short
  // for one row still gets one, so that no block steps backwards through the
  // list).
  std::int32_t rows = 1;
  std::int32_t blocks = 1;
  // From one block's x to the next one's.
  std::int32_t step = 0;
};

// The layout of the list on `sheet`, with the installation's title block, or
// the project's when the installation has none (`project` may be null).
ListSheetLayout ListSheetLayoutOf(const Projektdefinition* project, const Anlagendefinition& installation,
                                  const Blattdefinition& sheet);

}  // namespace kd
