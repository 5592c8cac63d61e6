/*
 * Checks how records are turned into their stored bytes and back, and how the record tree in
 * memory owns its parts. The storage tests decode a patterned byte image with decodeStored, encode
 * the record again and compare bytes, so a shifted or lost field shows up without naming it.
 * Records with pointer slots get separate tests, because those bytes must come back as zero. The
 * remaining tests cover freeing the tree, cloning an element, and small rules for keys, names and
 * paper formats.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "model/project_records.h"

namespace kd {
namespace {

// A byte image of `size` bytes with a distinct value in every position.
std::vector<std::uint8_t> patternImage(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  // The cast keeps the value modulo 256. Since 7 and 256 share no factor, values repeat only after
  // 256 bytes; seed 1 starts with 1, 8, 15. Two swapped or shifted fields therefore cannot look
  // alike by chance.
  for (std::size_t index = 0; index < size; ++index) bytes[index] = static_cast<std::uint8_t>(seed + index * 7);
  return bytes;
}

// Compares whole images instead of fields, so reserved bytes must survive too. The assertion
// leaves just this helper when decoding fails; the calling test goes on with the next record type,
// and the type name in the message tells which one differed.
template <class Record>
void expectRoundTrip(std::uint8_t seed) {
  const auto image = patternImage(kStoredSize<Record>, seed);
  Record record;
  ASSERT_TRUE(decodeStored(record, image));
  const auto written = encodeStored(record);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), image.begin())) << typeid(Record).name();
}

TEST(StoredRecords, RecordsWithoutPointerSlotsComeBackByteIdentical) {
  // Add a new record type here if it has no pointer slot. Types whose slots are cleared in
  // decoding, such as Blattobjekt or GraphElement, would fail this comparison and are tested
  // separately below.
  expectRoundTrip<Projektdefinition>(1);
  expectRoundTrip<Anlagendefinition>(2);
  expectRoundTrip<Blattdefinition>(3);
  expectRoundTrip<Symboldefinition>(4);
  expectRoundTrip<Bauteildefinition>(5);
  expectRoundTrip<Klemmendefinition>(6);
  expectRoundTrip<Klemmfolgedefinition>(7);
  expectRoundTrip<Schienendefinition>(8);
  expectRoundTrip<Leitungsdefinition>(9);
  expectRoundTrip<Potentialdefinition>(10);
  expectRoundTrip<Stiftdefinition>(11);
  expectRoundTrip<Bilddefinition>(12);
  expectRoundTrip<Platzhaltergruppendefinition>(13);
  expectRoundTrip<Platzhalterdefinition>(14);
  expectRoundTrip<Schriftfelddefinition>(15);
  expectRoundTrip<Alternativtextdefinition>(16);
  expectRoundTrip<Optionsdefinition>(17);
  expectRoundTrip<Parameterdefinition>(18);
  expectRoundTrip<Parameterwertdefinition>(19);
  expectRoundTrip<SymbolListendefinition>(20);
  expectRoundTrip<Verbindungsdefinition>(21);
  expectRoundTrip<Verbindungspunkt>(22);
  expectRoundTrip<Bezeichnungsdefinition>(23);
  expectRoundTrip<Spiegelkontaktdefinition>(24);
  expectRoundTrip<IdListendefinition>(25);
  expectRoundTrip<GraphDaten>(26);
}

TEST(StoredRecords, SheetKeepsUnalignedKindOptionAt129) {
  std::vector<std::uint8_t> image(140, 0);
  const std::uint8_t option[8] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
  // The option covers bytes 129 to 136, an odd start that an ordinary struct layout would pad. A
  // layout with padding would move it and the bytes behind it, and the neighbours at 128 and 137
  // would no longer match.
  std::memcpy(image.data() + 129, option, 8);
  image[128] = 0x05;  // flags just before it
  image[137] = 0x00;  // reserved just after it

  Blattdefinition sheet;
  ASSERT_TRUE(decodeStored(sheet, image));
  const std::int64_t kindOption = sheet.kindOption;  // unaligned: copy, never bind a reference
  // Stored lowest byte first, so 0x88 at byte 129 becomes the last byte of the number.
  EXPECT_EQ(kindOption, 0x1122334455667788LL);
  EXPECT_EQ(sheet.flags, 0x05);
  const auto written = encodeStored(sheet);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), image.begin()));
}

TEST(StoredRecords, FieldsLieWhereTheFilesHaveThem) {
  Anlagendefinition installation;
  installation.objectId = 0x0102030405060708ULL;
  installation.paperWidth = 2100;
  installation.pathDescriptionFontSize = 9;
  const auto bytes = encodeStored(installation);
  // The ID takes bytes 136 to 143, lowest byte first: the 08 at the end of the number comes at 136
  // and the leading 01 at 143.
  EXPECT_EQ(bytes[136], 0x08);
  EXPECT_EQ(bytes[143], 0x01);
  EXPECT_EQ(bytes[152], 0x34);  // 2100 = 0x0834, little-endian
  EXPECT_EQ(bytes[153], 0x08);
  EXPECT_EQ(bytes[200], 9);

  SymbolListendefinition placed;
  placed.scale = 1.0f;
  const auto placedBytes = encodeStored(placed);
  // 1.0f is 0x3F800000 in IEEE 754; stored lowest byte first, it fills bytes 76 to 79.
  const std::array<std::uint8_t, 4> one = {0x00, 0x00, 0x80, 0x3F};
  EXPECT_TRUE(std::equal(one.begin(), one.end(), placedBytes.begin() + 76));
}

TEST(StoredRecords, DecodeRefusesShortImages) {
  Blattdefinition sheet;
  sheet.number = 256;
  // One byte less than a stored sheet's 140. The 0xFF filling would show if decoding copied a part
  // before noticing the length; a refused image must leave the record as it was, here with number
  // 256.
  std::vector<std::uint8_t> image(139, 0xFF);
  EXPECT_FALSE(decodeStored(sheet, image));
  EXPECT_EQ(sheet.number, 256u);
}

TEST(StoredRecords, TerminalPointPointerSlotsAreIgnored) {
  auto image = patternImage(64, 40);
  // Byte 20 is the object's type and decides how the bytes from 48 on are treated, so it has to be
  // in the image before decoding.
  image[20] = SheetObjectType::TerminalPoint;
  Blattobjekt object;
  ASSERT_TRUE(decodeStored(object, image));
  // The pattern put non-zero bytes into both slots. They must not be taken for pointers: the slots
  // read as zero and the owned members stay null until they are filled separately.
  EXPECT_EQ(object.terminal.idLinksSlot, 0u);
  EXPECT_EQ(object.terminal.functionSlot, 0u);
  EXPECT_EQ(object.idLinks, nullptr);
  EXPECT_EQ(object.function, nullptr);
  EXPECT_FALSE(object.label.hasText());
  EXPECT_EQ(object.next, nullptr);

  const auto written = encodeStored(object);
  // Bytes 48 to 55 are the two four-byte slots and come back as zero; the bytes on either side
  // must equal the image.
  for (std::size_t offset = 48; offset < 56; ++offset) EXPECT_EQ(written[offset], 0) << offset;
  EXPECT_TRUE(std::equal(written.begin(), written.begin() + 48, image.begin()));
  EXPECT_TRUE(std::equal(written.begin() + 56, written.end(), image.begin() + 56));
}

TEST(StoredRecords, BusbarPointKeepsItsContinuationReferences) {
  // Bytes 48 to 63 are pointer slots only for terminal points and contact
  // mirrors; a busbar point keeps its sheet and path references there.
  auto image = patternImage(64, 90);
  image[20] = SheetObjectType::BusbarPoint;
  Blattobjekt object;
  ASSERT_TRUE(decodeStored(object, image));
  const auto written = encodeStored(object);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), image.begin()));
}

TEST(StoredRecords, ContactMirrorRowSlotIsIgnored) {
  auto image = patternImage(64, 60);
  image[20] = SheetObjectType::ContactMirror;
  Blattobjekt object;
  ASSERT_TRUE(decodeStored(object, image));
  // A contact mirror has its slot at bytes 60 to 63, not at 48 to 55 as a terminal point has, so
  // clearing has to depend on the type.
  EXPECT_EQ(object.mirror.rowsSlot, 0u);
  EXPECT_EQ(object.contactRows, nullptr);
  const auto written = encodeStored(object);
  for (std::size_t offset = 60; offset < 64; ++offset) EXPECT_EQ(written[offset], 0) << offset;
}

TEST(StoredRecords, PathDescriptionTextSlotIsIgnored) {
  auto image = patternImage(12, 3);
  Pfadbeschreibungsdefinition description;
  ASSERT_TRUE(decodeStored(description, image));
  EXPECT_EQ(description.textSlot, 0u);
  EXPECT_EQ(description.text, nullptr);
  const auto written = encodeStored(description);
  // Of the twelve bytes the first eight are content and the last four the text slot. The combined
  // value below is zero only if each of the four bytes is zero.
  EXPECT_TRUE(std::equal(written.begin(), written.begin() + 8, image.begin()));
  EXPECT_EQ(written[8] | written[9] | written[10] | written[11], 0);
}

TEST(StoredRecords, GraphElementSlotsAreClearedByKind) {
  // A kind with the start offsets of its pointer slots, each four bytes long. An empty list means
  // that the whole element must come back unchanged.
  struct Case {
    std::uint8_t kind;
    std::vector<std::size_t> slotOffsets;
  };
  const Case cases[] = {
      {ElementKind::Text, {44}},        {ElementKind::Titelposition, {44}}, {ElementKind::Textbox, {36, 40}},
      {ElementKind::Tabelle, {40, 44}}, {ElementKind::Linie, {}},           {ElementKind::Bild, {}},
  };
  for (const Case& item : cases) {
    auto image = patternImage(80, item.kind);
    // Byte 60 holds the kind. The pattern would leave some other value there, and decoding would
    // then clear the wrong slots.
    image[60] = item.kind;
    GraphElement element;
    ASSERT_TRUE(decodeStored(element, image));
    const auto written = encodeStored(element);
    for (std::size_t offset = 0; offset < 80; ++offset) {
      bool inSlot = false;
      // For a text box the slots at 36 and 40 make bytes 36 to 43 expected zeros; for a text just
      // 44 to 47 are. Other bytes are expected to match the image.
      for (std::size_t slot : item.slotOffsets) inSlot = inSlot || (offset >= slot && offset < slot + 4);
      EXPECT_EQ(written[offset], inSlot ? 0 : image[offset]) << int(item.kind) << " @" << offset;
    }
  }
}

TEST(Records, NewSheetHasOneEmptyGraphicNode) {
  Blattdefinition sheet;
  // Code that fills a sheet may count on this node being there and write its element straight into
  // it, as the writer tests do.
  ASSERT_NE(sheet.graphics, nullptr);
  EXPECT_EQ(sheet.graphics->element, nullptr);
  EXPECT_EQ(sheet.graphics->next, nullptr);
  EXPECT_EQ(sheet.graphics->previous, nullptr);
}

TEST(Records, ProjectFreesItsWholeTree) {
  // Run under AddressSanitizer: every record built here must be released by
  // the project alone.
  auto project = std::make_unique<Projektdefinition>();
  auto* installation = appendToList(project->installations, new Anlagendefinition);
  auto* sheet = appendToList(installation->sheets, new Blattdefinition);
  // A second pointer to a sheet that the list already owns. Releasing through it as well would
  // free the sheet twice.
  installation->lastSheet = sheet;
  auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
  SetTextField(&placed->title, "K1");
  placed->owner = std::make_unique<ObjectRef>();
  appendToList(placed->idLinks, new IdListendefinition);
  appendToList(placed->altTexts, new Alternativtextdefinition);
  auto* connection = appendToList(sheet->connections, new Verbindungsdefinition);
  connection->label = std::make_unique<Bezeichnungsdefinition>();
  SetTextField(&connection->label->text, "L1", &connection->label->textLength, false);
  appendToList(connection->routePoints, new Verbindungspunkt);
  auto* mirror = appendToList(sheet->sheetObjects, new Blattobjekt);
  mirror->type = SheetObjectType::ContactMirror;
  auto* row = appendToList(mirror->contactRows, new Spiegelkontaktdefinition);
  appendToList(row->texts, new Alternativtextdefinition);
  sheet->graphics->element = std::make_unique<GraphElement>();
  sheet->graphics->element->kind = ElementKind::Textbox;
  sheet->graphics->element->lines = std::make_unique<StringList>("a\r\nb");
  auto* strip = appendToList(installation->terminalStrips, new Klemmendefinition);
  appendToList(strip->entries, new Klemmfolgedefinition);
  auto* symbol = appendToList(project->symbols, new Symboldefinition);
  symbol->drawing = std::make_unique<GraphDaten>();
  symbol->drawing->elements.emplace_back();
  appendToList(symbol->drawing->pens, new Stiftdefinition);
  // The record is put straight into the list head; from here on the group owns it like an appended
  // one.
  appendToList(project->placeholderGroups, new Platzhaltergruppendefinition)->entries = new Platzhalterdefinition;
  project->titleBlock = std::make_unique<Schriftfelddefinition>();
  project->titleBlock->elements.emplace_back();
  EXPECT_EQ(listLength(project->installations), 1);
  // Releases the tree inside the test body. The raw pointers above dangle from here on, so checks
  // on them must come before this line.
  project.reset();
}

TEST(Records, GraphElementCloneCopiesWhatItOwns) {
  GraphElement element;
  element.kind = ElementKind::Tabelle;
  element.table.columns = 3;
  element.tableData = std::make_unique<TableData>();
  // Cells are separated by NULs: the array has 6 bytes with its terminator, while the stored
  // length is 5. The comparison below uses memcmp over all 6, because a string comparison would
  // stop after "a".
  const char cells[] = "a\0b\0c";
  element.tableData->cells.text = std::make_unique<char[]>(sizeof(cells));
  std::memcpy(element.tableData->cells.text.get(), cells, sizeof(cells));
  element.tableData->cells.length = sizeof(cells) - 1;
  element.font = std::make_unique<Schriftdefinition>(Schriftdefinition{"Arial"});

  const GraphElement copy = element.clone();
  EXPECT_EQ(copy.table.columns, 3);
  ASSERT_NE(copy.tableData, nullptr);
  // The buffers must be different ones with equal content; two owners of one buffer would free it
  // twice.
  EXPECT_NE(copy.tableData->cells.text.get(), element.tableData->cells.text.get());
  EXPECT_EQ(std::memcmp(copy.tableData->cells.text.get(), cells, sizeof(cells)), 0);
  EXPECT_EQ(copy.tableData->lastWord, 1);
  EXPECT_EQ(copy.font->name, "Arial");
}

TEST(StoredRecords, ElementArraysComeBackElementByElement) {
  // 190 bytes hold two whole elements of 80; the 30 bytes left over are dropped without failing
  // the rest.
  auto image = patternImage(2 * 80 + 30, 5);  // two elements and a partial one
  image[60] = ElementKind::Linie;
  image[80 + 60] = ElementKind::Text;
  const std::vector<GraphElement> elements = decodeElementArray(image);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].kind, ElementKind::Text);
  EXPECT_EQ(elements[1].text.textSlot, 0u);
  const std::vector<std::uint8_t> written = encodeElementArray(elements);
  ASSERT_EQ(written.size(), 160u);
  EXPECT_TRUE(std::equal(written.begin(), written.begin() + 80, image.begin()));
  // The second element is a text with its slot at 44, so the comparison stops at 80 + 44 = 124,
  // where the cleared bytes begin.
  EXPECT_TRUE(std::equal(written.begin() + 80, written.begin() + 124, image.begin() + 80));
}

TEST(Records, ElementKindNamesAreTheStatusBarTexts) {
  // The frame and a number outside the known kinds both give an empty name and no error.
  EXPECT_EQ(elementKindName(ElementKind::Frame), "");
  EXPECT_EQ(elementKindName(ElementKind::Linie), "Linie");
  EXPECT_EQ(elementKindName(ElementKind::Gruppenauswahl), "Gruppenauswahl");
  EXPECT_EQ(elementKindName(15), "");
}

TEST(Records, PaperFormatIndexNamesTheFourEntries) {
  struct Case {
    int width;
    int height;
    int index;
  };
  // Both sides must match exactly and in this order: 2970 x 2100 is the second entry turned by 90
  // degrees and gives 3, as does a height one unit off. Index 3 thus takes in everything that is
  // not one of the first three.
  const Case cases[] = {
      {2970, 4200, 0}, {2100, 2970, 1}, {1480, 2100, 2}, {2970, 2100, 3}, {2100, 2971, 3}, {0, 0, 3},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(PaperFormatIndex(item.width, item.height), item.index) << item.width << "x" << item.height;
  }
}

TEST(Records, NewPenKeyIsAboveTheHighestAndAtLeastFour) {
  Stiftdefinition* pens = nullptr;
  EXPECT_EQ(nextPenKey(pens), 4);
  appendToList(pens, new Stiftdefinition)->key = 2;
  EXPECT_EQ(nextPenKey(pens), 4);
  appendToList(pens, new Stiftdefinition)->key = 9;
  appendToList(pens, new Stiftdefinition)->key = 4;
  // The highest key counts, not the last one: 9 gives 10 although 4 was appended after it.
  EXPECT_EQ(nextPenKey(pens), 10);
  // A damaged file's largest possible key: the lowest free key from four on.
  appendToList(pens, new Stiftdefinition)->key = INT32_MAX;
  // INT32_MAX + 1 would overflow, so the search starts at four instead: 4 is taken, 5 is free.
  // Once 5 is taken as well, the next result is 6.
  EXPECT_EQ(nextPenKey(pens), 5);
  appendToList(pens, new Stiftdefinition)->key = 5;
  EXPECT_EQ(nextPenKey(pens), 6);
  // This list belongs to no project, so it has to be freed by hand; freeList also sets the head to
  // null.
  freeList(pens);
  EXPECT_EQ(pens, nullptr);
}

TEST(Records, ProjectKeysAreReadThenIncremented) {
  Projektdefinition project;
  project.keyCounter = 1;
  EXPECT_EQ(takeProjectKey(project), 1);
  EXPECT_EQ(takeProjectKey(project), 2);
  EXPECT_EQ(project.keyCounter, 3);
  project.keyCounter = INT32_MAX;  // a damaged file's counter
  EXPECT_EQ(takeProjectKey(project), INT32_MAX);
  // The highest value is still handed out and the counter wraps to the lowest. Signed overflow is
  // undefined in C++, so the increment must not be a plain signed addition.
  EXPECT_EQ(project.keyCounter, INT32_MIN);
}

TEST(Records, PlaceholderGroupNameMayFillAllEightBytes) {
  Platzhaltergruppendefinition group;
  // Eight letters fill the array, leaving no room for a NUL. Reading the name must therefore stop
  // at the array's size; otherwise the A bytes of the next field would be appended to it.
  CopyFixedText("Gruppe12", group.name, true);
  group.field8 = 0x41414141;  // the bytes after the name are no terminator
  EXPECT_EQ(fixedText(group.name), "Gruppe12");
  const auto bytes = encodeStored(group);
  // The count of 8 is needed here because the stored name has no terminator either.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 8), "Gruppe12");
}

}  // namespace
}  // namespace kd
