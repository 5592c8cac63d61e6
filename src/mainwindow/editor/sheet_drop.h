// Dropping from the three trees onto the sheet: what is dragged (a symbol or
// component of the library or the project, a busbar of the current
// installation), whether the sheet takes it, the preview at the snapped
// point, and the drop itself: library definitions taken into the project
// (asking before a project definition with another change date is
// overwritten), the placed symbol in one undo step with its variant, its
// component link, its box, labels, orientation, selection and its splice or
// automatic connections; components linked to placed symbols and terminal
// points; busbar points. Also the trees' selection handler, which loads a
// library entry's data on demand and resets the drag's rotation step.
//
// Fed by plain values (the tree a drag comes from, view pixels, the phase,
// the buttons and keys of the moment of the drop); the main window converts
// the drag manager's calls in one place (main_window_drop.cpp). The hover
// test, snapping and the view surface are the sheet editor's; what only the
// window has (drawing services, the preview layer, the library, the variant
// picker, the keyboard focus) comes through SheetDropHost. Holds non-owning
// references to both, which must outlive it, and non-owning pointers into
// the project and library lists, valid until the end of the drop. No Qt.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "geometry/model_point.h"
#include "mainwindow/editor/sheet_editor.h"
#include "model/definition_import.h"

namespace kd {

struct ElementDrawServices;
struct TreeElement;

// The tree a drag comes from (`Source`); None for any other control.
enum class DragTree : std::uint8_t { None, PListe, BListe, TeilListe };

// Where a drag stands relative to the sheet view (`State`).
enum class DragPhase : std::uint8_t { Enter, Move, Leave };

// The drag state of the main window; the names are the program's.
struct SheetDragState {
  Symboldefinition* DragSymbol = nullptr;     // a library or project entry; not owned
  Bauteildefinition* DragBauteil = nullptr;   // a library or project entry; not owned
  Schienendefinition* DragSchiene = nullptr;  // of the current installation; not owned
  // Rotation/mirror bits given to dropped symbols: 0, 1, 2 or 4. Space steps
  // it during a drag; it carries over to later drags until a tree entry is
  // selected.
  std::uint8_t DropOrientation = 0;
  std::int32_t DragPage = 0;          // page of the preview: the component's, else 0
  ModelPoint DragPreviewPos{-1, -1};  // where the preview was drawn last; sheet units
  bool DragPreviewShown = false;
  bool DragActive = false;  // from entering the sheet view to leaving it
};

// What the buttons and keys were at the moment of the drop.
struct DropKeys {
  bool rightButtonHeld = false;
  bool ctrl = false;
};

// The window's side of a drop.
class SheetDropHost {
 public:
  virtual ~SheetDropHost() = default;
  // The drawing services of the sheet view (texts, fonts, the selection).
  virtual const ElementDrawServices& drawServices() const = 0;
  // Erases the preview: the sheet as last rendered shows again.
  virtual void erasePreview() = 0;
  // The tool button "Automatische Verbindungen (Taste A)".
  virtual bool autoConnectButtonDown() const = 0;
  // The drag entered the view: no control keeps the keyboard focus, and
  // pending events are processed.
  virtual void dragEntered() = 0;
  // Loads the drawing of a library symbol from the database
  // (`TForm1::LoadSymbolFromDatabase`); null when it could not.
  virtual Symboldefinition* loadLibrarySymbol(Symboldefinition* symbol) = 0;
  // Loads a library component's data (`TForm1::LoadComponentFromDatabase`).
  virtual Bauteildefinition* loadLibraryComponent(Bauteildefinition* component) = 0;
  // The variant picker `TSetPlatz` for `symbol`, shown modally centred on
  // the view pixel (x, y); its `Choice`.
  virtual int chooseVariant(Symboldefinition& symbol, int x, int y) = 0;
};

class SheetDrop {
 public:
  SheetDrop(SheetEditor& editor, SheetDropHost& host);
  SheetDrop(const SheetDrop&) = delete;
  SheetDrop& operator=(const SheetDrop&) = delete;

  SheetDragState& dragState() { return m_drag; }
  const SheetDragState& dragState() const { return m_drag; }

  // `TForm1::PaintBox1DragOver` at the view pixel (x, y): whether the drop
  // would be taken there (`Accept`). `nullSender`: the Space key's redraw of
  // the preview after the orientation changed.
  bool PaintBox1DragOver(DragTree source, std::int32_t x, std::int32_t y, DragPhase phase, bool nullSender = false);
  // `TForm1::PaintBox1DragDrop` at the view pixel (x, y).
  void PaintBox1DragDrop(DragTree source, std::int32_t x, std::int32_t y, const DropKeys& keys);
  // `TForm1::PListeSelect`: the OnSelect of the three trees. A library
  // entry's record is loaded unless `loadEntry` is false (a right-button
  // selection for the tree's menu: the menu opens without the load, so an
  // entry whose record cannot be read can still be deleted from it).
  void PListeSelect(DragTree tree, TreeElement* node, bool loadEntry = true);

  // The model point of a drag at the view pixel: cut toward zero and, except
  // on a component-editing sheet, snapped (x onto the current paths while
  // current-path alignment is in effect).
  ModelPoint dropPoint(std::int32_t x, std::int32_t y) const;

  // A symbol dropped on a component-editing sheet (kind 99): the editor of
  // the component fits its view (the symbol, the editing sheet's first
  // placed symbol, the current tab index) and refreshes its component page
  // (the component, the edit state's origin byte). Unset: skipped.
  std::function<void(Symboldefinition*, SymbolListendefinition*, int)> FitBauteilView;
  std::function<void(Bauteildefinition*, std::uint8_t)> FillBauteilSymbol;

 private:
  TreeControl* treeOf(DragTree tree) const;
  void resolve(DragTree source, const TreeElement& node);
  Symboldefinition* librarySymbol(ObjectId id) const;
  Bauteildefinition* libraryComponent(ObjectId id) const;
  void componentOverSheet(DragTree source, std::int32_t x, std::int32_t y, bool& accept);
  void drawPreview(ModelPoint at, std::int32_t page);
  void showCoordinates(ModelPoint at);
  void importComponent(DragTree source);
  void takeSymbolIntoProject();
  void setEditedComponentSymbol();
  void placeSymbol(ModelPoint at);
  void linkComponent(bool replace);
  void placeBusbarPoint();
  void clearDrag();

  SheetEditor& m_editor;
  SheetDropHost& m_host;
  SheetDragState m_drag;
  // The library symbol whose drawing the drag tried to load: a failed load
  // is not tried again on every move.
  const Symboldefinition* m_loadTried = nullptr;
};

// Whether the source is one of the two library trees.
inline bool isLibraryTree(DragTree tree) {
  return tree == DragTree::BListe || tree == DragTree::TeilListe;
}

// The change-date question of a library symbol that differs from the
// project's (UTF-8): "älter " when the library's date is earlier, else
// " neuer ".
std::string symbolDateQuestion(double libraryDate, double projectDate);

}  // namespace kd
