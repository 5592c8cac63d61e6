/*
 * Holds the out-of-line parts of the drawing types: the rounding division behind font sizes,
 * rectangle arithmetic, and the construction and copying of fonts.
 */
#include "platform/core/canvas_types.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kd {

int mulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  // Adding half the denominator before dividing rounds the magnitude: 8 * 96 / 72 becomes (768 +
  // 36) / 72 = 11.
  const std::int64_t magnitude = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
  const bool negative = (product < 0) != (denominator < 0);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

DeviceRect DeviceRect::intersected(const DeviceRect& other) const {
  DeviceRect result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
  if (result.isEmpty()) return DeviceRect{};
  return result;
}

DeviceRect DeviceRect::normalized() const {
  return DeviceRect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

Font::Font(int pixelsPerInch) : m_name("MS Sans Serif") {
  // Must precede setSize, which converts through this value: 8 points at 96 give a height of -11.
  setPixelsPerInch(pixelsPerInch);
  setSize(8);
}

void Font::assign(const Font& source) {
  const int ownPixelsPerInch = m_pixelsPerInch;
  *this = source;
  m_pixelsPerInch = ownPixelsPerInch;
}

}  // namespace kd
