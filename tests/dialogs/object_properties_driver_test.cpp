// The properties driver over test frames: placement, the modal run, the
// write-back under each recorder policy, cancel, the label prompt, terminal
// renumbering, the tree refresh and independent dialog instances.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "model/stored_record.h"

namespace kd {
namespace {

using test::DialogFixture;

// Each test scripts the modal run with setRunner, calls edit with a kind number and an object,
// then looks at the object, the undo history and the host's counters. The runner plays the user:
// typeAndOk fills the named fields and accepts, cancelBy ends with the given result. The kind
// decides the frame and the recording: here kind 1 makes an undo step, 11 and 22 only mark the
// document modified, and for 3 the object's origin matters too.
class ObjectPropertiesDriver : public DialogFixture {};

TEST_F(ObjectPropertiesDriver, RecordingKindIsOneUndoStep) {
  dialog().setRunner(typeAndOk({{test::kNameField, "K7"}, {test::kValueField, "400V"}, {test::kXField, "650"}}));
  // The whole stored record is compared, so undo and redo must restore every stored field and not
  // only the three typed ones.
  const auto before = encodeStored(*first);
  const std::uint32_t step = undo().currentStep();
  ASSERT_TRUE(edit(1, first));
  EXPECT_STREQ(first->name, "K7");
  EXPECT_STREQ(first->value.c_str(), "400V");
  EXPECT_EQ(first->x, 650);
  // Three changed fields still make one step, and depth 0 shows that the group around them was
  // closed.
  EXPECT_EQ(undo().currentStep(), step + 1);
  EXPECT_EQ(undo().groupDepth(), 0);
  const auto after = encodeStored(*first);
  undo().Undo();
  EXPECT_EQ(encodeStored(*first), before);
  EXPECT_STREQ(first->value.c_str(), "230V");
  undo().Redo();
  EXPECT_EQ(encodeStored(*first), after);
  EXPECT_STREQ(first->value.c_str(), "400V");
}

TEST_F(ObjectPropertiesDriver, SuspendedKindMarksModifiedWithoutStep) {
  dialog().setRunner(typeAndOk({{test::kNameField, "Dick"}}));
  const std::uint32_t step = undo().currentStep();
  // Checked before the edit, so that the true further down can only come from the write-back.
  EXPECT_FALSE(undo().IsModified(nullptr));
  ASSERT_TRUE(edit(11, pen));
  EXPECT_STREQ(pen->name, "Dick");
  EXPECT_TRUE(undo().IsModified(nullptr));
  EXPECT_EQ(undo().currentStep(), step);
  // The suspension has to end before edit returns, or it would still be in force for the next
  // edit.
  EXPECT_FALSE(undo().isSuspended());
}

TEST_F(ObjectPropertiesDriver, LibrarySymbolIsWrittenWithRecorderOff) {
  dialog().setRunner(typeAndOk({{test::kNameField, "Pumpe"}}));
  ASSERT_TRUE(edit(3, definition, ObjectOrigin::Library));
  EXPECT_STREQ(definition->name, "Pumpe");
  // Unlike the suspended kind, a library symbol does not even mark the document modified; the
  // change is reported through the host's counter instead.
  EXPECT_FALSE(undo().IsModified(nullptr));
  EXPECT_TRUE(undo().isEnabled());
  EXPECT_EQ(host.libraryChanges, 1);
  EXPECT_EQ(installation->flags & 0x04, 0);
}

// Kind, object and typed name are those of the library test; only the origin differs, and it turns
// both results round: the installation gets bit 0x04 and the host hears of no library change.
TEST_F(ObjectPropertiesDriver, ChangedProjectSymbolMarksTheInstallation) {
  dialog().setRunner(typeAndOk({{test::kNameField, "Pumpe"}}));
  ASSERT_TRUE(edit(3, definition, ObjectOrigin::Project));
  EXPECT_EQ(installation->flags & 0x04, 0x04);
  EXPECT_EQ(host.libraryChanges, 0);
}

TEST_F(ObjectPropertiesDriver, DirectKindMarksModifiedWithoutStep) {
  // A bare registration, with a slot and no controls, is enough to give kind 22 a frame, so edit
  // can run through to its write-back. Nothing is typed: OK alone sets the modified mark.
  FrameRegistration groups;
  groups.definition.slot = FrameSlot::STextListe1;
  catalogue.add(std::move(groups));
  dialog().setRunner(typeAndOk({}));
  int group = 0;
  const std::uint32_t step = undo().currentStep();
  ASSERT_TRUE(edit(22, &group));
  EXPECT_TRUE(undo().IsModified(nullptr));
  EXPECT_EQ(undo().currentStep(), step);
}

TEST_F(ObjectPropertiesDriver, CancelChangesNothing) {
  for (int result : {kModalCancel, kModalClosed}) {
    dialog().setRunner([result](TObjekt_Eigenschaften& shown) {
      shown.frame(FrameSlot::Symbol1)->in(test::kNameField)->setText("X");
      // No undo group is open while the dialog shows, so a cancelled run has none to close.
      EXPECT_EQ(shown.editor().undoHistory->groupDepth(), 0);
      return cancelBy(result)(shown);
    });
    const auto before = encodeStored(*first);
    // The stamp is compared as well as the record, because an edit can mark the document modified
    // without making a step.
    const std::uint32_t stamp = undo().GetChangeStamp();
    EXPECT_FALSE(edit(1, first)) << result;
    EXPECT_EQ(encodeStored(*first), before) << result;
    EXPECT_EQ(undo().GetChangeStamp(), stamp) << result;
    EXPECT_EQ(undo().groupDepth(), 0);
    // State and widget are checked separately: the frame must be hidden in both, or the next run
    // could start with it showing.
    EXPECT_FALSE(dialog().state().frame(FrameSlot::Symbol1).visible);
    EXPECT_TRUE(dialog().frame(FrameSlot::Symbol1)->isHidden());
  }
}

TEST_F(ObjectPropertiesDriver, PlacesAtTheCursorForEveryKindPastTheChecks) {
  dialog().setRunner(cancelBy(kModalCancel));
  // Kind 1 needs an object, so this call ends before placement; the counts below run on from 0 to
  // 3.
  EXPECT_FALSE(edit(1, nullptr));  // no object: nothing placed
  EXPECT_EQ(host.placements, 0);
  EXPECT_FALSE(edit(9, first));  // no frame: placed all the same
  EXPECT_EQ(host.placements, 1);
  EXPECT_FALSE(edit(13, first));  // a kind whose frame is not registered
  EXPECT_EQ(host.placements, 2);
  EXPECT_FALSE(edit(1, first));
  EXPECT_EQ(host.placements, 3);
  // Erasures keep step with placements: four calls were made, and three got as far as either.
  EXPECT_EQ(host.hoverErasures, 3);
}

TEST_F(ObjectPropertiesDriver, SheetOfTheCurrentTabOnlyForDrawingSheets) {
  dialog().setRunner(typeAndOk({{"Blatt_Nummer", "4"}}));
  // Kind 0 does without an object, where kind 1 refuses null: the sheet comes from the editor.
  ASSERT_TRUE(edit(0, nullptr));
  // The typed number goes into the high byte: 4 becomes 4 * 256 = 1024, with a low byte of 0.
  EXPECT_EQ(sheet->number, 4u * 256u);
  EXPECT_EQ(dialog().state().frame(FrameSlot::Blatt1).tag, 1);
  sheet->kind = SheetKind::SymbolEditing;
  EXPECT_FALSE(edit(0, nullptr));
}

TEST_F(ObjectPropertiesDriver, RequestedRenumberingRunsOnceAfterTheWriteBack) {
  dialog().setRunner(typeAndOk({{test::kNameField, "9"}}));
  const std::int32_t changes = strip->changeCount;
  ASSERT_TRUE(edit(4, terminal));
  // The automatic numbering gave the only terminal number 1 again.
  EXPECT_EQ(terminal->terminal.number, 1);
  // Write-back and renumbering together count as one change. The renumbered count has caught up
  // with it, so no renumbering is left pending.
  EXPECT_EQ(strip->changeCount, changes + 1);
  EXPECT_EQ(strip->renumberedCount, strip->changeCount);
}

TEST_F(ObjectPropertiesDriver, RefreshesTheTreeOfTheVisiblePage) {
  dialog().setRunner(typeAndOk({}));
  // Both flags are lowered first, so that a raised one afterwards shows which tree this edit
  // refreshed.
  projectTree.SetUpdate(false);
  libraryTree.SetUpdate(false);
  ASSERT_TRUE(edit(11, pen));
  EXPECT_TRUE(projectTree.updating());
  EXPECT_FALSE(libraryTree.updating());
  // The first edit raised this flag; without lowering it again the second half could not tell a
  // new refresh from the old one.
  projectTree.SetUpdate(false);
  host.projectPage = false;
  ASSERT_TRUE(edit(11, pen));
  EXPECT_FALSE(projectTree.updating());
  EXPECT_TRUE(libraryTree.updating());
}

TEST_F(ObjectPropertiesDriver, SecondCallShowsOnlyItsOwnFrame) {
  std::vector<FrameSlot> shown;
  dialog().setRunner([&shown](TObjekt_Eigenschaften& open) {
    for (int position = 0; position < kFrameSlotCount; ++position) {
      const auto slot = static_cast<FrameSlot>(position);
      // A slot without a registered frame yields null, so the pointer is tested before the widget
      // is asked.
      if (open.frame(slot) != nullptr && !open.frame(slot)->isHidden()) shown.push_back(slot);
    }
    return cancelBy(kModalCancel)(open);
  });
  edit(1, first);
  edit(11, pen);
  // The list collects over both runs. Had Symbol1 stayed visible after the first, it would appear
  // a second time.
  EXPECT_EQ(shown, (std::vector<FrameSlot>{FrameSlot::Symbol1, FrameSlot::Stift1}));
}

TEST_F(ObjectPropertiesDriver, InstancesAreIndependent) {
  dialog().setRunner(cancelBy(kModalCancel));
  edit(1, first);
  // Shares editor, host and catalogue with the fixture's dialog, so only the form's own state can
  // keep "K2" and "K1" apart.
  TObjekt_Eigenschaften other(editor, host, catalogue);
  other.setRunner(cancelBy(kModalCancel));
  editor.selection.kind = 1;
  editor.selection.object = second;
  other.state().frame(FrameSlot::Symbol1).visible = false;
  EXPECT_FALSE(EditObjectProperties(editor, host, editor.selection, &other));
  EXPECT_EQ(other.state().frame(FrameSlot::Symbol1)[test::kNameField].text, "K2");
  EXPECT_EQ(dialog().state().frame(FrameSlot::Symbol1)[test::kNameField].text, "K1");
  // The second form was built here and passed in, so the host had to make only the fixture's one.
  EXPECT_EQ(host.dialogsMade, 1);
}

TEST_F(ObjectPropertiesDriver, MultiSelectionWritesOnlyGivenValues) {
  auto* third = appendToList(sheet->placedSymbols, new SymbolListendefinition);
  CopyFixedText("K3", third->name);
  // The selected flags and the selection's count are set by hand and have to agree: three marked
  // symbols, count 3.
  for (SymbolListendefinition* placed : {first, second, third}) placed->selected = 1;
  editor.selection.placedSymbols = 3;
  // Untouched: mixed, each keeps its own name.
  dialog().setRunner([](TObjekt_Eigenschaften& open) {
    const ControlState& name = open.state().frame(FrameSlot::Symbol1)[test::kNameField];
    EXPECT_TRUE(name.text.empty());
    // Differing names leave the text empty and offer the edited symbol's name as default text. An
    // empty text on OK then means "keep", which is why "K1" does not spread to the others.
    EXPECT_EQ(name.defaultText, "K1");
    return typeAndOk({})(open);
  });
  ASSERT_TRUE(edit(1, first));
  EXPECT_STREQ(first->name, "K1");
  EXPECT_STREQ(second->name, "K2");
  EXPECT_STREQ(third->name, "K3");
  // A typed name reaches all three, as one step.
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(typeAndOk({{test::kNameField, "Q1"}}));
  ASSERT_TRUE(edit(1, first));
  for (SymbolListendefinition* placed : {first, second, third}) EXPECT_STREQ(placed->name, "Q1");
  // Three objects written in one run are still a single step, so one Undo takes the name back from
  // all of them.
  EXPECT_EQ(undo().currentStep(), step + 1);
}

// Sends label references through the driver as kind 5, which asks the host for a prompt instead of
// running the properties dialog. Answers are queued in host.promptAnswers before the call, because
// edit takes them while it runs.
class LabelPrompt : public DialogFixture {
 protected:
  LabelReference label(std::uint8_t kind) {
    LabelReference reference;
    reference.text = &first->value;
    reference.kind = kind;
    return reference;
  }
};

TEST_F(LabelPrompt, OwnersTitleIsRefused) {
  LabelReference reference = label(2);
  EXPECT_FALSE(edit(5, &reference));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Der Titel wird durch den Eigent\xC3\xBCmer vorgegeben.\nBitte dessen Titel bearbeiten!");
  EXPECT_EQ(ui.messages()[0].caption, "Geht nicht");
  EXPECT_TRUE(host.prompts.empty());
}

TEST_F(LabelPrompt, ModeFollowsTheLabelKind) {
  // Pairs of label kind and prompt mode, written as plain numbers: kind 1 asks with mode 2, kind 0
  // with mode 1.
  for (auto [kind, mode] : {std::pair{1, 2}, std::pair{0, 1}}) {
    host.promptAnswers.push_back({kModalClosed, ""});
    LabelReference reference = label(static_cast<std::uint8_t>(kind));
    EXPECT_FALSE(edit(5, &reference));
    ASSERT_FALSE(host.prompts.empty());
    EXPECT_EQ(host.prompts.back().mode, mode);
    EXPECT_EQ(host.prompts.back().text, "230V");
  }
}

TEST_F(LabelPrompt, OnlyAChangedTextIsRecordedAndRepainted) {
  LabelReference reference = label(1);
  const std::size_t entries = undo().currentEntryCount();
  host.promptAnswers.push_back({kModalOk, "230V"});
  EXPECT_FALSE(edit(5, &reference));
  EXPECT_EQ(undo().currentEntryCount(), entries);
  EXPECT_EQ(window.repaints, 0);
  host.promptAnswers.push_back({kModalOk, "400V"});
  // False even though the text is written: for a label the return value does not tell whether
  // something changed, so the test looks at the text, the entry count and the repaints.
  EXPECT_FALSE(edit(5, &reference));
  EXPECT_STREQ(first->value.c_str(), "400V");
  EXPECT_EQ(undo().currentEntryCount(), entries + 1);
  EXPECT_EQ(window.repaints, 1);
  EXPECT_EQ(undo().groupDepth(), 0);
}

}  // namespace
}  // namespace kd
