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

// Writes `image` as an uncompressed 24-bit Windows bitmap, the bytes QImage
// writes for it, handing them to `sink` a few rows at a time instead of
// building the file in memory. An image that is not RGB32 is written as its
// RGB32 conversion. False when the image is empty or the sink refuses.
bool writeBitmap(const QImage& image, const std::function<bool(const void* data, std::size_t size)>& sink);

}  // namespace kd
