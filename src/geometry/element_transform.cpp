#include "geometry/element_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/element_points.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// A point while it is being transformed: 64 bits, so that page offsets,
// negation and frame sizes cannot overflow before the final narrowing.
struct WidePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// How many points PlacedElementGeometry transforms for a kind: both first
// slots of every kind and the further points of those that have them; of a
// text only its anchor, since its frame follows from its size.
int placedPointCount(std::uint8_t kind) {
  return kind == ElementKind::Text ? 1 : std::max(elementPointCount(kind), 2);
}

// How many points RotatePoints turns for a kind (the text aside): as placing
// does, but of the frame only its first corner.
int rotatedPointCount(std::uint8_t kind) {
  return kind == ElementKind::Frame ? 1 : std::max(elementPointCount(kind), 2);
}

// How many points ScaleGraphElement scales for a kind: its own points; the
// title and value positions stay where they are.
int scaledPointCount(std::uint8_t kind) {
  return isLabelPositionKind(kind) ? 0 : elementPointCount(kind);
}

// A definition point turned by a rotation code: 1 gives (-y, x), 2 (-x, -y),
// 4 (y, -x); 0 and the codes that do not occur leave it.
WidePoint rotateByCode(std::uint8_t rotationCode, WidePoint point) {
  switch (rotationCode) {
    case 1:
      return {-point.y, point.x};
    case 2:
      return {-point.x, -point.y};
    case 4:
      return {point.y, -point.x};
    default:
      return point;
  }
}

ModelPoint narrow(const WidePoint& point) {
  return {clampToInt32(point.x), clampToInt32(point.y)};
}

std::uint8_t swappedAlignment(std::uint8_t alignment) {
  if (alignment == 0) return 2;
  if (alignment == 2) return 0;
  return alignment;
}

// One point turned by an angle that is not a multiple handled exactly: polar
// coordinates held as 32-bit floats, as the drawing code has always had them.
ModelPoint rotateByAngle(ModelPoint point, std::int32_t cx, std::int32_t cy, std::int32_t angle) {
  const std::int64_t dx = std::int64_t{point.x} - cx;
  const std::int64_t dy = std::int64_t{point.y} - cy;
  if (dx == 0 && dy == 0) return point;
  const double squareSum =
      static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
  const auto radius = static_cast<float>(std::sqrt(squareSum));
  const auto theta = static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dy)) +
                                        static_cast<double>(angle) * std::numbers::pi / 1800.0);
  const double sine = std::sin(static_cast<double>(theta));
  const double cosine = std::cos(static_cast<double>(theta));
  return {truncToInt32(static_cast<long double>(cx) + static_cast<long double>(radius) * sine),
          truncToInt32(static_cast<long double>(cy) + static_cast<long double>(radius) * cosine)};
}

// The exact quarter turns; false for any other angle.
bool rotateQuarter(ModelPoint& point, std::int32_t cx, std::int32_t cy, std::int32_t angle) {
  const std::int64_t dx = std::int64_t{point.x} - cx;
  const std::int64_t dy = std::int64_t{point.y} - cy;
  WidePoint turned;
  switch (angle) {
    case 900:
      turned = {cx + dy, cy - dx};
      break;
    case 1800:
      turned = {cx - dx, cy - dy};
      break;
    case 2700:
    case -900:
      turned = {cx - dy, cy + dx};
      break;
    default:
      return false;
  }
  point = narrow(turned);
  return true;
}

std::int32_t scaled(std::int64_t value, float scale) {
  return truncToInt32(static_cast<long double>(value) * static_cast<long double>(scale));
}

// Step 3 of placing a text that turns with its symbol under mirroring: the
// anchor moves to the corner of the turned frame that started at the top
// right, unless both mirror bits cancel each other.
WidePoint mirroredTextAnchor(WidePoint anchor, std::int64_t width, std::int64_t height, std::int32_t sheetAngle,
                             bool bothMirrored) {
  const ModelPoint corner = narrow(anchor);
  std::array<ModelPoint, 4> frame{corner, narrow({anchor.x + width, anchor.y + height}), ModelPoint{}, ModelPoint{}};
  RotatePoints(ElementKind::Text, frame, corner.x, corner.y, sheetAngle);
  if (bothMirrored) return anchor;
  return {frame[1].x, frame[1].y};
}

// Step 4 of placing a text: the frame's second corner, and for an upright
// text the flips that keep it readable.
void placeTextFrame(const GraphElementStored& element, std::uint8_t orientation, float scale, PlacedElement& result) {
  const std::uint8_t code = orientation & kRotationCodeMask;
  const bool mirrorY = (orientation & kMirrorY) != 0;
  const bool mirrorX = (orientation & kMirrorX) != 0;
  const std::int64_t width = std::int64_t{element.x2} - element.x1;
  const std::int64_t height = std::int64_t{element.y2} - element.y1;
  const std::int64_t anchorX = result.points[0].x;
  const std::int64_t anchorY = result.points[0].y;
  const long double widthScaled = static_cast<long double>(width) * static_cast<long double>(scale);
  const long double heightScaled = static_cast<long double>(height) * static_cast<long double>(scale);
  result.points[1] = {truncToInt32(anchorX + widthScaled), truncToInt32(anchorY + heightScaled)};
  result.alignment = element.text.alignment;
  if ((element.text.flags & kTextTurnsWithSymbol) != 0) {
    if (mirrorX != mirrorY) result.alignment = swappedAlignment(result.alignment);
    return;
  }
  bool extendLeft = mirrorX;
  bool swapAlignment = mirrorX;
  bool extendUp = mirrorY;
  switch (code) {
    case 1:
      extendLeft = !mirrorX;
      swapAlignment = false;
      break;
    case 2:
      extendLeft = !mirrorX;
      swapAlignment = !mirrorX;
      extendUp = !mirrorY;
      break;
    case 4:
      swapAlignment = false;
      extendUp = !mirrorY;
      break;
    default:
      break;
  }
  if (extendLeft) {
    result.points[1].x = clampToInt32(anchorX);
    result.points[0].x = truncToInt32(anchorX - widthScaled);
  }
  if (extendUp) {
    result.points[1].y = clampToInt32(anchorY);
    result.points[0].y = truncToInt32(anchorY - heightScaled);
  }
  if (swapAlignment) result.alignment = swappedAlignment(result.alignment);
}

ModelPoint scaledAbout(ModelPoint point, std::int32_t cx, std::int32_t cy, float factorX, float factorY) {
  const long double dx = static_cast<long double>(point.x) - cx;
  const long double dy = static_cast<long double>(point.y) - cy;
  return {truncToInt32(point.x + dx * factorX - dx), truncToInt32(point.y + dy * factorY - dy)};
}

// SetPoint takes the pair by its x, the y lying right behind it.
void storePoint(GraphElementStored& element, int index, ModelPoint point, TUndo* undo, bool recordUndo) {
  if (recordUndo && undo != nullptr) {
    undo->SetPoint(&elementPointX(element, index), point.x, point.y, UndoNotify::None);
  } else {
    elementPointX(element, index) = point.x;
    elementPointY(element, index) = point.y;
  }
}

}  // namespace

bool isElementOnPage(const GraphElementStored& element, std::int32_t page) {
  switch (element.pageCondition) {
    case kPageEqual:
      return element.page == page;
    case kPageFromOnwards:
      return element.page <= page;
    case kPageUpTo:
      return element.page >= page;
    default:
      return true;
  }
}

bool optionsAllow(std::uint32_t valueMask, std::uint32_t orMask, std::uint32_t options) {
  if (((options ^ valueMask) & ~orMask) != 0) return false;
  const std::uint32_t orBits = valueMask & orMask;
  return orBits == 0 || (orBits & options) != 0;
}

bool isElementVisible(const GraphElementStored& element, std::int32_t page, std::uint32_t options) {
  return isElementOnPage(element, page) && optionsAllow(element.valueMask, element.orMask, options);
}

std::array<ModelPoint, 4> elementPoints(const GraphElementStored& element) {
  std::array<ModelPoint, 4> points;
  for (int index = 0; index < 4; ++index) {
    points[static_cast<std::size_t>(index)] = {elementPointX(element, index), elementPointY(element, index)};
  }
  return points;
}

std::int32_t rotationCodeAngle(std::uint8_t rotationCode) {
  switch (rotationCode) {
    case 1:
      return -900;
    case 2:
      return -1800;
    case 4:
      return -2700;
    default:
      return 0;
  }
}

void RotatePoints(std::uint8_t kind, std::span<ModelPoint> points, std::int32_t cx, std::int32_t cy,
                  std::int32_t angle) {
  std::size_t count = 0;
  if (kind == ElementKind::Text) {
    if (points.size() < 4) return;
    const ModelPoint first = points[0];
    const ModelPoint second = points[1];
    points[0] = {first.x, first.y};
    points[1] = {second.x, first.y};
    points[2] = {second.x, second.y};
    points[3] = {first.x, second.y};
    count = 4;
  } else {
    count = std::min(points.size(), static_cast<std::size_t>(rotatedPointCount(kind)));
  }
  if (angle == 0) return;
  for (std::size_t index = 0; index < count; ++index) {
    if (!rotateQuarter(points[index], cx, cy, angle)) points[index] = rotateByAngle(points[index], cx, cy, angle);
  }
}

PlacedElement PlacedElementGeometry(const GraphElementStored* element, std::uint8_t orientation, float scale,
                                    std::int32_t page) {
  PlacedElement result;
  if (element == nullptr) return result;
  result.kind = element->kind;
  result.page = element->page;
  result.pageCondition = element->pageCondition;
  const std::int64_t offsetX = page > 0 ? std::int64_t{page} * element->pageStepX : 0;
  const std::int64_t offsetY = page > 0 ? std::int64_t{page} * element->pageStepY : 0;
  const std::uint8_t code = orientation & kRotationCodeMask;
  const bool mirrorY = (orientation & kMirrorY) != 0;
  const bool mirrorX = (orientation & kMirrorX) != 0;
  const bool isText = element->kind == ElementKind::Text;
  const std::array<ModelPoint, 4> source = elementPoints(*element);

  std::int32_t sheetAngle = 0;
  if (isText) {
    result.points[0] = source[0];
    result.points[1] = source[1];
    std::int64_t angle = std::int64_t{element->text.angle} + rotationCodeAngle(code);
    if (angle < 0) angle += 3600;
    sheetAngle = clampToInt32(angle);
  }
  const bool turnsWithSymbol = isText && (element->text.flags & kTextTurnsWithSymbol) != 0;
  for (int index = placedPointCount(element->kind) - 1; index >= 0; --index) {
    WidePoint point{source[index].x + offsetX, source[index].y + offsetY};
    point = rotateByCode(code, point);
    if (index == 0 && turnsWithSymbol && (mirrorX || mirrorY)) {
      point = mirroredTextAnchor(point, std::int64_t{element->x2} - element->x1,
                                 std::int64_t{element->y2} - element->y1, sheetAngle, mirrorX && mirrorY);
    }
    if (mirrorY) point.y = -point.y;
    if (mirrorX) point.x = -point.x;
    result.points[index] = {scaled(point.x, scale), scaled(point.y, scale)};
  }
  if (isText) placeTextFrame(*element, orientation, scale, result);
  return result;
}

void ScaleGraphElement(GraphElementStored* element, std::int32_t cx, std::int32_t cy, float factorX, float factorY,
                       TUndo* undo, bool recordUndo) {
  if (element == nullptr) return;
  std::array<ModelPoint, 4> points = elementPoints(*element);
  if (element->kind == ElementKind::Text && element->text.angle != 0) {
    const std::int32_t angle = element->text.angle;
    RotatePoints(ElementKind::Text, points, points[0].x, points[0].y, angle);
    for (ModelPoint& corner : points) corner = scaledAbout(corner, cx, cy, factorX, factorY);
    // Turned back as four plain points about the scaled first corner.
    RotatePoints(ElementKind::Viereck, points, points[0].x, points[0].y, clampToInt32(3600 - std::int64_t{angle}));
    storePoint(*element, 0, points[0], undo, recordUndo);
    storePoint(*element, 1, points[2], undo, recordUndo);
    return;
  }
  const int count = scaledPointCount(element->kind);
  for (int index = 0; index < count; ++index) {
    storePoint(*element, index, scaledAbout(points[index], cx, cy, factorX, factorY), undo, recordUndo);
  }
}

}  // namespace kd
