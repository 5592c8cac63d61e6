// The three title-block dialogs built offscreen: their captions and sizes,
// the file field of "Neues Schriftfeld" following its radio buttons and
// "Suchen", Enter there, the list of "Schriftfeldauswahl", and the values
// of "Schriftfeldeigenschaften" in and out. Never exec().
#include "dialogs/title_block_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "model/editor_state.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class TitleBlockDialogsTest : public ::testing::Test {
 protected:
  TitleBlockDialogsTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
    second = editor.NewAnlage(editor.project.get(), 0, false, nullptr, "Pumpen");
  }

  test::ScriptedUiServices ui;
  EditorState editor;
  Anlagendefinition* second = nullptr;
};

TEST_F(TitleBlockDialogsTest, NewTitleBlockFileFieldFollowsTheSourceAndSuchen) {
  TForm10 form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Neues Schriftfeld");
  EXPECT_EQ(form.size(), QSize(264, 184));
  form.FormShow(editor.TitleBlockTargets());
  ASSERT_EQ(form.Anlagen->getCount(), 3);
  EXPECT_EQ(*form.Anlagen->getString(0), "Gesamtes Projekt");
  EXPECT_EQ(form.Anlagen->getZeiger(0), nullptr);
  EXPECT_EQ(*form.Anlagen->getString(2), "Pumpen");
  EXPECT_EQ(form.Anlagen->getZeiger(2), second);
  EXPECT_EQ(form.Anlagen->getIndex(), 0);
  EXPECT_TRUE(form.Vorgabe->isChecked());
  EXPECT_FALSE(form.In1->isEnabled());
  EXPECT_TRUE(form.In1->text().empty());
  EXPECT_EQ(form.In1->defaultText(), "Keine Datei");

  // "Aus Datei" without a file: the field's default text is not a path.
  form.RadioButton1->click();
  EXPECT_TRUE(form.In1->isEnabled());
  EditorState::TitleBlockAssignment assignment = form.assignment();
  EXPECT_EQ(assignment.source, EditorState::TitleBlockSource::AusDatei);
  EXPECT_EQ(assignment.fileName, "");

  // "Suchen" from "Vorgabeschriftfeld" checks "Aus Datei" and fills the field.
  form.Vorgabe->click();
  EXPECT_FALSE(form.In1->isEnabled());
  ui.scriptFileDialog(FileDialogResult{"/daten/Fu\xC3\x9F.kff", 1});
  form.Button3->click();
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_TRUE(form.In1->isEnabled());
  EXPECT_EQ(form.In1->text(), "/daten/Fu\xDF.kff");
  // "Vorgabeschriftfeld" disables the field and keeps its text.
  form.Vorgabe->click();
  EXPECT_FALSE(form.In1->isEnabled());
  EXPECT_EQ(form.In1->text(), "/daten/Fu\xDF.kff");
  form.RadioButton1->click();
  form.Anlagen->setIndex(2);
  assignment = form.assignment();
  EXPECT_EQ(assignment.installation, second);
  EXPECT_EQ(assignment.source, EditorState::TitleBlockSource::AusDatei);
  // The path as the file system names it, not as the field shows it.
  EXPECT_EQ(assignment.fileName, "/daten/Fu\xC3\x9F.kff");

  // A path typed over the chosen one counts.
  form.In1->setText("/anders.kff");
  EXPECT_EQ(form.assignment().fileName, "/anders.kff");

  // A new showing starts afresh.
  form.FormShow(editor.TitleBlockTargets());
  EXPECT_TRUE(form.Vorgabe->isChecked());
  EXPECT_FALSE(form.In1->isEnabled());
  EXPECT_TRUE(form.In1->text().empty());
}

// Enter on a radio button ran "Suchen" and opened a file dialog: Qt made the
// first button of the focus order the dialog's default. Made no default, it
// let Enter on a focused "Suchen" run OK, which with "Aus Datei" and no file
// freed the title block. The dialog has no default button: Enter elsewhere
// does nothing, and on a button runs that button.
TEST_F(TitleBlockDialogsTest, EnterRunsTheFocusedButtonOnly) {
  TForm10 form;
  form.FormShow(editor.TitleBlockTargets());
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::mouseClick(form.RadioButton1, Qt::LeftButton, {}, QPoint(8, form.RadioButton1->height() / 2));
  ASSERT_TRUE(form.RadioButton1->hasFocus());
  QTest::keyClick(form.RadioButton1, Qt::Key_Return);
  EXPECT_TRUE(ui.fileDialogs().empty());
  EXPECT_TRUE(form.isVisible());

  auto tabTo = [&form](QWidget* target) {
    for (int step = 0; step < 8 && !target->hasFocus(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return target->hasFocus();
  };
  ASSERT_TRUE(tabTo(form.Button3));
  ui.scriptFileDialog(FileDialogResult{"/daten/fuss.kff", 1});
  QTest::keyClick(form.Button3, Qt::Key_Return);
  EXPECT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.In1->text(), "/daten/fuss.kff");

  ASSERT_TRUE(tabTo(form.Button1));
  QTest::keyClick(form.Button1, Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.assignment().fileName, "/daten/fuss.kff");
}

TEST_F(TitleBlockDialogsTest, ChoiceListShowsTheEntriesAndAnswersTheChosenOne) {
  TSFWahl form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Schriftfeldauswahl");
  EXPECT_EQ(form.size(), QSize(278, 98));
  EXPECT_TRUE(form.Button1->isDefault());
  Schriftfelddefinition project;
  Schriftfelddefinition pumps;
  EditorState::TitleBlockChoices choices;
  choices.entries = {{"Projekt", nullptr, &project}, {"Pumpen", second, &pumps}};
  choices.preselected = 1;
  form.fill(choices);
  EXPECT_EQ(form.Wahl->getCount(), 2);
  EXPECT_EQ(*form.Wahl->getString(0), "Projekt");
  EXPECT_EQ(form.Wahl->getZeiger(1), &pumps);
  EXPECT_EQ(form.chosen(), 1);
  EXPECT_TRUE(form.Wahl->isEnabled());
  form.Wahl->setIndex(0);
  EXPECT_EQ(form.chosen(), 0);

  // Filled again with one entry: only that one, and the list disabled.
  choices.entries.resize(1);
  choices.preselected = 0;
  choices.listEnabled = false;
  form.fill(choices);
  EXPECT_EQ(form.Wahl->getCount(), 1);
  EXPECT_EQ(form.chosen(), 0);
  EXPECT_FALSE(form.Wahl->isEnabled());
}

TEST_F(TitleBlockDialogsTest, SettingsShowAndReadTheMeasuresAndHeight) {
  TSchriftfeld form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Schriftfeldeigenschaften");
  EXPECT_EQ(form.size(), QSize(157, 154));
  EXPECT_EQ(form.F_Hoehe->caption(), "H\xF6he");
  form.load({true, "15,5"});
  EXPECT_TRUE(form.F_Relativ->isChecked());
  EXPECT_FALSE(form.RadioButton1->isChecked());
  EXPECT_EQ(form.F_Hoehe->text(), "15,5");
  form.RadioButton1->click();
  form.F_Hoehe->setText("20");
  const TitleBlockSettings settings = form.settings();
  EXPECT_FALSE(settings.relative);
  EXPECT_EQ(settings.height, "20");
  form.load({false, "30"});
  EXPECT_FALSE(form.F_Relativ->isChecked());
  EXPECT_TRUE(form.RadioButton1->isChecked());
}

}  // namespace
}  // namespace kd
