// What lies under the mouse or inside a rubber band on the current sheet:
// the graphic element (and its grab handle) under the mouse, and the placed
// symbols or terminal points inside a rectangle, one by one.
//
// Reads the sheet's lists; writes only the hit record, the editor state's
// fixed-element flag and the caller's scan cursor. Owns nothing. The
// element-by-kind outline test belongs to the sheet editor and comes in as
// a function. No Qt. Called by the sheet editor's hover search and rubber
// band.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/model_point.h"
#include "model/editor_state.h"

namespace kd {

// Whether a point (sheet units, already corrected by the element's page
// offset) hits the element shown on `page`, within `tolerance` units: the
// sheet editor's `TForm1::HitTestGraphElement`.
using GraphElementHitTest = std::function<bool(std::int32_t x, std::int32_t y, const GraphElementStored& element,
                                               std::int32_t tolerance, std::int32_t page)>;

// Grab-handle indices besides the points 0 to 3.
inline constexpr std::int8_t kNoHandle = -1;
inline constexpr std::int8_t kReferenceHandle = 4;  // point + the element's reference vector

// Filled by FindGraphElementAt; the nodes belong to the searched list.
struct GraphHit {
  GraphListNode* handleNode = nullptr;   // the node whose grab handle was hit
  std::int8_t handleIndex = kNoHandle;   // -1 none, 0 to 3 a point, 4 the reference handle
  GraphListNode* outlineNode = nullptr;  // the node whose outline was hit
};

// The graphic element under the mouse at (x, y) on `page`, at `zoom`
// device pixels per 0.1 mm (tolerance trunc(4 / zoom), at least 1). With
// `testHandles` the grab handles are tried first and the first element with
// a handle under the mouse ends the search. Group members are passed over,
// and so are elements of other pages except title and value positions.
// While `fixingActive` ("Fixierung aktivieren" is down) fixed elements are
// never found; one under the mouse sets `state.hover.fixedElement` instead
// (the caller clears it before the search). Among outlines a line wins over
// everything; otherwise the element whose points are nearer on average.
void FindGraphElementAt(EditorState& state, GraphListNode* list, std::int32_t x, std::int32_t y, std::int32_t page,
                        float zoom, bool testHandles, GraphHit* hit, bool fixingActive,
                        const GraphElementHitTest& hitTest);

// The tolerance of FindGraphElementAt in sheet units.
std::int32_t graphHitTolerance(float zoom);

// Which objects NextObjectInRect walks.
inline constexpr int kRectScanPlacedSymbols = 1;
inline constexpr int kRectScanTerminalPoints = 4;

// The position of one rectangle scan, kept by the caller between calls.
struct ObjectRectScan {
  void* cursor = nullptr;  // the object returned last; not owned
};

// The next placed symbol (kind 1: one of its box corners inside the
// rectangle) or terminal point (kind 4: its position inside) of the current
// sheet after `previous`, or null at the end; bounds inclusive. A null
// `previous`, or one that is not the scan's cursor, starts from the first
// object. Without a current sheet or rectangle the cursor comes back
// unchanged.
void* NextObjectInRect(const EditorState& state, ObjectRectScan& scan, int kind, void* previous,
                       const BoundingBox* rect);

}  // namespace kd
