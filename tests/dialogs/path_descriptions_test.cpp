// The current-path descriptions: the rows of "Pfadbeschreibungen" for a
// sheet and the write-back of "OK" as one undo step (flag, texts, new and
// dropped descriptions, line count), and the dialog's table.
#include "dialogs/logic/path_descriptions.h"

#include <gtest/gtest.h>

#include "controls/input/marker.h"
#include "controls/table/icon_tab.h"
#include "dialog_test_support.h"
#include "dialogs/pfad_dialog.h"
#include "model/record_factories.h"
#include "model/stored_record.h"

namespace kd {
namespace {

class PathDescriptionsTest : public test::DialogFixture {
 protected:
  PathDescriptionsTest() {
    installation->currentPathCount = 8;
    sheet->currentPathCount = -1;
  }
  std::vector<std::pair<std::int32_t, std::string>> descriptions() const {
    std::vector<std::pair<std::int32_t, std::string>> list;
    for (const Pfadbeschreibungsdefinition* entry = sheet->pathDescriptions; entry; entry = entry->next) {
      list.emplace_back(
          entry->pathNumber,
          entry->text ? std::string(entry->text.get(), static_cast<std::size_t>(entry->textLength)) : std::string());
    }
    return list;
  }
  void add(std::int32_t path, const char* text) { SetPfadbeschreibung(&sheet->pathDescriptions, text, path); }
  // The texts of rows 1..8 with `text` at row `path`.
  static std::vector<std::string> cells(std::int32_t path, const std::string& text) {
    std::vector<std::string> texts(8);
    texts[static_cast<std::size_t>(path - 1)] = text;
    return texts;
  }
  using List = std::vector<std::pair<std::int32_t, std::string>>;
};

TEST_F(PathDescriptionsTest, RowsNumberThePathsAndMatchTheDescriptions) {
  add(2, "Netz");
  add(5, "Motor");
  const std::vector<PathRow> rows = PathDescriptionRows(sheet, 8, false);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[7].number, 8);
  EXPECT_EQ(rows[1].text, "Netz");
  EXPECT_EQ(rows[4].text, "Motor");
  EXPECT_EQ(rows[2].text, "");
  // Paths from 0: the numbers shift, the descriptions stay on their rows.
  const std::vector<PathRow> fromZero = PathDescriptionRows(sheet, 8, true);
  EXPECT_EQ(fromZero[0].number, 0);
  EXPECT_EQ(fromZero[4].number, 4);
  EXPECT_EQ(fromZero[4].text, "Motor");
  // The sheet's own count wins; none without a sheet.
  sheet->currentPathCount = 4;
  EXPECT_EQ(PathDescriptionRows(sheet, 8, false).size(), 4u);
  EXPECT_TRUE(PathDescriptionRows(nullptr, 8, false).empty());
}

TEST_F(PathDescriptionsTest, LineCountsAndStoredBreaks) {
  const struct {
    const char* text;
    int lines;
  } cases[] = {{"", 0}, {"A", 1}, {"A\r\nB", 2}, {"A\r\nB\r\nC\r\n", 3}, {"A\rB\r", 2}, {"A\r\n\r\nB", 3}};
  for (const auto& row : cases) EXPECT_EQ(CountDescriptionLines(row.text), row.lines) << row.text;
  EXPECT_EQ(CountDescriptionLines(nullptr), 0);
  EXPECT_EQ(StoredDescription("A\nB\r\nC\rD"), "A\r\nB\r\nC\r\nD");
}

TEST_F(PathDescriptionsTest, OneDescriptionCreatedClearedAndItsLineCount) {
  const std::uint32_t before = undo().currentStep();
  ApplyPathDescriptions(editor, *sheet, cells(3, "Einspeisung\nL1\nL2\n"), true);
  EXPECT_EQ(descriptions(), (List{{3, "Einspeisung\r\nL1\r\nL2\r\n"}}));
  EXPECT_EQ(sheet->descriptionLines, 3);
  EXPECT_NE(sheet->flags & SheetFlag::SeparatorLines, 0);
  EXPECT_EQ(undo().currentStep(), before + 1);

  // Cleared: the entry stays with an empty text; the flag goes.
  ApplyPathDescriptions(editor, *sheet, cells(3, ""), false);
  EXPECT_EQ(descriptions(), (List{{3, ""}}));
  EXPECT_EQ(sheet->descriptionLines, 0);
  EXPECT_EQ(sheet->flags & SheetFlag::SeparatorLines, 0);

  undo().Undo();
  EXPECT_EQ(descriptions(), (List{{3, "Einspeisung\r\nL1\r\nL2\r\n"}}));
  EXPECT_EQ(sheet->descriptionLines, 3);
  undo().Undo();
  EXPECT_EQ(sheet->pathDescriptions, nullptr);
  EXPECT_EQ(sheet->flags & SheetFlag::SeparatorLines, 0);
}

// Wrong: the step recorded the sheet's whole flag byte, so its undo and redo
// also put back the orientation (and the other flags) as they were then,
// though the sheet properties change those outside the history: a sheet
// turned to portrait afterwards went back to landscape. Right: only the
// boundary-line flag goes back and forth.
TEST_F(PathDescriptionsTest, UndoAndRedoTurnOnlyTheBoundaryLineFlag) {
  ApplyPathDescriptions(editor, *sheet, cells(1, "Netz"), true);
  for (const bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "turned to portrait" : "back to landscape");
    // As the sheet properties write it, outside the history.
    sheet->flags =
        static_cast<std::uint8_t>(portrait ? sheet->flags | SheetFlag::Portrait : sheet->flags & ~SheetFlag::Portrait);
    undo().Undo();
    EXPECT_EQ(sheet->flags & SheetFlag::SeparatorLines, 0);
    EXPECT_EQ((sheet->flags & SheetFlag::Portrait) != 0, portrait);
    undo().Redo();
    EXPECT_NE(sheet->flags & SheetFlag::SeparatorLines, 0);
    EXPECT_EQ((sheet->flags & SheetFlag::Portrait) != 0, portrait);
  }
}

TEST_F(PathDescriptionsTest, FewerPathsDropTheDescriptionsBeyondInOneUndoStep) {
  add(2, "Netz");
  add(6, "Motor");
  add(8, "Licht");
  sheet->descriptionLines = 1;
  const auto before = encodeStored(*sheet);
  sheet->currentPathCount = 4;
  std::vector<std::string> texts{"", "Netz", "", ""};
  const std::uint32_t step = undo().currentStep();
  ApplyPathDescriptions(editor, *sheet, texts, false);
  EXPECT_EQ(descriptions(), (List{{2, "Netz"}}));
  // Removals alone leave the line count.
  EXPECT_EQ(sheet->descriptionLines, 1);
  EXPECT_EQ(undo().currentStep(), step + 1);
  undo().Undo();
  EXPECT_EQ(descriptions(), (List{{2, "Netz"}, {6, "Motor"}, {8, "Licht"}}));
  sheet->currentPathCount = -1;
  EXPECT_EQ(encodeStored(*sheet), before);
  undo().Redo();
  EXPECT_EQ(descriptions(), (List{{2, "Netz"}}));
}

TEST_F(PathDescriptionsTest, NewDescriptionsGoInOrderBetweenTheOldOnes) {
  add(4, "Alt");
  std::vector<std::string> texts(8);
  texts[1] = "Zwei";
  texts[3] = "Alt";
  texts[6] = "Sieben";
  ApplyPathDescriptions(editor, *sheet, texts, false);
  EXPECT_EQ(descriptions(), (List{{2, "Zwei"}, {4, "Alt"}, {7, "Sieben"}}));
  EXPECT_EQ(sheet->descriptionLines, 1);
}

TEST_F(PathDescriptionsTest, DialogFillsItsTableAndReadsTheDescriptions) {
  add(3, "Netz");
  TPfadDialog form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Pfadbeschreibungen"));
  EXPECT_EQ(form.size(), QSize(354, 376));
  EXPECT_EQ(form.Grenze->caption(), "Begrenzungslinien");
  EXPECT_EQ(form.Fill(sheet, 8, true), 9);
  EXPECT_EQ(form.Liste->GetCell(0, 0, 0), "Pfade");
  EXPECT_EQ(form.Liste->GetCell(1, 0, 0), "Bezeichnung");
  EXPECT_EQ(form.Liste->GetCell(0, 1, 0), "0");
  EXPECT_EQ(form.Liste->GetCell(0, 8, 0), "7");
  EXPECT_EQ(form.Liste->GetEditCol(), 2u);
  form.Liste->SetCell(5, 1, "Motor");
  std::vector<std::string> expected(8);
  expected[2] = "Netz";
  expected[4] = "Motor";
  EXPECT_EQ(form.descriptions(), expected);
  EXPECT_EQ(form.Fill(nullptr, 8, false), 1);
  EXPECT_TRUE(form.descriptions().empty());
}

}  // namespace
}  // namespace kd
