// The owner frame through the driver: the installation, sheet and
// candidate lists (the symbol never its own candidate, titles expanded),
// `O_Anlage` enabled only with a choice to make, an installation without
// the linked sheet resetting the candidates, the link written with undo,
// and Cancel.
#include "dialogs/logic/owner_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/owner_component_frames.h"
#include "model/record_list.h"

namespace kd::test {
namespace {

class OwnerFrame : public DialogFixture {
 protected:
  OwnerFrame() {
    catalogue.add(ownerFrameRegistration());
    SetTextField(&second->title, "Motor");
    third = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    third->objectId = 0x303;
    CopyFixedText("Q1", third->name);
    SetTextField(&third->title, "Haupt%S");
  }
  void addSecondInstallation() {
    other = addInstallation(*editor.project, 0x110);
    CopyFixedText("Halle 2", other->name);
    Blattdefinition* otherSheet = addSheet(*other, 0x210, 5 * 256);
    CopyFixedText("Pumpen", otherSheet->name);
  }

  using Edit = std::function<void(TObjekt_Eigenschaften&, FrameState&)>;
  // Opens the owner of `first`, keeps what the frame showed after FormShow,
  // lets `edit` work and ends with OK or `result`.
  bool run(Edit script, int result = kModalOk) {
    dialog().setRunner([this, script, result](TObjekt_Eigenschaften& shown) {
      PropertyFrame* frame = shown.frame(FrameSlot::SOwner1);
      frame->pullState();
      shown_ = frame->state();
      if (script) script(shown, frame->state());
      frame->pushState();
      if (result != kModalOk) {
        shown.Button2->click();
      } else {
        shown.Button1Click();
      }
      return shown.result();
    });
    return edit(19, first);
  }
  // Chooses an entry as the user does: the list's change handler runs.
  static void choose(TObjekt_Eigenschaften& shown, FrameState& frame, const char* control, int index) {
    frame[control].choice.SetIndex(index);
    FrameContext context = shown.context(FrameSlot::SOwner1);
    RunFrameHandler(context, FrameSlot::SOwner1, control);
  }
  static std::vector<std::string> names(const ControlState& list) {
    std::vector<std::string> all;
    for (const auto& entry : list.choice.entries()) all.push_back(entry.name);
    return all;
  }
  static std::string chosen(const ControlState& list) {
    const int index = list.choice.GetIndex();
    return index >= 0 ? list.choice.entries()[static_cast<std::size_t>(index)].name : "(none)";
  }

  SymbolListendefinition* third = nullptr;
  Anlagendefinition* other = nullptr;
  FrameState shown_;
};

// A candidate that belongs to another symbol shows its owner's designation,
// as the sheet does; its own template's running number was never given
// ("-K-1" stood in the list).
TEST_F(OwnerFrame, AnOwnedCandidateShowsItsOwnersDesignation) {
  auto* contact = appendToList(sheet->placedSymbols, new SymbolListendefinition);
  contact->objectId = 0x304;
  CopyFixedText("Kontakt", contact->name);
  SetTextField(&contact->title, "-K%C");
  contact->counter = -1;
  contact->owner = std::make_unique<ObjectRef>(ObjectRef{second->objectId, sheet->objectId, installation->objectId});
  ASSERT_TRUE(run([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    choose(shown, frame, "O_Blatt", 1);
    EXPECT_EQ(names(frame["O_Symbol"]),
              (std::vector<std::string>{"Keine Zuordnung", "Motor (K2)", "Haupt3 (Q1)", "Motor (Kontakt)"}));
  }));
}

TEST_F(OwnerFrame, WithoutALinkTheCurrentInstallationShowsAndNoSheet) {
  CopyFixedText("Halle 1", installation->name);
  CopyFixedText("Steuerung", sheet->name);
  ASSERT_TRUE(run([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    EXPECT_EQ(chosen(frame["O_Blatt"]), "Keine Zuordnung");
    // The sheet's candidates: every other placed symbol, its title expanded.
    choose(shown, frame, "O_Blatt", 1);
    EXPECT_EQ(names(frame["O_Symbol"]), (std::vector<std::string>{"Keine Zuordnung", "Motor (K2)", "Haupt3 (Q1)"}));
    choose(shown, frame, "O_Anlage", 0);
  }));
  EXPECT_EQ(names(shown_["O_Anlage"]), (std::vector<std::string>{"Keine Zuordnung", "Halle 1"}));
  EXPECT_EQ(chosen(shown_["O_Anlage"]), "Halle 1");
  EXPECT_FALSE(shown_["O_Anlage"].enabled);  // one installation: nothing to choose
  EXPECT_EQ(names(shown_["O_Blatt"]), (std::vector<std::string>{"Keine Zuordnung", "3 Steuerung"}));
  EXPECT_EQ(names(shown_["O_Symbol"]), (std::vector<std::string>{"Keine Zuordnung"}));
  // "Keine Zuordnung" everywhere still makes the link, with three zero IDs.
  ASSERT_NE(first->owner, nullptr);
  EXPECT_TRUE(first->owner->isEmpty());
}

TEST_F(OwnerFrame, ALinkedOwnerIsChosenAndWrittenInOneUndoStep) {
  addSecondInstallation();
  first->owner = std::make_unique<ObjectRef>(ObjectRef{third->objectId, sheet->objectId, installation->objectId});
  ASSERT_TRUE(run([](TObjekt_Eigenschaften& shown, FrameState& frame) { choose(shown, frame, "O_Symbol", 1); }));
  EXPECT_TRUE(shown_["O_Anlage"].enabled);
  EXPECT_EQ(chosen(shown_["O_Blatt"]), "3 ");
  EXPECT_EQ(chosen(shown_["O_Symbol"]), "Haupt3 (Q1)");
  EXPECT_EQ(first->owner->objectId, second->objectId);
  EXPECT_EQ(first->owner->sheetId, sheet->objectId);
  EXPECT_EQ(first->owner->installationId, installation->objectId);
  EXPECT_EQ(undo().currentStep(), 1u);
  undo().Undo();
  EXPECT_EQ(first->owner->objectId, third->objectId);
}

TEST_F(OwnerFrame, AnInstallationWithoutTheLinkedSheetStoresNoOwner) {
  addSecondInstallation();
  first->owner = std::make_unique<ObjectRef>(ObjectRef{second->objectId, sheet->objectId, installation->objectId});
  ASSERT_TRUE(run([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    EXPECT_EQ(chosen(frame["O_Symbol"]), "Motor (K2)");
    choose(shown, frame, "O_Anlage", 2);
    EXPECT_EQ(names(frame["O_Blatt"]), (std::vector<std::string>{"Keine Zuordnung", "5 Pumpen"}));
    EXPECT_EQ(chosen(frame["O_Blatt"]), "Keine Zuordnung");
    EXPECT_EQ(names(frame["O_Symbol"]), (std::vector<std::string>{"Keine Zuordnung"}));
  }));
  EXPECT_EQ(first->owner->installationId, other->objectId);
  EXPECT_EQ(first->owner->sheetId, 0u);
  EXPECT_EQ(first->owner->objectId, 0u);
}

TEST_F(OwnerFrame, CancelLeavesTheLinkAlone) {
  ASSERT_FALSE(run(
      [](TObjekt_Eigenschaften& shown, FrameState& frame) {
        choose(shown, frame, "O_Blatt", 1);
        choose(shown, frame, "O_Symbol", 1);
      },
      kModalCancel));
  EXPECT_FALSE(first->owner);
  EXPECT_EQ(undo().currentStep(), 0u);
}

}  // namespace
}  // namespace kd::test
