// Date-time numbers as the class library keeps them: a double of days since
// 30 December 1899, local time; the integer part is the date, the fraction the
// time of day (for negative values the fraction's magnitude). One formatter
// writes them in the German standard form.
//
// Plain C++; used by the model (object IDs, dates in records), the controls
// and the engine's callers.
#pragma once

#include <optional>
#include <string>

namespace kd {

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  bool operator==(const DateParts&) const = default;
};

struct TimeParts {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  bool operator==(const TimeParts&) const = default;
};

inline constexpr double kMillisecondsPerDay = 86400000.0;

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Days since 30 December 1899 for a date of years 1..9999; nullopt for an invalid date.
std::optional<double> encodeDate(int year, int month, int day);
// The fraction of a day; nullopt for an invalid time.
std::optional<double> encodeTime(int hour, int minute, int second, int millisecond = 0);

// Magnitudes from here on (and values that are not finite) are no date.
inline constexpr double kNoDateBeyond = 1e15;
// Year, month, day; all 0 for a value that is no date.
DateParts decodeDate(double dateTime);
// Rounded to the millisecond; a time that rounds to midnight reads 23:59:59.999.
TimeParts decodeTime(double dateTime);
// Day of the week, 1 = Sunday .. 7 = Saturday, as the class library counts.
int dayOfWeek(double dateTime);

// The system's local time now, and its date alone.
double systemNow();
double dateOnly(double dateTime);

// "dd.MM.yyyy"
std::string formatDate(double dateTime);
// "hh:mm:ss"
std::string formatTime(double dateTime);
// The standard form: the time alone when the date part is 0, the date alone
// when the time part is 0, otherwise "dd.MM.yyyy hh:mm:ss".
std::string formatDateTime(double dateTime);

}  // namespace kd
