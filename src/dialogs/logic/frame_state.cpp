// Plain control values of a properties frame (see frame_state.h).
#include "dialogs/logic/frame_state.h"

#include <cassert>

namespace kd {

void ControlState::setValue(std::string value, bool asDefault) {
  if (asDefault) {
    text.clear();
    defaultText = std::move(value);
  } else {
    defaultText.clear();
    text = std::move(value);
  }
}

bool ControlState::isMixed() const {
  switch (kind) {
    case ControlKind::In:
      return text.empty();
    case ControlKind::Marker:
    case ControlKind::Choice:
      return mixed;
    default:
      return false;
  }
}

void FrameState::declare(const std::vector<ControlSpec>& specs) {
  for (const ControlSpec& spec : specs) declare(spec);
}

void FrameState::declare(const ControlSpec& spec) {
  ControlState state;
  state.kind = spec.kind;
  state.tabOrder = spec.tabOrder;
  state.parent = spec.parent != nullptr ? spec.parent : "";
  m_controls[spec.name] = std::move(state);
}

ControlState& FrameState::operator[](std::string_view name) {
  if (ControlState* control = find(name)) return *control;
  assert(!"no control of that name in the frame");
  m_spare = ControlState();
  return m_spare;
}

const ControlState& FrameState::operator[](std::string_view name) const {
  if (const ControlState* control = find(name)) return *control;
  assert(!"no control of that name in the frame");
  m_spare = ControlState();
  return m_spare;
}

ControlState* FrameState::find(std::string_view name) {
  auto found = m_controls.find(name);
  return found == m_controls.end() ? nullptr : &found->second;
}

const ControlState* FrameState::find(std::string_view name) const {
  auto found = m_controls.find(name);
  return found == m_controls.end() ? nullptr : &found->second;
}

}  // namespace kd
