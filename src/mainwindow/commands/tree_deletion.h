// The trees' "Eigenschaften" and "Löschen" (the items of the tree menu, the
// project tree's Del key and its double click on other than a sheet): the
// marked element of the project tree, the symbol library tree or the
// component library tree names a definition, an installation, a sheet, a
// busbar, a terminal strip, a pen, a potential, a wire type, a graphic or a
// placeholder group; "Eigenschaften" opens the properties dialog on it,
// "Löschen" deletes it for good after the question (a library entry leaves
// the database first). What an open edit tab holds (a symbol, a component,
// an installation's own title block) is not deleted.
//
// Decides over the editor state, its trees and tabs; reaches the dialog
// through the ObjectDialogPort and the library through a hook; asks through
// the UI services. No Qt. Holds a reference to the editor state, which
// outlives it (the main window owns both). User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "mainwindow/commands/object_dialog_port.h"
#include "mainwindow/shell/command_table.h"
#include "model/editor_state.h"

namespace kd {

// What the marked tree element names.
enum class TreeObjectKind : std::uint8_t {
  None,
  ProjectSymbol,
  LibrarySymbol,
  ProjectComponent,
  LibraryComponent,
  Busbar,
  Sheet,
  Pen,
  Potential,
  TerminalStrip,
  WireType,
  Picture,
  PlaceholderGroup,
  Installation,
};

struct TreeObject {
  TreeObjectKind kind = TreeObjectKind::None;
  void* record = nullptr;  // the named record; not owned
  // The installation of a busbar, sheet or terminal strip (the record itself
  // for an installation).
  Anlagendefinition* installation = nullptr;
  std::uint8_t selectionKind = 0;  // the properties dialog's kind for it
};

// The texts of a deletion (UTF-8).
inline constexpr const char* kTreeDeleteQuestion = "Wirklich Löschen?\n Dies ist NICHT rückgängig zu machen!";
inline constexpr const char* kTreeDeleteCaption = "Sicher";
inline constexpr const char* kSymbolBeingEditedText =
    "Das Symbol wird gerade bearbeitet und kann deshalb nicht gelöscht werden";
inline constexpr const char* kComponentBeingEditedText =
    "Das Bauteil wird gerade bearbeitet und kann deshalb nicht gelöscht werden";

class TreeDeletion final : public CommandFeature {
 public:
  explicit TreeDeletion(EditorState& state) : m_state(state) {}

  // The tree menu's "Eigenschaften" and "Löschen" (on the tree the menu was
  // opened on; a request that names no tree acts on the project tree) and
  // the project tree's delete key.
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // The properties dialog; null: "Eigenschaften" does nothing.
  ObjectDialogPort* dialogs = nullptr;
  // Deletes row `id` of the library table (`TForm1::DeleteFromDatabase`),
  // showing its own failure; false when the row stays. Unset: library
  // entries are not deleted.
  std::function<bool(std::uint8_t table, std::uint64_t id)> deleteFromDatabase;
  // Loads a library symbol's drawing from the database
  // (`TForm1::LoadSymbolFromDatabase`). Unset: the entry is shown as it is.
  std::function<void(Symboldefinition* symbol)> loadLibrarySymbol;
  // Loads a library component's data (`TForm1::LoadComponentFromDatabase`);
  // null when it failed. Unset: the entry is shown as it is.
  std::function<Bauteildefinition*(Bauteildefinition* component)> loadLibraryComponent;

  // What the element of `tree` names; None when nothing can be found for it.
  TreeObject resolve(const TreeControl* tree, const TreeElement* element) const;

  // `TForm1::Lschen1Click` on the marked element of `tree` (one of the
  // three trees; others and no marked element do nothing): its properties,
  // or with `remove` its deletion.
  void Lschen1Click(TreeControl* tree, bool remove);
  // `TForm1::PListeLoeschen`: the project tree's delete key.
  void PListeLoeschen() { Lschen1Click(m_state.PListe, true); }

 private:
  void properties(const TreeObject& target, bool library);
  bool beingEdited(const TreeObject& target) const;
  // Deletes the record; false when it stays (the database refused it).
  bool remove(const TreeObject& target);
  void closeTabsOf(const Anlagendefinition* installation, const Blattdefinition* sheet);
  // Removes every element of the tree with that ID (the favourites of a
  // library entry).
  static void removeElementsWithId(TreeControl* tree, std::uint64_t id);

  EditorState& m_state;
};

}  // namespace kd
