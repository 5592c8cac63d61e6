// The properties dialog's write-back step without the dialog: the recorder
// state of each policy while the frame writes and the one it found
// afterwards, and a write-back that fails halfway.
#include "dialogs/logic/properties_write_back.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dialog_test_support.h"

namespace kd {
namespace {

class PropertiesWriteBack : public test::DialogFixture {};

TEST_F(PropertiesWriteBack, ARecordingKindIsOneStepAndTheRecorderIsGivenBackAsFound) {
  struct Case {
    std::uint8_t kind;
    ObjectOrigin origin;
    bool suspendedWhileWriting;
    bool enabledWhileWriting;
  };
  for (const Case& run : {Case{1, ObjectOrigin::Project, false, true}, Case{11, ObjectOrigin::Project, true, true},
                          Case{3, ObjectOrigin::Library, false, false}}) {
    SCOPED_TRACE(static_cast<int>(run.kind));
    bool suspended = false;
    bool enabled = false;
    const std::uint32_t step = undo().currentStep();
    CommitPropertiesWriteBack(editor, host, run.kind, run.origin, [&](WriteBackResult& result) {
      suspended = undo().isSuspended();
      enabled = undo().isEnabled();
      undo().SetInt(&first->x, first->x + 10);
      undo().SetInt(&first->y, first->y + 10);
      result.changed = true;
    });
    EXPECT_EQ(suspended, run.suspendedWhileWriting);
    EXPECT_EQ(enabled, run.enabledWhileWriting);
    EXPECT_FALSE(undo().isSuspended());
    EXPECT_TRUE(undo().isEnabled());
    EXPECT_EQ(undo().groupDepth(), 0);
    EXPECT_EQ(undo().currentStep(), step + (run.kind == 1 ? 1u : 0u));
  }
}

// A frame whose write-back throws after its first change: the change is
// taken back, no group stays open and the recorder is as it was.
TEST_F(PropertiesWriteBack, AWriteBackThatFailsHalfwayLeavesNothingBehind) {
  const std::int32_t x = first->x;
  const std::uint32_t step = undo().currentStep();
  EXPECT_THROW(CommitPropertiesWriteBack(editor, host, 1, ObjectOrigin::Project,
                                         [&](WriteBackResult&) {
                                           undo().SetInt(&first->x, x + 10);
                                           throw std::runtime_error("halfway");
                                         }),
               std::runtime_error);
  EXPECT_EQ(first->x, x);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_EQ(undo().currentStepLimit(), step);
  EXPECT_EQ(undo().groupDepth(), 0);
  EXPECT_FALSE(undo().isSuspended());
  EXPECT_TRUE(undo().isEnabled());
}

}  // namespace
}  // namespace kd
