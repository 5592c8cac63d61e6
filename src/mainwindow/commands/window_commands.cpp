/*
 * Connects the names of the window's commands to the code that runs them. Each class lists its
 * names in commandNames and binds the same names in bindCommands, so the two have to be changed
 * together. A handler that needs nothing of its sender goes through bindPlain; the others read the
 * sender's command, tag, tree or detail to choose what to do. Handlers keep a pointer to their
 * command object or a reference to the window, so both must outlive the bindings.
 */
#include "mainwindow/commands/window_commands.h"

#include <QGuiApplication>
#include <exception>

#include "controls/input/t_baum.h"
#include "geometry/graphic_groups.h"
#include "geometry/selection_transforms.h"
#include "library/component_commands.h"
#include "library/definition_editing.h"
#include "library/edit_take_over.h"
#include "library/library_database.h"
#include "lists/dxf_import.h"
#include "lists/export_plugin_binding.h"
#include "lists/list_export_window.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/printing.h"

namespace kd {

namespace {

using Run = std::function<void()>;

// Binds a handler that needs nothing of its sender.
void bindPlain(CommandBindings& bindings, const char* name, Run run) {
  // The sender is dropped here, so a handler that must tell apart the commands or trees it is
  // called for has to use bindings.bind itself.
  bindings.bind(name, [run = std::move(run)](const CommandSender&) { run(); });
}

// "Drehen" and the two mirror buttons share one handler; the command says which.
SelectionTransform transformOf(std::string_view command) {
  // Anything that is neither mirror command falls through to Turn, so a further command bound to
  // this handler would rotate the selection until it gets its own case.
  if (command == cmd::kMirrorVertical) return SelectionTransform::MirrorVertical;
  if (command == cmd::kMirrorHorizontal) return SelectionTransform::MirrorHorizontal;
  return SelectionTransform::Turn;
}

}  // namespace

// --- EditCommands ---

std::vector<std::string_view> EditCommands::commandNames() const {
  return {"RueckgaengigExecute", "RedoExecute", "SpeichernExecute", "Gruppieren", "Aufheben", "ToolButton17Click"};
}

// Undo and redo run in a fixed order: end the mouse action, take the step, look again at what lies
// under the mouse, then call the hook. The helper lambda is copied into both handlers, as they run
// long after this function has returned.
void EditCommands::bindCommands(CommandBindings& bindings) {
  // An undo or redo in the middle of a drag or of a wire being drawn ends it
  // first: its preview, draft or wire refer to records and places the step
  // may change or take away, and its last click would add it on top of the
  // step (a wire from a pin the step took away is never shown or saved).
  const auto endWhatTheMouseBegan = [this] {
    const SheetEditorState& editing = m_editor.editorState();
    // One of the three is enough to cancel. With none of them set cancelTool is not called, so an
    // undo with an idle mouse leaves the tool as it is.
    if (editing.Dragging || editing.ConnectState != 0 || editing.DrawnConnection != nullptr) m_editor.cancelTool();
  };
  // The step may put something under the resting mouse or take it away:
  // the next press acts on what lies there now.
  bindPlain(bindings, "RueckgaengigExecute", [this, endWhatTheMouseBegan] {
    endWhatTheMouseBegan();
    m_state.Undo();
    m_editor.retakeHover();
    // Comes last, so the hook finds the step done and the hover renewed. It may be unset.
    if (m_afterUndo) m_afterUndo();
  });
  bindPlain(bindings, "RedoExecute", [this, endWhatTheMouseBegan] {
    endWhatTheMouseBegan();
    m_state.Redo();
    m_editor.retakeHover();
    // The same hook as for undo: whatever is set there must suit a step in either direction.
    if (m_afterUndo) m_afterUndo();
  });
  bindPlain(bindings, "SpeichernExecute", [this] { m_state.SpeichernExecute(); });
  bindPlain(bindings, "Gruppieren", [this] { GroupGraphElements(m_state); });
  bindPlain(bindings, "Aufheben", [this] { UngroupGraphElements(m_state); });
  bindings.bind("ToolButton17Click", [this](const CommandSender& sender) {
    // The sender does not carry the Shift key, so it is asked for when the command runs. Holding
    // it applies to the turn and to both mirror commands alike.
    const bool keepOrientation = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    TransformSelection(m_state, transformOf(sender.command), keepOrientation);
  });
}

// --- WindowCommands ---

std::vector<std::string_view> WindowCommands::commandNames() const {
  return {"Drucken1Click",     "Option1Click",  "Blattnummerierung1Click",
          "Schriftfeld1Click", "Beenden1Click", "Eigenschaften4Click",
          "Info1Click",        "Info2Click",    "AusrichtenVertikal1Click",
          "NeueGrafik1Click",  "PListeSelect"};
}

void WindowCommands::bindCommands(CommandBindings& bindings) {
  // The lambdas that capture this reference refer to the window itself, not to the local name, so
  // they stay valid after this function returns.
  Form1& window = m_window;
  bindPlain(bindings, "Drucken1Click", [this] { Drucken1Click(); });
  bindPlain(bindings, "Option1Click", [this] { Option1Click(); });
  bindPlain(bindings, "Blattnummerierung1Click", [this] { Blattnummerierung1Click(); });
  bindPlain(bindings, "Schriftfeld1Click", [this] { Schriftfeld1Click(); });
  bindPlain(bindings, "Beenden1Click", [this] { Beenden1Click(); });
  bindPlain(bindings, "Eigenschaften4Click", [this] { Eigenschaften4Click(); });
  bindPlain(bindings, "Info2Click", [this] { Info2Click(); });
  bindPlain(bindings, "Info1Click", [this] { Info1Click(); });
  bindPlain(bindings, "AusrichtenVertikal1Click", [this] { AusrichtenVertikal1Click(); });
  // A file that cannot be read is reported as the application reports an
  // escaped exception; the command has then created nothing.
  bindPlain(bindings, "NeueGrafik1Click", [&window] {
    try {
      window.objectCommands().NeueGrafik1Click();
    } catch (const std::exception& error) {
      // Catches only what derives from std::exception; anything else thrown still leaves the
      // handler.
      showEscapedException(currentUiServices(), error);
    }
  });
  // A tree's selection readies a drag onto the sheet.
  bindings.bind("PListeSelect", [&window](const CommandSender& sender) {
    // A sender that is neither library tree counts as the project tree.
    const DragTree tree = sender.tree == window.BListe      ? DragTree::BListe
                          : sender.tree == window.TeilListe ? DragTree::TeilListe
                                                            : DragTree::PListe;
    // Picks the window's own TBaum pointer again, because selectingByRightButton is asked of that
    // type.
    const TBaum* source = tree == DragTree::BListe      ? window.BListe
                          : tree == DragTree::TeilListe ? window.TeilListe
                                                        : window.PListe;
    // The detail arrives untyped and the cast checks nothing, so whoever sends this command must
    // put a TreeElement there. The last argument is false only when the tree exists and is
    // selecting by the right button; a left click, or a tree that is null, gives true.
    window.sheetDrop().PListeSelect(tree, static_cast<TreeElement*>(sender.detail),
                                    source == nullptr || !source->selectingByRightButton());
  });
}

// --- ToolCommands ---

std::vector<std::string_view> ToolCommands::commandNames() const {
  return {"Pfadbezeichnung1Click", "Alternativtext1Click", "Sammelschienenassistent1Click"};
}

void ToolCommands::bindCommands(CommandBindings& bindings) {
  bindPlain(bindings, "Pfadbezeichnung1Click", [this] { Pfadbezeichnung1Click(); });
  // Bound directly because the tag has to reach the handler, which passes it on to choose what is
  // edited.
  bindings.bind("Alternativtext1Click", [this](const CommandSender& sender) { Alternativtext1Click(sender.tag); });
  bindPlain(bindings, "Sammelschienenassistent1Click", [this] { Sammelschienenassistent1Click(); });
}

// --- DefinitionCommands ---

std::vector<std::string_view> DefinitionCommands::commandNames() const {
  return {"Button1Click",      "Button8Click",           "MarkierungzuSymbol1Click", "NeuesObjekt1Click",
          "ToolButton46Click", "ToolButton47Click",      "ToolButton50Click",        "Schriftfeldbearbeiten1Click",
          "Bauteil1Click",     "Bauteilbearbeiten1Click"};
}

// The window's helpers are fetched inside the lambdas, at the time of the click, so binding does
// not need them yet.
void DefinitionCommands::bindCommands(CommandBindings& bindings) {
  Form1& window = m_window;
  bindPlain(bindings, "Button1Click", [&window] { window.definitionEditing().Button1Click(); });
  bindPlain(bindings, "Button8Click", [&window] {
    window.editTakeOver().Button8Click();
    // Asked for after the take-over, and whatever its outcome, since no result is looked at here.
    window.RequestRepaint();
  });
  bindPlain(bindings, "MarkierungzuSymbol1Click", [&window] { window.definitionEditing().MarkierungzuSymbol1Click(); });
  bindPlain(bindings, "NeuesObjekt1Click", [&window] { window.editor().NeuesObjekt1Click(); });
  bindPlain(bindings, "ToolButton46Click", [this] { ToolButton46Click(); });
  bindPlain(bindings, "ToolButton47Click", [this] { ToolButton47Click(); });
  bindPlain(bindings, "ToolButton50Click", [this] { ToolButton50Click(); });
  bindPlain(bindings, "Schriftfeldbearbeiten1Click", [this] { Schriftfeldbearbeiten1Click(); });
  bindPlain(bindings, "Bauteil1Click", [&window] { Bauteil1Click(window.editor(), window.definitionEditing()); });
  bindings.bind("Bauteilbearbeiten1Click", [&window](const CommandSender& sender) {
    // The same command can come from several trees; one that is neither TeilListe nor PListe is
    // passed on as Other.
    const ComponentMenuTree tree = sender.tree == window.TeilListe ? ComponentMenuTree::TeilListe
                                   : sender.tree == window.PListe  ? ComponentMenuTree::PListe
                                                                   : ComponentMenuTree::Other;
    Bauteilbearbeiten1Click(window.editor(), window.definitionEditing(), tree);
  });
}

// --- LibraryCommands ---

std::vector<std::string_view> LibraryCommands::commandNames() const {
  return {"Biblitheksverwaltung1Click", "ZuFavoriten1Click"};
}

void LibraryCommands::bindCommands(CommandBindings& bindings) {
  Form1& window = m_window;
  bindPlain(bindings, "Biblitheksverwaltung1Click", [this] { Biblitheksverwaltung1Click(); });
  // Only the library's trees keep favourites.
  bindings.bind("ZuFavoriten1Click", [&window](const CommandSender& sender) {
    // The null test comes first because a sender without a tree would otherwise equal a window
    // tree that is itself null.
    if (sender.tree == nullptr || (sender.tree != window.BListe && sender.tree != window.TeilListe)) return;
    // One handler both adds and removes: kRemoveFavourite gives true, every other command false.
    window.library().ToggleFavourite(sender.tree, sender.command == cmd::kRemoveFavourite);
  });
}

// --- ListCommands ---

std::vector<std::string_view> ListCommands::commandNames() const {
  return {"DXFImport1Click", "ListenExport1Click", "Bitmapexport1Click", "Export"};
}

void ListCommands::bindCommands(CommandBindings& bindings) {
  Form1& window = m_window;
  bindPlain(bindings, "DXFImport1Click", [&window] { DXFImport1Click(window.editor()); });
  // A new window for every use, shown through the window's dialog runner.
  bindPlain(bindings, "ListenExport1Click", [&window] {
    // Lives on the stack and is destroyed when the handler ends, so no entries carry over to the
    // next use.
    ListExportWindow list(window.editor(), window.manufacturerNames(), &window);
    window.runDialog(list);
  });
  // The resolution is read at each export, not once while binding.
  bindPlain(bindings, "Bitmapexport1Click",
            [&window] { exportSheetPicture(window.editor(), window.renderer(), displayPixelsPerInch()); });
  // The plug-in's items under "Datei" / "Export", while it takes part.
  bindings.bind(
      "Export", [this](const CommandSender& sender) { Export(sender.tag); },
      [&window] { return window.exportPlugin() != nullptr && window.exportPlugin()->isBound(); });
}

// --- ContactMirrorCommands ---

std::vector<std::string_view> ContactMirrorCommands::commandNames() const {
  return {"Kontaktspiegelhinzufgen1Click", "Bauteilliste1Click", "Loeschen1Click"};
}

// None of these handlers receives its sender, so what they act on must be found through this
// object.
void ContactMirrorCommands::bindCommands(CommandBindings& bindings) {
  bindPlain(bindings, "Kontaktspiegelhinzufgen1Click", [this] { Kontaktspiegelhinzufgen1Click(); });
  bindPlain(bindings, "Bauteilliste1Click", [this] { Bauteilliste1Click(); });
  bindPlain(bindings, "Loeschen1Click", [this] { Loeschen1Click(); });
}

}  // namespace kd
