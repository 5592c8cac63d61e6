#include "render/connection_hit_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/recording_canvas.h"

namespace kd {
namespace {

TEST(ConnectionHitTolerance, GrowsWithTheZoomFromFourPixels) {
  EXPECT_EQ(connectionHitTolerance(1.0F), 4);
  EXPECT_EQ(connectionHitTolerance(4.0F), 15);
  EXPECT_EQ(connectionHitTolerance(2.0F), 10);
  EXPECT_EQ(connectionHitTolerance(0.5F), 4);
}

// Fixed metrics at 96 dpi on the off-screen sheet canvas. A connection
// label size of 9 points at zoom 1 gives a font of height 31 (trunc(31.75)),
// a cell 31 high and characters 12 wide; two thirds of it (20) a cell 20
// high and characters 8 wide.
class LabelHitTest : public ::testing::Test {
 protected:
  LabelHitTest() : canvas(CanvasRole::OffscreenSheet, 96, DeviceSize{2000, 2000}, metrics) {
    anlage.titleFontSize = 9;
    anlage.valueFontSize = 4;
    anlage.connectionFontSize = 9;
  }

  bool hit(const char* text, std::uint8_t kind, LabelStyle style, int mouseX, int mouseY) {
    return HitTestLabel(measure, text, 100, kind, style, mouseY, mouseX, 200);
  }

  FixedTextMetrics metrics;
  RecordingCanvas canvas;
  Anlagendefinition anlage;
  LabelMeasure measure{&canvas, &anlage, 1.0F};
};

TEST_F(LabelHitTest, HorizontalConnectionLabelStandsOnItsAnchor) {
  struct Case {
    std::uint8_t alignment;
    int mouseX;
    int mouseY;
    bool hit;
  };
  // "ABC" is 36 wide and 31 high: y from 169 to 200.
  const Case cases[] = {
      {0, 100, 169, true},  {0, 136, 200, true},  {0, 137, 185, false}, {0, 99, 185, false},
      {0, 120, 168, false}, {0, 120, 201, false}, {1, 82, 185, true},   {1, 118, 185, true},
      {1, 119, 185, false}, {2, 64, 185, true},   {2, 100, 185, true},  {2, 101, 185, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit("ABC", kLabelKindConnection, {c.alignment, 0}, c.mouseX, c.mouseY), c.hit)
        << static_cast<int>(c.alignment) << " at " << c.mouseX << "," << c.mouseY;
  }
}

TEST_F(LabelHitTest, UprightLabelRunsUpFromItsAnchor) {
  struct Case {
    std::uint8_t alignment;
    int mouseX;
    int mouseY;
    bool hit;
  };
  const Case cases[] = {
      {0, 100, 164, true}, {0, 131, 200, true}, {0, 132, 180, false}, {0, 115, 163, false}, {0, 115, 201, false},
      {1, 115, 182, true}, {1, 115, 218, true}, {1, 115, 181, false}, {2, 115, 236, true},  {2, 115, 237, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit("ABC", kLabelKindConnection, {c.alignment, 1}, c.mouseX, c.mouseY), c.hit)
        << static_cast<int>(c.alignment) << " at " << c.mouseX << "," << c.mouseY;
  }
}

TEST_F(LabelHitTest, SecondLineWidensAndDeepensTheBox) {
  // Last line "CDEF" at two thirds: 32 wide, 20 high. Top: trunc(169 - 31 x
  // 5/9) = 151; height 20 + trunc(31 x 5/6) = 45; width 32 + 8 = 40.
  EXPECT_TRUE(hit("AB\nCDEF", kLabelKindConnection, {0, 0}, 140, 151));
  EXPECT_TRUE(hit("AB\nCDEF", kLabelKindConnection, {0, 0}, 100, 196));
  EXPECT_FALSE(hit("AB\nCDEF", kLabelKindConnection, {0, 0}, 141, 170));
  EXPECT_FALSE(hit("AB\nCDEF", kLabelKindConnection, {0, 0}, 120, 150));
  EXPECT_FALSE(hit("AB\nCDEF", kLabelKindConnection, {0, 0}, 120, 197));
  // Upright: both lines add up along the text, 40 + 24.
  EXPECT_TRUE(hit("AB\nCDEF", kLabelKindConnection, {0, 1}, 110, 136));
  EXPECT_FALSE(hit("AB\nCDEF", kLabelKindConnection, {0, 1}, 110, 135));
  // A trailing line feed starts no second line.
  EXPECT_FALSE(hit("ABC\n", kLabelKindConnection, {0, 0}, 120, 168));
  EXPECT_EQ(canvas.font().height(), 31);
}

TEST_F(LabelHitTest, KindChoosesTheSize) {
  // Titles (kind 0) stand below their anchor, not on it: y from 200 to 231.
  EXPECT_TRUE(hit("ABC", kLabelKindTitle, {0, 0}, 110, 231));
  EXPECT_FALSE(hit("ABC", kLabelKindTitle, {0, 0}, 110, 199));
  // Values at 4 points: height trunc(14.1) = 14, whose "A" is 13 high.
  EXPECT_TRUE(hit("ABC", kLabelKindValue, {0, 0}, 110, 213));
  EXPECT_FALSE(hit("ABC", kLabelKindValue, {0, 0}, 110, 214));
  // Another kind, or no installation: the canvas font's height value (9)
  // stands for the size.
  canvas.font().setHeight(9);
  EXPECT_TRUE(hit("ABC", kLabelKindOwnerTitle, {0, 0}, 110, 231));
  measure.anlage = nullptr;
  canvas.font().setHeight(9);
  EXPECT_TRUE(hit("ABC", kLabelKindConnection, {0, 0}, 110, 169));
}

TEST_F(LabelHitTest, EmptyOrMissingTextNeverHits) {
  EXPECT_FALSE(hit(nullptr, kLabelKindConnection, {0, 0}, 110, 185));
  EXPECT_FALSE(hit("", kLabelKindConnection, {0, 0}, 110, 185));
  measure.canvas = nullptr;
  EXPECT_FALSE(hit("ABC", kLabelKindConnection, {0, 0}, 110, 185));
}

// A sheet with connections at zoom 1 and no scrolling, unless a test says
// otherwise. The element test stands in for the sheet editor's: a line is
// hit within the tolerance of its bounding box (the routes are orthogonal).
class FindConnection : public ::testing::Test {
 protected:
  FindConnection() : canvas(CanvasRole::OffscreenSheet, 96, DeviceSize{2000, 2000}, metrics) {
    state.project = std::make_unique<Projektdefinition>();
    auto* anlage = new Anlagendefinition;
    anlage->connectionFontSize = 9;
    state.project->installations = anlage;
    auto* sheet = new Blattdefinition;
    anlage->sheets = sheet;
    anlage->lastSheet = sheet;
    state.currentInstallation = anlage;
    state.currentSheet = sheet;
  }

  Verbindungsdefinition* addConnection(std::initializer_list<std::pair<int, int>> points) {
    auto* connection = new Verbindungsdefinition;
    Verbindungspunkt** tail = &connection->routePoints;
    for (const auto& [x, y] : points) {
      auto* point = new Verbindungspunkt;
      point->x = x;
      point->y = y;
      *tail = point;
      tail = &point->next;
    }
    Verbindungsdefinition** last = &state.currentSheet->connections;
    while (*last != nullptr) last = &(*last)->next;
    *last = connection;
    return connection;
  }

  bool find(int mouseX, int mouseY, ModelPoint* inout = nullptr) {
    return FindConnectionAt(services, mouseX, mouseY, inout);
  }

  static GraphElementHitTest boxTest() {
    return [](std::int32_t x, std::int32_t y, const GraphElementStored& element, std::int32_t tolerance,
              std::int32_t page) {
      return element.kind == ElementKind::Linie && page == 0 && x >= std::min(element.x1, element.x2) - tolerance &&
             x <= std::max(element.x1, element.x2) + tolerance && y >= std::min(element.y1, element.y2) - tolerance &&
             y <= std::max(element.y1, element.y2) + tolerance;
    };
  }

  FixedTextMetrics metrics;
  RecordingCanvas canvas;
  EditorState state;
  LabelHandle handle;
  ConnectionHoverServices services{state, canvas, SheetViewMapping{}, handle, boxTest()};
};

TEST_F(FindConnection, BendPointIsHoveredAsTheSegmentEndingThere) {
  Verbindungsdefinition* wire = addConnection({{100, 100}, {300, 100}, {300, 400}});
  ModelPoint inout{0, 0};
  EXPECT_TRUE(find(302, 103, &inout));
  EXPECT_EQ(state.hover.kind, kHoverConnection);
  EXPECT_EQ(state.hover.object, wire);
  EXPECT_EQ(state.hover.connection, wire);
  EXPECT_EQ(state.hover.routePoint, 1);
  EXPECT_EQ(RoutePointAt(*wire, state.hover.routePoint), wire->routePoints->next);
  EXPECT_EQ(inout, (ModelPoint{300, 100}));
}

TEST_F(FindConnection, ToleranceIsStrictAndScalesWithTheZoom) {
  addConnection({{100, 100}, {300, 100}, {300, 400}});
  // Four pixels off is no longer the bend, but still the first segment.
  EXPECT_TRUE(find(304, 100));
  EXPECT_EQ(state.hover.routePoint, -1);

  state.hover.clear();
  services.view.zoom = 4.0F;  // tolerance 15; the bend lies at (1200, 400)
  EXPECT_TRUE(find(1214, 414));
  EXPECT_EQ(state.hover.routePoint, 1);
  state.hover.clear();
  EXPECT_FALSE(find(1216, 416));
}

TEST_F(FindConnection, SegmentHitMovesThePointOntoTheSegment) {
  Verbindungsdefinition* wire = addConnection({{100, 100}, {300, 100}, {300, 400}});
  ModelPoint onHorizontal{200, 130};
  EXPECT_TRUE(find(200, 102, &onHorizontal));
  EXPECT_EQ(onHorizontal, (ModelPoint{200, 100}));
  EXPECT_EQ(state.hover.connection, wire);
  EXPECT_EQ(state.hover.routePoint, 0);

  state.hover.clear();
  ModelPoint onVertical{290, 250};
  EXPECT_TRUE(find(301, 250, &onVertical));
  EXPECT_EQ(onVertical, (ModelPoint{300, 250}));
  EXPECT_EQ(state.hover.routePoint, 1);
}

TEST_F(FindConnection, PointOutsideTheSegmentsSpanWithdrawsTheHit) {
  Verbindungsdefinition* wire = addConnection({{100, 100}, {300, 100}, {300, 400}});
  ModelPoint outside{300, 130};
  EXPECT_FALSE(find(200, 102, &outside));
  EXPECT_EQ(state.hover.kind, 0);
  // The segment's first point is still remembered.
  EXPECT_EQ(state.hover.connection, wire);
  EXPECT_EQ(state.hover.routePoint, 0);
}

TEST_F(FindConnection, RouteEndsAreNoBendPoints) {
  addConnection({{100, 100}, {300, 100}});
  ModelPoint inout{250, 0};
  EXPECT_TRUE(find(300, 101, &inout));
  EXPECT_EQ(state.hover.routePoint, 0);
  EXPECT_EQ(inout, (ModelPoint{250, 100}));
}

TEST_F(FindConnection, MapsThroughScrollAndOrigin) {
  addConnection({{100, 100}, {300, 100}, {300, 400}});
  services.view = SheetViewMapping{2.0F, 50, 20, 10, 30};
  // The bend at (300 x 2 - 50 + 10, 100 x 2 - 20 + 30) = (560, 210).
  EXPECT_TRUE(find(568, 218));
  EXPECT_EQ(state.hover.routePoint, 1);
}

TEST_F(FindConnection, FirstConnectionInListOrderWins) {
  Verbindungsdefinition* first = addConnection({{100, 100}, {300, 100}});
  addConnection({{100, 102}, {300, 102}});
  EXPECT_TRUE(find(200, 101));
  EXPECT_EQ(state.hover.object, first);
  state.hover.clear();
  EXPECT_FALSE(find(200, 200));
  EXPECT_EQ(state.hover.kind, 0);
}

TEST_F(FindConnection, LabelUnderTheMouseIsHoveredThroughTheHandle) {
  Verbindungsdefinition* wire = addConnection({{100, 100}, {300, 100}});
  wire->label = std::make_unique<Bezeichnungsdefinition>();
  Bezeichnungsdefinition& label = *wire->label;
  SetTextField(&label.text, "L1", &label.textLength, false);
  label.anchorX = 500;
  label.anchorY = 605;
  label.dx = 10;
  // Written at (510, 600): the box from x 510 to 534, y 569 to 600.
  EXPECT_FALSE(find(520, 590));
  EXPECT_EQ(state.hover.kind, kHoverLabel);
  EXPECT_EQ(state.hover.object, &handle);
  EXPECT_EQ(state.hover.text, "L1");
  EXPECT_EQ(handle.kind, kLabelKindConnection);
  EXPECT_EQ(handle.label, &label);
  EXPECT_EQ(handle.text, &label);
  EXPECT_EQ(handle.anchorX, &label.anchorX);
  EXPECT_EQ(handle.anchorY, &label.anchorY);
  EXPECT_EQ(handle.ownerSelected, &wire->selected);

  // A handle that already describes the label is left as it is.
  handle.ownerSelected = nullptr;
  state.hover.clear();
  EXPECT_FALSE(find(520, 590));
  EXPECT_EQ(handle.ownerSelected, nullptr);
  EXPECT_EQ(state.hover.kind, kHoverLabel);

  // Off the label the route is still found.
  state.hover.clear();
  EXPECT_TRUE(find(200, 100));
  EXPECT_EQ(state.hover.kind, kHoverConnection);
}

TEST_F(FindConnection, NothingWithoutACurrentSheet) {
  addConnection({{100, 100}, {300, 100}});
  state.currentSheet = nullptr;
  EXPECT_FALSE(find(200, 100));
  EXPECT_EQ(state.hover.kind, 0);
}

}  // namespace
}  // namespace kd
