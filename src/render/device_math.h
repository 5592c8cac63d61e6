// The one real-to-integer conversion of the drawing code: truncation toward
// zero, clamped so that a runaway value (an absurd zoom, a damaged
// coordinate) gives an extreme pixel instead of undefined behaviour.
// Used by the render context, the drawing primitives and the renderer's
// layers, with the two helpers below for sums of model values.
#pragma once

#include <climits>
#include <cmath>

namespace kd {

// The bound of every converted value: 2^28 pixels is far beyond any surface,
// and keeps the pixel arithmetic done on the results (handles a few pixels
// beside a point, halves, the difference of two edges, a sum of a few of
// them) inside the int range.
inline constexpr int kDeviceLimit = 1 << 28;

inline int truncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kDeviceLimit)) return kDeviceLimit;
  if (value <= -static_cast<double>(kDeviceLimit)) return -kDeviceLimit;
  return static_cast<int>(value);
}

// The largest font height, in pixels or points, the drawing code asks a
// canvas for: more than any page shows, and small enough that the widths of
// whole lines measured in it stay far inside the int range.
inline constexpr int kMaxFontSize = 1 << 15;

inline int fontSizeOf(double value) {
  if (std::isnan(value)) return 0;
  if (value >= kMaxFontSize) return kMaxFontSize;
  if (value <= -kMaxFontSize) return -kMaxFontSize;
  // A font size of 0 asks for the device's default font (8 points): a text
  // too small for a pixel at a small zoom stays at one.
  if (value > 0 && value < 1) return 1;
  if (value < 0 && value > -1) return -1;
  return static_cast<int>(value);
}

// Two thirds of a font height, for the later lines of a designation: never
// 0, which would draw them in the default font, larger than the first.
inline int twoThirdsFontSize(long long height) {
  const long long smaller = height * 2 / 3;
  if (smaller == 0 && height != 0) return height < 0 ? -1 : 1;
  return static_cast<int>(smaller);
}

// A model value (coordinate, offset, length) as a real, to start a sum with:
// int32 coordinates near the ends of their range would overflow an int sum
// before it reaches the conversion above.
inline double wide(long long value) {
  return static_cast<double>(value);
}

// A value worked out in 64 bits and stored back into an int field (a busbar's
// length, a stacking position), clamped to the int range.
inline int clampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace kd
