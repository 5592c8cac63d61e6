// The sheet-tab side of the main window's core: making the selected tab
// current (installation, sheet, zoom and scroll, drawing area, selection
// counts, undo history), storing the view state of the tab left, selecting
// a tab, the tree's double click on a sheet and the new-sheet command
// through the properties dialog.
//
// Decides everything over the editor state and its `SheetTabs`, and asks
// the window only through `SheetView` (the sheet view's zoom, scroll and
// layout); no QtWidgets here. Holds references to the editor state and the
// view, which outlive it (the main window owns all three). Called by the
// window's tab bar, tree and binding table, and by the editor state's
// window observer.
#pragma once

#include <cstdint>
#include <functional>

#include "mainwindow/commands/object_dialog_port.h"
#include "mainwindow/shell/command_table.h"
#include "model/editor_state.h"

namespace kd {

// What the tab switch needs of the sheet view (the main window; tests fake it).
class SheetView {
 public:
  virtual ~SheetView() = default;
  // The edit mode for the current sheet and the view's layout; returns the
  // zoom to use (rescaled when the fit zoom changed, and with it the scroll).
  virtual float SetEditMode(bool force, float zoom) = 0;
  virtual void SetZoomAndScroll(int anchorX, int anchorY, float zoom, bool repaint) = 0;
  // The layout of the whole window for the current sheet (no tab left).
  virtual void FormResize() = 0;
  virtual float viewZoom() const = 0;
  virtual int viewScrollX() const = 0;  // pixels
  virtual int viewScrollY() const = 0;
  virtual void setViewScroll(int x, int y) = 0;
  virtual void setScrollReady(bool ready) = 0;
  // The page shown in the symbol page bar, -1 while the bar is hidden.
  virtual int shownSymbolPage() const = 0;
  // Wants a bound item enabled or disabled (`ToolButton33`).
  virtual void setItemWanted(const char* name, bool wanted) = 0;
  // Renders the current sheet anew and shows it.
  virtual void repaintSheet() = 0;
  // The tab shown is left (its sheet is still current): the editor ends
  // what it holds unfinished on that sheet.
  virtual void leavingSheet() {}
};

// The editing tabs' share of the tab switch, filled by the definition
// editors. The active element buffer is the editor state's `drawing`: an
// editing tab's `show` puts the edited definition's own buffer there,
// `showDrawing` gives the window's own back. Unset hooks do nothing.
struct EditingTabHooks {
  // A tab with an editing record becomes current: element buffer, the
  // pens of `SymStifte`, the options of `SymOption`, the pages of `SymTab`
  // (with the record's page), the component panel, `SymOptionChange`.
  std::function<void(Ansichtsdefinition& view)> show;
  // A drawing tab becomes current.
  std::function<void()> showDrawing;
  // An editing tab is left: its record keeps the pen chosen in `SymStifte`.
  std::function<void(Ansichtsdefinition& view)> store;
};

class SheetTabCommands final : public CommandFeature {
 public:
  SheetTabCommands(EditorState& state, SheetView& view);

  // The sheet and installation commands: new ones, closing tabs, the trees'
  // double click, "Hinzufügen" / "Blatt" (once the properties dialog has
  // its sheet frame).
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  // The properties dialog; null: "Hinzufügen" / "Blatt" does nothing.
  ObjectDialogPort* dialogs = nullptr;
  EditingTabHooks editingTabs;
  // The tree menu's properties command for a tree (`Lschen1Click` without
  // a sender); unset, a double click on other nodes does nothing.
  std::function<void(TreeControl* tree)> treeProperties;

  // `TabChange`: makes the selected tab current.
  void TabChange();
  // `TabChanging`: stores the view state of the tab shown (the change is
  // always allowed).
  void TabChanging() { SelectSheetTab(-1); }
  // Stores the shown tab's view state; then, for index 0 or more, makes
  // that tab current.
  void SelectSheetTab(int index);
  // A double click in a tree: on a sheet node of the project tree opens or
  // selects that sheet's tab; anything else runs the properties command.
  void PListeDoppel(TreeControl* tree, TreeElement* node);
  // "Hinzufügen" / "Blatt": a new sheet through the sheet frame `Blatt1` of
  // the properties dialog, and for an index or cross-reference sheet, when
  // the user agrees, the further sheets its list needs; one undo group.
  void Blatteinfgen1Click(ObjectDialogPort& port);

 private:
  void showSheet(Ansichtsdefinition& view);

  EditorState& m_state;
  SheetView& m_view;
};

}  // namespace kd
