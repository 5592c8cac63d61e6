// The Qt-free tables and helpers of the properties dialog: dispatch,
// recorder policies, the sheet-number check, the colour list and the
// multi-selection rule.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/logic/colour_choices.h"
#include "dialogs/logic/multi_selection.h"
#include "dialogs/logic/object_properties_state.h"
#include "dialogs/logic/properties_dispatch.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "platform/core/cp1252.h"

namespace kd {
namespace {

using namespace cp1252;

// Passed as the sheet kind when there is no current sheet. Kind 0 then yields no frame, while kind
// 10 still yields Blatt1.
constexpr int kNoSheet = -1;

// The rows vary the object type only for kind 4 and the element kind only for kind 6, since there
// these values pick the frame. Kind 5 has no row: it is answered by DispatchSelection with a
// prompt and not with a frame.
TEST(PropertiesDispatch, ChoosesTheFrameOfEveryKind) {
  struct Row {
    std::uint8_t kind;
    std::uint8_t objectType;
    std::uint8_t elementKind;
    int sheetKind;
    // std::nullopt is the expected answer where no frame exists, so one comparison covers both
    // outcomes.
    std::optional<FrameSlot> frame;
  };
  const Row rows[] = {
      {0, 0, 0, SheetKind::Schaltplan, FrameSlot::Blatt1},
      {0, 0, 0, SheetKind::LastDrawingSheet, FrameSlot::Blatt1},
      {0, 0, 0, SheetKind::SymbolEditing, std::nullopt},
      {0, 0, 0, SheetKind::ComponentEditing, std::nullopt},
      {0, 0, 0, kNoSheet, std::nullopt},
      {1, 0, 0, 3, FrameSlot::Symbol1},
      {2, 0, 0, 3, FrameSlot::SVerbindung1},
      {3, 0, 0, 3, FrameSlot::Symbol1},
      {4, SheetObjectType::TerminalPoint, 0, 3, FrameSlot::SKlemme1},
      {4, SheetObjectType::BusbarPoint, 0, 3, FrameSlot::SammelS1},
      {4, SheetObjectType::CrossReference, 0, 3, FrameSlot::SVerweis1},
      {4, SheetObjectType::Reserved, 0, 3, std::nullopt},
      {4, SheetObjectType::ContactMirror, 0, 3, std::nullopt},
      {6, 0, ElementKind::Bild, 3, FrameSlot::Bild1},
      {6, 0, ElementKind::Textbox, 3, FrameSlot::Textbox1},
      {6, 0, ElementKind::Tabelle, 3, FrameSlot::STab1},
      {6, 0, ElementKind::Linie, 3, FrameSlot::Zeichen1},
      {6, 0, ElementKind::Text, 3, FrameSlot::Zeichen1},
      {7, 0, 0, 3, FrameSlot::SSchiene1},
      {8, 0, 0, 3, FrameSlot::Potential1},
      {10, 0, 0, kNoSheet, FrameSlot::Blatt1},
      {11, 0, 0, 3, FrameSlot::Stift1},
      {12, 0, 0, 3, FrameSlot::KLeiste1},
      {13, 0, 0, 3, FrameSlot::Leitung1},
      {15, 0, 0, 3, FrameSlot::Anlage1},
      {16, 0, 0, 3, FrameSlot::Grafik1},
      {19, 0, 0, 3, FrameSlot::SOwner1},
      {21, 0, 0, 3, FrameSlot::SBauteil1},
      {22, 0, 0, 3, FrameSlot::STextListe1},
      {9, 0, 0, 3, std::nullopt},
      {14, 0, 0, 3, std::nullopt},
      {17, 0, 0, 3, std::nullopt},
      {18, 0, 0, 3, std::nullopt},
      {20, 0, 0, 3, std::nullopt},
      {23, 0, 0, 3, std::nullopt},
      {24, 0, 0, 3, std::nullopt},
  };
  for (const Row& row : rows) {
    // The casts to int make the failure text show numbers, since a std::uint8_t would be streamed
    // as a character.
    EXPECT_EQ(FrameOfKind(row.kind, row.objectType, row.elementKind, row.sheetKind), row.frame)
        << "kind " << int(row.kind) << " type " << int(row.objectType) << " element " << int(row.elementKind);
  }
}

// The pointer is untyped, so the kind alone decides which record it is read as. A kind passed with
// the wrong record would be read through the wrong type.
TEST(PropertiesDispatch, ReadsTheSelectedObject) {
  Blattdefinition sheet;
  sheet.kind = SheetKind::Klemmenplan;
  // Kind 0 edits the current sheet.
  FrameDispatch current = DispatchSelection(0, nullptr, &sheet);
  EXPECT_EQ(current.action, FrameDispatch::Action::Frame);
  // The result carries the object to edit. For kind 0 the caller passes null, so the sheet has to
  // be filled in here.
  EXPECT_EQ(current.object, &sheet);
  EXPECT_EQ(DispatchSelection(0, nullptr, nullptr).action, FrameDispatch::Action::None);
  // A null object of another kind opens nothing.
  EXPECT_EQ(DispatchSelection(1, nullptr, &sheet).action, FrameDispatch::Action::None);
  // For kind 4 the frame depends on the type stored in the object itself, here CrossReference,
  // which gives SVerweis1.
  Blattobjekt marker;
  marker.type = SheetObjectType::CrossReference;
  EXPECT_EQ(DispatchSelection(4, &marker, &sheet).slot, FrameSlot::SVerweis1);
  // For kind 6 the selection is the list node, and the kind is read one step further, from the
  // element the node owns. A node without an element must therefore give None before anything is
  // read through the null pointer.
  GraphListNode node;
  node.element = std::make_unique<GraphElement>();
  node.element->kind = ElementKind::Textbox;
  EXPECT_EQ(DispatchSelection(6, &node, &sheet).slot, FrameSlot::Textbox1);
  GraphListNode emptyNode;
  EXPECT_EQ(DispatchSelection(6, &emptyNode, &sheet).action, FrameDispatch::Action::None);
  // The address of a plain int is enough here: LabelPrompt has to follow from the kind, without
  // reading a larger record behind the pointer.
  int label = 0;
  EXPECT_EQ(DispatchSelection(5, &label, &sheet).action, FrameDispatch::Action::LabelPrompt);
}

// The policy says how the undo recorder stands while a frame writes back. Only kinds 3 and 21 are
// asked with both origins, because for them the origin changes the answer from Suspended to
// Disabled.
TEST(PropertiesDispatch, RecorderPolicyOfEveryKind) {
  for (std::uint8_t kind : {1, 2, 4, 6, 19}) {
    EXPECT_EQ(RecorderPolicyOf(kind, ObjectOrigin::Project), RecorderPolicy::Recording) << int(kind);
  }
  for (std::uint8_t kind : {0, 7, 8, 10, 11, 12, 13, 15, 16}) {
    EXPECT_EQ(RecorderPolicyOf(kind, ObjectOrigin::Project), RecorderPolicy::Suspended) << int(kind);
  }
  for (std::uint8_t kind : {3, 21}) {
    EXPECT_EQ(RecorderPolicyOf(kind, ObjectOrigin::Project), RecorderPolicy::Suspended) << int(kind);
    EXPECT_EQ(RecorderPolicyOf(kind, ObjectOrigin::Library), RecorderPolicy::Disabled) << int(kind);
  }
  // Kind 22 is the one kind here with the Direct policy.
  EXPECT_EQ(RecorderPolicyOf(22, ObjectOrigin::Project), RecorderPolicy::Direct);
}

// Number 0 has graded rules: Schaltplan refuses it even with subindex 5, Klemmenplan takes 0.5 but
// not 0.0, and Deckblatt takes 0.0 as well. Negative values and a subindex above 255 are refused
// with messages of their own.
TEST(SheetNumberCheck, RefusesWhatTheSheetKindCannotTake) {
  const std::string schaltplan =
      "Die Blattnummer '0' kann nicht mit der Blatteinstellung 'Schaltplan'\nvergeben werden!";
  const std::string onlyCover =
      "Die Blattnummer '0' in Verbindung mit dem Subindex '0'\nkann nur mit der Blatteinstellung 'Deckblatt' "
      "vergeben werden!";
  struct Row {
    const char* number;
    const char* subindex;
    int kind;
    std::string message;  // empty: accepted
  };
  // The umlauts are given as UTF-8 bytes, and the literal is split after \x9F because the
  // following "e" is a hex digit and would be read as part of the escape.
  const Row rows[] = {
      {"0", "5", SheetKind::Schaltplan, schaltplan},
      {"0", "5", SheetKind::Deckblatt, ""},
      {"0", "5", SheetKind::Klemmenplan, ""},
      {"0", "0", SheetKind::Klemmenplan, onlyCover},
      {"0", "0", SheetKind::Deckblatt, ""},
      {"1", "0", SheetKind::Schaltplan, ""},
      {"2", "-1", SheetKind::Schaltplan, "Der Subindex darf nicht kleiner als 0 sein!"},
      {"2", "300", SheetKind::Schaltplan,
       "Der Subindex darf nicht gr\xC3\xB6\xC3\x9F"
       "er als 255 sein!"},
      {"-2", "0", SheetKind::Deckblatt, "Die Blattnummer darf nicht kleiner als 0 sein!"},
  };
  for (const Row& row : rows) {
    const SheetNumberCheck check = CheckSheetNumber(row.number, row.subindex, row.kind);
    // Acceptance and message are tied together: an accepted number must leave the message empty, a
    // refused one must explain itself.
    EXPECT_EQ(check.accepted, row.message.empty()) << row.number << "." << row.subindex;
    EXPECT_EQ(check.message, row.message) << row.number << "." << row.subindex;
  }
}

TEST(ColourChoices, TwentyNamedColoursFoundByValue) {
  ChoiceEntries colours;
  FillColourChoices(colours);
  // Has to stop the test on failure, since the lines below index the entries, up to number 17,
  // without a check.
  ASSERT_EQ(colours.GetCount(), 20);
  EXPECT_EQ(colours.entries()[ColourChoiceIndex(colours, RGB(128, 128, 128))].name, "Dunkel Grau");
  EXPECT_EQ(colours.entries()[ColourChoiceIndex(colours, RGB(192, 192, 192))].name, "Hell Grau");
  // No named colour has this value, so the lookup falls back to the entry for a custom colour.
  EXPECT_EQ(colours.entries()[ColourChoiceIndex(colours, RGB(12, 34, 56))].name, "Benutzerdefiniert");
  // Black is 1; 0 is "no colour".
  EXPECT_EQ(ColourChoiceIndex(colours, RGB(1, 0, 0)), 1);
  EXPECT_EQ(ColourChoiceIndex(colours, 0), 0);
  EXPECT_EQ(colours.entries()[17].name, std::string("Weiß"_w1252));
}

TEST(ColourChoices, FirstEntryNamedByElementKind) {
  ChoiceEntries colours;
  FillColourChoices(colours);
  // All calls work on the same list, so each one has to replace the text the previous kind left in
  // entry 0.
  for (std::uint8_t kind : {3, 4, 5}) {
    SetFirstColourText(colours, kind);
    EXPECT_EQ(colours.entries()[0].name, "Transparent") << int(kind);
  }
  for (std::uint8_t kind : {1, 2, 6}) {
    SetFirstColourText(colours, kind);
    EXPECT_EQ(colours.entries()[0].name, "Schwarz als Vorgabe") << int(kind);
  }
  // Only the text changes with the element kind. The value behind the entry stays 0.
  EXPECT_EQ(colours.entries()[0].data, 0);
}

TEST(ColourChoices, LoadingStopsAtTheFirstMissingText) {
  ChoiceEntries colours;
  // A null text ends the loading. With 105 missing, five entries are left, which fits ids read one
  // after the other from 100: 100 to 104 load, and nothing after the gap is added.
  FillColourChoices(colours, [](int id) { return id == 105 ? nullptr : ProgramString(id); });
  EXPECT_EQ(colours.GetCount(), 5);
}

TEST(ObjectPropertiesState, ListsOfTheConstructor) {
  ObjectPropertiesState state;
  EXPECT_EQ(state.ColourChoices.GetCount(), 20);
  EXPECT_EQ(state.AlignChoices, (std::vector<std::string>{"Links", "Mittig", "Rechts"}));
  EXPECT_EQ(state.YesNoChoices, (std::vector<std::string>{"Nein", "Ja"}));
  EXPECT_EQ(state.StateChoices[3], std::string("Gelöscht"_w1252));
  EXPECT_EQ(state.CompareChoices, (std::vector<std::string>{"=", ">=", "<="}));
  ASSERT_EQ(state.LO_Drehung.GetCount(), 4);
  EXPECT_EQ(state.LO_Drehung.entries()[3].name, std::string("270°"_w1252));
  // The value behind a rotation is not its index: entry 3 carries 4. In LO_Align, index and value
  // agree for entry 2.
  EXPECT_EQ(state.LO_Drehung.entries()[3].data, 4);
  EXPECT_EQ(state.LO_Align.entries()[2].data, 2);
  // Left uninitialised on purpose of the calls below: visibleFrame returns false while no frame is
  // shown, so slot may be read only after frameSlotByName has succeeded.
  FrameSlot slot;
  EXPECT_FALSE(state.visibleFrame(&slot));
  ASSERT_TRUE(frameSlotByName("STextListe1", &slot));
  EXPECT_EQ(slot, FrameSlot::STextListe1);
  EXPECT_STREQ(frameName(FrameSlot::SVerbindung1), "SVerbindung1");
}

// Three objects with a name each and the clicked one first.
struct Named {
  const char* name;
};

TEST(MultiSelection, MaskWalkStopsWhenNoFieldIsLeft) {
  const std::vector<Named> others = {{"B"}, {"C"}, {"D"}};
  const Named clicked{"A"};
  int compared = 0;
  // The callback returns the bits of the fields that differ, and these are taken out of the mask.
  // "B" differs from "A", the mask drops from bit 0 to nothing, and "C" and "D" are not compared
  // any more.
  const std::uint32_t shared = CommonFieldMask(AllFields(1), others, [&](const Named& other) {
    ++compared;
    return SameText(other.name, clicked.name) ? 0u : FieldBit(0);
  });
  EXPECT_EQ(shared, 0u);
  EXPECT_EQ(compared, 1);
  EXPECT_TRUE(SameText(nullptr, nullptr));
  // A missing text equals another missing text but not an empty one.
  EXPECT_FALSE(SameText("", nullptr));
}

TEST(MultiSelection, MixedFieldReachesOthersOnlyWithAValue) {
  ControlState name;
  // The last argument says that the objects do not share the value. The clicked object's "K1" then
  // becomes the default text, and value() falls back to it as long as nothing is typed.
  ShowFieldText(name, "K1", false);
  EXPECT_TRUE(name.isMixed());
  EXPECT_EQ(name.defaultText, "K1");
  EXPECT_EQ(name.value(), "K1");
  // Untouched: not written to the others, and the clicked one keeps its name.
  EXPECT_FALSE(ReachesOthers(name, false));
  name.text = "K9";
  EXPECT_TRUE(ReachesOthers(name, true));
  // A marker has no text to tell whether the user touched it, so its mixed flag decides.
  ControlState marker;
  marker.kind = ControlKind::Marker;
  ShowFieldChecked(marker, true, false);
  EXPECT_FALSE(ReachesOthers(marker, false));
  marker.mixed = false;  // the user's click left the default state
  EXPECT_TRUE(ReachesOthers(marker, false));
}

}  // namespace
}  // namespace kd
