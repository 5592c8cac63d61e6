// The properties dialog's driver (see object_properties_driver.h).
#include "dialogs/object_properties_driver.h"

#include <cstring>
#include <functional>
#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/logic/properties_write_back.h"
#include "dialogs/objekt_eigenschaften.h"
#include "model/editor_state.h"
#include "model/undo_change_set.h"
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
void repaint(EditorState& state) {
  if (state.window != nullptr) state.window->RequestRepaint();
}

void hideFrames(TObjekt_Eigenschaften& dialog) {
  dialog.state().hideAll();
  dialog.pushFrames();
  dialog.setEditCall({});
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
    UndoChangeSet changes(undo);
    changed = undo->RecordCString(&connectionLabel->text, text.c_str()) != 0;
    if (changed) undo->SetInt(&connectionLabel->textLength, static_cast<std::int32_t>(std::strlen(text.c_str())));
    changes.commit();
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

  std::function<void(WriteBackResult&)> writeBack;
  if (definition->writeBack) {
    writeBack = [&](WriteBackResult& result) {
      FrameContext context = dialog->context(slot);
      definition->writeBack(context, result);
    };
  }
  CommitPropertiesWriteBack(state, host, kind, origin, writeBack);
  TreeControl* tree = host.projectTreeVisible() ? state.PListe : state.BListe;
  if (tree != nullptr) tree->SetUpdate(true);
  hideFrames(*dialog);
  return true;
}

}  // namespace kd
