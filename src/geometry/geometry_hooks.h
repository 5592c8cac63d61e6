// The one place where the program hands the model the geometry it cannot
// compute itself: a placed symbol's box after undo or redo, the selection
// bounds after a selection change, and the replay of a segment drag.
//
// The model calls these through hooks on EditorState so that it stays free of
// geometry code; start-up calls installGeometryHooks once on the editor state
// it builds, and nothing else installs the hooks one by one. No Qt.
#pragma once

#include <cstdint>
#include <functional>

#include "model/editor_state.h"

namespace kd {

class Font;
class TextMetrics;

// Installs every geometry hook on `state`. `metrics` measures the texts of a
// symbol's box with the font `measureFont` gives (may be empty: a font of the
// hook's own) and must outlive `state`'s hooks; `symbolPage` (may be empty:
// page 0) names the page the symbol editor shows.
void installGeometryHooks(EditorState& state, const TextMetrics& metrics, std::function<std::int32_t()> symbolPage,
                          std::function<Font&()> measureFont = {});

}  // namespace kd
