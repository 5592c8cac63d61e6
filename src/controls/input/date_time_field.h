// TZeit: the control library's field for a date, a time of day, or both.
//
// The user types digits into fixed places of a masked text ("__.__.____",
// "__:__"), moves a blinking digit cursor, steps the digit under it with
// Up/Down or the wheel, or uses the context menu ("Jetzt", copy, paste).
// Two fields can be paired as start and end of a period (Kombi/Von) and keep
// each other consistent. Values are date-time numbers (days since
// 30 December 1899, the time of day as fraction, -1 = no value); text forms
// serve storage, the private clipboard format "TDateTime" holds one double.
//
// Painting goes into the back image (a pre-rendered background is copied
// first); paintEvent only shows it. Owners hear of changes through the
// onChange observer; the field never touches any model. Depends on the
// platform layer only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/colorref.h"
#include "platform/qt/back_image_widget.h"

class QMenu;
class QAction;
class QTimer;
class QDialog;

namespace kd {

class QtCanvas;

// Where a field's picker window goes, as the top left of its frame: under
// the field, left as far as needed to end at the screen's right edge, and
// above the field when its bottom would pass the screen's height. The size
// is the framed one: a window's height counts its title bar.
QPoint pickerPosition(QPoint fieldBottomLeft, int fieldHeight, QSize framedSize, QSize screen);

enum class TZeitStyle { zaDatum, zaUhr, zaBeides };

// The clipboard format of date-time values: 8 bytes, one IEEE 754 double.
inline constexpr const char* kDateTimeMimeType = "application/x-qt-windows-mime;value=\"TDateTime\"";

class TZeit : public BackImageWidget {
 public:
  explicit TZeit(QWidget* parent = nullptr);
  ~TZeit() override;

  // Properties.
  TZeitStyle Style() const { return m_style; }
  void SetStyle(TZeitStyle style);
  bool Change() const { return m_change; }
  void setChange(bool change) { m_change = change; }
  bool NullZeit() const { return m_nullZeit; }
  void setNullZeit(bool on) { m_nullZeit = on; }
  bool Zeit_Datum() const { return m_zeitDatum; }
  void SetChange(bool timeFirst);
  bool TextFormat() const { return m_textFormat; }
  void setTextFormat(bool on) { m_textFormat = on; }
  TZeit* Kombi() const { return m_kombi; }
  // Takes the first non-null partner only and appends the period choices.
  void SetPartner(TZeit* partner);
  bool Von() const { return m_von; }
  void setVon(bool start) { m_von = start; }
  int FontSize() const { return m_fontSize; }
  void SetSize(int size);
  const QString& Caption() const { return m_caption; }
  void SetCaption(const QString& caption);
  COLORREF TitelColor() const { return m_titelColor; }
  void SetTitelColor(COLORREF colour);

  std::function<void(TZeit& sender, double value)> OnChange;
  std::function<void(TZeit& sender)> OnNextWindow;

  // Values.
  double GetValue();
  double GetDateValue();
  double GetTimeValue() const;
  void SetValue(double value);
  std::string GetAnsi();
  std::string GetDateAnsi(int days);
  std::string GetTimeAnsi() const;
  void SetAnsi(const std::string& text);
  bool Test(char mode);
  void Minuten(int minutes);

  // Commands.
  void Kopie();
  void Paste();
  void KontextPopup();
  void FensterClick(bool withSender);
  void TastePress(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Changing();
  void OnTimer();
  void Blinken();
  void Paint();
  // Focus handling as the window messages drive it.
  void EvActivate();
  void KillFocus(QWidget* next);

  // Drop-down picker (modal) and the period choices.
  void TasteClick();
  void Dieser_Monat();
  void Letzter_Monat();
  void Monats_Wahl();
  void Dieses_Jahr();
  void Letztes_Jahr();

  // State for owners and tests.
  int cursor() const { return m_cursor; }
  // The digit cursor; named apart from QWidget::setCursor, whose cursor
  // shapes would otherwise convert to a position.
  void setDigitCursor(int position) { m_cursor = static_cast<std::int8_t>(position); }
  int lastPos() const { return m_lastPos; }
  int charW() const { return m_charW; }
  int charH() const { return m_charH; }
  int firstX() const { return m_firstX; }
  int secondX() const { return m_secondX; }
  int buttonX() const { return m_buttonX; }
  int captionW() const { return m_captionW; }
  bool blinkOn() const { return m_blinkOn; }
  bool buttonDown() const { return m_buttonDown; }
  int changeDelay() const { return m_changeDelay; }
  int dayPart() const { return m_day; }
  int monthPart() const { return m_month; }
  int yearPart() const { return m_year; }
  int hourPart() const { return m_hour; }
  int minutePart() const { return m_minute; }
  // The masked text as last painted (date, then time).
  QString displayText() const;
  QMenu* contextMenu() const { return m_menu; }
  QAction* copyAction() const { return m_copy; }
  QAction* pasteAction() const { return m_paste; }
  // x, y in field pixels.
  void OnClick(Qt::MouseButton button, bool press, int x, int y);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void backImageResized() override;

 private:
  void layout();
  void drawBackground();
  void restartBlink();
  void placeFocus();
  void moveCursorKey(int key);
  bool stepPart(int key, int digit);
  void applyPartnerRule(double value);
  void typingPartnerRule(double value);
  QString datePartText() const;
  QString timePartText() const;
  std::string noValueText() const;
  std::string dateForm() const;
  std::string timeForm() const;
  void emptyParts();
  void invertCursorCell();
  void applyPeriod(double start, double end, bool startTimeToo);
  void placePopup(QWidget* window) const;

  TZeitStyle m_style = TZeitStyle::zaDatum;
  std::uint16_t m_day = 0;
  std::uint16_t m_month = 0;
  std::uint16_t m_year = 0;
  std::int16_t m_hour = -1;
  std::int16_t m_minute = -1;
  std::int8_t m_cursor = 0;
  int m_lastPos = 7;
  bool m_change = false;
  bool m_nullZeit = false;
  bool m_zeitDatum = false;
  bool m_textFormat = false;
  TZeit* m_kombi = nullptr;
  bool m_von = false;
  int m_fontSize = 10;
  QString m_caption;
  COLORREF m_titelColor;
  int m_charW = 8;
  int m_charH = 16;
  int m_captionW = 0;
  int m_firstX = 5;
  int m_secondX = 0;
  int m_firstBoxEnd = 0;
  int m_secondBoxEnd = 0;
  int m_buttonX = 0;
  bool m_focused = false;
  bool m_blinkOn = false;
  bool m_buttonDown = false;
  int m_changeDelay = 400;
  QTimer* m_blinkTimer = nullptr;
  QTimer* m_changeTimer = nullptr;
  QImage m_background;
  std::unique_ptr<QtCanvas> m_backgroundCanvas;
  QMenu* m_menu = nullptr;
  QAction* m_copy = nullptr;
  QAction* m_paste = nullptr;
};

}  // namespace kd
