// The editing tabs' decisions without the window: whose element buffer is
// active, the pens and options listed for an edit, the pen an edit keeps,
// "Neue Seite" and "Neue Option", and the grid list and tool after a change
// of the edit mode.
#include "mainwindow/commands/edit_tabs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/editor/sheet_editor.h"
#include "model/catalogue_records.h"
#include "model/record_factories.h"
#include "model/undo_history.h"
#include "model/wired_editor_test.h"

namespace kd {
namespace {

class EditTabsTest : public test::WiredEditorTest {
 protected:
  EditTabsTest() {
    editor.settings.applyDefaults();
    editor.NewProject();
  }
  // A tab with an edit whose buffer's text counter is `counter`; returns its index.
  int addEditTab(std::int32_t counter) {
    auto view = std::make_unique<Ansichtsdefinition>();
    view->sheet = editor.currentSheet;
    view->editing = std::make_unique<Bearbeitungsdefinition>();
    view->editing->drawing.textCounter = counter;
    return tabs.InsertTab(-1, "Bearbeitung", std::move(view));
  }
  Ansichtsdefinition& view(int tab) { return *tabs.TabView(tab); }
  static std::vector<std::string> names(const ChoiceEntries& list) {
    std::vector<std::string> texts;
    for (const ChoiceEntries::Entry& entry : list.entries()) texts.push_back(entry.name);
    return texts;
  }

  EditTabs edits{editor};
  int prompts = 0;
};

TEST_F(EditTabsTest, EachEditKeepsItsOwnElementBuffer) {
  editor.drawing.textCounter = 5;
  const int first = addEditTab(10);
  const int second = addEditTab(20);
  edits.activateDrawing(view(first).editing.get());
  EXPECT_EQ(editor.drawing.textCounter, 10);
  editor.drawing.textCounter = 11;
  edits.activateDrawing(view(second).editing.get());
  EXPECT_EQ(view(first).editing->drawing.textCounter, 11);
  EXPECT_EQ(editor.drawing.textCounter, 20);

  // The active edit's tab closes: its buffer has no owner left to go back
  // to (it must not be written into the freed record), the window's returns.
  tabs.CloseSheetTabs(second);
  edits.activateDrawing(nullptr);
  EXPECT_EQ(editor.drawing.textCounter, 5);
  edits.activateDrawing(view(first).editing.get());
  EXPECT_EQ(editor.drawing.textCounter, 11);
}

TEST_F(EditTabsTest, ShownEditListsItsPensAndOptionsAndKeepsItsPen) {
  const int tab = addEditTab(1);
  Bearbeitungsdefinition& editing = *view(tab).editing;
  auto* pen = new Stiftdefinition;
  std::strcpy(pen->name, "Rot");
  pen->key = 42;
  editing.pens = pen;
  AddOption(&editing.options, "Beleuchtet");
  editing.optionsChanged = 1;
  editing.drawing.penIndex = 4;

  ChoiceEntries pens;
  ChoiceEntries options;
  pens.AddDaten("alt", 0, false);
  edits.show(view(tab), pens, options);
  EXPECT_EQ(names(pens), (std::vector<std::string>{"Standard", "Gestrichelt", "Strich/Punkt", "Gepunktet", "Rot"}));
  EXPECT_EQ(pens.entries().back().data, 42);
  EXPECT_EQ(pens.GetIndex(), 4);
  EXPECT_EQ(names(options), std::vector<std::string>{"Beleuchtet"});
  EXPECT_EQ(options.GetIndex(), 0);
  EXPECT_EQ(editor.drawing.textCounter, 1);  // its buffer is the active one

  // Left while active, the pen goes into the active buffer (none chosen: the
  // first); left while another is active, into its own record.
  edits.store(view(tab), -1);
  EXPECT_EQ(editor.drawing.penIndex, 0);
  edits.activateDrawing(nullptr);
  edits.store(view(tab), 3);
  EXPECT_EQ(editing.drawing.penIndex, 3);
  EXPECT_NE(editor.drawing.penIndex, 3);
}

TEST_F(EditTabsTest, NewPageAndOptionOnlyOnAnEditAndWhenConfirmed) {
  auto cancel = [this](std::string&) { return ++prompts, false; };
  auto answer = [this](std::string& name) {
    ++prompts;
    name = "Hilfe";
    return true;
  };
  ChoiceEntries options;
  tabs.SelectTab(0);  // the drawing sheet's tab
  EXPECT_FALSE(edits.addPage(1, answer));
  EXPECT_FALSE(edits.addOption(options, answer));
  EXPECT_EQ(prompts, 0);

  const int tab = addEditTab(1);
  tabs.SelectTab(tab);
  Bearbeitungsdefinition& editing = *view(tab).editing;
  std::string proposed;
  EXPECT_FALSE(edits.addPage(1, [&proposed](std::string& name) { return proposed = name, false; }));
  EXPECT_EQ(proposed, "Seite 2");
  EXPECT_TRUE(editing.pageNames.empty());
  EXPECT_EQ(edits.addPage(1, answer), std::optional<std::string>("Hilfe"));
  EXPECT_EQ(editing.pageNames, (std::vector<std::string>{"Standard", "Hilfe"}));

  EXPECT_FALSE(edits.addOption(options, cancel));
  EXPECT_EQ(editing.options, nullptr);
  EXPECT_EQ(editing.optionsChanged, 0);
  EXPECT_TRUE(edits.addOption(options, answer));
  ASSERT_NE(editing.options, nullptr);
  EXPECT_EQ(names(options), std::vector<std::string>{"Hilfe"});
  EXPECT_EQ(options.entries()[0].data, static_cast<std::intptr_t>(editing.options->mask));
  EXPECT_EQ(editing.optionsChanged, 1);
}

TEST(EditModeSwitch, GridEntryKeptAcrossTheFineSteps) {
  // Coarse list: 0 none, 1 "1,0mm", 2 ...; fine list: 0 none, 1 "0,2mm", 2 "0,5mm", 3 "1,0mm", ...
  const struct {
    int index;
    bool fine;
    int kept;
  } cases[] = {{-1, true, 0}, {0, true, 0},  {1, true, 3},  {4, true, 6}, {0, false, 0},
               {1, false, 1}, {2, false, 1}, {3, false, 1}, {6, false, 4}};
  for (const auto& row : cases) {
    EXPECT_EQ(GridIndexAfterSwitch(row.index, row.fine), row.kept) << row.index << (row.fine ? " fine" : " coarse");
  }
}

TEST(EditModeSwitch, ToolFollowsTheMode) {
  const struct {
    std::uint8_t mode;
    std::uint8_t tool;
    std::uint8_t next;
  } cases[] = {
      {0, Tool::Kontakt, Tool::Klemmstelle},   {0, Tool::Referenzpunkt, Tool::Textbox},
      {0, Tool::Linie, Tool::Linie},           {1, Tool::Klemmstelle, Tool::Kontakt},
      {1, Tool::Textbox, Tool::Referenzpunkt}, {1, Tool::Kreis, Tool::Kreis},
      {2, Tool::Klemmstelle, Tool::Auswahl},   {2, Tool::Kontakt, Tool::Auswahl},
      {2, Tool::Textbox, Tool::Textbox},       {2, Tool::Referenzpunkt, Tool::Auswahl},
      {3, Tool::Linie, Tool::Auswahl},         {3, Tool::Auswahl, Tool::Auswahl},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(ToolForEditMode(row.mode, row.tool), row.next) << int(row.mode) << " " << int(row.tool);
  }
}

}  // namespace
}  // namespace kd
