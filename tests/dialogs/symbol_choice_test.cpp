// ApplySymbolChoice: which placed symbols take a choice, page or option,
// and that one undo step brings everything back (own alternative texts too).
#include "dialogs/logic/symbol_choice.h"

#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "geometry/geometry_test_support.h"
#include "model/stored_record.h"

namespace kd {
namespace {

// Three symbols are selected, two of one definition and one of another, while `clicked` shares the
// first definition but is unselected. Each test can so tell the effect of the selection from that
// of the definition and of the click.
class SymbolChoiceTest : public test::DialogFixture {
 protected:
  SymbolChoiceTest() {
    motor = test::addDefinition(*editor.project, 0x500);
    lamp = test::addDefinition(*editor.project, 0x600);
    // The fixture's own two symbols stay unselected and of no definition.
    a1 = test::addPlaced(*sheet, 0x500, 100, 100);
    b = test::addPlaced(*sheet, 0x600, 200, 100);
    a2 = test::addPlaced(*sheet, 0x500, 300, 100);
    clicked = test::addPlaced(*sheet, 0x500, 400, 100);
    for (SymbolListendefinition* placed : {a1, b, a2}) placed->selected = 1;
    editor.selection.placedSymbols = 3;
    // Records the symbols whose box is updated, in order, so that tests can check which were
    // reached and that each was handled once.
    editor.updatePlacedSymbolBox = [this](SymbolListendefinition* placed) { boxes.push_back(placed); };
  }

  Symboldefinition* motor = nullptr;
  Symboldefinition* lamp = nullptr;
  SymbolListendefinition* a1 = nullptr;
  SymbolListendefinition* b = nullptr;
  SymbolListendefinition* a2 = nullptr;
  SymbolListendefinition* clicked = nullptr;
  std::vector<SymbolListendefinition*> boxes;
};

// The choice goes to the selected symbols of the clicked symbol's definition and to the clicked
// one itself. The selected `b` is passed over because its definition is 0x600. The caller opens
// and closes the undo group, which is why one Undo covers all three symbols.
TEST_F(SymbolChoiceTest, ChoiceReachesTheSelectedSymbolsOfTheClickedOnesDefinition) {
  undo().Group(true);
  EXPECT_TRUE(ApplySymbolChoice(editor, clicked, 1, 2, kChoiceAltText));
  undo().Group(false);
  EXPECT_EQ(a1->altText, 2);
  EXPECT_EQ(a2->altText, 2);
  EXPECT_EQ(clicked->altText, 2);  // last in the list and not selected: still reached
  EXPECT_EQ(b->altText, 0);
  EXPECT_EQ(first->altText, 0);
  undo().Undo();
  EXPECT_EQ(a1->altText, 0);
  EXPECT_EQ(clicked->altText, 0);
  // Only with the flag 1.
  EXPECT_FALSE(ApplySymbolChoice(editor, clicked, 0, 2, kChoiceAltText));
  EXPECT_EQ(clicked->altText, 0);
}

TEST_F(SymbolChoiceTest, SameChoiceStillDropsOwnTextsAndOneUndoRestoresThem) {
  a1->altText = 2;
  test::addAltText(a1->altTexts, 1, 1, "Eigener Text");
  const auto bytes = encodeStored(*a1);
  undo().Group(true);
  // The number is 2 before and after, yet the call reports a change, because the symbol's own
  // texts are dropped.
  EXPECT_TRUE(ApplySymbolChoice(editor, a1, 1, 2, kChoiceAltText));
  undo().Group(false);
  EXPECT_EQ(a1->altTexts, nullptr);
  EXPECT_EQ(a1->altText, 2);
  undo().Undo();
  ASSERT_NE(a1->altTexts, nullptr);
  EXPECT_EQ(a1->altTexts->text.view(), "Eigener Text");
  EXPECT_EQ(encodeStored(*a1), bytes);
  // Unchanged number, no own texts: nothing changed.
  for (SymbolListendefinition* placed : {a1, b, a2}) placed->selected = 0;
  editor.selection.placedSymbols = 0;
  // Here the number 0 is already set and there are no own texts to drop, so the result is false.
  EXPECT_FALSE(ApplySymbolChoice(editor, a2, 1, 0, kChoiceAltText));
}

// The value is a set of bits and is switched for each symbol separately. With bit 1, a1 goes from
// 1 to 0 while a2 goes from 0 to 1 in the same call.
TEST_F(SymbolChoiceTest, OptionSwitchesOffWhenAllItsBitsAreOn) {
  test::addOption(*motor->drawing, 1, 0);
  test::addOption(*motor->drawing, 2, 0);
  a1->options = 1;
  a2->options = 0;
  clicked->options = 1;
  // Each symbol by its own bits: on where off, off where on.
  EXPECT_TRUE(ApplySymbolChoice(editor, clicked, 1, 1, kChoiceOptionMode));
  EXPECT_EQ(a1->options, 0u);
  EXPECT_EQ(a2->options, 1u);
  EXPECT_EQ(clicked->options, 0u);
  // The order is that of the sheet's list, with the clicked symbol last because it was added last;
  // `b` is missing as it has another definition.
  EXPECT_EQ(boxes, (std::vector<SymbolListendefinition*>{a1, a2, clicked}));
  EXPECT_TRUE(ApplySymbolChoice(editor, clicked, 1, 2, kChoiceOptionMode));
  EXPECT_EQ(clicked->options, 2u);
}

// Only the clicked symbol is left in play, so a1 keeps page 0 and one box is updated. The title
// moves because labelsFollowPage is set and the definition's title element has a page step.
TEST_F(SymbolChoiceTest, PageRebuildsTheBoxAndShiftsTheLabels) {
  GraphElement title = test::makeElement(ElementKind::Titelposition, {{0, -50}, {0, -50}});
  title.pageStepX = 100;
  motor->drawing->elements.push_back(std::move(title));
  clicked->labelsFollowPage = 1;
  clicked->titleX = 7;
  for (SymbolListendefinition* placed : {a1, b, a2}) placed->selected = 0;
  editor.selection.placedSymbols = 0;
  const auto bytes = encodeStored(*clicked);
  undo().Group(true);
  EXPECT_TRUE(ApplySymbolChoice(editor, clicked, 1, 2, kChoicePageMode));
  undo().Group(false);
  EXPECT_EQ(clicked->page, 2);
  EXPECT_NE(clicked->titleX, 7);
  EXPECT_EQ(a1->page, 0);
  EXPECT_EQ(boxes, std::vector<SymbolListendefinition*>{clicked});
  // The same page again changes nothing.
  EXPECT_FALSE(ApplySymbolChoice(editor, clicked, 1, 2, kChoicePageMode));
  undo().Undo();
  // The repeated call in between added no undo step, so this single Undo reaches back to the real
  // page change.
  EXPECT_EQ(encodeStored(*clicked), bytes);
}

}  // namespace
}  // namespace kd
