// The command registry's rules for features (each serves its own names, so
// the order they are added in changes nothing; a handler may wait for what
// it needs) and the window's features under those rules.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/geometry_hooks.h"
#include "mainwindow/shell/command_table.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Declares some names and binds others.
class FakeFeature final : public CommandFeature {
 public:
  FakeFeature(std::vector<std::string_view> declared, std::vector<std::string> bound)
      : m_declared(std::move(declared)), m_bound(std::move(bound)) {}
  std::vector<std::string_view> commandNames() const override { return m_declared; }
  void bindCommands(CommandBindings& bindings) override {
    for (const std::string& name : m_bound) bindings.bind(name, [](const CommandSender&) {});
  }

 private:
  std::vector<std::string_view> m_declared;
  std::vector<std::string> m_bound;
};

TEST(CommandBindingsTest, AFeatureServesExactlyTheNamesItDeclaresAndNoOtherFeatureDoes) {
  CommandBindings bindings;
  FakeFeature first({"A", "B"}, {"A", "B"});
  bindings.add(first);
  EXPECT_EQ(bindings.ownerOf("A"), &first);
  EXPECT_EQ(bindings.ownerOf("B"), &first);
  EXPECT_EQ(bindings.ownerOf("C"), nullptr);

  struct Case {
    const char* what;
    std::vector<std::string_view> declared;
    std::vector<std::string> bound;
  };
  const std::vector<Case> refused{
      {"a name another feature serves", {"B", "C"}, {"B", "C"}},
      {"a name bound but not declared", {"C"}, {"C", "D"}},
      {"a name declared but not bound", {"C", "D"}, {"C"}},
  };
  for (const Case& row : refused) {
    FakeFeature feature(row.declared, row.bound);
    EXPECT_THROW(bindings.add(feature), std::logic_error) << row.what;
    // The first feature keeps what it serves.
    EXPECT_EQ(bindings.ownerOf("B"), &first) << row.what;
  }
  // Binding names outside add() (a test's spy) replaces handlers, not owners.
  bindings.bind("A", [](const CommandSender&) {});
  EXPECT_EQ(bindings.ownerOf("A"), &first);
}

TEST(CommandBindingsTest, AHandlerWaitsUntilWhatItNeedsHasCome) {
  CommandBindings bindings;
  bool ready = false;
  int calls = 0;
  bindings.bind("W", [&calls](const CommandSender&) { ++calls; }, [&ready] { return ready; });
  EXPECT_FALSE(bindings.isBound("W"));
  EXPECT_FALSE(bindings.invoke("W", CommandSender{}));
  EXPECT_TRUE(bindings.names().empty());
  ready = true;
  EXPECT_TRUE(bindings.isBound("W"));
  EXPECT_TRUE(bindings.invoke("W", CommandSender{}));
  EXPECT_EQ(calls, 1);
  // Once it has come, the command stays (its items do not come and go).
  ready = false;
  EXPECT_TRUE(bindings.isBound("W"));
  EXPECT_EQ(bindings.names(), std::vector<std::string>{"W"});
}

class CommandFeaturesWindowTest : public ::testing::Test {
 protected:
  CommandFeaturesWindowTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installGeometryHooks(window.editor(), window.textMetrics(), {});
  }

  test::ScriptedUiServices services;
  Form1 window;
};

TEST_F(CommandFeaturesWindowTest, EveryItemHasOneOwnerWhateverOrderTheFeaturesAreAddedIn) {
  std::map<std::string, const CommandFeature*> owners;
  for (const std::string& name : tableHandlerNames()) owners[name] = window.bindings().ownerOf(name);
  for (QAction* item : window.items()) {
    const std::string handler = item->property("handler").toByteArray().toStdString();
    if (!handler.empty()) owners[handler] = window.bindings().ownerOf(handler);
  }
  for (const auto& [name, owner] : owners) EXPECT_NE(owner, nullptr) << name;

  const std::vector<CommandFeature*> made = window.commandFeatures();
  std::vector<std::vector<CommandFeature*>> orders{std::vector<CommandFeature*>(made.rbegin(), made.rend())};
  std::mt19937 random(77);
  for (int round = 0; round < 4; ++round) {
    orders.push_back(made);
    std::shuffle(orders.back().begin(), orders.back().end(), random);
  }
  for (const std::vector<CommandFeature*>& order : orders) {
    CommandBindings fresh;
    for (CommandFeature* feature : order) ASSERT_NO_THROW(fresh.add(*feature));
    for (const auto& [name, owner] : owners) {
      EXPECT_EQ(fresh.ownerOf(name), owner) << name;
    }
  }
}

// Regression: the tab menu's three closing items share a handler that chose
// its scope by comparing the clicked item's caption, so a changed caption
// made "Alle Blätter schließen" close the selected tab only. The item's own
// command decides: with every caption alike it still closes all tabs.
TEST_F(CommandFeaturesWindowTest, TabMenuClosingItemsActByTheirCommandNotTheirCaption) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EditorState& state = window.editor();
  state.ToolButton4Click();
  state.ToolButton4Click();
  ASSERT_EQ(window.Tab->count(), 3);
  QMenu* menu = window.popupMenu(3);
  QAction* closeAll = nullptr;
  for (QAction* item : menu->actions()) {
    if (item->text() == QStringLiteral("Alle Blätter schließen")) closeAll = item;
  }
  ASSERT_NE(closeAll, nullptr);
  for (QAction* item : menu->actions()) {
    if (item->property("handler").toByteArray() == "Blattschlieen1Click") item->setText(QStringLiteral("Schließen"));
  }

  const QPoint at = window.Tab->tabRect(0).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.Tab->mapToGlobal(at));
  QApplication::sendEvent(window.Tab, &event);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const QPoint point = menu->actionGeometry(closeAll).center();
  ASSERT_EQ(QApplication::widgetAt(menu->mapToGlobal(point)), menu);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, point);
  EXPECT_EQ(window.Tab->count(), 0);
  EXPECT_EQ(state.currentSheet, nullptr);
}

}  // namespace
}  // namespace kd
