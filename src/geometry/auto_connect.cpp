// Automatic connections between facing pins, terminal points and busbar
// points (see auto_connect.h).
#include "geometry/auto_connect.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "geometry/connection_maintenance.h"
#include "geometry/connection_routing.h"
#include "geometry/element_transform.h"
#include "model/undo_history.h"

namespace kd {
namespace {

// Turns a placed or moved symbol, a terminal point or the whole selection into new wires on the
// current sheet. AutoConnect checks the gate, builds one AutoConnector for the call, splices
// terminals into wires first and then sends each start through runStart, which tries its
// directions one by one. runDirection looks from the start to the sheet edge and hands over to
// connectToSymbol, connectToTerminal or tapBusbar. All three end in create, which fills in the
// connection, records it for undo and counts it. The connector keeps the total and the spliced
// terminals for the whole run, while the busbar counters start anew for each symbol or terminal.
constexpr std::uint8_t kBusbarAllowed = 0x02;  // contact flag "Sammelschienenfreigabe"
// The order in which runStart tries the directions. Wires made for an earlier direction are
// already on the sheet when a later one is tested.
constexpr std::uint8_t kDirectionOrder[] = {AutoDirections::Up, AutoDirections::Down, AutoDirections::Left,
                                            AutoDirections::Right};

bool isVertical(std::uint8_t direction) {
  return direction == AutoDirections::Up || direction == AutoDirections::Down;
}

// One end from which wires are sought. Either symbol or terminal is set, never both; the blocking
// searches receive it as the start's own object, and create uses terminal to find the strip to
// count up.
struct Start {
  ConnectionEnd end;
  SymbolListendefinition* symbol = nullptr;  // the start's own symbol
  Blattobjekt* terminal = nullptr;           // the start's own terminal point
  ModelPoint position;
  AutoDirections directions;
  bool busbarAllowed = false;
};

// Connections made upward and downward from one symbol or terminal point.
struct Counters {
  // Besides busbar taps, vertical wires to facing pins advance these counts too, so they tell how
  // many busbar points the next pin passes over.
  int up = 0;
  int down = 0;
};

// A visible contact of a placed symbol, on the sheet.
struct PlacedPin {
  std::int32_t pin = 0;
  // The contact in sheet coordinates, whereas the directions are worked out from coordinates
  // relative to the symbol.
  ModelPoint position;
  AutoDirections directions;
  bool busbarAllowed = false;
};

template <class Visit>
void forEachVisiblePin(const EditorState& state, const SymbolListendefinition& placed, Visit visit) {
  // Without a definition or a drawing the symbol has no pins to offer, so it neither starts nor
  // receives wires.
  const Symboldefinition* definition = state.FindSymbol(nullptr, -1, placed.symbolId);
  if (definition == nullptr || definition->drawing == nullptr) return;
  for (const GraphElement& element : definition->drawing->elements) {
    // Visibility depends on the page and options of this placement, so the same symbol can show
    // different contacts in two places.
    if (element.kind != ElementKind::Kontakt || !isElementVisible(element, placed.page, placed.options)) continue;
    const PlacedElement geometry = PlacedElementGeometry(&element, placed.transform, placed.scale, placed.page);
    // Point 0 is the contact and point 1 its direction point, both relative to the symbol's
    // position. The position is therefore added for the sheet coordinates but left out of the call
    // to pinDirections, whose box is relative as well.
    const ModelPoint contact = geometry.points[0];
    const ModelPoint direction = geometry.points[1];
    PlacedPin pin;
    pin.pin = element.contact.pinNumber;
    // The sum is formed in 64 bits and then clamped, so a position near the 32-bit limit cannot
    // wrap round to the other side of the sheet.
    pin.position = {clampToInt32(std::int64_t{placed.x} + contact.x), clampToInt32(std::int64_t{placed.y} + contact.y)};
    pin.directions = pinDirections(contact.x, contact.y, direction.x, direction.y, placed.bounds);
    pin.busbarAllowed = (element.contact.flags & kBusbarAllowed) != 0;
    visit(pin);
  }
}

// Looks at both ends of every wire, as a pin may be stored at either. Wires that merely branch off
// another wire by a junction do not count for the pin at that wire's end.
bool pinHasConnection(const Blattdefinition& sheet, ObjectId symbolId, std::int32_t pin) {
  for (const Verbindungsdefinition* connection = sheet.connections; connection != nullptr;
       connection = connection->next) {
    if ((connection->end1Kind == EndKind::Pin && connection->end1Target == symbolId && connection->end1Number == pin) ||
        (connection->end2Kind == EndKind::Pin && connection->end2Target == symbolId && connection->end2Number == pin)) {
      return true;
    }
  }
  return false;
}

// The coordinate that changes when moving in the given direction, used to compare distances along
// one line.
std::int32_t along(ModelPoint point, std::uint8_t direction) {
  return isVertical(direction) ? point.y : point.x;
}

class AutoConnector {
 public:
  AutoConnector(EditorState& state, const AutoConnectRect* rect, bool singleObject, bool dryRun)
      : m_state(state), m_sheet(*state.currentSheet), m_rect(rect), m_singleObject(singleObject), m_dryRun(dryRun) {
    const Anlagendefinition& installation = *state.currentInstallation;
    const bool portrait = m_sheet.isPortrait();
    // On a landscape sheet the paper's width and height change places, and the margins turn with
    // them: left serves as top and right as bottom.
    m_width = portrait ? installation.paperWidth : installation.paperHeight;
    m_height = portrait ? installation.paperHeight : installation.paperWidth;
    const std::int32_t top = portrait ? installation.marginTop : installation.marginLeft;
    const std::int32_t bottom = portrait ? installation.marginBottom : installation.marginRight;
    // The installation's own title block takes precedence over the project's; with neither, its
    // height counts as 0.
    const Schriftfelddefinition* titleBlock = installation.titleBlock != nullptr ? installation.titleBlock.get()
                                              : state.project != nullptr         ? state.project->titleBlock.get()
                                                                                 : nullptr;
    const std::int32_t titleHeight = titleBlock != nullptr ? titleBlock->height : 0;
    const std::int64_t band = installation.currentPathHeight;
    // The middle of the drawing area left between the path band below the top margin and the title
    // block above the bottom margin. With height 2000, band 100, both margins 50 and a title block
    // of 200, the area runs from 150 to 1750 and the middle is 1600 / 2 + 150 = 950. tapBusbar
    // uses it to choose between upward and downward.
    m_middle = clampToInt32((std::int64_t{m_height} - band - top - bottom - titleHeight) / 2 + band + top);
  }

  // All pins of the symbol share one set of counters, so that successive pins take successive
  // busbar points instead of the same one. Pins that already carry a wire are passed over and do
  // not advance the counters.
  void runSymbol(SymbolListendefinition& placed) {
    Counters counters;
    forEachVisiblePin(m_state, placed, [&](const PlacedPin& pin) {
      if (pinHasConnection(m_sheet, placed.objectId, pin.pin)) return;
      Start start;
      start.end = {EndKind::Pin, pin.pin, placed.objectId};
      start.symbol = &placed;
      start.position = pin.position;
      start.directions = pin.directions;
      start.busbarAllowed = m_rect != nullptr || pin.busbarAllowed;
      runStart(start, counters);
    });
  }

  // Terminal points that lie inside a wire go into it, as a terminal placed
  // there does, and make no other connections. Left to the directions below
  // they would be joined to the wire they sit in by a junction of no length
  // (through the pin the wire leaves toward them), drawn as if they sat in
  // the wire while it runs on through them unbroken.
  void spliceIntoWires(std::vector<Blattobjekt*> terminals) {
    std::erase_if(terminals, [this](const Blattobjekt* terminal) { return !inside({terminal->x, terminal->y}); });
    // Kept for the rest of the run, because runTerminal must recognise these terminals and leave
    // them alone.
    m_spliced = SpliceTerminalsIntoRoutes(m_state, terminals);
    for (const Blattobjekt* terminal : m_spliced) raiseStripCount(*terminal);
    m_made += static_cast<int>(m_spliced.size());
  }

  // Relies on spliceIntoWires having run before. A terminal has no direction of its own, so all
  // four are tried, and it may receive a wire in each.
  void runTerminal(Blattobjekt& terminal) {
    if (std::find(m_spliced.begin(), m_spliced.end(), &terminal) != m_spliced.end()) return;
    Counters counters;
    Start start;
    start.end = {EndKind::TerminalPoint, 0, terminal.objectId};
    start.terminal = &terminal;
    start.position = {terminal.x, terminal.y};
    start.directions.bits = AutoDirections::All;
    start.busbarAllowed = true;
    runStart(start, counters);
  }

  int made() const { return m_made; }

 private:
  bool inside(ModelPoint point) const {
    return m_rect == nullptr ||
           (point.x >= m_rect->minX && point.x <= m_rect->maxX && point.y >= m_rect->minY && point.y <= m_rect->maxY);
  }

  // Only the start's position is tested here; the target's position is tested where a target is
  // chosen.
  void runStart(const Start& start, Counters& counters) {
    if (!inside(start.position)) return;
    for (const std::uint8_t direction : kDirectionOrder) {
      if (start.directions.has(direction)) runDirection(start, direction, counters);
    }
  }

  // The far end of the search line: the point on the sheet border straight ahead, with y growing
  // downward.
  ModelPoint edgeAhead(ModelPoint from, std::uint8_t direction) const {
    switch (direction) {
      case AutoDirections::Up:
        return {from.x, 0};
      case AutoDirections::Down:
        return {from.x, m_height};
      case AutoDirections::Left:
        return {0, from.y};
      default:
        return {m_width, from.y};
    }
  }

  void runDirection(const Start& start, std::uint8_t direction, Counters& counters) {
    const ModelPoint edge = edgeAhead(start.position, direction);
    const ModelPoint& pin = start.position;
    SymbolListendefinition* symbol =
        FindBlockingSymbol(m_sheet.placedSymbols, start.symbol, pin.x, pin.y, edge.x, edge.y, true);
    Blattobjekt* terminal =
        FindBlockingObject(m_sheet.sheetObjects, start.terminal, pin.x, pin.y, edge.x, edge.y, true);
    // With both in the way, the one whose position is nearer along the line wins, and a tie goes
    // to the symbol. From a pin at y 1000 going up, a terminal at 700 is 300 away and a symbol at
    // 600 is 400 away, so the symbol is dropped.
    if (symbol != nullptr && terminal != nullptr) {
      const std::int64_t toTerminal =
          std::llabs(std::int64_t{along({terminal->x, terminal->y}, direction)} - along(pin, direction));
      const std::int64_t toSymbol =
          std::llabs(std::int64_t{along({symbol->x, symbol->y}, direction)} - along(pin, direction));
      if (toTerminal < toSymbol) symbol = nullptr;
    }
    if (symbol != nullptr) {
      // In a selection run a selected symbol is no target. It still blocks: the direction ends
      // here even if no wire is made, and nothing behind the symbol is reached.
      if (symbol->selected == 0 || m_singleObject) connectToSymbol(start, direction, *symbol, counters);
      return;
    }
    // A terminal outside the rectangle does not end the search, and the start may still tap a
    // busbar. One inside ends it, even if connectToTerminal then declines.
    if (terminal != nullptr && inside({terminal->x, terminal->y})) {
      connectToTerminal(start, *terminal);
      return;
    }
    if (start.busbarAllowed) tapBusbar(start, direction, counters);
  }

  // Tests every visible pin of the target, not just the first match, and MayConnectEnds decides
  // for each pair separately.
  void connectToSymbol(const Start& start, std::uint8_t direction, SymbolListendefinition& target, Counters& counters) {
    forEachVisiblePin(m_state, target, [&](const PlacedPin& pin) {
      const ConnectionEnd targetPin{EndKind::Pin, pin.pin, target.objectId};
      if (!MayConnectEnds(m_state, start.end, targetPin)) return;
      const bool onLine =
          isVertical(direction) ? pin.position.x == start.position.x : pin.position.y == start.position.y;
      // The pins must share the line and face each other: a start going up needs a target pin that
      // points down, whose reversed set contains Up.
      if (!onLine || !pin.directions.reversed().has(direction)) return;
      ConnectionEnd end;
      // If a wire already runs from the target pin toward the start, the new one branches off it
      // as a junction instead of adding a second wire at the pin.
      if (const Verbindungsdefinition* wire = junctionToward(start, direction, targetPin)) {
        end = {EndKind::Junction, 0, wire->objectId};
      } else if (inside(pin.position)) {
        end = targetPin;
      } else {
        return;
      }
      if (m_dryRun || !create(start, end, true)) return;
      // A vertical wire uses up a busbar place as well. If the first pin was joined upward to a
      // symbol, the next pin that taps a busbar upward passes over one point and takes the second.
      if (start.busbarAllowed && direction == AutoDirections::Up) ++counters.up;
      if (start.busbarAllowed && direction == AutoDirections::Down) ++counters.down;
    });
  }

  // A wire that already leaves the target pin toward the start and whose
  // bend shares a coordinate with the start pin.
  const Verbindungsdefinition* junctionToward(const Start& start, std::uint8_t direction,
                                              const ConnectionEnd& target) const {
    for (const Verbindungsdefinition* wire = m_sheet.connections; wire != nullptr; wire = wire->next) {
      const Verbindungspunkt* first = wire->routePoints;
      // A route of fewer than two points has no segment to judge; the loops below also rely on a
      // second point existing.
      if (first == nullptr || first->next == nullptr) continue;
      const Verbindungspunkt* candidate = nullptr;
      if (wire->end1Kind == target.kind && wire->end1Target == target.id && wire->end1Number == target.pin) {
        // End 1 lies at the first route point. For a target pin at (100, 500) with a bend at (100,
        // 600) and a start at (100, 800) going up, the segment runs down toward the start, and the
        // bend shares x 100, so the wire is taken.
        if (leavesToward(*first, *first->next, direction, false)) candidate = first->next;
      } else if (wire->end2Kind == target.kind && wire->end2Target == target.id && wire->end2Number == target.pin) {
        const Verbindungspunkt* beforeLast = first;
        while (beforeLast->next->next != nullptr) beforeLast = beforeLast->next;
        if (leavesToward(*beforeLast, *beforeLast->next, direction, true)) candidate = beforeLast->next;
      }
      if (candidate != nullptr && (candidate->x == start.position.x || candidate->y == start.position.y)) return wire;
    }
    return nullptr;
  }

  // Whether the segment from `a` to `b` runs toward a start lying in the
  // opposite of `direction`; `arriving` reads a last segment (which ends at
  // the target pin) instead of a first one.
  static bool leavesToward(const Verbindungspunkt& a, const Verbindungspunkt& b, std::uint8_t direction,
                           bool arriving) {
    // A first segment leads away from the target, so running down means the start lies below and
    // goes up. A last segment leads to the target, so its sense matches the start's direction.
    if (a.x == b.x) {
      const bool down = b.y > a.y;
      if (arriving) return down ? direction == AutoDirections::Down : direction == AutoDirections::Up;
      return down ? direction == AutoDirections::Up : direction == AutoDirections::Down;
    }
    // Slanted segments never count.
    if (a.y != b.y) return false;
    const bool right = b.x > a.x;
    if (arriving) return right ? direction == AutoDirections::Right : direction == AutoDirections::Left;
    return right ? direction == AutoDirections::Left : direction == AutoDirections::Right;
  }

  void connectToTerminal(const Start& start, Blattobjekt& terminal) {
    // Selected terminals are no targets, whether the run covers a selection or one object.
    if (terminal.selected != 0) return;
    // Without a rectangle only pins may be joined to a terminal; two terminals are joined only in
    // a rubber-band run.
    if (start.end.kind != EndKind::Pin && m_rect == nullptr) return;
    const ConnectionEnd end{EndKind::TerminalPoint, 0, terminal.objectId};
    if (!MayConnectEnds(m_state, start.end, end)) return;
    // create counts up the strip of the start, this call the strip of the target, so both strips
    // are counted when a wire joins two terminals.
    if (create(start, end, true)) raiseStripCount(terminal);
  }

  // Makes at most one wire per call. Candidates are busbar points left of the start and beyond it
  // in the search direction, taken in list order rather than by distance. With points A, B and C,
  // the first pin finds the counter at 0 and takes A; the second finds it at 1, passes over A and
  // takes B.
  void tapBusbar(const Start& start, std::uint8_t direction, Counters& counters) {
    const bool lower = start.position.y > m_middle;
    // Starts below the middle tap downward only, the others upward only, so a terminal with all
    // four directions still makes a single attempt.
    if (direction != (lower ? AutoDirections::Down : AutoDirections::Up)) return;
    int& counter = lower ? counters.down : counters.up;
    int candidate = 0;
    for (Blattobjekt* object = m_sheet.sheetObjects; object != nullptr; object = object->next) {
      if (object->type != SheetObjectType::BusbarPoint || object->x >= start.position.x) continue;
      if (lower ? object->y <= start.position.y : object->y >= start.position.y) continue;
      // Counted before the rectangle and the existing wires are tested, so a point rejected there
      // still holds its place in the numbering.
      ++candidate;
      if (candidate <= counter) continue;
      if (m_rect != nullptr && (object->y < m_rect->minY || object->y > m_rect->maxY)) continue;
      const ConnectionEnd end{EndKind::BusbarPoint, 0, object->objectId};
      if (!MayConnectEnds(m_state, start.end, end)) continue;
      // The start terminal's strip count is not raised for a busbar wire.
      if (create(start, end, false)) ++counter;
      return;
    }
  }

  void raiseStripCount(const Blattobjekt& terminal) {
    Klemmendefinition* strip =
        EditorState::FindKlemme(m_state.currentInstallation, static_cast<std::uint32_t>(terminal.terminal.stripKey));
    // A terminal whose key finds no strip is passed over silently.
    if (strip != nullptr) ++strip->changeCount;
  }

  // The start becomes end 1 and the target end 2. Returns false without counting anything when no
  // connection could be created; callers raise their own counts only on true.
  bool create(const Start& start, const ConnectionEnd& end, bool raiseStartStrip) {
    Verbindungsdefinition* connection = m_state.NewVerbindung(&m_sheet.connections, true, nullptr);
    if (connection == nullptr) return false;
    connection->end1Kind = start.end.kind;
    connection->end1Target = start.end.id;
    connection->end1Number = start.end.pin;
    connection->end2Kind = end.kind;
    connection->end2Target = end.id;
    connection->end2Number = end.pin;
    connection->routeState = RouteState::RouteAnew;
    if (start.terminal != nullptr && raiseStartStrip) raiseStripCount(*start.terminal);
    // Recorded after the ends and the route state are filled in.
    m_state.undoHistory->RecordInsertDelete(connection, false);
    ++m_made;
    return true;
  }

  EditorState& m_state;
  Blattdefinition& m_sheet;
  // Not owned and null when there is no limit; it must outlive the connector.
  const AutoConnectRect* m_rect;
  bool m_singleObject;
  bool m_dryRun;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_middle = 0;
  int m_made = 0;
  std::vector<Blattobjekt*> m_spliced;
};

// In a placement the key inverts the button, so both together or neither keep the gate closed.
bool gateOpen(const AutoConnectSwitches& switches, bool placement) {
  if (!placement) return switches.keyAHeld;
  return switches.buttonDown != switches.keyAHeld;
}

// The terminal points among the selected sheet objects, counted as
// runSelection counts them.
std::vector<Blattobjekt*> selectedTerminals(EditorState& state) {
  std::vector<Blattobjekt*> terminals;
  int remaining = state.selection.sheetObjects;
  for (Blattobjekt* object = state.currentSheet->sheetObjects; object != nullptr && remaining > 0;
       object = object->next) {
    if (object->selected == 0) continue;
    // The selection count covers sheet objects of every type, so other selected objects use it up
    // too. It allows the walk to stop after the last selected one.
    --remaining;
    if (object->type == SheetObjectType::TerminalPoint) terminals.push_back(object);
  }
  return terminals;
}

// Symbols go first, so the wires made from their pins already exist when MayConnectEnds is asked
// for the terminals.
void runSelection(EditorState& state, AutoConnector& connector) {
  Blattdefinition& sheet = *state.currentSheet;
  int remaining = state.selection.placedSymbols;
  for (SymbolListendefinition* placed = sheet.placedSymbols; placed != nullptr && remaining > 0;
       placed = placed->next) {
    if (placed->selected == 0) continue;
    --remaining;
    connector.runSymbol(*placed);
  }
  remaining = state.selection.sheetObjects;
  for (Blattobjekt* object = sheet.sheetObjects; object != nullptr && remaining > 0; object = object->next) {
    if (object->selected == 0) continue;
    --remaining;
    if (object->type == SheetObjectType::TerminalPoint) connector.runTerminal(*object);
  }
}

}  // namespace

// Works on whole sets: Up and Left (1 + 4 = 5) become Down and Right (2 + 8 = 10).
AutoDirections AutoDirections::reversed() const {
  AutoDirections result;
  if (has(Up)) result.bits |= Down;
  if (has(Down)) result.bits |= Up;
  if (has(Left)) result.bits |= Right;
  if (has(Right)) result.bits |= Left;
  return result;
}

AutoDirections pinDirections(std::int32_t contactX, std::int32_t contactY, std::int32_t directionX,
                             std::int32_t directionY, const std::int32_t* box) {
  AutoDirections result;
  // A separate direction point decides alone, and the box is ignored. A contact at (0, -20) with
  // its direction point at (0, 0) lies above it and leaves upward. Where x differs, the result is
  // left or right whatever y is.
  if (contactX != directionX || contactY != directionY) {
    if (contactX == directionX) {
      result.bits = directionY < contactY ? AutoDirections::Down : AutoDirections::Up;
    } else {
      result.bits = directionX < contactX ? AutoDirections::Right : AutoDirections::Left;
    }
    return result;
  }
  // 64-bit distances: a damaged box or contact may lie further apart than
  // 32 bits hold.
  const std::int64_t dyB = std::int64_t{box[3]} - contactY;
  const std::int64_t dyT = std::int64_t{contactY} - box[1];
  const std::int64_t dxR = std::int64_t{box[2]} - contactX;
  const std::int64_t dxL = std::int64_t{contactX} - box[0];
  // A contact in the middle of the box, within a small tolerance, has no nearest edge and may
  // leave in all directions. In a box from (0, 0) to (100, 100) this holds for (50, 50).
  if (std::llabs(dyB - (std::int64_t{box[3]} - box[1]) / 2) < 2 &&
      std::llabs(dxR - (std::int64_t{box[2]} - box[0]) / 2) <= 2) {
    result.bits = AutoDirections::All;
    return result;
  }
  // Each value is the distance to the nearer edge on its axis, with a minus sign for top or left.
  // In the box (0, 0) to (100, 100), a contact at (50, 5) gives dy -5 and dx 50; the vertical edge
  // distance is smaller, so the pin leaves upward. Equal distances go to the vertical axis.
  const std::int64_t dy = dyT < dyB ? -dyT : dyB;
  const std::int64_t dx = dxL < dxR ? -dxL : dxR;
  if (std::llabs(dx) < std::llabs(dy)) {
    result.bits = dx <= 0 ? AutoDirections::Left : AutoDirections::Right;
  } else {
    result.bits = dy <= 0 ? AutoDirections::Up : AutoDirections::Down;
  }
  return result;
}

int AutoConnect(EditorState& state, const AutoConnectSwitches& switches, std::uint8_t objectKind, void* object,
                bool placement, const AutoConnectRect* rect, bool dryRun) {
  if (state.currentInstallation == nullptr || state.currentSheet == nullptr || state.undoHistory == nullptr) return 0;
  if (!gateOpen(switches, placement)) return 0;
  // A given object makes this a single-object run, in which selected symbols are accepted as
  // targets.
  AutoConnector connector(state, rect, object != nullptr, dryRun);
  // Splicing must come before any wire is made, as runTerminal skips what was spliced here.
  if (!dryRun && object == nullptr) {
    connector.spliceIntoWires(selectedTerminals(state));
  } else if (!dryRun && objectKind != kAutoConnectSymbol) {
    connector.spliceIntoWires({static_cast<Blattobjekt*>(object)});
  }
  if (object == nullptr) {
    runSelection(state, connector);
  } else if (objectKind == kAutoConnectSymbol) {
    connector.runSymbol(*static_cast<SymbolListendefinition*>(object));
  } else {
    auto* terminal = static_cast<Blattobjekt*>(object);
    // The kind tells only how to cast the pointer; sheet objects of other types make no
    // connections.
    if (terminal->type == SheetObjectType::TerminalPoint) connector.runTerminal(*terminal);
  }
  // New connections are routed during a repaint, so one is requested whenever something was made.
  // The window may be null.
  if (connector.made() > 0 && state.window != nullptr) state.window->RequestRepaint();
  return connector.made();
}

}  // namespace kd
