// Deleting the selection of the sheet through the sheet editor: one undo
// step that undo takes back byte for byte and redo repeats, the busbar feed,
// the terminal strips and the option that rejoins or removes the
// connections that ended on what went.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/editor_fakes.h"
#include "model/record_list.h"
#include "model/undo_history.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::SheetEditorFixture;

template <class Stored>
void appendBytes(std::vector<std::uint8_t>& bytes, const Stored& stored) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&stored);
  bytes.insert(bytes.end(), first, first + sizeof(Stored));
}

template <class Record>
bool listed(const Record* head, const Record* record) {
  for (; head != nullptr; head = head->next) {
    if (head == record) return true;
  }
  return false;
}

class SheetDelete : public ::testing::Test {
 protected:
  SheetDelete() {
    f.state.window = &window;
    strip = f.installation->terminalStrips;
  }

  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }

  // The stored bytes of everything on the sheet, and of the busbars. Route states are left out: a connection that comes
  // back is routed again by the next repaint.
  std::vector<std::uint8_t> sheetBytes() const {
    std::vector<std::uint8_t> bytes;
    for (const SymbolListendefinition* placed = f.sheet->placedSymbols; placed != nullptr; placed = placed->next) {
      appendBytes(bytes, static_cast<const SymbolListendefinitionStored&>(*placed));
    }
    for (const Verbindungsdefinition* wire = f.sheet->connections; wire != nullptr; wire = wire->next) {
      VerbindungsdefinitionStored stored = *wire;
      stored.routeState = 0;
      appendBytes(bytes, stored);
      for (const Verbindungspunkt* point = wire->routePoints; point != nullptr; point = point->next) {
        appendBytes(bytes, static_cast<const VerbindungspunktStored&>(*point));
      }
    }
    // Sheet objects in list order: the order stacks the busbar points.
    for (const Blattobjekt* object = f.sheet->sheetObjects; object != nullptr; object = object->next) {
      appendBytes(bytes, static_cast<const BlattobjektStored&>(*object));
    }
    for (const GraphListNode* node = f.sheet->graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) appendBytes(bytes, static_cast<const GraphElementStored&>(*node->element));
    }
    for (const Schienendefinition* busbar = f.installation->busbars; busbar != nullptr; busbar = busbar->next) {
      appendBytes(bytes, static_cast<const SchienendefinitionStored&>(*busbar));
    }
    return bytes;
  }

  GraphListNode* addLine() {
    GraphListNode* node = f.state.drawing.node;
    f.state.drawing.points[0][0] = 100;
    f.state.drawing.points[0][1] = 1000;
    f.state.drawing.points[1][0] = 600;
    f.state.drawing.points[1][1] = 1000;
    f.state.NewGraphElement(ElementKind::Linie, nullptr, 0);
    return node;
  }

  // A connection from pin `pin` of `placed` to `point` (a terminal point or,
  // with number 1, the feed end of a busbar point).
  Verbindungsdefinition* connect(SymbolListendefinition* placed, std::int32_t pin, Blattobjekt* point,
                                 std::uint8_t endKind, std::int32_t number = 0) {
    Verbindungsdefinition* connection = f.state.NewVerbindung(&f.sheet->connections, true, nullptr);
    connection->end1Kind = EndKind::Pin;
    connection->end1Target = placed->objectId;
    connection->end1Number = pin;
    connection->end2Kind = endKind;
    connection->end2Target = point->objectId;
    connection->end2Number = number;
    connection->routeState = RouteState::RoutedAutomatically;
    return connection;
  }

  SheetEditorFixture f;
  test::RecordingWindow window;
  Klemmendefinition* strip = nullptr;
};

// A symbol, a terminal point, a line and a connection go in one step; undo
// brings back the same records byte for byte, redo takes them again, and
// the commands that need a selection are off afterwards.
TEST_F(SheetDelete, SelectionGoesInOneStepThatUndoAndRedoReplay) {
  f.wire->end1Kind = EndKind::Free;  // a fed busbar point is placed by its feed
  Verbindungsdefinition* toTerminal = connect(f.second, 2, f.terminal, EndKind::TerminalPoint);
  GraphListNode* line = addLine();
  const std::vector<std::uint8_t> before = sheetBytes();

  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(4, true, f.secondTerminal);
  f.state.MarkSelection(6, true, line);
  f.state.MarkSelection(2, true, toTerminal);
  f.state.selection.kind = 1;
  f.state.selection.object = f.symbol;
  const std::uint32_t start = step();
  f.editor->DeleteExecute();
  EXPECT_EQ(step(), start + 1);
  EXPECT_FALSE(listed(f.sheet->placedSymbols, f.symbol));
  EXPECT_FALSE(listed(f.sheet->sheetObjects, f.secondTerminal));
  EXPECT_FALSE(listed(f.sheet->graphics, line));
  EXPECT_FALSE(listed(f.sheet->connections, toTerminal));
  EXPECT_TRUE(listed(f.sheet->placedSymbols, f.second));
  EXPECT_TRUE(listed(f.sheet->connections, f.wire));  // ended on nothing deleted
  EXPECT_EQ(f.state.selection.placedSymbols + f.state.selection.sheetObjects + f.state.selection.graphics +
                f.state.selection.connections,
            0);
  EXPECT_EQ(f.state.selection.object, nullptr);
  for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete,
                                EditorCommand::Group, EditorCommand::UnGroup}) {
    EXPECT_EQ(window.lastEnabled(command), 0);
  }
  const std::vector<std::uint8_t> after = sheetBytes();

  f.state.Undo();
  EXPECT_EQ(sheetBytes(), before);
  EXPECT_TRUE(listed(f.sheet->placedSymbols, f.symbol));
  f.state.Redo();
  EXPECT_EQ(sheetBytes(), after);
  EXPECT_FALSE(listed(f.sheet->placedSymbols, f.symbol));
}

TEST_F(SheetDelete, NothingWhileAConnectionIsDrawn) {
  test::SheetEditorDriver drive(*f.editor);
  f.state.MarkSelection(1, true, f.second);
  drive.mouseMove(300, 200);
  drive.click(300, 200);  // pin 1 of `symbol`: a connection begins
  ASSERT_EQ(f.s().ConnectState, 10);
  const std::uint32_t start = step();
  f.editor->DeleteExecute();
  EXPECT_EQ(step(), start);
  EXPECT_TRUE(listed(f.sheet->placedSymbols, f.second));
}

// Deleting the connection that feeds a busbar point clears the busbar's
// feed; undo restores it. The feed is cleared too when the busbar point goes
// along with its connection.
TEST_F(SheetDelete, FeedingConnectionClearsTheBusbarFeed) {
  Schienendefinition* busbar = f.installation->busbars;
  ASSERT_NE(busbar, nullptr);
  for (const bool withPoint : {false, true}) {
    SCOPED_TRACE(withPoint ? "with the busbar point" : "the connection alone");
    Verbindungsdefinition* feed = connect(f.second, 2, f.busbarPoint, EndKind::BusbarPoint, 1);
    busbar->feedByte = 1;
    busbar->feedPoint = f.second->objectId;
    busbar->feedSheetId = f.sheet->objectId;
    f.state.MarkSelection(2, true, feed);
    if (withPoint) f.state.MarkSelection(4, true, f.busbarPoint);
    f.editor->DeleteExecute();
    EXPECT_EQ(busbar->feedByte, 0);
    EXPECT_EQ(busbar->feedPoint, 0U);
    EXPECT_EQ(busbar->feedSheetId, 0U);
    f.state.Undo();
    EXPECT_EQ(busbar->feedByte, 1);
    EXPECT_EQ(busbar->feedPoint, f.second->objectId);
    EXPECT_EQ(busbar->feedSheetId, f.sheet->objectId);
    EXPECT_TRUE(listed(f.sheet->connections, feed));
    EXPECT_TRUE(listed(f.sheet->sheetObjects, f.busbarPoint));
  }
}

// Without the option a connection that ended on a deleted symbol stays with
// a dangling end; with it the connection goes in the same step.
TEST_F(SheetDelete, OptionDecidesAboutConnectionsThatEndedOnWhatWent) {
  for (const bool rejoin : {false, true}) {
    SCOPED_TRACE(rejoin ? "DelV on" : "DelV off");
    f.state.settings.block.deleteInvalidConnections = rejoin ? 1 : 0;
    Verbindungsdefinition* dangling = connect(f.third, 1, f.terminal, EndKind::TerminalPoint);
    f.state.MarkSelection(1, true, f.third);
    const std::uint32_t start = step();
    f.editor->DeleteExecute();
    EXPECT_EQ(step(), start + 1);
    EXPECT_FALSE(listed(f.sheet->placedSymbols, f.third));
    EXPECT_EQ(listed(f.sheet->connections, dangling), !rejoin);
    f.state.Undo();
    EXPECT_TRUE(listed(f.sheet->placedSymbols, f.third));
    EXPECT_TRUE(listed(f.sheet->connections, dangling));
  }
}

// Connections at terminal points only mark their strips changed; a deleted
// terminal point renumbers the changed strips at once.
TEST_F(SheetDelete, TerminalStripsAreMarkedOrRenumbered) {
  ASSERT_NE(strip, nullptr);
  f.state.RenumberTerminals(f.installation, strip);
  ASSERT_EQ(strip->changeCount, strip->renumberedCount);
  Verbindungsdefinition* toTerminal = connect(f.second, 2, f.terminal, EndKind::TerminalPoint);
  const std::int32_t changes = strip->changeCount;
  f.state.MarkSelection(2, true, toTerminal);
  f.editor->DeleteExecute();
  EXPECT_EQ(strip->changeCount, changes + 1);
  EXPECT_NE(strip->renumberedCount, strip->changeCount);

  f.state.MarkSelection(4, true, f.terminal);
  f.editor->DeleteExecute();
  EXPECT_EQ(strip->renumberedCount, strip->changeCount);
  EXPECT_EQ(f.secondTerminal->terminal.number, 1);  // the strip's only terminal now
}

}  // namespace
}  // namespace kd
