// When the main window's progress bar shows, moves and hides during a long
// operation: a run starts with 0, reports 1 to 10000 and ends with 10001 or
// more. The bar appears only once a run has lasted more than one second and
// is still below 90 %, and after the end it stays full for one more second
// (the window's timer `Aus` hides it).
//
// Owned by the main window; reads time from an injectable monotonic clock
// (milliseconds) so that tests run without waiting. No widgets: `update`
// returns what the window must do to its bar and its timer.
#pragma once

#include <cstdint>
#include <functional>

namespace kd {

// Milliseconds of a clock that never goes back.
using MonotonicMillis = std::function<std::uint64_t()>;
// The steady clock of the process.
MonotonicMillis steadyMillis();

struct ProgressEffect {
  bool showBar = false;      // make the bar visible
  bool setPosition = false;  // move the bar to `position`
  int position = 0;
  bool startHideTimer = false;
};

class ProgressTimeline {
 public:
  static constexpr int kEnd = 10001;
  static constexpr int kFull = 10000;

  explicit ProgressTimeline(MonotonicMillis clock);

  ProgressEffect update(int value);
  // The window's timer has hidden the bar.
  void hidden();
  // Whether the current run shows the bar.
  bool shown() const { return m_shown; }

 private:
  MonotonicMillis m_clock;
  std::uint64_t m_start = 0;
  bool m_shown = false;
  bool m_onScreen = false;  // shown and not hidden since
};

}  // namespace kd
