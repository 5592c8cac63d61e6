/*
 * Decides whether a text label can be edited in a one-line prompt, and stores the answer through
 * the undo history. A caller asks LabelTextPromptFor() first and passes the answer with the same
 * label to WriteLabelText(), which repeats the refusals silently. The label's kind decides how its
 * untyped text pointer is read: kind 3 as a Bezeichnungsdefinition, other kinds as a TextField.
 */
#include "dialogs/logic/label_text.h"

#include <cstring>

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

// For a label with a text, exactly one of this function and fieldOf() returns a pointer, so
// callers can branch on null.
Bezeichnungsdefinition* connectionLabelOf(const LabelReference& label) {
  return label.kind == kLabelConnection ? static_cast<Bezeichnungsdefinition*>(const_cast<void*>(label.text)) : nullptr;
}

TextField* fieldOf(const LabelReference& label) {
  return label.kind == kLabelConnection ? nullptr : static_cast<TextField*>(const_cast<void*>(label.text));
}

}  // namespace

std::optional<LabelTextPrompt> LabelTextPromptFor(const LabelReference& label) {
  if (label.kind == kLabelOwnerTitle) {
    currentUiServices().messageBox(
        "Der Titel wird durch den Eigent\xC3\xBCmer vorgegeben.\nBitte dessen Titel bearbeiten!", "Geht nicht",
        MB_OK | MB_ICONINFORMATION);
    return std::nullopt;
  }
  if (label.text == nullptr) return std::nullopt;
  const Bezeichnungsdefinition* connectionLabel = connectionLabelOf(label);
  LabelTextPrompt prompt;
  prompt.mode = label.kind == kLabelValue ? kLabelPromptValue : kLabelPromptTitle;
  // A connection label may have no string yet; it then starts the prompt empty, as a std::string
  // must not be built from null.
  prompt.text = connectionLabel != nullptr ? std::string(connectionLabel->text ? connectionLabel->text.get() : "")
                                           : std::string(fieldOf(label)->c_str());
  return prompt;
}

bool WriteLabelText(EditorState& state, const LabelReference& label, const std::string& text) {
  TUndo* undo = state.undoHistory.get();
  if (undo == nullptr || label.text == nullptr || label.kind == kLabelOwnerTitle) return false;
  bool changed = false;
  // The text pointer was tested above, so a null field here means a connection label.
  if (TextField* field = fieldOf(label)) {
    changed = undo->SetText(field, text.c_str()) != 0;
  } else {
    Bezeichnungsdefinition* connectionLabel = connectionLabelOf(label);
    // A connection label keeps its text and length apart: both change as
    // one step.
    UndoChangeSet changes(undo);
    changed = undo->RecordCString(&connectionLabel->text, text.c_str()) != 0;
    // The length counts bytes up to the first NUL, without the NUL, just as the recorded C string
    // ends: "abc" gives 3.
    if (changed) undo->SetInt(&connectionLabel->textLength, static_cast<std::int32_t>(std::strlen(text.c_str())));
    changes.commit();
  }
  if (changed && state.window != nullptr) state.window->RequestRepaint();
  return changed;
}

}  // namespace kd
