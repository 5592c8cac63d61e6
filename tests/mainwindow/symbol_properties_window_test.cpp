// The edit bar's "Neue Seite", "Neue Option" and settings button through the
// real main window offscreen: the text prompt proposes the next name, OK adds
// it to the edit and to the edit bar, Cancel changes nothing; the symbol
// properties dialog writes name, group, flags, pages and options back into
// the edit record.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTabBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/table/icon_tab.h"
#include "mainwindow/symbol_properties_dialog.h"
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
      if (auto* properties = dynamic_cast<TSymEigenschaften*>(&dialog)) {
        if (!inDialog) return int(QDialog::Rejected);
        inDialog(*properties);
        return int(QDialog::Accepted);
      }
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
  std::function<void(TSymEigenschaften&)> inDialog;  // empty: Cancel
};

// Types a text into a cell as the table's cell editor does: the change
// handler first, then the cell.
void typeInto(TIconTab& table, int row, int col, std::string text) {
  bool enabled = true;
  if (table.OnCellChange) table.OnCellChange(table, row, col, text, -1, enabled);
  if (enabled) table.SetCell(static_cast<unsigned>(row), static_cast<unsigned>(col), text, 0, -1, 0);
}

TEST_F(SymbolEditBarTest, PropertiesDialogWritesNameFlagsPagesAndOptionsIntoTheEdit) {
  openSymbol();
  const std::string before(editing().name, sizeof editing().name);
  trigger("Button7");  // cancelled
  EXPECT_EQ(std::string(editing().name, sizeof editing().name), before);
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));
  ASSERT_NE(window.symEigenschaften(), nullptr);
  EXPECT_EQ(window.symEigenschaften()->Mat_Name->text(), "Relais");
  // OK without a change marks nothing.
  inDialog = [](TSymEigenschaften&) {};
  trigger("Button7");
  EXPECT_FALSE(editor().undoHistory->IsModified(editor().currentSheet));

  inDialog = [](TSymEigenschaften& dialog) {
    EXPECT_EQ(dialog.Mat_Name->maxLength(), 39);
    dialog.Mat_Name->setText("Relais 2");
    dialog.FRG_Quer->setChecked(true);
    EXPECT_EQ(dialog.Seiten->GetCell(0, 1, 0), "Standard");
    typeInto(*dialog.Seiten, 2, 0, "Seite 2");
    EXPECT_EQ(dialog.Optionen->GetCell(0, 3, 0), "Auto");
    typeInto(*dialog.Optionen, 4, 0, "Not-Aus");
    typeInto(*dialog.Optionen, 4, 1, "Nein");
    // A pen typed into the last row.
    typeInto(*dialog.Stifte, 2, 0, "Dick");
    EXPECT_EQ(dialog.Stifte->GetCell(1, 2, 0), "   0,2");
  };
  trigger("Button7");
  EXPECT_EQ(std::string(fixedText(editing().name)), "Relais 2");
  EXPECT_EQ(editing().releaseFlags, 1U);
  EXPECT_EQ(editing().pageNames, (std::vector<std::string>{"Standard", "Seite 2"}));
  ASSERT_EQ(window.SymTab->count(), 2);
  EXPECT_EQ(window.SymTab->tabText(1), QStringLiteral("Seite 2"));
  std::vector<std::string> texts;
  const Optionsdefinition* last = nullptr;
  for (const Optionsdefinition* option = editing().options; option != nullptr; option = option->next) {
    texts.emplace_back(option->text.view());
    last = option;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Hand", "Auto", "Not-Aus"}));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->flags, 1);
  EXPECT_EQ(last->mask, 4U);
  EXPECT_EQ(optionChoice(), texts);
  ASSERT_NE(editing().pens, nullptr);
  EXPECT_EQ(fixedText(editing().pens->name), "Dick");
  EXPECT_EQ(editing().pens->key, 4);
  EXPECT_EQ(editing().pens->width, 2);
  EXPECT_EQ(*window.SymStifte->getString(4), "Dick");
  EXPECT_TRUE(editor().undoHistory->IsModified(editor().currentSheet));
  // The definition itself is untouched until the edit is taken over.
  EXPECT_EQ(fixedText(symbol->name), "Relais");
}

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
