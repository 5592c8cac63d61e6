// How long ago the running process was started, by the system's own record
// of its start (not by a clock taken in main(), which comes after the
// shared libraries were loaded). Used to time the start-up window's first
// step from the moment the user started the program.
#pragma once

namespace kd {

// Milliseconds since the process was started, or -1 when the system keeps
// no start time we can read. The start is recorded to 10 ms, so the result
// may be up to 10 ms too large.
double millisSinceProcessStart();

// Reads the start time (field 22, in clock ticks since boot) out of the
// text of /proc/<pid>/stat; -1 when the text does not hold one.
long long processStartTicks(const char* statText);

}  // namespace kd
