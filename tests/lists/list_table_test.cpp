// List tables drawn through the sheet renderer on a recording canvas: a
// fuse-list sheet on screen, a table fitted to its texts on paper, the
// terminal plan's symbols, levels and bridges, a long list over three
// sheets, follow-on sheets made in the model phase, and bad sizes.
#include "lists/list_table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lists/list_generator.h"
#include "lists/terminal_plan.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// A run of text drawn on one line without a gap in boldness.
struct TextRun {
  std::string text;
  int y = 0;
  bool bold = false;
};

// Walks the TextOut records in drawing order and joins neighbouring ones into runs. Cells of one
// row are joined too, since only a new height, a change of weight or a step back to the left
// starts a run: a fuse row with "-F1" and "16A" comes out as the single run "-F116A".
std::vector<TextRun> textRuns(const RecordingCanvas& canvas) {
  std::vector<TextRun> runs;
  int lastX = 0;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::TextOut)) {
    const DevicePoint at = record.points.at(0);
    const bool bold = record.font.isBold();
    // The empty check has to stay first, because the other conditions read runs.back(). A record
    // at the same x as the last one still extends the run; only a smaller x breaks it.
    if (runs.empty() || runs.back().y != at.y || runs.back().bold != bold || at.x < lastX) {
      runs.push_back(TextRun{"", at.y, bold});
    }
    runs.back().text += record.text;
    lastX = at.x;
  }
  return runs;
}

// Searches for a substring instead of comparing whole runs, because a run may hold the texts of
// several cells of its row. A short `text` can therefore also match inside a longer one.
bool hasRun(const std::vector<TextRun>& runs, const std::string& text, bool bold) {
  for (const TextRun& run : runs) {
    if (run.bold == bold && run.text.find(text) != std::string::npos) return true;
  }
  return false;
}

// A project with one installation (A4, no margins, no title block); the
// renderer's list tables wired to PrepareListTable and DrawListTable.
class ListTableTest : public ::testing::Test {
 protected:
  ListTableTest() {
    editor.project = std::make_unique<Projektdefinition>();
    editor.projectFontName = "Arial";
    editor.project->terminalPlanMode = 1;
    installation = appendToList(editor.project->installations, new Anlagendefinition);
    installation->objectId = 11;
    installation->paperWidth = 2100;
    installation->paperHeight = 2970;
    // A pointer to the member, so a derived fixture can fill `hooks` after this constructor has
    // run and the list tables still see it.
    services.hooks = &hooks;
    services.textReference.display = &metrics;
    services.textReference.screenFont.setName("Arial");
    // Assigned after the metrics and the font are set above, so that the renderer and the list
    // tables work with the same text reference.
    drawServices.textReference = services.textReference;
    drawServices.drawListTable = [this](RenderContext& context, const GraphElement& element, const DeviceRect& box,
                                        Blattdefinition* sheet, bool marking) {
      DrawListTable(services, context, element, marking, sheet, box);
    };
    // This is the path by which a list gets built. A test that calls DrawListTable or
    // LayOutListTable directly on a generated list must have gone through render() first, or there
    // are no rows to show.
    drawServices.prepareListTable = [this](RenderContext& context, const GraphElement& element,
                                           Blattdefinition* sheet) {
      PrepareListTable(editor, services, context, element, sheet);
    };
    renderer = std::make_unique<SheetRenderer>(editor, drawServices, nullptr);
    renderer->view().viewWidth = 2000;
    renderer->view().viewHeight = 2000;
  }

  // Appends a sheet to the installation's doubly linked list by hand. `number` is the main number
  // times 256 plus the sub-number, so 256 is sheet 1 and 5 * 256 + 1 the first sub-sheet of 5.
  // `keys` goes into kindOption, which for a terminal plan selects the strip by its key. Object
  // ids derive from the number, so each sheet of a test needs a different one.
  Blattdefinition* addSheet(std::uint8_t kind, std::uint32_t number, std::int64_t keys = 0, bool portrait = true) {
    auto* sheet = new Blattdefinition;
    sheet->objectId = 100 + number;
    sheet->installationId = installation->objectId;
    sheet->kind = kind;
    sheet->number = number;
    sheet->kindOption = keys;
    sheet->currentPathCount = -1;
    sheet->flags = portrait ? SheetFlag::Portrait : 0;
    // Read before lastSheet moves on to the new sheet; afterwards the sheet would point to itself.
    sheet->previous = installation->lastSheet;
    if (installation->lastSheet != nullptr) {
      installation->lastSheet->next = sheet;
    } else {
      installation->sheets = sheet;
    }
    installation->lastSheet = sheet;
    ++installation->sheetCount;
    return sheet;
  }

  // Places a symbol that the fuse list picks up through fuseOverview. Its title becomes the fuse's
  // name and `value` the text beside it; ids count up from 1001.
  void addFuse(Blattdefinition* sheet, const std::string& title, const char* value = "") {
    auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    placed->objectId = ++nextId;
    placed->fuseOverview = 1;
    SetTextField(&placed->title, title.c_str());
    SetTextField(&placed->value, value);
  }

  // Renders `sheet` on a new recording canvas of that role and resolution at
  // true size.
  RecordingCanvas& render(Blattdefinition* sheet, CanvasRole role = CanvasRole::OffscreenSheet, int ppi = 96) {
    // Earlier canvases are kept, and growing the vector moves only the pointers, so a reference
    // returned by one call stays valid after later calls.
    canvases.push_back(std::make_unique<RecordingCanvas>(role, ppi, DeviceSize{4000, 4000}, metrics));
    InitRenderContext(&context, canvases.back().get(), sheet, installation, editor.project.get());
    context.onScreen = isOnScreenSheet(role) ? 1 : 0;
    // Sheet units are tenths of a millimetre, 254 to the inch: at 254 ppi one unit is one pixel,
    // at 96 ppi about 0.378.
    context.scale = static_cast<float>(ppi) / 254.0F;
    renderer->RenderSheet(&context);
    return *canvases.back();
  }

  test::ScriptedUiServices ui;
  // Declared ahead of the canvases that are built on it, so it is destroyed after them.
  FixedTextMetrics metrics;
  EditorState editor;
  Anlagendefinition* installation = nullptr;
  ListHooks hooks;
  ListTableServices services;
  ElementDrawServices drawServices;
  std::unique_ptr<SheetRenderer> renderer;
  std::vector<std::unique_ptr<RecordingCanvas>> canvases;
  // Keeps the state of the last render() call. Several tests go on to use it for direct layout
  // calls or swap only its canvas.
  RenderContext context;
  ObjectId nextId = 1000;
};

TEST_F(ListTableTest, FuseListSheetShowsItsTableInEqualColumnsOnScreen) {
  Blattdefinition* sheet = addSheet(SheetKind::Sicherungsplan, 256);
  addFuse(sheet, "-F1", "16A");
  addFuse(sheet, "-F2", "10A");
  const RecordingCanvas& canvas = render(sheet);
  const std::vector<TextRun> runs = textRuns(canvas);
  for (const char* header : {"Sicherung", "Wert", "Funktion"}) EXPECT_TRUE(hasRun(runs, header, true)) << header;
  for (const char* cell : {"-F1", "16A", "-F2", "10A"}) EXPECT_TRUE(hasRun(runs, cell, false)) << cell;
  EXPECT_FALSE(hasRun(runs, "-F1", true));

  // The renderer's table: three equal columns and the screen's font.
  GraphElement table;
  table.kind = ElementKind::Tabelle;
  table.x2 = 1920;
  table.y2 = 2770;
  table.table.rows = 55;
  table.table.tableKind = ListenArt::FuseList;
  // Uses the context and the rows left by render() above. The box is the table at 96 ppi: 1920 x
  // 96 / 254 = 726 and 2770 x 96 / 254 = 1047 pixels.
  const std::optional<ListTableLayout> layout = LayOutListTable(context, table, sheet, DeviceRect{0, 0, 726, 1047});
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->widths, (std::vector<int>{640, 640, 640}));
  EXPECT_EQ(layout->fontHeight, 10);
  // The header and the two fuses; the other 52 of the 55 possible rows are not drawn.
  EXPECT_EQ(layout->rowsDrawn, 3u);
  // The two column lines divide the drawn table in three equal parts.
  std::set<int> verticals;
  // A set, so that a column line drawn in several pieces, all at the same x, counts once.
  for (const CanvasRecord& line : canvas.recordsOf(CanvasOp::LineTo)) {
    if (line.points[0].x == line.points[1].x) verticals.insert(line.points[0].x);
  }
  const std::vector<CanvasRecord> frames = canvas.recordsOf(CanvasOp::Rectangle);
  ASSERT_FALSE(frames.empty());
  // Takes the last rectangle drawn as the table's frame. Its right edge is exclusive, hence the -
  // 1 below; a tolerance of one pixel allows for rounding.
  const DeviceRect frame = frames.back().rect;
  ASSERT_EQ(verticals.size(), 2u);
  const int first = *verticals.begin();
  const int second = *verticals.rbegin();
  EXPECT_NEAR(first - frame.left, second - first, 1);
  EXPECT_NEAR(second - first, frame.right - 1 - second, 1);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ListTableTest, OnPaperColumnsFitTheirTextsAndTheFontFollowsTheDevice) {
  Blattdefinition* sheet = addSheet(SheetKind::Schaltplan, 256);
  GraphElement table;
  table.kind = ElementKind::Tabelle;
  table.x2 = 500;
  table.y2 = 100;
  table.table.columns = 3;
  table.table.rows = 2;
  table.table.heading = 1;
  table.table.autoWidth = 1;
  table.tableData = std::make_unique<TableData>();
  // Two rows of three cells, row by row, each cell ended by a zero character. As a C string it
  // would stop after the first cell, so the buffer is filled by hand below instead of through
  // SetTextField.
  static const char kCells[] = "AAAAAAAAAA\0AAAAAAAAAA\0AAAAAAAAAA\0B\0B\0B";
  SetTextField(&table.tableData->cells, "x");
  table.tableData->cells.text = std::make_unique<char[]>(sizeof kCells);
  std::copy(kCells, kCells + sizeof kCells, table.tableData->cells.text.get());
  // The length counts the zeros between the cells but not the closing one: 39 bytes in the buffer,
  // 38 in the length.
  table.tableData->cells.length = static_cast<std::int32_t>(sizeof kCells - 1);

  RecordingCanvas paper(CanvasRole::Picture, 600, DeviceSize{4000, 4000}, metrics);
  InitRenderContext(&context, &paper, sheet, installation, editor.project.get());
  context.scale = 600.0F / 254.0F;
  const DeviceRect box{0, 0, 1181, 236};
  // A row of 50 gives 118 pixels at 600 dpi; the bold header of ten
  // characters measures 10 x 60 pixels: 254 + 30 each, 852 in all for a
  // table 500 wide: f = 500 / 852.
  std::optional<ListTableLayout> layout = LayOutListTable(context, table, sheet, box);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->widths, (std::vector<int>{166, 166, 168}));
  EXPECT_EQ(layout->fontHeight, 90);  // 118 x 1.3 x f
  // Narrower still: the font stays at 10.
  table.x2 = 50;
  // The factor is now 50 / 852, and 118 x 1.3 x 50 / 852 gives about 9, below the limit. The
  // widths still shrink in full, to 16, 16 and 18, so the last column keeps taking up the
  // rounding.
  layout = LayOutListTable(context, table, sheet, box);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->fontHeight, 10);
  EXPECT_EQ(layout->widths.back(), 50 - layout->widths[0] - layout->widths[1]);
  // The same table on screen: equal widths, the screen's font.
  RecordingCanvas screen(CanvasRole::OffscreenSheet, 96, DeviceSize{1000, 1000}, metrics);
  // Only the canvas is swapped and x2 set back to 500, so the different result comes from drawing
  // on a screen canvas, although autoWidth is still set.
  context.canvas = &screen;
  table.x2 = 500;
  layout = LayOutListTable(context, table, sheet, box);
  ASSERT_TRUE(layout);
  // 500 / 3 is cut to 166 for all three; unlike the fitted widths, the last column does not get
  // the 2 units left over.
  EXPECT_EQ(layout->widths, (std::vector<int>{166, 166, 166}));
  EXPECT_EQ(layout->fontHeight, 10);
  // Drawn: the header in bold, the cells in the regular weight.
  DrawListTable(services, context, table, false, sheet, DeviceRect{0, 0, 189, 38});
  const std::vector<TextRun> runs = textRuns(screen);
  EXPECT_TRUE(hasRun(runs, "AAAAAAAAAA", true));
  EXPECT_TRUE(hasRun(runs, "B", false));
}

TEST_F(ListTableTest, BadColumnCountsOfAnOwnTableDrawNothingAndBadRowCountsOneRow) {
  Blattdefinition* sheet = addSheet(SheetKind::Schaltplan, 256);
  RecordingCanvas screen(CanvasRole::OffscreenSheet, 96, DeviceSize{1000, 1000}, metrics);
  InitRenderContext(&context, &screen, sheet, installation, editor.project.get());
  context.scale = 1.0F;
  GraphElement table;
  table.kind = ElementKind::Tabelle;
  table.x2 = 500;
  table.y2 = 100;
  table.tableData = std::make_unique<TableData>();
  SetTextField(&table.tableData->cells, "A");
  struct Size {
    int columns;
    int rows;
  };
  for (const Size size : {Size{0, 2}, Size{-3, 2}, Size{5000, 2}}) {
    table.table.columns = size.columns;
    table.table.rows = size.rows;
    // Drawn as selected on purpose: a table with an unusable column count must not show its corner
    // marks either.
    DrawListTable(services, context, table, true, sheet, DeviceRect{0, 0, 500, 100});
    EXPECT_TRUE(screen.records().empty()) << size.columns << " x " << size.rows;
    EXPECT_FALSE(LayOutListTable(context, table, sheet, DeviceRect{0, 0, 500, 100}));
  }
  // "Zeilen" typed as 0 or less shows the table as one row over its box.
  for (const int rows : {0, -1}) {
    table.table.columns = 2;
    table.table.rows = rows;
    // Without this the text drawn for the row count before would satisfy the check for the present
    // one.
    screen.clearRecords();
    DrawListTable(services, context, table, false, sheet, DeviceRect{0, 0, 500, 100});
    EXPECT_TRUE(hasRun(textRuns(screen), "A", false)) << rows;
    const std::optional<ListTableLayout> oneRow = LayOutListTable(context, table, sheet, DeviceRect{0, 0, 500, 100});
    ASSERT_TRUE(oneRow) << rows;
    EXPECT_EQ(oneRow->rowsDrawn, 1u) << rows;
  }
  screen.clearRecords();
  // A box of no size draws its one row; a huge row count the rows there are.
  table.table.columns = 2;
  table.table.rows = 1;
  table.x2 = table.y2 = 0;
  const std::optional<ListTableLayout> layout = LayOutListTable(context, table, sheet, DeviceRect{});
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->rowsDrawn, 1u);
  DrawListTable(services, context, table, false, sheet, DeviceRect{});
  // The largest 32-bit row count. Dividing the height of 100 by it leaves nothing for a row, and a
  // loop over that many rows would hardly end; the call only has to come back.
  table.table.rows = 0x7FFFFFFF;
  table.x2 = 500;
  table.y2 = 100;
  DrawListTable(services, context, table, false, sheet, DeviceRect{0, 0, 500, 100});
  // A generated list that was never built draws nothing.
  table.table.tableKind = ListenArt::PartsList;
  // Nothing in this test goes through render(), so no parts list exists. The records are cleared
  // so that the check concerns this last call alone.
  screen.clearRecords();
  DrawListTable(services, context, table, false, sheet, DeviceRect{0, 0, 500, 100});
  EXPECT_TRUE(screen.records().empty());
}

// A new-form terminal plan of a two-level strip: terminals 1 and 2 with
// both levels, functions "Pumpe", "Pumpe", "Licht", "Licht", and a bridge
// from the first row to the third.
class TerminalPlanTableTest : public ListTableTest {
 protected:
  TerminalPlanTableTest() {
    strip = appendToList(installation->terminalStrips, new Klemmendefinition);
    // The same key that the terminal plan sheets of these tests are given as their kindOption.
    strip->key = 7;
    strip->levelCount = 2;
    SetTextField(&strip->designation, "X1");
    // Stands in for the collection of terminals: one row of nine cells for each entry of
    // `terminals`. The vector is read when the hook runs, so a test may replace its entries up to
    // the moment it renders.
    hooks.fillTerminalRows = [this](ListenZeile** rows, int, Blattdefinition*, Klemmendefinition*) {
      for (std::size_t index = 0; index < terminals.size(); ++index) {
        ListenZeile* row = InsertListRow(rows, nullptr, false, -1);
        row->level = terminals[index].level;
        row->terminalPointId = 500 + index;
        for (const char* text : {terminals[index].function, "-K1", "1", "3/2", terminals[index].number, "", "", "", ""})
          AddListCell(row, text, nullptr, -1);
        if (terminals[index].link != 0) RowBridges(row, true)->link = terminals[index].link;
      }
    };
  }
  struct Terminal {
    // Not owned: the characters must stay alive until the last render.
    const char* function;
    const char* number;
    int level;
    // How many rows further down the bridge ends; 0 means no bridge. The 2 of the first entry
    // leads from row 1 to row 3.
    int link;
  };
  std::vector<Terminal> terminals{
      {"Pumpe", "1", 1, 2}, {"Pumpe", "1", 2, 0}, {"Licht", "2", 1, 0}, {"Licht", "2", 2, 0}};
  Klemmendefinition* strip = nullptr;
};

TEST_F(TerminalPlanTableTest, SymbolsLevelsBridgesAndMergedCells) {
  Blattdefinition* sheet = addSheet(SheetKind::Klemmenplan, 256, 7);
  const RecordingCanvas& canvas = render(sheet, CanvasRole::OffscreenSheet, 254);  // scale 1
  const std::vector<TextRun> runs = textRuns(canvas);
  for (const char* header : {"X1", "Von Ziel", "Nach Ziel", "Funktion", "Kennung", "Pfad"})
    EXPECT_TRUE(hasRun(runs, header, true)) << header;
  // One function cell for each run of equal functions.
  int pumps = 0;
  // Counts occurrences inside each run as well, since two cells side by side would be joined into
  // one run and pass for a single hit.
  for (const TextRun& run : runs) {
    for (std::size_t at = run.text.find("Pumpe"); at != std::string::npos; at = run.text.find("Pumpe", at + 1)) ++pumps;
  }
  EXPECT_EQ(pumps, 1);
  EXPECT_TRUE(hasRun(runs, "Licht", false));
  EXPECT_TRUE(hasRun(runs, "A", true));
  EXPECT_TRUE(hasRun(runs, "B", true));

  // The table: x 50..1970, rows of (2970 - 150) / 50 = 56; row height 50.
  // Terminal circles: one per data row, in the bridge column; the second
  // level half a row further right.
  std::vector<CanvasRecord> circles;
  std::vector<CanvasRecord> dots;
  // Terminals are ellipses with a clear brush, bridge ends are filled ones; both lists keep the
  // drawing order, which the indices below rely on.
  for (const CanvasRecord& ellipse : canvas.recordsOf(CanvasOp::Ellipse)) {
    (ellipse.brush.style() == BrushStyle::Clear ? circles : dots).push_back(ellipse);
  }
  ASSERT_EQ(circles.size(), 4u);
  const auto centreX = [](const CanvasRecord& record) { return (record.rect.left + record.rect.right) / 2; };
  const auto centreY = [](const CanvasRecord& record) { return (record.rect.top + record.rect.bottom) / 2; };
  // Half of the row height of 50, one pixel to a unit. Rows 1 and 2 are the two levels of one
  // terminal; row 3 is level one again and returns to the first x.
  EXPECT_EQ(centreX(circles[1]) - centreX(circles[0]), 25);
  EXPECT_EQ(centreX(circles[2]), centreX(circles[0]));
  EXPECT_NEAR(centreY(circles[1]) - centreY(circles[0]), 50, 1);
  // The bridge: a dot on the first and the third row and a vertical line
  // between them.
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(centreY(dots[0]), centreY(circles[0]));
  EXPECT_EQ(centreY(dots[1]), centreY(circles[2]));
  bool bridgeLine = false;
  for (const CanvasRecord& line : canvas.recordsOf(CanvasOp::LineTo)) {
    // Compares the ends in order, so only a line drawn downwards from the first dot to the second
    // is accepted.
    bridgeLine |= line.points[0].x == centreX(dots[0]) && line.points[1].x == centreX(dots[0]) &&
                  line.points[0].y == centreY(dots[0]) && line.points[1].y == centreY(dots[1]);
  }
  EXPECT_TRUE(bridgeLine);
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TerminalPlanTableTest, SelectedTableMarksItsCorners) {
  Blattdefinition* sheet = addSheet(SheetKind::Klemmenplan, 256, 7);
  // Called for its effect: it builds the terminal plan and sets up the context, whose canvas is
  // then exchanged for an empty one.
  render(sheet);
  RecordingCanvas screen(CanvasRole::OffscreenSheet, 96, DeviceSize{1000, 1000}, metrics);
  context.canvas = &screen;
  GraphElement table;
  table.kind = ElementKind::Tabelle;
  table.x2 = 1000;
  table.y2 = 500;
  table.table.rows = 10;
  table.table.tableKind = ListenArt::TerminalPlan;
  DrawListTable(services, context, table, true, sheet, DeviceRect{10, 20, 410, 220});
  const std::vector<CanvasRecord> rectangles = screen.recordsOf(CanvasOp::Rectangle);
  // Also guards the size() - 2 below. The marks are expected as the last two rectangles, after
  // what the table itself draws.
  ASSERT_GE(rectangles.size(), 3u);
  // Each mark is 6 pixels square and reaches 2 outside the box and 4 into it: from the corner
  // 10/20 it spans 8 to 14 and 18 to 24, from 410/220 it spans 406 to 412 and 216 to 222.
  EXPECT_EQ(rectangles[rectangles.size() - 2].rect, (DeviceRect{8, 18, 14, 24}));
  EXPECT_EQ(rectangles.back().rect, (DeviceRect{406, 216, 412, 222}));
}

// Landscape sheets with a 2000 long page and a 300 high title block show
// 31 rows each.
class LongListTest : public TerminalPlanTableTest {
 protected:
  LongListTest() {
    installation->marginLeft = 50;
    installation->marginRight = 50;
    installation->titleBlock = std::make_unique<Schriftfelddefinition>();
    installation->titleBlock->height = 300;
  }
  // The first three characters of the non-bold lines of each sheet that
  // begin with `prefix`.
  std::vector<std::vector<std::string>> shown(const std::vector<Blattdefinition*>& sheets, const std::string& prefix) {
    std::vector<std::vector<std::string>> result;
    for (Blattdefinition* sheet : sheets) {
      // Added before the runs are looked at, so a sheet without a match still has its empty entry
      // and the indices stay in step with `sheets`.
      result.emplace_back();
      for (const TextRun& run : textRuns(render(sheet, CanvasRole::Printer, 96))) {
        // A run goes on with the further cells of its row, so only its start is compared and cut
        // to a letter and two digits. Callers pad their numbers to two digits for this.
        if (!run.bold && run.text.rfind(prefix, 0) == 0) result.back().push_back(run.text.substr(0, 3));
      }
    }
    return result;
  }
};

TEST_F(LongListTest, FuseListShowsEveryRowOnceOverThreeSheets) {
  std::vector<Blattdefinition*> sheets;
  for (std::uint32_t number = 1; number <= 3; ++number)
    sheets.push_back(addSheet(SheetKind::Sicherungsplan, number * 256, 0, false));
  // All fuses lie on the first sheet; the other two show them only because the list covers the
  // whole installation.
  for (int fuse = 1; fuse <= 80; ++fuse)
    addFuse(sheets[0], "F" + std::string(fuse < 10 ? "0" : "") + std::to_string(fuse));
  const std::vector<std::vector<std::string>> pages = shown(sheets, "F");
  ASSERT_EQ(pages.size(), 3u);
  // One of the 31 rows is the header, so the 80 fuses split into 30, 30 and 20.
  EXPECT_EQ(pages[0].size(), 30u);
  EXPECT_EQ(pages[1].size(), 30u);
  EXPECT_EQ(pages[2].size(), 20u);
  std::map<std::string, int> seen;
  for (const auto& page : pages)
    for (const std::string& text : page) ++seen[text];
  EXPECT_EQ(seen.size(), 80u);
  for (const auto& [text, count] : seen) EXPECT_EQ(count, 1) << text;
  EXPECT_EQ(pages[1].front(), "F31");
}

TEST_F(LongListTest, TerminalPlanRepeatsTheLastRowOfASheetAtTheTopOfTheNext) {
  std::vector<Blattdefinition*> sheets;
  for (std::uint32_t number = 1; number <= 3; ++number)
    sheets.push_back(addSheet(SheetKind::Klemmenplan, number * 256, 7, false));
  strip->levelCount = 1;
  std::vector<std::string> functions;
  terminals.clear();
  // Every function is different, because equal neighbours would share one merged cell and the rows
  // could not be counted by their texts.
  for (int index = 1; index <= 70; ++index)
    functions.push_back("Q" + std::string(index < 10 ? "0" : "") + std::to_string(index));
  // A loop of its own, after `functions` is complete: growing that vector may move its strings and
  // leave pointers taken earlier dangling.
  for (const std::string& function : functions) terminals.push_back(Terminal{function.c_str(), "1", 1, 0});
  const std::vector<std::vector<std::string>> pages = shown(sheets, "Q");
  ASSERT_EQ(pages.size(), 3u);
  // n - 3 = 28 data rows on the first sheet; each further one starts with
  // the last row of the one before.
  ASSERT_EQ(pages[0].size(), 28u);
  EXPECT_EQ(pages[0].back(), "Q28");
  ASSERT_FALSE(pages[1].empty());
  // The second sheet starts at list row 27 + 3 = 30, counted from 0. Less the three header rows
  // that is data row 27, the 28th: Q28.
  EXPECT_EQ(pages[1].front(), "Q28");
  EXPECT_EQ(pages[2].front(), pages[1].back());
  std::set<std::string> seen;
  for (const auto& page : pages) seen.insert(page.begin(), page.end());
  // The set absorbs the repeated rows, so 70 means that no terminal is lost at a change of sheet.
  EXPECT_EQ(seen.size(), 70u);
}

TEST_F(ListTableTest, AutoContinueMakesFollowOnSheetsBeforeDrawingAndNoneForAHeaderOnlyTable) {
  installation->marginLeft = 50;
  installation->marginRight = 50;
  installation->titleBlock = std::make_unique<Schriftfelddefinition>();
  installation->titleBlock->height = 300;
  Blattdefinition* sheet = addSheet(SheetKind::Sicherungsplan, 5 * 256, 0, false);
  sheet->flags |= SheetFlag::AutoContinue;
  // 74 fuses and the header make 75 rows. The first sheet shows 30 fuses, the next 30 and the last
  // 14, hence exactly two new sheets.
  for (int fuse = 1; fuse <= 74; ++fuse) addFuse(sheet, "F" + std::to_string(fuse));
  const std::vector<TextRun> runs = textRuns(render(sheet, CanvasRole::Printer, 96));
  ASSERT_NE(sheet->next, nullptr);
  ASSERT_NE(sheet->next->next, nullptr);
  // The sheet has no neighbours to take a step from, so the new ones count up in the sub-number: 5
  // * 256 + 1, not 6 * 256.
  EXPECT_EQ(sheet->next->number, 5u * 256 + 1);
  EXPECT_EQ(sheet->next->next->number, 5u * 256 + 2);
  EXPECT_EQ(sheet->next->next->next, nullptr);
  EXPECT_EQ(installation->sheetCount, 3);
  EXPECT_TRUE(hasRun(runs, "Sicherung", true));

  // A sheet so short that its table holds the header row alone.
  installation->titleBlock->height = 1800;
  Blattdefinition* shortSheet = addSheet(SheetKind::Sicherungsplan, 9 * 256, 0, false);
  shortSheet->flags |= SheetFlag::AutoContinue;
  render(shortSheet, CanvasRole::Printer, 96);
  EXPECT_EQ(shortSheet->next, nullptr);
  // The three sheets from above and the one just added by hand.
  EXPECT_EQ(installation->sheetCount, 4);
}

}  // namespace
}  // namespace kd
