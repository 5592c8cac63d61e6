// The variant picker's slots, hot slot, closing rule and painting; see
// variant_picker.h.
#include "mainwindow/windows/variant_picker.h"

#include <algorithm>
#include <cmath>

#include "geometry/symbol_geometry.h"
#include "model/graph_data.h"
#include "platform/core/colorref.h"
#include "platform/qt/canvas.h"
#include "render/graph_elements.h"
#include "render/render_context.h"

namespace kd {

namespace {

// The form's colour, which the desktop leaves see-through, and the disc's.
constexpr COLORREF kOlive = RGB(128, 128, 0);
constexpr COLORREF kSkyBlue = RGB(166, 202, 240);

std::int64_t squared(std::int64_t value) {
  return value * value;
}

// Pixels kept free inside the round window's edge: half a tripled pen and
// a pixel of rounding.
constexpr double kEdgeMargin = 3.0;

// The largest scale up to `wanted` at which the box (offsets from the slot
// centre `fromCentre`, in sheet units) lies within `radius` of the window's
// centre. The box is convex and so is the disc: its corners decide. For
// each corner c the scale k keeps |fromCentre + k c| <= radius up to the
// positive root of |c|^2 k^2 + 2 (fromCentre . c) k + |fromCentre|^2 - radius^2.
float fittingScale(double fromCentreX, double fromCentreY, const double (&cornersX)[2], const double (&cornersY)[2],
                   double radius, float wanted) {
  double fitting = wanted;
  for (double cornerX : cornersX) {
    for (double cornerY : cornersY) {
      const double a = cornerX * cornerX + cornerY * cornerY;
      if (a == 0.0) continue;
      const double b = 2.0 * (fromCentreX * cornerX + fromCentreY * cornerY);
      const double c = fromCentreX * fromCentreX + fromCentreY * fromCentreY - radius * radius;
      const double discriminant = b * b - 4.0 * a * c;
      if (discriminant < 0.0) continue;  // only with the slot outside the disc
      fitting = std::min(fitting, (-b + std::sqrt(discriminant)) / (2.0 * a));
    }
  }
  return static_cast<float>(fitting);
}

}  // namespace

int VariantPicker::pageCount(const Symboldefinition* symbol) {
  if (symbol == nullptr || !symbol->drawing) return 0;
  const std::vector<char>& names = symbol->drawing->pageNames;
  return static_cast<int>(std::count(names.begin(), names.end(), '\0'));
}

void VariantPicker::show(int width, int height, const TextMetrics& metrics, Font& font) {
  m_width = width;
  m_height = height;
  FirstMove = true;
  Choice = 0;
  HotSlot = 0;
  SlotCount = 0;
  if (Symbol == nullptr || !Symbol->drawing || Symbol->drawing->pageNames.empty()) return;
  SlotCount = std::min(pageCount(Symbol), kMaxSlots);
  std::int64_t largestWidth = 1;
  std::int64_t largestHeight = 1;
  std::array<BoundingBox, kMaxSlots> boxes{};
  for (int page = 0; page < SlotCount; ++page) {
    const BoundingBox box = SymbolExtent(Symbol, 0, nullptr, 0, page, metrics, font);
    boxes[page] = box;
    largestWidth = std::max<std::int64_t>(largestWidth, static_cast<std::int64_t>(box.x2) - box.x1);
    largestHeight = std::max<std::int64_t>(largestHeight, static_cast<std::int64_t>(box.y2) - box.y1);
    // Halves cut toward zero, as C division does.
    Slots[page].dx = static_cast<std::int32_t>(-((static_cast<std::int64_t>(box.x1) + box.x2) / 2));
    Slots[page].dy = static_cast<std::int32_t>(-((static_cast<std::int64_t>(box.y1) + box.y2) / 2));
  }
  Scale = 70.0F / static_cast<float>(std::max(largestWidth, largestHeight));
  HotScale = Scale * 1.3F;
  const int radius = width / 2 - 43;
  // Single-precision angles, clockwise from the left; three variants sit on
  // a half circle (left, top, right).
  float angle = -3.14159F;
  const float step = SlotCount == 3 ? 3.14159F / 2.0F : 6.28318F / static_cast<float>(std::max(SlotCount, 1));
  for (int slot = 0; slot < SlotCount; ++slot) {
    Slots[slot].x = static_cast<std::int32_t>(radius * std::cos(static_cast<double>(angle)) + centreX());
    Slots[slot].y = static_cast<std::int32_t>(radius * std::sin(static_cast<double>(angle)) + centreY());
    angle += step;
  }
  // The window is round: the enlarged drawing of a slot near its edge grows
  // only as far as it stays inside, and never below its plain size.
  const double inside = std::min(width, height) / 2.0 - kEdgeMargin;
  for (int slot = 0; slot < SlotCount; ++slot) {
    const BoundingBox& box = boxes[slot];
    const double cornersX[2] = {static_cast<double>(box.x1) + Slots[slot].dx,
                                static_cast<double>(box.x2) + Slots[slot].dx};
    const double cornersY[2] = {static_cast<double>(box.y1) + Slots[slot].dy,
                                static_cast<double>(box.y2) + Slots[slot].dy};
    const float fitting =
        fittingScale(Slots[slot].x - width / 2.0, Slots[slot].y - height / 2.0, cornersX, cornersY, inside, HotScale);
    SlotHotScale[slot] = std::max(Scale, fitting);
  }
}

VariantPicker::MoveResult VariantPicker::mouseMove(std::int32_t x, std::int32_t y) {
  const std::int64_t distance = squared(y - centreY()) + squared(x - centreX());
  const auto clamped = static_cast<std::int32_t>(std::min<std::int64_t>(distance, INT32_MAX));
  if (FirstMove) {
    MinDistance = clamped;
    FirstMove = false;
  } else {
    MinDistance = std::min(MinDistance, clamped);
  }
  if (distance <= squared(m_width / 2)) {
    int hot = 0;
    if (distance > squared(holeRadius())) {
      std::int64_t nearest = INT64_MAX;
      for (int slot = 0; slot < SlotCount; ++slot) {
        const std::int64_t away = squared(x - Slots[slot].x) + squared(y - Slots[slot].y);
        if (away < nearest) {
          nearest = away;
          hot = slot;
        }
      }
    }
    if (hot == HotSlot) return MoveResult::Nothing;
    HotSlot = hot;
    return MoveResult::Repaint;
  }
  if (distance > static_cast<std::int64_t>(MinDistance) + kCloseMargin) return MoveResult::Close;
  return MoveResult::Nothing;
}

void VariantPicker::paint(Canvas& canvas, const ElementDrawServices& services, Projektdefinition* project) const {
  canvas.brush().setColor(kOlive);
  canvas.fillRect(DeviceRect{0, 0, m_width, m_height});
  canvas.pen().setColor(kSkyBlue);
  canvas.brush().setColor(kSkyBlue);
  canvas.ellipse(0, 0, m_width, m_height);
  canvas.pen().setColor(kOlive);
  canvas.brush().setColor(kOlive);
  const int third = m_width / 3;
  canvas.ellipse(third, third, m_width - third, m_height - third);
  if (Symbol == nullptr || !Symbol->drawing) return;
  const GraphDaten& drawing = *Symbol->drawing;
  RenderContext context;
  InitRenderContext(&context, &canvas, nullptr, nullptr, project);
  context.symbol = const_cast<Symboldefinition*>(Symbol);
  for (int slot = 0; slot < std::min(SlotCount, kMaxSlots); ++slot) {
    context.originX = Slots[slot].x;
    context.originY = Slots[slot].y;
    context.scale = slot == HotSlot ? SlotHotScale[slot] : Scale;
    DrawGraphElements(services, &context, drawing.elements.data(), static_cast<int>(drawing.elementCount()),
                      DrawMode::Symbol, Slots[slot].dx, Slots[slot].dy, ElementSource::ofDrawing(&drawing),
                      slot == HotSlot, 0, 1.0F, slot);
  }
}

}  // namespace kd
