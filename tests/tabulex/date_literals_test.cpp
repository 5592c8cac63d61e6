// Date and time literals turned into the stored decimal forms.
#include <gtest/gtest.h>

#include "tabulex/date_literals.h"

namespace tabulex::test {
namespace {

// Feeds date and time literals to the parser for their kind and compares both the return value and
// the text left behind, since a refused literal must still leave zeros in output. An accepted form
// starts with a 1, followed by fixed-width fields, so 7:5:3 becomes 1070503. A refused time gives
// six zeros, one digit fewer than an accepted one, while the other kinds keep their full length.
// The last test checks the clock's value in the same decimal layout.
TEST(DateLiterals, DatesTimesAndDateTimesGiveTheirDecimalForms) {
  struct Case {
    char kind;  // D date, T time, S date-time, M date-time with milliseconds
    const char* text;
    bool valid;
    const char* output;
  };
  // Milliseconds are filled up on the right, unlike the other fields: 12 is stored as 120, while
  // hour 1 is stored as 01.
  const Case cases[] = {
      {'D', "29.10.2019", true, "120191029"},
      {'D', "1.2.2019", true, "120190201"},
      {'D', "20191029", true, "120191029"},
      {'D', "2019-10-29", false, "000000000"},
      {'D', "29.10.19", false, "000000000"},
      {'D', "123.10.2019", false, "000000000"},
      {'T', "12:30", true, "1123000"},
      {'T', "7:5:3", true, "1070503"},
      {'T', "123456", true, "1123456"},
      {'T', "12-30", false, "000000"},
      {'T', "123:00", false, "000000"},
      {'S', "29.10.2019 12:30", true, "120191029123000"},
      {'S', "29.10.2019 12:30:5", true, "120191029123005"},
      {'S', "20191029123000", true, "120191029123000"},
      {'S', "29.10.2019", false, "000000000000000"},
      {'S', "29.10.2019 12", false, "000000000000000"},
      {'M', "1.2.2019 1:30:05:12", true, "120190201013005120"},
      // Only 20 characters are read: the milliseconds of a full-length text are cut off.
      {'M', "29.10.2019 12:30:05:123", true, "120191029123005000"},
      {'M', "29.10.2019 12:30", true, "120191029123000000"},
  };
  for (const Case& testCase : cases) {
    std::string output;
    bool valid = false;
    switch (testCase.kind) {
      case 'D':
        valid = parseDateLiteral(output, testCase.text);
        break;
      case 'T':
        valid = parseTimeLiteral(output, testCase.text);
        break;
      default:
        valid = parseDateTimeLiteral(output, testCase.text, testCase.kind == 'M');
        break;
    }
    EXPECT_EQ(valid, testCase.valid) << testCase.text;
    EXPECT_EQ(output, testCase.output) << testCase.text;
  }
}

TEST(DateLiterals, CurrentTimestampHasEighteenDigitsStartingWithOne) {
  int64_t now = currentTimestamp();
  // The lower bound reads as 1, then 2000-01-01, then nine zeros for the time with milliseconds;
  // the upper bound is the start of year 3000.
  EXPECT_GE(now, 120000101000000000);
  EXPECT_LT(now, 130000000000000000);
}

}  // namespace
}  // namespace tabulex::test
