// Editor-state services the main window offers to the model: selection
// marks with their counts and commands, and the conversions that readers of
// older files and the dialogs need.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "model/editor_state.h"

namespace kd {

namespace {

// Group headers cover the nodes that follow them; members carry bit 1.
int groupMemberCount(const GraphListNode* node) {
  // The result separates three cases: -1 for an empty node or one that is no group header, 0 for a
  // header without members, and a positive count otherwise. Callers therefore test the sign and
  // add 1 for the header itself.
  if (node->element == nullptr || node->element->kind != ElementKind::Gruppenauswahl) return -1;
  // A negative stored count is taken as 0, so that "members + 1" never falls below the header's
  // own 1.
  return std::max(0, static_cast<int>(node->element->group.memberCount));
}

}  // namespace

// With a null node the whole list of the sheet is marked or cleared and the three graphics
// counters are rebuilt from zero. With a node, only that node changes, and a group header takes
// its members along. Both paths keep selection.graphics equal to the marked nodes they touched,
// which ShowSelectionCommands relies on.
void EditorState::markGraphics(Blattdefinition* sheet, bool on, GraphListNode* node) {
  const std::uint8_t mark = on ? 1 : 0;
  const int step = on ? 1 : -1;
  if (node == nullptr) {
    if (sheet == nullptr || (selection.graphics == 0 && !on)) return;
    selection.graphics = selection.groups = selection.grouped = 0;
    // The empty last node holds no element and is never selected.
    for (GraphListNode* entry = sheet->graphics; entry != nullptr; entry = entry->next) {
      if (entry->element == nullptr) continue;
      entry->selected = mark;
      if (!on) continue;
      ++selection.graphics;
      const int members = groupMemberCount(entry);
      // A header that is itself a member adds nothing here, because the outer header's count
      // already covers it. An outer header with 3 members, one of them a header, gives groups 1
      // and grouped 4.
      if (members >= 0 && (entry->element->flags & 0x02) == 0) {
        ++selection.groups;
        selection.grouped += members + 1;
      }
    }
    return;
  }
  // A node already in the wanted state must return here, or its counters would be stepped a second
  // time.
  if (node->selected == mark) return;
  node->selected = mark;
  selection.graphics += step;
  const int members = groupMemberCount(node);
  if (members < 0) return;
  // Marking a header with 3 members adds 4 to grouped and 1 to groups; clearing it takes the same
  // amounts away again.
  selection.grouped += step * (members + 1);
  selection.groups += step;
  GraphListNode* member = node->next;
  for (int index = 0; index < members && member != nullptr; ++index, member = member->next) {
    // Members marked singly before were counted then, so they are passed over. If 1 of 3 members
    // was already marked, marking the header raises graphics by 3 in all: the header and two
    // members.
    if (member->selected == mark) continue;
    member->selected = mark;
    selection.graphics += step;
  }
}

// The counterpart of markGraphics for the lists without groups. The count is passed by reference,
// so each record type keeps its own counter in the selection; a null record means the whole list.
template <class Record>
void EditorState::markList(Record* head, bool on, Record* record, int& count) {
  const std::uint8_t mark = on ? 1 : 0;
  auto markable = [](const Record& entry) {
    if constexpr (std::is_same_v<Record, Blattobjekt>) {
      return entry.type != SheetObjectType::ContactMirror;  // contact mirrors are never marked
    } else {
      return true;
    }
  };
  if (record == nullptr) {
    // Nothing counted means nothing to clear, which saves the walk through the list.
    if (count == 0 && !on) return;
    count = 0;
    for (Record* entry = head; entry != nullptr; entry = entry->next) {
      // A band marks contact mirrors too (and counts them); clearing takes
      // their marks away with the rest.
      if (!markable(*entry) && on) continue;
      entry->selected = mark;
      if (on) ++count;
    }
    return;
  }
  // A single contact mirror is refused here for clearing as well as for marking; only clearing the
  // whole list resets its mark.
  if (record->selected == mark || !markable(*record)) return;
  record->selected = mark;
  count += on ? 1 : -1;
}

// The kind selects the list: 6 graphics, 1 placed symbols, 4 sheet objects, 2 connections, 0 all
// four. The object is cast without a check, so it must be of the kind's type; with kind 0 it must
// be null, since the same pointer would be cast to four different types.
void EditorState::MarkSelection(std::uint8_t kind, bool on, void* object) {
  auto total = [this] {
    return selection.placedSymbols + selection.graphics + selection.connections + selection.sheetObjects;
  };
  const int before = total();
  Blattdefinition* sheet = currentSheet;
  auto handle = [&](std::uint8_t which) {
    switch (which) {
      case 6:
        markGraphics(sheet, on, static_cast<GraphListNode*>(object));
        break;
      case 1:
        markList(sheet ? sheet->placedSymbols : nullptr, on, static_cast<SymbolListendefinition*>(object),
                 selection.placedSymbols);
        break;
      case 4:
        markList(sheet ? sheet->sheetObjects : nullptr, on, static_cast<Blattobjekt*>(object), selection.sheetObjects);
        break;
      case 2:
        markList(sheet ? sheet->connections : nullptr, on, static_cast<Verbindungsdefinition*>(object),
                 selection.connections);
        break;
      default:
        break;
    }
  };
  if (kind == 0) {
    for (std::uint8_t which : {6, 1, 4, 2}) handle(which);
  } else {
    handle(kind);
  }
  const int after = total();
  // Only a changed total refreshes the commands and the bounds. Marking what is already marked
  // ends here, without any call to the window.
  if (after == before) return;
  ShowSelectionCommands();
  if (updateSelectionBounds) updateSelectionBounds();
}

void EditorState::ShowSelectionCommands() {
  if (window == nullptr) return;
  const int anything = selection.placedSymbols + selection.graphics + selection.connections + selection.sheetObjects;
  for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete}) {
    window->SetCommandEnabled(command, anything > 0);
  }
  const int graphics = selection.graphics;
  const int grouped = selection.grouped;
  // Group needs something that is not yet one single group. One group of 4 nodes plus a loose one
  // gives grouped 4 and graphics 5, so Group is on and UnGroup off. The group alone gives 4 and 4,
  // which reverses both. Two complete groups allow either command.
  window->SetCommandEnabled(EditorCommand::Group, (grouped > 0 && grouped < graphics) ||
                                                      (grouped == 0 && graphics > 1) || selection.groups > 1);
  window->SetCommandEnabled(EditorCommand::UnGroup, graphics > 0 && grouped == graphics);
}

// Rebuilds all six counters from the marks stored in the records, without changing a mark. Unlike
// MarkSelection it refreshes the commands even when the totals stay the same, and it does not call
// updateSelectionBounds. A null sheet leaves every counter at 0.
void EditorState::RecountSelection(const Blattdefinition* sheet) {
  selection.placedSymbols = selection.graphics = selection.connections = selection.sheetObjects = 0;
  selection.groups = selection.grouped = 0;
  if (sheet != nullptr) {
    for (const SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      if (placed->selected != 0) ++selection.placedSymbols;
    }
    for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      if (node->selected == 0) continue;
      ++selection.graphics;
      const int members = groupMemberCount(node);
      // A header inside another group counts with that group.
      if (members >= 0 && (node->element->flags & 0x02) == 0) {
        ++selection.groups;
        selection.grouped += members + 1;
      }
    }
    for (const Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
      if (object->selected != 0) ++selection.sheetObjects;
    }
    for (const Verbindungsdefinition* connection = sheet->connections; connection != nullptr;
         connection = connection->next) {
      if (connection->selected != 0) ++selection.connections;
    }
  }
  ShowSelectionCommands();
}

// Must run just once on the same symbols: an element with page -1 becomes page 0 with condition 0,
// and a second run would take it for an old page 0 and set its condition to 1. Other page numbers
// stay untouched.
void EditorState::ConvertPageConditions(Symboldefinition* first) {
  for (Symboldefinition* symbol = first; symbol != nullptr; symbol = symbol->next) {
    if (symbol->drawing == nullptr) continue;
    for (GraphElement& element : symbol->drawing->elements) {
      if (element.page == -1) {
        element.page = 0;
        element.pageCondition = 0;
      } else if (element.page == 0) {
        element.pageCondition = 1;
      }
    }
  }
}

void EditorState::FillAnlageAuswahl(ChoiceList* list, Anlagendefinition* first, bool withAll,
                                    const Anlagendefinition* choose) {
  if (list == nullptr) return;
  list->DelListe(-1);
  if (withAll) list->AddDaten("Alle", 0, false);
  int count = 0;
  int chosenPosition = -1;
  for (Anlagendefinition* installation = first; installation != nullptr; installation = installation->next) {
    // The entry's data is the installation's address, while "Alle" carries 0. The position comes
    // from the list because "Alle", when present, shifts the installations by one.
    const int position =
        list->AddDaten(fixedText(installation->name), reinterpret_cast<std::intptr_t>(installation), false);
    if (installation == choose) chosenPosition = position;
    ++count;
  }
  if (chosenPosition >= 0) {
    list->SetIndex(chosenPosition);
  } else if (withAll) {
    // With a single installation, position 1 selects it directly instead of "Alle" at 0. Without
    // "Alle" and without a match, the list keeps the entry it made current while being filled.
    list->SetIndex(count == 1 ? 1 : 0);
  }
  // The count leaves out "Alle", so a list with one installation is disabled even though it shows
  // two entries.
  list->SetEnabled(count > 1);
}

bool EditorState::ConvertKlemmleiste(std::span<const std::uint8_t> oldImage, Klemmendefinition* strip) {
  constexpr std::size_t kOldTextOffset = 40;
  constexpr std::size_t kOldTextSize = 12;
  constexpr std::size_t kOldValuesOffset = kOldTextOffset + kOldTextSize;
  constexpr std::size_t kOldImageSize = kOldValuesOffset + 40;
  // The old image needs 92 bytes: 40 before the text, 12 of text and 40 of values. A shorter one
  // is refused before the strip is touched.
  if (strip == nullptr || oldImage.size() < kOldImageSize) return false;
  std::uint8_t image[kStoredSize<Klemmendefinition>];
  std::memcpy(image, oldImage.data(), kOldTextOffset);
  // Closes the gap left by the text: the values from offset 52 on move to offset 40, where the
  // present layout expects them.
  std::memcpy(image + kOldTextOffset, oldImage.data() + kOldValuesOffset, sizeof(image) - kOldTextOffset);
  decodeStored(*strip, image);
  // The old text ends at its NUL, and never runs into the values behind it.
  char designation[kOldTextSize + 1] = {};
  std::memcpy(designation, oldImage.data() + kOldTextOffset, kOldTextSize);
  strip->designation = TextField();
  SetTextField(&strip->designation, designation);
  freeList(strip->entries);
  return true;
}

}  // namespace kd
