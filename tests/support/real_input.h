// Mouse clicks and keys as a person gives them, for window tests: a click
// goes to the point of the screen where the control is seen, after
// QApplication::widgetAt has found that very control there (so a hidden,
// zero-sized or covered control fails), and both clicks and keys enter
// through the window system's door (QWindow), where Qt applies what the
// window system would: a modal dialog blocks every window outside its own
// family, keys go to the focused control of the window, a mouse grab takes
// the clicks. (QTest's widget overloads post straight to the widget and
// would pass all of that by.)
//
// Header-only; the user-interface thread of a suite with a QApplication.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>

namespace kd::test {

// Chooses the item `caption` of the pop-up menu the next event loop shows,
// with a click where the menu shows it (a menu runs its own loop, so the
// choice is queued before the click that opens it); `chosen` tells whether
// it was there to click.
inline void chooseInNextMenu(const QString& caption, bool& chosen) {
  QTimer::singleShot(0, [caption, &chosen] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* item : menu->actions()) {
      if (item->text() != caption) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      chosen = true;
      return;
    }
  });
}

// The window a top-level widget is shown in.
inline QWindow* windowOf(QWidget& widget) {
  QWidget* top = widget.window();
  return top != nullptr ? top->windowHandle() : nullptr;
}

// Clicks `button` at `local` (the control's own coordinates). False, with a
// test failure, when widgetAt finds another widget there. The screen point
// is given to the window under it, in that window's coordinates.
inline bool clickAt(QWidget& control, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
  const QPoint global = control.mapToGlobal(local);
  QWidget* found = QApplication::widgetAt(global);
  if (found != &control) {
    ADD_FAILURE() << "at " << global.x() << "," << global.y() << " the window shows "
                  << (found != nullptr
                          ? found->objectName().toStdString() + " (" + found->metaObject()->className() + ")"
                          : std::string("nothing"))
                  << ", not " << control.objectName().toStdString() << " (" << control.metaObject()->className() << ")";
    return false;
  }
  QWindow* window = windowOf(*found);
  if (window == nullptr) {
    ADD_FAILURE() << "the control has no window";
    return false;
  }
  QTest::mouseClick(window, button, Qt::NoModifier, window->mapFromGlobal(global));
  QApplication::processEvents();
  return true;
}

// The middle of a control.
inline bool click(QWidget& control, Qt::MouseButton button = Qt::LeftButton) {
  return clickAt(control, control.rect().center(), button);
}

// Clicks a line of a shown drop-down list (its viewport is what the window
// shows there).
inline bool clickListLine(QListWidget& list, int line) {
  QListWidgetItem* item = list.item(line);
  if (item == nullptr || !list.isVisible()) {
    ADD_FAILURE() << "the list shows no line " << line;
    return false;
  }
  return clickAt(*list.viewport(), list.visualItemRect(item).center());
}

// A key to the focused control of the window `widget` is shown in.
inline void keyTo(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWindow* window = windowOf(widget)) QTest::keyClick(window, key, modifiers);
  QApplication::processEvents();
}

// Types a text of plain characters into the focused control.
inline void typeTo(QWidget& widget, const std::string& text) {
  QWindow* window = windowOf(widget);
  if (window == nullptr) return;
  for (char character : text) QTest::keyClick(window, character);
  QApplication::processEvents();
}

// A character composed by the desktop's input method (a dead key and a
// letter, a compose sequence) as the window system hands it over: the
// focused control of the active window is asked whether it takes input
// methods (a control that says no gets the bare dead key and then the plain
// letter), and then given the committed text. False, with a test failure,
// when `control` is not the focused control or says no.
inline bool composeTo(QWidget& control, const QString& committed) {
  QObject* focus = QGuiApplication::focusObject();
  if (focus != &control) {
    ADD_FAILURE() << "the control has not the focus of the active window";
    return false;
  }
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(focus, &query);
  if (!query.value(Qt::ImEnabled).toBool()) {
    ADD_FAILURE() << "the focused control takes no composed characters";
    return false;
  }
  QInputMethodEvent event;
  event.setCommitString(committed);
  QCoreApplication::sendEvent(focus, &event);
  QApplication::processEvents();
  return true;
}

// Runs a dialog modally as the program does (exec) while `script` works it
// from inside the modal loop, once the dialog is shown. A dialog still open
// after the script (a failed step) is closed, so the test goes on.
inline int execWith(QDialog& dialog, const std::function<void()>& script) {
  QTimer::singleShot(0, &dialog, [&dialog, script] {
    if (!QTest::qWaitForWindowExposed(&dialog)) ADD_FAILURE() << "the dialog was not shown";
    script();
    if (dialog.isVisible()) {
      ADD_FAILURE() << "the script left the dialog open";
      dialog.done(0);
    }
  });
  return dialog.exec();
}

}  // namespace kd::test
