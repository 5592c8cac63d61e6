// The order of an installation's sheets by number: finding a sheet's tab and
// moving a sheet (with its tab and tree node) to the place of a new number.
#include <memory>
#include <string>
#include <utility>

#include "model/editor_state.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

void unlinkSheet(Anlagendefinition& installation, Blattdefinition& sheet) {
  if (sheet.previous != nullptr) {
    sheet.previous->next = sheet.next;
  } else if (installation.sheets == &sheet) {
    installation.sheets = sheet.next;
  }
  if (sheet.next != nullptr) {
    sheet.next->previous = sheet.previous;
  } else if (installation.lastSheet == &sheet) {
    installation.lastSheet = sheet.previous;
  }
  sheet.previous = nullptr;
  sheet.next = nullptr;
}

// Links the sheet before the first sheet with a greater number, else at the
// end; returns the number of sheets before it.
int linkSheetInOrder(Anlagendefinition& installation, Blattdefinition& sheet, std::uint32_t number) {
  int position = 0;
  Blattdefinition* after = installation.sheets;
  while (after != nullptr && after->number <= number) {
    after = after->next;
    ++position;
  }
  sheet.next = after;
  sheet.previous = (after != nullptr) ? after->previous : installation.lastSheet;
  if (sheet.previous != nullptr) {
    sheet.previous->next = &sheet;
  } else {
    installation.sheets = &sheet;
  }
  if (after != nullptr) {
    after->previous = &sheet;
  } else {
    installation.lastSheet = &sheet;
  }
  return position;
}

}  // namespace

int EditorState::FindBlattTab(ObjectId sheetId, ObjectId installationId) const {
  if (Tab == nullptr) return -1;
  for (int index = 0; index < Tab->TabCount(); ++index) {
    const Ansichtsdefinition* view = Tab->TabView(index);
    if (view == nullptr || view->sheet == nullptr || view->installation == nullptr) continue;
    if (view->sheet->objectId == sheetId && view->installation->objectId == installationId) return index;
  }
  return -1;
}

int EditorState::MoveSheetNumber(Anlagendefinition* installation, Blattdefinition* sheet, std::uint32_t number,
                                 bool insert) {
  if (installation == nullptr || sheet == nullptr) return -1;
  if (number == 0 && sheet->kind != SheetKind::Deckblatt) return -1;
  if (installation->sheetCount <= 1 && !insert) return 0;
  for (const Blattdefinition* other = installation->sheets; other != nullptr; other = other->next) {
    // The sheet's own number is no conflict: keeping it moves nothing.
    if (other == sheet || other->number != number) continue;
    currentUiServices().messageBox("Die Blattnummer: " + std::to_string(number >> 8) +
                                       " mit dem Subindex: " + std::to_string(number & 0xFF) +
                                       "\nist schon vorhanden. Blattverschiebung kann nicht durchgeführt werden.",
                                   "Achtung", MB_OK | MB_ICONWARNING);
    return -1;
  }
  if (!insert) {
    const bool afterPrevious = sheet->previous == nullptr || sheet->previous->number < number;
    const bool beforeNext = sheet->next == nullptr || number < sheet->next->number;
    if (afterPrevious && beforeNext) return 0;
  }

  std::unique_ptr<Ansichtsdefinition> view;
  const Ansichtsdefinition* current = nullptr;
  if (!insert) {
    unlinkSheet(*installation, *sheet);
    const int tab = FindBlattTab(sheet->objectId, installation->objectId);
    if (tab >= 0 && Tab != nullptr) {
      current = Tab->TabView(Tab->SelectedTab());
      view = Tab->TakeTab(tab);
    }
  }
  const int position = linkSheetInOrder(*installation, *sheet, number);

  if (view != nullptr) {
    // Among the installation's tabs: before the first with a greater
    // number, else behind its last one.
    int at = -1;
    int behindLast = -1;
    for (int index = 0; index < Tab->TabCount(); ++index) {
      const Ansichtsdefinition* other = Tab->TabView(index);
      if (other == nullptr || other->installation != installation || other->sheet == nullptr) continue;
      if (other->sheet->number > number) {
        at = index;
        break;
      }
      behindLast = index + 1;
    }
    if (at < 0) at = (behindLast >= 0) ? behindLast : Tab->TabCount();
    Tab->InsertTab(at, std::string(fixedText(sheet->name)), std::move(view));
    // Moving a tab does not change which one is current.
    for (int index = 0; index < Tab->TabCount(); ++index) {
      if (Tab->TabView(index) == current && Tab->SelectedTab() != index) Tab->SelectTab(index);
    }
  }
  if (!insert && PListe != nullptr) {
    if (TreeElement* branch = installationBranch(installation, 2)) {
      if (TreeElement* node = PListe->GetZweig(sheet->objectId, branch->firstChild)) {
        PListe->MoveZweig(node, position, nullptr);
      }
    }
  }
  return position;
}

}  // namespace kd
