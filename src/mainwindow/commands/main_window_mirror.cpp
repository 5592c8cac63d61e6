// The contact mirror and the component lists (ContactMirrorCommands): the
// window `TSSpiegel` made on first use, the commands "Kontaktspiegel
// hinzufügen", "Bauteilliste" / "Bearbeiten" and "Loeschen", the port
// through which the sheet editor's pick and double click reach the window,
// and the reference pick started from it.
#include <QScreen>
#include <algorithm>

#include "controls/input/t_baum.h"
#include "controls/table/icon_tab.h"
#include "geometry/cross_references.h"
#include "lists/contact_mirror.h"
#include "lists/spiegel_window.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"

namespace kd {

namespace {

// Passes the sheet editor's calls on to the contact mirror window. Each call reads `SSpiegel` anew
// instead of keeping a pointer, because the port is made before the window, which comes into being
// on first use. Except for ShowKontaktspiegel, the calls here never make the window.
class MirrorPort final : public ContactMirrorPort {
 public:
  explicit MirrorPort(Form1& window) : m_window(window) {}

  // True from the moment the window has been made, even while it is hidden.
  bool exists() const override { return m_window.contactMirrorCommands().SSpiegel != nullptr; }
  void SetReference(int row, std::int16_t page, ObjectId definitionId, ObjectId symbolId, ObjectId sheetId,
                    ObjectId installationId) override {
    // Without a window there is no row to fill, so the reference is dropped without a message.
    if (m_window.contactMirrorCommands().SSpiegel != nullptr) {
      m_window.contactMirrorCommands().SSpiegel->SetReference(row, page, definitionId, symbolId, sheetId,
                                                              installationId);
    }
  }
  void showAndFocus() override {
    // Brings up an existing window only. The table gets the keyboard focus itself, not merely the
    // window around it.
    if (TSSpiegel* window = m_window.contactMirrorCommands().SSpiegel) {
      window->show();
      window->raise();
      window->activateWindow();
      window->Liste->setFocus(Qt::OtherFocusReason);
    }
  }
  void ShowKontaktspiegel(Blattobjekt* mirror) override { m_window.contactMirrorCommands().ShowKontaktspiegel(mirror); }

 private:
  Form1& m_window;
};

// Centres the window on the main window, inside the screen.
void centreOn(QWidget& window, const QWidget& over) {
  // Half the window's size is taken off the centre: a centre of (960, 540) and a window of 400 x
  // 300 give (760, 390).
  QPoint topLeft = over.geometry().center() - QPoint(window.width() / 2, window.height() / 2);
  if (const QScreen* screen = over.screen()) {
    const QRect area = screen->availableGeometry();
    // std::clamp needs a lower bound that is not above the upper one, hence the inner max. On an
    // area from 0 to 1919 a window 2000 wide would give the upper bound -81; raised to 0, it puts
    // the window at the left edge.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - window.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - window.height())));
  }
  window.move(topLeft);
}

}  // namespace

// Hands out the one window and makes and wires it on the first call. Code that needs the window to
// exist goes through here; code that must not make it reads `SSpiegel` and tests for null.
TSSpiegel& ContactMirrorCommands::spiegel() {
  if (SSpiegel != nullptr) return *SSpiegel;
  SSpiegel = new TSSpiegel(m_window.editor(), &m_window);
  // The pick carries the table row it is for and the tab it was started from, -1 without a tab
  // bar.
  SSpiegel->startPick = [this](int row) {
    Zielsetzen1Click(m_window.editor(), true, row, m_window.Tab != nullptr ? m_window.Tab->currentIndex() : -1);
  };
  SSpiegel->dragSourceOf = [this](QWidget* source) {
    // The test for null comes first: were a tree not there, a null source would otherwise compare
    // equal to it.
    if (source != nullptr && source == m_window.PListe) return SpiegelDragSource::ProjectTree;
    if (source != nullptr && source == m_window.TeilListe) return SpiegelDragSource::ComponentTree;
    return SpiegelDragSource::Other;
  };
  // The table takes the drag over from the sheet: the window's drag state starts afresh.
  SSpiegel->dragStarted = [this](Bauteildefinition* component) {
    SheetDragState& drag = m_window.sheetDrop().dragState();
    drag.DragSymbol = nullptr;
    drag.DragSchiene = nullptr;
    drag.DragActive = false;
    drag.DragPreviewShown = false;
    drag.DragBauteil = component;
  };
  // Centred only when made, so a contact mirror shown again stays where the user moved it.
  centreOn(*SSpiegel, m_window);
  return *SSpiegel;
}

void ContactMirrorCommands::Kontaktspiegelhinzufgen1Click() {
  ShowKontaktspiegel(nullptr);
}

// Takes the device from the selection: a placed symbol is the device itself, a selected contact
// mirror names it by ID. Returns true on every path, also when no sheet is open and nothing is
// shown.
bool ContactMirrorCommands::ShowKontaktspiegel(Blattobjekt* mirror) {
  TSSpiegel& window = spiegel();
  EditorState& editor = m_window.editor();
  const SymbolListendefinition* device = nullptr;
  if (editor.selection.kind == SelectionKinds::PlacedSymbol) {
    device = static_cast<const SymbolListendefinition*>(editor.selection.object);
  } else if (editor.selection.kind == SelectionKinds::SheetObject && editor.selection.object != nullptr &&
             editor.currentSheet != nullptr) {
    const auto* object = static_cast<const Blattobjekt*>(editor.selection.object);
    if (object->type == SheetObjectType::ContactMirror) {
      // Only the current sheet is searched. A symbol not found there leaves the device null, and
      // the window is filled without one.
      device = EditorState::FindPlacedSymbol(editor.currentSheet->placedSymbols, -1, object->mirror.symbolId);
    }
  }
  if (editor.currentInstallation == nullptr || editor.currentSheet == nullptr) return true;
  // The three IDs are set together or are all 0, so a sheet is never named without its device.
  const ObjectId deviceId = device != nullptr ? device->objectId : 0;
  const ObjectId sheetId = device != nullptr ? editor.currentSheet->objectId : 0;
  const ObjectId installationId = device != nullptr ? editor.currentInstallation->objectId : 0;
  // One window serves contacts and components alike, so the mode is set before each fill.
  window.SetMode(kSpiegelContacts);
  window.Fill(mirror, deviceId, sheetId, installationId);
  window.show();
  window.raise();
  // Shown the keys go to it, as to every window the program opens.
  window.activateWindow();
  return true;
}

// Reads `SSpiegel` directly, so no window is made only to be closed. A modal one is left alone,
// since the code that runs it is still waiting for its result.
void ContactMirrorCommands::closeIfGone(bool projectGoing) {
  TSSpiegel* window = SSpiegel;
  if (window == nullptr || !window->isVisible() || window->isModal()) return;
  if (projectGoing || window->showsGoneObject()) window->Button1Click(false);
}

// Takes the address of a list head, so an empty list can be passed as well. Null means the list of
// the selection, which only a placed symbol or a terminal point has.
void ContactMirrorCommands::ShowBauteilliste(IdListendefinition** list) {
  EditorState& editor = m_window.editor();
  if (list == nullptr && editor.selection.object != nullptr) {
    if (editor.selection.kind == SelectionKinds::PlacedSymbol) {
      list = &static_cast<SymbolListendefinition*>(editor.selection.object)->idLinks;
    } else if (editor.selection.kind == SelectionKinds::SheetObject) {
      auto* object = static_cast<Blattobjekt*>(editor.selection.object);
      if (object->type == SheetObjectType::TerminalPoint) list = &object->idLinks;
    }
  }
  if (list == nullptr || editor.project == nullptr) return;
  TSSpiegel& window = spiegel();
  window.SetMode(kSpiegelComponents);
  window.Fill(list);
  m_window.dialogHost().placeAtCursor(window);
  // Over the properties dialog the window runs as a dialog, and the call returns only when it is
  // closed. Otherwise it stays open beside the main window and the call returns at once.
  if (m_window.dialogHost().propertiesDialogShown()) {
    m_window.runDialog(window);
  } else {
    window.show();
    window.raise();
    window.activateWindow();
  }
}

void ContactMirrorCommands::Bauteilliste1Click() {
  EditorState& editor = m_window.editor();
  if (editor.selection.object == nullptr) return;
  if (editor.selection.kind == SelectionKinds::PlacedSymbol) {
    ShowBauteilliste(&static_cast<SymbolListendefinition*>(editor.selection.object)->idLinks);
  } else if (editor.selection.kind == SelectionKinds::SheetObject) {
    auto* object = static_cast<Blattobjekt*>(editor.selection.object);
    if (object->type == SheetObjectType::TerminalPoint) ShowBauteilliste(&object->idLinks);
  }
}

void ContactMirrorCommands::Loeschen1Click() {
  // The qualifier is needed: the bare name would find this member, which takes no argument.
  kd::Loeschen1Click(m_window.editor());
}

// The sheet editor and the object commands must exist by now. The editor's services get a bare
// pointer while `m_mirrorPort` owns the port, so the port must last as long as they use it.
void Form1::wireContactMirror() {
  m_mirrorPort = std::make_unique<MirrorPort>(*this);
  m_sheetEditor->services().contactMirror = m_mirrorPort.get();
  m_objectCommands->hooks.showKontaktspiegel = [this](Blattobjekt* mirror) {
    m_contactMirrorCommands->ShowKontaktspiegel(mirror);
  };
}

}  // namespace kd
