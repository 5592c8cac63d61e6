// The component editor's panel (see component_panel.h).
#include "mainwindow/windows/component_panel.h"

#include "dialogs/logic/component_frame.h"
#include "dialogs/property_frame.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"

namespace kd {

// The handlers take the place of those that ComponentFrameDefinition gave for these controls; an
// empty `changed` makes them do nothing.
ComponentPanel::ComponentPanel(EditorState& editor, std::function<DialogHost&()> host,
                               std::function<void(std::string_view control)> changed)
    : m_editor(editor), m_host(std::move(host)), m_definition(ComponentFrameDefinition()) {
  for (const char* control : kComponentPanelControls) {
    m_definition.handlers[control] = [changed, control](FrameContext&) {
      if (changed) changed(control);
    };
  }
  // m_states gets the address of m_definition, so that member must not move and has to outlive it.
  m_states.setDefinition(&m_definition);
}

ComponentPanel::~ComponentPanel() {
  // The widget was built over this binding and m_definition, so it goes before the members are
  // destroyed; null if build never ran.
  delete m_widget;
}

PropertyFrame* ComponentPanel::build(QWidget* parent) {
  if (m_widget != nullptr) return m_widget;
  m_widget = new PropertyFrame(*this, m_definition, parent);
  m_widget->setObjectName(QStringLiteral("SBauteil1"));
  m_widget->hide();
  return m_widget;
}

FrameContext ComponentPanel::frameContext(FrameSlot slot) {
  FrameContext context{m_editor, m_host(), m_states, m_states.frame(slot)};
  context.kind = 21;
  const Ansichtsdefinition* view =
      m_editor.Tab != nullptr ? m_editor.Tab->TabView(m_editor.Tab->SelectedTab()) : nullptr;
  // Without a component edit in the selected tab the context keeps its default object and origin;
  // origin 2 means library, any other value project.
  if (view != nullptr && view->editing != nullptr && view->editing->component != nullptr) {
    context.object = view->editing->component;
    context.origin = view->editing->origin == 2 ? ObjectOrigin::Library : ObjectOrigin::Project;
  }
  return context;
}

}  // namespace kd
