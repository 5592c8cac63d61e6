// The sheet editor: the state the three mouse handlers of the sheet view
// share with the keyboard, menu and tab code (the current tool and its
// construction clicks, the drag flags, the keys held, the snap mark, the
// hover outline and the cursor), the tool buttons, the grid and current-path
// snapping, the zoom tool, the cancel rules and the order of work of press,
// move and release. The hover test, the status texts and the cursor choice
// are sheet_hover.cpp's.
//
// Fed by EditorEvent values only; draws, reports and asks through a
// SheetViewSurface. The model's hover and selection fields, the pick and the
// label handle are the editor state's (model/editor_state.h). Owned by the
// main window (or a test); holds non-owning references to the editor state
// and the surface, which must outlive it. Includes no QtWidgets header.
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/graph_hit_test.h"
#include "geometry/object_outline.h"
#include "mainwindow/commands/object_dialog_port.h"
#include "mainwindow/editor/editor_event.h"
#include "mainwindow/editor/sheet_view_surface.h"
#include "mainwindow/shell/command_table.h"
#include "model/editor_state.h"

namespace kd {

class ClipboardPort;
struct ClipboardSelection;

// `ToolMode` values (the low byte of the tool buttons' Tag).
namespace Tool {
inline constexpr std::uint8_t Auswahl = 0;
inline constexpr std::uint8_t Linie = 1;
inline constexpr std::uint8_t Kurve = 2;
inline constexpr std::uint8_t Rechteck = 3;
inline constexpr std::uint8_t Dreieck = 4;
inline constexpr std::uint8_t Kreis = 5;
inline constexpr std::uint8_t Text = 6;
inline constexpr std::uint8_t Kontakt = 7;
inline constexpr std::uint8_t Referenzpunkt = 8;
inline constexpr std::uint8_t Klemmstelle = 9;
inline constexpr std::uint8_t Textbox = 11;
inline constexpr std::uint8_t Bild = 12;
inline constexpr std::uint8_t Tabelle = 13;
inline constexpr std::uint8_t Verweis = 14;
}  // namespace Tool

// The clicks a construction tool takes before its element is complete;
// 0 for the tools that create at the press or take no clicks.
int ConstructionClicks(std::uint8_t toolMode);

// `ClickCount` once the element is complete (it is created at the release).
inline constexpr std::uint8_t kElementComplete = 11;

// The grid step in 0.1 mm for an index of `Raster` (plus 10 on symbol
// editing sheets, whose list has two finer steps); 1 outside the table.
std::int32_t RasterSteps(int index);

// What SnapToGrid reads: the grid list, the keys, the label drag, the
// current installation and sheet (current-path raster) and the grid anchor.
struct GridSnapContext {
  int gridIndex = 0;
  bool noSnap = false;     // `NoSnap`: Shift held
  bool labelDrag = false;  // `SelectionKind` 5 while `Dragging`
  const Anlagendefinition* installation = nullptr;
  const Blattdefinition* sheet = nullptr;
  bool anchorAtPathOrigin = false;  // settings "Rand ist Ursprung"
  std::int32_t pathOriginX = 0;     // `PathOriginX`
  std::int32_t pathOriginY = 0;
};

// Snap types of SnapToGrid.
inline constexpr std::uint8_t kSnapDistance = 0;
inline constexpr std::uint8_t kSnapPathX = 1;
inline constexpr std::uint8_t kSnapX = 2;
inline constexpr std::uint8_t kSnapY = 3;

// `SnapToGrid`: a remainder of more than 49 % of a step goes away from zero,
// otherwise toward it (compared exactly in integers). Type 1 snaps onto the
// centres of the current paths (step 1 without paths), even with the grid
// list on "Kein"; `NoSnap` turns every kind off.
std::int32_t SnapToGrid(const GridSnapContext& context, std::int32_t value, std::uint8_t type);

// The editor's own state; the names are the program's.
struct SheetEditorState {
  std::uint8_t ToolMode = Tool::Auswahl;
  std::uint8_t ClickCount = 0;
  std::uint8_t ConnectState = 0;                     // 10 while a connection is drawn by hand
  Verbindungsdefinition* DrawnConnection = nullptr;  // owned by the current sheet's list
  bool MarkerIsTarget = false;                       // the cross-reference tool places a "Ziel" marker
  GraphHit graphHit;                                 // `GraphHit`
  std::int32_t DownX = 0;                            // pixels
  std::int32_t DownY = 0;
  std::int32_t SnapX = 0;  // sheet units
  std::int32_t SnapY = 0;
  std::array<DevicePoint, 4> PreviewPoints{};
  std::int32_t PreviewAngle = 0;  // 0.1 degree
  bool MouseIsDown = false;
  bool Dragging = false;
  bool IgnoreUntilUp = false;
  bool DoubleClicked = false;
  bool NoSnap = false;
  bool KeyAHeld = false;
  bool KeySHeld = false;
  bool KeyFHeld = false;
  bool BandShown = false;
  DeviceRect BandRect{};
  bool SnapMarkShown = false;
  std::int32_t SnapMarkX = 0;  // sheet units
  std::int32_t SnapMarkY = 0;
  std::int32_t SnapMarkHalfWidth = 0;  // pixels
  std::int32_t SnapMarkHalfHeight = 0;
  bool HoverMarkShown = false;
  // A wheel zoom changed the view under a resting mouse: the hover is gone
  // and is taken again at the next press (a move takes it anyway).
  bool HoverStale = false;
  OutlinePoints HoverOutline{};
  float ResizeFactorX = 1.0F;
  float ResizeFactorY = 1.0F;
  std::int32_t CursorId = 0;
  const void* LastHoverShown = nullptr;  // compared only, never dereferenced
  DevicePoint LastDelta{};
};

// Cursor numbers of the sheet view (the program's pictures 1 to 16 and 100;
// negative numbers are the platform's).
namespace CursorIds {
inline constexpr std::int32_t Default = 0;
inline constexpr std::int32_t Zoom = 1;
inline constexpr std::int32_t Connectable = 2;
inline constexpr std::int32_t CopyDrag = 3;
inline constexpr std::int32_t Label = 4;
inline constexpr std::int32_t Vertex = 5;
inline constexpr std::int32_t TerminalTool = 6;
inline constexpr std::int32_t CrossHair = 7;
inline constexpr std::int32_t TerminalOnConnection = 8;
inline constexpr std::int32_t FeedEnd = 9;
inline constexpr std::int32_t CopyOnConnection = 12;
inline constexpr std::int32_t EndOnConnectionForward = 13;
inline constexpr std::int32_t EndOnConnectionBack = 14;
inline constexpr std::int32_t ResizeHandle = 15;
inline constexpr std::int32_t FixedOnly = 16;
inline constexpr std::int32_t Move = 100;
inline constexpr std::int32_t NoEntry = -18;
inline constexpr std::int32_t PointingHand = -21;
inline constexpr std::int32_t SizeAll = -22;
}  // namespace CursorIds

// `HoverKind` values.
namespace HoverKinds {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t PlacedSymbol = 1;
inline constexpr std::uint8_t Connection = 2;
inline constexpr std::uint8_t SheetObject = 4;
inline constexpr std::uint8_t Label = 5;
inline constexpr std::uint8_t GraphicNode = 6;
inline constexpr std::uint8_t ResizeHandle = 23;
}  // namespace HoverKinds

// The contact-mirror window `TSSpiegel` as the editor reaches it: the
// contact-mirror pick and the double click on a contact mirror. The window
// implements it; tests record the calls.
class ContactMirrorPort {
 public:
  virtual ~ContactMirrorPort() = default;
  // Whether the window has been created.
  virtual bool exists() const = 0;
  // `TSSpiegel::SetReference`: row `row` now shows the placed symbol
  // `symbolId` (of definition `definitionId`, on `page`) of that sheet and
  // installation.
  virtual void SetReference(int row, std::int16_t page, ObjectId definitionId, ObjectId symbolId, ObjectId sheetId,
                            ObjectId installationId) = 0;
  // Shows the window and gives it the focus.
  virtual void showAndFocus() = 0;
  // `TForm1::ShowKontaktspiegel` on a contact mirror of the current sheet.
  virtual void ShowKontaktspiegel(Blattobjekt* mirror) = 0;
};

// What the editor asks of the rest of the window: the properties dialog
// (tools 11 to 13), the properties of the selection, the tab switches and
// the contact-mirror window. Each may be left empty (null): the request then
// does nothing.
struct SheetEditorServices {
  ObjectDialogPort* dialogs = nullptr;
  // `TForm1::Eigenschaften2Click`.
  std::function<void()> properties;
  // `TForm1::SelectSheetTab` (stores the shown tab, makes `tab` current).
  std::function<void(int tab)> selectSheetTab;
  // The tab index of `Tab` set, then `TForm1::TabChange`.
  std::function<void(int tab)> changeTab;
  ContactMirrorPort* contactMirror = nullptr;
  // The clipboard of copy, cut and paste (sheet_clipboard.cpp); without one
  // they do nothing.
  ClipboardPort* clipboard = nullptr;
  // Writes the clipboard block (WriteClipboardBlock when empty); tests
  // replace it to make the written length differ from the computed size.
  std::function<std::vector<std::uint8_t>(const ClipboardSelection&)> writeClipboardBlock;
};

class SheetEditor;
class SelectMode;
class ConstructionMode;
class ConnectionMode;
class DragMode;

// A mode of the sheet editor: what a press, move and release do while it
// is active. Uncommitted state sits in one struct per mode, dropped by
// cancel().
class SheetMode {
 public:
  explicit SheetMode(SheetEditor& editor) : m_editor(editor) {}
  virtual ~SheetMode() = default;
  SheetMode(const SheetMode&) = delete;
  SheetMode& operator=(const SheetMode&) = delete;

  virtual void press(const EditorEvent& event, ModelPoint snapped) = 0;
  virtual void move(const EditorEvent& event) = 0;
  virtual void release(const EditorEvent& event) = 0;
  // Drops what the mode has not committed.
  virtual void cancel() = 0;

 protected:
  SheetEditor& m_editor;
};

class SheetEditor final : public CommandFeature {
 public:
  SheetEditor(EditorState& state, SheetViewSurface& surface);
  ~SheetEditor() override;
  SheetEditor(const SheetEditor&) = delete;
  SheetEditor& operator=(const SheetEditor&) = delete;

  // The drawing tools, the grid, the size frame and the clipboard and
  // delete commands over the sheet.
  std::vector<std::string_view> commandNames() const override;
  void bindCommands(CommandBindings& bindings) override;

  SheetEditorState& editorState() { return m_s; }
  const SheetEditorState& editorState() const { return m_s; }
  EditorState& model() { return m_state; }
  SheetViewSurface& surface() { return m_surface; }
  SheetEditorServices& services() { return m_services; }

  // --- the three mouse handlers, the double click, keys and wheel ---
  void handle(const EditorEvent& event);
  void PaintBox1MouseDown(const EditorEvent& event);
  void PaintBox1MouseMove(const EditorEvent& event);
  void PaintBox1MouseUp(const EditorEvent& event);
  void PaintBox1DblClick(const EditorEvent& event);
  // The sheet's keys (sheet_keys.cpp): Esc, the arrows, Ctrl+A, the held
  // A, F and S, Ctrl with a digit, and `NoSnap` after every key.
  void keyDown(const EditorEvent& event);
  void keyUp(const EditorEvent& event);
  // `TForm1::FormMouseWheel`: zooms about the mouse, a notch (120) at a
  // time; false when the event was not handled (outside the view, no sheet,
  // less than a notch so far).
  bool wheel(const EditorEvent& event);

  // --- tool buttons ---
  // `TForm1::AuswahlClick`: `tag` is the sender's Tag, `zoomButton` whether
  // the sender is `ToolButton10`.
  void AuswahlClick(std::int32_t tag, bool zoomButton);
  void GitterClick();
  void RasterChange();
  void SizeRahmenClick();

  // --- snapping ---
  GridSnapContext gridContext() const;
  std::int32_t SnapToGrid(std::int32_t value, std::uint8_t type) const;
  // The pixel as sheet units (cut toward zero) and snapped as the tool wants.
  ModelPoint modelPosition(std::int32_t x, std::int32_t y) const;
  ModelPoint snappedPosition(std::int32_t x, std::int32_t y) const;

  // --- cancel ---
  // Ends whatever the press interrupts: a connection being drawn, the
  // construction clicks, a drag; sets `IgnoreUntilUp`, repaints and shows
  // the default cursor. The tool stays.
  void cancelTool();

  // --- another sheet shown ---
  // The sheet shown is about to change (it is still current): a connection
  // being drawn, construction clicks or a drag on it are cancelled, so that
  // no click on the next sheet goes on with them.
  void leaveSheet();
  // Another sheet is shown: the hover of the sheet left, its outline and
  // its status text go.
  void forgetHover();
  // The hover taken again where the mouse last moved, as a move there would
  // take it now: what a command put under the resting mouse (a paste lies
  // over its originals) is what a press there takes. Only with the select
  // tool and no button held.
  void retakeHover();

  // --- delete (sheet_delete.cpp) ---
  // `TForm1::DeleteExecute`: removes the selected placed symbols, sheet
  // objects, graphic elements and connections of the current sheet in one
  // undo step; nothing while a connection is drawn by hand.
  void DeleteExecute();

  // --- copy, cut and paste (sheet_clipboard.cpp) ---
  // `TForm1::KopierenExecute`: the selected placed symbols, graphic elements
  // and sheet objects, the selected connections that end on one of them, and
  // the definitions, components and busbars they need, as one block to the
  // clipboard; `Paste` is enabled then. Nothing without such a selection.
  void KopierenExecute();
  // `TForm1::CutExecute`: the copy, then DeleteExecute (one undo step).
  void CutExecute();
  // `TForm1::PasteExecute`: the block's objects onto the current sheet as
  // one undo step, where they were copied, with new IDs, as the selection;
  // definitions, components and busbars the project lacks are added first
  // (not undone). A damaged block shows the paste error at the end and
  // keeps what was pasted before the fault.
  void PasteExecute();
  // `TForm1::ApplicationActivate`: `Paste` enabled exactly when the
  // clipboard offers the block.
  void ApplicationActivate();

  // --- hover, status, snap mark and cursor (sheet_hover.cpp) ---
  // The hover test in its five steps at the view pixel (x, y).
  void hoverTest(const EditorEvent& event);
  // Tool 9: moves the snapped position onto a connection under it.
  void snapTerminalOntoConnection(const EditorEvent& event);
  void showStatusTexts(bool deltaUnchanged);
  void showSnapMark(bool positionChanged);
  void eraseSnapMark();
  void chooseCursor(const EditorEvent& event);
  // The cursor number the state asks for (not while the zoom tool is down).
  std::int32_t cursorFor(const EditorEvent& event) const;
  // Draws the hover outline (inverting: a second call erases it).
  void toggleHoverOutline();
  // The outline after a repaint cleared the XOR layer: drawn again when
  // shown, from the hover object's current place.
  void redrawHoverOutline();
  // The rubber band after a repaint cleared the XOR layer: drawn again
  // while shown (sheet_selection.cpp).
  void redrawBand();
  void setCursorId(std::int32_t cursorId);
  // `HoverOutline` of the hovered object through ObjectOutline.
  void computeHoverOutline();

  // The whole preview layer cleared (the "repaint" that removes a preview).
  void clearPreviewLayer();
  // Model point to view pixel.
  DevicePoint toPixel(std::int32_t x, std::int32_t y) const;
  // The selected objects of all kinds.
  int selectedCount() const;

  // The element test used by every hit test of the editor.
  const GraphElementHitTest& elementHitTest() const { return m_hitTest; }

  // The drag of the selection (sheet_drag.cpp).
  DragMode& dragMode() { return *m_dragMode; }

 private:
  bool hasSheet() const;
  bool zoomToolPress(const EditorEvent& event);
  void clearHover();
  SheetMode& currentMode();
  void releaseWithoutDrag(const EditorEvent& event);
  void escape();
  void arrowKey(std::int32_t key, bool shift);
  void ctrlDigit(int digit);
  void wheelStep(const EditorEvent& event, bool up);

  EditorState& m_state;
  SheetViewSurface& m_surface;
  SheetEditorServices m_services;
  SheetEditorState m_s;
  GraphElementHitTest m_hitTest;
  // The last mouse move over the view (for retakeHover).
  std::optional<EditorEvent> m_lastMove;
  std::unique_ptr<SelectMode> m_selectMode;
  std::unique_ptr<ConstructionMode> m_constructionMode;
  std::unique_ptr<ConnectionMode> m_connectionMode;
  std::unique_ptr<DragMode> m_dragMode;
  std::int32_t m_wheelRest = 0;  // wheel delta short of a notch
};

// A model value in tenths as the status bar writes it: divided by 10, with
// a decimal comma only when there is a tenth (12,5; 50; -0,5).
std::string TenthsText(std::int32_t value);

// Draws the outline of a triangle (or any closed polygon of the given
// points) on `canvas` with a clear brush and a dotted pen, inverting what
// lies below, so that a second call erases it; the pen is left solid. A null
// canvas or no points draw nothing.
void DrawXorTriangle(Canvas* canvas, const DevicePoint* points, int count);

}  // namespace kd
