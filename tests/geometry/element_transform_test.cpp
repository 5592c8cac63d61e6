/*
 * Checks when a drawing element is visible and how its points are turned, placed and scaled.
 * RotatePoints changes a point array in place, PlacedElementGeometry returns a placed copy, and
 * ScaleGraphElement rewrites the element itself and records the change for undo on request. The
 * element's kind decides how many points take part. Angles are tenths of a degree, while a
 * placement combines a turn code with mirror bits, and the two turn in opposite directions.
 * Fractions are cut toward zero.
 */
#include "geometry/element_transform.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "geometry_test_support.h"
#include "model/project_records.h"
#include "model/undo_history.h"

namespace kd::test {
namespace {

using Points = std::vector<ModelPoint>;

Points firstPoints(const PlacedElement& placed, std::size_t count) {
  return Points(placed.points.begin(), placed.points.begin() + static_cast<std::ptrdiff_t>(count));
}

TEST(Visibility, FollowsPageConditionAndOptionMasks) {
  // The page rows use an or-mask of all ones so that options can't hide them, and the option rows
  // compare page 0 with page 0, so each row tests one rule.
  struct Row {
    const char* what;
    std::int16_t page;
    std::int16_t condition;
    std::uint32_t valueMask;
    std::uint32_t orMask;
    std::int32_t shownPage;
    std::uint32_t options;
    bool visible;
  };
  // Each option bit is judged by its two mask bits. Set in the value mask only, the option must be
  // on; in neither, off; in the or-mask only, it is ignored; of the bits set in both, at least one
  // must be on. With value 5 and or-mask 0, options 7 fail because bit 1 is on.
  const Row rows[] = {
      {"'=' on its page", 2, 0, 0, 0xFFFFFFFF, 2, 0, true},
      {"'=' on another page", 2, 0, 0, 0xFFFFFFFF, 3, 0, false},
      {"'>=' before its page", 2, 1, 0, 0xFFFFFFFF, 1, 0, false},
      {"'>=' on its page", 2, 1, 0, 0xFFFFFFFF, 2, 0, true},
      {"'>=' after its page", 2, 1, 0, 0xFFFFFFFF, 3, 0, true},
      {"'<=' on page 0", 2, 2, 0, 0xFFFFFFFF, 0, 0, true},
      {"'<=' on its page", 2, 2, 0, 0xFFFFFFFF, 2, 0, true},
      {"'<=' after its page", 2, 2, 0, 0xFFFFFFFF, 3, 0, false},
      {"unknown condition", 2, 7, 0, 0xFFFFFFFF, 9, 0, true},
      {"'Oder' on both, one on", 0, 0, 0b11, 0b11, 0, 0b01, true},
      {"'Oder' on both, none on", 0, 0, 0b11, 0b11, 0, 0b00, false},
      {"'Und' bit on", 0, 0, 0b01, 0, 0, 0b01, true},
      {"'Und' bit off", 0, 0, 0b01, 0, 0, 0b00, false},
      {"'Gelöscht' bit on", 0, 0, 0b01, 0, 0, 0b11, false},
      {"'Inaktiv' bit either way", 0, 0, 0b10, 0b01, 0, 0b11, true},
      {"'Inaktiv' with 'Und' off", 0, 0, 0b10, 0b01, 0, 0b01, false},
      {"exactly 5 when or-mask 0", 0, 0, 5, 0, 0, 5, true},
      {"not 7 when or-mask 0", 0, 0, 5, 0, 0, 7, false},
      {"or-mask -1 takes every combination", 0, 0, 0, 0xFFFFFFFF, 0, 0x1234, true},
  };
  for (const Row& row : rows) {
    GraphElement element = makeElement(ElementKind::Linie, {{0, 0}, {10, 0}});
    element.page = row.page;
    element.pageCondition = row.condition;
    element.valueMask = row.valueMask;
    element.orMask = row.orMask;
    EXPECT_EQ(isElementVisible(element, row.shownPage, row.options), row.visible) << row.what;
  }
}

TEST(RotatePoints, QuarterTurnsAreExact) {
  struct Row {
    std::int32_t angle;
    ModelPoint expected;
  };
  // (30, 10) about (10, 0): dx 20, dy 10.
  const Row rows[] = {
      {0, {30, 10}}, {900, {20, -20}}, {1800, {-10, -10}}, {2700, {0, 20}}, {-900, {0, 20}},
  };
  for (const Row& row : rows) {
    std::array<ModelPoint, 1> point{ModelPoint{30, 10}};
    // At 900 an offset (dx, dy) becomes (dy, -dx): (20, 10) turns into (10, -20), and adding the
    // centre gives (20, -20). With y growing downward this is counterclockwise.
    RotatePoints(ElementKind::Frame, point, 10, 0, row.angle);
    EXPECT_EQ(point[0], row.expected) << row.angle;
  }
}

TEST(RotatePoints, OtherAnglesTruncateTowardZero) {
  std::array<ModelPoint, 2> points{ModelPoint{100, 0}, ModelPoint{0, 0}};
  RotatePoints(ElementKind::Linie, points, 0, 0, 450);
  EXPECT_EQ(points[0], (ModelPoint{70, -70}));
  EXPECT_EQ(points[1], (ModelPoint{0, 0}));  // the centre stays
}

TEST(RotatePoints, TurnsAsManyPointsAsTheKindHas) {
  const ModelPoint start[4] = {{10, 0}, {20, 0}, {30, 0}, {40, 0}};
  struct Row {
    std::uint8_t kind;
    int turned;
  };
  const Row rows[] = {{ElementKind::Frame, 1},   {ElementKind::Linie, 2},  {ElementKind::Dreieck, 3},
                      {ElementKind::Viereck, 4}, {ElementKind::Bezier, 4}, {ElementKind::Kontakt, 2}};
  for (const Row& row : rows) {
    std::array<ModelPoint, 4> points{start[0], start[1], start[2], start[3]};
    RotatePoints(row.kind, points, 0, 0, 1800);
    for (int index = 0; index < 4; ++index) {
      // A half turn about the origin negates x; points past the kind's count must keep their start
      // value.
      const ModelPoint expected = index < row.turned ? ModelPoint{-start[index].x, 0} : start[index];
      EXPECT_EQ(points[static_cast<std::size_t>(index)], expected) << int(row.kind) << " point " << index;
    }
  }
}

TEST(RotatePoints, ExpandsATextBoxIntoFourCornersEvenUnturned) {
  std::array<ModelPoint, 4> box{ModelPoint{0, 0}, ModelPoint{30, 10}, ModelPoint{99, 99}, ModelPoint{99, 99}};
  // The box comes in as two opposite corners, and the (99, 99) slots are overwritten. The far
  // corner moves from slot 1 to slot 2, so a second call on the result would read (30, 0) as the
  // far corner and flatten the box.
  RotatePoints(ElementKind::Text, box, 0, 0, 0);
  EXPECT_EQ(box, (std::array<ModelPoint, 4>{ModelPoint{0, 0}, {30, 0}, {30, 10}, {0, 10}}));

  std::array<ModelPoint, 4> turned{ModelPoint{0, 0}, ModelPoint{30, 10}, ModelPoint{}, ModelPoint{}};
  RotatePoints(ElementKind::Text, turned, 0, 0, 900);
  EXPECT_EQ(turned, (std::array<ModelPoint, 4>{ModelPoint{0, 0}, {0, -30}, {10, -30}, {10, 0}}));

  // Too short an array for the four corners: left alone, never overrun.
  std::array<ModelPoint, 2> shortBox{ModelPoint{0, 0}, ModelPoint{30, 10}};
  RotatePoints(ElementKind::Text, shortBox, 0, 0, 900);
  EXPECT_EQ(shortBox[1], (ModelPoint{30, 10}));
}

TEST(RotatePoints, SaturatesInsteadOfOverflowing) {
  std::array<ModelPoint, 1> point{ModelPoint{2000000000, 0}};
  // The offset is 4000000000 and the half turn asks for x = -6000000000, so both need more than 32
  // bits before the result is clamped.
  RotatePoints(ElementKind::Frame, point, -2000000000, 0, 1800);
  EXPECT_EQ(point[0], (ModelPoint{kMinCoordinate, 0}));

  std::array<ModelPoint, 1> far{ModelPoint{kMaxCoordinate, kMaxCoordinate}};
  // Both offsets span the whole range and add up in x to about 1.41 times that span, which ends
  // above the maximum.
  RotatePoints(ElementKind::Frame, far, kMinCoordinate, kMinCoordinate, 450);
  EXPECT_EQ(far[0].x, kMaxCoordinate);
}

TEST(PlacedElementGeometry, TurnsMirrorsAndScalesPoints) {
  struct Row {
    const char* what;
    ModelPoint from;
    ModelPoint to;
    std::uint8_t orientation;
    float scale;
    Points expected;
  };
  // Codes 1, 2 and 4 are one, two and three quarter turns, and a quarter turn takes (x, y) to (-y,
  // x). The order of steps matters: (10, 20) turns to (-20, 10), mirrors to (20, 10) and scales to
  // (30, 15), whereas mirroring first would end at (-30, -15).
  const Row rows[] = {
      {"unchanged", {0, 0}, {100, 0}, 0, 1.0f, {{0, 0}, {100, 0}}},
      {"quarter turn", {0, 0}, {100, 0}, 1, 1.0f, {{0, 0}, {0, 100}}},
      {"quarter turn, y mirrored", {0, 0}, {100, 0}, 1 | kMirrorY, 1.0f, {{0, 0}, {0, -100}}},
      {"half turn, half size", {0, 0}, {100, 0}, 2, 0.5f, {{0, 0}, {-50, 0}}},
      {"three quarter turns", {0, 0}, {100, 0}, 4, 1.0f, {{0, 0}, {0, -100}}},
      {"x mirrored", {0, 0}, {100, 0}, kMirrorX, 1.0f, {{0, 0}, {-100, 0}}},
      {"turn, then mirror, then scale", {10, 20}, {110, 20}, 1 | kMirrorX, 1.5f, {{30, 15}, {30, 165}}},
      {"truncates toward zero", {7, -7}, {-7, 7}, 0, 0.5f, {{3, -3}, {-3, 3}}},
  };
  for (const Row& row : rows) {
    const GraphElement line = makeElement(ElementKind::Linie, {row.from, row.to});
    const PlacedElement placed = PlacedElementGeometry(&line, row.orientation, row.scale, 0);
    EXPECT_EQ(firstPoints(placed, 2), row.expected) << row.what;
    EXPECT_EQ(placed.kind, ElementKind::Linie);
  }
}

TEST(PlacedElementGeometry, AddsThePageOffsetOnPagesAboveZero) {
  GraphElement line = makeElement(ElementKind::Linie, {{0, 0}, {10, 0}});
  line.pageStepX = 50;
  line.pageStepY = -5;
  line.page = 1;
  line.pageCondition = kPageFromOnwards;
  // Page 2 times the step (50, -5) shifts by (100, -10). Page -1 adds nothing; multiplying it in
  // would shift by (-50, 5).
  EXPECT_EQ(firstPoints(PlacedElementGeometry(&line, 0, 1.0f, 2), 2), (Points{{100, -10}, {110, -10}}));
  EXPECT_EQ(firstPoints(PlacedElementGeometry(&line, 0, 1.0f, 0), 2), (Points{{0, 0}, {10, 0}}));
  EXPECT_EQ(firstPoints(PlacedElementGeometry(&line, 0, 1.0f, -1), 2), (Points{{0, 0}, {10, 0}}));
  // The offset is added before turning.
  EXPECT_EQ(firstPoints(PlacedElementGeometry(&line, 1, 1.0f, 2), 2), (Points{{10, 100}, {10, 110}}));
  const PlacedElement placed = PlacedElementGeometry(&line, 0, 1.0f, 2);
  EXPECT_EQ(placed.page, 1);
  EXPECT_EQ(placed.pageCondition, kPageFromOnwards);
}

TEST(PlacedElementGeometry, HandlesThePointsOfItsKindOnly) {
  // The triangle's fourth point (4, 0) lies past its kind's count, so that slot of the result
  // stays zero.
  const GraphElement triangle = makeElement(ElementKind::Dreieck, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  EXPECT_EQ(PlacedElementGeometry(&triangle, 2, 1.0f, 0).points,
            (std::array<ModelPoint, 4>{ModelPoint{-1, 0}, {-2, 0}, {-3, 0}, {0, 0}}));
  const GraphElement quad = makeElement(ElementKind::Viereck, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  EXPECT_EQ(PlacedElementGeometry(&quad, 2, 1.0f, 0).points,
            (std::array<ModelPoint, 4>{ModelPoint{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}}));
  const PlacedElement none = PlacedElementGeometry(nullptr, 1, 1.0f, 0);
  EXPECT_EQ(none.points, (std::array<ModelPoint, 4>{}));
  EXPECT_EQ(none.kind, 0);
}

TEST(PlacedElementGeometry, KeepsUprightTextsReadable) {
  struct Row {
    const char* what;
    std::uint32_t flags;
    std::uint8_t orientation;
    Points expected;
    std::uint8_t alignment;
  };
  // Frame (10, 20) to (40, 30): 30 wide, 10 high, left-aligned.
  const Row rows[] = {
      {"upright, unchanged", 0, 0, {{10, 20}, {40, 30}}, 0},
      {"upright, x mirrored: extends left", 0, kMirrorX, {{-40, 20}, {-10, 30}}, 2},
      {"upright, y mirrored: extends up", 0, kMirrorY, {{10, -30}, {40, -20}}, 0},
      {"upright, quarter turn", 0, 1, {{-50, 10}, {-20, 20}}, 0},
      {"upright, half turn", 0, 2, {{-40, -30}, {-10, -20}}, 2},
      {"upright, three quarter turns", 0, 4, {{20, -20}, {50, -10}}, 0},
      {"upright, half turn, x mirrored", 0, 2 | kMirrorX, {{10, -30}, {40, -20}}, 0},
      {"turning, unchanged", kTextTurnsWithSymbol, 0, {{10, 20}, {40, 30}}, 0},
      {"turning, x mirrored", kTextTurnsWithSymbol, kMirrorX, {{-40, 20}, {-10, 30}}, 2},
      {"turning, both mirrored", kTextTurnsWithSymbol, kMirrorX | kMirrorY, {{-10, -20}, {20, -10}}, 0},
      {"turning, quarter turn, y mirrored", kTextTurnsWithSymbol, 1 | kMirrorY, {{-20, -40}, {10, -30}}, 2},
  };
  for (const Row& row : rows) {
    // Each expected frame stays 30 wide and 10 high with its smaller corner first, whatever the
    // turn. With x mirrored, the anchor (10, 20) moves to (-10, 20), the frame runs left from
    // there to -40, and the alignment changes from 0 to 2. An upright quarter turn also puts the
    // frame left of its anchor, yet keeps alignment 0, so position alone doesn't tell the
    // alignment.
    const GraphElement text = makeText({10, 20}, {40, 30}, row.flags, 0);
    const PlacedElement placed = PlacedElementGeometry(&text, row.orientation, 1.0f, 0);
    EXPECT_EQ(firstPoints(placed, 2), row.expected) << row.what;
    EXPECT_EQ(placed.alignment, row.alignment) << row.what;
  }
}

TEST(PlacedElementGeometry, ScalesATextFrameFromItsAnchor) {
  // Sides of 31 and 11 halve to fractions, so the far corner shows the cut: 20.5 becomes 20 and
  // 15.5 becomes 15.
  const GraphElement text = makeText({10, 20}, {41, 31}, 0, 1);
  const PlacedElement placed = PlacedElementGeometry(&text, 0, 0.5f, 0);
  EXPECT_EQ(firstPoints(placed, 2), (Points{{5, 10}, {20, 15}}));  // 5 + 15.5, 10 + 5.5
  EXPECT_EQ(placed.alignment, 1);
}

TEST(ScaleGraphElement, ScalesThePointsOfItsKindAboutTheCentre) {
  GraphElement line = makeElement(ElementKind::Linie, {{10, 10}, {30, 20}, {99, 99}});
  // Each point moves to centre + offset * factor: (30, 20) gives 10 + 20 * 2 = 50 and 10 + 10 * 3
  // = 40. The third point is past a line's two and keeps (99, 99).
  ScaleGraphElement(&line, 10, 10, 2.0f, 3.0f, nullptr, false);
  EXPECT_EQ(elementPoints(line), (std::array<ModelPoint, 4>{ModelPoint{10, 10}, {50, 40}, {99, 99}, {0, 0}}));

  GraphElement negative = makeElement(ElementKind::Linie, {{-5, 0}, {5, 0}});
  ScaleGraphElement(&negative, 0, 0, 1.5f, 1.0f, nullptr, false);
  EXPECT_EQ(elementPoints(negative)[0], (ModelPoint{-7, 0}));  // -7.5 truncated toward zero
  EXPECT_EQ(elementPoints(negative)[1], (ModelPoint{7, 0}));

  GraphElement reference = makeElement(ElementKind::Referenz, {{10, 0}, {10, 0}});
  // A Referenz scales its first point only, so two equal points end up different.
  ScaleGraphElement(&reference, 0, 0, 2.0f, 2.0f, nullptr, false);
  EXPECT_EQ(elementPoints(reference)[0], (ModelPoint{20, 0}));
  EXPECT_EQ(elementPoints(reference)[1], (ModelPoint{10, 0}));

  GraphElement title = makeElement(ElementKind::Titelposition, {{10, 0}, {10, 0}});
  // For a Titelposition not even the first point moves.
  ScaleGraphElement(&title, 0, 0, 2.0f, 2.0f, nullptr, false);
  EXPECT_EQ(elementPoints(title)[0], (ModelPoint{10, 0}));

  GraphElement quad = makeElement(ElementKind::Viereck, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  ScaleGraphElement(&quad, 0, 0, 2.0f, 2.0f, nullptr, false);
  EXPECT_EQ(elementPoints(quad), (std::array<ModelPoint, 4>{ModelPoint{2, 2}, {4, 4}, {6, 6}, {8, 8}}));
}

TEST(ScaleGraphElement, KeepsATurnedTextTurned) {
  GraphElement text = makeText({0, 0}, {30, 10}, 0, 0, 900);
  // The frame is stored unturned beside its angle, so its corners scale as they stand and the
  // angle must stay 900.
  ScaleGraphElement(&text, 0, 0, 2.0f, 2.0f, nullptr, false);
  EXPECT_EQ(elementPoints(text)[0], (ModelPoint{0, 0}));
  EXPECT_EQ(elementPoints(text)[1], (ModelPoint{60, 20}));
  EXPECT_EQ(text.text.angle, 900);
}

TEST(ScaleGraphElement, RecordsThePointsForUndo) {
  Blattdefinition sheet;
  TUndo undo;
  undo.SelectHistory(&sheet, false);
  GraphElement line = makeElement(ElementKind::Linie, {{10, 10}, {30, 20}});
  // The group encloses the scaling, and a single Undo then brings back both points.
  undo.Group(true);
  ScaleGraphElement(&line, 0, 0, 2.0f, 2.0f, &undo, true);
  undo.Group(false);
  EXPECT_EQ(elementPoints(line)[1], (ModelPoint{60, 40}));
  undo.Undo();
  EXPECT_EQ(elementPoints(line)[0], (ModelPoint{10, 10}));
  EXPECT_EQ(elementPoints(line)[1], (ModelPoint{30, 20}));

  // Without the record flag nothing enters the history.
  const std::size_t entries = undo.currentEntryCount();
  // The undo above left (30, 20), so this call doubles it again; the history is passed, but the
  // flag decides whether it is used.
  ScaleGraphElement(&line, 0, 0, 2.0f, 2.0f, &undo, false);
  EXPECT_EQ(undo.currentEntryCount(), entries);
  EXPECT_EQ(elementPoints(line)[1], (ModelPoint{60, 40}));
}

}  // namespace
}  // namespace kd::test
