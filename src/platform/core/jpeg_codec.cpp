/*
 * Runs libjpeg in both directions between memory and pixels. The encoder overloads narrow down to
 * one: an RgbImage becomes PixelRows, and these become a row source and a sink that appends to a
 * vector, so the loop exists once. libjpeg works through callbacks set on its structs, and each
 * callback casts the base struct back to the larger one around it to reach its own state. Errors,
 * including a refusing sink, leave by longjmp to the setjmp of the running encode or decode call,
 * which frees the libjpeg object and returns false. Each call keeps its state in locals, so calls
 * share nothing.
 */
#include "platform/core/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace kd {

namespace {

constexpr std::size_t kOutputChunk = 64 * 1024;

// The error manager: libjpeg calls error_exit on a fatal error and must not
// return; we jump back to the call that started the work.
struct ErrorManager {
  // Must stay the first member: libjpeg only knows a pointer to this base, and the callbacks cast
  // it back to ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jumpBack;
  // Filled before the jump, since the text is formatted from state in the libjpeg object, which
  // the landing branch then destroys.
  char message[JMSG_LENGTH_MAX];
  // Image data that ends at a marker before the picture does (a cut-off file
  // that still closes with an end marker) is fatal, not a warning.
  bool refuseEarlyEnd = false;
};

void onFatalError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jumpBack, 1);
}

// Warnings are not shown; one that says the data ended early may be fatal.
void onMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  // Negative levels are libjpeg's warnings, the others trace output. Without refuseEarlyEnd the
  // decoder carries on and fills in the missing data.
  if (level < 0 && errors->refuseEarlyEnd && info->err->msg_code == JWRN_HIT_MARKER) onFatalError(info);
}

void installErrorManager(ErrorManager& errors) {
  // Fills in every handler with libjpeg's defaults, so our two must be set after it.
  jpeg_std_error(&errors.base);
  errors.base.error_exit = onFatalError;
  errors.base.emit_message = onMessage;
  errors.message[0] = '\0';
}

// Destination manager handing the bytes to a sink through one small buffer.
struct SinkDestination {
  // First member for the same reason as in ErrorManager: info->dest is cast back to
  // SinkDestination.
  jpeg_destination_mgr base;
  const ByteSink* sink;
  JOCTET buffer[kOutputChunk];
  // Tells the landing branch in encodeJpeg that the sink caused the failure, so it leaves the
  // error text alone.
  bool refused;
};

void initDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<SinkDestination*>(info->dest);
  destination->base.next_output_byte = destination->buffer;
  destination->base.free_in_buffer = kOutputChunk;
}

boolean emptyOutputBuffer(j_compress_ptr info) {
  auto* destination = reinterpret_cast<SinkDestination*>(info->dest);
  // libjpeg hands over the whole buffer here, whatever free_in_buffer says.
  if (!(*destination->sink)(destination->buffer, kOutputChunk)) {
    destination->refused = true;
    // Does not return: it ends in onFatalError, which jumps back to encodeJpeg.
    ERREXIT(info, JERR_FILE_WRITE);
  }
  destination->base.next_output_byte = destination->buffer;
  destination->base.free_in_buffer = kOutputChunk;
  return TRUE;
}

void termDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<SinkDestination*>(info->dest);
  // The last block is usually partial: with 65000 of the 65536 bytes still free, 536 go to the
  // sink. An untouched buffer causes no call.
  const std::size_t used = kOutputChunk - destination->base.free_in_buffer;
  if (used != 0 && !(*destination->sink)(destination->buffer, used)) {
    destination->refused = true;
    ERREXIT(info, JERR_FILE_WRITE);
  }
}

// Source manager reading a memory block; past its end it feeds an end-of-image
// marker, as libjpeg expects from a source that ran dry.
struct MemorySource {
  jpeg_source_mgr base;
  const JOCTET* data;
  std::size_t size;
  bool refuseTruncated;  // running dry is a fatal error instead
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info) {
  // The whole block is offered at once, so a request for more means that the data has run out.
  if (reinterpret_cast<MemorySource*>(info->src)->refuseTruncated) ERREXIT(info, JERR_INPUT_EOF);
  info->src->next_input_byte = kEndOfImage;
  info->src->bytes_in_buffer = 2;
  return TRUE;
}

void skipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  // A skip may run past the end of the data. With 2 bytes left and 5 to skip, 3 remain after the
  // first refill and 1 after the second, which is then taken from the marker bytes. With
  // refuseTruncated the first refill ends the decoding instead.
  while (static_cast<std::size_t>(count) > source->bytes_in_buffer) {
    count -= static_cast<long>(source->bytes_in_buffer);
    fillInputBuffer(info);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void termSource(j_decompress_ptr) {}

void setError(std::string* errorText, const char* text) {
  if (errorText) *errorText = text;
}

// Adobe CMYK JPEGs store inverted values; convert to RGB in place.
void cmykRowToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, int width) {
  for (int column = 0; column < width; ++column) {
    // Inverted means that 255 is no ink, so a channel is simply scaled by black: 200 with black
    // 128 gives 200 * 128 / 255 = 100, and black 0 gives 0 whatever the colour.
    const int black = cmyk[column * 4 + 3];
    for (int channel = 0; channel < 3; ++channel)
      rgb[column * 3 + channel] = static_cast<std::uint8_t>(cmyk[column * 4 + channel] * black / 255);
  }
}

}  // namespace

bool encodeJpeg(const RgbImage& image, int quality, std::vector<std::uint8_t>& out, std::string* errorText) {
  // The vector must really hold all the rows the dimensions promise, as the encoder reads them
  // through a bare pointer.
  if (image.isEmpty() || image.pixels.size() < image.rowBytes() * static_cast<std::size_t>(image.height)) {
    setError(errorText, "Ungültiges Bild");
    return false;
  }
  return encodeJpeg(PixelRows{image.pixels.data(), image.width, image.height, image.rowBytes(), PixelRows::Layout::Rgb},
                    quality, out, errorText);
}

bool encodeJpeg(const PixelRows& rows, int quality, std::vector<std::uint8_t>& out, std::string* errorText) {
  out.clear();
  // Gives all rows from `first` to the bottom. The encoder's first request, for row 0, therefore
  // covers the whole picture and no second one follows.
  const PixelRowSource whole = [&rows](int first) {
    PixelRows rest = rows;
    rest.data = rows.data + rows.stride * static_cast<std::size_t>(first);
    rest.height = rows.height - first;
    return rest;
  };
  const ByteSink append = [&out](const std::uint8_t* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  };
  if (rows.data == nullptr) {
    setError(errorText, "Ungültiges Bild");
    return false;
  }
  const bool encoded = encodeJpeg(rows.width, rows.height, rows.layout, quality, whole, append, errorText);
  // Blocks appended before a failure would otherwise remain as a cut-off JPEG.
  if (!encoded) out.clear();
  return encoded;
}

bool encodeJpeg(int width, int height, PixelRows::Layout layout, int quality, const PixelRowSource& rows,
                const ByteSink& sink, std::string* errorText, int dotsPerInch) {
  const std::size_t pixelBytes = layout == PixelRows::Layout::Bgrx ? 4 : 3;
  if (width <= 0 || height <= 0) {
    setError(errorText, "Ungültiges Bild");
    return false;
  }
  jpeg_compress_struct info{};
  ErrorManager errors;
  // Set before jpeg_create_compress, which can already report an error.
  info.err = &errors.base;
  installErrorManager(errors);
  // On the heap because it contains the 64 KB buffer.
  auto destination = std::make_unique<SinkDestination>();
  destination->sink = &sink;
  destination->refused = false;
  // Row pointers for a batch of rows per call, and a row converted to RGB
  // where the library takes no other layout.
  std::vector<JSAMPROW> batch;
  std::vector<JSAMPLE> converted;
  // Returns 0 when first passed and nonzero when onFatalError jumps here. The vectors and the
  // destination are declared above it so that a jump does not skip their destructors.
  if (setjmp(errors.jumpBack)) {
    if (!destination->refused) setError(errorText, errors.message);
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  destination->base.init_destination = initDestination;
  destination->base.empty_output_buffer = emptyOutputBuffer;
  destination->base.term_destination = termDestination;
  info.dest = &destination->base;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  bool convert = false;
  if (layout == PixelRows::Layout::Rgb) {
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
  } else {
#ifdef JCS_EXTENSIONS
    // Where the library offers the extended colour spaces it reads the four-byte pixels directly;
    // otherwise each row is converted below.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
#else
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    convert = true;
    converted.resize(static_cast<std::size_t>(width) * 3);
#endif
  }
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality < 0 ? 0 : quality > 100 ? 100 : quality, TRUE);
  // Has to follow jpeg_set_defaults, which resets the density. The header field has 16 bits, hence
  // the cap at 65535.
  if (dotsPerInch > 0) {
    info.density_unit = 1;  // dots per inch
    info.X_density = info.Y_density = static_cast<UINT16>(std::min(dotsPerInch, 0xFFFF));
  }
  jpeg_start_compress(&info, TRUE);
  constexpr JDIMENSION kBatchRows = 64;
  batch.resize(kBatchRows);
  // The rows last given by the source, and the picture row they start at.
  PixelRows given;
  int givenFirst = 0;
  while (info.next_scanline < info.image_height) {
    const int first = static_cast<int>(info.next_scanline);
    // The source is asked again only when the wanted row lies outside the band it gave last. With
    // bands of 100 rows, rows 0 to 63 and 64 to 99 go out as two batches, then row 100 is
    // requested.
    if (given.data == nullptr || first < givenFirst || first >= givenFirst + given.height) {
      given = rows(first);
      givenFirst = first;
      if (given.data == nullptr || given.width != width || given.layout != layout || given.height <= 0 ||
          given.stride < static_cast<std::size_t>(width) * pixelBytes) {
        // This failure is found here and not by libjpeg, so it cleans up itself instead of
        // jumping. Blocks already given to the sink stay there.
        setError(errorText, "Ungültiges Bild");
        jpeg_destroy_compress(&info);
        return false;
      }
    }
    const std::uint8_t* source = given.data + given.stride * static_cast<std::size_t>(first - givenFirst);
    // A batch ends at 64 rows, at the bottom of the picture or at the end of the band, whichever
    // comes first.
    JDIMENSION count = std::min<JDIMENSION>({kBatchRows, info.image_height - info.next_scanline,
                                             static_cast<JDIMENSION>(givenFirst + given.height - first)});
    if (convert) {
      for (int column = 0; column < width; ++column) {
        converted[static_cast<std::size_t>(column) * 3] = source[column * 4 + 2];
        converted[static_cast<std::size_t>(column) * 3 + 1] = source[column * 4 + 1];
        converted[static_cast<std::size_t>(column) * 3 + 2] = source[column * 4];
      }
      // There is room for one converted row only, so the batch shrinks to that row.
      batch[0] = converted.data();
      count = 1;
    } else {
      // The cast is needed because libjpeg's row type is not const; the compressor only reads the
      // rows.
      for (JDIMENSION row = 0; row < count; ++row) batch[row] = const_cast<JSAMPLE*>(source + given.stride * row);
    }
    jpeg_write_scanlines(&info, batch.data(), count);
  }
  // Calls termDestination, so the sink can still refuse the last block here and end the encoding
  // as failed.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t size, RgbImage& image, std::string* errorText,
                const JpegLimits& limits) {
  image = RgbImage();
  if (!data || size < 4) {
    setError(errorText, "Keine JPEG-Daten");
    return false;
  }
  jpeg_decompress_struct info{};
  ErrorManager errors;
  info.err = &errors.base;
  installErrorManager(errors);
  MemorySource source{};
  std::vector<JSAMPLE> cmykRow;
  if (setjmp(errors.jumpBack)) {
    setError(errorText, errors.message);
    jpeg_destroy_decompress(&info);
    image = RgbImage();
    return false;
  }
  jpeg_create_decompress(&info);
  source.data = data;
  source.size = size;
  source.refuseTruncated = limits.refuseTruncated;
  // Two ways to be incomplete need two switches: the source notices bytes that run out, the error
  // manager an end marker that comes too early.
  errors.refuseEarlyEnd = limits.refuseTruncated;
  source.base.init_source = initSource;
  source.base.fill_input_buffer = fillInputBuffer;
  source.base.skip_input_data = skipInputData;
  source.base.resync_to_restart = jpeg_resync_to_restart;
  source.base.term_source = termSource;
  source.base.next_input_byte = data;
  source.base.bytes_in_buffer = size;
  info.src = &source.base;
  jpeg_read_header(&info, TRUE);
  // libjpeg turns YCCK into CMYK but neither into RGB, so both are read as CMYK and converted row
  // by row.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // Checked after the header and before any pixel memory is allocated. By default 20000 x 6000 is
  // refused although both sides are within 30000, as 120 million pixels exceed 100 million.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<JDIMENSION>(limits.maxSide) ||
      info.image_height > static_cast<JDIMENSION>(limits.maxSide) ||
      static_cast<std::int64_t>(info.image_width) * info.image_height > limits.maxPixels) {
    setError(errorText, kJpegTooLargeText);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.pixels.resize(image.rowBytes() * static_cast<std::size_t>(image.height));
  if (cmyk) cmykRow.resize(static_cast<std::size_t>(image.width) * 4);
  while (info.output_scanline < info.output_height) {
    // Computed before the read, which advances output_scanline.
    std::uint8_t* target = image.pixels.data() + image.rowBytes() * info.output_scanline;
    JSAMPROW row = cmyk ? cmykRow.data() : target;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) cmykRowToRgb(cmykRow.data(), target, image.width);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace kd
