// What the graphic-element grid shares between its fill, handlers and
// write-back: the string-table base and point count of each element kind,
// and what a row edits, read from the first letters of its visible name.
// Internal to dialogs/logic; no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/element_points.h"
#include "model/graph_data.h"

namespace kd {

// The string-table base of a kind's texts; 0 (no texts) for kinds without.
inline int ElementKindBase(std::uint8_t kind) {
  switch (kind) {
    case ElementKind::Linie:
      return 1000;
    case ElementKind::Bezier:
      return 4100;
    case ElementKind::Viereck:
      return 1100;
    case ElementKind::Dreieck:
      return 1200;
    case ElementKind::Ellipse:
      return 1300;
    case ElementKind::Text:
      return 1400;
    case ElementKind::Kontakt:
      return 1500;
    case ElementKind::Referenz:
      return 2000;
    case ElementKind::Titelposition:
      return 1800;
    case ElementKind::Wertposition:
      return 1900;
    case ElementKind::Gruppenauswahl:
      return 2100;
    default:
      return 0;
  }
}

// The points a kind's coordinate rows show: a line's and a pin's ends and a
// polygon's corners; every other kind one row for its first point.
inline int ElementPointCount(std::uint8_t kind) {
  switch (kind) {
    case ElementKind::Linie:
    case ElementKind::Kontakt:
    case ElementKind::Bezier:
    case ElementKind::Viereck:
    case ElementKind::Dreieck:
      return elementPointCount(kind);
    default:
      return 1;
  }
}

// The colour the grid shows and compares: a text's text colour, else the
// colour field at offset 40.
std::int32_t ElementColour(const GraphElement& element);

// A cell read as a number scaled by 10^decimals, kept within 32 bits.
std::int32_t ReadGridNumber(const std::string& text, int decimals);

// What a property row edits.
enum class GridRow : std::uint8_t {
  Text,             // "T"
  Alignment,        // "A" + "u"
  AlternativeText,  // "A" + "l"
  Width,            // "B"
  Height,           // "H"
  Angle,            // "D"
  Colour,           // "F" + "a" or "ü"
  Fixed,            // "F" + "i"
  FontSize,         // "S" + "c"
  Pen,              // "S" + "t"
  Visible,          // "S" + "i"
  BusbarRelease,    // "S" + "a"
  RotationRelease,  // "R" + "o"
  Frame,            // other "R"
  Other,
};

inline GridRow RowOf(std::string_view name) {
  if (name.empty()) return GridRow::Other;
  const char second = name.size() > 1 ? name[1] : '\0';
  switch (name[0]) {
    case 'T':
      return GridRow::Text;
    case 'A':
      if (second == 'u') return GridRow::Alignment;
      if (second == 'l') return GridRow::AlternativeText;
      return GridRow::Other;
    case 'B':
      return GridRow::Width;
    case 'H':
      return GridRow::Height;
    case 'D':
      return GridRow::Angle;
    case 'F':
      if (second == 'i') return GridRow::Fixed;
      if (second == 'a' || second == '\xFC') return GridRow::Colour;  // "Farbe", "Füllfarbe" (1252)
      return GridRow::Other;
    case 'S':
      if (second == 'c') return GridRow::FontSize;
      if (second == 't') return GridRow::Pen;
      if (second == 'i') return GridRow::Visible;
      if (second == 'a') return GridRow::BusbarRelease;
      return GridRow::Other;
    case 'R':
      return second == 'o' ? GridRow::RotationRelease : GridRow::Frame;
    default:
      return GridRow::Other;
  }
}

}  // namespace kd
