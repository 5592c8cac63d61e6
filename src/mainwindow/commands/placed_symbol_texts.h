// The sheet menu's "Alternativtext" and "Parameter" and the choices listed
// under "Alternativtext", for the selected placed symbol, without the query
// window: which list the query edits against which keys, when there is
// nothing to ask, and what a choice or a confirmed query leaves behind.
//
// Decides over the editor state; the query window is asked through the
// runner the main window passes. No Qt. Called by the main window's
// command `Alternativtext1Click`.
#pragma once

#include <functional>

#include "library/alternative_table.h"

namespace kd {

class EditorState;

// The query record (`AbfrageDaten`): mode 1 alternative texts with their
// list, mode 2 parameter values with theirs, and the key rows.
struct TextAbfrage {
  int mode = kAltTableTexts;
  Alternativtextdefinition** altTexts = nullptr;
  Parameterwertdefinition** values = nullptr;
  AltTextKeys keys;
};

// Runs the query window; true when it replaced the list.
using TextAbfrageRunner = std::function<bool(const TextAbfrage& query)>;

// Tag -1: the placed symbol's own alternative texts, other negative tags its
// parameter values, each queried against its definition's keys ("Keine
// Alternativtexte freigegeben" or "Keine Parameter vorhanden!" when it has
// none); tag 0 and up: that alternative-text choice, one undo step. Nothing
// without a placed symbol selected. When anything changed the project is
// marked modified and the symbol's box updated; true then (the caller
// repaints).
bool EditPlacedSymbolTexts(EditorState& state, int tag, const TextAbfrageRunner& runQuery);

}  // namespace kd
