/*
 * Places one busbar point per chosen conductor on the current sheet, reusing the installation's
 * busbar with a matching abbreviation or making one. Each set mask bit is handled on its own, so a
 * conductor whose busbar or point cannot be made is skipped without stopping the others. The
 * points gather in a single change set that is committed after the loop; the sheet flags and the
 * repaint follow.
 */
#include "dialogs/logic/busbar_assistant.h"

#include <cstring>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"

namespace kd {

namespace {

Schienendefinition* busbarWithAbbreviation(const Anlagendefinition& installation, const char* name) {
  for (Schienendefinition* busbar = installation.busbars; busbar != nullptr; busbar = busbar->next) {
    if (busbar->abbreviation.hasText() && busbar->abbreviation.view() == name) return busbar;
  }
  return nullptr;
}

}  // namespace

int PlaceAssistantBusbars(EditorState& state, std::uint8_t mask) {
  Anlagendefinition* installation = state.currentInstallation;
  Blattdefinition* sheet = state.currentSheet;
  if (installation == nullptr || sheet == nullptr || mask == 0 || state.undoHistory == nullptr) return 0;
  TUndo& undo = *state.undoHistory;
  int placed = 0;
  UndoChangeSet changes(undo);
  for (std::size_t index = 0; index < kBusbarConductors.size(); ++index) {
    // Mask 17 (1 + 16) picks index 0, `L1`, and index 4, `PE`.
    if ((mask & (1U << index)) == 0) continue;
    const char* name = kBusbarConductors[index];
    Schienendefinition* busbar = busbarWithAbbreviation(*installation, name);
    if (busbar == nullptr) busbar = state.NewSchiene(installation, nullptr, true);
    if (busbar == nullptr) continue;
    // Runs for a found busbar too, so its name becomes the conductor's.
    CopyFixedText(name, busbar->name);
    SetTextField(&busbar->abbreviation, name);
    if (std::strcmp(name, "PE") == 0) busbar->penKey = kDashDotPenKey;
    Blattobjekt* point = state.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, busbar);
    if (point == nullptr) continue;
    undo.RecordInsertDelete(point, false);
    ++placed;
  }
  changes.commit();
  EditorState::SetBlattFlagBit2(installation, 0);
  if (state.window != nullptr) state.window->RequestRepaint();
  return placed;
}

}  // namespace kd
