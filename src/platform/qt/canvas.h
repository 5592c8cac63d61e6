// The canvas all drawing in the program goes through: a stateful
// canvas in the class library's manner. Pen, brush, font, the current
// position and the clip persist between calls; drawing calls read them.
//
// It keeps the Windows drawing rules on purpose, because the drawing code was
// written against them: rectangles and ellipses exclude their right and
// bottom edge, LineTo excludes its end pixel, pens wider than one pixel have
// round caps and joins, nothing is antialiased, a text is placed by the
// top-left corner of its cell and turned counter-clockwise by the font's
// escapement (tenths of a degree), and with a solid brush a text's cell is
// filled with the brush colour.
//
// Every canvas has a role and pixels per inch of its own (a picture bitmap
// reports the screen's although it is drawn larger); fonts given in points
// convert through them. Texts are measured through the text-metrics service,
// so that tests get exact numbers.
//
// Subclasses: QtCanvas (qt_canvas.h: images, printers, widgets' back images)
// and RecordingCanvas (recording_canvas.h, for tests). Nothing here knows the
// model; the render context and the owner-drawn controls call it.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/canvas_types.h"
#include "platform/core/text_metrics.h"

namespace kd {

// What the Windows device-capability query answered. Pixels, except where
// named otherwise.
struct DeviceCaps {
  int pixelsPerInchX = 96;
  int pixelsPerInchY = 96;
  // The printable (drawable) area.
  int horzRes = 0;
  int vertRes = 0;
  // The whole page, and where the printable area begins on it.
  int physicalWidth = 0;
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
};

// One bitmap copy: the source rectangle of the image into the destination.
struct BitmapCopy {
  DeviceRect destination;
  DeviceRect source;
  // Constant opacity, 0..255.
  int alpha = 255;
  // Pixels of this colour are left out.
  std::optional<COLORREF> transparentColor;
};

// One character of a spaced line (Canvas::spacedTextOut): its Windows-1252
// byte and the left of its cell from the line's start, device pixels.
struct SpacedCharacter {
  char character = ' ';
  int offset = 0;
};

// Holds non-owning a text-metrics service that must outlive it.
class Canvas {
 public:
  Canvas(CanvasRole role, int pixelsPerInch, const TextMetrics& metrics);
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CanvasRole role() const { return m_role; }
  int pixelsPerInch() const { return m_pixelsPerInch; }
  virtual DeviceCaps deviceCaps() const = 0;
  const TextMetrics& textMetrics() const { return *m_metrics; }
  void setTextMetrics(const TextMetrics& metrics) { m_metrics = &metrics; }

  Pen& pen() { return m_pen; }
  const Pen& pen() const { return m_pen; }
  Brush& brush() { return m_brush; }
  const Brush& brush() const { return m_brush; }
  // Its pixels per inch are the canvas's: setSize converts by them.
  Font& font() { return m_font; }
  const Font& font() const { return m_font; }

  DevicePoint penPos() const { return m_penPos; }
  void moveTo(int x, int y) { m_penPos = DevicePoint{x, y}; }
  // A line from the current position to (x, y), without its end pixel; the
  // current position moves there.
  void lineTo(int x, int y);

  // The outline in the pen, the inside in the brush. Without a pen the fill
  // covers left..right-2, top..bottom-2, as on Windows.
  void rectangle(const DeviceRect& rect);
  void rectangle(int left, int top, int right, int bottom) { rectangle(DeviceRect{left, top, right, bottom}); }
  // The brush over left..right-1, top..bottom-1; no pen.
  void fillRect(const DeviceRect& rect);
  // A one-pixel frame in the brush colour; no pen.
  void frameRect(const DeviceRect& rect);
  void ellipse(const DeviceRect& rect);
  void ellipse(int left, int top, int right, int bottom) { ellipse(DeviceRect{left, top, right, bottom}); }
  // A rectangle with rounded corners: corner is the width and height of the
  // ellipse that rounds each corner; pen and brush as rectangle.
  void roundRect(const DeviceRect& rect, int corner);
  // Closed, filled with the brush (alternate filling), outlined with the pen.
  void polygon(std::span<const DevicePoint> points);
  // Open, drawn like a chain of LineTo calls (the last point's pixel is left
  // out). Leaves the current position alone.
  void polyline(std::span<const DevicePoint> points);
  // Cubic curves: a start point, then three points (two controls and an end)
  // per curve; a count that is not 3n+1 draws nothing. Never filled.
  void polyBezier(std::span<const DevicePoint> points);
  // Exactly one pixel whatever the pen, in the pen mode Copy.
  void setPixel(int x, int y, COLORREF color);
  // The colour of a pixel; kInvalidColor outside the surface and on targets
  // that cannot be read back.
  virtual COLORREF pixel(int x, int y) const = 0;
  static constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

  // Texts are Windows-1252 bytes (std::string_view, const char*) or
  // QStrings. The text is drawn in the font's colour with the top-left of its
  // cell at (x, y); the current position moves to (x + text width, y).
  void textOut(int x, int y, std::string_view cp1252Text);
  void textOut(int x, int y, const char* cp1252Text) { textOut(x, y, std::string_view(cp1252Text)); }
  void textOut(int x, int y, const QString& text);
  // As textOut, clipped to rect; with a solid brush rect is filled first.
  // The Windows-1252 characters of a spaced line, each written as textOut
  // writes it alone, with the top-left of its cell at (x + offset, y); the
  // current position is left as the last of those textOut calls leaves it.
  void spacedTextOut(int x, int y, std::span<const SpacedCharacter> characters);
  void textRect(const DeviceRect& rect, int x, int y, std::string_view cp1252Text);
  void textRect(const DeviceRect& rect, int x, int y, const char* cp1252Text) {
    textRect(rect, x, y, std::string_view(cp1252Text));
  }
  void textRect(const DeviceRect& rect, int x, int y, const QString& text);
  int textWidth(std::string_view cp1252Text) const { return textExtent(cp1252Text).cx; }
  int textHeight(std::string_view cp1252Text) const { return textExtent(cp1252Text).cy; }
  DeviceSize textExtent(std::string_view cp1252Text) const;
  int textWidth(const char* cp1252Text) const { return textWidth(std::string_view(cp1252Text)); }
  int textHeight(const char* cp1252Text) const { return textHeight(std::string_view(cp1252Text)); }
  DeviceSize textExtent(const char* cp1252Text) const { return textExtent(std::string_view(cp1252Text)); }
  int textWidth(const QString& text) const { return textExtent(text).cx; }
  int textHeight(const QString& text) const { return textExtent(text).cy; }
  DeviceSize textExtent(const QString& text) const;

  // Bitmaps: copied unscaled, stretched into a rectangle, or the source
  // rectangle of the image stretched into the destination. Pen modes do not
  // apply. With halftone stretching on, scaled copies are smoothed.
  void draw(int x, int y, const QImage& image);
  void stretchDraw(const DeviceRect& destination, const QImage& image);
  void drawImage(const DeviceRect& destination, const QImage& image, const DeviceRect& source);
  // As drawImage, at a constant opacity of alpha / 255.
  void alphaBlend(const DeviceRect& destination, const QImage& image, const DeviceRect& source, int alpha);
  // As draw, leaving out the pixels of the transparent colour: by default
  // the colour of the bottom-left pixel, as the class library's transparent
  // bitmaps have it (glyphs on a background colour).
  void drawTransparent(int x, int y, const QImage& image);
  void drawTransparent(int x, int y, const QImage& image, COLORREF transparentColor);
  bool stretchHalftone() const { return m_halftone; }
  void setStretchHalftone(bool on) { m_halftone = on; }

  // The dotted focus frame; drawing it a second time removes it.
  void drawFocusRect(const DeviceRect& rect);

  // The drawable part of the surface: the clip rectangle when one is set,
  // else the whole surface.
  DeviceRect clipRect() const;
  const std::optional<DeviceRect>& clip() const { return m_clip; }
  void setClipRect(std::optional<DeviceRect> clip) { m_clip = clip; }

 protected:
  // The surface, (0, 0) to (width, height).
  virtual DeviceRect bounds() const = 0;

  // The primitives, called with the state already in pen(), brush(),
  // font() and clip(). Rectangles come normalised.
  virtual void drawLine(DevicePoint from, DevicePoint to) = 0;
  virtual void drawRectangle(const DeviceRect& rect) = 0;
  virtual void drawFillRect(const DeviceRect& rect) = 0;
  virtual void drawFrameRect(const DeviceRect& rect) = 0;
  virtual void drawEllipse(const DeviceRect& rect) = 0;
  virtual void drawRoundRect(const DeviceRect& rect, int corner) = 0;
  virtual void drawPolygon(std::span<const DevicePoint> points) = 0;
  virtual void drawPolyline(std::span<const DevicePoint> points) = 0;
  virtual void drawPolyBezier(std::span<const DevicePoint> points) = 0;
  virtual void drawPixel(int x, int y, COLORREF color) = 0;
  // textClip: the rectangle of textRect (filled first with a solid brush).
  virtual void drawText(int x, int y, const QString& text, const std::optional<DeviceRect>& textClip) = 0;
  // A whole spaced line in one go, drawing exactly what drawText draws for
  // each character in turn; false (nothing drawn) when the canvas cannot,
  // and the characters are then drawn one by one.
  virtual bool drawSpacedText(int /*x*/, int /*y*/, std::span<const SpacedCharacter> /*characters*/) { return false; }
  virtual void drawBitmap(const QImage& image, const BitmapCopy& copy) = 0;
  virtual void drawFocusFrame(const DeviceRect& rect) = 0;

 private:
  CanvasRole m_role;
  int m_pixelsPerInch;
  const TextMetrics* m_metrics;
  Pen m_pen;
  Brush m_brush;
  Font m_font;
  DevicePoint m_penPos;
  std::optional<DeviceRect> m_clip;
  bool m_halftone = false;
};

}  // namespace kd
