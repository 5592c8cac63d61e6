#include "platform/qt/qt_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/little_endian.h"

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

QImage newLargeImage(int width, int height, QRgb fill) {
  if (width <= 0 || height <= 0) return QImage();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (rowBytes > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) ||
      static_cast<std::size_t>(height) > std::numeric_limits<std::size_t>::max() / rowBytes)
    return QImage();
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const std::size_t bytes = rowBytes * static_cast<std::size_t>(height);
  // Beyond any memory, and beyond what QImage addresses.
  if (bytes > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() / 2)) return QImage();
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (memory == nullptr) return QImage();
#ifdef MADV_HUGEPAGE
  ::madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: small pages work as well
#endif
  QImage image(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32,
               [](void* data) { std::free(data); }, memory);
  if (image.isNull()) {
    std::free(memory);
    return QImage();
  }
  image.fill(fill);
  return image;
}

PixelRows pixelRowsOf(const QImage& image) {
  return PixelRows{image.constBits(), image.width(), image.height(), static_cast<std::size_t>(image.bytesPerLine()),
                   PixelRows::Layout::Bgrx};
}

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Rows are handed on in blocks of about this many bytes.
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

bool writeBitmap(const QImage& source, const std::function<bool(const void* data, std::size_t size)>& sink) {
  if (source.isNull()) return false;
  const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  const std::uint32_t width = static_cast<std::uint32_t>(image.width());
  const std::uint32_t height = static_cast<std::uint32_t>(image.height());
  // Rows of three bytes a pixel, padded to whole 32-bit words, bottom row first.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
  const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowBytes) * height;
  const std::uint64_t fileBytes = kFileHeaderSize + kInfoHeaderSize + imageBytes;
  if (fileBytes > 0xFFFFFFFFu) return false;  // beyond what the format's sizes hold

  std::vector<std::uint8_t> block;
  block.reserve(std::max(kBlockBytes, rowBytes) + kFileHeaderSize + kInfoHeaderSize);
  block.push_back('B');
  block.push_back('M');
  appendLe<std::uint32_t>(block, static_cast<std::uint32_t>(fileBytes));
  appendLe<std::uint32_t>(block, 0);  // reserved
  appendLe<std::uint32_t>(block, kFileHeaderSize + kInfoHeaderSize);
  appendLe<std::uint32_t>(block, kInfoHeaderSize);
  appendLe<std::uint32_t>(block, width);
  appendLe<std::uint32_t>(block, height);
  appendLe<std::uint16_t>(block, 1);   // planes
  appendLe<std::uint16_t>(block, 24);  // bits per pixel
  appendLe<std::uint32_t>(block, 0);   // uncompressed
  appendLe<std::uint32_t>(block, static_cast<std::uint32_t>(imageBytes));
  appendLe(block, static_cast<std::uint32_t>(image.dotsPerMeterX() != 0 ? image.dotsPerMeterX() : 2834));
  appendLe(block, static_cast<std::uint32_t>(image.dotsPerMeterY() != 0 ? image.dotsPerMeterY() : 2834));
  appendLe<std::uint32_t>(block, 0);  // colours used
  appendLe<std::uint32_t>(block, 0);  // colours important

  for (int row = image.height() - 1; row >= 0; --row) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    const std::size_t start = block.size();
    block.resize(start + rowBytes, 0);
    std::uint8_t* target = block.data() + start;
    for (std::uint32_t column = 0; column < width; ++column) {
      const QRgb pixel = pixels[column];
      target[0] = static_cast<std::uint8_t>(qBlue(pixel));
      target[1] = static_cast<std::uint8_t>(qGreen(pixel));
      target[2] = static_cast<std::uint8_t>(qRed(pixel));
      target += 3;
    }
    if (block.size() >= kBlockBytes || row == 0) {
      if (!sink(block.data(), block.size())) return false;
      block.clear();
    }
  }
  return true;
}

}  // namespace kd
