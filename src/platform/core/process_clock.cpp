#include "platform/core/process_clock.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kd {

long long processStartTicks(const char* statText) {
  // The command name in brackets may itself hold spaces and brackets: the
  // fields are counted from its last closing bracket, which is field 2.
  const char* cursor = std::strrchr(statText, ')');
  if (cursor == nullptr) return -1;
  ++cursor;
  for (int field = 3; field <= 22; ++field) {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0' || *cursor == '\n') return -1;
    if (field == 22) {
      char* end = nullptr;
      const long long ticks = std::strtoll(cursor, &end, 10);
      if (end == cursor || ticks < 0 || (*end != ' ' && *end != '\n' && *end != '\0')) return -1;
      return ticks;
    }
    while (*cursor != ' ' && *cursor != '\0' && *cursor != '\n') ++cursor;
  }
  return -1;
}

double millisSinceProcessStart() {
  char text[1024];
  std::FILE* file = std::fopen("/proc/self/stat", "r");
  if (file == nullptr) return -1;
  const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[length] = '\0';
  const long long ticks = processStartTicks(text);
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double nowMillis = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  const double gone = nowMillis - static_cast<double>(ticks) * 1000.0 / static_cast<double>(ticksPerSecond);
  // A start "in the future" would be a clock the kernel does not pair
  // with its record: treat as unknown.
  return gone >= 0 ? gone : -1;
}

}  // namespace kd
