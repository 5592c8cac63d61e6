/*
 * Turns the public drawing calls into calls on the primitives a subclass implements. Arguments are
 * settled here first: shape rectangles are normalised, point lists that are too short are dropped,
 * byte strings to be drawn become QStrings, and each bitmap call is packed into one BitmapCopy.
 * The current position is kept here too, moved by lineTo and the textOut calls, so the primitives
 * need not update it.
 */
#include "platform/qt/canvas.h"

#include <algorithm>

#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace kd {

// A resolution of zero or less becomes 96. The font is built from the member, not the argument, to
// get the corrected value, which relies on m_pixelsPerInch being declared before m_font.
Canvas::Canvas(CanvasRole role, int pixelsPerInch, const TextMetrics& metrics)
    : m_role(role),
      m_pixelsPerInch(pixelsPerInch > 0 ? pixelsPerInch : 96),
      m_metrics(&metrics),
      m_font(m_pixelsPerInch) {}

void Canvas::lineTo(int x, int y) {
  const DevicePoint from = m_penPos;
  m_penPos = DevicePoint{x, y};
  drawLine(from, m_penPos);
}

void Canvas::rectangle(const DeviceRect& rect) {
  drawRectangle(rect.normalized());
}

void Canvas::fillRect(const DeviceRect& rect) {
  drawFillRect(rect.normalized());
}

void Canvas::frameRect(const DeviceRect& rect) {
  drawFrameRect(rect.normalized());
}

void Canvas::ellipse(const DeviceRect& rect) {
  drawEllipse(rect.normalized());
}

void Canvas::roundRect(const DeviceRect& rect, int corner) {
  drawRoundRect(rect.normalized(), std::max(corner, 0));
}

void Canvas::polygon(std::span<const DevicePoint> points) {
  if (points.size() >= 2) drawPolygon(points);
}

void Canvas::polyline(std::span<const DevicePoint> points) {
  if (points.size() >= 2) drawPolyline(points);
}

void Canvas::polyBezier(std::span<const DevicePoint> points) {
  // The size test must come first, because size() - 1 wraps around for an empty span. Seven points
  // leave 6, two curves; six points leave 5, so nothing is drawn.
  if (points.size() >= 4 && (points.size() - 1) % 3 == 0) drawPolyBezier(points);
}

void Canvas::setPixel(int x, int y, COLORREF color) {
  if (clipRect().contains(x, y)) drawPixel(x, y, color);
}

void Canvas::textOut(int x, int y, std::string_view cp1252Text) {
  textOut(x, y, fromCp1252(cp1252Text));
}

void Canvas::textOut(int x, int y, const QString& text) {
  drawText(x, y, text, std::nullopt);
  m_penPos = DevicePoint{x + textWidth(text), y};
}

void Canvas::spacedTextOut(int x, int y, std::span<const SpacedCharacter> characters) {
  if (characters.empty()) return;
  // On false nothing has been drawn yet, so the loop can write the whole line; its textOut calls
  // also move the current position.
  if (!drawSpacedText(x, y, characters)) {
    for (const SpacedCharacter& character : characters)
      textOut(x + character.offset, y, std::string_view(&character.character, 1));
    return;
  }
  const SpacedCharacter& last = characters.back();
  // Matches where the loop would end: with x 10, a last offset of 30 and a width of 7, the
  // position becomes 47. The last character in the span counts, even if another lies further
  // right.
  m_penPos = DevicePoint{x + last.offset + textWidth(fromCp1252(std::string_view(&last.character, 1))), y};
}

void Canvas::textRect(const DeviceRect& rect, int x, int y, std::string_view cp1252Text) {
  textRect(rect, x, y, fromCp1252(cp1252Text));
}

void Canvas::textRect(const DeviceRect& rect, int x, int y, const QString& text) {
  // Unlike textOut, this leaves the current position alone.
  drawText(x, y, text, rect.normalized());
}

DeviceSize Canvas::textExtent(std::string_view cp1252Text) const {
  return m_metrics->cp1252Extent(m_font, cp1252Text);
}

DeviceSize Canvas::textExtent(const QString& text) const {
  return m_metrics->textExtent(m_font, text.toStdString());
}

namespace {
DeviceRect wholeImage(const QImage& image) {
  return DeviceRect{0, 0, image.width(), image.height()};
}
DeviceRect imageAt(int x, int y, const QImage& image) {
  return DeviceRect{x, y, x + image.width(), y + image.height()};
}
}  // namespace

void Canvas::draw(int x, int y, const QImage& image) {
  drawBitmap(image, BitmapCopy{imageAt(x, y, image), wholeImage(image), 255, std::nullopt});
}

void Canvas::stretchDraw(const DeviceRect& destination, const QImage& image) {
  drawBitmap(image, BitmapCopy{destination, wholeImage(image), 255, std::nullopt});
}

void Canvas::drawImage(const DeviceRect& destination, const QImage& image, const DeviceRect& source) {
  drawBitmap(image, BitmapCopy{destination, source, 255, std::nullopt});
}

void Canvas::alphaBlend(const DeviceRect& destination, const QImage& image, const DeviceRect& source, int alpha) {
  drawBitmap(image, BitmapCopy{destination, source, alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha), std::nullopt});
}

void Canvas::drawTransparent(int x, int y, const QImage& image) {
  // A null image has no bottom-left pixel to read the colour from.
  if (image.isNull()) return;
  drawTransparent(x, y, image, fromQColor(QColor(image.pixel(0, image.height() - 1))));
}

void Canvas::drawTransparent(int x, int y, const QImage& image, COLORREF transparentColor) {
  drawBitmap(image, BitmapCopy{imageAt(x, y, image), wholeImage(image), 255, transparentColor});
}

void Canvas::drawFocusRect(const DeviceRect& rect) {
  drawFocusFrame(rect.normalized());
}

DeviceRect Canvas::clipRect() const {
  const DeviceRect surface = bounds();
  // The clip is stored as given and normalised only here.
  return m_clip ? surface.intersected(m_clip->normalized()) : surface;
}

}  // namespace kd
