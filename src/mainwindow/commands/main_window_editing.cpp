// The main window's side of the definition editors: the view port the edit
// workspace (library/definition_editing.h) opens and fits edits through,
// the widget side of the edit tabs' share of the tab switch (the pages of
// `SymTab`, the component panel), the widget work of the edit modes (tool
// bars, the edit bar `BLeiste` and its masks, the grid list, the paint area)
// and the bindings of the edit commands. Decisions stay in the edit
// workspace, the edit tabs (edit_tabs.h: element buffers, pens, options, new
// pages and options, grid step and tool per mode) and the tab commands.
#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "controls/input/auswahl.h"
#include "controls/input/auswahl_choice_list.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "controls/table/icon_tab.h"
#include "library/definition_editing.h"
#include "library/edit_take_over.h"
#include "library/library_database.h"
#include "library/symbol_properties.h"
#include "mainwindow/commands/edit_tabs.h"
#include "mainwindow/commands/file_commands.h"
#include "mainwindow/commands/object_commands.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/editor/sheet_drop.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/shell/tool_images.h"
#include "mainwindow/windows/small_windows.h"
#include "mainwindow/windows/symbol_properties_dialog.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/cp1252.h"
#include "platform/core/ui_services.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/canvas.h"
#include "platform/qt/qt_text.h"

namespace kd {

namespace {

// The masks of the edit bar's children by edit mode (1 symbol, 2 title
// block, 3 component).
constexpr int kEditBarMask[4] = {0, 0x7FFFF, 0x68FF, 0x6000};

}  // namespace

// Answers from the window's widgets at the moment of each call and caches nothing, so the rooms
// follow the last layout. The window is only referenced here; it creates the port itself in
// wireDefinitionEditing and keeps it in m_editPort.
class Form1::EditPort final : public EditViewPort {
 public:
  explicit EditPort(Form1& window) : m_window(window) {}

  // Worked out from the neighbours' edges, not from PaintBox1's own size. With PageControl1 at x
  // 1000, PaintBox1 at x 30 and Ver 17 wide, the width is 953. The height also gives up SymTab's,
  // because the page tabs sit directly above Tab in a symbol edit.
  ViewRoom symbolRoom() const override {
    const Form1& w = m_window;
    return ViewRoom{w.PageControl1->x() - w.PaintBox1->x() - w.Ver->width(),
                    w.Tab->y() - w.PaintBox1->y() - w.Hor->height() - w.SymTab->height()};
  }
  // The width starts at the right edge of the component panel, so SBauteil1 must have been built
  // before this is asked. A panel at x 0 that is 289 wide, a Ver of 17 and PageControl1 at x 1000
  // leave 694.
  ViewRoom componentRoom() const override {
    const Form1& w = m_window;
    return ViewRoom{w.PageControl1->x() - (w.SBauteil1->x() + w.SBauteil1->width() + w.Ver->width()),
                    w.PaintBox1->height() - w.Hor->height()};
  }
  void selectSheetTab(int index) override { m_window.m_sheetTabs->SelectSheetTab(index); }
  const TextMetrics& textMetrics() const override { return m_window.textMetrics(); }
  // Handed out by reference: a font setting changed for measuring changes the paint box's canvas
  // too.
  Font& measureFont() override { return m_window.PaintBox1->canvas().font(); }
  void repaint() override { m_window.RequestRepaint(); }

 private:
  Form1& m_window;
};

// Needs the editor, library, sheet tabs, sheet drop and the file and object commands to exist
// already, since it fills their hooks. The port is made before the two objects that are
// constructed with it, and both get the library as a plain pointer they don't own.
void Form1::wireDefinitionEditing() {
  m_editTabs = std::make_unique<EditTabs>(*m_editor);
  m_editPort = std::make_unique<EditPort>(*this);
  m_definitionEditing = std::make_unique<DefinitionEditing>(*m_editor, *m_editPort);
  m_definitionEditing->library = m_library.get();
  m_editTakeOver = std::make_unique<EditTakeOver>(*m_editor, *m_editPort);
  m_editTakeOver->library = m_library.get();
  // The properties dialog works on the current tab's edit: a new symbol
  // taken over from another tab (before a close) is shown first.
  m_editTakeOver->editSymbolProperties = [this](Bearbeitungsdefinition& editing) {
    // The tab is found by the address of its edit, because EditSymbolProperties takes no edit and
    // works on the current one. If no tab holds the edit, the answer is false, the same as for a
    // cancelled dialog.
    SheetTabs& tabs = *m_editor->Tab;
    for (int tab = 0; tab < tabs.TabCount(); ++tab) {
      const Ansichtsdefinition* view = tabs.TabView(tab);
      if (view == nullptr || view->editing.get() != &editing) continue;
      if (tab != tabs.SelectedTab()) m_sheetTabs->SelectSheetTab(tab);
      return m_definitionCommands->EditSymbolProperties();
    }
    return false;
  };
  m_fileCommands->takeOverEditingTabs = [this] {
    // A value still being typed in the component panel belongs to its edit:
    // the window's close button and the tool buttons take no focus from it.
    ReportFocusedFieldsChange();
    // FileCommands stops at `cancelled` and saves without a question at `projectEditTakenOver`.
    // The repaint is requested for either result, before the file command goes on.
    const EditTabsTakeOver outcome = m_editTakeOver->TakeOverEditingTabs();
    RequestRepaint();
    return EditingTabsOutcome{outcome.cancelled, outcome.projectEditTakenOver};
  };
  EditingTabHooks& hooks = m_sheetTabs->editingTabs;
  hooks.show = [this](Ansichtsdefinition& view) { showEditingTab(view); };
  hooks.showDrawing = [this] { m_editTabs->activateDrawing(nullptr); };
  hooks.store = [this](Ansichtsdefinition& view) { storeEditingTab(view); };
  // QTabBar emits currentChanged for changes made by code as well as by the user. Code that fills
  // or moves the tabs must therefore hold m_fillingSymTab, or SymTabChange runs in the middle of
  // it.
  connect(SymTab, &QTabBar::currentChanged, this, [this] {
    if (!m_fillingSymTab) SymTabChange();
  });
  m_objectCommands->hooks.editSymbol = [this](Symboldefinition* symbol, std::uint8_t origin,
                                              SymbolListendefinition* placed) { EditSymbol(symbol, origin, placed); };
  m_objectCommands->hooks.loadLibrarySymbol = [this](Symboldefinition* symbol) {
    m_library->LoadSymbolFromDatabase(symbol, symbol->objectId);
  };
  // The pointer leads into the edit itself, so it is valid only as long as that edit exists.
  m_objectCommands->hooks.editingPens = [](Bearbeitungsdefinition& editing) { return &editing.pens; };
  m_sheetDrop->FitBauteilView = [this](Symboldefinition* symbol, SymbolListendefinition* placed, int tab) {
    m_definitionEditing->FitBauteilView(symbol, placed, tab);
  };
}

void Form1::EditSchriftfeld(Schriftfelddefinition* titleBlock) {
  m_definitionEditing->EditSchriftfeld(titleBlock);
}

void Form1::EditSymbol(Symboldefinition* symbol, std::uint8_t origin, SymbolListendefinition* startedFrom) {
  m_definitionEditing->EditSymbol(symbol, origin, startedFrom);
}

void Form1::addPageTab(const std::string& name) {
  // Made current by the program, not chosen by the user: the selection
  // stays as it is.
  m_fillingSymTab = true;
  // addTab returns the new tab's index, so the page just added becomes the current one whatever
  // the number of tabs before it.
  SymTab->setCurrentIndex(SymTab->addTab(fromCp1252(name)));
  m_fillingSymTab = false;
}

// Renames the tabs already there, then adds or removes at the end, so a current index that still
// exists stays current. Returns true when it no longer exists: with index 3 current and two names
// left, the bar goes to 0 and the caller has to repaint, as SymTabChange was held back. An empty
// list gives the single page "Standard".
bool Form1::showPageTabs(const std::vector<std::string>& names) {
  const std::vector<std::string> standard{"Standard"};
  const std::vector<std::string>& pages = names.empty() ? standard : names;
  const int count = static_cast<int>(pages.size());
  // The tab bar moves its current tab to a neighbour when that tab goes;
  // the page shown is to be the first one then, so the bar's own moves
  // must not reach SymTabChange.
  const int current = SymTab->currentIndex();
  // Restored at the end instead of cleared, because showEditingTab calls this with the flag
  // already set and still has to choose its page under it.
  const bool filling = m_fillingSymTab;
  m_fillingSymTab = true;
  for (int page = 0; page < count; ++page) {
    const QString caption = fromCp1252(pages[static_cast<std::size_t>(page)]);
    if (page < SymTab->count()) {
      SymTab->setTabText(page, caption);
    } else {
      SymTab->addTab(caption);
    }
  }
  while (SymTab->count() > count) SymTab->removeTab(SymTab->count() - 1);
  // Compares the index read before the tabs were touched; by now the bar may have moved to a
  // neighbour. An index of -1, from a bar that had no tabs, counts as lost too.
  const bool lost = current < 0 || current >= count;
  if (lost) SymTab->setCurrentIndex(0);
  m_fillingSymTab = filling;
  return lost;
}

// Runs for a page chosen by the user. The selection is dealt with before the paint, so the picture
// already shows the result.
void Form1::SymTabChange() {
  m_editor->MarkSelection(0, false, nullptr);
  PaintBox1Paint(nullptr);
}

// --- the tab switch ---

void Form1::showEditingTab(Ansichtsdefinition& view) {
  // The view must hold an edit: it is dereferenced without a check.
  Bearbeitungsdefinition& editing = *view.editing;
  TAuswahlChoices options(*SymOption);
  m_editTabs->show(view, *m_editor->SymStifte, options);
  m_fillingSymTab = true;
  showPageTabs(editing.pageNames);
  // Sets the view's own page, since showPageTabs may have kept the index of the tab shown before.
  // A page outside the bar leaves that choice as it is.
  if (view.page >= 0 && view.page < SymTab->count()) SymTab->setCurrentIndex(view.page);
  m_fillingSymTab = false;
  if (editing.component != nullptr) showComponentTab(editing);
  // Comes last, when the options, pens and pages of this edit are in place.
  m_objectCommands->SymOptionChange();
}

void Form1::storeEditingTab(Ansichtsdefinition& view) {
  m_editTabs->store(view, SymStifte->getIndex());
}

// --- the edit modes ---

void Form1::switchGridList(bool fine) {
  // The step chosen stays where the new list has it; "0,2mm" and "0,5mm"
  // fall back to the nearest coarse step, "1,0mm".
  const int kept = GridIndexAfterSwitch(Raster->getIndex(), fine);
  // Both steps go in at index 1, so the second pushes the first down and the list reads "0,2mm",
  // "0,5mm" from there. Removing index 1 twice takes out the same two, as the second moves up
  // after the first is gone. Two calls in a row with the same value would double the steps or
  // delete coarse ones.
  if (fine) {
    Raster->insertDaten(1, "0,5mm", nullptr, false);
    Raster->insertDaten(1, "0,2mm", nullptr, false);
  } else {
    Raster->delListe(1);
    Raster->delListe(1);
  }
  // Set after the list has changed, because `kept` counts in the new list.
  Raster->setIndex(kept);
}

namespace {

void setToolImage(QAction& item, int image) {
  item.setProperty("image", image);
  item.setIcon(toolImage(image));
}

}  // namespace

// Mode 0 brings back the drawing tools and returns early; the edit modes go on to retag the shared
// actions. Mode 3 matches neither branch below, so Label4, Verbg and ToolButton33 keep their last
// state. An edit mode must not exceed 3, the last index of kTakeOver.
void Form1::applyEditTools(std::uint8_t mode) {
  if (mode == 0) {
    applyDrawingTools();
    if (QAction* connect = action("Verbg")) setToolImage(*connect, 12);
    if (QAction* textBox = action("ToolButton33")) setToolImage(*textBox, 36);
    SheetEditor& editor = *m_sheetEditor;
    const std::uint8_t tool = editor.editorState().ToolMode;
    const std::uint8_t next = ToolForEditMode(mode, tool);
    if (next != tool) editor.AuswahlClick(next, false);
    return;
  }
  // `enabled` is only noted in the property "wanted", not set on the action. That is why
  // refreshBindings follows once all the tags and wishes are written.
  auto retag = [this](const char* name, int tag, int image, const char* hint, bool visible, bool enabled) {
    QAction* item = action(name);
    if (item == nullptr) return;
    item->setProperty("tag", tag);
    setToolImage(*item, image);
    item->setToolTip(QString::fromUtf8(hint));
    item->setVisible(visible);
    item->setProperty("wanted", enabled);
  };
  auto hint = [this](const char* name, const char* text) {
    if (QAction* item = action(name)) item->setToolTip(QString::fromUtf8(text));
  };
  static constexpr const char* kTakeOver[4] = {"", "Symbol übernehmen", "Schriftfeld übernehmen", "Bauteil übernehmen"};
  hint("Button8", kTakeOver[mode]);
  showComponentPanel(mode == 3);
  ToolBar3->hide();
  BLeiste->show();
  ToolBar1->setVisible(mode != 3);
  Stiftliste->setEnabled(false);
  if (QAction* newPen = action("ToolButton7")) newPen->setProperty("wanted", false);
  auto* label = BLeiste->findChild<QLabel*>(QStringLiteral("Label4"));
  if (mode == 1) {
    if (label != nullptr) label->setText(QStringLiteral("Stift für das Symbol "));
    retag("Verbg", Tool::Kontakt, 7, "Neuer Kontakt", true, true);
    retag("ToolButton33", Tool::Referenzpunkt, 8, "Neuer Referenzpunkt", true, true);
    if (QAction* table = action("ToolButton34")) table->setVisible(false);
    if (QAction* picture = action("ToolButton25")) picture->setVisible(false);
    hint("Button7", "Einstellungen für das Symbol");
    if (QAction* newPen = action("Button4")) newPen->setProperty("wanted", true);
  } else if (mode == 2) {
    if (label != nullptr) label->setText(QStringLiteral("Stift für das Fussfeld "));
    retag("Verbg", Tool::Kontakt, 12, "", true, false);
    retag("ToolButton33", Tool::Textbox, 36, "Neue Textbox", false, true);
    if (QAction* table = action("ToolButton34")) table->setVisible(false);
    if (QAction* picture = action("ToolButton25")) picture->setVisible(true);
    hint("Button7", "Einstellungen für das Fussfeld");
    if (QAction* newPen = action("Button4")) newPen->setProperty("wanted", false);
  }
  refreshBindings();

  // The tool chosen follows the mode.
  SheetEditor& editor = *m_sheetEditor;
  const std::uint8_t tool = editor.editorState().ToolMode;
  const std::uint8_t next = ToolForEditMode(mode, tool);
  // QAction::setChecked emits toggled but not triggered, so this only moves the check mark; the
  // tool itself is changed by AuswahlClick below.
  if (next == Tool::Auswahl && tool != Tool::Auswahl) {
    if (QAction* select = action("Auswahl")) select->setChecked(true);
  }
  if (next != tool) editor.AuswahlClick(next, false);
}

void Form1::layoutEditMode(bool modeChanged) {
  EditorState& state = *m_editor;
  if (modeChanged && !BLeiste->isHidden()) {
    const int mask = kEditBarMask[EditMode];
    // A child shows when its tag shares a bit with the mask: tag 0x1000 appears for symbols
    // (0x7FFFF) but not for title blocks (0x68FF) or components (0x6000). A child without a tag
    // reads as 0 and is hidden. Nested widgets are left to their parents.
    for (QWidget* child : BLeiste->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      child->setVisible((child->property("tag").toInt() & mask) != 0);
    }
  }
  const int symTabHeight = EditMode == 1 ? SymTab->height() : 0;
  if (EditMode == 1) {
    SymTab->move(m_frame.tab.left, m_frame.tab.top - SymTab->height());
    SymTab->show();
  } else {
    SymTab->hide();
  }
  if (EditMode == 3) fillComponentKeyLists();
  // In a component edit the paint area begins where the panel ends, at 289 for a panel placed by
  // placeComponentPanel.
  const int left = EditMode == 3 ? SBauteil1->x() + SBauteil1->width() : kPaintLeft;
  const PaintArea area =
      layoutEditPaintArea(m_frame, controlSizes(), !Hor->isHidden(), !Ver->isHidden(), left, symTabHeight);
  PaintBox1->setGeometry(area.paintBox.left, area.paintBox.top, area.paintBox.width, area.paintBox.height);
  Hor->setGeometry(area.hor.left, area.hor.top, area.hor.width, area.hor.height);
  Ver->resize(Ver->width(), area.verHeight);
  // SetEditMode computes the fit zoom from these two values, so they have to be written before it
  // goes on.
  state.paintWidth = area.paintWidth;
  state.paintHeight = area.paintHeight;
}

// Brings tools, layout and scroll position in line with the current sheet and returns the rescaled
// zoom, which the caller has to apply. EditMode is set before the tools and the layout, as
// layoutEditMode reads it. `force` repeats the layout when the mode is the same.
float Form1::SetEditMode(bool force, float zoom) {
  EditorState& state = *m_editor;
  const std::uint8_t mode = EditModeOf(state.currentSheet);
  const bool changed = mode != EditMode;
  if (changed) {
    // Only symbol edits have the fine steps. Both calls run on a mode change alone, so each
    // insertion is matched by one removal.
    if (EditMode == 1) switchGridList(false);
    if (mode == 1) switchGridList(true);
    EditMode = mode;
    applyEditTools(mode);
  }
  if (changed || force) layoutEditMode(changed);
  const SheetExtent extent = sheetExtentOf(state.currentInstallation, state.currentSheet);
  const float fit = fitZoomFor(state.paintWidth, state.paintHeight, extent);
  // If the whole-number scroll position is still the rounded exact one, the exact one is used, so
  // rounding does not add up over repeated layouts. With 10.4 kept and ScrollX at 10, 10.4 goes
  // on; once ScrollX is 12, both axes start from their whole numbers.
  const bool unmoved =
      ScrollX == truncToInt(std::round(RescaledScrollX)) && ScrollY == truncToInt(std::round(RescaledScrollY));
  const RescaledView rescaled = rescaleForFitZoom(state.fitZoom, fit, zoom, unmoved ? RescaledScrollX : ScrollX,
                                                  unmoved ? RescaledScrollY : ScrollY);
  // Stored only now, because the rescaling above needs the previous fit zoom next to the new one.
  state.fitZoom = fit;
  ScrollX = rescaled.scrollX;
  ScrollY = rescaled.scrollY;
  RescaledScrollX = rescaled.exactX;
  RescaledScrollY = rescaled.exactY;
  return rescaled.zoom;
}

// --- the edit bar's commands and the symbol properties ---

void DefinitionCommands::ToolButton46Click() {
  const std::optional<std::string> name = m_window.editTabs().addPage(
      m_window.SymTab->count(),
      [this](std::string& text) { return m_window.dialogHost().promptText(0, text) == kModalOk; });
  if (!name) return;
  // Adding the tab does not reach SymTabChange, so the repaint has to be requested here.
  m_window.addPageTab(*name);
  m_window.RequestRepaint();
}

void DefinitionCommands::ToolButton47Click() {
  TAuswahlChoices options(*m_window.SymOption);
  const bool added = m_window.editTabs().addOption(
      options, [this](std::string& text) { return m_window.dialogHost().promptText(0, text) == kModalOk; });
  if (added) m_window.objectCommands().SymOptionChange();
}

void DefinitionCommands::ToolButton50Click() {
  const Blattdefinition* sheet = m_window.editor().currentSheet;
  if (sheet == nullptr) return;
  if (sheet->kind == SheetKind::SymbolEditing) {
    EditSymbolProperties();
  } else if (sheet->kind == SheetKind::TitleBlockEditing) {
    EditSchriftfeldSettings();
  }
}

// True only when the dialog was accepted; no sheet, no edit and a cancelled dialog all give false.
// The take-over passes this answer on.
bool DefinitionCommands::EditSymbolProperties() {
  EditorState& state = m_window.editor();
  Bearbeitungsdefinition* editing = CurrentEditing(state);
  if (state.currentSheet == nullptr || editing == nullptr) return false;
  // Made once, with the window as its Qt parent, which deletes it. Since it is reused, keys and
  // contents are loaded anew at each call.
  if (m_symEigenschaften == nullptr) m_symEigenschaften = new TSymEigenschaften(&m_window);
  TSymEigenschaften& dialog = *m_symEigenschaften;
  dialog.keys = EditSheetAltTextKeys(*state.currentSheet);
  dialog.load(*editing, m_window.library().groups());
  CentreOnWindow(dialog, &m_window);
  const bool ok = m_window.runDialog(dialog) == QDialog::Accepted;
  if (ok) {
    dialog.collect();
    TAuswahlChoices options(*m_window.SymOption);
    // The port points to `options` and captures `state` by reference, so it must not be kept
    // beyond this call.
    SymbolPropertiesPort port;
    port.optionChoice = &options;
    port.penChoice = state.SymStifte;
    port.elements = state.currentSheet->graphics;
    port.message = [](const std::string& text, const std::string& caption) {
      currentUiServices().messageBox(cp1252::toUtf8(text), cp1252::toUtf8(caption), MB_OK);
    };
    port.markModified = [&state] {
      if (state.undoHistory != nullptr) state.undoHistory->SetDocumentModified(true);
    };
    const SymbolPropertiesResult result = ApplySymbolProperties(state, *editing, dialog.tables(), port);
    // The alternative texts are read back separately from ApplySymbolProperties, with the keys set
    // before loading, and mark the document as modified themselves.
    if (dialog.Alter->TabID != 0) {
      ReadAlternativTabelle(state, *dialog.Alter, &editing->altTexts, true, dialog.keys);
      editing->altTextsChanged = 1;
      port.markModified();
    }
    // The tabs are rebuilt only if the pages changed, and a repaint is needed only if the page
    // shown went away.
    if (result.pagesChanged && m_window.showPageTabs(editing->pageNames)) m_window.RequestRepaint();
    if (result.optionsChanged) m_window.objectCommands().SymOptionChange();
  }
  // Cleared after a cancel as well, and not before ReadAlternativTabelle has used them.
  dialog.keys.clear();
  return ok;
}

}  // namespace kd
