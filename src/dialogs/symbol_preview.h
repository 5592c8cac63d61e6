// The symbol frame's preview `Bild`: one page of a symbol definition's
// drawing, scaled to fit the picture and centred on it, over a silver
// ground. Drawing goes through the renderer (render/graph_elements.h); the
// model is only read.
//
// Called by the symbol frame's widget when a fill or a page tab
// (`Symbol1SeitenChange`) asks for a redraw; tests draw on a recording
// canvas or a QImage. Holds nothing between calls.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/model_point.h"

namespace kd {

class Canvas;
class EditorState;
struct Symboldefinition;

// The preview's size in pixels: that of the frame's `Bild` label, which
// the picture fills.
inline constexpr int kSymbolPreviewWidth = 278;
inline constexpr int kSymbolPreviewHeight = 202;

// Device pixels per tenth of a millimetre that fit `extent` into a picture
// of width x height pixels: the smaller of the two ratios. A dimension in
// which the extent has no size (a single straight line, an empty page)
// gives no ratio; with none at all the drawing keeps its own size (1).
float SymbolPreviewScale(int width, int height, const BoundingBox& extent);

// Fills the canvas's width x height pixels silver and, when the definition
// has a drawing, draws `page` of it (no variant, text record or option
// bits) scaled by SymbolPreviewScale with the extent's centre on the
// picture's centre. `fontName` is the sheet view's font face (empty keeps
// the canvas's). A null definition gives the silver ground only.
void DrawSymbolPreview(Canvas& canvas, int width, int height, const Symboldefinition* definition, std::int32_t page,
                       const EditorState& editor, const std::string& fontName);

}  // namespace kd
