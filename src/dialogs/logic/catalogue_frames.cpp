// The catalogue records' frames (see catalogue_frames.h).
#include "dialogs/logic/catalogue_frames.h"

#include <string>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/field_number.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/undo_history.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

using namespace cp1252;

// The position is the pen key, 0 to 3. `FillPenChoices` indexes this table by key, so the order
// must stay and the table must have an entry for each key below `kFirstPenKey`.
constexpr const char* kBuiltInPens[] = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};
// Used for the rated current too. Values are integers with this many implied decimals, so 24 V is
// held as 24000; text and value conversion must use the same count, or the stored number shifts by
// powers of ten.
constexpr int kDecimalsVolt = 3;
constexpr int kDecimalsSection = 2;
constexpr int kDecimalsLength = 1;

void setText(ControlState& control, std::string text) {
  control.setValue(std::move(text), false);
}

// A control filled from one record has a definite state, so the mixed display is ended here.
void setChecked(ControlState& control, bool checked) {
  control.checked = checked;
  control.mixed = false;
}

void choose(ControlState& control, int index) {
  control.choice.SetIndex(index);
  control.mixed = false;
}

std::uint8_t flag(const ControlState& control) {
  return control.checked ? 1 : 0;
}

Projektdefinition* projectOf(const FrameContext& context) {
  return context.editor.project.get();
}

// The pen key of a pen choice's chosen entry; false when none is chosen
// (the record keeps its key).
bool chosenPenKey(const ControlState& control, std::int32_t* key) {
  // `key` is not touched in this case, so callers test the result before they use it.
  if (control.choice.GetIndex() < 0) return false;
  *key = static_cast<std::int32_t>(control.choice.GetIndexZeiger());
  return true;
}

// The list is filled before the choice is made, because the index refers to the fresh entries and
// filling empties the old ones.
void fillPenChoice(ControlState& control, const Projektdefinition* project, std::int32_t key) {
  FillPenChoices(control.choice, project);
  choose(control, PenChoiceIndex(project, key));
}

// --- busbar ---

bool fillBusbar(FrameContext& context) {
  // The cast is unchecked: the context must bring a record of the type that belongs to this
  // frame's slot. The same holds for the other fill and write functions here.
  auto* busbar = static_cast<Schienendefinition*>(context.object);
  if (busbar == nullptr) return false;
  FrameState& frame = context.frame;
  ChoiceEntries& potentials = frame["PListe"].choice;
  potentials.DelListe(-1);
  // Index 0 also serves as the mark for "not found yet" in the loop below.
  int chosen = potentials.AddDaten("Keine Zuordnung", 0, false);
  if (const Projektdefinition* project = projectOf(context)) {
    for (const Potentialdefinition* potential = project->potentials; potential != nullptr;
         potential = potential->next) {
      const int index = potentials.AddDaten(fixedText(potential->name), potential->key, false);
      // The test for `chosen == 0` lets the first potential with the key win; key 0 stands for no
      // potential and is not searched for.
      if (busbar->potentialKey != 0 && potential->key == busbar->potentialKey && chosen == 0) chosen = index;
    }
  }
  // A key no potential has shows no entry.
  if (busbar->potentialKey != 0 && chosen == 0) chosen = -1;
  choose(frame["PListe"], chosen);
  fillPenChoice(frame["SListe"], projectOf(context), busbar->penKey);
  setText(frame["SMS_Name"], std::string(fixedText(busbar->name)));
  setText(frame["SMS_Titel"], busbar->abbreviation.c_str());
  setChecked(frame["SQuer"], busbar->crossReferences != 0);
  setChecked(frame["SPfeile"], busbar->withArrows != 0);
  setChecked(frame["SKlemm"], busbar->terminals != 0);
  setChecked(frame["SSchleife"], busbar->loopThrough != 0);
  setChecked(frame["SEnde"], busbar->autoEnd != 0);
  // Shown only; `writeBusbar` does not touch the feed point.
  frame["SEinsp"].visible = busbar->feedPoint != 0;
  return true;
}

void writeBusbar(FrameContext& context, WriteBackResult& result) {
  auto* busbar = static_cast<Schienendefinition*>(context.object);
  if (busbar == nullptr) return;
  TUndo& undo = *context.editor.undoHistory;
  FrameState& frame = context.frame;
  bool changed = false;
  // Each setter goes through the undo history and reports with a non-zero value that the field
  // changed; `|=` lets every one run whatever came before.
  changed |= undo.SetFixedText(busbar->name, frame["SMS_Name"].text.c_str()) != 0;
  changed |= undo.SetText(&busbar->abbreviation, frame["SMS_Titel"].text.c_str()) != 0;
  const auto potentialKey = static_cast<std::uint32_t>(frame["PListe"].choice.GetIndexZeiger());
  // The setter takes unsigned values, so the key is passed as the same 32 bits seen as unsigned.
  changed |= undo.SetUInt(reinterpret_cast<std::uint32_t*>(&busbar->potentialKey), potentialKey) != 0;
  changed |= undo.SetByte21(&busbar->crossReferences, flag(frame["SQuer"])) != 0;
  changed |= undo.SetByte21(&busbar->terminals, flag(frame["SKlemm"])) != 0;
  std::int32_t penKey = 0;
  // A key without a pen shows no entry, and then the busbar keeps it.
  if (chosenPenKey(frame["SListe"], &penKey)) changed |= undo.SetInt(&busbar->penKey, penKey) != 0;
  changed |= undo.SetByte21(&busbar->loopThrough, flag(frame["SSchleife"])) != 0;
  changed |= undo.SetByte21(&busbar->withArrows, flag(frame["SPfeile"])) != 0;
  changed |= undo.SetByte21(&busbar->autoEnd, flag(frame["SEnde"])) != 0;
  result.changed |= changed;
}

// --- potential ---

bool fillPotential(FrameContext& context) {
  auto* potential = static_cast<Potentialdefinition*>(context.object);
  if (potential == nullptr) return false;
  setText(context.frame["P_Name"], std::string(fixedText(potential->name)));
  setText(context.frame["P_Spannung"], FieldNumberText(potential->voltage, kDecimalsVolt));
  setText(context.frame["P_Strom"], FieldNumberText(potential->current, kDecimalsVolt));
  return true;
}

void writePotential(FrameContext& context, WriteBackResult& result) {
  auto* potential = static_cast<Potentialdefinition*>(context.object);
  if (potential == nullptr) return;
  TUndo& undo = *context.editor.undoHistory;
  FrameState& frame = context.frame;
  bool changed = false;
  changed |= undo.SetFixedText(potential->name, frame["P_Name"].text.c_str()) != 0;
  changed |= undo.SetInt(&potential->voltage, FieldNumberValue(frame["P_Spannung"].value(), kDecimalsVolt)) != 0;
  changed |= undo.SetInt(&potential->current, FieldNumberValue(frame["P_Strom"].value(), kDecimalsVolt)) != 0;
  result.changed |= changed;
}

// --- pen ---

bool fillPen(FrameContext& context) {
  auto* pen = static_cast<Stiftdefinition*>(context.object);
  if (pen == nullptr) return false;
  FrameState& frame = context.frame;
  setText(frame["Stift_Name"], std::string(fixedText(pen->name)));
  setText(frame["Stift_Breite"], FieldNumberText(pen->width, kDecimalsLength));
  // Entry position and style value are the same for 0 to 3; a higher style selects nothing and
  // then survives `writePen`.
  choose(frame["Stift_Art"], pen->style <= 3 ? pen->style : -1);
  frame["Panel2"].colour = static_cast<COLORREF>(pen->colour);
  return true;
}

void writePen(FrameContext& context, WriteBackResult& result) {
  auto* pen = static_cast<Stiftdefinition*>(context.object);
  if (pen == nullptr) return;
  EditorState& editor = context.editor;
  TUndo& undo = *editor.undoHistory;
  FrameState& frame = context.frame;
  const bool nameChanged = undo.SetFixedText(pen->name, frame["Stift_Name"].text.c_str()) != 0;
  // The editor's own pen list shows the names as well and has to follow a rename; without a
  // project or list there is nothing to bring up to date.
  if (nameChanged && editor.project != nullptr && editor.Stiftliste != nullptr) {
    // `StiftIndex` counts from 1, and 0 means that the project does not have the key. Position 1
    // becomes list entry 4, the first one behind entries 0 to 3.
    const int position = EditorState::StiftIndex(editor.project->pens, pen->key);
    // Behind the four built-in pens.
    if (position > 0) editor.Stiftliste->SetDaten(position + 3, fixedText(pen->name), pen->key);
  }
  bool changed = nameChanged;
  changed |= undo.SetInt(&pen->width, FieldNumberValue(frame["Stift_Breite"].value(), kDecimalsLength)) != 0;
  const int style = frame["Stift_Art"].choice.GetIndex();
  // Without this test, -1 would be cast to 255 and stored as the style.
  if (style >= 0) changed |= undo.SetByte29(&pen->style, static_cast<std::uint8_t>(style)) != 0;
  changed |= undo.SetPointer(&pen->colour, static_cast<std::int32_t>(frame["Panel2"].colour)) != 0;
  result.changed |= changed;
}

// --- terminal strip ---

bool fillStrip(FrameContext& context) {
  auto* strip = static_cast<Klemmendefinition*>(context.object);
  if (strip == nullptr) return false;
  FrameState& frame = context.frame;
  setText(frame["K_Name"], std::string(fixedText(strip->name)));
  setText(frame["K_Titel"], strip->designation.c_str());
  setText(frame["K_XTitel"], FieldNumberText(strip->titleX, kDecimalsLength));
  setText(frame["K_YTitel"], FieldNumberText(strip->titleY, kDecimalsLength));
  setText(frame["K_Anzahl"], std::to_string(strip->terminalCount));
  // Looked up by the entry's data and not by position: two levels match the data 2 at position 1.
  // The entries come from `InitCatalogueFrameState`, which has to run first; a count outside 1 to
  // 4 selects nothing.
  int levels = -1;
  const auto& entries = frame["K_Ebenen"].choice.entries();
  for (std::size_t position = 0; position < entries.size(); ++position) {
    if (entries[position].data == strip->levelCount) levels = static_cast<int>(position);
  }
  choose(frame["K_Ebenen"], levels);
  ControlState& installations = frame["K_Anlage"];
  // Selects nothing for a strip whose installation the project lacks.
  EditorState::FillAnlageAuswahl(&installations.choice,
                                 projectOf(context) != nullptr ? projectOf(context)->installations : nullptr, false,
                                 strip->owner);
  // Whatever entry the filling left selected is accepted only if its data is the owner's address;
  // otherwise the choice is cleared rather than showing another installation.
  if (strip->owner == nullptr ||
      installations.choice.GetIndexZeiger() != reinterpret_cast<std::intptr_t>(strip->owner)) {
    installations.choice.SetIndex(-1);
  }
  installations.mixed = false;
  // The installation is for display only; `writeStrip` never reads this control.
  installations.enabled = false;
  return true;
}

void writeStrip(FrameContext& context, WriteBackResult& result) {
  auto* strip = static_cast<Klemmendefinition*>(context.object);
  if (strip == nullptr) return;
  EditorState& editor = context.editor;
  TUndo& undo = *editor.undoHistory;
  FrameState& frame = context.frame;
  const bool nameChanged = undo.SetFixedText(strip->name, frame["K_Name"].text.c_str()) != 0;
  // `Klemmliste` is touched only for a strip of the current installation; a rename elsewhere
  // leaves it alone.
  if (nameChanged && strip->owner != nullptr && strip->owner == editor.currentInstallation &&
      editor.Klemmliste != nullptr) {
    // Entry 0 of the list is "Keine Zuordnung".
    const int position = EditorState::KlemmeIndex(strip->owner, static_cast<std::uint32_t>(strip->key));
    // Position 1 is entry 1, as the leading entry takes place 0; the pen list needs +3 and the
    // wire list -1 for the same step.
    if (position > 0) editor.Klemmliste->SetDaten(position, fixedText(strip->name), strip->key);
  }
  bool changed = nameChanged;
  changed |= undo.SetText(&strip->designation, frame["K_Titel"].text.c_str()) != 0;
  changed |= undo.SetInt(&strip->titleX, FieldNumberValue(frame["K_XTitel"].value(), kDecimalsLength)) != 0;
  changed |= undo.SetInt(&strip->titleY, FieldNumberValue(frame["K_YTitel"].value(), kDecimalsLength)) != 0;
  changed |= undo.SetIntText(&strip->terminalCount, frame["K_Anzahl"].value().c_str()) != 0;
  // With no entry chosen the strip keeps its level count, which may be one the list does not
  // offer.
  if (frame["K_Ebenen"].choice.GetIndex() >= 0) {
    changed |=
        undo.SetInt(&strip->levelCount, static_cast<std::int32_t>(frame["K_Ebenen"].choice.GetIndexZeiger())) != 0;
  }
  result.changed |= changed;
}

// --- wire type ---

bool fillWireType(FrameContext& context) {
  auto* wire = static_cast<Leitungsdefinition*>(context.object);
  if (wire == nullptr) return false;
  FrameState& frame = context.frame;
  setText(frame["L_Name"], std::string(fixedText(wire->name)));
  setText(frame["L_Quer"], FieldNumberText(wire->crossSection, kDecimalsSection));
  setText(frame["L_Anzahl"], std::to_string(wire->coreCount));
  frame["Farbe"].colour = static_cast<COLORREF>(wire->colour);
  // Only 0 to 2 have an entry; another marking shows none and is kept by `writeWireType`.
  choose(frame["Kennz_Art"], wire->coreMarking <= 2 ? wire->coreMarking : -1);
  fillPenChoice(frame["SListe"], projectOf(context), wire->penKey);
  return true;
}

void writeWireType(FrameContext& context, WriteBackResult& result) {
  auto* wire = static_cast<Leitungsdefinition*>(context.object);
  if (wire == nullptr) return;
  EditorState& editor = context.editor;
  TUndo& undo = *editor.undoHistory;
  FrameState& frame = context.frame;
  const bool nameChanged = undo.SetFixedText(wire->name, frame["L_Name"].text.c_str()) != 0;
  if (nameChanged && editor.Leitungsliste != nullptr) {
    const int position = editor.LeitungIndex(wire->key);
    // This list has no leading entry, so position 1 belongs to entry 0.
    if (position > 0) editor.Leitungsliste->SetDaten(position - 1, fixedText(wire->name), wire->key);
  }
  bool changed = nameChanged;
  const int marking = frame["Kennz_Art"].choice.GetIndex();
  if (marking >= 0) changed |= undo.SetByte31(&wire->coreMarking, static_cast<std::uint8_t>(marking)) != 0;
  changed |= undo.SetPointer(&wire->colour, static_cast<std::int32_t>(frame["Farbe"].colour)) != 0;
  changed |= undo.SetInt(&wire->crossSection, FieldNumberValue(frame["L_Quer"].value(), kDecimalsSection)) != 0;
  changed |= undo.SetIntText(&wire->coreCount, frame["L_Anzahl"].value().c_str()) != 0;
  std::int32_t penKey = 0;
  if (chosenPenKey(frame["SListe"], &penKey)) changed |= undo.SetInt(&wire->penKey, penKey) != 0;
  result.changed |= changed;
}

// Passes the click on and changes nothing in the frame itself; a new pen reaches `SListe` through
// the host.
void Leitung1Taste1Click(FrameContext& context) {
  context.host.newPenForWireType();
}

// Emptying the list first keeps a second call from doubling the entries. The number of each pair
// becomes the entry's data.
void setChoices(ControlState& control, std::initializer_list<std::pair<std::string_view, std::intptr_t>> entries) {
  control.choice.DelListe(-1);
  for (const auto& [name, data] : entries) control.choice.AddDaten(name, data, false);
}

}  // namespace

// --- pen choices ---

void FillPenChoices(ChoiceEntries& list, const Projektdefinition* project) {
  // Built-in pens first, then the project's in list order. `PenChoiceIndex` calculates positions
  // from this layout, so both must change together. Without a project only the built-in pens
  // remain.
  list.DelListe(-1);
  for (int key = 0; key < kFirstPenKey; ++key) list.AddDaten(kBuiltInPens[key], key, false);
  for (const Stiftdefinition* pen = project != nullptr ? project->pens : nullptr; pen != nullptr; pen = pen->next) {
    list.AddDaten(fixedText(pen->name), pen->key, false);
  }
}

int PenChoiceIndex(const Projektdefinition* project, std::int32_t key) {
  if (key >= 0 && key < kFirstPenKey) return key;
  // `StiftIndex` starts at 1, so the first project pen lands on entry `kFirstPenKey`, directly
  // behind the built-in ones. 0 stands for no such pen.
  const int position = project != nullptr ? EditorState::StiftIndex(project->pens, key) : 0;
  // A key no pen has chooses nothing, so that OK keeps it.
  return position > 0 ? kFirstPenKey - 1 + position : -1;
}

bool RefreshPenChoices(ControlState& control, const Projektdefinition* project) {
  // The list as it should be is built aside and compared; an unchanged list is left alone with its
  // selection, and the answer is false.
  ChoiceEntries fresh;
  FillPenChoices(fresh, project);
  const auto& shown = control.choice.entries();
  // Equal sizes are required before the loop, which uses one position for both lists.
  bool same = shown.size() == fresh.entries().size();
  for (std::size_t position = 0; same && position < shown.size(); ++position) {
    same = shown[position].name == fresh.entries()[position].name &&
           shown[position].data == fresh.entries()[position].data;
  }
  if (same) return false;
  // Taken before refilling, which empties the list and with it the selection's key.
  const int chosen = control.choice.GetIndex();
  const std::intptr_t chosenKey = control.choice.GetIndexZeiger();
  FillPenChoices(control.choice, project);
  // The choice follows the key, not the position: if the pen at entry 4 goes, a chosen pen from
  // entry 5 is found at 4. If the chosen pen itself is gone, or none was chosen, nothing is
  // selected.
  int index = -1;
  if (chosen >= 0) {
    const auto& entries = control.choice.entries();
    for (std::size_t position = 0; position < entries.size() && index < 0; ++position) {
      if (entries[position].data == chosenKey) index = static_cast<int>(position);
    }
  }
  control.choice.SetIndex(index);
  return true;
}

// Opens the chooser on the colour picked last, not on the panel's. An empty function or a
// cancelled choice leaves both colours as they were; otherwise both take the new one, and the pen
// itself gets it only in `writePen`.
void Stift1Panel2Click(ControlState& panel, COLORREF& lastChosen,
                       const std::function<std::optional<COLORREF>(COLORREF initial)>& chooser) {
  if (!chooser) return;
  const std::optional<COLORREF> colour = chooser(lastChosen);
  if (!colour) return;
  lastChosen = *colour;
  panel.colour = *colour;
}

// --- definitions ---

void InitCatalogueFrameState(FrameSlot slot, FrameState& frame) {
  // Sets up what the fill functions presuppose and do not make themselves: fixed choice entries
  // and the feed dot's colour. Slots without such needs end in the default.
  switch (slot) {
    case FrameSlot::Stift1:
      // `fillPen` and `writePen` use the position as the style, so the entries must stay in the
      // order of their data.
      setChoices(frame["Stift_Art"],
                 {{"Durchgängig"_w1252, 0}, {"Gestrichelt", 1}, {"Strich Punkt", 2}, {"Gepunktet", 3}});
      break;
    case FrameSlot::Leitung1:
      setChoices(frame["Kennz_Art"], {{"Keine", 0}, {"Zahlen", 1}, {"Farbig", 2}});
      break;
    case FrameSlot::KLeiste1:
      // Here the data differs from the position (one level is entry 0), so `fillStrip` and
      // `writeStrip` go by the data.
      setChoices(frame["K_Ebenen"], {{"1", 1}, {"2 (A,B)", 2}, {"3 (A,B,C)", 3}, {"4 (A,B,C,D)", 4}});
      break;
    case FrameSlot::SSchiene1:
      frame["SEinsp"].colour = RGB(0, 192, 0);
      break;
    default:
      break;
  }
}

FrameDefinition BusbarFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::SSchiene1;
  // The captions are UTF-8 bytes (C3 BC is one letter), unlike the choice texts, which are
  // Windows-1252.
  frame.controls = {
      {ControlKind::In, "SMS_Name", "Name", 8, 8, 273, 21, 0, 96},
      {ControlKind::In, "SMS_Titel", "K\xC3\xBCrzel", 8, 34, 273, 21, 1, 96},
      {ControlKind::Label, "Label1", "Potential", 8, 64, 90, 17, 20},
      {ControlKind::Choice, "PListe", "", 104, 60, 177, 21, 10},
      {ControlKind::Label, "Label2", "Stift", 8, 90, 90, 17, 21},
      {ControlKind::Choice, "SListe", "", 104, 86, 177, 21, 11},
      {ControlKind::Marker, "SQuer", "Querverweise", 8, 120, 130, 17, 12},
      {ControlKind::Marker, "SPfeile", "mit Pfeilen", 144, 120, 130, 17, 13},
      {ControlKind::Marker, "SKlemm", "Klemmen", 8, 144, 130, 17, 14},
      {ControlKind::Marker, "SSchleife", "Durchschleifung", 144, 144, 130, 17, 15},
      {ControlKind::Marker, "SEnde", "Autoende", 8, 168, 130, 17, 16},
      {ControlKind::Label, "Label3", "Einspeisung", 144, 168, 100, 17, 22},
      {ControlKind::Colour, "SEinsp", "", 250, 170, 12, 12, 23},
  };
  frame.fill = fillBusbar;
  frame.writeBack = writeBusbar;
  return frame;
}

FrameDefinition PotentialFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Potential1;
  // The decimals given to the two fields have to match those in `fillPotential` and
  // `writePotential`.
  frame.controls = {
      {ControlKind::In, "P_Name", "Name", 8, 8, 273, 21, 0, 96},
      {ControlKind::In, "P_Spannung", "Nennspannung", 8, 34, 220, 21, 1, 96, kDecimalsVolt},
      {ControlKind::Label, "Label1", "V", 234, 38, 40, 17, 20},
      {ControlKind::In, "P_Strom", "Nennstrom", 8, 60, 220, 21, 2, 96, kDecimalsVolt},
      {ControlKind::Label, "Label2", "A", 234, 64, 40, 17, 21},
  };
  frame.fill = fillPotential;
  frame.writeBack = writePotential;
  return frame;
}

FrameDefinition PenFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Stift1;
  frame.controls = {
      {ControlKind::In, "Stift_Name", "Name", 8, 8, 273, 21, 0, 96},
      {ControlKind::In, "Stift_Breite", "Breite in mm", 8, 34, 200, 21, 1, 96, kDecimalsLength},
      {ControlKind::Label, "Label1", "Stiftart", 8, 64, 90, 17, 20},
      {ControlKind::Choice, "Stift_Art", "", 104, 60, 177, 21, 10},
      {ControlKind::Label, "Label2", "Farbe", 8, 92, 90, 17, 21},
      {ControlKind::Colour, "Panel2", "", 104, 88, 60, 21, 11},
  };
  frame.fill = fillPen;
  frame.writeBack = writePen;
  return frame;
}

FrameDefinition StripFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::KLeiste1;
  // The caption of `Label3` is split because a hex escape takes in every hex digit that follows:
  // without the break, the `b` of the next part would join `\xBC`.
  frame.controls = {
      {ControlKind::Label, "Label1", "Anlage", 8, 12, 90, 17, 20},
      {ControlKind::Choice, "K_Anlage", "", 104, 8, 177, 21, 10},
      {ControlKind::In, "K_Name", "Name", 8, 34, 273, 21, 0, 96},
      {ControlKind::In, "K_Titel", "Titel", 8, 60, 273, 21, 1, 96},
      {ControlKind::In, "K_XTitel", "X", 8, 86, 132, 21, 2, 40, kDecimalsLength},
      {ControlKind::In, "K_YTitel", "Y", 149, 86, 132, 21, 3, 40, kDecimalsLength},
      {ControlKind::In, "K_Anzahl", "Anzahl", 8, 112, 132, 21, 4, 96, 0},
      {ControlKind::Label, "Label2", "Ebenen", 149, 116, 50, 17, 21},
      {ControlKind::Choice, "K_Ebenen", "", 200, 112, 81, 21, 11},
      {ControlKind::Label, "Label3",
       "Index\xC3\xBC"
       "bersicht",
       8, 140, 200, 17, 22},
  };
  frame.fill = fillStrip;
  frame.writeBack = writeStrip;
  return frame;
}

FrameDefinition WireTypeFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Leitung1;
  frame.controls = {
      {ControlKind::In, "L_Name", "Name", 8, 8, 273, 21, 0, 96},
      {ControlKind::In, "L_Quer", "Querschnitt", 8, 34, 220, 21, 1, 96, kDecimalsSection},
      {ControlKind::Label, "Label1", "mm\xC2\xB2", 234, 38, 40, 17, 20},
      {ControlKind::In, "L_Anzahl", "Anzahl", 8, 60, 220, 21, 2, 96, 0},
      {ControlKind::Label, "Label2", "Farbe", 8, 90, 90, 17, 21},
      {ControlKind::Colour, "Farbe", "", 104, 86, 60, 21, 10},
      {ControlKind::Label, "Label3", "Kennzeichnung", 8, 116, 90, 17, 22},
      {ControlKind::Choice, "Kennz_Art", "", 104, 112, 177, 21, 11},
      {ControlKind::Label, "Label4", "Stift", 8, 142, 90, 17, 23},
      {ControlKind::Choice, "SListe", "", 104, 138, 145, 21, 12},
      {ControlKind::Button, "Taste1", "+", 256, 138, 25, 21, 13},
  };
  frame.fill = fillWireType;
  frame.writeBack = writeWireType;
  // The key must be the name of the button in the table above.
  frame.handlers = {{"Taste1", Leitung1Taste1Click}};
  return frame;
}

}  // namespace kd
