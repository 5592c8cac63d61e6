// ComponentPanel: the component editor's panel `SBauteil1` of the main
// window. It is the properties dialog's component frame (`TSBauteil`,
// dialogs/logic/component_frame.h) made once more over the panel's own
// frame values, with a change handler on every edit control that the
// window forwards to `SBauteil1BNameChange`.
//
// Owns its frame values, its frame definition and the frame widget (a child
// of the window's client area, deleted with the panel). Holds a reference to
// the editor state and reaches the dialog host through a function, as the
// host is made after the panel; both outlive it. User-interface thread only.
#pragma once

#include <functional>
#include <string_view>

#include "dialogs/logic/object_properties_state.h"

class QWidget;

namespace kd {

class EditorState;
class PropertyFrame;

class ComponentPanel final : public FrameBinding {
 public:
  ComponentPanel(EditorState& editor, std::function<DialogHost&()> host,
                 std::function<void(std::string_view control)> changed);
  ~ComponentPanel();
  ComponentPanel(const ComponentPanel&) = delete;
  ComponentPanel& operator=(const ComponentPanel&) = delete;

  // Makes the frame widget (hidden) under `parent`; once.
  PropertyFrame* build(QWidget* parent);

  // FrameBinding: the panel's values; the context of the shown component
  // edit (kind 21, its working copy and origin) when there is one.
  ObjectPropertiesState& frameStates() override { return m_states; }
  FrameContext frameContext(FrameSlot slot) override;

  FrameState& state() { return m_states.frame(FrameSlot::SBauteil1); }
  PropertyFrame& widget() { return *m_widget; }

 private:
  EditorState& m_editor;
  std::function<DialogHost&()> m_host;
  FrameDefinition m_definition;
  ObjectPropertiesState m_states;
  PropertyFrame* m_widget = nullptr;
};

}  // namespace kd
