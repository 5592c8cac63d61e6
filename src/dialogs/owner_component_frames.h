// The Qt side of the owner, component and placeholder-group frames (their
// logic is dialogs/logic/owner_frame.h, component_frame.h and
// placeholder_group_frame.h): the owner candidates' titles expanded by the
// renderer's text codes, and the placeholder table's "Liste speichern"
// (the table control's own export to a TAB-separated file chosen in the
// program's save dialog) and "Liste laden" (the host's import into the
// table control).
#pragma once

#include "dialogs/frame_catalogue.h"

namespace kd {

FrameRegistration placeholderGroupFrameRegistration();
FrameRegistration ownerFrameRegistration();
FrameRegistration componentFrameRegistration();

}  // namespace kd
