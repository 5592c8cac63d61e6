/*
 * Each draw hook appends one record to a log in call order: add() snapshots the drawing state,
 * then the hook fills in the fields its primitive uses. Pixel writes also go into a map keyed by
 * position, from which pixel() answers. Clearing the log leaves that map as it is, so colours stay
 * readable afterwards.
 */
#include "platform/qt/recording_canvas.h"

namespace kd {

RecordingCanvas::RecordingCanvas(CanvasRole role, int pixelsPerInch, DeviceSize surface, const TextMetrics& metrics)
    : Canvas(role, pixelsPerInch, metrics), m_surface(surface) {}

std::vector<CanvasRecord> RecordingCanvas::recordsOf(CanvasOp op) const {
  std::vector<CanvasRecord> result;
  for (const CanvasRecord& record : m_records) {
    if (record.op == op) result.push_back(record);
  }
  return result;
}

DeviceCaps RecordingCanvas::deviceCaps() const {
  DeviceCaps caps;
  caps.pixelsPerInchX = caps.pixelsPerInchY = pixelsPerInch();
  // The printable and physical sizes are equal, so the surface has no unprintable margin.
  caps.horzRes = caps.physicalWidth = m_surface.cx;
  caps.vertRes = caps.physicalHeight = m_surface.cy;
  return caps;
}

// Knows explicit pixel writes only: a position covered just by a fill or a line still gives
// kInvalidColor.
COLORREF RecordingCanvas::pixel(int x, int y) const {
  const auto found = m_pixels.find({x, y});
  return found == m_pixels.end() ? kInvalidColor : found->second;
}

// The reference points into the vector, so fill the record in before the next add(), which may
// reallocate it.
CanvasRecord& RecordingCanvas::add(CanvasOp op) {
  CanvasRecord& record = m_records.emplace_back();
  record.op = op;
  record.pen = pen();
  record.brush = brush();
  record.font = font();
  record.clip = clip();
  return record;
}

void RecordingCanvas::drawLine(DevicePoint from, DevicePoint to) {
  add(CanvasOp::LineTo).points = {from, to};
}

void RecordingCanvas::drawRectangle(const DeviceRect& rect) {
  add(CanvasOp::Rectangle).rect = rect;
}

void RecordingCanvas::drawFillRect(const DeviceRect& rect) {
  add(CanvasOp::FillRect).rect = rect;
}

void RecordingCanvas::drawFrameRect(const DeviceRect& rect) {
  add(CanvasOp::FrameRect).rect = rect;
}

void RecordingCanvas::drawEllipse(const DeviceRect& rect) {
  add(CanvasOp::Ellipse).rect = rect;
}

void RecordingCanvas::drawRoundRect(const DeviceRect& rect, int corner) {
  CanvasRecord& record = add(CanvasOp::RoundRect);
  record.rect = rect;
  // The corner size travels in the alpha field; for this op it is no opacity.
  record.alpha = corner;
}

void RecordingCanvas::drawPolygon(std::span<const DevicePoint> points) {
  // Copies the points, since the span does not own them.
  add(CanvasOp::Polygon).points.assign(points.begin(), points.end());
}

void RecordingCanvas::drawPolyline(std::span<const DevicePoint> points) {
  add(CanvasOp::Polyline).points.assign(points.begin(), points.end());
}

void RecordingCanvas::drawPolyBezier(std::span<const DevicePoint> points) {
  add(CanvasOp::PolyBezier).points.assign(points.begin(), points.end());
}

void RecordingCanvas::drawPixel(int x, int y, COLORREF color) {
  CanvasRecord& record = add(CanvasOp::SetPixel);
  record.points = {DevicePoint{x, y}};
  record.color = color;
  // A later write to the same position replaces the colour here, while the log keeps both records.
  m_pixels[{x, y}] = color;
}

void RecordingCanvas::drawText(int x, int y, const QString& text, const std::optional<DeviceRect>& textClip) {
  // An engaged but empty rectangle still counts as TextRect; for TextOut the record's rect is left
  // unset.
  CanvasRecord& record = add(textClip ? CanvasOp::TextRect : CanvasOp::TextOut);
  record.points = {DevicePoint{x, y}};
  record.text = text.toStdString();
  if (textClip) record.rect = *textClip;
}

void RecordingCanvas::drawBitmap(const QImage& image, const BitmapCopy& copy) {
  // Only full opacity is a plain copy: alpha 255 logs DrawImage, 254 or 0 AlphaBlend.
  CanvasRecord& record = add(copy.alpha == 255 ? CanvasOp::DrawImage : CanvasOp::AlphaBlend);
  record.rect = copy.destination;
  record.sourceRect = copy.source;
  // Keeps the image's size but not its content, so records cannot tell equally sized images apart.
  record.imageSize = DeviceSize{image.width(), image.height()};
  record.alpha = copy.alpha;
  record.halftone = stretchHalftone();
  record.transparentColor = copy.transparentColor;
}

void RecordingCanvas::drawFocusFrame(const DeviceRect& rect) {
  add(CanvasOp::FocusRect).rect = rect;
}

}  // namespace kd
