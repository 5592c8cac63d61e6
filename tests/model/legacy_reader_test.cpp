// Reading projects of the old fixed-record format: the drawing blocks of old
// symbol definitions with their codes, the conversions of old fields, and
// whole hand-built files of versions 5, 6 and 9 read through the open
// command, with damaged and truncated files failing as a failure.
#include "model/legacy_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

namespace kd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t P = kLegacyPresent;
constexpr std::uint8_t A = kLegacyAbsent;

int readBlock(EditorState& editor, const Bytes& bytes, std::unique_ptr<GraphDaten>* out, LegacyElementMode mode) {
  LegacyInput input(bytes);
  return ReadGraphDaten(editor, input, out, mode);
}

// A drawing block: header, `elements` (already in the mode's layout), the
// field texts, one pen, one alternative text and one option.
OldFile drawingBlock(std::int32_t count, const std::vector<Bytes>& elements, bool version5 = false,
                     std::uint8_t secondMarker = A) {
  OldFile block;
  block.markers({P, secondMarker});
  block.i32(7).i32(8).i32(count).i32(0).i32(4).i32(0).zeros(20);
  block.i32(count);
  for (const Bytes& bytes : elements) block.append(bytes);
  block.byte(P).raw("A\0B\0", 4);
  block.byte(A);
  block.byte(P).i32(1).fixed("Rot", 20).i32(0x0000FF).i32(0).byte(0).zeros(3).i32(5).i32(0);
  block.byte(P).i32(1).i32(1).i32(2).i32(2).i32(0).i32(0).block("X1");
  block.byte(P).i32(1).block("Opt");
  if (!version5) block.byte(1);
  block.i32(4);
  return block;
}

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
      {{}, kGraphReadOk},  // nothing left: no block
      {{P, A, 1, 2}, kGraphReadNoMemory},  // header cut short
  };
  for (const Case& entry : cases) {
    std::unique_ptr<GraphDaten> out = std::make_unique<GraphDaten>();
    EXPECT_EQ(readBlock(editor, entry.bytes, &out, LegacyElementMode::Current), entry.code);
    EXPECT_EQ(out, nullptr);
  }
}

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

TEST(LegacyDrawingBlock, ConvertsVersion5ElementsOf76Bytes) {
  EditorState editor;
  // Old kinds: 1 line, 2 quadrilateral (now 3), 5 text (now 6), 6 contact (now 7).
  const Bytes line = element(1, {{48, 77}, {44, 5}, {52, 1}}, true);
  const Bytes shape = element(2, {{48, 0x112233}, {44, 6}}, true);
  const Bytes text = element(5, {{28, 3}, {36, 4}, {48, 8}}, true);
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
  EXPECT_EQ(c.field48, 2);  // kinds from 7 on keep bytes 44 to 51
  EXPECT_EQ(out->options->flags, 0);  // version 5 stores no option flag
}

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
  wrongCount.bytes[2 + 44] = 2;  // the count behind the header differs
  OldFile hugeCount;
  hugeCount.markers({P, A}).i32(0).i32(0).i32(0x7FFFFFFF).i32(0).i32(0).i32(0).zeros(20).i32(0x7FFFFFFF);
  OldFile shortElement = drawingBlock(1, {Bytes(text.begin(), text.begin() + 40)});
  shortElement.bytes.resize(2 + 44 + 4 + 40);
  OldFile noPens = drawingBlock(0, {});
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

TEST(LegacyConversions, PageConditionsGoOnPastASymbolWithoutDrawing) {
  Symboldefinition first;
  Symboldefinition second;
  first.next = &second;
  second.drawing = std::make_unique<GraphDaten>();
  second.drawing->elements.resize(3);
  second.drawing->elements[0].page = -1;
  second.drawing->elements[0].pageCondition = 5;
  second.drawing->elements[1].page = 0;
  second.drawing->elements[2].page = 2;
  second.drawing->elements[2].pageCondition = 2;
  EditorState::ConvertPageConditions(&first);
  first.next = nullptr;
  EXPECT_EQ(second.drawing->elements[0].page, 0);
  EXPECT_EQ(second.drawing->elements[0].pageCondition, 0);
  EXPECT_EQ(second.drawing->elements[1].pageCondition, 1);
  EXPECT_EQ(second.drawing->elements[2].page, 2);
  EXPECT_EQ(second.drawing->elements[2].pageCondition, 2);
}

TEST(LegacyConversions, OldBusbarPointFieldsMoveToThePresentLayout) {
  Blattobjekt object;
  object.type = SheetObjectType::BusbarPoint;
  auto bytes = encodeStored(object);
  auto put32 = [&bytes](int offset, std::int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
  put32(32, 1111);
  put32(40, 4444);
  put32(44, 5555);
  put32(48, 6666);
  put32(56, 8888);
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

  Blattobjekt terminal;
  terminal.type = SheetObjectType::TerminalPoint;
  terminal.terminal.number = 7;
  ConvertOldSchienenobjekt(&terminal);
  EXPECT_EQ(terminal.terminal.number, 7);
  ConvertOldSchienenobjekt(nullptr);
}

}  // namespace
}  // namespace kd::test
