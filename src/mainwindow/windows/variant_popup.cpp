// The variant picker window; see variant_popup.h.
#include "mainwindow/windows/variant_popup.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>
#include <algorithm>

#include "platform/core/text_metrics.h"
#include "render/graph_elements.h"

namespace kd {

// Runs the variant choice as a blocking call: choose() places the window, shows it and waits in a
// local event loop until a press, a mouse that moved too far away, or any other close ends it.
// Showing the window grabs the mouse and resets the picker, so its choice starts at 0 each time;
// mouse events then go to the picker, whose answer decides between repainting and closing. The
// pointer to the local loop doubles as the sign that a choice is running.
TSetPlatz::TSetPlatz(QWidget* mainWindow, const ElementDrawServices& services, const TextMetrics& metrics)
    : BackImageWidget(CanvasRole::VariantPicker, mainWindow), m_services(services), m_metrics(metrics) {
  setObjectName(QStringLiteral("SetPlatz"));
  setWindowTitle(QStringLiteral("Platz"));
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(VariantPicker::kDesignedSize, VariantPicker::kDesignedSize);
  // The olive corners were see-through: the window is round instead.
  setMask(QRegion(rect(), QRegion::Ellipse));
  setWindowOpacity(230.0 / 255.0);
  setMouseTracking(true);
  QFont face(QStringLiteral("Times New Roman"));
  setFont(face);
}

TSetPlatz::~TSetPlatz() {
  if (m_loop != nullptr) m_loop->quit();
}

// The picker holds the mouse until a choice: it must be seen whole. At a
// high zoom the snapped drop point lies far from the mouse, beyond the
// screen's edge.
QPoint TSetPlatz::onScreen(const QRect& wanted) const {
  const QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (screen == nullptr && parentWidget() != nullptr) screen = parentWidget()->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return wanted.topLeft();
  const QRect area = screen->availableGeometry();
  // The upper limit is raised to at least the lower one, as std::clamp needs that order even on a
  // screen smaller than the window. With an area from 0 to 1919 and a width of 250, a wanted left
  // edge of 1800 becomes 1670.
  return {std::clamp(wanted.left(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width())),
          std::clamp(wanted.top(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height()))};
}

int TSetPlatz::choose(const Symboldefinition& symbol, Projektdefinition* project, QPoint globalCentre) {
  // A nested call while a choice is running returns 0 and leaves the running one untouched.
  if (m_loop != nullptr) return 0;
  m_picker.Symbol = &symbol;
  m_project = project;
  move(onScreen(QRect(globalCentre.x() - width() / 2, globalCentre.y() - height() / 2, width(), height())));
  QEventLoop loop;
  m_loop = &loop;
  show();
  // The show event has already run here. If the window was closed during it, that quit came before
  // exec() and would not end the loop, so the loop is not entered.
  if (isVisible()) loop.exec();
  m_loop = nullptr;
  m_picker.Symbol = nullptr;
  // Moving away closes the window without a press, so the 0 set on showing is returned, the same
  // value as choosing the first slot.
  return m_picker.Choice;
}

void TSetPlatz::showEvent(QShowEvent* event) {
  BackImageWidget::showEvent(event);
  FormShow();
}

void TSetPlatz::FormShow() {
  grabMouse();
  Font font = canvas().font();
  m_picker.show(width(), height(), m_metrics, font);
  FormPaint();
}

void TSetPlatz::FormPaint() {
  m_picker.paint(canvas(), m_services, m_project);
  update();
}

void TSetPlatz::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  switch (m_picker.mouseMove(at.x(), at.y())) {
    case VariantPicker::MoveResult::Repaint:
      FormPaint();
      break;
    case VariantPicker::MoveResult::Close:
      finish();
      break;
    case VariantPicker::MoveResult::Nothing:
      break;
  }
}

void TSetPlatz::mousePressEvent(QMouseEvent* event) {
  event->accept();
  m_picker.mouseDown();
  finish();
}

void TSetPlatz::keyReleaseEvent(QKeyEvent* event) {
  if (keyReleased) keyReleased(event);
}

void TSetPlatz::closeEvent(QCloseEvent* event) {
  BackImageWidget::closeEvent(event);
  releaseMouse();
  if (m_loop != nullptr) m_loop->quit();
}

void TSetPlatz::finish() {
  releaseMouse();
  close();
  if (m_loop != nullptr) m_loop->quit();
}

}  // namespace kd
