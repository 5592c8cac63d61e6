#include "platform/qt/back_image_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdint>
#include <new>

namespace kd {

BackImageWidget::BackImageWidget(CanvasRole role, QWidget* parent) : BackImageWidget(role, role, parent) {}

BackImageWidget::BackImageWidget(CanvasRole backRole, CanvasRole layerRole, QWidget* parent)
    : QWidget(parent),
      m_canvas(nullptr, backRole, displayPixelsPerInch()),
      m_previewCanvas(nullptr, layerRole, displayPixelsPerInch()),
      m_xorCanvas(nullptr, layerRole, displayPixelsPerInch()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Drawing outside paint events becomes visible with the next repaint;
  // Qt merges the requests. Only the changed part is repainted: a hover
  // outline drawn or taken away costs its box, not the whole view.
  m_canvas.setChangeHandler([this](const QRect& area) { update(area); });
  m_previewCanvas.setChangeHandler([this](const QRect& area) {
    m_previewUsed = true;
    update(area);
  });
  m_xorCanvas.setChangeHandler([this](const QRect& area) {
    m_xorUsed = true;
    update(area);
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
  // Nothing drawn since the last clearing: it is clear already.
  if (m_previewUsed) m_preview.fill(Qt::transparent);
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
  if (m_xorUsed) m_xor.fill(Qt::black);
  m_xorUsed = false;
  update();
}

void BackImageWidget::setBackgroundColor(const QColor& color) {
  m_background = color;
}

struct BackImageWidget::PixelStore {
  std::unique_ptr<std::uint32_t[]> pixels;
  QSize size;
};

namespace {

void releaseStore(void* holder) {
  delete static_cast<std::shared_ptr<void>*>(holder);
}

// Fills the part of `image` outside its top-left `kept` rectangle.
void fillOutside(QImage& image, QSize kept, const QColor& fill) {
  const int width = image.width();
  const int height = image.height();
  const int keptWidth = std::min(kept.width(), width);
  const int keptHeight = std::min(kept.height(), height);
  if (keptWidth >= width && keptHeight >= height) return;
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (keptWidth < width) painter.fillRect(QRect(keptWidth, 0, width - keptWidth, keptHeight), fill);
  if (keptHeight < height) painter.fillRect(QRect(0, keptHeight, width, height - keptHeight), fill);
}

}  // namespace

void BackImageWidget::resizeLayer(Layer& layer, QSize size, QImage::Format format, const QColor& fill, bool keep) {
  const PixelStore* store = layer.store.get();
  // The view is reused only while nothing else holds it: a copy made by a
  // caller (or a view that was drawn on while copied, and so detached) must
  // not see the store change under it.
  const bool ownView = store != nullptr && !layer.image.isNull() && layer.image.isDetached() &&
                       layer.image.constBits() == reinterpret_cast<const uchar*>(store->pixels.get());
  const bool fits = store != nullptr && size.width() <= store->size.width() && size.height() <= store->size.height();
  const QImage old = std::move(layer.image);
  layer.image = QImage();
  const QSize oldSize = keep ? old.size() : QSize(0, 0);
  if (!ownView || !fits) {
    QSize capacity = size;
    if (store != nullptr) capacity = capacity.expandedTo(store->size);
    auto fresh = std::make_shared<PixelStore>();
    fresh->pixels.reset(
        new (std::nothrow)
            std::uint32_t[static_cast<std::size_t>(capacity.width()) * static_cast<std::size_t>(capacity.height())]);
    if (!fresh->pixels) {
      layer.store.reset();
      return;
    }
    fresh->size = capacity;
    layer.store = std::move(fresh);
  }
  PixelStore& target = *layer.store;
  layer.image = QImage(reinterpret_cast<uchar*>(target.pixels.get()), size.width(), size.height(),
                       static_cast<qsizetype>(target.size.width()) * 4, format, releaseStore,
                       new std::shared_ptr<void>(layer.store));
  if (!ownView || !fits) {
    if (!oldSize.isEmpty() && !old.isNull()) {
      QPainter painter(&layer.image);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, old);
    }
  }
  fillOutside(layer.image, oldSize, fill);
}

void BackImageWidget::allocate(QSize size) {
  const QSize imageSize = size.expandedTo(QSize(1, 1));
  flushAll();
  // Detach the canvases while their images change.
  m_canvas.setImage(nullptr);
  m_previewCanvas.setImage(nullptr);
  m_xorCanvas.setImage(nullptr);
  resizeLayer(m_backLayer, imageSize, QImage::Format_RGB32, m_background, true);
  // The overlays hold nothing after a resize; one that held nothing before
  // is clear already where it was visible.
  resizeLayer(m_previewLayer, imageSize, QImage::Format_ARGB32_Premultiplied, Qt::transparent, !m_previewUsed);
  resizeLayer(m_xorLayer, imageSize, QImage::Format_RGB32, Qt::black, !m_xorUsed);
  m_canvas.setImage(&m_back);
  m_previewCanvas.setImage(&m_preview);
  m_xorCanvas.setImage(&m_xor);
  m_previewUsed = m_xorUsed = false;
}

void BackImageWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  if (!m_previewUsed && !m_xorUsed) {
    m_canvas.flush();
    painter.drawImage(area, m_back, area);
    return;
  }
  // Only the part to repaint is composed, as composedImage does the whole.
  flushAll();
  QImage part = m_back.copy(area);
  {
    QPainter layers(&part);
    if (m_previewUsed) layers.drawImage(QPoint(0, 0), m_preview, area);
    if (m_xorUsed) {
      layers.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      layers.drawImage(QPoint(0, 0), m_xor, area);
    }
  }
  painter.drawImage(area.topLeft(), part);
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
