// The builders of the sheet index, the object list, the fuse list and the
// header rows of the terminal plan and the parts list.
#include "lists/list_builders.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <string_view>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/sheet_number.h"
#include "model/sheet_records.h"
#include "platform/core/cp1252.h"
#include "render/text_codes.h"

namespace kd {

namespace {

// Fills ListenDaten with linked rows of text cells for the sheet index, the object and fuse lists,
// and the frames of the terminal plan and the parts list. Each builder first appends its header
// rows, then adds data rows from the installation's sheets or leaves them to a hook in the
// context. The object list works in two passes: locations are gathered in a TSort on the row of
// their text, and joinLocations then turns each TSort into a cell. Titles with running codes are
// numbered on the placed symbols themselves, so building that list changes the model.
ListenZelle* addCell(ListenZeile* row, std::string_view text) {
  // An empty view may have any data pointer, so null and 0 are passed explicitly. The call is
  // still made, because later cells would otherwise move one column to the left.
  if (text.empty()) return AddListCell(row, nullptr, nullptr, 0);
  return AddListCell(row, text.data(), nullptr, static_cast<int>(text.size()));
}

ListenZeile* appendHeaderRow(ListenZeile** rows, std::initializer_list<std::string_view> texts) {
  ListenZeile* row = InsertListRow(rows, nullptr, false, -1);
  if (row == nullptr) return nullptr;
  // addObjectLocation attaches no TSort to a row with this mark, so joinLocations passes over the
  // header.
  row->header = 1;
  for (std::string_view text : texts) addCell(row, text);
  return row;
}

// Lower case of A to Z and of the accented capitals of Windows-1252.
unsigned char foldCase(unsigned char c) {
  // Both ranges lie 32 below their small letters: 0xC4 (Ä) becomes 0xE4 (ä). 0xD7 is the
  // multiplication sign and stays, as does 0xDF (ß), which lies just past the range.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 32);
  return c;
}

// Orders the running-count keys so that titles differing only in case, such as "K%C" and "k%C",
// share one counter. Bytes are compared unsigned, so accented letters sort after ASCII; with an
// equal beginning the shorter title comes first.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char ca = foldCase(static_cast<unsigned char>(a[i]));
      const unsigned char cb = foldCase(static_cast<unsigned char>(b[i]));
      if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
  }
};

using RunningCounts = std::map<std::string, std::int32_t, CaseInsensitiveLess>;

std::string expandTitle(EditorState& state, const SymbolListendefinition& placed, const Blattdefinition* sheet,
                        const Anlagendefinition* installation) {
  TextCodeServices services{state, nullptr};
  // ExpandTextCodes takes non-const pointers; the cast lets the callers keep a const reference.
  // The symbol is passed twice, as rack holder and as the object itself.
  auto* object = const_cast<SymbolListendefinition*>(&placed);
  return ExpandTextCodes(services, placed.title.c_str(), placed.counter, installation, sheet, object, object,
                         TextCodeObject::PlacedSymbol, 0);
}

// The object text of a placed symbol that belongs to an owner elsewhere.
std::string ownerText(ListBuildContext& context, const ObjectRef& owner) {
  const std::string unknown = "Unbekannt";
  // Installation, sheet and symbol are resolved in this order because each lookup searches inside
  // the previous result. A failure at any stage, or an owner without a title, gives "Unbekannt"
  // rather than an empty row text.
  Anlagendefinition* installation = EditorState::FindAnlageById(&context.project, owner.installationId);
  if (installation == nullptr) return unknown;
  Blattdefinition* sheet = EditorState::FindBlattById(installation, owner.sheetId);
  if (sheet == nullptr) return unknown;
  SymbolListendefinition* placed = EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, owner.objectId);
  if (placed == nullptr || !placed->title.hasText()) return unknown;
  return expandTitle(context.state, *placed, sheet, installation);
}

// Numbers the "%C" codes of a title from the sheet's running-count table.
// A hand-set index ("Korrektur") stays, and the count goes on from it, as
// the sheet numbers them: numbered over, it was lost on the sheet as well.
void numberRunningCodes(SymbolListendefinition& placed, RunningCounts& counts) {
  const std::string_view title = placed.title.view();
  for (std::size_t at = title.find("%C"); at != std::string_view::npos; at = title.find("%C", at + 2)) {
    // The key is the whole title, so "K%C" and "F%C" count separately. Three "K%C" symbols get 1,
    // 2, 3; if the second is corrected by hand to 7, they get 1, 7, 8. A title holding the code
    // twice advances the count twice.
    std::int32_t& count = counts[std::string(title)];
    if (placed.indexCorrection != 0) {
      count = placed.counter;
    } else {
      ++count;
      placed.counter = count;
    }
  }
}

std::string objectText(ListBuildContext& context, SymbolListendefinition& placed, Blattdefinition& sheet,
                       RunningCounts& counts) {
  const ObjectRef* owner = placed.owner.get();
  // An owner reference counts only when all three ids are set; otherwise the symbol is treated as
  // its own. Owned symbols return here and so use up no running number.
  if (owner != nullptr && owner->installationId != 0 && owner->sheetId != 0 && owner->objectId != 0)
    return ownerText(context, *owner);
  // Numbering has to come before expandTitle, which reads placed.counter. On sheets with the flag
  // set the stored counters are used unchanged.
  if ((sheet.flags & SheetFlag::ReferencesCurrent) == 0 && placed.title.hasText()) numberRunningCodes(placed, counts);
  return expandTitle(context.state, placed, &sheet, &context.installation);
}

std::string locationText(const Anlagendefinition& installation, const Blattdefinition& sheet, std::int32_t x) {
  // Bit 0 of pathFlags selects whether the current paths count from 0 or from 1.
  const int firstNumber = (installation.pathFlags & 0x01u) != 0 ? 0 : 1;
  return FormatBlattNummer(sheet.number) + "/" +
         std::to_string(EditorState::GetStrompfad(x, &installation, firstNumber, &sheet));
}

void addObjectLocation(ListenDaten& data, const std::string& text, const std::string& location) {
  ListenZeile* row = InsertListRow(&data.rows, text.c_str(), false, -1);
  if (row == nullptr) return;
  // The row may already be there from an earlier symbol with the same text; its text cell is then
  // not added again and only the location joins it.
  if (row->cells == nullptr) addCell(row, text);
  if (row->sort == nullptr && row->header == 0) row->sort.reset(new (std::nothrow) TSort);
  // If the TSort could not be allocated, the cast of null gives null and the location is left out.
  if (auto* sort = dynamic_cast<TSort*>(row->sort.get())) sort->Insert(location.c_str());
}

// Every row's sorted locations become its second cell.
void joinLocations(ListenZeile* rows) {
  for (ListenZeile* row = rows; row != nullptr; row = row->next) {
    auto* sort = dynamic_cast<TSort*>(row->sort.get());
    if (sort == nullptr) continue;
    int total = 0;
    // Join hands over an array that has to be released with delete[]: the new cell takes it, or it
    // is deleted below if the cell could not be allocated.
    char* joined = sort->Join(false, &total);
    auto* cell = new (std::nothrow) ListenZelle;
    if (cell != nullptr) {
      cell->text.reset(joined);
      cell->length = joined != nullptr ? total : 0;
      // Walks the address of each link, so the same code appends to a row with cells and to one
      // without.
      ListenZelle** link = &row->cells;
      while (*link != nullptr) link = &(*link)->next;
      *link = cell;
    } else {
      delete[] joined;
    }
    // Released only after Join has read it; a row without a TSort is skipped by this function.
    row->sort.reset();
  }
}

// The description of a current path: the first entry numbered like it.
std::string_view pathDescription(const Blattdefinition& sheet, int path) {
  for (const Pfadbeschreibungsdefinition* entry = sheet.pathDescriptions; entry != nullptr; entry = entry->next) {
    if (entry->pathNumber != path) continue;
    // The first entry with the number decides: if it has no text the result is empty, and later
    // entries with the same number are not tried.
    if (entry->text == nullptr || entry->textLength <= 0) return {};
    return std::string_view(entry->text.get(), static_cast<std::size_t>(entry->textLength));
  }
  return {};
}

}  // namespace

void buildSheetIndex(ListBuildContext& context, ListenDaten& data) {
  appendHeaderRow(&data.rows, {"Seite", "Bezeichnung"});
  for (const Blattdefinition* sheet = context.installation.sheets; sheet != nullptr; sheet = sheet->next) {
    ListenZeile* row = InsertListRow(&data.rows, nullptr, false, -1);
    if (row == nullptr) continue;
    addCell(row, FormatBlattNummer(sheet->number));
    addCell(row, fixedText(sheet->name));
  }
  // Clears bit 0 alone and leaves the other list flags as they are. The other builders here do not
  // touch this field.
  context.installation.listFlags = static_cast<std::uint8_t>(context.installation.listFlags & ~0x01u);
}

void buildObjectList(ListBuildContext& context, ListenDaten& data) {
  appendHeaderRow(&data.rows, {"Objekt", "Blatt/Pfad"});
  for (Blattdefinition* sheet = context.installation.sheets; sheet != nullptr; sheet = sheet->next) {
    // Declared inside the sheet loop, so running numbers start again on each sheet.
    RunningCounts counts;
    for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      // A symbol with cross-references is listed only if it has an owner; one with an owner is
      // listed even without a title of its own.
      const bool listed = (placed->crossReferences == 0 && placed->title.hasText()) || placed->owner != nullptr;
      if (!listed) continue;
      const std::string text = objectText(context, *placed, *sheet, counts);
      addObjectLocation(data, text, locationText(context.installation, *sheet, placed->x));
    }
  }
  // Waits until all sheets are done, since one row can collect locations from several of them.
  joinLocations(data.rows);
}

void buildFuseList(ListBuildContext& context, ListenDaten& data) {
  appendHeaderRow(&data.rows, {"Sicherung", "Wert", "Funktion"});
  Anlagendefinition& installation = context.installation;
  for (Blattdefinition* sheet = installation.sheets; sheet != nullptr; sheet = sheet->next) {
    for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      if (placed->fuseOverview == 0) continue;
      const std::string text = expandTitle(context.state, *placed, sheet, &installation);
      // Cells are added below without looking for existing ones, so this relies on a row of its
      // own for each fuse, unlike addObjectLocation, which passes false and accepts a filled row.
      ListenZeile* row = InsertListRow(&data.rows, text.c_str(), true, -1);
      if (row == nullptr) continue;
      addCell(row, text);
      addCell(row, placed->value.view());
      // The symbol's own function text takes precedence; the description of its current path is
      // only the substitute.
      if (placed->function != nullptr && placed->function->hasText()) {
        addCell(row, placed->function->view());
        continue;
      }
      // A symbol outside every current path gets an empty function cell, so every row has three cells and
      // the flat buffer splits by the column count.
      const int path = EditorState::GetStrompfad(placed->x, &installation, 1, sheet);
      // The path was counted from 1 whatever pathFlags says, unlike in locationText, and is
      // matched against pathNumber. A negative path means there is none.
      addCell(row, path >= 0 ? pathDescription(*sheet, path) : std::string_view());
    }
  }
}

void buildTerminalPlanFrame(ListBuildContext& context, ListenDaten& data, Klemmendefinition* strip, bool newForm) {
  const std::string_view designation = strip != nullptr ? strip->designation.view() : std::string_view();
  // Only 2 to 4 levels count as multi-level; a strip with 1 or 5, or no strip at all, gets the
  // single-level headings.
  const bool multiLevel = strip != nullptr && strip->levelCount >= 2 && strip->levelCount <= 4;
  if (newForm) {
    // Nine entries to match the nine cells of the new form's header rows. If the allocation fails,
    // alignment and width measuring are skipped but the rows are still built.
    data.columns.reset(new (std::nothrow) ListenSpalte[9]);
    if (data.columns != nullptr) {
      // Terminal numbers, paths and the "Nach Ziel" terminal are centred; the bridge column leans right
      // when the level letters stand in it.
      data.columns[2].alignment = 1;
      data.columns[4].alignment = 1;
      data.columns[7].alignment = 1;
      data.columns[5].alignment = multiLevel ? 2 : 1;
    }
    appendHeaderRow(&data.rows, {designation, " ", " ", " ", " ", " ", " ", " ", " "});
    appendHeaderRow(&data.rows, {" ", "Von Ziel", " ", " ", " ", multiLevel ? "Brücken "_w1252 : std::string_view(" "),
                                 "Nach Ziel", " ", " "});
    appendHeaderRow(&data.rows, {"Funktion", "Kennung", "KL", "Pfad", "Nr",
                                 multiLevel ? std::string_view() : "Brücken"_w1252, "Kennung", "KL", "Pfad"});
  } else {
    appendHeaderRow(&data.rows, {designation, " ", " ", " ", " ", " ", " ", " "});
    appendHeaderRow(&data.rows, {"Von Ziel", " ", " ", " ", " ", "Nach Ziel", " ", " "});
    appendHeaderRow(&data.rows,
                    {"Kennung", "Anschluß"_w1252, "Pfad", " ", "Klemme", "Kennung", "Anschluß"_w1252, "Pfad"});
  }
  // Has to run between the headers and the measuring below, which would otherwise see only header
  // texts. Without the hook the plan consists of its header rows.
  if (context.hooks.fillTerminalRows) context.hooks.fillTerminalRows(&data.rows, 2, context.installation.sheets, strip);
  if (!newForm || data.columns == nullptr || !context.hooks.measureText) return;
  // The designation and path columns of both targets are the ones the printout balances.
  for (int column : {1, 3, 6, 8}) {
    // Starts again for each column. Only a strictly greater width replaces the row, so with widths
    // 40, 55, 55 the second row is kept.
    int widest = 0;
    for (const ListenZeile* row = data.rows; row != nullptr; row = row->next) {
      const ListenZelle* cell = row->cells;
      // Cells are a chain without an index: column 3 takes three steps to the fourth cell. A row
      // that is too short ends at null and is skipped.
      for (int i = 0; i < column && cell != nullptr; ++i) cell = cell->next;
      if (cell == nullptr || cell->text == nullptr || cell->length <= 0) continue;
      const int width = context.hooks.measureText(cell->text.get(), cell->length);
      if (width > widest) {
        widest = width;
        data.columns[column].widestRow = row;
      }
    }
  }
}

void buildPartsListFrame(ListBuildContext& context, ListenDaten& data, std::int32_t keyA, std::int32_t keyB) {
  // The two keys choose the headings: 0/0 lists articles with a quantity, 2/0 lists device
  // designations without one, and any other pair, such as 2/1, gets six columns with both.
  if (keyA == 0 && keyB == 0) {
    appendHeaderRow(&data.rows, {"Bezeichnung", "Menge", "Typnummer", "Hersteller", "Bestellnummer"});
  } else if (keyA == 2 && keyB == 0) {
    appendHeaderRow(&data.rows,
                    {"Betriebsmittelkennzeichen", "Bezeichnung", "Typnummer", "Hersteller", "Bestellnummer"});
  } else {
    appendHeaderRow(&data.rows,
                    {"Betriebsmittelkennzeichen", "Menge", "Bezeichnung", "Typnummer", "Hersteller", "Bestellnummer"});
  }
  // The hook receives keyA but not keyB, which affects only the headings here. The headings are
  // appended first, so the hook finds them already in the list.
  if (context.hooks.fillPartsRows) context.hooks.fillPartsRows(&data.rows, 2, keyA, &context.installation);
}

}  // namespace kd
