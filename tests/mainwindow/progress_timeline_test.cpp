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

TEST(ProgressTimeline, ARunAfterTheBarWasHiddenStartsOver) {
  FakeMillis time;
  ProgressTimeline timeline(time.clock());
  timeline.update(0);
  time.now = 2000;
  EXPECT_TRUE(timeline.update(100).showBar);
  EXPECT_TRUE(timeline.update(10001).startHideTimer);
  timeline.hidden();
  timeline.update(0);
  EXPECT_FALSE(timeline.shown());
  time.now = 2500;
  EXPECT_FALSE(timeline.update(200).setPosition);
  time.now = 3100;
  EXPECT_TRUE(timeline.update(300).showBar);
}

// A project read during an export starts a run of its own while the
// export's bar is up. Wrong: the new run forgot the bar, so neither end
// hid it and it stayed for the rest of the session. Right: the inner run
// goes on showing it, and each end starts the hide timer; once hidden, the
// outer run shows it again after a second.
TEST(ProgressTimeline, ARunStartedWhileTheBarIsUpKeepsItAndItsEndHidesIt) {
  FakeMillis time;
  ProgressTimeline timeline(time.clock());
  timeline.update(0);
  time.now = 1500;
  ASSERT_TRUE(timeline.update(5000).showBar);
  const ProgressEffect innerStart = timeline.update(0);
  EXPECT_TRUE(timeline.shown());
  EXPECT_EQ(innerStart.position, 0);
  const ProgressEffect inner = timeline.update(4000);
  EXPECT_FALSE(inner.showBar);
  EXPECT_TRUE(inner.setPosition);
  EXPECT_EQ(inner.position, 4000);
  EXPECT_TRUE(timeline.update(10001).startHideTimer);
  EXPECT_TRUE(timeline.update(10001).startHideTimer);  // the outer end, bar still up

  timeline.hidden();
  EXPECT_FALSE(timeline.update(7000).showBar);
  time.now = 2600;
  EXPECT_TRUE(timeline.update(8000).showBar);
}

}  // namespace
}  // namespace kd
