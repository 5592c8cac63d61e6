// The catalogue of properties frames: for each slot the frame's definition
// (controls and functions, dialogs/logic/object_properties_state.h) and,
// when the control table is not enough, a factory of its widget. A dialog
// instance makes every registered frame when it is made.
//
// The program's catalogue is built once by registerStandardFrames
// (frame_catalogue.cpp): each kind of frame adds its registration there.
// Tests build catalogues of their own. A catalogue must outlive the dialogs
// made from it; it owns its registrations. No state beyond that.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "dialogs/logic/object_properties_state.h"

class QWidget;

namespace kd {

class PropertyFrame;
class TObjekt_Eigenschaften;

struct FrameRegistration {
  FrameDefinition definition;
  // Makes the frame's widget (a PropertyFrame subclass) as a child of
  // `parent`; empty: a PropertyFrame built from the control table.
  std::function<PropertyFrame*(TObjekt_Eigenschaften& dialog, const FrameDefinition& definition, QWidget* parent)>
      createWidget;
};

class FrameCatalogue {
 public:
  // Registers a frame; a later registration of the same slot replaces it
  // (for dialogs made afterwards).
  void add(FrameRegistration registration);
  const FrameRegistration* find(FrameSlot slot) const { return m_slots[static_cast<std::size_t>(slot)].get(); }
  bool has(FrameSlot slot) const { return find(slot) != nullptr; }

 private:
  std::array<std::unique_ptr<FrameRegistration>, kFrameSlotCount> m_slots;
};

// Adds the program's frames to a catalogue.
void registerStandardFrames(FrameCatalogue& catalogue);
// The program's catalogue, built on first use.
const FrameCatalogue& standardFrameCatalogue();

}  // namespace kd
