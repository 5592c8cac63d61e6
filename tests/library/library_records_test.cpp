// Component and group rows: the component BLOB, escaping and the save statements, against the real engine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "library/library_database.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class LibraryRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd-records-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    std::filesystem::create_directory(m_folder + "Datenbank");
    std::filesystem::copy_file(KORDALA_ENGINE_PATH, m_folder + "libtabulex.so");
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    editor.BListe = &symbols;
    editor.TeilListe = &components;
    ui.scriptAnswer(IDYES);
    database = std::make_unique<LibraryDatabase>(editor);
    database->LoadDatabaseLibrary(m_folder);
    ASSERT_EQ(ui.messages().size(), 1u);
  }
  void TearDown() override {
    database.reset();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
  }
  std::string single(const std::string& statement) {
    if (!database->Sql(statement)) return "failed";
    char** row = database->NextRow();
    return row != nullptr && row[0] != nullptr ? row[0] : "none";
  }

  test::ScriptedUiServices ui;
  EditorState editor;
  ElementTree symbols;
  ElementTree components;
  std::unique_ptr<LibraryDatabase> database;

 private:
  std::string m_folder;
  std::filesystem::path m_previous;
};

TEST(EscapeBlob, PrefixesQuoteBackslashAndNul) {
  const char in[3] = {'A', '"', '\0'};
  char out[6] = {};
  EXPECT_EQ(EscapeBlob(out, in, 3), 5);
  EXPECT_EQ(std::string(out, 5), std::string("A\\\"\\\0", 5));
  EXPECT_EQ(EscapeBlob(out, in, 0), 0);
  EXPECT_EQ(EscapeBlob(nullptr, in, 3), 0);
}

TEST(ComponentBlob, LengthCountsTheThreeTexts) {
  Bauteildefinition component;
  std::strcpy(component.type, "K1");
  std::strcpy(component.internalNumber, "4711");
  const std::string blob = BuildComponentBlob(component);
  ASSERT_EQ(blob.size(), 69u);
  EXPECT_EQ(blob.substr(0, 4), "Ver1");
  EXPECT_EQ(blob[4], 69);
  EXPECT_EQ(blob[8], 69);
  EXPECT_EQ(blob.substr(48), std::string("c\2\0\0\0K1c\0\0\0\0c\4\0\0\0004711", 21));
}

TEST_F(LibraryRecordsTest, ComponentRoundTripsThroughInsertAndLoad) {
  Bauteildefinition saved;
  saved.objectId = 4242;
  std::strcpy(saved.name, "Sch\"utz\\A");
  saved.name[10] = '\0';
  saved.libraryGroupId = 7;
  saved.manufacturerId = 9;
  saved.width = 45;
  saved.height = -3;
  saved.depth = 120;
  saved.field24 = 0x1122334455667788;
  saved.symbolPage = 2;
  saved.field220 = 5;
  saved.symbolId = 99;
  saved.changeDate = 45000.5;
  std::strcpy(saved.type, "DIL\"M");
  std::strcpy(saved.articleNumber, "");
  std::strcpy(saved.internalNumber, std::string(39, 'x').c_str());
  ASSERT_TRUE(database->SaveComponentToDatabase(0, &saved, true, true, 200));
  EXPECT_EQ(single("SELECT Name FROM Bauteile WHERE ID=4242"), "Sch\"utz\\A");
  EXPECT_EQ(single("SELECT Favorit FROM Bauteile WHERE ID=4242"), "1");
  EXPECT_EQ(single("SELECT HerstellerID FROM Bauteile WHERE ID=4242"), "9");
  std::uint64_t bits;
  std::memcpy(&bits, &saved.changeDate, sizeof bits);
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

  ASSERT_TRUE(database->SaveComponentToDatabase(kComponentName | kComponentFavourite, &saved, false, false, 0));
  EXPECT_EQ(single("SELECT Favorit FROM Bauteile WHERE ID=4242"), "0");
  saved.name[0] = '\0';
  ASSERT_TRUE(database->SaveComponentToDatabase(kComponentName, &saved, false, false, 0));
  EXPECT_EQ(single("SELECT Name FROM Bauteile WHERE ID=4242"), "Unbekannt");
}

TEST_F(LibraryRecordsTest, ComponentLoadReportsForeignVersionAndDamagedTexts) {
  ASSERT_TRUE(database->Sql("INSERT INTO Bauteile VALUES(1,A,200,0,0,0,0,\"Ver9\")"));
  Bauteildefinition component;
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 1), nullptr);
  EXPECT_EQ(ui.messages().back().text,
            "Die Version des Bauteils in der Datenbank ist nicht korrekt! (Ver1)\nLaden des Bauteils ist nicht m\xC3\xB6glich!");
  // A missing row or a NULL BLOB leaves the record as it is, without a message.
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 2), &component);
  ASSERT_TRUE(database->Sql("INSERT INTO Bauteile VALUES(4,C,200,0,0,0,0,NULL)"));
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 4), &component);
  EXPECT_EQ(ui.messages().size(), 2u);

  Bauteildefinition saved;
  saved.objectId = 3;
  std::strcpy(saved.type, "T");
  std::string blob = BuildComponentBlob(saved);
  blob[48 + 6] = 'x';  // the second text's marker
  std::string escaped(2 * blob.size(), '\0');
  escaped.resize(static_cast<std::size_t>(EscapeBlob(escaped.data(), blob.data(), static_cast<int>(blob.size()))));
  const std::string statement = "INSERT INTO Bauteile VALUES(3,B,200,0,0,0,0,\"" + escaped + "\")";
  ASSERT_TRUE(database->Sql(statement, static_cast<std::int32_t>(statement.size() + 1)));
  EXPECT_EQ(database->LoadComponentFromDatabase(&component, 3), &component);
  EXPECT_STREQ(component.type, "T");
  EXPECT_EQ(ui.messages().back().text, "Fehler im Datenformat des Bauteils!\nLaden des Bauteils ist nicht m\xC3\xB6glich!");
}

TEST_F(LibraryRecordsTest, GroupSavesInsertRenameAndEmptyNameAsNull) {
  Gruppendefinition group;
  group.id = 7;
  group.ownerId = 4;
  group.art = kComponentGroup;
  ASSERT_TRUE(database->SaveGroupToDatabase(0, &group, true, 0));
  EXPECT_EQ(single("SELECT Gruppe FROM Gruppen WHERE ID=7"), "NULL");
  EXPECT_EQ(single("SELECT OwnerID FROM Gruppen WHERE ID=7"), "4");
  group.name = "Sch\xFCtze \"neu\"";
  group.nameLength = static_cast<std::int32_t>(group.name.size());
  ASSERT_TRUE(database->SaveGroupToDatabase(kGroupName, &group, false, 0));
  EXPECT_EQ(single("SELECT Gruppe FROM Gruppen WHERE ID=7"), "Sch\xFCtze \"neu\"");
  EXPECT_EQ(single("SELECT Art FROM Gruppen WHERE ID=7"), "1");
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
  for (int index = 0; index < 2; ++index) {
    GraphElement element;
    element.kind = static_cast<decltype(element.kind)>(1 + index);
    element.field61 = 5;
    element.penKey = 4;
    drawing->elements.push_back(std::move(element));
  }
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
  EXPECT_FALSE(drawing.options->text.hasText());
  ASSERT_NE(drawing.options->next, nullptr);
  EXPECT_STREQ(drawing.options->next->text.c_str(), "Zweite");
  EXPECT_EQ(drawing.options->next->mask, saved->drawing->options->next->mask);
  ASSERT_NE(drawing.parameters, nullptr);
  EXPECT_STREQ(drawing.parameters->firstText.c_str(), "U");
  EXPECT_EQ(drawing.parameters->secondText.length, 0);
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(SymbolBlob, WithoutDrawingIsTwelveBytesAndSummaryCarriesTheWords) {
  Symboldefinition symbol;
  EXPECT_EQ(BuildSymbolBlob(symbol), std::string("Ver2\x0C\0\0\0\x0C\0\0\0", 12));
  auto drawn = drawnSymbol();
  const std::string summary = BuildSymbolSummary(*drawn);
  ASSERT_EQ(summary.size(), 48u);
  EXPECT_EQ(summary.substr(0, 12), std::string("-S\0\0\0\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(summary[12], 12);
  EXPECT_EQ(summary[40], 3);
  EXPECT_EQ(summary[44], 2);
}

TEST_F(LibraryRecordsTest, SymbolUpdatesSendOnlyTheirColumnsAndSkipAnEmptyName) {
  auto saved = drawnSymbol();
  ASSERT_TRUE(database->SaveSymbolToDatabase(0, saved.get(), true, false, 200));
  ASSERT_TRUE(database->SaveSymbolToDatabase(kSymbolChanged | kSymbolFavourite, saved.get(), false, true, 0));
  EXPECT_EQ(single("SELECT Favorit FROM Symbole WHERE ID=900"), "1");
  EXPECT_EQ(single("SELECT HauptID FROM Symbole WHERE ID=900"), "200");
  saved->name[0] = '\0';
  ASSERT_TRUE(database->SaveSymbolToDatabase(kSymbolName, saved.get(), false, false, 0));
  EXPECT_EQ(single("SELECT Name FROM Symbole WHERE ID=900"), "Taster \"S\"");
  EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(LibraryRecordsTest, SymbolLoadOfNoDrawingOldVersionForeignAndDamagedBlobs) {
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
  EXPECT_EQ(loaded.drawing->elements[0].field61, 0);
  EXPECT_EQ(ui.messages().size(), 1u);

  std::string foreign = old;
  foreign[3] = '3';
  insertBlob(3, foreign);
  EXPECT_EQ(database->LoadSymbolFromDatabase(&loaded, 3), nullptr);
  EXPECT_EQ(ui.messages().back().text,
            "Die Version des Symbols in der Datenbank ist nicht korrekt! (Ver1)\nLaden des Symbols ist nicht m\xC3\xB6glich!");

  std::string damaged = BuildSymbolBlob(*drawnSymbol());
  damaged[12 + 48 + 160] = 9;  // the text block's length word no longer matches the header
  insertBlob(4, damaged);
  EXPECT_EQ(database->LoadSymbolFromDatabase(&loaded, 4), nullptr);
  EXPECT_EQ(ui.messages().back().text, "Fehler im Datenformat des Symbols!\nLaden des Symbols ist nicht m\xC3\xB6glich!");
  EXPECT_EQ(ui.messages().size(), 3u);
}

}  // namespace
}  // namespace kd
