/*
 * Drives TKalender through month setup, mouse clicks and buttons, then compares its grid, entry
 * list, callbacks and drawing with dates worked out by hand. The grid has 42 cells in six rows
 * that begin on Monday, and days of the neighbouring months fill the cells around the month. In
 * marker mode a click sets a mark, and runs of marked days become entries; after
 * Setze_Modus(false) a click reports a day through onDaySelected instead. Init has to come before
 * the first click, because it fixes which date a cell stands for.
 */
#include "controls/input/calendar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QListWidget>
#include <array>
#include <cstring>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Entry = std::array<int, 5>;

// An entry takes five bytes: week, first day, its month, last day, its month. A week byte of 0
// ends the list. The bound is tested before the byte is read, so a full list without a terminator
// is not overrun.
std::vector<Entry> entriesOf(TKalender& calendar) {
  std::vector<Entry> result;
  const auto* list = reinterpret_cast<const unsigned char*>(calendar.Get_Daten());
  for (int e = 0; e < TKalender::kMaxEntries && list[e * 5] != 0; ++e) {
    result.push_back({list[e * 5], list[e * 5 + 1], list[e * 5 + 2], list[e * 5 + 3], list[e * 5 + 4]});
  }
  return result;
}

// A click in the middle of grid cell (row, column), both counted from 0.
void clickCell(TKalender& calendar, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
  // The day cells start right of a 22 pixel week column and below a 20 pixel heading. Row 1,
  // column 2 gives the point (71, 45).
  calendar.ZFMouseDown(button, 22 + 22 * column + 5, 20 + 20 * row + 5);
}

// Whole day number, the form in which onDaySelected reports a day. The encodeDate result is
// dereferenced untested, so pass only dates that exist.
int days(int year, int month, int day) {
  return static_cast<int>(*encodeDate(year, month, day));
}

TEST(TKalender, MonthBeginningOnMondayShowsAWholePreviousWeekFirst) {
  TKalender calendar;
  calendar.Init(2026, 6, 0, nullptr);  // 1 June 2026 is a Monday
  // vorEnde is the last cell before the month and nachAnfang the first one after it. With 30 days
  // in June that is 6 + 30 + 1 = 37.
  EXPECT_EQ(calendar.vorEnde(), 6);
  EXPECT_EQ(calendar.nachAnfang(), 37);
  const std::array<int, 8> firstCells = {25, 26, 27, 28, 29, 30, 31, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(calendar.tage()[i], firstCells[i]) << i;
  EXPECT_EQ(calendar.tage()[36], 30);
  EXPECT_EQ(calendar.tage()[37], 1);
  EXPECT_EQ(calendar.tage()[41], 5);
  EXPECT_EQ(calendar.title(), QString::fromUtf8("Juni 2026"));
  EXPECT_EQ(calendar.wochen()[0], 22);
  EXPECT_EQ(calendar.wochen()[5], 27);
}

TEST(TKalender, NonLeapFebruaryFromMondayFillsFourRows) {
  TKalender calendar;
  calendar.Init(2027, 2, 0, nullptr);
  EXPECT_EQ(calendar.vorEnde(), 6);
  EXPECT_EQ(calendar.nachAnfang() - calendar.vorEnde() - 1, 28);
  EXPECT_EQ(calendar.tage()[7], 1);
  EXPECT_EQ(calendar.tage()[34], 28);
  EXPECT_EQ(calendar.tage()[35], 1);
  // The first row holds 25 to 31 January, which is week 4, and the last holds 1 to 7 March, week
  // 9.
  const std::array<int, 6> weeks = {4, 5, 6, 7, 8, 9};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(calendar.wochen()[r], weeks[r]);
  calendar.Init(2026, 3, 0, nullptr);
  EXPECT_EQ(calendar.title(), QString::fromUtf8("März 2026"));
}

TEST(TKalender, WeekRowsAcrossTheYearEndFollowIso) {
  TKalender calendar;
  calendar.Init(2026, 12, 0, nullptr);  // 2026 has 53 weeks
  // Row 4 runs from 28 December to 3 January and still counts as week 53; row 5 starts on 4
  // January with week 1. The January grid below opens with that same week 53.
  const std::array<int, 6> december = {49, 50, 51, 52, 53, 1};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(calendar.wochen()[r], december[r]) << r;
  calendar.Init(2027, 1, 0, nullptr);
  const std::array<int, 6> january = {53, 1, 2, 3, 4, 5};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(calendar.wochen()[r], january[r]) << r;
}

TEST(TKalender, WeekNumberOfMondaysIsIso8601) {
  // The year passed in is that of the Monday, not that of its week: 29 December 2025 goes in with
  // 2025 and gives 1, because the Thursday of that week is 1 January 2026.
  struct Case {
    int year, month, day, expected;
  };
  const Case cases[] = {
      {2027, 1, 4, 1},    // 1 January 2027 is a Friday
      {2025, 12, 29, 1},  // 31 December 2025 is a Wednesday
      {2026, 12, 28, 53}, {2020, 12, 28, 53}, {2024, 12, 30, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TKalender::Get_Kalenderwoche(c.year, *encodeDate(c.year, c.month, c.day)), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
  // 1 January 1990 is a Monday, so steps of seven days stay on Mondays. QDate::weekNumber follows
  // ISO 8601 and serves as the reference.
  for (QDate monday(1990, 1, 1); monday.year() < 2060; monday = monday.addDays(7)) {
    const double date = *encodeDate(monday.year(), monday.month(), monday.day());
    ASSERT_EQ(TKalender::Get_Kalenderwoche(monday.year(), date), monday.weekNumber())
        << monday.toString().toStdString();
  }
}

TEST(TKalender, MarkedRunsBecomeEntriesSplitAtTheWeekEnd) {
  TKalender calendar;
  int changes = 0;
  calendar.onMarksChanged = [&] { ++changes; };
  calendar.Init(2026, 6, 0, nullptr);
  // Column 3 is left out, so 4 June stays unmarked and parts the row into 1 to 3 June and 5 to 7
  // June.
  for (int column : {0, 1, 2, 4, 5, 6}) clickCell(calendar, 1, column);
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{23, 1, 6, 3, 6}, {23, 5, 6, 7, 6}}));
  // Bit n of gezeigt is set when entry n has days in the grid on show.
  EXPECT_EQ(calendar.gezeigt(), 0b11u);

  // A run that ends on a Sunday closes there; one that starts on a Sunday
  // goes on into the next week.
  calendar.Del_Eintraege();
  EXPECT_TRUE(entriesOf(calendar).empty());
  clickCell(calendar, 1, 6);
  clickCell(calendar, 2, 0);
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{23, 7, 6, 8, 6}}));
}

TEST(TKalender, WeekColumnMarksTheRowThenUnmarksIt) {
  TKalender calendar;
  calendar.Init(2026, 6, 0, nullptr);
  clickCell(calendar, 1, 3);
  // y = 45 falls in row 1. The row already holds one mark, 4 June, and the click must fill up the
  // rest instead of flipping each cell.
  calendar.ZFMouseDown(Qt::LeftButton, 10, 45);
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{23, 1, 6, 7, 6}}));
  calendar.ZFMouseDown(Qt::LeftButton, 10, 45);
  EXPECT_TRUE(entriesOf(calendar).empty());
  // The title row is not part of the grid.
  calendar.ZFMouseDown(Qt::LeftButton, 50, 20);
  EXPECT_TRUE(entriesOf(calendar).empty());
}

TEST(TKalender, EntriesSurviveNavigationAndSpanMonths) {
  TKalender calendar;
  calendar.Init(2026, 6, 0, nullptr);
  for (int column : {5, 6}) clickCell(calendar, 0, column);  // 30 and 31 May
  for (int column : {0, 1}) clickCell(calendar, 1, column);  // 1 and 2 June
  // The four days follow each other without a gap, yet 31 May is a Sunday, so the run closes there
  // and 1 June opens a new entry in week 23.
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{22, 30, 5, 31, 5}, {23, 1, 6, 2, 6}}));

  calendar.SpeedButton2Click();
  EXPECT_EQ(calendar.Get_Monat(), 7);
  // The July grid starts on 29 June, so neither entry reaches into it.
  EXPECT_EQ(calendar.gezeigt(), 0u);
  clickCell(calendar, 2, 0);  // 13 July
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{22, 30, 5, 31, 5}, {23, 1, 6, 2, 6}, {29, 13, 7, 13, 7}}));

  calendar.SpeedButton1Click();
  EXPECT_EQ(calendar.Get_Monat(), 6);
  // The June grid ends on 5 July. The entry for 13 July, bit 2, is kept but not shown, while the
  // marks of the other two are rebuilt from their entries.
  EXPECT_EQ(calendar.gezeigt(), 0b011u);
  for (int cell : {5, 6, 7, 8}) EXPECT_TRUE(calendar.marken()[cell]) << cell;
  EXPECT_FALSE(calendar.marken()[9]);
  EXPECT_FALSE(calendar.marken()[36]);

  // Clearing the marks drops the entries shown in this grid only.
  calendar.Del_Marker(true);
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{29, 13, 7, 13, 7}}));
}

TEST(TKalender, TenSeparateDaysKeepNineEntriesAndWarn) {
  test::ScriptedUiServices ui;
  TKalender calendar;
  calendar.Init(2026, 6, 0, nullptr);
  // No two of these days touch, so each would need an entry of its own. The last cell, (4, 0), is
  // index 28, which is 22 June.
  const std::array<std::pair<int, int>, 10> cells = {
      {{1, 0}, {1, 2}, {1, 4}, {2, 0}, {2, 2}, {2, 4}, {3, 0}, {3, 2}, {3, 4}, {4, 0}}};
  for (const auto& [row, column] : cells) clickCell(calendar, row, column);
  EXPECT_EQ(entriesOf(calendar).size(), 9u);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Zu viele Bereitschaftseinträge im Kalender! Ich kann maximal nur 9 Einträge verarbeiten.\n"
            "Alle Einträge darüber wurden gelöscht");
  EXPECT_EQ(ui.messages()[0].caption, "Kann ich nicht!");
  EXPECT_EQ(ui.messages()[0].flags, static_cast<unsigned>(MB_OK));
  EXPECT_FALSE(calendar.marken()[28]);  // the tenth mark is gone
  // Nine entries of five bytes make 45. Copying the full list must not raise the warning a second
  // time.
  char copy[45] = {};
  calendar.Get_Eintraege(copy, 9);
  EXPECT_EQ(std::memcmp(copy, calendar.Get_Daten(), 45), 0);
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(TKalender, YearEdgeClickIsRefusedWhenBlockedOrEntriesExist) {
  TKalender calendar;
  calendar.Setze_Modus(false);
  std::vector<std::pair<int, bool>> reports;
  calendar.onDaySelected = [&](int d, bool right) { reports.emplace_back(d, right); };

  calendar.Init(2027, 1, 0, nullptr);  // first row: 28..31 December 2026
  calendar.Setze_JahresBlock(true);
  EXPECT_FALSE(calendar.previousEnabled());
  // This cell is 29 December 2026, so following the click would leave the year. A refused click
  // still calls onDaySelected, with day 0.
  clickCell(calendar, 0, 1);
  EXPECT_EQ(calendar.Get_Monat(), 1);

  calendar.Setze_JahresBlock(false);
  // Week 5, from 1 to 3 February. The bytes not given are zero, which ends the list after this
  // entry.
  const char entry[45] = {5, 1, 2, 3, 2};
  calendar.Setze_Daten(entry);
  clickCell(calendar, 0, 1);
  EXPECT_EQ(calendar.Get_Monat(), 1);
  EXPECT_EQ(calendar.Get_Jahr(), 2027);

  calendar.Del_Eintraege();
  clickCell(calendar, 0, 1, Qt::RightButton);
  EXPECT_EQ(calendar.Get_Monat(), 12);
  EXPECT_EQ(calendar.Get_Jahr(), 2026);
  clickCell(calendar, 2, 2);  // 16 December 2026, no move
  EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{
                         {0, false}, {0, false}, {days(2026, 12, 29), true}, {days(2026, 12, 16), false}}));
  // Clicks in the week column are ignored in the selection mode.
  calendar.ZFMouseDown(Qt::LeftButton, 22, 45);
  EXPECT_EQ(reports.size(), 4u);
}

TEST(TKalender, ButtonsAtTheYearEdge) {
  TKalender calendar;
  calendar.Init(2026, 12, 0, nullptr);
  EXPECT_TRUE(calendar.nextEnabled());
  clickCell(calendar, 1, 0);
  // A second Init works out the button states again, now with an entry for 7 December present.
  // Going back stays possible because November is in the same year.
  calendar.Init(2026, 12, 0, nullptr);
  EXPECT_FALSE(calendar.nextEnabled());
  EXPECT_TRUE(calendar.previousEnabled());
  // The handler is called directly, past the disabled button, so it has to refuse the move itself.
  calendar.SpeedButton2Click();
  EXPECT_EQ(calendar.Get_Monat(), 12);
  calendar.Del_Eintraege();
  EXPECT_TRUE(calendar.nextEnabled());
  calendar.Setze_JahresBlock(true);
  EXPECT_FALSE(calendar.nextEnabled());
  calendar.SpeedButton2Click();
  EXPECT_EQ(calendar.Get_Jahr(), 2026);
  calendar.Setze_JahresBlock(false);
  calendar.SpeedButton2Click();
  EXPECT_EQ(calendar.Get_Jahr(), 2027);
  EXPECT_EQ(calendar.Get_Monat(), 1);
}

TEST(TKalender, DecemberRunInNextYearsWeekIsFlagged) {
  TKalender calendar;
  calendar.Init(2025, 12, 0, nullptr);  // 29..31 December 2025 lie in week 1 of 2026
  clickCell(calendar, 5, 0);
  // 0x41 is week 1 with 0x40 added, the flag for a December run whose week belongs to the next
  // year.
  EXPECT_EQ(entriesOf(calendar), (std::vector<Entry>{{0x41, 29, 12, 29, 12}}));
  calendar.Init(2025, 12, 0, nullptr);
  // Row 5, column 0 is cell 5 * 7 + 0 = 35. The flagged entry must lead back to the same December
  // day.
  EXPECT_TRUE(calendar.marken()[35]);
  calendar.Init(2025, 11, 0, nullptr);
  EXPECT_EQ(calendar.gezeigt(), 0u);
}

TEST(TKalender, DateAndTodayInSelectionMode) {
  // The clock is replaced before the calendar exists, so the text for today cannot depend on the
  // real date.
  FakeClock clock(*encodeDate(2026, 12, 14));
  ScopedClock scoped(clock);
  TKalender calendar;
  EXPECT_TRUE(calendar.markiermodus());
  EXPECT_FALSE(calendar.heuteVisible());
  calendar.Setze_Modus(false);
  EXPECT_TRUE(calendar.heuteVisible());
  EXPECT_EQ(calendar.heuteText(), QStringLiteral("   Heute: 14.12.2026"));

  calendar.Setze_Datum(*encodeDate(2026, 3, 9));
  EXPECT_EQ(calendar.Get_Monat(), 3);
  EXPECT_EQ(calendar.tagNr(), 9);
  EXPECT_EQ(calendar.Get_Datum(), *encodeDate(2026, 3, 9));
  // The fraction 0.75 is 18:00; only the whole day is kept.
  calendar.Setze_Datum(*encodeDate(2026, 3, 21) + 0.75);
  EXPECT_EQ(calendar.Get_Datum(), *encodeDate(2026, 3, 21));
  // Day 0 means that no day is selected, and Get_Datum then returns 0.
  calendar.Init(2026, 4, 0, nullptr);
  EXPECT_EQ(calendar.Get_Datum(), 0.0);
}

TEST(TKalender, PaintsSelectedDayAndMarks) {
  FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Picture, 96, DeviceSize{178, 141}, metrics);
  TKalender calendar;
  calendar.setGridCanvas(&canvas);
  calendar.Setze_Modus(false);
  calendar.Init(2026, 6, 3, nullptr);

  // textAt hands out pointers into this vector, so it must stay alive and unchanged while they are
  // in use.
  std::vector<CanvasRecord> texts = canvas.recordsOf(CanvasOp::TextOut);
  auto textAt = [&](int x, int y) -> const CanvasRecord* {
    for (const CanvasRecord& r : texts)
      if (r.points[0].x == x && r.points[0].y == y) return &r;
    return nullptr;
  };
  ASSERT_NE(textAt(2, 2), nullptr);
  EXPECT_EQ(textAt(2, 2)->text, "KW");
  ASSERT_NE(textAt(25 + 22 * 5, 2), nullptr);
  EXPECT_EQ(textAt(25 + 22 * 5, 2)->font.color(), kRed);
  // 3 June: row 2, column 3; white on blue.
  const CanvasRecord* selected = textAt(22 * 3 + 7, 42);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->text, "3");
  EXPECT_EQ(selected->font.color(), kWhite);
  EXPECT_EQ(selected->font.name(), "Courier New");
  // 25 May in grey, week 22 in blue.
  ASSERT_NE(textAt(22 + 3, 22), nullptr);
  EXPECT_EQ(textAt(22 + 3, 22)->font.color(), RGB(128, 128, 128));
  ASSERT_NE(textAt(2, 22), nullptr);
  EXPECT_EQ(textAt(2, 22)->text, "22");

  // Marker mode: a marked cell is inverted.
  calendar.Setze_Modus(true);
  calendar.Init(2026, 6, 0, nullptr);
  // Drops what Init painted, so an inverting rectangle found afterwards comes from the click.
  canvas.clearRecords();
  clickCell(calendar, 1, 2);
  bool inverted = false;
  for (const CanvasRecord& r : canvas.recordsOf(CanvasOp::Rectangle)) {
    // A pen in Not mode inverts the pixels under it, whatever their colour.
    if (r.pen.mode() == PenMode::Not) {
      EXPECT_EQ(r.rect, (DeviceRect{22 * 3 + 2, 42, 22 * 3 + 22, 59}));
      inverted = true;
    }
  }
  EXPECT_TRUE(inverted);
}

TEST(TKalender, MonthListPicksWithReturnAndClosesWithEscape) {
  TKalender calendar;
  calendar.Init(2026, 6, 0, nullptr);
  calendar.Monats_NameMouseDown(80, 5);
  EXPECT_FALSE(calendar.monthListVisible());
  calendar.Monats_NameMouseDown(30, 5);
  ASSERT_TRUE(calendar.monthListVisible());
  auto* list = calendar.findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &escape);
  EXPECT_FALSE(calendar.monthListVisible());
  EXPECT_EQ(calendar.Get_Monat(), 6);

  calendar.Monats_NameMouseDown(30, 5);
  // Rows count from 0, so row 8 is September. The list found before Escape is used again here, so
  // closing must not destroy it.
  list->setCurrentRow(8);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &enter);
  EXPECT_FALSE(calendar.monthListVisible());
  EXPECT_EQ(calendar.Get_Monat(), 9);
  EXPECT_EQ(calendar.Get_Jahr(), 2026);
}

}  // namespace
}  // namespace kd
