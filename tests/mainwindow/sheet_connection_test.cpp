// Connections drawn by hand through the driver: the start at the release on
// a pin, bend points, the end on a pin, a busbar feed end or a junction, the
// removal on the start pin and the cancel by a right press.
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/editor/sheet_modes.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::connectionCount;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

constexpr ModelPoint kPin1{300, 200};  // pin 1 of `symbol`
constexpr ModelPoint kPin2{300, 400};  // pin 2 of `symbol`

std::vector<ModelPoint> routeOf(const Verbindungsdefinition* connection) {
  std::vector<ModelPoint> points;
  for (const Verbindungspunkt* point = connection->routePoints; point != nullptr; point = point->next) {
    points.push_back(ModelPoint{point->x, point->y});
  }
  return points;
}

class HandDrawnConnection : public ::testing::Test {
 protected:
  HandDrawnConnection() : drive(*f.editor) {}

  void clickAt(ModelPoint at) {
    drive.mouseMove(at.x, at.y);
    drive.click(at.x, at.y);
  }
  // Starts a connection on pin 1 of `symbol`.
  Verbindungsdefinition* startOnPin() {
    clickAt(kPin1);
    return f.s().DrawnConnection;
  }
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }

  test::ScriptedUiServices ui;
  SheetEditorFixture f;
  SheetEditorDriver drive;
};

TEST_F(HandDrawnConnection, ReleaseOnAPinStartsItWithoutAStep) {
  const std::uint32_t before = step();
  const int connections = connectionCount(f.sheet);
  Verbindungsdefinition* drawn = startOnPin();
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(f.s().ConnectState, 10);
  EXPECT_EQ(connectionCount(f.sheet), connections + 1);
  EXPECT_EQ(drawn->end1Kind, EndKind::Pin);
  EXPECT_EQ(drawn->end1Target, f.symbol->objectId);
  EXPECT_EQ(drawn->end1Number, 1);
  EXPECT_EQ(routeOf(drawn), (std::vector<ModelPoint>{kPin1}));
  EXPECT_EQ(step(), before);
  EXPECT_EQ(f.state.selection.placedSymbols, 0);  // a press on a pin marks nothing

  // The rubber band follows the mouse in green.
  drive.mouseMove(600, 150);
  EXPECT_FALSE(f.surface.preview.records().empty());
}

TEST_F(HandDrawnConnection, ARightPressAfterChoosingADrawingToolRemovesIt) {
  const int connections = connectionCount(f.sheet);
  const std::uint32_t before = step();
  ASSERT_NE(startOnPin(), nullptr);
  f.surface.buttons[SurfaceButton::Auswahl] = false;
  f.editor->AuswahlClick(Tool::Linie, false);
  drive.mouseDown(600, 600, kRightButton);
  drive.mouseUp(600, 600, kRightButton);
  EXPECT_EQ(f.s().ConnectState, 0);
  EXPECT_EQ(f.s().DrawnConnection, nullptr);
  EXPECT_EQ(connectionCount(f.sheet), connections);
  EXPECT_EQ(step(), before);
}

TEST_F(HandDrawnConnection, EndOnAnotherPinIsOneStep) {
  const std::uint32_t before = step();
  Verbindungsdefinition* drawn = startOnPin();
  clickAt(ModelPoint{150, 150});  // a bend: horizontal from the pin
  clickAt(ModelPoint{153, 203});  // within 5 units of the last point: ignored
  clickAt(ModelPoint{100, 151});  // the same direction lengthens the last segment
  EXPECT_EQ(routeOf(drawn), (std::vector<ModelPoint>{kPin1, ModelPoint{100, 200}}));
  clickAt(ModelPoint{110, 500});  // vertical
  EXPECT_EQ(routeOf(drawn), (std::vector<ModelPoint>{kPin1, ModelPoint{100, 200}, ModelPoint{100, 500}}));
  clickAt(kPin2);
  EXPECT_EQ(f.s().ConnectState, 0);
  EXPECT_EQ(f.s().DrawnConnection, nullptr);
  EXPECT_EQ(drawn->end2Kind, EndKind::Pin);
  EXPECT_EQ(drawn->end2Target, f.symbol->objectId);
  EXPECT_EQ(drawn->end2Number, 2);
  EXPECT_EQ(drawn->routeState, RouteState::HandRouteDrawn);
  EXPECT_TRUE(f.state.respreadRequested);
  EXPECT_EQ(step(), before + 1);

  // Without a bend point: to be routed.
  Verbindungsdefinition* straight = startOnPin();
  clickAt(kPin2);
  EXPECT_EQ(straight->routeState, RouteState::RouteAnew);
  EXPECT_EQ(step(), before + 2);
}

TEST_F(HandDrawnConnection, EndingOnItsStartPinLeavesNoTrace) {
  const int connections = connectionCount(f.sheet);
  const std::uint32_t before = step();
  startOnPin();
  clickAt(ModelPoint{150, 150});
  clickAt(kPin1);
  EXPECT_EQ(f.s().ConnectState, 0);
  EXPECT_EQ(connectionCount(f.sheet), connections);
  EXPECT_EQ(step(), before);
}

TEST_F(HandDrawnConnection, JunctionSideFollowsTheFinalDrag) {
  struct Case {
    int releaseX;
    std::uint16_t flags;
  };
  const Case cases[] = {{390, 0x40}, {410, 0x80}, {400, 0}};
  for (const Case& row : cases) {
    SheetEditorFixture fixture;
    SheetEditorDriver driver(*fixture.editor);
    const std::uint32_t before = fixture.state.undoHistory->currentStep();
    driver.mouseMove(kPin1.x, kPin1.y);
    driver.click(kPin1.x, kPin1.y);
    Verbindungsdefinition* drawn = fixture.s().DrawnConnection;
    ASSERT_NE(drawn, nullptr);
    driver.mouseMove(400, 300);  // over the segment of `wire`
    driver.mouseDown(400, 300);
    driver.mouseMove(row.releaseX, 300);
    driver.mouseUp(row.releaseX, 300);
    EXPECT_EQ(fixture.s().ConnectState, 0) << row.releaseX;
    EXPECT_EQ(drawn->end2Kind, EndKind::Junction);
    EXPECT_EQ(drawn->end2Number, -1);
    EXPECT_EQ(drawn->end2Target, fixture.wire->objectId);
    EXPECT_EQ(drawn->flags & 0xC0, row.flags) << row.releaseX;
    EXPECT_EQ(fixture.state.undoHistory->currentStep(), before + 1);
  }
}

TEST_F(HandDrawnConnection, BusbarFeedEndSetsTheFeedAndUndoRestoresIt) {
  Schienendefinition* busbar = EditorState::FindSchiene(f.installation, f.busbarPoint->busbar.busbarId);
  ASSERT_NE(busbar, nullptr);
  busbar->feedPoint = 77;
  busbar->feedSheetId = 78;
  busbar->feedByte = 1;
  Verbindungsdefinition* drawn = startOnPin();
  clickAt(ModelPoint{103, 800});  // the feed end of the busbar point
  EXPECT_EQ(drawn->end2Kind, EndKind::BusbarPoint);
  EXPECT_EQ(drawn->end2Target, f.busbarPoint->objectId);
  EXPECT_EQ(drawn->end2Number, 1);
  EXPECT_EQ(busbar->feedPoint, f.symbol->objectId);
  EXPECT_EQ(busbar->feedSheetId, f.sheet->objectId);
  EXPECT_EQ(busbar->feedByte, 0);  // the connection starts at a pin
  f.state.Undo();
  EXPECT_EQ(busbar->feedPoint, 77u);
  EXPECT_EQ(busbar->feedSheetId, 78u);
  EXPECT_EQ(busbar->feedByte, 1);
}

TEST_F(HandDrawnConnection, APressOnAPinlessSymbolBeeps) {
  startOnPin();
  const std::size_t beeps = ui.beeps().size();
  clickAt(ModelPoint{320, 260});  // inside the symbol's box, away from pins and wire
  EXPECT_EQ(ui.beeps().size(), beeps + 1);
  EXPECT_EQ(f.s().ConnectState, 10);
}

TEST_F(HandDrawnConnection, StartsOnATerminalPointAndEndsOnAnother) {
  const std::uint32_t before = step();
  clickAt(ModelPoint{300, 600});
  Verbindungsdefinition* drawn = f.s().DrawnConnection;
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->end1Kind, EndKind::TerminalPoint);
  EXPECT_EQ(drawn->end1Target, f.terminal->objectId);
  EXPECT_EQ(drawn->end1Number, 0);
  clickAt(ModelPoint{400, 600});
  EXPECT_EQ(drawn->end2Kind, EndKind::TerminalPoint);
  EXPECT_EQ(drawn->end2Target, f.secondTerminal->objectId);
  EXPECT_EQ(step(), before + 1);
}

}  // namespace
}  // namespace kd
