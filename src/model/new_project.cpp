// The project tree's root branches, the built-in title block of a project
// and the new project with its defaults: one wire type, one installation
// with a terminal strip and a first sheet, the usual potentials, a
// placeholder group, the title block chosen in the settings and the four
// built-in pens.
#include <string>

#include "model/editor_state.h"
#include "model/undo_history.h"
#include "platform/core/cp1252.h"

namespace kd {

void EditorState::BuildProjectTree() {
  if (PListe == nullptr) return;
  PListe->Delete(nullptr);
  struct Branch {
    const char* name;
    std::uint8_t code;
    int icon;
  };
  static const Branch kBranches[] = {
      {"Potentiale", ProjectBranch::Potentiale, 7},
      {"Leitungen", ProjectBranch::Leitungen, 8},
      {"Objektkatalog", ProjectBranch::Objektkatalog, 12},
      {"Stifte", ProjectBranch::Stifte, 9},
      {"Grafiken", ProjectBranch::Grafiken, 10},
      {"Bauteile", ProjectBranch::Bauteile, 16},
      {"Platzhaltergruppen", ProjectBranch::Platzhaltergruppen, 11},
  };
  for (const Branch& entry : kBranches) {
    TreeElement* branch = PListe->Add(nullptr, entry.name, branchData(entry.code), 0, true);
    if (branch == nullptr) continue;
    branch->icon = entry.icon;
    branch->open = false;
    PListe->SetRegion(branch, true);
  }
}

Schriftfelddefinition* EditorState::CreateDefaultTitleBlock(std::unique_ptr<Schriftfelddefinition>* slot) {
  if (slot == nullptr) {
    if (project == nullptr) return nullptr;
    slot = &project->titleBlock;
  }
  FreeSchriftfeld(slot);
  *slot = BuildDefaultTitleBlock();
  return slot->get();
}

void EditorState::NewProject() {
  // 1, 2: the old project goes, the new one becomes current and shown.
  FreeProject(&project);
  currentInstallation = nullptr;
  currentSheet = nullptr;
  drawing = DrawingState();
  project = AllocProjekt();
  Projektdefinition* owner = project.get();
  shownProject = owner;

  // 3: the standard font of the settings, or the renderer's fallback.
  const std::string& defaultFont = settings.string(SettingsString::DefaultFont);
  if (!defaultFont.empty()) {
    projectFontName = defaultFont;
    owner->standardFont = std::make_unique<TextField>();
    SetTextField(owner->standardFont.get(), defaultFont.c_str());
  } else {
    projectFontName = "Times New Roman";
  }

  // 4, 5: tree, wire type, installation with its strip and first sheet.
  BuildProjectTree();
  NewLeitung(owner, true);
  Anlagendefinition* installation = NewAnlage(owner, 0, true, nullptr, nullptr);
  if (Klemmliste != nullptr) {
    Klemmliste->DelListe(-1);
    Klemmliste->AddDaten("Keine Zuordnung", 0, false);
  }
  currentInstallation = installation;
  if (Klemmendefinition* strip = NewKlemme(installation, nullptr, false, true)) {
    installation->lastTerminalStripKey = strip->key;
  }
  Blattdefinition* sheet = NewBlatt(owner, installation, false, true, SheetKind::Schaltplan);
  const int tab = AddBlattToAnlage(installation, sheet);
  currentSheet = sheet;
  drawing.node = (sheet != nullptr) ? sheet->graphics : nullptr;

  // 6: the usual potentials.
  for (const char* name : {"L1", "L2", "L3", "N", "PE", "24VDC", "OV"}) NewPotential(owner, name, true);

  // 7: the title block the settings choose.
  if (settings.block.titleBlockSource == 1) {
    CreateDefaultTitleBlock(&owner->titleBlock);
  } else if (settings.block.titleBlockSource == 2 && loadTitleBlockFile) {
    // The setting is Windows-1252 text, the path the system's bytes.
    const std::string path = cp1252::toUtf8(settings.string(SettingsString::TitleBlockFile));
    loadTitleBlockFile(path.c_str(), &owner->titleBlock);
  }

  // 8, 9: path, caption, state and the first sheet's history.
  projectPath.clear();
  proposedProjectPath.clear();
  if (window != nullptr) window->SetCaption("Kordala Neues Projekt");
  projectState = 1;
  ShowProjectStatus(0, false);
  if (undoHistory != nullptr) undoHistory->SelectHistory(sheet, false);

  // 10, 11: the built-in pens and the placeholder group.
  if (Stiftliste != nullptr) {
    Stiftliste->DelListe(-1);
    const char* const kBuiltInPens[] = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};
    for (int key = 0; key < kFirstPenKey; ++key) Stiftliste->AddDaten(kBuiltInPens[key], key, false);
    Stiftliste->SetIndex(0);
  }
  NewPlatzhaltergruppe("SPS", true);

  // 12: the window shows the first sheet and the project page.
  if (Tab != nullptr && tab >= 0) Tab->SelectTab(tab);
  if (window != nullptr) {
    window->TabChange();
    window->ShowProjectPage();
  }
}

}  // namespace kd
