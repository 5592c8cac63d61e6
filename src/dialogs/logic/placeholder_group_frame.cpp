// The placeholder-group frame `STextListe1` (see placeholder_group_frame.h).
#include "dialogs/logic/placeholder_group_frame.h"

#include <cstring>
#include <string>

#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "platform/core/cp1252.h"

namespace kd {

namespace {

constexpr const char* kList = "Liste";
constexpr const char* kName = "Name";
constexpr int kSearchColumn = 0;
constexpr int kReplacementColumn = 1;
// What a stored search text holds; the table's cells take any length.
constexpr std::size_t kSearchTextLength = sizeof Platzhalterdefinition::searchText;

bool fill(FrameContext& context) {
  auto* group = static_cast<Platzhaltergruppendefinition*>(context.object);
  if (group == nullptr) return false;
  FrameState& frame = context.frame;
  frame[kName].setValue(std::string(group->name, strnlen(group->name, sizeof group->name)), false);
  int entries = 0;
  for (const Platzhalterdefinition* entry = group->entries; entry != nullptr; entry = entry->next) ++entries;
  CellGrid& table = frame[kList].grid;
  table.setTable(1 + entries, 2);
  table.setAllEditable();
  table.setSelectedRow(-1);
  table.setCell(0, kSearchColumn, "Suchtext");
  table.setCell(0, kReplacementColumn, "Ersetzungstext");
  int row = 1;
  for (const Platzhalterdefinition* entry = group->entries; entry != nullptr; entry = entry->next, ++row) {
    table.setCell(row, kSearchColumn,
                  std::string(entry->searchText, strnlen(entry->searchText, sizeof entry->searchText)));
    table.setCell(row, kReplacementColumn, entry->replacement.c_str());
  }
  return true;
}

void writeBack(FrameContext& context, WriteBackResult& result) {
  auto* group = static_cast<Platzhaltergruppendefinition*>(context.object);
  if (group == nullptr) return;
  WritePlaceholderGroup(*group, context.frame[kName].text, context.frame[kList].grid);
  // The project tree's entry keeps a copy of the name (a full name has no
  // terminator to borrow up to): it is given the new one.
  if (TreeControl* tree = context.editor.PListe) {
    if (TreeElement* entry = tree->GetZweigByData(group))
      tree->SetDatenName(entry, std::string(fixedText(group->name)).c_str());
  }
  result.changed = true;
}

// A longer search text would be cut on writing, and two texts that differ
// only after the eighth character would become one: OK is refused instead,
// naming the first such text.
const char* refuseLongSearchText(FrameContext& context) {
  const CellGrid& table = context.frame[kList].grid;
  for (int row = 1; row < table.rows(); ++row) {
    const std::string& search = table.cell(row, kSearchColumn);
    if (search.size() <= kSearchTextLength) continue;
    // The message lives until the next refusal; the dialog shows it at once.
    static std::string message;
    message = "Der Suchtext \"" + cp1252::toUtf8(search) +
              "\" ist zu lang.\nEin Suchtext darf h\xC3\xB6"
              "chstens 8 Zeichen lang sein.";
    return message.c_str();
  }
  return nullptr;
}

}  // namespace

void WritePlaceholderGroup(Platzhaltergruppendefinition& group, const std::string& name, const CellGrid& table) {
  // Eight characters, all usable; the field after the name is the ninth
  // byte, the terminator of a full name.
  CopyFixedText(name.c_str(), group.name, true);
  Platzhalterdefinition** link = &group.entries;
  for (int row = 1; row < table.rows(); ++row) {
    if (*link == nullptr) *link = new Platzhalterdefinition;
    Platzhalterdefinition& entry = **link;
    CopyFixedText(table.cell(row, kSearchColumn).c_str(), entry.searchText, true);
    SetTextField(&entry.replacement, table.cell(row, kReplacementColumn).c_str());
    link = &entry.next;
  }
  // The entries beyond the last row written go, with their replacements.
  freeList(*link);
}

void STextListe1LoeschenClick(FrameState& frame) {
  CellGrid& table = frame[kList].grid;
  if (!table.made()) return;
  table.setRowCount(1);
  table.setSelectedRow(-1);
}

void STextListe1DelZeileClick(FrameState& frame) {
  CellGrid& table = frame[kList].grid;
  // The table shows one row more than the grid holds: the new-entry row,
  // which is as little an entry as the title row.
  const int selected = table.selectedRow();
  if (selected > 0 && selected < table.rows()) table.deleteRow(selected);
}

FrameDefinition PlaceholderGroupFrameDefinition() {
  FrameDefinition frame;
  frame.slot = FrameSlot::STextListe1;
  using K = ControlKind;
  frame.controls = {
      {K::In, kName, "Name", 8, 8, 273, 21, 0, 0, -1, "", 8},
      // Four captions do not fit side by side: two rows of two, the table
      // one row lower and as much shorter.
      {K::Button, "Laden", "Liste laden", 8, 36, 135, 22, 1, 0, -1, "", 0, "Liste laden"},
      {K::Button, "Speichern", "Liste speichern", 146, 36, 135, 22, 2, 0, -1, "", 0, "Liste speichern"},
      {K::Button, "Loeschen", "Alles l\xC3\xB6schen", 8, 61, 135, 22, 3, 0, -1, "", 0, "Alles l\xC3\xB6schen"},
      {K::Button, "DelZeile", "Zeile l\xC3\xB6schen", 146, 61, 135, 22, 4, 0, -1, "", 0, "Zeile l\xC3\xB6schen"},
      {K::RecordTable, kList, "", 0, 89, 289, 285, 5},
  };
  frame.fill = fill;
  frame.writeBack = writeBack;
  frame.refuse = refuseLongSearchText;
  frame.handlers["Loeschen"] = [](FrameContext& context) { STextListe1LoeschenClick(context.frame); };
  frame.handlers["DelZeile"] = [](FrameContext& context) { STextListe1DelZeileClick(context.frame); };
  return frame;
}

}  // namespace kd
