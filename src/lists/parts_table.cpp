// The parts count, the designation lists and the project queries
// (parts_table.h).
#include "lists/parts_table.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/graphic_groups.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/core/cp1252.h"
#include "render/text_codes.h"

namespace kd {

namespace {

// One counted component.
struct BauteilSumme {
  // Set by sortForOutput, not while counting. It stays null when the project has no component with
  // this ID, and the row writers then leave the component's texts empty.
  ObjectId id = 0;
  std::int32_t count = 0;
  const Bauteildefinition* definition = nullptr;
  std::string designation;              // the designations of its uses, blank-separated
  std::vector<std::int32_t> stripKeys;  // strips already named in the designation
};

// The search for the terminator ends at the field's size, so a field filled to its last byte is
// still read within its bounds. The view points into the record and holds only while that lives
// unchanged.
std::string_view fieldText(const char* field, std::size_t size) {
  return {field, strnlen(field, size)};
}

template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
  return fieldText(field, N);
}

// An empty view may carry a null pointer, so it takes its own branch. The other passes its length
// along, because a view need not end in a zero byte.
ListenZelle* addCell(ListenZeile* row, std::string_view text) {
  if (text.empty()) return AddListCell(row, nullptr, nullptr, 0);
  return AddListCell(row, text.data(), nullptr, static_cast<int>(text.size()));
}

// The position of a text in `texts` is its column, so an empty text must stay in the list: leaving
// it out would move the later ones to the left. Null when no row could be made, and then no cell
// is added.
ListenZeile* appendRow(ListenZeile** rows, std::initializer_list<std::string_view> texts, bool header = false) {
  ListenZeile* row = InsertListRow(rows, nullptr, false, -1);
  if (row == nullptr) return nullptr;
  row->header = header ? 1 : 0;
  for (std::string_view text : texts) addCell(row, text);
  return row;
}

// All three IDs must be set; a reference with only some of them counts as no owner.
bool hasOwnerElsewhere(const SymbolListendefinition& placed) {
  const ObjectRef* owner = placed.owner.get();
  return owner != nullptr && owner->installationId != 0 && owner->sheetId != 0 && owner->objectId != 0;
}

// The designation a placed symbol adds to its components' texts.
std::string placedDesignation(const EditorState& state, SymbolListendefinition& placed, const Blattdefinition& sheet,
                              const Anlagendefinition& installation) {
  const TextCodeServices services{state, nullptr};
  // A symbol with an owner is named through "%O" with counter 0, its own title and counter playing
  // no part. listSheet leaves such symbols out altogether.
  if (hasOwnerElsewhere(placed))
    return ExpandTextCodes(services, "%O", 0, &installation, &sheet, &placed, &placed, TextCodeObject::PlacedSymbol, 0);
  return ExpandTextCodes(services, placed.title.c_str(), placed.counter, &installation, &sheet, &placed, &placed,
                         TextCodeObject::PlacedSymbol, 0);
}

// The collection in ascending ID order; equal IDs (single list) in order of use.
class PartsCount {
 public:
  PartsCount(const EditorState& state, int mode, int variant) : m_state(state), m_mode(mode), m_variant(variant) {}

  // Adds to the entries already there, so calling it for one installation after another gives sums
  // over all of them: 2 uses in the first and 3 in the second make one entry with 5, except in the
  // single list.
  void countInstallation(Anlagendefinition& installation) {
    for (Blattdefinition* sheet = installation.sheets; sheet != nullptr; sheet = sheet->next) {
      for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next)
        countPlaced(*placed, *sheet, installation);
      for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next)
        if (object->type == SheetObjectType::TerminalPoint) countTerminal(*object, installation);
    }
  }

  // sortForOutput keeps pointers into this vector, so counting must be finished before it is
  // handed over.
  std::vector<BauteilSumme>& entries() { return m_entries; }

 private:
  bool collectsDesignations() const { return m_mode == PartsTableMode::ListRows; }

  // Finds or makes the entry by binary search, which relies on m_entries staying sorted by ID. The
  // reference is good only until the next call, since an insertion may move the entries.
  BauteilSumme& entryFor(ObjectId id) {
    // In the single list each use gets an entry of its own, so its count ends at 1 and its
    // designation names that one use.
    const bool alwaysNew = m_mode == PartsTableMode::ListRows && m_variant == 2;
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const BauteilSumme& entry, ObjectId key) { return entry.id < key; });
    if (!alwaysNew && at != m_entries.end() && at->id == id) return *at;
    // The upper bound places a new entry behind those with the same ID, which keeps the order of
    // use. With the IDs 5, 7, 7, 9 another 7 goes to index 3; the lower bound would put it at
    // index 1, before the older ones.
    at = std::upper_bound(m_entries.begin(), m_entries.end(), id,
                          [](ObjectId key, const BauteilSumme& entry) { return key < entry.id; });
    BauteilSumme entry;
    entry.id = id;
    return *m_entries.insert(at, std::move(entry));
  }

  // Empty texts are passed over before the blank is added, so the result has no leading or doubled
  // separator from them.
  static void appendDesignation(BauteilSumme& entry, std::string_view text) {
    if (text.empty()) return;
    if (!entry.designation.empty()) entry.designation += ' ';
    entry.designation += text;
  }

  void countPlaced(SymbolListendefinition& placed, const Blattdefinition& sheet,
                   const Anlagendefinition& installation) {
    // Counts links, not symbols: a symbol linked to the same component twice raises the sum by 2
    // and adds its designation twice. countTerminal differs there, naming a strip once per entry.
    for (const IdListendefinition* link = placed.idLinks; link != nullptr; link = link->next) {
      BauteilSumme& entry = entryFor(link->id);
      ++entry.count;
      if (collectsDesignations()) appendDesignation(entry, placedDesignation(m_state, placed, sheet, installation));
    }
  }

  void countTerminal(const Blattobjekt& terminal, const Anlagendefinition& installation) {
    const std::int32_t key = terminal.terminal.stripKey;
    for (const IdListendefinition* link = terminal.idLinks; link != nullptr; link = link->next) {
      BauteilSumme& entry = entryFor(link->id);
      ++entry.count;
      // The count is raised before this point, so every terminal counts although its strip is
      // named once. Three terminals of one strip with the same component give count 3 and one
      // designation in a sum list; in the single list each of the three rows names the strip, as
      // each entry starts with no keys.
      if (!collectsDesignations()) continue;
      if (std::find(entry.stripKeys.begin(), entry.stripKeys.end(), key) != entry.stripKeys.end()) continue;
      entry.stripKeys.push_back(key);
      const Klemmendefinition* strip = EditorState::FindKlemme(&installation, static_cast<std::uint32_t>(key));
      // The question mark covers both an unknown strip key and a strip without a designation. As
      // keys are compared and not texts, two such strips give "? ?".
      appendDesignation(entry, strip != nullptr && strip->designation.hasText() ? strip->designation.view() : "?");
    }
  }

  const EditorState& m_state;
  int m_mode;
  int m_variant;
  std::vector<BauteilSumme> m_entries;
};

std::string_view componentName(const BauteilSumme& entry) {
  return entry.definition != nullptr ? fieldText(entry.definition->name) : std::string_view();
}

// Components without a definition first, then the others by the sort key
// (letters without case), equal keys in ID order.
std::vector<BauteilSumme*> sortForOutput(EditorState& state, std::vector<BauteilSumme>& entries, bool byDesignation) {
  // Returns pointers into `entries`, which must outlive the result and must not grow meanwhile.
  // The lookup result is stored in each entry on the way, for the row writers.
  std::vector<BauteilSumme*> missing;
  std::vector<BauteilSumme*> found;
  std::vector<std::string> keys;
  for (BauteilSumme& entry : entries) {
    entry.definition = state.FindBauteil(nullptr, -1, entry.id);
    if (entry.definition == nullptr) {
      // Inserting at the front turns the ID order round: missing components 3 and 8 come out as 8,
      // 3.
      missing.insert(missing.begin(), &entry);
      continue;
    }
    std::string key = byDesignation ? entry.designation : std::string(componentName(entry));
    // `keys` runs parallel to `found`, index by index. The upper bound puts an equal key behind
    // the earlier ones, so with "Relay", "switch" a new "relay" goes to index 1.
    auto at = std::upper_bound(keys.begin(), keys.end(), key, [](const std::string& a, const std::string& b) {
      return CompareTextNoCase(a.c_str(), b.c_str()) < 0;
    });
    // This insertion must come before the one into `keys`, which makes `at` invalid.
    found.insert(found.begin() + (at - keys.begin()), &entry);
    keys.insert(at, std::move(key));
  }
  missing.insert(missing.end(), found.begin(), found.end());
  return missing;
}

// Calling an empty std::function would throw, so a missing lookup gives an empty name, as do
// manufacturer key 0 and a missing definition.
std::string manufacturerOf(const BauteilSumme& entry, const ManufacturerLookup& manufacturer) {
  if (entry.definition == nullptr || entry.definition->manufacturerId == 0 || !manufacturer) return {};
  return manufacturer(entry.definition->manufacturerId);
}

void appendTableRow(ListenZeile** rows, const BauteilSumme& entry, const std::string& maker) {
  const std::string count = std::to_string(entry.count);
  const Bauteildefinition* definition = entry.definition;
  if (definition == nullptr) {
    // The count keeps its second place among the nine cells, so the row still lines up with the
    // header.
    appendRow(rows, {{}, count, {}, {}, {}, {}, {}, {}, {}});
    return;
  }
  // The strings made by std::to_string here live until the call has returned, which is long enough
  // for the views on them.
  appendRow(rows,
            {fieldText(definition->name), count, fieldText(definition->type), fieldText(definition->internalNumber),
             fieldText(definition->articleNumber), maker, std::to_string(definition->width),
             std::to_string(definition->height), std::to_string(definition->depth)});
}

void appendListRow(ListenZeile** rows, int variant, const BauteilSumme& entry, const std::string& maker) {
  const std::string_view name = componentName(entry);
  const std::string_view type = entry.definition != nullptr ? fieldText(entry.definition->type) : std::string_view();
  const std::string_view order =
      entry.definition != nullptr ? fieldText(entry.definition->articleNumber) : std::string_view();
  const std::string count = std::to_string(entry.count);
  // Variant 2 has no count column, since each of its entries is a single use. Other values than 1
  // and 2 get the sum list without designations.
  if (variant == 1)
    appendRow(rows, {entry.designation, count, name, type, maker, order});
  else if (variant == 2)
    appendRow(rows, {entry.designation, name, type, maker, order});
  else
    appendRow(rows, {name, count, type, maker, order});
}

std::string installationText(const Anlagendefinition& installation) {
  const std::string_view code = fieldText(installation.shortForm);
  return std::string(code.empty() ? fieldText(installation.name) : code);
}

// An unknown strip gives an empty text here, not the question mark of the parts count, and a strip
// without a designation falls back to its name.
std::string stripText(const Anlagendefinition& installation, std::int32_t key) {
  const Klemmendefinition* strip = EditorState::FindKlemme(&installation, static_cast<std::uint32_t>(key));
  if (strip == nullptr) return {};
  if (strip->designation.hasText()) return std::string(strip->designation.view());
  return std::string(fieldText(strip->name));
}

void listSheet(const EditorState& state, ListenZeile** rows, int kind, Anlagendefinition& installation,
               Blattdefinition& sheet) {
  const TextCodeServices services{state, nullptr};
  const std::string plant = installationText(installation);
  const std::string_view place = fieldText(sheet.place);
  if (kind == ExportListKind::Equipment) {
    for (SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr; placed = placed->next) {
      // Only symbols that carry their own designation get a row.
      if (hasOwnerElsewhere(*placed)) continue;
      const std::string text = ExpandTextCodes(services, placed->title.c_str(), placed->counter, &installation, &sheet,
                                               placed, placed, TextCodeObject::PlacedSymbol, 0);
      appendRow(rows, {plant, place, text});
    }
    return;
  }
  for (Blattobjekt* object = sheet.sheetObjects; object != nullptr; object = object->next) {
    if (object->type != SheetObjectType::TerminalPoint) continue;
    // With its installation and sheet, as the terminal plan expands it: "%A", "%P", "%S" and "%F" need them.
    // Whole, as the plan names it: the sheet's shortening of a row of terminals does not reach the list.
    const std::string text = ExpandTextCodes(services, object->label.c_str(), 0, &installation, &sheet, nullptr, object,
                                             TextCodeObject::SheetObject, kTextCodeWholeTerminal);
    appendRow(rows, {plant, place, stripText(installation, object->terminal.stripKey), text});
  }
}

}  // namespace

void FillBauteilTabelle(EditorState& state, ListenZeile** rows, int mode, int variant, Anlagendefinition* installation,
                        const ManufacturerLookup& manufacturer) {
  if (rows == nullptr || state.project == nullptr) return;
  // Only the export table brings its header along; the list rows are data rows alone.
  if (mode == PartsTableMode::ExportTable)
    appendRow(
        rows,
        {"Betriebsmittel", "Anzahl", "Typ", "Interne Nr", "Bestellnummer", "Firma", "Breite", "Höhe"_w1252, "Tiefe"},
        true);
  PartsCount count(state, mode, variant);
  if (installation != nullptr) {
    count.countInstallation(*installation);
  } else {
    for (Anlagendefinition* each = state.project->installations; each != nullptr; each = each->next)
      count.countInstallation(*each);
  }
  // Sorting follows the first column of the rows: the designation where the variant shows one,
  // else the component's name.
  const bool byDesignation = mode == PartsTableMode::ListRows && (variant == 1 || variant == 2);
  for (const BauteilSumme* entry : sortForOutput(state, count.entries(), byDesignation)) {
    const std::string maker = manufacturerOf(*entry, manufacturer);
    if (mode == PartsTableMode::ExportTable)
      appendTableRow(rows, *entry, maker);
    else
      appendListRow(rows, variant, *entry, maker);
  }
}

void FillExportTabelle(EditorState& state, ListenZeile** rows, int kind, Anlagendefinition* installation) {
  if (rows == nullptr) return;
  if (kind == ExportListKind::Terminals)
    appendRow(rows, {"Anlage", "Ort", "Klemmleiste", "Klemmenindex"}, true);
  else
    appendRow(rows, {"Anlage", "Ort", "Betriebsmittel"}, true);
  // Checked after the header row is written, and even for a given installation.
  if (state.project == nullptr) return;
  // With a given installation the step yields null, so the loop runs once and does not go on to
  // its successors.
  for (Anlagendefinition* each = installation != nullptr ? installation : state.project->installations; each != nullptr;
       each = installation != nullptr ? nullptr : each->next) {
    for (Blattdefinition* sheet = each->sheets; sheet != nullptr; sheet = sheet->next)
      listSheet(state, rows, kind, *each, *sheet);
  }
}

// Returns a copy, so the caller may keep it after the component record changes or goes.
std::optional<std::string> GetBauteilName(const EditorState& state, ObjectId id) {
  if (id == 0 || state.project == nullptr) return std::nullopt;
  const Bauteildefinition* definition = state.FindBauteil(nullptr, -1, id);
  if (definition == nullptr) return std::nullopt;
  return std::string(fieldText(definition->name));
}

std::function<void(ListenZeile** rows, int mode, int variant, Anlagendefinition* installation)> MakePartsRowsHook(
    EditorState& state, ManufacturerLookup manufacturer) {
  // The editor state is captured by reference and must outlive the hook; the lookup is moved in
  // and belongs to it.
  return [&state, manufacturer = std::move(manufacturer)](ListenZeile** rows, int mode, int variant,
                                                          Anlagendefinition* installation) {
    FillBauteilTabelle(state, rows, mode, variant, installation, manufacturer);
  };
}

}  // namespace kd
