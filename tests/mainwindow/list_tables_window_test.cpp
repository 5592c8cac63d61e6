// List tables through the main window offscreen: a fuse-list sheet shows its
// table in the sheet view, in print and in an exported picture (the window's
// one renderer with the program's list hooks); "Auto+" adds follow-on sheets
// with tabs when the sheet is shown, none while the renumbering dialog is
// visible and no tabs when printing; a terminal plan whose bridges do not
// match reports it once after the repaint, not from inside it; a terminal
// plan shows the strip's new levels and title as soon as its properties
// dialog is closed with OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "controls/input/taste.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "mainwindow/windows/sheet_numbering_dialog.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/qt/back_image_widget.h"
#include "platform/qt/recording_canvas.h"
#include "render/list_sheet_layout.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/sheet_renderer.h"
#include "sheet_window_support.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

constexpr const char* kBridgeFault =
    "Fehler bei der Initialisierung der Klemmenbr\xC3\xBC"
    "cken";

// A printer on a recording canvas: 600 dpi, A4 landscape without borders.
class RecordingPrintDevice final : public PrintDevice {
 public:
  explicit RecordingPrintDevice(const TextMetrics& metrics)
      : m_canvas(CanvasRole::Printer, 600, DeviceSize{7016, 4961}, metrics) {}
  Canvas& canvas() override { return m_canvas; }
  void setTitle(const std::string&) override {}
  void setPortrait(bool) override {}
  bool beginDoc() override { return true; }
  void newPage() override { ++m_newPages; }
  bool lastPageFirst() const override { return reversed; }
  void endDoc() override {}
  DeviceCaps caps() override {
    DeviceCaps caps;
    caps.pixelsPerInchX = caps.pixelsPerInchY = 600;
    caps.horzRes = caps.physicalWidth = 7016;
    caps.vertRes = caps.physicalHeight = 4961;
    return caps;
  }
  RecordingCanvas& recording() { return m_canvas; }
  // The pages of a job that printed (each page after the first is begun
  // with a new page).
  int pages() const { return m_newPages + 1; }
  bool reversed = false;  // the printer set-up asks for the last page first

 private:
  RecordingCanvas m_canvas;
  int m_newPages = 0;
};

std::string allText(const RecordingCanvas& canvas) {
  std::string text;
  for (const CanvasRecord& record : canvas.recordsOf(CanvasOp::TextOut)) text += record.text;
  return text;
}

class ListTablesWindowTest : public ::testing::Test {
 protected:
  ListTablesWindowTest() {
    editor().settings.applyDefaults();
    editor().NewProject();
    installation = editor().project->installations;
    window.setDialogRunner([](QDialog&) { return 0; });
  }

  EditorState& editor() { return window.editor(); }

  Blattdefinition* listSheet(Anlagendefinition* owner, std::uint8_t kind, std::uint32_t number, bool autoContinue,
                             std::int64_t keys = 0) {
    EditorState::NewSheetFields fields;
    fields.kind = kind;
    fields.autoContinue = autoContinue;
    fields.name = "Liste";
    fields.kindOption = keys;
    return editor().AddNumberedSheet(owner, fields, number, nullptr);
  }

  void addFuses(Blattdefinition* sheet, int count) {
    for (int fuse = 1; fuse <= count; ++fuse) {
      auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
      placed->objectId = ++nextId;
      placed->fuseOverview = 1;
      SetTextField(&placed->title, ("-F" + std::to_string(fuse)).c_str());
      SetTextField(&placed->value, "16A");
    }
  }

  // Shows `sheet` in the sheet view through its tab.
  void show(Blattdefinition* sheet) {
    const int tab = editor().FindBlattTab(sheet->objectId, installation->objectId);
    ASSERT_GE(tab, 0);
    window.Tab->SelectTab(tab);
    window.TabChange();
    window.PaintBox1Paint(nullptr);
    ASSERT_EQ(editor().currentSheet, sheet);
  }

  // Clicks the tab of `sheet` where it is seen.
  void clickTab(const Blattdefinition* sheet) {
    const int tab = editor().FindBlattTab(sheet->objectId, installation->objectId);
    ASSERT_GE(tab, 0);
    ASSERT_TRUE(test::clickAt(*window.Tab, window.Tab->tabRect(tab).center()));
    ASSERT_EQ(editor().currentSheet, sheet);
  }

  // The texts the window's renderer draws for the current sheet.
  std::vector<std::string> drawnTexts() {
    RecordingCanvas recording(CanvasRole::Other, 96, DeviceSize{3000, 3000}, window.textMetrics());
    RenderContext context;
    InitRenderContext(&context, &recording, editor().currentSheet, installation, editor().project.get());
    context.scale = 1.0F;
    window.renderer().RenderSheet(&context);
    std::vector<std::string> texts;
    for (const CanvasRecord& record : recording.recordsOf(CanvasOp::TextOut)) texts.push_back(record.text);
    return texts;
  }

  // True when a pixel of the view within `reach` of (x, y) is black.
  bool blackNear(int x, int y, int reachX, int reachY) {
    for (int dx = -reachX; dx <= reachX; ++dx) {
      for (int dy = -reachY; dy <= reachY; ++dy) {
        if (window.PaintBox1->canvas().pixel(x + dx, y + dy) == kBlack) return true;
      }
    }
    return false;
  }

  test::ScriptedUiServices ui;
  Form1 window;
  Anlagendefinition* installation = nullptr;
  ObjectId nextId = 70000;
};

TEST_F(ListTablesWindowTest, FuseListTableInTheViewInPrintAndInAPicture) {
  addFuses(installation->sheets, 2);
  Blattdefinition* sheet = listSheet(installation, SheetKind::Sicherungsplan, 5 * 256, false);
  ASSERT_NE(sheet, nullptr);
  test::showSheetWindow(window);
  show(sheet);

  // The view: the two column lines of three equal columns, where an empty
  // sheet has white paper.
  const ListSheetLayout layout = ListSheetLayoutOf(editor().project.get(), *installation, *sheet);
  const int third = (layout.x2 - layout.x1) / 3;
  for (const int x : {layout.x1 + third, layout.x1 + 2 * third}) {
    const QPoint at = test::sheetPixel(window, x, (layout.y1 + layout.y2) / 2);
    EXPECT_TRUE(blackNear(at.x(), at.y(), 2, 0)) << x;
  }
  // The same renderer on a recording canvas draws the texts.
  RecordingCanvas recording(CanvasRole::Other, 96, DeviceSize{3000, 3000}, window.textMetrics());
  RenderContext context;
  InitRenderContext(&context, &recording, sheet, installation, editor().project.get());
  context.scale = 1.0F;
  window.renderer().RenderSheet(&context);
  std::string text = allText(recording);
  for (const char* expected : {"Sicherung", "Wert", "Funktion", "-F1", "-F2", "16A"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;

  // Printed on the window's renderer.
  RecordingPrintDevice device(window.textMetrics());
  PrintJobOptions options;
  options.selection = PrintSelection::Blatt;
  options.fitToPaper = true;
  ASSERT_EQ(printSheets(editor(), window.renderer(), device, options), PrintOutcome::Printed);
  text = allText(device.recording());
  for (const char* expected : {"Sicherung", "Wert", "Funktion", "-F1", "16A"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;

  // Exported as a picture (at a small screen resolution, to stay quick): the
  // table's top edge is drawn.
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("liste.bmp")).toStdString();
  ui.scriptFileDialog(FileDialogResult{path, 1});
  ASSERT_EQ(exportSheetPicture(editor(), window.renderer(), 20), PictureExportOutcome::Saved);
  const QImage picture(QString::fromStdString(path));
  ASSERT_FALSE(picture.isNull());
  const PictureSize size = pictureSizeFor(*installation, sheet->isPortrait(), 20);
  const int x = static_cast<int>((layout.x1 + layout.x2) / 2 * size.scale);
  const int y = static_cast<int>(layout.y1 * size.scale);
  bool edge = false;
  for (int dy = -2; dy <= 2; ++dy) edge |= picture.pixelColor(x, y + dy) == QColor(Qt::black);
  EXPECT_TRUE(edge);
  for (const auto& message : ui.messages()) ADD_FAILURE() << message.text;
}

TEST_F(ListTablesWindowTest, AutoContinueAddsSheetsWithTabsWhenShownNoneWhileRenumbering) {
  addFuses(installation->sheets, 150);
  Blattdefinition* sheet = listSheet(installation, SheetKind::Sicherungsplan, 5 * 256, true);
  ASSERT_NE(sheet, nullptr);
  test::showSheetWindow(window);

  // While the renumbering dialog is open nothing is added.
  window.windowCommands().Blattnummerierung1Click();
  ASSERT_NE(window.windowCommands().blattIndex(), nullptr);
  window.windowCommands().blattIndex()->show();
  show(sheet);
  EXPECT_EQ(sheet->next, nullptr);

  window.windowCommands().blattIndex()->hide();
  const int tabs = window.Tab->TabCount();
  window.PaintBox1Paint(nullptr);
  ASSERT_NE(sheet->next, nullptr);
  int added = 0;
  std::uint32_t number = sheet->number;
  // No neighbour of the kind gives a step: the sheets go on with the sub-numbers 5.1, 5.2 ...
  for (Blattdefinition* made = sheet->next; made != nullptr; made = made->next, ++added) {
    number += 1;
    EXPECT_EQ(made->number, number);
    EXPECT_EQ(made->kind, SheetKind::Sicherungsplan);
    EXPECT_NE(made->flags & SheetFlag::AutoContinue, 0);
    EXPECT_GE(editor().FindBlattTab(made->objectId, installation->objectId), 0);
    EXPECT_NE(editor().PListe->GetZweig(made->objectId, nullptr), nullptr);
  }
  EXPECT_GE(added, 2);
  EXPECT_EQ(window.Tab->TabCount(), tabs + added);
  EXPECT_EQ(installation->listFlags & kListFlagSheetIndexStale, kListFlagSheetIndexStale);

  // Printing another installation's list adds its sheets without tabs.
  Anlagendefinition* second = editor().NewAnlage(editor().project.get(), 0, false, nullptr, "Zwei");
  ASSERT_NE(second, nullptr);
  Blattdefinition* printed = listSheet(second, SheetKind::Sicherungsplan, 256, true);
  ASSERT_NE(printed, nullptr);
  Blattdefinition* circuit = listSheet(second, SheetKind::Schaltplan, 10 * 256, false);
  addFuses(circuit, 150);
  const int tabsBefore = window.Tab->TabCount();
  RecordingPrintDevice device(window.textMetrics());
  PrintJobOptions options;
  options.installation = second;
  options.fitToPaper = true;
  ASSERT_EQ(printSheets(editor(), window.renderer(), device, options), PrintOutcome::Printed);
  ASSERT_NE(printed->next, nullptr);
  EXPECT_EQ(printed->next->kind, SheetKind::Sicherungsplan);
  EXPECT_EQ(editor().FindBlattTab(printed->next->objectId, second->objectId), -1);
  EXPECT_EQ(window.Tab->TabCount(), tabsBefore);
  // The sheets the job made are in it: one page for each sheet the
  // installation has after the job.
  int sheets = 0;
  for (const Blattdefinition* sheet = second->sheets; sheet != nullptr; sheet = sheet->next) ++sheets;
  EXPECT_GT(sheets, 3);
  EXPECT_EQ(device.pages(), sheets);
  // The list is whole then: the next job makes no sheet.
  RecordingPrintDevice again(window.textMetrics());
  ASSERT_EQ(printSheets(editor(), window.renderer(), again, options), PrintOutcome::Printed);
  EXPECT_EQ(again.pages(), sheets);

  // Printed last page first, a list drawn for the first time has its sheets
  // in the job too.
  Anlagendefinition* third = editor().NewAnlage(editor().project.get(), 0, false, nullptr, "Drei");
  ASSERT_NE(third, nullptr);
  ASSERT_NE(listSheet(third, SheetKind::Sicherungsplan, 256, true), nullptr);
  addFuses(listSheet(third, SheetKind::Schaltplan, 10 * 256, false), 150);
  RecordingPrintDevice reversed(window.textMetrics());
  reversed.reversed = true;
  options.installation = third;
  ASSERT_EQ(printSheets(editor(), window.renderer(), reversed, options), PrintOutcome::Printed);
  int thirdSheets = 0;
  for (const Blattdefinition* sheet = third->sheets; sheet != nullptr; sheet = sheet->next) ++thirdSheets;
  EXPECT_GT(thirdSheets, 3);
  EXPECT_EQ(reversed.pages(), thirdSheets);
}

TEST_F(ListTablesWindowTest, UnmatchedBridgeIsReportedOnceAfterTheRepaint) {
  editor().project->terminalPlanMode = 1;
  Blattdefinition* circuit = installation->sheets;
  Klemmendefinition* strip = installation->terminalStrips;
  ASSERT_NE(strip, nullptr);
  // Terminal B (id 2) has a wire downwards to a symbol; the bridge from
  // terminal A (id 1) below reaches B from the same side, so only A records
  // it.
  const auto terminal = [&](ObjectId id, int number, int y) {
    auto* point = appendToList(circuit->sheetObjects, new Blattobjekt);
    point->objectId = id;
    point->type = SheetObjectType::TerminalPoint;
    point->x = 100;
    point->y = y;
    point->terminal.stripKey = strip->key;
    point->terminal.number = number;
    point->terminal.level = 1;
    SetTextField(&point->label, std::to_string(number).c_str());
    auto* entry = appendToList(strip->entries, new Klemmfolgedefinition);
    entry->terminalPointId = id;
    entry->sheetId = circuit->objectId;
  };
  terminal(1, 1, 1000);
  terminal(2, 2, 500);
  auto* placed = appendToList(circuit->placedSymbols, new SymbolListendefinition);
  placed->objectId = 60;
  placed->x = 100;
  SetTextField(&placed->title, "-K1");
  const auto wire = [&](ObjectId from, std::uint8_t toKind, ObjectId to, int y1, int y2, std::uint16_t flags) {
    auto* connection = appendToList(circuit->connections, new Verbindungsdefinition);
    connection->end1Kind = EndKind::TerminalPoint;
    connection->end1Target = from;
    connection->end2Kind = toKind;
    connection->end2Target = to;
    connection->flags = flags;
    connection->routeState = RouteState::RoutedByHand;  // the router leaves the route alone
    for (const int y : {y1, y2}) {
      auto* bend = appendToList(connection->routePoints, new Verbindungspunkt);
      bend->x = 100;
      bend->y = y;
    }
  };
  wire(2, EndKind::Pin, 60, 500, 800, 0);
  wire(1, EndKind::TerminalPoint, 2, 1000, 500, 0x100);

  Blattdefinition* plan = listSheet(installation, SheetKind::Klemmenplan, 5 * 256, false, strip->key);
  ASSERT_NE(plan, nullptr);
  test::showSheetWindow(window);
  const auto reported = [&] {
    int count = 0;
    for (const auto& message : ui.messages()) count += message.text == kBridgeFault ? 1 : 0;
    return count;
  };
  show(plan);
  window.PaintBox1Paint(nullptr);
  EXPECT_EQ(reported(), 0);  // not while the repaint ran
  QApplication::processEvents();
  EXPECT_EQ(reported(), 1);
  for (const auto& message : ui.messages()) {
    if (message.text == kBridgeFault) {
      EXPECT_EQ(message.caption, "Achtung");
    }
  }
  // Further repaints of the unchanged plan report nothing more.
  window.PaintBox1Paint(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(reported(), 1);
}

// The strip's properties change without an undo step. Wrong: the terminal
// plan, built before, was built anew only after some other edit, and went
// on showing one level and the old title. Right: the plan's tab shows each
// change at once.
TEST_F(ListTablesWindowTest, TerminalPlanShowsTheStripsNewPropertiesAtOnce) {
  Klemmendefinition* strip = installation->terminalStrips;
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(std::string(strip->designation.view()), "X1");
  Blattdefinition* circuit = installation->sheets;
  Blattdefinition* plan = listSheet(installation, SheetKind::Klemmenplan, 5 * 256, false, strip->key);
  ASSERT_NE(plan, nullptr);
  test::showSheetWindow(window);
  clickTab(plan);
  // True when the sheet draws these texts one after the other (some texts
  // are drawn letter by letter, so a single letter alone says little).
  const auto drawn = [this](const std::vector<std::string>& run) {
    const std::vector<std::string> texts = drawnTexts();
    return std::search(texts.begin(), texts.end(), run.begin(), run.end()) != texts.end();
  };

  // The strip's node under "Anlage 1" > "Klemmleisten", opened with a click on its box.
  TBaum& tree = *window.PListe;
  TreeElement* branch = tree.GetZweigByName("Klemmleisten");
  ASSERT_NE(branch, nullptr);
  ASSERT_TRUE(test::clickAt(tree, QPoint(tree.posX(branch) + 2, tree.posY(branch) + 5)));
  TreeElement* node = tree.GetZweigByName("Klemme 1");
  ASSERT_NE(node, nullptr);
  QTRY_VERIFY(tree.posY(node) > tree.posY(branch));

  // The level letters stand side by side over the bridge column, the title in the first cell.
  struct Case {
    const char* field;
    const char* entered;  // a line of the drop-down, or a typed text
    std::vector<std::string> added;
    std::vector<std::string> gone;
  };
  const Case cases[] = {{"K_Ebenen", "2 (A,B)", {"A", "B"}, {}}, {"K_Titel", "X5", {"X5"}, {"X1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The plan as shown before.
    ASSERT_EQ(editor().currentSheet, plan);
    ASSERT_FALSE(drawn(c.added));
    ASSERT_TRUE(c.gone.empty() || drawn(c.gone));
    clickTab(circuit);
    window.setDialogRunner([&](QDialog& dialog) {
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      if (properties == nullptr) return 0;
      PropertyFrame* frame = properties->frame(FrameSlot::KLeiste1);
      if (frame == nullptr || frame->isHidden()) return 0;
      return test::execWith(dialog, [&] {
        if (TAuswahl* choice = frame->choice(c.field)) {
          ASSERT_TRUE(test::click(*choice));
          QListWidget* list = TAuswahl::sharedList();
          ASSERT_TRUE(list != nullptr && list->isVisible());
          const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(c.entered), Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1);
          ASSERT_TRUE(test::clickListLine(*list, list->row(found.front())));
        } else {
          TIn* field = frame->in(c.field);
          ASSERT_NE(field, nullptr);
          ASSERT_TRUE(test::click(*field));
          test::keyTo(*field, Qt::Key_End);
          for (std::size_t count = field->text().size(); count > 0; --count) test::keyTo(*field, Qt::Key_Backspace);
          test::typeTo(*field, c.entered);
        }
        test::click(*properties->Button1);
      });
    });
    ASSERT_TRUE(test::clickAt(tree, QPoint(tree.posX(node) + 8, tree.posY(node) + 5), Qt::RightButton));
    QMenu* menu = window.popupMenu(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* item = test::actionWithText(menu->actions(), QStringLiteral("Eigenschaften"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(test::clickAt(*menu, menu->actionGeometry(item).center()));

    clickTab(plan);
    EXPECT_TRUE(drawn(c.added));
    EXPECT_TRUE(c.gone.empty() || !drawn(c.gone));
  }
}

}  // namespace
}  // namespace kd
