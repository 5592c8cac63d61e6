// The main window's side of the component editor: its panel `SBauteil1`
// (component_panel.h) placed left of the sheet view and shown in component
// edits (edit mode 3), the panel's change events, the tab switch's
// component step, the key lists of the edit mode and the drop hook
// forwarded to the component frame's logic (dialogs/logic/component_frame.h),
// and the commands that open component edits (library/component_commands.h).
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "controls/input/t_baum.h"
#include "dialogs/logic/component_frame.h"
#include "dialogs/property_frame.h"
#include "library/component_commands.h"
#include "library/definition_editing.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/component_panel.h"
#include "model/project_records.h"
#include "model/sheet_records.h"

namespace kd {

namespace {

// The panel's width: the frame's own (its controls end at 281).
constexpr int kPanelWidth = 289;

Ansichtsdefinition* shownView(const EditorState& state) {
  return state.Tab != nullptr ? state.Tab->TabView(state.Tab->SelectedTab()) : nullptr;
}

Bearbeitungsdefinition* shownComponentEdit(const EditorState& state) {
  Ansichtsdefinition* view = shownView(state);
  if (view == nullptr || view->editing == nullptr || view->editing->component == nullptr) return nullptr;
  return view->editing.get();
}

}  // namespace

void Form1::buildComponentPanel(QWidget* client) {
  m_componentPanel = std::make_unique<ComponentPanel>(
      *m_editor, [this]() -> DialogHost& { return *m_dialogHost; },
      [this](std::string_view control) { SBauteil1BNameChange(control); });
  SBauteil1 = m_componentPanel->build(client);
}

void Form1::showComponentPanel(bool shown) {
  if (m_componentPanel == nullptr) return;
  // The frame's pushes show or hide it by this flag: the edit mode sets it.
  m_componentPanel->state().visible = shown;
  SBauteil1->setVisible(shown);
}

void Form1::placeComponentPanel(int top, int height) {
  if (SBauteil1 != nullptr) SBauteil1->setGeometry(0, top, kPanelWidth, std::max(1, height));
}

void Form1::wireComponentEditing() {
  m_sheetDrop->FillBauteilSymbol = [this](Bauteildefinition* component, std::uint8_t origin) {
    if (m_componentPanel == nullptr) return;
    m_componentPanel->widget().pullState();
    FillBauteilSymbol(m_componentPanel->state(), *m_editor, *m_dialogHost, component,
                      origin == 1 ? kComponentSymbolFromProject : kComponentSymbolFromLibrary);
    m_componentPanel->widget().pushState();
  };
  libraryGroupsChanged = [this] {
    if (EditMode == 3) fillComponentKeyLists();
  };
  // A click on the take-over or cancel button takes the focus, so that a
  // field of the panel still being edited is written first.
  for (const char* name : {"Button8", "Button9"}) {
    if (auto* button = BLeiste->findChild<QToolButton*>(QString::fromLatin1(name))) {
      button->setFocusPolicy(Qt::ClickFocus);
    }
  }
}

void Form1::showComponentTab(Bearbeitungsdefinition& editing) {
  if (m_componentPanel == nullptr || editing.component == nullptr) return;
  FrameContext context = m_componentPanel->frameContext(FrameSlot::SBauteil1);
  ShowBauteilInPanel(context, *editing.component, editing.origin);
  m_componentPanel->widget().pushState();
}

void Form1::fillComponentKeyLists() {
  if (m_componentPanel == nullptr) return;
  m_componentPanel->widget().pullState();
  FrameContext context = m_componentPanel->frameContext(FrameSlot::SBauteil1);
  SBauteil1FillKeyLists(context);
  m_componentPanel->widget().pushState();
}

void Form1::SBauteil1BNameChange(std::string_view control) {
  if (m_componentPanel == nullptr) return;
  FrameContext context = m_componentPanel->frameContext(FrameSlot::SBauteil1);
  const bool changed = kd::SBauteil1BNameChange(
      context, control, [this](Symboldefinition* symbol, SymbolListendefinition* placed, int tab) {
        m_definitionEditing->FitBauteilView(symbol, placed, tab);
      });
  if (changed) RequestRepaint();
}

void Form1::refreshComponentPanel() {
  if (m_componentPanel == nullptr || EditMode != 3) return;
  EditorState& state = *m_editor;
  Bearbeitungsdefinition* editing = shownComponentEdit(state);
  if (editing == nullptr) return;
  // An undone or redone page: the edit sheet shows the component's page again.
  Ansichtsdefinition* view = shownView(state);
  SymbolListendefinition* placed = view->sheet != nullptr ? view->sheet->placedSymbols : nullptr;
  if (placed != nullptr && placed->page != editing->component->symbolPage && editing->component->symbolPage >= 0) {
    placed->page = editing->component->symbolPage;
    m_definitionEditing->FitBauteilView(editing->symbol, placed, state.Tab->SelectedTab());
  }
  showComponentTab(*editing);
}

}  // namespace kd
