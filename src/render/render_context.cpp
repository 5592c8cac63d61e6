#include "render/render_context.h"

#include "platform/qt/canvas.h"
#include "render/device_math.h"

namespace kd {

void InitRenderContext(RenderContext* context, Canvas* canvas, Blattdefinition* sheet, Anlagendefinition* anlage,
                       Projektdefinition* currentProject) {
  if (context == nullptr) return;
  *context = RenderContext{};
  context->canvas = canvas;
  context->onScreen = canvas != nullptr && isOnScreenSheet(canvas->role()) ? 1 : 0;
  context->project = currentProject;
  context->anlage = anlage;
  context->sheet = sheet;
}

DevicePoint toDevice(const RenderContext& context, double x, double y) {
  return {truncToInt(x * static_cast<double>(context.scale) + context.originX),
          truncToInt(y * static_cast<double>(context.scale) + context.originY)};
}

}  // namespace kd
