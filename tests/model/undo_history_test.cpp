/*
 * Tests how TUndo gathers changes into steps, who frees a recorded object, when the project counts
 * as modified and how sheets keep separate histories. A test changes fields or records objects on
 * the selected sheet, runs Undo and Redo, then compares the fields, the counters and the callback
 * calls logged by the fixture. Ownership follows the place of an object: while it is out of the
 * model its entry owns it, while it is in the model the history must leave it alone. SelectHistory
 * has to come before recording, since without a current history a change is assigned but not kept.
 */
#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"

namespace kd {
namespace {

// One call of the object callback.
struct ObjectCall {
  std::uint8_t kind;
  void* object;
  bool remove;
  bool operator==(const ObjectCall&) const = default;
};

// A history wired to recording fakes: the three actions keep their last
// state, the callbacks log their calls, and deleters count (and perform) the
// freeing of every object kind.
class UndoHistoryTest : public ::testing::Test {
 protected:
  UndoHistoryTest() {
    undo.setSaveAction([this](bool enabled) { saveEnabled = enabled; });
    undo.setUndoAction([this](bool enabled) { undoEnabled = enabled; });
    undo.setRedoAction([this](bool enabled) { redoEnabled = enabled; });
    undo.setObjectCallback([this](std::uint8_t kind, void* object, bool remove) {
      objectCalls.push_back({kind, object, remove});
    });
    undo.setFieldCallback([this](std::uint8_t kind, void* target, UndoNotify notify) {
      fieldCalls.push_back({kind, target, notify == UndoNotify::Connection});
    });
    undo.setObjectDeleter(UndoObjectKind::PlacedSymbol, [this](void* object) {
      ++freed[UndoObjectKind::PlacedSymbol];
      delete static_cast<SymbolListendefinition*>(object);
    });
    undo.setObjectDeleter(UndoObjectKind::Connection, [this](void* object) {
      ++freed[UndoObjectKind::Connection];
      delete static_cast<Verbindungsdefinition*>(object);
    });
    undo.SelectHistory(&sheetA, false);
  }

  Blattdefinition sheetA;
  Blattdefinition sheetB;
  std::int32_t fieldA = 0;
  std::int32_t fieldB = 0;
  // Empty means that the action has not been called since the last reset, which differs from
  // called with false.
  std::optional<bool> saveEnabled, undoEnabled, redoEnabled;
  std::vector<ObjectCall> objectCalls;
  std::vector<ObjectCall> fieldCalls;  // remove = the notify code was 1
  std::map<std::uint8_t, int> freed;
  TUndo undo;  // destroyed before the counters its deleters write
};

TEST_F(UndoHistoryTest, TwoChangesInAGroupAreOneStep) {
  undo.Group(true);
  undo.SetInt(&fieldA, 1);
  undo.SetInt(&fieldB, 2);
  undo.Group(false);
  EXPECT_EQ(undo.currentStep(), 1u);
  EXPECT_EQ(undo.GetChangeStamp(), 1u);

  undo.Undo();
  EXPECT_EQ(fieldA, 0);
  EXPECT_EQ(fieldB, 0);
  EXPECT_EQ(undo.currentStep(), 0u);
  EXPECT_EQ(undoEnabled, false);
  EXPECT_EQ(redoEnabled, true);
  undo.Redo();
  EXPECT_EQ(fieldA, 1);
  EXPECT_EQ(fieldB, 2);
  EXPECT_EQ(redoEnabled, false);
  EXPECT_EQ(undoEnabled, true);
}

TEST_F(UndoHistoryTest, NestedGroupsFormOneStepAndEndWithoutBeginStaysAtDepthZero) {
  undo.Group(false);
  EXPECT_EQ(undo.groupDepth(), 0);

  // The inner end only lowers the depth from 2 to 1, so the step stays open for the third change.
  // Its entries are fieldA 0 to 1, fieldB 0 to 2 and fieldA 1 to 3.
  undo.Group(true);
  undo.SetInt(&fieldA, 1);
  undo.Group(true);
  undo.SetInt(&fieldB, 2);
  undo.Group(false);
  undo.SetInt(&fieldA, 3);
  undo.Group(false);
  EXPECT_EQ(undo.groupDepth(), 0);
  EXPECT_EQ(undo.currentStep(), 1u);
  EXPECT_EQ(undo.currentEntryCount(), 3u);

  // After the group a change opens its own step again.
  undo.SetInt(&fieldB, 4);
  EXPECT_EQ(undo.currentStep(), 2u);

  // A group in which nothing changes makes no step.
  undo.Group(true);
  // fieldB already holds 4, so no entry is made. The step number rises with the first recorded
  // entry, not with the begin of the group.
  undo.SetInt(&fieldB, 4);
  undo.Group(false);
  EXPECT_EQ(undo.currentStep(), 2u);

  undo.Undo();
  // This one undoes the group: fieldA goes 3 to 1, fieldB 2 to 0, fieldA 1 to 0. Oldest first
  // would leave fieldA at 1.
  undo.Undo();
  EXPECT_EQ(fieldA, 0);  // within a step entries are undone newest first
  EXPECT_EQ(fieldB, 0);
}

TEST_F(UndoHistoryTest, GroupClosedOnAnotherSheetClosesItEverywhere) {
  undo.Group(true);
  undo.SetInt(&fieldA, 1);
  undo.SelectHistory(&sheetB, false);
  // The group was begun with sheet A selected. Its end must reach sheet A as well, or the two
  // later changes would join step 1 and the step would stay at 1 instead of going to 3.
  undo.Group(false);
  undo.SelectHistory(&sheetA, false);
  undo.SetInt(&fieldA, 2);
  undo.SetInt(&fieldA, 3);
  EXPECT_EQ(undo.currentStep(), 3u);
}

TEST_F(UndoHistoryTest, GroupWithoutSelectedDocumentIsNotCounted) {
  TUndo bare;
  bare.Group(true);
  EXPECT_EQ(bare.groupDepth(), 0);
}

TEST_F(UndoHistoryTest, NewChangeAfterUndoDropsAndFreesTheRedoTail) {
  auto* symbol = new SymbolListendefinition;
  symbol->objectId = 77;
  undo.SetInt(&fieldA, 1);
  undo.SetInt(&fieldA, 2);
  undo.RecordInsertDelete(symbol, false);  // step 3: the sheet holds it
  undo.Undo();                             // the entry takes it over
  ASSERT_EQ(objectCalls.size(), 1u);
  EXPECT_EQ(objectCalls[0].kind, UndoObjectKind::PlacedSymbol);
  EXPECT_EQ(objectCalls[0].object, symbol);  // taken out as itself, never by its ID
  EXPECT_TRUE(objectCalls[0].remove);
  EXPECT_EQ(freed[UndoObjectKind::PlacedSymbol], 0);
  EXPECT_EQ(redoEnabled, true);

  // The new change takes the place of the undone step 3. The old entry is dropped and, as it holds
  // the symbol, frees it. The new entry is the third again, so step, limit and entry count agree
  // and redo is off.
  undo.SetInt(&fieldB, 5);
  EXPECT_EQ(freed[UndoObjectKind::PlacedSymbol], 1);
  EXPECT_EQ(undo.currentStep(), 3u);
  EXPECT_EQ(undo.currentStepLimit(), 3u);
  EXPECT_EQ(undo.currentEntryCount(), 3u);
  EXPECT_EQ(redoEnabled, false);
  undo.Redo();  // nothing left to redo
  EXPECT_EQ(fieldB, 5);
  EXPECT_EQ(objectCalls.size(), 1u);
}

TEST_F(UndoHistoryTest, RemovedObjectBelongsToTheEntryUntilItIsFreedOnce) {
  auto* connection = new Verbindungsdefinition;
  // With true the object counts as already removed and passes to the entry. Undo gives it back to
  // the model and Redo takes it over again, so it is the entry's when Clear runs and is freed
  // there exactly once.
  undo.RecordInsertDelete(connection, true);
  undo.Undo();
  undo.Redo();
  const std::vector<ObjectCall> expected = {{UndoObjectKind::Connection, connection, false},
                                            {UndoObjectKind::Connection, connection, true}};
  EXPECT_EQ(objectCalls, expected);
  // Connections carry notify code 1 in both directions.
  const std::vector<ObjectCall> notified = {{UndoChangeKind::ConnectionRemoved, connection, true},
                                            {UndoChangeKind::ConnectionRemoved, connection, true}};
  EXPECT_EQ(fieldCalls, notified);
  EXPECT_EQ(freed[UndoObjectKind::Connection], 0);
  undo.Clear();
  EXPECT_EQ(freed[UndoObjectKind::Connection], 1);
}

TEST_F(UndoHistoryTest, RemovalPutBackByUndoStaysWithTheModel) {
  Verbindungsdefinition connection;  // the model's: never freed by the history
  undo.RecordInsertDelete(&connection, true);
  undo.Undo();
  // The undone removal is the redo tail here. Its entry no longer owns the connection, so dropping
  // the entry must not call the deleter, which would delete an object on the stack.
  undo.SetInt(&fieldA, 1);  // drops the undone removal
  undo.Clear();
  EXPECT_EQ(freed[UndoObjectKind::Connection], 0);
}

TEST_F(UndoHistoryTest, RemovalsOfOneStepComeBackInReverseOrderAndGoAgainInOrder) {
  auto* first = new SymbolListendefinition;
  auto* second = new SymbolListendefinition;
  second->objectId = 2;
  undo.Group(true);
  undo.RecordInsertDelete(first, true);
  undo.RecordInsertDelete(second, true);
  undo.Group(false);
  // Going backwards puts each object back into the surroundings it was removed from: second left
  // when first was already gone, so second has to return before first.
  undo.Undo();
  undo.Redo();
  const std::vector<ObjectCall> expected = {{UndoObjectKind::PlacedSymbol, second, false},
                                            {UndoObjectKind::PlacedSymbol, first, false},
                                            {UndoObjectKind::PlacedSymbol, first, true},
                                            {UndoObjectKind::PlacedSymbol, second, true}};
  EXPECT_EQ(objectCalls, expected);
  // Left in the history: the destructor frees both.
}

TEST_F(UndoHistoryTest, DefaultDeletersFreeEveryOwnedKind) {
  // Run under ASan: every object below must be freed exactly once.
  undo.setObjectDeleter(UndoObjectKind::PlacedSymbol, nullptr);  // back to the default
  // The ID link hangs on the sheet object and the element on the node, so for these two kinds the
  // deleter must free what the object holds as well as the object itself.
  auto* sheetObject = new Blattobjekt;
  sheetObject->idLinks = new IdListendefinition;
  auto* node = new GraphListNode;
  node->element = std::make_unique<GraphElement>();
  IdListendefinition* links = nullptr;
  auto* link = new IdListendefinition;
  undo.Group(true);
  undo.RecordInsertDelete(new SymbolListendefinition, true);
  undo.RecordInsertDelete(sheetObject, true);
  undo.RecordInsertDelete(node, true);
  undo.RecordInsertDelete(new Pfadbeschreibungsdefinition, true);
  undo.RecordInsertDelete(new Spiegelkontaktdefinition, true);
  undo.RecordLink(&links, link, true);
  undo.Group(false);
  EXPECT_EQ(undo.currentEntryCount(), 6u);
  undo.Clear();
  EXPECT_EQ(undo.currentEntryCount(), 0u);
}

TEST_F(UndoHistoryTest, LinkRecordHandsListAndNodeToTheCallback) {
  IdListendefinition* links = nullptr;
  IdListendefinition node;
  // Recorded as an insertion, so the model owns the node and undoing asks for its removal. The
  // node alone would not tell the callback which list to change, so the record carries the address
  // of the list head too.
  undo.RecordLink(&links, &node, false);
  undo.Undo();
  ASSERT_EQ(objectCalls.size(), 1u);
  EXPECT_EQ(objectCalls[0].kind, UndoObjectKind::LinkRecord);
  EXPECT_TRUE(objectCalls[0].remove);
  const auto* record = static_cast<UndoLinkRecord*>(objectCalls[0].object);
  EXPECT_EQ(record->list, &links);
  EXPECT_EQ(record->node, &node);
  undo.Redo();  // back in the model's list: the history must not free it
  undo.Clear();
}

TEST_F(UndoHistoryTest, UnrecordedRemovalIsKeptUntilClear) {
  auto* connection = new Verbindungsdefinition;
  undo.SetSuspended(true);
  // Suspended, so no entry is made, yet true still hands the connection over. The history keeps it
  // aside and frees it with Clear, as there is no entry that could do so.
  undo.RecordInsertDelete(connection, true);
  undo.SetSuspended(false);
  EXPECT_EQ(undo.currentEntryCount(), 0u);
  EXPECT_EQ(freed[UndoObjectKind::Connection], 0);  // the caller may still read it
  undo.Clear();
  EXPECT_EQ(freed[UndoObjectKind::Connection], 1);
}

TEST_F(UndoHistoryTest, RecordOnlyOperationsKeepTheirRecordsForTheCallback) {
  Verbindungsdefinition connection;
  Blattobjekt marker;
  marker.type = SheetObjectType::CrossReference;
  marker.objectId = 500;
  marker.crossReference.targetMarkerId = 9;
  Blattobjekt terminal;
  terminal.terminal.stripKey = 4;
  terminal.terminal.number = 1;
  terminal.terminal.level = 2;

  undo.RecordShift(&connection, 3, 0, 0);            // no offset: nothing
  undo.RecordOwnerChange(&marker, 1, 2, 5, 6, 9);    // same target: nothing
  undo.RecordFieldBlock(&terminal, 4, 1, 77, 0, 2);  // only the position differs: nothing
  EXPECT_EQ(undo.currentEntryCount(), 0u);

  undo.Group(true);
  undo.RecordShift(&connection, 3, 10, -20);
  undo.RecordOwnerChange(&marker, 1, 2, 5, 6, 10);
  // The arguments are strip key, number, position, flags and level in this order. The old values
  // are read from the terminal, so the record holds 4 as the previous and 8 as the next strip key.
  undo.RecordFieldBlock(&terminal, 8, 12, 13, 1, 0);
  undo.Group(false);
  undo.Undo();
  ASSERT_EQ(objectCalls.size(), 3u);

  EXPECT_EQ(objectCalls[0].kind, UndoObjectKind::TerminalAssignment);
  const auto* assignment = static_cast<UndoTerminalAssignmentRecord*>(objectCalls[0].object);
  EXPECT_EQ(assignment->terminal, &terminal);
  EXPECT_EQ(assignment->previous.stripKey, 4);
  EXPECT_EQ(assignment->previous.level, 2);
  EXPECT_EQ(assignment->next.stripKey, 8);
  EXPECT_EQ(assignment->next.number, 12);
  EXPECT_EQ(assignment->next.position, 13);
  EXPECT_EQ(assignment->next.flags, 1);

  EXPECT_EQ(objectCalls[1].kind, UndoObjectKind::LinkTarget);
  const auto* target = static_cast<UndoLinkTargetRecord*>(objectCalls[1].object);
  EXPECT_EQ(target->previousObjectId, 9u);
  EXPECT_EQ(target->installationId, 1u);
  EXPECT_EQ(target->sheetId, 2u);
  EXPECT_EQ(target->objectId, 500u);
  EXPECT_EQ(target->newInstallationId, 5u);
  EXPECT_EQ(target->newObjectId, 10u);

  EXPECT_EQ(objectCalls[2].kind, UndoObjectKind::Shift);
  const auto* shift = static_cast<UndoShiftRecord*>(objectCalls[2].object);
  EXPECT_EQ(shift->connection, &connection);
  EXPECT_EQ(shift->bendNumber, 3);
  EXPECT_EQ(shift->dx, 10);
  EXPECT_EQ(shift->dy, -20);
  for (const ObjectCall& call : objectCalls) EXPECT_TRUE(call.remove);
}

TEST_F(UndoHistoryTest, CallbacksRunningDuringUndoRecordNothing) {
  // The callback changes a field through the same history while Undo is running. The value is
  // assigned, but recording it would cut off the very step that is being undone, so entry count
  // and step limit stay at 1.
  undo.setObjectCallback([this](std::uint8_t, void*, bool) { undo.SetInt(&fieldB, 42); });
  undo.RecordInsertDelete(new Verbindungsdefinition, false);
  undo.Undo();  // the undone insertion now belongs to the entry
  EXPECT_EQ(fieldB, 42);
  EXPECT_EQ(undo.currentEntryCount(), 1u);
  EXPECT_EQ(undo.currentStepLimit(), 1u);
}

// Regression: with a count that goes back on undo, "save, undo on sheet A,
// change on sheet B" gave the saved count again and the project looked
// unchanged. The stamp now only moves forward.
TEST_F(UndoHistoryTest, SaveThenUndoOnOneSheetAndChangeOnAnotherIsModified) {
  undo.SetInt(&fieldA, 1);
  undo.MarkSaved();
  EXPECT_FALSE(undo.IsModified(nullptr));
  EXPECT_EQ(saveEnabled, false);
  const std::uint32_t saved = undo.GetChangeStamp();

  undo.Undo();
  EXPECT_EQ(saveEnabled, true);
  EXPECT_TRUE(undo.IsModified(nullptr));
  undo.SelectHistory(&sheetB, false);
  undo.SetInt(&fieldB, 1);
  EXPECT_TRUE(undo.IsModified(nullptr));
  // The stamp went to 1 for the change, 2 for the undo and 3 for the change on sheet B. A count
  // going back would read 1, 0, 1 and match the saved value.
  EXPECT_NE(undo.GetChangeStamp(), saved);
  EXPECT_GT(undo.GetChangeStamp(), saved);
}

TEST_F(UndoHistoryTest, StampRisesWithEveryStepUndoRedoAndMarkAndSurvivesClear) {
  std::vector<std::uint32_t> stamps = {undo.GetChangeStamp()};
  undo.SetInt(&fieldA, 1);
  stamps.push_back(undo.GetChangeStamp());
  undo.Undo();
  stamps.push_back(undo.GetChangeStamp());
  undo.Redo();
  stamps.push_back(undo.GetChangeStamp());
  undo.MarkModified();
  stamps.push_back(undo.GetChangeStamp());
  EXPECT_EQ(saveEnabled, true);
  undo.Clear();
  EXPECT_FALSE(undo.IsModified(nullptr));  // a cleared project counts as saved
  EXPECT_EQ(saveEnabled, false);
  // Clear drops the histories, so a sheet is selected again before recording. The stamp is not
  // reset: it was 4 before Clear and the next change makes it 5.
  undo.SelectHistory(&sheetA, false);
  undo.SetInt(&fieldA, 2);
  stamps.push_back(undo.GetChangeStamp());
  const std::vector<std::uint32_t> expected = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(stamps, expected);
}

TEST_F(UndoHistoryTest, UpdateSaveActionFollowsTheStampAndTheUnrecordedFlag) {
  undo.SetInt(&fieldA, 1);
  undo.MarkSaved();
  undo.UpdateSaveAction();
  EXPECT_EQ(saveEnabled, false);
  // While suspended the value is assigned but the stamp stands still, so the stamp alone would
  // still say saved. The reset below proves that the true comes from UpdateSaveAction and not from
  // SetInt.
  undo.SetSuspended(true);
  undo.SetInt(&fieldA, 2);
  undo.SetSuspended(false);
  saveEnabled.reset();
  undo.UpdateSaveAction();
  EXPECT_EQ(saveEnabled, true);
}

TEST_F(UndoHistoryTest, DocumentModifiedByStepsOrByItsFlag) {
  EXPECT_FALSE(undo.IsModified(&sheetA));
  EXPECT_FALSE(undo.IsModified(&sheetB));  // no history at all
  undo.SetInt(&fieldA, 1);
  EXPECT_TRUE(undo.IsModified(&sheetA));
  // For a single document only its current step and its flag count, so going back to step 0 makes
  // it unmodified. The project as a whole still counts as modified, since the undo moved the
  // stamp.
  undo.Undo();
  EXPECT_FALSE(undo.IsModified(&sheetA));
  undo.SetDocumentModified(true);
  EXPECT_TRUE(undo.IsModified(&sheetA));
}

TEST_F(UndoHistoryTest, SelectHistoryKeepsEachSheetsStepsAndActions) {
  undo.SetInt(&fieldA, 1);
  undo.SetInt(&fieldA, 2);
  undo.Undo();
  undo.SelectHistory(&sheetB, false);
  EXPECT_EQ(undoEnabled, false);
  EXPECT_EQ(redoEnabled, false);
  undo.Undo();  // sheet B has nothing to undo
  EXPECT_EQ(fieldA, 1);
  // True asks for a history that is not counted, but this matters only when the history is
  // created. Sheet A keeps counting, as the stamp shows by going up by one with the Redo.
  undo.SelectHistory(&sheetA, true);  // an existing history keeps its counting
  EXPECT_EQ(undoEnabled, true);
  EXPECT_EQ(redoEnabled, true);
  const std::uint32_t stamp = undo.GetChangeStamp();
  undo.Redo();
  EXPECT_EQ(fieldA, 2);
  EXPECT_EQ(undo.GetChangeStamp(), stamp + 1);
}

TEST_F(UndoHistoryTest, RemovingHistoriesFreesTheirObjectsAndDisablesActionsOnlyForTheCurrent) {
  auto* onB = new Verbindungsdefinition;
  undo.SelectHistory(&sheetB, false);
  undo.RecordInsertDelete(onB, true);
  undo.SelectHistory(&sheetA, false);
  undo.SetInt(&fieldA, 1);
  const std::uint32_t stamp = undo.GetChangeStamp();

  // Emptied so that a call of either action during the removal would show. Sheet B is not the
  // current one, so removing its history must not touch the actions.
  saveEnabled.reset();
  undoEnabled.reset();
  undo.RemoveHistory(&sheetB);
  EXPECT_EQ(freed[UndoObjectKind::Connection], 1);
  EXPECT_EQ(undo.GetChangeStamp(), stamp);
  EXPECT_FALSE(saveEnabled.has_value());
  EXPECT_FALSE(undoEnabled.has_value());
  EXPECT_FALSE(undo.IsModified(&sheetB));

  undo.RemoveHistory(&sheetA);
  EXPECT_EQ(saveEnabled, false);
  EXPECT_EQ(undoEnabled, false);
  EXPECT_EQ(redoEnabled, false);
  EXPECT_EQ(undo.GetChangeStamp(), stamp);
  EXPECT_EQ(undo.currentStep(), 0u);
  undo.SetInt(&fieldA, 3);  // no current history: assigned, not recorded
  EXPECT_EQ(undo.currentEntryCount(), 0u);
  undo.RemoveHistory(&sheetA);  // already gone: nothing happens
}

TEST_F(UndoHistoryTest, FreeEntriesDropsOnlyStepsAboveTheGivenOne) {
  undo.SetInt(&fieldA, 1);
  undo.SetInt(&fieldA, 2);
  undo.SetInt(&fieldA, 3);
  // The number is the last step to keep: 1 drops steps 2 and 3, and the 0 below empties the
  // history of a sheet that is not selected.
  undo.FreeEntries(1);
  EXPECT_EQ(undo.currentEntryCount(), 1u);
  undo.SelectHistory(&sheetB, false);
  undo.FreeEntries(0, &sheetA);
  undo.SelectHistory(&sheetA, false);
  EXPECT_EQ(undo.currentEntryCount(), 0u);
}

TEST_F(UndoHistoryTest, ClearResetsSwitchesAndGroups) {
  undo.Group(true);
  undo.SetSuspended(true);
  undo.SetEnabled(false);
  // Clear also has to reset the open group and both switches, or later changes would go unrecorded
  // or all fall into one step.
  undo.Clear();
  EXPECT_EQ(undo.groupDepth(), 0);
  EXPECT_FALSE(undo.isSuspended());
  EXPECT_TRUE(undo.isEnabled());
  EXPECT_EQ(undoEnabled, false);
  EXPECT_EQ(redoEnabled, false);
}

}  // namespace
}  // namespace kd
