// The real main window offscreen: a symbol dragged with the mouse over the
// sheet view moves, and the view shows it at its new place after the
// release; terminal points brought into a wire with the key A held go into
// the wire, also after saving and reading back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "controls/input/auswahl.h"
#include "geometry/geometry_hooks.h"
#include "geometry/geometry_test_support.h"
#include "mainwindow/editor/sheet_editor.h"
#include "mainwindow/shell/main_window.h"
#include "model/project_records.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/scratch_folder.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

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

  Form1 window;
  SymbolListendefinition* placed = nullptr;
};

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

}  // namespace
}  // namespace kd
