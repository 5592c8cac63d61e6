// "Projekt hinzufügen": reads another project or template file into a second
// project, lets the user check which of its installations to add, and moves
// those installations, with the symbol definitions their placed symbols need
// and the current project lacks, into the current project. Everything else
// of the other file is freed with the second project.
//
// Records move as they are (IDs, keys and names kept); they are unlinked
// from the second project and linked into the current one, never copied.
// Until the user confirms the choice nothing of the other file is in the
// current project, so "Abbruch" leaves it exactly as it was.
// The merge bypasses the undo history (it cannot be undone) but marks the
// project modified. The file dialog and the choice window are reached
// through the UI services. Plain C++, no Qt; called by the main window's
// menu command.
#include <algorithm>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// A symbol definition that the placed symbols of the moved installations use.
struct NeededSymbol {
  ObjectId id = 0;
  bool move = false;  // the current catalogue lacks it
};

std::uint64_t keyId(std::int32_t key) {
  return static_cast<std::uint32_t>(key);
}

}  // namespace

void EditorState::Projekthinzufgen1Click() {
  UiServices& ui = currentUiServices();
  FileDialogRequest request;
  request.title = kMergeDialogTitle;
  request.filter = kMergeFileFilter;
  request.filterIndex = 1;
  std::unique_ptr<Projektdefinition> second;
  const std::optional<FileDialogResult> chosen = ui.openFileDialog(request);
  if (chosen && LoadProjectFile(chosen->path.c_str(), false, &second) && second != nullptr) {
    CheckListRequest choice;
    choice.title = "Auswahl";
    choice.heading = "Welche Anlagen sollen hinzugef\xC3\xBCgt werden";
    for (const Anlagendefinition* installation = second->installations; installation != nullptr;
         installation = installation->next) {
      choice.items.push_back(cp1252::toUtf8(installation->name));
      choice.checked.push_back(true);
    }
    if (const std::optional<std::vector<bool>> checked = ui.checkListChoice(choice)) {
      MergeProject(*second, *checked);
    }
  }
  // The second project goes in every case, with everything that stayed in it.
  FreeProject(&second);
  // Reading showed "Projekt wird gelesen"; the panel shows the project's status again.
  if (chosen && project != nullptr) ShowProjectStatus(project->status, false);
}

int EditorState::MergeProject(Projektdefinition& second, const std::vector<bool>& checked) {
  if (project == nullptr || &second == project.get()) return 0;
  const std::vector<Anlagendefinition*> chosen = installationsToMerge(second, checked);
  moveNeededSymbols(second, chosen);
  for (Anlagendefinition* installation : chosen) {
    unlinkFromList(second.installations, installation);
    appendToList(project->installations, installation);
    addMergedInstallationBranch(installation);
  }
  if (!chosen.empty()) {
    // The other file's placeholder groups come with its installations, whose
    // texts may use them; a merge that moves nothing takes nothing.
    while (Platzhaltergruppendefinition* group = second.placeholderGroups) {
      unlinkFromList(second.placeholderGroups, group);
      appendToList(project->placeholderGroups, group);
      addPlaceholderGroupNode(group);
    }
    // Keys the moved terminal strips carry must not be handed out again in
    // their installation.
    project->keyCounter = std::max(project->keyCounter, second.keyCounter);
    if (undoHistory != nullptr) undoHistory->MarkModified();
  }
  return static_cast<int>(chosen.size());
}

// The checked installations in list order, without those whose ID the
// current project already has; the user is told which were left out.
std::vector<Anlagendefinition*> EditorState::installationsToMerge(Projektdefinition& second,
                                                                  const std::vector<bool>& checked) const {
  std::vector<Anlagendefinition*> chosen;
  std::string skipped;
  std::size_t line = 0;
  for (Anlagendefinition* installation = second.installations; installation != nullptr;
       installation = installation->next, ++line) {
    if (line >= checked.size() || !checked[line]) continue;
    const bool present = FindAnlageById(project.get(), installation->objectId) != nullptr ||
                         std::any_of(chosen.begin(), chosen.end(), [installation](const Anlagendefinition* other) {
                           return other->objectId == installation->objectId;
                         });
    if (present) {
      skipped += "\n" + cp1252::toUtf8(installation->name);
    } else {
      chosen.push_back(installation);
    }
  }
  if (!skipped.empty()) {
    currentUiServices().messageBox(kMergeSkippedText + skipped, "Hinweis!", MB_OK | MB_ICONINFORMATION);
  }
  return chosen;
}

// Moves the symbol definitions that the placed symbols of `installations`
// refer to and that the current catalogue lacks to the end of the current
// catalogue; the placed symbols of definitions the catalogue has use those.
void EditorState::moveNeededSymbols(Projektdefinition& second, const std::vector<Anlagendefinition*>& installations) {
  std::vector<NeededSymbol> needed;
  for (const Anlagendefinition* installation : installations) {
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      bool haveLast = false;
      ObjectId lastId = 0;
      for (const SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
        if (haveLast && placed->symbolId == lastId) continue;  // runs of one definition are common
        haveLast = true;
        lastId = placed->symbolId;
        const ObjectId id = placed->symbolId;
        if (std::none_of(needed.begin(), needed.end(), [id](const NeededSymbol& entry) { return entry.id == id; })) {
          needed.push_back({id, FindSymbol(project->symbols, -1, id) == nullptr});
        }
      }
    }
  }
  if (needed.empty()) return;
  Symboldefinition* symbol = second.symbols;
  while (symbol != nullptr) {
    Symboldefinition* following = symbol->next;
    const auto entry = std::find_if(needed.begin(), needed.end(), [symbol](const NeededSymbol& candidate) {
      return candidate.move && candidate.id == symbol->objectId;
    });
    if (entry != needed.end()) {
      // A second definition with the same ID in that file stays behind.
      entry->move = false;
      unlinkFromList(second.symbols, symbol);
      appendToList(project->symbols, symbol);
      if (PListe != nullptr) {
        PListe->Add(rootBranch(ProjectBranch::Objektkatalog), symbol->name, nullptr, symbol->objectId, false);
      }
    }
    symbol = following;
  }
}

// The branch of a moved installation at the end of the project tree: its
// node (bold, exact match) with "Sammelschienen", "Klemmleisten" and
// "Blätter" below and one node per busbar, strip and drawing sheet.
void EditorState::addMergedInstallationBranch(const Anlagendefinition* installation) {
  if (PListe == nullptr) return;
  TreeElement* node = PListe->Add(nullptr, installation->name, nullptr, installation->objectId, false);
  if (node == nullptr) return;
  PListe->SetRegion(node, true);
  PListe->SetGenau(node, true);
  auto addBranch = [&](const char* name, std::uint8_t code, int icon, bool open) {
    TreeElement* branch = PListe->Add(node, name, branchData(code), installation->objectId, true);
    if (branch != nullptr) {
      branch->icon = icon;
      branch->open = open;
      PListe->SetRegion(branch, true);
    }
    return branch;
  };
  TreeElement* busbars = addBranch("Sammelschienen", ProjectBranch::Sammelschienen, 14, false);
  for (const Schienendefinition* busbar = installation->busbars; busbar != nullptr; busbar = busbar->next) {
    if (busbars != nullptr) PListe->Add(busbars, busbar->name, nullptr, busbar->objectId, false);
  }
  TreeElement* strips = addBranch("Klemmleisten", ProjectBranch::Klemmleisten, 13, false);
  for (const Klemmendefinition* strip = installation->terminalStrips; strip != nullptr; strip = strip->next) {
    if (strips != nullptr) PListe->Add(strips, strip->name, nullptr, keyId(strip->key), false);
  }
  TreeElement* sheets = addBranch("Bl\xE4tter", ProjectBranch::Blaetter, 15, true);  // "Blätter" in Windows-1252
  for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
    // Editing-sheet kinds never have a node, as when the file is opened.
    if (sheets != nullptr && sheet->kind <= SheetKind::LastDrawingSheet) {
      PListe->Add(sheets, sheet->name, nullptr, sheet->objectId, false);
    }
  }
}

}  // namespace kd
