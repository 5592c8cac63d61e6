// LOAD DATA: records from TAB-separated text files.
#include <gtest/gtest.h>

#include "support/named_pipe.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

using Rows = std::vector<std::string>;

// Each test starts with an empty three-column table L. load() puts the given content into
// daten.txt and returns whether the statement succeeded, so a test goes on with query() for the
// stored rows or error() for the refusal.
class LoadData : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    expectRun("CREATE TABLE L (n INT, t CHAR(20), u CHAR(5))");
  }
  bool load(const std::string& content) {
    writeFile(folder.path() + "daten.txt", content);
    return run("LOAD DATA LOCAL INFILE \"" + folder.path() + "daten.txt\" INTO TABLE L");
  }
};

TEST_F(LoadData, ReadsTabSeparatedRecordsWithAnyLineEnd) {
  // Records 1 to 3 end in CR LF, LF and CR, and the empty middle field of record 2 arrives as
  // empty text. Record 4 has only two fields and record 5 has no line end; both are left out, yet
  // the statement succeeds.
  ASSERT_TRUE(load("1\teins\ta\r\n2\t\tb\n3\tdrei\tc\r4\tkurz\r\n5\tfuenf\te"));
  EXPECT_EQ(query("SELECT n, t, u FROM L"), (Rows{"1|eins|a", "2||b", "3|drei|c"}));
}

TEST_F(LoadData, ExtraFieldIs8MissingFileIs16AndEmptyFileIs7) {
  EXPECT_FALSE(load("1\ta\tb\tc\r\n"));
  EXPECT_EQ(error(), kColumnCountMismatch);
  EXPECT_FALSE(run("LOAD DATA LOCAL INFILE \"/gibt/es/nicht.txt\" INTO TABLE L"));
  EXPECT_EQ(error(), kFileNotReadable);
  // The literal is split after \xF6 because a hex escape takes in all hex digits that follow, and
  // the next letter is an f.
  EXPECT_EQ(errorText(),
            "Datei nicht vorhanden oder keine Berechtigung zum \xF6"
            "ffnen\n/gibt/es/nicht.txt");
  EXPECT_FALSE(load(""));
  EXPECT_EQ(error(), kFileSystem);
}

// Regression: a named pipe as the file waited in the open for a writer for good. It is refused at once, as a
// file that cannot be read.
TEST_F(LoadData, NamedPipeIsRefusedWithoutWaitingAs16) {
  const kd::test::NamedPipe pipe(folder.path() + "rohr.txt", "1\teins\ta\r\n");
  ASSERT_TRUE(pipe.made());
  EXPECT_FALSE(run("LOAD DATA LOCAL INFILE \"" + pipe.path() + "\" INTO TABLE L"));
  EXPECT_EQ(error(), kFileNotReadable);
  EXPECT_TRUE(query("SELECT n FROM L").empty());
}

TEST_F(LoadData, LargeFileWithRecordsAcrossChunkBordersLoadsCompletelyAndIsNotLogged) {
  std::string content;
  for (int row = 1; row <= 9000; ++row) content += std::to_string(row) + "\tText " + std::to_string(row) + "\tx\r\n";
  // A record takes 10 bytes plus its number twice, so 9000 records make 159786 bytes, more than
  // two spans of 65535.
  ASSERT_GT(content.size(), 2u * 65535u);
  ASSERT_TRUE(load(content));
  Rows rows = query("SELECT n, t FROM L");
  ASSERT_EQ(rows.size(), 9000u);
  for (int row = 1; row <= 9000; ++row) ASSERT_EQ(rows[row - 1], std::to_string(row) + "|Text " + std::to_string(row));
  EXPECT_EQ(connection().lastId, 0u);
}

}  // namespace
}  // namespace tabulex::test
