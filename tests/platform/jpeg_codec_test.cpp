#include "platform/core/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

  RgbImage empty;
  EXPECT_FALSE(encodeJpeg(empty, 40, jpeg, &error));
}

}  // namespace
}  // namespace kd
