// The sheet frame `Blatt1` and the installation frame `Anlage1` through the
// dialog and its driver: the number fields' rules, the defaults of a new
// sheet (the new-sheet command's `Tag` 2), the extra value by sheet kind,
// the sheet write-back (texts, number through the move, tab caption,
// orientation) and the installation write-back (paper format, user size,
// snap origin) and the room of its font-size values.
#include <gtest/gtest.h>

#include <functional>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "dialog_test_support.h"
#include "dialogs/logic/sheet_frames.h"
#include "dialogs/record_frames.h"
#include "dialogs/userdat.h"
#include "model/stored_record.h"
#include "platform/core/cp1252.h"
#include "support/recording_list_cache.h"

#include <QComboBox>
#include <QImage>

namespace kd {
namespace {

using namespace cp1252;
using Action = std::function<void(PropertyFrame& frame)>;

// Does something in the shown frame, then presses OK.
TObjekt_Eigenschaften::Runner okAfter(Action action) {
  // The runner takes the place of the modal loop and is called later, when the dialog runs, so it
  // keeps its own copy of the action.
  return [action](TObjekt_Eigenschaften& dialog) {
    FrameSlot slot;
    // Without a visible frame the action is skipped and OK is not pressed, so nothing can be
    // written by accident.
    if (!dialog.state().visibleFrame(&slot)) return 0;
    action(*dialog.frame(slot));
    dialog.Button1Click();
    return dialog.result();
  };
}

TObjekt_Eigenschaften::Runner cancelAfter(Action action) {
  // Returns the cancel result directly without calling Button1Click, so whatever the action typed
  // stays in the controls.
  return [action](TObjekt_Eigenschaften& dialog) {
    FrameSlot slot;
    if (dialog.state().visibleFrame(&slot)) action(*dialog.frame(slot));
    return kModalCancel;
  };
}

// Types into a field and leaves it, so that its change handler runs.
void typeAndLeave(PropertyFrame& frame, const char* name, const std::string& text) {
  TIn* field = frame.in(name);
  // Ends only this helper, not the calling test, but it keeps the null field from being used
  // below.
  ASSERT_NE(field, nullptr) << name;
  field->setText(text);
  // The handler is called by hand because no focus moves in the test. The corrections and messages
  // checked later come from it.
  field->onChange(*field);
}

class SheetFrames : public test::DialogFixture {
 protected:
  // Extends the base fixture with the record frames and a tab bar that records its captions. The
  // sheet gets a known name, which the tests compare against after a write-back.
  SheetFrames() {
    registerRecordFrames(catalogue);
    editor.Tab = &tabs;
    CopyFixedText("Hauptstrom", sheet->name);
  }
  // The tab bar is a member of this class and is destroyed before the base fixture, so the editor
  // must not keep pointing to it.
  ~SheetFrames() override { editor.Tab = nullptr; }

  // What the main window's new-sheet command sets before it shows the frame.
  int runNewSheet(Anlagendefinition* target, int kind, TObjekt_Eigenschaften::Runner runner) {
    // Fills the frame state before runModal, since the tested defaults are worked out from the
    // chosen installation, the kind and the tag.
    TObjekt_Eigenschaften& shown = dialog();
    FrameState& frame = shown.state().frame(FrameSlot::Blatt1);
    EditorState::FillAnlageAuswahl(&frame["Blatt_Anlage"].choice, editor.project->installations, false, target);
    frame["Blatt_Art"].enabled = true;
    frame["Blatt_Art"].choice.SetIndex(kind);
    frame["Blatt_Strom"].setValue("-1", false);
    // Index 1 is landscape, as the orientation test further down shows.
    frame["Blatt_Format"].choice.SetIndex(1);
    for (const char* name : {"Blatt_Name", "Blatt_Nummer", "Subindex"}) frame[name].setValue("", false);
    // Marks the frame as one for a new sheet. It has to be set before the frame runs, or the
    // defaults for number, subindex and name would not be offered.
    frame.tag = 2;
    shown.state().showOnly(FrameSlot::Blatt1);
    shown.setRunner(std::move(runner));
    return shown.runModal();
  }

  // The state outlives the modal run, so tests can read the defaults after the dialog was
  // cancelled.
  const FrameState& sheetState() { return dialog().state().frame(FrameSlot::Blatt1); }

  test::RecordingTabs tabs;
};

// Each value is corrected as the field is left, with one message, and the dialog is then
// cancelled. Mind that a sheet number of -1 becomes 1 and not 0, although 0 is the limit the
// message names.
TEST_F(SheetFrames, NumberFieldsCorrectOutOfRangeValues) {
  struct Case {
    const char* field;
    const char* typed;
    const char* corrected;
    const char* message;
  };
  const Case cases[] = {
      {"Subindex", "300", "255", "Der Subindex darf nicht größer als 255 sein!"},
      {"Subindex", "-3", "0", "Der Subindex darf nicht kleiner als 0 sein!"},
      {"Blatt_Nummer", "-1", "1", "Die Blattnummer darf nicht kleiner als 0 sein!"},
  };
  for (const Case& entry : cases) {
    // Messages pile up over the cases, so each case compares with the count it started from.
    const std::size_t shown = ui.messages().size();
    dialog().setRunner(cancelAfter([&entry](PropertyFrame& frame) {
      typeAndLeave(frame, entry.field, entry.typed);
      EXPECT_EQ(frame.in(entry.field)->text(), entry.corrected) << entry.typed;
    }));
    EXPECT_FALSE(edit(10, sheet));
    ASSERT_EQ(ui.messages().size(), shown + 1) << entry.typed;
    EXPECT_EQ(ui.messages().back().text, entry.message);
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
  }
  // A sheet number holds the main number times 256 plus the subindex. 3 * 256 is sheet 3 with
  // subindex 0, unchanged after three cancelled runs.
  EXPECT_EQ(sheet->number, 3u * 256u);
}

// Numbers below 256 belong to main number 0, so the contents sheets 1 and 2 are 0.1 and 0.2. The
// continuation would be 0.3, which the cover holds, and therefore the subindex is offered as -1.
TEST_F(SheetFrames, NewContentsSheetFollowsTheContentsSheets) {
  Anlagendefinition* other = test::addInstallation(*editor.project, 0x500);
  test::addSheet(*other, 0x501, 1)->kind = SheetKind::Inhaltsverzeichnis;
  test::addSheet(*other, 0x502, 2)->kind = SheetKind::Inhaltsverzeichnis;
  Blattdefinition* cover = test::addSheet(*other, 0x503, 3);
  cover->kind = SheetKind::Deckblatt;
  std::string subindex;
  // Page 3 is the cover's: no continuation sheet, and OK with the default -1 is refused.
  EXPECT_NE(runNewSheet(other, SheetKind::Inhaltsverzeichnis,
                        [&subindex](TObjekt_Eigenschaften& shown) {
                          // Read while the dialog is open and kept outside the runner, so that it
                          // can be checked after the refused OK.
                          subindex = shown.frame(FrameSlot::Blatt1)->in("Subindex")->defaultText();
                          shown.Button1Click();
                          return shown.result();
                        }),
            kModalOk);
  EXPECT_EQ(subindex, "-1");
  // One message comes from working out the defaults, the other from pressing OK with subindex -1.
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text,
            "Es kann kein Folgeblatt für's Inhaltsverzeichnis erstellt werden da die dafür\nbenötigte Seite: c schon "
            "vergeben ist!\n(Blattnummer: 0     Subindex: 3)");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[1].text, "Der Subindex darf nicht kleiner als 0 sein!");
  EXPECT_EQ(sheetState()["Blatt_Name"].defaultText, "Inhaltsverzeichnis");

  // Without the cover the next subindex is free.
  cover->kind = SheetKind::Inhaltsverzeichnis;
  // 256 is sheet 1.0. The former cover now counts as a contents sheet but lies outside main number
  // 0, so the highest subindex there is 2 and the next one is 3.
  cover->number = 256;
  runNewSheet(other, SheetKind::Inhaltsverzeichnis, cancelAfter([](PropertyFrame&) {}));
  EXPECT_EQ(sheetState()["Subindex"].defaultText, "3");
  EXPECT_EQ(ui.messages().size(), 2u);
}

// The kind decides the proposed name, the caption of the extra field and which controls are
// enabled. The extra field and the automatic marker are independent: Sicherungsplan has the marker
// without an extra value.
TEST_F(SheetFrames, NewSheetDefaultsByKind) {
  struct Case {
    int kind;
    std::string name;
    const char* caption;
    bool extra;
    bool withAuto;
    int extraEntries;
    // -1 means that nothing is chosen, which goes with an empty list.
    int extraChosen;
  };
  const Case cases[] = {
      {SheetKind::Querverweise, "Querverweise", "Anzahl", true, true, 3, 2},
      {SheetKind::Schaltplan, "Blatt 4", "Zusatz", false, false, 0, -1},
      {SheetKind::Klemmenplan, "Klemmenplan", "Klemme", true, true, 2, 0},
      {SheetKind::Sicherungsplan, std::string("Sicherungsübersicht"_w1252), "Zusatz", false, true, 0, -1},
      {SheetKind::Artikelliste, std::string("Stückliste"_w1252), "Art", true, true, 3, 0},
  };
  for (const Case& entry : cases) {
    runNewSheet(installation, entry.kind, cancelAfter([](PropertyFrame&) {}));
    const FrameState& frame = sheetState();
    EXPECT_EQ(frame["Blatt_Name"].defaultText, entry.name) << entry.kind;
    // One main number above the installation's last sheet (3).
    EXPECT_EQ(frame["Blatt_Nummer"].defaultText, "4") << entry.kind;
    EXPECT_EQ(frame["Subindex"].defaultText, "0") << entry.kind;
    EXPECT_EQ(frame["Blatt_ZLabel"].text, entry.caption) << entry.kind;
    EXPECT_EQ(frame["Blatt_Zusatz"].enabled, entry.extra) << entry.kind;
    // The caption has to be enabled and disabled together with its field.
    EXPECT_EQ(frame["Blatt_ZLabel"].enabled, entry.extra) << entry.kind;
    EXPECT_EQ(frame["Blatt_Auto"].enabled, entry.withAuto) << entry.kind;
    EXPECT_EQ(frame["Label4"].enabled, entry.withAuto) << entry.kind;
    EXPECT_EQ(frame["Blatt_Zusatz"].choice.GetCount(), entry.extraEntries) << entry.kind;
    EXPECT_EQ(frame["Blatt_Zusatz"].choice.GetIndex(), entry.extraChosen) << entry.kind;
  }
  // Choosing another kind in the open frame sets that kind's defaults.
  runNewSheet(installation, SheetKind::Schaltplan, cancelAfter([](PropertyFrame& frame) {
                // Setting the combo box runs its change handler, which must replace the Schaltplan
                // defaults: a cover gets number 0 instead of 4.
                frame.combo("Blatt_Art")->setCurrentIndex(SheetKind::Deckblatt);
              }));
  EXPECT_EQ(sheetState()["Blatt_Name"].defaultText, "Deckblatt");
  EXPECT_EQ(sheetState()["Blatt_Nummer"].defaultText, "0");
  EXPECT_EQ(sheetState()["Blatt_ZLabel"].text, "Option");
}

// What is stored depends on the kind and need not be the index. For Querverweise, entry 1 stands
// for the value 2; for Klemmenplan, choosing entry 1 stores 5, and a stored 5 shows as entry 1
// again.
TEST_F(SheetFrames, ExtraValueByKind) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::int64_t stored;
    int chosen;  // -1: left as shown
    // -1 is expected where the stored value matches no entry, as with the large strip key.
    int shown;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"ohne Rahmen", SheetKind::Deckblatt, 0, 1, 0, 1},
      {"two tables kept", SheetKind::Querverweise, 2, -1, 1, 2},
      {"strip key", SheetKind::Klemmenplan, 0x1234000000000000LL, 1, -1, 5},
      {"Keine Zuordnung", SheetKind::Klemmenplan, 5, 0, 1, 0},
      {"Einzelliste", SheetKind::Artikelliste, 0, 2, 0, 2},
  };
  for (const Case& entry : cases) {
    sheet->kind = entry.kind;
    sheet->kindOption = entry.stored;
    // Starts at -2, which no case expects, so a runner that was not called cannot pass for
    // "nothing chosen".
    int shown = -2;
    dialog().setRunner(okAfter([&entry, &shown](PropertyFrame& frame) {
      shown = frame.choice("Blatt_Zusatz")->getIndex();
      if (entry.chosen >= 0) frame.choice("Blatt_Zusatz")->setIndex(entry.chosen);
    }));
    const std::uint32_t step = undo().currentStep();
    ASSERT_TRUE(edit(10, sheet)) << entry.what;
    EXPECT_EQ(shown, entry.shown) << entry.what;
    const std::int64_t stored = sheet->kindOption;
    EXPECT_EQ(stored, entry.expected) << entry.what;
    // Sheet properties are written with the recorder suspended, so the step number must not move
    // even though the record changes.
    EXPECT_EQ(undo().currentStep(), step) << entry.what;
  }
  // The two tables show as such again.
  sheet->kind = SheetKind::Querverweise;
  sheet->kindOption = 2;
  dialog().setRunner(okAfter([](PropertyFrame&) {}));
  // OK without a change must write back the value behind the shown entry, not its index, or 2
  // would turn into 1 and the next opening would show another text.
  ASSERT_TRUE(edit(10, sheet));
  dialog().setRunner(cancelAfter(
      [](PropertyFrame& frame) { EXPECT_EQ(*frame.choice("Blatt_Zusatz")->getIndexString(), "2 Tabellen"); }));
  edit(10, sheet);
}

TEST_F(SheetFrames, OkWritesNameAndPlaceAndRecaptionsTheTab) {
  auto view = std::make_unique<Ansichtsdefinition>();
  // The tab is tied to the sheet through its view. The write-back needs this link to find the
  // caption to renew.
  view->sheet = sheet;
  view->installation = installation;
  tabs.InsertTab(0, "[3] Hauptstrom", std::move(view));
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    frame.in("Blatt_Name")->setText("Steuerung");
    frame.in("Blatt_Ort")->setText("+S1");
    frame.in("Subindex")->setText("2");
  }));
  const std::uint32_t step = undo().currentStep();
  ASSERT_TRUE(edit(10, sheet));
  EXPECT_STREQ(sheet->name, "Steuerung");
  EXPECT_STREQ(sheet->place, "+S1");
  // 3 * 256 + 2 is 770. Only the subindex was typed, so the main number 3 stays, and the caption
  // gains ".2".
  EXPECT_EQ(sheet->number, 3u * 256u + 2u);
  EXPECT_EQ(tabs.TabCaption(0), "[3.2] Steuerung");
  EXPECT_EQ(installation->listFlags & 0x01, 0x01);
  // The project counts as modified although no undo step was made. The two are kept apart, so a
  // change to a sheet still asks to be saved.
  EXPECT_TRUE(undo().IsModified(nullptr));
  EXPECT_EQ(undo().currentStep(), step);
}

// The number goes through a move that can be refused. The refusal is reported but does not undo or
// stop the rest of the write-back: OK still succeeds and the name is stored.
TEST_F(SheetFrames, TakenNumberKeepsTheNumberAndWritesTheRest) {
  test::addSheet(*installation, 0x201, 5 * 256);
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    frame.in("Blatt_Name")->setText("Neu");
    frame.in("Blatt_Nummer")->setText("5");
  }));
  ASSERT_TRUE(edit(10, sheet));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Die Blattnummer: 5 mit dem Subindex: 0\nist schon vorhanden. Blattverschiebung kann nicht durchgeführt "
            "werden.");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  // Still 3.0, since 5.0 is held by the sheet added above.
  EXPECT_EQ(sheet->number, 3u * 256u);
  EXPECT_STREQ(sheet->name, "Neu");
  EXPECT_TRUE(undo().IsModified(nullptr));
}

TEST_F(SheetFrames, OrientationOfTheCurrentSheetSwitchesTheView) {
  ASSERT_TRUE(sheet->isPortrait());
  dialog().setRunner(okAfter([](PropertyFrame& frame) { frame.combo("Blatt_Format")->setCurrentIndex(1); }));
  // Kind 0 without an object edits the editor's current sheet, the case in which a new orientation
  // must also reach the open view.
  ASSERT_TRUE(edit(0, nullptr));
  EXPECT_FALSE(sheet->isPortrait());
  EXPECT_EQ(window.tabChanges, 1);
  // Unchanged: no switch.
  dialog().setRunner(okAfter([](PropertyFrame&) {}));
  // Writing the same orientation again must not switch the view, so the counter stays at 1.
  ASSERT_TRUE(edit(0, nullptr));
  EXPECT_EQ(window.tabChanges, 1);
}

TEST_F(SheetFrames, CancelLeavesSheetAndInstallation) {
  // The pair type is spelled out because sheet and installation are pointers to different types,
  // and the list needs one common type.
  for (auto [kind, object] : {std::pair<std::uint8_t, void*>{10, sheet}, {15, installation}}) {
    // Comparing the whole encoded records catches a change in a field the test does not name.
    const auto sheetBytes = encodeStored(*sheet);
    const auto installationBytes = encodeStored(*installation);
    dialog().setRunner(cancelAfter([](PropertyFrame& frame) {
      for (const char* name : {"Blatt_Name", "Name", "Oben"}) {
        // The names come from both frames. in() gives null for a field the shown frame does not
        // have, and such a name is skipped.
        if (TIn* field = frame.in(name)) field->setText("99");
      }
    }));
    EXPECT_FALSE(edit(kind, object));
    EXPECT_EQ(encodeStored(*sheet), sheetBytes);
    EXPECT_EQ(encodeStored(*installation), installationBytes);
    EXPECT_FALSE(undo().IsModified(nullptr));
  }
}

class InstallationFrame : public SheetFrames {
 protected:
  // Needed for setUserdatRunner, which is called on the concrete frame. Casting to a reference
  // throws if another frame type is registered for this slot, so a test cannot go on with the
  // wrong one.
  RecordFrame& frame() { return dynamic_cast<RecordFrame&>(*dialog().frame(FrameSlot::Anlage1)); }
};

// Sizes are stored in tenths of a millimetre: A4 is 2100 by 2970, and "200,0" typed into the size
// form becomes 2000. Choosing the custom entry alone, without opening the form, keeps the old size
// and leaves the view as it is.
TEST_F(InstallationFrame, PaperFormats) {
  struct Case {
    const char* what;
    int format;
    bool userSize;
    std::int32_t width;
    std::int32_t height;
    int tabChanges;
  };
  const Case cases[] = {
      {"A4 on A3", 1, false, 2100, 2970, 1},
      {"Benutzerdefiniert without Edit", 3, false, 2970, 4200, 0},
      {"Edit", -1, true, 2000, 3000, 1},
  };
  for (const Case& entry : cases) {
    // Every case writes the installation, so each one starts again from A3 with the counter at 0.
    installation->paperWidth = 2970;
    installation->paperHeight = 4200;
    window.tabChanges = 0;
    std::string offered;
    // Stands in for the size form. It notes what the form offered, types a new size and returns 1
    // to accept it. It runs only in the case that presses Edit.
    frame().setUserdatRunner([&offered](TUserdat& form) {
      offered = form.Breite->text() + " x " + form.Hoehe->text();
      form.Breite->setText("200,0");
      form.Hoehe->setText("300,0");
      return 1;
    });
    dialog().setRunner(okAfter([&entry](PropertyFrame& shown) {
      // No format name is set by the test: the frame recognises A3 from the stored width and
      // height.
      EXPECT_EQ(*shown.choice("Format")->getIndexString(), "A3");
      if (entry.format >= 0) shown.choice("Format")->setIndex(entry.format);
      if (entry.userSize) shown.button("Edit")->onClick(*shown.button("Edit"));
    }));
    ASSERT_TRUE(edit(15, installation)) << entry.what;
    EXPECT_EQ(installation->paperWidth, entry.width) << entry.what;
    EXPECT_EQ(installation->paperHeight, entry.height) << entry.what;
    EXPECT_EQ(window.tabChanges, entry.tabChanges) << entry.what;
    if (entry.userSize) {
      EXPECT_EQ(offered, "297,0 x 420,0");
    }
  }
}

// The snap origin belongs to the sheet being shown, so it may follow only the margins of that
// sheet's installation. Changing another installation must write its margin and leave the origin
// alone.
TEST_F(InstallationFrame, MarginsMoveTheSnapOriginOfItsOwnSheetOnly) {
  installation->currentPathHeight = 50;
  sheet->flags = 0;  // landscape
  editor.PathOriginX = -7;
  // -7 is a marker value that the margins used here cannot produce, so an unwanted recalculation
  // would show.
  editor.PathOriginY = -7;
  Anlagendefinition* other = test::addInstallation(*editor.project, 0x600);
  dialog().setRunner(okAfter([](PropertyFrame& shown) { shown.in("Unten")->setText("22,5"); }));
  ASSERT_TRUE(edit(15, other));
  // "22,5" millimetres are stored as 225 tenths.
  EXPECT_EQ(other->marginBottom, 225);
  EXPECT_EQ(editor.PathOriginX, -7);
  EXPECT_EQ(editor.PathOriginY, -7);
  ASSERT_TRUE(edit(15, installation));
  EXPECT_EQ(installation->marginBottom, 225);
  // Landscape: the bottom margin lies left, the left margin on top, below it the path strip.
  EXPECT_EQ(editor.PathOriginX, 225);
  // 200 is the installation's left margin and 50 the path height set at the start of the test.
  EXPECT_EQ(editor.PathOriginY, 200 + 50);
}

// Numbers with a decimal comma are kept in tenths, so "7,5" is stored as 75, while the path count
// is stored as typed. The name's length limit is checked on the field, before anything is written.
TEST_F(InstallationFrame, TextsNumbersAndLimits) {
  dialog().setRunner(okAfter([](PropertyFrame& shown) {
    EXPECT_EQ(shown.in("Oben")->text(), "10,0");
    EXPECT_EQ(shown.in("Name")->maxLength(), 54);
    shown.in("Name")->setText("Halle 2");
    shown.in("Pfade")->setText("12");
    shown.in("Sp_Hoehe")->setText("7,5");
    shown.marker("AbNull")->setChecked(true);
  }));
  ASSERT_TRUE(edit(15, installation));
  EXPECT_STREQ(installation->name, "Halle 2");
  EXPECT_EQ(installation->currentPathCount, 12);
  EXPECT_EQ(installation->currentPathHeight, 75);
  EXPECT_EQ(installation->pathFlags, 1);
}

// The font sizes take up to three digits; each shows whole between its bold
// caption and the field's right frame, with background before the frame.
TEST_F(InstallationFrame, FontSizesShowWholeBesideTheirCaptions) {
  // Three digits are the longest value the fields take, so 100 tests the tightest fit.
  installation->titleFontSize = 100;
  installation->valueFontSize = 100;
  installation->connectionFontSize = 100;
  installation->pathDescriptionFontSize = 100;
  dialog().setRunner(okAfter([](PropertyFrame& shown) {
    for (const char* name : {"Size", "Dat", "Verbg", "Pfad"}) {
      TIn& field = *shown.in(name);
      ASSERT_EQ(field.text(), "100") << name;
      // The picture has to be taken inside the runner, while the frame is shown with its final
      // field sizes.
      const QImage picture = field.grab().toImage();
      // The box's inside runs from two pixels right of the caption edge to
      // three pixels left of the field's right end (the frame's two lines).
      int rightmostInk = -1;
      // The columns run to the very end of the field, across the right frame, so digits drawn into
      // it are found. Two rows at the top and bottom are left out to skip the horizontal frame
      // lines.
      for (int x = field.captionEdge() + 2; x < field.width(); ++x) {
        for (int y = 2; y < field.height() - 2; ++y) {
          if (qGray(picture.pixel(x, y)) < 128) rightmostInk = x;
        }
      }
      // Makes sure that a value was drawn at all: without any dark pixel rightmostInk stays -1,
      // and the check below would pass for an empty box.
      EXPECT_GT(rightmostInk, field.captionEdge() + 4) << name;
      // Allows no ink in the last three columns. In a field 100 wide, 96 is the last column that
      // may be dark.
      EXPECT_LE(rightmostInk, field.width() - 4) << name << ": the value runs into the frame";
    }
  }));
  ASSERT_TRUE(edit(15, installation));
}

// Wrong: the lists made before (the cross-reference list, the terminal
// plan) kept their path references ("1/3") after the number of paths, their
// start at 0, the margins or a sheet's own paths changed: the change makes
// no undo step, which is what tells the lists to be made anew. Right: such
// a change drops the installation's made lists; other changes keep them.
TEST_F(InstallationFrame, ChangedPathsDropTheListsMadeBefore) {
  auto owned = std::make_unique<test::RecordingListCache>();
  // The project takes over the cache in the next line, so this reference is the way to read its
  // record afterwards. It stays valid as long as the project keeps this cache.
  test::RecordingListCache& cache = *owned;
  editor.project->listCache = std::move(owned);
  struct Case {
    const char* what;
    std::uint8_t kind;
    const char* field;
    const char* value;
    bool drops;
  };
  for (const Case& row :
       {Case{"paths", 15, "Pfade", "9", true}, Case{"margin", 15, "Links", "31,0", true},
        Case{"name", 15, "Name", "Halle 3", false}, Case{"sheet's paths", 10, "Blatt_Strom", "3", true},
        Case{"sheet's name", 10, "Blatt_Name", "Neu", false}}) {
    SCOPED_TRACE(row.what);
    // The same cache serves all rows, so its record is emptied before each one.
    cache.cleared.clear();
    dialog().setRunner(okAfter([&row](PropertyFrame& shown) { shown.in(row.field)->setText(row.value); }));
    // Both branches are cast to void* because a conditional expression needs one common type for
    // the two pointers.
    ASSERT_TRUE(edit(row.kind, row.kind == 15 ? static_cast<void*>(installation) : static_cast<void*>(sheet)));
    if (row.drops) {
      // Expects exactly one entry: clearing another installation's lists, or clearing this one
      // twice, would fail as well.
      EXPECT_EQ(cache.cleared, std::vector<const Anlagendefinition*>{installation});
    } else {
      EXPECT_TRUE(cache.cleared.empty());
    }
  }
  // The start at 0 is set by a marker and not by a text field, so it cannot be a row of the table
  // above.
  dialog().setRunner(okAfter([](PropertyFrame& shown) { shown.marker("AbNull")->setChecked(true); }));
  cache.cleared.clear();
  ASSERT_TRUE(edit(15, installation));
  EXPECT_EQ(cache.cleared, std::vector<const Anlagendefinition*>{installation});
}

}  // namespace
}  // namespace kd
