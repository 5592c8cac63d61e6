/*
 * Keeps one element buffer active in the editor state and swaps it as tabs change, so drawing code
 * works on a single place whichever edit is shown. `show` first activates the edit's buffer and
 * then fills the pen and option choices; `store` puts the pen back where that buffer currently
 * lives. The page and option commands act on the selected tab's edit and mark the document
 * modified after the prompt is confirmed. The free functions at the end are pure mappings for a
 * change of edit mode.
 */
#include "mainwindow/commands/edit_tabs.h"

#include <algorithm>

#include "library/symbol_properties.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// The array position, 0 to 3, is also the data value of the pen's entry; the edit's own pens carry
// their key instead.
constexpr const char* kBuiltInPens[4] = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};

void markModified(EditorState& state) {
  if (state.undoHistory != nullptr) state.undoHistory->SetDocumentModified(true);
}

}  // namespace

Bearbeitungsdefinition* CurrentEditing(EditorState& state) {
  if (state.Tab == nullptr) return nullptr;
  Ansichtsdefinition* view = state.Tab->TabView(state.Tab->SelectedTab());
  return view != nullptr ? view->editing.get() : nullptr;
}

void EditTabs::activateDrawing(Bearbeitungsdefinition* editing) {
  EditorState& state = m_state;
  if (m_drawingOwner == editing) return;
  // The owner's buffer goes back to it, unless its tab was closed meanwhile.
  bool ownerAlive = false;
  // The owner pointer can outlast its edit, so it is only compared with the edits of the open tabs
  // and dereferenced once a match is found.
  if (m_drawingOwner != nullptr && state.Tab != nullptr) {
    for (int tab = 0; tab < state.Tab->TabCount() && !ownerAlive; ++tab) {
      const Ansichtsdefinition* view = state.Tab->TabView(tab);
      ownerAlive = view != nullptr && view->editing.get() == m_drawingOwner;
    }
  }
  if (m_drawingOwner == nullptr) {
    m_ownDrawing = state.drawing;
  } else if (ownerAlive) {
    m_drawingOwner->drawing = state.drawing;
  }
  // Must follow the saving above, since it overwrites the active buffer; the buffer of a closed
  // tab is dropped here.
  state.drawing = editing != nullptr ? editing->drawing : m_ownDrawing;
  m_drawingOwner = editing;
}

// The view must have an edit. Activation comes first because the pen chosen at the end is read
// from the active buffer.
void EditTabs::show(Ansichtsdefinition& view, ChoiceList& pens, ChoiceList& options) {
  Bearbeitungsdefinition& editing = *view.editing;
  activateDrawing(&editing);
  pens.DelListe(-1);
  for (int style = 0; style < 4; ++style) pens.AddDaten(kBuiltInPens[style], style, false);
  for (const Stiftdefinition* pen = editing.pens; pen != nullptr; pen = pen->next) {
    pens.AddDaten(std::string(fixedText(pen->name)), pen->key, false);
  }
  pens.SetIndex(0);
  options.DelListe(-1);
  // Once the record's options replace the definition's, an empty list means
  // no options, not the definition's.
  for (const Optionsdefinition* option = ShownEditOptions(editing); option != nullptr; option = option->next) {
    options.AddDaten(std::string(option->text.view()), static_cast<std::intptr_t>(option->mask), false);
  }
  options.SetIndex(0);
  pens.SetIndex(m_state.drawing.penIndex);
}

void EditTabs::store(Ansichtsdefinition& view, int penIndex) {
  const std::int32_t index = std::max(0, penIndex);
  // While the edit is active, its own `drawing` is stale and gets overwritten on the next switch,
  // so the pen must go into the editor state.
  if (m_drawingOwner == view.editing.get()) {
    m_state.drawing.penIndex = index;
  } else {
    view.editing->drawing.penIndex = index;
  }
}

std::optional<std::string> EditTabs::addPage(int pageTabs, const NamePrompt& prompt) {
  Bearbeitungsdefinition* editing = CurrentEditing(m_state);
  if (editing == nullptr) return std::nullopt;
  std::string name = NewPageProposal(pageTabs);
  if (!prompt(name)) return std::nullopt;
  AppendEditPage(*editing, name);
  markModified(m_state);
  return name;
}

bool EditTabs::addOption(ChoiceList& options, const NamePrompt& prompt) {
  Bearbeitungsdefinition* editing = CurrentEditing(m_state);
  if (editing == nullptr) return false;
  // Precedes the proposal and the append, as both work on the edit's own option list.
  TakeOverDefinitionOptions(*editing);
  std::string name = NewOptionProposal(*editing);
  if (!prompt(name)) return false;
  if (const Optionsdefinition* option = AddOption(&editing->options, name.c_str())) {
    options.AddDaten(name, static_cast<std::intptr_t>(option->mask), false);
  }
  editing->optionsChanged = 1;
  markModified(m_state);
  return true;
}

std::uint8_t EditModeOf(const Blattdefinition* sheet) {
  if (sheet == nullptr) return 0;
  switch (sheet->kind) {
    case SheetKind::SymbolEditing:
      return 1;
    case SheetKind::TitleBlockEditing:
      return 2;
    case SheetKind::ComponentEditing:
      return 3;
    default:
      return 0;
  }
}

// Inserting turns entry 1 into 3 and 2 into 4; removing turns 3 back into 1, and 1 or 2 into 1.
// Entry 0 stays, and a negative index becomes 0.
int GridIndexAfterSwitch(int index, bool fine) {
  index = std::max(0, index);
  if (fine) return index >= 1 ? index + 2 : index;
  if (index >= 3) return index - 2;
  return index >= 1 ? 1 : index;
}

// Modes 0 and 1 mirror each other, so switching between them and back restores a swapped tool.
// Mode 2 keeps the text box; mode 3 and unknown modes fall back to selection.
std::uint8_t ToolForEditMode(std::uint8_t mode, std::uint8_t tool) {
  switch (mode) {
    case 0:
      if (tool == Tool::Kontakt) return Tool::Klemmstelle;
      if (tool == Tool::Referenzpunkt) return Tool::Textbox;
      return tool;
    case 1:
      if (tool == Tool::Klemmstelle) return Tool::Kontakt;
      if (tool == Tool::Textbox) return Tool::Referenzpunkt;
      return tool;
    case 2:
      if (tool == Tool::Klemmstelle || tool == Tool::Kontakt || tool == Tool::Referenzpunkt) return Tool::Auswahl;
      return tool;
    default:
      return Tool::Auswahl;
  }
}

}  // namespace kd
