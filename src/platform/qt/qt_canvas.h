// The canvas on Qt: draws through a QPainter onto a QImage (off-screen
// bitmaps, pictures, a widget's back image) or a QPrinter (PDF files and real
// printers), keeping the Windows drawing rules of canvas.h.
//
// QtCanvas owns its QPainter and holds the image non-owning. On an image the
// painter starts with the first drawing call and stays active until flush(),
// so that a run of primitives costs one QPainter::begin; call flush() before
// the image is copied, saved or shown. Pen modes other than Copy need a
// raster image in a 32-bit RGB format (QImage::Format_RGB32 is the one to use).
// Lines of one-pixel pens on images are walked pixel by pixel here rather
// than handed to Qt, whose aliased lines keep the end pixel in some
// directions and drop the start pixel in others; fills, wide pens, text and
// bitmaps go through the QPainter. Small shapes and spaced label lines that
// repeat are written from kept pictures of what the QPainter drew for them
// (drawStamped, drawSpacedText), pixel for pixel the same.
//
// Used by the render context, printing and picture export, and by the
// owner-drawn controls through BackImageWidget; knows nothing of the model.
//
// PrinterCanvas draws onto a QPrinter between beginDoc() and endDoc();
// drawing outside a document is ignored. Its pixels per inch are the
// printer's resolution and (0, 0) is the corner of the printable area.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPolygon>
#include <functional>
#include <optional>
#include <utility>

#include "platform/qt/canvas.h"
#include "platform/qt/qt_text_metrics.h"

class QPrinter;

namespace kd {

// The shapes QtCanvas can draw from kept pictures (drawStamped).
enum class StampShape { Ellipse, Line, Polygon, Polyline };

class QtCanvas : public Canvas {
 public:
  // image: not owned, may be null (nothing is drawn), must stay valid until
  // setImage() or the canvas's end.
  QtCanvas(QImage* image, CanvasRole role, int pixelsPerInch, const TextMetrics& metrics = currentTextMetrics());
  ~QtCanvas() override;

  QImage* image() const { return m_image; }
  // Rebinds to another image (ends the painting of the old one first).
  void setImage(QImage* image);
  // Ends the current painter; the next drawing call starts a new one.
  void flush();
  // Only the image's rows first..first+count-1 are drawn on and read from
  // now on (a PictureBand: only they have memory). Everything is worked out
  // on the whole image and cut to those rows, so that they come out as on
  // the whole image.
  void setDrawableRows(int first, int count);
  // Called after every drawing call with the image pixels it may have
  // changed (the whole image where that is not worked out): a widget
  // schedules the repaint of that part here.
  void setChangeHandler(std::function<void(const QRect& area)> handler) { m_changed = std::move(handler); }

  DeviceCaps deviceCaps() const override;
  COLORREF pixel(int x, int y) const override;

 protected:
  QtCanvas(CanvasRole role, int pixelsPerInch, const TextMetrics& metrics);
  DeviceRect bounds() const override;
  // The active painter, started on demand on an image; nullptr when nothing
  // can be drawn now.
  virtual QPainter* activePainter();
  QPainter& painter() { return m_painter; }
  void preparePainter(QPainter& painter);

  void drawLine(DevicePoint from, DevicePoint to) override;
  void drawRectangle(const DeviceRect& rect) override;
  void drawFillRect(const DeviceRect& rect) override;
  void drawFrameRect(const DeviceRect& rect) override;
  void drawEllipse(const DeviceRect& rect) override;
  void drawRoundRect(const DeviceRect& rect, int corner) override;
  void drawPolygon(std::span<const DevicePoint> points) override;
  void drawPolyline(std::span<const DevicePoint> points) override;
  void drawPolyBezier(std::span<const DevicePoint> points) override;
  void drawPixel(int x, int y, COLORREF color) override;
  void drawText(int x, int y, const QString& text, const std::optional<DeviceRect>& textClip) override;
  bool drawSpacedText(int x, int y, std::span<const SpacedCharacter> characters) override;
  void drawBitmap(const QImage& image, const BitmapCopy& copy) override;
  void drawFocusFrame(const DeviceRect& rect) override;

 private:
  // Sets pen, brush, pen mode and clip on the painter; nullptr when there is none.
  QPainter* beginShape(bool withPen, bool withBrush);
  // One-pixel pens on images are drawn pixel by pixel (strokeThin), so that
  // every line lights its first pixel and leaves out its last in any
  // direction and a closed outline touches each pixel once.
  bool thinPenOnImage() const;
  // Whether nothing of a shape whose points lie in left..right, top..bottom
  // can show on the image: that box, widened by `reach` pixels on every side
  // (pen width, glyph overhang), misses the drawable area, where Qt would
  // clip every pixel of it anyway. Always false on a printer.
  bool missesImage(long long left, long long top, long long right, long long bottom, long long reach) const;
  bool missesImage(std::span<const DevicePoint> points, long long reach) const;
  // How far beyond its path a stroke of the current pen can light pixels.
  long long penReach() const;
  void strokeThin(const QPolygon& chain, bool closed);
  // Small shapes in plain colours (the circles of pins and terminals, the
  // boxes and wide lines of symbols and wires) are stamped from a picture Qt
  // drew of the same shape in the same pen and brush: its pixels are opaque
  // or untouched, and Qt's raster result moves with the shape by whole
  // pixels (for shapes other than ellipses only within one binade of the
  // coordinates, see the key), so the copy lights exactly the pixels drawing
  // in place would. False (nothing drawn) when the shape is not one to stamp.
  bool drawStamped(StampShape shape, std::span<const DevicePoint> points);
  void applyClip(QPainter& painter, const std::optional<DeviceRect>& extra);
  // The whole image changed, or only `area` of it.
  void changed();
  void changed(const QRect& area);

  QImage* m_image = nullptr;
  // The drawable rows (setDrawableRows), top and bottom (exclusive).
  std::optional<std::pair<int, int>> m_rows;
  QPainter m_painter;
  std::function<void(const QRect&)> m_changed;
};

// Owns nothing; the printer must outlive the canvas.
class PrinterCanvas final : public QtCanvas {
 public:
  explicit PrinterCanvas(QPrinter& printer, const TextMetrics& metrics = currentTextMetrics());
  ~PrinterCanvas() override;

  // The orientation of the next page begun (by beginDoc or newPage).
  void setOrientation(QPageLayout::Orientation orientation);
  // False when the printer cannot be opened (no document then).
  bool beginDoc();
  void newPage();
  // Turns the page only once something is drawn on the new one: a document
  // that ends before that gets no blank page at its end.
  void newPageWhenDrawn();
  void endDoc();
  bool printing() const { return m_printing; }

  DeviceCaps deviceCaps() const override;

 protected:
  DeviceRect bounds() const override;
  QPainter* activePainter() override;

 private:
  QPrinter& m_printer;
  bool m_printing = false;
  bool m_pageTurnPending = false;
};

}  // namespace kd
