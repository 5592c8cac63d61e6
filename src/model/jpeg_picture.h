// The picture of a picture record as the model keeps it: the JPEG bytes it
// was read from a project file or loaded from a JPEG file with, and the
// decoded pixels when someone asked for them.
//
// Saving writes the kept bytes back unchanged, so that saving a project again
// and again never re-compresses (and never degrades) a picture; only a new or
// changed picture, which has pixels but no bytes yet, is encoded, at the
// quality project files have always used, and those bytes are then kept.
//
// Owned by its Bilddefinition (through the PictureObject slot). Plain C++ on
// the platform's JPEG codec; no Qt (the drawing layers convert the pixels).
// Used by the project file writer and reader, the picture loader and the
// renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue_records.h"
#include "platform/core/jpeg_codec.h"

namespace kd {

class JpegPicture final : public PictureObject {
 public:
  // The quality with which a new or changed picture is stored.
  static constexpr int kStoreQuality = 40;

  JpegPicture() = default;
  // A picture read from a file: the bytes are kept and stored again as they are.
  static std::unique_ptr<JpegPicture> fromJpeg(std::vector<std::uint8_t> jpegBytes);
  // A new picture: encoded when it is first stored.
  static std::unique_ptr<JpegPicture> fromImage(RgbImage image);

  // Replaces the picture; the kept bytes no longer match and are dropped.
  void setImage(RgbImage image);

  // Whether there is anything to store (bytes, or pixels to encode).
  bool hasImage() const { return !m_jpeg.empty() || !m_image.isEmpty(); }
  const std::vector<std::uint8_t>& jpegBytes() const { return m_jpeg; }

  // The decoded pixels, decoding the kept bytes on first use within
  // `limits`; null when there is no picture or the bytes cannot be decoded
  // (errorText says why), and from then on.
  const RgbImage* image(std::string* errorText = nullptr, const JpegLimits& limits = JpegLimits());

  // Makes sure the bytes to store exist: encodes the pixels at
  // kStoreQuality when there are no kept bytes. False when there is no
  // picture or encoding fails.
  bool prepareForStoring(std::string* errorText = nullptr);

 private:
  std::vector<std::uint8_t> m_jpeg;
  RgbImage m_image;
  bool m_decodeFailed = false;
};

// The picture name of a JPEG file: the name after the last '/' or '\',
// without its extension (what follows its last '.'). Bytes as given.
std::string PictureNameOfFile(const std::string& path);

}  // namespace kd
