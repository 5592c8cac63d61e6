// The tree as the search panel's client: binding on focus, the walk with its
// wrap-around, exact and begins-with hits, opening the hit's branches, and
// the not-found beep with the longest partial match.
#include <cctype>
#include <cstring>

#include "support/scripted_ui_services.h"
#include "tree_test_fixture.h"

namespace kd::test {
namespace {

// A panel that compares case-insensitively, as the real one does with its
// case button up.
class FakeSearchPanel final : public SearchContract {
 public:
  void Set_Suche(const void* client, SearchCallback callback) override {
    bound = client;
    this->callback = std::move(callback);
    ++bindings;
  }
  void Forget(const void* client) override {
    if (bound == client) {
      bound = nullptr;
      callback = nullptr;
    }
  }
  bool GetVon() const override { return searchOn; }
  int Vergleich(const char* text) override {
    compared.push_back(text != nullptr ? text : "(null)");
    if (text == nullptr) return 0;
    std::size_t n = 0;
    while (n < search.size() && text[n] != '\0' &&
           std::tolower(static_cast<unsigned char>(search[n])) == std::tolower(static_cast<unsigned char>(text[n])))
      ++n;
    if (n == search.size() && text[n] == '\0') return static_cast<int>(0x80000000u | n);
    if (n == search.size()) return static_cast<int>(0x40000000u | n);
    return static_cast<int>(n);
  }
  void NotFund(int n) override { notFound.push_back(n); }

  void run(bool on) {
    searchOn = on;
    callback(0);
  }

  const void* bound = nullptr;
  SearchCallback callback;
  int bindings = 0;
  bool searchOn = false;
  std::string search;
  std::vector<std::string> compared;
  std::vector<int> notFound;
};

class TreeSearch : public TreeTest {
 protected:
  // Anlage with the closed branch Klemmleisten (X1, X2) and the leaf Kabel.
  TreeSearch() {
    root = tree.Add(nullptr, "Anlage", nullptr, 1, true);
    strips = tree.Add(root, "Klemmleisten", nullptr, 2, true);
    x1 = tree.Add(strips, "X1", nullptr, 3, true);
    x2 = tree.Add(strips, "X2", nullptr, 4, true);
    cable = tree.Add(root, "Kabel", nullptr, 5, true);
    strips->open = false;
    tree.setSuchelement(&panel);
    tree.setOnSelect([this](TBaum&, TreeElement*) { ++selects; });
    showActive();
    tree.setFocus();
    QApplication::processEvents();
    paint();
  }
  // The panel is a member of this fixture and dies before the tree of the
  // base: unbind it while it still lives.
  ~TreeSearch() override { tree.setSuchelement(nullptr); }
  ScriptedUiServices ui;
  FakeSearchPanel panel;
  TreeElement* root = nullptr;
  TreeElement* strips = nullptr;
  TreeElement* x1 = nullptr;
  TreeElement* x2 = nullptr;
  TreeElement* cable = nullptr;
  int selects = 0;
};

TEST_F(TreeSearch, FocusBindsTheTreeToItsSearchPanel) {
  EXPECT_EQ(panel.bound, &tree);
  ASSERT_TRUE(panel.callback);
}

TEST_F(TreeSearch, ExactMatchInAClosedBranchIsSelectedAndItsBranchOpened) {
  panel.search = "x2";
  panel.run(false);
  EXPECT_EQ(tree.GetMarkiert(), x2);
  EXPECT_TRUE(strips->open);
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(panel.compared, (std::vector<std::string>{"Anlage", "Klemmleisten", "X1", "X2"}));
  EXPECT_TRUE(ui.beeps().empty());
}

TEST_F(TreeSearch, FirstBeginsWithHitWinsUnlessAnExactOneFollows) {
  panel.search = "k";
  panel.run(false);
  EXPECT_EQ(tree.GetMarkiert(), strips);
  EXPECT_EQ(panel.compared.size(), 5u);  // the walk goes on after a candidate
  panel.search = "kabel";
  panel.run(false);
  EXPECT_EQ(tree.GetMarkiert(), cable);
}

TEST_F(TreeSearch, SearchingOnWrapsToTheFirstRoot) {
  tree.SetMarkiert(x1);
  panel.search = "anl";
  panel.compared.clear();
  panel.run(true);
  EXPECT_EQ(tree.GetMarkiert(), root);
  // The wrap runs up to the start node, so the selection is compared last.
  EXPECT_EQ(panel.compared, (std::vector<std::string>{"X2", "Kabel", "Anlage", "Klemmleisten", "X1"}));
}

TEST_F(TreeSearch, SearchingOnFromTheLastNodeFindsNothing) {
  tree.SetMarkiert(cable);
  panel.search = "kabel";
  panel.run(true);
  EXPECT_TRUE(panel.compared.empty());
  EXPECT_EQ(ui.beeps(), (std::vector<unsigned>{0}));
  EXPECT_EQ(panel.notFound, (std::vector<int>{0}));
  EXPECT_EQ(tree.GetMarkiert(), cable);
}

TEST_F(TreeSearch, NoMatchBeepsAndReportsTheLongestPartialMatch) {
  panel.search = "klemmx";
  panel.run(false);
  EXPECT_EQ(ui.beeps().size(), 1u);
  EXPECT_EQ(panel.notFound, (std::vector<int>{5}));
  EXPECT_EQ(tree.GetMarkiert(), nullptr);
  EXPECT_FALSE(strips->open);
}

TEST_F(TreeSearch, OtherCodesOnlyRepaintAndEmptyTreeStops) {
  int before = TBaum::searchGeneration();
  panel.callback(2);
  EXPECT_EQ(TBaum::searchGeneration(), before);
  EXPECT_TRUE(panel.compared.empty());
  tree.Delete(nullptr);
  panel.run(false);
  EXPECT_EQ(TBaum::searchGeneration(), before + 1);
  EXPECT_TRUE(panel.compared.empty());
  EXPECT_TRUE(ui.beeps().empty());
}

TEST_F(TreeSearch, HitBelowTheViewIsScrolledUp) {
  tree.Delete(nullptr);
  for (int i = 0; i < 30; ++i) tree.Add(nullptr, i == 20 ? "Ziel" : "Knoten", nullptr, i, true);
  paint();
  panel.search = "ziel";
  panel.run(false);
  // Row top 5 + 20 * 13 = 265; 265 + 26 + bar size - 100.
  EXPECT_EQ(tree.vPos(), 265 + 26 + tree.barSize() - 100);
}

TEST_F(TreeSearch, DestroyedTreeDropsItsBinding) {
  auto other = std::make_unique<TBaum>();
  other->setSuchelement(&panel);
  panel.Set_Suche(other.get(), [](char) {});
  other.reset();
  EXPECT_EQ(panel.bound, nullptr);
}

}  // namespace
}  // namespace kd::test
