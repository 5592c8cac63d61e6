// The parts of taking an edit over that need no window: renumbering the
// text fields of an edit sheet with the references to them, the text block
// of a drawing, the name of a symbol made from a placed one, and the deep
// copies of option and parameter lists.
#include "library/edit_take_over.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/text_field.h"

namespace kd {
namespace {

// A sheet whose graphic list holds the elements and ends in one empty node.
class EditSheet {
 public:
  EditSheet() {
    if (sheet.graphics == nullptr) sheet.graphics = new GraphListNode;
  }
  ~EditSheet() { freeGraphList(sheet.graphics); }

  GraphElement& add(std::uint8_t kind, std::int32_t number, const char* text = nullptr) {
    GraphListNode* empty = sheet.graphics;
    while (empty->next != nullptr) empty = empty->next;
    empty->element = std::make_unique<GraphElement>();
    GraphElement& element = *empty->element;
    element.kind = kind;
    if (kind == ElementKind::Kontakt) {
      element.contact.labelText = number;
    } else {
      element.text.textNumber = number;
    }
    if (text != nullptr) {
      element.ownText = std::make_unique<char[]>(std::string(text).size() + 1);
      std::copy(text, text + std::string(text).size() + 1, element.ownText.get());
    }
    auto* next = new GraphListNode;
    next->previous = empty;
    empty->next = next;
    return element;
  }

  Blattdefinition sheet;
};

TEST(RenumberTextFields, NumbersTextsInOrderAndRemapsAltTextsAndContacts) {
  EditSheet edit;
  GraphElement& title = edit.add(ElementKind::Titelposition, 2, "-K1");
  GraphElement& loose = edit.add(ElementKind::Text, 0, "frei");
  GraphElement& coil = edit.add(ElementKind::Text, 5, "Spule");
  GraphElement& pin = edit.add(ElementKind::Kontakt, 5);
  GraphElement& otherPin = edit.add(ElementKind::Kontakt, 7);
  GraphElement& value = edit.add(ElementKind::Wertposition, 9, "24V");

  Alternativtextdefinition* record = nullptr;
  AddAltText(&record, 5, "Spule A", 1);
  AddAltText(&record, 7, "unbekannt", 1);
  Alternativtextdefinition* placed = nullptr;
  AddAltText(&placed, 9, "12V", 2);
  AddAltText(&placed, 2, "-K2", 1);

  EditorState state;
  RenumberTextFields(state, edit.sheet, {&record, &placed});
  EXPECT_EQ(title.text.textNumber, 1);
  EXPECT_EQ(loose.text.textNumber, 0);
  EXPECT_EQ(coil.text.textNumber, 2);
  EXPECT_EQ(value.text.textNumber, 3);
  EXPECT_EQ(pin.contact.labelText, 2);
  EXPECT_EQ(otherPin.contact.labelText, 0);  // no text has 7: it names none
  ASSERT_EQ(listLength(record), 1);          // and the entry of 7 goes
  EXPECT_EQ(record->index, 2);
  EXPECT_EQ(placed->index, 3);
  EXPECT_EQ(placed->next->index, 1);

  // Already numbered: nothing moves, and null lists are allowed.
  RenumberTextFields(state, edit.sheet, {nullptr});
  EXPECT_EQ(value.text.textNumber, 3);

  // The text block: number n names the n-th string; unnumbered texts have none.
  const std::vector<char> block = CollectFieldTexts(edit.sheet.graphics);
  EXPECT_EQ(std::string(block.begin(), block.end()), std::string("-K1\0Spule\0"
                                                                 "24V\0",
                                                                 14));
  for (std::int32_t number = 1; number <= 3; ++number) {
    std::size_t offset = 0;
    for (std::int32_t skip = 1; skip < number; ++skip) offset += std::string(block.data() + offset).size() + 1;
    const char* expected[] = {"-K1", "Spule", "24V"};
    EXPECT_STREQ(block.data() + offset, expected[number - 1]);
  }

  delete record;
  delete placed->next;
  delete placed;
}

// A contact's texts "13" (2) and "14" (3) with their pins, their other
// choices in the alternative texts of the drawing and of a placed symbol.
// Wrong: deleting "13" moved "14" to number 2, but the deleted text's entries
// kept 2 and came first, so the lower pin of every instance read "13" (and
// "23", "33"), and its pin named the moved text; deleting "14", the last,
// renumbered nothing and left its entries for a text made later. Right: the
// entries of a deleted text go with it, and a pin that named it names none.
TEST(RenumberTextFields, TheEntriesAndPinsOfADeletedTextGoWithIt) {
  for (const bool lastDeleted : {false, true}) {
    SCOPED_TRACE(lastDeleted ? "14 deleted" : "13 deleted");
    EditorState state;
    EditSheet edit;
    edit.add(ElementKind::Titelposition, 1, "-Q2");
    GraphElement& kept = lastDeleted ? edit.add(ElementKind::Text, 2, "13") : edit.add(ElementKind::Text, 3, "14");
    GraphElement& upperPin = edit.add(ElementKind::Kontakt, 2);
    GraphElement& lowerPin = edit.add(ElementKind::Kontakt, 3);
    Alternativtextdefinition* record = nullptr;
    AddAltText(&record, 2, "23", 2);
    AddAltText(&record, 3, "24", 2);
    Alternativtextdefinition* placed = nullptr;
    AddAltText(&placed, 2, "33", 3);
    AddAltText(&placed, 3, "34", 3);

    RenumberTextFields(state, edit.sheet, {&record, &placed});
    EXPECT_EQ(kept.text.textNumber, 2);
    EXPECT_EQ(upperPin.contact.labelText, lastDeleted ? 2 : 0);
    EXPECT_EQ(lowerPin.contact.labelText, lastDeleted ? 0 : 2);
    EXPECT_STREQ(EditorState::FindAltText(record, 2, 2), lastDeleted ? "23" : "24");
    EXPECT_STREQ(EditorState::FindAltText(placed, 2, 3), lastDeleted ? "33" : "34");
    EXPECT_EQ(listLength(record), 1);
    EXPECT_EQ(listLength(placed), 1);
    state.DeleteAltText(&record, nullptr);
    state.DeleteAltText(&placed, nullptr);
  }
}

TEST(CollectFieldTexts, ATextWithoutTextKeepsItsPlaceAndNoNumberedTextMeansNoBlock) {
  EditSheet edit;
  edit.add(ElementKind::Text, 0, "ohne Nummer");
  EXPECT_TRUE(CollectFieldTexts(edit.sheet.graphics).empty());
  edit.add(ElementKind::Text, 1);
  edit.add(ElementKind::Text, 2, "B");
  const std::vector<char> block = CollectFieldTexts(edit.sheet.graphics);
  EXPECT_EQ(std::string(block.begin(), block.end()), std::string("\0B\0", 3));
}

TEST(NumberedSymbolName, CountsUpOrAppendsOneWithinThirtyNineCharacters) {
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"Relais", "Relais_1"},
      {"Relais_1", "Relais_2"},
      {"Relais_9", "Relais_10"},
      {"Relais_0", "Relais_0_1"},
      {"Relais_", "Relais__1"},
      {"Relais_1a", "Relais_1a_1"},
      {"A_B", "A_B_1"},
      {std::string(37, 'x'), std::string(37, 'x') + "_1"},
      {std::string(38, 'x'), std::string(38, 'x') + "_"},           // the digits are cut
      {std::string(36, 'x') + "_9", std::string(36, 'x') + "_10"},  // 39 after counting up
      {std::string(39, 'x'), std::string(39, 'x')},                 // stays unchanged
  };
  for (const auto& test : cases) EXPECT_EQ(NumberedSymbolName(test.name), test.expected) << test.name;
}

TEST(CopyOptionenAndParameter, ReplaceTheDestinationByDeepCopiesWithMasksFlagsAndNumbers) {
  EditorState state;
  Optionsdefinition* source = nullptr;
  AddOption(&source, "Hand");
  AddOption(&source, "Auto");
  source->flags = 2;
  source->mask = 0x10;
  source->next->mask = 0x4;
  Optionsdefinition* destination = nullptr;
  AddOption(&destination, "alt");
  CopyOptionen(state, source, &destination);
  ASSERT_NE(destination, nullptr);
  ASSERT_NE(destination->next, nullptr);
  EXPECT_EQ(destination->next->next, nullptr);
  EXPECT_NE(destination, source);
  EXPECT_EQ(destination->text.view(), "Hand");
  EXPECT_EQ(destination->flags, 2);
  EXPECT_EQ(destination->mask, 0x10u);
  EXPECT_EQ(destination->next->text.view(), "Auto");
  EXPECT_EQ(destination->next->mask, 0x4u);

  Parameterdefinition* parameters = nullptr;
  AddParameter(&parameters, "U", "V");
  parameters->number = 7;
  Parameterdefinition* copies = nullptr;
  CopyParameter(state, parameters, &copies);
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ(copies->number, 7);
  EXPECT_EQ(copies->firstText.view(), "U");
  EXPECT_EQ(copies->secondText.view(), "V");
  // A null source leaves the destination alone.
  CopyParameter(state, nullptr, &copies);
  EXPECT_NE(copies, nullptr);

  freeList(source);
  freeList(destination);
  freeList(parameters);
  freeList(copies);
}

}  // namespace
}  // namespace kd
