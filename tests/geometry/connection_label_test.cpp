/*
 * Checks where PlaceConnectionLabel puts a wire's label and how far it may slide. The label goes
 * to the end segment at the lower end of the route, 80 back from that segment's right or bottom
 * end, and the shift range reaches from there to both ends of the segment. freshLabel() supplies a
 * label with known values, so a case can tell fields that were placed from fields that must stay.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/segment_spreading.h"
#include "geometry_test_support.h"

namespace kd::test {
namespace {

// A label as the factory leaves it, with a text and every placement field
// still at its initial value.
std::unique_ptr<Bezeichnungsdefinition> freshLabel(std::uint32_t flags) {
  // The value 7 is no result that a row expects, so an anchor or mark that was not written shows
  // up.
  auto label = std::make_unique<Bezeichnungsdefinition>();
  label->dx = 15;
  label->dy = -25;
  label->alignment = 2;
  label->upright = 1;
  label->flags = flags;
  label->anchorX = 7;
  label->anchorY = 7;
  label->markX = 7;
  label->markY = 7;
  label->shiftMin = -999999;
  label->shiftMax = 999999;
  label->textLength = 2;
  // One byte more than textLength, for the closing NUL that is copied along.
  label->text = std::make_unique<char[]>(3);
  std::memcpy(label->text.get(), "%O", 3);
  return label;
}

TEST(ConnectionLabel, PlacesTheLabelBesideTheLowerEndSegment) {
  struct Row {
    const char* name;
    Points route;
    std::uint32_t flagsBefore;
    std::uint32_t flags;
    ModelPoint anchor;
    ModelPoint mark;
    std::int32_t shiftMin;
    std::int32_t shiftMax;
  };
  // In the first row the segment runs from x = 0 to 200: the anchor is 200 - 80 = 120, and the
  // range is -120 to 80. A segment shorter than 80 puts the label at its left or top end. On a
  // vertical segment the anchor stands 10 right of the mark and bit 0x80 is set; on a horizontal
  // one both coincide and the bit is cleared. With both route ends level, the right-hand one
  // counts as the lower.
  const Row rows[] = {
      {"horizontal end segment 200 long", {{0, 0}, {0, 100}, {200, 100}}, 0x83, 0x03, {120, 100}, {120, 100}, -120, 80},
      {"horizontal end segment shorter than the set-back",
       {{0, 0}, {0, 100}, {30, 100}},
       0x80,
       0x00,
       {0, 100},
       {0, 100},
       0,
       30},
      {"horizontal end segment running leftwards",
       {{300, 0}, {300, 100}, {100, 100}},
       0x00,
       0x00,
       {220, 100},
       {220, 100},
       -120,
       80},
      {"vertical end segment 50 long", {{0, 0}, {100, 0}, {100, 50}}, 0x01, 0x81, {110, 0}, {100, 0}, 0, 50},
      {"vertical end segment 300 long", {{0, 0}, {100, 0}, {100, 300}}, 0x00, 0x80, {110, 220}, {100, 220}, -220, 80},
      {"end above the start: first segment",
       {{300, 500}, {300, 100}, {0, 100}},
       0x00,
       0x80,
       {310, 420},
       {300, 420},
       -320,
       80},
      {"end level with the start and further left: first segment",
       {{200, 0}, {200, 100}, {0, 100}, {0, 0}},
       0x00,
       0x80,
       {210, 20},
       {200, 20},
       -20,
       80},
      {"end level with the start and further right: last segment",
       {{0, 0}, {0, 100}, {200, 100}, {200, 0}},
       0x00,
       0x80,
       {210, 20},
       {200, 20},
       -20,
       80},
      {"two-point route", {{0, 0}, {0, 40}}, 0x00, 0x80, {10, 0}, {0, 0}, 0, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Verbindungsdefinition connection;
    setRoute(connection, row.route);
    connection.label = freshLabel(row.flagsBefore);
    PlaceConnectionLabel(connection);
    const Bezeichnungsdefinition& label = *connection.label;
    EXPECT_EQ(label.flags, row.flags);
    EXPECT_EQ((ModelPoint{label.anchorX, label.anchorY}), row.anchor);
    EXPECT_EQ((ModelPoint{label.markX, label.markY}), row.mark);
    EXPECT_EQ(label.shiftMin, row.shiftMin);
    EXPECT_EQ(label.shiftMax, row.shiftMax);
    // The user's displacement, alignment and text stay.
    EXPECT_EQ(label.dx, 15);
    EXPECT_EQ(label.dy, -25);
    EXPECT_EQ(label.alignment, 2);
    EXPECT_EQ(label.upright, 1);
    EXPECT_STREQ(label.text.get(), "%O");
  }
}

TEST(ConnectionLabel, LeavesTheLabelAloneWithoutARoute) {
  Verbindungsdefinition connection;
  PlaceConnectionLabel(connection);  // no label, no route

  connection.label = freshLabel(0x01);
  // A single point gives no segment to stand beside, so every field keeps its value.
  setRoute(connection, {{40, 40}});
  PlaceConnectionLabel(connection);
  EXPECT_EQ(connection.label->anchorX, 7);
  EXPECT_EQ(connection.label->flags, 0x01u);
  EXPECT_EQ(connection.label->shiftMin, -999999);
}

TEST(ConnectionLabel, SaturatesAtTheCoordinateLimits) {
  Verbindungsdefinition connection;
  // Start and end are level and the end is further right, so the last segment counts, which spans
  // the whole range. The way from the anchor back to kMinCoordinate does not fit 32 bits, and
  // shiftMin stops at kMinCoordinate.
  setRoute(connection,
           {{0, kMaxCoordinate - 20}, {kMinCoordinate, kMaxCoordinate - 20}, {kMaxCoordinate, kMaxCoordinate - 20}});
  connection.label = freshLabel(0);
  PlaceConnectionLabel(connection);
  EXPECT_EQ(connection.label->anchorX, kMaxCoordinate - 80);
  EXPECT_EQ(connection.label->shiftMin, kMinCoordinate);
  EXPECT_EQ(connection.label->shiftMax, 80);
}

TEST(ConnectionLabel, RoutingPlacesTheLabelThroughThePlacer) {
  Verbindungsdefinition connection;
  setRoute(connection, {{0, 0}, {0, 100}, {200, 100}});
  connection.label = freshLabel(0);
  Blattdefinition sheet;
  // Routing reaches the placer through this callable; the route is that of the table's first row
  // and must give the same 120 and 80.
  connectionLabelPlacement()(connection, sheet);
  EXPECT_EQ(connection.label->anchorX, 120);
  EXPECT_EQ(connection.label->shiftMax, 80);
}

}  // namespace
}  // namespace kd::test
