// The built-in drawings of contact-mirror rows: their elements and field
// texts, the block's lifetime in the project, the choice of a drawing by
// contact kind, and that the block never reaches a project file.
#include "model/contact_mirror_graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/chunk_writer.h"
#include "model/project_writer.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "project_writer_support.h"

namespace kd::test {
namespace {

// What a drawing's element is expected to hold; every other byte is 0.
struct ExpectedElement {
  std::uint8_t kind;
  std::int32_t x1, y1, x2, y2;
  std::int32_t textNumber;  // 0 for lines
  std::uint8_t alignment;   // texts: 2 right, 0 left
};

struct ExpectedDrawing {
  const char* name;
  std::uint8_t contactKind;
  std::vector<ExpectedElement> elements;
  std::string texts;
};

const std::vector<ExpectedDrawing>& expectedDrawings() {
  static const std::vector<ExpectedDrawing> kDrawings{
      {"Schliesser",
       ContactKind::NormallyOpen,
       {{ElementKind::Linie, -30, 0, -15, 0, 0, 0},
        {ElementKind::Linie, 30, 0, 15, 0, 0, 0},
        {ElementKind::Linie, -15, 0, 15, -10, 0, 0},
        {ElementKind::Text, -100, -15, -32, 15, 1, 2},
        {ElementKind::Text, 32, -15, 100, 15, 2, 0}},
       std::string("1\0"
                   "3\0",
                   4)},
      {"Oeffner",
       ContactKind::NormallyClosed,
       {{ElementKind::Linie, -30, 0, -15, 0, 0, 0},
        {ElementKind::Linie, 30, 0, 15, 0, 0, 0},
        {ElementKind::Linie, -15, 0, 18, -11, 0, 0},
        {ElementKind::Linie, 15, 0, 15, -13, 0, 0},
        {ElementKind::Text, -100, -15, -32, 15, 1, 2},
        {ElementKind::Text, 32, -15, 100, 15, 2, 0}},
       std::string("2\0"
                   "4\0",
                   4)},
      // The second and third texts overlap by 6 (y -34..-4 and -10..20).
      {"Wechsler",
       ContactKind::Changeover,
       {{ElementKind::Linie, -30, 0, -15, 0, 0, 0},
        {ElementKind::Linie, 30, 5, 15, 5, 0, 0},
        {ElementKind::Linie, -15, 0, 18, -11, 0, 0},
        {ElementKind::Linie, 15, -19, 15, -7, 0, 0},
        {ElementKind::Linie, 30, -19, 15, -19, 0, 0},
        {ElementKind::Text, -100, -15, -32, 15, 1, 2},
        {ElementKind::Text, 32, -34, 100, -4, 2, 0},
        {ElementKind::Text, 32, -10, 100, 20, 3, 0}},
       std::string("1\0"
                   "2\0"
                   "3\0",
                   6)},
  };
  return kDrawings;
}

// The 80 stored bytes the element must have: its points, kind and text
// fields as listed, pen key 0, page 0, value mask 0, or-mask all ones.
std::vector<std::uint8_t> expectedBytes(const ExpectedElement& expected) {
  std::vector<std::uint8_t> bytes(80, 0);
  auto put32 = [&bytes](std::size_t offset, std::int32_t value) { std::memcpy(&bytes[offset], &value, 4); };
  put32(0, expected.x1);
  put32(4, expected.y1);
  put32(8, expected.x2);
  put32(12, expected.y2);
  if (expected.kind == ElementKind::Text) {
    bytes[16] = expected.alignment;
    put32(28, expected.textNumber);
  }
  bytes[60] = expected.kind;
  put32(76, -1);
  return bytes;
}

TEST(ContactMirrorGraphics, BuildsTheThreeDrawingsElementByElement) {
  Projektdefinition project;
  CreateContactMirrorGraphics(&project);
  ASSERT_NE(project.contactDrawings, nullptr);

  for (const ExpectedDrawing& expected : expectedDrawings()) {
    SCOPED_TRACE(expected.name);
    const GraphDaten* drawing = contactMirrorDrawing(project.contactDrawings.get(), expected.contactKind);
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->elementCount(), expected.elements.size());
    for (std::size_t index = 0; index < expected.elements.size(); ++index) {
      SCOPED_TRACE("element " + std::to_string(index + 1));
      std::vector<GraphElement> one;
      one.push_back(drawing->elements[index].clone());
      EXPECT_EQ(encodeElementArray(one), expectedBytes(expected.elements[index]));
      EXPECT_EQ(drawing->elements[index].ownText, nullptr);
    }
    EXPECT_EQ(std::string(drawing->textBlock.begin(), drawing->textBlock.end()), expected.texts);
    EXPECT_EQ(drawing->textBlockLength(), static_cast<std::int32_t>(expected.texts.size()));
  }
}

TEST(ContactMirrorGraphics, DrawingsCarryNothingButElementsAndFieldTexts) {
  // No pens of their own: pen key 0 is the built-in solid black pen, so the
  // lines do not change with the pens a project defines.
  Projektdefinition project;
  auto* pen = appendToList(project.pens, new Stiftdefinition);
  pen->key = 4;
  CreateContactMirrorGraphics(&project);
  for (std::uint8_t kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(static_cast<int>(kind));
    const GraphDaten* drawing = contactMirrorDrawing(project.contactDrawings.get(), kind);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->field0, 0);
    EXPECT_EQ(drawing->field4, 0);
    EXPECT_TRUE(drawing->pageNames.empty());
    EXPECT_EQ(drawing->pens, nullptr);
    EXPECT_EQ(drawing->altTexts, nullptr);
    EXPECT_EQ(drawing->parameters, nullptr);
    EXPECT_EQ(drawing->options, nullptr);
    for (const GraphElement& element : drawing->elements) EXPECT_EQ(element.penKey, 0);
  }
}

TEST(ContactMirrorGraphics, ChoosesTheDrawingByContactKindAndNoneForOtherKinds) {
  Projektdefinition project;
  CreateContactMirrorGraphics(&project);
  const ContactDrawings* block = project.contactDrawings.get();
  EXPECT_EQ(contactMirrorDrawing(block, 0), block->normallyOpen.get());
  EXPECT_EQ(contactMirrorDrawing(block, 1), block->normallyClosed.get());
  EXPECT_EQ(contactMirrorDrawing(block, 2), block->changeover.get());
  EXPECT_EQ(contactMirrorDrawing(block, 3), nullptr);  // ends the mirror's rows
  EXPECT_EQ(contactMirrorDrawing(block, 255), nullptr);
  EXPECT_EQ(contactMirrorDrawing(nullptr, 0), nullptr);  // no block yet
}

TEST(ContactMirrorGraphics, WithoutAProjectNothingIsBuilt) {
  CreateContactMirrorGraphics(nullptr);
  EXPECT_EQ(ensureContactMirrorGraphics(nullptr), nullptr);
}

TEST(ContactMirrorGraphics, BlockIsBuiltOnFirstUseAndThenKept) {
  Projektdefinition project;
  EXPECT_EQ(project.contactDrawings, nullptr);  // a project without contact mirrors has none

  ContactDrawings* first = ensureContactMirrorGraphics(&project);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(project.contactDrawings.get(), first);
  const GraphDaten* changeover = first->changeover.get();

  // Later rows reuse the same drawings: pointers taken earlier stay valid.
  EXPECT_EQ(ensureContactMirrorGraphics(&project), first);
  EXPECT_EQ(first->changeover.get(), changeover);
  EXPECT_EQ(changeover->elementCount(), 8u);
}

TEST(ContactMirrorGraphics, CreatingAgainReplacesTheBlockWithFreshDrawings) {
  Projektdefinition project;
  project.contactDrawings = std::make_unique<ContactDrawings>();
  project.contactDrawings->changeover = std::make_unique<GraphDaten>();  // an empty drawing

  CreateContactMirrorGraphics(&project);
  ASSERT_NE(project.contactDrawings, nullptr);
  const ContactDrawings& block = *project.contactDrawings;
  ASSERT_NE(block.normallyOpen, nullptr);
  ASSERT_NE(block.normallyClosed, nullptr);
  ASSERT_NE(block.changeover, nullptr);
  EXPECT_EQ(block.normallyOpen->elementCount(), 5u);
  EXPECT_EQ(block.normallyClosed->elementCount(), 6u);
  EXPECT_EQ(block.changeover->elementCount(), 8u);
}

TEST(ContactMirrorGraphics, BlockIsNeverWrittenToTheProjectFile) {
  auto writeToMemory = [](Projektdefinition* project) {
    MemoryChunkOutput output;
    ChunkWriter writer(output);
    EXPECT_EQ(writeProjectChunks(writer, project, ProjectWriteContext()), SaveCode::Saved);
    return output.takeBytes();
  };
  auto project = makeFullProject();
  const std::vector<std::uint8_t> without = writeToMemory(project.get());
  CreateContactMirrorGraphics(project.get());
  ASSERT_NE(project->contactDrawings, nullptr);
  EXPECT_EQ(writeToMemory(project.get()), without);
}

// The height the contact-mirror window writes back: 30 a row, 25 more
// before a changeover that is not the first row, never below 30.
TEST(ContactMirrorGraphics, MirrorHeightFollowsItsRowsAsTheWindowWritesIt) {
  struct Row {
    std::vector<std::uint8_t> kinds;
    std::int32_t height;
  };
  const Row rows[] = {{{}, 30},
                      {{ContactKind::Changeover}, 30},
                      {{ContactKind::NormallyOpen, ContactKind::Changeover, ContactKind::NormallyClosed}, 115},
                      {{0, 0, 0, 0, 0}, 150}};
  for (const Row& row : rows) {
    Spiegelkontaktdefinition* head = nullptr;
    for (const std::uint8_t kind : row.kinds) AddSpiegelkontakt(&head, kind);
    EXPECT_EQ(ContactMirrorHeight(head), row.height) << row.kinds.size() << " rows";
    freeList(head);
  }
}

}  // namespace
}  // namespace kd::test
