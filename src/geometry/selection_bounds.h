// The bounding box of the selection on the current sheet, which the editor
// keeps in its selection state (minimum and maximum x and y with a valid
// flag) for the alignment tools, the resize frame and the move limits.
//
// Reads the editor state's current sheet, its selection counts and marks;
// writes only the bounds of the selection state. No Qt. The main window
// installs it as the editor state's updateSelectionBounds hook, which the
// selection code calls after every change of the selection or of selected
// objects.
#pragma once

#include <cstdint>
#include <functional>

#include "model/editor_state.h"

namespace kd {

// Recomputes the selection bounds: the boxes of the selected placed symbols
// (position plus box) and the points of the selected graphic elements,
// shifted by `symbolPage` times their page offset on a symbol-editing sheet
// (the page tab the symbol editor shows). Reference points extend the
// bounds but do not make them valid on their own; title and value
// positions do not count. The valid flag stays clear when nothing counted.
void UpdateSelectionBounds(EditorState& state, std::int32_t symbolPage);

// Makes `state.updateSelectionBounds` run UpdateSelectionBounds, asking
// `symbolPage` (may be empty: page 0) for the symbol editor's page tab.
// `state` must outlive the hook; the hook lives in it.
void installSelectionBoundsHook(EditorState& state, std::function<std::int32_t()> symbolPage);

}  // namespace kd
