// Picture export: the current sheet as a BMP or JPEG file at five times the
// screen resolution.
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "model/editor_state.h"
#include "model/project_records.h"
#include "platform/core/file_io.h"
#include "platform/core/jpeg_codec.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"

namespace kd {

namespace {

constexpr const char* kPictureFilter = "Windows Bitmap|*.bmp|JPG|*.jpg";
// The quality a JPEG picture is saved with unless told otherwise.
constexpr int kJpegQuality = 90;

// The memory of one band (two huge pages where the system gives them; about
// 190 rows of the program's picture). Fresh memory costs its first touch on
// every export (on a busy machine more than drawing and encoding the whole
// picture), so the picture is drawn through one band instead of tens of
// megabytes; each band costs a render of the sheet kept to its rows.
constexpr std::size_t kBandBytes = std::size_t{4} << 20;

// The picture of a sheet drawn band by band as the writers ask for its rows,
// each band by a render of the whole sheet onto a picture-sized image that
// keeps to the band's rows: the same pixels as one render of the whole
// picture, without its memory.
class BandedPicture {
 public:
  BandedPicture(const PictureSize& size, const std::function<void(QtCanvas&)>& draw, int screenPixelsPerInch)
      : m_size(size),
        m_band(size.width, size.height,
               std::max(1, static_cast<int>(kBandBytes / (static_cast<std::size_t>(std::max(size.width, 1)) * 4)))),
        m_draw(draw),
        m_pixelsPerInch(screenPixelsPerInch) {}

  bool isNull() const { return m_band.isNull(); }

  // Row y, drawn with its band when that is not the band drawn last.
  const QRgb* row(int y) { return reach(y) ? m_band.row(y) : nullptr; }
  // The rows from y to the end of its band.
  PixelRows rowsFrom(int y) {
    if (!reach(y)) return PixelRows{};
    return PixelRows{reinterpret_cast<const std::uint8_t*>(m_band.row(y)), m_size.width,
                     m_band.first() + m_band.rows() - y, static_cast<std::size_t>(m_size.width) * 4,
                     PixelRows::Layout::Bgrx};
  }

 private:
  bool reach(int y) {
    if (m_band.isNull() || y < 0 || y >= m_size.height) return false;
    if (m_drawn && y >= m_band.first() && y < m_band.first() + m_band.rows()) return true;
    QImage& image = m_band.moveTo(y / m_band.bandRows() * m_band.bandRows(), qRgb(255, 255, 255));
    if (image.isNull()) return false;
    QtCanvas canvas(&image, CanvasRole::Picture, m_pixelsPerInch);
    canvas.setDrawableRows(m_band.first(), m_band.rows());
    m_draw(canvas);
    canvas.flush();
    m_drawn = true;
    return true;
  }

  PictureSize m_size;
  PictureBand m_band;
  std::function<void(QtCanvas&)> m_draw;
  int m_pixelsPerInch;
  bool m_drawn = false;
};

// Writes the picture band by band into the file: BMP bottom band first, JPEG
// top band first, each drawn once. The file declares `dotsPerInch`, so that
// a program placing the picture at its declared size shows the sheet at its
// paper size.
bool writePicture(BandedPicture& picture, const PictureSize& size, bool asBitmap, int dotsPerInch,
                  const std::string& path, std::string& errorText) {
  TempFileWriter file;
  if (!file.begin(path, 0644)) {
    errorText = file.errorText();
    return false;
  }
  bool written = false;
  if (asBitmap) {
    BitmapRows rows;
    rows.width = size.width;
    rows.height = size.height;
    rows.dotsPerMeterX = rows.dotsPerMeterY = static_cast<int>(std::lround(dotsPerInch * 10000.0 / 254.0));
    rows.row = [&picture](int y) { return picture.row(y); };
    written = writeBitmap(rows, [&file](const void* data, std::size_t count) { return file.write(data, count); });
  } else {
    written = encodeJpeg(
        size.width, size.height, PixelRows::Layout::Bgrx, kJpegQuality,
        [&picture](int first) { return picture.rowsFrom(first); },
        [&file](const std::uint8_t* data, std::size_t count) { return file.write(data, count); }, &errorText,
        dotsPerInch);
  }
  if (written) written = file.commit();
  if (!written && !file.errorText().empty()) errorText = file.errorText();
  return written;
}

// One side of the bitmap; 0 (no bitmap can be made) for sizes beyond any
// image rather than an overflowed int.
int scaledSide(std::int32_t paperSide, int screenPixelsPerInch) {
  const double pixels = std::trunc(paperSide * (1.0 / 254.0) * screenPixelsPerInch * 5);
  return pixels > 0.0 && pixels < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(pixels) : 0;
}

// Whether the chosen file is written as a Windows bitmap: a name ending in
// ".bmp" is, one ending in ".jpg" or ".jpeg" is not (any letter case), so
// that the file holds what its name says; any other name follows the chosen
// filter entry.
bool exportsAsBitmap(const FileDialogResult& chosen) {
  const std::string& path = chosen.path;
  const std::size_t dot = path.find_last_of("./");
  if (dot != std::string::npos && path[dot] == '.') {
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == "bmp") return true;
    if (extension == "jpg" || extension == "jpeg") return false;
  }
  return chosen.filterIndex == 1;
}

}  // namespace

PictureSize pictureSizeFor(const Anlagendefinition& installation, bool portrait, int screenPixelsPerInch) {
  const int paperWidth = installation.paperWidth;
  const int paperHeight = installation.paperHeight;
  int width = paperWidth;
  int height = paperHeight;
  if (screenPixelsPerInch != 0) {
    width = scaledSide(paperWidth, screenPixelsPerInch);
    height = scaledSide(paperHeight, screenPixelsPerInch);
  }
  PictureSize size;
  size.width = portrait ? width : height;
  size.height = portrait ? height : width;
  size.scale = paperWidth == 0 ? 1.0F : static_cast<float>(width) / static_cast<float>(paperWidth);
  return size;
}

PictureExportOutcome exportSheetPicture(EditorState& editor, SheetRenderer& renderer, int screenPixelsPerInch) {
  Blattdefinition* sheet = editor.currentSheet;
  Anlagendefinition* installation = editor.currentInstallation;
  if (sheet == nullptr || installation == nullptr) return PictureExportOutcome::NoSheet;

  FileDialogRequest request;
  request.defaultExtension = "bmp";
  request.filter = kPictureFilter;
  const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
  if (!chosen) return PictureExportOutcome::Cancelled;

  const PictureSize size = pictureSizeFor(*installation, sheet->isPortrait(), screenPixelsPerInch);
  BandedPicture picture(
      size,
      [&](QtCanvas& canvas) {
        RenderContext context;
        InitRenderContext(&context, &canvas, sheet, installation, editor.project.get());
        context.scale = size.scale;
        context.originX = 0;
        context.originY = 0;
        renderer.RenderSheet(&context);
      },
      screenPixelsPerInch);
  if (picture.isNull()) {
    currentUiServices().messageBox("Nicht genug Speicher vorhanden", "Fehler", MB_OK);
    return PictureExportOutcome::OutOfMemory;
  }

  std::string errorText;
  // Five times the screen's resolution; without one the sheet's tenths of a
  // millimetre are its pixels.
  const int dotsPerInch = screenPixelsPerInch != 0 ? screenPixelsPerInch * 5 : 254;
  if (!writePicture(picture, size, exportsAsBitmap(*chosen), dotsPerInch, chosen->path, errorText)) {
    currentUiServices().messageBox(
        fileErrorMessage("Das Bild konnte nicht gespeichert werden", chosen->path, errorText), "Fehler", MB_OK);
    return PictureExportOutcome::WriteFailed;
  }
  return PictureExportOutcome::Saved;
}

}  // namespace kd
