// The object commands of the main window over a scripted properties dialog.
#include <gtest/gtest.h>

#include "support/scripted_object_dialog.h"

namespace kd {
namespace {

// The scripted port answers modal runs and property edits in the order they
// were scripted, whichever dialog runs them.
TEST(ObjectDialogPort, ScriptedStepsAnswerInOrder) {
  test::ScriptedObjectDialogPort port;
  port.scriptRun([](test::ScriptedDialog& dialog) {
    return dialog.scriptedFrame(kFrameLeitung).text("L_Name") == "Leitung 1" ? kDialogOk : kDialogClosed;
  });
  port.scriptEditResult(kDialogCancel);
  ObjectDialog* global = port.globalDialog();
  ASSERT_NE(global, nullptr);
  auto nested = port.temporaryDialog();
  nested->frame(kFrameLeitung)->setText("L_Name", "Leitung 1");
  EXPECT_EQ(nested->showModal(), kDialogOk);
  EXPECT_EQ(port.EditObjectProperties(*global, 13, nullptr), kDialogCancel);
  EXPECT_EQ(port.unusedSteps(), 0u);
  ASSERT_EQ(port.editCalls.size(), 1u);
  EXPECT_TRUE(port.editCalls[0].global);
}

}  // namespace
}  // namespace kd
