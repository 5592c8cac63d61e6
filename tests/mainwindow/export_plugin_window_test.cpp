// The export plug-in through the main window: the items of "Datei" /
// "Export" made from the test plug-in's captions, and an export run from one
// of them with the project list `TPExport`.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "geometry/geometry_test_support.h"
#include "lists/export_plugin_binding.h"
#include "lists/project_export_window.h"
#include "mainwindow/shell/main_window.h"
#include "model/project_records.h"
#include "platform/core/dynamic_library.h"
#include "platform/qt/qt_text.h"
#include "support/real_click.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class ExportPluginWindowTest : public ::testing::Test {
 protected:
  ExportPluginWindowTest() {
    fs::create_directories(m_folder);
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
  }
  ~ExportPluginWindowTest() override { fs::remove_all(m_folder); }

  std::string folder() const { return m_folder.string() + "/"; }
  void install(const char* captions) {
    fs::copy_file(KD_TEST_EXPORT_PLUGIN, folder() + "libexport.so");
    ASSERT_TRUE(steer.load(folder() + "libexport.so")) << steer.errorText();
    steer.function<void (*)(const char*, int, const char*, int)>("kd_test_configure")(captions, 1, "txt|Text|*.txt", 0);
  }

  // The plug-in with the captions "A" and "tail" and its "Datei" › "Export" item.
  QAction* exportItem() {
    install("A\rtail");
    window.LoadExportPlugin(folder());
    return window.findItem(QStringLiteral("Export1"));
  }
  // Answers the project list: "Hinzufügen" of the file with real clicks,
  // `added` on the list, then "Start".
  void addAndStart(const std::string& project, std::function<void(TPExport&)> added = {}) {
    window.setDialogRunner([this, project, added](QDialog& dialog) {
      auto* list = dynamic_cast<TPExport*>(&dialog);
      if (list == nullptr) return 0;
      list->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(list));
      ui.scriptFilesDialog(std::vector<std::string>{project});
      EXPECT_EQ(test::clickCentre(list->Plus), list->Plus);
      QApplication::processEvents();
      if (added) added(*list);
      EXPECT_EQ(test::clickCentre(list->Start), list->Start);
      return list->result();
    });
  }

  test::ScriptedUiServices ui;
  DynamicLibrary steer;  // declared before the window: unloaded after it
  Form1 window;

 private:
  // A folder per test: a plug-in the loader still holds is never met again by path.
  test::ScratchFolder m_scratch{"kd_export_window"};
  fs::path m_folder = m_scratch.path();
};

TEST_F(ExportPluginWindowTest, CaptionsBecomeItemsOfTheExportMenu) {
  install("A\rB\rtail");
  int labels = 0;
  window.LoadExportPlugin(folder(), [&labels] { ++labels; });
  EXPECT_EQ(labels, 1);
  QAction* exportMenu = window.findItem(QStringLiteral("Export1"));
  ASSERT_NE(exportMenu, nullptr);
  ASSERT_NE(exportMenu->menu(), nullptr);
  EXPECT_TRUE(exportMenu->isVisible());
  const QList<QAction*> items = exportMenu->menu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("A"));
  EXPECT_EQ(items[0]->property("tag").toInt(), 0);
  EXPECT_EQ(items[1]->text(), QStringLiteral("B"));
  EXPECT_EQ(items[1]->property("tag").toInt(), 1);
  EXPECT_TRUE(items[1]->isEnabled());

  // "B": the save dialog with the plug-in's file data, the project list
  // with one project added, then the plug-in's export with index 1.
  ui.scriptFileDialog(FileDialogResult{folder() + "ziel.txt", 1});
  int listsShown = 0;
  window.setDialogRunner([&](QDialog& dialog) {
    auto* list = dynamic_cast<TPExport*>(&dialog);
    if (list == nullptr) return 0;
    ++listsShown;
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Exporteinstellung"));
    EXPECT_EQ(list->Liste->GetCell(0, 0), "Aktuelles Projekt");
    ui.scriptFilesDialog(std::vector<std::string>{folder() + "fehlt.kdr"});
    list->PlusClick();
    EXPECT_EQ(list->Liste->GetCell(0, 1), folder() + "fehlt.kdr");
    list->StartClick();
    return static_cast<int>(QDialog::Accepted);
  });
  items[1]->trigger();
  EXPECT_EQ(listsShown, 1);
  ASSERT_GE(ui.fileDialogs().size(), 1U);
  EXPECT_EQ(ui.fileDialogs()[0].defaultExtension, "txt");
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Text|*.txt");
  EXPECT_EQ(steer.function<int (*)()>("kd_test_export_index")(), 1);
  EXPECT_EQ(steer.function<int (*)()>("kd_test_project_count")(), 2);
}

// Regression: the plug-in read "-S-1" for every symbol of a sheet not drawn
// since its symbols were placed: nothing had handed out their running
// numbers ("%C"). Before the export runs, every sheet's symbols carry the
// numbers a render of it would show.
TEST_F(ExportPluginWindowTest, TheExportReadsTheRunningNumbersOfEverySheet) {
  EditorState& state = window.editor();
  Symboldefinition* definition = test::addDefinition(*state.project, 4242);
  std::memcpy(definition->defaultTitle, "-S%C", 5);
  Blattdefinition* hidden =
      state.NewBlatt(state.project.get(), state.project->installations, false, true, SheetKind::Schaltplan);
  SymbolListendefinition* first = test::addPlaced(*hidden, 4242, 500, 500);
  SymbolListendefinition* second = test::addPlaced(*hidden, 4242, 900, 500);
  for (SymbolListendefinition* placed : {first, second}) {
    SetTextField(&placed->title, "-S%C");
    placed->counter = -1;  // as placed, never drawn
  }
  // The same project read from its file for the export: its symbols are numbered too (they read "-S-1" before).
  const std::string copy = folder() + "kopie.kdr";
  ASSERT_TRUE(state.SaveProjectFile(copy.c_str()));
  QAction* exportMenu = exportItem();
  ASSERT_NE(exportMenu, nullptr);
  ui.scriptFileDialog(FileDialogResult{folder() + "ziel.txt", 1});
  addAndStart(copy);
  exportMenu->menu()->actions().front()->trigger();
  EXPECT_EQ(steer.function<int (*)()>("kd_test_export_index")(), 0);
  EXPECT_EQ(first->counter, 1);
  EXPECT_EQ(second->counter, 2);
  ASSERT_EQ(steer.function<int (*)()>("kd_test_project_count")(), 2);
  auto numbers = steer.function<const char* (*)(int)>("kd_test_running_numbers");
  EXPECT_STREQ(numbers(0), "1 2");
  EXPECT_STREQ(numbers(1), "1 2");
}

// Regression: a project added with "Hinzufügen" went into the list, which
// holds Windows-1252 text, as the system's bytes: "Prüf €.kdr" showed as
// "PrÃ¼f â‚¬.kdr". The list shows the path as written, and the export still
// reads the file under the system's name.
TEST_F(ExportPluginWindowTest, AProjectAddedWithUmlautAndEuroIsShownAsWrittenAndRead) {
  const std::string project = folder() + "Prüf €.kdr";
  ASSERT_TRUE(window.editor().SaveProjectFile(project.c_str()));
  QAction* exportMenu = exportItem();
  ASSERT_NE(exportMenu, nullptr);
  ui.scriptFileDialog(FileDialogResult{folder() + "ziel.txt", 1});
  const std::size_t messages = ui.messages().size();
  addAndStart(project, [&](TPExport& list) { EXPECT_EQ(toUtf8(fromCp1252(list.Liste->GetCell(0, 1))), project); });
  exportMenu->menu()->actions().front()->trigger();
  ASSERT_EQ(steer.function<int (*)()>("kd_test_project_count")(), 2);
  EXPECT_NE(steer.function<Projektdefinition* (*)(int)>("kd_test_project")(1), nullptr);
  EXPECT_EQ(ui.messages().size(), messages);
}

// An export of the open project and a file: the bar shows once the run has
// taken more than a second, and reading the file starts a run of its own.
// Wrong: that run forgot the bar, so no end hid it, and it covered the status
// bar for the rest of the session. Right: the bar goes a second after the end.
TEST_F(ExportPluginWindowTest, TheProgressBarOfAnExportReadingAFileGoesAfterIt) {
  const std::string project = folder() + "andere.kdr";
  ASSERT_TRUE(window.editor().SaveProjectFile(project.c_str()));
  QAction* exportMenu = exportItem();
  ASSERT_NE(exportMenu, nullptr);
  // The export starts at 5 s; from its first step on, 1.1 s have gone by.
  int clockCalls = 0;
  window.setProgressClock([&clockCalls]() -> std::uint64_t { return ++clockCalls == 1 ? 5000 : 6100; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui.scriptFileDialog(FileDialogResult{folder() + "ziel.txt", 1});
  addAndStart(project);
  exportMenu->menu()->actions().front()->trigger();
  ASSERT_EQ(steer.function<int (*)()>("kd_test_project_count")(), 2);
  EXPECT_TRUE(window.ProgressWindow->isVisible());
  EXPECT_TRUE(window.Aus->isActive());
  QTRY_VERIFY_WITH_TIMEOUT(window.ProgressWindow->isHidden(), 3000);
}

TEST_F(ExportPluginWindowTest, WithoutAPluginTheExportMenuStaysHidden) {
  window.LoadExportPlugin(folder());
  QAction* exportMenu = window.findItem(QStringLiteral("Export1"));
  ASSERT_NE(exportMenu, nullptr);
  EXPECT_FALSE(exportMenu->isVisible());
  EXPECT_TRUE(exportMenu->menu()->actions().isEmpty());
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace kd
