// The sheet-object frames in the real main window: "Eigenschaften" of the
// sheet menu on a terminal point opens the program's terminal frame and OK
// after an edit is one undo step; the tool "Neue Sammelschiene" is enabled
// now that the busbar-point frame exists. The cross-reference marker frame
// offers partners of the direction chosen in it, so a marker turned into a
// target by "Ziel" is linked to a start, never to another target, and a
// click on the direction already chosen keeps the partner picked.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <functional>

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

// Opens a drop-down choice with a click; its shown list, or null.
QListWidget* openList(TAuswahl& choice) {
  if (!test::click(choice)) return nullptr;
  QListWidget* list = TAuswahl::sharedList();
  return list != nullptr && list->isVisible() ? list : nullptr;
}

std::vector<std::string> lines(const QListWidget& list) {
  std::vector<std::string> all;
  for (int line = 0; line < list.count(); ++line) all.push_back(list.item(line)->text().toStdString());
  return all;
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

// A start "S" on the first sheet linked to the target "A" on the other
// sheet, which also holds the target "B" and the free start "C".
class MarkerFrameWindowTest : public ::testing::Test {
 protected:
  MarkerFrameWindowTest() {
    state.settings.applyDefaults();
    state.NewProject();
    installation = state.currentInstallation;
    first = state.currentSheet;
    other = state.NewBlatt(state.project.get(), installation, false, true, 0);
    edited = marker(first, "S", 0);
    ziel = marker(other, "A", 1);
    another = marker(other, "B", 1);
    start = marker(other, "C", 0);
    linkTo(*edited, *other, *ziel);
    linkTo(*ziel, *first, *edited);
  }

  Blattobjekt* marker(Blattdefinition* sheet, const char* label, std::uint8_t direction) {
    Blattobjekt* object = state.NewBlattobjekt(sheet, SheetObjectType::CrossReference, true, nullptr);
    SetTextField(&object->label, label);
    object->crossReference.direction = direction;
    return object;
  }
  void linkTo(Blattobjekt& from, const Blattdefinition& sheet, const Blattobjekt& to) {
    from.crossReference.targetInstallationId = installation->objectId;
    from.crossReference.targetSheetId = sheet.objectId;
    from.crossReference.targetMarkerId = to.objectId;
    from.crossReference.linked = 1;
  }

  // Opens "Eigenschaften" of the sheet menu on "S" and runs `script` in its
  // marker frame; the script ends with OK or leaves the dialog to cancel.
  void editS(const std::function<void(TObjekt_Eigenschaften&, PropertyFrame&)>& script) {
    bool shown = false;
    window.setDialogRunner([&](QDialog& dialog) {
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      if (properties == nullptr) return 0;
      PropertyFrame* frame = properties->frame(FrameSlot::SVerweis1);
      if (frame == nullptr || frame->isHidden()) return 0;
      shown = true;
      return test::execWith(dialog, [&] { script(*properties, *frame); });
    });
    state.selection.kind = 4;
    state.selection.object = edited;
    QAction* properties = propertiesItem(window);
    ASSERT_NE(properties, nullptr);
    properties->trigger();
    ASSERT_TRUE(shown);
  }

  test::ScriptedUiServices services;
  Form1 window;
  EditorState& state = window.editor();
  Anlagendefinition* installation = nullptr;
  Blattdefinition* first = nullptr;
  Blattdefinition* other = nullptr;
  Blattobjekt* edited = nullptr;
  Blattobjekt* ziel = nullptr;
  Blattobjekt* another = nullptr;
  Blattobjekt* start = nullptr;
};

TEST_F(MarkerFrameWindowTest, AMarkerMadeATargetInItsFrameIsOfferedStartsOnly) {
  editS([&](TObjekt_Eigenschaften& properties, PropertyFrame& frame) {
    ASSERT_TRUE(test::click(*frame.marker("VW_Von")));
    // The partner's sheet, chosen again from its list.
    QListWidget* sheets = openList(*frame.choice("VW_Blatt"));
    ASSERT_NE(sheets, nullptr);
    ASSERT_EQ(sheets->count(), 3);
    ASSERT_TRUE(test::clickListLine(*sheets, 2));
    QListWidget* partners = openList(*frame.choice("VW_Link"));
    ASSERT_NE(partners, nullptr);
    EXPECT_EQ(lines(*partners), (std::vector<std::string>{"Keine Zuordnung", "C"}));
    const QList<QListWidgetItem*> found = partners->findItems(QStringLiteral("C"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(test::clickListLine(*partners, partners->row(found.front())));
    // Back to "Start": the targets are offered again.
    ASSERT_TRUE(test::click(*frame.marker("VW_Zu")));
    partners = openList(*frame.choice("VW_Link"));
    ASSERT_NE(partners, nullptr);
    EXPECT_EQ(lines(*partners), (std::vector<std::string>{"Keine Zuordnung", "A", "B"}));
    ASSERT_TRUE(test::clickListLine(*partners, 0));
    ASSERT_TRUE(test::click(*frame.marker("VW_Von")));
    partners = openList(*frame.choice("VW_Link"));
    ASSERT_NE(partners, nullptr);
    ASSERT_TRUE(test::clickListLine(*partners, 1));
    ASSERT_TRUE(test::click(*properties.Button1));
  });
  EXPECT_EQ(edited->crossReference.direction, 1);
  EXPECT_EQ(edited->crossReference.targetMarkerId, start->objectId);
  EXPECT_EQ(start->crossReference.targetMarkerId, edited->objectId);
  EXPECT_EQ(ziel->crossReference.targetMarkerId, 0u);
}

TEST_F(MarkerFrameWindowTest, AClickOnTheChosenDirectionKeepsThePickedPartner) {
  struct Row {
    const char* name;
    int line;  // of the partner list "Keine Zuordnung", "A", "B"
    ObjectId expected;
  };
  const Row rows[] = {{"another target", 2, another->objectId}, {"no partner", 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    editS([&](TObjekt_Eigenschaften& properties, PropertyFrame& frame) {
      QListWidget* partners = openList(*frame.choice("VW_Link"));
      ASSERT_NE(partners, nullptr);
      ASSERT_EQ(partners->count(), 3);
      ASSERT_TRUE(test::clickListLine(*partners, row.line));
      ASSERT_TRUE(test::click(*frame.marker("VW_Zu")));
      EXPECT_TRUE(frame.marker("VW_Zu")->isChecked());
      EXPECT_FALSE(frame.marker("VW_Von")->isChecked());
      ASSERT_TRUE(test::click(*properties.Button1));
    });
    EXPECT_EQ(edited->crossReference.direction, 0);
    EXPECT_EQ(edited->crossReference.targetMarkerId, row.expected);
  }
  EXPECT_EQ(another->crossReference.targetMarkerId, 0u);
}

}  // namespace
}  // namespace kd
