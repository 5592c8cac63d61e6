// Walking the selection of a sheet and reaching the stored points of a
// graphic element: the shared helpers of the selection commands (move,
// turn, mirror, align, group, fix).
//
// The selection is no list of its own: every placed symbol, connection,
// sheet object and graphic-list node carries a mark, and the editor state
// keeps the counts. A pass over one kind walks that kind's list in order
// and stops when as many marked records were met as the count says. Plain
// helpers without state; no Qt.
#pragma once

#include <array>
#include <cstdint>

#include "model/editor_state.h"
#include "model/element_points.h"

namespace kd {

// Calls `visit` for each marked record of the list, in list order, until
// `count` marked records were met.
template <class Record, class Visit>
void forEachSelected(Record* head, int count, Visit visit) {
  int met = 0;
  for (Record* record = head; record != nullptr && met < count; record = record->next) {
    if (record->selected == 0) continue;
    ++met;
    visit(*record);
  }
}

// The stored (x, y) pairs of an element in point order. Each pointer is the
// x; its y follows it.
inline std::array<std::int32_t*, 4> elementPointFields(GraphElementStored& element) {
  return {&elementPointX(element, 0), &elementPointX(element, 1), &elementPointX(element, 2),
          &elementPointX(element, 3)};
}

// How many points moving and aligning handle for an element kind: its own
// points, none of an unknown kind (the frame is moved with two points but
// takes no part in aligning).
inline int movedPointCount(std::uint8_t kind) {
  return isKnownElementKind(kind) ? elementPointCount(kind) : 0;
}

inline int alignedPointCount(std::uint8_t kind) {
  return kind == ElementKind::Frame ? 0 : movedPointCount(kind);
}

// True when the connection's first or second end is of `kind` and names `id`.
inline bool endsAt(const Verbindungsdefinition& connection, std::uint8_t kind, ObjectId id) {
  return (connection.end1Kind == kind && connection.end1Target == id) ||
         (connection.end2Kind == kind && connection.end2Target == id);
}

// True when either end names `id`, whatever its kind.
inline bool namesObject(const Verbindungsdefinition& connection, ObjectId id) {
  return connection.end1Target == id || connection.end2Target == id;
}

}  // namespace kd
