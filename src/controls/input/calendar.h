// TKalender: the control library's month calendar with ISO week numbers.
//
// One month is shown as six Monday-first weeks, the neighbouring months'
// days in grey. In the marker mode the user marks days or whole weeks and
// the marks are kept as a short list of 5-byte period entries (standby duty
// periods, at most nine); in the selection mode one day is highlighted and
// clicked dates are reported.
//
// The grid is drawn outside paint events into a picture of 178 x 141 pixels
// (its own canvas); the control copies title and picture into its back image
// and paintEvent shows that. Reports go out to observer callbacks
// (onDaySelected, onMarksChanged) instead of window messages to the active
// window. The control knows nothing of the program and edits no model; an
// external entry list belongs to its caller and must outlive its use here.
// Depends on the platform layer only.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/core/colorref.h"
#include "platform/qt/back_image_widget.h"

class QLabel;
class QListWidget;
class QToolButton;

namespace kd {

class Canvas;

class TKalender : public BackImageWidget {
 public:
  static constexpr int kEntrySize = 5;
  static constexpr int kMaxEntries = 9;
  static constexpr int kListSize = kEntrySize * kMaxEntries;  // 45 bytes
  static constexpr int kPictureWidth = 178;
  static constexpr int kPictureHeight = 141;
  // Height of the title strip above the picture.
  static constexpr int kTitleHeight = 20;

  explicit TKalender(QWidget* parent = nullptr);
  ~TKalender() override;

  void Init(unsigned short year, unsigned short month, int day, char* entries);
  void Zeichne_Kalender(bool full);
  void Paint() { Zeichne_Kalender(true); }
  void Setze_Datum(double date);
  double Get_Datum() const;
  void Setze_Modus(bool marker);
  void Setze_Heute();
  void Setze_Farbmodus(char mode);
  void Setze_JahresBlock(bool block);
  void Setze_Daten(const char* src);
  char* Get_Daten() { return m_eintraege.data(); }
  void Get_Eintraege(char* dst, int n);
  void Del_Marker(bool repaint);
  void Del_Eintraege();
  void Get_Marker(int n);
  static int Get_Kalenderwoche(int year, double monday);
  void SpeedButton1Click();
  void SpeedButton2Click();
  // x and y in picture pixels.
  void ZFMouseDown(Qt::MouseButton button, int x, int y);
  // x and y in control pixels (the title strip).
  void Monats_NameMouseDown(int x, int y);
  void Steuerung() {}

  int Get_Jahr() const { return m_jahr; }
  int Get_Monat() const { return m_monat; }
  int tagNr() const { return m_tagNr; }
  const std::array<std::int8_t, 42>& tage() const { return m_tage; }
  const std::array<std::int8_t, 6>& wochen() const { return m_wochen; }
  const std::array<bool, 42>& marken() const { return m_marken; }
  int vorEnde() const { return m_vorEnde; }
  int nachAnfang() const { return m_nachAnfang; }
  std::uint32_t gezeigt() const { return m_gezeigt; }
  bool markiermodus() const { return m_markiermodus; }
  bool jahresBlock() const { return m_jahresBlock; }
  const QString& title() const { return m_title; }
  // Text of the today label ("   Heute: 14.12.2026").
  QString heuteText() const;
  bool heuteVisible() const;
  bool previousEnabled() const;
  bool nextEnabled() const;
  bool monthListVisible() const;
  // The grid picture as last drawn.
  const QImage& picture() const { return m_picture; }
  // Draws the grid onto another canvas as well (tests record it); null
  // draws into the picture only.
  void setGridCanvas(Canvas* canvas) { m_gridCanvas = canvas; }

  // Observers. A day was clicked in the selection mode: its whole days
  // since 30 December 1899, or 0 when a year edge blocked the move.
  std::function<void(int wholeDays, bool rightButton)> onDaySelected;
  // The marks changed in the marker mode.
  std::function<void()> onMarksChanged;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void backImageResized() override;

 private:
  char* activeList();
  void buildGrid();
  void projectEntries(const char* list);
  void markEntry(int entryIndex, const unsigned char* entry, int searchStart);
  void updateButtons();
  bool moveMonth(int delta);
  void drawGrid(Canvas& canvas, bool full);
  void drawFrame(Canvas& canvas);
  void drawCells(Canvas& canvas, bool full);
  void drawTitle();
  void placeParts();
  void chooseMonthFromList();
  void hideMonthList();
  void buildMarkImage();

  int m_jahr = 0;
  int m_monat = 0;
  int m_tagNr = 0;
  std::array<std::int8_t, 42> m_tage{};
  std::array<std::int8_t, 6> m_wochen{};
  std::array<bool, 42> m_marken{};
  int m_vorEnde = -1;
  int m_nachAnfang = 42;
  std::array<char, kListSize> m_eintraege{};
  char* m_external = nullptr;
  std::uint32_t m_gezeigt = 0;
  bool m_markiermodus = true;
  bool m_jahresBlock = false;
  bool m_gridBuilt = false;
  QString m_title;
  COLORREF m_titleBack = 0;
  COLORREF m_titleText = 0;
  COLORREF m_rowColour = 0;
  QImage m_picture;
  QImage m_markImage;
  Canvas* m_pictureCanvas = nullptr;
  Canvas* m_gridCanvas = nullptr;
  QToolButton* m_previous = nullptr;
  QToolButton* m_next = nullptr;
  QLabel* m_heute = nullptr;
  QListWidget* m_monthList = nullptr;
  bool m_ignoreFirstRelease = false;
};

}  // namespace kd
