/*
 * Tests how TZeit fields take values from period choices, from the month window and from the
 * calendar picker, alone or as a start and end pair. A choice made on one field of a pair sets
 * both, with the start on the first day and the end on the last. The windows are modal and block
 * the call that opens them, so whenModal queues the user's part beforehand and the results are
 * checked after the call returns. Where a result depends on today, a fake clock supplies the date.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <vector>

#include "controls/input/date_time_field.h"
#include "date_values.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"

namespace kd {
namespace {

using test::date;

// Runs action on the modal window once it shows.
void whenModal(std::function<void(QDialog&)> action) {
  // The timer fires inside the event loop of the modal window, so whenModal must be called before
  // the call that opens it. The action is captured by copy because whenModal has returned by then.
  // It also has to close the window, or the opening call goes on waiting.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

struct Pair {
  TZeit start;
  TZeit end;
  // The partners are linked in both directions, so a choice made on either field can reach the
  // other. Only start is flagged with setVon, which tells the two ends of the period apart.
  Pair(TZeitStyle style = TZeitStyle::zaBeides) {
    start.SetStyle(style);
    end.SetStyle(style);
    start.setVon(true);
    start.SetPartner(&end);
    end.SetPartner(&start);
  }
};

TEST(TZeitPeriod, ChoicesFromTheCurrentDate) {
  struct Case {
    double today;
    void (TZeit::*choice)();
    double start, end;
  };
  // The dates cover the month edges: January steps back to December of the year before, February
  // 2024 has 29 days, and December must end on the 31st without running into the next year.
  const Case cases[] = {
      {date(2027, 1, 10), &TZeit::Letzter_Monat, date(2026, 12, 1), date(2026, 12, 31, 23, 59, 59, 999)},
      {date(2024, 2, 10), &TZeit::Dieser_Monat, date(2024, 2, 1), date(2024, 2, 29, 23, 59, 59, 999)},
      {date(2024, 12, 10), &TZeit::Dieser_Monat, date(2024, 12, 1), date(2024, 12, 31, 23, 59, 59, 999)},
      {date(2024, 6, 10), &TZeit::Dieses_Jahr, date(2024, 1, 1), date(2024, 12, 31, 23, 59, 59, 999)},
      {date(2024, 6, 10), &TZeit::Letztes_Jahr, date(2023, 1, 1), date(2023, 12, 31, 23, 59, 59, 999)},
  };
  for (const Case& c : cases) {
    FakeClock clock(c.today);
    ScopedClock scoped(clock);
    for (bool fromStart : {true, false}) {
      Pair pair(TZeitStyle::zaDatum);
      TZeit& field = fromStart ? pair.start : pair.end;
      // The choice writes two fields, but the one it was made on must report exactly one change.
      int changes = 0;
      field.OnChange = [&](TZeit&, double) { ++changes; };
      (field.*c.choice)();
      EXPECT_EQ(pair.start.GetValue(), c.start);
      // A date-only field drops the time, so the expected end of 23:59:59.999 shrinks to midnight
      // of the same day.
      EXPECT_EQ(pair.end.GetValue(), std::floor(c.end));
      EXPECT_TRUE(field.Change());
      EXPECT_EQ(changes, 1);
    }
  }
  FakeClock clock(date(2024, 2, 10));
  ScopedClock scoped(clock);
  Pair pair;
  pair.start.Dieser_Monat();
  // With date and time shown, the end keeps the last minute of the month.
  EXPECT_EQ(pair.end.displayText(), QStringLiteral("29.02.2024 23:59"));
  EXPECT_EQ(pair.start.displayText(), QStringLiteral("01.02.2024 00:00"));
}

TEST(TZeitPeriod, EndFieldChoiceSetsThePartnerLast) {
  FakeClock clock(date(2024, 3, 10));
  ScopedClock scoped(clock);
  Pair pair;
  // Both old values lie after February. If the end is set first, to 29 February, it lies before
  // the old start of 1 May for a moment; both fields must still arrive at their own value.
  pair.start.SetValue(date(2024, 5, 1));
  pair.end.SetValue(date(2024, 6, 1));
  pair.end.Letzter_Monat();
  EXPECT_EQ(pair.start.GetValue(), date(2024, 2, 1));
  // The time is kept to the minute: 23:59 without seconds.
  EXPECT_EQ(pair.end.GetValue(), date(2024, 2, 29, 23, 59));
}

TEST(TZeitPeriod, PartnerIsSetOnceAndChoicesAppearOnce) {
  TZeit a, b, c;
  // A null partner is ignored and does not use up the one setting allowed: &b is still accepted
  // afterwards, &c no longer.
  a.SetPartner(nullptr);
  EXPECT_EQ(a.Kombi(), nullptr);
  a.SetPartner(&b);
  a.SetPartner(&c);
  EXPECT_EQ(a.Kombi(), &b);
  QStringList texts;
  // The full list is compared, so period choices added twice by the repeated SetPartner calls
  // would show up. An empty text is an entry without a caption, such as a separator.
  for (QAction* action : a.contextMenu()->actions()) texts << action->text();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Jetzt"), QString(), QStringLiteral("Kopieren"),
                                QString::fromUtf8("Einfügen"), QString(), QStringLiteral("Dieser Monat"),
                                QStringLiteral("Letzter Monat"), QStringLiteral("Monatsauswahl"),
                                QStringLiteral("Dieses Jahr"), QStringLiteral("Letztes Jahr")}));
}

TEST(TZeitPeriod, MonthWindowSetsTheWholeMonthWithoutEndOfDay) {
  FakeClock clock(date(2026, 7, 1));
  ScopedClock scoped(clock);
  Pair pair;
  // This date differs from the clock in month and year, so the window's preset of March 2024 shows
  // that it starts from the field.
  pair.start.SetValue(date(2024, 3, 5, 7, 30));
  whenModal([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Monatswahl"));
    auto* months = dialog.findChild<QComboBox*>();
    auto* year = dialog.findChild<QSpinBox*>();
    ASSERT_TRUE(months != nullptr && year != nullptr);
    EXPECT_EQ(months->currentIndex(), 2);
    EXPECT_EQ(year->value(), 2024);
    EXPECT_EQ(months->itemText(2), QString::fromUtf8("März"));
    // Index 11 is December. The start moves to the 1st and keeps its 7:30, while the end gets 31
    // December at midnight, not 23:59.
    months->setCurrentIndex(11);
    dialog.findChild<QPushButton*>()->click();
  });
  pair.start.Monats_Wahl();
  EXPECT_EQ(pair.start.GetValue(), date(2024, 12, 1, 7, 30));
  EXPECT_EQ(pair.end.GetValue(), date(2024, 12, 31));

  // Rejecting the window must leave the value as it was.
  whenModal([](QDialog& dialog) { dialog.reject(); });
  pair.end.Monats_Wahl();
  EXPECT_EQ(pair.end.GetValue(), date(2024, 12, 31));
}

// The picker went below a field near the screen's bottom whenever its client
// area fitted there, and its title bar pushed the calendar's last row off
// the screen.
TEST(TZeitPicker, PlacedWithItsFrameOnTheScreen) {
  const QSize screen(1024, 768);
  struct Case {
    QPoint fieldBottomLeft;
    QSize framed;
    QPoint expected;
  };
  // The field is 20 high. In the second case 625 + 155 = 780 passes 768, so the window goes to 625
  // - 20 - 155 = 450. In the third, 613 + 155 = 768 just fits. In the last, x becomes 1024 - 200 =
  // 824.
  const Case cases[] = {
      {{500, 300}, {200, 155}, {500, 300}},  // room below
      {{542, 625}, {200, 155}, {542, 450}},  // the client would fit, the frame does not: above the field
      {{542, 613}, {200, 155}, {542, 613}},  // ends at the screen's last row
      {{900, 300}, {200, 155}, {824, 300}},  // at the right edge: moved left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pickerPosition(c.fieldBottomLeft, 20, c.framed, screen), c.expected) << c.fieldBottomLeft.y();
  }
}

TEST(TZeitPicker, DateFieldClosesOnADayClick) {
  TZeit field;
  field.SetValue(date(2024, 3, 5));
  std::vector<double> changes;
  field.OnChange = [&](TZeit&, double v) { changes.push_back(v); };
  whenModal([](QDialog& dialog) {
    auto* calendar = dialog.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 5));
    // A date-only field has no time to set, so its picker shows no sliders.
    EXPECT_EQ(dialog.findChild<QSlider*>(), nullptr);
    // Setting the date from code does not emit clicked, so the signal is sent by hand to stand for
    // the user's click.
    calendar->setSelectedDate(QDate(2024, 3, 20));
    emit calendar->clicked(QDate(2024, 3, 20));
  });
  field.TasteClick();
  EXPECT_EQ(field.GetValue(), date(2024, 3, 20));
  EXPECT_TRUE(field.Change());
  EXPECT_EQ(changes, std::vector<double>{date(2024, 3, 20)});

  // Escape keeps the value and fires nothing.
  whenModal([](QDialog& dialog) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
  });
  field.TasteClick();
  EXPECT_EQ(field.GetValue(), date(2024, 3, 20));
  EXPECT_EQ(changes.size(), 1u);
}

// A year typed into the calendar's title goes no further than the years the
// field can hold: before, year -5 wrapped into 65530, shown as 5530, taken as
// valid and read as no date at all (a print "changed since" it printed every
// sheet).
TEST(TZeitPicker, TheCalendarOffersOnlyYearsTheFieldCanHold) {
  TZeit field;
  field.SetValue(date(2026, 12, 1));
  whenModal([](QDialog& dialog) {
    auto* calendar = dialog.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    // Lets the calendar finish its layout before its inner widgets are clicked. They are found by
    // the object names Qt gives them, and the assertions below catch a Qt that names them
    // differently.
    QApplication::processEvents();
    auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(yearButton, nullptr);
    ASSERT_NE(yearEdit, nullptr);
    ASSERT_NE(days, nullptr);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    // Selects the old year first, so that the typed text replaces it.
    QTest::keyClick(yearEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(yearEdit, QStringLiteral("-5"));
    QTest::keyClick(yearEdit, Qt::Key_Return);
    QApplication::processEvents();
    // The 15th of the month shown, clicked where it is drawn.
    QAbstractItemModel* model = days->model();
    // Row 0 holds the weekday names and is skipped. Of 42 day cells at least 28 belong to the
    // month, so days of the next month reach 14 at most and cannot be taken for the 15th.
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex index = model->index(row, column);
        if (row == 0 || model->data(index).toInt() != 15) continue;
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(index).center());
        return;
      }
    }
    ADD_FAILURE() << "no 15th shown";
  });
  field.TasteClick();
  const double value = field.GetValue();
  // A value of 0 would mean no date, and decoding it would say nothing about the year picked.
  ASSERT_GT(value, 0.0);
  const DateParts picked = decodeDate(value);
  EXPECT_GE(picked.year, 1601);
  EXPECT_LE(picked.year, 9999);
  EXPECT_EQ(picked.day, 15);
}

TEST(TZeitPicker, DateAndTimeWaitForOk) {
  FakeClock clock(date(2026, 7, 1, 14, 25));
  ScopedClock scoped(clock);
  TZeit field;
  field.SetStyle(TZeitStyle::zaBeides);
  whenModal([](QDialog& dialog) {
    auto* calendar = dialog.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(QDate(2024, 3, 20));
    emit calendar->clicked(QDate(2024, 3, 20));
    // Unlike in a date-only field, a day click must leave the window open, because the time may
    // still be changed.
    EXPECT_TRUE(dialog.isVisible());
    const QList<QSlider*> sliders = dialog.findChildren<QSlider*>();
    ASSERT_EQ(sliders.size(), 2);
    // The field has no value yet, so the sliders start at the clock's 14:25, hours first.
    EXPECT_EQ(sliders[0]->value(), 14);
    EXPECT_EQ(sliders[1]->value(), 25);
    sliders[0]->setValue(9);
    QStringList captions;
    for (QLabel* label : dialog.findChildren<QLabel*>()) captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Stunde=9")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Minute=25")));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("OK")) button->click();
  });
  field.TasteClick();
  // The day comes from the calendar and the hour from the moved slider; the minute is still the
  // clock's 25.
  EXPECT_EQ(field.GetValue(), date(2024, 3, 20, 9, 25));
}

}  // namespace
}  // namespace kd
