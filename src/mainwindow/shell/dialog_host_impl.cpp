// The main window's dialog host and the port over the properties dialog
// (see dialog_host_impl.h).
#include "mainwindow/shell/dialog_host_impl.h"

#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <exception>

#include "controls/input/in_field.h"
#include "dialogs/frame_catalogue.h"
#include "dialogs/object_properties_driver.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "dialogs/widget_text.h"
#include "library/library_database.h"
#include "lists/s7_import_dialog.h"
#include "lists/step7_import.h"
#include "lists/terminal_plan.h"
#include "lists/text_table.h"
#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/place_dialog.h"
#include "mainwindow/windows/small_windows.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"
#include "platform/qt/application.h"
#include "platform/qt/back_image_widget.h"

namespace kd {

namespace {

// A choice of a frame as the port hands it out: every change reaches the
// control's value and, at once, its widget.
class PushingChoice final : public ChoiceList {
 public:
  // Holds references to the control's state and its frame, not copies, so it may live no longer
  // than either. The setters change the control first and push afterwards, so the push carries the
  // new value to the widget.
  PushingChoice(ControlState& control, PropertyFrame& frame) : m_control(control), m_frame(frame) {}

  // The position is kept before the push, so the caller gets exactly what the list reported for
  // the new entry.
  int AddDaten(std::string_view name, std::intptr_t data, bool isDefault) override {
    const int position = m_control.choice.AddDaten(name, data, isDefault);
    m_frame.pushState();
    return position;
  }
  void DelListe(int position) override {
    m_control.choice.DelListe(position);
    m_frame.pushState();
  }
  // The three getters read the control's value as it stands, without pulling the widgets' state
  // first as FrameAdapter::text and checked do.
  int GetCount() const override { return m_control.choice.GetCount(); }
  int GetIndex() const override { return m_control.choice.GetIndex(); }
  std::intptr_t GetIndexZeiger() const override { return m_control.choice.GetIndexZeiger(); }
  void SetDaten(int position, std::string_view name, std::intptr_t data) override {
    m_control.choice.SetDaten(position, name, data);
    m_frame.pushState();
  }
  // Enabling belongs to the control, not to its list of entries, so this sets the control's flag
  // and leaves entries and index alone.
  void SetEnabled(bool enabled) override {
    m_control.enabled = enabled;
    m_frame.pushState();
  }
  // Setting a position gives the control one definite value, so its mixed state ends here. Both
  // changes are made before the single push, so the widget never receives the new index with the
  // old mixed flag.
  void SetIndex(int position) override {
    m_control.choice.SetIndex(position);
    m_control.mixed = false;
    m_frame.pushState();
  }

 private:
  ControlState& m_control;
  PropertyFrame& m_frame;
};

// One frame of the dialog under the port's names.
class FrameAdapter final : public ObjectDialogFrame {
 public:
  FrameAdapter(TObjekt_Eigenschaften& dialog, PropertyFrame& frame) : m_dialog(dialog), m_frame(frame) {}

  // A grid's text is its cells, a line each in row-major order; an empty
  // text empties it completely.
  void setText(std::string_view control, std::string text) override {
    // The local variable has the name of the member function state(), and it is already in scope
    // in its own initializer. Without "this->" the call would name the variable.
    ControlState& state = this->state()[control];
    // The control's kind decides where the text is kept: an In field takes it through setValue, a
    // grid as its cells, any other kind as plain text. text() has to make the same distinction, or
    // a text set here would not be read back.
    if (state.kind == ControlKind::In) {
      state.setValue(std::move(text), false);
    } else if (state.kind == ControlKind::Grid) {
      if (text.empty()) {
        state.grid.clear();
      } else {
        state.grid.setStrings(text);
      }
    } else {
      state.text = std::move(text);
    }
    m_frame.pushState();
  }
  // A field's value: its text, or the grey default it shows while empty.
  std::string text(std::string_view control) const override {
    // What the user has entered sits in the widgets until it is pulled, so the pull comes before
    // the read. It is possible in a const method because m_frame is a reference, whose target does
    // not become const with the adapter.
    m_frame.pullState();
    const ControlState& state = this->state()[control];
    if (state.kind == ControlKind::Grid) return state.grid.strings();
    return state.kind == ControlKind::In ? state.value() : state.text;
  }
  // A definite check mark replaces a mixed one, so both flags change before the push, as in
  // PushingChoice::SetIndex.
  void setChecked(std::string_view control, bool checked) override {
    ControlState& state = this->state()[control];
    state.checked = checked;
    state.mixed = false;
    m_frame.pushState();
  }
  bool checked(std::string_view control) const override {
    m_frame.pullState();
    return state()[control].checked;
  }
  void setColor(std::string_view control, COLORREF colour) override {
    state()[control].colour = colour;
    m_frame.pushState();
  }
  // Returns the stored colour without a pull, unlike text() and checked().
  COLORREF color(std::string_view control) const override { return state()[control].colour; }
  void setControlEnabled(std::string_view control, bool enabled) override {
    state()[control].enabled = enabled;
    m_frame.pushState();
  }
  // The tag is stored in the control's state alone and no push follows, unlike the setters around
  // it.
  void setControlTag(std::string_view control, int tag) override { state()[control].tag = tag; }
  int controlTag(std::string_view control) const override { return state()[control].tag; }
  void setControlVisible(std::string_view control, bool visible) override {
    state()[control].visible = visible;
    m_frame.pushState();
  }
  // Returns null when the control is unknown or is neither a Choice nor a Combo, so callers have
  // to check. The result belongs to this adapter and must not be deleted by the caller.
  ChoiceList* choice(std::string_view control) override {
    ControlState* state = this->state().find(control);
    if (state == nullptr || (state->kind != ControlKind::Choice && state->kind != ControlKind::Combo)) return nullptr;
    auto found = m_choices.find(control);
    if (found == m_choices.end()) {
      // The wrapper is made on the first request and kept, so the same name gives the same pointer
      // as long as the adapter lives. The key is copied into a string only here; the lookup above
      // works on the view itself.
      found = m_choices.emplace(std::string(control), std::make_unique<PushingChoice>(*state, m_frame)).first;
    }
    return found->second.get();
  }
  // At most one frame shows: showing this one hides the others.
  void setVisible(bool visible) override {
    // Showing goes through the dialog's state because it concerns the other frames too, while
    // hiding touches this frame's flag alone. Either way the dialog pushes its frames afterwards,
    // not just this one.
    if (visible) {
      m_dialog.state().showOnly(m_frame.slot());
    } else {
      state().visible = false;
    }
    m_dialog.pushFrames();
  }
  bool visible() const override { return state().visible; }
  void setTag(int tag) override { state().tag = tag; }

 private:
  // Const, yet it returns a state that can be changed: the adapter holds no state of its own and
  // only passes on the frame's.
  FrameState& state() const { return m_frame.state(); }

  TObjekt_Eigenschaften& m_dialog;
  PropertyFrame& m_frame;
  std::map<std::string, std::unique_ptr<PushingChoice>, std::less<>> m_choices;
};

}  // namespace

// One dialog instance behind the port: the global one (not owned) or a
// temporary one (owned).
class PropertiesDialogAdapter final : public ObjectDialog {
 public:
  // For a temporary dialog, `dialog` must refer to the object that `owned` holds. With the default
  // null the dialog belongs to someone else and has to outlive the adapter.
  PropertiesDialogAdapter(Form1& window, DialogHost& host, TObjekt_Eigenschaften& dialog,
                          std::unique_ptr<TObjekt_Eigenschaften> owned = nullptr)
      : m_window(window), m_host(host), m_dialog(dialog), m_owned(std::move(owned)) {}

  TObjekt_Eigenschaften& dialog() const { return m_dialog; }

  // Null has two causes: the name belongs to no slot, or this dialog has no frame in that slot.
  // Otherwise the slot's adapter is made once and handed out again on later calls.
  ObjectDialogFrame* frame(std::string_view name) override {
    // Left unset on purpose: it is read only after frameSlotByName has returned true.
    FrameSlot slot;
    if (!frameSlotByName(name, &slot)) return nullptr;
    PropertyFrame* frame = m_dialog.frame(slot);
    if (frame == nullptr) return nullptr;
    auto& adapter = m_frames[static_cast<std::size_t>(slot)];
    if (!adapter) adapter = std::make_unique<FrameAdapter>(m_dialog, *frame);
    return adapter.get();
  }
  void place(DialogPlacement placement) override {
    if (placement == DialogPlacement::MousePosition) {
      m_host.placeAtCursor(m_dialog);
    } else {
      PlaceDialog(m_dialog, &m_window, -1, -1);
    }
  }
  int showModal() override { return m_dialog.runModal(); }
  bool isShowing() const override { return m_dialog.running(); }

 private:
  Form1& m_window;
  DialogHost& m_host;
  TObjekt_Eigenschaften& m_dialog;
  // Declared before m_frames, so it is destroyed after them: the frame adapters refer to the
  // dialog and must go first.
  std::unique_ptr<TObjekt_Eigenschaften> m_owned;
  std::array<std::unique_ptr<FrameAdapter>, kFrameSlotCount> m_frames;
};

// Starts with the program's catalogue. makeDialog reads the pointer each time, so a later
// setFrameCatalogue reaches only the dialogs made after it.
MainWindowDialogHost::MainWindowDialogHost(Form1& window) : m_window(window), m_catalogue(&standardFrameCatalogue()) {}

MainWindowDialogHost::~MainWindowDialogHost() {
  // The adapters name the dialog: they go first.
  m_globalAdapter.reset();
  // The dialog is a child of the window as well. Deleting it here takes it out of the window's
  // children, so the window does not delete it a second time.
  m_dialog.reset();
}

// Builds both the application's dialog and the temporary ones, so they share editor, catalogue and
// runner. The runner captures this host, so no dialog made here may be run after the host is gone.
std::unique_ptr<TObjekt_Eigenschaften> MainWindowDialogHost::makeDialog() {
  auto dialog = std::make_unique<TObjekt_Eigenschaften>(m_window.editor(), *this, *m_catalogue, &m_window);
  dialog->setRunner([this](TObjekt_Eigenschaften& shown) { return m_window.runDialog(shown); });
  return dialog;
}

TObjekt_Eigenschaften* MainWindowDialogHost::applicationDialog() {
  if (!m_dialog) m_dialog = makeDialog();
  return m_dialog.get();
}

// Looks at m_dialog directly instead of calling applicationDialog(), so that asking does not
// create the dialog. Temporary dialogs are not counted.
bool MainWindowDialogHost::propertiesDialogShown() const {
  return m_dialog != nullptr && m_dialog->running();
}

void MainWindowDialogHost::showComponentList() {
  m_window.contactMirrorCommands().ShowBauteilliste(nullptr);
}

// `text` goes in as the field's first value and comes back changed only on kModalOk. When the
// prompt is missing or was not accepted, the result is kModalClosed and the caller's text stays as
// it was.
int MainWindowDialogHost::promptText(int mode, std::string& text) {
  TTextchange* prompt = m_window.smallWindows().Textchange;
  if (prompt == nullptr) return kModalClosed;
  prompt->mode = mode;
  prompt->Edit1->setValue(text, false);
  if (m_window.runDialog(*prompt) != QDialog::Accepted) return kModalClosed;
  text = prompt->Edit1->text();
  return kModalOk;
}

void MainWindowDialogHost::eraseHoverOutline() {
  m_window.eraseHoverOutline();
}

void MainWindowDialogHost::placeAtCursor(QWidget& dialog) {
  PlaceDialogAtCursor(dialog, &m_window);
}

// Page 0 is the project tree, the page Form1::ShowProjectPage selects. Without a page control the
// project tree counts as visible.
bool MainWindowDialogHost::projectTreeVisible() const {
  return m_window.PageControl1 == nullptr || m_window.PageControl1->currentIndex() == 0;
}

void MainWindowDialogHost::setLibraryChanged(std::uint8_t kind, void* object) {
  // Raised for every kind and before the early returns below, so the flag is set even when nothing
  // is written to the database.
  m_window.LibraryChanged = 1;
  // A library component's values live in its library row: written there now, as the component editor's
  // take-over writes them, or they would be gone at the next start. Only a component whose data were read
  // from the library is written (its data column would otherwise be emptied).
  auto* component = kind == SelectionKinds::Component ? static_cast<Bauteildefinition*>(object) : nullptr;
  // `object` is cast only when the kind says it is a component; for any other kind the pointer is
  // null and the work ends here.
  if (component == nullptr || (static_cast<std::uint32_t>(component->favourite) & kLibraryDataLoaded) == 0) return;
  LibraryDatabase& library = m_window.library();
  // Without a database the error is shown and the row stays unwritten, while LibraryChanged
  // remains set.
  if (!library.databaseAvailable()) {
    library.ShowDatabaseError(3);
    return;
  }
  const std::uint8_t columns =
      kComponentName | kComponentGroupId | kComponentMakerId | kComponentChanged | kComponentData;
  library.SaveComponentToDatabase(columns, component, false, IsFavourite(component->favourite), 0);
}

// The captions keep the order of the tabs, so entry i belongs to page i. A hidden bar gives an
// empty list, just as Form1::shownSymbolPage gives -1 for it.
std::vector<std::string> MainWindowDialogHost::symbolPageCaptions() const {
  std::vector<std::string> captions;
  const QTabBar* tabs = m_window.SymTab;
  if (tabs == nullptr || tabs->isHidden()) return captions;
  for (int i = 0; i < tabs->count(); ++i) captions.push_back(fromWidgetText(tabs->tabText(i)));
  return captions;
}

// Runs the same command as the editing bar's pen button; the request value tells it that the call
// comes from the wire frame.
void MainWindowDialogHost::newPenForWireType() {
  m_window.objectCommands().ToolButton7Click(ObjectCommands::PenRequest::FromWireFrame);
}

void MainWindowDialogHost::newWireTypeForConnection() {
  m_window.objectCommands().NeueLeitung1Click(true);
}

void MainWindowDialogHost::busbarFromPointFrame(bool editChosen) {
  m_window.objectCommands().NeueSammelschine1Click(editChosen ? ObjectCommands::BusbarRequest::EditChosen
                                                              : ObjectCommands::BusbarRequest::NewFromPointFrame);
}

void MainWindowDialogHost::fillTerminalUsage(TableModel& table, Klemmendefinition* strip) {
  // A null strip, or one without an owner, gives a null first sheet, and the table is still filled
  // with those values. The sheet comes from the strip's owner, not from the sheet currently shown.
  EditorState& editor = m_window.editor();
  Blattdefinition* firstSheet = strip != nullptr && strip->owner != nullptr ? strip->owner->sheets : nullptr;
  // The plan's order: the current form sorts by number and level, the older by designation.
  const bool newForm = editor.project != nullptr && editor.project->terminalPlanMode == 1;
  FillKlemmenTabelle(editor, table, firstSheet, strip, newForm);
}

// Only the low eight bits of `columns` reach the library: 0x101 would arrive as 0x01. Column flags
// passed here must therefore fit into one byte.
void MainWindowDialogHost::saveSymbolToDatabase(const Symboldefinition& definition, std::uint32_t columns) {
  // The database writes the record's fields; it changes none of them.
  m_window.library().SaveSymbolToDatabase(static_cast<std::uint8_t>(columns),
                                          const_cast<Symboldefinition*>(&definition), false, false, 0);
}

// Null means either that no picture came back or that loading failed. The project is marked as
// modified only for a real picture, and no std::exception from the load or the marking reaches the
// calling dialog.
Bilddefinition* MainWindowDialogHost::loadJpegPicture() {
  try {
    Bilddefinition* picture = m_window.objectCommands().LoadJpegPicture();
    if (picture != nullptr && m_window.editor().undoHistory) m_window.editor().undoHistory->MarkModified();
    return picture;
  } catch (const std::exception& error) {
    // An unreadable or damaged file adds nothing; it is reported as the
    // menu command reports it.
    showEscapedException(currentUiServices(), error);
    return nullptr;
  }
}

// Passes on the rows alone. Nothing is caught here, so an exception from reading goes to the
// caller, unlike in loadJpegPicture.
TextTableCells MainWindowDialogHost::readTextTable(const std::string& path, std::uint32_t columnMask,
                                                   std::uint32_t blankMask) {
  return ReadTextTable(path, columnMask, blankMask).rows;
}

// The name comes from the font currently set on the sheet view's canvas; without a view it is
// empty.
std::string MainWindowDialogHost::sheetFontName() const {
  return m_window.PaintBox1 != nullptr ? m_window.PaintBox1->canvas().font().name() : std::string();
}

// Returns the dialog's own result code, so callers compare it with QDialog::Accepted, as
// importPlaceholderTable does.
int MainWindowDialogHost::runToolDialog(QDialog& dialog) {
  CentreOnWindow(dialog, &m_window);
  return m_window.runDialog(dialog);
}

TAuswahl* MainWindowDialogHost::gridChoice() {
  // While a symbol is edited the list also holds the editor's fine steps ("0,2mm", "0,5mm"): its positions are no
  // start grids, and the options dialog shows its own list of them.
  if (m_window.EditMode == 1) return nullptr;
  return m_window.Raster;
}

// Paints at once, within the call, whereas Form1::RequestRepaint queues a single paint for later.
void MainWindowDialogHost::repaintSheet() {
  m_window.PaintBox1Paint(nullptr);
}

std::vector<LibraryGroupEntry> MainWindowDialogHost::libraryGroups() const {
  std::vector<LibraryGroupEntry> entries;
  for (const Gruppendefinition* group = m_window.library().groups(); group != nullptr; group = group->next) {
    entries.push_back({group->id, group->name, group->art});
  }
  return entries;
}

int MainWindowDialogHost::libraryChangeCounter() const {
  return m_window.LibraryChangeCounter;
}

// The symbol is both the target and the source of the key: its own objectId selects the drawing,
// so it must be set before the call.
void MainWindowDialogHost::loadSymbolDrawing(Symboldefinition& symbol) {
  m_window.library().LoadSymbolFromDatabase(&symbol, symbol.objectId);
}

bool MainWindowDialogHost::importPlaceholderTable(TableModel& table) {
  // Creation happens in two stages: the import object on the first call, the TS7Import dialog only
  // when the import first asks its questions. Until then s7Import() stays null.
  if (m_placeholderImport == nullptr) {
    m_placeholderImport = std::make_unique<PlaceholderListImport>([this](TS7ImportState& values) {
      if (m_s7Import == nullptr) m_s7Import = std::make_unique<TS7Import>(&m_window);
      m_s7Import->load(values);
      // The answers are taken over only after the dialog was accepted. Otherwise the callback
      // returns false and apply() is not run.
      if (runToolDialog(*m_s7Import) != QDialog::Accepted) return false;
      m_s7Import->apply(values);
      return true;
    });
  }
  return m_placeholderImport->STextListe1LadenClick(table);
}

// The adapter keeps a reference to the application's dialog. That holds because m_dialog, once
// made, is not replaced before the destructor, which resets the adapter first.
ObjectDialog* MainWindowDialogHost::globalDialog() {
  TObjekt_Eigenschaften* dialog = applicationDialog();
  if (dialog == nullptr) return nullptr;
  if (!m_globalAdapter) m_globalAdapter = std::make_unique<PropertiesDialogAdapter>(m_window, *this, *dialog);
  return m_globalAdapter.get();
}

std::unique_ptr<ObjectDialog> MainWindowDialogHost::temporaryDialog() {
  std::unique_ptr<TObjekt_Eigenschaften> dialog = makeDialog();
  // Taken before the pointer is moved. The move hands over ownership only; the dialog stays at its
  // address, so the reference remains valid inside the adapter, which deletes the dialog when the
  // caller drops it.
  TObjekt_Eigenschaften& shown = *dialog;
  return std::make_unique<PropertiesDialogAdapter>(m_window, *this, shown, std::move(dialog));
}

int MainWindowDialogHost::EditObjectProperties(ObjectDialog& dialog, std::uint8_t selectionKind,
                                               void* selectionObject) {
  return editProperties(dialog, selectionKind, selectionObject, ObjectOrigin::Project);
}

int MainWindowDialogHost::EditLibraryObjectProperties(ObjectDialog& dialog, std::uint8_t selectionKind,
                                                      void* selectionObject) {
  return editProperties(dialog, selectionKind, selectionObject, ObjectOrigin::Library);
}

int MainWindowDialogHost::editProperties(ObjectDialog& dialog, std::uint8_t selectionKind, void* selectionObject,
                                         ObjectOrigin origin) {
  auto* adapter = dynamic_cast<PropertiesDialogAdapter*>(&dialog);
  // Only adapters made by this host's port carry a real dialog. Any other ObjectDialog is answered
  // as a cancel, without editing anything.
  if (adapter == nullptr) return kDialogCancel;
  // The commands set the window's selection before they call; the pair
  // given here is the one to edit.
  SelectionState selection = m_window.editor().selection;
  // `selection` is a local copy, so putting the given pair into it leaves the window's own
  // selection as it is.
  selection.kind = selectionKind;
  selection.object = selectionObject;
  // The kd:: is needed: inside the class the member EditObjectProperties hides the free function
  // of that name. Its bool becomes the port's result, true giving kDialogOk and false
  // kDialogCancel.
  const bool written = kd::EditObjectProperties(m_window.editor(), *this, selection, &adapter->dialog(), origin);
  return written ? kDialogOk : kDialogCancel;
}

// Asks the catalogue rather than a dialog, so the check creates none. Form1::toolWaitsForDialog
// relies on it to keep the text box, picture and table tools disabled while their frame is absent.
bool MainWindowDialogHost::hasFrame(std::string_view name) const {
  FrameSlot slot;
  return frameSlotByName(name, &slot) && m_catalogue->has(slot);
}

}  // namespace kd
