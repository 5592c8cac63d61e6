// Deep copies of symbol and component definitions (definition_import.h).
#include "model/definition_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "model/editor_state.h"
#include "model/record_factories.h"

namespace kd {
namespace {

std::string textOf(const TextField& field) {
  return std::string(field.view());
}

// A library-like definition with every part of a drawing filled.
std::unique_ptr<Symboldefinition> richSymbol(ObjectId id, double date) {
  auto symbol = std::make_unique<Symboldefinition>();
  CopyFixedText("Schuetz", symbol->name);
  CopyFixedText("K", symbol->defaultTitle);
  symbol->titleX = 60;
  symbol->titleY = -40;
  symbol->titleAlignment = 2;
  symbol->valueX = 70;
  symbol->objectId = id;
  symbol->libraryGroupId = 42;
  symbol->changeDate = date;
  symbol->flags = 3;
  symbol->favourite = 1;
  auto drawing = std::make_unique<GraphDaten>();
  drawing->field0 = 7;
  drawing->field4 = 9;
  GraphElement box;
  box.kind = ElementKind::Viereck;
  box.x2 = 40;
  // Mask 4 and its complement 0xFFFFFFFB tie the box to the option added below, whose mask is 4.
  // As the drawing has options, a copy must keep both masks.
  box.valueMask = 4;
  box.orMask = 0xFFFFFFFBu;
  drawing->elements.push_back(std::move(box));
  GraphElement table;
  table.kind = ElementKind::Tabelle;
  table.tableData = std::make_unique<TableData>();
  SetTextField(&table.tableData->cells, "A");
  table.columnData = std::make_unique<TableColumnData>();
  table.columnData->widths = {10, 20};
  drawing->elements.push_back(std::move(table));
  drawing->textBlock = {'T', '1', '\0'};
  drawing->pageNames = {'a', '\0', 'b', '\0', 'c', '\0'};
  auto* pen = appendToList(drawing->pens, new Stiftdefinition);
  CopyFixedText("Dick", pen->name);
  pen->width = 7;
  pen->key = 5;
  AddAltText(&drawing->altTexts, 1, "Ein", 2);
  Parameterdefinition* first = AddParameter(&drawing->parameters, "P1", "Eins");
  Parameterdefinition* third = AddParameter(&drawing->parameters, "P3", "Drei");
  first->number = 1;
  third->number = 3;  // a gap the copy keeps: parameter values refer to the number
  Optionsdefinition* option = AddOption(&drawing->options, "Hilfskontakt");
  option->mask = 4;
  option->flags = 3;
  symbol->drawing = std::move(drawing);
  return symbol;
}

// Compares raw bytes, so the rest of a name behind its NUL counts too, as does any padding. A
// whole definition passed here is compared by its stored base part, without the drawing it owns.
bool sameStored(const SymboldefinitionStored& a, const SymboldefinitionStored& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ImportSymbolDefinition, AppendsADeepCopyThatOutlivesItsSource) {
  EditorState state;
  Symboldefinition* list = nullptr;
  // An entry that is already there shows that the copy is added at the end and the head stays.
  appendToList(list, new Symboldefinition)->objectId = 1;
  auto source = richSymbol(77, 46001.25);
  // Keeps the stored part as it was before the import, so a call that altered source and copy
  // alike would still be noticed.
  const SymboldefinitionStored stored = *source;

  // With true the copy becomes a new entry; with false the function looks for an entry with the
  // same ID and overwrites it, as the later tests do.
  Symboldefinition* copy = ImportSymbolDefinition(state, &list, source.get(), true);

  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(list->next, copy);
  EXPECT_EQ(copy->next, nullptr);
  EXPECT_TRUE(sameStored(*copy, stored));  // the change date included
  EXPECT_EQ(copy->favourite, 1);
  ASSERT_NE(copy->drawing, nullptr);
  EXPECT_NE(copy->drawing.get(), source->drawing.get());

  // Changing and then freeing the source leaves the copy whole (ASan sees any sharing).
  source->drawing->pens->width = 99;
  SetTextField(&source->drawing->altTexts->text, "Geaendert");
  source.reset();

  const GraphDaten& drawing = *copy->drawing;
  EXPECT_EQ(drawing.field0, 7);
  EXPECT_EQ(drawing.field4, 9);
  ASSERT_EQ(drawing.elements.size(), 2u);
  EXPECT_EQ(drawing.elements[0].x2, 40);
  EXPECT_EQ(drawing.elements[0].valueMask, 4u);
  EXPECT_EQ(drawing.elements[0].orMask, 0xFFFFFFFBu);
  ASSERT_NE(drawing.elements[1].tableData, nullptr);
  EXPECT_STREQ(drawing.elements[1].tableData->cells.c_str(), "A");
  EXPECT_EQ(drawing.elements[1].columnData->widths, (std::vector<std::int32_t>{10, 20}));
  // The lengths 3 and 6 are given because a string built from the bare literal would end at its
  // first NUL.
  EXPECT_EQ(std::string(drawing.textBlock.begin(), drawing.textBlock.end()), std::string("T1\0", 3));
  EXPECT_EQ(std::string(drawing.pageNames.begin(), drawing.pageNames.end()), std::string("a\0b\0c\0", 6));
  ASSERT_NE(drawing.pens, nullptr);
  EXPECT_STREQ(drawing.pens->name, "Dick");
  EXPECT_EQ(drawing.pens->width, 7);
  EXPECT_EQ(drawing.pens->key, 5);
  EXPECT_EQ(drawing.pens->next, nullptr);
  ASSERT_NE(drawing.altTexts, nullptr);
  EXPECT_EQ(drawing.altTexts->index, 1);
  EXPECT_EQ(drawing.altTexts->value, 2);
  EXPECT_EQ(textOf(drawing.altTexts->text), "Ein");
  ASSERT_NE(drawing.parameters, nullptr);
  ASSERT_NE(drawing.parameters->next, nullptr);
  EXPECT_EQ(drawing.parameters->number, 1);
  EXPECT_EQ(textOf(drawing.parameters->secondText), "Eins");
  EXPECT_EQ(drawing.parameters->next->number, 3);
  EXPECT_EQ(textOf(drawing.parameters->next->firstText), "P3");
  ASSERT_NE(drawing.options, nullptr);
  EXPECT_EQ(drawing.options->mask, 4u);
  EXPECT_EQ(drawing.options->flags, 3);
  EXPECT_EQ(textOf(drawing.options->text), "Hilfskontakt");
  // The list is held by raw links, so the test has to free it, and the copy goes with it.
  freeList(list);
}

TEST(ImportSymbolDefinition, WithoutOptionsOptionDependentElementsBecomeAlwaysVisible) {
  // Either sign alone makes an element depend on an option: a value mask other than 0, or an
  // or-mask with a cleared bit.
  struct Case {
    const char* name;
    std::uint32_t valueMask;
    std::uint32_t orMask;
    bool reset;
  };
  const Case cases[] = {
      {"always visible", 0, 0xFFFFFFFFu, false},
      {"value mask set", 2, 0xFFFFFFFFu, true},
      {"or-mask bit cleared", 0, 0xFFFFFFFEu, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EditorState state;
    Symboldefinition* list = nullptr;
    auto source = richSymbol(5, 1.0);
    // Gives the source a drawing without options. The head has to be null afterwards, since the
    // import reads this list.
    freeList(source->drawing->options);
    // The box comes with mask 4, so both elements are first made always visible. Element 0 stays
    // so for comparison, and element 1 gets the masks of the case.
    for (GraphElement& element : source->drawing->elements) {
      element.valueMask = 0;
      element.orMask = 0xFFFFFFFFu;
    }
    source->drawing->elements[1].valueMask = test.valueMask;
    source->drawing->elements[1].orMask = test.orMask;
    Symboldefinition* copy = ImportSymbolDefinition(state, &list, source.get(), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->drawing->options, nullptr);
    const GraphElement& plain = copy->drawing->elements[0];
    const GraphElement& masked = copy->drawing->elements[1];
    EXPECT_EQ(plain.valueMask, 0u);
    EXPECT_EQ(plain.orMask, 0xFFFFFFFFu);
    // A dependent element has both masks reset: a value mask of 2 becomes 0, and an or-mask of
    // 0xFFFFFFFE becomes 0xFFFFFFFF.
    EXPECT_EQ(masked.valueMask, test.reset ? 0u : test.valueMask);
    EXPECT_EQ(masked.orMask, test.reset ? 0xFFFFFFFFu : test.orMask);
    freeList(list);
  }
}

TEST(ImportSymbolDefinition, OverwriteKeepsTheLinkTakesTheDateAndDropsTheOldDrawing) {
  EditorState state;
  Symboldefinition* list = nullptr;
  // The entry to overwrite stands between two others, so a lost link would show on either side.
  Symboldefinition* before = appendToList(list, new Symboldefinition);
  before->objectId = 1;
  Symboldefinition* target = appendToList(list, new Symboldefinition);
  target->objectId = 77;
  target->changeDate = 10.0;
  target->drawing = std::make_unique<GraphDaten>();
  target->drawing->elements.resize(3);
  Symboldefinition* after = appendToList(list, new Symboldefinition);
  after->objectId = 2;
  // A pin of the old drawing under the mouse and selected: both go with it.
  state.hover.part.pin = &target->drawing->elements[1];
  // Both pointers lead into the element vector that the overwrite frees, so the import must clear
  // them or the editor state would keep dangling addresses. They are set after the resize, which
  // could have moved the elements.
  state.selection.part.pin = &target->drawing->elements[2];
  auto source = richSymbol(77, 20.0);

  Symboldefinition* result = ImportSymbolDefinition(state, &list, source.get(), false);

  // The entry is overwritten in place, so its address and neighbours stay the same. Taking over
  // the source's null link would cut off `after`.
  EXPECT_EQ(result, target);
  EXPECT_EQ(list, before);
  EXPECT_EQ(before->next, target);
  EXPECT_EQ(target->next, after);
  EXPECT_EQ(target->changeDate, 20.0);
  EXPECT_STREQ(target->name, "Schuetz");
  ASSERT_NE(target->drawing, nullptr);
  EXPECT_EQ(target->drawing->elements.size(), 2u);
  EXPECT_EQ(state.hover.part.pin, nullptr);
  EXPECT_EQ(state.selection.part.pin, nullptr);

  // A source without a drawing leaves the entry without one.
  source->drawing.reset();
  // The old drawing has to go even when there is no new one to replace it.
  EXPECT_EQ(ImportSymbolDefinition(state, &list, source.get(), false), target);
  EXPECT_EQ(target->drawing, nullptr);
  freeList(list);
}

TEST(ImportSymbolDefinition, OverwriteFindsNothingOrItselfAndChangesNothing) {
  EditorState state;
  Symboldefinition* list = nullptr;
  Symboldefinition* only = appendToList(list, new Symboldefinition);
  only->objectId = 1;
  only->drawing = std::make_unique<GraphDaten>();
  only->drawing->elements.resize(1);
  auto stranger = richSymbol(99, 1.0);
  // Overwriting does not fall back to appending: no entry has ID 99, so the result is null and the
  // list still has one entry.
  EXPECT_EQ(ImportSymbolDefinition(state, &list, stranger.get(), false), nullptr);
  EXPECT_EQ(only->next, nullptr);
  // Its own entry as the source: the drawing stays (it would be read after being freed).
  EXPECT_EQ(ImportSymbolDefinition(state, &list, only, false), only);
  ASSERT_NE(only->drawing, nullptr);
  EXPECT_EQ(only->drawing->elements.size(), 1u);
  // A missing list or a missing source gives null, even when a new entry is asked for.
  EXPECT_EQ(ImportSymbolDefinition(state, nullptr, stranger.get(), true), nullptr);
  EXPECT_EQ(ImportSymbolDefinition(state, &list, nullptr, true), nullptr);
  freeList(list);
}

TEST(ImportComponentDefinition, CopiesEveryFieldButTheLink) {
  Bauteildefinition source;
  source.objectId = 500;
  source.libraryGroupId = 3;
  source.manufacturerId = 4;
  source.width = 11;
  CopyFixedText("Relais", source.name);
  CopyFixedText("RT424", source.type);
  CopyFixedText("123", source.articleNumber);
  CopyFixedText("I-9", source.internalNumber);
  source.symbolId = 77;
  source.symbolPage = 2;
  source.changeDate = 46002.5;
  source.favourite = 1;

  Bauteildefinition* list = nullptr;
  Bauteildefinition* first = appendToList(list, new Bauteildefinition);
  first->objectId = 1;
  Bauteildefinition* copy = ImportComponentDefinition(&list, &source, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(first->next, copy);
  EXPECT_EQ(copy->next, nullptr);
  // The casts limit the comparison to the stored base part; the link is checked above and the
  // favourite mark below.
  EXPECT_EQ(std::memcmp(static_cast<BauteildefinitionStored*>(copy), static_cast<BauteildefinitionStored*>(&source),
                        sizeof(BauteildefinitionStored)),
            0);
  EXPECT_EQ(copy->favourite, 1);

  // Overwrite: found by ID, the link kept.
  Bauteildefinition* tail = appendToList(list, new Bauteildefinition);
  tail->objectId = 2;
  source.changeDate = 46003.0;
  EXPECT_EQ(ImportComponentDefinition(&list, &source, false), copy);
  EXPECT_EQ(copy->changeDate, 46003.0);
  // The source has no successor, so an overwrite that copied its link would put null here and lose
  // `tail`.
  EXPECT_EQ(copy->next, tail);
  // For an ID that the list does not hold, overwriting returns null, as it does for symbols.
  source.objectId = 999;
  EXPECT_EQ(ImportComponentDefinition(&list, &source, false), nullptr);
  freeList(list);
}

}  // namespace
}  // namespace kd
