#include "mainwindow/shell/view_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/project_records.h"

namespace kd {
namespace {

ControlSizes typicalSizes() {
  ControlSizes sizes;
  sizes.toolBar3Top = 30;
  sizes.toolBar3Height = 30;
  sizes.statusBarHeight = 19;
  sizes.tabHeight = 24;
  sizes.verWidth = 16;
  sizes.horHeight = 16;
  return sizes;
}

TEST(FrameLayout, SplitterStopsAtBothEnds) {
  const ControlSizes sizes = typicalSizes();
  struct Case {
    const char* what;
    int dragX;
    int expectedSplitterX;
  } cases[] = {
      {"far left stops at 40", -300, 40},
      {"just right of the minimum", 41, 41},
      {"far right keeps room for the search field", 5000, 830 - (155 + 15)},
  };
  for (const Case& c : cases) {
    const float ratio = splitRatioAfterDrag(830, c.dragX);
    const FrameLayout frame = layoutFrame(830, 600, ratio, sizes);
    EXPECT_EQ(frame.splitter.left, c.expectedSplitterX) << c.what;
    EXPECT_EQ(frame.pageControl.left, c.expectedSplitterX + 5) << c.what;
    EXPECT_EQ(frame.splitter.width, 5) << c.what;
  }
}

TEST(FrameLayout, WidenedWindowKeepsTheBorderProportional) {
  const ControlSizes sizes = typicalSizes();
  const float ratio = splitRatioAfterDrag(800, 625);
  EXPECT_EQ(layoutFrame(800, 600, ratio, sizes).splitter.left, 625);
  EXPECT_EQ(layoutFrame(1600, 600, ratio, sizes).splitter.left, 1250);
}

TEST(FrameLayout, PlacesPanelSearchTabsStatusAndProgress) {
  const ControlSizes sizes = typicalSizes();
  const FrameLayout frame = layoutFrame(800, 600, 2.0F, sizes);
  // p = 400: the panel from 405 up to the client's right edge (not 5
  // pixels beyond it), below the second tool bar, which spans the client, and
  // down to the search field, which stands on the status bar (not at the top
  // of the lower sheet tabs, reaching into the status bar).
  const int panelHeight = 600 - 19 - 60 - 25;
  EXPECT_EQ(frame.pageControl, (ViewRect{405, 60, 395, panelHeight}));
  EXPECT_EQ(frame.pageControl.right(), 800);
  EXPECT_EQ(frame.search, (ViewRect{405 + 197 - 80, 600 - 19 - 25, 155, 25}));
  EXPECT_EQ(frame.search.top, frame.pageControl.bottom());
  EXPECT_EQ(frame.search.bottom(), frame.statusBar.top);
  EXPECT_EQ(frame.toolBar3, (ViewRect{0, 30, 800, 30}));
  EXPECT_EQ(frame.paintTop, 60);
  EXPECT_EQ(frame.verTop, 61);
  EXPECT_EQ(frame.verLeft, 405 - 16 - 5);
  EXPECT_EQ(frame.statusBar, (ViewRect{0, 581, 800, 19}));
  EXPECT_EQ(frame.tab, (ViewRect{29, 557, 405 - 29, 24}));
  EXPECT_EQ(frame.splitter, (ViewRect{400, 60, 5, panelHeight}));
  EXPECT_EQ(frame.progress, (ViewRect{0, 580, 800, 20}));
}

TEST(PaintArea, DrawingSheetFillsTheRoomLeftOfThePanel) {
  const ControlSizes sizes = typicalSizes();
  const FrameLayout frame = layoutFrame(830, 600, 830.0F / 600.0F, sizes);
  const PaintArea hidden = layoutDrawingPaintArea(frame, sizes, false, false);
  EXPECT_EQ(hidden.paintBox, (ViewRect{29, 60, 605 - 29, 557 - 60}));
  EXPECT_EQ(hidden.hor, (ViewRect{29, 557 - 16, 605 - 29, 16}));
  EXPECT_EQ(hidden.paintWidth, 576);
  EXPECT_EQ(hidden.paintHeight, 497);
  // The bars' room counts to the paint extents either way.
  const PaintArea shown = layoutDrawingPaintArea(frame, sizes, true, true);
  EXPECT_EQ(shown.paintBox, (ViewRect{29, 60, 576 - 16, 497 - 16}));
  EXPECT_EQ(shown.verHeight, 481);
  EXPECT_EQ(shown.paintWidth, 576);
  EXPECT_EQ(shown.paintHeight, 497);
}

TEST(SheetExtent, LandscapeTurnsTheStoredPaper) {
  Anlagendefinition installation;
  installation.paperWidth = 2100;
  installation.paperHeight = 2970;
  Blattdefinition sheet;
  EXPECT_EQ(sheetExtentOf(&installation, &sheet).width, 2970);
  EXPECT_EQ(sheetExtentOf(&installation, &sheet).height, 2100);
  sheet.flags |= SheetFlag::Portrait;
  EXPECT_EQ(sheetExtentOf(&installation, &sheet).width, 2100);
  EXPECT_EQ(sheetExtentOf(nullptr, &sheet).width, 0);
  EXPECT_EQ(sheetExtentOf(&installation, nullptr).height, 0);
}

TEST(FitZoom, SmallerOfBothDirectionsAndNeverZero) {
  EXPECT_FLOAT_EQ(fitZoomFor(1000, 700, {2970, 2100}), 690.0F / 2100.0F);
  EXPECT_FLOAT_EQ(fitZoomFor(600, 1000, {2970, 2100}), 590.0F / 2970.0F);
  EXPECT_FLOAT_EQ(fitZoomFor(1000, 700, {0, 0}), 1.0F);              // no sheet
  EXPECT_FLOAT_EQ(fitZoomFor(1000, 700, {2970, 0}), 1.0F);           // paper 0 high
  EXPECT_FLOAT_EQ(fitZoomFor(1, 1, {2970, 2100}), kMinimumFitZoom);  // paint box of 1 pixel
}

TEST(FitZoom, RescalesScrollAndZoomWhenItChanges) {
  const RescaledView grown = rescaleForFitZoom(0.2F, 0.4F, 0.5F, 100, 51);
  EXPECT_FLOAT_EQ(grown.zoom, 1.0F);
  EXPECT_EQ(grown.scrollX, 200);
  EXPECT_EQ(grown.scrollY, 102);
  // Scaled below the new fit zoom: the fit zoom.
  EXPECT_FLOAT_EQ(rescaleForFitZoom(0.4F, 0.3F, 0.35F, 0, 0).zoom, 0.3F);
  // First layout (-1) and unchanged fit zoom keep everything.
  const RescaledView first = rescaleForFitZoom(-1.0F, 0.3F, 0.7F, 13, 17);
  EXPECT_FLOAT_EQ(first.zoom, 0.7F);
  EXPECT_EQ(first.scrollX, 13);
  EXPECT_FLOAT_EQ(rescaleForFitZoom(0.3F, 0.3F, 0.7F, 13, 17).zoom, 0.7F);
}

// A4 landscape on a paint area of 576 x 497 with 16-pixel bars.
ZoomScrollInput a4View() {
  ZoomScrollInput in;
  in.extent = {2970, 2100};
  in.paintWidth = 576;
  in.paintHeight = 497;
  in.fitZoom = fitZoomFor(in.paintWidth, in.paintHeight, in.extent);
  in.zoom = in.fitZoom;
  in.paintBox = {29, 60, 576, 497};
  in.hor = {29, 541, 576, 16};
  in.ver = {584, 61, 16, 497};
  return in;
}

TEST(ZoomAndScroll, RequestsAgainstTheFitZoom) {
  const ZoomScrollInput in = a4View();
  struct Case {
    const char* what;
    float zoom;
    float expectedZoom;
    bool bars;
  } cases[] = {
      {"below the fit zoom is raised", in.fitZoom / 2, in.fitZoom, false},
      {"at the fit zoom no bar", in.fitZoom, in.fitZoom, false},
      {"zoomed in both bars", 1.0F, 1.0F, true},
  };
  for (const Case& c : cases) {
    const ZoomScrollResult out = computeZoomAndScroll(in, 0, 0, c.zoom);
    EXPECT_FLOAT_EQ(out.zoom, c.expectedZoom) << c.what;
    EXPECT_EQ(out.horVisible, c.bars) << c.what;
    EXPECT_EQ(out.verVisible, c.bars) << c.what;
    if (!c.bars) {
      const int ow = truncToInt(2970.0 * out.zoom - 576);
      const int oh = truncToInt(2100.0 * out.zoom - 497);
      EXPECT_EQ(out.originX, -ow / 2) << c.what;
      EXPECT_EQ(out.originY, -oh / 2) << c.what;
      EXPECT_EQ(out.horMaximum, 0) << c.what;
      // Without bars the paint box reaches over their room.
      EXPECT_EQ(out.paintBox.width, in.ver.right() - in.paintBox.left) << c.what;
      EXPECT_EQ(out.paintBox.height, in.hor.bottom() - in.paintBox.top) << c.what;
    }
  }
}

TEST(ZoomAndScroll, BarsGetTheOverflowAsMaximum) {
  const ZoomScrollResult out = computeZoomAndScroll(a4View(), 0, 0, 1.0F);
  // Both overflow, so both grow by the vertical bar's width.
  EXPECT_EQ(out.horMaximum, 2970 - 576 + 16);
  EXPECT_EQ(out.verMaximum, 2100 - 497 + 16);
  EXPECT_EQ(out.originX, 0);
  EXPECT_EQ(out.originY, 0);
  EXPECT_EQ(out.paintBox.width, 584 - 29 - 1);
  EXPECT_EQ(out.paintBox.height, 541 - 60 - 1);
  EXPECT_EQ(out.hor.width, out.paintBox.width);
  EXPECT_EQ(out.ver.height, out.paintBox.height);
}

TEST(ZoomAndScroll, AnchoredZoomKeepsTheSheetPointUnderTheAnchor) {
  ZoomScrollInput in = a4View();
  in.zoom = 0.5F;
  const ZoomScrollResult first = computeZoomAndScroll(in, 0, 0, 0.5F);
  in.originX = first.originX;
  in.originY = first.originY;
  in.scrollX = 300;
  in.scrollY = 200;
  const int anchorX = 250;
  const int anchorY = 150;
  const double pointX = (anchorX + in.scrollX - in.originX) / 0.5;
  const double pointY = (anchorY + in.scrollY - in.originY) / 0.5;
  const ZoomScrollResult out = computeZoomAndScroll(in, anchorX, anchorY, 0.75F);
  EXPECT_NEAR((anchorX + out.scrollX - out.originX) / 0.75, pointX, 2.0);
  EXPECT_NEAR((anchorY + out.scrollY - out.originY) / 0.75, pointY, 2.0);
  // Near the sheet's corner the offsets stop at the range.
  in.scrollX = 0;
  in.scrollY = 0;
  const ZoomScrollResult corner = computeZoomAndScroll(in, 5, 5, 0.75F);
  EXPECT_GE(corner.scrollX, 0);
  EXPECT_GE(corner.scrollY, 0);
  in.scrollX = first.horMaximum;
  const ZoomScrollResult far = computeZoomAndScroll(in, 570, 490, 2.0F);
  EXPECT_LE(far.scrollX, far.horMaximum);
  EXPECT_LE(far.scrollY, far.verMaximum);
}

TEST(ZoomAndScroll, BadInputNeverDividesByZero) {
  // Regression: the anchored point was computed with the old zoom even
  // before the first zoom (-1) and the fit zoom could be 0 for a tiny paint
  // box; now the point needs an old zoom above 0 and sizes stay positive.
  ZoomScrollInput start = a4View();
  start.zoom = -1.0F;
  start.fitZoom = -1.0F;
  const ZoomScrollResult first = computeZoomAndScroll(start, 40, 40, -1.0F);
  EXPECT_GT(first.zoom, 0.0F);
  EXPECT_EQ(first.scrollX, 0);

  ZoomScrollInput tiny = a4View();
  tiny.paintWidth = 1;
  tiny.paintHeight = 1;
  tiny.fitZoom = fitZoomFor(1, 1, tiny.extent);
  tiny.zoom = 0.0F;
  const ZoomScrollResult small = computeZoomAndScroll(tiny, 1, 1, 0.0F);
  EXPECT_GT(small.zoom, 0.0F);
  EXPECT_GE(small.paintBox.width, 1);
  EXPECT_GE(small.paintBox.height, 1);

  ZoomScrollInput blank = a4View();
  blank.extent = {0, 0};
  blank.fitZoom = fitZoomFor(576, 497, blank.extent);
  const ZoomScrollResult none = computeZoomAndScroll(blank, 10, 10, std::nanf(""));
  EXPECT_FLOAT_EQ(none.zoom, 1.0F);
  EXPECT_FALSE(none.horVisible);
  EXPECT_FALSE(none.verVisible);

  // An absurd zoom saturates instead of overflowing.
  const ZoomScrollResult huge = computeZoomAndScroll(a4View(), 0, 0, 1e30F);
  EXPECT_GT(huge.horMaximum, 0);
}

}  // namespace
}  // namespace kd
