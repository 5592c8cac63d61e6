#include "platform/core/jpeg_codec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/qt_image.h"

namespace kd {
namespace {

RgbImage gradient(int width, int height) {
  RgbImage image;
  image.width = width;
  image.height = height;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      image.pixels.push_back(static_cast<std::uint8_t>(column * 255 / width));
      image.pixels.push_back(static_cast<std::uint8_t>(row * 255 / height));
      image.pixels.push_back(128);
    }
  }
  return image;
}

// Offset of the SOF0 marker's height field in our own encoder's output.
std::size_t frameHeaderOffset(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t offset = 2; offset + 9 < jpeg.size(); ++offset) {
    if (jpeg[offset] == 0xFF && jpeg[offset + 1] == 0xC0) return offset + 5;
  }
  return 0;
}

TEST(JpegCodec, EncodesAndDecodesThroughMemory) {
  const RgbImage source = gradient(64, 48);
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(encodeJpeg(source, 90, jpeg));
  ASSERT_GT(jpeg.size(), 100u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);

  RgbImage decoded;
  ASSERT_TRUE(decodeJpeg(jpeg.data(), jpeg.size(), decoded));
  ASSERT_EQ(decoded.width, 64);
  ASSERT_EQ(decoded.height, 48);
  int worst = 0;
  for (std::size_t index = 0; index < source.pixels.size(); ++index) {
    worst = std::max(worst, std::abs(int(source.pixels[index]) - int(decoded.pixels[index])));
  }
  EXPECT_LT(worst, 24);

  // Quality 40, as pictures are kept in project files, is smaller.
  std::vector<std::uint8_t> low;
  ASSERT_TRUE(encodeJpeg(source, 40, low));
  EXPECT_LT(low.size(), jpeg.size());

  const QImage image = toQImage(decoded);
  EXPECT_EQ(image.size(), QSize(64, 48));
  EXPECT_EQ(fromQImage(image).pixels, decoded.pixels);
}

// A drawing surface's 32-bit rows are encoded in place, to the bytes their
// RGB copy gives.
TEST(JpegCodec, RowsOfADrawingSurfaceEncodeLikeTheirRgbCopy) {
  QImage surface(67, 45, QImage::Format_RGB32);
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x) surface.setPixel(x, y, qRgb(x * 3, y * 5, (x * y) % 256));
  std::vector<std::uint8_t> fromRgb;
  ASSERT_TRUE(encodeJpeg(fromQImage(surface), 90, fromRgb));
  std::vector<std::uint8_t> inPlace;
  ASSERT_TRUE(encodeJpeg(pixelRowsOf(surface), 90, inPlace));
  EXPECT_EQ(inPlace, fromRgb);

  std::string errorText;
  std::vector<std::uint8_t> refused;
  EXPECT_FALSE(encodeJpeg(PixelRows{surface.constBits(), 67, 45, 67 * 3, PixelRows::Layout::Bgrx}, 90, refused,
                          &errorText));  // rows shorter than their pixels
  EXPECT_FALSE(errorText.empty());
}

// Rows given band by band (a picture drawn in bands) and bytes taken block by
// block make the bytes of the whole picture encoded at once; a refused block
// or rows that cannot be had end the encoding as failed.
TEST(JpegCodec, RowsGivenBandByBandEncodeLikeTheWholePicture) {
  QImage surface(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x)
      surface.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 251, (x ^ y) & 0xFF));
  std::vector<std::uint8_t> whole;
  ASSERT_TRUE(encodeJpeg(pixelRowsOf(surface), 90, whole));
  for (const int bandRows : {1, 7, 64, 100, 300}) {
    SCOPED_TRACE(bandRows);
    std::vector<int> asked;
    const PixelRowSource bands = [&](int first) {
      asked.push_back(first);
      const int bandFirst = first / bandRows * bandRows;
      PixelRows rows = pixelRowsOf(surface);
      rows.data += rows.stride * static_cast<std::size_t>(first);
      rows.height = std::min(bandFirst + bandRows, surface.height()) - first;
      return rows;
    };
    std::vector<std::uint8_t> streamed;
    int blocks = 0;
    ASSERT_TRUE(
        encodeJpeg(400, 300, PixelRows::Layout::Bgrx, 90, bands, [&](const std::uint8_t* data, std::size_t size) {
          ++blocks;
          streamed.insert(streamed.end(), data, data + size);
          return true;
        }));
    EXPECT_EQ(streamed, whole);
    EXPECT_GT(blocks, 1);                                                                // not gathered whole in memory
    EXPECT_EQ(asked.size(), static_cast<std::size_t>((300 + bandRows - 1) / bandRows));  // each band asked for once
  }
  const PixelRowSource all = [&surface](int first) {
    PixelRows rows = pixelRowsOf(surface);
    rows.data += rows.stride * static_cast<std::size_t>(first);
    rows.height -= first;
    return rows;
  };
  std::string errorText = "unchanged";
  EXPECT_FALSE(encodeJpeg(
      400, 300, PixelRows::Layout::Bgrx, 90, all, [](const std::uint8_t*, std::size_t) { return false; }, &errorText));
  EXPECT_EQ(errorText, "unchanged");  // the sink knows why it refused
  EXPECT_FALSE(encodeJpeg(
      400, 300, PixelRows::Layout::Bgrx, 90, [](int) { return PixelRows{}; },
      [](const std::uint8_t*, std::size_t) { return true; }, &errorText));
  EXPECT_NE(errorText, "unchanged");
}

// The bitmap file is written in blocks of rows, with the bytes QImage itself
// writes: rows padded to whole words (odd widths), bottom row first.
TEST(BitmapFile, StreamedRowsGiveTheBytesQtWrites) {
  for (const QSize size : {QSize(1, 1), QSize(5, 3), QSize(66, 9), QSize(1001, 400)}) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < size.width(); ++x) row[x] = qRgb(x % 256, y % 256, (x + 2 * y) % 256);
    }
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "BMP"));
    std::vector<std::uint8_t> written;
    int calls = 0;
    ASSERT_TRUE(writeBitmap(image, [&](const void* data, std::size_t count) {
      ++calls;
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      written.insert(written.end(), bytes, bytes + count);
      return true;
    }));
    EXPECT_EQ(written, std::vector<std::uint8_t>(expected.begin(), expected.end())) << size.width();
    if (size.width() == 1001) {
      EXPECT_GT(calls, 1);  // not built whole in memory
    }
  }
  const QImage image(8, 8, QImage::Format_RGB32);
  EXPECT_FALSE(writeBitmap(image, [](const void*, std::size_t) { return false; }));
  EXPECT_FALSE(writeBitmap(QImage(), [](const void*, std::size_t) { return true; }));
  BitmapRows unavailable;  // rows drawn on demand that cannot be had
  unavailable.width = 8;
  unavailable.height = 8;
  unavailable.row = [](int) -> const QRgb* { return nullptr; };
  EXPECT_FALSE(writeBitmap(unavailable, [](const void*, std::size_t) { return true; }));
}

TEST(LargeImage, IsFilledRgb32OrNullForSizesNoImageHas) {
  const QImage image = newLargeImage(1500, 900, qRgb(255, 255, 255));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.size(), QSize(1500, 900));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(1499, 899), qRgb(255, 255, 255));
  for (const QSize size : {QSize(0, 10), QSize(10, -1), QSize(INT_MAX, INT_MAX)})
    EXPECT_TRUE(newLargeImage(size.width(), size.height(), 0).isNull()) << size.width() << "x" << size.height();
}

TEST(JpegCodec, DamagedOrOversizedInputFailsWithATextInsteadOfEndingTheProgram) {
  std::string error;
  RgbImage decoded;
  const std::uint8_t garbage[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  EXPECT_FALSE(decodeJpeg(garbage, sizeof garbage, decoded, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(decoded.isEmpty());
  EXPECT_FALSE(decodeJpeg(nullptr, 0, decoded, &error));

  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(encodeJpeg(gradient(16, 16), 75, jpeg));
  const std::size_t header = frameHeaderOffset(jpeg);
  ASSERT_NE(header, 0u);
  jpeg[header] = 0xEA;  // height 60000
  jpeg[header + 1] = 0x60;
  EXPECT_FALSE(decodeJpeg(jpeg.data(), jpeg.size(), decoded, &error));
  EXPECT_EQ(error, "Bild zu groß");

  // Cut inside the scan data: libjpeg completes what is missing; full size.
  ASSERT_TRUE(encodeJpeg(gradient(64, 48), 90, jpeg));
  EXPECT_TRUE(decodeJpeg(jpeg.data(), jpeg.size() - 100, decoded, &error));
  EXPECT_EQ(decoded.width, 64);
  // Cut inside the headers: a failure with a text.
  EXPECT_FALSE(decodeJpeg(jpeg.data(), 40, decoded, &error));
  EXPECT_FALSE(error.empty());
  // Refusing truncated data: every cut fails with libjpeg's text, the whole
  // picture still decodes.
  JpegLimits whole;
  whole.refuseTruncated = true;
  for (std::size_t cut : {jpeg.size() - 100, jpeg.size() - 2, jpeg.size() / 2, std::size_t{40}}) {
    error.clear();
    EXPECT_FALSE(decodeJpeg(jpeg.data(), cut, decoded, &error, whole)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    EXPECT_TRUE(decoded.isEmpty()) << cut;
  }
  EXPECT_TRUE(decodeJpeg(jpeg.data(), jpeg.size(), decoded, &error, whole));
  // A cut-off file that still ends with an end marker is cut off all the
  // same; a stored picture shows what is left of it.
  for (std::size_t cut : {jpeg.size() - 100, jpeg.size() - 300}) {
    std::vector<std::uint8_t> closed(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
    closed.insert(closed.end(), {0xFF, 0xD9});
    error.clear();
    EXPECT_FALSE(decodeJpeg(closed.data(), closed.size(), decoded, &error, whole)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    EXPECT_TRUE(decodeJpeg(closed.data(), closed.size(), decoded, &error)) << cut;
    EXPECT_EQ(decoded.width, 64) << cut;
  }

  RgbImage empty;
  EXPECT_FALSE(encodeJpeg(empty, 40, jpeg, &error));
}

}  // namespace
}  // namespace kd
