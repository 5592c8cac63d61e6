// The placed-symbol and symbol-definition frame (see symbol_frame.h).
#include "dialogs/logic/symbol_frame.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "dialogs/dialog_host.h"
#include "dialogs/logic/multi_selection.h"
#include "geometry/connection_routing.h"
#include "geometry/symbol_geometry.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// CheckSymbolFrame compares with this kind. The fill and the write-back test for kind 3 instead
// and treat any other kind as a placed symbol.
constexpr int kPlacedSymbolKind = 1;
constexpr int kMaxAltNumber = 999;  // file data: an unbounded pad would hang the fill
// Entry data of "Benutzerdefiniert". It is negative so that it cannot meet a choice number, which
// lies between 0 and kMaxAltNumber; the write-back recognises by it that the symbol's own texts
// stay.
constexpr std::intptr_t kOwnAltTexts = -1;

// The fields compared over a multi-selection.
enum Field : int {
  // The values serve as field numbers for FieldBit, whose results are gathered in 32-bit masks, so
  // the list must not grow beyond 32 fields.
  kName,
  kTitle,
  kValue,
  kTitleX,
  kTitleY,
  kValueX,
  kValueY,
  kAlign,
  kRotation,
  kMirrorH,
  kMirrorV,
  kScale,
  kAlt,
  kPage,
  kRack,
  // Compared but not written back: the picture and alternative-text choices are offered when all
  // selected symbols show the same definition, since their entries come from the clicked symbol's
  // definition.
  kDefinition,
  kCross,
  kIndexCorrection,
  kFuse,
  // Must stay last, because AllFields takes it as the number of fields; a field added after it
  // would be missing from the starting mask.
  kFieldCount
};

const char* const kLengthFields[] = {"LO_XTitel", "LO_YTitel", "LO_XWert", "LO_YWert"};

// The formatter pads to twelve characters, so the leading blanks are cut for the edit field. The
// stored unit is a tenth: 125 is shown as twelve and a half.
std::string lengthText(std::int32_t tenths) {
  std::string text = FormatFixedPoint(tenths, 12, 1, true);
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Reads with the same single decimal that lengthText writes, so the text of an untouched field
// leads back to the stored tenths.
std::int32_t lengthValue(const std::string& text) {
  return static_cast<std::int32_t>(ParseFixedPoint(text.c_str(), 1));
}

// Turns the rotation code in the low three bits into a position in the rotation list; the mirror
// bits are masked out. Transform 20 is 16 + 4, so 20 & 7 gives 4 and position 3. Codes other than
// 1, 2 and 4 show the first entry. The way back does not use positions: writePlaced takes the code
// from the entry's data.
int rotationIndex(std::uint8_t transform) {
  switch (transform & 7) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 3;
    default:
      return 0;
  }
}

// The length is bounded by the array, since a name that fills it to the last character has no
// terminating zero.
std::string fixed(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The selected symbols except the clicked one, in sheet order; empty when fewer than two are
// selected or no sheet is current. The pointers still belong to the sheet. Fill and write-back
// each collect them anew instead of keeping them while the dialog is open.
std::vector<SymbolListendefinition*> otherSelected(const FrameContext& context, SymbolListendefinition* clicked) {
  std::vector<SymbolListendefinition*> others;
  if (context.selection == nullptr || context.selection->placedSymbols < 2 || context.editor.currentSheet == nullptr) {
    return others;
  }
  for (auto* placed = context.editor.currentSheet->placedSymbols; placed != nullptr; placed = placed->next) {
    // Ends the walk early: with three symbols selected it stops after two others, without visiting
    // the rest of the sheet.
    if (static_cast<int>(others.size()) >= context.selection->placedSymbols - 1) break;
    if (placed->selected && placed != clicked) others.push_back(placed);
  }
  return others;
}

// Sets the bit of each field in which the two symbols differ; CommonFieldMask gets these bits to
// find what the selection shares.
std::uint32_t differingFields(const SymbolListendefinition& a, const SymbolListendefinition& b) {
  std::uint32_t bits = 0;
  auto differ = [&bits](int field, bool different) {
    if (different) bits |= FieldBit(field);
  };
  differ(kName, std::strncmp(a.name, b.name, sizeof a.name) != 0);
  differ(kTitle, !SameText(a.title, b.title));
  differ(kValue, !SameText(a.value, b.value));
  differ(kTitleX, a.titleX != b.titleX);
  differ(kTitleY, a.titleY != b.titleY);
  differ(kValueX, a.valueX != b.valueX);
  differ(kValueY, a.valueY != b.valueY);
  differ(kAlign, a.titleAlignment != b.titleAlignment);
  // The transform byte is compared in three parts, so that a different mirroring leaves the
  // rotation shared. Transforms 9 and 17 both have rotation code 1 and differ in both mirror bits.
  differ(kRotation, (a.transform & 7) != (b.transform & 7));
  differ(kMirrorH, (a.transform & 8) != (b.transform & 8));
  differ(kMirrorV, (a.transform & 16) != (b.transform & 16));
  // An exact comparison of floats: scales of 1.001 and 1.002 count as different although ScaleText
  // shows the same two decimals for both.
  differ(kScale, a.scale != b.scale);
  // Own text lists are not compared entry by entry; one on either side is enough to count as
  // different.
  differ(kAlt, a.altText != b.altText || a.altTexts != nullptr || b.altTexts != nullptr);
  differ(kPage, a.page != b.page);
  differ(kRack, a.rackPosition != b.rackPosition);
  differ(kDefinition, a.symbolId != b.symbolId);
  differ(kCross, a.crossReferences != b.crossReferences);
  differ(kIndexCorrection, a.indexCorrection != b.indexCorrection);
  differ(kFuse, a.fuseOverview != b.fuseOverview);
  return bits;
}

void showText(ControlState& control, std::string text, bool shared) {
  ShowFieldText(control, std::move(text), shared);
}

// The alignment and rotation entries are the dialog's master lists.
void takeMasterLists(FrameContext& context) {
  context.frame["LO_Align"].choice = context.dialog.LO_Align;
  context.frame["LO_Drehung"].choice = context.dialog.LO_Drehung;
}

// The three group boxes hold the placed-symbol controls and lie in the same area as the preview
// and its page tabs, so each fill shows the one set and hides the other.
void setShown(FrameState& frame, bool placed) {
  for (const char* name : {"LO_Schalter1", "LO_Schalter2", "LO_Schalter3"}) {
    if (ControlState* box = frame.find(name)) box->visible = placed;
  }
}

// --- kind 1 ---

void fillAltChoice(ControlState& alt, const Symboldefinition* definition) {
  ChoiceEntries& entries = alt.choice;
  entries.DelListe(-1);
  entries.AddDaten("Standard", 0, false);
  if (definition == nullptr || !definition->drawing) return;
  // An entry's number is its choice (the value half of its key, which the
  // drawing matches with the placed symbol's number), as in the sheet's
  // menu; grouped by the text number instead, the entries read "'13';'23'"
  // and chose something other than what they said.
  std::vector<std::string> texts(1);
  for (const Alternativtextdefinition* entry = definition->drawing->altTexts; entry != nullptr; entry = entry->next) {
    // A negative number would turn into a huge index in the cast below, and one above the limit
    // would blow up the vector; such entries are left out of the list.
    if (entry->value < 0 || entry->value > kMaxAltNumber) continue;
    const auto number = static_cast<std::size_t>(entry->value);
    if (texts.size() <= number) texts.resize(number + 1);
    std::string& text = texts[number];
    // Several texts can share one number and then form one entry: "a" and "b" under number 2 read
    // 'a';'b'.
    if (!text.empty()) text += ';';
    text += '\'';
    text += entry->text.c_str();
    text += '\'';
  }
  // Entry 0 keeps its name "Standard"; the texts of number 0 have no entry of their own.
  for (std::size_t number = 1; number < texts.size(); ++number) {
    // A number without a text still gets an entry, with an empty name, so that position and number
    // stay equal; fillPlaced selects by the symbol's number. Texts for 1 and 3 alone therefore
    // give four entries, with number 3 at position 3.
    entries.AddDaten(texts[number], static_cast<std::intptr_t>(number), false);
  }
}

bool fillPlaced(FrameContext& context, SymbolListendefinition* placed) {
  FrameState& frame = context.frame;
  takeMasterLists(context);
  setShown(frame, true);
  for (const char* hidden : {"Bild", "Seiten"}) {
    if (ControlState* control = frame.find(hidden)) control->visible = false;
  }
  for (const char* marker : {"LO_Quer", "LO_Fuse", "LO_Indexkorrektur", "LO_Ver", "LO_Hor"})
    frame[marker].mixed = false;
  frame["LO_Align"].mixed = false;
  frame["LO_Drehung"].mixed = false;

  std::uint32_t shared = AllFields(kFieldCount);
  const std::vector<SymbolListendefinition*> others = otherSelected(context, placed);
  // Comparing each other symbol with the clicked one is enough: what equals it in all of them is
  // equal throughout the selection. A bit that stays set marks a shared field, and without other
  // symbols the mask stays full.
  shared = CommonFieldMask(shared, others,
                           [placed](const SymbolListendefinition* other) { return differingFields(*placed, *other); });
  auto common = [shared](int field) { return (shared & FieldBit(field)) != 0; };

  showText(frame["LO_Name"], fixed(placed->name, sizeof placed->name), common(kName));
  showText(frame["LO_Titel"], placed->title.c_str(), common(kTitle));
  showText(frame["LO_XTitel"], lengthText(placed->titleX), common(kTitleX));
  showText(frame["LO_YTitel"], lengthText(placed->titleY), common(kTitleY));
  // The frame also serves symbol definitions, and fillDefinition disables this field; it has to be
  // enabled again here.
  frame["LO_Wert"].enabled = true;
  showText(frame["LO_Wert"], placed->value.c_str(), common(kValue));
  showText(frame["LO_XWert"], lengthText(placed->valueX), common(kValueX));
  showText(frame["LO_YWert"], lengthText(placed->valueY), common(kValueY));
  showText(frame["LO_RekY"], std::to_string(placed->rackPosition), common(kRack));
  ShowFieldChoice(frame["LO_Align"], placed->titleAlignment, common(kAlign));

  Projektdefinition* project = context.editor.project.get();
  // Null without a project or when the ID is not found; both choices below then offer just
  // "Standard".
  const Symboldefinition* definition =
      project != nullptr ? context.editor.FindSymbol(project->symbols, -1, placed->symbolId) : nullptr;
  ControlState& index = frame["LO_Index"];
  index.choice.DelListe(-1);
  if (definition != nullptr && definition->drawing) {
    // The page names lie one after another in a single buffer, each ended by a zero: "A", zero,
    // "B", zero gives page 0 "A" and page 1 "B". Characters after the last zero make no entry.
    const std::vector<char>& names = definition->drawing->pageNames;
    std::size_t start = 0;
    std::intptr_t page = 0;
    for (std::size_t at = 0; at < names.size(); ++at) {
      if (names[at] != '\0') continue;
      // The page number travels as the entry's data, and writePlaced stores that data as the
      // symbol's page.
      index.choice.AddDaten(std::string_view(names.data() + start, at - start), page++, false);
      start = at + 1;
    }
  }
  if (index.choice.GetCount() == 0) {
    index.choice.AddDaten("Standard", 0, false);
    index.enabled = false;
    // Other selected symbols may show a later picture of their own definitions: a differing page stays mixed, so
    // that OK leaves theirs alone.
    ShowFieldChoice(index, 0, common(kPage));
  } else {
    // The entries name the pages of the clicked symbol's definition, so the choice is closed while
    // the selection mixes definitions.
    index.enabled = common(kDefinition);
    ShowFieldChoice(index, placed->page, common(kPage));
  }

  ControlState& alt = frame["LO_Alt"];
  fillAltChoice(alt, definition);
  // "Standard" alone leaves nothing to choose. An own text list opens the choice even then, so
  // that the symbol can be set back to "Standard".
  if (common(kDefinition) && (alt.choice.GetCount() >= 2 || placed->altTexts != nullptr)) {
    alt.enabled = true;
    int chosen = placed->altText;
    // Added after the numbered entries, so their positions do not move; the returned position is
    // the one selected.
    if (placed->altTexts != nullptr) chosen = alt.choice.AddDaten("Benutzerdefiniert", kOwnAltTexts, false);
    ShowFieldChoice(alt, chosen, common(kAlt));
  } else {
    alt.enabled = false;
    ShowFieldChoice(alt, 0, common(kAlt));
  }

  // The marker is the inverse of the stored byte: it is checked while crossReferences is 0, and
  // writePlaced negates it again.
  ShowFieldChecked(frame["LO_Quer"], placed->crossReferences == 0, common(kCross));
  ShowFieldChecked(frame["LO_Indexkorrektur"], placed->indexCorrection != 0, common(kIndexCorrection));
  ShowFieldChecked(frame["LO_Fuse"], placed->fuseOverview != 0, common(kFuse));
  ShowFieldChoice(frame["LO_Drehung"], rotationIndex(placed->transform), common(kRotation));
  ShowFieldChecked(frame["LO_Ver"], (placed->transform & 16) != 0, common(kMirrorV));
  ShowFieldChecked(frame["LO_Hor"], (placed->transform & 8) != 0, common(kMirrorH));

  const std::string scale = ScaleText(placed->scale);
  showText(frame["LO_Skal"], scale, common(kScale));
  // Remembered so that scaleTyped can tell an edited text from an untouched one. The text has two
  // decimals, so writing an untouched one back could shorten the stored scale. For differing
  // scales the remembered text is empty, and anything entered counts as typed.
  context.dialog.ShownScale = common(kScale) ? scale : std::string();

  frame["LO_Counter"].setValue(std::to_string(placed->counter), false);
  std::string component;
  if (placed->idLinks != nullptr && project != nullptr) {
    if (const Bauteildefinition* part = context.editor.FindBauteil(project->components, -1, placed->idLinks->id)) {
      component = fixed(part->name, sizeof part->name);
    }
    // The field names the component of the first link; the dots stand for further links. If the
    // first component is not found but more links follow, the dots appear alone.
    if (placed->idLinks->next != nullptr) component += "...";
  }
  frame["LO_Bauteil"].setValue(component, false);
  frame["LO_Bauteil"].enabled = false;
  frame["LO_Funktion"].setValue(placed->function ? placed->function->c_str() : "", false);
  return true;
}

std::uint8_t flag(bool on) {
  return on ? 1 : 0;
}

// An empty field counts as not typed, so clearing it keeps the scale.
bool scaleTyped(const FrameContext& context) {
  const ControlState& scale = context.frame["LO_Skal"];
  return !scale.text.empty() && scale.text != context.dialog.ShownScale;
}

// The text is read as whole hundredths and then scaled down: one and a half becomes 150, then 1.5.
float typedScale(const FrameContext& context) {
  return static_cast<float>(static_cast<double>(ParseFixedPoint(context.frame["LO_Skal"].value().c_str(), 2)) * 0.01);
}

// Recorded, so that one Undo brings back the number and the texts together;
// unrecordable, the list is freed.
void dropOwnAltTexts(FrameContext& context, SymbolListendefinition* placed) {
  if (!context.editor.undoHistory->TakeAltTextList(&placed->altTexts)) {
    context.editor.DeleteAltText(&placed->altTexts, nullptr);
  }
}

void boxChanged(FrameContext& context, SymbolListendefinition* placed) {
  if (context.editor.updatePlacedSymbolBox) context.editor.updatePlacedSymbolBox(placed);
}

// Writes the clicked symbol first and notes the fields that really changed, then carries fields to
// the other selected symbols. The order matters: the second part reads positions, switches and the
// scale from the clicked symbol, which must hold the new values by then. Boxes are updated per
// symbol, while the reroute waits until the end.
void writePlaced(FrameContext& context, SymbolListendefinition* placed, WriteBackResult& result) {
  TUndo& undo = *context.editor.undoHistory;
  FrameState& frame = context.frame;
  ChangedFields changed;
  const std::string title = frame["LO_Titel"].value();
  const std::string value = frame["LO_Wert"].value();
  const std::string rack = frame["LO_RekY"].value();
  changed.note(kName, undo.SetFixedText(placed->name, frame["LO_Name"].value().c_str()) != 0);
  changed.note(kTitle, undo.SetText(&placed->title, title.c_str()) != 0);
  changed.note(kTitleX, undo.SetInt(&placed->titleX, lengthValue(frame["LO_XTitel"].value())) != 0);
  changed.note(kTitleY, undo.SetInt(&placed->titleY, lengthValue(frame["LO_YTitel"].value())) != 0);
  changed.note(kValue, undo.SetText(&placed->value, value.c_str()) != 0);
  changed.note(kValueX, undo.SetInt(&placed->valueX, lengthValue(frame["LO_XWert"].value())) != 0);
  changed.note(kValueY, undo.SetInt(&placed->valueY, lengthValue(frame["LO_YWert"].value())) != 0);
  changed.note(kRack, undo.SetKeyText(&placed->rackPosition, rack.c_str()) != 0);
  changed.note(kCross, undo.SetByte21(&placed->crossReferences, flag(!frame["LO_Quer"].checked)) != 0);
  changed.note(kIndexCorrection,
               undo.SetByte21(&placed->indexCorrection, flag(frame["LO_Indexkorrektur"].checked)) != 0);
  changed.note(kFuse, undo.SetByte21(&placed->fuseOverview, flag(frame["LO_Fuse"].checked)) != 0);
  bool any = changed.bits() != 0;
  // The counter and the function text have no field number, so a change to them goes into `any`
  // directly and does not reach the other selected symbols.
  any |= undo.SetIntText(&placed->counter, frame["LO_Counter"].value().c_str()) != 0;

  const std::string function = frame["LO_Funktion"].text;
  // The text object is created once there is text to hold. An existing one stays when the field is
  // emptied and then receives the empty text.
  if (!function.empty() && !placed->function) placed->function = std::make_unique<TextField>();
  if (placed->function) any |= undo.SetText(placed->function.get(), function.c_str()) != 0;

  const ControlState& align = frame["LO_Align"];
  if (!align.mixed) changed.note(kAlign, undo.SetByte22(&placed->titleAlignment, align.choice.GetIndex()) != 0);

  const ControlState& alt = frame["LO_Alt"];
  // A disabled choice is treated like its mixed state: nothing was offered to choose.
  if (!alt.mixed && alt.enabled && alt.choice.GetIndex() >= 0) {
    const std::intptr_t data = alt.choice.GetIndexZeiger();
    std::int32_t number = placed->altText;
    // Choosing a numbered entry drops the symbol's own texts and takes the entry's number.
    // "Benutzerdefiniert" keeps both the texts and the stored number, so SetInt then finds nothing
    // to change.
    if (data != kOwnAltTexts) {
      if (placed->altTexts != nullptr) {
        dropOwnAltTexts(context, placed);
        any = true;
      }
      number = static_cast<std::int32_t>(data);
    }
    changed.note(kAlt, undo.SetInt(&placed->altText, number) != 0);
  }

  const ControlState& rotation = frame["LO_Drehung"];
  const ControlState& vertical = frame["LO_Ver"];
  const ControlState& horizontal = frame["LO_Hor"];
  // The code comes from the entry's data, not from its position; without a selected entry it is 0.
  const std::uint8_t rotationCode =
      rotation.choice.GetIndex() >= 0 ? static_cast<std::uint8_t>(rotation.choice.GetIndexZeiger()) : 0;
  // Rotation code, 8 for horizontal and 16 for vertical are added into one byte: code 2 with both
  // mirrorings gives 2 + 16 + 8 = 26.
  const std::uint8_t transform =
      static_cast<std::uint8_t>(rotationCode + (vertical.checked ? 16 : 0) + (horizontal.checked ? 8 : 0));
  // A mixed control does not count as changed here, so an undecided rotation or mirroring does not
  // by itself cause the byte to be written.
  changed.note(kRotation, !rotation.mixed && (placed->transform & 7) != rotationCode);
  changed.note(kMirrorV, !vertical.mixed && ((placed->transform & 16) != 0) != vertical.checked);
  changed.note(kMirrorH, !horizontal.mixed && ((placed->transform & 8) != 0) != horizontal.checked);
  bool geometry = false;
  bool reroute = false;
  if (changed.has(kRotation) || changed.has(kMirrorV) || changed.has(kMirrorH)) {
    geometry |= undo.SetByte28(&placed->transform, transform, UndoNotify::PlacedSymbolBox) != 0;
  }
  if (scaleTyped(context)) {
    changed.note(kScale, undo.SetFloat(&placed->scale, UndoNotify::PlacedSymbolBox, typedScale(context)) != 0);
    geometry |= changed.has(kScale);
  }
  const ControlState& page = frame["LO_Index"];
  if (!page.mixed && page.choice.GetIndex() >= 0) {
    // Kept before the page is overwritten, since the label shift needs the old page as well as the
    // new one.
    const std::int32_t oldPage = placed->page;
    if (undo.SetInt(&placed->page, static_cast<std::int32_t>(page.choice.GetIndexZeiger()),
                    UndoNotify::PlacedSymbolBox) != 0) {
      changed.note(kPage, true);
      ShiftLabelsToPage(context.editor, &undo, placed, nullptr, true, oldPage);
      geometry = true;
    }
  }
  // Rotation, mirroring, scale and page all change the drawn extent, so one box update after all
  // of them is enough for the clicked symbol.
  if (geometry) {
    boxChanged(context, placed);
    reroute = true;
  }
  any |= changed.bits() != 0 || geometry;
  result.changed |= any;

  // The other selected symbols: fields that changed here or left their mixed state.
  std::vector<SymbolListendefinition*> others = otherSelected(context, placed);
  auto reaches = [&](const char* control, int field) { return ReachesOthers(frame[control], changed.has(field)); };
  for (SymbolListendefinition* other : others) {
    bool otherChanged = false;
    if (reaches("LO_Name", kName))
      otherChanged |= undo.SetFixedText(other->name, frame["LO_Name"].value().c_str()) != 0;
    if (reaches("LO_Titel", kTitle)) otherChanged |= undo.SetText(&other->title, title.c_str()) != 0;
    // Taken from the clicked symbol, which already holds the parsed value, so the text is not read
    // a second time.
    if (reaches("LO_XTitel", kTitleX)) otherChanged |= undo.SetInt(&other->titleX, placed->titleX) != 0;
    if (reaches("LO_YTitel", kTitleY)) otherChanged |= undo.SetInt(&other->titleY, placed->titleY) != 0;
    if (reaches("LO_Align", kAlign) && align.choice.GetIndex() >= 0) {
      otherChanged |= undo.SetByte22(&other->titleAlignment, align.choice.GetIndex()) != 0;
    }
    if (reaches("LO_Wert", kValue)) otherChanged |= undo.SetText(&other->value, value.c_str()) != 0;
    if (reaches("LO_XWert", kValueX)) otherChanged |= undo.SetInt(&other->valueX, placed->valueX) != 0;
    if (reaches("LO_YWert", kValueY)) otherChanged |= undo.SetInt(&other->valueY, placed->valueY) != 0;
    if (reaches("LO_RekY", kRack)) otherChanged |= undo.SetKeyText(&other->rackPosition, rack.c_str()) != 0;
    if (reaches("LO_Quer", kCross))
      otherChanged |= undo.SetByte21(&other->crossReferences, placed->crossReferences) != 0;
    if (reaches("LO_Indexkorrektur", kIndexCorrection)) {
      otherChanged |= undo.SetByte21(&other->indexCorrection, placed->indexCorrection) != 0;
    }
    if (reaches("LO_Fuse", kFuse)) otherChanged |= undo.SetByte21(&other->fuseOverview, placed->fuseOverview) != 0;
    // An enabled, unmixed choice reaches the others even if the clicked symbol's number stayed the
    // same, so their differing numbers and own texts are brought into line too.
    if ((changed.has(kAlt) || (!alt.mixed && alt.enabled)) && alt.choice.GetIndex() >= 0) {
      const std::intptr_t data = alt.choice.GetIndexZeiger();
      // The old list goes first in both cases: a numbered entry replaces it, and
      // "Benutzerdefiniert" puts a copy of the clicked symbol's list in its place.
      if (other->altTexts != nullptr) {
        dropOwnAltTexts(context, other);
        otherChanged = true;
      }
      std::int32_t number = static_cast<std::int32_t>(data);
      if (data == kOwnAltTexts) {
        number = 0;
        if (placed->altTexts != nullptr) {
          context.editor.CopyAlternativtexte(placed->altTexts, &other->altTexts);
          // Recorded as the dropped list was, so that redo puts the copy back.
          undo.RecordAltTextList(&other->altTexts);
          otherChanged = true;
        }
      }
      otherChanged |= undo.SetInt(&other->altText, number) != 0;
    }
    bool box = false;
    bool otherReroute = false;
    if (reaches("LO_Index", kPage) && page.choice.GetIndex() >= 0) {
      box |= undo.SetInt(&other->page, static_cast<std::int32_t>(page.choice.GetIndexZeiger()),
                         UndoNotify::PlacedSymbolBox) != 0;
    }
    // Starts from the other symbol's own byte and replaces just the parts that reach it. If it
    // holds 10 (mirror bit 8 and code 2) and rotation code 4 reaches it, the result is (10 & ~7) |
    // 4 = 12, with the mirroring kept.
    std::uint8_t otherTransform = other->transform;
    if (reaches("LO_Drehung", kRotation))
      otherTransform = static_cast<std::uint8_t>((otherTransform & ~7) | rotationCode);
    if (reaches("LO_Ver", kMirrorV))
      otherTransform = static_cast<std::uint8_t>((otherTransform & ~16) | (transform & 16));
    if (reaches("LO_Hor", kMirrorH))
      otherTransform = static_cast<std::uint8_t>((otherTransform & ~8) | (transform & 8));
    if (undo.SetByte28(&other->transform, otherTransform, UndoNotify::PlacedSymbolBox) != 0) box = otherReroute = true;
    // A typed scale can match the clicked symbol's and still be new to the others. With scales 1.5
    // and 2 the field starts out mixed; typing 1.5 changes nothing in the clicked symbol, but
    // scaleTyped holds and the other one gets 1.5.
    if (changed.has(kScale) || scaleTyped(context)) {
      if (undo.SetFloat(&other->scale, UndoNotify::PlacedSymbolBox, placed->scale) != 0) box = otherReroute = true;
    }
    if (box) boxChanged(context, other);
    reroute |= otherReroute;
    result.changed |= otherChanged || box;
  }

  // Runs once, after all transforms, scales and boxes are final; marking inside the loop would
  // repeat the work for each symbol.
  if (reroute) {
    MarkForReroute(context.editor, others.empty() ? placed : nullptr, nullptr);
    if (context.editor.updateSelectionBounds) context.editor.updateSelectionBounds();
  }
}

// --- kind 3 ---

bool fillDefinition(FrameContext& context, Symboldefinition* definition) {
  // Fills the same controls from a definition. The fields are set as unmixed throughout, since a
  // single definition is edited and no other selected symbols are compared.
  FrameState& frame = context.frame;
  takeMasterLists(context);
  setShown(frame, false);
  for (const char* shown : {"Bild", "Seiten"}) {
    if (ControlState* control = frame.find(shown)) control->visible = true;
  }
  frame["LO_Name"].setValue(fixed(definition->name, sizeof definition->name), false);
  frame["LO_Titel"].setValue(fixed(definition->defaultTitle, sizeof definition->defaultTitle), false);
  ShowFieldChoice(frame["LO_Align"], definition->titleAlignment, true);
  frame["LO_XTitel"].setValue(lengthText(definition->titleX), false);
  frame["LO_YTitel"].setValue(lengthText(definition->titleY), false);
  frame["LO_XWert"].setValue(lengthText(definition->valueX), false);
  frame["LO_YWert"].setValue(lengthText(definition->valueY), false);
  frame["LO_Wert"].setValue("", false);
  // The value text belongs to a placed symbol; for a definition just the position of the value can
  // be edited.
  frame["LO_Wert"].enabled = false;
  if (ControlState* pages = frame.find("Seiten")) {
    pages->choice.DelListe(-1);
    if (definition->drawing) {
      const std::vector<char>& names = definition->drawing->pageNames;
      std::size_t start = 0;
      for (std::size_t at = 0; at < names.size(); ++at) {
        if (names[at] != '\0') continue;
        // The data is 0 for all tabs because nothing reads it: SymbolPreviewPage goes by the tab's
        // position, which equals the page number.
        pages->choice.AddDaten(std::string_view(names.data() + start, at - start), 0, false);
        start = at + 1;
      }
    }
    pages->choice.SetIndex(pages->choice.GetCount() > 0 ? 0 : -1);
  }
  // Raised after a fill and again on a tab change, so that a change of this number marks an
  // outdated preview.
  ++context.dialog.SymbolPreviewGeneration;
  return true;
}

// Gathers the changes as column bits, so that saving can be limited to what differs. The name has
// its own column; default title, alignment and positions share one, so a single changed position
// marks that whole column.
void writeDefinition(FrameContext& context, Symboldefinition* definition, WriteBackResult& result) {
  TUndo& undo = *context.editor.undoHistory;
  FrameState& frame = context.frame;
  // The driver holds the recorder disabled (library) or suspended (project).
  const bool library = context.origin == ObjectOrigin::Library;
  std::uint32_t columns = 0;
  if (undo.SetFixedText(definition->name, frame["LO_Name"].text.c_str()) != 0) columns |= kSymbolColumnName;
  bool summary = false;
  summary |= undo.SetFixedText(definition->defaultTitle, frame["LO_Titel"].text.c_str()) != 0;
  summary |= undo.SetInt(&definition->titleX, lengthValue(frame["LO_XTitel"].text)) != 0;
  summary |= undo.SetInt(&definition->titleY, lengthValue(frame["LO_YTitel"].text)) != 0;
  // Without a selected entry the index is -1, and the stored alignment is kept.
  if (frame["LO_Align"].choice.GetIndex() >= 0) {
    summary |= undo.SetByte22(&definition->titleAlignment, frame["LO_Align"].choice.GetIndex()) != 0;
  }
  summary |= undo.SetInt(&definition->valueX, lengthValue(frame["LO_XWert"].text)) != 0;
  summary |= undo.SetInt(&definition->valueY, lengthValue(frame["LO_YWert"].text)) != 0;
  if (summary) columns |= kSymbolColumnSymbol;
  if (columns != 0) result.changed = true;
  // A library definition is saved at once, provided a column changed. For a project definition the
  // changed object and `result.changed` are the whole outcome here.
  if (library && columns != 0) context.host.saveSymbolToDatabase(*definition, columns);
}

}  // namespace

// Cuts after the second decimal and does not round: 1.239 becomes 123 hundredths, shown as 1.23.
std::string ScaleText(float scale) {
  const double hundredfold = std::trunc(static_cast<double>(scale) * 100.0);
  return FormatFixedPoint(static_cast<std::int32_t>(hundredfold), 6, 2, true);
}

void Symbol1SeitenChange(FrameContext& context) {
  ++context.dialog.SymbolPreviewGeneration;
}

// Page 0 covers three cases: no tabs control, no selected tab (index -1) and the first tab.
std::int32_t SymbolPreviewPage(const FrameState& frame) {
  const ControlState* pages = frame.find("Seiten");
  return pages != nullptr && pages->choice.GetIndex() > 0 ? pages->choice.GetIndex() : 0;
}

// The counter can be edited just while the correction marker is checked. Runs at start-up and on
// each click of the marker, so both paths follow one rule.
void Symbol1LO_IndexkorrekturClick(FrameState& frame) {
  frame["LO_Counter"].enabled = frame["LO_Indexkorrektur"].checked;
}

// Returns the message that refuses the input, or null to accept it. It uses the same scaleTyped
// test as writePlaced, so an old scale that would not be written cannot block the dialog.
const char* CheckSymbolFrame(FrameContext& context) {
  if (context.kind != kPlacedSymbolKind || !scaleTyped(context)) return nullptr;
  // Zero and negative scales are refused; text that reads as 0 falls under this too.
  return typedScale(context) > 0.0f ? nullptr : kScaleMessage;
}

// Both kinds share one control table and one set of callbacks, which branch on the kind. Controls
// that name a group box are placed relative to it: "LO_Drehung" at y 18 in the box at y 156 ends
// up at 174. The names in the table must match the strings used by the fills, handlers and
// write-backs.
FrameDefinition SymbolFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Symbol1;
  using K = ControlKind;
  frame.controls = {
      {K::In, "LO_Name", "Name", 8, 8, 280, 21, 0, 0, -1, "", 19},
      {K::In, "LO_Titel", "Titel", 8, 32, 280, 21, 1},
      {K::In, "LO_XTitel", "X", 8, 56, 136, 21, 2, 0, 1},
      {K::In, "LO_YTitel", "Y", 152, 56, 136, 21, 3, 0, 1},
      {K::Label, "LO_AlignLabel", "Titelausrichtung", 8, 82, 100, 17, 0},
      {K::Choice, "LO_Align", "", 112, 80, 176, 21, 4},
      {K::In, "LO_Wert", "Wert", 8, 106, 280, 21, 5},
      {K::In, "LO_XWert", "X", 8, 130, 136, 21, 6, 0, 1},
      {K::In, "LO_YWert", "Y", 152, 130, 136, 21, 7, 0, 1},
      {K::GroupBox, "LO_Schalter1", "Transformation", 8, 156, 280, 100, 8},
      {K::Label, "LO_DrehungLabel", "Drehung", 8, 20, 70, 17, 0, 0, -1, "LO_Schalter1"},
      {K::Choice, "LO_Drehung", "", 80, 18, 100, 21, 0, 0, -1, "LO_Schalter1"},
      {K::Marker, "LO_Hor", "Horizontal", 8, 44, 120, 21, 1, 0, -1, "LO_Schalter1"},
      {K::Marker, "LO_Ver", "Vertikal", 140, 44, 120, 21, 2, 0, -1, "LO_Schalter1"},
      {K::Label, "LO_SkalLabel", "Skalierung", 8, 72, 70, 17, 0, 0, -1, "LO_Schalter1"},
      {K::In, "LO_Skal", "", 80, 70, 100, 21, 3, 0, 2, "LO_Schalter1"},
      {K::GroupBox, "LO_Schalter2", "", 8, 260, 280, 176, 9},
      {K::Label, "LO_IndexLabel", "Bild", 8, 20, 90, 17, 0, 0, -1, "LO_Schalter2"},
      {K::Choice, "LO_Index", "", 100, 18, 172, 21, 0, 0, -1, "LO_Schalter2"},
      {K::Label, "LO_AltLabel", "Alternativtext", 8, 44, 90, 17, 0, 0, -1, "LO_Schalter2"},
      {K::Choice, "LO_Alt", "", 100, 42, 172, 21, 1, 0, -1, "LO_Schalter2"},
      // Number fields refuse letters as they are typed: the write-back reads
      // them as decimal numbers, where "12ab" would silently become 0.
      {K::In, "LO_RekY", "Rackposition", 8, 66, 264, 21, 2, 0, 0, "LO_Schalter2"},
      {K::In, "LO_Counter", "Index", 8, 90, 160, 21, 3, 0, 0, "LO_Schalter2", 19},
      {K::Marker, "LO_Indexkorrektur", "Korrektur", 176, 90, 96, 21, 4, 0, -1, "LO_Schalter2"},
      {K::In, "LO_Funktion", "Funktion", 8, 114, 264, 21, 5, 0, -1, "LO_Schalter2"},
      {K::Label, "LO_BauteilLabel", "Bauteil", 8, 140, 60, 17, 0, 0, -1, "LO_Schalter2"},
      {K::In, "LO_Bauteil", "", 70, 138, 170, 21, 6, 0, -1, "LO_Schalter2"},
      {K::Button, "LO_Liste", "...", 244, 138, 28, 21, 7, 0, -1, "LO_Schalter2", 0, "Bearbeiten"},
      {K::GroupBox, "LO_Schalter3", "Freigaben", 8, 440, 280, 48, 10},
      {K::Marker, "LO_Quer", "Querverweise", 8, 18, 120, 21, 0, 0, -1, "LO_Schalter3"},
      {K::Marker, "LO_Fuse",
       "Sicherungs\xC3\xBC"
       "bersicht",
       136, 18, 140, 21, 1, 0, -1, "LO_Schalter3"},
      // The preview fills the frame below the fields, above the page tabs.
      {K::Label, "Bild", "", 5, 151, 278, 202, 11},
      {K::Tabs, "Seiten", "", 5, 353, 278, 20, 12},
  };
  frame.fill = [](FrameContext& context) {
    if (context.object == nullptr) return false;
    // The object pointer carries no type, so the kind alone decides the cast. Kind and object must
    // be set together; a wrong pairing would read one record as the other.
    if (context.kind == 3) return fillDefinition(context, static_cast<Symboldefinition*>(context.object));
    return fillPlaced(context, static_cast<SymbolListendefinition*>(context.object));
  };
  // fillPlaced sets the correction marker but not whether "LO_Counter" is enabled; this derives it
  // from the marker's state.
  frame.startUp = [](FrameContext& context) { Symbol1LO_IndexkorrekturClick(context.frame); };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    if (context.object == nullptr) return;
    if (context.kind == 3) {
      writeDefinition(context, static_cast<Symboldefinition*>(context.object), result);
    } else {
      writePlaced(context, static_cast<SymbolListendefinition*>(context.object), result);
    }
  };
  frame.handlers["LO_Indexkorrektur"] = [](FrameContext& context) { Symbol1LO_IndexkorrekturClick(context.frame); };
  frame.handlers["Seiten"] = Symbol1SeitenChange;
  frame.handlers["LO_Liste"] = [](FrameContext& context) { context.host.showComponentList(); };
  frame.refuse = CheckSymbolFrame;
  return frame;
}

}  // namespace kd
