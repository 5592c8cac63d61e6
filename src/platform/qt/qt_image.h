// Conversion between the platform core's RGB pixel buffers (what the JPEG
// codec reads and writes) and QImage.
#pragma once

#include <QImage>

#include "platform/core/jpeg_codec.h"

namespace kd {

QImage toQImage(const RgbImage& image);
RgbImage fromQImage(const QImage& image);

}  // namespace kd
