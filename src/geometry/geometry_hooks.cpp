// Installs the model's geometry hooks in one call.
#include "geometry/geometry_hooks.h"

#include <utility>

#include "geometry/connection_maintenance.h"
#include "geometry/selection_bounds.h"
#include "geometry/symbol_geometry.h"

namespace kd {

// Runs three installers on the same state, moving each callback into the one that takes it, so
// neither callback can be used here afterwards.
void installGeometryHooks(EditorState& state, const TextMetrics& metrics, std::function<std::int32_t()> symbolPage,
                          std::function<Font&()> measureFont) {
  installSymbolBoxHook(state, metrics, std::move(measureFont));
  // An empty symbolPage is passed on unchecked; the page 0 fallback is not applied here.
  installSelectionBoundsHook(state, std::move(symbolPage));
  installSegmentDragHook(state);
}

}  // namespace kd
