// The drawing primitives the canvas does not offer: text turned by any angle
// and fitted into a box, dashed, dash-dotted and dotted outlines, and a dashed
// ellipse. Every piece of sheet drawing (graphic elements, connections,
// labels, title blocks, list tables, printing and pictures) uses them.
//
// Text geometry is measured device-independently: on the display's
// text-metrics service (the main window's information context of the
// display), converted through tenths of a millimetre into target pixels, and
// the glyphs on the target are spread so that each line fills exactly its
// computed width. Screen, printer and picture so break and align text alike.
//
// Holds nothing between calls; the canvas and the metrics belong to the
// caller. User-interface thread only. Knows no windows and no model records.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/canvas_types.h"
#include "platform/core/text_metrics.h"

namespace kd {

class Canvas;

// What the text primitive needs of the main window: the display's
// measuring surface and the screen context's canvas font, whose face name,
// bold style and underline style every turned text takes over.
struct TextReference {
  // Not owned; must outlive the call. Null measures on currentTextMetrics().
  const TextMetrics* display = nullptr;
  Font screenFont;
};

// Flags of DrawRotatedText.
inline constexpr std::uint8_t kTextTop = 1;          // y is the top of the first line
inline constexpr std::uint8_t kTextDesignation = 2;  // later lines at two thirds, under (or after) the first
inline constexpr std::uint8_t kTextEllipsis = 4;     // lines too wide for the box end in "..."
inline constexpr std::uint8_t kTextBottom = 8;       // y is the bottom of each line

// Text alignment of DrawRotatedText.
inline constexpr std::uint8_t kAlignLeft = 0;
inline constexpr std::uint8_t kAlignCentre = 1;
inline constexpr std::uint8_t kAlignRight = 2;

// Draws `text` (Windows-1252, lines split at line feeds, carriage returns
// ignored) at device point (x, y) of `dc`. angle: tenths of a degree,
// counter-clockwise. Box width and height: tenths of a millimetre, 0 = no box
// (alignment relative to x). fontSize: 0 fits the text into the box, else the
// caller's font size value (sign ignored), which is |fontSize| x 254 / 96
// tenths of a millimetre high. maxChars: at most this many characters (0 =
// all). scale: device pixels per tenth of a millimetre. Nothing is drawn when
// dc is null or the text null or empty; dc's font is restored afterwards.
void DrawRotatedText(const TextReference& reference, Canvas* dc, const char* text, std::uint8_t flags, int angle,
                     std::uint8_t alignment, int boxHeight, int boxWidth, int fontSize, int y, int x, int maxChars,
                     float scale);

// Draws `count` segments (1 to 4) in the canvas's current pen, style 1 dashed,
// 2 dash-dot, 3 dotted (others as 1). Count 1 is the open segment from point 0
// to point 1; counts 2 to 4 close the outline through `count` points. Device
// pixels; a count outside 1 to 4, or fewer points than it needs, draws nothing.
void DrawDashedPolyline(Canvas* canvas, std::uint8_t style, float scale, int count,
                        std::span<const DevicePoint> points);

// Draws the outline of the ellipse inscribed in the device box, dashed pixel
// by pixel in the pen's colour; sets the pen width to 1. Every style gives
// the same pattern. A box of zero width or height draws nothing.
void DrawDashedEllipse(Canvas* canvas, std::uint8_t style, float scale, const DeviceRect& box);

// The largest font size in points, 1 to 999, at which the canvas font's "A"
// stays below `pixels` in height (1 when even size 1 reaches it): the size
// of the current-path band's numbers. Tries sizes on the canvas font, which
// keeps the last size tried.
int LargestFontSizeBelow(Canvas& canvas, int pixels);

}  // namespace kd
