// The start-up: the step machine with spies (ticks called directly, no
// timer waits), and the start-up window over a real main window offscreen:
// forms made once, the first project, the missing database engine.
#include "mainwindow/shell/startup_steps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/input/t_baum.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/program_resources.h"
#include "mainwindow/windows/small_windows.h"
#include "mainwindow/windows/startup_window.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class StepSpies {
 public:
  StartupServices services() {
    StartupServices result;
    result.readSettings = [this] { log.push_back("settings"); };
    result.setLabelCaptions = [this](const char* caption) { log.push_back(std::string("labels ") + caption); };
    result.hideLabels = [this] { log.push_back("hide labels"); };
    result.bindDatabase = [this] {
      log.push_back("database");
      if (reenter) reenter();
    };
    result.loadExportPlugin = [this] { log.push_back("plug-in"); };
    result.openFirstProject = [this] { log.push_back("open"); };
    result.showMainWindow = [this] { log.push_back("show main"); };
    result.hideStartupWindow = [this] {
      log.push_back("hide start-up");
      visible = false;
    };
    result.startupWindowVisible = [this] { return visible; };
    result.setTimerEnabled = [this](bool on) { timerArmed = on; };
    return result;
  }
  std::vector<std::string> take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  bool visible = true;
  bool timerArmed = true;
  std::function<void()> reenter;
};

TEST(StartupSteps, ThreeTicksInOrderEachRearmingTheTimerUntilTheMainWindowShows) {
  StepSpies spies;
  StartupSteps steps(spies.services());
  // Before the forms exist a tick reads the settings, once, and waits.
  steps.Timer1Timer();
  EXPECT_EQ(spies.take(), std::vector<std::string>{"settings"});
  EXPECT_TRUE(spies.timerArmed);
  steps.Timer1Timer();
  EXPECT_TRUE(spies.take().empty());
  steps.FormsCreated = true;

  steps.Timer1Timer();
  EXPECT_EQ(spies.take(), (std::vector<std::string>{"labels Datenbank initialisieren", "database"}));
  EXPECT_EQ(steps.stepCounter(), 2);
  EXPECT_TRUE(spies.timerArmed);
  steps.Timer1Timer();
  EXPECT_EQ(spies.take(), (std::vector<std::string>{"hide labels", "labels Exportmodul wird geladen", "plug-in"}));
  EXPECT_EQ(steps.stepCounter(), 3);
  steps.Timer1Timer();
  EXPECT_EQ(spies.take(), (std::vector<std::string>{"open", "show main", "hide start-up"}));
  EXPECT_FALSE(spies.timerArmed);
  EXPECT_TRUE(steps.finished());
  steps.Timer1Timer();
  EXPECT_TRUE(spies.take().empty());
}

TEST(StartupSteps, NoStepStartsWhileOneRuns) {
  StepSpies spies;
  StartupSteps steps(spies.services());
  steps.FormsCreated = true;
  // The database step's message box lets the timer fire inside it.
  spies.reenter = [&steps] { steps.Timer1Timer(); };
  steps.Timer1Timer();
  EXPECT_EQ(spies.take(), (std::vector<std::string>{"settings", "labels Datenbank initialisieren", "database"}));
  EXPECT_EQ(steps.stepCounter(), 2);
}

// --- the start-up window over the main window ---

class StartupWindowTest : public ::testing::Test {
 protected:
  StartupWindowTest() {
    folder = dir.path().toStdString() + "/";
    window.settingsPath = folder + "Kordala.INI";
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    project = folder + "a.kdr";
    EXPECT_TRUE(window.editor().SaveProjectFile(project.c_str()));
    window.editor().FreeProject(&window.editor().project);
  }

  // Runs the three steps at once; the engine is looked for in the
  // temporary folder, where there is none.
  void runSteps(TLadestatus& startup) {
    startup.databaseFolder = folder;
    startup.FormActivate();
    for (int tick = 0; tick < 3; ++tick) startup.Timer1Timer();
    startup.Timer1->stop();
  }

  QTemporaryDir dir;
  std::string folder;
  std::string project;
  test::ScriptedUiServices ui;
  Form1 window;
};

TEST_F(StartupWindowTest, LayoutAndFormsMadeOnceHoweverOftenItIsActivated) {
  TLadestatus startup(window, "");
  EXPECT_EQ(startup.size(), QSize(531, 165));
  EXPECT_TRUE(startup.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(startup.Timer1->interval(), 800);
  EXPECT_EQ(startup.Export1->geometry(), QRect(10, 120, 513, 41));
  EXPECT_EQ(startup.Export2->geometry(), QRect(10, 117, 513, 41));
  EXPECT_TRUE(startup.Export1->isHidden());
  int made = 0;
  startup.createDialogForms = [&made] { ++made; };
  for (int activation = 0; activation < 5; ++activation) startup.FormActivate();
  EXPECT_EQ(made, 1);
  EXPECT_NE(window.smallWindows().Form4, nullptr);
  EXPECT_NE(window.smallWindows().Textchange, nullptr);
  EXPECT_NE(window.smallWindows().PrjEigen, nullptr);
  EXPECT_NE(window.smallWindows().S_Assi, nullptr);
  EXPECT_TRUE(startup.steps().FormsCreated);
}

// The time the program took to start counts toward the first step's 800 ms;
// every later step waits its whole 800 ms.
TEST_F(StartupWindowTest, TheFirstStepCountsFromTheProgramsStartTheNextOnesWaitTheirWholeTime) {
  TLadestatus startup(window, project);
  startup.databaseFolder = folder;
  EXPECT_EQ(startup.Timer1->timerType(), Qt::PreciseTimer);
  startup.countFirstTickFrom(650);
  EXPECT_TRUE(startup.Timer1->isActive());
  EXPECT_LE(startup.Timer1->remainingTime(), 150);
  // Started more than a step's time ago: the first step comes at once.
  startup.countFirstTickFrom(5000);
  EXPECT_EQ(startup.Timer1->remainingTime(), 0);
  startup.show();
  QTRY_COMPARE(startup.steps().stepCounter(), 2);
  EXPECT_TRUE(startup.Timer1->isActive());
  EXPECT_EQ(startup.Timer1->interval(), 800);
  EXPECT_GT(startup.Timer1->remainingTime(), 400);
  // After a step the program's start no longer counts.
  startup.countFirstTickFrom(5000);
  EXPECT_GT(startup.Timer1->remainingTime(), 400);
  startup.Timer1->stop();
  EXPECT_EQ(window.editor().project, nullptr);
}

TEST_F(StartupWindowTest, CommandLineProjectOpensAtTheThirdTickAndOnlyThenTheWindowShows) {
  TLadestatus startup(window, project);
  startup.show();
  startup.databaseFolder = folder;
  startup.FormActivate();
  startup.Timer1Timer();
  startup.Timer1Timer();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.editor().project, nullptr);
  startup.Timer1Timer();
  startup.Timer1->stop();
  EXPECT_EQ(window.editor().projectPath, project);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(startup.isVisible());
  // Without the engine: one warning, and the library trees stay empty.
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].text,
            "libtabulex.so ist nicht vorhanden!\nDer Zugriff auf die Datenbank ist nicht m\xC3\xB6glich.");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(window.BListe->GetWurzel(), nullptr);
  EXPECT_EQ(window.TeilListe->GetWurzel(), nullptr);
}

// While the start-up window waits for its first tick, it runs the main
// window's warm-up piece by piece (fonts, widgets, the renderer's caches).
// It must change nothing the steps decide: no project before the third
// tick, the main window hidden until then, and the ticks in their order.
TEST_F(StartupWindowTest, WarmUpRunsWhileTheWindowWaitsAndLeavesTheStepsAlone) {
  TLadestatus startup(window, project);
  startup.Timer1->stop();  // the ticks are called below
  startup.idleWork = window.startupWarmUp();
  ASSERT_FALSE(startup.idleWork.empty());
  const std::size_t pieces = startup.idleWork.size();
  startup.show();
  QTRY_COMPARE(startup.idleWorkDone(), pieces);
  EXPECT_EQ(startup.steps().stepCounter(), 0);
  EXPECT_EQ(window.editor().project, nullptr);
  EXPECT_FALSE(window.isVisible());
  runSteps(startup);
  EXPECT_EQ(window.editor().projectPath, project);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(startup.isVisible());
}

// Between the step that loads the plug-in and the one that opens the
// project, the start-up window has the project drawn ahead, once, and
// nothing of it reaches the window before its step.
TEST_F(StartupWindowTest, TheProjectToOpenIsDrawnAheadOnceWhileTheWindowWaitsForItsStep) {
  TLadestatus startup(window, project);
  startup.Timer1->stop();  // the ticks are called below
  startup.databaseFolder = folder;
  std::vector<std::string> drawn;
  startup.prepareFirstProject = [&drawn](const std::string& path) { drawn.push_back(path); };
  startup.show();
  startup.FormActivate();
  startup.Timer1Timer();  // the settings and the database
  QTest::qWait(50);
  EXPECT_TRUE(drawn.empty());
  startup.Timer1Timer();  // the plug-in
  QTRY_COMPARE(drawn.size(), 1U);
  EXPECT_EQ(drawn[0], project);
  EXPECT_EQ(window.editor().project, nullptr);
  EXPECT_FALSE(window.isVisible());
  startup.Timer1Timer();  // the project
  startup.Timer1->stop();
  QTest::qWait(50);
  EXPECT_EQ(drawn.size(), 1U);
  EXPECT_EQ(window.editor().projectPath, project);
}

// Drawing a project ahead reads it into a state of its own: the window's
// editor state and view stay as they were, and a file that cannot be read
// says nothing (its real opening will).
TEST_F(StartupWindowTest, DrawingAProjectAheadLeavesTheWindowAloneAndSaysNothing) {
  const std::string damaged = folder + "kaputt.kdr";
  {
    std::ofstream file(damaged, std::ios::binary);
    file << "keine Projektdatei";
  }
  const int renders = window.renderCount();
  for (const std::string& path : {project, damaged, folder + "fehlt.kdr", std::string()})
    window.drawFirstProjectAhead(path);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(&currentUiServices(), &ui);
  EXPECT_EQ(window.editor().project, nullptr);
  EXPECT_EQ(window.editor().currentSheet, nullptr);
  EXPECT_EQ(window.renderCount(), renders);
}

TEST_F(StartupWindowTest, StartProjectOrElseANewProject) {
  {
    // Entry 5 of the recent files, as the settings file would give it.
    window.editor().settings.recentFiles.clear();
    for (const char* path : {"", "", "", "", ""}) window.editor().settings.recentFiles.add(path);
    window.editor().settings.recentFiles.add(project);
    LoadSaveSettings(window.editor().settings, true, window, window.settingsPath);
    TLadestatus startup(window, "");
    startup.show();
    runSteps(startup);
    EXPECT_EQ(window.editor().projectPath, project);
  }
  window.hide();
  window.editor().FreeProject(&window.editor().project);
  std::remove(window.settingsPath.c_str());
  window.editor().settings.recentFiles.clear();
  TLadestatus startup(window, "");
  startup.show();
  runSteps(startup);
  ASSERT_NE(window.editor().project, nullptr);
  EXPECT_TRUE(window.editor().projectPath.empty());
  EXPECT_EQ(window.windowTitle().toStdString(), "Kordala Neues Projekt");
}

// Wrong: a project named relative to the starting folder went into the
// recent projects as given, and from another folder that entry failed.
TEST_F(StartupWindowTest, ARelativeCommandLinePathIsKeptAbsolute) {
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::filesystem::create_directory(folder + "unter");
  TLadestatus startup(window, "./unter/../a.kdr");
  startup.show();
  runSteps(startup);
  std::filesystem::current_path(started);
  EXPECT_EQ(window.editor().projectPath, project);
  ASSERT_GE(window.editor().settings.recentFiles.count(), 1U);
  EXPECT_EQ(window.editor().settings.recentFiles[0], project);
}

// The options' start settings reach the tool bar at the start, "Fixierung
// aktivieren" among them (it stayed pressed whatever the options said).
TEST_F(StartupWindowTest, TheStartSettingsPressOrReleaseTheirToolButtons) {
  Einstellungsblock& block = window.editor().settings.block;
  block.fixingEnabled = 0;
  block.showGrid = 0;
  block.autoConnect = 1;
  LoadSaveSettings(window.editor().settings, true, window, window.settingsPath);
  window.editor().settings.applyDefaults();
  TLadestatus startup(window, "");
  startup.show();
  runSteps(startup);
  EXPECT_FALSE(window.action("ToolButton38")->isChecked());
  EXPECT_FALSE(window.action("Gitter")->isChecked());
  EXPECT_TRUE(window.action("AutoVerb")->isChecked());
}

TEST_F(StartupWindowTest, AnUnreadableCommandLineProjectLeavesANewProject) {
  TLadestatus startup(window, folder + "weg.kdr");
  startup.show();
  runSteps(startup);
  ASSERT_NE(window.editor().project, nullptr);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(ui.messages().back().caption,
            "Fehler beim \xC3\xB6"
            "ffnen des Projekts");
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST(SplitterStart, QuarterOfTheClientWithinTheBarsAndLimits) {
  const std::pair<int, int> rows[] = {{800, 625}, {1600, 1375}, {780, 780 - 155 - 5}, {830, 625}, {880, 655}};
  for (const auto& [width, x] : rows) EXPECT_EQ(SplitterStartX(width, 0), x) << width;
}

}  // namespace
}  // namespace kd

namespace kd {
namespace {

TEST(MainWindowConstruction, CursorsEditingProjectDropsAndDisplayDpi) {
  test::ScriptedUiServices ui;
  Form1 window;
  for (int number : {1, 3, 16, 100}) EXPECT_NE(ProgramCursor(number), nullptr) << number;
  for (int number : {0, 17, 99}) EXPECT_EQ(ProgramCursor(number), nullptr) << number;
  EXPECT_EQ(window.PListe->dragCursor(), 3);
  EXPECT_EQ(window.BListe->dragCursor(), 3);
  EXPECT_EQ(window.TeilListe->dragCursor(), 3);
  EXPECT_NE(window.editor().editingProject, nullptr);
  EXPECT_TRUE(window.acceptDrops());
  EXPECT_EQ(window.DisplayDpi, 96);
  EXPECT_STREQ(kClipboardFormat, "KDRDaten9");
}

}  // namespace
}  // namespace kd
