// The first start with a real engine: the start-up window's step
// "Datenbank initialisieren" creates the library and fills its standard
// area from the shipped file, under one progress bar and with one summary;
// the bar leaves the step's caption whole.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <memory>
#include <string>

#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/startup_window.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "support/engine_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

int childCount(const TreeElement* node) {
  int count = 0;
  for (const TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) ++count;
  return count;
}

TEST(FirstStartLibrary, TheNewLibraryShowsTheStandardGroupsAfterOneProgressBarAndOneSummary) {
  test::EngineFolder folder;
  ASSERT_TRUE(folder.enter(KORDALA_ENGINE_PATH));
  {
    test::ScriptedUiServices ui;
    Form1 window;
    window.settingsPath = folder.path() + "Kordala.INI";
    window.editor().settings.applyDefaults();
    TLadestatus startup(window, "");
    startup.databaseFolder = folder.path();
    startup.standardLibraryPath = KORDALA_STANDARD_LIBRARY;
    startup.show();
    startup.FormActivate();
    // What the window shows once the bar has moved.
    QImage withBar;
    QObject::connect(startup.Fortschritt, &QProgressBar::valueChanged, &startup, [&](int value) {
      if (withBar.isNull() && value > 0 && startup.Fortschritt->isVisible()) withBar = startup.grab().toImage();
    });
    ui.scriptAnswer(IDYES);  // "Die Systemtabellen existieren nicht! Sollen sie angelegt werden?"
    startup.Timer1Timer();   // the settings, then "Datenbank initialisieren"
    startup.Timer1->stop();

    ASSERT_EQ(ui.messages().size(), 2U);
    EXPECT_EQ(ui.messages()[0].text, "Die Systemtabellen existieren nicht!\nSollen sie angelegt werden?");
    EXPECT_EQ(ui.messages()[1].caption, "Summe");
    EXPECT_EQ(ui.unusedAnswers(), 0U);
    // The bar went to its end and is gone again.
    EXPECT_GT(startup.Fortschritt->maximum(), 0);
    EXPECT_EQ(startup.Fortschritt->value(), startup.Fortschritt->maximum());
    EXPECT_FALSE(startup.Fortschritt->isVisible());
    // The caption stays until the next step: within its labels the window showed the same with the bar as it
    // shows without it (the bar once hid the lower half of the letters).
    ASSERT_FALSE(withBar.isNull());
    ASSERT_TRUE(startup.Export2->isVisible());
    EXPECT_EQ(startup.Export2->text(), QStringLiteral("Datenbank initialisieren"));
    const QImage withoutBar = startup.grab().toImage();
    EXPECT_FALSE(withBar == withoutBar) << "the bar was not seen";
    const QRect caption = startup.Export1->geometry().united(startup.Export2->geometry());
    EXPECT_TRUE(withBar.copy(caption) == withoutBar.copy(caption)) << "the bar covers part of the caption";

    // "Standardsymbole" shows the eight groups, "Standardbauteile" the
    // components under their groups.
    const TreeElement* symbols = window.BListe->GetZweig(kStandardEntriesKey, nullptr);
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(childCount(symbols), 8);
    EXPECT_STREQ(symbols->firstChild->name(), "Allgemein");
    const TreeElement* components = window.TeilListe->GetZweig(kStandardEntriesKey, nullptr);
    ASSERT_NE(components, nullptr);
    EXPECT_GE(childCount(components), 1);
  }
  folder.leave();
}

}  // namespace
}  // namespace kd
