// "Extras" / "Option" through the main window offscreen: the dialog made by
// the start-up window, filled from the settings, run by the window's dialog
// runner (never exec()) and written back on "OK" only.
#include "dialogs/options_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/small_windows.h"
#include "mainwindow/windows/startup_window.h"
#include "platform/core/cp1252.h"
#include "platform/qt/qt_text.h"
#include "support/real_click.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class OptionsDialogWindowTest : public ::testing::Test {
 protected:
  OptionsDialogWindowTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    TLadestatus startup(window, "");
    startup.CreateForms();
    window.setDialogRunner([this](QDialog& dialog) {
      auto* form = dynamic_cast<TForm4*>(&dialog);
      if (form == nullptr) return 0;
      ++shown;
      script(*form);
      return form->result();
    });
  }
  Settings& settings() { return window.editor().settings; }
  void triggerOption() {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == "Option1Click") {
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no item runs Option1Click";
  }

  // Shows the dialog, opens the title-block page with a click on its tab and clicks "Suchen".
  static void clickSuchen(TForm4& form) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTabBar* tabs = form.PageControl1->tabBar();
    ASSERT_EQ(test::clickAt(tabs, tabs->tabRect(1).center()), tabs);
    EXPECT_EQ(test::clickCentre(form.Button3), form.Button3);
  }

  // The dialog shown modally, as the program shows it, while the script works it with real events.
  void showDialogsModally() {
    window.setDialogRunner([this](QDialog& dialog) {
      auto* form = dynamic_cast<TForm4*>(&dialog);
      if (form == nullptr) return 0;
      ++shown;
      return test::execWith(dialog, [&] { script(*form); });
    });
  }

  test::ScriptedUiServices ui;
  Form1 window;
  int shown = 0;
  std::function<void(TForm4&)> script;
};

TEST_F(OptionsDialogWindowTest, FilledFromTheSettingsAndWrittenBackOnOk) {
  settings().string(SettingsString::Password) = "s3cret";
  settings().block.gridIndex = 4;
  settings().block.marginTop = 25;
  settings().block.reverseMouseWheel = 0;
  const int renders = window.renderCount();
  script = [&](TForm4& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Option");
    EXPECT_EQ(form.size(), QSize(611, 395));
    ASSERT_EQ(form.PageControl1->count(), 4);
    EXPECT_EQ(form.PageControl1->tabText(3).toStdString(), "Datenbank");
    // The grid list is the main window's, the selection the dialog's own.
    EXPECT_EQ(form.Raster->master(), window.Raster);
    EXPECT_EQ(form.Raster->getIndex(), 4);
    EXPECT_EQ(form.entry("Oben")->text(), "2,5");
    EXPECT_EQ(form.entry("SMS_x")->text(), FormatLength(settings().block.busbarLabelX));
    EXPECT_EQ(*form.Format->getIndexString(), "A4");
    EXPECT_EQ(form.entry("Breite")->text(), "210,0");
    EXPECT_EQ(form.entry("Hoehe")->text(), "297,0");
    EXPECT_FALSE(form.entry("Breite")->isEnabled());
    EXPECT_FALSE(form.entry("Hoehe")->isEnabled());
    EXPECT_TRUE(form.entry("Passwort")->passwort());
    EXPECT_EQ(form.entry("Passwort")->text(), "s3cret");
    EXPECT_TRUE(form.marker("Link")->isHidden());
    EXPECT_TRUE(form.F_Raster->isHidden());
    form.Format->setIndex(0);  // "A3"
    form.FormatChange();
    form.marker("Maus")->setChecked(true);
    form.entry("Oben")->setText("12,34");
    form.entry("User")->setText("anna");
    form.accept();
  };
  triggerOption();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(settings().block.sheetWidth, 2970);
  EXPECT_EQ(settings().block.sheetHeight, 4200);
  EXPECT_EQ(settings().block.marginTop, 123);
  EXPECT_EQ(settings().block.reverseMouseWheel, 1);
  EXPECT_EQ(settings().block.gridIndex, 4);
  EXPECT_EQ(settings().string(SettingsString::User), "anna");
  EXPECT_EQ(settings().string(SettingsString::Password), "s3cret");
  // Without a colour change the sheet is not rendered anew.
  EXPECT_EQ(window.renderCount(), renders);
  for (const test::RecordedMessageBox& message : ui.messages()) {
    EXPECT_EQ(message.text.find("s3cret"), std::string::npos);
  }

  // A custom size opens "Benutzerdefiniert" with its sizes enabled.
  settings().block.sheetWidth = 2000;
  settings().block.sheetHeight = 3000;
  script = [&](TForm4& form) {
    EXPECT_EQ(form.Format->getIndex(), kFormatBenutzerdefiniert);
    EXPECT_EQ(form.entry("Breite")->text(), "200");
    EXPECT_EQ(form.entry("Hoehe")->text(), "300");
    EXPECT_TRUE(form.entry("Breite")->isEnabled());
    EXPECT_TRUE(form.entry("Hoehe")->isEnabled());
    form.reject();
  };
  triggerOption();
  EXPECT_EQ(shown, 2);
}

// The dialog run modally, as the program runs it, and worked with the mouse
// and keys. Wrong: the shared drop-down of a choice was a window of its own
// that the modal dialog blocked, so clicking "3,5mm" under "Rasterfang" left
// the list open and chose nothing; Escape in a field was swallowed. Right: a
// click on a line chooses it; Escape first closes an open list, then cancels.
TEST_F(OptionsDialogWindowTest, TheShownDialogTakesTheMouseAndEscape) {
  settings().block.gridIndex = 1;
  showDialogsModally();
  script = [&](TForm4& form) {
    ASSERT_TRUE(test::click(*form.Raster));
    QListWidget* list = TAuswahl::sharedList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->item(3)->text().toStdString(), "3,5mm");
    ASSERT_TRUE(test::clickListLine(*list, 3));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(form.Raster->getIndex(), 3);
    test::click(*form.Button1);
  };
  triggerOption();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(settings().block.gridIndex, 3);

  script = [&](TForm4& form) {
    ASSERT_TRUE(test::click(*form.Raster));
    QListWidget* list = TAuswahl::sharedList();
    ASSERT_TRUE(list != nullptr && list->isVisible());
    test::keyTo(form, Qt::Key_Down);
    test::keyTo(form, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(form.isVisible());
    // The field keeps the focus; now Escape is the dialog's.
    test::keyTo(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
  };
  triggerOption();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(settings().block.gridIndex, 3);
}

// While a symbol is edited the main window's grid list holds two more steps. Wrong: the dialog showed that list,
// so the stored "5,0mm" showed as "2,5mm" and a chosen "5,0mm" was stored as its position there, "10,0mm" at the
// next start ("14,0mm" as no grid at all). Right: the start grids as always, stored where the options keep them.
TEST_F(OptionsDialogWindowTest, StartGridIsRightWhileASymbolIsEdited) {
  settings().block.gridIndex = 4;
  showDialogsModally();
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "NeuesObjekt1Click") item->trigger();
  }
  ASSERT_EQ(window.EditMode, 1);
  ASSERT_EQ(window.Raster->getCount(), 10);
  script = [&](TForm4& form) {
    EXPECT_EQ(*form.Raster->getString(form.Raster->getIndex()), "5,0mm");
    ASSERT_TRUE(test::click(*form.Raster));
    QListWidget* list = TAuswahl::sharedList();
    ASSERT_TRUE(list != nullptr && list->isVisible());
    ASSERT_EQ(list->count(), 8);
    ASSERT_EQ(list->item(7)->text().toStdString(), "14,0mm");
    ASSERT_TRUE(test::clickListLine(*list, 7));
    test::click(*form.Button1);
  };
  triggerOption();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(settings().block.gridIndex, 7);
  // The symbol editor keeps its own list and choice.
  EXPECT_EQ(window.Raster->getCount(), 10);
}

TEST_F(OptionsDialogWindowTest, ColourRepaintsOnceAndCancelLeavesEverythingAsItWas) {
  const COLORREF background = settings().block.sheetBackground;
  const COLORREF grid = settings().block.gridColour;
  const Settings before = settings();
  ui.scriptColour(RGB(10, 20, 30));
  script = [&](TForm4& form) {
    form.F_EditorMouseDown(*form.F_Editor);
    EXPECT_EQ(form.F_Editor->colour(), RGB(10, 20, 30));
    form.marker("DelV")->setChecked(false);
    form.reject();
  };
  triggerOption();
  ASSERT_EQ(ui.colourRequests().size(), 1u);
  EXPECT_EQ(ui.colourRequests()[0], background);
  EXPECT_EQ(std::memcmp(&settings().block, &before.block, sizeof before.block), 0);
  EXPECT_EQ(settings().strings, before.strings);

  // The next opening shows the stored colour again; OK stores the new one.
  const int renders = window.renderCount();
  ui.scriptColour(RGB(10, 20, 30));
  script = [&](TForm4& form) {
    EXPECT_EQ(form.F_Editor->colour(), background);
    form.F_EditorMouseDown(*form.F_Editor);
    form.accept();
  };
  triggerOption();
  EXPECT_EQ(settings().block.sheetBackground, RGB(10, 20, 30));
  EXPECT_EQ(settings().block.gridColour, grid);
  EXPECT_EQ(window.renderCount(), renders + 1);
}

// Regression: a file chosen with "Suchen" went into "Datei" as the system's
// bytes, so "/daten/Rähmen €.kff" showed as "/daten/RÃ¤hmen â‚¬.kff", and a
// new project looked for the file under the field's Windows-1252 bytes. The
// field shows the path as written, the setting keeps it as Windows-1252 text
// and a new project reads the file chosen.
TEST_F(OptionsDialogWindowTest, SuchenChoosesATitleBlockFile) {
  for (const std::string file : {"/daten/rahmen.kff", "/daten/Rähmen €.kff"}) {
    SCOPED_TRACE(file);
    settings().block.titleBlockSource = 0;
    ui.scriptFileDialog(FileDialogResult{file, 1});
    script = [&](TForm4& form) {
      clickSuchen(form);
      EXPECT_EQ(*form.Feld->getIndexString(), "Schriftfeld aus Datei");
      EXPECT_EQ(toUtf8(fromCp1252(form.entry("Datei")->text())), file);
      EXPECT_EQ(test::clickCentre(form.Button1), form.Button1);
    };
    triggerOption();
    EXPECT_EQ(ui.fileDialogs().back().filter, "Schriftfelddatei|*.kff");
    EXPECT_EQ(settings().block.titleBlockSource, kFeldAusDatei);
    EXPECT_EQ(settings().string(SettingsString::TitleBlockFile), cp1252::fromUtf8(file));
    std::string read;
    window.editor().loadTitleBlockFile = [&read](const char* path, std::unique_ptr<Schriftfelddefinition>*) {
      read = path;
      return false;
    };
    window.editor().NewProject();
    EXPECT_EQ(read, file);
  }
}

// A path beyond Windows-1252 ("Ordner_Ω") would be kept as "Ordner_?", a
// path to no file that only a new project finds wrong: it is refused where it
// was chosen, and the field and its choice stay as they were.
TEST_F(OptionsDialogWindowTest, SuchenRefusesAPathTheFieldCannotHold) {
  settings().block.titleBlockSource = 0;
  settings().string(SettingsString::TitleBlockFile) = "/daten/alt.kff";
  ui.scriptFileDialog(FileDialogResult{"/daten/Ordner_\u03a9/Kopf.kff", 1});
  script = [&](TForm4& form) {
    clickSuchen(form);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("/daten/Ordner_\u03a9/Kopf.kff"), std::string::npos);
    EXPECT_NE(*form.Feld->getIndexString(), "Schriftfeld aus Datei");
    EXPECT_EQ(form.entry("Datei")->text(), "/daten/alt.kff");
    EXPECT_EQ(test::clickCentre(form.Button1), form.Button1);
  };
  triggerOption();
  EXPECT_EQ(settings().block.titleBlockSource, 0);
  EXPECT_EQ(settings().string(SettingsString::TitleBlockFile), "/daten/alt.kff");
}

TEST_F(OptionsDialogWindowTest, FontListFromTheFamiliesWithTheStoredFontSelected) {
  settings().string(SettingsString::DefaultFont) = "Bodoni";
  TForm4& form = *window.smallWindows().Form4;
  script = [&](TForm4& shownForm) {
    std::vector<std::string> names;
    for (int index = 0; index < shownForm.Schrift->getCount(); ++index) {
      names.push_back(*shownForm.Schrift->getString(index));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Arial", "Bodoni", "Zeta"}));
    EXPECT_EQ(*shownForm.Schrift->getIndexString(), "Bodoni");
    shownForm.Schrift->setIndex(2);
    shownForm.accept();
  };
  Option1Click(window.editor(), window.dialogHost(), form, {"Arial", "@Gothic", "Zeta", "Arial", "", "Bodoni"});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(settings().string(SettingsString::DefaultFont), "Zeta");
}

// Types `text` into the entry as a person does: a click into it, End, the
// old text removed with Backspace, then the keys.
void typeInto(TIn* field, const std::string& text) {
  ASSERT_EQ(test::clickCentre(field), field);
  QTest::keyClick(field, Qt::Key_End);
  for (std::size_t count = field->text().size(); count > 0; --count) QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, QString::fromStdString(text));
  ASSERT_EQ(field->text(), text);
}

// Regression: a number too large for its field was stored as its low 32
// bits (250200250 mm became -179296479,6 mm). "OK" now refuses it with a
// message naming the allowed range, the dialog stays open and nothing is
// stored; a value that fits is stored as before.
TEST_F(OptionsDialogWindowTest, NumbersTooLargeForTheirFieldAreRefusedWithTheRange) {
  const Settings before = settings();
  struct Case {
    const char* field;
    int page;
    const char* text;
    const char* range;
  };
  const Case cases[] = {
      {"Oben", 1, "250200250", "-214748364,8 bis 214748364,7"},
      {"SMS_x", 2, "-214748364,9", "-214748364,8 bis 214748364,7"},
      {"Pfade", 1, "99999999999999999999999", "-2147483648 bis 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::size_t messages = ui.messages().size();
    script = [&](TForm4& form) {
      form.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
      QTabBar* tabs = form.PageControl1->tabBar();
      ASSERT_EQ(test::clickAt(tabs, tabs->tabRect(c.page).center()), tabs);
      ASSERT_EQ(form.PageControl1->currentIndex(), c.page);
      typeInto(form.entry(c.field), c.text);
      EXPECT_EQ(test::clickCentre(form.Button1), form.Button1);
      ASSERT_EQ(ui.messages().size(), messages + 1);
      EXPECT_NE(ui.messages().back().text.find(c.range), std::string::npos) << ui.messages().back().text;
      EXPECT_NE(ui.messages().back().text.find(c.text), std::string::npos);
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(form.result(), QDialog::Rejected);
      EXPECT_EQ(test::clickCentre(form.Button2), form.Button2);
      EXPECT_FALSE(form.isVisible());
    };
    triggerOption();
    EXPECT_EQ(std::memcmp(&settings().block, &before.block, sizeof before.block), 0);
  }

  // The largest length that fits is stored.
  script = [&](TForm4& form) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTabBar* tabs = form.PageControl1->tabBar();
    ASSERT_EQ(test::clickAt(tabs, tabs->tabRect(1).center()), tabs);
    typeInto(form.entry("Oben"), "214748364,7");
    EXPECT_EQ(test::clickCentre(form.Button1), form.Button1);
    EXPECT_FALSE(form.isVisible());
  };
  const std::size_t messages = ui.messages().size();
  triggerOption();
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(settings().block.marginTop, 2147483647);
}

// Regression: Ctrl+V put letters into a number field that refuses them as
// typed ("2,5mm" showed as such). The paste keeps what typing the same
// characters keeps, and that is what is stored.
TEST_F(OptionsDialogWindowTest, PastingIntoANumberFieldKeepsWhatTypingKeeps) {
  struct Case {
    const char* field;
    const char* clipboard;
    const char* kept;
    std::int32_t Einstellungsblock::*stored;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"Oben", "2,5mm", "2,5", &Einstellungsblock::marginTop, 25},
      {"Pfade", "Anzahl: 12", "12", &Einstellungsblock::currentPathCount, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::size_t beeps = ui.beeps().size();
    window.setDialogRunner([&](QDialog& dialog) {
      auto* form = dynamic_cast<TForm4*>(&dialog);
      if (form == nullptr) return 0;
      return test::execWith(dialog, [&] {
        QTabBar* tabs = form->PageControl1->tabBar();
        ASSERT_EQ(test::clickAt(tabs, tabs->tabRect(1).center()), tabs);
        TIn* field = form->entry(c.field);
        ASSERT_TRUE(test::click(*field));
        test::keyTo(*field, Qt::Key_End);
        for (std::size_t count = field->text().size(); count > 0; --count) test::keyTo(*field, Qt::Key_Backspace);
        QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        test::keyTo(*field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), c.kept);
        EXPECT_EQ(ui.beeps().size(), beeps + 1);
        test::click(*form->Button1);
      });
    });
    triggerOption();
    EXPECT_EQ(settings().block.*c.stored, c.expected);
  }
}

}  // namespace
}  // namespace kd
