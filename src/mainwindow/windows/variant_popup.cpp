// The variant picker window; see variant_popup.h.
#include "mainwindow/windows/variant_popup.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>

#include "platform/core/text_metrics.h"
#include "render/graph_elements.h"

namespace kd {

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

int TSetPlatz::choose(const Symboldefinition& symbol, Projektdefinition* project, QPoint globalCentre) {
  if (m_loop != nullptr) return 0;
  m_picker.Symbol = &symbol;
  m_project = project;
  move(globalCentre.x() - width() / 2, globalCentre.y() - height() / 2);
  QEventLoop loop;
  m_loop = &loop;
  show();
  if (isVisible()) loop.exec();
  m_loop = nullptr;
  m_picker.Symbol = nullptr;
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
