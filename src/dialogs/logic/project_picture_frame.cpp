// The project picture's frame (see project_picture_frame.h).
#include "dialogs/logic/project_picture_frame.h"

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/jpeg_picture.h"
#include "model/undo_history.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/jpeg_codec.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

// Characters the 20-byte name field keeps.
constexpr std::size_t kNameLength = 19;

}  // namespace

void Grafik1Button1Click(FrameContext& context) {
  FileDialogRequest request;
  request.filter = "JPG Dateien|*.jpg";
  request.filterIndex = 1;
  // Cancelling the dialog or getting an empty path leaves the frame as it was.
  const std::optional<FileDialogResult> chosen = currentUiServices().openFileDialog(request);
  if (!chosen || chosen->path.empty()) return;
  std::vector<std::uint8_t> bytes;
  std::string errorText;
  if (!readWholeFile(chosen->path, bytes, &errorText)) {
    throw std::runtime_error(fileErrorMessage("Die Datei konnte nicht gelesen werden", chosen->path, errorText));
  }
  // Decoded into a new image rather than the preview's own: both throws and the empty-image return
  // come before the frame is touched, so a failed load keeps the picture shown so far.
  auto image = std::make_shared<RgbImage>();
  JpegLimits limits;
  limits.refuseTruncated = true;
  if (!decodeJpeg(bytes.data(), bytes.size(), *image, &errorText, limits)) throw std::runtime_error(errorText);
  if (image->isEmpty()) return;
  ControlState& name = context.frame["G_Name"];
  if (name.text.empty()) {
    // Paths are the system's UTF-8; the name is model text.
    std::string fileName = cp1252::fromUtf8(PictureNameOfFile(chosen->path));
    // Cut after the conversion to Windows-1252, where a character is one byte; cutting the UTF-8
    // text could split a character in two.
    if (fileName.size() > kNameLength) fileName.resize(kNameLength);
    name.setValue(std::move(fileName), false);
  }
  ControlState& preview = context.frame["Image1"];
  preview.picture = std::move(image);
  // The write-back stores the preview's image only when this tag is set.
  preview.tag = 1;
}

FrameDefinition projectPictureFrame() {
  FrameDefinition frame;
  frame.slot = FrameSlot::Grafik1;
  frame.controls = {
      {ControlKind::In, "G_Name", "Name", 8, 8, 273, 21, 0, 60, -1, "", static_cast<int>(kNameLength)},
      {ControlKind::Picture, "Image1", "", 8, 36, 273, 296, 1},
      {ControlKind::Button, "Button1", "Laden", 8, 340, 273, 25, 2},
  };
  // Expects a Bilddefinition in the context and does not test for null. The name is read with a
  // bound because a fixed field may be full, without a terminator.
  frame.fill = [](FrameContext& context) {
    auto* picture = static_cast<Bilddefinition*>(context.object);
    context.frame["G_Name"].setValue(std::string(picture->name, strnlen(picture->name, sizeof picture->name)), false);
    ControlState& preview = context.frame["Image1"];
    // Clears what an earlier "Laden" left in the control, so that an old image is not written into
    // the picture now being shown.
    preview.tag = 0;
    preview.picture.reset();
    if (auto* jpeg = dynamic_cast<JpegPicture*>(picture->picture.get())) {
      // A picture whose bytes cannot be decoded shows nothing.
      if (const RgbImage* image = jpeg->image()) preview.picture = std::make_shared<RgbImage>(*image);
    }
    return true;
  };
  frame.writeBack = [](FrameContext& context, WriteBackResult& result) {
    TUndo* undo = context.editor.undoHistory.get();
    auto* picture = static_cast<Bilddefinition*>(context.object);
    const FrameState& controls = context.frame;
    // Combined with |= so that an unchanged name does not clear a change already reported.
    if (undo != nullptr) result.changed |= undo->SetFixedText(picture->name, controls["G_Name"].value().c_str()) != 0;
    const ControlState& preview = controls["Image1"];
    // Without a new image the write-back ends here: after a change of name alone, the stored
    // picture is not replaced by its own decoded copy.
    if (preview.tag == 0 || preview.picture == nullptr) return;
    // A picture without an image object gets one: the loaded image would be
    // lost on OK otherwise.
    if (auto* jpeg = dynamic_cast<JpegPicture*>(picture->picture.get())) {
      jpeg->setImage(*preview.picture);
    } else {
      // Also reached when the record holds a picture of another type, which the cast above turns
      // into null; that object is then replaced.
      picture->picture = JpegPicture::fromImage(*preview.picture);
    }
    // The image is assigned directly and not through a setter of the history, so the project has
    // to be marked modified explicitly.
    if (undo != nullptr) undo->MarkModified();
    result.changed = true;
  };
  frame.handlers["Button1"] = Grafik1Button1Click;
  return frame;
}

}  // namespace kd
