// The editor state's undo wiring end to end: commands recorded through the
// editor's own TUndo, undone and redone through EditorState::Undo/Redo, with
// the object callback putting every kind of object back into its list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "editor_test_support.h"
#include "model/graph_data.h"
#include "platform/core/string_list.h"

namespace kd::test {
namespace {

// Sets up a project with one installation and two sheets, edits it the way editor commands do, and
// checks lists, flags and button states after Undo and Redo. A removal test unlinks a record
// without freeing it, hands it to the history with RecordInsertDelete, then undoes and redoes.
// Between unlinking and recording nothing else holds the record, so those two calls belong
// together. The fixture keeps the editor, recording doubles for window and tabs, and the list of
// box updates. The helpers turn lists, record memory and text fields into comparable values; since
// lists are compared by pointer, a test sees which record came back and not just an equal one.
template <class Record>
std::vector<Record*> recordsOf(Record* head) {
  // Follows next links only: an empty list gives an empty vector, and wrong back links go
  // unnoticed, so tests on doubly linked lists check previous themselves.
  std::vector<Record*> records;
  for (; head != nullptr; head = head->next) records.push_back(head);
  return records;
}

// The explicit template argument decides how much is compared: called with the Stored type on a
// full record, it copies sizeof(Stored) bytes and leaves out what lies beyond that part. Padding
// inside it is compared too.
template <class Stored>
std::vector<std::uint8_t> memoryBytes(const Stored& record) {
  std::vector<std::uint8_t> bytes(sizeof(Stored));
  std::memcpy(bytes.data(), &record, sizeof(Stored));
  return bytes;
}

// A missing text reads as an empty one, so a title that was never set and one set back to ""
// compare equal.
std::string textOf(const TextField& field) {
  return field.text ? std::string(field.text.get()) : std::string();
}

// Fixture whose constructor leaves the first sheet both current in the editor and selected in the
// history, so a test can record at once. The raw pointers for installation and sheets are borrowed
// from the project and dangle once a test deletes the project or the sheet.
class UndoWiring : public ::testing::Test {
 protected:
  UndoWiring() {
    editor.window = &window;
    editor.Tab = &tabs;
    editor.project = std::make_unique<Projektdefinition>();
    editor.shownProject = editor.project.get();
    installation = addInstallation(*editor.project, makeObjectId(0x100, 1));
    sheet = addSheet(*installation, makeObjectId(0x200, 1), 256);
    otherSheet = addSheet(*installation, makeObjectId(0x200, 2), 512);
    editor.currentInstallation = installation;
    editor.currentSheet = sheet;
    // Keeps the argument of each call in call order, which lets tests check the order in which
    // undo handles symbols as well as which ones it touches.
    editor.updatePlacedSymbolBox = [this](SymbolListendefinition* placed) { boxUpdates.push_back(placed); };
    // Recording goes to the selected sheet's history, so this has to come before the first
    // recorded change.
    history().SelectHistory(sheet, false);
  }

  // The history belongs to the editor, and the reference is valid only as long as the editor holds
  // it.
  TUndo& history() { return *editor.undoHistory; }

  // The place-symbol command: appended through the tail cache, one step.
  SymbolListendefinition* placeSymbol(std::uint32_t id) {
    auto* placed = new SymbolListendefinition;
    // The second ID part is fixed, so two calls with the same number give two records with equal
    // IDs, which the twins test relies on.
    placed->objectId = makeObjectId(id, 3);
    editor.placedSymbolTail.append(sheet->placedSymbols, placed);
    // False records an insertion, true a removal. The symbol is already in the list here; the
    // sheet holds it until an undo hands it to the history entry.
    history().RecordInsertDelete(placed, false);
    return placed;
  }

  // Declared before the editor and therefore destroyed after it, as are window and tabs, so the
  // editor's destructor can still reach whatever its callbacks and pointers name.
  std::vector<SymbolListendefinition*> boxUpdates;
  RecordingWindow window;
  RecordingTabs tabs;
  EditorState editor;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  Blattdefinition* otherSheet = nullptr;
};

// Follows one insertion through undo and redo and reads the button states and repaint count from
// the recording window after each.
TEST_F(UndoWiring, ActionsReachTheWindowUndoClearsTheSelectionAndBothRepaint) {
  SymbolListendefinition* placed = placeSymbol(1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Speichern), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Rueckgaengig), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Redo), 0);

  // Gives Undo a selection to clear. The symbol can still be read after the undo because its
  // history entry keeps it alive off the sheet.
  editor.MarkSelection(1, true, placed);
  ASSERT_EQ(editor.selection.placedSymbols, 1);
  editor.Undo();
  EXPECT_EQ(placed->selected, 0);
  EXPECT_EQ(editor.selection.placedSymbols, 0);
  EXPECT_EQ(sheet->placedSymbols, nullptr);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Rueckgaengig), 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Redo), 1);
  EXPECT_EQ(window.repaints, 1);

  editor.Redo();
  EXPECT_EQ(sheet->placedSymbols, placed);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Rueckgaengig), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Redo), 0);
  EXPECT_EQ(window.repaints, 2);
  // Redo leaves the selection alone.
  editor.MarkSelection(1, true, placed);
  // No step is left to redo, as the disabled button above shows, yet the repaint count still goes
  // from 2 to 3 and the symbol stays selected.
  editor.Redo();
  EXPECT_EQ(placed->selected, 1);
  EXPECT_EQ(window.repaints, 3);
}

// Snapshots the stored bytes of two records before and after a grouped command and expects undo
// and redo to switch exactly between the two states.
TEST_F(UndoWiring, OneCommandIsOneStepUndoRestoresTheBytesRedoReappliesThem) {
  SymbolListendefinition* placed = placeSymbol(1);
  Blattobjekt* object = addObject(*sheet, SheetObjectType::CrossReference, makeObjectId(7, 3));
  placed->x = 10;
  placed->y = 20;
  // Taken after the plain assignments to x and y, which are not recorded: undo must return to 10
  // and 20, not to the values of a new record.
  const auto placedBefore = memoryBytes<SymbolListendefinitionStored>(*placed);
  const auto objectBefore = memoryBytes<BlattobjektStored>(*object);
  // Placing the symbol was already a step, so the counts below are relative to this one.
  const std::uint32_t stepBefore = history().currentStep();

  history().Group(true);
  history().SetPoint(&placed->x, 110, 220);
  history().SetPoint(&object->x, 300, 400);
  // The characters of a title sit behind a pointer, where the byte snapshots cannot see them;
  // textOf compares them separately.
  history().SetText(&placed->title, "K1");
  history().Group(false);
  // Three recorded changes between Group(true) and Group(false) raise the step count by one, and a
  // single Undo takes all three back.
  EXPECT_EQ(history().currentStep(), stepBefore + 1);
  const auto placedAfter = memoryBytes<SymbolListendefinitionStored>(*placed);
  const auto objectAfter = memoryBytes<BlattobjektStored>(*object);

  editor.Undo();
  EXPECT_EQ(memoryBytes<SymbolListendefinitionStored>(*placed), placedBefore);
  EXPECT_EQ(memoryBytes<BlattobjektStored>(*object), objectBefore);
  EXPECT_EQ(textOf(placed->title), "");
  EXPECT_EQ(history().currentStep(), stepBefore);
  editor.Redo();
  EXPECT_EQ(memoryBytes<SymbolListendefinitionStored>(*placed), placedAfter);
  EXPECT_EQ(memoryBytes<BlattobjektStored>(*object), objectAfter);
  EXPECT_EQ(textOf(placed->title), "K1");
}

// Removes the last two of three symbols in one step, restores them, and then appends another to
// show that the cached tail names the real last record.
TEST_F(UndoWiring, PlacedSymbolsComeBackAtTheirOldPlaceAndTheTailCacheStaysRight) {
  SymbolListendefinition* first = placeSymbol(1);
  SymbolListendefinition* second = placeSymbol(2);
  SymbolListendefinition* third = placeSymbol(3);
  // Delete command: the second and the third in one step.
  history().Group(true);
  for (SymbolListendefinition* placed : {second, third}) {
    // With false the symbol is unlinked but not freed, so it can still be passed to the history on
    // the next line, which then owns it.
    editor.DeletePlacedSymbol(sheet, false, placed->objectId);
    history().RecordInsertDelete(placed, true);
  }
  history().Group(false);
  ASSERT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first}));

  editor.Undo();
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first, second, third}));
  // Undo runs the entries of a step backwards: the third symbol, removed last, returns first, and
  // then the second goes in ahead of it.
  EXPECT_EQ(boxUpdates, (std::vector{third, second}));
  // The next placed symbol goes behind the true tail.
  SymbolListendefinition* fourth = placeSymbol(4);
  // A cache left on an earlier record would append behind that one and cut off the symbols after
  // it.
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first, second, third, fourth}));

  editor.Undo();  // the insertion: out of the list, still alive
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first, second, third}));
  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first, second, third, fourth}));
  // Redoing an insertion updates the symbol's box just as undoing a removal does.
  EXPECT_EQ(boxUpdates.back(), fourth);

  // Undone again and dropped by a new change: freed through the model's own
  // free path, which lets go of the hover state that named it.
  editor.Undo();
  editor.hover.object = fourth;
  history().SetInt(&first->x, 5);
  EXPECT_EQ(editor.hover.object, nullptr);
}

// A file may hold two placed symbols (or sheet objects) with one ID. Undo
// and redo once took them out by ID, so the first one with that ID left the
// sheet while the entry went on to own the other, still listed, record (a
// double free later). They are taken out by the record's address.
TEST_F(UndoWiring, TwinsWithOneIdAreTakenOutByTheRecordNotByTheId) {
  // Both symbols get the same ID here; the pointer comparisons below are what tells them apart.
  SymbolListendefinition* first = placeSymbol(1);
  SymbolListendefinition* twin = placeSymbol(1);
  ASSERT_EQ(first->objectId, twin->objectId);
  Blattobjekt* object = addObject(*sheet, SheetObjectType::CrossReference, makeObjectId(7, 3));
  auto* objectTwin = new Blattobjekt;
  objectTwin->type = SheetObjectType::CrossReference;
  objectTwin->objectId = object->objectId;
  appendToList(sheet->sheetObjects, objectTwin);
  history().RecordInsertDelete(objectTwin, false);

  editor.Undo();  // the object twin's insertion
  EXPECT_EQ(recordsOf(sheet->sheetObjects), (std::vector{object}));
  editor.Undo();  // the placed twin's insertion
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first}));
  // Redo runs in recording order, so the placed twin returns first and the object twin second, the
  // reverse of the two undos.
  editor.Redo();
  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first, twin}));
  EXPECT_EQ(recordsOf(sheet->sheetObjects), (std::vector{object, objectTwin}));

  // A recorded removal of the twin, redone after its undo.
  history().Group(true);
  // Unlinked by address, because DeletePlacedSymbol takes an ID and could not say which twin is
  // meant.
  unlinkFromList(sheet->placedSymbols, twin);
  history().RecordInsertDelete(twin, true);
  history().Group(false);
  editor.Undo();
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first, twin}));
  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->placedSymbols), (std::vector{first}));
}

// Removes and restores first the tail and then the head of a connection list, watching the change
// count of the strip that the tail connection ends on.
TEST_F(UndoWiring, ConnectionsComeBackInOrderRaiseTheirTerminalStripAndTheTailIsNeverLost) {
  Klemmendefinition* strip = addStrip(*installation, 5);
  Blattobjekt* terminal = addTerminalPoint(*sheet, *strip, makeObjectId(9, 3));
  std::vector<Verbindungsdefinition*> connections;
  for (std::uint32_t id = 1; id <= 3; ++id) {
    auto* connection = new Verbindungsdefinition;
    connection->objectId = makeObjectId(id, 4);
    editor.connectionTail.append(sheet->connections, connection);
    connections.push_back(connection);
  }
  // Ties the last connection to a terminal of the strip; the strip's change count follows from
  // this end.
  connections[2]->end1Kind = EndKind::TerminalPoint;
  connections[2]->end1Target = terminal->objectId;
  const std::int32_t countBefore = strip->changeCount;

  // Deleting the tail connection, then undoing it.
  editor.DeleteVerbindung(sheet, connections[2], false);
  history().RecordInsertDelete(connections[2], true);
  editor.Undo();
  EXPECT_EQ(recordsOf(sheet->connections), connections);
  // Delete and undo together raise the count by one, and the redo below raises it once more, to
  // countBefore + 2.
  EXPECT_EQ(strip->changeCount, countBefore + 1);
  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->connections), (std::vector{connections[0], connections[1]}));
  EXPECT_EQ(strip->changeCount, countBefore + 2);
  editor.Undo();
  auto* fourth = new Verbindungsdefinition;
  // Appended through the cache without being recorded. If the cache still named connections[1],
  // the restored connections[2] would drop out of the chain.
  editor.connectionTail.append(sheet->connections, fourth);
  EXPECT_EQ(recordsOf(sheet->connections), (std::vector{connections[0], connections[1], connections[2], fourth}));

  // The head, removed and put back.
  editor.DeleteVerbindung(sheet, connections[0], false);
  history().RecordInsertDelete(connections[0], true);
  editor.Undo();
  // The head has no predecessor to hang it behind, so the undo has to rewrite the sheet's own list
  // pointer.
  EXPECT_EQ(sheet->connections, connections[0]);
  EXPECT_EQ(recordsOf(sheet->connections).size(), 4u);
}

// Deletes and restores a connection that ends on a busbar point, once for each row, and checks the
// route state that the undo leaves.
TEST_F(UndoWiring, ConnectionNotifyRoutesABusbarFeedAnewAndAsksForARespread) {
  struct Case {
    std::uint8_t stateBefore;
    std::uint16_t flags;
    std::uint8_t stateAfter;
    bool respread;
  };
  // An automatically routed connection is sent to be routed anew without a respread; the row
  // routed by hand, with flag 0x0004 set, becomes HandRouteMoved and asks for one.
  for (const Case& row : {Case{RouteState::RoutedAutomatically, 0, RouteState::RouteAnew, false},
                          Case{RouteState::RoutedByHand, 0x0004, RouteState::HandRouteMoved, true}}) {
    // The editor is shared by both rows, so a request left from one would count for the next.
    editor.respreadRequested = false;
    Verbindungsdefinition* connection = addConnection(*sheet, makeObjectId(1, 4));
    connection->end2Kind = EndKind::BusbarPoint;
    connection->end2Number = 1;
    connection->flags = row.flags;
    editor.DeleteVerbindung(sheet, connection, false);
    history().RecordInsertDelete(connection, true);
    // Set after the removal, while the history holds the connection, so the undo starts from
    // exactly this state whatever the deletion did to it.
    connection->routeState = row.stateBefore;
    editor.Undo();
    EXPECT_EQ(connection->routeState, row.stateAfter);
    EXPECT_EQ(editor.respreadRequested, row.respread);
  }
}

// Removes the first of two terminals and follows the numbers: 1 and 2 at first, then 1 for the
// remaining one, 1 and 2 again after undo, and 1 once more after redo.
TEST_F(UndoWiring, SheetObjectComesBackAtItsOldPlaceAndItsTerminalsAreRenumbered) {
  Klemmendefinition* strip = addStrip(*installation, 5);
  Blattobjekt* first = addTerminalPoint(*sheet, *strip, makeObjectId(1, 5));
  Blattobjekt* second = addTerminalPoint(*sheet, *strip, makeObjectId(2, 5));
  Blattobjekt* marker = addObject(*sheet, SheetObjectType::CrossReference, makeObjectId(3, 5));
  editor.RenumberTerminals(installation, strip);
  ASSERT_EQ(first->terminal.number, 1);
  ASSERT_EQ(second->terminal.number, 2);

  editor.DeleteBlattobjekt(sheet, false, first->objectId);
  history().RecordInsertDelete(first, true);
  // Null in place of a strip still renumbers this one: the second terminal moves up from 2 to 1
  // because the first one's entry is now free.
  editor.RenumberTerminals(installation, nullptr);
  EXPECT_EQ(strip->entries->freeFlag, 1);
  EXPECT_EQ(second->terminal.number, 1);

  // Set on both sheets so the undo has something to clear. The other sheet must lose the flag too,
  // although the restored object is not on it.
  sheet->flags |= SheetFlag::ReferencesCurrent;
  otherSheet->flags |= SheetFlag::ReferencesCurrent;
  editor.Undo();
  EXPECT_EQ(recordsOf(sheet->sheetObjects), (std::vector{first, second, marker}));
  EXPECT_EQ(strip->entries->freeFlag, 0);
  EXPECT_EQ(first->terminal.number, 1);
  EXPECT_EQ(second->terminal.number, 2);
  EXPECT_EQ(sheet->flags & SheetFlag::ReferencesCurrent, 0);
  EXPECT_EQ(otherSheet->flags & SheetFlag::ReferencesCurrent, 0);

  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->sheetObjects), (std::vector{second, marker}));
  EXPECT_EQ(strip->entries->freeFlag, 1);
  EXPECT_EQ(second->terminal.number, 1);
}

// Removes the first two nodes of a doubly linked list and checks both link directions after undo
// and redo.
TEST_F(UndoWiring, GraphicNodesComeBackBehindTheirPredecessors) {
  // A new sheet already has one node in this list. The test nodes go in before it, and it stays
  // last throughout.
  GraphListNode* emptyNode = sheet->graphics;
  std::vector<GraphListNode*> nodes;
  for (int index = 0; index < 3; ++index) {
    auto* node = new GraphListNode;
    node->element = std::make_unique<GraphElement>();
    node->next = emptyNode;
    // Must be read before emptyNode->previous is overwritten below. It is null for the first node,
    // which therefore becomes the list head; later nodes hang behind their predecessor.
    node->previous = emptyNode->previous;
    if (emptyNode->previous != nullptr) {
      emptyNode->previous->next = node;
    } else {
      sheet->graphics = node;
    }
    emptyNode->previous = node;
    nodes.push_back(node);
  }
  history().Group(true);
  // By the time nodes[1] is removed it is the head itself, as nodes[0] is already out. Undo in
  // reverse order puts nodes[1] before nodes[2] and then nodes[0] before nodes[1].
  for (GraphListNode* node : {nodes[0], nodes[1]}) {
    editor.DeleteGraphElement(sheet, node, false);
    history().RecordInsertDelete(node, true);
  }
  history().Group(false);
  ASSERT_EQ(sheet->graphics, nodes[2]);

  editor.Undo();
  EXPECT_EQ(recordsOf(sheet->graphics), (std::vector{nodes[0], nodes[1], nodes[2], emptyNode}));
  // recordsOf reads only the forward links, so the backward ones are checked one by one.
  EXPECT_EQ(nodes[0]->previous, nullptr);
  EXPECT_EQ(nodes[1]->previous, nodes[0]);
  EXPECT_EQ(nodes[2]->previous, nodes[1]);
  EXPECT_EQ(emptyNode->previous, nodes[2]);
  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->graphics), (std::vector{nodes[2], emptyNode}));
  EXPECT_EQ(nodes[2]->previous, nullptr);
}

// Removes a middle description, the first contact row and the last ID link in a single step,
// covering three list positions as well as three kinds of record.
TEST_F(UndoWiring, PathDescriptionsContactRowsAndIdLinksComeBackAtTheirOldPlace) {
  std::vector<Pfadbeschreibungsdefinition*> descriptions;
  for (int index = 0; index < 3; ++index) {
    descriptions.push_back(appendToList(sheet->pathDescriptions, new Pfadbeschreibungsdefinition));
  }
  Blattobjekt* mirror = addObject(*sheet, SheetObjectType::ContactMirror, makeObjectId(1, 6));
  std::vector<Spiegelkontaktdefinition*> rows;
  for (int index = 0; index < 2; ++index) {
    rows.push_back(appendToList(mirror->contactRows, new Spiegelkontaktdefinition));
    // appendToList works on the list alone, so the row's pointer back to the list head that holds
    // it is set by hand.
    rows.back()->holder = &mirror->contactRows;
  }
  SymbolListendefinition* placed = placeSymbol(1);
  std::vector<IdListendefinition*> links;
  for (int index = 0; index < 2; ++index) links.push_back(appendToList(placed->idLinks, new IdListendefinition));

  history().Group(true);
  editor.DeletePfadbezeichnung(&sheet->pathDescriptions, descriptions[1], false);
  history().RecordInsertDelete(descriptions[1], true);
  editor.DeleteSpiegelkontakte(&mirror->contactRows, rows[0], false);
  history().RecordInsertDelete(rows[0], true);
  editor.RemoveIdListEntry(&placed->idLinks, links[1]);
  // ID links are recorded with the list head they came from, whereas RecordInsertDelete is given
  // just the record.
  history().RecordLink(&placed->idLinks, links[1], true);
  history().Group(false);

  editor.Undo();
  EXPECT_EQ(recordsOf(sheet->pathDescriptions), descriptions);
  EXPECT_EQ(recordsOf(mirror->contactRows), rows);
  EXPECT_EQ(recordsOf(placed->idLinks), links);
  editor.Redo();
  EXPECT_EQ(recordsOf(sheet->pathDescriptions), (std::vector{descriptions[0], descriptions[2]}));
  EXPECT_EQ(recordsOf(mirror->contactRows), (std::vector{rows[1]}));
  EXPECT_EQ(recordsOf(placed->idLinks), (std::vector{links[0]}));
  // The removed ones belong to the history now and go with the editor.
}

// Records segment shifts on three connections and checks whether undo drags the route back or
// changes its state for new routing.
TEST_F(UndoWiring, SegmentShiftMovesHandRoutesBackAndSendsOthersToBeRouted) {
  std::vector<std::tuple<Verbindungsdefinition*, std::int32_t, bool, std::int32_t, std::int32_t>> drags;
  // The callback holds a reference to the local drags, while the editor outlives the test body;
  // resetting it further down also ends that reference.
  editor.dragConnectionSegment = [&drags](Verbindungsdefinition* connection, std::int32_t bend, bool preview,
                                          std::int32_t dy,
                                          std::int32_t dx) { drags.emplace_back(connection, bend, preview, dy, dx); };
  Verbindungsdefinition* hand = addConnection(*sheet, makeObjectId(1, 4));
  hand->routeState = RouteState::RoutedByHand;
  history().RecordShift(hand, 3, 10, 20);
  editor.Undo();
  editor.Redo();
  using Drag = std::tuple<Verbindungsdefinition*, std::int32_t, bool, std::int32_t, std::int32_t>;
  // The drag callback takes dy before dx. The shift recorded as 10, 20 comes back as dy -20 and dx
  // -10 on undo, and as 20 and 10 on redo.
  EXPECT_EQ(drags, (std::vector<Drag>{{hand, 3, false, -20, -10}, {hand, 3, false, 20, 10}}));
  EXPECT_TRUE(editor.respreadRequested);

  Verbindungsdefinition* feed = addConnection(*sheet, makeObjectId(2, 4));
  feed->routeState = RouteState::RoutedByHand;
  // A busbar end changes the outcome: the undo leaves this hand route in state HandRouteMoved.
  feed->end1Kind = EndKind::BusbarPoint;
  feed->end1Number = 1;
  history().RecordShift(feed, 1, 5, 0);
  editor.Undo();
  EXPECT_EQ(feed->routeState, RouteState::HandRouteMoved);

  Verbindungsdefinition* automatic = addConnection(*sheet, makeObjectId(3, 4));
  automatic->routeState = RouteState::RoutedAutomatically;
  history().RecordShift(automatic, 1, 5, 0);
  drags.clear();
  editor.dragConnectionSegment = nullptr;  // also without the geometry service
  editor.respreadRequested = false;
  editor.Undo();
  EXPECT_EQ(automatic->routeState, RouteState::RouteAnew);
  EXPECT_TRUE(editor.respreadRequested);
  EXPECT_TRUE(drags.empty());
}

// Links a marker for the first time, so the state before the change is all zero and undo must
// return to it.
TEST_F(UndoWiring, FirstCrossReferenceLinkUndoneClearsTargetAndFlag) {
  Blattobjekt* marker = addObject(*sheet, SheetObjectType::CrossReference, makeObjectId(1, 7));
  // Recorded while the marker is still unlinked, with the new target passed along so that redo can
  // write it. The linked flag is not an argument, yet undo clears it and redo sets it.
  history().RecordOwnerChange(marker, installation->objectId, sheet->objectId, makeObjectId(1, 1), makeObjectId(2, 2),
                              makeObjectId(3, 3));
  marker->crossReference.targetInstallationId = makeObjectId(1, 1);
  marker->crossReference.targetSheetId = makeObjectId(2, 2);
  marker->crossReference.targetMarkerId = makeObjectId(3, 3);
  marker->crossReference.linked = 1;

  editor.Undo();
  EXPECT_EQ(marker->crossReference.targetInstallationId, 0u);
  EXPECT_EQ(marker->crossReference.targetSheetId, 0u);
  EXPECT_EQ(marker->crossReference.targetMarkerId, 0u);
  EXPECT_EQ(marker->crossReference.linked, 0);
  editor.Redo();
  EXPECT_EQ(marker->crossReference.targetMarkerId, makeObjectId(3, 3));
  EXPECT_EQ(marker->crossReference.linked, 1);
}

// Gives one terminal an entry in each of two strips and checks that the free flags change sides
// with the strip key.
TEST_F(UndoWiring, TerminalAssignmentMovesTheEntryBetweenStripsAndOutOfAny) {
  Klemmendefinition* stripA = addStrip(*installation, 5);
  Klemmendefinition* stripB = addStrip(*installation, 6);
  Blattobjekt* terminal = addTerminalPoint(*sheet, *stripA, makeObjectId(1, 8));
  auto* entryB = appendToList(stripB->entries, new Klemmfolgedefinition);
  entryB->terminalPointId = terminal->objectId;
  entryB->sheetId = sheet->objectId;
  // Starts out free because the terminal belongs to strip 5 at first; its entry in strip 6 is only
  // waiting.
  entryB->freeFlag = 1;
  Klemmfolgedefinition* entryA = stripA->entries;

  // The assignment command: recorded, then assigned by the caller.
  history().RecordFieldBlock(terminal, 6, 0, 0, 0x01, 1);
  terminal->terminal.stripKey = 6;
  entryA->freeFlag = 1;
  entryB->freeFlag = 0;
  editor.Undo();
  EXPECT_EQ(terminal->terminal.stripKey, 5);
  EXPECT_EQ(entryA->freeFlag, 0);
  EXPECT_EQ(entryB->freeFlag, 1);
  EXPECT_EQ(terminal->terminal.number, 1);  // renumbered in its strip
  editor.Redo();
  EXPECT_EQ(terminal->terminal.stripKey, 6);
  EXPECT_EQ(entryA->freeFlag, 1);
  EXPECT_EQ(entryB->freeFlag, 0);

  // Out of every strip: redoing it must still release the strip it leaves.
  history().RecordFieldBlock(terminal, 0, 0, 0, 0x01, 1);
  terminal->terminal.stripKey = 0;
  entryB->freeFlag = 1;
  editor.Undo();
  EXPECT_EQ(entryB->freeFlag, 0);
  editor.Redo();
  EXPECT_EQ(terminal->terminal.stripKey, 0);
  EXPECT_EQ(entryB->freeFlag, 1);
}

// Records one change with a notify code and one without, and checks that undo acts on the code
// alone.
TEST_F(UndoWiring, FieldNotifyRecomputesTheBoxOfTheShownSheetAndClearsReferenceFlags) {
  // Puts the sheet into the selected tab, so that it counts as the shown one when the undo
  // recomputes the box.
  auto view = std::make_unique<Ansichtsdefinition>();
  view->sheet = sheet;
  tabs.InsertTab(0, "1", std::move(view));
  tabs.SelectTab(0);
  SymbolListendefinition* other = placeSymbol(1);
  SymbolListendefinition* placed = placeSymbol(2);
  // Drops earlier updates, so the expected single entry can come only from the two undos.
  boxUpdates.clear();
  history().SetUInt(&placed->options, 3, UndoNotify::PlacedSymbolBox);
  history().SetUInt(&other->options, 3);  // no code: no box
  editor.Undo();
  editor.Undo();
  EXPECT_EQ(boxUpdates, (std::vector{placed}));

  Blattobjekt* point = addObject(*sheet, SheetObjectType::BusbarPoint, makeObjectId(1, 9));
  history().SetIdPair(&point->busbar.busbarId, UndoNotify::BusbarId, makeObjectId(4, 4));
  // Set after the change was recorded, so only the undo can be what clears them.
  sheet->flags |= SheetFlag::ReferencesCurrent;
  otherSheet->flags |= SheetFlag::ReferencesCurrent;
  editor.Undo();
  EXPECT_EQ(point->busbar.busbarId, 0u);
  EXPECT_EQ(otherSheet->flags & SheetFlag::ReferencesCurrent, 0);
}

// Puts a change to a busbar between two changes to a local integer, then frees the busbar and
// expects just its step to vanish.
TEST_F(UndoWiring, RecordFreedOutsideTheHistoryTakesItsEntriesAlong) {
  auto* busbar = appendToList(installation->busbars, new Schienendefinition);
  // The history keeps this variable's address, so it has to live until the last Undo that writes
  // to it.
  std::int32_t untouched = 0;
  history().SetInt(&untouched, 1);
  history().SetFixedText(busbar->name, "L1");
  history().SetInt(&untouched, 2);
  ASSERT_EQ(history().currentStep(), 3u);
  editor.DeleteSchiene(installation, busbar);  // from the project tree: no undo
  // Three steps become two. The remaining undos take untouched from 2 to 1 and then to 0 without
  // meeting the freed name.
  EXPECT_EQ(history().currentStep(), 2u);
  editor.Undo();
  editor.Undo();
  EXPECT_EQ(untouched, 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Rueckgaengig), 0);
}

// Frees a graphic node whose text lines have a recorded change, and expects that step to go as
// well.
TEST_F(UndoWiring, FreedTextBoxTakesTheEntriesOfItsLinesAlong) {
  // The lines of a text box are a block of their own, outside the element.
  auto* node = new GraphListNode;
  node->element = std::make_unique<GraphElement>();
  node->element->lines = std::make_unique<StringList>();
  node->next = sheet->graphics;
  sheet->graphics->previous = node;
  sheet->graphics = node;
  // The entry is tied to the address of the lines, not to the node or its element, so clearing
  // entries by those two blocks would miss it.
  history().SetControlText(node->element->lines.get(), "Zeile 1");
  ASSERT_EQ(history().currentStep(), 1u);
  editor.DeleteGraphElement(sheet, node, true);  // freed, not recorded
  EXPECT_EQ(history().currentStep(), 0u);
  editor.Undo();  // must not write into the freed lines
}

// Leaves records owned by the project, by removal entries and by an undone insertion, spread over
// two sheets, before freeing the whole project.
TEST_F(UndoWiring, FreeingTheProjectWithAFullHistoryFreesEveryObjectOnce) {
  // Objects of every kind removed (the history owns them), inserted ones
  // undone (owned again), redo tails, texts, and a second sheet's history.
  SymbolListendefinition* placed = placeSymbol(1);
  history().SetText(&placed->title, "K1");
  Verbindungsdefinition* connection = addConnection(*sheet, makeObjectId(1, 4));
  Blattobjekt* object = addObject(*sheet, SheetObjectType::CrossReference, makeObjectId(1, 5));
  auto* description = appendToList(sheet->pathDescriptions, new Pfadbeschreibungsdefinition);
  history().Group(true);
  editor.DeleteVerbindung(sheet, connection, false);
  history().RecordInsertDelete(connection, true);
  editor.DeleteBlattobjekt(sheet, false, object->objectId);
  history().RecordInsertDelete(object, true);
  editor.DeletePfadbezeichnung(&sheet->pathDescriptions, description, false);
  history().RecordInsertDelete(description, true);
  history().Group(false);
  placeSymbol(2);
  editor.Undo();  // the second placed symbol: owned by its entry, in the redo tail

  editor.currentSheet = otherSheet;
  // Switches recording to the second sheet; the first sheet's history keeps its entries and the
  // records they own.
  history().SelectHistory(otherSheet, false);
  auto* node = new GraphListNode;
  node->element = std::make_unique<GraphElement>();
  node->next = otherSheet->graphics;
  otherSheet->graphics->previous = node;
  otherSheet->graphics = node;
  editor.DeleteGraphElement(otherSheet, node, false);
  history().RecordInsertDelete(node, true);

  // The checks below see only pointer, counts and buttons. A record freed twice would show as a
  // crash or in a memory checker.
  editor.FreeProject(&editor.project);
  EXPECT_EQ(editor.project, nullptr);
  EXPECT_EQ(history().currentStep(), 0u);
  EXPECT_EQ(history().currentEntryCount(), 0u);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Rueckgaengig), 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Redo), 0);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Speichern), 0);
  // Undo and redo with nothing left touch nothing.
  editor.Undo();
  editor.Redo();
}

// Deletes a sheet whose history owns records in two ways: a removed symbol, and a placed one whose
// insertion was undone.
TEST_F(UndoWiring, DeletingTheCurrentSheetFreesWhatItsHistoryOwned) {
  SymbolListendefinition* placed = placeSymbol(1);
  editor.DeletePlacedSymbol(sheet, false, placed->objectId);
  history().RecordInsertDelete(placed, true);
  placeSymbol(2);
  editor.Undo();
  editor.DeleteBlatt(installation, sheet);
  EXPECT_EQ(editor.currentSheet, nullptr);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Rueckgaengig), 0);
  // With no current sheet and its history gone, Undo has to return without touching the freed
  // symbols.
  editor.Undo();
}

}  // namespace
}  // namespace kd::test
