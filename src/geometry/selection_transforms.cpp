// Moving, turning and mirroring the selection (see selection_transforms.h).
#include "geometry/selection_transforms.h"

#include <array>
#include <cstdlib>
#include <span>
#include <utility>

#include "geometry/connection_routing.h"
#include "geometry/element_transform.h"
#include "geometry/model_point.h"
#include "geometry/selection_walk.h"
#include "model/element_points.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"

namespace kd {

namespace {

// Busbar points stay this far inside the frame's left and right edges.
constexpr std::int32_t kBusbarFrameInset = 80;

// Adds modulo 2^32, because overflow in plain signed addition would be undefined. Casting the
// 64-bit delta to unsigned keeps its low 32 bits, so 2147483647 plus 1 gives -2147483648. Unlike
// clamping, a step and its opposite bring back the exact starting value.
std::int32_t wrapAdd(std::int32_t value, std::int64_t delta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

// The window pointer may be null; the model is then changed without a redraw.
void repaint(EditorState& state) {
  if (state.window != nullptr) state.window->RequestRepaint();
}

// ------------------------------------------------------------------ moving

struct FrameLimits {
  // Stays false without a current installation or sheet, and moveSheetObject then applies no
  // busbar limits.
  bool known = false;
  std::int32_t left = 0;
  std::int32_t right = 0;
};

// The frame's left and right x on the current sheet: portrait sheets from
// the left and right margins, landscape sheets from the bottom and top
// margins (the margins are given for portrait orientation).
FrameLimits frameLimits(const EditorState& state) {
  const Anlagendefinition* installation = state.currentInstallation;
  const Blattdefinition* sheet = state.currentSheet;
  if (installation == nullptr || sheet == nullptr) return {};
  if (sheet->isPortrait()) {
    // The right edge is measured back from the paper width: width 2100 with a right margin of 100
    // gives 2000. The subtraction is done in 64 bits and clamped, so extreme settings cannot
    // overflow.
    return {true, installation->marginLeft,
            clampToInt32(std::int64_t{installation->paperWidth} - installation->marginRight)};
  }
  // The paper's height lies along x here, so a height of 2970 with a top margin of 50 puts the
  // right edge at 2920.
  return {true, installation->marginBottom,
          clampToInt32(std::int64_t{installation->paperHeight} - installation->marginTop)};
}

// Tests every connection of the sheet, selected or not, because an unselected connection may end
// at an object that was moved. The undo history is dereferenced without a check, so it must exist.
void invalidateWhere(EditorState& state, Blattdefinition& sheet, auto matches) {
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    if (matches(*connection)) state.undoHistory->InvalidateRoute(*connection);
  }
}

// Shifts the drawn points of the selected connections that are routed by hand. MoveSelection calls
// it before the steps that invalidate routes, so the route state tested here is the one from
// before the command.
void moveHandRoutes(EditorState& state, Blattdefinition& sheet, std::int32_t dx, std::int32_t dy) {
  TUndo& undo = *state.undoHistory;
  forEachSelected(sheet.connections, state.selection.connections, [&](Verbindungsdefinition& connection) {
    if (connection.routeState != RouteState::RoutedByHand) return;
    for (Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) {
      // SetPoint gets the address of x and both new coordinates, so x and y change in one call and
      // both are computed from the old values.
      undo.SetPoint(&point->x, wrapAdd(point->x, dx), wrapAdd(point->y, dy));
    }
    // invalidateWaitingJunctions looks for this state later in the same move, to find connections
    // whose junctions have to follow.
    undo.SetRouteState(&connection.routeState, RouteState::HandRouteMoved);
  });
}

// Moves each selected symbol, then invalidates the connections with a pin end on its object ID. A
// connection between two selected symbols is matched once for each of them.
void movePlacedSymbols(EditorState& state, Blattdefinition& sheet, std::int32_t dx, std::int32_t dy) {
  forEachSelected(sheet.placedSymbols, state.selection.placedSymbols, [&](SymbolListendefinition& placed) {
    state.undoHistory->SetPoint(&placed.x, wrapAdd(placed.x, dx), wrapAdd(placed.y, dy));
    invalidateWhere(state, sheet, [&](const Verbindungsdefinition& connection) {
      return endsAt(connection, EndKind::Pin, placed.objectId);
    });
  });
}

// Moves one object, but keeps a busbar between the frame edges less the inset by shortening it
// instead of refusing the move. The new x is held in a local until the end, because the left limit
// may still change it.
void moveSheetObject(EditorState& state, Blattobjekt& object, const FrameLimits& frame, std::int32_t dx,
                     std::int32_t dy) {
  TUndo& undo = *state.undoHistory;
  std::int32_t newX = wrapAdd(object.x, dx);
  const bool busbar = object.type == SheetObjectType::BusbarPoint;
  if (busbar && frame.known) {
    const std::int64_t leftLimit = std::int64_t{frame.left} + kBusbarFrameInset;
    const std::int64_t rightLimit = std::int64_t{frame.right} - kBusbarFrameInset;
    // With the frame's left edge at 100 the limit is 180. A busbar of length 500 moved to x 150
    // gets length 470 and x 180, so its right end stays at 650.
    if (newX < leftLimit) {
      // Shrinks from the left so that the right end stays where the move put it.
      undo.SetInt(&object.busbar.length, clampToInt32(object.busbar.length + (newX - leftLimit)));
      newX = clampToInt32(leftLimit);
    } else if (std::int64_t{newX} + object.busbar.length > rightLimit) {
      // Here x stays and the length gives way: with a right edge of 2000 the limit is 1920, so a
      // busbar of length 500 moved to x 1500 is cut to 420.
      undo.SetInt(&object.busbar.length, clampToInt32(rightLimit - newX));
    }
  }
  // A busbar with this bit clear takes the vertical step in its stack offset and keeps its y.
  // Other busbars and all other object types move by y.
  if (busbar && (object.busbar.positioning & 0x02) == 0) {
    undo.SetShort(&object.busbar.stackOffset, static_cast<std::int16_t>(object.busbar.stackOffset + dy));
  } else {
    undo.SetInt(&object.y, wrapAdd(object.y, dy));
  }
  undo.SetInt(&object.x, newX);
}

// The frame is worked out once, since it depends on the sheet and not on the object. Contact
// mirrors are passed over entirely: they keep their position and their connections are not
// invalidated on their account.
void moveSheetObjects(EditorState& state, Blattdefinition& sheet, std::int32_t dx, std::int32_t dy) {
  const FrameLimits frame = frameLimits(state);
  forEachSelected(sheet.sheetObjects, state.selection.sheetObjects, [&](Blattobjekt& object) {
    if (object.type == SheetObjectType::ContactMirror) return;
    moveSheetObject(state, object, frame, dx, dy);
    invalidateWhere(state, sheet,
                    [&](const Verbindungsdefinition& connection) { return namesObject(connection, object.objectId); });
  });
}

void moveGraphics(EditorState& state, Blattdefinition& sheet, std::int32_t dx, std::int32_t dy) {
  forEachSelected(sheet.graphics, state.selection.graphics, [&](GraphListNode& node) {
    if (node.element == nullptr) return;
    const std::array<std::int32_t*, 4> fields = elementPointFields(*node.element);
    // Each field pointer addresses an x with its y directly behind it, which is why x[0] and x[1]
    // are read below. The element layout must keep these pairs adjacent.
    const int count = movedPointCount(node.element->kind);
    for (int index = 0; index < count; ++index) {
      std::int32_t* x = fields[index];
      state.undoHistory->SetPoint(x, wrapAdd(x[0], dx), wrapAdd(x[1], dy));
    }
  });
}

// Junctions routed onto a connection that waits for a new route must follow it.
void invalidateWaitingJunctions(EditorState& state, Blattdefinition& sheet) {
  invalidateWhere(state, sheet, [&](const Verbindungsdefinition& connection) {
    // A connection in another state is left alone; the aim is to reach those that still count as
    // routed although the connection they join is about to change.
    if (connection.routeState != RouteState::RoutedAutomatically && connection.routeState != RouteState::RoutedByHand) {
      return false;
    }
    ObjectId joined = 0;
    if (connection.end2Kind == EndKind::Junction) {
      joined = connection.end2Target;
    } else if (connection.end1Kind == EndKind::Junction) {
      joined = connection.end1Target;
    } else {
      return false;
    }
    const Verbindungsdefinition* target = EditorState::FindVerbindung(&sheet, joined);
    // An ID that matches no connection on the sheet gives null and counts as no match.
    return target != nullptr &&
           (target->routeState == RouteState::RouteAnew || target->routeState == RouteState::HandRouteMoved);
  });
}

// ------------------------------------------------------- turning, mirroring

// The centre of the selection's box, or nothing when nothing extends it.
struct Centre {
  // When this stays false, TransformSelection changes no object.
  bool found = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The placed symbols the command works on: the selected ones, or on a
// component-editing sheet only the sheet's first placed symbol.
template <class Visit>
void forEachTransformedSymbol(EditorState& state, Blattdefinition& sheet, Visit visit) {
  if (sheet.kind == SheetKind::ComponentEditing) {
    // The first symbol is visited whether or not it is marked as selected; an empty list visits
    // nothing.
    if (sheet.placedSymbols != nullptr) visit(*sheet.placedSymbols);
    return;
  }
  forEachSelected(sheet.placedSymbols, state.selection.placedSymbols, visit);
}

// Passes on only selected terminal points and cross-references. Both selectionCentre and
// transformSheetObjects use it, so exactly the objects that will be moved also influence the
// centre, and busbars and other types do neither.
template <class Visit>
void forEachTransformedObject(EditorState& state, Blattdefinition& sheet, Visit visit) {
  forEachSelected(sheet.sheetObjects, state.selection.sheetObjects, [&](Blattobjekt& object) {
    if (object.type == SheetObjectType::TerminalPoint || object.type == SheetObjectType::CrossReference) {
      visit(object);
    }
  });
}

// A text's frame as four corners turned by its angle about its point 0.
std::array<ModelPoint, 4> turnedTextFrame(const GraphElementStored& element) {
  // Only the two stored corners are given; RotatePoints works out the full frame for a text.
  // Callers rely on entry 2 being the corner opposite entry 0.
  std::array<ModelPoint, 4> corners{ModelPoint{element.x1, element.y1}, ModelPoint{element.x2, element.y2}};
  RotatePoints(ElementKind::Text, corners, element.x1, element.y1, element.text.angle);
  return corners;
}

// Extends the box over the selected graphic elements; a reference point
// makes the box its own point and ends the pass.
void extendOverGraphics(EditorState& state, Blattdefinition& sheet, BoxAccumulator& box) {
  // Counts selected nodes, including those without an element, so the walk can stop once the
  // selection's count is reached.
  int met = 0;
  for (GraphListNode* node = sheet.graphics; node != nullptr && met < state.selection.graphics; node = node->next) {
    if (node->selected == 0) continue;
    ++met;
    if (node->element == nullptr) continue;
    const GraphElementStored& element = *node->element;
    const std::array<ModelPoint, 4> points = elementPoints(element);
    switch (element.kind) {
      case ElementKind::Linie:
      case ElementKind::Ellipse:
      case ElementKind::Kontakt:
      case ElementKind::Textbox:
      case ElementKind::Bild:
      case ElementKind::Tabelle:
      case ElementKind::Gruppenauswahl:
      case ElementKind::Viereck:
      case ElementKind::Dreieck:
        for (int index = 0; index < elementPointCount(element.kind); ++index) box.add(points[index]);
        break;
      case ElementKind::Bezier:
        // A curve counts by its two ends.
        box.add(points[0]);
        box.add(points[3]);
        break;
      case ElementKind::Text:
        // All four turned corners are needed, because a turned text covers a different area than
        // its stored, unturned frame.
        for (const ModelPoint& corner : turnedTextFrame(element)) box.add(corner);
        break;
      case ElementKind::Referenz:
        // Drops what earlier elements added. selectionCentre adds symbols and sheet objects
        // afterwards, so the reference point is the exact centre only if none of those takes part.
        box = BoxAccumulator();
        box.add(points[0]);
        return;
      default:
        break;
    }
  }
}

// Finds the fixed point of the turn or mirror. Symbols and sheet objects count by their position
// alone, not by their box, so this centre can differ from the middle of the bounds that
// UpdateSelectionBounds stores.
Centre selectionCentre(EditorState& state, Blattdefinition& sheet) {
  BoxAccumulator box;
  extendOverGraphics(state, sheet, box);
  forEachTransformedSymbol(state, sheet, [&](SymbolListendefinition& placed) { box.add(placed.x, placed.y); });
  forEachTransformedObject(state, sheet, [&](Blattobjekt& object) { box.add(object.x, object.y); });
  if (box.isEmpty()) return {};
  const BoundingBox bounds = box.box();
  // Half the width is added to the minimum in 64 bits, since the width can exceed 32 bits. From
  // 100 to 205 the result is 100 + 52 = 152; it lies between the two edges, so the narrowing below
  // loses nothing.
  const std::int64_t x = bounds.x1 + (std::int64_t{bounds.x2} - bounds.x1) / 2;
  const std::int64_t y = bounds.y1 + (std::int64_t{bounds.y2} - bounds.y1) / 2;
  return {true, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Angles are in tenths of a degree, so -900 is a quarter turn. Texts and markers subtract 900 from
// their own angle to turn the same way as their points.
ModelPoint turnedQuarter(ModelPoint point, const Centre& centre) {
  std::array<ModelPoint, 1> points{point};
  RotatePoints(ElementKind::Frame, points, centre.x, centre.y, -900);
  return points[0];
}

// Reflects one coordinate and keeps the other. The sum equals twice the centre minus the point:
// with centre x 100, a point at x 130 goes to 70. Mirroring twice about the same centre restores
// the point.
ModelPoint mirrored(ModelPoint point, SelectionTransform operation, const Centre& centre) {
  if (operation == SelectionTransform::MirrorVertical) {
    point.x = wrapAdd(centre.x, std::int64_t{centre.x} - point.x);
  } else {
    point.y = wrapAdd(centre.y, std::int64_t{centre.y} - point.y);
  }
  return point;
}

ModelPoint transformed(ModelPoint point, SelectionTransform operation, const Centre& centre) {
  return operation == SelectionTransform::Turn ? turnedQuarter(point, centre) : mirrored(point, operation, centre);
}

// The orientation byte after the command: the rotation code advances
// 0 -> 1 -> 2 -> 4 -> 0 and a single mirror bit moves to the other axis, or
// the mirror bit of the axis toggles.
std::uint8_t transformedOrientation(std::uint8_t orientation, SelectionTransform operation) {
  switch (operation) {
    case SelectionTransform::Turn: {
      std::uint8_t code = 0;
      switch (orientation & kRotationCodeMask) {
        case 0:
          code = 1;
          break;
        case 1:
          code = 2;
          break;
        case 2:
          code = 4;
          break;
        // Takes code 4 back to 0, and likewise any masked value outside the sequence.
        default:
          code = 0;
          break;
      }
      std::uint8_t mirror = orientation & (kMirrorX | kMirrorY);
      // Flipping both bits exchanges them when exactly one is set: code 1 with kMirrorX becomes
      // code 2 with kMirrorY. With none or both set there is nothing to exchange.
      if (mirror == kMirrorX || mirror == kMirrorY) mirror ^= kMirrorX | kMirrorY;
      // Only the rotation code and the mirror bits survive a turn, while the mirror cases below
      // keep all other bits.
      return static_cast<std::uint8_t>(code | mirror);
    }
    case SelectionTransform::MirrorVertical:
      return orientation ^ kMirrorX;
    case SelectionTransform::MirrorHorizontal:
      return orientation ^ kMirrorY;
  }
  return orientation;
}

// --- hand routes that go along with a transformed object

bool isSelectedConnection(const Blattdefinition& sheet, ObjectId id) {
  const Verbindungsdefinition* connection = EditorState::FindVerbindung(&sheet, id);
  return connection != nullptr && connection->selected != 0;
}

// The first sheet object of the type with the ID, searched from `start`.
const Blattobjekt* findObjectOfType(const Blattobjekt* start, std::uint8_t type, ObjectId id) {
  // The start decides the meaning: from the list head the search covers all objects, from an
  // object's successor only those whose turn is still to come.
  for (const Blattobjekt* object = start; object != nullptr; object = object->next) {
    if (object->type == type && object->objectId == id) return object;
  }
  return nullptr;
}

// True when the other end (kind, target) is a selected terminal point or
// cross-reference marker found from `start` on.
bool isSelectedObjectEnd(const Blattobjekt* start, std::uint8_t kind, ObjectId target) {
  std::uint8_t type = 0;
  // Translates a connection's end kind into the matching sheet object type. Pins and junctions
  // have no such object and give false.
  if (kind == EndKind::TerminalPoint) {
    type = SheetObjectType::TerminalPoint;
  } else if (kind == EndKind::CrossReference) {
    type = SheetObjectType::CrossReference;
  } else {
    return false;
  }
  const Blattobjekt* object = findObjectOfType(start, type, target);
  return object != nullptr && object->selected != 0;
}

// Looks only behind the given symbol. Of two selected symbols joined by a route, the earlier one
// therefore finds the later one and leaves the route to it, while the later one finds nothing and
// transforms it.
bool isSelectedSymbolAfter(const SymbolListendefinition& placed, ObjectId target) {
  for (const SymbolListendefinition* later = placed.next; later != nullptr; later = later->next) {
    if (later->objectId == target) return later->selected != 0;
  }
  return false;
}

// Holds meaningful values only after otherEnd has returned true.
struct OtherEnd {
  std::uint8_t kind = 0;
  ObjectId target = 0;
};

// The end of a connection that is not the one at (kind in `ownKinds`, id);
// false when neither end is there.
bool otherEnd(const Verbindungsdefinition& connection, std::span<const std::uint8_t> ownKinds, ObjectId id,
              OtherEnd& other) {
  // The kind must match as well as the ID, so an end of another kind with the same number is not
  // taken for the object's own.
  auto isOwn = [&](std::uint8_t kind, ObjectId target) {
    if (target != id) return false;
    for (std::uint8_t own : ownKinds) {
      if (own == kind) return true;
    }
    return false;
  };
  // If both ends are on the same object, end 2 is reported and names that object again. The
  // searches for later partners start behind it, so such a route is not put off.
  if (isOwn(connection.end1Kind, connection.end1Target)) {
    other = {connection.end2Kind, connection.end2Target};
    return true;
  }
  if (isOwn(connection.end2Kind, connection.end2Target)) {
    other = {connection.end1Kind, connection.end1Target};
    return true;
  }
  return false;
}

void transformRoute(TUndo& undo, Verbindungsdefinition& connection, SelectionTransform operation,
                    const Centre& centre) {
  if (operation == SelectionTransform::Turn) {
    // Both route functions take the centre's y before its x, the reverse of RotatePoints; swapping
    // them would compile and turn about the wrong point.
    RotateRoutePoints(undo, &connection, -900, centre.y, centre.x);
  } else {
    MirrorRoutePoints(undo, &connection, operation == SelectionTransform::MirrorVertical, centre.y, centre.x);
  }
}

// Carries hand routes along with one symbol. A route between two transformed objects is met once
// from each end, and transforming it twice would turn it by 180 degrees instead of 90, so the pass
// leaves it to whichever object comes later.
void transformSymbolRoutes(EditorState& state, Blattdefinition& sheet, const SymbolListendefinition& placed,
                           SelectionTransform operation, const Centre& centre) {
  static constexpr std::uint8_t kOwn[] = {EndKind::Pin};
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    OtherEnd other;
    if (connection->routeState != RouteState::RoutedByHand || !otherEnd(*connection, kOwn, placed.objectId, other)) {
      continue;
    }
    // The object list is searched from its head because sheet objects are handled after all
    // symbols. A route joining a selected connection is not transformed here either.
    const bool deferred = (other.kind == EndKind::Pin && isSelectedSymbolAfter(placed, other.target)) ||
                          (other.kind == EndKind::Junction && isSelectedConnection(sheet, other.target)) ||
                          isSelectedObjectEnd(sheet.sheetObjects, other.kind, other.target);
    if (!deferred) transformRoute(*state.undoHistory, *connection, operation, centre);
  }
}

void transformObjectRoutes(EditorState& state, Blattdefinition& sheet, const Blattobjekt& object,
                           SelectionTransform operation, const Centre& centre) {
  static constexpr std::uint8_t kOwn[] = {EndKind::TerminalPoint, EndKind::CrossReference};
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    OtherEnd other;
    if (connection->routeState != RouteState::RoutedByHand || !otherEnd(*connection, kOwn, object.objectId, other)) {
      continue;
    }
    // A pin at the other end needs no test: the symbol pass is over and has left routes to
    // selected sheet objects for this one. Between two objects, the later in the list takes the
    // route.
    const bool deferred = (other.kind == EndKind::Junction && isSelectedConnection(sheet, other.target)) ||
                          isSelectedObjectEnd(object.next, other.kind, other.target);
    if (!deferred) transformRoute(*state.undoHistory, *connection, operation, centre);
  }
}

// --- the objects themselves

void transformSymbols(EditorState& state, Blattdefinition& sheet, SelectionTransform operation, bool keepOrientation,
                      const Centre& centre, bool withRoutes) {
  TUndo& undo = *state.undoHistory;
  forEachTransformedSymbol(state, sheet, [&](SymbolListendefinition& placed) {
    std::uint8_t orientation = placed.transform;
    if (!keepOrientation) {
      orientation = transformedOrientation(orientation, operation);
      if (operation == SelectionTransform::Turn) orientation &= 0x1F;
    }
    // Computed from both old coordinates before either is written, as a turned x depends on the
    // old y and the other way round.
    const ModelPoint position = transformed({placed.x, placed.y}, operation, centre);
    undo.SetByte28(&placed.transform, orientation, UndoNotify::PlacedSymbolBox);
    // Must follow the orientation write so that the hook sees the new value. The symbol's box is
    // stored relative to its position, so x and y can be written afterwards. The hook may be
    // unset.
    if (state.updatePlacedSymbolBox) state.updatePlacedSymbolBox(&placed);
    undo.SetInt(&placed.x, position.x);
    undo.SetInt(&placed.y, position.y);
    if (withRoutes) transformSymbolRoutes(state, sheet, placed, operation, centre);
  });
}

void transformSheetObjects(EditorState& state, Blattdefinition& sheet, SelectionTransform operation,
                           const Centre& centre, bool withRoutes) {
  TUndo& undo = *state.undoHistory;
  const SelectionState& selection = state.selection;
  // True only for a single sheet object with no symbols or graphics selected; selected connections
  // do not matter.
  const bool alone = selection.sheetObjects == 1 && selection.placedSymbols == 0 && selection.graphics == 0;
  forEachTransformedObject(state, sheet, [&](Blattobjekt& object) {
    if (operation == SelectionTransform::Turn && object.type == SheetObjectType::CrossReference) {
      // A marker turned alone steps by 45 degrees, so that it can point diagonally.
      std::int32_t angle = object.crossReference.angle - (alone ? 450 : 900);
      // Brings a negative angle back into the full circle: 300 - 900 = -600 becomes 3000.
      if (angle < 0) angle += 3600;
      undo.SetInt(&object.crossReference.angle, angle, UndoNotify::PlacedSymbolBox);
    }
    const ModelPoint position = transformed({object.x, object.y}, operation, centre);
    undo.SetInt(&object.x, position.x);
    undo.SetInt(&object.y, position.y);
    if (withRoutes) transformObjectRoutes(state, sheet, object, operation, centre);
  });
}

// Makes point 0 the minimum and point 1 the maximum corner after a turn or mirror has exchanged
// them. Each axis is swapped on its own: (30,10) and (10,40) become (10,10) and (30,40). Points 2
// and 3 are not touched.
void orderBox(std::array<ModelPoint, 4>& points) {
  if (points[0].x > points[1].x) std::swap(points[0].x, points[1].x);
  if (points[0].y > points[1].y) std::swap(points[0].y, points[1].y);
}

// The points an element's quarter turn moves: its own points; none of the
// frame, the reference point, the title and value positions and unknown
// kinds, and none of a text, which turns by its angle.
int turnedPointCount(std::uint8_t kind) {
  switch (kind) {
    case ElementKind::Frame:
    case ElementKind::Text:
    case ElementKind::Referenz:
    case ElementKind::Titelposition:
    case ElementKind::Wertposition:
      return 0;
    default:
      return isKnownElementKind(kind) ? elementPointCount(kind) : 0;
  }
}

// Lists the kinds whose two points are box corners that must stay in order. A line must not be
// ordered: one from (0,10) to (10,0) would become (0,0) to (10,10), the other diagonal.
bool keepsBoxOrdered(std::uint8_t kind, bool turning) {
  switch (kind) {
    case ElementKind::Ellipse:
    case ElementKind::Textbox:
    case ElementKind::Bild:
    case ElementKind::Tabelle:
      return true;
    case ElementKind::Gruppenauswahl:
      return true;
    case ElementKind::Text:
      // turnElement carries a text's frame size over unchanged, so its corners keep their order on
      // a turn.
      return !turning;
    default:
      return false;
  }
}

// Turns an element's points; false when the kind is not turned.
bool turnElement(TUndo& undo, GraphElement& element, std::array<ModelPoint, 4>& points, const Centre& centre) {
  // The points are a working copy that transformGraphics stores later; the angle is written to the
  // element right here through the undo history.
  if (element.kind == ElementKind::Text) {
    std::int32_t angle = element.text.angle - 900;
    if (angle < 0) angle += 3600;
    undo.SetInt(&element.text.angle, angle);
    // The frame keeps its size; the angle carries the turn.
    const ModelPoint size{points[1].x - points[0].x, points[1].y - points[0].y};
    // Only point 0 is turned, and point 1 follows at the old distance. A frame from (100,100) to
    // (180,120) whose point 0 lands on (200,100) ends at (280,120).
    points[0] = turnedQuarter(points[0], centre);
    points[1] = {wrapAdd(points[0].x, size.x), wrapAdd(points[0].y, size.y)};
    return true;
  }
  const int count = turnedPointCount(element.kind);
  if (count == 0) return false;
  if (element.kind == ElementKind::Textbox) {
    // A text box keeps its angle in whole degrees, unlike a text's tenths: 90 becomes 0, and 0
    // wraps to 270.
    std::int32_t rotation = element.textBox.angle - 90;
    if (rotation < 0) rotation = 270;
    undo.SetInt(&element.textBox.angle, rotation);
  }
  for (int index = 0; index < count; ++index) points[index] = turnedQuarter(points[index], centre);
  return true;
}

// Texts and text boxes stay readable: their frames move to the mirrored place while alignment and
// angle are adjusted. As in turnElement, new points go into the working copy, and false means that
// nothing is to be stored.
bool mirrorElement(TUndo& undo, GraphElement& element, std::array<ModelPoint, 4>& points, bool vertical,
                   const Centre& centre) {
  const SelectionTransform operation =
      vertical ? SelectionTransform::MirrorVertical : SelectionTransform::MirrorHorizontal;
  if (element.kind == ElementKind::Text) {
    // Must be taken while the element still holds its old points. The extents derived from it are
    // signed and follow the text's angle.
    const std::array<ModelPoint, 4> frame = turnedTextFrame(element);
    const std::int64_t width = std::int64_t{frame[2].x} - frame[0].x;
    const std::int64_t height = std::int64_t{frame[2].y} - frame[0].y;
    const ModelPoint old0 = points[0];
    const ModelPoint old1 = points[1];
    if (vertical) {
      // Subtracting the width makes the frame's far edge land where the near edge is reflected.
      // With centre 200, a text from 100 to 180 at angle 0 starts at 400 - 100 - 80 = 220 and ends
      // at 300.
      points[0].x = clampToInt32(2 * std::int64_t{centre.x} - old0.x - width);
      points[1].x = clampToInt32(std::int64_t{points[0].x} + (std::int64_t{old1.x} - old0.x));
    } else {
      points[0].y = clampToInt32(2 * std::int64_t{centre.y} - old0.y - height);
      points[1].y = clampToInt32(std::int64_t{old1.y} + (std::int64_t{points[0].y} - old0.y));
    }
    const std::int32_t angle = element.text.angle;
    // Left and right alignment change places only when the text runs across the mirror axis:
    // angles 0 and 1800 for the vertical axis, 900 and 2700 for the horizontal one. Other angles
    // keep their alignment.
    const bool swapsSides = vertical ? (angle == 0 || angle == 1800) : (angle == 900 || angle == 2700);
    if (swapsSides && element.text.alignment != 1) {
      // Flipping this bit exchanges 0 and 2; the value 1 was excluded above because it would
      // become 3.
      undo.SetByte22(reinterpret_cast<std::int8_t*>(&element.text.alignment), element.text.alignment ^ 0x02);
    }
    return true;
  }
  // A group header's box is mirrored with its members (selected with it), so
  // that the group is found where it is drawn.
  const int count = turnedPointCount(element.kind);
  if (count == 0) return false;
  if (element.kind == ElementKind::Textbox) {
    // The distance from 2 exchanges 0 and 2 and leaves 1 in place, for either axis.
    undo.SetByte22(reinterpret_cast<std::int8_t*>(&element.textBox.alignment),
                   std::abs(static_cast<int>(element.textBox.alignment) - 2));
    std::int32_t rotation = element.textBox.angle;
    const bool turnsOver = vertical ? (rotation == 90 || rotation == 270) : (rotation == 0 || rotation == 180);
    // Turns the box by half a circle and keeps the result from going negative: 270 becomes 90, and
    // 90 becomes -90 and then 270.
    if (turnsOver) {
      rotation -= 180;
      if (rotation < 0) rotation += 360;
    }
    undo.SetInt(&element.textBox.angle, rotation);
  }
  for (int index = 0; index < count; ++index) points[index] = mirrored(points[index], operation, centre);
  return true;
}

// Works on a copy of each element's points and stores them only when the element's kind takes
// part, so reference points and title or value positions stay where they are.
void transformGraphics(EditorState& state, Blattdefinition& sheet, SelectionTransform operation, const Centre& centre) {
  TUndo& undo = *state.undoHistory;
  const bool turning = operation == SelectionTransform::Turn;
  forEachSelected(sheet.graphics, state.selection.graphics, [&](GraphListNode& node) {
    if (node.element == nullptr) return;
    GraphElement& element = *node.element;
    std::array<ModelPoint, 4> points = elementPoints(element);
    const bool changed =
        turning ? turnElement(undo, element, points, centre)
                : mirrorElement(undo, element, points, operation == SelectionTransform::MirrorVertical, centre);
    if (!changed) return;
    // Has to come before the points are stored, so that the element never receives a reversed box.
    if (keepsBoxOrdered(element.kind, turning)) orderBox(points);
    const std::array<std::int32_t*, 4> fields = elementPointFields(element);
    // turnedPointCount gives 0 for a text, yet both of its frame points were recalculated and must
    // be stored.
    const int count = element.kind == ElementKind::Text ? 2 : turnedPointCount(element.kind);
    for (int index = count - 1; index >= 0; --index) undo.SetPoint(fields[index], points[index].x, points[index].y);
  });
}

// Program-wide: set only while the turning command runs.
bool g_transformBusy = false;

}  // namespace

// Moves everything selected by one step within a single change set. The helpers use the undo
// history unchecked, so it must exist once a sheet is open.
void MoveSelection(EditorState& state, std::int32_t dx, std::int32_t dy) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return;
  {
    // Part of the arrow key's or the drag's step.
    UndoChangeSet changes(state.undoHistory.get(), UndoNesting::JoinOpen);
    moveHandRoutes(state, *sheet, dx, dy);
    movePlacedSymbols(state, *sheet, dx, dy);
    moveSheetObjects(state, *sheet, dx, dy);
    moveGraphics(state, *sheet, dx, dy);
    // Comes last because it looks for route states that the steps before it set.
    invalidateWaitingJunctions(state, *sheet);
    changes.commit();
  }
  state.respreadRequested = true;
  SelectionState& selection = state.selection;
  // The stored bounds are shifted by the same step instead of being recomputed through the hook;
  // their valid flag is left as it is.
  if (selection.placedSymbols != 0 || selection.graphics != 0 || selection.connections != 0 ||
      selection.sheetObjects != 0) {
    selection.minX = wrapAdd(selection.minX, dx);
    selection.maxX = wrapAdd(selection.maxX, dx);
    selection.minY = wrapAdd(selection.minY, dy);
    selection.maxY = wrapAdd(selection.maxY, dy);
    repaint(state);
  }
}

void RotateRoutePoints(TUndo& undo, Verbindungsdefinition* connection, std::int32_t angle, std::int32_t cy,
                       std::int32_t cx) {
  if (connection == nullptr) return;
  for (Verbindungspunkt* point = connection->routePoints; point != nullptr; point = point->next) {
    // Both coordinates are copied before the first write, because each turned coordinate depends
    // on both old ones.
    std::array<ModelPoint, 1> turned{ModelPoint{point->x, point->y}};
    RotatePoints(ElementKind::Frame, turned, cx, cy, angle);
    undo.SetInt(&point->x, turned[0].x);
    undo.SetInt(&point->y, turned[0].y);
  }
}

// A vertical axis reflects x about cx and ignores cy; otherwise y is reflected about cy and cx is
// ignored. A null connection is accepted and does nothing.
void MirrorRoutePoints(TUndo& undo, Verbindungsdefinition* connection, bool verticalAxis, std::int32_t cy,
                       std::int32_t cx) {
  if (connection == nullptr) return;
  for (Verbindungspunkt* point = connection->routePoints; point != nullptr; point = point->next) {
    if (verticalAxis) {
      undo.SetInt(&point->x, wrapAdd(cx, std::int64_t{cx} - point->x));
    } else {
      undo.SetInt(&point->y, wrapAdd(cy, std::int64_t{cy} - point->y));
    }
  }
}

// Turns or mirrors the selection about one common centre. keepOrientation affects placed symbols
// only: they still change position, and texts, text boxes and markers still change their angles.
void TransformSelection(EditorState& state, SelectionTransform operation, bool keepOrientation) {
  // A call that arrives while a transform is running, for instance from one of the hooks, returns
  // without effect.
  if (g_transformBusy) return;
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return;
  // The destructor clears the flag on every way out, including an exception; otherwise all later
  // transforms would be ignored.
  struct BusyGuard {
    BusyGuard() { g_transformBusy = true; }
    ~BusyGuard() { g_transformBusy = false; }
  } busy;
  {
    UndoChangeSet changes(state.undoHistory.get());
    // Taken once before anything moves. Recomputing it between the passes would use positions
    // already changed, and the parts of the selection would drift apart.
    const Centre centre = selectionCentre(state, *sheet);
    if (centre.found) {
      // Hand routes are carried along only when at least two symbols or sheet objects are
      // selected. Graphics do not count, as the routes handled here end at symbols and sheet
      // objects.
      const bool withRoutes = state.selection.placedSymbols + state.selection.sheetObjects > 1;
      transformSymbols(state, *sheet, operation, keepOrientation, centre, withRoutes);
      // Must follow the symbol pass, which leaves routes between a symbol and a selected sheet
      // object for this one.
      transformSheetObjects(state, *sheet, operation, centre, withRoutes);
      transformGraphics(state, *sheet, operation, centre);
      // Called after all objects have their new positions, and still inside the change set.
      MarkForReroute(state, nullptr, nullptr);
    }
    changes.commit();
  }
  // A quarter turn exchanges width and height, so the bounds are recomputed rather than shifted as
  // in MoveSelection. This also runs when no centre was found.
  if (state.updateSelectionBounds) state.updateSelectionBounds();
  repaint(state);
}

}  // namespace kd
