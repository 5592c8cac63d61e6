// Point access shared by the definition editors, which copy drawings onto
// edit sheets and take them back: an element's points by index, the kinds
// that carry a text, and the clamp to the stored 32-bit coordinates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/graph_data.h"

namespace kd {

// Point `index` (0 to 3) of an element: x1/y1, x2/y2, then the shape's
// third and fourth points.
inline std::int32_t& ElementPointX(GraphElement& element, int index) {
  switch (index) {
    case 0: return element.x1;
    case 1: return element.x2;
    case 2: return element.shape.x3;
    default: return element.shape.x4;
  }
}

inline std::int32_t& ElementPointY(GraphElement& element, int index) {
  switch (index) {
    case 0: return element.y1;
    case 1: return element.y2;
    case 2: return element.shape.y3;
    default: return element.shape.y4;
  }
}

inline std::int32_t ElementPointX(const GraphElement& element, int index) {
  return ElementPointX(const_cast<GraphElement&>(element), index);
}
inline std::int32_t ElementPointY(const GraphElement& element, int index) {
  return ElementPointY(const_cast<GraphElement&>(element), index);
}

// Texts, title positions and value positions: the elements whose text
// comes from a definition's text block.
inline bool IsTextElementKind(std::uint8_t kind) {
  return kind == ElementKind::Text || kind == ElementKind::Titelposition || kind == ElementKind::Wertposition;
}

inline std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace kd
