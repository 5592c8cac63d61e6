// Placement of a connection's label beside the end segment of its route
// (see segment_spreading.h).
#include <algorithm>
#include <vector>

#include "geometry/model_point.h"
#include "geometry/segment_spreading.h"

namespace kd {
namespace {

// How far the anchor stays back from the outer end of the segment, and how
// far right of a vertical wire the label starts.
constexpr std::int64_t kLabelSetBack = 80;
constexpr std::int64_t kLabelBesideVertical = 10;

}  // namespace

void PlaceConnectionLabel(Verbindungsdefinition& connection) {
  Bezeichnungsdefinition* label = connection.label.get();
  if (label == nullptr) return;
  std::vector<const Verbindungspunkt*> route;
  for (const Verbindungspunkt* node = connection.routePoints; node != nullptr; node = node->next) {
    route.push_back(node);
  }
  if (route.size() < 2) return;

  // The label goes to the end of the route that lies lower, or further
  // right at the same height.
  const Verbindungspunkt& first = *route.front();
  const Verbindungspunkt& last = *route.back();
  const bool atStart = last.y < first.y || (last.y == first.y && last.x < first.x);
  const Verbindungspunkt& a = atStart ? *route[0] : *route[route.size() - 2];
  const Verbindungspunkt& b = atStart ? *route[1] : last;

  if (a.y == b.y) {
    const std::int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const std::int64_t anchorX = std::max(right - kLabelSetBack, left);
    label->flags &= ~kLabelOnVerticalSegment;
    label->anchorX = clampToInt32(anchorX);
    label->anchorY = a.y;
    label->markX = clampToInt32(anchorX);
    label->markY = a.y;
    label->shiftMin = clampToInt32(left - anchorX);
    label->shiftMax = clampToInt32(right - anchorX);
    return;
  }
  const Verbindungspunkt& upper = a.y < b.y ? a : b;
  const Verbindungspunkt& lower = a.y < b.y ? b : a;
  const std::int64_t anchorY =
      std::max(static_cast<std::int64_t>(lower.y) - kLabelSetBack, static_cast<std::int64_t>(upper.y));
  label->flags |= kLabelOnVerticalSegment;
  label->anchorX = clampToInt32(static_cast<std::int64_t>(lower.x) + kLabelBesideVertical);
  label->anchorY = clampToInt32(anchorY);
  label->markX = lower.x;
  label->markY = clampToInt32(anchorY);
  label->shiftMin = clampToInt32(upper.y - anchorY);
  label->shiftMax = clampToInt32(lower.y - anchorY);
}

ConnectionLabelPlacer connectionLabelPlacement() {
  return [](Verbindungsdefinition& connection, Blattdefinition&) { PlaceConnectionLabel(connection); };
}

}  // namespace kd
