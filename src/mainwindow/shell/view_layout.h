// The arithmetic of the main window's layout and of the sheet view: where the
// tree panel, the splitter, the tool bars, the sheet tabs and the status bar
// go for a client size, the ratio the splitter keeps, where the paint box
// and its scroll bars go on a drawing sheet, the fit zoom, and what zoom,
// origin, scroll offsets and scroll-bar ranges a zoom request gives.
//
// Plain values in, plain values out: no widgets, no state of its own. The
// main window (main_window.cpp) measures its controls, calls these and
// applies the results; tests call them without a display. Pixels are device
// pixels of the window; sheet extents are tenths of a millimetre; zooms are
// pixels per tenth of a millimetre. Every float-to-int conversion cuts
// towards zero, and none of them overflows or divides by zero whatever the
// input.
#pragma once

#include <cstdint>

namespace kd {

struct Anlagendefinition;
struct Blattdefinition;

struct ViewRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const ViewRect&) const = default;
};

// The smallest fit zoom the view accepts: a paint area smaller than its
// 10-pixel margin or a sheet of absurd size must not give a zoom of 0 or
// below, by which every later conversion would divide.
inline constexpr float kMinimumFitZoom = 1e-4F;
// The panel border never goes further left than this.
inline constexpr int kMinimumSplitX = 40;
// The paint box and the horizontal scroll bar start this far from the left
// on drawing sheets (room for the vertical tool bar).
inline constexpr int kPaintLeft = 29;

// The sheet's width and height as the view shows it: a landscape sheet is
// the installation's second paper dimension wide, a portrait one (sheet flag
// bit 0) the first. 0 x 0 without a sheet or installation.
struct SheetExtent {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
SheetExtent sheetExtentOf(const Anlagendefinition* installation, const Blattdefinition* sheet);

// What the frame layout needs to know of the controls' own sizes.
struct ControlSizes {
  int searchWidth = 155;  // `Suchfeld1`
  int searchHeight = 25;
  int toolBar3Top = 0;  // `ToolBar3`
  int toolBar3Height = 0;
  int statusBarHeight = 0;  // `StatusBar1`
  int tabHeight = 0;        // `Tab`
  int verWidth = 0;         // `Ver`
  int horHeight = 0;        // `Hor`
  int progressHeight = 20;
};

// Where a resize puts the main areas (everything but the paint box, `Hor`
// and the heights `SetZoomAndScroll` decides).
struct FrameLayout {
  ViewRect pageControl;  // `PageControl1`
  ViewRect search;       // `Suchfeld1`
  ViewRect toolBar3;     // `ToolBar3` (and `BLeiste`)
  int paintTop = 0;      // top of `PaintBox1`
  int verTop = 0;        // top of `Ver`
  int verLeft = 0;       // left of `Ver`
  ViewRect statusBar;    // `StatusBar1`
  ViewRect tab;          // `Tab` (and `SymTab`: same width)
  ViewRect splitter;     // `TSWindow`
  ViewRect progress;     // the progress bar
};

// The resize steps for a client of clientWidth x clientHeight with the
// splitter ratio (client width / panel border x).
FrameLayout layoutFrame(int clientWidth, int clientHeight, float splitRatio, const ControlSizes& sizes);

// The ratio after the splitter was dragged to x (held at least at 40).
float splitRatioAfterDrag(int clientWidth, int x);

// The paint area of a drawing sheet (edit mode 0): `PaintBox1` and `Hor`
// from x = 29 up to the panel, `Hor` above `Tab`, `Ver` as high as the paint
// box, and the paint extents, each at least 1 pixel.
struct PaintArea {
  ViewRect paintBox;
  ViewRect hor;
  int verHeight = 0;
  int paintWidth = 1;
  int paintHeight = 1;
};
PaintArea layoutDrawingPaintArea(const FrameLayout& frame, const ControlSizes& sizes, bool horShown, bool verShown);
// The same for the definition editors: the view starts at `left` (the
// component panel's right edge in component edits) and ends above a bar of
// `pageBarHeight` over `Tab` (the symbol page tabs in symbol edits).
PaintArea layoutEditPaintArea(const FrameLayout& frame, const ControlSizes& sizes, bool horShown, bool verShown,
                              int left, int pageBarHeight);

// The zoom at which the whole sheet fits the paint area less 10 pixels; 1
// without a sheet (or with a sheet of no extent); never below the minimum.
float fitZoomFor(int paintWidth, int paintHeight, SheetExtent extent);

// The view after the fit zoom changed from `oldFit` to `newFit`: scroll
// offsets and the requested zoom scaled by new / old (the zoom not below the
// new fit zoom) when the old one was positive and differs; else unchanged.
struct RescaledView {
  float zoom = 0.0F;
  int scrollX = 0;  // the exact position rounded to the nearest pixel
  int scrollY = 0;
  double exactX = 0.0;
  double exactY = 0.0;
};
// The scroll position may be given unrounded (the exact result of the last
// rescale), so that a resize and its way back return to the same pixel.
RescaledView rescaleForFitZoom(float oldFit, float newFit, float zoom, double scrollX, double scrollY);

// The zoom and scroll state of the sheet view and the rectangles of the
// paint box and the two bars as they stand before a zoom request.
struct ZoomScrollInput {
  SheetExtent extent;
  float zoom = 0.0F;  // the old zoom (-1 or 0 before the first request)
  float fitZoom = 1.0F;
  int originX = 0;
  int originY = 0;
  int scrollX = 0;
  int scrollY = 0;
  int paintWidth = 1;
  int paintHeight = 1;
  ViewRect paintBox;
  ViewRect hor;
  ViewRect ver;
};

struct ZoomScrollResult {
  float zoom = 0.0F;
  int originX = 0;
  int originY = 0;
  int scrollX = 0;
  int scrollY = 0;
  bool horVisible = false;
  bool verVisible = false;
  int horMaximum = 0;
  int verMaximum = 0;
  ViewRect paintBox;
  ViewRect hor;
  ViewRect ver;
};

// `SetZoomAndScroll` without the widgets: anchor (0, 0) is no anchor; with
// an anchor the sheet point under it stays there as far as the scroll range
// allows. The point is taken only when the old zoom was above 0.
ZoomScrollResult computeZoomAndScroll(const ZoomScrollInput& in, int anchorX, int anchorY, float zoom);

// Cuts towards zero and holds the value inside the int range (NaN gives 0).
int truncToInt(double value);

}  // namespace kd
