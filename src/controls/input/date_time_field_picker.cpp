// The date/time field's ways of picking instead of typing: the modal
// drop-down picker behind its button (a month calendar for the date, two
// sliders for the time) and, for a start/end pair, the period choices of
// the context menu.
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <cmath>
#include <memory>

#include "controls/input/date_time_field.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"

namespace kd {

namespace {

constexpr int kSliderWidth = 232;
// Index 0 is January, so Monats_Wahl converts with month minus 1 and index plus 1. The entries are
// read with fromUtf8 because of the umlaut in März.
const char* const kMonthNames[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Last millisecond of the day as a date-time number: 1 January 1900 is day 2, so the result is
// just under 3. The encode results are dereferenced unchecked, so callers must pass a date that
// exists.
double endOfDay(int year, int month, int day) {
  return *encodeDate(year, month, day) + *encodeTime(23, 59, 59, 999);
}

// A slider with its caption ("Stunde=" or "Minute=" and the position).
QSlider* addSlider(QDialog* window, int left, int top, int maximum, const QString& name) {
  // The caption starts at "=0" because a new slider stands at 0, and setting it to 0 later emits
  // no valueChanged that would fill the text in.
  auto* caption = new QLabel(name + QStringLiteral("=0"), window);
  caption->setGeometry(left, top - 17, kSliderWidth, 16);
  caption->setAlignment(Qt::AlignCenter);
  auto* slider = new QSlider(Qt::Horizontal, window);
  slider->setRange(0, maximum);
  slider->setGeometry(left, top, kSliderWidth, 40);
  if (maximum == 59) {
    slider->setTickInterval(5);
    slider->setTickPosition(QSlider::TicksBelow);
  }
  QObject::connect(slider, &QSlider::valueChanged, caption,
                   [caption, name](int value) { caption->setText(name + QLatin1Char('=') + QString::number(value)); });
  return slider;
}

}  // namespace

void TZeit::SetPartner(TZeit* partner) {
  // The number of menu entries doubles as the mark that the period choices are already there,
  // which keeps a second call from appending them again or replacing the partner.
  if (partner == nullptr || m_menu->actions().size() >= 6) return;
  m_kombi = partner;
  const std::pair<const char*, void (TZeit::*)()> choices[] = {{"Dieser Monat", &TZeit::Dieser_Monat},
                                                               {"Letzter Monat", &TZeit::Letzter_Monat},
                                                               {"Monatsauswahl", &TZeit::Monats_Wahl},
                                                               {"Dieses Jahr", &TZeit::Dieses_Jahr},
                                                               {"Letztes Jahr", &TZeit::Letztes_Jahr}};
  for (const auto& [text, handler] : choices) {
    QAction* action = m_menu->addAction(QString::fromUtf8(text));
    // The init capture copies the member pointer into the lambda, since the choices array is gone
    // once this method returns.
    QObject::connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
  }
}

// Example: a 24 pixel high field with its bottom left at (1800, 1050), a 240 x 200 picker and a
// 1920 x 1080 screen. 1800 + 240 passes 1920, so x becomes 1680; 1050 + 200 passes 1080, so y
// becomes 1050 - 200 - 24 = 826 and the picker ends at 1026, the field's top edge.
QPoint pickerPosition(QPoint fieldBottomLeft, int fieldHeight, QSize framedSize, QSize screen) {
  QPoint place = fieldBottomLeft;
  if (place.x() + framedSize.width() > screen.width()) place.setX(screen.width() - framedSize.width());
  if (place.y() + framedSize.height() > screen.height()) {
    place.setY(fieldBottomLeft.y() - framedSize.height() - fieldHeight);
  }
  return place;
}

void TZeit::placePopup(QWidget* window) const {
  // The size must be settled first, as the position is computed from it. Callers therefore add and
  // place all children before calling this.
  window->adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the area is 32768 pixels each way, so that ordinary positions trigger neither
  // edge rule.
  const QSize area = screen != nullptr ? screen->geometry().size() : QSize(1 << 15, 1 << 15);
  // The picker is not shown yet, so its frame is unknown; the window the
  // field sits in has the same kind of frame. Counting the client alone put
  // the calendar's last row below the screen's edge.
  const QWidget* host = this->window();
  // Only the difference counts: a host of 800 x 600 inside a frame of 816 x 639 adds 16 x 39 to
  // the picker's size.
  const QSize frame = host->frameGeometry().size() - host->geometry().size();
  const QPoint place = pickerPosition(mapToGlobal(QPoint(0, height())), height(), window->size() + frame, area);
  window->move(place);
}

void TZeit::TasteClick() {
  auto window = std::make_unique<QDialog>(this, Qt::Tool);
  QCalendarWidget* calendar = nullptr;
  // Left edge of the time sliders: 0 when there is no calendar, otherwise the calendar's width,
  // which puts them to its right.
  int w = 0;
  if (m_style != TZeitStyle::zaUhr) {
    calendar = new QCalendarWidget(window.get());
    calendar->setFirstDayOfWeek(Qt::Monday);
    // The years a month calendar offers on the original platform; Qt's own
    // range reaches before year 1, whose years the field's 16-bit year
    // would wrap into another one that still passes as valid.
    calendar->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    calendar->adjustSize();
    // The parts are used as a date only if Test accepts them; otherwise the calendar keeps its
    // default selection, today.
    if (Test(0)) calendar->setSelectedDate(QDate(m_year, m_month, m_day));
    w = calendar->sizeHint().width();
    // A day clicked closes the picker unless a time is to be set as well.
    QObject::connect(calendar, &QCalendarWidget::clicked, window.get(), [this, dialog = window.get()] {
      if (m_style == TZeitStyle::zaBeides) return;
      m_change = true;
      dialog->accept();
    });
  }
  QSlider* hours = nullptr;
  QSlider* minutes = nullptr;
  if (m_style != TZeitStyle::zaDatum) {
    hours = addSlider(window.get(), w, 17, 23, QStringLiteral("Stunde"));
    minutes = addSlider(window.get(), w, 80, 59, QStringLiteral("Minute"));
    int hour = m_hour;
    int minute = m_minute;
    // One missing half discards both, so the sliders never mix a typed hour with the current
    // minute.
    if (hour < 0 || minute < 0) {
      const TimeParts now = decodeTime(currentClock().now());
      hour = now.hour;
      minute = now.minute;
    }
    // Set after addSlider has connected the signal, so the captions follow these starting values.
    hours->setValue(hour);
    minutes->setValue(minute);
    auto* ok = new QPushButton(QStringLiteral("OK"), window.get());
    ok->adjustSize();
    ok->move(w - ok->width() / 2 + 112, 131);
    QObject::connect(ok, &QPushButton::clicked, window.get(), &QDialog::accept);
  }
  placePopup(window.get());
  // QDialog closes on Escape without OK by itself.
  if (window->exec() != QDialog::Accepted) return;
  // Reached only after acceptance; a cancelled picker leaves the parts as they were and reports
  // nothing. The calendar's range keeps the year within 16 bits.
  if (calendar != nullptr) {
    const QDate picked = calendar->selectedDate();
    m_day = static_cast<std::uint16_t>(picked.day());
    m_month = static_cast<std::uint16_t>(picked.month());
    m_year = static_cast<std::uint16_t>(picked.year());
  }
  if (hours != nullptr) {
    m_hour = static_cast<std::int16_t>(hours->value());
    m_minute = static_cast<std::int16_t>(minutes->value());
  }
  if (hasFocus()) {
    // The date takes digit positions 0 to 7, so 8 is the first digit of the hour, the next thing
    // to type after picking a date.
    if (m_style == TZeitStyle::zaBeides) m_cursor = 8;
  } else {
    setFocus(Qt::OtherFocusReason);
  }
  Paint();
  if (OnChange) OnChange(*this, GetValue());
}

// ----------------------------------------------------------- period choices

void TZeit::applyPeriod(double start, double end, bool startTimeToo) {
  // A field showing only a time has no date to put a period into, so its value and its partner's
  // stay, yet the change is still flagged and reported.
  if (m_style != TZeitStyle::zaUhr) {
    // The start field writes just its date parts and hands the end to its partner. The end field
    // does the reverse, taking the whole end value through SetValue and passing on the start.
    if (m_von) {
      const DateParts d = decodeDate(start);
      m_year = static_cast<std::uint16_t>(d.year);
      m_month = static_cast<std::uint16_t>(d.month);
      m_day = static_cast<std::uint16_t>(d.day);
      // A date-only field keeps its hour and minute untouched. Without startTimeToo, a start field
      // with a time keeps the time already entered.
      if (startTimeToo && m_style != TZeitStyle::zaDatum) m_hour = m_minute = 0;
      if (m_kombi != nullptr) m_kombi->SetValue(end);
    } else {
      SetValue(end);
      if (m_kombi != nullptr) m_kombi->SetValue(start);
    }
  }
  m_change = true;
  Paint();
  if (OnChange) OnChange(*this, GetValue());
}

void TZeit::Dieser_Monat() {
  // The clock is read once, so year and month come from the same moment even around midnight. In
  // February 2024 the period runs from the 1st to the 29th at 23:59:59.999.
  const DateParts today = decodeDate(currentClock().now());
  applyPeriod(*encodeDate(today.year, today.month, 1),
              endOfDay(today.year, today.month, daysInMonth(today.year, today.month)), true);
}

void TZeit::Letzter_Monat() {
  const DateParts today = decodeDate(currentClock().now());
  // January steps back into the previous year: from January 2024 the period is December 2023.
  const int year = today.month == 1 ? today.year - 1 : today.year;
  const int month = today.month == 1 ? 12 : today.month - 1;
  applyPeriod(*encodeDate(year, month, 1), endOfDay(year, month, daysInMonth(year, month)), true);
}

void TZeit::Dieses_Jahr() {
  const int year = decodeDate(currentClock().now()).year;
  applyPeriod(*encodeDate(year, 1, 1), endOfDay(year, 12, 31), true);
}

void TZeit::Letztes_Jahr() {
  const int year = decodeDate(currentClock().now()).year - 1;
  applyPeriod(*encodeDate(year, 1, 1), endOfDay(year, 12, 31), true);
}

void TZeit::Monats_Wahl() {
  auto window = std::make_unique<QDialog>(this, Qt::Tool);
  window->setWindowTitle(QStringLiteral("Monatswahl"));
  auto* months = new QComboBox(window.get());
  for (const char* name : kMonthNames) months->addItem(QString::fromUtf8(name));
  months->setEditable(false);
  const int rowHeight = months->sizeHint().height();
  months->setGeometry(2, 2, 80, rowHeight);
  auto* year = new QSpinBox(window.get());
  year->setRange(1900, 9999);
  year->setGroupSeparatorShown(false);
  year->setGeometry(84, 2, 37 + 18, rowHeight);
  auto* ok = new QPushButton(QStringLiteral("OK"), window.get());
  ok->setGeometry(140, 2, 22, std::max(rowHeight - 4, 1));
  QObject::connect(ok, &QPushButton::clicked, window.get(), &QDialog::accept);
  // Fixed before placePopup, whose adjustSize then cannot change the window's size.
  window->setFixedSize(164, rowHeight + 4);

  const DateParts today = decodeDate(currentClock().now());
  // Starts from the field's own month if it has one, else from today's. March is 3 and selects
  // index 2.
  months->setCurrentIndex((m_month >= 1 && m_month <= 12 ? m_month : today.month) - 1);
  // An empty field has year 0, which the spin box would raise to 1900; any year below its range is
  // replaced by the current one instead.
  year->setValue(m_year >= 1900 ? m_year : today.year);
  placePopup(window.get());
  if (window->exec() != QDialog::Accepted) return;
  const int m = months->currentIndex() + 1;
  const int y = year->value();
  const double start = *encodeDate(y, m, 1);
  const double end = *encodeDate(y, m, daysInMonth(y, m));
  // With false, a start field on which this was chosen keeps its hour and minute, unlike with the
  // other four choices.
  applyPeriod(start, end, false);
}

}  // namespace kd
