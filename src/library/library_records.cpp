// Component and group rows of the library: the component's Daten BLOB, loading it by ID and the save
// statements of components and groups (see library_database.h).
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "library/library_database.h"
#include "model/catalogue_records.h"
#include "platform/core/little_endian.h"

namespace kd {
namespace {

constexpr std::size_t kTextLimit = 40;  // text fields hold at most 39 characters

template <typename Value>
void put(std::string& out, Value value) {
  appendLe(out, value);
}

template <typename Value>
Value take(std::string_view blob, std::size_t at) {
  return loadLe<Value>(reinterpret_cast<const std::uint8_t*>(blob.data()) + at);
}

// UPDATE or INSERT text from the (fragment, value) pairs of the sent columns in table order.
std::string saveStatement(const char* table, bool insert,
                          const std::vector<std::pair<std::string, std::string>>& columns, std::uint64_t id) {
  std::string statement = std::string(insert ? "INSERT INTO " : "UPDATE ") + table + (insert ? " VALUES(" : " SET ");
  bool first = true;
  for (const auto& [fragment, value] : columns) {
    if (value.empty() && !insert) continue;
    if (!first) statement += ',';
    first = false;
    if (!insert) statement += fragment;
    statement += value;
  }
  return statement + (insert ? ")" : " WHERE ID=" + DecimalText(id));
}

}  // namespace

std::string BuildComponentBlob(const Bauteildefinition& component) {
  const char* texts[3] = {component.type, component.articleNumber, component.internalNumber};
  std::size_t lengths[3];
  std::size_t size = 63;
  for (int index = 0; index < 3; ++index) size += lengths[index] = FieldLength(texts[index], kTextLimit - 1);
  std::string blob = "Ver1";
  put(blob, static_cast<std::int32_t>(size));
  put(blob, static_cast<std::int32_t>(size));
  put(blob, component.width);
  put(blob, component.height);
  put(blob, component.depth);
  put(blob, component.field24);
  put(blob, component.symbolPage);
  put(blob, component.field220);
  put(blob, component.symbolId);
  for (int index = 0; index < 3; ++index) {
    blob += 'c';
    put(blob, static_cast<std::int32_t>(lengths[index]));
    blob.append(texts[index], lengths[index]);
  }
  return blob;
}

LibraryDatabase::StoredBlob LibraryDatabase::SelectDaten(LibraryTable table, std::uint64_t id) {
  StoredBlob blob;
  // The table comes from the enum, never from a text: nothing but these two names reaches the FROM clause.
  const char* name = table == kTableSymbole ? "Symbole" : table == kTableBauteile ? "Bauteile" : nullptr;
  if (name == nullptr || !Sql(std::string("SELECT Daten FROM ") + name + " WHERE ID=" + DecimalText(id))) return blob;
  char** row = NextRow();
  if (row == nullptr || row[0] == nullptr || row[0][0] == '\0') return blob;
  blob.present = true;
  if (const std::uint32_t* lengths = RowLengths()) {
    blob.bounded = true;
    blob.bytes = std::string_view(row[0], lengths[0]);
  }
  return blob;
}

Bauteildefinition* LibraryDatabase::LoadComponentFromDatabase(Bauteildefinition* component, std::uint64_t id) {
  if (!databaseAvailable()) {
    ShowDatabaseError(3);
    return component;
  }
  if (component == nullptr) return nullptr;
  const StoredBlob stored = SelectDaten(kTableBauteile, id);
  if (!stored.present) return component;
  // Without the engine's length nothing can be read safely; a BLOB shorter than its header or one whose
  // length word claims more than arrived is damaged. Nothing of the record changes then.
  if (stored.bounded && stored.bytes.size() >= 4 && stored.bytes.substr(0, 4) != "Ver1") {
    ShowDatabaseError(6);
    return nullptr;
  }
  if (!stored.bounded || stored.bytes.size() < 12) {
    ShowDatabaseError(7);
    return nullptr;
  }
  const auto size = take<std::int32_t>(stored.bytes, 4);
  if (size != take<std::int32_t>(stored.bytes, 8) || size < 48) return component;
  if (static_cast<std::size_t>(size) > stored.bytes.size()) {
    ShowDatabaseError(7);
    return nullptr;
  }
  const std::string_view blob = stored.bytes.substr(0, static_cast<std::size_t>(size));
  // The texts are checked first: a length that does not fit in what remains leaves the record unchanged.
  // A missing marker or a text of 40 or more ends the reading with what was read so far.
  char texts[3][kTextLimit] = {};
  int textsRead = 0;
  std::size_t at = 48;
  for (int index = 0; index < 3; ++index) {
    if (at + 5 > blob.size() || blob[at] != 'c') {
      ShowDatabaseError(7);
      break;
    }
    const auto length = take<std::uint32_t>(blob, at + 1);
    at += 5;
    if (length > blob.size() - at) {
      ShowDatabaseError(7);
      return nullptr;
    }
    if (length >= kTextLimit) {
      textsRead = index + 1;  // this field is emptied
      if (index < 2) ShowDatabaseError(7);
      break;
    }
    std::memcpy(texts[index], blob.data() + at, length);
    at += length;
    textsRead = index + 1;
  }
  component->width = take<std::int32_t>(blob, 12);
  component->height = take<std::int32_t>(blob, 16);
  component->depth = take<std::int32_t>(blob, 20);
  component->field24 = take<std::int64_t>(blob, 24);
  component->symbolPage = take<std::int32_t>(blob, 32);
  component->field220 = take<std::int32_t>(blob, 36);
  component->symbolId = take<ObjectId>(blob, 40);
  char* fields[3] = {component->type, component->articleNumber, component->internalNumber};
  for (int index = 0; index < textsRead; ++index) std::memcpy(fields[index], texts[index], kTextLimit);
  return component;
}

bool LibraryDatabase::SaveComponentToDatabase(std::uint8_t mask, Bauteildefinition* component, bool insert,
                                              bool favourite, std::uint64_t mainId) {
  if (!databaseAvailable()) {
    ShowDatabaseError(3);
    return false;
  }
  if (component == nullptr || (mask == 0 && !insert)) return false;
  if (component->objectId == 0) return true;
  if (insert) mask = 0xFF;
  std::vector<std::pair<std::string, std::string>> columns;
  auto add = [&](std::uint8_t bit, const char* fragment, auto makeValue) {
    if ((mask & bit) != 0) columns.emplace_back(fragment, makeValue());
  };
  add(kComponentId, "ID=", [&] { return DecimalText(component->objectId); });
  add(kComponentName, "Name=", [&] {
    return FieldLength(component->name, sizeof component->name) == 0
               ? std::string("\"Unbekannt\"")
               : QuotedSqlField(component->name, sizeof component->name);
  });
  add(kComponentMainId, "HauptID=", [&] { return DecimalText(mainId); });
  add(kComponentGroupId,
      "GruppeID=", [&] { return DecimalText(static_cast<std::uint64_t>(component->libraryGroupId)); });
  add(kComponentMakerId,
      "HerstellerID=", [&] { return DecimalText(static_cast<std::uint64_t>(component->manufacturerId)); });
  add(kComponentChanged, "Ge\xE4ndert=", [&] {
    std::uint64_t bits;
    std::memcpy(&bits, &component->changeDate, sizeof bits);
    return DecimalText(bits);
  });
  add(kComponentFavourite, "Favorit=", [&] { return std::string(favourite ? "1" : "0"); });
  add(kComponentData, "Daten=", [&] { return QuotedSqlText(BuildComponentBlob(*component)); });
  const std::string statement = saveStatement("Bauteile", insert, columns, component->objectId);
  if (!Sql(statement, static_cast<std::int32_t>(statement.size() + 1))) {
    ShowDatabaseError(0);
    return false;
  }
  return true;
}

bool LibraryDatabase::SaveGroupToDatabase(std::uint8_t mask, Gruppendefinition* group, bool insert,
                                          std::uint64_t mainId) {
  if (!databaseAvailable()) {
    ShowDatabaseError(3);
    return false;
  }
  if (group == nullptr || (mask == 0 && !insert)) return false;
  // Art is one of the five kinds; anything else would not be one decimal digit and names no kind.
  if (group->art > kComponentRoot) return false;
  if (group->id == 0) return true;
  if (insert) mask = 0xFF;
  std::vector<std::pair<std::string, std::string>> columns;
  auto add = [&](std::uint8_t bit, const char* fragment, auto makeValue) {
    if ((mask & bit) != 0) columns.emplace_back(fragment, makeValue());
  };
  add(kGroupName, "Gruppe=", [&] {
    std::size_t limit = group->nameLength > 0 ? static_cast<std::size_t>(group->nameLength) : 0;
    const std::size_t length = FieldLength(group->name.c_str(), std::min(limit, group->name.size()));
    return length == 0 ? std::string("\"NULL\"") : QuotedSqlField(group->name.c_str(), length);
  });
  add(kGroupArt, "Art=", [&] { return DecimalText(group->art); });
  add(kGroupMainId, "HauptID=", [&] { return DecimalText(mainId); });
  add(kGroupOwnerId, "OwnerID=", [&] { return DecimalText(group->ownerId); });
  add(kGroupId, "ID=", [&] { return DecimalText(group->id); });
  const std::string statement = saveStatement("Gruppen", insert, columns, group->id);
  if (!Sql(statement, static_cast<std::int32_t>(statement.size() + 1))) {
    ShowDatabaseError(0);
    return false;
  }
  return true;
}

}  // namespace kd
