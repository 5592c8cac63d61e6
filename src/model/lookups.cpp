// Lookups of the editor state: records by object ID (both halves must
// match), by key, by number and by list position, and the 1-based positions
// that keep the window's choice lists in step. All are linear walks.
#include "model/editor_state.h"

namespace kd {

namespace {

// The first record from `start` whose ID matches, or the one at the 0-based
// position; position -1 finds by ID only.
template <class Record>
Record* findByIdOrPosition(Record* start, int position, ObjectId id) {
  int index = 0;
  for (Record* record = start; record != nullptr; record = record->next, ++index) {
    // Both tests run on each record, so whichever hits first in list order wins: with position 1
    // and an ID held by the record at 3, the record at 1 is returned. The index starts at 0 and
    // only grows, so -1 leaves the ID as the sole test.
    if (record->objectId == id || index == position) return record;
  }
  return nullptr;
}

// Stops at the first match, so of several records with the same key the earliest in the list is
// returned. A null start gives null, which lets callers pass an empty list's head unchecked.
template <class Record, class Match>
Record* findFirst(Record* start, Match match) {
  for (Record* record = start; record != nullptr; record = record->next) {
    if (match(*record)) return record;
  }
  return nullptr;
}

}  // namespace

Symboldefinition* EditorState::FindSymbol(Symboldefinition* start, int position, ObjectId id) const {
  // A null start means the whole project list, and the position counts from whatever record the
  // walk starts at. A caller that continues a search from a record's next pointer must stop at
  // null itself, or the search begins again at the head.
  if (start == nullptr && project != nullptr) start = project->symbols;
  return findByIdOrPosition(start, position, id);
}

Bauteildefinition* EditorState::FindBauteil(Bauteildefinition* start, int position, ObjectId id) const {
  if (start == nullptr && project != nullptr) start = project->components;
  return findByIdOrPosition(start, position, id);
}

// Unlike FindSymbol and FindBauteil there is no project list to fall back on: a null start finds
// nothing.
SymbolListendefinition* EditorState::FindPlacedSymbol(SymbolListendefinition* start, int position, ObjectId id) {
  return findByIdOrPosition(start, position, id);
}

Bilddefinition* EditorState::FindBild(std::int32_t number) const {
  if (project == nullptr) return nullptr;
  return findFirst(project->pictures, [number](const Bilddefinition& picture) { return picture.number == number; });
}

Leitungsdefinition* EditorState::FindLeitung(std::int32_t key) const {
  if (project == nullptr) return nullptr;
  return findFirst(project->wireTypes, [key](const Leitungsdefinition& wire) { return wire.key == key; });
}

Potentialdefinition* EditorState::FindPotential(std::int32_t key) const {
  if (project == nullptr) return nullptr;
  return findFirst(project->potentials, [key](const Potentialdefinition& potential) { return potential.key == key; });
}

Stiftdefinition* EditorState::FindStift(Stiftdefinition* start, std::int32_t key, int position) {
  // The key counts only with position -1; any other position ignores it.
  if (position == -1) {
    return findFirst(start, [key](const Stiftdefinition& pen) { return pen.key == key; });
  }
  // Positions match the pen choice list, which begins with the four
  // built-in pens: the first pen of the list is position 4.
  if (position < kFirstPenKey) return nullptr;
  // Counting begins at the choice list's number for the first pen, so position 6 returns the third
  // pen of the list.
  int index = kFirstPenKey;
  for (Stiftdefinition* pen = start; pen != nullptr; pen = pen->next, ++index) {
    if (index == position) return pen;
  }
  return nullptr;
}

Schienendefinition* EditorState::FindSchiene(const Anlagendefinition* installation, ObjectId id) {
  if (installation == nullptr) return nullptr;
  return findFirst(installation->busbars, [id](const Schienendefinition& busbar) { return busbar.objectId == id; });
}

Klemmendefinition* EditorState::FindKlemme(const Anlagendefinition* installation, std::uint64_t key) {
  // Strip keys have 32 bits. Without the test of the high half, a key such as 0x100000005 would be
  // cut down to 5 and find an unrelated strip.
  if (installation == nullptr || highHalf(key) != 0) return nullptr;
  const auto keyLow = static_cast<std::int32_t>(lowHalf(key));
  return findFirst(installation->terminalStrips,
                   [keyLow](const Klemmendefinition& strip) { return strip.key == keyLow; });
}

Blattdefinition* EditorState::FindBlattById(const Anlagendefinition* installation, ObjectId id) {
  if (installation == nullptr) return nullptr;
  return findFirst(installation->sheets, [id](const Blattdefinition& sheet) { return sheet.objectId == id; });
}

Anlagendefinition* EditorState::FindAnlageById(const Projektdefinition* owner, ObjectId id) {
  if (owner == nullptr) return nullptr;
  return findFirst(owner->installations,
                   [id](const Anlagendefinition& installation) { return installation.objectId == id; });
}

Blattobjekt* EditorState::FindSheetObject(const Blattdefinition* sheet, ObjectId busbarId, ObjectId objectId) {
  if (sheet == nullptr) return nullptr;
  return findFirst(sheet->sheetObjects, [busbarId, objectId](const Blattobjekt& object) {
    // An object's own ID matches whatever its type. The busbar test applies only to busbar points,
    // and a busbarId of 0 switches it off, so that points holding 0 there are not taken for a
    // match. The first object meeting either test is returned.
    if (object.objectId == objectId) return true;
    if (busbarId == 0 || object.type != SheetObjectType::BusbarPoint) return false;
    const ObjectId pointBusbar = object.busbar.busbarId;  // packed: copy before comparing
    return pointBusbar == busbarId;
  });
}

Verbindungsdefinition* EditorState::FindVerbindung(const Blattdefinition* sheet, ObjectId id) {
  if (sheet == nullptr) return nullptr;
  return findFirst(sheet->connections,
                   [id](const Verbindungsdefinition& connection) { return connection.objectId == id; });
}

// Index and value must both match. The returned text still belongs to the entry, so it must not be
// freed and is not to be used after the entry is gone.
const char* EditorState::FindAltText(const Alternativtextdefinition* start, std::int32_t index, std::int32_t value) {
  const Alternativtextdefinition* entry = findFirst(start, [index, value](const Alternativtextdefinition& text) {
    return text.index == index && text.value == value;
  });
  return (entry != nullptr) ? entry->text.text.get() : nullptr;
}

Klemmfolgedefinition* EditorState::FindKlemmfolge(Klemmfolgedefinition* start, ObjectId terminalPointId) {
  return findFirst(
      start, [terminalPointId](const Klemmfolgedefinition& entry) { return entry.terminalPointId == terminalPointId; });
}

int EditorState::KlemmeIndex(const Anlagendefinition* installation, std::uint64_t key) {
  if (installation == nullptr) return 0;
  // Entry 0 of the strip list is "Keine Zuordnung"; an unknown key gives the
  // number of strips, as the list has always had it.
  int position = 0;
  for (const Klemmendefinition* strip = installation->terminalStrips; strip != nullptr; strip = strip->next) {
    ++position;
    // With strip keys 2, 5 and 9, key 5 gives 2, while key 7, or any key with a high half, runs
    // through to 3, the same result as key 9.
    if (highHalf(key) == 0 && strip->key == static_cast<std::int32_t>(lowHalf(key))) return position;
  }
  return position;
}

// Counts the list's own pens from 1, so the first pen is 1 here but position 4 in FindStift; the
// two numbers cannot be exchanged. An unknown key gives 0.
int EditorState::StiftIndex(const Stiftdefinition* start, std::int32_t key) {
  int position = 0;
  for (const Stiftdefinition* pen = start; pen != nullptr; pen = pen->next) {
    ++position;
    if (pen->key == key) return position;
  }
  return 0;
}

int EditorState::LeitungIndex(std::int32_t key) const {
  if (project == nullptr) return 0;
  int position = 0;
  for (const Leitungsdefinition* wire = project->wireTypes; wire != nullptr; wire = wire->next) {
    ++position;
    if (wire->key == key) return position;
  }
  // Unlike KlemmeIndex, an unknown key gives 0 here, the same as having no project, so a result
  // above 0 means the wire type was found.
  return 0;
}

}  // namespace kd
