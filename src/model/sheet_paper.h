// The paper of a sheet as it lies: an installation keeps its paper size and
// margins for portrait paper, and a landscape sheet is that paper turned a
// quarter. From it, the corner of the drawing area below the current-path
// band (where grid snapping starts) and the x range of the current paths.
// Plain arithmetic over the records; lengths in tenths of a millimetre.
// Used by the tab switch and by the count of needed list sheets.
#pragma once

#include <cstdint>

namespace kd {

struct Anlagendefinition;
struct Blattdefinition;
struct Projektdefinition;

struct SheetPaper {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
};

// Landscape: the portrait height is the width, the bottom margin lies left,
// the top margin right, the left margin on top and the right one at the
// bottom. Portrait (bit 0 of the sheet's flags): as stored.
SheetPaper SheetPaperOf(const Anlagendefinition& installation, const Blattdefinition& sheet);

struct DrawingArea {
  std::int32_t pathOriginX = 0;   // `PathOriginX`
  std::int32_t pathOriginY = 0;   // `PathOriginY`
  std::int32_t drawingLeft = 0;   // `DrawingLeft`
  std::int32_t drawingRight = 0;  // `DrawingRight`
};

// The corner is (left margin, top margin + current-path band height); a
// title-block editing sheet starts at y 0, symbol and component editing
// sheets at (0, 0). The x range runs from the left margin to the paper width
// less the right margin.
DrawingArea DrawingAreaOf(const Anlagendefinition& installation, const Blattdefinition& sheet);

// The rows a generated list sheet holds: an index sheet ("Inhaltsverzeichnis")
// one row per 50 below its title, in two columns less a heading row each
// when the installation has more sheets than one column takes; a
// cross-reference sheet ("Querverweise") a column per 800 of width, at most
// its number of tables, each less its heading row. 0 for other kinds.
int ListSheetCapacity(const Projektdefinition* project, const Anlagendefinition& installation,
                      const Blattdefinition& sheet);

// How many sheets of the kind of `sheet` (index or cross-reference) the
// `entries` need, counting the run of consecutive sheets of that kind that
// holds it: 1 when the run holds them all, else enough further sheets of
// the last one's capacity plus one. A last sheet that holds nothing asks
// for no further sheets (1).
int ListSheetsNeeded(const Projektdefinition* project, const Anlagendefinition& installation,
                     const Blattdefinition& sheet, int entries);

}  // namespace kd
