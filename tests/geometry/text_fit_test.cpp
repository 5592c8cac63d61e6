#include "geometry/text_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace kd::test {
namespace {

// With the fixed metrics at 96 pixels per inch a size of s points is an em
// of round(s * 4 / 3) pixels; characters are half an em wide, cells an em
// and a quarter high.
TEST(FitTextSize, BoxWidthZeroGivesOneByOneAndKeepsTheFont) {
  FixedTextMetrics metrics;
  Font font;
  font.setSize(12);
  const Font before = font;
  EXPECT_EQ(FitTextSize(0, 1, "ABCD", metrics, font, 100), (DeviceSize{1, 1}));
  EXPECT_EQ(font, before);
}

TEST(FitTextSize, ChoosesTheLargestSizeThatFits) {
  struct Row {
    const char* what;
    const char* text;
    int lines;
    int width;
    int height;
    DeviceSize extent;
    int size;
  };
  const Row rows[] = {
      // Estimate 37 from the width already fits: 4 x 24 wide, 61 high.
      {"width decides", "ABCD", 1, 100, 100, {96, 61}, 37},
      // Estimate 12 gives a cell of 20, not below 20: one size lower.
      {"height decides, strictly below", "AB", 1, 1000, 20, {14, 18}, 11},
      // The widest of three lines (the first of two equal ones) in a third of the height.
      {"widest line in its share", "AB\r\nABCDEF\nABCDEF", 3, 60, 90, {60, 25}, 15},
      // Estimate 1: one try, even though it does not fit.
      {"estimate one", "ABCDEFGH", 1, 1, 1000, {8, 1}, 1},
      {"null text", nullptr, 1, 10, 10, {0, 1}, 1},
  };
  for (const Row& row : rows) {
    FixedTextMetrics metrics;
    Font font;
    EXPECT_EQ(FitTextSize(row.width, row.lines, row.text, metrics, font, row.height), row.extent) << row.what;
    EXPECT_EQ(font.size(), row.size) << row.what;
  }
}

// Measures 10 wide the first time (the estimate at the start size) and 1000
// wide ever after, so that the estimate promises a fit that never comes.
class DeceptiveMetrics final : public TextMetrics {
 public:
  int pixelsPerInch() const override { return 96; }
  FontCell fontCell(const Font&) const override { return FontCell{4, 1, 4}; }
  DeviceSize textExtent(const Font& font, std::string_view) const override {
    sizesMeasured.push_back(font.size());
    return DeviceSize{sizesMeasured.size() == 1 ? 10 : 1000, 5};
  }
  mutable std::vector<int> sizesMeasured;
};

TEST(FitTextSize, TextThatNeverFitsStopsAtSizeTwo) {
  DeceptiveMetrics metrics;
  Font font;
  EXPECT_EQ(FitTextSize(100, 1, "AB", metrics, font, 1000), (DeviceSize{1000, 5}));
  EXPECT_EQ(font.size(), 2);
  // The estimate at 3, then 30 down to 2.
  ASSERT_EQ(metrics.sizesMeasured.size(), 30u);
  EXPECT_EQ(metrics.sizesMeasured.front(), 3);
  EXPECT_EQ(metrics.sizesMeasured[1], 30);
  EXPECT_EQ(metrics.sizesMeasured.back(), 2);
}

}  // namespace
}  // namespace kd::test
