// The symbol frame's preview (see symbol_preview.h).
#include "dialogs/symbol_preview.h"

#include "geometry/symbol_geometry.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "platform/core/system_colors.h"
#include "platform/qt/canvas.h"
#include "render/graph_elements.h"
#include "render/render_context.h"

namespace kd {

// Fits one page of a symbol into a picture: the drawing's extent is measured, a scale is derived
// from it, and the renderer draws with the extent's centre moved to the picture's centre. For a
// 278 x 202 picture and a 1000 x 1000 extent the ratios are 0.278 and 0.202, and the smaller wins
// so that both dimensions fit. Zero or negative extents are left out, which also avoids dividing
// by zero.
float SymbolPreviewScale(int width, int height, const BoundingBox& extent) {
  const std::int64_t extentWidth = std::int64_t{extent.x2} - extent.x1;
  const std::int64_t extentHeight = std::int64_t{extent.y2} - extent.y1;
  const bool across = extentWidth > 0;
  const bool down = extentHeight > 0;
  const double widthRatio = across ? static_cast<double>(width) / static_cast<double>(extentWidth) : 0.0;
  const double heightRatio = down ? static_cast<double>(height) / static_cast<double>(extentHeight) : 0.0;
  if (across && down) return static_cast<float>(widthRatio < heightRatio ? widthRatio : heightRatio);
  if (across) return static_cast<float>(widthRatio);
  if (down) return static_cast<float>(heightRatio);
  return 1.0F;
}

void DrawSymbolPreview(Canvas& canvas, int width, int height, const Symboldefinition* definition, std::int32_t page,
                       const EditorState& editor, const std::string& fontName) {
  // Painted before the early return, so a missing drawing still clears the previous picture.
  canvas.brush().setColor(clSilver);
  canvas.fillRect(DeviceRect{0, 0, width, height});
  if (definition == nullptr || !definition->drawing) return;
  // The face has to be set before SymbolExtent measures, since text widths depend on it and the
  // drawing uses the same font.
  if (!fontName.empty()) canvas.font().setName(fontName);
  const GraphDaten& drawing = *definition->drawing;
  const BoundingBox extent = SymbolExtent(definition, 0, nullptr, 0, page, canvas.textMetrics(), canvas.font());

  RenderContext context;
  InitRenderContext(&context, &canvas, nullptr, nullptr, editor.project.get());
  // The renderer reads the definition being drawn; it never writes it.
  context.symbol = const_cast<Symboldefinition*>(definition);
  context.scale = SymbolPreviewScale(width, height, extent);
  context.originX = width / 2;
  context.originY = height / 2;
  // Summed in 64 bits so that large coordinates cannot overflow. The division drops a half:
  // corners 1 and 4 give centre 2.
  const auto centreX = static_cast<std::int32_t>((std::int64_t{extent.x1} + extent.x2) / 2);
  const auto centreY = static_cast<std::int32_t>((std::int64_t{extent.y1} + extent.y2) / 2);
  ElementDrawServices services;
  services.textReference.display = &canvas.textMetrics();
  services.textReference.screenFont = canvas.font();
  services.editor = &editor;
  services.undo = editor.undoHistory.get();
  DrawGraphElements(services, &context, drawing.elements.data(), static_cast<int>(drawing.elementCount()),
                    DrawMode::Symbol, -centreX, -centreY, ElementSource::ofDrawing(&drawing), false, 0, 1.0F, page);
}

}  // namespace kd
