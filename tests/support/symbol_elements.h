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

}  // namespace kd
