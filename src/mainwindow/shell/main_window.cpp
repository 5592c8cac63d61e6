#include "mainwindow/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <exception>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "controls/input/t_suchfeld.h"
#include "geometry/geometry_hooks.h"
#include "geometry/object_outline.h"
#include "library/definition_editing.h"
#include "library/edit_take_over.h"
#include "library/library_database.h"
#include "lists/export_plugin_binding.h"
#include "mainwindow/commands/edit_tabs.h"
#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/tree_deletion.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/editor/sheet_menus.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/program_resources.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/shell/splitter_bar.h"
#include "mainwindow/shell/startup_steps.h"
#include "mainwindow/shell/window_keys.h"
#include "mainwindow/windows/component_panel.h"
#include "mainwindow/windows/small_windows.h"
#include "model/settings_file.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/printers.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/printing.h"
#include "render/sheet_content_layers.h"
#include "render/sheet_renderer.h"

namespace kd {

Form1::Form1(QWidget* parent)
    : QMainWindow(parent),
      m_metrics(std::make_unique<QtTextMetrics>()),
      m_editor(std::make_unique<EditorState>()),
      m_sheetTabs(std::make_unique<SheetTabCommands>(*m_editor, *this)),
      m_printers(std::make_unique<QtPrinters>()),
      m_progress(steadyMillis()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Kordala"));
  QFont windowFont(QStringLiteral("MS Sans Serif"));
  windowFont.setPixelSize(11);
  setFont(windowFont);
  setMinimumSize(830, 600);
  resize(830, 619);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // The border of the tree panel starts where the start placement puts it
  // in the designed client width (the object bar starts at the left edge).
  SplitRatio = 830.0F / static_cast<float>(SplitterStartX(830, 0));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(client);
  client->installEventFilter(this);

  buildActions();
  buildToolBars();
  buildEditingBar();
  buildMenus();
  buildCentralArea();
  buildStatusBar();

  m_drawServices.textReference.display = m_metrics.get();
  m_drawServices.textReference.screenFont.setName("Arial");
  m_drawServices.editor = m_editor.get();
  m_drawServices.undo = m_editor->undoHistory.get();
  wireListTables();
  m_ownLayers = std::make_unique<SheetContentLayerSet>(*m_editor, m_drawServices);
  m_ownLayers->setTitleCounters(&m_titleCounters);
  useContentLayers(m_ownLayers.get());

  wireEditorState();
  // The model's geometry, once, as soon as the editor state and the symbol
  // page bar exist.
  // Boxes remade by undo measure with the sheet view's font, as a drop does.
  installGeometryHooks(
      *m_editor, *m_metrics, [this] { return std::max<std::int32_t>(0, SymTab->currentIndex()); },
      [this]() -> Font& { return PaintBox1->canvas().font(); });
  wireSheetEditor();
  wireContextMenus();
  wireSheetDrop();
  wireWindowKeys();
  m_dialogHost = std::make_unique<MainWindowDialogHost>(*this);
  m_objectCommands = std::make_unique<ObjectCommands>(*m_editor, m_dialogHost.get());
  // The boxed drawing tools show the text-box, picture and table frames
  // through the same port as the commands.
  m_sheetEditor->services().dialogs = m_dialogHost.get();
  m_fileCommands = std::make_unique<FileCommands>(*m_editor);
  m_library = std::make_unique<LibraryDatabase>(*m_editor);
  m_manufacturerNames = MakeLibraryManufacturerLookup(*m_library);
  m_listHooks = MakeProgramListHooks(*m_editor, m_manufacturerNames, *m_metrics,
                                     [this]() -> const Font& { return PaintBox1->canvas().font(); });
  m_smallWindows = std::make_unique<SmallWindows>();
  m_smallWindows->Errliste = new TErrliste(this);
  m_smallWindows->Ausrichtung = new TAusrichtung(*m_editor, this);
  settingsPath = settingsFilePath();
  constructionSteps();
  wireDefinitionEditing();
  wireComponentEditing();
  wireCommandServices();
  addCommandFeatures();
  refreshBindings();

  m_layoutReady = true;
  FormResize();
}

Form1::~Form1() {
  qApp->removeEventFilter(m_keyPreview);
  if (m_sheetEditor) m_sheetEditor->services().dialogs = nullptr;
  // The panel's fields may still report an edit while they go.
  m_componentPanel.reset();
  SBauteil1 = nullptr;
  m_dialogHost.reset();
  // The editor state's observers are widgets of this window: cut the links
  // before the widgets go.
  PaintBox1->removeEventFilter(this);
  m_editor->window = nullptr;
  m_editor->PListe = nullptr;
  m_editor->BListe = nullptr;
  m_editor->TeilListe = nullptr;
  m_editor->Tab = nullptr;
  m_editor->Stiftliste = nullptr;
  m_editor->Leitungsliste = nullptr;
  m_editor->Klemmliste = nullptr;
  m_editor->SymStifte = nullptr;
  m_editor->FreeProject(&m_editor->editingProject);
}

void Form1::constructionSteps() {
  // The editing project holds the sheets of the definition editors.
  if (!m_editor->editingProject) m_editor->editingProject = m_editor->AllocProjekt();
  setAcceptDrops(true);
  DisplayDpi = displayPixelsPerInch();
  // Cursor pictures are a nicety: without them the standard cursors stay.
  try {
    RegisterProgramCursors();
  } catch (const std::exception&) {
  }
  for (TBaum* tree : {PListe, BListe, TeilListe}) tree->setDragCursor(3);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive && applicationActivated) applicationActivated();
  });
}

void Form1::wireEditorState() {
  EditorState& state = *m_editor;
  TAuswahl* fields[4] = {Stiftliste, Leitungsliste, Klemmliste, SymStifte};
  for (int index = 0; index < 4; ++index) {
    m_choiceAdapters[index] = std::make_unique<TAuswahlChoices>(*fields[index]);
  }
  state.Stiftliste = m_choiceAdapters[0].get();
  state.Leitungsliste = m_choiceAdapters[1].get();
  state.Klemmliste = m_choiceAdapters[2].get();
  state.SymStifte = m_choiceAdapters[3].get();
  state.PListe = PListe;
  state.BListe = BListe;
  state.TeilListe = TeilListe;
  state.Tab = Tab;
  state.window = this;
  InitRenderContext(&ViewContext, &PaintBox1->canvas(), nullptr, nullptr, state.project.get());
}

// --- bindings ---

void Form1::refreshBindings() {
  for (QAction* item : m_items) {
    const QByteArray handler = item->property("handler").toByteArray();
    const bool wanted = item->property("wanted").toBool();
    const bool noHandlerLeaf = item->property("noHandler").toBool();
    bool enabled = wanted;
    if (!handler.isEmpty()) enabled = wanted && m_bindings.isBound(handler.toStdString());
    if (noHandlerLeaf || toolWaitsForDialog(item)) enabled = false;
    if (item->property("proxyOf").isValid()) continue;  // follows its action
    item->setEnabled(enabled);
    if (auto* control = qobject_cast<QWidget*>(item->property("control").value<QObject*>())) {
      control->setEnabled(enabled);
    }
  }
}

QAction* Form1::findItem(const QString& name) const {
  const auto found = m_itemsByName.find(name);
  return found != m_itemsByName.end() ? found->second : nullptr;
}

QAction* Form1::action(const char* name) const {
  return findItem(QString::fromLatin1(name));
}

QMenu* Form1::popupMenu(int number) const {
  return (number >= 1 && number <= 3) ? m_popupMenus[number - 1] : nullptr;
}

void Form1::triggerItem(QAction* item) {
  const QByteArray handler = item->property("handler").toByteArray();
  if (handler.isEmpty()) return;
  const std::string name = item->objectName().toStdString();
  const std::string caption = toUtf8(fromCaption(item->text()));
  const QByteArray command = item->property("command").toByteArray();
  CommandSender sender{name, item->property("tag").toInt(), caption};
  sender.command = std::string_view(command.constData(), static_cast<std::size_t>(command.size()));
  sender.tree = menuTree();
  m_bindings.invoke(handler.toStdString(), sender);
}

TreeControl* Form1::menuTree() const {
  QObject* origin = m_popupMenus[1]->property(TBaum::kPopupComponent).value<QObject*>();
  return origin == PListe ? PListe : origin == BListe ? BListe : origin == TeilListe ? TeilListe : nullptr;
}

// --- EditorWindowObserver ---

void Form1::ShowStatusText(int panel, const std::string& text) {
  if (panel >= 0 && panel < 4) statusPanels[panel]->setText(fromUtf8(text));
}

void Form1::SetCommandEnabled(EditorCommand command, bool enabled) {
  static const std::map<EditorCommand, const char*> kNames{
      {EditorCommand::Speichern, "Speichern"}, {EditorCommand::Rueckgaengig, "Rueckgaengig"},
      {EditorCommand::Redo, "Redo"},           {EditorCommand::Cut, "Cut"},
      {EditorCommand::Kopieren, "Kopieren"},   {EditorCommand::Delete, "Delete"},
      {EditorCommand::Group, "Group"},         {EditorCommand::UnGroup, "UnGroup"},
      {EditorCommand::Paste, "Paste"},
  };
  QAction* item = action(kNames.at(command));
  if (item == nullptr) return;
  item->setProperty("wanted", enabled);
  const QByteArray handler = item->property("handler").toByteArray();
  item->setEnabled(enabled && m_bindings.isBound(handler.toStdString()));
}

void Form1::RequestRepaint() {
  // Never render inside a model or undo callback: one render, queued.
  if (m_repaintQueued) return;
  m_repaintQueued = true;
  QTimer::singleShot(0, this, [this] {
    m_repaintQueued = false;
    PaintBox1Paint(nullptr);
  });
}

void Form1::SetCaption(const std::string& caption) {
  setWindowTitle(fromUtf8(caption));
}

void Form1::TabChange() {
  // The tab bar and the model report a change after the selection moved;
  // the view still shows the tab left, so its state is stored first.
  m_sheetTabs->TabChanging();
  m_sheetTabs->TabChange();
}

void Form1::repaintSheet() {
  // Every tab change ends here: the view's context follows the current
  // sheet, and nothing of the sheet left stays hovered or outlined.
  if (m_sheetEditor) m_sheetEditor->forgetHover();
  EditorState& state = *m_editor;
  ViewContext.project = state.project.get();
  ViewContext.anlage = state.currentInstallation;
  ViewContext.sheet = state.currentSheet;
  PaintBox1Paint(nullptr);
}

void Form1::PopupMenu3Popup() {
  const EditorState::TabMenuState menu = m_editor->PopupMenu3Popup();
  for (QAction* item : m_popupMenus[2]->actions()) {
    if (item->property("handler").toByteArray() != "Blattschlieen1Click") continue;
    const QByteArray command = item->property("command").toByteArray();
    if (command.isEmpty()) item->setEnabled(menu.closeSelected);
    if (command == cmd::kCloseInstallationSheets) item->setEnabled(menu.closeInstallation);
  }
}

void Form1::leavingSheet() {
  if (m_sheetEditor) m_sheetEditor->leaveSheet();
}

void Form1::ProjectFreeing() {
  contactMirrorCommands().closeIfGone(true);
}

void Form1::ProjectSaving() {
  if (m_sheetEditor) m_sheetEditor->leaveSheet();
  // A value still being typed (a save from a tool button leaves the focus
  // in its field) is part of what is saved.
  ReportFocusedFieldsChange();
}

void Form1::setViewScroll(int x, int y) {
  ScrollX = x;
  ScrollY = y;
}

int Form1::shownSymbolPage() const {
  return SymTab->isHidden() ? -1 : SymTab->currentIndex();
}

void Form1::setItemWanted(const char* name, bool wanted) {
  QAction* item = action(name);
  if (item == nullptr) return;
  item->setProperty("wanted", wanted);
  const QByteArray handler = item->property("handler").toByteArray();
  item->setEnabled(wanted && (handler.isEmpty() || m_bindings.isBound(handler.toStdString())) &&
                   !toolWaitsForDialog(item));
}

// The text box, picture and table tools ask the properties dialog's frame
// before they create anything: without that frame they stay disabled.
bool Form1::toolWaitsForDialog(const QAction* item) const {
  if (item->property("handler").toByteArray() != "AuswahlClick") return false;
  const char* frame = nullptr;
  switch (item->property("tag").toInt() & 0xFF) {
    case Tool::Textbox:
      frame = kFrameTextbox;
      break;
    case Tool::Bild:
      frame = kFrameBild;
      break;
    case Tool::Tabelle:
      frame = kFrameTabelle;
      break;
    default:
      return false;
  }
  const ObjectDialogPort* port = m_objectCommands == nullptr ? nullptr : m_objectCommands->port();
  return port == nullptr || !port->hasFrame(frame);
}

void Form1::ShowProjectPage() {
  PageControl1->setCurrentIndex(0);
}

void Form1::PageControl1Change() {
  TBaum* trees[3] = {PListe, BListe, TeilListe};
  const int page = PageControl1->currentIndex();
  if (page >= 0 && page < 3) trees[page]->setFocus();
}

// --- SettingsObserver ---

void Form1::showRecentFiles(const StringList& recentFiles) {
  for (int index = 0; index < 5; ++index) {
    QAction* item = findItem(QStringLiteral("Open%1").arg(index + 1));
    if (item == nullptr) continue;
    const bool present = static_cast<std::size_t>(index) < recentFiles.count() && !recentFiles[index].empty();
    // Paths are the system's bytes (UTF-8).
    item->setText(present ? asCaption(fromUtf8(recentFiles[index])) : QStringLiteral("Frei"));
    item->setVisible(present);
  }
}

void Form1::setGridIndex(int index) {
  Raster->setIndex(index);
}

void Form1::setToolButtonDown(SettingsToolButton button, bool down) {
  static const std::map<SettingsToolButton, const char*> kNames{
      {SettingsToolButton::Gitter, "Gitter"},     {SettingsToolButton::OB_Fang, "OB_Fang"},
      {SettingsToolButton::AutoVerb, "AutoVerb"}, {SettingsToolButton::SizeRahmen, "SizeRahmen"},
      {SettingsToolButton::Link, "Link"},         {SettingsToolButton::ToolButton38, "ToolButton38"},
  };
  if (QAction* item = action(kNames.at(button))) item->setChecked(down);
}

// --- progress ---

void Form1::setProgressClock(MonotonicMillis clock) {
  m_progress = ProgressTimeline(std::move(clock));
}

void Form1::ShowProgress(int value) {
  const ProgressEffect effect = m_progress.update(value);
  if (effect.showBar) {
    ProgressWindow->show();
    ProgressWindow->raise();
  }
  if (effect.setPosition) ProgressWindow->setValue(effect.position);
  if (effect.startHideTimer) Aus->start();
}

void Form1::AusTimer() {
  ProgressWindow->hide();
  Aus->stop();
  m_progress.hidden();
}

// --- events ---

bool Form1::event(QEvent* event) {
  // OnActivate: the tree of the page shown takes the focus; not when a click on the sheet activated the window.
  if (event->type() == QEvent::WindowActivate) {
    PageControl1Change();
    if (m_viewFocusOnActivate) PaintBox1->setFocus(Qt::MouseFocusReason);
    m_viewFocusOnActivate = false;
  }
  return QMainWindow::event(event);
}

void Form1::focusSheetView() {
  // A dialog closed without a window manager to hand the activation back leaves this window inactive. A click on
  // the sheet then activates it, and the activation would give the focus to the tree: Del would ask to delete the
  // tree's marked sheet or group instead of what was clicked.
  if (!isActiveWindow()) {
    m_viewFocusOnActivate = true;
    activateWindow();
  }
  if (!PaintBox1->hasFocus()) PaintBox1->setFocus(Qt::MouseFocusReason);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PaintBox1 && m_sheetEditor != nullptr && sheetViewEvent(event)) return true;
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    FormResize();
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::useContentLayers(SheetContentLayers* layers) {
  m_renderer = std::make_unique<SheetRenderer>(*m_editor, m_drawServices, layers);
  m_renderer->view().alphaBlend = true;
  // View, print and picture export all render through this renderer.
  m_renderer->view().titleCounters = &m_titleCounters;
  wireRendererMessages();
}

void Form1::setPrinters(std::unique_ptr<Printers> printers) {
  m_printers = std::move(printers);
}

}  // namespace kd
