/*
 * Tests the commands that group, ungroup and fix graphics, the reordering of a project's
 * installations, and a text comparison that ignores case. A group has no container of its own: a
 * header node stands in the sheet's list directly before its members, so the checks look at node
 * order, links and stored bytes as much as at flags. The graphics commands read the selection
 * marks and counters from the editor state, record their change in the undo history, and switch
 * menu commands through the window observer. Moving an installation has to change the project list
 * and the project tree alike.
 */
#include "geometry/graphic_groups.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "geometry_test_support.h"
#include "model/undo_change_set.h"
#include "model/undo_history.h"
#include "support/scripted_ui_services.h"

namespace kd::test {
namespace {

class CommandWindow : public EditorWindowObserver {
 public:
  // Keeps the last state per command. A command that was never switched has no entry, which lets a
  // test tell "disabled" from "not touched".
  void SetCommandEnabled(EditorCommand command, bool enabled) override { commands[command] = enabled; }
  void RequestRepaint() override { ++repaints; }
  std::map<EditorCommand, bool> commands;
  int repaints = 0;
};

class GraphicGroups : public ::testing::Test {
 protected:
  GraphicGroups() {
    state.project = std::make_unique<Projektdefinition>();
    sheet = addSheet(*addInstallation(*state.project));
    state.currentSheet = sheet;
    state.window = &window;
    // Selects the history that belongs to this sheet, so that the steps counted and undone in the
    // tests are the sheet's own.
    state.undoHistory->SelectHistory(sheet, false);
  }

  GraphListNode* add(GraphElement element, bool selected) {
    GraphListNode* node = addGraphic(*sheet, std::move(element), selected);
    // The mark on the node and the counter are separate, and the commands rely on both, so the
    // helper keeps them in step.
    if (selected) ++state.selection.graphics;
    return node;
  }
  GraphListNode* line(std::int32_t x, bool selected) {
    return add(makeElement(ElementKind::Linie, {{x, 0}, {x + 10, 5}}), selected);
  }
  std::vector<GraphListNode*> elements() const { return ElementNodes(sheet->graphics); }
  // Includes the empty node at the end of the list, which elements() leaves out; a list of two
  // elements therefore gives three nodes.
  std::vector<GraphListNode*> nodes() const {
    std::vector<GraphListNode*> list;
    for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) list.push_back(node);
    return list;
  }
  // Every previous link mirrors a next link.
  void expectLinked() const {
    GraphListNode* previous = nullptr;
    for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      EXPECT_EQ(node->previous, previous);
      previous = node;
    }
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->element, nullptr);  // the empty node stays last
  }
  // Copies the stored part of each element in list order. Comparing two such copies catches a
  // changed field as well as a changed order, but not a replaced node, so tests that care about
  // node identity compare pointers too.
  std::vector<std::uint8_t> elementBytes() const {
    std::vector<std::uint8_t> bytes;
    for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) {
      if (node->element == nullptr) continue;
      const auto* first = reinterpret_cast<const std::uint8_t*>(static_cast<GraphElementStored*>(node->element.get()));
      bytes.insert(bytes.end(), first, first + sizeof(GraphElementStored));
    }
    return bytes;
  }

  // Declared before the editor state, so the scripted services are there first and are destroyed
  // after it.
  ScriptedUiServices ui;
  EditorState state;
  CommandWindow window;
  Blattdefinition* sheet = nullptr;
};

TEST_F(GraphicGroups, GatherBringsMarkedNodesBehindTheGivenNode) {
  GraphListNode* a = line(0, false);
  GraphListNode* b = line(10, true);
  GraphListNode* c = line(20, false);
  GraphListNode* d = line(30, true);
  GraphListNode* empty = d->next;
  // The marked nodes b and d end up directly behind a and keep their order; c, which stood between
  // them, moves back.
  GatherSelectedGraphics(sheet, a);
  EXPECT_EQ(nodes(), (std::vector<GraphListNode*>{a, b, d, c, empty}));
  expectLinked();
  // A null node means the front of the list.
  GatherSelectedGraphics(sheet, nullptr);
  EXPECT_EQ(nodes(), (std::vector<GraphListNode*>{b, d, a, c, empty}));
  expectLinked();
  empty->selected = 1;  // a marked empty node is never moved
  GatherSelectedGraphics(sheet, c);
  EXPECT_EQ(nodes(), (std::vector<GraphListNode*>{a, c, b, d, empty}));
  expectLinked();
}

TEST_F(GraphicGroups, GroupingMakesASelectedHeaderAsOneStep) {
  GraphListNode* before = line(-500, false);
  GraphListNode* first = add(makeElement(ElementKind::Linie, {{-100, -50}, {-20, -30}}), true);
  // Page, condition and masks are set on the first member only, so finding them in the header and
  // in the second member proves where they were copied from. The page step is equal in both
  // because unequal steps would refuse the group.
  first->element->page = 2;
  first->element->pageCondition = 1;
  first->element->valueMask = 5;
  first->element->orMask = 6;
  first->element->pageStepX = 100;
  // Contributes three sides of the group box: top -90 and right -10 from its second and first
  // points' extremes, and bottom -5 from its third point, which a box over two points would miss.
  GraphListNode* second = add(makeElement(ElementKind::Dreieck, {{-40, -90}, {-10, -60}, {-30, -5}}), true);
  second->element->pageStepX = 100;
  second->element->flags = kElementFixed;

  const std::vector<std::uint8_t> bytesBefore = elementBytes();
  const std::uint32_t step = state.undoHistory->currentStep();
  GroupGraphElements(state);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);

  ASSERT_EQ(before->next->element->kind, ElementKind::Gruppenauswahl);
  GraphListNode* header = before->next;
  const GraphElement& group = *header->element;
  EXPECT_EQ(header->selected, 1);
  EXPECT_EQ(group.group.memberCount, 2);
  // Elements at negative coordinates give a negative maximum.
  EXPECT_EQ((BoundingBox{group.x1, group.y1, group.x2, group.y2}), (BoundingBox{-100, -90, -10, -5}));
  EXPECT_EQ(group.pageStepX, 100);
  EXPECT_EQ(group.page, 2);
  EXPECT_EQ(group.pageCondition, 1);
  EXPECT_EQ(group.valueMask, 5u);
  EXPECT_EQ(group.orMask, 6u);
  EXPECT_EQ(group.flags, 0);
  EXPECT_EQ(header->next, first);
  EXPECT_EQ(first->element->flags, kElementGrouped);
  // The fixed flag survives because grouping adds its own bit to the member's flags, while the
  // header starts with none.
  EXPECT_EQ(second->element->flags, kElementGrouped | kElementFixed);
  EXPECT_EQ(second->element->page, 2);
  EXPECT_EQ(second->element->valueMask, 5u);
  // The two members plus the new header, which is selected along with them. The grouped counter
  // goes up by one per grouping, not by the number of members.
  EXPECT_EQ(state.selection.graphics, 3);
  EXPECT_EQ(state.selection.groups, 1);
  EXPECT_EQ(state.selection.grouped, 1);
  EXPECT_FALSE(window.commands.at(EditorCommand::Group));
  EXPECT_TRUE(window.commands.at(EditorCommand::UnGroup));
  expectLinked();

  const std::vector<std::uint8_t> bytesAfter = elementBytes();
  state.undoHistory->Undo();
  EXPECT_EQ(elementBytes(), bytesBefore);
  EXPECT_EQ(before->next, first);
  state.undoHistory->Redo();
  EXPECT_EQ(elementBytes(), bytesAfter);
  // Redo puts the same header node back, not a copy, so pointers taken before the undo can still
  // be compared.
  EXPECT_EQ(before->next, header);
  expectLinked();
}

TEST_F(GraphicGroups, GroupingGathersScatteredMembers) {
  GraphListNode* a = line(0, false);
  GraphListNode* b = line(10, true);
  GraphListNode* c = line(20, false);
  GraphListNode* d = line(30, true);
  GroupGraphElements(state);
  // The expected order is a, header, b, d, c and the empty node. The unselected c is pushed out
  // behind the group, because the members must directly follow their header.
  std::vector<GraphListNode*> order = nodes();
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[0], a);
  EXPECT_EQ(order[1]->element->kind, ElementKind::Gruppenauswahl);
  EXPECT_EQ((std::vector<GraphListNode*>{order[2], order[3], order[4]}), (std::vector<GraphListNode*>{b, d, c}));
  EXPECT_EQ(c->element->flags, 0);
}

// Wrong: grouping moved its members together outside the history, so after
// a dissolve, a new group of other elements and two undos the first group's
// header came back over the members the second grouping had gathered: it held
// an element that was never its member, and one of its members lay outside it
// and could not be picked any more. Right: undo puts the order back as well,
// also when an element was drawn (into the list's empty last node, which a
// fresh one then follows) and undone in between.
TEST_F(GraphicGroups, UndoingARegroupAndADissolveBringsTheFirstGroupBackWhole) {
  for (const bool drawnBetween : {false, true}) {
    SCOPED_TRACE(drawnBetween ? "an element drawn and undone between" : "nothing between");
    freeGraphList(sheet->graphics);
    sheet->graphics = new GraphListNode;
    // Steps from the first pass refer to nodes of the list just released, so the history is
    // emptied and selected again before anything new is recorded.
    state.undoHistory->Clear();
    state.undoHistory->SelectHistory(sheet, false);
    state.selection = SelectionState{};
    GraphListNode* a = line(0, true);
    GraphListNode* b = line(10, false);
    GraphListNode* c = line(20, true);
    // Replaces the selection by exactly these nodes. Only the graphics counter is rebuilt; a
    // caller that selects a group has to set the two group counters itself.
    auto selectOnly = [this](std::vector<GraphListNode*> chosen) {
      for (GraphListNode* node = sheet->graphics; node != nullptr; node = node->next) node->selected = 0;
      state.selection = SelectionState{};
      for (GraphListNode* node : chosen) {
        node->selected = 1;
        ++state.selection.graphics;
      }
    };
    GroupGraphElements(state);
    const std::vector<GraphListNode*> grouped = elements();
    ASSERT_EQ(grouped.size(), 4u);
    GraphListNode* header = grouped[0];
    EXPECT_EQ(grouped, (std::vector<GraphListNode*>{header, a, c, b}));
    const std::vector<std::uint8_t> groupedBytes = elementBytes();

    selectOnly({header, a, c});
    // One header and its two members are selected. Ungrouping takes the member count plus one off
    // the grouped counter, here 3, which brings it to 0.
    state.selection.groups = 1;
    state.selection.grouped = 3;
    UngroupGraphElements(state);
    EXPECT_EQ(elements(), (std::vector<GraphListNode*>{a, c, b}));

    // The list is a, c, b at this point, so gathering a and b moves c behind them. This is the
    // change of order that undo must take back.
    selectOnly({a, b});
    GroupGraphElements(state);
    EXPECT_EQ(elements()[1], a);
    EXPECT_EQ(elements()[2], b);
    if (drawnBetween) {
      UndoChangeSet changes(*state.undoHistory);
      // The line is already in the list when it is recorded. The change set around it makes the
      // record a step of its own, which the following Undo takes back.
      state.undoHistory->RecordInsertDelete(line(40, false), false);
      changes.commit();
      state.undoHistory->Undo();
    }

    // Takes back the second grouping, including its gathering; the next undo takes back the
    // ungrouping and restores the first header in front of a and c.
    state.undoHistory->Undo();
    EXPECT_EQ(elements(), (std::vector<GraphListNode*>{a, c, b}));
    state.undoHistory->Undo();
    EXPECT_EQ(elements(), grouped);
    EXPECT_EQ(elementBytes(), groupedBytes);
    expectLinked();
    // And forward again.
    state.undoHistory->Redo();
    // Two steps forward, ungroup and regroup, give second header, a, b, c again.
    state.undoHistory->Redo();
    EXPECT_EQ(elements()[1], a);
    EXPECT_EQ(elements()[2], b);
    EXPECT_EQ(elements()[3], c);
    expectLinked();
  }
}

// A refused group must leave no trace: apart from the message there is no flag, no header node and
// no undo step. The three nodes are the two elements and the empty end node.
TEST_F(GraphicGroups, DifferentPageOffsetsRefuseTheGroup) {
  GraphListNode* text = add(makeText({0, 0}, {40, 10}, 0), true);
  GraphListNode* other = line(50, true);
  other->element->pageStepY = 100;
  GroupGraphElements(state);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Die Zeichenobjekte können NICHT gruppiert werden,\nda sie einen unterschiedlichen Seitenoffset "
            "besitzen!");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(ui.messages()[0].flags, MB_OK | MB_ICONQUESTION);
  EXPECT_EQ(text->element->flags, 0);
  EXPECT_EQ(nodes().size(), 3u);
  EXPECT_EQ(state.undoHistory->currentStep(), 0u);
}

TEST_F(GraphicGroups, GroupBoxTakesTurnedTextsAndSkipsPositions) {
  add(makeText({0, 0}, {30, 10}, 0, 0, 900), true);  // turned frame: (0, -30)-(10, 0)
  add(makeElement(ElementKind::Titelposition, {{-999, -999}}), true);
  // Only the reference's first point counts. Together with the turned text, the box spans x 0 to
  // 50 and y -30 to 20; neither of the 999 values reaches it.
  add(makeElement(ElementKind::Referenz, {{50, 20}, {999, 999}}), true);
  GroupGraphElements(state);
  const GraphElement& group = *sheet->graphics->element;
  EXPECT_EQ((BoundingBox{group.x1, group.y1, group.x2, group.y2}), (BoundingBox{0, -30, 50, 20}));
}

TEST_F(GraphicGroups, DissolvingAnOuterGroupKeepsTheInnerGroup) {
  line(0, true);
  line(10, true);
  GroupGraphElements(state);
  GraphListNode* inner = sheet->graphics;
  // Drawn after the inner group and selected with it, so the second grouping takes in the header,
  // its two members and this line.
  GraphListNode* loose = line(100, true);
  GroupGraphElements(state);
  GraphListNode* outer = sheet->graphics;
  ASSERT_EQ(outer->element->kind, ElementKind::Gruppenauswahl);
  EXPECT_EQ(outer->element->group.memberCount, 4);  // inner header, its two members, the line
  EXPECT_EQ(outer->next, inner);
  EXPECT_EQ(inner->element->flags, kElementGrouped);
  // Three from the first grouping, the line, and the outer header.
  EXPECT_EQ(state.selection.graphics, 5);
  EXPECT_EQ(state.selection.groups, 2);
  EXPECT_EQ(state.selection.grouped, 2);

  const std::vector<std::uint8_t> grouped = elementBytes();
  const std::uint32_t step = state.undoHistory->currentStep();
  UngroupGraphElements(state);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  EXPECT_EQ(sheet->graphics, inner);
  EXPECT_EQ(inner->element->flags, 0);
  // Ungrouping clears the grouped flag only on the outer group's direct members. The inner group's
  // two lines keep theirs because their own header remains.
  EXPECT_EQ(inner->next->element->flags, kElementGrouped);
  EXPECT_EQ(inner->next->next->element->flags, kElementGrouped);
  EXPECT_EQ(loose->element->flags, 0);
  EXPECT_EQ(inner->selected, 1);
  EXPECT_EQ(loose->selected, 1);
  // Only the outer header leaves the selection; its four former members stay selected.
  EXPECT_EQ(state.selection.graphics, 4);
  EXPECT_EQ(state.selection.groups, 1);
  EXPECT_EQ(state.selection.grouped, -3);  // 2 - (4 + 1): the counters do not follow nesting
  EXPECT_TRUE(window.commands.at(EditorCommand::Group));
  EXPECT_FALSE(window.commands.at(EditorCommand::UnGroup));
  expectLinked();

  state.undoHistory->Undo();
  EXPECT_EQ(sheet->graphics, outer);
  EXPECT_EQ(elementBytes(), grouped);
  expectLinked();
}

// The second argument chooses between fixing (true) and releasing (false). Fixed elements cannot
// stay selected, so fixing clears the marks and the counter and turns the editing commands off.
TEST_F(GraphicGroups, FixingUnselectsAndReleasingKeepsTheSelection) {
  GraphListNode* a = line(0, true);
  GraphListNode* b = line(10, true);
  FixGraphElements(state, false);
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(state.selection.graphics, 2);
  EXPECT_TRUE(window.commands.at(EditorCommand::Delete));
  // Set by hand to show that fixing adds its bit to existing flags and that undo restores exactly
  // the flags from before.
  b->element->flags = kElementGrouped;
  const std::uint32_t step = state.undoHistory->currentStep();
  FixGraphElements(state, true);
  EXPECT_EQ(state.undoHistory->currentStep(), step + 1);
  EXPECT_EQ(a->element->flags, kElementFixed);
  EXPECT_EQ(b->element->flags, kElementFixed | kElementGrouped);
  EXPECT_EQ(a->selected, 0);
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(state.selection.graphics, 0);
  for (EditorCommand command : {EditorCommand::Cut, EditorCommand::Kopieren, EditorCommand::Delete,
                                EditorCommand::Group, EditorCommand::UnGroup}) {
    EXPECT_FALSE(window.commands.at(command));
  }
  state.undoHistory->Undo();
  EXPECT_EQ(a->element->flags, 0);
  EXPECT_EQ(b->element->flags, kElementGrouped);
  // Fixing cleared the selection, so the mark and the counter are set again by hand before the
  // release is tried.
  a->selected = 1;
  state.selection.graphics = 1;
  state.selection.placedSymbols = 1;
  FixGraphElements(state, false);
  EXPECT_EQ(a->element->flags, 0);
  EXPECT_TRUE(window.commands.at(EditorCommand::Cut));
}

TEST_F(GraphicGroups, CommandsNeedSelectedGraphics) {
  GraphListNode* a = line(0, false);
  GroupGraphElements(state);
  UngroupGraphElements(state);
  FixGraphElements(state, true);
  EXPECT_EQ(nodes().size(), 2u);
  EXPECT_EQ(a->element->flags, 0);
  for (EditorCommand command :
       {EditorCommand::Cut, EditorCommand::Delete, EditorCommand::Group, EditorCommand::UnGroup}) {
    // A count of 0 means the commands returned without even touching the menu state.
    EXPECT_EQ(window.commands.count(command), 0u);
  }
  EXPECT_TRUE(ui.messages().empty());
}

// A project with installations 1, 2 and 3 and a project tree whose seven
// branches come before the installations' nodes.
class Installations {
 public:
  Installations() {
    state.project = std::make_unique<Projektdefinition>();
    state.PListe = &tree;
    for (ObjectId id = 1; id <= 3; ++id) {
      Anlagendefinition* installation = addInstallation(*state.project);
      installation->objectId = id;
    }
    // Ids 100 to 106 stay clear of the installation ids 1 to 3, which is how treeOrder() tells the
    // two sorts of root node apart.
    for (int index = 0; index < 7; ++index) tree.Add(nullptr, "Zweig", nullptr, 100 + index, true);
    // Each tree node carries the object id of its installation, so marking a node by id also names
    // the installation to move.
    for (ObjectId id = 1; id <= 3; ++id) tree.Add(nullptr, "Anlage", nullptr, id, true);
  }
  std::vector<ObjectId> order() const {
    std::vector<ObjectId> ids;
    for (Anlagendefinition* entry = state.project->installations; entry != nullptr; entry = entry->next) {
      ids.push_back(entry->objectId);
    }
    return ids;
  }
  // Leaves out the seven leading branches, so the result can be compared directly with the order
  // of the project list.
  std::vector<std::uint64_t> treeOrder() const {
    std::vector<std::uint64_t> ids;
    for (TreeElement* node = tree.firstRoot(); node != nullptr; node = node->nextSibling) {
      if (node->id < 100) ids.push_back(node->id);
    }
    return ids;
  }
  void mark(ObjectId id) { tree.setMarked(tree.GetZweig(id, nullptr)); }

  // Declared before the state, which keeps a pointer to it, and so destroyed after it.
  ElementTree tree;
  EditorState state;
};

TEST(InstallationOrder, MovesTheMarkedInstallationAndItsTreeNode) {
  struct Row {
    const char* what;
    ObjectId marked;
    InstallationMove move;
    std::vector<ObjectId> expected;
  };
  const Row rows[] = {
      {"to the top", 3, InstallationMove::ToTop, {3, 1, 2}},
      {"one up", 2, InstallationMove::Up, {2, 1, 3}},
      {"one down", 1, InstallationMove::Down, {2, 1, 3}},
      {"to the bottom", 1, InstallationMove::ToBottom, {2, 3, 1}},
  };
  for (const Row& row : rows) {
    // Each row starts again from the order 1, 2, 3, so no move depends on the one before.
    Installations fresh;
    fresh.mark(row.marked);
    const std::uint32_t stamp = fresh.state.undoHistory->GetChangeStamp();
    MoveInstallation(fresh.state, row.move);
    EXPECT_EQ(fresh.order(), row.expected) << row.what;
    EXPECT_EQ(fresh.treeOrder(), std::vector<std::uint64_t>(row.expected.begin(), row.expected.end())) << row.what;
    // A move marks the project as changed but records no undo step, so it cannot be taken back
    // through the history.
    EXPECT_NE(fresh.state.undoHistory->GetChangeStamp(), stamp) << row.what;
    EXPECT_EQ(fresh.state.undoHistory->currentStep(), 0u) << row.what;
  }
}

TEST(InstallationOrder, NothingChangesAtTheEnds) {
  Installations fixture;
  ElementTree& tree = fixture.tree;
  EditorState& state = fixture.state;
  auto mark = [&](ObjectId id) { fixture.mark(id); };
  // Taken once for all the attempts below: a move that has nowhere to go must not mark the project
  // as changed.
  const std::uint32_t stamp = state.undoHistory->GetChangeStamp();
  mark(3);
  MoveInstallation(state, InstallationMove::Down);
  MoveInstallation(state, InstallationMove::ToBottom);
  mark(1);
  MoveInstallation(state, InstallationMove::Up);
  MoveInstallation(state, InstallationMove::ToTop);
  tree.setMarked(tree.GetZweig(100, nullptr));  // not an installation
  MoveInstallation(state, InstallationMove::ToBottom);
  EXPECT_EQ(fixture.order(), (std::vector<ObjectId>{1, 2, 3}));
  EXPECT_EQ(state.undoHistory->GetChangeStamp(), stamp);
}

// Case is folded by ignoring the bit 0x20, in which "a" and "A" differ, and so do 0xE4 and 0xC4. A
// blank is 0x20 itself and becomes 0, the same as the end of the text, so "Pumpe 2" compares equal
// to "Pumpe". Bytes count as unsigned, which puts 0xE4 after "b". Null is treated like an empty
// text.
TEST(CompareTextNoCase, FoldsCaseAndOrdersByMaskedBytes) {
  struct Row {
    const char* a;
    const char* b;
    int expected;
  };
  const Row rows[] = {
      {"abc", "ABD", -1},      {"ABD", "abc", 1},           {"Motor", "MOTOR", 0},
      {"", nullptr, 0},        {nullptr, nullptr, 0},       {"x", nullptr, 1},
      {nullptr, "x", -1},      {"Pumpe", "Pumpe 2", 0},      // a blank compares equal to the end
      {"Pumpe", "Pumpen", -1}, {"\xE4rger", "\xC4RGER", 0},  // Windows-1252 a-umlaut folds onto A-umlaut
      {"\xE4", "b", 1},
  };
  for (const Row& row : rows) {
    // The result is exactly -1, 0 or 1. The message replaces null pointers because a null text
    // must not be written to a stream.
    EXPECT_EQ(CompareTextNoCase(row.a, row.b), row.expected)
        << (row.a ? row.a : "(null)") << " / " << (row.b ? row.b : "(null)");
  }
}

}  // namespace
}  // namespace kd::test
