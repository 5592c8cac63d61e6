#include "platform/core/clock.h"

#include "platform/core/date_time.h"

namespace kd {

namespace {
const Clock* g_installed = nullptr;

const Clock& systemClock() {
  // A function-local static: no global object with a constructor.
  static const SystemClock clock;
  return clock;
}
}  // namespace

double SystemClock::now() const {
  return systemNow();
}

const Clock& currentClock() {
  return g_installed ? *g_installed : systemClock();
}

const Clock* installClock(const Clock* clock) {
  const Clock* previous = g_installed;
  g_installed = clock;
  return previous;
}

}  // namespace kd
