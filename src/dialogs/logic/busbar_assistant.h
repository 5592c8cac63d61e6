// The busbar assistant's work (`TForm1::Sammelschienenassistent1Click`
// after "OK" in `TS_Assi`): for each chosen conductor "L1", "L2", "L3",
// "N", "PE" the installation's busbar with that short designation ("Kürzel")
// is taken, or made, named after the conductor ("PE" with the dash-dot
// pen), and one busbar point of it is placed on the current sheet.
//
// Plain function over the editor state; no Qt. Only the busbar points are
// recorded (one undo step); the busbars, names and pens stay after an undo.
#pragma once

#include <array>
#include <cstdint>

namespace kd {

class EditorState;

// The conductors in marker order; marker n (1-5) is bit 1 << (n - 1).
inline constexpr std::array<const char*, 5> kBusbarConductors{"L1", "L2", "L3", "N", "PE"};
// The built-in dash-dot pen "Strich/Punkt".
inline constexpr std::int32_t kDashDotPenKey = 2;

// Places the busbar points of the conductors in `mask` on the current
// sheet of the current installation in one undo group, then marks the
// installation's sheets for the next list run (bit 2 cleared) and asks for
// a repaint. The number of points placed (0 without a sheet or mask).
int PlaceAssistantBusbars(EditorState& state, std::uint8_t mask);

}  // namespace kd
