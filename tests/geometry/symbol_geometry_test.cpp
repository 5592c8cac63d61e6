/*
 * Checks the boxes computed for symbol drawings and for symbols placed on a sheet, the text picked
 * for a text element, the switching of option bits and the moving of labels between pages. A
 * fixture builds a project with one symbol definition, one installation and one sheet; each test
 * fills the definition's drawing, calls the function and compares the result. Boxes are written as
 * smallest x, smallest y, largest x, largest y. Many tests walk a table of rows and print the
 * row's name or page numbers on failure, so one bad row does not hide the others.
 */
#include "geometry/symbol_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/element_transform.h"
#include "geometry_test_support.h"
#include "model/undo_history.h"

namespace kd::test {
namespace {

constexpr ObjectId kSymbolId = makeObjectId(0x10, 1);
// No test adds a definition under this ID, so a symbol placed with it stands for one whose
// definition cannot be found.
constexpr ObjectId kOtherSymbolId = makeObjectId(0x10, 2);

class SymbolGeometry : public ::testing::Test {
 protected:
  // The project has to exist first, because the helpers that follow dereference it. The
  // installation must also come before the sheet that is added to it.
  SymbolGeometry() {
    state.project = std::make_unique<Projektdefinition>();
    definition = addDefinition(*state.project, kSymbolId);
    installation = addInstallation(*state.project);
    sheet = addSheet(*installation);
  }

  // Dereferences the drawing, so it may be called only while the definition has one; the extent
  // table removes it for one row.
  GraphDaten& drawing() { return *definition->drawing; }
  // Takes page before options, whereas SymbolExtent takes options before page. Both are plain
  // integers, so a mix-up would still compile.
  BoundingBox extent(std::int32_t page = 0, std::uint32_t options = 0, std::int32_t altNumber = 0,
                     const Alternativtextdefinition* own = nullptr) {
    return SymbolExtent(definition, altNumber, own, options, page, metrics, font);
  }

  EditorState state;
  // These three point into the project held by state and are not freed by the tests.
  Symboldefinition* definition = nullptr;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  FixedTextMetrics metrics;
  Font font;
};

TEST_F(SymbolGeometry, ExtentCoversTheVisibleElements) {
  struct Row {
    const char* what;
    // Fills a fresh drawing, so the elements of one row cannot leak into the next.
    std::function<void(GraphDaten&)> build;  // null: the definition has no drawing
    std::int32_t page;
    std::uint32_t options;
    BoundingBox expected;
  };
  // A missing drawing gives the default box of 10 units each way, while a drawing that exists but
  // shows nothing gives the all-zero box. The two cases must stay distinct.
  const Row rows[] = {
      {"no drawing: the default box", nullptr, 0, 0, {-10, -10, 10, 10}},
      {"contact with its margin and direction point",
       [](GraphDaten& d) {
         // The contact point reaches 13 units each way and the direction point only 5, so the
         // lower edge is 40 + 5 = 45 while the other three sides come from the 13.
         d.elements.push_back(makeContact({0, 0}, {0, 40}));
       },
       0,
       0,
       {-13, -13, 13, 45}},
      {"no elements: the empty box", [](GraphDaten&) {}, 0, 0, {0, 0, 0, 0}},
      {"no visible element: the empty box",
       [](GraphDaten& d) {
         GraphElement line = makeElement(ElementKind::Linie, {{500, 500}, {900, 900}});
         // The row asks for page 0, so this line is not visible and its far coordinates must not
         // show up in the box.
         line.page = 1;
         d.elements.push_back(std::move(line));
       },
       0,
       0,
       {0, 0, 0, 0}},
      {"references and label positions add nothing",
       [](GraphDaten& d) {
         // Only this line counts: 0 to 100 and 0 to 50, widened by 5 on each side, give -5, -5,
         // 105, 55. The elements after it lie at 900 or -900 so that any contribution would be
         // obvious.
         d.elements.push_back(makeElement(ElementKind::Linie, {{0, 0}, {100, 50}}));
         d.elements.push_back(makeElement(ElementKind::Referenz, {{900, 900}, {900, 900}}));
         d.elements.push_back(makeElement(ElementKind::Titelposition, {{-900, 0}, {0, 0}}));
         d.elements.push_back(makeElement(ElementKind::Wertposition, {{0, -900}, {0, 0}}));
       },
       0,
       0,
       {-5, -5, 105, 55}},
      {"four points of a curve, three of a triangle, the first of a text box",
       [](GraphDaten& d) {
         // The last curve point sets the top and right edges: -40 - 5 = -45 and 30 + 5 = 35.
         d.elements.push_back(makeElement(ElementKind::Bezier, {{0, 0}, {10, 0}, {20, 0}, {30, -40}}));
         // The third triangle point sets the left edge, -20 - 5 = -25. The fourth point, at 999,
         // must be ignored, as must the second point of the text box below.
         d.elements.push_back(makeElement(ElementKind::Dreieck, {{0, 0}, {0, 10}, {-20, 10}, {999, 999}}));
         d.elements.push_back(makeElement(ElementKind::Textbox, {{0, 60}, {999, 999}}));
       },
       0,
       0,
       {-25, -45, 35, 65}},
      {"page offset times the page",
       [](GraphDaten& d) {
         GraphElement line = makeElement(ElementKind::Linie, {{0, 0}, {10, 0}});
         line.pageCondition = kPageFromOnwards;
         // On page 2 the line moves by 2 * 100 = 200, so x runs from 200 to 210, and with the
         // margin from 195 to 215.
         line.pageStepX = 100;
         d.elements.push_back(std::move(line));
       },
       2,
       0,
       {195, -5, 215, 5}},
      {"hidden by its options",
       [](GraphDaten& d) {
         d.elements.push_back(makeContact({0, 0}, {0, 40}));
         GraphElement line = makeElement(ElementKind::Linie, {{0, 0}, {500, 0}});
         // The row passes options 0b10, which lacks this bit, so the line is hidden and only the
         // contact's box remains.
         line.valueMask = 0b1;
         line.orMask = 0;
         d.elements.push_back(std::move(line));
       },
       0,
       0b10,
       {-13, -13, 13, 45}},
      {"framed text, upright",
       [](GraphDaten& d) {
         d.elements.push_back(makeText({0, 0}, {30, 10}, kTextFramed));
       },
       0,
       0,
       {-5, -5, 35, 15}},
      {"framed text, turned about its point 0",
       [](GraphDaten& d) {
         // The angle is in tenths of a degree, so 900 is a quarter turn. It takes (30, 10) to (10,
         // -30), giving x from 0 to 10 and y from -30 to 0 before the margin of 5.
         d.elements.push_back(makeText({0, 0}, {30, 10}, kTextFramed, 0, 900));
       },
       0,
       0,
       {-5, -35, 15, 5}},
  };
  for (const Row& row : rows) {
    definition->drawing = std::make_unique<GraphDaten>();
    if (row.build) {
      row.build(drawing());
    } else {
      // With no build function the drawing itself is removed, which is different from leaving it
      // empty.
      definition->drawing.reset();
    }
    EXPECT_EQ(extent(row.page, row.options), row.expected) << row.what;
  }
  EXPECT_EQ(SymbolExtent(nullptr, 0, nullptr, 0, 0, metrics, font), (BoundingBox{-10, -10, 10, 10}));
}

TEST_F(SymbolGeometry, ExtentMeasuresUnframedTextsByAlignment) {
  // The explicit length keeps the closing NUL in the view; built from the literal alone, it would
  // stop before it.
  setTextBlock(drawing(), std::string_view("ABCD\0", 5));
  struct Row {
    const char* what;
    ModelPoint first;
    ModelPoint second;
    std::uint8_t alignment;
    std::int32_t angle;
    BoundingBox expected;
  };
  // "ABCD" fits a 100 x 100 frame at 37 points: 96 wide, 61 high.
  const Row rows[] = {
      {"left", {0, 0}, {100, 100}, 0, 0, {-5, -5, 101, 66}},
      {"centred", {0, 0}, {100, 100}, 1, 0, {-3, -5, 103, 66}},
      {"right", {0, 0}, {100, 100}, 2, 0, {-1, -5, 105, 66}},
      {"frame given right to left", {100, 0}, {0, 100}, 0, 0, {-5, -5, 101, 66}},
      {"no width: the frame itself", {10, 0}, {10, 20}, 0, 0, {5, -5, 15, 25}},
      {"turned about the stored point 0", {0, 0}, {100, 100}, 0, 900, {-5, -101, 66, 5}},
  };
  for (const Row& row : rows) {
    drawing().elements.clear();
    drawing().elements.push_back(makeText(row.first, row.second, 0, row.alignment, row.angle));
    EXPECT_EQ(extent(), row.expected) << row.what;
  }
}

TEST_F(SymbolGeometry, ExtentLeavesOutEmptyTexts) {
  // The block holds a single empty string. Both texts below have frames at 500 to 600, so counting
  // either frame would stretch the box far beyond the contact.
  setTextBlock(drawing(), std::string_view("\0", 1));
  drawing().elements.push_back(makeContact({0, 0}, {0, 40}));
  drawing().elements.push_back(makeText({500, 500}, {600, 600}, 0, 0, 0, 1));  // empty string
  drawing().elements.push_back(makeText({500, 500}, {600, 600}, 0, 0, 0, 7));  // past the block
  EXPECT_EQ(extent(), (BoundingBox{-13, -13, 13, 45}));
}

TEST_F(SymbolGeometry, ElementTextComesFromTheBlockOrTheAlternativeTexts) {
  setTextBlock(drawing(), std::string_view("Erster\0Zweiter\0", 15));
  // The first number is the text number and the second the alternative's number, so this entry
  // answers for text 2 under alternative 3.
  addAltText(drawing().altTexts, 2, 3, "Alternative");
  Alternativtextdefinition* own = nullptr;
  // Stored with number 1 but expected below when alternative 3 is asked for, so in a symbol's own
  // list the text number decides the match.
  addAltText(own, 2, 1, "Eigener");
  struct Row {
    const char* what;
    std::uint32_t flags;
    std::int32_t textNumber;
    std::int32_t altNumber;
    const Alternativtextdefinition* own;
    std::string expected;
  };
  // Once alternatives are in use, a failed search yields an empty string and does not fall back to
  // the block: text 1 with the own list gives "", not "Erster".
  const Row rows[] = {
      {"block string by number", 0, 2, 0, nullptr, "Zweiter"},
      {"past the block", 0, 3, 0, nullptr, ""},
      {"alternative number without the flag", 0, 2, 3, nullptr, "Zweiter"},
      {"flag without alternatives", kTextFromAltTexts, 2, 0, nullptr, "Zweiter"},
      {"definition's alternative", kTextFromAltTexts, 2, 3, nullptr, "Alternative"},
      {"alternative not found", kTextFromAltTexts, 2, 4, nullptr, ""},
      {"own alternative wins", kTextFromAltTexts, 2, 3, own, "Eigener"},
      {"own list without the number", kTextFromAltTexts, 1, 0, own, ""},
  };
  for (const Row& row : rows) {
    const GraphElement text = makeText({0, 0}, {10, 10}, row.flags, 0, 0, row.textNumber);
    EXPECT_EQ(symbolElementText(*definition, text, row.altNumber, row.own), row.expected) << row.what;
  }
  // This list hangs on no symbol, so the test has to free it. The checks above are non-fatal, so
  // this line is reached even when a row fails.
  freeList(own);

  // A damaged block without its last NUL is never read past its end.
  setTextBlock(drawing(), std::string_view("Erster\0Zweit", 12));
  EXPECT_EQ(symbolElementText(*definition, makeText({0, 0}, {10, 10}, 0, 0, 0, 2), 0, nullptr), "Zweit");
}

TEST_F(SymbolGeometry, PlacedBoxFollowsTurnMirrorAndScale) {
  // Extent (7, -13, 33, 45): contact at (20, 0) pointing to (20, 40).
  drawing().elements.push_back(makeContact({20, 0}, {20, 40}));
  struct Row {
    const char* what;
    std::uint8_t orientation;
    float scale;
    BoundingBox expected;
  };
  // A quarter turn maps (x, y) to (-y, x), the opposite sense to a text angle of 900. Three
  // quarter turns are written as 4, not 3. In the combined row the order matters: turning first
  // gives -45, -33, 13, -7, while mirroring first would give -13, 7, 45, 33. Halving cuts toward
  // zero, so 3.5 becomes 3 and -6.5 becomes -6.
  const Row rows[] = {
      {"unchanged", 0, 1.0f, {7, -13, 33, 45}},
      {"quarter turn", 1, 1.0f, {-45, 7, 13, 33}},
      {"half turn", 2, 1.0f, {-33, -45, -7, 13}},
      {"three quarter turns", 4, 1.0f, {-13, -33, 45, -7}},
      {"y mirrored", kMirrorY, 1.0f, {7, -45, 33, 13}},
      {"x mirrored", kMirrorX, 1.0f, {-33, -13, -7, 45}},
      {"quarter turn, then y mirrored", 1 | kMirrorY, 1.0f, {-45, -33, 13, -7}},
      {"half size, truncated", 0, 0.5f, {3, -6, 16, 22}},
  };
  for (const Row& row : rows) {
    SymbolListendefinition* placed = addPlaced(*sheet, kSymbolId);
    placed->transform = row.orientation;
    placed->scale = row.scale;
    UpdatePlacedSymbolBox(state, metrics, font, placed, nullptr);  // looked up by ID
    EXPECT_EQ((BoundingBox{placed->bounds[0], placed->bounds[1], placed->bounds[2], placed->bounds[3]}), row.expected)
        << row.what;
  }
}

TEST_F(SymbolGeometry, PlacedBoxUsesTheSymbolsPageOptionsAndTexts) {
  GraphElement pageOne = makeElement(ElementKind::Linie, {{0, 0}, {100, 0}});
  pageOne.page = 1;
  drawing().elements.push_back(std::move(pageOne));
  GraphElement optional = makeElement(ElementKind::Linie, {{0, 0}, {0, 200}});
  // Needs option bit 0b100, which the symbol lacks at first, so the first measurement sees only
  // the horizontal line of page 1.
  optional.valueMask = 0b100;
  optional.orMask = 0;
  drawing().elements.push_back(std::move(optional));

  SymbolListendefinition* placed = addPlaced(*sheet, kSymbolId);
  placed->page = 1;
  UpdatePlacedSymbolBox(state, metrics, font, placed, definition);
  EXPECT_EQ(placed->bounds[2], 105);
  EXPECT_EQ(placed->bounds[3], 5);
  // Going back to page 0 hides the horizontal line, and the option reveals the vertical one, so
  // the long side changes from x to y.
  placed->page = 0;
  placed->options = 0b100;
  UpdatePlacedSymbolBox(state, metrics, font, placed, definition);
  EXPECT_EQ(placed->bounds[2], 5);
  EXPECT_EQ(placed->bounds[3], 205);

  // An alternative text of its own: measured only once the symbol has it.
  drawing().elements.clear();
  drawing().elements.push_back(makeText({0, 0}, {100, 100}, kTextFromAltTexts, 0, 0, 1));
  UpdatePlacedSymbolBox(state, metrics, font, placed, definition);
  // Neither the block nor the definition offers a text here, so nothing is measured and the box is
  // all zero.
  EXPECT_EQ(placed->bounds[2], 0);
  addAltText(placed->altTexts, 1, 1, "ABCD");
  UpdatePlacedSymbolBox(state, metrics, font, placed, definition);
  EXPECT_EQ((BoundingBox{placed->bounds[0], placed->bounds[1], placed->bounds[2], placed->bounds[3]}),
            (BoundingBox{-5, -5, 101, 66}));
}

TEST_F(SymbolGeometry, PlacedBoxOfAnInvisibleDrawingIsSafelyEmpty) {
  // Spans the whole coordinate range but sits on page 5, while the symbol shows page 0. Turning,
  // mirroring and tripling must work on the empty box, not on limits that would overflow.
  GraphElement hidden = makeElement(ElementKind::Linie, {{kMinCoordinate, 0}, {kMaxCoordinate, 0}});
  hidden.page = 5;
  drawing().elements.push_back(std::move(hidden));
  SymbolListendefinition* placed = addPlaced(*sheet, kSymbolId);
  placed->transform = 2 | kMirrorX;
  placed->scale = 3.0f;
  UpdatePlacedSymbolBox(state, metrics, font, placed, nullptr);
  EXPECT_EQ((BoundingBox{placed->bounds[0], placed->bounds[1], placed->bounds[2], placed->bounds[3]}),
            (BoundingBox{0, 0, 0, 0}));
}

TEST_F(SymbolGeometry, UndoingAScaleChangeRecomputesTheBoxThroughTheInstalledHook) {
  drawing().elements.push_back(makeElement(ElementKind::Linie, {{0, 0}, {100, 0}}));
  SymbolListendefinition* placed = addPlaced(*sheet, kSymbolId);
  // Installs the function that state calls to recompute a box, so it has to run before the first
  // call through state.
  installSymbolBoxHook(state, metrics);
  state.updatePlacedSymbolBox(placed);
  EXPECT_EQ(placed->bounds[2], 105);

  state.currentSheet = sheet;
  TUndo& history = *state.undoHistory;
  history.SelectHistory(sheet, false);
  // The notify value recorded with the change tells undo which box depends on it. The scaled edge
  // is 105 * 2 = 210.
  history.SetFloat(&placed->scale, UndoNotify::PlacedSymbolBox, 2.0f);
  state.updatePlacedSymbolBox(placed);
  EXPECT_EQ(placed->bounds[2], 210);
  // No update is called by hand after this, so the box returns to 105 only if undo itself runs the
  // installed hook.
  state.Undo();
  EXPECT_EQ(placed->scale, 1.0f);
  EXPECT_EQ(placed->bounds[2], 105);
}

TEST_F(SymbolGeometry, PlacedBoxNeedsASymbolAndADefinition) {
  SymbolListendefinition* orphan = addPlaced(*sheet, kOtherSymbolId);
  // A marker value: without a definition the old box must stay as it is, not be replaced by a
  // default or empty one.
  orphan->bounds[0] = 77;
  UpdatePlacedSymbolBox(state, metrics, font, orphan, nullptr);
  EXPECT_EQ(orphan->bounds[0], 77);
  UpdatePlacedSymbolBox(state, metrics, font, nullptr, definition);  // no crash, nothing to do
}

TEST_F(SymbolGeometry, RefreshUpdatesEveryPlacementOfTheDefinition) {
  drawing().elements.push_back(makeContact({0, 0}, {0, 40}));
  // Belongs to a second installation, so the refresh has to look through the whole project, not
  // just one installation.
  Blattdefinition* secondSheet = addSheet(*addInstallation(*state.project));
  SymbolListendefinition* first = addPlaced(*sheet, kSymbolId);
  SymbolListendefinition* other = addPlaced(*sheet, kOtherSymbolId);
  SymbolListendefinition* second = addPlaced(*secondSheet, kSymbolId);
  // The quarter turn moves the contact's lower edge of 45 to x = -45, which shows that each
  // placement is computed with its own transform.
  second->transform = 1;
  RefreshSymbolPlacements(state, metrics, font, definition);
  EXPECT_EQ(first->bounds[3], 45);
  EXPECT_EQ(second->bounds[0], -45);
  // A symbol with another ID keeps its initial zeros even though it shares a sheet with an updated
  // one.
  EXPECT_EQ(other->bounds[3], 0);
}

TEST_F(SymbolGeometry, SwitchingOptionsFollowsTheirRules) {
  addOption(drawing(), 0b00001, kOptionCombinable);
  addOption(drawing(), 0b00010, kOptionCombinable);
  addOption(drawing(), 0b00100, 0x80 | kOptionExclusive);  // only the low two bits count
  addOption(drawing(), 0b01000, kOptionConditional);
  addOption(drawing(), 0b10000, 2);  // neither "Ja" nor "Nein"
  SymbolListendefinition* placed = addPlaced(*sheet, kSymbolId);
  // All five known bits are set, so each row shows exactly which ones get cleared. Every row
  // starts from this value, because the function returns the new bits without storing them; row
  // three could not yield 0b01011 from row two's 0b00100.
  placed->options = 0b11111;
  struct Row {
    const char* what;
    std::uint32_t mask;
    bool on;
    std::uint32_t expected;
  };
  // The option of kind 2 survives when a 'Ja' option is switched on, but is cleared by 'Nein' and
  // by 'Bedingt'.
  const Row rows[] = {
      {"'Ja' on clears the 'Nein' options", 0b00001, true, 0b11011},
      {"'Nein' on clears all others", 0b00100, true, 0b00100},
      {"'Bedingt' on keeps only 'Ja' options", 0b01000, true, 0b01011},
      {"unknown option on: as 'Ja'", 0b100000, true, 0b111011},
      {"off clears the mask", 0b00010, false, 0b11101},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SwitchOptionBits(state, row.mask, row.on, placed), row.expected) << row.what;
  }
}

TEST_F(SymbolGeometry, SwitchingOptionsWithoutRules) {
  SymbolListendefinition* orphan = addPlaced(*sheet, kOtherSymbolId);
  orphan->options = 0b01;
  // Without a definition there are no rules, so the mask is simply added to or removed from the
  // symbol's bits: 0b01 with 0b10 gives 0b11.
  EXPECT_EQ(SwitchOptionBits(state, 0b10, true, orphan), 0b11u);
  EXPECT_EQ(SwitchOptionBits(state, 0b01, false, orphan), 0u);
  // Without a symbol the bits start at zero, so switching on returns the mask alone and switching
  // off returns 0.
  EXPECT_EQ(SwitchOptionBits(state, 0b10, true, nullptr), 0b10u);
  EXPECT_EQ(SwitchOptionBits(state, 0b10, false, nullptr), 0u);
  EditorState noProject;
  // Without a project the symbol's own 0b01 is left out as well, unlike the 0b11 above.
  EXPECT_EQ(SwitchOptionBits(noProject, 0b10, true, orphan), 0b10u);
}

// Adds a title position that steps 100 in y per page and a value position that steps 50 in x. The
// differing axes and the four distinct start values reveal a shift applied to the wrong label or
// coordinate.
class LabelShift : public SymbolGeometry {
 protected:
  LabelShift() {
    GraphElement title = makeElement(ElementKind::Titelposition, {{0, 0}, {0, 0}});
    title.pageStepY = 100;
    title.pageCondition = 3;
    drawing().elements.push_back(std::move(title));
    GraphElement value = makeElement(ElementKind::Wertposition, {{0, 0}, {0, 0}});
    value.pageStepX = 50;
    value.pageCondition = 3;
    drawing().elements.push_back(std::move(value));
    placed = addPlaced(*sheet, kSymbolId);
    placed->titleX = 10;
    placed->titleY = 20;
    placed->valueX = 30;
    placed->valueY = 40;
    undo.SelectHistory(sheet, false);
  }
  std::vector<std::int32_t> labels() const { return {placed->titleX, placed->titleY, placed->valueX, placed->valueY}; }

  SymbolListendefinition* placed = nullptr;
  TUndo undo;
};

TEST_F(LabelShift, PlacingOnAPageShiftsTheLabelsAndMakesThemFollow) {
  // The symbol must already carry its new page when the function is called. From page 0 to 2 the
  // title moves by 2 * 100 to y = 220 and the value by 2 * 50 to x = 130.
  placed->page = 2;
  ShiftLabelsToPage(state, nullptr, placed, nullptr, false, -1);
  EXPECT_EQ(labels(), (std::vector<std::int32_t>{10, 220, 130, 40}));
  EXPECT_EQ(placed->labelsFollowPage, 1);
}

TEST_F(LabelShift, PlacingOnPageZeroOnlyMarksTheLabels) {
  // The shift is zero on page 0, but the mark must still be set so that a later page change moves
  // the labels.
  ShiftLabelsToPage(state, nullptr, placed, nullptr, false, -1);
  EXPECT_EQ(labels(), (std::vector<std::int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(placed->labelsFollowPage, 1);
}

TEST_F(LabelShift, PageChangeMovesTheLabelsThroughTheHistory) {
  struct Row {
    std::int32_t oldPage;
    std::int32_t newPage;
    std::vector<std::int32_t> expected;
  };
  // The shift is the new page minus the old one times the step: 1 to 3 adds 200 and 100, while 2
  // to 0 subtracts them, giving 20 - 200 = -180 and 30 - 100 = -70.
  const Row rows[] = {
      {1, 3, {10, 220, 130, 40}},
      {2, 0, {10, -180, -70, 40}},
  };
  for (const Row& row : rows) {
    // Page and mark are set directly, outside the history, so each row has to set them again.
    placed->labelsFollowPage = 1;
    placed->page = row.newPage;
    // Grouping ties the moves of both labels together, so the single Undo below restores the start
    // values that the next row relies on.
    undo.Group(true);
    ShiftLabelsToPage(state, &undo, placed, definition, true, row.oldPage);
    undo.Group(false);
    EXPECT_EQ(labels(), row.expected) << row.oldPage << " to " << row.newPage;
    undo.Undo();
    EXPECT_EQ(labels(), (std::vector<std::int32_t>{10, 20, 30, 40}));
  }
}

TEST_F(LabelShift, LeavesLabelsThatDoNotFollowOrAPageThatStayed) {
  placed->page = 2;
  ShiftLabelsToPage(state, &undo, placed, nullptr, true, 1);  // labels do not follow
  placed->labelsFollowPage = 1;
  ShiftLabelsToPage(state, &undo, placed, nullptr, true, 2);  // same page
  ShiftLabelsToPage(state, &undo, nullptr, nullptr, true, 1);
  EXPECT_EQ(labels(), (std::vector<std::int32_t>{10, 20, 30, 40}));
  // Calls that move nothing must not leave an entry behind, or the user would meet an undo step
  // without effect.
  EXPECT_EQ(undo.currentEntryCount(), 0u);
}

TEST_F(LabelShift, LabelPositionsWithoutStepsNeitherMoveNorFollow) {
  // Taken by reference so that the steps are cleared in the drawing itself, not in a copy.
  for (GraphElement& element : drawing().elements) {
    element.pageStepX = 0;
    element.pageStepY = 0;
  }
  placed->page = 4;
  ShiftLabelsToPage(state, nullptr, placed, nullptr, false, -1);
  EXPECT_EQ(labels(), (std::vector<std::int32_t>{10, 20, 30, 40}));
  // Unlike placing on page 0 with steps defined, where the mark is set without any movement, here
  // the mark stays off because no label position has a step.
  EXPECT_EQ(placed->labelsFollowPage, 0);
}

}  // namespace
}  // namespace kd::test
