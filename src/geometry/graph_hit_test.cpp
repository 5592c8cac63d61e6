#include "geometry/graph_hit_test.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "geometry/element_transform.h"
#include "model/element_points.h"

namespace kd {

namespace {

constexpr std::uint16_t kElementFixed = 0x0001;
constexpr std::uint16_t kElementGroupMember = 0x0002;

// How many points carry grab handles: every point of the kind.
int handleCount(std::uint8_t kind) {
  return elementPointCount(kind);
}

// How many points the nearness of two overlapping outlines is measured by.
int distancePointCount(std::uint8_t kind) {
  if (kind <= ElementKind::Viereck) return 4;
  if (kind == ElementKind::Dreieck) return 3;
  if (kind <= ElementKind::Kontakt) return 2;
  return 1;
}

// The kinds whose bytes 32 to 39 are the fifth point (a reference or
// extrusion vector); in the others those bytes are texts' flags, colours,
// pointer slots or table settings and must never become a handle.
bool hasReferenceVector(std::uint8_t kind) {
  return kind <= ElementKind::Ellipse || kind == ElementKind::Kontakt || kind == ElementKind::Referenz;
}

ModelPoint referenceVector(const GraphElementStored& element) {
  if (!hasReferenceVector(element.kind)) return ModelPoint{};
  return ModelPoint{element.shape.drawValue32, element.shape.drawValue36};
}

// The points that carry handles; a turned text's handle 1 is the far corner
// of its frame turned about point 0.
std::array<ModelPoint, 4> handlePoints(const GraphElementStored& element) {
  std::array<ModelPoint, 4> points = elementPoints(element);
  if (element.kind == ElementKind::Text && element.text.angle != 0) {
    std::array<ModelPoint, 4> frame{points[0], points[1], ModelPoint{}, ModelPoint{}};
    RotatePoints(ElementKind::Text, frame, points[0].x, points[0].y, element.text.angle);
    points[1] = frame[2];
  }
  return points;
}

bool withinTolerance(std::int64_t px, std::int64_t py, std::int32_t x, std::int32_t y, std::int32_t tolerance) {
  return std::llabs(px - x) <= tolerance && std::llabs(py - y) <= tolerance;
}

// The handle of the element under the mouse (the last one that matches), or
// kNoHandle.
std::int8_t handleUnderMouse(const GraphElementStored& element, ModelPoint offset, std::int32_t x, std::int32_t y,
                             std::int32_t tolerance) {
  const std::array<ModelPoint, 4> points = handlePoints(element);
  const ModelPoint vector = referenceVector(element);
  const bool withVector = vector.x != 0 || vector.y != 0;
  std::int8_t found = kNoHandle;
  for (int index = 0; index < handleCount(element.kind); ++index) {
    const std::int64_t px = std::int64_t{points[index].x} + offset.x;
    const std::int64_t py = std::int64_t{points[index].y} + offset.y;
    if (withinTolerance(px, py, x, y, tolerance)) {
      found = static_cast<std::int8_t>(index);
    } else if (withVector && withinTolerance(px + vector.x, py + vector.y, x, y, tolerance)) {
      found = kReferenceHandle;
    }
  }
  return found;
}

// Mean squared distance from (x, y) to the element's measured points.
std::int64_t meanSquaredDistance(const GraphElementStored& element, std::int32_t x, std::int32_t y) {
  const std::array<ModelPoint, 4> points = elementPoints(element);
  const int count = distancePointCount(element.kind);
  std::int64_t sum = 0;
  for (int index = 0; index < count; ++index) {
    const std::int64_t dx = std::int64_t{points[index].x} - x;
    const std::int64_t dy = std::int64_t{points[index].y} - y;
    sum += dx * dx + dy * dy;
  }
  return sum / count;
}

// Whether the element of `candidate` takes over the outline hit from the
// current one: a line always does, nothing else displaces a line, and
// otherwise the one whose points are strictly nearer on average.
bool replacesOutline(const GraphListNode* current, const GraphElementStored& candidate, std::int32_t x,
                     std::int32_t y) {
  if (current == nullptr || candidate.kind == ElementKind::Linie) return true;
  const GraphElementStored& held = *current->element;
  if (held.kind == ElementKind::Linie) return false;
  return meanSquaredDistance(candidate, x, y) < meanSquaredDistance(held, x, y);
}

}  // namespace

std::int32_t graphHitTolerance(float zoom) {
  const std::int32_t tolerance = truncToInt32(4.0L / static_cast<long double>(zoom));
  return std::max<std::int32_t>(tolerance, 1);
}

void FindGraphElementAt(EditorState& state, GraphListNode* list, std::int32_t x, std::int32_t y, std::int32_t page,
                        float zoom, bool testHandles, GraphHit* hit, bool fixingActive,
                        const GraphElementHitTest& hitTest) {
  if (hit == nullptr) return;
  *hit = GraphHit{};
  const std::int32_t tolerance = graphHitTolerance(zoom);
  for (GraphListNode* node = list; node != nullptr && node->element != nullptr; node = node->next) {
    const GraphElementStored& element = *node->element;
    if ((element.flags & kElementGroupMember) != 0) continue;
    if (element.page != page && !isLabelPositionKind(element.kind)) continue;
    const bool selectable = !(fixingActive && (element.flags & kElementFixed) != 0);
    const ModelPoint offset = page > 0 ? ModelPoint{clampToInt32(std::int64_t{page} * element.pageStepX),
                                                    clampToInt32(std::int64_t{page} * element.pageStepY)}
                                       : ModelPoint{};
    if (testHandles) {
      const std::int8_t handle = handleUnderMouse(element, offset, x, y, tolerance);
      if (handle != kNoHandle && !selectable) state.hover.fixedElement = true;
      if (handle != kNoHandle && selectable) {
        hit->handleNode = node;
        hit->handleIndex = handle;
        return;
      }
    }
    const std::int32_t localX = clampToInt32(std::int64_t{x} - offset.x);
    const std::int32_t localY = clampToInt32(std::int64_t{y} - offset.y);
    if (!hitTest || !hitTest(localX, localY, element, tolerance, page)) continue;
    if (!selectable) {
      state.hover.fixedElement = true;
      continue;
    }
    if (replacesOutline(hit->outlineNode, element, localX, localY)) hit->outlineNode = node;
  }
}

void* NextObjectInRect(const EditorState& state, ObjectRectScan& scan, int kind, void* previous,
                       const BoundingBox* rect) {
  const Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || rect == nullptr) return scan.cursor;
  const std::int64_t left = std::min(rect->x1, rect->x2);
  const std::int64_t right = std::max(rect->x1, rect->x2);
  const std::int64_t top = std::min(rect->y1, rect->y2);
  const std::int64_t bottom = std::max(rect->y1, rect->y2);
  auto inX = [&](std::int64_t value) { return value >= left && value <= right; };
  auto inY = [&](std::int64_t value) { return value >= top && value <= bottom; };
  const bool restart = previous == nullptr || previous != scan.cursor;
  if (kind == kRectScanPlacedSymbols) {
    auto* placed = restart ? sheet->placedSymbols : static_cast<SymbolListendefinition*>(scan.cursor)->next;
    for (; placed != nullptr; placed = placed->next) {
      const bool cornerX =
          inX(std::int64_t{placed->x} + placed->bounds[0]) || inX(std::int64_t{placed->x} + placed->bounds[2]);
      const bool cornerY =
          inY(std::int64_t{placed->y} + placed->bounds[1]) || inY(std::int64_t{placed->y} + placed->bounds[3]);
      if (cornerX && cornerY) break;
    }
    scan.cursor = placed;
  } else if (kind == kRectScanTerminalPoints) {
    auto* object = restart ? sheet->sheetObjects : static_cast<Blattobjekt*>(scan.cursor)->next;
    while (object != nullptr && !(object->type == SheetObjectType::TerminalPoint && inX(object->x) && inY(object->y))) {
      object = object->next;
    }
    scan.cursor = object;
  } else {
    scan.cursor = nullptr;
  }
  return scan.cursor;
}

}  // namespace kd
