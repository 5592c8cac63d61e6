// The window of the grid table: forwards its size, focus, mouse and keys to
// the TTabelle it owns (converted from Qt events here and nowhere else) and
// paints the table into its back image whenever the table asks to be
// redrawn. The table decides everything; the widget only translates.
//
// Owns the table. Shows the table's record-count hint as its tool tip.
#pragma once

#include <QScrollBar>

#include "controls/table/grid_table.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

class GridTableWidget : public BackImageWidget {
 public:
  explicit GridTableWidget(QWidget* parent = nullptr);

  TTabelle& table() { return m_table; }
  // Shown at the right edge while not all rows fit; scrolls the rows.
  QScrollBar& verticalScrollBar() { return m_scrollBar; }
  // Shown at the bottom edge while the columns are wider than the control;
  // scrolls whole columns.
  QScrollBar& horizontalScrollBar() { return m_hScrollBar; }

 protected:
  void backImageResized() override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void redraw();
  void updateScrollBar();

  TTabelle m_table;
  QScrollBar m_scrollBar;
  QScrollBar m_hScrollBar;
  bool m_drawing = false;  // no re-entry from a callback raised while painting
};

}  // namespace kd
