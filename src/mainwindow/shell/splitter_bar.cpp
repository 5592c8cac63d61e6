/*
 * Turns drags with the left button into wanted x positions and passes them to a callback. The bar
 * does not move itself: whoever receives the position calls Move, and the place stored there is
 * the base for the next step of the drag.
 */
#include "mainwindow/shell/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace kd {

SplitterBar::SplitterBar(QWidget* parent, std::function<void(int x)> moved)
    : QWidget(parent), m_moved(std::move(moved)) {
  setObjectName(QStringLiteral("Splitter"));
  setCursor(Qt::SizeHorCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplitterBar::Move(int x, int y, int width, int height) {
  if (x == m_x && y == m_y && width == m_width && height == m_height) return;
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  setGeometry(x, y, width, height);
  update();
}

void SplitterBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
  follow(event);
}
void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
  follow(event);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
  follow(event);
  // Releasing another button while the left one is still held leaves the drag running.
  if (!(event->buttons() & Qt::LeftButton)) m_dragging = false;
}

void SplitterBar::follow(QMouseEvent* event) {
  // Screen coordinates are used because the bar shifts under the cursor during the drag, which
  // would distort local ones.
  const int cursorX = event->globalPosition().toPoint().x();
  if (!(event->buttons() & Qt::LeftButton)) {
    m_dragging = false;
    return;
  }
  if (!m_dragging) {
    m_dragging = true;
    m_lastCursorX = cursorX;
    return;
  }
  if (cursorX != m_lastCursorX) {
    // With the bar at 300, a cursor going from 500 to 512 asks for 312.
    const int target = m_x + (cursorX - m_lastCursorX);
    m_lastCursorX = cursorX;
    if (m_moved) m_moved(target);
  }
}

}  // namespace kd
