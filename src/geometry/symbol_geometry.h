// The geometry of placed symbols: the extent of a symbol definition's
// visible elements, the box a placed symbol keeps from it under its turn,
// mirroring and scale, the switching of a placed symbol's option bits by the
// definition's option rules, and the shift of its title and value labels
// when it shows another page of its drawing.
//
// Reads the current project through the editor state (definitions by ID),
// measures unframed texts through the text-metrics service on a caller's
// font (the measuring canvas' font, whose size FitTextSize changes), and
// writes label positions through the undo history when asked to. Free
// functions without state of their own; no Qt. Called by the undo
// callbacks, the drop handler, the property dialogs, the symbol editor's
// take-over and the selection transforms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "geometry/model_point.h"
#include "model/editor_state.h"
#include "platform/core/text_metrics.h"

namespace kd {

class TUndo;

// Flag values of an option ("Mit anderen Optionen"), the low two bits of its
// flag byte.
inline constexpr std::uint8_t kOptionCombinable = 0;   // "Ja"
inline constexpr std::uint8_t kOptionExclusive = 1;    // "Nein"
inline constexpr std::uint8_t kOptionConditional = 3;  // "Bedingt"

// The text a text element of a definition shows: with "Alternativtext" and
// either own alternative texts or a non-zero alternative number, the
// alternative text of the element's text number (from the own list with
// alternative 1 when there is one, else from the definition's list with
// `altNumber`); otherwise the text-number-th string of the definition's text
// block. Empty when nothing is found or the definition has no drawing.
std::string symbolElementText(const Symboldefinition& definition, const GraphElementStored& element,
                              std::int32_t altNumber, const Alternativtextdefinition* ownAltTexts);

// The box of a definition's elements visible for `page` and `options`, in
// definition coordinates, widened by 5 on every side. Contacts count with
// an 8-unit margin round the contact point; reference, title and value
// positions add nothing; unframed texts are measured at the size that fits
// their frame. Without a definition or drawing the box is (-10, -10, 10,
// 10); with a drawing but no visible element it is the empty box (0, 0, 0,
// 0), so that callers can add positions and turn it safely.
BoundingBox SymbolExtent(const Symboldefinition* definition, std::int32_t altNumber,
                         const Alternativtextdefinition* ownAltTexts, std::uint32_t options, std::int32_t page,
                         const TextMetrics& metrics, Font& font);

// Recomputes and stores a placed symbol's box (relative to its position)
// from its definition's extent for its alternative texts, option bits and
// page, turned, mirrored and scaled like its drawing. A null definition is
// looked up by the symbol's definition ID in the current project; nothing
// happens without a placed symbol or when none is found.
void UpdatePlacedSymbolBox(const EditorState& state, const TextMetrics& metrics, Font& font,
                           SymbolListendefinition* placed, const Symboldefinition* definition);

// Makes `state.updatePlacedSymbolBox` (run when undo or redo restores a field
// the box depends on) call UpdatePlacedSymbolBox, measuring texts with
// `metrics` and the font `measureFont` gives (the sheet view's, which a drop
// measures with too, so that a box comes back as it was made), or without
// one a measuring font of its own. `metrics` must outlive the hook.
void installSymbolBoxHook(EditorState& state, const TextMetrics& metrics, std::function<Font&()> measureFont = {});

// UpdatePlacedSymbolBox for every placed symbol of the current project that
// shows `definition` (after it was imported or replaced).
void RefreshSymbolPlacements(const EditorState& state, const TextMetrics& metrics, Font& font,
                             const Symboldefinition* definition);

// The placed symbol's option bits after switching the option `mask` on or
// off; the caller stores them through the undo history. Switching off clears
// the mask. Switching on an exclusive ("Nein") option leaves it alone; a
// conditional ("Bedingt") one keeps only the "Ja" options; any other keeps
// every option that is not exclusive.
std::uint32_t SwitchOptionBits(const EditorState& state, std::uint32_t mask, bool switchOn,
                               const SymbolListendefinition* placed);

// Moves the title and value label positions of a placed symbol whose page
// changed from `oldPage` by the page offsets of the definition's title and
// value position elements, and sets its labels-follow-page flag when such an
// offset is not zero. With `recordUndo` it works only on symbols whose
// labels follow the page and writes through TUndo::SetInt (directly when
// `undo` is null); without it (a symbol being placed, old page -1) it
// assigns directly. A null definition is looked up as above.
void ShiftLabelsToPage(const EditorState& state, TUndo* undo, SymbolListendefinition* placed,
                       const Symboldefinition* definition, bool recordUndo, std::int32_t oldPage);

}  // namespace kd
