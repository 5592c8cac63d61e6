// The handlers registered with the main window's binding table: every
// command whose logic exists. A feature that builds further handlers
// registers them here, under the names the tables use; the items they serve
// are enabled by that alone.
#include <QGuiApplication>
#include <QPrinter>

#include "controls/input/t_baum.h"
#include "dialogs/options_dialog.h"
#include "dialogs/print_dialog.h"
#include "geometry/graphic_groups.h"
#include "geometry/selection_transforms.h"
#include "lists/dxf_import.h"
#include "lists/list_export_window.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/windows/small_windows.h"
#include "platform/core/ui_services.h"
#include "platform/qt/printers.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/printing.h"

namespace kd {

namespace {

// "Drehen" and the two mirror buttons share one handler; the button says which.
SelectionTransform transformOf(std::string_view button) {
  if (button == "ToolButton28" || button == "Button2") return SelectionTransform::MirrorVertical;
  if (button == "ToolButton29" || button == "Button3") return SelectionTransform::MirrorHorizontal;
  return SelectionTransform::Turn;
}

}  // namespace

void Form1::registerCommands() {
  EditorState& state = *m_editor;
  auto command = [this](const char* name, std::function<void()> run) {
    m_bindings.bind(name, [run = std::move(run)](const CommandSender&) { run(); });
  };
  command("RueckgaengigExecute", [this, &state] {
    // An undo in the middle of a drag ends the drag first: its preview and
    // draft refer to records the undo may take away.
    if (m_sheetEditor != nullptr && m_sheetEditor->editorState().Dragging) m_sheetEditor->cancelTool();
    state.Undo();
    refreshComponentPanel();
  });
  command("RedoExecute", [this, &state] {
    state.Redo();
    refreshComponentPanel();
  });
  registerClipboardCommands();
  command("SpeichernExecute", [&state] { state.SpeichernExecute(); });
  command("Gruppieren", [&state] { GroupGraphElements(state); });
  command("Aufheben", [&state] { UngroupGraphElements(state); });
  m_bindings.bind("ToolButton17Click", [&state](const CommandSender& sender) {
    const bool keepOrientation = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    TransformSelection(state, transformOf(sender.name), keepOrientation);
  });
  command("DXFImport1Click", [&state] { DXFImport1Click(state); });
  // A new window for every use, shown through the window's dialog runner.
  command("ListenExport1Click", [this, &state] {
    ListExportWindow window(state, m_manufacturerNames, this);
    runDialog(window);
  });
  command("Bitmapexport1Click",
          [this, &state] { exportSheetPicture(state, *m_renderer, displayPixelsPerInch()); });
  command("Schriftfeldspeichern1Click", [&state] { state.Schriftfeldspeichern1Click(); });
  command("Projekthinzufgen1Click", [&state] { state.Projekthinzufgen1Click(); });
  command("ToolButton4Click", [&state] { state.ToolButton4Click(); });
  command("NeueAnlage1Click", [&state] { state.NeueAnlage1Click(); });
  // The tab menu's three closing items share one handler; the caption says which.
  m_bindings.bind("Blattschlieen1Click", [&state](const CommandSender& sender) {
    using Scope = EditorState::SheetCloseScope;
    if (sender.caption == "Alle Blätter schließen") {
      state.Blattschlieen1Click(Scope::All);
    } else if (sender.caption == "Alle Blätter dieser Anlage schließen") {
      state.Blattschlieen1Click(Scope::Installation);
    } else {
      state.Blattschlieen1Click(Scope::Selected);
    }
  });
  command("Drucken1Click", [this] { Drucken1Click(); });
  command("Blattnummerierung1Click", [this] { Blattnummerierung1Click(); });
  command("Schriftfeld1Click", [this] { Schriftfeld1Click(); });
  command("Option1Click", [this] { Option1Click(); });
  // Before the object and menu commands: it fills their hooks.
  registerToolCommands();
  registerObjectCommands();
  registerSheetTabCommands();
  registerEditorCommands();
  registerMenuCommands();
  registerFileCommands();
  registerDeleteCommands();
  registerMirrorCommands();
  registerDefinitionCommands();
  registerComponentCommands();
  registerLibraryCommands();
}

void Form1::registerSheetTabCommands() {
  EditorState& state = *m_editor;
  // The tree menu's two closing items share one handler; the caption says which.
  m_bindings.bind("Blattschliessen1Click", [&state](const CommandSender& sender) {
    state.Blattschliessen1Click(sender.caption != "Blatt schliessen");
  });
  m_bindings.bind("PListeDoppel", [this](const CommandSender& sender) {
    TreeControl* tree = sender.name == "BListe" ? static_cast<TreeControl*>(BListe)
                        : sender.name == "TeilListe" ? static_cast<TreeControl*>(TeilListe)
                                                     : static_cast<TreeControl*>(PListe);
    m_sheetTabs->PListeDoppel(tree, static_cast<TreeElement*>(sender.detail));
  });
  m_sheetTabs->treeProperties = [this](TreeControl* tree) {
    const char* name = tree == BListe ? "BListe" : tree == TeilListe ? "TeilListe" : "PListe";
    m_bindings.invoke("Lschen1Click", CommandSender{name, 0, {}, nullptr});
  };
  // "Hinzufügen" / "Blatt" needs the properties dialog.
  if (m_objectCommands->port() != nullptr && m_objectCommands->port()->hasFrame(kFrameBlatt)) {
    m_bindings.bind("Blatteinfgen1Click", [this](const CommandSender&) {
      if (ObjectDialogPort* port = m_objectCommands->port()) m_sheetTabs->Blatteinfgen1Click(*port);
    });
  }
}

void Form1::Drucken1Click() {
  if (m_printForm == nullptr) m_printForm = new TForm3(*m_printers, this);
  const std::optional<Druckdefinition> definition = RunPrintDialog(*m_editor, *m_dialogHost, *m_printForm);
  QPrinter* printer = m_printers->printer();
  if (!definition || printer == nullptr) return;
  // The chosen printer stays the program's printer for later jobs.
  m_printers->setIndex(definition->printer);
  if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
    // The PDF entry chosen before any file: the job asks where to write.
    FileDialogRequest request;
    request.filter = "PDF Dateien|*.pdf";
    request.defaultExtension = "pdf";
    const std::optional<FileDialogResult> chosen = currentUiServices().saveFileDialog(request);
    if (!chosen || chosen->path.empty()) return;
    printer->setOutputFileName(QString::fromUtf8(chosen->path.c_str()));
  }
  QtPrintDevice device(*printer);
  printSheets(*m_editor, *m_renderer, device, definition->job);
}

void Form1::Option1Click() {
  TForm4* form = m_smallWindows->Form4;
  if (form == nullptr) return;
  kd::Option1Click(*m_editor, *m_dialogHost, *form, installedFontFamilies());
}

}  // namespace kd
