/*
 * Checks whether a mouse point counts as lying on a single drawn element, for a given tolerance
 * and shown page. A small builder turns plain coordinates into a stored record, and the tests pass
 * such records straight to the hit test, so no sheet or list is involved. One table covers the
 * outline rule of the element kinds, a second test covers the shifted copy and side faces of
 * shapes, and a third covers the page condition. Page -1 is passed wherever the page must not
 * influence the result.
 */
#include "geometry/graph_element_hit_test.h"

#include <gtest/gtest.h>

#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Writes the shape points for whatever kind is asked for. Kind-specific values such as a text
// angle, a side flag or a page therefore have to be set on the returned record afterwards.
GraphElementStored element(std::uint8_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t x3 = 0, std::int32_t y3 = 0, std::int32_t x4 = 0, std::int32_t y4 = 0) {
  GraphElementStored result;
  result.kind = kind;
  result.x1 = x1;
  result.y1 = y1;
  result.x2 = x2;
  result.y2 = y2;
  result.shape.x3 = x3;
  result.shape.y3 = y3;
  result.shape.x4 = x4;
  result.shape.y4 = y4;
  return result;
}

struct HitCase {
  const char* name;
  GraphElementStored element;
  std::int32_t x;
  std::int32_t y;
  std::int32_t tolerance;
  bool hit;
};

TEST(HitTestGraphElement, TestsEachKindByItsShape) {
  GraphElementStored turned = element(ElementKind::Text, 100, 100, 200, 120);
  turned.text.angle = 900;
  // The centre of the unturned box, (150, 110), lies (50, 10) from p0. An eighth of a turn takes
  // it to about (142, 72), which is the point the 450 row expects to hit.
  GraphElementStored slanted = element(ElementKind::Text, 100, 100, 200, 120);
  slanted.text.angle = 450;
  // Across a line the tolerance is inclusive, along it exclusive: with tolerance 3, (50, 3) hits
  // but (103, 0) misses. The contact rows compare a squared distance with 81: 36 + 36 = 72 is in,
  // 64 + 64 = 128 is out. A curve counts by the hull of its four points, since (90, 10) hits
  // although the curve itself gets no further than x 75.
  const HitCase cases[] = {
      {"frame inside", element(ElementKind::Frame, 10, 10, 50, 30), 30, 20, 0, true},
      {"frame border", element(ElementKind::Frame, 10, 10, 50, 30), 50, 30, 0, true},
      {"frame outside", element(ElementKind::Frame, 10, 10, 50, 30), 51, 20, 0, false},
      {"text box reversed corners", element(ElementKind::Textbox, 50, 30, 10, 10), 10, 10, 0, true},
      {"group box", element(ElementKind::Gruppenauswahl, 0, 0, 10, 10), 11, 5, 0, false},
      {"unturned text", element(ElementKind::Text, 100, 100, 200, 120), 200, 120, 0, true},
      {"title position 40 x 20", element(ElementKind::Titelposition, 0, 0, 0, 0), 40, 20, 0, true},
      {"value position beyond", element(ElementKind::Wertposition, 0, 0, 0, 0), 41, 10, 0, false},
      {"flat line on it", element(ElementKind::Linie, 0, 0, 100, 0), 50, 3, 3, true},
      {"flat line too far", element(ElementKind::Linie, 0, 0, 100, 0), 50, 4, 3, false},
      {"flat line past the end within tolerance", element(ElementKind::Linie, 0, 0, 100, 0), 102, 0, 3, true},
      {"flat line end plus tolerance is out", element(ElementKind::Linie, 0, 0, 100, 0), 103, 0, 3, false},
      {"steep line interpolates x", element(ElementKind::Linie, 0, 0, 10, 100), 5, 50, 0, true},
      {"steep line off", element(ElementKind::Linie, 0, 0, 10, 100), 7, 50, 1, false},
      {"point line", element(ElementKind::Linie, 5, 5, 5, 5), 5, 5, 1, true},
      {"contact within 81", element(ElementKind::Kontakt, 0, 0, 0, 40), 6, -6, 0, true},
      {"contact corner at 8,8 is out", element(ElementKind::Kontakt, 0, 0, 100, 0), 8, -8, 0, false},
      {"contact along its line", element(ElementKind::Kontakt, 0, 0, 0, 40), 1, 30, 1, true},
      {"reference point has no line", element(ElementKind::Referenz, 0, 0, 0, 40), 0, 30, 1, false},
      {"ellipse inside", element(ElementKind::Ellipse, 0, 0, 100, 50), 50, 1, 0, true},
      {"ellipse corner", element(ElementKind::Ellipse, 0, 0, 100, 50), 5, 5, 0, false},
      {"ellipse of width 0", element(ElementKind::Ellipse, 10, 0, 10, 50), 10, 30, 0, true},
      {"triangle inside", element(ElementKind::Dreieck, 0, 0, 100, 0, 0, 100), 20, 20, 0, true},
      {"triangle outside", element(ElementKind::Dreieck, 0, 0, 100, 0, 0, 100), 60, 60, 0, false},
      {"rectangle second half", element(ElementKind::Viereck, 0, 0, 100, 0, 100, 100, 0, 100), 10, 90, 0, true},
      {"curve hull", element(ElementKind::Bezier, 0, 0, 100, 0, 100, 100, 0, 100), 90, 10, 0, true},
      // Turned about p0: (dx, dy) goes to (dy, -dx), the box to 100..120 x 0..100.
      {"text turned 900", turned, 110, 50, 0, true},
      {"text turned 900 not its unturned box", turned, 190, 110, 0, false},
      {"text turned 450", slanted, 142, 72, 0, true},
      {"text turned 450 not its unturned box", slanted, 150, 110, 0, false},
      {"kind above 14", element(15, 0, 0, 100, 100), 50, 50, 0, false},
  };
  for (const HitCase& row : cases) {
    EXPECT_EQ(HitTestGraphElement(row.x, row.y, row.element, row.tolerance, -1), row.hit) << row.name;
  }
}

TEST(HitTestGraphElement, TestsTheDepthCopyAndTheChosenSideFaces) {
  test::ScriptedUiServices ui;
  GraphElementStored ellipse = element(ElementKind::Ellipse, 0, 0, 20, 20);
  // Shifts the copy by 100 to the right, so its centre is at (110, 10). The point (60, 10) lies in
  // the gap between both ellipses and must miss.
  ellipse.shape.drawValue32 = 100;
  EXPECT_TRUE(HitTestGraphElement(110, 10, ellipse, 0, -1));
  EXPECT_FALSE(HitTestGraphElement(60, 10, ellipse, 0, -1));

  // The offset (20, -20) alone does not make (50, -10) a hit, although the square moved by it
  // would cover that point. Only the flag for the side face does: at y -10 that face spans x 10 to
  // 110.
  GraphElementStored box = element(ElementKind::Viereck, 0, 0, 100, 0, 100, 100, 0, 100);
  box.shape.drawValue32 = 20;
  box.shape.drawValue36 = -20;
  // The face of edge p0-p1 (bit 0) runs up to y -20.
  EXPECT_FALSE(HitTestGraphElement(50, -10, box, 0, -1));
  box.shape.sides = 0x01;
  EXPECT_TRUE(HitTestGraphElement(50, -10, box, 0, -1));
  EXPECT_TRUE(ui.beeps().empty());
  // A damaged side-flag byte beeps and counts with its low five bits.
  box.shape.sides = 0x21;
  // 0x21 masked to its low five bits is 0x01, so the same face is tested as before.
  EXPECT_TRUE(HitTestGraphElement(50, -10, box, 0, -1));
  EXPECT_EQ(ui.beeps().size(), 1U);
}

TEST(HitTestGraphElement, ShowsElementsOfOtherPagesByTheirCondition) {
  struct PageCase {
    std::int16_t condition;
    std::int32_t page;
    bool hit;
  };
  // With the element on page 2, condition 0 shows it on page 2 only, 1 from page 2 onwards and 2
  // up to page 2. Page -1 switches the check off for all three.
  const PageCase cases[] = {
      {1, 0, false}, {1, 1, false}, {1, 2, true},  {1, 3, true},  {2, 0, true},
      {2, 1, true},  {2, 2, true},  {2, 3, false}, {0, 0, false}, {0, 1, false},
      {0, 2, true},  {0, 3, false}, {0, -1, true}, {1, -1, true}, {2, -1, true},
  };
  for (const PageCase& row : cases) {
    GraphElementStored frame = element(ElementKind::Frame, 0, 0, 10, 10);
    frame.page = 2;
    frame.pageCondition = row.condition;
    EXPECT_EQ(HitTestGraphElement(5, 5, frame, 0, row.page), row.hit)
        << "condition " << row.condition << " page " << row.page;
  }
  // With page and condition left at their defaults, the element is also found while page 3 is
  // shown.
  GraphElementStored common = element(ElementKind::Frame, 0, 0, 10, 10);
  EXPECT_TRUE(HitTestGraphElement(5, 5, common, 0, 3));
}

}  // namespace
}  // namespace kd
