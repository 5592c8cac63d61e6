/*
 * Checks the model's text helpers: copying into fixed arrays, refilling heap-held texts,
 * comparing, picking from a NUL-separated block, testing flag bits and building names. The tests
 * work on local data and share no state, so they can run in any order. Where stale bytes matter,
 * the array is filled with 'x' first, so a position the copy leaves alone shows up. Reuse of a
 * heap block is told by comparing its address before and after a call.
 */
#include "model/text_field.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kd {
namespace {

TEST(CopyFixedText, CutsToFieldLessOneAndZeroFills) {
  char field[20];
  std::memset(field, 'x', sizeof(field));
  // The source has 25 letters and the field 20 places, so 19 letters (A to S) are kept and the
  // last place holds the NUL.
  CopyFixedText("ABCDEFGHIJKLMNOPQRSTUVWXY", field);
  EXPECT_EQ(std::string(field), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(field[19], '\0');

  std::memset(field, 'x', sizeof(field));
  CopyFixedText("abc", field);
  EXPECT_EQ(std::string(field), "abc");
  // The whole rest of the field must be zero, not just the terminator at index 3, so nothing of a
  // longer earlier text stays behind.
  for (std::size_t index = 3; index < sizeof(field); ++index) EXPECT_EQ(field[index], '\0') << index;
}

TEST(CopyFixedText, FullWidthKeepsEveryPositionWithoutNul) {
  char field[20];
  CopyFixedText("ABCDEFGHIJKLMNOPQRSTUVWXY", field, true);
  // The explicit length is needed: T now sits in the last place and there is no NUL, so reading
  // the field as a C string would run past the array.
  EXPECT_EQ(std::string(field, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(fixedText(field), "ABCDEFGHIJKLMNOPQRST");
}

TEST(CopyFixedText, NullSourceClearsTheField) {
  char field[8];
  std::memset(field, 'x', sizeof(field));
  CopyFixedText(nullptr, field);
  for (char character : field) EXPECT_EQ(character, '\0');
}

TEST(SetTextField, SameLengthReusesTheBlock) {
  TextField field;
  EXPECT_EQ(SetTextField(&field, "abc"), 3);
  const char* block = field.text.get();
  // Because the block stays, a pointer taken before the call now sees the new text.
  EXPECT_EQ(SetTextField(&field, "xyz"), 3);
  EXPECT_EQ(field.text.get(), block);
  EXPECT_STREQ(field.c_str(), "xyz");
  EXPECT_EQ(field.length, 3);
}

TEST(SetTextField, OtherLengthReallocates) {
  TextField field;
  SetTextField(&field, "abc");
  SetTextField(&field, "abcdef");
  EXPECT_EQ(field.length, 6);
  EXPECT_STREQ(field.c_str(), "abcdef");
}

TEST(SetTextField, EmptySourceFreesTextWithLengthField) {
  TextField field;
  SetTextField(&field, "abc");
  EXPECT_EQ(SetTextField(&field, ""), 0);
  EXPECT_EQ(field.text, nullptr);
  EXPECT_EQ(field.length, 0);
}

TEST(SetTextField, WithoutLengthFieldReusesOnlyForEmptySource) {
  std::unique_ptr<char[]> text;
  SetTextField(&text, "abc", nullptr, false);
  const char* first = text.get();
  ASSERT_NE(first, nullptr);
  // A non-empty source always gets a new block (the present length counts as 0).
  SetTextField(&text, "xyz", nullptr, false);
  EXPECT_STREQ(text.get(), "xyz");
  const char* second = text.get();
  // An empty one reuses the block and leaves an empty text in it.
  SetTextField(&text, "", nullptr, false);
  EXPECT_EQ(text.get(), second);
  EXPECT_STREQ(text.get(), "");
}

TEST(SetTextField, TurnsLineBreaksIntoBlanksOnRequest) {
  TextField field;
  SetTextField(&field, "a\r\nb", true);
  EXPECT_STREQ(field.c_str(), "a  b");
  SetTextField(&field, "c\r\nd", false);
  EXPECT_STREQ(field.c_str(), "c\r\nd");
}

TEST(SetTextField, NullFieldOrSourceChangesNothing) {
  TextField field;
  SetTextField(&field, "abc");
  // A null source returns 0 but keeps "abc", while "" also returns 0 and frees the text, so the
  // result alone does not tell the two apart.
  EXPECT_EQ(SetTextField(&field, nullptr), 0);
  EXPECT_STREQ(field.c_str(), "abc");
  EXPECT_EQ(SetTextField(static_cast<TextField*>(nullptr), "x"), 0);
}

TEST(StrCompare, OrdersAsTheFilesAndListsExpect) {
  struct Case {
    const char* a;
    const char* b;
    // -1 compares whole texts. With limit 1, "aX" against "aY" is still decided at index 1; with
    // limit 2, "abX" equals "ab".
    int limit;
    std::uint8_t result;
  };
  const Case cases[] = {
      {"b", "ab", -1, kStrLess},  // shorter is less even when its byte is greater
      {"abc", "abd", -1, kStrLess},      {"abd", "abc", -1, kStrGreater},
      {"abc", "abc", -1, kStrEqual},     {"ab", "abc", -1, kStrLess},
      {"abc", "ab", -1, kStrGreater},    {nullptr, "", -1, kStrEqual},
      {nullptr, nullptr, -1, kStrEqual}, {"", nullptr, -1, kStrEqual},
      {nullptr, "a", -1, kStrLess},      {"x", nullptr, -1, kStrGreater},
      {"abX", "ab", 2, kStrEqual},       {"aX", "a", 0, kStrEqual},    // the first character always counts
      {"aX", "aY", 1, kStrLess},         {"\xE4", "a", -1, kStrLess},  // signed bytes: ä < a
  };
  for (const Case& item : cases) {
    EXPECT_EQ(StrCompare(item.a, item.b, item.limit), item.result)
        << (item.a ? item.a : "null") << " / " << (item.b ? item.b : "null") << " / " << item.limit;
  }
}

TEST(NthString, FindsTheNthOfNulSeparatedStrings) {
  const char block[] = {'a', 'b', '\0', 'c', 'd', '\0'};
  EXPECT_STREQ(NthString(block, 6, 1), "ab");
  // Counting starts at 1, and 0 also yields the first string.
  EXPECT_STREQ(NthString(block, 6, 0), "ab");
  EXPECT_STREQ(NthString(block, 6, 2), "cd");
  EXPECT_EQ(NthString(block, 6, 3), nullptr);
  EXPECT_EQ(NthString(nullptr, 6, 1), nullptr);
  EXPECT_EQ(NthString(block, 0, 1), nullptr);
}

TEST(TestFlagBit, ReadsBitsZeroToThreeOnly) {
  const std::uint8_t flags = 0xFF;
  for (int bit = 0; bit <= 3; ++bit) EXPECT_EQ(TestFlagBit(&flags, bit), 1) << bit;
  // Bit 4 is set in 0xFF, so the 0 comes from the range limit, not from the data.
  EXPECT_EQ(TestFlagBit(&flags, 4), 0);
  EXPECT_EQ(TestFlagBit(&flags, -1), 0);
  const std::uint8_t some = 0x05;
  EXPECT_EQ(TestFlagBit(&some, 1), 0);
  EXPECT_EQ(TestFlagBit(&some, 2), 1);
  EXPECT_EQ(TestFlagBit(nullptr, 0), 0);
}

TEST(MakeDefaultName, JoinsPrefixNumberAndSuffix) {
  EXPECT_EQ(MakeDefaultName("Anlage ", 3, true, nullptr), "Anlage 3");
  EXPECT_EQ(MakeDefaultName("X", -2, true, ""), "X-2");
  EXPECT_EQ(MakeDefaultName(nullptr, 12, true, " neu"), "12 neu");
  EXPECT_EQ(MakeDefaultName("Blatt", 7, false, nullptr), "Blatt");
}

}  // namespace
}  // namespace kd
