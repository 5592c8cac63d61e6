/*
 * Checks how BuildList turns an installation into rows of cells plus one flat text buffer, and
 * when it may hand out a stored list again. The fixture links sheets and symbols by hand, build()
 * asks for a list, and rowsOf() flattens the linked rows for comparison. Lists are kept in the
 * project's cache, and a rebuild refills the same record, so a pointer from an earlier build()
 * stays usable. Model fields are changed directly here, so a test calls moveStamp(), or sets the
 * flag of the sheet index, before it expects new content. TSort, the row functions and the
 * clearing of the cache are tested as well.
 */
#include "lists/list_generator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"

namespace kd {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A cell without text reads as an empty string here, so these comparisons cannot tell a null text
// from an empty one.
Rows rowsOf(const ListenDaten* data) {
  Rows rows;
  for (const ListenZeile* row = data->rows; row != nullptr; row = row->next) {
    rows.emplace_back();
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next)
      rows.back().push_back(cell->text != nullptr ? std::string(cell->text.get()) : std::string());
  }
  return rows;
}

// A project with one portrait installation of 10 current paths, 185 wide,
// the first starting at x 200.
class ListGeneratorTest : public ::testing::Test {
 protected:
  // The path width follows from these values: 2100 less the margins 200 and 50 leaves 1850, and 10
  // paths share it at 185 each. addSymbol relies on the same numbers, so change them together.
  ListGeneratorTest() {
    installation = appendToList(project.installations, new Anlagendefinition);
    // The owner references in the tests name this id as their third value.
    installation->objectId = 11;
    installation->paperWidth = 2100;
    installation->paperHeight = 2970;
    installation->marginLeft = 200;
    installation->marginRight = 50;
    installation->currentPathCount = 10;
  }

  // The number holds the main number times 256 plus the sub-number: 3 * 256 + 1 is shown as "3.1",
  // 256 as "1".
  Blattdefinition* addSheet(ObjectId id, std::uint32_t number, const char* name = "") {
    auto* sheet = new Blattdefinition;
    sheet->objectId = id;
    sheet->number = number;
    // With -1 the sheet uses the 10 paths of the installation. 0 is different: it counts as a
    // sheet without paths.
    sheet->currentPathCount = -1;
    sheet->flags = SheetFlag::Portrait;
    copyFixed(sheet->name, name);
    // The old last sheet is read here and linked below before lastSheet moves on; otherwise the
    // new sheet would point to itself.
    sheet->previous = installation->lastSheet;
    if (installation->lastSheet != nullptr)
      installation->lastSheet->next = sheet;
    else
      installation->sheets = sheet;
    installation->lastSheet = sheet;
    return sheet;
  }

  // Copies at most 50 characters, which leaves the last of the 51 bytes for the terminator.
  static void copyFixed(char (&field)[51], const char* text) {
    std::size_t i = 0;
    for (; text[i] != '\0' && i < 50; ++i) field[i] = text[i];
    field[i] = '\0';
  }

  // A placed symbol in current path `path` (1-based).
  static SymbolListendefinition* addSymbol(Blattdefinition* sheet, ObjectId id, const char* title, int path) {
    auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    placed->objectId = id;
    // Puts the symbol 10 units inside its path, clear of the border: path 7 gives 200 + 1110 + 10
    // = 1320, and that path runs from 1310 to 1495.
    placed->x = 200 + 185 * (path - 1) + 10;
    // A null title leaves the field untouched, which differs from setting an empty text.
    if (title != nullptr) SetTextField(&placed->title, title);
    return placed;
  }

  ListenDaten* build(std::uint8_t kind, std::int32_t a = 0, std::int32_t b = 0, const ListHooks& hooks = {}) {
    return BuildList(state, &project, installation, kind, a, b, hooks);
  }

  // Stands for an edit made by the user: lists that follow the change stamp are rebuilt at the
  // next build().
  void moveStamp() { state.undoHistory->MarkModified(); }

  EditorState state;
  Projektdefinition project;
  Anlagendefinition* installation = nullptr;
};

// Insert returns the position taken. "2/7" is shorter than "10/1" and goes to 0, the first "3/4"
// follows it at 1, the second goes behind its equal at 2, and the empty text goes to the front.
// Comparing the length first puts sheet 2 before sheet 10 without parsing numbers.
TEST(TSort, KeepsShorterTextsFirstAndEqualTextsInInsertionOrder) {
  TSort sort;
  EXPECT_EQ(sort.Insert("10/1"), 0);
  EXPECT_EQ(sort.Insert("2/7"), 0);
  EXPECT_EQ(sort.Insert("3/4"), 1);
  EXPECT_EQ(sort.Insert("3/4"), 2);
  EXPECT_EQ(sort.Insert(""), 0);
  int total = -1;
  char* joined = sort.Join(false, &total);
  ASSERT_NE(joined, nullptr);
  EXPECT_STREQ(joined, "2/7 3/4 3/4 10/1");
  // 13 characters of text and 3 spaces; the empty text adds neither a character nor a space.
  EXPECT_EQ(total, 16);
  // With false the joined text belongs to the caller, who must free it as an array.
  delete[] joined;
}

TEST(TSort, JoinOfOnlyEmptyTextsGivesNull) {
  TSort sort;
  // Starts at -1 so that the 0 expected below must have been written by Join.
  int total = -1;
  EXPECT_EQ(sort.Join(true, &total), nullptr);
  EXPECT_EQ(total, 0);
  sort.Insert("");
  // The length pointer may be null when the caller does not need it.
  EXPECT_EQ(sort.Join(true, nullptr), nullptr);
  sort.Insert("x");
  EXPECT_STREQ(sort.Join(true, &total), "x");  // kept: freed by the list
  EXPECT_EQ(total, 1);
}

TEST_F(ListGeneratorTest, NullProjectOrInstallationGivesNull) {
  EXPECT_EQ(BuildList(state, nullptr, installation, 1, 0, 0), nullptr);
  EXPECT_EQ(BuildList(state, &project, nullptr, 1, 0, 0), nullptr);
  // A refused call must not even create the cache.
  EXPECT_EQ(project.listCache, nullptr);
}

TEST_F(ListGeneratorTest, SheetIndexListsSheetsInOrderWithFlatBuffer) {
  addSheet(1, 256, "Deckblatt");
  addSheet(2, 3 * 256 + 1, "Steuerung");
  // Bit 1 marks the sheet index as out of date; building it clears the bit, as the last check
  // shows.
  installation->listFlags = 1;
  ListenDaten* data = build(ListenArt::SheetIndex);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(rowsOf(data), (Rows{{"Seite", "Bezeichnung"}, {"1", "Deckblatt"}, {"3.1", "Steuerung"}}));
  EXPECT_EQ(data->rowCount, 3);
  EXPECT_EQ(data->columnCount, 2);
  EXPECT_EQ(data->rows->header, 1);
  EXPECT_EQ(data->rows->next->header, 0);
  // The literal is split at the row ends because a digit right after \0 would be read as part of
  // the octal escape: "\01" is one character.
  static const char kFlat[] =
      "Seite\0Bezeichnung\0"
      "1\0Deckblatt\0"
      "3.1\0Steuerung\0";
  // sizeof also counts the terminator the compiler adds; taking 1 off leaves the 44 bytes of the
  // three rows, including the one after "Steuerung". flatLength leaves that last one out and is
  // 43.
  const std::string flat(kFlat, sizeof kFlat - 1);
  ASSERT_EQ(data->flatLength, static_cast<int>(flat.size()) - 1);
  EXPECT_EQ(std::string(data->flat.get(), flat.size()), flat);
  EXPECT_EQ(installation->listFlags & 1, 0);
}

TEST_F(ListGeneratorTest, SheetIndexFollowsItsFlagNotTheChangeStamp) {
  Blattdefinition* sheet = addSheet(1, 256, "Alt");
  ListenDaten* data = build(ListenArt::SheetIndex);
  copyFixed(sheet->name, "Neu");
  moveStamp();
  // The stamp has moved, yet the stored list comes back with the old name, because this kind looks
  // at the flag of the installation.
  EXPECT_EQ(build(ListenArt::SheetIndex), data);
  EXPECT_EQ(rowsOf(data)[1][1], "Alt");
  installation->listFlags |= 1;
  build(ListenArt::SheetIndex);
  EXPECT_EQ(rowsOf(data)[1][1], "Neu");
}

// "k01" and "K1" differ in case and a leading zero but share one row, named after the text met
// first, on sheet 2. Locations are not reduced to distinct ones: two H2 in the same path give
// "2/4" twice.
TEST_F(ListGeneratorTest, ObjectListMergesNaturallyEqualTextsAndSortsLocations) {
  Blattdefinition* two = addSheet(1, 2 * 256);
  Blattdefinition* ten = addSheet(2, 10 * 256);
  addSymbol(ten, 1, "K1", 1);
  addSymbol(two, 2, "k01", 7);
  addSymbol(two, 3, "H2", 4);
  addSymbol(two, 4, "H2", 4);
  addSymbol(two, 5, "", 1);                         // no title: left out
  addSymbol(two, 6, "X9", 1)->crossReferences = 1;  // excluded from cross-references
  ListenDaten* data = build(ListenArt::ObjectList);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(rowsOf(data), (Rows{{"Objekt", "Blatt/Pfad"}, {"H2", "2/4 2/4"}, {"k01", "2/7 10/1"}}));
  // The sorter that collects the locations of a row is gone once they are joined into the cell.
  EXPECT_EQ(data->rows->next->sort, nullptr);
}

TEST_F(ListGeneratorTest, ObjectListLocationWithoutCurrentPathsEndsInMinusOne) {
  Blattdefinition* sheet = addSheet(1, 4 * 256);
  // An own count of 0 is not replaced by that of the installation, so no path can be worked out
  // and -1 is written.
  sheet->currentPathCount = 0;
  addSymbol(sheet, 1, "S1", 1);
  EXPECT_EQ(rowsOf(build(ListenArt::ObjectList))[1], (std::vector<std::string>{"S1", "4/-1"}));
}

// An owner is named by object, sheet and installation. The contact finds object 50 on sheet 5 and
// joins the row of KM1. Object 99 and sheet 77 do not exist, so both symbols share the row
// "Unbekannt", and the own title "egal" is not used.
TEST_F(ListGeneratorTest, ObjectListUsesOwnerTextAndUnknownWhenOwnerIsMissing) {
  Blattdefinition* sheet = addSheet(5, 256);
  addSymbol(sheet, 50, "KM1", 2);
  SymbolListendefinition* contact = addSymbol(sheet, 51, nullptr, 3);
  contact->owner = std::make_unique<ObjectRef>(ObjectRef{50, 5, 11});
  SymbolListendefinition* lost = addSymbol(sheet, 52, "egal", 4);
  lost->owner = std::make_unique<ObjectRef>(ObjectRef{99, 5, 11});
  SymbolListendefinition* otherLost = addSymbol(sheet, 53, nullptr, 5);
  otherLost->owner = std::make_unique<ObjectRef>(ObjectRef{50, 77, 11});
  EXPECT_EQ(rowsOf(build(ListenArt::ObjectList)),
            (Rows{{"Objekt", "Blatt/Pfad"}, {"KM1", "1/2 1/3"}, {"Unbekannt", "1/4 1/5"}}));
}

// %C stands for a number counted per sheet. "Q%C" and "q%C" share one count and get 1 and 2. The
// second sheet is marked as current, so its symbols keep 0 and 7 where a new count would give 1
// and 2.
TEST_F(ListGeneratorTest, ObjectListNumbersRunningCodesPerSheetUnlessCurrent) {
  Blattdefinition* first = addSheet(1, 256);
  Blattdefinition* second = addSheet(2, 2 * 256);
  SymbolListendefinition* a = addSymbol(first, 1, "Q%C", 1);
  SymbolListendefinition* b = addSymbol(first, 2, "q%C", 2);
  SymbolListendefinition* c = addSymbol(second, 3, "Q%C", 1);
  SymbolListendefinition* d = addSymbol(second, 4, "Q%C", 2);
  d->counter = 7;
  second->flags |= SheetFlag::ReferencesCurrent;  // numbers stay as stored
  ListenDaten* data = build(ListenArt::ObjectList);
  EXPECT_EQ(a->counter, 1);
  EXPECT_EQ(b->counter, 2);
  EXPECT_EQ(c->counter, 0);
  EXPECT_EQ(rowsOf(data), (Rows{{"Objekt", "Blatt/Pfad"}, {"Q0", "2/1"}, {"Q1", "1/1"}, {"q2", "1/2"}, {"Q7", "2/2"}}));
}

// "Korrektur" with "Index" 7 on the second of three "Q%C". Wrong: the list
// numbered it 2 like any other, and stored that over the hand-set index, so
// the sheet read Q2 too. Right: as on the sheet, it keeps 7 and the count
// goes on from it.
TEST_F(ListGeneratorTest, ObjectListKeepsACorrectedIndexAndCountsOnFromIt) {
  Blattdefinition* sheet = addSheet(1, 256);
  SymbolListendefinition* first = addSymbol(sheet, 1, "Q%C", 1);
  SymbolListendefinition* corrected = addSymbol(sheet, 2, "Q%C", 2);
  corrected->indexCorrection = 1;
  corrected->counter = 7;
  SymbolListendefinition* third = addSymbol(sheet, 3, "Q%C", 3);
  ListenDaten* data = build(ListenArt::ObjectList);
  EXPECT_EQ(first->counter, 1);
  EXPECT_EQ(corrected->counter, 7);
  EXPECT_EQ(third->counter, 8);
  EXPECT_EQ(rowsOf(data), (Rows{{"Objekt", "Blatt/Pfad"}, {"Q1", "1/1"}, {"Q7", "1/2"}, {"Q8", "1/3"}}));
}

TEST_F(ListGeneratorTest, ObjectListIsRebuiltOnlyWhenTheStampMoves) {
  Blattdefinition* sheet = addSheet(1, 256);
  SymbolListendefinition* placed = addSymbol(sheet, 1, "A1", 1);
  ListenDaten* data = build(ListenArt::ObjectList);
  EXPECT_EQ(data->changeStamp, static_cast<std::int32_t>(state.undoHistory->GetChangeStamp()));
  // The title is changed without moving the stamp, so the next build still returns the stored rows
  // with "A1".
  SetTextField(&placed->title, "B1");
  EXPECT_EQ(rowsOf(build(ListenArt::ObjectList))[1][0], "A1");
  moveStamp();
  EXPECT_EQ(build(ListenArt::ObjectList), data);
  EXPECT_EQ(rowsOf(data)[1][0], "B1");
  // Still the header and one row: a rebuild replaces the old rows and does not add to them.
  EXPECT_EQ(data->rowCount, 2);
}

// Fuses of the same name are not merged, and the one placed later comes first. The second F1 has a
// function text of its own; the first has none and takes the description of its path 2, "Licht".
// F0 lies outside the paths and gets an empty text.
TEST_F(ListGeneratorTest, FuseListGivesEveryFuseItsRowAndTheFunctionOrPathDescription) {
  Blattdefinition* sheet = addSheet(1, 256);
  auto* description = appendToList(sheet->pathDescriptions, new Pfadbeschreibungsdefinition);
  description->pathNumber = 2;
  description->text.reset(new char[6]{'L', 'i', 'c', 'h', 't', '\0'});
  // The length leaves out the terminator, so the 6 characters allocated give 5.
  description->textLength = 5;
  SymbolListendefinition* f1 = addSymbol(sheet, 1, "F1", 2);
  f1->fuseOverview = 1;
  SetTextField(&f1->value, "B16");
  SymbolListendefinition* f1b = addSymbol(sheet, 2, "F1", 3);
  f1b->fuseOverview = 1;
  f1b->function = std::make_unique<TextField>();
  SetTextField(f1b->function.get(), "Pumpe");
  SymbolListendefinition* outside = addSymbol(sheet, 3, "F0", 1);
  outside->fuseOverview = 1;
  outside->x = -200;             // two paths left of the first
  addSymbol(sheet, 4, "F5", 1);  // not in the fuse overview
  ListenDaten* data = build(ListenArt::FuseList);
  EXPECT_EQ(data->columnCount, 3);
  const Rows expected{{"Sicherung", "Wert", "Funktion"}, {"F0", "", ""}, {"F1", "", "Pumpe"}, {"F1", "B16", "Licht"}};
  EXPECT_EQ(rowsOf(data), expected);
  // The flat buffer splits into rows by the column count, also for the fuse outside every path.
  Rows split;
  std::size_t at = 0;
  // The bound includes flatLength because an empty last cell would start right there. An empty
  // cell still takes one terminator; without it, the cells after it would slip into the wrong
  // columns.
  for (int cell = 0; at <= static_cast<std::size_t>(data->flatLength); ++cell) {
    if (cell % 3 == 0) split.emplace_back();
    split.back().emplace_back(data->flat.get() + at);
    at += split.back().back().size() + 1;
  }
  EXPECT_EQ(split, expected);
}

// The terminal plan has three header rows, and its data rows come from a hook. The strip is picked
// by its key, 4, which build() passes as the first parameter.
TEST_F(ListGeneratorTest, TerminalPlanHeadersInBothFormsAndKeyZero) {
  auto* strip = appendToList(installation->terminalStrips, new Klemmendefinition);
  strip->key = 4;
  strip->levelCount = 3;
  SetTextField(&strip->designation, "X1");
  project.terminalPlanMode = 1;
  int filled = 0;
  ListHooks hooks;
  // Two data rows: the first has the widest "Kennung" of "Von Ziel", the second the widest "Pfad" of "Nach Ziel".
  hooks.fillTerminalRows = [&](ListenZeile** rows, int mode, Blattdefinition*, Klemmendefinition* given) {
    // The hook receives 2 although the project's mode is 1, so the two values must not be mixed
    // up.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(given, strip);
    ++filled;
    for (const auto& texts : {std::vector<const char*>{"Licht", "-K1:13/14", "1", "3.2", "1", "", "-H1", "X", "2"},
                              std::vector<const char*>{"", "-K2", "1", "3.4", "2", "", "-H2", "X", "12.345"}}) {
      // The headers are already in the list when the hook runs, and these rows land behind them.
      ListenZeile* row = InsertListRow(rows, nullptr, false, -1);
      for (const char* text : texts) AddListCell(row, *text != '\0' ? text : nullptr, nullptr, int(std::strlen(text)));
    }
  };
  // Width is simply the number of characters, which makes the widest rows below easy to work out
  // by hand.
  hooks.measureText = [](const char*, int length) { return length; };
  ListenDaten* data = build(ListenArt::TerminalPlan, 4, 0, hooks);
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(data->columnCount, 9);
  EXPECT_EQ(data->levelCount, 3);
  const Rows rows = rowsOf(data);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"X1", " ", " ", " ", " ", " ", " ", " ", " "}));
  // The header text is split after \xFC because the "c" that follows is a hex digit and would be
  // taken into the escape.
  EXPECT_EQ(rows[1], (std::vector<std::string>{" ", "Von Ziel", " ", " ", " ",
                                               "Br\xFC"
                                               "cken ",
                                               "Nach Ziel", " ", " "}));
  EXPECT_EQ(rows[2],
            (std::vector<std::string>{"Funktion", "Kennung", "KL", "Pfad", "Nr", "", "Kennung", "KL", "Pfad"}));
  ASSERT_NE(data->columns, nullptr);
  const std::vector<int> alignments{0, 0, 1, 0, 1, 2, 0, 1, 0};
  for (int column = 0; column < 9; ++column) EXPECT_EQ(data->columns[column].alignment, alignments[column]) << column;
  // Three header rows come before it, so the fourth row is the first one from the hook.
  const ListenZeile* first = data->rows->next->next->next;
  // 9 characters against 8 for "Von Ziel" and 7 for "Kennung". Headers compete too, so a widest
  // row may well be a header, as in the next two checks.
  EXPECT_EQ(data->columns[1].widestRow, first);                   // "-K1:13/14"
  EXPECT_EQ(data->columns[3].widestRow, data->rows->next->next);  // the header's "Pfad" beats "3.2"
  EXPECT_EQ(data->columns[6].widestRow, data->rows->next);        // "Nach Ziel"
  EXPECT_EQ(data->columns[8].widestRow, first->next);             // "12.345"
  // The other columns have no widest row, and code that reads it must expect null.
  for (int column : {0, 2, 4, 5, 7}) EXPECT_EQ(data->columns[column].widestRow, nullptr) << column;

  EXPECT_EQ(build(ListenArt::TerminalPlan, 4, 0, hooks), data);  // not rebuilt
  // The count has not moved, so the hook was not run for the stored list.
  EXPECT_EQ(filled, 1);

  strip->levelCount = 1;  // single level: the bridge column is centred too
  // levelCount was written directly, so the stamp has to move or the old alignment would be
  // returned.
  moveStamp();
  ASSERT_EQ(build(ListenArt::TerminalPlan, 4, 0, hooks), data);
  EXPECT_EQ(data->columns[5].alignment, 1);

  project.terminalPlanMode = 0;
  // Key 0 belongs to no strip here: the result is a record without rows, not null, with 8 columns
  // and 1 level.
  ListenDaten* none = build(ListenArt::TerminalPlan, 0, 0, hooks);
  EXPECT_EQ(none->rows, nullptr);
  EXPECT_EQ(none->columnCount, 8);
  EXPECT_EQ(none->levelCount, 1);
}

TEST_F(ListGeneratorTest, OldTerminalPlanHeaders) {
  auto* strip = appendToList(installation->terminalStrips, new Klemmendefinition);
  strip->key = 2;
  // Above the limit on purpose: the list reports 4 levels.
  strip->levelCount = 9;
  // Without hooks the headers are still built, so the callbacks are optional. This form has 8
  // columns and no column records.
  ListenDaten* data = build(ListenArt::TerminalPlan, 2, 0);
  EXPECT_EQ(data->levelCount, 4);
  EXPECT_EQ(data->columns, nullptr);
  const Rows rows = rowsOf(data);
  EXPECT_EQ(rows[0][0], "");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Kennung", "Anschlu\xDF", "Pfad", " ", "Klemme", "Kennung",
                                               "Anschlu\xDF", "Pfad"}));
}

TEST_F(ListGeneratorTest, PartsListHeaderByVariantAndOtherKinds) {
  int variantSeen = -1;
  ListHooks hooks;
  // The variant is the first parameter given to build(). It decides the header: 6 columns for 1
  // and 5 for 2.
  hooks.fillPartsRows = [&](ListenZeile** rows, int, int variant, Anlagendefinition*) {
    variantSeen = variant;
    ListenZeile* row = InsertListRow(rows, nullptr, false, -1);
    // One cell in a list of 6 columns: a short row is kept as it is and not filled up.
    AddListCell(row, "Relais", nullptr, -1);
  };
  ListenDaten* data = build(ListenArt::PartsList, 1, 0, hooks);
  EXPECT_EQ(variantSeen, 1);
  EXPECT_EQ(data->columnCount, 6);
  EXPECT_EQ(rowsOf(data),
            (Rows{{"Betriebsmittelkennzeichen", "Menge", "Bezeichnung", "Typnummer", "Hersteller", "Bestellnummer"},
                  {"Relais"}}));
  EXPECT_EQ(build(ListenArt::PartsList, 2, 0)->columnCount, 5);
  EXPECT_EQ(rowsOf(build(ListenArt::PartsList, 0, 0))[0][1], "Menge");

  // 9 is a kind BuildList has no rows for. The caller still gets a record, with one column and a
  // stamp of -1.
  ListenDaten* odd = build(9, 1, 2);
  EXPECT_EQ(odd->rows, nullptr);
  EXPECT_EQ(odd->columnCount, 1);
  EXPECT_EQ(odd->changeStamp, -1);
}

// Four lists are stored, the two owners taking turns. Clearing the first installation removes the
// first and third entries, so both the head and a middle link have to be mended, and the two left
// keep the order in which they were made.
TEST_F(ListGeneratorTest, ClearingOneInstallationKeepsTheOthersInOrder) {
  auto* other = appendToList(project.installations, new Anlagendefinition);
  build(ListenArt::ObjectList);
  BuildList(state, &project, other, ListenArt::FuseList, 0, 0);
  build(ListenArt::FuseList);
  BuildList(state, &project, other, ListenArt::ObjectList, 0, 0);
  EditorState::ClearListCache(&project, installation);
  const auto* cache = dynamic_cast<const ListCache*>(project.listCache.get());
  ASSERT_NE(cache, nullptr);
  ASSERT_NE(cache->first(), nullptr);
  EXPECT_EQ(cache->first()->kind, ListenArt::FuseList);
  ASSERT_NE(cache->first()->next, nullptr);
  EXPECT_EQ(cache->first()->next->kind, ListenArt::ObjectList);
  EXPECT_EQ(cache->first()->next->next, nullptr);
  // Without an installation all lists go, but the cache object stays, so the pointer taken above
  // can still be read.
  EditorState::ClearListCache(&project, nullptr);
  EXPECT_EQ(cache->first(), nullptr);
  // A null project must be accepted without effect.
  EditorState::ClearListCache(nullptr, nullptr);
}

TEST(FreeListRows, FreesAndClearsTheHead) {
  EXPECT_FALSE(FreeListRows(nullptr));
  ListenZeile* rows = nullptr;
  AddListCell(InsertListRow(&rows, nullptr, false, -1), "a", nullptr, -1);
  // The second row has no cells, so freeing must cope with an empty row as well.
  InsertListRow(&rows, nullptr, false, -1);
  EXPECT_TRUE(FreeListRows(&rows));
  EXPECT_EQ(rows, nullptr);
}

}  // namespace
}  // namespace kd
