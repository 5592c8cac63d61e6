// The project properties without their window: what the dialog shows of a
// project and the answers written back, marked modified only on a change.
#include "mainwindow/windows/project_properties.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/text_field.h"
#include "model/undo_history.h"
#include "model/wired_editor_test.h"

namespace kd {
namespace {

// Checks the way from a project record to the plain values a dialog shows, and back, with no
// dialog opened. ReadProjectProperties fills a ProjectProperties, a test alters its fields, and
// ApplyProjectProperties writes them through the editor. The tests then look at the record, the
// status texts and the modified mark. The fixture starts each test with default settings and a new
// project, which project() relies on.
class ProjectPropertiesTest : public test::WiredEditorTest {
 protected:
  ProjectPropertiesTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
  }
  Projektdefinition& project() { return *editor.project; }
  bool modified() { return editor.undoHistory->IsModified(nullptr); }
  void setFont(const char* face) {
    project().standardFont = std::make_unique<TextField>();
    SetTextField(project().standardFont.get(), face);
  }
};

TEST_F(ProjectPropertiesTest, ShownFontStatusAndPlanForm) {
  const struct {
    const char* own;  // the project's own face; null: none
    const char* shown;
  } fonts[] = {{nullptr, "Times New Roman"}, {"Arial", "Arial"}, {"TIMES NEW ROMAN", "Times New Roman"}};
  for (const auto& row : fonts) {
    // Clears the face left by the row before, so a null row really has none and falls back to the
    // default.
    project().standardFont.reset();
    if (row.own != nullptr) setFont(row.own);
    EXPECT_EQ(ReadProjectProperties(project()).font, row.shown) << (row.own ? row.own : "none");
  }
  project().status = 1;
  project().terminalPlanMode = 3;
  const ProjectProperties finished = ReadProjectProperties(project());
  EXPECT_EQ(finished.status, 1);
  EXPECT_FALSE(finished.statusEditable);
  EXPECT_FALSE(finished.oldTerminalPlan);
  EXPECT_EQ(ProjectStatusChoices(), (std::vector<std::string>{"Projekt wird bearbeitet", "Projekt ist abgeschlossen"}));
}

TEST_F(ProjectPropertiesTest, WritingBackWhatWasShownChangesNothing) {
  std::strcpy(project().name, "Anlage");
  setFont("Arial");
  // Cleared because the setup may already have repainted and set status texts; from here on only
  // the write-back counts.
  window.repaints = 0;
  window.statusTexts.clear();
  ApplyProjectProperties(editor, ReadProjectProperties(project()));
  EXPECT_FALSE(modified());
  EXPECT_EQ(project().ownerText, nullptr);  // empty and absent stays absent
  EXPECT_TRUE(window.statusTexts.empty());
  // The view is repainted once even when no answer differs.
  EXPECT_EQ(window.repaints, 1);
}

TEST_F(ProjectPropertiesTest, ChangedAnswersAreWrittenWithoutUndoStep) {
  ProjectProperties answers = ReadProjectProperties(project());
  answers.name = std::string(200, 'N');  // longer than the record's field
  answers.status = 1;
  answers.customerText = "Kunde";
  const std::uint32_t step = editor.undoHistory->currentStep();
  ApplyProjectProperties(editor, answers);
  // Cut to the field size less one, which keeps room for the terminating zero.
  EXPECT_EQ(std::string(project().name), std::string(sizeof project().name - 1, 'N'));
  EXPECT_EQ(project().status, 1);
  EXPECT_EQ(window.statusTexts.back(), "2:Projekt ist abgeschlossen");
  ASSERT_NE(project().customerText, nullptr);
  EXPECT_STREQ(project().customerText->c_str(), "Kunde");
  // The change counts as a modification although the step counter has not moved.
  EXPECT_EQ(editor.undoHistory->currentStep(), step);
  EXPECT_TRUE(modified());

  // No status chosen leaves the status; without a project nothing happens.
  answers.status = -1;
  ApplyProjectProperties(editor, answers);
  EXPECT_EQ(project().status, 1);
  // Nothing to compare here: the call passes by returning without reaching for a project.
  EditorState withoutProject;
  ApplyProjectProperties(withoutProject, answers);
}

}  // namespace
}  // namespace kd
