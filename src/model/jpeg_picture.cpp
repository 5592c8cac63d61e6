/*
 * Keeps a picture as JPEG bytes, as pixels or as both, and makes the missing form when it is asked
 * for. image() decodes and prepareForStoring() encodes, and both keep their result, so neither
 * repeats work already done. setImage() is the one step that drops bytes, since they would no
 * longer match.
 */
#include "model/jpeg_picture.h"

#include <utility>

namespace kd {

std::unique_ptr<JpegPicture> JpegPicture::fromJpeg(std::vector<std::uint8_t> jpegBytes) {
  auto picture = std::make_unique<JpegPicture>();
  picture->m_jpeg = std::move(jpegBytes);
  return picture;
}

std::unique_ptr<JpegPicture> JpegPicture::fromImage(RgbImage image) {
  auto picture = std::make_unique<JpegPicture>();
  picture->setImage(std::move(image));
  return picture;
}

void JpegPicture::setImage(RgbImage image) {
  m_image = std::move(image);
  m_jpeg.clear();
  m_decodeFailed = false;
}

const RgbImage* JpegPicture::image(std::string* errorText, const JpegLimits& limits) {
  if (!m_image.isEmpty()) return &m_image;
  if (m_jpeg.empty() || m_decodeFailed) {
    if (errorText != nullptr) *errorText = m_jpeg.empty() ? "no picture" : "the picture cannot be decoded";
    return nullptr;
  }
  // Decoding goes into a local, so m_image stays empty when decodeJpeg fails halfway.
  RgbImage decoded;
  if (!decodeJpeg(m_jpeg.data(), m_jpeg.size(), decoded, errorText, limits)) {
    m_decodeFailed = true;  // a damaged picture is not decoded again on every repaint
    return nullptr;
  }
  m_image = std::move(decoded);
  return &m_image;
}

bool JpegPicture::prepareForStoring(std::string* errorText) {
  if (!m_jpeg.empty()) return true;
  if (m_image.isEmpty()) {
    if (errorText != nullptr) *errorText = "no picture";
    return false;
  }
  std::vector<std::uint8_t> encoded;
  if (!encodeJpeg(m_image, kStoreQuality, encoded, errorText)) return false;
  m_jpeg = std::move(encoded);
  return true;
}

std::string PictureNameOfFile(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Searched after the folders are cut off: "a.b/c" gives "c", "x.y.jpg" gives "x.y" and ".jpg" an
  // empty name.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace kd
