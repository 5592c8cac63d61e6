// Segment spreading and connection labels. Automatically routed wires often
// run on top of each other along one line; SpreadConnectionSegments pulls
// such collinear, overlapping segments apart, within the room their
// neighbouring legs leave, so that every wire stays visible.
// PlaceConnectionLabel puts a connection's label beside the end segment of
// its route.
//
// Spreading writes route points, flag bit 2 ("moved by spreading") and the
// route state of junction wires directly, without the undo history, and
// routes those junction wires again through RouteConnection. The renderer
// calls it once per drawn sheet after its routing pass; routing and the
// properties dialog call the label placement. Reads the editor state only
// through routing; no Qt. Coordinates are sheet units (tenths of a
// millimetre), y grows downwards.
#pragma once

#include <cstdint>

#include "geometry/connection_routing.h"
#include "model/editor_state.h"

namespace kd {

// Spacing between spread wires when the room allows it.
inline constexpr std::int32_t kSpreadSpacing = 50;

// Label flag bit 7: the label sits on a vertical segment.
inline constexpr std::uint32_t kLabelOnVerticalSegment = 0x80;

// Pulls the collinear, overlapping segments of the sheet's wires apart: for
// each segment of each wire, the segments of later wires on the same line
// that overlap it form a group, which is ordered and spread across the line.
// Only wires in route state 1 move, and only segments whose both ends have
// a neighbouring route point or are a busbar-point or junction end; moved
// wires get flag bit 2, and the junction wires onto a moved wire are routed
// anew at once. Does nothing for a null sheet.
void SpreadConnectionSegments(const EditorState& state, Blattdefinition* sheet);

// Places the label on the route's last segment, or on its first one when
// the route ends above its start (or at the same height further left):
// anchor, mark point, flag bit 7 and the shift range along the segment.
// Does nothing without a label or with fewer than two route points.
void PlaceConnectionLabel(Verbindungsdefinition& connection);

// PlaceConnectionLabel in the form routing takes it.
ConnectionLabelPlacer connectionLabelPlacement();

}  // namespace kd
