// Connection routing: brings one connection's route up to date with the
// current positions of its ends. Both ends are resolved to sheet points with
// their stubs, exit directions and attach ranges (pins of placed symbols,
// busbar points, terminal points, cross-reference markers and, at the end,
// junctions onto other connections); a route the user drew by hand only
// drags its ends along, any other gets a new orthogonal path. Also marks the
// connections of moved or changed objects for rerouting, and offers the two
// obstacle tests of the automatic connections.
//
// Routing is lazy: editing code only sets route states; the renderer and
// segment spreading call RouteConnection for the connections that wait.
// Routing writes route points, route states, flag bits and following busbar
// points directly, without the undo history, and needs no canvas;
// MarkForReroute records its changes in the undo history. Reads the editor
// state's current project (definitions by ID), selection and undo history;
// beeps through the UI services. No Qt. Coordinates are sheet units (tenths
// of a millimetre), y grows downwards.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/orthogonal_path.h"
#include "model/editor_state.h"

namespace kd {

// Places a connection's label on its new route (segment spreading and
// labels own it); called after routing when the connection has a label.
using ConnectionLabelPlacer = std::function<void(Verbindungsdefinition& connection, Blattdefinition& sheet)>;

// The resolved ends of a connection as routing sees them. `startMissing` or
// `endMissing` tells that the end cannot be found; the end is not resolved
// when the start is missing.
struct ResolvedRouteEnds {
  RouteEnds ends;
  bool startMissing = false;
  bool endMissing = false;
};

// Resolves both ends of `connection` on `sheet` without changing anything
// but what the resolution itself writes (a busbar point that follows the
// wire is moved to the wire's x). Exit directions, stubs and the
// orientation of pin ends are computed only in route states 0 and 1.
ResolvedRouteEnds ResolveRouteEnds(const EditorState& state, Blattdefinition& sheet, Verbindungsdefinition& connection);

// Brings the route up to date: states 2, 5 and 6 keep their hand route and
// follow its ends (state 2 afterwards), every other state gets a new path
// (state 1). A missing end gives state 4 and one default beep, and leaves
// route, flags and label alone. `placeLabel` (may be empty) runs when the
// connection has a label.
void RouteConnection(const EditorState& state, Blattdefinition& sheet, Verbindungsdefinition& connection,
                     const ConnectionLabelPlacer& placeLabel = {});

// Invalidates, through the undo history (1 becomes 0, 2 becomes 5), the
// routes of the connections attached to moved or changed objects: with a
// definition `definition` the placed symbols that are selected or show it on
// every sheet of the project, otherwise the selected placed symbols (only
// `placed` when given) and sheet objects of the current sheet, and the
// junctions onto connections waiting for a new route.
void MarkForReroute(EditorState& state, SymbolListendefinition* placed, const Symboldefinition* definition);

// Obstacle tests for an axis-parallel segment from A = (xa, ya) towards
// B = (xb, yb): the first placed symbol (box inset by 5) or terminal point
// (position +- 8) that the segment runs into, or with `nearest` the one
// nearest to A along the segment's direction by position (ties keep the
// earlier). Null when none blocks.
SymbolListendefinition* FindBlockingSymbol(SymbolListendefinition* first, const SymbolListendefinition* excluded,
                                           std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb,
                                           bool nearest);
Blattobjekt* FindBlockingObject(Blattobjekt* first, const Blattobjekt* excluded, std::int32_t xa, std::int32_t ya,
                                std::int32_t xb, std::int32_t yb, bool nearest);

}  // namespace kd
