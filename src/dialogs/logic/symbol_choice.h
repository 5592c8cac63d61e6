// `TForm1::ApplySymbolChoice`: applies an alternative-text choice number, a
// page or an option switch to a placed symbol and to every selected placed
// symbol of the current sheet that shows the same definition, through the
// undo history. Used by the sheet menu's "Alternativtext", "Bildindex" and
// "Optionen" entries (each opens the undo group around it).
//
// Plain function over the editor state; no Qt. The box of a changed symbol
// is recomputed through the editor state's box hook.
#pragma once

#include <cstdint>

namespace kd {

class EditorState;
struct SymbolListendefinition;

// What ApplySymbolChoice applies.
inline constexpr int kChoiceAltText = 0;     // the alternative-text choice number
inline constexpr int kChoicePageMode = 1;    // the page ("Bildindex")
inline constexpr int kChoiceOptionMode = 2;  // switches the option bits of `value`

// Mode 0: choice number := value, and a symbol's own alternative texts are
// dropped (recorded, so one Undo brings them back). Mode 1: page := value,
// then box, reroute and the label shift of the page. Mode 2: the option
// bits of `value` are switched off when all of them are on, otherwise on
// by the definition's rules; then box and reroute. True when any symbol
// changed. Nothing happens unless `flag` is 1 and `placed` is given.
bool ApplySymbolChoice(EditorState& state, SymbolListendefinition* placed, int flag, std::int32_t value, int mode);

}  // namespace kd
