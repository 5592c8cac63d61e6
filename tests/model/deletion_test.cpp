/*
 * Drives the editor's delete, remove and free calls on small projects and checks what is left: the
 * linked lists, the choice lists, counters, cached pointers and undo data. A typical test builds
 * records with the fixture's helpers, plants pointers to them in the editor state or the undo
 * fake, deletes, then looks for leftovers. Several calls take a flag: true frees the record, false
 * only unlinks it and hands it to the caller, so the tests wrap such results in unique_ptr. A null
 * record, or an id or number of 0 or -1 depending on the call, means the whole list. One test near
 * the end runs against a real undo history to measure purge work.
 */
#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "model/undo_history.h"
#include "purge_workload.h"

namespace kd::test {
namespace {

class Deletion : public EditorFixture {};

// Table-driven: each row gets its own sheet, point and connection. The point starts at x = 999, so
// an expected 999 means the deletion left it where it was, and 280 or 230 means it was put back.
TEST_F(Deletion, FeedingConnectionPutsItsBusbarPointBack) {
  // Portrait: left margin 200 + 80; landscape: bottom margin 150 + 80.
  struct Row {
    bool portrait;
    std::uint8_t end1Kind;
    std::int32_t end1Number;
    std::uint8_t end2Kind;
    std::int32_t end2Number;
    std::int32_t expectedX;
  };
  const Row rows[] = {
      {true, EndKind::BusbarPoint, 1, EndKind::Free, -1, 280},
      {false, EndKind::BusbarPoint, 1, EndKind::Free, -1, 230},
      {true, EndKind::Pin, 1, EndKind::BusbarPoint, 1, 280},
      {true, EndKind::BusbarPoint, 2, EndKind::Free, -1, 999},  // not the feeding end
      {true, EndKind::TerminalPoint, 1, EndKind::Free, -1, 999},
  };
  // Counted up before each use, so the first row takes 1001 to 1003 and the second 1004 to 1006.
  // The sheets stay in one installation for the whole loop, and this way no two rows share an id.
  ObjectId nextId = 1000;
  for (const Row& row : rows) {
    Blattdefinition* sheet = addSheet(*installation, ++nextId, 256, row.portrait);
    Blattobjekt* point = addObject(*sheet, SheetObjectType::BusbarPoint, ++nextId);
    point->x = 999;
    Verbindungsdefinition* connection = addConnection(*sheet, ++nextId);
    connection->end1Kind = row.end1Kind;
    connection->end1Number = row.end1Number;
    // Both ends name the same point in every row, even where the end kind is Free, so the outcome
    // depends on kind and number alone and not on a missing target.
    connection->end1Target = point->objectId;
    connection->end2Kind = row.end2Kind;
    connection->end2Number = row.end2Number;
    connection->end2Target = point->objectId;
    editor.DeleteVerbindung(sheet, connection, true);
    // The cast makes a failing row print its kind as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(point->x, row.expectedX) << int(row.end1Kind) << "/" << row.end1Number;
    // The connection itself goes in every row, whether or not the point was moved.
    EXPECT_EQ(sheet->connections, nullptr);
  }
}

// The first connection has the same feeding end as the first table row above, which moves the
// point when deleted singly. Passing null deletes the whole list, and then the point must stay at
// 999.
TEST_F(Deletion, DeletingAllConnectionsLeavesBusbarPointsAlone) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Blattobjekt* point = addObject(*sheet, SheetObjectType::BusbarPoint, 2);
  point->x = 999;
  Verbindungsdefinition* connection = addConnection(*sheet, 3);
  connection->end1Kind = EndKind::BusbarPoint;
  connection->end1Number = 1;
  connection->end1Target = 2;
  addConnection(*sheet, 4);
  editor.DeleteVerbindung(sheet, nullptr, true);
  EXPECT_EQ(sheet->connections, nullptr);
  EXPECT_EQ(point->x, 999);
}

TEST_F(Deletion, RemoveOnlyKeepsTheConnectionForTheUndoHistory) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Verbindungsdefinition* first = addConnection(*sheet, 3);
  Verbindungsdefinition* second = addConnection(*sheet, 4);
  second->label = std::make_unique<Bezeichnungsdefinition>();
  // With false the record is unlinked but not freed, and ownership passes to the caller. The
  // unique_ptr frees it when the test ends, and until then the address stays valid for the second
  // removal attempt.
  std::unique_ptr<Verbindungsdefinition> removed(editor.DeleteVerbindung(sheet, second, false));
  ASSERT_EQ(removed.get(), second);
  // The removed record was the tail, so its predecessor has to become the new end of the list.
  EXPECT_EQ(first->next, nullptr);
  // The label travels with the unlinked record, so putting it back would restore the connection
  // complete.
  EXPECT_NE(removed->label, nullptr);
  // Not in the list any more: a second removal changes nothing.
  EXPECT_EQ(editor.DeleteVerbindung(sheet, second, false), nullptr);
  EXPECT_EQ(sheet->connections, first);
}

// Each terminal point on the sheet stands for an entry in the strip. Deleting the point leaves
// that entry in the strip's list and only marks it free, so the checks follow both sides.
TEST_F(Deletion, RemovingATerminalPointFreesItsEntryAndCountsTheChange) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Klemmendefinition* strip = addStrip(*installation, 5);
  addTerminalPoint(*sheet, *strip, 50);
  Blattobjekt* point = addTerminalPoint(*sheet, *strip, 51);
  // A label text and an id link are attached so that the checks below can show that unlinking
  // keeps the point's own content.
  SetTextField(&point->label, "%O%B.%C");
  appendToList(point->idLinks, new IdListendefinition)->id = 900;

  std::unique_ptr<Blattobjekt> removed(editor.DeleteBlattobjekt(sheet, false, 51));
  ASSERT_EQ(removed.get(), point);
  EXPECT_STREQ(removed->label.c_str(), "%O%B.%C");
  EXPECT_EQ(removed->idLinks->id, 900u);
  // Entries are in the order the points were added: the first belongs to point 50, which is still
  // placed, the second to point 51, which was just removed.
  EXPECT_EQ(strip->entries->freeFlag, 0);
  EXPECT_EQ(strip->entries->next->freeFlag, 1);
  EXPECT_EQ(strip->changeCount, 2);
  EXPECT_EQ(strip->renumberedCount, 1);
  EXPECT_EQ(sheet->sheetObjects->next, nullptr);

  // Id 0 deletes all objects of the sheet. Unlike the delete-all for connections, which leaves
  // busbar points alone, this one still updates the strip: the entry of point 50 becomes free and
  // the change count goes from 2 to 3.
  editor.DeleteBlattobjekt(sheet, true, 0);
  EXPECT_EQ(sheet->sheetObjects, nullptr);
  EXPECT_EQ(strip->entries->freeFlag, 1);
  EXPECT_EQ(strip->changeCount, 3);
}

TEST_F(Deletion, PlacedSymbolsAndTheirTailCache) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  for (ObjectId id : {10u, 11u, 12u}) {
    auto* placed = new SymbolListendefinition;
    placed->objectId = id;
    // Appending through the cache keeps its last pointer on the newest record, which the removals
    // below then have to invalidate.
    editor.placedSymbolTail.append(sheet->placedSymbols, placed);
  }
  EXPECT_EQ(editor.placedSymbolTail.last->objectId, 12u);
  std::unique_ptr<SymbolListendefinition> removed(editor.DeletePlacedSymbol(sheet, false, 12));
  ASSERT_NE(removed, nullptr);
  // The removed symbol was the cached tail. Were the pointer kept, the next append would hang its
  // record behind one that is no longer in the list.
  EXPECT_EQ(editor.placedSymbolTail.last, nullptr);
  // A freeing deletion returns null, as there is no record left to hand over.
  EXPECT_EQ(editor.DeletePlacedSymbol(sheet, true, 11), nullptr);
  EXPECT_EQ(listLength(sheet->placedSymbols), 1);
  // Re-inserting behind the first walks from the head again.
  editor.placedSymbolTail.append(sheet->placedSymbols, removed.release());
  // Of 10, 11 and 12 only 10 was left, so 12 must now follow it directly. The release gave the
  // record back to the list, which lets the delete-all below free it.
  EXPECT_EQ(sheet->placedSymbols->next->objectId, 12u);
  editor.DeletePlacedSymbol(sheet, true, 0);
  EXPECT_EQ(sheet->placedSymbols, nullptr);
}

// Works on bare list heads without an editor. The cache is only a shortcut to the end of a list,
// so an outdated or foreign last pointer must not cost a record.
TEST(TailCache, AConnectionInsertedBehindTheTailIsNeverLost) {
  Verbindungsdefinition* head = nullptr;
  TailCache<Verbindungsdefinition> cache;
  auto make = [](ObjectId id) {
    auto* connection = new Verbindungsdefinition;
    connection->objectId = id;
    return connection;
  };
  cache.append(head, make(1));
  Verbindungsdefinition* second = make(2);
  cache.append(head, second);
  cache.insertBehind(head, second, make(3));  // behind the tail: becomes the tail
  EXPECT_EQ(cache.last->objectId, 3u);
  // Inserted behind the tail without the cache knowing: the next append walks on.
  Verbindungsdefinition* sneaked = make(4);
  cache.last->next = sneaked;
  // The cached tail is 3, but 4 already hangs behind it. Append has to walk from 3 to 4 before
  // linking 5; writing straight to the next pointer of 3 would drop 4 from the list.
  cache.append(head, make(5));
  std::vector<ObjectId> order;
  for (auto* entry = head; entry != nullptr; entry = entry->next) order.push_back(entry->objectId);
  EXPECT_EQ(order, (std::vector<ObjectId>{1, 2, 3, 4, 5}));
  // Another list does not use this list's tail.
  Verbindungsdefinition* otherHead = nullptr;
  // The cache still points at 5 in the first list. For a different head it has to start over,
  // otherwise 6 would end up behind 5 and otherHead would stay null.
  cache.append(otherHead, make(6));
  EXPECT_EQ(otherHead->objectId, 6u);
  EXPECT_EQ(otherHead->next, nullptr);
  // No project owns these two lists, so the test has to free them itself.
  freeList(head);
  freeList(otherHead);
}

// The graphic list is linked in both directions and ends in a node without an element. Single
// deletions must keep both directions intact and spare that node; only deleting everything removes
// it.
TEST_F(Deletion, GraphicListKeepsItsLinksAndItsEmptyLastNode) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  // Three elements in front of the empty node.
  GraphListNode* nodes[3];
  // Builds from back to front: node 2 goes in front of the node the sheet already has, then 1,
  // then 0. Each step sets the old head's previous pointer, so the sheet must already have a node
  // here.
  for (int index = 2; index >= 0; --index) {
    auto* node = new GraphListNode;
    node->element = std::make_unique<GraphElement>();
    node->next = sheet->graphics;
    sheet->graphics->previous = node;
    sheet->graphics = node;
    nodes[index] = node;
  }
  GraphListNode* emptyNode = nodes[2]->next;
  // The drawing state points at the empty node, so the test can tell when that pointer has to
  // survive and when it has to be cleared.
  editor.drawing.node = emptyNode;

  std::unique_ptr<GraphListNode> removed(editor.DeleteGraphElement(sheet, nodes[1], false));
  ASSERT_EQ(removed.get(), nodes[1]);
  // Taking out the middle node has to join its neighbours both ways: 0 points forward to 2, and 2
  // points back to 0.
  EXPECT_EQ(nodes[0]->next, nodes[2]);
  EXPECT_EQ(nodes[2]->previous, nodes[0]);
  EXPECT_EQ(editor.DeleteGraphElement(sheet, nodes[0], true), nullptr);
  EXPECT_EQ(sheet->graphics, nodes[2]);
  // The new head must not keep a back pointer to the freed node 0.
  EXPECT_EQ(nodes[2]->previous, nullptr);
  // The empty last node stays: new elements are created into it.
  EXPECT_EQ(editor.DeleteGraphElement(sheet, emptyNode, true), nullptr);
  EXPECT_EQ(nodes[2]->next, emptyNode);
  EXPECT_EQ(editor.drawing.node, emptyNode);

  // Null stands for the whole list including the empty node. The drawing state pointed at that
  // node, so it has to be cleared with it.
  editor.DeleteGraphElement(sheet, nullptr, true);
  EXPECT_EQ(sheet->graphics, nullptr);
  EXPECT_EQ(editor.drawing.node, nullptr);
}

// Wires, pens and strips are each shown in a choice list of the window. A deletion has to remove
// the record and the row carrying the same key, found by its data and not by its position.
TEST_F(Deletion, CatalogueDeletionsKeepTheChoiceListsInStep) {
  addWire(1);
  addWire(2);
  addWire(3);
  editor.DeleteLeitung(editor.project.get(), 2);
  // Keys 1 and 3 remain, so the row for 3 moves up from index 2 to index 1.
  ASSERT_EQ(wireList.GetCount(), 2);
  EXPECT_EQ(wireList.entries()[1].data, 3);
  EXPECT_EQ(listLength(editor.project->wireTypes), 2);

  addPen(4);
  addPen(5);
  editor.DeleteStift(&editor.project->pens, 4);
  ASSERT_EQ(penList.GetCount(), 5);
  EXPECT_EQ(penList.entries()[4].data, 5);  // behind the four built-in pens

  addListedStrip(20);
  Klemmendefinition* strip = addListedStrip(21);
  editor.DeleteKlemme(installation, strip);
  // Row 0 is the fixed "no assignment" entry, which belongs to no strip. With strip 21 gone, that
  // row and strip 20 make two.
  ASSERT_EQ(stripList.GetCount(), 2);
  EXPECT_EQ(stripList.entries()[0].name, "Keine Zuordnung");
  EXPECT_EQ(stripList.entries()[1].data, 20);

  // Key -1 deletes all wire types, here the remaining 1 and 3, and empties the choice list too.
  editor.DeleteLeitung(editor.project.get(), -1);
  EXPECT_EQ(editor.project->wireTypes, nullptr);
  EXPECT_EQ(wireList.GetCount(), 0);

  // Another project's records leave the window's lists alone.
  Projektdefinition other;
  // The other project's wire deliberately has the same key as the one added to the shown project
  // next. Only a check of which project is meant keeps the window's row for key 1.
  appendToList(other.wireTypes, new Leitungsdefinition)->key = 1;
  addWire(1);
  editor.DeleteLeitung(&other, 1);
  EXPECT_EQ(other.wireTypes, nullptr);
  EXPECT_EQ(wireList.GetCount(), 1);
}

TEST_F(Deletion, SymbolsPicturesAndGroupsByIdNumberOrAll) {
  auto* first = appendToList(editor.project->symbols, new Symboldefinition);
  first->objectId = 1;
  first->drawing = std::make_unique<GraphDaten>();
  appendToList(editor.project->symbols, new Symboldefinition)->objectId = 2;
  // The call returns the list's new head, which the caller has to store. Here the first symbol
  // goes, so the head changes to symbol 2.
  editor.project->symbols = editor.DeleteSymbol(editor.project->symbols, 1);
  ASSERT_NE(editor.project->symbols, nullptr);
  EXPECT_EQ(editor.project->symbols->objectId, 2u);
  EXPECT_EQ(editor.DeleteSymbol(editor.project->symbols, 0), nullptr);
  // The result of the delete-all was only compared, not stored, so the slot is set to null here
  // and the project does not keep a pointer to freed symbols.
  editor.project->symbols = nullptr;

  appendToList(editor.project->pictures, new Bilddefinition)->number = 3;
  appendToList(editor.project->pictures, new Bilddefinition)->number = 4;
  editor.DeleteBild(editor.project.get(), nullptr, 4);
  EXPECT_EQ(listLength(editor.project->pictures), 1);
  editor.DeleteBild(editor.project.get(), nullptr, 9);  // no such number: nothing goes
  EXPECT_EQ(listLength(editor.project->pictures), 1);
  // Number 0 deletes all pictures, whereas the unknown number 9 above removes none.
  editor.DeleteBild(editor.project.get(), nullptr, 0);
  EXPECT_EQ(editor.project->pictures, nullptr);

  auto* group = appendToList(editor.project->placeholderGroups, new Platzhaltergruppendefinition);
  SetTextField(&appendToList(group->entries, new Platzhalterdefinition)->replacement, "x");
  editor.DeletePlatzhaltergruppe(editor.project.get(), group);
  EXPECT_EQ(editor.project->placeholderGroups, nullptr);
}

TEST_F(Deletion, FreedRecordsLeaveNoUndoEntryBehind) {
  // A busbar deleted from the tree goes for good: entries that point into it
  // must go with it, or a later undo would write into freed memory.
  auto* busbar = appendToList(installation->busbars, new Schienendefinition);
  auto* other = appendToList(installation->busbars, new Schienendefinition);
  // The entries point at fields inside the busbars, not at their start. A purge therefore has to
  // test for an address within the record's bytes; comparing record addresses would miss them.
  undo.targets = {&busbar->feedPoint, &busbar->feedByte, &other->feedPoint};
  editor.DeleteSchiene(installation, busbar);
  EXPECT_EQ(undo.targets, (std::vector<const void*>{&other->feedPoint}));

  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Verbindungsdefinition* connection = addConnection(*sheet, 2);
  connection->label = std::make_unique<Bezeichnungsdefinition>();
  // The label is a separate allocation, so its dx lies outside the connection's own bytes. Both
  // entries disappear only if the purge is given the memory of the label as well.
  undo.targets = {&connection->routeState, &connection->label->dx};
  editor.DeleteVerbindung(sheet, connection, true);
  EXPECT_TRUE(undo.targets.empty());
}

// Pick and hover point at the placed symbol, the selection at a busbar. Each deletion may clear
// only the state that refers to the freed record, together with its mode or kind.
TEST_F(Deletion, EditorStateLetsGoOfFreedRecords) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
  placed->objectId = 5;
  auto* busbar = appendToList(installation->busbars, new Schienendefinition);
  editor.selection.kind = 7;
  editor.selection.object = busbar;
  editor.pick.mode = 2;
  editor.pick.source = placed;
  editor.hover.object = placed;

  editor.DeletePlacedSymbol(sheet, true, 5);
  EXPECT_EQ(editor.pick.source, nullptr);
  EXPECT_EQ(editor.pick.mode, 0);
  EXPECT_EQ(editor.hover.object, nullptr);
  // The selection refers to a record that still exists, so deleting the symbol must leave it
  // alone.
  EXPECT_EQ(editor.selection.object, busbar);
  editor.DeleteSchiene(installation, busbar);
  EXPECT_EQ(editor.selection.object, nullptr);
  EXPECT_EQ(editor.selection.kind, 0);
}

TEST_F(Deletion, DeletingTheCurrentSheetLeavesNoCurrentSheet) {
  Blattdefinition* first = addSheet(*installation, 1, 256);
  Blattdefinition* middle = addSheet(*installation, 2, 512);
  Blattdefinition* last = addSheet(*installation, 3, 768);
  // The flag marks sheets that refer to the current sheet. Once there is no current sheet it must
  // be cleared on all remaining ones, so it is set on both neighbours.
  first->flags |= SheetFlag::ReferencesCurrent;
  last->flags |= SheetFlag::ReferencesCurrent;
  editor.currentSheet = middle;
  editor.drawing.node = middle->graphics;
  // The tail cache holds the address of a field inside the sheet, which becomes invalid with the
  // sheet even though the cache points at no connection.
  editor.connectionTail.head = &middle->connections;
  editor.hover.object = first;

  editor.DeleteBlatt(installation, middle);
  EXPECT_EQ(editor.currentSheet, nullptr);
  EXPECT_EQ(editor.drawing.node, nullptr);
  EXPECT_EQ(editor.connectionTail.head, nullptr);
  // The hover pointed at the first sheet, which still exists. It is cleared all the same, because
  // the current sheet went away.
  EXPECT_EQ(editor.hover.object, nullptr);
  EXPECT_EQ(installation->sheetCount, 2);
  EXPECT_EQ(first->next, last);
  EXPECT_EQ(last->previous, first);
  EXPECT_EQ(installation->lastSheet, last);
  EXPECT_EQ(first->flags & SheetFlag::ReferencesCurrent, 0);
  EXPECT_EQ(last->flags & SheetFlag::ReferencesCurrent, 0);
  // The freed sheet's address is only compared here; it must not be dereferenced any more.
  EXPECT_EQ(undo.removedHistories, (std::vector<const Blattdefinition*>{middle}));

  // The counterpart: deleting a sheet that is not current keeps the current one. As it is the last
  // in the list, lastSheet has to move back to the first.
  editor.currentSheet = first;
  editor.DeleteBlatt(installation, last);
  EXPECT_EQ(editor.currentSheet, first);
  EXPECT_EQ(installation->lastSheet, first);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(installation->sheetCount, 1);
}

TEST_F(Deletion, DeletingTheCurrentEditingSheetLeavesNoCurrentSheet) {
  // Wrong: only a current drawing sheet was let go of, so a deleted current
  // symbol-editing sheet stayed current as freed memory. Right: any deleted
  // current sheet leaves no current sheet.
  Blattdefinition* editing = addSheet(*installation, 1, 256);
  editing->kind = SheetKind::SymbolEditing;
  editor.currentSheet = editing;
  editor.DeleteBlatt(installation, editing);
  EXPECT_EQ(editor.currentSheet, nullptr);
}

TEST_F(Deletion, DeletingAllSheetsFreesTheirContent) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  Klemmendefinition* strip = addStrip(*installation, 5);
  addTerminalPoint(*sheet, *strip, 50);
  // This and the next two lines hang separately allocated parts on the sheet, so that the deletion
  // has nested content to free.
  addConnection(*sheet, 2)->label = std::make_unique<Bezeichnungsdefinition>();
  appendToList(sheet->placedSymbols, new SymbolListendefinition)->owner = std::make_unique<ObjectRef>();
  SetTextField(&appendToList(sheet->pathDescriptions, new Pfadbeschreibungsdefinition)->text, "Motor", nullptr, false);
  addSheet(*installation, 3, 512);
  editor.currentSheet = sheet;

  editor.DeleteBlatt(installation, nullptr);
  EXPECT_EQ(installation->sheets, nullptr);
  EXPECT_EQ(installation->lastSheet, nullptr);
  EXPECT_EQ(installation->sheetCount, 0);
  EXPECT_EQ(editor.currentSheet, nullptr);
  // The strip belongs to the installation and outlives the sheets, so its entry has to be marked
  // free even when the point goes along with a whole sheet.
  EXPECT_EQ(strip->entries->freeFlag, 1);
  // One history is removed per sheet, also when all are deleted in one call.
  EXPECT_EQ(undo.removedHistories.size(), 2u);
}

TEST_F(Deletion, DeletingTheCurrentInstallationClearsItsStripList) {
  addListedStrip(20);
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  editor.currentSheet = sheet;
  Anlagendefinition* other = addInstallation(*editor.project, 77);
  installation->titleBlock = std::make_unique<Schriftfelddefinition>();

  editor.DeleteAnlage(editor.project.get(), installation);
  EXPECT_EQ(editor.project->installations, other);
  // The other installation is still there but does not move up: afterwards none is current.
  EXPECT_EQ(editor.currentInstallation, nullptr);
  EXPECT_EQ(editor.currentSheet, nullptr);
  // The list ends up entirely empty, without the "no assignment" row that stays when a single
  // strip is deleted.
  EXPECT_EQ(stripList.GetCount(), 0);
}

// Fills every part of the window that can refer to the project, then frees it. Anything still set
// afterwards would point at freed records or show data of a project that is gone.
TEST_F(Deletion, FreeingTheCurrentProjectEmptiesTheWindow) {
  Blattdefinition* sheet = addSheet(*installation, 1, 256);
  addConnection(*sheet, 2);
  addWire(1);
  addPen(4);
  addListedStrip(3);
  TreeElement* branch = tree.Add(nullptr, "Potentiale", nullptr, 0, true);
  tree.Add(branch, "L1", nullptr, 5, true);
  tabs.InsertTab(0, "[1] Blatt 1", std::make_unique<Ansichtsdefinition>());
  editor.currentSheet = sheet;
  editor.frameResizeMode = true;
  editor.runningCounter = 4;
  undo.targets = {&sheet->number};
  auto* symbol = appendToList(editor.project->symbols, new Symboldefinition);
  symbol->drawing = std::make_unique<GraphDaten>();
  appendToList(symbol->drawing->options, new Optionsdefinition);
  editor.project->titleBlock = std::make_unique<Schriftfelddefinition>();
  editor.project->contactDrawings = std::make_unique<ContactDrawings>();
  editor.project->contactDrawings->changeover = std::make_unique<GraphDaten>();
  editor.project->ownerText = std::make_unique<TextField>();

  editor.FreeProject(&editor.project);
  EXPECT_EQ(editor.project, nullptr);
  EXPECT_EQ(editor.shownProject, nullptr);
  EXPECT_EQ(editor.currentInstallation, nullptr);
  EXPECT_EQ(editor.currentSheet, nullptr);
  EXPECT_EQ(tree.firstRoot(), nullptr);
  EXPECT_TRUE(tabs.tabs.empty());
  // The tabs are closed with a single call for all of them (-1), not one by one.
  EXPECT_EQ(tabs.closeCalls, (std::vector<int>{-1}));
  EXPECT_EQ(wireList.GetCount(), 0);
  // The built-in pens go as well, unlike when a single pen is deleted.
  EXPECT_EQ(penList.GetCount(), 0);
  EXPECT_EQ(stripList.GetCount(), 0);
  EXPECT_EQ(undo.clearCount, 1);
  EXPECT_TRUE(undo.targets.empty());
  EXPECT_FALSE(editor.frameResizeMode);
  EXPECT_EQ(editor.runningCounter, 0);

  editor.FreeProject(&editor.project);  // an empty slot does nothing
  EXPECT_EQ(undo.clearCount, 1);
}

// The freed project is not the one shown. Its sheet's undo history must go, but the history as a
// whole and the window's lists belong to the shown project and stay.
TEST_F(Deletion, FreeingAnotherProjectLeavesTheWindowAlone) {
  addWire(1);
  auto editing = std::make_unique<Projektdefinition>();
  Anlagendefinition* editingInstallation = addInstallation(*editing, 9);
  Blattdefinition* editingSheet = addSheet(*editingInstallation, 10, 256);
  editingSheet->kind = SheetKind::SymbolEditing;
  editor.FreeProject(&editing);
  EXPECT_EQ(editing, nullptr);
  EXPECT_EQ(wireList.GetCount(), 1);
  EXPECT_EQ(undo.clearCount, 0);
  EXPECT_EQ(undo.removedHistories, (std::vector<const Blattdefinition*>{editingSheet}));
  EXPECT_NE(editor.project, nullptr);
}

TEST_F(Deletion, SmallListsOneOrAll) {
  Blattobjekt mirror;
  mirror.type = SheetObjectType::ContactMirror;
  auto* rowA = appendToList(mirror.contactRows, new Spiegelkontaktdefinition);
  auto* rowB = appendToList(mirror.contactRows, new Spiegelkontaktdefinition);
  appendToList(rowB->texts, new Alternativtextdefinition);
  // The function takes the address of the list head, because removing the first row has to change
  // the head inside the owning object.
  std::unique_ptr<Spiegelkontaktdefinition> removed(editor.DeleteSpiegelkontakte(&mirror.contactRows, rowB, false));
  EXPECT_EQ(removed.get(), rowB);
  EXPECT_EQ(rowA->next, nullptr);
  editor.DeleteSpiegelkontakte(&mirror.contactRows, nullptr, true);
  EXPECT_EQ(mirror.contactRows, nullptr);

  IdListendefinition* links = nullptr;
  appendToList(links, new IdListendefinition)->id = 1;
  auto* second = appendToList(links, new IdListendefinition);
  std::unique_ptr<IdListendefinition> unlinked(editor.RemoveIdListEntry(&links, second));
  EXPECT_EQ(unlinked.get(), second);
  // Null takes every remaining entry and leaves the head null.
  editor.RemoveIdListEntry(&links, nullptr);
  EXPECT_EQ(links, nullptr);

  Pfadbeschreibungsdefinition* descriptions = nullptr;
  auto* description = appendToList(descriptions, new Pfadbeschreibungsdefinition);
  // This record lives on the stack and is in no list. The deletion has to search the list before
  // freeing, since freeing this address would be invalid.
  Pfadbeschreibungsdefinition stranger;
  EXPECT_EQ(editor.DeletePfadbezeichnung(&descriptions, &stranger, true), nullptr);  // not in the list
  EXPECT_EQ(descriptions, description);
  editor.DeletePfadbezeichnung(&descriptions, description, true);
  EXPECT_EQ(descriptions, nullptr);

  std::unique_ptr<Schriftfelddefinition> titleBlock = std::make_unique<Schriftfelddefinition>();
  titleBlock->elements.emplace_back();
  editor.FreeSchriftfeld(&titleBlock);
  EXPECT_EQ(titleBlock, nullptr);
}

}  // namespace
}  // namespace kd::test

namespace kd::test {
namespace {

// Freeing records once purged the undo history once per record, and each
// purge walked every entry of every history: deleting a sheet of 5,000
// placed symbols and 5,000 connections beside 50,000 entries took seconds.
// A deletion now purges once, so the work grows with the entries alone.
TEST(DeletionPurge, ADeletedSheetCostsOnePassOverTheEntries) {
  constexpr std::size_t kKeptEntries = 2000;
  PurgeWorkload workload(600, 600, 300, kKeptEntries);
  TUndo& history = *workload.editor.undoHistory;
  // The counter runs on over the history's lifetime, so the cost of the deletion is the difference
  // of two readings.
  const std::uint64_t before = history.purgeEntryVisits();
  workload.editor.DeleteBlatt(workload.installation, workload.doomed);
  const std::uint64_t work = history.purgeEntryVisits() - before;
  // One pass per round of frees; a purge per record would be ~1,800 passes.
  EXPECT_GE(work, kKeptEntries);
  // Allows up to 4,000 visits. With some 1,800 passes over 2,000 entries it would be about 3.6
  // million, so the limit separates the two clearly without depending on time.
  EXPECT_LE(work, 2 * kKeptEntries);
  EXPECT_EQ(history.currentStep(), kKeptEntries);  // the other sheet's steps stay whole
  history.Undo();
  // Undoing the newest kept step must bring back the value from before it, 1999, which shows that
  // the purge left the other sheet's entries usable.
  EXPECT_EQ(workload.keptObject->x, static_cast<std::int32_t>(kKeptEntries - 1));
}

TEST_F(Deletion, EachDeletionCallsThePurgeOnce) {
  Blattdefinition* sheet = addSheet(*installation, 10, 256);
  for (ObjectId id = 100; id < 140; ++id) {
    addConnection(*sheet, id);
    addObject(*sheet, SheetObjectType::CrossReference, id + 1000);
  }
  editor.DeleteBlatt(installation, sheet);
  // The sheet held 40 connections and 40 objects, yet the purge is called once: the memory ranges
  // are collected and handed over together.
  EXPECT_EQ(undo.purgeCount, 1);
  addSheet(*installation, 11, 512);
  addSheet(*installation, 12, 768);
  editor.DeleteAnlage(editor.project.get(), installation);
  // Two sheets go with the installation, and the count still rises only from 1 to 2. Sheets
  // deleted as part of something larger must not purge on their own.
  EXPECT_EQ(undo.purgeCount, 2);
}

}  // namespace
}  // namespace kd::test
