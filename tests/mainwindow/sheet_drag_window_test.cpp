// The real main window offscreen: a symbol dragged with the mouse over the
// sheet view moves, and the view shows it at its new place after the
// release; a redo in the middle of a drag ends the drag; a wheel zoom in the
// middle of a drag shows its outline at once, and an undo or a zoom in the
// middle of a band leaves no rectangle behind; terminal points brought into
// a wire with the key A held go into the wire, also after saving and reading
// back; the preview of a dragged wire label stands where the label lands,
// and a dragged or resized table shows its preview as the other elements do;
// a symbol dragged at one end of a hand route of one segment leaves the
// other end on its pin, and undo gives back the straight segment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/input/auswahl.h"
#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/scratch_folder.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

// The mouse on the sheet view as the window system gives it to the window;
// a move carries the buttons held since the last press.
class ViewMouse {
 public:
  explicit ViewMouse(Form1& window) : m_window(window) {}

  QPoint inWindow(QPoint view) const {
    return m_window.windowHandle()->mapFromGlobal(m_window.PaintBox1->mapToGlobal(view));
  }
  void press(QPoint at) const {
    // A move to where the mouse already is does not reach the view: from next door.
    QTest::mouseMove(m_window.windowHandle(), inWindow(at + QPoint(1, 1)));
    QTest::mouseMove(m_window.windowHandle(), inWindow(at));
    QTest::mousePress(m_window.windowHandle(), Qt::LeftButton, {}, inWindow(at));
  }
  void moveTo(QPoint at) const { QTest::mouseMove(m_window.windowHandle(), inWindow(at)); }
  void release(QPoint at) const {
    QTest::mouseRelease(m_window.windowHandle(), Qt::LeftButton, {}, inWindow(at));
    QApplication::processEvents();
  }

 private:
  Form1& m_window;
};

class SheetDragWindowTest : public ::testing::Test {
 protected:
  SheetDragWindowTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
    EditorState& state = window.editor();
    Symboldefinition* definition = test::addDefinition(*state.project, 4242);
    definition->drawing->elements.push_back(
        test::makeElement(ElementKind::Viereck, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    placed = test::addPlaced(*state.currentSheet, 4242, 1000, 800);
    state.updatePlacedSymbolBox(placed);
  }

  void showWindow() { test::showSheetWindow(window); }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const { return test::sheetPixel(window, x, y); }

  // The pixels of a small square about `centre` in the shown view.
  QImage around(const QImage& image, QPoint centre) const { return image.copy(centre.x() - 3, centre.y() - 3, 7, 7); }

  // The mouse and the keys as the window system gives them to the window.
  QPoint inWindow(QPoint view) const { return mouse.inWindow(view); }
  void press(QPoint at) { mouse.press(at); }
  void moveTo(QPoint at) { mouse.moveTo(at); }
  void release(QPoint at) { mouse.release(at); }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
    QApplication::processEvents();
  }
  // One notch zooming in at `at` with the left button held.
  void wheelIn(QPoint at) {
    QWheelEvent wheel(QPointF(at), QPointF(window.PaintBox1->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                      Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.PaintBox1, &wheel);
    QApplication::processEvents();
  }
  // Nothing lies over the sheet: no preview, no band, no hover outline.
  bool viewClean() {
    const QImage back = window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32);
    return window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32) == back;
  }
  // Rests the mouse on the symbol's left side, where a press grabs it; gives that point.
  QPoint restOnSymbol() {
    const QPoint grab = pixelOf(placed->x - 100, placed->y);
    moveTo(grab + QPoint(1, 1));
    moveTo(grab);
    return grab;
  }
  // A move over the view with `held` down.
  void dragTo(QPoint at, Qt::MouseButtons held) {
    QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(window.PaintBox1, &move);
  }
  // Rests the mouse on empty sheet, where no hover outline shows.
  void restAway() {
    moveTo(pixelOf(200, 200));
    ASSERT_EQ(window.editor().hover.object, nullptr);
  }

  Form1 window;
  ViewMouse mouse{window};
  SymbolListendefinition* placed = nullptr;
};

// Wrong: Ctrl+Z while a wire was being drawn undid the step that put its
// start pin there and left the wire hanging on the empty place; its end
// click then made a wire that was never shown or saved. Right: the undo
// ends the wire first, as Esc does, and then undoes the step.
TEST_F(SheetDragWindowTest, UndoWhileAWireIsDrawnEndsTheWireFirst) {
  EditorState& state = window.editor();
  state.FindSymbol(state.project->symbols, 0, 4242)->drawing->elements.push_back(SymbolPin(-150, -100, 1));
  state.updatePlacedSymbolBox(placed);
  showWindow();
  const std::int32_t startX = placed->x;
  const QPoint body = pixelOf(placed->x - 100, placed->y);
  moveTo(body);
  ASSERT_EQ(state.hover.object, placed);
  press(body);
  release(body);
  key(Qt::Key_Right);  // one undoable step: the symbol moves
  ASSERT_GT(placed->x, startX);
  const QPoint pin = pixelOf(placed->x, placed->y - 150);
  moveTo(pin);
  press(pin);
  release(pin);
  moveTo(pin + QPoint(60, 40));
  ASSERT_NE(window.sheetEditor().editorState().DrawnConnection, nullptr);

  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.sheetEditor().editorState().DrawnConnection, nullptr);
  EXPECT_EQ(window.sheetEditor().editorState().ConnectState, 0);
  EXPECT_EQ(placed->x, startX);
  EXPECT_EQ(state.currentSheet->connections, nullptr);
  EXPECT_TRUE(window.action("Redo")->isEnabled());
}

TEST_F(SheetDragWindowTest, AMouseDragMovesTheSymbolAndTheViewShowsItThere) {
  showWindow();
  const QPoint grab = pixelOf(placed->x - 100, placed->y);  // on the box's left side
  const QImage before = window.PaintBox1->composedImage();
  QTest::mouseMove(window.PaintBox1, grab);
  ASSERT_EQ(window.editor().hover.object, placed);
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
  const QPoint target = grab + QPoint(120, 0);
  for (const QPoint& at : {grab + QPoint(60, 0), target}) {
    QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window.PaintBox1, &move);
  }
  EXPECT_TRUE(window.sheetEditor().editorState().Dragging);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, target);
  QApplication::processEvents();

  const std::int32_t expectedX =
      1000 + window.sheetEditor().SnapToGrid(static_cast<std::int32_t>(120 / window.Zoom), kSnapDistance);
  EXPECT_EQ(placed->x, expectedX);
  EXPECT_EQ(placed->y, 800);
  const QImage after = window.PaintBox1->composedImage();
  // The left side now stands where the mouse left it, and no longer where it was.
  const QPoint newSide = pixelOf(placed->x - 100, placed->y);
  EXPECT_NE(around(after, newSide), around(before, newSide));
  EXPECT_NE(around(after, grab), around(before, grab));
  EXPECT_EQ(around(after, grab + QPoint(0, 200)), around(before, grab + QPoint(0, 200)));
}

// Wrong: a drag with the middle button moved the selection on its release, whatever the drag had started on
// (the symbol selected before jumped by the mouse's way). Right: only the left button moves and the right copies;
// a middle drag leaves the sheet as it was.
TEST_F(SheetDragWindowTest, AMiddleButtonDragMovesNothing) {
  showWindow();
  const QPoint grab = restOnSymbol();
  ASSERT_EQ(window.editor().hover.object, placed);
  QTest::mouseClick(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab);
  ASSERT_EQ(placed->selected, 1);
  QTest::mousePress(window.PaintBox1, Qt::MiddleButton, Qt::NoModifier, grab, 600);
  const QPoint target = grab + QPoint(120, 40);
  for (const QPoint& at : {grab + QPoint(60, 20), target}) dragTo(at, Qt::MiddleButton);
  QTest::mouseRelease(window.PaintBox1, Qt::MiddleButton, Qt::NoModifier, target);
  QApplication::processEvents();
  EXPECT_EQ(placed->x, 1000);
  EXPECT_EQ(placed->y, 800);
  EXPECT_EQ(placed->next, nullptr);
  EXPECT_FALSE(window.action("Rueckgaengig")->isEnabled());
  restAway();
  EXPECT_TRUE(viewClean());
}

// Wrong: a press of a mouse's side button in the middle of a drag reached the sheet as a press of no button and
// ended the drag; the symbol stayed. Right: the sheet does not see the side buttons.
TEST_F(SheetDragWindowTest, ASideButtonInTheMiddleOfADragLeavesItGoing) {
  showWindow();
  const QPoint grab = restOnSymbol();
  ASSERT_EQ(window.editor().hover.object, placed);
  QTest::mousePress(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, grab, 600);
  const QPoint target = grab + QPoint(120, 0);
  dragTo(grab + QPoint(60, 0), Qt::LeftButton);
  for (Qt::MouseButton side : {Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseClick(window.PaintBox1, side, Qt::NoModifier, grab + QPoint(60, 0));
  }
  dragTo(target, Qt::LeftButton);
  EXPECT_TRUE(window.sheetEditor().editorState().Dragging);
  QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, target);
  QApplication::processEvents();
  EXPECT_GT(placed->x, 1000);
}

// Wrong: of a quick pair of middle or right clicks at one place the second press never reached the editor: the
// platform sends a double click instead of it, and the sheet dropped double clicks of those buttons (a right drag
// started right after a right click did not copy). Right: it arrives as the press it stands for.
TEST_F(SheetDragWindowTest, TheSecondPressOfAQuickMiddlePairReachesTheEditor) {
  showWindow();
  const QPoint at = inWindow(pixelOf(200, 200));
  QWindow* handle = window.windowHandle();
  const QPointF global = handle->mapToGlobal(QPointF(at));
  const int start = QTest::lastMouseTimestamp + 10000;
  auto send = [&](Qt::MouseButtons held, QEvent::Type type, int time) {
    qt_handleMouseEvent(handle, QPointF(at), global, held, Qt::MiddleButton, type, {}, time);
    QApplication::processEvents();
  };
  send(Qt::MiddleButton, QEvent::MouseButtonPress, start);
  send(Qt::NoButton, QEvent::MouseButtonRelease, start);
  ASSERT_FALSE(window.sheetEditor().editorState().MouseIsDown);
  send(Qt::MiddleButton, QEvent::MouseButtonPress, start + 100);
  EXPECT_TRUE(window.sheetEditor().editorState().MouseIsDown);
  send(Qt::NoButton, QEvent::MouseButtonRelease, start + 100);
  EXPECT_FALSE(window.sheetEditor().editorState().MouseIsDown);
  QTest::lastMouseTimestamp = start + 2000;
}

// Ctrl+W in the middle of a drag. Wrong: the redo left the drag going, its
// outline and the selection's frame stayed where they were, and the release
// added the drag on top of the redone move (or, with the dragged line taken
// away by the redo, went on as a band that left its rectangle behind).
// Right: the redo ends the drag as an undo does, the frame goes with the
// redone move, the release then changes nothing, and nothing is left over.
TEST_F(SheetDragWindowTest, ARedoInTheMiddleOfADragEndsIt) {
  showWindow();
  SheetEditorState& s = window.sheetEditor().editorState();
  EditorState& state = window.editor();
  const QPoint grab = pixelOf(placed->x - 100, placed->y);  // on the box's left side
  press(grab);
  moveTo(grab + QPoint(60, 0));
  moveTo(grab + QPoint(120, 0));
  release(grab + QPoint(120, 0));
  const std::int32_t movedX = placed->x;
  ASSERT_GT(movedX, 1000);
  restAway();
  // Where the symbol was, inside its box: bare sheet while it stands elsewhere selected.
  const QPoint oldPlace = pixelOf(1050, 850);
  const QImage bare = around(window.PaintBox1->composedImage(), oldPlace);
  key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(placed->x, 1000);

  // The symbol: the redo puts it where the first drag left it, and there it stays.
  press(grab);
  moveTo(grab + QPoint(40, 0));
  moveTo(grab + QPoint(80, 0));
  ASSERT_TRUE(s.Dragging);
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(placed->x, movedX);
  EXPECT_FALSE(s.Dragging);
  moveTo(grab + QPoint(100, 30));
  release(grab + QPoint(100, 30));
  EXPECT_EQ(placed->x, movedX);
  EXPECT_EQ(placed->y, 800);
  restAway();
  EXPECT_TRUE(viewClean());
  EXPECT_NE(placed->selected, 0);
  EXPECT_EQ(around(window.PaintBox1->composedImage(), oldPlace), bare);  // no selection frame left there

  // A line drawn, deleted and brought back by an undo: the redo takes it away again.
  test::clickToolButton(window, "Linie");
  const QPoint lineFrom = pixelOf(200, 1400);
  const QPoint lineTo = pixelOf(800, 1400);
  press(lineFrom);
  moveTo(lineTo);
  release(lineTo);
  test::clickToolButton(window, "Auswahl");
  GraphListNode* line = state.currentSheet->graphics;
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->element, nullptr);
  key(Qt::Key_Delete);
  ASSERT_EQ(state.currentSheet->graphics->element, nullptr);
  key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(state.currentSheet->graphics, line);
  const QPoint onLine = pixelOf(500, 1400);
  moveTo(onLine);
  ASSERT_EQ(state.hover.object, line);
  press(onLine);
  moveTo(onLine + QPoint(0, -40));
  moveTo(onLine + QPoint(0, -80));
  ASSERT_TRUE(s.Dragging);
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(state.currentSheet->graphics->element, nullptr);
  EXPECT_FALSE(s.Dragging);
  moveTo(onLine + QPoint(60, -120));
  EXPECT_FALSE(s.BandShown);
  release(onLine + QPoint(60, -120));
  restAway();
  EXPECT_TRUE(viewClean());
}

// A wheel notch in the middle of a drag. Wrong: the outline went with the
// zoom and came back only once the mouse had moved a whole grid step. Right:
// it is drawn at once where the dragged box now shows.
TEST_F(SheetDragWindowTest, AWheelZoomInTheMiddleOfADragShowsTheOutlineAtOnce) {
  showWindow();
  SheetEditorState& s = window.sheetEditor().editorState();
  const QPoint grab = pixelOf(placed->x - 100, placed->y);
  press(grab);
  moveTo(grab + QPoint(60, 0));
  moveTo(grab + QPoint(120, 0));
  ASSERT_TRUE(s.Dragging);
  const DevicePoint delta = s.LastDelta;
  const float zoom = window.Zoom;
  wheelIn(grab + QPoint(120, 0));
  ASSERT_FLOAT_EQ(window.Zoom, zoom * 1.5F);
  ASSERT_EQ(s.LastDelta, delta);
  const QImage back = window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32);
  // The outline's left and right sides, at the new zoom.
  for (const std::int32_t side : {-100, 100}) {
    const QPoint at = pixelOf(placed->x + delta.x + side, placed->y);
    EXPECT_NE(around(shown, at), around(back, at)) << side;
  }
  release(grab + QPoint(120, 0));
  EXPECT_EQ(placed->x, 1000 + delta.x);
}

// The symbol resized by the frame's handle, then the resize undone and
// redone with the keys. Wrong: the stored box kept the shrunk size after the
// undo (and was saved so). Right: the box follows the scale both ways.
TEST_F(SheetDragWindowTest, UndoAndRedoOfAResizeGiveTheSymbolsBoxBack) {
  showWindow();
  if (!window.action("SizeRahmen")->isChecked()) test::clickToolButton(window, "SizeRahmen");
  ASSERT_TRUE(window.action("SizeRahmen")->isChecked());
  const std::vector<std::int32_t> box(std::begin(placed->bounds), std::end(placed->bounds));
  const QPoint side = pixelOf(placed->x - 100, placed->y);
  press(side);
  release(side);
  ASSERT_NE(placed->selected, 0);
  const SelectionState& selection = window.editor().selection;
  const QPoint handle = pixelOf(selection.maxX + 20, selection.maxY + 20);
  moveTo(handle);
  ASSERT_EQ(window.editor().hover.kind, HoverKinds::ResizeHandle);
  press(handle);
  const QPoint smaller = pixelOf(selection.maxX - 60, selection.maxY - 60);
  moveTo((handle + smaller) / 2);
  moveTo(smaller);
  release(smaller);
  ASSERT_LT(placed->scale, 1.0F);
  const std::vector<std::int32_t> shrunk(std::begin(placed->bounds), std::end(placed->bounds));
  ASSERT_NE(shrunk, box);

  restAway();
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(placed->scale, 1.0F);
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(placed->bounds), std::end(placed->bounds)), box);
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_LT(placed->scale, 1.0F);
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(placed->bounds), std::end(placed->bounds)), shrunk);
}

// A wheel notch while a wire is drawn, the mouse resting. Wrong: the view
// was drawn at the new zoom but the wire's green band stayed where it had
// been, pointing at nothing, until the mouse moved. Right: the band is drawn
// at once from the wire's points at the new zoom to the mouse.
TEST_F(SheetDragWindowTest, AWheelZoomWhileAWireIsDrawnDrawsItsBandAnew) {
  EditorState& state = window.editor();
  state.FindSymbol(state.project->symbols, 0, 4242)->drawing->elements.push_back(SymbolPin(-150, -100, 1));
  state.updatePlacedSymbolBox(placed);
  showWindow();
  wheelIn(pixelOf(placed->x, placed->y));  // room to zoom out again
  const QPoint pin = pixelOf(placed->x, placed->y - 150);
  moveTo(pin);
  press(pin);
  release(pin);
  const QPoint bend = pixelOf(placed->x + 300, placed->y - 150);
  moveTo(bend);
  press(bend);
  release(bend);
  const QPoint mouseAt = pixelOf(placed->x + 100, placed->y + 150);
  moveTo(mouseAt);
  ASSERT_NE(window.sheetEditor().editorState().DrawnConnection, nullptr);
  // The band's last leg runs from the bend to the resting mouse; the zoom
  // keeps the mouse's point, so the leg grows or shrinks on the same line:
  // it must reach its new bend, and nothing may show beyond it.
  for (const int delta : {-120, 120}) {  // in, then out
    SCOPED_TRACE(delta);
    const QPoint oldBend = pixelOf(placed->x + 300, placed->y - 150);
    const float zoom = window.Zoom;
    QWheelEvent wheel(QPointF(mouseAt), QPointF(window.PaintBox1->mapToGlobal(mouseAt)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.PaintBox1, &wheel);
    QApplication::processEvents();
    ASSERT_NE(window.Zoom, zoom);
    const QImage back = window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32);
    const QPoint newBend = pixelOf(placed->x + 300, placed->y - 150);
    const QPoint onLeg = mouseAt + (newBend - mouseAt) * 8 / 10;
    EXPECT_NE(around(shown, onLeg), around(back, onLeg));
    if (delta > 0) {
      const QPoint beyond = mouseAt + (oldBend - mouseAt) * 9 / 10;
      EXPECT_EQ(around(shown, beyond), around(back, beyond));
    }
  }
}

// A band from empty sheet over the symbol, and an undo or a wheel notch
// while it is drawn. Wrong: the repaint wiped the band but the next move
// inverted its old rectangle back in, next to the new one, and where the
// band selected nothing it stayed after the release. Right: the view shows
// the one band the mouse spans, and the band still selects at the release.
TEST_F(SheetDragWindowTest, AnUndoOrAZoomInTheMiddleOfABandLeavesNoRectangle) {
  showWindow();
  const SheetEditorState& s = window.sheetEditor().editorState();
  // The pixels that lie over the sheet away from the border of the band.
  const auto offTheBand = [this, &s] {
    const QImage back = window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32);
    const QRect band(QPoint(s.BandRect.left, s.BandRect.top), QPoint(s.BandRect.right, s.BandRect.bottom));
    const QRect inner = band.adjusted(2, 2, -2, -2);
    int count = 0;
    for (int y = 0; y < back.height(); ++y) {
      for (int x = 0; x < back.width(); ++x) {
        const bool onBorder = band.adjusted(-1, -1, 1, 1).contains(x, y) && !inner.contains(x, y);
        if (!onBorder && shown.pixel(x, y) != back.pixel(x, y)) ++count;
      }
    }
    return count;
  };
  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "wheel");
    // One step to undo: the symbol moved a grid step to the left.
    window.editor().MarkSelection(HoverKinds::PlacedSymbol, true, placed);
    key(Qt::Key_Left);
    window.editor().MarkSelection(0, false, nullptr);
    const std::int32_t xBefore = placed->x;
    restAway();
    const QPoint from = pixelOf(500, 300);
    press(from);
    const QPoint corner = pixelOf(1400, 1200);
    moveTo((from + corner) / 2);
    moveTo(corner);
    ASSERT_TRUE(s.BandShown);
    if (undo) {
      key(Qt::Key_Z, Qt::ControlModifier);
      ASSERT_NE(placed->x, xBefore);
    } else {
      wheelIn(corner);
    }
    const QPoint end = pixelOf(1450, 1250);
    moveTo(end);
    EXPECT_FALSE(viewClean());
    EXPECT_EQ(offTheBand(), 0);
    release(end);
    EXPECT_NE(placed->selected, 0);
    restAway();
    EXPECT_TRUE(viewClean());
    window.editor().MarkSelection(0, false, nullptr);
  }
}

// Two symbols one above the other, the bottom pin (2) of the upper one wired
// to the top pin (1) of the lower one straight down x = 1000 from y = 500 to
// y = 1100.
class WireBetweenSymbols {
 public:
  WireBetweenSymbols() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    drawing->elements.push_back(SymbolPin(-100, -60, 1));
    drawing->elements.push_back(SymbolPin(100, 60, 2));
    Symboldefinition* definition =
        state.NewSymbol(&state.project->symbols, "Schuetz", true, -1, -1, std::move(drawing));
    sheet = state.currentSheet;
    for (auto [placed, y] : {std::pair{&upper, 400}, std::pair{&lower, 1200}}) {
      *placed = state.NewPlacedSymbol(state.project.get(), sheet, true, definition->objectId);
      (*placed)->x = 1000;
      (*placed)->y = y;
      state.updatePlacedSymbolBox(*placed);
    }
    Verbindungsdefinition* wire = state.NewVerbindung(&sheet->connections, true, nullptr);
    wire->end1Kind = EndKind::Pin;
    wire->end1Target = upper->objectId;
    wire->end1Number = 2;
    wire->end2Kind = EndKind::Pin;
    wire->end2Target = lower->objectId;
    wire->end2Number = 1;
    wire->routeState = RouteState::RouteAnew;
  }

  Blattobjekt* addTerminal(ModelPoint at) {
    Blattobjekt* terminal = window.editor().NewBlattobjekt(sheet, SheetObjectType::TerminalPoint, true, nullptr);
    terminal->x = at.x;
    terminal->y = at.y;
    return terminal;
  }

  QPoint pixelOf(ModelPoint at) const { return test::sheetPixel(window, at.x, at.y); }

  // A left-button drag in the sheet view, from press to release.
  void drag(ModelPoint from, ModelPoint to) {
    QTest::mouseMove(window.PaintBox1, pixelOf(from));
    QTest::mousePress(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, pixelOf(from));
    for (const QPoint& at : {(pixelOf(from) + pixelOf(to)) / 2, pixelOf(to)}) {
      QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(window.PaintBox1, &move);
    }
    QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, pixelOf(to));
    QApplication::processEvents();
  }

  // The two ends of every connection of `wires`, each pair in order.
  using End = std::pair<std::uint8_t, std::pair<ObjectId, std::int32_t>>;
  static std::vector<std::pair<End, End>> endPairs(const Verbindungsdefinition* wires) {
    std::vector<std::pair<End, End>> pairs;
    for (const Verbindungsdefinition* wire = wires; wire != nullptr; wire = wire->next) {
      End a{wire->end1Kind, {wire->end1Target, wire->end1Number}};
      End b{wire->end2Kind, {wire->end2Target, wire->end2Number}};
      pairs.push_back(std::minmax(a, b));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  Form1 window;
  Blattdefinition* sheet = nullptr;
  SymbolListendefinition* upper = nullptr;
  SymbolListendefinition* lower = nullptr;
};

// A terminal point moved into a wire with A held, or lying in it when a
// band is drawn over it with A held, was joined to that very wire by a
// junction of no length, while the wire ran on through it unbroken. It goes
// into the wire now, as a terminal placed there does: the wire runs from
// pin to terminal to pin, each piece with a length, and reads back so.
TEST(TerminalIntoWireWindow, TerminalsBroughtIntoAWireWithAHeldGoIntoIt) {
  using End = WireBetweenSymbols::End;
  enum class How { Dragged, DraggedTogether, Banded };
  struct Case {
    const char* name;
    How how;
    bool drawnByHand;
    std::vector<ModelPoint> terminals;  // where they are before the action, top to bottom
  };
  const Case cases[] = {
      {"one terminal dragged onto the wire", How::Dragged, false, {{600, 800}}},
      {"two terminals dragged onto the wire together", How::DraggedTogether, false, {{600, 700}, {600, 900}}},
      {"two terminals dragged onto a wire drawn by hand", How::DraggedTogether, true, {{600, 700}, {600, 900}}},
      {"a terminal lying in the wire caught in a band", How::Banded, false, {{1000, 800}}},
  };
  test::ScratchFolder folder;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    WireBetweenSymbols f;
    if (row.drawnByHand) {
      Verbindungsdefinition& wire = *f.sheet->connections;
      for (const ModelPoint& at : {ModelPoint{1000, 500}, ModelPoint{1000, 1100}}) {
        auto* point = appendToList(wire.routePoints, new Verbindungspunkt);
        point->x = at.x;
        point->y = at.y;
      }
      wire.routeState = RouteState::RoutedByHand;
    }
    std::vector<Blattobjekt*> terminals;
    for (const ModelPoint& at : row.terminals) terminals.push_back(f.addTerminal(at));
    f.window.Raster->setIndex(6);  // a 10 mm grid, which takes a dragged terminal onto the wire
    test::showSheetWindow(f.window);
    ASSERT_EQ(f.window.editor().currentSheet, f.sheet);
    if (row.how == How::DraggedTogether) f.drag({500, 600}, {700, 1000});  // a band without A selects them
    f.window.PaintBox1->setFocus();
    QTest::keyPress(f.window.windowHandle(), Qt::Key_A);
    ASSERT_TRUE(f.window.sheetEditor().editorState().KeyAHeld);
    if (row.how == How::Banded) {
      f.drag({900, 700}, {1100, 900});
    } else {
      f.drag(row.terminals.front(), {1000, row.terminals.front().y});
    }
    QTest::keyRelease(f.window.windowHandle(), Qt::Key_A);
    f.window.PaintBox1Paint(nullptr);

    // upper pin 2 - terminal - ... - terminal - lower pin 1
    std::vector<std::pair<End, End>> expected;
    End from{EndKind::Pin, {f.upper->objectId, 2}};
    for (const Blattobjekt* terminal : terminals) {
      ASSERT_EQ(terminal->x, 1000);
      const End to{EndKind::TerminalPoint, {terminal->objectId, 0}};
      expected.push_back(std::minmax(from, to));
      from = to;
    }
    expected.push_back(std::minmax(from, End{EndKind::Pin, {f.lower->objectId, 1}}));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WireBetweenSymbols::endPairs(f.sheet->connections), expected);
    for (const Verbindungsdefinition* wire = f.sheet->connections; wire != nullptr; wire = wire->next) {
      const Verbindungspunkt* first = wire->routePoints;
      ASSERT_NE(first, nullptr);
      const Verbindungspunkt* last = first;
      while (last->next != nullptr) last = last->next;
      EXPECT_NE((ModelPoint{first->x, first->y}), (ModelPoint{last->x, last->y}));
    }

    const std::string path = (folder / "Klemmen.kdr").string();
    ASSERT_TRUE(f.window.editor().SaveProjectFile(path.c_str()));
    std::unique_ptr<Projektdefinition> reread;
    ASSERT_TRUE(f.window.editor().LoadProjectFile(path.c_str(), false, &reread));
    ASSERT_NE(reread->installations, nullptr);
    ASSERT_NE(reread->installations->sheets, nullptr);
    EXPECT_EQ(WireBetweenSymbols::endPairs(reread->installations->sheets->connections), expected);

    // One step: undo gives back the one wire and the terminals where they were.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    const End top{EndKind::Pin, {f.upper->objectId, 2}};
    const End bottom{EndKind::Pin, {f.lower->objectId, 1}};
    EXPECT_EQ(WireBetweenSymbols::endPairs(f.sheet->connections),
              (std::vector<std::pair<End, End>>{std::minmax(top, bottom)}));
    for (std::size_t index = 0; index < terminals.size(); ++index) {
      EXPECT_EQ((ModelPoint{terminals[index]->x, terminals[index]->y}), row.terminals[index]);
    }
  }
}

// The bounding box of the pixels in which two pictures of the view differ,
// within `area` (the whole view when empty); empty when none differs.
QRect changedBox(const QImage& a, const QImage& b, QRect area = {}) {
  const QImage first = a.convertToFormat(QImage::Format_RGB32);
  const QImage second = b.convertToFormat(QImage::Format_RGB32);
  if (area.isEmpty()) area = first.rect();
  area &= first.rect();
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (first.pixel(x, y) != second.pixel(x, y)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The real window on a new project's sheet, driven with the mouse as the
// window system gives it; previews are what the view shows over its image.
class SheetPreviewWindow {
 public:
  SheetPreviewWindow() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    sheet = state.currentSheet;
  }

  QPoint pixelOf(std::int32_t x, std::int32_t y) const { return test::sheetPixel(window, x, y); }
  QPoint inWindow(QPoint view) const { return mouse.inWindow(view); }
  void press(QPoint at) { mouse.press(at); }
  void moveTo(QPoint at) { mouse.moveTo(at); }
  void release(QPoint at) { mouse.release(at); }
  void click(QPoint at) {
    press(at);
    release(at);
  }
  QImage sheetImage() const { return window.PaintBox1->backImage().convertToFormat(QImage::Format_RGB32); }
  // What lies over the sheet image just now: the drag preview.
  QRect previewBox(QRect area = {}) const { return changedBox(window.PaintBox1->composedImage(), sheetImage(), area); }

  Form1 window;
  ViewMouse mouse{window};
  Blattdefinition* sheet = nullptr;
};

// "W12" dragged on a wire. Wrong: a horizontal label was previewed one text
// height below the place where it landed at the release. Right: the preview
// covers the very pixels the label is drawn in afterwards, for horizontal
// and upright labels on vertical and horizontal wires.
TEST(SheetPreviewWindowTest, ADraggedWireLabelIsPreviewedWhereItLands) {
  struct Case {
    const char* name;
    bool uprightLabel;
    bool verticalWire;
  };
  const Case cases[] = {
      {"horizontal label, vertical wire", false, true},
      {"horizontal label, horizontal wire", false, false},
      {"upright label, vertical wire", true, true},
      {"upright label, horizontal wire", true, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    SheetPreviewWindow f;
    Verbindungsdefinition* wire = f.window.editor().NewVerbindung(&f.sheet->connections, true, nullptr);
    const ModelPoint from{1000, 600};
    const ModelPoint to = row.verticalWire ? ModelPoint{1000, 1400} : ModelPoint{1800, 600};
    for (const ModelPoint& at : {from, to}) {
      auto* point = appendToList(wire->routePoints, new Verbindungspunkt);
      point->x = at.x;
      point->y = at.y;
    }
    wire->routeState = RouteState::RoutedByHand;
    Bezeichnungsdefinition* label = NewBezeichnung(&wire->label);
    SetTextField(&label->text, "W12", &label->textLength, false);
    label->upright = row.uprightLabel ? 1 : 0;
    label->anchorX = (from.x + to.x) / 2;
    label->anchorY = (from.y + to.y) / 2;
    label->dx = row.verticalWire ? 30 : 0;
    label->dy = row.verticalWire ? 0 : -30;
    test::showSheetWindow(f.window);
    // Zoomed in about the label, so that its text stands several lines high.
    const QPoint middle = f.pixelOf(label->anchorX, label->anchorY);
    f.window.SetZoomAndScroll(middle.x(), middle.y(), f.window.Zoom * 4, true);

    // Where the label shows: what its text adds to the view.
    const auto labelBox = [&f, label] {
      const QImage with = f.sheetImage();
      label->text[0] = '\0';
      f.window.PaintBox1Paint(nullptr);
      const QImage without = f.sheetImage();
      label->text[0] = 'W';
      f.window.PaintBox1Paint(nullptr);
      return changedBox(with, without);
    };
    const QRect before = labelBox();
    ASSERT_FALSE(before.isEmpty());
    const QPoint grab = before.center();
    f.press(grab);
    ASSERT_EQ(f.window.editor().selection.kind, HoverKinds::Label);
    const QPoint target = grab + QPoint(90, 70);
    f.moveTo(grab + QPoint(45, 35));
    f.moveTo(target);
    ASSERT_TRUE(f.window.sheetEditor().editorState().Dragging);
    const QRect preview = f.previewBox();
    f.release(target);
    ASSERT_NE(label->dx, row.verticalWire ? 30 : 0);
    f.moveTo(f.pixelOf(200, 200));  // no hover outline over the label
    EXPECT_EQ(preview, labelBox());
  }
}

// A table alone on the sheet, moved by its inside and resized by its
// bottom-right corner. Wrong: nothing showed while the mouse moved, as if
// the table stayed behind. Right: the table is drawn where the mouse takes
// it, as every other element is.
TEST(SheetPreviewWindowTest, ADraggedOrResizedTableIsPreviewed) {
  SheetPreviewWindow f;
  GraphElement table = test::makeElement(ElementKind::Tabelle, {{600, 600}, {1200, 800}});
  table.table.columns = 2;
  table.table.rows = 2;
  table.table.autoWidth = 1;
  table.tableData = std::make_unique<TableData>();
  static constexpr char kCells[] = "A1\0B1\0A2\0B2";
  table.tableData->cells.length = sizeof(kCells) - 1;
  table.tableData->cells.text = std::make_unique<char[]>(sizeof(kCells));
  std::memcpy(table.tableData->cells.text.get(), kCells, sizeof(kCells));
  GraphListNode* node = test::addGraphic(*f.sheet, std::move(table), false);
  f.window.Raster->setIndex(6);  // a 10 mm grid
  test::showSheetWindow(f.window);
  const GraphElement& shown = *node->element;
  const auto tableBox = [&f, &shown] { return QRect(f.pixelOf(shown.x1, shown.y1), f.pixelOf(shown.x2, shown.y2)); };

  // Moved 800 units down by a press inside, clear of where it stands.
  const QPoint inside = f.pixelOf(700, 650);
  f.press(inside);
  const QPoint down = f.pixelOf(700, 1450);
  f.moveTo((inside + down) / 2);
  f.moveTo(down);
  ASSERT_TRUE(f.window.sheetEditor().editorState().Dragging);
  const QRect moved = f.previewBox();
  f.release(down);
  ASSERT_EQ(shown.y1, 1400);
  EXPECT_EQ(moved, tableBox());

  // Its bottom-right corner taken 400 units further right and down: the
  // preview reaches beyond the table as it stands, to where it ends then.
  const QRect standing = tableBox();
  const QPoint corner = standing.bottomRight();
  f.press(corner);
  ASSERT_GE(f.window.sheetEditor().editorState().graphHit.handleIndex, 0);
  const QPoint further = f.pixelOf(shown.x2 + 400, shown.y2 + 400);
  f.moveTo((corner + further) / 2);
  f.moveTo(further);
  ASSERT_TRUE(f.window.sheetEditor().editorState().Dragging);
  const QRect beyond(standing.right() + 3, standing.top(), f.window.PaintBox1->width(), f.window.PaintBox1->height());
  const QRect grown = f.previewBox(beyond);
  f.release(further);
  ASSERT_EQ(shown.x2, 1600);
  EXPECT_FALSE(grown.isEmpty());
  EXPECT_EQ(grown.bottomRight(), tableBox().bottomRight());
}

// Two symbols wired pin to pin by a hand route of one straight segment:
// upright from the bottom pin of a symbol at (1000, 400) to the top pin of
// one at (1000, 1200), or level from the right pin of a symbol at
// (600, 800) to the left pin of one at (1400, 800).
class HandSegmentBetweenSymbols {
 public:
  explicit HandSegmentBetweenSymbols(bool upright) {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(60, 60));
    drawing->elements.push_back(SymbolPin(-100, -60, 1));
    drawing->elements.push_back(SymbolPin(100, 60, 2));
    for (auto [x, towards, number] : {std::tuple{-100, -60, 3}, std::tuple{100, 60, 4}}) {
      GraphElement pin = SymbolPin(0, 0, number);
      pin.x1 = x;
      pin.x2 = towards;
      drawing->elements.push_back(std::move(pin));
    }
    Symboldefinition* definition = state.NewSymbol(&state.project->symbols, "Taster", true, -1, -1, std::move(drawing));
    sheet = state.currentSheet;
    const ModelPoint at[2] = {upright ? ModelPoint{1000, 400} : ModelPoint{600, 800},
                              upright ? ModelPoint{1000, 1200} : ModelPoint{1400, 800}};
    for (int index = 0; index < 2; ++index) {
      symbols[index] = state.NewPlacedSymbol(state.project.get(), sheet, true, definition->objectId);
      symbols[index]->x = at[index].x;
      symbols[index]->y = at[index].y;
      state.updatePlacedSymbolBox(symbols[index]);
    }
    wire = state.NewVerbindung(&sheet->connections, true, nullptr);
    wire->end1Kind = EndKind::Pin;
    wire->end1Target = symbols[0]->objectId;
    wire->end1Number = upright ? 2 : 4;
    wire->end2Kind = EndKind::Pin;
    wire->end2Target = symbols[1]->objectId;
    wire->end2Number = upright ? 1 : 3;
    for (const ModelPoint& point : {pinOf(0), pinOf(1)}) {
      auto* node = appendToList(wire->routePoints, new Verbindungspunkt);
      node->x = point.x;
      node->y = point.y;
    }
    wire->routeState = RouteState::RoutedByHand;
  }

  // Where the wire meets symbol 0 (its start) or symbol 1 (its end).
  ModelPoint pinOf(int index) const {
    const bool upright = wire == nullptr ? symbols[0]->x == symbols[1]->x : wire->end1Number == 2;
    const SymbolListendefinition& placed = *symbols[index];
    if (upright) return {placed.x, placed.y + (index == 0 ? 100 : -100)};
    return {placed.x + (index == 0 ? 100 : -100), placed.y};
  }

  std::vector<ModelPoint> route() const {
    std::vector<ModelPoint> points;
    for (const Verbindungspunkt* node = wire->routePoints; node != nullptr; node = node->next) {
      points.push_back({node->x, node->y});
    }
    return points;
  }

  QPoint pixelOf(ModelPoint at) const { return test::sheetPixel(window, at.x, at.y); }

  // A left-button drag in the sheet view, from where the mouse rests to
  // `to`, over a point halfway.
  void drag(ModelPoint from, ModelPoint to) {
    QTest::mousePress(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, pixelOf(from));
    for (const QPoint& at : {(pixelOf(from) + pixelOf(to)) / 2, pixelOf(to)}) {
      QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(window.PaintBox1, &move);
    }
    QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, pixelOf(to));
    QApplication::processEvents();
  }

  // True when something other than bare sheet shows within a pixel of `at`.
  bool drawnNear(ModelPoint at) const {
    const QImage image = window.PaintBox1->composedImage().convertToFormat(QImage::Format_RGB32);
    const QRgb sheetColour = image.pixel(pixelOf({1700, 400}));
    const QPoint centre = pixelOf(at);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (image.pixel(centre + QPoint(dx, dy)) != sheetColour) return true;
      }
    }
    return false;
  }

  Form1 window;
  Blattdefinition* sheet = nullptr;
  SymbolListendefinition* symbols[2] = {nullptr, nullptr};
  Verbindungsdefinition* wire = nullptr;
};

// A symbol at one end of a hand route of one straight segment dragged a grid
// step. Wrong: the point that follows a moved end to keep its segment
// axis-parallel is here the other end, so the wire moved sideways off the
// pin that stayed (or, dragging the start, the start stayed beside its
// pin). Right: both ends stay on their pins; when they no longer line up the
// wire turns twice halfway, and a move along the wire just stretches it.
// Undo gives back the straight segment, redo the turned one.
TEST(HandSegmentDragWindow, BothEndsStayOnTheirPinsWhenASymbolAtOneEndMoves) {
  struct Case {
    const char* name;
    bool upright;
    int moved;  // 0: the symbol at the start, 1: the one at the end
    ModelPoint by;
    std::size_t points;  // in the route afterwards
  };
  const Case cases[] = {
      {"upright wire, start moved sideways", true, 0, {100, 0}, 4},
      {"upright wire, end moved sideways", true, 1, {-100, 0}, 4},
      {"level wire, start moved down", false, 0, {0, 100}, 4},
      {"level wire, end moved up", false, 1, {0, -100}, 4},
      {"upright wire, start moved along it", true, 0, {0, -100}, 2},
      {"level wire, end moved along it", false, 1, {100, 0}, 2},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    HandSegmentBetweenSymbols f(row.upright);
    f.window.Raster->setIndex(6);  // a 10 mm grid
    test::showSheetWindow(f.window);
    ASSERT_EQ(f.window.editor().currentSheet, f.sheet);
    const std::vector<ModelPoint> straight = f.route();
    SymbolListendefinition& moved = *f.symbols[row.moved];
    const ModelPoint from{moved.x - 60, moved.y - 30};  // on the box's left side
    const ModelPoint to{from.x + row.by.x, from.y + row.by.y};
    QTest::mouseMove(f.window.PaintBox1, f.pixelOf(from));
    ASSERT_EQ(f.window.editor().hover.object, &moved);
    f.drag(from, to);
    f.window.PaintBox1Paint(nullptr);
    ASSERT_EQ((ModelPoint{moved.x, moved.y}), (ModelPoint{from.x + 60 + row.by.x, from.y + 30 + row.by.y}));

    const std::vector<ModelPoint> route = f.route();
    ASSERT_GE(route.size(), 2U);
    EXPECT_EQ(route.size(), row.points);
    EXPECT_EQ(route.front(), f.pinOf(0));
    EXPECT_EQ(route.back(), f.pinOf(1));
    for (std::size_t index = 1; index < route.size(); ++index) {
      EXPECT_TRUE(route[index - 1].x == route[index].x || route[index - 1].y == route[index].y) << index;
    }
    EXPECT_EQ(f.wire->routeState, RouteState::RoutedByHand);
    // The view shows the wire leaving both pins as before: the one that
    // stayed and the moved one.
    for (int end = 0; end < 2; ++end) {
      const ModelPoint pin = f.pinOf(end);
      const std::int32_t inwards = end == 0 ? 30 : -30;
      const ModelPoint beside = row.upright ? ModelPoint{pin.x, pin.y + inwards} : ModelPoint{pin.x + inwards, pin.y};
      EXPECT_TRUE(f.drawnNear(beside)) << "end " << end;
    }

    QTest::keyClick(f.window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    f.window.PaintBox1Paint(nullptr);
    EXPECT_EQ(f.route(), straight);
    QTest::keyClick(f.window.windowHandle(), Qt::Key_W, Qt::ControlModifier);
    f.window.PaintBox1Paint(nullptr);
    EXPECT_EQ(f.route(), route);
  }
}

// The wire selected together with the symbol at its end (a click on the
// symbol, Ctrl+click on the wire), moved by the arrow key or by the mouse.
// Wrong: the move shifted the route's two points step by step before the
// end followed, so undo gave those points back but kept the corners the
// move had added, and the wire ran slanted into its pin, also after saving.
// Right: undo gives back the straight segment, redo the cornered route.
TEST(HandSegmentDragWindow, UndoStraightensTheSegmentAlsoWhenTheWireWasMovedWithTheSymbol) {
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "arrow key" : "mouse drag");
    HandSegmentBetweenSymbols f(true);
    f.window.Raster->setIndex(6);  // a 10 mm grid
    test::showSheetWindow(f.window);
    const std::vector<ModelPoint> straight = f.route();
    SymbolListendefinition& moved = *f.symbols[1];
    const ModelPoint onSymbol{moved.x - 60, moved.y - 30};
    QTest::mouseMove(f.window.PaintBox1, f.pixelOf(onSymbol));
    QTest::mouseClick(f.window.PaintBox1, Qt::LeftButton, Qt::NoModifier, f.pixelOf(onSymbol));
    const ModelPoint onWire{1000, 800};
    QTest::mouseMove(f.window.PaintBox1, f.pixelOf(onWire));
    QTest::mouseClick(f.window.PaintBox1, Qt::LeftButton, Qt::ControlModifier, f.pixelOf(onWire));
    QApplication::processEvents();
    ASSERT_NE(moved.selected, 0);
    ASSERT_NE(f.wire->selected, 0);
    if (byKey) {
      QTest::keyClick(f.window.windowHandle(), Qt::Key_Right);
    } else {
      QTest::mouseMove(f.window.PaintBox1, f.pixelOf(onSymbol));
      f.drag(onSymbol, {onSymbol.x + 100, onSymbol.y});
    }
    QApplication::processEvents();
    f.window.PaintBox1Paint(nullptr);
    ASSERT_EQ(moved.x, 1100);
    const std::vector<ModelPoint> cornered = f.route();
    ASSERT_GE(cornered.size(), 2U);
    EXPECT_EQ(cornered.front(), f.pinOf(0));
    EXPECT_EQ(cornered.back(), f.pinOf(1));

    for (int round = 0; round < 2; ++round) {
      QTest::keyClick(f.window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
      f.window.PaintBox1Paint(nullptr);
      EXPECT_EQ(moved.x, 1000);
      EXPECT_EQ(f.route(), straight) << "undo " << round;
      QTest::keyClick(f.window.windowHandle(), Qt::Key_W, Qt::ControlModifier);
      f.window.PaintBox1Paint(nullptr);
      EXPECT_EQ(f.route(), cornered) << "redo " << round;
    }
  }
}

}  // namespace
}  // namespace kd
