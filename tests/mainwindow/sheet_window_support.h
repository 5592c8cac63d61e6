// The main window shown for tests that work on its sheet view.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QTest>
#include <QToolBar>
#include <cstdint>

#include "geometry/object_outline.h"
#include "mainwindow/shell/main_window.h"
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

// A drag with the left button on the sheet view from one pixel to another,
// as a person draws a line with a tool or moves what lies under the press.
inline void dragOnView(Form1& window, QPoint from, QPoint to) {
  QTest::mouseMove(window.PaintBox1, from);
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, from);
  QTest::mouseMove(window.PaintBox1, to);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, to);
}

// The first item with `text` that a person sees (menus also hold hidden
// items of the same name).
inline QAction* actionWithText(const QList<QAction*>& actions, const QString& text) {
  for (QAction* action : actions) {
    if (action->text() == text && action->isVisible()) return action;
  }
  return nullptr;
}

// Opens a menu of the menu bar and clicks one of its items where a person
// sees them; with `subItem`, the item opens a submenu, and that one of it.
inline void clickMenuItem(Form1& window, const QString& menuText, const QString& itemText,
                          const QString& subItem = QString()) {
  QMenuBar* bar = window.menuBar();
  QAction* top = actionWithText(bar->actions(), menuText);
  ASSERT_NE(top, nullptr) << menuText.toStdString();
  const QPoint atTop = bar->actionGeometry(top).center();
  ASSERT_EQ(QApplication::widgetAt(bar->mapToGlobal(atTop)), bar);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, atTop);
  QMenu* menu = top->menu();
  for (const QString& text : {itemText, subItem}) {
    if (text.isEmpty()) break;
    ASSERT_NE(menu, nullptr);
    // A submenu opens a moment after the click on its item.
    for (int wait = 0; wait < 200 && !menu->isVisible(); ++wait) QTest::qWait(10);
    ASSERT_TRUE(menu->isVisible()) << text.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << text.toStdString();
    QAction* item = actionWithText(menu->actions(), text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    const QPoint atItem = menu->actionGeometry(item).center();
    ASSERT_EQ(QApplication::widgetAt(menu->mapToGlobal(atItem)), menu);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, atItem);
    menu = item->menu();
  }
}

// Clicks the tool button of the command `name` where a person sees it.
inline void clickToolButton(Form1& window, const char* name) {
  QAction* command = window.findItem(QString::fromLatin1(name));
  ASSERT_NE(command, nullptr) << name;
  QWidget* button = nullptr;
  for (QToolBar* bar : window.findChildren<QToolBar*>()) {
    if (QWidget* widget = bar->widgetForAction(command); widget != nullptr && widget->isVisible()) button = widget;
  }
  ASSERT_NE(button, nullptr) << name;
  const QPoint centre = button->rect().center();
  ASSERT_EQ(QApplication::widgetAt(button->mapToGlobal(centre)), button) << name;
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
}

}  // namespace kd::test
