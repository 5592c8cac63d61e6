// Picture export: the current sheet as a BMP or JPEG file at five times the
// screen resolution.
#include <QImage>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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

// Writes the picture straight from the drawn bitmap: JPEG from its rows in
// place, BMP row block by row block into the file, without a second copy of
// the picture in memory.
bool writePicture(const QImage& image, bool asBitmap, const std::string& path, std::string& errorText) {
  if (asBitmap) {
    TempFileWriter file;
    const bool written =
        file.begin(path, 0644) &&
        writeBitmap(image, [&file](const void* data, std::size_t size) { return file.write(data, size); }) &&
        file.commit();
    if (!written) errorText = file.errorText();
    return written;
  }
  std::vector<std::uint8_t> bytes;
  if (!encodeJpeg(pixelRowsOf(image), kJpegQuality, bytes, &errorText)) return false;
  return writeFileThroughTemp(path, bytes.data(), bytes.size(), 0644, &errorText);
}

// One side of the bitmap; 0 (no bitmap can be made) for sizes beyond any
// image rather than an overflowed int.
int scaledSide(std::int32_t paperSide, int screenPixelsPerInch) {
  const double pixels = std::trunc(paperSide * (1.0 / 254.0) * screenPixelsPerInch * 5);
  return pixels > 0.0 && pixels < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(pixels) : 0;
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
  // Allocated and filled once, in the format the encoders read in place.
  QImage image = newLargeImage(size.width, size.height, qRgb(255, 255, 255));
  if (image.isNull()) {
    currentUiServices().messageBox("Nicht genug Speicher vorhanden", "Fehler", MB_OK);
    return PictureExportOutcome::OutOfMemory;
  }
  {
    QtCanvas canvas(&image, CanvasRole::Picture, screenPixelsPerInch);
    RenderContext context;
    InitRenderContext(&context, &canvas, sheet, installation, editor.project.get());
    context.scale = size.scale;
    context.originX = 0;
    context.originY = 0;
    renderer.RenderSheet(&context);
    canvas.flush();
  }

  // The filter entry chosen decides the format, not the name's extension.
  std::string errorText;
  if (!writePicture(image, chosen->filterIndex == 1, chosen->path, errorText)) {
    currentUiServices().messageBox(
        fileErrorMessage("Das Bild konnte nicht gespeichert werden", chosen->path, errorText), "Fehler", MB_OK);
    return PictureExportOutcome::WriteFailed;
  }
  return PictureExportOutcome::Saved;
}

}  // namespace kd
