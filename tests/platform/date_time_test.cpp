/*
 * Checks date and time conversions on a double whose whole part counts days from 30.12.1899 and
 * whose fraction is the time of day. Text, calendar parts and weekdays are each compared with
 * hand-picked day numbers, then a replaceable clock supplies such values as the current time.
 */
#include "platform/core/date_time.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/clock.h"

namespace kd {
namespace {

TEST(DateTime, FormatsInTheGermanStandardForm) {
  struct Row {
    double value;
    const char* text;
  };
  // A zero fraction drops the time and a zero day drops the date, but 0.0 still prints as
  // midnight.
  const Row rows[] = {
      {45000.5, "15.03.2023 12:00:00"},
      {0.25, "06:00:00"},
      {45000.0, "15.03.2023"},
      {0.0, "00:00:00"},
      {1.0, "31.12.1899"},
      {-1.25, "29.12.1899 06:00:00"},  // negative: the fraction's magnitude is the time
      {36526.999988426, "01.01.2000 23:59:59"},
      {2.0 + 1.0 / 86400.0, "01.01.1900 00:00:01"},
  };
  for (const Row& row : rows) EXPECT_EQ(formatDateTime(row.value), row.text) << row.value;
  EXPECT_EQ(formatDate(45000.75), "15.03.2023");
  EXPECT_EQ(formatTime(45000.75), "18:00:00");
}

TEST(DateTime, EncodesAndDecodesDatesAndTimes) {
  EXPECT_EQ(encodeDate(2023, 3, 15), 45000.0);
  EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(encodeDate(2000, 2, 29), 36585.0);
  EXPECT_EQ(encodeDate(1, 1, 1), -693593.0);
  // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000 above.
  EXPECT_EQ(encodeDate(1900, 2, 29), std::nullopt);
  EXPECT_EQ(encodeDate(2023, 13, 1), std::nullopt);
  EXPECT_EQ(encodeDate(0, 1, 1), std::nullopt);
  EXPECT_EQ(encodeTime(24, 0, 0), std::nullopt);
  EXPECT_EQ(encodeTime(6, 0, 0), 0.25);

  // 60 and 61 straddle the end of February 1900: 28.02. and 01.03.
  for (double day : {-693593.0, -1.0, 0.0, 59.0, 60.0, 61.0, 45000.0, 2958465.0}) {
    const DateParts parts = decodeDate(day);
    EXPECT_EQ(encodeDate(parts.year, parts.month, parts.day), day) << day;
  }
  EXPECT_EQ(decodeDate(2958465.0), (DateParts{9999, 12, 31}));
  // Near 45000 a double resolves only about 0.6 microseconds, so the sum may fall just under 678
  // ms and must still decode to 678.
  const double stamp = *encodeTime(13, 14, 15, 678);
  EXPECT_EQ(decodeTime(45000.0 + stamp), (TimeParts{13, 14, 15, 678}));
  // Just before midnight does not round over into the next day.
  EXPECT_EQ(decodeTime(0.9999999999), (TimeParts{23, 59, 59, 999}));
}

TEST(DateTime, AValueThatIsNoDateDecodesToAnEmptyDate) {
  // Regression: NaN, the infinities and huge values reached an undefined
  // conversion to whole days. They decode to year, month and day 0.
  for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300, -1e300, kNoDateBeyond})
    EXPECT_EQ(decodeDate(value), (DateParts{0, 0, 0})) << value;
  EXPECT_EQ(decodeDate(1e7), (DateParts{29279, 1, 24})) << "far, but a calendar date";
}

TEST(DateTime, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(dayOfWeek(0.0), 7);      // Saturday 30.12.1899
  EXPECT_EQ(dayOfWeek(45000.0), 4);  // Wednesday 15.03.2023
  // Negative days must wrap: -1 % 7 is -1 in C++, not 6.
  EXPECT_EQ(dayOfWeek(-1.0), 6);     // Friday
}

TEST(Clock, InstalledClockReplacesTheSystemClockForItsLifetime) {
  const double before = currentClock().now();
  EXPECT_GT(before, 40000.0);
  FakeClock fake(45000.5);
  {
    // The fake is declared outside the block, so it outlives its installation.
    ScopedClock scope(fake);
    EXPECT_EQ(currentClock().now(), 45000.5);
    // 43200 seconds are exactly half a day, so 45000.5 becomes 45001.0 without rounding.
    fake.advanceSeconds(43200);
    EXPECT_EQ(currentClock().now(), 45001.0);
    EXPECT_EQ(dateOnly(currentClock().now() + 0.3), 45001.0);
  }
  EXPECT_NE(currentClock().now(), 45001.0);
}

}  // namespace
}  // namespace kd
