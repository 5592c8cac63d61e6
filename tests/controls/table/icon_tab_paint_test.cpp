// The table control's painting: cells, titles, marks, selection, grouping,
// the new-record line, the caption strip, chart rows and what is redrawn
// when. Rows are 18 pixels high; the client area of the 200 x 300 control is
// 196 x 296 while no bar shows; texts sit 3 pixels below a row's top.
#include <set>

#include "controls/table/icon_tab_test_support.h"
#include "controls/table/table_glyphs.h"

namespace kd::test {
namespace {

// Adds checks on two levels to the shared fixture. records(), cellAt() and text() look at the
// recorded canvas operations, which give exact rectangles, colours and drawing order, while
// pixel() looks at what is left on the surface once later drawing has covered earlier drawing.
class IconTabPaintTest : public IconTabTest {
 protected:
  // Tops of the cell rectangles drawn.
  std::set<int> rowTops() const {
    // A set folds the cells of one row into a single top. A row drawn without any rectangle is
    // missing from the result, which is how the tests detect a row without grid or a row that was
    // not redrawn.
    std::set<int> tops;
    for (const CanvasRecord& r : records(CanvasOp::Rectangle)) tops.insert(r.rect.top);
    return tops;
  }
  // Compares the whole text, so a prefixed text such as "Z A" does not count as "A".
  int count(const std::string& shown) const {
    int found = 0;
    for (const CanvasRecord& r : textRecords()) found += r.text == shown ? 1 : 0;
    return found;
  }
  // Whether the mark `id` shows with its top-left at client (x, y).
  bool glyphShownAt(TableGlyph id, int x, int y) {
    const QImage& glyph = tableGlyph(id);
    for (int gy = 0; gy < glyph.height(); ++gy)
      for (int gx = 0; gx < glyph.width(); ++gx) {
        const COLORREF want = fromQColor(glyph.pixelColor(gx, gy));
        // White is the marks' transparent colour, so the background may show any colour there; the
        // other pixels must match exactly.
        if (want != clWhite && pixel(x + gx, y + gy) != want) return false;
      }
    return true;
  }
};

TEST_F(IconTabPaintTest, TitlesAreRaisedAndDataCellsOutlinedInGrey) {
  fill({{"A", "B", "C"}, {"x", "y", "z"}});
  paint();
  const CanvasRecord* title = cellAt(0, 0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->brush.color(), clBtnFace);
  EXPECT_EQ(title->pen.color(), clGray);
  const std::vector<CanvasRecord> frame = records(CanvasOp::Polyline);
  ASSERT_GE(frame.size(), 2u);
  EXPECT_EQ(frame[0].pen.color(), cl3DLight);
  // The light line starts at the title's lower left, one pixel inside the cell of 18 pixels
  // height.
  EXPECT_EQ(frame[0].points.front(), (DevicePoint{1, 17}));
  EXPECT_EQ(frame[1].pen.color(), cl3DDkShadow);
  const CanvasRecord* data = cellAt(0, 18);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->brush.color(), clWhite);
  EXPECT_EQ(data->pen.color(), clGray);
  // The rectangle is one pixel wider and higher than the cell's 40 x 18, so the border lines of
  // neighbouring cells fall on each other.
  EXPECT_EQ(data->rect, (DeviceRect{0, 18, 41, 37}));
  ASSERT_NE(text("x"), nullptr);
  EXPECT_EQ(text("x")->points[0], (DevicePoint{4, 21}));
  // The last of the three columns reaches the client area's right edge.
  EXPECT_EQ(cellAt(80, 18)->rect.right, 196);
}

TEST_F(IconTabPaintTest, ARowWithAnEditLimitIsNotStretched) {
  fill({{"A", "B", "C"}, {"x", "y", "z"}});
  // The line breaks separate the cells: one text for each of the three columns.
  const StringList cells("p\r\nq\r\nr");
  tab.InsertRow(-1, &cells, 1, 3, -1);
  paint();
  ASSERT_NE(cellAt(80, 36), nullptr);
  // Column 2 keeps its own width here, 80 + 41 = 121, while the row above, at top 18, still runs
  // to the client edge at 196.
  EXPECT_EQ(cellAt(80, 36)->rect.right, 121);
  EXPECT_EQ(cellAt(80, 18)->rect.right, 196);
}

TEST_F(IconTabPaintTest, EmptyDataCellsSayKeineAngabenOnlyWhenAsked) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    tab.KeineAngaben = on;
    // Column 1 is empty in the title row as well as in the data row. The count of 1 therefore also
    // proves that an empty title gets no replacement text.
    fill({{"A", ""}, {"x", ""}});
    paint();
    EXPECT_EQ(count("Keine Angaben"), on ? 1 : 0);
  }
}

// Both neighbours are checked: the title "A" in the same column and the cell "y" in the same row
// stay without the prefix.
TEST_F(IconTabPaintTest, ZusatztextPrefixesTheFirstDataColumnOfDataRows) {
  tab.Zusatztext = "Z ";
  fill({{"A", "B"}, {"x", "y"}});
  paint();
  EXPECT_NE(text("Z x"), nullptr);
  EXPECT_NE(text("A"), nullptr);
  EXPECT_NE(text("y"), nullptr);
  EXPECT_EQ(text("Z A"), nullptr);
}

TEST_F(IconTabPaintTest, ASpanningTitleRowHasNoGridAndABigBoldText) {
  fill({{"A", "B"}, {"Gruppe", ""}, {"x", "y"}});
  tab.SetRowArt(1, kRowArtSpanningTitle);
  tab.SetGroesse(-1, -1, -1);
  paint();
  // 16 points bold: 26 pixels high.
  EXPECT_EQ(tab.GetZeile(1, nullptr)->Height, 26);
  // The title row is at 0 and the data row at 18 + 26 = 44. Top 18 is missing because the spanning
  // row draws no cell rectangle.
  EXPECT_EQ(rowTops(), (std::set<int>{0, 44}));
  const CanvasRecord* title = text("Gruppe");
  ASSERT_NE(title, nullptr);
  // The text is centred: the middle of the row is 18 + 13, and half the text height of 26 goes off
  // again. It starts at the row's very top, not 3 pixels below it as in ordinary cells.
  EXPECT_EQ(title->points[0], (DevicePoint{4, 18 + 13 - 13}));
  EXPECT_TRUE(title->font.isBold());
  EXPECT_EQ(title->font.size(), 16);
}

TEST_F(IconTabPaintTest, MultiLineCellsDrawOneTextPerLine) {
  fill({{"A"}, {"x"}});
  // Mixes a CR LF pair with a lone CR. Each counts as one break, so the pair must not yield an
  // empty line between "eins" and "zwei".
  tab.SetCell(1, 0, "eins\r\nzwei\rdrei");
  ASSERT_EQ(tab.GetZeile(1, nullptr)->Lines, 3);
  paint();
  ASSERT_NE(text("eins"), nullptr);
  ASSERT_NE(text("zwei"), nullptr);
  ASSERT_NE(text("drei"), nullptr);
  EXPECT_EQ(text("eins")->points[0].y, 18 + 3);
  // Each further line stands one text height of 13 pixels lower.
  EXPECT_EQ(text("zwei")->points[0].y, 18 + 3 + 13);
  EXPECT_EQ(text("drei")->points[0].y, 18 + 3 + 26);
}

TEST_F(IconTabPaintTest, SortAndSearchMarksGoBeforeTheLastTitle) {
  fill({{"A", "B", "C"}, {"x", "y", "z"}});
  tab.SetOrder(true);
  // The low bits name column 2 and the high bit 0x80 turns the order to descending; the plain 2
  // further down sorts the same column ascending. The cast is needed because 0x82 exceeds the
  // range of a signed char.
  tab.WSort_Spalte(static_cast<char>(0x82));
  paint();
  const std::vector<CanvasRecord> marks = records(CanvasOp::DrawImage);
  ASSERT_EQ(marks.size(), 1u);
  // Column 2 starts at 80, and the mark takes the place 4 pixels in where the title text would
  // begin. The text moves 10 pixels right, from 84 to 94.
  EXPECT_EQ(marks[0].rect.left, 84);
  EXPECT_EQ(marks[0].rect.top, 3);
  EXPECT_EQ(marks[0].transparentColor, clWhite);
  EXPECT_EQ(text("C")->points[0].x, 94);
  EXPECT_NE(text("C")->font.color(), clPurple);
  EXPECT_TRUE(glyphShownAt(TableGlyph::SortDescending, 84, 3));
  tab.WSort_Spalte(2);
  EXPECT_TRUE(glyphShownAt(TableGlyph::SortAscending, 84, 3));

  // The search column is now the sorted one: the title turns purple in addition to its sort mark.
  tab.SearchCol = 2;
  paint();
  EXPECT_EQ(text("C")->font.color(), clPurple);

  // Without sorting, a search panel marks the search column.
  tab.SetOrder(false);
  RecordingSearch search;
  tab.SetSuchelement(&search);
  tab.SearchCol = 1;
  paint();
  ASSERT_EQ(records(CanvasOp::DrawImage).size(), 1u);
  // The mark has moved to column 1, 40 + 4 = 44, with the title again 10 pixels after it. One
  // image in all means that the sort mark is gone.
  EXPECT_EQ(records(CanvasOp::DrawImage)[0].rect.left, 44);
  EXPECT_EQ(text("B")->points[0].x, 54);
  EXPECT_TRUE(glyphShownAt(TableGlyph::SearchColumn, 44, 3));
}

TEST_F(IconTabPaintTest, TheSelectionShowsByFocus) {
  fill({{"A", "B", "C"}, {"x", "y", "z"}, {"u", "v", "w"}});
  focusTab();
  tab.SetRow(1);
  tab.CurCol = 1;
  paint();
  EXPECT_EQ(cellAt(0, 18)->brush.color(), clHighlight);
  EXPECT_EQ(text("x")->font.color(), clWhite);
  // The current column: each byte halfway to 255.
  EXPECT_EQ(cellAt(40, 18)->brush.color(), RGB(127, 187, 235));
  EXPECT_TRUE(records(CanvasOp::FocusRect).empty());
  EXPECT_EQ(pixel(10, 25), clHighlight);
  // The left border keeps its grey, so the selection colour fills the cell inside its outline. The
  // next pixel checked lies in row 2, which is not selected and stays white.
  EXPECT_EQ(pixel(0, 25), clGray);
  EXPECT_EQ(pixel(10, 45), clWhite);

  focusOther();
  paint();
  EXPECT_EQ(cellAt(0, 18)->brush.color(), RGB(255, 246, 255));
  EXPECT_EQ(text("x")->font.color(), clBlack);
  ASSERT_EQ(records(CanvasOp::FocusRect).size(), 1u);
  // The focus rectangle lies inside the outline of the whole row, not of one cell. It appears
  // while another widget has the focus; with the focus in the table the strong highlight colour
  // marks the row instead.
  EXPECT_EQ(records(CanvasOp::FocusRect)[0].rect, (DeviceRect{1, 19, 195, 36}));
  EXPECT_EQ(pixel(10, 25), RGB(255, 246, 255));
}

TEST_F(IconTabPaintTest, RowAndCellColoursKeepTheirPlace) {
  fill({{"A", "B", "C"}, {"x", "y", "z"}});
  focusTab();
  // A COLORREF holds red in its low byte, so this is pure red. The row is selected and the table
  // has the focus, yet the row's own colour wins over clHighlight; the selection still makes the
  // text white.
  tab.SetRowColor(1, 0x0000FF);
  tab.SetRow(1);
  paint();
  EXPECT_EQ(cellAt(0, 18)->brush.color(), 0x0000FFu);
  EXPECT_EQ(text("x")->font.color(), clWhite);
  // The arguments are colour, column, row, whereas SetRowColor takes the row first. The cell
  // colour applies to the text and outranks the selection's white.
  tab.SetCellColor(RGB(0, 128, 0), 2, 1);
  paint();
  EXPECT_EQ(text("z")->font.color(), RGB(0, 128, 0));
}

TEST_F(IconTabPaintTest, GroupedCellsLoseTheirTextAndTopBorder) {
  tab.Group = true;
  Rows rows{{"K", "V"}, {"A", "x"}, {"A", "y"}};
  // The extra rows give the table something to scroll: 23 rows of 18 pixels need 414, more than
  // the client height of 296. Their keys all differ, so they form no further groups.
  for (int row = 0; row < 20; ++row) rows.push_back({"B" + std::to_string(row), "z"});
  fill(rows);
  ASSERT_EQ(tab.GetZeile(2, nullptr)->GroupLevel, 1);
  paint();
  EXPECT_EQ(count("A"), 1);
  bool erased = false;
  // Row 2 starts at 36. Its top border is painted over in white from x = 1 to 40, leaving the
  // outer left line at x = 0 alone.
  for (const CanvasRecord& line : records(CanvasOp::LineTo))
    erased |=
        line.points[0] == DevicePoint{1, 36} && line.points[1] == DevicePoint{40, 36} && line.pen.color() == clWhite;
  EXPECT_TRUE(erased);
  // As the first shown row it shows its text.
  tab.Ver_Change(SB_THUMBPOSITION, 1);
  paint();
  ASSERT_EQ(count("A"), 1);
  EXPECT_EQ(text("A")->points[0].y, 21);
}

TEST_F(IconTabPaintTest, SelectingARowOutsideTheViewScrollsItIn) {
  fillNumbered(60);
  tab.Ver_Change(SB_THUMBPOSITION, 20);
  settle();
  tab.SetRow(5);
  // A position counts the data rows scrolled out above. At 4, row 5 is the first one below the
  // titles.
  EXPECT_EQ(tab.VScrollPos, 4);
  settle();
  // Below the view: it becomes the last row that fits.
  tab.SetRow(40);
  // Rows 26 to 40 are shown: 15 rows and the titles need 16 * 18 = 288 of the 296 pixels, and one
  // more row would need 306.
  EXPECT_EQ(tab.VScrollPos, 25);
}

TEST_F(IconTabPaintTest, ASelectionChangeDrawsOnlyTheTwoRows) {
  fillNumbered(10);
  tab.SetRow(2);
  settle();
  // Recording starts after the first selection has settled, and no paint() follows, so the records
  // hold just what SetRow() draws by itself.
  recordDrawing();
  tab.SetRow(3);
  // Row 2 at 36 loses the selection and row 3 at 54 gains it. Neither the titles at 0 nor other
  // rows are touched, and no full repaint is left waiting.
  EXPECT_EQ(rowTops(), (std::set<int>{36, 54}));
  EXPECT_FALSE(tab.repaintPending());
}

TEST_F(IconTabPaintTest, NothingIsDrawnDuringABulkUpdate) {
  fillNumbered(3);
  recordDrawing();
  // Opens the bulk update that FEndUpdate() closes. A cell change, a selection and an explicit
  // invalidate() in between must all stay without drawing, but the changes themselves are kept and
  // show afterwards.
  tab.SetTabelle(3, 2, -1, 0);
  tab.SetCell(1, 0, "neu");
  tab.SetRow(1);
  tab.invalidate();
  settle();
  EXPECT_TRUE(recording.records().empty());
  tab.FEndUpdate(false);
  settle();
  EXPECT_NE(text("neu"), nullptr);
}

TEST_F(IconTabPaintTest, TheNewRecordLineFollowsTheTitles) {
  fill({{"A", "B"}, {"x", "y"}});
  tab.SetStrNeu("Neu");
  ASSERT_EQ(tab.NewLineHeight, 22);
  paint();
  const CanvasRecord* line = cellAt(0, 18);
  ASSERT_NE(line, nullptr);
  // The line spans all columns and takes 22 pixels, so the data rows move down from 18 to 40.
  EXPECT_EQ(line->rect, (DeviceRect{0, 18, 196, 40}));
  EXPECT_EQ(line->brush.color(), RGB(210, 250, 250));
  EXPECT_EQ(line->pen.color(), clGray);
  const CanvasRecord* label = text("Neu");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->points[0], (DevicePoint{2, 18}));
  EXPECT_TRUE(label->font.isBold());
  EXPECT_EQ(label->font.size(), 12);
  EXPECT_EQ(label->font.color(), RGB(45, 45, 219));
  EXPECT_NE(cellAt(0, 40), nullptr);

  // The background follows the selection: white once a data row is selected, and the highlight
  // colour with a white label when row -1, the line itself, is selected in the focused table.
  tab.SetRow(1);
  paint();
  EXPECT_EQ(cellAt(0, 18)->brush.color(), clWhite);

  focusTab();
  tab.SetRow(-1);
  tab.ChangeRow(-1, nullptr);
  paint();
  EXPECT_EQ(cellAt(0, 18)->brush.color(), clHighlight);
  EXPECT_EQ(text("Neu")->font.color(), clWhite);
}

TEST_F(IconTabPaintTest, StackedTablesKeepATenPixelGap) {
  fill({{"A"}, {"x"}, {"y"}}, 0);
  fill({{"B"}, {"z"}}, 1);
  paint();
  // Three rows of 18 pixels end at 54; with the gap of 10 the second table's titles start at 64
  // and their text at 67.
  ASSERT_NE(cellAt(0, 64), nullptr);
  EXPECT_EQ(cellAt(0, 64)->brush.color(), clBtnFace);
  EXPECT_EQ(text("B")->points[0].y, 67);
}

TEST_F(IconTabPaintTest, OwnerDrawSeesEveryCellAsDrawnAndDrawsOnTop) {
  fill({{"A", "B"}, {"x", ""}});
  struct Seen {
    int row, col;
    DeviceRect rect;
    std::string text;
    TAnzeigeFormat format;
    RowArt art;
    int table;
  };
  std::vector<Seen> seen;
  tab.OnUserDraw = [&](TIconTab& sender, int row, int col, Canvas& canvas, const DeviceRect& rect,
                       const std::string& shown, TAnzeigeFormat format, RowArt art, int table) {
    EXPECT_EQ(&sender, &tab);
    // The handler gets a clear brush, so a shape such as the ellipse below does not cover the
    // cell's text.
    EXPECT_EQ(canvas.brush().style(), BrushStyle::Clear);
    seen.push_back({row, col, rect, shown, format, art, table});
    canvas.ellipse(rect);
  };
  paint();
  // Title cells are reported too: two titles, then two data cells, which makes seen[3] the last
  // cell of the data row.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].row, 1);
  EXPECT_EQ(seen[3].col, 1);
  // The rectangle handed over leaves out the right and bottom border lines: 195 and 36, where the
  // cell itself is drawn to 196 and 37. The text is the replacement shown, not the empty cell
  // content.
  EXPECT_EQ(seen[3].rect, (DeviceRect{40, 18, 195, 36}));
  EXPECT_EQ(seen[3].text, "Keine Angaben");
  EXPECT_EQ(seen[3].format, A_Tabelle);
  EXPECT_EQ(seen[3].art, 0);
  EXPECT_EQ(seen[3].table, 0);
  // The handler's drawing comes after the cell's own.
  const std::vector<CanvasRecord>& all = recording.records();
  std::size_t lastText = 0, lastEllipse = 0;
  for (std::size_t index = 0; index < all.size(); ++index) {
    if (all[index].op == CanvasOp::TextRect && all[index].text == "Keine Angaben") lastText = index;
    if (all[index].op == CanvasOp::Ellipse) lastEllipse = index;
  }
  EXPECT_GT(lastEllipse, lastText);
}

TEST_F(IconTabPaintTest, TheCaptionStripIsDrawnLast) {
  fill({{"A"}, {"x"}});
  tab.SetCaption("Liste");
  paint();
  const std::vector<CanvasRecord> fills = records(CanvasOp::FillRect);
  ASSERT_FALSE(fills.empty());
  // The last fill of the whole paint is the strip, so it covers any table drawing that reaches
  // into it.
  EXPECT_EQ(fills.back().rect, (DeviceRect{0, 0, 196, 21}));
  EXPECT_EQ(fills.back().brush.color(), clBtnFace);
  const CanvasRecord* caption = text("Liste");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->points[0], (DevicePoint{4, 2}));
  EXPECT_TRUE(caption->font.isBold());
  EXPECT_EQ(caption->font.size(), 10);
  EXPECT_EQ(caption->font.color(), clBlack);
  const std::vector<CanvasRecord> lines = records(CanvasOp::LineTo);
  ASSERT_GE(lines.size(), 2u);
  // The strip's last two pixel rows, 19 and 20, hold its edge, and the table begins at 21.
  EXPECT_EQ(lines[lines.size() - 2].points[0], (DevicePoint{0, 20}));
  EXPECT_EQ(lines[lines.size() - 2].pen.color(), cl3DDkShadow);
  EXPECT_EQ(lines.back().points[0], (DevicePoint{0, 19}));
  EXPECT_EQ(lines.back().pen.color(), cl3DLight);
  // The table starts below the strip.
  EXPECT_NE(cellAt(0, 21), nullptr);

  // On a black strip the caption text changes from black to white to stay readable.
  tab.SetTitelColor(0);
  paint();
  EXPECT_EQ(text("Liste")->font.color(), clWhite);
  tab.SetCaption("");
  paint();
  EXPECT_EQ(text("Liste"), nullptr);
}

TEST_F(IconTabPaintTest, ChartRowsDrawBarsToScale) {
  fill({{"Name", "Info", "Wert", "Rest"}, {"a", "i", "1000", "r"}, {"b", "j", "250", "s"}});
  Tabdefinition& table = *tab.CurTab;
  table.GrafikMode = true;
  table.Chart.ChartCol = 2;
  table.Chart.ChartScale = 10;
  table.Chart.LinesPerRow = 1;
  table.Chart.ValueLines = 1;
  table.Chart.Values.assign(table.Cells.count(), 0);
  // Values is a flat array laid out by row, index = row * columns + column, with 4 columns and the
  // title row counted.
  table.Chart.Values[1 * 4 + 2] = 1000;
  table.Chart.Values[2 * 4 + 2] = 250;
  table.ColDefs[2].Width = 100;
  paint();
  std::vector<DeviceRect> bars;
  for (const CanvasRecord& r : records(CanvasOp::FillRect))
    if (r.brush.color() == clSilver) bars.push_back(r.rect);
  // Lengths are value / ChartScale: 1000 / 10 = 100 pixels, from 82 to 182, and 250 / 10 = 25,
  // from 82 to 107. Each bar starts 2 pixels inside column 2 and 3 pixels below its row's top.
  // Filtering by silver keeps other fills out.
  EXPECT_EQ(bars, (std::vector<DeviceRect>{{82, 21, 182, 33}, {82, 39, 107, 51}}));
  bool frame = false;
  for (const CanvasRecord& r : records(CanvasOp::Rectangle))
    frame |= r.rect == DeviceRect{82, 21, 177, 33} && r.pen.color() == clBlack && r.brush.style() == BrushStyle::Clear;
  EXPECT_TRUE(frame);
  const CanvasRecord* value = text("1000");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->points[0].x, 85);
  EXPECT_TRUE(value->font.isBold());
  // The single value of column 3 is drawn as an ordinary cell.
  EXPECT_NE(text("r"), nullptr);
}

TEST_F(IconTabPaintTest, LazyRowsAreFetchedWhenTheyAreDrawn) {
  // Bit 1 stands for column 1, the one the handler fills. Both must be set before fill(), since
  // the rows are already fetched by the paint that filling brings about.
  tab.DatenCols = 0b10;
  std::vector<int> fetched;
  tab.OnGetDaten = [&](int row, StringList& texts, std::uint32_t, int) {
    fetched.push_back(row);
    texts[1] = "da";
  };
  Rows rows{{"A", "B"}};
  for (int row = 1; row <= 30; ++row) rows.push_back({"x" + std::to_string(row), ""});
  fill(rows);
  // The screen's paint fetched the shown rows 1 to 16; the rows below the
  // client area are never visited.
  ASSERT_EQ(fetched.size(), 16u);
  EXPECT_EQ(fetched.front(), 1);
  EXPECT_EQ(fetched.back(), 16);
  // Fetched once.
  paint();
  EXPECT_EQ(fetched.size(), 16u);
  EXPECT_EQ(count("da"), 16);
}

TEST_F(IconTabPaintTest, TheHintShowsAsToolTip) {
  fill({{"A"}, {"x"}});
  // The title row is not counted, and a single row gives the singular.
  EXPECT_EQ(tab.toolTip(), QString("1 Datensatz in der Tabelle"));
}

TEST_F(IconTabPaintTest, TheTransposedChartDrawsThreeDimensionalBars) {
  fill({{"Name", "A", "B"}, {"x", "1", "2"}, {"y", "3", "4"}, {"z", "5", "6"}});
  Tabdefinition& table = *tab.CurTab;
  table.GrafikMode = true;
  table.Chart.Transposed = true;
  table.Chart.ChartCol = 1;
  table.Chart.ChartScale = 10;
  table.Chart.Values.assign(table.Cells.count(), 0);
  // Values keeps the layout of the untransposed table, 3 columns per row, although the display
  // swaps rows and columns.
  table.Chart.Values[1 * 3 + 1] = 100;
  table.Chart.Values[1 * 3 + 2] = 200;
  // The display has one column for each of the 4 table rows, titles included, and one row for each
  // of the 3 table columns. Widths, VisibleCols and Rows are therefore set to the swapped sizes.
  table.ColDefs.resize(4);
  for (ColDef& col : table.ColDefs) col.Width = 40;
  table.VisibleCols = 4;
  tab.GetZeile(1, &table)->Height = 60;
  table.Rows = 3;
  paint();
  // Display column 1 shows table row 1: two bars 7 pixels deep, the first
  // 10 pixels high, in blue and then lighter.
  std::vector<CanvasRecord> faces;
  for (const CanvasRecord& r : records(CanvasOp::Polygon))
    if (r.points[0].x >= 40 && r.points[0].x < 80) faces.push_back(r);
  ASSERT_EQ(faces.size(), 6u);
  // The first face is the bar's top, 14 pixels wide and shifted 7 right and 7 up for the depth.
  // Row 1 runs from 18 to 78 and the bars stand at 75, so 100 / 10 puts this top at 65 and 200 /
  // 10 puts the next bar's at 55.
  EXPECT_EQ(faces[0].points, (std::vector<DevicePoint>{{56, 65}, {63, 58}, {49, 58}, {42, 65}}));
  EXPECT_EQ(faces[0].brush.color(), 0xFF0000u);
  // Each bar has three faces in a fixed order: the top in the bar's colour, then a darker and a
  // lighter one.
  EXPECT_EQ(faces[1].brush.color(), RGB(0, 0, 170));
  EXPECT_EQ(faces[2].brush.color(), RGB(85, 85, 255));
  EXPECT_EQ(faces[3].points[0], (DevicePoint{70, 55}));
  EXPECT_EQ(faces[3].brush.color(), RGB(85, 85, 255));
  // Titles across row 0, all black.
  ASSERT_NE(text("y"), nullptr);
  EXPECT_EQ(text("y")->font.color(), clBlack);
}

}  // namespace
}  // namespace kd::test
