// Marking routes for rerouting after objects moved or changed, and the
// obstacle tests of the automatic connections (see connection_routing.h).
#include <cstdint>

#include "geometry/connection_routing.h"
#include "model/undo_history.h"

namespace kd {
namespace {

// Decides which connections have to be routed again after a change, and finds symbols or terminal
// points standing in the way of a wire segment. Marking goes sheet by sheet: connections on
// affected pins come first, then those on selected sheet objects, and junctions last because they
// depend on the states of their target connections. The marking itself only changes route states,
// directly or through the undo history, and computes no new route. The two obstacle searches are
// independent of it and share one test per axis, which both axes must pass.
constexpr std::int64_t kSymbolInset = 5;      // a symbol's box counts this far inside
constexpr std::int64_t kApproachMargin = 20;  // a segment ending this near a box already blocks
constexpr std::int64_t kTerminalHalfSize = 8;

// With an undo history the change is handed to it. Without one, a finished route moves to its
// matching pending state; other states stay as they are, so marking a connection twice has no
// further effect.
void invalidate(EditorState& state, Verbindungsdefinition& connection) {
  if (state.undoHistory != nullptr) {
    state.undoHistory->InvalidateRoute(connection);
  } else if (connection.routeState == RouteState::RoutedAutomatically) {
    connection.routeState = RouteState::RouteAnew;
  } else if (connection.routeState == RouteState::RoutedByHand) {
    connection.routeState = RouteState::HandRouteMoved;
  }
}

// Invalidates every connection of the sheet with an end of `kind` on `target`.
void invalidateEndsOn(EditorState& state, Blattdefinition& sheet, std::uint8_t kind, ObjectId target) {
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    // One condition covers both ends, so a connection with both ends on the target is invalidated
    // once.
    if ((connection->end1Kind == kind && connection->end1Target == target) ||
        (connection->end2Kind == kind && connection->end2Target == target)) {
      invalidate(state, *connection);
    }
  }
}

void markPlacedSymbols(EditorState& state, Blattdefinition& sheet, SymbolListendefinition* placed,
                       const Symboldefinition* definition) {
  // The selection count is used for the current sheet only. With a definition or on another sheet,
  // the whole list is walked and each symbol is judged by its own flag or its definition.
  if (definition != nullptr || &sheet != state.currentSheet) {
    for (SymbolListendefinition* symbol = sheet.placedSymbols; symbol != nullptr; symbol = symbol->next) {
      if (symbol->selected != 0 || (definition != nullptr && symbol->symbolId == definition->objectId)) {
        invalidateEndsOn(state, sheet, EndKind::Pin, symbol->objectId);
      }
    }
    return;
  }
  const int selected = state.selection.placedSymbols;
  if (selected <= 0) return;
  // A given symbol stands in for the selection and is marked alone, but only when the selection
  // count is above zero.
  if (placed != nullptr) {
    invalidateEndsOn(state, sheet, EndKind::Pin, placed->objectId);
    return;
  }
  int treated = 0;
  // The walk ends as soon as the counted number of selected symbols has been treated.
  for (SymbolListendefinition* symbol = sheet.placedSymbols; symbol != nullptr && treated < selected;
       symbol = symbol->next) {
    if (symbol->selected == 0) continue;
    invalidateEndsOn(state, sheet, EndKind::Pin, symbol->objectId);
    ++treated;
  }
}

std::uint8_t endKindOfObject(std::uint8_t type) {
  switch (type) {
    case SheetObjectType::TerminalPoint:
      return EndKind::TerminalPoint;
    case SheetObjectType::BusbarPoint:
      return EndKind::BusbarPoint;
    case SheetObjectType::CrossReference:
      return EndKind::CrossReference;
    default:
      // Free tells markSheetObjects that no connection end needs to be looked up for this type.
      return EndKind::Free;
  }
}

// The selected sheet objects; a selected busbar point that is stacked
// automatically takes the other automatically stacked objects of its
// stacking side along, since stacking moves them too.
void markSheetObjects(EditorState& state, Blattdefinition& sheet) {
  const int selected = state.selection.sheetObjects;
  if (selected <= 0) return;
  constexpr std::size_t kPositioningByte = 60 - 32;  // the busbar point's positioning byte
  bool limitLifted = false;
  bool markedSides[2] = {false, false};
  int treated = 0;
  // The selection count ends the walk early until an automatically stacked busbar point is found.
  // After that, unselected objects may qualify too, so the list is walked to its end.
  for (Blattobjekt* object = sheet.sheetObjects; object != nullptr && (limitLifted || treated < selected);
       object = object->next) {
    const std::uint8_t positioning = object->typeBytes[kPositioningByte];
    bool treat = object->selected != 0;
    // Bit 0x02 clear means stacked automatically, and bit 0x01 is the side. A value of 1 marks
    // side 1; a value of 3 marks none.
    if (treat && object->type == SheetObjectType::BusbarPoint && (positioning & 0x02) == 0) {
      limitLifted = true;
      markedSides[positioning & 0x01] = true;
    }
    if (!treat && limitLifted && (positioning & 0x02) == 0 && markedSides[positioning & 0x01]) treat = true;
    if (!treat) continue;
    ++treated;
    const std::uint8_t kind = endKindOfObject(object->type);
    if (kind != EndKind::Free) invalidateEndsOn(state, sheet, kind, object->objectId);
  }
}

void markJunctions(EditorState& state, Blattdefinition& sheet) {
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    if (connection->end2Kind != EndKind::Junction) continue;
    // Only finished routes are considered; a junction already pending needs no second marking.
    if (connection->routeState != RouteState::RoutedAutomatically &&
        connection->routeState != RouteState::RoutedByHand) {
      continue;
    }
    const Verbindungsdefinition* target = EditorState::FindVerbindung(&sheet, connection->end2Target);
    // A target that is pending may get a different course, and the junction's end lies on that
    // course.
    if (target != nullptr &&
        (target->routeState == RouteState::RouteAnew || target->routeState == RouteState::HandRouteMoved)) {
      invalidate(state, *connection);
    }
  }
}

void markSheet(EditorState& state, Blattdefinition& sheet, SymbolListendefinition* placed,
               const Symboldefinition* definition) {
  markPlacedSymbols(state, sheet, placed, definition);
  // When a single symbol was named, the selected sheet objects are left out.
  if (placed == nullptr) markSheetObjects(state, sheet);
  // Has to come last, since it looks for targets that the two steps above have just marked.
  markJunctions(state, sheet);
}

// Whether a segment from a towards b on one axis runs into [low, high].
bool blocksOnAxis(std::int64_t a, std::int64_t b, std::int64_t low, std::int64_t high) {
  // For the range 100 to 200, a segment from 50 to 85 blocks because 85 > 80, while one from 50 to
  // 80 does not. On the axis where the segment does not move, positions between 80 and 220 block.
  // A segment that starts inside the range and moves along this axis does not block, so a wire can
  // leave from there.
  return (a < low && b > a && b > low - kApproachMargin) || (a > high && b < a && b < high + kApproachMargin) ||
         (a == b && low - kApproachMargin < a && a < high + kApproachMargin);
}

// Whether `candidate` (a position) lies nearer to A than `best` along the
// segment's direction; a segment without direction keeps the first hit.
bool nearerAlong(std::int64_t candidateX, std::int64_t candidateY, std::int64_t bestX, std::int64_t bestY,
                 std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb) {
  // Movement in x decides before y. The strict comparisons keep the earlier hit when two positions
  // are equal.
  if (xb > xa) return candidateX < bestX;
  if (xb < xa) return candidateX > bestX;
  if (yb > ya) return candidateY < bestY;
  if (yb < ya) return candidateY > bestY;
  return false;
}

}  // namespace

void MarkForReroute(EditorState& state, SymbolListendefinition* placed, const Symboldefinition* definition) {
  // A changed definition can be placed on any sheet, so all installations of the project are
  // walked. Otherwise only the current sheet is marked, and no definition is passed on.
  if (definition != nullptr && state.project != nullptr) {
    for (Anlagendefinition* installation = state.project->installations; installation != nullptr;
         installation = installation->next) {
      for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
        markSheet(state, *sheet, placed, definition);
      }
    }
    return;
  }
  if (state.currentSheet != nullptr) markSheet(state, *state.currentSheet, placed, nullptr);
}

// Returns null when nothing blocks. Without nearest, the first hit in list order is returned; with
// it, the hit whose position comes first in the direction from a to b.
SymbolListendefinition* FindBlockingSymbol(SymbolListendefinition* first, const SymbolListendefinition* excluded,
                                           std::int32_t xa, std::int32_t ya, std::int32_t xb, std::int32_t yb,
                                           bool nearest) {
  SymbolListendefinition* best = nullptr;
  for (SymbolListendefinition* symbol = first; symbol != nullptr; symbol = symbol->next) {
    if (symbol == excluded) continue;
    // The bounds are relative to the symbol's position, and the sums are made in 64 bits. At x 100
    // with bounds -10 to 10 the box counts as 95 to 105, so a segment coming from the left blocks
    // once it ends beyond 75.
    const std::int64_t left = static_cast<std::int64_t>(symbol->x) + symbol->bounds[0] + kSymbolInset;
    const std::int64_t top = static_cast<std::int64_t>(symbol->y) + symbol->bounds[1] + kSymbolInset;
    const std::int64_t right = static_cast<std::int64_t>(symbol->x) + symbol->bounds[2] - kSymbolInset;
    const std::int64_t bottom = static_cast<std::int64_t>(symbol->y) + symbol->bounds[3] - kSymbolInset;
    if (!blocksOnAxis(xa, xb, left, right) || !blocksOnAxis(ya, yb, top, bottom)) continue;
    if (!nearest) return symbol;
    // Symbols are compared by their position, not by the box edge facing the segment.
    if (best == nullptr || nearerAlong(symbol->x, symbol->y, best->x, best->y, xa, ya, xb, yb)) best = symbol;
  }
  return best;
}

Blattobjekt* FindBlockingObject(Blattobjekt* first, const Blattobjekt* excluded, std::int32_t xa, std::int32_t ya,
                                std::int32_t xb, std::int32_t yb, bool nearest) {
  Blattobjekt* best = nullptr;
  for (Blattobjekt* object = first; object != nullptr; object = object->next) {
    // Other sheet objects never block. The excluded object is skipped by identity, so a wire's own
    // terminal point can be left out.
    if (object == excluded || object->type != SheetObjectType::TerminalPoint) continue;
    const std::int64_t x = object->x, y = object->y;
    // A terminal point counts as a square of 8 to each side. With the margin of 20, a horizontal
    // segment must keep at least 28 away in y to pass it.
    if (!blocksOnAxis(xa, xb, x - kTerminalHalfSize, x + kTerminalHalfSize) ||
        !blocksOnAxis(ya, yb, y - kTerminalHalfSize, y + kTerminalHalfSize)) {
      continue;
    }
    if (!nearest) return object;
    if (best == nullptr || nearerAlong(object->x, object->y, best->x, best->y, xa, ya, xb, yb)) best = object;
  }
  return best;
}

}  // namespace kd
