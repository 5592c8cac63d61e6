/*
 * Checks a table of strings whose cells live in one flat list, cell (row, col) at index row *
 * ColCount + col. That list may be shorter than the counted grid, so the tests look at the row
 * count and the list length separately. Row 0 holds the titles and record n is row n + 1, with -1
 * standing for no current record. Set_Tab has to give the size before SetCell can store anything.
 * Each test builds its own table, then follows how writing, clearing, inserting, deleting and
 * searching move the counts, the stored strings and the current record.
 */
#include "controls/table/string_tab.h"

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"

namespace kd::test {
namespace {

// A table of the given rows (row 0 the titles) set cell by cell.
TStringTab filled(const std::vector<std::vector<std::string>>& rows) {
  TStringTab tab;
  // The first row fixes the column count, so the list must not be empty. Cells of a longer later
  // row would be out of range and ignored; a shorter one leaves its last cells unset.
  tab.Set_Tab(static_cast<unsigned>(rows.size()), static_cast<unsigned>(rows.front().size()));
  for (unsigned row = 0; row < rows.size(); ++row)
    for (unsigned col = 0; col < rows[row].size(); ++col) tab.SetCell(row, col, rows[row][col]);
  return tab;
}

TEST(StringTab, SetTabBoundsTheRowCountAndForgetsTheRecord) {
  struct Case {
    const char* name;
    int minimum;
    int maximum;
    unsigned rows;
    int expected;
  };
  const Case cases[] = {
      {"maximum caps", 0, 50, 80, 50},
      {"minimum raises", 5, -1, 2, 5},
      {"maximum 0 means none", 0, 0, 80, 80},
      {"within bounds", 2, 10, 4, 4},
  };
  for (const Case& c : cases) {
    TStringTab tab;
    tab.MinimumRows = c.minimum;
    tab.MaximumRows = c.maximum;
    tab.Set_Tab(9, 2);
    // Gives the table a stored string and a current record, so that the second Set_Tab has
    // something to forget; without it the last two checks would hold anyway.
    tab.SetCell(1, 0, "x");
    tab.Set_Tab(c.rows, 3);
    EXPECT_EQ(tab.RowCount(), c.expected) << c.name;
    EXPECT_EQ(tab.ColCount(), 3) << c.name;
    EXPECT_EQ(tab.RecordRow(), -1) << c.name;
    EXPECT_TRUE(tab.GetStrings()->empty()) << c.name;
  }
}

TEST(StringTab, SetCellPadsMissingCellsAndMakesTheFirstRecordCurrent) {
  TStringTab tab;
  tab.Set_Tab(3, 3);
  tab.SetCell(0, 0, "Titel");
  EXPECT_EQ(tab.RecordRow(), -1) << "a title does not make a record current";
  tab.Clear(false);
  tab.Set_Tab(3, 3);
  tab.SetCell(2, 1, "B");
  // Cell (2, 1) of three columns has index 2 * 3 + 1 = 7, so the seven entries before it are
  // filled with empty strings and nothing is stored after it.
  ASSERT_EQ(tab.GetStrings()->count(), 8u);
  for (std::size_t index = 0; index < 7; ++index) EXPECT_EQ((*tab.GetStrings())[index], "");
  EXPECT_EQ((*tab.GetStrings())[7], "B");
  // The write went to row 2, which is record 1, yet the record made current is the first one.
  EXPECT_EQ(tab.RecordRow(), 0);
  EXPECT_EQ(tab.GetCell(2, 1), "B");
  EXPECT_EQ(tab.GetRecordCell(1), "") << "record 0 is row 1";

  tab.SetCell(1, 1, "A");  // replaces an existing entry
  EXPECT_EQ(tab.GetRecordCell(1), "A");
  tab.SetZeile(1);
  EXPECT_EQ(tab.GetRecordCell(1), "B");
}

TEST(StringTab, OutOfRangeWritesAreIgnoredAndReadsGiveEmpty) {
  TStringTab tab;
  tab.SetCell(0, 0, "nichts");  // no rows yet
  EXPECT_TRUE(tab.GetStrings()->empty());
  tab.Set_Tab(2, 2);
  tab.SetCell(2, 0, "zu tief");
  tab.SetCell(1, 2, "zu breit");
  // Taken as a signed number this row would be -1 and slip below the row count, so the bound has
  // to be compared unsigned.
  tab.SetCell(0xFFFFFFFFu, 0, "ohne Vorzeichen");
  EXPECT_TRUE(tab.GetStrings()->empty());
  EXPECT_EQ(tab.RecordRow(), -1);
  tab.SetCell(1, 1, "x");
  EXPECT_EQ(tab.GetCell(1, 2), "") << "column beyond ColCount";
  EXPECT_EQ(tab.GetCell(5, 0), "") << "beyond the strings";
  EXPECT_EQ(tab.GetRecordCell(2), "");
  // Cell (1, 1) still holds "x"; the read gives empty because no record is current any more.
  tab.SetZeile(-1);
  EXPECT_EQ(tab.GetRecordCell(1), "");
}

TEST(StringTab, SetZeileAcceptsOnlyExistingRecords) {
  TStringTab tab;
  tab.Set_Tab(3, 1);  // records 0 and 1
  // The order matters: record 2 is asked for while record 1 is current, which shows that a missing
  // record drops the current one instead of leaving it in place.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}, {-5, -1}};
  for (auto [record, expected] : cases) {
    tab.SetZeile(record);
    EXPECT_EQ(tab.RecordRow(), expected) << record;
  }
  EXPECT_EQ(tab.GetRowCount(true), 3);
  EXPECT_EQ(tab.GetRowCount(false), 2);
}

TEST(StringTab, ClearKeepsTheTitleRowCountedUnlessAll) {
  TStringTab tab = filled({{"A", "B"}, {"1", "2"}, {"3", "4"}});
  tab.Clear(false);
  EXPECT_EQ(tab.RowCount(), 1);
  EXPECT_EQ(tab.ColCount(), 2);
  EXPECT_TRUE(tab.GetStrings()->empty());
  EXPECT_EQ(tab.GetCell(0, 0), "");
  EXPECT_EQ(tab.RecordRow(), -1);
  tab.Clear(true);
  EXPECT_EQ(tab.RowCount(), 0);
  EXPECT_EQ(tab.ColCount(), 0);
  tab.Clear(false);
  EXPECT_EQ(tab.RowCount(), 0) << "an empty table stays empty";
}

TEST(StringTab, InsertRowTakesCellsInOrderBeforeTheRow) {
  TStringTab tab = filled({{"A", "B", "C"}, {"a1", "b1", "c1"}});
  const StringList cells("x1\ny1\nz1\nx2\ny2\nz2");
  // The six strings fill two rows of three from flat index 1 * 3 = 3, and the old row 1 moves down
  // to row 3.
  EXPECT_EQ(tab.InsertRow(1, &cells, 2), 1);
  EXPECT_EQ(tab.RowCount(), 4);
  const char* expected[4][3] = {{"A", "B", "C"}, {"x1", "y1", "z1"}, {"x2", "y2", "z2"}, {"a1", "b1", "c1"}};
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned col = 0; col < 3; ++col) EXPECT_EQ(tab.GetCell(row, col), expected[row][col]) << row << col;

  const StringList shortCells("e");
  EXPECT_EQ(tab.InsertRow(-1, &shortCells, 1), 4) << "-1 appends";
  EXPECT_EQ(tab.GetCell(4, 0), "e");
  EXPECT_EQ(tab.GetCell(4, 1), "");
  EXPECT_EQ(tab.GetStrings()->count(), 15u) << "missing entries are stored empty";
  EXPECT_EQ(tab.InsertRow(2, nullptr, 1), 2);
  EXPECT_EQ(tab.GetCell(2, 0), "");
  EXPECT_EQ(tab.GetCell(3, 0), "x2");
}

TEST(StringTab, InsertRowBeyondTheStringsOnlyCountsRows) {
  TStringTab tab;
  tab.Set_Tab(4, 3);
  tab.SetCell(1, 0, "a");
  EXPECT_EQ(tab.InsertRow(-1, nullptr, 2), 4);
  EXPECT_EQ(tab.RowCount(), 6);
  // Only indexes 0 to 3 are stored, while row 4 would begin at index 12, so the two blank rows
  // need no entries.
  EXPECT_EQ(tab.GetStrings()->count(), 4u);
  const StringList empty;
  EXPECT_EQ(tab.InsertRow(6, &empty, 1), 6);
  EXPECT_EQ(tab.GetStrings()->count(), 4u);
  const StringList one("z");
  EXPECT_EQ(tab.InsertRow(7, &one, 1), 7) << "with cells the list is padded";
  // Row 7 begins at index 21: the list is padded from 4 to 21 entries, then takes "z" and two
  // empty cells, which makes 24.
  EXPECT_EQ(tab.GetStrings()->count(), 24u);
  EXPECT_EQ(tab.GetCell(7, 0), "z");
}

TEST(StringTab, InsertRowRefusesBadPositionsAndCounts) {
  TStringTab tab;
  tab.Set_Tab(2, 2);
  // Row 2 would still be valid as the place after the last row, so 3 is the first one refused; of
  // the negative rows only -1 means append.
  const std::pair<int, int> cases[] = {{3, 1}, {0, 0}, {1, -2}, {-2, 1}};
  for (auto [row, count] : cases) {
    EXPECT_EQ(tab.InsertRow(row, nullptr, count), -1) << row << " " << count;
    EXPECT_EQ(tab.RowCount(), 2);
  }
}

TEST(StringTab, DeleteRowRemovesARecordAndMovesTheCurrentOne) {
  TStringTab tab = filled({{"T"}, {"r0"}, {"r1"}, {"r2"}});
  tab.DeleteRow(0);
  tab.DeleteRow(-1);
  tab.DeleteRow(4);
  EXPECT_EQ(tab.RowCount(), 4) << "title, negative and missing rows stay";

  // Record 1 is row 2, so the next call deletes the current record itself and the one before it
  // becomes current.
  tab.SetZeile(1);
  tab.DeleteRow(2);  // record 1, the current one
  EXPECT_EQ(tab.RowCount(), 3);
  EXPECT_EQ(tab.RecordRow(), 0);
  EXPECT_EQ(tab.GetRecordCell(0), "r0");
  EXPECT_EQ(tab.GetCell(2, 0), "r2");

  tab.DeleteRow(2);  // after the current record: it stays
  EXPECT_EQ(tab.RecordRow(), 0);
  tab.DeleteRow(1);
  EXPECT_EQ(tab.RecordRow(), -1) << "record 0 deleted";
  EXPECT_EQ(tab.RowCount(), 1);
  EXPECT_EQ(tab.GetCell(0, 0), "T");
}

TEST(StringTab, DeleteRowOfMissingCellsOnlyCountsDown) {
  TStringTab tab;
  tab.Set_Tab(5, 2);
  tab.SetCell(1, 0, "a");  // strings end in row 1
  // Row 3 would begin at index 6, but the list ends after index 2, so there is nothing to remove
  // from it.
  tab.DeleteRow(3);
  EXPECT_EQ(tab.RowCount(), 4);
  EXPECT_EQ(tab.GetStrings()->count(), 3u);
  EXPECT_EQ(tab.GetCell(1, 0), "a");
}

TEST(StringTab, FindRowPrefersAnExactHitOverAFoldedPrefix) {
  const std::string upper(std::string("M"_w1252) + std::string("ÜLLER"_w1252));
  const std::string lower("müll"_w1252);
  TStringTab tab = filled({{"Name"}, {"Meier"}, {upper}, {"Schulz"}});
  SuchResult result;
  EXPECT_EQ(tab.FindRow(lower, 0, 1, false, &result), 2);
  EXPECT_EQ(result.Row, 2);
  // All four characters of the search text match, and the six-character cell has two left over,
  // which is Rest.
  EXPECT_EQ(result.Matched, 4);
  EXPECT_EQ(result.Rest, 2);
  EXPECT_EQ(tab.FindRow(lower, 0, 1, true, nullptr), -1) << "exact only";

  tab.InsertRow(-1, nullptr, 1);
  tab.SetCell(4, 0, "MÜLL"_w1252);
  result = SuchResult{};
  // The prefix hit in row 2 comes first but must not end the search, since the exact hit in row 4
  // wins.
  EXPECT_EQ(tab.FindRow(lower, 0, 1, false, &result), 4);
  EXPECT_EQ(result.Matched, 4);
  EXPECT_EQ(result.Rest, 0);
  EXPECT_EQ(tab.FindRow(lower, 0, 1, true, nullptr), 4);
}

TEST(StringTab, FindRowFoldsAsciiLettersAndTheThreeUmlauts) {
  TStringTab tab = filled({{"T"}, {"@b"}, {std::string("ÄÖ"_w1252)}, {"[x"}});
  EXPECT_EQ(tab.FindRow("`B", 0, 1, true, nullptr), 1) << "the grave accent folds onto @";
  EXPECT_EQ(tab.FindRow("äö"_w1252, 0, 1, true, nullptr), 2);
  // Folding takes 32 off a code, as from 96 to 64 for the grave accent. Were 123 included it would
  // become 91, the "[" of row 4, and this search would hit.
  EXPECT_EQ(tab.FindRow("{X", 0, 1, true, nullptr), -1) << "{ (123) is not folded";
  EXPECT_EQ(tab.FindRow("ß"_w1252, 0, 1, false, nullptr), -1);
}

TEST(StringTab, FindRowWrapsOnceAndTheFirstPrefixFromTheStartWins) {
  TStringTab tab = filled({{"T"}, {"Abend"}, {"Anton"}, {"Bert"}, {"Axel"}});
  SuchResult result;
  EXPECT_EQ(tab.FindRow("a", 0, 3, false, &result), 4) << "from row 3 on, Axel comes first";
  EXPECT_EQ(tab.FindRow("ab", 0, 3, false, &result), 1) << "wrapped to row 1";
  EXPECT_EQ(tab.FindRow("a", 0, 9, false, nullptr), 1) << "a start beyond the rows begins at row 1";
  tab.SetZeile(2);  // record 2 is row 3; the search starts at row 2
  // Row 2 is the telling answer: a search from row 1 would give Abend in 1, and one from row 3
  // would give Axel in 4.
  EXPECT_EQ(tab.FindRow("a", 0, -1, false, nullptr), 2);
  EXPECT_EQ(tab.FindRow("T", 0, 1, false, nullptr), -1) << "the title row is not searched";
  result = SuchResult{7, 7, 7};
  EXPECT_EQ(tab.FindRow("x", 0, 1, false, &result), -1);
  EXPECT_EQ(result.Row, 7) << "result untouched when nothing was found";
}

}  // namespace
}  // namespace kd::test
