// The editor state's sheet, installation and project deletion, and the
// main-window services that are model logic: terminal renumbering, the
// current path at a point, project counts and status, text-line helpers.
#include "model/editor_state.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kd {

// The loader callback captures this object's address, so it may be called only while the editor
// state is alive and in its place.
EditorState::EditorState() {
  wireUndoHistory();
  loadLegacyProject = [this](FileHandle& file, int version) { return LoadLegacyProjectFile(file, version); };
}
EditorState::~EditorState() {
  unwireUndoHistory();
}

// The drawing state goes with the sheet because its node pointer names a place in a graphics list
// and would otherwise outlast it.
void EditorState::clearCurrentSheet() {
  currentSheet = nullptr;
  drawing = DrawingState();
}

// --------------------------------------------- sheets, installations, project

void EditorState::freeSheet(Anlagendefinition* installation, Blattdefinition* sheet) {
  // The sheet's step list goes first, so that no entry outlives what it names.
  if (undo != nullptr) undo->RemoveHistory(sheet);
  DeletePlacedSymbol(sheet, true, 0);
  DeleteVerbindung(sheet, nullptr, true);
  // Against the installation that holds the sheet, not one found by its ID:
  // a project read beside the open one (a copy merged or exported) has the
  // same installation IDs, and the open project's strips keep their entries.
  freeSheetObjects(installation, sheet);
  DeleteGraphElement(sheet, nullptr, true);
  DeletePfadbezeichnung(&sheet->pathDescriptions, nullptr, true);
  // The caller has already taken the sheet out of the installation's list; only the count is still
  // adjusted here, once for each freed sheet.
  --installation->sheetCount;
  // Whatever its kind: the current sheet must never point at freed memory.
  if (sheet == currentSheet) clearCurrentSheet();
  forgetUndoOfRecord(sheet);
  delete sheet;
}

// A null sheet deletes all sheets of the installation. A given sheet must be in this
// installation's list, otherwise nothing is unlinked or freed.
void EditorState::DeleteBlatt(Anlagendefinition* installation, Blattdefinition* sheet) {
  if (installation == nullptr) return;
  // Lives until the method returns and so spans every record freed below. DeleteAnlage and
  // FreeProject hold one of their own while they call down to here, so batches nest.
  const PurgeBatch batch(*this);
  // The caches may name a list head inside a sheet that goes now.
  placedSymbolTail.clear();
  connectionTail.clear();
  if (sheet != nullptr) {
    if (positionInList(installation->sheets, sheet) < 0) return;
    if (sheet->previous != nullptr) {
      sheet->previous->next = sheet->next;
    } else {
      installation->sheets = sheet->next;
    }
    if (sheet->next != nullptr) sheet->next->previous = sheet->previous;
    if (installation->lastSheet == sheet) installation->lastSheet = sheet->previous;
    sheet->next = nullptr;
    sheet->previous = nullptr;
    // The remaining sheets lose their ReferencesCurrent flag, since references worked out while
    // the deleted sheet existed may no longer hold.
    for (Blattdefinition* other = installation->sheets; other != nullptr; other = other->next) {
      other->flags &= static_cast<std::uint8_t>(~SheetFlag::ReferencesCurrent);
    }
    freeSheet(installation, sheet);
  } else {
    // The list is detached before the first sheet is freed, so that code called from freeSheet
    // finds an empty installation and not a partly freed list.
    Blattdefinition* entry = std::exchange(installation->sheets, nullptr);
    installation->lastSheet = nullptr;
    while (entry != nullptr) {
      Blattdefinition* following = entry->next;
      entry->next = nullptr;
      entry->previous = nullptr;
      freeSheet(installation, entry);
      entry = following;
    }
  }
  // freeSheet already let go of a freed current sheet, editing sheets included.
  if (sheet == nullptr && installation == currentInstallation) clearCurrentSheet();
  hover.clear();
}

void EditorState::ClearListCache(Projektdefinition* owner, const Anlagendefinition* installation) {
  if (owner != nullptr && owner->listCache != nullptr) owner->listCache->clear(installation);
}

// A null installation deletes all of the project's installations. One that is not in the owner's
// list is left alone.
void EditorState::DeleteAnlage(Projektdefinition* owner, Anlagendefinition* installation) {
  if (owner == nullptr) return;
  const PurgeBatch batch(*this);
  auto freeOne = [this, owner](Anlagendefinition* entry) {
    DeleteBlatt(entry, nullptr);
    DeleteSchiene(entry, nullptr);
    DeleteKlemme(entry, nullptr);
    FreeSchriftfeld(&entry->titleBlock);
    ClearListCache(owner, entry);
    forgetUndoOfRecord(entry);
    // Compared before the delete, while the pointer is still valid to use.
    const bool wasCurrent = (entry == currentInstallation);
    delete entry;
    if (wasCurrent) {
      currentInstallation = nullptr;
      clearCurrentSheet();
    }
  };
  if (installation != nullptr) {
    if (!unlinkFromList(owner->installations, installation)) return;
    freeOne(installation);
  } else {
    Anlagendefinition* entry = std::exchange(owner->installations, nullptr);
    while (entry != nullptr) {
      Anlagendefinition* following = std::exchange(entry->next, nullptr);
      freeOne(entry);
      entry = following;
    }
    // Also covers a current installation that was not among those freed, so the current project
    // ends up with neither installation nor sheet.
    if (isCurrentProject(owner)) {
      currentInstallation = nullptr;
      clearCurrentSheet();
    }
  }
  hover.clear();
}

// Frees the project and leaves the slot empty. The window hears of it first, while project and
// sheet still exist; then the undo steps go, then the records, and last the pointers and controls
// that showed them. Tree, tabs and choice lists are emptied only for the current project, as they
// do not belong to one read beside it.
void EditorState::FreeProject(std::unique_ptr<Projektdefinition>* slot) {
  if (slot == nullptr || *slot == nullptr) return;
  const PurgeBatch batch(*this);
  Projektdefinition* owner = slot->get();
  const bool current = isCurrentProject(owner);
  if (current && window != nullptr) window->ProjectFreeing();
  if (current && shownView != nullptr && window != nullptr) window->LeavingShownSheet();
  // Every step of the current project goes before its records do.
  if (current && undo != nullptr) undo->Clear();
  // Installations go first, so that their sheets are taken down while the project's wires, pens,
  // potentials, symbols and components still exist.
  DeleteAnlage(owner, nullptr);
  DeleteLeitung(owner, -1);
  DeleteStift(&owner->pens, 0);
  FreeSchriftfeld(&owner->titleBlock);
  DeletePotential(owner, nullptr);
  owner->symbols = DeleteSymbol(owner->symbols, 0);
  owner->components = DeleteBauteil(owner->components, 0);
  DeleteBild(owner, nullptr, 0);
  DeletePlatzhaltergruppe(owner, nullptr);
  owner->listCache.reset();
  owner->standardFont.reset();
  owner->ownerText.reset();
  owner->customerText.reset();
  if (current) {
    shownProject = nullptr;
    if (PListe != nullptr) PListe->Delete(nullptr);
    if (Tab != nullptr) Tab->CloseSheetTabs(-1);
    // Closing the tabs freed their view records, so neither view pointer may keep its value.
    PreviousView = nullptr;
    shownView = nullptr;
    if (Leitungsliste != nullptr) Leitungsliste->DelListe(-1);
    if (Stiftliste != nullptr) Stiftliste->DelListe(-1);
    clearCurrentSheet();
    runningCounter = 0;
    frameResizeMode = false;
  } else if (shownProject == owner) {
    shownProject = nullptr;
  }
  owner->contactDrawings.reset();
  // A project without installations never reaches DeleteBlatt, which otherwise clears these two
  // caches.
  placedSymbolTail.clear();
  connectionTail.clear();
  slot->reset();
}

// ------------------------------------------------------- window services

void EditorState::RenumberTerminals(Anlagendefinition* installation, Klemmendefinition* strip) {
  if (installation == nullptr) return;
  auto renumber = [installation](Klemmendefinition& target) {
    // Equal counts mean that nothing changed since the last run, and the strip keeps its numbers.
    if (target.changeCount == target.renumberedCount) return;
    std::int32_t number = 0;
    std::int32_t position = 0;
    // Starts with levels 1 to 4 as already seen, so the first terminal of any of them opens number
    // 1. Levels 1, 2, 1, 3 then give the numbers 1, 1, 2, 2: the second 1 repeats and opens a new
    // terminal, and 3 joins it.
    std::uint32_t levelsSeen = 0x0F;
    for (Klemmfolgedefinition* entry = target.entries; entry != nullptr; entry = entry->next) {
      if (entry->freeFlag != 0) continue;
      Blattobjekt* point = FindSheetObject(FindBlattById(installation, entry->sheetId), 0, entry->terminalPointId);
      // An entry without a matching terminal point, or whose point lacks flag 0x01, uses up no
      // number and keeps its old values.
      if (point == nullptr || point->type != SheetObjectType::TerminalPoint || (point->terminal.flags & 0x01) == 0) {
        continue;
      }
      // Levels 1 to 4 of one physical terminal share its number until a level repeats.
      const int level = std::clamp<int>(point->terminal.level, 1, 32);
      const std::uint32_t bit = 1u << (level - 1);
      if ((levelsSeen & bit) != 0) {
        levelsSeen = bit;
        ++number;
        ++position;
      } else {
        levelsSeen |= bit;
      }
      // A number or position corrected by hand stays, and the count goes on from it.
      if ((point->terminal.flags & 0x02) != 0) {
        number = point->terminal.number;
      } else {
        point->terminal.number = number;
      }
      if ((point->terminal.flags & 0x04) != 0) {
        position = point->terminal.position;
      } else {
        point->terminal.position = position;
      }
      entry->number = number;
      entry->position = position;
    }
    target.renumberedCount = target.changeCount;
    // The values for a terminal appended next; a strip without counted terminals gives 1 for both.
    target.nextNumber = number + 1;
    target.nextPosition = position + 1;
  };
  if (strip != nullptr) {
    // Raising the change count makes it differ from the renumbered count, so a strip named by the
    // caller is always renumbered. Without one, only strips changed since their last run are.
    ++strip->changeCount;
    renumber(*strip);
    return;
  }
  for (Klemmendefinition* entry = installation->terminalStrips; entry != nullptr; entry = entry->next) renumber(*entry);
}

void EditorState::SetBlattFlagBit2(Anlagendefinition* installation, std::uint8_t value) {
  if (installation == nullptr) return;
  for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
    sheet->flags = static_cast<std::uint8_t>((sheet->flags & ~SheetFlag::ReferencesCurrent) |
                                             (value != 0 ? SheetFlag::ReferencesCurrent : 0));
  }
}

void EditorState::FreeVerbindungspunkte(Verbindungsdefinition* connection) {
  // Only the route points go; the connection itself stays in its list.
  if (connection != nullptr) freeList(connection->routePoints);
}

// The latest date starts at the project's creation date, so a project without sheets still reports
// one. With a null argument the info is left as it was.
void EditorState::GetProjektInfo(const Projektdefinition* owner, ProjektInfo* info) {
  if (owner == nullptr || info == nullptr) return;
  *info = ProjektInfo();
  info->latestDate = owner->createdDate;
  for (const Anlagendefinition* installation = owner->installations; installation != nullptr;
       installation = installation->next) {
    ++info->installations;
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      ++info->sheets;
      info->latestDate = std::max(info->latestDate, static_cast<double>(sheet->changedDate));
    }
  }
}

// Returns the number of the current path at x, or -1 when there are no paths to count. The
// position must be in the same unit and origin as the paper sizes and margins.
int EditorState::GetStrompfad(std::int32_t x, const Anlagendefinition* installation, int firstNumber,
                              const Blattdefinition* sheet) {
  if (installation == nullptr || sheet == nullptr) return -1;
  // A sheet count of -1 takes over the installation's value, whereas 0 is a setting of its own and
  // means no paths.
  const std::int32_t pathCount =
      (sheet->currentPathCount == -1) ? installation->currentPathCount : sheet->currentPathCount;
  if (pathCount <= 0) return -1;
  // Margins are kept for portrait; a landscape sheet runs along the paper height.
  const bool portrait = sheet->isPortrait();
  // Counted wide: a damaged file's sizes and margins may be anything, and their differences overflow 32 bits.
  const std::int64_t extent = portrait ? installation->paperWidth : installation->paperHeight;
  const std::int64_t sideMargin = portrait ? installation->marginLeft : installation->marginBottom;
  const std::int64_t otherMargin = portrait ? installation->marginRight : installation->marginTop;
  // For an extent of 410, margins of 20 and 10 and 10 paths, a column is 380 / 10 = 38 wide. At x
  // = 100 that gives (100 - 20) / 38 = 2, so with first number 1 the result is 3.
  const std::int64_t columnWidth = (extent - sideMargin - otherMargin) / pathCount;
  if (columnWidth == 0) return -1;  // a frame narrower than its path count has no columns
  return static_cast<int>(std::clamp<std::int64_t>(firstNumber + (x - sideMargin) / columnWidth, INT32_MIN, INT32_MAX));
}

// Shows the status passed in, whether or not it is stored in the project.
void EditorState::ShowProjectStatus(std::uint8_t status, bool store) {
  if (store && project != nullptr) project->status = status;
  static const char* const kStatusTexts[] = {"Projekt wird bearbeitet", "Projekt ist abgeschlossen", "Projekt Reserve1",
                                             "Projekt Reserve2"};
  std::string text;
  // The bound check keeps an unknown status from reading past the table; then, or without a
  // project, the panel is blanked.
  if (project != nullptr && status < std::size(kStatusTexts)) text = kStatusTexts[status];
  if (window != nullptr) window->ShowStatusText(2, text);
}

void EditorState::ShowProgress(int value) {
  if (window != nullptr) window->ShowProgress(value);
}

void EditorState::LoadSaveSettings(bool write) {
  SettingsObserver silent;
  // The qualifier is needed: inside the class the plain name would find this method and not the
  // free function. Without a window, the local observer takes its place, as a reference must be
  // passed.
  kd::LoadSaveSettings(settings, write, window != nullptr ? *window : silent);
}

void EditorState::UpdateRecentFiles(const char* path) {
  SettingsObserver silent;
  const std::string pathText = path != nullptr ? path : "";
  // A null path is passed on as null and so stays distinct from an empty path.
  kd::UpdateRecentFiles(settings.recentFiles, path != nullptr ? &pathText : nullptr,
                        window != nullptr ? *window : silent);
}

// Counts line feeds plus one, so null and empty text are one line and a closing line feed opens a
// further, empty line.
int CountTextLines(const char* text) {
  if (text == nullptr) return 1;
  int lines = 1;
  for (; *text != '\0'; ++text) {
    if (*text == '\n') ++lines;
  }
  return lines;
}

bool FindTextZeile(int* start, int* length, const char* text, int lineNumber) {
  if (text == nullptr || start == nullptr || length == nullptr) return false;
  int lineStart = 0;
  int currentLine = 1;
  int counted = 0;
  int lineLength = 0;
  for (const char* cursor = text; *cursor != '\0'; ++cursor) {
    ++counted;
    const char character = *cursor;
    if (character != '\r' && character != '\n') {
      ++lineLength;
    } else if (currentLine == lineNumber) {
      // Stops at the wanted line's end before start and length are reset for the next one.
      break;
    } else {
      lineStart = counted;
      lineLength = 0;
      // Only the line feed advances the number; a carriage return just moves the start behind it,
      // so "\r\n" counts as one line end.
      if (character == '\n') ++currentLine;
    }
  }
  *start = lineStart;
  *length = (currentLine == lineNumber) ? lineLength : 0;
  return currentLine == lineNumber;
}

}  // namespace kd
