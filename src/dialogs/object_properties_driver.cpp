// The properties dialog's driver (see object_properties_driver.h).
#include "dialogs/object_properties_driver.h"

#include <optional>
#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/label_text.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/objekt_eigenschaften.h"
#include "model/editor_state.h"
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

void repaint(EditorState& state) {
  if (state.window != nullptr) state.window->RequestRepaint();
}

void hideFrames(TObjekt_Eigenschaften& dialog) {
  dialog.state().hideAll();
  dialog.pushFrames();
  dialog.setEditCall({});
}

// What a kind leaves behind beyond its own write-back.
void afterWriteBack(EditorState& state, DialogHost& host, std::uint8_t kind, ObjectOrigin origin,
                    RecorderPolicy policy, const WriteBackResult& result) {
  TUndo* undo = state.undoHistory.get();
  if (policy == RecorderPolicy::Direct && undo != nullptr) undo->MarkModified();
  if (!result.changed) return;
  if (kind == SelectionKinds::SymbolDefinition) {
    if (origin == ObjectOrigin::Library) {
      host.setLibraryChanged();
    } else if (state.currentInstallation != nullptr) {
      state.currentInstallation->flags |= kInstallationSymbolChanged;
    }
  } else if (kind == SelectionKinds::Component) {
    if (origin == ObjectOrigin::Library) {
      host.setLibraryChanged();
    } else if (undo != nullptr) {
      undo->MarkModified();
    }
  }
}

}  // namespace

void EditLabelText(EditorState& state, DialogHost& host, const LabelReference& label) {
  std::optional<LabelTextPrompt> prompt = LabelTextPromptFor(label);
  if (!prompt || host.promptText(prompt->mode, prompt->text) != kModalOk) return;
  WriteLabelText(state, label, prompt->text);
}

bool EditObjectProperties(EditorState& state, DialogHost& host, SelectionState& selection,
                          TObjekt_Eigenschaften* dialog, ObjectOrigin origin) {
  if (dialog == nullptr) dialog = host.applicationDialog();
  if (dialog == nullptr) return false;
  const std::uint8_t kind = selection.kind;
  if (selection.object == nullptr && kind != SelectionKinds::CurrentSheet) return false;
  host.eraseHoverOutline();

  ObjectPropertiesState& dialogState = dialog->state();
  dialogState.hideAll();
  const FrameDispatch dispatch = DispatchSelection(kind, selection.object, state.currentSheet);
  dialog->setEditCall({kind, dispatch.object, origin, &selection});
  bool show = false;
  FrameSlot slot = dispatch.slot;
  const FrameDefinition* definition = nullptr;
  if (dispatch.action == FrameDispatch::Action::LabelPrompt) {
    EditLabelText(state, host, *static_cast<const LabelReference*>(dispatch.object));
  } else if (dispatch.action == FrameDispatch::Action::Frame) {
    definition = dialogState.definition(slot);
    if (definition != nullptr) {
      dialogState.showOnly(slot);
      // Tells the sheet handlers that the driver, not the new-sheet command, filled the frame.
      if (slot == FrameSlot::Blatt1) dialogState.frame(slot).tag = 1;
      FrameContext context = dialog->context(slot);
      show = !definition->fill || definition->fill(context);
    }
  }
  host.placeAtCursor(*dialog);
  if (!show || dialog->runModal() != kModalOk) {
    hideFrames(*dialog);
    return false;
  }

  TUndo* undo = state.undoHistory.get();
  if (undo != nullptr) undo->Group(true);
  const RecorderPolicy policy = RecorderPolicyOf(kind, origin);
  WriteBackResult result;
  if (definition->writeBack) {
    RecorderGuard recorder(undo, policy);
    FrameContext context = dialog->context(slot);
    definition->writeBack(context, result);
  }
  afterWriteBack(state, host, kind, origin, policy, result);
  if (result.renumberTerminals && state.currentInstallation != nullptr) {
    state.RenumberTerminals(state.currentInstallation, nullptr);
  }
  repaint(state);
  if (undo != nullptr) undo->Group(false);
  TreeControl* tree = host.projectTreeVisible() ? state.PListe : state.BListe;
  if (tree != nullptr) tree->SetUpdate(true);
  hideFrames(*dialog);
  return true;
}

}  // namespace kd
