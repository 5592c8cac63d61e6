// What each element kind's points are: the one definition that geometry,
// rendering support, the definition editors and the element grid start from.
//
// An element keeps up to four points in four slots: x1/y1, x2/y2, then the
// shape part's x3/y3 and x4/y4 (bytes 0, 8, 16 and 24 of the record; each
// pair lies as x then y, so a writer may take a pair by its x). A kind uses
// its first slots in order; how many is the table below. An operation that
// handles some kinds differently (a text turned by its angle, the positions
// that are not scaled) says so where it is written, in terms of this table.
//
// Plain C++ over the stored record; no Qt.
#pragma once

#include <array>
#include <cstdint>

#include "model/graph_data.h"

namespace kd {

// The x and y of slot `index` (0 to 3; any higher index names slot 3).
inline std::int32_t& elementPointX(GraphElementStored& element, int index) {
  switch (index) {
    case 0:
      return element.x1;
    case 1:
      return element.x2;
    case 2:
      return element.shape.x3;
    default:
      return element.shape.x4;
  }
}
inline std::int32_t& elementPointY(GraphElementStored& element, int index) {
  switch (index) {
    case 0:
      return element.y1;
    case 1:
      return element.y2;
    case 2:
      return element.shape.y3;
    default:
      return element.shape.y4;
  }
}
inline std::int32_t elementPointX(const GraphElementStored& element, int index) {
  return elementPointX(const_cast<GraphElementStored&>(element), index);
}
inline std::int32_t elementPointY(const GraphElementStored& element, int index) {
  return elementPointY(const_cast<GraphElementStored&>(element), index);
}

// The kinds up to the group element; a higher kind comes only from a damaged
// or newer file.
constexpr bool isKnownElementKind(std::uint8_t kind) {
  return kind <= ElementKind::Gruppenauswahl;
}

// The title and value positions: one anchor that a label is drawn at.
constexpr bool isLabelPositionKind(std::uint8_t kind) {
  return kind == ElementKind::Titelposition || kind == ElementKind::Wertposition;
}

namespace detail {
// clang-format off
inline constexpr std::array<std::uint8_t, ElementKind::Gruppenauswahl + 1> kElementPointCounts = {
    2,  // Frame: two corners
    2,  // Linie: its two ends
    4,  // Bezier: start, two control points, end
    4,  // Viereck: four corners
    3,  // Dreieck: three corners
    2,  // Ellipse: two corners of its box
    2,  // Text: two corners of its frame (turned about the first by its angle)
    2,  // Kontakt: the connection point and the far end of the pin
    1,  // Referenz: the reference point
    1,  // Titelposition: the anchor
    1,  // Wertposition: the anchor
    2,  // Textbox: two corners
    2,  // Bild: two corners
    2,  // Tabelle: two corners
    2,  // Gruppenauswahl: two corners of the group's box
};
// clang-format on
}  // namespace detail

// How many points (slots from the first) an element of `kind` has. A kind
// this program does not know is handled as a box of its first two slots.
constexpr int elementPointCount(std::uint8_t kind) {
  return isKnownElementKind(kind) ? detail::kElementPointCounts[kind] : 2;
}

}  // namespace kd
