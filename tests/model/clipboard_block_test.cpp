// The private clipboard block: golden blocks byte for byte, a full round
// trip (a block read back and written again is the same block), and the
// bounded reader over damaged blocks: every fault is flagged, nothing is
// read outside the block (the sanitizer build checks), fixed names come out
// NUL-terminated and what was read before a fault is kept.
#include "model/clipboard_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/record_factories.h"
#include "model/text_field.h"

namespace kd {
namespace {

// Copies the bytes instead of casting the pointer, since texts of odd length leave later fields
// unaligned. The offset is not checked, so it must be known to lie inside the block.
std::uint32_t wordAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

std::uint64_t idAt(const std::vector<std::uint8_t>& block, std::size_t offset) {
  std::uint64_t value = 0;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

void putWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint32_t value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

// Adds a check of the size calculation against the bytes really produced. A mismatch is not fatal,
// so the caller still gets the block.
std::vector<std::uint8_t> written(const ClipboardSelection& selection) {
  std::vector<std::uint8_t> block = WriteClipboardBlock(selection);
  EXPECT_EQ(block.size(), ClipboardBlockSize(selection));
  return block;
}

// A block read back and written again.
std::vector<std::uint8_t> rewritten(const std::vector<std::uint8_t>& block) {
  // `content` owns the records and the new selection borrows their addresses, so `content` has to
  // live until the final write has returned.
  ClipboardContent content = ReadClipboardBlock(block);
  EXPECT_FALSE(content.error);
  ClipboardSelection again;
  for (const auto& record : content.symbols) again.symbols.push_back(record.get());
  for (const auto& record : content.components) again.components.push_back(record.get());
  for (const auto& record : content.busbars) again.busbars.push_back(record.get());
  for (const auto& record : content.placedSymbols) again.placedSymbols.push_back(record.get());
  for (const auto& record : content.graphics) again.graphics.push_back(record.get());
  for (const auto& record : content.connections) again.connections.push_back(record.get());
  for (const auto& record : content.sheetObjects) again.sheetObjects.push_back(record.get());
  return WriteClipboardBlock(again);
}

// One placed symbol of a definition without a drawing: no texts, lists,
// location or IDs.
struct PlainSymbol {
  // The selection holds addresses of this object's own members, so a copy of the fixture would
  // still point into the first one.
  PlainSymbol() {
    definition.objectId = 0x1111222233334444ull;
    CopyFixedText("Schuetz", definition.name);
    placed.objectId = 0x5555666677778888ull;
    placed.symbolId = definition.objectId;
    selection.symbols.push_back(&definition);
    selection.placedSymbols.push_back(&placed);
  }
  Symboldefinition definition;
  SymbolListendefinition placed;
  ClipboardSelection selection;
};

TEST(ClipboardBlock, GoldenPlacedSymbolBlock) {
  PlainSymbol fixture;
  const std::vector<std::uint8_t> block = written(fixture.selection);
  // 392 is 28 bytes of header, 4 + 136 + 4 for the definition (tag, image, end offset) and 4 + 208
  // + 4 + 4 for the placed symbol (tag, image, location length, ID count). A shorter block must
  // stop the test here, before the fixed offsets read past its end.
  ASSERT_EQ(block.size(), 392U);
  const std::uint32_t header[7] = {1, 0, 1, 0, 0, 0, 0};
  for (int index = 0; index < 7; ++index) EXPECT_EQ(wordAt(block, 4 * index), header[index]) << index;
  EXPECT_EQ(wordAt(block, 28), kClipboardRecordTag);
  // The single bytes fix the byte order in the block; the word comparison alone would pass with
  // any order that the writer and `wordAt` share.
  EXPECT_EQ(block[28], 0x99);
  EXPECT_EQ(std::string(block.begin() + 29, block.begin() + 32), "DAT");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 32)), "Schuetz");
  EXPECT_EQ(wordAt(block, 32 + 116), 0U);  // no drawing
  // The end offset counts from the start of the block, not of the record. With no drawing behind
  // it, it names the byte after itself, 168 + 4 = 172, where the next tag stands.
  EXPECT_EQ(wordAt(block, 168), 172U);     // end offset
  EXPECT_EQ(wordAt(block, 172), kClipboardRecordTag);
  EXPECT_EQ(idAt(block, 172 + 4 + 96), fixture.placed.objectId);
  EXPECT_EQ(idAt(block, 172 + 4 + 104), fixture.definition.objectId);
  EXPECT_EQ(wordAt(block, 384), 0U);  // location length
  EXPECT_EQ(wordAt(block, 388), 0U);  // ID count

  // The title adds 3 bytes, two characters and a NUL that its length word does not count. They
  // follow the 208-byte image at 176 + 208 = 384 and push the location length and ID count back.
  SetTextField(&fixture.placed.title, "K1");
  const std::vector<std::uint8_t> titled = written(fixture.selection);
  ASSERT_EQ(titled.size(), 395U);
  EXPECT_EQ(wordAt(titled, 176 + 160), 2U);  // title length
  EXPECT_EQ(wordAt(titled, 176 + 164), 1U);  // title presence
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(titled.data() + 384)), "K1");
}

TEST(ClipboardBlock, GoldenGraphicElementBlocks) {
  GraphElement line;
  line.kind = ElementKind::Linie;
  ClipboardSelection lines;
  lines.graphics.push_back(&line);
  const std::vector<std::uint8_t> lineBlock = written(lines);
  // A plain line takes 28 + 4 + 80 = 112 bytes for header, tag and element image, with nothing
  // behind. Its kind byte is at 60 in the image, so at 32 + 60 = 92 in the block.
  ASSERT_EQ(lineBlock.size(), 112U);
  EXPECT_EQ(wordAt(lineBlock, 12), 1U);
  EXPECT_EQ(lineBlock[92], 1);

  GraphElement text;
  text.kind = ElementKind::Text;
  text.ownText = std::make_unique<char[]>(5);
  std::memcpy(text.ownText.get(), "Text", 5);
  ClipboardSelection texts;
  texts.graphics.push_back(&text);
  const std::vector<std::uint8_t> textBlock = written(texts);
  // Unlike the title above, an element's own text is stored without its NUL: the five-byte buffer
  // becomes a length word of 4 and four characters, 112 + 4 + 4 = 120.
  ASSERT_EQ(textBlock.size(), 120U);
  EXPECT_EQ(wordAt(textBlock, 112), 4U);
  EXPECT_EQ(std::string(textBlock.begin() + 116, textBlock.end()), "Text");
}

// A selection with every part of the layout: a definition with a drawing
// and all its lists, a component, a busbar, a placed symbol with every text
// and list, the three graphic kinds with data, a connection with route and
// label, a terminal point, a busbar point and a labelled marker.
class RichSelection {
 public:
  RichSelection() {
    definition.objectId = 0x10;
    CopyFixedText("Relais", definition.name);
    definition.libraryGroupId = 0x0000000700000009ll;
    definition.changeDate = 46000.25;
    definition.favourite = 1;
    auto drawing = std::make_unique<GraphDaten>();
    drawing->field0 = 3;
    GraphElement box;
    box.kind = ElementKind::Viereck;
    box.x2 = 40;
    drawing->elements.push_back(std::move(box));
    GraphElement pin;
    pin.kind = ElementKind::Kontakt;
    pin.contact.pinNumber = 1;
    drawing->elements.push_back(std::move(pin));
    // `sizeof` counts the literal's closing NUL, so the text block gets 6 bytes, "A1" and "A2"
    // each with a terminator. A string function would have stopped after the first text.
    const char texts[] = "A1\0A2";
    drawing->textBlock.assign(texts, texts + sizeof texts);
    const char pages[] = "Seite 1";
    drawing->pageNames.assign(pages, pages + sizeof pages);
    auto* pen = new Stiftdefinition;
    CopyFixedText("Dick", pen->name);
    pen->key = 4;
    drawing->pens = pen;
    auto* secondPen = new Stiftdefinition;
    secondPen->key = 5;
    pen->next = secondPen;
    AddAltText(&drawing->altTexts, 1, "Ein", 2);
    AddAltText(&drawing->altTexts, 1, "Aus", 3);
    AddOption(&drawing->options, "Hilfskontakt");
    AddParameter(&drawing->parameters, "Spannung", "24 V");
    definition.drawing = std::move(drawing);

    component.objectId = 0x20;
    CopyFixedText("Schuetz 3RT", component.name);
    component.favourite = 1;
    busbar.objectId = 0x30;
    CopyFixedText("L1", busbar.name);
    SetTextField(&busbar.abbreviation, "L+");

    placed.objectId = 0x40;
    placed.symbolId = definition.objectId;
    placed.x = 300;
    placed.selected = 1;
    SetTextField(&placed.title, "K1");
    SetTextField(&placed.value, "230 V");
    AddAltText(&placed.altTexts, 1, "Ein", 2);
    AddParameterwert(&placed.parameterValues, 1, "24 V");
    AddParameterwert(&placed.parameterValues, 2, "");
    placed.function = std::make_unique<TextField>();
    SetTextField(placed.function.get(), "=A1+S1");
    AddIdListEntry(&placed.idLinks, component.objectId);
    // No record in the selection has the ID 0x99. The round trip expects two links all the same,
    // so the reader must not drop one whose target is absent.
    AddIdListEntry(&placed.idLinks, 0x99);

    text.kind = ElementKind::Text;
    text.ownText = std::make_unique<char[]>(4);
    std::memcpy(text.ownText.get(), "Hal", 4);
    textBox.kind = ElementKind::Textbox;
    textBox.lines = std::make_unique<StringList>("erste\r\nzweite");
    textBox.font = std::make_unique<Schriftdefinition>(Schriftdefinition{"Arial"});
    table.kind = ElementKind::Tabelle;
    table.tableData = std::make_unique<TableData>();
    const char cells[] = "a\0b\0c";
    table.tableData->cells.text = std::make_unique<char[]>(sizeof cells);
    std::memcpy(table.tableData->cells.text.get(), cells, sizeof cells);
    table.tableData->cells.length = sizeof cells - 1;
    table.tableData->words[2] = 7;
    // This table gets no table data, and that has to come back as null rather than as an empty
    // object.
    emptyTable.kind = ElementKind::Tabelle;

    wire.objectId = 0x50;
    wire.end1Kind = EndKind::Pin;
    wire.end1Target = placed.objectId;
    wire.routeState = RouteState::RoutedByHand;
    wire.selected = 1;
    for (std::int32_t x : {100, 200, 300}) {
      auto* point = new Verbindungspunkt;
      point->x = x;
      point->y = x / 2;
      // Each point goes in front of the one before, so the finished list runs backwards: (300,
      // 150), (200, 100), (100, 50).
      point->next = wire.routePoints;
      wire.routePoints = point;
    }
    NewBezeichnung(&wire.label);
    wire.label->anchorX = 120;
    wire.label->text = std::make_unique<char[]>(4);
    std::memcpy(wire.label->text.get(), "%O1", 4);
    wire.label->textLength = 3;

    terminal.objectId = 0x60;
    terminal.type = SheetObjectType::TerminalPoint;
    terminal.terminal.stripKey = 2;
    SetTextField(&terminal.label, "%O%B.%C");
    terminal.function = std::make_unique<TextField>();
    SetTextField(terminal.function.get(), "Einspeisung");
    AddIdListEntry(&terminal.idLinks, component.objectId);
    busbarPoint.objectId = 0x70;
    busbarPoint.type = SheetObjectType::BusbarPoint;
    busbarPoint.busbar.busbarId = busbar.objectId;
    busbarPoint.busbar.previousSheetNumber = 0x0100;
    marker.objectId = 0x80;
    marker.type = SheetObjectType::CrossReference;
    SetTextField(&marker.label, "%O");

    selection.symbols = {&definition};
    selection.components = {&component};
    selection.busbars = {&busbar};
    selection.placedSymbols = {&placed};
    // The order matters, because the round-trip test picks the graphics by index: 0 text, 1 text
    // box, 2 table, 3 table without data.
    selection.graphics = {&text, &textBox, &table, &emptyTable};
    selection.connections = {&wire};
    selection.sheetObjects = {&terminal, &busbarPoint, &marker};
  }

  Symboldefinition definition;
  Bauteildefinition component;
  Schienendefinition busbar;
  SymbolListendefinition placed;
  GraphElement text, textBox, table, emptyTable;
  Verbindungsdefinition wire;
  Blattobjekt terminal, busbarPoint, marker;
  ClipboardSelection selection;
};

TEST(ClipboardBlock, EveryPartReadsBackAndWritesTheSameBlock) {
  RichSelection rich;
  const std::vector<std::uint8_t> block = written(rich.selection);
  // Equal bytes alone would not reveal a field that the writer leaves out, since both blocks would
  // lack it. The checks below therefore compare single fields with what the fixture set.
  EXPECT_EQ(rewritten(block), block);

  const ClipboardContent content = ReadClipboardBlock(block);
  ASSERT_FALSE(content.error);
  ASSERT_EQ(content.symbols.size(), 1U);
  const GraphDaten& drawing = *content.symbols[0]->drawing;
  EXPECT_EQ(drawing.elements.size(), 2U);
  EXPECT_EQ(drawing.textBlock, rich.definition.drawing->textBlock);
  EXPECT_EQ(listLength(drawing.pens), 2);
  EXPECT_STREQ(drawing.altTexts->next->text.c_str(), "Aus");
  EXPECT_STREQ(drawing.options->text.c_str(), "Hilfskontakt");
  EXPECT_EQ(drawing.options->mask, rich.definition.drawing->options->mask);
  EXPECT_STREQ(drawing.parameters->secondText.c_str(), "24 V");
  EXPECT_EQ(content.symbols[0]->favourite, 1);
  EXPECT_STREQ(content.busbars[0]->abbreviation.c_str(), "L+");
  const SymbolListendefinition& placed = *content.placedSymbols[0];
  EXPECT_STREQ(placed.title.c_str(), "K1");
  EXPECT_STREQ(placed.value.c_str(), "230 V");
  EXPECT_STREQ(placed.function->c_str(), "=A1+S1");
  EXPECT_EQ(listLength(placed.idLinks), 2);
  EXPECT_EQ(placed.owner, nullptr);
  // The cells contain NULs, so the length has to show that all of them came back; taken as a C
  // string the text would end after "a".
  EXPECT_EQ(content.graphics[2]->tableData->cells.length, 5);
  EXPECT_EQ(content.graphics[2]->tableData->words[2], 7);
  EXPECT_EQ(content.graphics[3]->tableData, nullptr);
  EXPECT_EQ((*content.graphics[1]->lines)[1], "zweite");
  EXPECT_EQ(content.graphics[1]->font->name, "Arial");
  EXPECT_EQ(listLength(content.connections[0]->routePoints), 3);
  EXPECT_EQ(content.connections[0]->label->textLength, 3);
  EXPECT_STREQ(content.sheetObjects[0]->function->c_str(), "Einspeisung");
  EXPECT_EQ(content.sheetObjects[1]->busbar.previousSheetNumber, 0x0100);
}

// The block's byte positions of the rich selection that the damage table
// below writes into.
struct Positions {
  std::size_t symbolEnd;     // end-offset word of the symbol record
  std::size_t elementCount;  // element count of its drawing
  std::size_t componentTag;
  std::size_t busbarText;  // text length of the busbar image
};

// The symbol is the first record, which fixes two positions: 28 + 4 + 136 = 168 and 168 + 4 + 8 =
// 180. Its drawing varies in length, so the component is found through the end offset stored at
// 168.
Positions positionsOf(const std::vector<std::uint8_t>& block) {
  Positions at{};
  at.symbolEnd = 28 + 4 + 136;
  at.elementCount = at.symbolEnd + 4 + 8;
  at.componentTag = wordAt(block, at.symbolEnd);
  // Steps over the component's tag (4) and image (248) and the busbar's tag (4), then 76 bytes
  // into the busbar image. This holds as long as the selection has exactly one component and a
  // busbar comes right after it.
  at.busbarText = at.componentTag + 4 + 248 + 4 + 76;
  return at;
}

TEST(ClipboardBlock, DamagedBlocksAreFlaggedAndReadNoFurther) {
  RichSelection rich;
  const std::vector<std::uint8_t> good = written(rich.selection);
  const Positions at = positionsOf(good);
  // If the symbol's layout changed, the computed positions would be off and the table would damage
  // unrelated bytes. Finding a tag here rules that out first.
  ASSERT_EQ(wordAt(good, at.componentTag), kClipboardRecordTag);
  struct Damage {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    // The symbols that were complete before the fault: 0 if the damage lies in the symbol record,
    // 1 if it comes later. A symbol whose drawing cannot be read is not kept in part.
    std::size_t symbolsKept;
  };
  // Each entry changes one word. One end offset is a single byte past the block, the other, 100,
  // lies before its own position 168. 0xFFFFFFFF is -1 as a signed length, and 0x01000000 elements
  // of 80 bytes would need 1,342,177,280 bytes.
  const Damage damages[] = {
      {"wrong first tag", 28, 0x54414498u, 0},
      {"count larger than the data", 20, 4, 1},
      {"text length beyond the block", at.busbarText, 0x7FFFFFF0u, 1},
      {"negative text length", at.busbarText, 0xFFFFFFFFu, 1},
      {"end offset outside the block", at.symbolEnd, static_cast<std::uint32_t>(good.size() + 1), 0},
      {"end offset behind the position", at.symbolEnd, 100, 0},
      {"element count x 80 beyond the block", at.elementCount, 0x01000000u, 0},
      {"component record with a wrong tag", at.componentTag, 0, 1},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<std::uint8_t> block = good;
    putWord(block, damage.offset, damage.value);
    const ClipboardContent content = ReadClipboardBlock(block);
    EXPECT_TRUE(content.error);
    EXPECT_EQ(content.symbols.size(), damage.symbolsKept);
  }
  EXPECT_TRUE(ReadClipboardBlock({}).error);
  // A block cut anywhere, also in the middle of a record.
  for (std::size_t length = 0; length < good.size(); ++length) {
    // The shortened block gets a vector of its own, so a read past the cut leaves the allocation
    // and the sanitizer build reports it. Even one missing byte must be an error.
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_TRUE(ReadClipboardBlock(cut).error) << length;
  }
}

TEST(ClipboardBlock, RandomBytesNeverCrashTheReader) {
  std::mt19937 random(4711);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(random() % 600));
    for (std::uint8_t& byte : block) byte = static_cast<std::uint8_t>(random());
    // Small counts, so that the sections are really entered.
    for (std::size_t offset = 0; offset + 4 <= 28 && offset + 4 <= block.size(); offset += 4) {
      putWord(block, offset, static_cast<std::uint32_t>(random() % 3));
    }
    // A random word would hardly ever match the tag, and reading would end at the first record.
    // The result is not checked, as random bytes may happen to form a valid block.
    if (block.size() >= 32) putWord(block, 28, kClipboardRecordTag);
    (void)ReadClipboardBlock(block);
  }
}

TEST(ClipboardBlock, FixedNamesComeOutTerminatedAndEarlierRecordsStay) {
  PlainSymbol fixture;
  std::memset(fixture.definition.name, 'X', sizeof fixture.definition.name);
  std::memset(fixture.placed.name, 'Y', sizeof fixture.placed.name);
  std::vector<std::uint8_t> block = written(fixture.selection);
  // A second placed symbol the block does not hold.
  putWord(block, 8, 2);
  // The header now promises two placed symbols, but the data ends after the first. The fault is
  // met at the second, so the definition and the first placed symbol must still be there.
  const ClipboardContent content = ReadClipboardBlock(block);
  EXPECT_TRUE(content.error);
  ASSERT_EQ(content.symbols.size(), 1U);
  ASSERT_EQ(content.placedSymbols.size(), 1U);
  // Both names were filled to their last byte without a NUL. The reader gives up that last byte
  // for the terminator, which leaves 39 characters.
  EXPECT_EQ(std::strlen(content.symbols[0]->name), 39U);
  EXPECT_EQ(std::strlen(content.placedSymbols[0]->name), 39U);
}

// The fuzz seeds are whole blocks that reach every section, so that the
// replay's variants start from the deep paths.
TEST(ClipboardBlock, StoredFuzzSeedsAreWholeBlocks) {
  const std::filesystem::path corpus = std::filesystem::path(KORDALA_FIXTURES) / "../fuzz/corpus/clipboard_block";
  int seeds = 0;
  // The header type serves as seven running totals over all seeds, so no single seed has to reach
  // every section.
  ClipboardHeader reached;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream stream(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> block((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const ClipboardContent content = ReadClipboardBlock(block);
    EXPECT_FALSE(content.error);
    EXPECT_EQ(rewritten(block), block);
    reached.symbolDefinitions += static_cast<std::uint32_t>(content.symbols.size());
    reached.componentDefinitions += static_cast<std::uint32_t>(content.components.size());
    reached.busbars += static_cast<std::uint32_t>(content.busbars.size());
    reached.placedSymbols += static_cast<std::uint32_t>(content.placedSymbols.size());
    reached.graphicElements += static_cast<std::uint32_t>(content.graphics.size());
    reached.connections += static_cast<std::uint32_t>(content.connections.size());
    reached.sheetObjects += static_cast<std::uint32_t>(content.sheetObjects.size());
    ++seeds;
  }
  // With an empty directory the loop would check nothing, and this line makes that a failure.
  EXPECT_GE(seeds, 3);
  for (std::uint32_t count :
       {reached.symbolDefinitions, reached.componentDefinitions, reached.busbars, reached.placedSymbols,
        reached.graphicElements, reached.connections, reached.sheetObjects}) {
    EXPECT_GT(count, 0U);
  }
}

}  // namespace
}  // namespace kd
