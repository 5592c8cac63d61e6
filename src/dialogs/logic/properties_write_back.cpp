// The properties dialog's write-back as one step (see properties_write_back.h).
#include "dialogs/logic/properties_write_back.h"

#include <vector>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/properties_dispatch.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Bit 2 of an installation's flag byte: a symbol definition changed.
constexpr std::uint8_t kInstallationSymbolChanged = 0x04;

// Puts the recorder into a kind's state for the write-back and back into
// the state it found afterwards.
class RecorderGuard {
 public:
  RecorderGuard(TUndo* undo, RecorderPolicy policy) : m_undo(undo) {
    if (m_undo == nullptr) return;
    m_suspended = m_undo->isSuspended();
    m_enabled = m_undo->isEnabled();
    if (policy == RecorderPolicy::Suspended) m_undo->SetSuspended(true);
    if (policy == RecorderPolicy::Disabled) m_undo->SetEnabled(false);
  }
  ~RecorderGuard() {
    if (m_undo == nullptr) return;
    m_undo->SetSuspended(m_suspended);
    m_undo->SetEnabled(m_enabled);
  }
  RecorderGuard(const RecorderGuard&) = delete;
  RecorderGuard& operator=(const RecorderGuard&) = delete;

 private:
  TUndo* m_undo;
  bool m_suspended = false;
  bool m_enabled = true;
};

// The generated lists that show data of a record of `kind`: a terminal
// strip its title and levels in the terminal plans and its title in the
// parts lists' designations, a busbar its names in the terminal plans, a
// project component its texts in the parts lists, a sheet (number, place)
// and an installation (short form) the locations and titles of every list.
// Wire types, potentials, pens and pictures are in none.
std::vector<std::uint8_t> listsShowing(std::uint8_t kind) {
  switch (kind) {
    case SelectionKinds::TerminalStrip:
      return {ListenArt::TerminalPlan, ListenArt::PartsList};
    case SelectionKinds::Busbar:
      return {ListenArt::TerminalPlan};
    case SelectionKinds::Component:
      return {ListenArt::PartsList};
    case SelectionKinds::CurrentSheet:
    case SelectionKinds::Sheet:
    case SelectionKinds::Installation:
      return {ListenArt::ObjectList, ListenArt::TerminalPlan, ListenArt::FuseList, ListenArt::PartsList};
    default:
      return {};
  }
}

// What a kind leaves behind beyond its own write-back.
void afterWriteBack(EditorState& state, DialogHost& host, std::uint8_t kind, ObjectOrigin origin, void* object,
                    RecorderPolicy policy, const WriteBackResult& result) {
  TUndo* undo = state.undoHistory.get();
  if (policy == RecorderPolicy::Direct && undo != nullptr) undo->MarkModified();
  if (!result.changed) return;
  // A suspended change makes no undo step, and the lists built from the
  // undo history's change stamp would go on showing the old data.
  Projektdefinition* project = state.project.get();
  if (policy == RecorderPolicy::Suspended && project != nullptr && project->listCache != nullptr) {
    for (const std::uint8_t list : listsShowing(kind)) project->listCache->outdate(list);
  }
  if (kind == SelectionKinds::SymbolDefinition) {
    if (origin == ObjectOrigin::Library) {
      host.setLibraryChanged(kind, object);
    } else if (state.currentInstallation != nullptr) {
      state.currentInstallation->flags |= kInstallationSymbolChanged;
    }
  } else if (kind == SelectionKinds::Component) {
    if (origin == ObjectOrigin::Library) {
      host.setLibraryChanged(kind, object);
    } else if (undo != nullptr) {
      undo->MarkModified();
    }
  }
}

}  // namespace

void CommitPropertiesWriteBack(EditorState& state, DialogHost& host, std::uint8_t kind, ObjectOrigin origin,
                               const std::function<void(WriteBackResult&)>& writeBack, void* object) {
  TUndo* undo = state.undoHistory.get();
  // A command that makes a record and asks for its values at once has the
  // step open already: the values then join it.
  UndoChangeSet changes(undo, UndoNesting::JoinOpen);
  const RecorderPolicy policy = RecorderPolicyOf(kind, origin);
  WriteBackResult result;
  if (writeBack) {
    RecorderGuard recorder(undo, policy);
    writeBack(result);
  }
  afterWriteBack(state, host, kind, origin, object, policy, result);
  if (result.renumberTerminals && state.currentInstallation != nullptr) {
    state.RenumberTerminals(state.currentInstallation, nullptr);
  }
  if (state.window != nullptr) state.window->RequestRepaint();
  changes.commit();
}

}  // namespace kd
