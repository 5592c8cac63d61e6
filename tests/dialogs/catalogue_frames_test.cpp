// The catalogue frames (busbar, potential, pen, terminal strip, wire type)
// through the dialog and its driver: fills in the fields' number format,
// write-backs without undo steps, renaming in the main window's lists, the
// pen choices shared with `Stiftliste`, the colour panels, bad input,
// cancel; and the number conversions against the input field's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <functional>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "dialog_test_support.h"
#include "dialogs/logic/catalogue_frames.h"
#include "dialogs/logic/field_number.h"
#include "dialogs/record_frames.h"
#include "model/stored_record.h"

namespace kd {
namespace {

using Action = std::function<void(PropertyFrame& frame)>;

// Makes a runner that lets the action work on the visible frame, then presses OK through
// Button1Click so that the write-back runs before the result is returned. Without a visible frame
// it returns 0 and the action is skipped, so the ASSERT_TRUE around edit is what reveals
// expectations that never ran.
TObjekt_Eigenschaften::Runner okAfter(Action action) {
  return [action](TObjekt_Eigenschaften& dialog) {
    FrameSlot slot;
    if (!dialog.state().visibleFrame(&slot)) return 0;
    action(*dialog.frame(slot));
    dialog.Button1Click();
    return dialog.result();
  };
}

// The counterpart of okAfter: the action may look at or change the fields, but Button1Click is not
// called, so nothing is written back. It returns kModalCancel even when no frame was visible.
TObjekt_Eigenschaften::Runner cancelAfter(Action action) {
  return [action](TObjekt_Eigenschaften& dialog) {
    FrameSlot slot;
    if (dialog.state().visibleFrame(&slot)) action(*dialog.frame(slot));
    return kModalCancel;
  };
}

// The press is delivered synchronously by sendEvent, so the colour request has been answered when
// this returns. No release is sent; the panels react to the press alone. A missing panel fails the
// test but leaves only this helper, not the calling action.
void clickPanel(PropertyFrame& frame, const char* name) {
  QWidget* panel = frame.control(name);
  ASSERT_NE(panel, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), panel->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(panel, &press);
}

// Copies the stored form into a vector so that records of different types can be compared through
// one result type. The comparison covers what encodeStored writes, not the memory of the record.
template <class Record>
std::vector<std::uint8_t> bytesOf(const Record& record) {
  const auto stored = encodeStored(record);
  return {stored.begin(), stored.end()};
}

std::string shownChoice(PropertyFrame& frame, const char* name) {
  const std::string* text = frame.choice(name)->getIndexString();
  return text != nullptr ? *text : std::string("<none>");
}

// Checks the free conversion functions against a real input field for each number of decimals, so
// the field's own behaviour is the reference. Only the three literal texts at the end fix the
// format independently of the field.
TEST(FieldNumber, MatchesTheInputField) {
  for (int decimals : {0, 1, 2, 3}) {
    TIn field;
    field.setNumeric(true);
    field.setKommastellen(decimals);
    // The list includes both ends of the 32-bit range. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int literal before the minus sign is applied.
    for (std::int32_t value : {0, 2, 5, 150, 24000, 230000, -1, -75, 2147483647, -2147483647 - 1}) {
      EXPECT_EQ(FieldNumberText(value, decimals), field.zahlInStr(value)) << value << " / " << decimals;
    }
    // Empty, malformed and too large texts are included on purpose: for these the test asks only
    // that both conversions agree, whatever number they give.
    for (const char* text : {"", "0,2", "24", "1,50", "1.5", "-3", "abc", "12,345,6", "--4", "99999999999", "7,"}) {
      EXPECT_EQ(FieldNumberValue(text, decimals), field.strInZahl(text)) << text << " / " << decimals;
    }
  }
  // The stored integer counts units of the last decimal place: 150 with two decimals is 1,50 and 2
  // with one decimal is 0,2.
  EXPECT_EQ(FieldNumberText(2, 1), "0,2");
  EXPECT_EQ(FieldNumberText(150, 2), "1,50");
  EXPECT_EQ(FieldNumberText(230000, 3), "230,000");
}

// Gives the editor one record of each catalogue kind plus the choice lists of the main window. The
// editor holds only pointers to these lists, which are members here, so a rename made through a
// frame can be read back from them.
class CatalogueFrames : public test::DialogFixture {
 protected:
  CatalogueFrames() {
    registerRecordFrames(catalogue);
    FillPenChoices(pens, editor.project.get());
    editor.Stiftliste = &pens;
    // Entry 0 with data 0 stands for no assignment, so the strip is entry 1. The rename test
    // relies on that position.
    strips.AddDaten("Keine Zuordnung", 0, false);
    strips.AddDaten("X1", strip->key, false);
    editor.Klemmliste = &strips;
    CopyFixedText("X1", strip->name);
    potential = appendToList(editor.project->potentials, new Potentialdefinition);
    CopyFixedText("L1", potential->name);
    potential->key = 7;
    busbar = appendToList(installation->busbars, new Schienendefinition);
    CopyFixedText("Schiene 1", busbar->name);
    // The busbar refers to the potential by key, not by pointer; 7 matches the key given above and
    // makes "L1" the choice shown.
    busbar->potentialKey = 7;
    for (std::int32_t key : {11, 12}) {
      auto* wire = appendToList(editor.project->wireTypes, new Leitungsdefinition);
      CopyFixedText(key == 11 ? "NYM" : "H07", wire->name);
      wire->key = key;
      wire->crossSection = 150;
      wire->coreCount = 3;
      wires.AddDaten(fixedText(wire->name), key, false);
      // Overwritten in each pass, so the member ends on the second wire type, key 12, at entry 1
      // of the list.
      this->wire = wire;
    }
    editor.Leitungsliste = &wires;
  }
  // The lists are destroyed before the base fixture that owns the editor. Clearing the pointers
  // first keeps the editor from holding addresses of dead lists during the rest of the teardown.
  ~CatalogueFrames() override {
    editor.Stiftliste = nullptr;
    editor.Klemmliste = nullptr;
    editor.Leitungsliste = nullptr;
  }

  ChoiceEntries pens;
  ChoiceEntries strips;
  ChoiceEntries wires;
  Potentialdefinition* potential = nullptr;
  Schienendefinition* busbar = nullptr;
  Leitungsdefinition* wire = nullptr;  // the second wire type, "H07"
};

TEST_F(CatalogueFrames, PenWidthAndRenameReachThePenChoices) {
  // Pen widths are shown with one decimal: the stored 2 appears as "0,2", and the typed "0,5"
  // comes back as 5.
  pen->width = 2;
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    EXPECT_EQ(frame.in("Stift_Name")->maxLength(), 19);
    EXPECT_EQ(frame.in("Stift_Breite")->text(), "0,2");
    frame.in("Stift_Name")->setText("Dick");
    frame.in("Stift_Breite")->setText("0,5");
    frame.choice("Stift_Art")->setIndex(2);
  }));
  const std::uint32_t step = undo().currentStep();
  ASSERT_TRUE(edit(11, pen));
  EXPECT_STREQ(pen->name, "Dick");
  EXPECT_EQ(pen->width, 5);
  EXPECT_EQ(pen->style, 2);
  // Catalogue edits mark the project as modified without recording a step, so both have to be
  // checked: the step number stays while IsModified turns true.
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_TRUE(undo().IsModified(nullptr));
  // The pen is entry 3 + its position 1 of the main window's list.
  EXPECT_EQ(pens.entries()[4].name, "Dick");
  EXPECT_EQ(pens.entries()[4].data, 4);
  // Opening another frame afterwards shows that the renamed pen is read from the shared choices:
  // key 4 now displays "Dick" for the busbar as well.
  busbar->penKey = 4;
  dialog().setRunner(cancelAfter([](PropertyFrame& frame) { EXPECT_EQ(shownChoice(frame, "SListe"), "Dick"); }));
  edit(7, busbar);
}

// Thirty characters are set from code. The name keeps 19, with the terminator at index 19, and the
// entry in the pen choices must carry the same shortened text as the record.
TEST_F(CatalogueFrames, LongPenNameIsCutToTheField) {
  dialog().setRunner(okAfter([](PropertyFrame& frame) { frame.in("Stift_Name")->setText(std::string(30, 'P')); }));
  ASSERT_TRUE(edit(11, pen));
  EXPECT_EQ(std::string(pen->name), std::string(19, 'P'));
  EXPECT_EQ(pen->name[19], '\0');
  EXPECT_EQ(pens.entries()[4].name, std::string(19, 'P'));
}

TEST_F(CatalogueFrames, BusbarChoicesAndSwitches) {
  busbar->penKey = 2;
  // A feed point other than 0 makes "SEinsp" visible. The second opening below, with 0, checks
  // that the control is hidden again although the same dialog is reused.
  busbar->feedPoint = 0x77;
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    EXPECT_EQ(shownChoice(frame, "SListe"), "Strich/Punkt");
    EXPECT_EQ(shownChoice(frame, "PListe"), "L1");
    EXPECT_FALSE(frame.control("SEinsp")->isHidden());
    frame.choice("PListe")->setIndex(0);  // "Keine Zuordnung"
    frame.marker("SKlemm")->setChecked(true);
    frame.marker("SEnde")->setChecked(true);
    frame.in("SMS_Titel")->setText("L+");
  }));
  ASSERT_TRUE(edit(7, busbar));
  EXPECT_EQ(busbar->potentialKey, 0);
  // The pen choice was not touched, so OK has to write back the key it was filled from.
  EXPECT_EQ(busbar->penKey, 2);
  EXPECT_EQ(busbar->terminals, 1);
  EXPECT_EQ(busbar->autoEnd, 1);
  EXPECT_STREQ(busbar->abbreviation.c_str(), "L+");
  busbar->feedPoint = 0;
  dialog().setRunner(cancelAfter([](PropertyFrame& frame) { EXPECT_TRUE(frame.control("SEinsp")->isHidden()); }));
  edit(7, busbar);
}

// Key 99 matches no pen, so the choice is filled with index -1. OK must then leave the key alone;
// writing a value for the empty choice would lose the reference.
TEST_F(CatalogueFrames, DanglingPenKeyShowsNoPenAndSurvives) {
  busbar->penKey = 99;
  wire->penKey = 99;
  // The object travels as an untyped pointer and the kind tells the driver which record it is. The
  // two must therefore match: 7 goes with a busbar, 13 with a wire type.
  for (auto [kind, object] : {std::pair<std::uint8_t, void*>{7, busbar}, {13, wire}}) {
    dialog().setRunner(okAfter([](PropertyFrame& frame) { EXPECT_EQ(frame.choice("SListe")->getIndex(), -1); }));
    ASSERT_TRUE(edit(kind, object));
  }
  EXPECT_EQ(busbar->penKey, 99);
  EXPECT_EQ(wire->penKey, 99);
}

TEST_F(CatalogueFrames, PotentialInVoltsAndAmperes) {
  dialog().setRunner(okAfter([](PropertyFrame& frame) { frame.in("P_Spannung")->setText("24"); }));
  ASSERT_TRUE(edit(8, potential));
  // Voltage and current are stored in thousandths: "24" becomes 24000 and is shown as "24,000" on
  // the next opening.
  EXPECT_EQ(potential->voltage, 24000);
  EXPECT_EQ(potential->current, 0);
  dialog().setRunner(cancelAfter([](PropertyFrame& frame) {
    EXPECT_EQ(frame.in("P_Spannung")->text(), "24,000");
    EXPECT_EQ(frame.in("P_Strom")->text(), "0,000");
  }));
  edit(8, potential);
}

TEST_F(CatalogueFrames, StripLevelsRenameAndBadInput) {
  strip->levelCount = 4;
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    EXPECT_EQ(shownChoice(frame, "K_Ebenen"), "4 (A,B,C,D)");
    EXPECT_EQ(shownChoice(frame, "K_Anlage"), "");
    EXPECT_FALSE(frame.choice("K_Anlage")->isEnabled());
    frame.in("K_Name")->setText(std::string(45, 'K'));
    // Text that is no number is accepted and written as 0, while "-7,5" becomes -75 because the
    // title position has one decimal.
    frame.in("K_Anzahl")->setText("abc");
    frame.in("K_YTitel")->setText("-7,5");
  }));
  ASSERT_TRUE(edit(12, strip));
  EXPECT_EQ(strip->levelCount, 4);
  // Of the 45 characters typed, 39 are kept. The strip list takes the shortened name and keeps the
  // strip's key as its data.
  EXPECT_EQ(std::string(strip->name), std::string(39, 'K'));
  EXPECT_EQ(strip->terminalCount, 0);
  EXPECT_EQ(strip->titleY, -75);
  EXPECT_EQ(strips.entries()[1].name, std::string(39, 'K'));
  EXPECT_EQ(strips.entries()[1].data, strip->key);
  // The usage table was filled for the strip through the host, once per showing.
  EXPECT_EQ(host.usageTables, (std::vector<Klemmendefinition*>{strip}));
}

TEST_F(CatalogueFrames, WireTypeRenameSectionAndNewPen) {
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    EXPECT_EQ(frame.in("L_Quer")->text(), "1,50");
    frame.in("L_Name")->setText("NYY");
    frame.in("L_Quer")->setText("2,5");
    frame.choice("Kennz_Art")->setIndex(2);
    frame.choice("SListe")->setIndex(4);
    // Calls the button's handler directly. The host counts the request for a new pen, and the pen
    // picked just before must still be the one written on OK.
    frame.button("Taste1")->onClick(*frame.button("Taste1"));
  }));
  ASSERT_TRUE(edit(13, wire));
  EXPECT_STREQ(wire->name, "NYY");
  // Cross-sections have two decimals: 150 was shown as "1,50", and "2,5" is stored as 250.
  EXPECT_EQ(wire->crossSection, 250);
  EXPECT_EQ(wire->coreMarking, 2);
  EXPECT_EQ(wire->penKey, 4);
  EXPECT_EQ(host.newPens, 1);
  // Position 2 in the project is entry 1 of the wire-type list.
  EXPECT_EQ(wires.entries()[1].name, "NYY");
  EXPECT_EQ(wires.entries()[0].name, "NYM");
}

TEST_F(CatalogueFrames, PenChoicesFollowTheProjectsPens) {
  ChoiceEntries list;
  FillPenChoices(list, editor.project.get());
  ControlState control;
  control.kind = ControlKind::Choice;
  control.choice = list;
  control.choice.SetIndex(4);
  // The list already matches the project's pens, so the refresh reports no change.
  EXPECT_FALSE(RefreshPenChoices(control, editor.project.get()));
  // A pen added in front of the chosen one: the choice stays on its pen.
  auto* added = new Stiftdefinition;
  CopyFixedText("Neu", added->name);
  added->key = 9;
  added->next = editor.project->pens;
  // Putting the pen at the head moves all project pens one entry down. Key 4 goes from entry 4 to
  // entry 5, so a refresh that kept the index instead of the key would select another pen.
  editor.project->pens = added;
  EXPECT_TRUE(RefreshPenChoices(control, editor.project.get()));
  EXPECT_EQ(control.choice.GetCount(), 6);
  // GetIndexZeiger gives the data of the chosen entry, here the pen key, whereas PenChoiceIndex
  // below gives its position.
  EXPECT_EQ(control.choice.GetIndexZeiger(), 4);
  EXPECT_EQ(PenChoiceIndex(editor.project.get(), 4), 5);
}

TEST_F(CatalogueFrames, ColourPanelOpensOnTheLastChosenColour) {
  pen->colour = RGB(1, 2, 3);
  // Scripted answers are used up in order: the first request returns red, the second is cancelled
  // by nullopt.
  ui.scriptColour(RGB(255, 0, 0));
  ui.scriptColour(std::nullopt);
  dialog().setRunner(okAfter([](PropertyFrame& frame) {
    clickPanel(frame, "Panel2");
    clickPanel(frame, "Panel2");  // cancelled: keeps the red
  }));
  ASSERT_TRUE(edit(11, pen));
  EXPECT_EQ(pen->colour, static_cast<std::int32_t>(RGB(255, 0, 0)));
  // Not preset from the panel: first the dialog's last colour (none yet), then the red.
  EXPECT_EQ(ui.colourRequests(), (std::vector<COLORREF>{0, RGB(255, 0, 0)}));
  // The wire type's panel uses the same colour dialog.
  ui.scriptColour(RGB(0, 0, 255));
  dialog().setRunner(okAfter([](PropertyFrame& frame) { clickPanel(frame, "Farbe"); }));
  ASSERT_TRUE(edit(13, wire));
  EXPECT_EQ(wire->colour, static_cast<std::int32_t>(RGB(0, 0, 255)));
  // The last request was made before blue was picked, so it carries the red left over from the pen
  // frame.
  EXPECT_EQ(ui.colourRequests().back(), RGB(255, 0, 0));
}

TEST_F(CatalogueFrames, CancelLeavesEveryRecord) {
  // The record types differ and an untyped pointer cannot be encoded, so each case brings a
  // function that encodes its own record. It is called before and after the dialog.
  struct Case {
    std::uint8_t kind;
    void* object;
    std::function<std::vector<std::uint8_t>()> bytes;  // the record's stored bytes
  };
  const Case cases[] = {
      {7, busbar, [this] { return bytesOf(*busbar); }}, {8, potential, [this] { return bytesOf(*potential); }},
      {11, pen, [this] { return bytesOf(*pen); }},      {12, strip, [this] { return bytesOf(*strip); }},
      {13, wire, [this] { return bytesOf(*wire); }},
  };
  for (const Case& entry : cases) {
    const auto before = entry.bytes();
    dialog().setRunner(cancelAfter([](PropertyFrame& frame) {
      // Every input field is changed, so that a write-back on cancel would show in the bytes
      // whichever field it came from.
      for (QWidget* child : frame.findChildren<QWidget*>()) {
        if (auto* field = dynamic_cast<TIn*>(child)) field->setText("42");
      }
    }));
    EXPECT_FALSE(edit(entry.kind, entry.object));
    EXPECT_EQ(entry.bytes(), before) << int(entry.kind);
    EXPECT_FALSE(undo().IsModified(nullptr)) << int(entry.kind);
  }
  // The main window's pen list must not have been renamed either; it is not part of the stored
  // bytes compared above.
  EXPECT_EQ(pens.entries()[4].name, "Stift 4");
}

}  // namespace
}  // namespace kd
