#include "mainwindow/commands/tree_deletion.h"

#include "library/library_database.h"
#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// The properties dialog's kinds of the tree objects.
constexpr std::uint8_t kKindSymbolDefinition = 3;
constexpr std::uint8_t kKindBusbar = 7;
constexpr std::uint8_t kKindPotential = 8;
constexpr std::uint8_t kKindSheet = 10;
constexpr std::uint8_t kKindPen = 11;
constexpr std::uint8_t kKindTerminalStrip = 12;
constexpr std::uint8_t kKindWireType = 13;
constexpr std::uint8_t kKindInstallation = 15;
constexpr std::uint8_t kKindPicture = 16;
constexpr std::uint8_t kKindComponent = 21;
constexpr std::uint8_t kKindPlaceholderGroup = 22;

// Tree element data below this value is a branch code.
constexpr std::uintptr_t kFirstRecordData = 20;

// Keys of pens, potentials, wire types, pictures and strips are widened to
// the element's 64-bit ID without sign; false when the ID is no such key.
bool keyOf(std::uint64_t id, std::int32_t* key) {
  if ((id >> 32) != 0) return false;
  *key = static_cast<std::int32_t>(static_cast<std::uint32_t>(id));
  return true;
}

template <class Record>
bool isListed(const Record* head, const Record* record) {
  for (; head != nullptr; head = head->next) {
    if (head == record) return true;
  }
  return false;
}

TreeObject found(TreeObjectKind kind, void* record, std::uint8_t selectionKind,
                 Anlagendefinition* installation = nullptr) {
  if (record == nullptr) return {};
  return TreeObject{kind, record, installation, selectionKind};
}

}  // namespace

TreeObject TreeDeletion::resolve(const TreeControl* tree, const TreeElement* element) const {
  const EditorState& state = m_state;
  if (tree == nullptr || element == nullptr) return {};
  // The library trees: leaves carry their record, groups and makers are no
  // definitions (a maker carries its group, whose ID names no component).
  if (tree == state.BListe) {
    if (element->data == nullptr || state.librarySymbols == nullptr) return {};
    return found(TreeObjectKind::LibrarySymbol, state.FindSymbol(*state.librarySymbols, -1, element->id),
                 kKindSymbolDefinition);
  }
  if (tree == state.TeilListe) {
    if (element->data == nullptr || state.libraryComponents == nullptr) return {};
    return found(TreeObjectKind::LibraryComponent, state.FindBauteil(*state.libraryComponents, -1, element->id),
                 kKindComponent);
  }
  Projektdefinition* project = state.project.get();
  if (tree != state.PListe || project == nullptr) return {};
  const TreeElement* branch = element->parent;
  if (branch == nullptr) {
    // A top-level element without data is an installation; the root
    // branches carry their codes.
    if (element->data != nullptr) return {};
    Anlagendefinition* installation = EditorState::FindAnlageById(project, element->id);
    return found(TreeObjectKind::Installation, installation, kKindInstallation, installation);
  }
  // Data below 20 marks a branch (a code); above, a record.
  const auto branchCode = reinterpret_cast<std::uintptr_t>(branch->data);
  const auto ownData = reinterpret_cast<std::uintptr_t>(element->data);
  if (branchCode == 0 || branchCode >= kFirstRecordData || (ownData != 0 && ownData < kFirstRecordData)) return {};
  const auto code = static_cast<std::uint8_t>(branchCode);
  std::int32_t key = 0;
  switch (code) {
    case ProjectBranch::Objektkatalog:
      return found(TreeObjectKind::ProjectSymbol, state.FindSymbol(project->symbols, -1, element->id),
                   kKindSymbolDefinition);
    case ProjectBranch::Bauteile:
      return found(TreeObjectKind::ProjectComponent, state.FindBauteil(project->components, -1, element->id),
                   kKindComponent);
    case ProjectBranch::Stifte:
      if (!keyOf(element->id, &key)) return {};
      return found(TreeObjectKind::Pen, EditorState::FindStift(project->pens, key, -1), kKindPen);
    case ProjectBranch::Potentiale:
      if (!keyOf(element->id, &key)) return {};
      return found(TreeObjectKind::Potential, state.FindPotential(key), kKindPotential);
    case ProjectBranch::Leitungen:
      if (!keyOf(element->id, &key)) return {};
      return found(TreeObjectKind::WireType, state.FindLeitung(key), kKindWireType);
    case ProjectBranch::Grafiken:
      if (!keyOf(element->id, &key)) return {};
      return found(TreeObjectKind::Picture, state.FindBild(key), kKindPicture);
    case ProjectBranch::Platzhaltergruppen: {
      // The element carries its group; it counts only while the project
      // still lists it.
      auto* group = static_cast<Platzhaltergruppendefinition*>(const_cast<void*>(element->data));
      if (group == nullptr || !isListed(project->placeholderGroups, group)) return {};
      return found(TreeObjectKind::PlaceholderGroup, group, kKindPlaceholderGroup);
    }
    case ProjectBranch::Sammelschienen:
    case ProjectBranch::Klemmleisten:
    case ProjectBranch::Blaetter: {
      // The branch hangs below its installation's element.
      Anlagendefinition* installation =
          branch->parent != nullptr ? EditorState::FindAnlageById(project, branch->parent->id) : nullptr;
      if (installation == nullptr) return {};
      if (code == ProjectBranch::Sammelschienen) {
        return found(TreeObjectKind::Busbar, EditorState::FindSchiene(installation, element->id), kKindBusbar,
                     installation);
      }
      if (code == ProjectBranch::Klemmleisten) {
        return found(TreeObjectKind::TerminalStrip, EditorState::FindKlemme(installation, element->id),
                     kKindTerminalStrip, installation);
      }
      return found(TreeObjectKind::Sheet, EditorState::FindBlattById(installation, element->id), kKindSheet,
                   installation);
    }
    default:
      return {};
  }
}

std::vector<std::string_view> TreeDeletion::commandNames() const {
  return {"Lschen1Click", "PListeLoeschen"};
}

void TreeDeletion::bindCommands(CommandBindings& bindings) {
  bindings.bind("Lschen1Click", [this](const CommandSender& sender) {
    Lschen1Click(sender.tree != nullptr ? sender.tree : m_state.PListe, sender.command == cmd::kDeleteNode);
  });
  bindings.bind("PListeLoeschen", [this](const CommandSender&) { PListeLoeschen(); });
}

void TreeDeletion::Lschen1Click(TreeControl* tree, bool remove) {
  if (tree == nullptr || (tree != m_state.PListe && tree != m_state.BListe && tree != m_state.TeilListe)) return;
  TreeElement* element = tree->GetMarkiert();
  const TreeObject target = resolve(tree, element);
  if (target.kind == TreeObjectKind::None) return;
  const bool library = target.kind == TreeObjectKind::LibrarySymbol || target.kind == TreeObjectKind::LibraryComponent;
  if (!remove) {
    properties(target, library);
    return;
  }
  UiServices& ui = currentUiServices();
  if (beingEdited(target)) {
    const bool symbol = target.kind == TreeObjectKind::ProjectSymbol || target.kind == TreeObjectKind::LibrarySymbol;
    ui.messageBox(symbol ? kSymbolBeingEditedText : kComponentBeingEditedText, "Achtung", MB_OK | MB_ICONWARNING);
    return;
  }
  // A tab editing the installation's own title block holds it: freeing it
  // with the installation would leave the tab's take-over and settings on
  // freed memory.
  if (target.kind == TreeObjectKind::Installation &&
      m_state.IsTitleBlockBeingEdited(target.installation->titleBlock.get())) {
    ui.messageBox(kTitleBlockBeingEditedText, kTitleBlockBeingEditedCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  if (ui.messageBox(kTreeDeleteQuestion, kTreeDeleteCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const std::uint64_t id = element->id;
  if (!this->remove(target)) return;
  tree->Delete(element);
  if (library) {
    removeElementsWithId(tree, id);
  } else if (m_state.undoHistory != nullptr) {
    // Final: nothing to undo, yet the project has changed.
    m_state.undoHistory->MarkModified();
  }
  if (m_state.window != nullptr) m_state.window->RequestRepaint();
}

void TreeDeletion::properties(const TreeObject& target, bool library) {
  if (dialogs == nullptr) return;
  ObjectDialog* dialog = dialogs->globalDialog();
  if (dialog == nullptr) return;
  // A library symbol is read without its drawing and brings it along on
  // first use: its properties show the drawing and its pages.
  if (target.kind == TreeObjectKind::LibrarySymbol && loadLibrarySymbol) {
    auto* symbol = static_cast<Symboldefinition*>(target.record);
    if (symbol->drawing == nullptr) loadLibrarySymbol(symbol);
  }
  // A library component is read with its name only (a right click selects it
  // without loading): its type, numbers, sizes and symbol come first.
  if (target.kind == TreeObjectKind::LibraryComponent && loadLibraryComponent) {
    LoadLibraryComponentOnce(*static_cast<Bauteildefinition*>(target.record), loadLibraryComponent);
  }
  SelectionState& selection = m_state.selection;
  selection.kind = target.selectionKind;
  selection.object = target.record;
  if (library) {
    dialogs->EditLibraryObjectProperties(*dialog, target.selectionKind, target.record);
  } else {
    dialogs->EditObjectProperties(*dialog, target.selectionKind, target.record);
  }
  selection.kind = 0;
  selection.object = nullptr;
}

bool TreeDeletion::beingEdited(const TreeObject& target) const {
  const SheetTabs* tabs = m_state.Tab;
  if (tabs == nullptr) return false;
  const bool symbol = target.kind == TreeObjectKind::ProjectSymbol || target.kind == TreeObjectKind::LibrarySymbol;
  const bool component =
      target.kind == TreeObjectKind::ProjectComponent || target.kind == TreeObjectKind::LibraryComponent;
  if (!symbol && !component) return false;
  for (int index = 0; index < tabs->TabCount(); ++index) {
    const Ansichtsdefinition* view = tabs->TabView(index);
    if (view == nullptr || view->editing == nullptr) continue;
    if (symbol && view->editing->symbol == target.record) return true;
    // A component's tab edits a working copy that its take-over writes back
    // into the record with the copy's ID, of the project (origin 1) or of the
    // library (origin 2); with the record gone the edit would be dropped
    // without a word.
    const Bauteildefinition* copy = view->editing->component;
    if (component && copy != nullptr &&
        copy->objectId == static_cast<const Bauteildefinition*>(target.record)->objectId &&
        view->editing->origin == (target.kind == TreeObjectKind::ProjectComponent ? 1 : 2)) {
      return true;
    }
  }
  return false;
}

bool TreeDeletion::remove(const TreeObject& target) {
  EditorState& state = m_state;
  Projektdefinition* project = state.project.get();
  switch (target.kind) {
    case TreeObjectKind::ProjectSymbol: {
      const ObjectId id = static_cast<Symboldefinition*>(target.record)->objectId;
      project->symbols = state.DeleteSymbol(project->symbols, id);
      if (state.currentInstallation != nullptr) state.currentInstallation->listFlags |= kListFlagListsStale;
      return true;
    }
    case TreeObjectKind::LibrarySymbol: {
      const ObjectId id = static_cast<Symboldefinition*>(target.record)->objectId;
      if (!deleteFromDatabase || !deleteFromDatabase(kTableSymbole, id)) return false;
      *state.librarySymbols = state.DeleteSymbol(*state.librarySymbols, id);
      return true;
    }
    case TreeObjectKind::ProjectComponent: {
      const ObjectId id = static_cast<Bauteildefinition*>(target.record)->objectId;
      project->components = state.DeleteBauteil(project->components, id);
      return true;
    }
    case TreeObjectKind::LibraryComponent: {
      const ObjectId id = static_cast<Bauteildefinition*>(target.record)->objectId;
      if (!deleteFromDatabase || !deleteFromDatabase(kTableBauteile, id)) return false;
      *state.libraryComponents = state.DeleteBauteil(*state.libraryComponents, id);
      return true;
    }
    case TreeObjectKind::Busbar:
      state.DeleteSchiene(target.installation, static_cast<Schienendefinition*>(target.record));
      return true;
    case TreeObjectKind::Sheet: {
      auto* sheet = static_cast<Blattdefinition*>(target.record);
      // Its tabs close first: no tab and no current sheet is left on it.
      closeTabsOf(target.installation, sheet);
      state.DeleteBlatt(target.installation, sheet);
      // The sheet index is made anew without it.
      target.installation->listFlags |= kListFlagSheetIndexStale;
      return true;
    }
    case TreeObjectKind::Pen: {
      // Key 0 would name the whole list.
      const std::int32_t key = static_cast<Stiftdefinition*>(target.record)->key;
      if (key == 0) return false;
      state.DeleteStift(&project->pens, key);
      return true;
    }
    case TreeObjectKind::Potential:
      state.DeletePotential(project, static_cast<Potentialdefinition*>(target.record));
      return true;
    case TreeObjectKind::TerminalStrip:
      state.DeleteKlemme(target.installation, static_cast<Klemmendefinition*>(target.record));
      return true;
    case TreeObjectKind::WireType: {
      // A negative key would name the whole list.
      const std::int32_t key = static_cast<Leitungsdefinition*>(target.record)->key;
      if (key < 0) return false;
      state.DeleteLeitung(project, key);
      return true;
    }
    case TreeObjectKind::Picture: {
      auto* picture = static_cast<Bilddefinition*>(target.record);
      state.DeleteBild(project, picture, picture->number);
      return true;
    }
    case TreeObjectKind::PlaceholderGroup:
      state.DeletePlatzhaltergruppe(project, static_cast<Platzhaltergruppendefinition*>(target.record));
      return true;
    case TreeObjectKind::Installation:
      closeTabsOf(target.installation, nullptr);
      state.DeleteAnlage(project, target.installation);
      return true;
    case TreeObjectKind::None:
      return false;
  }
  return false;
}

void TreeDeletion::closeTabsOf(const Anlagendefinition* installation, const Blattdefinition* sheet) {
  SheetTabs* tabs = m_state.Tab;
  if (tabs == nullptr || installation == nullptr) return;
  // From the last tab back: closing one leaves the indices before it alone.
  for (int index = tabs->TabCount() - 1; index >= 0; --index) {
    const Ansichtsdefinition* view = tabs->TabView(index);
    if (view == nullptr || view->sheet == nullptr) continue;
    const bool shows = sheet != nullptr
                           ? view->sheet == sheet
                           : view->installation == installation || isListed(installation->sheets, view->sheet);
    if (shows) m_state.CloseSheetTabs(index);
  }
}

void TreeDeletion::removeElementsWithId(TreeControl* tree, std::uint64_t id) {
  // Only entries carry their record; a group is never taken for one.
  while (TreeElement* element = tree->GetZweig(id, nullptr)) {
    if (element->data == nullptr) return;
    tree->Delete(element);
  }
}

}  // namespace kd
