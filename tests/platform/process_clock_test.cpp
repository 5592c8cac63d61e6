#include "platform/core/process_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kd {

TEST(ProcessStartTicks, ReadsField22AfterTheLastBracketOfTheCommandName) {
  struct Case {
    const char* text;
    long long ticks;
  };
  const Case cases[] = {
      {"4711 (kordala) S 1 4711 4711 0 -1 4194560 900 0 0 0 5 2 0 0 20 0 3 0 4192977 123 45\n", 4192977},
      // A command name with spaces and brackets of its own.
      {"12 (a) b (c) R 1 12 12 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 987 1 2\n", 987},
      {"12 (x) R 1 12 12 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0\n", -1},  // cut short
      {"12 (x) R 1 12 12 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12ab 1\n", -1},
      {"no brackets at all", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(processStartTicks(c.text), c.ticks) << c.text;
}

TEST(ProcessClock, CountsFromThisProcessesStartOnTheSystemsClock) {
  const double before = millisSinceProcessStart();
  ASSERT_GE(before, 0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const double after = millisSinceProcessStart();
  // The start stays where it is: only the time since moves on.
  EXPECT_GE(after - before, 39.0);
  EXPECT_LT(after - before, 5000.0);
}

}  // namespace kd
