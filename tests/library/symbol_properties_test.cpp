// The symbol properties of an edit without a window: the edit bar's new page
// and option, and the properties dialog's tables filled from the edit record
// and written back into it.
#include "library/symbol_properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/table/icon_tab.h"
#include "library/alternative_table_view.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_factories.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "platform/core/text_metrics.h"

namespace kd {
namespace {

std::vector<std::string> optionTexts(const Optionsdefinition* option) {
  std::vector<std::string> texts;
  for (; option != nullptr; option = option->next) texts.emplace_back(option->text.view());
  return texts;
}

class SymbolPropertiesTest : public ::testing::Test {
 protected:
  // The form is built from the four tables, so they are declared above it and are already
  // constructed here.
  SymbolPropertiesTest() : form(pageTable, optionTable, penTable, parameterTable) {
    port.optionChoice = &optionChoice;
    port.penChoice = &penChoice;
    // The caption goes in front of the text, so one string shows both parts of a message and the
    // vector shows how many came.
    port.message = [this](const std::string& text, const std::string& caption) {
      messages.push_back(caption + ": " + text);
    };
    port.markModified = [this] { ++modifiedMarks; };
  }
  // A test can point the edit at a symbol on its own stack, which is gone by the time the fixture
  // is torn down. Clearing the pointer keeps the destruction of the members away from it.
  ~SymbolPropertiesTest() override { editing.symbol = nullptr; }

  SymbolPropertiesResult apply() { return ApplySymbolProperties(state, editing, form, port); }
  // The count includes the title and the empty new-entry row, so the row to type into has the
  // index rows() - 1.
  static int rows(TableModel& table) { return table.GetRowCount(true, 0); }
  std::vector<std::string> choiceNames(const ChoiceEntries& choice) {
    std::vector<std::string> names;
    for (int i = 0; i < choice.GetCount(); ++i) names.push_back(choice.entries()[static_cast<std::size_t>(i)].name);
    return names;
  }

  // The tables take the metrics in their initialisers, so the metrics have to be declared before
  // them.
  FixedTextMetrics metrics{96, 50};
  TableModel pageTable{metrics};
  TableModel optionTable{metrics};
  TableModel penTable{metrics};
  TableModel parameterTable{metrics};
  EditorState state;
  Bearbeitungsdefinition editing;
  SymbolPropertiesTables form;
  ChoiceEntries optionChoice;
  ChoiceEntries penChoice;
  SymbolPropertiesPort port;
  std::vector<std::string> messages;
  int modifiedMarks = 0;
};

TEST_F(SymbolPropertiesTest, NewPageAndNewOptionProposeTheNextNumberAndKeepWhatIsThere) {
  EXPECT_EQ(NewPageProposal(1), "Seite 2");
  // An edit without page names has the one page "Standard" implicitly. The first append therefore
  // writes two names, the second just one more.
  AppendEditPage(editing, "Seite 2");
  EXPECT_EQ(editing.pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));
  AppendEditPage(editing, "Seite 3");
  EXPECT_EQ(editing.pageNames.size(), 3U);

  // The definition's two options become the record's before a third.
  Symboldefinition symbol;
  symbol.drawing = std::make_unique<GraphDaten>();
  AddOption(&symbol.drawing->options, "Hand");
  AddOption(&symbol.drawing->options, "Auto");
  editing.symbol = &symbol;
  // Copies "Hand" and "Auto" from the definition into the edit's own list and marks the options as
  // changed. The proposal then counts two options and offers number 3.
  TakeOverDefinitionOptions(editing);
  EXPECT_EQ(editing.optionsChanged, 1);
  EXPECT_EQ(NewOptionProposal(editing), "Option 3");
  TakeOverDefinitionOptions(editing);  // once only
  EXPECT_EQ(optionTexts(editing.options), (std::vector<std::string>{"Hand", "Auto"}));
  // The second option taken over holds the second bit, mask 2.
  EXPECT_EQ(editing.options->next->mask, 2U);
  // The symbol leaves scope with this body, before the fixture does.
  editing.symbol = nullptr;
}

TEST_F(SymbolPropertiesTest, PagesShowStandardAndStoreASecondPageButNotStandardAlone) {
  LoadSymbolProperties(editing, form);
  ASSERT_EQ(rows(form.pages), 3);  // title, "Standard", the new-entry row
  EXPECT_EQ(form.pages.GetCell(0, 0, 0), "Definierte Seiten");
  EXPECT_EQ(form.pages.GetCell(0, 1, 0), "Standard");

  // SetCell takes the row first and then the column, GetCell the column first and then the row.
  // This is row 2, column 0, the new-entry row.
  form.pages.SetCell(2, 0, "Seite 2", 0, -1, 0);
  // Cells set directly do not go through the dialog, so the test raises the table's changed flag
  // itself before it applies.
  form.changed[kPagesTable] = 1;
  EXPECT_TRUE(apply().pagesChanged);
  EXPECT_EQ(editing.pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));

  LoadSymbolProperties(editing, form);
  // Row 1 is "Standard" and refuses to be deleted; row 2 is an ordinary page and goes.
  EXPECT_FALSE(DeleteTableRow(form.pages, kPagesTable, 1));
  EXPECT_TRUE(DeleteTableRow(form.pages, kPagesTable, 2));
  form.changed[kPagesTable] = 1;
  apply();
  // With "Standard" as the one page left, nothing is stored, which is the same state as an edit
  // that never had pages.
  EXPECT_TRUE(editing.pageNames.empty());
}

TEST_F(SymbolPropertiesTest, OptionRowsGetUniqueBitsAndTheirCombinationFlag) {
  // The first three fields are typed into the table's columns 0 to 2; flags and mask are what the
  // stored option must hold afterwards. The rows build on each other: A takes 4, B finds 4 taken
  // and gets 1, C gets 2, and D, with 1, 2 and 4 in use, gets 8.
  struct Row {
    const char* name;
    const char* combination;
    const char* bit;
    std::uint8_t flags;
    std::uint32_t mask;
  };
  const Row table[] = {
      {"A", "Ja", "4", 0, 4},       // its own bit kept
      {"B", "Nein", "4", 1, 1},     // bit used by an earlier row: the lowest free
      {"C", "Bedingt", "0", 3, 2},  // no bit yet
      {"D", "", "", 0, 8},          // anything else combines
  };
  LoadSymbolProperties(editing, form);
  for (const Row& row : table) {
    // Read again in each pass, because the insertion below moves the new-entry row down by one.
    const int at = rows(form.options) - 1;
    form.options.SetCell(static_cast<unsigned>(at), 0, row.name, 0, -1, 0);
    form.options.SetCell(static_cast<unsigned>(at), 1, row.combination, 0, -1, 0);
    form.options.SetCell(static_cast<unsigned>(at), 2, row.bit, 0, -1, 0);
    // Adds the next empty row by hand, so the following pass has one to fill.
    form.options.InsertRow(at + 1, nullptr, 1, -1, 0);
  }
  form.changed[kOptionsTable] = 1;
  apply();
  const Optionsdefinition* option = editing.options;
  for (const Row& row : table) {
    ASSERT_NE(option, nullptr) << row.name;
    EXPECT_EQ(option->text.view(), row.name);
    EXPECT_EQ(option->flags, row.flags) << row.name;
    EXPECT_EQ(option->mask, row.mask) << row.name;
    option = option->next;
  }
  // The empty row left at the end of the table makes no option.
  EXPECT_EQ(option, nullptr);
  EXPECT_EQ(choiceNames(optionChoice), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(editing.optionsChanged, 1);

  // Shown again, the combination reads back from the flag.
  LoadSymbolProperties(editing, form);
  // The options start in row 2, so B is in row 3 and C in row 4.
  EXPECT_EQ(form.options.GetCell(1, 3, 0), "Nein");
  EXPECT_EQ(form.options.GetCell(1, 4, 0), "Bedingt");
  EXPECT_EQ(form.options.GetCell(2, 4, 0), "2");
}

// A mask has 32 bits and an option needs one of its own, so the 33rd finds none free. It is
// dropped with a single message, and the choice is filled with the 32 that remain.
TEST_F(SymbolPropertiesTest, ThirtyThreeOptionsKeepThirtyTwoAndSayWhy) {
  LoadSymbolProperties(editing, form);
  for (int i = 0; i < 33; ++i) {
    const int at = rows(form.options) - 1;
    form.options.SetCell(static_cast<unsigned>(at), 0, "O" + std::to_string(i), 0, -1, 0);
    form.options.InsertRow(at + 1, nullptr, 1, -1, 0);
  }
  form.changed[kOptionsTable] = 1;
  apply();
  EXPECT_EQ(optionTexts(editing.options).size(), 32U);
  EXPECT_EQ(messages, (std::vector<std::string>{std::string("Achtung: ") + kTooManyOptionsMessage}));
  EXPECT_EQ(optionChoice.GetCount(), 32);
}

TEST_F(SymbolPropertiesTest, PenRowsFillDefaultsGetTheNextKeyAndUnreferencedPensGo) {
  Stiftdefinition* kept = state.NewStift(&editing.pens, "Eigen", true);
  // A colour without a table entry is shown as "Benutzerdefiniert", while the untouched colour of
  // "Alt" reads "Schwarz".
  kept->colour = 12345;  // in no table entry
  Stiftdefinition* dropped = state.NewStift(&editing.pens, "Alt", true);
  ASSERT_EQ(dropped->key, 5);
  LoadSymbolProperties(editing, form);
  EXPECT_EQ(form.pens.GetCell(3, 2, 0), "Benutzerdefiniert");
  EXPECT_EQ(form.pens.GetCell(3, 3, 0), "Schwarz");
  EXPECT_EQ(form.pens.GetCell(1, 2, 0), "   0,2");

  // "Alt" deleted; text typed into the last row makes a pen.
  EXPECT_TRUE(DeleteTableRow(form.pens, kPensTable, 3));
  const int last = rows(form.pens) - 1;
  form.pens.SetCell(static_cast<unsigned>(last), 1, "1,5", 0, -1, 0);
  // Called by hand in place of the table's event. A width in the new-entry row makes it a pen:
  // name, line style and colour are filled in and a new empty row follows. The colour callback may
  // be empty because column 1 does not ask for a colour.
  PenCellChanged(form.pens, last, 1, "1,5", {});
  EXPECT_EQ(form.pens.GetCell(0, last, 0), "Stift " + std::to_string(last + 2));
  EXPECT_EQ(form.pens.GetCell(2, last, 0), "Durchg\xE4ngig");
  EXPECT_EQ(form.pens.GetCell(3, last, 0), "Schwarz");
  EXPECT_EQ(rows(form.pens), last + 2);
  // Its colour from the colour dialog.
  form.pens.SetCell(static_cast<unsigned>(last), 3, "Benutzerdefiniert", 0, -1, 0);
  // The callback changes the colour through its reference, and true accepts it. The value reaches
  // the pen record on apply.
  PenCellChanged(form.pens, last, 3, "Benutzerdefiniert", [](std::uint32_t& colour) {
    colour = 0x123456;
    return true;
  });
  form.changed[kPensTable] = 1;
  apply();

  ASSERT_NE(editing.pens, nullptr);
  EXPECT_EQ(editing.pens->key, 4);
  EXPECT_EQ(editing.pens->colour, 12345);
  const Stiftdefinition* added = editing.pens->next;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->key, 6);  // made while "Alt" still held 5
  // Widths are stored in tenths: "1,5" becomes 15.
  EXPECT_EQ(added->width, 15);
  EXPECT_EQ(added->colour, 0x123456);
  EXPECT_EQ(added->next, nullptr);
  // Four fixed pens come first in the choice, then the edit's own in list order; "Alt" is gone
  // from it too.
  EXPECT_EQ(choiceNames(penChoice), (std::vector<std::string>{"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet",
                                                              "Eigen", fixedText(added->name).data()}));
}

TEST_F(SymbolPropertiesTest, ParametersReuseTheirNumbersAndCancelledFieldsChangeNothing) {
  AddParameter(&editing.parameters, "U", "230");
  AddParameter(&editing.parameters, "I", "10");
  std::string longName(39, 'x');
  CopyFixedText(longName.c_str(), editing.name);
  LoadSymbolProperties(editing, form);
  EXPECT_EQ(form.name, longName);
  EXPECT_FALSE(apply().changed);  // OK without a change
  EXPECT_EQ(modifiedMarks, 0);
  EXPECT_EQ(fixedText(editing.name), longName);

  form.parameters.SetCell(2, 1, "", 0, -1, 0);   // U loses its default
  form.parameters.SetCell(3, 0, "", 0, -1, 0);   // I goes
  form.parameters.SetCell(4, 0, "P", 0, -1, 0);  // P is new
  form.changed[kParametersTable] = 1;
  form.groupKey = 7;
  form.fuseOverview = true;
  apply();
  ASSERT_NE(editing.parameters, nullptr);
  EXPECT_EQ(editing.parameters->number, 1);
  EXPECT_FALSE(editing.parameters->secondText.hasText());
  ASSERT_NE(editing.parameters->next, nullptr);
  EXPECT_EQ(editing.parameters->next->firstText.view(), "P");
  EXPECT_EQ(editing.parameters->next->next, nullptr);
  EXPECT_EQ(editing.groupKey, 7);
  EXPECT_EQ(editing.releaseFlags, 2U);
  EXPECT_EQ(editing.parametersChanged, 1);
  // One mark each for the parameter table, the group key and the fuse overview flag; the earlier
  // apply without a change added none.
  EXPECT_EQ(modifiedMarks, 3);
}

TEST(SymbolAlternativeTexts, TypingIntoNeueWahlAddsAChoiceAndTheButtonFollowsTheLastOne) {
  FixedTextMetrics metrics{96, 50};
  TIconTab alter(nullptr, metrics);
  // The test owns this list. The record just points at it, so it is freed at the end, after the
  // last use of the table.
  Alternativtextdefinition* texts = nullptr;
  AddAltText(&texts, 1, "Ein", 1);
  AlternativTabelle record;
  record.altTexts = texts;
  record.keys = {{"Schalter", 1}};
  FillAlternativTabelle(alter, record, true);
  // Three columns: the key, "Wahl 1" and "Neue Wahl".
  ASSERT_EQ(alter.GetTabelle(0, false)->RealCols, 3);
  EXPECT_EQ(WahlButtonCaption(alter), "Wahl 1 L\xF6schen");

  // Column 2 is the last one, "Neue Wahl". Text there turns it into "Wahl 2" and appends a fresh
  // "Neue Wahl" as column 3.
  AlterCellChanged(alter, 2);
  EXPECT_EQ(alter.GetCell(2, 0, 0), "Wahl 2");
  EXPECT_EQ(alter.GetCell(3, 0, 0), "Neue Wahl");
  EXPECT_EQ(WahlButtonCaption(alter), "Wahl 2 L\xF6schen");
  AlterCellChanged(alter, 1);  // not the last column: nothing
  EXPECT_EQ(alter.GetTabelle(0, false)->RealCols, 4);

  // Two deletions take the table from four columns to two, the key and "Neue Wahl". A third has no
  // choice left to remove and is refused.
  EXPECT_TRUE(DeleteWahlColumn(alter));
  EXPECT_TRUE(DeleteWahlColumn(alter));
  EXPECT_EQ(WahlButtonCaption(alter), "");  // two columns left: the button is off
  EXPECT_FALSE(DeleteWahlColumn(alter));
  freeList(texts);
}

}  // namespace
}  // namespace kd
