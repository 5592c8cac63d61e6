/*
 * Checks a list of lines that is set from and read back as one text, and a byte stream in memory
 * with a moving position. The list accepts CR, LF or CRLF as a line end but gives CRLF after each
 * line, so the text may change while the lines stay the same. The stream steps share one object,
 * so each expected number rests on the calls before it.
 */
#include "platform/core/string_list.h"

#include <gtest/gtest.h>

#include "platform/core/memory_stream.h"

namespace kd {
namespace {

TEST(StringList, SetterSplitsOnCrLfAndCrLfAndStopsAtNul) {
  struct Row {
    std::string text;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
      {"\r\n", {""}},
      {std::string("a\0b", 3), {"a"}},
  };
  for (const Row& row : rows) {
    StringList list;
    list.setText(row.text);
    EXPECT_EQ(list.lines(), row.lines) << testing::PrintToString(row.text);
  }
}

TEST(StringList, GetterEndsEveryLineWithCrLf) {
  StringList list;
  EXPECT_EQ(list.text(), "");
  list.add("eins");
  list.add("");
  list.insert(0, "null");
  EXPECT_EQ(list.text(), "null\r\neins\r\n\r\n");
  EXPECT_EQ(list.indexOf("eins"), 1);
  EXPECT_EQ(list.indexOf("zwei"), -1);
  list.remove(1);
  list.remove(7);  // out of range: nothing happens
  EXPECT_EQ(list.text(), "null\r\n\r\n");
  EXPECT_EQ(StringList(list.text()), list);
}

TEST(MemoryStream, ReadsStopAtTheEndAndWritesGrow) {
  MemoryStream stream;
  stream.write("abcdef");
  EXPECT_EQ(stream.size(), 6u);
  EXPECT_EQ(stream.seek(2, SeekOrigin::Begin), 2u);
  // Overwrites in place without cutting the rest: abcdef becomes abXYef.
  stream.write("XY");
  EXPECT_EQ(stream.seek(-1, SeekOrigin::End), 5u);
  // Replaces the f at 5 and runs past the end, so the size grows to 8.
  stream.write("123");
  EXPECT_EQ(stream.size(), 8u);
  stream.seek(0, SeekOrigin::Begin);
  char buffer[16] = {};
  EXPECT_EQ(stream.read(buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "abXYe123");
  EXPECT_EQ(stream.read(buffer, 4), 0u);
  EXPECT_EQ(stream.seek(-100, SeekOrigin::Current), 0u);
  EXPECT_EQ(stream.seek(100, SeekOrigin::Current), 8u);
  stream.setSize(3);
  // The position stood at 8 and is pulled back to the new end.
  EXPECT_EQ(stream.position(), 3u);
}

}  // namespace
}  // namespace kd
