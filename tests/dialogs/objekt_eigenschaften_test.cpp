// The properties dialog as a form: layout, result codes, the OK check of the
// sheet frame, the focus, the colour dialog and the frames' event binding.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/input/auswahl.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "dialog_test_support.h"
#include "dialogs/frame_catalogue.h"
#include "support/real_input.h"

namespace kd {
namespace {

using test::DialogFixture;

class ObjektEigenschaften : public DialogFixture {};

TEST_F(ObjektEigenschaften, FormLayout) {
  TObjekt_Eigenschaften& form = dialog();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Eigenschaften"));
  EXPECT_EQ(form.size(), QSize(289, 405));
  EXPECT_EQ(form.Button1->geometry(), QRect(152, 378, 96, 25));
  EXPECT_EQ(form.Button1->text(), QStringLiteral("OK"));
  EXPECT_TRUE(form.Button1->isDefault());
  EXPECT_EQ(form.Button2->geometry(), QRect(40, 378, 96, 25));
  EXPECT_EQ(form.Button2->text(), QStringLiteral("Abbruch"));
  ASSERT_NE(form.frame(FrameSlot::Symbol1), nullptr);
  EXPECT_EQ(form.frame(FrameSlot::Symbol1)->geometry(), QRect(0, 0, 289, 374));
  EXPECT_EQ(form.frame(FrameSlot::Symbol1)->objectName(), QStringLiteral("Symbol1"));
  EXPECT_TRUE(form.frame(FrameSlot::Symbol1)->isHidden());
  EXPECT_EQ(form.frame(FrameSlot::Zeichen1), nullptr);  // not registered
}

TEST_F(ObjektEigenschaften, ResultCodes) {
  TObjekt_Eigenschaften& form = dialog();
  form.setRunner([](TObjekt_Eigenschaften& open) {
    open.Button2->click();
    return open.result();
  });
  EXPECT_EQ(form.runModal(), kModalCancel);
  form.setRunner([](TObjekt_Eigenschaften& open) {
    open.show();
    open.close();
    return open.result();
  });
  EXPECT_EQ(form.runModal(), kModalClosed);
  form.setRunner([](TObjekt_Eigenschaften& open) {
    open.Button1->click();
    return open.result();
  });
  EXPECT_EQ(form.runModal(), kModalOk);
}

TEST_F(ObjektEigenschaften, OkRefusesASheetNumberTheKindCannotTake) {
  sheet->number = 5;
  int refusedResult = -1;
  dialog().setRunner([&](TObjekt_Eigenschaften& open) {
    open.Button1Click();
    refusedResult = open.result();  // still open
    open.frame(FrameSlot::Blatt1)->in("Blatt_Nummer")->setText("1");
    return typeAndOk({})(open);
  });
  editor.selection.kind = 10;
  editor.selection.object = sheet;
  ASSERT_TRUE(EditObjectProperties(editor, host, editor.selection, nullptr));
  EXPECT_EQ(refusedResult, 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[0].text,
            "Die Blattnummer '0' kann nicht mit der Blatteinstellung 'Schaltplan'\nvergeben werden!");
  EXPECT_EQ(sheet->number, 0x0105u);
}

TEST_F(ObjektEigenschaften, OkClosesWhenAnotherFrameShows) {
  TObjekt_Eigenschaften& form = dialog();
  form.state().showOnly(FrameSlot::Stift1);
  form.state().frame(FrameSlot::Blatt1)["Blatt_Nummer"].text = "0";
  form.Button1Click();
  EXPECT_EQ(form.result(), kModalOk);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ObjektEigenschaften, FocusesTheEnabledFieldOfLowestTabOrder) {
  TObjekt_Eigenschaften& form = dialog();
  TIn* focused = nullptr;
  form.setRunner([&](TObjekt_Eigenschaften& open) {
    focused = open.FocusFirstInput();
    return cancelBy(kModalCancel)(open);
  });
  edit(1, first);
  // "T_Aus" (0) is disabled; "T_Wert" (1) comes before "T_Name" (2).
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->objectName(), QString::fromLatin1(test::kValueField));
  form.state().hideAll();
  EXPECT_EQ(form.FocusFirstInput(), nullptr);
}

// The dialog opens with the focus in a text field. Wrong: the field took
// every key, Escape included, so Escape never closed the dialog. Right:
// Escape in a field cancels it, and what was typed is not written back.
TEST_F(ObjektEigenschaften, EscapeInATextFieldCancelsTheDialog) {
  const std::string before = first->value.c_str();
  std::string typed;
  int result = -1;
  dialog().setRunner([&](TObjekt_Eigenschaften& open) {
    return result = test::execWith(open, [&] {
             TIn* field = open.frame(FrameSlot::Symbol1)->in(test::kValueField);
             ASSERT_EQ(open.focusWidget(), field);
             test::typeTo(open, "neu");
             typed = field->text();
             test::keyTo(open, Qt::Key_Escape);
           });
  });
  EXPECT_FALSE(edit(1, first));
  EXPECT_EQ(result, kModalClosed);
  EXPECT_NE(typed, before);
  EXPECT_EQ(first->value.c_str(), before);
}

// Wrong: Enter with the focus on "Abbruch" pressed the default button OK
// and wrote the typed value back. Right: Enter presses the focused button:
// on "Abbruch" it cancels, on "OK" it applies.
TEST_F(ObjektEigenschaften, EnterPressesTheFocusedButton) {
  struct Case {
    bool onCancel;
    int result;
  };
  for (const Case& test : {Case{true, kModalCancel}, Case{false, kModalOk}}) {
    const std::string before = first->value.c_str();
    int result = -1;
    dialog().setRunner([&](TObjekt_Eigenschaften& open) {
      return result = test::execWith(open, [&] {
               test::typeTo(open, "neu");
               (test.onCancel ? open.Button2 : open.Button1)->setFocus(Qt::TabFocusReason);
               test::keyTo(open, Qt::Key_Return);
             });
    });
    edit(1, first);
    EXPECT_EQ(result, test.result) << test.onCancel;
    if (test.onCancel) {
      EXPECT_EQ(first->value.c_str(), before);
    } else {
      EXPECT_NE(first->value.c_str(), before);
    }
  }
}

TEST_F(ObjektEigenschaften, ColourDialogGoesThroughTheUiServices) {
  ui.scriptColour(RGB(10, 20, 30));
  ui.scriptColour(std::nullopt);
  EXPECT_EQ(dialog().Color(RGB(1, 0, 0)), RGB(10, 20, 30));
  EXPECT_EQ(dialog().Color(RGB(1, 0, 0)), std::nullopt);
  EXPECT_EQ(ui.colourRequests(), (std::vector<COLORREF>{RGB(1, 0, 0), RGB(1, 0, 0)}));
}

// A frame with one control of each of our kinds and a handler that copies
// the choice into the field, for the binding of widgets and states.
FrameRegistration boundFrame(int* handled) {
  FrameRegistration registration;
  FrameDefinition& frame = registration.definition;
  frame.slot = FrameSlot::Potential1;
  frame.controls = {
      {ControlKind::In, "P_Name", "Name", 8, 8, 270, 21, 0},
      {ControlKind::Marker, "P_Aktiv", "Aktiv", 8, 32, 120, 21, 1},
      {ControlKind::Choice, "P_Art", "", 8, 56, 270, 21, 2},
      {ControlKind::Memo, "P_Text", "", 8, 80, 270, 60, 3},
  };
  frame.handlers["P_Art"] = [handled](FrameContext& context) {
    ++*handled;
    const ControlState& kind = context.frame["P_Art"];
    context.frame["P_Name"].setValue(kind.choice.entries()[kind.choice.GetIndex()].name, false);
  };
  return registration;
}

TEST_F(ObjektEigenschaften, FrameWidgetsFollowTheirStates) {
  int handled = 0;
  catalogue.add(boundFrame(&handled));
  TObjekt_Eigenschaften form(editor, host, catalogue);
  FrameState& state = form.state().frame(FrameSlot::Potential1);
  state.visible = true;
  state["P_Name"].setValue("L1", true);
  state["P_Aktiv"].checked = true;
  state["P_Aktiv"].mixed = true;
  state["P_Art"].choice.AddDaten("A", 1, false);
  state["P_Art"].choice.AddDaten("B", 2, false);
  state["P_Text"].text = "eins\r\nzwei";
  form.pushFrames();
  PropertyFrame* frame = form.frame(FrameSlot::Potential1);
  EXPECT_FALSE(frame->isHidden());
  EXPECT_EQ(frame->in("P_Name")->defaultText(), "L1");
  EXPECT_TRUE(frame->marker("P_Aktiv")->isDefault());
  EXPECT_EQ(frame->choice("P_Art")->getCount(), 2);
  EXPECT_EQ(frame->memo("P_Text")->toPlainText(), QStringLiteral("eins\nzwei"));
  // The user picks "B": the handler runs over the pulled state and its result shows.
  frame->choice("P_Art")->setIndex(1);
  frame->choice("P_Art")->onChange(*frame->choice("P_Art"));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(frame->in("P_Name")->text(), "B");
  frame->memo("P_Text")->setPlainText(QStringLiteral("drei\nvier"));
  form.pullFrames();
  EXPECT_EQ(state["P_Text"].text, "drei\r\nvier");
  EXPECT_EQ(state["P_Art"].choice.GetIndexZeiger(), 2);
}

// The "..." buttons that open another editor say so in their tooltip.
TEST_F(ObjektEigenschaften, EditButtonsCarryTheirHint) {
  FrameCatalogue standard;
  registerStandardFrames(standard);
  TObjekt_Eigenschaften form(editor, host, standard);
  const std::pair<FrameSlot, const char*> buttons[] = {
      {FrameSlot::Anlage1, "Edit"},
      {FrameSlot::Symbol1, "LO_Liste"},
      {FrameSlot::SKlemme1, "Klemm_Liste"},
      {FrameSlot::SammelS1, "Neu"},
  };
  for (const auto& [slot, name] : buttons) {
    ASSERT_NE(form.frame(slot), nullptr) << name;
    TTaste* button = form.frame(slot)->button(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->toolTip(), QStringLiteral("Bearbeiten")) << name;
  }
}

}  // namespace
}  // namespace kd
