// The one real-to-integer conversion of the drawing code: truncation toward
// zero, clamped to the int range so that a runaway value (a huge scale, a
// damaged coordinate) gives an extreme pixel instead of undefined behaviour.
// Used by the render context and the drawing primitives.
#pragma once

#include <climits>
#include <cmath>

namespace kd {

inline int truncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace kd
