// `TSWindow`: the thin bar between the sheet view and the tree panel. A drag
// with the left button reports each new border position to the window
// (`Form1::SplitterMoved`), which keeps its own limits and ratio; the bar
// itself only follows where the layout puts it.
//
// A plain widget rather than a QSplitter: the window's layout owns both
// halves and their limits. Qt's implicit mouse grab during a press stands in
// for capturing the mouse. Owned by its parent widget.
#pragma once

#include <QWidget>
#include <functional>

namespace kd {

class SplitterBar final : public QWidget {
 public:
  // `moved` receives the bar's new x (parent coordinates) during a drag.
  SplitterBar(QWidget* parent, std::function<void(int x)> moved);

  // Moves the bar; nothing when all four values equal the last ones.
  void Move(int x, int y, int width, int height);
  bool dragging() const { return m_dragging; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void follow(QMouseEvent* event);

  std::function<void(int)> m_moved;
  int m_x = -1;
  int m_y = -1;
  int m_width = -1;
  int m_height = -1;
  bool m_dragging = false;
  int m_lastCursorX = 0;  // global pixels
};

}  // namespace kd
