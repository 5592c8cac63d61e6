// The editor state's side of the undo history: making and wiring the one
// TUndo, the link the deletions call, the two callbacks through which undo
// and redo change the model's lists, terminal numbering and routing, and the
// Undo and Redo commands.
//
// The history copies bytes and texts back itself; everything that touches a
// list goes through UndoObjectCallback with the deletion functions' remove-
// only mode, and objects the history owns are freed through the same free
// paths the deletions use, so that nothing else keeps pointing at them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/editor_state.h"
#include "model/graph_data.h"

namespace kd {

namespace {

// What the deletions need of the history, over the editor state's TUndo.
// Calls that arrive while the history is being destroyed find it gone.
class EditorUndoLink : public UndoHistoryLink {
 public:
  explicit EditorUndoLink(const std::unique_ptr<TUndo>& history) : m_history(history) {}

  void RemoveHistory(const Blattdefinition* sheet) override {
    if (m_history != nullptr) m_history->RemoveHistory(sheet);
  }
  void Clear() override {
    if (m_history != nullptr) m_history->Clear();
  }
  void PurgeEntriesInto(std::span<const MemoryRange> ranges) override {
    if (m_history != nullptr) m_history->PurgeEntriesInto(ranges);
  }

 private:
  const std::unique_ptr<TUndo>& m_history;
};

// Links a record back into a singly linked list in front of the successor it
// remembers from being taken out: as the head when the list is empty or its
// head is that successor, else behind the member whose next link is the
// successor. A successor no longer in the list puts it at the tail; a record
// already in the list stays where it is.
template <class Record>
void linkBackAtOldPlace(Record*& head, Record* record) {
  Record* successor = record->next;
  if (positionInList(head, record) >= 0) return;
  if (head == nullptr || head == successor) {
    record->next = head;
    head = record;
    return;
  }
  for (Record* member = head; member != nullptr; member = member->next) {
    if (member->next == successor) {
      record->next = successor;
      member->next = record;
      return;
    }
  }
  appendToList(head, record);
}

// A connection end on a busbar point that follows the wire (end number 1).
bool feedsBusbarPoint(const Verbindungsdefinition& connection) {
  return (connection.end1Kind == EndKind::BusbarPoint && connection.end1Number == 1) ||
         (connection.end2Kind == EndKind::BusbarPoint && connection.end2Number == 1);
}

Klemmendefinition* stripWithKey(const Anlagendefinition* installation, std::int32_t key) {
  return EditorState::FindKlemme(installation, static_cast<std::uint32_t>(key));
}

}  // namespace

// ------------------------------------------------------------------ wiring

void EditorState::wireUndoHistory() {
  undoHistory = std::make_unique<TUndo>();
  TUndo& history = *undoHistory;
  history.setObjectCallback(
      [this](std::uint8_t objectKind, void* object, bool remove) { UndoObjectCallback(objectKind, object, remove); });
  history.setFieldCallback([this](std::uint8_t changeKind, void* target, UndoNotify notify) {
    UndoFieldCallback(changeKind, target, notify);
  });
  auto action = [this](EditorCommand command) {
    return [this, command](bool enabled) {
      if (window != nullptr) window->SetCommandEnabled(command, enabled);
    };
  };
  history.setSaveAction(action(EditorCommand::Speichern));
  history.setUndoAction(action(EditorCommand::Rueckgaengig));
  history.setRedoAction(action(EditorCommand::Redo));

  // The history frees what its entries own exactly as the deletions free it.
  history.setObjectDeleter(UndoObjectKind::PlacedSymbol,
                           [this](void* object) { freePlacedSymbol(static_cast<SymbolListendefinition*>(object)); });
  history.setObjectDeleter(UndoObjectKind::Connection,
                           [this](void* object) { freeVerbindung(static_cast<Verbindungsdefinition*>(object)); });
  history.setObjectDeleter(UndoObjectKind::SheetObject,
                           [this](void* object) { freeBlattobjekt(static_cast<Blattobjekt*>(object)); });
  history.setObjectDeleter(UndoObjectKind::GraphNode,
                           [this](void* object) { freeGraphNode(static_cast<GraphListNode*>(object)); });
  history.setObjectDeleter(UndoObjectKind::PathDescription, [this](void* object) {
    auto* description = static_cast<Pfadbeschreibungsdefinition*>(object);
    forgetUndoOfRecord(description);
    delete description;
  });
  history.setObjectDeleter(UndoObjectKind::ContactRow, [this](void* object) {
    auto* row = static_cast<Spiegelkontaktdefinition*>(object);
    forgetUndoOfRecord(row);
    delete row;
  });
  // For a link record the history hands over the ID-link node.
  history.setObjectDeleter(UndoObjectKind::LinkRecord, [this](void* object) {
    auto* node = static_cast<IdListendefinition*>(object);
    forgetUndoOfRecord(node);
    delete node;
  });

  // Frees of a run of owned objects purge the history once for the run.
  history.setFreeingScope([this](bool open) { openUndoFreeingScope(open); });

  m_undoLink = std::make_unique<EditorUndoLink>(undoHistory);
  undo = m_undoLink.get();
}

void EditorState::unwireUndoHistory() {
  // The history frees what its entries own through this object's free paths,
  // so it goes while everything they touch is still here; the window may be
  // gone already and hears nothing.
  window = nullptr;
  undoHistory.reset();
  if (undo == m_undoLink.get()) undo = nullptr;
  m_undoLink.reset();
}

// --------------------------------------------------------------- commands

void EditorState::Undo() {
  MarkSelection(0, false, nullptr);
  undoHistory->Undo();
  if (window != nullptr) window->RequestRepaint();
}

void EditorState::Redo() {
  undoHistory->Redo();
  // The selection stays, but the redo may have moved or taken away what it
  // marks: its frame is drawn where the marked objects now are.
  if (updateSelectionBounds) updateSelectionBounds();
  if (window != nullptr) window->RequestRepaint();
}

// ---------------------------------------------------------- object callback

Anlagendefinition* EditorState::installationOfCurrentSheet() const {
  if (currentSheet == nullptr) return nullptr;
  Anlagendefinition* installation = FindAnlageById(project.get(), currentSheet->installationId);
  return installation != nullptr ? installation : FindAnlageById(editingProject.get(), currentSheet->installationId);
}

void EditorState::UndoObjectCallback(std::uint8_t objectKind, void* object, bool remove) {
  if (object == nullptr) return;
  switch (objectKind) {
    case UndoObjectKind::PlacedSymbol:
      undoPlacedSymbol(static_cast<SymbolListendefinition*>(object), remove);
      return;
    case UndoObjectKind::Connection:
      undoConnection(static_cast<Verbindungsdefinition*>(object), remove);
      return;
    case UndoObjectKind::SheetObject:
      undoSheetObject(static_cast<Blattobjekt*>(object), remove);
      return;
    case UndoObjectKind::GraphNode:
      undoGraphNode(static_cast<GraphListNode*>(object), remove);
      return;
    case UndoObjectKind::Shift:
      undoShift(*static_cast<UndoShiftRecord*>(object), remove);
      return;
    case UndoObjectKind::LinkTarget:
      undoLinkTarget(*static_cast<const UndoLinkTargetRecord*>(object), remove);
      return;
    case UndoObjectKind::TerminalAssignment:
      undoTerminalAssignment(*static_cast<const UndoTerminalAssignmentRecord*>(object), remove);
      return;
    case UndoObjectKind::PathDescription: {
      auto* description = static_cast<Pfadbeschreibungsdefinition*>(object);
      if (currentSheet == nullptr) return;
      if (remove) {
        DeletePfadbezeichnung(&currentSheet->pathDescriptions, description, false);
      } else {
        linkBackAtOldPlace(currentSheet->pathDescriptions, description);
      }
      return;
    }
    case UndoObjectKind::ContactRow: {
      auto* row = static_cast<Spiegelkontaktdefinition*>(object);
      if (row->holder == nullptr) return;
      if (remove) {
        DeleteSpiegelkontakte(row->holder, row, false);
      } else {
        linkBackAtOldPlace(*row->holder, row);
      }
      return;
    }
    case UndoObjectKind::LinkRecord: {
      const auto* link = static_cast<const UndoLinkRecord*>(object);
      if (link->list == nullptr || link->node == nullptr) return;
      if (remove) {
        RemoveIdListEntry(link->list, link->node);
      } else if (currentSheet != nullptr) {
        linkBackAtOldPlace(*link->list, link->node);
      }
      return;
    }
    default:
      return;
  }
}

// Takes the record itself out, never the first one with its ID: a file may
// hold two placed symbols with one ID, and the entry owns this one.
void EditorState::undoPlacedSymbol(SymbolListendefinition* placed, bool remove) {
  if (currentSheet == nullptr) return;
  if (remove) {
    if (positionInList(currentSheet->placedSymbols, placed) < 0) return;
    MarkSelection(UndoObjectKind::PlacedSymbol, false, placed);
    dropReferencesTo(placed);
    takeOutPlacedSymbol(currentSheet, placed);
    return;
  }
  linkBackAtOldPlace(currentSheet->placedSymbols, placed);
  placed->selected = 0;
  if (updatePlacedSymbolBox) updatePlacedSymbolBox(placed);
  placedSymbolTail.clear();
}

void EditorState::undoConnection(Verbindungsdefinition* connection, bool remove) {
  // Terminal renumbering compares change counts: a strip whose terminal
  // gains or loses a wire must be looked at again.
  const std::pair<std::uint8_t, ObjectId> ends[] = {{connection->end1Kind, connection->end1Target},
                                                    {connection->end2Kind, connection->end2Target}};
  for (const auto& [kind, target] : ends) {
    if (kind != EndKind::TerminalPoint) continue;
    const Blattobjekt* point = FindSheetObject(currentSheet, 0, target);
    if (point == nullptr) continue;
    if (Klemmendefinition* strip = stripWithKey(currentInstallation, point->terminal.stripKey)) ++strip->changeCount;
  }
  if (currentSheet == nullptr) return;
  if (remove) {
    MarkSelection(UndoObjectKind::Connection, false, connection);
    dropReferencesTo(connection);
    if (hover.connection == connection) hover.clear();
    DeleteVerbindung(currentSheet, connection, false);
    return;
  }
  linkBackAtOldPlace(currentSheet->connections, connection);
  connection->selected = 0;
  connectionTail.clear();
}

void EditorState::undoSheetObject(Blattobjekt* object, bool remove) {
  if (currentSheet == nullptr) return;
  const bool terminalPoint = object->type == SheetObjectType::TerminalPoint;
  bool stripFound = false;
  if (remove) {
    if (positionInList(currentSheet->sheetObjects, object) < 0) return;
    MarkSelection(UndoObjectKind::SheetObject, false, object);
    dropReferencesTo(object);
    // By the record, not its ID (as placed symbols); marks the terminal entry free.
    takeOutBlattobjekt(currentSheet, object);
    if (terminalPoint && currentInstallation != nullptr) {
      if (Klemmendefinition* strip = stripWithKey(currentInstallation, object->terminal.stripKey)) {
        ++strip->changeCount;
        stripFound = true;
      }
    }
  } else {
    // Back at the old place: the list order stacks the busbar points, so a
    // point put back at the end would redraw the sheet differently.
    linkBackAtOldPlace(currentSheet->sheetObjects, object);
    object->selected = 0;
    if (terminalPoint && object->terminal.stripKey != 0) {
      if (Klemmendefinition* strip = stripWithKey(installationOfCurrentSheet(), object->terminal.stripKey)) {
        if (Klemmfolgedefinition* entry = FindKlemmfolge(strip->entries, object->objectId)) entry->freeFlag = 0;
        ++strip->changeCount;
        stripFound = true;
      }
    }
  }
  if (stripFound) RenumberTerminals(currentInstallation, nullptr);
  SetBlattFlagBit2(currentInstallation, 0);
}

void EditorState::undoGraphNode(GraphListNode* node, bool remove) {
  if (currentSheet == nullptr) return;
  if (remove) {
    MarkSelection(UndoObjectKind::GraphNode, false, node);
    dropReferencesTo(node);
    dropReferencesTo(node->element.get());
    DeleteGraphElement(currentSheet, node, false);
    return;
  }
  if (positionInList(currentSheet->graphics, node) >= 0) return;  // already in the list
  GraphListNode* predecessor = node->previous;
  if (predecessor != nullptr && positionInList(currentSheet->graphics, predecessor) < 0) {
    // The remembered predecessor is gone: in front of the empty last node,
    // which must stay last.
    predecessor = lastInList(currentSheet->graphics);
    predecessor = predecessor != nullptr ? predecessor->previous : nullptr;
  }
  if (predecessor == nullptr) {
    node->previous = nullptr;
    node->next = currentSheet->graphics;
    if (node->next != nullptr) node->next->previous = node;
    currentSheet->graphics = node;
  } else {
    node->previous = predecessor;
    node->next = predecessor->next;
    if (node->next != nullptr) node->next->previous = node;
    predecessor->next = node;
  }
  node->selected = 0;
}

// ------------------------------------------------ compound change records

namespace {

// Puts the points a segment drag moved where they were before it (undo) or
// after it (redo); a point the route no longer has is passed over.
void restoreMovedPoints(Verbindungsdefinition& connection, const std::vector<UndoRoutePointMove>& moves, bool undo) {
  std::uint32_t index = 0;
  auto move = moves.begin();
  for (Verbindungspunkt* point = connection.routePoints; point != nullptr && move != moves.end();
       point = point->next, ++index) {
    if (move->index != index) continue;
    point->x = undo ? move->beforeX : move->afterX;
    point->y = undo ? move->beforeY : move->afterY;
    ++move;
  }
}

// Swaps the connection's route with the one a whole-route record holds: the
// route becomes the record's nodes, in order, with the record's points, and
// the record takes the nodes and points the route had. Nodes the route gives
// up are kept in the record; those it takes back come from there.
void swapWholeRoute(Verbindungsdefinition& connection, UndoShiftRecord& record) {
  std::vector<Verbindungspunkt*> nodes;
  std::vector<UndoRoutePoint> points;
  for (Verbindungspunkt* node = connection.routePoints; node != nullptr; node = node->next) {
    nodes.push_back(node);
    points.push_back({node->x, node->y});
  }
  const auto held = [](const std::vector<Verbindungspunkt*>& list, const Verbindungspunkt* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
  };
  // The record's nodes that the route lacks come out of the spare ones; one
  // that is in neither (routing gave it up since) is made anew.
  for (Verbindungspunkt*& node : record.nodes) {
    if (held(nodes, node)) continue;
    const auto spare = std::find_if(record.spare.begin(), record.spare.end(),
                                    [node](const UndoHeldRouteNode& kept) { return kept.get() == node; });
    if (spare != record.spare.end()) {
      spare->release();
      record.spare.erase(spare);
    } else {
      node = new Verbindungspunkt;
    }
  }
  // The route's nodes that the record lacks become spare ones.
  for (Verbindungspunkt* node : nodes) {
    if (!held(record.nodes, node)) {
      node->next = nullptr;
      record.spare.emplace_back(node);
    }
  }
  Verbindungspunkt** link = &connection.routePoints;
  for (std::size_t index = 0; index < record.nodes.size(); ++index) {
    Verbindungspunkt* node = record.nodes[index];
    node->x = record.route[index].x;
    node->y = record.route[index].y;
    *link = node;
    link = &node->next;
  }
  *link = nullptr;
  record.nodes = std::move(nodes);
  record.route = std::move(points);
}

}  // namespace

void EditorState::undoShift(UndoShiftRecord& shift, bool remove) {
  Verbindungsdefinition* connection = shift.connection;
  if (connection == nullptr) return;
  if (shift.wholeRoute) {
    swapWholeRoute(*connection, shift);
    return;
  }
  if (connection->routeState == RouteState::RoutedByHand || connection->routeState == RouteState::HandRouteMoved) {
    const std::int32_t sign = remove ? -1 : 1;
    if (!shift.moves.empty()) {
      restoreMovedPoints(*connection, shift.moves, remove);
    } else if (dragConnectionSegment) {
      dragConnectionSegment(connection, shift.bendNumber, false, sign * shift.dy, sign * shift.dx);
    }
    if (remove && feedsBusbarPoint(*connection)) connection->routeState = RouteState::HandRouteMoved;
  } else {
    // An automatic route is simply routed anew.
    connection->routeState = RouteState::RouteAnew;
  }
  respreadRequested = true;
}

void EditorState::undoLinkTarget(const UndoLinkTargetRecord& record, bool remove) {
  const Anlagendefinition* installation = FindAnlageById(project.get(), record.installationId);
  Blattobjekt* marker = FindSheetObject(FindBlattById(installation, record.sheetId), 0, record.objectId);
  if (marker == nullptr) return;
  CrossReferencePart& target = marker->crossReference;
  target.targetInstallationId = remove ? record.previousInstallationId : record.newInstallationId;
  target.targetSheetId = remove ? record.previousSheetId : record.newSheetId;
  target.targetMarkerId = remove ? record.previousObjectId : record.newObjectId;
  target.linked = (target.targetInstallationId != 0 && target.targetSheetId != 0 && target.targetMarkerId != 0) ? 1 : 0;
}

void EditorState::undoTerminalAssignment(const UndoTerminalAssignmentRecord& record, bool remove) {
  Blattobjekt* terminal = record.terminal;
  if (terminal == nullptr) return;
  const UndoTerminalAssignmentRecord::Values& values = remove ? record.previous : record.next;
  terminal->terminal.stripKey = values.stripKey;
  terminal->terminal.number = values.number;
  terminal->terminal.position = values.position;
  terminal->terminal.level = static_cast<std::uint8_t>(values.level);
  terminal->terminal.flags = values.flags;

  Anlagendefinition* installation = installationOfCurrentSheet();
  bool stripFound = false;
  if (Klemmendefinition* strip = stripWithKey(installation, values.stripKey)) {
    ++strip->changeCount;
    stripFound = true;
    if (record.previous.stripKey != record.next.stripKey) {
      if (Klemmfolgedefinition* entry = FindKlemmfolge(strip->entries, terminal->objectId)) entry->freeFlag = 0;
    }
  }
  // The strip the terminal leaves is released even when it now belongs to
  // no strip: its entry must not stay in the terminal plan.
  if (record.previous.stripKey != record.next.stripKey) {
    const std::int32_t leftKey = remove ? record.next.stripKey : record.previous.stripKey;
    if (Klemmendefinition* left = stripWithKey(installation, leftKey)) {
      ++left->changeCount;
      stripFound = true;
      if (Klemmfolgedefinition* entry = FindKlemmfolge(left->entries, terminal->objectId)) entry->freeFlag = 1;
    }
  }
  if (stripFound) RenumberTerminals(currentInstallation, nullptr);
}

// ----------------------------------------------------------- field callback

void EditorState::UndoFieldCallback(std::uint8_t /*changeKind*/, void* target, UndoNotify notify) {
  switch (notify) {
    case UndoNotify::PlacedSymbolBox: {
      // The placed symbol on the sheet of the selected tab whose record
      // holds the restored field.
      Blattdefinition* sheet = currentSheet;
      if (Tab != nullptr) {
        if (const Ansichtsdefinition* view = Tab->TabView(Tab->SelectedTab())) sheet = view->sheet;
      }
      if (sheet == nullptr || target == nullptr) return;
      const auto* field = static_cast<const unsigned char*>(target);
      for (SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
        const auto* first = reinterpret_cast<const unsigned char*>(placed);
        if (field >= first && field < first + sizeof(SymbolListendefinition)) {
          if (updatePlacedSymbolBox) updatePlacedSymbolBox(placed);
          return;
        }
      }
      return;
    }
    case UndoNotify::Connection: {
      auto* connection = static_cast<Verbindungsdefinition*>(target);
      if (connection == nullptr) return;
      if (feedsBusbarPoint(*connection)) {
        const bool automatic = connection->routeState == RouteState::RoutedAutomatically;
        connection->routeState = automatic ? RouteState::RouteAnew : RouteState::HandRouteMoved;
      }
      if ((connection->flags & 0x0004) != 0) respreadRequested = true;  // moved by segment spreading
      return;
    }
    case UndoNotify::BusbarId:
      SetBlattFlagBit2(currentInstallation, 0);
      return;
    default:
      return;
  }
}

}  // namespace kd
