/*
 * Exercises printSheets and exportSheetPicture against a small project built in memory. A fixture
 * holds the project, a fixed clock, scripted dialogs and a real SheetRenderer whose content layers
 * are replaced by a recorder, so each test sets up sheets, runs one job and then compares the
 * recorded pages. Most print tests send the job to a fake device that logs the order of its
 * document calls; the PDF tests use QtPrintDevice on a QPrinter and read back the file it wrote.
 * Recorded pages, the device log and the project's last-print date outlive a job, so tests that
 * run several jobs clear or reset what they compare.
 */
#include "render/printing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"
#include "support/failing_paths.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// What the renderer was asked to draw, read in its model phase.
struct RenderedPage {
  // The pointers are borrowed from the fixture's project and are read again after the job, so the
  // sheets must still exist when a test looks at them.
  Blattdefinition* sheet = nullptr;
  Anlagendefinition* installation = nullptr;
  // Device pixels per tenth of a millimetre: at 600 dpi an unscaled sheet has 600 / 254, about
  // 2.362.
  float scale = 0.0F;
  // In device pixels. The print tests expect negative values such as -118, where the margin
  // reaches into the border the printer cannot print on; a picture has no such border and expects
  // 0.
  int originX = 0;
  int originY = 0;
};

// Stands in for the drawn content: it draws nothing and only notes the context it was prepared
// with, one entry for each page rendered.
class RecordingLayers : public SheetContentLayers {
 public:
  // A context without a canvas is still recorded; only a canvas whose role is Other is passed
  // over. Entries are appended across jobs until a test clears the list.
  void prepare(RenderContext& ctx, RenderPass& /*pass*/) override {
    // A sheet drawn where nothing is seen, before a job that turns its pages
    // round, is no page.
    if (ctx.canvas != nullptr && ctx.canvas->role() == CanvasRole::Other) return;
    pages.push_back(RenderedPage{ctx.sheet, ctx.anlage, ctx.scale, ctx.originX, ctx.originY});
  }
  std::vector<RenderedPage> pages;
};

// A printer that logs its document calls; 600 dpi, A4 with 5 mm borders,
// reported for portrait and turned for landscape.
class FakePrintDevice final : public PrintDevice {
 public:
  // The Printer role is needed here, as RecordingLayers would drop the pages of a canvas with the
  // role Other. The capabilities follow from A4 at 600 dpi: 5 mm is 118 px, 210 - 2 * 5 = 200 mm
  // is 4724 px and 297 - 2 * 5 = 287 mm is 6779 px, each cut to whole pixels.
  explicit FakePrintDevice(const TextMetrics& metrics)
      : m_canvas(CanvasRole::Printer, 600, DeviceSize{5000, 7000}, metrics) {
    reported.pixelsPerInchX = reported.pixelsPerInchY = 600;
    reported.physicalOffsetX = 118;
    reported.physicalOffsetY = 118;
    reported.horzRes = 4724;
    reported.vertRes = 6779;
  }
  Canvas& canvas() override { return m_canvas; }
  void setTitle(const std::string& title) override { log.push_back("title " + title); }
  // Besides logging, this decides what caps() answers from now on, so the margins of a document
  // depend on the orientation set before them.
  void setPortrait(bool portrait) override {
    log.push_back(portrait ? "portrait" : "landscape");
    m_portrait = portrait;
  }
  bool beginDoc() override {
    log.push_back("begin");
    return true;
  }
  void newPage() override { log.push_back("page"); }
  void endDoc() override { log.push_back("end"); }
  void discardDoc() override { log.push_back("discard"); }
  // Works on a copy, so the portrait values in reported stay as the test set them however often
  // the orientation changes. In landscape the printable area becomes 6779 x 4724 px; the
  // resolution is not swapped.
  DeviceCaps caps() override {
    DeviceCaps turned = reported;
    if (!m_portrait) {
      std::swap(turned.horzRes, turned.vertRes);
      std::swap(turned.physicalOffsetX, turned.physicalOffsetY);
    }
    return turned;
  }

  // Public so that a test can change the printer before the job, as the one with a resolution of 0
  // does.
  DeviceCaps reported;
  // One entry for each logged call in call order, with newPage logged only between two pages of
  // the same document. It grows over several jobs unless cleared.
  std::vector<std::string> log;

 private:
  RecordingCanvas m_canvas;
  bool m_portrait = true;
};

// A tab bar reduced to what printing reads: the number of tabs and the view behind each. The calls
// that would change tabs do nothing, and tests fill it through open().
class FakeTabs final : public SheetTabs {
 public:
  int TabCount() const override { return static_cast<int>(views.size()); }
  // The index is not checked, so it must lie between 0 and TabCount() - 1.
  Ansichtsdefinition* TabView(int index) const override { return views[static_cast<std::size_t>(index)].get(); }
  std::string TabCaption(int /*index*/) const override { return {}; }
  int InsertTab(int, std::string, std::unique_ptr<Ansichtsdefinition>) override { return -1; }
  void CloseSheetTabs(int) override {}
  std::unique_ptr<Ansichtsdefinition> TakeTab(int) override { return nullptr; }
  void SetTabCaption(int, std::string) override {}
  int SelectedTab() const override { return 0; }
  void SelectTab(int) override {}

  // The installation is given separately from the sheet and need not be the one whose list holds
  // it; a test uses this to tell which of the two the job goes by. With editing set, the view also
  // carries an editing record.
  void open(Blattdefinition* sheet, Anlagendefinition* installation, bool editing = false) {
    auto view = std::make_unique<Ansichtsdefinition>();
    view->sheet = sheet;
    view->installation = installation;
    if (editing) view->editing = std::make_unique<Bearbeitungsdefinition>();
    views.push_back(std::move(view));
  }
  std::vector<std::unique_ptr<Ansichtsdefinition>> views;
};

// Dates are day counts with the time of day as fraction, so day(...) + 0.5 is noon. The result of
// encodeDate is dereferenced at once, so pass only dates that exist.
double day(int year, int month, int dayOfMonth) {
  return *encodeDate(year, month, dayOfMonth);
}

// Each test gets a fresh project named "Halle" with two empty A4 installations, a renderer bound
// to the recorder and a clock standing at 18:00 on 14 December 2026.
class PrintingTest : public ::testing::Test {
 protected:
  // The fraction 0.75 gives the clock a time of day, so a test can tell that the last-print date
  // is stored without it.
  PrintingTest() : device(metrics), clock(day(2026, 12, 14) + 0.75), scopedClock(clock) {
    editor.project = std::make_unique<Projektdefinition>();
    std::strcpy(editor.project->name, "Halle");
    services.textReference.display = &metrics;
    services.textReference.screenFont.setName("Arial");
    // The renderer is handed the editor, the services and the address of layers, so it is created
    // only once the project and the text reference are set.
    renderer = std::make_unique<SheetRenderer>(editor, services, &layers);
    first = addInstallation();
    second = addInstallation();
  }

  // Appends at the end of the project's list, so first comes before second in every job that walks
  // the installations.
  Anlagendefinition* addInstallation() {
    auto* installation = new Anlagendefinition;
    // Tenths of a millimetre: 2100 x 2970 is A4. Less the margins, the frame is 1830 x 2860, or
    // 4322 x 6755 px at 600 dpi, which just fits the fake printer's 4724 x 6779 px and so raises
    // no question about the paper size.
    installation->paperWidth = 2100;
    installation->paperHeight = 2970;
    installation->marginTop = 50;
    installation->marginBottom = 60;
    installation->marginLeft = 200;
    installation->marginRight = 70;
    // Walking the address of each next pointer lets the empty list and the append share one
    // assignment: tail ends at the null pointer that has to be filled.
    Anlagendefinition** tail = &editor.project->installations;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = installation;
    return installation;
  }

  // The number holds the sheet in units of 256 and a subnumber in the low byte: 256 is sheet 1,
  // and 769 = 3 * 256 + 1 is sheet 3.1. Numbers are not sorted or checked for duplicates, and a
  // sheet is landscape unless portrait is asked for.
  Blattdefinition* addSheet(Anlagendefinition* installation, std::uint32_t number, bool portrait = false) {
    auto* sheet = new Blattdefinition;
    sheet->number = number;
    sheet->kind = SheetKind::Schaltplan;
    sheet->currentPathCount = -1;
    if (portrait) sheet->flags |= SheetFlag::Portrait;
    // lastSheet is the sign of an empty list, so it must be kept in step with sheets; the links
    // run both ways, hence the previous pointer in the other branch.
    if (installation->lastSheet == nullptr) {
      installation->sheets = sheet;
    } else {
      installation->lastSheet->next = sheet;
      sheet->previous = installation->lastSheet;
    }
    installation->lastSheet = sheet;
    return sheet;
  }

  // Runs the job on the fake device. The PDF tests call printSheets themselves to pass their own
  // device.
  PrintOutcome print(const PrintJobOptions& options) { return printSheets(editor, *renderer, device, options); }

  // Gives the numbers in the order the pages were rendered, with a sheet printed twice listed
  // twice.
  std::vector<std::uint32_t> printedNumbers() const {
    std::vector<std::uint32_t> numbers;
    for (const RenderedPage& page : layers.pages) numbers.push_back(page.sheet->number);
    return numbers;
  }

  // Members are built in this order whatever the constructor's list says: device takes metrics and
  // scopedClock takes clock, so each must stay below the one it needs.
  FixedTextMetrics metrics;
  FakePrintDevice device;
  FakeClock clock;
  ScopedClock scopedClock;
  test::ScriptedUiServices ui;
  EditorState editor;
  ElementDrawServices services;
  RecordingLayers layers;
  // Declared after editor, services and layers, so it is destroyed before the objects it was
  // given.
  std::unique_ptr<SheetRenderer> renderer;
  Anlagendefinition* first = nullptr;
  Anlagendefinition* second = nullptr;
};

// Three landscape sheets need one document with two page breaks, across the border between the
// installations. 1792 is 7 * 256, the sheet of the second installation.
TEST_F(PrintingTest, AllSheetsOfEveryInstallationInListOrderOnOneDocument) {
  addSheet(first, 1 * 256);
  addSheet(first, 2 * 256);
  addSheet(second, 7 * 256);
  const std::uint32_t stamp = editor.undoHistory->GetChangeStamp();

  EXPECT_EQ(print(PrintJobOptions{}), PrintOutcome::Printed);

  EXPECT_EQ(printedNumbers(), (std::vector<std::uint32_t>{256, 512, 1792}));
  EXPECT_EQ(device.log, (std::vector<std::string>{"title Kordala Halle", "landscape", "begin", "page", "page", "end"}));
  EXPECT_EQ(layers.pages[2].installation, second);
  EXPECT_TRUE(ui.messages().empty());
  // The day only, and the project counts as changed.
  EXPECT_EQ(editor.project->printedDate, day(2026, 12, 14));
  // Setting the last-print date alters the project, so the change stamp has to move although no
  // sheet was touched.
  EXPECT_NE(editor.undoHistory->GetChangeStamp(), stamp);
}

// An installation in the options narrows the job to its sheets, except with the selection Blatt,
// which takes the editor's current sheet and its installation even when the options name another.
TEST_F(PrintingTest, ChosenInstallationOnlyAndCurrentSheetIgnoresTheChoice) {
  addSheet(first, 256);
  Blattdefinition* current = addSheet(second, 512);
  PrintJobOptions options;
  options.installation = second;
  print(options);
  EXPECT_EQ(printedNumbers(), (std::vector<std::uint32_t>{512}));

  layers.pages.clear();
  editor.currentInstallation = second;
  editor.currentSheet = current;
  options.installation = first;
  options.selection = PrintSelection::Blatt;
  print(options);
  ASSERT_EQ(layers.pages.size(), 1U);
  EXPECT_EQ(layers.pages[0].sheet, current);
  EXPECT_EQ(layers.pages[0].installation, second);
}

// The first row, "12" to "3.1", is turned into 769 to 3072. In the first installation the run
// starts at 769, takes 1280 and 3072 and stops at 3328, so the 1024 behind it is left out although
// it lies in the range. The second installation starts afresh, passes over 512 and adds its own
// 3072.
TEST_F(PrintingTest, SheetRangeIsSwappedWhenReversedAndRunsPerInstallation) {
  struct Row {
    const char* von;
    const char* bis;
    std::vector<std::uint32_t> printed;
  };
  // first: 1, 3, 3.1, 5, 12, 13, 4 (out of order: the run ended at 13)
  for (std::uint32_t number : {256U, 768U, 769U, 1280U, 3072U, 3328U, 1024U}) addSheet(first, number);
  // second: 2, 12
  addSheet(second, 512);
  addSheet(second, 3072);
  const Row rows[] = {
      {"12", "3.1", {769, 1280, 3072, 3072}},
      {"3", "3", {768}},
      {"", "2", {256, 512}},
      {"20", "30", {}},
  };
  for (const Row& row : rows) {
    layers.pages.clear();
    PrintJobOptions options;
    options.selection = PrintSelection::VonBis;
    options.von = row.von;
    options.bis = row.bis;
    print(options);
    EXPECT_EQ(printedNumbers(), row.printed) << row.von << " - " << row.bis;
  }
}

// A selection without a match is told to the user and reported as NothingToPrint, and the
// last-print date stays unset.
TEST_F(PrintingTest, EmptyRangePrintsNothingAndChangesNothing) {
  // The last rows: bounds that are no sheet numbers once read as numbers
  // near 2^32 (so "1-2" printed from sheet 1 to the end); now they select
  // no sheet.
  const std::pair<const char*, const char*> ranges[] = {{"4", "5"}, {"1", "1-2"}, {"x?", "3"}};
  addSheet(first, 256);
  for (const auto& [von, bis] : ranges) {
    SCOPED_TRACE(std::string(von) + " - " + bis);
    // The fixture's message list is shared by all rows, so each row counts the messages it adds
    // instead of expecting a total of one.
    const std::size_t messagesBefore = ui.messages().size();
    PrintJobOptions options;
    options.selection = PrintSelection::VonBis;
    options.von = von;
    options.bis = bis;
    EXPECT_EQ(print(options), PrintOutcome::NothingToPrint);
    ASSERT_EQ(ui.messages().size(), messagesBefore + 1);
    EXPECT_EQ(ui.messages().back().text,
              "Es gab keine Blätter die den Vorgaben entsprochen hätten.\nEs wurde nichts gedruckt!");
    EXPECT_EQ(ui.messages().back().caption, "Hinweis!");
    EXPECT_EQ(editor.project->printedDate, 0.0);
    EXPECT_EQ(layers.pages.size(), 0u);
  }
}

// Paper cannot turn within a document, so a change of orientation ends one document and begins the
// next, with the orientation set before begin. Each holds a single page here, hence no "page" in
// the log.
TEST_F(PrintingTest, PortraitAndLandscapeSheetsPrintAsTwoDocumentsWithTurnedMargins) {
  addSheet(first, 256, true);
  addSheet(first, 512, false);

  print(PrintJobOptions{});

  EXPECT_EQ(device.log,
            (std::vector<std::string>{"title Kordala Halle", "portrait", "begin", "end", "landscape", "begin", "end"}));
  ASSERT_EQ(layers.pages.size(), 2U);
  // 600 dots per inch over 254 tenths of a millimetre per inch.
  const float scale = 600.0F / 254.0F;
  EXPECT_FLOAT_EQ(layers.pages[0].scale, scale);
  // Portrait: top 50 (118 px) reaches the printable area, left 200 (472 px) too.
  EXPECT_EQ(layers.pages[0].originY, -118);
  // The shift is the smaller of the margin and the unprintable border: the left margin of 472 px
  // exceeds the border of 118 px, so the border counts.
  EXPECT_EQ(layers.pages[0].originX, -118);
  // Landscape: the top takes the left margin, the left the bottom margin (60 = 141 px).
  EXPECT_EQ(layers.pages[1].originY, -118);
  // 60 tenths are 141 px, again more than the border's 118 px.
  EXPECT_EQ(layers.pages[1].originX, -118);

  // Narrow margins lie in the unprintable border: the frame moves in.
  layers.pages.clear();
  // 20 * 600 / 254 = 47.2 is cut to 47, and 30 tenths in the next line give 70.9, cut to 70 and
  // not rounded up. Both lie below the border's 118 px, so now the margin itself becomes the
  // shift.
  first->marginTop = 20;      // 47 px
  first->marginLeft = 30;     // 70 px
  first->marginBottom = 150;  // 354 px
  first->marginRight = 100;
  print(PrintJobOptions{});
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(layers.pages[0].originY, -47);
  EXPECT_EQ(layers.pages[0].originX, -70);
  // Turned, the top takes the left margin (70 px) and the left takes the bottom margin (354 px,
  // held to the border's 118).
  EXPECT_EQ(layers.pages[1].originY, -70);
  EXPECT_EQ(layers.pages[1].originX, -118);
}

// Four sheets in two installations are all too large, yet one answer serves the whole job: No
// prints at the printer's own scale, Yes shrinks, Cancel prints nothing.
TEST_F(PrintingTest, PaperSizeQuestionIsAskedOncePerJob) {
  // A2 does not fit on the A4 printer.
  for (Anlagendefinition* installation : {first, second}) {
    installation->paperWidth = 4200;
    installation->paperHeight = 5940;
    addSheet(installation, 256);
    addSheet(installation, 512);
  }
  struct Row {
    int answer;
    PrintOutcome outcome;
    int pages;
    float scale;
  };
  // Landscape: the full 5940 x 4200 on 6779 x 4724 px.
  const Row rows[] = {
      {IDNO, PrintOutcome::Printed, 4, 600.0F / 254.0F},
      {IDYES, PrintOutcome::Printed, 4, 4724.0F / 4200.0F},
      {IDCANCEL, PrintOutcome::Cancelled, 0, 0.0F},
  };
  for (const Row& row : rows) {
    test::ScriptedUiServices scripted;
    scripted.scriptAnswer(row.answer);
    layers.pages.clear();
    device.log.clear();
    // Reset for each row, otherwise the cancelled job would find the date left by the job before
    // it.
    editor.project->printedDate = 0.0;
    EXPECT_EQ(print(PrintJobOptions{}), row.outcome);
    // An assertion that ends the test, because the lines below index the first message.
    ASSERT_EQ(scripted.messages().size(), 1U);
    EXPECT_EQ(scripted.messages()[0].text,
              "Das Papierformat des Druckers ist zu klein für für das zu druckende Format!\n"
              "Soll der Ausdruck auf dieses Format verkleinert werden?");
    EXPECT_EQ(scripted.messages()[0].caption, "Achtung");
    EXPECT_EQ(scripted.messages()[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    ASSERT_EQ(static_cast<int>(layers.pages.size()), row.pages);
    for (const RenderedPage& page : layers.pages) EXPECT_FLOAT_EQ(page.scale, row.scale);
    // A document cancelled before its first page leaves no output.
    EXPECT_EQ(device.log.back(), row.pages == 0 ? "discard" : "end");
    // Only a job that printed stamps the date; the cancelled one leaves it at 0.
    EXPECT_EQ(editor.project->printedDate, row.outcome == PrintOutcome::Printed ? day(2026, 12, 14) : 0.0);
  }
}

// With fitToPaper set the answer is already given: the result is the scale that Yes leads to,
// without the question.
TEST_F(PrintingTest, FitToPaperScalesWithoutAsking) {
  first->paperWidth = 4200;
  first->paperHeight = 5940;
  addSheet(first, 256, true);
  PrintJobOptions options;
  options.fitToPaper = true;
  print(options);
  EXPECT_TRUE(ui.messages().empty());
  ASSERT_EQ(layers.pages.size(), 1U);
  // Portrait: min(6779 / 5940, 4724 / 4200).
  EXPECT_FLOAT_EQ(layers.pages[0].scale, 4724.0F / 4200.0F);
}

// A damaged file's paper width at the 32-bit limit: the frame's width once wrapped around to a negative
// number, so the sheet seemed to fit and printed unasked at the printer's own scale.
TEST_F(PrintingTest, PaperWidthAtTheLimitIsTooLargeNotNegative) {
  first->paperWidth = INT32_MAX;
  // The frame is the paper less both margins: 2147483647 + 100 - 50 = 2147483697, which is 50 more
  // than a 32-bit int holds. The negative left margin is what pushes it over the limit.
  first->marginLeft = -100;
  first->marginRight = 50;
  addSheet(first, 256, true);
  test::ScriptedUiServices scripted;
  scripted.scriptAnswer(IDYES);
  EXPECT_EQ(print(PrintJobOptions{}), PrintOutcome::Printed);
  EXPECT_EQ(scripted.messages().size(), 1U);  // the paper-size question
  ASSERT_EQ(layers.pages.size(), 1U);
  EXPECT_FLOAT_EQ(layers.pages[0].scale, static_cast<float>(4724.0 / (2147483647.0 - 50)));
}

// One axis without a resolution is enough to stop the job, since no scale can be worked out. The
// document is discarded, no page is rendered and the last-print date stays unset.
TEST_F(PrintingTest, PrinterWithoutResolutionStopsTheJob) {
  addSheet(first, 256);
  device.reported.pixelsPerInchX = 0;
  EXPECT_EQ(print(PrintJobOptions{}), PrintOutcome::PrinterError);
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].text, "Die Auflösung des Druckers konnte nicht ermittelt werden!");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler!");
  EXPECT_EQ(device.log.back(), "discard");
  EXPECT_TRUE(layers.pages.empty());
  EXPECT_EQ(editor.project->printedDate, 0.0);
}

// The date of the last change decides, and the creation date only steps in for a sheet never
// changed. From 1 May on, the first sheet (changed 1 March) falls out, the second counts by its
// creation on 1 June, and the third by its change on 1 May although it was created the year
// before.
TEST_F(PrintingTest, ChangedSinceSelectsByLastChangeOrCreationDate) {
  Blattdefinition* old = addSheet(first, 256);
  old->createdDate = day(2026, 1, 1);
  old->changedDate = day(2026, 3, 1) + 0.5;
  Blattdefinition* unchanged = addSheet(first, 512);
  unchanged->createdDate = day(2026, 6, 1) + 0.25;
  Blattdefinition* changedThatDay = addSheet(first, 768);
  changedThatDay->createdDate = day(2025, 1, 1);
  changedThatDay->changedDate = day(2026, 5, 1) + 0.1;

  PrintJobOptions options;
  options.selection = PrintSelection::Seit;
  options.date = day(2026, 5, 1);
  print(options);
  EXPECT_EQ(printedNumbers(), (std::vector<std::uint32_t>{512, 768}));

  // Since the last print: the date has no time of day, so that day counts.
  layers.pages.clear();
  // The first sheet was changed at noon on 1 March. As the stored date means the start of that
  // day, the change counts as later and the sheet is printed once more.
  editor.project->printedDate = day(2026, 3, 1);
  options.selection = PrintSelection::Change;
  print(options);
  EXPECT_EQ(printedNumbers(), (std::vector<std::uint32_t>{256, 512, 768}));
}

// The fixture has no tab bar and an unset last-print date, so both modes lack what they select by.
// Refused is kept apart from NothingToPrint, which means the selection was possible but matched no
// sheet.
TEST_F(PrintingTest, ModesRefuseWithoutOpenTabsOrEarlierPrint) {
  addSheet(first, 256);
  struct Row {
    PrintSelection selection;
    const char* text;
  };
  const Row rows[] = {
      {PrintSelection::AlleO, "Es ist kein Blatt geöffnet!"},
      {PrintSelection::Change,
       "Es wurden noch keine Blätter des Projektes gedruckt\noder das Projekt wurde nach dem Drucken NICHT "
       "abgespeichert!\nDiese Funktion ist nicht möglich!"},
  };
  for (const Row& row : rows) {
    test::ScriptedUiServices scripted;
    PrintJobOptions options;
    options.selection = row.selection;
    EXPECT_EQ(print(options), PrintOutcome::Refused);
    ASSERT_EQ(scripted.messages().size(), 1U);
    EXPECT_EQ(scripted.messages()[0].text, row.text);
    EXPECT_EQ(scripted.messages()[0].caption, "Hinweis!");
  }
  EXPECT_TRUE(layers.pages.empty());
}

// Tabs are taken as they stand: a sheet open in two tabs prints twice, and the order is that of
// the tabs, not of the installations.
TEST_F(PrintingTest, OpenTabsPrintInTabOrderOncePerTab) {
  Blattdefinition* a = addSheet(first, 256);
  Blattdefinition* b = addSheet(second, 512);
  Blattdefinition* editingSheet = addSheet(second, 768);
  FakeTabs tabs;
  tabs.open(b, second);
  tabs.open(a, first);
  tabs.open(b, second);
  // This sheet sits in the second installation's list but its view names the first. It prints
  // under the view's installation, so the second job, limited to the second installation, leaves
  // it out.
  tabs.open(editingSheet, first, true);
  editor.Tab = &tabs;

  PrintJobOptions options;
  options.selection = PrintSelection::AlleO;
  print(options);
  EXPECT_EQ(printedNumbers(), (std::vector<std::uint32_t>{512, 256, 512, 768}));
  EXPECT_EQ(layers.pages[3].installation, first);

  layers.pages.clear();
  options.installation = second;
  print(options);
  EXPECT_EQ(printedNumbers(), (std::vector<std::uint32_t>{512, 512}));
  // tabs is a local that dies before the fixture's editor, so the pointer must not stay behind.
  editor.Tab = nullptr;
}

// Runs the real Qt device end to end. "%PDF" is the signature a PDF file starts with; the buffer
// is filled with zero bytes beforehand, so a file that could not be read fails the comparison.
TEST_F(PrintingTest, PrintsTwoPagesIntoAPdfFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath("druck.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QtPrintDevice pdf(printer);
  addSheet(first, 256);
  addSheet(first, 512);

  EXPECT_EQ(printSheets(editor, *renderer, pdf, PrintJobOptions{}), PrintOutcome::Printed);

  EXPECT_EQ(layers.pages.size(), 2U);
  EXPECT_EQ(printer.docName(), "Kordala Halle");
  std::ifstream file(path.toStdString(), std::ios::binary);
  std::string head(4, '\0');
  file.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

// The orientation changes twice, which on the fake device would mean three documents. In the PDF
// they have to end up in one file: if each document began the file anew, only the last page would
// be left.
TEST_F(PrintingTest, PdfFileKeepsThePagesOfBothOrientations) {
  QTemporaryDir folder;
  const QString path = folder.filePath("druck.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QtPrintDevice pdf(printer);
  addSheet(first, 256, true);
  addSheet(first, 512, false);
  addSheet(first, 768, true);

  EXPECT_EQ(printSheets(editor, *renderer, pdf, PrintJobOptions{}), PrintOutcome::Printed);

  std::ifstream file(path.toStdString(), std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // /Count in the page tree of a PDF holds the number of its pages.
  EXPECT_NE(content.find("/Count 3"), std::string::npos);
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which no
// search for a page count matches.
std::string fileContent(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Regression: "Abbrechen" at the paper-size question turned the file into a
// blank page, also one already there, and a cancel at a later document left
// a blank page at the end of the file.
TEST_F(PrintingTest, CancelledPdfJobLeavesNoBlankPageAndAnOlderFileAsItWas) {
  // The second installation's A2 does not fit the A4 paper; its landscape
  // sheet begins a second document.
  second->paperWidth = 4200;
  second->paperHeight = 5940;
  struct Row {
    const char* name;
    bool firstFits;  // a portrait A4 sheet of the first installation prints before the question
    bool fileThere;
    const char* kept;  // what the folder then holds
  };
  const Row rows[] = {
      {"new file, cancelled at once", false, false, ""},
      {"older file, cancelled at once", false, true, "alt"},
      {"cancelled after a page", true, true, "/Count 1"},
  };
  addSheet(second, 512, false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.firstFits) addSheet(first, 256, true);
    QTemporaryDir folder;
    const QString path = folder.filePath("p4.pdf");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the job starts.
    if (row.fileThere) std::ofstream(path.toStdString()) << "alt";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QtPrintDevice pdf(printer);
    test::ScriptedUiServices scripted;
    scripted.scriptAnswer(IDCANCEL);

    EXPECT_EQ(printSheets(editor, *renderer, pdf, PrintJobOptions{}), PrintOutcome::Cancelled);

    // Listing the folder also catches helper files the job might leave beside the target.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), row.fileThere ? QStringList{"p4.pdf"} : QStringList{});
    if (row.firstFits) {
      EXPECT_NE(fileContent(path).find(row.kept), std::string::npos);
    } else if (row.fileThere) {
      EXPECT_EQ(fileContent(path), row.kept);
    }
    // The caller's printer must still name the chosen file after the job, so that it can be used
    // again.
    EXPECT_EQ(printer.outputFileName(), path);
  }
}

// Regression: the copies and the reverse order of the printer set-up were
// kept but ignored by the PDF target, which makes neither itself.
TEST_F(PrintingTest, PdfFileHoldsTheCopiesInTheOrderOfThePrinterSetUp) {
  addSheet(first, 256);
  addSheet(first, 512, true);
  addSheet(second, 768);
  struct Row {
    int copies;
    bool collate;
    bool reverse;
    std::vector<std::uint32_t> pages;
  };
  const Row rows[] = {
      {1, true, true, {768, 512, 256}},
      {2, true, false, {256, 512, 768, 256, 512, 768}},
      {2, false, false, {256, 256, 512, 512, 768, 768}},
      {2, false, true, {768, 768, 512, 512, 256, 256}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pages.size());
    QTemporaryDir folder;
    const QString path = folder.filePath("druck.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCopyCount(row.copies);
    printer.setCollateCopies(row.collate);
    printer.setPageOrder(row.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    QtPrintDevice pdf(printer);
    layers.pages.clear();

    EXPECT_EQ(printSheets(editor, *renderer, pdf, PrintJobOptions{}), PrintOutcome::Printed);

    EXPECT_EQ(printedNumbers(), row.pages);
    EXPECT_NE(fileContent(path).find("/Count " + std::to_string(row.pages.size())), std::string::npos);
  }
}

// ------------------------------------------------------------ picture export

TEST_F(PrintingTest, PictureSizeIsFiveTimesTheScreenResolution) {
  Anlagendefinition a4;
  a4.paperWidth = 2100;
  a4.paperHeight = 2970;
  const PictureSize portrait = pictureSizeFor(a4, true, 96);
  EXPECT_EQ(portrait.width, 3968);
  EXPECT_EQ(portrait.height, 5612);
  EXPECT_FLOAT_EQ(portrait.scale, 3968.0F / 2100.0F);
  const PictureSize landscape = pictureSizeFor(a4, false, 96);
  EXPECT_EQ(landscape.width, 5612);
  EXPECT_EQ(landscape.height, 3968);
  // Without a screen resolution the paper's tenths of a millimetre are pixels.
  const PictureSize unknown = pictureSizeFor(a4, true, 0);
  EXPECT_EQ(unknown.width, 2100);
  EXPECT_FLOAT_EQ(unknown.scale, 1.0F);
  a4.paperWidth = 0;
  // A paper without width falls back to the scale 1 in place of a division by zero.
  EXPECT_FLOAT_EQ(pictureSizeFor(a4, true, 96).scale, 1.0F);
}

// Regression: the chosen filter entry alone decided the format, so "bild.jpg"
// with "Windows Bitmap" chosen held BMP data. A name ending in .bmp, .jpg or
// .jpeg now gets that format; only another name follows the filter entry.
TEST_F(PrintingTest, PictureExportFormatFollowsTheNamesExtensionElseTheFilterEntry) {
  QTemporaryDir folder;
  // 254 x 508 tenths are 1 x 2 inches, which keeps the expected pixel counts whole and the
  // pictures small.
  first->paperWidth = 254;
  first->paperHeight = 508;
  editor.currentInstallation = first;
  editor.currentSheet = addSheet(first, 256, false);
  struct Row {
    int filterIndex;
    const char* name;
    const char* format;
  };
  // Filter entries count from 1: 1 is the bitmap, 2 the JPEG. The rows cover a name that overrules
  // the entry, endings in mixed case, and names with another ending or none, where the entry
  // decides.
  const Row rows[] = {{1, "bild.jpg", "JPEG"}, {2, "bild.bmp", "BMP"}, {1, "bild.JPEG", "JPEG"},
                      {2, "bild.Bmp", "BMP"},  {1, "bild.png", "BMP"}, {2, "bild.png", "JPEG"},
                      {1, "plan.v2", "BMP"},   {2, "bild", "JPEG"},    {2, "bild.jpg", "JPEG"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " with filter entry " + std::to_string(row.filterIndex));
    const std::string path = folder.filePath(row.name).toStdString();
    ui.scriptFileDialog(FileDialogResult{path, row.filterIndex});
    layers.pages.clear();
    EXPECT_EQ(exportSheetPicture(editor, *renderer, 10), PictureExportOutcome::Saved);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(path), row.format));
    // 254 x 508 tenths at 10 dpi, five times: 50 x 100, turned for landscape.
    EXPECT_EQ(saved.width(), 100);
    EXPECT_EQ(saved.height(), 50);
    ASSERT_EQ(layers.pages.size(), 1U);
    // The scale comes from the paper's own width, 50 px over 254 tenths, and is the same for a
    // turned sheet.
    EXPECT_FLOAT_EQ(layers.pages[0].scale, 50.0F / 254.0F);
    EXPECT_EQ(layers.pages[0].originX, 0);
  }
  ASSERT_EQ(ui.fileDialogs().size(), std::size(rows));
  EXPECT_EQ(ui.fileDialogs()[0].defaultExtension, "bmp");
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Windows Bitmap|*.bmp|JPG|*.jpg");
}

// Without a current sheet the file dialog is not even shown. A dialog closed without a choice,
// scripted as nullopt, ends the export before anything is rendered.
TEST_F(PrintingTest, PictureExportNeedsASheetAndAConfirmedDialog) {
  EXPECT_EQ(exportSheetPicture(editor, *renderer, 96), PictureExportOutcome::NoSheet);
  EXPECT_TRUE(ui.fileDialogs().empty());

  editor.currentInstallation = first;
  editor.currentSheet = addSheet(first, 256);
  ui.scriptFileDialog(std::nullopt);
  EXPECT_EQ(exportSheetPicture(editor, *renderer, 96), PictureExportOutcome::Cancelled);
  EXPECT_TRUE(layers.pages.empty());
}

TEST_F(PrintingTest, PictureTooLargeForMemoryIsReported) {
  editor.currentInstallation = first;
  editor.currentSheet = addSheet(first, 256);
  // 2,000,000,000 * 480 / 254 is about 3.8 thousand million pixels a side, more than a 32-bit int
  // can hold. The export has to report this before it renders, hence the empty page list at the
  // end.
  first->paperWidth = 2'000'000'000;
  first->paperHeight = 2'000'000'000;
  ui.scriptFileDialog(FileDialogResult{"/tmp/never-written.bmp", 1});
  EXPECT_EQ(exportSheetPicture(editor, *renderer, 96), PictureExportOutcome::OutOfMemory);
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].text, "Nicht genug Speicher vorhanden");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler");
  EXPECT_TRUE(layers.pages.empty());
}

// Regression: the message named the file but not why it could not be
// written (and a JPEG file not even that). It names both, in German, for
// either format.
TEST_F(PrintingTest, PictureExportNamesTheUnwritableFileAndTheReason) {
  editor.currentInstallation = first;
  editor.currentSheet = addSheet(first, 256);
  first->paperWidth = 254;
  first->paperHeight = 254;
  const test::ScratchFolder folder;
  for (int filterIndex : {1, 2}) {
    // Each case brings a path that cannot be written and the reason expected in the message; both
    // filter entries run through all of them.
    for (const test::FailingPath& failing : test::unwritablePaths(folder.path(), "bild.bmp")) {
      SCOPED_TRACE(std::string(failing.name) + (filterIndex == 1 ? " (BMP)" : " (JPEG)"));
      test::ScriptedUiServices scripted;
      scripted.scriptFileDialog(FileDialogResult{failing.path, filterIndex});
      EXPECT_EQ(exportSheetPicture(editor, *renderer, 10), PictureExportOutcome::WriteFailed);
      ASSERT_EQ(scripted.messages().size(), 1U);
      // rfind with position 0 looks only at the start of the text, so 0 means the message begins
      // with this line.
      EXPECT_EQ(scripted.messages()[0].text.rfind("Das Bild konnte nicht gespeichert werden\n", 0), 0U);
      EXPECT_TRUE(test::namesFileAndReason(scripted.messages()[0].text, failing));
      EXPECT_EQ(scripted.messages()[0].caption, "Fehler");
    }
  }
}

// Regression: a PDF file that could not be written said only "Der Drucker
// konnte nicht geöffnet werden!". The message names the file and the reason.
// A named pipe in the file's place (also reached through a link) was
// replaced by the PDF file; it is refused as no file of the program's.
TEST_F(PrintingTest, PdfFileThatCannotBeWrittenIsNamedWithTheReason) {
  addSheet(first, 256);
  const test::ScratchFolder folder;
  std::vector<test::FailingPath> paths = test::unwritablePaths(folder.path(), "druck.pdf");
  const std::string pipe = (folder.path() / "rohr.pdf").string();
  // A pipe with no process at its other end. The link made next has a relative target, which is
  // resolved from the folder the link lies in.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_symlink("rohr.pdf", folder.path() / "zum_rohr.pdf");
  paths.push_back({"named pipe in the file's place", pipe, "Kein solches Ger\xC3\xA4t"});
  paths.push_back({"link to a named pipe", (folder.path() / "zum_rohr.pdf").string(), "Kein solches Ger\xC3\xA4t"});
  for (const test::FailingPath& failing : paths) {
    SCOPED_TRACE(failing.name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(failing.path));
    QtPrintDevice pdf(printer);
    test::ScriptedUiServices scripted;
    EXPECT_EQ(printSheets(editor, *renderer, pdf, PrintJobOptions{}), PrintOutcome::PrinterError);
    // One message for each job: the job must not add a second, general one to the message that
    // names the file.
    ASSERT_EQ(scripted.messages().size(), 1U);
    EXPECT_EQ(scripted.messages()[0].text.rfind("Der Drucker konnte nicht geöffnet werden!\n", 0), 0U);
    EXPECT_TRUE(test::namesFileAndReason(scripted.messages()[0].text, failing));
  }
  struct stat info {};
  // lstat looks at the entry itself and does not follow links, so this shows that the pipe is
  // still in its place after all the jobs.
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Regression: a PDF file that ran out of room (a full disk) was moved into
// place cut off, the job said nothing and set the last-print date. Now the
// cut file is dropped, an older file stays as it was, and the message names
// the file and the system's reason.
TEST_F(PrintingTest, PdfFileCutOffByAFullDiskIsReportedAndNotKept) {
  addSheet(first, 256);
  addSheet(first, 512);
  const test::ScratchFolder folder;
  const std::string path = (folder.path() / "druck.pdf").string();
  // An older print in the target's place, to be found unchanged after the failed job.
  std::ofstream(path, std::ios::binary) << "aelterer Druck";
  const auto printedBefore = editor.project->printedDate;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  QtPrintDevice pdf(printer);
  test::ScriptedUiServices scripted;
  PrintOutcome outcome = PrintOutcome::Printed;
  {
    // No file of this process may grow past 1 KiB: the disk is full.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // fails with an error instead, as on a full disk, and the job can report it.
    const auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
    // afterwards.
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The outcome is kept and checked after the block, because a failing ASSERT here would leave
    // the function before the limit and the signal handler are restored.
    outcome = printSheets(editor, *renderer, pdf, PrintJobOptions{});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedSignal);
  }
  EXPECT_EQ(outcome, PrintOutcome::PrinterError);
  ASSERT_EQ(scripted.messages().size(), 1U);
  // The reason is the system's text for a file over the size limit, which is the error this limit
  // produces. The whole message is compared, including the path.
  EXPECT_EQ(scripted.messages()[0].text,
            "Die PDF-Datei konnte nicht geschrieben werden!\nDatei: " + path + "\nGrund: Die Datei ist zu groß");
  EXPECT_EQ(scripted.messages()[0].caption, "Fehler!");
  EXPECT_EQ(fileContent(QString::fromStdString(path)), "aelterer Druck");
  // The cut file must not remain under another name either.
  EXPECT_EQ(QDir(QString::fromStdString(folder.path().string())).entryList(QDir::Files), QStringList{"druck.pdf"});
  EXPECT_EQ(editor.project->printedDate, printedBefore);

  // With room again the same device writes the whole file.
  EXPECT_EQ(printSheets(editor, *renderer, pdf, PrintJobOptions{}), PrintOutcome::Printed);
  // Reusing the same device shows that a failed job leaves no state behind that would stop the
  // next one, and that the older file is replaced once the write succeeds.
  EXPECT_EQ(fileContent(QString::fromStdString(path)).rfind("%PDF", 0), 0U);
}

}  // namespace
}  // namespace kd
