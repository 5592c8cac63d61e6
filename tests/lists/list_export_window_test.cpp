#include "lists/list_export_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "controls/table/icon_tab.h"
#include "model/editor_state.h"
#include "platform/qt/qt_text.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "support/scripted_ui_services.h"

#include <unistd.h>

namespace kd {
namespace {

QString cellText(TIconTab* table, int row, int column) { return fromCp1252(table->GetCell(column, row)); }
int rowCount(TIconTab* table) { return table->GetRowCount(true, -1); }
int columnCount(TIconTab* table) { return table->GetTabelle(-1, false)->VisibleCols; }

TEST(ListExportWindow, ShowsTheChosenListWithItsHeaderRow) {
  EditorState state;
  state.project = std::make_unique<Projektdefinition>();
  auto* installation = appendToList(state.project->installations, new Anlagendefinition);
  std::snprintf(installation->name, sizeof installation->name, "Halle");
  auto* sheet = new Blattdefinition;
  installation->sheets = installation->lastSheet = sheet;
  SetTextField(&appendToList(sheet->placedSymbols, new SymbolListendefinition)->title, "-K\xE4");

  ListExportWindow window(state, {});
  window.show();
  ASSERT_EQ(window.choiceBox()->count(), 3);
  EXPECT_EQ(window.choiceBox()->itemText(0), QStringLiteral("Stückliste"));
  EXPECT_EQ(rowCount(window.table()), 1);  // no component used: the header only
  EXPECT_EQ(columnCount(window.table()), 9);
  EXPECT_EQ(cellText(window.table(), 0, 7), QStringLiteral("Höhe"));

  window.choiceBox()->setCurrentIndex(1);
  ASSERT_EQ(rowCount(window.table()), 2);
  EXPECT_EQ(columnCount(window.table()), 3);
  EXPECT_EQ(cellText(window.table(), 1, 0), QStringLiteral("Halle"));
  EXPECT_EQ(cellText(window.table(), 1, 1), QString());
  EXPECT_EQ(cellText(window.table(), 1, 2), QStringLiteral("-Kä"));
}

// "Export" writes the shown table through the table control: filter index 2
// separates by ";", each line ends in CR LF, the title row comes first.
TEST(ListExportWindow, ExportWritesTheShownTableThroughTheControl) {
  test::ScriptedUiServices ui;
  EditorState state;
  state.project = std::make_unique<Projektdefinition>();
  auto* installation = appendToList(state.project->installations, new Anlagendefinition);
  std::snprintf(installation->name, sizeof installation->name, "Halle");
  auto* sheet = new Blattdefinition;
  installation->sheets = installation->lastSheet = sheet;
  SetTextField(&appendToList(sheet->placedSymbols, new SymbolListendefinition)->title, "-K1");
  const std::filesystem::path target =
      std::filesystem::temp_directory_path() / ("kd_list_window_" + std::to_string(::getpid()) + ".txt");

  ListExportWindow window(state, {});
  window.show();
  window.choiceBox()->setCurrentIndex(1);
  ui.scriptFileDialog(FileDialogResult{target.string(), 2});
  window.Taste1Click();
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "Anlage;Ort;Betriebsmittel\r\nHalle;;-K1\r\n");
  std::filesystem::remove(target);

  ui.scriptFileDialog(std::nullopt);
  window.Taste1Click();
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace kd
