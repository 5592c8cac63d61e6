#include "mainwindow/commands/placed_symbol_texts.h"

#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/logic/symbol_choice.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/undo_change_set.h"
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
    query.keys = AlternativeTextKeys(*definition->drawing);
    if (query.keys.empty()) {
      currentUiServices().messageBox("Keine Alternativtexte freigegeben", "Achtung", MB_OK);
      return false;
    }
    // The query fills a copy. The symbol's list may be held by an earlier
    // step of the history (a choice that dropped it, an edit that put it
    // there), so it is swapped through the history rather than rewritten in
    // place: otherwise that step's undo or redo would put its own list back
    // over the typed texts and lose them.
    Alternativtextdefinition* typed = nullptr;
    state.CopyAlternativtexte(placed.altTexts, &typed);
    query.altTexts = &typed;
    if (!runQuery(query)) {
      state.DeleteAltText(&typed, nullptr);
      return false;
    }
    TUndo& undo = *state.undoHistory;
    if (placed.altTexts != nullptr && !undo.TakeAltTextList(&placed.altTexts)) {
      state.DeleteAltText(&placed.altTexts, nullptr);
    }
    placed.altTexts = typed;
    undo.RecordAltTextList(&placed.altTexts);
    return true;
  }
  return runQuery(query);
}

}  // namespace

bool EditPlacedSymbolTexts(EditorState& state, int tag, const TextAbfrageRunner& runQuery) {
  if (state.selection.kind != SelectionKinds::PlacedSymbol || state.selection.object == nullptr) return false;
  auto* placed = static_cast<SymbolListendefinition*>(state.selection.object);
  bool changed = false;
  if (tag < 0) {
    // The typed texts are one undo step of their own.
    UndoChangeSet changes(state.undoHistory.get());
    changed = runTextQuery(state, *placed, tag, runQuery);
    changes.commit();
  } else {
    // One choice is one undo step, as the page and option entries are.
    UndoChangeSet changes(state.undoHistory.get());
    changed = ApplySymbolChoice(state, placed, 1, tag, kChoiceAltText);
    changes.commit();
  }
  if (!changed) return false;
  state.undoHistory->MarkModified();
  if (state.updatePlacedSymbolBox) state.updatePlacedSymbolBox(placed);
  return true;
}

}  // namespace kd
