// Rejoining wires after an object was removed, invalidating the routes of
// junction chains, and fresh IDs for pasted objects (see
// connection_maintenance.h).
#include <vector>

#include "geometry/connection_maintenance.h"
#include "model/object_id.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/undo_history.h"

namespace kd {
namespace {

bool isListed(const Verbindungsdefinition* head, const Verbindungsdefinition* connection) {
  for (; head != nullptr; head = head->next) {
    if (head == connection) return true;
  }
  return false;
}

bool isJunctionOn(const Verbindungsdefinition& connection, ObjectId target) {
  return connection.end2Kind == EndKind::Junction && connection.end2Target == target;
}

bool sharesAxis(ModelPoint a, ModelPoint b, ModelPoint c) {
  return (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
}

// Appends `point` to a route; a point that continues the last segment moves
// the last point instead.
void appendContinuing(std::vector<ModelPoint>& route, ModelPoint point) {
  if (!route.empty() && route.back().x == point.x && route.back().y == point.y) return;
  if (route.size() >= 2 && sharesAxis(route[route.size() - 2], route.back(), point)) {
    route.back() = point;
    return;
  }
  route.push_back(point);
}

std::vector<ModelPoint> routePoints(const Verbindungsdefinition& connection) {
  std::vector<ModelPoint> points;
  for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) {
    points.push_back({point->x, point->y});
  }
  return points;
}

bool liesOn(ModelPoint point, ModelPoint a, ModelPoint b) {
  if (a.x == b.x) return point.x == a.x && point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y);
  if (a.y == b.y) return point.y == a.y && point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x);
  return false;
}

// The branch's route followed by the removed wire's route from the branch's
// foot to the kept pin; empty when the foot is not on the removed wire.
std::vector<ModelPoint> joinedRoute(const Verbindungsdefinition& branch, const Verbindungsdefinition& removed,
                                    bool pinAtRemovedEnd) {
  std::vector<ModelPoint> joined = routePoints(branch);
  const std::vector<ModelPoint> wire = routePoints(removed);
  if (joined.empty()) return joined;
  const ModelPoint foot = joined.back();
  for (std::size_t index = 0; index + 1 < wire.size(); ++index) {
    if (!liesOn(foot, wire[index], wire[index + 1])) continue;
    if (pinAtRemovedEnd) {
      for (std::size_t next = index + 1; next < wire.size(); ++next) appendContinuing(joined, wire[next]);
    } else {
      for (std::size_t next = index + 1; next-- > 0;) appendContinuing(joined, wire[next]);
    }
    return joined;
  }
  return {};
}

void setPinEnd(TUndo& undo, Verbindungsdefinition& connection, const ConnectionEnd& pin) {
  undo.SetByte15(&connection.end2Kind, pin.kind);
  undo.SetIdPair(&connection.end2Target, UndoNotify::None, pin.id);
  undo.SetInt(&connection.end2Number, pin.pin);
}

// A hand-routed branch is replaced by a new wire that carries its route on
// along the removed wire to the kept pin. The replacement, or null.
Verbindungsdefinition* replaceBranch(EditorState& state, Verbindungsdefinition& branch,
                                     const Verbindungsdefinition& removed, const ConnectionEnd& pin,
                                     bool pinAtRemovedEnd) {
  TUndo& undo = *state.undoHistory;
  Blattdefinition* sheet = state.currentSheet;
  Verbindungsdefinition* replacement = state.NewVerbindung(&sheet->connections, true, &branch);
  if (replacement == nullptr) return nullptr;
  undo.RecordInsertDelete(replacement, false);
  replacement->end1Kind = branch.end1Kind;
  replacement->end1Target = branch.end1Target;
  replacement->end1Number = branch.end1Number;
  replacement->end2Kind = pin.kind;
  replacement->end2Target = pin.id;
  replacement->end2Number = pin.pin;
  replacement->wireKey = branch.wireKey;
  const std::vector<ModelPoint> route = joinedRoute(branch, removed, pinAtRemovedEnd);
  for (const ModelPoint& point : route) {
    auto* node = appendToList(replacement->routePoints, new Verbindungspunkt);
    node->x = point.x;
    node->y = point.y;
  }
  // Without a route that meets the removed wire the router draws a new one.
  replacement->routeState = route.empty() ? RouteState::RouteAnew : RouteState::HandRouteMoved;
  for (Verbindungsdefinition* other = sheet->connections; other != nullptr; other = other->next) {
    if (isJunctionOn(*other, branch.objectId))
      undo.SetIdPair(&other->end2Target, UndoNotify::None, replacement->objectId);
  }
  if (state.DeleteVerbindung(sheet, &branch, false) != nullptr) undo.RecordInsertDelete(&branch, true);
  return replacement;
}

// Step 2: the branches of the removed wire take its place toward the pin.
void rejoinBranches(EditorState& state, Verbindungsdefinition& wire, const ConnectionEnd& pin, bool pinAtRemovedEnd) {
  TUndo& undo = *state.undoHistory;
  std::vector<Verbindungsdefinition*> branches;
  for (Verbindungsdefinition* branch = state.currentSheet->connections; branch != nullptr; branch = branch->next) {
    if (isJunctionOn(*branch, wire.objectId)) branches.push_back(branch);
  }
  if (branches.empty()) return;
  Verbindungsdefinition* first = branches.front();
  std::vector<Verbindungsdefinition*> rejoined;
  if (wire.routeState == RouteState::RoutedByHand || first->routeState == RouteState::RoutedByHand) {
    Verbindungsdefinition* replacement = replaceBranch(state, *first, wire, pin, pinAtRemovedEnd);
    if (replacement == nullptr) return;
    first = replacement;
  } else {
    setPinEnd(undo, *first, pin);
    rejoined.push_back(first);
  }
  for (std::size_t index = 1; index < branches.size(); ++index) {
    undo.SetIdPair(&branches[index]->end2Target, UndoNotify::None, first->objectId);
    rejoined.push_back(branches[index]);
  }
  for (Verbindungsdefinition* connection : rejoined) {
    undo.InvalidateRoute(&connection->routeState);
    InvalidateJunctionRoutes(state, connection);
  }
}

void raiseStripCount(EditorState& state, ObjectId terminalPointId) {
  const Blattobjekt* point = EditorState::FindSheetObject(state.currentSheet, 0, terminalPointId);
  if (point == nullptr || point->type != SheetObjectType::TerminalPoint) return;
  Klemmendefinition* strip =
      EditorState::FindKlemme(state.currentInstallation, static_cast<std::uint32_t>(point->terminal.stripKey));
  if (strip != nullptr) ++strip->changeCount;
}

// Removes one wire that ended on the removed object, rejoining its branches.
void removeWire(EditorState& state, Verbindungsdefinition& wire, ObjectId removedId) {
  Blattdefinition* sheet = state.currentSheet;
  ConnectionEnd pin;
  bool pinAtRemovedEnd = false;
  if (wire.end1Target == removedId && wire.end2Kind == EndKind::Pin) {
    pin = {EndKind::Pin, wire.end2Number, wire.end2Target};
    pinAtRemovedEnd = true;
  } else if (wire.end2Target == removedId && wire.end1Kind == EndKind::Pin) {
    pin = {EndKind::Pin, wire.end1Number, wire.end1Target};
  }
  if (pin.kind == EndKind::Pin) {
    const SymbolListendefinition* symbol = EditorState::FindPlacedSymbol(sheet->placedSymbols, -1, pin.id);
    if (symbol != nullptr && symbol->selected == 0) rejoinBranches(state, wire, pin, pinAtRemovedEnd);
  }
  const ObjectId terminalEnds[2] = {wire.end1Kind == EndKind::TerminalPoint ? wire.end1Target : 0,
                                    wire.end2Kind == EndKind::TerminalPoint ? wire.end2Target : 0};
  for (const ObjectId terminal : terminalEnds) {
    if (terminal != 0) raiseStripCount(state, terminal);
  }
  if (state.DeleteVerbindung(sheet, &wire, false) == nullptr) return;
  state.undoHistory->RecordInsertDelete(&wire, true);
  ReconnectAfterRemove(state, kRemovedConnection, &wire);
}

ObjectId removedObjectId(std::uint8_t objectKind, const void* object) {
  switch (objectKind) {
    case kRemovedSymbol:
      return static_cast<const SymbolListendefinition*>(object)->objectId;
    case kRemovedConnection:
      return static_cast<const Verbindungsdefinition*>(object)->objectId;
    case kRemovedObject:
    case 14:
      return static_cast<const Blattobjekt*>(object)->objectId;
    default:
      return 0;
  }
}

void rewireEnds(std::span<Verbindungsdefinition* const> connections, ObjectId oldId, ObjectId newId) {
  for (Verbindungsdefinition* connection : connections) {
    if (connection == nullptr) continue;
    if (connection->end1Target == oldId) connection->end1Target = newId;
    if (connection->end2Target == oldId) connection->end2Target = newId;
  }
}

bool hasCompleteLink(const CrossReferencePart& link) {
  return link.targetInstallationId != 0 && link.targetSheetId != 0 && link.targetMarkerId != 0;
}

// Whether another object of the sheet than the pasted ones carries `id`:
// then the partner's link names that original, not the pasted copy.
bool originalStillThere(const Blattdefinition* sheet, std::span<Blattobjekt* const> pasted, ObjectId id) {
  if (sheet == nullptr) return false;
  for (const Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) {
    if (object->objectId != id) continue;
    bool isPasted = false;
    for (const Blattobjekt* copy : pasted) isPasted = isPasted || copy == object;
    if (!isPasted) return true;
  }
  return false;
}

void renewMarkerLink(EditorState& state, Blattobjekt& marker, std::span<Blattobjekt* const> pasted, ObjectId oldId,
                     ObjectId newId) {
  CrossReferencePart& link = marker.crossReference;
  if (!hasCompleteLink(link)) return;
  const Blattdefinition* sheet = state.currentSheet;
  const Anlagendefinition* installation = EditorState::FindAnlageById(state.project.get(), link.targetInstallationId);
  Blattobjekt* partner = EditorState::FindSheetObject(EditorState::FindBlattById(installation, link.targetSheetId), 0,
                                                      link.targetMarkerId);
  // The partner's link names the sheet the marker was cut or copied from,
  // which need not be the sheet it is pasted on. A copy leaves the original
  // there, and the partner stays with it; a cut marker takes the pair along.
  bool leadsBack = false;
  if (partner != nullptr && partner->type == SheetObjectType::CrossReference &&
      partner->crossReference.targetMarkerId == oldId) {
    const CrossReferencePart& back = partner->crossReference;
    const Blattdefinition* source = EditorState::FindBlattById(
        EditorState::FindAnlageById(state.project.get(), back.targetInstallationId), back.targetSheetId);
    leadsBack = !originalStillThere(source, pasted, oldId) && !originalStillThere(sheet, pasted, oldId);
  }
  if (leadsBack) {
    state.undoHistory->SetIdPair(&partner->crossReference.targetInstallationId, UndoNotify::None,
                                 sheet->installationId);
    state.undoHistory->SetIdPair(&partner->crossReference.targetSheetId, UndoNotify::None, sheet->objectId);
    state.undoHistory->SetIdPair(&partner->crossReference.targetMarkerId, UndoNotify::None, newId);
    return;
  }
  link.targetInstallationId = 0;
  link.targetSheetId = 0;
  link.targetMarkerId = 0;
  link.linked = 0;
}

constexpr std::size_t kNoPartner = static_cast<std::size_t>(-1);

// For each pasted marker, the index of the pasted marker it forms a pair
// with: the two name each other on the sheet they were cut from, and neither
// is there any more. Such a pair moves as a whole, wherever it is pasted; the
// links of a copied pair stay with the originals.
std::vector<std::size_t> pastedPairs(const EditorState& state, std::span<Blattobjekt* const> pasted) {
  std::vector<std::size_t> partners(pasted.size(), kNoPartner);
  auto isMarker = [](const Blattobjekt* object) {
    return object != nullptr && object->type == SheetObjectType::CrossReference &&
           hasCompleteLink(object->crossReference);
  };
  for (std::size_t first = 0; first < pasted.size(); ++first) {
    if (!isMarker(pasted[first]) || partners[first] != kNoPartner) continue;
    const CrossReferencePart& link = pasted[first]->crossReference;
    for (std::size_t second = first + 1; second < pasted.size(); ++second) {
      if (!isMarker(pasted[second]) || partners[second] != kNoPartner) continue;
      const CrossReferencePart& back = pasted[second]->crossReference;
      if (link.targetMarkerId != pasted[second]->objectId || back.targetMarkerId != pasted[first]->objectId ||
          link.targetSheetId != back.targetSheetId || link.targetInstallationId != back.targetInstallationId) {
        continue;
      }
      const Blattdefinition* source = EditorState::FindBlattById(
          EditorState::FindAnlageById(state.project.get(), link.targetInstallationId), link.targetSheetId);
      if (originalStillThere(source, pasted, pasted[first]->objectId) ||
          originalStillThere(source, pasted, pasted[second]->objectId)) {
        break;
      }
      partners[first] = second;
      partners[second] = first;
      break;
    }
  }
  return partners;
}

void renewTerminalNumber(EditorState& state, Blattobjekt& point) {
  if (point.terminal.stripKey == 0 || state.currentSheet == nullptr) return;
  Klemmendefinition* strip =
      EditorState::FindKlemme(state.currentInstallation, static_cast<std::uint32_t>(point.terminal.stripKey));
  if (strip == nullptr) {
    // Its strip is not here (another project, another installation): it belongs to none. The key it came with
    // would name the next strip made here, which would count the terminal as its own without an entry for it:
    // missing from its numbering and its terminal plan.
    point.terminal.stripKey = 0;
    return;
  }
  point.terminal.number = strip->nextNumber;
  Klemmfolgedefinition* entry = AddKlemmfolge(&strip->entries, point.objectId, state.currentSheet->objectId);
  if (entry != nullptr) {
    entry->number = strip->nextNumber;
    entry->position = strip->nextPosition;
  }
  ++strip->nextNumber;
}

}  // namespace

void InvalidateJunctionRoutes(EditorState& state, Verbindungsdefinition* connection) {
  if (connection == nullptr || state.undoHistory == nullptr) return;
  for (Verbindungsdefinition* other = connection->next; other != nullptr; other = other->next) {
    if (!isJunctionOn(*other, connection->objectId)) continue;
    state.undoHistory->InvalidateRoute(&other->routeState);
    InvalidateJunctionRoutes(state, other);
  }
}

void ReconnectAfterRemove(EditorState& state, std::uint8_t objectKind, void* object) {
  Blattdefinition* sheet = state.currentSheet;
  if (sheet == nullptr || object == nullptr || state.undoHistory == nullptr) return;
  const ObjectId removedId = removedObjectId(objectKind, object);
  if (removedId == 0) return;
  Verbindungsdefinition* wire = sheet->connections;
  while (wire != nullptr) {
    Verbindungsdefinition* next = wire->next;
    const bool endsOnRemoved = wire->end1Target == removedId || wire->end2Target == removedId;
    if (wire->selected != 0 || wire == object || !endsOnRemoved) {
      wire = next;
      continue;
    }
    removeWire(state, *wire, removedId);
    // Removing a wire may take further wires with it (its unjoined
    // branches); walk on from the head when the remembered one went too.
    wire = isListed(sheet->connections, next) ? next : sheet->connections;
  }
}

void RenewPastedIds(EditorState& state, std::span<SymbolListendefinition* const> placedSymbols,
                    std::span<Verbindungsdefinition* const> connections, std::span<Blattobjekt* const> objects) {
  TUndo* undo = state.undoHistory.get();
  for (SymbolListendefinition* placed : placedSymbols) {
    if (placed == nullptr) continue;
    const ObjectId oldId = placed->objectId;
    placed->objectId = NewObjectId();
    rewireEnds(connections, oldId, placed->objectId);
    if (undo != nullptr) undo->RecordInsertDelete(placed, false);
  }
  // The new IDs are drawn first: a marker of a pasted pair names the new ID
  // of its partner, which may come later in the list.
  const std::vector<std::size_t> pairs = pastedPairs(state, objects);
  std::vector<ObjectId> newIds(objects.size(), 0);
  for (std::size_t index = 0; index < objects.size(); ++index) {
    if (objects[index] != nullptr) newIds[index] = NewObjectId();
  }
  for (std::size_t index = 0; index < objects.size(); ++index) {
    Blattobjekt* object = objects[index];
    if (object == nullptr) continue;
    const ObjectId oldId = object->objectId;
    object->objectId = newIds[index];
    if (object->type <= SheetObjectType::CrossReference) rewireEnds(connections, oldId, object->objectId);
    if (pairs[index] != kNoPartner && state.currentSheet != nullptr) {
      CrossReferencePart& link = object->crossReference;
      link.targetInstallationId = state.currentSheet->installationId;
      link.targetSheetId = state.currentSheet->objectId;
      link.targetMarkerId = newIds[pairs[index]];
    } else if (object->type == SheetObjectType::CrossReference && state.currentSheet != nullptr && undo != nullptr) {
      renewMarkerLink(state, *object, objects, oldId, object->objectId);
    }
    if (undo != nullptr) undo->RecordInsertDelete(object, false);
    if (object->type == SheetObjectType::TerminalPoint) renewTerminalNumber(state, *object);
  }
  for (Verbindungsdefinition* connection : connections) {
    if (connection == nullptr) continue;
    const ObjectId oldId = connection->objectId;
    connection->objectId = NewObjectId();
    for (Verbindungsdefinition* other : connections) {
      if (other != nullptr && isJunctionOn(*other, oldId)) other->end2Target = connection->objectId;
    }
    if (undo != nullptr) undo->RecordInsertDelete(connection, false);
  }
}

}  // namespace kd
