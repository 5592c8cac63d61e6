#include "controls/input/tree_search_contract.h"
#include "controls/table/grid_table.h"
#include "controls/table/string_tab.h"
#include "controls/table/table_model.h"
#include "platform/core/cp1252.h"
#include "support/scripted_ui_services.h"
#include "table_test_support.h"

namespace kd::test {
namespace {

using TableSelection = TableModelTest;

std::vector<std::vector<std::string>> column(const std::vector<std::string>& texts) {
  std::vector<std::vector<std::string>> rows{{"Name"}};
  for (const std::string& text : texts) rows.push_back({text});
  return rows;
}

TEST_F(TableSelection, FindRowPrefersAnExactHitOverAnEarlierPrefix) {
  ScriptedUiServices ui;
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    bool exactOnly;
    int row;
    int matched;
    int rest;
  };
  const Case cases[] = {
      {"exact hit wins", {"x", "Abc", "ab"}, false, 3, 2, 0},
      {"prefix hit", {"x", "Abc"}, false, 2, 2, 1},
      {"exact only, no hit", {"x", "Abc"}, true, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(column(c.texts));
    SuchResult result;
    FindRowEdit edit;
    EXPECT_EQ(model.FindRow("ab", false, 0, &edit, -1, c.exactOnly, -1, &result), c.row);
    if (c.row >= 0) {
      EXPECT_EQ(result.Row, c.row);
      EXPECT_EQ(result.Matched, c.matched);
      EXPECT_EQ(result.Rest, c.rest);
      EXPECT_EQ(edit.text, c.texts[c.row - 1]);
      EXPECT_EQ(edit.selStart, c.matched);
      EXPECT_EQ(edit.selLength, c.rest);
    }
  }
  EXPECT_EQ(ui.beeps(), (std::vector<unsigned>{1}));
  // Without an edit field a failed search is silent.
  EXPECT_EQ(model.FindRow("zz", false, 0, nullptr, -1, false, -1, nullptr), -1);
  EXPECT_EQ(ui.beeps().size(), 1u);
}

TEST_F(TableSelection, FindRowWrapsOnceFromTheStartRow) {
  // Data rows 1..8; "k" at rows 2 and 6.
  fill(column({"a", "k", "b", "c", "d", "k", "e", "f"}));
  EXPECT_EQ(model.FindRow("k", false, 0, nullptr, 5, true, -1, nullptr), 6);
  EXPECT_EQ(model.FindRow("k", false, 0, nullptr, 7, true, -1, nullptr), 2);
  EXPECT_EQ(model.FindRow("k", false, 0, nullptr, 0, true, -1, nullptr), 2);  // title rows are not searched
  EXPECT_EQ(model.FindRow("k", false, 0, nullptr, 99, true, -1, nullptr), 2);
  model.SetRow(3);
  EXPECT_EQ(model.FindRow("k", false, 0, nullptr, -1, true, -1, nullptr), 6);  // from the selected row
  EXPECT_EQ(model.FindRow("k", false, 0, nullptr, -1, true, 5, nullptr), -1);  // no such table
}

TEST_F(TableSelection, FindRowFoldsTheCaseOfLettersAndUmlauts) {
  struct Case {
    std::string search;
    std::string cell;
    bool found;
  };
  const Case cases[] = {
      {std::string("ä"_w1252), std::string("Ä"_w1252), true},
      {std::string("Ö"_w1252), std::string("ö"_w1252), true},
      {std::string("ü"_w1252), std::string("Ü"_w1252), true},
      {"z", "Z", true},
      {std::string("ß"_w1252), std::string("ß"_w1252), true},
      {std::string("ß"_w1252), "ss", false},
      {"1", "!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search + " / " + c.cell);
    fill(column({c.cell}));
    EXPECT_EQ(model.FindRow(c.search, false, 0, nullptr, -1, true, -1, nullptr), c.found ? 1 : -1);
  }
}

TEST(SearchFolding, EverySearchOfTheControlsFoldsAlike) {
  // Regression: the folding existed four times; the string table and the
  // grid table's type-ahead folded only a-z, so "`" missed "@" there while
  // the table model found it. One function serves all of them now.
  struct Case {
    std::string search;
    std::string cell;
    bool equal;
  };
  const Case cases[] = {
      {"a", "A", true},
      {"z", "Z", true},
      {std::string("ä"_w1252), std::string("Ä"_w1252), true},
      {std::string("ß"_w1252), std::string("ß"_w1252), true},
      {"`", "@", true},
      {"[", ";", false},
      {std::string("ß"_w1252), std::string("ÿ"_w1252), false},
  };
  FixedTextMetrics metrics{96, 50};
  ScriptedUiServices ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search + " / " + c.cell);
    EXPECT_EQ(foldSearchChar(c.search[0]) == foldSearchChar(c.cell[0]), c.equal);
    const int expectedRow = c.equal ? 2 : -1;

    TableModel model(metrics);
    model.SetTabelle(3, 1, -1, 0);
    model.SetCell(1, 0, "-");
    model.SetCell(2, 0, c.cell);
    model.FEndUpdate(false);
    EXPECT_EQ(model.FindRow(c.search, false, 0, nullptr, -1, true, -1, nullptr), expectedRow);

    TStringTab strings;
    strings.Set_Tab(3, 1);
    strings.SetCell(1, 0, "-");
    strings.SetCell(2, 0, c.cell);
    EXPECT_EQ(strings.FindRow(c.search, 0, 1, true, nullptr), expectedRow);

    TTabelle grid(metrics);
    grid.SetTabelle(3, 1, 1);
    grid.SetCell(1, 0, "-");
    grid.SetCell(2, 0, c.cell);
    grid.FEndUpdate(false);
    grid.keyPress(c.search[0]);
    EXPECT_EQ(grid.GetRow() == 2 ? 2 : -1, expectedRow);
  }
}

TEST_F(TableSelection, FindRowSelectsTheHitAndScrollsToIt) {
  // Regression: the scroll position was set to the row index, though it
  // counts data rows: row 3 under one title row is data row 2.
  fill(column({"a", "b", "c"}));
  model.VScrollMax = 10;
  EXPECT_EQ(model.FindRow("c", true, 0, nullptr, -1, false, -1, nullptr), 3);
  EXPECT_EQ(model.CurTab->SelRow, 3);
  EXPECT_EQ(model.SelCol, 0);
  EXPECT_EQ(model.VScrollPos, 2);
  EXPECT_EQ(model.GetRow(), 3);
}

TEST_F(TableSelection, AHitBecomesTheFirstShownDataRowThroughStackedTables) {
  // The data rows of the tables above count in, and the position never
  // passes the scroll range.
  fill(column({"1", "2", "3", "4", "5"}));
  model.SetTabelle(4, 1, -1, 1);
  for (unsigned row = 1; row < 4; ++row) model.SetCell(row, 0, std::string(1, static_cast<char>('a' + row - 1)));
  model.FEndUpdate(false);
  model.VScrollMax = 20;
  EXPECT_EQ(model.FindRow("b", true, 0, nullptr, -1, false, 1, nullptr), 2);
  EXPECT_EQ(model.VScrollPos, 5 + 1);
  model.VScrollMax = 4;
  EXPECT_EQ(model.FindRow("c", true, 0, nullptr, -1, false, 1, nullptr), 3);
  EXPECT_EQ(model.VScrollPos, 4);
}

TEST_F(TableSelection, SetRowHidesAndShowsTheSelectionWithoutLosingIt) {
  fill(column({"a", "b"}));
  EXPECT_EQ(model.GetRow(), -1);
  model.SetRow(0);  // raised to the first data row
  EXPECT_EQ(model.GetRow(), 1);
  EXPECT_TRUE(model.IfSelected());
  model.SetRow(2);
  model.SetRow(-2);
  EXPECT_EQ(model.GetRow(), -2);
  EXPECT_FALSE(model.IfSelected());
  model.SetRow(-1);
  EXPECT_EQ(model.GetRow(), 2);
  model.SetRow(3);  // beyond the rows: nothing changes
  EXPECT_EQ(model.GetRow(), 2);
}

TEST_F(TableSelection, OnlyOneTableKeepsASelectedRow) {
  fill(column({"a", "b"}));
  model.SetRow(2);
  model.SetTabelle(3, 1, -1, 1);
  model.FEndUpdate(false);
  observer.calls.clear();
  model.SetRow(1);
  EXPECT_EQ(model.tableAt(0)->SelRow, -1);
  EXPECT_EQ(model.tableAt(1)->SelRow, 1);
  EXPECT_EQ(model.GetRow(), 1);
  EXPECT_EQ(observer.count("drawRow 0:2"), 1);
  EXPECT_EQ(observer.count("drawRow 1:1"), 1);

  model.Multitabselect = true;
  model.SetSelectTab(0);
  EXPECT_EQ(model.GetSelectTab(), 0);
  model.SetRow(1);
  EXPECT_EQ(model.tableAt(1)->SelRow, 1);
  EXPECT_EQ(model.tableAt(0)->SelRow, 1);
}

TEST_F(TableSelection, SelectTabMakesATableCurrent) {
  fill(column({"a"}));
  model.SetTabelle(2, 1, -1, 1);
  model.CurTab->Anzeige = A_Icon;
  model.FEndUpdate(false);
  EXPECT_EQ(model.GetA_Format(), A_Icon);
  model.SetSelectTab(0);
  EXPECT_EQ(model.GetSelectTab(), 0);
  EXPECT_EQ(model.GetA_Format(), A_Tabelle);
  model.SetSelectTab(7);
  EXPECT_EQ(model.GetSelectTab(), -1);
  EXPECT_EQ(model.GetA_Format(), A_Restore);
  EXPECT_EQ(model.GetRow(), -1);  // the clicked table still holds its row state
}

TEST_F(TableSelection, SpanningTitleRowTakesItsOwnHeight) {
  fill({{"Name"}, {""}, {"Gruppe"}, {"x"}});
  model.SetRow(2);
  model.SetRowArt(1, kRowArtSpanningTitle);
  EXPECT_EQ(model.GetZeile(1, nullptr)->Height, 9);  // empty first cell: half a row
  model.SetRowArt(2, kRowArtSpanningTitle);
  // "A" at 16 points bold: em 21, cell 21 + 5.
  EXPECT_EQ(model.GetZeile(2, nullptr)->Height, 26);
  EXPECT_EQ(model.CurTab->SelRow, -1);  // a row kind deselects the row
  EXPECT_EQ(model.CurTab->RowsHeight, 18 + 9 + 26 + 18);
  model.SetRowArt(2, 0);
  EXPECT_EQ(model.GetZeile(2, nullptr)->Height, 18);
  EXPECT_EQ(model.CurTab->RowsHeight, 18 + 9 + 18 + 18);
  // A text set into column 0 of a spanning title row recomputes its height.
  model.SetCell(1, 0, "Kopf");
  EXPECT_EQ(model.GetZeile(1, nullptr)->Height, 26);
  EXPECT_EQ(model.CurTab->RowsHeight, 18 + 26 + 18 + 18);
}

TEST_F(TableSelection, RowAttributesChangeTheRowRecord) {
  fill(column({"a", "b"}));
  model.SetRowColor(1, kRed);
  model.SetRowIcon(1, 4);
  model.SetRowStatus(2, 3);
  model.SetRowColor(9, kRed);  // no such row
  EXPECT_EQ(model.GetZeile(1, nullptr)->Color, kRed);
  EXPECT_EQ(model.GetZeile(1, nullptr)->Icon, 4);
  EXPECT_EQ(model.GetZeile(2, nullptr)->Status, 3);
  model.SetCell(2, 0, "c", kBlue, 7);
  EXPECT_EQ(model.GetZeile(2, nullptr)->Color, kBlue);
  EXPECT_EQ(model.GetZeile(2, nullptr)->Icon, 7);
}

TEST_F(TableSelection, CellColoursStartFromTheRowColours) {
  fill({{"A", "B"}, {"1", "2"}, {"3", "4"}});
  model.SetRowColor(2, kBlue);
  model.SetCellColor(kRed, 1, 1);
  ASSERT_EQ(model.cellColors().size(), 6u);
  EXPECT_EQ(model.cellColors(), (std::vector<TColor>{0, 0, 0, kRed, kBlue, kBlue}));
  model.SetCellColor(kRed, 5, 1);     // not a visible column
  model.SetCellColor(kWhite, -1, 1);  // the row colour
  EXPECT_EQ(model.GetZeile(1, nullptr)->Color, kWhite);
  // Rows added later are outside the colours' extent.
  model.InsertRow(-1, nullptr, 1, -1, -1);
  model.SetCellColor(kRed, 0, 3);
  EXPECT_EQ(model.cellColors().size(), 6u);
  model.AddCol();
  EXPECT_TRUE(model.cellColors().empty());
  model.SetCellColor(kRed, 0, -1);  // no selected row
  EXPECT_TRUE(model.cellColors().empty());
}

TEST_F(TableSelection, ColumnChoicesListTitlesOfTheLastTable) {
  fill({{"Nr", "Wert", "Name"}, {"1", "2.5", "a"}});
  model.SetCell(0, 1, "");
  std::vector<ColumnChoice> list;
  model.Get_Spalten(list, 0, true);
  EXPECT_EQ(list, (std::vector<ColumnChoice>{{"Nr", 0}, {"", 1}}));
  model.Get_Spalten(list, 1, false);
  EXPECT_EQ(list, (std::vector<ColumnChoice>{{"", 1}, {"Name", 2}}));
  // Missing title cells are named by their number.
  model.SetTabelle(2, 3, -1, 1);
  model.FEndUpdate(false);
  model.Get_Spalten(list, 1, false);
  EXPECT_EQ(list, (std::vector<ColumnChoice>{{"Spalte 2", 1}, {"Spalte 3", 2}}));
  model.SetFixedRows(0, -1);
  model.Get_Spalten(list, 0, false);
  EXPECT_TRUE(list.empty());
}

TEST_F(TableSelection, ClickTabMapsPositionsToStackedTables) {
  fill(column({"a", "b"}));  // three rows of 18 pixels
  short y = 500;
  EXPECT_EQ(model.GetClickTab(y), model.tableAt(0));  // one table: always that one
  model.SetTabelle(2, 1, -1, 1);
  model.FEndUpdate(false);
  y = 40;
  EXPECT_EQ(model.GetClickTab(y), model.tableAt(0));
  EXPECT_EQ(y, 40);
  y = 60;  // below the 54 pixels of table 0 and its 10-pixel gap
  EXPECT_EQ(model.GetClickTab(y), model.tableAt(1));
  EXPECT_EQ(y, 60 - 64);
  y = 70;
  EXPECT_EQ(model.GetClickTab(y), model.tableAt(1));
  EXPECT_EQ(y, 6);
  y = 110;
  EXPECT_EQ(model.GetClickTab(y), nullptr);
  // Scrolled past the two data rows of table 0: table 1 starts at the top.
  model.VScrollPos = 2;
  y = 5;
  EXPECT_EQ(model.GetClickTab(y), model.tableAt(1));
}

TEST_F(TableSelection, SortByteCarriesColumnAndOrder) {
  fill(column({"a"}));
  observer.calls.clear();
  model.WSort_Spalte(static_cast<char>(0x83));
  EXPECT_EQ(model.SortCol, 3);
  EXPECT_TRUE(model.SortDown);
  EXPECT_EQ(static_cast<unsigned char>(model.FSort_Spalte()), 0x83);
  model.WSort_Spalte(2);
  EXPECT_EQ(model.FSort_Spalte(), 2);
  model.SetOrder(true);
  EXPECT_TRUE(model.Sortierung);
  EXPECT_EQ(observer.count("drawRow 0:0"), 3);
}

}  // namespace
}  // namespace kd::test
