#include "mainwindow/commands/placed_symbol_texts.h"

#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/logic/symbol_choice.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// The query of the placed symbol's texts (tag -1) or parameters; none (after
// a message) when its definition offers no keys.
bool runTextQuery(EditorState& state, SymbolListendefinition& placed, int tag, const TextAbfrageRunner& runQuery) {
  const Symboldefinition* definition =
      state.project != nullptr ? state.FindSymbol(state.project->symbols, -1, placed.symbolId) : nullptr;
  if (definition == nullptr || definition->drawing == nullptr) return false;
  TextAbfrage query;
  if (tag != -1) {
    query.mode = kAltTableParameters;
    query.values = &placed.parameterValues;
    query.keys = ParameterKeys(*definition->drawing);
    if (query.keys.empty()) {
      currentUiServices().messageBox("Keine Parameter vorhanden!", "Achtung", MB_OK);
      return false;
    }
  } else {
    query.mode = kAltTableTexts;
    query.altTexts = &placed.altTexts;
    query.keys = AlternativeTextKeys(*definition->drawing);
    if (query.keys.empty()) {
      currentUiServices().messageBox("Keine Alternativtexte freigegeben", "Achtung", MB_OK);
      return false;
    }
  }
  return runQuery(query);
}

}  // namespace

bool EditPlacedSymbolTexts(EditorState& state, int tag, const TextAbfrageRunner& runQuery) {
  if (state.selection.kind != SelectionKinds::PlacedSymbol || state.selection.object == nullptr) return false;
  auto* placed = static_cast<SymbolListendefinition*>(state.selection.object);
  bool changed = false;
  if (tag < 0) {
    changed = runTextQuery(state, *placed, tag, runQuery);
  } else {
    // One choice is one undo step, as the page and option entries are.
    TUndo& undo = *state.undoHistory;
    undo.Group(true);
    changed = ApplySymbolChoice(state, placed, 1, tag, kChoiceAltText);
    undo.Group(false);
  }
  if (!changed) return false;
  state.undoHistory->MarkModified();
  if (state.updatePlacedSymbolBox) state.updatePlacedSymbolBox(placed);
  return true;
}

}  // namespace kd
