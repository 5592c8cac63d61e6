// Component and group rows: the component BLOB, escaping and the save statements, against the real engine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "library/library_database.h"
#include "library_folder_fixture.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Checks how component, group and symbol records turn into database rows and come back. The blob
// builders and the escaping are first compared byte by byte; the fixture tests then save through
// the database object, read single columns with SELECT and load the record again. Damaged or
// foreign rows cannot come from the save path, so those tests patch a built blob and insert it
// with a raw statement. Set-up leaves exactly one message in the shared ui, so a later count of 1
// means that nothing was reported since.
class LibraryRecordsTest : public test::LibraryFolderTest {
 protected:
  void SetUp() override {
    LibraryFolderTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so this check keeps the rest
    // from running on a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_EQ(ui.messages().size(), 1u);
  }
};

TEST(EscapeBlob, PrefixesQuoteBackslashAndNul) {
  const char in[3] = {'A', '"', '\0'};
  // Escaping can at most double the input, so three bytes need room for six.
  char out[6] = {};
  EXPECT_EQ(EscapeBlob(out, in, 3), 5);
  // The NUL stays a real zero byte behind its backslash and does not become the digit 0. The
  // result is A, backslash, quote, backslash, NUL: five bytes, compared with an explicit length
  // because a C string would end early.
  EXPECT_EQ(std::string(out, 5), std::string("A\\\"\\\0", 5));
  EXPECT_EQ(EscapeBlob(out, in, 0), 0);
  // Without an output buffer the result is 0, not the length that would be needed.
  EXPECT_EQ(EscapeBlob(nullptr, in, 3), 0);
}

TEST(ComponentBlob, LengthCountsTheThreeTexts) {
  Bauteildefinition component;
  std::strcpy(component.type, "K1");
  std::strcpy(component.internalNumber, "4711");
  const std::string blob = BuildComponentBlob(component);
  // 48 fixed bytes come first, then for each text a marker, a four-byte length and the characters:
  // (5+2) + (5+0) + (5+4) = 21, together 69. The total stands twice, in the words at offsets 4 and
  // 8.
  ASSERT_EQ(blob.size(), 69u);
  EXPECT_EQ(blob.substr(0, 4), "Ver1");
  EXPECT_EQ(blob[4], 69);
  EXPECT_EQ(blob[8], 69);
  // An empty text still takes its five bytes of marker and length. The last zero is written \000
  // in full because a shorter octal escape would swallow the digits of 4711.
  EXPECT_EQ(blob.substr(48), std::string("c\2\0\0\0K1c\0\0\0\0c\4\0\0\0004711", 21));
}

TEST_F(LibraryRecordsTest, ComponentRoundTripsThroughInsertAndLoad) {
  Bauteildefinition saved;
  saved.objectId = 4242;
  // The quote and the backslash would end or alter the quoted SQL text if the save did not escape
  // them.
  std::strcpy(saved.name, "Sch\"utz\\A");
  saved.name[10] = '\0';
  saved.libraryGroupId = 7;
  saved.manufacturerId = 9;
  saved.width = 45;
  saved.height = -3;
  saved.depth = 120;
  // Eight different bytes, so a value cut to 32 bits or put together in the wrong order cannot
  // pass.
  saved.field24 = 0x1122334455667788;
  saved.symbolPage = 2;
  saved.field220 = 5;
  saved.symbolId = 99;
  saved.changeDate = 45000.5;
  std::strcpy(saved.type, "DIL\"M");
  std::strcpy(saved.articleNumber, "");
  std::strcpy(saved.internalNumber, std::string(39, 'x').c_str());
  // With the insert flag set, a column mask of 0 still writes the complete row. The second flag
  // ends up in Favorit.
  ASSERT_TRUE(database->SaveComponentToDatabase(0, &saved, true, true, 200));
  EXPECT_EQ(single("SELECT Name FROM Bauteile WHERE ID=4242"), "Sch\"utz\\A");
  EXPECT_EQ(single("SELECT Favorit FROM Bauteile WHERE ID=4242"), "1");
  EXPECT_EQ(single("SELECT HerstellerID FROM Bauteile WHERE ID=4242"), "9");
  std::uint64_t bits;
  std::memcpy(&bits, &saved.changeDate, sizeof bits);
  // The date is stored as the decimal number of the double's bit pattern, not as a rounded value:
  // 45000.5 is 0x40E5F91000000000. Comparing the bits keeps the fraction exact.
  EXPECT_EQ(single("SELECT Ge\xE4ndert FROM Bauteile WHERE ID=4242"), std::to_string(bits));

  Bauteildefinition loaded;
  ASSERT_EQ(database->LoadComponentFromDatabase(&loaded, 4242), &loaded);
  EXPECT_EQ(loaded.width, 45);
  EXPECT_EQ(loaded.height, -3);
  EXPECT_EQ(loaded.depth, 120);
  EXPECT_EQ(loaded.field24, 0x1122334455667788);
  EXPECT_EQ(loaded.symbolPage, 2);
  EXPECT_EQ(loaded.field220, 5);
  EXPECT_EQ(loaded.symbolId, 99u);
  EXPECT_STREQ(loaded.type, "DIL\"M");
  EXPECT_STREQ(loaded.articleNumber, "");
  EXPECT_STREQ(loaded.internalNumber, std::string(39, 'x').c_str());
  EXPECT_EQ(ui.messages().size(), 1u);

  // An update takes its columns from the mask; the favourite flag is now false, so Favorit falls
  // from 1 to 0.
  ASSERT_TRUE(database->SaveComponentToDatabase(kComponentName | kComponentFavourite, &saved, false, false, 0));
  EXPECT_EQ(single("SELECT Favorit FROM Bauteile WHERE ID=4242"), "0");
  saved.name[0] = '\0';
  // A component with an empty name is stored under a substitute name. Symbols and groups treat an
  // empty name differently, as their own tests show.
  ASSERT_TRUE(database->SaveComponentToDatabase(kComponentName, &saved, false, false, 0));
  EXPECT_EQ(single("SELECT Name FROM Bauteile WHERE ID=4242"), "Unbekannt");
}

TEST_F(LibraryRecordsTest, ComponentLoadReportsForeignVersionAndDamagedTexts) {
  ASSERT_TRUE(database->Sql("INSERT INTO Bauteile VALUES(1,A,200,0,0,0,0,\"Ver9\")"));
  Bauteildefinition component;
  // The version is judged before the length: four bytes are far too short for a component, yet the
  // version message appears and not the one about the data format.
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 1), nullptr);
  EXPECT_EQ(ui.messages().back().text,
            "Die Version des Bauteils in der Datenbank ist nicht korrekt! (Ver1)\nLaden des Bauteils ist nicht "
            "m\xC3\xB6glich!");
  // A missing row or a NULL BLOB leaves the record as it is, without a message.
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 2), &component);
  ASSERT_TRUE(database->Sql("INSERT INTO Bauteile VALUES(4,C,200,0,0,0,0,NULL)"));
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 4), &component);
  EXPECT_EQ(ui.messages().size(), 2u);

  Bauteildefinition saved;
  saved.objectId = 3;
  std::strcpy(saved.type, "T");
  std::string blob = BuildComponentBlob(saved);
  // The first text "T" takes 1 + 4 + 1 = 6 bytes from offset 48, which puts the next marker at 54.
  blob[48 + 6] = 'x';  // the second text's marker
  // Sized for the worst case, where each byte gets a backslash, then cut to the length that
  // EscapeBlob returns.
  std::string escaped(2 * blob.size(), '\0');
  escaped.resize(static_cast<std::size_t>(EscapeBlob(escaped.data(), blob.data(), static_cast<int>(blob.size()))));
  const std::string statement = "INSERT INTO Bauteile VALUES(3,B,200,0,0,0,0,\"" + escaped + "\")";
  // The escaped blob still contains zero bytes, so the length is passed explicitly; the extra 1
  // counts the terminator.
  ASSERT_TRUE(database->Sql(statement, static_cast<std::int32_t>(statement.size() + 1)));
  // A wrong marker is reported, but the load still returns the record, and the text read before
  // the damage stays in it. Lengths that do not fit give null instead, see
  // DamagedBlobsAreBoundedByTheStoredLength.
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 3), &component);
  EXPECT_STREQ(component.type, "T");
  EXPECT_EQ(ui.messages().back().text,
            "Fehler im Datenformat des Bauteils!\nLaden des Bauteils ist nicht m\xC3\xB6glich!");
}

TEST_F(LibraryRecordsTest, GroupSavesInsertRenameAndEmptyNameAsNull) {
  Gruppendefinition group;
  group.id = 7;
  group.ownerId = 4;
  group.art = kComponentGroup;
  ASSERT_TRUE(database->SaveGroupToDatabase(0, &group, true, 0));
  // single() gives "NULL" for a row whose column is null and "none" where no row is found, so this
  // also proves that the row exists.
  EXPECT_EQ(single("SELECT Gruppe FROM Gruppen WHERE ID=7"), "NULL");
  EXPECT_EQ(single("SELECT OwnerID FROM Gruppen WHERE ID=7"), "4");
  group.name = "Sch\xFCtze \"neu\"";
  group.nameLength = static_cast<std::int32_t>(group.name.size());
  ASSERT_TRUE(database->SaveGroupToDatabase(kGroupName, &group, false, 0));
  EXPECT_EQ(single("SELECT Gruppe FROM Gruppen WHERE ID=7"), "Sch\xFCtze \"neu\"");
  EXPECT_EQ(single("SELECT Art FROM Gruppen WHERE ID=7"), "1");
  // An update with an empty mask has no column to write and counts as a failure, while the same
  // mask is valid for an insert.
  EXPECT_FALSE(database->SaveGroupToDatabase(0, &group, false, 0));
  group.id = 0;
  EXPECT_TRUE(database->SaveGroupToDatabase(kGroupName, &group, false, 0));
}

// A symbol with one drawing of every part: two elements, texts, page names, a pen, an alternative text, an
// option without text and a parameter with only its first text.
std::unique_ptr<Symboldefinition> drawnSymbol() {
  auto symbol = std::make_unique<Symboldefinition>();
  symbol->objectId = 900;
  std::strcpy(symbol->name, "Taster \"S\"");
  std::strcpy(symbol->defaultTitle, "-S");
  symbol->titleX = 12;
  symbol->valueY = -7;
  symbol->field96 = 3;
  symbol->flags = 2;
  symbol->libraryGroupId = 7;
  symbol->changeDate = 45001.25;
  auto drawing = std::make_unique<GraphDaten>();
  drawing->field0 = 10;
  drawing->field4 = 20;
  // The two elements get kinds 1 and 2, so a swapped order shows after loading. Their penKey 4 is
  // the key of the pen added below.
  for (int index = 0; index < 2; ++index) {
    GraphElement element;
    element.kind = static_cast<decltype(element.kind)>(1 + index);
    element.field61 = 5;
    element.penKey = 4;
    drawing->elements.push_back(std::move(element));
  }
  // Texts lie one after the other, each ended by its own NUL: two texts of one letter make four
  // bytes.
  drawing->textBlock = {'A', '\0', 'B', '\0'};
  drawing->pageNames = {'S', '1', '\0'};
  auto* pen = new Stiftdefinition;
  std::strcpy(pen->name, "Dick");
  pen->width = 5;
  pen->key = 4;
  drawing->pens = pen;
  AddAltText(&drawing->altTexts, 2, "Aus", 0);
  AddOption(&drawing->options, nullptr);
  AddOption(&drawing->options, "Zweite");
  AddParameter(&drawing->parameters, "U", nullptr);
  symbol->drawing = std::move(drawing);
  return symbol;
}

TEST_F(LibraryRecordsTest, SymbolRoundTripsWithItsDrawing) {
  auto saved = drawnSymbol();
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, saved.get(), true, false, 300));
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=900"), "Taster \"S\"");
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=900"), "300");

  Symboldefinition loaded;
  ASSERT_EQ(database->LoadSymbolFromDatabase(&loaded, 900), &loaded);
  ASSERT_NE(loaded.drawing, nullptr);
  const GraphDaten& drawing = *loaded.drawing;
  EXPECT_EQ(drawing.field0, 10);
  EXPECT_EQ(drawing.field4, 20);
  ASSERT_EQ(drawing.elements.size(), 2u);
  EXPECT_EQ(drawing.elements[1].kind, 2);
  EXPECT_EQ(drawing.elements[1].field61, 5);
  EXPECT_EQ(std::string(drawing.textBlock.begin(), drawing.textBlock.end()), std::string("A\0B\0", 4));
  EXPECT_EQ(std::string(drawing.pageNames.begin(), drawing.pageNames.end()), std::string("S1\0", 3));
  ASSERT_NE(drawing.pens, nullptr);
  EXPECT_STREQ(drawing.pens->name, "Dick");
  EXPECT_EQ(drawing.pens->key, 4);
  EXPECT_EQ(drawing.pens->next, nullptr);
  ASSERT_NE(drawing.altTexts, nullptr);
  EXPECT_EQ(drawing.altTexts->index, 2);
  EXPECT_STREQ(drawing.altTexts->text.c_str(), "Aus");
  ASSERT_NE(drawing.options, nullptr);
  // An option added with a null text comes back as having no text.
  EXPECT_FALSE(drawing.options->text.hasText());
  ASSERT_NE(drawing.options->next, nullptr);
  EXPECT_STREQ(drawing.options->next->text.c_str(), "Zweite");
  // drawnSymbol sets no mask itself, so the loaded one is compared with the saved one and not with
  // a fixed number.
  EXPECT_EQ(drawing.options->next->mask, saved->drawing->options->next->mask);
  ASSERT_NE(drawing.parameters, nullptr);
  EXPECT_STREQ(drawing.parameters->firstText.c_str(), "U");
  EXPECT_EQ(drawing.parameters->secondText.length, 0);
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(SymbolBlob, WithoutDrawingIsTwelveBytesAndSummaryCarriesTheWords) {
  Symboldefinition symbol;
  // Without a drawing only the head remains: four version characters and the total length 12,
  // written twice.
  EXPECT_EQ(BuildSymbolBlob(symbol), std::string("Ver2\x0C\0\0\0\x0C\0\0\0", 12));
  auto drawn = drawnSymbol();
  const std::string summary = BuildSymbolSummary(*drawn);
  ASSERT_EQ(summary.size(), 48u);
  EXPECT_EQ(summary.substr(0, 12), std::string("-S\0\0\0\0\0\0\0\0\0\0", 12));
  // This 12 is the symbol's titleX, which happens to equal its offset behind the twelve title
  // bytes. Offsets 40 and 44 hold field96 and flags.
  EXPECT_EQ(summary[12], 12);
  EXPECT_EQ(summary[40], 3);
  EXPECT_EQ(summary[44], 2);
}

TEST_F(LibraryRecordsTest, SymbolUpdatesSendOnlyTheirColumnsAndSkipAnEmptyName) {
  auto saved = drawnSymbol();
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, saved.get(), true, false, 200));
  // The last argument 0 must not reach HauptID, because the mask does not name that column; the
  // row keeps 200 from the insert.
  ASSERT_TRUE(database->SaveSymbolToDatabase(kSymbolChanged | kSymbolFavourite, saved.get(), false, true, 0));
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=900"), "1");
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=900"), "200");
  saved->name[0] = '\0';
  // Saving an empty name succeeds but leaves the stored name as it was.
  ASSERT_TRUE(database->SaveSymbolToDatabase(kSymbolName, saved.get(), false, false, 0));
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=900"), "Taster \"S\"");
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(LibraryRecordsTest, SymbolLoadOfNoDrawingOldVersionForeignAndDamagedBlobs) {
  // A failed ASSERT_TRUE in here leaves only the lambda, and the test itself runs on.
  auto insertBlob = [&](std::uint64_t id, const std::string& blob) {
    std::string escaped(2 * blob.size(), '\0');
    escaped.resize(static_cast<std::size_t>(EscapeBlob(escaped.data(), blob.data(), static_cast<int>(blob.size()))));
    const std::string statement =
        "INSERT INTO Symbole VALUES(" + std::to_string(id) + ",S,200,0,0,0,NULL,\"" + escaped + "\")";
    ASSERT_TRUE(database->Sql(statement, static_cast<std::int32_t>(statement.size() + 1)));
  };
  Symboldefinition loaded;
  ASSERT_TRUE(database->Sql("INSERT INTO Symbole VALUES(5,N,200,0,0,0,NULL,NULL)"));
  EXPECT_EQ(database->LoadSymbolFromDatabase(&loaded, 5), &loaded);
  EXPECT_EQ(ui.messages().size(), 1u);
  Symboldefinition plain;
  insertBlob(1, BuildSymbolBlob(plain));
  EXPECT_EQ(database->LoadSymbolFromDatabase(&loaded, 1), &loaded);
  EXPECT_EQ(loaded.drawing, nullptr);

  std::string old = BuildSymbolBlob(*drawnSymbol());
  old[3] = '1';
  insertBlob(2, old);
  ASSERT_EQ(database->LoadSymbolFromDatabase(&loaded, 2), &loaded);
  ASSERT_EQ(loaded.drawing->elements.size(), 2u);
  // The saved elements carry 5 in field61. A Ver1 blob loads without a message, but this field is
  // cleared and not taken from the stored bytes.
  EXPECT_EQ(loaded.drawing->elements[0].field61, 0);
  EXPECT_EQ(ui.messages().size(), 1u);

  std::string foreign = old;
  foreign[3] = '3';
  insertBlob(3, foreign);
  EXPECT_EQ(database->LoadSymbolFromDatabase(&loaded, 3), nullptr);
  EXPECT_EQ(ui.messages().back().text,
            "Die Version des Symbols in der Datenbank ist nicht korrekt! (Ver1)\nLaden des Symbols ist nicht "
            "m\xC3\xB6glich!");

  std::string damaged = BuildSymbolBlob(*drawnSymbol());
  // The offset passes the 12-byte head, the 48-byte drawing header and two elements of 80 bytes.
  // The word there held 4, the size of the text block.
  damaged[12 + 48 + 160] = 9;  // the text block's length word no longer matches the header
  insertBlob(4, damaged);
  EXPECT_EQ(database->LoadSymbolFromDatabase(&loaded, 4), nullptr);
  EXPECT_EQ(ui.messages().back().text,
            "Fehler im Datenformat des Symbols!\nLaden des Symbols ist nicht m\xC3\xB6glich!");
  EXPECT_EQ(ui.messages().size(), 3u);
}

// Works on its own copy, so calls can be nested to patch several words while the source blob stays
// intact for the next case. The four bytes from `at` must lie inside the blob.
std::string withWord(std::string blob, std::size_t at, std::uint32_t value) {
  std::memcpy(blob.data() + at, &value, 4);
  return blob;
}

// Damaged rows inserted as raw Daten values: each load ends with message 5 (symbol) or 7 (component) and
// null, or leaves the record unchanged without a message where only the two length words disagree.
TEST_F(LibraryRecordsTest, DamagedBlobsAreBoundedByTheStoredLength) {
  auto insertBlob = [&](const char* table, std::uint64_t id, const std::string& blob) {
    const std::string values = std::string(table) == "Symbole" ? ",S,200,0,0,0,NULL," : ",B,200,0,0,0,0,";
    const std::string statement =
        std::string("INSERT INTO ") + table + " VALUES(" + std::to_string(id) + values + QuotedSqlText(blob) + ")";
    ASSERT_TRUE(database->Sql(statement, static_cast<std::int32_t>(statement.size() + 1)));
  };
  const std::string drawn = BuildSymbolBlob(*drawnSymbol());
  Bauteildefinition plainComponent;
  std::strcpy(plainComponent.type, "T");
  const std::string component = BuildComponentBlob(plainComponent);
  // Both length words agree on a huge value although only 60 bytes are stored, so comparing the
  // two words cannot expose it. The cases replace the first four characters with a valid version.
  const std::string huge = withWord(withWord(std::string(60, 'x'), 4, 0x7FFFFF00), 8, 0x7FFFFF00);
  struct Case {
    const char* what;
    const char* table;
    std::string blob;
    int message;  // -1: record unchanged, no message
  };
  // Offsets 12 + 8 and 12 + 12 are the element count and text block length in the drawing header;
  // 49 is the length of a component's first text, just behind its marker. Where a length is stored
  // twice, most cases change both places alike, so that only the check against the bytes really
  // present can fail. For example, the component blob is 64 bytes long while its words claim 900
  // and its text 800.
  const Case cases[] = {
      {"huge length words", "Symbole", "Ver2" + huge.substr(4), 5},
      {"L beyond the row", "Symbole", withWord(withWord(drawn.substr(0, 72), 4, 2000), 8, 2000), 5},
      {"0x7FFFFFFF elements", "Symbole", withWord(drawn, 12 + 8, 0x7FFFFFFF), 5},
      {"text block longer than the rest", "Symbole",
       withWord(withWord(drawn, 12 + 12, 0x7FFFFFF0), 12 + 48 + 160, 0x7FFFFFF0), 5},
      {"four bytes", "Symbole", "Ver2", 5},
      {"length words differ", "Symbole", withWord(drawn, 8, 13), -1},
      {"huge length words", "Bauteile", "Ver1" + huge.substr(4), 7},
      {"S and text length beyond the row", "Bauteile", withWord(withWord(withWord(component, 4, 900), 8, 900), 49, 800),
       7},
      {"text length beyond S", "Bauteile", withWord(component, 49, 0x7FFFFFF0), 7},
      {"eleven bytes", "Bauteile", component.substr(0, 11), 7},
  };
  std::uint64_t id = 100;
  for (const Case& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.table) + ": " + testCase.what);
    insertBlob(testCase.table, ++id, testCase.blob);
    // Messages pile up over the cases, so each one is measured against the count just before its
    // load.
    const std::size_t before = ui.messages().size();
    if (std::string(testCase.table) == "Symbole") {
      Symboldefinition loaded;
      Symboldefinition* result = database->LoadSymbolFromDatabase(&loaded, id);
      EXPECT_EQ(loaded.drawing, nullptr);  // nothing partly read stays attached
      EXPECT_EQ(result, testCase.message < 0 ? &loaded : nullptr);
    } else {
      Bauteildefinition loaded;
      // A value set beforehand shows that a refused load writes nothing into the caller's record.
      loaded.width = 5;
      Bauteildefinition* result = database->LoadComponentFromDatabase(&loaded, id);
      EXPECT_EQ(loaded.width, 5);
      EXPECT_STREQ(loaded.type, "");
      EXPECT_EQ(result, testCase.message < 0 ? &loaded : nullptr);
    }
    if (testCase.message < 0) {
      EXPECT_EQ(ui.messages().size(), before);
    } else {
      ASSERT_EQ(ui.messages().size(), before + 1);
      EXPECT_EQ(ui.messages().back().text,
                testCase.message == 5
                    ? "Fehler im Datenformat des Symbols!\nLaden des Symbols ist nicht m\xC3\xB6glich!"
                    : "Fehler im Datenformat des Bauteils!\nLaden des Bauteils ist nicht m\xC3\xB6glich!");
    }
  }
}

TEST_F(LibraryRecordsTest, PenNamesAndPageNamesEndWithinTheirBytes) {
  auto symbol = drawnSymbol();
  // Fills the whole field and leaves no terminator. After loading, 19 characters remain, followed
  // by the terminator.
  std::memset(symbol->drawing->pens->name, 'P', sizeof symbol->drawing->pens->name);
  // These page names lack their final NUL. The size stays at two bytes and the last one becomes
  // the terminator, so the "1" is lost.
  symbol->drawing->pageNames = {'S', '1'};
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, symbol.get(), true, false, 300));
  Symboldefinition loaded;
  ASSERT_EQ(database->LoadSymbolFromDatabase(&loaded, 900), &loaded);
  EXPECT_EQ(std::string(loaded.drawing->pens->name), std::string(19, 'P'));
  EXPECT_EQ(std::string(loaded.drawing->pageNames.begin(), loaded.drawing->pageNames.end()), std::string("S\0", 2));
}

// The engine refuses a row of 65,535 bytes or more: about 800 elements are the most a library symbol holds.
TEST_F(LibraryRecordsTest, SymbolOfTooManyElementsIsRefusedAndTheRowKeepsItsContent) {
  auto symbol = drawnSymbol();
  symbol->drawing->elements.resize(700);
  // A different pen key per element makes a lost or exchanged element visible in the blob
  // comparison below.
  for (std::size_t index = 0; index < 700; ++index) symbol->drawing->elements[index].penKey = static_cast<int>(index);
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, symbol.get(), true, false, 300));
  Symboldefinition loaded;
  ASSERT_EQ(database->LoadSymbolFromDatabase(&loaded, 900), &loaded);
  // Building both blobs again compares the complete stored content without naming the fields one
  // by one.
  EXPECT_EQ(BuildSymbolBlob(loaded), BuildSymbolBlob(*symbol));

  // At 80 bytes each, 700 elements take 56,000 bytes and fit, while 820 take 65,600 and pass the
  // limit by themselves.
  symbol->drawing->elements.resize(820);
  EXPECT_FALSE(database->SaveSymbolToDatabase(kSymbolData, symbol.get(), false, false, 0));
  ASSERT_EQ(ui.messages().size(), 2u);
  // rfind with start position 0 tests for a prefix. The next check wants further text behind that
  // fixed first line.
  EXPECT_EQ(ui.messages().back().text.rfind("Fehler beim Zugriff auf die Datenbank!\n", 0), 0u);
  EXPECT_GT(ui.messages().back().text.size(), std::string("Fehler beim Zugriff auf die Datenbank!\n").size());
  Symboldefinition again;
  ASSERT_EQ(database->LoadSymbolFromDatabase(&again, 900), &again);
  EXPECT_EQ(again.drawing->elements.size(), 700u);
}

TEST_F(LibraryRecordsTest, GroupArtOutsideTheFiveKindsIsRefusedWithoutAStatement) {
  Gruppendefinition group;
  group.id = 7;
  group.name = "G";
  group.nameLength = 1;
  // 5 is the first value past the valid range 0 to 4; the others lie far above it.
  for (std::uint8_t art : {5, 0xD0, 0xF2, 0xFC}) {
    group.art = art;
    EXPECT_FALSE(database->SaveGroupToDatabase(0, &group, true, 0)) << int(art);
    group.id = 4;  // an existing root: an update must not touch it either
    EXPECT_FALSE(database->SaveGroupToDatabase(kGroupArt, &group, false, 0)) << int(art);
    group.id = 7;
  }
  EXPECT_EQ(single("SELECT Gruppe FROM Gruppen WHERE ID=7"), "none");
  // Root 4 has Art 4, which is not among the refused values, so an update that slipped through
  // would show here.
  EXPECT_EQ(single("SELECT Art FROM Gruppen WHERE ID=4"), "4");
  EXPECT_EQ(ui.messages().size(), 1u);
  for (std::uint8_t art = 0; art <= 4; ++art) {
    group.art = art;
    group.id = 10 + art;
    ASSERT_TRUE(database->SaveGroupToDatabase(0, &group, true, 0));
    EXPECT_EQ(single("SELECT Art FROM Gruppen WHERE ID=" + std::to_string(group.id)), std::to_string(art));
  }
}

}  // namespace
}  // namespace kd
