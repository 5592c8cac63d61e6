// Splicing dropped symbols and terminal points into wires, and the test
// whether two ends are already joined (see connection_maintenance.h).
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "geometry/connection_maintenance.h"
#include "geometry/element_transform.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/ui_services.h"

namespace kd {
namespace {

// Side bits of a contact.
constexpr std::uint8_t kSideTop = 1;
constexpr std::uint8_t kSideRight = 2;
constexpr std::uint8_t kSideBottom = 4;
constexpr std::uint8_t kSideLeft = 8;

// Kind, pin number and target must all agree, so two pins of the same symbol count as different
// ends.
bool isAtStart(const Verbindungsdefinition& connection, const ConnectionEnd& end) {
  return connection.end1Kind == end.kind && connection.end1Number == end.pin && connection.end1Target == end.id;
}

bool isAtEnd(const Verbindungsdefinition& connection, const ConnectionEnd& end) {
  return connection.end2Kind == end.kind && connection.end2Number == end.pin && connection.end2Target == end.id;
}

bool hasEnd(const Verbindungsdefinition& connection, const ConnectionEnd& end) {
  return isAtStart(connection, end) || isAtEnd(connection, end);
}

// One contact of the dropped symbol, with its position in sheet coordinates. `sides` is working
// state: takeCandidates clears bits when a crossing takes the contact, and without the wanted bit
// nearestCandidate passes it over.
struct SpliceContact {
  std::int32_t pin = 0;
  std::uint8_t sides = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Works out which sides of the symbol a wire can reach the contact from. If the two points differ,
// the side faces away from `direction`: contact (0,0) with direction (10,0) gives left, with
// direction (0,10) top. If they coincide, the nearest edges of `box` (left, top, right, bottom)
// decide.
std::uint8_t contactSides(ModelPoint contact, ModelPoint direction, const std::int32_t* box) {
  if (contact.x != direction.x || contact.y != direction.y) {
    if (contact.y == direction.y) return contact.x < direction.x ? kSideLeft : kSideRight;
    return contact.y < direction.y ? kSideTop : kSideBottom;
  }
  // 64-bit distances: a damaged box or contact may lie further apart than
  // 32 bits hold.
  const std::int64_t dB = std::int64_t{box[3]} - contact.y;
  const std::int64_t dT = std::int64_t{contact.y} - box[1];
  std::uint8_t sides = 0;
  // `m` holds the smaller of the two vertical distances: it starts as the one to the top and
  // changes only when the bottom is nearer.
  std::int64_t m = dT;
  if (dT == dB) {
    sides = kSideTop | kSideBottom;
  } else if (dT < dB) {
    sides = kSideTop;
  } else {
    sides = kSideBottom;
    m = dB;
  }
  const std::int64_t dR = std::int64_t{box[2]} - contact.x;
  const std::int64_t dL = std::int64_t{contact.x} - box[0];
  // A horizontal edge that is nearer replaces the vertical result, one equally near joins it. With
  // the box (-50,-20,50,20), contact (-50,0) has m = 20 and dL = 0 and becomes left alone; the
  // corner (-50,-20) has m = 0 and dL = 0 and becomes top and left.
  if (dR <= m || dL <= m) {
    if (dR < m || dL < m) sides = 0;
    if (dR == dL) {
      sides |= kSideLeft | kSideRight;
    } else {
      sides |= (dL < dR) ? kSideLeft : kSideRight;
    }
  }
  return sides;
}

// Collects the contacts on the page the placed symbol shows. The list stays empty when the
// definition or its drawing is missing; AssignSplicePins then finds no candidate and returns
// false.
std::vector<SpliceContact> spliceContacts(const EditorState& state, const SymbolListendefinition& placed) {
  std::vector<SpliceContact> contacts;
  const Symboldefinition* definition = state.FindSymbol(nullptr, -1, placed.symbolId);
  if (definition == nullptr || definition->drawing == nullptr) return contacts;
  for (const GraphElement& element : definition->drawing->elements) {
    if (element.kind != ElementKind::Kontakt || !isElementOnPage(element, placed.page)) continue;
    const PlacedElement geometry = PlacedElementGeometry(&element, placed.transform, placed.scale, placed.page);
    SpliceContact contact;
    contact.pin = element.contact.pinNumber;
    // Sides are taken before the symbol's position is added, because `bounds` is relative to that
    // position just as the element points are.
    contact.sides = contactSides(geometry.points[0], geometry.points[1], placed.bounds);
    contact.x = clampToInt32(std::int64_t{placed.x} + geometry.points[0].x);
    contact.y = clampToInt32(std::int64_t{placed.y} + geometry.points[0].y);
    contacts.push_back(contact);
  }
  return contacts;
}

// Distance across the wire: a horizontal wire has its y as key, a vertical one its x. A horizontal
// wire at y = 100 and a contact at (30,110) are 10 apart; the contact's x plays no part.
std::int64_t crossingDistance(const CrossingRecord& crossing, const SpliceContact& contact) {
  return std::llabs(std::int64_t{crossing.key} - (crossing.horizontal ? contact.y : contact.x));
}

// The side a slot of a crossing wants: top/left slot (first) or bottom/right.
std::uint8_t wantedSide(const CrossingRecord& crossing, bool firstSlot) {
  if (crossing.horizontal) return firstSlot ? kSideLeft : kSideRight;
  return firstSlot ? kSideTop : kSideBottom;
}

// Returns an index into `contacts`, or -1 when the slot already has a pin (0 means free) or no
// contact still offers the wanted side. On equal distance the earlier contact stays.
int nearestCandidate(const CrossingRecord& crossing, bool firstSlot, const std::vector<SpliceContact>& contacts) {
  const std::int32_t pin = firstSlot ? crossing.pinTopLeft : crossing.pinBottomRight;
  if (pin != 0) return -1;
  const std::uint8_t side = wantedSide(crossing, firstSlot);
  int best = -1;
  for (int index = 0; index < static_cast<int>(contacts.size()); ++index) {
    if ((contacts[index].sides & side) == 0) continue;
    if (best < 0 || crossingDistance(crossing, contacts[index]) < crossingDistance(crossing, contacts[best])) {
      best = index;
    }
  }
  return best;
}

// Whether another crossing with the same slot free and orientation lies
// strictly nearer to the contact.
bool nearerCrossingWants(const std::vector<CrossingRecord>& crossings, std::size_t self, bool firstSlot,
                         const SpliceContact& contact) {
  // Crossings whose slot is already filled no longer compete, so a crossing that had to stand back
  // can win the contact in a later pass of AssignSplicePins. Equal distances do not count as
  // nearer, which keeps two crossings from giving way to each other.
  const CrossingRecord& own = crossings[self];
  for (std::size_t index = 0; index < crossings.size(); ++index) {
    if (index == self) continue;
    const CrossingRecord& other = crossings[index];
    if ((firstSlot ? other.pinTopLeft : other.pinBottomRight) != 0) continue;
    if (other.horizontal != own.horizontal) continue;
    if (crossingDistance(other, contact) < crossingDistance(own, contact)) return true;
  }
  return false;
}

// Writes the chosen contacts' pin numbers into the crossing's free slots; a negative index leaves
// its slot alone. `filled` is set but never cleared here, so it gathers the result of a whole
// pass.
void takeCandidates(CrossingRecord& crossing, int first, int second, std::vector<SpliceContact>& contacts,
                    bool& filled) {
  if (first >= 0 && (contacts[first].sides & (kSideTop | kSideLeft)) != 0) {
    crossing.pinTopLeft = contacts[first].pin;
    // Top and left go together, so a contact used for a top/left slot cannot serve a second one,
    // whether of a vertical or a horizontal wire. Its right and bottom bits remain.
    contacts[first].sides &= static_cast<std::uint8_t>(~(kSideTop | kSideLeft));
    filled = true;
  }
  if (second >= 0 && (contacts[second].sides & (kSideRight | kSideBottom)) != 0) {
    crossing.pinBottomRight = contacts[second].pin;
    contacts[second].sides &= static_cast<std::uint8_t>(~(kSideRight | kSideBottom));
    filled = true;
  }
}

// Kind, target and pin describe one end together, so all three go through the undo history;
// leaving one out would make an undo restore a mixed end.
void setEnd2(TUndo& undo, Verbindungsdefinition& connection, std::uint8_t kind, ObjectId id, std::int32_t pin) {
  undo.SetByte15(&connection.end2Kind, kind);
  undo.SetIdPair(&connection.end2Target, UndoNotify::None, id);
  undo.SetInt(&connection.end2Number, pin);
}

int pointCount(const Verbindungspunkt* point) {
  int count = 0;
  for (; point != nullptr; point = point->next) ++count;
  return count;
}

// What one splice inserts and where.
struct SpliceTarget {
  std::uint8_t kind = 0;  // end kind of the inserted object
  ObjectId id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Where the branch J's foot F lies on C's route up to the split segment:
// 0 nowhere, 3 on a point, 1 inside a vertical, 2 inside a horizontal segment.
int branchHit(const Verbindungsdefinition& split, const Verbindungspunkt* segment, ModelPoint foot) {
  // The result stays 0 when the foot lies beyond the split segment's start and not inside that
  // segment. For a segment from (0,0) to (100,0), a foot at (100,0) gives 0 and so goes with the
  // far part.
  int hit = 0;
  for (const Verbindungspunkt* point = split.routePoints; point != nullptr; point = point->next) {
    const Verbindungspunkt* next = point->next;
    if (foot.x == point->x && foot.y == point->y) {
      hit = 3;
    } else if (next != nullptr && point->x == next->x && foot.x == point->x && foot.y > std::min(point->y, next->y) &&
               foot.y < std::max(point->y, next->y)) {
      hit = 1;
    } else if (next != nullptr && point->y == next->y && foot.y == point->y && foot.x > std::min(point->x, next->x) &&
               foot.x < std::max(point->x, next->x)) {
      hit = 2;
    }
    // Stops only after testing the split segment itself, since a foot may lie on it before the
    // insertion point.
    if (point == segment) break;
  }
  return hit;
}

// Both comparisons are strict: a value equal to `middle` is on neither side, and the result is
// false.
bool onOppositeSides(std::int32_t a, std::int32_t b, std::int32_t middle) {
  return (a < middle && b > middle) || (a > middle && b < middle);
}

// Step 4 of a splice: the branches of C stay on C when their foot lies on
// the part before the insertion point, move to N1 otherwise, and join the
// inserted object when their foot is the insertion point itself.
void moveBranches(EditorState& state, Verbindungsdefinition& split, Verbindungspunkt* segment,
                  Verbindungsdefinition& newPart, const SpliceTarget& target, std::int32_t nearPin) {
  TUndo& undo = *state.undoHistory;
  for (Verbindungsdefinition* branch = state.currentSheet->connections; branch != nullptr; branch = branch->next) {
    if (branch->end2Kind != EndKind::Junction || branch->end2Target != split.objectId) continue;
    // Without route points a branch has no foot to compare, so its junction is left on the split
    // wire for now.
    if (branch->routePoints == nullptr) continue;
    const Verbindungspunkt* last = branch->routePoints;
    while (last->next != nullptr) last = last->next;
    const ModelPoint foot{last->x, last->y};
    int hit = branchHit(split, segment, foot);
    if (hit != 0 && foot.x == target.x && foot.y == target.y) {
      // A symbol has no pin at its position; the branch joins the pin that
      // the wire's first part now ends at.
      if (target.kind == EndKind::Pin) {
        setEnd2(undo, *branch, EndKind::Pin, target.id, nearPin);
      } else {
        setEnd2(undo, *branch, EndKind::TerminalPoint, target.id, -1);
      }
      // The branch now ends at the inserted object instead of on a wire, so its old route no
      // longer counts as up to date.
      undo.InvalidateRoute(&branch->routeState);
      continue;
    }
    if (hit != 0) {
      // On a horizontal split segment from x = 0 to 100 with the insertion at 40, a foot at 20
      // lies on the same side as the segment's start and stays. A foot at 70 lies across the
      // insertion point, so its hit is cleared and it moves to the new part.
      const bool inX = (hit == 2);
      if (inX ? onOppositeSides(foot.x, segment->x, target.x) : onOppositeSides(foot.y, segment->y, target.y)) {
        hit = 0;
      }
    }
    if (hit == 0) undo.SetIdPair(&branch->end2Target, UndoNotify::None, newPart.objectId);
  }
}

// Steps 3 to 6 of a splice for one crossing wire.
void spliceOne(EditorState& state, Verbindungsdefinition& split, Verbindungspunkt* segment, const SpliceTarget& target,
               std::int32_t farPin, std::int32_t nearPin) {
  // Cuts `split` at the target. `first` becomes the part from the object to the wire's old end and
  // starts at `farPin`; the part from the wire's start ends at `nearPin`. An automatically routed
  // wire is shortened in place to be that start part, while any other is replaced by a new
  // connection and deleted.
  TUndo& undo = *state.undoHistory;
  Blattdefinition* sheet = state.currentSheet;
  Verbindungsdefinition* first = state.NewVerbindung(&sheet->connections, true, split.next);
  // Nothing has been changed yet at this point, so giving up here leaves the wire whole.
  if (first == nullptr) return;
  undo.RecordInsertDelete(first, false);
  // The old far end has to be copied before setEnd2 overwrites it on the shortened wire below.
  first->end2Kind = split.end2Kind;
  first->end2Target = split.end2Target;
  first->end2Number = split.end2Number;
  first->wireKey = split.wireKey;
  first->end1Kind = target.kind;
  first->end1Target = target.id;
  first->end1Number = farPin;
  // Must run while `split` still has its route and its ID. Afterwards the branches still naming
  // `split` belong to its start part, which the loop before the deletion relies on.
  moveBranches(state, split, segment, *first, target, nearPin);

  // The shortened wire keeps its old route points until it is routed again;
  // SpliceTerminalsIntoRoutes uses them to find further terminals on it. The new part gets no
  // points, only the state that asks for a route.
  if (split.routeState == RouteState::RoutedAutomatically) {
    setEnd2(undo, split, target.kind, target.id, nearPin);
    undo.InvalidateRoute(&split.routeState);
    first->routeState = RouteState::RouteAnew;
    return;
  }
  // Copies from the segment's start point to the end of the route, then moves that first point
  // onto the insertion point. Route (0,0), (100,0), (100,50) cut at (40,0) gives (40,0), (100,0),
  // (100,50).
  CopyPointList(&first->routePoints, segment, INT_MAX, 0, 0);
  if (first->routePoints != nullptr) {
    first->routePoints->x = target.x;
    first->routePoints->y = target.y;
  }
  // Fewer than three points means no bend, so there is no drawn shape to preserve and the part is
  // simply routed anew. Otherwise the hand route is kept and its ends are dragged along later.
  first->routeState = pointCount(first->routePoints) < 3 ? RouteState::RouteAnew : RouteState::HandRouteMoved;

  Verbindungsdefinition* second = state.NewVerbindung(&sheet->connections, true, split.next);
  if (second == nullptr) return;
  undo.RecordInsertDelete(second, false);
  second->end1Kind = split.end1Kind;
  second->end1Target = split.end1Target;
  second->end1Number = split.end1Number;
  second->wireKey = split.wireKey;
  second->end2Kind = target.kind;
  second->end2Target = target.id;
  second->end2Number = nearPin;
  int upToSegment = 0;
  // Counts the points up to and including the segment's start. For the route (0,0), (100,0),
  // (100,50) cut at (40,0) that is 1, and with the insertion point appended the start part becomes
  // (0,0), (40,0).
  for (const Verbindungspunkt* point = split.routePoints; point != nullptr; point = point->next) {
    ++upToSegment;
    if (point == segment) break;
  }
  CopyPointList(&second->routePoints, split.routePoints, upToSegment, 0, 0);
  Verbindungspunkt* last = second->routePoints;
  while (last != nullptr && last->next != nullptr) last = last->next;
  // When the cut falls exactly on the segment's start point, that point is already the last one;
  // appending it again would give a segment of zero length.
  if (last == nullptr || last->x != target.x || last->y != target.y) {
    auto* point = appendToList(second->routePoints, new Verbindungspunkt);
    point->x = target.x;
    point->y = target.y;
  }
  second->routeState = pointCount(second->routePoints) < 3 ? RouteState::RouteAnew : RouteState::HandRouteMoved;
  // The wire's label goes with the part from its start, as it stays on an
  // automatic route's (which keeps its start); the wire itself goes.
  if (split.label != nullptr) {
    Bezeichnungsdefinition* label = NewBezeichnung(&second->label);
    // Assigns only the stored base part of the label. The text is set separately below so that the
    // new label holds its own copy, with a missing text becoming an empty one.
    static_cast<BezeichnungsdefinitionStored&>(*label) = *split.label;
    const char* text = split.label->text != nullptr ? split.label->text.get() : "";
    SetTextField(&label->text, text, &label->textLength, false);
  }
  // Moves the remaining branches to the replacement before the wire is deleted, otherwise their
  // junctions would name a connection that no longer exists.
  for (Verbindungsdefinition* branch = sheet->connections; branch != nullptr; branch = branch->next) {
    if (branch->end2Kind == EndKind::Junction && branch->end2Target == split.objectId) {
      undo.SetIdPair(&branch->end2Target, UndoNotify::None, second->objectId);
    }
  }
  if (state.DeleteVerbindung(sheet, &split, false) != nullptr) undo.RecordInsertDelete(&split, true);
}

// The route point that starts the segment of `connection` running through
// `point`, or the bend on it; -1 when the route does not pass through the
// point or only ends there.
int routePointThrough(const Verbindungsdefinition& connection, ModelPoint point) {
  // Inner points count as bends, but the first and last points of the route do not. On (0,0),
  // (100,0), (100,50) the point (60,0) gives 0, the bend (100,0) gives 1, and (0,0) and (100,50)
  // give -1.
  int index = 0;
  for (const Verbindungspunkt* from = connection.routePoints; from != nullptr && from->next != nullptr;
       from = from->next, ++index) {
    const Verbindungspunkt& to = *from->next;
    const bool bend = index > 0 && from->x == point.x && from->y == point.y;
    const bool inVertical =
        from->x == to.x && point.x == from->x && point.y > std::min(from->y, to.y) && point.y < std::max(from->y, to.y);
    const bool inHorizontal =
        from->y == to.y && point.y == from->y && point.x > std::min(from->x, to.x) && point.x < std::max(from->x, to.x);
    if (bend || inVertical || inHorizontal) return index;
  }
  return -1;
}

// Sheet units along the route from its start to `point` on the segment that
// starts at route point `routePoint`.
std::int64_t lengthUpTo(const Verbindungsdefinition& connection, int routePoint, ModelPoint point) {
  // Adds the whole segments before `routePoint`, then the stretch from that point to `point`. On
  // (0,0), (100,0), (100,50) with route point 1 and point (100,20) the result is 100 + 20 = 120.
  std::int64_t length = 0;
  int index = 0;
  for (const Verbindungspunkt* from = connection.routePoints; from != nullptr; from = from->next, ++index) {
    const Verbindungspunkt* to = index < routePoint ? from->next : nullptr;
    const ModelPoint end = to != nullptr ? ModelPoint{to->x, to->y} : point;
    length += std::llabs(std::int64_t{end.x} - from->x) + std::llabs(std::int64_t{end.y} - from->y);
    if (to == nullptr) break;
  }
  return length;
}

bool endsAtTerminal(const Verbindungsdefinition& connection, ObjectId terminal) {
  return (connection.end1Kind == EndKind::TerminalPoint && connection.end1Target == terminal) ||
         (connection.end2Kind == EndKind::TerminalPoint && connection.end2Target == terminal);
}

}  // namespace

// Answers false when one connection already has both ends, or when a connection at one of them has
// a junction at its other end onto a wire that itself has `a` or `b`. Such a junction is followed
// one wire deep. Without a current sheet the answer is true.
bool MayConnectEnds(const EditorState& state, const ConnectionEnd& a, const ConnectionEnd& b) {
  const Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return true;
  for (const Verbindungsdefinition* connection = sheet->connections; connection != nullptr;
       connection = connection->next) {
    const bool aHere = hasEnd(*connection, a);
    const bool bHere = hasEnd(*connection, b);
    if (aHere && bHere) return false;
    if (!aHere && !bHere) continue;
    // Exactly one of the two ends matches here, so the opposite end of this connection is the one
    // to examine for a junction.
    const bool atStart = isAtStart(*connection, aHere ? a : b);
    const std::uint8_t otherKind = atStart ? connection->end2Kind : connection->end1Kind;
    const ObjectId otherId = atStart ? connection->end2Target : connection->end1Target;
    if (otherKind != EndKind::Junction) continue;
    const Verbindungsdefinition* joined = EditorState::FindVerbindung(sheet, otherId);
    if (joined != nullptr && (hasEnd(*joined, a) || hasEnd(*joined, b))) return false;
  }
  return true;
}

// Finds the wires that run right across the box, which needs x1 <= x2 and y1 <= y2. A segment must
// reach both opposite edges: for a box from 100 to 200 in x and y, a horizontal segment at y = 150
// from x = 80 to 250 counts, one that ends at x = 180 does not.
std::vector<CrossingRecord> CollectCrossingConnections(const Blattdefinition* sheet, std::int32_t x1, std::int32_t y1,
                                                       std::int32_t x2, std::int32_t y2) {
  std::vector<CrossingRecord> crossings;
  if (sheet == nullptr) return crossings;
  for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
    for (Verbindungspunkt* point = connection->routePoints; point != nullptr && point->next != nullptr;
         point = point->next) {
      const Verbindungspunkt& next = *point->next;
      bool horizontal = false;
      if (point->y == next.y && y1 <= point->y && point->y <= y2 &&
          ((point->x <= x1 && next.x >= x2) || (point->x >= x2 && next.x <= x1))) {
        horizontal = true;
      } else if (!(point->x == next.x && x1 <= point->x && point->x <= x2 &&
                   ((point->y <= y1 && next.y >= y2) || (point->y >= y2 && next.y <= y1)))) {
        continue;
      }
      CrossingRecord record;
      record.horizontal = horizontal;
      record.key = horizontal ? point->y : point->x;
      record.connection = connection;
      record.segment = point;
      // Keeps vertical crossings before horizontal ones, each group ascending by key, with equal
      // keys in order of discovery. Crossings found as vertical 120, horizontal 90 and vertical
      // 110 end up as vertical 110, vertical 120, horizontal 90.
      const auto behind = std::find_if(crossings.begin(), crossings.end(), [&record](const CrossingRecord& other) {
        if (other.horizontal != record.horizontal) return record.horizontal ? false : other.horizontal;
        return other.key > record.key;
      });
      crossings.insert(behind, record);
      // One record per connection is enough and also required: a splice may delete the wire, and a
      // second record would then point to a deleted one.
      break;
    }
  }
  return crossings;
}

// Hands the symbol's contacts to the crossings' slots in repeated passes, writing pin numbers
// straight into `crossings`. `contacts` is a private copy whose side bits are used up along the
// way.
bool AssignSplicePins(const EditorState& state, const SymbolListendefinition& placed,
                      std::vector<CrossingRecord>& crossings) {
  std::vector<SpliceContact> contacts = spliceContacts(state, placed);
  bool result = false;
  bool again = true;
  while (again) {
    again = false;
    bool filled = false;
    for (std::size_t index = 0; index < crossings.size(); ++index) {
      CrossingRecord& crossing = crossings[index];
      int first = nearestCandidate(crossing, true, contacts);
      int second = nearestCandidate(crossing, false, contacts);
      if (first < 0 && second < 0) {
        again = false;
        continue;
      }
      // A candidate is given up when another crossing is nearer to it. With one left contact at y
      // = 108 and horizontal wires at y = 100 and 110, the first wire is 8 away and stands back,
      // and the second takes it at a distance of 2.
      if (first >= 0 && nearerCrossingWants(crossings, index, true, contacts[first])) first = -1;
      if (second >= 0 && nearerCrossingWants(crossings, index, false, contacts[second])) second = -1;
      // Having stood back on both slots, the crossing waits for another pass, in which the nearer
      // crossings may already be filled and out of the competition.
      if (first < 0 && second < 0 && index + 1 < crossings.size()) {
        again = true;
        continue;
      }
      takeCandidates(crossing, first, second, contacts, filled);
      result = true;
    }
    // A pass that assigns nothing would repeat itself for ever.
    if (!filled) again = false;
  }
  return result;
}

// Cuts the dropped object into the wires under it and returns whether any wire was cut. For a
// symbol, `connection` and `segment` are ignored and the wires are found from its bounds; a
// terminal point needs both. Note that `y` comes before `x`.
bool InsertSymbolIntoConnections(EditorState& state, Verbindungsdefinition* connection, void* object,
                                 Verbindungspunkt* segment, std::int32_t y, std::int32_t x, std::uint8_t objectKind) {
  if (state.currentSheet == nullptr || state.project == nullptr || object == nullptr) return false;
  if (state.undoHistory == nullptr) return false;
  std::vector<CrossingRecord> crossings;
  // For a symbol the splice kind also serves as the end kind of the new connections. moveBranches
  // compares it with EndKind::Pin to choose between a pin and a terminal point.
  SpliceTarget target{objectKind, 0, x, y};
  if (objectKind == kSpliceSymbol) {
    auto* placed = static_cast<SymbolListendefinition*>(object);
    target.id = placed->objectId;
    crossings =
        CollectCrossingConnections(state.currentSheet, clampToInt32(std::int64_t{placed->x} + placed->bounds[0]),
                                   clampToInt32(std::int64_t{placed->y} + placed->bounds[1]),
                                   clampToInt32(std::int64_t{placed->x} + placed->bounds[2]),
                                   clampToInt32(std::int64_t{placed->y} + placed->bounds[3]));
    // A symbol dropped where no wire crosses is no error: there is no message, and the function
    // ends with false. The message appears before any wire has been touched.
    if (!crossings.empty() && !AssignSplicePins(state, *placed, crossings)) {
      currentUiServices().messageBox(
          "Das Symbol kann hier nicht automatisch in die Verbindung\nintegriert werden. Bitte dies manuell "
          "durchführen!",
          "Achtung!", MB_OK | MB_ICONWARNING);
      return false;
    }
  } else if (objectKind == kSpliceTerminal) {
    if (connection == nullptr || segment == nullptr) return false;
    target.kind = EndKind::TerminalPoint;
    target.id = static_cast<Blattobjekt*>(object)->objectId;
    // Key, orientation and pins are placeholders here; the terminal branch of the loop below does
    // not read them.
    crossings.push_back({0, false, 0, 0, connection, segment});
  } else {
    return false;
  }
  bool split = false;
  for (const CrossingRecord& crossing : crossings) {
    const bool terminal = (objectKind == kSpliceTerminal);
    // A wire is cut only when both slots have a pin, since each of its two parts must end at one.
    if (!terminal && (crossing.pinTopLeft == 0 || crossing.pinBottomRight == 0)) continue;
    const Verbindungspunkt* next = crossing.segment->next;
    // Forward means that the segment runs right or down, so the wire's start part arrives at the
    // top/left pin. For a segment from x = 250 to x = 80 it arrives from the right, and the two
    // pins swap roles.
    const bool forward = next == nullptr || !(next->x < crossing.segment->x || next->y < crossing.segment->y);
    const std::int32_t farPin = terminal ? 0 : (forward ? crossing.pinBottomRight : crossing.pinTopLeft);
    const std::int32_t nearPin = terminal ? 0 : (forward ? crossing.pinTopLeft : crossing.pinBottomRight);
    spliceOne(state, *crossing.connection, crossing.segment, target, farPin, nearPin);
    split = true;
  }
  state.respreadRequested = true;
  return split;
}

// The first connection in list order that passes through the point wins, whatever its route state.
RouteHit FindRouteThrough(Blattdefinition& sheet, ModelPoint point) {
  for (Verbindungsdefinition* connection = sheet.connections; connection != nullptr; connection = connection->next) {
    const int index = routePointThrough(*connection, point);
    if (index >= 0) return {true, connection, index};
  }
  return {};
}

// Works in two rounds: the first measures how far along its wire each terminal lies while all
// routes are untouched, the second splices in sorted order. Returns the terminals that really went
// in.
std::vector<Blattobjekt*> SpliceTerminalsIntoRoutes(EditorState& state, std::span<Blattobjekt* const> terminals) {
  std::vector<Blattobjekt*> spliced;
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr) return spliced;
  // Wires that a splice of this call made or shortened. Their route points
  // are still those of the wire they came from, which is where the next
  // terminal on that wire looks for its part of it.
  std::vector<const Verbindungsdefinition*> pieces;
  const auto wireThrough = [&](const Blattobjekt& terminal) -> RouteHit {
    for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
      // A route waiting to be routed anew may lie anywhere, such as the
      // terminal's own wires, which still run to where it was.
      const bool current = connection->routeState == RouteState::RoutedAutomatically ||
                           connection->routeState == RouteState::RoutedByHand ||
                           std::find(pieces.begin(), pieces.end(), connection) != pieces.end();
      // A splice puts an automatic wire into a waiting state, so without `pieces` the next
      // terminal on it would no longer find it.
      if (!current || endsAtTerminal(*connection, terminal.objectId)) continue;
      const int index = routePointThrough(*connection, {terminal.x, terminal.y});
      if (index >= 0) return {true, connection, index};
    }
    return {};
  };
  struct Pending {
    Blattobjekt* terminal;
    std::int64_t along;  // sheet units along the wire from its start
  };
  std::vector<Pending> pending;
  for (Blattobjekt* terminal : terminals) {
    if (terminal == nullptr || terminal->type != SheetObjectType::TerminalPoint) continue;
    const RouteHit hit = wireThrough(*terminal);
    if (hit.found)
      pending.push_back({terminal, lengthUpTo(*hit.connection, hit.routePoint, {terminal->x, terminal->y})});
  }
  // A splice keeps the part of the wire before the terminal where it was:
  // the terminal furthest along goes in first, so that the others still
  // find theirs.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.along > b.along; });
  for (const Pending& entry : pending) {
    // The wire is looked up again because an earlier splice may have shortened it, or deleted it
    // and put new connections in its place.
    const RouteHit hit = wireThrough(*entry.terminal);
    Verbindungspunkt* segment = hit.found ? hit.connection->routePoints : nullptr;
    for (int index = 0; segment != nullptr && index < hit.routePoint; ++index) segment = segment->next;
    if (segment == nullptr) continue;
    // Remembers the connections that exist before the splice, so that those it adds can be
    // recognised afterwards.
    std::vector<const Verbindungsdefinition*> before;
    for (const Verbindungsdefinition* connection = sheet->connections; connection != nullptr;
         connection = connection->next) {
      before.push_back(connection);
    }
    if (!InsertSymbolIntoConnections(state, hit.connection, entry.terminal, segment, entry.terminal->y,
                                     entry.terminal->x, kSpliceTerminal)) {
      continue;
    }
    spliced.push_back(entry.terminal);
    for (const Verbindungsdefinition* connection = sheet->connections; connection != nullptr;
         connection = connection->next) {
      // A wire shortened in place is still in the list and counts as a piece too.
      if (connection == hit.connection || std::find(before.begin(), before.end(), connection) == before.end()) {
        pieces.push_back(connection);
      }
    }
  }
  return spliced;
}

// Appends copies of up to `count` points to the list at `out`, behind any points already there,
// and returns how many were added. The copies are new objects that belong to that list. Note that
// `dy` comes before `dx`.
int CopyPointList(Verbindungspunkt** out, const Verbindungspunkt* first, int count, std::int32_t dy, std::int32_t dx) {
  if (out == nullptr) return 0;
  // `tail` addresses the link to be filled next, so an empty list needs no special case.
  Verbindungspunkt** tail = out;
  while (*tail != nullptr) tail = &(*tail)->next;
  int copied = 0;
  for (const Verbindungspunkt* point = first; point != nullptr && copied < count; point = point->next) {
    auto* copy = new Verbindungspunkt;
    // The shift is added in 64 bits and then clamped, so a coordinate near the limit stops there
    // instead of overflowing.
    copy->x = clampToInt32(std::int64_t{point->x} + dx);
    copy->y = clampToInt32(std::int64_t{point->y} + dy);
    *tail = copy;
    tail = &copy->next;
    ++copied;
  }
  return copied;
}

}  // namespace kd
