// The main window's bindings of the object commands (object_commands.h):
// those that need no dialog always, those that need the properties dialog
// once its port is set, those that need a later part's hook once it is set.
#include <QAction>
#include <exception>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/commands/tree_deletion.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"

namespace kd {

void Form1::setObjectDialogPort(ObjectDialogPort* port) {
  m_objectCommands->setPort(port);
  m_sheetTabs->dialogs = port;
  if (m_sheetEditor) m_sheetEditor->services().dialogs = port;
  if (m_treeDeletion) m_treeDeletion->dialogs = port;
  refreshBindings();
}

void Form1::eraseHoverOutline() {
  SheetEditorState& s = m_sheetEditor->editorState();
  if (!s.HoverMarkShown) return;
  m_sheetEditor->toggleHoverOutline();
  s.HoverMarkShown = false;
}

void Form1::rebindObjectCommands() {
  refreshBindings();
}

}  // namespace kd
