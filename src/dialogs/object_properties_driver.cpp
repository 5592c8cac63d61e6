// The properties dialog's driver (see object_properties_driver.h).
#include "dialogs/object_properties_driver.h"

#include <functional>
#include <optional>
#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/label_text.h"
#include "dialogs/logic/properties_dispatch.h"
#include "dialogs/logic/properties_write_back.h"
#include "dialogs/objekt_eigenschaften.h"
#include "model/editor_state.h"

namespace kd {

namespace {

// Returns the dialog to its idle state. Clearing the edit call also drops the raw object and
// selection pointers, which the longer-lived dialog would otherwise keep after the command has
// ended.
void hideFrames(TObjekt_Eigenschaften& dialog) {
  dialog.state().hideAll();
  dialog.pushFrames();
  dialog.setEditCall({});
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
  // The current sheet is the one kind that may arrive without an object; DispatchSelection gets
  // state.currentSheet for it.
  if (selection.object == nullptr && kind != SelectionKinds::CurrentSheet) return false;
  host.eraseHoverOutline();

  ObjectPropertiesState& dialogState = dialog->state();
  dialogState.hideAll();
  const FrameDispatch dispatch = DispatchSelection(kind, selection.object, state.currentSheet);
  // Must precede the fill, because context() copies kind, object, origin and selection from this
  // call.
  dialog->setEditCall({kind, dispatch.object, origin, &selection});
  bool show = false;
  FrameSlot slot = dispatch.slot;
  const FrameDefinition* definition = nullptr;
  if (dispatch.action == FrameDispatch::Action::LabelPrompt) {
    // show stays false here, so a label leaves through the branch below with false, even when its
    // text was changed.
    EditLabelText(state, host, *static_cast<const LabelReference*>(dispatch.object));
  } else if (dispatch.action == FrameDispatch::Action::Frame) {
    definition = dialogState.definition(slot);
    if (definition != nullptr) {
      dialogState.showOnly(slot);
      // Tells the sheet handlers that the driver, not the new-sheet command, filled the frame.
      if (slot == FrameSlot::Blatt1) dialogState.frame(slot).tag = 1;
      FrameContext context = dialog->context(slot);
      // A frame without a fill function is shown as it is; a fill that returns false keeps the
      // dialog closed.
      show = !definition->fill || definition->fill(context);
    }
  }
  // The frame decides the dialog's height (a placed symbol's groups make it taller), and the height decides
  // where it fits on the screen: fitted first, placed after.
  if (show) dialog->pushFrames();
  host.placeAtCursor(*dialog);
  // Past this test definition is not null, since show becomes true only where one was found.
  if (!show || dialog->runModal() != kModalOk) {
    hideFrames(*dialog);
    return false;
  }

  std::function<void(WriteBackResult&)> writeBack;
  if (definition->writeBack) {
    // Captures locals by reference, so it must not be called after this function returns.
    writeBack = [&](WriteBackResult& result) {
      FrameContext context = dialog->context(slot);
      definition->writeBack(context, result);
    };
  }
  // Runs before hideFrames, which would clear the edit call that the write-back's context is built
  // from.
  CommitPropertiesWriteBack(state, host, kind, origin, writeBack, dispatch.object);
  TreeControl* tree = host.projectTreeVisible() ? state.PListe : state.BListe;
  if (tree != nullptr) tree->SetUpdate(true);
  hideFrames(*dialog);
  return true;
}

}  // namespace kd
