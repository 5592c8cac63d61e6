// The properties dialog's driver (see object_properties_driver.h).
#include "dialogs/object_properties_driver.h"

#include <cstring>
#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/objekt_eigenschaften.h"
#include "model/editor_state.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Label kinds of a LabelReference.
constexpr std::uint8_t kLabelValue = 1;
constexpr std::uint8_t kLabelOwnerTitle = 2;
constexpr std::uint8_t kLabelConnection = 3;
// Modes of the text prompt.
constexpr int kPromptTitle = 1;
constexpr int kPromptValue = 2;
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
  if (label.kind == kLabelOwnerTitle) {
    currentUiServices().messageBox(
        "Der Titel wird durch den Eigent\xC3\xBCmer vorgegeben.\nBitte dessen Titel bearbeiten!", "Geht nicht",
        MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (label.text == nullptr) return;
  auto* connectionLabel = label.kind == kLabelConnection
                              ? static_cast<Bezeichnungsdefinition*>(const_cast<void*>(label.text))
                              : nullptr;
  auto* field = label.kind == kLabelConnection ? nullptr : static_cast<TextField*>(const_cast<void*>(label.text));
  std::string text = connectionLabel != nullptr ? std::string(connectionLabel->text ? connectionLabel->text.get() : "")
                                                : std::string(field->c_str());
  if (host.promptText(label.kind == kLabelValue ? kPromptValue : kPromptTitle, text) != kModalOk) return;
  TUndo* undo = state.undoHistory.get();
  if (undo == nullptr) return;
  bool changed = false;
  if (field != nullptr) {
    changed = undo->SetText(field, text.c_str()) != 0;
  } else {
    // A connection label keeps its text and length apart: both change as
    // one step.
    undo->Group(true);
    changed = undo->RecordCString(&connectionLabel->text, text.c_str()) != 0;
    if (changed) undo->SetInt(&connectionLabel->textLength, static_cast<std::int32_t>(std::strlen(text.c_str())));
    undo->Group(false);
  }
  if (changed) repaint(state);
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
