/*
 * Turns a project record into the plain values a dialog shows, and writes the answers back by
 * comparing each one with the record. Missing text records and empty texts are treated alike, so
 * untouched empty fields create nothing. Differences are gathered in one flag, which decides at
 * the end whether the project is marked modified.
 */
#include "mainwindow/windows/project_properties.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Bytes are compared as unsigned char because `std::tolower` is undefined for negative values,
// which umlauts give where char is signed.
bool equalsIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    const auto a = static_cast<unsigned char>(left[index]);
    const auto b = static_cast<unsigned char>(right[index]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

// The record is created on first use; the text passes as a C string and so ends at its first zero
// byte.
void setTextField(std::unique_ptr<TextField>& field, const std::string& text) {
  if (!field) field = std::make_unique<TextField>();
  SetTextField(field.get(), text.c_str());
}

std::string fieldText(const std::unique_ptr<TextField>& field) {
  return field && field->hasText() ? std::string(field->c_str()) : std::string();
}

}  // namespace

std::vector<std::string> ProjectStatusChoices() {
  return {"Projekt wird bearbeitet", "Projekt ist abgeschlossen"};
}

ProjectProperties ReadProjectProperties(const Projektdefinition& project) {
  ProjectProperties shown;
  // `strnlen` bounds the read, so a name that fills the whole array without a terminator still
  // ends at the array's edge.
  shown.name.assign(project.name, strnlen(project.name, sizeof project.name));
  shown.status = project.status;
  shown.statusEditable = project.status == 0;
  shown.ownerText = fieldText(project.ownerText);
  shown.customerText = fieldText(project.customerText);
  const std::string own = fieldText(project.standardFont);
  // A stored "times new roman" is shown in the default's own spelling, "Times New Roman".
  shown.font = !own.empty() && !equalsIgnoringCase(own, kProjectDefaultFont) ? own : kProjectDefaultFont;
  shown.oldTerminalPlan = (project.terminalPlanMode & 1) == 0;
  return shown;
}

void ApplyProjectProperties(EditorState& state, const ProjectProperties& answers) {
  Projektdefinition* project = state.project.get();
  if (project == nullptr) return;
  bool changed = false;
  // One byte is kept back for the terminator; clearing the whole array below supplies it and
  // removes the tail of a longer old name.
  const std::string name = answers.name.substr(0, sizeof project->name - 1);
  if (std::string_view(project->name) != name) {
    std::memset(project->name, 0, sizeof project->name);
    std::memcpy(project->name, name.data(), name.size());
    changed = true;
  }
  if (answers.status >= 0 && answers.status != project->status) {
    project->status = static_cast<std::uint8_t>(answers.status);
    state.ShowProjectStatus(project->status, false);
    changed = true;
  }
  const std::pair<const std::string*, std::unique_ptr<TextField>*> texts[] = {
      {&answers.ownerText, &project->ownerText}, {&answers.customerText, &project->customerText}};
  for (const auto& [text, record] : texts) {
    // An empty answer creates no record, but it does empty an existing one that holds text.
    if (!*record && text->empty()) continue;
    if (fieldText(*record) == *text) continue;
    setTextField(*record, *text);
    changed = true;
  }
  const std::string& font = answers.font;
  bool fontChanged = false;
  if (equalsIgnoringCase(font, kProjectDefaultFont)) {
    // The default applies without a record of its own.
    fontChanged = project->standardFont != nullptr;
    project->standardFont.reset();
  } else if (fieldText(project->standardFont) != font) {
    setTextField(project->standardFont, font);
    fontChanged = true;
  }
  const std::int32_t planMode = answers.oldTerminalPlan ? 0 : 1;
  if (planMode != project->terminalPlanMode) {
    project->terminalPlanMode = planMode;
    if (project->listCache != nullptr) project->listCache->outdate(ListenArt::TerminalPlan);
    changed = true;
  }
  if (fontChanged) {
    // Runs after the record is settled, so the editor's copy of the face name matches it, with the
    // default when the record was removed.
    state.projectFontName = project->standardFont ? font : std::string(kProjectDefaultFont);
    changed = true;
  }
  if (changed && state.undoHistory != nullptr) state.undoHistory->MarkModified();
  if (state.window != nullptr) state.window->RequestRepaint();
}

}  // namespace kd
