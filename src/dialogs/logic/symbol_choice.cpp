/*
 * Applies one choice to placed symbols in two layers: the exported function picks the symbols from
 * the current sheet's list, and the file-local helper changes a single symbol through the undo
 * history. The helper reports whether its symbol changed, and the walk combines the reports into
 * the result. Page and option changes are followed by the box hook, when one is set, and then by
 * the reroute mark.
 */
#include "dialogs/logic/symbol_choice.h"

#include "geometry/connection_routing.h"
#include "geometry/symbol_geometry.h"
#include "model/editor_state.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"

namespace kd {

namespace {

bool applyTo(EditorState& state, SymbolListendefinition& symbol, std::int32_t value, int mode) {
  TUndo& undo = *state.undoHistory;
  switch (mode) {
    case kChoiceAltText: {
      bool changed = undo.SetInt(&symbol.altText, value) != 0;
      if (symbol.altTexts != nullptr) {
        // Recorded where the history can; otherwise the list is freed.
        if (!undo.TakeAltTextList(&symbol.altTexts)) state.DeleteAltText(&symbol.altTexts, nullptr);
        changed = true;
      }
      return changed;
    }
    case kChoicePageMode: {
      // Read before SetInt overwrites it; ShiftLabelsToPage below still needs the page the symbol
      // came from.
      const std::int32_t oldPage = symbol.page;
      if (undo.SetInt(&symbol.page, value, UndoNotify::PlacedSymbolBox) == 0) return false;
      if (state.updatePlacedSymbolBox) state.updatePlacedSymbolBox(&symbol);
      MarkForReroute(state, &symbol, nullptr);
      ShiftLabelsToPage(state, &undo, &symbol, nullptr, true, oldPage);
      return true;
    }
    case kChoiceOptionMode: {
      const auto mask = static_cast<std::uint32_t>(value);
      const bool switchOn = (symbol.options & mask) == 0;
      const std::uint32_t options = SwitchOptionBits(state, mask, switchOn, &symbol);
      if (undo.SetUInt(&symbol.options, options, UndoNotify::PlacedSymbolBox) == 0) return false;
      if (state.updatePlacedSymbolBox) state.updatePlacedSymbolBox(&symbol);
      MarkForReroute(state, &symbol, nullptr);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool ApplySymbolChoice(EditorState& state, SymbolListendefinition* placed, int flag, std::int32_t value, int mode) {
  if (flag != 1 || placed == nullptr || state.undoHistory == nullptr) return false;
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return applyTo(state, *placed, value, mode);
  // The walk stops once every selected symbol (and the given one, when it is
  // not selected itself) has been visited.
  int visits = state.selection.placedSymbols + (placed->selected == 0 ? 1 : 0);
  bool changed = false;
  for (SymbolListendefinition* symbol = sheet->placedSymbols; symbol != nullptr && visits > 0; symbol = symbol->next) {
    if (symbol->selected == 0 && symbol != placed) continue;
    --visits;
    // A selected symbol of another definition uses up a visit but stays unchanged, because a page
    // or text number has its meaning within one definition.
    if (symbol->symbolId != placed->symbolId) continue;
    // Unlike a short-circuiting `||`, `|=` still runs applyTo for the later symbols after the
    // first change.
    changed |= applyTo(state, *symbol, value, mode);
  }
  return changed;
}

}  // namespace kd
