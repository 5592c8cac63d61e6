// "Alternativtext", "Parameter" and the alternative-text choices of a placed
// symbol without the query window: which query is run against which keys,
// and what a choice or a confirmed query leaves behind.
#include "mainwindow/commands/placed_symbol_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_test_support.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "model/wired_editor_test.h"

namespace kd {
namespace {

class PlacedSymbolTextsTest : public test::WiredEditorTest {
 protected:
  PlacedSymbolTextsTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
    definition = test::addDefinition(*editor.project, 4242);
    placed = test::addPlaced(*editor.currentSheet, 4242, 1000, 800);
    editor.updatePlacedSymbolBox = [this](SymbolListendefinition* symbol) { updated.push_back(symbol); };
  }
  void select() {
    editor.selection.kind = 1;
    editor.selection.object = placed;
  }
  // Records each query and answers `replaced`.
  TextAbfrageRunner runner(bool replaced) {
    return [this, replaced](const TextAbfrage& query) {
      queries.push_back(query);
      return replaced;
    };
  }

  Symboldefinition* definition = nullptr;
  SymbolListendefinition* placed = nullptr;
  std::vector<TextAbfrage> queries;
  std::vector<SymbolListendefinition*> updated;
};

TEST_F(PlacedSymbolTextsTest, NothingWithoutASelectedSymbolOrKeys) {
  EXPECT_FALSE(EditPlacedSymbolTexts(editor, -1, runner(true)));
  select();
  const struct {
    int tag;
    const char* message;
  } cases[] = {{-1, "Keine Alternativtexte freigegeben"}, {-2, "Keine Parameter vorhanden!"}};
  for (const auto& row : cases) {
    EXPECT_FALSE(EditPlacedSymbolTexts(editor, row.tag, runner(true)));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, row.message);
  }
  EXPECT_TRUE(queries.empty());
  EXPECT_TRUE(updated.empty());
}

TEST_F(PlacedSymbolTextsTest, ParametersAreQueriedAgainstTheDefinitionsKeys) {
  select();
  AddParameter(&definition->drawing->parameters, "Strom", nullptr);
  AddParameter(&definition->drawing->parameters, "Spannung", nullptr);
  EXPECT_FALSE(EditPlacedSymbolTexts(editor, -3, runner(false)));  // cancelled
  EXPECT_FALSE(editor.undoHistory->IsModified(nullptr));
  EXPECT_TRUE(EditPlacedSymbolTexts(editor, -3, runner(true)));
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1].mode, kAltTableParameters);
  EXPECT_EQ(queries[1].values, &placed->parameterValues);
  EXPECT_EQ(queries[1].altTexts, nullptr);
  EXPECT_EQ(queries[1].keys, (AltTextKeys{{"Strom", 1}, {"Spannung", 2}}));
  EXPECT_TRUE(editor.undoHistory->IsModified(nullptr));
  EXPECT_EQ(updated, std::vector<SymbolListendefinition*>{placed});
}

TEST_F(PlacedSymbolTextsTest, AChoiceIsOneUndoStep) {
  select();
  test::addAltText(placed->altTexts, 1, 1, "eigen");
  const std::uint32_t before = editor.undoHistory->currentStep();
  EXPECT_TRUE(EditPlacedSymbolTexts(editor, 2, runner(true)));
  EXPECT_TRUE(queries.empty());
  EXPECT_EQ(placed->altText, 2);
  EXPECT_EQ(editor.undoHistory->currentStep(), before + 1);
  EXPECT_EQ(editor.undoHistory->groupDepth(), 0);
  EXPECT_EQ(updated, std::vector<SymbolListendefinition*>{placed});
}

// Texts typed after a choice dropped the symbol's own list: the choice's
// step holds the dropped list for the same slot, so its undo and redo must
// not put that list over the typed one, nor lose the typed one.
TEST_F(PlacedSymbolTextsTest, TypedTextsSurviveUndoAndRedoOfTheChoiceBefore) {
  select();
  definition->drawing->elements.push_back(test::makeText({0, 0}, {100, 50}, 1, 0, 0, 1));
  test::setTextBlock(*definition->drawing, std::string_view("M1\0", 3));
  test::addAltText(placed->altTexts, 1, 1, "eigen");
  ASSERT_TRUE(EditPlacedSymbolTexts(editor, 2, runner(true)));
  ASSERT_EQ(placed->altTexts, nullptr);
  // The query as the window runs it: the table is read back into the list.
  const auto typing = [this](const char* text) {
    return [this, text](const TextAbfrage& query) {
      editor.DeleteAltText(query.altTexts, nullptr);
      AddAltText(query.altTexts, 1, text, 1);
      return true;
    };
  };
  const auto shown = [this] {
    return placed->altTexts != nullptr ? std::string(placed->altTexts->text.view()) : std::string("-");
  };
  ASSERT_TRUE(EditPlacedSymbolTexts(editor, -1, typing("P1")));
  ASSERT_TRUE(EditPlacedSymbolTexts(editor, -1, typing("P2")));
  EXPECT_EQ(shown(), "P2");
  TUndo& undo = *editor.undoHistory;
  const char* const expected[] = {"P1", "-", "eigen"};
  for (const char* text : expected) {
    undo.Undo();
    EXPECT_EQ(shown(), text);
  }
  for (const char* text : {"-", "P1", "P2"}) {
    undo.Redo();
    EXPECT_EQ(shown(), text);
  }
  EXPECT_EQ(placed->altText, 2);
}

}  // namespace
}  // namespace kd
