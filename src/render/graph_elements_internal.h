// The state of one call of DrawGraphElements, shared by its two source
// files (shapes in graph_elements.cpp, texts, contacts, editor helpers, text
// boxes and pictures in graph_element_texts.cpp). Not for other callers.
#pragma once
#include <array>
#include <cstdint>
#include "geometry/element_transform.h"
#include "platform/core/colorref.h"
#include "render/graph_elements.h"

namespace kd {
class Canvas;
struct Stiftdefinition;

namespace element_drawing {

inline constexpr COLORREF kGrey = 0x808080;
inline constexpr COLORREF kGreen = 0x008000;
inline constexpr COLORREF kSelectionBlue = 0xFF0000;
inline constexpr COLORREF kSelectionRed = 0x0000FF;
inline constexpr double kPi = 3.14159265358979323846;

struct ElementCall {
  const ElementDrawServices* services = nullptr;
  RenderContext* context = nullptr;
  Canvas* canvas = nullptr;
  ElementSource source;
  std::uint8_t drawMode = 0;
  std::int32_t xOffset = 0;
  std::int32_t yOffset = 0;
  bool selected = false;
  std::uint8_t orientation = 0;
  float scaleFactor = 1.0F;
  std::int32_t page = 0;
  bool marking = false;
  bool editorView = false;
  Font* spareFont = nullptr;
  int startPenWidth = 1;
  // The pen record found last; reused while the keys match.
  Stiftdefinition* keptPen = nullptr;
  bool penRecordApplies = false;
  std::uint8_t lineStyle = 0;
  // The element being drawn: placed points and device points.
  PlacedElement placed;
  std::array<DevicePoint, 4> device{};

  DevicePoint toDevice(double x, double y) const;
  DeviceRect rect() const { return DeviceRect{device[0].x, device[0].y, device[1].x, device[1].y}; }
  // Blue on the sheet view's paint box, red elsewhere.
  COLORREF selectionColour() const;
};

inline bool isGroupMember(const GraphElement& element) {
  return (element.flags & 0x0002U) != 0;
}

// Each channel above `amount` lowered by it, the others 0; the top byte kept.
COLORREF darkened(COLORREF color, int amount);
// A square [x-3, y-3, x+4, y+4] in the current brush and a grey pen of width 1.
void grabHandle(Canvas& canvas, DevicePoint point);
void clearBrush(Canvas& canvas);

void drawTextElement(ElementCall& call, const GraphElement& element);
void drawContact(ElementCall& call, const GraphElement& element);
void drawReference(ElementCall& call, const GraphElement& element);
void drawPositionBox(ElementCall& call, const GraphElement& element);
void drawBoxElement(ElementCall& call, const GraphElement& element);

}  // namespace element_drawing
}  // namespace kd
