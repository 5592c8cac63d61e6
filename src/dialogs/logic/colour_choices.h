// The named colours of the properties dialogs (`Farbtabelle`) and the
// program's compiled string table they are read from.
//
// Colours are Windows colour values with red in the lowest byte. Black is
// stored as 1 (red 1): 0 means "no colour" ("Transparent"), so entry 0
// reads "Transparent" or "Schwarz als Vorgabe" by what is edited.
//
// Plain functions and constant tables; no Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/editor_observers.h"
#include "platform/core/colorref.h"

namespace kd {

// The program's string table: the Windows-1252 text of an id, or null when
// the table has no text for it. Ids 100 to 119 are the colour names; the
// graphic-element grid's row texts (element_grid.h) are answered too.
const char* ProgramString(int id);
using StringLoader = std::function<const char*(int id)>;

inline constexpr int kFirstColourStringId = 100;
inline constexpr int kColourTableSize = 20;
// The colour value of the table's entry at a position (0 to 19).
COLORREF ColourTableValue(int position);

// Fills `list` with the colour names of ids 100 to 119 in order (data: the
// colour value); loading stops at the first id without a text.
void FillColourChoices(ChoiceEntries& list, const StringLoader& loader = ProgramString);

// The position of the first entry whose value is `colour`, or the last
// entry ("Benutzerdefiniert") when none has it; -1 for an empty list.
int ColourChoiceIndex(const ChoiceEntries& list, COLORREF colour);

// The text of entry 0 for an element kind: "Transparent" for rectangles,
// triangles and ellipses (3, 4, 5), "Schwarz als Vorgabe" otherwise.
std::string FirstColourText(std::uint8_t elementKind);
// Sets entry 0's text for the element kind, keeping its value.
void SetFirstColourText(ChoiceEntries& list, std::uint8_t elementKind);

}  // namespace kd
