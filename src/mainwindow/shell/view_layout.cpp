#include "mainwindow/shell/view_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/project_records.h"

namespace kd {

int truncToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(std::trunc(value), kLow, kHigh));
}

SheetExtent sheetExtentOf(const Anlagendefinition* installation, const Blattdefinition* sheet) {
  if (installation == nullptr || sheet == nullptr) return {};
  // The installation stores its paper as for portrait (2100 then 2970 for A4).
  if (sheet->isPortrait()) return {installation->paperWidth, installation->paperHeight};
  return {installation->paperHeight, installation->paperWidth};
}

FrameLayout layoutFrame(int clientWidth, int clientHeight, float splitRatio, const ControlSizes& sizes) {
  const int w = clientWidth;
  const int h = clientHeight;
  FrameLayout out;
  // A ratio of 0 or below (never set) would put the border at infinity.
  double p = splitRatio > 0.0F ? static_cast<double>(w) / splitRatio : static_cast<double>(w);
  const int limit = w - (sizes.searchWidth + 15);
  if (limit >= p) {
    p = std::max(p, static_cast<double>(kMinimumSplitX));
  } else {
    p = limit;
  }

  ViewRect& pc = out.pageControl;
  // Rounded: the border comes back from the float ratio a hair below the
  // pixel it was dragged to, and cutting that lost a pixel on every step
  // of a drag.
  pc.left = truncToInt(std::round(p)) + 5;
  // Up to the client's right edge: as wide as w - p, the panel ended 5
  // pixels outside the window, its right border and tab scroller unseen.
  pc.width = std::max(0, w - pc.left);
  // The panel starts below the second tool bar, which spans the window:
  // beside the panel it had no room for all of its commands.
  pc.top = sizes.toolBar3Top + sizes.toolBar3Height;

  out.search.width = sizes.searchWidth;
  out.search.height = sizes.searchHeight;
  out.search.left = std::max(pc.left + pc.width / 2 - 80, pc.left);

  // The search field sits between the panel and the status bar; the panel
  // once reached 2 pixels into it.
  pc.height = h - sizes.statusBarHeight - pc.top - sizes.searchHeight;

  out.toolBar3 = {0, sizes.toolBar3Top, w, sizes.toolBar3Height};
  out.paintTop = sizes.toolBar3Top + sizes.toolBar3Height;
  out.verTop = out.paintTop + 1;

  out.statusBar = {0, h - sizes.statusBarHeight, w, sizes.statusBarHeight};
  out.tab.top = h - sizes.statusBarHeight - sizes.tabHeight;
  out.tab.height = sizes.tabHeight;
  out.tab.left = 0;
  // On the status bar, not at the top of the sheet tabs: a field higher than
  // the tabs reached into the status bar.
  out.search.top = h - sizes.statusBarHeight - sizes.searchHeight;

  out.splitter = {pc.left - 5, out.paintTop, 5, pc.top + pc.height - out.paintTop};

  out.verLeft = pc.left - sizes.verWidth - 5;
  out.tab.width = pc.left - kPaintLeft;
  out.tab.left = kPaintLeft;

  out.progress = {0, h - sizes.progressHeight, w, sizes.progressHeight};
  return out;
}

float splitRatioAfterDrag(int clientWidth, int x) {
  return static_cast<float>(clientWidth) / static_cast<float>(std::max(x, kMinimumSplitX));
}

PaintArea layoutDrawingPaintArea(const FrameLayout& frame, const ControlSizes& sizes, bool horShown, bool verShown) {
  // No symbol-page bar on drawing sheets: the view ends above `Tab`.
  return layoutEditPaintArea(frame, sizes, horShown, verShown, kPaintLeft, 0);
}

PaintArea layoutEditPaintArea(const FrameLayout& frame, const ControlSizes& sizes, bool horShown, bool verShown,
                              int left, int pageBarHeight) {
  PaintArea out;
  const int verRoom = verShown ? sizes.verWidth : 0;
  const int horRoom = horShown ? sizes.horHeight : 0;
  const int bottom = frame.tab.top - std::max(0, pageBarHeight);
  const int width = std::max(1, frame.pageControl.left - left - verRoom);
  const int height = std::max(1, bottom - frame.paintTop - horRoom);
  out.paintBox = {left, frame.paintTop, width, height};
  out.hor = {left, bottom - sizes.horHeight, width, sizes.horHeight};
  out.verHeight = height;
  out.paintWidth = std::max(1, width + verRoom);
  out.paintHeight = std::max(1, height + horRoom);
  return out;
}

float fitZoomFor(int paintWidth, int paintHeight, SheetExtent extent) {
  if (extent.width <= 0 || extent.height <= 0) return 1.0F;
  const double byWidth = static_cast<double>(paintWidth - 10) / extent.width;
  const double byHeight = static_cast<double>(paintHeight - 10) / extent.height;
  const double fit = std::min(byWidth, byHeight);
  return static_cast<float>(std::max(fit, static_cast<double>(kMinimumFitZoom)));
}

RescaledView rescaleForFitZoom(float oldFit, float newFit, float zoom, double scrollX, double scrollY) {
  RescaledView out{zoom, truncToInt(std::round(scrollX)), truncToInt(std::round(scrollY)), scrollX, scrollY};
  if (oldFit > 0.0F && newFit != oldFit) {
    // Cutting every step's scroll to whole pixels crept the sheet up and left
    // by up to a pixel per resize event: a window dragged smaller and back
    // showed the sheet 40 pixels off.
    const double factor = static_cast<double>(newFit) / oldFit;
    out.exactX = scrollX * factor;
    out.exactY = scrollY * factor;
    out.scrollX = truncToInt(std::round(out.exactX));
    out.scrollY = truncToInt(std::round(out.exactY));
    const double scaled = zoom * factor;
    out.zoom =
        scaled < newFit ? newFit : static_cast<float>(std::min(scaled, double{std::numeric_limits<float>::max()}));
  }
  return out;
}

ZoomScrollResult computeZoomAndScroll(const ZoomScrollInput& in, int anchorX, int anchorY, float zoom) {
  ZoomScrollResult out;
  const double sw = in.extent.width;
  const double sh = in.extent.height;
  const bool anchored = anchorX != 0 || anchorY != 0;

  // The sheet point under the anchor at the old zoom; before the first zoom
  // (old zoom -1 or 0) there is no such point.
  int fx = 0;
  int fy = 0;
  const bool keepPoint = anchored && in.zoom > 0.0F;
  if (keepPoint) {
    fx = truncToInt((anchorX + static_cast<double>(in.scrollX) - in.originX) / in.zoom);
    fy = truncToInt((anchorY + static_cast<double>(in.scrollY) - in.originY) / in.zoom);
  }

  const float fit = std::max(in.fitZoom, kMinimumFitZoom);
  const float z = (zoom < fit || std::isnan(zoom)) ? fit : zoom;
  out.zoom = z;

  const int paintWidth = std::max(1, in.paintWidth);
  const int paintHeight = std::max(1, in.paintHeight);
  // 64 bits: an absurd zoom saturates the overflow, which the bar room must
  // not push past the int range.
  std::int64_t ow = truncToInt(sw * z - paintWidth);
  std::int64_t oh = truncToInt(sh * z - paintHeight);

  const int verWidth = in.ver.width;
  const int horHeight = in.hor.height;
  const bool horNeeded = ow > 0 || (ow + verWidth > 0 && oh > 0);
  if (horNeeded) {
    out.originX = 0;
    out.horVisible = true;
    if (oh + horHeight > 0) {
      ow += verWidth;
      oh += verWidth;
    }
    out.horMaximum = truncToInt(static_cast<double>(ow));
  } else {
    out.horVisible = false;
    out.horMaximum = 0;
    out.originX = truncToInt(static_cast<double>(-ow / 2));
  }
  if (oh > 0) {
    out.verVisible = true;
    out.originY = 0;
    out.verMaximum = truncToInt(static_cast<double>(oh));
  } else {
    out.verVisible = false;
    out.verMaximum = 0;
    out.originY = truncToInt(static_cast<double>(-oh / 2));
  }

  out.paintBox = in.paintBox;
  out.hor = in.hor;
  out.ver = in.ver;
  out.paintBox.height =
      std::max(1, out.horVisible ? in.hor.top - in.paintBox.top - 1 : in.hor.bottom() - in.paintBox.top);
  out.paintBox.width =
      std::max(1, out.verVisible ? in.ver.left - in.paintBox.left - 1 : in.ver.right() - in.paintBox.left);
  out.hor.width = out.paintBox.width;
  out.ver.height = out.paintBox.height;

  out.scrollX = in.scrollX;
  out.scrollY = in.scrollY;
  if (keepPoint) {
    out.scrollX = std::max(0, truncToInt(fx * static_cast<double>(z) - anchorX + out.originX));
    out.scrollY = std::max(0, truncToInt(fy * static_cast<double>(z) - anchorY + out.originY));
  }
  out.scrollX = std::clamp(out.scrollX, 0, out.horMaximum);
  out.scrollY = std::clamp(out.scrollY, 0, out.verMaximum);
  return out;
}

}  // namespace kd
