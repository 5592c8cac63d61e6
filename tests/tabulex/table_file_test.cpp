// Table files: header layout, validation, the open-table cache, row encoding and decoding, the row window,
// moving file bytes, and the login through the user table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstring>

#include "tabulex/table_cache.h"
#include "tabulex/text_number.h"
#include "tabulex_test_support.h"

namespace tabulex::test {
namespace {

uint32_t u32At(const std::string& bytes, std::size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

class TableFile : public EngineTest {
 protected:
  OpenTable* open(const std::string& name) {
    StatementContext ctx(*engine, &connection());
    OpenTable* table = engine->tables.open(ctx, name);
    lastCode = ctx.code();
    return table;
  }
  int lastCode = 0;
};

TEST_F(TableFile, GruppenHeaderHasTheDocumentedLayout) {
  expectRun(kCreateGruppen);
  std::string bytes = readFile(dbPath("Gruppen.tfi"));
  ASSERT_EQ(bytes.size(), 218u);
  EXPECT_EQ(u32At(bytes, 0), 218u);
  EXPECT_EQ(bytes[4], 0);  // fixed rows
  EXPECT_EQ(u32At(bytes, 8), 5u);
  EXPECT_EQ(u32At(bytes, 12), 5u);
  EXPECT_EQ(u32At(bytes, 16), 74u);
  EXPECT_EQ(u32At(bytes, 20), 74u);
  EXPECT_EQ(u32At(bytes, 24), 0u);
  // First column record at 28: CHAR(40).
  EXPECT_EQ(bytes[28], 12);
  EXPECT_EQ(u32At(bytes, 32), 41u);
  EXPECT_EQ(u32At(bytes, 36), 41u);
  EXPECT_EQ(bytes[44], 0);  // not numeric
  EXPECT_EQ(u32At(bytes, 48), 7u);
  EXPECT_EQ(u32At(bytes, 56), 1u);
  EXPECT_EQ(bytes.substr(60, 7), std::string("Gruppe\0", 7));
  // Last column record: ID UNSIGNED BIGINT AUTO_INCREMENT PRIMARY KEY, at 218 - 35.
  std::size_t id = 218 - 35;
  EXPECT_EQ(bytes[id], 4);
  EXPECT_EQ(u32At(bytes, id + 4), 9u);
  EXPECT_EQ(std::string(bytes.data() + id + 12, 8), std::string("\x01\x01\x00\x00\x01\x01\x00\x00", 8));
  EXPECT_EQ(bytes.substr(id + 32), std::string("ID\0", 3));
}

TEST_F(TableFile, HeaderImageIsWrittenBackByteIdentical) {
  expectRun(kCreateGruppen);
  std::string original = readFile(dbPath("Gruppen.tfi"));
  OpenTable* table = open("Gruppen");
  ASSERT_NE(table, nullptr);
  std::string copyPath = dbPath("Kopie.tfi");
  FileHandle copy(::open(copyPath.c_str(), O_RDWR | O_CREAT, 0644));
  StatementContext ctx(*engine, &connection());
  ASSERT_TRUE(writeTableHeader(ctx, copy.get(), table->header));
  EXPECT_EQ(readFile(copyPath), original);
}

TEST_F(TableFile, MissingTableIs2WithItsDetailMessage) {
  EXPECT_EQ(open("Fehlt"), nullptr);
  EXPECT_EQ(lastCode, kTableMissing);
  connection().lastError = kTableMissing;
  EXPECT_EQ(errorText(), "Tabelle: Fehlt existiert nicht");
}

TEST_F(TableFile, NamesThatLeaveTheFolderAreRefusedWith10) {
  for (const char* name : {"../x", "a/b", "a\\b", ".", ".."}) {
    EXPECT_EQ(open(name), nullptr) << name;
    EXPECT_EQ(lastCode, kSyntax) << name;
  }
}

TEST_F(TableFile, TableThatCannotBeOpenedIs3WithThePathAndAGermanReason) {
  // Regression: the reason was the C library's English text ("Resource
  // temporarily unavailable" when a second program held the library).
  const std::string opened =
      " kann nicht ge\xF6"
      "ffnet werden\n";
  expectRun("CREATE TABLE T (A INT)");
  FileHandle holder(::open(dbPath("T.tfi").c_str(), O_RDWR));
  ASSERT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(open("T"), nullptr);
  EXPECT_EQ(lastCode, kTableNotOpened);
  connection().lastError = kTableNotOpened;
  EXPECT_EQ(errorText(),
            "Tabellendatei: " + dbPath("T.tfi") + opened + "Die Datei wird von einem anderen Programm benutzt.");
  // A folder in the table file's place: the system's reason, in German.
  std::filesystem::create_directory(dbPath("Ordner.tfi"));
  EXPECT_EQ(open("Ordner"), nullptr);
  EXPECT_EQ(lastCode, kTableNotOpened);
  connection().lastError = kTableNotOpened;
  EXPECT_EQ(errorText(), "Tabellendatei: " + dbPath("Ordner.tfi") + opened + "Ist ein Verzeichnis");
}

TEST_F(TableFile, DamagedHeadersAre7) {
  struct Case {
    const char* name;
    std::size_t offset;
    char value;
    std::size_t truncateTo;
  };
  const Case cases[] = {
      {"column count copy", 12, 9, 0},     {"record size copy", 20, 9, 0}, {"width copy", 28 + 8, 9, 0},
      {"name length copy", 28 + 24, 9, 0}, {"header length", 0, 9, 0},     {"short header", 0, 0, 20},
      {"short column name", 0, 0, 62},
  };
  for (const Case& testCase : cases) {
    expectRun("CREATE TABLE D (Name CHAR(10), Nummer INT)");
    std::string bytes = readFile(dbPath("D.tfi"));
    if (testCase.truncateTo > 0)
      bytes.resize(testCase.truncateTo);
    else
      bytes[testCase.offset] = testCase.value;
    writeFile(dbPath("D.tfi"), bytes);
    EXPECT_EQ(open("D"), nullptr) << testCase.name;
    EXPECT_EQ(lastCode, kFileSystem) << testCase.name;
    expectRun("DROP TABLE D");
  }
}

TEST_F(TableFile, TwentyFirstTableEvictsTheEntryCreatedLastAndReusesItsSlot) {
  // The login's look for the user table already left an entry (a failed open keeps its named slot).
  int free = static_cast<int>(kMaxOpenTables - engine->tables.size());
  for (int index = 0; index < free + 2; ++index) expectRun("CREATE TABLE T" + std::to_string(index) + " (A INT)");
  for (int index = 0; index < free; ++index) ASSERT_NE(open("T" + std::to_string(index)), nullptr);
  std::string last = "T" + std::to_string(free - 1);
  OpenTable* newest = engine->tables.find(last);
  ASSERT_NE(open("T" + std::to_string(free)), nullptr);
  EXPECT_EQ(engine->tables.size(), kMaxOpenTables);
  EXPECT_EQ(engine->tables.find(last), nullptr);
  EXPECT_EQ(engine->tables.find("T" + std::to_string(free)), newest);
  ASSERT_NE(open("T" + std::to_string(free + 1)), nullptr);
  EXPECT_EQ(engine->tables.find("T" + std::to_string(free + 1)), newest);
  EXPECT_TRUE(engine->tables.find("T0")->isOpen());
  EXPECT_TRUE(engine->tables.find("T" + std::to_string(free - 2))->isOpen());
}

TEST_F(TableFile, ValuesAreStoredInTheirTypesLowBytes) {
  expectRun(
      "CREATE TABLE Typen (a TINYINT, b TINYINT UNSIGNED, c SMALLINT, d BIGINT UNSIGNED, e CHAR(5), "
      "f INT, g DATE)");
  expectRun("INSERT INTO Typen VALUES(200,200,70000,-1,abc,NULL,29.10.2019)");
  OpenTable* table = open("Typen");
  ASSERT_NE(table, nullptr);
  std::vector<ColumnValue> values = makeValues(table->header);
  StatementContext ctx(*engine, &connection());
  ASSERT_EQ(decodeNextRow(ctx, values, *table, 1), RowStatus::kRow);
  EXPECT_EQ(values[0].value, -56);
  EXPECT_EQ(values[1].value, 200);
  EXPECT_EQ(values[2].value, 4464);
  EXPECT_EQ(static_cast<uint64_t>(values[3].value), 18446744073709551615u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(values[4].data), values[4].dataLength),
            std::string("abc\0\0", 5));
  EXPECT_FALSE(values[5].present);
  EXPECT_EQ(values[6].value, 120191029);
  EXPECT_EQ(decodeNextRow(ctx, values, *table, 2), RowStatus::kEnd);
  // The row image: length word 36, then presence byte and data per column; an absent INT is 0 and 4 zeros.
  std::string bytes = readFile(dbPath("Typen.tfi"));
  std::string row = bytes.substr(u32At(bytes, 0));
  EXPECT_EQ(row, std::string("\x24\0\0\0"
                             "\x01\xC8"
                             "\x01\xC8"
                             "\x01\x70\x11"
                             "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                             "\x01"
                             "abc\0\0"
                             "\0\0\0\0\0"
                             "\x01\x35\xF8\x29\x07",
                             36));
}

TEST_F(TableFile, EncryptedValuesAreScrambledAndAbsentOnesStayZero) {
  expectRun("CREATE TABLE Geheim (Text CHAR(4) ENCRYPTED, Zahl INT ENCRYPTED)");
  expectRun("INSERT INTO Geheim VALUES(ab,NULL)");
  std::string bytes = readFile(dbPath("Geheim.tfi"));
  std::string row = bytes.substr(u32At(bytes, 0) + 4);
  const char key = static_cast<char>(kScrambleKey);
  EXPECT_EQ(row, (std::string{1, static_cast<char>('a' ^ key), static_cast<char>('b' ^ key), key, key} +
                  std::string(5, '\0')));
}

TEST_F(TableFile, VariableRowsEndWithCode9AndDamagedLengthWordsAre7) {
  expectRun("CREATE TABLE Bilder (Name CHAR(3), Daten BLOB)");
  expectRun("INSERT INTO Bilder VALUES(a,xyz)");
  expectRun("INSERT INTO Bilder VALUES(b,NULL)");
  OpenTable* table = open("Bilder");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->recordSize(), 0u);
  std::vector<ColumnValue> values = makeValues(table->header);
  StatementContext ctx(*engine, &connection());
  ASSERT_EQ(decodeNextRow(ctx, values, *table, 2), RowStatus::kRow);
  EXPECT_EQ(values[0].data[0], 'b');
  EXPECT_FALSE(values[1].present);
  ASSERT_EQ(decodeNextRow(ctx, values, *table, 1), RowStatus::kRow);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(values[1].data), values[1].dataLength), "xyz");
  EXPECT_EQ(decodeNextRow(ctx, values, *table, 3), RowStatus::kEnd);
  EXPECT_TRUE(ctx.ok());

  std::string bytes = readFile(dbPath("Bilder.tfi"));
  uint32_t header = u32At(bytes, 0);
  uint32_t firstLength = u32At(bytes, header);
  bytes[header + firstLength + 4] = 3;  // the second row's length copy
  TableCache::discard(*table);
  writeFile(dbPath("Bilder.tfi"), bytes);
  table = open("Bilder");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(decodeNextRow(ctx, values, *table, 1), RowStatus::kRow);
  EXPECT_EQ(decodeNextRow(ctx, values, *table, 2), RowStatus::kError);
  EXPECT_EQ(ctx.code(), kFileSystem);
}

TEST_F(TableFile, ManyRowsAreReadThroughWindowsOfAtMost65535Bytes) {
  expectRun("CREATE TABLE Viele (Nummer INT, Text CHAR(100))");
  expectRun("CREATE TABLE Varia (Nummer INT, Daten BLOB)");
  for (int index = 1; index <= 1500; ++index) {
    expectRun("INSERT INTO Viele VALUES(" + std::to_string(index) + ",Zeile)");
    expectRun("INSERT INTO Varia VALUES(" + std::to_string(index) + "," + std::string(index % 90 + 1, 'x') + ")");
  }
  for (const char* name : {"Viele", "Varia"}) {
    OpenTable* table = open(name);
    ASSERT_NE(table, nullptr);
    std::vector<ColumnValue> values = makeValues(table->header);
    StatementContext ctx(*engine, &connection());
    for (int row = 1; row <= 1500; ++row) {
      ASSERT_EQ(decodeNextRow(ctx, values, *table, row), RowStatus::kRow) << name << row;
      ASSERT_EQ(values[0].value, row) << name;
      ASSERT_LE(table->windowBytes, kMaxWindowBytes);
    }
    EXPECT_EQ(decodeNextRow(ctx, values, *table, 1501), RowStatus::kEnd) << name;
    ASSERT_EQ(decodeNextRow(ctx, values, *table, 700), RowStatus::kRow) << name;
    EXPECT_EQ(values[0].value, 700) << name;
    EXPECT_EQ(table->header.bytes.rowCount, 1500);
  }
}

TEST_F(TableFile, ShiftingTheTailOpensAndClosesGaps) {
  std::string path = dbPath("roh");
  writeFile(path, "0123456789");
  FileHandle file(::open(path.c_str(), O_RDWR));
  StatementContext ctx(*engine, &connection());
  ASSERT_TRUE(shiftFileTail(ctx, 10, file.get(), 3));
  EXPECT_EQ(readFile(path), std::string("0123456789\0\0\0", 13));
  ASSERT_TRUE(shiftFileTail(ctx, 4, file.get(), 2));
  EXPECT_EQ(readFile(path).substr(0, 4) + readFile(path).substr(6), std::string("0123456789\0\0\0", 13));
  ASSERT_TRUE(shiftFileTail(ctx, 6, file.get(), -2));
  EXPECT_EQ(readFile(path), std::string("0123456789\0\0\0", 13));
  ASSERT_TRUE(shiftFileTail(ctx, 13, file.get(), -3));
  EXPECT_EQ(readFile(path), "0123456789");
  EXPECT_FALSE(shiftFileTail(ctx, 0, -1, 1));
  EXPECT_EQ(ctx.code(), kFileSystem);
}

// The rows in memory either hold exactly what was filled and written since, or are no longer used: a write
// that would leave a gap or outgrow the limit drops them, one that appends makes them grow and keeps every byte,
// a row rewritten at another size moves the rows behind it.
TEST(TableImage, HoldsTheWrittenBytesOrNothing) {
  TableImage image;
  EXPECT_FALSE(image.reserve(kMaxImageBytes + 1));
  ASSERT_TRUE(image.reserve(100));
  EXPECT_FALSE(image.valid());
  std::memset(image.data(), 'a', 100);
  image.filled(100);
  image.write(40, reinterpret_cast<const uint8_t*>("xyz"), 3);
  image.write(100, reinterpret_cast<const uint8_t*>("end"), 3);
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image.bytes(), 103u);
  std::string expected = std::string(40, 'a') + "xyz" + std::string(57, 'a') + "end";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 103), expected);
  // Appending past the first 2 MB moves the bytes to more memory.
  std::string appended((uint64_t{2} << 20) + 1000, 'b');
  image.write(103, reinterpret_cast<const uint8_t*>(appended.data()), appended.size());
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image.bytes(), 103 + appended.size());
  EXPECT_GE(image.capacity(), image.bytes());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 103), expected);
  EXPECT_EQ(image.data()[image.bytes() - 1], 'b');
  // A row written anew at another size moves the bytes behind it.
  uint64_t before = image.bytes();
  image.replace(40, 3, reinterpret_cast<const uint8_t*>("WXYZ"), 4);
  ASSERT_TRUE(image.valid());
  EXPECT_EQ(image.bytes(), before + 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 38, 8), "aaWXYZaa");
  EXPECT_EQ(image.data()[image.bytes() - 1], 'b');
  image.replace(40, 4, reinterpret_cast<const uint8_t*>("v"), 1);
  EXPECT_EQ(image.bytes(), before - 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + 38, 5), "aavaa");
  image.truncate(50);
  EXPECT_EQ(image.bytes(), 50u);
  image.write(51, reinterpret_cast<const uint8_t*>("gap"), 3);
  EXPECT_FALSE(image.valid());
  ASSERT_TRUE(image.reserve(10));
  image.filled(10);
  std::string tooMuch(kMaxImageBytes, 'c');
  image.write(10, reinterpret_cast<const uint8_t*>(tooMuch.data()), tooMuch.size());
  EXPECT_FALSE(image.valid());
  EXPECT_EQ(image.capacity(), 0u);
}

TEST(TextNumber, ParseInt64FollowsTheLenientRules) {
  struct Case {
    const char* text;
    int decimals;
    int64_t value;
  };
  const Case cases[] = {{"12,5", 0, 12},   {" 42", 0, 42},
                        {"4-2", 0, -42},   {"abc", 0, 0},
                        {"", 0, 0},        {"4 2", 0, 4},
                        {"-5-3", 0, -5},   {"12,5", 2, 1250},
                        {"1.234", 2, 123}, {"123456789012345678901", 0, static_cast<int64_t>(12345678901234567890ull)}};
  for (const Case& testCase : cases) {
    EXPECT_EQ(parseInt64(testCase.text, testCase.decimals), testCase.value) << testCase.text;
  }
}

TEST(TextNumber, CompareTextEndsScrambledTextsAtTheScrambledZero) {
  std::string key(1, static_cast<char>(kScrambleKey));
  std::string stored = scrambleText("ab") + key + key;
  EXPECT_TRUE(compareText(stored, scrambleText("ab"), true));
  EXPECT_FALSE(compareText(stored, scrambleText("a"), true));
  // An unscrambled zero byte inside a scrambled text does not end it.
  EXPECT_FALSE(compareText(scrambleText("a") + std::string(1, '\0') + "z", scrambleText("a"), true));
  EXPECT_TRUE(compareText(std::string("ab\0\0", 4), "ab", false));
  // Either side may be the longer one, and either may lack its end mark.
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {{"ab", std::string("ab\0x", 4), true},
                        {std::string("ab\0x", 4), "ab", true},
                        {"ab", "abc", false},
                        {"abc", "ab", false},
                        {std::string("a\0", 2), std::string("a\0\0\0", 4), true},
                        {"", std::string("\0z", 2), true},
                        {"Teil12", "Teil13", false},
                        {std::string("Teil1\0", 6), "Teil1", true}};
  for (const Case& testCase : cases) {
    EXPECT_EQ(compareText(testCase.a, testCase.b, false), testCase.equal) << testCase.a << " " << testCase.b;
  }
  EXPECT_EQ(formatInt64(-9223372036854775807 - 1), "-9223372036854775808");
  EXPECT_EQ(formatUInt64(18446744073709551615u), "18446744073709551615");
}

TEST_F(TableFile, UserTableDecidesLoginsBeforeTheFallbackAccount) {
  expectRun("CREATE TABLE System (Benutzer CHAR(20), Passwort CHAR(20) ENCRYPTED)");
  expectRun("INSERT INTO System VALUES(root,geheim)");
  expectRun("INSERT INTO System VALUES(Gast,gast)");
  EXPECT_EQ(engine->connectUser("root", "pokel"), 0);
  EXPECT_EQ(engine->lastError, kLoginRefused);
  EXPECT_NE(engine->connectUser("root", "geheim"), 0);
  EXPECT_NE(engine->connectUser("Gast", "gast"), 0);
  EXPECT_EQ(engine->connectUser("Gast", "gas"), 0);
  EXPECT_EQ(engine->connectUser("Fremd", "pokel"), 0);
}

}  // namespace
}  // namespace tabulex::test
