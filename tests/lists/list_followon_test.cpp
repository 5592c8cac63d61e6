// The follow-on sheets of a list on the model: numbering, the copied fields,
// the tree node, tabs only on request, the flags of the installation, and
// the cases that make none.
#include "lists/list_followon.h"

#include <gtest/gtest.h>

#include <string>

#include "model/project_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "model/wired_editor_test.h"

namespace kd::test {
namespace {

class ListFollowOnTest : public WiredEditorTest {
 protected:
  ListFollowOnTest() {
    editor.NewProject();
    installation = editor.project->installations;
    // Sheet 5: a fuse list with "Auto+", portrait, its own fields.
    EditorState::NewSheetFields fields;
    fields.kind = SheetKind::Sicherungsplan;
    fields.portrait = true;
    fields.autoContinue = true;
    fields.currentPaths = 12;
    fields.name = "Sicherungen";
    fields.place = "+S1";
    fields.kindOption = 0x0000000300000002LL;
    sheet = editor.AddNumberedSheet(installation, fields, 5 * 256, nullptr);
    tabsBefore = tabs.TabCount();
    for (Blattdefinition* each = installation->sheets; each != nullptr; each = each->next)
      each->flags |= SheetFlag::ReferencesCurrent;
    installation->listFlags = 0;
  }

  // A list of 75 rows, of which sheet 5 shows 30 from row 1 on.
  FollowOnResult followOn(bool openTabs = false, bool renumbering = false, long long rowsPerSheet = 30) {
    return AddListFolgeblaetter(editor, sheet, installation, openTabs, 75, 1, rowsPerSheet,
                                [renumbering] { return renumbering; });
  }

  std::vector<std::uint32_t> numbers() const {
    std::vector<std::uint32_t> result;
    for (const Blattdefinition* each = installation->sheets; each != nullptr; each = each->next)
      result.push_back(each->number);
    return result;
  }

  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  int tabsBefore = 0;
};

TEST_F(ListFollowOnTest, MakesTheSheetsTheListNeedsWithCopiedFields) {
  ASSERT_NE(sheet, nullptr);
  const int countBefore = installation->sheetCount;
  const std::uint32_t stamp = editor.undoHistory->GetChangeStamp();
  const FollowOnResult result = followOn();
  EXPECT_EQ(result.outcome, FollowOnResult::Outcome::Created);
  EXPECT_EQ(result.installation, installation);
  EXPECT_EQ(result.created, 2);
  // No neighbour of the kind gives a step: they go on with the sub-numbers 5.1 and 5.2.
  EXPECT_EQ(numbers(), (std::vector<std::uint32_t>{256, 5 * 256, 5 * 256 + 1, 5 * 256 + 2}));
  EXPECT_EQ(installation->sheetCount, countBefore + 2);
  for (const Blattdefinition* made : {sheet->next, sheet->next->next}) {
    EXPECT_EQ(made->kind, SheetKind::Sicherungsplan);
    EXPECT_EQ(made->flags, SheetFlag::Portrait | SheetFlag::AutoContinue);
    EXPECT_EQ(made->currentPathCount, 12);
    EXPECT_EQ(std::int64_t{made->kindOption}, 0x0000000300000002LL);
    EXPECT_EQ(std::string(fixedText(made->name)), "Sicherungen");
    EXPECT_EQ(std::string(fixedText(made->place)), "+S1");
    EXPECT_NE(tree.GetZweig(made->objectId, nullptr), nullptr);
  }
  // No tab unless asked; the running-number flags of every sheet cleared;
  // the sheet index out of date; the project modified.
  EXPECT_EQ(tabs.TabCount(), tabsBefore);
  for (const Blattdefinition* each = installation->sheets; each != nullptr; each = each->next)
    EXPECT_EQ(each->flags & SheetFlag::ReferencesCurrent, 0);
  EXPECT_EQ(installation->listFlags & kListFlagSheetIndexStale, kListFlagSheetIndexStale);
  EXPECT_NE(editor.undoHistory->GetChangeStamp(), stamp);
}

TEST_F(ListFollowOnTest, TabsOnlyWhenAskedForAndSubNumberSteps) {
  // A fuse list before sheet 5 numbered 4.255: the step is one sub-number.
  EditorState::NewSheetFields fields;
  fields.kind = SheetKind::Sicherungsplan;
  ASSERT_NE(editor.AddNumberedSheet(installation, fields, 4 * 256 + 255, nullptr), nullptr);
  tabsBefore = tabs.TabCount();
  EXPECT_EQ(followOn(true).created, 2);
  EXPECT_EQ(sheet->next->number, 5u * 256 + 1);
  EXPECT_EQ(sheet->next->next->number, 5u * 256 + 2);
  EXPECT_EQ(tabs.TabCount(), tabsBefore + 2);
  EXPECT_GE(editor.FindBlattTab(sheet->next->objectId, installation->objectId), 0);
}

TEST_F(ListFollowOnTest, NoneWhileRenumberingWhenTheNumberIsTakenOrWithoutRows) {
  FollowOnResult result = followOn(false, true);
  EXPECT_EQ(result.outcome, FollowOnResult::Outcome::RenumberingOpen);
  result = followOn(false, false, 0);
  EXPECT_EQ(result.outcome, FollowOnResult::Outcome::NoRows);
  EditorState::NewSheetFields fields;
  ASSERT_NE(editor.AddNumberedSheet(installation, fields, 5 * 256 + 1, nullptr), nullptr);
  installation->listFlags = 0;
  const int count = installation->sheetCount;
  result = followOn();
  EXPECT_EQ(result.outcome, FollowOnResult::Outcome::NumberTaken);
  EXPECT_EQ(result.blockingNumber, 5u * 256 + 1);
  EXPECT_EQ(installation->sheetCount, count);
  EXPECT_EQ(installation->listFlags & kListFlagSheetIndexStale, 0);
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace kd::test
