// The DXF reader: groups and numbers, each entity with its extents and its
// dropped forms, blocks and insertions, and damaged files (errors, caps,
// truncations at every byte) that must end in the error byte, never a crash.
#include "lists/dxf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dxf_test_files.h"

namespace kd::test {
namespace {

// Keeps the reader next to its result, because the collected pointers lead into the chain of
// entities that the reader built. They must not be used once the reader is gone or has loaded
// another file.
struct Loaded {
  TImport reader;
  DxfResult result;
  std::vector<const DxfEntity*> entities;
};

// Writes the content to a temporary file, reads it and flattens the chain into a vector. It fills
// a parameter instead of returning a value because ASSERT macros need a function returning void.
// The file exists just for the duration of this call, so the result must not depend on it later.
void load(Loaded& loaded, const std::string& content) {
  TempDxfFile file(content);
  loaded.reader.Load(file.path());
  loaded.result = loaded.reader.GetResult();
  loaded.entities.clear();
  for (const DxfEntity* entity = loaded.result.entities; entity != nullptr; entity = entity->next.get()) {
    loaded.entities.push_back(entity);
  }
  // The reader counts entities separately from linking them; this holds both in step for each
  // drawing a test loads. A failure here leaves load but not the calling test.
  ASSERT_EQ(loaded.result.entityCount, static_cast<std::int32_t>(loaded.entities.size()));
}

// Reduces the result to its kind numbers in chain order, which most expectations compare. The
// tests below show the meaning: 1 is a line, 2 a Bezier curve, 3 a quadrilateral, 4 a triangle, 5
// an ellipse box and 6 a text.
std::vector<int> kinds(const Loaded& loaded) {
  std::vector<int> result;
  for (const DxfEntity* entity : loaded.entities) result.push_back(entity->kind);
  return result;
}

TEST(DxfKeywordTable, MatchesExactKeywordsOnly) {
  // The order is part of the test: a keyword's number is its position here counted from 1, and 0
  // means no keyword. BLOCKS and BLOCK stand side by side since one begins with the other and a
  // comparison of beginnings would confuse them.
  const char* keywords[] = {"SECTION", "BLOCKS", "BLOCK",  "ENTITIES", "LINE",  "LWPOLYLINE",
                            "CIRCLE",  "ARC",    "SPLINE", "TEXT",     "INSERT"};
  for (int number = 1; number <= 11; ++number) EXPECT_EQ(TImport::Keyword(keywords[number - 1]), number);
  for (const char* other : {"line", "LINE ", "ENDSEC", "EOF", "POLYLINE", ""}) {
    EXPECT_EQ(TImport::Keyword(other), 0) << other;
  }
}

TEST(DxfNumbers, ParseNumberReadsSignDigitsFractionAndExponent) {
  // A comma works as the decimal point, and reading ends at the first character that does not fit:
  // "0.5.5" gives 0.5 and "3-" gives 3. An exponent mark without digits is ignored, so "1e" is 1.
  // An exponent too large for a double gives 0, not infinity, which would spoil the extents.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"6.123233995736766E-17", 6.123233995736766e-17},
      {"1.5E+2", 150.0},
      {"1e5", 100000.0},
      {"-3,5", -3.5},
      {"12", 12.0},
      {"abc", 0.0},
      {"", 0.0},
      {"  -4.25", -4.25},
      {"+2", 2.0},
      {"3-", 3.0},
      {"1.5 7", 1.5},
      {"2;9", 2.0},
      {"0.5.5", 0.5},
      {".75", 0.75},
      {"1e", 1.0},
      {"2E-x", 2.0},
      {"-", 0.0},
      {"1e999", 0.0},
      {"1.00000000000000000000000009", 1.0},
  };
  for (const Case& entry : cases) EXPECT_DOUBLE_EQ(TImport::ParseNumber(entry.text), entry.expected) << entry.text;
  // A hundred digits, and as many in a fraction, stay finite numbers.
  EXPECT_TRUE(std::isfinite(TImport::ParseNumber(std::string(100, '9'))));
  // A hundred nines after the point are closer to 1 than a double can tell, so the digits must not
  // overflow on their way to 1.0.
  EXPECT_DOUBLE_EQ(TImport::ParseNumber("0." + std::string(100, '9')), 1.0);
}

// Unlike ParseNumber this skips a point and reads on, so "1.5" is 15, while a blank after digits
// ends the number, so "8 9" is 8.
TEST(DxfNumbers, ParseIntSkipsOtherCharactersAndSaturates) {
  EXPECT_EQ(TImport::ParseInt("42"), 42);
  EXPECT_EQ(TImport::ParseInt("-7"), -7);
  EXPECT_EQ(TImport::ParseInt("1.5"), 15);
  EXPECT_EQ(TImport::ParseInt("8 9"), 8);
  EXPECT_EQ(TImport::ParseInt("99999999999999999999"), std::numeric_limits<std::int32_t>::max());
  // The lower limit is the negated maximum, -2147483647, and not the type's minimum: the digits
  // saturate first and the sign is applied to the result.
  EXPECT_EQ(TImport::ParseInt("-99999999999999999999"), -std::numeric_limits<std::int32_t>::max());
}

TEST(DxfGroups, SkipBlanksAndCutLongLines) {
  Loaded loaded;
  // Blanks before a code or value and a comment far longer than a line may be.
  load(loaded, "  0\r\n  SECTION\r\n  2\r\nENTITIES\r\n999\r\n" + std::string(500, 'c') +
                   "\r\n  0\r\n   LINE\r\n 10\r\n 1\r\n 20\r\n2\r\n 11\r\n3\r\n 21\r\n4\r\n"
                   "  0\r\nEOF\r\n");
  EXPECT_EQ(loaded.result.error, 0);
  // The LINE after the 500-character comment arrives whole, so the cut part of that line was
  // consumed. If it were handed out as the next line, codes and values would swap places from
  // there on.
  ASSERT_EQ(kinds(loaded), std::vector<int>{1});
  EXPECT_DOUBLE_EQ(loaded.entities[0]->points[0][0], 1.0);

  // An empty name is told apart from a file that does not exist, which sets the error byte.
  TImport unnamed;
  unnamed.Load("");  // nothing to read, no error
  EXPECT_EQ(unnamed.GetResult().error, 0);
}

// Lines alternate between code and value, so after an unreadable code the pairing is lost. Reading
// ends there, and even the complete LINE that follows is not taken.
TEST(DxfGroups, CodeWithOtherThanDigitsIsAnError) {
  Loaded loaded;
  load(loaded, dxfText({{0, "SECTION"}, {2, "ENTITIES"}}) + "1x\r\nA\r\n" +
                   dxfText({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "5"}, {0, "EOF"}}));
  EXPECT_EQ(loaded.result.error, 1);
  EXPECT_TRUE(loaded.entities.empty());
}

// Regression: a file starting with a UTF-8 byte-order mark was rejected as
// a whole, its first code line holding more than digits. The mark is skipped;
// anywhere else those bytes still make the code line bad.
TEST(DxfGroups, LeadingByteOrderMarkIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string drawing = dxfEntities({{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}});
  // One mark is skipped, but the second of two is an ordinary bad code line. A file holding
  // nothing else than the mark still fails for lack of an EOF, and an incomplete mark of two bytes
  // is not skipped.
  struct Case {
    std::string content;
    int error;
    std::size_t lines;
  } cases[] = {
      {mark + drawing, 0, 1},
      {mark + mark + drawing, 1, 0},
      {mark, 1, 0},
      {"\xEF\xBB", 1, 0},
  };
  for (const Case& entry : cases) {
    Loaded loaded;
    load(loaded, entry.content);
    EXPECT_EQ(loaded.result.error, entry.error) << entry.content;
    EXPECT_EQ(loaded.entities.size(), entry.lines) << entry.content;
  }
}

TEST(DxfGroups, MissingFileAndMissingEofAreErrorsButKeepWhatWasRead) {
  TImport missing;
  missing.Load(::testing::TempDir() + "kd_dxf_does_not_exist.dxf");
  EXPECT_EQ(missing.GetResult().error, 1);

  Loaded loaded;
  load(loaded, dxfText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}));
  EXPECT_EQ(loaded.result.error, 1);
  // No further 0 group follows this LINE, so the end of the file has to complete the entity just
  // as the next entity would.
  ASSERT_EQ(kinds(loaded), std::vector<int>{1});
  EXPECT_DOUBLE_EQ(loaded.entities[0]->points[1][1], 4.0);
}

TEST(DxfLine, NeedsAllFourCoordinatesButWidensByEachOneRead) {
  Loaded loaded;
  load(loaded, dxfEntities({{0, "LINE"},
                            {8, "Layer"},
                            {10, "10"},
                            {20, "-5"},
                            {11, "30"},
                            {21, "40"},
                            {0, "LINE"},
                            {10, "-20"},
                            {20, "100"},
                            {11, "1"}}));
  EXPECT_EQ(loaded.result.error, 0);
  ASSERT_EQ(kinds(loaded), std::vector<int>{1});
  const DxfEntity& line = *loaded.entities[0];
  EXPECT_EQ(line.pen, 0);
  EXPECT_DOUBLE_EQ(line.points[0][0], 10.0);
  EXPECT_DOUBLE_EQ(line.points[0][1], -5.0);
  EXPECT_DOUBLE_EQ(line.points[1][0], 30.0);
  EXPECT_DOUBLE_EQ(line.points[1][1], 40.0);
  // The second LINE lacks group 21 and is dropped, yet the coordinates it did give still count:
  // -20 and 100 are its values, while 30 and -5 come from the first LINE.
  EXPECT_DOUBLE_EQ(loaded.result.minX, -20.0);
  EXPECT_DOUBLE_EQ(loaded.result.maxX, 30.0);
  EXPECT_DOUBLE_EQ(loaded.result.minY, -5.0);
  EXPECT_DOUBLE_EQ(loaded.result.maxY, 100.0);
}

TEST(DxfExtents, TheFirstPointSetsMinimumAndMaximum) {
  // Extents that started at 0 would give this drawing a maximum of 0 instead of -10, and the next
  // one a minimum of 0 instead of 200000.
  Loaded negative;
  load(negative, dxfEntities({{0, "LINE"}, {10, "-50"}, {20, "-40"}, {11, "-10"}, {21, "-20"}}));
  EXPECT_DOUBLE_EQ(negative.result.minX, -50.0);
  EXPECT_DOUBLE_EQ(negative.result.maxX, -10.0);
  EXPECT_DOUBLE_EQ(negative.result.minY, -40.0);
  EXPECT_DOUBLE_EQ(negative.result.maxY, -20.0);

  Loaded far;
  load(far, dxfEntities({{0, "LINE"}, {10, "200000"}, {20, "150000"}, {11, "300000"}, {21, "160000"}}));
  EXPECT_DOUBLE_EQ(far.result.minX, 200000.0);
  EXPECT_DOUBLE_EQ(far.result.maxX, 300000.0);
  EXPECT_DOUBLE_EQ(far.result.minY, 150000.0);

  // An inserted block widens only by the extents it has.
  Loaded inserted;
  load(inserted, dxfText({{0, "SECTION"},
                          {2, "BLOCKS"},
                          {0, "BLOCK"},
                          {2, "B"},
                          {0, "LINE"},
                          {10, "1"},
                          {20, "2"},
                          {11, "3"},
                          {21, "4"},
                          {0, "ENDBLK"},
                          {0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "ENTITIES"},
                          {0, "INSERT"},
                          {2, "B"},
                          {10, "500"},
                          {20, "600"},
                          {0, "ENDSEC"},
                          {0, "EOF"}}));
  // The block's own corners are shifted, 500 + 1 and 600 + 4. The insertion point itself does not
  // count as a point, or the minimum would be 500.
  EXPECT_DOUBLE_EQ(inserted.result.minX, 501.0);
  EXPECT_DOUBLE_EQ(inserted.result.maxY, 604.0);
}

TEST(DxfPolyline, ProducesLinesTrianglesAndQuadrilaterals) {
  // Bit 0 of group 70 closes the outline. Closed outlines of four or three vertices become one
  // shape of kind 3 or 4; other outlines become lines, n for a closed and n - 1 for an open one,
  // except that two closed vertices give a single line. Group 90 limits the vertices used, but its
  // value must not size anything: the huge count comes with just two vertices.
  struct Case {
    const char* name;
    const char* flags;
    const char* count;
    int vertices;
    std::vector<int> expected;
  } cases[] = {
      {"closed four", "1", "4", 4, {3}},
      {"closed three", "1", "3", 3, {4}},
      {"closed five", "1", "5", 5, {1, 1, 1, 1, 1}},
      {"closed two", "1", "2", 2, {1}},
      {"open four", "0", "4", 4, {1, 1, 1}},
      {"count one", "1", "1", 3, {}},
      {"count zero", "0", "0", 3, {}},
      {"beyond the count", "0", "2", 5, {1}},
      {"huge count", "128", "2147483647", 2, {1}},
      {"flag 128 four", "128", "4", 4, {1, 1, 1}},  // only bit 0 closes
      {"flag 128 five", "128", "5", 5, {1, 1, 1, 1}},
      {"flag 129 four", "129", "4", 4, {3}},
  };
  for (const Case& entry : cases) {
    // Here the flags come before the count, in the next test after it; the reader has to cope with
    // both orders.
    DxfGroups groups{{0, "LWPOLYLINE"}, {70, entry.flags}, {90, entry.count}};
    // The vertices lie on a parabola, (0,0), (10,1), (20,4) and so on, so no three of them are on
    // one straight line.
    for (int vertex = 0; vertex < entry.vertices; ++vertex) {
      groups.push_back({10, std::to_string(vertex * 10)});
      groups.push_back({20, std::to_string(vertex * vertex)});
    }
    Loaded loaded;
    load(loaded, dxfEntities(groups));
    EXPECT_EQ(kinds(loaded), entry.expected) << entry.name;
    EXPECT_EQ(loaded.result.error, 0) << entry.name;
  }
}

TEST(DxfPolyline, ShapesKeepVertexOrderAndClosingLineReturnsToStart) {
  Loaded quad;
  load(quad, dxfEntities({{0, "LWPOLYLINE"},
                          {90, "4"},
                          {70, "1"},
                          {10, "0"},
                          {20, "0"},
                          {10, "10"},
                          {20, "0"},
                          {10, "10"},
                          {20, "5"},
                          {10, "0"},
                          {20, "5"}}));
  ASSERT_EQ(kinds(quad), std::vector<int>{3});
  // The corners stay in file order, (10,5) third and (0,5) fourth. Exchanging them would turn the
  // rectangle into two crossing triangles.
  EXPECT_DOUBLE_EQ(quad.entities[0]->points[2][0], 10.0);
  EXPECT_DOUBLE_EQ(quad.entities[0]->points[3][1], 5.0);

  Loaded five;
  load(five, dxfEntities({{0, "LWPOLYLINE"},
                          {90, "5"},
                          {70, "1"},
                          {10, "1"},
                          {20, "2"},
                          {10, "3"},
                          {20, "4"},
                          {10, "5"},
                          {20, "6"},
                          {10, "7"},
                          {20, "8"},
                          {10, "9"},
                          {20, "10"}}));
  ASSERT_EQ(five.entities.size(), 5u);
  // Five vertices give four lines between neighbours and this fifth one, which runs from the last
  // vertex (9,10) back to the first (1,2).
  const DxfEntity& closing = *five.entities[4];
  EXPECT_DOUBLE_EQ(closing.points[0][0], 9.0);
  EXPECT_DOUBLE_EQ(closing.points[1][0], 1.0);
  EXPECT_DOUBLE_EQ(closing.points[1][1], 2.0);
}

TEST(DxfCircle, BecomesEllipseBoxAndWidensByRadius) {
  Loaded loaded;
  load(loaded, dxfEntities({{0, "CIRCLE"}, {10, "50"}, {20, "60"}, {40, "5"}}));
  ASSERT_EQ(kinds(loaded), std::vector<int>{5});
  // Points 0 and 1 hold opposite corners, centre minus radius and centre plus radius: (50 - 5, 60
  // - 5) and (50 + 5, 60 + 5). The extents take the same corners, so a circle at the edge of a
  // drawing is not cut in half.
  const DxfEntity& circle = *loaded.entities[0];
  EXPECT_DOUBLE_EQ(circle.points[0][0], 45.0);
  EXPECT_DOUBLE_EQ(circle.points[0][1], 55.0);
  EXPECT_DOUBLE_EQ(circle.points[1][0], 55.0);
  EXPECT_DOUBLE_EQ(circle.points[1][1], 65.0);
  EXPECT_DOUBLE_EQ(loaded.result.minX, 45.0);
  EXPECT_DOUBLE_EQ(loaded.result.maxY, 65.0);
}

// Regression: a file cut off inside a CIRCLE or TEXT added the entity with
// its missing values as 0 (a circle of radius 0 at y 0, an empty text at
// y 0), which widened the extents and shrank and shifted the whole drawing.
// Such an entity is dropped; one that is complete stays though EOF is missing.
TEST(DxfDamagedFiles, EntityCutOffBeforeItsPlaceIsDropped) {
  const std::string square = dxfText({{0, "SECTION"},
                                      {2, "ENTITIES"},
                                      {0, "LINE"},
                                      {10, "100"},
                                      {20, "100"},
                                      {11, "200"},
                                      {21, "150"},
                                      {0, "LINE"},
                                      {10, "200"},
                                      {20, "150"},
                                      {11, "100"},
                                      {21, "100"}});
  // The tails end in the middle of a value, after a code without its value, or in the middle of a
  // code. A CIRCLE needs centre and radius, a TEXT needs its place; the whole text here has no
  // height group and stays, because height has a default.
  struct Case {
    const char* name;
    std::string tail;
    std::vector<int> kinds;
  } cases[] = {
      {"circle after x", dxfText({{0, "CIRCLE"}, {10, "150"}}) + " 20\r\n12", {1, 1}},
      {"circle without radius", dxfText({{0, "CIRCLE"}, {10, "150"}, {20, "125"}}) + " 40\r\n", {1, 1}},
      {"whole circle", dxfText({{0, "CIRCLE"}, {10, "150"}, {20, "125"}, {40, "10"}}), {1, 1, 5}},
      {"text after x", dxfText({{0, "TEXT"}, {1, "K1"}, {10, "120"}}) + " 20", {1, 1}},
      {"text without place", dxfText({{0, "TEXT"}, {40, "5"}, {1, "K1"}}), {1, 1}},
      {"whole text", dxfText({{0, "TEXT"}, {10, "120"}, {20, "110"}, {1, "K1"}}), {1, 1, 6}},
  };
  for (const Case& entry : cases) {
    Loaded loaded;
    load(loaded, square + entry.tail);
    EXPECT_EQ(loaded.result.error, 1) << entry.name;
    EXPECT_EQ(kinds(loaded), entry.kinds) << entry.name;
    // The complete circle and text lie inside the line's extents, so the limits are equal in each
    // case. A coordinate filled in as 0 would show at once as a minimum of 0.
    EXPECT_DOUBLE_EQ(loaded.result.minX, 100.0) << entry.name;
    EXPECT_DOUBLE_EQ(loaded.result.maxX, 200.0) << entry.name;
    EXPECT_DOUBLE_EQ(loaded.result.minY, 100.0) << entry.name;
    EXPECT_DOUBLE_EQ(loaded.result.maxY, 150.0) << entry.name;
  }
}

TEST(DxfArc, SplitsIntoUpToThreeBezierCurves) {
  // The sweep runs from start to end angle and passes through 0 where needed: 300 to 60 is 120
  // degrees. It is divided evenly, 300 into three pieces of 100 and 200 into two of 100, while 120
  // stays in one piece. Equal angles mean a sweep of 0, not a full circle.
  struct Case {
    const char* start;
    const char* end;
    std::size_t curves;
    double pieceSweep;
  } cases[] = {
      {"0", "300", 3, 100.0}, {"300", "60", 1, 120.0}, {"0", "200", 2, 100.0},
      {"0", "90", 1, 90.0},   {"45", "45", 1, 0.0},
  };
  for (const Case& entry : cases) {
    Loaded loaded;
    load(loaded, dxfEntities({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, entry.start}, {51, entry.end}}));
    ASSERT_EQ(loaded.entities.size(), entry.curves) << entry.start << " " << entry.end;
    const DxfEntity& first = *loaded.entities[0];
    EXPECT_EQ(first.kind, 2);
    // The distance from a curve's start to its first control point grows with the sweep of the
    // piece: for radius 10 it is about 5.52 at 90 degrees and 6.14 at 100.
    const double handle = std::hypot(first.points[1][0] - first.points[0][0], first.points[1][1] - first.points[0][1]);
    EXPECT_NEAR(handle, 10 * 0.55228474981 * entry.pieceSweep / 90.0, 1e-9) << entry.start << " " << entry.end;
  }
}

TEST(DxfArc, PiecesJoinAndEndAtTheEndAngle) {
  Loaded loaded;
  // The arc itself goes no lower than 50 - 10 = 40, but the last piece's second control point lies
  // at about y 38.3, which lets the final check tell the two apart.
  load(loaded, dxfEntities({{0, "ARC"}, {10, "100"}, {20, "50"}, {40, "10"}, {50, "0"}, {51, "300"}}));
  ASSERT_EQ(loaded.entities.size(), 3u);
  EXPECT_NEAR(loaded.entities[0]->points[0][0], 110.0, 1e-9);
  EXPECT_NEAR(loaded.entities[0]->points[3][0], loaded.entities[1]->points[0][0], 1e-9);
  // The shortened factor belongs to the expected value. With a more exact pi / 180 the end point
  // would move by about 3e-8, which is more than the tolerance of 1e-9.
  EXPECT_NEAR(loaded.entities[2]->points[3][0], 100.0 + 10 * std::cos(300 * 0.01745329251), 1e-9);
  EXPECT_NEAR(loaded.entities[2]->points[3][1], 50.0 + 10 * std::sin(300 * 0.01745329251), 1e-9);
  // The extents take in the control points too.
  EXPECT_LT(loaded.result.minY, 40.0);
}

// An ARC differs here from a CIRCLE, which is kept with radius 0.
TEST(DxfArc, WithoutPositiveRadiusIsDropped) {
  Loaded loaded;
  load(loaded, dxfEntities({{0, "ARC"},
                            {10, "5"},
                            {20, "5"},
                            {40, "0"},
                            {50, "0"},
                            {51, "90"},
                            {0, "ARC"},
                            {10, "5"},
                            {20, "5"},
                            {40, "-3"},
                            {50, "0"},
                            {51, "90"}}));
  EXPECT_TRUE(loaded.entities.empty());
}

TEST(DxfSpline, DrawsLinesThroughFitPointsOnlyWithControlPoints) {
  Loaded loaded;
  load(loaded, dxfEntities({{0, "SPLINE"}, {73, "2"},   {74, "3"},   {10, "500"}, {20, "500"}, {10, "0"},
                            {20, "0"},     {12, "900"}, {22, "900"}, {11, "1"},   {21, "2"},   {11, "3"},
                            {21, "4"},     {11, "5"},   {21, "6"},   {11, "7"},   {21, "8"},   {0, "SPLINE"},
                            {74, "2"},     {11, "0"},   {21, "0"},   {11, "9"},   {21, "9"}}));
  // Both lines come from the first SPLINE. Group 74 announces three fit points, so the fourth one,
  // (7,8), is left out, and three points make two lines. The second SPLINE has fit points but
  // neither group 73 nor control points and draws nothing; still, its 9 is the largest x of the
  // result.
  ASSERT_EQ(kinds(loaded), (std::vector<int>{1, 1}));
  EXPECT_DOUBLE_EQ(loaded.entities[1]->points[0][0], 3.0);
  EXPECT_DOUBLE_EQ(loaded.entities[1]->points[1][1], 6.0);
  // Control points and tangents do not widen; every fit coordinate read does.
  EXPECT_DOUBLE_EQ(loaded.result.maxX, 9.0);
}

TEST(DxfText, KeepsTextHeightBoxAndCharacterCount) {
  Loaded loaded;
  load(loaded, dxfEntities({{0, "TEXT"},
                            {10, "20"},
                            {20, "30"},
                            {1, "Motor M1"},
                            {0, "TEXT"},
                            {10, "0"},
                            {20, "0"},
                            {40, "10"},
                            {1, "X"}}));
  ASSERT_EQ(kinds(loaded), (std::vector<int>{6, 6}));
  const DxfEntity& text = *loaded.entities[0];
  EXPECT_STREQ(text.text.get(), "Motor M1");
  // Points 0 and 1 share the same x: the reader knows the height of the box but not its width. It
  // passes the character count in the x of point 2 instead, and the import computes the width from
  // that.
  EXPECT_DOUBLE_EQ(text.points[1][0], 20.0);
  // Without group 40 the height is 3, and the box is 1.3 times the height. The second text has
  // height 10 and so reaches 13.
  EXPECT_DOUBLE_EQ(text.points[1][1], 30.0 + 1.3 * 3);
  EXPECT_DOUBLE_EQ(text.points[2][0], 8.0);
  EXPECT_DOUBLE_EQ(loaded.entities[1]->points[1][1], 13.0);
}

// Regression: texts of files from AC1021 on, which store them as UTF-8, came
// into the model byte for byte ("SchÃ¼tz" for "Schütz"), and the escapes and
// control codes of every version stayed as written ("\U+00FC", "%%d"). Each
// text arrives in Windows-1252 with its character count.
TEST(DxfText, ArrivesInWindows1252WhateverTheFileStores) {
  // Two steps are mixed here. Bytes are read as UTF-8 if the version is AC1021 or later and the
  // whole text is valid, otherwise as Windows-1252. Escapes and control codes are replaced
  // whatever the version. A character that 1252 lacks becomes "?", and so does U+0000, which would
  // otherwise end the text early.
  struct Case {
    const char* version;  // $ACADVER of the header; null: no header
    std::string value;
    std::string expected;
  } cases[] = {
      {"AC1027",
       "Sch\xC3\xBCtz \xC3\x96"
       "ffner \xC3\x9F",
       "Sch\xFCtz \xD6"
       "ffner \xDF"},
      {"AC1021", "X1 \xE2\x80\x93 10 \xE2\x82\xAC", "X1 \x96 10 \x80"},
      {"AC1032", "R \xCE\xA9", "R ?"},                             // 1252 has no Omega
      {"AC1027", "Sch\xFCtz \xC3", "Sch\xFCtz \xC3"},              // no UTF-8: kept as bytes
      {"AC1027", "\xC0\x80\xED\xA0\x80", "\xC0\x80\xED\xA0\x80"},  // overlong, surrogate
      {"AC1018", "Sch\xC3\xBCtz", "Sch\xC3\xBCtz"},                // 1252 before AC1021
      {nullptr, "Sch\xFCtz", "Sch\xFCtz"},
      {nullptr, "Sch\\U+00FCtz \\U+00d6 \\U+2126 \\U+0000", "Sch\xFCtz \xD6 ? ?"},
      {"AC1027", "\\U+00G1 \\U+00F", "\\U+00G1 \\U+00F"},  // no four hex digits
      {nullptr, "%%c 10 mm, 20%%d, %%P5, 100%%%",
       "\xD8 10 mm, 20\xB0, \xB1"
       "5, 100%"},
      {"AC1027", "%%uunter%%U %%Oober%%o %%C", "unter ober \xD8"},
      {nullptr, "100% %%x %%", "100% %%x %%"},
  };
  for (const Case& entry : cases) {
    DxfGroups groups;
    if (entry.version != nullptr) {
      groups = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, entry.version}, {0, "ENDSEC"}};
    }
    groups.insert(groups.end(), {{0, "SECTION"},
                                 {2, "ENTITIES"},
                                 {0, "TEXT"},
                                 {10, "0"},
                                 {20, "0"},
                                 {1, entry.value},
                                 {0, "ENDSEC"},
                                 {0, "EOF"}});
    Loaded loaded;
    load(loaded, dxfText(groups));
    ASSERT_EQ(kinds(loaded), std::vector<int>{6}) << entry.value;
    EXPECT_EQ(std::string(loaded.entities[0]->text.get()), entry.expected) << entry.value;
    // The count is taken after the conversion, since the import derives the box width from it:
    // "Sch\U+00FCtz" counts 6 characters and not the 12 in the file.
    EXPECT_DOUBLE_EQ(loaded.entities[0]->points[2][0], static_cast<double>(entry.expected.size())) << entry.value;
  }
}

// A block "B" with a line and a text, inserted at (100, 200).
std::string insertDrawing(const char* insertName) {
  // The BLOCK has a base point of its own, (7,7), and the INSERT below carries groups 41 and 50.
  // The expected points show that none of them changes the copies, which are shifted by the
  // insertion point alone: (10,5) lands at (110,205).
  DxfGroups groups{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {2, "B"},        {10, "7"},
                   {20, "7"},      {0, "LINE"},   {10, "0"},      {20, "0"},       {11, "10"},
                   {21, "5"},      {0, "TEXT"},   {10, "1"},      {20, "1"},       {1, "abc"},
                   {0, "ENDBLK"},  {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}};
  // A null name leaves out group 2 altogether, which is a different case from a name no block has.
  if (insertName != nullptr) groups.push_back({2, insertName});
  groups.insert(groups.end(), {{10, "100"},
                               {20, "200"},
                               {41, "3"},
                               {50, "90"},
                               {0, "LINE"},
                               {10, "0"},
                               {20, "0"},
                               {11, "1"},
                               {21, "1"},
                               {0, "ENDSEC"},
                               {0, "EOF"}});
  return dxfText(groups);
}

TEST(DxfInsert, CopiesBlockEntitiesShiftedByTheInsertionPoint) {
  Loaded loaded;
  load(loaded, insertDrawing("B"));
  EXPECT_EQ(loaded.result.error, 0);
  // The block's own entities stay in the block; the LINE after the INSERT is read as usual.
  ASSERT_EQ(kinds(loaded), (std::vector<int>{1, 6, 1}));
  const DxfEntity& line = *loaded.entities[0];
  EXPECT_DOUBLE_EQ(line.points[0][0], 100.0);
  EXPECT_DOUBLE_EQ(line.points[1][1], 205.0);
  const DxfEntity& text = *loaded.entities[1];
  EXPECT_STREQ(text.text.get(), "abc");
  EXPECT_NE(text.text.get(), nullptr);
  // Point 2 of a text is no position but a count. Shifting it like the other points would turn 3
  // characters into 103 and make the box far too wide.
  EXPECT_DOUBLE_EQ(text.points[2][0], 3.0);  // the character count is not shifted
  EXPECT_DOUBLE_EQ(text.points[0][0], 101.0);
  EXPECT_DOUBLE_EQ(loaded.result.maxX, 110.0);
  EXPECT_DOUBLE_EQ(loaded.result.maxY, 205.0);
  // This 0 comes from the LINE after the INSERT. The block's own line also starts at 0, but a
  // block's contents count just where they are inserted.
  EXPECT_DOUBLE_EQ(loaded.result.minX, 0.0);
}

TEST(DxfInsert, WithoutNameOrWithUnknownBlockProducesNothing) {
  // Block names compare exactly, so "b" does not find "B".
  for (const char* name : {static_cast<const char*>(nullptr), "C", "b"}) {
    Loaded loaded;
    load(loaded, insertDrawing(name));
    EXPECT_EQ(kinds(loaded), std::vector<int>{1}) << (name ? name : "no name");
    // An INSERT that places nothing leaves the extents alone: its point at x 100 would otherwise
    // show up here.
    EXPECT_DOUBLE_EQ(loaded.result.maxX, 1.0);
  }
}

// Regression: a block inserted into itself again and again doubles with
// every insertion. The reader stops at its entity cap with the error byte
// instead of growing without bound.
TEST(DxfInsert, SelfMultiplyingBlocksStopAtTheEntityCap) {
  DxfGroups groups{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}, {0, "LINE"},
                   {10, "0"},      {20, "0"},     {11, "1"},    {21, "1"}};
  // Each INSERT copies what block A holds so far, its own earlier copies included: 1 line becomes
  // 2, then 4, and 40 rounds would reach 2 to the power of 40, about a million million entities.
  for (int insert = 0; insert < 40; ++insert) groups.insert(groups.end(), {{0, "INSERT"}, {2, "A"}});
  groups.insert(groups.end(), {{0, "ENDBLK"},
                               {0, "ENDSEC"},
                               {0, "SECTION"},
                               {2, "ENTITIES"},
                               {0, "INSERT"},
                               {2, "A"},
                               {0, "ENDSEC"},
                               {0, "EOF"}});
  Loaded loaded;
  load(loaded, dxfText(groups));
  EXPECT_EQ(loaded.result.error, 1);
  EXPECT_LE(loaded.result.entityCount, TImport::kMaxEntities);
}

// Small but varied: a header, a block with its insertion, and an entity for most of the paths
// through the reader. Two tests rely on its form: the lines end in CR LF throughout, and the last
// group is the EOF, with nothing after its line end.
const char* const kSampleDrawing =
    "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  2\r\nK\r\n 10\r\n0\r\n 20\r\n0\r\n"
    "  0\r\nCIRCLE\r\n 10\r\n0\r\n 20\r\n0\r\n 40\r\n2.5\r\n  0\r\nENDBLK\r\n  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 11\r\n100.0\r\n 21\r\n50.0\r\n"
    "  0\r\nINSERT\r\n  2\r\nK\r\n 10\r\n50\r\n 20\r\n25\r\n"
    "  0\r\nARC\r\n 10\r\n20\r\n 20\r\n20\r\n 40\r\n5\r\n 50\r\n0\r\n 51\r\n180\r\n"
    "  0\r\nTEXT\r\n 10\r\n5\r\n 20\r\n40\r\n 40\r\n2\r\n  1\r\nK1\r\n"
    "  0\r\nLWPOLYLINE\r\n 90\r\n4\r\n 70\r\n1\r\n 10\r\n60\r\n 20\r\n0\r\n 10\r\n90\r\n 20\r\n0\r\n"
    " 10\r\n90\r\n 20\r\n20\r\n 10\r\n60\r\n 20\r\n20\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// Damaged files of every kind: the sample cut at every byte, and the sample
// with bytes replaced at random. Each must load to a consistent result.
TEST(DxfDamagedFiles, TruncationsAndFlippedBytesNeverBreakTheReader) {
  const std::string sample = kSampleDrawing;
  Loaded whole;
  load(whole, sample);
  ASSERT_EQ(whole.result.error, 0);
  // The 5 is the circle that INSERT brings from block K, the two 2s are the halves of the 180
  // degree ARC, and the 3 is the closed LWPOLYLINE of four vertices.
  ASSERT_EQ(kinds(whole), (std::vector<int>{1, 5, 2, 2, 6, 3}));

  // Every cut before the carriage return that ends "EOF" leaves a group unfinished.
  for (std::size_t length = 0; length + 1 < sample.size(); ++length) {
    Loaded cut;
    load(cut, sample.substr(0, length));
    EXPECT_EQ(cut.result.error, 1) << length;
    // A shorter file may lose entities but must not gain any, for instance by placing a half-read
    // one a second time.
    EXPECT_LE(cut.result.entityCount, whole.result.entityCount) << length;
  }
  // A fixed seed makes this generator deliver the same numbers on each platform, so a failing
  // round can be repeated from its number.
  std::mt19937 random(1234);
  // These bytes hit the places where parsing decides something: line ends, blanks, signs, digits,
  // the decimal point, and NUL and 0xFF as bytes that fit nowhere.
  const char replacements[] = {'\0', '\r', '\n', ' ', '-', '9', '.', 'x', '\xFF', '0'};
  for (int round = 0; round < 300; ++round) {
    std::string damaged = sample;
    for (int flip = 0; flip < 4; ++flip) {
      damaged[random() % damaged.size()] = replacements[random() % sizeof(replacements)];
    }
    Loaded loaded;
    load(loaded, damaged);
    // Damage may strike a harmless byte, so neither the error byte nor the kinds can be predicted.
    // What remains is a bound that grows with the file, together with the count check inside load.
    EXPECT_LE(loaded.result.entityCount, 3 * static_cast<std::int32_t>(damaged.size())) << round;
  }
}

TEST(DxfDamagedFiles, HostileValuesStayFinite) {
  // Ninety-nine digits still fit a double, but not an integer. The ARC gets such numbers as radius
  // and as both angles, where the sweep has to be brought into range without looping once for each
  // full turn.
  const std::string huge(99, '9');
  Loaded loaded;
  load(loaded, dxfEntities({{0, "LINE"},
                            {10, huge},
                            {20, "-" + huge},
                            {11, "0"},
                            {21, "0"},
                            {0, "ARC"},
                            {10, "0"},
                            {20, "0"},
                            {40, huge},
                            {50, huge},
                            {51, "-" + huge},
                            {0, "TEXT"},
                            {10, "0"},
                            {20, "0"},
                            {40, huge},
                            {1, std::string(300, 'T')}}));
  // Extreme values are no error of the format; the drawing is read to its EOF.
  EXPECT_EQ(loaded.result.error, 0);
  ASSERT_FALSE(loaded.entities.empty());
  // The text is the last entity in the file and so the last in the chain. Its 300 characters are
  // cut to the length the reader allows for a line.
  EXPECT_EQ(std::string(loaded.entities.back()->text.get()).size(), TImport::kMaxLineLength);
  EXPECT_TRUE(std::isfinite(loaded.result.maxX));
  EXPECT_TRUE(std::isfinite(loaded.result.minY));
}

// The import test places the same drawing and expects its six elements too, so a change to the
// fixture affects both.
TEST(DxfFixture, ReadsTheHandWrittenDrawing) {
  TImport reader;
  reader.Load(std::string(KORDALA_FIXTURES) + "/dxf_switch_cabinet.dxf");
  const DxfResult result = reader.GetResult();
  EXPECT_EQ(result.error, 0);
  EXPECT_EQ(result.entityCount, 6);
  EXPECT_DOUBLE_EQ(result.minX, 0.0);
  EXPECT_DOUBLE_EQ(result.maxX, 400.0);
  EXPECT_DOUBLE_EQ(result.maxY, 300.0);
}

TEST(DxfGroups, LineFeedCarriageReturnAndBothEndLinesAlike) {
  const std::string crLf = std::string(kSampleDrawing);
  std::string lf, cr;
  // Builds two copies of the sample, one with bare line feeds and one with bare carriage returns.
  // A pair counts as one line end, so the extra step at the end of the loop passes over its second
  // character.
  for (std::size_t at = 0; at < crLf.size(); ++at) {
    if (crLf.compare(at, 2, "\r\n") != 0) {
      lf += crLf[at];
      cr += crLf[at];
      continue;
    }
    lf += '\n';
    cr += '\r';
    ++at;
  }
  Loaded reference;
  load(reference, crLf);
  ASSERT_EQ(reference.result.error, 0);
  ASSERT_EQ(reference.entities.size(), 6u);
  for (const std::string& content : {lf, cr}) {
    Loaded loaded;
    load(loaded, content);
    EXPECT_EQ(loaded.result.error, 0);
    ASSERT_EQ(kinds(loaded), kinds(reference));
    for (std::size_t index = 0; index < loaded.entities.size(); ++index) {
      // Compares the whole point array byte by byte, including points that the kind does not use.
      // The reader therefore has to leave unused points with defined, equal values.
      EXPECT_EQ(std::memcmp(loaded.entities[index]->points, reference.entities[index]->points,
                            sizeof reference.entities[index]->points),
                0)
          << index;
    }
  }
}

}  // namespace
}  // namespace kd::test
