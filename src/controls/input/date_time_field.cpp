// The date/time field: value parts, validation, text forms, keys, mouse,
// focus, blinking cursor, delayed change notification and the clipboard.
#include "controls/input/date_time_field.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "controls/input/input_control.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_canvas.h"

namespace kd {

namespace {

constexpr COLORREF kBtnFace = RGB(240, 240, 240);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kDkShadow = RGB(105, 105, 105);
constexpr COLORREF kLight = RGB(239, 239, 239);
// Half a blink period: each tick of the repeating timer toggles the cursor, so it shows for 600 ms
// and is hidden for 600 ms.
constexpr int kBlinkMs = 600;
// Date-time numbers of 1 January of year 1 and of 1 January 10000: the range
// a pasted value must lie in.
constexpr double kFirstPastableDay = -693593.0;
constexpr double kPastPastableDay = 2958466.0;

void line(Canvas& canvas, COLORREF colour, int x1, int y1, int x2, int y2) {
  canvas.pen().setColor(colour);
  canvas.moveTo(x1, y1);
  canvas.lineTo(x2, y2);
}

// A three-dimensional frame of the given width inside rect.
void frame3D(Canvas& canvas, DeviceRect rect, COLORREF topLeft, COLORREF bottomRight, int width) {
  // Each pass draws one ring and shrinks the rectangle by a pixel on every side, so width 2 gives
  // two nested rings. Swapping the two colours turns a raised frame into a sunken one, which
  // OnClick uses for the pressed button.
  for (int i = 0; i < width; ++i) {
    line(canvas, topLeft, rect.left, rect.bottom - 1, rect.left, rect.top);
    line(canvas, topLeft, rect.left, rect.top, rect.right, rect.top);
    line(canvas, bottomRight, rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1);
    line(canvas, bottomRight, rect.right - 1, rect.bottom - 1, rect.left - 1, rect.bottom - 1);
    rect = DeviceRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
}

// Division that rounds down for a negative a as well, where the plain operator rounds towards
// zero; b must be positive. floorDiv(-20, 1440) is -((20 + 1439) / 1440) = -1, so Minuten lands on
// the previous day, and a click left of the text gives a negative column rather than column 0.
int floorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

TZeit::TZeit(QWidget* parent) : BackImageWidget(CanvasRole::Other, parent), m_titelColor(kBtnFace) {
  setFocusPolicy(Qt::StrongFocus);
  m_blinkTimer = new QTimer(this);
  QObject::connect(m_blinkTimer, &QTimer::timeout, this, [this] { Blinken(); });
  m_changeTimer = new QTimer(this);
  // Single shot, because Changing restarts it with each key and one pause in typing must give one
  // report. The blink timer above keeps repeating.
  m_changeTimer->setSingleShot(true);
  QObject::connect(m_changeTimer, &QTimer::timeout, this, [this] { OnTimer(); });
  m_menu = new QMenu(this);
  QObject::connect(m_menu->addAction(QStringLiteral("Jetzt")), &QAction::triggered, this,
                   [this] { FensterClick(true); });
  m_menu->addSeparator();
  m_copy = m_menu->addAction(QStringLiteral("Kopieren"));
  QObject::connect(m_copy, &QAction::triggered, this, [this] { Kopie(); });
  m_paste = m_menu->addAction(QString::fromUtf8("Einfügen"));
  QObject::connect(m_paste, &QAction::triggered, this, [this] { Paste(); });
  m_menu->addSeparator();
  QObject::connect(m_menu, &QMenu::aboutToShow, this, [this] { KontextPopup(); });
  // Comes last: it measures the font, sizes the control and paints for the first time.
  layout();
}

TZeit::~TZeit() = default;

// ------------------------------------------------------------------ layout

void TZeit::SetStyle(TZeitStyle style) {
  m_style = style;
  layout();
}

void TZeit::SetChange(bool timeFirst) {
  m_zeitDatum = timeFirst;
  layout();
}

void TZeit::SetSize(int size) {
  // Font sizes below 8 are ignored and the old size stays.
  if (size < 8) return;
  m_fontSize = size;
  layout();
}

void TZeit::SetCaption(const QString& caption) {
  m_caption = caption;
  layout();
}

void TZeit::SetTitelColor(COLORREF colour) {
  m_titelColor = colour;
  layout();
}

// Derives all the geometry from the size of one character, then resizes and redraws. Courier New
// is fixed-pitch, so column times m_charW gives the x of any character; painting, the cursor and
// mouse hits all rely on that. Every setter that changes style, order, font or caption has to end
// here.
void TZeit::layout() {
  Font& font = canvas().font();
  font.setName("Courier New");
  font.setSize(m_fontSize);
  font.setStyle(0);
  const DeviceSize m = canvas().textExtent("M");
  m_charW = m.cx;
  m_charH = m.cy;
  if (m_caption.isEmpty()) {
    m_captionW = 0;
  } else {
    Font bold = font;
    bold.setStyle(kFontBold);
    const Font digits = font;
    // The caption is measured in bold by swapping the canvas font for a moment. The plain font
    // must be put back, because Paint draws the digits with whatever font the canvas holds.
    canvas().font() = bold;
    m_captionW = canvas().textWidth(m_caption) + 4;
    canvas().font() = digits;
  }
  const int height = m_charH + 4;
  m_firstX = m_captionW + 5;
  int extra = 0;
  if (m_style == TZeitStyle::zaBeides) {
    m_lastPos = 11;
    // z moves five characters from the first box to the second when the time comes first: the
    // boxes then hold 5 and 10 characters instead of 10 and 5. With m_charW 8, no caption and the
    // date first, m_firstX is 5, m_firstBoxEnd 88, m_secondX 95 and m_secondBoxEnd 141.
    const int z = m_zeitDatum ? 5 : 0;
    m_secondX = (10 - z) * m_charW + m_firstX + 10;
    m_firstBoxEnd = (10 - z) * m_charW + m_firstX + 3;
    m_secondBoxEnd = (z + 5) * m_charW + m_secondX + 6;
    extra = 5;
  } else {
    // A single part has no order, so the flag is dropped here and the cursor code may take a set
    // flag to mean that both parts are shown. SetChange(true) therefore has no effect in these
    // styles, and the order must be set again after a change to zaBeides.
    m_zeitDatum = false;
    // m_lastPos is the last cursor position. Positions count digits only, without separators: four
    // for a time, eight for a date, twelve for both.
    m_lastPos = m_style == TZeitStyle::zaUhr ? 3 : 7;
    m_firstBoxEnd = (m_style == TZeitStyle::zaUhr ? 5 : 10) * m_charW + m_firstX + 3;
    extra = m_style == TZeitStyle::zaUhr ? 3 : 4;
  }
  const int width = (m_style == TZeitStyle::zaBeides ? 13 : 0) + (m_lastPos + extra) * m_charW + m_firstX + 12;
  m_buttonX = width - m_charW - 7;
  // The geometry fields must be complete by now, because backImageResized draws with them. The
  // explicit redraw below covers changes that leave the size alone, such as a new title colour.
  if (size() != QSize(width, height)) resize(width, height);
  drawBackground();
  Paint();
}

void TZeit::backImageResized() {
  drawBackground();
  Paint();
}

// Draws everything that does not depend on the value into an image of its own: frames, caption,
// white boxes and the button. Paint copies it as a whole, so a key press or cursor change need not
// rebuild it.
void TZeit::drawBackground() {
  const int w = width();
  const int h = m_charH + 4;
  m_backgroundCanvas.reset();  // it paints on the old image
  // At least one pixel each way, so that the canvas never gets an empty image.
  m_background = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  m_backgroundCanvas = std::make_unique<QtCanvas>(&m_background, CanvasRole::Other, 96);
  Canvas& c = *m_backgroundCanvas;
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(kBtnFace);
  c.fillRect(DeviceRect{0, 0, w, h});
  frame3D(c, DeviceRect{0, 0, w, h}, RGB(141, 141, 141), RGB(253, 253, 253), 1);
  if (m_captionW > 0) {
    c.brush().setColor(m_titelColor);
    c.fillRect(DeviceRect{1, 1, m_captionW + 2, h - 2});
    line(c, kGrey, m_firstX - 4, 1, m_firstX - 4, h - 1);
  }
  c.brush().setColor(kWhite);
  c.fillRect(DeviceRect{m_firstX - 3, 2, m_firstBoxEnd, h - 2});
  line(c, kGrey, m_firstBoxEnd, 2, m_firstBoxEnd, h - 2);
  if (m_style == TZeitStyle::zaBeides) {
    c.fillRect(DeviceRect{m_secondX, 2, m_secondBoxEnd, h - 2});
    line(c, kGrey, m_secondX - 1, 2, m_secondX - 1, h - 2);
    line(c, kGrey, m_secondBoxEnd, 2, m_secondBoxEnd, h - 2);
  }
  if (h > 10) {
    const int bw = m_charW - 2;
    const int half = bw / 2;
    const int b = h / 2 - half;
    c.pen().setColor(kBlack);
    c.brush().setColor(kBlack);
    const std::array<DevicePoint, 3> triangle = {
        DevicePoint{m_buttonX + 2, b}, DevicePoint{m_buttonX + 2 + half, h - b}, DevicePoint{m_buttonX + 2 + bw, b}};
    c.polygon(triangle);
    frame3D(c, DeviceRect{m_buttonX, 3, w - 3, h - 3}, kLight, kDkShadow, 2);
  }
  if (!m_caption.isEmpty()) {
    c.font() = canvas().font();
    c.font().setStyle(kFontBold);
    c.font().setColor(kBlack);
    c.brush().setStyle(BrushStyle::Clear);
    c.textOut(3, 2, m_caption);
  }
}

// ---------------------------------------------------------------- painting

QString TZeit::datePartText() const {
  // 0 marks an empty date part, since no day, month or year is 0. The placeholders are as wide as
  // the digits, which keeps every column where the cursor and the mouse code expect it.
  auto two = [](int v) { return v == 0 ? QStringLiteral("__") : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  const QString year =
      m_year == 0 ? QStringLiteral("____") : QStringLiteral("%1").arg(m_year % 10000, 4, 10, QLatin1Char('0'));
  return two(m_day) + QLatin1Char('.') + two(m_month) + QLatin1Char('.') + year;
}

QString TZeit::timePartText() const {
  // For the time the empty mark is a negative number, because 0 is a real hour and minute.
  auto two = [](int v) { return v < 0 ? QStringLiteral("__") : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(m_hour) + QLatin1Char(':') + two(m_minute);
}

QString TZeit::displayText() const {
  switch (m_style) {
    case TZeitStyle::zaDatum:
      return datePartText();
    case TZeitStyle::zaUhr:
      return timePartText();
    case TZeitStyle::zaBeides:
      break;
  }
  return m_zeitDatum ? timePartText() + QLatin1Char(' ') + datePartText()
                     : datePartText() + QLatin1Char(' ') + timePartText();
}

void TZeit::Paint() {
  Canvas& c = canvas();
  c.draw(0, 0, m_background);
  c.brush().setStyle(BrushStyle::Clear);
  c.font().setColor(kBlack);
  const QString date = datePartText();
  const QString time = timePartText();
  if (m_style == TZeitStyle::zaDatum)
    c.textOut(m_firstX, 2, date);
  else if (m_style == TZeitStyle::zaUhr)
    c.textOut(m_firstX, 2, time);
  else if (m_zeitDatum) {
    c.textOut(m_firstX, 2, time);
    c.textOut(m_secondX + 3, 2, date);
  } else {
    c.textOut(m_firstX, 2, date);
    c.textOut(m_secondX + 3, 2, time);
  }
  // Copying the background has wiped the cursor, so it is inverted again when it is in its visible
  // phase. Without this, m_blinkOn and the pixels would disagree and the next blink would show the
  // cursor the wrong way round.
  if (m_focused && m_blinkOn) invertCursorCell();
  update();
}

// Inverts the character cell under the cursor; a second call on the same cell restores it, which
// is how blinking works without a repaint. Positions 0 to 7 are the date digits and 8 to 11 the
// time digits, whichever part stands first. A time-only field uses 0 to 3.
void TZeit::invertCursorCell() {
  if (m_cursor < 0) return;
  const int p = m_cursor;
  int x = 0;
  if (p < 8) {
    // Adds the separators passed on the way: position 5, the second year digit, is column 5 + 1 +
    // 1 = 7 of DD.MM.YYYY. In a time-only field position 2 becomes column 3, just behind the
    // colon.
    const int col = p + (p >= 2 ? 1 : 0) + (p >= 4 ? 1 : 0);
    x = col * m_charW + (m_zeitDatum ? m_secondX + 3 : m_firstX);
  } else {
    // The same for the time: position 10 is column 10 - 8 + 1 = 3 of HH:MM, the first minute
    // digit.
    const int col = p - 8 + (p >= 10 ? 1 : 0);
    x = col * m_charW + (m_zeitDatum ? m_firstX : m_secondX + 3);
  }
  Canvas& c = canvas();
  c.pen().setStyle(PenStyle::Clear);
  c.pen().setMode(PenMode::Not);
  c.brush().setStyle(BrushStyle::Solid);
  c.rectangle(x, 4, x + m_charW + 1, m_charH + 2);
  // The pen goes back to copy mode, or later drawing on this canvas would invert as well.
  c.pen().setMode(PenMode::Copy);
  c.pen().setStyle(PenStyle::Solid);
  update();
}

void TZeit::Blinken() {
  if (m_cursor < 0) return;
  m_blinkOn = !m_blinkOn;
  invertCursorCell();
}

// Called after each cursor move or edit, so the cursor is visible at once and stays so for a full
// interval instead of vanishing in the middle of typing.
void TZeit::restartBlink() {
  m_blinkTimer->stop();
  if (m_focused) m_blinkTimer->start(kBlinkMs);
  m_blinkOn = true;
  Paint();
}

// ------------------------------------------------------------------ values

bool TZeit::Test(char mode) {
  // Mode 1 accepts a date with a missing part, as leaving the field does. Mode 2 is a pure query;
  // the other modes put the cursor on the fault, 4 (the first year digit) for a year before 1900
  // and otherwise 0. 31.02.2024 fails in every mode, because all three parts are there and
  // February has 29 days.
  bool valid = true;
  int hint = 0;
  if (m_day != 0 && m_month != 0 && m_year != 0) {
    if (m_year < 1900) {
      valid = false;
      hint = 4;
    } else if (m_month > 12 || m_day > daysInMonth(m_year, m_month)) {
      valid = false;
    }
  } else {
    valid = mode == 1 || (m_style == TZeitStyle::zaUhr && m_hour >= 0 && m_minute >= 0);
  }
  if (!valid && mode != 2) m_cursor = static_cast<std::int8_t>(hint);
  return valid;
}

double TZeit::GetDateValue() {
  // -1.0 stands for "no date" throughout the class; Test(2) is used so that asking for the value
  // never moves the cursor.
  if (m_style == TZeitStyle::zaUhr || !Test(2)) return -1.0;
  return encodeDate(m_year, m_month, m_day).value_or(-1.0);
}

double TZeit::GetTimeValue() const {
  if (m_hour < 0 || m_minute < 0) return -1.0;
  return encodeTime(m_hour, m_minute, 0).value_or(-1.0);
}

double TZeit::GetValue() {
  double value = GetDateValue();
  // A missing time leaves the date alone, which is midnight of that day. A time-only field
  // replaces the -1 of the missing date by 0 first, so 06:00 gives 0.25; without a time it stays
  // at -1.
  if (m_hour >= 0 && m_minute >= 0) {
    if (m_style == TZeitStyle::zaUhr) value = 0.0;
    value += GetTimeValue();
  }
  return value;
}

void TZeit::emptyParts() {
  m_day = m_month = m_year = 0;
  m_hour = m_minute = -1;
}

void TZeit::SetValue(double value) {
  bool valid = true;
  const double whole = std::floor(value);
  if (m_style != TZeitStyle::zaUhr) {
    // Day numbers up to 0 count as "no date" here, and the time is then emptied too. A time-only
    // field refuses only negative values, since its ordinary values lie between 0 and 1.
    if (whole <= 0) {
      m_day = m_month = m_year = 0;
      valid = false;
    } else {
      const DateParts d = decodeDate(value);
      m_day = static_cast<std::uint16_t>(d.day);
      m_month = static_cast<std::uint16_t>(d.month);
      m_year = static_cast<std::uint16_t>(d.year);
    }
  } else if (whole < 0) {
    valid = false;
  }
  if (m_style != TZeitStyle::zaDatum) {
    if (valid) {
      const TimeParts t = decodeTime(value);
      m_hour = static_cast<std::int16_t>(t.hour);
      m_minute = static_cast<std::int16_t>(t.minute);
    } else {
      m_hour = m_minute = -1;
    }
  }
  Paint();
  // A value set from code is not an edit by the user, so the mark is cleared. typingPartnerRule
  // depends on this: it overwrites only a partner whose mark is not set.
  m_change = false;
  if (valid) applyPartnerRule(value);
}

// Keeps the pair in order by moving the partner to this value when it lies on the wrong side. With
// m_von set, value 45000 and the partner at 44990, the partner becomes 45000. An empty partner
// counts as -1, so it is filled from an m_von field but left empty from the other one.
void TZeit::applyPartnerRule(double value) {
  if (m_kombi == nullptr) return;
  const double other = m_kombi->GetValue();
  if ((m_von && other < value) || (!m_von && other > value)) m_kombi->SetValue(value);
}

void TZeit::typingPartnerRule(double value) {
  // Values without a whole day, which includes those of time-only fields, never touch the partner.
  if (m_kombi == nullptr || std::floor(value) <= 0) return;
  const double other = m_kombi->GetValue();
  if (!((m_von && other < value) || (!m_von && other > value))) return;
  // A time typed in the later field that falls before the partner's on the same day is taken to
  // mean the next day: partner 22:00, typed 06:00, and this field moves on by 1.0. SetValue clears
  // the change mark, so it is set again afterwards.
  if (!m_von && m_cursor > 7 && std::floor(other) == std::floor(value)) {
    SetValue(value + 1.0);
    m_change = true;
  } else if (!m_kombi->Change()) {
    m_kombi->SetValue(value);
  }
}

// Shifts the value by minutes, taking empty time parts as 0. 00:10 and -30 give a total of -20, a
// day shift of -1 and 1420 minutes, so 23:40 on the day before. The date follows only when it is
// complete; otherwise the time just wraps. OnChange is not called.
void TZeit::Minuten(int minutes) {
  if (m_hour < 0) m_hour = 0;
  if (m_minute < 0) m_minute = 0;
  int total = m_hour * 60 + m_minute + minutes;
  const int dayShift = floorDiv(total, 1440);
  total -= dayShift * 1440;
  m_hour = static_cast<std::int16_t>(total / 60);
  m_minute = static_cast<std::int16_t>(total % 60);
  if (dayShift != 0 && m_day != 0 && m_month != 0 && m_year != 0) {
    if (const auto date = encodeDate(m_year, m_month, m_day)) {
      const DateParts d = decodeDate(*date + dayShift);
      m_day = static_cast<std::uint16_t>(d.day);
      m_month = static_cast<std::uint16_t>(d.month);
      m_year = static_cast<std::uint16_t>(d.year);
    }
  }
  Paint();
}

// -------------------------------------------------------------- text forms

std::string TZeit::noValueText() const {
  // The order matters: m_nullZeit wins over the text format.
  if (m_nullZeit) return "00000000";
  if (m_textFormat) return "";
  return "NULL";
}

std::string TZeit::dateForm() const {
  char buffer[16];
  // The remainders cap each number at its field width, so the text always fits the buffer. 14
  // December 2026 becomes 14.12.2026 or 20261214.
  if (m_textFormat)
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", m_day % 100, m_month % 100, m_year % 10000);
  else
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", m_year % 10000, m_month % 100, m_day % 100);
  return buffer;
}

// Callers must have ruled out empty parts first, as a negative hour would be printed with its
// sign. The compact form ends in 00 for the seconds: 06:30 is 063000.
std::string TZeit::timeForm() const {
  char buffer[16];
  if (m_textFormat)
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", m_hour % 100, m_minute % 100);
  else
    std::snprintf(buffer, sizeof buffer, "%02d%02d00", m_hour % 100, m_minute % 100);
  return buffer;
}

std::string TZeit::GetAnsi() {
  const bool noDate = m_style != TZeitStyle::zaUhr && !Test(2);
  const bool noTime = m_style != TZeitStyle::zaDatum && (m_hour < 0 || m_minute < 0);
  // One missing part makes the whole text "no value"; a half-filled field is never written out.
  if (noDate || noTime) return noValueText();
  std::string text;
  if (m_style != TZeitStyle::zaUhr) text = dateForm();
  // With separators the two forms are kept apart by a blank, as SetAnsi reads them.
  if (m_style == TZeitStyle::zaBeides && m_textFormat) text += ' ';
  if (m_style != TZeitStyle::zaDatum) text += timeForm();
  return text;
}

std::string TZeit::GetDateAnsi(int days) {
  if (!Test(2)) return noValueText();
  const auto date = encodeDate(m_year, m_month, m_day);
  if (!date) return noValueText();
  const DateParts d = decodeDate(*date + days);
  TZeit* self = this;
  // dateForm reads the members, so the shifted date is put there for one call and then restored.
  // Nothing is painted in between, and the field looks unchanged. One day after 31.12.2026 gives
  // 20270101 in the compact form.
  const auto saved = std::array<std::uint16_t, 3>{m_day, m_month, m_year};
  self->m_day = static_cast<std::uint16_t>(d.day);
  self->m_month = static_cast<std::uint16_t>(d.month);
  self->m_year = static_cast<std::uint16_t>(d.year);
  const std::string text = dateForm();
  m_day = saved[0];
  m_month = saved[1];
  m_year = saved[2];
  return text;
}

std::string TZeit::GetTimeAnsi() const {
  if (m_hour < 0 || m_minute < 0) return noValueText();
  return timeForm();
}

void TZeit::SetAnsi(const std::string& text) {
  // Compact forms: YYYYMMDD[HHMM], HHMM. With separators: DD.MM.YYYY
  // [HH:MM] (a blank between date and time) and HH:MM.
  const bool date = m_style != TZeitStyle::zaUhr;
  const bool time = m_style != TZeitStyle::zaDatum;
  // A minimum length: anything behind it is ignored, so the seconds that timeForm appends do no
  // harm when a text is read back.
  std::size_t required = 0;
  if (m_textFormat)
    required = (date ? 10 : 0) + (date && time ? 1 : 0) + (time ? 5 : 0);
  else
    required = (date ? 8 : 0) + (time ? 4 : 0);
  // Reads two digits at a position and fails on a short text or a non-digit, leaving out
  // untouched. Separators themselves are not checked, only the digits around them.
  auto group = [&](std::size_t at, int& out) {
    if (at + 2 > text.size()) return false;
    for (std::size_t i = at; i < at + 2; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    out = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
  };
  bool valid = text.size() >= required;
  int century = 0, rest = 0, month = 0, day = 0, hour = -1, minute = -1;
  if (valid && date) {
    if (m_textFormat)
      valid = group(0, day) && group(3, month) && group(6, century) && group(8, rest);
    else
      valid = group(0, century) && group(2, rest) && group(4, month) && group(6, day);
  }
  if (valid && time) {
    // The time starts behind the date: at 11 after DD.MM.YYYY and the blank, at 8 after YYYYMMDD,
    // at 0 when there is no date.
    const std::size_t at = !date ? 0 : (m_textFormat ? 11 : 8);
    valid = group(at, hour) && group(at + (m_textFormat ? 3 : 2), minute) && hour <= 23 && minute <= 59;
  }
  emptyParts();
  if (valid && date) {
    m_day = static_cast<std::uint16_t>(day);
    m_month = static_cast<std::uint16_t>(month);
    m_year = static_cast<std::uint16_t>(century * 100 + rest);
    // The digits may still form an impossible date. 00000000 passes the digit checks but has no
    // day, so Test fails and the field ends up empty; Test(0) also moves the cursor to the fault.
    valid = Test(0);
  }
  if (valid && time) {
    m_hour = static_cast<std::int16_t>(hour);
    m_minute = static_cast<std::int16_t>(minute);
  }
  if (!valid) emptyParts();
  Paint();
  m_change = false;
  if (valid) applyPartnerRule(GetValue());
}

// -------------------------------------------------------------- commands

void TZeit::FensterClick(bool withSender) {
  const double now = currentClock().now();
  if (m_style != TZeitStyle::zaUhr) {
    const DateParts d = decodeDate(now);
    m_day = static_cast<std::uint16_t>(d.day);
    m_month = static_cast<std::uint16_t>(d.month);
    m_year = static_cast<std::uint16_t>(d.year);
  }
  if (m_style != TZeitStyle::zaDatum) {
    const TimeParts t = decodeTime(now);
    m_hour = static_cast<std::int16_t>(t.hour);
    m_minute = static_cast<std::int16_t>(t.minute);
  }
  m_change = true;
  Paint();
  if (withSender && OnChange) OnChange(*this, GetValue());
}

void TZeit::Kopie() {
  const double value = GetValue();
  // The value travels as the raw bytes of a double, which Paste reads back the same way. The
  // clipboard takes ownership of the mime object, so it is not deleted here.
  QByteArray bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDateTimeMimeType), bytes);
  QApplication::clipboard()->setMimeData(mime);
}

void TZeit::Paste() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (mime == nullptr || !mime->hasFormat(QString::fromLatin1(kDateTimeMimeType))) return;
  const QByteArray bytes = mime->data(QString::fromLatin1(kDateTimeMimeType));
  // The length must be checked before the copy, which would otherwise read past the end of shorter
  // data.
  if (bytes.size() < static_cast<int>(sizeof(double))) return;
  double value = 0;
  std::memcpy(&value, bytes.constData(), sizeof value);
  // Outside data: only "no value" or a date of the years 1 to 9999 is taken;
  // anything else (NaN, infinities, days far beyond) leaves the field as it is.
  const bool noValue = value == -1.0;
  if (!noValue && !(std::isfinite(value) && value >= kFirstPastableDay && value < kPastPastableDay)) return;
  SetValue(value);
  if (OnChange) OnChange(*this, value);
}

void TZeit::KontextPopup() {
  m_copy->setEnabled(Test(2));
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  m_paste->setEnabled(mime != nullptr && mime->hasFormat(QString::fromLatin1(kDateTimeMimeType)));
}

void TZeit::Changing() {
  // Restarting the timer drops the pending report, so a run of keys leads to one call. The wait
  // grows with the run: from 400 ms to 1000 and then 1600, where it stays because 1600 is not
  // below 1500. OnTimer sets it back to 400.
  m_changeTimer->start(m_changeDelay);
  if (m_changeDelay < 1500) m_changeDelay += 600;
}

void TZeit::OnTimer() {
  m_changeTimer->stop();
  m_changeDelay = 400;
  // The value is read now and not when the key was pressed, so it includes later keys and any day
  // shift from typingPartnerRule.
  if (OnChange) OnChange(*this, GetValue());
}

// ------------------------------------------------------------------- focus

void TZeit::EvActivate() {
  // A cursor of -1 is the sign from OnClick that the mouse will place it, so it must survive.
  // Otherwise the cursor starts at the leftmost digit, which is 8 when the time stands first.
  if (m_cursor != -1) m_cursor = m_zeitDatum ? 8 : 0;
  placeFocus();
}

void TZeit::placeFocus() {
  m_focused = true;
  m_blinkTimer->start(kBlinkMs);
  m_blinkOn = true;
  if (m_cursor == -1) return;
  // Finds the first digit of the first empty part, so that the user can go on typing there. With
  // both parts shown, the one standing first on the screen has precedence. A time-only field
  // subtracts 8, because its positions start at 0.
  const int emptyDate = m_day == 0 ? 0 : m_month == 0 ? 2 : m_year == 0 ? 4 : -1;
  const int emptyTime = m_hour < 0 ? 8 : m_minute < 0 ? 10 : -1;
  if (m_style == TZeitStyle::zaBeides) {
    if ((m_zeitDatum || emptyDate < 0) && emptyTime >= 0)
      m_cursor = static_cast<std::int8_t>(emptyTime);
    else if (emptyDate >= 0)
      m_cursor = static_cast<std::int8_t>(emptyDate);
  } else if (m_style == TZeitStyle::zaDatum) {
    if (emptyDate >= 0) m_cursor = static_cast<std::int8_t>(emptyDate);
  } else if (emptyTime >= 0) {
    m_cursor = static_cast<std::int8_t>(emptyTime - 8);
  }
  Paint();
}

void TZeit::KillFocus(QWidget* next) {
  m_focused = false;
  m_blinkTimer->stop();
  // The check runs only when the focus goes to another widget, and not for a button or window
  // whose text begins with "Abbruch", so that cancelling is possible with a wrong date in the
  // field.
  bool check = next != nullptr && next != this;
  if (check) {
    auto* button = qobject_cast<QAbstractButton*>(next);
    const QString text = button != nullptr ? button->text() : next->windowTitle();
    if (text.startsWith(QStringLiteral("Abbruch"))) check = false;
  }
  if (check && !Test(1)) {
    const int answer = currentUiServices().messageBox("Kein gültiges Datum!", "Fehler", MB_RETRYCANCEL);
    if (answer == IDCANCEL)
      emptyParts();
    else
      QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  }
  Paint();
}

void TZeit::focusInEvent(QFocusEvent* event) {
  BackImageWidget::focusInEvent(event);
  EvActivate();
}

void TZeit::focusOutEvent(QFocusEvent* event) {
  BackImageWidget::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason) {  // the context menu keeps the field's focus
    m_focused = false;
    m_blinkTimer->stop();
    Paint();
    return;
  }
  KillFocus(QApplication::focusWidget());
}

// -------------------------------------------------------------------- keys

bool TZeit::focusNextPrevChild(bool) {
  // Qt asks this first for Tab; false makes it deliver the key to keyPressEvent instead.
  return false;
}  // Tab comes to TastePress

void TZeit::keyPressEvent(QKeyEvent* event) {
  // Keys held with Alt are the window's, as in the choice field.
  if ((event->modifiers() & Qt::AltModifier) != 0) {
    event->ignore();
    return;
  }
  TastePress(event->key(), event->modifiers());
}

void TZeit::moveCursorKey(int key) {
  int c = m_cursor;
  // With the time first, the screen order is 8 to 11 and then 0 to 7. Right therefore goes from 11
  // to 0 and stops at 7, and Left goes from 0 to 11 and stops at 8. Space jumps to the other part,
  // or to the start of a single one.
  if (key == Qt::Key_Right) {
    if (c < m_lastPos)
      c = (m_zeitDatum && c == 7) ? 7 : c + 1;
    else if (m_zeitDatum)
      c = 0;
  } else if (key == Qt::Key_Left) {
    if (c > 0)
      c = (m_zeitDatum && c == 8) ? 8 : c - 1;
    else if (m_zeitDatum)
      c = 11;
  } else if (m_style == TZeitStyle::zaBeides) {
    c = c < 8 ? 8 : 0;
  } else {
    c = 0;
  }
  m_cursor = static_cast<std::int8_t>(c);
  restartBlink();
}

// Changes the part under the cursor: a digit (0..9) or Up/Down (digit -1).
bool TZeit::stepPart(int key, int digit) {
  const int p = m_cursor;
  if (p < 0 || p > m_lastPos) return false;
  const bool clock = m_style == TZeitStyle::zaUhr;
  int value = 0, maximum = 0, weight = 1;
  bool isYear = false, isDate = false;
  int* slot = nullptr;
  // Works on copies in which an empty hour or minute counts as 0. Only the chosen part is written
  // back below, so typing an hour leaves an empty minute empty.
  int day = m_day, month = m_month, year = m_year, hour = std::max<int>(m_hour, 0), minute = std::max<int>(m_minute, 0);
  if (p <= 1) {
    slot = clock ? &hour : &day;
    maximum = clock ? 23 : 31;
    weight = p == 0 ? 10 : 1;
    isDate = !clock;
  } else if (p <= 3) {
    slot = clock ? &minute : &month;
    maximum = clock ? 59 : 12;
    weight = p == 2 ? 10 : 1;
    isDate = !clock;
  } else if (p <= 7) {
    slot = &year;
    maximum = 9999;
    weight = std::array<int, 4>{1000, 100, 10, 1}[p - 4];
    isYear = isDate = true;
  } else if (p <= 9) {
    slot = &hour;
    maximum = 23;
    weight = p == 8 ? 10 : 1;
  } else {
    slot = &minute;
    maximum = 59;
    weight = p == 10 ? 10 : 1;
  }
  value = *slot;
  if (digit >= 0) {
    // Replaces one decimal place and keeps the others: day 14 with 3 typed on the tens gives 14 -
    // 10 + 30 = 34, which the cap below turns into 31.
    value = value - weight * ((value / weight) % 10) + weight * digit;
  } else if (key == Qt::Key_Up) {
    value = std::min(value + weight, maximum);
    // Years from 1 to 1899 are skipped: Up from an empty year gives 1900, and Down from 1900 gives
    // 0, which is empty again. Typed digits may pass through such years, and Test rejects them.
    if (isYear && value < 1900) value = 1900;
  } else {
    value -= weight;
    if ((isYear && value < 1900) || value < 0) value = 0;
  }
  value = std::min(value, maximum);
  *slot = value;
  if (slot == &day)
    m_day = static_cast<std::uint16_t>(value);
  else if (slot == &month)
    m_month = static_cast<std::uint16_t>(value);
  else if (slot == &year)
    m_year = static_cast<std::uint16_t>(value);
  else if (slot == &hour)
    m_hour = static_cast<std::int16_t>(value);
  else
    m_minute = static_cast<std::int16_t>(value);
  (void)isDate;
  return true;
}

void TZeit::TastePress(int key, Qt::KeyboardModifiers) {
  // The Tab/Enter rule of the input controls, not Qt's focus chain: Tab
  // never calls OnNextWindow, Shift never turns it backwards, and inside a
  // table the cell editor host moves on.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    nextFieldMove(*this, {});
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (OnNextWindow)
      OnNextWindow(*this);
    else
      nextFieldMove(*this, {});
    return;
  }
  if (key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Space) {
    moveCursorKey(key);
    return;
  }
  const bool backspace = key == Qt::Key_Backspace;
  int digit = -1;
  if (backspace)
    digit = 0;
  else if (key >= Qt::Key_0 && key <= Qt::Key_9)
    digit = key - Qt::Key_0;
  if (digit < 0 && key != Qt::Key_Up && key != Qt::Key_Down) return;
  // The first key in an empty field fills in the present date and time. Up and Down stop there,
  // while a digit goes on to overwrite its place in the new value. Backspace skips this, or
  // clearing would fill the field.
  const bool allEmpty = m_day == 0 && m_month == 0 && m_year == 0 && m_hour < 0 && m_minute < 0;
  if (allEmpty && !backspace) {
    FensterClick(false);
    if (digit < 0) {
      restartBlink();
      return;
    }
  }
  if (!stepPart(key, digit)) return;
  if (backspace) {
    if (m_cursor > 0) --m_cursor;
  } else if (digit >= 0) {
    // Typing follows the screen order like Right does: with the time first, from the last minute
    // digit to the day, and it stays on the last year digit.
    if (m_zeitDatum)
      m_cursor = static_cast<std::int8_t>(m_cursor == m_lastPos ? 0 : m_cursor == 7 ? 7 : m_cursor + 1);
    else if (m_cursor < m_lastPos)
      ++m_cursor;
  }
  restartBlink();
  m_change = true;
  const double value = GetValue();
  typingPartnerRule(value);
  if (OnChange) Changing();
}

// ------------------------------------------------------------------- mouse

void TZeit::OnClick(Qt::MouseButton button, bool press, int x, int y) {
  (void)y;
  const int w = width();
  const int h = height();
  if (!press && button == Qt::LeftButton) {
    // The flag is remembered and cleared, the grab released and the raised button repainted before
    // TasteClick runs, so that call finds the mouse state already settled.
    const bool wasDown = m_buttonDown;
    m_buttonDown = false;
    releaseMouse();
    Paint();
    if (wasDown) TasteClick();
    return;
  }
  if (x > m_buttonX && x < w - 4) {
    if (button == Qt::LeftButton) {
      frame3D(canvas(), DeviceRect{m_buttonX - 1, 1, w - 1, h - 1}, kDkShadow, kLight, 2);
      update();
      grabMouse();
      m_buttonDown = true;
    }
    return;
  }
  if (button == Qt::RightButton) {
    // On release the right button is no longer among the held ones, so the menu opens on the press
    // only.
    if (QApplication::mouseButtons() == Qt::RightButton) m_menu->popup(QCursor::pos());
    return;
  }
  if (button != Qt::LeftButton || x <= m_captionW) return;
  // The second text starts 13 pixels further right than the character columns alone would put it.
  // Taking them off lets both parts share one column count, 0 to 14.
  if (m_style == TZeitStyle::zaBeides && x > m_secondX) x -= 13;
  int c = floorDiv(x - m_firstX, m_charW);
  // Converts to date-first columns: with the time first, screen column 3 (the first minute digit)
  // becomes 13 and screen column 5 (the first day digit) becomes 0.
  if (m_zeitDatum) c = c < 5 ? c + 10 : c - 5;
  const int limit = m_lastPos + (m_style == TZeitStyle::zaBeides ? 3 : m_style == TZeitStyle::zaDatum ? 2 : 1);
  if (c > limit) {
    c = m_lastPos;
  } else {
    // Takes out the separators, rightmost first, since each step shifts the columns the next one
    // tests. Column 13 goes to 12, 11 and then 10, the first minute digit.
    if (c > 12) --c;
    if (c > 5) --c;
    if (c > 1) --c;
  }
  c = std::max(c, 0);
  if (m_focused) {
    m_cursor = static_cast<std::int8_t>(c);
    restartBlink();
  } else {
    // -1 keeps the focus handling from choosing a position of its own. placeFocus is called
    // explicitly so that the field counts as focused and blinks even if no focus event has come
    // yet; the clicked position is set last.
    m_cursor = -1;
    setFocus(Qt::MouseFocusReason);
    placeFocus();
    m_cursor = static_cast<std::int8_t>(c);
    Paint();
  }
}

void TZeit::mousePressEvent(QMouseEvent* event) {
  OnClick(event->button(), true, event->position().toPoint().x(), event->position().toPoint().y());
}

void TZeit::mouseReleaseEvent(QMouseEvent* event) {
  OnClick(event->button(), false, event->position().toPoint().x(), event->position().toPoint().y());
}

void TZeit::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // One wheel notch is 120 and acts like Up or Down on the part under the cursor; other amounts
  // are ignored.
  if (delta == 120)
    TastePress(Qt::Key_Up);
  else if (delta == -120)
    TastePress(Qt::Key_Down);
}

}  // namespace kd
