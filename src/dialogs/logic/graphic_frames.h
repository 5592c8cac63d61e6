// The properties frames of the graphic elements that carry more than
// points: `Bild1` (a picture element, ElementKind 12) and `Textbox1` (a
// text box, ElementKind 11). Each is a FrameDefinition (control table,
// fill, write-back and button handlers) over the GraphElement the dialog
// was opened for, even when more elements are selected.
//
// The same control names serve the main window's new-element tools, which
// fill and read these frames themselves.
//
// Geometry fields hold whole tenths of a millimetre. No Qt; the frames
// keep no state beyond their controls.
#pragma once

#include "dialogs/logic/object_properties_state.h"

namespace kd {

FrameDefinition pictureElementFrame();
FrameDefinition textBoxFrame();

}  // namespace kd
