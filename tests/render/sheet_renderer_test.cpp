/*
 * Renders small sheets through SheetRenderer onto a recording canvas and checks the recorded
 * rectangles, lines, texts and blends against coordinates worked out by hand. The fixture supplies
 * an editor state, an installation, a sheet and fake drawing services; a test alters these, calls
 * render() and reads back the records. Content layers and list tables are replaced by fakes that
 * log their calls, so the canvas holds only what the renderer draws itself. At scale 1 a sheet
 * unit is one pixel, which lets the expected values be read as sheet units. Records pile up on a
 * canvas until clearRecords() or useCanvas(), so tests that render twice depend on one of them or
 * read only state that is not accumulated.
 */
#include "render/sheet_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Records the order of the content layers and can fake what they write.
class FakeLayers : public SheetContentLayers {
 public:
  // Hands the faked mirror height to the pass, because the renderer subtracts it when it places
  // the contact mirror line after this call.
  void prepare(RenderContext&, RenderPass& pass) override {
    calls.push_back("prepare");
    pass.tallestMirror = tallestMirror;
  }
  // Runs the optional hook in the middle of a render, which is where the tests call the renderer
  // again or throw.
  void drawFreeGraphics(RenderContext& ctx, RenderPass&) override {
    calls.push_back("free");
    if (reenter) reenter(ctx);
  }
  void layOutSheetObjects(RenderContext&, RenderPass&) override { calls.push_back("objects"); }
  void drawPlacedSymbols(RenderContext&, RenderPass&) override { calls.push_back("symbols"); }
  void drawSheetConnections(RenderContext&, RenderPass&) override { calls.push_back("connections"); }
  void drawCircuitObjects(RenderContext&, RenderPass&) override { calls.push_back("circuit"); }

  // Layer names in call order, collected over several renders until a test clears them.
  std::vector<std::string> calls;
  std::int32_t tallestMirror = 0;
  // An empty function means no hook; it is tested before the call because calling an empty
  // std::function throws.
  std::function<void(RenderContext&)> reenter;
};

// One call of the drawListTable service: which table block was asked for and where. The tests read
// row counts, first rows and rectangles from it instead of from drawn cells.
struct TableCall {
  GraphElement::Stored element;
  DeviceRect rect;
};

class SheetRendererTest : public ::testing::Test {
 protected:
  // Sets the services up before the renderer is built with them. Tests may still change the sheet
  // and the installation afterwards, since the context is given their addresses and not their
  // values.
  SheetRendererTest() {
    editor.project = std::make_unique<Projektdefinition>();
    editor.projectFontName = "Arial";
    editor.settings.block.sheetBackground = 0xFFFFFF;
    editor.settings.block.gridIndex = 6;  // 100
    // A4 landscape without margins, paths or title block.
    anlage.paperWidth = 2100;
    anlage.paperHeight = 2970;
    sheet.kind = SheetKind::Schaltplan;
    // With -1 the sheet has no path count of its own, and the installation's count applies.
    sheet.currentPathCount = -1;
    services.textReference.display = &metrics;
    services.textReference.screenFont.setName("Arial");
    services.drawListTable = [this](RenderContext&, const GraphElement& element, const DeviceRect& rect,
                                    Blattdefinition*, bool) {
      // Keeps only the Stored base of the element. The copy stays valid after the call, while the
      // reference passed in need not.
      tables.push_back(TableCall{static_cast<const GraphElement::Stored&>(element), rect});
    };
    renderer = std::make_unique<SheetRenderer>(editor, services, &layers);
    renderer->view().viewWidth = 1000;
    renderer->view().viewHeight = 1000;
    useCanvas(CanvasRole::Printer, 1.0F);
  }

  // Starts over with an empty canvas and a freshly initialised context, so earlier records and an
  // earlier pen width are gone. The renderer is not rebuilt and keeps its view settings, such as
  // gridShown. OffscreenSheet counts as on screen here, Printer does not.
  void useCanvas(CanvasRole role, float scale) {
    canvas = std::make_unique<RecordingCanvas>(role, 96, DeviceSize{1000, 1000}, metrics);
    InitRenderContext(&context, canvas.get(), &sheet, &anlage, editor.project.get());
    context.onScreen = isOnScreenSheet(role) ? 1 : 0;
    context.scale = scale;
  }

  // Takes the margins as stored, for upright paper. On the default landscape sheet they turn: top
  // becomes right, bottom becomes left, left becomes top and right becomes bottom.
  void setMargins(int top, int bottom, int left, int right) {
    anlage.marginTop = top;
    anlage.marginBottom = bottom;
    anlage.marginLeft = left;
    anlage.marginRight = right;
  }

  // Gives the project a block with a single horizontal line from (0,0) to (100,0). One LineTo
  // record then tells whether the block was drawn and where its origin landed. The project must
  // exist.
  void giveTitleBlock(int height) {
    auto block = std::make_unique<Schriftfelddefinition>();
    block->height = height;
    GraphElement element;
    element.kind = ElementKind::Linie;
    element.orMask = 0xFFFFFFFF;
    element.x2 = 100;
    block->elements.push_back(std::move(element));
    editor.project->titleBlock = std::move(block);
  }

  void render() { renderer->RenderSheet(&context); }

  // Returns copies of the matching records in drawing order, so indexes into the result also check
  // which shape was drawn first.
  std::vector<CanvasRecord> ops(CanvasOp op) const { return canvas->recordsOf(op); }

  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const CanvasRecord& record : ops(CanvasOp::TextOut)) result.push_back(record.text);
    return result;
  }

  // Counts by pen colour, which separates grid lines from other strokes on the same canvas.
  int linesInColour(COLORREF colour) const {
    int count = 0;
    for (const CanvasRecord& record : ops(CanvasOp::LineTo)) count += record.pen.color() == colour ? 1 : 0;
    return count;
  }

  // Members are destroyed in reverse order, so the metrics, editor state, services and layers
  // outlive the renderer and the canvas that were given them. Keep them declared first.
  FixedTextMetrics metrics;
  EditorState editor;
  Anlagendefinition anlage;
  Blattdefinition sheet;
  ElementDrawServices services;
  FakeLayers layers;
  std::unique_ptr<SheetRenderer> renderer;
  std::unique_ptr<RecordingCanvas> canvas;
  RenderContext context;
  std::vector<TableCall> tables;
};

TEST_F(SheetRendererTest, LandscapeSheetTurnsTheStoredPortraitMargins) {
  setMargins(50, 50, 200, 50);
  render();
  const std::vector<CanvasRecord> rects = ops(CanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1U);
  // 50 from the left, 200 from the top, 50 from the right and the bottom of
  // the 2970 x 2100 sheet; right and bottom edges one pixel more.
  EXPECT_EQ(rects[0].rect, (DeviceRect{50, 200, 2921, 2051}));
  EXPECT_EQ(rects[0].brush.style(), BrushStyle::Clear);
  EXPECT_EQ(rects[0].pen.width(), 2);  // the base pen width at scale 1
  EXPECT_EQ(context.penWidth, 2);
}

TEST_F(SheetRendererTest, PortraitSheetKeepsTheStoredMargins) {
  setMargins(50, 60, 200, 70);
  sheet.flags = SheetFlag::Portrait;
  render();
  const std::vector<CanvasRecord> rects = ops(CanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 1U);
  // The same kind of margins without the turn: left 200, top 50, right edge 2100 - 70 + 1 = 2031,
  // bottom edge 2970 - 60 + 1 = 2911.
  EXPECT_EQ(rects[0].rect, (DeviceRect{200, 50, 2100 - 70 + 1, 2970 - 60 + 1}));
}

TEST_F(SheetRendererTest, GridIsDrawnFromFivePixelsOnInADarkerPaperColour) {
  editor.settings.block.sheetBackground = 0x302010;  // red 16, green 32, blue 48
  renderer->view().gridShown = true;
  const COLORREF grid = 0x2D1E0F;  // 15, 30, 45

  // 100 units * 0.04 = 4 pixels, one below the smallest spacing that is drawn.
  useCanvas(CanvasRole::OffscreenSheet, 0.04F);  // a 100 grid is 4 pixels
  render();
  EXPECT_EQ(linesInColour(grid), 0);

  useCanvas(CanvasRole::OffscreenSheet, 0.05F);  // 5.0 pixels
  render();
  // The paper ends at 148 x 105: vertical lines 5 to 145, horizontal 5 to 100.
  EXPECT_EQ(linesInColour(grid), 29 + 20);
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_FALSE(lines.empty());
  // The vertical line runs from 1 to 104 on paper 105 pixels high, so it stays clear of the
  // paper's edge at both ends.
  EXPECT_EQ(lines.front().points, (std::vector<DevicePoint>{{5, 1}, {5, 104}}));
}

TEST_F(SheetRendererTest, GridStepsByIndexAndSheetKind) {
  struct Row {
    int index;
    bool symbolEditing;
    int step;
  };
  // The same index means different steps by sheet kind: index 1 is 10 units on a normal sheet but
  // 2 when a symbol is edited. Indexes without a step, such as -1 and 8, give 0. On normal sheets
  // index 10 gives 1 again and 19 gives 140, while in symbol editing 10 has no step.
  const Row rows[] = {{0, false, 1},  {1, false, 10}, {6, false, 100}, {7, false, 140}, {8, false, 0},
                      {-1, false, 0}, {0, true, 1},   {1, true, 2},    {2, true, 5},    {9, true, 140},
                      {10, true, 0},  {10, false, 1}, {19, false, 140}};
  for (const Row& row : rows) EXPECT_EQ(SheetRenderer::gridStep(row.index, row.symbolEditing), row.step) << row.index;
}

TEST_F(SheetRendererTest, GridIndexWithoutStepDrawsNoGrid) {
  editor.settings.block.sheetBackground = 0x302010;
  // Index 8 has step 0 on a normal sheet. The renderer must take that as no grid, as a spacing of
  // 0 would never advance across the paper.
  editor.settings.block.gridIndex = 8;
  renderer->view().gridShown = true;
  useCanvas(CanvasRole::OffscreenSheet, 1.0F);
  render();
  EXPECT_EQ(linesInColour(0x2D1E0F), 0);
}

TEST_F(SheetRendererTest, GridAnchoredAtTheMarginStartsAtTheOffset) {
  editor.settings.block.sheetBackground = 0x302010;
  // Makes the grid count from the margin instead of from the paper's corner.
  editor.settings.block.marginIsOrigin = 1;
  setMargins(0, 0, 0, 0);
  anlage.marginBottom = 130;  // the left margin of the landscape sheet
  renderer->view().gridShown = true;
  useCanvas(CanvasRole::OffscreenSheet, 0.1F);  // 10 pixels per 100
  render();
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_FALSE(lines.empty());
  // 130 mod 100 = 30 units = 3 pixels; the anchored grid starts with line 0.
  EXPECT_EQ(lines.front().points.front(), (DevicePoint{3, 1}));
}

TEST_F(SheetRendererTest, GridFrameAndViewMarksAreScreenOnly) {
  renderer->view().gridShown = true;
  render();
  EXPECT_TRUE(ops(CanvasOp::LineTo).empty());
  EXPECT_TRUE(ops(CanvasOp::Rectangle).empty());  // no margins: no frame, no paper, no view

  useCanvas(CanvasRole::OffscreenSheet, 1.0F);
  render();
  const std::vector<CanvasRecord> rects = ops(CanvasOp::Rectangle);
  // The order matters: the paper is larger than the view here and covers its background, so the
  // view border has to come last to remain visible. Its clear brush keeps it from painting over
  // the sheet.
  ASSERT_EQ(rects.size(), 3U);
  EXPECT_EQ(rects[0].rect, (DeviceRect{0, 0, 1000, 1000}));  // grey view background
  EXPECT_EQ(rects[0].brush.color(), 0x808080U);
  EXPECT_EQ(rects[1].rect, (DeviceRect{0, 0, 2970, 2100}));  // the paper
  EXPECT_EQ(rects[1].brush.color(), 0xFFFFFFU);
  EXPECT_EQ(rects[2].rect, (DeviceRect{0, 0, 1000, 1000}));  // view border
  EXPECT_EQ(rects[2].brush.style(), BrushStyle::Clear);
  EXPECT_EQ(rects[2].pen.width(), 1);
}

TEST_F(SheetRendererTest, CoverSheetHasNoTitleBlockAndOptionallyNoFrame) {
  setMargins(50, 50, 50, 50);
  giveTitleBlock(150);
  sheet.kind = SheetKind::Deckblatt;
  render();
  EXPECT_EQ(ops(CanvasOp::Rectangle).size(), 1U);  // the frame
  EXPECT_TRUE(ops(CanvasOp::LineTo).empty());      // no title-block line

  sheet.kindOption = 1;  // "ohne Rahmen"
  // The second render uses the same canvas, so the frame from the first one has to be dropped
  // before checking that none is drawn.
  canvas->clearRecords();
  render();
  EXPECT_TRUE(ops(CanvasOp::Rectangle).empty());
}

TEST_F(SheetRendererTest, SheetIndexShowsFrameTitleBlockAndTable) {
  setMargins(50, 50, 50, 50);
  giveTitleBlock(150);
  sheet.kind = SheetKind::Inhaltsverzeichnis;
  sheet.flags = SheetFlag::Portrait;
  render();
  EXPECT_EQ(ops(CanvasOp::Rectangle).size(), 1U);
  // The title line (0,0)-(100,0) moved to the left margin and the title top
  // 2970 - 150 - 50.
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].points, (std::vector<DevicePoint>{{50, 2770}, {150, 2770}}));
  ASSERT_EQ(tables.size(), 1U);
  const TableCall& table = tables[0];
  EXPECT_EQ(table.element.kind, ElementKind::Tabelle);
  EXPECT_EQ(table.element.table.tableKind, 1);
  // (2970 - 50 - 50 - 50 - 100 - 150) / 50 = 2570 / 50, which is cut to 51 whole rows. The title
  // block's 150 is part of the deduction, so the table ends above it.
  EXPECT_EQ(table.element.table.rows, (2970 - 50 - 50 - 50 - 100 - 150) / 50);
  EXPECT_EQ(table.element.table.firstRow, 0);
  EXPECT_EQ(table.rect, (DeviceRect{100, 150, 2100 - 50 - 49, 2970 - 50 - 50 - 150}));
}

TEST_F(SheetRendererTest, RelativeTitleBlockIsScaledIntoTheMargins) {
  setMargins(0, 0, 0, 0);
  giveTitleBlock(200);
  // With this flag the element coordinates are shares of the block, where 10000 is the full
  // extent. x2 = 10000 becomes the sheet width 2970. y = 5000 is half of the block's height of
  // 200, so the line lies at 2100 - 200 + 100 = 2000.
  editor.project->titleBlock->flags = 2;
  editor.project->titleBlock->elements[0].x2 = 10000;
  editor.project->titleBlock->elements[0].y1 = 5000;
  editor.project->titleBlock->elements[0].y2 = 5000;
  render();
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].points, (std::vector<DevicePoint>{{0, 2000}, {2970, 2000}}));
}

// A damaged file's paper size at the 32-bit limit: the frame's width once wrapped around to a negative number
// and drew the relative title block backwards from its left edge.
TEST_F(SheetRendererTest, RelativeTitleBlockOfAPaperAtTheLimitRunsRightward) {
  anlage.paperHeight = INT32_MAX;  // the landscape sheet's width
  // Negative margins widen the frame beyond the paper: 2147483647 + 1000 + 1000 is 2000 more than
  // a 32-bit integer holds. The check asks only for the direction of the line, not for exact end
  // points.
  setMargins(-1000, -1000, -1000, -1000);
  giveTitleBlock(200);
  editor.project->titleBlock->flags = 2;
  editor.project->titleBlock->elements[0].x2 = 10000;
  render();
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 1U);
  ASSERT_EQ(lines[0].points.size(), 2U);
  EXPECT_GT(lines[0].points[1].x, lines[0].points[0].x);
}

TEST_F(SheetRendererTest, InstallationTitleBlockWinsOverTheProjects) {
  giveTitleBlock(150);
  anlage.titleBlock = std::make_unique<Schriftfelddefinition>();
  anlage.titleBlock->height = 300;
  render();
  EXPECT_TRUE(ops(CanvasOp::LineTo).empty());  // the installation's block has no elements
  // The mirror line shows which height was used: 2100 - 300 = 1800 for the installation's block,
  // where the project's block would give 1950.
  EXPECT_EQ(sheet.contactMirrorY, 2100 - 300);
}

TEST_F(SheetRendererTest, CrossReferenceBlocksFollowWidthAndKindOption) {
  // Usable width 2000: (2000 - 120) / 800 = 2 blocks at most.
  setMargins(970, 0, 0, 0);  // the right margin of the landscape sheet
  sheet.kind = SheetKind::Querverweise;
  struct Row {
    std::int64_t option;
    std::size_t blocks;
  };
  // The option asks for a number of blocks, which is held between 1 and what fits the width: 3 is
  // cut to 2, and 0 is raised to 1.
  for (const Row row : {Row{3, 2}, Row{2, 2}, Row{1, 1}, Row{0, 1}}) {
    sheet.kindOption = row.option;
    tables.clear();
    render();
    ASSERT_EQ(tables.size(), row.blocks) << row.option;
  }
  sheet.kindOption = 2;
  tables.clear();
  render();
  const int rows = (2100 - 50 - 100) / 50;
  // 1880 units are shared by two blocks of 940 with a gap of 20, so they span 50 to 990 and 1010
  // to 1950. Each holds 1950 / 50 = 39 rows, and the second starts at row 38, one row before a
  // plain continuation.
  EXPECT_EQ(tables[0].rect, (DeviceRect{50, 100, 50 + 1880 / 2, 2050}));
  EXPECT_EQ(tables[1].rect, (DeviceRect{50 + 960, 100, 50 + 940 + 960, 2050}));
  EXPECT_EQ(tables[1].element.table.firstRow, rows - 1);
  EXPECT_EQ(tables[1].element.table.tableKind, 2);
}

TEST_F(SheetRendererTest, TerminalPlanBlocksContinueTwoRowsEarlier) {
  sheet.kind = SheetKind::Klemmenplan;
  render();
  ASSERT_EQ(tables.size(), 1U);
  EXPECT_EQ(tables[0].element.table.tableKind, 3);
  // A single block takes the full usable width: 50 + 2970 - 120 = 2900.
  EXPECT_EQ(tables[0].rect.right, 50 + 2970 - 120);
}

// Regression: a list sheet too short for one row got a row count of 0 or
// less, and the blocks of a cross-reference sheet stepped backwards through
// the list. Every block gets at least one row.
TEST_F(SheetRendererTest, ListSheetTooShortForOneRowStillGetsOne) {
  anlage.paperWidth = 300;  // landscape: 300 high
  giveTitleBlock(150);
  // Turned for landscape, this leaves 10 at the right and 10 at the bottom. By the sheet index's
  // sum the rows would be (300 - 10 - 50 - 100 - 150) / 50, which is -10 / 50 and truncates to 0.
  setMargins(10, 0, 0, 10);
  for (const std::uint8_t kind : {SheetKind::Inhaltsverzeichnis, SheetKind::Querverweise, SheetKind::Klemmenplan,
                                  SheetKind::Sicherungsplan, SheetKind::Artikelliste}) {
    SCOPED_TRACE(static_cast<int>(kind));
    sheet.kind = kind;
    sheet.kindOption = 3;
    tables.clear();
    render();
    ASSERT_FALSE(tables.empty());
    for (const TableCall& table : tables) {
      EXPECT_EQ(table.element.table.rows, 1);
      // A terminal plan steps on by rows - 2. With one row that is -1 per block, so three blocks
      // start at 0, -1 and -2, the lowest value accepted here. The other kinds must not start
      // before row 0.
      EXPECT_GE(table.element.table.firstRow, kind == SheetKind::Klemmenplan ? -2 : 0);
    }
  }
}

TEST_F(SheetRendererTest, PathNumbersStartAtZeroOrOneAndStopAt99Columns) {
  anlage.currentPathHeight = 50;
  sheet.currentPathCount = 10;
  anlage.pathFlags = 1;  // "Ab '0'"
  render();
  EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));

  anlage.pathFlags = 0;
  // Back to -1, so that the 120 columns set on the installation apply; the numbering then stops at
  // 99.
  sheet.currentPathCount = -1;
  anlage.currentPathCount = 120;
  canvas->clearRecords();
  render();
  const std::vector<std::string> numbers = texts();
  ASSERT_EQ(numbers.size(), 99U);
  EXPECT_EQ(numbers.front(), "1");
  EXPECT_EQ(numbers.back(), "99");
}

TEST_F(SheetRendererTest, PathBandOnlyOnCircuitDiagrams) {
  anlage.currentPathHeight = 50;
  sheet.currentPathCount = 4;
  // Band height and path count are both set, so the sheet kind alone must keep the numbers away.
  // List tables go to the fake service and cannot add texts of their own.
  sheet.kind = SheetKind::Klemmenplan;
  render();
  EXPECT_TRUE(texts().empty());
}

TEST_F(SheetRendererTest, PathBandLinesAndCentredNumbers) {
  anlage.currentPathHeight = 50;
  sheet.currentPathCount = 2;
  render();
  const std::vector<CanvasRecord> lines = ops(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].points, (std::vector<DevicePoint>{{0, 50}, {2970, 50}}));    // under the band
  // Two columns of 2970 / 2 = 1485 units need one separator. The centre of a column is 1485 / 2,
  // cut to 742, and each number starts half its text width to the left of that.
  EXPECT_EQ(lines[1].points, (std::vector<DevicePoint>{{1485, 0}, {1485, 50}}));  // one separator
  EXPECT_EQ(lines[1].pen.width(), 1);
  const std::vector<CanvasRecord> numbers = ops(CanvasOp::TextOut);
  ASSERT_EQ(numbers.size(), 2U);
  const int width = metrics.textExtent(numbers[0].font, "1").cx;
  EXPECT_EQ(numbers[0].points.front(), (DevicePoint{742 - width / 2, 0}));
  EXPECT_EQ(numbers[1].points.front(), (DevicePoint{1485 + 742 - width / 2, 0}));
}

TEST_F(SheetRendererTest, WaitingDescriptionTakesTheNextColumn) {
  anlage.currentPathHeight = 50;
  sheet.currentPathCount = 3;
  sheet.descriptionLines = 1;
  auto second = std::make_unique<Pfadbeschreibungsdefinition>();
  second->pathNumber = 2;
  second->textLength = 1;
  second->text.reset(new char[2]{'Y', 0});
  Pfadbeschreibungsdefinition first;
  // A description with number -1 is tied to no path and takes the next column in turn, here the
  // first. The one with number 2 belongs to the second path and must keep its place.
  first.pathNumber = -1;
  first.textLength = 1;
  first.text.reset(new char[2]{'X', 0});
  first.next = second.get();
  sheet.pathDescriptions = &first;
  render();
  // The list nodes belong to this test, so the sheet has to let go of them before they are
  // destroyed.
  sheet.pathDescriptions = nullptr;
  int xColumn = -1;
  int yColumn = -1;
  for (const CanvasRecord& record : ops(CanvasOp::TextOut)) {
    // Three columns of 2970 / 3 = 990 units, so dividing the text's x by 990 gives its column.
    // Filtering by text skips the path numbers, which are drawn as texts too.
    if (record.text == "X") xColumn = record.points.front().x / 990;
    if (record.text == "Y") yColumn = record.points.front().x / 990;
  }
  EXPECT_EQ(xColumn, 0);
  EXPECT_EQ(yColumn, 1);
}

TEST_F(SheetRendererTest, ContactMirrorLineFollowsBandTopUnlessFixed) {
  giveTitleBlock(150);
  anlage.marginRight = 30;  // the bottom margin of the landscape sheet
  layers.tallestMirror = 40;
  render();
  EXPECT_EQ(sheet.contactMirrorY, 2100 - 30 - 150 - 40);

  // Above the description line of a circuit diagram with paths.
  anlage.currentPathHeight = 50;
  sheet.currentPathCount = 2;
  sheet.descriptionLines = 2;
  anlage.pathDescriptionFontSize = 10;
  render();
  // Two description lines take 10 * 3.5277... * 2 = 70.56 units. 2100 - 150 - 30 - 70.56 = 1849.44
  // is cut to 1849 before the mirror height of 40 comes off, giving 1809. Cutting at another point
  // could shift the result by one.
  EXPECT_EQ(sheet.contactMirrorY, static_cast<int>(2100 - 150 - 30 - 10 * 3.5277777777777777 * 2) - 40);

  // With the flag set, the renderer must leave the stored position alone, even though the band and
  // the mirror height are unchanged from the render before.
  sheet.flags |= SheetFlag::MirrorLineFixed;
  sheet.contactMirrorY = 123;
  render();
  EXPECT_EQ(sheet.contactMirrorY, 123);
}

TEST_F(SheetRendererTest, LayersRunInOrderAndReferencesBecomeCurrent) {
  TitleCounters counters{{"K", 7}};
  renderer->view().titleCounters = &counters;
  render();
  EXPECT_EQ(layers.calls,
            (std::vector<std::string>{"prepare", "free", "objects", "symbols", "connections", "circuit"}));
  EXPECT_NE(sheet.flags & SheetFlag::ReferencesCurrent, 0);
  // The entry stays in the map and only its count goes back to 0, so that each render numbers from
  // the start.
  EXPECT_EQ(counters["K"], 0);

  sheet.kind = SheetKind::Klemmenplan;
  layers.calls.clear();
  render();
  // The circuit layer belongs to circuit diagrams; a terminal plan runs the other five in the same
  // order.
  EXPECT_EQ(layers.calls, (std::vector<std::string>{"prepare", "free", "objects", "symbols", "connections"}));
}

TEST_F(SheetRendererTest, ReentryFromALayerDrawsNothing) {
  int innerRecords = -1;
  layers.reenter = [&](RenderContext& ctx) {
    // Counts only what the nested call adds, since the outer render may already have drawn
    // something. That call has to return before it prepares, hence the single "prepare" below.
    const std::size_t before = canvas->records().size();
    EXPECT_TRUE(renderer->isRendering());
    renderer->RenderSheet(&ctx);
    innerRecords = static_cast<int>(canvas->records().size() - before);
  };
  render();
  EXPECT_EQ(innerRecords, 0);
  EXPECT_EQ(std::count(layers.calls.begin(), layers.calls.end(), "prepare"), 1);
  EXPECT_FALSE(renderer->isRendering());
}

// A failure inside one render reaches the caller and leaves the renderer
// ready: the next render draws (it once kept itself marked busy and drew
// nothing again, on screen, in print and in export, until a restart).
TEST_F(SheetRendererTest, ARenderThatFailsLeavesTheNextOneDrawing) {
  layers.reenter = [](RenderContext&) { throw std::out_of_range("a text read past its end"); };
  EXPECT_THROW(render(), std::out_of_range);
  EXPECT_FALSE(renderer->isRendering());
  layers.reenter = nullptr;
  // The failed render already logged the layers it reached, which would otherwise stand in front
  // of the complete sequence expected here.
  layers.calls.clear();
  render();
  EXPECT_EQ(layers.calls,
            (std::vector<std::string>{"prepare", "free", "objects", "symbols", "connections", "circuit"}));
}

TEST_F(SheetRendererTest, WithoutProjectOnlyTheViewBackgroundIsDrawn) {
  editor.project.reset();
  // The context must be set up again, because the one from the constructor was given the project
  // that has just been destroyed.
  useCanvas(CanvasRole::OffscreenSheet, 1.0F);
  render();
  ASSERT_EQ(canvas->records().size(), 1U);
  EXPECT_EQ(canvas->records()[0].rect, (DeviceRect{0, 0, 1000, 1000}));
  EXPECT_TRUE(layers.calls.empty());
  EXPECT_EQ(sheet.flags & SheetFlag::ReferencesCurrent, 0);
  EXPECT_EQ(canvas->font().name(), "Arial");

  renderer->RenderSheet(nullptr);  // nothing, no crash
}

TEST_F(SheetRendererTest, ResizeFrameIsBlendedOnScreenOnly) {
  editor.selection.boundsValid = true;
  editor.selection.minX = 100;
  editor.selection.minY = 100;
  editor.selection.maxX = 300;
  editor.selection.maxY = 200;
  renderer->view().resizeFrame = true;
  render();
  EXPECT_TRUE(ops(CanvasOp::AlphaBlend).empty());
  EXPECT_TRUE(ops(CanvasOp::Polygon).empty());

  useCanvas(CanvasRole::OffscreenSheet, 1.0F);
  render();
  const std::vector<CanvasRecord> blends = ops(CanvasOp::AlphaBlend);
  ASSERT_EQ(blends.size(), 1U);
  EXPECT_EQ(blends[0].alpha, 32);
  // The frame reaches 25 beyond the selection on each side: 100 - 25 = 75 and 300 + 25 = 325. The
  // grip is a triangle with legs of 25 in its lower right corner.
  EXPECT_EQ(blends[0].rect, (DeviceRect{75, 75, 325, 225}));
  const std::vector<CanvasRecord> grips = ops(CanvasOp::Polygon);
  ASSERT_EQ(grips.size(), 1U);
  EXPECT_EQ(grips[0].points, (std::vector<DevicePoint>{{325, 200}, {325, 225}, {300, 225}}));
  EXPECT_EQ(grips[0].brush.color(), 0xA05000U);
  EXPECT_EQ(grips[0].pen.style(), PenStyle::Clear);
  // The grip is filled without an outline, so the pen was switched to Clear. It has to be solid
  // again afterwards, or later strokes on this canvas would not show.
  EXPECT_EQ(canvas->pen().style(), PenStyle::Solid);
}

TEST_F(SheetRendererTest, ResizeFrameWithoutBlendingUsesShadesOfThePaper) {
  editor.settings.block.sheetBackground = 0x646464;  // 100 in every channel
  editor.selection.boundsValid = true;
  editor.selection.minX = 100;
  editor.selection.minY = 100;
  editor.selection.maxX = 300;
  editor.selection.maxY = 200;
  renderer->view().resizeFrame = true;
  renderer->view().alphaBlend = false;
  useCanvas(CanvasRole::OffscreenSheet, 1.0F);
  render();
  const std::vector<CanvasRecord> rects = ops(CanvasOp::Rectangle);
  // view, paper, highlight, view border, four bands
  ASSERT_EQ(rects.size(), 8U);
  // The highlight reaches 20 beyond the selection and the bands fill the remaining 5 up to the
  // outer edge, 75 to 80 on the left. The shades are taken off each channel of 100: 95 is 0x5F, 80
  // is 0x50 and 60 is 0x3C.
  EXPECT_EQ(rects[2].rect, (DeviceRect{80, 80, 320, 220}));
  EXPECT_EQ(rects[2].brush.color(), 0x5F5F5FU);  // paper - 5
  EXPECT_EQ(rects[4].rect, (DeviceRect{75, 75, 80, 225}));
  EXPECT_EQ(rects[4].brush.color(), 0x505050U);  // paper - 20
  EXPECT_EQ(rects[7].rect, (DeviceRect{79, 220, 321, 225}));
  const std::vector<CanvasRecord> strokes = ops(CanvasOp::LineTo);
  ASSERT_EQ(strokes.size(), 3U);
  EXPECT_EQ(strokes[0].pen.color(), 0x3C3C3CU);  // paper - 40
  EXPECT_EQ(strokes[2].points, (std::vector<DevicePoint>{{325, 75}, {320, 80}}));
  EXPECT_TRUE(ops(CanvasOp::AlphaBlend).empty());
}

TEST_F(SheetRendererTest, TitleBlockEditingSheetShowsGreyPaperAndPaperInsideMargins) {
  sheet.kind = SheetKind::TitleBlockEditing;
  setMargins(10, 10, 10, 10);
  useCanvas(CanvasRole::OffscreenSheet, 1.0F);
  editor.settings.block.gridIndex = 8;  // no grid lines in the way
  render();
  const std::vector<CanvasRecord> rects = ops(CanvasOp::Rectangle);
  ASSERT_EQ(rects.size(), 4U);  // view, grey paper, paper inside the margins, view border
  EXPECT_EQ(rects[1].brush.color(), 0xBBBBBBU);
  EXPECT_EQ(rects[2].brush.color(), 0xCCCCCCU);  // white paper shows light grey
  // The far edges get the extra pixel that the sheet frame has too: 2970 - 10 + 1 = 2961 and 2100
  // - 10 + 1 = 2091.
  EXPECT_EQ(rects[2].rect, (DeviceRect{10, 10, 2961, 2091}));
}

// The list tables are readied in the model phase, each block and each free
// table of a generated list before anything is drawn; what a list build
// reports meanwhile is shown once, after the render.
TEST_F(SheetRendererTest, ListTablesAreReadiedFirstAndTheirMessagesWaitForTheEnd) {
  test::ScriptedUiServices ui;
  std::size_t shownBefore = 0;
  std::vector<std::string> order;
  services.prepareListTable = [&](RenderContext&, const GraphElement& element, Blattdefinition*) {
    order.push_back("prepare " + std::to_string(element.table.tableKind) + "/" +
                    std::to_string(element.table.firstRow));
    // Reports the same message twice per table, six times in all for three tables, yet one box is
    // expected at the end, so equal messages must be merged. The text is split after \xBC because
    // the following c is a hex digit and would be read as part of the escape.
    for (int twice = 0; twice < 2; ++twice)
      currentUiServices().messageBox(
          "Fehler bei der Initialisierung der Klemmenbr\xC3\xBC"
          "cken",
          "Achtung", MB_OK);
    EXPECT_TRUE(renderer->isRendering());
    EXPECT_EQ(ui.messages().size(), shownBefore);
  };
  services.drawListTable = [&](RenderContext&, const GraphElement& element, const DeviceRect&, Blattdefinition*, bool) {
    order.push_back("draw " + std::to_string(element.table.tableKind));
  };
  // A new renderer is built so that it works with the changed services. Its view starts from
  // defaults, so the size has to be set again.
  renderer = std::make_unique<SheetRenderer>(editor, services, &layers);
  renderer->view().viewWidth = 1000;
  renderer->view().viewHeight = 1000;
  setMargins(970, 0, 0, 0);
  sheet.kind = SheetKind::Querverweise;
  sheet.kindOption = 2;
  GraphElement own;
  own.kind = ElementKind::Tabelle;
  own.table.tableKind = 5;
  auto* node = new GraphListNode;
  node->element = std::make_unique<GraphElement>(std::move(own));
  // Puts the table at the head of the sheet's graphics. This relies on a fresh sheet already
  // having a first node, as sheet.graphics is dereferenced.
  node->next = sheet.graphics;
  sheet.graphics->previous = node;
  sheet.graphics = node;
  render();
  const int rows = (2100 - 50 - 100) / 50;
  // The blocks start at rows 0 and 38, and the free table follows, all before the first draw. The
  // free table has no draw entry because the fake layers do not draw the sheet's own graphics.
  EXPECT_EQ(order, (std::vector<std::string>{"prepare 2/0", "prepare 2/" + std::to_string(rows - 1), "prepare 5/0",
                                             "draw 2", "draw 2"}));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  // With a sink the messages are handed over instead of shown.
  std::vector<DeferredMessage> handed;
  renderer->setDeferredMessageSink([&](std::vector<DeferredMessage> messages) {
    // The sink runs after the render has ended, so it may start another render without being
    // turned away as a nested call.
    EXPECT_FALSE(renderer->isRendering());
    handed = std::move(messages);
  });
  // The first render has already shown its box, so the check inside prepareListTable must now
  // expect one message. The count staying at 1 after the render proves that the sink replaced the
  // box.
  shownBefore = 1;
  render();
  EXPECT_EQ(ui.messages().size(), 1u);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].text, ui.messages()[0].text);
}

}  // namespace
}  // namespace kd
