// The driver's tables of the properties dialog (see properties_dispatch.h).
#include "dialogs/logic/properties_dispatch.h"

#include <cstdint>

#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/undo_history.h"

namespace kd {

// Gives no value when the selection has no properties frame. Of the last three arguments, each is
// read for one kind only: objectType for sheet objects, elementKind for graphic elements,
// currentSheetKind for the current sheet.
std::optional<FrameSlot> FrameOfKind(std::uint8_t kind, std::uint8_t objectType, std::uint8_t elementKind,
                                     int currentSheetKind) {
  switch (kind) {
    case SelectionKinds::CurrentSheet:
      // Editing sheets (97 to 99) have no sheet properties.
      if (currentSheetKind < 0 || currentSheetKind >= SheetKind::SymbolEditing) return std::nullopt;
      return FrameSlot::Blatt1;
    case SelectionKinds::PlacedSymbol:
    case SelectionKinds::SymbolDefinition:
      return FrameSlot::Symbol1;
    case SelectionKinds::Connection:
      return FrameSlot::SVerbindung1;
    case SelectionKinds::SheetObject:
      switch (objectType) {
        case SheetObjectType::TerminalPoint:
          return FrameSlot::SKlemme1;
        case SheetObjectType::BusbarPoint:
          return FrameSlot::SammelS1;
        case SheetObjectType::CrossReference:
          return FrameSlot::SVerweis1;
        // An unlisted sheet object type opens nothing, whereas an unlisted graphic element kind
        // below still opens the general frame Zeichen1.
        default:
          return std::nullopt;
      }
    case SelectionKinds::GraphicElement:
      switch (elementKind) {
        case ElementKind::Bild:
          return FrameSlot::Bild1;
        case ElementKind::Textbox:
          return FrameSlot::Textbox1;
        case ElementKind::Tabelle:
          return FrameSlot::STab1;
        default:
          return FrameSlot::Zeichen1;
      }
    case SelectionKinds::Busbar:
      return FrameSlot::SSchiene1;
    case SelectionKinds::Potential:
      return FrameSlot::Potential1;
    // Unlike the current sheet above, a sheet selected as a record opens its frame without a test
    // of its sheet kind.
    case SelectionKinds::Sheet:
      return FrameSlot::Blatt1;
    case SelectionKinds::Pen:
      return FrameSlot::Stift1;
    case SelectionKinds::TerminalStrip:
      return FrameSlot::KLeiste1;
    case SelectionKinds::WireType:
      return FrameSlot::Leitung1;
    case SelectionKinds::Installation:
      return FrameSlot::Anlage1;
    case SelectionKinds::ProjectPicture:
      return FrameSlot::Grafik1;
    case SelectionKinds::Owner:
      return FrameSlot::SOwner1;
    case SelectionKinds::Component:
      return FrameSlot::SBauteil1;
    case SelectionKinds::PlaceholderGroup:
      return FrameSlot::STextListe1;
    default:
      // 9, 14, 17, 18 and 20 are never set; 23 and above open nothing.
      return std::nullopt;
  }
}

// The kind decides how the untyped object pointer is cast, so the two must belong together.
// Whenever the result is a frame, its object is not null: other kinds are stopped at once without
// an object, and the current sheet's kind yields no frame without a sheet.
FrameDispatch DispatchSelection(std::uint8_t kind, void* object, Blattdefinition* currentSheet) {
  FrameDispatch dispatch;
  // Kind 0 is exempt because its object comes from currentSheet, so the pointer passed in may be
  // null.
  if (object == nullptr && kind != SelectionKinds::CurrentSheet) return dispatch;
  // Handled before the table, which has no entry for labels and would return nothing.
  if (kind == SelectionKinds::Label) {
    dispatch.action = FrameDispatch::Action::LabelPrompt;
    dispatch.object = object;
    return dispatch;
  }
  // The zeros are placeholders: FrameOfKind reads each value only for the kind that fills it
  // below.
  std::uint8_t objectType = 0;
  std::uint8_t elementKind = 0;
  if (kind == SelectionKinds::SheetObject) objectType = static_cast<Blattobjekt*>(object)->type;
  if (kind == SelectionKinds::GraphicElement) {
    const GraphElement* element = static_cast<GraphListNode*>(object)->element.get();
    if (element == nullptr) return dispatch;  // the empty last node of a list
    elementKind = element->kind;
  }
  // -1 stands for "no current sheet" and makes FrameOfKind refuse the current sheet's kind.
  const int sheetKind = currentSheet != nullptr ? currentSheet->kind : -1;
  const std::optional<FrameSlot> slot = FrameOfKind(kind, objectType, elementKind, sheetKind);
  if (!slot) return dispatch;
  dispatch.action = FrameDispatch::Action::Frame;
  dispatch.slot = *slot;
  dispatch.object = kind == SelectionKinds::CurrentSheet ? currentSheet : object;
  return dispatch;
}

// CommitPropertiesWriteBack applies the result around the write-back: its guard changes the
// recorder for Suspended and Disabled only and restores the earlier state afterwards. A new kind
// that should give undo entries has to be listed here, since the default suspends them.
RecorderPolicy RecorderPolicyOf(std::uint8_t kind, ObjectOrigin origin) {
  switch (kind) {
    case SelectionKinds::PlacedSymbol:
    case SelectionKinds::Connection:
    case SelectionKinds::SheetObject:
    case SelectionKinds::GraphicElement:
    case SelectionKinds::Owner:
      return RecorderPolicy::Recording;
    case SelectionKinds::SymbolDefinition:
    case SelectionKinds::Component:
      // A library record is not part of the project, so its change must not mark the project
      // modified; the step after the write-back reports it to the host as a library change
      // instead.
      return origin == ObjectOrigin::Library ? RecorderPolicy::Disabled : RecorderPolicy::Suspended;
    case SelectionKinds::PlaceholderGroup:
      // This write-back rebuilds its list without the history's setters, so the recorder is left
      // alone and the project is marked modified afterwards, even if nothing differs.
      return RecorderPolicy::Direct;
    default:
      // Catalogue records and sheets: 0, 7, 8, 10, 11, 12, 13, 15, 16.
      return RecorderPolicy::Suspended;
  }
}

// The rules are tested in order and the first one broken supplies the message, so a negative
// number is reported before a bad subindex.
SheetNumberCheck CheckSheetNumber(const std::string& number, const std::string& subindex, int sheetKind) {
  SheetNumberCheck check;
  const std::int64_t main = ParseInteger(number.c_str());
  const std::int64_t sub = ParseInteger(subindex.c_str());
  // The range rules of the two fields' own change handlers: without them a
  // default subindex of -1 (no continuation sheet possible) was confirmed
  // as the sheet number 0xFFFFFFFF.
  if (main < 0) {
    check.accepted = false;
    check.message = "Die Blattnummer darf nicht kleiner als 0 sein!";
  } else if (sub < 0) {
    check.accepted = false;
    check.message = "Der Subindex darf nicht kleiner als 0 sein!";
  } else if (sub > 255) {
    check.accepted = false;
    check.message =
        "Der Subindex darf nicht gr\xC3\xB6\xC3\x9F"
        "er als 255 sein!";
  } else {
    // Number and subindex are packed into one value, unique because the subindex is already known
    // to lie in 0 to 255: sheet 12 with subindex 3 gives 3075. A value below 256 therefore means
    // sheet number 0.
    const std::int64_t value = main * 256 + sub;
    if (value < 256 && sheetKind == SheetKind::Schaltplan) {
      check.accepted = false;
      check.message = "Die Blattnummer '0' kann nicht mit der Blatteinstellung 'Schaltplan'\nvergeben werden!";
    } else if (value == 0 && sheetKind != SheetKind::Deckblatt) {
      check.accepted = false;
      check.message =
          "Die Blattnummer '0' in Verbindung mit dem Subindex '0'\nkann nur mit der Blatteinstellung 'Deckblatt' "
          "vergeben werden!";
    }
  }
  return check;
}

}  // namespace kd
