// The edit bar's "Neue Seite" and "Neue Option" through the real main window
// offscreen: the text prompt proposes the next name, OK adds it to the edit
// and to the edit bar, Cancel changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTabBar>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "geometry/geometry_hooks.h"
#include "mainwindow/main_window.h"
#include "mainwindow/small_windows.h"
#include "model/graph_data.h"
#include "model/project_records.h"
#include "model/record_factories.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "sheet_window_support.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class SymbolEditBarTest : public ::testing::Test {
 protected:
  SymbolEditBarTest() {
    editor().settings.applyDefaults();
    editor().NewProject();
    installGeometryHooks(editor(), window.textMetrics(), {});
    if (window.smallWindows().Textchange == nullptr) {
      window.smallWindows().Textchange = new TTextchange(editor(), &window);
    }
    window.setDialogRunner([this](QDialog& dialog) {
      auto* prompt = dynamic_cast<TTextchange*>(&dialog);
      if (prompt == nullptr) return 0;
      proposed.push_back(prompt->Edit1->text());
      if (answer.empty()) return int(QDialog::Rejected);
      prompt->Edit1->setText(answer);
      return int(QDialog::Accepted);
    });
    test::showSheetWindow(window);
  }

  EditorState& editor() { return window.editor(); }
  Bearbeitungsdefinition& editing() {
    SheetTabs& tabs = *editor().Tab;
    return *tabs.TabView(tabs.SelectedTab())->editing;
  }
  // Opens a project symbol with two options in an edit tab.
  void openSymbol() {
    symbol = editor().NewSymbol(&editor().project->symbols, "Relais", true, 0, 0, nullptr);
    symbol->drawing = std::make_unique<GraphDaten>();
    AddOption(&symbol->drawing->options, "Hand");
    AddOption(&symbol->drawing->options, "Auto");
    window.EditSymbol(symbol, 1, nullptr);
    ASSERT_EQ(editor().currentSheet->kind, SheetKind::SymbolEditing);
  }
  void trigger(const char* name) {
    QAction* item = window.action(name);
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
  }
  std::vector<std::string> optionChoice() {
    std::vector<std::string> names;
    for (int index = 0; index < window.SymOption->getCount(); ++index) names.push_back(*window.SymOption->getString(index));
    return names;
  }

  test::ScriptedUiServices ui;
  Form1 window;
  Symboldefinition* symbol = nullptr;
  std::vector<std::string> proposed;
  std::string answer;
};

TEST_F(SymbolEditBarTest, NewPageProposesTheNextNumberAndAddsTheTab) {
  openSymbol();
  ASSERT_EQ(window.SymTab->count(), 1);
  trigger("Button5");  // cancelled
  EXPECT_EQ(proposed, (std::vector<std::string>{"Seite 2"}));
  EXPECT_EQ(window.SymTab->count(), 1);
  EXPECT_TRUE(editing().pageNames.empty());
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));

  answer = "Seite 2";
  trigger("Button5");
  ASSERT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->currentIndex(), 1);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Seite 2"));
  EXPECT_EQ(editing().pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
}

TEST_F(SymbolEditBarTest, NewOptionKeepsTheDefinitionsOptionsAndAddsTheNextBit) {
  openSymbol();
  answer = "Not-Aus";
  trigger("Button6");
  EXPECT_EQ(proposed, (std::vector<std::string>{"Option 3"}));
  std::vector<std::string> texts;
  const Optionsdefinition* last = nullptr;
  for (const Optionsdefinition* option = editing().options; option != nullptr; option = option->next) {
    texts.emplace_back(option->text.view());
    last = option;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Hand", "Auto", "Not-Aus"}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->mask, 4U);
  EXPECT_EQ(editing().optionsChanged, 1);
  EXPECT_EQ(optionChoice(), texts);
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
  // The definition keeps its own until the edit is taken over.
  EXPECT_EQ(symbol->drawing->options->next->next, nullptr);
}

}  // namespace
}  // namespace kd
