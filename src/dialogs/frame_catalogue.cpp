// The program's catalogue of properties frames (see frame_catalogue.h).
#include "dialogs/frame_catalogue.h"

#include "dialogs/logic/connection_frame.h"
#include "dialogs/logic/graphic_frames.h"
#include "dialogs/logic/project_picture_frame.h"
#include "dialogs/logic/sheet_object_frames.h"
#include "dialogs/logic/table_frame.h"
#include "dialogs/owner_component_frames.h"
#include "dialogs/record_frames.h"
#include "dialogs/symbol_frame_widget.h"
#include "dialogs/zeichen_frame.h"

namespace kd {

void FrameCatalogue::add(FrameRegistration registration) {
  // Read before the move below. The slot has to be set and valid by now, because it indexes the
  // array without a range check.
  const auto position = static_cast<std::size_t>(registration.definition.slot);
  // Storing into the slot destroys an earlier registration, so a pointer that `find` gave for it
  // must not be used any more.
  m_slots[position] = std::make_unique<FrameRegistration>(std::move(registration));
}

void registerStandardFrames(FrameCatalogue& catalogue) {
  // Each kind of frame adds its registration here.
  registerRecordFrames(catalogue);
  registerElementGridFrame(catalogue);
  catalogue.add(symbolFrameRegistration());
  // The empty second member means no factory, so the frame's widget is built from its control
  // table.
  catalogue.add({pictureElementFrame(), {}});
  catalogue.add({textBoxFrame(), {}});
  catalogue.add({TerminalPointFrameDefinition(), {}});
  catalogue.add({BusbarPointFrameDefinition(), {}});
  catalogue.add({CrossReferenceFrameDefinition(), {}});
  catalogue.add({tableElementFrame(), {}});
  catalogue.add({projectPictureFrame(), {}});
  catalogue.add({ConnectionFrameDefinition(), {}});
  catalogue.add(placeholderGroupFrameRegistration());
  catalogue.add(ownerFrameRegistration());
  catalogue.add(componentFrameRegistration());
}

const FrameCatalogue& standardFrameCatalogue() {
  // The lambda runs once, even if several threads arrive at the first call. The result is const,
  // so no frame can be added later.
  static const FrameCatalogue catalogue = [] {
    FrameCatalogue built;
    registerStandardFrames(built);
    return built;
  }();
  return catalogue;
}

}  // namespace kd
