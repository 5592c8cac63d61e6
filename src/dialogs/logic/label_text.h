// A text label's own text (selection kind 5), edited in the main window's
// one-line prompt instead of the properties dialog: which prompt it gets,
// what the prompt starts with, and writing the answer back.
//
// Decides over the label reference and the undo history; no Qt and no
// dialog. The properties driver asks the prompt through its DialogHost and
// hands the answer here.
#pragma once

#include <optional>
#include <string>

namespace kd {

class EditorState;
struct LabelReference;

// Modes of the host's text prompt.
inline constexpr int kLabelPromptTitle = 1;
inline constexpr int kLabelPromptValue = 2;

struct LabelTextPrompt {
  int mode = kLabelPromptTitle;  // a value label's, else a title's
  std::string text;              // the label's text now
};

// The prompt for the label, or none: a title that the symbol's owner gives
// (label kind 2) is refused with the message "Geht nicht", and a label
// without a text has nothing to edit.
std::optional<LabelTextPrompt> LabelTextPromptFor(const LabelReference& label);

// Writes the prompt's answer: a changed text becomes one undo entry (a
// connection label's text and length change as one step) and the window
// repaints. True when the text changed; nothing without an undo history.
bool WriteLabelText(EditorState& state, const LabelReference& label, const std::string& text);

}  // namespace kd
