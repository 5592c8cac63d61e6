// One logged drawing call of the recording canvas (platform/qt/
// recording_canvas.h): what was drawn, where, and the pen, brush, font and
// clip in effect at that moment. Tests of drawing code compare these
// records, never pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/canvas_types.h"

namespace kd {

enum class CanvasOp {
  LineTo,      // points: from, to (the end pixel excluded)
  Rectangle,   // rect
  FillRect,    // rect
  FrameRect,   // rect
  Ellipse,     // rect: the bounding box
  RoundRect,   // rect; alpha: the corner size
  Polygon,     // points
  Polyline,    // points
  PolyBezier,  // points: start, then three per curve
  SetPixel,    // points: the pixel; color
  TextOut,     // points: top-left of the text's cell; text
  TextRect,    // rect: the clip and (opaque brush) fill; points: text position; text
  DrawImage,   // rect: destination; sourceRect; imageSize; alpha 255
  AlphaBlend,  // as DrawImage with a constant alpha below 255 (a blend at 255 logs as DrawImage)
  FocusRect,   // rect
};

struct CanvasRecord {
  CanvasOp op = CanvasOp::LineTo;
  std::vector<DevicePoint> points;
  DeviceRect rect;
  DeviceRect sourceRect;
  DeviceSize imageSize;
  int alpha = 255;
  bool halftone = false;
  // DrawImage of a transparent bitmap: the colour left out.
  std::optional<COLORREF> transparentColor;
  // UTF-8.
  std::string text;
  COLORREF color = 0;
  Pen pen;
  Brush brush;
  Font font;
  // The clip rectangle set on the canvas, if any.
  std::optional<DeviceRect> clip;
};

}  // namespace kd
