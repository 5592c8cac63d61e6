// The small windows offscreen, through load and apply and the window's
// dialog runner (never exec()): the text prompt's modes, the project
// properties, the project information, the about box and the error list.
#include "mainwindow/windows/small_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "lists/list_generator.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class SmallWindowsTest : public ::testing::Test {
 protected:
  SmallWindowsTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    window.setDialogRunner([this](QDialog& dialog) {
      shown.push_back(dialog.windowTitle().toStdString());
      if (onShow) onShow(dialog);
      return answer;
    });
  }
  Projektdefinition& project() { return *window.editor().project; }
  std::uint32_t step() { return window.editor().undoHistory->currentStep(); }
  bool modified() { return window.editor().undoHistory->IsModified(nullptr); }

  test::ScriptedUiServices ui;
  Form1 window;
  std::vector<std::string> shown;
  std::function<void(QDialog&)> onShow;
  std::vector<std::string> texts;
  int answer = QDialog::Accepted;
};

TEST_F(SmallWindowsTest, TextPromptModesAndModeZeroAfterHiding) {
  TTextchange prompt(window.editor(), &window);
  struct ModeRow {
    int mode;
    const char* caption;
    int height;
    bool marker;
    bool label;
  };
  const ModeRow rows[] = {
      {0, "Texteigenschaft", 93, false, false},
      {1, "Symboltitel", 120, false, true},
      {2, "Symbolwert", 93, false, false},
      {3, "Gruppenname", 120, true, false},
  };
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(row.mode);
    prompt.mode = row.mode;
    prompt.show();
    EXPECT_EQ(prompt.windowTitle().toStdString(), row.caption);
    EXPECT_EQ(prompt.height() + 30, row.height);
    EXPECT_EQ(prompt.Merker->isVisible(), row.marker);
    EXPECT_EQ(prompt.Label->isVisible(), row.label);
    EXPECT_EQ(prompt.Edit1->maxLength(), 0);
    prompt.hide();
    EXPECT_EQ(prompt.mode, 0);
  }
  // Mode 1 shows the title with its codes in placeholder form while typing.
  prompt.mode = 1;
  prompt.Edit1->setText("K%C");
  prompt.show();
  const std::string preview = prompt.Label->text().toStdString();
  EXPECT_FALSE(preview.empty());
  EXPECT_NE(preview, "K%C");
  prompt.Edit1->setText("X");
  prompt.Edit1Change();
  EXPECT_EQ(prompt.Label->text().toStdString(), "X");
  prompt.hide();
  prompt.Edit1->setText("Y");
  prompt.Edit1Change();  // mode 0 again: nothing changes
  EXPECT_EQ(prompt.Label->text().toStdString(), "X");
}

TEST_F(SmallWindowsTest, ProjectPropertiesLoadAndApplyWithoutUndoStep) {
  TPrjEigen form(&window);
  std::strcpy(project().name,
              "Anlage S\xFC"
              "d");
  project().status = 1;
  project().terminalPlanMode = 0;
  form.load(project(), {"Arial", "Courier New"});
  EXPECT_EQ(form.Name->text(),
            "Anlage S\xFC"
            "d");
  EXPECT_EQ(form.Status->getIndex(), 1);
  EXPECT_FALSE(form.Status->isEnabled());  // a finished project stays finished here
  EXPECT_TRUE(form.Klemme->isChecked());   // bit 0 clear: the old terminal plan
  ASSERT_NE(form.Schrift->getIndexString(), nullptr);

  // A cached terminal plan goes out of date when its form changes.
  project().listCache = std::make_unique<ListCache>();
  auto& cache = static_cast<ListCache&>(*project().listCache);
  ListCacheNode* plan = cache.findOrAdd(project().installations, ListenArt::TerminalPlan, 0, 0);
  ListCacheNode* parts = cache.findOrAdd(project().installations, ListenArt::PartsList, 0, 0);
  plan->data.changeStamp = 7;
  parts->data.changeStamp = 7;

  const std::uint32_t before = step();
  form.Name->setText("Neu");
  form.Rechte->setPlainText(QStringLiteral("Eigent\u00fcmer GmbH"));
  form.Klemme->setChecked(false);
  form.Schrift->setIndex(1);  // "Arial"
  form.apply(window.editor());
  EXPECT_STREQ(project().name, "Neu");
  ASSERT_NE(project().ownerText, nullptr);
  EXPECT_EQ(std::string(project().ownerText->c_str()), "Eigent\xFCmer GmbH");
  EXPECT_EQ(project().customerText, nullptr);  // empty and absent stays absent
  EXPECT_EQ(project().terminalPlanMode, 1);
  EXPECT_EQ(plan->data.changeStamp, -1);
  EXPECT_EQ(parts->data.changeStamp, 7);
  ASSERT_NE(project().standardFont, nullptr);
  EXPECT_EQ(window.editor().projectFontName, "Arial");
  EXPECT_EQ(step(), before);
  EXPECT_TRUE(modified());

  // "times new roman" in any letter case removes the project's own font.
  form.Schrift->addDaten("times new roman", nullptr, false);
  form.Schrift->setIndex(form.Schrift->getCount() - 1);
  form.apply(window.editor());
  EXPECT_EQ(project().standardFont, nullptr);
  EXPECT_EQ(window.editor().projectFontName, "Times New Roman");
}

// Wrong: "Eigentümer" and "Kunde" typed Tab as a character and kept the
// focus, so the keyboard could not leave them. Right: Tab and Shift+Tab
// move on and back, and no tab is typed.
TEST_F(SmallWindowsTest, ProjectPropertiesTextFieldsPassTabOn) {
  TPrjEigen form(&window);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const struct {
    QPlainTextEdit* from;
    Qt::Key key;
    QWidget* to;
  } moves[] = {
      {form.Rechte, Qt::Key_Tab, form.Kunde},
      {form.Kunde, Qt::Key_Backtab, form.Rechte},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(move.from->objectName().toStdString());
    move.from->setPlainText(QStringLiteral("Meier"));
    move.from->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), move.from);
    QTest::keyClick(form.windowHandle(), move.key, move.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), move.to);
    EXPECT_EQ(move.from->toPlainText(), QStringLiteral("Meier"));
  }
}

// Regression: the owner's and customer's lines were stored with LF alone,
// where every other text of the file ends its lines with CR LF, and a stored
// CR showed as a character of its own.
TEST_F(SmallWindowsTest, ProjectPropertiesKeepCrLfLinesOfOwnerAndCustomer) {
  project().ownerText = std::make_unique<TextField>();
  SetTextField(project().ownerText.get(),
               "Meier GmbH\r\nHauptstra\xDF"
               "e 1");
  TPrjEigen form(&window);
  form.load(project(), {});
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(form.Rechte->toPlainText(), QString::fromUtf8("Meier GmbH\nHauptstra\u00dfe 1"));
  for (QPlainTextEdit* memo : {form.Rechte, form.Kunde}) {
    ASSERT_TRUE(
        test::clickAt(*memo->viewport(), QPoint(memo->viewport()->width() - 4, memo->viewport()->height() - 4)));
    QTest::keyClick(form.windowHandle(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    for (const char character : {'O', 'r', 't'}) QTest::keyClick(form.windowHandle(), character);
  }
  form.apply(window.editor());
  ASSERT_NE(project().ownerText, nullptr);
  ASSERT_NE(project().customerText, nullptr);
  EXPECT_EQ(std::string(project().ownerText->c_str()),
            "Meier GmbH\r\nHauptstra\xDF"
            "e 1\r\nOrt");
  EXPECT_EQ(std::string(project().customerText->c_str()), "\r\nOrt");
}

TEST_F(SmallWindowsTest, ProjectPropertiesCommandShowsTheStatusAndCancelChangesNothing) {
  window.smallWindows().PrjEigen = new TPrjEigen(&window);
  onShow = [](QDialog& dialog) {
    auto& form = static_cast<TPrjEigen&>(dialog);
    form.Status->setIndex(1);
    form.Name->setText("Fertig");
  };
  answer = QDialog::Rejected;
  window.windowCommands().Eigenschaften4Click();
  EXPECT_EQ(shown, std::vector<std::string>{"Projekteigenschaften"});
  EXPECT_STRNE(project().name, "Fertig");
  EXPECT_FALSE(modified());
  answer = QDialog::Accepted;
  window.windowCommands().Eigenschaften4Click();
  EXPECT_EQ(project().status, 1);
  EXPECT_EQ(window.statusPanels[2]->text().toStdString(), "Projekt ist abgeschlossen");
}

TEST_F(SmallWindowsTest, ProjectInfoAndAboutBox) {
  project().createdDate = 45000.0;  // a whole day: the date alone
  project().printedDate = 45001.5;  // date and time
  onShow = [this](QDialog& dialog) {
    if (auto* info = dynamic_cast<TInfo*>(&dialog)) {
      texts = {info->Erstellt->text().toStdString(), info->Gedruckt->text().toStdString(),
               info->ACount->text().toStdString(), info->BCount->text().toStdString()};
    }
    if (auto* about = dynamic_cast<TAboutBox*>(&dialog)) {
      texts = {about->Version->text().toStdString(), about->SQL1->text().toStdString(),
               about->SQL2->text().toStdString()};
      about->Label1Click();
    }
  };
  window.windowCommands().Info2Click();
  EXPECT_EQ(texts, (std::vector<std::string>{"15.03.2023", "16.03.2023 12:00:00", "1", "1"}));
  window.windowCommands().Info1Click();
  // Without the database SQL1 stays empty and no engine gave its name.
  EXPECT_EQ(texts, (std::vector<std::string>{"Version: 6.4.2", "", "DLL: "}));
  EXPECT_EQ(ui.urls(), std::vector<std::string>{"mailto:kontakt@kordala.example?subject=Neue%20Nachricht"});
  EXPECT_EQ(shown, (std::vector<std::string>{"Projektinfo", "Info"}));
}

TEST(AboutBox, EngineVersionOrUnknown) {
  TAboutBox about(nullptr);
  about.load(
      true, [] { return std::optional<std::string>("Tabulex 2.1"); }, "");
  EXPECT_EQ(about.SQL1->text().toStdString(), "SQL: Tabulex 2.1");
  about.load(
      true, [] { return std::optional<std::string>(); }, "");
  EXPECT_EQ(about.SQL1->text().toStdString(), "SQL: Unbekannt");
}

TEST_F(SmallWindowsTest, ErrorListOnlyWithLines) {
  window.showLoadErrors(StringList());
  EXPECT_TRUE(shown.empty());
  StringList lines;
  lines.add("In den Projektdaten:");
  lines.add(
      "    Unbekannter Block S\xFC"
      "d");
  window.showLoadErrors(lines);
  EXPECT_EQ(shown, std::vector<std::string>{"Fehler in den Daten"});
  EXPECT_EQ(window.smallWindows().Errliste->Liste->toPlainText().toStdString(),
            "In den Projektdaten:\n    Unbekannter Block S\xC3\xBC"
            "d");
}

// Wrong: these windows were made with a size but no fixed size, so a window
// manager let them be dragged smaller (their OK, Abbruch and fields went out
// of sight) or larger (the controls stayed in a corner of an empty window).
// Like the other dialogs, they keep the size they are designed with, the
// text prompt the one of each of its modes.
TEST_F(SmallWindowsTest, TheSmallWindowsKeepTheirDesignedSize) {
  EditorState& state = window.editor();
  const auto fixed = [](const QWidget& shown) {
    return shown.minimumSize() == shown.maximumSize() && shown.minimumSize() == shown.size();
  };
  TPrjEigen properties(nullptr);
  TInfo info(nullptr);
  TAboutBox about(nullptr);
  TS_Assi assistant(nullptr);
  TAusrichtung alignment(state, nullptr);
  TErrliste errors(nullptr);
  const std::vector<std::pair<const char*, const QWidget*>> windows{
      {"Projekteigenschaften", &properties},   {"Projektinfo", &info},      {"Info", &about},
      {"Sammelschienenassistent", &assistant}, {"Ausrichtung", &alignment}, {"Fehler in den Daten", &errors}};
  for (const auto& [name, shown] : windows) EXPECT_TRUE(fixed(*shown)) << name;
  TTextchange prompt(state, nullptr);
  EXPECT_TRUE(fixed(prompt));
  for (int mode = 0; mode <= 3; ++mode) {
    prompt.mode = mode;
    prompt.FormShow();
    EXPECT_TRUE(fixed(prompt)) << "mode " << mode;
  }
}

}  // namespace
}  // namespace kd
