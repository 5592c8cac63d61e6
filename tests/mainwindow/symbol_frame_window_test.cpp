// The placed-symbol frame in the real main window: the sheet menu's
// "Eigenschaften" on a placed symbol opens the program's own frame, and OK
// after an edit is one undo step; its number fields refuse letters, typed or
// pasted.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <functional>

#include "controls/input/in_field.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// A main window with a new project whose sheet holds one placed symbol "K1",
// selected, and the sheet menu's "Eigenschaften" that opens its properties.
struct PlacedSymbolWindow {
  PlacedSymbolWindow() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    EditorState& state = window.editor();
    placed = appendToList(state.currentSheet->placedSymbols, new SymbolListendefinition);
    CopyFixedText("K1", placed->name);
    placed->scale = 1.0f;
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == "Eigenschaften2Click" &&
          item->objectName() != QStringLiteral("Eigenschaften5")) {
        properties = item;
      }
    }
    state.selection.kind = 1;
    state.selection.object = placed;
  }
  test::ScriptedUiServices services;
  Form1 window;
  SymbolListendefinition* placed = nullptr;
  QAction* properties = nullptr;
};

// The properties dialog of the placed symbol shown modally, as the program shows it, while `script` works its
// frame with real events; then the sheet menu's "Eigenschaften" runs it.
void workProperties(PlacedSymbolWindow& shownWindow, const std::function<void(PropertyFrame&)>& script) {
  shownWindow.window.setDialogRunner([&](QDialog& dialog) {
    auto* shownDialog = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (shownDialog == nullptr) return 0;
    PropertyFrame* frame = shownDialog->frame(FrameSlot::Symbol1);
    if (frame == nullptr || frame->isHidden()) return 0;
    return test::execWith(dialog, [&] {
      script(*frame);
      test::click(*shownDialog->Button1);
    });
  });
  ASSERT_NE(shownWindow.properties, nullptr);
  shownWindow.properties->trigger();
}

// Clicks into the field, empties it with Backspace and enters `text`, typed or pasted with Ctrl+V; what the field
// shows then.
std::string replaceText(TIn& field, const std::string& text, bool pasted) {
  EXPECT_TRUE(test::click(field));
  test::keyTo(field, Qt::Key_End);
  for (std::size_t count = field.text().size(); count > 0; --count) test::keyTo(field, Qt::Key_Backspace);
  if (pasted) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
    test::keyTo(field, Qt::Key_V, Qt::ControlModifier);
  } else {
    test::typeTo(field, text);
  }
  return field.text();
}

TEST(SymbolFrameWindowTest, PropertiesOfAPlacedSymbolEditItsNameInOneStep) {
  PlacedSymbolWindow shownWindow;
  Form1& window = shownWindow.window;
  EditorState& state = window.editor();
  SymbolListendefinition* placed = shownWindow.placed;
  QAction* properties = shownWindow.properties;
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
  const std::uint32_t step = state.undoHistory->currentStep();
  properties->trigger();
  EXPECT_EQ(shownScale, "  1,00");
  EXPECT_STREQ(placed->name, "K5");
  EXPECT_EQ(placed->scale, 1.0f);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.undoHistory->Undo();
  EXPECT_STREQ(placed->name, "K1");
}

// Typed into a number field of a placed symbol's properties with the
// keyboard, "12ab" came back as 0 after OK (the letters were taken and the
// decimal reading gave up on them). The letters are refused as they are
// typed, so the digits before them are what is stored; a paste with Ctrl+V
// keeps what typing the same characters keeps (it took the letters too).
TEST(SymbolFrameWindowTest, NumberFieldsRefuseLettersTypedOrPasted) {
  struct Case {
    const char* field;
    std::string entered;
    std::string kept;  // what the field shows after the entry
    std::function<double(const SymbolListendefinition&)> stored;
    double expected;
  };
  const Case cases[] = {
      {"LO_RekY", "12ab", "12", [](const SymbolListendefinition& p) { return double(p.rackPosition); }, 12},
      {"LO_RekY", "x4 5", "45", [](const SymbolListendefinition& p) { return double(p.rackPosition); }, 45},
      {"LO_Counter", "7x", "7", [](const SymbolListendefinition& p) { return double(p.counter); }, 7},
      {"LO_Skal", "1,5q", "1,5", [](const SymbolListendefinition& p) { return double(p.scale); }, 1.5},
  };
  for (const bool pasted : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + (pasted ? " pasted " : " typed ") + c.entered);
      PlacedSymbolWindow shownWindow;
      SymbolListendefinition* placed = shownWindow.placed;
      placed->rackPosition = 3;
      placed->counter = 4;
      placed->indexCorrection = 1;  // "Index" is open for input only with "Korrektur"
      std::string shown;
      workProperties(shownWindow,
                     [&](PropertyFrame& frame) { shown = replaceText(*frame.in(c.field), c.entered, pasted); });
      EXPECT_EQ(shown, c.kept);
      EXPECT_DOUBLE_EQ(c.stored(*placed), c.expected);
    }
  }
}

// "Name" and "Index" of a placed symbol take at most 19 characters, typed or pasted; a name beyond that was taken
// whole and cut silently to what the record holds when it was written back.
TEST(SymbolFrameWindowTest, NameAndIndexTakeAtMostNineteenCharacters) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string digits = "123456789012345678901234";
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    PlacedSymbolWindow shownWindow;
    shownWindow.placed->indexCorrection = 1;  // "Index" is open for input only with "Korrektur"
    std::string name;
    std::string index;
    workProperties(shownWindow, [&](PropertyFrame& frame) {
      name = replaceText(*frame.in("LO_Name"), letters, pasted);
      index = replaceText(*frame.in("LO_Counter"), digits, pasted);
    });
    EXPECT_EQ(name, letters.substr(0, 19));
    EXPECT_EQ(index, digits.substr(0, 19));
    EXPECT_EQ(std::string(shownWindow.placed->name), letters.substr(0, 19));
  }
}

}  // namespace
}  // namespace kd
