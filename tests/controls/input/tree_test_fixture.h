// Shared set-up of the tree control tests: a shown 200 x 100 tree with
// fixed text metrics (rows 13 pixels high, characters 5 pixels wide), a
// recording canvas to paint on, and helpers that send mouse, key and wheel
// events as the window system would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/recording_canvas.h"

namespace kd::test {

class TreeTest : public ::testing::Test {
 protected:
  TreeTest() : recording(CanvasRole::Other, 96, DeviceSize{200, 100}, metrics) {
    tree.canvas().setTextMetrics(metrics);
    tree.resize(200, 100);
    tree.show();
    QApplication::processEvents();
  }

  // Paints onto the recording canvas: node positions are those of the last
  // painting.
  void paint() {
    recording.clearRecords();
    tree.paintTo(recording);
  }

  void showActive() {
    tree.activateWindow();
    QApplication::processEvents();
  }

  void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y) {
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(x, y), tree.mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&tree, &event);
  }
  void move(int x, int y) { mouse(QEvent::MouseMove, Qt::NoButton, x, y); }
  void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    move(x, y);
    mouse(QEvent::MouseButtonPress, button, x, y);
    mouse(QEvent::MouseButtonRelease, button, x, y);
  }
  void key(int code) {
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(&tree, &event);
  }
  void wheel(int delta) {
    QWheelEvent event(QPointF(10, 10), tree.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&tree, &event);
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const CanvasRecord& r : recording.recordsOf(CanvasOp::TextOut)) out.push_back(r.text);
    return out;
  }
  const CanvasRecord* textRecord(const std::string& text) const {
    for (const CanvasRecord& r : recording.records())
      if (r.op == CanvasOp::TextOut && r.text == text) return &r;
    return nullptr;
  }
  // Names of the children of `parent` (null: the roots), in order.
  std::vector<std::string> names(TreeElement* parent) const {
    std::vector<std::string> out;
    for (TreeElement* e = parent != nullptr ? parent->firstChild : tree.GetWurzel(); e != nullptr; e = e->nextSibling)
      out.push_back(e->name());
    return out;
  }

  FixedTextMetrics metrics;
  TBaum tree;
  RecordingCanvas recording;
};

}  // namespace kd::test
