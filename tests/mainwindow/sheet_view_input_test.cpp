// The real main window offscreen: the sheet view's Qt events reach the
// sheet editor converted once, and the hover outline lies over the view
// without changing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <tuple>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "controls/table/icon_tab.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/stored_record.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/string_list.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/grid_cells.h"
#include "support/real_click.h"
#include "support/real_input.h"
#include "support/scripted_object_dialog.h"
#include "support/scripted_ui_services.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

class SheetViewInputTest : public ::testing::Test {
 protected:
  SheetViewInputTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
    EditorState& state = window.editor();
    point = state.NewBlattobjekt(state.currentSheet, SheetObjectType::TerminalPoint, true,
                                 state.currentInstallation->terminalStrips);
    point->x = 1000;
    point->y = 800;
    SetTextField(&point->label, "");
    // A double click on the terminal point opens its properties: answered
    // with "Abbruch" instead of a modal run.
    window.setDialogRunner([this](QDialog&) {
      ++dialogsRun;
      return 3;
    });
  }

  void showWindow() { test::showSheetWindow(window); }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const {
    ViewMapping view;
    view.zoom = window.Zoom;
    view.scrollX = window.ScrollX;
    view.scrollY = window.ScrollY;
    view.originX = window.OriginX;
    view.originY = window.OriginY;
    const DevicePoint at = view.map(x, y);
    return QPoint(at.x, at.y);
  }

  // The graphic elements of a sheet (its list ends with an empty node).
  static int elementCount(const Blattdefinition* sheet) {
    int count = 0;
    for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) ++count;
    }
    return count;
  }

  Form1 window;
  Blattobjekt* point = nullptr;
  int dialogsRun = 0;
};

TEST_F(SheetViewInputTest, MouseOverThePaintBoxHoversAsTheDriverDoes) {
  showWindow();
  EditorState& state = window.editor();
  const QImage before = window.PaintBox1->composedImage();
  const QPoint at = pixelOf(point->x, point->y);
  QTest::mouseMove(window.PaintBox1, at);
  QApplication::processEvents();
  EXPECT_EQ(state.hover.kind, HoverKinds::SheetObject);
  EXPECT_EQ(state.hover.object, point);
  EXPECT_TRUE(window.statusPanels[1]->text().startsWith(QStringLiteral("Klemme  X:100 Y:80")))
      << window.statusPanels[1]->text().toStdString();
  ASSERT_TRUE(window.sheetEditor().editorState().HoverMarkShown);
  EXPECT_NE(window.PaintBox1->composedImage(), before);

  // The driver's event at the same pixel finds the same.
  test::SheetEditorDriver drive(window.sheetEditor());
  state.hover.clear();
  drive.mouseMove(at.x(), at.y());
  EXPECT_EQ(state.hover.object, point);

  // Away from it the outline is taken back: the view is as before, bit for bit.
  QTest::mouseMove(window.PaintBox1, at + QPoint(200, 150));
  QApplication::processEvents();
  EXPECT_EQ(state.hover.object, nullptr);
  EXPECT_FALSE(window.sheetEditor().editorState().HoverMarkShown);
  EXPECT_EQ(window.statusPanels[1]->text(), QStringLiteral("Kein Objekt"));
  EXPECT_EQ(window.PaintBox1->composedImage(), before);
}

TEST_F(SheetViewInputTest, ARightClickOpensTheSheetMenuAndTheToolButtonsChooseTools) {
  showWindow();
  window.action("Rechteck")->trigger();
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Rechteck);
  window.action("ToolButton10")->trigger();
  EXPECT_TRUE(window.action("ToolButton10")->isChecked());
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Rechteck);
  window.action("Auswahl")->trigger();
  EXPECT_FALSE(window.action("ToolButton10")->isChecked());
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Auswahl);
}

TEST_F(SheetViewInputTest, ADoubleClickArrivesBeforeItsPress) {
  showWindow();
  const QPoint at = pixelOf(point->x, point->y);
  QTest::mouseMove(window.PaintBox1, at);
  // The platform's double-click event stands for the second press: the
  // editor gets the double click and then that press.
  QTest::mouseDClick(window.PaintBox1, Qt::LeftButton, {}, at);
  const SheetEditorState& s = window.sheetEditor().editorState();
  EXPECT_TRUE(s.MouseIsDown);
  EXPECT_EQ(window.editor().selection.object, point);
  EXPECT_EQ(s.DownX, at.x());
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, at);
  EXPECT_FALSE(s.MouseIsDown);
  EXPECT_EQ(dialogsRun, 1);
}

// Wrong: a rectangle begun with clicks on one sheet lived on when that
// sheet's tab closed (or the project was replaced): the next clicks on the
// sheet shown then finished it there, with the other sheet's corners.
// Right: what was begun ends with its sheet; the tool stays chosen.
TEST_F(SheetViewInputTest, AnElementBegunOnASheetEndsWhenTheSheetGoes) {
  test::ScriptedUiServices ui;
  showWindow();
  EditorState& state = window.editor();
  Blattdefinition* first = state.currentSheet;
  const auto clickCorners = [this](std::initializer_list<ModelPoint> corners) {
    for (const ModelPoint& corner : corners) {
      QTest::mouseMove(window.PaintBox1, pixelOf(corner.x, corner.y));
      QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pixelOf(corner.x, corner.y));
    }
  };
  const SheetEditorState& s = window.sheetEditor().editorState();
  test::clickToolButton(window, "ToolButton2");  // "Neues Blatt"
  ASSERT_EQ(window.Tab->count(), 2);
  ASSERT_NE(state.currentSheet, first);
  test::clickToolButton(window, "Rechteck");
  clickCorners({{200, 200}, {700, 200}});
  ASSERT_EQ(s.ClickCount, 2);

  // The middle button closes the new sheet's tab where it shows.
  ASSERT_NE(test::clickAt(window.Tab, window.Tab->tabRect(1).center(), Qt::MiddleButton), nullptr);
  ASSERT_EQ(window.Tab->count(), 1);
  ASSERT_EQ(state.currentSheet, first);
  EXPECT_EQ(s.ClickCount, 0);
  clickCorners({{700, 500}, {200, 500}});
  EXPECT_EQ(elementCount(first), 0);
  clickCorners({{200, 700}, {700, 700}});
  EXPECT_EQ(elementCount(first), 1);

  // A new project in place of one with a rectangle begun: "Nein" to saving.
  clickCorners({{1000, 200}, {1500, 200}});
  ASSERT_EQ(s.ClickCount, 2);
  ui.scriptAnswer(IDNO);
  test::clickToolButton(window, "ToolButton4");  // "Neues Projekt"
  // The new project's sheet (which may lie where the freed one lay): empty.
  ASSERT_NE(state.currentSheet, nullptr);
  ASSERT_EQ(elementCount(state.currentSheet), 0);
  EXPECT_EQ(s.ClickCount, 0);
  clickCorners({{1500, 500}, {1000, 500}});
  EXPECT_EQ(elementCount(state.currentSheet), 0);
}

// Wrong: with the last tab closed the closed sheet's history stayed
// current and undo stayed on: undo then took the step back without
// touching the sheet (no sheet was shown), and the next line drawn on the
// reopened sheet freed the "undone" line still linked in it (a crash).
// Right: without a tab, undo and redo are off and change nothing; the
// reopened sheet has its line and its history.
TEST_F(SheetViewInputTest, UndoWithNoTabOpenIsOffAndTheReopenedSheetKeepsItsLine) {
  showWindow();
  EditorState& state = window.editor();
  Blattdefinition* sheet = state.currentSheet;
  const auto elements = [sheet] { return elementCount(sheet); };
  test::clickToolButton(window, "Linie");
  test::dragOnView(window, pixelOf(200, 200), pixelOf(700, 200));
  ASSERT_EQ(elements(), 1);
  ASSERT_TRUE(window.action("Rueckgaengig")->isEnabled());

  ASSERT_NE(test::clickAt(window.Tab, window.Tab->tabRect(0).center(), Qt::MiddleButton), nullptr);
  ASSERT_EQ(window.Tab->count(), 0);
  EXPECT_FALSE(window.action("Rueckgaengig")->isEnabled());
  EXPECT_FALSE(window.action("Redo")->isEnabled());
  window.activateWindow();
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);

  // The sheet again, from its node in the project tree.
  window.PageControl1->setCurrentIndex(0);
  TreeElement* node = window.PListe->GetZweig(sheet->objectId, nullptr);
  ASSERT_NE(node, nullptr);
  for (TreeElement* open = node->parent; open != nullptr; open = open->parent) open->open = true;
  window.PListe->SetScroller();
  QApplication::processEvents();
  const QPoint nodeAt(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5);
  ASSERT_EQ(QApplication::widgetAt(window.PListe->mapToGlobal(nodeAt)), window.PListe);
  // The first click gives the tree the focus and marks the node.
  QTest::mouseMove(window.PListe, nodeAt);
  QTest::mouseClick(window.PListe, Qt::LeftButton, {}, nodeAt);
  ASSERT_EQ(window.PListe->GetMarkiert(), node);
  QTest::mouseDClick(window.PListe, Qt::LeftButton, {}, nodeAt);
  QApplication::processEvents();
  ASSERT_EQ(state.currentSheet, sheet);
  EXPECT_EQ(elements(), 1);
  EXPECT_TRUE(window.action("Rueckgaengig")->isEnabled());
  test::clickToolButton(window, "Linie");
  test::dragOnView(window, pixelOf(200, 400), pixelOf(700, 400));
  EXPECT_EQ(elements(), 2);
  window.PaintBox1->setFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(elements(), 1);
}

TEST_F(SheetViewInputTest, WithoutASheetPressAndMoveChangeNothing) {
  showWindow();
  EditorState& state = window.editor();
  state.currentSheet = nullptr;
  const QString status = window.statusPanels[1]->text();
  const QPoint at = pixelOf(point->x, point->y);
  QTest::mouseMove(window.PaintBox1, at);
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, at);
  EXPECT_EQ(state.hover.object, nullptr);
  EXPECT_FALSE(window.sheetEditor().editorState().MouseIsDown);
  EXPECT_EQ(window.sheetEditor().editorState().DownX, 0);
  EXPECT_EQ(window.statusPanels[1]->text(), status);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, at);
}

// A line by press, drag and release and a rectangle by four clicks on the
// real paint box: both are in the model, nothing stays on the preview
// layer, and two Ctrl+Z take them back.
TEST_F(SheetViewInputTest, DrawsALineAndARectangleThatUndoTakesBack) {
  showWindow();
  EditorState& state = window.editor();
  const auto elementKinds = [&state] {
    std::vector<int> kinds;
    for (const GraphListNode* node = state.currentSheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) kinds.push_back(node->element->kind);
    }
    return kinds;
  };
  const auto layersEmpty = [this] {
    const QImage back = window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32);
    return window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32) == back;
  };
  window.action("Linie")->trigger();
  ASSERT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Linie);
  QTest::mouseMove(window.PaintBox1, pixelOf(200, 200));
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, pixelOf(200, 200));
  QTest::mouseMove(window.PaintBox1, pixelOf(700, 200));
  EXPECT_FALSE(layersEmpty());  // the preview
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, pixelOf(700, 200));
  QApplication::processEvents();
  EXPECT_EQ(elementKinds(), (std::vector<int>{ElementKind::Linie}));
  EXPECT_TRUE(layersEmpty());

  window.action("Rechteck")->trigger();
  const ModelPoint corners[] = {{200, 400}, {700, 400}, {700, 700}, {200, 700}};
  for (const ModelPoint& corner : corners) {
    QTest::mouseMove(window.PaintBox1, pixelOf(corner.x, corner.y));
    QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pixelOf(corner.x, corner.y));
  }
  QApplication::processEvents();
  EXPECT_EQ(elementKinds(), (std::vector<int>{ElementKind::Linie, ElementKind::Viereck}));
  EXPECT_TRUE(layersEmpty());

  window.PaintBox1->setFocus();
  QTest::keyClick(window.PaintBox1, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.PaintBox1, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(elementKinds().empty());
}

// The text box, picture and table tools ask the properties dialog first:
// without its frame a tool is disabled, with one it chooses its tool.
TEST_F(SheetViewInputTest, BoxedToolsWaitForTheDialog) {
  showWindow();
  // The program's dialog has the text-box, picture and table frames.
  for (const char* name : {"ToolButton33", "ToolButton25", "ToolButton34", "Linie"}) {
    EXPECT_TRUE(window.action(name)->isEnabled()) << name;
  }
  window.action("ToolButton34")->trigger();
  EXPECT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Tabelle);
  // A port without the table frame leaves its tool disabled.
  test::ScriptedObjectDialogPort port;
  port.missingFrames.insert("STab1");
  window.setObjectDialogPort(&port);
  EXPECT_TRUE(window.action("ToolButton33")->isEnabled());
  EXPECT_FALSE(window.action("ToolButton34")->isEnabled());
  window.setObjectDialogPort(nullptr);
}

// The text-box tool on the real window: a box dragged open on the view
// (both sides of it non-zero, as the boxed tools' click rule asks) shows
// the program's text-box frame with the box; OK puts the box with the typed
// text on the sheet in one undo step.
TEST_F(SheetViewInputTest, ATextBoxDrawnOnTheViewIsMadeThroughItsFrame) {
  showWindow();
  EditorState& state = window.editor();
  std::vector<std::string> box;
  int runs = 0;
  window.setDialogRunner([&](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    ++runs;
    PropertyFrame* frame = properties->frame(FrameSlot::Textbox1);
    if (frame == nullptr || frame->isHidden()) return 0;
    // While the frame shows, the selection names the working copy's node.
    EXPECT_EQ(state.selection.kind, 6);
    const auto* node = static_cast<const GraphListNode*>(state.selection.object);
    EXPECT_EQ(node != nullptr && node->element != nullptr ? node->element->kind : 0, ElementKind::Textbox);
    for (const char* name : {"Links", "Oben", "Breite", "Hoehe"}) box.push_back(frame->in(name)->text());
    frame->memo("T_Text")->setPlainText(QStringLiteral("Hallo\nWelt"));
    properties->Button1Click();
    return properties->result();
  });
  window.action("ToolButton33")->trigger();
  ASSERT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Textbox);
  const std::uint32_t step = state.undoHistory->currentStep();
  QTest::mouseMove(window.PaintBox1, pixelOf(300, 200));
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, pixelOf(300, 200));
  QTest::mouseMove(window.PaintBox1, pixelOf(900, 600));
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, pixelOf(900, 600));
  QApplication::processEvents();
  ASSERT_EQ(runs, 1);
  const GraphListNode* node = state.currentSheet->graphics;
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->element, nullptr);
  const GraphElement& made = *node->element;
  EXPECT_EQ(made.kind, ElementKind::Textbox);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_EQ(std::to_string(made.x1), box[0]);
  EXPECT_EQ(std::to_string(made.y1), box[1]);
  EXPECT_EQ(std::to_string(made.x2 - made.x1), box[2]);
  EXPECT_EQ(std::to_string(made.y2 - made.y1), box[3]);
  EXPECT_GT(made.x2 - made.x1, 400);
  EXPECT_GT(made.y2 - made.y1, 200);
  ASSERT_NE(made.lines, nullptr);
  EXPECT_EQ(made.lines->lines(), (std::vector<std::string>{"Hallo", "Welt"}));
  EXPECT_EQ(made.textBox.fontSize, 8);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  state.Undo();
  EXPECT_EQ(state.currentSheet->graphics->element, nullptr);
}

// A drag along one axis only does not finish a boxed tool's box: the
// construction goes on to a second click, and no dialog shows before.
TEST_F(SheetViewInputTest, AFlatBoxWaitsForItsSecondCorner) {
  showWindow();
  int runs = 0;
  window.setDialogRunner([&runs](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    ++runs;
    properties->Button2->click();
    return properties->result();
  });
  window.action("ToolButton33")->trigger();
  QTest::mouseMove(window.PaintBox1, pixelOf(300, 200));
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, pixelOf(300, 200));
  QTest::mouseMove(window.PaintBox1, pixelOf(900, 200));
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, pixelOf(900, 200));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(window.sheetEditor().editorState().ClickCount, 1);
  QTest::mouseMove(window.PaintBox1, pixelOf(900, 600));
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, {}, pixelOf(900, 600));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(window.sheetEditor().editorState().ClickCount, 0);
  EXPECT_EQ(window.editor().currentSheet->graphics->element, nullptr);
}

// The table tool through the program's table frame: the dialog shows a
// 2 x 2 grid, cells typed into it become the new table's cells.
TEST_F(SheetViewInputTest, ATableDrawnOnTheViewTakesTheTypedCells) {
  showWindow();
  EditorState& state = window.editor();
  window.setDialogRunner([](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    PropertyFrame* frame = properties->frame(FrameSlot::STab1);
    if (frame == nullptr || frame->isHidden()) return 0;
    TIconTab& grid = *frame->grid("Tab_Liste");
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(grid.GetRowCount(false, 0), 2);
    bool enabled = true;
    std::string text = "Motor";
    grid.OnCellChange(grid, 1, 0, text, 0, enabled);
    grid.SetCell(1, 0, text, 0, -1, 0);
    properties->Button1Click();
    return properties->result();
  });
  window.action("ToolButton34")->trigger();
  const std::uint32_t step = state.undoHistory->currentStep();
  QTest::mouseMove(window.PaintBox1, pixelOf(300, 200));
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, {}, pixelOf(300, 200));
  QTest::mouseMove(window.PaintBox1, pixelOf(900, 600));
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, {}, pixelOf(900, 600));
  QApplication::processEvents();
  const GraphElement* made = state.currentSheet->graphics->element.get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, ElementKind::Tabelle);
  EXPECT_EQ(made->table.columns, 2);
  EXPECT_EQ(made->table.rows, 2);
  ASSERT_NE(made->tableData, nullptr);
  EXPECT_EQ(std::string(made->tableData->cells.text.get(), 9), std::string("\0\0Motor\0\0", 9));
  EXPECT_EQ(made->tableData->cells.length, 8);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
}

// The tool button of an action, as the window shows it in a tool bar.
QToolButton* toolButtonOf(Form1& window, const char* name) {
  QAction* wanted = window.action(name);
  for (QToolButton* button : window.findChildren<QToolButton*>()) {
    if (wanted != nullptr && button->defaultAction() == wanted && button->isVisible()) return button;
  }
  return nullptr;
}

// A drag with the left button over the sheet view, entering at the window
// as the platform gives it.
void dragOnView(Form1& window, QPoint from, QPoint to) {
  QWindow* handle = window.windowHandle();
  const auto at = [&](QPoint local) { return handle->mapFromGlobal(window.PaintBox1->mapToGlobal(local)); };
  ASSERT_EQ(QApplication::widgetAt(window.PaintBox1->mapToGlobal(from)), window.PaintBox1);
  QTest::mouseMove(handle, at(from));
  QTest::mousePress(handle, Qt::LeftButton, {}, at(from));
  QTest::mouseMove(handle, at((from + to) / 2));
  QTest::mouseMove(handle, at(to));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, at(to));
  QApplication::processEvents();
}

// The table tool, a box drawn with the mouse, and its frame's grid filled
// with clicks and keys in the dialog as the program runs it. Wrong: the two
// new columns of 144 px overflowed the grid's inner width, so Return, which
// moves the editor on to the second column, scrolled the first out of sight
// and the grid looked like one full-width column whose first cell was empty
// again; reopened, the stored cells came in columns of 83 px. Right: the
// columns stand side by side through every edit, the element keeps the
// typed cells, and its properties (a double click on it) show the same grid.
TEST_F(SheetViewInputTest, ATableMadeWithTheMouseKeepsItsGridAndShowsItsCellsAgain) {
  showWindow();
  EditorState& state = window.editor();
  std::vector<int> widths;
  int runs = 0;
  const std::vector<std::string> typed{"Motor", "", "", "M1"};
  window.setDialogRunner([&](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    PropertyFrame* frame = properties->frame(FrameSlot::STab1);
    if (frame == nullptr || frame->isHidden()) return 0;
    ++runs;
    return test::execWith(dialog, [&] {
      TIconTab& grid = *frame->grid("Tab_Liste");
      if (runs == 1) {
        widths = test::shownColumnWidths(grid);
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_GT(widths[0], 20);
        EXPECT_EQ(widths[0], widths[1]);
        EXPECT_TRUE(test::columnsSideBySide(grid));
        for (const auto& [row, column, text] : {std::tuple{0, 0, "Motor"}, std::tuple{1, 1, "M1"}}) {
          ASSERT_TRUE(test::clickAt(grid, test::cellPoint(grid, row, column)));
          ASSERT_TRUE(grid.EditorOpen);
          test::typeTo(*properties, text);
          test::keyTo(*properties, Qt::Key_Return);
          EXPECT_EQ(test::shownColumnWidths(grid), widths) << text;
          EXPECT_TRUE(test::columnsSideBySide(grid)) << text;
        }
        EXPECT_EQ(test::shownCells(grid, 2, 2), typed);
        test::click(*properties->Button1);
      } else {
        EXPECT_EQ(test::shownColumnWidths(grid), widths);
        EXPECT_TRUE(test::columnsSideBySide(grid));
        EXPECT_EQ(test::shownCells(grid, 2, 2), typed);
        test::click(*properties->Button2);
      }
    });
  });
  QToolButton* tableTool = toolButtonOf(window, "ToolButton34");
  ASSERT_NE(tableTool, nullptr);
  ASSERT_TRUE(test::click(*tableTool));
  ASSERT_EQ(window.sheetEditor().editorState().ToolMode, Tool::Tabelle);
  const QPoint from = pixelOf(600, 400);
  const QPoint to = pixelOf(1400, 900);
  dragOnView(window, from, to);
  ASSERT_EQ(runs, 1);
  const GraphElement* made = state.currentSheet->graphics->element.get();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->kind, ElementKind::Tabelle);
  EXPECT_EQ(made->table.columns, 2);
  EXPECT_EQ(made->table.rows, 2);
  ASSERT_NE(made->tableData, nullptr);
  EXPECT_EQ(std::string(made->tableData->cells.text.get(), 11), std::string("Motor\0\0\0M1\0", 11));

  QToolButton* select = toolButtonOf(window, "Auswahl");
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(test::click(*select));
  QWindow* handle = window.windowHandle();
  const QPoint inside = handle->mapFromGlobal(window.PaintBox1->mapToGlobal(pixelOf(1000, 650)));
  QTest::mouseMove(handle, inside);
  QTest::mouseDClick(handle, Qt::LeftButton, {}, inside);
  QApplication::processEvents();
  EXPECT_EQ(runs, 2);
}

// Keys on the focused view and the wheel over it reach the editor: an arrow
// moves the selection by the grid step in one undo step, a held A survives
// the auto-repeat releases, the wheel zooms about the mouse.
TEST_F(SheetViewInputTest, KeysAndWheelOnTheViewReachTheEditor) {
  showWindow();
  EditorState& state = window.editor();
  state.MarkSelection(4, true, point);
  window.Raster->setIndex(4);
  window.PaintBox1->setFocus();
  // Keys arrive where the platform delivers them: at the window.
  QTest::keyClick(window.windowHandle(), Qt::Key_Left);
  EXPECT_EQ(point->x, 950);
  state.Undo();
  EXPECT_EQ(point->x, 1000);

  SheetEditorState& s = window.sheetEditor().editorState();
  QTest::keyPress(window.windowHandle(), Qt::Key_A);
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
  QApplication::sendEvent(window.windowHandle(), &repeatRelease);
  EXPECT_TRUE(s.KeyAHeld);
  QTest::keyRelease(window.windowHandle(), Qt::Key_A);
  EXPECT_FALSE(s.KeyAHeld);

  const float zoom = window.Zoom;
  const QPoint at(window.PaintBox1->width() / 2, window.PaintBox1->height() / 2);
  QWheelEvent wheel(QPointF(at), QPointF(window.PaintBox1->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.PaintBox1, &wheel);
  EXPECT_FLOAT_EQ(window.Zoom, zoom * 1.5F);
  // Horizontal wheels are left alone.
  QWheelEvent sideways(QPointF(at), QPointF(window.PaintBox1->mapToGlobal(at)), QPoint(), QPoint(-120, 0), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.PaintBox1, &sideways);
  EXPECT_FLOAT_EQ(window.Zoom, zoom * 1.5F);
}

// A free text's properties confirmed with OK and nothing changed. Wrong: the
// rows for rotation release and alternative text are not offered on an
// ordinary sheet, and OK cleared both bits, so every OK changed the file,
// added an undo step and marked the project changed. Right: flags the
// dialog did not show keep their value, and an unchanged OK changes nothing.
TEST_F(SheetViewInputTest, AnUnchangedOkOnAFreeTextKeepsItsFlagsAndChangesNothing) {
  showWindow();
  EditorState& state = window.editor();
  state.drawing.points[0][0] = 1400;
  state.drawing.points[0][1] = 300;
  state.drawing.points[1][0] = 1800;
  state.drawing.points[1][1] = 400;
  GraphElement* text = state.NewGraphElement(ElementKind::Text, "Motor", 0);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->text.flags, 2u);  // as every new text
  int runs = 0;
  window.setDialogRunner([&runs](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    if (properties == nullptr) return 0;
    ++runs;
    return test::execWith(dialog, [properties] { test::click(*properties->Button1); });
  });
  state.undoHistory->MarkSaved();
  QWindow* handle = window.windowHandle();
  const QPoint inside = handle->mapFromGlobal(window.PaintBox1->mapToGlobal(pixelOf(1450, 350)));
  // The new text's flags, then one with alternative text as well.
  for (const std::uint32_t flags : {2u, 3u}) {
    text->text.flags = flags;
    const auto before = encodeStored(*text);
    const std::uint32_t step = state.undoHistory->currentStep();
    QTest::mouseMove(handle, inside);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, inside);
    QApplication::processEvents();
    ASSERT_EQ(runs, flags == 2u ? 1 : 2);
    EXPECT_EQ(text->text.flags, flags);
    EXPECT_EQ(encodeStored(*text), before) << flags;
    EXPECT_EQ(state.undoHistory->currentStep(), step) << flags;
    EXPECT_FALSE(state.undoHistory->IsModified(nullptr)) << flags;
  }
}

}  // namespace
}  // namespace kd
