// The tables of alternative texts and parameter values: the keys of a
// drawing, the table filled from a list, and the list read back from it.
#include "library/alternative_table_view.h"

#include <gtest/gtest.h>

#include "controls/table/icon_tab.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/graph_data.h"
#include "model/record_factories.h"

namespace kd {
namespace {

// Builds the least that AlternativeTextKeys looks at here: bit 0 of flags marks a text as
// released, and textNumber picks its string from the drawing's text block, counted from 1.
GraphElement textElement(std::uint32_t flags, std::int32_t textNumber) {
  GraphElement element;
  element.kind = 6;
  element.text.flags = flags;
  element.text.textNumber = textNumber;
  return element;
}

struct Entry {
  std::int32_t number;
  std::string text;
  std::int32_t choice;
  // Lets EXPECT_EQ compare whole vectors, so the order of the list is checked along with its
  // contents.
  bool operator==(const Entry&) const = default;
};

// Copies the texts, so the result stays valid after the list is replaced or freed; a null list
// gives an empty vector.
std::vector<Entry> entries(const Alternativtextdefinition* list) {
  std::vector<Entry> result;
  for (; list != nullptr; list = list->next)
    result.push_back({list->index, std::string(list->text.view()), list->value});
  return result;
}

class AlternativeTableTest : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so editor can still free both lists. The read
  // functions replace the lists through these same pointers, so a test must not free them itself.
  ~AlternativeTableTest() override {
    editor.DeleteAltText(&list, nullptr);
    editor.DeleteParameterwerte(&values, nullptr);
  }
  // GetCell takes the column first, whereas SetCell in the tests below takes the row first.
  std::vector<std::string> row(int index) {
    std::vector<std::string> cells;
    for (int col = 0; col < table.GetColCount(); ++col) cells.push_back(table.GetCell(col, index, 0));
    return cells;
  }
  EditorState editor;
  TIconTab table;
  Alternativtextdefinition* list = nullptr;
  Parameterwertdefinition* values = nullptr;
};

TEST_F(AlternativeTableTest, KeysOfTheReleasedTextsAndOfTheParameters) {
  GraphDaten drawing;
  const char block[] = "Motor\0M1\0Leistung";
  // sizeof counts the literal's closing NUL, so the last string is terminated too: 6 + 3 + 9 = 18
  // bytes.
  drawing.textBlock.assign(block, block + sizeof block);
  drawing.elements.push_back(textElement(1, 2));
  drawing.elements.push_back(textElement(0, 1));  // not released
  drawing.elements.push_back(textElement(1, 3));
  drawing.elements.push_back(textElement(1, 9));  // beyond the block: empty
  EXPECT_EQ(AlternativeTextKeys(drawing), (AltTextKeys{{"M1", 2}, {"Leistung", 3}, {"", 9}}));
  AddParameter(&drawing.parameters, "Strom", "10A");
  AddParameter(&drawing.parameters, "Spannung", nullptr);
  // Parameters are numbered from 1 in the order they were added, and a null second text is
  // accepted.
  EXPECT_EQ(ParameterKeys(drawing), (AltTextKeys{{"Strom", 1}, {"Spannung", 2}}));
}

TEST_F(AlternativeTableTest, FillShowsEveryChoiceAndReadBackKeepsEmptyTexts) {
  AddAltText(&list, 2, "M2", 1);
  AddAltText(&list, 3, "7kW", 2);
  AddAltText(&list, 9, "", 3);  // empty: places nothing
  AlternativTabelle record;
  record.altTexts = list;
  record.keys = {{"M1", 2}, {"Leistung", 3}};
  FillAlternativTabelle(table, record, true);
  EXPECT_EQ(row(0), (std::vector<std::string>{"original Text", "Wahl 1", "Wahl 2", "Neue Wahl"}));
  EXPECT_EQ(row(1), (std::vector<std::string>{"M1", "M2", "", ""}));
  EXPECT_EQ(row(2), (std::vector<std::string>{"Leistung", "", "7kW", ""}));
  // One bit per column: bits 1 to 3 open the three choice columns for editing, while bit 0 stays
  // clear and protects the original texts.
  EXPECT_EQ(table.GetEditCol(), 0b1110u);

  // Read back without the last column ("Neue Wahl"): one entry per key row
  // and choice column, empty ones included.
  table.SetCell(2, 1, "5kW");
  ReadAlternativTabelle(editor, table, &list, true, record.keys);
  // The entries come column by column: choice 1 for keys 2 and 3, then choice 2 for both. Number 9
  // has no key row, so its entry is gone.
  EXPECT_EQ(entries(list), (std::vector<Entry>{{2, "M2", 1}, {3, "5kW", 1}, {2, "", 2}, {3, "7kW", 2}}));

  // Without choices the second heading is "alternativ Text" and nothing
  // follows the texts. The read replaced the list: the record shows the new one.
  record.altTexts = list;
  FillAlternativTabelle(table, record, false);
  EXPECT_EQ(row(0), (std::vector<std::string>{"original Text", "alternativ Text", "Wahl 2"}));
}

TEST_F(AlternativeTableTest, NoKeysAndParameterValues) {
  AlternativTabelle record;
  FillAlternativTabelle(table, record, false);
  // With no keys the table shrinks to a single read-only cell holding a message, whose wording
  // depends on record.kind.
  EXPECT_EQ(table.GetColCount(), 1);
  EXPECT_EQ(table.GetCell(0, 0, 0), "Keine Alternativtexte freigegeben");
  EXPECT_EQ(table.GetEditCol(), 0u);
  record.kind = kAltTableParameters;
  FillAlternativTabelle(table, record, false);
  EXPECT_EQ(table.GetCell(0, 0, 0), "Keine Parameter");

  // Added in reverse on purpose: the rows must follow record.keys, with values matched by number,
  // not by list position.
  AddParameterwert(&values, 2, "400V");
  AddParameterwert(&values, 1, "");
  record.values = values;
  record.keys = {{"Strom", 1}, {"Spannung", 2}};
  FillAlternativTabelle(table, record, false);
  EXPECT_EQ(row(0), (std::vector<std::string>{"Parameter", "Wert"}));
  EXPECT_EQ(row(1), (std::vector<std::string>{"Strom", ""}));
  EXPECT_EQ(row(2), (std::vector<std::string>{"Spannung", "400V"}));
  table.SetCell(1, 1, "16A");
  table.SetCell(2, 1, "");
  // The new list follows the keys, so number 1 now comes first, and the cleared cell stays as an
  // entry with empty text.
  ReadParameterTabelle(editor, table, &values, record.keys);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->number, 1);
  EXPECT_EQ(values->value.view(), "16A");
  ASSERT_NE(values->next, nullptr);
  EXPECT_EQ(values->next->number, 2);
  EXPECT_EQ(values->next->value.view(), "");
  EXPECT_EQ(values->next->next, nullptr);
}

}  // namespace
}  // namespace kd
