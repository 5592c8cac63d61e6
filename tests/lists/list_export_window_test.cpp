#include "lists/list_export_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>
#include <cstdio>
#include <memory>

#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"

namespace kd {
namespace {

QString cellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item != nullptr ? item->text() : QString();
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
  EXPECT_EQ(window.table()->rowCount(), 1);  // no component used: the header only
  EXPECT_EQ(window.table()->columnCount(), 9);
  EXPECT_EQ(cellText(window.table(), 0, 7), QStringLiteral("Höhe"));

  window.choiceBox()->setCurrentIndex(1);
  ASSERT_EQ(window.table()->rowCount(), 2);
  EXPECT_EQ(window.table()->columnCount(), 3);
  EXPECT_EQ(cellText(window.table(), 1, 0), QStringLiteral("Halle"));
  EXPECT_EQ(cellText(window.table(), 1, 1), QString());
  EXPECT_EQ(cellText(window.table(), 1, 2), QStringLiteral("-Kä"));
}

}  // namespace
}  // namespace kd
