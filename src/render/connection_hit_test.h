// The two hit tests the sheet editor runs while the mouse moves over a
// sheet: the text box of a label (`HitTestLabel`, for connection labels and
// for the titles, values and labels of placed symbols and sheet objects) and
// the connection under the mouse (`FindConnectionAt`: its label, a bend
// point or a segment).
//
// Labels are measured on the off-screen sheet image's canvas, whose font the
// test sets; that is why these tests live here and not in geometry. They
// read the model and write only the editor state's hover fields and the
// caller's label handle and in-out point. Owns nothing. Called by the sheet
// editor's mouse-move handler (and its drag code, which asks for the
// connection under a moved symbol). All coordinates are pixels of the sheet
// view unless named otherwise.
#pragma once

#include <cstdint>

#include "geometry/graph_hit_test.h"
#include "geometry/model_point.h"
#include "model/editor_state.h"

namespace kd {

class Canvas;
class EditorState;
struct Anlagendefinition;
struct Bezeichnungsdefinition;
struct Verbindungsdefinition;
struct Verbindungspunkt;

// `LabelKind`: whose label it is, and which of the installation's label font
// sizes it is written in.
inline constexpr std::uint8_t kLabelKindTitle = 0;       // placed-symbol title, sheet-object label
inline constexpr std::uint8_t kLabelKindValue = 1;       // placed-symbol value
inline constexpr std::uint8_t kLabelKindOwnerTitle = 2;  // title of a symbol that shows its owner
inline constexpr std::uint8_t kLabelKindConnection = 3;  // connection label

// `HoverKind` values FindConnectionAt sets.
inline constexpr std::uint8_t kHoverConnection = 2;
inline constexpr std::uint8_t kHoverLabel = 5;

// What the label test needs of a label record: its alignment (0 left,
// 1 centred, 2 right) and text flags (bit 0: written upright).
struct LabelStyle {
  std::uint8_t alignment = 0;
  std::uint8_t textFlags = 0;
};
LabelStyle labelStyleOf(const Bezeichnungsdefinition& label);

// Where labels are measured: the off-screen sheet image's canvas (its font
// is set by the test), the current installation (its label font sizes; may
// be null) and the sheet view's zoom in pixels per 0.1 mm.
struct LabelMeasure {
  Canvas* canvas = nullptr;
  const Anlagendefinition* anlage = nullptr;
  float zoom = 1.0F;
};

// Whether the mouse lies on the text box of a label written at the anchor
// pixel (anchorX, anchorY) as DrawRotatedText writes it: kind 0, 1 and 3
// choose the installation's title, value and connection label size; another
// kind, or no installation, takes the canvas font's height value as the
// size. Connection labels (kind 3) written horizontally stand on the anchor
// (it is their bottom). False for a null or empty text and without a canvas.
bool HitTestLabel(const LabelMeasure& measure, const char* text, int anchorX, std::uint8_t kind,
                  const LabelStyle& label, int mouseY, int mouseX, int anchorY);

// The main window's handle on the label under the mouse, through which the
// drag code moves it (the editor state keeps it).
using LabelHandle = LabelReference;

// The sheet view's mapping: a model x lands on pixel
// trunc(x x zoom - scrollX + originX), y likewise.
struct SheetViewMapping {
  float zoom = 1.0F;
  int scrollX = 0;
  int scrollY = 0;
  int originX = 0;
  int originY = 0;
};

// What FindConnectionAt needs of the main window.
struct ConnectionHoverServices {
  EditorState& state;       // current sheet and installation, hover fields
  Canvas& offscreenCanvas;  // measures labels
  SheetViewMapping view;
  LabelHandle& labelHandle;  // the main window's, filled on a label hit
  // The sheet editor's element test, asked with a line element whose two
  // points are a segment's end pixels, the mouse pixel and the tolerance.
  GraphElementHitTest hitTest;
};

// The tolerance of FindConnectionAt in pixels: max(4, trunc(20 - 20 / zoom)).
int connectionHitTolerance(float zoom);

// Searches the connections of the current sheet in list order for the one
// under the mouse pixel (mouseX, mouseY).
// - A label under the mouse: hover text = its expanded text, the label
//   handle describes it, hover object = the handle with HoverKind 5; the
//   search ends and the result is false.
// - A bend point (an interior route point within the tolerance in x and y)
//   or a segment: hover object = the connection with HoverKind 2, true.
// The hover point (hover.connection and hover.routePoint, the index of a
// route point, the first counting 0) becomes the bend point on a bend hit:
// its index is also the number of the segment ending there, so the
// terminal-point tool, which wants the route point itself, and the other
// tools, which want the segment number, read the same value. With an in-out
// point (model units) a bend hit moves it onto the bend; a segment hit moves
// it onto the segment (x of a vertical, y of a horizontal segment), is
// withdrawn when it lies outside the segment's span, and makes the
// segment's first point the hover point. Without one a segment hit leaves
// the hover point alone.
bool FindConnectionAt(ConnectionHoverServices& services, int mouseX, int mouseY, ModelPoint* inout);

// The route point at `index` (0 the first), or null.
Verbindungspunkt* RoutePointAt(const Verbindungsdefinition& connection, int index);

}  // namespace kd
