// The properties frame of a project picture (selection kind 16, a
// `Bilddefinition`), `Grafik1`: its name and a preview of its image, and
// "Laden", which puts the image of a JPEG file into the preview. Nothing
// reaches the project before OK; the write-back runs with the undo
// history's recording suspended (applied and marked modified, no undo step).
//
// A FrameDefinition over the dialog's control values; no Qt. The preview
// control `Image1` holds the picture shown and, in its Tag, whether "Laden"
// replaced it (1) since the fill (0).
#pragma once

#include "dialogs/logic/object_properties_state.h"

namespace kd {

FrameDefinition projectPictureFrame();

// "Laden": a JPEG file through the open dialog. Its decoded image goes into
// the preview and, while the name is empty, its file name (without folder
// and extension, at most 19 characters) into the name. A file that cannot
// be read or decoded throws std::runtime_error with the reason and changes
// nothing.
void Grafik1Button1Click(FrameContext& context);

}  // namespace kd
