// The text-metrics service: how wide and how high a text is in a given font.
// Every canvas measures through it (TextWidth, TextHeight, TextExtent), and
// the drawing code measures on it directly where it needs measurements that
// do not depend on the target device (it stands for the display's
// information context, whose pixels per inch it reports).
//
// The real service is platform/qt/qt_text_metrics.h (Qt's font metrics on a
// reference surface); tests install FixedTextMetrics so that measurements are
// exact numbers on every machine. Texts are UTF-8; fonts are described by
// canvas_types.h (heights in pixels of the surface measured on).
#pragma once

#include <string_view>

#include "platform/core/canvas_types.h"

namespace kd {

struct FontCell {
  // Pixels above and below the base line; their sum is the cell height.
  int ascent = 0;
  int descent = 0;
  // The em height the font's height value stands for.
  int emHeight = 0;
  int cellHeight() const { return ascent + descent; }
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Pixels per inch of the measuring surface (the display; 96 when unknown).
  virtual int pixelsPerInch() const = 0;
  virtual FontCell fontCell(const Font& font) const = 0;
  // cx: the advance width of the text; cy: the font's cell height (also for
  // an empty text). Line feeds are measured as ordinary characters.
  virtual DeviceSize textExtent(const Font& font, std::string_view utf8Text) const = 0;
  // The same for a model text in Windows-1252 bytes.
  DeviceSize cp1252Extent(const Font& font, std::string_view cp1252Text) const;
};

// The em height of a height value whose cell-to-em ratio is known: a
// negative height is the em height itself, a positive one is a cell height
// scaled down, 0 is 8 points at the font's pixels per inch.
int emHeightOf(const Font& font, int cellPerThousandEm);

// Exact, machine-independent metrics for tests. With em height E (see
// emHeightOf, cell = 5/4 em): ascent E, descent E / 4, and every character
// (code point) advances max(1, E * charWidthPercent / 100) pixels; bold
// characters one pixel more.
class FixedTextMetrics final : public TextMetrics {
 public:
  explicit FixedTextMetrics(int pixelsPerInch = 96, int charWidthPercent = 50)
      : m_pixelsPerInch(pixelsPerInch), m_charWidthPercent(charWidthPercent) {}
  int pixelsPerInch() const override { return m_pixelsPerInch; }
  FontCell fontCell(const Font& font) const override;
  DeviceSize textExtent(const Font& font, std::string_view utf8Text) const override;
  int charWidth(const Font& font) const;

 private:
  int m_pixelsPerInch;
  int m_charWidthPercent;
};

}  // namespace kd
