// Times the deletion of a sheet of 5,000 placed symbols and 5,000
// connections while another sheet's undo history holds 50,000 entries, and
// prints the time and the entries the purge looked at. Built on request
// (target undo_purge_benchmark), never run by the tests.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "model/undo_history.h"
#include "platform/core/clock.h"
#include "purge_workload.h"

int main() {
  kd::FakeClock clock(46000.5);
  kd::ScopedClock scopedClock(clock);
  kd::test::PurgeWorkload workload(5000, 5000, 0, 50000);
  kd::TUndo& history = *workload.editor.undoHistory;
  // Processor time as well as wall time: the machine may be busy.
  const std::clock_t cpuStart = std::clock();
  const auto start = std::chrono::steady_clock::now();
  workload.editor.DeleteBlatt(workload.installation, workload.doomed);
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpuMilliseconds = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::printf(
      "Blatt mit 5000 Symbolen und 5000 Verbindungen neben 50000 Eintraegen geloescht: %.1f ms "
      "(Prozessorzeit %.1f ms), %llu Eintraege geprueft\n",
      milliseconds, cpuMilliseconds, static_cast<unsigned long long>(history.purgeEntryVisits()));
  return 0;
}
