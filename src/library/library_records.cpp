// Component and group rows of the library: the component's Daten BLOB, loading it by ID and the save
// statements of components and groups (see library_database.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/library_database.h"
#include "model/catalogue_records.h"

namespace kd {
namespace {

constexpr std::size_t kTextLimit = 40;  // text fields hold at most 39 characters

std::string decimalText(std::uint64_t value) {
  char buffer[25];
  UInt64ToText(buffer, sizeof buffer, value);
  return buffer;
}

std::string quoted(const char* bytes, std::size_t length) {
  std::string out(2 * length + 2, '\0');
  out[0] = '"';
  const int written = EscapeBlob(out.data() + 1, bytes, static_cast<int>(length));
  out.resize(static_cast<std::size_t>(written) + 1);
  return out + '"';
}

std::size_t fieldLength(const char* field, std::size_t size) {
  std::size_t length = 0;
  while (length < size && field[length] != '\0') ++length;
  return length;
}

template <typename Value>
void put(std::string& out, Value value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename Value>
Value take(const std::string& blob, std::size_t at) {
  Value value;
  std::memcpy(&value, blob.data() + at, sizeof value);
  return value;
}

// UPDATE or INSERT text from the (fragment, value) pairs of the sent columns in table order.
std::string saveStatement(const char* table, bool insert, const std::vector<std::pair<std::string, std::string>>& columns,
                          std::uint64_t id) {
  std::string statement = std::string(insert ? "INSERT INTO " : "UPDATE ") + table + (insert ? " VALUES(" : " SET ");
  bool first = true;
  for (const auto& [fragment, value] : columns) {
    if (value.empty() && !insert) continue;
    if (!first) statement += ',';
    first = false;
    if (!insert) statement += fragment;
    statement += value;
  }
  return statement + (insert ? ")" : " WHERE ID=" + decimalText(id));
}

}  // namespace

int EscapeBlob(char* out, const char* in, int length) {
  if (out == nullptr || in == nullptr || length <= 0) return 0;
  int written = 0;
  for (int index = 0; index < length; ++index) {
    if (in[index] == '\\' || in[index] == '"' || in[index] == '\0') out[written++] = '\\';
    out[written++] = in[index];
  }
  return written;
}

std::string BuildComponentBlob(const Bauteildefinition& component) {
  const char* texts[3] = {component.type, component.articleNumber, component.internalNumber};
  std::size_t lengths[3];
  std::size_t size = 63;
  for (int index = 0; index < 3; ++index) size += lengths[index] = fieldLength(texts[index], kTextLimit - 1);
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

const char* LibraryDatabase::SelectDaten(const char* table, std::uint64_t id) {
  if (!Sql(std::string("SELECT Daten FROM ") + table + " WHERE ID=" + decimalText(id))) return nullptr;
  char** row = NextRow();
  if (row == nullptr || row[0] == nullptr || row[0][0] == '\0') return nullptr;
  return row[0];
}

Bauteildefinition* LibraryDatabase::LoadComponentFromDatabase(Bauteildefinition* component, std::uint64_t id) {
  if (!databaseAvailable()) {
    ShowDatabaseError(3);
    return component;
  }
  if (component == nullptr) return nullptr;
  const char* data = SelectDaten("Bauteile", id);
  if (data == nullptr) return component;
  // The BLOB's own length word bounds it; the row text holds at least the twelve header bytes when valid.
  if (std::strncmp(data, "Ver1", 4) != 0) {
    ShowDatabaseError(6);
    return nullptr;
  }
  std::string blob(data, 12);
  const auto size = take<std::int32_t>(blob, 4);
  if (size != take<std::int32_t>(blob, 8) || size < 48) return component;
  blob.assign(data, static_cast<std::size_t>(size));
  component->width = take<std::int32_t>(blob, 12);
  component->height = take<std::int32_t>(blob, 16);
  component->depth = take<std::int32_t>(blob, 20);
  component->field24 = take<std::int64_t>(blob, 24);
  component->symbolPage = take<std::int32_t>(blob, 32);
  component->field220 = take<std::int32_t>(blob, 36);
  component->symbolId = take<ObjectId>(blob, 40);
  char* fields[3] = {component->type, component->articleNumber, component->internalNumber};
  std::size_t at = 48;
  for (int index = 0; index < 3; ++index) {
    if (at + 5 > blob.size() || blob[at] != 'c') {
      ShowDatabaseError(7);
      break;
    }
    const auto length = take<std::int32_t>(blob, at + 1);
    at += 5;
    if (length < 0 || static_cast<std::size_t>(length) >= kTextLimit) {
      fields[index][0] = '\0';
      if (index < 2) ShowDatabaseError(7);
      break;
    }
    if (at + static_cast<std::size_t>(length) > blob.size()) {
      ShowDatabaseError(7);
      break;
    }
    std::memcpy(fields[index], blob.data() + at, static_cast<std::size_t>(length));
    fields[index][length] = '\0';
    at += static_cast<std::size_t>(length);
  }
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
  add(kComponentId, "ID=", [&] { return decimalText(component->objectId); });
  add(kComponentName, "Name=", [&] {
    const std::size_t length = fieldLength(component->name, sizeof component->name);
    return length == 0 ? std::string("\"Unbekannt\"") : quoted(component->name, length);
  });
  add(kComponentMainId, "HauptID=", [&] { return decimalText(mainId); });
  add(kComponentGroupId, "GruppeID=", [&] { return decimalText(static_cast<std::uint64_t>(component->libraryGroupId)); });
  add(kComponentMakerId, "HerstellerID=",
      [&] { return decimalText(static_cast<std::uint64_t>(component->manufacturerId)); });
  add(kComponentChanged, "Ge\xE4ndert=", [&] {
    std::uint64_t bits;
    std::memcpy(&bits, &component->changeDate, sizeof bits);
    return decimalText(bits);
  });
  add(kComponentFavourite, "Favorit=", [&] { return std::string(favourite ? "1" : "0"); });
  add(kComponentData, "Daten=", [&] {
    const std::string blob = BuildComponentBlob(*component);
    return quoted(blob.data(), blob.size());
  });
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
  if (group->id == 0) return true;
  if (insert) mask = 0xFF;
  std::vector<std::pair<std::string, std::string>> columns;
  auto add = [&](std::uint8_t bit, const char* fragment, auto makeValue) {
    if ((mask & bit) != 0) columns.emplace_back(fragment, makeValue());
  };
  add(kGroupName, "Gruppe=", [&] {
    std::size_t limit = group->nameLength > 0 ? static_cast<std::size_t>(group->nameLength) : 0;
    const std::size_t length = fieldLength(group->name.c_str(), std::min(limit, group->name.size()));
    return length == 0 ? std::string("\"NULL\"") : quoted(group->name.data(), length);
  });
  add(kGroupArt, "Art=", [&] { return std::string(1, static_cast<char>('0' + group->art)); });
  add(kGroupMainId, "HauptID=", [&] { return decimalText(mainId); });
  add(kGroupOwnerId, "OwnerID=", [&] { return decimalText(group->ownerId); });
  add(kGroupId, "ID=", [&] { return decimalText(group->id); });
  const std::string statement = saveStatement("Gruppen", insert, columns, group->id);
  if (!Sql(statement, static_cast<std::int32_t>(statement.size() + 1))) {
    ShowDatabaseError(0);
    return false;
  }
  return true;
}

}  // namespace kd
