// The project properties "Projekteigenschaften" (`TPrjEigen`) without their
// window: what the dialog shows of a project, and writing its answers back
// into the current project record.
//
// The dialog only copies these values into its controls and out again; every
// decision (which status may still change, which face is the default, what
// counts as a change, which cached lists go out of date) is made here. No
// Qt. Texts are Windows-1252 bytes. Called by the dialog `TPrjEigen`.
#pragma once

#include <string>
#include <vector>

namespace kd {

class EditorState;
struct Projektdefinition;

// The face a project uses when it names none of its own.
inline constexpr const char* kProjectDefaultFont = "Times New Roman";

// The dialog's content.
struct ProjectProperties {
  std::string name;
  // Index of the status choice: 0 being edited, 1 finished; below 0 none chosen.
  int status = 0;
  // A finished project cannot be reopened here: its status choice is shown disabled.
  bool statusEditable = true;
  std::string ownerText;
  std::string customerText;
  // The face chosen; on loading, the project's own (the default when it has none).
  std::string font = kProjectDefaultFont;
  // The old form of the terminal plan (bit 0 of the plan mode clear).
  bool oldTerminalPlan = true;
};

// The status choice's entries, in index order.
std::vector<std::string> ProjectStatusChoices();
ProjectProperties ReadProjectProperties(const Projektdefinition& project);
// Writes the answers into the current project without undo steps and marks
// it modified when anything changed; shows a changed status, and marks
// cached terminal plans out of date when their form changed. The default
// face (in any letter case) removes the project's own. Repaints the window.
// Without a current project nothing happens.
void ApplyProjectProperties(EditorState& state, const ProjectProperties& answers);

}  // namespace kd
