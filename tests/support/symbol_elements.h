// Drawing elements the test fixtures build their symbols from.
#pragma once

#include <cstdint>

#include "model/graph_data.h"

namespace kd {

// A rectangle centred on the symbol's origin, drawn in every option state.
inline GraphElement SymbolBox(std::int32_t halfWidth, std::int32_t halfHeight) {
  GraphElement box;
  box.kind = ElementKind::Viereck;
  box.orMask = 0xFFFFFFFFu;
  box.x1 = -halfWidth;
  box.y1 = -halfHeight;
  box.x2 = halfWidth;
  box.y2 = -halfHeight;
  box.shape.x3 = halfWidth;
  box.shape.y3 = halfHeight;
  box.shape.x4 = -halfWidth;
  box.shape.y4 = halfHeight;
  return box;
}

// An element of that kind through two points, drawn in every option state.
inline GraphElement DrawnElement(std::uint8_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2 = 0,
                                 std::int32_t y2 = 0) {
  GraphElement made;
  made.kind = kind;
  made.x1 = x1;
  made.y1 = y1;
  made.x2 = x2;
  made.y2 = y2;
  made.orMask = 0xFFFFFFFFu;
  return made;
}

// A pin on the symbol's vertical axis: its end at y, its line towards the
// symbol's body; flags as the contact's flag byte stores them.
inline GraphElement SymbolPin(std::int32_t y, std::int32_t towards, std::int32_t number, std::uint8_t flags = 0) {
  GraphElement pin;
  pin.kind = ElementKind::Kontakt;
  pin.orMask = 0xFFFFFFFFu;
  pin.x1 = 0;
  pin.y1 = y;
  pin.x2 = 0;
  pin.y2 = towards;
  pin.contact.pinNumber = number;
  pin.contact.flags = flags;
  return pin;
}

}  // namespace kd
