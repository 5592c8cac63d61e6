// The library manager's logic ("Bibliotheksverwaltung"): the dialog's
// copies of the symbol groups, component groups and makers, the edits made
// on them (add, delete, rename; makers in a table), the change word `Tag`,
// and on OK the write-back into the library's group list, the table
// Gruppen and the main window's trees BListe and TeilListe. Also the
// summary text shown after a synchronisation.
//
// The dialog's trees are TreeControls and its maker table is handed over as
// plain rows, so everything here runs without a display; the window
// (TBiblio) only builds the pages, runs the prompts and translates events.
// Plain C++, no Qt. Works on the LibraryDatabase the main window owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kd {

class LibraryDatabase;
class TreeControl;
struct Gruppendefinition;
struct SyncCounters;
struct TreeElement;

// The longest group or maker name (Windows-1252 bytes): column Gruppe holds
// 40 characters with its terminator.
inline constexpr std::size_t kGroupNameMaxLength = 39;

// One row of the maker table `FListe`: column 0 (the name, editable) and the
// hidden column 1, the maker's ID in decimal (empty for a maker typed in).
struct MakerRow {
  std::string name;
  std::string reference;
};

// The text of the box "Summe" after a synchronisation.
std::string SyncSummary(const SyncCounters& counters);

// The prompts the edits ask through (the main window's text prompt).
class LibraryManagerPrompts {
 public:
  virtual ~LibraryManagerPrompts() = default;
  // The group-name prompt: `name` in and out; the check mark shows
  // `markCaption`, is enabled or not, and `mark` is its state in and out.
  // False unless confirmed with OK.
  virtual bool askGroupName(std::string& name, const std::string& markCaption, bool markEnabled, bool& mark) = 0;
  // The plain text prompt: `text` in and out; false unless confirmed.
  virtual bool askText(std::string& text) = 0;
};

// Bit 0 of the change word: groups or makers were edited.
inline constexpr std::uint32_t kGroupsEdited = 1;

class LibraryManagerState {
 public:
  explicit LibraryManagerState(LibraryDatabase& library) : m_library(library) {}

  // Opening: empties both trees and fills them with the library's symbol
  // groups (Art 0) and component groups (Art 1), each under the first node
  // of its owner's ID (else at the top level); returns the makers (Art 2) as
  // rows. Clears the change word.
  std::vector<MakerRow> fill(TreeControl& symbolGroups, TreeControl& componentGroups);

  // "Hinzufügen": asks for the name and whether it goes under the selected
  // node; a name the tree already holds selects that node and is refused
  // with a message. Names are cut to kGroupNameMaxLength; an empty name
  // adds nothing.
  void addGroup(TreeControl& tree, LibraryManagerPrompts& prompts);
  // "Löschen": the selected node with its sub-groups; its next sibling
  // becomes selected.
  void deleteGroup(TreeControl& tree);
  // "Umbenennen": the selected node takes the name entered (no duplicate
  // test; an empty name keeps the old one).
  void renameGroup(TreeControl& tree, LibraryManagerPrompts& prompts);
  // A cell of the maker table is about to take `text`: cut to the limit,
  // and the change word marked.
  void makerCellChanged(std::string& text);

  // The dialog closed: with `ok` and edits, the groups are written back.
  // True when the library's change counter is to rise.
  bool finish(bool ok, TreeControl& symbolGroups, TreeControl& componentGroups, const std::vector<MakerRow>& makers);

  std::uint32_t tag = 0;

 private:
  LibraryDatabase& m_library;
  // The groups the dialog was filled with: only these can be removed by it
  // (a synchronisation may add groups while it is open).
  std::set<const Gruppendefinition*> m_shown;
};

}  // namespace kd
