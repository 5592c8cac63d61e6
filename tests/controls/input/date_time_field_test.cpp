#include "controls/input/date_time_field.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <limits>
#include <vector>

#include "controls/input/in_field.h"
#include "controls/input/input_control.h"
#include "controls/input/taste.h"
#include "date_values.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/ui_services.h"
#include "support/scripted_ui_services.h"
#include "test_events.h"

namespace kd {
namespace {

using test::date;

void type(TZeit& field, const char* digits) {
  for (const char* c = digits; *c != '\0'; ++c) field.TastePress(Qt::Key_0 + (*c - '0'));
}

void waitMs(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(TZeit, TypingIntoAnEmptyFieldStartsFromTodayAndLeavingAsksForAValidDate) {
  FakeClock clock(date(2026, 12, 14, 9, 30));
  ScopedClock scoped(clock);
  test::ScriptedUiServices ui;
  ui.scriptAnswer(IDCANCEL);
  QPushButton other(QStringLiteral("OK"));
  TZeit field;
  field.TastePress(Qt::Key_3);
  EXPECT_EQ(field.displayText(), QStringLiteral("31.12.2026"));
  type(field, "1022024");
  EXPECT_EQ(field.displayText(), QStringLiteral("31.02.2024"));
  EXPECT_EQ(field.cursor(), 7);
  EXPECT_TRUE(field.Change());
  EXPECT_EQ(field.GetValue(), -1.0);
  field.KillFocus(&other);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Kein gültiges Datum!");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler");
  EXPECT_EQ(ui.messages()[0].flags, MB_RETRYCANCEL);
  EXPECT_EQ(field.displayText(), QStringLiteral("__.__.____"));

  // The cancel button and an incomplete date are let through.
  QPushButton cancel(QStringLiteral("Abbruch"));
  type(field, "3");
  field.SetAnsi("20240231");  // invalid: empties
  field.TastePress(Qt::Key_Backspace);
  EXPECT_EQ(field.displayText(), QStringLiteral("__.__.____"));
  field.SetValue(date(2024, 3, 1));
  field.setDigitCursor(3);
  field.TastePress(Qt::Key_2);  // 01.02.2024 -> valid
  field.setDigitCursor(0);
  type(field, "3");
  field.KillFocus(&cancel);
  field.KillFocus(nullptr);
  EXPECT_EQ(ui.messages().size(), 1u);

  // Regression: the program's own cancel button, a TTaste, showed its caption
  // only in paint, so leaving for it still asked for a valid date. Its
  // caption is its window text: no question, the value stays.
  TTaste tasteCancel;
  tasteCancel.setCaption("Abbruch");
  TTaste tasteOk;
  tasteOk.setCaption("OK");
  field.SetValue(-1);
  field.setDigitCursor(0);
  type(field, "31022024");
  ASSERT_EQ(field.displayText(), QStringLiteral("31.02.2024"));
  field.KillFocus(&tasteCancel);
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(field.displayText(), QStringLiteral("31.02.2024"));
  ui.scriptAnswer(IDCANCEL);
  field.KillFocus(&tasteOk);
  EXPECT_EQ(ui.messages().size(), 2u);
}

TEST(TZeit, FebruaryTwentyNinthOnlyInLeapYears) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"20230229", false}, {"20240229", true},  {"19000229", false}, {"20000229", true},
                        {"18991231", false}, {"20241301", false}, {"20240431", false}, {"20240430", true}};
  TZeit field;
  for (const Case& c : cases) {
    field.SetAnsi(c.text);
    EXPECT_EQ(field.GetAnsi() == c.text, c.valid) << c.text;
  }
}

TEST(TZeit, UpAndDownStepTheDigitUnderTheCursor) {
  TZeit field;
  field.SetValue(date(1950, 6, 15));
  field.setDigitCursor(5);
  field.TastePress(Qt::Key_Up);
  EXPECT_EQ(field.yearPart(), 2050);
  field.setDigitCursor(4);
  field.TastePress(Qt::Key_Down);
  EXPECT_EQ(field.yearPart(), 0);
  field.setDigitCursor(0);
  field.TastePress(Qt::Key_Up);
  EXPECT_EQ(field.dayPart(), 25);
  field.TastePress(Qt::Key_Up);
  EXPECT_EQ(field.dayPart(), 31);
  field.setDigitCursor(2);
  field.TastePress(Qt::Key_Down);  // 6 - 10 < 0: empty
  EXPECT_EQ(field.monthPart(), 0);
  EXPECT_EQ(field.displayText(), QStringLiteral("31.__.____"));
}

// Alt with the arrows is the window's, not a step of the digit under the
// cursor (Alt+Down once moved a date back by a year unnoticed).
TEST(TZeit, ArrowsWithAltLeaveTheValueAndReachTheWindow) {
  test::KeyRecordingWindow window;
  auto* field = new TZeit(&window);
  field->setGeometry(10, 10, 120, 22);
  field->SetValue(date(2026, 12, 1));
  window.show();
  field->setFocus();
  QApplication::processEvents();
  field->setDigitCursor(7);  // the last digit of the year
  QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(field->yearPart(), 2026);
  QTest::keyClick(field, Qt::Key_Up, Qt::AltModifier);
  QTest::keyClick(field, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(field->yearPart(), 2026);
  EXPECT_EQ(window.reached, (std::vector<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}));
  QTest::keyClick(field, Qt::Key_Down);  // without Alt it still steps
  EXPECT_EQ(field->yearPart(), 2025);
}

TEST(TZeit, StoredTextForms) {
  TZeit field;
  EXPECT_EQ(field.GetAnsi(), "NULL");
  field.setNullZeit(true);
  EXPECT_EQ(field.GetAnsi(), "00000000");
  field.setNullZeit(false);
  field.setTextFormat(true);
  EXPECT_EQ(field.GetAnsi(), "");
  field.setTextFormat(false);

  field.SetStyle(TZeitStyle::zaBeides);
  field.SetAnsi("2024031510");
  EXPECT_EQ(field.GetValue(), -1.0);
  field.SetAnsi("20240315134559");
  EXPECT_EQ(field.GetAnsi(), "20240315134500");
  EXPECT_EQ(field.GetValue(), date(2024, 3, 15, 13, 45));
  EXPECT_EQ(field.GetDateAnsi(20), "20240404");
  EXPECT_EQ(field.GetTimeAnsi(), "134500");
  field.SetAnsi("202403152460");
  EXPECT_EQ(field.GetAnsi(), "NULL");

  field.SetStyle(TZeitStyle::zaDatum);
  field.SetAnsi("2024031:");
  EXPECT_EQ(field.GetAnsi(), "NULL");
  field.SetAnsi("NULL");
  EXPECT_EQ(field.GetValue(), -1.0);

  field.setTextFormat(true);
  field.SetAnsi("15.03.2024");
  EXPECT_EQ(field.GetAnsi(), "15.03.2024");
  field.SetStyle(TZeitStyle::zaUhr);
  field.SetAnsi("07:05");
  EXPECT_EQ(field.GetAnsi(), "07:05");
  EXPECT_EQ(field.GetValue(), *encodeTime(7, 5, 0));
  field.SetStyle(TZeitStyle::zaBeides);
  field.SetAnsi("15.03.2024 07:05");
  EXPECT_EQ(field.GetAnsi(), "15.03.2024 07:05");
}

TEST(TZeit, ValueOfATimeWithoutDate) {
  TZeit field;
  field.SetStyle(TZeitStyle::zaBeides);
  field.SetAnsi("000000001230");
  EXPECT_EQ(field.GetValue(), -1.0);
  field.SetValue(date(2024, 1, 2, 8, 0));
  EXPECT_EQ(field.GetDateValue(), date(2024, 1, 2));
  EXPECT_EQ(field.GetTimeValue(), *encodeTime(8, 0, 0));
  field.SetValue(-1);
  EXPECT_EQ(field.displayText(), QStringLiteral("__.__.____ __:__"));
}

TEST(TZeit, DelayedChangeGrowsWithEachKeystroke) {
  TZeit field;
  std::vector<double> changes;
  field.OnChange = [&](TZeit&, double v) { changes.push_back(v); };
  field.SetValue(date(2024, 3, 15));
  field.setDigitCursor(1);
  field.TastePress(Qt::Key_6);
  EXPECT_EQ(field.changeDelay(), 1000);
  waitMs(250);
  EXPECT_TRUE(changes.empty());
  waitMs(300);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], date(2024, 3, 16));
  EXPECT_EQ(field.changeDelay(), 400);

  changes.clear();
  for (int i = 0; i < 3; ++i) {
    field.setDigitCursor(1);
    field.TastePress(Qt::Key_7);
  }
  EXPECT_EQ(field.changeDelay(), 1600);  // the last wait was 1600 ms
  waitMs(1400);
  EXPECT_TRUE(changes.empty());
  waitMs(400);
  EXPECT_EQ(changes.size(), 1u);
}

TEST(TZeit, FocusGoesToTheFirstEmptyPart) {
  TZeit field;
  field.SetValue(date(2024, 3, 15));
  field.setDigitCursor(2);
  field.TastePress(Qt::Key_Down);  // month empty, day and year set
  field.setDigitCursor(0);
  field.EvActivate();
  EXPECT_EQ(field.cursor(), 2);

  TZeit both;
  both.SetStyle(TZeitStyle::zaBeides);
  both.EvActivate();
  EXPECT_EQ(both.cursor(), 0);
  both.SetValue(date(2024, 3, 15, 10, 0));
  both.setDigitCursor(10);
  both.TastePress(Qt::Key_Down);  // minute 0 - 10: 0, still set
  EXPECT_EQ(both.minutePart(), 0);
  both.SetAnsi("20240315");  // too short for date and time: empties
  EXPECT_EQ(both.GetValue(), -1.0);

  // A click on an unfocused field places the cursor itself.
  TZeit clock;
  clock.SetStyle(TZeitStyle::zaUhr);
  clock.setDigitCursor(-1);
  clock.EvActivate();
  EXPECT_EQ(clock.cursor(), -1);
}

TEST(TZeit, PartnersKeepThePeriodInOrder) {
  TZeit start;
  TZeit end;
  for (TZeit* f : {&start, &end}) f->SetStyle(TZeitStyle::zaBeides);
  start.setVon(true);
  start.SetPartner(&end);
  end.SetPartner(&start);
  end.SetValue(date(2024, 3, 15, 10, 0));
  start.SetValue(date(2024, 3, 20, 8, 0));
  EXPECT_EQ(end.GetValue(), date(2024, 3, 20, 8, 0));

  // An end time typed before the start on the same day moves the end a day on.
  end.SetValue(date(2024, 3, 20, 12, 0));
  end.setDigitCursor(8);
  end.TastePress(Qt::Key_0);  // 02:00
  EXPECT_EQ(end.GetValue(), date(2024, 3, 21, 2, 0));
  EXPECT_EQ(start.GetValue(), date(2024, 3, 20, 8, 0));

  // A typed start after the end moves the end unless the user changed it.
  start.setDigitCursor(0);
  start.TastePress(Qt::Key_2);
  start.TastePress(Qt::Key_5);
  EXPECT_EQ(end.GetValue(), date(2024, 3, 21, 2, 0));  // end.Change is set
  end.setChange(false);
  start.setDigitCursor(1);
  start.TastePress(Qt::Key_6);
  EXPECT_EQ(end.GetValue(), date(2024, 3, 26, 8, 0));
}

TEST(TZeit, ClipboardCopyAndPaste) {
  TZeit field;
  field.SetStyle(TZeitStyle::zaBeides);
  field.KontextPopup();
  EXPECT_FALSE(field.copyAction()->isEnabled());
  field.SetValue(date(2024, 3, 15, 13, 45));
  field.KontextPopup();
  EXPECT_TRUE(field.copyAction()->isEnabled());
  field.Kopie();
  const QByteArray bytes = QApplication::clipboard()->mimeData()->data(QString::fromLatin1(kDateTimeMimeType));
  ASSERT_EQ(bytes.size(), 8);
  double stored = 0;
  std::memcpy(&stored, bytes.constData(), 8);
  EXPECT_EQ(stored, date(2024, 3, 15, 13, 45));

  TZeit start;
  TZeit end;
  for (TZeit* f : {&start, &end}) f->SetStyle(TZeitStyle::zaBeides);
  start.setVon(true);
  start.SetPartner(&end);
  end.SetPartner(&start);
  std::vector<double> changes;
  start.OnChange = [&](TZeit&, double v) { changes.push_back(v); };
  start.KontextPopup();
  EXPECT_TRUE(start.pasteAction()->isEnabled());
  start.Paste();
  EXPECT_EQ(changes, std::vector<double>{date(2024, 3, 15, 13, 45)});
  EXPECT_EQ(end.GetValue(), date(2024, 3, 15, 13, 45));

  QApplication::clipboard()->setText(QStringLiteral("x"));
  start.KontextPopup();
  EXPECT_FALSE(start.pasteAction()->isEnabled());
  start.Paste();
  EXPECT_EQ(changes.size(), 1u);
}

TEST(TZeit, PasteTakesOnlyNoValueOrADateOfTheYearsOneTo9999) {
  // Regression: the pasted double was trusted. NaN reached an undefined
  // conversion, and 1e7 or 3e6 days showed years "9279" and "0113" (29279
  // and 10113 cut to four digits) while GetValue answered "no value". Now
  // such a paste changes nothing and fires no OnChange; -1 empties the field.
  struct Case {
    const char* name;
    double pasted;
    bool taken;
    const char* shown;
  };
  const Case cases[] = {
      {"NaN", std::numeric_limits<double>::quiet_NaN(), false, "01.02.2024 10:30"},
      {"+inf", std::numeric_limits<double>::infinity(), false, "01.02.2024 10:30"},
      {"1e7 days", 1e7, false, "01.02.2024 10:30"},
      {"3e6 days", 3e6, false, "01.02.2024 10:30"},
      {"noon of 15 March 2023", 45000.5, true, "15.03.2023 12:00"},
      {"no value", -1.0, true, "__.__.____ __:__"},
  };
  for (const Case& c : cases) {
    TZeit field;
    field.SetStyle(TZeitStyle::zaBeides);
    field.SetValue(date(2024, 2, 1, 10, 30));
    int changes = 0;
    field.OnChange = [&](TZeit&, double) { ++changes; };
    QByteArray bytes(sizeof c.pasted, '\0');
    std::memcpy(bytes.data(), &c.pasted, sizeof c.pasted);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDateTimeMimeType), bytes);
    QApplication::clipboard()->setMimeData(mime);
    field.Paste();
    EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown)) << c.name;
    EXPECT_EQ(changes, c.taken ? 1 : 0) << c.name;
  }
}

TEST(TZeit, TabAndShiftTabMoveToTheNextFieldByTheControlsRule) {
  // Regression: Tab and Enter used Qt's focus chain, so Shift+Tab went back
  // and a table never heard of Tab. Now both keys move forward by the Tab
  // rule of the input controls.
  QWidget form;
  new TIn(&form);
  auto* field = new TZeit(&form);
  auto* after = new TIn(&form);
  form.show();
  for (Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    field->setFocus();
    QKeyEvent tab(QEvent::KeyPress, modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);
    QApplication::sendEvent(field, &tab);
    EXPECT_EQ(form.focusWidget(), after) << "modifiers " << modifiers;
  }

  // In a table's cell editor with nothing focusable after it, the table moves on.
  struct Host final : QWidget, CellEditorHost {
    QWidget* tabbedFrom = nullptr;
    void cellEditorTab(QWidget& editor) override { tabbedFrom = &editor; }
  } host;
  new TIn(&host);
  auto* cell = new TZeit(&host);
  host.show();
  cell->setFocus();
  cell->TastePress(Qt::Key_Tab);
  EXPECT_EQ(host.tabbedFrom, cell);
}

TEST(TZeit, MinutesCarryIntoHoursAndDays) {
  TZeit field;
  field.SetStyle(TZeitStyle::zaBeides);
  field.SetValue(date(2024, 2, 28, 23, 50));
  field.Minuten(20);
  EXPECT_EQ(field.GetValue(), date(2024, 2, 29, 0, 10));
  field.Minuten(2 * 1440);
  EXPECT_EQ(field.GetValue(), date(2024, 3, 2, 0, 10));
}

TEST(TZeit, CursorKeysAndClicks) {
  TZeit field;
  field.SetStyle(TZeitStyle::zaBeides);
  field.SetChange(true);  // time first
  EXPECT_EQ(field.lastPos(), 11);
  field.setDigitCursor(11);
  field.TastePress(Qt::Key_Right);
  EXPECT_EQ(field.cursor(), 0);
  field.setDigitCursor(8);
  field.TastePress(Qt::Key_Left);
  EXPECT_EQ(field.cursor(), 8);
  field.TastePress(Qt::Key_Space);
  EXPECT_EQ(field.cursor(), 0);
  field.SetStyle(TZeitStyle::zaDatum);
  EXPECT_FALSE(field.Zeit_Datum());
  EXPECT_EQ(field.width(), 11 * field.charW() + field.firstX() + 12);
  EXPECT_EQ(field.height(), field.charH() + 4);
  field.setDigitCursor(6);
  field.TastePress(Qt::Key_Right);
  field.TastePress(Qt::Key_Right);
  EXPECT_EQ(field.cursor(), 7);
  // A click on the month's tens digit (column 3, after the first dot).
  field.OnClick(Qt::LeftButton, true, field.firstX() + 3 * field.charW() + 1, 5);
  EXPECT_EQ(field.cursor(), 2);
  field.OnClick(Qt::LeftButton, false, 0, 5);
}

}  // namespace
}  // namespace kd
