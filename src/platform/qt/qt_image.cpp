#include "platform/qt/qt_image.h"

#include <cstring>

namespace kd {

QImage toQImage(const RgbImage& image) {
  if (image.isEmpty()) return QImage();
  QImage result(image.width, image.height, QImage::Format_RGB888);
  for (int row = 0; row < image.height; ++row) {
    std::memcpy(result.scanLine(row), image.pixels.data() + image.rowBytes() * static_cast<std::size_t>(row), image.rowBytes());
  }
  return result;
}

RgbImage fromQImage(const QImage& image) {
  RgbImage result;
  if (image.isNull()) return result;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  result.width = rgb.width();
  result.height = rgb.height();
  result.pixels.resize(result.rowBytes() * static_cast<std::size_t>(result.height));
  for (int row = 0; row < result.height; ++row) {
    std::memcpy(result.pixels.data() + result.rowBytes() * static_cast<std::size_t>(row), rgb.constScanLine(row), result.rowBytes());
  }
  return result;
}

}  // namespace kd
