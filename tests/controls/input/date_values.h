#pragma once
// A date and time as the date controls hold it (days since 30.12.1899, the time as the fraction).

#include "platform/core/date_time.h"

namespace kd::test {

inline double date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  return *encodeDate(year, month, day) + *encodeTime(hour, minute, second, ms);
}

}  // namespace kd::test
