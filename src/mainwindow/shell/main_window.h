// The main window `Form1`: the sheet view with its scroll bars, tool bars and
// sheet tabs on the left, the tree panel with the search field on the right,
// the splitter between them, the status bar, the menus, the context menus,
// the actions and the progress bar.
//
// It builds its widgets from the tables of command_table.h and calls every
// menu item, tool button and action by its handler's name through one
// CommandBindings registry. The features it makes (file, tab, object, tree
// and menu commands, the sheet editor, and those of window_commands.h)
// bind the handlers they declare; an item whose handler is not bound, or
// still waits, stays disabled. The layout, zoom, scroll and progress
// arithmetic is view_layout.h's and progress_timeline.h's; this class
// measures, forwards and applies. The model logic is the editor state's.
//
// Owns the editor state (current project, undo history), the sheet renderer
// with its content layers, the render context of the view, every widget and
// the printers. Implements the editor state's window observer and
// the settings observer. User-interface thread only.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_manager.h"
#include "mainwindow/commands/file_commands.h"
#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/placed_symbol_texts.h"
#include "mainwindow/commands/program_list_hooks.h"
#include "mainwindow/commands/sheet_tab_commands.h"
#include "mainwindow/editor/editor_event.h"
#include "mainwindow/shell/command_table.h"
#include "mainwindow/shell/progress_timeline.h"
#include "mainwindow/shell/view_layout.h"
#include "model/editor_state.h"
#include "platform/core/clipboard_port.h"
#include "platform/core/deferred_messages.h"
#include "render/graph_elements.h"
#include "render/render_context.h"
#include "render/text_codes.h"

class QAction;
class QDialog;
class QKeyEvent;
class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QScrollBar;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolBar;

namespace kd {

class BackImageWidget;
class LibraryDatabase;
class Printers;
class MainWindowDialogHost;
class SmallWindows;
class SheetContentLayers;
class SheetContentLayerSet;
class SheetDrop;
class SheetDropHost;
class SheetEditor;
class SheetMenus;
struct MenuItemValues;
struct SheetMenuValues;
class SheetViewSurface;
class SheetRenderer;
class SheetTabBar;
class SplitterBar;
class TAuswahl;
class TAuswahlChoices;
class TBaum;
class TSetPlatz;
class TSuchfeld;
class ContactMirrorPort;
class DefinitionEditing;
class EditTakeOver;
class EditTabs;
class EditViewPort;
class ComponentPanel;
class TextMetrics;
class ExportPlugin;
class TreeDeletion;
class WindowKeys;
class WindowCommands;
class ToolCommands;
class ContactMirrorCommands;
class DefinitionCommands;
class LibraryCommands;
class ListCommands;
enum class DragTree : std::uint8_t;
enum class KeyFocus : std::uint8_t;

// The sheet view's Qt events (mouse, wheel, keys) as the editor's events:
// the one place they are converted (main_window_editor.cpp).
std::vector<EditorEvent> editorEventsOf(const QEvent& event);

class Form1 final : public QMainWindow, public EditorWindowObserver, public SheetView {
 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  EditorState& editor() { return *m_editor; }
  SheetTabCommands& sheetTabs() { return *m_sheetTabs; }
  const TextMetrics& textMetrics() const { return *m_metrics; }

  // --- bindings ---
  CommandBindings& bindings() { return m_bindings; }
  // Every feature that serves commands of the tables, in the order they were
  // added (which changes nothing: each serves its own names).
  std::vector<CommandFeature*> commandFeatures() const;
  // Re-applies the enabled state of every bound item after handlers were
  // (re)registered.
  void refreshBindings();
  bool toolWaitsForDialog(const QAction* item) const;
  // The action, tool button or menu item with that object name, or null.
  QAction* findItem(const QString& name) const;
  QAction* action(const char* name) const;
  // Every item built from the tables (menus, bars, actions), for tests.
  const std::vector<QAction*>& items() const { return m_items; }
  QMenu* popupMenu(int number) const;  // 1, 2 or 3

  // --- handlers of this window ---
  void FormResize() override;
  // After an undo or redo: a sheet whose extent changed (a title block's
  // height on its editing sheet) is fitted again, as the change itself did.
  void refitChangedSheet();
  void SplitterMoved(int x);
  // The tool bars and the paint area for the kind of the current sheet;
  // returns the zoom to use (adjusted to a changed fit zoom).
  float SetEditMode(bool force, float zoom) override;
  void SetZoomAndScroll(int anchorX, int anchorY, float zoom, bool repaint) override;
  // The tab menu `PopupMenu3` is about to show: its closing items follow
  // the selected tab.
  void PopupMenu3Popup();
  // The sheet view's menu `PopupMenu1` and the trees' `PopupMenu2` are
  // about to show: their items follow the selection or the marked element
  // (main_window_menus.cpp).
  void PopupMenu1Popup();
  void PopupMenu2Popup();
  void HorChange();
  void VerChange();
  // Null sender: render the current sheet anew, then show it; otherwise only
  // show the back image.
  void PaintBox1Paint(QObject* sender);
  void AusTimer();
  void PageControl1Change();
  // A click on the sheet view: the view takes the keyboard focus, also in a
  // window that was not active.
  void focusSheetView();

  // The work the start-up window does for this window while it waits
  // between its steps (startup_warm_up.cpp), in pieces of a few tens of
  // milliseconds: the font faces, the widgets as the first showing finds
  // them, the renderer's kept fonts and shapes at the view's and the
  // picture export's scales. Touches neither the editor state nor the
  // project.
  std::vector<std::function<void()>> startupWarmUp();
  // Reads the project at `path` into a state of its own, without a word to
  // the user, and draws its first sheet off the screen as the view will:
  // the start-up does this while it waits for the step that opens that
  // project, so that its first render finds Qt's fonts made. Nothing of the
  // window or its editor state changes.
  void drawFirstProjectAhead(const std::string& path);

  // --- EditorWindowObserver ---
  void ShowStatusText(int panel, const std::string& text) override;
  void SetCommandEnabled(EditorCommand command, bool enabled) override;
  void RequestRepaint() override;
  void ShowProgress(int value) override;
  void SetCaption(const std::string& caption) override;
  void TabChange() override;
  void LeavingShownSheet() override { leavingSheet(); }
  void ProjectFreeing() override;
  void ProjectSaving() override;
  void ShowProjectPage() override;
  // Open an edit tab (main_window_editing.cpp).
  void EditSchriftfeld(Schriftfelddefinition* titleBlock) override;
  void EditSymbol(Symboldefinition* symbol, std::uint8_t origin, SymbolListendefinition* startedFrom) override;
  // --- SheetView ---
  float viewZoom() const override { return Zoom; }
  int viewScrollX() const override { return ScrollX; }
  int viewScrollY() const override { return ScrollY; }
  void setViewScroll(int x, int y) override;
  void setScrollReady(bool ready) override { ScrollReady = ready; }
  int shownSymbolPage() const override;
  void setItemWanted(const char* name, bool wanted) override;
  void repaintSheet() override;
  void leavingSheet() override;
  int SaveProjectAs(bool asTemplate) override;
  // The error list "Fehler in den Daten" (`TErrliste`), shown modally.
  void showLoadErrors(const StringList& lines) override;
  // --- SettingsObserver ---
  void showRecentFiles(const StringList& recentFiles) override;
  void hideCurrentRecentFile() override;
  void setGridIndex(int index) override;
  void setToolButtonDown(SettingsToolButton button, bool down) override;

  // --- view state (pixels; zoom in pixels per 0.1 mm) ---
  float Zoom = -1.0F;
  int OriginX = 0;
  int OriginY = 0;
  int ScrollX = 0;
  int ScrollY = 0;
  // The unrounded scroll position of the last fit-zoom rescale: the next one
  // starts from it while the view still stands there.
  double RescaledScrollX = 0.0;
  double RescaledScrollY = 0.0;
  bool ScrollReady = true;
  float SplitRatio = 0.0F;
  std::uint8_t EditMode = 0;
  RenderContext ViewContext;

  // --- controls ---
  BackImageWidget* PaintBox1 = nullptr;
  SheetTabBar* Tab = nullptr;
  QTabBar* SymTab = nullptr;
  QWidget* StatusBar1 = nullptr;
  QLabel* statusPanels[4] = {};
  QScrollBar* Hor = nullptr;
  QScrollBar* Ver = nullptr;
  QTabWidget* PageControl1 = nullptr;
  TBaum* PListe = nullptr;
  TBaum* BListe = nullptr;
  TBaum* TeilListe = nullptr;
  TSuchfeld* Suchfeld1 = nullptr;
  QWidget* BLeiste = nullptr;
  QWidget* SBauteil1 = nullptr;
  QTimer* Aus = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QToolBar* ToolBar3 = nullptr;
  QProgressBar* ProgressWindow = nullptr;
  SplitterBar* Splitter = nullptr;
  TAuswahl* Stiftliste = nullptr;
  TAuswahl* Leitungsliste = nullptr;
  TAuswahl* Klemmliste = nullptr;
  TAuswahl* Raster = nullptr;
  TAuswahl* SymStifte = nullptr;
  TAuswahl* SymOption = nullptr;
  QActionGroup* toolGroup = nullptr;

  // --- seams for tests ---
  // The clock of the progress timeline.
  void setProgressClock(MonotonicMillis clock);
  // Draws the sheet's content through `layers` instead of the program's
  // own (null: no content); the window keeps its renderer otherwise.
  void useContentLayers(SheetContentLayers* layers);
  SheetRenderer& renderer() { return *m_renderer; }
  // The printers "Drucken" lists and prints on (the system's unless a test
  // gives others).
  void setPrinters(std::unique_ptr<Printers> printers);
  Printers& printers() { return *m_printers; }
  // How many renders ran (repaint requests are coalesced into one).
  int renderCount() const { return m_renderCount; }
  // How long the view's first render of a sheet and its latest render took,
  // in milliseconds (0 before the first).
  double firstSheetRenderMillis() const { return m_firstSheetRenderMillis; }
  double lastRenderMillis() const { return m_lastRenderMillis; }
  // The object commands (new records through the properties dialog,
  // pictures, owner and busbar-point commands) and their hooks.
  ObjectCommands& objectCommands() { return *m_objectCommands; }
  // The properties dialog's port (not owned; it must outlive the window or
  // be reset first). A command that needs a frame of the dialog, and its
  // items, wait until a port with that frame is set.
  void setObjectDialogPort(ObjectDialogPort* port);
  // The window's services to the dialogs, and the port over the properties
  // dialog that the window sets for itself when it is made.
  MainWindowDialogHost& dialogHost() { return *m_dialogHost; }
  // Erases the inverted hover outline when it is drawn (before a dialog opens).
  void eraseHoverOutline();
  // Set when a library symbol or component was changed through the
  // properties dialog.
  std::uint8_t LibraryChanged = 0;
  // Raised each time the library manager changed the library's groups; the
  // component frame rebuilds its group and manufacturer lists when it moved.
  std::int32_t LibraryChangeCounter = 0;
  // Called after LibraryChangeCounter rose (a panel that is shown refills).
  std::function<void()> libraryGroupsChanged;
  // Re-applies the items' enabled state after hooks of objectCommands() or
  // sheetMenus() were set (a command waiting for a hook is bound once it is set).
  void rebindObjectCommands();
  // The sheet editor that the sheet view's mouse and keys drive.
  SheetEditor& sheetEditor() { return *m_sheetEditor; }
  // The context menus' values and handlers; set its symbol-choice service,
  // then rebindObjectCommands(), to enable the page and option entries.
  SheetMenus& sheetMenus() { return *m_sheetMenus; }

  // --- files and closing (main_window_files.cpp) ---
  FileCommands& fileCommands() { return *m_fileCommands; }
  LibraryDatabase& library() { return *m_library; }
  // The program's one set of list hooks (program_list_hooks.h) and the
  // library's manufacturer names in it; every list user takes these.
  const ListHooks& listHooks() const { return m_listHooks; }
  const ManufacturerLookup& manufacturerNames() const { return m_manufacturerNames; }
  SmallWindows& smallWindows() { return *m_smallWindows; }
  // Runs a dialog modally and returns its result: exec() unless a test
  // replaced it (tests never block).
  using DialogRunner = std::function<int(QDialog& dialog)>;
  void setDialogRunner(DialogRunner runner);
  int runDialog(QDialog& dialog);
  // The closing sequence (`FormClose`): false when the user kept the
  // window open; otherwise the project is gone, the settings are written
  // and the library is emptied.
  bool FormClose();
  // The path of the settings file the closing sequence writes (tests).
  std::string settingsPath;
  // The display's logical dots per inch (96 offscreen).
  int DisplayDpi = 96;
  // Called whenever the application becomes active (the clipboard check
  // that enables "Einfügen" sets it).
  std::function<void()> applicationActivated;
  // Raises LibraryChangeCounter and tells libraryGroupsChanged.
  void raiseLibraryChangeCounter();

  // --- drops from the trees onto the sheet view (main_window_drop.cpp) ---
  SheetDrop& sheetDrop() { return *m_sheetDrop; }
  // The variant picker, made on the first choice of a variant.
  TSetPlatz* SetPlatz = nullptr;

  // --- the command features of the window side (window_commands.h) ---
  // Printing, options, the project's and the program's small windows.
  WindowCommands& windowCommands() { return *m_windowCommands; }
  // The tools over a sheet and their dialogs.
  ToolCommands& toolCommands() { return *m_toolCommands; }
  // The definition editors' commands and dialogs (title-block choice and
  // settings, symbol properties, pages and options).
  DefinitionCommands& definitionCommands() { return *m_definitionCommands; }
  // The library manager.
  LibraryCommands& libraryCommands() { return *m_libraryCommands; }
  // The list imports and exports.
  ListCommands& listCommands() { return *m_listCommands; }
  // The contact mirror and component lists.
  ContactMirrorCommands& contactMirrorCommands() { return *m_contactMirrorCommands; }

  // --- keys (main_window_keys.cpp) and deletion ---
  WindowKeys& windowKeys() { return *m_windowKeys; }
  // `TForm1::FormKeyUp` for a key released elsewhere (the variant picker).
  void FormKeyUp(QKeyEvent* event);
  // The trees' properties and final deletion.
  TreeDeletion& treeDeletion() { return *m_treeDeletion; }

  // --- the definition editors (main_window_editing.cpp) ---
  // Opening, fitting, cancelling edits and "Markierung als Symbol".
  DefinitionEditing& definitionEditing() { return *m_definitionEditing; }
  // Taking edits over (the take-over button, the editing tabs before a close).
  EditTakeOver& editTakeOver() { return *m_editTakeOver; }
  // The edit tabs' pens, options and pages.
  EditTabs& editTabs() { return *m_editTabs; }
  // `SymTabChange`: another page of the edited symbol is shown.
  void SymTabChange();
  // `SymTab` shows the page names in order, or the single tab "Standard",
  // keeping the tabs whose position is still in use. When the current tab
  // went with the removed ones, tab 0 becomes current and the result is true
  // (the sheet then shows another page and wants a repaint).
  bool showPageTabs(const std::vector<std::string>& names);
  // A new last tab in `SymTab`, made current without a page change of its own.
  void addPageTab(const std::string& name);
  // --- the component editor's panel `SBauteil1` (main_window_component.cpp) ---
  // `SBauteil1BNameChange`: a control of the panel changed; its field of the
  // shown component edit's working copy is written through the undo history.
  void SBauteil1BNameChange(std::string_view control);
  // The shown component edit's working copy in the panel again (after an
  // undo or redo), its page on the edit sheet with it.
  void refreshComponentPanel();

  // --- the export plug-in (main_window_export.cpp) ---
  // `TForm1::LoadExportPlugin`: binds <folder>/libexport.so (empty: the
  // program's folder) and, when the plug-in takes part, shows "Datei" /
  // "Export" with one item per caption (`Tag` 0, 1, ...). `showLabels` (may
  // be empty) shows the start-up window's labels once the library is loaded.
  // Once per run; nothing is reported on failure.
  void LoadExportPlugin(const std::string& folder = std::string(), const std::function<void()>& showLabels = {});
  // Hands out the running numbers of every drawing sheet of `project` (null:
  // the open one).
  void numberRunningCodes(Projektdefinition* project = nullptr);
  ExportPlugin* exportPlugin() const { return m_exportPlugin.get(); }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Construction (main_window_build.cpp).
  void buildActions();
  void buildToolBars();
  void buildEditingBar();
  void buildMenus();
  void buildCentralArea();
  void buildStatusBar();
  void wireEditorState();
  QAction* makeItem(const char* name, const QString& text, const char* handler, unsigned flags, int tag,
                    const char* command = "");
  QToolBar* buildToolBar(const ToolBarSpec& row);
  void bindControl(TAuswahl* field, const ToolSpec& tool);
  void fillMenu(QMenu* menu, const MenuSpec& row);
  // The services the command features need from the window, then the
  // features of the window side, each binding its own commands
  // (main_window_commands.cpp).
  void wireCommandServices();
  void addCommandFeatures();
  // Drops, dpi, cursors, tree drag cursor, editing project, activation hook.
  void constructionSteps();
  void triggerItem(QAction* item);
  // The tree the tree menu was last opened on; null for none.
  TreeControl* menuTree() const;
  ControlSizes controlSizes() const;
  void applyFrameLayout(const FrameLayout& frame);
  void applyDrawingTools();
  void drawHoverOutline();
  // The sheet editor (main_window_editor.cpp).
  class ViewSurface;
  void wireSheetEditor();
  bool sheetViewEvent(QEvent* event);
  void redrawHoverOutline();

  std::unique_ptr<TextMetrics> m_metrics;
  std::unique_ptr<EditorState> m_editor;
  std::unique_ptr<SheetTabCommands> m_sheetTabs;
  ElementDrawServices m_drawServices;
  std::unique_ptr<SheetContentLayerSet> m_ownLayers;
  std::unique_ptr<SheetRenderer> m_renderer;
  std::unique_ptr<Printers> m_printers;
  std::unique_ptr<TAuswahlChoices> m_choiceAdapters[4];
  std::unique_ptr<ObjectCommands> m_objectCommands;
  std::unique_ptr<FileCommands> m_fileCommands;
  std::unique_ptr<LibraryDatabase> m_library;
  ManufacturerLookup m_manufacturerNames;
  ListHooks m_listHooks;
  std::unique_ptr<SmallWindows> m_smallWindows;
  DialogRunner m_dialogRunner;
  bool m_closed = false;
  std::unique_ptr<TAuswahlChoices> m_symOptionChoices;
  std::unique_ptr<SheetViewSurface> m_viewSurface;
  std::unique_ptr<SheetEditor> m_sheetEditor;
  // The command features of the window side (window_commands.h).
  std::vector<std::unique_ptr<CommandFeature>> m_windowFeatures;
  WindowCommands* m_windowCommands = nullptr;
  ToolCommands* m_toolCommands = nullptr;
  DefinitionCommands* m_definitionCommands = nullptr;
  LibraryCommands* m_libraryCommands = nullptr;
  ListCommands* m_listCommands = nullptr;
  ContactMirrorCommands* m_contactMirrorCommands = nullptr;
  CommandBindings m_bindings;
  std::vector<QAction*> m_items;
  std::map<QString, QAction*> m_itemsByName;
  std::map<EditorCommand, bool> m_modelEnabled;
  QMenu* m_popupMenus[3] = {};
  ProgressTimeline m_progress;
  FrameLayout m_frame;
  bool m_layoutReady = false;
  bool m_repaintQueued = false;
  // The sheet view was clicked while the window was not active: the
  // activation that follows leaves the focus with the view.
  bool m_viewFocusOnActivate = false;
  int m_renderCount = 0;
  double m_firstSheetRenderMillis = 0;
  double m_lastRenderMillis = 0;
  // Renders the sheet after a resize that no render of the layout followed.
  QTimer* m_resizeRender = nullptr;
  // The fonts of the zooms a wheel step reaches from the shown one, built in
  // slices while the view waits for input, so that the step's repaint finds
  // them made (main_window_view.cpp).
  QTimer* m_fontPreparation = nullptr;
  std::vector<Font> m_fontsToPrepare;
  float m_fontsNotedAtZoom = -1.0F;
  const void* m_fontsNotedOnSheet = nullptr;  // only compared, never followed
  void prepareFontsSlice();
  // The running numbers "%C" of placed-symbol titles, by title text; every
  // render of a sheet (view, print, picture) sets them back to 0 first.
  TitleCounters m_titleCounters;

  // The list tables on sheets (main_window_lists.cpp): drawn and readied
  // through the program's list hooks in every drawing pass; what their lists
  // report while a sheet is drawn is shown once the event loop is back.
  void wireListTables();
  void wireRendererMessages();
  void holdRenderMessages(std::vector<DeferredMessage> messages);
  void showHeldMessages();
  std::vector<DeferredMessage> m_heldMessages;
  bool m_heldMessagesPosted = false;

  // The context menus (main_window_menus.cpp); made after the sheet editor.
  void wireContextMenus();
  QAction* runtimeItem(QMenu* menu, const MenuItemValues& values, const char* handler, bool checkable);
  void applyAltTextMenu(const SheetMenuValues& values);
  void openObjectInsertMenu();
  std::unique_ptr<SheetMenus> m_sheetMenus;
  QMenu* m_altTextMenu = nullptr;     // child of the window
  std::vector<QAction*> m_pageItems;  // "Bildindex" entries, children of its submenu
  int m_objectInsertTag = 0;          // 1 once "Objekt einfügen" lists every definition

  // The window's keys (main_window_keys.cpp); made after the sheet drop.
  class KeyPreview;
  void wireWindowKeys();
  KeyFocus keyFocus() const;
  // Before another sheet tab becomes current, by mouse or key: a field being
  // typed into (the component panel's) is left, so that its change reaches
  // the edit of the tab it belongs to; the keys then go to the sheet.
  void leaveTextInput();
  // A key at the window's platform window: true when it is used up.
  bool windowKeyEvent(QKeyEvent* event);
  std::unique_ptr<WindowKeys> m_windowKeys;
  std::unique_ptr<TreeDeletion> m_treeDeletion;
  QObject* m_keyPreview = nullptr;  // the KeyPreview, a child of the window

  // Drops from the trees (main_window_drop.cpp); made after the sheet editor.
  class DropHost;
  void wireSheetDrop();
  DragTree dragTreeOf(const QObject* source) const;
  std::unique_ptr<SheetDropHost> m_dropHost;  // a DropHost
  std::unique_ptr<SheetDrop> m_sheetDrop;
  // The contact-mirror window as the sheet editor reaches it.
  void wireContactMirror();
  std::unique_ptr<ContactMirrorPort> m_mirrorPort;
  // Copy, cut and paste over the system clipboard (main_window_clipboard.cpp).
  void wireClipboard();
  std::unique_ptr<ClipboardPort> m_clipboard;
  // The definition editors: the edit tabs' share of the tab switch (element
  // buffer, pens, options, pages) and the widget side of the edit modes.
  class EditPort;
  void wireDefinitionEditing();
  void showEditingTab(Ansichtsdefinition& view);
  void storeEditingTab(Ansichtsdefinition& view);
  void applyEditTools(std::uint8_t mode);
  void layoutEditMode(bool modeChanged);
  // Inserts (fine) or removes "0,2mm" and "0,5mm" in `Raster`, keeping the step.
  void switchGridList(bool fine);
  std::unique_ptr<EditViewPort> m_editPort;
  std::unique_ptr<DefinitionEditing> m_definitionEditing;
  // Decides the tab switch's share, the pens, options and pages listed.
  std::unique_ptr<EditTabs> m_editTabs;
  // The component panel: the component frame over the window's own values.
  void buildComponentPanel(QWidget* client);
  void wireComponentEditing();
  void showComponentPanel(bool shown);
  // Left of the sheet view, from `top`, `height` high.
  void placeComponentPanel(int top, int height);
  void showComponentTab(Bearbeitungsdefinition& editing);
  // `BGruppe` and `BFirma` for the shown component (built again when the
  // library's groups changed since they were built).
  void fillComponentKeyLists();
  std::unique_ptr<ComponentPanel> m_componentPanel;
  std::unique_ptr<EditTakeOver> m_editTakeOver;
  bool m_fillingSymTab = false;

  // The export plug-in's binding (kept for the run).
  std::unique_ptr<ExportPlugin> m_exportPlugin;
  // Last, so that the dialogs it owns go before what they refer to.
  std::unique_ptr<MainWindowDialogHost> m_dialogHost;
};

}  // namespace kd
