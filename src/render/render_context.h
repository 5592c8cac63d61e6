// The render context: the one small record every drawing pass draws through
// (the sheet renderer, graphic elements, connections, list tables, the main
// window's previews, printing and picture export), and the mapping of model
// points onto its canvas.
//
// Holds non-owning pointers only: the canvas and the model records belong to
// their owners and must outlive the pass. The main window keeps one context
// for the sheet view; printing, picture export and dialogs fill their own with
// InitRenderContext and then set the scale and the origin themselves.
// Depends on the platform canvas and the model records, never on windows.
// (The paper-format list index, PaperFormatIndex, lives with the records in
// model/project_records.h.)
#pragma once

#include <cstdint>

#include "platform/core/canvas_types.h"

namespace kd {

class Canvas;
struct Projektdefinition;
struct Anlagendefinition;
struct Blattdefinition;
struct Symboldefinition;
struct SymbolListendefinition;

struct RenderContext {
  Canvas* canvas = nullptr;
  // Base pen width in device pixels; the renderer sets max(1, trunc(2 x scale))
  // per sheet.
  std::int32_t penWidth = 1;
  // 1 on the off-screen sheet image and the sheet view: selection colours,
  // the grid and the other screen-only marks depend on it.
  std::uint8_t onScreen = 0;
  Projektdefinition* project = nullptr;
  Anlagendefinition* anlage = nullptr;
  Blattdefinition* sheet = nullptr;
  // The symbol definition and placed symbol being drawn at the moment.
  Symboldefinition* symbol = nullptr;
  SymbolListendefinition* placedSymbol = nullptr;
  // Option bits the option conditions of graphic elements are tested against.
  std::int32_t options = 0;
  // Device pixels per tenth of a millimetre; -1 until the caller sets it.
  float scale = -1.0F;
  // The device pixel of model point (0, 0).
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  // The model point grid snapping is anchored to; only the main window's own
  // context uses it, drawing never reads it.
  std::int32_t snapOriginX = 0;
  std::int32_t snapOriginY = 0;
};

// Fills `context` for drawing `sheet` of `anlage` (both may be null) of the
// current project on `canvas`: on-screen when the canvas is the off-screen
// sheet image or the sheet view, pen width 1, no symbol, options 0, scale -1,
// origins 0. A null context is left alone. (Drawing side: canvas_context.cpp.)
void InitRenderContext(RenderContext* context, Canvas* canvas, Blattdefinition* sheet, Anlagendefinition* anlage,
                       Projektdefinition* currentProject);
// The same without a canvas, for work that draws nothing (text codes, list
// layout): never on screen. Plain C++, as is the rest of this header.
void InitLayoutContext(RenderContext* context, Blattdefinition* sheet, Anlagendefinition* anlage,
                       Projektdefinition* currentProject);

// A model point (tenths of a millimetre) on the context's device:
// (trunc(x x scale + originX), trunc(y x scale + originY)).
DevicePoint toDevice(const RenderContext& context, double x, double y);

}  // namespace kd
