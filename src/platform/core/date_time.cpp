/*
 * Converts between calendar dates, clock times and date-time numbers, and formats the numbers as
 * text. Dates pass through a day count based on 1970, which one constant offset shifts to the base
 * of the date-time numbers. Times pass through whole milliseconds of the day, so decoding and
 * formatting share one rounding.
 */
#include "platform/core/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace kd {

namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar, shifted so
// that 1970-01-01 is day 0 (the classic civil-days algorithm).
long long daysFromCivil(long long year, unsigned month, unsigned day) {
  // The year is counted from March, so a leap day is its last day; January and February belong to
  // the year before.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // (153 * m + 2) / 5 gives the days before month m, with March as 0: April gives 31, May 61.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

DateParts civilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing by 365. On the era's last day, 146096, this gives
  // (146096 - 100 + 4 - 1) / 365 = 399; without the final term it would be 400.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long year = static_cast<long long>(yearOfEra) + era * 400;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Reverses the month formula of daysFromCivil: day 30 gives 0 (31 March), day 31 gives 1 (1
  // April).
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {static_cast<int>(year + (month <= 2)), static_cast<int>(month), static_cast<int>(day)};
}

// This is -25569, so 1 January 1970 is encoded as 25569.
const long long kEpochOffset = daysFromCivil(1899, 12, 30);

long long millisecondsOfDay(double dateTime) {
  // The sign belongs to the date alone: -1.25 is 06:00 on 29 December 1899.
  const double fraction = std::fabs(dateTime - std::trunc(dateTime));
  long long milliseconds = std::llround(fraction * kMillisecondsPerDay);
  // Rounding can reach a full day, which decodeTime would split into hour 24.
  if (milliseconds >= static_cast<long long>(kMillisecondsPerDay))
    milliseconds = static_cast<long long>(kMillisecondsPerDay) - 1;
  return milliseconds;
}

}  // namespace

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

std::optional<double> encodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return std::nullopt;
  }
  return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             kEpochOffset);
}

std::optional<double> encodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return std::nullopt;
  }
  // 18:30 gives 66,600,000 ms, about 0.7708 of a day; the result stays below 1.
  const long long total = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return static_cast<double>(total) / kMillisecondsPerDay;
}

// The negated comparison also catches NaN, for which a plain >= test would be false.
DateParts decodeDate(double dateTime) {
  // A value that is not finite, or so large that no calendar holds it, would
  // make the conversion to whole days undefined.
  if (!(std::fabs(dateTime) < kNoDateBeyond)) return DateParts{0, 0, 0};
  return civilFromDays(static_cast<long long>(std::trunc(dateTime)) + kEpochOffset);
}

TimeParts decodeTime(double dateTime) {
  long long milliseconds = millisecondsOfDay(dateTime);
  TimeParts parts;
  parts.millisecond = static_cast<int>(milliseconds % 1000);
  milliseconds /= 1000;
  parts.second = static_cast<int>(milliseconds % 60);
  milliseconds /= 60;
  parts.minute = static_cast<int>(milliseconds % 60);
  parts.hour = static_cast<int>(milliseconds / 60);
  return parts;
}

int dayOfWeek(double dateTime) {
  // 30 December 1899 was a Saturday.
  const long long days = static_cast<long long>(std::trunc(dateTime));
  // The remainder can be negative, hence the added 7. Day 0 gives 13 % 7 + 1 = 7, Saturday; day -1
  // gives 6, Friday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

double systemNow() {
  // Date and time come from this one reading, so midnight cannot fall between them.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const double date = *encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // encodeTime refuses second 60, and its result is dereferenced unchecked below.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
  const double time = *encodeTime(local.tm_hour, local.tm_min, second, static_cast<int>(now.tv_nsec / 1000000));
  return date + time;
}

double dateOnly(double dateTime) {
  return std::trunc(dateTime);
}

std::string formatDate(double dateTime) {
  const DateParts date = decodeDate(dateTime);
  char text[16];
  // A value that is no date prints as 00.00.0000.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

std::string formatTime(double dateTime) {
  const TimeParts time = decodeTime(dateTime);
  char text[16];
  // Milliseconds are dropped, not rounded, so 23:59:59.999 prints as 23:59:59.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string formatDateTime(double dateTime) {
  const bool noDate = std::trunc(dateTime) == 0.0;
  const bool noTime = millisecondsOfDay(dateTime) == 0;
  // Tested before noTime, so 0.0 prints as 00:00:00 and not as a date; 2.0 gives 01.01.1900 and
  // 2.75 gives 01.01.1900 18:00:00.
  if (noDate) return formatTime(dateTime);
  if (noTime) return formatDate(dateTime);
  return formatDate(dateTime) + " " + formatTime(dateTime);
}

}  // namespace kd
