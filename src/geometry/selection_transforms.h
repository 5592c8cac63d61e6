// The commands that change the geometry of the selection on the current
// sheet: moving it by a distance (dragging, arrow keys), turning it by a
// quarter turn or mirroring it about its centre, aligning or evenly spacing
// it, and setting the alignment and orientation of its texts and labels.
//
// Every command is one undo group, so one undo step. Connections are not
// moved point by point unless they were drawn by hand: the connections of
// changed objects get their route state invalidated and are routed again
// lazily when the sheet is drawn.
//
// Free functions over the editor state (current sheet and installation,
// selection marks and counts, undo history, window observer, the hooks that
// recompute a placed symbol's box and the selection bounds); no state of
// their own except the re-entry guard of the turning command. No Qt. The
// main window's handlers call them: its arrow keys and drag code
// MoveSelection, its "Drehen"/"Vertikal Spiegeln"/"Horizontal Spiegeln"
// buttons TransformSelection, the alignment tool window AlignFromChoice, and
// the text menu items ApplyTextLayout. Lengths are tenths of a millimetre,
// angles tenths of a degree unless stated.
#pragma once

#include <cstdint>

#include "model/editor_state.h"

namespace kd {

class TUndo;

// Moves the selection by (dx, dy): hand-drawn selected connections with
// their route points (state 5 afterwards), placed symbols, sheet objects
// other than contact mirrors (busbar points kept 80 inside the frame, their
// stacking offset moved instead of y while stacked automatically) and
// graphic elements; invalidates the routes of attached connections and of
// junctions onto connections waiting for a route. Raises the re-spread
// request; shifts the selection bounds and repaints when anything is
// selected. Nothing happens without a current sheet.
void MoveSelection(EditorState& state, std::int32_t dx, std::int32_t dy);

// Turns every route point of the connection by `angle` about (cx, cy) and
// stores it through the undo history (x, then y).
void RotateRoutePoints(TUndo& undo, Verbindungsdefinition* connection, std::int32_t angle, std::int32_t cy,
                       std::int32_t cx);

// Mirrors every route point about the vertical line x = cx (`verticalAxis`)
// or the horizontal line y = cy, through the undo history.
void MirrorRoutePoints(TUndo& undo, Verbindungsdefinition* connection, bool verticalAxis, std::int32_t cy,
                       std::int32_t cx);

// The operation of the turn-and-mirror buttons.
enum class SelectionTransform : std::uint8_t {
  Turn,              // "Drehen": a quarter turn (clockwise on screen)
  MirrorVertical,    // "Vertikal Spiegeln": about the vertical line through the centre
  MirrorHorizontal,  // "Horizontal Spiegeln": about the horizontal line
};

// Turns or mirrors the selection about the centre of its box. With
// `keepOrientation` (Shift held) placed symbols move around the centre but
// keep their orientation byte. Hand routes between transformed objects go
// along exactly once. A selected group's header box turns and mirrors with
// its members. Re-entry while the command runs returns at once;
// nothing happens without a current sheet.
void TransformSelection(EditorState& state, SelectionTransform operation, bool keepOrientation);

// Operations of the alignment window (the Tags of its four buttons).
inline constexpr std::uint8_t kAlignHorizontal = 1;    // "Horizontal": one y
inline constexpr std::uint8_t kAlignVertical = 2;      // "Vertikal": one x
inline constexpr std::uint8_t kSpaceHorizontally = 3;  // "Abstand Horizontal"
inline constexpr std::uint8_t kSpaceVertically = 4;    // "Abstand Vertikal"
// Reference points of the alignment window's choice list `Referenz`.
inline constexpr int kReferenceCentre = 0;       // "   Mitte"
inline constexpr int kReferenceLeftTop = 1;      // "Links/Oben"
inline constexpr int kReferenceRightBottom = 2;  // "Rechts/Unten"

// Aligns the selected placed symbols, sheet objects and graphic elements
// (a group as one item) on the centre of their reference points, or spaces
// three or more of them evenly between the first and the last.
void AlignSelection(EditorState& state, std::uint8_t operation, int reference);

// Fills the alignment window's reference list when the window is made:
// "   Mitte" (0), "Links/Oben" (1), "Rechts/Unten" (2); nothing chosen.
void FillAlignmentReferences(ChoiceList& list);

// One of the alignment window's buttons: AlignSelection with the button's
// Tag and the data of the chosen reference (0 when none is chosen or the
// list is null).
void AlignFromChoice(EditorState& state, std::uint8_t tag, const ChoiceList* reference);

// The items of the text menu.
enum class TextLayout : std::uint8_t {
  Left,        // "Links": alignment 0
  Centre,      // "Mittig": alignment 1
  Right,       // "Rechts": alignment 2
  Upright,     // "Hochkant": labels vertical, texts at 90 degrees
  Horizontal,  // "Waagerecht"
};

// The label that a selection of kind 5 stands for, as the window's label
// handle describes it.
struct SelectedLabel {
  enum Kind : std::uint8_t {
    SymbolTitle = 0,  // owner: SymbolListendefinition
    SymbolValue = 1,  // owner: SymbolListendefinition
    SheetObject = 2,  // owner: Blattobjekt
    Connection = 3,   // owner: Verbindungsdefinition (with a label)
  };
  Kind kind = SymbolTitle;
  void* owner = nullptr;  // not owned
};

// Selection kind 5 (a label; `label` says which, null does nothing): that
// label alone, or when its owner is selected the matching label of every
// selected placed symbol, sheet object and connection. Selection kind 6:
// the selected texts and text boxes. Nothing without a selection object.
void ApplyTextLayout(EditorState& state, TextLayout layout, const SelectedLabel* label);

}  // namespace kd
