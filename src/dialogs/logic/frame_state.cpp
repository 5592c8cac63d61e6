// Plain control values of a properties frame (see frame_state.h).
#include "dialogs/logic/frame_state.h"

#include <cassert>

namespace kd {

// Whichever string is not given is cleared, so at most one of the two holds text. isMixed() looks
// at `text` alone: an empty value set without `asDefault` therefore also counts as mixed for a
// TIn.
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

void FrameState::declare(const std::vector<ControlLayout>& layouts) {
  for (const ControlLayout& layout : layouts) declare(layout);
}

void FrameState::declare(const ControlLayout& layout) {
  ControlState state;
  state.kind = layout.kind;
  state.tabOrder = layout.tabOrder;
  // A std::string must not be built from a null pointer, so a null parent becomes the empty name,
  // meaning the frame itself.
  state.parent = layout.parent != nullptr ? layout.parent : "";
  if (layout.kind == ControlKind::Grid || layout.kind == ControlKind::RecordTable) state.grid.setWidth(layout.width);
  // Declaring a name again overwrites the whole state, including values already filled in, so
  // fills have to come after declare().
  m_controls[layout.name] = std::move(state);
}

ControlState& FrameState::operator[](std::string_view name) {
  if (ControlState* control = find(name)) return *control;
  assert(!"no control of that name in the frame");
  // The spare is reset on each miss, so that values written to it after one wrong name do not show
  // up after the next.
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
