// The definition edit workspace: symbol, title-block and component
// definitions are edited as drawings on private sheets of the editor state's
// editing project, each in its own sheet tab with an editing record
// (`Bearbeitungsdefinition`). This module opens those edits (one
// installation with one edit sheet of kind 97, 98 or 99 per tab), copies a
// drawing or title block onto the edit sheet, fits the view to it, cancels
// an edit, and turns selected drawing objects of a sheet into a new symbol
// ("Markierung als Symbol").
//
// Decides over the editor state, its `SheetTabs` and the library lists; the
// window is reached only through `EditViewPort` (room of the sheet view,
// storing and showing tabs, text measuring, repaint), so no QtWidgets header
// is needed here. Holds references to the editor state and the port, which
// outlive it, and a non-owning pointer to the library (may be null). Edit
// modes and the edit bar are the window's (SetEditMode). Called by the main
// window's commands and by its observer hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "geometry/model_point.h"
#include "model/editor_state.h"

namespace kd {

class Font;
class LibraryDatabase;
class TextMetrics;

// Free room of the sheet view in device pixels.
struct ViewRoom {
  int width = 0;
  int height = 0;
};

// What opening and fitting an edit needs of the main window.
class EditViewPort {
 public:
  virtual ~EditViewPort() = default;
  // Room for a symbol or title-block drawing: from the sheet view's left edge
  // to the tree panel less the vertical scroll bar, and from its top to the
  // sheet tabs less the horizontal scroll bar and the page tabs.
  virtual ViewRoom symbolRoom() const = 0;
  // Room beside the component panel: up to the tree panel less the vertical
  // scroll bar, and the sheet view's height less the horizontal scroll bar.
  virtual ViewRoom componentRoom() const = 0;
  // `SelectSheetTab`: stores the shown tab's view state; for an index of 0
  // or more then makes that tab current.
  virtual void selectSheetTab(int index) = 0;
  virtual const TextMetrics& textMetrics() const = 0;
  virtual Font& measureFont() = 0;
  virtual void repaint() = 0;
};

// The zoom and scroll offsets that show a box centred in a room.
struct FitView {
  float zoom = 0.0F;
  int scrollX = 0;
  int scrollY = 0;
};
// The smaller of room width / box width and room height / box height;
// scroll = zoom x box centre - half the room, cut towards zero, raised to 0.
// An empty or inverted box, or an empty room, gives zoom 0 (the tab then
// opens at its fit zoom) and scroll 0. Halves are integer divisions.
// `centreX`, `centreY`: added to the box (a placed symbol's position).
FitView FitBoxInRoom(const BoundingBox& box, ViewRoom room, std::int32_t centreX = 0, std::int32_t centreY = 0);

// Frees a component tab's working copy out of the editing project's list.
void DeleteWorkingCopy(EditorState& state, Projektdefinition& editingProject, Bauteildefinition* copy);

// The sheet names of the edit tabs (Windows-1252, at most 50 characters).
std::string SymbolEditSheetName(const Symboldefinition* symbol, std::uint8_t origin);

// Element copies onto an edit sheet. Both append to the sheet's graphic
// list (which keeps ending in one empty node), give text elements their
// text from the text block (an own copy), set the record's next text number
// and highest contact number and leave its element buffer on the empty node.
// `CopySymbolToSheet` returns the box of the copied points (origin offset
// added) widened by 40, never left of or above 0. A drawing that would reach
// left of or above the sheet is moved right and down as a whole, by whole
// 10 mm, until it keeps that margin, so the box always holds the whole
// drawing; a drawing on the sheet opens where it was drawn. A drawing without
// elements gives the new-symbol box 0, 0, 500, 500.
BoundingBox CopySymbolToSheet(const Symboldefinition& symbol, Blattdefinition& editSheet,
                              Bearbeitungsdefinition& editing);
// Scales a relative title block (flag bit 1: coordinates 0 to 10000) over
// the installation's width between its side margins and the block's height,
// an absolute one by 10 (tenths of a tenth); x moves right by the left margin.
void CopySchriftfeldToSheet(const Schriftfelddefinition& titleBlock, const Anlagendefinition& installation,
                            Blattdefinition& editSheet, Bearbeitungsdefinition& editing);

class DefinitionEditing {
 public:
  DefinitionEditing(EditorState& state, EditViewPort& view);

  // The library whose symbols a component edit of origin 2 looks up (and
  // whose drawings it loads); null: none.
  LibraryDatabase* library = nullptr;

  // `EditSymbol`: an edit tab on the symbol (null: a new one). The tab index,
  // or -1 when nothing was opened (no tab, or a definition without drawing).
  int EditSymbol(Symboldefinition* symbol, std::uint8_t origin, SymbolListendefinition* startedFrom);
  // `EditSchriftfeld`: an edit tab on the title block; without a project or
  // title block its message and -1.
  int EditSchriftfeld(Schriftfelddefinition* titleBlock);
  // `EditBauteil`: an edit tab on a working copy of the component (null: a
  // new one named "Neues Bauteil"); origin 0 new, 1 project, 2 library.
  int EditBauteil(Bauteildefinition* component, std::uint8_t origin);
  // `FitBauteilView`: the component's symbol fitted into the view of the
  // component tab `tabIndex`, which becomes current (index 0 or more).
  void FitBauteilView(Symboldefinition* symbol, SymbolListendefinition* placed, int tabIndex);
  // `Button1Click` ("Abbruch"): closes the current edit tab and deletes its
  // installation, sheet, undo history and component working copy. Nothing
  // on a tab without an editing record.
  void Button1Click();
  // The edit of tab `tab` cancelled as "Abbruch" cancels the current one.
  void CancelEdit(int tab);
  // A middle click on tab `tab`: an edit tab is cancelled (its title block
  // settings put back, its copies freed), any other tab closed.
  void CloseTab(int tab);
  // "Markierung als Symbol": the selected lines, curves, rectangles,
  // triangles, circles and texts and terminal points of the current drawing
  // sheet become a new project symbol; on request they are replaced by one
  // placed symbol of it (one undo step).
  void MarkierungzuSymbol1Click();

 private:
  struct OpenedSheet {
    Anlagendefinition* installation = nullptr;
    Blattdefinition* sheet = nullptr;
    int tab = -1;
  };
  // Installation and edit sheet of the kind with the sizes of that kind, and
  // the tab; a sheet without a tab is deleted again with its installation.
  OpenedSheet openEditSheet(std::uint8_t kind, std::int32_t width, std::int32_t height, const std::string& name);
  // Hangs the record on the tab, then shows the tab with the view given;
  // the tab keeps the fit zoom it was shown at.
  void showEditTab(int tab, std::unique_ptr<Bearbeitungsdefinition> editing, const FitView& fit);
  void showFitted(int tab, const FitView& fit);
  Symboldefinition* componentSymbol(const Bauteildefinition* component, std::uint8_t origin);

  EditorState& m_state;
  EditViewPort& m_view;
};

}  // namespace kd
