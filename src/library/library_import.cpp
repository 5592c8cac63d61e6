// Taking symbols and components from outside into the library: the date
// comparison with the stored row, the question, the mapping of the source's
// groups onto the library's, and the row, list entry and tree node.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "geometry/graphic_groups.h"
#include "library/library_database.h"
#include "model/catalogue_records.h"
#include "model/definition_import.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/object_id.h"
#include "model/record_list.h"
#include "platform/core/cp1252.h"
#include "platform/core/date_time.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// The stored number of column Geändert: the bits of the change date.
double dateFromRow(const char* text) {
  // The column holds a decimal integer whose 64 bits are those of a double: "4607182418800017408"
  // gives 1.0. Null, empty or non-numeric text leaves the bits at zero and so gives the date 0.0.
  std::uint64_t bits = 0;
  if (text != nullptr) {
    while (*text == ' ') ++text;
    for (; *text >= '0' && *text <= '9'; ++text) bits = bits * 10 + static_cast<std::uint64_t>(*text - '0');
  }
  double date;
  // Copies the bit pattern; a cast would convert the integer's value to a number instead.
  std::memcpy(&date, &bits, sizeof date);
  return date;
}

// A group name as the table holds it: at most 39 bytes.
constexpr std::size_t kGroupNameLimit = 39;

bool groupIdInUse(const Gruppendefinition* groups, std::uint64_t id) {
  for (; groups != nullptr; groups = groups->next) {
    if (groups->id == id) return true;
  }
  return false;
}

}  // namespace

// Returns true if the entry is to be imported. Mask bit 1 accepts a newer version unasked, bit 2
// accepts a new entry unasked, and bit 4 refuses an older or equally old version unasked; the
// remaining cases go to the user. With mask 7 no question is ever shown.
bool LibraryDatabase::AskLibraryImport(const char* name, bool isNew, std::uint8_t mask, bool component,
                                       double incomingDate, double storedDate) {
  // 0 is new, 1 incoming is newer, 2 incoming is older, 3 same date. State 3 stays when neither
  // comparison holds.
  int state = 3;
  if (isNew) {
    state = 0;
  } else if (storedDate < incomingDate) {
    state = 1;
  } else if (storedDate > incomingDate) {
    state = 2;
  }
  if ((state == 1 && (mask & 1) != 0) || (state == 0 && (mask & 2) != 0)) return true;
  if ((mask & 4) != 0 && (state == 2 || state == 3)) return false;

  const std::string kind = component ? "Bauteil" : "Symbol";
  // The name is a field of at most 40 bytes, so its length is bounded here rather than left to a
  // terminating zero. A null name is shown as empty.
  const std::string shownName =
      cp1252::toUtf8(std::string_view(name != nullptr ? name : "", name != nullptr ? FieldLength(name, 40) : 0));
  std::string text;
  if (state == 0) {
    text = "Soll das" + kind + ":'" + shownName + "'\nder Datenbank hinzugefügt werden?" + "!\n";
  } else {
    text = "Das " + kind + ":'" + shownName + "'\nist schon in der Datenbank vorhanden";
    if (state == 1) text += " aber das einzufügende " + kind + " ist aktueller";
    if (state == 2) text += " aber das einzufügende " + kind + " ist älter";
    text += "!\n";
    if (storedDate != incomingDate) {
      text += "Stand Datenbank: " + formatDateTime(storedDate) +
              "\nÜberschreiben mit Stand: " + formatDateTime(incomingDate) + "\n";
    }
    text += "Soll das " + kind + " in der Datenbank überschrieben werden?";
  }
  // Any answer other than Yes counts as a refusal.
  return currentUiServices().messageBox(text, "Achtung", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Each call starts with an empty visited set, which then serves the whole owner chain of this one
// group.
std::uint64_t LibraryDatabase::MapGroupId(Gruppendefinition* sourceGroups, Gruppendefinition* group, int* addedGroups) {
  std::set<const Gruppendefinition*> visited;
  return mapGroup(sourceGroups, group, addedGroups, visited);
}

// Returns the library's ID for a source group. A group of the same kind and name, ignoring case,
// is reused; otherwise its owners are mapped first and the group is added below them. The result
// is 0 for a group without a name or of an unknown kind.
std::uint64_t LibraryDatabase::mapGroup(Gruppendefinition* sourceGroups, Gruppendefinition* group, int* addedGroups,
                                        std::set<const Gruppendefinition*>& visited) {
  if (group == nullptr || group->name.empty() || group->name[0] == '\0') return 0;
  // A group of no known kind could be neither stored nor filed.
  if (group->art > kComponentRoot) return 0;
  // Cut before the comparison, because the table holds the cut form: a name of 45 bytes would
  // otherwise not match its own stored 39 bytes at the next import.
  const std::string name = group->name.substr(0, std::min(group->name.size(), kGroupNameLimit));
  for (Gruppendefinition* own = m_groups; own != nullptr; own = own->next) {
    if (own->art == group->art && CompareTextNoCase(own->name.c_str(), name.c_str()) == 0) return own->id;
  }
  // An owner chain that leads back to a group being added ends there.
  if (!visited.insert(group).second) return 0;
  // The source group's own ownerId is overwritten with the library's ID. If A and B own each other
  // and neither is in the library, mapping A goes to B, then back to A, which yields 0: B becomes
  // a top group and A is added below it.
  if (group->ownerId != 0) {
    Gruppendefinition* owner = sourceGroups;
    while (owner != nullptr && owner->id != group->ownerId) owner = owner->next;
    // An owner added on the way is a group added too: the summary counts it.
    group->ownerId = owner != nullptr ? mapGroup(sourceGroups, owner, addedGroups, visited) : 0;
  }
  // The source's ID names another group here: the added one gets a fresh ID
  // so that no two groups share one.
  std::uint64_t id = group->id;
  while (id == 0 || groupIdInUse(m_groups, id)) id = NewObjectId();
  Gruppendefinition* added = appendGroup(id, group->ownerId, name.c_str(), group->art);
  SaveGroupToDatabase(0, added, true, 0);
  if (addedGroups != nullptr) ++*addedGroups;
  return id;
}

// Returns 0 if nothing was imported, 1 if a stored entry was overwritten, 2 if a new one was
// added. The component flag decides which type the record is cast to, so it must match. The
// caller's record is changed: its group and maker IDs become those of the library.
std::uint8_t LibraryDatabase::ImportToLibrary(void* record, int* addedGroups, Gruppendefinition* sourceGroups,
                                              std::uint8_t mask, bool component, std::uint64_t mainId) {
  if (!m_available || record == nullptr) return 0;
  auto* symbol = component ? nullptr : static_cast<Symboldefinition*>(record);
  auto* part = component ? static_cast<Bauteildefinition*>(record) : nullptr;
  const std::uint64_t id = component ? part->objectId : symbol->objectId;
  const char* name = component ? part->name : symbol->name;
  const double incomingDate = component ? part->changeDate : symbol->changeDate;
  // A reference, so that the mapped ID lands in the record itself, from which the row and the list
  // entry are made later.
  std::int64_t& groupId = component ? part->libraryGroupId : symbol->libraryGroupId;

  if (!Sql(std::string("SELECT Ge\xE4ndert FROM ") + (component ? "Bauteile" : "Symbole") +
           " WHERE ID=" + DecimalText(id))) {
    ShowDatabaseError(0);
    return 0;
  }
  bool isNew = true;
  double storedDate = 0.0;
  if (char** row = NextRow()) {
    isNew = false;
    storedDate = dateFromRow(row[0]);
    while (NextRow() != nullptr) {
    }
  }
  // A new entry reaches the question only if bit 4 is set; with mask 0 it is imported unasked,
  // while an existing one always goes through the check.
  if ((!isNew || (mask & 4) != 0) && !AskLibraryImport(name, isNew, mask, component, incomingDate, storedDate)) {
    return 0;
  }
  const std::uint8_t result = isNew ? 2 : 1;

  // Done only after the question, so a refused import adds no groups. Without source groups, or if
  // the ID is not among them, the record keeps the ID it came with.
  if (sourceGroups != nullptr) {
    Gruppendefinition* group = sourceGroups;
    while (group != nullptr && group->id != static_cast<std::uint64_t>(groupId)) group = group->next;
    if (group != nullptr) groupId = static_cast<std::int64_t>(MapGroupId(sourceGroups, group, addedGroups));
    // The maker too: otherwise the component would name a maker this
    // library does not have and be filed under "Keine Zuordnung".
    if (component && part->manufacturerId != 0) {
      // The kind is compared as well as the ID, so a group of another kind with the same ID is not
      // taken for the maker.
      Gruppendefinition* maker = sourceGroups;
      while (maker != nullptr &&
             (maker->art != kMakerGroup || maker->id != static_cast<std::uint64_t>(part->manufacturerId))) {
        maker = maker->next;
      }
      if (maker != nullptr) {
        part->manufacturerId = static_cast<std::int64_t>(MapGroupId(sourceGroups, maker, addedGroups));
      }
    }
  }

  if (!isNew) {
    // The stored entry must be in the list before its row changes.
    if (component) {
      Bauteildefinition* own = findInListById(m_components, id);
      if (own == nullptr) return 0;
      const std::uint8_t columns = kComponentName | kComponentMainId | kComponentGroupId | kComponentMakerId |
                                   kComponentChanged | kComponentData;
      if (!SaveComponentToDatabase(columns, part, false, false, mainId)) return 0;
      // Read before the import call and put back afterwards, so that overwriting keeps the
      // library's own value and not the source's.
      const std::int32_t favourite = own->favourite;
      if (Bauteildefinition* copy = ImportComponentDefinition(&m_components, part, false)) {
        copy->favourite = favourite;
      }
    } else {
      Symboldefinition* own = findInListById(m_symbols, id);
      if (own == nullptr) return 0;
      const std::uint8_t columns =
          kSymbolName | kSymbolMainId | kSymbolGroupId | kSymbolChanged | kSymbolSummary | kSymbolData;
      if (!SaveSymbolToDatabase(columns, symbol, false, false, mainId)) return 0;
      const std::int32_t favourite = own->favourite;
      if (Symboldefinition* copy = ImportSymbolDefinition(m_editor, &m_symbols, symbol, false)) {
        copy->favourite = favourite;
      }
    }
    return result;
  }

  if (component) {
    // The row comes first: if it cannot be saved, list and tree stay as they were.
    if (!SaveComponentToDatabase(0, part, true, false, mainId)) return 0;
    Bauteildefinition* copy = ImportComponentDefinition(&m_components, part, true);
    // The row is already stored at this point, so the import still counts as done, only without a
    // tree node.
    if (copy == nullptr) return result;
    copy->favourite = 0;
    TreeControl* tree = m_editor.TeilListe;
    TreeElement* root = tree != nullptr ? tree->GetZweig(mainId, nullptr) : nullptr;
    // The node is given the list's copy and the copy's name, not the caller's record.
    AddComponentEntry(root, copy->name, false, copy->objectId, copy, static_cast<std::uint64_t>(copy->libraryGroupId),
                      static_cast<std::uint64_t>(copy->manufacturerId));
  } else {
    // Same order as for components, but in the symbol tree and without a maker.
    if (!SaveSymbolToDatabase(0, symbol, true, false, mainId)) return 0;
    Symboldefinition* copy = ImportSymbolDefinition(m_editor, &m_symbols, symbol, true);
    if (copy == nullptr) return result;
    copy->favourite = 0;
    TreeControl* tree = m_editor.BListe;
    TreeElement* root = tree != nullptr ? tree->GetZweig(mainId, nullptr) : nullptr;
    AddLibraryEntry(tree, root, false, copy->objectId, copy, copy->name,
                    static_cast<std::uint64_t>(copy->libraryGroupId));
  }
  return result;
}

}  // namespace kd
