// The widget of the placed-symbol and symbol-definition frame: the control
// table's widgets plus the next-field moves of the scale and rack fields.
#pragma once

#include "dialogs/frame_catalogue.h"

namespace kd {

FrameRegistration symbolFrameRegistration();

}  // namespace kd
