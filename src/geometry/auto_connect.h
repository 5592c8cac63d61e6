// Automatic connections: after a symbol or terminal point was placed, or the
// selection was moved, pins that face another pin, a terminal point or a
// busbar point along a straight horizontal or vertical line are joined by
// new connections without drawing; a terminal point that lies inside a
// wire is spliced into the wire instead. The new connections get route
// state 0, so the next repaint routes them.
//
// Every new connection is recorded in the editor state's undo history; the
// caller opens and closes the undo group so that one action is one step.
// Reads the current project, installation, sheet and selection; raises the
// used counts of terminal strips; asks the window for a repaint. The switch
// button and the held key A belong to the main window and come in as
// arguments. Free functions without state of their own; no Qt. Called by
// the main window's drop, placement, move and rubber-band code.
#pragma once

#include <cstdint>

#include "model/editor_state.h"

namespace kd {

// The direction set of automatic connections. Its bits differ from the
// exit directions of routing: 1 up (toward y = 0), 2 down, 4 left (toward
// x = 0), 8 right.
struct AutoDirections {
  enum : std::uint8_t {
    Up = 1,
    Down = 2,
    Left = 4,
    Right = 8,
    All = 15,
  };
  std::uint8_t bits = 0;

  bool has(std::uint8_t direction) const { return (bits & direction) != 0; }
  // Up and down, left and right exchanged.
  AutoDirections reversed() const;
};

// The directions in which a pin leaves its symbol: from its contact point
// toward away from its direction point, or, for a point contact, toward the
// nearest edge of the symbol's box (relative to the symbol's position).
AutoDirections pinDirections(std::int32_t contactX, std::int32_t contactY, std::int32_t directionX,
                             std::int32_t directionY, const std::int32_t* box);

// The main window's switches: the tool button "Automatische Verbindungen
// (Taste A)" and whether the key A is held.
struct AutoConnectSwitches {
  bool buttonDown = true;
  bool keyAHeld = false;
};

// What the automatic connections run on.
inline constexpr std::uint8_t kAutoConnectSymbol = 1;    // `object` is a SymbolListendefinition*
inline constexpr std::uint8_t kAutoConnectTerminal = 5;  // any other kind: a Blattobjekt* terminal point

// Inclusive rectangle of a rubber-band selection.
struct AutoConnectRect {
  std::int32_t minX = 0;
  std::int32_t minY = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
};

// Connects the pins of `object` (kind 1: a placed symbol, otherwise a
// terminal point) or, without an object, of the selected placed symbols and
// terminal points of the current sheet. `placement` tells that the call
// follows a placement (run when the button is down and A is not held, or
// up and A is held), otherwise a move (run only while A is held). With
// `rect` both ends of a new connection must lie inside it, busbar points
// within its y range, and every pin may reach busbar points. A terminal
// point (inside `rect` when given) that lies inside the route of a wire is
// spliced into that wire (SpliceTerminalsIntoRoutes) and makes no other
// connections. With `dryRun` no connection to a facing pin or a junction is
// made and nothing is spliced. The number of connections made, a terminal
// spliced into a wire counting as one.
int AutoConnect(EditorState& state, const AutoConnectSwitches& switches, std::uint8_t objectKind, void* object,
                bool placement, const AutoConnectRect* rect, bool dryRun);

}  // namespace kd
