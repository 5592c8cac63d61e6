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
    // A run that starts inside another (a project read during an export)
    // finds the bar on screen: it goes on showing it, so that whichever run
    // ends next hides it. Starting over hid nothing, and the bar stayed over
    // the status bar for the rest of the session.
    m_shown = m_onScreen;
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
      m_onScreen = true;
    }
  }
  if (m_shown) {
    effect.setPosition = true;
    effect.position = value;
  }
  return effect;
}

void ProgressTimeline::hidden() {
  // A run still going on shows the bar again after another second.
  m_onScreen = false;
  m_shown = false;
  m_start = m_clock();
}

}  // namespace kd
