// What the sheet editor needs of the sheet view and of the window around
// it: the view mapping, the tool buttons' down states and the grid list, the
// preview and XOR layers to draw on, the canvas labels are measured on, the
// status bar, the cursor, the popup menu and repaints.
//
// An interface; the main window implements it over its widgets
// (main_window_editor.cpp) and tests over a recording canvas
// (tests/support/recording_view_surface.h). No QtWidgets.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/object_outline.h"
#include "platform/core/canvas_types.h"

namespace kd {

class Canvas;
class TextMetrics;
struct ElementDrawServices;

// The check buttons the editor reads or sets.
enum class SurfaceButton : std::uint8_t {
  Auswahl,       // the select tool
  ToolButton10,  // the zoom tool "Vergrößern/Verkleinern"
  Gitter,        // "Rasterfanggitter anzeigen"
  SizeRahmen,    // "Rahmen zur Größenänderung"
  OB_Fang,       // "Strompfadausrichtung (Taste S)"
  Fixierung,     // "Fixierung aktivieren"
  AutoVerb,      // "Automatische Verbindungen (Taste A)"
};

// The scroll bars `Hor` and `Ver`: positions and maxima in pixels; a bar
// without a range has maximum 0.
struct ScrollBarState {
  int x = 0;
  int y = 0;
  int maxX = 0;
  int maxY = 0;
};

class SheetViewSurface {
 public:
  virtual ~SheetViewSurface() = default;

  virtual ViewMapping mapping() const = 0;
  // `TForm1::SetZoomAndScroll` about the pixel (x, y), with repaint.
  virtual void setZoomAndScroll(int x, int y, float zoom) = 0;

  virtual bool buttonDown(SurfaceButton button) const = 0;
  virtual void setButtonDown(SurfaceButton button, bool down) = 0;
  // The index of the grid list `Raster` (0 "Kein").
  virtual int gridIndex() const = 0;
  // The page tab `SymTab` shown (0 when the tabs are hidden).
  virtual int symbolPage() const = 0;
  // Whether the page tabs `SymTab` are shown.
  virtual bool symbolPagesShown() const { return false; }

  // Over the back image: the preview layer (snap mark) and the XOR layer
  // (hover outline, drawn inverting). Erasing clears a rectangle of a layer
  // (view pixels, right and bottom exclusive).
  virtual Canvas& previewCanvas() = 0;
  virtual Canvas& xorCanvas() = 0;
  virtual void clearPreview(const DeviceRect& rect) = 0;
  // Repaints the whole view. What is drawn on a layer's canvas is shown
  // by itself: the canvas schedules the repaint of the part it changed.
  virtual void updateView() = 0;
  // The off-screen image's canvas, on which labels are measured.
  virtual Canvas& measureCanvas() = 0;
  virtual const TextMetrics& textMetrics() const = 0;

  virtual void showStatusText(int panel, const std::string& text) = 0;
  virtual void setCursorId(int cursorId) = 0;
  // `PopupMenu1` at the view pixel.
  virtual void showPopupMenu(int x, int y) = 0;
  // `PaintBox1Paint` with a null sender.
  virtual void repaint() = 0;
  // The keyboard focus goes to the sheet view.
  virtual void focusView() = 0;
  // The scroll bars, and setting both (their change handlers scroll the view).
  virtual ScrollBarState scrollBars() const { return ScrollBarState{}; }
  virtual void setScrollBars(int /*x*/, int /*y*/) {}
  // Whether the contact-mirror window is shown (a press then does nothing).
  virtual bool contactMirrorWindowVisible() const { return false; }
  // Whether a tree item is being dragged over the view.
  virtual bool treeDragActive() const { return false; }
  // The sheet view's size in pixels (the wheel zooms only inside it).
  virtual DeviceSize viewSize() const { return DeviceSize{0x7FFFFFFF, 0x7FFFFFFF}; }
  // The services the window draws its sheet with, for previews that must
  // look like it (null: the editor makes its own, without list tables).
  virtual const ElementDrawServices* drawServices() const { return nullptr; }
};

}  // namespace kd
