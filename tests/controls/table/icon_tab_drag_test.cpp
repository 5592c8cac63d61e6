// Drags between the table control and a tree on one window, through the
// program's drag manager: the tree at (300, 0), 200 x 200, beside the table
// (0, 0, 200 x 300); the line edit below them takes no drops. During a drag
// the mouse events go to the control that started it, as the grab of the
// pressed button sends them; their global position says where the cursor is.
#include <QTest>

#include "controls/input/t_baum.h"
#include "controls/table/icon_tab_test_support.h"

namespace kd::test {
namespace {

class IconTabDragTest : public IconTabTest {
 protected:
  IconTabDragTest() : tree(&window) {
    tree.setGeometry(300, 0, 200, 200);
    tree.show();
    fillNumbered(5);
    tab.OnDragOver = [this](TIconTab& sender, QWidget* source, int x, int y, DragState state, bool& accept) {
      EXPECT_EQ(&sender, &tab);
      tableCalls.push_back(word(state) + std::to_string(x) + " " + std::to_string(y));
      tableSources.push_back(source);
      accept = tableAccepts;
    };
    tab.OnDragDrop = [this](TIconTab&, QWidget* source, int x, int y) {
      tableCalls.push_back("drop " + std::to_string(x) + " " + std::to_string(y));
      tableSources.push_back(source);
    };
    settle();
  }

  static std::string word(DragState state) {
    return state == DragState::Enter ? "enter " : state == DragState::Move ? "move " : "leave ";
  }
  // A mouse event for receiver with the cursor at (x, y) of over.
  static void mouse(QWidget& receiver, QEvent::Type type, QWidget& over, int x, int y) {
    const QPoint global = over.mapToGlobal(QPoint(x, y));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(receiver.mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(&receiver, &event);
  }
  // A drag of the tree started on it and moved to (x, y) of the table's
  // client area; the tree's own press, move and the move there.
  void dragTreeOverTable(int x, int y) {
    tree.setDragDrop(true);
    mouse(tree, QEvent::MouseButtonPress, tree, 20, 20);
    mouse(tree, QEvent::MouseMove, tree, 20, 26);
    ASSERT_EQ(DragManager::instance().source(), &tree);
    mouse(tree, QEvent::MouseMove, tab, x + 2, y + 2);
  }

  TBaum tree;
  bool tableAccepts = true;
  std::vector<std::string> tableCalls;
  std::vector<QWidget*> tableSources;
};

TEST_F(IconTabDragTest, ATreeDragOverTheTableFiresOverThenDropWithTheTreeAsSource) {
  dragTreeOverTable(30, 40);
  mouse(tree, QEvent::MouseMove, tab, 52, 62);
  mouse(tree, QEvent::MouseButtonRelease, tab, 52, 62);
  // The drop follows a drag-over at the release point.
  EXPECT_EQ(tableCalls, (std::vector<std::string>{"enter 30 40", "move 50 60", "move 50 60", "drop 50 60"}));
  EXPECT_EQ(tableSources, std::vector<QWidget*>(4, &tree));
  EXPECT_FALSE(DragManager::instance().dragging());
}

TEST_F(IconTabDragTest, AnAcceptLeftFalseRefusesTheDrop) {
  tableAccepts = false;
  dragTreeOverTable(30, 40);
  mouse(tree, QEvent::MouseButtonRelease, tab, 32, 42);
  EXPECT_EQ(tableCalls, (std::vector<std::string>{"enter 30 40", "move 30 40", "leave 30 40"}));
  EXPECT_FALSE(DragManager::instance().dragging());
}

// A drag released over no registered target does nothing: no event, no
// selection anywhere.
TEST_F(IconTabDragTest, AReleaseOverNoTargetDoesNothing) {
  int selections = 0;
  tab.OnSelectCell = [&selections](TIconTab&, int, int) { ++selections; };
  tab.DragDrop = true;
  focusTab();
  QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(22, 29));
  EXPECT_EQ(selections, 1);
  mouse(tab, QEvent::MouseMove, tab, 22, 35);
  ASSERT_EQ(DragManager::instance().source(), &tab);
  mouse(tab, QEvent::MouseMove, other, 5, 5);
  mouse(tab, QEvent::MouseButtonRelease, other, 5, 5);
  EXPECT_FALSE(DragManager::instance().dragging());
  EXPECT_EQ(selections, 1);
  // Over the table itself the drag entered and left again.
  EXPECT_EQ(tableCalls, (std::vector<std::string>{"enter 20 33", "leave 3 403"}));
  EXPECT_EQ(tab.GetTabelle(0, false)->SelRow, 1);
  EXPECT_FALSE(tab.PressPending);
}

TEST_F(IconTabDragTest, ATableRowDragDropsOntoTheTreeWithTheTableAsSource) {
  std::vector<std::string> treeCalls;
  tree.setOnDragOver([&](TBaum& sender, QWidget* source, int x, int y, DragState state, bool& accept) {
    EXPECT_EQ(&sender, &tree);
    EXPECT_EQ(source, &tab);
    treeCalls.push_back(word(state) + std::to_string(x) + " " + std::to_string(y));
    accept = true;
  });
  tree.setOnDragDrop([&](TBaum&, QWidget* source, int x, int y) {
    EXPECT_EQ(source, &tab);
    treeCalls.push_back("drop " + std::to_string(x) + " " + std::to_string(y));
  });
  int started = 0;
  tab.OnStartDrag = [this, &started](TIconTab& sender) {
    EXPECT_EQ(&sender, &tab);
    EXPECT_FALSE(DragManager::instance().dragging());  // fires just before the drag begins
    ++started;
  };
  tab.DragDrop = true;
  focusTab();
  QTest::mousePress(&tab, Qt::LeftButton, Qt::NoModifier, QPoint(22, 29));
  mouse(tab, QEvent::MouseMove, tab, 26, 29);
  EXPECT_EQ(started, 1);
  // The table is a target of its own drag too (rows moved within it).
  EXPECT_EQ(tableCalls, std::vector<std::string>{"enter 24 27"});
  EXPECT_EQ(tableSources, std::vector<QWidget*>{&tab});
  mouse(tab, QEvent::MouseMove, tree, 40, 50);
  mouse(tab, QEvent::MouseButtonRelease, tree, 40, 50);
  EXPECT_EQ(treeCalls, (std::vector<std::string>{"enter 40 50", "move 40 50", "drop 40 50"}));
  EXPECT_EQ(tableCalls, (std::vector<std::string>{"enter 24 27", "leave 338 48"}));
  EXPECT_FALSE(DragManager::instance().dragging());
}

}  // namespace
}  // namespace kd::test
