// The main window shown for tests that work on its sheet view.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <cstdint>

#include "mainwindow/main_window.h"
#include "geometry/object_outline.h"
#include "platform/qt/back_image_widget.h"

namespace kd::test {

// Shows the window, waits until the platform has given the sheet view its
// final size (it may come a little later), and paints the view once.
inline void showSheetWindow(Form1& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  QTRY_VERIFY(window.PaintBox1->width() > 200 && window.Zoom > 0.05F);
  window.PaintBox1Paint(nullptr);
}

// The view pixel of a sheet point at the window's current zoom and scroll.
inline QPoint sheetPixel(const Form1& window, std::int32_t x, std::int32_t y) {
  ViewMapping view{window.Zoom, window.ScrollX, window.ScrollY, window.OriginX, window.OriginY};
  const DevicePoint at = view.map(x, y);
  return QPoint(at.x, at.y);
}

}  // namespace kd::test
