// The busbar-point frame `SammelS1` (see sheet_object_frames.h).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/field_number.h"
#include "dialogs/logic/sheet_object_frames.h"
#include "geometry/connection_routing.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/project_records.h"
#include "model/undo_history.h"
#include "platform/core/colorref.h"

namespace kd {

namespace {

// Positioning bits of a busbar point.
constexpr std::uint8_t kBelow = 1;
// Stored inverted to the marker `SAuto`: the bit is set when the marker is off.
constexpr std::uint8_t kByHand = 2;
constexpr COLORREF kFeedInDot = RGB(0, 192, 0);

// A field filled to its last byte has no terminator, so the length is bounded by the field's size.
std::string fixed(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The list entries carry the busbar's address as their data; the new-busbar entry carries 0, which
// comes back as null here.
Schienendefinition* busbarOf(std::intptr_t data) {
  return reinterpret_cast<Schienendefinition*>(data);
}

bool fill(FrameContext& context) {
  auto* point = static_cast<Blattobjekt*>(context.object);
  if (point == nullptr) return false;
  FrameState& frame = context.frame;
  ControlState& list = frame["SListe"];
  list.choice.DelListe(-1);
  int chosen = -1;
  frame["SEinsp"].colour = kFeedInDot;
  if (const Anlagendefinition* installation = context.editor.currentInstallation) {
    frame["SEinsp"].visible = false;
    int count = 0;
    for (Schienendefinition* busbar = installation->busbars; busbar != nullptr; busbar = busbar->next) {
      std::string potential;
      if (const Potentialdefinition* found = context.editor.FindPotential(busbar->potentialKey)) {
        potential = fixed(found->name, sizeof found->name);
      }
      // A busbar `L1` with the potential `24V` reads `L1 (24V)`; without a known potential the
      // brackets stay empty, `L1 ()`.
      const std::string text = fixed(busbar->name, sizeof busbar->name) + " (" + potential + ")";
      list.choice.AddDaten(text, reinterpret_cast<std::intptr_t>(busbar), false);
      if (chosen < 0 && busbar->objectId == point->busbar.busbarId) {
        chosen = count;
        frame["SEinsp"].visible = busbar->feedPoint != 0;
      }
      ++count;
    }
    // The new-busbar entry goes on top; the chosen busbar moves down with it.
    const std::vector<ChoiceEntries::Entry> busbars = list.choice.entries();
    // `busbars` is a copy, so the list can be emptied here and built again in the new order.
    list.choice.DelListe(-1);
    // The text needs the full count, which is why this entry is not added before the loop: two
    // busbars give `L3`.
    list.choice.AddDaten(NewBusbarEntryText(count), 0, false);
    for (const auto& entry : busbars) list.choice.AddDaten(entry.name, entry.data, false);
  } else {
    list.choice.AddDaten(NewBusbarEntryText(0), 0, false);
  }
  // The third busbar has `chosen` 2 and sits at entry 3. When none matched, entry 0 is selected,
  // and writing back in that state makes a new busbar if there is an installation.
  list.choice.SetIndex(chosen < 0 ? 0 : chosen + 1);

  frame["SMS_Unten"].checked = (point->busbar.positioning & kBelow) != 0;
  frame["SMS_Unten"].mixed = false;
  frame["SAuto"].checked = (point->busbar.positioning & kByHand) == 0;
  frame["SAuto"].mixed = false;
  // Comes after `SAuto` is set, since it derives the enabled fields from that marker.
  SammelS1SAutoClick(frame);
  // The title position passes through a conversion with one decimal, while the start point and
  // length below are whole numbers; `writeBack` has to read each field in the same way.
  frame["SMS_XTitel"].setValue(FieldNumberText(point->labelX, 1), false);
  frame["SMS_YTitel"].setValue(FieldNumberText(point->labelY, 1), false);
  frame["SMS_PosX"].setValue(std::to_string(point->x), false);
  frame["SMS_PosY"].setValue(std::to_string(point->y), false);
  frame["SMS_Laenge"].setValue(std::to_string(point->busbar.length), false);
  frame["SOffset"].setValue(BusbarOffsetText(point->busbar.stackOffset), false);
  return true;
}

void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* point = static_cast<Blattobjekt*>(context.object);
  if (point == nullptr) return;
  EditorState& editor = context.editor;
  TUndo& undo = *editor.undoHistory;
  FrameState& frame = context.frame;
  BusbarPointPart& part = point->busbar;
  bool changed = false;

  // `Unten` on and `Auto` off give 1 + 2 = 3; `Unten` off and `Auto` on give 0.
  const std::uint8_t flags =
      static_cast<std::uint8_t>((frame["SMS_Unten"].checked ? kBelow : 0) + (frame["SAuto"].checked ? 0 : kByHand));
  // Compares with the stored flags, so it has to stand before `SetByte39` overwrites them.
  // Switching to placement by hand asks for no rerouting by itself.
  bool reroute = flags != part.positioning && (flags & kByHand) == 0;
  // The stored offset has 16 bits: a typed value beyond them is held at the bound, not wrapped.
  const auto offset = static_cast<std::int16_t>(
      std::clamp<std::int64_t>(ParseFixedPoint(frame["SOffset"].value().c_str(), 1), INT16_MIN, INT16_MAX));
  if (undo.SetShort(&part.stackOffset, offset) != 0) changed = reroute = true;
  // `|=` evaluates its right side even when `changed` is already true, so no setter is skipped as
  // it would be with `||`.
  changed |= undo.SetByte39(&part.positioning, flags) != 0;

  const bool lengthChanged = undo.SetInt(&part.length, ParseInteger(frame["SMS_Laenge"].value().c_str())) != 0;
  changed |= lengthChanged;
  changed |= undo.SetInt(&point->labelX, FieldNumberValue(frame["SMS_XTitel"].value(), 1)) != 0;
  changed |= undo.SetInt(&point->labelY, FieldNumberValue(frame["SMS_YTitel"].value(), 1)) != 0;
  bool startChanged = undo.SetIntText(&point->x, frame["SMS_PosX"].value().c_str()) != 0;
  startChanged |= undo.SetIntText(&point->y, frame["SMS_PosY"].value().c_str()) != 0;
  changed |= startChanged;
  // `part.positioning` holds the new flags here. A typed start point matters only for a point
  // placed by hand; a changed offset reroutes in both modes.
  if (reroute || ((part.positioning & kByHand) != 0 && startChanged)) MarkForReroute(editor, nullptr, nullptr);

  Anlagendefinition* installation = editor.currentInstallation;
  ChoiceEntries& list = frame["SListe"].choice;
  Schienendefinition* chosen = list.GetIndex() >= 0 ? busbarOf(list.GetIndexZeiger()) : nullptr;
  if (chosen == nullptr && installation != nullptr) {
    chosen = editor.NewSchiene(installation, nullptr, true);
    if (chosen != nullptr && list.GetIndex() >= 0) {
      // The entry keeps its text but now points to the new busbar, so a further write-back finds
      // it instead of making another one.
      list.SetDaten(list.GetIndex(), list.entries()[static_cast<std::size_t>(list.GetIndex())].name,
                    reinterpret_cast<std::intptr_t>(chosen));
    }
    changed |= chosen != nullptr;
  }
  // Kept before the setter overwrites it; the old busbar is looked up with it below.
  const ObjectId previousId = part.busbarId;
  const bool busbarChanged =
      chosen != nullptr && undo.SetIdPair(&part.busbarId, UndoNotify::BusbarId, chosen->objectId) != 0;
  changed |= busbarChanged;
  if ((busbarChanged || lengthChanged) && installation != nullptr) {
    Schienendefinition* previous = EditorState::FindSchiene(installation, previousId);
    const Blattdefinition* sheet = editor.currentSheet;
    // Only a feed on the current sheet moves along; one on another sheet stays with the old
    // busbar.
    if (previous != nullptr && previous->feedPoint != 0 && sheet != nullptr &&
        previous->feedSheetId == sheet->objectId) {
      // Copied before the clearing: when only the length changed, `now` is the same busbar as
      // `previous` and gets its own values back.
      const ObjectId feedPoint = previous->feedPoint;
      const ObjectId feedSheet = previous->feedSheetId;
      undo.SetIdPair(&previous->feedPoint, UndoNotify::None, ObjectId{0});
      undo.SetIdPair(&previous->feedSheetId, UndoNotify::None, ObjectId{0});
      if (Schienendefinition* now = EditorState::FindSchiene(installation, part.busbarId)) {
        undo.SetIdPair(&now->feedPoint, UndoNotify::None, feedPoint);
        undo.SetIdPair(&now->feedSheetId, UndoNotify::None, feedSheet);
      }
    }
    EditorState::SetBlattFlagBit2(installation, 0);
  }
  result.changed |= changed;
}

}  // namespace

std::string NewBusbarEntryText(int busbarCount) {
  return "Neue Schiene \"L" + std::to_string(busbarCount + 1) + "\"";
}

std::string BusbarOffsetText(std::int32_t tenths) {
  return FormatFixedPoint(tenths, 8, 1, true);
}

// Start point and length can be typed only with `Auto` off. Both `fill` and the marker's click
// handler come through here, so the two follow one rule.
void SammelS1SAutoClick(FrameState& frame) {
  const bool byHand = !frame["SAuto"].checked;
  for (const char* name : {"SMS_PosX", "SMS_PosY", "SMS_Laenge"}) frame[name].enabled = byHand;
}

FrameDefinition BusbarPointFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::SammelS1;
  using K = ControlKind;
  // The names are the keys under which `fill`, `writeBack` and the handlers look the controls up,
  // so a rename has to be done in all of them. Positions of the controls in `SPosBox` count from
  // that box: `SAuto` at 8, 18 lies inside a box at 8, 56.
  frame.controls = {
      {K::Label, "SListeLabel", "S-Schiene", 8, 10, 70, 17, 0},
      {K::Combo, "SListe", "", 80, 8, 166, 21, 0},
      {K::Button, "Neu", "...", 250, 8, 31, 21, 1, 0, -1, "", 0, "Bearbeiten"},
      {K::Label, "SEinspLabel", "Einspeisung", 100, 34, 80, 17, 0},
      {K::Colour, "SEinsp", "", 84, 36, 12, 12, 0},
      {K::GroupBox, "SPosBox", "Positionierung", 8, 56, 273, 72, 2},
      {K::Marker, "SAuto", "Auto", 8, 18, 120, 21, 0, 0, -1, "SPosBox"},
      {K::Marker, "SMS_Unten", "Unten", 140, 18, 120, 21, 1, 0, -1, "SPosBox"},
      {K::In, "SOffset", "Y Offset", 8, 44, 160, 21, 2, 0, 1, "SPosBox"},
      {K::Label, "STitelLabel", "Titelposition", 8, 136, 90, 17, 0},
      {K::Label, "SXLabel", "X in mm", 100, 136, 80, 17, 0},
      {K::Label, "SYLabel", "Y in mm", 190, 136, 80, 17, 0},
      {K::In, "SMS_XTitel", "", 100, 154, 84, 21, 3, 0, 1},
      {K::In, "SMS_YTitel", "", 190, 154, 84, 21, 4, 0, 1},
      {K::Label, "SStartLabel", "Startpunkt", 8, 182, 90, 17, 0},
      {K::In, "SMS_PosX", "", 100, 180, 84, 21, 5, 0, 0},
      {K::In, "SMS_PosY", "", 190, 180, 84, 21, 6, 0, 0},
      {K::Label, "SLaengeLabel", "L\xC3\xA4nge", 8, 208, 90, 17, 0},
      {K::In, "SMS_Laenge", "", 100, 206, 84, 21, 7, 0, 0},
  };
  frame.fill = fill;
  frame.writeBack = writeBack;
  frame.handlers["SAuto"] = [](FrameContext& context) { SammelS1SAutoClick(context.frame); };
  frame.handlers["Neu"] = [](FrameContext& context) {
    // The chosen busbar is edited (sender -1); the new-busbar entry, or no
    // choice, makes one, which the command adds to `SListe` and chooses.
    const ChoiceEntries& list = context.frame["SListe"].choice;
    context.host.busbarFromPointFrame(list.GetIndex() >= 0 && list.GetIndexZeiger() != 0);
  };
  return frame;
}

}  // namespace kd
