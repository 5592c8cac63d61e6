// Renumbering a range of an installation's sheets: the checks and the new
// numbers, the question when the order changes, and writing the result into
// the sheet list, the project tree and the sheet tabs.
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/sheet_number.h"
#include "model/text_field.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Texts of the renumbering (UTF-8).
constexpr const char* kCaption = "Achtung";
constexpr const char* kNoInstallation = "Es wurde keine Anlage angegeben!";
constexpr const char* kFromAboveTo =
    "Die Angabe Von ist gr\xC3\xB6\xC3\x9F"
    "er als die Angabe Bis!";
constexpr const char* kNoStart = "Es fehlt die Angabe mit welcher Seite die Neunummerierung begonnen werden soll!";
constexpr const char* kOverlap =
    "Die Nummerierung kann nicht durchgef\xC3\xBChrt werden, da sich Seitenzahlen \xC3\xBC"
    "berschneiden!";
constexpr const char* kCountBefore =
    "Bei der Bearbeitung der Funktion ist es zu einem Fehler in der Anzahl der Bl\xC3\xA4tter gekommen.\n"
    "Die Funktion wird abgebrochen!";
constexpr const char* kNoMemory =
    "Nicht genug Speicher zum ausf\xC3\xBChren der Funktion.\nDie Funktion wird abgebrochen!";
constexpr const char* kUnknown = "Die Funktion konnte nicht ausgef\xC3\xBChrt werden!\nUnbekannter Fehler!";
constexpr const char* kCountAfter =
    "Bei der Bearbeitung der Funktion ist es zu einem Fehler in der Anzahl der Bl\xC3\xA4tter gekommen.\n"
    "Das Projekt bitte nicht mehr speichern!";
constexpr const char* kOrderQuestion =
    "Durch die Neunummerierung wird die Reihenfolge der Bl\xC3\xA4tter ge\xC3\xA4ndert!\nSind sie sicher?";

// A sheet-number entry; a text that is no sheet number counts as 0, as an
// empty one does.
std::uint32_t entryNumber(const std::string& text) {
  return ParseBlattNummer(text.c_str()).value_or(0);
}

int countLinkedSheets(const Anlagendefinition& installation) {
  int count = 0;
  for (const Blattdefinition* sheet = installation.sheets; sheet != nullptr; sheet = sheet->next) ++count;
  return count;
}

}  // namespace

bool EditorState::RenumberSheets(const RenumberRequest& request) {
  const char* message = nullptr;
  bool result = false;
  Anlagendefinition* installation = request.installation;
  if (installation == nullptr) {
    message = kNoInstallation;
  } else if (request.ab.empty()) {
    message = kNoStart;
  } else {
    const std::uint32_t from = entryNumber(request.von);
    const std::uint32_t to = entryNumber(request.bis);
    const std::uint32_t step = entryNumber(request.plus);
    std::uint32_t next = entryNumber(request.ab);
    if (static_cast<std::int32_t>(from) > static_cast<std::int32_t>(to)) message = kFromAboveTo;
    std::vector<NeuNummer> list;
    bool orderChanged = false;
    int counted = 0;
    try {
      for (Blattdefinition* sheet = installation->sheets; message == nullptr && sheet != nullptr; sheet = sheet->next) {
        NeuNummer node{sheet, sheet->number, counted};
        ++counted;
        if (sheet->number >= from && sheet->number <= to) {
          node.number = next;
          next += step;
        }
        // Any equal number is a clash, wherever the node would go.
        bool clash = false;
        for (const NeuNummer& other : list) clash = clash || other.number == node.number;
        if (clash) {
          message = kOverlap;
          break;
        }
        if (list.empty() || list.back().number < node.number) {
          list.push_back(node);
        } else {
          // Before the first node with a higher number: the order changes.
          auto at = list.begin();
          while (at->number < node.number) ++at;
          list.insert(at, node);
          orderChanged = true;
        }
      }
    } catch (const std::bad_alloc&) {
      message = kNoMemory;
    }
    if (message == nullptr &&
        (counted != installation->sheetCount || static_cast<int>(list.size()) != installation->sheetCount)) {
      message = kCountBefore;
    }
    if (message == nullptr && orderChanged &&
        currentUiServices().messageBox(kOrderQuestion, kCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      return false;  // nothing changed, nothing more to say
    }
    if (message == nullptr) {
      if (!ReorderSheets(installation, list, orderChanged)) {
        message = kUnknown;
      } else if (orderChanged && countLinkedSheets(*installation) != installation->sheetCount) {
        message = kCountAfter;
      } else {
        result = true;
      }
    }
  }
  if (message != nullptr) currentUiServices().messageBox(message, kCaption, MB_OK | MB_ICONWARNING);
  return result;
}

bool EditorState::ReorderSheets(Anlagendefinition* installation, const std::vector<NeuNummer>& list, bool reorder) {
  if (installation == nullptr || list.empty()) return false;
  // No undo step: the relinking is not recorded, so numbers alone would
  // come back out of order.
  if (undoHistory != nullptr) undoHistory->SetSuspended(true);
  // The record of the selected tab: its tab stays selected wherever it moves.
  const Ansichtsdefinition* selected = Tab != nullptr ? Tab->TabView(Tab->SelectedTab()) : nullptr;
  Blattdefinition* previous = nullptr;
  int tabCursor = -1;  // the tab the next open sheet takes; -1 before the first
  int position = 0;
  for (const NeuNummer& node : list) {
    Blattdefinition* sheet = node.sheet;
    if (reorder) {
      sheet->previous = previous;
      if (previous != nullptr) {
        previous->next = sheet;
      } else {
        installation->sheets = sheet;
      }
      sheet->next = nullptr;
      if (position != node.oldPosition && PListe != nullptr) {
        TreeElement* branch = PListe->GetZweig(sheet->objectId, nullptr);
        if (branch != nullptr && branch->parent != nullptr &&
            branch->parent->data == branchData(ProjectBranch::Blaetter)) {
          PListe->MoveZweig(branch, position, nullptr);
        }
      }
    }
    const bool numberChanged = sheet->number != node.number;
    if (undoHistory != nullptr) {
      undoHistory->SetUInt(&sheet->number, node.number);
    } else {
      sheet->number = node.number;
    }
    if ((sheet->flags & SheetFlag::HasTab) != 0 && Tab != nullptr) {
      auto belongs = [&](int index) {
        const Ansichtsdefinition* view = index < Tab->TabCount() ? Tab->TabView(index) : nullptr;
        return view != nullptr && view->installation != nullptr &&
               view->installation->objectId == installation->objectId;
      };
      if (tabCursor < 0) {
        tabCursor = 0;
        while (tabCursor < Tab->TabCount() && !belongs(tabCursor)) ++tabCursor;
      }
      // The sheet's tab moves with its view record: zoom, scroll and the
      // window's record of the shown view stay with the sheet they were
      // made for.
      int own = FindBlattTab(sheet->objectId, installation->objectId);
      bool moved = false;
      if (belongs(tabCursor) && own > tabCursor) {
        Tab->InsertTab(tabCursor, Tab->TabCaption(own), Tab->TakeTab(own));
        own = tabCursor;
        moved = true;
      }
      if (own >= 0 && (numberChanged || moved)) {
        Tab->SetTabCaption(own, "(" + FormatBlattNummer(sheet->number) + ") " + std::string(fixedText(sheet->name)));
      }
      if (own == tabCursor) ++tabCursor;
    }
    sheet->flags = static_cast<std::uint8_t>(sheet->flags & ~SheetFlag::ReferencesCurrent);
    previous = sheet;
    ++position;
  }
  if (reorder) installation->lastSheet = previous;
  for (int index = 0; selected != nullptr && index < Tab->TabCount(); ++index) {
    if (Tab->TabView(index) == selected && Tab->SelectedTab() != index) Tab->SelectTab(index);
  }
  if (undoHistory != nullptr) undoHistory->SetSuspended(false);
  installation->listFlags = static_cast<std::uint8_t>(installation->listFlags | 0x01);
  // The lists name sheets by number ("12/5"), also sheets of other
  // installations; the renumbering makes no undo step, which is what tells
  // lists made before to be made anew, so they are dropped here.
  ClearListCache(project.get(), nullptr);
  if (window != nullptr) window->RequestRepaint();
  return true;
}

}  // namespace kd
