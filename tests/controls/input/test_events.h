// Small helpers that deliver synthetic key and mouse events to a widget
// through the application, as the window system would.
#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <vector>

namespace kd::test {

inline void keyDown(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&w, &event);
}

inline void keyUp(QWidget& w, int key, bool autoRepeat = false) {
  QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(&w, &event);
}

// A typed character (its key code is the character's when it is a letter).
inline void type(QWidget& w, QChar c) {
  keyDown(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline void mouse(QWidget& w, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  if (type == QEvent::MouseMove) held = button;
  QMouseEvent event(type, QPointF(x, y), w.mapToGlobal(QPointF(x, y)),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

inline void press(QWidget& w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  mouse(w, QEvent::MouseButtonPress, x, y, button);
}
inline void release(QWidget& w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  mouse(w, QEvent::MouseButtonRelease, x, y, button);
}

inline void focusIn(QWidget& w, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent event(QEvent::FocusIn, reason);
  QApplication::sendEvent(&w, &event);
}
inline void focusOut(QWidget& w) {
  QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
  QApplication::sendEvent(&w, &event);
}

// A window that records the keys its controls pass on to it (Alt itself,
// which comes first with every Alt key, left out).
struct KeyRecordingWindow : QWidget {
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Alt) reached.push_back(event->key());
  }
  std::vector<int> reached;
};

}  // namespace kd::test
