/*
 * Checks which wires AutoConnect draws between pins, terminal points and busbar points that face
 * each other, and which ways out pinDirections gives a contact. The fixture holds an editor state
 * with one installation and one empty sheet; a case places its objects, calls run() and reads the
 * sheet's connection list back through endsOf(). Wires name their targets by object id, so the ids
 * within a case must differ. run() puts its work into one undo group, which lets a case with
 * several rows take a wire back by a single Undo and start the next row on a sheet without wires.
 */
#include "geometry/auto_connect.h"

#include <gtest/gtest.h>

#include <vector>

#include "connection_end.h"
#include "geometry_test_support.h"
#include "model/undo_history.h"

namespace kd::test {
namespace {

// Keeps the order of the sheet's list. A new wire comes behind those already there, so a case that
// starts with one wire finds the made one at index 1.
std::vector<std::pair<End, End>> endsOf(const Blattdefinition& sheet) {
  std::vector<std::pair<End, End>> ends;
  for (const Verbindungsdefinition* c = sheet.connections; c != nullptr; c = c->next) {
    ends.push_back({{c->end1Kind, c->end1Target, c->end1Number}, {c->end2Kind, c->end2Target, c->end2Number}});
  }
  return ends;
}

// The installation and sheet pointers lead into the project that state owns, so they hold as long
// as the fixture does.
class AutoConnection : public ::testing::Test {
 protected:
  AutoConnection() {
    state.project = std::make_unique<Projektdefinition>();
    installation = addInstallation(*state.project);
    // Landscape sheet 2970 x 2100, no margins, band or title block: the
    // drawing area's middle is y = 1050.
    installation->paperWidth = 2100;
    // The horizontal extent is held in paperHeight and the vertical one in paperWidth: the middle
    // line at 1050 is half of 2100, not of 2970. The busbar case depends on it.
    installation->paperHeight = 2970;
    sheet = addSheet(*installation);
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    // Grouping and Undo work on the selected history, so the sheet's own is selected before any
    // case runs.
    state.undoHistory->SelectHistory(sheet, false);
  }

  // Both points are relative to the symbol's origin. A pin leaves away from its direction point:
  // contact (0, 20) with direction (0, 10) leaves downward, as y grows downward.
  struct Pin {
    std::int32_t number;
    ModelPoint point;
    ModelPoint direction;
    std::uint8_t flags = 0;
  };
  // Each symbol gets a definition of its own under id + 1000, so that pins of one symbol do not
  // show up on another. Ids in a case must therefore not lie exactly 1000 apart. The box is
  // relative to the origin, in the order left, top, right, bottom.
  SymbolListendefinition* addSymbol(ObjectId id, std::int32_t x, std::int32_t y, std::initializer_list<Pin> pins,
                                    BoundingBox box = {-10, -20, 10, 20}) {
    Symboldefinition* definition = addDefinition(*state.project, id + 1000);
    for (const Pin& pin : pins) {
      GraphElement contact = makeContact(pin.point, pin.direction);
      contact.contact.pinNumber = pin.number;
      contact.contact.flags = pin.flags;
      definition->drawing->elements.push_back(std::move(contact));
    }
    SymbolListendefinition* placed = addPlaced(*sheet, definition->objectId, x, y);
    placed->objectId = id;
    placed->bounds[0] = box.x1;
    placed->bounds[1] = box.y1;
    placed->bounds[2] = box.x2;
    placed->bounds[3] = box.y2;
    return placed;
  }
  // Pin 1 at the bottom, leaving downward.
  SymbolListendefinition* addPinDown(ObjectId id, std::int32_t x, std::int32_t y) {
    // The contact lies at (x, y + 20): a symbol at (100, 100) has its pin at (100, 120).
    return addSymbol(id, x, y, {{1, {0, 20}, {0, 10}}});
  }
  // Pin 1 on top, leaving upward.
  SymbolListendefinition* addPinUp(ObjectId id, std::int32_t x, std::int32_t y) {
    // The contact lies at (x, y - 20): a symbol at (100, 300) has its pin at (100, 280), on the
    // same x as the downward pin at (100, 120) and 160 below it.
    return addSymbol(id, x, y, {{1, {0, -20}, {0, -10}}});
  }

  // Appends, so the list order is the order of the calls. The busbar case relies on that, because
  // pins take busbar points in list order.
  Blattobjekt* addObject(ObjectId id, std::uint8_t type, std::int32_t x, std::int32_t y) {
    auto* object = appendToList(sheet->sheetObjects, new Blattobjekt);
    object->objectId = id;
    object->type = type;
    object->x = x;
    object->y = y;
    return object;
  }

  // A terminal point finds its strip through stripKey, which must equal the key given here;
  // otherwise the strip's changeCount does not follow the wiring.
  Klemmendefinition* addStrip(std::int32_t key) {
    auto* strip = appendToList(installation->terminalStrips, new Klemmendefinition);
    strip->key = key;
    return strip;
  }

  // Returns the number of wires made. A null object stands for the selected ones. The default
  // switches let a placement connect, so only cases about moves, rectangles or the switches
  // themselves pass their own.
  int run(std::uint8_t kind, void* object, bool placement, AutoConnectSwitches switches = {},
          const AutoConnectRect* rect = nullptr) {
    state.undoHistory->Group(true);
    const int made = AutoConnect(state, switches, kind, object, placement, rect, false);
    state.undoHistory->Group(false);
    return made;
  }

  EditorState state;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
};

TEST(AutoConnectDirections, PinsLeaveAwayFromTheirDirectionPointOrTowardTheNearestBoxEdge) {
  const std::int32_t box[4] = {-40, -20, 40, 20};
  struct Row {
    const char* name;
    ModelPoint contact, direction;
    std::uint8_t expected;
  };
  // With a direction point the pin leaves opposite to it. When both points coincide, the nearest
  // box edge decides: (-35, 0) is 5 from the left edge, 75 from the right and 20 from top and
  // bottom, so it leaves left. (-3, 0) is 20 from both top and bottom, and the tie goes down. One
  // unit off the middle still counts as the centre and opens all directions, three units do not.
  const Row rows[] = {
      {"direction point above", {0, 20}, {0, 10}, AutoDirections::Down},
      {"direction point below", {0, -20}, {0, -10}, AutoDirections::Up},
      {"direction point left", {40, 0}, {30, 0}, AutoDirections::Right},
      {"direction point right", {-40, 0}, {-30, 0}, AutoDirections::Left},
      {"point contact in the centre", {1, 1}, {1, 1}, AutoDirections::All},
      {"point contact near the left edge", {-35, 0}, {-35, 0}, AutoDirections::Left},
      {"point contact near the right edge", {35, 3}, {35, 3}, AutoDirections::Right},
      {"point contact near the bottom", {0, 15}, {0, 15}, AutoDirections::Down},
      {"point contact near the top", {0, -15}, {0, -15}, AutoDirections::Up},
      {"centred in height, 3 off in width: a tie goes down", {-3, 0}, {-3, 0}, AutoDirections::Down},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(pinDirections(row.contact.x, row.contact.y, row.direction.x, row.direction.y, box).bits, row.expected);
  }
  // Every direction in the set is turned, not just one of them.
  EXPECT_EQ((AutoDirections{AutoDirections::Up | AutoDirections::Right}).reversed().bits,
            AutoDirections::Down | AutoDirections::Left);
}

// A damaged box that spans the whole coordinate range: its distances no
// longer fit 32 bits and are measured in 64.
TEST(AutoConnectDirections, PointContactsInABoxSpanningTheWholeRange) {
  const std::int32_t box[4] = {kMinCoordinate, kMinCoordinate, kMaxCoordinate, kMaxCoordinate};
  struct Row {
    const char* name;
    ModelPoint contact;
    std::uint8_t expected;
  };
  const Row rows[] = {
      {"near the right edge", {kMaxCoordinate - 10, 0}, AutoDirections::Right},
      {"near the left edge", {kMinCoordinate + 10, 0}, AutoDirections::Left},
      {"near the top", {0, kMinCoordinate + 5}, AutoDirections::Up},
      {"near the bottom", {7, kMaxCoordinate - 5}, AutoDirections::Down},
      {"in the centre", {0, 0}, AutoDirections::All},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The contact is passed as its own direction point as well, which makes it a point contact
    // whose way out comes from the box alone.
    EXPECT_EQ(pinDirections(row.contact.x, row.contact.y, row.contact.x, row.contact.y, box).bits, row.expected);
  }
}

TEST_F(AutoConnection, FacingPinsAreJoinedOnPlacementOrWhileKeyAIsHeldOnMoves) {
  addPinDown(1, 100, 100);
  SymbolListendefinition* dropped = addPinUp(2, 100, 300);
  struct Row {
    const char* name;
    bool placement;
    AutoConnectSwitches switches;
    int made;
  };
  // On placement a wire is made when exactly one of button and key A is down, so A turns the
  // button's meaning round. On a move the button has no say and A alone decides.
  const Row rows[] = {
      {"placement, button down", true, {true, false}, 1}, {"placement, button down, A held", true, {true, true}, 0},
      {"placement, button up", true, {false, false}, 0},  {"placement, button up, A held", true, {false, true}, 1},
      {"move, button down", false, {true, false}, 0},     {"move, A held", false, {false, true}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(run(kAutoConnectSymbol, dropped, row.placement, row.switches), row.made);
    if (row.made == 0) {
      EXPECT_EQ(sheet->connections, nullptr);
      continue;
    }
    ASSERT_EQ(endsOf(*sheet).size(), 1u);
    // The wire starts at the object handed to AutoConnect and ends at the target it found.
    EXPECT_EQ(endsOf(*sheet)[0], (std::pair<End, End>{{EndKind::Pin, 2, 1}, {EndKind::Pin, 1, 1}}));
    EXPECT_EQ(sheet->connections->routeState, RouteState::RouteAnew);
    // A pin that has a connection is no start any more.
    EXPECT_EQ(run(kAutoConnectSymbol, dropped, true), 0);
    // The second run made nothing, and its empty group leaves no undo step. This Undo therefore
    // takes back the wire of the first run.
    state.Undo();
    EXPECT_EQ(sheet->connections, nullptr);
  }
}

TEST_F(AutoConnection, WireLeavingTheFacingPinTowardTheStartIsJoinedAsAJunction) {
  addPinDown(1, 100, 100);
  auto* wire = appendToList(sheet->connections, new Verbindungsdefinition);
  wire->objectId = 900;
  wire->end1Kind = EndKind::Pin;
  wire->end1Target = 1;
  wire->end1Number = 1;
  // The wire leaves pin 1 at (100, 120), runs down to (100, 200) and only then turns right. The
  // pin dropped at (100, 280) looks up and meets the wire before it would reach pin 1.
  for (const ModelPoint point : {ModelPoint{100, 120}, ModelPoint{100, 200}, ModelPoint{400, 200}}) {
    auto* node = appendToList(wire->routePoints, new Verbindungspunkt);
    node->x = point.x;
    node->y = point.y;
  }
  SymbolListendefinition* dropped = addPinUp(2, 100, 300);
  EXPECT_EQ(run(kAutoConnectSymbol, dropped, true), 1);
  // Index 0 is the wire that was there before. The junction names that wire, with 0 as its pin
  // number.
  EXPECT_EQ(endsOf(*sheet)[1], (std::pair<End, End>{{EndKind::Pin, 2, 1}, {EndKind::Junction, 900, 0}}));
}

TEST_F(AutoConnection, PairsAlreadyJoinedAreNotJoinedAgain) {
  // A terminal point below a downward pin; terminal points may already
  // have wires, pins that have one are no starts at all.
  addPinDown(1, 100, 100);
  Blattobjekt* terminal = addObject(60, SheetObjectType::TerminalPoint, 100, 300);
  auto addWire = [this](ObjectId id, End start, End end) {
    auto* wire = appendToList(sheet->connections, new Verbindungsdefinition);
    wire->objectId = id;
    wire->end1Kind = start.kind;
    wire->end1Target = start.id;
    wire->end1Number = start.pin;
    wire->end2Kind = end.kind;
    wire->end2Target = end.id;
    wire->end2Number = end.pin;
    return wire;
  };
  Verbindungsdefinition* direct = addWire(900, {EndKind::TerminalPoint, 60, 0}, {EndKind::Pin, 1, 1});
  EXPECT_EQ(run(kAutoConnectTerminal, terminal, true), 0);
  // Through a junction: the terminal's wire ends on a wire from the pin.
  direct->end2Kind = EndKind::Junction;
  direct->end2Target = 901;
  direct->end2Number = 0;
  addWire(901, {EndKind::Pin, 1, 1}, {EndKind::TerminalPoint, 62, 0});
  EXPECT_EQ(run(kAutoConnectTerminal, terminal, true), 0);
  // Unrelated wires do not count.
  direct->end2Target = 902;
  // No wire on the sheet has the id 902, so the terminal point's wire no longer leads to pin 1. A
  // new one is made although the terminal point and the pin each carry a wire already.
  EXPECT_EQ(run(kAutoConnectTerminal, terminal, true), 1);
}

TEST_F(AutoConnection, NearerTerminalPointBetweenFacingPinsTakesTheWire) {
  addPinDown(1, 100, 100);
  Blattobjekt* terminal = addObject(60, SheetObjectType::TerminalPoint, 100, 200);
  terminal->terminal.stripKey = 5;
  Klemmendefinition* strip = addStrip(5);
  const std::int32_t count = strip->changeCount;
  SymbolListendefinition* dropped = addPinUp(2, 100, 300);
  // Seen from the dropped pin at y = 280, the terminal point is 80 away and the facing pin at y =
  // 120 is 160 away.
  EXPECT_EQ(run(kAutoConnectSymbol, dropped, true), 1);
  EXPECT_EQ(endsOf(*sheet)[0], (std::pair<End, End>{{EndKind::Pin, 2, 1}, {EndKind::TerminalPoint, 60, 0}}));
  EXPECT_EQ(strip->changeCount, count + 1);
}

TEST_F(AutoConnection, PinsTakeBusbarPointsInListOrderAndTheMiddleLineCountsAsUpperHalf) {
  // The ids come out as 170, 270 and 370, which is how the expected ends below tell the bars
  // apart.
  for (const std::int32_t y : {100, 200, 300}) addObject(70 + y, SheetObjectType::BusbarPoint, 50, y);
  addObject(99, SheetObjectType::BusbarPoint, 500, 150);  // right of the pins: never a candidate
  // The pins stand at x = 400, 420, 440 and 460, all at y = 980 and so in the upper half. Pin 4
  // lacks the 0x02 that the others carry and gets no wire.
  SymbolListendefinition* symbol = addSymbol(1, 420, 1000,
                                             {{1, {-20, -20}, {-20, -10}, 0x02},
                                              {2, {0, -20}, {0, -10}, 0x02},
                                              {3, {20, -20}, {20, -10}, 0x02},
                                              {4, {40, -20}, {40, -10}, 0x00}},
                                             {-50, -20, 50, 20});
  EXPECT_EQ(run(kAutoConnectSymbol, symbol, true), 3);
  const auto ends = endsOf(*sheet);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[0].second, (End{EndKind::BusbarPoint, 170, 0}));
  EXPECT_EQ(ends[1].second, (End{EndKind::BusbarPoint, 270, 0}));
  EXPECT_EQ(ends[2].second, (End{EndKind::BusbarPoint, 370, 0}));
  EXPECT_EQ(ends[2].first, (End{EndKind::Pin, 1, 3}));

  // A downward pin on the middle line belongs to the upper half and taps
  // nothing below; one unit lower it does.
  freeList(sheet->sheetObjects);
  addObject(80, SheetObjectType::BusbarPoint, 50, 1800);
  for (const std::int32_t pinY : {1050, 1051}) {
    SCOPED_TRACE(pinY);
    // The contact is 20 below the origin, so placing the symbol at pinY - 20 puts the pin exactly
    // on pinY.
    SymbolListendefinition* down = addSymbol(pinY, 800, pinY - 20, {{1, {0, 20}, {0, 10}, 0x02}});
    EXPECT_EQ(run(kAutoConnectSymbol, down, true), pinY == 1050 ? 0 : 1);
  }
}

TEST_F(AutoConnection, TerminalPointsJoinTerminalPointsOnlyInsideARectangle) {
  Blattobjekt* first = addObject(60, SheetObjectType::TerminalPoint, 100, 500);
  addObject(61, SheetObjectType::TerminalPoint, 300, 500);
  EXPECT_EQ(run(kAutoConnectTerminal, first, true), 0);
  // The rectangle runs from (0, 400) to (400, 600) and takes in both terminal points, at (100,
  // 500) and (300, 500).
  const AutoConnectRect rect{0, 400, 400, 600};
  EXPECT_EQ(run(kAutoConnectTerminal, first, false, {true, true}, &rect), 1);
  EXPECT_EQ(endsOf(*sheet)[0], (std::pair<End, End>{{EndKind::TerminalPoint, 60, 0}, {EndKind::TerminalPoint, 61, 0}}));
  // A start outside the rectangle makes nothing.
  const AutoConnectRect elsewhere{0, 0, 50, 50};
  EXPECT_EQ(run(kAutoConnectTerminal, first, false, {true, true}, &elsewhere), 0);
}

TEST_F(AutoConnection, SelectionRunSkipsSelectedTargetsAndNeedsASheet) {
  SymbolListendefinition* upper = addPinDown(1, 100, 100);
  SymbolListendefinition* lower = addPinUp(2, 100, 300);
  state.MarkSelection(1, true, nullptr);
  // Both are selected: neither is a target of the other.
  EXPECT_EQ(run(kAutoConnectSymbol, nullptr, false, {true, true}), 0);
  state.MarkSelection(1, false, upper);
  // Only the lower symbol is still selected. It becomes the start, and the upper one may now be
  // its target.
  EXPECT_EQ(run(kAutoConnectSymbol, nullptr, false, {true, true}), 1);
  EXPECT_EQ(endsOf(*sheet)[0].first, (End{EndKind::Pin, lower->objectId, 1}));
  state.currentSheet = nullptr;
  EXPECT_EQ(AutoConnect(state, {true, false}, kAutoConnectSymbol, lower, true, nullptr, false), 0);
}

// Pins of symbols placed at the largest x of a damaged file, and an
// installation whose sizes overflow the middle line's sum: positions
// saturate, the facing pins are still joined.
TEST_F(AutoConnection, PinsPastTheLargestCoordinateSaturate) {
  installation->paperWidth = kMaxCoordinate;
  installation->currentPathHeight = kMinCoordinate;
  installation->marginLeft = kMaxCoordinate;
  // The pin's x would be kMaxCoordinate - 5 + 15, which is 10 past the range, and is held at
  // kMaxCoordinate. Both pins are clipped to the same x, so they still face each other from y =
  // 120 to y = 280.
  addSymbol(1, kMaxCoordinate - 5, 100, {{1, {15, 20}, {15, 10}}});
  SymbolListendefinition* dropped = addSymbol(2, kMaxCoordinate - 5, 300, {{1, {15, -20}, {15, -10}}});
  EXPECT_EQ(run(kAutoConnectSymbol, dropped, true, {true, false}), 1);
  ASSERT_EQ(endsOf(*sheet).size(), 1u);
  EXPECT_EQ(endsOf(*sheet)[0], (std::pair<End, End>{{EndKind::Pin, 2, 1}, {EndKind::Pin, 1, 1}}));
}

}  // namespace
}  // namespace kd::test
