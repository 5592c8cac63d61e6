// A workload for the purge of the undo history when a sheet is deleted: a
// sheet full of placed symbols and connections (some placed symbols already
// removed and owned by its history), beside another sheet whose history
// holds many entries. Shared by the counted-work test and the benchmark.
#pragma once

#include <cstddef>
#include <memory>

#include "model/editor_state.h"
#include "model/undo_history.h"

namespace kd::test {

struct PurgeWorkload {
  EditorState editor;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* doomed = nullptr;
  Blattdefinition* kept = nullptr;
  Blattobjekt* keptObject = nullptr;

  PurgeWorkload(std::size_t placedCount, std::size_t connectionCount, std::size_t removedCount,
                std::size_t keptEntries) {
    editor.project = std::make_unique<Projektdefinition>();
    installation = appendToList(editor.project->installations, new Anlagendefinition);
    installation->objectId = 1;
    doomed = editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
    kept = editor.NewBlatt(editor.project.get(), installation, false, true, SheetKind::Schaltplan);
    const ObjectId symbolId = editor.NewSymbol(&editor.project->symbols, "S", true, -1, -1, nullptr)->objectId;
    TUndo& history = *editor.undoHistory;
    history.SelectHistory(doomed, false);
    for (std::size_t index = 0; index < placedCount + removedCount; ++index) {
      SymbolListendefinition* placed = editor.NewPlacedSymbol(editor.project.get(), doomed, true, symbolId);
      history.SetInt(&placed->x, static_cast<std::int32_t>(index));
      if (index >= placedCount) {
        editor.DeletePlacedSymbol(doomed, false, placed->objectId);
        history.RecordInsertDelete(placed, true);
      }
    }
    for (std::size_t index = 0; index < connectionCount; ++index) {
      Verbindungsdefinition* connection = editor.NewVerbindung(&doomed->connections, true, nullptr);
      history.RecordInsertDelete(connection, false);
    }
    history.SelectHistory(kept, false);
    keptObject = editor.NewBlattobjekt(kept, SheetObjectType::CrossReference, true, nullptr);
    for (std::size_t index = 0; index < keptEntries; ++index) {
      history.SetInt(&keptObject->x, static_cast<std::int32_t>(index + 1));
    }
  }
};

}  // namespace kd::test
