// The library's database client (see library_database.h).
#include "library/library_database.h"

#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "geometry/graphic_groups.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {
namespace {

constexpr const char* kNoGroupName = "Keine Zuordnung";
constexpr int kFavouritesIcon = 3;
constexpr std::int32_t kTableMissing = 2;
// Message 0's reason once the start-up could not read the library.
constexpr const char* kUnreadAtStartText =
    "Die Bibliothek konnte beim Programmstart nicht gelesen werden.\n"
    "Sie steht erst nach einem Neustart des Programms zur Verfügung.";

// The library trees take their thousands of nodes without recomputing
// their extent after each one; once at the end.
class SuspendedTrees {
 public:
  explicit SuspendedTrees(EditorState& editor) : m_trees{editor.BListe, editor.TeilListe} {
    for (TreeControl* tree : m_trees) {
      if (tree != nullptr) tree->SetUpdate(false);
    }
  }
  ~SuspendedTrees() {
    for (TreeControl* tree : m_trees) {
      if (tree != nullptr) tree->SetUpdate(true);
    }
  }
  SuspendedTrees(const SuspendedTrees&) = delete;
  SuspendedTrees& operator=(const SuspendedTrees&) = delete;

 private:
  TreeControl* m_trees[2];
};

// Numbers in row texts: optional blanks and sign, then decimal digits; a
// missing text reads 0. Negative values keep their 64-bit pattern.
std::uint64_t parseNumber(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = (*text++ == '-');
  std::uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<std::uint64_t>(*text - '0');
  return negative ? ~value + 1 : value;
}

// The seven words after the 12-character text, the byte after the group ID
// and the flags word travel in the 48-byte summary of column Symbol.
constexpr std::size_t kSummarySize = 48;
constexpr std::size_t kSummaryWordsOffset = offsetof(SymboldefinitionStored, titleX);

// Only a summary of all 48 bytes is read; a NULL, shorter or unbounded one leaves the fields as they are.
void copySummary(const char* summary, std::size_t length, Symboldefinition& symbol) {
  std::memset(symbol.defaultTitle, 0, sizeof symbol.defaultTitle);
  if (summary == nullptr || length < kSummarySize) return;
  std::memcpy(symbol.defaultTitle, summary, FieldLength(summary, sizeof symbol.defaultTitle));
  auto* stored = reinterpret_cast<unsigned char*>(static_cast<SymboldefinitionStored*>(&symbol));
  std::memcpy(stored + kSummaryWordsOffset, summary + 12, 28);
  symbol.field96 = static_cast<std::uint8_t>(summary[40]);
  std::memcpy(&symbol.flags, summary + 44, sizeof symbol.flags);
}

double dateFromBits(std::uint64_t bits) {
  double date;
  std::memcpy(&date, &bits, sizeof date);
  return date;
}

template <typename Record>
void appendRecord(Record*& head, Record* record) {
  Record** cell = &head;
  while (*cell != nullptr) cell = &(*cell)->next;
  *cell = record;
}

template <typename Record>
void freeRecordList(Record*& head) {
  while (head != nullptr) {
    Record* next = head->next;
    delete head;
    head = next;
  }
}

const char* kComponentRootNames[3] = {"Favoriten", "Benutzerbauteile", "Standardbauteile"};

// The start-up's three loads.
constexpr const char* kSelectGroups = "SELECT Gruppe,HauptID,OwnerID,ID,Art FROM Gruppen";
constexpr const char* kSelectSymbols = "SELECT Name,HauptID,GruppeID,ID,Symbol,Favorit,Ge\xE4ndert FROM Symbole";
constexpr const char* kSelectComponents =
    "SELECT Name,HauptID,GruppeID,HerstellerID,ID,Favorit,Ge\xE4ndert FROM Bauteile";

}  // namespace

const char* CreateTableStatement(LibraryTable table) {
  switch (table) {
    case kTableGruppen:
      return "CREATE TABLE Gruppen (Gruppe char(40),Art TINYINT,HauptID UNSIGNED BIGINT,OwnerID UNSIGNED BIGINT,"
             "ID UNSIGNED BIGINT AUTO_INCREMENT Primary Key)";
    case kTableSymbole:
      return "CREATE TABLE Symbole (ID UNSIGNED BIGINT,Name char(40),HauptID UNSIGNED BIGINT,GruppeID UNSIGNED "
             "BIGINT,Ge\xE4ndert UNSIGNED BIGINT,Favorit TINYINT,Symbol BLOB,Daten BLOB)";
    case kTableBauteile:
      return "CREATE TABLE Bauteile (ID UNSIGNED BIGINT,Name char(40),HauptID UNSIGNED BIGINT,GruppeID UNSIGNED "
             "BIGINT,HerstellerID UNSIGNED BIGINT,Ge\xE4ndert UNSIGNED BIGINT,Favorit TINYINT,Daten BLOB)";
  }
  return "";
}

LibraryDatabase::LibraryDatabase(EditorState& editor) : m_editor(editor) {
  m_editor.librarySymbols = &m_symbols;
  m_editor.libraryComponents = &m_components;
}

LibraryDatabase::~LibraryDatabase() {
  if (m_editor.librarySymbols == &m_symbols) m_editor.librarySymbols = nullptr;
  if (m_editor.libraryComponents == &m_components) m_editor.libraryComponents = nullptr;
  freeLists();
}

void LibraryDatabase::FreeLibrary() {
  for (TreeControl* tree : {m_editor.BListe, m_editor.TeilListe}) {
    if (tree != nullptr) tree->Delete(nullptr);
  }
  m_symbolFavourites = nullptr;
  m_componentFavourites = nullptr;
  freeLists();
  m_groupCount = 0;
}

void LibraryDatabase::freeLists() {
  freeRecordList(m_groups);
  freeRecordList(m_symbols);
  freeRecordList(m_components);
}

int LibraryDatabase::ShowDatabaseError(unsigned code) {
  std::string text;
  unsigned flags = MB_ICONWARNING | MB_OK;
  switch (code) {
    case 0:
      text = "Fehler beim Zugriff auf die Datenbank!\n";
      if (m_unreadAtStart) {
        text += kUnreadAtStartText;
      } else if (m_getDbError != nullptr) {
        const char* engineText = m_getDbError();
        if (engineText != nullptr) text += cp1252::toUtf8(engineText);
      }
      break;
    case 1:
      text = "Die Systemtabellen existieren nicht!\nSollen sie angelegt werden?";
      flags = MB_ICONWARNING | MB_YESNO;
      break;
    case 3:
      text =
          "Die libtabulex.so welche für die Datenbankoperation zuständig ist, wurde nicht richtig geladen.\n"
          "Datenbankoperationen sind nicht möglich!";
      break;
    case 4:
      text = "Die Version des Symbols in der Datenbank ist nicht korrekt! (Ver1)\nLaden des Symbols ist nicht möglich!";
      break;
    case 5:
      text = "Fehler im Datenformat des Symbols!\nLaden des Symbols ist nicht möglich!";
      break;
    case 6:
      text =
          "Die Version des Bauteils in der Datenbank ist nicht korrekt! (Ver1)\nLaden des Bauteils ist nicht möglich!";
      break;
    case 7:
      text = "Fehler im Datenformat des Bauteils!\nLaden des Bauteils ist nicht möglich!";
      break;
    default:
      text = "Allgemeiner Fehler";
      break;
  }
  return currentUiServices().messageBox(text, "Fehler", flags);
}

bool LibraryDatabase::Sql(const std::string& statement, std::int32_t length) {
  if (m_sqlSize == nullptr) return false;
  if (m_unreadAtStart && statement.rfind("SHOW ", 0) != 0) return false;
  return (m_sqlSize(statement.c_str(), length) & 0xFF) != 0;
}

char** LibraryDatabase::NextRow() {
  return m_getZeile != nullptr ? m_getZeile() : nullptr;
}

const std::uint32_t* LibraryDatabase::RowLengths() {
  return m_getZeilenLaengen != nullptr ? m_getZeilenLaengen() : nullptr;
}

void LibraryDatabase::LoadDatabaseLibrary(const std::string& folder) {
  const std::string path = (folder.empty() ? programFolder() : folder) + kEngineFileName;
  if (::access(path.c_str(), R_OK) != 0) {
    currentUiServices().messageBox(
        "libtabulex.so ist nicht vorhanden!\nDer Zugriff auf die Datenbank ist nicht möglich.", "Achtung",
        MB_ICONWARNING | MB_OK);
    return;
  }
  if (!m_library.load(path)) return;
  if (showStartupProgress) showStartupProgress();
  if (!bindEntryPoints()) {
    currentUiServices().messageBox(
        "Die Version der libtabulex.so unterstützt nicht alle Funktionen!\n"
        "Der Zugriff auf die Datenbank ist nicht möglich.",
        "Achtung", MB_ICONWARNING | MB_OK);
    return;
  }
  m_available = true;
  InitLibraryDatabase();
  // The engine's product name, for the about box; an engine without it leaves the name empty.
  if (const auto* name = static_cast<const char*>(m_library.symbol("TabulexProductName"))) {
    m_productName = cp1252::toUtf8(std::string_view(name, ::strnlen(name, 256)));
  }
}

bool LibraryDatabase::bindEntryPoints() {
  m_connect = m_library.function<ConnectFunction>("_Connect");
  m_getDbError = m_library.function<ErrorTextFunction>("_GetDBError");
  m_getErrorNr = m_library.function<ErrorNumberFunction>("_GetErrorNr");
  m_sqlSize = m_library.function<SqlSizeFunction>("_SQLSize");
  m_getZeile = m_library.function<RowFunction>("_GetZeile");
  m_getLastId = m_library.function<LastIdFunction>("_GetLastID");
  m_getRowCount = m_library.function<RowCountFunction>("_GetRowCount");
  // Optional: without it no BLOB can be bounded, and the loaders report every BLOB as damaged.
  m_getZeilenLaengen = m_library.function<RowLengthsFunction>("_GetZeilenLaengen");
  return m_connect != nullptr && m_getDbError != nullptr && m_getErrorNr != nullptr && m_sqlSize != nullptr &&
         m_getZeile != nullptr && m_getLastId != nullptr && m_getRowCount != nullptr;
}

void LibraryDatabase::InitLibraryDatabase() {
  if (!m_available) {
    ShowDatabaseError(3);
    return;
  }
  const Settings& settings = m_editor.settings;
  // The engine gets its own copy of the password; the copy is wiped afterwards.
  std::string password = settings.string(SettingsString::Password);
  const std::string& server = settings.string(SettingsString::Server);
  const std::int32_t connection = m_connect(settings.string(SettingsString::User).c_str(), password.c_str(),
                                            server.empty() ? nullptr : server.c_str());
  std::fill(password.begin(), password.end(), '\0');
  if (connection == 0) {
    ShowDatabaseError(0);
    return;
  }
  bool groupsRead = Sql(kSelectGroups);
  bool groupsDamaged = false;
  if (!groupsRead) {
    if (!tableFileDamaged()) {
      createSchema();
      return;
    }
    groupsRead = OfferSetAside(kTableGruppen) && Sql(kSelectGroups);
    groupsDamaged = !groupsRead;
  }
  bool loaded;
  {
    const SuspendedTrees suspended(m_editor);
    // A damaged group table left as it is still shows every symbol and component, under "Keine Zuordnung".
    if (groupsRead)
      loadGroups();
    else
      clearTrees();
    loadSymbols();
    loaded = !m_unreadAtStart && loadComponents();
  }
  // The upgrade reads the group table: not while it is damaged.
  if (loaded && !groupsDamaged) UpgradeComponentGroups();
}

void LibraryDatabase::createSchema() {
  if (m_getErrorNr() != kTableMissing) {
    ShowDatabaseError(0);
    m_unreadAtStart = true;
    return;
  }
  if (ShowDatabaseError(1) != IDYES) return;
  bool rootsMade = false;
  if (!Sql(CreateTableStatement(kTableGruppen))) {
    ShowDatabaseError(0);
  } else {
    static const char* const kRoots[6] = {
        "INSERT INTO Gruppen VALUES(Favoriten,3,100,0,NULL)",
        "INSERT INTO Gruppen VALUES(Benutzersymbole,3,200,0,NULL)",
        "INSERT INTO Gruppen VALUES(Standardsymbole,3,300,0,NULL)",
        "INSERT INTO Gruppen VALUES(Favoriten,4,100,0,NULL)",
        "INSERT INTO Gruppen VALUES(Benutzerbauteile,4,200,0,NULL)",
        "INSERT INTO Gruppen VALUES(Standardbauteile,4,300,0,NULL)",
    };
    bool inserted = true;
    for (const char* statement : kRoots) {
      if (!Sql(statement)) {
        inserted = false;
        break;
      }
    }
    if (!inserted) {
      ShowDatabaseError(0);
    } else {
      rootsMade = true;
      AddGroupNode(m_editor.BListe, nullptr, kFavouritesKey, 0, "Favoriten", true);
      AddGroupNode(m_editor.BListe, nullptr, kUserEntriesKey, 0, "Benutzersymbole", false);
      AddGroupNode(m_editor.BListe, nullptr, kStandardEntriesKey, 0, "Standardsymbole", false);
      AddGroupNode(m_editor.TeilListe, nullptr, kFavouritesKey, 0, "Favoriten", true);
      AddGroupNode(m_editor.TeilListe, nullptr, kUserEntriesKey, 0, "Benutzerbauteile", false);
      AddGroupNode(m_editor.TeilListe, nullptr, kStandardEntriesKey, 0, "Standardbauteile", false);
    }
  }
  if (!Sql(CreateTableStatement(kTableSymbole))) {
    ShowDatabaseError(0);
    return;
  }
  if (!Sql(CreateTableStatement(kTableBauteile))) {
    ShowDatabaseError(0);
    return;
  }
  if (rootsMade && libraryCreated) libraryCreated();
}

Gruppendefinition* LibraryDatabase::appendGroup(std::uint64_t id, std::uint64_t ownerId, const char* name,
                                                std::uint8_t art) {
  auto* group = new Gruppendefinition;
  group->id = id;
  group->ownerId = ownerId;
  group->name = name;
  group->nameLength = static_cast<std::int32_t>(group->name.size());
  group->art = art;
  appendRecord(m_groups, group);
  ++m_groupCount;
  return group;
}

Gruppendefinition* LibraryDatabase::findGroup(std::uint64_t id, bool skipSelfOwned) const {
  for (Gruppendefinition* group = m_groups; group != nullptr; group = group->next) {
    if (group->id == id && !(skipSelfOwned && group->ownerId == group->id)) return group;
  }
  return nullptr;
}

void LibraryDatabase::clearTrees() {
  for (TreeControl* tree : {m_editor.BListe, m_editor.TeilListe}) {
    if (tree == nullptr) continue;
    tree->Delete(nullptr);
    tree->Add(nullptr, kNoGroupName, nullptr, kNoGroupId, true);
  }
  m_symbolFavourites = m_componentFavourites = nullptr;
}

void LibraryDatabase::loadGroups() {
  clearTrees();
  // Rows are copied before anything else runs: no statement is sent while they are read.
  while (char** row = NextRow()) {
    if (row[0] == nullptr) continue;
    const std::uint64_t key = parseNumber(row[1]);
    const std::uint8_t art = row[4] != nullptr ? static_cast<std::uint8_t>(row[4][0] - '0') : 0;
    Gruppendefinition* group = appendGroup(parseNumber(row[3]), parseNumber(row[2]), row[0], art);
    if (key == 0 || (art != kSymbolRoot && art != kComponentRoot)) continue;
    TreeControl* tree = art == kSymbolRoot ? m_editor.BListe : m_editor.TeilListe;
    TreeElement* node = AddGroupNode(tree, nullptr, key, group->ownerId, group->name.c_str(), key == kFavouritesKey);
    if (key == kFavouritesKey && node != nullptr) {
      node->icon = kFavouritesIcon;
      (art == kSymbolRoot ? m_symbolFavourites : m_componentFavourites) = node;
    }
  }
}

void LibraryDatabase::loadSymbols() {
  if (!Sql(kSelectSymbols) && !(damagedTableSetAside(kTableSymbole) && Sql(kSelectSymbols))) return;
  TreeControl* tree = m_editor.BListe;
  while (char** row = NextRow()) {
    if (row[0] == nullptr) continue;
    Symboldefinition* symbol = m_editor.NewSymbol(&m_symbols, row[0], false, -1, -1, nullptr);
    if (symbol == nullptr) continue;
    symbol->objectId = parseNumber(row[3]);
    const std::uint32_t* lengths = RowLengths();
    copySummary(row[4], lengths != nullptr ? lengths[4] : 0, *symbol);
    symbol->libraryGroupId = row[2] != nullptr ? static_cast<std::int64_t>(parseNumber(row[2])) : -1;
    symbol->changeDate = dateFromBits(parseNumber(row[6]));
    const std::uint64_t groupId = static_cast<std::uint64_t>(symbol->libraryGroupId);
    TreeElement* branch = tree != nullptr ? tree->GetZweig(parseNumber(row[1]), nullptr) : nullptr;
    AddLibraryEntry(tree, branch, false, symbol->objectId, symbol, symbol->name, groupId);
    if (m_symbolFavourites != nullptr && row[5] != nullptr && row[5][0] == '1') {
      AddLibraryEntry(tree, m_symbolFavourites, true, symbol->objectId, symbol, symbol->name, groupId);
      symbol->favourite |= 1;
    }
  }
}

bool LibraryDatabase::loadComponents() {
  if (!Sql(kSelectComponents) && !(damagedTableSetAside(kTableBauteile) && Sql(kSelectComponents))) return false;
  TreeControl* tree = m_editor.TeilListe;
  while (char** row = NextRow()) {
    if (row[0] == nullptr) continue;
    Bauteildefinition* component = m_editor.NewBauteil(&m_components, row[0], false, false, -1, -1);
    if (component == nullptr) continue;
    component->libraryGroupId = row[2] != nullptr ? static_cast<std::int64_t>(parseNumber(row[2])) : -1;
    component->manufacturerId = static_cast<std::int64_t>(parseNumber(row[3]));
    component->objectId = parseNumber(row[4]);
    component->changeDate = dateFromBits(parseNumber(row[6]));
    const auto groupId = static_cast<std::uint64_t>(component->libraryGroupId);
    const auto makerId = static_cast<std::uint64_t>(component->manufacturerId);
    TreeElement* branch = tree != nullptr ? tree->GetZweig(parseNumber(row[1]), nullptr) : nullptr;
    AddComponentEntry(branch, component->name, false, component->objectId, component, groupId, makerId);
    if (m_componentFavourites != nullptr && row[5] != nullptr && row[5][0] == '1') {
      AddComponentEntry(m_componentFavourites, component->name, true, component->objectId, component, groupId, makerId);
      component->favourite |= 1;
    }
  }
  return true;
}

TreeElement* LibraryDatabase::insertSorted(TreeControl* tree, TreeElement* parent, int position, const char* name,
                                           const void* data, std::uint64_t id, bool copyName) {
  TreeElement* node = tree->Add(parent, name, data, id, copyName);
  if (node == nullptr || parent == nullptr) return node;
  // Appended last: it moves only when `position` names an older child.
  TreeElement* child = parent->firstChild;
  for (int index = 0; index < position && child != nullptr && child != node; ++index) child = child->nextSibling;
  if (child != nullptr && child != node) tree->MoveZweig(node, position, parent);
  return node;
}

// Group nodes carry no data; maker nodes (and entries) do. A group node of
// the branch is one whose path up to `parent` passes no maker, so a
// component filed directly under a branch never goes into another maker's
// group of the same ID.
TreeElement* LibraryDatabase::groupNodeBelow(TreeControl* tree, TreeElement* parent, std::uint64_t id) const {
  if (parent == nullptr || parent->firstChild == nullptr) return nullptr;
  const auto ownBranch = [parent](const TreeElement* node) {
    for (const TreeElement* above = node->parent; above != nullptr && above != parent; above = above->parent) {
      if (above->data != nullptr) return false;
    }
    return true;
  };
  TreeElement* found = tree->GetZweig(id, parent->firstChild);
  if (found == nullptr || ownBranch(found)) return found;
  // Rare: the first node of that ID lies below a maker; walk the branch's own group nodes.
  std::vector<TreeElement*> pending{parent->firstChild};
  while (!pending.empty()) {
    TreeElement* node = pending.back();
    pending.pop_back();
    for (; node != nullptr; node = node->nextSibling) {
      if (node->id == id && node->data == nullptr) return node;
      if (node->data == nullptr && node->firstChild != nullptr) pending.push_back(node->firstChild);
    }
  }
  return nullptr;
}

TreeElement* LibraryDatabase::AddGroupNode(TreeControl* tree, TreeElement* parent, std::uint64_t key,
                                           std::uint64_t ownerId, const char* name, bool open) {
  if (tree == nullptr) return nullptr;
  TreeElement* target = parent;
  if (ownerId != 0) {
    target = groupNodeBelow(tree, parent, ownerId);
    if (target == nullptr) {
      Gruppendefinition* owner = findGroup(ownerId, true);
      // Owners that form a cycle would recurse forever: a chain deeper than the group list is cut there and
      // the rest of it goes to the top level.
      if (owner != nullptr && owner->id != key && m_ownerDepth <= m_groupCount) {
        ++m_ownerDepth;
        target = AddGroupNode(tree, parent, owner->id, owner->ownerId, owner->name.c_str(), open);
        --m_ownerDepth;
      }
    }
  }
  TreeElement* node;
  TreeElement* first = target != nullptr ? target->firstChild : nullptr;
  if (first != nullptr) {
    int position = 0;
    if (name != nullptr) {
      for (TreeElement* child = first; child != nullptr && CompareTextNoCase(name, child->name()) != -1;
           child = child->nextSibling) {
        ++position;
      }
    }
    node = insertSorted(tree, target, position, name != nullptr ? name : "", nullptr, key, true);
  } else {
    node = tree->Add(target, name != nullptr ? name : "", nullptr, key, true);
  }
  if (node == nullptr) return nullptr;
  node->open = open;
  tree->SetRegion(node, true);
  return node;
}

TreeElement* LibraryDatabase::AddLibraryEntry(TreeControl* tree, TreeElement* parent, bool open, std::uint64_t id,
                                              const void* record, const char* name, std::uint64_t groupId) {
  if (tree == nullptr || record == nullptr || id == 0) return nullptr;
  TreeElement* group = groupNodeBelow(tree, parent, groupId);
  if (group == nullptr && parent != nullptr) {
    if (Gruppendefinition* definition = findGroup(groupId, false)) {
      group = AddGroupNode(tree, parent, definition->id, definition->ownerId, definition->name.c_str(), open);
    }
  }
  // A group the library does not know files the entry under the branch the caller named (favourites, user or
  // standard area), where it is found again and, after a restart, filed the same way; "Keine Zuordnung" takes
  // only entries without a branch.
  if (group == nullptr) group = parent != nullptr ? parent : tree->GetZweig(kNoGroupId, nullptr);
  if (group != nullptr && group->firstChild != nullptr && name != nullptr) {
    int position = 0;
    for (TreeElement* child = group->firstChild; child != nullptr; child = child->nextSibling) {
      if (child->firstChild == nullptr && CompareTextNoCase(name, child->name()) == -1) break;
      ++position;
    }
    insertSorted(tree, group, position, name, record, id, false);
  } else {
    tree->Add(group, name, record, id, false);
  }
  return group;
}

TreeElement* LibraryDatabase::AddComponentEntry(TreeElement* parent, const char* name, bool open, std::uint64_t id,
                                                Bauteildefinition* record, std::uint64_t groupId,
                                                std::uint64_t makerId) {
  TreeControl* tree = m_editor.TeilListe;
  if (record == nullptr || id == 0 || tree == nullptr) return nullptr;
  if (parent == nullptr) {
    AddLibraryEntry(tree, nullptr, open, id, record, name, groupId);
    return nullptr;
  }
  TreeElement* maker = parent->firstChild;
  while (maker != nullptr && maker->id != makerId) maker = maker->nextSibling;
  if (maker == nullptr) {
    if (Gruppendefinition* group = findGroup(makerId, false)) {
      maker = tree->Add(parent, group->name.c_str(), group, group->id, false);
    } else {
      maker = parent;  // no known maker: filed under the branch itself, as an entry without a group
    }
  }
  AddLibraryEntry(tree, maker, open, id, record, name, groupId);
  return maker;
}

void LibraryDatabase::ToggleFavourite(TreeControl* tree, bool remove) {
  if (tree == nullptr) return;
  TreeElement* selected = tree->GetMarkiert();
  if (selected == nullptr || selected->data == nullptr) return;
  const bool symbols = (tree == m_editor.BListe);
  Symboldefinition* symbol = symbols ? m_editor.FindSymbol(m_symbols, -1, selected->id) : nullptr;
  Bauteildefinition* component = symbols ? nullptr : m_editor.FindBauteil(m_components, -1, selected->id);
  if (symbol == nullptr && component == nullptr) return;
  if (!m_available) {
    ShowDatabaseError(3);
    return;
  }
  const std::uint64_t id = symbol != nullptr ? symbol->objectId : component->objectId;
  if (!Sql(std::string("UPDATE ") + (symbols ? "Symbole" : "Bauteile") + " SET Favorit=" + (remove ? "0" : "1") +
           " WHERE ID=" + DecimalText(id))) {
    ShowDatabaseError(0);
    return;
  }
  // The record follows the row just written, whether or not the tree has a
  // favourites branch to show it in: the menu offers by this bit.
  std::int32_t& flag = symbol != nullptr ? symbol->favourite : component->favourite;
  if (remove) {
    flag &= ~1;
  } else {
    flag |= 1;
  }
  TreeElement* favourites = tree->GetZweig(kFavouritesKey, nullptr);
  if (favourites == nullptr) return;
  if (remove) {
    if (favourites->firstChild != nullptr) {
      if (TreeElement* copy = tree->GetZweig(id, favourites->firstChild)) tree->Delete(copy);
    }
    return;
  }
  if (symbol != nullptr) {
    AddLibraryEntry(tree, favourites, true, id, symbol, symbol->name,
                    static_cast<std::uint64_t>(symbol->libraryGroupId));
  } else {
    AddComponentEntry(favourites, component->name, true, id, component,
                      static_cast<std::uint64_t>(component->libraryGroupId),
                      static_cast<std::uint64_t>(component->manufacturerId));
  }
}

std::string DeleteStatement(std::uint8_t table, std::uint64_t id) {
  static const char* const kTables[3] = {"Gruppen", "Symbole", "Bauteile"};
  if (table > kTableBauteile) return std::string();
  // The table name sits in a slot of nine blanks, so shorter names keep blanks behind them.
  std::string statement = "DELETE FROM " + std::string(9, ' ') + " WHERE ID=";
  statement.replace(12, std::strlen(kTables[table]), kTables[table]);
  return statement + DecimalText(id);
}

bool LibraryDatabase::DeleteFromDatabase(std::uint8_t table, std::uint64_t id) {
  if (table > kTableBauteile) return false;
  if (!m_available) {
    ShowDatabaseError(3);
    return false;
  }
  if (!Sql(DeleteStatement(table, id))) {
    ShowDatabaseError(0);
    return false;
  }
  return true;
}

int LibraryDatabase::UpgradeComponentGroups() {
  if (!m_available || m_getZeile == nullptr || m_sqlSize == nullptr) return 1;
  bool found[3] = {false, false, false};
  int foundCount = 0;
  int misnamed = 0;
  for (int k = 0; k < 3; ++k) {
    if (!Sql(std::string("SELECT HauptID FROM Gruppen WHERE Art=4 AND Gruppe=") + kComponentRootNames[k])) {
      ShowDatabaseError(0);
      return 1;
    }
    if (char** row = NextRow()) {
      found[k] = true;
      ++foundCount;
      const char digit = row[0] != nullptr ? row[0][0] : '\0';
      if ((k == 1 && digit != '2') || (k == 2 && digit != '3')) ++misnamed;
    }
  }
  if (misnamed == 2) {
    // Sent with length -1: the engine bounds a statement by a non-negative length, so 0 would send nothing.
    Sql("UPDATE Gruppen SET Gruppe=Benutzerbauteile WHERE HauptID=200 AND Art=4");
    Sql("UPDATE Gruppen SET Gruppe=Standardbauteile WHERE HauptID=300 AND Art=4");
  }
  const std::uint64_t missing = static_cast<std::uint64_t>(3 - foundCount);
  if (missing == 0) return 1;
  if (foundCount > 0) {
    // Some roots exist: renumbering would turn them into plain groups whose new IDs collide with the new
    // roots. Only the missing roots are added, numbered by the engine; every row and reference stays.
    for (int k = 0; k < 3; ++k) {
      if (found[k]) continue;
      if (!Sql(std::string("INSERT INTO Gruppen VALUES(") + kComponentRootNames[k] + ",4," +
               DecimalText(static_cast<std::uint64_t>(k) * 100 + 100) + ",0,NULL)")) {
        ShowDatabaseError(0);
        break;
      }
    }
    reloadLibrary();
    return 1;
  }
  // The groups move up first, so IDs 4 to 6 are free for the roots; a failed statement stops the upgrade
  // with every group still in the table under its old or its new ID.
  if (renumberGroups(missing)) {
    bool inserted = true;
    for (int k = 0; k < 3 && inserted; ++k) {
      inserted = Sql(std::string("INSERT INTO Gruppen VALUES(") + kComponentRootNames[k] + ",4," +
                     DecimalText(static_cast<std::uint64_t>(k) * 100 + 100) + ",0," +
                     DecimalText(static_cast<std::uint64_t>(k) + 4) + ")");
      if (!inserted) ShowDatabaseError(0);
    }
    if (inserted) remapReferences(missing);
  }
  reloadLibrary();
  return 1;
}

bool LibraryDatabase::renumberGroups(std::uint64_t missing) {
  // Every group above 3 moves, read from the table itself: a row without a name is not in the library list
  // but its ID must not stay where a root goes.
  if (!Sql("SELECT ID,OwnerID FROM Gruppen")) {
    ShowDatabaseError(0);
    return false;
  }
  std::map<std::uint64_t, std::uint64_t, std::greater<>> owners;  // old ID -> owner, highest ID first
  while (char** row = NextRow()) {
    const std::uint64_t id = parseNumber(row[0]);
    if (id > 3) owners.emplace(id, parseNumber(row[1]));
  }
  m_upgradedGroups.clear();
  // Descending: each group's new ID is above every ID still waiting, so no two rows ever share one.
  for (const auto& [oldId, owner] : owners) {
    const std::uint64_t newOwner = owner > 3 ? owner + missing : owner;
    if (!Sql("UPDATE Gruppen SET ID=" + DecimalText(oldId + missing) + ",OwnerID=" + DecimalText(newOwner) +
             " WHERE ID=" + DecimalText(oldId))) {
      ShowDatabaseError(0);
      return false;
    }
    m_upgradedGroups.insert(oldId);
  }
  return true;
}

void LibraryDatabase::remapReferences(std::uint64_t missing) {
  auto moved = [&](std::uint64_t id) { return id > 3 && m_upgradedGroups.count(id) != 0; };
  for (Symboldefinition* symbol = m_symbols; symbol != nullptr; symbol = symbol->next) {
    const auto group = static_cast<std::uint64_t>(symbol->libraryGroupId);
    if (!moved(group)) continue;
    if (!Sql("UPDATE Symbole SET GruppeID=" + DecimalText(group + missing) +
             " WHERE ID=" + DecimalText(symbol->objectId))) {
      ShowDatabaseError(0);
      return;
    }
    symbol->libraryGroupId = static_cast<std::int64_t>(group + missing);
  }
  // A maker is raised whether or not the component has a group.
  for (Bauteildefinition* component = m_components; component != nullptr; component = component->next) {
    const auto group = static_cast<std::uint64_t>(component->libraryGroupId);
    const auto maker = static_cast<std::uint64_t>(component->manufacturerId);
    std::string assignments;
    if (moved(group)) assignments = "GruppeID=" + DecimalText(group + missing);
    if (moved(maker))
      assignments += (assignments.empty() ? "HerstellerID=" : ",HerstellerID=") + DecimalText(maker + missing);
    if (assignments.empty()) continue;
    if (!Sql("UPDATE Bauteile SET " + assignments + " WHERE ID=" + DecimalText(component->objectId))) {
      ShowDatabaseError(0);
      return;
    }
    if (moved(group)) component->libraryGroupId = static_cast<std::int64_t>(group + missing);
    if (moved(maker)) component->manufacturerId = static_cast<std::int64_t>(maker + missing);
  }
}

// The lists and trees are read again from the tables, so they are exactly those of the next start.
void LibraryDatabase::reloadLibrary() {
  for (TreeControl* tree : {m_editor.BListe, m_editor.TeilListe}) {
    if (tree != nullptr) tree->Delete(nullptr);
  }
  m_symbolFavourites = m_componentFavourites = nullptr;
  freeLists();
  m_groupCount = 0;
  if (!Sql(kSelectGroups)) {
    ShowDatabaseError(0);
    return;
  }
  const SuspendedTrees suspended(m_editor);
  loadGroups();
  loadSymbols();
  loadComponents();
}

}  // namespace kd
