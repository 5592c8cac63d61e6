// Mouse, keys and wheel on the tree: the click that gives the focus, exact
// nodes, the pop-up menu, double clicks, key moves with scrolling, wheel
// notches, the drag threshold and the drops the tree takes.
#include <QMenu>
#include <QScrollBar>

#include "tree_test_fixture.h"

namespace kd::test {
namespace {

class TreeInput : public TreeTest {
 protected:
  // Anlage (open) with A1 (closed, one child X) and the leaf A2.
  TreeInput() {
    root = tree.Add(nullptr, "Anlage", nullptr, 1, true);
    a1 = tree.Add(root, "A1", nullptr, 2, true);
    x = tree.Add(a1, "X", nullptr, 3, true);
    a2 = tree.Add(root, "A2", nullptr, 4, true);
    a1->open = false;
    tree.setOnSelect([this](TBaum&, TreeElement* e) { events.push_back("select " + std::string(e->name())); });
    tree.setOnOeffnen([this](TBaum&, TreeElement* e) { events.push_back("open " + std::string(e->name())); });
    tree.setOnDoppel([this](TBaum&, TreeElement* e) { events.push_back("doppel " + std::string(e->name())); });
    tree.setOnLoeschen([this](TBaum&, TreeElement* e) { events.push_back("loeschen " + std::string(e->name())); });
    showActive();
    paint();
  }
  TreeElement* root = nullptr;
  TreeElement* a1 = nullptr;
  TreeElement* x = nullptr;
  TreeElement* a2 = nullptr;
  std::vector<std::string> events;
};

TEST_F(TreeInput, ClickThatGivesTheFocusSelectsButDoesNotOpen) {
  ASSERT_FALSE(tree.hasFocus());
  click(45, 20);  // the label of A1
  EXPECT_TRUE(tree.hasFocus());
  EXPECT_EQ(tree.GetMarkiert(), a1);
  EXPECT_FALSE(a1->open);
  EXPECT_EQ(events, (std::vector<std::string>{"select A1"}));
  click(45, 20);
  EXPECT_TRUE(a1->open);
  EXPECT_EQ(events, (std::vector<std::string>{"select A1", "select A1", "open A1"}));
  click(45, 20);  // closing fires nothing but the selection
  EXPECT_FALSE(a1->open);
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(TreeInput, BoxOpensEvenOnTheFocusClick) {
  click(32, 20);
  EXPECT_TRUE(a1->open);
  EXPECT_EQ(events, (std::vector<std::string>{"select A1", "open A1"}));
}

TEST_F(TreeInput, ExactNodesToggleOnlyOnTheBox) {
  tree.SetGenau(a1, true);
  click(45, 20);
  click(45, 20);
  EXPECT_FALSE(a1->open);
  click(39, 20);  // left of PosX + 10
  EXPECT_TRUE(a1->open);
  click(39, 20);
  EXPECT_FALSE(a1->open);
}

TEST_F(TreeInput, ClickBesideNodesChangesNothing) {
  click(150, 80);
  EXPECT_EQ(tree.GetMarkiert(), nullptr);
  EXPECT_TRUE(events.empty());
}

TEST_F(TreeInput, RightClickSelectsOnPressAndOpensThePopupOnRelease) {
  QMenu menu;
  menu.addAction("Eigenschaften");
  tree.setPopupMenu(&menu);
  move(35, 33);
  mouse(QEvent::MouseButtonPress, Qt::RightButton, 35, 33);
  EXPECT_EQ(events, (std::vector<std::string>{"select A2"}));
  EXPECT_FALSE(menu.isVisible());
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, 35, 33);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.property(TBaum::kPopupComponent).value<QObject*>(), &tree);
  menu.hide();
}

TEST_F(TreeInput, DoubleClickFiresOnDoppelExceptOnTheBoxOfAParent) {
  click(45, 20);
  mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 40, 20);  // x <= PosX + 10
  EXPECT_EQ(events, (std::vector<std::string>{"select A1"}));
  mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 45, 20);
  EXPECT_EQ(events.back(), "doppel A1");
}

TEST_F(TreeInput, KeysMoveTheSelectionThroughShownNodes) {
  a1->open = true;
  paint();
  struct Step {
    int key;
    TreeElement* expected;
  };
  tree.SetMarkiert(root);
  const Step steps[] = {{Qt::Key_Down, a1}, {Qt::Key_Down, x}, {Qt::Key_Down, a2}, {Qt::Key_Down, a2},
                        {Qt::Key_Up, x},    {Qt::Key_Up, a1},  {Qt::Key_Up, root}, {Qt::Key_Up, root}};
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(tree.GetMarkiert(), s.expected) << s.key;
  }
  EXPECT_TRUE(events.empty());  // key moves fire no OnSelect
  EXPECT_EQ(tree.vPos(), 0);
}

TEST_F(TreeInput, DownSkipsTheChildrenOfAClosedNode) {
  tree.SetMarkiert(a1);
  key(Qt::Key_Down);
  EXPECT_EQ(tree.GetMarkiert(), a2);
}

TEST_F(TreeInput, LeftRightReturnAndDeleteActOnTheSelection) {
  key(Qt::Key_Right);  // no selection: nothing
  EXPECT_FALSE(a1->open);
  tree.SetMarkiert(a1);
  key(Qt::Key_Right);
  EXPECT_TRUE(a1->open);
  key(Qt::Key_Right);
  key(Qt::Key_Left);
  EXPECT_FALSE(a1->open);
  key(Qt::Key_Return);
  key(Qt::Key_Delete);
  key(Qt::Key_Tab);
  EXPECT_EQ(events, (std::vector<std::string>{"open A1", "doppel A1", "loeschen A1"}));
}

TEST_F(TreeInput, KeyMoveScrollsTheSelectionIntoView) {
  tree.Delete(nullptr);
  for (int i = 0; i < 20; ++i) tree.Add(nullptr, "Knoten", nullptr, i, true);
  paint();
  int clientBottom = tree.clientHeight();
  TreeElement* last = tree.GetZweig(6, nullptr);  // row 5 + 6 * 13 = 83
  tree.SetMarkiert(last);
  EXPECT_EQ(tree.vPos(), 0);
  key(Qt::Key_Down);  // onto row 96, below the client area
  EXPECT_EQ(tree.vPos(), 96 + 13 - clientBottom);
  EXPECT_EQ(tree.verticalBar()->value(), tree.vPos());
}

TEST_F(TreeInput, WheelScrollsOneRowPerNotchAndIgnoresOtherDeltas) {
  wheel(-120);  // no vertical bar: nothing
  EXPECT_EQ(tree.vPos(), 0);
  tree.Delete(nullptr);
  for (int i = 0; i < 20; ++i) tree.Add(nullptr, "Knoten", nullptr, i, true);
  ASSERT_GT(tree.vMax(), 13);
  wheel(-240);
  EXPECT_EQ(tree.vPos(), 0);
  wheel(-120);
  EXPECT_EQ(tree.vPos(), 13);
  EXPECT_EQ(tree.verticalBar()->value(), 13);
  EXPECT_FALSE(tree.hoverValid());
  wheel(120);
  wheel(120);
  EXPECT_EQ(tree.vPos(), 0);
}

TEST_F(TreeInput, DragStartsOnlyWithDragDropAndAfterTheMouseMoved) {
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 45, 20);
  EXPECT_FALSE(tree.dragPending());
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 45, 20);
  tree.setDragDrop(true);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 150, 80);  // over no node too
  EXPECT_TRUE(tree.dragPending());
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 150, 80);
  EXPECT_FALSE(tree.dragPending());
  // Three pixels along each axis are not enough; four along one are, and the
  // tree itself is the drag's source until the release.
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 45, 20);
  mouse(QEvent::MouseMove, Qt::LeftButton, 48, 23);
  EXPECT_FALSE(DragManager::instance().dragging());
  mouse(QEvent::MouseMove, Qt::LeftButton, 45, 24);
  EXPECT_FALSE(tree.dragPending());
  EXPECT_TRUE(DragManager::instance().dragging());
  EXPECT_EQ(DragManager::instance().source(), &tree);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 45, 24);
  EXPECT_FALSE(DragManager::instance().dragging());
}

TEST_F(TreeInput, TakesADropThroughItsEventsWithTheSource) {
  QWidget source;
  std::vector<std::string> calls;
  tree.setOnDragOver([&](TBaum& sender, QWidget* from, int x, int y, DragState state, bool& accept) {
    EXPECT_EQ(&sender, &tree);
    EXPECT_EQ(from, &source);
    calls.push_back((state == DragState::Enter ? "enter " : "over ") + std::to_string(x) + " " + std::to_string(y));
    accept = true;
  });
  tree.setOnDragDrop([&](TBaum&, QWidget* from, int x, int y) {
    EXPECT_EQ(from, &source);
    calls.push_back("drop " + std::to_string(x) + " " + std::to_string(y));
  });
  DragManager::instance().beginDrag(source, tree.mapToGlobal(QPoint(30, 40)));
  // The release reaches the tree as the window system would send it there.
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 30, 40);
  // Asked once more at the release point, right before the drop.
  EXPECT_EQ(calls, (std::vector<std::string>{"enter 30 40", "over 30 40", "drop 30 40"}));
}

}  // namespace
}  // namespace kd::test
