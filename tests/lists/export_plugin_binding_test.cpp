#include "lists/export_plugin_binding.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "controls/table/table_model.h"
#include "model/editor_state.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/dynamic_library.h"
#include "platform/core/text_metrics.h"
#include "support/failing_paths.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

TEST(ExportCaptions, CrEndsACaptionAndTheTailMakesNone) {
  struct Case {
    std::string text;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {"A\rB\rtail", {"A", "B"}},
      {"\r\r", {"", ""}},
      {"Zeile\neins\r", {"Zeile\neins"}},
      {"ohne Ende", {}},
      {std::string(254, 'x') + "\rB\r", {std::string(254, 'x'), "B"}},
      {"A\r" + std::string(255, 'x') + "\rB\r", {"A"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseExportCaptions(c.text.c_str()), c.captions) << c.text.size();
  EXPECT_TRUE(ParseExportCaptions(nullptr).empty());
}

TEST(ExportFileData, ExtensionBeforeTheFirstBarAndFilterAfterIt) {
  struct Case {
    const char* text;
    const char* extension;
    const char* filter;
  };
  const Case cases[] = {
      {"abc|Desc|*.abc", "abc", "Desc|*.abc"},
      {"abc", "abc", ""},
      {"|Desc|*.abc", "", "Desc|*.abc"},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    const ExportFileData data = ParseExportFileData(c.text);
    EXPECT_EQ(data.defaultExtension, c.extension);
    EXPECT_EQ(data.filter, c.filter);
  }
}

TEST(ExportProgress, StepsAndMessages) {
  EXPECT_EQ(ExportProgressStep(1), 1000);
  EXPECT_EQ(ExportProgressStep(2), 1000);
  EXPECT_EQ(ExportProgressStep(5), 250);
  EXPECT_EQ(ExportProgressStep(8), 142);
  for (int result : {0, 1, 6, 255}) EXPECT_EQ(ExportResultMessage(result), nullptr) << result;
  EXPECT_STREQ(ExportResultMessage(2), "Das Exportprogramm ist noch mit einem Auftrag beschäftigt!");
  EXPECT_STREQ(ExportResultMessage(5), "Nicht genug Speicherplatz auf dem Datenträger");
}

TEST(FreeTextList, FreesNodesAndTextsAndIgnoresNull) {
  FreeTextList(nullptr);
  auto* node = static_cast<ExportTextNode*>(std::calloc(1, sizeof(ExportTextNode)));
  node->text2 = static_cast<char*>(std::malloc(4));
  node->next = static_cast<ExportTextNode*>(std::calloc(1, sizeof(ExportTextNode)));
  FreeTextList(node);  // the sanitizer build reports what stays
}

struct ProgressRecorder final : EditorWindowObserver {
  void ShowProgress(int value) override { values.push_back(value); }
  std::vector<int> values;
};

// A program folder in the temporary folder with the test plug-in as
// libexport.so, opened by the test too so that it can steer and read it.
class ExportPluginTest : public ::testing::Test {
 protected:
  ExportPluginTest() {
    fs::create_directories(m_folder / "program");
    state.window = &progress;
    state.project = std::make_unique<Projektdefinition>();
    auto* installation = appendToList(state.project->installations, new Anlagendefinition);
    installation->objectId = 7;
    auto* sheet = new Blattdefinition;
    sheet->objectId = 8;
    sheet->number = 256;
    sheet->currentPathCount = -1;
    installation->sheets = installation->lastSheet = sheet;
    auto* fuse = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    fuse->objectId = 9;
    fuse->fuseOverview = 1;
    SetTextField(&fuse->title, "F1");
    SetTextField(&fuse->value, "B16");
    list.NeuerDatensatz = true;
    list.StdFixedRows = 0;
  }
  ~ExportPluginTest() override {
    plugin.reset();
    steer.unload();
    state.project.reset();
    fs::remove_all(m_folder);
  }

  // Each plug-in build gets a program folder of its own: a library file is
  // never overwritten while it may be loaded.
  std::string programFolder() const { return (m_folder / m_program).string() + "/"; }
  void useProgramFolder(const char* name) {
    m_program = name;
    fs::create_directories(m_folder / m_program);
  }
  std::string path(const char* name) const { return (m_folder / name).string(); }

  // Installs a plug-in build in the program folder and opens it for steering.
  void install(const char* built = KD_TEST_EXPORT_PLUGIN) {
    fs::copy_file(built, programFolder() + "libexport.so");
    ASSERT_TRUE(steer.load(programFolder() + "libexport.so")) << steer.errorText();
  }
  void configure(const char* captions, int accept = 1, const char* fileDat = "abc|Desc|*.abc", int result = 0) {
    steer.function<void (*)(const char*, int, const char*, int)>("kd_test_configure")(captions, accept, fileDat,
                                                                                      result);
  }
  bool bind() {
    plugin = std::make_unique<ExportPlugin>(state, metrics, ListHooks{});
    return plugin->LoadExportPlugin(programFolder(), [this] { ++labelsShown; });
  }
  int exportCalls() { return steer.function<int (*)()>("kd_test_export_calls")(); }
  int recorded(const char* name) { return steer.function<int (*)()>(name)(); }
  Projektdefinition* projectHanded(int index) {
    return steer.function<Projektdefinition* (*)(int)>("kd_test_project")(index);
  }
  int freeAfter(int index) { return steer.function<int (*)(int)>("kd_test_free_after")(index); }

  // Runs the export command with index `index` into `target` (by default
  // "ziel.abc" in the test's folder); `onList` plays the user in the
  // project list and returns whether "Start" was pressed.
  void runExport(int index, const std::function<bool(TableModel&)>& onList, const std::string& target = {}) {
    ui.scriptFileDialog(FileDialogResult{target.empty() ? path("ziel.abc") : target, 1});
    plugin->Export(index, list, [this, &onList] { return onList(list); });
  }

  test::ScriptedUiServices ui;
  ProgressRecorder progress;
  EditorState state;
  FixedTextMetrics metrics;
  TableModel list{metrics};
  DynamicLibrary steer;
  std::unique_ptr<ExportPlugin> plugin;
  int labelsShown = 0;

 private:
  // A folder per test: a plug-in the loader still holds is never met again by path.
  test::ScratchFolder m_scratch{"kd_export"};
  fs::path m_folder = m_scratch.path();
  std::string m_program = "program";
};

TEST_F(ExportPluginTest, BindsThePluginAndReadsItsCaptions) {
  install();
  configure("Liste\rText\rRest");
  ASSERT_TRUE(bind());
  EXPECT_EQ(plugin->captions(), (std::vector<std::string>{"Liste", "Text"}));
  EXPECT_EQ(labelsShown, 1);
  // The service table reached the plug-in: context first, the drawing state second.
  const auto* services = steer.function<const ExportFunctionTable* (*)()>("kd_test_services")();
  EXPECT_EQ(services->context, plugin.get());
  EXPECT_EQ(services->elementPuffer, &state.drawing);
  EXPECT_NE(services->GetZielTexts, nullptr);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ExportPluginTest, RefusalsBindNothingAndSayNothing) {
  EXPECT_FALSE(bind()) << "no file";
  install(KD_TEST_EXPORT_PLUGIN_INCOMPLETE);
  configure("Liste\r");
  EXPECT_FALSE(bind()) << "missing _Export";
  plugin.reset();
  steer.unload();
  useProgramFolder("complete");
  install();
  configure("Liste\r", 0);
  EXPECT_FALSE(bind()) << "_SetFunktion 0";
  configure("");
  EXPECT_FALSE(bind()) << "empty captions";
  configure(nullptr);
  EXPECT_FALSE(bind()) << "null captions";
  EXPECT_FALSE(plugin->isBound());
  EXPECT_TRUE(ui.messages().empty());
}

// A libexport.so in the current folder is never looked at: only the
// program's folder counts, and only by full path.
TEST_F(ExportPluginTest, CurrentFolderIsNeverSearched) {
  const fs::path here = fs::current_path();
  fs::copy_file(KD_TEST_EXPORT_PLUGIN, path("libexport.so"));
  fs::current_path(path(""));
  EXPECT_FALSE(bind());
  plugin = std::make_unique<ExportPlugin>(state, metrics, ListHooks{});
  EXPECT_FALSE(plugin->LoadExportPlugin("relative/folder/"));
  fs::current_path(here);
  EXPECT_EQ(::dlopen(path("libexport.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(ExportPluginTest, UntouchedListExportsTheCurrentProject) {
  install();
  configure("Liste\rText\r", 1, "abc|Desc|*.abc", 0);
  ASSERT_TRUE(bind());
  runExport(1, [](TableModel&) { return true; });
  ASSERT_EQ(ui.fileDialogs().size(), 1U);
  EXPECT_EQ(ui.fileDialogs()[0].defaultExtension, "abc");
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Desc|*.abc");
  EXPECT_EQ(recorded("kd_test_file_dat_index"), 1);
  EXPECT_EQ(recorded("kd_test_export_index"), 1);
  ASSERT_EQ(recorded("kd_test_project_count"), 1);
  EXPECT_EQ(projectHanded(0), state.project.get());
  EXPECT_EQ(freeAfter(0), 0);
  // The plug-in wrote the fuse list's flat buffer (entry 22), drove the
  // progress (entry 25) and had its text list freed (entry 17).
  std::ifstream written(path("ziel.abc"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
  const ListenDaten* fuses = BuildList(state, state.project.get(), state.project->installations, 4, 0, 0);
  ASSERT_NE(fuses, nullptr);
  EXPECT_EQ(bytes, std::string(fuses->flat.get(), static_cast<std::size_t>(fuses->flatLength) + 1));
  EXPECT_NE(bytes.find("B16"), std::string::npos);
  EXPECT_EQ(progress.values, (std::vector<int>{0, 1000, 5000, 10001}));
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ExportPluginTest, ProjectsFromFilesAreReadStepByStepAndFreedAfterwards) {
  install();
  configure("Liste\r");
  ASSERT_TRUE(bind());
  const std::string golden = std::string(KORDALA_FIXTURES) + "/project_writer_golden.kdr";
  runExport(0, [&](TableModel& table) {
    ui.scriptFilesDialog(std::vector<std::string>{golden, path("fehlt.kdr")});
    AddExportProjects(table);
    ui.scriptFilesDialog(std::vector<std::string>{golden});
    AddExportProjects(table);
    return true;
  });
  EXPECT_EQ(ui.fileDialogs().at(1).filter, "Kordalas Projekt|*.kdr");
  // Four projects and the new-record row: steps of 250, between the
  // loader's own progress values.
  std::vector<int> steps;
  for (int value : progress.values) {
    if (value == 250 * (static_cast<int>(steps.size()) + 1)) steps.push_back(value);
  }
  EXPECT_EQ(steps, (std::vector<int>{250, 500, 750, 1000}));
  EXPECT_EQ(progress.values.front(), 0);
  EXPECT_EQ(progress.values.back(), 10001);
  ASSERT_EQ(recorded("kd_test_project_count"), 4);
  EXPECT_EQ(projectHanded(0), state.project.get());
  EXPECT_NE(projectHanded(1), nullptr);
  EXPECT_EQ(projectHanded(2), nullptr);  // the file that cannot be opened
  EXPECT_NE(projectHanded(3), nullptr);
  EXPECT_EQ(freeAfter(0), 0);
  EXPECT_EQ(freeAfter(1), 1);
  EXPECT_EQ(freeAfter(3), 1);
  // The loader reported the missing file itself.
  EXPECT_FALSE(ui.messages().empty());
}

// A path beyond Windows-1252 ("Ordner_Ω") would be kept as "Ordner_?", a
// path to no file: it is left out of the list and named.
TEST_F(ExportPluginTest, AProjectPathTheListCannotHoldIsLeftOutAndNamed) {
  install();
  configure("Liste\r");
  ASSERT_TRUE(bind());
  const std::string golden = std::string(KORDALA_FIXTURES) + "/project_writer_golden.kdr";
  const std::string foreign = path("Ordner_\u03a9.kdr");
  std::vector<std::string> cells;
  runExport(0, [&](TableModel& table) {
    ui.scriptFilesDialog(std::vector<std::string>{foreign, golden});
    AddExportProjects(table);
    for (int row = 0; row < table.GetTabelle(-1, false)->Rows; ++row) cells.push_back(table.GetCell(0, row, -1));
    return true;
  });
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_NE(ui.messages()[0].text.find(foreign), std::string::npos);
  ASSERT_GE(cells.size(), 2u);
  EXPECT_EQ(cells[1], golden);
  for (const std::string& cell : cells) EXPECT_EQ(cell.find('?'), std::string::npos) << cell;
  ASSERT_EQ(recorded("kd_test_project_count"), 2);
}

TEST_F(ExportPluginTest, ProgressStepsFollowTheRows) {
  install();
  configure("Liste\r");
  ASSERT_TRUE(bind());
  struct Case {
    int files;
    std::vector<int> values;
  };
  // Missing files: the loader shows no progress of its own for them.
  const Case cases[] = {
      {3, {0, 250, 500, 750, 1000, 5000, 10001}},
      {6, {0, 142, 284, 426, 568, 710, 852, 994, 5000, 10001}},
  };
  for (const Case& c : cases) {
    progress.values.clear();
    runExport(0, [&](TableModel& table) {
      ui.scriptFilesDialog(std::vector<std::string>(static_cast<std::size_t>(c.files), path("fehlt.kdr")));
      AddExportProjects(table);
      return true;
    });
    EXPECT_EQ(progress.values, c.values) << c.files;
  }
}

TEST_F(ExportPluginTest, NothingToExportAndCancelCallNothing) {
  install();
  configure("Liste\r");
  ASSERT_TRUE(bind());
  // "Aktuelles Projekt" removed, nothing added.
  runExport(0, [](TableModel& table) {
    table.SetRow(0);
    RemoveExportProject(table);
    EXPECT_EQ(table.GetRowCount(true, -1), 1);
    return true;
  });
  // The list closed without "Start".
  runExport(0, [](TableModel&) { return false; });
  EXPECT_EQ(exportCalls(), 0);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(progress.values, (std::vector<int>{0, 10001, 0, 10001}));
  // The save dialog cancelled: not even the list is shown.
  ui.scriptFileDialog(std::nullopt);
  bool shown = false;
  plugin->Export(0, list, [&shown] { return shown = true; });
  EXPECT_FALSE(shown);
}

TEST_F(ExportPluginTest, ResultsTwoToFiveAreReportedAndAFreshListEachTime) {
  install();
  ASSERT_TRUE((configure("Liste\r"), bind()));
  for (int result : {0, 1, 2, 3, 4, 5, 6}) {
    configure("Liste\r", 1, "abc|Desc|*.abc", result);
    runExport(0, [&](TableModel& table) {
      // Every command starts again from the one row "Aktuelles Projekt".
      EXPECT_EQ(table.GetRowCount(true, -1), 2);
      EXPECT_EQ(table.GetCell(0, 0), "Aktuelles Projekt");
      EXPECT_EQ(table.GetCell(1, 0), "1");
      ui.scriptFilesDialog(std::vector<std::string>{path("fehlt.kdr")});
      AddExportProjects(table);
      return true;
    });
  }
  std::vector<std::string> reports;
  for (const auto& message : ui.messages()) {
    if (message.caption == "Achtung") reports.push_back(message.text);
  }
  // The file results name the file; the system sees nothing in the way of this one.
  const std::string named = "\nDatei: " + path("ziel.abc");
  EXPECT_EQ(reports, (std::vector<std::string>{"Das Exportprogramm ist noch mit einem Auftrag beschäftigt!",
                                               "Die Datei konnte nicht angelegt werden!" + named,
                                               "Die Datei ist Schreibgeschützt!" + named,
                                               "Nicht genug Speicherplatz auf dem Datenträger" + named}));
}

// Regression: "Die Datei konnte nicht angelegt werden!" named neither the
// file nor the reason. Both are named, the reason as the system sees it.
TEST_F(ExportPluginTest, AFileThePlugInCouldNotMakeIsNamedWithTheSystemsReason) {
  install();
  ASSERT_TRUE((configure("Liste\r"), bind()));
  configure("Liste\r", 1, "abc|Desc|*.abc", 3);
  fs::create_directory(path("ziele"));
  for (const test::FailingPath& failing : test::unwritablePaths(path("ziele"), "ziel.abc")) {
    SCOPED_TRACE(failing.name);
    const std::size_t shown = ui.messages().size();
    runExport(
        0, [](TableModel&) { return true; }, failing.path);
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().back().text.rfind("Die Datei konnte nicht angelegt werden!\n", 0), 0U);
    EXPECT_TRUE(test::namesFileAndReason(ui.messages().back().text, failing));
  }
}

}  // namespace
}  // namespace kd
