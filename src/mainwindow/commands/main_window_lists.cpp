// The list tables on sheets wired into the main window: one drawing and one
// preparing hook for every pass of the window's renderer (the sheet view,
// printing, picture export), over the program's one set of list hooks, and
// the messages of list builds held back until the render is over.
#include <QMetaObject>
#include <algorithm>
#include <utility>

#include "lists/list_table.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/sheet_numbering_dialog.h"
#include "render/sheet_renderer.h"

namespace kd {

void Form1::wireListTables() {
  // Built when called: the list hooks, the text reference and the
  // renumbering dialog are made after the draw services.
  const auto services = [this] {
    ListTableServices listServices;
    listServices.hooks = &m_listHooks;
    listServices.renumberingVisible = [this] {
      const TBlattIndex* dialog = m_windowCommands != nullptr ? m_windowCommands->blattIndex() : nullptr;
      return dialog != nullptr && dialog->isVisible();
    };
    listServices.textReference = m_drawServices.textReference;
    return listServices;
  };
  m_drawServices.drawListTable = [services](RenderContext& context, const GraphElement& element, const DeviceRect& box,
                                            Blattdefinition* sheet, bool marking) {
    DrawListTable(services(), context, element, marking, sheet, box);
  };
  m_drawServices.prepareListTable = [this, services](RenderContext& context, const GraphElement& element,
                                                     Blattdefinition* sheet) {
    PrepareListTable(*m_editor, services(), context, element, sheet);
  };
}

void Form1::wireRendererMessages() {
  m_renderer->setDeferredMessageSink(
      [this](std::vector<DeferredMessage> messages) { holdRenderMessages(std::move(messages)); });
}

// A render may run inside a paint or a resize: the boxes wait for the event
// loop. A message already waiting is not queued twice.
void Form1::holdRenderMessages(std::vector<DeferredMessage> messages) {
  for (DeferredMessage& message : messages) {
    if (std::find(m_heldMessages.begin(), m_heldMessages.end(), message) == m_heldMessages.end()) {
      m_heldMessages.push_back(std::move(message));
    }
  }
  if (m_heldMessages.empty() || m_heldMessagesPosted) return;
  m_heldMessagesPosted = true;
  QMetaObject::invokeMethod(
      this, [this] { showHeldMessages(); }, Qt::QueuedConnection);
}

void Form1::showHeldMessages() {
  m_heldMessagesPosted = false;
  ShowDeferredMessages(std::exchange(m_heldMessages, {}));
}

}  // namespace kd
