// Shared by the definition editors, which copy drawings onto edit sheets and
// take them back: an element's points (from the model's one definition), the
// kinds that carry a text, and the clamp to the stored 32-bit coordinates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/element_points.h"
#include "model/graph_data.h"

namespace kd {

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
