#include "model/sheet_number.h"

#include <gtest/gtest.h>

#include <optional>

namespace kd {
namespace {

TEST(SheetNumber, FormatsMainSubAndLetterForms) {
  struct Case {
    std::uint32_t number;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},   {1, "a"},     {26, "z"},  {27, "1a"},   {52, "1z"},     {53, "1`"},       {54, "2a"},
      {256, "1"}, {257, "1.1"}, {768, "3"}, {769, "3.1"}, {65536, "256"}, {0x1FF, "1.255"},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(FormatBlattNummer(item.number), item.text) << item.number;
  }
}

TEST(SheetNumber, ParsesMainSubAndLetterForms) {
  struct Case {
    const char* text;
    std::uint32_t number;
  };
  const Case cases[] = {
      {"", 0},   {"12", 3072}, {"12.5", 3077}, {"3.1", 769}, {"3,1", 769}, {"a", 1},
      {"z", 26}, {"1a", 27},   {"2a", 54},     {"3a", 81},   {"1", 256},   {"256", 65536},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(ParseBlattNummer(item.text), item.number) << item.text;
  }
  EXPECT_EQ(ParseBlattNummer(nullptr), 0u);
}

// Once any character that was not a digit or separator counted as a letter
// ("1-2" gave 4294967282, "A" 4294967264) and sub-numbers spilled into the
// main number ("3.300" gave 1068); now such texts are refused.
TEST(SheetNumber, TrailingBlanksAndUpperCaseAreReadOtherCharactersRefused) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> number;
  };
  const Case cases[] = {
      {"12  ", 3072},
      {"A", 1},
      {"1A", 27},
      {"Z ", 26},
      {" 12", std::nullopt},
      {"1-2", std::nullopt},
      {"1 2", std::nullopt},
      {"\xE4", std::nullopt},
      {"3.300", std::nullopt},
      {"zzz", std::nullopt},
      {"16777215", 0xFFFFFF00u},
      {"16777216", std::nullopt},
      {"99999999999", std::nullopt},
      {"1.255", 511},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(ParseBlattNummer(item.text), item.number) << item.text;
  }
}

TEST(SheetNumber, LetterlessNumbersDoNotReadBack) {
  // 27 * d + 26 has no letter: the backquote form is not parsed back to it.
  EXPECT_NE(ParseBlattNummer(FormatBlattNummer(53).c_str()), 53u);
  for (std::uint32_t number : {1u, 26u, 27u, 52u, 54u, 255u, 256u, 300u, 65535u}) {
    EXPECT_EQ(ParseBlattNummer(FormatBlattNummer(number).c_str()), number) << number;
  }
}

}  // namespace
}  // namespace kd
