// Conversion between the platform core's RGB pixel buffers (what the JPEG
// codec reads and writes) and QImage, and the Windows bitmap file of an image.
#pragma once

#include <QImage>
#include <cstddef>
#include <functional>

#include "platform/core/jpeg_codec.h"

namespace kd {

QImage toQImage(const RgbImage& image);
RgbImage fromQImage(const QImage& image);
// The rows of a 32-bit RGB image (QImage::Format_RGB32) as the JPEG encoder
// takes them, in place; the image must outlive the rows.
PixelRows pixelRowsOf(const QImage& image);

// A new RGB32 image (QImage::Format_RGB32) for a large drawing such as a
// picture export, filled with `fill`; a null image when the memory cannot be
// had or the size is absurd. Its memory is asked of the system in huge pages
// where the system gives them: a picture of the program's size is tens of
// thousands of small pages, and taking each on first touch cost more than
// drawing and encoding the whole picture.
QImage newLargeImage(int width, int height, QRgb fill);

// One band of rows of a picture too large to be worth holding whole (a
// picture export), the memory of one band reused for every band: the image
// it shows has the picture's full size, so that everything drawn on it is
// worked out exactly as on the whole picture, but only the band's rows have
// memory behind them. Whoever draws on it must keep to those rows (a canvas
// told them through QtCanvas::setDrawableRows does).
class PictureBand {
 public:
  // A null band when the memory cannot be had or the size is absurd.
  PictureBand(int width, int height, int bandRows);
  ~PictureBand();
  PictureBand(const PictureBand&) = delete;
  PictureBand& operator=(const PictureBand&) = delete;

  bool isNull() const { return m_memory == nullptr; }
  int bandRows() const { return m_bandRows; }
  // The band of rows from `first` on (at most bandRows(), none beyond the
  // picture), filled with `fill`; the image stays valid until the next move.
  QImage& moveTo(int first, QRgb fill);
  int first() const { return m_first; }
  int rows() const { return m_rows; }
  // Row y of the band's rows, 32-bit RGB.
  const QRgb* row(int y) const;

 private:
  int m_width = 0;
  int m_height = 0;
  int m_bandRows = 0;
  int m_first = 0;
  int m_rows = 0;
  std::size_t m_rowBytes = 0;
  void* m_memory = nullptr;
  QImage m_image;
};

// Writes `image` as an uncompressed 24-bit Windows bitmap, the bytes QImage
// writes for it, handing them to `sink` a few rows at a time instead of
// building the file in memory. An image that is not RGB32 is written as its
// RGB32 conversion. False when the image is empty or the sink refuses.
bool writeBitmap(const QImage& image, const std::function<bool(const void* data, std::size_t size)>& sink);

// A picture whose rows are made only when asked for (a picture drawn band by
// band): `row(y)` gives row y as 32-bit RGB pixels (QImage::Format_RGB32),
// or null when it cannot be had. The file takes them bottom row first.
struct BitmapRows {
  int width = 0;
  int height = 0;
  // The resolution the file records, as QImage::dotsPerMeterX/Y.
  int dotsPerMeterX = 0;
  int dotsPerMeterY = 0;
  std::function<const QRgb*(int y)> row;
};
// The same file from such rows; false also when a row cannot be had.
bool writeBitmap(const BitmapRows& rows, const std::function<bool(const void* data, std::size_t size)>& sink);

}  // namespace kd
