// The sheet and catalogue frames reached through the main window's own
// commands and port, with the program's frame catalogue: a new sheet with
// the frame's defaults, and a new wire type whose pen is made from the
// wire-type frame's pen button in a second dialog.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QListWidget>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/taste.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/shell/main_window.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class RecordFramesWindow : public ::testing::Test {
 protected:
  RecordFramesWindow() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
  }

  void trigger(const char* handler) {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == handler) {
        ASSERT_TRUE(item->isEnabled()) << handler;
        item->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no item runs " << handler;
  }

  // The frame shown in a properties dialog, or null.
  static PropertyFrame* shownFrame(QDialog& dialog, FrameSlot* slot) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr || !properties->state().visibleFrame(slot)) return nullptr;
    return properties->frame(*slot);
  }

  test::ScriptedUiServices services;
  Form1 window;
};

TEST_F(RecordFramesWindow, NewSheetTakesTheFramesDefaults) {
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.project->installations;
  ASSERT_NE(installation, nullptr);
  const std::uint32_t last = installation->lastSheet->number;
  std::string defaultName;
  window.setDialogRunner([&defaultName](QDialog& dialog) {
    FrameSlot slot;
    PropertyFrame* frame = shownFrame(dialog, &slot);
    if (frame == nullptr || slot != FrameSlot::Blatt1) return 0;
    EXPECT_EQ(frame->combo("Blatt_Art")->currentIndex(), SheetKind::Schaltplan);
    defaultName = frame->in("Blatt_Name")->defaultText();
    auto& properties = static_cast<TObjekt_Eigenschaften&>(dialog);
    properties.Button1Click();
    return properties.result();
  });
  trigger("Blatteinfgen1Click");
  const std::string expected = "Blatt " + std::to_string((last >> 8) + 1);
  EXPECT_EQ(defaultName, expected);
  ASSERT_NE(installation->lastSheet, nullptr);
  EXPECT_EQ(installation->lastSheet->number, ((last >> 8) + 1) * 256);
  EXPECT_EQ(std::string(installation->lastSheet->name), expected);
  EXPECT_EQ(installation->lastSheet->kind, SheetKind::Schaltplan);
  EXPECT_EQ(state.undoHistory->groupDepth(), 0);
}

// "Blatt einfügen" run modally and worked with the mouse. Wrong: the
// strip list of a new "Klemmenplan" was a window that the modal dialog
// blocked, so no strip could be clicked and the sheet came without one.
// Right: the strip clicked in the list is the new sheet's.
TEST_F(RecordFramesWindow, ANewTerminalPlanMadeWithTheMouseKeepsItsStrip) {
  EditorState& state = window.editor();
  Anlagendefinition* installation = state.project->installations;
  ASSERT_NE(installation, nullptr);
  Klemmendefinition* strip = state.NewKlemme(installation, "X1", false, false);
  ASSERT_NE(strip, nullptr);
  window.setDialogRunner([&](QDialog& dialog) {
    FrameSlot slot;
    PropertyFrame* frame = shownFrame(dialog, &slot);
    if (frame == nullptr || slot != FrameSlot::Blatt1) return 0;
    auto& properties = static_cast<TObjekt_Eigenschaften&>(dialog);
    return test::execWith(dialog, [&] {
      // The kind from its list: "Klemmenplan" is entry 4.
      QComboBox* kinds = frame->combo("Blatt_Art");
      ASSERT_TRUE(test::click(*kinds));
      QAbstractItemView* shownKinds = kinds->view();
      ASSERT_TRUE(shownKinds->isVisible());
      const QRect item = shownKinds->visualRect(shownKinds->model()->index(SheetKind::Klemmenplan, 0));
      ASSERT_TRUE(test::clickAt(*shownKinds->viewport(), item.center()));
      ASSERT_EQ(kinds->currentIndex(), SheetKind::Klemmenplan);
      // The strip from the shared drop-down: "Keine Zuordnung", then the strips.
      TAuswahl* strips = frame->choice("Blatt_Zusatz");
      ASSERT_TRUE(strips->isEnabled());
      ASSERT_TRUE(test::click(*strips));
      QListWidget* list = TAuswahl::sharedList();
      ASSERT_TRUE(list != nullptr && list->isVisible());
      const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("X1"), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      const int line = list->row(found.front());
      ASSERT_TRUE(test::clickListLine(*list, line));
      EXPECT_EQ(strips->getIndex(), line);
      test::click(*properties.Button1);
    });
  });
  trigger("Blatteinfgen1Click");
  const Blattdefinition* plan = installation->lastSheet;
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->kind, SheetKind::Klemmenplan);
  const std::int64_t kept = plan->kindOption;
  EXPECT_EQ(kept, static_cast<std::int64_t>(strip->key));
}

TEST_F(RecordFramesWindow, NewWireTypeWithAPenMadeFromItsFrame) {
  EditorState& state = window.editor();
  int runs = 0;
  int chosenPen = -2;
  window.setDialogRunner([&](QDialog& dialog) {
    ++runs;
    FrameSlot slot;
    PropertyFrame* frame = shownFrame(dialog, &slot);
    if (frame == nullptr) return 0;
    auto& properties = static_cast<TObjekt_Eigenschaften&>(dialog);
    if (slot == FrameSlot::Stift1) {
      // The second dialog of the new-pen command.
      EXPECT_EQ(frame->in("Stift_Breite")->text(), "0,2");
      frame->in("Stift_Name")->setText("Rot");
      properties.Button1Click();
      return properties.result();
    }
    EXPECT_EQ(slot, FrameSlot::Leitung1);
    frame->in("L_Name")->setText("NYM-J");
    frame->button("Taste1")->onClick(*frame->button("Taste1"));
    chosenPen = frame->choice("SListe")->getIndex();
    properties.Button1Click();
    return properties.result();
  });
  trigger("NeueLeitung1Click");
  EXPECT_EQ(runs, 2);
  ASSERT_NE(state.project->pens, nullptr);
  const Stiftdefinition* pen = state.project->pens;
  EXPECT_STREQ(pen->name, "Rot");
  EXPECT_EQ(pen->width, 2);
  // The new pen follows the four built-in ones and is chosen in the wire-type frame.
  EXPECT_EQ(chosenPen, 4);
  ASSERT_NE(state.project->wireTypes, nullptr);
  const Leitungsdefinition* wire = state.project->wireTypes;
  while (wire->next != nullptr) wire = wire->next;
  EXPECT_STREQ(wire->name, "NYM-J");
  EXPECT_EQ(wire->penKey, pen->key);
  EXPECT_TRUE(state.undoHistory->IsModified(nullptr));
}

}  // namespace
}  // namespace kd
