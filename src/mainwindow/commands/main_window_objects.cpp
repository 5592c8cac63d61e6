// The main window's bindings of the object commands (object_commands.h):
// those that need no dialog always, those that need the properties dialog
// once its port is set, those that need a later part's hook once it is set.
#include <QAction>
#include <exception>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "controls/input/t_baum.h"
#include "library/library_database.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/commands/tree_deletion.h"
#include "mainwindow/editor/sheet_editor.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"

namespace kd {

void Form1::registerObjectCommands() {
  ObjectCommands& objects = *m_objectCommands;
  if (!m_symOptionChoices && SymOption != nullptr) {
    m_symOptionChoices = std::make_unique<TAuswahlChoices>(*SymOption);
    objects.SymOption = m_symOptionChoices.get();
    objects.hooks.setOptionButtonDown = [this](bool down) {
      if (QAction* button = findItem(QStringLiteral("Button10"))) button->setChecked(down);
    };
  }
  auto command = [this](const char* name, std::function<void(const CommandSender&)> run) {
    m_bindings.bind(name, std::move(run));
  };
  // A file that cannot be read is reported as the application reports an
  // escaped exception; the command has then created nothing.
  command("NeueGrafik1Click", [&objects](const CommandSender&) {
    try {
      objects.NeueGrafik1Click();
    } catch (const std::exception& error) {
      showEscapedException(currentUiServices(), error);
    }
  });
  command("NachUnten1Click",
          [&objects](const CommandSender& sender) { objects.NachUnten1Click(sender.caption == "Ausblenden"); });
  command("Suchen2Click", [&objects](const CommandSender&) { objects.Suchen2Click(); });
  command("ToolButton53Click", [&objects](const CommandSender&) { objects.ToolButton53Click(); });
  command("SymOptionChange", [&objects](const CommandSender&) { objects.SymOptionChange(); });
  // "In Bibliothek": the project's definition into the library's user or
  // standard area, asking about an entry the library already holds.
  objects.hooks.databaseAvailable = [this] { return m_library != nullptr && m_library->databaseAvailable(); };
  objects.hooks.importToLibrary = [this](void* record, int targetGroup, bool component) {
    m_library->ImportToLibrary(record, nullptr, nullptr, 0, component, static_cast<std::uint64_t>(targetGroup));
  };
  command("InBibliothek1Click", [this, &objects](const CommandSender& sender) {
    QObject* origin = m_popupMenus[1]->property(TBaum::kPopupComponent).value<QObject*>();
    const ObjectCommands::TreeMenuTarget tree = origin == PListe   ? ObjectCommands::TreeMenuTarget::PListe
                                                : origin == BListe ? ObjectCommands::TreeMenuTarget::BListe
                                                                   : ObjectCommands::TreeMenuTarget::Other;
    objects.InBibliothek1Click(tree, sender.caption == "Standardbereich" ? kLibraryStandardArea : kLibraryUserArea);
  });
  if (objects.hooks.showTextGenerator) {
    command("Titelgenerator1Click", [&objects](const CommandSender&) { objects.Titelgenerator1Click(); });
  }
  ObjectDialogPort* port = objects.port();
  if (port == nullptr) return;
  // A command that fills a frame of its own waits for that frame.
  auto dialogCommand = [&](const char* name, const char* frame, std::function<void(const CommandSender&)> run) {
    if (port->hasFrame(frame)) command(name, std::move(run));
  };
  dialogCommand("NeueLeitung1Click", kFrameLeitung, [&objects](const CommandSender&) { objects.NeueLeitung1Click(); });
  dialogCommand("ToolButton3Click", "Potential1", [&objects](const CommandSender&) { objects.ToolButton3Click(); });
  dialogCommand("ToolButton15Click", "KLeiste1", [&objects](const CommandSender&) { objects.ToolButton15Click(); });
  dialogCommand("NeueSammelschine1Click", kFrameSchiene,
                [&objects](const CommandSender&) { objects.NeueSammelschine1Click(); });
  dialogCommand("ToolButton7Click", kFrameStift, [&objects](const CommandSender& sender) {
    objects.ToolButton7Click(sender.name == "Button4" ? ObjectCommands::PenRequest::EditingBar
                                                      : ObjectCommands::PenRequest::ToolButton);
  });
  dialogCommand("ToolButton18Click", kFrameSammelpunkt,
                [&objects](const CommandSender&) { objects.ToolButton18Click(); });
  dialogCommand("Eigentmer1Click", "SOwner1", [&objects](const CommandSender&) { objects.Eigentmer1Click(); });
  dialogCommand("Textersetzungsliste1Click", "STextListe1",
                [&objects](const CommandSender&) { objects.Textersetzungsliste1Click(); });
  // The properties of the selection: each kind shows its frame where there is one.
  command("Eigenschaften2Click",
          [&objects](const CommandSender& sender) { objects.Eigenschaften2Click(sender.name == "Eigenschaften5"); });
}

void Form1::setObjectDialogPort(ObjectDialogPort* port) {
  m_objectCommands->setPort(port);
  if (m_sheetEditor) m_sheetEditor->services().dialogs = port;
  if (m_treeDeletion) m_treeDeletion->dialogs = port;
  rebindObjectCommands();
}

void Form1::eraseHoverOutline() {
  SheetEditorState& s = m_sheetEditor->editorState();
  if (!s.HoverMarkShown) return;
  m_sheetEditor->toggleHoverOutline();
  s.HoverMarkShown = false;
}

void Form1::rebindObjectCommands() {
  registerObjectCommands();
  registerSheetTabCommands();
  registerMenuCommands();
  refreshBindings();
}

}  // namespace kd
