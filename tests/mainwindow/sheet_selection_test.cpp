// The select tool through the driver: marking at a press, the shrink at the
// release, the band (marks or automatic connections), the picks, the double
// click and the pan.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mainwindow/editor/sheet_modes.h"
#include "model/editor_fakes.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"
#include "support/sheet_editor_driver.h"

namespace kd {
namespace {

using test::Modifiers;
using test::SheetEditorDriver;
using test::SheetEditorFixture;

// The flags are positional, and Ctrl is the second of the three.
constexpr Modifiers kCtrl{false, true, false};

// Records what the tool sends to the contact mirror window, so a test can check calls without a
// real window. The pointers in shown are only noted, not owned.
class RecordingMirrorPort final : public ContactMirrorPort {
 public:
  bool exists() const override { return created; }
  // The ids arrive in the order definition, symbol, sheet, installation, while Reference stores
  // them the other way round. All four have the same type, so the compiler would not notice a
  // swap; keep the push_back in step with the struct.
  void SetReference(int row, std::int16_t page, ObjectId definitionId, ObjectId symbolId, ObjectId sheetId,
                    ObjectId installationId) override {
    references.push_back({row, page, installationId, sheetId, symbolId, definitionId});
  }
  void showAndFocus() override { ++shows; }
  void ShowKontaktspiegel(Blattobjekt* mirror) override { shown.push_back(mirror); }

  struct Reference {
    int row;
    std::int16_t page;
    ObjectId installationId, sheetId, symbolId, definitionId;
  };
  // Answers exists(); the tests here leave it true, so the tool finds a window already created.
  bool created = true;
  std::vector<Reference> references;
  int shows = 0;
  std::vector<Blattobjekt*> shown;
};

// Joins the sheet fixture, the mirror port and the mouse driver. The constructor hooks a counter
// and the port into the editor's services, so a test tells "properties opened" from "mirror shown"
// by reading propertyRequests and mirrorPort.
class SelectTool : public ::testing::Test {
 protected:
  SelectTool() : drive(*f.editor) {
    SheetEditorServices& services = f.editor->services();
    services.properties = [this] { ++propertyRequests; };
    services.contactMirror = &mirrorPort;
  }

  // Moves before pressing, as a real mouse would. Tests that fill f.state.hover by hand press
  // directly instead, without a move in between.
  void clickAt(int x, int y, Modifiers modifiers = {}) {
    drive.mouseMove(x, y, modifiers);
    drive.click(x, y, kLeftButton, modifiers);
  }
  // Drags a rectangle with the left button and no modifiers: the press sets one corner, the
  // release the opposite one.
  void band(int fromX, int fromY, int toX, int toY) {
    drive.mouseMove(fromX, fromY);
    drive.mouseDown(fromX, fromY);
    drive.mouseMove(toX, toY);
    drive.mouseUp(toX, toY);
  }
  // Leaves out selection.groups on purpose: a marked group header is already counted in graphics,
  // so adding groups would count it twice.
  int marked() const {
    const SelectionState& selection = f.state.selection;
    return selection.placedSymbols + selection.graphics + selection.connections + selection.sheetObjects;
  }
  // Tests read this before and after an action: the same value means nothing undoable happened,
  // one more means a single undo step.
  std::uint32_t step() const { return f.state.undoHistory->currentStep(); }
  // Fills the drawing buffer's current node and returns it. The node must be read first, because
  // NewGraphElement moves drawing.node on to a new empty one, and the points must be set before
  // the call. The second corner lies 20 right of and below the first: {1300, 100} gives {1320,
  // 120}. Flags and page are written to the finished element.
  GraphListNode* addElement(std::uint8_t kind, ModelPoint at, std::uint16_t flags = 0, std::int16_t page = 0) {
    GraphListNode* node = f.state.drawing.node;
    f.state.drawing.points[0][0] = at.x;
    f.state.drawing.points[0][1] = at.y;
    f.state.drawing.points[1][0] = at.x + 20;
    f.state.drawing.points[1][1] = at.y + 20;
    GraphElement* element = f.state.NewGraphElement(kind, kind == ElementKind::Text ? "T" : nullptr, 0);
    element->flags = flags;
    element->page = page;
    return node;
  }

  test::ScriptedUiServices ui;
  SheetEditorFixture f;
  RecordingMirrorPort mirrorPort;
  SheetEditorDriver drive;
  int propertyRequests = 0;
};

TEST_F(SelectTool, AClickKeepsTheClickedOneOfSeveralAndCtrlToggles) {
  f.state.MarkSelection(1, true, f.symbol);
  f.state.MarkSelection(1, true, f.second);
  f.state.MarkSelection(4, true, f.terminal);
  ASSERT_EQ(marked(), 3);
  // This spot lies on the first symbol, one of the three marked. Press and release are separate
  // here because the marks may shrink only at the release.
  drive.mouseMove(320, 260);
  drive.mouseDown(320, 260);
  EXPECT_EQ(marked(), 3);  // still all: a drag would move them
  drive.mouseUp(320, 260);
  EXPECT_EQ(marked(), 1);
  EXPECT_EQ(f.symbol->selected, 1);
  EXPECT_EQ(f.second->selected, 0);

  clickAt(1500, 1500, kCtrl);  // empty sheet with Ctrl keeps the marks
  EXPECT_EQ(marked(), 1);
  // Two Ctrl clicks on the same symbol: the first takes its mark away, the second sets it again.
  clickAt(320, 260, kCtrl);
  EXPECT_EQ(f.symbol->selected, 0);
  EXPECT_EQ(marked(), 0);
  clickAt(320, 260, kCtrl);
  EXPECT_EQ(f.symbol->selected, 1);

  clickAt(1500, 1500);  // empty sheet without Ctrl clears
  EXPECT_EQ(marked(), 0);
}

TEST_F(SelectTool, AClickOnAVertexCreatesNothing) {
  GraphListNode* box = addElement(ElementKind::Textbox, {1300, 100});
  const GraphListNode* tail = f.state.drawing.node;
  // The hover names the object and graphHit the vertex in it. Both are set by hand, so the press
  // below starts on vertex 0 whatever the hit test would find.
  f.state.hover.kind = HoverKinds::GraphicNode;
  f.state.hover.object = box;
  f.s().graphHit.handleNode = box;
  f.s().graphHit.handleIndex = 0;
  drive.mouseDown(1300, 100);
  EXPECT_EQ(f.s().ClickCount, kElementComplete);  // ready for a vertex drag
  // The box's opposite corner, 1300 + 20 and 100 + 20: the press has loaded the existing element's
  // points into the preview.
  EXPECT_EQ(f.s().PreviewPoints[1], (DevicePoint{1320, 120}));
  drive.mouseUp(1300, 100);
  EXPECT_EQ(f.s().ClickCount, 0);
  // A newly created element would have filled the tail node and moved drawing.node past it; an
  // unchanged, empty tail shows that none was added.
  EXPECT_EQ(f.state.drawing.node, tail);
  EXPECT_EQ(tail->element, nullptr);
  EXPECT_EQ(box->selected, 1);
}

TEST_F(SelectTool, APressOnAPinMarksNothing) {
  drive.mouseMove(300, 200);
  drive.mouseDown(300, 200);
  EXPECT_EQ(marked(), 0);
  drive.mouseUp(300, 200);
  EXPECT_EQ(marked(), 0);
  // The click on the pin went to connecting instead of marking. The state stays non-zero after the
  // release, as the connection is still under way.
  EXPECT_EQ(f.s().ConnectState, 10);
}

TEST_F(SelectTool, BandMarksWhatLiesWhollyInside) {
  band(50, 250, 450, 550);  // the wire's last point (500, 500) lies outside
  EXPECT_EQ(f.symbol->selected, 1);
  EXPECT_EQ(f.wire->selected, 0);
  EXPECT_EQ(f.state.selection.connections, 0);
  EXPECT_FALSE(f.s().BandShown);

  clickAt(1500, 1500);
  // Now the right edge is 550 instead of 450, so the wire's point at x = 500 falls inside and the
  // whole wire is taken.
  band(50, 250, 550, 550);
  EXPECT_EQ(f.wire->selected, 1);
  EXPECT_EQ(f.state.selection.connections, 1);
  EXPECT_EQ(f.state.selection.placedSymbols, 1);
}

// All but the group member lie within the band by position, so a line left unmarked was skipped
// for its flag or its page.
TEST_F(SelectTool, BandSkipsHiddenFixedAndOtherPagesAndTakesGroups) {
  GraphListNode* plain = addElement(ElementKind::Linie, {1300, 100});
  GraphListNode* hidden = addElement(ElementKind::Linie, {1300, 150}, 0x02);
  GraphListNode* fixed = addElement(ElementKind::Linie, {1300, 200}, 0x01);
  GraphListNode* otherPage = addElement(ElementKind::Linie, {1300, 250}, 0, 1);
  GraphListNode* header = addElement(ElementKind::Gruppenauswahl, {1300, 300});
  // With a count of 1 the next node in the list belongs to the group. That member lies far outside
  // the band and carries the same 0x02 flag as the skipped line, so it can only be marked through
  // its header.
  header->element->group.memberCount = 1;
  GraphListNode* member = addElement(ElementKind::Linie, {1600, 900}, 0x02);

  // While this button is down, elements with the 0x01 flag are left out; the second band below,
  // with the button up, takes the same line.
  f.surface.buttons[SurfaceButton::Fixierung] = true;
  band(1250, 50, 1450, 400);
  EXPECT_EQ(plain->selected, 1);
  EXPECT_EQ(hidden->selected, 0);
  EXPECT_EQ(fixed->selected, 0);
  EXPECT_EQ(otherPage->selected, 0);
  EXPECT_EQ(header->selected, 1);
  EXPECT_EQ(member->selected, 1);
  // The plain line, the group header and its member.
  EXPECT_EQ(f.state.selection.graphics, 3);
  EXPECT_EQ(f.state.selection.groups, 1);

  clickAt(1500, 1500);
  f.surface.buttons[SurfaceButton::Fixierung] = false;
  band(1250, 50, 1450, 400);
  EXPECT_EQ(fixed->selected, 1);
}

TEST_F(SelectTool, GroupingFollowsTheMarksAfterClicksAndBands) {
  test::RecordingWindow window;
  // The window is local to this test while the fixture outlives it, so the pointer is cleared
  // again at the end.
  f.state.window = &window;
  GraphListNode* first = addElement(ElementKind::Linie, {1300, 100});
  GraphListNode* second = addElement(ElementKind::Linie, {1300, 200});
  f.state.hover.kind = HoverKinds::GraphicNode;
  f.state.hover.object = first;
  drive.mouseDown(1300, 100);
  drive.mouseUp(1300, 100);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 0);  // one element
  f.state.hover.object = second;
  drive.mouseDown(1300, 200, kLeftButton, kCtrl);
  drive.mouseUp(1300, 200, kLeftButton, kCtrl);
  // Two loose elements can be grouped, but there is no group to dissolve.
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::UnGroup), 0);
  clickAt(1500, 1500);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 0);
  band(1250, 50, 1450, 400);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Group), 1);
  EXPECT_EQ(window.lastEnabled(EditorCommand::Delete), 1);
  f.state.window = nullptr;
}

// The band is the one way to mark a contact mirror; it counts like any
// sheet object (as a recount would), and clearing the selection unmarks it.
// It takes the mirror where it is drawn, on the sheet's mirror line: the
// record's own y stays 0, and a band around the box shown took nothing.
TEST_F(SelectTool, BandMarksAContactMirrorAndAClickClearsIt) {
  band(1050, 350, 1150, 450);
  EXPECT_EQ(f.mirror->selected, 1);
  EXPECT_EQ(f.state.selection.sheetObjects, 1);
  clickAt(1500, 1500);
  EXPECT_EQ(f.mirror->selected, 0);
  EXPECT_EQ(f.state.selection.sheetObjects, 0);
}

TEST_F(SelectTool, BandWithAConnectsInsteadOfMarking) {
  f.s().KeyAHeld = true;
  const std::uint32_t before = step();
  // Walks to the end of the list, where a new connection is appended, so a next pointer there
  // later proves that one was made. The loop needs at least one connection on the sheet; the
  // fixture's wire provides it.
  const Verbindungsdefinition* lastBefore = f.sheet->connections;
  while (lastBefore->next != nullptr) lastBefore = lastBefore->next;
  // The first symbol and the terminal below its pin 2.
  band(200, 150, 420, 650);
  EXPECT_EQ(marked(), 0);
  EXPECT_EQ(f.symbol->selected, 0);
  ASSERT_NE(lastBefore->next, nullptr);  // a connection was made
  EXPECT_EQ(step(), before + 1);
}

// --- picks ---

TEST_F(SelectTool, APressOnThePickSourceDoesNothingAndEveryReleaseEndsThePick) {
  // Sets up a pending pick by hand: its mode, the object it started from, and the sheet and
  // installation that object belongs to.
  f.state.pick.mode = 2;
  f.state.pick.source = f.symbol;
  f.state.pick.sheetId = f.sheet->objectId;
  f.state.pick.installationId = f.installation->objectId;
  const std::uint32_t before = step();
  clickAt(320, 260);
  // The symbol has not become its own owner, and no undo step was spent on the attempt.
  EXPECT_EQ(f.symbol->owner, nullptr);
  EXPECT_EQ(step(), before);
  EXPECT_EQ(f.state.pick.mode, 0);

  // A release over empty sheet must end the pick as well, though nothing was hit.
  f.state.pick.mode = 2;
  clickAt(1500, 1500);
  EXPECT_EQ(f.state.pick.mode, 0);
}

TEST_F(SelectTool, PickThreeSetsTheContactsTextNumber) {
  GraphListNode* contact = addElement(ElementKind::Kontakt, {1300, 100});
  GraphListNode* text = addElement(ElementKind::Text, {1300, 300});
  f.state.pick.mode = 3;
  f.state.pick.source = contact;
  f.state.pick.sheetId = f.sheet->objectId;
  f.state.pick.installationId = f.installation->objectId;
  const std::uint32_t before = step();
  f.state.hover.kind = HoverKinds::GraphicNode;
  f.state.hover.object = text;
  drive.mouseDown(1305, 305);
  drive.mouseUp(1305, 305);
  // The link is kept as the text's number, not as a pointer to the text.
  EXPECT_EQ(contact->element->contact.labelText, text->element->text.textNumber);
  EXPECT_EQ(step(), before + 1);
  EXPECT_EQ(f.state.pick.mode, 0);
}

TEST_F(SelectTool, PickFourReachesTheContactMirrorWindow) {
  f.state.pick.mode = 4;
  // The row has to come back unchanged in the recorded reference.
  f.state.pick.mirrorRow = 2;
  f.state.pick.source = f.mirror;
  f.state.pick.sheetId = f.sheet->objectId;
  f.state.pick.installationId = f.installation->objectId;
  f.state.hover.kind = HoverKinds::PlacedSymbol;
  f.state.hover.object = f.second;
  drive.mouseDown(700, 250);
  // The pick ends with its press: a question on the way may take the release.
  EXPECT_EQ(f.state.pick.mode, 0);
  drive.mouseUp(700, 250);
  ASSERT_EQ(mirrorPort.references.size(), 1u);
  EXPECT_EQ(mirrorPort.references[0].row, 2);
  EXPECT_EQ(mirrorPort.references[0].symbolId, f.second->objectId);
  EXPECT_EQ(mirrorPort.references[0].definitionId, f.definition->objectId);
  EXPECT_EQ(mirrorPort.references[0].sheetId, f.sheet->objectId);
  // Shown at the pick, not again at the release.
  EXPECT_EQ(mirrorPort.shows, 1);
}

// Two sheets, each in a tab; the tab switch service makes a tab current.
class SelectToolTwoSheets : public SelectTool {
 protected:
  // Only f.sheet gets a tab here, at index 0. The other sheet has none until a test adds it or a
  // jump opens it, so each test chooses its own starting point.
  SelectToolTwoSheets() {
    f.state.Tab = &tabs;
    other = f.state.NewBlatt(f.project, f.installation, false, true, SheetKind::Schaltplan);
    otherMarker = f.state.NewBlattobjekt(other, SheetObjectType::CrossReference, true, nullptr);
    otherMarker->x = 500;
    otherMarker->y = 500;
    f.state.AddBlattToAnlage(f.installation, f.sheet);
    f.editor->services().selectSheetTab = [this](int tab) { show(tab); };
    f.editor->services().changeTab = [this](int tab) { show(tab); };
  }
  // The tabs member is destroyed before the base class's editor state, which must not be left
  // pointing at it.
  ~SelectToolTwoSheets() override { f.state.Tab = nullptr; }

  // Plays the part of the main window's tab switch. The current sheet is set before the recount
  // because marks sit on each sheet's objects while the counters are shared. The index must belong
  // to an open tab.
  void show(int tab) {
    tabs.SelectTab(tab);
    f.state.currentSheet = tabs.TabView(tab)->sheet;
    f.state.RecountSelection(f.state.currentSheet);
    ++tabSwitches;
  }

  test::RecordingTabs tabs;
  Blattdefinition* other = nullptr;
  Blattobjekt* otherMarker = nullptr;
  int tabSwitches = 0;
};

TEST_F(SelectToolTwoSheets, PickOneOnAnotherTabSwitchesBackAndLinks) {
  const int otherTab = f.state.AddBlattToAnlage(f.installation, other);
  f.state.pick.mode = 1;
  f.state.pick.source = f.startMarker;
  f.state.pick.sheetId = f.sheet->objectId;
  f.state.pick.installationId = f.installation->objectId;
  // The tab where the pick began; the tool has to return there before it writes the link into the
  // start marker.
  f.state.pick.tabIndex = 0;
  show(otherTab);
  // Read after the switch to the other tab, so only the link itself is measured.
  const std::uint32_t before = step();
  f.state.hover.kind = HoverKinds::SheetObject;
  f.state.hover.object = otherMarker;
  drive.mouseDown(505, 500);
  drive.mouseUp(505, 500);
  EXPECT_EQ(f.state.currentSheet, f.sheet);
  EXPECT_EQ(f.startMarker->crossReference.targetSheetId, other->objectId);
  EXPECT_EQ(f.startMarker->crossReference.targetMarkerId, otherMarker->objectId);
  EXPECT_EQ(step(), before + 1);
}

TEST_F(SelectToolTwoSheets, DoubleClickOnAMarkerJumpsToItsTargetWhenTheOptionAsks) {
  f.startMarker->crossReference.targetInstallationId = f.installation->objectId;
  f.startMarker->crossReference.targetSheetId = other->objectId;
  f.startMarker->crossReference.targetMarkerId = otherMarker->objectId;
  f.state.settings.block.markerDoubleClickJumps = 1;
  // Counted before the clicks, because the first click of a double click on a marker already
  // begins a connection, which the second must drop.
  const int connections = [this] {
    int count = 0;
    for (auto* c = f.sheet->connections; c != nullptr; c = c->next) ++count;
    return count;
  }();
  drive.mouseMove(905, 300);
  drive.click(905, 300);
  // The double click takes the place of the second press, so its release has to be sent
  // separately.
  drive.dblClick(905, 300);
  drive.mouseUp(905, 300);
  EXPECT_EQ(f.state.currentSheet, other);
  EXPECT_EQ(otherMarker->selected, 1);
  EXPECT_EQ(f.state.selection.sheetObjects, 1);
  EXPECT_EQ(propertyRequests, 0);
  int after = 0;
  for (auto* c = f.sheet->connections; c != nullptr; c = c->next) ++after;
  EXPECT_EQ(after, connections);  // the connection the first click began is gone
  EXPECT_EQ(f.s().ConnectState, 0);

  // With the option on its first entry the properties open.
  f.state.currentSheet = f.sheet;
  f.state.settings.block.markerDoubleClickJumps = 0;
  // The jump above has already switched tabs, so the check compares with this value and not with
  // zero.
  const int switches = tabSwitches;
  drive.mouseMove(905, 300);
  drive.click(905, 300);
  drive.dblClick(905, 300);
  drive.mouseUp(905, 300);
  EXPECT_EQ(propertyRequests, 1);
  EXPECT_EQ(tabSwitches, switches);
}

TEST_F(SelectTool, DoubleClickOnAContactMirrorShowsIt) {
  drive.mouseMove(1100, 450);
  drive.click(1100, 450);
  drive.dblClick(1100, 450);
  drive.mouseUp(1100, 450);
  // The double click hands over the mirror itself, once, and does not open the properties.
  ASSERT_EQ(mirrorPort.shown.size(), 1u);
  EXPECT_EQ(mirrorPort.shown[0], f.mirror);
  EXPECT_EQ(propertyRequests, 0);
}

// --- pan ---

TEST_F(SelectTool, PanFollowsTheMouseWithinTheBars) {
  // Position 100, 100 with upper limits 500 and 400; the moves below run into both ends.
  f.surface.bars = ScrollBarState{100, 100, 500, 400};
  drive.mouseMove(1500, 1500);
  drive.mouseDown(1500, 1500, kRightButton);
  drive.mouseMove(1501, 1501);
  EXPECT_TRUE(f.surface.scrollRequests.empty());  // not yet 3 pixels
  // Measured from the press at 1500, 1500: 10 left and 20 up scroll the bars forward to 100 + 10
  // and 100 + 20. The small move before is not lost.
  drive.mouseMove(1490, 1480);
  EXPECT_EQ(f.surface.bars.x, 110);
  EXPECT_EQ(f.surface.bars.y, 120);
  EXPECT_EQ(f.surface.cursor, CursorIds::SizeAll);
  // The sheet is pulled 400 beyond the press point, which would give -300, so both bars stop at 0.
  drive.mouseMove(1900, 1900);
  EXPECT_EQ(f.surface.bars.x, 0);
  EXPECT_EQ(f.surface.bars.y, 0);
  drive.mouseMove(500, 500);
  EXPECT_EQ(f.surface.bars.x, 500);
  EXPECT_EQ(f.surface.bars.y, 400);
  drive.mouseUp(500, 500, kRightButton);
  // A right-button release after a pan must not open the context menu.
  EXPECT_TRUE(f.surface.popups.empty());
  EXPECT_FALSE(f.s().Dragging);
}

}  // namespace
}  // namespace kd
