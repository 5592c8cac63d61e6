// What a widget's paint events repaint, collected until taken: shows whether
// a change repainted only its part of the widget or the whole of it.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

namespace kd::test {

class RepaintedRegion final : public QObject {
 public:
  explicit RepaintedRegion(QWidget& widget) : m_widget(widget) { widget.installEventFilter(this); }
  ~RepaintedRegion() override { m_widget.removeEventFilter(this); }

  // What was repainted since the last call, pending repaints done first.
  QRegion take() {
    QApplication::processEvents();
    QRegion taken = m_region;
    m_region = QRegion();
    return taken;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_widget && event->type() == QEvent::Paint) m_region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  QWidget& m_widget;
  QRegion m_region;
};

}  // namespace kd::test
