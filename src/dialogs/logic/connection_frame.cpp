// The connection frame `SVerbindung1` (see connection_frame.h).
#include "dialogs/logic/connection_frame.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/multi_selection.h"
#include "geometry/segment_spreading.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Bits of the connection's flag word.
constexpr std::uint16_t kKeptRouteFlags = 0x003F;  // bits 0-5 belong to routing
// Together with the routing bits these are the bits that write-back builds the word from; bits 9
// to 15 are in neither set and are written as 0.
constexpr std::uint16_t kGuideLeft = 1u << 6;
constexpr std::uint16_t kGuideRight = 1u << 7;
constexpr std::uint16_t kBridge = 1u << 8;

// Bits of the label's flags.
constexpr std::uint32_t kMarking = 1u << 0;
constexpr std::uint32_t kUnderline = 1u << 1;
// Clear means the underline position of L_UAn, set that of L_UDurch, so one bit carries the pair
// of controls.
constexpr std::uint32_t kUnderlineThrough = 1u << 2;
constexpr std::uint32_t kKeptLabelFlags = 0x0000FFF8;  // bits 3-15; 16-31 are written 0
// Bit 0 of the label's `upright` byte; write-back changes this bit alone and keeps the other
// seven.
constexpr std::uint8_t kUpright = 1;

// These are the data values of the two entries in A_Verbindung. routeStateFor receives them as the
// mode, so the entry order can change without affecting the write-back, though `fill` chooses by
// position.
constexpr std::intptr_t kAutomaticData = 0;
constexpr std::intptr_t kManualData = 2;
constexpr int kLabelTextLimit = 11;

// The fields compared over a multi-selection.
enum Field : int {
  // Each value is a bit position for FieldBit, used both in the mask of common fields and in the
  // record of changed ones. A new field goes before kFieldCount, which tells AllFields how many
  // bits to set, and needs a comparison in differingFields.
  kRoute,
  kWire,
  kLeft,
  kRight,
  kBridgeField,
  kText,
  kUprightField,
  kMarkingField,
  kUnderlineField,
  kThrough,
  kFieldCount
};

// The check marks over single bits of the flag word or the label.
struct FlagMark {
  // Ties a check mark to its bit and to its comparison field, so that filling, comparing and both
  // write functions loop over the same rows.
  const char* control;
  std::uint32_t bit;
  int field;
};
constexpr FlagMark kConnectionMarks[] = {
    {"L_Ziela", kGuideLeft, kLeft},
    {"L_Zielb", kGuideRight, kRight},
    {"L_Bruecke", kBridge, kBridgeField},
};
// L_Hochkant is not listed because its bit lives in the label's separate `upright` byte, and the
// underline position is not because two controls share its bit.
constexpr FlagMark kLabelMarks[] = {
    {"L_Markierung", kMarking, kMarkingField},
    {"L_Unterstrich", kUnderline, kUnderlineField},
};

// Null stands both for a connection without a label and for a label without text.
const char* labelText(const Verbindungsdefinition& connection) {
  return connection.label ? connection.label->text.get() : nullptr;
}
// A connection without a label counts as all label flags 0.
std::uint32_t labelFlags(const Verbindungsdefinition& connection) {
  return connection.label ? connection.label->flags : 0;
}
// A connection without a label counts as not upright, in line with labelFlags.
bool upright(const Verbindungsdefinition& connection) {
  return connection.label && (connection.label->upright & kUpright) != 0;
}

// Returns one bit per field in which the two connections differ.
std::uint32_t differingFields(const Verbindungsdefinition& a, const Verbindungsdefinition& b) {
  std::uint32_t bits = 0;
  auto differ = [&bits](int field, bool different) {
    if (different) bits |= FieldBit(field);
  };
  differ(kRoute, a.routeState != b.routeState);
  differ(kWire, a.wireKey != b.wireKey);
  // XOR leaves just the differing bits: flags 0x0C0 against 0x040 give 0x080, which is
  // kGuideRight, so only kRight is marked among these three.
  for (const FlagMark& mark : kConnectionMarks) differ(mark.field, ((a.flags ^ b.flags) & mark.bit) != 0);
  differ(kText, !SameText(labelText(a), labelText(b)));
  differ(kUprightField, upright(a) != upright(b));
  // Because a missing label counts as 0, a connection without one and a connection whose label has
  // no flags set compare as equal here.
  const std::uint32_t labels = labelFlags(a) ^ labelFlags(b);
  for (const FlagMark& mark : kLabelMarks) differ(mark.field, (labels & mark.bit) != 0);
  differ(kThrough, (labels & kUnderlineThrough) != 0);
  return bits;
}

// Other connections matter only when at least two are selected and there is a current sheet to
// find them on; otherwise just the edited one is handled.
bool several(const FrameContext& context) {
  return context.selection != nullptr && context.selection->connections >= 2 && context.editor.currentSheet != nullptr;
}

// The other selected connections among the first `count` selected ones of
// the current sheet, in list order.
std::vector<Verbindungsdefinition*> otherSelected(const FrameContext& context, const Verbindungsdefinition* edited) {
  std::vector<Verbindungsdefinition*> others;
  if (!several(context)) return others;
  int seen = 0;
  // The edited connection counts towards `seen` although it is not returned: with three selected,
  // itself included, the result holds two. The walk stops once the selection's count is reached
  // and does not scan the rest of the sheet.
  for (Verbindungsdefinition* connection = context.editor.currentSheet->connections;
       connection != nullptr && seen < context.selection->connections; connection = connection->next) {
    if (!connection->selected) continue;
    ++seen;
    if (connection != edited) others.push_back(connection);
  }
  return others;
}

// Bounded by the array size, so a name without a terminator is not read past its end.
std::string wireName(const Leitungsdefinition& wire) {
  return std::string(wire.name, strnlen(wire.name, sizeof wire.name));
}

bool fill(FrameContext& context) {
  auto* connection = static_cast<Verbindungsdefinition*>(context.object);
  if (connection == nullptr) return false;
  FrameState& frame = context.frame;

  // Comparing each other connection with the edited one is enough: if they all equal it in a
  // field, they equal one another too. A field missing from `shared` is shown as differing.
  const std::uint32_t shared = CommonFieldMask(
      AllFields(kFieldCount), otherSelected(context, connection),
      [connection](const Verbindungsdefinition* other) { return differingFields(*connection, *other); });
  auto common = [shared](int field) { return (shared & FieldBit(field)) != 0; };

  const char* text = labelText(*connection);
  ShowFieldText(frame["L_Ader"], text != nullptr ? text : "", common(kText));

  ControlState& mode = frame["A_Verbindung"];
  // The entries are rebuilt on each fill, so filling again does not append them twice. Their order
  // matters: the call below chooses position 1 for manual and 0 for automatic.
  mode.choice.DelListe(-1);
  mode.choice.AddDaten("Automatisch", kAutomaticData, false);
  mode.choice.AddDaten("Manuell", kManualData, false);
  // Only the state RoutedByHand is shown as manual. Any other state, including those above it,
  // appears as automatic.
  ShowFieldChoice(mode, connection->routeState == RouteState::RoutedByHand ? 1 : 0, common(kRoute));

  // A key that matches no wire type (its type was deleted) shows the first
  // one, which OK then gives the connection.
  ControlState& wires = frame["L_Verbindung"];
  wires.choice.DelListe(-1);
  int chosen = -1;
  if (context.editor.project != nullptr) {
    for (const Leitungsdefinition* wire = context.editor.project->wireTypes; wire != nullptr; wire = wire->next) {
      const int position = wires.choice.AddDaten(wireName(*wire), wire->key, false);
      // The test on `chosen` keeps the first match if two wire types carry the same key.
      if (chosen < 0 && wire->key == connection->wireKey) chosen = position;
    }
  }
  // With no wire types the choice stays -1, and write-back then leaves the wire key alone.
  if (chosen < 0 && wires.choice.GetCount() > 0) chosen = 0;
  ShowFieldChoice(wires, chosen, common(kWire));

  // The route marks mean something only where the second end joins another connection.
  const bool junction = connection->end2Kind == EndKind::Junction;
  for (const FlagMark& mark : kConnectionMarks) {
    ControlState& control = frame[mark.control];
    // The bridge mark does not depend on how the second end joins; the two guide marks do.
    const bool guide = mark.bit != kBridge;
    // Without a junction a guide mark is shown unchecked even if its bit is set. If the mark is
    // not mixed, write-back takes that shown value and clears the bit.
    ShowFieldChecked(control, (guide && !junction) ? false : (connection->flags & mark.bit) != 0, common(mark.field));
    if (guide) control.enabled = junction;
  }

  const std::uint32_t flags = labelFlags(*connection);
  ShowFieldChecked(frame["L_Hochkant"], upright(*connection), common(kUprightField));
  for (const FlagMark& mark : kLabelMarks)
    ShowFieldChecked(frame[mark.control], (flags & mark.bit) != 0, common(mark.field));

  ControlState& at = frame["L_UAn"];
  ControlState& through = frame["L_UDurch"];
  // These two act as a pair of radio buttons and do not use the mixed state. When the selected
  // connections differ, neither is checked, which readControls reports as throughChosen being
  // false.
  at.mixed = through.mixed = false;
  at.checked = common(kThrough) && (flags & kUnderlineThrough) == 0;
  through.checked = common(kThrough) && (flags & kUnderlineThrough) != 0;
  // The starting state follows the edited connection's own underline bit; later clicks on
  // L_Unterstrich update it.
  at.enabled = through.enabled = (flags & kUnderline) != 0;
  return true;
}

// A route state under the chosen mode: "Automatisch" routes hand and
// special states again (0), "Manuell" keeps the present points (2).
std::uint8_t routeStateFor(std::uint8_t state, std::intptr_t mode) {
  // With 0 for RouteAnew and 2 for RoutedByHand, automatic maps 1 to 1 but 2 and 3 to 0, while
  // manual maps 0 and 1 to 2 and keeps 3. A state that already fits the mode is returned
  // unchanged, so confirming the dialog does not reroute an automatic connection.
  if (mode == kAutomaticData) {
    return state >= RouteState::RoutedByHand ? static_cast<std::uint8_t>(RouteState::RouteAnew) : state;
  }
  return state < RouteState::RoutedByHand ? static_cast<std::uint8_t>(RouteState::RoutedByHand) : state;
}

// The label text and its stored length change together.
bool setLabelText(TUndo& undo, Bezeichnungsdefinition& label, const std::string& text) {
  // A missing text and an empty one count as equal here, so no undo step is recorded for swapping
  // one with the other.
  const char* present = label.text ? label.text.get() : "";
  if (text == present) return false;
  // An empty text is stored as null, with length 0 set right after it.
  undo.RecordCString(&label.text, text.empty() ? nullptr : text.c_str());
  undo.SetInt(&label.textLength, static_cast<std::int32_t>(text.size()));
  return true;
}

// What the controls say, read once for every connection.
struct Controls {
  // Taken before the first write, so the edited connection and the others are all written from the
  // same values.
  bool routeApplied = false;  // no default entry of A_Verbindung
  std::intptr_t routeMode = 0;
  bool wireChosen = false;  // an entry of L_Verbindung is chosen
  bool wireMixed = false;
  std::int32_t wireKey = 0;
  std::string text;            // L_Ader's value
  bool textTyped = false;      // L_Ader has a text of its own
  bool throughChosen = false;  // one of the underline positions is checked
  bool through = false;
};

Controls readControls(const FrameState& frame) {
  Controls controls;
  const ControlState& mode = frame["A_Verbindung"];
  // A mixed list means the selected connections differ and the user has chosen nothing, so no
  // route state is to be touched.
  controls.routeApplied = !mode.mixed && mode.choice.GetIndex() >= 0;
  controls.routeMode = mode.choice.GetIndex() >= 0 ? mode.choice.GetIndexZeiger() : kAutomaticData;
  const ControlState& wires = frame["L_Verbindung"];
  controls.wireChosen = wires.choice.GetIndex() >= 0;
  controls.wireMixed = wires.mixed;
  controls.wireKey = controls.wireChosen ? static_cast<std::int32_t>(wires.choice.GetIndexZeiger()) : 0;
  const ControlState& text = frame["L_Ader"];
  // Text of the control's own is cut to 11 characters; when it has none, value() is taken in full.
  controls.text = text.value().substr(0, text.text.empty() ? std::string::npos : kLabelTextLimit);
  controls.textTyped = !text.text.empty();
  // Both unchecked means no position was decided, and each label then keeps its own bit.
  controls.throughChosen = frame["L_UAn"].checked || frame["L_UDurch"].checked;
  controls.through = frame["L_UDurch"].checked;
  return controls;
}

// A check mark's value for a connection: its own bit while the mark is mixed.
bool markValue(const ControlState& control, bool own) {
  return control.mixed ? own : control.checked;
}

// Must run before writeOther: it notes in `changed` which fields of the edited connection really
// took a new value, and writeOther uses that to decide what reaches the rest of the selection.
void writeEdited(FrameContext& context, Verbindungsdefinition& connection, const Controls& controls,
                 ChangedFields& changed, WriteBackResult& result) {
  TUndo& undo = *context.editor.undoHistory;
  const FrameState& frame = context.frame;
  bool any = false;
  if (controls.routeApplied) {
    const bool set =
        undo.SetRouteState(&connection.routeState, routeStateFor(connection.routeState, controls.routeMode)) != 0;
    changed.note(kRoute, set);
    any |= set;
  }
  // A mixed list leaves the wire key alone, even though an entry is chosen in it.
  if (controls.wireChosen && !controls.wireMixed) {
    const bool set = undo.SetInt(&connection.wireKey, controls.wireKey) != 0;
    changed.note(kWire, set);
    any |= set;
  }
  // The word is rebuilt from the routing bits plus the marks. With 0x0145 stored and only
  // L_Bruecke checked, 0x0005 is kept and 0x0100 added, giving 0x0105. The stored word stays
  // unchanged until SetShort, so `own` reads the old bits throughout the loop.
  std::uint16_t flags = connection.flags & kKeptRouteFlags;
  for (const FlagMark& mark : kConnectionMarks) {
    const bool own = (connection.flags & mark.bit) != 0;
    const bool value = markValue(frame[mark.control], own);
    changed.note(mark.field, value != own);
    if (value) flags |= static_cast<std::uint16_t>(mark.bit);
  }
  // One call for the whole word makes the three marks a single recorded value; the casts only
  // adapt the unsigned word to SetShort's signed type.
  any |= undo.SetShort(reinterpret_cast<std::int16_t*>(&connection.flags), static_cast<std::int16_t>(flags)) != 0;

  bool created = false;
  // A label is created only when one of these controls asks for something, so confirming the
  // dialog does not give an empty label to a connection that had none.
  if (!connection.label && (controls.textTyped || frame["L_Unterstrich"].checked || frame["L_Hochkant"].checked ||
                            frame["L_Markierung"].checked)) {
    NewBezeichnung(&connection.label);
    // Placed before its flags are written: the mark of a vertical segment
    // then belongs to what Undo and Redo give back.
    PlaceConnectionLabel(connection);
    // Creation counts as a change by itself, even if none of the later writes reports one.
    created = true;
  }
  if (Bezeichnungsdefinition* label = connection.label.get()) {
    const bool ownUpright = (label->upright & kUpright) != 0;
    const bool newUpright = markValue(frame["L_Hochkant"], ownUpright);
    changed.note(kUprightField, newUpright != ownUpright);
    any |= undo.SetByte15(&label->upright,
                          static_cast<std::uint8_t>((label->upright & ~kUpright) | (newUpright ? kUpright : 0))) != 0;
    // Starts with the three dialog bits cleared; each is then added again from its control, or
    // from the label's own value where the control is undecided.
    std::uint32_t newFlags = label->flags & kKeptLabelFlags;
    for (const FlagMark& mark : kLabelMarks) {
      const bool own = (label->flags & mark.bit) != 0;
      const bool value = markValue(frame[mark.control], own);
      changed.note(mark.field, value != own);
      if (value) newFlags |= mark.bit;
    }
    const bool ownThrough = (label->flags & kUnderlineThrough) != 0;
    // If neither position is checked, the label's own position is kept and no change is noted.
    const bool through = controls.throughChosen ? controls.through : ownThrough;
    changed.note(kThrough, through != ownThrough);
    if (through) newFlags |= kUnderlineThrough;
    any |= undo.SetUInt(&label->flags, newFlags) != 0;
    // setLabelText compares first, so writing the same text again records nothing.
    const bool text = setLabelText(undo, *label, controls.text);
    changed.note(kText, text);
    any |= text;
  }
  result.changed |= any || created;
}

// Applies the edited values to one further selected connection. A field that was neither changed
// nor commonly set keeps this connection's own value.
void writeOther(FrameContext& context, Verbindungsdefinition& connection, const Controls& controls,
                const ChangedFields& changed, WriteBackResult& result) {
  TUndo& undo = *context.editor.undoHistory;
  const FrameState& frame = context.frame;
  bool any = false;
  if (controls.routeApplied) {
    // The new state is worked out from this connection's own state, so two connections can end in
    // different states under the same mode.
    any |= undo.SetRouteState(&connection.routeState, routeStateFor(connection.routeState, controls.routeMode)) != 0;
  }
  // An unmixed list gives its wire type to this connection as well. kWire is noted only for an
  // unmixed list, so a mixed one leaves the type as it is.
  if (controls.wireChosen && (changed.has(kWire) || !controls.wireMixed)) {
    any |= undo.SetInt(&connection.wireKey, controls.wireKey) != 0;
  }
  std::uint16_t flags = connection.flags & kKeptRouteFlags;
  for (const FlagMark& mark : kConnectionMarks) {
    const ControlState& control = frame[mark.control];
    // Where the mark does not reach the others, this connection's own bit is put back, because the
    // word starts from the routing bits alone.
    const bool value =
        ReachesOthers(control, changed.has(mark.field)) ? control.checked : (connection.flags & mark.bit) != 0;
    if (value) flags |= static_cast<std::uint16_t>(mark.bit);
  }
  any |= undo.SetShort(reinterpret_cast<std::int16_t*>(&connection.flags), static_cast<std::int16_t>(flags)) != 0;

  bool created = false;
  // The test asks what changed on the edited connection, not what is checked, so labels are not
  // handed out merely because a mark happens to be on.
  if (!connection.label && (changed.has(kUprightField) || changed.has(kMarkingField) || changed.has(kUnderlineField) ||
                            changed.has(kText))) {
    NewBezeichnung(&connection.label);
    PlaceConnectionLabel(connection);  // before its flags, as above
    created = true;
  }
  if (Bezeichnungsdefinition* label = connection.label.get()) {
    const ControlState& uprightMark = frame["L_Hochkant"];
    if (ReachesOthers(uprightMark, changed.has(kUprightField))) {
      any |= undo.SetByte15(&label->upright, static_cast<std::uint8_t>((label->upright & ~kUpright) |
                                                                       (uprightMark.checked ? kUpright : 0))) != 0;
    }
    // The mask covers all 16 low bits, unlike in writeEdited: marks that do not reach this
    // connection are skipped in the loop, so their present bits have to be in the starting value.
    std::uint32_t newFlags = label->flags & (kKeptLabelFlags | kMarking | kUnderline | kUnderlineThrough);
    for (const FlagMark& mark : kLabelMarks) {
      const ControlState& control = frame[mark.control];
      if (!ReachesOthers(control, changed.has(mark.field))) continue;
      newFlags = control.checked ? (newFlags | mark.bit) : (newFlags & ~mark.bit);
    }
    // The position is written when it changed or when one of the two controls is checked; with
    // neither, this label keeps its own.
    if (changed.has(kThrough) || controls.throughChosen) {
      newFlags = controls.through ? (newFlags | kUnderlineThrough) : (newFlags & ~kUnderlineThrough);
    }
    any |= undo.SetUInt(&label->flags, newFlags) != 0;
    // Without this test, differing texts would all be replaced by the value shown in L_Ader even
    // though nobody typed there.
    if (changed.has(kText) || controls.textTyped) any |= setLabelText(undo, *label, controls.text);
  }
  result.changed |= any || created;
}

void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* connection = static_cast<Verbindungsdefinition*>(context.object);
  if (connection == nullptr || context.editor.undoHistory == nullptr) return;
  // Read once up front; writeEdited comes next because the loop over the others depends on the
  // fields it notes.
  const Controls controls = readControls(context.frame);
  ChangedFields changed;
  writeEdited(context, *connection, controls, changed, result);
  for (Verbindungsdefinition* other : otherSelected(context, connection)) {
    writeOther(context, *other, controls, changed, result);
  }
}

}  // namespace

// Checking one guide unchecks the other, so the two are not both plainly checked after a click.
// Unchecking the clicked mark, or a mixed state on either side, leaves the other alone.
void SVerbindung1L_ZielaClick(FrameState& frame, bool fromLeft) {
  ControlState& clicked = frame[fromLeft ? "L_Ziela" : "L_Zielb"];
  ControlState& other = frame[fromLeft ? "L_Zielb" : "L_Ziela"];
  if (clicked.checked && !clicked.mixed && other.checked && !other.mixed) other.checked = false;
}

// The positions can be chosen only while the underline is definitely on; a mixed mark disables
// them too. Their check marks are kept, so switching the underline on again brings back the
// earlier position.
void SVerbindung1L_UnterstrichClick(FrameState& frame) {
  const ControlState& underline = frame["L_Unterstrich"];
  const bool enabled = underline.checked && !underline.mixed;
  frame["L_UAn"].enabled = enabled;
  frame["L_UDurch"].enabled = enabled;
}

// Clicking always checks the clicked control, even if it was checked already, and clears its
// partner. Together with the cleared mixed flags this leaves exactly one position chosen.
void SVerbindung1UnderlinePositionClick(FrameState& frame, bool through) {
  ControlState& clicked = frame[through ? "L_UDurch" : "L_UAn"];
  ControlState& other = frame[through ? "L_UAn" : "L_UDurch"];
  clicked.checked = true;
  clicked.mixed = false;
  other.checked = false;
  other.mixed = false;
}

FrameDefinition ConnectionFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::SVerbindung1;
  using K = ControlKind;
  // The bridge text is split into two literals because a hex escape takes in every hex digit that
  // follows: written in one piece, the "c" of "cke" would become part of \xBC. The other umlauts
  // are followed by "h", which is no hex digit.
  frame.controls = {
      {K::Label, "A_VerbindungLabel", "Art", 8, 10, 60, 17, 0},
      {K::Choice, "A_Verbindung", "", 70, 8, 211, 21, 0},
      {K::Label, "L_VerbindungLabel", "Leitung", 8, 36, 60, 17, 0},
      {K::Choice, "L_Verbindung", "", 70, 34, 165, 21, 1},
      {K::Button, "Taste1", "Neu", 240, 34, 41, 21, 2},
      {K::Marker, "L_Ziela", "Zielf\xC3\xBChrung Links/Oben", 8, 62, 273, 21, 3},
      {K::Marker, "L_Zielb", "Zielf\xC3\xBChrung Rechts/Unten", 8, 84, 273, 21, 4},
      {K::Marker, "L_Bruecke",
       "Verbindung ist Br\xC3\xBC"
       "cke",
       8, 106, 273, 21, 5},
      {K::GroupBox, "GroupBox1", "Bezeichnung (%O = Leitung)", 8, 132, 273, 140, 6},
      {K::In, "L_Ader", "Text", 8, 18, 257, 21, 0, 0, -1, "GroupBox1", kLabelTextLimit},
      {K::Marker, "L_Hochkant", "Hochkant", 8, 44, 120, 21, 1, 0, -1, "GroupBox1"},
      {K::Marker, "L_Markierung", "Markierung", 136, 44, 120, 21, 2, 0, -1, "GroupBox1"},
      {K::Marker, "L_Unterstrich", "Unterstrichen", 8, 68, 120, 21, 3, 0, -1, "GroupBox1"},
      {K::Marker, "L_UAn", "An Markierung", 24, 90, 230, 21, 4, 0, -1, "GroupBox1"},
      {K::Marker, "L_UDurch", "Durch Markierung", 24, 112, 230, 21, 5, 0, -1, "GroupBox1"},
  };
  frame.fill = fill;
  frame.writeBack = writeBack;
  frame.handlers["Taste1"] = [](FrameContext& context) {
    ControlState& wires = context.frame["L_Verbindung"];
    // The count before the command shows afterwards whether a type was really appended; if not, a
    // mixed list stays mixed and the wire keys are not overwritten.
    const int before = wires.choice.GetCount();
    context.host.newWireTypeForConnection();
    // The command chose the type it appended: a choice, no longer the mixed default.
    if (wires.choice.GetCount() > before) wires.mixed = false;
  };
  // The flag tells the shared function which of the two guide marks was clicked.
  frame.handlers["L_Ziela"] = [](FrameContext& context) { SVerbindung1L_ZielaClick(context.frame, true); };
  frame.handlers["L_Zielb"] = [](FrameContext& context) { SVerbindung1L_ZielaClick(context.frame, false); };
  frame.handlers["L_Unterstrich"] = [](FrameContext& context) { SVerbindung1L_UnterstrichClick(context.frame); };
  frame.handlers["L_UAn"] = [](FrameContext& context) { SVerbindung1UnderlinePositionClick(context.frame, false); };
  frame.handlers["L_UDurch"] = [](FrameContext& context) { SVerbindung1UnderlinePositionClick(context.frame, true); };
  return frame;
}

}  // namespace kd
