// The month calendar: grid arithmetic, the period-entry list, painting into
// the grid picture and the mouse handling of grid, title and month list.
#include "controls/input/calendar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_canvas.h"

namespace kd {

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kInfoBk = RGB(255, 255, 225);
// Week numbers go up to 53 and fit in the lower six bits, which leaves these two bits of an
// entry's first byte free for the year.
constexpr int kFlagNextYear = 0x40;
constexpr int kFlagPreviousYear = 0x80;
constexpr int kMonthListWidth = 162;
constexpr int kMonthListHeight = 66;

const char* const kMonthNames[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kDayNames[7] = {"MO", "DI", "MI", "DO", "FR", "SA", "SO"};

int wholeDays(double date) {
  return static_cast<int>(std::floor(date));
}

// A date that does not exist gives 0.0.
double dateOf(int year, int month, int day) {
  return encodeDate(year, month, day).value_or(0.0);
}

// Monday = 0 .. Sunday = 6.
int mondayBasedWeekday(double date) {
  // Sunday counts as 1 in dayOfWeek: (1 + 5) % 7 is 6, and Monday, as 2, gives 0.
  return (dayOfWeek(date) + 5) % 7;
}

// Only the month wraps here; the caller has to adjust the year.
int previousMonth(int month) {
  return month == 1 ? 12 : month - 1;
}
int nextMonth(int month) {
  return month == 12 ? 1 : month + 1;
}

}  // namespace

TKalender::TKalender(QWidget* parent) : BackImageWidget(CanvasRole::Other, parent) {
  m_picture = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  m_picture.fill(Qt::white);
  m_pictureCanvas = new QtCanvas(&m_picture, CanvasRole::Picture, 96);
  buildMarkImage();

  m_previous = new QToolButton(this);
  m_previous->setText(QStringLiteral("<"));
  m_previous->setAutoRaise(true);
  m_next = new QToolButton(this);
  m_next->setText(QStringLiteral(">"));
  m_next->setAutoRaise(true);
  QObject::connect(m_previous, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  QObject::connect(m_next, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

  m_heute = new QLabel(this);
  m_heute->hide();

  m_monthList = new QListWidget(this);
  for (const char* name : kMonthNames) m_monthList->addItem(QString::fromUtf8(name));
  m_monthList->resize(kMonthListWidth, kMonthListHeight);
  m_monthList->hide();
  // Both need the filter: keys arrive at the list itself, mouse events at its viewport.
  m_monthList->installEventFilter(this);
  m_monthList->viewport()->installEventFilter(this);

  Setze_Farbmodus(1);
  resize(100, 100);
}

TKalender::~TKalender() {
  // The canvas paints into m_picture, so it has to go before the members are destroyed.
  delete m_pictureCanvas;
}

void TKalender::buildMarkImage() {
  // A red ring on a background of the transparent colour (bottom-left pixel).
  m_markImage = QImage(22, 20, QImage::Format_RGB32);
  m_markImage.fill(QColor(255, 0, 255));
  QPainter painter(&m_markImage);
  painter.setPen(QPen(QColor(255, 0, 0), 2));
  painter.drawEllipse(QRect(3, 3, 17, 15));
}

char* TKalender::activeList() {
  // In marking mode the calendar works on its own entries, otherwise on the caller's list, which
  // may be null.
  return m_markiermodus ? m_eintraege.data() : m_external;
}

// ---------------------------------------------------------------- the grid

int TKalender::Get_Kalenderwoche(int year, double monday) {
  const double january1 = dateOf(year, 1, 1);
  const int d = mondayBasedWeekday(january1) + 1;  // Monday 1 .. Sunday 7
  // Chosen so that division by 7 gives the ISO week. In 2021, January 1 was a Friday, so d is 5;
  // Monday, January 4 gives 3 - 5 + 14 = 12, which is week 1.
  const int span = wholeDays(monday) - wholeDays(january1) - d + 14;
  const int k = span < 0 ? -1 : span / 7;
  // The Monday lies before week 1 of this year, so it is counted in the year before.
  if (k <= 0) return Get_Kalenderwoche(year - 1, monday);
  // If December 31 falls on Monday to Wednesday, the last days belong to week 1 of the next year.
  // December 29, 2014 gives 373 / 7 = 53, and with December 31 a Wednesday the answer is 1.
  // December 28, 2020 also gives 53 and keeps it, as that year ended on a Thursday.
  if (k > 52 && mondayBasedWeekday(dateOf(year, 12, 31)) <= 2) return 1;
  return k;
}

void TKalender::Init(unsigned short year, unsigned short month, int day, char* entries) {
  if (month < 1 || month > 12 || year < 1 || year > 9999) return;  // no such month: keep the view
  // A list passed in is remembered by pointer, not copied, so it must stay alive while it is
  // shown. Null keeps the one remembered before.
  if (entries != nullptr) m_external = entries;
  // Must be cleared before Del_Marker: in marking mode that calls Get_Marker, which drops entries
  // flagged as shown when no marked cell stands for them. With no flags set, the stored entries
  // survive the change of month.
  m_gezeigt = 0;
  const char* list = entries != nullptr ? entries : activeList();
  m_tagNr = day;
  m_jahr = year;
  m_monat = month;
  buildGrid();
  m_title = QString::fromUtf8(kMonthNames[m_monat - 1]) + QLatin1Char(' ') + QString::number(m_jahr);
  Del_Marker(false);
  if (list != nullptr) projectEntries(list);
  updateButtons();
  Zeichne_Kalender(true);
}

void TKalender::buildGrid() {
  const int prevYear = m_monat == 1 ? m_jahr - 1 : m_jahr;
  const int prev = previousMonth(m_monat);
  const int w = mondayBasedWeekday(dateOf(m_jahr, m_monat, 1));
  const int lastOfPrevious = daysInMonth(prevYear, prev);
  const int length = daysInMonth(m_jahr, m_monat);
  // The last cell of the previous month. A month that begins on a Monday still gets a full leading
  // row, so cell 0 always belongs to the month before.
  m_vorEnde = w == 0 ? 6 : w - 1;
  m_nachAnfang = m_vorEnde + length + 1;
  // For May 2024, which began on a Wednesday, m_vorEnde is 1 and m_nachAnfang 33: cells 0 and 1
  // hold April 29 and 30, cells 2 to 32 hold May, and cell 41 is June 9.
  int day = lastOfPrevious - m_vorEnde;
  for (int i = 0; i < 42; ++i) {
    m_tage[i] = static_cast<std::int8_t>(day);
    if (i == m_vorEnde || i == m_nachAnfang - 1)
      day = 1;
    else
      ++day;
  }
  // Each row's own ISO week, from its Monday; a year with 53 weeks shows 53.
  double monday = dateOf(prevYear, prev, m_tage[0]);
  for (int row = 0; row < 6; ++row, monday += 7) {
    // Uses the year of the row's Monday, which in a January view can be the year before.
    m_wochen[row] = static_cast<std::int8_t>(Get_Kalenderwoche(decodeDate(monday).year, monday));
  }
  m_gridBuilt = true;
}

void TKalender::projectEntries(const char* list) {
  const int prev = previousMonth(m_monat);
  const int next = nextMonth(m_monat);
  const int firstOfNext = m_nachAnfang;
  // An entry holds the week with its year flags, the start day and month, and the end day and
  // month. A first byte of 0 ends the list.
  for (int e = 0; e < kMaxEntries; ++e) {
    const auto* entry = reinterpret_cast<const unsigned char*>(list + e * kEntrySize);
    if (entry[0] == 0) break;
    const bool nextYear = (entry[0] & kFlagNextYear) != 0;
    const bool previousYear = (entry[0] & kFlagPreviousYear) != 0;
    const int startDay = entry[1];
    const int startMonth = entry[2];
    // Where to start looking for the start day; -1 means the entry does not begin in this view.
    // The part of the grid matters because a day number can appear twice: in May 2024, day 30
    // stands in cell 1 for April and in cell 31 for May.
    int searchStart = -1;
    // In January the previous month is 12, which is not below 1, so a December entry needs the
    // previous-year flag to count.
    if (startMonth == prev && !nextYear && (prev < m_monat || previousYear) && startDay >= m_tage[0]) {
      searchStart = 0;
    } else if (startMonth == m_monat && (!previousYear || m_monat == 1) && (!nextYear || m_monat == 12)) {
      searchStart = m_vorEnde + 1;
    } else if (startMonth == next && !previousYear && (m_monat != 12 || nextYear) && startDay <= m_tage[41]) {
      // In December the next month is January, and its entries count only with the next-year flag.
      searchStart = firstOfNext;
    }
    if (searchStart >= 0) markEntry(e, entry, searchStart);
  }
}

void TKalender::markEntry(int entryIndex, const unsigned char* entry, int searchStart) {
  // Tells Get_Marker that the marked cells now stand for this entry.
  m_gezeigt |= 1u << entryIndex;
  int cell = searchStart;
  while (cell < 42 && m_tage[cell] != entry[1]) ++cell;
  // Marks up to the first cell with the end day's number, or to the end of the grid if there is
  // none. The end month is not compared.
  for (; cell < 42; ++cell) {
    m_marken[cell] = true;
    if (m_tage[cell] == entry[3]) break;
  }
}

void TKalender::updateButtons() {
  const bool listUsed = m_eintraege[0] != 0;
  // A list with entries, or the year lock, closes the way across the turn of the year; moveMonth
  // refuses the same step.
  m_next->setEnabled(!(m_monat == 12 && (listUsed || m_jahresBlock)));
  m_previous->setEnabled(!(m_monat == 1 && (listUsed || m_jahresBlock)));
}

// ------------------------------------------------------------ the entries

void TKalender::Del_Marker(bool repaint) {
  m_marken.fill(false);
  // With all marks gone, this removes the entries shown in the grid from the stored list and keeps
  // those of other months.
  if (m_markiermodus && m_gridBuilt) Get_Marker(kMaxEntries);
  if (repaint) Zeichne_Kalender(false);
  if (!m_jahresBlock) {
    if (m_monat == 1) m_previous->setEnabled(true);
    if (m_monat == 12) m_next->setEnabled(true);
  }
}

void TKalender::Del_Eintraege() {
  m_eintraege.fill(0);
  Del_Marker(true);
}

void TKalender::Setze_Daten(const char* src) {
  if (src == nullptr) return;
  // Copies a full list of kListSize bytes, so the source must be at least that long. The marks in
  // the grid are not touched here.
  std::memcpy(m_eintraege.data(), src, kListSize);
}

void TKalender::Get_Eintraege(char* dst, int n) {
  n = std::clamp(n, 0, kMaxEntries);
  // Brings the list up to date with the marks first. The limit applies to the stored list too, not
  // just to the copy: with five entries and n = 3, two are deleted and the message appears.
  Get_Marker(n);
  if (dst != nullptr) std::memcpy(dst, m_eintraege.data(), static_cast<std::size_t>(n) * kEntrySize);
}

// Rebuilds the own list from three parts, in this order: kept entries that lie before the shown
// month, the runs of marked cells, and kept entries that lie after it.
void TKalender::Get_Marker(int n) {
  using Entry = std::array<unsigned char, kEntrySize>;
  n = std::clamp(n, 0, kMaxEntries);
  std::vector<Entry> before;
  std::vector<Entry> after;
  for (int e = 0; e < kMaxEntries; ++e) {
    Entry entry;
    std::memcpy(entry.data(), m_eintraege.data() + e * kEntrySize, kEntrySize);
    if (entry[0] == 0) break;
    // An entry shown in the grid is represented by its cells and comes back as a run, if it is
    // still marked.
    if ((m_gezeigt & (1u << e)) != 0) continue;
    // The third row always lies wholly within the shown month. Read as signed, the previous-year
    // flag makes the byte negative, so week 52 becomes 180 or -76 and sorts before; the next-year
    // flag adds 64 and sorts after.
    if (static_cast<signed char>(entry[0]) < m_wochen[2])
      before.push_back(entry);
    else
      after.push_back(entry);
  }

  // Runs of marked cells, each with the cells it covers.
  std::vector<Entry> runs;
  std::vector<std::pair<int, int>> runCells;
  int runStart = -1;
  auto monthOf = [this](int cell) {
    if (cell <= m_vorEnde) return previousMonth(m_monat);
    if (cell >= m_nachAnfang) return nextMonth(m_monat);
    return m_monat;
  };
  auto close = [&](int last) {
    Entry entry{};
    int week = m_wochen[runStart / 7];
    // A low week number in the December view belongs to the next year: week 1 is stored as 65.
    if (m_monat == 12 && week < 10) week += kFlagNextYear;
    if (m_monat == 1 && monthOf(runStart) == 12) week += kFlagPreviousYear;
    entry[0] = static_cast<unsigned char>(week);
    entry[1] = static_cast<unsigned char>(m_tage[runStart]);
    entry[2] = static_cast<unsigned char>(monthOf(runStart));
    entry[3] = static_cast<unsigned char>(m_tage[last]);
    entry[4] = static_cast<unsigned char>(monthOf(last));
    runs.push_back(entry);
    runCells.emplace_back(runStart, last);
    runStart = -1;
  };
  for (int cell = 0; cell < 42; ++cell) {
    if (!m_marken[cell]) {
      if (runStart >= 0) close(cell - 1);
      continue;
    }
    if (runStart < 0) runStart = cell;
    const bool rowEnd = cell % 7 == 6;
    // Runs are cut at the end of a row, so an entry stays within its week. A run that begins on a
    // Sunday is not cut there but goes on into the next row. Cell 41 closes whatever is still
    // open.
    if ((rowEnd && runStart != cell) || cell == 41) close(cell);
  }

  std::vector<Entry> all = before;
  // Marks where the runs begin in the joined list, which links an entry back to its cells below.
  const int firstRun = static_cast<int>(all.size());
  all.insert(all.end(), runs.begin(), runs.end());
  all.insert(all.end(), after.begin(), after.end());
  const bool dropped = static_cast<int>(all.size()) > n;

  // The zeroed rest ends the list, as a first byte of 0 stops every reader.
  m_eintraege.fill(0);
  m_gezeigt = 0;
  for (int e = 0; e < static_cast<int>(all.size()); ++e) {
    const bool isRun = e >= firstRun && e < firstRun + static_cast<int>(runs.size());
    if (e >= n) {
      // Marks that found no place in the list disappear from the grid too.
      if (isRun) {
        const auto [from, to] = runCells[e - firstRun];
        for (int cell = from; cell <= to; ++cell) m_marken[cell] = false;
      }
      continue;
    }
    std::memcpy(m_eintraege.data() + e * kEntrySize, all[e].data(), kEntrySize);
    // The bits follow the new positions, since entries may have moved in the list.
    if (isRun) m_gezeigt |= 1u << e;
  }
  if (dropped) {
    currentUiServices().messageBox(
        "Zu viele Bereitschaftseinträge im Kalender! Ich kann maximal nur 9 Einträge verarbeiten.\n"
        "Alle Einträge darüber wurden gelöscht",
        "Kann ich nicht!", MB_OK);
    Zeichne_Kalender(false);
  }
}

// ------------------------------------------------------ settings and date

void TKalender::Setze_Datum(double date) {
  if (date < 0) return;  // no value
  const DateParts parts = decodeDate(date);
  // Within the shown month only the selected day moves; the grid and its marks stay.
  if (m_gridBuilt && parts.year == m_jahr && parts.month == m_monat) {
    m_tagNr = parts.day;
    Zeichne_Kalender(false);
    return;
  }
  // The own list, without making it the external one.
  char* external = m_external;
  Init(static_cast<unsigned short>(parts.year), static_cast<unsigned short>(parts.month), parts.day,
       m_eintraege.data());
  m_external = external;
}

double TKalender::Get_Datum() const {
  // No day is selected, as after a change of month by button or month list.
  if (m_tagNr == 0) return 0.0;
  return dateOf(m_jahr, m_monat, m_tagNr);
}

void TKalender::Setze_Modus(bool marker) {
  m_markiermodus = marker;
  m_heute->setVisible(!marker);
  if (!marker) Setze_Heute();
}

void TKalender::Setze_Heute() {
  const DateParts today = decodeDate(currentClock().now());
  m_heute->setText(QStringLiteral("   Heute: %1.%2.%3")
                       .arg(today.day, 2, 10, QLatin1Char('0'))
                       .arg(today.month, 2, 10, QLatin1Char('0'))
                       .arg(today.year, 4, 10, QLatin1Char('0')));
}

QString TKalender::heuteText() const {
  return m_heute->text();
}
bool TKalender::heuteVisible() const {
  // Asks for the label's own state; isVisible would also be false while the calendar itself is not
  // on screen.
  return !m_heute->isHidden();
}
bool TKalender::previousEnabled() const {
  return m_previous->isEnabled();
}
bool TKalender::nextEnabled() const {
  return m_next->isEnabled();
}
bool TKalender::monthListVisible() const {
  return !m_monthList->isHidden();
}

void TKalender::Setze_Farbmodus(char mode) {
  if (mode == 1) {
    m_titleBack = RGB(0, 128, 255);
    m_titleText = kWhite;
    m_rowColour = kYellow;
  } else if (mode == 2) {
    m_titleBack = kInfoBk;
    m_titleText = kBlack;
    m_rowColour = kWhite;
  } else {
    return;
  }
  // Needs the full painting, because the heading row and week column take their colour only there.
  Zeichne_Kalender(true);
}

void TKalender::Setze_JahresBlock(bool block) {
  m_jahresBlock = block;
  if (m_monat == 1) m_previous->setEnabled(!block);
  if (m_monat == 12) m_next->setEnabled(!block);
}

// ------------------------------------------------------------- navigation

bool TKalender::moveMonth(int delta) {
  if (!m_gridBuilt) return false;
  // Stores the marks before Init clears them, and before the check below, so that fresh marks
  // count as entries.
  if (m_markiermodus) Get_Marker(kMaxEntries);
  const bool crossesYear = (delta < 0 && m_monat == 1) || (delta > 0 && m_monat == 12);
  // An entry names day and month but no year, so a list that is in use must not be carried into
  // another one.
  if (crossesYear && (m_jahresBlock || m_eintraege[0] != 0)) return false;
  int year = m_jahr;
  int month = m_monat + delta;
  if (month < 1) {
    month = 12;
    --year;
  }
  if (month > 12) {
    month = 1;
    ++year;
  }
  Init(static_cast<unsigned short>(year), static_cast<unsigned short>(month), 0, m_external);
  // Init ignores years outside 1 to 9999 and keeps the view, so success is read from the month now
  // shown: a step on from December 9999 gives false.
  return m_jahr == year && m_monat == month;
}

void TKalender::SpeedButton1Click() {
  moveMonth(-1);
}
void TKalender::SpeedButton2Click() {
  moveMonth(+1);
}

void TKalender::ZFMouseDown(Qt::MouseButton button, int x, int y) {
  // Accepts y from 21 to 139 and x from 0 to 175, which keeps the row within 0 to 5 and the column
  // within 0 to 6.
  if (!m_gridBuilt || y <= 20 || x < 0 || y >= 140 || x >= 22 * 8) return;
  const int row = (y - 20) / 20;
  if (m_markiermodus) {
    if (x > 21) {
      // The week column takes the first 22 pixels. A press at x = 90, y = 65 is in row 2, column
      // 3, so cell 17.
      const int cell = row * 7 + (x - 22) / 22;
      m_marken[cell] = !m_marken[cell];
    } else {
      // A press on the week number marks the whole row if any of its days is unmarked, and clears
      // it only when all seven are marked.
      bool anyUnmarked = false;
      for (int c = 0; c < 7; ++c) anyUnmarked = anyUnmarked || !m_marken[row * 7 + c];
      for (int c = 0; c < 7; ++c) m_marken[row * 7 + c] = anyUnmarked;
    }
    Zeichne_Kalender(false);
    // Updates the list before the callback, so that the handler reads the new entries. If marks
    // are dropped, Get_Marker repaints by itself.
    Get_Marker(kMaxEntries);
    if (onMarksChanged) onMarksChanged();
    return;
  }
  if (x < 23) return;
  const int cell = row * 7 + (x - 22) / 22;
  // Read before moveMonth, which fills the grid with another month.
  const int day = m_tage[cell];
  const bool right = button == Qt::RightButton;
  bool moved = true;
  if (cell <= m_vorEnde)
    moved = moveMonth(-1);
  else if (cell >= m_nachAnfang)
    moved = moveMonth(+1);
  // Uses the month now shown, so a grey day gets its own month's date. If the view could not move
  // there, 0 is reported.
  const int wParam = moved ? wholeDays(dateOf(m_jahr, m_monat, day)) : 0;
  if (onDaySelected) onDaySelected(wParam, right);
}

// -------------------------------------------------------------- month list

void TKalender::Monats_NameMouseDown(int x, int y) {
  if (x < 11 || x > 69 || y < 0 || y >= kTitleHeight) return;
  m_monthList->move(0, kTitleHeight);
  if (m_monat >= 1) m_monthList->setCurrentRow(m_monat - 1);
  m_monthList->show();
  m_monthList->raise();
  m_monthList->setFocus();
  // With the mouse grabbed, presses outside the list reach it too, and eventFilter can close it.
  m_monthList->grabMouse();
  // The release of the press that opened the list also arrives there and must not choose a month.
  m_ignoreFirstRelease = true;
}

void TKalender::chooseMonthFromList() {
  const int index = m_monthList->currentRow();
  hideMonthList();
  // Stays in the same year with no day selected; null makes Init project the list in use.
  if (index >= 0 && index < 12 && m_gridBuilt)
    Init(static_cast<unsigned short>(m_jahr), static_cast<unsigned short>(index + 1), 0, nullptr);
}

void TKalender::hideMonthList() {
  if (m_monthList->isHidden()) return;
  m_monthList->releaseMouse();
  m_monthList->hide();
}

bool TKalender::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_monthList && watched != m_monthList->viewport()) return BackImageWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        chooseMonthFromList();
        return true;
      }
      if (key == Qt::Key_Escape) {
        hideMonthList();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Positions arrive relative to the watched widget, which may be the list or its viewport,
      // and are brought to the list's own coordinates.
      const QPoint inList = static_cast<QWidget*>(watched)->mapTo(m_monthList, pos);
      if (!QRect(0, 0, kMonthListWidth, kMonthListHeight).contains(inList)) {
        hideMonthList();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (m_ignoreFirstRelease) {
        m_ignoreFirstRelease = false;
        return true;
      }
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      QWidget* viewport = m_monthList->viewport();
      const QPoint inViewport = static_cast<QWidget*>(watched)->mapTo(viewport, pos);
      QListWidgetItem* item = m_monthList->itemAt(inViewport);
      if (item != nullptr) {
        m_monthList->setCurrentItem(item);
        chooseMonthFromList();
        return true;
      }
      break;
    }
    case QEvent::FocusOut:
      hideMonthList();
      // Only closes the list; the event still goes on to the widget it was meant for.
      break;
    default:
      break;
  }
  return false;
}

void TKalender::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (pos.y() < kTitleHeight) {
    Monats_NameMouseDown(pos.x(), pos.y());
    return;
  }
  // From here on, positions count from the top of the grid picture, below the title.
  ZFMouseDown(event->button(), pos.x(), pos.y() - kTitleHeight);
}

// ----------------------------------------------------------------- painting

void TKalender::backImageResized() {
  placeParts();
  Zeichne_Kalender(true);
}

void TKalender::placeParts() {
  const int w = width();
  m_next->setGeometry(w - 20, 0, 20, kTitleHeight);
  m_previous->setGeometry(w - 40, 0, 20, kTitleHeight);
  m_heute->setGeometry(0, kTitleHeight + kPictureHeight, w, 18);
}

void TKalender::Zeichne_Kalender(bool full) {
  // The picture is painted even when a separate grid canvas is set, because the widget's own image
  // is copied from it. Without full, the frame, headings and week numbers stay as they were.
  drawGrid(*m_pictureCanvas, full);
  if (m_gridCanvas != nullptr) drawGrid(*m_gridCanvas, full);
  drawTitle();
  canvas().draw(0, kTitleHeight, m_picture);
  update();
}

void TKalender::drawTitle() {
  Canvas& c = canvas();
  c.brush().setStyle(BrushStyle::Solid);
  c.brush().setColor(m_titleBack);
  c.fillRect(DeviceRect{0, 0, width(), kTitleHeight});
  c.font().setName("Courier New");
  c.font().setSize(10);
  c.font().setStyle(0);
  c.font().setColor(m_titleText);
  c.textOut(12, 2, m_title);
}

void TKalender::drawFrame(Canvas& canvas) {
  canvas.pen().setMode(PenMode::Copy);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setColor(kBlack);
  canvas.brush().setColor(kWhite);
  canvas.rectangle(0, 0, kPictureWidth, kPictureHeight);
  canvas.brush().setColor(m_rowColour);
  canvas.fillRect(DeviceRect{1, 1, 177, 20});
  canvas.fillRect(DeviceRect{1, 20, 21, 140});
  for (int j = 0; j < 7; ++j) {
    canvas.font().setColor(j >= 5 ? kRed : kBlue);
    canvas.textOut(25 + 22 * j, 2, kDayNames[j]);
  }
  canvas.font().setColor(kBlack);
  canvas.textOut(2, 2, "KW");
  // Five lines separate the six week numbers.
  for (int y = 40; y <= 120; y += 20) {
    canvas.moveTo(1, y);
    canvas.lineTo(21, y);
  }
  canvas.moveTo(21, 1);
  canvas.lineTo(21, 140);
  canvas.moveTo(1, 19);
  canvas.lineTo(177, 19);
  canvas.brush().setColor(kWhite);
  canvas.fillRect(DeviceRect{22, 20, 177, 140});
}

void TKalender::drawGrid(Canvas& canvas, bool full) {
  canvas.font().setName("Courier New");
  canvas.font().setSize(10);
  canvas.font().setStyle(0);
  canvas.brush().setStyle(BrushStyle::Solid);
  // Comes before the cells, as it fills the whole picture. Until a month has been set, the frame
  // is all that is drawn.
  if (full) drawFrame(canvas);
  if (m_gridBuilt) drawCells(canvas, full);
}

void TKalender::drawCells(Canvas& canvas, bool full) {
  for (int r = 1; r <= 6; ++r) {
    if (full) {
      const int week = m_wochen[r - 1];
      canvas.brush().setColor(m_rowColour);
      canvas.font().setColor(kBlue);
      canvas.textOut(week >= 10 ? 2 : 7, 20 * r + 2, QString::number(week));
    }
    for (int c = 1; c <= 7; ++c) {
      const int i = (r - 1) * 7 + c - 1;
      const bool shown = i > m_vorEnde && i < m_nachAnfang;
      // Limited to the shown month, because a neighbouring month's cell can carry the same day
      // number.
      const bool selected = shown && !m_markiermodus && m_tage[i] == m_tagNr;
      canvas.brush().setColor(selected ? kBlue : kWhite);
      canvas.font().setColor(selected ? kWhite : (shown ? kBlack : kGrey));
      const DeviceRect inner{22 * c + 2, 20 * r + 2, 22 * c + 21, 20 * r + 18};
      // Also wipes an earlier inversion; without it, a second painting would turn a marked cell
      // back to normal.
      canvas.fillRect(inner);
      canvas.textOut(m_tage[i] >= 10 ? 22 * c + 3 : 22 * c + 7, 20 * r + 2, QString::number(m_tage[i]));
      canvas.brush().setColor(shown ? kBlack : kGrey);
      canvas.frameRect(DeviceRect{22 * c + 1, 20 * r + 1, 22 * c + 22, 20 * r + 19});
      if (!m_marken[i]) continue;
      if (m_markiermodus) {
        // Inverts the inner rectangle: no pen, so the fill covers it exactly.
        canvas.pen().setStyle(PenStyle::Clear);
        canvas.pen().setMode(PenMode::Not);
        // Without a pen the rectangle ends one pixel short at the right and bottom, so both limits
        // are one higher.
        canvas.rectangle(inner.left, inner.top, inner.right + 1, inner.bottom + 1);
        canvas.pen().setMode(PenMode::Copy);
        canvas.pen().setStyle(PenStyle::Solid);
      } else {
        // The ring picture is 22 x 20, the same as the step from cell to cell.
        canvas.drawTransparent(22 * c, 20 * r, m_markImage);
      }
    }
  }
}

}  // namespace kd
