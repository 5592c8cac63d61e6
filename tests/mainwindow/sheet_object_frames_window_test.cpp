// The sheet-object frames in the real main window: "Eigenschaften" of the
// sheet menu on a terminal point opens the program's terminal frame and OK
// after an edit is one undo step; the tool "Neue Sammelschiene" is enabled
// now that the busbar-point frame exists.
#include <gtest/gtest.h>

#include <QAction>

#include "controls/input/in_field.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/shell/main_window.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

TEST(SheetObjectFramesWindowTest, PropertiesOfATerminalPointEditItsLabelInOneStep) {
  test::ScriptedUiServices services;
  Form1 window;
  window.editor().settings.applyDefaults();
  window.editor().NewProject();
  EditorState& state = window.editor();
  EXPECT_TRUE(window.bindings().isBound("ToolButton18Click"));
  Blattobjekt* point = state.NewBlattobjekt(state.currentSheet, SheetObjectType::TerminalPoint, true, nullptr);
  ASSERT_NE(point, nullptr);
  const std::string before = point->label.c_str();
  QAction* properties = nullptr;
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "Eigenschaften2Click" &&
        item->objectName() != QStringLiteral("Eigenschaften5")) {
      properties = item;
    }
  }
  ASSERT_NE(properties, nullptr);
  bool shown = false;
  window.setDialogRunner([&shown](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    PropertyFrame* frame = properties->frame(FrameSlot::SKlemme1);
    if (frame == nullptr || frame->isHidden()) return 0;
    shown = true;
    frame->in("Klemm_Titel")->setText("X1");
    properties->Button1Click();
    return properties->result();
  });
  state.selection.kind = 4;
  state.selection.object = point;
  const std::uint32_t step = state.undoHistory->currentStep();
  properties->trigger();
  EXPECT_TRUE(shown);
  EXPECT_STREQ(point->label.c_str(), "X1");
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.undoHistory->Undo();
  EXPECT_EQ(point->label.c_str(), before);
}

}  // namespace
}  // namespace kd
