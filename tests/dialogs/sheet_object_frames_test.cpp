// The sheet-object frames through the driver: terminal points (alone and
// several together, strip moves, levels), busbar points (the busbar list,
// a new busbar on OK, the feed-in handed on) and cross-reference markers
// (the partner lists, the link completed on OK).
#include <cstring>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/logic/sheet_object_frames.h"
#include "model/catalogue_records.h"
#include "model/record_list.h"
#include "model/stored_record.h"

namespace kd::test {
namespace {

// The stored record, a NUL, and the label text.
std::string bytes(const Blattobjekt& object) {
  // Two results are equal only when the stored record and the label agree, so the tests take one
  // string before a run and one after it to show that nothing moved. The size is passed explicitly
  // because the record may contain zero bytes, which a plain C string would stop at.
  const auto stored = encodeStored(object);
  std::string all(reinterpret_cast<const char*>(stored.data()), stored.size());
  all += '\0';
  all += object.label.view();
  return all;
}

// Base of the three frame suites. Each suite adds its own objects in its constructor and a thin
// wrapper around run() that fixes the object and the frame slot, so a test body holds just the
// user's actions and the expected model.
class SheetObjectFramesTest : public DialogFixture {
 protected:
  SheetObjectFramesTest() {
    // Registering in the constructor means the derived constructors and the first run already find
    // all three frames in the catalogue.
    catalogue.add({TerminalPointFrameDefinition(), {}});
    catalogue.add({BusbarPointFrameDefinition(), {}});
    catalogue.add({CrossReferenceFrameDefinition(), {}});
  }

  // A run that reads the frame as the fill and start-up left it, lets
  // `edit` change it (running handlers through `choose`) and ends with
  // `result` (OK through Button1Click).
  using Edit = std::function<void(TObjekt_Eigenschaften&, FrameState&)>;
  // Installs a scripted runner in place of the user and then opens the dialog on the object. The
  // tests read the returned value as "OK went through": true after an accepted OK, false after
  // kModalCancel.
  bool run(std::uint8_t kind, void* object, FrameSlot slot, Edit edit, int result = kModalOk) {
    // The lambda holds slot, edit and result by value because the dialog keeps the runner and
    // calls it later, from inside edit_(). Only the fixture itself is reached through a pointer,
    // for shown_.
    dialog().setRunner([this, slot, edit, result](TObjekt_Eigenschaften& shown) {
      PropertyFrame* frame = shown.frame(slot);
      frame->pullState();
      // This is a copy, taken before the edit runs. A test can therefore check the opening values
      // after the dialog has closed, even when its edit changed the same controls.
      shown_ = frame->state();
      if (edit) edit(shown, frame->state());
      // The edit touches only the frame's state, so the values have to be pushed before OK is
      // pressed. They are pushed before a cancel too, which makes the cancel tests run with a
      // frame that really holds changed values.
      frame->pushState();
      if (result != kModalOk) return result;
      shown.Button1Click();
      // Returns what the dialog decided and not kModalOk, so an OK that the dialog turns down is
      // not reported as accepted.
      return shown.result();
    });
    return edit_(kind, object);
  }
  // Needed because the parameter `edit` of run() hides the inherited function of that name. This
  // forwarder gives run() a name it can still call.
  bool edit_(std::uint8_t kind, void* object) { return DialogFixture::edit(kind, object); }

  // Chooses an entry of a choice and runs its handler, as a user change does.
  static void choose(TObjekt_Eigenschaften& shown, FrameSlot slot, const char* control, int index) {
    // The index is set and the mixed mark cleared before the handler runs, since the handler works
    // from the frame's state and has to meet the new choice there. Use this when controls depend
    // on the chosen one; a test that sets the index directly skips that follow-up.
    FrameState& frame = shown.frame(slot)->state();
    frame[control].choice.SetIndex(index);
    frame[control].mixed = false;
    FrameContext context = shown.context(slot);
    RunFrameHandler(context, slot, control);
  }
  // Runs the handler of a button or check mark, as a click does.
  static void click(TObjekt_Eigenschaften& shown, FrameSlot slot, const char* control) {
    // Runs the handler only and changes no value. For a check mark the caller sets `checked`
    // first, as the busbar test does with "SAuto"; otherwise the handler would work from the old
    // mark.
    FrameContext context = shown.context(slot);
    RunFrameHandler(context, slot, control);
  }

  // Opening values of the latest run. Each run overwrites them, so a test with several runs must
  // check them before it starts the next.
  FrameState shown_;
};

// --- terminal points ---

class TerminalPointTest : public SheetObjectFramesTest {
 protected:
  // Gives the installation two strips with different level counts, three on A and one on B. A
  // change of strip then has to change the list of levels as well, and the point's level 3 has no
  // counterpart on B.
  TerminalPointTest() {
    CopyFixedText("A", strip->name);
    SetTextField(&strip->designation, "Motor");
    strip->levelCount = 3;
    // The key 6 is what the point's stripKey must hold after it moves to this strip.
    stripB = addStrip(*installation, 6);
    CopyFixedText("B", stripB->name);
    SetTextField(&stripB->designation, "Licht");
    stripB->levelCount = 1;
    // Number corrected by hand, position 1: renumbering (after OK and after
    // Undo) keeps both.
    terminal->terminal.number = 4;
    terminal->terminal.position = 1;
    terminal->terminal.level = 3;
    // Bit 0x01 goes with "automatic" and 0x02 with the number correction; 0x04, the position
    // correction, is left clear. The tests below start from this state and switch single bits.
    terminal->terminal.flags = 0x03;
    SetTextField(&terminal->label, "%O%B.%C");
  }
  // Kind 4 is passed for terminal points, busbar points and markers alike. The slot names the
  // frame that the script works on.
  bool editTerminal(Edit edit, int result = kModalOk) {
    return run(4, terminal, FrameSlot::SKlemme1, std::move(edit), result);
  }
  Klemmendefinition* stripB = nullptr;
};

// Calls the click handler directly on a bare FrameState, with no dialog or model behind it. The
// rule in the table: the number is open when the point is not automatic or has the number
// correction, the position is open only with its own correction, and the number correction itself
// can be ticked only for an automatic point.
TEST(TerminalPointFrame, NumberPositionAndCorrectionFollowTheirMarks) {
  struct Case {
    // Input marks come first and the expected enabled states after them. The row {true, false,
    // true, false, true} is automatic with only the position correction: the number is locked and
    // the position is open.
    bool automatic, numberFix, positionFix;
    bool number, position;
  };
  const Case cases[] = {
      {false, false, false, true, false},  // not automatic: "Nummer" whatever "Korrektur" says
      {false, true, true, true, true},    {true, false, false, false, false},  // automatic without correction
      {true, true, false, true, false},   {true, false, true, false, true},
  };
  FrameState frame;
  // The controls must be declared from the frame's definition before they are addressed by name,
  // because no dialog does it here.
  frame.declare(TerminalPointFrameDefinition().controls);
  for (const Case& c : cases) {
    frame["Klemm_Auto"].checked = c.automatic;
    frame["Klemm_Ab"].checked = c.numberFix;
    frame["Klemm_Posk"].checked = c.positionFix;
    SKlemme1Klemm_AutoClick(frame, true);
    // The marks are streamed into the failure message so that the failing row can be told from the
    // others.
    EXPECT_EQ(frame["Klemm_Index"].enabled, c.number) << c.automatic << c.numberFix;
    EXPECT_EQ(frame["Klemm_Position"].enabled, c.position) << c.positionFix;
    EXPECT_EQ(frame["Klemm_Ab"].enabled, c.automatic);
  }
}

// Covers both ways the level list is built: when the frame opens and when another strip is picked
// while it is open. The run is cancelled, so the second part still starts from the point on strip
// A.
TEST_F(TerminalPointTest, LevelsFollowTheChosenStrip) {
  std::vector<std::string> levels;
  ASSERT_FALSE(editTerminal(
      [&](TObjekt_Eigenschaften& shown, FrameState& frame) {
        // Entry 0 is "Keine Zuordnung", so entry 2 is strip B. Its single level leaves nothing to
        // choose: the list shrinks to "1/A", the choice goes to entry 0 and the control is
        // disabled.
        choose(shown, FrameSlot::SKlemme1, "Klemm_Leiste", 2);
        for (const auto& entry : frame["Klemm_Ebene"].choice.entries()) levels.push_back(entry.name);
        EXPECT_FALSE(frame["Klemm_Ebene"].enabled);
        EXPECT_EQ(frame["Klemm_Ebene"].choice.GetIndex(), 0);
      },
      kModalCancel));
  const auto& entries = shown_["Klemm_Leiste"].choice.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Keine Zuordnung");
  EXPECT_EQ(entries[1].name, "A (Motor)");
  EXPECT_EQ(entries[2].name, "B (Licht)");
  EXPECT_EQ(shown_["Klemm_Leiste"].choice.GetIndex(), 1);
  std::vector<std::string> three;
  for (const auto& entry : shown_["Klemm_Ebene"].choice.entries()) three.push_back(entry.name);
  EXPECT_EQ(three, (std::vector<std::string>{"1/A", "2/B", "3/C"}));
  // Levels count from 1 and entries from 0, so level 3 opens on entry 2.
  EXPECT_EQ(shown_["Klemm_Ebene"].choice.GetIndex(), 2);
  EXPECT_TRUE(shown_["Klemm_Ebene"].enabled);
  EXPECT_EQ(levels, std::vector<std::string>{"1/A"});

  // A level beyond its strip's count opens on the first level.
  terminal->terminal.level = 4;
  // Level 4 on a strip with three levels has no entry of its own. The list keeps its three entries
  // and just the choice falls back to the first.
  ASSERT_FALSE(editTerminal(nullptr, kModalCancel));
  EXPECT_EQ(shown_["Klemm_Ebene"].choice.GetIndex(), 0);
  EXPECT_EQ(shown_["Klemm_Ebene"].choice.GetCount(), 3);
}

// Follows one move through the point, both strips' entry lists and the undo stack. The point's
// key, the old strip's entry and the new strip's entry have to change together, and one Undo has
// to take them all back.
TEST_F(TerminalPointTest, MoveToAnotherStripIsOneStepThatOneUndoRestores) {
  const auto before = bytes(*terminal);
  ASSERT_TRUE(editTerminal([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    choose(shown, FrameSlot::SKlemme1, "Klemm_Leiste", 2);
    // Starting from 0x03, clearing the number correction removes 0x02 and ticking "Klemm_Ziel"
    // adds 0x08, which gives the 0x01 | 0x08 checked below.
    frame["Klemm_Ab"].checked = false;
    frame["Klemm_Ziel"].checked = true;
  }));
  EXPECT_EQ(terminal->terminal.stripKey, 6);
  // The point was on level 3, which strip B does not have, so the move puts it on B's only level.
  EXPECT_EQ(terminal->terminal.level, 1);
  EXPECT_EQ(terminal->terminal.flags, 0x01 | 0x08);
  ASSERT_NE(strip->entries, nullptr);
  // The old strip keeps the entry and marks it free instead of unlinking it. Undo can then clear
  // the mark on the same entry.
  EXPECT_EQ(strip->entries->freeFlag, 1);
  EXPECT_EQ(strip->changeCount, 2);
  ASSERT_NE(stripB->entries, nullptr);
  EXPECT_EQ(stripB->entries->terminalPointId, terminal->objectId);
  EXPECT_EQ(stripB->entries->sheetId, sheet->objectId);
  EXPECT_EQ(stripB->entries->next, nullptr);
  EXPECT_EQ(stripB->changeCount, 2);
  // The driver renumbered once: both strips are up to date.
  EXPECT_EQ(strip->renumberedCount, strip->changeCount);
  EXPECT_EQ(stripB->renumberedCount, stripB->changeCount);
  EXPECT_EQ(undo().currentStep(), 1u);
  undo().Undo();
  EXPECT_EQ(bytes(*terminal), before);
  EXPECT_EQ(strip->entries->freeFlag, 0);
  // Undo leaves the entry in strip B's list too, marked free; the list does not become empty
  // again.
  EXPECT_EQ(stripB->entries->freeFlag, 1);

  // Read again after the Undo, so that the check below measures only what the next run adds.
  // Dropping the assignment involves one strip, hence count + 1.
  const std::int32_t count = strip->changeCount;
  ASSERT_TRUE(editTerminal(
      [](TObjekt_Eigenschaften& shown, FrameState&) { choose(shown, FrameSlot::SKlemme1, "Klemm_Leiste", 0); }));
  EXPECT_EQ(terminal->terminal.stripKey, 0);
  EXPECT_EQ(strip->changeCount, count + 1);
  EXPECT_EQ(strip->entries->freeFlag, 1);
}

// A text in a box is not enough for it to be written; the matching correction has to be on as
// well. The three runs go from a number correction only, to a position correction ticked in the
// frame, to one already stored in the point.
TEST_F(TerminalPointTest, NumberAndPositionCountOnlyWithTheirCorrection) {
  ASSERT_TRUE(editTerminal([](TObjekt_Eigenschaften&, FrameState& frame) {
    // Both boxes are filled although the flags are 0x03. The 9 arrives because the number
    // correction is on, and the 7 is dropped because the position correction is off.
    frame["Klemm_Index"].text = "9";
    frame["Klemm_Position"].text = "7";
  }));
  EXPECT_EQ(terminal->terminal.number, 9);    // automatic with correction
  EXPECT_EQ(terminal->terminal.position, 1);  // no position correction

  ASSERT_TRUE(editTerminal([](TObjekt_Eigenschaften&, FrameState& frame) {
    frame["Klemm_Posk"].checked = true;
    frame["Klemm_Position"].text = "7";
  }));
  EXPECT_EQ(terminal->terminal.position, 7);
  undo().Undo();
  EXPECT_EQ(terminal->terminal.position, 1);
  // The run also turned the position correction on, so Undo has to bring back the flags along with
  // the position.
  EXPECT_EQ(terminal->terminal.flags, 0x03);

  // A position alone: the field block compares no position, so it gets an
  // entry of its own and Undo still brings the old one back.
  terminal->terminal.flags = 0x07;
  // With 0x07 already stored, the position is the one thing that differs between the point and the
  // frame. Nothing else would cause an undo entry in this run.
  ASSERT_TRUE(editTerminal([](TObjekt_Eigenschaften&, FrameState& frame) { frame["Klemm_Position"].text = "5"; }));
  EXPECT_EQ(terminal->terminal.position, 5);
  undo().Undo();
  EXPECT_EQ(terminal->terminal.position, 1);
}

// The first run presses OK untouched and must leave no trace. The second types values and shows
// which ones reach all the selected points and which stay with the clicked one.
TEST_F(TerminalPointTest, SeveralPointsKeepTheirMixedLabelsUntilOneIsTyped) {
  // Numbers corrected by hand, so that renumbering keeps them.
  Blattobjekt* other = addTerminalPoint(*sheet, *strip, 0x401, 1, 0x03);
  Blattobjekt* third = addTerminalPoint(*sheet, *strip, 0x402, 1, 0x03);
  SetTextField(&other->label, "X2");
  SetTextField(&third->label, "X3");
  other->terminal.number = 5;
  third->labelX = 30;
  // The selected marks and the count in the selection are set by hand and have to agree: three
  // marked points, count 3.
  for (Blattobjekt* point : {terminal, other, third}) point->selected = 1;
  editor.selection.sheetObjects = 3;
  std::vector<std::string> before;
  for (Blattobjekt* point : {terminal, other, third}) before.push_back(bytes(*point));
  ASSERT_TRUE(editTerminal(nullptr));
  // Differing labels open as an empty box, with the clicked point's label kept in defaultText.
  // That is how an untouched box can be told from a typed text, and why a plain OK leaves the
  // labels alone.
  EXPECT_EQ(shown_["Klemm_Titel"].text, "");
  EXPECT_EQ(shown_["Klemm_Titel"].defaultText, "%O%B.%C");
  EXPECT_EQ(shown_["Klemm_XTitel"].text, "");
  EXPECT_TRUE(shown_["Klemm_Ebene"].mixed);
  int at = 0;
  for (Blattobjekt* point : {terminal, other, third}) EXPECT_EQ(bytes(*point), before[at++]);
  EXPECT_EQ(undo().currentStep(), 0u);

  ASSERT_TRUE(editTerminal([](TObjekt_Eigenschaften&, FrameState& frame) {
    frame["Klemm_Titel"].text = "K";
    frame["Klemm_Index"].text = "8";
    frame["Klemm_GrAuto"].checked = true;
    // A check mark has no empty state to show that it was left alone, so the mixed mark must be
    // cleared for the tick to count. The typed label needs no such step.
    frame["Klemm_GrAuto"].mixed = false;
  }));
  for (Blattobjekt* point : {terminal, other, third}) {
    EXPECT_STREQ(point->label.c_str(), "K");
    EXPECT_EQ(point->terminal.groupAutomatic, 1);
  }
  // The typed number goes to the clicked point only; the second point keeps its 5. The label and
  // the group mark reach all three.
  EXPECT_EQ(terminal->terminal.number, 8);
  EXPECT_EQ(other->terminal.number, 5);
  EXPECT_EQ(third->labelX, 30);  // the empty mixed offset stays
  EXPECT_EQ(undo().currentStep(), 1u);
}

// Running the strip handler must stay a change of the frame alone. A strip entry or a change count
// written at that moment would outlive the cancel.
TEST_F(TerminalPointTest, CancelLeavesPointAndStripsAsTheyWere) {
  const auto before = bytes(*terminal);
  ASSERT_FALSE(editTerminal(
      [](TObjekt_Eigenschaften& shown, FrameState& frame) {
        choose(shown, FrameSlot::SKlemme1, "Klemm_Leiste", 2);
        frame["Klemm_Titel"].text = "neu";
      },
      kModalCancel));
  EXPECT_EQ(bytes(*terminal), before);
  EXPECT_EQ(strip->changeCount, 1);
  EXPECT_EQ(strip->entries->freeFlag, 0);
  // Strip B never had an entry, so a null list also shows that none was made and then marked free.
  EXPECT_EQ(stripB->entries, nullptr);
}

// --- busbar points ---

class BusbarPointTest : public SheetObjectFramesTest {
 protected:
  // Two busbars exist beforehand, and the point is on the first. In the frame's list they are
  // entries 1 and 2, behind the entry for a new busbar.
  BusbarPointTest() {
    for (int number = 1; number <= 2; ++number) {
      Schienendefinition* busbar = editor.NewSchiene(installation, nullptr, true);
      busbars.push_back(busbar);
    }
    point = addObject(*sheet, SheetObjectType::BusbarPoint, 0x500);
    point->busbar.busbarId = busbars[0]->objectId;
    point->busbar.length = 400;
    // Stored in tenths: 25 appears in the frame as 2,5.
    point->busbar.stackOffset = 25;
    point->x = 100;
    point->y = 200;
    // Set on purpose, so that a test can see the flag being cleared when the point gets another
    // busbar.
    sheet->flags |= SheetFlag::ReferencesCurrent;
  }
  bool editPoint(Edit edit, int result = kModalOk) {
    return run(4, point, FrameSlot::SammelS1, std::move(edit), result);
  }
  std::vector<Schienendefinition*> busbars;
  Blattobjekt* point = nullptr;
};

// Picking the entry for a new busbar is only a wish until OK. The cancelled run leaves two
// busbars, and the accepted one adds the third and assigns it to the point.
TEST_F(BusbarPointTest, ListOffersANewBusbarThatOnlyOkMakes) {
  ASSERT_FALSE(
      editPoint([](TObjekt_Eigenschaften&, FrameState& frame) { frame["SListe"].choice.SetIndex(0); }, kModalCancel));
  const auto& entries = shown_["SListe"].choice.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Neue Schiene \"L3\"");
  EXPECT_EQ(entries[1].name, "Schiene 1 ()");
  EXPECT_EQ(shown_["SListe"].choice.GetIndex(), 1);
  // The text is padded on the left to eight characters and uses a decimal comma, so the leading
  // blanks belong to the expected value.
  EXPECT_EQ(shown_["SOffset"].text, "     2,5");
  EXPECT_EQ(listLength(installation->busbars), 2);

  ASSERT_TRUE(editPoint([](TObjekt_Eigenschaften&, FrameState& frame) { frame["SListe"].choice.SetIndex(0); }));
  ASSERT_EQ(listLength(installation->busbars), 3);
  // The new busbar is appended, which makes it the third in the list and leaves the first two in
  // their places.
  Schienendefinition* made = installation->busbars->next->next;
  EXPECT_EQ(point->busbar.busbarId, made->objectId);
  EXPECT_EQ(sheet->flags & SheetFlag::ReferencesCurrent, 0);

  // A busbar ID that matches no busbar opens on the new-busbar entry.
  point->busbar.busbarId = 0x9999;
  // Opening on the new-busbar entry must not create anything by itself; the cancelled run leaves
  // the count at three.
  ASSERT_FALSE(editPoint(nullptr, kModalCancel));
  EXPECT_EQ(shown_["SListe"].choice.GetIndex(), 0);
  EXPECT_EQ(listLength(installation->busbars), 3);
}

// One run changes the positioning, the busbar and the offset together, and has to end up as a
// single undo step that also covers the two busbars.
TEST_F(BusbarPointTest, OffsetAutoAndFeedInFollowTheFrame) {
  EXPECT_EQ(BusbarOffsetText(5), "     0,5");
  // The old busbar has a feed-in on this sheet. That is what the frame shows through "SEinsp" and
  // what must pass to the newly chosen busbar.
  busbars[0]->feedPoint = 0x777;
  busbars[0]->feedSheetId = sheet->objectId;
  const auto before = bytes(*point);
  ASSERT_TRUE(editPoint([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    EXPECT_FALSE(frame["SMS_Laenge"].enabled);
    EXPECT_TRUE(frame["SEinsp"].visible);
    frame["SAuto"].checked = false;
    click(shown, FrameSlot::SammelS1, "SAuto");
    EXPECT_TRUE(frame["SMS_Laenge"].enabled);
    EXPECT_TRUE(frame["SMS_PosX"].enabled);
    // "Neu" is pressed once with an existing busbar chosen and once with the new-busbar entry. The
    // host must get true for the first and false for the second.
    frame["SListe"].choice.SetIndex(2);
    click(shown, FrameSlot::SammelS1, "Neu");
    frame["SListe"].choice.SetIndex(0);
    click(shown, FrameSlot::SammelS1, "Neu");
    // Back to the second busbar before OK, since the entry chosen last is the one written. Left on
    // entry 0, the run would make a third busbar.
    frame["SListe"].choice.SetIndex(2);
    frame["SOffset"].text = "3,5";
  }));
  EXPECT_EQ(host.busbarRequests, (std::vector<bool>{true, false}));
  EXPECT_EQ(point->busbar.busbarId, busbars[1]->objectId);
  EXPECT_EQ(point->busbar.stackOffset, 35);
  EXPECT_EQ(point->busbar.positioning, 2);
  // The feed-in is moved, not copied: the old busbar is cleared and the new one takes over both
  // the point and the sheet.
  EXPECT_EQ(busbars[0]->feedPoint, 0u);
  EXPECT_EQ(busbars[0]->feedSheetId, 0u);
  EXPECT_EQ(busbars[1]->feedPoint, 0x777u);
  EXPECT_EQ(busbars[1]->feedSheetId, sheet->objectId);
  EXPECT_EQ(undo().currentStep(), 1u);
  undo().Undo();
  EXPECT_EQ(bytes(*point), before);
  EXPECT_EQ(busbars[0]->feedPoint, 0x777u);

  // An offset beyond the stored 16 bits is held at the bound.
  ASSERT_TRUE(editPoint([](TObjekt_Eigenschaften&, FrameState& frame) { frame["SOffset"].text = "99999"; }));
  // 99999 would be 999990 tenths, far above the largest 16-bit value, so 32767 is stored instead
  // of a wrapped number.
  EXPECT_EQ(point->busbar.stackOffset, 32767);
}

// --- cross-reference markers ---

class MarkerTest : public SheetObjectFramesTest {
 protected:
  // Puts one start marker on the fixture's sheet and three targets plus one more start on a second
  // sheet. The targets differ in label and link, so the partner list has a different case to show
  // for each.
  MarkerTest() {
    // The sheet number is kept in units of 256, so 4 * 256 is listed as sheet 4.
    other = addSheet(*installation, 0x210, 4 * 256);
    CopyFixedText("Steuerung", other->name);
    marker = addObject(*sheet, SheetObjectType::CrossReference, 0x600);
    SetTextField(&marker->label, "%O");
    for (ObjectId id : {0x601, 0x602, 0x603}) {
      Blattobjekt* target = addObject(*other, SheetObjectType::CrossReference, id);
      target->crossReference.direction = 1;
      targets.push_back(target);
    }
    SetTextField(&targets[1]->label, "%O");
    SetTextField(&targets[2]->label, "Pumpe");
    // A start on the other sheet is never offered to a start.
    addObject(*other, SheetObjectType::CrossReference, 0x604);
    // targets[2] is linked to another start.
    targets[2]->crossReference.targetInstallationId = installation->objectId;
    targets[2]->crossReference.targetSheetId = other->objectId;
    targets[2]->crossReference.targetMarkerId = 0x604;
    targets[2]->crossReference.linked = 1;
  }
  bool editMarker(Edit edit, int result = kModalOk) {
    return run(4, marker, FrameSlot::SVerweis1, std::move(edit), result);
  }
  // A link is stored at both ends, each naming the other's installation, sheet and marker. Both
  // are filled here so that the tests start from a complete pair.
  void linkTo(Blattobjekt* target) {
    marker->crossReference.targetInstallationId = installation->objectId;
    marker->crossReference.targetSheetId = other->objectId;
    marker->crossReference.targetMarkerId = target->objectId;
    marker->crossReference.linked = 1;
    target->crossReference.targetInstallationId = installation->objectId;
    target->crossReference.targetSheetId = sheet->objectId;
    target->crossReference.targetMarkerId = marker->objectId;
    target->crossReference.linked = 1;
  }
  static std::vector<std::string> names(const ControlState& control) {
    std::vector<std::string> all;
    for (const auto& entry : control.choice.entries()) all.push_back(entry.name);
    return all;
  }
  Blattdefinition* other = nullptr;
  Blattobjekt* marker = nullptr;
  std::vector<Blattobjekt*> targets;
};

// Names the partners a start is offered. Targets with no label or with "%O" are listed by number,
// a target linked elsewhere carries "[Vergeben]", and the start 0x604 is left out.
TEST_F(MarkerTest, PartnerListShowsTargetsOfTheChosenSheet) {
  linkTo(targets[0]);
  ASSERT_FALSE(editMarker(nullptr, kModalCancel));
  EXPECT_EQ(names(shown_["VW_Blatt"]), (std::vector<std::string>{"Keine Zuordnung", "3 ", "4 Steuerung"}));
  EXPECT_EQ(shown_["VW_Blatt"].choice.GetIndex(), 2);
  EXPECT_EQ(names(shown_["VW_Link"]),
            (std::vector<std::string>{"Keine Zuordnung", "(1 Ziel)", "(2 Ziel)", "Pumpe [Vergeben]"}));
  // The marker's own partner is linked as well, yet it is not marked as taken, because the link
  // leads back to the edited marker.
  EXPECT_EQ(shown_["VW_Link"].choice.GetIndex(), 1);
  EXPECT_TRUE(shown_["VW_Zu"].checked);
  EXPECT_FALSE(shown_["VW_Von"].checked);

  // The sheet holding the edited marker lists nothing of it.
  ASSERT_FALSE(editMarker(
      [](TObjekt_Eigenschaften& shown, FrameState& frame) {
        // Entry 1 is sheet 3, where the edited marker is, so just "Keine Zuordnung" remains.
        choose(shown, FrameSlot::SVerweis1, "VW_Blatt", 1);
        EXPECT_EQ(names(frame["VW_Link"]), std::vector<std::string>{"Keine Zuordnung"});
      },
      kModalCancel));
}

// Choosing another installation resets the sheet and the partner list in the frame. OK then has to
// release both ends, or the old target would still point at a marker that no longer points back.
TEST_F(MarkerTest, InstallationWithoutThePartnersSheetReleasesTheLinkOnOk) {
  linkTo(targets[0]);
  Anlagendefinition* second = addInstallation(*editor.project, 0x110);
  CopyFixedText("Zweite", second->name);
  ASSERT_TRUE(editMarker([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    choose(shown, FrameSlot::SVerweis1, "VW_Anlage", 2);
    EXPECT_EQ(frame["VW_Blatt"].choice.GetIndex(), 0);
    EXPECT_EQ(names(frame["VW_Link"]), std::vector<std::string>{"Keine Zuordnung"});
  }));
  EXPECT_EQ(marker->crossReference.targetMarkerId, 0u);
  EXPECT_EQ(marker->crossReference.linked, 0);
  EXPECT_EQ(targets[0]->crossReference.linked, 0);
}

// Entry 3 is the target already linked to 0x604, so OK asks first. "No" rejects only the new link:
// OK still succeeds, the old pair stays and the typed label is written.
TEST_F(MarkerTest, TakenPartnerRefusedKeepsTheLinkButWritesTheText) {
  linkTo(targets[0]);
  // The answer must be waiting before the run, because the question comes up while the dialog is
  // still open.
  ui.scriptAnswer(IDNO);
  ASSERT_TRUE(editMarker([](TObjekt_Eigenschaften& shown, FrameState& frame) {
    choose(shown, FrameSlot::SVerweis1, "VW_Link", 3);
    frame["VW_Titel"].text = "Motor";
  }));
  ASSERT_FALSE(ui.messages().empty());
  EXPECT_EQ(ui.messages().back().caption, "Sicher?");
  EXPECT_EQ(marker->crossReference.targetMarkerId, targets[0]->objectId);
  EXPECT_EQ(targets[2]->crossReference.targetMarkerId, 0x604u);
  EXPECT_STREQ(marker->label.c_str(), "Motor");
}

TEST_F(MarkerTest, CancelLeavesEveryMarkerAsItWas) {
  linkTo(targets[0]);
  std::vector<std::string> before;
  // Walks the whole list of the other sheet, so markers that the cancelled choice did not concern
  // are compared too. The edited marker goes in last.
  for (Blattobjekt* object = other->sheetObjects; object != nullptr; object = object->next)
    before.push_back(bytes(*object));
  before.push_back(bytes(*marker));
  ASSERT_FALSE(editMarker(
      [](TObjekt_Eigenschaften& shown, FrameState& frame) {
        choose(shown, FrameSlot::SVerweis1, "VW_Link", 2);
        frame["VW_Titel"].text = "x";
      },
      kModalCancel));
  std::size_t at = 0;
  for (Blattobjekt* object = other->sheetObjects; object != nullptr; object = object->next) {
    EXPECT_EQ(bytes(*object), before[at++]);
  }
  // After the loop `at` has passed the other sheet's objects and stands on the edited marker's
  // entry.
  EXPECT_EQ(bytes(*marker), before[at]);
}

}  // namespace
}  // namespace kd::test
