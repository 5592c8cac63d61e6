// The commands that open the component editor (see component_commands.h).
#include "library/component_commands.h"

#include "library/library_database.h"

#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/project_records.h"
#include "model/record_factories.h"

namespace kd {

namespace {

// Finds a component by ID in either the library's or the project's list; null for an empty list or
// an unknown ID.
Bauteildefinition* componentWithId(Bauteildefinition* head, ObjectId id) {
  for (Bauteildefinition* component = head; component != nullptr; component = component->next) {
    if (component->objectId == id) return component;
  }
  return nullptr;
}

}  // namespace

int Bauteil1Click(EditorState& state, DefinitionEditing& editing) {
  if (state.project == nullptr) return -1;
  // A null component makes EditBauteil create a fresh one in the editing project.
  return editing.EditBauteil(nullptr, 0);
}

int Bauteilbearbeiten1Click(EditorState& state, DefinitionEditing& editing, ComponentMenuTree tree) {
  if (tree == ComponentMenuTree::TeilListe) {
    const TreeElement* node = state.TeilListe != nullptr ? state.TeilListe->GetMarkiert() : nullptr;
    // `libraryComponents` points to the list's head, so it is tested here before being
    // dereferenced below.
    if (node == nullptr || node->data == nullptr || state.libraryComponents == nullptr) return -1;
    Bauteildefinition* component = componentWithId(*state.libraryComponents, node->id);
    if (component == nullptr) return -1;
    // Marked by a right click, the entry may still hold its name only.
    if (editing.library != nullptr) {
      LoadLibraryComponentOnce(*component, [&editing](Bauteildefinition* entry) {
        return editing.library->LoadComponentFromDatabase(entry, entry->objectId);
      });
    }
    // The origin decides where EditBauteil looks for the component's symbol: 2 searches the
    // library, 1 the current project.
    return editing.EditBauteil(component, 2);
  }
  if (tree == ComponentMenuTree::PListe) {
    const TreeElement* node = state.PListe != nullptr ? state.PListe->GetMarkiert() : nullptr;
    // Only direct children of the "Bauteile" branch pass; the branch is recognised by its data
    // value, so an ID from another branch is never looked up among the components.
    if (node == nullptr || node->parent == nullptr || node->parent->data != branchData(ProjectBranch::Bauteile) ||
        state.project == nullptr) {
      return -1;
    }
    Bauteildefinition* component = componentWithId(state.project->components, node->id);
    return component != nullptr ? editing.EditBauteil(component, 1) : -1;
  }
  // Any other tree names no component, so nothing opens.
  return -1;
}

}  // namespace kd
