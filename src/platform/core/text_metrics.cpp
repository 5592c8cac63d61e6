/*
 * Turns a font's height value into an em height and derives exact test metrics from it. Cell,
 * character and text measurements all start from emHeightOf with the ratio 1250, so they agree
 * with one another.
 */
#include "platform/core/text_metrics.h"

#include <algorithm>

#include "platform/core/cp1252.h"

namespace kd {

int emHeightOf(const Font& font, int cellPerThousandEm) {
  if (font.height() < 0) return -font.height();
  if (font.height() == 0) return mulDiv(8, font.pixelsPerInch(), 72);
  if (cellPerThousandEm <= 0) return font.height();
  // At ratio 1250 a cell height of 20 gives an em of 16; the floor of 1 keeps tiny fonts from
  // measuring zero.
  return std::max(1, mulDiv(font.height(), 1000, cellPerThousandEm));
}

DeviceSize TextMetrics::cp1252Extent(const Font& font, std::string_view cp1252Text) const {
  return textExtent(font, cp1252::toUtf8(cp1252Text));
}

FontCell FixedTextMetrics::fontCell(const Font& font) const {
  const int em = emHeightOf(font, 1250);
  return FontCell{em, em / 4, em};
}

int FixedTextMetrics::charWidth(const Font& font) const {
  const int em = emHeightOf(font, 1250);
  // Integer division truncates: em 11 at 50 percent gives 5, and bold makes it 6.
  return std::max(1, em * m_charWidthPercent / 100) + (font.isBold() ? 1 : 0);
}

DeviceSize FixedTextMetrics::textExtent(const Font& font, std::string_view utf8Text) const {
  // Count code points: every byte that does not continue a UTF-8 sequence.
  const auto count = std::count_if(utf8Text.begin(), utf8Text.end(),
                                   [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; });
  return DeviceSize{static_cast<int>(count) * charWidth(font), fontCell(font).cellHeight()};
}

}  // namespace kd
