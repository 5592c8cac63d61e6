// The tree's node store: adding, inserting, deleting, moving, searching by
// ID, data and name, names copied or borrowed, and the selection.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tree_test_fixture.h"

namespace kd::test {
namespace {

using TreeNodes = TreeTest;

TEST_F(TreeNodes, AddAppendsAsLastChildWithDefaultOpenState) {
  TreeElement* root = tree.Add(nullptr, "Anlage", nullptr, 7, true);
  // The default is read when a node is added, so the root made before this line stays open and
  // only the later nodes start closed.
  tree.setDefaultOffen(false);
  TreeElement* a = tree.Add(root, "A", nullptr, 8, true);
  TreeElement* b = tree.Add(root, "B", nullptr, 9, true);
  EXPECT_EQ(names(root), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(root->open);
  EXPECT_FALSE(b->open);
  EXPECT_EQ(a->parent, root);
  EXPECT_EQ(tree.GetLastInsert(), b);
  EXPECT_EQ(tree.GetWurzel(), root);
  // Positions stay 0 until the tree is painted; tests that need real coordinates call paint()
  // first.
  EXPECT_EQ(tree.posX(b), 0);
  EXPECT_EQ(tree.posY(b), 0);
}

TEST_F(TreeNodes, InsertPutsNodeAtPositionOrLast) {
  struct Case {
    int position;
    std::vector<std::string> expected;
  };
  // The parent has three children, so 3 is the position just behind the last one. A negative
  // position and one far past the end also append, they are not refused.
  const Case cases[] = {
      {0, {"neu", "a", "b", "c"}}, {1, {"a", "neu", "b", "c"}},  {2, {"a", "b", "neu", "c"}},
      {3, {"a", "b", "c", "neu"}}, {-1, {"a", "b", "c", "neu"}}, {99, {"a", "b", "c", "neu"}},
  };
  for (const Case& c : cases) {
    // Delete with a null node empties the whole tree, so each case starts from the same three
    // children.
    tree.Delete(nullptr);
    TreeElement* parent = tree.Add(nullptr, "p", nullptr, 0, true);
    for (const char* n : {"a", "b", "c"}) tree.Add(parent, n, nullptr, 0, true);
    TreeElement* inserted = tree.Insert(parent, c.position, "neu", nullptr, 0, true);
    EXPECT_EQ(names(parent), c.expected) << "position " << c.position;
    EXPECT_EQ(tree.GetLastInsert(), inserted);
    EXPECT_EQ(inserted->parent, parent);
  }
}

TEST_F(TreeNodes, CopiedNameIsCutTo300CharactersBorrowedNameIsShownWhole) {
  // One character more than a copied name may hold, so the cut shows.
  const std::string longName(301, 'x');
  TreeElement* copied = tree.Add(nullptr, longName.c_str(), nullptr, 0, true);
  TreeElement* borrowed = tree.Add(nullptr, longName.c_str(), nullptr, 0, false);
  EXPECT_EQ(std::string(copied->name()), std::string(300, 'x'));
  // Both sides are const char pointers, so this compares addresses: the borrowed name is the
  // caller's own buffer, which must therefore live as long as the node uses it.
  EXPECT_EQ(borrowed->name(), longName.c_str());
  EXPECT_TRUE(tree.ownsName(copied));
  EXPECT_FALSE(tree.ownsName(borrowed));
  TreeElement* unnamed = tree.Add(nullptr, nullptr, nullptr, 0, true);
  EXPECT_STREQ(unnamed->name(), "");
  paint();
  // A node without a name reads as an empty string but is drawn as "[]".
  EXPECT_EQ(texts(), (std::vector<std::string>{std::string(300, 'x'), longName, "[]"}));
}

TEST_F(TreeNodes, SetDatenNameCopiesIntoOwnedNamesAndRepointsBorrowedOnes) {
  char text[] = "Blatt";
  TreeElement* owned = tree.Add(nullptr, "alt", nullptr, 0, true);
  TreeElement* borrowed = tree.Add(nullptr, "alt", nullptr, 0, false);
  tree.SetDatenName(owned, text);
  tree.SetDatenName(borrowed, text);
  // Changing the buffer after both calls tells the two kinds apart: the owned name keeps its copy
  // "Blatt", while the borrowed one points at the buffer and reads "Platt".
  text[0] = 'P';
  EXPECT_STREQ(owned->name(), "Blatt");
  EXPECT_STREQ(borrowed->name(), "Platt");
  // A null text leaves an owned name as it is rather than emptying it.
  tree.SetDatenName(owned, nullptr);
  EXPECT_STREQ(owned->name(), "Blatt");
}

TEST_F(TreeNodes, DeletingNodesClearsSelectionLastInsertAndHover) {
  TreeElement* root = tree.Add(nullptr, "r", nullptr, 0, true);
  TreeElement* child = tree.Add(root, "c", nullptr, 0, true);
  TreeElement* grandchild = tree.Add(child, "g", nullptr, 0, true);
  paint();
  tree.SetMarkiert(child);
  // The node's position comes from the last painting, so paint() has to run before it; one pixel
  // further in lies on the node itself.
  move(tree.posX(grandchild) + 1, tree.posY(grandchild) + 1);
  ASSERT_EQ(tree.hoverNode(), grandchild);
  // The selection sits on the deleted node, the last insert and the hover on its child. All three
  // must be cleared, since pointers into any part of the freed subtree would dangle.
  tree.Delete(child);
  EXPECT_EQ(tree.GetMarkiert(), nullptr);
  EXPECT_EQ(tree.GetLastInsert(), nullptr);
  EXPECT_EQ(tree.hoverNode(), nullptr);
  EXPECT_FALSE(tree.hoverValid());
  EXPECT_EQ(root->firstChild, nullptr);
  EXPECT_EQ(tree.nodeCount(), 1);
  tree.Delete(nullptr);
  EXPECT_EQ(tree.GetWurzel(), nullptr);
  EXPECT_EQ(tree.nodeCount(), 0);
}

TEST_F(TreeNodes, DelOfAListHeadFreesItAndAllFollowingSiblings) {
  TreeElement* root = tree.Add(nullptr, "r", nullptr, 0, true);
  TreeElement* a = tree.Add(root, "a", nullptr, 0, true);
  tree.Add(a, "a1", nullptr, 0, true);
  TreeElement* b = tree.Add(root, "b", nullptr, 0, true);
  tree.Add(root, "c", nullptr, 0, true);
  // With true only this node goes, together with its subtree, and its siblings are linked up
  // again.
  tree.Del(b, true);
  EXPECT_EQ(names(root), (std::vector<std::string>{"a", "c"}));
  // With false the node takes all following siblings along: a, its child a1 and c are freed, and
  // of four nodes only the root is left.
  tree.Del(a, false);
  EXPECT_EQ(root->firstChild, nullptr);
  EXPECT_EQ(tree.nodeCount(), 1);
}

TEST_F(TreeNodes, MoveZweigRelinksAmongSiblingsOrUnderNewParent) {
  TreeElement* only = tree.Add(nullptr, "r", nullptr, 0, true);
  // A null target means moving among the node's own siblings. A single root has none, so it must
  // come back as the root and must not end up linked to itself.
  tree.MoveZweig(only, 0, nullptr);
  EXPECT_EQ(tree.GetWurzel(), only);
  EXPECT_EQ(only->nextSibling, nullptr);

  TreeElement* a = tree.Add(only, "a", nullptr, 0, true);
  tree.Add(only, "b", nullptr, 0, true);
  TreeElement* c = tree.Add(only, "c", nullptr, 0, true);
  tree.MoveZweig(c, 0, nullptr);
  EXPECT_EQ(names(only), (std::vector<std::string>{"c", "a", "b"}));
  // As with Insert(), -1 stands for the last place.
  tree.MoveZweig(c, -1, nullptr);
  EXPECT_EQ(names(only), (std::vector<std::string>{"a", "b", "c"}));
  // With a target the node becomes that node's child, so it leaves its old list and its parent
  // pointer changes.
  tree.MoveZweig(c, 0, a);
  EXPECT_EQ(names(only), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(a), (std::vector<std::string>{"c"}));
  EXPECT_EQ(c->parent, a);
  tree.MoveZweig(nullptr, 0, a);  // ignored
  EXPECT_EQ(names(a), (std::vector<std::string>{"c"}));
}

TEST_F(TreeNodes, MoveZweigIntoTheNodesOwnSubtreeIsRefused) {
  // Regression: moving a node below itself unlinked it into its own subtree,
  // detaching the branch, and the root could become null. Now such a move
  // changes nothing.
  TreeElement* a = tree.Add(nullptr, "a", nullptr, 0, true);
  TreeElement* b = tree.Add(a, "b", nullptr, 0, true);
  TreeElement* c = tree.Add(b, "c", nullptr, 0, true);
  // The three targets cover a deeper descendant, a direct child and the node itself.
  for (TreeElement* target : {c, b, a}) {
    tree.MoveZweig(a, 0, target);
    EXPECT_EQ(tree.GetWurzel(), a) << target->name();
    EXPECT_EQ(a->parent, nullptr) << target->name();
    EXPECT_EQ(names(a), std::vector<std::string>{"b"}) << target->name();
    EXPECT_EQ(names(b), std::vector<std::string>{"c"}) << target->name();
    EXPECT_EQ(tree.nodeCount(), 3) << target->name();
  }
}

TEST_F(TreeNodes, GetZweigSearchesStartItsFollowingSiblingsAndAllDescendants) {
  int record = 0;
  TreeElement* r1 = tree.Add(nullptr, "r1", nullptr, 1, true);
  TreeElement* r2 = tree.Add(nullptr, "r2", nullptr, 2, true);
  // A closed node hides its children on screen only; the searches below must still find the one
  // inside it.
  r2->open = false;
  TreeElement* hidden = tree.Add(r2, "tief", &record, 42, true);
  // All bits set is the 64-bit form of -1, the ID that the lookups with a null argument search
  // for.
  TreeElement* unnamed = tree.Add(nullptr, nullptr, nullptr, ~std::uint64_t{0}, false);
  EXPECT_EQ(tree.GetZweig(42, nullptr), hidden);
  // The search runs forward from its start, so r1, which stands before r2, is not found.
  EXPECT_EQ(tree.GetZweig(1, r2), nullptr);
  EXPECT_EQ(tree.GetZweig(2, r1), r2);
  EXPECT_EQ(tree.GetZweigByData(&record), hidden);
  EXPECT_EQ(tree.GetZweigByName("tief"), hidden);
  EXPECT_EQ(tree.GetZweigByName("Tief"), nullptr);
  EXPECT_EQ(tree.GetZweigByName(""), nullptr);       // a node without a name never matches
  EXPECT_EQ(tree.GetZweigByName(nullptr), unnamed);  // null looks for the ID -1
  // The nodes r1 and r2 carry null data too. Comparing the pointers would return r1, so this
  // result shows that null is turned into the search for the ID -1.
  EXPECT_EQ(tree.GetZweigByData(nullptr), unnamed);
}

// GetZweig answers from the tree's ID index; whatever the nodes went
// through, it finds what a walk in pre-order from the start finds. IDs
// repeat (also more often than the index weighs), nodes are inserted at
// positions, moved, renumbered and deleted with their subtrees.
TEST_F(TreeNodes, GetZweigAgreesWithThePreOrderWalkAfterEveryChange) {
  // The seed is fixed so that a failing step comes up again in the next run.
  std::mt19937 random(20261215);
  std::vector<TreeElement*> nodes;
  // On an empty tree this yields null, so the operations are also called with null nodes.
  const auto pick = [&]() -> TreeElement* { return nodes.empty() ? nullptr : nodes[random() % nodes.size()]; };
  // The list is rebuilt from the tree's links after every change, because a deletion frees an
  // unknown number of nodes and pick() must not hand out a freed one.
  const auto collect = [&] {
    nodes.clear();
    for (TreeElement* node = tree.GetWurzel(); node != nullptr;) {
      nodes.push_back(node);
      if (node->firstChild != nullptr) {
        node = node->firstChild;
        continue;
      }
      while (node != nullptr && node->nextSibling == nullptr) node = node->parent;
      if (node != nullptr) node = node->nextSibling;
    }
  };
  for (int step = 0; step < 1500; ++step) {
    // IDs 0..5 are common, 7 piles up past the index's candidate limit.
    const std::uint64_t id = random() % 4 == 0 ? 7 : random() % 6;
    switch (random() % 10) {
      case 0:
      case 1:
      case 2:
        tree.Add(random() % 5 == 0 ? nullptr : pick(), "n", nullptr, id, true);
        break;
      case 3:
        tree.Insert(pick(), static_cast<int>(random() % 4), "i", nullptr, id, true);
        break;
      case 4:
        // Deletions are made rarer than additions so that the tree can grow between them.
        if (random() % 3 == 0) tree.Delete(pick());
        break;
      case 5:
        tree.MoveZweig(pick(), static_cast<int>(random() % 4), random() % 2 == 0 ? nullptr : pick());
        break;
      case 6:
        tree.SetDatenID(pick(), id);
        break;
      case 7:
        // Del() is not to be called with null here. The second pick() draws another node, but from
        // the same unchanged list, so it cannot be null either.
        if (random() % 4 == 0 && pick() != nullptr) tree.Del(pick(), random() % 2 == 0);
        break;
      case 8:
        // This empties the tree in about one step out of 2000, so a given run may well do without
        // it.
        if (random() % 200 == 0) tree.Delete(nullptr);
        break;
      default:
        break;
    }
    collect();
    for (int probe = 0; probe < 4; ++probe) {
      TreeElement* start = random() % 3 == 0 ? nullptr : pick();
      // IDs 0 to 5 and 7 are given out but 6 never is, so some probes also check that a missing ID
      // yields null.
      const std::uint64_t wanted = random() % 4 == 0 ? 7 : random() % 7;
      // SuchZweig() walks the links without the index and serves as the reference. It needs a real
      // start node, so null is replaced by the root, whereas GetZweig() receives the null itself.
      ASSERT_EQ(tree.GetZweig(wanted, start),
                tree.SuchZweig(start != nullptr ? start : tree.GetWurzel(), wanted, nullptr, nullptr))
          << "step " << step << ", ID " << wanted;
    }
  }
  // A start from another tree is walked from there.
  TBaum other;
  // The main tree may well hold nodes with ID 4 after the random steps, so an answer taken from
  // its index would be a different node from the one expected.
  TreeElement* foreign = other.Add(nullptr, "f", nullptr, 3, true);
  other.Add(foreign, "g", nullptr, 4, true);
  EXPECT_EQ(tree.GetZweig(4, foreign), foreign->firstChild);
}

TEST_F(TreeNodes, GetZweigFindsANodeUnderTheIdItWasGivenLast) {
  TreeElement* root = tree.Add(nullptr, "r", nullptr, 1, true);
  TreeElement* child = tree.Add(root, "c", nullptr, 2, true);
  tree.SetDatenID(child, 9);
  // Renumbering must take the node out from under its old ID as well as enter it under the new
  // one.
  EXPECT_EQ(tree.GetZweig(2, nullptr), nullptr);
  EXPECT_EQ(tree.GetZweig(9, nullptr), child);
  EXPECT_EQ(tree.GetZweig(9, root), child);
  tree.Delete(child);
  // The index must drop a deleted node at once, otherwise this would return a freed pointer.
  EXPECT_EQ(tree.GetZweig(9, nullptr), nullptr);
  tree.Delete(nullptr);
  EXPECT_EQ(tree.GetZweig(1, nullptr), nullptr);
}

TEST_F(TreeNodes, SetMarkiertAcceptsOnlyNodesOfThisTree) {
  TBaum other;
  TreeElement* foreign = other.Add(nullptr, "fremd", nullptr, 0, true);
  TreeElement* own = tree.Add(nullptr, "eigen", nullptr, 0, true);
  int selects = 0;
  tree.setOnSelect([&](TBaum&, TreeElement*) { ++selects; });
  tree.SetMarkiert(own);
  EXPECT_EQ(tree.GetMarkiert(), own);
  // A node of another tree is not merely ignored: it clears the selection that was there.
  tree.SetMarkiert(foreign);
  EXPECT_EQ(tree.GetMarkiert(), nullptr);
  // Selecting from code does not fire OnSelect.
  EXPECT_EQ(selects, 0);
}

TEST_F(TreeNodes, SettersIgnoreNullNodes) {
  // There is nothing to check after these four calls except that they return.
  tree.SetDatenID(nullptr, 5);
  tree.SetGenau(nullptr, true);
  tree.SetRegion(nullptr, true);
  tree.SetIconIndex(nullptr, 2);
  TreeElement* e = tree.Add(nullptr, "e", nullptr, 0, true);
  // The value needs more than 32 bits; cut to 32 it would read back as 1.
  tree.SetDatenID(e, 0x1'0000'0001);
  tree.SetGenau(e, true);
  tree.SetRegion(e, true);
  EXPECT_EQ(e->id, 0x1'0000'0001u);
  EXPECT_TRUE(e->exact);
  EXPECT_TRUE(e->region);
  // Both start at 9 so that the zeros must have been written by the call; the node has not been
  // painted yet.
  int x = 9;
  int y = 9;
  tree.GetElementXY(e, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(TreeNodes, ModelDrivesTheControlThroughTheTreeInterface) {
  // Every change goes through the interface, as a caller that does not know the concrete control
  // would make it.
  TreeControl& control = tree;
  TreeElement* installation = control.Add(nullptr, "Anlage", nullptr, 1, true);
  // The byte E4 is the Windows-1252 "ä". The escape ends before the t, which is no hexadecimal
  // digit.
  for (const char* branch : {"Sammelschienen", "Klemmleisten", "Bl\xE4tter"})
    control.Add(installation, branch, nullptr, 0, true);
  control.SetUpdate(false);
  EXPECT_FALSE(tree.updateOn());
  control.SetUpdate(true);
  // Third in the sibling chain, so the order of adding is kept, and the name's byte comes through
  // unconverted.
  EXPECT_STREQ(installation->firstChild->nextSibling->nextSibling->name(), "Bl\xE4tter");
  control.Delete(nullptr);
  EXPECT_EQ(control.GetZweig(1, nullptr), nullptr);
}

}  // namespace
}  // namespace kd::test
