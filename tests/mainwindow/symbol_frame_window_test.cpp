// The placed-symbol frame in the real main window: the sheet menu's
// "Eigenschaften" on a placed symbol opens the program's own frame, and OK
// after an edit is one undo step.
#include <gtest/gtest.h>

#include <QAction>

#include "controls/input/in_field.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

TEST(SymbolFrameWindowTest, PropertiesOfAPlacedSymbolEditItsNameInOneStep) {
  test::ScriptedUiServices services;
  Form1 window;
  window.editor().settings.applyDefaults();
  window.editor().NewProject();
  EditorState& state = window.editor();
  auto* placed = appendToList(state.currentSheet->placedSymbols, new SymbolListendefinition);
  CopyFixedText("K1", placed->name);
  placed->scale = 1.0f;
  QAction* properties = nullptr;
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "Eigenschaften2Click" &&
        item->objectName() != QStringLiteral("Eigenschaften5")) {
      properties = item;
    }
  }
  ASSERT_NE(properties, nullptr);
  std::string shownScale;
  window.setDialogRunner([&shownScale](QDialog& dialog) {
    auto* shown = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (shown == nullptr) return 0;
    PropertyFrame* frame = shown->frame(FrameSlot::Symbol1);
    if (frame == nullptr || frame->isHidden()) return 0;
    shownScale = frame->in("LO_Skal")->text();
    frame->in("LO_Name")->setText("K5");
    shown->Button1Click();
    return shown->result();
  });
  state.selection.kind = 1;
  state.selection.object = placed;
  const std::uint32_t step = state.undoHistory->currentStep();
  properties->trigger();
  EXPECT_EQ(shownScale, "  1,00");
  EXPECT_STREQ(placed->name, "K5");
  EXPECT_EQ(placed->scale, 1.0f);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.undoHistory->Undo();
  EXPECT_STREQ(placed->name, "K1");
}

}  // namespace
}  // namespace kd
