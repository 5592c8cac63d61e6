// The drawing state of a canvas in the class library's manner: device points
// and rectangles, and the pen, brush and font objects whose settings persist
// between drawing calls. Plain C++ so that the recording canvas' log and the
// text-metrics service can use them without Qt; the canvas itself lives in
// platform/qt/canvas.h.
//
// Units: every coordinate here is a device pixel of the canvas drawn on;
// font heights are pixels too (negative: em height, positive: cell height),
// escapement is tenths of a degree, counter-clockwise.
#pragma once

#include <string>

#include "platform/core/colorref.h"

namespace kd {

// number * numerator / denominator with a 64-bit intermediate, rounded half
// away from zero; -1 when the denominator is 0. Font sizes in points and
// heights in pixels convert through it in both directions.
int mulDiv(int number, int numerator, int denominator);

struct DevicePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

struct DeviceSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const DeviceSize&, const DeviceSize&) = default;
};

// A rectangle that, as on Windows, covers left..right-1 and top..bottom-1.
struct DeviceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool intersects(const DeviceRect& other) const { return !intersected(other).isEmpty(); }
  // The common part; an empty rectangle at (0, 0) when there is none.
  DeviceRect intersected(const DeviceRect& other) const;
  // Left/right and top/bottom swapped where they were given the wrong way round.
  DeviceRect normalized() const;
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// What a canvas draws for. Code that behaves differently on screen, on paper
// or in the variant picker asks the canvas instead of comparing pointers.
enum class CanvasRole { OffscreenSheet, SheetView, VariantPicker, Printer, Picture, Other };

// True for the two canvases of the sheet on screen (the off-screen sheet
// image and the sheet view).
inline bool isOnScreenSheet(CanvasRole role) {
  return role == CanvasRole::OffscreenSheet || role == CanvasRole::SheetView;
}

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

// How the pen and the brush combine with what is already drawn. Not, Xor and
// NotXor work on raster targets (images, widgets); a printer draws them as Copy.
enum class PenMode { Copy, Not, Xor, NotXor };

enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

// Font style bits.
inline constexpr unsigned kFontBold = 1;
inline constexpr unsigned kFontItalic = 2;
inline constexpr unsigned kFontUnderline = 4;
inline constexpr unsigned kFontStrikeOut = 8;

class Pen {
 public:
  COLORREF color() const { return m_color; }
  void setColor(COLORREF color) { m_color = color; }
  // Pixels; 0 and 1 both draw one pixel wide. Wider pens have round caps
  // and joins and always draw solid (InsideFrame keeps a rectangle's or
  // ellipse's outline inside its box).
  int width() const { return m_width; }
  void setWidth(int width) { m_width = width < 0 ? 0 : width; }
  PenStyle style() const { return m_style; }
  void setStyle(PenStyle style) { m_style = style; }
  PenMode mode() const { return m_mode; }
  void setMode(PenMode mode) { m_mode = mode; }
  friend bool operator==(const Pen&, const Pen&) = default;

 private:
  COLORREF m_color = kBlack;
  int m_width = 1;
  PenStyle m_style = PenStyle::Solid;
  PenMode m_mode = PenMode::Copy;
};

class Brush {
 public:
  COLORREF color() const { return m_color; }
  // As in the class library, giving a clear brush a colour makes it solid:
  // drawing code sets a fill colour and expects it to fill.
  void setColor(COLORREF color) {
    m_color = color;
    if (m_style == BrushStyle::Clear) m_style = BrushStyle::Solid;
  }
  BrushStyle style() const { return m_style; }
  void setStyle(BrushStyle style) { m_style = style; }
  friend bool operator==(const Brush&, const Brush&) = default;

 private:
  COLORREF m_color = kWhite;
  BrushStyle m_style = BrushStyle::Solid;
};

// A font description. The height is the one stored value; the size in points
// is derived through the pixels per inch of the canvas the font belongs to.
class Font {
 public:
  // The class library's default: "MS Sans Serif", 8 points.
  explicit Font(int pixelsPerInch = 96);

  // The face name, Windows-1252 bytes like every model text.
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  // Pixels: negative is the em height, positive the cell height (em plus
  // internal leading), 0 the default size.
  int height() const { return m_height; }
  void setHeight(int height) { m_height = height; }
  // Points, converted by pixelsPerInch(): size = -mulDiv(height, 72, ppi).
  int size() const { return -mulDiv(m_height, 72, m_pixelsPerInch); }
  void setSize(int points) { m_height = -mulDiv(points, m_pixelsPerInch, 72); }
  unsigned style() const { return m_style; }
  void setStyle(unsigned styleBits) { m_style = styleBits; }
  bool isBold() const { return (m_style & kFontBold) != 0; }
  COLORREF color() const { return m_color; }
  void setColor(COLORREF color) { m_color = color; }
  // Tenths of a degree, counter-clockwise: the text's base line turns by it
  // about the top-left corner of its cell.
  int escapement() const { return m_escapement; }
  void setEscapement(int tenthsOfDegree) { m_escapement = tenthsOfDegree; }
  int pixelsPerInch() const { return m_pixelsPerInch; }
  void setPixelsPerInch(int pixelsPerInch) { m_pixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 96; }
  // Takes over everything but the pixels per inch, which stay those of the
  // canvas this font belongs to (the height in pixels is copied as it is).
  void assign(const Font& source);
  friend bool operator==(const Font&, const Font&) = default;

 private:
  std::string m_name;
  int m_height = 0;
  unsigned m_style = 0;
  COLORREF m_color = kBlack;
  int m_escapement = 0;
  int m_pixelsPerInch = 96;
};

}  // namespace kd
