// The arithmetic of list tables on sheets as tables of cases: column layouts,
// the widths and font fitted to measured texts, the continuation of a list
// over the sheets of its kind and the numbers of follow-on sheets.
#include "lists/list_table_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"

namespace kd {
namespace {

TEST(ListTableLayout, SimpleColumnWidths) {
  struct Case {
    std::uint8_t kind;
    bool newForm;
    int columns;
    int width;
    int rowHeight;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {3, true, 9, 2903, 50, {600, 300, 100, 500, 100, 203, 300, 100, 500}},
      {5, false, 5, 2000, 50, {400, 400, 400, 400, 400}},
      // The old form: the terminal symbol's column is one row high.
      {3, false, 8, 2000, 50, {278, 278, 278, 50, 278, 278, 278, 278}},
      {0, false, 3, 100, 10, {33, 33, 33}},
      {0, false, 0, 100, 10, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimpleColumnWidths(c.kind, c.newForm, c.columns, c.width, c.rowHeight), c.expected)
        << "kind " << int(c.kind) << " width " << c.width;
  }
}

TEST(ListTableLayout, BalancingMovesNoMoreThanLackedAndSpared) {
  struct Case {
    std::vector<int> widths;
    int needFirst;
    int needSecond;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{300, 500}, 400, 200, {400, 400}},  // the first lacks 100, the second spares 300
      {{300, 500}, 700, 200, {600, 200}},  // lacks 400, spares only 300
      {{300, 500}, 200, 600, {200, 600}},  // the second lacks 100
      {{300, 500}, 400, 600, {300, 500}},  // both lack: nothing to spare
      {{300, 500}, 250, 450, {300, 500}},  // both fit
  };
  for (const Case& c : cases) {
    std::vector<int> widths = c.widths;
    BalanceColumnPair(widths, 0, 1, c.needFirst, c.needSecond);
    EXPECT_EQ(widths, c.expected) << c.needFirst << "/" << c.needSecond;
  }
}

TEST(ListTableLayout, MeasuredWidthsShrinkAllButTheLastAndTheFontNeverBelowTen) {
  FittedWidths fitted = FitColumnWidths({600, 600, 1000}, 1100);
  EXPECT_DOUBLE_EQ(fitted.factor, 0.5);
  EXPECT_EQ(fitted.widths, (std::vector<int>{300, 300, 500}));
  fitted = FitColumnWidths({333, 333, 334}, 500);  // the last takes the rest
  EXPECT_EQ(fitted.widths, (std::vector<int>{166, 166, 168}));
  fitted = FitColumnWidths({100, 200}, 1000);  // room enough: as measured
  EXPECT_EQ(fitted.widths, (std::vector<int>{100, 200}));
  EXPECT_DOUBLE_EQ(FitColumnWidths({0, 0}, 1000).factor, 1.0);

  EXPECT_EQ(PaperFontHeight(50, 600), 118);
  EXPECT_EQ(PaperFontHeight(0, 600), 1);
  EXPECT_EQ(FittedFontHeight(118, 0.5), 76);
  EXPECT_EQ(FittedFontHeight(118, 0.05), 10);
  EXPECT_EQ(FittedFontHeight(118, 1.0), 118);
}

// A landscape installation whose page length along the list is 2000 (Breite
// 2100 less 50 left and right) with a 300 high title block: 31 rows a sheet.
class ContinuationTest : public ::testing::Test {
 protected:
  ContinuationTest() {
    installation.paperWidth = 2100;
    installation.paperHeight = 2970;
    installation.marginLeft = 50;
    installation.marginRight = 50;
    installation.titleBlock = std::make_unique<Schriftfelddefinition>();
    installation.titleBlock->height = 300;
  }
  Blattdefinition* sheet(std::uint8_t kind, std::uint32_t number, std::int64_t keys = 0) {
    auto* made = new Blattdefinition;
    made->kind = kind;
    made->number = number;
    made->kindOption = keys;
    made->previous = installation.lastSheet;
    if (installation.lastSheet != nullptr) {
      installation.lastSheet->next = made;
    } else {
      installation.sheets = made;
    }
    installation.lastSheet = made;
    ++installation.sheetCount;
    return made;
  }
  Anlagendefinition installation;
};

TEST_F(ContinuationTest, EachSheetStartsWhereTheSheetsOfItsKindBeforeEnded) {
  Blattdefinition* first = sheet(SheetKind::Sicherungsplan, 256);
  Blattdefinition* second = sheet(SheetKind::Sicherungsplan, 512);
  Blattdefinition* third = sheet(SheetKind::Sicherungsplan, 768);
  EXPECT_EQ(RowsPerFurtherSheet(nullptr, installation, *first, 4), 30);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *first, 4, 0), 0);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *second, 4, 0), 31);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *third, 4, 0), 61);
  EXPECT_EQ(RowsOnSheet(nullptr, installation, *second, 4, 31), 30);
  // A list the sheet's kind does not continue starts where the element says.
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *third, 5, 7), 7);
}

TEST_F(ContinuationTest, TerminalPlansContinueOnlyOverSheetsOfTheirStrip) {
  sheet(SheetKind::Klemmenplan, 256, 7);
  Blattdefinition* same = sheet(SheetKind::Klemmenplan, 512, 7);
  Blattdefinition* other = sheet(SheetKind::Klemmenplan, 768, 8);
  Blattdefinition* afterOther = sheet(SheetKind::Klemmenplan, 1024, 7);
  // n - 4 rows per sheet, then the three header rows: the last data row of a
  // sheet comes again at the top of the next.
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *same, 3, 0), 27 + 3);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *other, 3, 0), 0);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *afterOther, 3, 0), 0);
}

TEST_F(ContinuationTest, SheetIndexAndObjectListCountEveryBlockOfASheet) {
  // 31 rows are fewer than the sheets + 1: two blocks on a landscape index.
  for (int index = 0; index < 31; ++index) sheet(SheetKind::Schaltplan, 256u * (index + 3));
  Blattdefinition* index1 = sheet(SheetKind::Inhaltsverzeichnis, 256u * 40);
  Blattdefinition* index2 = sheet(SheetKind::Inhaltsverzeichnis, 256u * 41);
  EXPECT_EQ(RowsPerFurtherSheet(nullptr, installation, *index1, 1), 60);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *index2, 1, 0), 61);
  EXPECT_EQ(RowsOnSheet(nullptr, installation, *index1, 1, 31), 60);
  // Object list: (2970 - 120) / 800 = 3 blocks, capped by the sheet's table count.
  Blattdefinition* objects1 = sheet(SheetKind::Querverweise, 256u * 50, 2);
  Blattdefinition* objects2 = sheet(SheetKind::Querverweise, 256u * 51, 9);
  EXPECT_EQ(RowsPerFurtherSheet(nullptr, installation, *objects1, 2), 60);
  EXPECT_EQ(RowsPerFurtherSheet(nullptr, installation, *objects2, 2), 90);
  EXPECT_EQ(ContinuationStartRow(nullptr, installation, *objects2, 2, 30), 30 + 60 + 1);
}

TEST(FollowOnNumbering, StepFromTheNeighboursOfTheSameKind) {
  Blattdefinition previous;
  Blattdefinition sheet;
  Blattdefinition next;
  sheet.previous = &previous;
  sheet.next = &next;
  sheet.kind = previous.kind = next.kind = SheetKind::Sicherungsplan;
  previous.number = 4 * 256 + 255;
  sheet.number = 5 * 256;
  next.number = 5 * 256 + 10;
  EXPECT_EQ(FollowOnStep(sheet), 1u);
  previous.kind = SheetKind::Schaltplan;
  EXPECT_EQ(FollowOnStep(sheet), 10u);
  sheet.kind = next.kind = SheetKind::Klemmenplan;  // never from the next one: the next sub-number
  EXPECT_EQ(FollowOnStep(sheet), 1u);
  // A table of contents 0/a alone goes on at 0/b, not at 1.1.
  sheet.kind = SheetKind::Inhaltsverzeichnis;
  sheet.number = 1;
  sheet.previous = sheet.next = nullptr;
  EXPECT_EQ(FollowOnStep(sheet), 1u);
}

TEST(FollowOnNumbering, PlannedNumbersAndStops) {
  struct Case {
    std::uint32_t number;
    std::uint32_t step;
    std::optional<std::uint32_t> next;
    long long total;
    long long start;
    long long rows;
    bool sheetIndex;
    std::vector<std::uint32_t> numbers;
    FollowOnStop stop;
  };
  const Case cases[] = {
      {5 * 256, 256, std::nullopt, 75, 1, 30, false, {6 * 256, 7 * 256}, FollowOnStop::Done},
      {5 * 256, 1, std::nullopt, 75, 1, 30, false, {5 * 256 + 1, 5 * 256 + 2}, FollowOnStop::Done},
      {5 * 256, 256, 6 * 256, 75, 1, 30, false, {}, FollowOnStop::NumberTaken},
      {5 * 256, 256, 7 * 256, 75, 1, 30, false, {6 * 256}, FollowOnStop::NumberTaken},
      {5 * 256, 256, std::nullopt, 31, 1, 30, false, {}, FollowOnStop::Done},
      {5 * 256 + 254, 1, std::nullopt, 200, 1, 30, false, {5 * 256 + 255}, FollowOnStop::SubNumberLimit},
      // A table that shows no more than its header, and an index sheet of one row.
      {5 * 256, 256, std::nullopt, 75, 1, 0, false, {}, FollowOnStop::NoRows},
      {5 * 256, 256, std::nullopt, 75, 1, 1, true, {}, FollowOnStop::NoRows},
      // Index sheets: one row fewer on each further sheet.
      {5 * 256, 256, std::nullopt, 12, 1, 5, true, {6 * 256, 7 * 256}, FollowOnStop::Done},
  };
  for (const Case& c : cases) {
    const FollowOnPlan plan = PlanFollowOnSheets(c.number, c.step, c.next, c.total, c.start, c.rows, c.sheetIndex);
    EXPECT_EQ(plan.numbers, c.numbers) << c.number << " total " << c.total;
    EXPECT_EQ(plan.stop, c.stop) << c.number << " total " << c.total;
  }
  EXPECT_EQ(PlanFollowOnSheets(5 * 256, 256, 7 * 256, 75, 1, 30, false).blockingNumber, 7u * 256);
}

}  // namespace
}  // namespace kd
