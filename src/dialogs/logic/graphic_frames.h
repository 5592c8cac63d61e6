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

class TUndo;
struct GraphElement;

FrameDefinition pictureElementFrame();
FrameDefinition textBoxFrame();

// The element a frame of selection kind 6 edits: the driver names a
// selected graphic element by its list node.
GraphElement& FrameElement(const FrameContext& context);
// Bit 0 of the element's flags ("Fixieren", "Fixiert") through the undo
// history, the group bit and the other bits kept; 1 when it changed.
int WriteFixedFlag(TUndo& undo, GraphElement& element, bool fixed);

}  // namespace kd
