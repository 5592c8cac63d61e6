/*
 * Checks how TableModel stores and changes its data: cells, row records, column widths, row
 * heights, selection and the record-count hint. A test either fills the fixture's model in one
 * step or opens a bulk update with SetTabelle, writes cells with SetCell and closes it with
 * FEndUpdate. Results are read back through the getters, through the public fields of CurTab, and
 * through observer.calls, the log of layout and paint requests. SetCell takes the row first,
 * GetCell the column first, so the same cell has its two indexes swapped between them. An index of
 * -1 has a meaning that depends on the call, such as the current table, the selected row or
 * appending at the end.
 */
#include <new>

#include "controls/table/table_model.h"
#include "platform/core/cp1252.h"
#include "support/scripted_ui_services.h"
#include "table_test_support.h"

namespace kd::test {
namespace {

using TableModelData = TableModelTest;

TEST_F(TableModelData, SetTabelleSizesRowsAndVisibleColumns) {
  struct Case {
    const char* name;
    unsigned rows;
    unsigned cols;
    int visibleCols;
    bool newRecord;
    int expectedRows;
    int expectedVisible;
  };
  // A visibleCols of -1, 0 or more than cols shows all three columns; only 2 hides one, and
  // GetRealColCount still gives 3. Asking for 0 rows makes 2 and adds no new-record row, while 2
  // rows with NeuerDatensatz make 3, so RowsHeight is 3 * 18 = 54.
  const Case cases[] = {
      {"no rows gives two", 0, 3, -1, false, 2, 3},
      {"no rows ignores the new-record row", 0, 3, -1, true, 2, 3},
      {"new-record row added", 2, 3, 0, true, 3, 3},
      {"visibleCols 0 shows all", 4, 3, 0, false, 4, 3},
      {"visibleCols above cols shows all", 4, 3, 5, false, 4, 3},
      {"hidden data column", 4, 3, 2, false, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own model, because SetTabelle reuses an existing table and its state
    // would carry over into the next case.
    TableModel fresh(metrics);
    fresh.NeuerDatensatz = c.newRecord;
    fresh.SetTabelle(c.rows, c.cols, c.visibleCols, 0);
    ASSERT_NE(fresh.CurTab, nullptr);
    EXPECT_EQ(fresh.CurTab->Rows, c.expectedRows);
    EXPECT_EQ(static_cast<int>(fresh.CurTab->RowDefs.size()), c.expectedRows);
    EXPECT_EQ(fresh.CurTab->RowsHeight, c.expectedRows * 18);
    EXPECT_EQ(fresh.GetColCount(), c.expectedVisible);
    EXPECT_EQ(fresh.GetRealColCount(), 3);
    EXPECT_EQ(fresh.CurTab->TableCols, c.expectedVisible);
    // SetTabelle opens the bulk update itself, and it stays open until FEndUpdate.
    EXPECT_TRUE(fresh.Updating);
  }
}

TEST_F(TableModelData, SetTabelleKeepsAValidSelectionOrMakesOne) {
  fill({{"A"}, {"1"}, {"2"}, {"3"}});
  model.SetRow(3);
  // Row 3 still exists among the five rows 0 to 4, so the refill keeps it selected.
  fill({{"A"}, {"1"}, {"2"}, {"3"}, {"4"}});
  EXPECT_EQ(model.CurTab->SelRow, 3);
  // A scroll position other than 0 is set by hand so that the reset by the shorter refill can be
  // seen.
  model.VScrollPos = 2;
  // Only rows 0 and 1 are left, so the selection of row 3 is dropped together with the selected
  // column and the scroll position.
  fill({{"A"}, {"1"}});
  EXPECT_EQ(model.CurTab->SelRow, -1);
  EXPECT_EQ(model.SelCol, -1);
  EXPECT_EQ(model.VScrollPos, 0);

  // With AutoSelect a fill without a valid selection picks the first cell outside the fixed area:
  // row 1 below the title row and, with StdFixedCols 1, column 1.
  model.AutoSelect = true;
  model.StdFixedCols = 1;
  fill({{"A", "B"}, {"1", "2"}});
  EXPECT_EQ(model.CurTab->SelRow, 1);
  EXPECT_EQ(model.SelCol, 1);
  model.StdFixedRows = 2;
  fill({{"A", "B"}, {"T", "U"}});
  EXPECT_EQ(model.CurTab->SelRow, -1);  // no data row to select
}

TEST_F(TableModelData, LastTitleRowNamesTheSearchColumns) {
  model.SearchColMode = true;
  model.HasSuchelement = true;
  // Only the title cells are reported. The data texts "K1" and "=A1" add no call, so the log holds
  // two names plus the two closing calls.
  fill({{"Name", "Ort"}, {"K1", "=A1"}});
  EXPECT_EQ(observer.count("searchColumnName 0 Name"), 1);
  EXPECT_EQ(observer.count("searchColumnName 1 Ort"), 1);
  EXPECT_EQ(observer.calls.size(), 4u);  // and the final relayout and invalidate
}

TEST_F(TableModelData, AutoUpdateRepaintsDuringABulkUpdate) {
  model.AutoUpdate = true;
  // With AutoUpdate the model is not left in a bulk update, so the hint is already there without
  // FEndUpdate: 3 rows less the title row give 2 records.
  model.SetTabelle(3, 1, -1, 0);
  EXPECT_FALSE(model.Updating);
  EXPECT_EQ(model.hint(), "2 Datensätze in der Tabelle"_w1252);
  observer.calls.clear();
  // A lone carriage return already counts as a line break. The row grows, so the whole table is
  // laid out and painted again instead of one row.
  model.SetCell(1, 0, "a\rb");
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"relayout", "invalidate"}));
}

TEST_F(TableModelData, SetTabelleBeyondTheEndMakesNoTableUntilEndUpdate) {
  model.SetTabelle(3, 2, -1, 0);
  // Only table 0 exists, so the next number that can be made is 1. Number 2 is refused and leaves
  // no current table, so later calls that use -1 find nothing.
  model.SetTabelle(3, 2, -1, 2);  // would leave a gap in the numbers
  EXPECT_EQ(model.tableCount(), 1);
  EXPECT_EQ(model.CurTab, nullptr);
  EXPECT_EQ(model.GetRowCount(true, -1), 0);
  // Ending the update makes the existing table current again.
  model.FEndUpdate(false);
  EXPECT_EQ(model.CurTab, model.tableAt(0));

  model.SetTabelle(4, 2, -1, 1);
  EXPECT_EQ(model.tableCount(), 2);
  EXPECT_EQ(model.GetSelectTab(), 1);
  // With false the title row is left out, so 4 rows count as 3; with true all rows count.
  EXPECT_EQ(model.GetRowCount(false, 1), 3);
  // Regression: -1 read as "no table"; it is the current table.
  EXPECT_EQ(model.GetTabelle(-1, true), model.tableAt(1));
}

TEST_F(TableModelData, RefillThroughTheCurrentTableKeepsItsCells) {
  // Regression: SetTabelle(..., -1) made no table, so every SetCell of the
  // refill was dropped. -1 is the current table: it is refilled in place.
  model.SetTabelle(2, 2, -1, 0);
  model.SetCell(1, 0, "alt");
  model.FEndUpdate(false);
  model.SetTabelle(3, 2, -1, -1);
  model.SetCell(1, 0, "neu");
  model.FEndUpdate(false);
  EXPECT_EQ(model.tableCount(), 1);
  EXPECT_EQ(model.GetRowCount(true, -1), 3);
  EXPECT_EQ(model.GetCell(0, 1, -1), "neu");
  // The old text must be gone from the whole cell list, not just from the cell that was written
  // again.
  EXPECT_EQ(model.GetStrings(0)->indexOf("alt"), -1);

  // Without any table, -1 still makes none.
  TableModel empty(metrics);
  empty.SetTabelle(3, 2, -1, -1);
  EXPECT_EQ(empty.tableCount(), 0);
  EXPECT_EQ(empty.CurTab, nullptr);
}

TEST_F(TableModelData, SetTabelleOnAnExistingTableKeepsItsNumberAndEditMaskForSameColumns) {
  model.SetTabelle(3, 2, -1, 0);
  model.CurTab->EditMask = 0x3;
  model.CurTab->Anzeige = A_IconList;
  // The pointer is kept across the following SetTabelle calls to show that the table object is
  // changed in place and not replaced.
  Tabdefinition* first = model.CurTab;
  model.SetTabelle(5, 2, -1, 0);
  EXPECT_EQ(model.CurTab, first);
  EXPECT_EQ(first->EditMask, 0x3u);
  EXPECT_EQ(first->Anzeige, A_IconList);
  // Another column count resets EditMask. The change from 3 to 5 rows before it did not.
  model.SetTabelle(5, 3, -1, 0);
  EXPECT_EQ(first->EditMask, 0u);
}

TEST_F(TableModelData, SetCellPadsMissingCellsAndReservesTheirWidth) {
  model.SetTabelle(6, 3, -1, 0);
  // Cells lie row by row in one list, at index row * columns + column: 5 * 3 + 1 = 16. The 16
  // cells before it are padded with empty texts, and none is added after it, which gives 17.
  model.SetCell(5, 1, "x");
  const StringList* cells = model.GetStrings(0);
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->count(), 17u);
  for (std::size_t index = 0; index < 16; ++index) EXPECT_EQ((*cells)[index], "") << index;
  EXPECT_EQ((*cells)[16], "x");
  // "Keine Angaben" is 13 characters of 5 pixels: 65 + 4, and 4 more.
  for (const ColDef& col : model.CurTab->ColDefs) {
    EXPECT_EQ(col.Width, 73);
    EXPECT_EQ(col.NatWidth, 73);
  }
}

TEST_F(TableModelData, TheNewRecordRowGivesEveryColumnThePlaceholdersRoom) {
  // Regression: the empty new-record row shows "Keine Angaben" in each cell,
  // but its columns only had the room of their headings and texts ("Kei").
  // 73: "Keine Angaben" as padding reserves it; else the heading "Nr" gives 18.
  struct Case {
    bool newRecord;
    bool placeholder;
    int width;
  };
  // The placeholder's width is reserved only when both flags are set. "Nr" alone takes 2 * 5 + 4 +
  // 4 = 18 pixels, and the second heading with its 22 characters takes 110 + 4 + 4 = 118.
  for (const Case& c : {Case{true, true, 73}, Case{false, true, 18}, Case{true, false, 18}}) {
    SCOPED_TRACE(std::to_string(c.newRecord) + std::to_string(c.placeholder));
    model.NeuerDatensatz = c.newRecord;
    model.KeineAngaben = c.placeholder;
    model.AutoBreite = true;
    model.MitUeberschrift = true;
    fill({{"Nr", "Bezeichnung der Klemme"}, {"1", "X1"}});
    EXPECT_EQ(model.CurTab->ColDefs[0].Width, c.width);
    EXPECT_EQ(model.CurTab->ColDefs[1].Width, 118);  // the heading is wider than the placeholder
    // The row itself stays without cells: a saved table writes no row for it.
    EXPECT_EQ(model.GetStrings(0)->count(), 4u);
  }
}

TEST_F(TableModelData, SetCellOutsideTheRowsChangesNothing) {
  // Regression: a row far beyond the last one padded the cell list up to it
  // (2 rows, 3 columns, row 1000 gave 3,002 cells). Out-of-range cells change
  // nothing; the redraw at the end still runs.
  model.SetTabelle(2, 3, -1, 0);
  model.SetCell(1, 0, "a");
  model.FEndUpdate(false);
  const std::size_t before = model.GetStrings(0)->count();
  observer.calls.clear();
  model.SetCell(1000, 1, "weit");
  // Column 3 does not exist in a table of three columns. Its index 1 * 3 + 3 = 6 would be the
  // first cell of the next row, so the column has to be checked on its own.
  model.SetCell(1, 3, "daneben");
  EXPECT_EQ(model.GetStrings(0)->count(), before);
  EXPECT_EQ(model.GetRowCount(true, -1), 2);
  EXPECT_EQ(observer.count("drawRow 0:1000"), 1);
}

TEST_F(TableModelData, PaddingNeverNarrowsAColumn) {
  // Regression: padding set a column's width to that of "Keine Angaben",
  // narrowing a column a wider title had set. It keeps the larger of both.
  model.AutoBreite = true;
  model.MitUeberschrift = true;
  model.SetTabelle(20, 2, -1, 0);
  model.SetCell(0, 0, "Eine sehr lange Spaltenueberschrift");  // 35 characters: 175 + 4 + 4
  const int titleWidth = model.CurTab->ColDefs[0].Width;
  ASSERT_GT(titleWidth, 73);
  // This cell has index 15 * 2 + 1 = 31, so indexes 1 to 30 are padded. Half of them belong to
  // column 0, whose title width must survive that.
  model.SetCell(15, 1, "x");
  EXPECT_EQ(model.CurTab->ColDefs[0].Width, titleWidth);
  EXPECT_EQ(model.CurTab->ColDefs[0].Width, 183);
}

TEST_F(TableModelData, SetCellWithoutKeineAngabenKeepsDefaultWidths) {
  model.KeineAngaben = false;
  model.SetTabelle(6, 3, -1, 0);
  model.SetCell(5, 1, "abc");
  // Column 0 was padded as well, but without the placeholder padding reserves no room and the
  // default width of 40 stays.
  EXPECT_EQ(model.CurTab->ColDefs[0].Width, 40);
  EXPECT_EQ(model.CurTab->ColDefs[1].NatWidth, 19);  // 3 * 5 + 4
  // WidthRow holds the row whose text gave the column its natural width.
  EXPECT_EQ(model.CurTab->ColDefs[1].WidthRow, 5);
}

TEST_F(TableModelData, GetCellTakesTheColumnFirstAndReadsNothingOutside) {
  fill({{"Name", "Typ", "Ort"}, {"K1", std::string("Schütz"_w1252), "=A1"}});
  EXPECT_EQ(model.GetCell(1, 1, -1), "Schütz"_w1252);
  EXPECT_EQ(model.GetCell(2, 0, 0), "Ort");
  // Without a column check, index 0 * 3 + 5 would read "=A1" from row 1.
  EXPECT_EQ(model.GetCell(5, 0, -1), "");  // not a cell of the next row
  EXPECT_EQ(model.GetCell(0, 2, -1), "");
  EXPECT_EQ(model.GetCell(0, 1, 3), "");
  EXPECT_EQ(model.GetCell(-1, -1, -1), "");  // no selected row
}

TEST_F(TableModelData, GetCellReadsTheSelectedRowAndTheEditorText) {
  fill({{"Name", "Typ"}, {"K1", std::string("Schütz"_w1252)}, {"K2", "Relais"}});
  model.SetRow(2);
  // A column of -1 reads CurCol and a row of -1 the selected row, here "Relais" in row 2.
  model.CurCol = 1;
  EXPECT_EQ(model.GetCell(-1, -1, -1), "Relais");
  EXPECT_EQ(model.GetCell(0, -1, -1), "K2");
  // SetRow(-2) hides the selection, so row -1 reads nothing until SetRow(-1) shows it again.
  model.SetRow(-2);
  EXPECT_EQ(model.GetCell(0, -1, -1), "");
  model.SetRow(-1);
  model.EditorOpen = true;
  model.EditorTab = model.CurTab;
  model.EditorCol = 1;
  // Row 2 is selected, so its column 1 now gives the unfinished editor text instead of the stored
  // "Relais". Row 1 in the same column still gives its stored text.
  observer.editorCurrentText = "Rel";
  EXPECT_EQ(model.GetCell(1, 2, -1), "Rel");
  EXPECT_EQ(model.GetCell(1, 1, -1), "Schütz"_w1252);
}

TEST_F(TableModelData, MultiLineTextRaisesTheRowHeightOnce) {
  model.KeineAngaben = false;
  fill({{"A", "B"}, {"", ""}, {"", ""}});
  model.SetCell(1, 0, "ab\r\ncde");
  const RowDef* row = model.GetZeile(1, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Lines, 2);
  EXPECT_EQ(row->Height, 13 + 18);  // TextHeight("A") + DefaultRowHeight
  EXPECT_EQ(model.CurTab->RowsHeight, 3 * 18 + 13);
  EXPECT_EQ(model.CurTab->ColDefs[0].NatWidth, 19);  // widest line, 3 characters
  EXPECT_TRUE(model.NeedsLayout);
  // A shorter text does not lower the row again, and the extra 13 pixels are not added to
  // RowsHeight a second time.
  model.SetCell(1, 0, "x");
  EXPECT_EQ(row->Height, 31);
  EXPECT_EQ(model.CurTab->RowsHeight, 3 * 18 + 13);
}

TEST_F(TableModelData, ColumnStaysNumericWhileAllDataTextsAre) {
  fill({{"Name", "Wert"}, {"a", "12.5"}, {"b", "3"}});
  EXPECT_EQ(model.CurTab->ColTypes[1], 1);
  EXPECT_EQ(model.CurTab->ColTypes[0], 0);
  model.SetCell(0, 1, "Titel");  // title rows never change the type
  EXPECT_EQ(model.CurTab->ColTypes[1], 1);
  // A decimal comma is not numeric here, while the point in "12.5" is. Once the type is lost, a
  // later numeric text such as "4" does not bring it back; only a refill starts over.
  model.SetCell(2, 1, "1,5");
  EXPECT_EQ(model.CurTab->ColTypes[1], 0);
  model.SetCell(2, 1, "4");
  EXPECT_EQ(model.CurTab->ColTypes[1], 0);
  model.SetCell(1, 0, "7\r\n8");  // a line break is never numeric
  fill({{"Name", "Wert"}, {"1", "2"}});
  EXPECT_EQ(model.CurTab->ColTypes[0], 1);
  EXPECT_EQ(model.CurTab->ColTypes[1], 1);
}

TEST_F(TableModelData, GroupingBlanksRepeatedLeadingTexts) {
  model.Group = true;
  fill({{"Ort", "Gerät"}, {"A", "x"}, {"A", "y"}, {"B", "y"}});
  EXPECT_EQ(model.GetZeile(1, nullptr)->GroupLevel, 0);
  EXPECT_EQ(model.GetZeile(2, nullptr)->GroupLevel, 1);
  // Only an unbroken run of equal texts from the first column counts. Row 3 repeats "y", but its
  // first text differs, so its level is 0.
  EXPECT_EQ(model.GetZeile(3, nullptr)->GroupLevel, 0);
}

TEST_F(TableModelData, TitleWidthAndAutomaticWidthsFollowTheTexts) {
  model.AutoBreite = true;
  model.Zusatztext = "mm";
  fill({{"Nr", "Bezeichnung"}, {"12345", "ab"}});
  // Bold: 6 pixels a character; ": " plus "Bezeichnung".
  EXPECT_EQ(model.CurTab->TitleWidth, 2 * 6 + 11 * 6);
  // Data text 25 + 4, the extra text 10 in column FixedCols, + 4.
  EXPECT_EQ(model.CurTab->ColDefs[0].Width, 43);
  // Titles take no part without MitUeberschrift; "ab" measures 10 + 4, + 4.
  EXPECT_EQ(model.CurTab->ColDefs[1].Width, 18);
}

TEST_F(TableModelData, InsertRowTakesTextsInOneRunAcrossRows) {
  fill({{"A", "B", "C"}, {"1", "2", "3"}});
  StringList texts;
  for (const char* text : {"t1", "t2", "t3", "t4", "t5"}) texts.add(text);
  const int rowsBefore = model.CurTab->Rows;
  // Row -1 appends. The result is the index after the last inserted row: 2 + 2 = 4 here, and 1 + 1
  // = 2 when one row is inserted before row 1. Five texts fill six cells in order, so the last
  // cell stays empty.
  EXPECT_EQ(model.InsertRow(-1, &texts, 2, -1, -1), rowsBefore + 2);
  EXPECT_EQ(model.CurTab->Rows, 4);
  EXPECT_EQ(model.CurTab->RowsHeight, 4 * 18);
  StringList row;
  model.GetRowCells(2, row);
  EXPECT_EQ(row.lines(), (std::vector<std::string>{"t1", "t2", "t3"}));
  model.GetRowCells(3, row);
  EXPECT_EQ(row.lines(), (std::vector<std::string>{"t4", "t5", ""}));
  EXPECT_EQ(model.hint(), "3 Datensätze in der Tabelle"_w1252);
}

TEST_F(TableModelData, InsertRowBeforeARowShiftsItsCells) {
  fill({{"A", "B"}, {"1", "2"}});
  StringList texts;
  texts.add("x");
  EXPECT_EQ(model.InsertRow(1, &texts, 1, 1, -1), 2);
  EXPECT_EQ(model.GetCell(0, 1, -1), "x");
  EXPECT_EQ(model.GetCell(1, 1, -1), "");
  EXPECT_EQ(model.GetCell(0, 2, -1), "1");
  // The fourth argument of InsertRow ends up as the edit column of the new row.
  EXPECT_EQ(model.GetZeile(1, nullptr)->EditCol, 1);
}

TEST_F(TableModelData, InsertRowRejectsBadArguments) {
  fill({{"A"}, {"1"}});
  // The three refusals are a row past the append position, a count of zero and a table that does
  // not exist. None of them may change the rows.
  EXPECT_EQ(model.InsertRow(model.CurTab->Rows + 1, nullptr, 1, -1, -1), -1);
  EXPECT_EQ(model.InsertRow(-1, nullptr, 0, -1, -1), -1);
  EXPECT_EQ(model.InsertRow(-1, nullptr, 1, -1, 4), -1);
  EXPECT_EQ(model.CurTab->Rows, 2);
}

// Runs out of memory after a number of row records.
class ExhaustedTableModel final : public TableModel {
 public:
  using TableModel::TableModel;
  // Large enough for building the table; the test lowers it just before the insertion that is to
  // fail.
  int recordsLeft = 1000;

 protected:
  std::unique_ptr<RowDef> newRowRecord() override {
    // The count is compared before it is lowered, so a value of 2 allows two records and the third
    // call throws, as does each call after it.
    if (recordsLeft-- <= 0) throw std::bad_alloc();
    return TableModel::newRowRecord();
  }
};

TEST_F(TableModelData, InsertRowOutOfMemoryReportsAndKeepsRowsInserted) {
  ScriptedUiServices ui;
  ExhaustedTableModel exhausted(metrics);
  exhausted.SetTabelle(2, 2, -1, 0);
  exhausted.FEndUpdate(false);
  exhausted.recordsLeft = 2;
  // Five rows are wanted but only two records can be made. The call reports failure with -1 and
  // still keeps those two, so 2 + 2 = 4 rows remain and Rows agrees with RowDefs.
  EXPECT_EQ(exhausted.InsertRow(-1, nullptr, 5, -1, -1), -1);
  EXPECT_EQ(exhausted.CurTab->Rows, 4);
  EXPECT_EQ(static_cast<int>(exhausted.CurTab->RowDefs.size()), 4);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Zeilen konnten nicht eingefügt werden,\nzu wenig oder zu fragmentierter Speicher!");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK);
}

TEST_F(TableModelData, DeleteRowMovesTheSelectionUpOrDropsIt) {
  fill({{"A"}, {"1"}, {"2"}});
  model.SetRow(2);
  // The selected row is deleted, so the selection moves to row 1. After the next deletion only the
  // title row is left, and it can't be selected.
  model.DeleteRow(2);
  EXPECT_EQ(model.CurTab->SelRow, 1);
  EXPECT_EQ(model.hint(), "1 Datensatz in der Tabelle");
  model.DeleteRow(1);
  EXPECT_EQ(model.CurTab->SelRow, -1);
  EXPECT_EQ(model.CurTab->Rows, 1);
  EXPECT_EQ(model.CurTab->RowsHeight, 18);
  EXPECT_EQ(model.GetCell(0, 0, -1), "A");
  EXPECT_EQ(model.GetStrings(0)->count(), 1u);
  model.DeleteRow(5);
  EXPECT_EQ(model.CurTab->Rows, 1);
}

TEST_F(TableModelData, ClearKeepsTitlesAndCountsNoRecords) {
  model.NeuerDatensatz = true;
  fill({{"Name", "Typ"}, {"K1", "S"}});
  EXPECT_EQ(model.CurTab->Rows, 3);
  model.Clear(false, -1);
  EXPECT_EQ(model.CurTab->Rows, 2);  // the title row and the new-record row
  EXPECT_EQ(model.GetCell(0, 0, -1), "Name");
  EXPECT_EQ(model.GetCell(1, 0, -1), "Typ");
  EXPECT_EQ(model.GetCell(0, 1, -1), "");
  EXPECT_EQ(model.hint(), "0 Datensätze in der Tabelle"_w1252);

  // With true the titles go too, and no new-record row is made. The table itself still exists with
  // 0 rows.
  model.Clear(true, -1);
  EXPECT_EQ(model.CurTab->Rows, 0);
  EXPECT_EQ(model.GetCell(0, 0, -1), "");
}

TEST_F(TableModelData, ClearDropsASelectionThatNoLongerExists) {
  fill({{"Name"}, {"K1"}, {"K2"}});
  model.SetRow(2);
  model.Clear(false, -1);
  // Only the title row is left: row 1 cannot stay selected.
  EXPECT_EQ(model.CurTab->SelRow, -1);
}

TEST_F(TableModelData, RecordCountHintCountsAllShownTables) {
  fill({{"A"}, {"1"}});
  EXPECT_EQ(model.hint(), "1 Datensatz in der Tabelle");
  model.SetTabelle(4, 1, -1, 1);
  model.FEndUpdate(false);
  // The hint adds up the tables: 1 record in table 0 and 4 - 1 = 3 in table 1.
  EXPECT_EQ(model.hint(), "4 Datensätze in der Tabelle"_w1252);
  model.CurTab->TableCols = 0;  // a chart counts no records
  model.FEndUpdate(false);
  EXPECT_EQ(model.hint(), "1 Datensatz in der Tabelle");
}

TEST_F(TableModelData, RecordCountHintNeverGoesNegative) {
  // Regression: with more fixed rows than rows (StdFixedRows 3 on the 2 rows
  // SetTabelle(0, ...) makes) the hint read "-1 Datensätze".
  model.StdFixedRows = 3;
  model.SetTabelle(0, 2, -1, 0);
  model.FEndUpdate(false);
  EXPECT_EQ(model.hint(), "0 Datensätze in der Tabelle"_w1252);
}

TEST_F(TableModelData, BulkUpdateDefersLayoutAndPaintingToItsEnd) {
  model.SetTabelle(3, 2, -1, 0);
  model.SetCell(1, 0, "ab\r\ncd");
  model.SetCell(1, 1, "x");
  // Even the line break, which changes a row's height, must not reach the observer during the bulk
  // update. FEndUpdate then sends a single relayout and invalidate for all the changes.
  EXPECT_TRUE(observer.calls.empty());
  model.FEndUpdate(false);
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"relayout", "invalidate"}));
  observer.calls.clear();
  model.SetCell(2, 1, "y");
  // Outside a bulk update a one-line text repaints just its row, logged as table:row.
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"drawRow 0:2"}));
  observer.calls.clear();
  model.SetCell(2, 0, "1\r2\r3");
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"relayout", "invalidate"}));
}

TEST_F(TableModelData, NewRecordRowAppendsTheNextOneUnlessRefused) {
  model.NeuerDatensatz = true;
  fill({{"Name"}, {"K1"}});
  ASSERT_EQ(model.CurTab->Rows, 3);
  // An empty text in the new-record row does not turn it into a record, so no further row is
  // appended.
  model.SetCell(2, 0, "");
  EXPECT_EQ(model.CurTab->Rows, 3);
  model.SetCell(2, 0, "K2");
  EXPECT_EQ(model.CurTab->Rows, 4);
  EXPECT_EQ(model.GetCell(0, 3, -1), "");
  // The new-record row itself is not counted.
  EXPECT_EQ(model.hint(), "2 Datensätze in der Tabelle"_w1252);

  model.SetRow(3);
  int calls = 0;
  // The handler runs after the text is stored and before the next row is appended, within an
  // update. Its nested SetCell therefore overwrites "K3", and calls stays at 1 because the nested
  // call does not enter the handler again. Setting enabled to false refuses the new row.
  model.OnNewRow = [&](int row, bool& enabled, int table) {
    ++calls;
    EXPECT_EQ(row, 3);
    EXPECT_EQ(table, 0);
    EXPECT_TRUE(model.Updating);
    // Setting a last row inside the handler appends nothing.
    model.SetCell(3, 0, "nested");
    enabled = false;
  };
  model.SetCell(3, 0, "K3");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(model.CurTab->Rows, 4);
  EXPECT_EQ(model.GetCell(0, 3, -1), "nested");
  EXPECT_FALSE(model.Updating);
  EXPECT_EQ(model.CurTab->SelRow, 3);

  // Without a handler the next row is appended by default.
  model.OnNewRow = nullptr;
  model.SetCell(3, 0, "K4");
  EXPECT_EQ(model.CurTab->Rows, 5);
  EXPECT_EQ(model.CurTab->SelRow, 3);  // the edited row stays selected
}

TEST_F(TableModelData, LazyRowDataIsFetchedOnceOnFirstRead) {
  // Bit 1 of the mask marks column 1 as lazy. Each row keeps its own mask, which is cleared once
  // its data has been fetched, so the second read does not call the handler.
  model.DatenCols = 0x2;
  fill({{"Nr", "Text", "Ort"}, {"1", "", "alt"}});
  int fetches = 0;
  model.OnGetDaten = [&](int row, StringList& texts, std::uint32_t mask, int table) {
    ++fetches;
    EXPECT_EQ(row, 1);
    EXPECT_EQ(mask, 0x2u);
    EXPECT_EQ(table, 0);
    EXPECT_EQ(texts.count(), 3u);
    // The handler gets the whole row but may return fewer texts. Column 2 then keeps its stored
    // "alt".
    texts.remove(2);  // a shortened list leaves the later columns alone
    texts[1] = "geholt";
  };
  EXPECT_EQ(model.GetDatenCols(1, -1), 2);
  EXPECT_EQ(model.GetCell(0, 1, -1), "1");  // column 0 is not lazy
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(model.GetCell(1, 1, -1), "geholt");
  EXPECT_EQ(model.GetCell(1, 1, -1), "geholt");
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(model.GetCell(2, 1, -1), "alt");
  EXPECT_EQ(model.GetDatenCols(1, -1), 0);
  EXPECT_FALSE(model.Updating);
  EXPECT_EQ(model.GetDatenCols(9, -1), 0);
}

TEST_F(TableModelData, EachLazyFetchHasItsOwnList) {
  // Regression: one OnGetDaten list served every call, so a handler that
  // read a lazy row of another model refilled the list under its own call
  // and the outer row took the inner row's texts. Each call has its own.
  TableModel other(metrics);
  other.DatenCols = 0x1;
  other.SetTabelle(2, 1, -1, 0);
  other.FEndUpdate(false);
  other.OnGetDaten = [](int, StringList& texts, std::uint32_t, int) { texts[0] = "innen"; };
  model.DatenCols = 0x1;
  fill({{"Titel"}, {""}});
  model.OnGetDaten = [&](int, StringList& texts, std::uint32_t, int) {
    // The outer text is written before the nested read. In the opposite order a shared list would
    // go unnoticed.
    texts[0] = "aussen";
    EXPECT_EQ(other.GetCell(0, 1, -1), "innen");
  };
  EXPECT_EQ(model.GetCell(0, 1, -1), "aussen");
  EXPECT_EQ(other.GetCell(0, 1, -1), "innen");
}

TEST_F(TableModelData, AddAndDeleteColumnKeepRowsAligned) {
  fill({{"A", "B"}, {"1", "2"}, {"3", "4"}});
  // AddCol returns the index of the new column. Each row gets an empty cell at its end, which
  // moves the start of row 2 from index 4 to 6; "3" must still be found there.
  EXPECT_EQ(model.AddCol(), 2);
  EXPECT_EQ(model.GetColCount(), 3);
  EXPECT_EQ(model.GetCell(2, 1, -1), "");
  EXPECT_EQ(model.GetCell(0, 2, -1), "3");
  model.SetCell(2, 2, "x");
  // Row 2 held "3", "4" and "x", so removing column 0 leaves "4" and "x", and the list shrinks to
  // 3 * 2 = 6 cells.
  model.DeleteCol(0);
  EXPECT_EQ(model.GetRealColCount(), 2);
  StringList row;
  model.GetRowCells(2, row);
  EXPECT_EQ(row.lines(), (std::vector<std::string>{"4", "x"}));
  EXPECT_EQ(model.GetStrings(0)->count(), 6u);
  model.DeleteCol(7);
  EXPECT_EQ(model.GetRealColCount(), 2);
}

TEST_F(TableModelData, ClearTabsRemovesOneTableOrAll) {
  fill({{"A"}, {"1"}});
  model.SetTabelle(2, 1, -1, 1);
  model.FEndUpdate(false);
  Tabdefinition* second = model.tableAt(1);
  // The second table moves to position 0 but keeps Number 1, so after a removal position and
  // Number can differ. The object itself stays valid.
  model.ClearTabs(0);
  EXPECT_EQ(model.tableCount(), 1);
  EXPECT_EQ(model.tableAt(0), second);
  EXPECT_EQ(second->Number, 1);  // numbers stay as made
  EXPECT_EQ(model.CurTab, second);
  // Here -1 stands for all tables and not for the current one.
  model.ClearTabs(-1);
  EXPECT_EQ(model.tableCount(), 0);
  EXPECT_EQ(model.CurTab, nullptr);
  EXPECT_EQ(model.GetColCount(), 0);
}

TEST_F(TableModelData, NewRecordLineTextSwitchesTheLine) {
  model.SetStrNeu("Neu");
  EXPECT_TRUE(model.NewRowLine);
  // "G" at 12 points bold: em 16, cell 20, + 2.
  EXPECT_EQ(model.NewLineHeight, 22);
  model.SetStrNeu("");
  EXPECT_FALSE(model.NewRowLine);
}

TEST_F(TableModelData, RowRecordsMoveAndStayValid) {
  fill({{"A"}, {"1"}, {"2"}});
  RowDef* last = model.GetZeile(2, nullptr);
  // Passing an existing record moves it to the given index, so Rows stays at 3 and the pointer
  // stays valid. Passing none with index -1 appends a new record.
  EXPECT_EQ(model.SetZeile(0, last, nullptr), last);
  EXPECT_EQ(model.GetZeile(0, nullptr), last);
  EXPECT_EQ(model.CurTab->Rows, 3);
  RowDef* added = model.SetZeile(-1, nullptr, nullptr);
  EXPECT_EQ(model.GetZeile(3, nullptr), added);
  EXPECT_EQ(model.CurTab->Rows, 4);
  EXPECT_EQ(model.GetZeile(4, nullptr), nullptr);
  // For GetZeile -1 is simply out of range and is not short for the last row.
  EXPECT_EQ(model.GetZeile(-1, nullptr), nullptr);
}

}  // namespace
}  // namespace kd::test
