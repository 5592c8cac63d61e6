// The connection drawn by hand: its start at the release on a pin or sheet
// object, the rubber band, bend points and the end at presses, the junction
// onto another connection at the release, and the cancel. See
// ConnectionMode in sheet_modes.h.
#include <cstdlib>
#include <vector>

#include "geometry/element_transform.h"
#include "mainwindow/editor/sheet_modes.h"
#include "model/project_records.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "platform/core/colorref.h"
#include "platform/core/ui_services.h"
#include "platform/qt/canvas.h"

namespace kd {

namespace {

constexpr COLORREF kRubberGreen = RGB(0, 128, 0);
// A press closer than this to the last point in both axes adds no bend; a distance of exactly 5
// still counts as close.
constexpr std::int32_t kBendTolerance = 5;      // sheet units
// Compared with event positions, so the slack stays the same on screen at every zoom.
constexpr std::int32_t kJunctionSideSlack = 5;  // pixels

// Junction side bits of the connection flags.
constexpr std::uint16_t kJunctionLeftOrAbove = 0x40;
constexpr std::uint16_t kJunctionRightOrBelow = 0x80;

// Every type without a case of its own becomes a terminal point, so press() checks the object's
// real type again before it reads the terminal's strip key.
std::uint8_t endKindOf(const Blattobjekt& object) {
  switch (object.type) {
    case SheetObjectType::BusbarPoint:
      return EndKind::BusbarPoint;
    case SheetObjectType::CrossReference:
      return EndKind::CrossReference;
    default:
      return EndKind::TerminalPoint;
  }
}

// Walks the link pointers instead of the points, so an empty route needs no special case. The new
// point belongs to the connection's chain from here on.
Verbindungspunkt* appendRoutePoint(Verbindungsdefinition& connection, std::int32_t x, std::int32_t y) {
  auto* point = new Verbindungspunkt;
  point->x = x;
  point->y = y;
  Verbindungspunkt** tail = &connection.routePoints;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = point;
  return point;
}

// The start point counts too, so a result of 2 or more means that at least one bend was drawn.
int routePointCount(const Verbindungsdefinition& connection) {
  int count = 0;
  for (const Verbindungspunkt* point = connection.routePoints; point != nullptr; point = point->next) ++count;
  return count;
}

// The contact point of a pin of a placed symbol, in sheet units.
ModelPoint pinPosition(const SymbolListendefinition& placed, const GraphElement& pin) {
  const PlacedElement geometry = PlacedElementGeometry(&pin, placed.transform, placed.scale, placed.page);
  // The geometry comes out relative to the symbol's origin, with its transform and scale already
  // applied, so the placement is added here.
  return ModelPoint{placed.x + geometry.points[0].x, placed.y + geometry.points[0].y};
}

}  // namespace

// --- start ---

bool ConnectionMode::startsAtRelease(const EditorEvent&) const {
  // start() casts the selected object and reads the pin without checks of its own. It may
  // therefore only run for a selection that passes here.
  const SelectionState& selection = m_editor.model().selection;
  if (selection.object == nullptr) return false;
  if (selection.kind == HoverKinds::PlacedSymbol) return selection.part.pin != nullptr;
  if (selection.kind == HoverKinds::SheetObject) {
    return static_cast<const Blattobjekt*>(selection.object)->type != SheetObjectType::ContactMirror;
  }
  return false;
}

void ConnectionMode::start(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  Verbindungsdefinition* connection = model.NewVerbindung(&model.currentSheet->connections, true, nullptr);
  // Without a connection nothing has been changed yet, so the editor stays out of the drawing
  // state.
  if (connection == nullptr) return;
  // Stays at 10 while a connection is being drawn; both ways of ending it and the cancel set it
  // back to 0.
  s.ConnectState = 10;
  s.DrawnConnection = connection;
  m_draft = Draft{};
  const SelectionState& selection = model.selection;
  if (selection.kind == HoverKinds::PlacedSymbol) {
    const auto& placed = *static_cast<const SymbolListendefinition*>(selection.object);
    const auto& pin = *static_cast<const GraphElement*>(selection.part.pin);
    // Kind, target and number together identify the start. finish() compares all three to notice a
    // connection led back to where it began.
    connection->end1Kind = EndKind::Pin;
    connection->end1Target = placed.objectId;
    connection->end1Number = pin.contact.pinNumber;
    const ModelPoint at = pinPosition(placed, pin);
    appendRoutePoint(*connection, at.x, at.y);
  } else {
    const auto& object = *static_cast<const Blattobjekt*>(selection.object);
    connection->end1Kind = endKindOf(object);
    connection->end1Target = object.objectId;
    connection->end1Number = 0;
    // A busbar is long: the connection starts where it was clicked.
    const std::int32_t x =
        object.type == SheetObjectType::BusbarPoint ? m_editor.modelPosition(event.x, event.y).x : object.x;
    // Only x can follow the click; y is the object's own, so a start on a busbar point keeps the
    // object's height.
    appendRoutePoint(*connection, x, object.y);
  }
}

// --- while drawing ---

void ConnectionMode::move(const EditorEvent& event) {
  drawRubberBand(event);
  m_editor.hoverTest(event);
}

// Draws the whole route anew on each move: the fixed points converted to pixels, then a straight
// leg to the raw mouse position. That last leg may be oblique, since only addBendPoint() squares
// it.
void ConnectionMode::drawRubberBand(const EditorEvent& event) {
  const Verbindungsdefinition* connection = m_editor.editorState().DrawnConnection;
  if (connection == nullptr) return;
  // The rectangle of 1048576 pixels a side stands for the whole layer, so the previous band need
  // not be measured.
  if (m_draft.rubberShown) m_editor.surface().clearPreview(DeviceRect{0, 0, 1 << 20, 1 << 20});
  std::vector<DevicePoint> line;
  for (const Verbindungspunkt* point = connection->routePoints; point != nullptr; point = point->next) {
    line.push_back(m_editor.toPixel(point->x, point->y));
  }
  line.push_back(DevicePoint{event.x, event.y});
  Canvas& canvas = m_editor.surface().previewCanvas();
  canvas.pen().setColor(kRubberGreen);
  canvas.pen().setStyle(PenStyle::Solid);
  canvas.pen().setMode(PenMode::Copy);
  canvas.pen().setWidth(1);
  canvas.brush().setStyle(BrushStyle::Clear);
  canvas.polyline(line);
  m_draft.rubberShown = true;
  m_draft.rubberEnd = DevicePoint{event.x, event.y};
  m_editor.surface().updateView();
}

// Decides by what is selected under the press: a pin or sheet object ends the connection, another
// connection prepares a junction, free ground adds a bend, and the rest only beeps while drawing
// goes on.
void ConnectionMode::press(const EditorEvent& event, ModelPoint snapped) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  // With the select tool a right press does not cancel; its release shows the menu.
  if (event.button != kLeftButton || s.DrawnConnection == nullptr) return;
  const SelectionState& selection = model.selection;
  switch (selection.kind) {
    case HoverKinds::PlacedSymbol:
      if (selection.part.pin != nullptr) {
        const auto& placed = *static_cast<const SymbolListendefinition*>(selection.object);
        finish(EndKind::Pin, placed.objectId, static_cast<const GraphElement*>(selection.part.pin)->contact.pinNumber,
               nullptr);
        return;
      }
      break;
    case HoverKinds::SheetObject: {
      auto* object = static_cast<Blattobjekt*>(selection.object);
      const std::uint8_t kind = endKindOf(*object);
      std::int32_t number = 0;
      // Number 1 on a busbar point makes finish() enter this connection as the busbar's feed.
      if (kind == EndKind::BusbarPoint && selection.part.number == 1) number = 1;
      if (kind == EndKind::TerminalPoint && object->type == SheetObjectType::TerminalPoint) {
        // Not an undoable change: the strip renumbers at its next renumbering.
        if (Klemmendefinition* strip = EditorState::FindKlemme(model.currentInstallation,
                                                               static_cast<std::uint64_t>(object->terminal.stripKey))) {
          ++strip->changeCount;
        }
      }
      finish(kind, object->objectId, number, kind == EndKind::BusbarPoint ? object : nullptr);
      return;
    }
    case HoverKinds::Connection:
      // The junction is made at the release.
      s.DownX = event.x;
      s.DownY = event.y;
      return;
    case HoverKinds::None:
    case HoverKinds::GraphicNode:
      addBendPoint(snapped);
      return;
    default:
      break;
  }
  currentUiServices().beep(0);
}

// Turns the press into a horizontal or vertical leg from the last route point. With the last point
// at (100,100) and a press at (130,180), dy of 80 outweighs dx of 30, so the bend lands at
// (100,180).
void ConnectionMode::addBendPoint(ModelPoint snapped) {
  Verbindungsdefinition& connection = *m_editor.editorState().DrawnConnection;
  Verbindungspunkt* predecessor = nullptr;
  Verbindungspunkt* last = connection.routePoints;
  if (last == nullptr) return;
  while (last->next != nullptr) {
    predecessor = last;
    last = last->next;
  }
  const std::int32_t dx = snapped.x - last->x;
  const std::int32_t dy = snapped.y - last->y;
  if (std::abs(dx) <= kBendTolerance && std::abs(dy) <= kBendTolerance) return;
  ModelPoint bend = snapped;
  // Equal distances fall to the horizontal leg.
  if (std::abs(dx) < std::abs(dy)) {
    bend.x = last->x;  // vertical
  } else {
    bend.y = last->y;  // horizontal
  }
  // A bend in line with the last leg moves that leg's end instead of adding a point. After
  // (100,50) and (100,100), a bend at (100,180) leaves two points, the second now at (100,180).
  if (predecessor != nullptr && predecessor->x == last->x && last->x == bend.x) {
    last->y = bend.y;
  } else if (predecessor != nullptr && predecessor->y == last->y && last->y == bend.y) {
    last->x = bend.x;
  } else {
    appendRoutePoint(connection, bend.x, bend.y);
  }
  // The band still shows the route before this bend; the next move draws it from the changed
  // points.
  m_editor.clearPreviewLayer();
  m_draft.rubberShown = false;
}

// --- the end ---

void ConnectionMode::finish(std::uint8_t kind, ObjectId target, std::int32_t number, Blattobjekt* busbarPoint) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  Verbindungsdefinition* connection = s.DrawnConnection;
  // cancel() deletes the connection, so the local pointer must not be used after this branch; the
  // shared lines at the end touch only the editor state.
  if (kind == connection->end1Kind && target == connection->end1Target && number == connection->end1Number) {
    // Back on its own start: gone without a trace.
    cancel();
  } else {
    connection->end2Kind = kind;
    connection->end2Target = target;
    connection->end2Number = number;
    // The end adds no route point. A route holding just its start has no drawn shape to keep and
    // is routed anew.
    connection->routeState = routePointCount(*connection) >= 2 ? RouteState::HandRouteDrawn : RouteState::RouteAnew;
    TUndo* undo = model.undoHistory.get();
    // Opened before the busbar is changed, so that the feed entries and the new connection are
    // recorded ahead of the one commit.
    UndoChangeSet changes(undo);
    if (busbarPoint != nullptr && number == 1) {
      if (Schienendefinition* busbar =
              EditorState::FindSchiene(model.currentInstallation, busbarPoint->busbar.busbarId)) {
        undo->SetIdPair(&busbar->feedPoint, UndoNotify::None, connection->end1Target);
        undo->SetIdPair(&busbar->feedSheetId, UndoNotify::None, model.currentSheet->objectId);
        // A start on a pin or cross reference gives 0 here.
        const bool fromBusOrTerminal =
            connection->end1Kind == EndKind::BusbarPoint || connection->end1Kind == EndKind::TerminalPoint;
        undo->SetByte21(&busbar->feedByte, fromBusOrTerminal ? 1 : 0);
      }
    }
    model.respreadRequested = true;
    undo->RecordInsertDelete(connection, false);
    changes.commit();
  }
  s.ConnectState = 0;
  s.DrawnConnection = nullptr;
  // The button is still down at this point; the flag makes the moves up to its release count for
  // nothing in the drawing tools.
  s.IgnoreUntilUp = true;
  m_draft = Draft{};
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

// Ends on pins and sheet objects are made at the press, and a junction goes through
// finishJunction().
void ConnectionMode::release(const EditorEvent&) {}

void ConnectionMode::finishJunction(const EditorEvent& event) {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  Verbindungsdefinition* connection = s.DrawnConnection;
  const auto* other = static_cast<const Verbindungsdefinition*>(model.selection.object);
  if (connection == nullptr || other == nullptr) return;
  connection->end2Kind = EndKind::Junction;
  connection->end2Number = -1;
  connection->end2Target = other->objectId;
  connection->routeState = routePointCount(*connection) >= 2 ? RouteState::HandRouteDrawn : RouteState::RouteAnew;
  // Part of the release's step (SheetEditor::PaintBox1MouseUp).
  TUndo* undo = model.undoHistory.get();
  // With the press at x 200, a release at 194 counts as left and one at 195 does not. Left or
  // above is tested first and wins for a diagonal drag; a release within the slack sets neither
  // bit.
  if (event.x < s.DownX - kJunctionSideSlack || event.y < s.DownY - kJunctionSideSlack) {
    connection->flags |= kJunctionLeftOrAbove;
  } else if (event.x > s.DownX + kJunctionSideSlack || event.y > s.DownY + kJunctionSideSlack) {
    connection->flags |= kJunctionRightOrBelow;
  }
  model.respreadRequested = true;
  undo->RecordInsertDelete(connection, false);
  s.ConnectState = 0;
  s.DrawnConnection = nullptr;
  s.IgnoreUntilUp = true;
  m_draft = Draft{};
  m_editor.clearPreviewLayer();
  m_editor.surface().repaint();
}

// Also works when nothing is being drawn. finish() uses it to drop a connection led back to its
// start.
void ConnectionMode::cancel() {
  SheetEditorState& s = m_editor.editorState();
  EditorState& model = m_editor.model();
  if (s.DrawnConnection != nullptr) model.DeleteVerbindung(model.currentSheet, s.DrawnConnection, true);
  s.DrawnConnection = nullptr;
  s.ConnectState = 0;
  // The flag has to be read before the draft is reset below.
  if (m_draft.rubberShown) m_editor.clearPreviewLayer();
  m_draft = Draft{};
}

}  // namespace kd
