#include "model/undo_change_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "model/sheet_records.h"

namespace kd {
namespace {

class UndoChangeSetTest : public ::testing::Test {
 public:
  UndoChangeSetTest() {
    undo.setRedoAction([this](bool enabled) { redoEnabled = enabled; });
    undo.SelectHistory(&sheet, false);
  }

  // A command that changes both fields and leaves before its commit.
  void commandThatReturnsEarly() {
    UndoChangeSet changes(undo);
    undo.SetInt(&fieldA, 1);
    undo.SetInt(&fieldB, 2);
  }
  void commandThatThrows() {
    UndoChangeSet changes(undo);
    undo.SetInt(&fieldA, 1);
    undo.SetInt(&fieldB, 2);
    throw std::runtime_error("halfway");
  }

  Blattdefinition sheet;
  std::int32_t fieldA = 0;
  std::int32_t fieldB = 0;
  std::optional<bool> redoEnabled;
  TUndo undo;
};

TEST_F(UndoChangeSetTest, CommitMakesTheChangesOneStepThatUndoAndRedoTakeWhole) {
  {
    UndoChangeSet changes(undo);
    undo.SetInt(&fieldA, 1);
    undo.SetInt(&fieldB, 2);
    changes.commit();
    changes.commit();  // a second commit changes nothing
    EXPECT_EQ(undo.groupDepth(), 0);
    undo.SetInt(&fieldA, 3);  // after the commit: a step of its own
  }
  EXPECT_EQ(undo.currentStep(), 2u);
  EXPECT_EQ(fieldA, 3);
  undo.Undo();
  undo.Undo();
  EXPECT_EQ(fieldA, 0);
  EXPECT_EQ(fieldB, 0);
  undo.Redo();
  EXPECT_EQ(fieldA, 1);
  EXPECT_EQ(fieldB, 2);
}

TEST_F(UndoChangeSetTest, DroppedWithoutCommitClosesTheGroupAndTakesTheStepBack) {
  undo.SetInt(&fieldB, 7);  // an earlier step, undone: Redo could bring it back
  undo.Undo();
  ASSERT_EQ(undo.currentStepLimit(), 1u);
  { UndoChangeSet nothingRecorded(undo); }
  // A set that recorded nothing leaves the earlier step alone.
  EXPECT_EQ(undo.currentStepLimit(), 1u);
  EXPECT_EQ(undo.groupDepth(), 0);

  struct Case {
    const char* name;
    void (UndoChangeSetTest::*command)();
  };
  for (const Case& run : {Case{"early return", &UndoChangeSetTest::commandThatReturnsEarly},
                          Case{"exception", &UndoChangeSetTest::commandThatThrows}}) {
    SCOPED_TRACE(run.name);
    try {
      (this->*run.command)();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(undo.groupDepth(), 0);
    EXPECT_EQ(fieldA, 0);
    EXPECT_EQ(fieldB, 0);
    EXPECT_EQ(undo.currentStep(), 0u);
    EXPECT_EQ(undo.currentStepLimit(), 0u);  // nothing for Redo either
    EXPECT_EQ(redoEnabled, false);
    // The next change is a step of its own, not part of a group left open.
    undo.SetInt(&fieldA, 5);
    undo.SetInt(&fieldB, 6);
    EXPECT_EQ(undo.currentStep(), 2u);
    undo.Undo();
    undo.Undo();
    undo.FreeEntries(0);
  }
}

TEST_F(UndoChangeSetTest, AJoinedSetIsPartOfTheOpenStepAndTheOpeningSetDecides) {
  {
    UndoChangeSet outer(undo);
    undo.SetInt(&fieldA, 1);
    {
      UndoChangeSet inner(undo, UndoNesting::JoinOpen);
      undo.SetInt(&fieldB, 2);
      inner.commit();
    }
    EXPECT_EQ(undo.groupDepth(), 1);  // the inner commit does not end the outer step
    {
      UndoChangeSet uncommitted(undo, UndoNesting::JoinOpen);
      undo.SetInt(&fieldB, 3);
    }
    EXPECT_EQ(fieldB, 3);  // a joined set takes nothing back
    outer.commit();
  }
  EXPECT_EQ(undo.currentStep(), 1u);
  undo.Undo();
  EXPECT_EQ(fieldA, 0);
  EXPECT_EQ(fieldB, 0);

  // The opening set dropped: the joined set's committed changes go too.
  try {
    UndoChangeSet outer(undo);
    undo.SetInt(&fieldA, 4);
    UndoChangeSet inner(undo, UndoNesting::JoinOpen);
    undo.SetInt(&fieldB, 5);
    inner.commit();
    throw std::runtime_error("after the inner commit");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(undo.groupDepth(), 0);
  EXPECT_EQ(fieldA, 0);
  EXPECT_EQ(fieldB, 0);

  // With no step open a joining set opens its own.
  {
    UndoChangeSet alone(undo, UndoNesting::JoinOpen);
    undo.SetInt(&fieldA, 8);
    undo.SetInt(&fieldB, 9);
    alone.commit();
  }
  EXPECT_EQ(undo.currentStep(), 1u);
}

TEST_F(UndoChangeSetTest, WithoutHistoryOrCurrentDocumentTheSetDoesNothing) {
  { UndoChangeSet none(static_cast<TUndo*>(nullptr)); }
  TUndo unselected;
  {
    UndoChangeSet changes(unselected);
    EXPECT_EQ(unselected.groupDepth(), 0);
  }
}

}  // namespace
}  // namespace kd
