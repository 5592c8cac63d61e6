// The test of one graphic element against a point: whether the point lies
// on a line, inside a box, an ellipse, a triangle or a turned text box, or on
// the side faces of an extruded shape, and whether the element shows on a
// page at all. The sheet editor's hover test, the graphic-element search
// (GraphElementHitTest's default) and the connection search use it.
//
// Reads the element only; a side-flag byte above 31 is answered with a beep
// through the UI services. Owns nothing. No Qt. Coordinates are in one
// system (sheet units, or pixels when the caller passes pixels), the
// tolerance in the same units.
#pragma once

#include <cstdint>

#include "model/graph_data.h"

namespace kd {

// `TForm1::HitTestGraphElement`: whether (x, y) hits `element` shown on
// `page` within `tolerance`. Page rule: an element of another page (or of a
// page above 0 when `page` is 0) counts only when its page condition is 1
// and its page lies below `page`, or 2 and its page lies above; a negative
// `page` shows every element. Kinds above 14 never hit.
bool HitTestGraphElement(std::int32_t x, std::int32_t y, const GraphElementStored& element, std::int32_t tolerance,
                         std::int32_t page);

// The page rule of HitTestGraphElement alone.
bool ElementShownOnPage(const GraphElementStored& element, std::int32_t page);

}  // namespace kd
