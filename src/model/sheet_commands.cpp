// The commands that add a sheet or an installation with defaults and show
// the new sheet in its tab.
#include "model/editor_state.h"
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
    currentUiServices().messageBox("Es ist kein Projekt für eine neue Anlage vorhanden!\nErstellen Sie ein neues Projekt!",
                                   "Achtung", MB_OK | MB_ICONWARNING);
    return;
  }
  Anlagendefinition* installation = NewAnlage(project.get(), 0, true, nullptr, nullptr);
  if (installation == nullptr) return;
  if (Klemmendefinition* strip = NewKlemme(installation, nullptr, false, true)) {
    installation->lastTerminalStripKey = strip->key;
  }
  showNewTab(*this, AddBlattToAnlage(installation, nullptr));
}

}  // namespace kd
