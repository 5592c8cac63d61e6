// Groups and fixing of the free graphic elements of a sheet, the order of
// the installations of a project, and the case-insensitive text comparison
// that several lists sort with.
//
// A group is a graphic-list node whose element is a group header (kind 14):
// its count says how many of the following nodes belong to it (nested
// headers and their members included), its two points hold the group's
// box, and every member carries flags bit 1. Flags bit 0 marks a fixed
// element, which the mouse no longer picks.
//
// Free functions over the editor state (current sheet and project, the
// selection marks and counts, the undo history, the window observer and
// project tree); grouping, dissolving and fixing are one undo group each,
// gathering the marked nodes and reordering installations are not
// recorded. No Qt. The main window's actions `Group` and `UnGroup`, the
// "Fixieren" menu and the project tree's "Reihenfolge" menu call them.
#pragma once

#include <cstdint>

#include "model/editor_state.h"

namespace kd {

// Flag bits of a graphic element (the 16-bit field at byte 62).
inline constexpr std::uint16_t kElementFixed = 0x0001;
inline constexpr std::uint16_t kElementGrouped = 0x0002;

// Groups the selected graphic elements of the current sheet under a new,
// selected group header: refused with a message when their page offsets
// differ. The members are gathered behind the last unmarked node before
// the first marked one and take the first member's page condition and
// option masks.
void GroupGraphElements(EditorState& state);

// Unlinks every marked node that has an element, keeping their order, and
// links the run in again directly behind `after` (at the head of the list
// when null). The list's empty last node stays last. Not recorded.
void GatherSelectedGraphics(Blattdefinition* sheet, GraphListNode* after);

// Dissolves the selected top-level groups of the current sheet: their
// headers leave the list through the undo history, their direct members
// lose their group bit and stay selected; nested groups stay whole.
void UngroupGraphElements(EditorState& state);

// Fixes ("Ja") or releases ("Nein") the selected graphic elements; fixed
// elements are unselected at once.
void FixGraphElements(EditorState& state, bool fix);

// The project tree's "Reihenfolge" items.
enum class InstallationMove : std::uint8_t {
  ToTop,     // "Ganz nach Oben"
  Up,        // "Eins nach Oben"
  Down,      // "Eins nach Unten"
  ToBottom,  // "Ganz nach Unten"
};

// Moves the installation marked in the project tree within the project's
// installation list and its tree node with it; marks the project modified
// without an undo step. Nothing when it would stay where it is.
void MoveInstallation(EditorState& state, InstallationMove move);

// -1 when a sorts before b, 0 when equal, 1 when after; characters compare
// as (byte AND 0xDF), which folds ASCII and Windows-1252 lower case onto
// upper case and makes a blank compare equal to the end of a text. A null
// text sorts as described at the definition.
std::int8_t CompareTextNoCase(const char* a, const char* b);

}  // namespace kd
