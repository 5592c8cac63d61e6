// The date and time literals of statements, turned into the stored decimal forms: DATE 1YYYYMMDD, TIME
// 1hhmmss, DATETIME 1YYYYMMDDhhmmss, TIMESTAMP 1YYYYMMDDhhmmssmmm. Pure functions; used by INSERT, UPDATE and
// the WHERE conditions.
#pragma once

#include <string>
#include <string_view>

namespace tabulex {

// Each writes the decimal form into output (zeros when the text is not valid) and reports validity.
bool parseDateLiteral(std::string& output, std::string_view text);
bool parseTimeLiteral(std::string& output, std::string_view text);
bool parseDateTimeLiteral(std::string& output, std::string_view text, bool withMilliseconds);
// The current local time as 1YYYYMMDDhhmmssmmm.
int64_t currentTimestamp();

}  // namespace tabulex
