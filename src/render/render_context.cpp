/*
 * Resets a context to its defaults for work without a canvas, and maps model points to device
 * pixels once the caller has set a scale.
 */
#include "render/render_context.h"

#include "render/device_math.h"

namespace kd {

void InitLayoutContext(RenderContext* context, Blattdefinition* sheet, Anlagendefinition* anlage,
                       Projektdefinition* currentProject) {
  if (context == nullptr) return;
  *context = RenderContext{};
  context->project = currentProject;
  context->anlage = anlage;
  context->sheet = sheet;
}

DevicePoint toDevice(const RenderContext& context, double x, double y) {
  // The origin is added before truncating: x 3 at scale 0.5 with origin -4 gives -2.5, so -2;
  // truncating first would give -3.
  return {truncToInt(x * static_cast<double>(context.scale) + context.originX),
          truncToInt(y * static_cast<double>(context.scale) + context.originY)};
}

}  // namespace kd
