/*
 * Checks what DrawConnection puts on a canvas for one connection: route lines, pens, junction
 * dots, busbar taps, and the label with its tick and leader. A RecordingCanvas stands in for the
 * real surface, and the tests read back its records in drawing order. The fixture holds the state,
 * services, context and connection that a test fills before it draws. Where exact output depends
 * on another primitive, such as turned text or dashes, the expected records come from running that
 * primitive on a second canvas with the same metrics.
 */
#include "render/connection_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/recording_canvas.h"

namespace kd {
namespace {

// The defaulted comparison covers both end points in order, so a segment drawn from its other end
// counts as different.
struct Line {
  DevicePoint from;
  DevicePoint to;
  friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Line. Without it a failed comparison would print raw bytes instead of coordinates.
std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << "(" << line.from.x << "," << line.from.y << ")-(" << line.to.x << "," << line.to.y << ")";
}

// A LineTo record carries its start at index 0 and its end at index 1. The result keeps the
// drawing order, which the tests rely on when they pick a line by index.
std::vector<Line> linesOf(const RecordingCanvas& canvas) {
  std::vector<Line> lines;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::LineTo)) {
    lines.push_back({record.points.at(0), record.points.at(1)});
  }
  return lines;
}

// Returns the bounding boxes in drawing order. A dot at scale 1 reaches 6 pixels each way, so one
// centred on (100, 0) gives {94, -6, 106, 6}.
std::vector<DeviceRect> ellipsesOf(const RecordingCanvas& canvas) {
  std::vector<DeviceRect> rects;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::Ellipse)) rects.push_back(record.rect);
  return rects;
}

// Appends through a pointer to the last link, so the first point needs no special case. It starts
// at the head of the list, so it is meant for a connection that has no route yet; an empty list
// writes nothing.
void setRoute(Verbindungsdefinition& connection, std::initializer_list<std::pair<int, int>> points) {
  Verbindungspunkt** tail = &connection.routePoints;
  for (const auto& [x, y] : points) {
    auto* point = new Verbindungspunkt;
    point->x = x;
    point->y = y;
    *tail = point;
    tail = &point->next;
  }
}

// The connection owns the label, so the returned reference is valid until the label is replaced or
// the connection goes. A null text leaves the label without one, which the tick test uses to get
// lines alone.
Bezeichnungsdefinition& addLabel(Verbindungsdefinition& connection, const char* text) {
  connection.label = std::make_unique<Bezeichnungsdefinition>();
  Bezeichnungsdefinition& label = *connection.label;
  // A range this wide lets the tick follow the full offset; a test that wants clamping narrows it.
  label.shiftMin = -999999;
  label.shiftMax = 999999;
  if (text != nullptr) SetTextField(&label.text, text, &label.textLength, false);
  return label;
}

// Fixed metrics at 96 dpi; a printer-like canvas at scale 1 with the origin
// at (0, 0) unless a test says otherwise.
class ConnectionDrawing : public ::testing::Test {
 protected:
  // The project has to exist before useCanvas runs, because that hands its raw pointer to the
  // context.
  ConnectionDrawing() {
    state.project = std::make_unique<Projektdefinition>();
    reference.display = &metrics;
    reference.screenFont.setName("Arial");
    useCanvas(CanvasRole::Printer);
  }

  // Starts afresh: the old canvas goes with its records, pen, brush and font, and the context is
  // initialised again for the new one. Anything a test has put into ctx, such as the installation,
  // must be set again afterwards.
  void useCanvas(CanvasRole role) {
    canvas = std::make_unique<RecordingCanvas>(role, 96, DeviceSize{2000, 2000}, metrics);
    InitRenderContext(&ctx, canvas.get(), nullptr, nullptr, state.project.get());
    ctx.scale = 1.0F;
  }

  // Passes no drag distance, scale 1 and origin 0, so device coordinates in the expectations equal
  // model coordinates. Tests that need other values call DrawConnection themselves.
  void draw(std::uint8_t endFlags = 0, BusbarTap* taps = nullptr, int penKey = 0, bool marked = false) {
    DrawConnection(services, &ctx, &connection, endFlags, taps, penKey, 0, 0, marked, 1.0F, 0, 0);
  }

  // What DrawRotatedText alone writes for the label, on a canvas in the
  // state the connection's label drawing gives it.
  std::vector<CanvasRecord> expectedText(const char* text, std::uint8_t flags, int angle, std::uint8_t alignment,
                                         int fontSize, int y, int x) {
    // Role, size and metrics match the canvas under test, so differences in the records come from
    // the drawing and not from the setup.
    RecordingCanvas expected(canvas->role(), 96, DeviceSize{2000, 2000}, metrics);
    expected.brush().setStyle(BrushStyle::Clear);
    DrawRotatedText(reference, &expected, text, flags, angle, alignment, 0, 0, fontSize, y, x, 0, 1.0F);
    return expected.recordsOf(CanvasOp::TextOut);
  }

  // Declaration order matters: codes is built from state and counters, and services from codes and
  // reference. The metrics come first and so outlive the canvas that was given them.
  FixedTextMetrics metrics;
  EditorState state;
  TitleCounters counters;
  TextCodeServices codes{state, &counters};
  TextReference reference;
  ConnectionDrawServices services{codes, reference};
  std::unique_ptr<RecordingCanvas> canvas;
  RenderContext ctx;
  Verbindungsdefinition connection;
};

// Pen widths grow with the scale: the project pen gives 3 x 2 = 6, while key 0 at 0.3 is held at
// one pixel. An unknown key draws solid black but keeps the width already on the canvas, unscaled.
TEST_F(ConnectionDrawing, BuiltInAndProjectPens) {
  auto* pen = new Stiftdefinition;
  pen->key = 5;
  pen->colour = 0x00FF00;
  pen->width = 3;
  pen->style = 1;
  state.project->pens = pen;
  setRoute(connection, {{0, 0}, {300, 0}});
  struct Case {
    const char* name;
    int penKey;
    float scale;
    COLORREF color;
    int width;
    std::uint8_t style;
  };
  const Case cases[] = {
      {"key 0 at 0.3 is one pixel", 0, 0.3F, kBlack, 1, 0},
      {"key 2 at 2 is dash-dot, 4 wide", 2, 2.0F, kBlack, 4, 2},
      {"project pen", 5, 2.0F, 0x00FF00, 6, 1},
      {"unknown pen keeps the width", 7, 2.0F, kBlack, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useCanvas(CanvasRole::Printer);
    // Leftovers that show what the drawing sets itself: the colour must be gone in each case, and
    // the 9 may survive for the unknown key alone.
    canvas->pen().setColor(0x123456);
    canvas->pen().setWidth(9);
    // The scale under test is the argument; ctx.scale stays at 1.
    DrawConnection(services, &ctx, &connection, 0, nullptr, c.penKey, 0, 0, false, c.scale, 0, 0);
    RecordingCanvas expected(CanvasRole::Printer, 96, DeviceSize{2000, 2000}, metrics);
    expected.pen().setColor(c.color);
    expected.pen().setWidth(c.width);
    const int end = static_cast<int>(300 * c.scale);
    if (c.style == 0) {
      expected.lineTo(end, 0);
    } else {
      const std::array<DevicePoint, 2> points{DevicePoint{0, 0}, DevicePoint{end, 0}};
      // This pins that pen style and scale reach the dash routine, not the dash pattern itself,
      // since both sides use the same routine.
      DrawDashedPolyline(&expected, c.style, c.scale, 1, points);
    }
    const auto drawn = canvas->recordsOf(CanvasOp::LineTo);
    const auto wanted = expected.recordsOf(CanvasOp::LineTo);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(drawn.size(), wanted.size());
    for (std::size_t index = 0; index < drawn.size(); ++index) {
      EXPECT_EQ(drawn[index].points, wanted[index].points);
      EXPECT_EQ(drawn[index].pen.color(), c.color);
      EXPECT_EQ(drawn[index].pen.width(), c.width);
    }
  }
}

// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 blue. The off-screen sheet
// turns red when marked, the sheet view is blue either way, and printer and picture ignore the
// mark.
TEST_F(ConnectionDrawing, SelectionColoursOnlyOnScreen) {
  setRoute(connection, {{0, 0}, {100, 0}});
  struct Case {
    CanvasRole role;
    bool marked;
    COLORREF color;
  };
  const Case cases[] = {
      {CanvasRole::OffscreenSheet, true, 0x0000FF}, {CanvasRole::OffscreenSheet, false, kBlack},
      {CanvasRole::SheetView, false, 0xFF0000},     {CanvasRole::SheetView, true, 0xFF0000},
      {CanvasRole::Printer, true, kBlack},          {CanvasRole::Picture, true, kBlack},
  };
  for (const Case& c : cases) {
    useCanvas(c.role);
    draw(0, nullptr, 0, c.marked);
    ASSERT_EQ(canvas->recordsOf(CanvasOp::LineTo).size(), 1U);
    EXPECT_EQ(canvas->recordsOf(CanvasOp::LineTo)[0].pen.color(), c.color) << static_cast<int>(c.role);
  }
}

TEST_F(ConnectionDrawing, MapsWithDragDistanceScaleAndOrigin) {
  // The odd 301 leaves a fraction after scaling, 147.5, so rounding instead of truncating would
  // show.
  setRoute(connection, {{100, 100}, {100, 301}});
  // trunc((100 + 10) x 0.5 + 3) = 58, trunc((301 - 20) x 0.5 + 7) = 147.
  DrawConnection(services, &ctx, &connection, 0, nullptr, 0, 10, -20, false, 0.5F, 3, 7);
  EXPECT_EQ(linesOf(*canvas), (std::vector<Line>{{{58, 47}, {58, 147}}}));
}

// Each shortened end moves 8 units along its own segment: the start from y 100 to 108, the end
// from x 400 to 392. The bend stays where it is.
TEST_F(ConnectionDrawing, ShortensEndsBeforeBusbarTerminals) {
  setRoute(connection, {{100, 100}, {100, 300}, {400, 300}});
  draw(kShortenStart | kShortenEnd);
  EXPECT_EQ(linesOf(*canvas), (std::vector<Line>{{{100, 108}, {100, 300}}, {{100, 300}, {392, 300}}}));
}

// With both first points equal there is no direction to shorten along, so the 8 units are added to
// x and y alike.
TEST_F(ConnectionDrawing, ZeroLengthFirstSegmentMovesTheStartBothWays) {
  setRoute(connection, {{100, 100}, {100, 100}, {400, 100}});
  draw(kShortenStart);
  EXPECT_EQ(linesOf(*canvas).at(0).from, (DevicePoint{108, 108}));
}

// The wire stops 18 units before the junction and then slants 25 units sideways to the level of
// the end point: from (100, 282) to (75, 300) for a wire that ends at (100, 300). Bit 6 slants
// towards smaller coordinates, bit 7 towards larger ones, whichever way the wire runs. The slant
// takes the place of the dot.
TEST_F(ConnectionDrawing, SideJunctionStopsShortAndSlants) {
  struct Case {
    const char* name;
    // The number pairs live as long as the cases array because Case is an aggregate initialised in
    // place. Giving Case a constructor would leave this list dangling.
    std::initializer_list<std::pair<int, int>> route;
    std::uint16_t flags;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"vertical, bit 6: left", {{100, 100}, {100, 300}}, 0x40, {{{100, 100}, {100, 282}}, {{100, 282}, {75, 300}}}},
      {"vertical, bit 7: right", {{100, 100}, {100, 300}}, 0x80, {{{100, 100}, {100, 282}}, {{100, 282}, {125, 300}}}},
      {"vertical upward", {{100, 300}, {100, 100}}, 0x80, {{{100, 300}, {100, 118}}, {{100, 118}, {125, 100}}}},
      {"horizontal, bit 6: up", {{100, 100}, {300, 100}}, 0x40, {{{100, 100}, {282, 100}}, {{282, 100}, {300, 75}}}},
      {"horizontal, bit 7: down", {{300, 100}, {100, 100}}, 0x80, {{{300, 100}, {118, 100}}, {{118, 100}, {100, 125}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useCanvas(CanvasRole::Printer);
    // A new connection for each case, so route and flags do not carry over.
    Verbindungsdefinition junction;
    setRoute(junction, c.route);
    junction.end2Kind = EndKind::Junction;
    junction.flags = c.flags;
    DrawConnection(services, &ctx, &junction, 0, nullptr, 0, 0, 0, false, 1.0F, 0, 0);
    EXPECT_EQ(linesOf(*canvas), c.lines);
    EXPECT_TRUE(ellipsesOf(*canvas).empty());
  }
}

// A junction end or a busbar end without a tap gets a dot, except that pin 1 of a busbar is the
// feeding end and gets none. A route of one point draws no line but can still carry a dot, and an
// empty route draws nothing.
TEST_F(ConnectionDrawing, JunctionDots) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, int>> route;
    std::uint8_t startKind;
    std::int32_t startPin;
    std::uint8_t endKind;
    std::int32_t endPin;
    // Compared in drawing order, in which the end's dot comes before the start's.
    std::vector<DeviceRect> dots;
    std::size_t lines;
  };
  const Case cases[] = {
      {"junction end", {{0, 0}, {100, 0}}, 0, 0, EndKind::Junction, 0, {{94, -6, 106, 6}}, 1},
      {"busbar ends without taps",
       {{0, 0}, {100, 0}},
       EndKind::BusbarPoint,
       2,
       EndKind::BusbarPoint,
       3,
       {{94, -6, 106, 6}, {-6, -6, 6, 6}},
       1},
      {"feeding busbar end (pin 1)", {{0, 0}, {100, 0}}, EndKind::BusbarPoint, 1, EndKind::BusbarPoint, 1, {}, 1},
      {"one point to a junction", {{50, 60}}, EndKind::Pin, 1, EndKind::Junction, 0, {{44, 54, 56, 66}}, 0},
      {"one point between pins", {{50, 60}}, EndKind::Pin, 1, EndKind::Pin, 2, {}, 0},
      {"no route", {}, EndKind::Junction, 0, EndKind::Junction, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useCanvas(CanvasRole::Printer);
    Verbindungsdefinition wire;
    setRoute(wire, c.route);
    wire.end1Kind = c.startKind;
    wire.end1Number = c.startPin;
    wire.end2Kind = c.endKind;
    wire.end2Number = c.endPin;
    DrawConnection(services, &ctx, &wire, 0, nullptr, 0, 0, 0, false, 1.0F, 0, 0);
    EXPECT_EQ(ellipsesOf(*canvas), c.dots);
    EXPECT_EQ(linesOf(*canvas).size(), c.lines);
  }
}

TEST_F(ConnectionDrawing, BusbarTapsTakeEachEndsXAndSide) {
  setRoute(connection, {{200, 100}, {200, 300}, {500, 300}, {500, 500}});
  connection.end1Kind = EndKind::BusbarPoint;
  connection.end1Number = 2;
  connection.end2Kind = EndKind::BusbarPoint;
  connection.end2Number = 3;
  BusbarTap second;
  BusbarTap first;
  // The list runs start first, then end. A tap that takes an end's position also replaces the dot
  // there.
  first.next = &second;
  draw(0, &first);
  // The wire leaves the first busbar downward and reaches the second one
  // from above.
  EXPECT_EQ(first.x, 200);
  EXPECT_EQ(first.side, 1);
  EXPECT_EQ(second.x, 500);
  EXPECT_EQ(second.side, 0);
  EXPECT_TRUE(ellipsesOf(*canvas).empty());
}

// The start is no busbar point, so the one tap belongs to the end. The wire climbs from y 500 to
// 300 and so meets the busbar from below, which is side 1.
TEST_F(ConnectionDrawing, SingleTapAtTheEndAndFeedingEndsWriteNothing) {
  setRoute(connection, {{200, 500}, {200, 300}});
  connection.end2Kind = EndKind::BusbarPoint;
  connection.end2Number = 4;
  BusbarTap tap;
  draw(0, &tap);
  EXPECT_EQ(tap.x, 200);
  EXPECT_EQ(tap.side, 1);

  connection.end2Number = 1;
  BusbarTap untouched;
  // A value the route cannot produce, so any write to the tap would show.
  untouched.x = -1;
  draw(0, &untouched);
  EXPECT_EQ(untouched.x, -1);
  // The canvas was not replaced between the two draws, so this covers both.
  EXPECT_TRUE(ellipsesOf(*canvas).empty());
}

// Regression: a dot took whatever brush earlier drawing had left (hollow
// after a clear brush, black or white after others); it is filled in the
// wire's colour whatever came before, and the brush is given back.
TEST_F(ConnectionDrawing, JunctionDotsAreFilledInTheWiresColourWhateverTheBrushWas) {
  auto* pen = new Stiftdefinition;
  pen->key = 5;
  pen->colour = 0x00C000;
  pen->width = 1;
  state.project->pens = pen;
  setRoute(connection, {{0, 0}, {100, 0}});
  connection.end2Kind = EndKind::Junction;
  // The brushes are set up in lambdas called on the spot because the array is const and a Brush is
  // configured through setters.
  const Brush earlier[] = {[] {
                             Brush b;
                             b.setStyle(BrushStyle::Clear);
                             return b;
                           }(),
                           [] {
                             Brush b;
                             b.setColor(kWhite);
                             return b;
                           }(),
                           [] {
                             Brush b;
                             b.setColor(0x123456);
                             return b;
                           }()};
  // Key 0 gives the built-in black pen and key 5 the project pen, so the fill must follow the pen
  // actually chosen.
  for (int penKey : {0, 5}) {
    for (const Brush& before : earlier) {
      useCanvas(CanvasRole::Printer);
      canvas->brush() = before;
      draw(0, nullptr, penKey);
      const std::vector<CanvasRecord> dots = canvas->recordsOf(CanvasOp::Ellipse);
      ASSERT_EQ(dots.size(), 1U);
      // The record holds the brush as it was while the dot was drawn; the canvas itself shows what
      // is left afterwards.
      EXPECT_EQ(dots[0].brush.style(), BrushStyle::Solid);
      EXPECT_EQ(dots[0].brush.color(), penKey == 0 ? kBlack : COLORREF{0x00C000});
      EXPECT_EQ(dots[0].pen.color(), dots[0].brush.color());
      EXPECT_EQ(canvas->brush(), before);
    }
  }
}

// Regression: a wire from a plain busbar point (no tap of its own) to a
// busbar with terminals (one tap, for its end) had the tap overwritten with
// the start's x and side, and the start got no dot.
TEST_F(ConnectionDrawing, SingleTapBelongsToTheEndWhoseBusbarPointItNames) {
  setRoute(connection, {{300, 200}, {300, 400}, {900, 400}, {900, 600}});
  connection.end1Kind = EndKind::BusbarPoint;
  connection.end1Target = 11;
  connection.end1Number = 2;
  connection.end2Kind = EndKind::BusbarPoint;
  connection.end2Target = 12;
  connection.end2Number = 3;
  BusbarTap atEnd;
  atEnd.busbarPoint = 12;
  // The last segment is vertical, so shortening changes y alone and the tap still gets x 900.
  draw(kShortenEnd, &atEnd);
  EXPECT_EQ(atEnd.x, 900);
  EXPECT_EQ(atEnd.side, 0);  // the wire reaches the busbar from above
  EXPECT_EQ(ellipsesOf(*canvas), (std::vector<DeviceRect>{{294, 194, 306, 206}}));

  // The mirror case: the tap is the start's, the plain end gets the dot.
  useCanvas(CanvasRole::Printer);
  // The new canvas above drops the first dot, and this tap names the start's target 11 instead of
  // 12.
  BusbarTap atStart;
  atStart.busbarPoint = 11;
  draw(kShortenStart, &atStart);
  EXPECT_EQ(atStart.x, 300);
  EXPECT_EQ(atStart.side, 1);
  EXPECT_EQ(ellipsesOf(*canvas), (std::vector<DeviceRect>{{894, 594, 906, 606}}));
}

// The first two calls could reach the fixture's canvas and must leave it without records. The
// third has a context with no canvas, so it shows that the call returns early.
TEST_F(ConnectionDrawing, NothingWithoutContextCanvasOrConnection) {
  setRoute(connection, {{0, 0}, {100, 0}});
  DrawConnection(services, nullptr, &connection, 0, nullptr, 0, 0, 0, false, 1.0F, 0, 0);
  DrawConnection(services, &ctx, nullptr, 0, nullptr, 0, 0, 0, false, 1.0F, 0, 0);
  RenderContext noCanvas;
  DrawConnection(services, &noCanvas, &connection, 0, nullptr, 0, 0, 0, false, 1.0F, 0, 0);
  EXPECT_TRUE(canvas->records().empty());
}

TEST_F(ConnectionDrawing, LabelTextIsExpandedAndWrittenAboveItsAnchor) {
  auto* wire = new Leitungsdefinition;
  CopyFixedText("NYM", wire->name);
  wire->key = 9;
  state.project->wireTypes = wire;
  // The key links the connection to the wire type above, whose name replaces %O: "W %O" becomes "W
  // NYM".
  connection.wireKey = 9;
  Anlagendefinition anlage;
  anlage.connectionFontSize = 10;
  ctx.anlage = &anlage;
  Bezeichnungsdefinition& label = addLabel(connection, "W %O");
  label.anchorX = 500;
  label.anchorY = 400;
  label.dx = 30;
  label.dy = -20;
  label.alignment = 1;

  draw();
  // Horizontal: the bottom of the text 5 units above anchor + offset.
  auto drawn = canvas->recordsOf(CanvasOp::TextOut);
  // The position is y = 400 - 20 - 5 = 375 and x = 500 + 30 = 530; the size 10 comes from the
  // installation.
  auto wanted = expectedText("W NYM", kTextDesignation | kTextBottom, 0, 1, 10, 375, 530);
  // Guards against two empty lists comparing as equal.
  ASSERT_FALSE(wanted.empty());
  ASSERT_EQ(drawn.size(), wanted.size());
  for (std::size_t index = 0; index < drawn.size(); ++index) {
    EXPECT_EQ(drawn[index].points, wanted[index].points);
    EXPECT_EQ(drawn[index].text, wanted[index].text);
    EXPECT_EQ(drawn[index].font.escapement(), 0);
  }

  // Upright: a quarter turn, 10 units above, no bottom flag.
  useCanvas(CanvasRole::Printer);
  // Set again because useCanvas has initialised the context anew.
  ctx.anlage = &anlage;
  label.upright = 1;
  draw();
  drawn = canvas->recordsOf(CanvasOp::TextOut);
  // The angle is in tenths of a degree, so 900 is a quarter turn; y is 400 - 20 - 10 = 370.
  wanted = expectedText("W NYM", kTextDesignation, 900, 1, 10, 370, 530);
  ASSERT_EQ(drawn.size(), wanted.size());
  for (std::size_t index = 0; index < drawn.size(); ++index) {
    EXPECT_EQ(drawn[index].points, wanted[index].points);
    EXPECT_EQ(drawn[index].font.escapement(), 900);
  }
}

// ctx.anlage is not set here, so the size falls back to 6. With no offset the text sits at x 500
// and y 400 - 5 = 395.
TEST_F(ConnectionDrawing, LabelSizeIsSixPointsWithoutAnInstallation) {
  Bezeichnungsdefinition& label = addLabel(connection, "L12");
  label.anchorX = 500;
  label.anchorY = 400;
  draw();
  const auto drawn = canvas->recordsOf(CanvasOp::TextOut);
  const auto wanted = expectedText("L12", kTextDesignation | kTextBottom, 0, 0, 6, 395, 500);
  ASSERT_FALSE(wanted.empty());
  ASSERT_EQ(drawn.size(), wanted.size());
  for (std::size_t index = 0; index < drawn.size(); ++index) {
    EXPECT_EQ(drawn[index].points, wanted[index].points);
    EXPECT_EQ(drawn[index].font.height(), wanted[index].font.height());
  }
}

TEST_F(ConnectionDrawing, SelectedLabelIsRedOnlyOnTheOffscreenSheet) {
  addLabel(connection, "L1");
  // The label's colour follows the connection's own selected field; draw() passes the marked
  // argument as false.
  connection.selected = 1;
  struct Case {
    CanvasRole role;
    COLORREF color;
  };
  for (const Case& c : {Case{CanvasRole::OffscreenSheet, 0x0000FF}, Case{CanvasRole::SheetView, kBlack},
                        Case{CanvasRole::Printer, kBlack}}) {
    useCanvas(c.role);
    // Green is expected in none of the cases, so a font colour that was merely left over cannot
    // pass.
    canvas->font().setColor(0x00FF00);
    draw();
    const auto texts = canvas->recordsOf(CanvasOp::TextOut);
    ASSERT_FALSE(texts.empty());
    // Regression: the turned-text primitive used to reset the colour to black.
    for (const CanvasRecord& text : texts) EXPECT_EQ(text.font.color(), c.color);
  }
}

// The text is written with a clear brush, and afterwards the style is solid with the colour
// unchanged. Unlike a dot, a label does not give the earlier style back, so later drawing must not
// count on it.
TEST_F(ConnectionDrawing, LabelLeavesTheBrushSolidInItsColour) {
  addLabel(connection, "L1");
  canvas->brush().setColor(0x123456);
  canvas->brush().setStyle(BrushStyle::Clear);
  draw();
  EXPECT_EQ(canvas->recordsOf(CanvasOp::TextOut).at(0).brush.style(), BrushStyle::Clear);
  EXPECT_EQ(canvas->brush().style(), BrushStyle::Solid);
  EXPECT_EQ(canvas->brush().color(), 0x123456U);
}

// The tick is a slash of 12 by 12 pixels centred on the mark, here (294, 406) to (306, 394) when
// unshifted. Bit 0x80 stands for a vertical segment, where the tick follows dy instead of dx, and
// bit 0x04 raises it by 6.
TEST_F(ConnectionDrawing, TickMarkFollowsTheOffsetOnlyWithinTheShiftRange) {
  Bezeichnungsdefinition& label = addLabel(connection, nullptr);
  label.anchorX = 300;
  label.anchorY = 400;
  label.markX = 300;
  label.markY = 400;
  // The limits differ in size, so mixing them up would show: dx 50 is cut to 20 and moves the tick
  // to 314, dx -50 is cut to -10 and moves it to 284.
  label.shiftMin = -10;
  label.shiftMax = 20;
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t dx;
    std::int32_t dy;
    Line tick;
  };
  const Case cases[] = {
      {"horizontal, clamped to the maximum", 0x01, 50, 0, {{314, 406}, {326, 394}}},
      {"horizontal, clamped to the minimum", 0x01, -50, 0, {{284, 406}, {296, 394}}},
      {"horizontal ignores the y offset", 0x01, 0, 15, {{294, 406}, {306, 394}}},
      {"vertical shifts along y", 0x81, 0, 15, {{294, 421}, {306, 409}}},
      {"vertical with text far left leans the other way", 0x81, -30, 0, {{306, 406}, {294, 394}}},
      {"through the marking", 0x07, 0, 0, {{294, 400}, {306, 388}}},
      {"vertical, far left, through the marking", 0x87, -30, 0, {{294, 400}, {306, 388}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useCanvas(CanvasRole::Printer);
    label.flags = c.flags;
    label.dx = c.dx;
    label.dy = c.dy;
    draw();
    ASSERT_FALSE(linesOf(*canvas).empty());
    // The connection has no route, so the tick is the first line drawn; a leader would follow it.
    EXPECT_EQ(linesOf(*canvas).at(0), c.tick);
  }
}

// Bit 0x02 asks for the leader, a level line at the height of the tick's upper end, y 400 - 6 =
// 394. Apart from the negative tick, it ends at anchor + dx + text length, such as 300 + 40 + 24 =
// 364.
TEST_F(ConnectionDrawing, LeaderRunsUnderTheText) {
  Anlagendefinition anlage;
  anlage.connectionFontSize = 10;
  ctx.anlage = &anlage;
  Bezeichnungsdefinition& label = addLabel(connection, "W1");
  label.anchorX = 300;
  label.anchorY = 400;
  label.markX = 300;
  label.markY = 400;
  // A 10-point canvas font at 96 dpi is 13 pixels: "W1" is 12 wide, which
  // gives trunc(254 / 96 x 12 x 0.769...) = 24 pixels.
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t dx;
    std::uint8_t upright;
    Line leader;
  };
  // The start depends on the tick. With dx 40 the mark sits at 340, so the leader begins at the
  // tick's end, 346, or with bit 0x04 at 330, 10 units to the left. With dx -40 the mark is at 260
  // and the leader begins 10 to its right, at 270. The negative tick stays at 300 because its
  // segment is vertical, so the leader runs from 294 to 300 - 40 = 260.
  const Case cases[] = {
      {"from the tick's end", 0x03, 40, 0, {{346, 394}, {364, 394}}},
      {"beside the mark", 0x07, 40, 0, {{330, 394}, {364, 394}}},
      {"beside the mark, text far left", 0x07, -40, 0, {{270, 394}, {284, 394}}},
      // Upright text: the height of "A" (16) gives trunc(32.7) = 32.
      {"upright text", 0x03, 0, 1, {{306, 394}, {332, 394}}},
      // A negative tick (vertical segment, text far left) takes no text length.
      {"negative tick", 0x83, -40, 0, {{294, 394}, {260, 394}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useCanvas(CanvasRole::Printer);
    ctx.anlage = &anlage;
    label.flags = c.flags;
    label.dx = c.dx;
    label.upright = c.upright;
    draw();
    const auto lines = linesOf(*canvas);
    // Exactly the tick and the leader: without a route there are no wire lines, so index 1 is the
    // leader.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], c.leader);
  }
}

}  // namespace
}  // namespace kd
