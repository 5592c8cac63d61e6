#include "geometry/selection_bounds.h"

#include <array>

#include "geometry/element_transform.h"
#include "geometry/model_point.h"
#include "model/element_points.h"

namespace kd {

namespace {

// Extends the bounds over the selected placed symbols until `count` were
// taken.
void addSelectedSymbols(const Blattdefinition& sheet, int count, BoxAccumulator& bounds) {
  int taken = 0;
  for (const SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr && taken < count;
       placed = placed->next) {
    if (placed->selected == 0) continue;
    ++taken;
    bounds.add(std::int64_t{placed->x} + placed->bounds[0], std::int64_t{placed->y} + placed->bounds[1]);
    bounds.add(std::int64_t{placed->x} + placed->bounds[2], std::int64_t{placed->y} + placed->bounds[3]);
  }
}

// Adds one element's points, shifted by the page factor times its page
// offset; true when its kind makes the bounds count.
bool addElement(const GraphElementStored& element, std::int32_t pageFactor, BoxAccumulator& bounds) {
  const std::int64_t offsetX = std::int64_t{pageFactor} * element.pageStepX;
  const std::int64_t offsetY = std::int64_t{pageFactor} * element.pageStepY;
  std::array<ModelPoint, 4> points = elementPoints(element);
  for (ModelPoint& point : points) {
    point = ModelPoint{clampToInt32(point.x + offsetX), clampToInt32(point.y + offsetY)};
  }
  int count = elementPointCount(element.kind);
  switch (element.kind) {
    case ElementKind::Text:
      if (element.text.angle != 0) {
        RotatePoints(ElementKind::Text, points, points[0].x, points[0].y, element.text.angle);
        count = 4;
      }
      break;
    case ElementKind::Referenz:
      bounds.add(points[0]);
      return false;
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      return false;
    default:
      break;
  }
  for (int index = 0; index < count; ++index) bounds.add(points[index]);
  return true;
}

// Extends the bounds over the selected graphic-list nodes until `count` were
// taken (a node without element counts too); true when one made them count.
bool addSelectedGraphics(const Blattdefinition& sheet, int count, std::int32_t pageFactor, BoxAccumulator& bounds) {
  bool found = false;
  int taken = 0;
  for (const GraphListNode* node = sheet.graphics; node != nullptr && taken < count; node = node->next) {
    if (node->selected == 0) continue;
    ++taken;
    if (node->element != nullptr && addElement(*node->element, pageFactor, bounds)) found = true;
  }
  return found;
}

}  // namespace

void UpdateSelectionBounds(EditorState& state, std::int32_t symbolPage) {
  SelectionState& selection = state.selection;
  selection.boundsValid = false;
  const Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return;
  const std::int32_t pageFactor = sheet->kind == SheetKind::SymbolEditing ? symbolPage : 0;
  BoxAccumulator bounds;
  bool found = false;
  if (selection.placedSymbols != 0) {
    found = true;
    addSelectedSymbols(*sheet, selection.placedSymbols, bounds);
  }
  if (selection.graphics != 0 && addSelectedGraphics(*sheet, selection.graphics, pageFactor, bounds)) found = true;
  // A count out of step with the marks may leave nothing to bound.
  if (!found || bounds.isEmpty()) return;
  const BoundingBox box = bounds.box();
  selection.minX = box.x1;
  selection.minY = box.y1;
  selection.maxX = box.x2;
  selection.maxY = box.y2;
  selection.boundsValid = true;
}

void installSelectionBoundsHook(EditorState& state, std::function<std::int32_t()> symbolPage) {
  state.updateSelectionBounds = [&state, symbolPage = std::move(symbolPage)]() {
    UpdateSelectionBounds(state, symbolPage ? symbolPage() : 0);
  };
}

}  // namespace kd
