// Reading projects of the old fixed-record format: the drawing blocks of old
// symbol definitions with their codes, the conversions of old fields, and
// whole hand-built files of versions 5, 6 and 9 read through the open
// command, with damaged and truncated files failing as a failure.
#include "model/legacy_reader.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_fakes.h"
#include "legacy_file_builder.h"
#include "model/editor_state.h"
#include "model/project_reader.h"
#include "platform/core/clock.h"
#include "platform/core/file_io.h"
#include "support/scripted_ui_services.h"
#include "wired_editor_test.h"

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The two marker bytes get short names so that hand-built byte lists stay readable. The tests use
// 12 as a byte that is neither of them, which the reader must refuse.
constexpr std::uint8_t P = kLegacyPresent;
constexpr std::uint8_t A = kLegacyAbsent;

// Runs the drawing reader alone, without a project file around the bytes, and hands back its
// result code. The mode picks the element layout and also affects the code: the same oversized
// count gives kGraphReadDamaged in Current mode and kGraphReadShortElement in Version6 mode.
int readBlock(EditorState& editor, const Bytes& bytes, std::unique_ptr<GraphDaten>* out, LegacyElementMode mode) {
  LegacyInput input(bytes);
  return ReadGraphDaten(editor, input, out, mode);
}

// A drawing block: header, `elements` (already in the mode's layout), the
// field texts, one pen, one alternative text and one option.
OldFile drawingBlock(std::int32_t count, const std::vector<Bytes>& elements, bool version5 = false,
                     std::uint8_t secondMarker = A) {
  // The order of these writes is the format, and tests patch bytes by position. The markers take
  // bytes 0 and 1, the header 44 bytes (six 32-bit values and 20 zeros), the repeated count starts
  // at 46 and the elements at 50. With no elements, the text marker is at 50, its text at 51 to
  // 54, the absent byte at 55, the pen marker at 56 and the pen count at 57. A field added in
  // front shifts the positions used in AnyErrorFreesTheBlockWithItsCode.
  OldFile block;
  block.markers({P, secondMarker});
  block.i32(7).i32(8).i32(count).i32(0).i32(4).i32(0).zeros(20);
  // The count is stored twice, here and as the third header value, and the reader compares the
  // two.
  block.i32(count);
  for (const Bytes& bytes : elements) block.append(bytes);
  // The length is passed because the text contains zero bytes and would otherwise end after the A.
  // It equals the 4 in the header.
  block.byte(P).raw("A\0B\0", 4);
  block.byte(A);
  block.byte(P).i32(1).fixed("Rot", 20).i32(0x0000FF).i32(0).byte(0).zeros(3).i32(5).i32(0);
  block.byte(P).i32(1).i32(1).i32(2).i32(2).i32(0).i32(0).block("X1");
  block.byte(P).i32(1).block("Opt");
  // Version 5 goes straight from the option text to the mask. A reader expecting the flag there
  // would take the first byte of the mask for it and then run one byte short.
  if (!version5) block.byte(1);
  block.i32(4);
  return block;
}

// Two absent markers, like an empty input, mean a regular "no block" and give kGraphReadOk. A
// present second marker behind an absent first one is damage, and a header that ends early has a
// code of its own.
TEST(LegacyDrawingBlock, MarkersDecideWhetherABlockFollows) {
  EditorState editor;
  struct Case {
    Bytes bytes;
    int code;
  };
  const Case cases[] = {
      {{A, A}, kGraphReadOk},
      {{A, P}, kGraphReadDamaged},
      {{12, A}, kGraphReadDamaged},
      {{}, kGraphReadOk},                  // nothing left: no block
      {{P, A, 1, 2}, kGraphReadNoMemory},  // header cut short
  };
  for (const Case& entry : cases) {
    // The pointer starts out filled, so the null check below proves that the reader clears it even
    // when no block follows or the read fails.
    std::unique_ptr<GraphDaten> out = std::make_unique<GraphDaten>();
    EXPECT_EQ(readBlock(editor, entry.bytes, &out, LegacyElementMode::Current), entry.code);
    EXPECT_EQ(out, nullptr);
  }
}

// Elements are built from pairs of byte offset and value. In the text, {36, 3} and {40, 9} come
// back as lineCount 3 and fixedSize 9; in the line, {8, 50} comes back as x2.
TEST(LegacyDrawingBlock, ReadsEveryPartOfAVersion7Block) {
  EditorState editor;
  const Bytes text = element(6, {{0, 10}, {28, 2}, {36, 3}, {40, 9}}, false);
  const Bytes line = element(1, {{8, 50}}, false);
  std::unique_ptr<GraphDaten> out;
  ASSERT_EQ(readBlock(editor, drawingBlock(2, {text, line}).bytes, &out, LegacyElementMode::Current), kGraphReadOk);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->field0, 7);
  EXPECT_EQ(out->field4, 8);
  ASSERT_EQ(out->elementCount(), 2u);
  EXPECT_EQ(out->elements[0].text.lineCount, 3);  // as stored from version 7 on
  EXPECT_EQ(out->elements[0].text.fixedSize, 9);
  EXPECT_EQ(out->elements[1].x2, 50);
  EXPECT_EQ(std::string(out->textBlock.begin(), out->textBlock.end()), std::string("A\0B\0", 4));
  EXPECT_TRUE(out->pageNames.empty());
  ASSERT_NE(out->pens, nullptr);
  EXPECT_STREQ(out->pens->name, "Rot");
  EXPECT_EQ(out->pens->key, 5);
  ASSERT_NE(out->altTexts, nullptr);
  EXPECT_EQ(out->altTexts->index, 1);
  EXPECT_EQ(out->altTexts->value, 2);
  EXPECT_STREQ(out->altTexts->text.c_str(), "X1");
  ASSERT_NE(out->options, nullptr);
  EXPECT_STREQ(out->options->text.c_str(), "Opt");
  EXPECT_EQ(out->options->flags, 1);
  EXPECT_EQ(out->options->mask, 4u);
  EXPECT_EQ(out->options->next, nullptr);
}

// Values are planted both at offsets that move and at offsets that are dropped. In the line, 77 at
// offset 48 becomes the colour, while the 5 at 44 and the 1 at 52 vanish and leave sides and
// field48 at 0. In the text, the 4 at 36 and the 8 at 48 are ignored in favour of lineCount 1 and
// fixedSize 0.
TEST(LegacyDrawingBlock, ConvertsVersion5ElementsOf76Bytes) {
  EditorState editor;
  // Old kinds: 1 line, 2 quadrilateral (now 3), 5 text (now 6), 6 contact (now 7).
  const Bytes line = element(1, {{48, 77}, {44, 5}, {52, 1}}, true);
  const Bytes shape = element(2, {{48, 0x112233}, {44, 6}}, true);
  const Bytes text = element(5, {{28, 3}, {36, 4}, {48, 8}}, true);
  // The contact keeps what the line loses: 30 and 40 from offsets 28 and 32 become its page steps,
  // and the 2 at offset 48 survives in field48. Only the 9 at offset 36 is reset to 0.
  const Bytes contact = element(6, {{28, 30}, {32, 40}, {36, 9}, {48, 2}}, true);
  std::unique_ptr<GraphDaten> out;
  const OldFile block = drawingBlock(4, {line, shape, text, contact}, true);
  ASSERT_EQ(readBlock(editor, block.bytes, &out, LegacyElementMode::Version5), kGraphReadOk);
  ASSERT_EQ(out->elementCount(), 4u);
  const GraphElement& l = out->elements[0];
  EXPECT_EQ(l.kind, ElementKind::Linie);
  EXPECT_EQ(l.shape.colour, 77);
  EXPECT_EQ(l.shape.sides, 0);
  EXPECT_EQ(l.field48, 0);
  EXPECT_EQ(l.pageStepX, 0);  // the page offsets did not exist
  const GraphElement& s = out->elements[1];
  EXPECT_EQ(s.kind, ElementKind::Viereck);
  EXPECT_EQ(s.shape.colour, 0x112233);
  const GraphElement& t = out->elements[2];
  EXPECT_EQ(t.kind, ElementKind::Text);
  EXPECT_EQ(t.text.textNumber, 3);
  EXPECT_EQ(t.text.lineCount, 1);
  EXPECT_EQ(t.text.fixedSize, 0);
  const GraphElement& c = out->elements[3];
  EXPECT_EQ(c.kind, ElementKind::Kontakt);
  EXPECT_EQ(c.pageStepX, 30);
  EXPECT_EQ(c.pageStepY, 40);
  EXPECT_EQ(c.contact.drawValue36, 0);
  EXPECT_EQ(c.field48, 2);            // kinds from 7 on keep bytes 44 to 51
  EXPECT_EQ(out->options->flags, 0);  // version 5 stores no option flag
}

// Each case breaks one place, so its code can be traced to a single cause. The code depends on the
// mode as well as on the damage: the same short element is kGraphReadShortElement in version 6 and
// kGraphReadDamaged from version 7 on.
TEST(LegacyDrawingBlock, AnyErrorFreesTheBlockWithItsCode) {
  EditorState editor;
  const Bytes text = element(6, {}, false);
  struct Case {
    const char* name;
    Bytes bytes;
    LegacyElementMode mode;
    int code;
  };
  OldFile wrongCount = drawingBlock(1, {text});
  // Changing the low byte turns this count from 1 into 2 while the header still says 1.
  wrongCount.bytes[2 + 44] = 2;  // the count behind the header differs
  OldFile hugeCount;
  // Both counts agree here, so the comparison passes and the missing elements have to fail the
  // read. The file ends right behind the count, which means the reader must not trust the number
  // enough to reserve room for it.
  hugeCount.markers({P, A}).i32(0).i32(0).i32(0x7FFFFFFF).i32(0).i32(0).i32(0).zeros(20).i32(0x7FFFFFFF);
  OldFile shortElement = drawingBlock(1, {Bytes(text.begin(), text.begin() + 40)});
  // Cuts the block at 90 bytes, directly behind the 40 bytes of the element. Without the cut, the
  // texts and pens that follow would be read as the rest of the element.
  shortElement.bytes.resize(2 + 44 + 4 + 40);
  OldFile noPens = drawingBlock(0, {});
  // This is position 57, the low byte of the pen count. The pen marker in front of it still says
  // present, and a present list of zero pens counts as damage, not as an empty list.
  noPens.bytes[2 + 44 + 4 + 5 + 1 + 1] = 0;  // pen count 0
  OldFile badMarker = drawingBlock(0, {});
  badMarker.bytes[2 + 44 + 4] = 12;
  const Case cases[] = {
      {"count differs", wrongCount.bytes, LegacyElementMode::Current, kGraphReadDamaged},
      {"count beyond the file", hugeCount.bytes, LegacyElementMode::Current, kGraphReadDamaged},
      {"count beyond the file, version 6", hugeCount.bytes, LegacyElementMode::Version6, kGraphReadShortElement},
      {"short element, version 6", shortElement.bytes, LegacyElementMode::Version6, kGraphReadShortElement},
      {"short element, version 7", shortElement.bytes, LegacyElementMode::Current, kGraphReadDamaged},
      {"no pens", noPens.bytes, LegacyElementMode::Current, kGraphReadDamaged},
      {"text marker 12", badMarker.bytes, LegacyElementMode::Current, kGraphReadDamaged},
      {"second marker 12", drawingBlock(0, {}, false, 12).bytes, LegacyElementMode::Current, kGraphReadDamaged},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    std::unique_ptr<GraphDaten> out;
    EXPECT_EQ(readBlock(editor, entry.bytes, &out, entry.mode), entry.code);
    EXPECT_EQ(out, nullptr);
  }
}

// The old and new places overlap: the values at 32 and 40 trade places, and the value from 44
// lands on bytes 36 and 37, which held the two old flags. The conversion therefore has to read its
// sources before it writes. The planted values all differ, so a mix-up shows in the failed
// comparison.
TEST(LegacyConversions, OldBusbarPointFieldsMoveToThePresentLayout) {
  Blattobjekt object;
  object.type = SheetObjectType::BusbarPoint;
  auto bytes = encodeStored(object);
  // Copying with memcpy writes a value at a byte offset without treating the byte array as
  // integers, which alignment and aliasing rules would not allow.
  auto put32 = [&bytes](int offset, std::int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
  put32(32, 1111);
  put32(40, 4444);
  put32(44, 5555);
  put32(48, 6666);
  put32(56, 8888);
  // The two separate flag bytes, both 1, end up together as positioning 3.
  bytes[36] = 1;
  bytes[37] = 1;
  const std::int16_t w52 = 52;
  const std::int16_t w60 = 60;
  std::memcpy(bytes.data() + 52, &w52, 2);
  std::memcpy(bytes.data() + 60, &w60, 2);
  decodeStored(object, bytes);
  ConvertOldSchienenobjekt(&object);
  const auto after = encodeStored(object);
  auto get32 = [&after](int offset) {
    std::int32_t value = 0;
    std::memcpy(&value, after.data() + offset, 4);
    return value;
  };
  EXPECT_EQ(get32(32), 4444);
  EXPECT_EQ(get32(36), 5555);
  EXPECT_EQ(get32(40), 1111);
  EXPECT_EQ(object.busbar.stackOffset, 0);
  EXPECT_EQ(object.busbar.field46, 0);
  EXPECT_EQ(object.busbar.previousSheetNumber, 6666);
  EXPECT_EQ(object.busbar.nextSheetNumber, 8888);
  EXPECT_EQ(object.busbar.previousPath, 52);
  EXPECT_EQ(object.busbar.nextPath, 60);
  EXPECT_EQ(object.busbar.positioning, 3);

  // An object of another type must come through untouched, and a null object must be accepted.
  Blattobjekt terminal;
  terminal.type = SheetObjectType::TerminalPoint;
  terminal.terminal.number = 7;
  ConvertOldSchienenobjekt(&terminal);
  EXPECT_EQ(terminal.terminal.number, 7);
  ConvertOldSchienenobjekt(nullptr);
}

// Loads through LoadProjectFile, so messages, tree, tabs and status texts are exercised along with
// the reader. The accessors return the first installation and its first sheet without checking for
// null, so a test may use them only once a load has built those objects.
class LegacyProjectTest : public WiredEditorTest {
 protected:
  bool load(const Bytes& bytes) { return editor.LoadProjectFile(file(bytes, "alt.kdr").c_str(), false, nullptr); }
  Projektdefinition& project() { return *editor.project; }
  Anlagendefinition& installation() { return *editor.project->installations; }
  Blattdefinition& sheet() { return *editor.project->installations->sheets; }
  // Flattens the list of the sheet so that tests can index it. Nodes without an element are
  // skipped, so an index counts elements and not nodes. The list keeps ownership, and the pointers
  // are valid only as long as the project is.
  std::vector<GraphElement*> graphics() {
    std::vector<GraphElement*> elements;
    for (GraphListNode* node = sheet().graphics; node != nullptr; node = node->next) {
      if (node->element != nullptr) elements.push_back(node->element.get());
    }
    return elements;
  }
};

// The contrast with the version 9 test shows which values are replaced on reading:
// busbarRowSpacing is 70 here and 40 there, and the title text has lineCount 1 here and 3 there.
TEST_F(LegacyProjectTest, Version5FileLoadsWithOldKindsAndFieldsConverted) {
  OldProjectOptions options;
  options.version = 5;
  options.stripLevels = 0;
  ASSERT_TRUE(load(oldProjectFile(options)));
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_STREQ(project().name, "Altprojekt");
  EXPECT_EQ(project().busbarRowSpacing, 70);
  EXPECT_EQ(project().keyCounter, 50);
  // Catalogue, with the tree and the choice lists.
  ASSERT_NE(project().wireTypes, nullptr);
  // Key 11 has to turn up in the project list, in the tree and in the choice list, and the
  // connection at the end of this test refers to the same key.
  EXPECT_EQ(project().wireTypes->key, 11);
  EXPECT_NE(tree.GetZweig(11, nullptr), nullptr);
  EXPECT_EQ(wireList.GetIndexZeiger(), 11);
  EXPECT_EQ(project().potentials->key, 12);
  EXPECT_EQ(project().pens->key, 4);
  ASSERT_NE(project().symbols, nullptr);
  const Symboldefinition& empty = *project().symbols;
  EXPECT_EQ(empty.objectId, kOldSymbolWithoutDrawing);
  EXPECT_EQ(empty.drawing, nullptr);
  EXPECT_STREQ(empty.defaultTitle, "K");
  EXPECT_EQ(empty.titleX, 10);
  EXPECT_EQ(empty.titleAlignment, 1);
  EXPECT_EQ(empty.valueY, 40);
  const Symboldefinition& drawn = *empty.next;
  EXPECT_EQ(drawn.objectId, kOldSymbolWithDrawing);
  ASSERT_NE(drawn.drawing, nullptr);
  ASSERT_EQ(drawn.drawing->elementCount(), 2u);
  // The page condition is checked on both elements because it differs between them, 0 and then 1;
  // a constant default would pass on one alone.
  EXPECT_EQ(drawn.drawing->elements[0].page, 0);
  EXPECT_EQ(drawn.drawing->elements[0].pageCondition, 0);
  EXPECT_EQ(drawn.drawing->elements[1].pageCondition, 1);
  // Project title block: points ordered, the text given one line.
  ASSERT_NE(project().titleBlock, nullptr);
  EXPECT_EQ(project().titleBlock->height, 150);
  ASSERT_EQ(project().titleBlock->elementCount(), 1u);
  const GraphElement& titleText = project().titleBlock->elements[0];
  EXPECT_EQ(titleText.kind, ElementKind::Text);
  EXPECT_EQ(titleText.x1, 100);
  EXPECT_EQ(titleText.x2, 500);
  EXPECT_EQ(titleText.text.lineCount, 1);
  EXPECT_EQ(titleText.text.fixedSize, 0);
  EXPECT_EQ(project().titleBlock->textBlockLength(), 4);
  // Installation: font sizes as the old format knew them.
  EXPECT_EQ(installation().objectId, kOldInstallationId);
  EXPECT_EQ(installation().valueFontSize, 9);
  EXPECT_EQ(installation().connectionFontSize, 6);
  EXPECT_EQ(installation().pathDescriptionFontSize, 10);
  EXPECT_EQ(installation().pathFlags, 0);
  const Schienendefinition& busbar = *installation().busbars;
  EXPECT_EQ(busbar.objectId, kOldBusbarId);
  EXPECT_STREQ(busbar.abbreviation.c_str(), "L+K");
  EXPECT_EQ(busbar.withArrows, 0);
  EXPECT_EQ(busbar.autoEnd, 0);
  // Sheet graphics in the first numbering of kinds; the frame is dropped.
  const std::vector<GraphElement*> elements = graphics();
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0]->kind, ElementKind::Text);
  EXPECT_EQ(elements[0]->flags, 0);
  EXPECT_EQ(elements[0]->text.lineCount, 1);
  EXPECT_EQ(elements[0]->text.fixedSize, 0);
  EXPECT_EQ(elements[2]->kind, ElementKind::Textbox);
  EXPECT_EQ(elements[2]->textBox.fontSize, 12);
  EXPECT_EQ(elements[2]->textBox.angle, 0);
  EXPECT_EQ(elements[2]->textBox.italic, 1);
  EXPECT_EQ(elements[2]->textBox.colour, 10);
  // Connections without points are routed anew.
  ASSERT_NE(sheet().connections, nullptr);
  EXPECT_EQ(sheet().connections->routeState, RouteState::RouteAnew);
  EXPECT_EQ(sheet().connections->wireKey, 11);
}

TEST_F(LegacyProjectTest, StripsTextsAndSheetsOfAVersion6File) {
  OldProjectOptions options;
  options.version = 6;
  // A level count of 9 comes back as levelCount 4 and does not fail the load.
  options.stripLevels = 9;
  options.secondTextNumber = 5;  // past the last text
  ASSERT_TRUE(load(oldProjectFile(options)));
  EXPECT_TRUE(ui.messages().empty());
  const Klemmendefinition& strip = *installation().terminalStrips;
  EXPECT_STREQ(strip.name, "X1");
  EXPECT_STREQ(strip.designation.c_str(), "-X1");
  EXPECT_EQ(strip.titleX, 5);
  EXPECT_EQ(strip.key, 21);
  EXPECT_EQ(strip.terminalCount, 3);
  EXPECT_EQ(strip.levelCount, 4);
  // Both counters stand one past what is in use: the strip has 3 terminals, and its entry is at
  // position 3.
  EXPECT_EQ(strip.nextNumber, 4);
  EXPECT_EQ(strip.nextPosition, 4);
  ASSERT_NE(strip.entries, nullptr);
  EXPECT_EQ(strip.entries->terminalPointId, 0xC2u);
  EXPECT_EQ(strip.entries->position, 3);
  EXPECT_EQ(installation().lastTerminalStripKey, 21);
  EXPECT_EQ(installation().pathFlags, 1);
  // Sheet: the old tail bytes in their present places, a tab, three tables.
  const Blattdefinition& s = sheet();
  EXPECT_EQ(s.objectId, kOldSheetId);
  EXPECT_EQ(s.currentPathCount, 12);
  EXPECT_EQ(s.descriptionLines, 0);
  EXPECT_EQ(s.createdDate, 46000.0);
  EXPECT_EQ(s.changedDate, 46001.0);
  // Comparing the whole set makes a stray flag fail the test just as a missing one does. HasTab
  // goes with the single tab counted below.
  EXPECT_EQ(s.flags, SheetFlag::Portrait | SheetFlag::HasTab | SheetFlag::ReferencesCurrent);
  EXPECT_EQ(static_cast<std::int64_t>(s.kindOption), 3);
  EXPECT_EQ(tabs.TabCount(), 1);
  // Texts from the table with running numbers; one past the end gets none.
  const std::vector<GraphElement*> elements = graphics();
  ASSERT_EQ(elements.size(), 4u);
  ASSERT_NE(elements[0]->ownText, nullptr);
  EXPECT_STREQ(elements[0]->ownText.get(), "Erster");
  EXPECT_EQ(elements[0]->text.textNumber, 1);
  EXPECT_EQ(elements[0]->text.lineCount, 1);
  EXPECT_EQ(elements[0]->text.fixedSize, 1);
  // The table has no text 5, so ownText stays null and the load still succeeds. The textNumber is
  // the running number 2, not the stored 5.
  EXPECT_EQ(elements[1]->ownText, nullptr);
  EXPECT_EQ(elements[1]->text.textNumber, 2);
  EXPECT_EQ(elements[2]->textBox.angle, 90);
  ASSERT_NE(elements[2]->lines, nullptr);
  ASSERT_EQ(elements[2]->lines->count(), 2u);
  EXPECT_EQ((*elements[2]->lines)[1], "Zeile 2");
  ASSERT_NE(elements[2]->font, nullptr);
  EXPECT_EQ(elements[2]->font->name, "Arial");
  EXPECT_EQ(elements[3]->kind, ElementKind::Tabelle);
  ASSERT_NE(elements[3]->tableData, nullptr);
  // The view is given its length because the cells are separated by zero bytes; built from a plain
  // C string it would hold only the A.
  EXPECT_EQ(elements[3]->tableData->cells.view(), std::string_view("A\0B\0", 4));
  EXPECT_EQ(elements[3]->tableData->lastWord, 1);
  // Placed symbol with its texts, alternative text and owner.
  const SymbolListendefinition& placed = *s.placedSymbols;
  EXPECT_EQ(placed.objectId, kOldPlacedSymbolId);
  EXPECT_EQ(placed.symbolId, kOldSymbolWithDrawing);
  EXPECT_STREQ(placed.title.c_str(), "K1");
  EXPECT_STREQ(placed.value.c_str(), "24V");
  EXPECT_EQ(placed.titleAlignment, 1);
  EXPECT_EQ(placed.valueAlignment, 2);
  EXPECT_EQ(placed.fuseOverview, 0);
  EXPECT_EQ(placed.indexCorrection, 1);  // cleared for version 7 only
  ASSERT_NE(placed.altTexts, nullptr);
  EXPECT_STREQ(placed.altTexts->text.c_str(), "Aus");
  ASSERT_NE(placed.owner, nullptr);
  EXPECT_EQ(placed.owner->sheetId, 0x52u);
  // Sheet objects: the busbar point rearranged, the terminal point's position.
  const Blattobjekt& busbarPoint = *s.sheetObjects;
  EXPECT_EQ(busbarPoint.type, SheetObjectType::BusbarPoint);
  EXPECT_STREQ(busbarPoint.label.c_str(), "%O");
  EXPECT_EQ(busbarPoint.labelY, -40);
  EXPECT_EQ(busbarPoint.labelAlignment, 1);
  EXPECT_EQ(busbarPoint.busbar.busbarId, 333u);
  EXPECT_EQ(busbarPoint.busbar.positioning, 1);
  const Blattobjekt& terminal = *busbarPoint.next;
  EXPECT_EQ(terminal.terminal.stripKey, 21);
  EXPECT_EQ(terminal.terminal.position, 3);
}

// The default options describe a version 9 file, whose stored values are kept: the first sheet
// text has lineCount 5, where the version 6 file gives 1. The default second text number exists in
// the table, so that element gets "Zweiter" here.
TEST_F(LegacyProjectTest, Version9FileKeepsItsSpacingAndReadsComponentsAndPictures) {
  ASSERT_TRUE(load(oldProjectFile(OldProjectOptions())));
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(project().busbarRowSpacing, 40);
  EXPECT_EQ(project().keyCounter, 50);
  ASSERT_NE(project().components, nullptr);
  EXPECT_STREQ(project().components->name, "Schuetz");
  ASSERT_NE(project().pictures, nullptr);
  EXPECT_EQ(project().pictures->number, 31);
  EXPECT_NE(project().pictures->picture, nullptr);
  EXPECT_NE(tree.GetZweig(31, nullptr), nullptr);
  const GraphElement& titleText = project().titleBlock->elements[0];
  EXPECT_EQ(titleText.text.lineCount, 3);  // stored from version 7 on
  EXPECT_EQ(titleText.text.fixedSize, 9);
  const std::vector<GraphElement*> elements = graphics();
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_STREQ(elements[0]->ownText.get(), "Erster");
  EXPECT_STREQ(elements[1]->ownText.get(), "Zweiter");
  EXPECT_EQ(elements[0]->text.lineCount, 5);
  EXPECT_EQ(window.statusTexts.back(), "2:Projekt wird bearbeitet");
}

// Wrong: every text element looked its text up from the start of the table,
// so a sheet of many texts behind a long first text took minutes to load
// (40,000 elements behind 3 MB: 85 s). Right: one pass over the table.
TEST_F(LegacyProjectTest, ManyTextsBehindALongOneLoadAtOnce) {
  OldProjectOptions options;
  options.moreTexts = 40000;
  // Passing 3 MB for each of 40,000 elements would walk about 120 GB, while a single pass covers a
  // few megabytes. The limit of 10 seconds below leaves room for a slow machine and still catches
  // the repeated search.
  options.firstTextPadding = 3'000'000;
  const Bytes file = oldProjectFile(options);
  // The file is built before the clock starts, so the time of the builder does not count.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(load(file));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(10));
  const std::vector<GraphElement*> elements = graphics();
  ASSERT_EQ(elements.size(), 4u + 40000u);
  // "Erster" has 6 characters and the padding adds 3,000,000, so the exact length shows that the
  // long text was not cut.
  EXPECT_EQ(std::strlen(elements[0]->ownText.get()), 6u + 3'000'000u);
  // Starts behind the long text at index 0 and skips the text box and the table by their kind. The
  // assertions stop at the first wrong element, which avoids thousands of repeated failures.
  for (std::size_t index = 1; index < elements.size(); ++index) {
    if (elements[index]->kind != ElementKind::Text) continue;
    ASSERT_NE(elements[index]->ownText, nullptr) << index;
    ASSERT_STREQ(elements[index]->ownText.get(), "Zweiter") << index;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Wrong: texts shared by many elements, each element taking its own copy,
// ran out of memory with an exception that ended the load mid-way and left
// the program's start stuck. Right: the load fails as a damaged file does.
// (The address space is limited in a child process; the sanitizer build
// needs it unlimited.)
TEST_F(LegacyProjectTest, TextsTooLargeForMemoryFailTheLoad) {
  OldProjectOptions options;
  options.moreTexts = 600;
  // Text 1 is the padded one, so 600 copies of about 1 MB need some 600 MB, far above the limit of
  // 2^28 bytes (268,435,456) set below.
  options.moreTextNumber = 1;
  options.firstTextPadding = 1'000'000;
  const Bytes bytes = oldProjectFile(options);
  // The exit code carries the result, since failed expectations in the child would not reach the
  // parent. It is 0 only if the load returned false and the first message begins with the load
  // error. _Exit ends the child without running destructors or exit handlers under the tight
  // limit.
  EXPECT_EXIT(
      {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = std::size_t{1} << 28;
        setrlimit(RLIMIT_AS, &limit);
        const bool loaded = load(bytes);
        const bool told = !ui.messages().empty() && ui.messages().front().text.rfind("Fehler beim laden", 0) == 0;
        std::_Exit(!loaded && told ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST_F(LegacyProjectTest, ADamagedFileFailsWithTheLoadMessage) {
  OldProjectOptions options;
  // The bad marker comes after the record of the sheet itself, which is why the objectId of the
  // sheet can still be checked below.
  options.sheetPartsMarker = 12;
  EXPECT_FALSE(load(oldProjectFile(options)));
  // One failure must give exactly one message, however deep in the file it was found.
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Fehler beim laden der Projekt-Daten");
  EXPECT_EQ(ui.messages()[0].caption, "Achtung Fehler!");
  EXPECT_EQ(ui.messages()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(window.statusTexts.back(), "2:Fehlerhaftes Projekt");
  // What was read before the damage stays.
  ASSERT_NE(editor.project, nullptr);
  EXPECT_EQ(sheet().objectId, kOldSheetId);
  EXPECT_EQ(editor.shownProject, editor.project.get());
}

TEST_F(LegacyProjectTest, CountsBeyondTheFileAndEveryTruncationFail) {
  Bytes huge = oldProjectFile(OldProjectOptions());
  // The count is stored with its low byte first, so FF FF FF 7F is the largest positive 32-bit
  // value. The first 4 in the index skips the bytes in front of the body, the second leads to the
  // count within it.
  huge[4 + 4] = 0xFF;  // wire types: 0x7FFFFFFF
  huge[4 + 5] = 0xFF;
  huge[4 + 6] = 0xFF;
  huge[4 + 7] = 0x7F;
  EXPECT_FALSE(load(huge));
  for (int version : {5, 6, 9}) {
    OldProjectOptions options;
    options.version = version;
    const Bytes whole = oldProjectFile(options);
    // The body is a view into the whole file without its first four bytes; the version is passed
    // separately instead. It owns nothing, so the file has to stay alive through the loop.
    const std::span<const std::uint8_t> body(whole.data() + 4, whole.size() - 4);
    // The uncut body must load first. Otherwise the failures below could come from a badly built
    // file and would prove nothing about the cuts.
    EXPECT_TRUE(editor.ReadLegacyProject(body, version));
    // Tries each length from 0 up to one byte short of the whole, so a cut falls inside every
    // field and also exactly between fields.
    for (std::size_t size = 0; size < body.size(); ++size) {
      ASSERT_FALSE(editor.ReadLegacyProject(body.first(size), version)) << version << " cut at " << size;
    }
  }
  // Releases what the last direct read left in the editor.
  editor.FreeProject(&editor.project);
}

}  // namespace
}  // namespace kd::test
