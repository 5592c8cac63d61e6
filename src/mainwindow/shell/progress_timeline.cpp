#include "mainwindow/shell/progress_timeline.h"

#include <chrono>
#include <utility>

namespace kd {

MonotonicMillis steadyMillis() {
  return [] {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  };
}

ProgressTimeline::ProgressTimeline(MonotonicMillis clock) : m_clock(std::move(clock)) {}

ProgressEffect ProgressTimeline::update(int value) {
  ProgressEffect effect;
  if (value >= kEnd) {
    if (m_shown) {
      effect.setPosition = true;
      effect.position = kFull;
      effect.startHideTimer = true;
    }
    return effect;
  }
  const std::uint64_t now = m_clock();
  if (value == 0) {
    m_shown = false;
    effect.setPosition = true;
    effect.position = 0;
    m_start = now;
  }
  if (!m_shown) {
    // Elapsed time rather than "now - 1000 > start": near the clock's zero
    // the subtraction would wrap and show the bar at once.
    if (now - m_start > 1000 && value < 9000) {
      effect.showBar = true;
      m_shown = true;
    }
  }
  if (m_shown) {
    effect.setPosition = true;
    effect.position = value;
  }
  return effect;
}

}  // namespace kd
