/*
 * Checks the plan of a terminal strip, in which every listed terminal is a row with the targets of
 * its wires on either side and links to the rows it is bridged with. The tests place terminals,
 * symbols and wires on one sheet, and build runs the generator with the program's own row hook, in
 * the new or the old form. The results are read from the rows after the three heading rows, and
 * error reports from the scripted UI services. The last tests call the usage table and the bridge
 * functions directly.
 */
#include "lists/terminal_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/table/table_model.h"
#include "lists/list_generator.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/text_metrics.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// One installation (10 current paths of 185 from x 200) with strip X1 (key
// 7) on sheet 1; terminals and wires are added by the tests.
class TerminalPlanTest : public ::testing::Test {
 protected:
  TerminalPlanTest() {
    state.project = std::make_unique<Projektdefinition>();
    installation = appendToList(state.project->installations, new Anlagendefinition);
    installation->objectId = 11;
    installation->paperWidth = 2100;
    installation->paperHeight = 2970;
    installation->marginLeft = 200;
    installation->marginRight = 50;
    installation->currentPathCount = 10;
    sheet = new Blattdefinition;
    sheet->objectId = 21;
    // The expected texts show 256 as sheet 1, and the 512 of a later test as sheet 2.
    sheet->number = 256;
    // With -1 the paths come from the installation: (2100 - 200 - 50) / 10 = 185 each. Path 1
    // spans x 200 to 385, path 2 up to 570 and path 3 up to 755, so the symbols at 215, 420 and
    // 600 lie in paths 1, 2 and 3.
    sheet->currentPathCount = -1;
    sheet->flags = SheetFlag::Portrait;
    installation->sheets = installation->lastSheet = sheet;
    strip = appendToList(installation->terminalStrips, new Klemmendefinition);
    strip->key = 7;
    strip->owner = installation;
    SetTextField(&strip->designation, "X1");
  }

  // A terminal needs two records: the point on the sheet and an entry in the strip that refers to
  // it by point and sheet ID. The order of the calls is thus the strip order, which decides
  // between terminals with equal sort keys.
  Blattobjekt* addTerminal(ObjectId id, const char* label, int number, int level = 1, std::int32_t x = 210,
                           std::int32_t y = 1000) {
    auto* point = appendToList(sheet->sheetObjects, new Blattobjekt);
    point->objectId = id;
    point->type = SheetObjectType::TerminalPoint;
    point->x = x;
    point->y = y;
    point->terminal.stripKey = strip->key;
    point->terminal.number = number;
    point->terminal.level = static_cast<std::uint8_t>(level);
    SetTextField(&point->label, label);
    auto* entry = appendToList(strip->entries, new Klemmfolgedefinition);
    entry->terminalPointId = id;
    entry->sheetId = sheet->objectId;
    return point;
  }

  SymbolListendefinition* addSymbol(ObjectId id, const char* title, std::int32_t x) {
    auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    placed->objectId = id;
    placed->x = x;
    SetTextField(&placed->title, title);
    return placed;
  }

  // A wire from `startKind`/`start` through the given points to `endKind`/`end`.
  Verbindungsdefinition* addWire(std::uint8_t startKind, ObjectId start, std::uint8_t endKind, ObjectId end,
                                 std::vector<std::pair<int, int>> route, bool bridge = false, ObjectId id = 0) {
    // The route runs from end 1 to end 2. Its first or last two points therefore tell on which
    // side the wire meets the terminal at that end, so a test must give them to match. The ID
    // matters only for a wire that others join.
    auto* wire = appendToList(sheet->connections, new Verbindungsdefinition);
    wire->objectId = id;
    wire->end1Kind = startKind;
    wire->end1Target = start;
    wire->end2Kind = endKind;
    wire->end2Target = end;
    // Bit 0x100 marks a bridge, which links rows of the plan instead of showing up as a target.
    wire->flags = bridge ? 0x100 : 0;
    for (const auto& [x, y] : route) {
      auto* point = appendToList(wire->routePoints, new Verbindungspunkt);
      point->x = x;
      point->y = y;
    }
    return wire;
  }

  Verbindungsdefinition* bridge(ObjectId a, ObjectId b) {
    return addWire(EndKind::TerminalPoint, a, EndKind::TerminalPoint, b, {{210, 1000}, {300, 1000}}, true);
  }

  // Copies without a bound, so the name must fit the sheet's fixed field together with its
  // terminator.
  void copyName(const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) sheet->name[i] = name[i];
    sheet->name[i] = '\0';
  }

  ListenDaten* build(bool newForm = true) {
    state.project->terminalPlanMode = newForm ? 1 : 0;
    // The program's own hook: it takes the form from the header rows the generator made.
    ListHooks hooks;
    hooks.fillTerminalRows = MakeTerminalRowsHook(state);
    // The tests write straight into the records, so the history is told of a change before each
    // build, including the second one in a test.
    state.undoHistory->MarkModified();
    return BuildList(state, state.project.get(), installation, ListenArt::TerminalPlan, strip->key, 0, hooks);
  }

  // The data rows (after the three header rows).
  static std::vector<const ListenZeile*> dataRows(const ListenDaten* data) {
    std::vector<const ListenZeile*> rows;
    int index = 0;
    for (const ListenZeile* row = data->rows; row != nullptr; row = row->next, ++index)
      if (index >= 3) rows.push_back(row);
    return rows;
  }

  static std::vector<std::string> cellsOf(const ListenZeile* row) {
    std::vector<std::string> cells;
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next)
      cells.push_back(cell->text != nullptr ? std::string(cell->text.get()) : std::string());
    return cells;
  }

  // at() throws if a row has too few cells instead of reading past them. Column 4 holds the
  // terminal's designation in both forms.
  static std::vector<std::string> column(const ListenDaten* data, std::size_t index) {
    std::vector<std::string> texts;
    for (const ListenZeile* row : dataRows(data)) texts.push_back(cellsOf(row).at(index));
    return texts;
  }

  test::ScriptedUiServices ui;
  EditorState state;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  Klemmendefinition* strip = nullptr;
};

TEST_F(TerminalPlanTest, StripWithoutTerminalsGivesNoDataRows) {
  ListenDaten* data = build();
  // A strip without entries still gives list data with its heading, and no error is reported.
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(dataRows(data).empty());
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TerminalPlanTest, NewFormOrdersByNumberAndLevelKeepingStripOrderForEqualKeys) {
  addTerminal(1, "A", 1, 1);
  addTerminal(2, "B", 1, 1);
  addTerminal(3, "C", 2, 1);
  addTerminal(4, "D", 1, 2);
  ListenDaten* data = build();
  // The number sorts first, then the level: A and B are both 1/1 and stay in strip order, D
  // follows with 1/2, and C comes last with 2/1 although it was added before D.
  EXPECT_EQ(column(data, 4), (std::vector<std::string>{"A", "B", "D", "C"}));
  const std::vector<const ListenZeile*> rows = dataRows(data);
  EXPECT_EQ(rows[2]->terminalPointId, 4u);
  EXPECT_EQ(rows[2]->level, 2);
  EXPECT_EQ(cellsOf(rows[0]).size(), 9u);
}

TEST_F(TerminalPlanTest, ARowOfTerminalsOfTheStripIsListedWithTheStripsName) {
  // Regression: with "Gruppenautomatik" the sheet names the strip only at the
  // first terminal of a row, and the plan read "X1.1", "2", "3".
  for (int number : {1, 2, 3}) addTerminal(number, "%O%B.%C", number, 1, 100 * number)->terminal.groupAutomatic = 1;
  EXPECT_EQ(column(build(), 4), (std::vector<std::string>{"X1.1", "X1.2", "X1.3"}));
}

// The numbers 1, 2, 3 would put "X1.10" first, so this form does not use them. Length decides
// before the text does: "X1.9" has four characters and "X1.10" five, where a plain text comparison
// would turn them round.
TEST_F(TerminalPlanTest, OldFormOrdersByDesignationShorterFirst) {
  addTerminal(1, "X1.10", 1);
  addTerminal(2, "X1.9", 2);
  addTerminal(3, "X1.2", 3);
  ListenDaten* data = build(false);
  EXPECT_EQ(column(data, 4), (std::vector<std::string>{"X1.2", "X1.9", "X1.10"}));
  // The old form has eight cells per row, the new one nine.
  EXPECT_EQ(cellsOf(dataRows(data)[0]), (std::vector<std::string>{"", "", "", "", "X1.2", "", "", ""}));
}

TEST_F(TerminalPlanTest, WireUpwardsShowsUnderVonZielAlsoWithTargetSwap) {
  Blattobjekt* point = addTerminal(1, "1", 1);
  addSymbol(50, "K1", 215);
  addWire(EndKind::TerminalPoint, 1, EndKind::Pin, 50, {{210, 1000}, {210, 500}});
  // The wire leaves towards smaller y, and its target fills the cells before the designation:
  // name, pin label, then sheet and path. K1 at x 215 lies in path 1 of sheet 1, hence "1/1".
  const std::vector<std::string> expected{"", "K1", "", "1/1", "1", "", "", "", ""};
  EXPECT_EQ(cellsOf(dataRows(build())[0]), expected);
  // For a single upward wire this bit must not move the target to the other side.
  point->terminal.flags = 0x08;
  EXPECT_EQ(cellsOf(dataRows(build())[0]), expected);
}

TEST_F(TerminalPlanTest, SymbolTargetShowsThePinLabelOfItsDefinition) {
  auto* definition = new Symboldefinition;
  definition->objectId = 601;
  definition->drawing = std::make_unique<GraphDaten>();
  GraphElement pin;
  pin.kind = ElementKind::Kontakt;
  pin.contact.pinNumber = 2;
  // The pin leads to its label by number: pin 2 names text 2, the text element with that number
  // refers to the second field of the text block, and that field is "A2".
  pin.contact.labelText = 2;
  GraphElement label;
  label.kind = ElementKind::Text;
  label.text.textNumber = 2;
  definition->drawing->elements.push_back(std::move(pin));
  definition->drawing->elements.push_back(std::move(label));
  const char fields[] = "K\0A2\0";
  // The length drops the zero that the compiler adds to the literal but keeps the two written
  // inside, which end the fields "K" and "A2".
  definition->drawing->textBlock.assign(fields, fields + sizeof(fields) - 1);
  state.project->symbols = definition;
  addTerminal(1, "1", 1);
  addSymbol(50, "K1", 215)->symbolId = 601;
  Verbindungsdefinition* wire = addWire(EndKind::TerminalPoint, 1, EndKind::Pin, 50, {{210, 1000}, {210, 500}});
  // Selects the pin at the symbol's end of the wire; the terminal is at end 1.
  wire->end2Number = 2;
  EXPECT_EQ(cellsOf(dataRows(build())[0]), (std::vector<std::string>{"", "K1", "A2", "1/1", "1", "", "", "", ""}));
  wire->end2Number = 3;  // no such pin: no label
  EXPECT_EQ(cellsOf(dataRows(build())[0])[2], "");
}

TEST_F(TerminalPlanTest, VonAndNachZielBySide) {
  addTerminal(1, "1", 1);
  addSymbol(50, "K1", 215);  // path 1
  addSymbol(51, "K2", 420);  // path 2
  addSymbol(52, "K3", 600);  // path 3
  // Side 1 first in the list, then side 3 (downwards), then side 0 (upwards).
  addWire(EndKind::TerminalPoint, 1, EndKind::Pin, 52, {{210, 1000}, {100, 1000}});
  // The terminal is at end 2 here, so the side follows from the last two points: the neighbour at
  // y 1500 lies below the terminal at 1000.
  addWire(EndKind::Pin, 51, EndKind::TerminalPoint, 1, {{210, 1500}, {210, 1000}});
  addWire(EndKind::TerminalPoint, 1, EndKind::Pin, 50, {{210, 1000}, {210, 500}});
  // Three wires compete for two places. The upward one gives K1 before the designation, the
  // downward one gives K2 after it, and K3 on side 1 is dropped although its wire comes first in
  // the list.
  EXPECT_EQ(cellsOf(dataRows(build())[0]), (std::vector<std::string>{"", "K1", "", "1/1", "1", "", "K2", "", "1/2"}));
  // Without the downward wire the side-1 wire becomes "Nach Ziel".
  freeList(sheet->connections->next);
  // The first wire, the one to K3, must end the chain again before addWire appends to it. The
  // upward wire to K1 went with the rest and is added anew.
  sheet->connections->next = nullptr;
  addWire(EndKind::TerminalPoint, 1, EndKind::Pin, 50, {{210, 1000}, {210, 500}});
  EXPECT_EQ(cellsOf(dataRows(build())[0]), (std::vector<std::string>{"", "K1", "", "1/1", "1", "", "K3", "", "1/3"}));
}

TEST_F(TerminalPlanTest, TargetTextsOfBusbarsOtherStripsAndFunctionColumn) {
  Blattobjekt* point = addTerminal(1, "1", 1);
  auto* description = appendToList(sheet->pathDescriptions, new Pfadbeschreibungsdefinition);
  description->pathNumber = 1;
  // The length leaves out the final zero, so the buffer has seven bytes for six characters.
  description->textLength = 6;
  description->text.reset(new char[7]{'M', 'o', 't', 'o', 'r', '1', '\0'});
  auto* busbar = appendToList(installation->busbars, new Schienendefinition);
  busbar->objectId = 70;
  std::copy_n("Netz", 5, busbar->name);
  SetTextField(&busbar->abbreviation, "L1");
  auto* busbarPoint = appendToList(sheet->sheetObjects, new Blattobjekt);
  busbarPoint->objectId = 71;
  busbarPoint->type = SheetObjectType::BusbarPoint;
  busbarPoint->x = 420;
  busbarPoint->busbar.busbarId = 70;
  auto* other = appendToList(installation->terminalStrips, new Klemmendefinition);
  other->key = 8;
  other->owner = installation;
  SetTextField(&other->designation, "X2");
  auto* foreign = appendToList(sheet->sheetObjects, new Blattobjekt);
  foreign->objectId = 80;
  foreign->x = 600;
  foreign->terminal.stripKey = 8;
  SetTextField(&foreign->label, "X2.5");
  addWire(EndKind::TerminalPoint, 1, EndKind::BusbarPoint, 71, {{210, 1000}, {210, 500}});
  addWire(EndKind::TerminalPoint, 1, EndKind::TerminalPoint, 80, {{210, 1000}, {210, 1500}});
  // The busbar shows its abbreviation with the name in brackets, the other strip its designation
  // and the terminal's label. "Motor1" comes from the description of path 1, where the terminal
  // stands at x 210.
  EXPECT_EQ(cellsOf(dataRows(build())[0]),
            (std::vector<std::string>{"Motor1", "L1 (Netz)", "", "1/2", "1", "", "X2", "X2.5", "1/3"}));
  // A function text of the terminal itself goes before the description of its path.
  point->function = std::make_unique<TextField>();
  SetTextField(point->function.get(), "Pumpe");
  EXPECT_EQ(cellsOf(dataRows(build())[0]).front(), "Pumpe");
}

// The plan has to go from the marker on the first sheet through its three IDs to marker 91 on the
// far sheet, and from there along the far wire to K5. Both ends of that path must exist, so the
// test builds a second installation with the same path geometry.
TEST_F(TerminalPlanTest, CrossReferenceTargetComesFromTheMarkedSheet) {
  auto* far = appendToList(state.project->installations, new Anlagendefinition);
  far->objectId = 12;
  far->paperWidth = 2100;
  far->marginLeft = 200;
  far->marginRight = 50;
  far->currentPathCount = 10;
  std::copy_n("=B", 3, far->shortForm);
  auto* farSheet = new Blattdefinition;
  farSheet->objectId = 22;
  farSheet->number = 512;
  farSheet->currentPathCount = -1;
  farSheet->flags = SheetFlag::Portrait;
  far->sheets = far->lastSheet = farSheet;
  auto* target = appendToList(farSheet->sheetObjects, new Blattobjekt);
  target->objectId = 91;
  target->type = SheetObjectType::CrossReference;
  auto* placed = appendToList(farSheet->placedSymbols, new SymbolListendefinition);
  placed->objectId = 92;
  placed->x = 420;
  SetTextField(&placed->title, "K5");
  auto* farWire = appendToList(farSheet->connections, new Verbindungsdefinition);
  farWire->end1Kind = EndKind::CrossReference;
  farWire->end1Target = 91;
  farWire->end2Kind = EndKind::Pin;
  farWire->end2Target = 92;

  addTerminal(1, "1", 1);
  auto* marker = appendToList(sheet->sheetObjects, new Blattobjekt);
  marker->objectId = 90;
  marker->type = SheetObjectType::CrossReference;
  marker->crossReference.targetInstallationId = 12;
  marker->crossReference.targetSheetId = 22;
  marker->crossReference.targetMarkerId = 91;
  addWire(EndKind::TerminalPoint, 1, EndKind::CrossReference, 90, {{210, 1000}, {210, 500}});
  // "=B/2/2" is the far installation's short form, its sheet 2 and path 2, since K5 stands at x
  // 420.
  EXPECT_EQ(cellsOf(dataRows(build())[0]), (std::vector<std::string>{"", "K5", "", "=B/2/2", "1", "", "", "", ""}));
  // A marker whose target is gone still takes the side, with empty texts.
  target->objectId = 93;
  // Marker 91 can no longer be found after the new ID. K5 and the far location disappear, and "1"
  // is what remains in the location cell.
  EXPECT_EQ(cellsOf(dataRows(build())[0]), (std::vector<std::string>{"", "", "", "1", "1", "", "", "", ""}));
}

// The bridges are drawn from A to C and from B to C, yet the plan links neighbours: A to B and B
// to C. The rows of A and B therefore carry a link, C ends the chain with 0, and D has no bridge
// at all.
TEST_F(TerminalPlanTest, BridgesOfAGroupBecomeAChainDownThePlan) {
  addTerminal(1, "A", 1);
  addTerminal(2, "B", 2);
  addTerminal(3, "C", 3);
  addTerminal(4, "D", 4);
  bridge(1, 3);  // reaches C from the right (side 1)
  addWire(EndKind::TerminalPoint, 2, EndKind::TerminalPoint, 3, {{210, 1000}, {100, 1000}}, true);  // side 2 of C
  ListenDaten* data = build();
  const std::vector<const ListenZeile*> rows = dataRows(data);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(BridgeLink(*rows[0]), 1);
  EXPECT_EQ(BridgeLink(*rows[1]), 2);
  EXPECT_EQ(BridgeLink(*rows[2]), 0);
  EXPECT_EQ(BridgeLink(*rows[3]), 0);
  // Bridges never show as targets.
  EXPECT_EQ(cellsOf(rows[2]), (std::vector<std::string>{"", "", "", "", "C", "", "", "", ""}));
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TerminalPlanTest, BridgeThroughJunctionIsRecordedFromBothEnds) {
  addTerminal(1, "A", 1);
  addTerminal(2, "B", 2, 1, 210, 1200);
  // B's wire runs down from B; A's bridge ends on it at (210, 1300).
  addWire(EndKind::TerminalPoint, 2, EndKind::Free, 0, {{210, 1200}, {210, 1400}}, false, 900);
  // The target is the ID 900 of B's wire and not a terminal. The end point (210, 1300) lies on
  // that wire between y 1200 and 1400, so following it leads to B.
  auto* wire = addWire(EndKind::TerminalPoint, 1, EndKind::Junction, 900,
                       {{210, 1000}, {100, 1000}, {100, 1300}, {210, 1300}}, true);
  wire->flags |= 0x40;  // B's wire runs towards larger y: the junction continues to its start, B
  ListenDaten* data = build();
  const std::vector<const ListenZeile*> rows = dataRows(data);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(BridgeLink(*rows[0]), 1);
  // The old form links no bridges and reports none as unmatched.
  data = build(false);
  // The form is chosen anew for each build, so the same records now give rows without links.
  EXPECT_EQ(BridgeLink(*dataRows(data)[0]), 0);
  EXPECT_EQ(dataRows(data)[1]->bridges, nullptr);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TerminalPlanTest, UnmatchedBridgeIsReported) {
  addTerminal(1, "A", 1);
  addTerminal(2, "B", 2, 1, 400);
  addSymbol(50, "K1", 215);
  // B's side 1 is already taken by a symbol wire, so only A records the bridge.
  addWire(EndKind::TerminalPoint, 2, EndKind::Pin, 50, {{400, 1000}, {300, 1000}});
  // This route reaches B at x 400 through x 300, the same side on which the wire to K1 leaves.
  // That wire was added first and keeps the place.
  addWire(EndKind::TerminalPoint, 1, EndKind::TerminalPoint, 2, {{210, 1000}, {300, 1000}, {400, 1000}}, true);
  ListenDaten* data = build();
  EXPECT_EQ(BridgeLink(*dataRows(data)[0]), 0);
  // One message is expected for the whole plan, and the row of A must not keep a half-made link.
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler bei der Initialisierung der Klemmenbrücken");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
}

TEST_F(TerminalPlanTest, TerminalMovedToAnotherStripIsMarkedStale) {
  addTerminal(1, "A", 1);
  Blattobjekt* moved = addTerminal(2, "B", 2);
  // The strip still has an entry for B while the terminal itself names strip 8. The entry alone
  // therefore does not make a row.
  moved->terminal.stripKey = 8;
  ListenDaten* data = build();
  EXPECT_EQ(column(data, 4), (std::vector<std::string>{"A"}));
  EXPECT_EQ(strip->entries->next->freeFlag, 1);
  // Putting the key back does not bring B back: the build before set the entry's freeFlag, and the
  // entry stays out of the plan.
  moved->terminal.stripKey = strip->key;
  EXPECT_EQ(column(build(), 4), (std::vector<std::string>{"A"}));
}

TEST_F(TerminalPlanTest, UsageTableListsTerminalsWithTheirSheet) {
  FixedTextMetrics metrics{96, 50};
  TableModel table(metrics);
  // Without a strip the table has just its heading row.
  FillKlemmenTabelle(state, table, sheet, nullptr, true);
  EXPECT_EQ(table.GetRowCount(true, 0), 1);
  EXPECT_EQ(table.GetCell(1, 0, 0), "Verwendung auf Blatt");
  copyName("Steuerung");
  addTerminal(1, "X1.2", 2);
  addTerminal(2, "X1.1", 1);
  FillKlemmenTabelle(state, table, sheet, strip, true);
  // The heading and two terminals. "X1.2" was added first but is listed second, and the sheet
  // appears as its name with the number 1 in brackets.
  ASSERT_EQ(table.GetRowCount(true, 0), 3);
  EXPECT_EQ(table.GetCell(0, 0, 0), "Klemme");
  EXPECT_EQ(table.GetCell(0, 1, 0), "X1.1");
  EXPECT_EQ(table.GetCell(1, 1, 0), "Steuerung (1)");
  EXPECT_EQ(table.GetCell(0, 2, 0), "X1.2");
}

TEST(TerminalBridges, InconsistentLinkIsReportedAsLogicError) {
  test::ScriptedUiServices ui;
  ListenZeile* rows = nullptr;
  for (int i = 0; i < 5; ++i) InsertListRow(&rows, nullptr, false, -1);
  // Skips three rows, as many as a plan has for its heading, so a and b stand where the terminals
  // 1 and 2 belong.
  ListenZeile* a = rows->next->next->next;
  ListenZeile* b = a->next;
  // A records its bridge to B twice; B once back.
  RowBridges(a, true)->entries = new BrueckenEintrag{1, 2, new BrueckenEintrag{1, 2, nullptr}};
  RowBridges(b, true)->entries = new BrueckenEintrag{2, 1, nullptr};
  // The two directions disagree: two records lead from 1 to 2 but just one leads back. This has to
  // give the result 2 and a message of its own, different from the one for an unmatched bridge.
  EXPECT_EQ(InitKlemmenBruecken(rows), 2);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler beim Initialisieren der Brücken der Klemmenleiste");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler in der Programmlogik!");
  FreeListRows(&rows);
}

// Terminal 1 is to be replaced by 2 in the bridge to 3. The list's first record then starts at 2,
// and in the row whose records start at 3 the one that led back to 1 now leads to 2. Both ends
// have to change together, or the two directions would no longer match.
TEST(TerminalBridges, RetargetMovesBothEndsToTheGivenTerminal) {
  ListenZeile* rows = nullptr;
  for (int i = 0; i < 2; ++i) InsertListRow(&rows, nullptr, false, -1);
  RowBridges(rows->next, true)->entries = new BrueckenEintrag{3, 5, new BrueckenEintrag{3, 1, nullptr}};
  BrueckenEintrag list{1, 3, new BrueckenEintrag{1, 9, nullptr}};
  RetargetBridges(&list, rows, 2);
  EXPECT_EQ(list.from, 2u);
  EXPECT_EQ(RowBridges(rows->next, false)->entries->next->to, 2u);
  EXPECT_EQ(list.next->from, 1u);  // no row starts at 9: left alone
  // The first record is a local variable, so only the second one, made with new, is deleted.
  delete list.next;
  FreeListRows(&rows);
}

}  // namespace
}  // namespace kd
