// A canvas that draws nothing and logs every primitive with the pen, brush,
// font and clip in effect (platform/core/canvas_record.h), for tests of
// drawing code. It measures text through the text-metrics service it is
// given (FixedTextMetrics in tests) and answers device capabilities for a
// surface of the given size; pixel() reads back the last setPixel there.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/core/canvas_record.h"
#include "platform/qt/canvas.h"

namespace kd {

// Owns its log; holds the text-metrics service non-owning.
class RecordingCanvas final : public Canvas {
 public:
  RecordingCanvas(CanvasRole role, int pixelsPerInch, DeviceSize surface, const TextMetrics& metrics);

  const std::vector<CanvasRecord>& records() const { return m_records; }
  // The records of one kind, in order.
  std::vector<CanvasRecord> recordsOf(CanvasOp op) const;
  void clearRecords() { m_records.clear(); }

  DeviceCaps deviceCaps() const override;
  COLORREF pixel(int x, int y) const override;

 protected:
  DeviceRect bounds() const override { return DeviceRect{0, 0, m_surface.cx, m_surface.cy}; }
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
  void drawBitmap(const QImage& image, const BitmapCopy& copy) override;
  void drawFocusFrame(const DeviceRect& rect) override;

 private:
  CanvasRecord& add(CanvasOp op);

  DeviceSize m_surface;
  std::vector<CanvasRecord> m_records;
  std::map<std::pair<int, int>, COLORREF> m_pixels;
};

}  // namespace kd
