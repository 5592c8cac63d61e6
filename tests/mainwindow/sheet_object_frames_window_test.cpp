// The sheet-object frames in the real main window: "Eigenschaften" of the
// sheet menu on a terminal point opens the program's terminal frame and OK
// after an edit is one undo step; the tool "Neue Sammelschiene" is enabled
// now that the busbar-point frame exists. The cross-reference marker frame
// offers partners of the direction chosen in it, so a marker turned into a
// target by "Ziel" is linked to a start, never to another target.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/shell/main_window.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

QAction* propertiesItem(Form1& window) {
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "Eigenschaften2Click" &&
        item->objectName() != QStringLiteral("Eigenschaften5")) {
      return item;
    }
  }
  return nullptr;
}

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
  QAction* properties = propertiesItem(window);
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

TEST(SheetObjectFramesWindowTest, AMarkerMadeATargetInItsFrameIsOfferedStartsOnly) {
  test::ScriptedUiServices services;
  Form1 window;
  EditorState& state = window.editor();
  state.settings.applyDefaults();
  state.NewProject();
  Anlagendefinition* installation = state.currentInstallation;
  Blattdefinition* first = state.currentSheet;
  Blattdefinition* other = state.NewBlatt(state.project.get(), installation, false, true, 0);
  ASSERT_NE(other, nullptr);
  auto marker = [&](Blattdefinition* sheet, const char* label, std::uint8_t direction) {
    Blattobjekt* object = state.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, nullptr);
    SetTextField(&object->label, label);
    object->crossReference.direction = direction;
    return object;
  };
  auto linkTo = [&](Blattobjekt& from, const Blattdefinition& sheet, const Blattobjekt& to) {
    from.crossReference.targetInstallationId = installation->objectId;
    from.crossReference.targetSheetId = sheet.objectId;
    from.crossReference.targetMarkerId = to.objectId;
    from.crossReference.linked = 1;
  };
  // A start on the first sheet linked to target "A"; "B" is another target
  // and "C" a free start on the other sheet.
  Blattobjekt* edited = marker(first, "S", 0);
  Blattobjekt* ziel = marker(other, "A", 1);
  marker(other, "B", 1);
  Blattobjekt* start = marker(other, "C", 0);
  linkTo(*edited, *other, *ziel);
  linkTo(*ziel, *first, *edited);

  auto openList = [](TAuswahl& choice) -> QListWidget* {
    if (!test::click(choice)) return nullptr;
    QListWidget* list = TAuswahl::sharedList();
    return list != nullptr && list->isVisible() ? list : nullptr;
  };
  auto lines = [](const QListWidget& list) {
    std::vector<std::string> all;
    for (int line = 0; line < list.count(); ++line) all.push_back(list.item(line)->text().toStdString());
    return all;
  };
  bool shown = false;
  window.setDialogRunner([&](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    PropertyFrame* frame = properties->frame(FrameSlot::SVerweis1);
    if (frame == nullptr || frame->isHidden()) return 0;
    shown = true;
    return test::execWith(dialog, [&] {
      ASSERT_TRUE(test::click(*frame->marker("VW_Von")));
      // The partner's sheet, chosen again from its list.
      QListWidget* sheets = openList(*frame->choice("VW_Blatt"));
      ASSERT_NE(sheets, nullptr);
      ASSERT_EQ(sheets->count(), 3);
      ASSERT_TRUE(test::clickListLine(*sheets, 2));
      QListWidget* partners = openList(*frame->choice("VW_Link"));
      ASSERT_NE(partners, nullptr);
      EXPECT_EQ(lines(*partners), (std::vector<std::string>{"Keine Zuordnung", "C"}));
      const QList<QListWidgetItem*> found = partners->findItems(QStringLiteral("C"), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      ASSERT_TRUE(test::clickListLine(*partners, partners->row(found.front())));
      // Back to "Start": the targets are offered again.
      ASSERT_TRUE(test::click(*frame->marker("VW_Zu")));
      partners = openList(*frame->choice("VW_Link"));
      ASSERT_NE(partners, nullptr);
      EXPECT_EQ(lines(*partners), (std::vector<std::string>{"Keine Zuordnung", "A", "B"}));
      ASSERT_TRUE(test::clickListLine(*partners, 0));
      ASSERT_TRUE(test::click(*frame->marker("VW_Von")));
      partners = openList(*frame->choice("VW_Link"));
      ASSERT_NE(partners, nullptr);
      ASSERT_TRUE(test::clickListLine(*partners, 1));
      ASSERT_TRUE(test::click(*properties->Button1));
    });
  });
  state.selection.kind = 4;
  state.selection.object = edited;
  QAction* properties = propertiesItem(window);
  ASSERT_NE(properties, nullptr);
  properties->trigger();
  ASSERT_TRUE(shown);
  EXPECT_EQ(edited->crossReference.direction, 1);
  EXPECT_EQ(edited->crossReference.targetMarkerId, start->objectId);
  EXPECT_EQ(start->crossReference.targetMarkerId, edited->objectId);
  EXPECT_EQ(ziel->crossReference.targetMarkerId, 0u);
}

}  // namespace
}  // namespace kd
