// InitRenderContext (render_context.h): the render context on a canvas, whose
// role the platform's Qt canvas knows.
#include "platform/qt/canvas.h"
#include "render/render_context.h"

namespace kd {

void InitRenderContext(RenderContext* context, Canvas* canvas, Blattdefinition* sheet, Anlagendefinition* anlage,
                       Projektdefinition* currentProject) {
  if (context == nullptr) return;
  InitLayoutContext(context, sheet, anlage, currentProject);
  context->canvas = canvas;
  context->onScreen = canvas != nullptr && isOnScreenSheet(canvas->role()) ? 1 : 0;
}

}  // namespace kd
