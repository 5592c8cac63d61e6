// The shipped standard library: the committed file is what the generator
// writes; a new library is filled from it through the synchronisation (and
// only a new one); every symbol read back from the database has its pins on
// the 2.5 mm grid and draws something; a missing or damaged file leaves the
// library empty with the synchronisation's message; the demo project made
// from the library reads back and routes.
#include "library/standard_library/standard_library.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "library/library_backup.h"
#include "library/library_database.h"
#include "library_folder_fixture.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/load_error_report.h"
#include "model/project_records.h"
#include "model/sheet_records.h"
#include "platform/core/file_io.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_text_metrics.h"
#include "render/graph_elements.h"
#include "render/render_context.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

const std::string kShipped = KORDALA_STANDARD_LIBRARY;
const std::string kDemo = KORDALA_STANDARD_DEMO;

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(readWholeFile(path, bytes)) << path;
  return bytes;
}

struct RecordingSink final : LoadErrorSink {
  void showLoadErrors(const StringList& shown) override { lines += shown.count(); }
  std::size_t lines = 0;
};

struct BarProgress final : SyncProgress {
  void setMaximum(std::uint64_t value) override { maximum = value; }
  void setPosition(std::uint64_t value) override { position = value; }
  std::uint64_t maximum = 0;
  std::uint64_t position = 0;
};

// A library created at its first load, with the standard area filled the
// way the start-up fills it: through the creation hook.
class StandardLibraryTest : public test::LibraryFolderTest {
 protected:
  void SetUp() override { prepare(); }
  // The first start: the tables are created (Yes) and filled from `file`.
  void firstStart(const std::string& file) {
    database->libraryCreated = [this, file] {
      ++created;
      FillStandardLibrary(*database, &sink, file, &progress);
    };
    createLibrary();
    ASSERT_TRUE(database->databaseAvailable());
  }
  int rows(const char* statement) {
    if (!database->Sql(statement)) return -1;
    int count = 0;
    while (database->NextRow() != nullptr) ++count;
    return count;
  }
  template <class Record>
  static int length(const Record* head) {
    int count = 0;
    for (; head != nullptr; head = head->next) ++count;
    return count;
  }

  RecordingSink sink;
  BarProgress progress;
  int created = 0;
};

// The ink a symbol's page leaves on a white picture drawn at 1 pixel per 0.1 mm.
int inkOf(Symboldefinition& symbol, std::int32_t page) {
  QImage image(320, 320, QImage::Format_RGB32);
  image.fill(Qt::white);
  QtCanvas canvas(&image, CanvasRole::OffscreenSheet, 96);
  RenderContext context;
  InitRenderContext(&context, &canvas, nullptr, nullptr, nullptr);
  context.symbol = &symbol;
  context.scale = 1.0F;
  context.originX = 160;
  context.originY = 160;
  ElementDrawServices services;
  services.textReference.display = &currentTextMetrics();
  const GraphDaten& drawing = *symbol.drawing;
  DrawGraphElements(services, &context, drawing.elements.data(), static_cast<int>(drawing.elementCount()),
                    DrawMode::Symbol, 0, 0, ElementSource::ofDrawing(&drawing), false, 0, 1.0F, page);
  canvas.flush();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
  }
  return ink;
}

// The number of pages of a drawing (its page names; one without).
int pageCount(const GraphDaten& drawing) {
  int pages = 0;
  for (const char byte : drawing.pageNames) pages += byte == '\0' ? 1 : 0;
  return pages > 0 ? pages : 1;
}

TEST(StandardLibraryFile, TheShippedFileIsWhatTheGeneratorWrites) {
  // A change of the drawings without a new file (or the reverse) fails here:
  // regenerate with make_standard_library --library data/Standardbibliothek.dbs.
  const StandardLibrary library;
  const std::vector<std::uint8_t> generated = library.backupBytes();
  ASSERT_FALSE(generated.empty());
  EXPECT_TRUE(generated == fileBytes(kShipped));
  EXPECT_TRUE(generated == StandardLibrary().backupBytes());
}

TEST_F(StandardLibraryTest, TheFirstStartFillsTheStandardAreaAndTheNextStartLeavesIt) {
  const StandardLibrary shipped;
  const int symbolCount = length(shipped.symbols());
  const int componentCount = length(shipped.components());
  ASSERT_GE(symbolCount, 40);
  ASSERT_GE(componentCount, 3);
  firstStart(kShipped);
  EXPECT_EQ(created, 1);

  // Every entry under the standard root, in its group; nothing else.
  EXPECT_EQ(rows("SELECT ID FROM Symbole WHERE HauptID=300"), symbolCount);
  EXPECT_EQ(rows("SELECT ID FROM Symbole"), symbolCount);
  EXPECT_EQ(rows("SELECT ID FROM Bauteile WHERE HauptID=300"), componentCount);
  EXPECT_EQ(rows("SELECT ID FROM Gruppen WHERE Art=0"), 8);
  EXPECT_EQ(rows("SELECT ID FROM Gruppen WHERE Art=1"), 3);
  EXPECT_EQ(length(database->symbols()), symbolCount);
  EXPECT_EQ(length(database->components()), componentCount);
  // One progress bar that reached the file's end, no data errors, one summary.
  EXPECT_GT(progress.maximum, 0U);
  EXPECT_EQ(progress.position, progress.maximum);
  EXPECT_EQ(sink.lines, 0U);
  ASSERT_EQ(ui.messages().size(), 2U);  // the question to create the tables, then the summary
  EXPECT_EQ(ui.messages()[1].caption, "Summe");
  EXPECT_NE(ui.messages()[1].text.find(std::to_string(symbolCount) + " neue Symbole"), std::string::npos);
  EXPECT_NE(ui.messages()[1].text.find(std::to_string(componentCount) + " neue Bauteile"), std::string::npos);

  // The trees: "Standardsymbole" holds the eight groups with the symbols.
  TreeElement* root = symbols.GetZweig(kStandardEntriesKey, nullptr);
  ASSERT_NE(root, nullptr);
  int groups = 0;
  int entries = 0;
  for (TreeElement* group = root->firstChild; group != nullptr; group = group->nextSibling, ++groups) {
    for (TreeElement* entry = group->firstChild; entry != nullptr; entry = entry->nextSibling) ++entries;
  }
  EXPECT_EQ(groups, 8);
  EXPECT_EQ(entries, symbolCount);
  TreeElement* componentRoot = components.GetZweig(kStandardEntriesKey, nullptr);
  ASSERT_NE(componentRoot, nullptr);
  EXPECT_NE(componentRoot->firstChild, nullptr);

  // The next start finds the tables: nothing is created or filled again.
  database->InitLibraryDatabase();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(rows("SELECT ID FROM Symbole"), symbolCount);
  EXPECT_EQ(ui.messages().size(), 2U);

  // The library manager's synchronisation with its check marks set takes
  // the same file again without a question and without adding anything.
  SyncCounters again;
  SynchronizeLibrary(*database, &sink, kShipped, nullptr, kSyncAskNewerVersions | kSyncAskNewSymbols,
                     kStandardEntriesKey, again);
  EXPECT_EQ(again.addedGroups + again.newSymbols + again.newerSymbols + again.newComponents + again.newerComponents, 0);
  EXPECT_EQ(ui.messages().size(), 2U);
  EXPECT_EQ(rows("SELECT ID FROM Gruppen WHERE Art=0"), 8);
}

TEST_F(StandardLibraryTest, EverySymbolReadBackHasItsPinsOnTheGridAndDraws) {
  firstStart(kShipped);
  ASSERT_NE(database->symbols(), nullptr);
  std::set<ObjectId> symbolIds;
  for (Symboldefinition* symbol = database->symbols(); symbol != nullptr; symbol = symbol->next) {
    const std::string name(fixedText(symbol->name));
    SCOPED_TRACE(name);
    symbolIds.insert(symbol->objectId);
    symbol->drawing.reset();  // read from its row, as a drop reads it
    ASSERT_EQ(database->LoadSymbolFromDatabase(symbol, symbol->objectId), symbol);
    ASSERT_NE(symbol->drawing, nullptr);
    const GraphDaten& drawing = *symbol->drawing;
    int references = 0;
    std::map<int, std::set<int>> pinsByPage;
    for (const GraphElement& element : drawing.elements) {
      if (element.kind == ElementKind::Referenz) {
        ++references;
        EXPECT_EQ(element.x1, 0);
        EXPECT_EQ(element.y1, 0);
      }
      if (element.kind != ElementKind::Kontakt) continue;
      EXPECT_EQ(element.x1 % kStandardPinGrid, 0) << "pin " << element.contact.pinNumber;
      EXPECT_EQ(element.y1 % kStandardPinGrid, 0) << "pin " << element.contact.pinNumber;
      EXPECT_TRUE(pinsByPage[element.page].insert(element.contact.pinNumber).second) << "pin number twice";
      // A marking names a text of the drawing.
      if (element.contact.labelText != 0) {
        int texts = 0;
        for (const char byte : drawing.textBlock) texts += byte == '\0' ? 1 : 0;
        EXPECT_LE(element.contact.labelText, texts);
      }
    }
    EXPECT_EQ(references, 1);
    // A designation is a letter code with its running number, or none.
    const std::string title(fixedText(symbol->defaultTitle));
    if (!title.empty()) {
      EXPECT_EQ(title.size(), 4U);
      EXPECT_EQ(title[0], '-');
      EXPECT_EQ(title.substr(2), "%C");
    }
    for (std::int32_t page = 0; page < pageCount(drawing); ++page) {
      EXPECT_GT(inkOf(*symbol, page), 60) << "page " << page;
    }
    // The designation, shown on every page in the box 40 x 20 right and
    // below its place, stands clear of every page's lines (the contactor's
    // stood on its third main pole).
    for (const GraphElement& title : drawing.elements) {
      if (title.kind != ElementKind::Titelposition) continue;
      for (const GraphElement& line : drawing.elements) {
        if (line.kind != ElementKind::Linie || line.pageCondition != 0) continue;
        const bool overlapsX = std::min(line.x1, line.x2) < title.x1 + 40 && std::max(line.x1, line.x2) > title.x1;
        const bool overlapsY = std::min(line.y1, line.y2) < title.y1 + 20 && std::max(line.y1, line.y2) > title.y1;
        EXPECT_FALSE(overlapsX && overlapsY)
            << "page " << line.page << ": a line at " << line.x1 << "," << line.y1 << " - " << line.x2 << "," << line.y2
            << " under the designation at " << title.x1 << "," << title.y1;
      }
    }
  }
  // Each component shows a symbol of the library, and its size in millimetres
  // is that of a rail-mounted device (the sizes were once given in tenths, so a
  // contactor read 450 x 850 x 900 mm in its dialog and in the parts list).
  for (Bauteildefinition* part = database->components(); part != nullptr; part = part->next) {
    EXPECT_EQ(symbolIds.count(part->symbolId), 1U) << fixedText(part->name);
    for (std::int32_t size : {part->width, part->height, part->depth}) {
      EXPECT_GE(size, 3) << fixedText(part->name);
      EXPECT_LE(size, 150) << fixedText(part->name);
    }
  }
}

TEST_F(StandardLibraryTest, AMissingOrDamagedFileLeavesTheLibraryEmptyWithTheSynchronisationsMessage) {
  // Outside the library's folder, which each case makes anew; in a folder of
  // this test's own, as another test process may run this test at once.
  const test::ScratchFolder outside("kd-standard");
  const std::string damaged = (outside / "kaputt.dbs").string();
  std::vector<std::uint8_t> bytes = fileBytes(kShipped);
  bytes.resize(bytes.size() / 2);
  std::ofstream(damaged, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  struct Case {
    std::string file;
    const char* caption;
  };
  const Case cases[] = {
      {(outside / "fehlt.dbs").string(), "Fehler beim öffnen des Projekts"},
      {damaged, "Achtung Fehler!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file);
    TearDown();
    SetUp();
    const std::size_t before = ui.messages().size();
    firstStart(test.file);
    EXPECT_EQ(created, 1);
    // The question, then the synchronisation's one message; no summary.
    ASSERT_EQ(ui.messages().size(), before + 2);
    EXPECT_EQ(ui.messages().back().caption, test.caption);
    EXPECT_EQ(rows("SELECT ID FROM Symbole"), 0);
    EXPECT_EQ(rows("SELECT ID FROM Bauteile"), 0);
    // The program goes on with the empty library: its roots are there.
    EXPECT_NE(symbols.GetZweig(kStandardEntriesKey, nullptr), nullptr);
    created = 0;
  }
}

TEST(StandardDemo, TheMotorStarterReadsBackRoutedWithItsDesignationsAndTerminalPlan) {
  test::ScriptedUiServices ui;
  EditorState editor;
  editor.settings.applyDefaults();
  ASSERT_TRUE(editor.LoadProjectFile(kDemo.c_str(), false, nullptr));
  EXPECT_TRUE(ui.messages().empty());
  Anlagendefinition* installation = editor.project->installations;
  ASSERT_NE(installation, nullptr);
  editor.currentInstallation = installation;
  Blattdefinition* circuit = installation->sheets;
  ASSERT_NE(circuit, nullptr);
  ASSERT_NE(circuit->next, nullptr);
  // The terminal plan shows the strip X1 with its eight terminals.
  const Klemmendefinition* strip = installation->terminalStrips;
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(std::string(strip->designation.c_str()), "X1");
  int terminals = 0;
  for (const Klemmfolgedefinition* entry = strip->entries; entry != nullptr; entry = entry->next) ++terminals;
  EXPECT_EQ(terminals, 8);
  EXPECT_EQ(circuit->next->kind, SheetKind::Klemmenplan);
  EXPECT_EQ(static_cast<std::int32_t>(circuit->next->kindOption), strip->key);

  // Drawn: every connection is routed between its two ends.
  QImage image(1400, 990, QImage::Format_RGB32);
  RenderSheetPicture(editor, circuit, image);
  int connections = 0;
  for (const Verbindungsdefinition* connection = circuit->connections; connection != nullptr;
       connection = connection->next, ++connections) {
    EXPECT_EQ(connection->routeState, RouteState::RoutedAutomatically) << connections;
    EXPECT_NE(connection->routePoints, nullptr) << connections;
  }
  EXPECT_EQ(connections, 26);
  // Devices are numbered per letter; contacts show their device.
  std::multiset<std::string> titles;
  int owned = 0;
  for (const SymbolListendefinition* placed = circuit->placedSymbols; placed != nullptr; placed = placed->next) {
    if (placed->owner != nullptr) {
      ++owned;
      continue;
    }
    titles.insert(std::string(placed->title.c_str()) + "=" + std::to_string(placed->counter));
  }
  EXPECT_EQ(owned, 4);
  const std::multiset<std::string> expected = {"-Q%C=1", "-Q%C=2", "-F%C=1", "-M%C=1",
                                               "-F%C=2", "-S%C=1", "-S%C=2", "-P%C=1"};
  EXPECT_EQ(titles, expected);

  // Regression: the contactor's mirror was stored 0 high, so its box on the
  // sheet could be neither hovered nor clicked. Five rows are 150 high, as
  // the contact-mirror window writes them.
  const Blattobjekt* mirror = circuit->sheetObjects;
  while (mirror != nullptr && mirror->type != SheetObjectType::ContactMirror) mirror = mirror->next;
  ASSERT_NE(mirror, nullptr);
  int mirrorRows = 0;
  for (const Spiegelkontaktdefinition* row = mirror->contactRows; row != nullptr; row = row->next) ++mirrorRows;
  EXPECT_EQ(mirrorRows, 5);
  EXPECT_EQ(mirror->mirror.height, 150);
}

}  // namespace
}  // namespace kd
