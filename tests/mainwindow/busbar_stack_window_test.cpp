// The real main window offscreen with busbar points stacked from the top:
// a point that the stack moves because one before it was dragged, deleted
// or sent to the bottom takes its wires along, and Ctrl+Z gives the sheet
// back as it was, the deleted point at its old place in the stack.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "controls/input/marker.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/text_field.h"
#include "platform/qt/back_image_widget.h"
#include "sheet_window_support.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

// L1, L2 and L3 stacked from the top of a new sheet; a lamp below them has
// its top pin wired to L3.
class StackedBusbars {
 public:
  StackedBusbars() {
    state.settings.applyDefaults();
    state.NewProject();
    installGeometryHooks(state, window.textMetrics(), {});
    sheet = state.currentSheet;
    for (const char* name : {"L1", "L2", "L3"}) {
      Schienendefinition* busbar = state.NewSchiene(state.currentInstallation, name, true);
      points.push_back(state.NewBlattobjekt(sheet, SheetObjectType::BusbarPoint, true, busbar));
    }
    auto drawing = std::make_unique<GraphDaten>();
    drawing->elements.push_back(SymbolBox(40, 60));
    drawing->elements.push_back(SymbolPin(-100, -60, 1));
    Symboldefinition* definition =
        state.NewSymbol(&state.project->symbols, "Leuchte", true, -1, -1, std::move(drawing));
    SymbolListendefinition* lamp = state.NewPlacedSymbol(state.project.get(), sheet, true, definition->objectId);
    lamp->x = 1500;
    lamp->y = 1300;
    SetTextField(&lamp->title, "");
    SetTextField(&lamp->value, "");
    state.updatePlacedSymbolBox(lamp);
    wire = state.NewVerbindung(&sheet->connections, true, nullptr);
    wire->end1Kind = EndKind::Pin;
    wire->end1Target = lamp->objectId;
    wire->end1Number = 1;
    wire->end2Kind = EndKind::BusbarPoint;
    wire->end2Target = points[2]->objectId;
    wire->end2Number = 0;
    wire->routeState = RouteState::RouteAnew;
  }

  // A point on the line of busbar point `index`, clear of the wire.
  QPoint onLine(int index) const { return test::sheetPixel(window, points[index]->x + 300, points[index]->y); }

  void press(QPoint at) {
    QTest::mouseMove(window.PaintBox1, at);
    QTest::mousePress(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, at);
  }

  void dragDown(QPoint from, int pixels) {
    press(from);
    const QPoint to = from + QPoint(0, pixels);
    for (const QPoint& at : {from + QPoint(0, pixels / 2), to}) {
      QMouseEvent move(QEvent::MouseMove, at, window.PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(window.PaintBox1, &move);
    }
    QTest::mouseRelease(window.PaintBox1, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }

  // A key to the window as the platform gives it, with the view focused
  // (as after a click into it).
  void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.PaintBox1->setFocus();
    QTest::keyClick(window.windowHandle(), code, modifiers);
    QApplication::processEvents();
  }

  QImage shown() {
    QApplication::processEvents();
    return window.PaintBox1->composedImage();
  }

  // What the view shows with every wire routed anew from where its ends are.
  QImage freshlyRouted() {
    for (Verbindungsdefinition* connection = sheet->connections; connection != nullptr; connection = connection->next) {
      connection->routeState = RouteState::RouteAnew;
    }
    window.PaintBox1Paint(nullptr);
    return shown();
  }

  std::vector<Blattobjekt*> listOrder() const {
    std::vector<Blattobjekt*> order;
    for (Blattobjekt* object = sheet->sheetObjects; object != nullptr; object = object->next) order.push_back(object);
    return order;
  }

  std::int32_t wireEndY() const {
    const Verbindungspunkt* last = wire->routePoints;
    while (last != nullptr && last->next != nullptr) last = last->next;
    return last != nullptr ? last->y : 0;
  }

  test::ScriptedUiServices services;
  Form1 window;
  EditorState& state = window.editor();
  Blattdefinition* sheet = nullptr;
  std::vector<Blattobjekt*> points;
  Verbindungsdefinition* wire = nullptr;
};

// Each case on a window of its own: dragging L2 down, deleting L1 and
// sending L2 to the bottom all move L3.
TEST(BusbarStackWindowTest, WiresFollowAPointTheStackMovesAndUndoGivesTheSheetBack) {
  struct Case {
    const char* name;
    std::function<void(StackedBusbars&)> act;
  };
  const Case cases[] = {
      {"L2 dragged down", [](StackedBusbars& t) { t.dragDown(t.onLine(1), 60); }},
      {"L1 deleted",
       [](StackedBusbars& t) {
         // A plain click would start a wire there; with Ctrl it only selects.
         QTest::mouseMove(t.window.PaintBox1, t.onLine(0));
         QTest::mouseClick(t.window.PaintBox1, Qt::LeftButton, Qt::ControlModifier, t.onLine(0));
         ASSERT_EQ(t.points[0]->selected, 1);
         t.key(Qt::Key_Delete);
         ASSERT_NE(t.sheet->sheetObjects, t.points[0]);
       }},
      {"L2 sent to the bottom in its properties",
       [](StackedBusbars& t) {
         bool edited = false;
         t.window.setDialogRunner([&edited](QDialog& dialog) {
           auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
           if (properties == nullptr) return 0;
           PropertyFrame* frame = properties->frame(FrameSlot::SammelS1);
           if (frame == nullptr || frame->isHidden()) return 0;
           return test::execWith(dialog, [&] {
             ASSERT_TRUE(test::click(*frame->marker("SMS_Unten")));
             edited = true;
             ASSERT_TRUE(test::click(*properties->Button1));
           });
         });
         QTest::mouseMove(t.window.PaintBox1, t.onLine(1));
         QTest::mouseDClick(t.window.PaintBox1, Qt::LeftButton, Qt::NoModifier, t.onLine(1));
         QApplication::processEvents();
         ASSERT_TRUE(edited);
       }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    StackedBusbars t;
    test::showSheetWindow(t.window);
    const std::vector<Blattobjekt*> order = t.listOrder();
    const std::int32_t l3Before = t.points[2]->y;
    const QImage before = t.shown();
    ASSERT_EQ(t.wireEndY(), l3Before);

    row.act(t);
    const QImage after = t.shown();
    ASSERT_NE(t.points[2]->y, l3Before);
    EXPECT_EQ(t.wireEndY(), t.points[2]->y);
    EXPECT_EQ(after, t.freshlyRouted());

    t.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.listOrder(), order);
    EXPECT_EQ(t.points[2]->y, l3Before);
    EXPECT_EQ(t.wireEndY(), l3Before);
    // The sheet as drawn: the mouse rests where the step left it and may now
    // hover a line the undo brought back there.
    t.shown();
    EXPECT_EQ(t.window.PaintBox1->backImage(), before);
  }
}

}  // namespace
}  // namespace kd
