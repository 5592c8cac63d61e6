// Reading project files: what the writer wrote comes back field for field
// and writes back byte for byte; the header's versions; the window's tree,
// choice lists, tabs, caption and status; damaged files with their error
// lines and messages; reading into a second project.
#include "model/project_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chunk_test_format.h"
#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_writer.h"
#include "platform/core/clock.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "project_writer_support.h"
#include "support/scripted_ui_services.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Builds only the payload of a project record; the tag and checksum are added by StreamBuilder or
// rawChunk. The key counter of 30 lies above the wire keys from 1 to 10 that the tests put into
// such a project.
Bytes projectPayload(const char* name) {
  Projektdefinition project;
  CopyFixedText(name, project.name);
  project.keyCounter = 30;
  return storedBytes(project);
}

// The pen key is left at its default. The size test cuts this payload at byte 40, just before the
// pen key, so the layout of name, key and pen key matters there.
Bytes wirePayload(const char* name, std::int32_t key) {
  Leitungsdefinition wire;
  CopyFixedText(name, wire.name);
  wire.key = key;
  return storedBytes(wire);
}

Bytes symbolPayload(const char* name) {
  Symboldefinition symbol;
  CopyFixedText(name, symbol.name);
  symbol.objectId = 0x4100000000000009;
  return storedBytes(symbol);
}

// "KD16" and a stream of chunks.
Bytes projectFile(const Bytes& stream, const char* header = "KD16") {
  // The header is a parameter so that the version test can put other four-byte headers before the
  // same stream.
  return concat({bytesOf(header), stream});
}

// Copies the text without converting it. A literal with umlauts needs the _w1252 suffix at the
// call, because nothing is changed here.
std::string w1252(std::string_view text) {
  return std::string(text);
}

// Copies by size, not up to a NUL, so texts with embedded NULs arrive whole. One byte more is
// allocated for a terminator, which the length does not count: 7 bytes give a buffer of 8 and a
// length of 7.
void assignFromBytes(TextField& field, const char* bytes, std::size_t size) {
  field.text = std::make_unique<char[]>(size + 1);
  std::memcpy(field.text.get(), bytes, size);
  field.text[size] = '\0';
  field.length = static_cast<std::int32_t>(size);
}

class ProjectReaderTest : public WiredEditorTest {
 protected:
  using WiredEditorTest::file;
  // Declaring this overload would hide the base class's file functions, hence the
  // using-declaration above. The name is the same for each call, so tests that need another name
  // or extension call the two-argument form.
  std::string file(const Bytes& bytes) { return file(bytes, "plan.kdr"); }
  // The null third argument makes the file the editor's current project. Reading into a slot owned
  // by the caller needs a direct call to LoadProjectFile.
  bool load(const Bytes& bytes, bool isTemplate = false) {
    return editor.LoadProjectFile(file(bytes).c_str(), isTemplate, nullptr);
  }
  // Returns a copy of the whole list, which keeps growing during a test. Tests with several loads
  // therefore take the size first and expect it to rise by one.
  std::vector<RecordedMessageBox> messages() const { return ui.messages(); }
};

// ASSERT macros return without a value and so cannot stand in a function that returns one. After a
// failed read the test goes on with whatever the vector holds, and the load then reports its own
// failure.
Bytes goldenFile() {
  Bytes golden;
  EXPECT_TRUE(readWholeFile(std::string(KORDALA_FIXTURES) + "/project_writer_golden.kdr", golden));
  return golden;
}

// The fixture on disk ties reader and writer to fixed bytes. A round trip through the writer alone
// would not notice a change that both sides made in the same way.
TEST_F(ProjectReaderTest, GoldenFileReadsAndWritesBackByteForByte) {
  const Bytes golden = goldenFile();
  ASSERT_TRUE(load(golden));
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(window.loadErrors.empty());
  EXPECT_EQ(writeProject(editor.project.get()), golden);
}

// A project with more than the writer's fixture: several records per list,
// a picture, a table, texts with embedded NULs, a sheet with a tab.
std::unique_ptr<Projektdefinition> makeRicherProject() {
  // Several tests depend on the values set here: keys 11, 9 and 12, the object IDs, the sheet with
  // a tab and the table's seven bytes. Change one and the expectations in the round trip, tree and
  // second-project tests must follow.
  auto project = makeFullProject();
  project->status = 1;
  // Higher than the other keys here and different from the golden file's 20. A counter advanced
  // while reading, or taken from the wrong project, would show.
  project->keyCounter = 44;
  project->customerText = newText("Kunde");
  auto* wire = appendToList(project->wireTypes, new Leitungsdefinition);
  CopyFixedText("NYM", wire->name);
  wire->key = 11;
  wire->penKey = 4;
  auto* pen = appendToList(project->pens, new Stiftdefinition);
  CopyFixedText("Rot", pen->name);
  pen->key = 9;
  pen->colour = 0x0000FF;
  auto* symbol = appendToList(project->symbols, new Symboldefinition);
  CopyFixedText("Lampe", symbol->name);
  symbol->objectId = 0x4100000000000002;
  symbol->flags = 3;

  auto* picture = appendToList(project->pictures, new Bilddefinition);
  CopyFixedText("Logo", picture->name);
  picture->number = 12;
  RgbImage image;
  image.width = 4;
  image.height = 2;
  // Three bytes per pixel: 4 x 2 x 3 = 24 bytes.
  image.pixels.assign(4 * 2 * 3, 0x80);
  auto jpeg = JpegPicture::fromImage(image);
  // Done while the local pointer still owns the picture; after the move below it must no longer be
  // used. The round trip later compares the JPEG bytes held by this object with those that were
  // read.
  EXPECT_TRUE(jpeg->prepareForStoring());
  picture->picture = std::move(jpeg);

  Anlagendefinition* installation = project->installations;
  installation->titleFontSize = 35;
  Blattdefinition* sheet = installation->sheets;
  // Or-ed in, so flags that the fixture has set stay. It is the only sheet given this flag here,
  // and the tab test expects exactly one tab.
  sheet->flags |= SheetFlag::HasTab;
  // Eight different bytes, so a value that is cut short or stored in the wrong byte order cannot
  // compare equal.
  sheet->kindOption = 0x0102030405060708;
  Blattdefinition* second = addSheet(*installation, 0x4400000000000002, 0x200, false);
  CopyFixedText("Steuerung", second->name);
  second->createdDate = fixedDate(2026, 12, 2);
  // The new sheet already has one empty node. The table goes into it and a fresh empty node is
  // linked behind it in both directions, so the list again ends with a free node for the next
  // element.
  GraphListNode* node = second->graphics;
  node->element = std::make_unique<GraphElement>();
  node->element->kind = ElementKind::Tabelle;
  node->element->table.columns = 2;
  node->element->tableData = std::make_unique<TableData>();
  const char cells[] = "a\0b\0c\0d";
  // The array has 8 bytes, as the compiler adds a terminator to the literal; minus one leaves the
  // 7 that belong to the text: four letters and three NULs between them.
  assignFromBytes(node->element->tableData->cells, cells, sizeof cells - 1);
  node->next = new GraphListNode;
  node->next->previous = node;
  Blattobjekt* busbarPoint = addObject(*second, SheetObjectType::BusbarPoint, 0x4700000000000009);
  // The point refers to its busbar by object ID, not by pointer, so the link can be stored in a
  // file.
  busbarPoint->busbar.busbarId = installation->busbars->objectId;
  busbarPoint->busbar.previousSheetNumber = 0x100;
  setText(busbarPoint->label, "%S");
  return project;
}

TEST_F(ProjectReaderTest, RoundTripKeepsEveryStoredFieldTextOrderIdAndKey) {
  auto original = makeRicherProject();
  const Bytes written = writeProject(original.get());
  // The writer's output starts with the four header bytes. They are cut off because projectFile
  // puts its own "KD16" in front.
  ASSERT_TRUE(load(projectFile({written.begin() + 4, written.end()})));
  Projektdefinition& read = *editor.project;
  // Everything the file holds, in list order.
  EXPECT_EQ(writeProject(&read), written);

  // The key counter is the file's, not advanced by the factories.
  EXPECT_EQ(read.keyCounter, 44);
  // The fixture's own wire type comes first in the list, the appended NYM second.
  EXPECT_EQ(read.wireTypes->next->key, 11);
  EXPECT_EQ(read.installations->lastTerminalStripKey, 7);
  EXPECT_EQ(read.installations->sheetCount, 2);
  EXPECT_EQ(read.installations->lastSheet->previous, read.installations->sheets);
  // Texts keep their length, embedded NULs included.
  const GraphElement* table = read.installations->lastSheet->graphics->element.get();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableData, nullptr);
  // The length is given explicitly; a string_view made from the bare literal would end at the
  // first NUL and compare just "a".
  EXPECT_EQ(table->tableData->cells.view(), std::string_view("a\0b\0c\0d", 7));
  EXPECT_EQ(table->tableData->lastWord, 1);
  const GraphElement* textBox = read.installations->sheets->graphics->element.get();
  ASSERT_NE(textBox->lines, nullptr);
  EXPECT_EQ(textBox->lines->text(), "Zeile 1\r\nZeile 2\r\n");
  EXPECT_EQ(textBox->font->name, "Arial");
  // The picture keeps the file's JPEG bytes and decodes.
  auto* jpeg = dynamic_cast<JpegPicture*>(read.pictures->picture.get());
  // A failed cast gives null, which would mean the reader made some other kind of picture. The
  // test has to stop here, because the pointer is used below.
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->jpegBytes(), dynamic_cast<JpegPicture*>(original->pictures->picture.get())->jpegBytes());
  ASSERT_NE(jpeg->image(), nullptr);
  EXPECT_EQ(jpeg->image()->width, 4);
  // The editor's next element goes into the last sheet's free node.
  EXPECT_EQ(editor.drawing.node, read.installations->lastSheet->graphics->next);
}

TEST_F(ProjectReaderTest, CurrentProjectGetsTreeChoiceListsTabsCaptionAndStatus) {
  const Bytes written = writeProject(makeRicherProject().get());
  const std::string path = file(written);
  ASSERT_TRUE(editor.LoadProjectFile(path.c_str(), false, nullptr));
  Projektdefinition& read = *editor.project;
  EXPECT_EQ(editor.shownProject, &read);
  EXPECT_EQ(editor.projectPath, path);
  EXPECT_EQ(window.caption, "Kordala " + path + " (Version:KD16)");
  EXPECT_EQ(editor.projectFontName, "Arial");
  // The literal is split because a hex escape takes in every hex digit that follows it: unsplit,
  // the "ff" of "ffnet" would become part of \xB6. The same goes for "\x99" before "BLT", "BOX"
  // and "FKT" further down, while "\x99LTG" needs no split as L is no hex digit.
  EXPECT_EQ(window.statusTexts, (Lines{"2:Projekt wird ge\xC3\xB6"
                                       "ffnet",
                                       "2:Projekt ist abgeschlossen"}));
  ASSERT_FALSE(window.progress.empty());
  EXPECT_EQ(window.progress.front(), 0);
  // Only the first and last values are fixed; the steps between may change with the way the file
  // is read.
  EXPECT_EQ(window.progress.back(), 10001);
  EXPECT_EQ(window.recentFiles.front(), path);
  EXPECT_EQ(window.tabChanges, 1);
  EXPECT_TRUE(tree.updating());

  // The built-in pens, then the project's; the wire types; both with the
  // first entry chosen.
  std::vector<std::pair<std::string, std::intptr_t>> pens;
  // Name and data are copied into pairs so that one comparison checks count, order and values
  // together. The data of the project's own pen is its key, 9.
  for (const auto& entry : penList.entries()) pens.emplace_back(entry.name, entry.data);
  EXPECT_EQ(pens,
            (std::vector<std::pair<std::string, std::intptr_t>>{
                {"Standard", 0}, {"Gestrichelt", 1}, {"Strich/Punkt", 2}, {"Gepunktet", 3}, {"Dick", 4}, {"Rot", 9}}));
  EXPECT_EQ(penList.GetIndex(), 0);
  ASSERT_EQ(wireList.GetCount(), 2);
  EXPECT_EQ(wireList.entries()[1].name, "NYM");
  EXPECT_EQ(wireList.entries()[1].data, 11);
  EXPECT_EQ(wireList.GetIndex(), 0);

  // Tree nodes carry the records' IDs and keys.
  const struct {
    // One lookup serves both kinds of number: wires, pens, pictures and terminal strips are found
    // by their small keys, the other records by their 64-bit object IDs. The keys in this table
    // all differ, so no lookup can hit the wrong record.
    std::uint64_t id;
    const char* name;
  } nodes[] = {{1, "H07V-K"},
               {11, "NYM"},
               {2, "L1"},
               {9, "Rot"},
               {0x4100000000000002, "Lampe"},
               {0x4200000000000001, "Relais"},
               {12, "Logo"},
               {0x4300000000000002, ""},
               {7, ""},
               {0x4400000000000002, "Steuerung"}};
  for (const auto& expected : nodes) {
    const TreeElement* node = tree.GetZweig(expected.id, nullptr);
    // Stops the test before the name is read through a null pointer; the streamed ID tells which
    // entry is missing.
    ASSERT_NE(node, nullptr) << expected.id;
    EXPECT_STREQ(node->name(), expected.name) << expected.id;
  }
  // Placeholder groups are looked up by the address of their record, as they are not in the table
  // of IDs above.
  EXPECT_NE(tree.GetZweigByData(read.placeholderGroups), nullptr);
  EXPECT_STREQ(tree.GetZweigByData(read.placeholderGroups)->name(), "GRP");
  // The one installation's branch is open.
  EXPECT_TRUE(tree.GetZweig(0x4300000000000001, nullptr)->open);
  // Only the sheet with flag bit 1 has its tab back.
  ASSERT_EQ(tabs.TabCount(), 1);
  EXPECT_EQ(tabs.TabView(0)->sheet, read.installations->sheets);
  EXPECT_EQ(tabs.TabCaption(0), "[1] Hauptstromkreis");
}

TEST_F(ProjectReaderTest, TemplateKeepsNoPath) {
  // An old path is set first, so that the empty path afterwards proves that the load cleared it
  // and not merely that none was ever there.
  editor.projectPath = "/alt.kdr";
  const std::string path = file(goldenFile(), "muster.kdv");
  ASSERT_TRUE(editor.LoadProjectFile(path.c_str(), true, nullptr));
  EXPECT_EQ(editor.projectPath, "");
  EXPECT_EQ(window.caption, "Kordala Vorlage " + path + " (Version:KD16)");
}

// Message and caption are compared for refused headers only, so they are null where the file
// loads.
struct HeaderCase {
  const char* header;
  bool loads;
  const char* message;
  const char* caption;
};

// All cases share the golden file's stream, so the header alone decides. Lower-case letters are
// accepted; a version below 5, a version above 16 and wrong letters each lead to their own text.
// The case that loads comes first, so the refused ones have a freshly read project to leave alone.
TEST_F(ProjectReaderTest, HeaderVersionsAndTheirMessages) {
  const HeaderCase cases[] = {
      {"kd16", true, nullptr, nullptr},
      {"KD04", false, kBeforeVersion5Text, "Achtung!"},
      {"KD17", false, kUnsupportedVersionText, "Achtung Fehler!"},
      {"KX16", false, kProjectLoadFailedText, "Achtung Fehler!"},
  };
  const Bytes golden = goldenFile();
  for (const HeaderCase& entry : cases) {
    SCOPED_TRACE(entry.header);
    // Caption, status texts and error lines start empty in each round. Otherwise those of the
    // first, successful load would still stand when the refused files are checked. The messages
    // are not reset, hence the count taken next.
    window = RecordingWindow();
    const std::size_t before = messages().size();
    const Projektdefinition* projectBefore = editor.project.get();
    const std::string path = file(projectFile({golden.begin() + 4, golden.end()}, entry.header));
    EXPECT_EQ(editor.LoadProjectFile(path.c_str(), false, nullptr), entry.loads);
    if (entry.loads) {
      EXPECT_EQ(messages().size(), before);
      // The caption shows the header as it is spelt in the file, here "kd16" in lower case.
      EXPECT_EQ(window.caption, "Kordala " + path + " (Version:" + entry.header + ")");
      continue;
    }
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, entry.message);
    EXPECT_EQ(messages().back().caption, entry.caption);
    EXPECT_EQ(messages().back().flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    // A refused file changes nothing: no status, no caption, the project
    // read before stays.
    EXPECT_TRUE(window.statusTexts.empty());
    EXPECT_EQ(window.caption, "");
    // Compares addresses, so a reload or an equal copy of the project would fail as well.
    EXPECT_EQ(editor.project.get(), projectBefore);
    EXPECT_NE(projectBefore, nullptr);
  }
}

const std::string kMessageIndent = "    ";

// Three chunks meet two ENDs. A wire type belongs to the project, so when LTG arrives the open
// symbol is closed first, and the ENDs then close the wire type and the project. Dropping ends
// only the nesting: S1 stays in the symbol list, without a drawing.
TEST_F(ProjectReaderTest, ChunkAfterAnUnclosedSymbolDropsItAndIsReadIntoTheProject) {
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload("P"))
                           .chunk(ChunkTag::SYM, symbolPayload("S1"))  // its END is missing
                           .chunk(ChunkTag::LTG, wirePayload("W1", 5))
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(projectFile(stream)));
  Projektdefinition& read = *editor.project;
  ASSERT_NE(read.wireTypes, nullptr);
  EXPECT_EQ(fixedText(read.wireTypes->name), "W1");
  EXPECT_EQ(read.wireTypes->key, 5);
  ASSERT_NE(read.symbols, nullptr);
  EXPECT_EQ(read.symbols->drawing, nullptr);
  // The line for the wire type has no name because the structure is checked before the payload is
  // read. S1 had already been read and is named.
  EXPECT_EQ(window.loadErrors, (Lines{"In den Projektdaten:", "In den Symboldaten von \"S1\"", " In den Leitungsdaten ",
                                      kMessageIndent + w1252("Datenstruktur ist Fehlerhaft. Objekt: ") + "\x99LTG"}));
  EXPECT_TRUE(messages().empty());
}

Bytes installationPayload(const char* name) {
  Anlagendefinition installation;
  CopyFixedText(name, installation.name);
  installation.objectId = 0x4300000000000005;
  return storedBytes(installation);
}

// The kind is set for each sheet so that the records differ in name and object ID only.
Bytes sheetPayload(const char* name, ObjectId id) {
  Blattdefinition sheet;
  CopyFixedText(name, sheet.name);
  sheet.objectId = id;
  sheet.kind = SheetKind::Schaltplan;
  return storedBytes(sheet);
}

// Chunks whose END is missing are dropped up to the parent that the next
// chunk needs; a chunk whose parent is then still wrong makes nothing.
TEST_F(ProjectReaderTest, StructureCheckDropsUnclosedEntriesUpToTheProperParent) {
  const std::string structure = kMessageIndent + "Datenstruktur ist Fehlerhaft. Objekt: ";
  const std::string create = kMessageIndent + "Fehler beim erzeugen des Objekts: ";
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload("P"))
                           .chunk(ChunkTag::ANL, installationPayload("A1"))
                           .chunk(ChunkTag::BLT, sheetPayload("B1", 0x4400000000000011))
                           .chunk(ChunkTag::VSY, Bytes(160, 0))  // its END is missing
                           .chunk(ChunkTag::ZCN, Bytes(80, 0))
                           .end()                                                         // still on sheet B1
                           .end()                                                         // closes B1
                           .chunk(ChunkTag::BLT, sheetPayload("B2", 0x4400000000000012))  // END missing
                           .chunk(ChunkTag::BLT, sheetPayload("B3", 0x4400000000000013))
                           .end()
                           .end()  // closes A1
                           .chunk(ChunkTag::SYM, symbolPayload("S1"))
                           .chunk(ChunkTag::GRD, Bytes(8, 0))
                           .chunk(ChunkTag::ALT, Bytes(8, 0))  // its END is missing
                           .chunk(ChunkTag::SIT, Bytes(40, 0))
                           .end()                                       // pops to S1, no pen there
                           .end()                                       // closes S1
                           .chunk(ChunkTag::LTG, wirePayload("W1", 3))  // its END is missing
                           .chunk(ChunkTag::KLM, Bytes(80, 0))
                           .end()  // level 2: no check
                           .end()
                           .end()
                           .bytes();
  // Structure errors are reported but do not make the load fail.
  ASSERT_TRUE(load(projectFile(stream)));
  const Anlagendefinition* installation = editor.project->installations;
  ASSERT_NE(installation, nullptr);
  std::vector<std::string> sheets;
  for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
    sheets.emplace_back(fixedText(sheet->name));
  }
  // B2 is in the list although its END is missing: dropping an entry takes it off the nesting, not
  // out of the project. B3 therefore becomes its neighbour and not its child.
  EXPECT_EQ(sheets, (std::vector<std::string>{"B1", "B2", "B3"}));
  // The same holds for VSY, whose record stays on B1 after it was dropped. ZCN was then read with
  // B1 as its parent and filled that sheet's first graphics node.
  EXPECT_NE(installation->sheets->placedSymbols, nullptr);
  EXPECT_NE(installation->sheets->graphics->element, nullptr);
  // The placed symbol without a symbol ID made no catalogue symbol.
  ASSERT_EQ(listLength(editor.project->symbols), 1);
  ASSERT_NE(editor.project->symbols->drawing, nullptr);
  // SIT came when its proper parent was no longer open, so it made nothing, neither in the
  // symbol's drawing nor in the project's own pen list.
  EXPECT_EQ(editor.project->symbols->drawing->pens, nullptr);
  EXPECT_EQ(editor.project->pens, nullptr);
  EXPECT_EQ(installation->terminalStrips, nullptr);
  // The context slots follow the nesting depth: after entries were dropped,
  // the enclosing records are named again.
  EXPECT_EQ(window.loadErrors,
            (Lines{"In den Projektdaten:", " In den Anlagendaten von \"A1\"", "  In den Blattdaten von \"B1\"",
                   structure + "\x99ZCN",  //
                   "In den Projektdaten:", " In den Anlagendaten von \"A1\"", "  In den Blattdaten von \"B2\"",
                   "  In den Blattdaten ",
                   structure + "\x99"
                               "BLT",                                                            //
                   "In den Symboldaten von \"S1\"", structure + "\x99SIT",                       //
                   "In den Projektdaten:", "In den Symboldaten von \"S1\"", create + "\x99SIT",  //
                   " In den Leitungsdaten von \"W1\"", create + "\x99KLM"}));
}

TEST_F(ProjectReaderTest, BadChecksumSkipsTheSubtreeOnceAndTheLoadSucceeds) {
  // The ENDs of GRD and SYM are there and count while the subtree is skipped, so the reader is
  // back at project level when LTG comes. If they were not counted, W1 would be lost or land in
  // the wrong place.
  const Bytes stream =
      concat({rawChunk("PRJ", projectPayload("P")), rawChunk("SYM", symbolPayload("S1"), -1, 12345),  // wrong checksum
              rawChunk("GRD", Bytes(8, 0)), kEnd, kEnd,                                               //
              rawChunk("LTG", wirePayload("W1", 5)), kEnd, kEnd});
  ASSERT_TRUE(load(projectFile(stream)));
  EXPECT_EQ(editor.project->symbols, nullptr);
  ASSERT_NE(editor.project->wireTypes, nullptr);
  // A single line for the whole subtree: GRD inside it is not reported again. The symbol is not
  // named because a payload with a wrong checksum is not read into a record.
  EXPECT_EQ(window.loadErrors, (Lines{"In den Projektdaten:", "In den Symboldaten ",
                                      kMessageIndent + w1252("Prüfsumme ist Fehlerhaft. Objekt: "_w1252) + "\x99SYM"}));
  // Read to its end, but damaged: bound to no file.
  EXPECT_EQ(window.statusTexts.back(), "2:Fehlerhaftes Projekt");
  EXPECT_EQ(editor.projectPath, "");
}

TEST_F(ProjectReaderTest, ChunksThatMakeNoRecordAreReportedWithTheirCodes) {
  Bytes shortWire = wirePayload("W1", 9);
  shortWire.resize(40);  // the pen key at 40 is missing
  Bytes longWire = wirePayload("W2", 10);
  // The bytes added up to 48 are 0xEE and not zero, so any of them getting into a field would show
  // in the checks of key and pen key.
  longWire.resize(48, 0xEE);
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload("P"))
                           .chunk(ChunkTag::LTG, shortWire)
                           .end()
                           .chunk(ChunkTag::LTG, longWire)
                           .end()
                           .chunk(ChunkTag::BOX, "box")
                           .chunk(ChunkTag::STR, "s")
                           .end()
                           .end()
                           .chunk(ChunkTag::FKT, "f")
                           .end()
                           .chunk(ChunkTag::KFO, Bytes(24, 1))
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(projectFile(stream)));
  // A wrong size is reported but the record is still made. From the short payload the key 9 is
  // read and the missing pen key is 0; from the long one the fields are read and the rest is
  // ignored.
  const Leitungsdefinition* first = editor.project->wireTypes;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key, 9);
  EXPECT_EQ(first->penKey, 0);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->key, 10);
  EXPECT_EQ(first->next->penKey, 0);
  const std::string create = kMessageIndent + w1252("Fehler beim erzeugen des Objekts: ");
  // BOX gives one line and the STR inside it none, since the children of a chunk that is not
  // evaluated are passed over with it. FKT and KFO stand directly under the project, where no
  // record can be made of them, and get the creation error instead.
  EXPECT_EQ(window.loadErrors, (Lines{"In den Projektdaten:", " In den Leitungsdaten ",
                                      kMessageIndent + w1252("Fehlerhafte Größe des Objekts: "_w1252) + "\x99LTG",
                                      " In den Leitungsdaten ",
                                      kMessageIndent + w1252("Fehlerhafte Größe des Objekts: "_w1252) + "\x99LTG",
                                      kMessageIndent +
                                          w1252("Fehlendes Objekt (wird nicht ausgewertet) in der "
                                                "Laderoutine: ") +
                                          "\x99"
                                          "BOX",
                                      create + "\x99"
                                               "FKT",
                                      create + "\x99KFO"}));
}

// The nesting table's one project-side difference: no project writer makes a
// GRP, so the project reader does not check where one stands; in a symbol
// whose END is missing it closes nothing and is only not evaluated (the
// library synchronisation closes down to the project there).
TEST_F(ProjectReaderTest, AGroupInASymbolWithoutItsEndIsOnlyNotEvaluated) {
  // The first END closes only the group, so S1 is still open when GRD arrives and receives the
  // drawing. Had GRP closed the symbol, the drawing would be null below.
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload("P"))
                           .chunk(ChunkTag::SYM, symbolPayload("S1"))  // its END is missing
                           .chunk(ChunkTag::GRP, Bytes(28, 0))
                           .end()
                           .chunk(ChunkTag::GRD, Bytes(8, 0))  // still in S1
                           .end()
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(projectFile(stream)));
  ASSERT_NE(editor.project->symbols, nullptr);
  EXPECT_NE(editor.project->symbols->drawing, nullptr);
  EXPECT_EQ(
      window.loadErrors,
      (Lines{"In den Projektdaten:", "In den Symboldaten von \"S1\"",
             kMessageIndent + w1252("Fehlendes Objekt (wird nicht ausgewertet) in der Laderoutine: ") + "\x99GRP"}));
}

TEST_F(ProjectReaderTest, TruncatedPayloadFailsTheLoadAndKeepsWhatWasRead) {
  const Bytes golden = goldenFile();
  // Cut inside the first sheet's payload.
  const std::string sheetName = "Hauptstromkreis";
  const auto at = std::search(golden.begin(), golden.end(), sheetName.begin(), sheetName.end());
  // Without this check a fixture lacking that name would make the range below reach past the end
  // of the vector.
  ASSERT_NE(at, golden.end());
  // Four bytes of the name remain, "Haup", so the sheet's payload ends in the middle of a field.
  // The installation before it is complete, which is why it is expected in the project below.
  ASSERT_FALSE(load(Bytes(golden.begin(), at + 4)));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Fehler beim laden der Projekt-Daten");
  EXPECT_EQ(messages()[0].caption, "Achtung Fehler!");
  EXPECT_EQ(window.statusTexts.back(), "2:Fehlerhaftes Projekt");
  // The lines say what was lost (they were once dropped with a failure).
  EXPECT_FALSE(window.loadErrors.empty());
  ASSERT_NE(editor.project, nullptr);
  EXPECT_NE(editor.project->installations, nullptr);
  EXPECT_EQ(editor.shownProject, editor.project.get());
}

TEST_F(ProjectReaderTest, FileWithoutASoundProjectChunkFailsTheLoad) {
  // Three ways to have no project record: an empty stream, a wire type with no project around it,
  // and a project chunk with a wrong checksum, whose children are skipped with it.
  const Bytes cases[] = {
      projectFile({}),
      projectFile(StreamBuilder().chunk(ChunkTag::LTG, wirePayload("W", 1)).end().bytes()),
      projectFile(
          concat({rawChunk("PRJ", projectPayload("P"), -1, 7), rawChunk("LTG", wirePayload("W", 1)), kEnd, kEnd})),
  };
  for (const Bytes& bytes : cases) {
    const std::size_t before = messages().size();
    EXPECT_FALSE(load(bytes));
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back().text, "Fehler beim laden der Projekt-Daten");
    // Such a file once left the program without any project; a new one
    // takes the place of the one that went.
    ASSERT_NE(editor.project, nullptr);
    // The replacement already has an installation, so the editor is not left with a bare project
    // record.
    EXPECT_NE(editor.project->installations, nullptr);
    EXPECT_EQ(editor.shownProject, editor.project.get());
  }
}

TEST_F(ProjectReaderTest, UnopenableFileKeepsTheCurrentProject) {
  ASSERT_TRUE(load(goldenFile()));
  Projektdefinition* before = editor.project.get();
  // Clears the status texts of the successful load, so the empty list below speaks for the failed
  // ones only.
  window = RecordingWindow();
  EXPECT_FALSE(editor.LoadProjectFile("/nonexistent/plan.kdr", false, nullptr));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].caption,
            "Fehler beim \xC3\xB6"
            "ffnen des Projekts");
  EXPECT_EQ(messages()[0].text,
            "Die Datei konnte nicht ge\xC3\xB6"
            "ffnet werden\nDatei: /nonexistent/plan.kdr\n"
            "Grund: Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(editor.project.get(), before);
  EXPECT_TRUE(window.statusTexts.empty());

  // A folder opens, but reading it fails with the system's reason.
  EXPECT_FALSE(editor.LoadProjectFile(folder().c_str(), false, nullptr));
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1].caption,
            "Fehler beim \xC3\xB6"
            "ffnen des Projekts");
  EXPECT_NE(messages()[1].text.find("\nGrund: Ist ein Verzeichnis"), std::string::npos);
  EXPECT_EQ(editor.project.get(), before);
  EXPECT_TRUE(window.statusTexts.empty());
}

TEST_F(ProjectReaderTest, SecondProjectStaysInTheCallersSlotWithItsGroups) {
  ASSERT_TRUE(load(goldenFile()));
  Projektdefinition* current = editor.project.get();
  // Tree nodes and wire entries are counted before the second read. Equal counts afterwards show
  // that the second project added nothing to the window.
  const int treeNodes = tree.countAll();
  const int wires = wireList.GetCount();
  const std::string caption = window.caption;
  window = RecordingWindow();

  const Bytes written = writeProject(makeRicherProject().get());
  std::unique_ptr<Projektdefinition> second;
  // With a slot given, the project goes to the caller, who has to release it with FreeProject, as
  // the end of this test does.
  ASSERT_TRUE(editor.LoadProjectFile(file(written, "zweit.kdr").c_str(), false, &second));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(editor.project.get(), current);
  EXPECT_EQ(second->keyCounter, 44);
  EXPECT_EQ(current->keyCounter, 20);
  EXPECT_EQ(window.statusTexts, Lines{"2:Projekt wird gelesen"});
  EXPECT_EQ(window.caption, "");
  EXPECT_EQ(wireList.GetCount(), wires);
  // The file contains a sheet flagged to have a tab, yet none is opened, because tabs belong to
  // the current project only.
  EXPECT_EQ(tabs.TabCount(), 0);
  // The placeholder groups stay in the second project until a merge takes
  // them (they once joined the current project while it was read).
  EXPECT_EQ(listLength(second->placeholderGroups), 1);
  EXPECT_EQ(listLength(current->placeholderGroups), 1);
  EXPECT_EQ(tree.countAll(), treeNodes);
  // Compared with a newly built project, so this also relies on makeRicherProject giving the same
  // bytes each time.
  EXPECT_EQ(writeProject(second.get()), writeProject(makeRicherProject().get()));
  editor.FreeProject(&second);
}

// A JPEG of a few hundred bytes that claims `width` x `height`: its data
// ends long before the picture does (the rest decodes grey).
Bytes jpegClaiming(std::uint16_t width, std::uint16_t height) {
  RgbImage image;
  image.width = image.height = 8;
  image.pixels.assign(8 * 8 * 3, 200);
  Bytes jpeg;
  EXPECT_TRUE(encodeJpeg(image, 75, jpeg));
  // Looks for the baseline frame header, marker FF C0. After the marker come two bytes of length
  // and one of precision, so height starts at offset 5 and width at 7, high byte first: 4000 is
  // 0x0FA0 and gives 0F A0. The bound is written as at + 9 because size() - 9 would wrap round for
  // a short vector.
  for (std::size_t at = 0; at + 9 < jpeg.size(); ++at) {
    if (jpeg[at] != 0xFF || jpeg[at + 1] != 0xC0) continue;
    jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[at + 6] = static_cast<std::uint8_t>(height);
    jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[at + 8] = static_cast<std::uint8_t>(width);
    break;
  }
  return jpeg;
}

// Regression: every stored picture was decoded whole, so a project file of
// 7 KB with six such pictures took 1.8 GB; the pictures of one project now
// decode up to a sum of pixels, the others keep their bytes and are reported.
TEST_F(ProjectReaderTest, PicturesDecodeUpToASumOfPixelsAndTheRestKeepTheirBytes) {
  // Each picture claims 4000 x 2500 = 10 million pixels. Two make 20 million and fit into the 25
  // million set below; the third would make 30 million and is left out.
  StreamBuilder builder;
  builder.chunk(ChunkTag::PRJ, projectPayload("P"));
  const char* const names[] = {"Eins", "Zwei", "Drei"};
  for (const char* name : names) {
    Bilddefinition picture;
    std::strncpy(picture.name, name, sizeof picture.name);
    builder.chunk(ChunkTag::BLD, storedBytes(picture)).chunk(ChunkTag::JPG, jpegClaiming(4000, 2500)).end().end();
  }
  const Bytes stream = builder.end().bytes();
  ASSERT_LT(stream.size(), 4000u);
  // The reader is called below LoadProjectFile here, so the stream has no "KD16" header, and the
  // result and its message text are returned instead of shown.
  MemoryChunkInput input(stream);
  std::unique_ptr<Projektdefinition> read;
  ProjectReadTarget target;
  target.slot = &read;
  target.picturePixels = 25'000'000;  // two of the three
  LoadErrorReport report;
  const ProjectReadResult result = readProjectChunks(editor, input, target, report);
  ASSERT_TRUE(result.streamComplete);
  EXPECT_EQ(result.messageText, "Fehler beim Laden der Bilddaten von: Drei");
  EXPECT_TRUE(result.picturesOverSum);
  std::vector<bool> shown;
  for (Bilddefinition* picture = read->pictures; picture != nullptr; picture = picture->next) {
    auto* jpeg = dynamic_cast<JpegPicture*>(picture->picture.get());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->jpegBytes(), jpegClaiming(4000, 2500));
    // Asking for the image is itself part of the check: it must not start a decode that the sum of
    // pixels had ruled out.
    shown.push_back(jpeg->image() != nullptr);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false})) << "the third is not decoded later either";
  editor.FreeProject(&read);
}

// The lines of undecodable pictures show with a failed load only; pictures
// left undecoded by the sum are whole, so the user is told of them.
TEST_F(ProjectReaderTest, APictureLeftOutByTheSumOfPixelsIsReportedAfterALoad) {
  EXPECT_EQ(editor.projectPicturePixels, kProjectPicturePixels);
  StreamBuilder builder;
  builder.chunk(ChunkTag::PRJ, projectPayload("P"));
  Bilddefinition picture;
  std::strncpy(picture.name, "Foto", sizeof picture.name);
  builder.chunk(ChunkTag::BLD, storedBytes(picture)).chunk(ChunkTag::JPG, jpegClaiming(400, 300)).end().end();
  // The local name hides the fixture's file functions in this test; load still reaches them
  // because it is a member.
  const Bytes file = projectFile(builder.end().bytes());
  ASSERT_TRUE(load(file));
  EXPECT_TRUE(messages().empty()) << "within the sum: nothing to say";
  // The picture claims 400 x 300 = 120,000 pixels, which is over this limit although it is the
  // only one. The same file loaded without a message under the default limit.
  editor.projectPicturePixels = 100'000;
  ASSERT_TRUE(load(file));
  ASSERT_EQ(messages().size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the beginning of the text
  // and leaves open what follows the blank line.
  EXPECT_EQ(messages()[0].text.rfind("Fehler beim Laden der Bilddaten von: Foto\n\n", 0), 0u) << messages()[0].text;
  EXPECT_EQ(writeProject(editor.project.get()), file) << "the picture's bytes stay";
}

TEST_F(ProjectReaderTest, UndecodablePictureKeepsItsBytes) {
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload("P"))
                           .chunk(ChunkTag::BLD, storedBytes(Bilddefinition()))
                           .chunk(ChunkTag::JPG, "kein jpeg")
                           .end()
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(projectFile(stream)));
  EXPECT_TRUE(messages().empty());
  auto* jpeg = dynamic_cast<JpegPicture*>(editor.project->pictures->picture.get());
  // A picture object must exist even though its data is no JPEG, since it holds the bytes that are
  // written back below. Only its image is null.
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->image(), nullptr);
  // Works as a full comparison because the stream holds just the chunks that the writer makes for
  // a project with one picture, in the same order.
  EXPECT_EQ(writeProject(editor.project.get()), projectFile(stream));
}

}  // namespace
}  // namespace kd::test
