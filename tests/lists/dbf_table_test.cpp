#include "lists/dbf_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) {
  return std::string(KORDALA_FIXTURES) + "/" + name;
}

std::string cell(const TextTableRows& table, int row, int column) {
  const auto& value = table.rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
  return value ? *value : std::string("<none>");
}

// Descriptor bytes of one field: name, type, length byte, decimals byte.
std::string descriptor(const std::string& name, char type, unsigned char length, unsigned char decimals = 0) {
  std::string bytes(32, '\0');
  bytes.replace(0, name.size(), name);
  bytes[11] = type;
  bytes[16] = static_cast<char>(length);
  bytes[17] = static_cast<char>(decimals);
  return bytes;
}

class DbfTableTest : public ::testing::Test {
 protected:
  std::string write(const std::string& bytes) {
    std::ofstream(m_path, std::ios::binary) << bytes;
    return m_path.string();
  }
  ~DbfTableTest() override { fs::remove(m_path); }

  test::ScriptedUiServices ui;

 private:
  test::ScratchFolder m_scratch{"kd_dbf"};
  fs::path m_path = m_scratch / "tabelle.dbf";
};

// The fixture holds _SKZ C(10), _OPHIST C(8), _COMMENT C(16) and _VALUE
// N(10,2); its second record is deleted. A numeric field keeps its decimal
// count in the byte after its length: read as part of the length, the
// record would be 512 bytes longer than the file and no record would come.
TEST_F(DbfTableTest, ReadsCharacterAndNumericFieldsAndSkipsDeletedRecords) {
  std::vector<std::string> names;
  const TextTableRows table = ReadDbfTable(fixture("step7_symlist.dbf"), nullptr, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"_SKZ", "_OPHIST", "_COMMENT", "_VALUE"}));
  ASSERT_EQ(table.columnCount, 4);
  ASSERT_EQ(table.rowCount, 4);
  const char* const expected[4][4] = {{"Motor1", "E 0.1", "Start Motor", "    123.45"},
                                      {"Merker", "M 10.0", "Hilfsmerker", "     -7.50"},
                                      {"Lampe", "A 4.0", "Lampe ein", "      0.00"},
                                      {"Zeit", "T 2", "Zeitglied", "     10.00"}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) EXPECT_EQ(cell(table, row, column), expected[row][column]);
  }
  EXPECT_TRUE(ui.beeps().empty());
}

TEST_F(DbfTableTest, FieldListSelectsInFileOrderAndDropsBlanksOfMarkedFields) {
  std::vector<std::string> names;
  const TextTableRows table = ReadDbfTable(fixture("step7_symlist.dbf"), kDbfSymbolName, &names);
  // The list names _OPHIST first; the file stores _SKZ first.
  EXPECT_EQ(names, (std::vector<std::string>{"_SKZ", "_OPHIST"}));
  ASSERT_EQ(table.rowCount, 4);
  EXPECT_EQ(cell(table, 0, 0), "Motor1");
  EXPECT_EQ(cell(table, 0, 1), "E0.1");
  EXPECT_EQ(cell(table, 1, 1), "M10.0");
  // Names compare exactly: "_skz" selects nothing.
  EXPECT_EQ(ReadDbfTable(fixture("step7_symlist.dbf"), "_skz").rowCount, 0);
}

TEST_F(DbfTableTest, DamagedFilesGiveWhatFitsWithoutCrashing) {
  struct Case {
    const char* name;
    std::string bytes;
    int rows;
    bool beep;
  };
  const std::string header(32, '\0');
  const std::string field = descriptor("A", 'C', 4);
  const Case cases[] = {
      {"32 bytes", header, 0, true},
      {"empty", std::string(), 0, true},
      {"no terminator", header + field, 0, false},
      {"descriptor cut short", header + field.substr(0, 20), 0, false},
      {"terminator without records", header + field + "\r", 0, false},
      {"last record cut short", header + field + "\r abcd xy", 1, false},
      {"two whole records", header + field + "\r abcd efgh\x1a", 2, false},
      {"zero-length fields", header + descriptor("A", 'C', 0) + "\r    ", 0, false},
      // A zero-length field beside a real one was read as an empty cell of
      // every two-byte record, so that thousands of such fields made a small
      // file take gigabytes; such descriptors are damaged and give no record.
      {"zero-length field beside a real one", header + descriptor("A", 'C', 0) + descriptor("B", 'C', 1) + "\r x y", 0,
       false},
      {"name without NUL", header + descriptor("ABCDEFGHIJK", 'C', 2) + "\r xy", 1, false},
  };
  for (const Case& c : cases) {
    const std::size_t beepsBefore = ui.beeps().size();
    const TextTableRows table = ReadDbfTable(write(c.bytes), nullptr);
    EXPECT_EQ(table.rowCount, c.rows) << c.name;
    EXPECT_EQ(static_cast<int>(table.rows.size()), c.rows) << c.name;
    EXPECT_EQ(ui.beeps().size() > beepsBefore, c.beep) << c.name;
  }
  const TextTableRows cut = ReadDbfTable(write(header + field + "\r abcd efgh"), nullptr);
  ASSERT_EQ(cut.rowCount, 2);
  EXPECT_EQ(cell(cut, 1, 0), "efgh");
}

TEST_F(DbfTableTest, FieldLongerThanTheFileGivesNoRecord) {
  const TextTableRows table = ReadDbfTable(fixture("dbf_fields_beyond_end.dbf"), kDbfSymbolComment);
  EXPECT_EQ(table.columnCount, 1);
  EXPECT_EQ(table.rowCount, 0);
  // A character field's length reaches 65,535 through its second byte; the
  // record is checked against the file before anything is read.
  const std::string huge = std::string(32, '\0') + descriptor("A", 'C', 255, 255) + "\r" + std::string(300, 'x');
  EXPECT_EQ(ReadDbfTable(write(huge), nullptr).rowCount, 0);
}

TEST_F(DbfTableTest, MissingFileBeeps) {
  const TextTableRows table = ReadDbfTable("/nonexistent/kd_missing.dbf", nullptr);
  EXPECT_EQ(table.rowCount, 0);
  EXPECT_EQ(ui.beeps(), std::vector<unsigned>{0});
}

}  // namespace
}  // namespace kd
