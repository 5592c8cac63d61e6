// The table element's frame over the real driver: the grid it fills from
// the cell block, the size rules, the buttons, loading and saving text
// files, and the cell block OK writes back (outside the undo history).
#include "dialogs/logic/table_frame.h"
#include "dialogs/logic/properties_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "controls/table/icon_tab.h"
#include "dialog_test_support.h"
#include "model/stored_record.h"
#include "platform/core/ui_services.h"
#include "support/failing_paths.h"
#include "support/grid_cells.h"
#include "support/real_input.h"
#include "support/scratch_folder.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class TableFrame : public test::DialogFixture {
 protected:
  TableFrame() { catalogue.add({tableElementFrame(), {}}); }
  ~TableFrame() override {
    for (const fs::path& path : m_files) fs::remove(path);
  }

  // A table element of own cells; `cells` is its cell block with the final NUL.
  GraphElement& table(int columns, int rows, const std::string& cells = {}) {
    m_node.element = std::make_unique<GraphElement>();
    GraphElement& element = *m_node.element;
    element.kind = ElementKind::Tabelle;
    element.x2 = 500;
    element.y2 = 300;
    element.table.columns = columns;
    element.table.rows = rows;
    element.table.autoWidth = 1;
    if (!cells.empty()) {
      element.tableData = std::make_unique<TableData>();
      element.tableData->cells.text = std::make_unique<char[]>(cells.size());
      std::memcpy(element.tableData->cells.text.get(), cells.data(), cells.size());
      element.tableData->cells.length = static_cast<std::int32_t>(cells.size() - 1);
    }
    return element;
  }
  bool open() { return edit(SelectionKinds::GraphicElement, &m_node); }

  // Runs `act` on the shown frame, then OK or "Abbruch".
  TObjekt_Eigenschaften::Runner script(std::function<void(PropertyFrame&, FrameContext&)> act, bool ok = true) {
    return [act, ok](TObjekt_Eigenschaften& dialog) {
      PropertyFrame& frame = *dialog.frame(FrameSlot::STab1);
      FrameContext context = dialog.context(FrameSlot::STab1);
      act(frame, context);
      frame.pushState();
      if (ok) {
        dialog.Button1Click();
      } else {
        dialog.Button2->click();
      }
      return dialog.result();
    };
  }
  static void run(FrameContext& context, const char* control) {
    EXPECT_TRUE(RunFrameHandler(context, FrameSlot::STab1, control)) << control;
  }
  static CellGrid& grid(FrameContext& context) { return context.frame["Tab_Liste"].grid; }
  static int tag(FrameContext& context) { return context.frame["Tab_Liste"].tag; }
  static std::vector<std::string> rowOf(const CellGrid& grid, int row) {
    std::vector<std::string> cells;
    for (int column = 0; column < grid.columns(); ++column) cells.push_back(grid.cell(row, column));
    return cells;
  }

  std::string file(const std::string& name, const std::string& bytes) {
    fs::path path = m_scratch / name;
    std::ofstream(path, std::ios::binary) << bytes;
    m_files.push_back(path);
    return path.string();
  }
  std::string pathFor(const std::string& name) {
    fs::path path = m_scratch / name;
    m_files.push_back(path);
    return path.string();
  }

 private:
  GraphListNode m_node;
  test::ScratchFolder m_scratch{"kd_stab"};
  std::vector<fs::path> m_files;
};

TEST_F(TableFrame, FillShowsTheCellBlockAndAnUntouchedGridStaysAsItWas) {
  GraphElement& element = table(2, 2, std::string("a\0b\0c\0d\0", 8));
  element.flags = 2;  // member of a group
  const char* block = element.tableData->cells.text.get();
  const auto before = encodeStored(element);
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script([](PropertyFrame& frame, FrameContext& context) {
    const CellGrid& cells = grid(context);
    ASSERT_EQ(cells.rows(), 2);
    ASSERT_EQ(cells.columns(), 2);
    EXPECT_EQ(rowOf(cells, 1), (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(cells.allEditable());
    EXPECT_EQ(tag(context), 0);
    EXPECT_EQ(context.frame["Tab_Art"].choice.GetIndex(), 0);
    EXPECT_EQ(context.frame["Tab_Col"].text, "2");
    EXPECT_TRUE(context.frame["Tab_Auto"].checked);
    // The widget shows the cells.
    TIconTab* widget = frame.grid("Tab_Liste");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetCell(1, 0, 0), "b");
    EXPECT_EQ(widget->GetRowCount(false, 0), 2);
  }));
  ASSERT_TRUE(open());
  EXPECT_EQ(element.tableData->cells.text.get(), block);
  EXPECT_EQ(encodeStored(element), before);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_FALSE(undo().IsModified(nullptr));
}

// The shown dialog worked with the mouse and keys. Wrong: after one cell
// was typed the grid fell to a single column over the whole width, and the
// element reopened showed "Keine Angaben" instead of its cells. Right: an
// edit keeps the grid and the other cells, and the stored cells show again.
TEST_F(TableFrame, TypingACellKeepsTheGridAndTheStoredCellsShowAgain) {
  GraphElement& element = table(3, 2, std::string("a\0b\0c\0d\0e\0f\0", 12));
  const auto shape = [](TIconTab& tab) { return test::shownColumnWidths(tab); };
  const auto cells = [](TIconTab& tab) { return test::shownCells(tab, 2, 3); };
  std::vector<int> before;
  dialog().setRunner([&](TObjekt_Eigenschaften& shown) {
    return test::execWith(shown, [&] {
      TIconTab& tab = *shown.frame(FrameSlot::STab1)->grid("Tab_Liste");
      before = shape(tab);
      ASSERT_EQ(before.size(), 3u);
      EXPECT_EQ(cells(tab), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
      ASSERT_TRUE(test::clickAt(tab, test::cellPoint(tab, 0, 1)));
      ASSERT_TRUE(tab.EditorOpen);
      test::typeTo(shown, "neu");
      test::keyTo(shown, Qt::Key_Return);
      EXPECT_EQ(shape(tab), before);
      EXPECT_EQ(cells(tab), (std::vector<std::string>{"a", "neu", "c", "d", "e", "f"}));
      test::click(*shown.Button1);
    });
  });
  ASSERT_TRUE(open());
  ASSERT_NE(element.tableData, nullptr);
  EXPECT_EQ(std::string(element.tableData->cells.text.get(), 14), std::string("a\0neu\0c\0d\0e\0f", 14));

  dialog().setRunner([&](TObjekt_Eigenschaften& shown) {
    return test::execWith(shown, [&] {
      TIconTab& tab = *shown.frame(FrameSlot::STab1)->grid("Tab_Liste");
      EXPECT_EQ(shape(tab), before);
      EXPECT_EQ(cells(tab), (std::vector<std::string>{"a", "neu", "c", "d", "e", "f"}));
      test::click(*shown.Button2);
    });
  });
  EXPECT_FALSE(open());
}

// New tables and stored ones, with few rows and with more than the grid
// shows. Wrong: the spread columns were as wide as the whole control, more
// than it shows inside its frame, so the editor's walk on to the second
// column (Return) scrolled the first out of sight; stored cells opened in
// columns as narrow as their texts. Right: the columns share the room
// beside a vertical bar equally and stay side by side.
TEST_F(TableFrame, TheColumnsStandSideBySideWhileTheEditorWalksThem) {
  struct Case {
    int columns;
    int rows;
    bool stored;  // cells of its own, else a new table's grid
  };
  const Case cases[] = {{2, 2, false}, {2, 2, true}, {3, 2, true}, {2, 30, true}, {5, 30, false}};
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.columns << "x" << row.rows << (row.stored ? " stored" : " new"));
    table(row.columns, row.rows, row.stored ? std::string("a\0", 2) : std::string());
    dialog().setRunner([&](TObjekt_Eigenschaften& shown) {
      return test::execWith(shown, [&] {
        TIconTab& tab = *shown.frame(FrameSlot::STab1)->grid("Tab_Liste");
        const std::vector<int> widths = test::shownColumnWidths(tab);
        ASSERT_EQ(widths.size(), static_cast<std::size_t>(row.columns));
        EXPECT_EQ(widths, std::vector<int>(widths.size(), widths[0]));
        EXPECT_GT(widths[0], 40);
        EXPECT_TRUE(test::columnsSideBySide(tab));
        ASSERT_TRUE(test::clickAt(tab, test::cellPoint(tab, 0, 0)));
        ASSERT_TRUE(tab.EditorOpen);
        test::typeTo(shown, "x");
        test::keyTo(shown, Qt::Key_Return);
        EXPECT_TRUE(tab.EditorOpen);
        EXPECT_EQ(tab.EditorCol, 1);
        EXPECT_TRUE(test::columnsSideBySide(tab));
        EXPECT_EQ(tab.GetCell(0, 0, 0), "x");
        test::click(*shown.Button2);
      });
    });
    EXPECT_FALSE(open());
  }
}

TEST_F(TableFrame, GridSizeFollowsRowsAndColumns) {
  struct Case {
    const char* rows;
    const char* columns;
    int gridRows;
    int gridColumns;
    int width;  // pixels: the grid's room by the columns, at least 20
  };
  // The 289-pixel control less the vertical bar's 18 pixels it keeps free.
  const Case cases[] = {
      {"0", "3", 1, 3, 90},
      {"", "20", 1, 20, 20},
      {"4", "2", 4, 2, 135},
      {"-5", "abc", 1, 1, 271},
  };
  for (const Case& row : cases) {
    table(2, 2);
    dialog().setRunner(script(
        [&row](PropertyFrame&, FrameContext& context) {
          // A table without cells got its grid when the dialog showed.
          EXPECT_EQ(grid(context).rows(), 2);
          context.frame["Tab_Row"].setValue(row.rows, false);
          context.frame["Tab_Col"].setValue(row.columns, false);
          run(context, "Tab_Col");
          const CellGrid& cells = grid(context);
          EXPECT_EQ(cells.rows(), row.gridRows) << row.rows;
          ASSERT_EQ(cells.columns(), row.gridColumns) << row.columns;
          if (row.gridColumns != 2) {
            for (int column = 0; column < cells.columns(); ++column) EXPECT_EQ(cells.columnWidth(column), row.width);
          }
          EXPECT_EQ(tag(context), 1);
        },
        false));
    EXPECT_FALSE(open());
  }
}

TEST_F(TableFrame, NonNumericColumnsStoreZeroAndKeepOneColumn) {
  GraphElement& element = table(2, 1);
  dialog().setRunner(script([](PropertyFrame&, FrameContext& context) {
    context.frame["Tab_Col"].setValue("abc", false);
    run(context, "Tab_Col");
    EXPECT_EQ(grid(context).columns(), 1);
  }));
  ASSERT_TRUE(open());
  EXPECT_EQ(element.table.columns, 0);
  EXPECT_EQ(element.table.rows, 1);
  // The next opening shows one column again and keeps the cells.
  dialog().setRunner(script(
      [](PropertyFrame&, FrameContext& context) {
        EXPECT_EQ(grid(context).columns(), 1);
        EXPECT_EQ(grid(context).rows(), 1);
      },
      false));
  EXPECT_FALSE(open());
}

TEST_F(TableFrame, DeletingKeepsRowsAndColumns) {
  table(2, 3, std::string("a\0b\0c\0d\0e\0f\0", 12));
  dialog().setRunner(script(
      [](PropertyFrame& frame, FrameContext& context) {
        run(context, "DelZeile");  // no row selected
        EXPECT_EQ(tag(context), 0);
        // The user selects the first row in the widget.
        frame.grid("Tab_Liste")->SetRow(0);
        frame.pullState();
        run(context, "DelZeile");
        const CellGrid& cells = grid(context);
        ASSERT_EQ(cells.rows(), 3);
        EXPECT_EQ(rowOf(cells, 0), (std::vector<std::string>{"c", "d"}));
        EXPECT_EQ(rowOf(cells, 1), (std::vector<std::string>{"e", "f"}));
        EXPECT_EQ(rowOf(cells, 2), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(tag(context), 1);
        context.frame["Tab_Liste"].tag = 0;
        run(context, "Loeschen");
        EXPECT_EQ(cells.strings(), "\r\n\r\n\r\n\r\n\r\n\r\n");
        EXPECT_EQ(cells.columns(), 2);
        EXPECT_EQ(tag(context), 1);
      },
      false));
  EXPECT_FALSE(open());
}

TEST_F(TableFrame, GeneratedKindsDisableTheOwnCellControls) {
  GraphElement& element = table(2, 2);
  element.table.tableKind = 1;
  dialog().setRunner(script(
      [](PropertyFrame& frame, FrameContext& context) {
        FrameState& controls = context.frame;
        // Without own cells there is no grid.
        EXPECT_FALSE(grid(context).made());
        for (const char* name : {"Tab_Liste", "Tab_Fett", "Tab_Auto", "Tab_Col"})
          EXPECT_FALSE(controls[name].enabled) << name;
        for (const char* name : {"Tab_Row", "Tab_Ab", "Tab_Anker"}) EXPECT_TRUE(controls[name].enabled) << name;
        EXPECT_FALSE(frame.grid("Tab_Liste")->isEnabled());
        controls["Tab_Art"].choice.SetIndex(0);
        run(context, "Tab_Art");
        for (const char* name : {"Tab_Liste", "Tab_Fett", "Tab_Auto", "Tab_Col"})
          EXPECT_TRUE(controls[name].enabled) << name;
      },
      false));
  EXPECT_FALSE(open());
}

TEST_F(TableFrame, LoadingMoreRowsThanTheTableHasAsksFirst) {
  std::string text = "r0a\tr0b\tr0c\r\nr1a\r\n";  // too many cells, too few
  for (int row = 2; row < 12; ++row) text += "r" + std::to_string(row) + "a\tx\r\n";
  const std::string path = file("zwoelf.txt", text);
  table(2, 10, std::string("\0\0\0y\0", 5));
  const std::string question =
      "Die Tabelle hat nicht genug Zeilen f\xC3\xBCr die geladenen Daten. Soll die Tabelle erweitert werden?";
  dialog().setRunner(script(
      [&](PropertyFrame&, FrameContext& context) {
        const CellGrid& cells = grid(context);
        ui.scriptFileDialog(FileDialogResult{path, 1});
        ui.scriptAnswer(IDNO);
        run(context, "Laden");
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, question);
        EXPECT_EQ(ui.messages()[0].caption, "Frage?");
        EXPECT_EQ(ui.fileDialogs().back().filter, "Textdatei|*.txt");
        ASSERT_EQ(cells.rows(), 10);
        EXPECT_EQ(rowOf(cells, 0), (std::vector<std::string>{"r0a", "r0b"}));
        EXPECT_EQ(rowOf(cells, 1), (std::vector<std::string>{"r1a", ""}));
        EXPECT_EQ(rowOf(cells, 9), (std::vector<std::string>{"r9a", "x"}));
        EXPECT_EQ(context.frame["Tab_Row"].text, "10");
        EXPECT_EQ(tag(context), 1);

        ui.scriptFileDialog(FileDialogResult{path, 1});
        ui.scriptAnswer(IDYES);
        run(context, "Laden");
        ASSERT_EQ(cells.rows(), 12);
        EXPECT_EQ(rowOf(cells, 11), (std::vector<std::string>{"r11a", "x"}));
        EXPECT_EQ(context.frame["Tab_Row"].text, "12");
        EXPECT_TRUE(cells.allEditable());

        // A file that cannot be read, or no file, leaves the grid as it was.
        const std::string shown = cells.strings();
        ui.scriptFileDialog(FileDialogResult{path + ".fehlt", 1});
        run(context, "Laden");
        ui.scriptFileDialog(std::nullopt);
        run(context, "Laden");
        EXPECT_EQ(cells.strings(), shown);
        EXPECT_EQ(ui.messages().size(), 2u);
      },
      false));
  EXPECT_FALSE(open());
  EXPECT_EQ(host.tableReads.size(), 3u);
}

// Cells the project file cannot hold (one text of at most 65,535 bytes) made
// every later save of the project fail, also after an undo, which leaves the
// cells. OK is refused with a message; emptied, the same table goes through.
TEST_F(TableFrame, OkRefusesCellsTheProjectFileCannotHold) {
  std::string text;
  for (int row = 0; row < 2500; ++row) {
    text += "Artikel" + std::to_string(row) + "\tBeschreibung " + std::to_string(row) + "\tLager\r\n";
  }
  const std::string path = file("gross.txt", text);
  GraphElement& element = table(3, 4);
  int refusedResult = -1;
  dialog().setRunner([&](TObjekt_Eigenschaften& dialog) {
    PropertyFrame& frame = *dialog.frame(FrameSlot::STab1);
    FrameContext context = dialog.context(FrameSlot::STab1);
    ui.scriptFileDialog(FileDialogResult{path, 1});
    ui.scriptAnswer(IDYES);
    run(context, "Laden");
    EXPECT_EQ(grid(context).rows(), 2500);
    frame.pushState();
    dialog.Button1Click();
    refusedResult = dialog.result();  // still open
    run(context, "Loeschen");
    frame.pushState();
    dialog.Button1Click();
    return dialog.result();
  });
  EXPECT_TRUE(open());
  EXPECT_EQ(refusedResult, 0);
  ASSERT_EQ(ui.messages().size(), 2u);  // the question, then the refusal
  EXPECT_EQ(ui.messages()[1].caption, "Achtung");
  EXPECT_EQ(ui.messages()[1].text,
            "Die Tabelle ist zu gro\xC3\x9F: ihre Zellen haben mehr als 65.534 Zeichen.\n"
            "So kann das Projekt nicht gespeichert werden.");
  EXPECT_EQ(element.table.rows, 2500);
  ASSERT_NE(element.tableData, nullptr);
  EXPECT_LT(element.tableData->cells.length, 0xFFFF);
}

TEST_F(TableFrame, EditedCellsBecomeTheBlockOutsideTheUndoHistory) {
  GraphElement& element = table(1, 3);
  const std::uint32_t step = undo().currentStep();
  dialog().setRunner(script([](PropertyFrame& frame, FrameContext& context) {
    // Typed in the grid: the control reports each cell before it stores it.
    TIconTab& widget = *frame.grid("Tab_Liste");
    context.frame["Tab_Liste"].tag = 0;
    bool enabled = true;
    std::string first = "a";
    std::string second = "b\nc";
    widget.OnCellChange(widget, 0, 0, first, 0, enabled);
    widget.OnCellChange(widget, 1, 0, second, 0, enabled);
    EXPECT_EQ(grid(context).cell(1, 0), "b\nc");
    EXPECT_EQ(tag(context), 1);
  }));
  ASSERT_TRUE(open());
  ASSERT_NE(element.tableData, nullptr);
  const TableData& data = *element.tableData;
  // "b" LF "c" is stored as two cells.
  ASSERT_EQ(data.cells.length, 6);
  EXPECT_EQ(std::string(data.cells.text.get(), 7), std::string("a\0b\0c\0\0", 7));
  EXPECT_EQ(std::vector<std::int32_t>(std::begin(data.words), std::end(data.words)),
            (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(data.lastWord, 1);
  EXPECT_EQ(undo().currentStep(), step);
  EXPECT_TRUE(undo().IsModified(nullptr));
}

TEST_F(TableFrame, SwitchingToAGeneratedKindFreesOwnCellsOnlyAfterAnEdit) {
  for (const bool edited : {false, true}) {
    GraphElement& element = table(2, 1, std::string("a\0b\0", 4));
    const std::uint32_t step = undo().currentStep();
    dialog().setRunner(script([edited](PropertyFrame&, FrameContext& context) {
      if (edited) {
        grid(context).setCell(0, 0, "z");
        run(context, "Tab_Liste");
      }
      context.frame["Tab_Art"].choice.SetIndex(1);
      run(context, "Tab_Art");
    }));
    ASSERT_TRUE(open());
    EXPECT_EQ(element.table.tableKind, 1);
    ASSERT_NE(element.tableData, nullptr);
    EXPECT_EQ(element.tableData->cells.text == nullptr, edited);
    EXPECT_EQ(element.tableData->cells.length, edited ? 0 : 3);
    // One step takes the kind back; the cells are not part of it.
    EXPECT_EQ(undo().currentStep(), step + 1);
    undo().Undo();
    EXPECT_EQ(element.table.tableKind, 0);
  }
}

TEST_F(TableFrame, SavingWritesTabSeparatedLines) {
  GraphElement& element = table(2, 2, std::string("a\0b\0c\0\0", 7));
  const auto before = encodeStored(element);
  const std::string path = pathFor("gespeichert.txt");
  dialog().setRunner(script(
      [&](PropertyFrame&, FrameContext& context) {
        ui.scriptFileDialog(FileDialogResult{path, 1});
        run(context, "Speichern");
        EXPECT_EQ(ui.fileDialogs().back().filter, "Textdatei (Tabulator)|*.txt");
        // A name typed without extension gets ".txt", so "Liste laden" lists it.
        EXPECT_EQ(ui.fileDialogs().back().defaultExtension, "txt");
        EXPECT_EQ(tag(context), 0);
      },
      false));
  EXPECT_FALSE(open());
  std::ifstream in(path, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), "a\tb\r\nc\t\r\n");
  EXPECT_EQ(encodeStored(element), before);
}

// Regression: "Datei konnte nicht gespeichert werden!" named neither the
// file nor the reason. Both are named; the table stays as it was.
TEST_F(TableFrame, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  GraphElement& element = table(2, 2, std::string("a\0b\0c\0\0", 7));
  const auto before = encodeStored(element);
  // The scratch folder removes the cases' folders with itself.
  const fs::path folder = fs::path(pathFor("tabelle.txt")).parent_path() / "ziele";
  fs::create_directory(folder);
  const std::vector<test::FailingPath> failing = test::unwritablePaths(folder, "tabelle.txt");
  dialog().setRunner(script(
      [&](PropertyFrame&, FrameContext& context) {
        for (const test::FailingPath& path : failing) {
          SCOPED_TRACE(path.name);
          const std::size_t shown = ui.messages().size();
          ui.scriptFileDialog(FileDialogResult{path.path, 1});
          run(context, "Speichern");
          ASSERT_EQ(ui.messages().size(), shown + 1);
          EXPECT_EQ(ui.messages().back().text,
                    "Datei konnte nicht gespeichert werden!\nDatei: " + path.path + "\nGrund: " + path.reason);
          EXPECT_EQ(ui.messages().back().caption, "Fehler");
        }
      },
      false));
  EXPECT_FALSE(open());
  EXPECT_EQ(encodeStored(element), before);
}

TEST(TableCells, ABlockOfOneByteIsNotStored) {
  GraphElement element;
  element.kind = ElementKind::Tabelle;
  CellGrid grid;
  grid.setTable(1, 1);
  StoreTableCells(element, grid);
  ASSERT_NE(element.tableData, nullptr);
  EXPECT_EQ(element.tableData->cells.text, nullptr);
  EXPECT_EQ(element.tableData->cells.length, 0);
  EXPECT_EQ(element.tableData->lastWord, 1);
  grid.setTable(1, 2);
  StoreTableCells(element, grid);
  ASSERT_NE(element.tableData->cells.text, nullptr);
  EXPECT_EQ(element.tableData->cells.length, 1);
}

// A typed size never makes a grid that exhausts memory.
TEST(TableCells, GridSizeIsBounded) {
  CellGrid grid;
  grid.setTable(1 << 30, 1 << 30);
  EXPECT_EQ(grid.columns(), CellGrid::kMaxColumns);
  EXPECT_EQ(grid.rows(), CellGrid::kMaxCells / CellGrid::kMaxColumns);
  grid.setTable(3, 2);
  grid.setCell(2, 1, "f");
  grid.addColumn();
  grid.deleteLastColumn();
  grid.deleteLastColumn();
  EXPECT_EQ(grid.strings(), "\r\n\r\n\r\n");
  grid.addColumn();
  EXPECT_EQ(grid.cell(2, 1), "");
}

}  // namespace
}  // namespace kd
