// The colour table of the properties dialogs (see colour_choices.h).
#include "dialogs/logic/colour_choices.h"

#include <array>

#include "dialogs/logic/element_grid.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

using namespace cp1252;

// One colour of the table. Its position ties everything together: position 7 ("Grün") has string
// id 107, and FillColourChoices pairs the text of that id with the value stored here.
struct ColourRow {
  std::string_view name;  // Windows-1252
  COLORREF value;
};

// String ids 100 to 119 in order. Grey and dark grey, silver and light grey
// share a value: a search by value finds the first ("Dunkel Grau", "Hell Grau").
const std::array<ColourRow, kColourTableSize> kColourRows = {{
    {"Transparent"_w1252, RGB(0, 0, 0)},
    {"Schwarz"_w1252, RGB(1, 0, 0)},
    {"Aqua"_w1252, RGB(0, 255, 255)},
    {"Blau"_w1252, RGB(0, 0, 255)},
    {"Dunkel Grau"_w1252, RGB(128, 128, 128)},
    {"Fuchsia"_w1252, RGB(255, 0, 255)},
    {"Grau"_w1252, RGB(128, 128, 128)},
    {"Grün"_w1252, RGB(0, 128, 0)},
    {"Zitronen Grün"_w1252, RGB(0, 255, 0)},
    {"Hell Grau"_w1252, RGB(192, 192, 192)},
    {"Braun"_w1252, RGB(128, 0, 0)},
    {"Dunkel Blau"_w1252, RGB(0, 0, 128)},
    {"Olive Grün"_w1252, RGB(128, 128, 0)},
    {"Dunkel Rot"_w1252, RGB(128, 0, 128)},
    {"Rot"_w1252, RGB(255, 0, 0)},
    {"Silber"_w1252, RGB(192, 192, 192)},
    {"Teal"_w1252, RGB(0, 128, 128)},
    {"Weiß"_w1252, RGB(255, 255, 255)},
    {"Gelb"_w1252, RGB(255, 255, 0)},
    {"Benutzerdefiniert"_w1252, RGB(0, 0, 0)},
}};

// The literals above are views of NUL-terminated constants.
const std::array<std::string, kColourTableSize>& colourNames() {
  // Built on the first call and not altered afterwards, so the c_str() pointers that ProgramString
  // hands out stay valid while the program runs.
  static const std::array<std::string, kColourTableSize> names = [] {
    std::array<std::string, kColourTableSize> result;
    for (int position = 0; position < kColourTableSize; ++position) {
      result[static_cast<std::size_t>(position)] = std::string(kColourRows[static_cast<std::size_t>(position)].name);
    }
    return result;
  }();
  return names;
}

}  // namespace

const char* ProgramString(int id) {
  const int position = id - kFirstColourStringId;
  // Ids outside 100 to 119 go on to the element grid's texts; id 120, for example, gives position
  // 20, one past the table.
  if (position < 0 || position >= kColourTableSize) return ElementGridString(id);
  return colourNames()[static_cast<std::size_t>(position)].c_str();
}

COLORREF ColourTableValue(int position) {
  // The answer 0 for a position outside the table is also the value of "Transparent", so a caller
  // cannot tell the two apart.
  if (position < 0 || position >= kColourTableSize) return 0;
  return kColourRows[static_cast<std::size_t>(position)].value;
}

void FillColourChoices(ChoiceEntries& list, const StringLoader& loader) {
  list.DelListe(-1);
  for (int position = 0; position < kColourTableSize; ++position) {
    // An empty loader counts as having no text, so no colour is added. Only the text comes from
    // the loader; the value is taken from the table by position.
    const char* text = loader ? loader(kFirstColourStringId + position) : nullptr;
    // Stopping here rather than skipping the id keeps each added colour in table order without
    // gaps.
    if (text == nullptr) break;
    list.AddDaten(text, static_cast<std::intptr_t>(ColourTableValue(position)), false);
  }
}

int ColourChoiceIndex(const ChoiceEntries& list, COLORREF colour) {
  const auto& entries = list.entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    // The first match wins where values repeat: RGB(192, 192, 192) gives position 9, not 15, and 0
    // gives entry 0 although the last entry holds 0 too.
    if (static_cast<COLORREF>(entries[position].data) == colour) return static_cast<int>(position);
  }
  // The size is cast to int before the subtraction, so an empty list yields -1 instead of an
  // unsigned wraparound.
  return static_cast<int>(entries.size()) - 1;
}

std::string FirstColourText(std::uint8_t elementKind) {
  if (elementKind >= 3 && elementKind <= 5) return "Transparent";
  return "Schwarz als Vorgabe";
}

void SetFirstColourText(ChoiceEntries& list, std::uint8_t elementKind) {
  // front() below needs at least one entry, so an empty list is left alone.
  if (list.GetCount() == 0) return;
  // SetDaten takes text and value together, so the present value is passed back in to keep colour
  // searches working.
  list.SetDaten(0, FirstColourText(elementKind), list.entries().front().data);
}

}  // namespace kd
