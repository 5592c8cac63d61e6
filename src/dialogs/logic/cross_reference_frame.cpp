// The cross-reference marker frame `SVerweis1` and the installation and
// sheet lists it shares with the owner frame (see sheet_object_frames.h).
#include <cstring>

#include "dialogs/logic/sheet_object_frames.h"
#include "geometry/cross_references.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_number.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Fills three dependent choice lists and writes the chosen link, title and direction back to the
// edited cross-reference marker. List entries carry the record's address as their data, so a
// choice in one list yields the record from which the next is filled: installation, then sheet,
// then partner. The fill step stores the marker in `EditedObject`; the start-up step and the event
// handlers look it up there, so it has to run before them. The two shared list functions take
// control names and a partner-filling callback through `LinkLists`, which keeps them free of
// marker details.
constexpr const char* kNone = "Keine Zuordnung";
constexpr std::uint8_t kTarget = 1;  // direction of a target marker ("Ziel")

// `strnlen` stops at the array's size, so a name that fills its field without a closing zero is
// not read past the end.
std::string fixed(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The cast is unchecked: `Record` has to be the type whose addresses were put into that list. Both
// index -1 and the "Keine Zuordnung" entry, whose data is 0, give nullptr.
template <class Record>
Record* dataOf(const ControlState& control) {
  return control.choice.GetIndex() >= 0 ? reinterpret_cast<Record*>(control.choice.GetIndexZeiger()) : nullptr;
}

// A sheet object of another type gives nullptr; the lists are then built without a stored partner
// or sheet to preselect.
Blattobjekt* editedMarker(const FrameContext& context) {
  auto* marker = static_cast<Blattobjekt*>(context.dialog.EditedObject);
  return marker != nullptr && marker->type == SheetObjectType::CrossReference ? marker : nullptr;
}

// A link with one of the three ids missing counts as no link.
bool isLinked(const CrossReferencePart& link) {
  return link.targetInstallationId != 0 && link.targetSheetId != 0 && link.targetMarkerId != 0;
}

// The direction chosen in the frame; the stored one before the radio
// buttons are filled.
std::uint8_t chosenDirection(FrameContext& context, const Blattobjekt* edited) {
  // `VW_Von` is the button captioned "Ziel" and `VW_Zu` the one captioned "Start", so a checked
  // `VW_Von` yields 1.
  const bool target = context.frame["VW_Von"].checked;
  if (target || context.frame["VW_Zu"].checked) return target ? kTarget : 0;
  return edited != nullptr ? edited->crossReference.direction : 0;
}

// The partner list: markers of the other direction on the chosen sheet. The
// direction is the one chosen in the frame, which OK writes, so a start is
// never offered a start as its partner nor a target a target.
void fillPartners(FrameContext& context, Blattdefinition* sheet) {
  ControlState& partners = context.frame["VW_Link"];
  partners.choice.DelListe(-1);
  partners.choice.AddDaten(kNone, 0, false);
  partners.mixed = false;
  const Blattobjekt* edited = editedMarker(context);
  // Without a sheet the list holds just the "Keine Zuordnung" entry.
  if (sheet == nullptr) return;
  const ObjectId partnerId = edited != nullptr ? edited->crossReference.targetMarkerId : 0;
  const std::uint8_t direction = chosenDirection(context, edited);
  int unnamed = 0;
  int chosen = 0;
  for (Blattobjekt* marker = sheet->sheetObjects; marker != nullptr; marker = marker->next) {
    if (marker->type != SheetObjectType::CrossReference || marker == edited) continue;
    // Both sides are reduced to zero or non-zero before comparing: 1 against 1 is skipped, 0
    // against 1 is kept.
    if ((marker->crossReference.direction != 0) == (direction != 0)) continue;
    std::string text = marker->label.c_str();
    // A label of "%O" counts as unnamed like an empty one. The counter runs over the listed
    // markers, so the second unnamed target reads "(2 Ziel)".
    if (text.empty() || text == "%O") {
      text = "(" + std::to_string(++unnamed) + (marker->crossReference.direction == kTarget ? " Ziel)" : " Start)");
    }
    const bool present = partnerId != 0 && marker->objectId == partnerId;
    // Markers linked already stay selectable and are just flagged. The present partner is exempt,
    // because its link is the one being edited.
    if (isLinked(marker->crossReference) && !present) text += " [Vergeben]";
    const int position = partners.choice.AddDaten(text, reinterpret_cast<std::intptr_t>(marker), false);
    if (present && chosen == 0) chosen = position;
  }
  // `chosen` is still 0, the "Keine Zuordnung" entry, when the stored partner is on another sheet
  // or has the direction now chosen for the edited marker.
  partners.choice.SetIndex(chosen);
}

// Fills the installation list and leaves sheets and partners to the start-up step. The direction
// buttons are set here because that step filters the partners by them.
bool fill(FrameContext& context) {
  auto* marker = static_cast<Blattobjekt*>(context.object);
  if (marker == nullptr) return false;
  context.dialog.EditedObject = marker;
  FrameState& frame = context.frame;
  FillLinkInstallations(context, "VW_Anlage", "VW_Blatt", "VW_Link", marker->crossReference.targetInstallationId);
  const bool target = marker->crossReference.direction == kTarget;
  frame["VW_Von"].checked = target;
  frame["VW_Zu"].checked = !target;
  frame["VW_Titel"].setValue(marker->label.c_str(), false);
  return true;
}

void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* marker = static_cast<Blattobjekt*>(context.object);
  if (marker == nullptr) return;
  EditorState& editor = context.editor;
  const FrameState& frame = context.frame;
  // The link call's effect is found by comparing this copy with the part afterwards, so the copy
  // must be taken before the call.
  const CrossReferencePart before = marker->crossReference;
  CompleteCrossReference(editor, editor.currentInstallation, editor.currentSheet, dataOf<Blattobjekt>(frame["VW_Link"]),
                         dataOf<Blattdefinition>(frame["VW_Blatt"]), dataOf<Anlagendefinition>(frame["VW_Anlage"]),
                         marker);
  bool changed = std::memcmp(&before, &marker->crossReference, sizeof before) != 0;
  TUndo& undo = *editor.undoHistory;
  // `|=` evaluates its right side even when `changed` is already true. A short-circuiting `||`
  // would skip the title or direction write after a changed link.
  changed |= undo.SetText(&marker->label, frame["VW_Titel"].text.c_str()) != 0;
  changed |= undo.SetByte21(&marker->crossReference.direction, frame["VW_Von"].checked ? kTarget : 0) != 0;
  // Or-ed in, so a change reported earlier in the same result is kept.
  result.changed |= changed;
}

// "Start" and "Ziel" act as one pair of radio buttons; the partner list
// follows the direction chosen. The clicked button has already turned over
// when this runs, so the other one tells the direction before the click: a
// click on the chosen button changes nothing and leaves the partner picked
// in the list as it is.
void chooseDirection(FrameContext& context, bool target) {
  // With "Start" set, a click on "Ziel" reads `VW_Zu` as true and refills; a second click reads it
  // as false and does not.
  const bool changed = context.frame[target ? "VW_Zu" : "VW_Von"].checked;
  context.frame["VW_Von"].checked = target;
  context.frame["VW_Zu"].checked = !target;
  // The refill reads the direction from the buttons, so both must be set before it.
  if (changed) SVerweis1VW_BlattChange(context, MarkerLinkLists(context));
}

}  // namespace

// Built afresh for each event from the edited marker. A `sheetId` of 0 preselects no sheet.
LinkLists MarkerLinkLists(const FrameContext& context) {
  LinkLists lists;
  const Blattobjekt* marker = editedMarker(context);
  lists.sheetId = marker != nullptr ? marker->crossReference.targetSheetId : 0;
  lists.fillPartners = fillPartners;
  return lists;
}

// Empties all three lists but fills just the installations; the sheet list stays empty until
// `SVerweis1VW_AnlageChange` runs. An id that matches no installation leaves "Keine Zuordnung"
// chosen.
ControlState& FillLinkInstallations(FrameContext& context, const char* installation, const char* sheet,
                                    const char* partner, ObjectId shown) {
  FrameState& frame = context.frame;
  for (const char* name : {installation, sheet, partner}) {
    frame[name].choice.DelListe(-1);
    frame[name].mixed = false;
  }
  ControlState& installations = frame[installation];
  installations.choice.AddDaten(kNone, 0, false);
  frame[partner].choice.AddDaten(kNone, 0, false);
  // An unlinked marker opens on the current installation, where a partner can be picked at once.
  if (shown == 0 && context.editor.currentInstallation != nullptr) shown = context.editor.currentInstallation->objectId;
  int chosen = 0;
  if (context.editor.project != nullptr) {
    for (Anlagendefinition* entry = context.editor.project->installations; entry != nullptr; entry = entry->next) {
      const int position = installations.choice.AddDaten(fixed(entry->name, sizeof entry->name),
                                                         reinterpret_cast<std::intptr_t>(entry), false);
      if (chosen == 0 && shown != 0 && entry->objectId == shown) chosen = position;
    }
  }
  installations.choice.SetIndex(chosen);
  return installations;
}

// Rebuilds the sheets of the chosen installation and then the partners, so the partner list cannot
// keep markers of a sheet no longer shown. The stored sheet is preselected again when its
// installation is chosen.
void SVerweis1VW_AnlageChange(FrameContext& context, const LinkLists& lists) {
  ControlState& sheets = context.frame[lists.sheet];
  sheets.choice.DelListe(-1);
  sheets.choice.AddDaten(kNone, 0, false);
  sheets.mixed = false;
  int chosen = 0;
  if (const Anlagendefinition* installation = dataOf<Anlagendefinition>(context.frame[lists.installation])) {
    for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      const std::string text = FormatBlattNummer(sheet->number) + " " + fixed(sheet->name, sizeof sheet->name);
      const int position = sheets.choice.AddDaten(text, reinterpret_cast<std::intptr_t>(sheet), false);
      if (chosen == 0 && lists.sheetId != 0 && sheet->objectId == lists.sheetId) chosen = position;
    }
  }
  sheets.choice.SetIndex(chosen);
  SVerweis1VW_BlattChange(context, lists);
}

// A null sheet is passed on too, which lets the callback clear its list. Without a callback
// nothing happens.
void SVerweis1VW_BlattChange(FrameContext& context, const LinkLists& lists) {
  if (lists.fillPartners) lists.fillPartners(context, dataOf<Blattdefinition>(context.frame[lists.sheet]));
}

FrameDefinition CrossReferenceFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::SVerweis1;
  using K = ControlKind;
  frame.controls = {
      {K::Label, "VW_AnlageLabel", "Anlage", 8, 10, 80, 17, 0},
      {K::Choice, "VW_Anlage", "", 90, 8, 191, 21, 0},
      {K::Label, "VW_BlattLabel", "Blatt", 8, 34, 80, 17, 0},
      {K::Choice, "VW_Blatt", "", 90, 32, 191, 21, 1},
      {K::Label, "VW_LinkLabel", "Verweislink", 8, 58, 80, 17, 0},
      {K::Choice, "VW_Link", "", 90, 56, 191, 21, 2},
      {K::Marker, "VW_Zu", "Start", 90, 82, 90, 21, 3},
      {K::Marker, "VW_Von", "Ziel", 190, 82, 90, 21, 4},
      {K::In, "VW_Titel", "Titel", 8, 108, 273, 21, 5},
  };
  frame.fill = fill;
  // Runs the same path as a change of installation, so opening the frame and picking by hand fill
  // the lists alike.
  frame.startUp = [](FrameContext& context) { SVerweis1VW_AnlageChange(context, MarkerLinkLists(context)); };
  frame.writeBack = writeBack;
  frame.handlers["VW_Anlage"] = [](FrameContext& context) {
    SVerweis1VW_AnlageChange(context, MarkerLinkLists(context));
  };
  frame.handlers["VW_Blatt"] = [](FrameContext& context) {
    SVerweis1VW_BlattChange(context, MarkerLinkLists(context));
  };
  frame.handlers["VW_Zu"] = [](FrameContext& context) { chooseDirection(context, false); };
  frame.handlers["VW_Von"] = [](FrameContext& context) { chooseDirection(context, true); };
  return frame;
}

}  // namespace kd
