/*
 * Checks how graph elements turn into drawing calls, by painting them on a canvas that records
 * operations instead of showing them. A typical test builds an element with the small helpers,
 * picks a canvas role, sheet kind and scale in the fixture, draws, and compares the recorded pens,
 * brushes, points and texts with literal values. Two pure functions, the text angle and the
 * picture fit, are called directly without a canvas. Records pile up until they are cleared or the
 * canvas is replaced, so a test that draws repeatedly has to do one of these or pick out the
 * newest record.
 */
#include "render/graph_elements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/element_transform.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/jpeg_picture.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/string_list.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"

namespace kd {
namespace {

// The three channels are equal, so the value reads the same in either byte order. Other literals
// here are COLORREF values with red in the low byte: 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kGrey = 0x808080;

// Fills the coordinates in the fixed order x1, y1, x2, y2, x3, y3, x4, y4 and leaves those not
// given at their defaults. At most eight values may be passed, since the loop has no bound of its
// own and a ninth would index past the pointer array.
GraphElement shape(std::uint8_t kind, std::initializer_list<int> points) {
  GraphElement element;
  element.kind = kind;
  // With all bits set here and no value mask, the element shows whatever the options are, so tests
  // about other things need not care about visibility.
  element.orMask = 0xFFFFFFFF;
  std::int32_t* fields[8] = {&element.x1,       &element.y1,       &element.x2,       &element.y2,
                             &element.shape.x3, &element.shape.y3, &element.shape.x4, &element.shape.y4};
  // The index advances with the values, so {100, 100} sets just x1 and y1, which is all that the
  // reference and title position elements need.
  int i = 0;
  for (int value : points) *fields[i++] = value;
  return element;
}

// The length that SetTextField reports is dropped, because the tests compare the drawn text
// itself.
void setOwnText(GraphElement& element, const char* text) {
  std::int32_t length = 0;
  SetTextField(&element.ownText, text, &length, false);
}

// The corners run clockwise from the top left. The extrusion test relies on this order, because
// its side bits name edges by corner number: corner 3 is the bottom right one.
GraphElement rectangle(int left, int top, int right, int bottom) {
  return shape(ElementKind::Viereck, {left, top, right, top, right, bottom, left, bottom});
}

// The fixed size of 10 is a default for the tests. Those that want the text fitted to its box set
// it back to 0.
GraphElement textElement(int x1, int y1, int x2, int y2) {
  GraphElement element = shape(ElementKind::Text, {x1, y1, x2, y2});
  element.text.fixedSize = 10;
  return element;
}

// Holds one project, one sheet and one canvas, and a context that refers to them through bare
// pointers. A test may change these members freely between draws, as the next draw reads them
// through the context again. Pointers to a test's own locals have to be taken out before the local
// goes.
class GraphElements : public ::testing::Test {
 protected:
  // Starts on a printer canvas and a drawing sheet, where handles, placeholders and other screen
  // aids stay away. A test that wants them has to switch the role or the sheet kind itself.
  GraphElements() {
    services.textReference.display = &metrics;
    services.textReference.screenFont.setName("Arial");
    sheet.kind = SheetKind::Schaltplan;
    context.project = &project;
    context.sheet = &sheet;
    useCanvas(CanvasRole::Printer);
  }

  // Replaces the canvas, which also discards its records, and repoints the context at the new one.
  // Scale and pen width go back to 1, so a test must set its own values after this call, not
  // before.
  void useCanvas(CanvasRole role) {
    canvas = std::make_unique<RecordingCanvas>(role, 96, DeviceSize{1000, 1000}, metrics);
    context.canvas = canvas.get();
    // Kept in step with the role by hand, since the context stores it separately from the canvas.
    // A test that builds its canvas directly has to repeat this.
    context.onScreen = isOnScreenSheet(role) ? 1 : 0;
    context.scale = 1.0F;
    context.penWidth = 1;
  }

  // Draws one element at offset (0, 0). The defaults describe a free, unselected element on page 0
  // with no orientation; symbol offsets need a direct call to DrawGraphElements.
  void draw(const GraphElement& element, std::uint8_t mode = DrawMode::FreeGraphics, bool selected = false,
            std::int32_t page = 0, const ElementSource& source = {}, std::uint8_t orientation = 0) {
    DrawGraphElements(services, &context, &element, 1, mode, 0, 0, source, selected, orientation, 1.0F, page);
  }

  // Returns copies, so a result stays valid after clearRecords or a change of canvas.
  std::vector<CanvasRecord> ops(CanvasOp op) const { return canvas->recordsOf(op); }

  // Joins the text of the TextOut records and gives an empty string when there are none. Text
  // boxes record TextRect instead, so their lines do not appear here.
  std::string drawnText() const {
    std::string text;
    for (const CanvasRecord& record : canvas->recordsOf(CanvasOp::TextOut)) text += record.text;
    return text;
  }

  // Declared before the canvas, which is built with it, and therefore destroyed after it. The text
  // reference in the services points to the same object.
  FixedTextMetrics metrics;
  std::unique_ptr<RecordingCanvas> canvas;
  Projektdefinition project;
  Blattdefinition sheet;
  RenderContext context;
  ElementDrawServices services;
};

TEST_F(GraphElements, DrawsNothingWithoutContextCanvasElementsOrCount) {
  const GraphElement element = rectangle(10, 10, 50, 50);
  DrawGraphElements(services, nullptr, &element, 1, 0, 0, 0, {}, false, 0, 1.0F, 0);
  DrawGraphElements(services, &context, nullptr, 1, 0, 0, 0, {}, false, 0, 1.0F, 0);
  DrawGraphElements(services, &context, &element, 0, 0, 0, 0, {}, false, 0, 1.0F, 0);
  // A copy, so that removing its canvas leaves the fixture's context intact. This last call has no
  // canvas to record on, so what it proves is that the missing pointer is tolerated.
  RenderContext noCanvas = context;
  noCanvas.canvas = nullptr;
  DrawGraphElements(services, &noCanvas, &element, 1, 0, 0, 0, {}, false, 0, 1.0F, 0);
  EXPECT_TRUE(canvas->records().empty());
}

// Draws an element of page 2 on pages 0 to 4 and collects the pages where its polygon appears.
TEST_F(GraphElements, PageConditionDecidesOnWhichPagesAnElementShows) {
  struct Case {
    std::int16_t condition;
    std::vector<int> shownOn;
  };
  // Condition 0 means the element's own page alone, 1 that page and later ones, 2 that page and
  // earlier ones. The value 7 stands for one that is none of these, and the element then shows on
  // all five pages.
  const std::vector<Case> cases{{0, {2}}, {1, {2, 3, 4}}, {2, {0, 1, 2}}, {7, {0, 1, 2, 3, 4}}};
  for (const Case& row : cases) {
    GraphElement element = rectangle(10, 10, 50, 50);
    element.page = 2;
    element.pageCondition = row.condition;
    std::vector<int> shown;
    for (int page = 0; page <= 4; ++page) {
      // Without this, a polygon from an earlier page would count as shown on the later ones too.
      canvas->clearRecords();
      draw(element, DrawMode::Symbol, false, page);
      if (!ops(CanvasOp::Polygon).empty()) shown.push_back(page);
    }
    EXPECT_EQ(shown, row.shownOn) << "condition " << row.condition;
  }
}

// The or mask chooses between two ways of matching. With all its bits set, one option shared with
// the value mask is enough, and an empty value mask matches anything. With none set, the options
// must equal the value mask exactly.
TEST_F(GraphElements, OptionMasksDecideVisibility) {
  struct Case {
    std::uint32_t orMask;
    std::uint32_t valueMask;
    std::int32_t options;
    bool shown;
  };
  // For the value mask 0b101, the options 0b001 share bit 0 and show the element, while 0b010
  // share nothing and hide it. Under a zero or mask, 0b100 against the options 0b101 fails because
  // of the extra bit 0.
  const std::vector<Case> cases{
      {0xFFFFFFFF, 0, 0, true},
      {0xFFFFFFFF, 0, 0b111, true},
      {0xFFFFFFFF, 0b101, 0b001, true},
      {0xFFFFFFFF, 0b101, 0b100, true},
      {0xFFFFFFFF, 0b101, 0b010, false},
      {0, 0b100, 0b100, true},
      {0, 0b100, 0b101, false},
      {0, 0b100, 0, false},
      {0, 0, 0, true},
      {0, 0, 0b1, false},
  };
  for (const Case& row : cases) {
    GraphElement element = rectangle(10, 10, 50, 50);
    element.orMask = row.orMask;
    element.valueMask = row.valueMask;
    context.options = row.options;
    canvas->clearRecords();
    draw(element);
    EXPECT_EQ(!ops(CanvasOp::Polygon).empty(), row.shown) << row.orMask << " " << row.valueMask << " " << row.options;
  }
}

// The element belongs to page 2 but also shows on later pages. In the symbol editor, being drawn
// on page 3 turns both outline and fill grey, although the element has a red fill of its own.
TEST_F(GraphElements, SymbolEditorGreysElementsOfOtherPages) {
  useCanvas(CanvasRole::OffscreenSheet);
  sheet.kind = SheetKind::SymbolEditing;
  GraphElement element = rectangle(10, 10, 50, 50);
  element.shape.colour = 0x0000FF;
  element.page = 2;
  element.pageCondition = kPageFromOnwards;
  draw(element, DrawMode::FreeGraphics, false, 3);
  const CanvasRecord polygon = ops(CanvasOp::Polygon).at(0);
  EXPECT_EQ(polygon.pen.color(), kGrey);
  EXPECT_EQ(polygon.brush.color(), kGrey);
  EXPECT_EQ(polygon.brush.style(), BrushStyle::Solid);

  canvas->clearRecords();
  draw(element, DrawMode::FreeGraphics, false, 2);
  // On its own page the outline is black and the fill is the element's colour: for a closed shape
  // the colour field drives the brush, not the pen.
  EXPECT_EQ(ops(CanvasOp::Polygon).at(0).pen.color(), kBlack);
  EXPECT_EQ(ops(CanvasOp::Polygon).at(0).brush.color(), 0x0000FFU);

  // On a drawing sheet nothing is greyed.
  sheet.kind = SheetKind::Schaltplan;
  canvas->clearRecords();
  draw(element, DrawMode::FreeGraphics, false, 3);
  EXPECT_EQ(ops(CanvasOp::Polygon).at(0).pen.color(), kBlack);
}

// Pen key 1 gives a dashed line without any pen record in the project. The fill colour is set on
// purpose, to show that it is ignored.
TEST_F(GraphElements, DashedFilledRectangleShowsOnlyItsOutline) {
  GraphElement element = rectangle(10, 10, 110, 60);
  element.shape.colour = 0x00FF00;
  element.penKey = 1;
  draw(element);
  EXPECT_TRUE(ops(CanvasOp::Polygon).empty());
  // Four sides drawn solid would need four lines at most, so a larger number shows that they are
  // broken into dashes.
  EXPECT_GT(ops(CanvasOp::LineTo).size(), 4U);
}

// The side faces must come before the shape, which then covers whatever part of them lies under
// it.
TEST_F(GraphElements, ExtrudedRectangleFillsDarkerFacesBeforeTheShape) {
  GraphElement element = rectangle(100, 100, 200, 200);
  element.shape.colour = 0x202020;
  // These two fields are the x and y offset of the extrusion: 10 to the right and 10 up. Corner 3
  // at (200, 200) therefore has its far counterpart at (210, 190).
  element.shape.drawValue32 = 10;
  element.shape.drawValue36 = -10;
  // Bits 1 and 2 choose the edges between corners 2 and 3 and between corners 3 and 4. One face is
  // drawn for each, which makes three polygons with the shape.
  element.shape.sides = 0b0110;
  draw(element);
  const std::vector<CanvasRecord> polygons = ops(CanvasOp::Polygon);
  ASSERT_EQ(polygons.size(), 3U);
  // Edge 3-2, then edge 3-4, in black; then the shape in its own colour.
  EXPECT_EQ(polygons[0].points, (std::vector<DevicePoint>{{200, 200}, {210, 190}, {210, 90}, {200, 100}}));
  EXPECT_EQ(polygons[1].points, (std::vector<DevicePoint>{{200, 200}, {210, 190}, {110, 190}, {100, 200}}));
  // Darkening a colour whose channels are as low as 0x20 ends at zero, not at a wrapped bright
  // value.
  EXPECT_EQ(polygons[0].brush.color(), kBlack);
  EXPECT_EQ(polygons[1].brush.color(), kBlack);
  EXPECT_EQ(polygons[2].brush.color(), 0x202020U);
  EXPECT_EQ(polygons[2].points.size(), 4U);
}

// No colour is set, so the triangle itself gets a clear brush, while its side face is still filled
// solid. Bit 0 gives one face, hence two polygons in all.
TEST_F(GraphElements, ExtrudedShapeWithoutFillKeepsItsInsideClear) {
  GraphElement element = shape(ElementKind::Dreieck, {100, 100, 200, 100, 150, 50});
  element.shape.drawValue32 = 5;
  element.shape.drawValue36 = 5;
  element.shape.sides = 0b1001;  // bit 3 means nothing for a triangle
  draw(element);
  const std::vector<CanvasRecord> polygons = ops(CanvasOp::Polygon);
  ASSERT_EQ(polygons.size(), 2U);
  EXPECT_EQ(polygons[0].brush.style(), BrushStyle::Solid);
  EXPECT_EQ(polygons[1].brush.style(), BrushStyle::Clear);
  EXPECT_EQ(polygons[1].points.size(), 3U);
}

// Angles are in tenths of a degree. The rows fit these steps: orientation 1 subtracts 900, 2 adds
// 1800 and 4 adds 900; then mirroring in Y takes the angle from 1800 and mirroring in X takes it
// from 3600. So 450 with both mirrors becomes 1350 and then 2250, and -900 mirrored in Y becomes
// 2700.
TEST_F(GraphElements, TextAngleTurnsAndMirrorsWithTheSymbol) {
  struct Case {
    std::int32_t angle;
    std::uint32_t flags;
    std::uint8_t orientation;
    std::int32_t expected;
  };
  const std::vector<Case> cases{
      {0, kTextTurnsWithSymbol, 1, -900},  // no normalisation without a mirror bit
      {0, kTextTurnsWithSymbol, 1 | kMirrorY, 2700},
      {0, kTextTurnsWithSymbol, 4, 900},
      {900, kTextTurnsWithSymbol, 2, 2700},
      {0, kTextTurnsWithSymbol, kMirrorX, 0},  // 3600 becomes 0
      {450, kTextTurnsWithSymbol, kMirrorY | kMirrorX, 2250},
      {900, 0, 1 | kMirrorY, 900},  // does not turn with the symbol
  };
  for (const Case& row : cases) {
    EXPECT_EQ(TextElementAngle(row.angle, row.flags, row.orientation), row.expected)
        << row.angle << " " << int(row.orientation);
  }
}

// The turned-text primitive used to draw every text in the colour of the
// screen font (black); it keeps the colour set on the canvas font now.
TEST_F(GraphElements, FreeTextDrawsItsOwnTextInItsColour) {
  GraphElement element = textElement(100, 100, 300, 150);
  setOwnText(element, "Hallo");
  // Differs from black, so a fall back to the screen font's colour would be noticed.
  element.text.colour = 0x00AA00;
  draw(element);
  EXPECT_EQ(drawnText(), "Hallo");
  EXPECT_EQ(ops(CanvasOp::TextOut).at(0).font.color(), 0x00AA00U);
}

// A text is dropped when its turned box lies wholly beyond an edge of the
// canvas (a text of a fixed size, which can reach past its box, only when the
// text itself cannot reach the canvas); one whose far end turns back over
// the edge is drawn.
TEST_F(GraphElements, TextOutsideTheCanvasIsDropped) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    std::int32_t angle;  // tenths of a degree
    std::int32_t fixedSize;
    bool drawn;
  };
  // The canvas is 1000 by 1000 pixels. In the third row the box starts at y = 1260, but an edge
  // 400 long turned by 45 degrees rises by about 283 and reaches 977, so the text has to be drawn.
  const Case cases[] = {
      {"left, fitted to its box", -300, 100, -100, 150, 0, 0, false},
      {"below, fitted to its box", 100, 1200, 300, 1250, 0, 0, false},
      {"below, turned back over the edge", 100, 1260, 500, 1310, 450, 0, true},
      {"far below, fixed size", 100, 3000, 300, 3050, 0, 10, false},
      {"below, fixed size, reaching past its box over the edge", 100, 1010, 120, 1030, 450, 10, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    canvas->clearRecords();
    GraphElement element = textElement(test.x1, test.y1, test.x2, test.y2);
    element.text.angle = test.angle;
    element.text.fixedSize = test.fixedSize;
    setOwnText(element, "Hallo Welt");
    draw(element);
    // A text is either recorded whole or not at all; it is not cut at the edge of the canvas.
    EXPECT_EQ(drawnText(), test.drawn ? "Hallo Welt" : "");
  }
}

// The fixed size set by textElement does not rescue the text: an empty box width suppresses it
// although the font height does not depend on the box.
TEST_F(GraphElements, TextOfAZeroWidthBoxIsNotDrawn) {
  GraphElement element = textElement(100, 100, 100, 150);
  setOwnText(element, "Hallo");
  draw(element);
  EXPECT_EQ(drawnText(), "");
}

TEST_F(GraphElements, SymbolTextsComeFromFieldsOrAlternativeTexts) {
  GraphDaten drawing;
  // Holds zero-terminated fields one after another. The explicit zero after the last field is
  // kept, and only the terminator that the compiler adds is left out of the copy below.
  const char block[] = "eins\0zwei\0";
  drawing.textBlock.assign(block, block + sizeof block - 1);
  auto* alt = new Alternativtextdefinition;
  // An alternative text is found by two values: its index has to match the element's text number,
  // and its value the alternative chosen by the placed symbol.
  alt->index = 2;
  alt->value = 1;
  SetTextField(&alt->text, "Alternative");
  drawing.altTexts = alt;
  GraphElement element = textElement(100, 100, 300, 150);
  // Fields count from 1, so 2 is "zwei". The alternative text with the same index is not used yet,
  // because the element's flag does not allow it.
  element.text.textNumber = 2;
  draw(element, DrawMode::Symbol, false, 0, ElementSource::ofDrawing(&drawing));
  EXPECT_EQ(drawnText(), "zwei");

  // With alternative texts allowed and a placed symbol choosing alternative 1.
  SymbolListendefinition placed;
  placed.altText = 1;
  context.placedSymbol = &placed;
  element.text.flags = kTextFromAltTexts;
  canvas->clearRecords();
  draw(element, DrawMode::Symbol, false, 0, ElementSource::ofDrawing(&drawing));
  EXPECT_EQ(drawnText(), "Alternative");

  // A field number beyond the block draws nothing; free mode ignores fields.
  element.text.flags = 0;
  element.text.textNumber = 3;
  canvas->clearRecords();
  draw(element, DrawMode::Symbol, false, 0, ElementSource::ofDrawing(&drawing));
  EXPECT_EQ(drawnText(), "");
  // The placed symbol is a local, whereas the context lives on in the fixture, so the pointer is
  // taken out before the local goes.
  context.placedSymbol = nullptr;
}

// In this mode the source is the row's own text list. The text number 4 is looked up there by
// index, without the alternative text flag and without a placed symbol.
TEST_F(GraphElements, MirrorRowTextsAreTheRowsAlternativeTexts) {
  Alternativtextdefinition rowText;
  rowText.index = 4;
  rowText.value = 0;
  SetTextField(&rowText.text, "K1");
  GraphElement element = textElement(100, 100, 300, 150);
  element.text.textNumber = 4;
  draw(element, DrawMode::MirrorRow, false, 0, ElementSource::ofMirrorRow(&rowText));
  EXPECT_EQ(drawnText(), "K1");
}

// While a title block is edited, the variable has to stay readable as typed. On a drawing sheet it
// is replaced, and for the fixture's lone sheet the result is "---".
TEST_F(GraphElements, TitleBlockVariablesAreFilledInOnDrawingSheetsOnly) {
  GraphElement element = textElement(100, 100, 300, 150);
  setOwnText(element, "%Prev");
  sheet.kind = SheetKind::TitleBlockEditing;
  draw(element);
  EXPECT_EQ(drawnText(), "%Prev");
  sheet.kind = SheetKind::Schaltplan;
  canvas->clearRecords();
  draw(element);
  EXPECT_EQ(drawnText(), "---");
}

TEST_F(GraphElements, PenRecordsGiveColourScaledWidthAndStyle) {
  // The element finds this record through its key, 5. The record's width 3 is multiplied by the
  // scale 2 to give 6, just as the line from 10 to 100 becomes 20 to 200.
  auto* pen = new Stiftdefinition;
  pen->key = 5;
  pen->width = 3;
  pen->colour = 0x123456;
  pen->style = 0;
  project.pens = pen;
  context.scale = 2.0F;
  GraphElement element = shape(ElementKind::Linie, {10, 10, 100, 10});
  element.penKey = 5;
  draw(element);
  const CanvasRecord line = ops(CanvasOp::LineTo).at(0);
  EXPECT_EQ(line.pen.color(), 0x123456U);
  EXPECT_EQ(line.pen.width(), 6);
  EXPECT_EQ(line.points, (std::vector<DevicePoint>{{20, 20}, {200, 20}}));
  // LineTo leaves out its end point, as in GDI, so the last pixel is set separately.
  EXPECT_EQ(ops(CanvasOp::SetPixel).at(0).points.at(0), (DevicePoint{200, 20}));

  // A key without a pen draws black at the base width; the line colour
  // field then applies.
  element.penKey = 9;
  element.shape.colour = 0x0000AA;
  // This base width is used as it is: the line below comes out 2 wide, not 4, even though the
  // scale is still 2.
  context.penWidth = 2;
  canvas->clearRecords();
  draw(element);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.color(), 0x0000AAU);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.width(), 2);
  EXPECT_EQ(canvas->pen().width(), 1);  // restored to the width at entry
}

TEST_F(GraphElements, SelectionMarksInBlueOnTheViewAndRedOffScreen) {
  GraphElement element = shape(ElementKind::Linie, {10, 10, 100, 10});
  useCanvas(CanvasRole::SheetView);
  draw(element, DrawMode::FreeGraphics, true);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.color(), 0xFF0000U);
  const std::vector<CanvasRecord> handles = ops(CanvasOp::Rectangle);
  ASSERT_EQ(handles.size(), 2U);
  // A handle is a 7 pixel square around an end point. For (10, 10) it runs from 7 up to, but not
  // including, 14.
  EXPECT_EQ(handles[0].rect, (DeviceRect{7, 7, 14, 14}));
  EXPECT_EQ(handles[1].rect, (DeviceRect{97, 7, 104, 14}));
  EXPECT_EQ(handles[0].pen.color(), kGrey);

  // The new canvas starts without records, so at(0) below is the red line and not the blue one
  // from before.
  useCanvas(CanvasRole::OffscreenSheet);
  draw(element, DrawMode::FreeGraphics, true);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.color(), 0x0000FFU);

  // Symbols and group members get no handles; paper gets no marking.
  useCanvas(CanvasRole::OffscreenSheet);
  draw(element, DrawMode::Symbol, true);
  EXPECT_TRUE(ops(CanvasOp::Rectangle).empty());
  useCanvas(CanvasRole::Printer);
  draw(element, DrawMode::FreeGraphics, true);
  EXPECT_TRUE(ops(CanvasOp::Rectangle).empty());
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.color(), kBlack);
}

// Without its circle bit the circle is a screen aid, so on paper just the line remains, starting
// right at the contact point.
TEST_F(GraphElements, ContactCircleIsScreenOnlyUnlessItBelongsToTheDrawing) {
  GraphElement contact = shape(ElementKind::Kontakt, {100, 100, 100, 150});
  draw(contact);
  EXPECT_TRUE(ops(CanvasOp::Ellipse).empty());
  ASSERT_EQ(ops(CanvasOp::LineTo).size(), 1U);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).points, (std::vector<DevicePoint>{{100, 100}, {100, 150}}));

  useCanvas(CanvasRole::OffscreenSheet);
  draw(contact);
  ASSERT_EQ(ops(CanvasOp::Ellipse).size(), 1U);
  EXPECT_EQ(ops(CanvasOp::Ellipse).at(0).pen.color(), 0xC0C0C0U);
  // The radius is 8: from 92 up to, but not including, 109 around 100. The grey applies to the
  // circle alone, as the line keeps its black pen.
  EXPECT_EQ(ops(CanvasOp::Ellipse).at(0).rect, (DeviceRect{92, 92, 109, 109}));
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.color(), kBlack);

  // With the circle bit it is printed, in its pen, and the line starts at
  // the circle's edge.
  contact.contact.flags = 1;
  useCanvas(CanvasRole::Printer);
  draw(contact);
  ASSERT_EQ(ops(CanvasOp::Ellipse).size(), 1U);
  EXPECT_EQ(ops(CanvasOp::Ellipse).at(0).pen.color(), kBlack);
  // The start moves 8 pixels, the circle's radius, towards the other end, here from 100 to 108.
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).points, (std::vector<DevicePoint>{{100, 108}, {100, 150}}));

  // This line runs to the left, so the same 8 pixels have to be subtracted: it starts at 92. A
  // fixed positive step would put the start on the wrong side of the circle.
  GraphElement horizontal = shape(ElementKind::Kontakt, {100, 100, 40, 100});
  horizontal.contact.flags = 1;
  canvas->clearRecords();
  draw(horizontal);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).points, (std::vector<DevicePoint>{{92, 100}, {40, 100}}));
}

TEST_F(GraphElements, ReferenceCrossShowsOnlyInTheEditors) {
  GraphElement reference = shape(ElementKind::Referenz, {100, 100});
  useCanvas(CanvasRole::OffscreenSheet);
  draw(reference);
  EXPECT_TRUE(canvas->records().empty());

  sheet.kind = SheetKind::SymbolEditing;
  context.scale = 2.0F;
  draw(reference);
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 2U);
  // At scale 2 the point (100, 100) lies at (200, 200). The arms reach 22 pixels from there, and
  // the circle below 16.
  EXPECT_EQ(lines[0].points, (std::vector<DevicePoint>{{178, 200}, {222, 200}}));
  EXPECT_EQ(lines[1].points, (std::vector<DevicePoint>{{200, 178}, {200, 222}}));
  EXPECT_EQ(lines[0].pen.color(), 0x800080U);
  EXPECT_EQ(ops(CanvasOp::Ellipse).at(0).rect, (DeviceRect{184, 184, 217, 217}));
}

TEST_F(GraphElements, TitlePositionShowsItsBoxWordAndAlignmentMark) {
  useCanvas(CanvasRole::OffscreenSheet);
  sheet.kind = SheetKind::TitleBlockEditing;
  GraphElement title = shape(ElementKind::Titelposition, {100, 100});
  title.text.alignment = 1;
  title.pageStepX = 50;
  // Allows the element on pages after its own, without which a draw on page 2 could not show the
  // shift by page steps.
  title.pageCondition = kPageFromOnwards;
  draw(title, DrawMode::TitleBlock, false, 2);
  // Page 2 moves the box by two steps of 50.
  const CanvasRecord box = ops(CanvasOp::Rectangle).at(0);
  EXPECT_EQ(box.rect, (DeviceRect{200, 100, 240, 120}));
  EXPECT_EQ(box.brush.color(), 0x008000U);
  const CanvasRecord word = ops(CanvasOp::TextOut).at(0);
  EXPECT_EQ(word.text, "Titel");
  // Alignment 1 centres the word on x = 220, the middle of the 40 pixel wide box. The mark below
  // stands on the same x and sticks out 5 pixels above and below the box.
  EXPECT_EQ(word.points.at(0), (DevicePoint{220 - canvas->textWidth("Titel") / 2, 100}));
  const CanvasRecord mark = ops(CanvasOp::LineTo).at(0);
  EXPECT_EQ(mark.points, (std::vector<DevicePoint>{{220, 95}, {220, 125}}));
  EXPECT_EQ(mark.pen.color(), 0x008000U);
}

// Mode 1 fits the whole picture and leaves margins, mode 0 fills the box and crops, and mode 2
// stretches without regard to proportion.
TEST_F(GraphElements, PictureFitModesChooseSourceAndDestination) {
  const DeviceRect box{0, 0, 100, 100};
  // 400 by 200 shrinks by 4 to 100 by 50, and the 50 rows left over are split into margins of 25
  // above and below.
  const PictureFit whole = FitPicture(box, 400, 200, 1);
  EXPECT_EQ(whole.destination, (DeviceRect{0, 25, 100, 75}));
  EXPECT_EQ(whole.source, (DeviceRect{0, 0, 400, 200}));
  // The height decides here: 200 rows fill the box, so a square of 200 by 200 is taken from the
  // middle of the width, from 100 to 300.
  const PictureFit cropped = FitPicture(box, 400, 200, 0);
  EXPECT_EQ(cropped.destination, box);
  EXPECT_EQ(cropped.source, (DeviceRect{100, 0, 300, 200}));
  const PictureFit stretched = FitPicture(box, 400, 200, 2);
  EXPECT_EQ(stretched.destination, box);
  EXPECT_EQ(stretched.source, (DeviceRect{0, 0, 400, 200}));
  // Tall pictures: the other branch of each mode.
  EXPECT_EQ(FitPicture(box, 200, 400, 1).destination, (DeviceRect{25, 0, 75, 100}));
  EXPECT_EQ(FitPicture(box, 200, 400, 0).source, (DeviceRect{0, 100, 200, 300}));
}

TEST_F(GraphElements, PictureElementCopiesTheProjectPicture) {
  RgbImage image;
  image.width = 400;
  image.height = 200;
  // Three bytes a pixel. The grey content does not matter, as just the rectangles of the copy are
  // compared.
  image.pixels.assign(static_cast<std::size_t>(400 * 200 * 3), 0x80);
  auto* picture = new Bilddefinition;
  picture->number = 7;
  picture->picture = JpegPicture::fromImage(image);
  project.pictures = picture;
  GraphElement element = shape(ElementKind::Bild, {10, 10, 110, 110});
  element.picture.pictureNumber = 7;
  element.picture.fitMode = 1;
  draw(element);
  const CanvasRecord copy = ops(CanvasOp::DrawImage).at(0);
  // The same fit as for the plain box, 25 pixels of margin above and below, shifted by the
  // element's corner at (10, 10).
  EXPECT_EQ(copy.rect, (DeviceRect{10, 35, 110, 85}));
  EXPECT_EQ(copy.sourceRect, (DeviceRect{0, 0, 400, 200}));
  EXPECT_TRUE(copy.halftone);
  EXPECT_TRUE(ops(CanvasOp::Rectangle).empty());  // no frame flag
}

TEST_F(GraphElements, MissingPictureShowsAHatchedPlaceholderOnScreenOnly) {
  GraphElement element = shape(ElementKind::Bild, {10, 10, 110, 110});
  // The project holds no pictures, so the number cannot be found. On paper this leaves no trace at
  // all, while the screen shows where the picture would be.
  element.picture.pictureNumber = 3;
  draw(element);
  EXPECT_TRUE(canvas->records().empty());

  useCanvas(CanvasRole::OffscreenSheet);
  draw(element);
  const CanvasRecord word = ops(CanvasOp::TextRect).at(0);
  EXPECT_EQ(word.text, "Bild");
  EXPECT_EQ(word.rect, (DeviceRect{10, 10, 110, 110}));
  const CanvasRecord frame = ops(CanvasOp::Rectangle).at(0);
  EXPECT_EQ(frame.brush.style(), BrushStyle::DiagCross);
  EXPECT_EQ(frame.brush.color(), kGrey);
  EXPECT_EQ(frame.pen.color(), kGrey);
}

TEST_F(GraphElements, TextBoxLaysOutLinesByAngleAndAlignment) {
  GraphElement element = shape(ElementKind::Textbox, {100, 100, 400, 300});
  element.lines = std::make_unique<StringList>();
  element.lines->add("Erste");
  element.lines->add("Zweite");
  element.textBox.fontSize = 12;
  element.textBox.colour = 0x0000AA;
  // Text boxes store whole degrees, unlike text elements with their tenths, so 90 becomes an
  // escapement of 900 below.
  element.textBox.angle = 90;
  // Right alignment. Turned by 90 degrees the line reads upwards, so its end has to lie 5 below
  // the top edge and its start a text width further down.
  element.textBox.alignment = 2;
  draw(element);
  const std::vector<CanvasRecord> lines = ops(CanvasOp::TextRect);
  ASSERT_EQ(lines.size(), 2U);
  // Measured with the recorded font, so the expected positions follow the metrics and not a width
  // written down by hand.
  const int w = metrics.textExtent(lines[0].font, "Erste").cx;
  EXPECT_GT(w, 0);
  // Turned by 90 degrees: the first line starts at x = L + 5, y = T + w + 5,
  // the next one a text height to the right.
  EXPECT_EQ(lines[0].points.at(0).x, 105);
  EXPECT_EQ(lines[0].points.at(0).y, 100 + w + 5);
  EXPECT_EQ(lines[0].font.escapement(), 900);
  EXPECT_EQ(lines[0].font.color(), 0x0000AAU);
  EXPECT_EQ(lines[0].rect, (DeviceRect{100, 100, 400, 300}));
  // The line step is the height of an "A", not that of the line's own text, so lines are evenly
  // spaced whatever they contain.
  EXPECT_EQ(lines[1].points.at(0).x, 105 + metrics.textExtent(lines[0].font, "A").cy);
  EXPECT_EQ(lines[1].points.at(0).y, 100 + metrics.textExtent(lines[1].font, "Zweite").cx + 5);
  EXPECT_TRUE(ops(CanvasOp::Rectangle).empty());
}

TEST_F(GraphElements, TextBoxCentresLinesAtAngleZero) {
  GraphElement element = shape(ElementKind::Textbox, {100, 100, 400, 300});
  element.lines = std::make_unique<StringList>();
  element.lines->add("Mitte");
  element.textBox.fontSize = 12;
  element.textBox.alignment = 1;
  element.textBox.frame = 1;
  draw(element);
  const CanvasRecord line = ops(CanvasOp::TextRect).at(0);
  const int w = metrics.textExtent(line.font, "Mitte").cx;
  EXPECT_GT(w, 0);
  // The box is 300 wide, so its middle is 150 from the left edge. The first line keeps a distance
  // of 5 from the top.
  EXPECT_EQ(line.points.at(0), (DevicePoint{100 + 150 - w / 2, 105}));
  EXPECT_EQ(ops(CanvasOp::Rectangle).at(0).rect, (DeviceRect{100, 100, 400, 300}));
}

// Regression: off screen the text box took its size in points at the
// canvas's resolution, so a picture export (drawn at five times the screen's
// scale on a canvas that reports the screen's resolution) showed it at a
// fifth of its size. Its font height per unit of scale is now the same on
// screen, in a picture and on a printer.
TEST_F(GraphElements, TextBoxFontKeepsItsProportionToTheSheetOnEveryDevice) {
  struct Device {
    const char* name;
    CanvasRole role;
    int pixelsPerInch;
    float scale;
    int height;
  };
  // The size is 12 x scale x 3 points, cut to whole points and converted at 96 pixels per inch
  // even on the printer. For the screen that is 12 x 0.378 x 3 = 13.6, so 13 points, and 13 x 96 /
  // 72 = 17 pixels.
  const Device devices[] = {
      {"screen", CanvasRole::OffscreenSheet, 96, 96.0F / 254.0F, -17},     // 13 points
      {"picture", CanvasRole::Picture, 96, 5 * 96.0F / 254.0F, -90},       // 68 points at 96
      {"printer", CanvasRole::Printer, 600, 600.0F / 254.0F, -113},        // 85 points at 96
      {"fitted printer", CanvasRole::Printer, 600, 300.0F / 254.0F, -56},  // 42 points at 96
  };
  // A box with a face of its own gets its font on a different route than one using the canvas
  // font, and both have to agree.
  for (const bool ownFace : {false, true}) {
    for (const Device& device : devices) {
      SCOPED_TRACE(std::string(device.name) + (ownFace ? ", own face" : ""));
      // Built by hand because useCanvas fixes 96 pixels per inch and a scale of 1. The context
      // fields have to be set again for the same reason.
      canvas = std::make_unique<RecordingCanvas>(device.role, device.pixelsPerInch, DeviceSize{1000, 1000}, metrics);
      context.canvas = canvas.get();
      context.onScreen = isOnScreenSheet(device.role) ? 1 : 0;
      context.scale = device.scale;
      GraphElement element = shape(ElementKind::Textbox, {100, 100, 400, 300});
      element.lines = std::make_unique<StringList>();
      element.lines->add("Zeile");
      element.textBox.fontSize = 12;
      if (ownFace) {
        element.font = std::make_unique<Schriftdefinition>();
        element.font->name = "Courier New";
      }
      draw(element);
      const int height = ops(CanvasOp::TextRect).at(0).font.height();
      // The own-face font converts in whole pixels, setSize rounds.
      EXPECT_NEAR(height, device.height, 1);
      // The tolerance is a tenth because whole points cost small sizes more: 13.6 points cut to 13
      // already loses about 4 percent.
      EXPECT_NEAR(height / device.scale, -17 / (96.0F / 254.0F), 0.1 * 17 / (96.0F / 254.0F));
    }
  }
}

// The box has neither lines nor the frame flag, so on screen the grey outline is the sole sign
// that it is there.
TEST_F(GraphElements, EmptyTextBoxShowsItsFrameOnScreenOnly) {
  GraphElement element = shape(ElementKind::Textbox, {100, 100, 400, 300});
  draw(element);
  EXPECT_TRUE(canvas->records().empty());
  useCanvas(CanvasRole::OffscreenSheet);
  draw(element);
  EXPECT_EQ(ops(CanvasOp::Rectangle).at(0).pen.color(), kGrey);
}

// Tables are passed on to a callback in the services, here one that stores the rectangle it
// receives. It captures a local by reference, so it may be called only while this test runs.
TEST_F(GraphElements, TablesGoToTheListTableDrawer) {
  DeviceRect seen;
  services.drawListTable = [&seen](RenderContext&, const GraphElement&, const DeviceRect& rect, Blattdefinition*,
                                   bool) { seen = rect; };
  draw(shape(ElementKind::Tabelle, {10, 20, 300, 400}));
  EXPECT_EQ(seen, (DeviceRect{10, 20, 300, 400}));
}

// Both are drawn as selected on a screen canvas, which shows that not even handles appear for
// them.
TEST_F(GraphElements, GroupSelectionAndUnknownKindsDrawNothing) {
  useCanvas(CanvasRole::OffscreenSheet);
  draw(shape(ElementKind::Gruppenauswahl, {10, 10, 100, 100}), DrawMode::FreeGraphics, true);
  draw(shape(20, {10, 10, 100, 100}), DrawMode::FreeGraphics, true);
  EXPECT_TRUE(canvas->records().empty());
}

// Orientation is applied before the offset: (50, 0) turns to (0, 50) and then moves by (200, 300)
// to (200, 350). With y pointing down this is a clockwise turn, in line with the -900 that a text
// gets for orientation 1.
TEST_F(GraphElements, ElementsOfASymbolArePlacedByOffsetAndOrientation) {
  GraphElement line = shape(ElementKind::Linie, {0, 0, 50, 0});
  DrawGraphElements(services, &context, &line, 1, DrawMode::Symbol, 200, 300, {}, false, 1, 1.0F, 0);
  // A quarter turn takes (50, 0) to (0, 50).
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).points, (std::vector<DevicePoint>{{200, 300}, {200, 350}}));
}

TEST_F(GraphElements, VariantPickerTriplesTheWidthOfSelectedElementsUpToThree) {
  useCanvas(CanvasRole::VariantPicker);
  GraphElement line = shape(ElementKind::Linie, {10, 10, 100, 10});
  draw(line, DrawMode::Symbol, true);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.width(), 3);
  // The second draw is not selected, so the base width of 2 has to come through unchanged.
  context.penWidth = 2;
  canvas->clearRecords();
  draw(line, DrawMode::Symbol, false);
  EXPECT_EQ(ops(CanvasOp::LineTo).at(0).pen.width(), 2);
}

// The first and last points are the ends of the curve and the middle two its control points. Ends
// get square handles, control points green circles, and an arm joins each control point to its
// nearer end.
TEST_F(GraphElements, SelectedBezierShowsItsControlPoints) {
  useCanvas(CanvasRole::SheetView);
  draw(shape(ElementKind::Bezier, {10, 10, 30, 50, 70, 50, 90, 10}), DrawMode::FreeGraphics, true);
  EXPECT_EQ(ops(CanvasOp::PolyBezier).at(0).points, (std::vector<DevicePoint>{{10, 10}, {30, 50}, {70, 50}, {90, 10}}));
  const std::vector<CanvasRecord> handles = ops(CanvasOp::Rectangle);
  ASSERT_EQ(handles.size(), 2U);
  EXPECT_EQ(handles[1].rect, (DeviceRect{87, 7, 94, 14}));
  const std::vector<CanvasRecord> controls = ops(CanvasOp::Ellipse);
  ASSERT_EQ(controls.size(), 2U);
  EXPECT_EQ(controls[0].rect, (DeviceRect{27, 47, 34, 54}));
  EXPECT_EQ(controls[0].brush.color(), 0x008000U);
  const std::vector<CanvasRecord> arms = ops(CanvasOp::LineTo);
  ASSERT_EQ(arms.size(), 2U);
  EXPECT_EQ(arms[1].points, (std::vector<DevicePoint>{{90, 10}, {70, 50}}));
  EXPECT_EQ(arms[1].pen.color(), 0x008000U);

  // Inside a symbol drawing the curve has no handles of its own.
  GraphDaten drawing;
  useCanvas(CanvasRole::SheetView);
  draw(shape(ElementKind::Bezier, {10, 10, 30, 50, 70, 50, 90, 10}), DrawMode::Symbol, true, 0,
       ElementSource::ofDrawing(&drawing));
  // Just the curve itself remains, although the element is still drawn as selected.
  EXPECT_EQ(canvas->records().size(), 1U);
}

TEST_F(GraphElements, ExtrudedEllipseShadesTheCylinderSideBeforeTheEllipse) {
  GraphElement element = shape(ElementKind::Ellipse, {100, 100, 200, 200});
  element.shape.colour = 0x808080;
  element.shape.drawValue36 = 20;
  draw(element);
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_GT(lines.size(), 50U);
  EXPECT_EQ(lines.front().pen.color(), 0x3B3B3BU);  // 0x80 less the first shade of 69
  for (const CanvasRecord& line : lines) {
    EXPECT_EQ(line.points[1].x, line.points[0].x);
    EXPECT_EQ(line.points[1].y, line.points[0].y + 20);
    EXPECT_GE(line.points[0].y, 149);  // the lower half, facing the extrusion
  }
  EXPECT_NE(lines.back().pen.color(), lines.front().pen.color());
  EXPECT_EQ(ops(CanvasOp::SetPixel).at(0).color, kBlack);
  // The ellipse comes last because it has to cover the upper ends of the side lines.
  const CanvasRecord ellipse = canvas->records().back();
  EXPECT_EQ(ellipse.op, CanvasOp::Ellipse);
  EXPECT_EQ(ellipse.pen.color(), kBlack);
  EXPECT_EQ(ellipse.brush.color(), 0x808080U);
}

// The side of a cylinder of a hundred million pixels (a damaged file's size)
// once took minutes, a line per pixel of its rim; only what shows is drawn.
TEST_F(GraphElements, CylinderSideOfAHugeEllipseDrawsOnlyWhatShows) {
  // Its lowest point lies in the middle of the canvas.
  GraphElement element = shape(ElementKind::Ellipse, {-100000000, -199999500, 100000000, 500});
  element.shape.colour = 0x808080;
  element.shape.drawValue36 = 20;
  draw(element);
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  EXPECT_GT(lines.size(), 0U);
  // Far below the number of columns under the whole rim, yet with room for more than one line per
  // visible column.
  EXPECT_LT(lines.size(), 10000U);
  const DeviceRect clip = canvas->clipRect();
  for (const CanvasRecord& line : lines) {
    EXPECT_GE(std::max(line.points[0].y, line.points[1].y), clip.top - 1);
    EXPECT_LE(std::min(line.points[0].y, line.points[1].y), clip.bottom);
  }
}

// Pen key 2 is another dashed style that needs no pen record. No ellipse operation is used, as the
// outline is set pixel by pixel.
TEST_F(GraphElements, DashedEllipseIsDrawnPixelByPixel) {
  GraphElement element = shape(ElementKind::Ellipse, {100, 100, 200, 160});
  element.penKey = 2;
  draw(element);
  EXPECT_TRUE(ops(CanvasOp::Ellipse).empty());
  EXPECT_GT(ops(CanvasOp::SetPixel).size(), 20U);
}

// No text is set, so the frame does not depend on there being anything to write.
TEST_F(GraphElements, FramedTextDrawsItsBoxAsAPolygon) {
  GraphElement element = textElement(100, 100, 300, 150);
  element.text.flags = kTextFramed;
  draw(element);
  EXPECT_EQ(ops(CanvasOp::Polygon).at(0).points,
            (std::vector<DevicePoint>{{100, 100}, {300, 100}, {300, 150}, {100, 150}}));
}

TEST_F(GraphElements, SelectedContactCirclesItsLabelInTheSymbolEditor) {
  useCanvas(CanvasRole::SheetView);
  sheet.kind = SheetKind::SymbolEditing;
  // The sheet's list starts as one empty node: fill it and end the list in a
  // new empty one.
  GraphListNode* label = sheet.graphics;
  ASSERT_NE(label, nullptr);
  label->element = std::make_unique<GraphElement>(textElement(200, 200, 300, 250));
  // Matches the contact's label number below, which is how the contact finds its label in the
  // sheet's list.
  label->element->text.textNumber = 3;
  label->next = new GraphListNode;
  label->next->previous = label;
  EditorState editor;
  editor.selection.graphics = 1;
  services.editor = &editor;
  GraphElement contact = shape(ElementKind::Kontakt, {100, 100, 100, 100});
  contact.contact.labelText = 3;
  draw(contact, DrawMode::FreeGraphics, true);
  const std::vector<CanvasRecord> pixels = ops(CanvasOp::SetPixel);
  ASSERT_FALSE(pixels.empty());
  for (const CanvasRecord& pixel : pixels) {
    EXPECT_EQ(pixel.color, 0x008000U);
    // The box ends at (300, 250), and since the right and bottom of a rectangle are exclusive, one
    // is added to admit pixels on those edges.
    EXPECT_TRUE((DeviceRect{200, 200, 301, 251}).contains(pixel.points[0].x, pixel.points[0].y));
  }

  // With this at 2 instead of 1 the label is no longer marked, even though the contact itself is
  // still drawn as selected.
  editor.selection.graphics = 2;
  canvas->clearRecords();
  draw(contact, DrawMode::FreeGraphics, true);
  EXPECT_TRUE(ops(CanvasOp::SetPixel).empty());
  // The editor state is a local of this test, while the services belong to the fixture.
  services.editor = nullptr;
}

TEST_F(GraphElements, TextBoxWithItsOwnFontRestoresTheCanvasFont) {
  // Differs from the element's face, so a font left behind after drawing would show.
  canvas->font().setName("Arial");
  GraphElement element = shape(ElementKind::Textbox, {100, 100, 400, 300});
  element.lines = std::make_unique<StringList>();
  element.lines->add("Zeile");
  element.font = std::make_unique<Schriftdefinition>();
  element.font->name = "Courier New";
  element.textBox.fontSize = 12;
  element.textBox.bold = 1;
  draw(element);
  const CanvasRecord line = ops(CanvasOp::TextRect).at(0);
  EXPECT_EQ(line.font.name(), "Courier New");
  // 12 x scale 1 x 3 = 36 points at the display's 96 pixels per inch: the
  // same proportion to the sheet as on screen.
  EXPECT_EQ(line.font.height(), -48);
  EXPECT_TRUE(line.font.isBold());
  EXPECT_EQ(canvas->font().name(), "Arial");

  // A turned box without a face of its own leaves no turned font behind.
  element.font.reset();
  element.textBox.angle = 270;
  draw(element);
  // The records were not cleared, so the newest line is the last one.
  EXPECT_EQ(ops(CanvasOp::TextRect).back().font.escapement(), 2700);
  EXPECT_EQ(canvas->font().escapement(), 0);
  // The box is still bold for this draw, so a style of 0 shows that boldness is undone along with
  // the angle.
  EXPECT_EQ(canvas->font().style(), 0U);
}

}  // namespace
}  // namespace kd
