/*
 * Checks how the editor state finds records in its linked lists: by object ID, by key, by
 * position, or by whichever of two criteria matches first. Each test appends records through the
 * fixture's helpers or appendToList and then compares the returned pointers with the ones it kept.
 * The Find functions answer a miss with null. The index functions count from 1 and answer 0 for a
 * miss, except KlemmeIndex, which gives the number of strips for an unknown key.
 */
#include <gtest/gtest.h>

#include "editor_test_support.h"

namespace kd::test {
namespace {

// The first argument is the low half, the second the high half. A lookup that compared one half
// alone would accept kIdSwapped, whose low half 2 is that of kIdB and whose high half 2 is that of
// kIdA.
constexpr ObjectId kIdA = makeObjectId(1, 2);
constexpr ObjectId kIdB = makeObjectId(2, 1);
constexpr ObjectId kIdSwapped = makeObjectId(2, 2);  // one half of each

class Lookups : public EditorFixture {};

TEST_F(Lookups, ByIdBothHalvesMustMatch) {
  Blattdefinition* sheetA = addSheet(*installation, kIdA, 256);
  Blattdefinition* sheetB = addSheet(*installation, kIdB, 512);
  Verbindungsdefinition* connectionA = addConnection(*sheetA, kIdA);
  Verbindungsdefinition* connectionB = addConnection(*sheetA, kIdB);
  // Every kind of record reuses the same two IDs. That works because each lookup walks only the
  // list of its own kind, so equal IDs in other lists do not disturb it.
  auto* busbarA = appendToList(installation->busbars, new Schienendefinition);
  busbarA->objectId = kIdA;
  auto* busbarB = appendToList(installation->busbars, new Schienendefinition);
  busbarB->objectId = kIdB;
  auto* placedA = appendToList(sheetA->placedSymbols, new SymbolListendefinition);
  placedA->objectId = kIdA;
  auto* placedB = appendToList(sheetA->placedSymbols, new SymbolListendefinition);
  placedB->objectId = kIdB;
  auto* symbolA = appendToList(editor.project->symbols, new Symboldefinition);
  symbolA->objectId = kIdA;
  auto* symbolB = appendToList(editor.project->symbols, new Symboldefinition);
  symbolB->objectId = kIdB;
  auto* componentA = appendToList(editor.project->components, new Bauteildefinition);
  componentA->objectId = kIdA;
  auto* componentB = appendToList(editor.project->components, new Bauteildefinition);
  componentB->objectId = kIdB;
  Anlagendefinition* installationB = addInstallation(*editor.project, kIdB);

  // The pointers are untyped so that results of different record types fit into one table; only
  // their addresses are compared.
  struct Row {
    const char* what;
    const void* foundA;
    const void* foundB;
    const void* foundSwapped;
    const void* expectedA;
    const void* expectedB;
  };
  // A null start record with position -1, as in the FindSymbol and FindBauteil rows, searches the
  // project's own list by ID. FindAnlageById is the one row not using kIdA: the fixture's
  // installation carries the ID made from 0x100 and 1.
  const Row rows[] = {
      {"FindBlattById", editor.FindBlattById(installation, kIdA), editor.FindBlattById(installation, kIdB),
       editor.FindBlattById(installation, kIdSwapped), sheetA, sheetB},
      {"FindVerbindung", editor.FindVerbindung(sheetA, kIdA), editor.FindVerbindung(sheetA, kIdB),
       editor.FindVerbindung(sheetA, kIdSwapped), connectionA, connectionB},
      {"FindSchiene", editor.FindSchiene(installation, kIdA), editor.FindSchiene(installation, kIdB),
       editor.FindSchiene(installation, kIdSwapped), busbarA, busbarB},
      {"FindPlacedSymbol", editor.FindPlacedSymbol(sheetA->placedSymbols, -1, kIdA),
       editor.FindPlacedSymbol(sheetA->placedSymbols, -1, kIdB),
       editor.FindPlacedSymbol(sheetA->placedSymbols, -1, kIdSwapped), placedA, placedB},
      {"FindSymbol", editor.FindSymbol(nullptr, -1, kIdA), editor.FindSymbol(nullptr, -1, kIdB),
       editor.FindSymbol(nullptr, -1, kIdSwapped), symbolA, symbolB},
      {"FindBauteil", editor.FindBauteil(nullptr, -1, kIdA), editor.FindBauteil(nullptr, -1, kIdB),
       editor.FindBauteil(nullptr, -1, kIdSwapped), componentA, componentB},
      {"FindAnlageById", editor.FindAnlageById(editor.project.get(), makeObjectId(0x100, 1)),
       editor.FindAnlageById(editor.project.get(), kIdB), editor.FindAnlageById(editor.project.get(), kIdSwapped),
       installation, installationB},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.foundA, row.expectedA) << row.what;
    EXPECT_EQ(row.foundB, row.expectedB) << row.what;
    EXPECT_EQ(row.foundSwapped, nullptr) << row.what;
  }
  EXPECT_EQ(editor.FindBlattById(nullptr, kIdA), nullptr);
  EXPECT_EQ(editor.FindVerbindung(nullptr, kIdA), nullptr);
}

TEST_F(Lookups, ByPositionStopsAtPositionOrMatchingId) {
  auto* first = appendToList(editor.project->symbols, new Symboldefinition);
  first->objectId = 10;
  auto* second = appendToList(editor.project->symbols, new Symboldefinition);
  second->objectId = 20;
  auto* third = appendToList(editor.project->symbols, new Symboldefinition);
  third->objectId = 30;
  // Positions count from 0 and no record has the ID 99, so the walk ends at position 1, the second
  // symbol.
  EXPECT_EQ(editor.FindSymbol(nullptr, 1, 99), second);
  EXPECT_EQ(editor.FindSymbol(nullptr, 2, 20), second);  // the ID comes first in the walk
  // Three symbols take the positions 0 to 2, so position 3 runs off the end.
  EXPECT_EQ(editor.FindSymbol(nullptr, 3, 99), nullptr);
  // -1 finds by ID only.
  EXPECT_EQ(editor.FindSymbol(nullptr, -1, 99), nullptr);
  EXPECT_EQ(editor.FindSymbol(second, -1, 10), nullptr);  // the walk starts at the given record
  // The position is counted from the given record too: 0 is second itself, not the first symbol of
  // the project.
  EXPECT_EQ(editor.FindSymbol(second, 0, 99), second);

  // An editor state without a project answers null or 0 instead of following a null project
  // pointer.
  EditorState empty;
  EXPECT_EQ(empty.FindSymbol(nullptr, 0, 10), nullptr);
  EXPECT_EQ(empty.FindLeitung(1), nullptr);
  EXPECT_EQ(empty.LeitungIndex(1), 0);
}

TEST_F(Lookups, PensCountFromFourAndByKey) {
  Stiftdefinition* penA = addPen(4);
  Stiftdefinition* penB = addPen(9);
  Stiftdefinition* pens = editor.project->pens;
  struct Row {
    std::int32_t key;
    int position;
    Stiftdefinition* expected;
  };
  // Rows with key 0 search by position, rows with position -1 by key. The first pen has position
  // 4, so position 5 is the second pen and 6 is past the end; 0, 2 and -2 name no pen record.
  const Row rows[] = {
      {0, 4, penA},     {0, 5, penB},  {0, 6, nullptr}, {0, 2, nullptr},  {0, 0, nullptr},
      {0, -2, nullptr}, {9, -1, penB}, {4, -1, penA},   {5, -1, nullptr},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EditorState::FindStift(pens, row.key, row.position), row.expected) << row.key << "/" << row.position;
  }
  // This index counts the pen records alone, from 1: pen 9 is the second record and gives 2, while
  // FindStift reaches it at position 5.
  EXPECT_EQ(EditorState::StiftIndex(pens, 9), 2);
  EXPECT_EQ(EditorState::StiftIndex(pens, 7), 0);
}

TEST_F(Lookups, KeysAndChoiceListPositions) {
  addWire(3);
  Leitungsdefinition* wire = addWire(7);
  auto* potential = appendToList(editor.project->potentials, new Potentialdefinition);
  potential->key = 5;
  auto* picture = appendToList(editor.project->pictures, new Bilddefinition);
  picture->number = 6;
  addListedStrip(11);
  Klemmendefinition* strip = addListedStrip(12);

  EXPECT_EQ(editor.FindLeitung(7), wire);
  EXPECT_EQ(editor.FindLeitung(5), nullptr);
  EXPECT_EQ(editor.FindPotential(5), potential);
  EXPECT_EQ(editor.FindBild(6), picture);
  EXPECT_EQ(editor.FindBild(5), nullptr);
  // Wire 7 was added after wire 3, so its index is 2; 0 is free to mean that no wire has the key.
  EXPECT_EQ(editor.LeitungIndex(7), 2);
  EXPECT_EQ(editor.LeitungIndex(8), 0);

  EXPECT_EQ(EditorState::FindKlemme(installation, 12), strip);
  EXPECT_EQ(EditorState::FindKlemme(installation, makeObjectId(12, 1)), nullptr);  // high half must be 0
  EXPECT_EQ(EditorState::KlemmeIndex(installation, 12), 2);
  // An unknown key gives the number of strips, not 0 (the list's last strip).
  EXPECT_EQ(EditorState::KlemmeIndex(installation, 99), 2);
  EXPECT_EQ(EditorState::KlemmeIndex(installation, makeObjectId(12, 1)), 2);
  // Without an installation there are no strips to count, so the result is 0.
  EXPECT_EQ(EditorState::KlemmeIndex(nullptr, 12), 0);
}

TEST_F(Lookups, SheetObjectsByIdOrBusbar) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Blattobjekt* terminal = addObject(*sheet, SheetObjectType::TerminalPoint, 40);
  Blattobjekt* busbarPoint = addObject(*sheet, SheetObjectType::BusbarPoint, 41);
  // The busbar ID shares its storage with the fields of other object types. FindSheetObject
  // therefore has to check the type before it compares the ID, or the marker below would match 77
  // as well.
  busbarPoint->busbar.busbarId = 77;
  Blattobjekt* marker = addObject(*sheet, SheetObjectType::CrossReference, 42);
  marker->crossReference.targetInstallationId = 77;  // same bytes, not a busbar point

  EXPECT_EQ(EditorState::FindSheetObject(sheet, 0, 40), terminal);
  EXPECT_EQ(EditorState::FindSheetObject(sheet, 77, 0), busbarPoint);
  EXPECT_EQ(EditorState::FindSheetObject(sheet, 77, 40), terminal);  // the first that matches either way
  // A 0 means that the criterion is not used, so two zeros find nothing.
  EXPECT_EQ(EditorState::FindSheetObject(sheet, 0, 0), nullptr);
  EXPECT_EQ(EditorState::FindSheetObject(nullptr, 77, 40), nullptr);
}

TEST_F(Lookups, AltTextsAndTerminalEntries) {
  // This list has no owning record: appendToList sets the local head pointer, and the test must
  // free the list itself.
  Alternativtextdefinition* texts = nullptr;
  auto* first = appendToList(texts, new Alternativtextdefinition);
  first->index = 1;
  first->value = 2;
  SetTextField(&first->text, "Motor");
  auto* empty = appendToList(texts, new Alternativtextdefinition);
  empty->index = 2;
  // The pairs 1/2 and 2/1 mirror each other, so a match needs both index and value. The search for
  // 2/2 below agrees with each entry in one number only and finds nothing.
  empty->value = 1;
  EXPECT_STREQ(EditorState::FindAltText(texts, 1, 2), "Motor");
  EXPECT_EQ(EditorState::FindAltText(texts, 2, 1), nullptr);  // found, but without text
  EXPECT_EQ(EditorState::FindAltText(texts, 2, 2), nullptr);
  freeList(texts);

  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Klemmendefinition* strip = addStrip(*installation, 5);
  addTerminalPoint(*sheet, *strip, 50);
  addTerminalPoint(*sheet, *strip, 51);
  // Entries are found by the ID of their terminal point. Point 51 was added second, so its entry
  // is the one behind the head.
  EXPECT_EQ(EditorState::FindKlemmfolge(strip->entries, 51), strip->entries->next);
  EXPECT_EQ(EditorState::FindKlemmfolge(strip->entries, 52), nullptr);
}

}  // namespace
}  // namespace kd::test
