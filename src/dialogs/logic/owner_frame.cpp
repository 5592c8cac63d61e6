// The owner frame `SOwner1` (see owner_frame.h).
#include "dialogs/logic/owner_frame.h"

#include <cstring>

#include "geometry/cross_references.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_records.h"

namespace kd {

namespace {

constexpr const char* kNone = "Keine Zuordnung";

// The field may fill its whole array without a terminating NUL, so the search for the end is
// bounded by the array's size.
std::string fixed(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The choice lists carry record pointers as their integer data. Both no selection and "Keine
// Zuordnung", whose data is 0, come back as null. The caller must name the type that was stored,
// as nothing checks it.
template <class Record>
Record* dataOf(const ControlState& control) {
  return control.choice.GetIndex() >= 0 ? reinterpret_cast<Record*>(control.choice.GetIndexZeiger()) : nullptr;
}

// Valid only after `fill` has set EditedObject; the field is untyped and shared between the
// frames.
SymbolListendefinition* editedSymbol(const FrameContext& context) {
  return static_cast<SymbolListendefinition*>(context.dialog.EditedObject);
}

// The candidates on the chosen sheet. Without a sheet (none chosen, or the
// chosen installation lacks the linked one) only "Keine Zuordnung" is
// left, so that no owner from another sheet is stored with this one.
void fillCandidates(FrameContext& context, Blattdefinition* sheet, const OwnerTitleText& title) {
  ControlState& candidates = context.frame["O_Symbol"];
  candidates.choice.DelListe(-1);
  candidates.choice.AddDaten(kNone, 0, false);
  candidates.mixed = false;
  // Position 0 is "Keine Zuordnung" and also means that no owner has been found yet, so the first
  // matching symbol is kept.
  int chosen = 0;
  const SymbolListendefinition* edited = editedSymbol(context);
  if (sheet != nullptr) {
    // An id of 0 stands for no owner and is never matched against the symbols.
    const ObjectId ownerId = edited != nullptr && edited->owner != nullptr ? edited->owner->objectId : 0;
    const auto* installation = dataOf<Anlagendefinition>(context.frame["O_Anlage"]);
    for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      // A symbol cannot be chosen as its own owner.
      if (placed == edited) continue;
      // The title comes from the given function, or from the symbol's own title when none was
      // given, followed by the symbol's name in brackets.
      const std::string text =
          (title ? title(context, *placed, installation, sheet) : std::string(placed->title.c_str())) + " (" +
          fixed(placed->name, sizeof placed->name) + ")";
      const int position = candidates.choice.AddDaten(text, reinterpret_cast<std::intptr_t>(placed), false);
      if (chosen == 0 && ownerId != 0 && placed->objectId == ownerId) chosen = position;
    }
  }
  candidates.choice.SetIndex(chosen);
}

// EditedObject is set before the lists are filled, because the candidate and link helpers read the
// edited symbol from there and not from context.object.
bool fill(FrameContext& context) {
  auto* placed = static_cast<SymbolListendefinition*>(context.object);
  if (placed == nullptr) return false;
  context.dialog.EditedObject = placed;
  ControlState& installations = FillLinkInstallations(context, "O_Anlage", "O_Blatt", "O_Symbol",
                                                      placed->owner != nullptr ? placed->owner->installationId : 0);
  // "Keine Zuordnung" and one installation leave nothing to choose.
  installations.enabled = installations.choice.GetCount() > 2;
  return true;
}

void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* placed = static_cast<SymbolListendefinition*>(context.object);
  if (placed == nullptr) return;
  const FrameState& frame = context.frame;
  const bool linked = placed->owner != nullptr;
  // The owner is copied by value, since SetSymbolZiel works on the placed symbol and the old ids
  // must still be there for the comparison.
  const ObjectRef before = linked ? *placed->owner : ObjectRef{};
  SetSymbolZiel(context.editor, placed, dataOf<Anlagendefinition>(frame["O_Anlage"]),
                dataOf<SymbolListendefinition>(frame["O_Symbol"]), dataOf<Blattdefinition>(frame["O_Blatt"]));
  const ObjectRef* after = placed->owner.get();
  // The result stays unchanged only when an owner existed before and after and all three ids
  // agree. The |= keeps a change reported earlier.
  result.changed |= !linked || after == nullptr || after->installationId != before.installationId ||
                    after->sheetId != before.sheetId || after->objectId != before.objectId;
}

}  // namespace

// Built anew for each event, so sheetId follows the owner stored at that moment; 0 means there is
// none. The title function moves into the callback, which therefore does not depend on the
// caller's copy.
LinkLists OwnerLinkLists(const FrameContext& context, OwnerTitleText title) {
  LinkLists lists;
  lists.installation = "O_Anlage";
  lists.sheet = "O_Blatt";
  const SymbolListendefinition* edited = editedSymbol(context);
  lists.sheetId = edited != nullptr && edited->owner != nullptr ? edited->owner->sheetId : 0;
  lists.fillPartners = [title = std::move(title)](FrameContext& frameContext, Blattdefinition* sheet) {
    fillCandidates(frameContext, sheet, title);
  };
  return lists;
}

FrameDefinition OwnerFrameDefinition(OwnerTitleText title) {
  FrameDefinition frame;
  frame.slot = FrameSlot::SOwner1;
  using K = ControlKind;
  frame.controls = {
      {K::Label, "O_AnlageLabel", "Anlage", 8, 10, 60, 17, 0}, {K::Choice, "O_Anlage", "", 70, 8, 211, 21, 0},
      {K::Label, "O_BlattLabel", "Blatt", 8, 36, 60, 17, 0},   {K::Choice, "O_Blatt", "", 70, 34, 211, 21, 1},
      {K::Label, "O_SymbolLabel", "Symbol", 8, 62, 60, 17, 0}, {K::Choice, "O_Symbol", "", 70, 60, 211, 21, 2},
  };
  frame.fill = fill;
  frame.writeBack = writeBack;
  // The first showing takes the same path as a change of installation by the user, so the
  // dependent lists are built in one way only. It relies on `fill` having run before, which sets
  // the installation list and EditedObject.
  frame.startUp = [title](FrameContext& context) { SVerweis1VW_AnlageChange(context, OwnerLinkLists(context, title)); };
  frame.handlers["O_Anlage"] = [title](FrameContext& context) {
    SVerweis1VW_AnlageChange(context, OwnerLinkLists(context, title));
  };
  // A new sheet leaves the installation alone and goes through the sheet step only. "O_Symbol" has
  // no handler, as nothing depends on it and its choice is read in writeBack.
  frame.handlers["O_Blatt"] = [title](FrameContext& context) {
    SVerweis1VW_BlattChange(context, OwnerLinkLists(context, title));
  };
  return frame;
}

}  // namespace kd
