#include "platform/qt/back_image_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace kd {

BackImageWidget::BackImageWidget(CanvasRole role, QWidget* parent) : BackImageWidget(role, role, parent) {}

BackImageWidget::BackImageWidget(CanvasRole backRole, CanvasRole layerRole, QWidget* parent)
    : QWidget(parent),
      m_canvas(nullptr, backRole, displayPixelsPerInch()),
      m_previewCanvas(nullptr, layerRole, displayPixelsPerInch()),
      m_xorCanvas(nullptr, layerRole, displayPixelsPerInch()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Drawing outside paint events becomes visible with the next repaint;
  // Qt merges the requests.
  m_canvas.setChangeHandler([this] { update(); });
  m_previewCanvas.setChangeHandler([this] {
    m_previewUsed = true;
    update();
  });
  m_xorCanvas.setChangeHandler([this] {
    m_xorUsed = true;
    update();
  });
  allocate(size());
}

BackImageWidget::~BackImageWidget() {
  m_canvas.setImage(nullptr);
  m_previewCanvas.setImage(nullptr);
  m_xorCanvas.setImage(nullptr);
}

void BackImageWidget::flushAll() {
  m_canvas.flush();
  m_previewCanvas.flush();
  m_xorCanvas.flush();
}

const QImage& BackImageWidget::backImage() {
  m_canvas.flush();
  return m_back;
}

QImage BackImageWidget::composedImage() {
  flushAll();
  QImage result = m_back.copy();
  QPainter painter(&result);
  if (m_previewUsed) painter.drawImage(0, 0, m_preview);
  if (m_xorUsed) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(0, 0, m_xor);
  }
  return result;
}

void BackImageWidget::clearPreview() {
  m_previewCanvas.flush();
  m_preview.fill(Qt::transparent);
  m_previewUsed = false;
  update();
}

void BackImageWidget::clearPreview(const QRect& rect) {
  m_previewCanvas.flush();
  QPainter painter(&m_preview);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect, Qt::transparent);
  update(rect);
}

void BackImageWidget::clearXorLayer() {
  m_xorCanvas.flush();
  m_xor.fill(Qt::black);
  m_xorUsed = false;
  update();
}

void BackImageWidget::setBackgroundColor(const QColor& color) { m_background = color; }

void BackImageWidget::allocate(QSize size) {
  const QSize imageSize = size.expandedTo(QSize(1, 1));
  flushAll();
  QImage back(imageSize, QImage::Format_RGB32);
  back.fill(m_background);
  if (!m_back.isNull()) {
    QPainter painter(&back);
    painter.drawImage(0, 0, m_back);
  }
  m_back = back;
  m_preview = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
  m_preview.fill(Qt::transparent);
  m_xor = QImage(imageSize, QImage::Format_RGB32);
  m_xor.fill(Qt::black);
  m_canvas.setImage(&m_back);
  m_previewCanvas.setImage(&m_preview);
  m_xorCanvas.setImage(&m_xor);
  m_previewUsed = m_xorUsed = false;
}

void BackImageWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!m_previewUsed && !m_xorUsed) {
    m_canvas.flush();
    painter.drawImage(event->rect(), m_back, event->rect());
    return;
  }
  const QImage composed = composedImage();
  painter.drawImage(event->rect(), composed, event->rect());
}

void BackImageWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size() == m_back.size()) return;
  allocate(event->size());
  backImageResized();
  if (m_resized) m_resized();
  update();
}

}  // namespace kd
