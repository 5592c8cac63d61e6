// Reading project files of chunk versions 10 to 15: every conversion of an
// older stored layout, over small hand-built files in those layouts, with
// the field values it must give; the terminal strips of versions 12 to 14;
// the short sheet of version 12; and a converted project that is saved and
// read again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chunk_test_format.h"
#include "model/chunk_writer.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "model/project_writer.h"
#include "platform/core/clock.h"
#include "platform/core/file_io.h"
#include "project_writer_support.h"
#include "support/scripted_ui_services.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// The ID constants differ from one another, so a check that finds one of them also proves which
// field it came from. The strip entry and the sheet payload both use kSheetId, while kComponentId
// stands for a component that the built files link to without containing its record.
constexpr ObjectId kInstallationId = 0x4300000000000005;
constexpr ObjectId kSheetId = 0x4400000000000011;
constexpr ObjectId kComponentId = 0x4200000000000077;
// Must differ from the 99 that installationPayload stores. The rows for versions 11 and 12 tell by
// the value alone whether the font size came from the settings or from the file.
constexpr std::int32_t kSettingsPathFont = 12;
const std::string kIndent = "    ";

// Writes the value's raw bytes at any offset, aligned or not, and overwrites what was there. The
// width comes from the argument's type, which is why callers spell out std::int32_t{...} or
// std::uint32_t{...}; a plain literal of another width would spill into the next field or leave
// part of this one unset. There is no bounds check, so the vector must already reach past offset +
// sizeof value.
template <class Value>
void put(Bytes& bytes, std::size_t offset, Value value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}
// Copies the characters without a terminator. The zero-filled buffer supplies it, unless the text
// fills its field: "X12345678901" takes all 12 bytes from 40 to 51, and the next byte already
// belongs to the title x at 52.
void putText(Bytes& bytes, std::size_t offset, const char* text) {
  std::memcpy(bytes.data() + offset, text, std::strlen(text));
}
// Serves every version, because the project record differs by the meaning of a field here and not
// by its size. The mode is 1 so that a reset to 0 in versions 10 and 11 can be told from a value
// that was kept, and the key counter of 30 lies above the strip keys 21 and 22 used below.
Bytes projectPayload() {
  Projektdefinition project;
  CopyFixedText("Alt", project.name);
  project.terminalPlanMode = 1;
  project.keyCounter = 30;
  return storedBytes(project);
}

// The installation takes the same bytes in every version. The font size 99 must not equal
// kSettingsPathFont, or the rows on the path-description font would pass whichever source was
// used.
Bytes installationPayload() {
  Anlagendefinition installation;
  CopyFixedText("A1", installation.name);
  installation.objectId = kInstallationId;
  installation.pathDescriptionFontSize = 99;
  return storedBytes(installation);
}

// A sheet in the layout of the version: versions 10 and 11 store 132 bytes
// with the dates, flags and kind option 8 bytes lower (from 104).
Bytes sheetPayload(int version, std::uint8_t kind, std::uint8_t flags, std::int64_t kindOption) {
  // Everything below 104 has the same offset in both layouts. For version 11 the dates lie at 104
  // and 112, the flags at 120 and the kind option at 121 to 128; for version 12 they lie at 112,
  // 120, 128 and 129 to 136, which leaves room at 104 for the description lines.
  const bool shortLayout = version <= 11;
  Bytes bytes(shortLayout ? 132 : 140, 0);
  putText(bytes, 0, "Blatt alt");
  put(bytes, 72, kSheetId);
  put(bytes, 80, kInstallationId);
  bytes[88] = kind;
  put(bytes, 92, std::uint32_t{0x100});
  put(bytes, 96, std::int32_t{1800});
  put(bytes, 100, std::int32_t{-1});
  const std::size_t datesAt = shortLayout ? 104 : 112;
  put(bytes, datesAt, 46000.0);
  put(bytes, datesAt + 8, 46001.0);
  bytes[datesAt + 16] = flags;
  // The option follows the flags byte directly, so its eight bytes start at an odd offset. They
  // may only be copied bytewise, as put does, and a test that cuts the payload can end in the
  // middle of them.
  put(bytes, datesAt + 17, kindOption);
  if (!shortLayout) put(bytes, 104, std::int32_t{5});
  return bytes;
}

// A terminal strip of versions 10 to 14: the designation at 40 (12 bytes),
// the values from 52; versions 10 to 12 end before the position at 88.
Bytes oldStripPayload(int version, const char* name, const char* designation, std::int32_t levels) {
  // The size itself depends on the version: 88 bytes up to version 12, 92 from 13 on. The stored
  // next position 11 differs from the next number 9 on purpose, so a check can see whether the
  // position was read from 88 or taken over from the number.
  Bytes bytes(version <= 12 ? 88 : 92, 0);
  putText(bytes, 0, name);
  putText(bytes, 40, designation);
  put(bytes, 52, std::int32_t{15});   // title x
  put(bytes, 56, std::int32_t{-50});  // title y
  put(bytes, 64, std::int32_t{21});   // key
  put(bytes, 68, std::int32_t{8});    // terminals
  put(bytes, 72, levels);
  put(bytes, 76, std::int32_t{-1});
  put(bytes, 80, std::int32_t{-1});
  put(bytes, 84, std::int32_t{9});  // next number
  if (version > 12) put(bytes, 88, std::int32_t{11});
  return bytes;
}

// Number 6 and position 4 differ for the same reason as in the strip. An entry of version 12 ends
// after the number and must come out with position 6, while one of version 14 must keep its 4.
Bytes terminalEntryPayload(int version) {
  Bytes bytes(version <= 12 ? 20 : 24, 0);
  put(bytes, 0, std::uint64_t{0x4700000000000001});
  put(bytes, 8, kSheetId);
  put(bytes, 16, std::int32_t{6});
  if (version > 12) put(bytes, 20, std::int32_t{4});
  return bytes;
}

// One 80-byte pattern serves several kinds, because the kind byte at 60 decides how the bytes
// before it are read. The 7 at 40 is the text size of a text but the colour of a line, and the
// value at 44 is cleared in a text but kept in a text box. A fix that ignores the kind therefore
// damages a value that some row checks.
Bytes elementPayload(std::uint8_t kind) {
  Bytes bytes(80, 0);
  put(bytes, 8, std::int32_t{100});
  put(bytes, 36, std::int32_t{0x11111111});
  put(bytes, 40, std::int32_t{7});
  put(bytes, 44, std::uint32_t{0x00DEAD00});  // a pointer of the old program
  bytes[60] = kind;
  put(bytes, 62, std::uint16_t{3});
  return bytes;
}

// Sets both fields that older versions treat specially: the fuse-overview byte, which is dropped
// up to version 11, and the single component link, which moves into the ID links up to version 15.
// Both are non-zero so that a missing conversion shows.
Bytes placedSymbolPayload() {
  SymbolListendefinition placed;
  CopyFixedText("K1", placed.name);
  placed.objectId = 0x4600000000000001;
  placed.fuseOverview = 1;
  placed.legacyComponentId = static_cast<std::int64_t>(kComponentId);
  placed.scale = 1.0f;
  return storedBytes(placed);
}

// A terminal point in the layout of the version: versions 10 to 12 keep the
// flags at 44 and the group byte at 45; the bytes at 48 are a pointer of the
// old program, or a component ID in version 15.
Bytes terminalPointPayload(int version) {
  // The byte at 44 changes its meaning between the layouts: flags up to version 12, the level from
  // 13 on. Reading the old bytes 03 00 unconverted would give level 3 and no flags, where the
  // table expects level 1 and flags 0x07. Up to version 12 the bytes at 40 stay zero, so the
  // position 6 that is expected there can only come from the number.
  Bytes bytes(64, 0);
  put(bytes, 0, std::uint64_t{0x4700000000000001});
  bytes[20] = SheetObjectType::TerminalPoint;
  put(bytes, 32, std::int32_t{21});
  put(bytes, 36, std::int32_t{6});
  if (version <= 12) {
    bytes[44] = 0x03;  // automatic numbering, number correction
    bytes[45] = 0;     // no group automatic
  } else {
    put(bytes, 40, std::int32_t{4});
    bytes[44] = 2;
    bytes[45] = 0x01;
    bytes[46] = 1;
  }
  // Both 32-bit halves of the stale value are non-zero, so clearing just one of them would be
  // noticed. Versions 10 to 14 get this value and must end with empty slots and no ID links;
  // treating it as a component ID there would create a link to nothing.
  put(bytes, 48, version == 15 ? kComponentId : std::uint64_t{0x00BEEF0000C0FFEE});
  return bytes;
}

// The height at 56 and the stale pointer at 60 are neighbours, so the row that uses this payload
// proves that the clearing hits four bytes and leaves the 300 before them alone.
Bytes contactMirrorPayload() {
  Bytes bytes(64, 0);
  put(bytes, 0, std::uint64_t{0x4700000000000002});
  bytes[20] = SheetObjectType::ContactMirror;
  bytes[44] = 1;
  put(bytes, 56, std::int32_t{300});
  put(bytes, 60, std::uint32_t{0x0012FF00});  // the old program's row pointer
  return bytes;
}

// Gives the four raw bytes that stand before the first chunk, "KD10" for version 10. The buffer
// has a fifth byte for the terminator that snprintf writes; the view of length 4 keeps it out of
// the file, where it would shift every chunk by one. Versions need two digits at most.
Bytes header(int version) {
  char text[5];
  std::snprintf(text, sizeof text, "KD%02d", version);
  return bytesOf(std::string_view(text, 4));
}

using Content = std::function<void(StreamBuilder&, int version)>;

// PRJ { ANL { [installation content] BLT { [sheet content] } } }
Bytes oldFile(int version, const Content& installationContent, const Content& sheetContent,
              std::uint8_t sheetKind = SheetKind::Schaltplan, std::uint8_t sheetFlags = 0) {
  // chunk() opens a chunk that stays open until its end(), so the three end() calls at the bottom
  // close the sheet, the installation and the project in that order. Each content callback must
  // close exactly what it opened; one end() too many or too few would put everything after it
  // under the wrong parent. The kind option's lowest byte is 01, the table count that version 10
  // turns into 03.
  StreamBuilder stream;
  stream.chunk(ChunkTag::PRJ, projectPayload()).chunk(ChunkTag::ANL, installationPayload());
  if (installationContent) installationContent(stream, version);
  stream.chunk(ChunkTag::BLT, sheetPayload(version, sheetKind, sheetFlags, 0x0102030405060701));
  if (sheetContent) sheetContent(stream, version);
  return concat({header(version), stream.end().end().end().bytes()});
}

// Public: the rows of the fix table check through it.
class OldVersionTest : public WiredEditorTest {
 public:
  // Set before any load, because the path-description font of versions 10 and 11 is taken from the
  // settings while the file is being read.
  OldVersionTest() { editor.settings.block.currentPathTextHeight = kSettingsPathFont; }
  bool load(const Bytes& bytes) {
    const std::string target = file(bytes, "alt.kdr");
    // One test may load many files with the same editor. A fresh window drops the errors, caption
    // and status texts of the load before, so the checks see what this load reported.
    window = RecordingWindow();
    return editor.LoadProjectFile(target.c_str(), false, nullptr);
  }
  // These accessors follow the current project's lists at every call, so they show the latest
  // load. They return the first record and dereference without a test for null: a file without an
  // installation, a sheet or an element must not be checked through them.
  Anlagendefinition& installation() const { return *editor.project->installations; }
  Blattdefinition& sheet() const { return *editor.project->installations->sheets; }
  GraphElement& firstElement() const { return *sheet().graphics->element; }
};

// Keeps the order of the list, so a comparison also checks which link comes first. A null list
// gives an empty vector.
std::vector<ObjectId> idLinks(const IdListendefinition* link) {
  std::vector<ObjectId> ids;
  for (; link != nullptr; link = link->next) ids.push_back(link->id);
  return ids;
}

// One row per fix of an older version (and rows at the version where a fix
// no longer applies): the file, then the values the read record must have.
struct FixCase {
  const char* name;
  int version;
  Content installationContent;
  Content sheetContent;
  // Takes the fixture as a parameter because the table is built before the first load; the values
  // it looks at exist once the loop has read that row's file.
  std::function<void(OldVersionTest&)> check;
  // The two defaulted members stand last so that rows which need an ordinary schematic sheet
  // without flags can end after the check.
  std::uint8_t sheetKind = SheetKind::Schaltplan;
  std::uint8_t sheetFlags = 0;
};

// Captures by value, since the result is stored and called long after the arguments are gone. The
// payload is a function of the version rather than finished bytes, so one Content can be written
// in several layouts. The children run between chunk() and end() and thus become nested chunks;
// the default, an empty function, is skipped.
Content chunkOf(ChunkTag tag, std::function<Bytes(int version)> payload, Content children = {}) {
  return [tag, payload, children](StreamBuilder& stream, int version) {
    stream.chunk(tag, payload(version));
    if (children) children(stream, version);
    stream.end();
  };
}

Content elementChunk(std::uint8_t kind) {
  return chunkOf(ChunkTag::ZCN, [kind](int) { return elementPayload(kind); });
}

// Each row is a whole file in one version with one peculiarity. Rows often come in pairs on either
// side of the version where a fix stops, such as 11 and 12 for the terminal-plan mode: the first
// proves that the fix is applied, the second that it is not applied too long. To add a fix, add
// both rows and choose stored values that differ from the converted ones.
TEST_F(OldVersionTest, EveryFixOfAnOlderVersionGivesThePresentFieldValues) {
  const Content none;
  const FixCase cases[] = {
      {"project 10-11: older terminal plan", 11, none, none,
       [](OldVersionTest& test) { EXPECT_EQ(test.editor.project->terminalPlanMode, 0); }},
      {"project 12: terminal-plan mode kept", 12, none, none,
       [](OldVersionTest& test) { EXPECT_EQ(test.editor.project->terminalPlanMode, 1); }},
      {"installation 10-11: path-description font from the settings", 11, none, none,
       [](OldVersionTest& test) { EXPECT_EQ(test.installation().pathDescriptionFontSize, kSettingsPathFont); }},
      {"installation 12: path-description font kept", 12, none, none,
       [](OldVersionTest& test) { EXPECT_EQ(test.installation().pathDescriptionFontSize, 99); }},
      {"sheet 10-11: 132 bytes, fields from 104 move up by 8", 11, none, none,
       [](OldVersionTest& test) {
         const Blattdefinition& sheet = test.sheet();
         EXPECT_EQ(fixedText(sheet.name), "Blatt alt");
         // Lies at 92, below the shifted part, and must stay where it is. The description lines in
         // the next check have no place in the short layout and so come out as 0, while the first
         // date moves from 104 to 112.
         EXPECT_EQ(sheet.number, 0x100u);
         EXPECT_EQ(sheet.descriptionLines, 0);
         EXPECT_EQ(sheet.createdDate, 46000.0);
         EXPECT_EQ(sheet.changedDate, 46001.0);
         EXPECT_EQ(sheet.flags, SheetFlag::Portrait);
         EXPECT_EQ(static_cast<std::int64_t>(sheet.kindOption), 0x0102030405060701);
         // The node is looked up by the sheet's ID, which shows that the tree was filled from the
         // converted record and not just the project.
         const TreeElement* node = test.tree.GetZweig(kSheetId, nullptr);
         ASSERT_NE(node, nullptr);
         EXPECT_STREQ(node->name(), "Blatt alt");
       },
       SheetKind::Schaltplan, SheetFlag::Portrait},
      {"sheet 12: 140 bytes as they are", 12, none, none,
       [](OldVersionTest& test) {
         EXPECT_EQ(test.sheet().descriptionLines, 5);
         EXPECT_EQ(test.sheet().createdDate, 46000.0);
         EXPECT_EQ(static_cast<std::int64_t>(test.sheet().kindOption), 0x0102030405060701);
       }},
      {"sheet, all versions: a sheet that had a tab gets it back", 11, none, none,
       [](OldVersionTest& test) {
         ASSERT_EQ(test.tabs.TabCount(), 1);
         EXPECT_EQ(test.tabs.TabView(0)->sheet, &test.sheet());
       },
       SheetKind::Schaltplan, SheetFlag::HasTab},
      {"sheet 10: cross-reference sheet shows 3 tables", 10, none, none,
       [](OldVersionTest& test) { EXPECT_EQ(static_cast<std::int64_t>(test.sheet().kindOption), 0x0102030405060703); },
       SheetKind::Querverweise},
      {"sheet 11: cross-reference table count kept", 11, none, none,
       [](OldVersionTest& test) { EXPECT_EQ(static_cast<std::int64_t>(test.sheet().kindOption), 0x0102030405060701); },
       SheetKind::Querverweise},
      {"graphic element, all: text pointer cleared, 10-13 also the value at 40", 13, none,
       elementChunk(ElementKind::Text),
       [](OldVersionTest& test) {
         EXPECT_EQ(test.firstElement().text.textSlot, 0u);
         EXPECT_EQ(test.firstElement().text.fixedSize, 0);
         // The line count at 36 directly precedes the size that was cleared at 40, and the flags
         // at 62 follow later. Both keep their values, so the fix is shown to be limited to its
         // own fields.
         EXPECT_EQ(test.firstElement().text.lineCount, 0x11111111);
         EXPECT_EQ(test.firstElement().flags, 3);
       }},
      {"graphic element 14: text size kept", 14, none, elementChunk(ElementKind::Text),
       [](OldVersionTest& test) {
         EXPECT_EQ(test.firstElement().text.textSlot, 0u);
         EXPECT_EQ(test.firstElement().text.fixedSize, 7);
       }},
      {"graphic element, all: text box font and lines slots cleared", 14, none, elementChunk(ElementKind::Textbox),
       [](OldVersionTest& test) {
         EXPECT_EQ(test.firstElement().textBox.fontSlot, 0u);
         EXPECT_EQ(test.firstElement().textBox.linesSlot, 0u);
         // The same four bytes at 44 that are cleared in a text are an ordinary value in a text
         // box and must survive.
         EXPECT_EQ(test.firstElement().textBox.field44, 0x00DEAD00);
       }},
      {"graphic element, all: table column and cell slots cleared", 14, none, elementChunk(ElementKind::Tabelle),
       [](OldVersionTest& test) {
         EXPECT_EQ(test.firstElement().table.columnsSlot, 0u);
         EXPECT_EQ(test.firstElement().table.cellsSlot, 0u);
       }},
      {"graphic element 10: flags at 62 cleared", 10, none, elementChunk(ElementKind::Linie),
       [](OldVersionTest& test) {
         EXPECT_EQ(test.firstElement().flags, 0);
         EXPECT_EQ(test.firstElement().x2, 100);
         EXPECT_EQ(test.firstElement().shape.colour, 7);
       }},
      {"graphic element 11: flags kept", 11, none, elementChunk(ElementKind::Linie),
       [](OldVersionTest& test) { EXPECT_EQ(test.firstElement().flags, 3); }},
      {"placed symbol 10-11: fuse-overview byte cleared", 11, none,
       chunkOf(ChunkTag::VSY, [](int) { return placedSymbolPayload(); }),
       [](OldVersionTest& test) { EXPECT_EQ(test.sheet().placedSymbols->fuseOverview, 0); }},
      {"placed symbol 12: fuse-overview byte kept", 12, none,
       chunkOf(ChunkTag::VSY, [](int) { return placedSymbolPayload(); }),
       [](OldVersionTest& test) { EXPECT_EQ(test.sheet().placedSymbols->fuseOverview, 1); }},
      {"placed symbol 10-15: component link moves into the ID links, before the file's", 15, none,
       chunkOf(
           ChunkTag::VSY, [](int) { return placedSymbolPayload(); },
           chunkOf(ChunkTag::IDL, [](int) { return Bytes{1, 0, 0, 0, 0, 0, 0, 0x42}; })),
       [](OldVersionTest& test) {
         const SymbolListendefinition& placed = *test.sheet().placedSymbols;
         EXPECT_EQ(placed.legacyComponentId, 0);
         // The IDL payload, read with the lowest byte first, is 0x4200000000000001. The link from
         // the record itself has to come before it, so appending the old link after the child
         // chunks were read would fail here.
         EXPECT_EQ(idLinks(placed.idLinks), (std::vector<ObjectId>{kComponentId, 0x4200000000000001}));
       }},
      {"terminal strip 10-12: position from the number, levels limited", 12,
       chunkOf(ChunkTag::KLM, [](int version) { return oldStripPayload(version, "Klemme 3", "X3", 0); }), none,
       [](OldVersionTest& test) {
         const Klemmendefinition& strip = *test.installation().terminalStrips;
         // The 88-byte record has no position, so the 9 is taken from the next number. Were it
         // read from the file, the bytes would come from behind the payload.
         EXPECT_EQ(strip.nextNumber, 9);
         EXPECT_EQ(strip.nextPosition, 9);
         EXPECT_EQ(strip.levelCount, 1);  // 0 is raised to 1, without a report
       }},
      {"terminal strip 10-14: converted to the present layout", 14,
       chunkOf(
           ChunkTag::KLM, [](int version) { return oldStripPayload(version, "Klemme 3", "X3", 2); },
           chunkOf(ChunkTag::KFO, terminalEntryPayload)),
       none,
       [](OldVersionTest& test) {
         const Klemmendefinition& strip = *test.installation().terminalStrips;
         EXPECT_EQ(fixedText(strip.name), "Klemme 3");
         EXPECT_STREQ(strip.designation.c_str(), "X3");
         EXPECT_EQ(strip.designation.length, 2);
         EXPECT_EQ(strip.titleX, 15);
         EXPECT_EQ(strip.titleY, -50);
         EXPECT_EQ(strip.key, 21);
         EXPECT_EQ(strip.terminalCount, 8);
         EXPECT_EQ(strip.levelCount, 2);
         // These two values sit at 76 and 80 in the old record, behind the 12-byte designation
         // that the present layout holds as text. Together with the checks around them they prove
         // that each value behind the designation was moved by the right distance.
         EXPECT_EQ(strip.field64, -1);
         EXPECT_EQ(strip.field68, -1);
         EXPECT_EQ(strip.nextNumber, 9);
         EXPECT_EQ(strip.nextPosition, 11);
         // Only the file's entry: the conversion emptied the list before it.
         ASSERT_EQ(listLength(strip.entries), 1);
         EXPECT_EQ(strip.entries->position, 4);
       }},
      {"terminal strip, all: the installation's last chosen strip is the last read", 13,
       [](StreamBuilder& stream, int version) {
         stream.chunk(ChunkTag::KLM, oldStripPayload(version, "Klemme 1", "X1", 1)).end();
         Bytes second = oldStripPayload(version, "Klemme 2", "X2", 1);
         // Changes the key of the second strip from 21 to 22. With equal keys the check could not
         // tell the last strip read from the first.
         put(second, 64, std::int32_t{22});
         stream.chunk(ChunkTag::KLM, second).end();
       },
       none, [](OldVersionTest& test) { EXPECT_EQ(test.installation().lastTerminalStripKey, 22); }},
      {"terminal entry 10-12: 20 bytes, position from the number", 12,
       chunkOf(
           ChunkTag::KLM, [](int version) { return oldStripPayload(version, "Klemme 3", "X3", 1); },
           chunkOf(ChunkTag::KFO, terminalEntryPayload)),
       none,
       [](OldVersionTest& test) {
         const Klemmfolgedefinition& entry = *test.installation().terminalStrips->entries;
         EXPECT_EQ(entry.terminalPointId, 0x4700000000000001u);
         EXPECT_EQ(entry.sheetId, kSheetId);
         EXPECT_EQ(entry.number, 6);
         EXPECT_EQ(entry.position, 6);
       }},
      {"sheet object type 5, all: row pointer cleared", 12, none,
       chunkOf(ChunkTag::OBJ, [](int) { return contactMirrorPayload(); }),
       [](OldVersionTest& test) {
         const Blattobjekt& mirror = *test.sheet().sheetObjects;
         EXPECT_EQ(mirror.mirror.rowsSlot, 0u);
         EXPECT_EQ(mirror.mirror.height, 300);
         EXPECT_EQ(mirror.contactRows, nullptr);
       }},
      {"sheet object type 0, 10-12: flags, group byte, position and level", 12, none,
       chunkOf(ChunkTag::OBJ, terminalPointPayload),
       [](OldVersionTest& test) {
         const Blattobjekt& terminal = *test.sheet().sheetObjects;
         EXPECT_EQ(terminal.terminal.number, 6);
         // Position and level have no stored source in version 12: the position repeats the number
         // 6 and the level starts at 1. The flags move away from 44, where the present layout
         // keeps the level.
         EXPECT_EQ(terminal.terminal.position, 6);
         EXPECT_EQ(terminal.terminal.level, 1);
         EXPECT_EQ(terminal.terminal.flags, 0x07);  // number correction brings position correction
         EXPECT_EQ(terminal.terminal.groupAutomatic, 0);
       }},
      {"sheet object type 0, all: pointer slots cleared", 13, none, chunkOf(ChunkTag::OBJ, terminalPointPayload),
       [](OldVersionTest& test) {
         const Blattobjekt& terminal = *test.sheet().sheetObjects;
         EXPECT_EQ(terminal.terminal.idLinksSlot, 0u);
         EXPECT_EQ(terminal.terminal.functionSlot, 0u);
         EXPECT_EQ(terminal.idLinks, nullptr);
         EXPECT_EQ(terminal.function, nullptr);
         // From version 13 on the bytes are taken as stored: position 4 from 40, level 2 from 44,
         // flags from 45 and the group byte from 46. Applying the version 12 conversion here as
         // well would replace the position with 6.
         EXPECT_EQ(terminal.terminal.position, 4);
         EXPECT_EQ(terminal.terminal.level, 2);
         EXPECT_EQ(terminal.terminal.flags, 0x01);
         EXPECT_EQ(terminal.terminal.groupAutomatic, 1);
       }},
      {"sheet object type 0, 15: the component at 48 joins the ID links", 15, none,
       chunkOf(ChunkTag::OBJ, terminalPointPayload),
       [](OldVersionTest& test) {
         const Blattobjekt& terminal = *test.sheet().sheetObjects;
         EXPECT_EQ(terminal.terminal.idLinksSlot, 0u);
         EXPECT_EQ(terminal.terminal.functionSlot, 0u);
         EXPECT_EQ(idLinks(terminal.idLinks), std::vector<ObjectId>{kComponentId});
       }},
  };
  for (const FixCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A failed load has to end the test, because the row's check would follow null pointers. The
    // message streamed on the next line is evaluated only on failure, so front() is not called on
    // an empty list.
    ASSERT_TRUE(load(oldFile(row.version, row.installationContent, row.sheetContent, row.sheetKind, row.sheetFlags)));
    EXPECT_TRUE(window.loadErrors.empty()) << window.loadErrors.front();
    EXPECT_NE(window.caption.find("(Version:KD" + std::to_string(row.version) + ")"), std::string::npos);
    // An ASSERT inside the check returns from that lambda only. The failure is recorded under the
    // row's name and the loop goes on with the next file.
    row.check(*this);
  }
}

// The wire types and project pens of every version fill the window's lists.
TEST_F(OldVersionTest, WireTypesAndPensOfOlderVersionsFillTheChoiceLists) {
  Leitungsdefinition wire;
  CopyFixedText("NYM", wire.name);
  wire.key = 11;
  Stiftdefinition pen;
  CopyFixedText("Rot", pen.name);
  pen.key = 9;
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload())
                           .chunk(ChunkTag::LTG, storedBytes(wire))
                           .end()
                           .chunk(ChunkTag::SIT, storedBytes(pen))
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(concat({header(10), stream})));
  ASSERT_EQ(wireList.GetCount(), 1);
  EXPECT_EQ(wireList.entries()[0].name, "NYM");
  EXPECT_EQ(wireList.entries()[0].data, 11);
  // Four pens stand in the list before the file's own, which is therefore expected at index 4. The
  // wire list has no such entries and holds just the one from the file.
  ASSERT_EQ(penList.GetCount(), 5);
  EXPECT_EQ(penList.entries()[4].name, "Rot");
  EXPECT_EQ(penList.entries()[4].data, 9);
}

// Here two elements share one chunk payload of 160 bytes, unlike the chunk per element on a sheet.
// The fixes must step through it in units of 80 and look at the kind of each element. The same
// array is stored under a symbol's drawing and under the title block, since both places have to
// apply them.
TEST_F(OldVersionTest, ElementArraysOfVersion10AreFixedElementByElement) {
  Bytes elements = concat({elementPayload(ElementKind::Text), elementPayload(ElementKind::Linie)});
  Symboldefinition symbol;
  CopyFixedText("S", symbol.name);
  symbol.objectId = 0x4100000000000009;
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload())
                           .chunk(ChunkTag::SYM, storedBytes(symbol))
                           .chunk(ChunkTag::GRD, Bytes(8, 0))
                           .chunk(ChunkTag::GRS, elements)
                           .end()
                           .end()
                           .end()
                           .chunk(ChunkTag::FUS, Bytes(16, 0))
                           .chunk(ChunkTag::GRS, elements)
                           .end()
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(concat({header(10), stream})));
  EXPECT_TRUE(window.loadErrors.empty());
  for (const std::vector<GraphElement>* array :
       {&editor.project->symbols->drawing->elements, &editor.project->titleBlock->elements}) {
    ASSERT_EQ(array->size(), 2u);
    EXPECT_EQ((*array)[0].text.fixedSize, 0);
    EXPECT_EQ((*array)[0].text.textSlot, 0u);
    EXPECT_EQ((*array)[0].flags, 0);
    EXPECT_EQ((*array)[1].shape.colour, 7);  // not a text: the value at 40 stays
    EXPECT_EQ((*array)[1].flags, 0);
  }
}

// The upper limit is reported, whereas raising 0 to 1 in the table above is silent. Six levels
// become 4, the rest of the strip is still converted, and the final status text shows that the
// load ran to its end.
TEST_F(OldVersionTest, Version12StripWithSixLevelsReadsAsFourAndIsReported) {
  const Content strip =
      chunkOf(ChunkTag::KLM, [](int version) { return oldStripPayload(version, "Klemme 6", "X6", 6); });
  ASSERT_TRUE(load(oldFile(12, strip, {})));
  EXPECT_EQ(installation().terminalStrips->levelCount, 4);
  EXPECT_STREQ(installation().terminalStrips->designation.c_str(), "X6");
  EXPECT_EQ(window.loadErrors,
            (Lines{"In den Projektdaten:", " In den Anlagendaten von \"A1\"",
                   kIndent + "Anzahl Ebenen der Klemmleiste wird auf 4 begrenzt! Klemmleiste: Klemme 6"}));
  EXPECT_EQ(window.statusTexts.back(), "2:Projekt wird bearbeitet");
}

TEST_F(OldVersionTest, Version12SheetOf132BytesIsReportedAndTakesItsFirstBytes) {
  Bytes shortSheet = sheetPayload(12, SheetKind::Schaltplan, SheetFlag::Portrait, 0x0102030405060701);
  // 132 bytes is the correct size in versions 10 and 11, so the layout has to be chosen by the
  // version in the header and not by the size. The cut falls inside the kind option at 129 to 136
  // and leaves the bytes 01 07 06, which read as 0x060701 with zeros above.
  shortSheet.resize(132);
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload())
                           .chunk(ChunkTag::ANL, installationPayload())
                           .chunk(ChunkTag::BLT, shortSheet)
                           .end()
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(concat({header(12), stream})));
  // The sheet's context line carries no name because the size is reported before the record's name
  // is known. Reports about the children of a sheet do name it, as the test on wrong sizes shows.
  EXPECT_EQ(window.loadErrors, (Lines{"In den Projektdaten:", " In den Anlagendaten von \"A1\"", "  In den Blattdaten ",
                                      kIndent + "Fehlerhafte Gr\xF6\xDF"
                                                "e des Objekts: \x99"
                                                "BLT"}));
  // No move as in versions 10 and 11: the dates and flags stay where they are.
  EXPECT_EQ(sheet().descriptionLines, 5);
  EXPECT_EQ(sheet().createdDate, 46000.0);
  EXPECT_EQ(sheet().flags, SheetFlag::Portrait);
  EXPECT_EQ(static_cast<std::int64_t>(sheet().kindOption), 0x060701);  // its first three bytes
}

TEST_F(OldVersionTest, Version13And14StripsOf92BytesGetTheirDesignationAsTextAndTheirNodeTheKey) {
  for (const int version : {13, 14}) {
    SCOPED_TRACE(version);
    const Content strip =
        chunkOf(ChunkTag::KLM, [](int v) { return oldStripPayload(v, "Klemme 7", "X12345678901", 3); });
    ASSERT_TRUE(load(oldFile(version, strip, {})));
    EXPECT_TRUE(window.loadErrors.empty());
    const Klemmendefinition& read = *installation().terminalStrips;
    // All 12 designation bytes, without running into the values behind them.
    EXPECT_STREQ(read.designation.c_str(), "X12345678901");
    EXPECT_EQ(read.key, 21);
    EXPECT_EQ(read.levelCount, 3);
    EXPECT_EQ(read.nextPosition, 11);
    // A strip has no object ID, so its tree node is found by its key, 21 here.
    const TreeElement* node = tree.GetZweig(21, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->name(), "Klemme 7");
  }
}

// Sizes in old files are never trusted: a payload shorter or longer than
// its version's layout is reported once and read only as far as it goes.
TEST_F(OldVersionTest, OldPayloadsOfTheWrongSizeAreReportedAndNeverReadPast) {
  Bytes longStrip = oldStripPayload(11, "Klemme 9", "X9", 9);
  // The strip is 12 bytes too long for version 11, and the filler is 0x7F so that a position
  // wrongly read from 88 would be a huge number instead of 9. Its 9 levels also trigger the limit,
  // which gives a second report for the same strip.
  longStrip.resize(100, 0x7F);
  Bytes shortSheet = sheetPayload(11, SheetKind::Schaltplan, SheetFlag::Portrait, 0x0102030405060701);
  shortSheet.resize(100);  // ends before the dates, which move to 112
  // Nests a wrong size at each level: a short strip with a short entry, a long strip, and a short
  // sheet with a short object and a short placed symbol. Loading must still succeed and keep every
  // record, so the checks below can reach them all.
  const Bytes stream = StreamBuilder()
                           .chunk(ChunkTag::PRJ, projectPayload())
                           .chunk(ChunkTag::ANL, installationPayload())
                           .chunk(ChunkTag::KLM, Bytes(30, 0))
                           .chunk(ChunkTag::KFO, Bytes(10, 1))
                           .end()
                           .end()
                           .chunk(ChunkTag::KLM, longStrip)
                           .end()
                           .chunk(ChunkTag::BLT, shortSheet)
                           .chunk(ChunkTag::OBJ, Bytes(30, 0))
                           .end()
                           .chunk(ChunkTag::VSY, Bytes(112, 0x01))
                           .end()
                           .end()
                           .end()
                           .end()
                           .bytes();
  ASSERT_TRUE(load(concat({header(11), stream})));
  const std::string size = kIndent +
                           "Fehlerhafte Gr\xF6\xDF"
                           "e des Objekts: \x99";
  // Each report names the enclosing records again where the one before it
  // stood deeper.
  const Lines context{"In den Projektdaten:", " In den Anlagendaten von \"A1\""};
  EXPECT_EQ(window.loadErrors,
            (Lines{context[0], context[1], size + "KLM", context[0], context[1], size + "KFO", context[0], context[1],
                   size + "KLM", kIndent + "Anzahl Ebenen der Klemmleiste wird auf 4 begrenzt! Klemmleiste: Klemme 9",
                   "  In den Blattdaten ", size + "BLT", context[1], "  In den Blattdaten von \"Blatt alt\"",
                   size + "OBJ", size + "VSY"}));
  const Klemmendefinition& empty = *installation().terminalStrips;
  EXPECT_EQ(empty.levelCount, 1);
  // The first eight of the ten bytes fill the ID completely. The number lies at 16, past the end,
  // so it is 0, and the position derived from it is 0 too.
  EXPECT_EQ(empty.entries->terminalPointId, 0x0101010101010101u);
  EXPECT_EQ(empty.entries->number, 0);
  EXPECT_EQ(empty.entries->position, 0);
  EXPECT_EQ(empty.next->nextPosition, 9);  // from 84, not from the bytes past 88
  // The payload ended at 100, so there was nothing at 104 to move up; dates and flags stay zero
  // instead of picking up bytes from behind the buffer.
  EXPECT_EQ(sheet().createdDate, 0.0);
  EXPECT_EQ(sheet().flags, 0);
  // The conversion's default level is set even though the 30 bytes end before the flags at 44.
  EXPECT_EQ(sheet().sheetObjects->terminal.level, 1);
  EXPECT_EQ(sheet().placedSymbols->legacyComponentId, 0);
  EXPECT_EQ(sheet().placedSymbols->idLinks, nullptr);  // the link at 112 lay past the payload
  EXPECT_EQ(sheet().placedSymbols->options, 0x01010101u);
}

// Loads an old file, saves it and loads the result. The saved file is marked KD16, so no
// conversion may apply a second time. Equal bytes after the second load also show that the first
// one left nothing half converted, such as a component link still in its old field.
TEST_F(OldVersionTest, ConvertedProjectSavedAsVersion16ReadsBackEqualToItself) {
  for (const int version : {10, 12, 14, 15}) {
    SCOPED_TRACE(version);
    // From version 15 on, the designation is a text chunk of its own.
    const Content strip = [](StreamBuilder& stream, int v) {
      if (v < 15) {
        // Leaves the strip open in both branches. The end() in the other branch closes just the
        // TIT chunk, so the terminal entry written afterwards still lands inside the strip, which
        // the last end() closes.
        stream.chunk(ChunkTag::KLM, oldStripPayload(v, "Klemme 1", "X1", 2));
      } else {
        Klemmendefinition present;
        CopyFixedText("Klemme 1", present.name);
        present.key = 21;
        present.levelCount = 2;
        stream.chunk(ChunkTag::KLM, storedBytes(present)).chunk(ChunkTag::TIT, "X1").end();
      }
      chunkOf(ChunkTag::KFO, terminalEntryPayload)(stream, v);
      stream.end();
    };
    const Content content = [](StreamBuilder& stream, int v) {
      elementChunk(ElementKind::Text)(stream, v);
      chunkOf(ChunkTag::VSY, [](int) { return placedSymbolPayload(); })(stream, v);
      chunkOf(ChunkTag::OBJ, terminalPointPayload)(stream, v);
      chunkOf(ChunkTag::OBJ, [](int) { return contactMirrorPayload(); })(stream, v);
    };
    ASSERT_TRUE(load(oldFile(version, strip, content, SheetKind::Querverweise, SheetFlag::HasTab)));
    // Taken from memory before saving. It is compared first with the file on disk, which checks
    // the saving, and then with the project read back from that file, which checks the reading.
    const Bytes converted = writeProject(editor.project.get());
    const std::string saved = path("neu.kdr");
    ASSERT_TRUE(editor.SaveProjectFile(saved.c_str()));
    Bytes file;
    ASSERT_TRUE(readWholeFile(saved, file));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), bytesOf("KD16"));
    EXPECT_EQ(file, converted);

    // Calls the editor directly instead of load(), because the file is already on disk and must be
    // read exactly as it was saved.
    ASSERT_TRUE(editor.LoadProjectFile(saved.c_str(), false, nullptr));
    EXPECT_EQ(writeProject(editor.project.get()), converted);
    EXPECT_STREQ(installation().terminalStrips->designation.c_str(), "X1");
    std::filesystem::remove(saved);
  }
}

}  // namespace
}  // namespace kd::test
