// The program's client of the Tabulex engine (libtabulex.so): binds the
// engine by full path, logs in, creates the library schema on first use,
// brings older libraries up to the current group layout, loads all groups,
// symbols and components into the library lists and builds the library
// trees BListe (symbols) and TeilListe (components) with their favourites.
// It also toggles favourites, deletes rows and reports every database
// failure through one message function.
//
// Owned by the main window for the program's whole run; it owns the library
// lists (groups, symbols, components) and publishes the symbol and component
// heads to the editor state. Plain C++ (no Qt): message boxes go through the
// UI services, trees through TreeControl. Called by the start-up sequence,
// the library trees' pop-up menu, the library manager and the record code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/sql_text.h"
#include "platform/core/dynamic_library.h"

namespace kd {

class EditorState;
class TreeControl;
struct TreeElement;
struct Symboldefinition;
struct Bauteildefinition;
struct MakerRow;

// One row of table Gruppen.
struct Gruppendefinition {
  std::uint64_t id = 0;
  std::uint64_t ownerId = 0;  // 0: directly under a root branch
  std::int32_t nameLength = 0;
  std::string name;      // at most 40 characters in the table
  std::uint8_t art = 0;  // GroupArt
  Gruppendefinition* next = nullptr;
};

// Values of Gruppendefinition::art.
enum GroupArt : std::uint8_t {
  kSymbolGroup = 0,
  kComponentGroup = 1,
  kMakerGroup = 2,
  kSymbolRoot = 3,
  kComponentRoot = 4,
};

// Tables of DeleteFromDatabase and SelectDaten.
enum LibraryTable : std::uint8_t { kTableGruppen = 0, kTableSymbole = 1, kTableBauteile = 2 };

// Column bits of the save operations.
enum ComponentColumn : std::uint8_t {
  kComponentId = 1,
  kComponentName = 2,
  kComponentMainId = 4,
  kComponentGroupId = 8,
  kComponentMakerId = 16,
  kComponentChanged = 32,
  kComponentFavourite = 64,
  kComponentData = 128,
};
enum SymbolColumn : std::uint8_t {
  kSymbolId = 1,
  kSymbolName = 2,
  kSymbolMainId = 4,
  kSymbolGroupId = 8,
  kSymbolChanged = 16,
  kSymbolFavourite = 32,
  kSymbolSummary = 64,
  kSymbolData = 128,
};
enum GroupColumn : std::uint8_t { kGroupName = 1, kGroupArt = 2, kGroupMainId = 4, kGroupOwnerId = 8, kGroupId = 16 };

// Keys of the root branches (HauptID) and the id of "Keine Zuordnung".
inline constexpr std::uint64_t kFavouritesKey = 100;
inline constexpr std::uint64_t kUserEntriesKey = 200;
inline constexpr std::uint64_t kStandardEntriesKey = 300;
inline constexpr std::uint64_t kNoGroupId = ~std::uint64_t{0};

// The engine's file name in the program's folder.
inline constexpr const char* kEngineFileName = "libtabulex.so";

// The component's "Ver1" Daten image: sizes, symbol link and three texts.
std::string BuildComponentBlob(const Bauteildefinition& component);

// The symbol's "Ver2" Daten image: 12 header bytes, then, with a drawing,
// its header, elements, text and page-name blocks, pens, alternative
// texts, options and parameters.
std::string BuildSymbolBlob(const Symboldefinition& symbol);
// The 48-byte summary of column Symbol.
std::string BuildSymbolSummary(const Symboldefinition& symbol);

// The CREATE TABLE statement of the table, as a new library sends it.
const char* CreateTableStatement(LibraryTable table);

// The statement that deletes row `id` of the table (empty for an unknown table).
std::string DeleteStatement(std::uint8_t table, std::uint64_t id);

class LibraryDatabase {
 public:
  explicit LibraryDatabase(EditorState& editor);
  ~LibraryDatabase();
  LibraryDatabase(const LibraryDatabase&) = delete;
  LibraryDatabase& operator=(const LibraryDatabase&) = delete;

  // Binds folder + "libtabulex.so" (default: the program's folder), then
  // connects and loads the library. Once per run.
  void LoadDatabaseLibrary(const std::string& folder = std::string());
  void InitLibraryDatabase();
  // At the program's end: empties the trees BListe and TeilListe and frees
  // the group, symbol and component lists (the engine stays loaded).
  void FreeLibrary();
  // Shows the message of the code; the box's answer. Message 0 of a
  // library not read at the start gives that reason instead of the
  // engine's last text.
  int ShowDatabaseError(unsigned code);

  TreeElement* AddGroupNode(TreeControl* tree, TreeElement* parent, std::uint64_t key, std::uint64_t ownerId,
                            const char* name, bool open);
  // The entry goes under its group's node below `parent` (the group's node
  // is made when missing); an unknown group files it directly under
  // `parent`, and without a parent under "Keine Zuordnung". Returns the
  // node it went under.
  TreeElement* AddLibraryEntry(TreeControl* tree, TreeElement* parent, bool open, std::uint64_t id, const void* record,
                               const char* name, std::uint64_t groupId);
  // As AddLibraryEntry below the maker's node under `parent`; an unknown
  // maker files the component as if `parent` were its maker's node.
  TreeElement* AddComponentEntry(TreeElement* parent, const char* name, bool open, std::uint64_t id,
                                 Bauteildefinition* record, std::uint64_t groupId, std::uint64_t makerId);
  // The favourites command of the library trees' menu on the selected node
  // of `tree`; remove: "Aus den Favoriten entfernen", else adding.
  void ToggleFavourite(TreeControl* tree, bool remove);
  bool DeleteFromDatabase(std::uint8_t table, std::uint64_t id);
  // Attaches the drawing of the symbol's Daten BLOB; null on an unsupported
  // or damaged BLOB (then the record keeps the drawing it had). Every part
  // is bounded by the length the engine returned, never by a length word
  // inside the BLOB; without the engine's row lengths every BLOB counts as
  // damaged. `report` false: an unreadable BLOB shows no message (the
  // caller reports it).
  Symboldefinition* LoadSymbolFromDatabase(Symboldefinition* symbol, std::uint64_t id, bool report = true);
  // A row the engine refuses (a symbol of more than about 800 elements
  // exceeds its row limit) gives message 0 and false; the stored row stays.
  bool SaveSymbolToDatabase(std::uint8_t mask, Symboldefinition* symbol, bool insert, bool favourite,
                            std::uint64_t mainId);
  // Reads the component's Daten BLOB into it; null on an unsupported version
  // or a BLOB whose lengths do not fit in what the engine returned (the
  // record is then unchanged).
  Bauteildefinition* LoadComponentFromDatabase(Bauteildefinition* component, std::uint64_t id);
  // UPDATE of the masked columns, or INSERT of the whole row (ComponentColumn,
  // GroupColumn bits); true when sent and done or when the ID is 0.
  bool SaveComponentToDatabase(std::uint8_t mask, Bauteildefinition* component, bool insert, bool favourite,
                               std::uint64_t mainId);
  // False without a statement for an Art outside 0 to 4.
  bool SaveGroupToDatabase(std::uint8_t mask, Gruppendefinition* group, bool insert, std::uint64_t mainId);
  // Adds the three component roots to an older library: its groups are
  // renumbered in place (no row is deleted or written again), references
  // follow in the tables and in memory, and the trees are rebuilt.
  int UpgradeComponentGroups();

  // Taking a symbol or component from outside (a project, a backup file)
  // into the library (library_import.cpp). The question mask's bits: 1 an
  // older stored entry is overwritten without a question, 2 a new entry is
  // added without one, 4 a stored entry of the same or a later date is
  // skipped silently and a new one is asked about unless bit 2 is set.
  // Result: 0 nothing taken over, 1 an entry overwritten, 2 an entry added.
  // The database row is written before the record enters the library list:
  // a row the engine refuses, or a stored entry the list lacks, gives 0 and
  // leaves the list as it was. `sourceGroups` (the source's own group list,
  // or null) maps the record's group onto the library's groups; each group
  // added to the library raises `addedGroups` when given.
  std::uint8_t ImportToLibrary(void* record, int* addedGroups, Gruppendefinition* sourceGroups, std::uint8_t mask,
                               bool component, std::uint64_t mainId);
  // The question of ImportToLibrary for a record named `name` (a fixed
  // Windows-1252 field of up to 40 bytes); true when it is to be taken over.
  bool AskLibraryImport(const char* name, bool isNew, std::uint8_t mask, bool component, double incomingDate,
                        double storedDate);
  // The library group that the source group corresponds to (same Art, same
  // name without regard to case), added with its owners when missing; 0 for
  // a group without a name or of no known Art. The source group's owner ID
  // is replaced by the mapped one. Every group added, owners included,
  // raises `addedGroups` when given.
  std::uint64_t MapGroupId(Gruppendefinition* sourceGroups, Gruppendefinition* group, int* addedGroups);

  // The library manager's write-back on OK (library_manager.cpp): the
  // dialog's trees (pre-order) and maker rows become the group list after
  // the groups it does not show; a new group is inserted and then named,
  // a renamed one updated, one of `shown` that is gone deleted. The main
  // window's trees follow: new groups get a bold node under their parent
  // group's node, renamed groups and makers show the new name, and the
  // nodes of removed ones go, their entries filed under "Keine Zuordnung".
  // A statement the engine refuses (its error shown) leaves the group as the
  // table holds it: a refused new group, and any new one below it, is
  // neither listed nor shown, a refused rename keeps the old name and a
  // refused deletion keeps the group.
  void WriteBackGroups(TreeControl& symbolGroups, TreeControl& componentGroups, const std::vector<MakerRow>& makers,
                       const std::set<const Gruppendefinition*>& shown);

  // Runs one statement (length -1 unless given); true on success. After a
  // start-up that could not read the library (another program held it) no
  // statement but SHOW is sent: the lists do not show what the tables
  // hold, so writing would add entries a second time; the caller's message
  // 0 then names the reason.
  bool Sql(const std::string& statement, std::int32_t length = -1);
  // The next row of the last SELECT, or null.
  char** NextRow();
  // The Daten BLOB of row `id` of table Symbole or Bauteile as the engine
  // returned it: absent when the statement failed, the row is missing or
  // holds NULL (which arrives as an empty text; every BLOB begins with its
  // magic); unbounded when the engine does not report row lengths.
  struct StoredBlob {
    bool present = false;
    bool bounded = false;
    std::string_view bytes;  // the whole BLOB when bounded
  };
  StoredBlob SelectDaten(LibraryTable table, std::uint64_t id);
  // The byte lengths of the row NextRow returned last, or null (engine
  // without that optional export, or no current row).
  const std::uint32_t* RowLengths();

  // Called once the engine is loaded, before its entry points are looked
  // up: the start-up window shows its "Datenbank initialisieren" labels and
  // lets pending paint events run. Unset: nothing.
  std::function<void()> showStartupProgress;
  // Called once the three tables and the six roots of a new library were
  // created (the first start): fills the standard area. Unset: nothing.
  std::function<void()> libraryCreated;

  bool databaseAvailable() const { return m_available; }
  // The start-up could not read the tables (held by another program,
  // unreadable): the library stays unused until the next start.
  bool unreadAtStart() const { return m_unreadAtStart; }
  const std::string& productName() const { return m_productName; }
  Gruppendefinition* groups() const { return m_groups; }
  Symboldefinition* symbols() const { return m_symbols; }
  Bauteildefinition* components() const { return m_components; }
  TreeElement* symbolFavourites() const { return m_symbolFavourites; }
  TreeElement* componentFavourites() const { return m_componentFavourites; }

 private:
  using ConnectFunction = std::int32_t (*)(const char*, const char*, const char*);
  using ErrorTextFunction = const char* (*)();
  using ErrorNumberFunction = std::int32_t (*)();
  using SqlSizeFunction = std::uint8_t (*)(const char*, std::int32_t);
  using RowFunction = char** (*)();
  using LastIdFunction = std::uint64_t (*)();
  using RowCountFunction = std::int32_t (*)();
  using RowLengthsFunction = const std::uint32_t* (*)();

  bool bindEntryPoints();
  void createSchema();
  // Empties both trees but for their "Keine Zuordnung" node.
  void clearTrees();
  void loadGroups();
  void loadSymbols();
  bool loadComponents();
  Gruppendefinition* appendGroup(std::uint64_t id, std::uint64_t ownerId, const char* name, std::uint8_t art);
  Gruppendefinition* findGroup(std::uint64_t id, bool skipSelfOwned) const;
  // The node of group `id` in the branch below `parent`, outside its maker
  // nodes' branches; null when there is none.
  TreeElement* groupNodeBelow(TreeControl* tree, TreeElement* parent, std::uint64_t id) const;
  TreeElement* insertSorted(TreeControl* tree, TreeElement* parent, int position, const char* name, const void* data,
                            std::uint64_t id, bool copyName);
  std::uint64_t mapGroup(Gruppendefinition* sourceGroups, Gruppendefinition* group, int* addedGroups,
                         std::set<const Gruppendefinition*>& visited);
  bool renumberGroups(std::uint64_t missing);
  void remapReferences(std::uint64_t missing);
  void reloadLibrary();
  void freeLists();
  // A damaged table file (library_damage.cpp). Whether the last statement
  // failed on a damaged table file (engine error 7).
  bool tableFileDamaged() const;
  // After a failed load of `table`: a damaged file is offered to be set
  // aside (OfferSetAside); any other failure shows message 0, and a missing
  // table is then offered to be made anew, empty (message 1). True when a
  // new table took the damaged or missing one's place.
  bool damagedTableSetAside(LibraryTable table);
  // Names the damaged file and what the user can do: restore the table from
  // a backup with the library manager's synchronisation, or set the file
  // aside. On "Ja" the file is renamed with the suffix ".defekt" (never
  // deleted; its key-index files too), a new table of the same layout is
  // made and every row that can still be read before the damage is copied
  // into it; a message says how many and where the damaged file is. True
  // when the new table is in place.
  bool OfferSetAside(LibraryTable table);
  // The database folder as the engine finds it: "DB_Pfad" of Tabulex.ini
  // beside the program, else its folder "Datenbank".
  std::string databaseFolder() const;
  // The number of leading rows of `table` the engine reads without an error.
  std::uint32_t readableRows(const char* table);
  // The write-back's steps (library_manager.cpp).
  void relinkGroups(const std::vector<Gruppendefinition*>& groups);
  Gruppendefinition* writeBackGroup(Gruppendefinition* group, const std::string& name, std::uint8_t art,
                                    TreeControl* partner, TreeElement* dialogNode, TreeControl* dialogTree,
                                    std::vector<Gruppendefinition*>& old, std::vector<Gruppendefinition*>& list);
  void removeGroupNodes(const Gruppendefinition& group);

  EditorState& m_editor;
  DynamicLibrary m_library;
  ConnectFunction m_connect = nullptr;
  ErrorTextFunction m_getDbError = nullptr;
  ErrorNumberFunction m_getErrorNr = nullptr;
  SqlSizeFunction m_sqlSize = nullptr;
  RowFunction m_getZeile = nullptr;
  LastIdFunction m_getLastId = nullptr;
  RowCountFunction m_getRowCount = nullptr;
  RowLengthsFunction m_getZeilenLaengen = nullptr;  // optional
  std::set<std::uint64_t> m_upgradedGroups;         // old IDs of the groups the last upgrade renumbered
  bool m_available = false;
  bool m_unreadAtStart = false;
  std::string m_productName;

  Gruppendefinition* m_groups = nullptr;
  std::size_t m_groupCount = 0;
  std::size_t m_ownerDepth = 0;  // nesting of AddGroupNode while it adds missing owners
  Symboldefinition* m_symbols = nullptr;
  Bauteildefinition* m_components = nullptr;
  TreeElement* m_symbolFavourites = nullptr;
  TreeElement* m_componentFavourites = nullptr;
};

}  // namespace kd
