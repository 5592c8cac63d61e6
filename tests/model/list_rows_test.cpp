// Rows and cells of generated list tables: natural order, duplicates,
// positions and cell texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/list_rows.h"

namespace kd::test {
namespace {

// Holds the head of one list, which InsertListRow changes through &rows. The destructor frees
// whatever is still linked there, so a test must not free such a row itself.
class ListRows : public ::testing::Test {
 protected:
  ~ListRows() override { freeList(rows); }

  // Adds the key as a cell only when the returned row has none. Without the duplicate flag an
  // equal key gives back the existing row, which would otherwise gain a second cell.
  ListenZeile* row(const char* key, bool duplicate = false) {
    ListenZeile* made = InsertListRow(&rows, key, duplicate, -1);
    if (made->cells == nullptr) AddListCell(made, key, nullptr, -1);
    return made;
  }
  // Gives one text per row in list order. A dash stands both for a row without cells and for a
  // first cell whose text is null.
  std::vector<std::string> firstCells() const {
    std::vector<std::string> texts;
    for (const ListenZeile* entry = rows; entry != nullptr; entry = entry->next) {
      texts.emplace_back(entry->cells != nullptr && entry->cells->text ? entry->cells->text.get() : "-");
    }
    return texts;
  }

  ListenZeile* rows = nullptr;
};

TEST_F(ListRows, NaturalOrderBehindTheHeaderRow) {
  // "Klemme" is inserted first and stays in front although "a" and "B" sort before it. Behind it
  // X1a, X2, x3 and X10 follow as 1, 2, 3, 10.
  for (const char* key : {"Klemme", "X10", "X2", "a", "X1a", "x3", "B"}) row(key);
  EXPECT_EQ(firstCells(), (std::vector<std::string>{"Klemme", "a", "B", "X1a", "X2", "x3", "X10"}));
}

TEST(ListOrder, ComparesDigitRunsAsNumbersAndFoldsCase) {
  struct Row {
    const char* key;
    const char* text;
    int expected;  // sign
  };
  const Row rows[] =
      {
          {"X2", "X10", -1},     {"X10", "X2", 1},  {"x3", "X3", 0}, {"X3", "x3", 0},
          {"X", "X1", -1},       {"X1", "X", 1},    {"Xa", "X1", 1}, {"", "", 0},
          {"K1.5", "K1.10", -1}, {"a", "a\xE4", 1},  // characters compare signed: a Windows-1252 letter sorts before
                                                     // the end
      };
  for (const Row& row : rows) {
    const int order = CompareListText(row.key, row.text);
    EXPECT_EQ((order > 0) - (order < 0), row.expected) << row.key << " / " << row.text;
  }
}

TEST_F(ListRows, EqualKeysJoinOrInsertInFront) {
  row("Titel");
  ListenZeile* x3 = row("X3");
  row("X4");
  // With case folded x3 equals X3, so this call returns the existing row. The next one sets the
  // duplicate flag and gets a new row, still without cells.
  EXPECT_EQ(InsertListRow(&rows, "x3", false, -1), x3);
  ListenZeile* second = InsertListRow(&rows, "x3", true, -1);
  EXPECT_NE(second, x3);
  EXPECT_EQ(second->next, x3);
  EXPECT_EQ(second->cells, nullptr);
  EXPECT_EQ(second->rowWord, 1);
  EXPECT_EQ(second->header, 0);
  EXPECT_EQ(second->level, 1);
  EXPECT_EQ(second->terminalPointId, 0u);
}

TEST_F(ListRows, RowsWithoutCellsArePassedAndEmptyTextsStopTheWalk) {
  row("Titel");
  InsertListRow(&rows, nullptr, false, -1);  // no cells: passed over
  ListenZeile* blank = InsertListRow(&rows, nullptr, false, -1);
  AddListCell(blank, "", nullptr, -1);  // a first cell without text
  row("A");
  // Row "A" passes the row without cells and stops before blank, so the first dash is the row
  // without cells and the second is blank.
  EXPECT_EQ(firstCells(), (std::vector<std::string>{"Titel", "-", "A", "-"}));
}

TEST_F(ListRows, PositionsInsertWithoutComparing) {
  row("erste");
  row("zweite");
  ListenZeile* front = InsertListRow(&rows, "zzz", false, 0);
  EXPECT_EQ(rows, front);
  ListenZeile* past = InsertListRow(&rows, nullptr, false, 99);
  EXPECT_EQ(lastInList(rows), past);
  // Positions count from 0. The list is front, erste, zweite, past, so position 2 lands between
  // erste and zweite.
  ListenZeile* middle = InsertListRow(&rows, nullptr, false, 2);
  EXPECT_EQ(rows->next->next, middle);
  EXPECT_EQ(InsertListRow(nullptr, "x", false, -1), nullptr);
}

TEST_F(ListRows, CellsCopyTheirTextWithBlanksForLineBreaks) {
  ListenZeile* line = InsertListRow(&rows, nullptr, false, -1);
  ListenZelle* first = AddListCell(line, "Motor\r\nPumpe", nullptr, -1);
  EXPECT_STREQ(first->text.get(), "Motor  Pumpe");
  // Carriage return and line feed each become one blank: 5 + 2 + 5 = 12.
  EXPECT_EQ(first->length, 12);
  ListenZelle* cut = AddListCell(line, "Schaltschrank", first, 7);
  EXPECT_STREQ(cut->text.get(), "Schalts");
  EXPECT_EQ(cut->length, 7);
  ListenZelle* empty = AddListCell(line, nullptr, nullptr, -1);
  EXPECT_EQ(empty->text, nullptr);
  EXPECT_EQ(empty->length, 0);
  // A length past the text's end stops at its end.
  ListenZelle* longer = AddListCell(line, "ab", empty, 40);
  EXPECT_STREQ(longer->text.get(), "ab");
  EXPECT_EQ(longer->length, 2);
  // A given cell that is not the last does not cut the row short.
  ListenZelle* tail = AddListCell(line, "Ende", first, -1);
  EXPECT_EQ(longer->next, tail);
  EXPECT_EQ(listLength(line->cells), 5);
  EXPECT_EQ(AddListCell(nullptr, "x", nullptr, -1), nullptr);
}

}  // namespace
}  // namespace kd::test
