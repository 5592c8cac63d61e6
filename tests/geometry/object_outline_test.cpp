/*
 * Checks the four device points that ObjectOutline yields for placed symbols, sheet objects,
 * graphic elements and labels. The fixture builds a project with one installation and one sheet,
 * and its helpers pass an object's address with a matching kind to ObjectOutline. The expected
 * corners are exact integers, so a changed margin, rounding or corner order fails a test. Status
 * texts reach a recording observer through the editor state, which lets a test check them next to
 * the geometry.
 */
#include "geometry/object_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry_test_support.h"

namespace kd::test {
namespace {

// Keeps the texts in call order together with their panel number, so a missing, extra or
// misdirected report shows up in one comparison.
struct StatusRecorder : EditorWindowObserver {
  std::vector<std::pair<int, std::string>> texts;
  void ShowStatusText(int panel, const std::string& text) override { texts.emplace_back(panel, text); }
};

OutlinePoints quad(DevicePoint a, DevicePoint b, DevicePoint c, DevicePoint d) {
  return OutlinePoints{a, b, c, d};
}

class ObjectOutlines : public ::testing::Test {
 protected:
  // The order matters: the project must exist before an installation can be added to it, and the
  // sheet needs that installation.
  ObjectOutlines() {
    state.project = std::make_unique<Projektdefinition>();
    installation = addInstallation(*state.project);
    sheet = addSheet(*installation);
    state.currentInstallation = installation;
    state.currentSheet = sheet;
    state.window = &status;
  }

  // Starts from fresh points on every call, so nothing carries over from an earlier outline. It
  // therefore can't show whether a call left its points alone; a test for that has to call
  // ObjectOutline with points of its own.
  OutlinePoints outline(int kind, const void* object, std::int32_t page = 0, bool showName = false) {
    OutlinePoints points{};
    ObjectOutline(state, kind, object, showName, page, view, metrics, points);
    return points;
  }
  // The element is moved into a new node of the sheet, so a caller that needs it again must pass a
  // clone.
  OutlinePoints outlineOf(GraphElement element, std::int32_t page = 0) {
    GraphListNode* node = addGraphic(*sheet, std::move(element), false);
    return outline(kOutlineGraphicNode, node, page);
  }
  static std::unique_ptr<Blattobjekt> object(std::uint8_t type, std::int32_t x, std::int32_t y) {
    auto created = std::make_unique<Blattobjekt>();
    created->type = type;
    created->x = x;
    created->y = y;
    return created;
  }

  EditorState state;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  StatusRecorder status;
  ViewMapping view;
  FixedTextMetrics metrics{254, 50};  // 254 dpi: one display pixel is 0.1 mm
};

TEST_F(ObjectOutlines, MapSheetUnitsThroughZoomScrollAndOrigin) {
  view = ViewMapping{2.0f, 10, 20, 5, 7};
  SymbolListendefinition placed;
  placed.x = 100;
  placed.y = 50;
  placed.bounds[0] = -10;
  placed.bounds[1] = -5;
  placed.bounds[2] = 30;
  placed.bounds[3] = 15;
  // Left edge: (100 - 10) * 2 - 10 + 5 = 175. Top edge: (50 - 5) * 2 - 20 + 7 = 77.
  EXPECT_EQ(outline(kOutlinePlacedSymbol, &placed), quad({175, 77}, {255, 77}, {255, 117}, {175, 117}));
  EXPECT_EQ(view.map(-3, 0), (DevicePoint{-11, -13}));
}

TEST_F(ObjectOutlines, SheetObjectsByType) {
  auto terminal = object(SheetObjectType::TerminalPoint, 100, 50);
  EXPECT_EQ(outline(kOutlineSheetObject, terminal.get()), quad({91, 41}, {109, 41}, {109, 59}, {91, 59}));

  auto busbar = object(SheetObjectType::BusbarPoint, 100, 50);
  busbar->busbar.length = 400;
  EXPECT_EQ(outline(kOutlineSheetObject, busbar.get()), quad({99, 47}, {501, 47}, {501, 53}, {99, 53}));

  auto marker = object(SheetObjectType::CrossReference, 100, 100);
  // A triangle has only three corners, so the fourth point repeats the third. The tip lies 28
  // right of x and the base 2 left of it.
  EXPECT_EQ(outline(kOutlineSheetObject, marker.get()), quad({98, 90}, {128, 100}, {98, 110}, {98, 110}));
  marker->crossReference.direction = 1;
  EXPECT_EQ(outline(kOutlineSheetObject, marker.get()), quad({126, 90}, {96, 100}, {126, 110}, {126, 110}));
  marker->crossReference.direction = 0;
  // Angles count tenths of a degree: 900 is a quarter turn, which puts the tip 28 above the point
  // at y 72.
  marker->crossReference.angle = 900;
  EXPECT_EQ(outline(kOutlineSheetObject, marker.get()), quad({90, 102}, {100, 72}, {110, 102}, {110, 102}));

  sheet->contactMirrorY = 500;
  auto mirror = object(SheetObjectType::ContactMirror, 200, 0);
  mirror->mirror.height = 60;
  // The vertical position comes from the sheet's contactMirrorY: the top is 500 - 17 = 483 and the
  // bottom 483 + 60 = 543.
  EXPECT_EQ(outline(kOutlineSheetObject, mirror.get()), quad({145, 483}, {255, 483}, {255, 543}, {145, 543}));
}

TEST_F(ObjectOutlines, GraphicElementsByKind) {
  EXPECT_EQ(outlineOf(makeElement(ElementKind::Linie, {{0, 0}, {100, 0}})),
            quad({-1, -7}, {101, -7}, {101, 7}, {-1, 7}));
  // The corners follow the curve's points in the order first, third, fourth, second, each pushed
  // outwards by 1 in x and y.
  EXPECT_EQ(outlineOf(makeElement(ElementKind::Bezier, {{0, 0}, {30, -20}, {10, 40}, {50, 10}})),
            quad({-1, -1}, {9, 41}, {51, 11}, {31, -21}));
  // Three points have to fill four corners, so the first one gives two: (0, 0) becomes both (0,
  // -1) and (-1, 0).
  EXPECT_EQ(outlineOf(makeElement(ElementKind::Dreieck, {{0, 0}, {100, 0}, {0, 100}})),
            quad({0, -1}, {101, 0}, {0, 101}, {-1, 0}));
  EXPECT_EQ(outlineOf(makeElement(ElementKind::Ellipse, {{10, 20}, {50, 60}})),
            quad({7, 17}, {53, 17}, {53, 63}, {7, 63}));
  EXPECT_EQ(outlineOf(makeText({0, 0}, {100, 20}, 2, 0, 900)), quad({-1, 1}, {-1, -101}, {21, -101}, {21, 1}));
  // The box reaches 8 behind the first point and 8 to both sides, but ends flush with the second
  // point.
  EXPECT_EQ(outlineOf(makeContact({0, 0}, {0, 30})), quad({-8, -8}, {8, -8}, {8, 30}, {-8, 30}));
  EXPECT_EQ(outlineOf(makeContact({0, 0}, {-30, 0})), quad({8, -8}, {-30, -8}, {-30, 8}, {8, 8}));
  EXPECT_EQ(outlineOf(makeElement(ElementKind::Referenz, {{50, 50}})), quad({42, 42}, {58, 42}, {58, 58}, {42, 58}));
  EXPECT_EQ(outlineOf(makeElement(ElementKind::Gruppenauswahl, {{0, 0}, {10, 10}})),
            quad({-2, -2}, {12, -2}, {12, 12}, {-2, 12}));
}

TEST_F(ObjectOutlines, GraphicElementsMoveByTheirPageOffsetFromPageOne) {
  GraphElement title = makeElement(ElementKind::Titelposition, {{10, 10}});
  title.pageStepX = 100;
  title.pageStepY = -5;
  // Page 2 shifts by twice the step, 200 and -10, so the left edge 8 becomes 208 and the top 8
  // becomes -2.
  EXPECT_EQ(outlineOf(title.clone(), 2), quad({208, -2}, {252, -2}, {252, 22}, {208, 22}));
  EXPECT_EQ(outlineOf(std::move(title), 0), quad({8, 8}, {52, 8}, {52, 32}, {8, 32}));
}

TEST_F(ObjectOutlines, ShowTheElementKindNameInPanelOne) {
  GraphListNode* node = addGraphic(*sheet, makeElement(ElementKind::Textbox, {{0, 0}, {10, 10}}), false);
  outline(kOutlineGraphicNode, node, 0, true);
  auto terminal = object(SheetObjectType::TerminalPoint, 0, 0);
  outline(kOutlineSheetObject, terminal.get(), 0, true);
  outline(kOutlineGraphicNode, node, 0, false);
  // The sheet object reports an empty text, and the last call, with showName false, adds no entry.
  const std::vector<std::pair<int, std::string>> expected{{1, "Textbox"}, {1, ""}};
  EXPECT_EQ(status.texts, expected);
}

TEST_F(ObjectOutlines, OtherKindsAndEmptyNodesLeaveThePointsUnchanged) {
  // Four distinct points make any write visible, including one that would only zero them.
  const OutlinePoints before = quad({1, 2}, {3, 4}, {5, 6}, {7, 8});
  OutlinePoints points = before;
  auto reserved = object(3, 100, 100);
  ObjectOutline(state, kOutlineSheetObject, reserved.get(), false, 0, view, metrics, points);
  ObjectOutline(state, 2, reserved.get(), false, 0, view, metrics, points);
  ObjectOutline(state, kOutlineGraphicNode, sheet->graphics, false, 0, view, metrics, points);
  ObjectOutline(state, kOutlinePlacedSymbol, nullptr, false, 0, view, metrics, points);
  EXPECT_EQ(points, before);
}

TEST_F(ObjectOutlines, LabelsAreMeasuredWithTheFontOfTheirKind) {
  installation->titleFontSize = 20;       // cell 25, characters 10 wide
  installation->connectionFontSize = 40;  // cell 50, characters 20 wide
  LabelOutlineSource title{"AB", 0, 100, 50, 1, false};
  // Alignment 1 centres the text on x: two characters are 20 wide, so the box runs from 90 to 110.
  EXPECT_EQ(outline(kOutlineLabel, &title), quad({90, 50}, {110, 50}, {110, 75}, {90, 75}));

  LabelOutlineSource upright = title;
  upright.upright = true;
  EXPECT_EQ(outline(kOutlineLabel, &upright), quad({100, 60}, {100, 40}, {125, 40}, {125, 60}));

  LabelOutlineSource connection{"AB", 3, 100, 50, 2, false};  // lifted by 5
  // Alignment 2 ends the text at x: 100 - 2 * 20 = 60.
  EXPECT_EQ(outline(kOutlineLabel, &connection), quad({60, 45}, {100, 45}, {100, 95}, {60, 95}));

  // The second line at two thirds of the height (cell 16, characters 6
  // wide) stacks below a first line taken at 0.8333 of its height, the box
  // lifted by 0.5556 of it.
  LabelOutlineSource twoLines{"AB\nCDEF", 0, 100, 50, 0, false};
  // The wider second line sets the width: 4 * 6 = 24 against 2 * 10 = 20. With fractions dropped,
  // the top is 50 - 13 = 37 and the height 20 + 16 = 36.
  EXPECT_EQ(outline(kOutlineLabel, &twoLines), quad({100, 37}, {124, 37}, {124, 73}, {100, 73}));
}

}  // namespace
}  // namespace kd::test
