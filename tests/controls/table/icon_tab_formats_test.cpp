// The table control's display formats: switching and returning, the detail
// pane, the icon-list layout, the picture view with its zoom and lens,
// chart mode and copying a table into another control.
#include <QtTest/QTest>

#include "controls/table/icon_tab_test_support.h"

namespace kd::test {
namespace {

// Provides one blue 32 x 32 icon and helpers that take mouse positions in client coordinates of
// the table.
class IconTabFormatsTest : public IconTabTest {
 protected:
  IconTabFormatsTest() {
    icons.width = 32;
    icons.height = 32;
    QImage icon(32, 32, QImage::Format_RGB32);
    icon.fill(Qt::blue);
    icons.images.push_back(icon);
  }
  // Turns client coordinates into widget coordinates by adding the 2 pixel frame. Pixel checks on
  // the images add the same 2.
  static QPoint at(int x, int y) { return QPoint(x + 2, y + 2); }
  void press(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    // Press and release belong together; a press alone would leave the button down for the next
    // step.
    QTest::mousePress(&tab, button, Qt::NoModifier, at(x, y));
    QTest::mouseRelease(&tab, button, Qt::NoModifier, at(x, y));
  }
  void move(int x, int y) {
    // Sent straight to the control with no button held, so the test doesn't depend on where the
    // real cursor is.
    QMouseEvent event(QEvent::MouseMove, QPointF(at(x, y)), QPointF(tab.mapToGlobal(at(x, y))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &event);
  }
  // A table in chart mode on column 2 with texts 10, 2,5 and x there.
  void fillChart() {
    fill({{"Name", "A", "Wert", "B"}, {"eins", "a", "10", "b"}, {"zwei", "a", "2,5", "b"}, {"drei", "a", "x", "b"}});
  }

  TreeIcons icons;
};

TEST_F(IconTabFormatsTest, RestoreReturnsFromAPictureFormatAndFreesItsState) {
  fillNumbered(3);
  // Nothing to return from: the table stays as it is and no picture state is made.
  tab.SetA_Format(A_Restore);
  EXPECT_EQ(tab.GetA_Format(), A_Tabelle);
  EXPECT_EQ(tab.PictureState, nullptr);
  EXPECT_TRUE(tab.ShowHint);

  tab.SetIcons(&icons);
  tab.SetA_Format(A_Icon);
  EXPECT_TRUE(tab.ShowHint);
  tab.SetA_Format(A_Bitmap);
  EXPECT_EQ(tab.GetA_Format(), A_Bitmap);
  ASSERT_NE(tab.PictureState, nullptr);
  // The picture view turns hints off; going on to the vector format turns them on again.
  EXPECT_FALSE(tab.ShowHint);
  EXPECT_EQ(tab.CurTab->SelRow, -1);
  tab.SetA_Format(A_Vektor);
  EXPECT_TRUE(tab.ShowHint);
  tab.SetA_Format(A_Restore);
  // Returns to the icon view, not to the picture format in between: picture formats are passed
  // over when the format to return to is remembered.
  EXPECT_EQ(tab.GetA_Format(), A_Icon);
  EXPECT_EQ(tab.PictureState, nullptr);
  EXPECT_FALSE(tab.Updating);
}

TEST_F(IconTabFormatsTest, DetailPaneListsTheSelectedRowsFieldsBesideTheIcons) {
  tab.StdFixedCols = 0;
  tab.Detailfenster = true;
  tab.SetIcons(&icons);
  // Five columns make four lines: the first column is not listed, as the check for "T0: " at the
  // end confirms. The empty "Typ" is there to show its substitute text.
  fill({{"T0", "Ort", "Typ", "Nummer", "Farbe"}, {"a", "Berlin", "", "7", "rot"}});
  tab.SetA_Format(A_Icon);
  tab.SetRow(1);
  settle();
  const Tabdefinition& t = *tab.CurTab;
  EXPECT_GT(tab.PaneLeft, 0);
  EXPECT_EQ(tab.PaneTop, tab.CaptionHeight);
  // Four lines of 13 pixels, plus 6.
  EXPECT_EQ(tab.PaneBottom, 4 * 13 + tab.CaptionHeight + 6);
  paint();
  // Titles end and values begin at this x. The titles are bold, 6 pixels a character, so "Ort: "
  // starts 30 pixels to the left of it.
  const int valueX = tab.PaneLeft + t.TitleWidth + 2;
  const std::vector<std::pair<std::string, std::string>> lines{
      {"Ort: ", "Berlin"}, {"Typ: ", "Keine Angaben"}, {"Nummer: ", "7"}, {"Farbe: ", "rot"}};
  // Below any real position, so the first line passes and each later one has to lie lower than the
  // line before.
  int y = -1;
  for (const auto& [title, value] : lines) {
    const CanvasRecord* shownTitle = text(title);
    ASSERT_NE(shownTitle, nullptr) << title;
    EXPECT_TRUE(shownTitle->font.style() & kFontBold);
    EXPECT_EQ(shownTitle->points[0].x + 6 * static_cast<int>(title.size()), valueX) << title;
    EXPECT_GT(shownTitle->points[0].y, y);
    y = shownTitle->points[0].y;
    const CanvasRecord* shownValue = text(value);
    ASSERT_NE(shownValue, nullptr) << value;
    EXPECT_FALSE(shownValue->font.style() & kFontBold);
    EXPECT_EQ(shownValue->points[0].x, valueX);
    EXPECT_EQ(shownValue->points[0].y, y);
  }
  EXPECT_EQ(text("T0: "), nullptr);
}

TEST_F(IconTabFormatsTest, IconListLinesHoldTheIconAndTheLabel) {
  tab.SetIcons(&icons);
  fillNumbered(6, 3);
  tab.SetA_Format(A_IconList);
  // Icon, 10 pixels, the bold "G".
  EXPECT_EQ(tab.ListLineHeight, 32 + 10 + 13);
  ASSERT_EQ(tab.ListColWidths.size(), 3u);
  paint();
  // Row 2 (the second data row) in its band.
  const CanvasRecord* label = text("r2c0");
  ASSERT_NE(label, nullptr);
  // The second band starts at 55; 32 for the icon and 5, half of the gap, put the label at 92.
  EXPECT_EQ(label->points[0].y, tab.ListLineHeight + 32 + 5);
}

TEST_F(IconTabFormatsTest, PictureFitsZoomsByClickAndNeverReachesZero) {
  resizeTab(204, 204);  // client 200 x 200
  fillNumbered(2);
  tab.SetA_Format(A_Bitmap);
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  tab.SetBild(picture);
  ASSERT_NE(tab.GetBild(), nullptr);
  BitmapAnzeige& state = *tab.PictureState;
  // Fitting takes the smaller ratio: 204 / 400 = 0.51 for the width against 204 / 200 = 1.02 for
  // the height. The frame counts in the 204.
  EXPECT_DOUBLE_EQ(state.Scale, 204.0 / 400.0);
  press(50, 50);
  // A left click enlarges by 1.5, to 0.765, and ends the fitting; a right click divides by the
  // same factor and so leads back.
  EXPECT_DOUBLE_EQ(state.Scale, 204.0 / 400.0 * 1.5);
  EXPECT_FALSE(state.FitToWindow);
  press(50, 50, Qt::RightButton);
  EXPECT_NEAR(state.Scale, 204.0 / 400.0, 1e-9);
  // A scale of zero could not be multiplied up again, so it has to stay positive however often the
  // user zooms out.
  for (int i = 0; i < 300; ++i) press(50, 50, Qt::RightButton);
  EXPECT_GT(state.Scale, 0.0);
  tab.Grafik_Einpassen();
  EXPECT_DOUBLE_EQ(state.Scale, 204.0 / 400.0);
  EXPECT_TRUE(state.FitToWindow);
}

TEST_F(IconTabFormatsTest, WithoutAPictureKeinBildStandsCentredBelowTheCaption) {
  fillNumbered(2);
  tab.SetCaption("Bild");
  tab.SetA_Format(A_Bitmap);
  paint();
  const CanvasRecord* none = text("Kein Bild");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->font.size(), 14);
  // Adds half the text width to its left edge: 9 characters of 5 pixels at 14 instead of 8 points
  // are 78, half of that 39. The result has to lie near the middle of the client area.
  EXPECT_NEAR(none->points[0].x + 5 * 9 * 14 / 8 / 2, tab.ClientWidth() / 2, 12);
  EXPECT_GT(none->points[0].y, tab.CaptionHeight);
}

TEST_F(IconTabFormatsTest, TheLensShowsThePictureAtFullSizeAndGoesOutside) {
  resizeTab(304, 304);  // client 300 x 300, scale 304 / 600
  fillNumbered(2);
  tab.SetA_Format(A_Bitmap);
  QImage picture(600, 400, QImage::Format_RGB32);
  picture.fill(Qt::green);
  // A red band of picture columns 282..309: under the mouse at client x 150.
  for (int y = 0; y < 400; ++y)
    for (int x = 282; x < 310; ++x) picture.setPixelColor(x, y, Qt::red);
  tab.SetBild(picture);
  settle();
  ASSERT_LT(tab.PictureState->Scale, 1.0);
  move(150, 150);
  ASSERT_FALSE(tab.PictureState->LensHidden);
  const DeviceRect lens = tab.PictureState->LensRect;
  // A third of the widget width, in whole pixels: 101.
  EXPECT_EQ(lens.width(), 304 / 3);
  // The composed image has the lens laid over the picture; backImage() holds the picture without
  // it, so the two can be compared at the same point.
  const QImage screen = tab.composedImage();
  EXPECT_EQ(screen.pixelColor(150 + 2, 150 + 2), QColor(Qt::red));
  // At 1:1, 8 pixels left is picture column 288 (red); the picture below
  // the lens shows column 280 there (green).
  EXPECT_EQ(screen.pixelColor(142 + 2, 150 + 2), QColor(Qt::red));
  EXPECT_EQ(tab.backImage().pixelColor(142 + 2, 150 + 2), QColor(Qt::green));
  // The lens has a black border; one point on its left and one on its upper edge are checked.
  EXPECT_EQ(screen.pixelColor(lens.left + 2, lens.top + 10 + 2), QColor(Qt::black));
  EXPECT_EQ(screen.pixelColor(lens.left + 10 + 2, lens.top + 2), QColor(Qt::black));
  EXPECT_EQ(tab.cursor().shape(), Qt::BitmapCursor);
  // Below the picture's lower edge (row 400) the lens is white.
  move(150, 200);
  EXPECT_EQ(tab.composedImage().pixelColor(150 + 2, 215 + 2), QColor(Qt::white));
  // One pixel above the client area is outside, so the lens goes and the picture below shows
  // again.
  move(150, -1);
  EXPECT_TRUE(tab.PictureState->LensHidden);
  EXPECT_EQ(tab.composedImage().pixelColor(142 + 2, 150 + 2), QColor(Qt::green));
}

TEST_F(IconTabFormatsTest, StrInZahlReadsHundredths) {
  // The result is a whole number of hundredths. Comma and point both separate, further decimals
  // are cut off and not rounded (12.345 gives 1234), and a second separator ends the number. The
  // sign is dropped, and a number too long for the range gives 0.
  const std::vector<std::pair<std::string, int>> cases{
      {"12,5", 1250}, {"12.345", 1234}, {"1.2.3", 120}, {"", 0}, {"7", 700}, {"-3", 300}, {"12345678901234567", 0}};
  for (const auto& [textIn, want] : cases) EXPECT_EQ(TIconTab::Str_in_Zahl(textIn), want) << textIn;
}

TEST_F(IconTabFormatsTest, ChartModeKeepsValuesWithTheCellsAndRestoresTheTable) {
  fillChart();
  Tabdefinition& t = *tab.CurTab;
  // Widths, heights and the total are noted first, because chart mode changes the layout and
  // leaving it has to bring back these values.
  std::vector<int> widths;
  for (const ColDef& def : t.ColDefs) widths.push_back(def.Width);
  std::vector<int> heights;
  for (const auto& def : t.RowDefs) heights.push_back(def->Height);
  const int rowsHeight = t.RowsHeight;
  std::vector<bool> modes;
  tab.OnModeChange = [&](TIconTab&, bool on) { modes.push_back(on); };

  tab.Set_Grafik(true, 2, false, 0, -1);
  ASSERT_TRUE(t.GrafikMode);
  // The index is row * 4 + column, title row included. The values are hundredths: "10" is 1000,
  // "2,5" is 250 and the text "x" counts as 0.
  EXPECT_EQ(t.Chart.Values[1 * 4 + 2], 1000);
  EXPECT_EQ(t.Chart.Values[2 * 4 + 2], 250);
  EXPECT_EQ(t.Chart.Values[3 * 4 + 2], 0);
  // A maximum of 0 in the call means that the largest value in the column is used.
  EXPECT_EQ(t.Chart.MaxValue, 1000);
  EXPECT_EQ(tab.Get_GrafSpalte(), 2);
  int sum = 0;
  for (const auto& def : t.RowDefs) sum += def->Height;
  EXPECT_EQ(t.RowsHeight, sum);
  // A given maximum is in whole units and is stored in hundredths: 50 becomes 5000.
  tab.Set_Grafik(true, 2, false, 50, -1);
  EXPECT_EQ(t.Chart.MaxValue, 5000);
  // The largest argument stays within the int range.
  tab.Set_Grafik(true, 2, false, 0xFFFFFFFFu, -1);
  EXPECT_EQ(t.Chart.MaxValue, INT_MAX);

  tab.Set_Grafik(false, 0, false, 0, -1);
  EXPECT_FALSE(t.GrafikMode);
  // Three calls switched the mode on, but the event came once: it fires when the mode changes, not
  // when its settings do.
  EXPECT_EQ(modes, (std::vector<bool>{true, false}));
  std::vector<int> widthsAfter;
  for (const ColDef& def : t.ColDefs) widthsAfter.push_back(def.Width);
  EXPECT_EQ(widthsAfter, widths);
  for (std::size_t row = 0; row < heights.size(); ++row) EXPECT_EQ(t.RowDefs[row]->Height, heights[row]);
  EXPECT_EQ(t.VisibleCols, 4);
  EXPECT_EQ(t.FontSize, 8);
  EXPECT_EQ(t.RowsHeight, rowsHeight);
}

TEST_F(IconTabFormatsTest, ARefillReentersChartModeAndColumnOneTransposes) {
  fillChart();
  tab.Set_Grafik(true, 2, false, 0, -1);
  // Filling a table in chart mode keeps the mode and its column, and the maximum is worked out
  // anew from the "4".
  fill({{"Name", "A", "Wert", "B"}, {"vier", "a", "4", "b"}});
  ASSERT_TRUE(tab.CurTab->GrafikMode);
  EXPECT_EQ(tab.CurTab->Chart.ChartCol, 2);
  EXPECT_EQ(tab.CurTab->Chart.MaxValue, 400);
  // Chart mode has to be left before the next fill, which would otherwise enter it again with
  // column 2.
  tab.Set_Grafik(false, 0, false, 0, -1);

  fillNumbered(9, 3);
  tab.Set_Grafik(true, 1, true, 0, -1);
  const Tabdefinition& t = *tab.CurTab;
  ASSERT_TRUE(t.Chart.Transposed);
  // Ten rows, the title included, and three columns change places; leaving the mode turns them
  // back.
  EXPECT_EQ(t.Rows, 3);
  EXPECT_EQ(t.VisibleCols, 10);
  tab.Set_Grafik(false, 0, false, 0, -1);
  EXPECT_EQ(t.Rows, 10);
  EXPECT_EQ(t.VisibleCols, 3);
}

TEST_F(IconTabFormatsTest, TabKopieCopiesCellsEntryByEntryAndFixesTheWidths) {
  fill({{"A", "B", "C"}, {"a\r\nb", "x", "y"}, {"1", "2", "3"}});
  tab.SetColWidth(0, 33);
  TIconTab target(&window, metrics);
  tab.Tab_Kopie(&target);
  const Tabdefinition& copy = *target.tableAt(0);
  const Tabdefinition& source = *tab.tableAt(0);
  EXPECT_EQ(copy.Rows, source.Rows);
  EXPECT_EQ(copy.RealCols, source.RealCols);
  EXPECT_EQ(copy.VisibleCols, source.VisibleCols);
  EXPECT_EQ(copy.Cells, source.Cells);
  // Index 3 is row 1, column 0. The line break inside the cell must not split it into two entries.
  EXPECT_EQ(copy.Cells[3], "a\r\nb");
  EXPECT_EQ(copy.ColDefs[0].Width, 33);
  // The width set by hand becomes the natural width of the copy too.
  EXPECT_EQ(copy.ColDefs[0].NatWidth, 33);
}

}  // namespace
}  // namespace kd::test
