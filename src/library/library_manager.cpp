// The library manager's logic (see library_manager.h) and the write-back
// of its groups into the library (LibraryDatabase::WriteBackGroups).
#include "library/library_manager.h"

#include <algorithm>
#include <cstring>

#include "library/library_backup.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/object_id.h"
#include "platform/core/ui_services.h"

namespace kd {
namespace {

constexpr const char* kNoGroupName = "Keine Zuordnung";

// The next node in pre-order (a node, its children, then its next sibling),
// not leaving the subtree of `top` (null: the whole tree).
TreeElement* preorderNext(TreeElement* node, const TreeElement* top) {
  if (node->firstChild != nullptr) return node->firstChild;
  while (node != nullptr && node != top) {
    if (node->nextSibling != nullptr) return node->nextSibling;
    node = node->parent;
  }
  return nullptr;
}

std::string clipped(std::string name) {
  if (name.size() > kGroupNameMaxLength) name.resize(kGroupNameMaxLength);
  return name;
}

TreeElement* findByName(const TreeControl& tree, const std::string& name) {
  for (TreeElement* node = tree.GetWurzel(); node != nullptr; node = preorderNext(node, nullptr)) {
    if (name == node->name()) return node;
  }
  return nullptr;
}

// A group's nodes in a main tree: those with its ID and no data (a root
// branch at the top level, whose key an old library's group may share, is
// none of them).
bool isGroupNode(const TreeElement& node, std::uint64_t id) {
  if (node.id != id || node.data != nullptr) return false;
  const bool rootKey = id == kFavouritesKey || id == kUserEntriesKey || id == kStandardEntriesKey || id == kNoGroupId;
  return !(node.parent == nullptr && rootKey);
}

std::vector<TreeElement*> groupNodes(const TreeControl& tree, std::uint64_t id) {
  std::vector<TreeElement*> nodes;
  for (TreeElement* node = tree.GetWurzel(); node != nullptr; node = preorderNext(node, nullptr)) {
    if (isGroupNode(*node, id)) nodes.push_back(node);
  }
  return nodes;
}

std::vector<TreeElement*> makerNodes(const TreeControl& tree, const Gruppendefinition& maker) {
  std::vector<TreeElement*> nodes;
  for (TreeElement* node = tree.GetWurzel(); node != nullptr; node = preorderNext(node, nullptr)) {
    if (node->data == &maker) nodes.push_back(node);
  }
  return nodes;
}

std::uint64_t parseId(const std::string& text) {
  if (text.empty() || text.size() > 20) return 0;
  std::uint64_t value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return value;
}

// An entry of a removed branch, to be filed again (a component with its
// record and maker).
struct Entry {
  std::uint64_t id;
  const void* record;
  const char* name;
  std::uint64_t groupId;
  Bauteildefinition* component;
  std::uint64_t makerId;
};

}  // namespace

std::string SyncSummary(const SyncCounters& counters) {
  const int groups = counters.addedGroups;
  const int versions = counters.newerSymbols;
  const int symbols = counters.newSymbols;
  const int components = counters.newComponents;
  std::string text = "Synchronisierung abgeschlossen.\nEs wurden:\n";
  text += std::to_string(groups) + " Gruppenname" + (groups == 1 ? "\n" : "n\n");
  text += std::to_string(versions) + " neue Symbolversion" + (versions == 1 ? "" : "en") + " und\n";
  text +=
      std::to_string(symbols) + " neue" + (symbols == 1 ? "s" : "") + " Symbol" + (symbols == 1 ? "" : "e") + " und\n";
  text += std::to_string(components) + " neue" + (components == 1 ? "s" : "") + " Bauteil" +
          (components == 1 ? "\n" : "e\n");
  text += "der Symbolbibliothek hinzugefügt!";
  return text;
}

// --- the dialog's edits ---

std::vector<MakerRow> LibraryManagerState::fill(TreeControl& symbolGroups, TreeControl& componentGroups) {
  tag = 0;
  m_shown.clear();
  symbolGroups.Delete(nullptr);
  componentGroups.Delete(nullptr);
  std::vector<MakerRow> makers;
  for (Gruppendefinition* group = m_library.groups(); group != nullptr; group = group->next) {
    if (group->art == kSymbolGroup || group->art == kComponentGroup) {
      TreeControl& tree = group->art == kSymbolGroup ? symbolGroups : componentGroups;
      TreeElement* parent = group->ownerId != 0 ? tree.GetZweig(group->ownerId, nullptr) : nullptr;
      tree.Add(parent, group->name.c_str(), group, group->id, true);
    } else if (group->art == kMakerGroup) {
      makers.push_back(MakerRow{group->name, DecimalText(group->id)});
    } else {
      continue;
    }
    m_shown.insert(group);
  }
  return makers;
}

void LibraryManagerState::addGroup(TreeControl& tree, LibraryManagerPrompts& prompts) {
  TreeElement* selected = tree.GetMarkiert();
  std::string name = "Neue Gruppe";
  const std::string caption =
      selected != nullptr ? "Hauptgruppe: " + std::string(selected->name()) : "Neue Hauptgruppe";
  bool underSelected = true;
  if (!prompts.askGroupName(name, caption, selected != nullptr, underSelected)) return;
  name = clipped(std::move(name));
  if (name.empty()) return;
  if (TreeElement* same = findByName(tree, name)) {
    tree.SetMarkiert(same);
    currentUiServices().messageBox("Gruppenname schon vorhanden,\nhinzufügen nicht möglich!", "Achtung doppelter Name",
                                   MB_OK);
    return;
  }
  tree.Add(underSelected ? selected : nullptr, name.c_str(), nullptr, 0, true);
  tag |= kGroupsEdited;
}

void LibraryManagerState::deleteGroup(TreeControl& tree) {
  TreeElement* selected = tree.GetMarkiert();
  if (selected == nullptr) return;
  TreeElement* next = selected->nextSibling;
  tree.Delete(selected);
  tree.SetMarkiert(next);
  tag |= kGroupsEdited;
}

void LibraryManagerState::renameGroup(TreeControl& tree, LibraryManagerPrompts& prompts) {
  TreeElement* selected = tree.GetMarkiert();
  if (selected == nullptr) return;
  std::string name = selected->name();
  if (!prompts.askText(name)) return;
  name = clipped(std::move(name));
  if (name.empty()) return;
  tree.SetDatenName(selected, name.c_str());
  tag |= kGroupsEdited;
}

void LibraryManagerState::makerCellChanged(std::string& text) {
  text = clipped(std::move(text));
  tag |= kGroupsEdited;
}

bool LibraryManagerState::finish(bool ok, TreeControl& symbolGroups, TreeControl& componentGroups,
                                 const std::vector<MakerRow>& makers) {
  if (!ok) return false;
  if ((tag & kGroupsEdited) != 0) m_library.WriteBackGroups(symbolGroups, componentGroups, makers, m_shown);
  m_shown.clear();
  return tag != 0;
}

// --- the write-back ---

void LibraryDatabase::WriteBackGroups(TreeControl& symbolGroups, TreeControl& componentGroups,
                                      const std::vector<MakerRow>& makers,
                                      const std::set<const Gruppendefinition*>& shown) {
  // The groups the dialog did not show (the roots, and any a synchronisation
  // added meanwhile) stay first, in their order; the shown ones are taken
  // out and come back in the order of the dialog.
  std::vector<Gruppendefinition*> list;
  std::vector<Gruppendefinition*> old;
  for (Gruppendefinition* group = m_groups; group != nullptr; group = group->next) {
    (shown.count(group) != 0 ? old : list).push_back(group);
  }
  const struct {
    TreeControl* dialog;
    TreeControl* partner;
    std::uint8_t art;
  } passes[2] = {{&symbolGroups, m_editor.BListe, kSymbolGroup},
                 {&componentGroups, m_editor.TeilListe, kComponentGroup}};
  for (const auto& pass : passes) {
    // Pre-order: a parent is written, and has its ID, before its children.
    for (TreeElement* node = pass.dialog->GetWurzel(); node != nullptr; node = preorderNext(node, nullptr)) {
      auto* group = static_cast<Gruppendefinition*>(const_cast<void*>(node->data));
      writeBackGroup(group, node->name(), pass.art, pass.partner, node, pass.dialog, old, list);
    }
  }
  // Every row counts; an emptied row gives up only its own maker.
  for (const MakerRow& row : makers) {
    if (row.name.empty()) continue;
    Gruppendefinition* group = nullptr;
    if (const std::uint64_t id = parseId(row.reference); id != 0) {
      const auto found = std::find_if(old.begin(), old.end(), [id](const Gruppendefinition* candidate) {
        return candidate->id == id && candidate->art == kMakerGroup;
      });
      if (found != old.end()) {
        group = *found;
      } else if (std::any_of(list.begin(), list.end(), [id](const Gruppendefinition* g) { return g->id == id; })) {
        continue;  // a second row of a maker already written
      }
    }
    writeBackGroup(group, clipped(row.name), kMakerGroup, m_editor.TeilListe, nullptr, nullptr, old, list);
  }
  // What is left was removed in the dialog; a row the engine would not
  // delete (the error was shown) stays a group of the library, as it will
  // be at the next start.
  std::vector<Gruppendefinition*> removed;
  for (Gruppendefinition* gone : old) {
    if (!gone->name.empty() && !DeleteFromDatabase(kTableGruppen, gone->id)) {
      list.push_back(gone);
    } else {
      removed.push_back(gone);
    }
  }
  relinkGroups(list);
  // The trees lose the nodes before the record goes: maker nodes borrow the
  // record's name.
  for (Gruppendefinition* gone : removed) {
    removeGroupNodes(*gone);
    delete gone;
  }
}

void LibraryDatabase::relinkGroups(const std::vector<Gruppendefinition*>& groups) {
  m_groups = nullptr;
  Gruppendefinition** cell = &m_groups;
  for (Gruppendefinition* group : groups) {
    *cell = group;
    cell = &group->next;
  }
  *cell = nullptr;
  m_groupCount = groups.size();
}

Gruppendefinition* LibraryDatabase::writeBackGroup(Gruppendefinition* group, const std::string& name, std::uint8_t art,
                                                   TreeControl* partner, TreeElement* dialogNode,
                                                   TreeControl* dialogTree, std::vector<Gruppendefinition*>& old,
                                                   std::vector<Gruppendefinition*>& list) {
  // A group the engine refuses (the error was shown) is neither listed nor shown: it would look stored and be gone
  // at the next start. A group is a node only once its row is written and named.
  const bool isNew = group == nullptr;
  if (isNew) {
    TreeElement* parent = dialogNode != nullptr ? dialogNode->parent : nullptr;
    // Below a new group that was refused: written elsewhere it would not stand where the user put it.
    if (parent != nullptr && parent->data == nullptr) return nullptr;
    group = new Gruppendefinition;
    group->id = NewObjectId();
    group->ownerId = parent != nullptr ? parent->id : 0;
    group->art = art;
    // Stored with the name NULL; the name follows below.
    if (!SaveGroupToDatabase(0, group, true, 0)) {
      delete group;
      return nullptr;
    }
  } else {
    old.erase(std::remove(old.begin(), old.end(), group), old.end());
  }
  if (group->name != name) {
    // The record keeps its name until the row has the new one (maker nodes borrow it).
    Gruppendefinition renamed = *group;
    renamed.name = name;
    renamed.nameLength = static_cast<std::int32_t>(name.size());
    renamed.next = nullptr;
    const bool stored = SaveGroupToDatabase(kGroupName, &renamed, false, 0);
    // A new group's row keeps the name NULL, which no load shows.
    if (!stored && isNew) {
      delete group;
      return nullptr;
    }
    if (stored) {
      group->name = name;
      group->nameLength = renamed.nameLength;
    }
    if (stored && !isNew && partner != nullptr) {
      if (art == kMakerGroup) {
        // Maker nodes borrow the record's name, which has just moved.
        for (TreeElement* node : makerNodes(*partner, *group)) partner->SetDatenName(node, group->name.c_str());
      } else {
        for (TreeElement* node : groupNodes(*partner, group->id)) partner->SetDatenName(node, group->name.c_str());
      }
    }
  }
  list.push_back(group);
  if (!isNew) return group;
  if (partner != nullptr && art != kMakerGroup) {
    // Under the parent group's node by its ID (written first, so known).
    TreeElement* under = nullptr;
    if (group->ownerId != 0) {
      const std::vector<TreeElement*> parents = groupNodes(*partner, group->ownerId);
      if (!parents.empty()) under = parents.front();
    }
    if (TreeElement* made = partner->Add(under, group->name.c_str(), nullptr, group->id, true)) {
      partner->SetRegion(made, true);
    }
  }
  if (dialogNode != nullptr) {
    dialogNode->data = group;
    dialogTree->SetDatenID(dialogNode, group->id);
  }
  return group;
}

void LibraryDatabase::removeGroupNodes(const Gruppendefinition& group) {
  TreeControl* tree = group.art == kSymbolGroup                                  ? m_editor.BListe
                      : group.art == kComponentGroup || group.art == kMakerGroup ? m_editor.TeilListe
                                                                                 : nullptr;
  if (tree == nullptr) return;
  const bool symbols = group.art == kSymbolGroup;
  for (;;) {
    TreeElement* node = nullptr;
    if (group.art == kMakerGroup) {
      const std::vector<TreeElement*> nodes = makerNodes(*tree, group);
      if (!nodes.empty()) node = nodes.front();
    } else {
      const std::vector<TreeElement*> nodes = groupNodes(*tree, group.id);
      if (!nodes.empty()) node = nodes.front();
    }
    if (node == nullptr) return;
    // The entries below the node keep their group and maker IDs; they are
    // filed where the next load puts them: below the root branch the node
    // hangs under (a component below its maker there), as entries of a
    // group the library no longer knows.
    TreeElement* root = node->parent;
    while (root != nullptr && root->parent != nullptr) root = root->parent;
    std::vector<Entry> entries;
    for (TreeElement* below = node->firstChild; below != nullptr; below = preorderNext(below, node)) {
      if (below->data == nullptr) continue;
      if (symbols) {
        const auto* symbol = static_cast<const Symboldefinition*>(below->data);
        entries.push_back(
            Entry{below->id, symbol, symbol->name, static_cast<std::uint64_t>(symbol->libraryGroupId), nullptr, 0});
      } else if (below->firstChild == nullptr) {  // not a maker node: those carry their group
        auto* component = static_cast<Bauteildefinition*>(const_cast<void*>(below->data));
        entries.push_back(Entry{below->id, component, component->name,
                                static_cast<std::uint64_t>(component->libraryGroupId), component,
                                static_cast<std::uint64_t>(component->manufacturerId)});
      }
    }
    tree->Delete(node);
    if (entries.empty()) continue;
    // A node at the top level has no branch: its entries go where those
    // without one go.
    if (root == nullptr && tree->GetZweig(kNoGroupId, nullptr) == nullptr) {
      TreeElement* unfiled = tree->Add(nullptr, kNoGroupName, nullptr, kNoGroupId, true);
      tree->MoveZweig(unfiled, 0, nullptr);
    }
    const bool open = root != nullptr && root->id == kFavouritesKey;
    for (const Entry& entry : entries) {
      if (entry.component != nullptr) {
        AddComponentEntry(root, entry.name, open, entry.id, entry.component, entry.groupId, entry.makerId);
      } else {
        AddLibraryEntry(tree, root, open, entry.id, entry.record, entry.name, entry.groupId);
      }
    }
  }
}

}  // namespace kd
