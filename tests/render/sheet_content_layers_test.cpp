/*
 * Runs the layers of a sheet's content one at a time against a recording canvas and checks what
 * they write back into the model, what they collect in the pass and what they draw. A shared
 * fixture builds a small installation of three sheets with one busbar, and helpers hang busbar
 * points, symbols, wires and mirrors onto a sheet. Layout calls change positions, lengths,
 * references and route states in the records themselves. Wires leave taps in the RenderPass, which
 * the drawing of the busbars reads later, so the busbar tests can also put taps there by hand.
 * Most helpers prepend to their list, so the order of adding is the reverse of the list order that
 * stacking follows.
 */
#include "render/sheet_content_layers.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "model/catalogue_records.h"
#include "model/contact_mirror_graphics.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"

namespace kd {
namespace {

// Joins the busbar record to its points: a point belongs to the busbar whose objectId equals its
// busbarId.
constexpr ObjectId kBusbar = 77;

// Holds the model, canvas, context and pass that a test hands to a layer set. The layer sets
// themselves are made in the tests, mostly as temporaries, so whatever must last from one call to
// the next lives in these members.
class SheetContentLayersTest : public ::testing::Test {
 protected:
  // Adds the three sheets in reading order, because continuation references look at the sheets
  // before and after the drawn one. The canvas has to exist before InitRenderContext takes its
  // pointer.
  SheetContentLayersTest() {
    editor.project = std::make_unique<Projektdefinition>();
    // Distance between two automatically stacked busbar points: with the top stack at 200 they lie
    // at 200, 250, 300.
    editor.project->busbarRowSpacing = 50;
    anlage.paperWidth = 2100;
    anlage.paperHeight = 2970;
    anlage.currentPathCount = 8;
    busbar = new Schienendefinition();
    busbar->objectId = kBusbar;
    busbar->crossReferences = 1;
    anlage.busbars = busbar;
    before = addSheet(2 * 256);
    sheet = addSheet(3 * 256);
    after = addSheet(4 * 256);
    // The printer role leaves onScreen at 0, so tests of screen-only marks switch it on
    // themselves.
    canvas = std::make_unique<RecordingCanvas>(CanvasRole::Printer, 96, DeviceSize{1000, 1000}, metrics);
    InitRenderContext(&context, canvas.get(), sheet, &anlage, editor.project.get());
    // Has to follow InitRenderContext, which sets the scale to -1. With scale 1 and origin 0 a
    // model unit is one device pixel, so the expected device coordinates below can be read as
    // model coordinates.
    context.scale = 1.0F;
    pass.topStack = 200;
    pass.bottomStack = 1800;
  }

  // Appends at the tail and links both ways, so the order of the calls is the order of the sheets.
  // The number holds the main number times 256 plus a sub-number: 2 * 256 + 1 is written as 2.1.
  Blattdefinition* addSheet(std::uint32_t number) {
    auto* added = new Blattdefinition();
    added->number = number;
    added->kind = SheetKind::Schaltplan;
    // -1 makes the sheet use the path count of its installation, here 8.
    added->currentPathCount = -1;
    added->previous = anlage.lastSheet;
    if (anlage.lastSheet != nullptr)
      anlage.lastSheet->next = added;
    else
      anlage.sheets = added;
    anlage.lastSheet = added;
    return added;
  }

  // Prepends a point of the fixture's busbar. Positioning 0 stacks it from the top, 1 from the
  // bottom, and 2 leaves it where it is.
  Blattobjekt* addBusbarPoint(Blattdefinition* onSheet, std::int32_t x, std::int32_t length,
                              std::uint8_t positioning = 0) {
    auto* point = new Blattobjekt();
    point->type = SheetObjectType::BusbarPoint;
    point->objectId = ++lastId;
    point->x = x;
    // A height that neither stack hands out in these tests, so a point still at 999 was not moved.
    point->y = 999;
    point->busbar.busbarId = kBusbar;
    point->busbar.length = length;
    point->busbar.positioning = positioning;
    point->next = onSheet->sheetObjects;
    onSheet->sheetObjects = point;
    return point;
  }

  FixedTextMetrics metrics;
  EditorState editor;
  Anlagendefinition anlage;
  Schienendefinition* busbar = nullptr;
  Blattdefinition* before = nullptr;
  Blattdefinition* sheet = nullptr;
  Blattdefinition* after = nullptr;
  std::unique_ptr<RecordingCanvas> canvas;
  RenderContext context;
  RenderPass pass;
  ElementDrawServices services;
  ObjectId lastId = 1000;
};

// The first point in the list gets the start of the stack, and each further one lies a row spacing
// of 50 away: downwards from 200 or upwards from 1800.
TEST_F(SheetContentLayersTest, AutomaticBusbarPointsStackFromTopOrBottom) {
  for (std::uint8_t positioning : {std::uint8_t{0}, std::uint8_t{1}}) {
    // The second round needs an empty list, as the three points of the first round would otherwise
    // take rows too.
    freeList(sheet->sheetObjects);
    std::vector<Blattobjekt*> points;
    // Prepending: the list order is the reverse of the adding order.
    for (int index = 0; index < 3; ++index) points.insert(points.begin(), addBusbarPoint(sheet, 0, 100, positioning));
    // A fresh pass for each round, because stacking moves the stack positions on.
    RenderPass stacks;
    stacks.topStack = 200;
    stacks.bottomStack = 1800;
    SheetContentLayerSet layers(editor, services);
    layers.layOutBusbarPoints(context, stacks);
    if (positioning == 0) {
      EXPECT_EQ(points[0]->y, 200);
      EXPECT_EQ(points[1]->y, 250);
      EXPECT_EQ(points[2]->y, 300);
    } else {
      EXPECT_EQ(points[0]->y, 1800);
      EXPECT_EQ(points[1]->y, 1750);
      EXPECT_EQ(points[2]->y, 1700);
    }
  }
}

TEST_F(SheetContentLayersTest, FixedBusbarPointKeepsItsPlace) {
  Blattobjekt* point = addBusbarPoint(sheet, 0, 100, 2);
  SheetContentLayerSet(editor, services).layOutBusbarPoints(context, pass);
  EXPECT_EQ(point->y, 999);
  // A fixed point uses up no row, so the next automatic point would still start at 200.
  EXPECT_EQ(pass.topStack, 200);
}

// A point stacked to a new height takes its wires along, automatic and hand
// routes alike; the wires of a point that stays keep their routes.
TEST_F(SheetContentLayersTest, WiresOnAStackedPointThatMovesAreRoutedAgain) {
  Blattobjekt* moving = addBusbarPoint(sheet, 0, 100);   // second in the list: 250
  Blattobjekt* staying = addBusbarPoint(sheet, 0, 100);  // first: 200, where it is
  // Already the height the stack gives it, so layout finds no change and must leave its wires
  // alone.
  staying->y = 200;
  struct Row {
    const Blattobjekt* point;
    std::uint8_t state;
    std::uint8_t expected;
  };
  // A moved point turns an automatic route into RouteAnew but a hand route into HandRouteMoved, so
  // that the two stay distinguishable.
  const Row rows[] = {{moving, RouteState::RoutedAutomatically, RouteState::RouteAnew},
                      {moving, RouteState::RoutedByHand, RouteState::HandRouteMoved},
                      {staying, RouteState::RoutedAutomatically, RouteState::RoutedAutomatically},
                      {staying, RouteState::RoutedByHand, RouteState::RoutedByHand}};
  std::vector<Verbindungsdefinition*> wires;
  for (const Row& row : rows) {
    auto* wire = new Verbindungsdefinition();
    wire->routeState = row.state;
    // The wires hang on the points by their second end only, so this end alone has to be enough to
    // find them.
    wire->end2Kind = EndKind::BusbarPoint;
    wire->end2Target = row.point->objectId;
    wire->next = sheet->connections;
    sheet->connections = wire;
    wires.push_back(wire);
  }
  SheetContentLayerSet(editor, services).layOutBusbarPoints(context, pass);
  // Without this move the route states below would prove nothing, hence the assertion that stops
  // the test.
  ASSERT_EQ(moving->y, 250);
  for (std::size_t index = 0; index < wires.size(); ++index) {
    EXPECT_EQ(wires[index]->routeState, rows[index].expected) << index;
  }
}

TEST_F(SheetContentLayersTest, ContinuationReferencesNameSheetAndPath) {
  // Landscape A4 without margins: 2970 wide, 8 paths of 371 units. The
  // busbar ends on the sheet before in the third column and begins on the
  // sheet after in the second.
  addBusbarPoint(before, 100, 700);
  addBusbarPoint(after, 400, 900);
  // On the sheet before, the point ends at 100 + 700 = 800, and 800 / 371 is 2 whole columns,
  // hence path 3. On the sheet after, it begins at 400, past 1 whole column, hence path 2.
  Blattobjekt* point = addBusbarPoint(sheet, 0, 100);
  SheetContentLayerSet layers(editor, services);
  layers.layOutBusbarPoints(context, pass);
  EXPECT_EQ(point->busbar.previousSheetNumber, 2 * 256);
  EXPECT_EQ(point->busbar.previousPath, 3);
  EXPECT_EQ(point->busbar.nextSheetNumber, 4 * 256);
  EXPECT_EQ(point->busbar.nextPath, 2);

  anlage.pathFlags = 1;  // paths counted from 0
  before->number = 2 * 256 + 1;
  // The references are worked out again here because the sheet does not carry ReferencesCurrent.
  // Counting from 0 turns the third column into path 2, and the sub-number stays part of the sheet
  // number.
  layers.layOutBusbarPoints(context, pass);
  EXPECT_EQ(point->busbar.previousSheetNumber, 2 * 256 + 1);
  EXPECT_EQ(point->busbar.previousPath, 2);
}

TEST_F(SheetContentLayersTest, CurrentReferencesAreKeptUnlessUnknown) {
  addBusbarPoint(before, 100, 700);
  Blattobjekt* point = addBusbarPoint(sheet, 0, 100);
  // Differs from the 2 * 256 that a search would find, so its survival shows that the flag
  // prevented the search.
  point->busbar.previousSheetNumber = 5 * 256;
  // -1 stands for unknown and is worked out in spite of the flag; 0 means that no such sheet was
  // found.
  point->busbar.nextSheetNumber = -1;
  sheet->flags = SheetFlag::ReferencesCurrent;
  SheetContentLayerSet(editor, services).layOutBusbarPoints(context, pass);
  EXPECT_EQ(point->busbar.previousSheetNumber, 5 * 256);
  EXPECT_EQ(point->busbar.nextSheetNumber, 0);  // worked out: no sheet after has the busbar
}

TEST_F(SheetContentLayersTest, ReferencesNeedTheBusbarsCrossReferenceSwitch) {
  addBusbarPoint(before, 100, 700);
  Blattobjekt* point = addBusbarPoint(sheet, 0, 100);
  point->busbar.previousSheetNumber = -1;
  busbar->crossReferences = 0;
  SheetContentLayerSet(editor, services).layOutBusbarPoints(context, pass);
  // Still unknown, although the sheet before has a point of the same busbar: with the switch off
  // the search does not take place.
  EXPECT_EQ(point->busbar.previousSheetNumber, -1);
}

// A result of -1 means no path can be named. A count of -1 on the sheet falls back to the
// installation's count, which is 0 here.
TEST(ContinuationPathTest, NoPathWithoutColumnsOrColumnWidth) {
  Anlagendefinition anlage;
  Blattdefinition sheet;
  anlage.paperWidth = 2100;
  anlage.paperHeight = 2970;
  anlage.currentPathCount = 0;
  sheet.currentPathCount = -1;
  EXPECT_EQ(ContinuationPath(anlage, sheet, 500), -1);
  // 2970 / 5000 is 0 in whole units, so the column width must be checked before dividing by it.
  sheet.currentPathCount = 5000;  // columns narrower than a unit
  EXPECT_EQ(ContinuationPath(anlage, sheet, 500), -1);
  sheet.currentPathCount = 10;  // 297 wide
  // 600 / 297 is 2 whole columns, so the position lies in the third.
  EXPECT_EQ(ContinuationPath(anlage, sheet, 600), 3);
}

// The mirror of symbol 55 takes over that device's x. The one of symbol 56 finds no device and
// keeps its 10, yet its height of 120 still counts for tallestMirror.
TEST_F(SheetContentLayersTest, ContactMirrorStandsUnderItsDeviceAndTheTallestCounts) {
  auto* device = new SymbolListendefinition();
  device->objectId = 55;
  device->x = 640;
  sheet->placedSymbols = device;
  for (std::int32_t height : {80, 120}) {
    auto* mirror = new Blattobjekt();
    mirror->type = SheetObjectType::ContactMirror;
    mirror->objectId = ++lastId;
    mirror->x = 10;
    mirror->mirror.symbolId = height == 80 ? 55 : 56;
    mirror->mirror.height = height;
    mirror->next = sheet->sheetObjects;
    sheet->sheetObjects = mirror;
  }
  SheetContentLayerSet(editor, services).placeContactMirrors(context, pass);
  EXPECT_EQ(pass.tallestMirror, 120);
  // The mirror of 120 was prepended last and so heads the list; the one with a device follows it.
  const Blattobjekt* withoutDevice = sheet->sheetObjects;
  EXPECT_EQ(withoutDevice->x, 10);
  EXPECT_EQ(withoutDevice->next->x, 640);
}

// The request must not outlive the routing call, not even on a sheet without connections, or the
// next call would act on it again.
TEST_F(SheetContentLayersTest, RespreadRequestIsClearedAfterRouting) {
  editor.respreadRequested = true;
  SheetContentLayerSet(editor, services).routeWaitingConnections(context);
  EXPECT_FALSE(editor.respreadRequested);
}

TEST_F(SheetContentLayersTest, FreeGraphicsDrawEveryElementNode) {
  auto* node = new GraphListNode();
  node->element = std::make_unique<GraphElement>();
  node->element->kind = ElementKind::Linie;
  node->element->orMask = 0xFFFFFFFF;
  node->element->x2 = 100;
  node->next = sheet->graphics;
  // The list is linked both ways, so the old head needs its back link before the new node replaces
  // it.
  if (sheet->graphics != nullptr) sheet->graphics->previous = node;
  sheet->graphics = node;
  context.penWidth = 2;
  SheetContentLayerSet(editor, services).drawFreeGraphics(context, pass);
  const std::vector<CanvasRecord> lines = canvas->recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1U);
  // A LineTo record holds the start and the end of the line; the coordinates not set above are 0.
  EXPECT_EQ(lines[0].points, (std::vector<DevicePoint>{{0, 0}, {100, 0}}));
}

// Prepends a symbol at 100, 200. The bounds are left, top, right and bottom relative to that
// position. Every symbol gets the object id 500, so tests with several tell them apart by pointer.
SymbolListendefinition* addPlacedSymbol(Blattdefinition* onSheet, ObjectId symbolId, const char* title) {
  auto* placed = new SymbolListendefinition();
  placed->objectId = 500;
  placed->symbolId = symbolId;
  placed->x = 100;
  placed->y = 200;
  placed->scale = 1.0F;
  placed->bounds[0] = -10;
  placed->bounds[1] = -20;
  placed->bounds[2] = 30;
  placed->bounds[3] = 40;
  placed->titleX = 50;
  SetTextField(&placed->title, title);
  placed->next = onSheet->placedSymbols;
  onSheet->placedSymbols = placed;
  return placed;
}

// Joins, in drawing order, the texts written in one colour, so a result also shows that nothing
// else was written in it. A COLORREF has red in its lowest byte: 0x0000FF is red.
std::string drawnText(const RecordingCanvas& canvas, COLORREF colour) {
  std::string text;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::TextOut))
    if (record.font.color() == colour) text += record.text;
  return text;
}

// Id 4242 matches no definition in the project. The box is the bounds moved to the symbol's
// position: 100 - 10 and 200 - 20 up to 100 + 30 and 200 + 40.
TEST_F(SheetContentLayersTest, PlacedSymbolWithoutDefinitionShowsItsBoxInRed) {
  addPlacedSymbol(sheet, 4242, "");
  SheetContentLayerSet(editor, services).drawPlacedSymbols(context, pass);
  const std::vector<CanvasRecord> rects = canvas->recordsOf(CanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1U);
  EXPECT_EQ(rects[0].rect, (DeviceRect{90, 180, 130, 240}));
  EXPECT_EQ(rects[0].pen.color(), 0x0000FFU);
  EXPECT_EQ(rects[0].brush.style(), BrushStyle::Clear);
  EXPECT_TRUE(canvas->recordsOf(CanvasOp::TextOut).empty());
}

TEST_F(SheetContentLayersTest, PlacedSymbolDrawsItsDrawingAndTitle) {
  auto* definition = new Symboldefinition();
  definition->objectId = 4242;
  definition->drawing = std::make_unique<GraphDaten>();
  GraphElement element;
  element.kind = ElementKind::Linie;
  element.orMask = 0xFFFFFFFF;
  element.x2 = 20;
  definition->drawing->elements.push_back(std::move(element));
  editor.project->symbols = definition;
  anlage.titleFontSize = 10;
  services.textReference.display = &metrics;
  SymbolListendefinition* placed = addPlacedSymbol(sheet, 4242, "K1");
  SheetContentLayerSet(editor, services).drawPlacedSymbols(context, pass);
  const std::vector<CanvasRecord> lines = canvas->recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1U);
  // The drawing's line from 0 to 20 is moved to the symbol's position, 100, 200.
  EXPECT_EQ(lines[0].points, (std::vector<DevicePoint>{{100, 200}, {120, 200}}));
  EXPECT_EQ(drawnText(*canvas, 0x000000), "K1");
  // The context names the current symbol only during its drawing; a pointer left behind would
  // reach into the next layer.
  EXPECT_EQ(context.placedSymbol, nullptr);

  // Marked: red on screen only.
  placed->selected = 1;
  canvas->clearRecords();
  SheetContentLayerSet(editor, services).drawPlacedSymbols(context, pass);
  EXPECT_EQ(drawnText(*canvas, 0x000000), "K1");
  context.onScreen = 1;
  canvas->clearRecords();
  SheetContentLayerSet(editor, services).drawPlacedSymbols(context, pass);
  EXPECT_EQ(drawnText(*canvas, 0x0000FF), "K1");
}

struct TapSpec {
  ObjectId point;
  std::int32_t x;
};

// Taps are made by the pass and linked in separately. The pointers in made are used after later
// newTap calls, so a tap must keep its address. The last flag moves along: for point 1 it goes
// from the tap at 300 to the one at 500.
TEST(BusbarTapList, GroupsByPointSortsByXAndMarksTheLast) {
  RenderPass pass;
  const TapSpec adds[] = {{1, 300}, {2, 50}, {1, 100}, {1, 500}, {2, 40}, {1, 300}};
  std::vector<BusbarTap*> made;
  for (const TapSpec& add : adds) {
    BusbarTap* tap = pass.newTap(add.point);
    tap->x = add.x;
    made.push_back(tap);
    InsertBusbarTap(pass, tap);
  }
  std::vector<std::tuple<ObjectId, std::int32_t, int>> order;
  for (const BusbarTap* tap = pass.tapHead; tap != nullptr; tap = tap->next)
    order.emplace_back(tap->busbarPoint, tap->x, tap->last);
  const std::vector<std::tuple<ObjectId, std::int32_t, int>> expected = {{1, 100, 0}, {1, 300, 0}, {1, 300, 0},
                                                                         {1, 500, 1}, {2, 40, 0},  {2, 50, 1}};
  EXPECT_EQ(order, expected);
  // Equal x: the later tap after the earlier one.
  EXPECT_EQ(made[0]->next, made[5]);
}

// Like addBusbarPoint, but with a chosen id, so that wires and taps can name the point.
Blattobjekt* addPointWithId(Blattdefinition* onSheet, ObjectId id) {
  auto* point = new Blattobjekt();
  point->type = SheetObjectType::BusbarPoint;
  point->objectId = id;
  point->busbar.busbarId = kBusbar;
  point->busbar.length = 1000;
  point->next = onSheet->sheetObjects;
  onSheet->sheetObjects = point;
  return point;
}

// Prepends a wire between two busbar points. The pin numbers matter: an end on pin 1 feeds the
// busbar and makes no tap, while higher pins do.
Verbindungsdefinition* connectPoints(Blattdefinition* onSheet, ObjectId first, std::int32_t firstPin, ObjectId second,
                                     std::int32_t secondPin) {
  auto* connection = new Verbindungsdefinition();
  connection->objectId = 900;
  connection->routeState = 1;
  connection->end1Kind = EndKind::BusbarPoint;
  connection->end1Target = first;
  connection->end1Number = firstPin;
  connection->end2Kind = EndKind::BusbarPoint;
  connection->end2Target = second;
  connection->end2Number = secondPin;
  connection->next = onSheet->connections;
  onSheet->connections = connection;
  return connection;
}

// Neither end uses pin 1, so both make a tap. Each is the only tap of its point and therefore also
// its last.
TEST_F(SheetContentLayersTest, WireBetweenTwoTerminalBusbarsTapsBoth) {
  busbar->terminals = 1;
  addPointWithId(sheet, 11);
  addPointWithId(sheet, 12);
  connectPoints(sheet, 11, 2, 12, 3);
  SheetContentLayerSet(editor, services).drawSheetConnections(context, pass);
  ASSERT_EQ(pass.taps.size(), 2U);
  EXPECT_EQ(pass.taps[0]->busbarPoint, 11U);
  EXPECT_EQ(pass.taps[1]->busbarPoint, 12U);
  EXPECT_EQ(pass.taps[0]->last, 1);
  EXPECT_EQ(pass.taps[1]->last, 1);
}

TEST_F(SheetContentLayersTest, FeedingEndAddsNoTap) {
  busbar->terminals = 1;
  addPointWithId(sheet, 11);
  addPointWithId(sheet, 12);
  connectPoints(sheet, 11, 1, 12, 3);
  SheetContentLayerSet(editor, services).drawSheetConnections(context, pass);
  ASSERT_EQ(pass.taps.size(), 1U);
  EXPECT_EQ(pass.tapHead->busbarPoint, 12U);
}

// The same wire as between the terminal busbars, but the fixture switches on only cross
// references, so no tap is collected.
TEST_F(SheetContentLayersTest, BusbarWithoutTerminalsLoopOrAutoEndAddsNoTap) {
  addPointWithId(sheet, 11);
  addPointWithId(sheet, 12);
  connectPoints(sheet, 11, 2, 12, 3);
  SheetContentLayerSet(editor, services).drawSheetConnections(context, pass);
  EXPECT_TRUE(pass.taps.empty());
}

// Prepends an object whose id follows from its type, so two objects of one type on a sheet would
// share an id.
Blattobjekt* addObject(Blattdefinition* onSheet, std::uint8_t type, std::int32_t x, std::int32_t y) {
  auto* object = new Blattobjekt();
  object->type = type;
  object->objectId = 700 + type;
  object->x = x;
  object->y = y;
  object->next = onSheet->sheetObjects;
  onSheet->sheetObjects = object;
  return object;
}

TEST_F(SheetContentLayersTest, TerminalPointsAreOpenCircles) {
  addObject(sheet, SheetObjectType::TerminalPoint, 100, 200);
  SheetContentLayerSet(editor, services).layOutSheetObjects(context, pass);
  const std::vector<CanvasRecord> circles = canvas->recordsOf(CanvasOp::Ellipse);
  ASSERT_EQ(circles.size(), 1U);
  // A circle of radius 8 around 100, 200. The right and bottom edges are one further, 109 and 209,
  // as the rectangle excludes them.
  EXPECT_EQ(circles[0].rect, (DeviceRect{92, 192, 109, 209}));
  EXPECT_EQ(circles[0].brush.style(), BrushStyle::Clear);
}

TEST_F(SheetContentLayersTest, CrossReferenceArrowPointsByDirectionAndGetsARingOnScreen) {
  Blattobjekt* marker = addObject(sheet, SheetObjectType::CrossReference, 100, 200);
  SheetContentLayerSet(editor, services).layOutSheetObjects(context, pass);
  std::vector<CanvasRecord> arrows = canvas->recordsOf(CanvasOp::Polygon);
  ASSERT_EQ(arrows.size(), 1U);
  // The base stands at the marker's x, 8 to either side, and the tip lies 24 to the right.
  // Direction 1 swaps them, so the tip is at 100 and the arrow keeps the same extent.
  EXPECT_EQ(arrows[0].points, (std::vector<DevicePoint>{{100, 192}, {100, 208}, {124, 200}}));
  EXPECT_EQ(arrows[0].brush.color(), 0x000000U);
  EXPECT_TRUE(canvas->recordsOf(CanvasOp::Ellipse).empty());  // no ring on a printer

  marker->crossReference.direction = 1;
  context.onScreen = 1;
  canvas->clearRecords();
  SheetContentLayerSet(editor, services).layOutSheetObjects(context, pass);
  arrows = canvas->recordsOf(CanvasOp::Polygon);
  ASSERT_EQ(arrows.size(), 1U);
  EXPECT_EQ(arrows[0].points, (std::vector<DevicePoint>{{124, 192}, {124, 208}, {100, 200}}));
  const std::vector<CanvasRecord> rings = canvas->recordsOf(CanvasOp::Ellipse);
  ASSERT_EQ(rings.size(), 1U);
  EXPECT_EQ(rings[0].pen.color(), 0xC0C0C0U);

  marker->selected = 1;  // marked: arrow and ring red
  canvas->clearRecords();
  SheetContentLayerSet(editor, services).layOutSheetObjects(context, pass);
  EXPECT_EQ(canvas->recordsOf(CanvasOp::Polygon)[0].brush.color(), 0x0000FFU);
  EXPECT_EQ(canvas->recordsOf(CanvasOp::Ellipse)[0].pen.color(), 0x0000FFU);
}

// Draws one busbar point with known taps. The taps are put in by hand instead of coming from
// wires, and layout is not run, so the point stays at y 300.
class BusbarDrawing : public SheetContentLayersTest {
 protected:
  BusbarDrawing() {
    point = addPointWithId(sheet, 11);
    point->x = 100;
    point->y = 300;
    // Its length as the paper gives it: to 80 before the right margin.
    pass.paperWidth = 1230;
    pass.marginRight = 50;
    // 1230 - 50 - 80 - 100 = 1000, so the line runs from 100 to 1100.
    point->busbar.length = 1000;
    sheet->objectId = 5;  // the busbar is fed on another sheet
  }
  // Uses the id of the fixture's point, 11; a tap with another id would not belong to this busbar.
  void tapAt(std::int32_t x, std::uint8_t side = 0) {
    BusbarTap* tap = pass.newTap(11);
    tap->x = x;
    tap->side = side;
    InsertBusbarTap(pass, tap);
  }
  // The start and end of each line in drawing order, so that a test can compare the whole course
  // at once.
  std::vector<std::vector<DevicePoint>> lines() const {
    std::vector<std::vector<DevicePoint>> result;
    for (const CanvasRecord& record : canvas->recordsOf(CanvasOp::LineTo)) result.push_back(record.points);
    return result;
  }
  void draw() { SheetContentLayerSet(editor, services).drawCircuitObjects(context, pass); }

  Blattobjekt* point = nullptr;
};

TEST_F(BusbarDrawing, TerminalsInterruptTheLineWithCircles) {
  busbar->crossReferences = 0;
  busbar->terminals = 1;
  tapAt(500);
  tapAt(800);
  draw();
  using Line = std::vector<DevicePoint>;
  // The line stops 8 before each terminal and goes on 8 after it, which is the radius of the
  // circles: 500 leaves a gap from 492 to 508. Behind the last terminal it runs on to 1100.
  EXPECT_EQ(lines(),
            (std::vector<Line>{{{100, 300}, {492, 300}}, {{508, 300}, {792, 300}}, {{808, 300}, {1100, 300}}}));
  const std::vector<CanvasRecord> circles = canvas->recordsOf(CanvasOp::Ellipse);
  ASSERT_EQ(circles.size(), 2U);
  EXPECT_EQ(circles[0].rect, (DeviceRect{492, 292, 509, 309}));
}

TEST_F(BusbarDrawing, AutomaticEndStopsAtTheLastTapWithoutDot) {
  busbar->crossReferences = 0;
  busbar->autoEnd = 1;
  tapAt(500);
  tapAt(800);
  draw();
  using Line = std::vector<DevicePoint>;
  // Each tap draws the line from the start up to itself, and nothing follows the last one at 800.
  // That tap is the end of the line, so only the one at 500 gets a dot, of radius 6.
  EXPECT_EQ(lines(), (std::vector<Line>{{{100, 300}, {500, 300}}, {{100, 300}, {800, 300}}}));
  const std::vector<CanvasRecord> dots = canvas->recordsOf(CanvasOp::Ellipse);
  ASSERT_EQ(dots.size(), 1U);
  EXPECT_EQ(dots[0].rect, (DeviceRect{494, 294, 507, 307}));
  EXPECT_EQ(dots[0].brush.style(), BrushStyle::Solid);

  // With a next sheet the line runs on and every tap gets its dot.
  point->busbar.nextSheetNumber = 4 * 256;
  canvas->clearRecords();
  draw();
  EXPECT_EQ(lines().back(), (std::vector<DevicePoint>{{100, 300}, {1100, 300}}));
  EXPECT_EQ(canvas->recordsOf(CanvasOp::Ellipse).size(), 2U);
}

// A path is written behind a slash and left out when it is -1, so the two references read 2.1/3
// and 4.
TEST_F(BusbarDrawing, ContinuationReferencesAreWrittenBesideTheLine) {
  point->busbar.previousSheetNumber = 2 * 256 + 1;
  point->busbar.previousPath = 3;
  point->busbar.nextSheetNumber = 4 * 256;
  point->busbar.nextPath = -1;
  anlage.titleFontSize = 10;
  draw();
  std::vector<std::string> texts;
  for (const CanvasRecord& record : canvas->recordsOf(CanvasOp::TextOut)) texts.push_back(record.text);
  // Only the last two texts are compared, so other texts may be written before them.
  ASSERT_GE(texts.size(), 2U);
  EXPECT_EQ(texts[texts.size() - 2], "2.1/3");
  EXPECT_EQ(texts.back(), "4");
  const CanvasRecord next = canvas->recordsOf(CanvasOp::TextOut).back();
  // The line ends at 1100 and the reference starts 5 behind it.
  EXPECT_EQ(next.points.front().x, 1105);
}

TEST_F(BusbarDrawing, PointWithoutBusbarIsAPlainLine) {
  // No busbar has this id, so there are no switches to read, and the line is drawn over the stored
  // length.
  point->busbar.busbarId = 12345;
  draw();
  using Line = std::vector<DevicePoint>;
  EXPECT_EQ(lines(), (std::vector<Line>{{{100, 300}, {1100, 300}}}));
}

TEST_F(BusbarDrawing, MovableBusbarRunsTo80BeforeTheRightMargin) {
  // Its own paper width, because the fixture's pass would give the 1000 already stored and hide a
  // missing update. Here the length becomes 2760.
  RenderPass layout;
  layout.paperWidth = 2970;
  layout.marginRight = 50;
  SheetContentLayerSet(editor, services).layOutBusbarPoints(context, layout);
  EXPECT_EQ(point->busbar.length, 2970 - 50 - 80 - 100);
}

// Numbers are handed out in a step of their own, which has to come before drawing. The counters
// are kept per title as it is typed, so both symbols share the entry K%C, and %C is replaced by
// the symbol's number.
TEST_F(SheetContentLayersTest, RunningNumbersAreHandedOutBeforeDrawing) {
  auto* definition = new Symboldefinition();
  definition->objectId = 4242;
  editor.project->symbols = definition;
  anlage.titleFontSize = 10;
  SymbolListendefinition* second = addPlacedSymbol(sheet, 4242, "K%C");
  // Added last, it heads the list, and at x 100 it also stands left of the other, so it gets
  // number 1.
  SymbolListendefinition* first = addPlacedSymbol(sheet, 4242, "K%C");
  second->x = 600;
  TitleCounters counters;
  SheetContentLayerSet layers(editor, services);
  layers.setTitleCounters(&counters);
  layers.numberPlacedSymbols(context);
  EXPECT_EQ(first->counter, 1);
  EXPECT_EQ(second->counter, 2);
  // Drawing reads the numbers handed out; it does not count on.
  layers.drawPlacedSymbols(context, pass);
  // Still 2 after drawing, so repainting a sheet cannot change its numbers.
  EXPECT_EQ(counters["K%C"], 2);
  EXPECT_EQ(drawnText(*canvas, 0x000000), "K1K2");
}

// Draws a contact mirror at x 400 with a varying number of rows. No symbol belongs to it, so
// placing leaves its x alone.
class ContactMirrorDrawing : public SheetContentLayersTest {
 protected:
  ContactMirrorDrawing() {
    mirror = addObject(sheet, SheetObjectType::ContactMirror, 400, 0);
    mirror->mirror.height = 100;
    sheet->contactMirrorY = 1500;
  }
  // Appends at the tail by walking the address of the link, which needs no special case for the
  // first row. The order matters, since an unknown kind cuts off the rows behind it.
  void addRow(std::uint8_t kind) {
    auto* row = new Spiegelkontaktdefinition();
    row->kind = kind;
    Spiegelkontaktdefinition** cell = &mirror->contactRows;
    while (*cell != nullptr) cell = &(*cell)->next;
    *cell = row;
  }
  // Clears the canvas, places and then draws, because the height of the mirror on the sheet is
  // settled by placing. The records stay on the canvas for a closer look after the call.
  std::size_t drawnRecords() {
    canvas->clearRecords();
    SheetContentLayerSet layers(editor, services);
    layers.placeContactMirrors(context, pass);
    layers.drawCircuitObjects(context, pass);
    return canvas->records().size();
  }
  Blattobjekt* mirror = nullptr;
};

TEST_F(ContactMirrorDrawing, EmptyMirrorShowsItsGreyFrame) {
  EXPECT_EQ(drawnRecords(), 1U);
  const std::vector<CanvasRecord> rects = canvas->recordsOf(CanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1U);
  // The frame reaches 55 to either side of x 400 and starts 17 above the sheet's mirror line at
  // 1500. It is 100 high, and the right and bottom edges are one further.
  EXPECT_EQ(rects[0].rect, (DeviceRect{345, 1483, 456, 1584}));
  EXPECT_EQ(rects[0].pen.color(), 0x808080U);
  EXPECT_EQ(editor.project->contactDrawings, nullptr);  // no rows: no drawings made
}

TEST_F(ContactMirrorDrawing, RowsDrawTheirContactsAndAnUnknownKindEndsThem) {
  addRow(ContactKind::NormallyOpen);
  const std::size_t oneRow = drawnRecords();
  EXPECT_NE(editor.project->contactDrawings, nullptr);
  EXPECT_GT(oneRow, 0U);
  EXPECT_TRUE(canvas->recordsOf(CanvasOp::Rectangle).empty());
  addRow(ContactKind::NormallyOpen);
  // Compared with the count of a single row, so the test does not depend on how many strokes a
  // contact takes.
  EXPECT_EQ(drawnRecords(), 2 * oneRow);
  // The second row lies 30 units below the first.
  const std::vector<CanvasRecord> all = canvas->records();
  const int firstY = all.front().points.empty() ? all.front().rect.top : all.front().points.front().y;
  // Both rows make equally many records, so the index oneRow is the first record of the second
  // row.
  const CanvasRecord& second = all[oneRow];
  const int secondY = second.points.empty() ? second.rect.top : second.points.front().y;
  EXPECT_EQ(secondY - firstY, 30);

  mirror->contactRows->next->kind = 9;
  addRow(ContactKind::NormallyOpen);
  // The second row now has an unknown kind, so the third is not drawn either, though its own kind
  // is known.
  EXPECT_EQ(drawnRecords(), oneRow);
}

}  // namespace
}  // namespace kd
