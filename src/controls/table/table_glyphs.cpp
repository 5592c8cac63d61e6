#include "controls/table/table_glyphs.h"

#include <QColor>

#include "platform/qt/canvas.h"

namespace kd {
namespace {

const QColor kGlyphRed(255, 0, 0);

// An arrow pointing down: a shaft two pixels wide over a head that narrows
// to a point (rows counted from the top).
QImage arrowDown() {
  QImage image(kTableGlyphWidth, kTableGlyphHeight, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  for (int y = 1; y <= 5; ++y)
    for (int x = 3; x <= 4; ++x) image.setPixelColor(x, y, kGlyphRed);
  for (int step = 0; step < 4; ++step)
    for (int x = step; x < kTableGlyphWidth - step; ++x) image.setPixelColor(x, 6 + step, kGlyphRed);
  return image;
}

QImage dot() {
  QImage image(kTableGlyphWidth, kTableGlyphHeight, QImage::Format_RGB32);
  image.fill(QColor(255, 255, 255));
  // A disc of radius 3 around the middle of the glyph (3.5, 5.5).
  for (int y = 0; y < kTableGlyphHeight; ++y)
    for (int x = 0; x < kTableGlyphWidth; ++x) {
      const double dx = x - 3.5;
      const double dy = y - 5.5;
      if (dx * dx + dy * dy <= 3.0 * 3.0 + 0.5) image.setPixelColor(x, y, kGlyphRed);
    }
  return image;
}

}  // namespace

const QImage& tableGlyph(TableGlyph glyph) {
  static const QImage ascending = arrowDown();
  static const QImage descending = arrowDown().mirrored(false, true);
  static const QImage search = dot();
  switch (glyph) {
    case TableGlyph::SortAscending:
      return ascending;
    case TableGlyph::SortDescending:
      return descending;
    case TableGlyph::SearchColumn:
      break;
  }
  return search;
}

void drawTableGlyph(Canvas& canvas, TableGlyph glyph, int left, int top) {
  canvas.drawTransparent(left, top, tableGlyph(glyph), kTableGlyphBackground);
}

}  // namespace kd
