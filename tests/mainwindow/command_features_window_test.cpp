// The window's command features: every item has one owner whatever order
// they are added in, and shared handlers act by their item's command.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <map>
#include <random>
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
