// Date and time literals (see date_literals.h).
#include "tabulex/date_literals.h"

#include <time.h>

#include <cstdint>
#include <vector>

namespace tabulex {

namespace {

// Turns date and time texts, and the current clock, into one decimal form: a leading 1, then the
// fields from the largest unit down at fixed width. The 1 keeps leading zeros when the form is
// read as a number, and the fixed width makes numeric order within one kind follow time. A text
// that cannot be read gives false and an output of zeros.
bool isDigit(char character) {
  return character >= '0' && character <= '9';
}

// Splits text at separator into fields of digits; false when another character occurs.
bool splitFields(std::string_view text, char separator, std::vector<std::string>& fields) {
  // Neighbouring separators give empty fields, which the callers reject.
  fields.assign(1, std::string());
  for (char character : text) {
    if (character == separator)
      fields.emplace_back();
    else if (isDigit(character))
      fields.back().push_back(character);
    else
      return false;
  }
  return true;
}

// True for an empty text, so the callers also check the length.
bool allDigits(std::string_view text) {
  for (char character : text) {
    if (!isDigit(character)) return false;
  }
  return true;
}

std::string twoDigits(const std::string& field) {
  return field.size() == 1 ? "0" + field : field;
}

// "5.3.2024" becomes "20240305"; digits is written only on success.
bool dayMonthYear(std::string_view text, std::string& digits) {
  std::vector<std::string> fields;
  if (!splitFields(text, '.', fields) || fields.size() != 3) return false;
  for (int index = 0; index < 2; ++index) {
    if (fields[index].empty() || fields[index].size() > 2) return false;
  }
  if (fields[2].size() != 4) return false;
  digits = fields[2] + twoDigits(fields[1]) + twoDigits(fields[0]);
  return true;
}

}  // namespace

bool parseDateLiteral(std::string& output, std::string_view text) {
  std::string digits;
  if (text.size() == 8 && allDigits(text))
    digits = std::string(text);
  else if (!dayMonthYear(text, digits)) {
    output = "000000000";
    return false;
  }
  output = "1" + digits;
  return true;
}

bool parseTimeLiteral(std::string& output, std::string_view text) {
  std::vector<std::string> fields;
  std::string digits;
  if (text.size() == 6 && allDigits(text)) {
    digits = std::string(text);
  } else if (splitFields(text, ':', fields) && (fields.size() == 2 || fields.size() == 3)) {
    // Seconds may be missing: "8:05" gets "00" and ends as "1080500".
    if (fields.size() == 2) fields.push_back("00");
    for (const auto& field : fields) {
      if (field.empty() || field.size() > 2) {
        output = "000000";
        return false;
      }
      digits += twoDigits(field);
    }
  } else {
    output = "000000";
    return false;
  }
  output = "1" + digits;
  return true;
}

bool parseDateTimeLiteral(std::string& output, std::string_view text, bool withMilliseconds) {
  const std::size_t width = withMilliseconds ? 17 : 14;
  bool cut = text.size() > 20;
  // "24.12.2023 10:15:30:123" is cut right after the last colon; the empty field this leaves is
  // dropped below and the milliseconds become 000.
  if (cut) text = text.substr(0, 20);
  std::string digits;
  bool valid = false;
  std::size_t blank = text.find(' ');
  if (text.size() > 10 && allDigits(text)) {
    digits = std::string(text);
    valid = digits.size() <= width;
  } else if (blank != std::string_view::npos && dayMonthYear(text.substr(0, blank), digits)) {
    std::vector<std::string> fields;
    std::size_t maxFields = withMilliseconds ? 4 : 3;
    valid = splitFields(text.substr(blank + 1), ':', fields);
    if (cut && fields.size() > 1 && fields.back().empty()) fields.pop_back();  // reading stopped at a separator
    valid = valid && fields.size() >= 2 && fields.size() <= maxFields;
    for (std::size_t index = 0; valid && index < fields.size(); ++index) {
      const std::string& field = fields[index];
      bool last = index + 1 == fields.size();
      valid = !field.empty() && (index == 3 ? field.size() <= 3 : field.size() <= 2);
      // Hour and minute always get a leading zero; the second only when the text ends with it.
      if (index < 2 || (index == 2 && last))
        digits += twoDigits(field);
      else
        digits += field;
    }
  }
  if (!valid) {
    output = "0" + std::string(width, '0');
    return false;
  }
  // Only lengthens, since the checks above keep digits within width: without milliseconds,
  // "202312241015" becomes "20231224101500".
  digits.resize(width, '0');
  output = "1" + digits;
  return true;
}

// Builds in local time the form that parseDateTimeLiteral gives with milliseconds. The value
// starts at 1 and is shifted by each field's width, so 10:15:30.123 on 24.12.2023 gives
// 120231224101530123.
int64_t currentTimestamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  int64_t value = 1;
  for (int part : {local.tm_year + 1900}) value = value * 10000 + part;
  for (int part : {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec}) {
    value = value * 100 + part;
  }
  return value * 1000 + now.tv_nsec / 1000000;
}

}  // namespace tabulex
