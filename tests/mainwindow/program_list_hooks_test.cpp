// The program's one set of list hooks through the main window offscreen: the
// terminal plan the generator builds with them equals the rows of
// FillKlemmenTabelle called directly and has its widest rows measured in the
// sheet view's canvas font; without a loaded library the manufacturer names
// stay empty; without a canvas font nothing is measured.
#include "mainwindow/commands/program_list_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/terminal_plan.h"
#include "mainwindow/shell/main_window.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "model/undo_history.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/back_image_widget.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Cells = std::vector<std::string>;

std::vector<Cells> rowsOf(const ListenZeile* head) {
  std::vector<Cells> rows;
  for (const ListenZeile* row = head; row != nullptr; row = row->next) {
    rows.emplace_back();
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next)
      rows.back().push_back(cell->text != nullptr ? std::string(cell->text.get()) : std::string());
  }
  return rows;
}

// A new project whose first strip has two terminals, each wired upwards to a
// symbol: "-K1" and the much longer "-K1000000".
class ProgramListHooksTest : public ::testing::Test {
 protected:
  ProgramListHooksTest() {
    editor().settings.applyDefaults();
    editor().NewProject();
    installation = editor().project->installations;
    sheet = installation->sheets;
    strip = installation->terminalStrips;
    editor().project->terminalPlanMode = 1;
    addTerminal(1, "1", 1, 50, "-K1", 215);
    addTerminal(2, "2", 2, 60, "-K1000000", 415);
  }
  ~ProgramListHooksTest() override { FreeListRows(&direct); }

  EditorState& editor() { return window.editor(); }

  void addTerminal(ObjectId id, const char* label, int number, ObjectId symbolId, const char* title, int x) {
    auto* point = appendToList(sheet->sheetObjects, new Blattobjekt);
    point->objectId = id;
    point->type = SheetObjectType::TerminalPoint;
    point->x = x - 5;
    point->y = 1000;
    point->terminal.stripKey = strip->key;
    point->terminal.number = number;
    point->terminal.level = 1;
    SetTextField(&point->label, label);
    auto* entry = appendToList(strip->entries, new Klemmfolgedefinition);
    entry->terminalPointId = id;
    entry->sheetId = sheet->objectId;
    auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    placed->objectId = symbolId;
    placed->x = x;
    SetTextField(&placed->title, title);
    auto* wire = appendToList(sheet->connections, new Verbindungsdefinition);
    wire->end1Kind = EndKind::TerminalPoint;
    wire->end1Target = id;
    wire->end2Kind = EndKind::Pin;
    wire->end2Target = symbolId;
    for (const int y : {1000, 500}) {
      auto* bend = appendToList(wire->routePoints, new Verbindungspunkt);
      bend->x = x - 5;
      bend->y = y;
    }
  }

  ListenDaten* build(const ListHooks& hooks) {
    editor().undoHistory->MarkModified();
    return BuildList(editor(), editor().project.get(), installation, ListenArt::TerminalPlan, strip->key, 0, hooks);
  }

  test::ScriptedUiServices ui;
  Form1 window;
  Anlagendefinition* installation = nullptr;
  Blattdefinition* sheet = nullptr;
  Klemmendefinition* strip = nullptr;
  ListenZeile* direct = nullptr;
};

TEST_F(ProgramListHooksTest, TerminalPlanEqualsTheDirectRowsWithItsWidestRowsMeasured) {
  ASSERT_NE(strip, nullptr);
  ListenDaten* data = build(window.listHooks());
  ASSERT_NE(data, nullptr);
  const std::vector<Cells> built = rowsOf(data->rows);
  ASSERT_EQ(built.size(), 5u);  // three header rows and the two terminals

  // The same rows behind a copy of the generator's header rows, filled directly.
  for (const ListenZeile* row = data->rows; row != nullptr && row->header != 0; row = row->next) {
    std::vector<std::string> texts;
    for (const ListenZelle* cell = row->cells; cell != nullptr; cell = cell->next)
      texts.push_back(cell->text != nullptr ? std::string(cell->text.get()) : std::string());
    ListenZeile* copy = InsertListRow(&direct, nullptr, false, -1);
    copy->header = 1;
    for (const std::string& text : texts) AddListCell(copy, text.c_str(), nullptr, -1);
  }
  FillKlemmenTabelle(editor(), &direct, installation->sheets, strip, true);
  EXPECT_EQ(rowsOf(direct), built);
  EXPECT_EQ(built[3][1], "-K1");
  EXPECT_EQ(built[4][1], "-K1000000");

  // Column 1 ("Kennung" of the source) is widest in the row of the long title.
  ASSERT_NE(data->columns, nullptr);
  const ListenZeile* fifth = data->rows->next->next->next->next;
  EXPECT_EQ(data->columns[1].widestRow, fifth);

  // The hook measures as the text-metrics service does in the view's canvas font.
  const Font& font = window.PaintBox1->canvas().font();
  EXPECT_EQ(window.listHooks().measureText("-K1000000", 9), window.textMetrics().cp1252Extent(font, "-K1000000").cx);
  EXPECT_GT(window.listHooks().measureText("-K1000000", 9), window.listHooks().measureText("-K1", 3));
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ProgramListHooksTest, WithoutACanvasFontNothingIsMeasuredAndWithoutLibraryNoMakerNames) {
  FixedTextMetrics metrics;
  const ListHooks hooks = MakeProgramListHooks(editor(), {}, metrics, {});
  EXPECT_FALSE(hooks.measureText);
  ListenDaten* data = build(hooks);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(rowsOf(data->rows).size(), 5u);  // the rows are filled all the same
  EXPECT_EQ(data->columns[1].widestRow, nullptr);

  // The library of a window whose database was never loaded names no maker.
  ASSERT_TRUE(window.manufacturerNames());
  EXPECT_EQ(window.manufacturerNames()(0), "");
  EXPECT_EQ(window.manufacturerNames()(4711), "");
}

}  // namespace
}  // namespace kd
