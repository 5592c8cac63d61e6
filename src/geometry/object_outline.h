// The outline that marks the hovered object on the sheet view: four corner
// points in view pixels for a placed symbol, a sheet object, a symbol's or
// connection's text label or a graphic element, and the element kind name
// that the status bar shows for graphic elements.
//
// Reads the editor state's current installation and sheet (label fonts,
// contact-mirror line) and the view mapping the caller passes; writes only
// the caller's points and, when asked, status panel 1 through the window
// observer. Owns nothing. Labels are measured through the text-metrics
// service (the display's information context). No Qt. Called by the sheet
// editor's hover code and the sheet view's repaint.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "geometry/model_point.h"
#include "model/editor_state.h"
#include "platform/core/canvas_types.h"
#include "platform/core/text_metrics.h"

namespace kd {

// The main window's mapping of sheet units onto the sheet view:
// trunc(v * zoom - scroll + origin) per axis.
struct ViewMapping {
  float zoom = 1.0f;  // device pixels per 0.1 mm
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  std::int32_t originX = 0;
  std::int32_t originY = 0;

  DevicePoint map(std::int64_t x, std::int64_t y) const;
};

// Object kinds of ObjectOutline (the hover kinds that have an outline).
inline constexpr int kOutlinePlacedSymbol = 1;
inline constexpr int kOutlineSheetObject = 4;
inline constexpr int kOutlineLabel = 5;
inline constexpr int kOutlineGraphicNode = 6;

// A text label as the hover code finds it: a placed symbol's title or value
// or a connection's label.
struct LabelOutlineSource {
  const char* text = nullptr;  // Windows-1252; a line feed starts a second line
  std::uint8_t kind = 0;       // 0 title, 1 value, 2 owner's title, 3 connection label
  std::int32_t anchorX = 0;    // sheet units
  std::int32_t anchorY = 0;
  std::uint8_t alignment = 0;  // 0 left, 1 centred, 2 right
  bool upright = false;        // turned a quarter counter-clockwise
};

using OutlinePoints = std::array<DevicePoint, 4>;

// Computes the outline of `object` (kind 1 SymbolListendefinition, 4
// Blattobjekt, 5 LabelOutlineSource, 6 GraphListNode) into `points`, in
// drawing order; graphic elements are shifted by `page` times their page
// offset when page >= 1. Any other kind, a null object or an empty node
// leaves the points unchanged. With `showKindName`, status panel 1 gets the
// element kind name of a graphic element (elementKindName) and an empty text otherwise.
void ObjectOutline(EditorState& state, int objectKind, const void* object, bool showKindName, std::int32_t page,
                   const ViewMapping& view, const TextMetrics& metrics, OutlinePoints& points);

}  // namespace kd
