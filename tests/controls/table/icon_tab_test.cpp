// The table control's construction, layout pass, scrolling, focus changes
// and measurements.
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>

#include "controls/input/t_suchfeld.h"
#include "controls/table/icon_tab_test_support.h"

namespace kd::test {
namespace {

// Checks a real TIconTab in a shown window against numbers worked out by hand from fixed text
// metrics. A test usually fills a table through the fixture, which ends the bulk update and lays
// the control out, and then scrolls, moves the focus or sends a key, wheel or mouse event. What it
// compares is the state left behind: positions and ranges, the Qt bars, the calls a search panel
// receives and the texts drawn. Pending paint and focus events run in settle, so a check for a
// pending repaint has to come before the next settle.
TEST_F(IconTabTest, ConstructionSetsTheInitialValues) {
  TIconTab fresh(nullptr, metrics);
  EXPECT_EQ(fresh.DefaultRowHeight, 18);
  EXPECT_EQ(fresh.DefaultColWidth, 40);
  EXPECT_EQ(fresh.StdFixedRows, 1);
  EXPECT_EQ(fresh.StdFixedCols, 0);
  EXPECT_TRUE(fresh.KeineAngaben);
  EXPECT_TRUE(fresh.Spaltenbreite);
  EXPECT_TRUE(fresh.DefaultMenu());
  EXPECT_EQ(fresh.Horizontalabstand(), 20);
  EXPECT_EQ(fresh.Vertikalabstand(), 40);
  EXPECT_EQ(fresh.TitelColor(), clBtnFace);
  EXPECT_EQ(fresh.SearchTitleColor, clBtnFace);
  EXPECT_EQ(fresh.Color(), clWhite);
  EXPECT_TRUE(fresh.TabStop());
  EXPECT_EQ(fresh.GetSelectTab(), -1);
  EXPECT_EQ(fresh.DefaultAnzeige, A_Tabelle);
  EXPECT_EQ(fresh.width(), 100);
  EXPECT_EQ(fresh.height(), 100);
  EXPECT_EQ(fresh.ScrollBarSize, 18);
  EXPECT_EQ(fresh.CaptionHeight, 0);
  EXPECT_EQ(fresh.IconsPerLine, 1);
  EXPECT_EQ(fresh.ClickRow, -1);
  EXPECT_EQ(fresh.CurCol, -1);
  EXPECT_EQ(fresh.SelCol, -1);
  EXPECT_TRUE(fresh.RowSelected);
  EXPECT_EQ(fresh.Zeitbereich(), zaKein);
  EXPECT_EQ(fresh.Suchelement(), nullptr);
  EXPECT_FALSE(fresh.OnSelectCell || fresh.OnClickFixed || fresh.OnSortCell || fresh.OnDoppelKlick ||
               fresh.OnModeChange || fresh.OnCellChange || fresh.OnDruck || fresh.OnGetFilter || fresh.OnNextWindow ||
               fresh.OnUserDraw || fresh.OnIsEditCol || fresh.BereichChange || fresh.OnNewRow || fresh.OnGetDaten);
}

TEST_F(IconTabTest, ClientAreaLiesInsideTheFrameAndTheShownBars) {
  EXPECT_EQ(tab.ClientWidth(), 196);
  EXPECT_EQ(tab.ClientHeight(), 296);
  fillNumbered(30);
  EXPECT_TRUE(tab.verticalBar().isVisible());
  // A shown bar takes its full width from the client area. The size checked last is therefore the
  // bar plus the 4 frame pixels: 200 - (196 - width) = width + 4.
  EXPECT_EQ(tab.ClientWidth(), 196 - tab.verticalBar().width());
  // The thickness is measured again once a bar shows.
  EXPECT_EQ(tab.ScrollBarSize, 200 - tab.ClientWidth());
}

TEST_F(IconTabTest, RowsThatDoNotFitGiveTheVerticalRange) {
  struct Case {
    int dataRows;
    int expectedMax;
  };
  // 15 rows of 18 pixels fit below the title, so 30 rows leave 30 - 15 = 15 to scroll, while 10
  // and exactly 15 leave none. The long table comes first, so the bar shown for it has to
  // disappear again.
  for (const Case c : {Case{30, 15}, Case{10, 0}, Case{15, 0}}) {
    SCOPED_TRACE(c.dataRows);
    // A position left over from before the fill: once the range is empty it has to be 0, or the
    // first rows would stay hidden with no bar to bring them back.
    tab.VScrollPos = 5;
    fillNumbered(c.dataRows);
    EXPECT_EQ(tab.VScrollMax, c.expectedMax);
    EXPECT_EQ(tab.verticalBar().maximum(), c.expectedMax);
    EXPECT_EQ(tab.verticalBar().minimum(), 0);
    EXPECT_EQ(tab.verticalBar().isVisible(), c.expectedMax > 0);
    if (c.expectedMax == 0) {
      EXPECT_EQ(tab.VScrollPos, 0);
    }
  }
}

TEST_F(IconTabTest, ColumnsWiderThanTheControlGiveTheHorizontalRange) {
  struct Case {
    int cols;
    int width;
    int expectedMax;
  };
  // From the last column leftwards, the first one that no longer fits into
  // 198 pixels: every column left of it and itself must scroll away.
  for (const Case c : {Case{5, 60, 2}, Case{5, 100, 4}, Case{3, 300, 2}, Case{3, 60, 0}}) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.width);
    // With 5 columns of 60 the last three take 180 pixels and the fourth from the right makes 240,
    // so columns 0 and 1 scroll away and the maximum is 2. With 3 columns of 300 not even the last
    // one fits, yet the maximum stays at 2, so that the last column can still be brought into
    // view.
    fillNumbered(3, c.cols, c.width);
    EXPECT_EQ(tab.HScrollMax, c.expectedMax);
    EXPECT_EQ(tab.horizontalBar().maximum(), c.expectedMax);
    EXPECT_EQ(tab.horizontalBar().isVisible(), c.expectedMax > 0);
  }
}

TEST_F(IconTabTest, AShownBarAddsARowOrAColumnToTheOtherRange) {
  // 15 data rows just fit (1 + 18 + 270 = 289 of 300); a horizontal bar
  // hides the last of them.
  fillNumbered(15, 2, 40);
  EXPECT_EQ(tab.VScrollMax, 0);
  fillNumbered(15, 5, 100);
  EXPECT_EQ(tab.VScrollMax, 1);
  // Two columns of 95 fit into 198 pixels, but not beside a vertical bar.
  fillNumbered(30, 2, 95);
  EXPECT_EQ(tab.HScrollMax, 1);
  // The 15 rows that do not fit anyway, and one more for the row the horizontal bar covers.
  EXPECT_EQ(tab.VScrollMax, 16);
}

TEST_F(IconTabTest, BarActionsScrollByLinesAndPages) {
  fillNumbered(60);
  QScrollBar& bar = tab.verticalBar();
  ASSERT_EQ(tab.VScrollMax, 45);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(tab.VScrollPos, 0);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(tab.VScrollPos, 1);
  EXPECT_EQ(bar.value(), 1);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  // The page is counted in whole rows of the client height: 296 / 18 = 16, so the page down leads
  // from 1 to 17. Two pages up would reach -15 and end at 0.
  const int page = tab.ClientHeight() / 18;
  EXPECT_EQ(tab.VScrollPos, 1 + page);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(tab.VScrollPos, 0);
  tab.Ver_Change(SB_THUMBPOSITION, 44);
  EXPECT_EQ(tab.VScrollPos, 44);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(tab.VScrollPos, 45);
  EXPECT_EQ(bar.value(), 45);
  tab.Ver_Change(SB_THUMBTRACK, 500);
  EXPECT_EQ(tab.VScrollPos, 45);
}

TEST_F(IconTabTest, HorizontalPagesMoveTenColumns) {
  fillNumbered(3, 15, 60);
  ASSERT_EQ(tab.HScrollMax, 12);
  QScrollBar& bar = tab.horizontalBar();
  // A page is ten columns although three fit into view: 0 to 10, then 20 cut to 12, one step back
  // to 11 and a page back to 1.
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(tab.HScrollPos, 10);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(tab.HScrollPos, 12);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(tab.HScrollPos, 11);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(tab.HScrollPos, 1);
  EXPECT_EQ(bar.value(), 1);
}

// What a person does with a shown bar, with real mouse events where the bar
// shows: the table scrolls, and the thumb stays where the gesture left it.
TEST_F(IconTabTest, TheBarsThumbFollowsDragsAndClicks) {
  enum class Gesture { DragToEnd, TrackClick, ArrowClick };
  struct Case {
    Qt::Orientation orientation;
    Gesture gesture;
    int expected;  // -1: the end of the range
  };
  fillNumbered(60, 15, 60);
  const int rowsPerPage = tab.ClientHeight() / 18;
  // Both ranges reach past a page, so no gesture below stops at an end.
  ASSERT_EQ(tab.HScrollMax, 12);
  ASSERT_GT(tab.VScrollMax, rowsPerPage);
  for (const Case c :
       {Case{Qt::Horizontal, Gesture::DragToEnd, -1}, Case{Qt::Horizontal, Gesture::TrackClick, 10},
        Case{Qt::Horizontal, Gesture::ArrowClick, 1}, Case{Qt::Vertical, Gesture::DragToEnd, -1},
        Case{Qt::Vertical, Gesture::TrackClick, rowsPerPage}, Case{Qt::Vertical, Gesture::ArrowClick, 1}}) {
    const bool vertical = c.orientation == Qt::Vertical;
    SCOPED_TRACE(testing::Message() << (vertical ? "vertical " : "horizontal ") << static_cast<int>(c.gesture));
    fillNumbered(60, 15, 60);
    QScrollBar& bar = vertical ? tab.verticalBar() : tab.horizontalBar();
    ASSERT_EQ(bar.value(), 0);
    const int expected = c.expected < 0 ? bar.maximum() : c.expected;

    // Asks the style where the parts of the bar lie, from the bar's state before the press. Thumb
    // and track therefore hold for position 0; the groove used further down does not depend on the
    // position.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = c.orientation;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    auto rectOf = [&](QStyle::SubControl sub) {
      return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, sub, &bar);
    };
    const QRect thumb = rectOf(QStyle::SC_ScrollBarSlider);
    const QRect track = rectOf(QStyle::SC_ScrollBarAddPage);
    const QRect arrow = rectOf(QStyle::SC_ScrollBarAddLine);
    QPoint at;
    switch (c.gesture) {
      case Gesture::DragToEnd:
        at = thumb.center();
        break;
      case Gesture::TrackClick:
        at = track.center();
        break;
      case Gesture::ArrowClick:
        at = arrow.center();
        break;
    }
    const QPoint global = bar.mapToGlobal(at);
    // The events below go straight to a widget, so this first makes sure that a person clicking at
    // this point would reach the bar and nothing that covers it.
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_EQ(hit, &bar);
    QTest::mousePress(hit, Qt::LeftButton, {}, at);
    if (c.gesture == Gesture::DragToEnd) {
      // Past the end of the track, in steps as a hand moves.
      const QPoint end = vertical ? QPoint(at.x(), track.bottom() + 2) : QPoint(track.right() + 2, at.y());
      for (int step = 1; step <= 4; ++step) QTest::mouseMove(hit, at + (end - at) * step / 4);
      // While dragging, the thumb is where the mouse is and the table follows.
      EXPECT_EQ(bar.sliderPosition(), expected);
      EXPECT_EQ(vertical ? tab.VScrollPos : tab.HScrollPos, expected);
      at = end;
    }
    QTest::mouseRelease(hit, Qt::LeftButton, {}, at);
    settle();

    EXPECT_EQ(vertical ? tab.VScrollPos : tab.HScrollPos, expected);
    EXPECT_EQ(bar.sliderPosition(), expected);
    EXPECT_EQ(bar.value(), expected);
    // Between the arrows the bar shows as one set to that place.
    QScrollBar reference(c.orientation);
    reference.resize(bar.size());
    reference.setRange(bar.minimum(), bar.maximum());
    reference.setPageStep(bar.pageStep());
    reference.setValue(expected);
    const QRect groove = rectOf(QStyle::SC_ScrollBarGroove);
    auto shown = [&](QScrollBar& b) { return b.grab().toImage().copy(groove).convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(shown(bar), shown(reference));
    // The first cell drawn is the first one left in view.
    recordDrawing();
    paint();
    const std::vector<CanvasRecord> texts = textRecords();
    const auto first =
        std::find_if(texts.begin(), texts.end(), [](const CanvasRecord& r) { return r.text.rfind("r", 0) == 0; });
    ASSERT_NE(first, texts.end());
    // Data rows count from 1 and position 0 shows r1, so position n shows row n + 1 first; columns
    // count from 0 and need no shift.
    EXPECT_EQ(first->text, vertical ? "r" + std::to_string(expected + 1) + "c0" : "r1c" + std::to_string(expected));
  }
}

TEST_F(IconTabTest, AnUnchangedPositionRepaintsNothing) {
  fillNumbered(30);
  ASSERT_FALSE(tab.repaintPending());
  // Both positions are at 0 and both steps lead backwards, so the position cut to the range equals
  // the old one.
  tab.verticalBar().triggerAction(QAbstractSlider::SliderSingleStepSub);
  tab.Hor_Change(SB_LINEUP, 0);
  EXPECT_FALSE(tab.repaintPending());
  tab.verticalBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_TRUE(tab.repaintPending());
}

TEST_F(IconTabTest, TheWheelMovesOneRowPerEventOnlyWhileFocused) {
  fillNumbered(30);
  wheel(-120);
  EXPECT_EQ(tab.VScrollPos, 0);
  focusTab();
  wheel(-120);
  EXPECT_EQ(tab.VScrollPos, 1);
  // Four notches in one event still move one row: the sign of the delta counts, not its size.
  wheel(-480);
  EXPECT_EQ(tab.VScrollPos, 2);
  EXPECT_EQ(tab.verticalBar().value(), 2);
  wheel(120);
  EXPECT_EQ(tab.VScrollPos, 1);
  wheel(480);
  wheel(480);
  EXPECT_EQ(tab.VScrollPos, 0);
  focusOther();
  wheel(-120);
  EXPECT_EQ(tab.VScrollPos, 0);
}

TEST_F(IconTabTest, CaptionSetsItsHeightAndEmptyRemovesIt) {
  tab.SetCaption("Liste");
  // "A" at 10 points bold is 16 pixels high.
  EXPECT_EQ(tab.CaptionHeight, 21);
  EXPECT_EQ(tab.Caption(), "Liste");
  tab.SetCaption("");
  EXPECT_EQ(tab.CaptionHeight, 0);
}

TEST_F(IconTabTest, FocusGainBindsTheSearchPanelAndNamesItsColumns) {
  TSuchfeld panel(&window);
  panel.setGeometry(300, 300, 300, 30);
  tab.SetSuchelement(&panel);
  EXPECT_TRUE(tab.HasSuchelement);
  fill({{"A", "B"}, {"1", "2"}}, 0);
  fill({{"Name", "Wert", "Art"}, {"x", "y", "z"}}, 1);
  tab.SearchCol = 1;
  focusTab();
  EXPECT_TRUE(panel.hasClient());
  EXPECT_EQ(panel.columnNames(), (std::vector<std::string>{"Name", "Wert", "Art"}));
  tab.SetSuchelement(nullptr);
  EXPECT_FALSE(panel.hasClient());
}

TEST_F(IconTabTest, FocusLossTellsThePanelNothingIsFound) {
  RecordingSearch search;
  tab.SetSuchelement(&search);
  fill({{"A", "B"}, {"1", "2"}});
  focusTab();
  EXPECT_EQ(search.bound, static_cast<const void*>(&tab));
  search.calls.clear();
  focusOther();
  EXPECT_EQ(search.calls, (std::vector<std::string>{"NotFund 0"}));
}

TEST_F(IconTabTest, AControlThatGoesDropsItsSearchBinding) {
  RecordingSearch search;
  {
    // The panel double is declared outside the block and so outlives the control; a binding left
    // in it would point at a destroyed client.
    TIconTab gone(&window, metrics);
    gone.SetSuchelement(&search);
    gone.SetTabelle(2, 1, -1, 0);
    gone.FEndUpdate(false);
    gone.setFocus();
    settle();
    EXPECT_EQ(search.bound, static_cast<const void*>(&gone));
  }
  EXPECT_EQ(search.bound, nullptr);
}

TEST_F(IconTabTest, APanelThatGoesFirstIsForgotten) {
  {
    RecordingSearch search;
    tab.SetSuchelement(&search);
    fill({{"A"}, {"x"}});
    focusTab();
  }
  EXPECT_EQ(tab.Suchelement(), nullptr);
  EXPECT_FALSE(tab.HasSuchelement);
  focusOther();
  focusTab();
  paint();
}

TEST_F(IconTabTest, TabAndArrowsReachTheControlBeforeTheFocusChain) {
  fillNumbered(3);
  // Created last, so the focus chain runs tab, other, third and back. With two fields, forward and
  // backward from the control would both end at other and the Shift+Tab check below would prove
  // nothing.
  QLineEdit third(&window);
  third.setGeometry(200, 400, 100, 20);
  third.show();
  focusTab();
  QKeyEvent tabKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(&tab, &tabKey);
  settle();
  EXPECT_TRUE(other.hasFocus());
  // The control's own rule: Shift+Tab moves forward as well, where Qt's
  // focus chain would have wrapped back to the last field.
  focusTab();
  QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::sendEvent(&tab, &backtab);
  settle();
  EXPECT_TRUE(other.hasFocus());
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Down, Qt::NoModifier);
  // A new QKeyEvent starts out accepted, so it is refused first; the flag checked below then comes
  // from the control. Accepting a ShortcutOverride makes Qt deliver the key as a normal press
  // instead of as a shortcut.
  override.ignore();
  QApplication::sendEvent(&tab, &override);
  EXPECT_TRUE(override.isAccepted());
}

TEST_F(IconTabTest, DoubleClickMarksThePressOnly) {
  fillNumbered(3);
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(10, 30), tab.mapToGlobal(QPointF(10, 30)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&tab, &event);
  EXPECT_TRUE(tab.DoubleClicked);
  EXPECT_TRUE(tab.PressPending);
}

TEST_F(IconTabTest, TopRowIsTheFirstShownDataRow) {
  fillNumbered(30);
  tab.Ver_Change(SB_THUMBPOSITION, 7);
  paint();
  // Seven data rows are scrolled away and row 0 is the title, which does not scroll, so the first
  // one shown is 7 + 1 = 8.
  EXPECT_EQ(tab.GetTopRow(-1), 8);
  EXPECT_EQ(tab.GetTopRow(5), 0);
}

TEST_F(IconTabTest, ColumnWidthsForPrintingMeasureTheWidestCell) {
  fill({{"Name", ""}, {"abc", "a"}, {"abcdef", ""}});
  Breiten widths;
  // m is 5 pixels; titles are measured bold (6 per character).
  EXPECT_EQ(tab.GetColBreiten(&recording, &widths, tab.CurTab, 600, true), 35 + 15);
  // The list starts with a 10 that the returned sum leaves out, followed by one width for each
  // column. In the first column "abcdef" takes 6 x 5 = 30 pixels plus 5, more than the bold "Name"
  // with 4 x 6 = 24 plus 5.
  EXPECT_EQ(widths.Widths, (std::vector<int>{10, 35, 15}));
  // Widest numbers the cells row by row, as row x columns + column: "abcdef" is 2 x 2 + 0 = 4 and
  // "a" is 1 x 2 + 1 = 3.
  EXPECT_EQ(widths.Widest, (std::vector<int>{4, 3}));
  // Without measuring only the remembered widest cell counts again.
  widths.Widest[0] = 0;
  // Cell 0 is the title "Name"; measured bold it gives 24 + 5 = 29, although a longer cell stands
  // below it.
  EXPECT_EQ(tab.GetColBreiten(&recording, &widths, tab.CurTab, 600, false), 29 + 15);
  EXPECT_EQ(tab.GetColBreiten(nullptr, &widths, tab.CurTab, 600, true), 0);
  EXPECT_EQ(tab.GetColBreiten(&recording, nullptr, tab.CurTab, 600, true), 0);
  EXPECT_EQ(tab.GetColBreiten(&recording, &widths, nullptr, 600, true), 0);
}

TEST_F(IconTabTest, ChartBarsTakeTheRestOfTheWidth) {
  fillNumbered(3, 4, 40);
  Tabdefinition& table = *tab.CurTab;
  table.GrafikMode = true;
  table.Chart.ChartCol = 2;
  table.Chart.MaxValue = 1000;
  tab.SetGroesse(-1, -1, -1);
  // 200 - 3 x 40 - 4, more than a third of the width.
  EXPECT_EQ(table.ColDefs[2].Width, 76);
  // The bars get the column less 4 pixels: 76 - 4 = 72 pixels stand for the maximum of 1000, so
  // one pixel is worth about 13.9.
  EXPECT_DOUBLE_EQ(table.Chart.ChartScale, 1000.0 / 72);
  // Wider neighbours leave a third.
  tab.SetColWidth(0, 100);
  tab.SetGroesse(-1, -1, -1);
  // The neighbours now take 100 + 40 + 40, which leaves 200 - 180 - 4 = 16. That is below a third
  // of the control, so the column gets 200 / 3 = 66.
  EXPECT_EQ(table.ColDefs[2].Width, 66);
}

TEST_F(IconTabTest, DegenerateSizesKeepTheirDivisionGuards) {
  // No row height: a page is one row.
  fillNumbered(30, 4);
  tab.DefaultRowHeight = 0;
  // The page is the client height divided by the row height, which is 0 here; without the guard
  // this step would divide by zero.
  tab.verticalBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(tab.VScrollPos, 1);
  // Icons no wider than the negative gap: one per line.
  TreeIcons icons;
  icons.width = 0;
  icons.height = 16;
  tab.SetIcons(&icons);
  tab.SetH_Abstand(0);
  tab.CurTab->Anzeige = A_Icon;
  tab.SetGroesse(-1, -1, -1);
  EXPECT_EQ(tab.IconsPerLine, 1);
  icons.width = -30;
  tab.SetGroesse(-1, -1, -1);
  EXPECT_EQ(tab.IconsPerLine, 1);
  // A bar column of 4 pixels or less: scale 1.
  tab.CurTab->Anzeige = A_Tabelle;
  ChartState& chart = tab.CurTab->Chart;
  tab.CurTab->GrafikMode = true;
  chart.ChartCol = 1;
  chart.MaxValue = 0;
  tab.SetColWidth(1, 3);
  tab.SetGroesse(-1, -1, -1);
  EXPECT_EQ(chart.ChartScale, 1.0);
}

}  // namespace
}  // namespace kd::test
