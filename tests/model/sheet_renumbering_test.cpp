// Renumbering an installation's sheets: the new numbers, the question when
// the order changes, the relinking with tree and tabs, and the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/sheet_number.h"
#include "model/undo_history.h"
#include "support/recording_list_cache.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

// Fixture with three sheets numbered 1 to 3, each in its own tab. Tests build a request, run
// RenumberSheets and read the result back through numbers, treeOrder and tabSheets. The sheets
// vector keeps the starting order, so after a relinking sheets[0] is still the sheet that began as
// number 1.
class SheetRenumbering : public WiredEditorTest {
 protected:
  SheetRenumbering() {
    editor.NewProject();
    installation = editor.project->installations;
    for (int more = 0; more < 2; ++more) editor.AddBlattToAnlage(installation, nullptr);
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      sheets.push_back(sheet);
    }
    // Setting up the project may already have touched these two, so they are cleared for the tests
    // to see only what a renumbering does.
    installation->listFlags = 0;
    window.repaints = 0;
  }
  EditorState::RenumberRequest request(std::string von, std::string bis, std::string ab, std::string plus) const {
    // Empty texts become the range 1 to 3 with step 1, but an empty ab goes through unchanged,
    // because a missing start is one of the refusals tested.
    return {installation, von.empty() ? "1" : von, bis.empty() ? "3" : bis, ab, plus.empty() ? "1" : plus};
  }
  // The sheets in list order as number texts, checked against the back links.
  std::vector<std::string> numbers() const {
    std::vector<std::string> texts;
    const Blattdefinition* previous = nullptr;
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      EXPECT_EQ(sheet->previous, previous);
      texts.push_back(FormatBlattNummer(sheet->number));
      previous = sheet;
    }
    // After the walk, previous is the last sheet visited, or null for an empty list, which is just
    // what the tail pointer has to hold.
    EXPECT_EQ(installation->lastSheet, previous);
    return texts;
  }
  // The names of the sheet branches under "Blätter" in tree order.
  std::vector<const Blattdefinition*> treeOrder() const {
    std::vector<const Blattdefinition*> order;
    // The branch is looked up at each call, so no node pointer is kept across a renumbering.
    const TreeElement* branch = tree.GetZweig(sheets[0]->objectId, nullptr)->parent;
    for (const TreeElement* child = branch->firstChild; child != nullptr; child = child->nextSibling) {
      for (const Blattdefinition* sheet : sheets) {
        // Nodes are matched by object id and the sheets themselves are returned; a child that
        // belongs to none of the three is left out.
        if (child->id == sheet->objectId) order.push_back(sheet);
      }
    }
    return order;
  }
  std::vector<const Blattdefinition*> tabSheets() const {
    std::vector<const Blattdefinition*> order;
    for (int index = 0; index < tabs.TabCount(); ++index) order.push_back(tabs.TabView(index)->sheet);
    return order;
  }

  Anlagendefinition* installation = nullptr;
  std::vector<const Blattdefinition*> sheets;
};

TEST_F(SheetRenumbering, ConsecutiveRangeAsksNothingAndLeavesNoUndoStep) {
  ASSERT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
  // Marking the state as saved turns the save command off, so its being on later shows that the
  // renumbering counts as a change even without an undo step.
  editor.undoHistory->MarkSaved();
  ASSERT_EQ(window.lastEnabled(EditorCommand::Speichern), 0);
  EXPECT_TRUE(editor.RenumberSheets(request("", "", "10", "")));
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(numbers(), (std::vector<std::string>{"10", "11", "12"}));
  EXPECT_EQ(tabs.TabCaption(0), "(10) " + std::string(sheets[0]->name));
  EXPECT_EQ(installation->listFlags & 0x01, 0x01);
  EXPECT_EQ(window.repaints, 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Speichern), 1);
  // With no step recorded for the renumbering, undoing must leave 10, 11 and 12 in place.
  editor.undoHistory->Undo();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"10", "11", "12"}));
}

TEST_F(SheetRenumbering, SubNumbers) {
  // The start 1.1 is 257 and the step 0.1 adds 1, giving 257, 258 and 259. A plain step of 1 adds
  // 256 instead.
  EXPECT_TRUE(editor.RenumberSheets(request("", "", "1.1", "0.1")));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1.1", "1.2", "1.3"}));
}

TEST_F(SheetRenumbering, ChangedOrderAskedAndOkRelinksTreeAndTabs) {
  const std::vector<const Blattdefinition*> tabsBefore = tabSheets();
  ASSERT_EQ(tabsBefore, sheets);
  // The view records are noted by address before the call, so the later comparison proves that the
  // same objects moved and were not made anew.
  const std::vector<const Ansichtsdefinition*> records{tabs.TabView(0), tabs.TabView(1), tabs.TabView(2)};
  tabs.selected = 1;
  // The answer has to be queued before the call, since the question comes up inside
  // RenumberSheets.
  ui.scriptAnswer(IDOK);
  // Only sheet 1 is in the range and becomes 5, which puts it behind 2 and 3 and so changes the
  // order.
  EXPECT_TRUE(editor.RenumberSheets(request("1", "1", "5", "")));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "3", "5"}));
  const std::vector<const Blattdefinition*> expected{sheets[1], sheets[2], sheets[0]};
  EXPECT_EQ(treeOrder(), expected);
  EXPECT_EQ(tabSheets(), expected);
  // Each tab moves with its view record (zoom and scroll stay with the
  // sheet), and the selected one stays selected.
  EXPECT_EQ((std::vector<const Ansichtsdefinition*>{tabs.TabView(0), tabs.TabView(1), tabs.TabView(2)}),
            (std::vector<const Ansichtsdefinition*>{records[1], records[2], records[0]}));
  // The selected tab 1 showed sheets[1], which is now first, so the index drops to 0 while the
  // sheet stays the same.
  EXPECT_EQ(tabs.selected, 0);
  EXPECT_EQ(tabs.TabCaption(2), "(5) " + std::string(sheets[0]->name));
  EXPECT_EQ(tabs.TabCaption(0), "(2) " + std::string(sheets[1]->name));
}

// The question comes before any change: after Cancel the numbers, tree, tabs, captions and list
// flags are as they were.
TEST_F(SheetRenumbering, CancelChangesNothing) {
  const std::vector<std::string> captions{tabs.TabCaption(0), tabs.TabCaption(1), tabs.TabCaption(2)};
  ui.scriptAnswer(IDCANCEL);
  EXPECT_FALSE(editor.RenumberSheets(request("1", "1", "5", "")));
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(treeOrder(), sheets);
  EXPECT_EQ(tabSheets(), sheets);
  EXPECT_EQ((std::vector<std::string>{tabs.TabCaption(0), tabs.TabCaption(1), tabs.TabCaption(2)}), captions);
  EXPECT_EQ(installation->listFlags, 0);
}

TEST_F(SheetRenumbering, RefusalsWarnAndChangeNothing) {
  // The literal is split after the escape because the following b is a hex digit and would be read
  // as part of it.
  const std::string overlap =
      "Die Nummerierung kann nicht durchgef\xC3\xBChrt werden, da sich Seitenzahlen \xC3\xBC"
      "berschneiden!";
  struct Case {
    EditorState::RenumberRequest request;
    std::string message;
  };
  // The first case turns 1 and 2 into 3 and 4, and 3 is held by a sheet outside the range. In the
  // second, step 0 gives all three sheets number 4. The last is written out because request()
  // fills in the fixture's installation.
  const std::vector<Case> cases{
      {request("1", "2", "3", ""), overlap},
      {request("", "", "4", "0"), overlap},
      {request("5", "2", "1", ""),
       "Die Angabe Von ist gr\xC3\xB6\xC3\x9F"
       "er als die Angabe Bis!"},
      {request("", "", "", ""), "Es fehlt die Angabe mit welcher Seite die Neunummerierung begonnen werden soll!"},
      {{nullptr, "1", "3", "4", "1"}, "Es wurde keine Anlage angegeben!"},
  };
  std::size_t seen = 0;
  for (const Case& each : cases) {
    EXPECT_FALSE(editor.RenumberSheets(each.request));
    // Messages pile up over the cases, so each refusal must add exactly one before back() is read.
    ASSERT_EQ(ui.messages().size(), ++seen);
    EXPECT_EQ(ui.messages().back().text, each.message);
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    EXPECT_EQ(ui.messages().back().flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3"}));
  }
  EXPECT_EQ(installation->listFlags, 0);
  EXPECT_EQ(window.repaints, 0);
}

// Wrong: the terminal plan and the cross-reference list kept the old sheet
// numbers ("1120/5") after a renumbering, which makes no undo step (what
// tells lists made before to be made anew). Right: a renumbering drops every
// list made before; a cancelled one keeps them.
TEST_F(SheetRenumbering, RenumberingDropsTheListsMadeBefore) {
  auto owned = std::make_unique<test::RecordingListCache>();
  // The project takes over the cache below; this reference stays usable only while the project
  // keeps it.
  test::RecordingListCache& cache = *owned;
  editor.project->listCache = std::move(owned);
  ui.scriptAnswer(IDCANCEL);
  EXPECT_FALSE(editor.RenumberSheets(request("1", "1", "5", "")));
  EXPECT_TRUE(cache.cleared.empty());
  EXPECT_TRUE(editor.RenumberSheets(request("", "", "10", "")));
  // The second run keeps the order, so it needs no answer. It clears once, passing null and not
  // the renumbered installation.
  EXPECT_EQ(cache.cleared, std::vector<const Anlagendefinition*>{nullptr});
}

}  // namespace
}  // namespace kd::test
