// The query dialog of a placed symbol's own texts: its place beside the
// main window, the changed flag that decides what "OK" means, and "Zeile
// Löschen".
#include "dialogs/text_abfrage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "controls/table/icon_tab.h"

namespace kd {
namespace {

// The origin is the main window's corner plus half its size minus half of 376 by 266, then moved
// back onto the 1920 by 1080 screen. Left -900 gives -900 + 400 - 188 = -688, raised to 0; left
// 1500 gives 1712, lowered to 1544 so that the right edge still fits.
TEST(TextAbfragePlacement, CentredOnTheMainWindowAndKeptOnTheScreen) {
  const struct {
    const char* name;
    int left, top, width, height;
    DialogOrigin expected;
  } cases[] = {
      {"centred", 100, 50, 800, 600, {100 + 400 - 188, 50 + 300 - 133}},
      {"odd sizes halve whole", 0, 0, 377, 267, {188 - 188, 133 - 133}},
      {"left of the screen", -900, 10, 800, 600, {0, 177}},
      {"past the right and bottom edge", 1500, 900, 800, 600, {1920 - 376, 1080 - 266}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(CentredOnMainWindow(row.left, row.top, row.width, row.height, 376, 266, 1920, 1080), row.expected)
        << row.name;
  }
}

class TextAbfrageTest : public ::testing::Test {
 protected:
  // SetCell takes the row first, GetCell the column first: row 3, column 1 holds "31" and is read
  // as GetCell(1, 3, 0).
  TextAbfrageTest() {
    TIconTab& tab = *form.Tab;
    tab.SetTabelle(4, 3, 3, 0);
    for (unsigned row = 0; row < 4; ++row) {
      for (unsigned col = 0; col < 3; ++col) tab.SetCell(row, col, std::to_string(row * 10 + col));
    }
    tab.FEndUpdate(false);
    tab.SetEditCol(6, -1);
  }
  TTextAbfrage form;
};

TEST_F(TextAbfrageTest, OkCountsOnlyAfterAChange) {
  EXPECT_EQ(form.size(), QSize(376, 266));
  form.FormShow();
  form.Button1Click();
  EXPECT_EQ(form.result(), int(QDialog::Rejected));
  form.FormShow();
  form.TabCellChange();
  form.Button1Click();
  EXPECT_EQ(form.result(), int(QDialog::Accepted));
  // Showing the dialog again clears the flag, so a change from an earlier showing cannot make the
  // next OK count.
  form.FormShow();
  EXPECT_FALSE(form.changed);
}

TEST_F(TextAbfrageTest, DeletingARowEmptiesItsTextsButNeverOnTheLastRow) {
  form.Tab->SetRow(3);
  emit form.PopupMenu1->aboutToShow();
  EXPECT_FALSE(form.ZeileLschen1->isEnabled());
  // Called directly, past the disabled menu entry: the handler itself must refuse the last row
  // too.
  form.ZeileLschen1Click();
  EXPECT_FALSE(form.changed);
  EXPECT_EQ(form.Tab->GetCell(1, 3, 0), "31");

  form.Tab->SetRow(1);
  emit form.PopupMenu1->aboutToShow();
  EXPECT_TRUE(form.ZeileLschen1->isEnabled());
  form.ZeileLschen1->trigger();
  EXPECT_TRUE(form.changed);
  // The key stays; the rows below keep their places.
  EXPECT_EQ(form.Tab->GetCell(0, 1, 0), "10");
  EXPECT_EQ(form.Tab->GetCell(1, 1, 0), "");
  EXPECT_EQ(form.Tab->GetCell(2, 1, 0), "");
  EXPECT_EQ(form.Tab->GetCell(1, 2, 0), "21");
}

}  // namespace
}  // namespace kd
