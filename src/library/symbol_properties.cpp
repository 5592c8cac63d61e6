/*
 * Moves the settings of a symbol edit between the edit record and text tables, and handles the
 * cell and row changes made in between. LoadSymbolProperties lays out the tables and puts masks,
 * keys and other raw numbers into hidden columns. The cell handlers keep those columns in step
 * with the visible text, and ApplySymbolProperties reads the marked tables back, telling old
 * entries from new ones by the hidden numbers. Lists that may still come from the definition are
 * chosen by a changed flag in the record, which writing back sets. Loading has to come first,
 * since the other steps rely on its row and column layout.
 */
#include "library/symbol_properties.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/fixed_point.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/text_field.h"

namespace kd {

// Values are TColor numbers with red in the lowest byte: 255 is red, 16711680 (0xFF0000) is blue.
// The custom entry has to stay last, because kCustomColour is derived from the count and the
// searches stop before it. A \x escape swallows every hex digit after it, so the letter following
// one must not be 0-9 or a-f.
const PenColour kPenColours[kPenColourCount] = {
    {"Schwarz", 0},          {"Aqua", 16776960}, {"Blau", 16711680},       {"Dunkel Grau", 8421504},
    {"Fuchsia", 16711935},   {"Grau", 8421504},  {"Gr\xFCn", 32768},       {"Zitronen Gr\xFCn", 65280},
    {"Hell Grau", 12632256}, {"Braun", 128},     {"Dunkel Blau", 8388608}, {"Olive Gr\xFCn", 32896},
    {"Dunkel Rot", 8388736}, {"Rot", 255},       {"Silber", 12632256},     {"Teal", 8421376},
    {"Wei\xDF", 16777215},   {"Gelb", 65535},    {"Benutzerdefiniert", 0},
};
// The index is the style number stored in a pen, so reordering the names would change how existing
// pens are shown.
const char* const kPenStyles[4] = {"Durchg\xE4ngig", "Gestrichelt", "Strich Punkt", "Gepunktet"};
// ApplySymbolProperties recognises these by their first letter, so the initials have to stay
// distinct.
const char* const kOptionCombinations[3] = {"Ja", "Nein", "Bedingt"};

namespace {

constexpr TColor kTitleBlue = 16711680;
constexpr const char* kStandardPage = "Standard";
// Columns of the pen table.
constexpr unsigned kPenName = 0, kPenWidth = 1, kPenStyle = 2, kPenColour = 3, kPenKey = 4, kPenStyleNo = 5,
                   kPenColourValue = 6;

// An empty or non-numeric cell gives 0, which the option code takes as "no bit yet". Reading 64
// bits lets both signed and unsigned 32-bit texts through: "-2147483648" cast to uint32 is
// 0x80000000 again. Note that GetCell takes the column first, while SetCell takes the row first.
std::int64_t cellNumber(TableModel& table, int col, int row) {
  const std::string text = table.GetCell(col, row, 0);
  return std::strtoll(text.c_str(), nullptr, 10);
}

// One table: a spanning blue title row, a heading row when headings are
// given, the data rows and one empty row to type a new entry into.
void makeTable(TableModel& table, const char* title, const std::vector<const char*>& headings,
               const std::vector<std::vector<std::string>>& rows, unsigned cols, int visibleCols,
               std::uint32_t editMask) {
  // Without headings the data starts at row 1, otherwise at row 2; firstDataRow and the loops in
  // ApplySymbolProperties count on the same numbers. Two pages give 1 + 2 + 1 = 4 rows: title,
  // rows 1 and 2, and the entry row 3.
  const unsigned fixed = headings.empty() ? 1 : 2;
  table.SetTabelle(fixed + static_cast<unsigned>(rows.size()) + 1, cols, visibleCols, 0);
  table.SetCell(0, 0, title, kTitleBlue);
  table.SetRowArt(0, kRowArtSpanningTitle);
  for (std::size_t col = 0; col < headings.size(); ++col) table.SetCell(1, static_cast<unsigned>(col), headings[col]);
  if (!headings.empty()) table.SetRowArt(1, kRowArtGreyHeading);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t col = 0; col < rows[row].size(); ++col) {
      table.SetCell(fixed + static_cast<unsigned>(row), static_cast<unsigned>(col), rows[row][col]);
    }
  }
  // The empty last row, where a new entry is typed, shows "Keine Angaben"
  // in each column: its empty cells give every column that text's room.
  const auto last = fixed + static_cast<unsigned>(rows.size());
  for (int col = 0; col < visibleCols; ++col) table.SetCell(last, static_cast<unsigned>(col), "");
  table.FEndUpdate(false);
  if (Tabdefinition* tab = table.GetTabelle(0, false)) {
    tab->FixedRows = static_cast<int>(fixed);
    // One bit per column, bit 0 for column 0: 0x3 covers the first two columns and leaves the
    // hidden ones out.
    tab->EditMask = editMask;
  }
}

// The first row of a table's data and the row count.
int firstDataRow(SymbolTable which) {
  return which == kPagesTable ? 1 : 2;
}
int rowCount(TableModel& table) {
  return table.GetRowCount(true, 0);
}

// Chooses between definition and record as ShownEditOptions does, but by the parameters' own flag,
// so options and parameters can come from different places.
const Parameterdefinition* shownParameters(const Bearbeitungsdefinition& editing) {
  if (editing.parametersChanged == 0 && editing.symbol != nullptr && editing.symbol->drawing != nullptr) {
    return editing.symbol->drawing->parameters;
  }
  return editing.parameters;
}

// Cuts a list at the given link and deletes everything behind it. Passing the link after the last
// reused record trims the surplus; passing the list head empties the whole list. The next pointer
// is saved before each delete because the record is gone afterwards.
template <class T>
void freeFrom(T** cell) {
  T* rest = *cell;
  *cell = nullptr;
  while (rest != nullptr) {
    T* next = rest->next;
    delete rest;
    rest = next;
  }
}

}  // namespace

// With only the standard page there is one tab, so the proposal is "Seite 2". Names already in use
// are not checked.
std::string NewPageProposal(int pageTabs) {
  return "Seite " + std::to_string(pageTabs + 1);
}

// An empty list stands for the standard page alone. Adding "Seite 2" to it therefore gives two
// entries, "Standard" and "Seite 2"; without the first, the new page would take the standard
// page's place.
void AppendEditPage(Bearbeitungsdefinition& editing, const std::string& name) {
  if (editing.pageNames.empty()) editing.pageNames.emplace_back(kStandardPage);
  editing.pageNames.push_back(name);
}

const Optionsdefinition* ShownEditOptions(const Bearbeitungsdefinition& editing) {
  if (editing.optionsChanged == 0 && editing.symbol != nullptr && editing.symbol->drawing != nullptr) {
    return editing.symbol->drawing->options;
  }
  return editing.options;
}

// The copies are the record's own, so later changes and deletions leave the definition alone.
// Without a drawing the flag stays clear, which does no harm to the display: ShownEditOptions then
// falls back to the record's list anyway.
void TakeOverDefinitionOptions(Bearbeitungsdefinition& editing) {
  if (editing.optionsChanged != 0) return;
  if (editing.symbol != nullptr && editing.symbol->drawing != nullptr) {
    // Copies go behind options the record already holds, in the definition's order.
    Optionsdefinition** tail = &editing.options;
    while (*tail != nullptr) tail = &(*tail)->next;
    for (const Optionsdefinition* option = editing.symbol->drawing->options; option != nullptr; option = option->next) {
      auto* copy = new Optionsdefinition;
      copy->flags = option->flags;
      copy->mask = option->mask;
      SetTextField(&copy->text, option->text.c_str());
      *tail = copy;
      tail = &copy->next;
    }
    editing.optionsChanged = 1;
  }
}

// Counts the record's list only. While the definition's options are still the ones shown, they
// count only after TakeOverDefinitionOptions has copied them.
std::string NewOptionProposal(const Bearbeitungsdefinition& editing) {
  int count = 0;
  for (const Optionsdefinition* option = editing.options; option != nullptr; option = option->next) ++count;
  return "Option " + std::to_string(count + 1);
}

// Several names share a value, and the earliest wins: 8421504 gives "Dunkel Grau" even if "Grau"
// was chosen, and 12632256 gives "Hell Grau" rather than "Silber".
std::string PenColourName(std::uint32_t value) {
  for (int index = 0; index < kCustomColour; ++index) {
    if (kPenColours[index].value == value) return kPenColours[index].name;
  }
  return kPenColours[kCustomColour].name;
}

void LoadSymbolProperties(const Bearbeitungsdefinition& editing, SymbolPropertiesTables& form) {
  form.name = std::string(fixedText(editing.name));
  form.groupKey = editing.groupKey;
  form.crossReferences = (editing.releaseFlags & 1U) != 0;
  form.fuseOverview = (editing.releaseFlags & 2U) != 0;

  std::vector<std::vector<std::string>> rows;
  // The implied standard page is made visible here; ApplySymbolProperties turns a lone "Standard"
  // back into an empty list.
  if (editing.pageNames.empty()) rows.push_back({kStandardPage});
  for (const std::string& page : editing.pageNames) rows.push_back({page});
  makeTable(form.pages, "Definierte Seiten", {}, rows, 1, 1, 0x1);

  rows.clear();
  for (const Optionsdefinition* option = ShownEditOptions(editing); option != nullptr; option = option->next) {
    // Bit 0 decides first: flags 0 give "Ja", 1 "Nein" and 3 "Bedingt". Bit 1 counts only together
    // with bit 0.
    const int combination = (option->flags & 1) == 0 ? 0 : (option->flags & 2) != 0 ? 2 : 1;
    rows.push_back({std::string(option->text.view()), kOptionCombinations[combination],
                    std::to_string(static_cast<std::int32_t>(option->mask))});
  }
  makeTable(form.options, "Definierte Optionen", {"Optionsname", "Mit anderen Optionen"}, rows, 3, 2, 0x3);

  rows.clear();
  for (const Stiftdefinition* pen = editing.pens; pen != nullptr; pen = pen->next) {
    // The name and colour texts are for display. Key, style number and colour value follow in
    // hidden columns 4 to 6, so a style above 3, shown as an empty text, or a colour without a
    // name is still written back unchanged.
    rows.push_back({std::string(fixedText(pen->name)), FormatFixedPoint(pen->width, 6, 1, false),
                    pen->style < 4 ? kPenStyles[pen->style] : "",
                    PenColourName(static_cast<std::uint32_t>(pen->colour)), std::to_string(pen->key),
                    std::to_string(pen->style), std::to_string(static_cast<std::uint32_t>(pen->colour))});
  }
  makeTable(form.pens, "Definierte Stifte", {"Name", "Breite in mm", "Art", "Farbe"}, rows, 7, 4, 0xF);
  form.pens.SetColWidth(0, 100);
  form.pens.SetColWidth(2, 90);

  rows.clear();
  for (const Parameterdefinition* parameter = shownParameters(editing); parameter != nullptr;
       parameter = parameter->next) {
    rows.push_back({parameter->firstText.c_str(), parameter->secondText.c_str()});
  }
  makeTable(form.parameters, "Definierte Parameter", {"Parametername", "Defaultwert"}, rows, 3, 2, 0x3);

  // ApplySymbolProperties does not clear the marks, so applying twice without loading writes the
  // marked tables twice.
  for (int& mark : form.changed) mark = 0;
}

SymbolPropertiesResult ApplySymbolProperties(EditorState& state, Bearbeitungsdefinition& editing,
                                             SymbolPropertiesTables& form, const SymbolPropertiesPort& port) {
  SymbolPropertiesResult result;
  // Runs once per changing step, so markModified can be called several times in one pass. For the
  // tables the mark alone decides; their contents are not compared with the record.
  auto modified = [&] {
    result.changed = true;
    if (port.markModified) port.markModified();
  };
  // 1. to 3.: name, group, release flags.
  if (form.name != fixedText(editing.name)) {
    CopyFixedText(form.name.c_str(), editing.name);
    modified();
  }
  if (form.groupKey != editing.groupKey) {
    editing.groupKey = form.groupKey;
    modified();
  }
  const std::uint32_t flags = (form.crossReferences ? 1U : 0U) + (form.fuseOverview ? 2U : 0U);
  if (flags != editing.releaseFlags) {
    editing.releaseFlags = flags;
    modified();
  }
  // 4. pages.
  if (form.changed[kPagesTable] != 0) {
    editing.pageNames.clear();
    for (int row = 1; row < rowCount(form.pages); ++row) {
      std::string page = form.pages.GetCell(0, row, 0);
      // Rows with an empty name are dropped, which also disposes of the entry row at the end.
      if (!page.empty()) editing.pageNames.push_back(std::move(page));
    }
    if (editing.pageNames.size() == 1 && editing.pageNames[0] == kStandardPage) editing.pageNames.clear();
    result.pagesChanged = true;
    modified();
  }
  // 5. options.
  if (form.changed[kOptionsTable] != 0) {
    // From here on the record's list is the one shown, even if it ends up empty.
    editing.optionsChanged = 1;
    if (port.optionChoice != nullptr) port.optionChoice->DelListe(-1);
    std::uint32_t used = 0;
    std::uint32_t kept = 0;  // bits that stay with the option that had them
    // Points at the link to fill next. Existing records are overwritten in row order and new ones
    // are made only once the list runs out, so a record's identity says nothing about its option;
    // the bit does.
    Optionsdefinition** cell = &editing.options;
    for (int row = 2; row < rowCount(form.options); ++row) {
      const std::string name = form.options.GetCell(0, row, 0);
      if (name.empty()) continue;
      std::uint32_t bit = static_cast<std::uint32_t>(cellNumber(form.options, 2, row));
      // A row without a bit, or with one an earlier row already took, gets the lowest free bit.
      // With bits 1 and 4 in use, used is 5 and the new option gets 2. Only bits carried over from
      // the table enter kept.
      if (bit == 0 || (bit & used) != 0) {
        // All 32 bits are taken, so this row and those after it are dropped. The test also
        // guarantees that the search below finds a clear bit and ends.
        if (used == 0xFFFFFFFFU) {
          if (port.message) port.message(kTooManyOptionsMessage, "Achtung");
          break;
        }
        bit = 1;
        while ((used & bit) != 0) bit <<= 1;
      } else {
        kept |= bit;
      }
      used |= bit;
      if (*cell == nullptr) *cell = new Optionsdefinition;
      Optionsdefinition& option = **cell;
      const std::string combination = form.options.GetCell(1, row, 0);
      // The reverse of the mapping in LoadSymbolProperties. An empty cell, as in a row where only
      // a name was typed, counts as "Ja".
      option.flags = combination.starts_with("N") ? 1 : combination.starts_with("B") ? 3 : 0;
      option.mask = bit;
      SetTextField(&option.text, name.c_str());
      if (port.optionChoice != nullptr) port.optionChoice->AddDaten(name, static_cast<std::intptr_t>(bit), false);
      cell = &option.next;
    }
    freeFrom(cell);
    // A condition on the bit of a deleted option could never be met on a
    // placed symbol, and the option that takes the bit next, here or later,
    // would inherit it: every bit that did not stay with its option goes
    // back to "no condition" (clear in the value mask, set in the or-mask).
    // Like the option list itself, this is not undone step by step.
    for (GraphListNode* node = port.elements; node != nullptr && node->element != nullptr; node = node->next) {
      // With kept at 5, a valueMask of 6 becomes 4 and an orMask of 0 becomes 0xFFFFFFFA, while
      // bits 1 and 4 keep their settings.
      node->element->valueMask &= kept;
      node->element->orMask |= ~kept;
    }
    result.optionsChanged = true;
    modified();
  }
  // 6. pens.
  if (form.changed[kPensTable] != 0) {
    // Keys of the pens that still have a named row. A pen whose row was deleted or whose name was
    // emptied is missing here and is removed below.
    std::set<std::int32_t> referred;
    for (int row = 2; row < rowCount(form.pens); ++row) {
      const std::string name = form.pens.GetCell(kPenName, row, 0);
      if (name.empty()) continue;
      Stiftdefinition* pen = nullptr;
      const std::string key = form.pens.GetCell(kPenKey, row, 0);
      // A filled key cell belongs to a loaded pen, an empty one to a row typed in since. A key
      // that no longer matches a pen skips the row instead of creating one.
      if (!key.empty()) {
        const auto wanted = static_cast<std::int32_t>(std::strtol(key.c_str(), nullptr, 10));
        for (pen = editing.pens; pen != nullptr && pen->key != wanted; pen = pen->next) {
        }
        if (pen == nullptr) continue;
      } else {
        pen = state.NewStift(&editing.pens, nullptr, true, HighestPenKeyNamed(port.elements));
      }
      referred.insert(pen->key);
      CopyFixedText(name.c_str(), pen->name);
      pen->width = static_cast<std::int32_t>(ParseFixedPoint(form.pens.GetCell(kPenWidth, row, 0).c_str(), 1));
      pen->style = static_cast<std::uint8_t>(cellNumber(form.pens, kPenStyleNo, row));
      pen->colour = static_cast<std::int32_t>(static_cast<std::uint32_t>(cellNumber(form.pens, kPenColourValue, row)));
    }
    // The keys are collected first because DeleteStift works on the very list being walked.
    std::vector<std::int32_t> unreferenced;
    for (const Stiftdefinition* pen = editing.pens; pen != nullptr; pen = pen->next) {
      if (referred.count(pen->key) == 0) unreferenced.push_back(pen->key);
    }
    for (std::int32_t key : unreferenced) state.DeleteStift(&editing.pens, key);
    if (port.penChoice != nullptr) {
      static constexpr const char* kBuiltIn[4] = {"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet"};
      port.penChoice->DelListe(-1);
      // Built-in entries carry the numbers 0 to 3 and the record's pens their keys, in the same
      // data field. The list is rebuilt after the deletions so that it offers no removed pen.
      for (int style = 0; style < 4; ++style) port.penChoice->AddDaten(kBuiltIn[style], style, false);
      for (const Stiftdefinition* pen = editing.pens; pen != nullptr; pen = pen->next) {
        port.penChoice->AddDaten(fixedText(pen->name), pen->key, false);
      }
      port.penChoice->SetIndex(0);
    }
    modified();
  }
  // 8. parameters (7., the alternative texts, belongs to the dialog's own table).
  if (form.changed[kParametersTable] != 0) {
    editing.parametersChanged = 1;
    Parameterdefinition** cell = &editing.parameters;
    for (int row = 2; row < rowCount(form.parameters); ++row) {
      const std::string name = form.parameters.GetCell(0, row, 0);
      if (name.empty()) continue;
      const std::string value = form.parameters.GetCell(1, row, 0);
      // AddParameter has to hang the new record at the end of the list, which is where cell
      // points; the next line dereferences it.
      if (*cell == nullptr) AddParameter(&editing.parameters, name.c_str(), value.c_str());
      Parameterdefinition& parameter = **cell;
      SetTextField(&parameter.firstText, name.c_str());
      if (value.empty()) {
        parameter.secondText = TextField{};
      } else {
        SetTextField(&parameter.secondText, value.c_str());
      }
      cell = &parameter.next;
    }
    // Removes records left over when the table has fewer named rows than the old list.
    freeFrom(cell);
    modified();
  }
  return result;
}

void PenCellChanged(TableModel& pens, int row, int col, const std::string& text,
                    const std::function<bool(std::uint32_t& colour)>& colourDialog) {
  const auto r = static_cast<unsigned>(row);
  // The defaults must be filled in before EntryRowTyped runs: it appends a row, after which this
  // one is no longer the last. The changed column is left out so that the typed text survives. The
  // key cell stays empty, which makes ApplySymbolProperties create a pen.
  if (row == rowCount(pens) - 1 && !text.empty()) {
    if (col != kPenName) pens.SetCell(r, kPenName, "Stift " + std::to_string(row + 2));
    if (col != kPenWidth) pens.SetCell(r, kPenWidth, "   0,2");
    if (col != kPenStyle) {
      pens.SetCell(r, kPenStyle, kPenStyles[0]);
      pens.SetCell(r, kPenStyleNo, "0");
    }
    if (col != kPenColour) {
      pens.SetCell(r, kPenColour, kPenColours[0].name);
      pens.SetCell(r, kPenColourValue, "0");
    }
  }
  EntryRowTyped(pens, row, text);
  if (col == kPenStyle) {
    for (int style = 0; style < 4; ++style) {
      if (text == kPenStyles[style]) pens.SetCell(r, kPenStyleNo, std::to_string(style));
    }
  } else if (col == kPenColour) {
    if (text == kPenColours[kCustomColour].name) {
      // The dialog starts from the row's present colour, or 0 if the cell is empty. On cancel the
      // hidden value stays as it was.
      std::uint32_t colour = static_cast<std::uint32_t>(cellNumber(pens, kPenColourValue, row));
      if (colourDialog && colourDialog(colour)) pens.SetCell(r, kPenColourValue, std::to_string(colour));
    } else {
      for (int index = 0; index < kCustomColour; ++index) {
        if (text == kPenColours[index].name) {
          pens.SetCell(r, kPenColourValue, std::to_string(kPenColours[index].value));
          break;
        }
      }
    }
  }
}

// Works for each table with an entry row. Emptying a cell, or typing into an earlier row, adds
// nothing.
void EntryRowTyped(TableModel& table, int row, const std::string& text) {
  if (text.empty() || row != rowCount(table) - 1) return;
  table.InsertRow(rowCount(table), nullptr, 1, -1, 0);
}

AltTextKeys EditSheetAltTextKeys(const Blattdefinition& sheet) {
  AltTextKeys keys;
  for (const GraphListNode* node = sheet.graphics; node != nullptr && node->element != nullptr; node = node->next) {
    const GraphElement& element = *node->element;
    if (element.kind != ElementKind::Text || (element.text.flags & 1U) == 0 || element.text.textNumber <= 0) {
      continue;
    }
    // An element without a text of its own is listed with an empty one. Repeated numbers are kept,
    // in list order.
    keys.push_back({element.ownText ? std::string(element.ownText.get()) : std::string(), element.text.textNumber});
  }
  return keys;
}

// Follows the alternative texts' own flag, independent of the ones for options and parameters.
const Alternativtextdefinition* ShownEditAltTexts(const Bearbeitungsdefinition& editing) {
  if (editing.altTextsChanged == 0 && editing.symbol != nullptr && editing.symbol->drawing != nullptr) {
    return editing.symbol->drawing->altTexts;
  }
  return editing.altTexts;
}

// Typing into column 3 of 4 heads it "Wahl 3"; if the new column has index 4, 0x10 is added to the
// edit mask.
void AlterCellChanged(TableModel& alter, int col) {
  Tabdefinition* tab = alter.GetTabelle(0, false);
  if (tab == nullptr || col != tab->RealCols - 1) return;
  alter.SetCell(0, static_cast<unsigned>(col), "Wahl " + std::to_string(col), 0, -1, 0);
  const int added = alter.AddCol();
  if (added < 0) return;
  alter.SetCell(0, static_cast<unsigned>(added), "Neue Wahl", 0, -1, 0);
  // The mask has 32 bits, and shifting by 32 or more would be undefined.
  if (added < 32) tab->EditMask |= 1U << added;
}

std::string WahlButtonCaption(TableModel& alter) {
  const Tabdefinition* tab = alter.GetTabelle(0, false);
  if (tab == nullptr || tab->RealCols < 3) return {};
  // Names the column DeleteWahlColumn would remove; both use the same index and the same minimum
  // of three columns, so they have to change together.
  return alter.GetCell(tab->RealCols - 2, 0, 0) + " L\xF6schen";
}

bool DeleteWahlColumn(TableModel& alter) {
  const Tabdefinition* tab = alter.GetTabelle(0, false);
  if (tab == nullptr || tab->RealCols <= 2) return false;
  // The last column stays, as the place to type the next choice. With three columns, column 1
  // goes.
  alter.DeleteCol(tab->RealCols - 2);
  return true;
}

bool DeleteTableRow(TableModel& table, SymbolTable which, int row) {
  // Title, heading and out-of-range rows are left alone and still return true; false is reserved
  // for the first page.
  if (row < firstDataRow(which) || row >= rowCount(table)) return true;
  if (which == kPagesTable && row == 1) return false;
  if (row == rowCount(table) - 1) {
    // Clearing column 0 is enough, since ApplySymbolProperties skips rows without a name. Removing
    // the row would leave no place for a new entry.
    table.SetCell(static_cast<unsigned>(row), 0, "", 0, -1, 0);
  } else {
    table.DeleteRow(row);
  }
  return true;
}

}  // namespace kd
