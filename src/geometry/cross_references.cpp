/*
 * Links cross-reference markers and owner references by installation, sheet and object ID, and
 * resolves such references back into text. Zielsetzen1Click only fills the pending pick in the
 * editor state; CompleteCrossReference and SetSymbolZiel later write the IDs, grouping their edits
 * in an UndoChangeSet that is committed at the end. A marker link is stored on both sides, so
 * changing one end also means releasing the partner it had before. DescribeZiel and GetZielTexts
 * change nothing: both resolve the reference through holdersOf and then search the sheet's placed
 * symbols.
 */
#include "geometry/cross_references.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "model/sheet_number.h"
#include "model/undo_change_set.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Values of selection.kind that Zielsetzen1Click tells apart. Kind 4 is also what permits casting
// the selected object to Blattobjekt.
constexpr std::uint8_t kSelectionPlacedSymbol = 1;
constexpr std::uint8_t kSelectionSheetObject = 4;
constexpr std::uint8_t kSelectionGraphic = 6;

// A marker's link as values (the record is packed).
struct MarkerLink {
  ObjectId installationId = 0;
  ObjectId sheetId = 0;
  ObjectId markerId = 0;
  // Compares all three IDs, so the same marker ID on another sheet counts as a different link.
  friend bool operator==(const MarkerLink&, const MarkerLink&) = default;
};

MarkerLink linkOf(const Blattobjekt& marker) {
  return MarkerLink{marker.crossReference.targetInstallationId, marker.crossReference.targetSheetId,
                    marker.crossReference.targetMarkerId};
}

// Null becomes ID 0, which CompleteCrossReference reads as "no target" when it decides whether to
// look for a partner.
ObjectId idOf(const Anlagendefinition* installation) {
  return installation != nullptr ? installation->objectId : 0;
}
ObjectId idOf(const Blattdefinition* sheet) {
  return sheet != nullptr ? sheet->objectId : 0;
}
ObjectId idOf(const Blattobjekt* object) {
  return object != nullptr ? object->objectId : 0;
}

// The cross-reference marker that a link names, looked up in the current
// project; null when any part is missing.
Blattobjekt* findMarker(const EditorState& state, const MarkerLink& link) {
  // Each result goes into the next lookup unchecked, so the chain relies on the Find functions
  // accepting null.
  const Anlagendefinition* installation = EditorState::FindAnlageById(state.project.get(), link.installationId);
  const Blattdefinition* sheet = EditorState::FindBlattById(installation, link.sheetId);
  Blattobjekt* marker = EditorState::FindSheetObject(sheet, 0, link.markerId);
  // An ID may belong to another type of sheet object. Treating that as not found keeps callers
  // from writing crossReference fields into an object that is no marker.
  if (marker == nullptr || marker->type != SheetObjectType::CrossReference) return nullptr;
  return marker;
}

// Clears the link of the marker that `link` names (and its linked flag);
// the releasing marker's own link is left to the caller.
void releaseMarker(EditorState& state, const MarkerLink& link) {
  Blattobjekt* named = findMarker(state, link);
  if (named == nullptr) return;
  // Recorded ahead of the writes below. The first three IDs say where the marker lies, the last
  // three are the link it is about to get, here none.
  state.undoHistory->RecordOwnerChange(named, link.installationId, link.sheetId, 0, 0, 0);
  named->crossReference.targetInstallationId = 0;
  named->crossReference.targetSheetId = 0;
  named->crossReference.targetMarkerId = 0;
  named->crossReference.linked = 0;
}

// Step 2: a target that names a third marker is taken over only when the
// user agrees; false ends the operation unchanged.
bool takeOverTarget(EditorState& state, const Blattobjekt& target, const MarkerLink& backLink) {
  // No question is needed when the target is free or already points back at the source. For a
  // source at (1, 2, 7), a target linked to (1, 2, 7) passes silently, while one linked to (1, 2,
  // 9) asks first.
  if (target.crossReference.linked == 0 || linkOf(target) == backLink) return true;
  const int answer = currentUiServices().messageBox(
      "Der Zielverweis ist schon anderwertig belegt!\nSoll diese Verbindung wirklich gelöst werden und dafür eine "
      "Verbindung zu diesem Verweis eingetragen werden?",
      "Sicher?", MB_YESNO);
  if (answer != IDYES) return false;
  // Frees only the third marker. The target's own fields still hold the old link here;
  // CompleteCrossReference overwrites them once the source is written.
  releaseMarker(state, linkOf(target));
  return true;
}

// Writes the new link into the source, each ID through the history; true
// when any of them changed.
bool writeSourceLink(TUndo& undo, Blattobjekt& source, const MarkerLink& link) {
  CrossReferencePart& part = source.crossReference;
  bool changed = undo.SetIdPair(&part.targetInstallationId, UndoNotify::None, link.installationId) != 0;
  // The call stands left of || so that it runs even when an earlier ID has changed. With the
  // operands swapped, short-circuiting would skip the remaining IDs.
  changed = undo.SetIdPair(&part.targetSheetId, UndoNotify::None, link.sheetId) != 0 || changed;
  changed = undo.SetIdPair(&part.targetMarkerId, UndoNotify::None, link.markerId) != 0 || changed;
  return changed;
}

}  // namespace

void Zielsetzen1Click(EditorState& state, bool fromMirrorWindow, int mirrorRow, int tabIndex) {
  if (state.currentInstallation == nullptr || state.currentSheet == nullptr) return;
  PickState& pick = state.pick;
  if (fromMirrorWindow) {
    pick.mode = kPickMirrorRow;
    pick.mirrorRow = mirrorRow;
  } else if (state.selection.object != nullptr) {
    // Reached only with a selection. Without one, mode and row keep their values, while the place
    // and source fields below are still overwritten.
    pick.mirrorRow = 0;
    switch (state.selection.kind) {
      case kSelectionSheetObject:
        // The selection holds an untyped pointer, so the kind has to be checked before this cast.
        // A sheet object other than a marker leaves the mode as it was.
        if (static_cast<const Blattobjekt*>(state.selection.object)->type == SheetObjectType::CrossReference) {
          pick.mode = kPickCrossReference;
        }
        break;
      case kSelectionPlacedSymbol:
        pick.mode = kPickOwner;
        break;
      case kSelectionGraphic:
        pick.mode = kPickGraphicLink;
        break;
      default:
        break;
    }
  }
  pick.installationId = state.currentInstallation->objectId;
  pick.sheetId = state.currentSheet->objectId;
  // Installation and sheet are remembered as IDs, but the source as a pointer, which is usable
  // only as long as the selected object exists. It may be null when the pick starts from the
  // mirror window.
  pick.source = state.selection.object;
  pick.tabIndex = tabIndex;
}

void CompleteCrossReference(EditorState& state, Anlagendefinition* sourceInstallation, Blattdefinition* sourceSheet,
                            Blattobjekt* target, Blattdefinition* targetSheet, Anlagendefinition* targetInstallation,
                            Blattobjekt* source) {
  // This check also covers releaseMarker, which uses state.undoHistory without testing it.
  if (source == nullptr || state.undoHistory == nullptr) return;
  TUndo& undo = *state.undoHistory;
  // One step, also when the caller (a pick ending at a mouse release) has a
  // step open. The early returns below have changed nothing.
  UndoChangeSet changes(undo, UndoNesting::JoinOpen);
  const Anlagendefinition* holderInstallation =
      sourceInstallation != nullptr ? sourceInstallation : state.currentInstallation;
  const Blattdefinition* holderSheet = sourceSheet != nullptr ? sourceSheet : state.currentSheet;
  // The link the target will carry: the place and ID of the source.
  const MarkerLink backLink{idOf(holderInstallation), idOf(holderSheet), source->objectId};
  // The question arises only for a complete target. With a null target the call works as an
  // unlink: newLink gets marker ID 0, the old partner is released and the linked flag ends as 0.
  if (targetInstallation != nullptr && targetSheet != nullptr && target != nullptr &&
      !takeOverTarget(state, *target, backLink)) {
    return;
  }
  const MarkerLink newLink{idOf(targetInstallation), idOf(targetSheet), idOf(target)};
  // Must run before writeSourceLink, because the source's old IDs are the only way to its former
  // partner. If the link stays the same, the partner is left alone.
  if (source->crossReference.linked != 0 && linkOf(*source) != newLink) releaseMarker(state, linkOf(*source));
  if (!writeSourceLink(undo, *source, newLink)) return;
  std::uint8_t linked = 0;
  if (newLink.installationId != 0 && newLink.sheetId != 0 && newLink.markerId != 0) {
    // The partner is looked up again by ID instead of using `target`, so a back link is written
    // only to a marker that the current project really resolves. If the lookup fails, the source
    // keeps the new IDs but its linked flag becomes 0.
    if (Blattobjekt* found = findMarker(state, newLink)) {
      undo.RecordOwnerChange(found, newLink.installationId, newLink.sheetId, backLink.installationId, backLink.sheetId,
                             backLink.markerId);
      found->crossReference.targetInstallationId = backLink.installationId;
      found->crossReference.targetSheetId = backLink.sheetId;
      found->crossReference.targetMarkerId = backLink.markerId;
      found->crossReference.linked = 1;
      linked = 1;
    }
  }
  undo.SetByte21(&source->crossReference.linked, linked);
  changes.commit();
}

void SetSymbolZiel(EditorState& state, SymbolListendefinition* placed, Anlagendefinition* installation,
                   SymbolListendefinition* target, Blattdefinition* sheet) {
  if (placed == nullptr || state.undoHistory == nullptr) return;
  TUndo& undo = *state.undoHistory;
  UndoChangeSet changes(undo, UndoNesting::JoinOpen);
  // The reference must exist before SetIdPair receives the addresses of its fields.
  if (placed->owner == nullptr) placed->owner = std::make_unique<ObjectRef>();
  ObjectRef& owner = *placed->owner;
  undo.SetIdPair(&owner.installationId, UndoNotify::None, idOf(installation));
  undo.SetIdPair(&owner.sheetId, UndoNotify::None, idOf(sheet));
  undo.SetIdPair(&owner.objectId, UndoNotify::None, target != nullptr ? target->objectId : 0);
  changes.commit();
}

namespace {

// The installation and sheet a reference names: the current ones when
// their IDs match, else looked up (in the project, in that installation);
// nothing without a current installation or sheet.
struct ReferenceHolders {
  const Anlagendefinition* installation = nullptr;
  const Blattdefinition* sheet = nullptr;
};

ReferenceHolders holdersOf(const EditorState& state, const ObjectRef& reference) {
  ReferenceHolders holders;
  if (state.currentInstallation != nullptr) {
    holders.installation = state.currentInstallation->objectId == reference.installationId
                               ? state.currentInstallation
                               : EditorState::FindAnlageById(state.project.get(), reference.installationId);
  }
  // Resolved after the installation, because the sheet lookup searches in holders.installation.
  if (state.currentSheet != nullptr) {
    holders.sheet = state.currentSheet->objectId == reference.sheetId
                        ? state.currentSheet
                        : EditorState::FindBlattById(holders.installation, reference.sheetId);
  }
  return holders;
}

std::string fixedText(const char* field, std::size_t size) {
  // strnlen stops at the field size, so a field filled to its last byte without a NUL is read
  // correctly: four bytes "ABCD" give four characters.
  return std::string(field, strnlen(field, size));
}

bool ownerIsComplete(const SymbolListendefinition& placed) {
  // One zero ID is enough to count as no owner; SetSymbolZiel stores 0 for each part it was not
  // given.
  return placed.owner != nullptr && placed.owner->installationId != 0 && placed.owner->sheetId != 0 &&
         placed.owner->objectId != 0;
}

}  // namespace

ZielDescription DescribeZiel(const EditorState& state, const ObjectRef* reference,
                             const ExpandTextCodesFunction& expandTextCodes) {
  ZielDescription result;
  if (reference == nullptr) return result;
  const ReferenceHolders holders = holdersOf(state, *reference);
  if (holders.installation != nullptr && holders.sheet != nullptr) {
    const Anlagendefinition& installation = *holders.installation;
    std::string place = fixedText(installation.shortForm, sizeof(installation.shortForm));
    if (place.empty()) place = fixedText(installation.name, sizeof(installation.name));
    result.text = place + " - " + FormatBlattNummer(holders.sheet->number);
    const SymbolListendefinition* placed =
        EditorState::FindPlacedSymbol(holders.sheet->placedSymbols, -1, reference->objectId);
    if (placed != nullptr) {
      // Set as soon as the symbol exists, so the status does not depend on whether an expansion
      // function was passed.
      result.status = kZielFound;
      result.text += "\r\n";
      if (ownerIsComplete(*placed)) {
        result.ownerId = placed->owner->objectId;
        // Replaces the place line built above instead of adding to it. The expansion gets the
        // reference itself with the current installation and sheet, whereas the title below is
        // expanded with those that hold the symbol.
        result.text = expandTextCodes ? expandTextCodes("%o", 0, state.currentInstallation, state.currentSheet, nullptr,
                                                        reference, kExpandReference, 0)
                                      : std::string();
      } else if (expandTextCodes) {
        result.text += expandTextCodes(placed->title.c_str(), placed->counter, holders.installation, holders.sheet,
                                       placed, placed, kExpandPlacedSymbol, 0);
      }
    }
  }
  // Also overwrites a place line when installation and sheet were found but the symbol was not. An
  // empty reference is not reported as missing.
  if (result.status != kZielFound && !reference->isEmpty()) {
    result.text = "?\r\n?";
    result.status = kZielMissing;
  }
  return result;
}

namespace {

// The `number`-th (1-based) NUL-terminated string of a text block, or null.
const char* nthBlockString(const std::vector<char>& block, std::int32_t number) {
  if (number < 1) return nullptr;
  // For a block "A\0BC\0" and number 2, the first NUL at offset 1 moves start to 2 and "BC" is
  // returned. Number 3 moves start to 5, the block's size, and gives null.
  std::size_t start = 0;
  for (std::int32_t index = 1; index < number; ++index) {
    const void* end = std::memchr(block.data() + start, '\0', block.size() - start);
    if (end == nullptr) return nullptr;
    start = static_cast<std::size_t>(static_cast<const char*>(end) - block.data()) + 1;
    if (start >= block.size()) return nullptr;
  }
  // A last string without its NUL is refused, since callers read the result as a C string.
  if (start >= block.size() || std::memchr(block.data() + start, '\0', block.size() - start) == nullptr) {
    return nullptr;
  }
  return block.data() + start;
}

const char* contactText(const GraphElement& element, const SymbolListendefinition& placed, const GraphDaten& drawing) {
  const std::int32_t number = element.text.textNumber;
  const bool alternative = (element.text.flags & 0x01) != 0;
  if (alternative && (placed.altTexts != nullptr || placed.altText != 0)) {
    // The symbol's own alternative text wins over the drawing's. If neither has the number, the
    // result is null; the normal text block is not tried.
    if (const char* own = EditorState::FindAltText(placed.altTexts, number, 1)) return own;
    return EditorState::FindAltText(drawing.altTexts, number, placed.altText);
  }
  return nthBlockString(drawing.textBlock, number);
}

}  // namespace

ZielTexts GetZielTexts(const EditorState& state, const ObjectRef* reference, std::uint8_t contactKind,
                       std::int32_t rowNumber) {
  // Every early return hands back these three numbered lines with null texts, so callers can rely
  // on three entries.
  ZielTexts texts{ZielText{1}, ZielText{2}, ZielText{3}};
  if (reference == nullptr || reference->installationId == 0 || reference->sheetId == 0 || reference->objectId == 0) {
    return texts;
  }
  const ReferenceHolders holders = holdersOf(state, *reference);
  if (holders.installation == nullptr || holders.sheet == nullptr) return texts;
  const SymbolListendefinition* placed =
      EditorState::FindPlacedSymbol(holders.sheet->placedSymbols, -1, reference->objectId);
  if (placed == nullptr) return texts;
  const Symboldefinition* definition = state.FindSymbol(nullptr, -1, placed->symbolId);
  if (definition == nullptr || definition->drawing == nullptr || definition->drawing->elements.empty()) return texts;
  const GraphDaten& drawing = *definition->drawing;
  const std::int32_t groupSize = contactKind == 2 ? 3 : 2;
  std::int32_t textIndex = 0;
  for (const GraphElement& element : drawing.elements) {
    // Other elements do not advance textIndex, so the grouping depends only on the order of the
    // text elements in the drawing.
    if (element.kind != ElementKind::Text) continue;
    // With groups of three, text index 4 gives group 4 / 3 + 1 = 2 and slot 1, the second line of
    // contact 2. With groups of two it gives group 3, slot 0.
    const std::int32_t group = textIndex / groupSize + 1;
    const std::int32_t slot = textIndex % groupSize;
    ++textIndex;
    if (group < rowNumber) continue;
    // Groups only grow, so nothing later can match. A rowNumber below 1 stops at the first text
    // and leaves all entries null.
    if (group > rowNumber) break;
    // The slot is at most 2 and fits the array; with groups of two the third entry keeps its null
    // text.
    texts[static_cast<std::size_t>(slot)].text = contactText(element, *placed, drawing);
  }
  return texts;
}

}  // namespace kd
