// The editor state's factories of the project root, installations and the
// catalogue records (symbol definitions, components, terminal strips,
// busbars, wire types, potentials, pens, pictures, placeholder groups), with
// the tree nodes and choice-list entries of the current project's records.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/editor_state.h"
#include "platform/core/clock.h"

namespace kd {

namespace {

// Creates the records of a project and of the symbol and component libraries, fills in their
// defaults and appends them to their linked lists. A typical factory checks its owner, takes a key
// or ID, numbers the record by its place in the list, names it, and then adds a tree node and a
// choice-list entry if the record belongs to what is currently shown. The lists hold the records
// by raw pointer, and the returned pointer is for further filling, not for deleting. Keys and IDs
// must be set before the display is updated, because nodes and entries are registered under them.
double today() {
  return std::floor(currentClock().now());
}

// A 32-bit key as a tree node's ID: widened without its sign, as the key
// lookups expect (high half 0).
std::uint64_t keyId(std::int32_t key) {
  // Going through the unsigned type keeps the high half 0: key -1 becomes 0x00000000FFFFFFFF,
  // where a direct widening would set all 64 bits.
  return static_cast<std::uint32_t>(key);
}

ObjectId groupId(std::int32_t low, std::int32_t high) {
  return makeObjectId(static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high));
}

// The name from the argument, or the prefix and the record's number.
std::string nameOrDefault(const char* name, const char* prefix, int number) {
  // A null pointer and an empty string both count as no name.
  if (name != nullptr && *name != '\0') return name;
  return MakeDefaultName(prefix, number, true, nullptr);
}

// Appends `record` to the list and returns its 1-based position.
template <class Record>
int appendNumbered(Record*& head, Record* record) {
  // The record is appended before counting, so the first one gets 1 and not 0. The number is a
  // position, not a lasting counter: after a deletion it can come up again, so it serves for names
  // and not as a key.
  appendToList(head, record);
  return listLength(head);
}

}  // namespace

TreeElement* EditorState::rootBranch(std::uint8_t code) const {
  // Project-wide branches are looked up by their data code; without a tree the result is null.
  return (PListe != nullptr) ? PListe->GetZweigByData(branchData(code)) : nullptr;
}

// Finds a branch below an installation's node by its position: 0 busbars, 1 terminal strips, 2
// sheets, the order in which NewAnlage adds them. Returns null when there is no tree, the
// installation is not in the current project, or it has no child at that position.
TreeElement* EditorState::installationBranch(const Anlagendefinition* installation, int index) const {
  if (PListe == nullptr || installation == nullptr || project == nullptr) return nullptr;
  // Only the current project's installations are in the tree; one of a
  // project read for merging may carry the same ID as one that is.
  if (positionInList(project->installations, installation) < 0) return nullptr;
  // The installation's node precedes its branches, which carry its ID too.
  TreeElement* node = PListe->GetZweig(installation->objectId, nullptr);
  // Climbs while the parent has the same ID, so the search ends at the installation's own node
  // even if the lookup returned one of its branches.
  while (node != nullptr && node->parent != nullptr && node->parent->id == installation->objectId) {
    node = node->parent;
  }
  if (node == nullptr) return nullptr;
  TreeElement* branch = node->firstChild;
  for (int position = 0; branch != nullptr && position < index; ++position) branch = branch->nextSibling;
  return branch;
}

// The project is handed to the caller and is not made current here; no list or tree is touched.
// The creation date is a whole day, without the time that the change dates of symbols and
// components carry.
std::unique_ptr<Projektdefinition> EditorState::AllocProjekt() const {
  auto owner = std::make_unique<Projektdefinition>();
  owner->busbarRowSpacing = settings.block.busbarSpacing;
  owner->terminalPlanMode = 1;
  owner->createdDate = today();
  owner->keyCounter = 1;
  return owner;
}

// With `copy`, the stored values are taken over as they are: no new ID is drawn, and `name` and
// `flagByte` are ignored. Without it, sheet size, margins and text heights come from the settings.
// The installation is returned even if no tree node could be made.
Anlagendefinition* EditorState::NewAnlage(Projektdefinition* owner, std::uint8_t flagByte, bool treeOpen,
                                          const AnlagendefinitionStored* copy, const char* name) {
  if (owner == nullptr) return nullptr;
  auto* installation = new Anlagendefinition;
  const int number = appendNumbered(owner->installations, installation);
  if (copy != nullptr) {
    // Assigns the stored base part only, so members that Anlagendefinition adds itself keep their
    // values.
    static_cast<AnlagendefinitionStored&>(*installation) = *copy;
  } else {
    const Einstellungsblock& defaults = settings.block;
    installation->objectId = NewObjectId();
    installation->flags = flagByte;
    CopyFixedText(nameOrDefault(name, "Anlage ", number).c_str(), installation->name);
    installation->paperWidth = defaults.sheetWidth;
    installation->paperHeight = defaults.sheetHeight;
    installation->marginTop = defaults.marginTop;
    installation->marginBottom = defaults.marginBottom;
    installation->marginLeft = defaults.marginLeft;
    installation->marginRight = defaults.marginRight;
    installation->currentPathCount = defaults.currentPathCount;
    installation->currentPathHeight = defaults.currentPathBandHeight;
    installation->titleFontSize = defaults.titleTextHeight;
    installation->valueFontSize = defaults.valueTextHeight;
    installation->connectionFontSize = defaults.connectionTextHeight;
    installation->pathFlags = (defaults.currentPathsFromZero != 0) ? 1 : 0;
    installation->pathDescriptionFontSize = defaults.currentPathTextHeight;
  }
  for (std::uint8_t& reserved : installation->reserved197) reserved = 0;
  // Set after both cases, so a sheet count brought in by the copy does not survive; the new
  // installation has no sheets yet.
  installation->sheetCount = 0;
  // An installation of another project, such as one read for merging, stays out of the tree.
  if (!isCurrentProject(owner) || PListe == nullptr) return installation;
  TreeElement* node = PListe->Add(nullptr, installation->name, nullptr, installation->objectId, false);
  if (node == nullptr) return installation;
  node->open = treeOpen;
  PListe->SetRegion(node, true);
  PListe->SetGenau(node, true);
  struct Branch {
    const char* name;
    std::uint8_t code;
    int icon;
    bool open;
  };
  // The order is fixed: installationBranch finds these by position, and NewSchiene asks for 0 and
  // NewKlemme for 1. Reordering the rows would file new records under the wrong heading.
  static const Branch kBranches[] = {
      {"Sammelschienen", ProjectBranch::Sammelschienen, 14, false},
      {"Klemmleisten", ProjectBranch::Klemmleisten, 13, false},
      {"Bl\xE4tter", ProjectBranch::Blaetter, 15, true},  // "Blätter" in Windows-1252
  };
  for (const Branch& entry : kBranches) {
    // The branch gets the installation's ID as well, and its data code tells it apart from its
    // siblings.
    TreeElement* branch = PListe->Add(node, entry.name, branchData(entry.code), installation->objectId, true);
    if (branch == nullptr) continue;
    branch->icon = entry.icon;
    branch->open = entry.open;
    PListe->SetRegion(branch, true);
  }
  return installation;
}

// The address of the list head decides where the symbol is shown: the library's list leads to the
// library tree, the current project's list to the project tree, and any other list gets the record
// without a node. The drawing is taken over by the symbol; with a null `headCell` nothing is
// created and the drawing is freed with the parameter.
Symboldefinition* EditorState::NewSymbol(Symboldefinition** headCell, const char* name, bool newId,
                                         std::int32_t groupKeyLow, std::int32_t groupKeyHigh,
                                         std::unique_ptr<GraphDaten> drawing) {
  if (headCell == nullptr) return nullptr;
  auto* symbol = new Symboldefinition;
  const int number = appendNumbered(*headCell, symbol);
  CopyFixedText(nameOrDefault(name, "Objekt ", number).c_str(), symbol->name);
  // Has to come before the tree code below, which registers the node under this ID.
  if (newId) symbol->objectId = NewObjectId();
  symbol->libraryGroupId = static_cast<std::int64_t>(groupId(groupKeyLow, groupKeyHigh));
  symbol->changeDate = currentClock().now();
  symbol->drawing = std::move(drawing);
  // -1 in both halves means that the symbol belongs to no group. It is still stored in the record,
  // but a library symbol then gets no node.
  const bool noGroup = (groupKeyLow == -1 && groupKeyHigh == -1);
  if (headCell == librarySymbols && librarySymbols != nullptr) {
    if (BListe != nullptr && !noGroup) {
      // A group's node carries the group's ID plus 1, so group 5 is looked up as 6. If it is not
      // found, the symbol stays in the list without a node.
      TreeElement* group = BListe->GetZweig(groupId(groupKeyLow, groupKeyHigh) + 1, nullptr);
      if (group != nullptr) BListe->Add(group, symbol->name, nullptr, symbol->objectId, false);
    }
  } else if (project != nullptr && headCell == &project->symbols && PListe != nullptr) {
    PListe->Add(rootBranch(ProjectBranch::Objektkatalog), symbol->name, nullptr, symbol->objectId, false);
  }
  return symbol;
}

// Follows the same scheme as NewSymbol, with the component library's own tree; `tree` false leaves
// out the display for a library and a project list alike.
Bauteildefinition* EditorState::NewBauteil(Bauteildefinition** headCell, const char* name, bool tree, bool newId,
                                           std::int32_t groupKeyLow, std::int32_t groupKeyHigh) {
  if (headCell == nullptr) return nullptr;
  auto* component = new Bauteildefinition;
  const int number = appendNumbered(*headCell, component);
  if (newId) component->objectId = NewObjectId();
  component->libraryGroupId = static_cast<std::int64_t>(groupId(groupKeyLow, groupKeyHigh));
  component->width = 500;
  component->height = 800;
  component->depth = 700;
  CopyFixedText(nameOrDefault(name, "Bauteil ", number).c_str(), component->name);
  component->changeDate = currentClock().now();
  if (!tree) return component;
  if (headCell == libraryComponents && libraryComponents != nullptr) {
    if (TeilListe != nullptr && !(groupKeyLow == -1 && groupKeyHigh == -1)) {
      TreeElement* group = TeilListe->GetZweig(groupId(groupKeyLow, groupKeyHigh) + 1, nullptr);
      if (group != nullptr) TeilListe->Add(group, component->name, nullptr, component->objectId, false);
    }
  } else if (project != nullptr && headCell == &project->components && PListe != nullptr) {
    PListe->Add(rootBranch(ProjectBranch::Bauteile), component->name, nullptr, component->objectId, false);
  }
  return component;
}

// The number in the default name and designation counts the strips of this installation, so each
// installation starts again at 1, while the key comes from a project-wide counter. With `tree`
// false neither the tree nor the choice list is updated.
Klemmendefinition* EditorState::NewKlemme(Anlagendefinition* installation, const char* name, bool noDesignation,
                                          bool tree) {
  if (installation == nullptr) return nullptr;
  auto* strip = new Klemmendefinition;
  // Keys of strips come from the current project's counter, whichever
  // project holds the installation.
  if (project != nullptr) strip->key = takeProjectKey(*project);
  strip->titleY = -50;
  strip->terminalCount = -1;
  strip->levelCount = 1;
  strip->field64 = -1;
  strip->field68 = -1;
  strip->nextNumber = 1;
  strip->nextPosition = 1;
  strip->owner = installation;
  const int number = appendNumbered(installation->terminalStrips, strip);
  CopyFixedText(nameOrDefault(name, "Klemme ", number).c_str(), strip->name);
  if (!noDesignation) SetTextField(&strip->designation, MakeDefaultName("X", number, true, nullptr).c_str());
  if (!tree) return strip;
  // The lookup returns null for an installation outside the current project, and also without a
  // tree, so `PListe` needs no test of its own here.
  if (TreeElement* branch = installationBranch(installation, 1)) {
    PListe->Add(branch, strip->name, nullptr, keyId(strip->key), false);
  }
  // The strip list follows the current installation, so strips of others are not entered. The new
  // entry is selected at once.
  if (installation == currentInstallation && Klemmliste != nullptr) {
    Klemmliste->SetIndex(Klemmliste->AddDaten(fixedText(strip->name), strip->key, false));
  }
  return strip;
}

// There is no switch for the tree here: the node is added whenever the installation's busbar
// branch is found.
Schienendefinition* EditorState::NewSchiene(Anlagendefinition* installation, const char* name, bool newId) {
  if (installation == nullptr) return nullptr;
  auto* busbar = new Schienendefinition;
  busbar->field28 = -1;
  busbar->crossReferences = 1;
  const int number = appendNumbered(installation->busbars, busbar);
  // The ID and the abbreviation go together: with `newId` false both are left as constructed, and
  // only the name is still set.
  if (newId) {
    busbar->objectId = NewObjectId();
    SetTextField(&busbar->abbreviation, MakeDefaultName("L", number, true, nullptr).c_str());
  }
  CopyFixedText(nameOrDefault(name, "Schiene ", number).c_str(), busbar->name);
  if (TreeElement* branch = installationBranch(installation, 0)) {
    PListe->Add(branch, busbar->name, nullptr, busbar->objectId, false);
  }
  return busbar;
}

// The key comes from the owner's own counter, unlike that of a terminal strip, so wire types added
// to a project being merged do not use up keys of the current one.
Leitungsdefinition* EditorState::NewLeitung(Projektdefinition* owner, bool tree) {
  if (owner == nullptr) return nullptr;
  auto* wire = new Leitungsdefinition;
  wire->crossSection = 100;
  wire->coreCount = 1;
  wire->key = takeProjectKey(*owner);
  const int number = appendNumbered(owner->wireTypes, wire);
  CopyFixedText(MakeDefaultName("Leitung ", number, true, nullptr).c_str(), wire->name);
  // The wire-type list shows the current project's wire types only: those
  // of a project read for merging are never taken over.
  if (!isCurrentProject(owner)) return wire;
  // Entered and selected even when `tree` is false; that flag governs the tree node alone.
  if (Leitungsliste != nullptr) {
    Leitungsliste->SetIndex(Leitungsliste->AddDaten(fixedText(wire->name), wire->key, false));
  }
  if (tree && PListe != nullptr) {
    PListe->Add(rootBranch(ProjectBranch::Leitungen), wire->name, nullptr, keyId(wire->key), false);
  }
  return wire;
}

Potentialdefinition* EditorState::NewPotential(Projektdefinition* owner, const char* name, bool tree) {
  if (owner == nullptr) return nullptr;
  auto* potential = new Potentialdefinition;
  potential->key = takeProjectKey(*owner);
  const int number = appendNumbered(owner->potentials, potential);
  CopyFixedText(nameOrDefault(name, "Potential ", number).c_str(), potential->name);
  // Another project's potential is still created, numbered and returned; only the node is left
  // out.
  if (tree && isCurrentProject(owner) && PListe != nullptr) {
    PListe->Add(rootBranch(ProjectBranch::Potentiale), potential->name, nullptr, keyId(potential->key), false);
  }
  return potential;
}

// Returns the largest pen key that the project's title block, wire types, installations' title
// blocks, busbars and sheets refer to, whether or not a pen with that key exists in the list. It
// is 0 without a project or when nothing higher is named. A new pen with a key above this value
// cannot be picked up by one of those references.
std::int32_t EditorState::HighestProjectPenKeyNamed() const {
  if (project == nullptr) return 0;
  std::int32_t highest = 0;
  if (project->titleBlock != nullptr) highest = HighestPenKeyNamed(project->titleBlock->elements);
  for (const Leitungsdefinition* wireType = project->wireTypes; wireType != nullptr; wireType = wireType->next) {
    highest = std::max(highest, wireType->penKey);
  }
  for (const Anlagendefinition* installation = project->installations; installation != nullptr;
       installation = installation->next) {
    if (installation->titleBlock != nullptr)
      highest = std::max(highest, HighestPenKeyNamed(installation->titleBlock->elements));
    for (const Schienendefinition* busbar = installation->busbars; busbar != nullptr; busbar = busbar->next) {
      highest = std::max(highest, busbar->penKey);
    }
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      highest = std::max(highest, HighestPenKeyNamed(sheet->graphics));
    }
  }
  return highest;
}

// `keyInUse` is the highest key that must not be given out although the list may not contain it.
// The pen is created for any list; which tree or choice list shows it depends on the list head and
// the current sheet.
Stiftdefinition* EditorState::NewStift(Stiftdefinition** headCell, const char* name, bool noList,
                                       std::int32_t keyInUse) {
  if (headCell == nullptr) return nullptr;
  auto* pen = new Stiftdefinition;
  pen->width = 2;
  pen->key = nextPenKey(*headCell);
  // If the list suggests 7 and 9 is in use, the pen gets 10; if only 6 is in use, it keeps 7.
  if (keyInUse >= pen->key) pen->key = keyInUse + 1;
  // Counted before the pen is appended, as both the name and the list index below need the number
  // of pens ahead of it. The name's number follows this count and not the key, so the two can
  // differ.
  const int olderPens = listLength(*headCell);
  appendToList(*headCell, pen);
  CopyFixedText(nameOrDefault(name, "Stift ", kFirstPenKey + olderPens).c_str(), pen->name);
  if (noList) return pen;
  // The pen lists begin with the four built-in pens.
  ChoiceList* list = nullptr;
  if (project != nullptr && headCell == &project->pens) {
    if (PListe != nullptr) PListe->Add(rootBranch(ProjectBranch::Stifte), pen->name, nullptr, keyId(pen->key), false);
    list = Stiftliste;
  } else if (currentSheet != nullptr && currentSheet->kind == SheetKind::SymbolEditing) {
    list = SymStifte;
  }
  if (list != nullptr) {
    list->AddDaten(fixedText(pen->name), pen->key, false);
    // The index skips the built-in entries: with two older pens the new one stands at kFirstPenKey
    // + 2. This holds only while the choice list has the same order as the pen list.
    list->SetIndex(kFirstPenKey + olderPens);
  }
  return pen;
}

Bilddefinition* EditorState::NewBild(Projektdefinition* owner, const char* name) {
  if (owner == nullptr) return nullptr;
  auto* picture = new Bilddefinition;
  // This member is the picture's key and also its node ID; the local `number` below is its list
  // position and is used for the name alone.
  picture->number = takeProjectKey(*owner);
  const int number = appendNumbered(owner->pictures, picture);
  CopyFixedText(nameOrDefault(name, "Bild ", number).c_str(), picture->name);
  if (isCurrentProject(owner) && PListe != nullptr) {
    PListe->Add(rootBranch(ProjectBranch::Grafiken), picture->name, nullptr, keyId(picture->number), false);
  }
  return picture;
}

Platzhaltergruppendefinition* EditorState::NewPlatzhaltergruppe(const char* name, bool tree) {
  // Without a current project this passes null, and the other overload returns null.
  return NewPlatzhaltergruppe(project.get(), name, tree);
}

Platzhaltergruppendefinition* EditorState::NewPlatzhaltergruppe(Projektdefinition* owner, const char* name, bool tree) {
  if (owner == nullptr) return nullptr;
  auto* group = new Platzhaltergruppendefinition;
  const int number = appendNumbered(owner->placeholderGroups, group);
  std::string text;
  if (name != nullptr && *name != '\0') {
    text = name;
  } else {
    // Always two digits, so that the name fills exactly the eight bytes of the field: group 7
    // becomes "Gruppe07" and group 12 "Gruppe12". From 100 on just the last two digits are kept.
    text = "Gruppe";
    text += static_cast<char>('0' + (number / 10) % 10);
    text += static_cast<char>('0' + number % 10);
  }
  CopyFixedText(text.c_str(), group->name, true);
  if (tree && isCurrentProject(owner)) addPlaceholderGroupNode(group);
  return group;
}

void EditorState::addPlaceholderGroupNode(Platzhaltergruppendefinition* group) {
  if (PListe == nullptr) return;
  // The name may fill all eight bytes without a terminator, so the node
  // keeps a copy instead of borrowing the field.
  const std::string shown(fixedText(group->name));
  // Placeholder groups are registered with ID 0 and their own address as the node's data, so a
  // node is tied to its group by pointer. The node must therefore not be used after the group is
  // deleted.
  PListe->Add(rootBranch(ProjectBranch::Platzhaltergruppen), shown.c_str(), group, 0, true);
}

}  // namespace kd
