// The command registry's rules for features: each serves its own names, so
// the order they are added in changes nothing; a handler may wait for what
// it needs.
#include "mainwindow/shell/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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
  bindings.bind(
      "W", [&calls](const CommandSender&) { ++calls; }, [&ready] { return ready; });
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

}  // namespace
}  // namespace kd
