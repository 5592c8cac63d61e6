/*
 * Drives the real Qt window of the list export: the combo box picks the list, the table control
 * shows it, and the button "Taste1" writes it to the path given by a scripted dialog. The first
 * test reads cells from the table, the others compare the bytes of the written files. Projects are
 * built before the window, and an answer is queued before each click.
 */
#include "lists/list_export_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "controls/table/icon_tab.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/qt_text.h"
#include "support/real_click.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// GetCell takes the column first; this helper takes the row first and converts the control's
// Cp1252 text for comparison with Qt strings.
QString cellText(TIconTab* table, int row, int column) {
  return fromCp1252(table->GetCell(column, row));
}
// The count includes the header row, so a list without data gives 1.
int rowCount(TIconTab* table) {
  return table->GetRowCount(true, -1);
}
// Needs a list on show, since the table pointer is used without a null check.
int columnCount(TIconTab* table) {
  return table->GetTabelle(-1, false)->VisibleCols;
}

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
  // The sheet has no place set; its cell stays empty but keeps its column.
  EXPECT_EQ(cellText(window.table(), 1, 1), QString());
  EXPECT_EQ(cellText(window.table(), 1, 2), QStringLiteral("-Kä"));
}

// A project of one installation "Halle" with one sheet of placed symbols with these titles.
void fillHalle(EditorState& state, std::initializer_list<const char*> titles) {
  state.project = std::make_unique<Projektdefinition>();
  auto* installation = appendToList(state.project->installations, new Anlagendefinition);
  std::snprintf(installation->name, sizeof installation->name, "Halle");
  auto* sheet = new Blattdefinition;
  installation->sheets = installation->lastSheet = sheet;
  // Symbols are appended in the order given, which is also the order of the rows in the expected
  // files.
  for (const char* title : titles) {
    SetTextField(&appendToList(sheet->placedSymbols, new SymbolListendefinition)->title, title);
  }
}

// "Export" writes the shown table through the table control: filter index 2
// separates by ";", each line ends in CR LF, the title row comes first.
TEST(ListExportWindow, ExportWritesTheShownTableThroughTheControl) {
  test::ScriptedUiServices ui;
  EditorState state;
  fillHalle(state, {"-K1"});
  const test::ScratchFolder scratch("kd_list_window");
  const std::filesystem::path target = scratch / "liste.txt";

  ListExportWindow window(state, {});
  window.show();
  window.choiceBox()->setCurrentIndex(1);
  ui.scriptFileDialog(FileDialogResult{target.string(), 2});
  // Calls the handler directly, without a mouse event; the quoting test below goes through a real
  // click.
  window.Taste1Click();
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "Anlage;Ort;Betriebsmittel\r\nHalle;;-K1\r\n");
  // The file must be gone before the cancelled export, or the check that nothing was written would
  // find the old one.
  std::filesystem::remove(target);

  ui.scriptFileDialog(std::nullopt);
  window.Taste1Click();
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(ui.messages().empty());
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Regression: a designation holding the separator or a quote was written
// as it is ("Halle;;ABC-1;'x"), so its row split into four columns. Such a
// value is written in double quotes with its quotes doubled; the others
// stay as they are.
TEST(ListExportWindow, ExportQuotesValuesHoldingTheSeparatorOrAQuote) {
  test::ScriptedUiServices ui;
  EditorState state;
  fillHalle(state, {"ABC-1;'x", "-K\"2\"", "-K3"});
  const test::ScratchFolder scratch("kd_list_window");

  ListExportWindow window(state, {});
  window.show();
  // The click further down goes to a real widget, so the window has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.choiceBox()->setCurrentIndex(1);
  // The button is found by its object name, which therefore has to stay "Taste1".
  auto* exportButton = window.findChild<QWidget*>(QStringLiteral("Taste1"));
  ASSERT_NE(exportButton, nullptr);
  struct Case {
    int filter;
    const char* expected;
  };
  const Case cases[] = {
      {2, "Anlage;Ort;Betriebsmittel\r\nHalle;;\"ABC-1;'x\"\r\nHalle;;\"-K\"\"2\"\"\"\r\nHalle;;-K3\r\n"},
      {1, "Anlage\tOrt\tBetriebsmittel\r\nHalle\t\tABC-1;'x\r\nHalle\t\t\"-K\"\"2\"\"\"\r\nHalle\t\t-K3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const std::filesystem::path target = scratch / ("liste" + std::to_string(c.filter) + ".txt");
    ui.scriptFileDialog(FileDialogResult{target.string(), c.filter});
    // The helper is expected to return the button itself, which shows that the click landed on it
    // and not on another widget.
    EXPECT_EQ(test::clickCentre(exportButton), exportButton);
    EXPECT_EQ(fileBytes(target), c.expected);
  }
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace kd
