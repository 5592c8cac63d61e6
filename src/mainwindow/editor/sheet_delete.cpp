// Deleting the selection of the current sheet (the action "Löschen", the Del
// key, the sheet menu and the second half of "Ausschneiden"): placed
// symbols, sheet objects, graphic elements and connections go in one undo
// step; the records stay owned by the undo history. Terminal strips,
// busbar feeds and, with the option "ungültige Verbindungen mit löschen",
// the connections that ended on what went are kept consistent.
#include <vector>

#include "geometry/connection_maintenance.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// The selected records of a list, in list order. Each list is walked once;
// the selection counts are never trusted to end a walk.
template <class Record>
std::vector<Record*> selectedOf(Record* head) {
  std::vector<Record*> selected;
  for (Record* record = head; record != nullptr; record = record->next) {
    if (record->selected != 0) selected.push_back(record);
  }
  return selected;
}

void raiseStripChangeCount(const Anlagendefinition* installation, const Blattobjekt* point) {
  if (point == nullptr || point->type != SheetObjectType::TerminalPoint) return;
  Klemmendefinition* strip =
      EditorState::FindKlemme(installation, static_cast<std::uint32_t>(point->terminal.stripKey));
  if (strip != nullptr) ++strip->changeCount;
}

// Step 4 for one connection: the re-spread, the busbar feed, the strips at
// its ends, then the connection itself and, with `rejoin`, what ended on it.
void removeConnection(EditorState& state, TUndo& undo, Verbindungsdefinition* connection,
                      const std::vector<Blattobjekt*>& removedObjects, bool rejoin) {
  Blattdefinition* sheet = state.currentSheet;
  const Anlagendefinition* installation = state.currentInstallation;
  if ((connection->flags & 0x0004) != 0) state.respreadRequested = true;  // moved by segment spreading
  if (connection->end2Kind == EndKind::BusbarPoint && connection->end2Number == 1) {
    // A busbar point deleted together with its feeding connection is looked
    // up among the objects that went just now: the busbar must not keep a
    // feed that no longer exists.
    const Blattobjekt* point = EditorState::FindSheetObject(sheet, 0, connection->end2Target);
    for (const Blattobjekt* removed : removedObjects) {
      if (point == nullptr && removed->objectId == connection->end2Target) point = removed;
    }
    if (point != nullptr && point->type == SheetObjectType::BusbarPoint) {
      if (Schienendefinition* busbar = EditorState::FindSchiene(installation, point->busbar.busbarId)) {
        undo.SetByte21(&busbar->feedByte, 0);
        undo.SetIdPair(&busbar->feedPoint, UndoNotify::None, std::uint64_t{0});
        undo.SetIdPair(&busbar->feedSheetId, UndoNotify::None, std::uint64_t{0});
      }
    }
  }
  // Connections at terminal points mark their strips changed; the strips
  // are renumbered later, not now.
  if (connection->end2Kind == EndKind::TerminalPoint) {
    raiseStripChangeCount(installation, EditorState::FindSheetObject(sheet, 0, connection->end2Target));
  }
  if (connection->end1Kind == EndKind::TerminalPoint) {
    raiseStripChangeCount(installation, EditorState::FindSheetObject(sheet, 0, connection->end1Target));
  }
  if (state.DeleteVerbindung(sheet, connection, false) == nullptr) return;
  undo.RecordInsertDelete(connection, true);
  if (rejoin) ReconnectAfterRemove(state, kRemovedConnection, connection);
}

}  // namespace

void SheetEditor::DeleteExecute() {
  EditorState& state = m_state;
  Blattdefinition* sheet = state.currentSheet;
  Anlagendefinition* installation = state.currentInstallation;
  TUndo* undo = state.undoHistory.get();
  if (sheet == nullptr || installation == nullptr || undo == nullptr || m_s.ConnectState == 10) return;
  // A drag holds previews of the selection; it ends before its records go.
  if (m_s.Dragging) cancelTool();
  const bool rejoin = state.settings.block.deleteInvalidConnections != 0;
  UndoChangeSet changes(undo);

  for (SymbolListendefinition* placed : selectedOf(sheet->placedSymbols)) {
    if (rejoin) ReconnectAfterRemove(state, kRemovedSymbol, placed);
    if (state.DeletePlacedSymbol(sheet, false, placed->objectId) != nullptr) undo->RecordInsertDelete(placed, true);
  }

  bool terminalPointRemoved = false;
  std::vector<Blattobjekt*> removedObjects;
  const std::vector<Blattobjekt*> objects = selectedOf(sheet->sheetObjects);
  if (!objects.empty()) EditorState::SetBlattFlagBit2(installation, 0);
  for (Blattobjekt* object : objects) {
    if (object->type == SheetObjectType::TerminalPoint) terminalPointRemoved = true;
    if (rejoin && object->type <= SheetObjectType::CrossReference) {
      ReconnectAfterRemove(state, kRemovedObject, object);
    }
    // Taking a terminal point out frees its strip entry and raises the
    // strip's change count.
    if (state.DeleteBlattobjekt(sheet, false, object->objectId) != nullptr) {
      undo->RecordInsertDelete(object, true);
      removedObjects.push_back(object);
    }
  }

  for (GraphListNode* node : selectedOf(sheet->graphics)) {
    if (state.DeleteGraphElement(sheet, node, false) != nullptr) undo->RecordInsertDelete(node, true);
  }

  for (Verbindungsdefinition* connection : selectedOf(sheet->connections)) {
    removeConnection(state, *undo, connection, removedObjects, rejoin);
  }

  if (terminalPointRemoved) state.RenumberTerminals(installation, nullptr);
  changes.commit();

  // Nothing may keep pointing at what left the sheet: the hover and the
  // selection are found anew by the next mouse move and click.
  m_s.HoverMarkShown = false;
  m_state.hover.clear();
  state.selection.kind = 0;
  state.selection.object = nullptr;
  state.selection.part = ObjectPart();
  state.RecountSelection(sheet);
  state.selection.boundsValid = false;
  m_surface.repaint();
  if (state.window != nullptr) {
    for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete,
                                  EditorCommand::Group, EditorCommand::UnGroup}) {
      state.window->SetCommandEnabled(command, false);
    }
  }
  // What lies under the resting mouse now is hovered, as a move there would
  // find it (an object left standing keeps its outline).
  retakeHover();
}

}  // namespace kd
