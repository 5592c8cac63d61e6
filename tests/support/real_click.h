// Clicks as a person does: at a point of the screen, on whatever widget
// shows there (QApplication::widgetAt), with real mouse events. A click
// meant for a control that is hidden, covered or outside its window hits
// something else, and the caller's check of the returned widget fails.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace kd::test {

// The widget shown at `local` of `widget` (which need not be the one
// hit), clicked there with `button`; null when nothing shows there.
inline QWidget* clickAt(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = {}) {
  const QPoint global = widget->mapToGlobal(local);
  QWidget* hit = QApplication::widgetAt(global);
  if (hit == nullptr) return nullptr;
  QTest::mouseClick(hit, button, modifiers, hit->mapFromGlobal(global));
  return hit;
}

// The centre of `widget`.
inline QWidget* clickCentre(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
  return clickAt(widget, widget->rect().center(), button);
}

}  // namespace kd::test
