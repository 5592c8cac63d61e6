// Closing sheet tabs: which tab becomes current afterwards, and the closing
// commands of the tab menu and the project tree, which also clear the
// sheets' open bits (stored with the project). Also the terminal-strip
// choice that follows the current installation.
#include <algorithm>

#include "model/editor_state.h"
#include "model/record_factories.h"
#include "model/undo_history.h"

namespace kd {

// The early return keeps PreviousView different from the shown view: noting A, B, B leaves it at
// A. CloseSheetTabs returns to that view when the current tab goes.
void EditorState::NoteShownView(Ansichtsdefinition* view) {
  if (view == shownView) return;
  PreviousView = shownView;
  shownView = view;
}

// A negative index closes all tabs, otherwise the one at that index. The range is cut at the tab
// count, so with three tabs index 2 gives 2 to 3, while index 3 gives an empty range and false.
// True tells the caller that it may clear the sheet's HasTab bit and mark the project modified;
// neither happens here.
bool EditorState::CloseSheetTabs(int index) {
  if (Tab == nullptr) return false;
  const Ansichtsdefinition* selected = Tab->TabView(Tab->SelectedTab());
  const int count = Tab->TabCount();
  const int first = (index < 0) ? 0 : index;
  const int end = (index < 0) ? count : std::min(index + 1, count);
  if (first >= end) return false;
  // Forget every record that goes, before it is freed.
  for (int tab = first; tab < end; ++tab) {
    const Ansichtsdefinition* view = Tab->TabView(tab);
    if (view == PreviousView) PreviousView = nullptr;
    // The window is told while shownView still points to this view and the record still exists;
    // the next line drops the pointer.
    if (view == shownView && view != nullptr && window != nullptr) window->LeavingShownSheet();
    if (view == shownView) shownView = nullptr;
    // From here on a null `selected` means that the current tab is among those closed, or that
    // there was none.
    if (view == selected) selected = nullptr;
  }
  Tab->CloseSheetTabs(index < 0 ? -1 : index);
  // With no tab left there is nothing to select, so the current sheet and installation are cleared
  // before the window hears of the change.
  if (Tab->TabCount() == 0) {
    currentSheet = nullptr;
    currentInstallation = nullptr;
    if (window != nullptr) {
      for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete,
                                    EditorCommand::Group, EditorCommand::UnGroup}) {
        window->SetCommandEnabled(command, false);
      }
      window->TabChange();
    }
    return true;
  }
  if (selected != nullptr) return true;  // another tab than the current one went
  // The first tab is the fallback when PreviousView is null or no remaining tab shows it.
  int target = 0;
  for (int tab = 0; tab < Tab->TabCount(); ++tab) {
    if (PreviousView != nullptr && Tab->TabView(tab) == PreviousView) target = tab;
  }
  Tab->SelectTab(target);
  if (window != nullptr) window->TabChange();
  return true;
}

void EditorState::CloseTabOfSheet(int index) {
  if (Tab == nullptr) return;
  const Ansichtsdefinition* view = Tab->TabView(index);
  if (view == nullptr) return;
  // The sheet pointer is taken out first because the view is freed with its tab; the flag is
  // cleared through it afterwards.
  Blattdefinition* sheet = view->sheet;
  if (!CloseSheetTabs(index)) return;
  if (sheet != nullptr) sheet->flags &= static_cast<std::uint8_t>(~SheetFlag::HasTab);
  if (undoHistory != nullptr) undoHistory->MarkModified();
}

void EditorState::Blattschlieen1Click(SheetCloseScope scope) {
  if (Tab == nullptr) return;
  const Ansichtsdefinition* selected = Tab->TabView(Tab->SelectedTab());
  bool closed = false;
  if (scope == SheetCloseScope::Selected) {
    if (selected == nullptr || selected->sheet == nullptr || !isDrawingSheetKind(selected->sheet->kind)) return;
    Blattdefinition* sheet = selected->sheet;
    closed = CloseSheetTabs(Tab->SelectedTab());
    sheet->flags &= static_cast<std::uint8_t>(~SheetFlag::HasTab);
  } else {
    // A null installation makes `concerned` accept drawing sheets of every installation. The
    // pointer is copied out of the selected view, so it stays usable when that view's tab is
    // closed below.
    const Anlagendefinition* installation = nullptr;
    if (scope == SheetCloseScope::Installation) {
      if (selected == nullptr || selected->installation == nullptr) return;
      installation = selected->installation;
    }
    auto concerned = [installation](const Ansichtsdefinition* view) {
      return view != nullptr && view->sheet != nullptr && isDrawingSheetKind(view->sheet->kind) &&
             (installation == nullptr || view->installation == installation);
    };
    int count = 0;
    for (int tab = 0; tab < Tab->TabCount(); ++tab) {
      const Ansichtsdefinition* view = Tab->TabView(tab);
      if (!concerned(view)) continue;
      // The bits are cleared in this counting pass, while all the view records still exist.
      view->sheet->flags &= static_cast<std::uint8_t>(~SheetFlag::HasTab);
      ++count;
    }
    if (count == 0) return;
    // If every tab is concerned, one call closes them together and no tab is selected in between.
    // A tab showing anything but a drawing sheet makes the counts differ and leads to the loop.
    if (count == Tab->TabCount()) {
      closed = CloseSheetTabs(-1);
    } else {
      // Running from the back keeps the indices still to be visited valid, since a closed tab only
      // shifts those after it.
      for (int tab = Tab->TabCount() - 1; tab >= 0; --tab) {
        // The call stands left of the || so that it runs even when `closed` is already true.
        if (concerned(Tab->TabView(tab))) closed = CloseSheetTabs(tab) || closed;
      }
    }
  }
  if (closed && undoHistory != nullptr) undoHistory->MarkModified();
}

// Works from the marked tree node, not from the selected tab. The node must lie directly under a
// Blaetter branch, whose id is that of the installation.
void EditorState::Blattschliessen1Click(bool wholeInstallation) {
  if (PListe == nullptr || project == nullptr) return;
  TreeElement* marked = PListe->GetMarkiert();
  if (marked == nullptr || marked->parent == nullptr || marked->parent->data != branchData(ProjectBranch::Blaetter)) {
    return;
  }
  TreeElement* branch = marked->parent;
  const Anlagendefinition* installation = FindAnlageById(project.get(), branch->id);
  if (installation == nullptr) return;
  bool closed = false;
  // For a single sheet the step yields null, so the loop runs once; otherwise it walks all
  // siblings under the branch.
  for (TreeElement* node = wholeInstallation ? branch->firstChild : marked; node != nullptr;
       node = wholeInstallation ? node->nextSibling : nullptr) {
    // Looked up anew for each node, because every close shifts the tabs behind it. Sheets without
    // a tab are skipped.
    const int tab = FindBlattTab(node->id, installation->objectId);
    if (tab < 0) continue;
    Blattdefinition* sheet = Tab->TabView(tab)->sheet;
    if (!CloseSheetTabs(tab)) continue;
    sheet->flags &= static_cast<std::uint8_t>(~SheetFlag::HasTab);
    closed = true;
  }
  if (closed && undoHistory != nullptr) undoHistory->MarkModified();
}

EditorState::TabMenuState EditorState::PopupMenu3Popup() const {
  TabMenuState state;
  if (Tab != nullptr) {
    const Ansichtsdefinition* selected = Tab->TabView(Tab->SelectedTab());
    // The same condition under which Blattschlieen1Click acts for the Selected scope, so the menu
    // entry is enabled only when it can do something.
    state.closeSelected =
        selected != nullptr && selected->sheet != nullptr && isDrawingSheetKind(selected->sheet->kind);
  }
  // True only with at least two installations in the project.
  state.closeInstallation =
      project != nullptr && project->installations != nullptr && project->installations->next != nullptr;
  return state;
}

void EditorState::FillKlemmliste(const Anlagendefinition* installation, std::int32_t key) {
  if (Klemmliste == nullptr) return;
  Klemmliste->DelListe(-1);
  Klemmliste->AddDaten("Keine Zuordnung", 0, false);
  // Stays 0, the index of the first entry, when there is no installation or no strip has the key.
  // If several strips share it, the last one is chosen.
  int chosen = 0;
  if (installation != nullptr) {
    for (const Klemmendefinition* strip = installation->terminalStrips; strip != nullptr; strip = strip->next) {
      const int position = Klemmliste->AddDaten(fixedText(strip->name), strip->key, false);
      if (strip->key == key) chosen = position;
    }
  }
  Klemmliste->SetIndex(chosen);
}

}  // namespace kd
