#include "lists/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include "support/named_pipe.h"
#include "support/scratch_folder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class TextTableTest : public ::testing::Test {
 protected:
  std::string write(const std::string& bytes) {
    std::ofstream(m_path, std::ios::binary) << bytes;
    return m_path.string();
  }
  ~TextTableTest() override { fs::remove(m_path); }

 private:
  test::ScratchFolder m_scratch{"kd_text_table"};
  fs::path m_path = m_scratch / "tabelle.txt";
};

std::string cell(const TextTableRows& table, int row, int column) {
  const auto& value = table.rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
  return value ? *value : std::string("<none>");
}

TEST_F(TextTableTest, MasksChooseColumnsAndDropBlanks) {
  const TextTableRows table = ReadTextTable(write("a b\tc d\tx\r\n"), 3, 1);
  ASSERT_EQ(table.rowCount, 1);
  EXPECT_EQ(table.columnCount, 2);
  EXPECT_EQ(cell(table, 0, 0), "ab");
  EXPECT_EQ(cell(table, 0, 1), "c d");
}

TEST_F(TextTableTest, LineEndsAndTheLastByte) {
  struct Case {
    const char* bytes;
    const char* lastCell;
    int rows;
  };
  const Case cases[] = {
      {"a\tb\nc\tde", "de", 2},        // no final line end: the last character stays
      {"a\tb\r\nc\tde\r\n", "de", 2},  // CR LF adds nothing
      {"a\tb\nc\td\r", "d", 2},        // a final CR is dropped
  };
  for (const Case& c : cases) {
    const TextTableRows table = ReadTextTable(write(c.bytes), 3, 0);
    ASSERT_EQ(table.rowCount, c.rows) << c.bytes;
    EXPECT_EQ(cell(table, c.rows - 1, 1), c.lastCell) << c.bytes;
  }
}

TEST_F(TextTableTest, SkippedColumnsEmptyCellsAndLongCells) {
  const TextTableRows table = ReadTextTable(write("x\t\tz\tw\n" + std::string(300, 'q') + "\n"), 0b1101, 0);
  ASSERT_EQ(table.rowCount, 2);
  EXPECT_EQ(table.columnCount, 3);
  EXPECT_EQ(cell(table, 0, 0), "x");
  EXPECT_EQ(cell(table, 0, 1), "z");  // column 1 is not taken
  EXPECT_EQ(cell(table, 0, 2), "w");
  EXPECT_EQ(cell(table, 1, 0), std::string(kTextTableCellLimit, 'q'));
  EXPECT_EQ(cell(table, 1, 1), "<none>");
}

TEST_F(TextTableTest, NothingToReadGivesNoRows) {
  EXPECT_EQ(ReadTextTable(write("a\tb\n"), 0, 0).rowCount, 0);
  const TextTableRows missing = ReadTextTable("/nonexistent/kd/table.txt", 3, 0);
  EXPECT_EQ(missing.rowCount, 0);
  EXPECT_TRUE(missing.rows.empty());
  TextTableRows table = ReadTextTable(write("a\nb\n"), 1, 0);
  ASSERT_EQ(table.rowCount, 2);
  FreeTableRows(table);
  EXPECT_EQ(table.rowCount, 0);
  EXPECT_TRUE(table.rows.empty());
}

// Regression: a named pipe chosen as a table file (placeholder lists, table
// elements, the Step7 import) kept the window waiting for a writer for good.
// It is refused at once like a file that cannot be read: no rows.
TEST(TextTable, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  const test::ScratchFolder scratch("kd_text_table_pipe");
  const test::NamedPipe pipe((scratch / "tabelle.txt").string(), "a\tb\n");
  ASSERT_TRUE(pipe.made());
  const TextTableRows table = ReadTextTable(pipe.path(), 3, 0);
  EXPECT_EQ(table.rowCount, 0);
  EXPECT_TRUE(table.rows.empty());
}

}  // namespace
}  // namespace kd
