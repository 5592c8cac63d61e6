// JPEG encoding and decoding on libjpeg, called directly: pictures placed on
// sheets are kept in project files as JPEG bytes, JPEG files are loaded as
// pictures, and sheets are exported as JPEG files.
//
// Both directions work on memory (our own source and destination managers).
// libjpeg's fatal errors return here as a failure with its message instead of
// ending the process, and decoding refuses pictures larger than the limits,
// so a damaged or hostile file costs neither the program nor its memory.
//
// Plain C++; the Qt layer converts RgbImage to and from QImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kd {

// Pixels as rows of R, G, B bytes, top row first, no padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  bool isEmpty() const { return width <= 0 || height <= 0; }
  std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 3; }
};

// The failure text of a picture beyond the limits.
inline constexpr const char* kJpegTooLargeText = "Bild zu gro\xC3\x9F";

struct JpegLimits {
  int maxSide = 30000;
  std::int64_t maxPixels = 100'000'000;
  // Data that ends before the picture does is refused with libjpeg's message
  // instead of being decoded with the missing rest left grey (a picture the
  // user loads from a file must be whole; stored pictures show what is left).
  bool refuseTruncated = false;
};

// Rows of pixels where they lie, e.g. in a drawing surface: `stride` bytes
// from the start of one row to the next, top row first.
struct PixelRows {
  enum class Layout {
    Rgb,   // three bytes R, G, B
    Bgrx,  // four bytes B, G, R and one unused (a 32-bit 0xXXRRGGBB word, little-endian)
  };
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  Layout layout = Layout::Rgb;
};

// Encodes with default parameters and the given quality (0 to 100).
bool encodeJpeg(const RgbImage& image, int quality, std::vector<std::uint8_t>& out, std::string* errorText = nullptr);
// The same from rows in place: the encoder takes both layouts as they are,
// without a converted copy of the picture, and gives the same bytes for the
// same pixels.
bool encodeJpeg(const PixelRows& rows, int quality, std::vector<std::uint8_t>& out, std::string* errorText = nullptr);

// The rows of a picture from row `first` on, top to bottom: at least one
// row (`height` counts those given), of the picture's width and layout; null
// data when they cannot be had, which ends the encoding as failed.
using PixelRowSource = std::function<PixelRows(int first)>;
// Takes the encoded bytes block by block; false refuses them and ends the
// encoding as failed.
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// The same bytes for a picture whose rows are asked for in order and may be
// made only then (a picture drawn band by band), handed on in small blocks
// as they are made: neither the pixels nor the file need to be whole in
// memory. A refused block leaves `errorText` alone (the sink knows why).
// A `dotsPerInch` above 0 is declared in the file's header (so that other
// programs place the picture at its real size); 0 declares none.
bool encodeJpeg(int width, int height, PixelRows::Layout layout, int quality, const PixelRowSource& rows,
                const ByteSink& sink, std::string* errorText = nullptr, int dotsPerInch = 0);
// Decodes a baseline or progressive JPEG (grey, colour or CMYK) to RGB.
bool decodeJpeg(const std::uint8_t* data, std::size_t size, RgbImage& image, std::string* errorText = nullptr,
                const JpegLimits& limits = JpegLimits());

}  // namespace kd
