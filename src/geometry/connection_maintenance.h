// Connection maintenance: keeps the connections of the current sheet whole
// when the user changes the topology by hand. A placed symbol or terminal
// point dropped onto a wire is spliced into it; a removed symbol, terminal
// point or wire takes its wires with it while the wires that branched off
// them are rejoined; pasted objects get fresh IDs with their wires rewired;
// one bend of a hand route is dragged; and a test tells whether two ends are
// already joined.
//
// Every change of the sheet goes through the editor state's undo history;
// the caller opens and closes the undo group. Connections made or changed
// here get route state 0 or 5 and are routed by the next repaint. Reads the
// editor state's current project, installation, sheet and selection; shows
// its one warning through the UI services. Free functions without state of
// their own; no Qt. Called by the main window's drop, paste, delete and
// mouse code and (through `EditorState::dragConnectionSegment`) by undo.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/model_point.h"
#include "model/editor_state.h"

namespace kd {

// A connection end as MayConnectEnds compares it: kind, pin number, ID.
struct ConnectionEnd {
  std::uint8_t kind = 0;
  std::int32_t pin = 0;
  ObjectId id = 0;
};

// False when the two ends are already joined on the current sheet: directly
// by one connection, or through one connection whose other end is a
// junction onto a connection that has the other end. True without a
// current sheet.
bool MayConnectEnds(const EditorState& state, const ConnectionEnd& a, const ConnectionEnd& b);

// One wire segment that runs through a box from one side to the other.
struct CrossingRecord {
  std::int32_t key = 0;  // x of a vertical, y of a horizontal segment
  bool horizontal = false;
  std::int32_t pinTopLeft = 0;  // pin for the top (vertical) or left (horizontal) side, 0 = none yet
  std::int32_t pinBottomRight = 0;
  Verbindungsdefinition* connection = nullptr;
  Verbindungspunkt* segment = nullptr;  // the route point that starts the segment
};

// The first segment of each connection of `sheet` that crosses the box
// (x1, y1)-(x2, y2) from one side to the other: all vertical crossings
// first, sorted by x, then the horizontal ones sorted by y (equal keys keep
// list order). Empty without a sheet.
std::vector<CrossingRecord> CollectCrossingConnections(const Blattdefinition* sheet, std::int32_t x1, std::int32_t y1,
                                                       std::int32_t x2, std::int32_t y2);

// Chooses for each crossing the symbol's contacts that take the wire on its
// two sides, the nearest contact on the matching side winning; fills the
// crossings' pin numbers. True when at least one crossing was examined to
// the end.
bool AssignSplicePins(const EditorState& state, const SymbolListendefinition& placed,
                      std::vector<CrossingRecord>& crossings);

// Object kinds the splice accepts.
inline constexpr std::uint8_t kSpliceSymbol = 1;    // `object` is a SymbolListendefinition*
inline constexpr std::uint8_t kSpliceTerminal = 5;  // `object` is a Blattobjekt* (terminal point)

// Splices `object` into the wires it lies on: a placed symbol into every
// wire that crosses its box (`connection` and `segment` unused), a terminal
// point at (x, y) into `connection` at the segment starting at `segment`.
// True when at least one wire was split. A symbol whose contacts cannot take
// the crossing wires shows "Das Symbol kann hier nicht automatisch in die
// Verbindung\nintegriert werden. Bitte dies manuell durchführen!" and
// changes nothing.
bool InsertSymbolIntoConnections(EditorState& state, Verbindungsdefinition* connection, void* object,
                                 Verbindungspunkt* segment, std::int32_t y, std::int32_t x, std::uint8_t objectKind);

// Where a point lies inside the route of a connection of `sheet`: the first
// connection in list order with a segment that runs through the point or
// with a bend on it, and the route point that starts that segment (the bend
// itself on a bend), as InsertSymbolIntoConnections takes them for a
// terminal point. A route's two end points do not count: a point there
// lies on the end's pin or object, not inside the wire. `found` false when
// no route runs through the point.
struct RouteHit {
  bool found = false;
  Verbindungsdefinition* connection = nullptr;
  int routePoint = -1;  // index of the route point, the first counting 0
};
RouteHit FindRouteThrough(Blattdefinition& sheet, ModelPoint point);

// Splices each of `terminals` (terminal points; others are passed over)
// whose position lies inside the route of a wire, found as by
// FindRouteThrough, into that wire as InsertSymbolIntoConnections does for a
// terminal placed there. Only routes that are up to date count (route state
// 1 or 2), and never a wire that ends on the terminal itself; several
// terminals inside one wire all go into it, one after the other. The
// terminals spliced, in the order they went in.
std::vector<Blattobjekt*> SpliceTerminalsIntoRoutes(EditorState& state, std::span<Blattobjekt* const> terminals);

// Object kinds of ReconnectAfterRemove.
inline constexpr std::uint8_t kRemovedSymbol = 1;      // SymbolListendefinition*
inline constexpr std::uint8_t kRemovedConnection = 2;  // Verbindungsdefinition*
inline constexpr std::uint8_t kRemovedObject = 7;      // Blattobjekt* (14 is accepted alike)

// After an object left the current sheet: removes (recorded) the wires of
// the sheet that are not selected and end on it, rejoining the wires that
// branched off each of them to the pin at its other end.
void ReconnectAfterRemove(EditorState& state, std::uint8_t objectKind, void* object);

// Invalidates (recorded) the routes of the connections after `connection`
// in the current sheet's list that end as a junction on it, and of those
// ending on them, recursively.
void InvalidateJunctionRoutes(EditorState& state, Verbindungsdefinition* connection);

// Gives objects that a paste has just inserted into the current sheet fresh
// IDs, rewires the pasted connections to them and records the insertions.
void RenewPastedIds(EditorState& state, std::span<SymbolListendefinition* const> placedSymbols,
                    std::span<Verbindungsdefinition* const> connections, std::span<Blattobjekt* const> objects);

// Drags bend `bendNumber` (the segment from route point k to k + 1) of a
// hand route by (dx, dy), the neighbouring bends following along their
// other segments; the first and last segments keep at least 20 and ends on
// busbar points stay on the bar, which may shorten the delta; a drag that
// would carry a point beyond the 32-bit range moves nothing. Without
// `preview` the moved points are written; with it nothing changes and, when
// `previewRoute` is given, the moved route is stored there for the sheet
// view to draw. `applied` (when given) receives the displacement of the
// dragged bend after those limits, (0, 0) when nothing moves: that, not the
// requested delta, is what the caller records with `TUndo::RecordShift`
// (with the route as it was before, so that undo puts back exactly the
// points that moved). True when a route point changed
// (or, in preview, would change).
bool DragConnectionSegment(EditorState& state, Verbindungsdefinition* connection, std::int32_t bendNumber, bool preview,
                           std::int32_t dy, std::int32_t dx, std::vector<ModelPoint>* previewRoute = nullptr,
                           ModelPoint* applied = nullptr);

// Replays a recorded segment drag (negated for undo): moves bend
// `bendNumber` and its neighbours by exactly (dx, dy), without the limits
// of a mouse drag, which already shaped the recorded displacement. True
// when a route point changed.
bool ReplayConnectionSegmentDrag(EditorState& state, Verbindungsdefinition* connection, std::int32_t bendNumber,
                                 std::int32_t dy, std::int32_t dx);

// Makes `state.dragConnectionSegment` (undo and redo of a segment drag)
// replay the recorded drag on the state.
void installSegmentDragHook(EditorState& state);

// Appends copies of up to `count` points of the chain starting at `first`,
// shifted by (dx, dy), to the list `out`; the number copied.
int CopyPointList(Verbindungspunkt** out, const Verbindungspunkt* first, int count, std::int32_t dy, std::int32_t dx);

}  // namespace kd
