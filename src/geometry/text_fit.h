// Fitting a text into a box: the font size at which the widest line of a
// text fits a box's width and its share of the box's height. Symbol extents
// measure their unframed texts with it, and the export plug-in is offered it.
//
// Measures through the text-metrics service (the display's information
// context in the program, fixed metrics in tests) and sets the chosen size on
// the caller's font, which stands for the measuring canvas' font. No Qt.
#pragma once

#include "platform/core/canvas_types.h"
#include "platform/core/text_metrics.h"

namespace kd {

// Chooses a font size (points) for `font` so that the widest of `lineCount`
// lines of `text` (Windows-1252; null counts as empty) fits `boxWidth` and
// `boxHeight` / `lineCount`, leaves that size set on `font` and returns the
// measured extent of that line. Extents are compared with the box directly.
// The search starts from an estimate made at size 3 and lowers the size one
// point at a time; it never goes below 2 unless the estimate was 1. A box
// width of 0 gives (1, 1) and leaves the font unchanged.
DeviceSize FitTextSize(int boxWidth, int lineCount, const char* text, const TextMetrics& metrics, Font& font,
                       int boxHeight);

}  // namespace kd
