// Points and boxes in model units (tenths of a millimetre on the sheet or in
// a symbol definition), and the two conversions every geometry routine uses:
// a 64-bit intermediate narrowed back to 32 bits, and a real value truncated
// toward zero. Both saturate at the 32-bit limits instead of wrapping, so
// that damaged coordinates from a file give a wrong picture, never undefined
// behaviour.
//
// Plain value types without state; no Qt. Used by the whole geometry layer
// and by the renderer and editor code that call it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kd {

struct ModelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ModelPoint&, const ModelPoint&) = default;
};

// A box by its corners; x1 <= x2 and y1 <= y2 unless a routine says otherwise.
struct BoundingBox {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

inline constexpr std::int32_t kMaxCoordinate = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kMinCoordinate = std::numeric_limits<std::int32_t>::min();

// A 64-bit intermediate as a 32-bit value, saturated at the limits.
constexpr std::int32_t clampToInt32(std::int64_t value) {
  if (value > kMaxCoordinate) return kMaxCoordinate;
  if (value < kMinCoordinate) return kMinCoordinate;
  return static_cast<std::int32_t>(value);
}

// A real value truncated toward zero, saturated at the limits; NaN gives 0.
inline std::int32_t truncToInt32(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<long double>(kMaxCoordinate)) return kMaxCoordinate;
  if (value <= static_cast<long double>(kMinCoordinate)) return kMinCoordinate;
  return static_cast<std::int32_t>(value);
}

// A growing box over 64-bit values: starts empty, takes points, and reports
// whether anything was added.
class BoxAccumulator {
 public:
  void add(std::int64_t x, std::int64_t y) {
    if (x < m_minX) m_minX = x;
    if (x > m_maxX) m_maxX = x;
    if (y < m_minY) m_minY = y;
    if (y > m_maxY) m_maxY = y;
  }
  void add(const ModelPoint& point) { add(point.x, point.y); }
  bool isEmpty() const { return m_minX > m_maxX || m_minY > m_maxY; }
  // The box widened by `margin` on every side (meaningful when not empty).
  BoundingBox box(std::int64_t margin = 0) const {
    return BoundingBox{clampToInt32(m_minX - margin), clampToInt32(m_minY - margin), clampToInt32(m_maxX + margin),
                       clampToInt32(m_maxY + margin)};
  }

 private:
  std::int64_t m_minX = std::numeric_limits<std::int64_t>::max();
  std::int64_t m_minY = std::numeric_limits<std::int64_t>::max();
  std::int64_t m_maxX = std::numeric_limits<std::int64_t>::min();
  std::int64_t m_maxY = std::numeric_limits<std::int64_t>::min();
};

}  // namespace kd
