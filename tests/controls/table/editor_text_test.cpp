// The in-place editor's text model: lines, flat positions in which a line
// break counts 2, insertion and deletion across line breaks, and the texts
// it hands out joined by CR LF.
#include "controls/table/editor_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kd {
namespace {

using Lines = std::vector<std::string>;

// Reads the lines through lineCount and line, so a test sees the split itself and not the joined
// text.
Lines linesOf(const EditorText& text) {
  Lines out;
  for (int index = 0; index < text.lineCount(); ++index) out.push_back(text.line(index));
  return out;
}

TEST(EditorText, SetStringSplitsAtEveryLineBreakAndCountsEachAsTwo) {
  struct Case {
    const char* name;
    const char* text;
    Lines lines;
    int length;
  };
  // Expected lengths are characters plus 2 per break, whatever form the break had: "a\r\nb\rc"
  // holds 6 characters but counts 3 + 2 * 2 = 7.
  const std::vector<Case> cases = {
      {"CR LF and CR", "a\r\nb\rc", {"a", "b", "c"}, 7},
      {"lone LF", "a\nb", {"a", "b"}, 4},
      {"empty", "", {""}, 0},
      {"trailing break", "ab\r\n", {"ab", ""}, 4},
  };
  for (const Case& c : cases) {
    EditorText text;
    // Filled with three lines first, so the next call must replace the whole text and leave no old
    // line behind.
    text.SetString(-1, "old\r\nlines\r\nmore");
    text.SetString(-1, c.text);
    EXPECT_EQ(linesOf(text), c.lines) << c.name;
    EXPECT_EQ(text.GetTextLength(), c.length) << c.name;
    EXPECT_EQ(text.IfTextStr(), c.length > 0) << c.name;
  }
  // One line's text only up to its first break.
  EditorText text;
  text.SetString(-1, "a\r\nb");
  // Index 1 replaces that line alone; "y" behind the break is dropped and adds no third line.
  text.SetString(1, "x\ry");
  EXPECT_EQ(linesOf(text), (Lines{"a", "x"}));
}

TEST(EditorText, FlatPositionsRoundTripThroughLineAndColumn) {
  EditorText text;
  // Line starts lie at 0, 4 and 6: "ab" and its break take 0 to 3, the empty line's break 4 and 5,
  // and the text ends at 9.
  text.SetString(-1, "ab\r\n\r\ncde");
  // Every position that is not inside a line break comes back unchanged.
  for (int pos = 0; pos <= text.GetTextLength(); ++pos) {
    const Cursordef caret = text.PosinCurPos(pos);
    const int back = text.SetSelStart(caret.Line, caret.Column);
    // SetSelStart returns the line and leaves the flat position in SelStart. Positions 3 and 5 are
    // the second halves of breaks and fall back to the line end before them, 2 and 4.
    EXPECT_EQ(back, caret.Line);
    const bool insideBreak = pos == 3 || pos == 5;
    EXPECT_EQ(text.SelStart, insideBreak ? pos - 1 : pos) << pos;
  }
  EXPECT_EQ(text.PosinCurPos(4), (Cursordef{1, 0}));
  EXPECT_EQ(text.PosinCurPos(6), (Cursordef{2, 0}));
  // A position past the end is held at the end of the last line.
  EXPECT_EQ(text.PosinCurPos(99), (Cursordef{2, 3}));
  EXPECT_TRUE(text.IfTextLastPos(2, 3));
  EXPECT_FALSE(text.IfTextLastPos(0, 2));
}

TEST(EditorText, InsertTextBreaksAtCarriageReturnsAndDropsLineFeeds) {
  struct Case {
    const char* name;
    const char* before;
    Cursordef at;
    const char* inserted;
    int count;
    Lines lines;
    Cursordef after;
  };
  // The count covers the CR and LF too: all 5 characters of "x\ry\nz" are taken, the CR splits
  // "ab", and the rest "b" moves behind "yz".
  const std::vector<Case> cases = {
      {"break inside a line", "ab", {0, 1}, "x\ry\nz", 5, {"ax", "yzb"}, {1, 2}},
      {"count limits", "ab", {0, 2}, "xyz", 2, {"abxy"}, {0, 4}},
      {"CR LF as one break", "ab", {0, 0}, "\r\n", 2, {"", "ab"}, {1, 0}},
      {"into the second line", "a\r\nbc", {1, 1}, "--", 2, {"a", "b--c"}, {1, 3}},
  };
  for (const Case& c : cases) {
    EditorText text;
    text.SetString(-1, c.before);
    // Starts at an impossible position, so a call that leaves it unwritten fails the comparison.
    Cursordef out{-1, -1};
    text.InsertText(c.at.Line, c.at.Column, c.inserted, c.count, &out);
    EXPECT_EQ(linesOf(text), c.lines) << c.name;
    EXPECT_EQ(out, c.after) << c.name;
  }
}

TEST(EditorText, DeleteTextJoinsLinesAtBreaks) {
  struct Case {
    const char* name;
    const char* before;
    int line;
    int col;
    int count;
    Lines lines;
    Cursordef caret;
  };
  // A negative count deletes backwards. A break goes as a whole even for a count of 1, but uses up
  // 2 of a larger one: 4 from column 1 takes "b", the break and "c". With line -1 the column is a
  // flat position, so 4 is the "c".
  const std::vector<Case> cases = {
      {"backwards at column 0 joins the line above", "ab\r\ncd", 1, 0, -1, {"abcd"}, {0, 2}},
      {"forwards at a line end joins the next line", "ab\r\ncd", 0, 2, 1, {"abcd"}, {0, 2}},
      {"backwards inside a line", "abc", 0, 2, -1, {"ac"}, {0, 1}},
      {"forwards over a break counts it 2", "ab\r\ncd", 0, 1, 4, {"ad"}, {0, 1}},
      {"flat position", "ab\r\ncd", -1, 4, 1, {"ab", "d"}, {1, 0}},
      {"before the start stops", "ab", 0, 0, -3, {"ab"}, {0, 0}},
      {"beyond the end stops", "ab", 0, 1, 5, {"a"}, {0, 1}},
  };
  for (const Case& c : cases) {
    EditorText text;
    text.SetString(-1, c.before);
    text.DeleteText(c.line, c.col, c.count);
    EXPECT_EQ(linesOf(text), c.lines) << c.name;
    EXPECT_EQ(text.Caret, c.caret) << c.name;
  }
}

TEST(EditorText, GetTextStrJoinsLinesWithCrLfAroundTheCaretAndTheSelection) {
  EditorText text;
  text.SetString(-1, "abc\rdef");
  // The caret's flat position is 3 + 2 + 1 = 6, which is also the selection's end, 2 + 4.
  text.Caret = Cursordef{1, 1};
  text.SelStart = 2;
  text.SelLen = 4;  // "c", the break, "d"
  EXPECT_EQ(text.GetTextStr(EditorText::WholeText), "abc\r\ndef");
  EXPECT_EQ(text.GetTextStr(EditorText::BeforeCaret), "abc\r\nd");
  EXPECT_EQ(text.GetTextStr(EditorText::FromCaret), "ef");
  EXPECT_EQ(text.GetTextStr(EditorText::Selection), "c\r\nd");
  // Deleting that selection joins the lines and leaves the caret at its start.
  EXPECT_TRUE(text.DelSelect());
  EXPECT_EQ(linesOf(text), (Lines{"abef"}));
  EXPECT_EQ(text.Caret, (Cursordef{0, 2}));
  // Nothing is selected any more after the first deletion, so the second call reports false.
  EXPECT_FALSE(text.DelSelect());
}

TEST(EditorText, LinesAreAddedAndDeletedButOneAlwaysStays) {
  EditorText text;
  text.SetString(-1, "a\r\nb");
  // The new line goes in before index 1, cut at its first break; -1 appends. Both calls return the
  // new line's index.
  EXPECT_EQ(text.NeueZeile("x\ry", 1), 1);
  EXPECT_EQ(text.NeueZeile("z", -1), 3);
  EXPECT_EQ(linesOf(text), (Lines{"a", "x", "b", "z"}));
  // The caret stands in the line to be deleted, so it has to move to the line above, where column
  // 1 still exists.
  text.Caret = Cursordef{3, 1};
  text.DelZeile(3);
  EXPECT_EQ(text.Caret, (Cursordef{2, 1}));
  // Index -1 deletes all lines, and one empty line remains.
  text.DelZeile(-1);
  EXPECT_EQ(linesOf(text), (Lines{""}));
  text.DelZeile(0);
  EXPECT_EQ(text.lineCount(), 1);
}

}  // namespace
}  // namespace kd
