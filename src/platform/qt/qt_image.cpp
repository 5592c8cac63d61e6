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
    std::memcpy(result.scanLine(row), image.pixels.data() + image.rowBytes() * static_cast<std::size_t>(row),
                image.rowBytes());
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
    std::memcpy(result.pixels.data() + result.rowBytes() * static_cast<std::size_t>(row), rgb.constScanLine(row),
                result.rowBytes());
  }
  return result;
}

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `bytes` of memory for pixels, asked of the system in huge pages where it
// gives them; null when it cannot be had. Freed with std::free.
void* allocatePixels(std::size_t bytes) {
  // Beyond any memory, and beyond what QImage addresses.
  if (bytes == 0 || bytes > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() / 2)) return nullptr;
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (memory == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: small pages work as well
#endif
  return memory;
}

// The bytes of a 32-bit row of `width` pixels, 0 when absurd.
std::size_t rgb32RowBytes(int width) {
  if (width <= 0) return 0;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  return rowBytes > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) ? 0 : rowBytes;
}

}  // namespace

QImage newLargeImage(int width, int height, QRgb fill) {
  const std::size_t rowBytes = rgb32RowBytes(width);
  if (rowBytes == 0 || height <= 0 ||
      static_cast<std::size_t>(height) > std::numeric_limits<std::size_t>::max() / rowBytes)
    return QImage();
  void* memory = allocatePixels(rowBytes * static_cast<std::size_t>(height));
  if (memory == nullptr) return QImage();
  QImage image(
      static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32,
      [](void* data) { std::free(data); }, memory);
  if (image.isNull()) {
    std::free(memory);
    return QImage();
  }
  image.fill(fill);
  return image;
}

PictureBand::PictureBand(int width, int height, int bandRows) {
  const std::size_t rowBytes = rgb32RowBytes(width);
  if (rowBytes == 0 || height <= 0 || bandRows <= 0 ||
      static_cast<std::size_t>(height) > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) / rowBytes)
    return;
  m_width = width;
  m_height = height;
  m_bandRows = std::min(bandRows, height);
  m_rowBytes = rowBytes;
  m_memory = allocatePixels(rowBytes * static_cast<std::size_t>(m_bandRows));
  // The image's row 0 lies up to a picture's size before the memory.
  // Nor can an image of that size be refused later.
  if (m_memory != nullptr &&
      (rowBytes * static_cast<std::size_t>(height) >= reinterpret_cast<std::uintptr_t>(m_memory) ||
       QImage(static_cast<uchar*>(m_memory), width, height, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32)
           .isNull())) {
    std::free(m_memory);
    m_memory = nullptr;
  }
}

PictureBand::~PictureBand() {
  m_image = QImage();
  std::free(m_memory);
}

QImage& PictureBand::moveTo(int first, QRgb fill) {
  m_image = QImage();
  m_first = std::clamp(first, 0, m_height);
  m_rows = std::min(m_bandRows, m_height - m_first);
  if (m_memory == nullptr || m_rows <= 0) return m_image;
  auto* pixels = static_cast<QRgb*>(m_memory);
  std::fill(pixels, pixels + m_rowBytes / 4 * static_cast<std::size_t>(m_rows), fill);
  // The image's row 0 lies where row m_first's memory would lie before the
  // band; rows outside the band are never touched.
  const std::uintptr_t rowZero =
      reinterpret_cast<std::uintptr_t>(m_memory) - static_cast<std::uintptr_t>(m_first) * m_rowBytes;
  m_image = QImage(reinterpret_cast<uchar*>(rowZero), m_width, m_height, static_cast<qsizetype>(m_rowBytes),
                   QImage::Format_RGB32);
  return m_image;
}

const QRgb* PictureBand::row(int y) const {
  if (m_memory == nullptr || y < m_first || y >= m_first + m_rows) return nullptr;
  return reinterpret_cast<const QRgb*>(static_cast<const uchar*>(m_memory) +
                                       m_rowBytes * static_cast<std::size_t>(y - m_first));
}

PixelRows pixelRowsOf(const QImage& image) {
  return PixelRows{image.constBits(), image.width(), image.height(), static_cast<std::size_t>(image.bytesPerLine()),
                   PixelRows::Layout::Bgrx};
}

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Rows are handed on in blocks of about this many bytes: small enough that
// the block comes from the heap's reused memory rather than fresh pages,
// each of which costs its first touch on every export.
constexpr std::size_t kBlockBytes = 96 << 10;

}  // namespace

bool writeBitmap(const QImage& source, const std::function<bool(const void* data, std::size_t size)>& sink) {
  if (source.isNull()) return false;
  const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  BitmapRows rows;
  rows.width = image.width();
  rows.height = image.height();
  rows.dotsPerMeterX = image.dotsPerMeterX();
  rows.dotsPerMeterY = image.dotsPerMeterY();
  rows.row = [&image](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
  return writeBitmap(rows, sink);
}

bool writeBitmap(const BitmapRows& rows, const std::function<bool(const void* data, std::size_t size)>& sink) {
  if (rows.width <= 0 || rows.height <= 0) return false;
  const std::uint32_t width = static_cast<std::uint32_t>(rows.width);
  const std::uint32_t height = static_cast<std::uint32_t>(rows.height);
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
  appendLe(block, static_cast<std::uint32_t>(rows.dotsPerMeterX != 0 ? rows.dotsPerMeterX : 2834));
  appendLe(block, static_cast<std::uint32_t>(rows.dotsPerMeterY != 0 ? rows.dotsPerMeterY : 2834));
  appendLe<std::uint32_t>(block, 0);  // colours used
  appendLe<std::uint32_t>(block, 0);  // colours important

  for (int row = rows.height - 1; row >= 0; --row) {
    const QRgb* pixels = rows.row(row);
    if (pixels == nullptr) return false;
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
