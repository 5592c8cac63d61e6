#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/undo_history.h"

namespace kd {
namespace {

// A stand-in for a record the model frees outside the history.
struct Record {
  std::int32_t a = 0;
  std::int32_t b = 0;
};

class UndoPurge : public ::testing::Test {
 protected:
  UndoPurge() {
    undo.setUndoAction([this](bool enabled) { undoEnabled = enabled; });
    undo.setRedoAction([this](bool enabled) { redoEnabled = enabled; });
    for (std::uint8_t kind : {UndoObjectKind::Connection, UndoObjectKind::ContactRow, UndoObjectKind::LinkRecord}) {
      undo.setObjectDeleter(kind, [this, kind](void* object) {
        ++freed[kind];
        if (kind == UndoObjectKind::Connection) delete static_cast<Verbindungsdefinition*>(object);
        if (kind == UndoObjectKind::ContactRow) delete static_cast<Spiegelkontaktdefinition*>(object);
        if (kind == UndoObjectKind::LinkRecord) delete static_cast<IdListendefinition*>(object);
      });
    }
    undo.SelectHistory(&sheetA, false);
  }

  void step(std::int32_t* field, std::int32_t value) { undo.SetInt(field, value); }

  Blattdefinition sheetA;
  Blattdefinition sheetB;
  std::optional<bool> undoEnabled, redoEnabled;
  std::map<std::uint8_t, int> freed;
  TUndo undo;
};

TEST_F(UndoPurge, DropsEntriesIntoTheRangeAndClosesUpEmptiedSteps) {
  Record record;
  std::int32_t other = 0;
  step(&other, 1);     // step 1
  step(&record.a, 5);  // step 2: only into the record
  undo.Group(true);    // step 3: half into the record
  undo.SetInt(&record.b, 6);
  undo.SetInt(&other, 2);
  undo.Group(false);
  step(&other, 3);  // step 4
  undo.Undo();      // back to step 3
  ASSERT_EQ(undo.currentStep(), 3u);

  undo.PurgeEntriesInto(&record, sizeof record);
  EXPECT_EQ(undo.currentEntryCount(), 3u);
  EXPECT_EQ(undo.currentStep(), 2u);
  EXPECT_EQ(undo.currentStepLimit(), 3u);

  // Every remaining step still undoes something, and the record is never touched.
  record = Record{-1, -1};
  undo.Undo();
  EXPECT_EQ(other, 1);
  undo.Undo();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(undo.currentStep(), 0u);
  EXPECT_EQ(undoEnabled, false);
  undo.Redo();
  undo.Redo();
  undo.Redo();
  EXPECT_EQ(other, 3);
  EXPECT_EQ(redoEnabled, false);
  EXPECT_EQ(record.a, -1);
  EXPECT_EQ(record.b, -1);
}

TEST_F(UndoPurge, ReachesEveryHistoryAndFollowsTheActions) {
  Record record;
  step(&record.a, 1);
  undo.SelectHistory(&sheetB, false);
  step(&record.b, 2);
  ASSERT_EQ(undoEnabled, true);
  undo.PurgeEntriesInto(&record, sizeof record);
  EXPECT_EQ(undo.currentStep(), 0u);
  EXPECT_EQ(undoEnabled, false);
  EXPECT_EQ(redoEnabled, false);
  undo.SelectHistory(&sheetA, false);
  EXPECT_EQ(undo.currentEntryCount(), 0u);
  EXPECT_EQ(undo.currentStep(), 0u);
}

TEST_F(UndoPurge, AnOpenGroupGoesOnInItsOwnStep) {
  Record record;
  std::int32_t other = 0;
  step(&other, 1);
  undo.Group(true);
  undo.SetInt(&record.a, 1);  // step 2, emptied by the purge
  undo.PurgeEntriesInto(&record, sizeof record);
  undo.SetInt(&other, 2);
  undo.SetInt(&other, 3);
  undo.Group(false);
  EXPECT_EQ(undo.currentStep(), 2u);
  undo.Undo();
  EXPECT_EQ(other, 1);
}

TEST_F(UndoPurge, FreesWhatDroppedEntriesOwnButNeverWhatTheModelFrees) {
  // A connection in the range: every entry naming it goes, none frees it.
  auto connection = std::make_unique<Verbindungsdefinition>();
  undo.SetRouteState(&connection->routeState, 2);
  undo.RecordShift(connection.get(), 1, 10, 0);
  undo.RecordInsertDelete(connection.get(), true);  // as if the entry owned it
  // An ID-link node removed from a list that lies in a freed placed symbol:
  // the entry owns the node, so dropping it frees the node.
  auto placed = std::make_unique<SymbolListendefinition>();
  undo.RecordLink(&placed->idLinks, new IdListendefinition, true);
  // A contact row removed from a mirror that is freed: the row goes with its entry.
  auto mirror = std::make_unique<Blattobjekt>();
  auto* row = new Spiegelkontaktdefinition;
  row->holder = &mirror->contactRows;
  undo.RecordInsertDelete(row, true);
  // A terminal assignment naming a freed terminal point.
  auto terminal = std::make_unique<Blattobjekt>();
  undo.RecordFieldBlock(terminal.get(), 5, 1, 1, 1, 1);
  ASSERT_EQ(undo.currentEntryCount(), 6u);

  undo.PurgeEntriesInto(connection.get(), sizeof(Verbindungsdefinition));
  EXPECT_EQ(undo.currentEntryCount(), 3u);
  EXPECT_EQ(freed[UndoObjectKind::Connection], 0);
  undo.PurgeEntriesInto(placed.get(), sizeof(SymbolListendefinition));
  EXPECT_EQ(freed[UndoObjectKind::LinkRecord], 1);
  undo.PurgeEntriesInto(mirror.get(), sizeof(Blattobjekt));
  EXPECT_EQ(freed[UndoObjectKind::ContactRow], 1);
  undo.PurgeEntriesInto(terminal.get(), sizeof(Blattobjekt));
  EXPECT_EQ(undo.currentEntryCount(), 0u);
  EXPECT_EQ(undo.currentStep(), 0u);
}

TEST_F(UndoPurge, DeleterMayPurgeOtherHistoriesWhileEntriesAreFreed) {
  // A field of a connection changed on sheet B, the connection then removed on
  // sheet A. Freeing A's history frees the connection; a deleter that purges
  // first leaves nothing on B that could write into it.
  undo.setObjectDeleter(UndoObjectKind::Connection, [this](void* object) {
    ++freed[UndoObjectKind::Connection];
    undo.PurgeEntriesInto(object, sizeof(Verbindungsdefinition));
    delete static_cast<Verbindungsdefinition*>(object);
  });
  auto* connection = new Verbindungsdefinition;
  undo.SelectHistory(&sheetB, false);
  undo.SetInt(&connection->wireKey, 7);
  undo.SelectHistory(&sheetA, false);
  undo.RecordInsertDelete(connection, true);

  undo.RemoveHistory(&sheetA);
  EXPECT_EQ(freed[UndoObjectKind::Connection], 1);
  undo.SelectHistory(&sheetB, false);
  EXPECT_EQ(undo.currentEntryCount(), 0u);
  undo.Undo();  // nothing left to write into the freed connection

  // The same through Clear, with both entries in one history.
  auto* second = new Verbindungsdefinition;
  undo.SetInt(&second->wireKey, 7);
  undo.RecordInsertDelete(second, true);
  undo.Clear();
  EXPECT_EQ(freed[UndoObjectKind::Connection], 2);
}

}  // namespace
}  // namespace kd
