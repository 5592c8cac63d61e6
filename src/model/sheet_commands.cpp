// The commands that add a sheet or an installation with defaults and show
// the new sheet in its tab, and the making of a sheet the properties dialog
// described.
#include "model/editor_state.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

void showNewTab(EditorState& state, int tab) {
  if (state.Tab != nullptr && tab >= 0) state.Tab->SelectTab(tab);
  if (state.window != nullptr) state.window->TabChange();
  if (state.undoHistory != nullptr) state.undoHistory->MarkModified();
}

}  // namespace

void EditorState::ToolButton4Click() {
  if (project == nullptr) return;
  Anlagendefinition* installation = (currentInstallation != nullptr) ? currentInstallation : project->installations;
  if (installation == nullptr) return;
  const int tab = AddBlattToAnlage(installation, nullptr);
  // The installation's generated lists no longer cover all its sheets.
  installation->listFlags |= 0x01u;
  showNewTab(*this, tab);
}

void EditorState::NeueAnlage1Click() {
  if (project == nullptr) {
    currentUiServices().messageBox(
        "Es ist kein Projekt für eine neue Anlage vorhanden!\nErstellen Sie ein neues Projekt!", "Achtung",
        MB_OK | MB_ICONWARNING);
    return;
  }
  Anlagendefinition* installation = NewAnlage(project.get(), 0, true, nullptr, nullptr);
  if (installation == nullptr) return;
  if (Klemmendefinition* strip = NewKlemme(installation, nullptr, false, true)) {
    installation->lastTerminalStripKey = strip->key;
  }
  showNewTab(*this, AddBlattToAnlage(installation, nullptr));
}

Blattdefinition* EditorState::AddNumberedSheet(Anlagendefinition* installation, const NewSheetFields& fields,
                                               std::uint32_t number, int* tab) {
  if (tab != nullptr) *tab = -1;
  if (project == nullptr || installation == nullptr) return nullptr;
  Blattdefinition* sheet = NewBlatt(project.get(), installation, true, true, fields.kind);
  if (sheet == nullptr) return nullptr;
  sheet->flags = static_cast<std::uint8_t>((fields.portrait ? SheetFlag::Portrait : 0) |
                                           (fields.autoContinue ? SheetFlag::AutoContinue : 0));
  // The contact-mirror line lies 200 inside the lower frame edge of the
  // orientation chosen here, not of the default one the sheet was made with
  // (a landscape sheet would otherwise get its line below the paper).
  sheet->contactMirrorY = installation->contactMirrorLine(fields.portrait);
  const int position = MoveSheetNumber(installation, sheet, number, true);
  if (position < 0) {
    delete sheet;
    return nullptr;
  }
  ++installation->sheetCount;
  sheet->number = number;
  sheet->currentPathCount = fields.currentPaths;
  CopyFixedText(fields.name.c_str(), sheet->name);
  CopyFixedText(fields.place.c_str(), sheet->place);
  sheet->kindOption = fields.kindOption;
  if (TreeElement* branch = installationBranch(installation, 2)) {
    if (TreeElement* node = PListe->Add(branch, sheet->name, nullptr, sheet->objectId, false)) {
      PListe->MoveZweig(node, position, nullptr);
    }
  }
  const int opened = AddBlattToAnlage(installation, sheet);
  if (tab != nullptr) *tab = opened;
  SetBlattFlagBit2(installation, 0);
  // The installation's generated lists no longer cover all its sheets.
  installation->listFlags |= 0x01u;
  if (undoHistory != nullptr) undoHistory->MarkModified();
  return sheet;
}

}  // namespace kd
