// The connection frame through the driver: the common mask over several
// connections, the route marks at a junction end, routing mode and wire
// type, the label created and placed on OK, bits kept and cleared, one undo
// step, and Cancel.
#include <cstring>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/logic/connection_frame.h"
#include "geometry/segment_spreading.h"
#include "model/catalogue_records.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/stored_record.h"

namespace kd::test {
namespace {

// The stored connection, and its label's stored record and text when it has one.
std::string bytes(const Verbindungsdefinition& connection) {
  const auto stored = encodeStored(connection);
  std::string all(reinterpret_cast<const char*>(stored.data()), stored.size());
  if (const Bezeichnungsdefinition* label = connection.label.get()) {
    const auto labelBytes = encodeStored(*label);
    // The separator appears only when there is a label. A connection that gains one later
    // therefore keeps its old string as a prefix, which the undo check of the typed label relies
    // on.
    all += '|';
    all.append(reinterpret_cast<const char*>(labelBytes.data()), labelBytes.size());
    all += '|';
    // A label can exist without text, as after NewBezeichnung or after Undo, and a null pointer
    // must not be appended to a string.
    if (label->text) all += label->text.get();
  }
  return all;
}

// The buffer includes the terminator but textLength does not: "X1" takes 3 bytes and has length 2.
// The flags are set last, replacing whatever NewBezeichnung put there.
void giveLabel(Verbindungsdefinition& connection, const char* text, std::uint32_t flags) {
  Bezeichnungsdefinition* label = NewBezeichnung(&connection.label);
  const std::size_t size = std::strlen(text);
  label->text = std::make_unique<char[]>(size + 1);
  std::memcpy(label->text.get(), text, size + 1);
  label->textLength = static_cast<std::int32_t>(size);
  label->flags = flags;
}

// Points are appended, so the order of the calls is the order along the route.
void addRoutePoint(Verbindungsdefinition& connection, std::int32_t x, std::int32_t y) {
  auto* point = appendToList(connection.routePoints, new Verbindungspunkt);
  point->x = x;
  point->y = y;
}

// Puts three equal connections on the sheet, each with wire key 7 and an automatic route, so that
// any difference seen in a test was made by that test. The frame is opened on the first one;
// selectAll extends the edit to all three. Whole records are compared through their stored bytes,
// labels included.
class ConnectionFrameTest : public DialogFixture {
 protected:
  ConnectionFrameTest() {
    catalogue.add({ConnectionFrameDefinition(), {}});
    // Keys 7 and 9 become entries 0 and 1 of the wire-type choice, so choosing entry 1 means key
    // 9.
    for (auto [key, name] : {std::pair{7, "Steuer"}, std::pair{9, "Last"}}) {
      auto* wire = appendToList(editor.project->wireTypes, new Leitungsdefinition);
      wire->key = key;
      CopyFixedText(name, wire->name);
    }
    a = addConnection(*sheet, 0x601);
    b = addConnection(*sheet, 0x602);
    c = addConnection(*sheet, 0x603);
    for (Verbindungsdefinition* connection : {a, b, c}) {
      connection->wireKey = 7;
      connection->routeState = RouteState::RoutedAutomatically;
    }
  }
  // The selected marks on the objects and the count in the editor's selection describe the same
  // thing and have to be set together.
  void selectAll() {
    for (Verbindungsdefinition* connection : {a, b, c}) connection->selected = 1;
    editor.selection.connections = 3;
  }
  std::vector<std::string> all() const { return {bytes(*a), bytes(*b), bytes(*c)}; }

  using Edit = std::function<void(TObjekt_Eigenschaften&, FrameState&)>;
  // Opens the frame on `a`, records what the fill showed, lets `edit` work
  // on the frame and ends with OK or `result`.
  bool run(Edit edit, int result = kModalOk) {
    dialog().setRunner([this, edit, result](TObjekt_Eigenschaften& shown) {
      PropertyFrame* frame = shown.frame(FrameSlot::SVerbindung1);
      frame->pullState();
      // Copied before the edit, so the checks after the run see the state as filled.
      shown_ = frame->state();
      if (edit) edit(shown, frame->state());
      frame->pushState();
      // With another result the dialog ends here, after the push: the changes are in the controls,
      // but no write-back has run.
      if (result != kModalOk) return result;
      shown.Button1Click();
      return shown.result();
    });
    // The parameter has the same name as the fixture's method and hides it, hence the qualified
    // call. Kind 2 opens the connection frame.
    return DialogFixture::edit(2, a);
  }
  // Choosing an entry also has to end the mixed state. While the mark is set, OK leaves each
  // connection its own value and the chosen index would have no effect.
  static void choose(FrameState& frame, const char* control, int index) {
    frame[control].choice.SetIndex(index);
    frame[control].mixed = false;
  }
  // Runs the handler registered under the control's name on the open dialog, without a mouse
  // event. Its effects appear in the same state the edit is working on.
  static void click(TObjekt_Eigenschaften& shown, const char* control) {
    FrameContext context = shown.context(FrameSlot::SVerbindung1);
    RunFrameHandler(context, FrameSlot::SVerbindung1, control);
  }

  Verbindungsdefinition* a = nullptr;
  Verbindungsdefinition* b = nullptr;
  Verbindungsdefinition* c = nullptr;
  FrameState shown_;
};

TEST_F(ConnectionFrameTest, OkKeepsRoutingAndLabelBitsAndClearsTheUnusedOnes) {
  // Not ending on a junction: the route marks show unchecked and disabled.
  a->flags = 0xFFC5;
  giveLabel(*a, "W1", 0xFFFF0089);
  ASSERT_TRUE(run(nullptr));
  EXPECT_FALSE(shown_["L_Ziela"].checked);
  EXPECT_FALSE(shown_["L_Ziela"].enabled);
  EXPECT_FALSE(shown_["L_Zielb"].enabled);
  EXPECT_TRUE(shown_["L_Bruecke"].checked);
  EXPECT_TRUE(shown_["L_Markierung"].checked);
  // The label's flags have bit 1, the underline, clear, so its position choice is disabled.
  EXPECT_FALSE(shown_["L_UAn"].enabled);
  EXPECT_EQ(a->flags, 0x0105);              // bits 0-5 and the bridge kept, 6 and 7 and 9-15 written 0
  EXPECT_EQ(a->label->flags, 0x00000089u);  // bits 3-15 kept, 16-31 written 0
  EXPECT_STREQ(a->label->text.get(), "W1");
}

TEST_F(ConnectionFrameTest, DifferingMarksStayMixedWhileOnlyTheWireTypeChanges) {
  // One junction end on the edited connection is enough to enable the route marks; the other two
  // connections have none.
  a->end2Kind = EndKind::Junction;
  // Each mark is set on one connection and clear on the others, so both show as mixed. Writing
  // either of them on OK would change at least one of the three values.
  a->flags = 0x0040;
  b->flags = 0x0080;
  c->flags = 0x0001;
  selectAll();
  const auto before = all();
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, FrameState& frame) { choose(frame, "L_Verbindung", 1); }));
  EXPECT_TRUE(shown_["L_Ziela"].mixed);
  EXPECT_TRUE(shown_["L_Zielb"].mixed);
  EXPECT_TRUE(shown_["L_Ziela"].enabled);
  EXPECT_EQ(a->flags, 0x0040);
  EXPECT_EQ(b->flags, 0x0080);
  EXPECT_EQ(c->flags, 0x0001);
  for (Verbindungsdefinition* connection : {a, b, c}) EXPECT_EQ(connection->wireKey, 9);
  EXPECT_EQ(undo().currentStep(), 1u);
  // One step covers all three connections, so a single Undo has to restore every record.
  undo().Undo();
  EXPECT_EQ(all(), before);
}

TEST(ConnectionFrameHandlers, RouteMarksExcludeEachOtherAndUnderlineEnablesItsPositions) {
  // The handlers need only a state with the frame's controls declared, so no dialog or connection
  // is involved.
  FrameState frame;
  frame.declare(ConnectionFrameDefinition().controls);
  frame["L_Zielb"].checked = true;
  frame["L_Ziela"].checked = true;
  // The flag tells which mark was clicked: true for "L_Ziela", false for "L_Zielb". The other one
  // is cleared only if the clicked one is now checked.
  SVerbindung1L_ZielaClick(frame, true);
  EXPECT_TRUE(frame["L_Ziela"].checked);
  EXPECT_FALSE(frame["L_Zielb"].checked);
  frame["L_Zielb"].checked = true;
  SVerbindung1L_ZielaClick(frame, false);
  EXPECT_FALSE(frame["L_Ziela"].checked);
  EXPECT_TRUE(frame["L_Zielb"].checked);
  // Unchecking one leaves the other alone.
  frame["L_Zielb"].checked = false;
  SVerbindung1L_ZielaClick(frame, false);
  EXPECT_FALSE(frame["L_Ziela"].checked);

  for (bool underline : {true, false}) {
    frame["L_Unterstrich"].checked = underline;
    SVerbindung1L_UnterstrichClick(frame);
    EXPECT_EQ(frame["L_UAn"].enabled, underline);
    EXPECT_EQ(frame["L_UDurch"].enabled, underline);
  }
  // The argument names the position wanted, and the handler sets both boxes from it. The result
  // does not depend on what was checked before, so clicking the active position again cannot leave
  // both empty.
  SVerbindung1UnderlinePositionClick(frame, true);
  EXPECT_TRUE(frame["L_UDurch"].checked);
  EXPECT_FALSE(frame["L_UAn"].checked);
  SVerbindung1UnderlinePositionClick(frame, false);
  EXPECT_FALSE(frame["L_UDurch"].checked);
  EXPECT_TRUE(frame["L_UAn"].checked);
}

TEST_F(ConnectionFrameTest, RoutingModeSetsTheRouteStateAndTheMixedEntryKeepsEach) {
  struct Case {
    std::uint8_t state;
    int mode;  // 0 "Automatisch", 1 "Manuell"
    std::uint8_t expected;
  };
  // Choosing a mode acts only when it differs from the present one. Hand-made routes go to
  // RouteAnew, automatic ones to RoutedByHand, while RoutedAutomatically under mode 0 and
  // HandRouteMoved under mode 1 stay exactly as they are.
  const Case cases[] = {
      {RouteState::RoutedByHand, 0, RouteState::RouteAnew},
      {RouteState::HandRouteDrawn, 0, RouteState::RouteAnew},
      {RouteState::RoutedAutomatically, 0, RouteState::RoutedAutomatically},
      {RouteState::RouteAnew, 1, RouteState::RoutedByHand},
      {RouteState::RoutedAutomatically, 1, RouteState::RoutedByHand},
      {RouteState::HandRouteMoved, 1, RouteState::HandRouteMoved},
  };
  // The route needs points beforehand, or the check that they are kept would prove nothing.
  addRoutePoint(*a, 10, 20);
  addRoutePoint(*a, 10, 80);
  for (const Case& test : cases) {
    // The same connection serves all cases, so its state is set again for each one.
    a->routeState = test.state;
    ASSERT_TRUE(run([&test](TObjekt_Eigenschaften&, FrameState& frame) { choose(frame, "A_Verbindung", test.mode); }));
    EXPECT_EQ(a->routeState, test.expected) << int(test.state) << " " << test.mode;
    ASSERT_NE(a->routePoints, nullptr);  // the points stay: the repaint routes again
  }

  a->routeState = RouteState::RoutedByHand;
  b->routeState = RouteState::RouteAnew;
  c->routeState = RouteState::RoutedAutomatically;
  selectAll();
  ASSERT_TRUE(run(nullptr));
  EXPECT_TRUE(shown_["A_Verbindung"].mixed);
  // The index still shows the mode of the edited connection, here manual, but the mixed mark keeps
  // OK from giving it to the others.
  EXPECT_EQ(shown_["A_Verbindung"].choice.GetIndex(), 1);
  EXPECT_EQ(a->routeState, RouteState::RoutedByHand);
  EXPECT_EQ(b->routeState, RouteState::RouteAnew);
  EXPECT_EQ(c->routeState, RouteState::RoutedAutomatically);

  // Once an entry is really chosen, it applies to all three, including the one waiting to be
  // routed anew.
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, FrameState& frame) { choose(frame, "A_Verbindung", 1); }));
  for (Verbindungsdefinition* connection : {a, b, c}) EXPECT_EQ(connection->routeState, RouteState::RoutedByHand);
}

TEST_F(ConnectionFrameTest, TypedLabelReachesAllCreatesTheMissingOneAndIsOneStep) {
  // Three different starting points: one label underlined through the marking, one underlined the
  // other way, and below a connection with no label but a route to place one on.
  giveLabel(*a, "X1", 0x0004 | 0x0002);  // underlined through the marking
  giveLabel(*b, "X2", 0x0002);
  addRoutePoint(*c, 100, 200);
  addRoutePoint(*c, 100, 600);
  selectAll();
  const auto before = all();
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, FrameState& frame) { frame["L_Ader"].text = "K%O"; }));
  EXPECT_EQ(shown_["L_Ader"].text, "");
  // Differing texts leave the field empty and offer the edited connection's text only as the
  // default. Text typed into the field replaces all of them.
  EXPECT_EQ(shown_["L_Ader"].defaultText, "X1");
  EXPECT_FALSE(shown_["L_UAn"].checked);  // underline-through differs: neither position
  EXPECT_FALSE(shown_["L_UDurch"].checked);
  for (Verbindungsdefinition* connection : {a, b, c}) {
    ASSERT_NE(connection->label, nullptr);
    EXPECT_STREQ(connection->label->text.get(), "K%O");
    EXPECT_EQ(connection->label->textLength, 3);
  }
  EXPECT_EQ(a->label->flags & 0x0004, 0x0004u);  // each keeps its own bit 2
  EXPECT_EQ(b->label->flags & 0x0004, 0u);
  // The new label is placed as the placement places it.
  Verbindungsdefinition expected;
  addRoutePoint(expected, 100, 200);
  addRoutePoint(expected, 100, 600);
  NewBezeichnung(&expected.label);
  PlaceConnectionLabel(expected);
  EXPECT_EQ(c->label->anchorX, expected.label->anchorX);
  EXPECT_EQ(c->label->anchorY, expected.label->anchorY);
  EXPECT_EQ(c->label->flags, expected.label->flags);
  EXPECT_EQ(c->label->shiftMax, expected.label->shiftMax);

  EXPECT_EQ(undo().currentStep(), 1u);
  undo().Undo();
  EXPECT_EQ(bytes(*a), before[0]);
  EXPECT_EQ(bytes(*b), before[1]);
  // The label record made on OK is not recorded; Undo takes its text back.
  EXPECT_EQ(bytes(*c).substr(0, before[2].size()), before[2]);
  EXPECT_EQ(c->label->text, nullptr);
  // Redo gives the label back as placed: beside its vertical segment.
  undo().Redo();
  EXPECT_STREQ(c->label->text.get(), "K%O");
  EXPECT_EQ(c->label->flags, expected.label->flags);
}

// A label made on the edited connection itself keeps its placement through
// Undo and Redo: the mark of a vertical segment is part of what is recorded
// (without it the redone label's tick stayed behind when the text was moved).
TEST_F(ConnectionFrameTest, ALabelMadeOnOkKeepsItsVerticalPlacementThroughUndoAndRedo) {
  // Both points have x = 1500, so the only segment is vertical and the placement sets
  // kLabelOnVerticalSegment.
  addRoutePoint(*a, 1500, 1150);
  addRoutePoint(*a, 1500, 1400);
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, FrameState& frame) {
    frame["L_Ader"].text = "ABC";
    frame["L_Markierung"].checked = true;
  }));
  ASSERT_NE(a->label, nullptr);
  // Holds the placement bit together with the marking checked above. Undo has to take away only
  // the marking, and Redo has to bring back exactly this value.
  const std::uint32_t made = a->label->flags;
  EXPECT_EQ(made & kLabelOnVerticalSegment, kLabelOnVerticalSegment);
  undo().Undo();
  EXPECT_EQ(a->label->flags, kLabelOnVerticalSegment);  // still placed, no longer marked
  undo().Redo();
  EXPECT_EQ(a->label->flags, made);
  EXPECT_STREQ(a->label->text.get(), "ABC");
}

TEST_F(ConnectionFrameTest, WireTypeChoiceMixedAndDangling) {
  b->wireKey = 9;
  selectAll();
  ASSERT_TRUE(run(nullptr));
  EXPECT_TRUE(shown_["L_Verbindung"].mixed);
  // Index 0 is the wire type of the edited connection. OK without a choice must not pass its key 7
  // to the second connection, which keeps 9.
  EXPECT_EQ(shown_["L_Verbindung"].choice.GetIndex(), 0);
  EXPECT_EQ(a->wireKey, 7);
  EXPECT_EQ(b->wireKey, 9);
  EXPECT_EQ(c->wireKey, 7);

  // Returns to a single connection by clearing the marks and lowering the count together, so that
  // the rest of the test writes only to the first one.
  for (Verbindungsdefinition* connection : {a, b, c}) connection->selected = 0;
  editor.selection.connections = 1;
  a->wireKey = 42;  // matches no wire type: the first is shown, and OK gives it
  ASSERT_TRUE(run(nullptr));
  EXPECT_EQ(shown_["L_Verbindung"].choice.GetIndex(), 0);
  EXPECT_EQ(shown_["L_Verbindung"].choice.GetCount(), 2);
  EXPECT_EQ(a->wireKey, 7);
  // The first OK changed nothing and recorded no step; the only step comes from replacing key 42.
  EXPECT_EQ(undo().currentStep(), 1u);
}

TEST_F(ConnectionFrameTest, CancelChangesNothingButANewWireTypeStays) {
  giveLabel(*a, "X1", 0);
  selectAll();
  const auto before = all();
  // Stands in for the host's part when the button asks for a new wire type: the record goes into
  // the project's list, and an entry with the same key is added to the open frame's choice and
  // selected.
  host.newWireType = [this] {
    auto* wire = appendToList(editor.project->wireTypes, new Leitungsdefinition);
    wire->key = 11;
    // This is the state object the edit receives as its frame, so the new entry is visible there
    // right after the click.
    ChoiceEntries& wires = dialog().frame(FrameSlot::SVerbindung1)->state()["L_Verbindung"].choice;
    wires.SetIndex(wires.AddDaten("Neu", 11, false));
  };
  ASSERT_FALSE(run(
      [](TObjekt_Eigenschaften& shown, FrameState& frame) {
        frame["L_Ader"].text = "neu";
        frame["L_Markierung"].checked = true;
        choose(frame, "A_Verbindung", 1);
        click(shown, "Taste1");
        EXPECT_FALSE(frame["L_Verbindung"].mixed);
        // The result is the key of the new entry, 11, not its position 2.
        EXPECT_EQ(frame["L_Verbindung"].choice.GetIndexZeiger(), 11);
      },
      kModalCancel));
  EXPECT_EQ(all(), before);
  // Cancel drops the frame's values, but the new wire type was added to the project directly and
  // stays as the third one, without an undo step.
  EXPECT_EQ(listLength(editor.project->wireTypes), 3);
  EXPECT_EQ(undo().currentStep(), 0u);
}

}  // namespace
}  // namespace kd::test
