// The main window's dialog host over the real properties dialog: the
// properties commands reach the driver through the window's own port, the
// port's frames are the dialog's, and the label prompt is the window's.
#include "mainwindow/shell/dialog_host_impl.h"

#include <QTabBar>

#include <gtest/gtest.h>

#include <QAction>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "dialogs/dialog_test_support.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/record_list.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class DialogHostTest : public ::testing::Test {
 protected:
  DialogHostTest() {
    catalogue.add(test::symbolTestFrame());
    catalogue.add(test::sheetTestFrame());
    window.dialogHost().setFrameCatalogue(catalogue);
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    EditorState& state = window.editor();
    placed = appendToList(state.currentSheet->placedSymbols, new SymbolListendefinition);
    CopyFixedText("K1", placed->name);
  }

  // The sheet menu's "Eigenschaften" (not the tab menu's).
  QAction* sheetProperties() const {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == "Eigenschaften2Click" &&
          item->objectName() != QStringLiteral("Eigenschaften5")) {
        return item;
      }
    }
    return nullptr;
  }

  test::ScriptedUiServices services;
  FrameCatalogue catalogue;
  Form1 window;
  SymbolListendefinition* placed = nullptr;
};

TEST_F(DialogHostTest, PropertiesOfAPlacedSymbolRunTheDriver) {
  EditorState& state = window.editor();
  QAction* properties = sheetProperties();
  ASSERT_NE(properties, nullptr);
  ASSERT_TRUE(properties->isEnabled());
  std::vector<QString> shown;
  window.setDialogRunner([&shown](QDialog& dialog) {
    shown.push_back(dialog.objectName());
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    properties->frame(FrameSlot::Symbol1)->in(test::kNameField)->setText("K5");
    properties->Button1Click();
    return properties->result();
  });
  state.selection.kind = 1;
  state.selection.object = placed;
  const std::uint32_t step = state.undoHistory->currentStep();
  properties->trigger();
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Objekt_Eigenschaften")}));
  EXPECT_STREQ(placed->name, "K5");
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.undoHistory->Undo();
  EXPECT_STREQ(placed->name, "K1");
}

TEST_F(DialogHostTest, CommandsWaitForTheirFrames) {
  MainWindowDialogHost& host = window.dialogHost();
  EXPECT_TRUE(host.hasFrame("Symbol1"));
  EXPECT_FALSE(host.hasFrame("Leitung1"));
  EXPECT_FALSE(host.hasFrame("Unbekannt"));
  // The window registered its commands with the program's catalogue, which
  // has the wire-type and the owner frames.
  EXPECT_TRUE(window.bindings().isBound("NeueLeitung1Click"));
  EXPECT_TRUE(window.bindings().isBound("Eigentmer1Click"));
  EXPECT_TRUE(window.bindings().isBound("Eigenschaften2Click"));
}

TEST_F(DialogHostTest, PortFramesAreTheDialogsFrames) {
  MainWindowDialogHost& host = window.dialogHost();
  ObjectDialog* dialog = host.globalDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->frame("Leitung1"), nullptr);
  ObjectDialogFrame* frame = dialog->frame("Blatt1");
  ASSERT_NE(frame, nullptr);
  frame->setText("Blatt_Nummer", "7");
  ChoiceList* kinds = frame->choice("Blatt_Art");
  ASSERT_NE(kinds, nullptr);
  kinds->AddDaten("Deckblatt", 0, false);
  kinds->AddDaten("Schaltplan", 3, false);
  kinds->SetIndex(1);
  frame->setVisible(true);
  TObjekt_Eigenschaften& shown = *host.applicationDialog();
  PropertyFrame* sheetFrame = shown.frame(FrameSlot::Blatt1);
  EXPECT_EQ(sheetFrame->in("Blatt_Nummer")->text(), "7");
  EXPECT_EQ(sheetFrame->choice("Blatt_Art")->getIndex(), 1);
  EXPECT_FALSE(sheetFrame->isHidden());
  // What the user types comes back through the port.
  sheetFrame->in("Blatt_Nummer")->setText("8");
  EXPECT_EQ(frame->text("Blatt_Nummer"), "8");
  EXPECT_FALSE(dialog->isShowing());
  // A temporary dialog is an instance of its own.
  std::unique_ptr<ObjectDialog> temporary = host.temporaryDialog();
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->frame("Blatt1")->text("Blatt_Nummer"), "");
  frame->setVisible(false);
}

// The graphic grid's page row reads the symbol editor's page tabs: none
// while the bar is hidden, the captions in tab order (as 1252 bytes) when shown.
TEST_F(DialogHostTest, SymbolPageCaptionsFollowTheShownPageBar) {
  MainWindowDialogHost& host = window.dialogHost();
  window.SymTab->addTab(QStringLiteral("Seite 1"));
  window.SymTab->addTab(QStringLiteral("Öffner"));
  EXPECT_TRUE(host.symbolPageCaptions().empty());
  window.SymTab->show();
  EXPECT_EQ(host.symbolPageCaptions(), (std::vector<std::string>{"Seite 1",
                                                                 "\xD6"
                                                                 "ffner"}));
}

TEST_F(DialogHostTest, LabelTextThroughTheWindowsPrompt) {
  EditorState& state = window.editor();
  window.smallWindows().Textchange = new TTextchange(state, &window);
  SetTextField(&placed->value.text, "230V", &placed->value.length, false);
  LabelReference label;
  label.text = &placed->value;
  label.kind = 1;
  int mode = -1;
  window.setDialogRunner([&mode](QDialog& dialog) {
    auto* prompt = dynamic_cast<TTextchange*>(&dialog);
    if (prompt == nullptr) return 0;
    mode = prompt->mode;
    EXPECT_EQ(prompt->Edit1->text(), "230V");
    prompt->Edit1->setText("400V");
    return int(QDialog::Accepted);
  });
  state.selection.kind = 5;
  state.selection.object = &label;
  sheetProperties()->trigger();
  EXPECT_EQ(mode, 2);
  EXPECT_STREQ(placed->value.c_str(), "400V");
}

}  // namespace
}  // namespace kd
