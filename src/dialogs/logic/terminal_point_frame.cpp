// The terminal-point frame `SKlemme1` (see sheet_object_frames.h).
#include <cstring>
#include <vector>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/field_number.h"
#include "dialogs/logic/multi_selection.h"
#include "dialogs/logic/sheet_object_frames.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Sizes the name list, the choice entries and the clamp in the strip handler. Level n sits at
// index n - 1 and carries n as its entry data, so "3/C" is index 2 with data 3.
constexpr int kMaxLevels = 4;
const char* const kLevelNames[kMaxLevels] = {"1/A", "2/B", "3/C", "4/D"};

// Flag bits of a terminal point.
constexpr std::uint8_t kAutomatic = 1;
// Lets a typed number stand although the point is automatic. Without the automatic bit a number
// can be typed in any case.
constexpr std::uint8_t kNumberCorrection = 2;
constexpr std::uint8_t kPositionCorrection = 4;
constexpr std::uint8_t kTargetChange = 8;

// The fields compared over a multi-selection.
enum Field : int {
  // Each value is a bit position for FieldBit, so the values must stay consecutive from 0 with
  // kFieldCount last, because AllFields(kFieldCount) builds the starting mask from it.
  kLabel,
  kLabelX,
  kLabelY,
  kAlign,
  kStrip,
  kAuto,
  kNumberFix,
  kGroupAuto,
  kTarget,
  kPositionFix,
  kLevel,
  kFieldCount
};

// The check marks of the flag bits.
struct FlagMark {
  const char* control;
  std::uint8_t bit;
  int field;
};
// Comparison, fill and decide all loop over this table, so a flag with a check mark needs one row
// here. A bit above the fourth would also need the 0x0F mask in writeTarget widened.
constexpr FlagMark kFlagMarks[] = {
    {"Klemm_Auto", kAutomatic, kAuto},
    {"Klemm_Ab", kNumberCorrection, kNumberFix},
    {"Klemm_Posk", kPositionCorrection, kPositionFix},
    {"Klemm_Ziel", kTargetChange, kTarget},
};

// The record's name arrays may be full to the last byte without a NUL, so the length is bounded by
// the array size.
std::string fixed(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

std::string stripText(const Klemmendefinition& strip) {
  return fixed(strip.name, sizeof strip.name) + " (" + strip.designation.c_str() + ")";
}

bool isTerminal(const Blattobjekt* object) {
  return object->type == SheetObjectType::TerminalPoint;
}

// The count covers selected sheet objects of any type, so one terminal point selected together
// with one symbol already counts as several.
bool several(const FrameContext& context) {
  return context.selection != nullptr && context.selection->sheetObjects >= 2 && context.editor.currentSheet != nullptr;
}

// The other selected terminal points of the current sheet, for the mask.
std::vector<Blattobjekt*> otherSelected(const FrameContext& context, const Blattobjekt* edited) {
  std::vector<Blattobjekt*> others;
  if (!several(context)) return others;
  for (Blattobjekt* object = context.editor.currentSheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->selected && object != edited && isTerminal(object)) others.push_back(object);
  }
  return others;
}

// The write-back's targets: the selected terminal points among the first
// `count` selected sheet objects of the current sheet, else the edited one.
std::vector<Blattobjekt*> targets(const FrameContext& context, Blattobjekt* edited) {
  // Non-terminal objects use up the count but are not collected: with a count of 3 and symbol,
  // point, point selected in list order, the walk ends after the third and two points are
  // returned.
  std::vector<Blattobjekt*> found;
  if (!several(context)) return {edited};
  int seen = 0;
  for (Blattobjekt* object = context.editor.currentSheet->sheetObjects;
       object != nullptr && seen < context.selection->sheetObjects; object = object->next) {
    if (!object->selected) continue;
    ++seen;
    if (isTerminal(object)) found.push_back(object);
  }
  // Number and position belong to the edited point: it is always written.
  bool hasEdited = false;
  for (const Blattobjekt* target : found) hasEdited |= target == edited;
  // Being first in the list has no effect on what the others receive, since decide has compared
  // everything with the edited point before the first write.
  if (!hasEdited) found.insert(found.begin(), edited);
  return found;
}

// Sets a bit for each field that differs. Number, position and function text are left out because
// they are shown and written for the edited point alone.
std::uint32_t differingFields(const Blattobjekt& a, const Blattobjekt& b) {
  std::uint32_t bits = 0;
  auto differ = [&bits](int field, bool different) {
    if (different) bits |= FieldBit(field);
  };
  differ(kLabel, !SameText(a.label, b.label));
  differ(kLabelX, a.labelX != b.labelX);
  differ(kLabelY, a.labelY != b.labelY);
  differ(kAlign, a.labelAlignment != b.labelAlignment);
  differ(kStrip, a.terminal.stripKey != b.terminal.stripKey);
  // The XOR leaves just the differing bits: flags 5 and 4 give 1, so kAuto is reported and
  // kPositionFix, set in both, is not.
  for (const FlagMark& mark : kFlagMarks) differ(mark.field, ((a.terminal.flags ^ b.terminal.flags) & mark.bit) != 0);
  differ(kGroupAuto, a.terminal.groupAutomatic != b.terminal.groupAutomatic);
  differ(kLevel, a.terminal.level != b.terminal.level);
  return bits;
}

// Key 0 stands for no strip, the data of the entry "Keine Zuordnung". Callers must expect null for
// it, as well as when no installation is current.
Klemmendefinition* stripOf(const FrameContext& context, std::int32_t key) {
  if (key == 0 || context.editor.currentInstallation == nullptr) return nullptr;
  return EditorState::FindKlemme(context.editor.currentInstallation, static_cast<std::uint32_t>(key));
}

bool fill(FrameContext& context) {
  auto* point = static_cast<Blattobjekt*>(context.object);
  if (point == nullptr) return false;
  FrameState& frame = context.frame;
  frame["Klemm_Align"].choice = context.dialog.LO_Align;

  std::uint32_t shared = AllFields(kFieldCount);
  // Starts with all fields shared and compares the edited point with each other selected one. A
  // field whose bit is missing afterwards is shown as mixed or as a grey default instead of as a
  // plain value.
  shared = CommonFieldMask(shared, otherSelected(context, point),
                           [point](const Blattobjekt* other) { return differingFields(*point, *other); });
  auto common = [shared](int field) { return (shared & FieldBit(field)) != 0; };

  ControlState& strips = frame["Klemm_Leiste"];
  strips.choice.DelListe(-1);
  // Must be added first: index 0 is also the starting value of chosenStrip, so a point without a
  // strip, or with a key that no strip of the installation has, shows this entry.
  strips.choice.AddDaten("Keine Zuordnung", 0, false);
  strips.mixed = false;
  frame["Klemm_Align"].mixed = false;
  int chosenStrip = 0;
  bool levels = false;
  if (const Anlagendefinition* installation = context.editor.currentInstallation) {
    for (const Klemmendefinition* strip = installation->terminalStrips; strip != nullptr; strip = strip->next) {
      const int position = strips.choice.AddDaten(stripText(*strip), strip->key, false);
      // The test for 0 makes the first strip with the key win should two share it; a real strip's
      // position is at least 1 because of the entry added above.
      if (chosenStrip == 0 && point->terminal.stripKey != 0 && strip->key == point->terminal.stripKey) {
        chosenStrip = position;
        levels = strip->levelCount >= 2;
      }
    }
  }
  frame["Klemm_EbeneLabel"].enabled = levels;
  ShowFieldChoice(strips, chosenStrip, common(kStrip));
  ShowFieldChoice(frame["Klemm_Align"], point->labelAlignment, common(kAlign));

  ShowFieldText(frame["Klemm_Titel"], point->label.c_str(), common(kLabel));
  ShowFieldText(frame["Klemm_XTitel"], FieldNumberText(point->labelX, 1), common(kLabelX));
  ShowFieldText(frame["Klemm_YTitel"], FieldNumberText(point->labelY, 1), common(kLabelY));
  for (const FlagMark& mark : kFlagMarks) {
    ShowFieldChecked(frame[mark.control], (point->terminal.flags & mark.bit) != 0, common(mark.field));
  }
  ShowFieldChecked(frame["Klemm_GrAuto"], point->terminal.groupAutomatic != 0, common(kGroupAuto));
  // Number and position are shown without a look at the mask, since the write-back gives the typed
  // values to the edited point only.
  frame["Klemm_Index"].setValue(std::to_string(point->terminal.number), false);
  frame["Klemm_Position"].setValue(std::to_string(point->terminal.position), false);
  frame["Klemm_Funktion"].setValue(point->function ? point->function->c_str() : "", false);

  // The whole level list, so that the point's level can be chosen even on
  // the first use; the level-list handler then cuts it to the strip.
  ControlState& level = frame["Klemm_Ebene"];
  level.choice.DelListe(-1);
  for (int at = 0; at < kMaxLevels; ++at) level.choice.AddDaten(kLevelNames[at], at + 1, false);
  // A stored level of 3 gives index 2; a level of 0 or above 4 gives -1, no choice, and the strip
  // handler run at start-up then picks the first entry.
  const int levelIndex =
      point->terminal.level >= 1 && point->terminal.level <= kMaxLevels ? point->terminal.level - 1 : -1;
  ShowFieldChoice(level, levelIndex, common(kLevel));

  std::string component;
  // Just the first linked component is looked up by its id; further links show as "..." behind its
  // name.
  if (point->idLinks != nullptr && context.editor.project != nullptr) {
    if (const Bauteildefinition* part =
            context.editor.FindBauteil(context.editor.project->components, -1, point->idLinks->id)) {
      component = fixed(part->name, sizeof part->name);
    }
    if (point->idLinks->next != nullptr) component += "...";
  }
  frame["Klemm_Bauteil"].setValue(component, false);
  // For display only: the write-back does not read this entry, and the "..." button beside it
  // opens the component list.
  frame["Klemm_Bauteil"].enabled = false;
  return true;
}

// Whether a choice or check mark is applied: with one point when it
// differs, with several also when it left its mixed state.
bool appliedMark(const FrameContext& context, const ControlState& control, bool differs) {
  // The second condition serves the other points. If the edited point is automatic, another is
  // not, and the user turns the mixed mark into a checked one, nothing differs from the edited
  // point, yet the others must still be changed.
  return differs || (several(context) && !control.mixed);
}

// Whether an entry is applied: never empty, then as for a choice (its
// mixed state is the grey default it was filled with).
bool appliedEntry(const ControlState& control, bool differs) {
  // An entry left empty changes no target. One that had a grey default is applied as soon as
  // something is typed, even the edited point's own value, so that the other points receive it
  // too.
  return !control.text.empty() && (differs || !control.defaultText.empty());
}

// The decisions are taken once, against the edited point as it was before writing. Deciding again
// per target would compare with values that the first write has already changed.
struct Applied {
  bool label = false, labelX = false, labelY = false, align = false, strip = false, level = false, groupAuto = false;
  std::uint8_t flagMask = 0;  // the flag bits whose check marks apply
  std::int32_t labelXValue = 0, labelYValue = 0, alignIndex = 0, stripKey = 0, levelValue = 0;
  std::uint8_t flagValues = 0;  // the dialog's flags
};

// Reads the dialog and changes nothing. An index below 0 means that nothing is chosen, so
// alignment, strip and level are then not applied.
Applied decide(const FrameContext& context, const Blattobjekt& point) {
  const FrameState& frame = context.frame;
  Applied applied;
  const ControlState& label = frame["Klemm_Titel"];
  applied.label = appliedEntry(label, label.text != point.label.c_str());
  const ControlState& labelX = frame["Klemm_XTitel"];
  // The 1 must match the decimals fill used for the text, otherwise an untouched coordinate could
  // read back as a different value.
  applied.labelXValue = FieldNumberValue(labelX.text, 1);
  applied.labelX = appliedEntry(labelX, applied.labelXValue != point.labelX);
  const ControlState& labelY = frame["Klemm_YTitel"];
  applied.labelYValue = FieldNumberValue(labelY.text, 1);
  applied.labelY = appliedEntry(labelY, applied.labelYValue != point.labelY);
  const ControlState& align = frame["Klemm_Align"];
  applied.alignIndex = align.choice.GetIndex();
  applied.align = applied.alignIndex >= 0 && appliedMark(context, align, applied.alignIndex != point.labelAlignment);
  const ControlState& strip = frame["Klemm_Leiste"];
  // The strip's key comes from the entry's data, not from its position in the list. "Keine
  // Zuordnung" gives 0, which takes the point out of its strip.
  applied.stripKey = static_cast<std::int32_t>(strip.choice.GetIndexZeiger());
  applied.strip =
      strip.choice.GetIndex() >= 0 && appliedMark(context, strip, applied.stripKey != point.terminal.stripKey);
  const ControlState& level = frame["Klemm_Ebene"];
  applied.levelValue = static_cast<std::int32_t>(level.choice.GetIndexZeiger());
  applied.level =
      level.choice.GetIndex() >= 0 && appliedMark(context, level, applied.levelValue != point.terminal.level);
  for (const FlagMark& mark : kFlagMarks) {
    const ControlState& control = frame[mark.control];
    // Collects every checked mark, applied or not; flagMask decides later which of these bits
    // reach a target.
    if (control.checked) applied.flagValues |= mark.bit;
    if (appliedMark(context, control, control.checked != ((point.terminal.flags & mark.bit) != 0))) {
      applied.flagMask |= mark.bit;
    }
  }
  const ControlState& group = frame["Klemm_GrAuto"];
  applied.groupAuto = appliedMark(context, group, group.checked != (point.terminal.groupAutomatic != 0));
  return applied;
}

// Moves a target out of its present strip when the chosen key differs.
std::int32_t leaveStrip(FrameContext& context, Blattobjekt& target, const Applied& applied, WriteBackResult& result) {
  // Returns the key the target is to have but leaves stripKey itself alone, because writeTarget
  // still compares the old key with the new one to see the change.
  if (!applied.strip || applied.stripKey == target.terminal.stripKey) return target.terminal.stripKey;
  if (Klemmendefinition* old = stripOf(context, target.terminal.stripKey)) {
    ++old->changeCount;
    for (Klemmfolgedefinition* entry = old->entries; entry != nullptr; entry = entry->next) {
      // The point's entry stays in the old strip's list and is only marked free. It is removed if
      // the point is later put back into that strip.
      if (entry->terminalPointId == target.objectId) entry->freeFlag = 1;
    }
  }
  result.renumberTerminals = true;
  return applied.stripKey;
}

// Runs once per target. Label, coordinates, alignment and group mark get undo entries of their
// own; strip, number, flags and level are recorded together as one block.
void writeTarget(FrameContext& context, Blattobjekt& target, bool edited, const Applied& applied,
                 WriteBackResult& result) {
  TUndo& undo = *context.editor.undoHistory;
  const FrameState& frame = context.frame;
  bool changed = false;
  if (applied.label) changed |= undo.SetText(&target.label, frame["Klemm_Titel"].text.c_str()) != 0;
  if (applied.labelX) changed |= undo.SetInt(&target.labelX, applied.labelXValue) != 0;
  if (applied.labelY) changed |= undo.SetInt(&target.labelY, applied.labelYValue) != 0;
  if (applied.align) {
    changed |= undo.SetByte22(reinterpret_cast<std::int8_t*>(&target.labelAlignment), applied.alignIndex) != 0;
  }

  TerminalPointPart& part = target.terminal;
  const std::int32_t newKey = leaveStrip(context, target, applied, result);
  // Bits outside flagMask keep the target's own value. With flags 5, mask 1 and dialog values 2
  // the result is 4: automatic is cleared, position correction stays, and the unapplied number
  // correction is ignored. Bits above the lowest four are dropped.
  const std::uint8_t newFlags =
      static_cast<std::uint8_t>(((part.flags & ~applied.flagMask) | (applied.flagValues & applied.flagMask)) & 0x0F);
  // The same rule by which SKlemme1Klemm_AutoClick enables the number entry, but evaluated on the
  // target's new flags. The two must be kept alike, or a number could be typed that is then not
  // stored.
  const bool numberAssigned = (newFlags & kNumberCorrection) != 0 || (newFlags & kAutomatic) == 0;
  const bool positionAssigned = (newFlags & kPositionCorrection) != 0;
  std::int32_t newNumber = part.number;
  std::int32_t newPosition = part.position;
  // The other targets keep their own number and position, otherwise a multi-selection would give
  // several points the same number.
  if (edited) {
    const std::int32_t number = ParseInteger(frame["Klemm_Index"].text.c_str());
    const std::int32_t position = ParseInteger(frame["Klemm_Position"].text.c_str());
    if (number != part.number && numberAssigned) newNumber = number;
    if (position != part.position && positionAssigned) newPosition = position;
  }
  const std::int32_t newLevel = applied.level ? applied.levelValue : part.level;
  const bool keyChanged = newKey != part.stripKey;
  if (keyChanged || newNumber != part.number || newPosition != part.position || newFlags != part.flags ||
      newLevel != part.level) {
    result.renumberTerminals = true;
    changed = true;
    const bool blockRecorded =
        keyChanged || newNumber != part.number || newFlags != part.flags || newLevel != part.level;
    if (blockRecorded) {
      // Has to come before the assignments below, while the target still holds its old values.
      undo.RecordFieldBlock(&target, newKey, newNumber, newPosition, newFlags, newLevel);
    } else {
      // The block leaves a position-only change unrecorded; its own entry
      // keeps it undoable.
      undo.SetInt(&part.position, newPosition);
    }
    part.flags = newFlags;
    part.level = static_cast<std::uint8_t>(newLevel);
    if (numberAssigned) part.number = newNumber;
    if (positionAssigned) part.position = newPosition;
    // The strip's change count rises even when the key stays the same, for example after a new
    // number or level alone.
    if (Klemmendefinition* strip = stripOf(context, newKey)) {
      ++strip->changeCount;
      if (keyChanged) {
        for (Klemmfolgedefinition* entry = strip->entries; entry != nullptr;) {
          // The successor is fetched first because the entry may be deleted in the next step.
          Klemmfolgedefinition* next = entry->next;
          if (entry->terminalPointId == target.objectId) context.editor.DeleteKlemmfolge(&strip->entries, entry);
          entry = next;
        }
        // Together with the loop above this leaves one entry per point. A point moved from strip 5
        // to 7 and back may still have its freed entry in 5; that one goes and a fresh one is
        // added.
        AddKlemmfolge(&strip->entries, target.objectId,
                      context.editor.currentSheet != nullptr ? context.editor.currentSheet->objectId : 0);
      }
    }
    part.stripKey = newKey;
  }
  // Handled outside the block, so a change of this mark alone asks for no renumbering.
  if (applied.groupAuto) {
    changed |= undo.SetByte21(&part.groupAutomatic, frame["Klemm_GrAuto"].checked ? 1 : 0) != 0;
  }
  result.changed |= changed;
}

// First the function text, then the fields shared with the other targets. The early return after
// the comparison does not lose the function text, which is already stored by then.
void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* point = static_cast<Blattobjekt*>(context.object);
  if (point == nullptr) return;
  TUndo& undo = *context.editor.undoHistory;
  // The function text is the edited point's alone, as for placed symbols.
  const std::string function = context.frame["Klemm_Funktion"].text;
  // The record is made only for a text that is not empty, so closing the dialog on a point without
  // one creates nothing. An existing text, unlike the label, can be emptied.
  if (!function.empty() && !point->function) point->function = std::make_unique<TextField>();
  if (point->function) result.changed |= undo.SetText(point->function.get(), function.c_str()) != 0;

  const Applied applied = decide(context, *point);
  // Number and position are compared here without regard to the correction marks; a typed value
  // that the flags do not admit is discarded in writeTarget.
  const bool any = applied.label || applied.labelX || applied.labelY || applied.align || applied.strip ||
                   applied.level || applied.groupAuto || applied.flagMask != 0 ||
                   ParseInteger(context.frame["Klemm_Index"].text.c_str()) != point->terminal.number ||
                   ParseInteger(context.frame["Klemm_Position"].text.c_str()) != point->terminal.position;
  if (!any) return;
  for (Blattobjekt* target : targets(context, point)) writeTarget(context, *target, target == point, applied, result);
}

}  // namespace

// Number entry: open when not automatic, or when automatic with correction checked. The position
// entry depends on its own correction mark alone. Only a change of the automatic mark, or
// start-up, touches whether the number correction can be used; its check stays as it was.
void SKlemme1Klemm_AutoClick(FrameState& frame, bool fromAuto) {
  const bool automatic = frame["Klemm_Auto"].checked;
  if (fromAuto) frame["Klemm_Ab"].enabled = automatic;
  frame["Klemm_Index"].enabled = !automatic || frame["Klemm_Ab"].checked;
  frame["Klemm_Position"].enabled = frame["Klemm_Posk"].checked;
}

// Fits the level list to the chosen strip by cutting or extending it, and keeps the chosen level
// where it still exists. Without a strip there is one level.
void SKlemme1Klemm_LeisteChange(FrameContext& context) {
  FrameState& frame = context.frame;
  const ControlState& strips = frame["Klemm_Leiste"];
  int count = 1;
  if (strips.choice.GetIndex() >= 0) {
    if (const Klemmendefinition* strip = stripOf(context, static_cast<std::int32_t>(strips.choice.GetIndexZeiger()))) {
      count = strip->levelCount;
    }
  }
  // A count from file data below 1 keeps one level to choose.
  count = count < 1 ? 1 : (count > kMaxLevels ? kMaxLevels : count);
  ControlState& level = frame["Klemm_Ebene"];
  ChoiceEntries& entries = level.choice;
  const int chosen = entries.GetIndex();
  if (entries.GetCount() > count) {
    // The entries to keep are copied before DelListe empties the list they come from.
    std::vector<ChoiceEntries::Entry> kept(entries.entries().begin(), entries.entries().begin() + count);
    entries.DelListe(-1);
    for (const auto& entry : kept) entries.AddDaten(entry.name, entry.data, false);
    // With four entries cut to two, a chosen "3/C" (index 2) falls back to the first level, while
    // "2/B" (index 1) stays chosen.
    entries.SetIndex(chosen >= count ? 0 : chosen);
  } else {
    // Going from one level to three adds "2/B" and "3/C" with data 2 and 3, the numbering fill
    // uses.
    while (entries.GetCount() < count) {
      const int at = entries.GetCount();
      entries.AddDaten(kLevelNames[at], at + 1, false);
    }
    entries.SetIndex(chosen);
  }
  // Covers a point whose stored level had no entry, so that a level is always chosen after this
  // handler.
  if (entries.GetIndex() < 0) entries.SetIndex(0);
  level.enabled = count > 1;
}

FrameDefinition TerminalPointFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::SKlemme1;
  using K = ControlKind;
  // Controls that name a group box are placed relative to it: "Klemm_Titel" at 8, 18 in the box at
  // 8, 56 lies at 16, 74 of the frame.
  frame.controls = {
      {K::Label, "Klemm_LeisteLabel", "Klemmleiste", 8, 10, 80, 17, 0},
      {K::Choice, "Klemm_Leiste", "", 90, 8, 191, 21, 0},
      {K::Marker, "Klemm_GrAuto", "Gruppenautomatik", 8, 32, 200, 21, 1},
      {K::GroupBox, "Klemm_TitelBox", "Titel", 8, 56, 273, 72, 2},
      {K::In, "Klemm_Titel", "Text", 8, 18, 257, 21, 0, 0, -1, "Klemm_TitelBox"},
      {K::Label, "Klemm_AlignLabel", "Ausrichtung", 8, 46, 80, 17, 0, 0, -1, "Klemm_TitelBox"},
      {K::Choice, "Klemm_Align", "", 90, 44, 175, 21, 1, 0, -1, "Klemm_TitelBox"},
      {K::GroupBox, "Klemm_PosBox", "Position", 8, 130, 273, 44, 3},
      {K::In, "Klemm_XTitel", "X", 8, 16, 124, 21, 0, 0, 1, "Klemm_PosBox"},
      {K::In, "Klemm_YTitel", "Y", 140, 16, 125, 21, 1, 0, 1, "Klemm_PosBox"},
      {K::GroupBox, "Klemm_IndexBox", "Klemmenindex", 8, 176, 273, 88, 4},
      {K::Marker, "Klemm_Auto", "Automatisch", 8, 16, 150, 21, 0, 0, -1, "Klemm_IndexBox"},
      {K::In, "Klemm_Index", "Nummer", 8, 40, 160, 21, 1, 0, 0, "Klemm_IndexBox"},
      {K::Marker, "Klemm_Ab", "Korrektur", 176, 40, 90, 21, 2, 0, -1, "Klemm_IndexBox"},
      {K::In, "Klemm_Position", "Position", 8, 62, 160, 21, 3, 0, 0, "Klemm_IndexBox"},
      {K::Marker, "Klemm_Posk", "Korrektur", 176, 62, 90, 21, 4, 0, -1, "Klemm_IndexBox"},
      {K::Label, "Klemm_EbeneLabel", "Ebene", 8, 270, 80, 17, 0},
      {K::Choice, "Klemm_Ebene", "", 90, 268, 94, 21, 5},
      // Room for the whole "Ziel Wechsel" in the program's font.
      {K::GroupBox, "Klemm_PlanBox", "Klemmenplan", 188, 266, 93, 38, 6},
      {K::Marker, "Klemm_Ziel", "Ziel Wechsel", 4, 14, 85, 21, 0, 0, -1, "Klemm_PlanBox"},
      {K::In, "Klemm_Funktion", "Funktion", 8, 306, 273, 21, 7},
      {K::Label, "Klemm_BauteilLabel", "Bauteil", 8, 334, 60, 17, 0},
      {K::In, "Klemm_Bauteil", "", 70, 332, 176, 21, 8},
      {K::Button, "Klemm_Liste", "...", 250, 332, 31, 21, 9, 0, -1, "", 0, "Bearbeiten"},
  };
  frame.fill = fill;
  // Relies on fill having run: the marks must be set before the entries are enabled by them, and
  // the strip and level must be chosen before the full level list is cut to the strip.
  frame.startUp = [](FrameContext& context) {
    SKlemme1Klemm_AutoClick(context.frame, true);
    SKlemme1Klemm_LeisteChange(context);
  };
  frame.writeBack = writeBack;
  frame.handlers["Klemm_Auto"] = [](FrameContext& context) { SKlemme1Klemm_AutoClick(context.frame, true); };
  // Both correction marks pass false, since they only open or close their entries and must not
  // change whether the number correction itself can be used.
  frame.handlers["Klemm_Ab"] = [](FrameContext& context) { SKlemme1Klemm_AutoClick(context.frame, false); };
  frame.handlers["Klemm_Posk"] = [](FrameContext& context) { SKlemme1Klemm_AutoClick(context.frame, false); };
  frame.handlers["Klemm_Leiste"] = SKlemme1Klemm_LeisteChange;
  frame.handlers["Klemm_Liste"] = [](FrameContext& context) { context.host.showComponentList(); };
  return frame;
}

}  // namespace kd
