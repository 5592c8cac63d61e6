/*
 * Moves a contact mirror's rows or a component ID list from the model into a table, keeps a list
 * of references in step while the table is edited, and writes both back. The table holds the
 * visible texts, the entries in SpiegelState hold the IDs behind them, and the row number joins
 * the two. A fill comes first, because it numbers the entries that selecting, deleting, picking
 * and dropping later look up or extend. The apply functions overwrite existing records in order,
 * then append or remove the difference, inside one UndoChangeSet.
 */
#include "lists/contact_mirror.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "geometry/cross_references.h"
#include "model/catalogue_records.h"
#include "model/contact_mirror_graphics.h"
#include "model/definition_import.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"
#include "render/text_codes.h"

namespace kd {

namespace {

// Library symbols whose pick presets the contact kind.
struct KindPreset {
  ObjectId definition;
  std::uint8_t kind;
  bool perPage;  // as many rows as the picked symbol's page + 1
};
// The kinds index SpiegelKindNames(), so they have to stay within 0 to 2. Each definition should
// occur once: the search in SpiegelSetReference runs to the end of the table, and a later match
// would replace an earlier one.
constexpr KindPreset kPresets[] = {
    {0x3F9B1519C4B50000ULL, 2, false},
    {0x3E1E187896140000ULL, 1, false},
    {0x3E1E1710AC180000ULL, 0, false},
    {0x3F9ADA70A18300C0ULL, 0, true},
};

// Adapts ExpandTextCodes to the callback type DescribeZiel takes, narrowing object kind and flags
// to one byte each. The returned function keeps a reference to the editor, so it must not be
// called after that editor is gone.
ExpandTextCodesFunction expansionOf(const EditorState& editor) {
  return [&editor](const char* codeTemplate, std::int32_t counter, const Anlagendefinition* installation,
                   const Blattdefinition* sheet, const SymbolListendefinition* rackHolder, const void* object,
                   int objectKind, unsigned flags) {
    return ExpandTextCodes(TextCodeServices{editor, nullptr}, codeTemplate, counter, installation, sheet, rackHolder,
                           const_cast<void*>(object), static_cast<std::uint8_t>(objectKind),
                           static_cast<std::uint8_t>(flags));
  };
}

TColor colourOf(std::uint8_t status) {
  if (status == kZielFound) return kSpiegelFound;
  if (status == kZielMissing) return kSpiegelMissing;
  return kSpiegelNone;
}

// The entry at the list position (from the iterator on), reused or appended.
SpiegelEintrag& entryAt(SpiegelState& state, std::list<SpiegelEintrag>::iterator& next) {
  // When the list is used up, `next` stays at end(), which a std::list keeps valid across appends,
  // so the following call appends as well. A reused entry still has its old contents; the caller
  // has to overwrite both number and reference.
  if (next == state.entries.end()) {
    state.entries.emplace_back();
    return state.entries.back();
  }
  return *next++;
}

// Takes the iterator that entryAt left behind: with five old entries and three rows filled,
// entries four and five go. If the fill used up the list, the iterator is end() and nothing is
// erased.
void dropEntriesFrom(SpiegelState& state, std::list<SpiegelEintrag>::iterator next) {
  state.entries.erase(next, state.entries.end());
}

// The heading is row 0, so the count less one is the index of the new-record row. It shifts as
// rows are added or deleted, which is why loops that change the table evaluate it again on each
// pass.
int lastRow(const TableModel& table) {
  return table.GetRowCount(true, -1) - 1;
}

// The new-record row has no texts yet: each of its cells shows "Keine
// Angaben", and an empty text set into its last shown column gives every
// shown column the room of that text, as padded empty cells get it, instead
// of only the room of its heading.
void reserveNewRecordRow(TableModel& table, unsigned row, unsigned lastShownCol) {
  table.SetCell(row, lastShownCol, "");
}

// A fixed-size field filled to its last byte has no terminating zero; strnlen stops at the field's
// size, where strlen would read on.
std::string fixedText(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The current installation is compared first, so the project is searched only for a different ID.
Anlagendefinition* installationOf(const EditorState& editor, ObjectId id) {
  if (editor.currentInstallation != nullptr && editor.currentInstallation->objectId == id) {
    return editor.currentInstallation;
  }
  return EditorState::FindAnlageById(editor.project.get(), id);
}

Blattdefinition* sheetOf(const EditorState& editor, const Anlagendefinition* installation, ObjectId id) {
  if (editor.currentSheet != nullptr && editor.currentSheet->objectId == id) return editor.currentSheet;
  return EditorState::FindBlattById(installation, id);
}

// Writes the kind name into the row's kind cell.
void writeKind(TableModel& table, int row, std::uint8_t kind) {
  // The kind indexes a three-element array directly, so callers must pass 0 to 2.
  // FillKontaktspiegel maps a larger stored value to 0 before it calls this.
  table.SetCell(static_cast<unsigned>(row), kSpiegelColKind, SpiegelKindNames()[kind]);
}

// The row's texts (columns 2 to 4 up to the first empty one) replace the
// contact row's texts; both the removal and the new list are recorded, so
// that Undo brings the old texts back with the rest of the mirror.
void replaceTexts(EditorState& editor, TUndo& undo, TableModel& table, Spiegelkontaktdefinition& row, int tableRow) {
  // When TakeAltTextList returns true the undo object has taken the old list over; only otherwise
  // is it deleted here. Either way this has to happen before AddAltText builds the new list on the
  // same head.
  if (row.texts != nullptr && !undo.TakeAltTextList(&row.texts)) editor.DeleteAltText(&row.texts, nullptr);
  for (int index = 1; index <= 3; ++index) {
    // GetCell takes the column first, SetCell the row first; swapped arguments would still
    // compile. Stopping at a gap matches the fill, which puts texts into consecutive columns:
    // cells "A", empty, "C" store only "A".
    const std::string text = table.GetCell(kSpiegelColFirstText + index - 1, tableRow);
    if (text.empty()) break;
    AddAltText(&row.texts, index, text.c_str(), 0);
  }
  undo.RecordAltTextList(&row.texts);
}

// The referenced placed symbol now belongs to the device: its owner link
// (made when missing) names the target.
void takeOverOwner(EditorState& editor, TUndo& undo, const ObjectRef& reference, const ObjectRef& target) {
  // Each lookup depends on the one before, and a missing installation or sheet ends in a null
  // symbol, so a reference that no longer resolves changes nothing.
  Anlagendefinition* installation = installationOf(editor, reference.installationId);
  Blattdefinition* sheet = installation != nullptr ? sheetOf(editor, installation, reference.sheetId) : nullptr;
  SymbolListendefinition* symbol =
      sheet != nullptr ? EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, reference.objectId) : nullptr;
  if (symbol == nullptr) return;
  if (symbol->owner == nullptr) symbol->owner = std::make_unique<ObjectRef>();
  // These calls are the only writes of the three IDs, so SetIdPair stores the new value as well as
  // recording the change. They take addresses inside the owner link, which therefore has to exist
  // first.
  undo.SetIdPair(&symbol->owner->installationId, UndoNotify::None, target.installationId);
  undo.SetIdPair(&symbol->owner->sheetId, UndoNotify::None, target.sheetId);
  undo.SetIdPair(&symbol->owner->objectId, UndoNotify::None, target.objectId);
}

// Empties one component list node by node, each removal recorded.
void emptyList(EditorState& editor, TUndo& undo, IdListendefinition** list) {
  // Works on the head each time, as the head cell moves on with every removal. A null result means
  // the node was not removed; returning then keeps the loop from trying the same head for ever.
  while (*list != nullptr) {
    IdListendefinition* node = editor.RemoveIdListEntry(list, *list);
    if (node == nullptr) return;
    undo.RecordLink(list, node, true);
  }
}

// Every sheet of the project and of the editing project, until `visit` says so.
template <class Visit>
void forEachSheet(const EditorState& editor, Visit visit) {
  // A true result from `visit` returns out of all three loops, so no further sheet of either
  // project is read. Either project pointer may be null and is then skipped.
  for (const Projektdefinition* project : {editor.project.get(), editor.editingProject.get()}) {
    if (project == nullptr) continue;
    for (const Anlagendefinition* installation = project->installations; installation != nullptr;
         installation = installation->next) {
      for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
        if (visit(*sheet)) return;
      }
    }
  }
}

}  // namespace

const std::array<const char*, 3>& SpiegelKindNames() {
  // The literals are split after the hex escapes because "e" and "f" are hex digits themselves:
  // written in one piece, "\xDFer" would be read as the escape \xDFe followed by "r".
  static const std::array<const char*, 3> names{
      "Schlie\xDF"
      "er",
      "\xD6"
      "ffner",
      "Wechsler"};
  return names;
}

std::uint8_t SpiegelKindOf(const std::string& cell) {
  if (cell.empty()) return 0;
  // Plain char may be signed, and the byte 0xD6 would then compare as -42 and never equal 214.
  const auto first = static_cast<unsigned char>(cell.front());
  if (first == 214) return 1;  // "Ö"
  if (first == 'W') return 2;
  return 0;
}

SpiegelEintrag* SpiegelState::FindEntry(int row) {
  for (SpiegelEintrag& entry : entries) {
    if (entry.number == row) return &entry;
  }
  return nullptr;
}

// ID 0 covers two cases, no entry for the row and an entry cleared by SpiegelDeleteRow;
// ApplyBauteilliste ends its loop on either.
ObjectId SpiegelState::GetEntry(int row, std::uint8_t* flag) const {
  for (const SpiegelEintrag& entry : entries) {
    if (entry.number != row) continue;
    if (flag != nullptr) *flag = entry.dropped();
    return entry.componentId();
  }
  if (flag != nullptr) *flag = 0;
  return 0;
}

bool SpiegelSetMode(SpiegelState& state, std::uint8_t mode) {
  if (state.mode == mode) return false;
  state.mode = mode;
  // Entries and target are left alone. The next fill reuses or drops the old entries, so it has to
  // run before they are read in the new mode.
  state.mirror = nullptr;
  state.selected = nullptr;
  state.list = nullptr;
  return true;
}

void FillKontaktspiegel(SpiegelState& state, TableModel& table, const EditorState& editor, Blattobjekt* mirror,
                        ObjectId targetObject, ObjectId targetSheet, ObjectId targetInstallation) {
  // An object of another type counts as no mirror. Everything below reads state.mirror instead of
  // the parameter, so such an object gives an empty table.
  state.mirror = mirror != nullptr && mirror->type == SheetObjectType::ContactMirror ? mirror : nullptr;
  // The rows are made at once: during the bulk update a text set into the
  // new-record row would only append the next one.
  unsigned count = 0;
  for (const Spiegelkontaktdefinition* row = state.mirror != nullptr ? state.mirror->contactRows : nullptr;
       row != nullptr; row = row->next) {
    ++count;
  }
  // count + 1 covers the heading and the data rows: two contacts give rows 0 to 2, and row 3 is
  // the new-record row that reserveNewRecordRow addresses below. The seventh column, the owner
  // flag, gets no heading.
  table.SetTabelle(count + 1, 7, 6, 0);
  const char* headers[] = {"Nr", "Art               ", "1", "2", "3", "Referenz"};
  for (unsigned col = 0; col < 6; ++col) table.SetCell(0, col, headers[col]);
  table.SetColArt(kSpiegelColNumber, 2);
  table.SetRowArt(0, kRowArtGreyHeading);
  state.selected = nullptr;
  // With one of the IDs zero, a target set earlier stays in force.
  if (targetObject != 0 && targetSheet != 0 && targetInstallation != 0) {
    if (state.target == nullptr) state.target = std::make_unique<ObjectRef>();
    *state.target = ObjectRef{targetObject, targetSheet, targetInstallation};
  }
  auto next = state.entries.begin();
  int number = 0;
  const ExpandTextCodesFunction expand = expansionOf(editor);
  for (const Spiegelkontaktdefinition* row = state.mirror != nullptr ? state.mirror->contactRows : nullptr;
       row != nullptr; row = row->next) {
    ++number;
    SpiegelEintrag& entry = entryAt(state, next);
    entry.number = number;
    // The entry holds a copy, so picking another reference leaves the model unchanged until
    // ApplyKontaktspiegel runs.
    entry.reference = row->contact;
    const auto tableRow = static_cast<unsigned>(number);
    table.SetCell(tableRow, kSpiegelColNumber, std::to_string(number));
    writeKind(table, number, row->kind <= 2 ? row->kind : 0);
    // Texts fill columns 2 to 4 in list order; the bound keeps a longer list from running into the
    // reference column.
    unsigned col = kSpiegelColFirstText;
    for (const Alternativtextdefinition* text = row->texts; text != nullptr && col < kSpiegelColReference;
         text = text->next, ++col) {
      table.SetCell(tableRow, col, text->text.c_str());
    }
    const ZielDescription description = DescribeZiel(editor, &row->contact, expand);
    table.SetCell(tableRow, kSpiegelColReference, description.text);
    table.SetRowColor(number, colourOf(description.status));
  }
  dropEntriesFrom(state, next);
  reserveNewRecordRow(table, count + 1, kSpiegelColReference);
  table.FEndUpdate(false);
}

void FillBauteilliste(SpiegelState& state, TableModel& table, const EditorState& editor, IdListendefinition** list) {
  unsigned count = 0;
  for (const IdListendefinition* node = list != nullptr ? *list : nullptr; node != nullptr; node = node->next) ++count;
  table.SetTabelle(count + 1, 4, 4, 0);
  const char* headers[] = {"Nr", "Bezeichnung", "Typ", "Intern"};
  for (unsigned col = 0; col < 4; ++col) table.SetCell(0, col, headers[col]);
  table.SetColArt(kSpiegelColNumber, 2);
  table.SetRowArt(0, kRowArtGreyHeading);
  state.list = list;
  auto next = state.entries.begin();
  int number = 0;
  for (const IdListendefinition* node = list != nullptr ? *list : nullptr; node != nullptr; node = node->next) {
    ++number;
    SpiegelEintrag& entry = entryAt(state, next);
    entry.number = number;
    // Sheet ID 0 makes dropped() return 0, which marks an ID already in the list;
    // SpiegelDropComponent stores 1 there instead.
    entry.reference = ObjectRef{node->id, 0, 0};
    const auto row = static_cast<unsigned>(number);
    const Bauteildefinition* component =
        editor.project != nullptr ? editor.FindBauteil(editor.project->components, -1, node->id) : nullptr;
    // The entry was filled before this check, so an ID the project cannot resolve still keeps its
    // place when ApplyBauteilliste writes the list back. Only its texts are missing.
    if (component == nullptr) {
      table.SetCell(row, kSpiegelColNumber, "Unbekannt");
      continue;
    }
    table.SetCell(row, kSpiegelColNumber, std::to_string(number));
    table.SetCell(row, 1, fixedText(component->name, sizeof component->name));
    table.SetCell(row, 2, fixedText(component->type, sizeof component->type));
    table.SetCell(row, 3, fixedText(component->internalNumber, sizeof component->internalNumber));
  }
  dropEntriesFrom(state, next);
  reserveNewRecordRow(table, count + 1, 3);
  table.FEndUpdate(false);
}

void SpiegelSelectRow(SpiegelState& state, int row) {
  // `selected` points into a std::list, so appending or moving other entries does not invalidate
  // it. Selecting the same row again returns without a search, and the heading or a negative row
  // leaves nothing selected.
  if (state.selected != nullptr) {
    if (state.selected->number == row) return;
    state.selected = nullptr;
  }
  if (row < 1) return;  // the heading has no entry
  state.selected = state.FindEntry(row);
  // The new-record row usually has no entry until it is first selected; the one made here carries
  // an empty reference and the row's number.
  if (state.selected == nullptr) {
    state.entries.push_back(SpiegelEintrag{ObjectRef{}, row});
    state.selected = &state.entries.back();
  }
}

bool SpiegelDeleteRow(SpiegelState& state, TableModel& table) {
  const int row = table.GetRow();
  // Excludes the heading and the new-record row, so at least one row always remains below the
  // deleted one.
  if (row <= 0 || row >= lastRow(table)) return false;
  auto taken = state.entries.end();
  int position = 0;
  int number = 0;
  // Matches by list position rather than by stored number, and closes the gap as it goes. Deleting
  // row 2 of entries 1, 2, 3 leaves the first as 1 and turns the third into 2.
  for (auto it = state.entries.begin(); it != state.entries.end(); ++it) {
    if (++position == row) {
      taken = it;
      continue;
    }
    it->number = ++number;
  }
  if (taken != state.entries.end()) {
    // The entry is kept rather than erased, so a `selected` pointer to it stays valid; splice
    // moves the node without copying it. In the example it becomes number 3 at the end, and its
    // zero ID stops ApplyBauteilliste there.
    taken->reference.objectId = 0;
    if (std::next(taken) != state.entries.end()) {
      taken->number = number + 1;
      state.entries.splice(state.entries.end(), state.entries, taken);
    }
  }
  table.DeleteRow(row);
  // The rows below moved up: their number cells follow their entries. A
  // component the project lacks keeps its "Unbekannt".
  for (int below = row; below < lastRow(table); ++below) {
    if (table.GetCell(kSpiegelColNumber, below) == "Unbekannt") continue;
    table.SetCell(static_cast<unsigned>(below), kSpiegelColNumber, std::to_string(below));
  }
  return true;
}

void SpiegelSetReference(SpiegelState& state, TableModel& table, const EditorState& editor, int row, std::int16_t page,
                         ObjectId definitionId, ObjectId objectId, ObjectId sheetId, ObjectId installationId) {
  SpiegelEintrag* entry = nullptr;
  const SpiegelEintrag* before = nullptr;
  // Besides finding the row's entry, the loop leaves `before` at the entry preceding it in the
  // list, or null if it is the first. The owner question and the row count below both depend on
  // it.
  for (SpiegelEintrag& candidate : state.entries) {
    if (candidate.number == row) {
      entry = &candidate;
      break;
    }
    before = &candidate;
  }
  if (entry == nullptr) return;
  entry->reference = ObjectRef{objectId, sheetId, installationId};
  const auto tableRow = static_cast<unsigned>(row);
  const ZielDescription description = DescribeZiel(editor, &entry->reference, expansionOf(editor));
  // Without a target there is no owner to compare with, so the description is shown directly.
  if (state.target == nullptr || description.ownerId == state.target->objectId) {
    table.SetCell(tableRow, kSpiegelColReference, description.text);
    // The next case compares with the preceding entry: when that already names the same symbol,
    // the question is not asked again.
    table.SetRowColor(row, colourOf(description.status));
  } else if (before != nullptr && before->reference.objectId == objectId) {
    table.SetRowColor(row, kSpiegelOwnerChange);
  } else {
    const bool hasOwner = description.ownerId != 0;
    const int answer = currentUiServices().messageBox(hasOwner ? kOwnerDiffersText : kOwnerMissingText, "Achtung!",
                                                      MB_OKCANCEL | (hasOwner ? MB_ICONWARNING : 0u));
    if (answer != IDOK) return;
    table.SetCell(tableRow, kSpiegelColOwnerFlag, "1");
    table.SetRowColor(row, kSpiegelOwnerChange);
  }

  // A kind already chosen wins over the preset, and no further rows are made for it.
  if (!table.GetCell(kSpiegelColKind, row).empty()) return;
  const KindPreset* preset = nullptr;
  for (const KindPreset& candidate : kPresets) {
    if (candidate.definition == definitionId) preset = &candidate;
  }
  if (preset == nullptr) return;
  int count = 1;
  if (preset->perPage) {
    const bool sameAsBefore = before != nullptr && before->reference.objectId == objectId &&
                              before->reference.sheetId == sheetId &&
                              before->reference.installationId == installationId;
    // The page counts from 0, so page 3 gives 4 rows. If the preceding row already refers to the
    // same symbol, only this row is filled, and max keeps a negative page from giving no row.
    count = sameAsBefore ? 1 : std::max(1, page + 1);
  }
  writeKind(table, row, preset->kind);
  // Further rows only while each one reached is the new-record row.
  SpiegelEintrag* current = entry;
  // With row 5 and count 3 this fills rows 6 and 7. Writing the kind into the new-record row makes
  // the table append another, so lastRow moves along; a row that is not the last one ends the
  // loop, which protects rows already below.
  for (int next = row + 1; next < row + count && next == lastRow(table); ++next) {
    table.SetRow(next);
    SpiegelSelectRow(state, next);
    if (state.selected == nullptr) break;
    // The whole reference is copied, so the added rows point at the same symbol, sheet and
    // installation as the first.
    state.selected->reference = current->reference;
    current = state.selected;
    writeKind(table, next, preset->kind);
  }
}

Bauteildefinition* SpiegelDraggedComponent(const EditorState& editor, SpiegelDragSource source,
                                           const TreeElement* marked) {
  if (marked == nullptr) return nullptr;
  if (source == SpiegelDragSource::ComponentTree) {
    // Elements without data are refused before the lookup, which goes by the element's ID in the
    // library catalogue.
    if (marked->data == nullptr || editor.libraryComponents == nullptr) return nullptr;
    return editor.FindBauteil(*editor.libraryComponents, -1, marked->id);
  }
  if (source == SpiegelDragSource::ProjectTree) {
    // Only direct children of the component branch qualify: the parent's data pointer has to be
    // that branch's own marker.
    if (marked->parent == nullptr || marked->parent->data != branchData(ProjectBranch::Bauteile)) return nullptr;
    if (editor.project == nullptr) return nullptr;
    return editor.FindBauteil(editor.project->components, -1, marked->id);
  }
  return nullptr;
}

void SpiegelDropComponent(SpiegelState& state, TableModel& table, const Bauteildefinition& component) {
  // Read once before the cells are written, because a text in the new-record row can append the
  // next row and move the last index.
  const int row = lastRow(table);
  if (row < 1) return;
  const auto tableRow = static_cast<unsigned>(row);
  table.SetCell(tableRow, kSpiegelColNumber, std::to_string(row));
  table.SetCell(tableRow, 1, fixedText(component.name, sizeof component.name));
  table.SetCell(tableRow, 2, fixedText(component.type, sizeof component.type));
  table.SetCell(tableRow, 3, fixedText(component.internalNumber, sizeof component.internalNumber));
  auto it = state.entries.begin();
  // Steps to the entry at the row's position, two steps for row 3. If the list is shorter than
  // that, an entry with the row's number is appended.
  for (int position = 1; position < row && it != state.entries.end(); ++position) ++it;
  if (it == state.entries.end()) {
    state.entries.push_back(SpiegelEintrag{ObjectRef{}, row});
    it = std::prev(state.entries.end());
  }
  // The 1 goes into the sheet ID, whose low byte dropped() returns. ApplyBauteilliste then knows
  // that the component may need importing.
  it->reference = ObjectRef{component.objectId, 1, 0};
}

Blattobjekt* ApplyKontaktspiegel(EditorState& editor, SpiegelState& state, TableModel& table, Blattobjekt* mirror,
                                 const ObjectRef* target) {
  if (editor.undoHistory == nullptr) return nullptr;
  TUndo& undo = *editor.undoHistory;
  UndoChangeSet changes(undo);
  // A new mirror needs a device that can still be found by the target's IDs; it stores the
  // device's ID as its symbol. If the device is gone or creation fails, mirror stays null and the
  // function returns before the commit.
  if (mirror == nullptr && target != nullptr) {
    Anlagendefinition* installation = EditorState::FindAnlageById(editor.project.get(), target->installationId);
    Blattdefinition* sheet = EditorState::FindBlattById(installation, target->sheetId);
    const SymbolListendefinition* device =
        sheet != nullptr ? EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, target->objectId) : nullptr;
    if (device != nullptr) {
      mirror = editor.NewBlattobjekt(sheet, SheetObjectType::ContactMirror, true, nullptr);
      if (mirror != nullptr) {
        mirror->mirror.symbolId = target->objectId;
        undo.RecordInsertDelete(mirror, false);
      }
    }
  }
  if (mirror == nullptr) return nullptr;  // nothing made, nothing recorded
  // `existing` walks the old contact rows in step with the table rows. While it lasts records are
  // overwritten in place; once it is null the remaining table rows get new records.
  Spiegelkontaktdefinition* existing = mirror->contactRows;
  const int rows = table.GetRowCount(true, -1);
  for (int row = 1; row < rows; ++row) {
    const std::string kindCell = table.GetCell(kSpiegelColKind, row);
    // The first row without a kind ends the list, normally the new-record row. Contact rows not
    // reached by then are removed below.
    if (kindCell.empty()) break;
    const std::uint8_t kind = SpiegelKindOf(kindCell);
    const SpiegelEintrag* entry = state.FindEntry(row);
    Spiegelkontaktdefinition* contact = existing;
    if (contact != nullptr) {
      undo.SetByte42(&contact->kind, kind);
      if (entry != nullptr) undo.SetLinkBlock(&contact->contact, &entry->reference);
      existing = existing->next;
    } else {
      contact = AddSpiegelkontakt(&mirror->contactRows, kind);
      if (contact == nullptr) break;
      undo.RecordInsertDelete(contact, false);
      if (entry != nullptr) contact->contact = entry->reference;
    }
    replaceTexts(editor, undo, table, *contact, row);
    // This comes after the reference was written, since takeOverOwner finds the symbol through
    // contact->contact.
    if (table.GetCell(kSpiegelColOwnerFlag, row) == "1" && target != nullptr) {
      takeOverOwner(editor, undo, contact->contact, *target);
    }
  }
  while (existing != nullptr) {
    // The successor is read before the record is unlinked. The record is still passed to
    // RecordInsertDelete afterwards, so unlinking must not free it. Example: five old rows and
    // three in the table remove the last two.
    Spiegelkontaktdefinition* next = existing->next;
    if (editor.DeleteSpiegelkontakte(&mirror->contactRows, existing, false) != nullptr) {
      undo.RecordInsertDelete(existing, true);
    }
    existing = next;
  }
  // The height depends on the contact rows, so it is computed only after rows were added and
  // removed.
  undo.SetInt(&mirror->mirror.height, ContactMirrorHeight(mirror->contactRows));
  if (editor.window != nullptr) editor.window->RequestRepaint();
  changes.commit();
  return mirror;
}

void ApplyBauteilliste(EditorState& editor, const SpiegelState& state, IdListendefinition** list) {
  if (editor.undoHistory == nullptr || list == nullptr || editor.project == nullptr) return;
  TUndo& undo = *editor.undoHistory;
  Projektdefinition& project = *editor.project;
  UndoChangeSet changes(undo);
  IdListendefinition* node = *list;
  // Counts up from row 1 until GetEntry returns 0, so the list ends at the first row without an
  // ID. The entries alone decide the result; the table is not read here.
  for (int number = 1;; ++number) {
    std::uint8_t dropped = 0;
    const ObjectId id = state.GetEntry(number, &dropped);
    if (id == 0) break;
    // An import happens only when the entry came from a drop and the project has no component with
    // that ID, so dropping one already present makes no second copy.
    if (dropped != 0 && editor.FindBauteil(project.components, -1, id) == nullptr &&
        editor.libraryComponents != nullptr) {
      const Bauteildefinition* library = editor.FindBauteil(*editor.libraryComponents, -1, id);
      Bauteildefinition* copy =
          library != nullptr ? ImportComponentDefinition(&project.components, library, true) : nullptr;
      if (copy != nullptr && editor.PListe != nullptr) {
        editor.PListe->Add(editor.rootBranch(ProjectBranch::Bauteile), copy->name, nullptr, copy->objectId, false);
      }
    }
    // Nodes are reused in order and just get a new ID; new ones are linked only after the old list
    // is used up. Old IDs 7, 8 and entries 7, 9, 4 keep the first node, change the second and add
    // a third.
    if (node != nullptr) {
      undo.SetIdPair(&node->id, UndoNotify::None, id);
      node = node->next;
    } else if (IdListendefinition* added = AddIdListEntry(list, id)) {
      undo.RecordLink(list, added, false);
    }
  }
  // Nodes beyond the last entry go; an empty window therefore empties the list.
  while (node != nullptr) {
    IdListendefinition* next = node->next;
    if (editor.RemoveIdListEntry(list, node) != nullptr) undo.RecordLink(list, node, true);
    node = next;
  }
  changes.commit();
}

void Loeschen1Click(EditorState& editor) {
  Blattdefinition* sheet = editor.currentSheet;
  if (sheet == nullptr || editor.undoHistory == nullptr) return;
  // The selection counts serve as countdowns: each loop stops once it has met that many selected
  // records instead of walking the rest of the sheet.
  int symbols = editor.selection.placedSymbols;
  int objects = editor.selection.sheetObjects;
  if (symbols <= 0 && objects <= 0) return;
  TUndo& undo = *editor.undoHistory;
  UndoChangeSet changes(undo);
  for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr && symbols > 0; placed = placed->next) {
    if (placed->selected == 0) continue;
    emptyList(editor, undo, &placed->idLinks);
    --symbols;
  }
  for (Blattobjekt* object = sheet->sheetObjects; object != nullptr && objects > 0; object = object->next) {
    if (object->selected == 0) continue;
    // Other selected objects keep their lists but still count down, because the selection count
    // covers all sheet object types.
    if (object->type == SheetObjectType::TerminalPoint) emptyList(editor, undo, &object->idLinks);
    --objects;
  }
  changes.commit();
}

bool SpiegelMirrorAlive(const EditorState& editor, const Blattobjekt* mirror) {
  if (mirror == nullptr) return false;
  bool found = false;
  // Compares addresses only and never reads through `mirror`, so the check also works for a
  // pointer whose record has been deleted.
  forEachSheet(editor, [&](const Blattdefinition& sheet) {
    for (const Blattobjekt* object = sheet.sheetObjects; object != nullptr && !found; object = object->next) {
      found = object == mirror;
    }
    return found;
  });
  return found;
}

bool SpiegelDeviceAlive(const EditorState& editor, const ObjectRef& device) {
  // Unlike the two pointer checks, this one looks the device up by ID, and only in the current
  // project.
  const Anlagendefinition* installation = EditorState::FindAnlageById(editor.project.get(), device.installationId);
  const Blattdefinition* sheet = EditorState::FindBlattById(installation, device.sheetId);
  return sheet != nullptr && EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, device.objectId) != nullptr;
}

bool SpiegelListAlive(const EditorState& editor, IdListendefinition* const* list) {
  if (list == nullptr) return false;
  bool found = false;
  // `list` is the address of a head cell inside its owner, so it is compared with the address of
  // each idLinks member. An owner whose list is empty is still found.
  forEachSheet(editor, [&](const Blattdefinition& sheet) {
    for (const SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr && !found;
         placed = placed->next) {
      found = &placed->idLinks == list;
    }
    for (const Blattobjekt* object = sheet.sheetObjects; object != nullptr && !found; object = object->next) {
      found = &object->idLinks == list;
    }
    return found;
  });
  return found;
}

}  // namespace kd
