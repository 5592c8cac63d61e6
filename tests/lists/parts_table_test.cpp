/*
 * Builds a small project in memory and checks how component IDs linked to placed symbols and
 * terminal points turn into parts rows, and how the equipment and terminal exports read the same
 * records. The tests add symbols, terminals and strips, run fill or fillExport, and compare the
 * linked rows after rowsOf has flattened them to strings. One row list is shared by these helpers,
 * so it is freed before a new fill. The generator test at the end sends the same count through
 * BuildList by way of a hook.
 */
#include "lists/parts_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lists/list_generator.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"

namespace kd {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A null head gives no rows. A cell without text and a cell with an empty text both come out as
// "", so the comparisons below cannot tell them apart.
Rows rowsOf(const ListenZeile* head) {
  Rows rows;
  for (const ListenZeile* row = head; row != nullptr; row = row->next) {
    rows.emplace_back();
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next)
      rows.back().push_back(cell->text != nullptr ? std::string(cell->text.get()) : std::string());
  }
  return rows;
}

// N is deduced from the record's array, so the bound follows the field. strncpy fills the rest
// with zeros but adds no terminator to a text of N or more characters, so the texts passed here
// must be shorter than their field.
template <std::size_t N>
void copyFixed(char (&field)[N], const char* text) {
  std::strncpy(field, text, N);
}

// A project with one installation "Anlage 1" ("=A1") of one sheet at place
// "+S1"; components 10 "Schütz", 20 "klemme", 30 "Relais" in the catalogue.
class PartsTableTest : public ::testing::Test {
 protected:
  PartsTableTest() {
    state.project = std::make_unique<Projektdefinition>();
    project = state.project.get();
    installation = addInstallation("Anlage 1", "=A1");
    sheet = addSheet(installation, "+S1");
    // "\xFC" is one byte, a Latin-1 "ü". The escape ends at the "t" because that is no hex digit;
    // a letter from a to f there would be swallowed.
    addComponent(10, "Sch\xFCtz", "DILM7", "3RT", "I-10", 500, 45, 75, 70);
    addComponent(20, "klemme", "", "", "", 0, 6, 40, 50);
    addComponent(30, "Relais", "R4", "", "", 0, 1, 2, 3);
  }

  // The rows belong to the fixture and not to the project, so the ones left by a test's last fill
  // are released here.
  ~PartsTableTest() override { FreeListRows(&rows); }

  // Appending keeps the installations in the order they were added, which the expected export rows
  // rely on. With an empty code the exports show the name instead, as "Zweite" does.
  Anlagendefinition* addInstallation(const char* name, const char* code) {
    auto* added = appendToList(project->installations, new Anlagendefinition);
    copyFixed(added->name, name);
    copyFixed(added->shortForm, code);
    return added;
  }

  static Blattdefinition* addSheet(Anlagendefinition* owner, const char* place) {
    auto* added = new Blattdefinition;
    copyFixed(added->place, place);
    // Must be read before lastSheet moves on below, or the new sheet would name itself as its
    // predecessor.
    added->previous = owner->lastSheet;
    if (owner->lastSheet != nullptr)
      owner->lastSheet->next = added;
    else
      owner->sheets = added;
    owner->lastSheet = added;
    return added;
  }

  // The last two texts are not in column order: `order` fills the article number, `internal` the
  // internal number. For component 10 the export therefore shows "I-10" under "Interne Nr" and
  // "3RT" under "Bestellnummer".
  void addComponent(ObjectId id, const char* name, const char* type, const char* order, const char* internal,
                    std::int64_t maker, int width, int height, int depth) {
    auto* component = appendToList(project->components, new Bauteildefinition);
    component->objectId = id;
    copyFixed(component->name, name);
    copyFixed(component->type, type);
    copyFixed(component->articleNumber, order);
    copyFixed(component->internalNumber, internal);
    component->manufacturerId = maker;
    component->width = width;
    component->height = height;
    component->depth = depth;
  }

  // Duplicates are kept: {10, 10, 30} makes three link records, and the count then sees component
  // 10 twice.
  static void link(IdListendefinition*& head, std::initializer_list<ObjectId> ids) {
    for (ObjectId id : ids) appendToList(head, new IdListendefinition)->id = id;
  }

  // Symbols and terminals draw their IDs from one counter that starts at 1001, so they clash
  // neither with each other nor with the catalogue IDs 10 to 30.
  SymbolListendefinition* addSymbol(Blattdefinition* on, const char* title, std::initializer_list<ObjectId> ids) {
    auto* placed = appendToList(on->placedSymbols, new SymbolListendefinition);
    placed->objectId = ++nextId;
    SetTextField(&placed->title, title);
    link(placed->idLinks, ids);
    return placed;
  }

  Blattobjekt* addTerminal(Blattdefinition* on, std::int32_t stripKey, const char* label,
                           std::initializer_list<ObjectId> ids) {
    auto* terminal = appendToList(on->sheetObjects, new Blattobjekt);
    terminal->objectId = ++nextId;
    terminal->type = SheetObjectType::TerminalPoint;
    terminal->terminal.stripKey = stripKey;
    SetTextField(&terminal->label, label);
    link(terminal->idLinks, ids);
    return terminal;
  }

  // A null title leaves the designation unset, and the terminal list then falls back to the
  // strip's name. An empty title sets an empty designation, which the parts list shows as "?".
  Klemmendefinition* addStrip(Anlagendefinition* owner, std::int32_t key, const char* name, const char* title) {
    auto* strip = appendToList(owner->terminalStrips, new Klemmendefinition);
    strip->key = key;
    copyFixed(strip->name, name);
    if (title != nullptr) SetTextField(&strip->designation, title);
    return strip;
  }

  // A null `which` counts the uses of the whole project. The default lookup is empty, and the
  // maker column then stays blank even for component 10 with its manufacturer ID 500.
  Rows fill(int mode, int variant, Anlagendefinition* which = nullptr, const ManufacturerLookup& maker = {}) {
    FreeListRows(&rows);
    FillBauteilTabelle(state, &rows, mode, variant, which, maker);
    return rowsOf(rows);
  }

  Rows fillExport(int kind, Anlagendefinition* which = nullptr) {
    FreeListRows(&rows);
    FillExportTabelle(state, &rows, kind, which);
    return rowsOf(rows);
  }

  // Owns the project, and the three pointers below lead into it. After state.project.reset() they
  // dangle, so tests do that last and pass no installation afterwards.
  EditorState state;
  Projektdefinition* project = nullptr;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  ListenZeile* rows = nullptr;
  ObjectId nextId = 1000;
};

const std::vector<std::string> kTableHeader{"Betriebsmittel", "Anzahl", "Typ",     "Interne Nr", "Bestellnummer",
                                            "Firma",          "Breite", "H\xF6he", "Tiefe"};

// Component 20 gets its two uses from a symbol and a terminal, 30 from symbols on two sheets, and
// 99 likewise. "klemme" stands before "Relais", so the sort ignores case; by byte value the small
// k would come last.
TEST_F(PartsTableTest, ExportTableCountsUsesSortsByNameAndPutsUnknownComponentsFirst) {
  addSymbol(sheet, "-K1", {10, 10, 30});  // one symbol naming a component twice counts it twice
  addSymbol(sheet, "-K2", {99, 20});
  addTerminal(sheet, 1, "1", {20, 77});
  Blattdefinition* second = addSheet(installation, "");
  addSymbol(second, "-K3", {30, 99});
  // Knows just the key 500 of component 10. The other components carry 0 and get an empty maker.
  const auto maker = [](std::int64_t key) { return key == 500 ? std::string("Hersteller A") : std::string(); };
  EXPECT_EQ(fill(PartsTableMode::ExportTable, 0, nullptr, maker),
            (Rows{kTableHeader,
                  {"", "2", "", "", "", "", "", "", ""},  // 99 and 77 have no definition:
                  {"", "1", "", "", "", "", "", "", ""},  // each goes in front of those before it
                  {"klemme", "2", "", "", "", "", "6", "40", "50"},
                  {"Relais", "2", "R4", "", "", "", "1", "2", "3"},
                  {"Sch\xFCtz", "2", "DILM7", "I-10", "3RT", "Hersteller A", "45", "75", "70"}}));
  // The heading is marked in the row record as well, which rowsOf does not carry over.
  EXPECT_EQ(rows->header, 1);
}

TEST_F(PartsTableTest, NothingWithoutRowsOrProjectAndOnlyTheGivenInstallationCounts) {
  addSymbol(sheet, "-K1", {10});
  Anlagendefinition* other = addInstallation("Zweite", "");
  addSymbol(addSheet(other, ""), "-K9", {30, 10});
  // There is no result to compare: the call has to return without writing through the null
  // pointer.
  FillBauteilTabelle(state, nullptr, PartsTableMode::ExportTable, 0, nullptr);
  // List rows have no heading and hold name, count, type, maker and order number. Component 10
  // counts once here because "-K1" belongs to the first installation; the call without an
  // installation below gives 2.
  EXPECT_EQ(fill(PartsTableMode::ListRows, 0, other),
            (Rows{{"Relais", "1", "R4", "", ""}, {"Sch\xFCtz", "1", "DILM7", "", "3RT"}}));
  EXPECT_EQ(fill(PartsTableMode::ListRows, 0),
            (Rows{{"Relais", "1", "R4", "", ""}, {"Sch\xFCtz", "2", "DILM7", "", "3RT"}}));
  state.project.reset();
  EXPECT_TRUE(fill(PartsTableMode::ExportTable, 0).empty());
}

// Variant 0 sums the uses, variant 1 puts the designations of the users in front, and variant 2
// makes one row per use and drops the count. The four links here give two rows in the first two
// variants and four in the third. "-K2 -K1" keeps the order on the sheet, while the rows
// themselves are sorted by designation.
TEST_F(PartsTableTest, ListVariantsSumOrSingleUsesWithDesignations) {
  addSymbol(sheet, "-K2", {10});
  addSymbol(sheet, "-K1", {10, 30});
  addSymbol(sheet, "", {30});  // an empty designation adds nothing
  const auto maker = [](std::int64_t) { return std::string("Firma X"); };
  EXPECT_EQ(fill(PartsTableMode::ListRows, 0, nullptr, maker),
            (Rows{{"Relais", "2", "R4", "", ""}, {"Sch\xFCtz", "2", "DILM7", "Firma X", "3RT"}}));
  EXPECT_EQ(fill(PartsTableMode::ListRows, 1, nullptr, maker),
            (Rows{{"-K1", "2", "Relais", "R4", "", ""}, {"-K2 -K1", "2", "Sch\xFCtz", "DILM7", "Firma X", "3RT"}}));
  EXPECT_EQ(fill(PartsTableMode::ListRows, 2, nullptr, maker), (Rows{{"", "Relais", "R4", "", ""},
                                                                     {"-K1", "Sch\xFCtz", "DILM7", "Firma X", "3RT"},
                                                                     {"-K1", "Relais", "R4", "", ""},
                                                                     {"-K2", "Sch\xFCtz", "DILM7", "Firma X", "3RT"}}));
}

TEST_F(PartsTableTest, SymbolOfAnOwnerElsewhereAddsTheOwnersDesignation) {
  installation->objectId = 1;
  sheet->objectId = 2;
  SymbolListendefinition* coil = addSymbol(sheet, "-K7", {});
  SymbolListendefinition* contact = addSymbol(sheet, "13", {30});
  // The reference holds the object, then its sheet, then its installation, which is why the sheet
  // and the installation get the IDs 2 and 1 above. The contact's own title "13" does not appear
  // in the row.
  contact->owner = std::make_unique<ObjectRef>(ObjectRef{coil->objectId, 2, 1});
  // "%O" gives the owner's designation, a line break and its location (none
  // here); the cell turns the break into a blank.
  EXPECT_EQ(fill(PartsTableMode::ListRows, 2), (Rows{{"-K7 ", "Relais", "R4", "", ""}}));
}

TEST_F(PartsTableTest, TerminalsNameTheirStripOncePerComponent) {
  addStrip(installation, 1, "Leiste", "-X1");
  addStrip(installation, 2, "Leer", "");
  addTerminal(sheet, 1, "1", {20});
  addTerminal(sheet, 1, "2", {20});
  addTerminal(sheet, 2, "1", {20});
  addTerminal(sheet, 7, "1", {20});  // no such strip
  // Two terminals of strip 1 name it once, but the empty designation of strip 2 and the unknown
  // key 7 each add their own "?". The count is still 4, one per terminal.
  EXPECT_EQ(fill(PartsTableMode::ListRows, 1), (Rows{{"-X1 ? ?", "4", "klemme", "", "", ""}}));
  // The single list makes an entry per use: each names its strip.
  EXPECT_EQ(fill(PartsTableMode::ListRows, 2), (Rows{{"-X1", "klemme", "", "", ""},
                                                     {"-X1", "klemme", "", "", ""},
                                                     {"?", "klemme", "", "", ""},
                                                     {"?", "klemme", "", "", ""}}));
}

TEST_F(PartsTableTest, EquipmentListSkipsSymbolsOfAnOwnerElsewhere) {
  addSymbol(sheet, "-K1", {});
  SymbolListendefinition* contact = addSymbol(sheet, "-K1", {});
  contact->owner = std::make_unique<ObjectRef>(ObjectRef{5, 6, 7});
  SymbolListendefinition* partial = addSymbol(sheet, "-Q1", {});
  // With 0 as the sheet ID the reference is incomplete, so "-Q1" is listed like a symbol without
  // an owner. The full reference {5, 6, 7} above keeps the second "-K1" out.
  partial->owner = std::make_unique<ObjectRef>(ObjectRef{5, 0, 7});
  Anlagendefinition* other = addInstallation("Zweite", "");
  addSymbol(addSheet(other, "+S2"), "-F1", {});
  EXPECT_EQ(fillExport(ExportListKind::Equipment), (Rows{{"Anlage", "Ort", "Betriebsmittel"},
                                                         {"=A1", "+S1", "-K1"},
                                                         {"=A1", "+S1", "-Q1"},
                                                         {"Zweite", "+S2", "-F1"}}));
  EXPECT_EQ(fillExport(ExportListKind::Equipment, other),
            (Rows{{"Anlage", "Ort", "Betriebsmittel"}, {"Zweite", "+S2", "-F1"}}));
}

TEST_F(PartsTableTest, TerminalListHasOneRowPerTerminalPointWithItsStrip) {
  // Symbols must add nothing to the terminal list, however many stand on the sheet; neither may
  // the busbar point below.
  for (int i = 0; i < 10; ++i) addSymbol(sheet, "-K", {10});
  addStrip(installation, 1, "Leiste", "-X1");
  addStrip(installation, 2, "Nur Name", nullptr);
  addTerminal(sheet, 1, "4", {});
  addTerminal(sheet, 2, "5", {});
  addTerminal(sheet, 3, "6", {});
  addTerminal(sheet, 1, "%A-X1", {});  // the installation code needs the terminal's installation
  auto* busbar = appendToList(sheet->sheetObjects, new Blattobjekt);
  busbar->type = SheetObjectType::BusbarPoint;
  // The strip column shows the designation, else the name, and stays empty for key 3, which has no
  // strip. In the last label "%A" has become the installation's "=A1".
  EXPECT_EQ(fillExport(ExportListKind::Terminals), (Rows{{"Anlage", "Ort", "Klemmleiste", "Klemmenindex"},
                                                         {"=A1", "+S1", "-X1", "4"},
                                                         {"=A1", "+S1", "Nur Name", "5"},
                                                         {"=A1", "+S1", "", "6"},
                                                         {"=A1", "+S1", "-X1", "=A1-X1"}}));
  state.project.reset();
  // Without a project the heading still comes, unlike the parts table, which then has no rows.
  EXPECT_EQ(fillExport(ExportListKind::Terminals), (Rows{{"Anlage", "Ort", "Klemmleiste", "Klemmenindex"}}));
}

TEST_F(PartsTableTest, TerminalListNamesTheStripOfEveryTerminalOfARow) {
  // Regression: a row of terminals of one strip with "Gruppenautomatik" names
  // the strip only at its first terminal on the sheet; the list took that
  // shortening over ("-X1.1", "2", "3").
  addStrip(installation, 1, "Leiste", "-X1");
  for (std::int32_t x : {100, 200, 300}) {
    Blattobjekt* terminal = addTerminal(sheet, 1, "%O%B.%C", {});
    terminal->x = x;
    terminal->y = 500;
    // Gives the numbers 1, 2 and 3, which end the expected labels: x 200 becomes 2 and "-X1.2".
    terminal->terminal.number = x / 100;
    terminal->terminal.groupAutomatic = 1;
  }
  EXPECT_EQ(fillExport(ExportListKind::Terminals), (Rows{{"Anlage", "Ort", "Klemmleiste", "Klemmenindex"},
                                                         {"=A1", "+S1", "-X1", "-X1.1"},
                                                         {"=A1", "+S1", "-X1", "-X1.2"},
                                                         {"=A1", "+S1", "-X1", "-X1.3"}}));
}

TEST_F(PartsTableTest, ComponentNameByIdFromTheCatalogue) {
  EXPECT_EQ(GetBauteilName(state, 30), std::optional<std::string>("Relais"));
  EXPECT_EQ(GetBauteilName(state, 0), std::nullopt);
  EXPECT_EQ(GetBauteilName(state, 31), std::nullopt);
  std::memset(project->components->name, 'A', sizeof project->components->name);  // a full field stays in bounds
  // The 40 bytes of the first component's name hold no terminating zero now, so the reader has to
  // stop at the end of the field.
  EXPECT_EQ(GetBauteilName(state, 10), std::optional<std::string>(std::string(40, 'A')));
  state.project.reset();
  EXPECT_EQ(GetBauteilName(state, 30), std::nullopt);
}

TEST_F(PartsTableTest, PartsListOfTheGeneratorTakesItsRowsFromTheCount) {
  addSymbol(sheet, "-K1", {30, 10});
  ListHooks hooks;
  hooks.fillPartsRows = MakePartsRowsHook(state);
  ListenDaten* data = BuildList(state, project, installation, ListenArt::PartsList, 1, 0, hooks);
  ASSERT_NE(data, nullptr);
  // The columns are those of list variant 1 with a heading in front. The links were given as 30,
  // 10, yet 10 comes first, and the maker is blank because the hook was made without a lookup.
  EXPECT_EQ(rowsOf(data->rows),
            (Rows{{"Betriebsmittelkennzeichen", "Menge", "Bezeichnung", "Typnummer", "Hersteller", "Bestellnummer"},
                  {"-K1", "1", "Sch\xFCtz", "DILM7", "", "3RT"},  // equal designations in ID order
                  {"-K1", "1", "Relais", "R4", "", ""}}));
}

}  // namespace
}  // namespace kd
