#include "mainwindow/shell/progress_timeline.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

struct FakeMillis {
  std::uint64_t now = 0;
  MonotonicMillis clock() {
    return [this] { return now; };
  }
};

TEST(ProgressTimeline, ShownAfterOneSecondAndFullAtTheEnd) {
  FakeMillis time;
  ProgressTimeline timeline(time.clock());
  ProgressEffect start = timeline.update(0);
  EXPECT_FALSE(start.showBar);
  EXPECT_TRUE(start.setPosition);
  EXPECT_EQ(start.position, 0);

  time.now = 1500;
  const ProgressEffect half = timeline.update(5000);
  EXPECT_TRUE(half.showBar);
  EXPECT_EQ(half.position, 5000);

  const ProgressEffect end = timeline.update(10001);
  EXPECT_TRUE(end.setPosition);
  EXPECT_EQ(end.position, 10000);
  EXPECT_TRUE(end.startHideTimer);
}

TEST(ProgressTimeline, ShortOrNearlyDoneRunsNeverShow) {
  struct Case {
    const char* what;
    std::uint64_t at;
    int value;
  } cases[] = {
      {"ended within half a second", 500, 10001},
      {"90 % reached before the first second", 900, 9000},
      {"90 % reached just after the first second", 1200, 9000},
      {"exactly one second is not more", 1000, 5000},
  };
  for (const Case& c : cases) {
    FakeMillis time;
    time.now = 77;
    ProgressTimeline timeline(time.clock());
    timeline.update(0);
    time.now = 77 + c.at;
    const ProgressEffect effect = timeline.update(c.value);
    EXPECT_FALSE(effect.showBar) << c.what;
    EXPECT_FALSE(effect.startHideTimer) << c.what;
    EXPECT_FALSE(timeline.shown()) << c.what;
    EXPECT_FALSE(timeline.update(10001).startHideTimer) << c.what;
  }
}

TEST(ProgressTimeline, ClockNearZeroDoesNotShowAtOnce) {
  // Regression: "now - 1000 > start" wraps for a clock below 1000 and showed
  // the bar at the start of the run.
  FakeMillis time;
  ProgressTimeline timeline(time.clock());
  timeline.update(0);
  time.now = 10;
  EXPECT_FALSE(timeline.update(100).showBar);
}

TEST(ProgressTimeline, NewRunStartsOver) {
  FakeMillis time;
  ProgressTimeline timeline(time.clock());
  timeline.update(0);
  time.now = 2000;
  EXPECT_TRUE(timeline.update(100).showBar);
  timeline.update(0);
  EXPECT_FALSE(timeline.shown());
  time.now = 2500;
  EXPECT_FALSE(timeline.update(200).setPosition);
}

}  // namespace
}  // namespace kd
