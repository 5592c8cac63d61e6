// The library backup file and the synchronisation against the real engine: the exact bytes of a library of only
// its roots, a round trip between two libraries, questions by date, damaged, cut and foreign files (nothing taken
// over), project files, and the writer's failures.
#include "library/library_backup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../model/project_writer_support.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "library_folder_fixture.h"
#include "model/catalogue_records.h"
#include "model/chunk_writer.h"
#include "model/graph_data.h"
#include "model/project_writer.h"
#include "model/record_factories.h"
#include "platform/core/file_io.h"
#include "support/failing_paths.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

const std::string kDamaged = "Die Datei ist beschädigt!\nEs wurde nichts in die Bibliothek übernommen.";
const std::string kOldVersion =
    "Diese Pogrammversion unterstützt keine Datenbank Backups\n die mit einer Version vor 6.1.1 abgespeichert wurden!";

Bytes readBytes(const std::string& path) {
  Bytes bytes;
  EXPECT_TRUE(readWholeFile(path, bytes)) << path;
  return bytes;
}
void writeBytes(const std::string& path, const Bytes& bytes) {
  // A new file each time: truncating one costs a flush of its old data on some file systems.
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct RecordingSink final : LoadErrorSink {
  void showLoadErrors(const StringList& shown) override {
    for (std::size_t index = 0; index < shown.count(); ++index) lines.push_back(shown[index]);
  }
  Lines lines;
};

// A library in its own folder with its own copy of the engine; the current directory is its folder while it lives.
class SecondLibrary {
 public:
  explicit SecondLibrary(test::ScriptedUiServices& ui) {
    m_previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "kd-library-b-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    std::filesystem::current_path(m_folder);
    std::filesystem::create_directory(m_folder + "Datenbank");
    std::filesystem::copy_file(KORDALA_ENGINE_PATH, m_folder + "libtabulex.so");
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    editor.BListe = &symbols;
    editor.TeilListe = &components;
    ui.scriptAnswer(IDYES);  // create the missing library
    database = std::make_unique<LibraryDatabase>(editor);
    database->LoadDatabaseLibrary(m_folder);
    EXPECT_TRUE(database->databaseAvailable());
    database->InitLibraryDatabase();  // as at the next start: the lists hold the six roots
  }
  ~SecondLibrary() {
    database.reset();
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
  }
  SecondLibrary(const SecondLibrary&) = delete;
  SecondLibrary& operator=(const SecondLibrary&) = delete;

  EditorState editor;
  ElementTree symbols;
  ElementTree components;
  std::unique_ptr<LibraryDatabase> database;

 private:
  std::string m_folder;
  std::filesystem::path m_previous;
};

// One column of the statement's first row, whole (BLOBs included); "none" without a row.
std::string column(LibraryDatabase& database, const std::string& statement, int index = 0) {
  if (!database.Sql(statement)) return "failed";
  char** row = database.NextRow();
  if (row == nullptr) return "none";
  if (row[index] == nullptr) return "null";
  const std::uint32_t* lengths = database.RowLengths();
  std::string value = lengths != nullptr ? std::string(row[index], lengths[index]) : std::string(row[index]);
  while (database.NextRow() != nullptr) {
  }
  return value;
}

// Everything of a library a synchronisation could change: the rows (without BLOBs), the lists and the trees.
std::string snapshot(LibraryDatabase& database, ElementTree& symbols, ElementTree& components) {
  std::string text;
  const char* statements[] = {"SELECT ID,Gruppe,Art,HauptID,OwnerID FROM Gruppen",
                              "SELECT ID,Name,HauptID,GruppeID,Ge\xE4ndert,Favorit FROM Symbole",
                              "SELECT ID,Name,HauptID,GruppeID,HerstellerID,Ge\xE4ndert,Favorit FROM Bauteile"};
  for (const char* statement : statements) {
    if (!database.Sql(statement)) return "failed";
    while (char** row = database.NextRow()) {
      for (int index = 0; index < 7 && row[index] != nullptr; ++index) text += std::string(row[index]) + "|";
      text += "\n";
    }
  }
  for (Gruppendefinition* group = database.groups(); group != nullptr; group = group->next) text += group->name + ";";
  for (Symboldefinition* symbol = database.symbols(); symbol != nullptr; symbol = symbol->next)
    text += std::string(fixedText(symbol->name)) + ";";
  for (Bauteildefinition* part = database.components(); part != nullptr; part = part->next)
    text += std::string(fixedText(part->name)) + ";";
  return text + std::to_string(symbols.countAll()) + "/" + std::to_string(components.countAll());
}

constexpr double kDate = 46000.25;

// A symbol with a full drawing: elements of three kinds, text and page blocks, a pen, an alternative text, an
// option with text and parameters with one and two texts.
std::unique_ptr<Symboldefinition> fullSymbol(ObjectId id, const char* name, std::int64_t group, double date) {
  auto symbol = std::make_unique<Symboldefinition>();
  symbol->objectId = id;
  CopyFixedText(name, symbol->name);
  CopyFixedText("-K", symbol->defaultTitle);
  symbol->titleX = 12;
  symbol->valueY = -30;
  symbol->libraryGroupId = group;
  symbol->changeDate = date;
  symbol->flags = 2;
  symbol->drawing = std::make_unique<GraphDaten>();
  GraphDaten& drawing = *symbol->drawing;
  drawing.field0 = 7;
  drawing.field4 = -3;
  drawing.elements.resize(3);
  drawing.elements[0].kind = ElementKind::Linie;
  drawing.elements[0].x2 = 100 + static_cast<std::int32_t>(id % 50);
  drawing.elements[1].kind = ElementKind::Text;
  drawing.elements[1].text.textNumber = 1;
  drawing.elements[2].kind = ElementKind::Kontakt;
  drawing.elements[2].contact.pinNumber = 13;
  drawing.textBlock = {'K', '1', '\0', 'A', '\0'};
  drawing.pageNames = {'S', '1', '\0', 'S', '2', '\0'};
  auto* pen = appendToList(drawing.pens, new Stiftdefinition);
  CopyFixedText("Dick", pen->name);
  pen->key = 4;
  pen->width = 5;
  AddAltText(&drawing.altTexts, 2, "an", 1);
  AddOption(&drawing.options, "mit Taster");
  AddParameter(&drawing.parameters, "Spannung", nullptr);
  AddParameter(&drawing.parameters, "Strom", "mA");
  return symbol;
}

std::unique_ptr<Bauteildefinition> component(ObjectId id, const char* name, std::int64_t group, ObjectId symbol) {
  auto part = std::make_unique<Bauteildefinition>();
  part->objectId = id;
  part->libraryGroupId = group;
  part->width = 45;
  part->height = 90;
  part->depth = 70;
  CopyFixedText(name, part->name);
  CopyFixedText("3RT2015", part->type);
  CopyFixedText("4711", part->articleNumber);
  part->symbolId = symbol;
  part->symbolPage = 1;
  part->changeDate = kDate;
  return part;
}

class LibraryBackupTest : public test::LibraryFolderTest {
 protected:
  void SetUp() override {
    LibraryFolderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(database->databaseAvailable());
    database->InitLibraryDatabase();  // as at the next start: the lists hold the six roots
    ASSERT_NE(database->groups(), nullptr);
  }
  std::string path(const char* name) const { return (std::filesystem::current_path() / name).string(); }

  // Groups nested two deep (and a component group), each referred to by the records in list order from the
  // `firstGroup`-th on; symbols 9001.. and components 9101.. taken into this library with those groups.
  void fillLibrary(int symbolCount = 3, int firstGroup = 0) {
    const struct {
      std::uint64_t id, owner;
      const char* name;
      std::uint8_t art;
    } groups[] = {{5001, 0, "Relais", 0},
                  {5002, 5001, "Sch\xFCtze", 0},
                  {5003, 5002, "Hilfssch\xFCtze", 0},
                  {5004, 0, "Motoren", 1}};
    for (const auto& entry : groups) {
      auto* group = appendToList(m_sourceGroups.head, new Gruppendefinition);
      group->id = entry.id;
      group->ownerId = entry.owner;
      group->name = entry.name;
      group->nameLength = static_cast<std::int32_t>(group->name.size());
      group->art = entry.art;
    }
    for (int index = 0; index < symbolCount; ++index) {
      auto symbol = fullSymbol(9001 + index, ("Symbol " + std::to_string(index + 1)).c_str(),
                               static_cast<std::int64_t>(5001 + std::min(index + firstGroup, 2)), kDate + index);
      ASSERT_EQ(database->ImportToLibrary(symbol.get(), nullptr, m_sourceGroups.head, 2, false, 300), 2);
    }
    for (int index = 0; index < 2; ++index) {
      auto part = component(9101 + index, index == 0 ? "Motor" : "Pumpe", 5004, 9001);
      ASSERT_EQ(database->ImportToLibrary(part.get(), nullptr, m_sourceGroups.head, 2, true, 300), 2);
    }
  }
  Bytes backupOfLibrary(const char* name = "a.dbs") {
    EXPECT_EQ(WriteLibraryBackup(*database, path(name)), BackupError::Written);
    return readBytes(path(name));
  }

 private:
  struct GroupList {
    ~GroupList() { freeList(head); }
    Gruppendefinition* head = nullptr;
  } m_sourceGroups;
};

// The bytes of a chunk: tag, length word (length and its complement), payload, checksum of the signed bytes.
Bytes chunkBytes(const char* tag, const Bytes& payload) {
  Bytes bytes{0x99, std::uint8_t(tag[0]), std::uint8_t(tag[1]), std::uint8_t(tag[2])};
  const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
  const std::uint32_t word = length | ((length ^ 0xFFFF) << 16);
  std::int32_t sum = 0;
  for (const std::uint8_t byte : payload) sum += static_cast<std::int8_t>(byte);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(word >> shift));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(static_cast<std::uint32_t>(sum) >> shift));
  return bytes;
}

TEST_F(LibraryBackupTest, OnlyTheSixRootsGiveTheirGroupAndNameChunksAndTheFinalEnd) {
  const Bytes end{0x99, 'E', 'N', 'D'};
  Bytes expected{'D', 'B', '0', '1'};
  const struct {
    std::uint8_t id;
    const char* name;
    std::uint8_t art;
  } roots[] = {{1, "Favoriten", 3}, {2, "Benutzersymbole", 3},  {3, "Standardsymbole", 3},
               {4, "Favoriten", 4}, {5, "Benutzerbauteile", 4}, {6, "Standardbauteile", 4}};
  for (const auto& root : roots) {
    const auto nameLength = static_cast<std::uint8_t>(std::strlen(root.name));
    // ID, OwnerID 0, name length, name slot 0, Art, 3 bytes 0.
    const Bytes group{root.id, 0, 0,          0, 0, 0, 0, 0, 0, 0, 0,        0, 0, 0,
                      0,       0, nameLength, 0, 0, 0, 0, 0, 0, 0, root.art, 0, 0, 0};
    const Bytes groupChunk = chunkBytes("GRP", group);
    ASSERT_EQ(groupChunk.size(), 4u + 4u + 28u + 4u);
    EXPECT_EQ(Bytes(groupChunk.begin() + 4, groupChunk.begin() + 8), (Bytes{28, 0, 0xE3, 0xFF}));
    expected.insert(expected.end(), groupChunk.begin(), groupChunk.end());
    const Bytes name = chunkBytes("STR", Bytes(root.name, root.name + nameLength));
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), end.begin(), end.end());
    expected.insert(expected.end(), end.begin(), end.end());
  }
  expected.insert(expected.end(), end.begin(), end.end());
  // "Favoriten": 9 bytes, sum 70+97+118+111+114+105+116+101+110 = 942 = 0x3AE.
  EXPECT_EQ(Bytes(expected.begin() + 4 + 40 + 8 + 9, expected.begin() + 4 + 40 + 8 + 13), (Bytes{0xAE, 0x03, 0, 0}));

  MemoryChunkOutput output;
  EXPECT_EQ(writeLibraryBackupStream(*database, output), BackupError::Written);
  EXPECT_EQ(output.bytes(), expected);
  EXPECT_EQ(backupOfLibrary(), expected);
  EXPECT_TRUE(ui.messages().size() == 1u);  // only the question that created the library
}

// A library just created holds no group records yet: its backup is the header and the final END, which the
// synchronisation reads as a whole file with nothing in it, not as a damaged one.
using EmptyLibraryBackupTest = test::LibraryFolderTest;

TEST_F(EmptyLibraryBackupTest, IsReadBackWithoutAReportAndTakesNothingOver) {
  ASSERT_EQ(database->groups(), nullptr);
  const std::string file = (std::filesystem::current_path() / "leer.dbs").string();
  ASSERT_EQ(WriteLibraryBackup(*database, file), BackupError::Written);
  const Bytes written = readBytes(file);
  EXPECT_EQ(written, (Bytes{'D', 'B', '0', '1', 0x99, 'E', 'N', 'D'}));

  const std::size_t messages = ui.messages().size();
  RecordingSink errors;
  SyncCounters counters;
  struct Progress final : SyncProgress {
    void setMaximum(std::uint64_t value) override { maximum = value; }
    void setPosition(std::uint64_t value) override { position = value; }
    std::uint64_t maximum = 0, position = 0;
  } progress;
  SynchronizeLibrary(*database, &errors, file, &progress, 0, kUserEntriesKey, counters);
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(errors.lines, Lines{});
  EXPECT_EQ(progress.maximum, written.size());
  EXPECT_EQ(progress.position, written.size());
  EXPECT_EQ(counters.addedGroups + counters.newSymbols + counters.newerSymbols + counters.newComponents +
                counters.newerComponents,
            0);
  EXPECT_EQ(database->groups(), nullptr);
  EXPECT_EQ(database->symbols(), nullptr);

  // Only that exact file: the header alone, or the END followed by anything, is still refused as damaged.
  for (const Bytes& bytes : {Bytes{'D', 'B', '0', '1'}, Bytes{'D', 'B', '0', '1', 0x99, 'E', 'N', 'D', 0x99},
                             Bytes{'D', 'B', '0', '1', 0x99, 'E', 'N', 'E'}}) {
    writeBytes(file, bytes);
    SynchronizeLibrary(*database, &errors, file, nullptr, 0, kUserEntriesKey, counters);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, kDamaged) << bytes.size();
  }
}

TEST_F(LibraryBackupTest, RoundTripIntoAnEmptyLibraryKeepsEveryRowByteForByte) {
  fillLibrary();
  const Bytes backup = backupOfLibrary();
  std::vector<std::pair<std::string, std::string>> rows;  // Daten and Symbol of every symbol, Daten of components
  for (int index = 0; index < 3; ++index) {
    const std::string id = std::to_string(9001 + index);
    rows.emplace_back(column(*database, "SELECT Daten FROM Symbole WHERE ID=" + id),
                      column(*database, "SELECT Symbol FROM Symbole WHERE ID=" + id));
  }
  for (int index = 0; index < 2; ++index) {
    rows.emplace_back(column(*database, "SELECT Daten FROM Bauteile WHERE ID=" + std::to_string(9101 + index)), "");
  }

  const std::string file = path("a.dbs");
  SecondLibrary b(ui);
  const std::size_t messages = ui.messages().size();
  RecordingSink errors;
  SyncCounters counters;
  struct Progress final : SyncProgress {
    void setMaximum(std::uint64_t value) override { maximum = value; }
    void setPosition(std::uint64_t value) override { position = value; }
    std::uint64_t maximum = 0, position = 0;
  } progress;
  SynchronizeLibrary(*b.database, &errors, file, &progress, 0, kUserEntriesKey, counters);
  EXPECT_EQ(ui.messages().size(), messages);  // mask 7: no question
  EXPECT_EQ(errors.lines, Lines{});
  EXPECT_EQ(progress.maximum, backup.size());
  EXPECT_EQ(progress.position, backup.size());
  EXPECT_EQ(counters.addedGroups, 4);  // the symbols' three groups and the components' one
  EXPECT_EQ(counters.newSymbols, 3);
  EXPECT_EQ(counters.newerSymbols, 0);
  EXPECT_EQ(counters.newComponents, 2);
  EXPECT_EQ(counters.newerComponents, 0);

  for (int index = 0; index < 3; ++index) {
    const std::string id = std::to_string(9001 + index);
    SCOPED_TRACE(id);
    EXPECT_EQ(column(*b.database, "SELECT Daten FROM Symbole WHERE ID=" + id), rows[index].first);
    EXPECT_EQ(column(*b.database, "SELECT Symbol FROM Symbole WHERE ID=" + id), rows[index].second);
    EXPECT_EQ(column(*b.database, "SELECT HauptID FROM Symbole WHERE ID=" + id), "200");
    EXPECT_EQ(column(*b.database, "SELECT GruppeID FROM Symbole WHERE ID=" + id), std::to_string(5001 + index));
  }
  for (int index = 0; index < 2; ++index) {
    const std::string id = std::to_string(9101 + index);
    EXPECT_EQ(column(*b.database, "SELECT Daten FROM Bauteile WHERE ID=" + id), rows[3 + index].first);
  }
  // The groups arrived with their IDs and owners, the nesting kept.
  EXPECT_EQ(column(*b.database, "SELECT OwnerID FROM Gruppen WHERE ID=5003"), "5002");
  EXPECT_EQ(column(*b.database, "SELECT OwnerID FROM Gruppen WHERE ID=5002"), "5001");
  // Every entry is filed under its group below the user root.
  for (Symboldefinition* symbol = b.database->symbols(); symbol != nullptr; symbol = symbol->next) {
    TreeElement* node = b.symbols.GetZweigByData(symbol);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->parent, nullptr);
    EXPECT_EQ(node->parent->id, static_cast<std::uint64_t>(symbol->libraryGroupId));
    while (node->parent != nullptr) node = node->parent;
    EXPECT_EQ(node->id, kUserEntriesKey);
  }
  for (Bauteildefinition* part = b.database->components(); part != nullptr; part = part->next) {
    TreeElement* node = b.components.GetZweigByData(part);
    ASSERT_NE(node, nullptr);
    bool underGroup = false;
    for (; node->parent != nullptr; node = node->parent) underGroup |= node->parent->id == 5004;
    EXPECT_TRUE(underGroup);  // (without a maker, below "Keine Zuordnung")
  }
  // B's own backup is A's.
  EXPECT_EQ(WriteLibraryBackup(*b.database, path("b.dbs")), BackupError::Written);
  EXPECT_EQ(readBytes(path("b.dbs")), backup);
}

// Regression: a backup read into a library that had lost a group together
// with its subgroup restored both, but the summary counted one group name
// (the owners added on the way, and the components' groups, were not
// counted). Every group the synchronisation adds is counted.
TEST_F(LibraryBackupTest, EveryGroupASynchronisationAddsIsCounted) {
  fillLibrary(1, 2);  // the one symbol in the subgroup two deep, the components in their group
  backupOfLibrary();
  const std::string file = path("a.dbs");
  SecondLibrary b(ui);
  RecordingSink errors;
  SyncCounters counters;
  SynchronizeLibrary(*b.database, &errors, file, nullptr, 0, kUserEntriesKey, counters);
  EXPECT_EQ(counters.newSymbols, 1);
  EXPECT_EQ(counters.newComponents, 2);
  int restored = 0;
  for (const Gruppendefinition* group = b.database->groups(); group != nullptr; group = group->next) {
    if (group->id >= 5001 && group->id <= 5004) ++restored;
  }
  EXPECT_EQ(restored, 4);
  EXPECT_EQ(counters.addedGroups, 4);
  // A second run adds nothing and counts nothing.
  SyncCounters again;
  SynchronizeLibrary(*b.database, &errors, file, nullptr, 0, kUserEntriesKey, again);
  EXPECT_EQ(again.addedGroups, 0);
}

// A program started while another one held the library has empty lists. Once the other program ended, the
// engine no longer refused it, and its synchronisation added every group and entry of a backup a second time
// (the same IDs twice), its backup was an empty file that looked whole, and it kept the tables from the next
// start. Until its own next start it now leaves the library alone and says why.
TEST_F(LibraryBackupTest, AStartThatFoundTheLibraryHeldLeavesItAloneWhenTheOtherProgramEnds) {
  fillLibrary();
  backupOfLibrary();
  const auto rowCount = [&](const char* table) {
    int rows = 0;
    if (!database->Sql(std::string("SELECT ID FROM ") + table)) return -1;
    while (database->NextRow() != nullptr) ++rows;
    return rows;
  };
  const auto allRows = [&] { return std::vector<int>{rowCount("Gruppen"), rowCount("Symbole"), rowCount("Bauteile")}; };
  const std::vector<int> before = allRows();

  int holder = -1;  // the other program
  restart([&] {
    holder = ::open("Datenbank/Gruppen.tfi", O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  });
  ASSERT_FALSE(ui.messages().empty());
  EXPECT_NE(ui.messages().back().text.find("von einem anderen Programm benutzt"), std::string::npos);
  EXPECT_TRUE(database->unreadAtStart());
  ::close(holder);

  const std::size_t messages = ui.messages().size();
  EXPECT_EQ(WriteLibraryBackup(*database, path("b.dbs")), BackupError::DatabaseQuery);
  EXPECT_FALSE(std::filesystem::exists(path("b.dbs")));
  RecordingSink errors;
  SyncCounters counters;
  SynchronizeLibrary(*database, &errors, path("a.dbs"), nullptr, 0, kUserEntriesKey, counters);
  EXPECT_EQ(counters.addedGroups + counters.newSymbols + counters.newComponents, 0);
  auto symbol = fullSymbol(9050, "Neu", -1, kDate);
  EXPECT_EQ(database->ImportToLibrary(symbol.get(), nullptr, nullptr, 2, false, kUserEntriesKey), 0);
  ASSERT_EQ(ui.messages().size(), messages + 3);
  for (std::size_t index = messages; index < ui.messages().size(); ++index) {
    EXPECT_NE(ui.messages()[index].text.find("beim Programmstart nicht gelesen"), std::string::npos)
        << ui.messages()[index].text;
  }
  EXPECT_TRUE(database->Sql("SHOW Version"));  // the about box still asks the engine

  restart();
  EXPECT_EQ(ui.messages().size(), messages + 3);
  EXPECT_FALSE(database->unreadAtStart());
  EXPECT_EQ(allRows(), before);
}

TEST_F(LibraryBackupTest, OwnBackupTakesNothingAndANewerRecordIsOverwrittenOrAskedAbout) {
  fillLibrary();
  backupOfLibrary();
  const std::string before = snapshot(*database, symbols, components);
  const std::size_t messages = ui.messages().size();
  RecordingSink errors;
  SyncCounters counters;
  SynchronizeLibrary(*database, &errors, path("a.dbs"), nullptr, kSyncAskNewerVersions | kSyncAskNewSymbols,
                     kUserEntriesKey, counters);
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(snapshot(*database, symbols, components), before);
  EXPECT_EQ(counters.addedGroups + counters.newSymbols + counters.newerSymbols + counters.newComponents +
                counters.newerComponents,
            0);

  // The stored row of symbol 9002 becomes older than the file's record.
  const auto makeStoredOlder = [&] {
    const double older = kDate - 10.0;
    std::uint64_t bits;
    std::memcpy(&bits, &older, sizeof bits);
    ASSERT_TRUE(database->Sql("UPDATE Symbole SET Ge\xE4ndert=\"" + std::to_string(bits) + "\" WHERE ID=9002"));
  };
  makeStoredOlder();
  SynchronizeLibrary(*database, &errors, path("a.dbs"), nullptr, kSyncAskNewSymbols, kUserEntriesKey, counters);
  EXPECT_EQ(ui.messages().size(), messages);
  EXPECT_EQ(counters.newerSymbols, 1);
  EXPECT_EQ(counters.newSymbols + counters.newComponents + counters.newerComponents, 0);
  EXPECT_EQ(column(*database, "SELECT HauptID FROM Symbole WHERE ID=9002"), "200");

  makeStoredOlder();
  ui.scriptAnswer(IDNO);
  counters = {};
  SynchronizeLibrary(*database, &errors, path("a.dbs"), nullptr, kSyncAskNewerVersions | kSyncAskNewSymbols,
                     kUserEntriesKey, counters);
  ASSERT_EQ(ui.messages().size(), messages + 1);
  const std::string& question = ui.messages().back().text;
  EXPECT_EQ(question.rfind("Das Symbol:'Symbol 2'\nist schon in der Datenbank vorhanden aber das einzufügende Symbol "
                           "ist aktueller!\nStand Datenbank: ",
                           0),
            0u)
      << question;
  EXPECT_NE(question.find("\nÜberschreiben mit Stand: "), std::string::npos);
  EXPECT_EQ(counters.newerSymbols, 0);
  EXPECT_EQ(errors.lines, Lines{});
}

TEST_F(LibraryBackupTest, RefusedHeadersAndAMissingFileShowOneMessageAndNoErrorList) {
  const struct {
    const char* name;
    Bytes bytes;  // empty: no file
    std::string text;
    std::string caption;
  } cases[] = {
      {"older backup", {'D', 'B', '0', '2', 0x99, 'E', 'N', 'D'}, kOldVersion, "Achtung!"},
      {"older project", {'K', 'D', '0', '9', 0x99, 'E', 'N', 'D'}, kOldVersion, "Achtung!"},
      {"other file", {'P', 'K', 3, 4, 0, 0}, kOldVersion, "Achtung!"},
      {"cut header", {'D', 'B', '0'}, "Fehler beim laden des Datenbank Backups", "Achtung Fehler!"},
      {"missing",
       {},
       "Die Datei konnte nicht geöffnet werden\nDatei: " + path("missing") +
           "\nGrund: Datei oder Verzeichnis nicht gefunden",
       "Fehler beim öffnen des Projekts"},
  };
  const std::string before = snapshot(*database, symbols, components);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name);
    if (!c.bytes.empty()) writeBytes(file, c.bytes);
    const std::size_t messages = ui.messages().size();
    RecordingSink errors;
    SyncCounters counters;
    SynchronizeLibrary(*database, &errors, file, nullptr, 0, kUserEntriesKey, counters);
    ASSERT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().text, c.text);
    EXPECT_EQ(ui.messages().back().caption, c.caption);
    EXPECT_EQ(ui.messages().back().flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(errors.lines, Lines{});
  }
  EXPECT_EQ(snapshot(*database, symbols, components), before);
}

// Regression: a synchronisation file that could not be opened showed the
// system's reason alone, and a folder chosen in its place "Fehler beim
// laden des Datenbank Backups". Both name the file and the reason.
TEST_F(LibraryBackupTest, UnreadableSynchronisationFilesAreNamedWithTheSystemsReason) {
  std::filesystem::create_directory(path("quellen"));
  const std::string before = snapshot(*database, symbols, components);
  for (const test::FailingPath& failing : test::unreadablePaths(path("quellen"), "quelle.dbs")) {
    SCOPED_TRACE(failing.name);
    const std::size_t shown = ui.messages().size();
    SyncCounters counters;
    SynchronizeLibrary(*database, nullptr, failing.path, nullptr, 0, kUserEntriesKey, counters);
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_TRUE(test::namesFileAndReason(ui.messages().back().text, failing));
    EXPECT_EQ(ui.messages().back().caption, "Fehler beim öffnen des Projekts");
  }
  EXPECT_EQ(snapshot(*database, symbols, components), before);
}

// The offset of the n-th (from 1) chunk with this tag in a backup.
std::size_t nthChunk(const Bytes& bytes, const char* tag, int n) {
  for (std::size_t offset = 4; offset + 4 <= bytes.size(); ++offset) {
    if (bytes[offset] == 0x99 && std::memcmp(&bytes[offset + 1], tag, 3) == 0 && --n == 0) return offset;
  }
  ADD_FAILURE() << "no chunk " << tag;
  return 0;
}

class DamagedBackupTest : public LibraryBackupTest {
 protected:
  void SetUp() override {
    LibraryBackupTest::SetUp();
    if (HasFatalFailure()) return;
    fillLibrary(5);
    if (HasFatalFailure()) return;
    sound = backupOfLibrary();
    target = std::make_unique<SecondLibrary>(ui);
    before = snapshot(*target->database, target->symbols, target->components);
  }
  void TearDown() override {
    target.reset();
    LibraryBackupTest::TearDown();
  }
  // Synchronises the target with `bytes`: true when refused as damaged, and (unless `quick`) nothing changed.
  bool refused(const Bytes& bytes, Lines* lines = nullptr, bool quick = false) {
    writeBytes(path("x.dbs"), bytes);
    RecordingSink errors;
    SyncCounters counters;
    const std::size_t messages = ui.messages().size();
    SynchronizeLibrary(*target->database, &errors, path("x.dbs"), nullptr, 0, kUserEntriesKey, counters);
    if (lines != nullptr) *lines = errors.lines;
    return ui.messages().size() == messages + 1 && ui.messages().back().caption == "Achtung Fehler!" &&
           counters.addedGroups + counters.newSymbols + counters.newComponents == 0 &&
           (quick || snapshot(*target->database, target->symbols, target->components) == before);
  }

  Bytes sound;
  std::unique_ptr<SecondLibrary> target;
  std::string before;
};

TEST_F(DamagedBackupTest, AWrongChecksumInTheThirdOfFiveSymbolsTakesNothingOver) {
  Bytes damaged = sound;
  const std::size_t third = nthChunk(damaged, "SYM", 3);
  damaged[third + 8 + 116] ^= 0x01;  // its checksum
  Lines lines;
  EXPECT_TRUE(refused(damaged, &lines));
  EXPECT_EQ(ui.messages().back().text, kDamaged);
  ASSERT_GE(lines.size(), 3u);
  // Code 1 and code 9 for the symbol, code 9 for what follows it before the next END.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "    Pr\xFC"
                      "fsumme ist Fehlerhaft. Objekt: \x99SYM"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    Unbekanntes Objekt: \x99SYM"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    Unbekanntes Objekt: \x99GRD"), lines.end());
  // The sound file takes all five over.
  writeBytes(path("x.dbs"), sound);
  SyncCounters counters;
  SynchronizeLibrary(*target->database, nullptr, path("x.dbs"), nullptr, 0, kUserEntriesKey, counters);
  EXPECT_EQ(counters.newSymbols, 5);
}

TEST_F(DamagedBackupTest, AFileCutAtAnyByteTakesNothingOver) {
  for (std::size_t cut = 0; cut < sound.size(); ++cut) {
    ASSERT_TRUE(refused(Bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(cut)), nullptr, true))
        << "cut at " << cut;
  }
  // Nothing of any of them reached the library.
  EXPECT_EQ(snapshot(*target->database, target->symbols, target->components), before);
}

// The synchronisation's structure check: a group that follows a symbol whose
// END is missing closes the open chunks down to a project chunk; a backup
// file has none, so it reports the missing END and the broken structure and
// takes nothing over. (The project reader leaves a group's place unchecked.)
TEST_F(DamagedBackupTest, AGroupAfterASymbolWithoutItsEndRefusesTheFile) {
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  const std::uint8_t header[4] = {'D', 'B', '0', '1'};
  writer.start(header);
  writer.writeChunk(ChunkTag::SYM, encodeStored(*fullSymbol(9501, "Offen", -1, kDate)));
  writer.writeChunk(ChunkTag::GRP, Bytes(28, 0));
  writer.writeEnd();
  writer.writeEnd();
  writer.flush();
  Lines lines;
  EXPECT_TRUE(refused(output.takeBytes(), &lines));
  const auto missingEnd =
      std::find(lines.begin(), lines.end(), "    Strukturfehler (Kein Ende) f\xFCr das Objekt: \x99GRP");
  const auto structure = std::find(lines.begin(), lines.end(), "    Datenstruktur ist Fehlerhaft. Objekt: \x99GRP");
  ASSERT_NE(missingEnd, lines.end());
  ASSERT_NE(structure, lines.end());
  EXPECT_LT(missingEnd, structure);
}

TEST_F(DamagedBackupTest, CraftedPiecesCountsNamesAndGroupKindsAreRefusedOrBounded) {
  // A symbol whose element array is split into two pieces (820 elements, 65,600 bytes).
  const auto splitSymbol = [](const std::function<void(Bytes&, std::size_t second)>& craft) {
    MemoryChunkOutput output;
    ChunkWriter writer(output);
    const std::uint8_t header[4] = {'D', 'B', '0', '1'};
    writer.start(header);
    auto symbol = fullSymbol(9500, "Gross", -1, kDate);
    symbol->drawing->elements.resize(820);
    writer.writeChunk(ChunkTag::SYM, encodeStored(*symbol));
    writer.writeChunk(ChunkTag::GRD, encodeStored(*symbol->drawing));
    writer.writeChunk(ChunkTag::GRS, encodeElementArray(symbol->drawing->elements));
    writer.writeEnd();
    writer.writeEnd();
    writer.writeEnd();
    writer.writeEnd();
    writer.flush();
    Bytes bytes = output.takeBytes();
    const std::size_t first = nthChunk(bytes, "GRS", 1);
    const std::size_t second = first + 12 + 0xFFFF + 4;
    craft(bytes, second);
    return bytes;
  };
  // Untouched, the file is sound: the engine's row limit, not the reader, refuses the symbol.
  EXPECT_FALSE(refused(splitSymbol([](Bytes&, std::size_t) {})));
  EXPECT_EQ(ui.messages().back().caption, "Fehler");
  const struct {
    const char* name;
    std::function<void(Bytes&, std::size_t)> craft;
  } pieces[] = {
      {"second piece numbered 3", [](Bytes& b, std::size_t second) { b[second + 8] = 3; }},
      {"second piece numbered 1", [](Bytes& b, std::size_t second) { b[second + 8] = 1; }},
      {"count 1 in the first piece", [](Bytes& b, std::size_t second) { b[second - 0xFFFF - 4 - 4 + 1] = 1; }},
      {"count 255",
       [](Bytes& b, std::size_t second) {
         b[second - 0xFFFF - 4 - 4 + 1] = 255;
         b[second + 9] = 255;
       }},
      {"last piece longer than announced",
       [](Bytes& b, std::size_t second) { b[second + 10] = static_cast<std::uint8_t>(b[second + 10] + 1); }},
  };
  for (const auto& c : pieces) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(refused(splitSymbol(c.craft)));
  }

  // A group of an unknown kind.
  Bytes unknownKind = sound;
  unknownKind[nthChunk(unknownKind, "GRP", 7) + 8 + 24] = 200;
  EXPECT_TRUE(refused(unknownKind));

  // Names without their NUL are cut inside their fields.
  Bytes unterminated = sound;
  const std::size_t symbol = nthChunk(unterminated, "SYM", 1) + 8;
  const std::size_t part = nthChunk(unterminated, "BTL", 1) + 8;
  std::memset(&unterminated[symbol], 'S', 52);      // name and the 12-character text
  std::memset(&unterminated[part + 44], 'B', 160);  // name, type, article and internal number
  const auto fixChecksum = [&](std::size_t payload, std::size_t length) {
    std::int32_t sum = 0;
    for (std::size_t index = 0; index < length; ++index) sum += static_cast<std::int8_t>(unterminated[payload + index]);
    std::memcpy(&unterminated[payload + length], &sum, 4);
  };
  fixChecksum(symbol, 116);
  fixChecksum(part, 232);
  EXPECT_FALSE(refused(unterminated));
  Symboldefinition* taken = target->database->symbols();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::string(taken->name), std::string(39, 'S'));
  EXPECT_EQ(std::string(taken->defaultTitle), std::string(11, 'S'));
  Bauteildefinition* takenPart = target->database->components();
  ASSERT_NE(takenPart, nullptr);
  EXPECT_EQ(std::string(takenPart->name), std::string(39, 'B'));
  EXPECT_EQ(std::string(takenPart->internalNumber), std::string(39, 'B'));
}

TEST_F(LibraryBackupTest, AProjectFileGivesItsSymbolsAndComponentsAndOnlyNotEvaluatedLines) {
  auto project = test::makeFullProject();
  MemoryChunkOutput output;
  ChunkWriter writer(output);
  ASSERT_EQ(writeProjectChunks(writer, project.get(), ProjectWriteContext()), SaveCode::Saved);
  writeBytes(path("p.kdr"), output.bytes());
  RecordingSink errors;
  SyncCounters counters;
  SynchronizeLibrary(*database, &errors, path("p.kdr"), nullptr, 0, kStandardEntriesKey, counters);
  EXPECT_EQ(counters.newSymbols, 1);
  EXPECT_EQ(counters.newComponents, 1);
  ASSERT_FALSE(errors.lines.empty());
  for (const std::string& line : errors.lines) {
    if (line.rfind("    ", 0) != 0) continue;  // a context line
    EXPECT_EQ(line, "    Fehlendes Objekt (wird nicht ausgewertet) in der Laderoutine: \x99IDL");
  }
  const Symboldefinition* source = project->symbols;
  const std::string id = std::to_string(source->objectId);
  EXPECT_EQ(column(*database, "SELECT HauptID FROM Symbole WHERE ID=" + id), "300");
  Symboldefinition* taken = database->symbols();
  ASSERT_NE(taken, nullptr);
  ASSERT_NE(taken->drawing, nullptr);
  EXPECT_EQ(taken->drawing->elements.size(), source->drawing->elements.size());
  EXPECT_EQ(taken->drawing->textBlock, source->drawing->textBlock);
  EXPECT_EQ(std::string(fixedText(database->components()->name)), std::string(fixedText(project->components->name)));
}

TEST_F(LibraryBackupTest, WriterFailuresAreReportedAndLeaveAnEarlierBackupIntact) {
  fillLibrary(1);
  const auto lastMessage = [&] { return ui.messages().empty() ? std::string() : ui.messages().back().text; };
  EXPECT_EQ(WriteLibraryBackup(*database, ""), BackupError::NoFileName);
  EXPECT_EQ(lastMessage(), "Es wurde kein Dateiname angegeben");
  EXPECT_EQ(ui.messages().back().caption, "Achtung Fehler!");
  // The message once named neither the file nor the reason.
  std::filesystem::create_directory(path("ziele"));
  for (const test::FailingPath& failing : test::unwritablePaths(path("ziele"), "a.dbs")) {
    SCOPED_TRACE(failing.name);
    // A folder in the file's place is refused before anything is written,
    // as a file that cannot be created.
    const int expected = BackupError::NotCreated;
    EXPECT_EQ(WriteLibraryBackup(*database, failing.path), expected);
    EXPECT_EQ(lastMessage().rfind(backupErrorMessage(expected) + "\n", 0), 0U);
    EXPECT_TRUE(test::namesFileAndReason(lastMessage(), failing));
  }

  const Bytes earlier = backupOfLibrary();
  Symboldefinition* symbol = database->symbols();
  ASSERT_NE(symbol, nullptr);

  // The file system refuses bytes beyond 8 KiB midway through the drawing's 16,000 bytes of elements.
  symbol->drawing->elements.resize(200);
  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previousSignal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  limited.rlim_cur = 8192;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int midway = WriteLibraryBackup(*database, path("a.dbs"));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, previousSignal);
  EXPECT_EQ(midway, BackupError::WriteFailed);
  EXPECT_EQ(lastMessage(),
            "Fehler beim schreiben in die Datei\nDatei: " + path("a.dbs") + "\nGrund: Die Datei ist zu groß");
  EXPECT_EQ(readBytes(path("a.dbs")), earlier);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
    ++files;

  // 13,107 elements (1,048,560 bytes) are written in pieces; 13,108 are too many.
  symbol->drawing->elements.resize(13107);
  const std::size_t messages = ui.messages().size();
  EXPECT_EQ(WriteLibraryBackup(*database, path("a.dbs")), BackupError::Written);
  EXPECT_EQ(ui.messages().size(), messages);
  const std::vector<test::ReadChunk> chunks = test::readChunks(readBytes(path("a.dbs")));
  const auto elements = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.tag == "GRS"; });
  ASSERT_NE(elements, chunks.end());
  EXPECT_EQ(elements->payload.size(), 1048560u);
  const Bytes written = readBytes(path("a.dbs"));
  symbol->drawing->elements.resize(13108);
  EXPECT_EQ(WriteLibraryBackup(*database, path("a.dbs")), BackupError::TooLarge);
  EXPECT_EQ(lastMessage(), "Programmfehler oder nicht genug Speicher");
  EXPECT_EQ(readBytes(path("a.dbs")), written);
  std::size_t filesAfter = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
    ++filesAfter;
  EXPECT_EQ(filesAfter, files);  // no temporary file left behind

  // A drawing not in memory is loaded first; a stored drawing of an unknown version is left out (and named in
  // the summary) instead of stopping the backup.
  symbol->drawing.reset();
  EXPECT_EQ(WriteLibraryBackup(*database, path("a.dbs")), BackupError::Written);
  ASSERT_NE(symbol->drawing, nullptr);
  EXPECT_EQ(symbol->drawing->elements.size(), 3u);
  symbol->drawing.reset();
  ASSERT_TRUE(database->Sql("UPDATE Symbole SET Daten=\"Ver9\" WHERE ID=9001"));
  EXPECT_EQ(WriteLibraryBackup(*database, path("a.dbs")), BackupError::Written);
  EXPECT_EQ(lastMessage(), backupLeftOutMessage({"Symbol \"Symbol 1\" (ID 9001)"}));
}

// Regression: a symbol whose stored drawing is damaged (its Daten claims 2,000 bytes and holds 72) stopped
// every backup with "Fehler beim Abfragen der Datenbank". The backup writes every other entry, leaves the
// damaged one out without a message box of its own, and names it in its summary; what it wrote reads back
// into another library.
TEST_F(LibraryBackupTest, ADamagedSymbolIsLeftOutAndNamedWhileTheOthersAreWritten) {
  fillLibrary();
  std::string damaged = "Ver2";
  const std::int32_t claimed = 2000;
  damaged.append(reinterpret_cast<const char*>(&claimed), 4);
  damaged.append(reinterpret_cast<const char*>(&claimed), 4);
  damaged.resize(72, '\x11');
  const std::string update = "UPDATE Symbole SET Daten=" + QuotedSqlText(damaged) + " WHERE ID=9002";
  ASSERT_TRUE(database->Sql(update, static_cast<std::int32_t>(update.size())));
  for (Symboldefinition* symbol = database->symbols(); symbol != nullptr; symbol = symbol->next) {
    symbol->drawing.reset();  // as after a start: drawings are read when used
  }
  const std::size_t messages = ui.messages().size();
  MemoryChunkOutput output;
  std::vector<std::string> leftOut;
  EXPECT_EQ(writeLibraryBackupStream(*database, output, &leftOut), BackupError::Written);
  EXPECT_EQ(leftOut, (std::vector<std::string>{"Symbol \"Symbol 2\" (ID 9002)"}));
  EXPECT_EQ(ui.messages().size(), messages);
  std::size_t symbolChunks = 0;
  for (const test::ReadChunk& chunk : test::readChunks(output.bytes())) symbolChunks += chunk.tag == "SYM" ? 1 : 0;
  EXPECT_EQ(symbolChunks, 2u);

  const std::string file = path("b.dbs");
  EXPECT_EQ(WriteLibraryBackup(*database, file), BackupError::Written);
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().text,
            "Die Datenbank wurde gesichert.\nDiese Einträge sind beschädigt und fehlen in der Sicherung:\n"
            "Symbol \"Symbol 2\" (ID 9002)");
  EXPECT_EQ(ui.messages().back().caption, "Datenbank sichern");

  SecondLibrary other(ui);
  SyncCounters counters;
  SynchronizeLibrary(*other.database, nullptr, file, nullptr, 0, kStandardEntriesKey, counters);
  EXPECT_EQ(counters.newSymbols, 2);
  EXPECT_EQ(counters.newComponents, 2);
}

// After a start the library's components are listed without their data,
// which are read at their first use. A backup reads them itself: a restore
// gives every component back whole, not as an empty record.
TEST_F(LibraryBackupTest, ComponentsNotUsedSinceTheStartAreBackedUpWithTheirData) {
  fillLibrary();
  std::vector<std::string> rows;
  for (const char* id : {"9101", "9102"})
    rows.push_back(column(*database, std::string("SELECT Daten FROM Bauteile WHERE ID=") + id));
  restart();
  ASSERT_NE(database->components(), nullptr);
  ASSERT_EQ(database->components()->type[0], '\0');  // not read yet
  const std::string file = path("c.dbs");
  ASSERT_EQ(WriteLibraryBackup(*database, file), BackupError::Written);

  SecondLibrary other(ui);
  SyncCounters counters;
  SynchronizeLibrary(*other.database, nullptr, file, nullptr, 0, kUserEntriesKey, counters);
  EXPECT_EQ(counters.newComponents, 2);
  EXPECT_EQ(column(*other.database, "SELECT Daten FROM Bauteile WHERE ID=9101"), rows[0]);
  EXPECT_EQ(column(*other.database, "SELECT Daten FROM Bauteile WHERE ID=9102"), rows[1]);
}

}  // namespace
}  // namespace kd
