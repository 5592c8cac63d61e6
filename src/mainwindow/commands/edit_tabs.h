// The editing tabs' side of the main window without widgets: which element
// buffer is active when a tab with a definition edit is shown or left,
// what the edit bar's pen and option choices list for that edit, the pen
// an edit keeps, the edit bar's "Neue Seite" and "Neue Option", and what
// the grid list and the tool chosen become when the edit mode changes.
//
// Owned by the main window, which fills the tab bar `SymTab` and the tool
// bars from what these decide. Holds a reference to the editor state (it
// outlives this) and a non-owning pointer to the edit whose buffer is active
// (cleared when another becomes active). No Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/editor_state.h"

namespace kd {

// Asks the user for a name in the host's text prompt; false when cancelled.
using NamePrompt = std::function<bool(std::string& name)>;

// The edit of the selected tab, or null on a drawing tab.
Bearbeitungsdefinition* CurrentEditing(EditorState& state);

class EditTabs {
 public:
  explicit EditTabs(EditorState& state) : m_state(state) {}

  // Makes the edit's element buffer the editor state's `drawing` (null: the
  // window's own). The buffer left goes back to its owner, unless the
  // owner's tab was closed meanwhile.
  void activateDrawing(Bearbeitungsdefinition* editing);
  // The view's tab with an edit becomes current: its buffer, the four
  // built-in pens and the edit's own in `pens` (its buffer's pen chosen),
  // the options the edit shows in `options` (the first chosen).
  void show(Ansichtsdefinition& view, ChoiceList& pens, ChoiceList& options);
  // The view's tab is left with pen entry `penIndex` chosen: the edit keeps
  // it in its buffer, wherever that buffer is now.
  void store(Ansichtsdefinition& view, int penIndex);

  // "Neue Seite" on the current edit with `pageTabs` tabs in the page bar:
  // the name asked (proposed "Seite <tabs + 1>") is appended to the edit's
  // pages and the edit marked modified. The page's name, or none (no edit,
  // cancelled).
  std::optional<std::string> addPage(int pageTabs, const NamePrompt& prompt);
  // "Neue Option" on the current edit: the definition's options are taken
  // over first (even when cancelled); the name asked becomes an option of
  // the edit, appended to `options` with its mask, and the edit's options
  // are marked changed and the edit modified. False without an edit or when
  // cancelled.
  bool addOption(ChoiceList& options, const NamePrompt& prompt);

 private:
  EditorState& m_state;
  DrawingState m_ownDrawing;                         // the window's buffer while an edit's is active
  Bearbeitungsdefinition* m_drawingOwner = nullptr;  // whose buffer is active; null: the window's
};

// The edit mode a sheet is shown in: 1 symbol, 2 title block, 3 component
// edit; 0 for a drawing sheet or none.
std::uint8_t EditModeOf(const Blattdefinition* sheet);
// The entry of the grid list chosen after the fine steps "0,2mm" and "0,5mm"
// are inserted at entry 1 (`fine`) or removed again: the chosen step stays,
// a fine one falls back to the nearest coarse step "1,0mm".
int GridIndexAfterSwitch(int index, bool fine);
// The tool chosen after switching to edit mode `mode`: terminal points and
// text boxes have no place on a symbol, pins and reference points none on a
// title block or a drawing, and a component edit only selects.
std::uint8_t ToolForEditMode(std::uint8_t mode, std::uint8_t tool);

}  // namespace kd
