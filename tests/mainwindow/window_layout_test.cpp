// The layout check over every window and every frame of the properties
// dialog (one row each, window_catalogue.h): each is opened as a person
// opens it, offscreen at its designed size with the program's fonts, and
// every visible control must have a size, lie inside its parent, be
// overlapped by no sibling and show its caption whole (layout_check.h).
#include <gtest/gtest.h>

#include <QWidget>
#include <cctype>
#include <string>

#include "layout_check.h"
#include "window_catalogue.h"

namespace kd {
namespace {

class WindowLayoutTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WindowLayoutTest, EveryControlIsWholeAndFree) {
  const test::WindowRow& row = test::windowRows()[GetParam()];
  test::WindowBench bench;
  std::vector<std::string> faults;
  QSize size;
  const bool opened = row.open(bench, [&](QWidget& window) {
    size = window.size();
    faults = test::layoutFaults(window);
  });
  ASSERT_TRUE(opened) << row.name << " did not open";
  std::string listed;
  for (const std::string& fault : faults) listed += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << row.name << " (" << size.width() << "x" << size.height() << "):" << listed;
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (char c : test::windowRows()[info.param].name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowLayoutTest, ::testing::Range<std::size_t>(0, test::windowRows().size()),
                         rowName);

}  // namespace
}  // namespace kd
