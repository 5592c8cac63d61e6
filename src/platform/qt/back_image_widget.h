// A widget that can be drawn on at any time, not only inside its paint
// event, as the class library's controls and paint boxes allow: it keeps a
// persistent back image that its canvas draws into, and paintEvent only
// copies that image to the screen.
//
// Two overlays lie over the back image without touching it: the preview
// layer (drawn over the back image where it is not transparent; cleared with
// clearPreview) for rubber bands and drag previews, and the XOR layer, whose
// pixels are XORed onto the back image when shown (black leaves the image as
// it is), for outlines that are drawn once to show and once more to remove.
// The back image's canvas accepts pen modes itself as well.
//
// Owns the three images and their canvases. The canvases stay the same
// objects for the widget's life (render contexts may keep pointers to them);
// a resize gives them images of the new size, keeps what fits of the old
// back image and calls backImageResized(), where a subclass redraws, and
// then the resize handler, where an owner that draws the widget from outside
// does. Each image is the visible corner of a pixel store kept at the
// largest size the widget has had: a resize within it (a zoom that shows or
// hides the scroll bars) allocates nothing and fills only the strips that
// come into view, and an overlay that holds nothing is not filled again.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/qt/qt_canvas.h"

namespace kd {

class BackImageWidget : public QWidget {
 public:
  // role: what the back image's canvas draws for (sheet view, variant
  // picker, other); its pixels per inch are the display's. The preview and
  // XOR layers take the same role.
  explicit BackImageWidget(CanvasRole role, QWidget* parent = nullptr);
  // The back image and the two layers with roles of their own: the sheet
  // view keeps the rendered sheet as the off-screen sheet and draws its
  // previews in the view's own colours.
  BackImageWidget(CanvasRole backRole, CanvasRole layerRole, QWidget* parent = nullptr);
  ~BackImageWidget() override;

  QtCanvas& canvas() { return m_canvas; }
  QtCanvas& previewCanvas() { return m_previewCanvas; }
  QtCanvas& xorCanvas() { return m_xorCanvas; }
  // The back image as last drawn (painting is finished first).
  const QImage& backImage();
  // The picture the screen shows: back image, preview layer and XOR layer.
  QImage composedImage();

  void clearPreview();
  // Clears one rectangle of the preview layer (what a small mark covered).
  void clearPreview(const QRect& rect);
  void clearXorLayer();
  // The back image's colour after a resize, before backImageResized draws.
  QColor backgroundColor() const { return m_background; }
  void setBackgroundColor(const QColor& color);
  // Called after every resize that gave the back image a new size (also the
  // one Qt delivers when a widget laid out while hidden is first shown): the
  // kept pixels were drawn for the old size.
  void setResizeHandler(std::function<void()> handler) { m_resized = std::move(handler); }

 protected:
  // Called after a resize gave the back image its new size.
  virtual void backImageResized() {}
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Pixels of one image at the largest size needed, shared with the images
  // that show a corner of them (and with their copies, which keep it alive).
  struct PixelStore;
  // One image of the widget: its store and the view of the visible corner.
  struct Layer {
    std::shared_ptr<PixelStore> store;
    QImage image;
  };
  // Gives `layer` the new size, keeping the pixels of the old size that fit
  // (when `keep`) and filling the rest with `fill`; a layer whose view was
  // copied out gets a fresh store, so that the copy keeps its pixels.
  static void resizeLayer(Layer& layer, QSize size, QImage::Format format, const QColor& fill, bool keep);
  void allocate(QSize size);
  void flushAll();

  Layer m_backLayer;
  Layer m_previewLayer;
  Layer m_xorLayer;
  QImage& m_back = m_backLayer.image;
  QImage& m_preview = m_previewLayer.image;
  QImage& m_xor = m_xorLayer.image;
  QtCanvas m_canvas;
  QtCanvas m_previewCanvas;
  QtCanvas m_xorCanvas;
  QColor m_background = Qt::white;
  bool m_previewUsed = false;
  bool m_xorUsed = false;
  std::function<void()> m_resized;
};

}  // namespace kd
