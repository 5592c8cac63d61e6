// The one source of "now" for everything that stores or shows a time: object
// IDs, change dates, "today" in title blocks. Tests install a FakeClock so
// that IDs and file output are reproducible.
//
// The installed clock is process-wide and not owned: whoever installs one
// keeps it alive until it is uninstalled (ScopedClock does both).
#pragma once

namespace kd {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time as a date-time number (days since 30 December 1899).
  virtual double now() const = 0;
};

class SystemClock final : public Clock {
 public:
  double now() const override;
};

// A clock that stands still until told otherwise.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(double now = 0.0) : m_now(now) {}
  double now() const override { return m_now; }
  void set(double now) { m_now = now; }
  void advanceSeconds(double seconds) { m_now += seconds / 86400.0; }

 private:
  double m_now;
};

// The installed clock; the system clock when none is installed.
const Clock& currentClock();
// Installs a clock (nullptr: back to the system clock). Returns the previous one.
const Clock* installClock(const Clock* clock);

// Installs a clock for the lifetime of this object.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock) : m_previous(installClock(&clock)) {}
  ~ScopedClock() { installClock(m_previous); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* m_previous;
};

}  // namespace kd
