// The drawing tools through the driver: construction clicks, the commit at
// the release with its one undo step, the Ctrl constructions, the boxed
// tools through a scripted properties dialog, the terminal and marker tools,
// and a sheet without the empty last node of its graphic list.
#include <gtest/gtest.h>

#include <cstring>

#include "mainwindow/editor/sheet_modes.h"
#include "model/undo_history.h"
#include "support/scripted_object_dialog.h"
#include "support/scripted_ui_services.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::connectionCount;
using test::Modifiers;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

// Counts nodes with an element. The list normally ends in a node without one, which waits for the
// next element and must not be counted.
int graphicCount(const Blattdefinition* sheet) {
  int count = 0;
  for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node->element != nullptr) ++count;
  }
  return count;
}

// Compares addresses only and never looks into the wanted node, so it can also be asked about a
// node that undo has taken out of the list.
bool inList(const Blattdefinition* sheet, const GraphListNode* wanted) {
  for (const GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
    if (node == wanted) return true;
  }
  return false;
}

// Connects the editor to a scripted dialog port, so that tools which open a properties dialog run
// without a user. A test queues its answer before the mouse release that opens the dialog.
class DrawingTools : public ::testing::Test {
 protected:
  DrawingTools() : drive(*f.editor) { f.editor->services().dialogs = &port; }

  void tool(std::uint8_t toolMode) {
    // The select button is set as it would stand after the user's choice, down only for the select
    // tool, before the editor is told of the change.
    f.surface.buttons[SurfaceButton::Auswahl] = toolMode == Tool::Auswahl;
    f.editor->AuswahlClick(toolMode, false);
  }
  // A click where the mouse is moved to first.
  void clickAt(int x, int y, Modifiers modifiers = {}) {
    // The move has to come first: a later click takes its point from the last move and not from
    // the press. The modifiers go to both, so Ctrl applies to the construction as well as to the
    // click.
    drive.mouseMove(x, y, modifiers);
    drive.click(x, y, kLeftButton, modifiers);
  }
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }
  // Reads a point of the element under construction, before it is committed to the list.
  ModelPoint point(int index) const {
    return ModelPoint{f.state.drawing.points[index][0], f.state.drawing.points[index][1]};
  }

  test::ScriptedUiServices ui;
  SheetEditorFixture f;
  test::ScriptedObjectDialogPort port;
  SheetEditorDriver drive;
};

// Coordinates are tenths of a millimetre, so the 2.5 mm grid has a pitch of 25. The press at (103,
// 48) snaps to (100, 50), and the move to (160, 48) snaps to (150, 50). The difference of 50 units
// is shown as 5 in the status text.
TEST_F(DrawingTools, ALineByPressDragReleaseIsOneUndoStep) {
  f.surface.grid = 2;  // 2,5 mm
  tool(Tool::Linie);
  // Kept from before the drawing, because the commit fills this node and moves drawing.node on to
  // a new one.
  GraphListNode* node = f.state.drawing.node;
  const std::uint32_t before = step();
  drive.mouseMove(103, 48);
  drive.mouseDown(103, 48);
  EXPECT_EQ(point(0), (ModelPoint{100, 50}));
  drive.mouseMove(160, 48);
  EXPECT_EQ(point(1), (ModelPoint{150, 50}));
  EXPECT_EQ(f.surface.statusTexts[1], "DeltaX: 5  DeltaY: 0");
  drive.mouseUp(160, 48);

  ASSERT_NE(node->element, nullptr);
  EXPECT_EQ(node->element->kind, ElementKind::Linie);
  EXPECT_EQ(node->element->x1, 100);
  EXPECT_EQ(node->element->x2, 150);
  EXPECT_EQ(node->selected, 1);
  EXPECT_EQ(f.state.selection.graphics, 1);
  EXPECT_EQ(f.s().ClickCount, 0);
  // Filling the last node requires a new empty one behind it. Without that the next tool would
  // have nowhere to put its element.
  ASSERT_NE(f.state.drawing.node, node);
  EXPECT_EQ(f.state.drawing.node->element, nullptr);
  EXPECT_EQ(step(), before + 1);

  f.state.Undo();
  // Undo takes the whole node out of the list, and redo puts the same node back with its element,
  // so the pointer held here stays usable throughout.
  EXPECT_FALSE(inList(f.sheet, node));
  EXPECT_EQ(step(), before);
  f.state.Redo();
  EXPECT_TRUE(inList(f.sheet, node));
  ASSERT_NE(node->element, nullptr);
  EXPECT_EQ(node->element->kind, ElementKind::Linie);
}

TEST_F(DrawingTools, ClickRules) {
  // A press and release without moving waits; the second click's point is the last move's.
  tool(Tool::Linie);
  clickAt(100, 100);
  // The first click only sets the start point, and nothing is in the list until the second one.
  EXPECT_EQ(f.s().ClickCount, 1);
  EXPECT_EQ(graphicCount(f.sheet), 0);
  drive.mouseMove(200, 150);
  drive.click(200, 150);
  ASSERT_EQ(graphicCount(f.sheet), 1);
  const GraphElement& line = *f.sheet->graphics->element;
  EXPECT_EQ((ModelPoint{line.x2, line.y2}), (ModelPoint{200, 150}));

  // A contact by one click has both points equal.
  tool(Tool::Kontakt);
  // A contact is a single position, so one click completes it and stores that position in both
  // points.
  clickAt(300, 700);
  ASSERT_EQ(graphicCount(f.sheet), 2);
  const GraphElement& contact = *f.sheet->graphics->next->element;
  EXPECT_EQ(contact.kind, ElementKind::Kontakt);
  EXPECT_EQ((ModelPoint{contact.x1, contact.y1}), (ModelPoint{contact.x2, contact.y2}));

  // Any other tool with p0 = p1 creates nothing and ends the clicks.
  tool(Tool::Kreis);
  clickAt(400, 700);
  // The second click falls on the first, which would make a figure without extent. It is dropped,
  // and the click count goes back to 0, so the next click starts afresh.
  clickAt(400, 700);
  EXPECT_EQ(graphicCount(f.sheet), 2);
  EXPECT_EQ(f.s().ClickCount, 0);
}

TEST_F(DrawingTools, CtrlClosesARectangleAndCtrlEllipseIsACircle) {
  tool(Tool::Rechteck);
  clickAt(100, 100);
  drive.mouseMove(300, 200, Modifiers{false, true, false});
  // With Ctrl the second press fixes the opposite corner. From (100, 100) and (300, 200) the
  // missing corners (300, 100) and (100, 200) are worked out, and the element is complete on the
  // press but enters the list at the release.
  drive.mouseDown(300, 200, kLeftButton, Modifiers{false, true, false});
  EXPECT_EQ(f.s().ClickCount, kElementComplete);
  EXPECT_EQ(point(1), (ModelPoint{300, 100}));
  EXPECT_EQ(point(2), (ModelPoint{300, 200}));
  EXPECT_EQ(point(3), (ModelPoint{100, 200}));
  drive.mouseUp(300, 200, kLeftButton, Modifiers{false, true, false});
  EXPECT_EQ(graphicCount(f.sheet), 1);

  // At the third click: the parallelogram p0 + p - p1.
  tool(Tool::Rechteck);
  clickAt(100, 100);
  clickAt(300, 120);
  drive.mouseMove(350, 300, Modifiers{false, true, false});
  drive.mouseDown(350, 300, kLeftButton, Modifiers{false, true, false});
  // The fourth corner is (100 + 350 - 300, 100 + 300 - 120) = (150, 280). The third stays where
  // the mouse is, so Ctrl saves the fourth click here.
  EXPECT_EQ(f.s().ClickCount, kElementComplete);
  EXPECT_EQ(point(2), (ModelPoint{350, 300}));
  EXPECT_EQ(point(3), (ModelPoint{150, 280}));
  drive.mouseUp(350, 300);

  tool(Tool::Kreis);
  drive.mouseMove(100, 400);
  drive.mouseDown(100, 400);
  // The drag spans 60 by 30. With Ctrl both extents become 30, and the figure is still stored as
  // an ellipse, since there is no kind of its own for a circle here.
  drive.mouseMove(160, 430, Modifiers{false, true, false});
  drive.mouseUp(160, 430, kLeftButton, Modifiers{false, true, false});
  ASSERT_EQ(graphicCount(f.sheet), 3);
  const GraphElement& circle = *f.sheet->graphics->next->next->element;
  EXPECT_EQ(circle.kind, ElementKind::Ellipse);
  EXPECT_EQ(circle.x2 - circle.x1, 30);
  EXPECT_EQ(circle.y2 - circle.y1, 30);
}

// The clicks come in another order than the storage: the end is clicked second but stored last, in
// x4 and y4. The controls clicked third and fourth move up to the second and third place.
TEST_F(DrawingTools, ABezierIsStoredStartControlsEnd) {
  tool(Tool::Kurve);
  clickAt(100, 100);  // start
  clickAt(400, 100);  // end
  clickAt(150, 50);   // control 1
  clickAt(350, 60);   // control 2
  ASSERT_EQ(graphicCount(f.sheet), 1);
  const GraphElement& curve = *f.sheet->graphics->element;
  EXPECT_EQ(curve.kind, ElementKind::Bezier);
  EXPECT_EQ((ModelPoint{curve.x1, curve.y1}), (ModelPoint{100, 100}));
  EXPECT_EQ((ModelPoint{curve.x2, curve.y2}), (ModelPoint{150, 50}));
  EXPECT_EQ((ModelPoint{curve.shape.x3, curve.shape.y3}), (ModelPoint{350, 60}));
  EXPECT_EQ((ModelPoint{curve.shape.x4, curve.shape.y4}), (ModelPoint{400, 100}));
}

TEST_F(DrawingTools, ThePreviewIsClearedAtTheCommit) {
  tool(Tool::Rechteck);
  clickAt(100, 100);
  // The move after the first click draws the preview that the commit later has to remove.
  drive.mouseMove(200, 200);
  EXPECT_FALSE(f.surface.preview.records().empty());
  const std::size_t clearsBefore = f.surface.clearedRects.size();
  clickAt(200, 200);
  clickAt(150, 300);
  // This is the fourth corner. Without Ctrl a rectangle needs all four clicks, so the commit
  // happens here.
  clickAt(100, 300);
  EXPECT_EQ(graphicCount(f.sheet), 1);
  EXPECT_GT(f.surface.clearedRects.size(), clearsBefore);
}

TEST_F(DrawingTools, WithoutTheEmptyLastNodeEveryToolBeepsAndCreatesNothing) {
  // Takes away the node into which a commit would write. Each tool has to notice this, beep and
  // reset its clicks instead of using the null pointer.
  f.state.drawing.node = nullptr;
  const std::uint32_t before = step();
  for (std::uint8_t toolMode : {Tool::Linie, Tool::Text, Tool::Kontakt, Tool::Kreis}) {
    tool(toolMode);
    // Taken after the tool change, so only beeps caused by the clicks count.
    const std::size_t beeps = ui.beeps().size();
    clickAt(100, 100);
    clickAt(200, 200);
    EXPECT_GT(ui.beeps().size(), beeps) << int(toolMode);
    EXPECT_EQ(f.s().ClickCount, 0) << int(toolMode);
  }
  EXPECT_EQ(graphicCount(f.sheet), 0);
  EXPECT_EQ(step(), before);
}

// --- the boxed tools through the dialog ---

TEST_F(DrawingTools, CancelledTextBoxCreatesNothing) {
  tool(Tool::Textbox);
  // Queued before the drag because the dialog opens during the release.
  port.scriptResult(kDialogCancel);
  const std::uint32_t before = step();
  drive.mouseMove(100, 100);
  drive.mouseDown(100, 100);
  drive.mouseMove(300, 200);
  drive.mouseUp(300, 200);
  // No step left over proves that the dialog really came up. Otherwise the checks below would also
  // pass if the tool had done nothing at all.
  EXPECT_EQ(port.unusedSteps(), 0u);
  EXPECT_EQ(graphicCount(f.sheet), 0);
  EXPECT_EQ(step(), before);
  EXPECT_EQ(f.s().ClickCount, 0);
  // Kind 6 stands for graphic elements: a cancelled box must not leave a selection of that kind.
  EXPECT_NE(f.state.selection.kind, 6);
}

TEST_F(DrawingTools, TextBoxTakesTheFrameValues) {
  tool(Tool::Textbox);
  // The function runs when the dialog is shown and plays the user. It first checks what the editor
  // put into the fields, then changes them and confirms.
  port.scriptRun([](test::ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame("Textbox1");
    EXPECT_TRUE(frame.visible());
    // The drag below goes from (300, 200) up to (100, 100), so the corners are sorted first: left
    // 100, top 100, width 200, height 100.
    EXPECT_EQ(frame.text("Links"), "100");
    EXPECT_EQ(frame.text("Oben"), "100");
    EXPECT_EQ(frame.text("Breite"), "200");
    EXPECT_EQ(frame.text("Hoehe"), "100");
    EXPECT_TRUE(frame.checked("T_Rahmen"));
    EXPECT_FALSE(frame.enabled["T_Umbruch"]);
    frame.setText("Links", "110");
    frame.setText("Oben", "120");
    frame.setText("Breite", "50");
    frame.setText("Hoehe", "40");
    frame.setText("T_Text", "Zeile 1\r\nZeile 2");
    // The test fills the choice of angles itself and picks index 1, whose text "90" becomes the
    // angle of the box.
    frame.entries("T_Drehung").AddDaten("0", 0, false);
    frame.entries("T_Drehung").AddDaten("90", 0, false);
    frame.entries("T_Drehung").SetIndex(1);
    return kDialogOk;
  });
  const std::uint32_t before = step();
  drive.mouseMove(300, 200);
  drive.mouseDown(300, 200);
  drive.mouseMove(100, 100);
  drive.mouseUp(100, 100);
  ASSERT_EQ(graphicCount(f.sheet), 1);
  const GraphElement& box = *f.sheet->graphics->element;
  EXPECT_EQ(box.kind, ElementKind::Textbox);
  EXPECT_EQ((ModelPoint{box.x1, box.y1}), (ModelPoint{110, 120}));
  // Worked out from the edited fields and not from the drag: 110 + 50 = 160 and 120 + 40 = 160.
  EXPECT_EQ((ModelPoint{box.x2, box.y2}), (ModelPoint{160, 160}));
  // The script never touched the font size or the frame box, so these two show the values the
  // dialog started with.
  EXPECT_EQ(box.textBox.fontSize, 8);
  EXPECT_EQ(box.textBox.frame, 1);
  EXPECT_EQ(box.textBox.angle, 90);
  ASSERT_NE(box.lines, nullptr);
  EXPECT_EQ(box.lines->count(), 2u);
  EXPECT_EQ(step(), before + 1);
  EXPECT_EQ(port.global().placements.back(), DialogPlacement::MainWindowCentre);
}

TEST_F(DrawingTools, TableDefaultsAndItsEditedList) {
  tool(Tool::Tabelle);
  port.scriptResult(kDialogOk);
  drive.mouseMove(100, 100);
  drive.mouseDown(100, 100);
  drive.mouseMove(300, 200);
  drive.mouseUp(300, 200);
  ASSERT_EQ(graphicCount(f.sheet), 1);
  const GraphElement& table = *f.sheet->graphics->element;
  EXPECT_EQ(table.table.columns, 2);
  EXPECT_EQ(table.table.rows, 2);
  EXPECT_EQ(table.table.firstRow, 0);
  EXPECT_EQ(table.table.autoWidth, 1);
  // The list was confirmed without an edit, so no cell data is created at all.
  EXPECT_EQ(table.tableData, nullptr);

  // An edited list becomes the cells, each ended by a NUL; the length leaves
  // out the last NUL. A last line without a line feed keeps its cell (it was
  // cut off by "length less one").
  port.scriptRun([](test::ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame("STab1");
    EXPECT_EQ(frame.text("Tab_Col"), "2");
    EXPECT_EQ(frame.controlTag("Tab_Liste"), 0);
    frame.setText("Tab_Liste", "a\r\nbc\r\nd");
    // The tag goes from 0 to 1 to mark the list as edited, which a real control would do when the
    // user types.
    frame.setControlTag("Tab_Liste", 1);
    frame.setText("Tab_Row", "3");
    return kDialogOk;
  });
  drive.mouseMove(400, 100);
  drive.mouseDown(400, 100);
  drive.mouseMove(600, 200);
  drive.mouseUp(600, 200);
  ASSERT_EQ(graphicCount(f.sheet), 2);
  const GraphElement& edited = *f.sheet->graphics->next->element;
  EXPECT_EQ(edited.table.rows, 3);
  ASSERT_NE(edited.tableData, nullptr);
  // "a", "bc" and "d" with a NUL behind each make 7 bytes, and without the last NUL the length is
  // 6. The comparison below takes all 7, so it also checks that the final NUL is really there.
  EXPECT_EQ(edited.tableData->cells.length, 6);
  EXPECT_EQ(std::memcmp(edited.tableData->cells.text.get(), "a\0bc\0d\0", 7), 0);
}

TEST_F(DrawingTools, TitleBlockSheetOffersOnlyTheLogo) {
  f.sheet->kind = SheetKind::TitleBlockEditing;
  // A project picture that the title-block sheet must not offer, and the only one that the circuit
  // sheet offers later.
  f.state.NewBild(f.project, "Foto");
  tool(Tool::Bild);
  port.scriptRun([](test::ScriptedDialog& dialog) {
    test::ScriptedFrame& frame = dialog.scriptedFrame("Bild1");
    const ChoiceEntries& pictures = frame.entries("Bild_Grafik");
    EXPECT_EQ(pictures.GetCount(), 1);
    EXPECT_EQ(pictures.entries().front().name, "Logo");
    // With a single possible picture the choice is already made and locked, and the button for a
    // new one is off as well.
    EXPECT_EQ(pictures.GetIndex(), 0);
    EXPECT_FALSE(pictures.enabled());
    EXPECT_FALSE(frame.enabled["B_Neu"]);
    return kDialogCancel;
  });
  drive.mouseMove(100, 100);
  drive.mouseDown(100, 100);
  drive.mouseMove(300, 200);
  drive.mouseUp(300, 200);
  EXPECT_EQ(port.unusedSteps(), 0u);

  // The same sheet becomes a circuit sheet. The logo disappears from the list, the project's
  // picture takes its place, and since nothing is chosen yet the index is -1.
  f.sheet->kind = SheetKind::Schaltplan;
  port.scriptRun([](test::ScriptedDialog& dialog) {
    const ChoiceEntries& pictures = dialog.scriptedFrame("Bild1").entries("Bild_Grafik");
    EXPECT_EQ(pictures.GetCount(), 1);
    EXPECT_EQ(pictures.entries().front().name, "Foto");
    EXPECT_EQ(pictures.GetIndex(), -1);
    EXPECT_TRUE(pictures.enabled());
    return kDialogCancel;
  });
  drive.mouseMove(100, 100);
  drive.mouseDown(100, 100);
  drive.mouseMove(300, 200);
  drive.mouseUp(300, 200);
  EXPECT_EQ(port.unusedSteps(), 0u);
}

// --- terminal and marker tools ---

TEST_F(DrawingTools, TerminalOnAConnectionSegmentIsSplicedIn) {
  tool(Tool::Klemmstelle);
  Klemmendefinition* strip = f.installation->terminalStrips;
  ChoiceEntries strips;
  strips.AddDaten("Keine Zuordnung", 0, false);
  // AddDaten returns the index of the new entry, so the strip is selected and not the entry for no
  // assignment before it.
  strips.SetIndex(strips.AddDaten("Klemme 1", strip->key, false));
  f.state.Klemmliste = &strips;
  const std::int32_t changesBefore = strip->changeCount;
  const int connectionsBefore = connectionCount(f.sheet);
  const std::uint32_t before = step();
  // Two units below the horizontal part of the wire at y = 300. The terminal is expected exactly
  // on the wire, not at the mouse position.
  drive.mouseMove(200, 302);
  drive.click(200, 302);
  Blattobjekt* terminal = f.sheet->sheetObjects;
  while (terminal->next != nullptr) terminal = terminal->next;
  EXPECT_EQ(terminal->type, SheetObjectType::TerminalPoint);
  EXPECT_EQ((ModelPoint{terminal->x, terminal->y}), (ModelPoint{200, 300}));
  // The wire is divided at the terminal, so one connection becomes two.
  EXPECT_EQ(connectionCount(f.sheet), connectionsBefore + 1);
  EXPECT_EQ(strip->changeCount, changesBefore + 1);
  EXPECT_EQ(terminal->terminal.stripKey, strip->key);
  EXPECT_EQ(step(), before + 1);
  // The terminal tool stays active, so several terminals can be set one after another.
  EXPECT_EQ(f.s().ToolMode, Tool::Klemmstelle);
  // The list is local to this test while the fixture lives on, so the pointer must be cleared
  // before the list is destroyed.
  f.state.Klemmliste = nullptr;
}

// The grid may put the terminal onto a wire that the mouse is not over. It
// was placed there without entering the wire: the automatic connections
// then joined it to its own wire through a connection of no length, drawn
// as if the terminal sat in the wire, which showed as a stub off the wire
// as soon as the wire was routed anew (a symbol turned). It goes into the
// wire now, as when the mouse is over it.
TEST_F(DrawingTools, TerminalThatTheGridPutsOntoAWireIsSplicedIn) {
  tool(Tool::Klemmstelle);
  // The pitch is 100 units, so the click at x = 460 snaps to 500, right onto the vertical segment,
  // while y = 400 already lies on the grid.
  f.surface.grid = 6;  // 10 mm
  f.surface.buttons[SurfaceButton::AutoVerb] = true;
  const std::uint32_t before = step();
  // 40 pixels left of the wire's vertical segment from (500, 300) to (500, 500).
  clickAt(460, 400);
  Blattobjekt* terminal = f.sheet->sheetObjects;
  while (terminal->next != nullptr) terminal = terminal->next;
  ASSERT_EQ(terminal->type, SheetObjectType::TerminalPoint);
  EXPECT_EQ((ModelPoint{terminal->x, terminal->y}), (ModelPoint{500, 400}));
  int ending = 0;
  int starting = 0;
  for (const Verbindungsdefinition* wire = f.sheet->connections; wire != nullptr; wire = wire->next) {
    // No connection may lead from the terminal to a junction; that would be the stub instead of a
    // divided wire.
    EXPECT_FALSE(wire->end2Kind == EndKind::Junction && wire->end1Target == terminal->objectId);
    if (wire->end2Kind == EndKind::TerminalPoint && wire->end2Target == terminal->objectId) ++ending;
    if (wire->end1Kind == EndKind::TerminalPoint && wire->end1Target == terminal->objectId) ++starting;
  }
  // One part of the wire ends on the terminal and the other starts there, which is what a terminal
  // set into the wire looks like.
  EXPECT_EQ(ending, 1);
  EXPECT_EQ(starting, 1);
  EXPECT_EQ(step(), before + 1);
}

TEST_F(DrawingTools, TerminalElsewhereConnectsWhenAutoVerbDiffersFromA) {
  struct Case {
    bool autoVerb;
    bool keyA;
    bool connects;
  };
  // The A key reverses the button: connections are made if exactly one of the two is on, and not
  // if both or neither are.
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, true, true}, {false, false, false}};
  for (const Case& row : cases) {
    // A fresh sheet for each row, so that terminals and connections of an earlier row cannot
    // change the count.
    SheetEditorFixture fixture;
    SheetEditorDriver driver(*fixture.editor);
    fixture.surface.buttons[SurfaceButton::Auswahl] = false;
    fixture.surface.buttons[SurfaceButton::AutoVerb] = row.autoVerb;
    fixture.s().KeyAHeld = row.keyA;
    fixture.editor->AuswahlClick(Tool::Klemmstelle, false);
    const int connectionsBefore = connectionCount(fixture.sheet);
    const std::uint32_t before = fixture.state.undoHistory->currentStep();
    // Straight above pin 1 of the first symbol, which leaves it upward.
    driver.mouseMove(300, 100);
    driver.click(300, 100);
    EXPECT_EQ(connectionCount(fixture.sheet) > connectionsBefore, row.connects) << row.autoVerb << row.keyA;
    // The terminal and any connections it gets belong to one step; the count is the same whether
    // or not any were made.
    EXPECT_EQ(fixture.state.undoHistory->currentStep(), before + 1);
  }
}

TEST_F(DrawingTools, TargetMarkerToolFallsBackToSelect) {
  f.s().MarkerIsTarget = true;
  tool(Tool::Verweis);
  const std::uint32_t before = step();
  drive.mouseMove(1300, 700);
  drive.click(1300, 700);
  Blattobjekt* marker = f.sheet->sheetObjects;
  while (marker->next != nullptr) marker = marker->next;
  EXPECT_EQ(marker->type, SheetObjectType::CrossReference);
  EXPECT_EQ((ModelPoint{marker->x, marker->y}), (ModelPoint{1300, 700}));
  EXPECT_EQ(marker->crossReference.direction, 1);
  EXPECT_EQ(marker->crossReference.angle, 1800);
  // Unlike the terminal tool, this one goes back to selecting after a single marker.
  EXPECT_EQ(f.s().ToolMode, Tool::Auswahl);
  EXPECT_EQ(step(), before + 1);
}

}  // namespace
}  // namespace kd
