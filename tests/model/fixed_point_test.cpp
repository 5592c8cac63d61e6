#include "model/fixed_point.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace kd {
namespace {

struct ParseCase {
  const char* text;
  int decimals;
  std::int64_t expected;
};

TEST(FixedPoint, ParsesAsTheDialogsTypeNumbers) {
  const ParseCase cases[] = {
      {"12,5", 2, 1250},
      {"-3", 1, -30},
      {"1.234", 0, 1},
      {"1,25", 1, 12},
      {"--5", 0, 0},
      {"a1b2", 0, 12},
      {"5-", 0, -5},
      {"1,2,3", 3, 1200},
      {"", 2, 0},
      {"7", -1, 7},
      {"12.5", 1, 125},
      {"0000000000000000000012", 0, 0},
      {"0000000000000000001,5", 1, 10},
  };
  for (const ParseCase& row : cases) {
    EXPECT_EQ(ParseFixedPoint(row.text, row.decimals), row.expected) << row.text << " / " << row.decimals;
  }
  EXPECT_EQ(ParseFixedPoint(nullptr, 1), 0);
}

// Wrong before: twenty nines overflowed the 64-bit accumulator (undefined
// behaviour, a wrapped negative value). Right: the value saturates.
TEST(FixedPoint, SaturatesInsteadOfOverflowing) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(ParseFixedPoint("99999999999999999999", 0), kMax);
  EXPECT_EQ(ParseFixedPoint("-99999999999999999999", 0), -kMax);
  EXPECT_EQ(ParseFixedPoint("999999999999999999", 4), kMax);
}

TEST(FixedPoint, FormatsRightAlignedWithDecimalComma) {
  struct Case {
    std::int32_t value;
    int length;
    int decimals;
    bool pad;
    const char* expected;
  };
  const Case cases[] = {
      {1234, 6, 1, true, " 123,4"}, {0, 6, 1, true, "   0,0"},  {-5, 6, 1, true, "  -0,5"},
      {-5, 6, 1, false, "  -0,5"},  {5, 6, 2, false, "  0,05"}, {42, 5, 0, false, "   42"},
      {0, 4, 0, false, "   0"},     {-42, 4, 0, true, " -42"},  {1234, 4, 1, true, "23,4"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(FormatFixedPoint(row.value, row.length, row.decimals, row.pad), row.expected) << row.value;
  }
}

// Wrong before: a value with more digits than the buffer holds was written
// in front of it. Right: the digits that do not fit are cut at the left.
TEST(FixedPoint, FormatNeverWritesOutsideItsBuffer) {
  char guarded[12];
  std::memset(guarded, '#', sizeof guarded);
  EXPECT_EQ(FormatFixedPoint(-1234567, guarded + 2, 6, 1, true), 0);
  EXPECT_EQ(std::string(guarded + 2), "3456,7");
  EXPECT_EQ(guarded[0], '#');
  EXPECT_EQ(guarded[1], '#');
  EXPECT_EQ(guarded[9], '#');
  EXPECT_EQ(FormatFixedPoint(std::numeric_limits<std::int32_t>::min(), 14, 1, true), "  -214748364,8");
}

}  // namespace
}  // namespace kd
