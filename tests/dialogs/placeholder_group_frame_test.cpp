// The placeholder-group frame through the driver and its table control:
// the entries written from the table's rows (new rows typed into the
// new-entry row, deleted rows freed), the fields cut to their sizes, the
// project marked modified without undo entries, the delete-row and
// empty-table buttons, saving the table to a file and loading it through
// the host.
#include "dialogs/logic/placeholder_group_frame.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialog_test_support.h"
#include "dialogs/owner_component_frames.h"
#include "model/catalogue_records.h"
#include "model/record_list.h"
#include "model/stored_record.h"
#include "platform/qt/qt_text_metrics.h"
#include "support/grid_cells.h"
#include "support/real_input.h"
#include "support/scratch_folder.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

class PlaceholderGroupFrame : public DialogFixture {
 protected:
  PlaceholderGroupFrame() {
    catalogue.add(placeholderGroupFrameRegistration());
    group = appendToList(editor.project->placeholderGroups, new Platzhaltergruppendefinition);
    CopyFixedText("Motoren", group->name, true);
    for (auto [search, replacement] : {std::pair{"M1", "Pumpe"}, std::pair{"M2", "Luefter"}, std::pair{"M3", ""}}) {
      auto* entry = appendToList(group->entries, new Platzhalterdefinition);
      CopyFixedText(search, entry->searchText, true);
      SetTextField(&entry->replacement, replacement);
    }
    undo().MarkSaved();
  }
  ~PlaceholderGroupFrame() override {
    for (const std::string& path : files) fs::remove(path);
  }

  using Edit = std::function<void(TObjekt_Eigenschaften&, PropertyFrame&, TIconTab&)>;
  // Opens the group, lets `edit` work on the frame and its table and ends
  // with OK or `result`.
  bool run(Edit script, int result = kModalOk) {
    dialog().setRunner([script, result](TObjekt_Eigenschaften& shown) {
      PropertyFrame* frame = shown.frame(FrameSlot::STextListe1);
      TIconTab* table = frame->grid("Liste");
      if (table == nullptr) {
        ADD_FAILURE() << "no table";
        return 0;
      }
      if (script) script(shown, *frame, *table);
      if (result == kModalOk) {
        shown.Button1Click();
      } else {
        shown.Button2->click();
      }
      return shown.result();
    });
    return edit(kSelectionPlaceholderGroup, group);
  }
  static void click(PropertyFrame& frame, const char* name) { frame.button(name)->onClick(*frame.button(name)); }

  // Search text and replacement of each entry.
  std::vector<std::pair<std::string, std::string>> entries() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const Platzhalterdefinition* entry = group->entries; entry != nullptr; entry = entry->next) {
      all.emplace_back(std::string(entry->searchText, strnlen(entry->searchText, 8)), entry->replacement.c_str());
    }
    return all;
  }
  std::string path(const std::string& name) {
    files.push_back((scratch / name).string());
    return files.back();
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static constexpr std::uint8_t kSelectionPlaceholderGroup = 22;
  Platzhaltergruppendefinition* group = nullptr;
  test::ScratchFolder scratch{"kd_stextliste"};
  std::vector<std::string> files;
};

TEST_F(PlaceholderGroupFrame, TableShowsTheEntriesAndRowsTypedIntoTheNewEntryRowBecomeEntries) {
  int shownRows = 0;
  ASSERT_TRUE(run([&](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab& table) {
    EXPECT_EQ(frame.in("Name")->text(), "Motoren");
    // Title row, three entries, the new-entry row.
    shownRows = table.GetRowCount(true, 0);
    EXPECT_EQ(table.GetCell(0, 0, 0), "Suchtext");
    EXPECT_EQ(table.GetCell(1, 0, 0), "Ersetzungstext");
    EXPECT_EQ(table.GetCell(1, 2, 0), "Luefter");
    EXPECT_EQ(table.GetCell(0, 4, 0), "");
    table.SetCell(4, 0, "M4");
    table.SetCell(4, 1, "Motor 4");
    table.SetCell(2, 1, "Gebl\xE4se");
    frame.in("Name")->setText("Antrieb");
  }));
  EXPECT_EQ(shownRows, 5);
  EXPECT_EQ(entries(), (std::vector<std::pair<std::string, std::string>>{
                           {"M1", "Pumpe"}, {"M2", "Gebl\xE4se"}, {"M3", ""}, {"M4", "Motor 4"}}));
  EXPECT_EQ(std::string(group->name, strnlen(group->name, 8)), "Antrieb");
  // Marked modified, with nothing to undo.
  EXPECT_TRUE(undo().IsModified(nullptr));
  EXPECT_EQ(undo().currentEntryCount(), 0u);
}

// Regression: the new-entry row shows "Keine Angaben" in both columns, but
// the search-text column was only as wide as its heading and entries ("Keine").
TEST_F(PlaceholderGroupFrame, TheNewEntryRowShowsItsPlaceholderWhole) {
  std::vector<int> widths;
  int needed = 0;
  ASSERT_TRUE(run([&](TObjekt_Eigenschaften&, PropertyFrame&, TIconTab& table) {
    const Tabdefinition* tab = table.GetTabelle(-1, false);
    ASSERT_NE(tab, nullptr);
    Font font(table.font());
    font.setSize(tab->FontSize);
    needed = currentTextMetrics().cp1252Extent(font, "Keine Angaben").cx + 4;
    for (int column = 0; column < tab->TableCols; ++column)
      widths.push_back(tab->ColDefs[static_cast<std::size_t>(column)].Width);
  }));
  ASSERT_EQ(widths.size(), 2u);
  for (int width : widths) EXPECT_GE(width, needed);
}

TEST_F(PlaceholderGroupFrame, OkWithoutChangesStillMarksTheProjectModified) {
  ASSERT_TRUE(run(nullptr));
  EXPECT_EQ(entries().size(), 3u);
  EXPECT_TRUE(undo().IsModified(nullptr));
}

TEST_F(PlaceholderGroupFrame, DeletingARowFreesTheEntryLeftOver) {
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab& table) {
    table.SetRow(2);
    click(frame, "DelZeile");
    EXPECT_EQ(table.GetRowCount(true, 0), 4);
  }));
  EXPECT_EQ(entries(), (std::vector<std::pair<std::string, std::string>>{{"M1", "Pumpe"}, {"M3", ""}}));
}

TEST_F(PlaceholderGroupFrame, DeleteRowLeavesTheTitleAndTheNewEntryRow) {
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab& table) {
    table.SetRow(4);  // the new-entry row
    click(frame, "DelZeile");
    EXPECT_EQ(table.GetRowCount(true, 0), 5);
  }));
  EXPECT_EQ(entries().size(), 3u);
  // The title row, the new-entry row and no selection, on the frame's values.
  FrameState frame;
  frame.declare(PlaceholderGroupFrameDefinition().controls);
  CellGrid& rows = frame["Liste"].grid;
  rows.setTable(3, 2);
  for (int selected : {0, 3, -1}) {
    rows.setSelectedRow(selected);
    STextListe1DelZeileClick(frame);
    EXPECT_EQ(rows.rows(), 3) << selected;
  }
  rows.setSelectedRow(2);
  STextListe1DelZeileClick(frame);
  EXPECT_EQ(rows.rows(), 2);
}

TEST_F(PlaceholderGroupFrame, EmptyingTheTableKeepsTitlesAndFreesEveryEntry) {
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab& table) {
    click(frame, "Loeschen");
    EXPECT_EQ(table.GetRowCount(true, 0), 2);
    EXPECT_EQ(table.GetCell(1, 0, 0), "Ersetzungstext");
    // The new-entry row still takes a first entry.
    table.SetCell(1, 0, "X");
  }));
  EXPECT_EQ(entries(), (std::vector<std::pair<std::string, std::string>>{{"X", ""}}));
}

// Typed into the shown table. Wrong: a search text of more than eight
// characters was cut on OK without a word, so LONGKEY123 and LONGKEY124
// both became LONGKEY1. Right: OK is refused with a message naming the
// text, nothing is written; shortened, the entry is stored.
TEST_F(PlaceholderGroupFrame, OkRefusesASearchTextLongerThanItsEightCharacters) {
  dialog().setRunner([&](TObjekt_Eigenschaften& shown) {
    return execWith(shown, [&] {
      TIconTab& table = *shown.frame(FrameSlot::STextListe1)->grid("Liste");
      ASSERT_TRUE(clickAt(table, cellPoint(table, 4, 0)));  // the new-entry row
      ASSERT_TRUE(table.EditorOpen);
      typeTo(shown, "LONGKEY123");
      keyTo(shown, Qt::Key_Return);
      test::click(*shown.Button1);
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_EQ(ui.messages()[0].text,
                "Der Suchtext \"LONGKEY123\" ist zu lang.\nEin Suchtext darf h\xC3\xB6"
                "chstens 8 Zeichen lang sein.");
      EXPECT_EQ(ui.messages()[0].caption, "Achtung");
      ASSERT_TRUE(shown.isVisible());
      EXPECT_EQ(entries().size(), 3u);
      ASSERT_TRUE(clickAt(table, cellPoint(table, 4, 0)));
      ASSERT_TRUE(table.EditorOpen);
      keyTo(shown, Qt::Key_End);
      keyTo(shown, Qt::Key_Backspace);
      keyTo(shown, Qt::Key_Backspace);
      keyTo(shown, Qt::Key_Return);
      test::click(*shown.Button1);
    });
  });
  ASSERT_TRUE(edit(kSelectionPlaceholderGroup, group));
  EXPECT_EQ(ui.messages().size(), 1u);
  ASSERT_EQ(entries().size(), 4u);
  EXPECT_EQ(entries()[3].first, "LONGKEY1");
}

TEST_F(PlaceholderGroupFrame, OverLongTextsAreCutToTheirFields) {
  // The name field takes eight characters; longer texts given to the
  // write-back are cut to their fields.
  CellGrid rows;
  rows.setTable(2, 2);
  rows.setCell(1, 0, "ABCDEFGHIJ");
  WritePlaceholderGroup(*group, "Zwoelf Zeich", rows);
  EXPECT_EQ(std::string(group->entries->searchText, 8), "ABCDEFGH");
  rows.setTable(1, 2);
  WritePlaceholderGroup(*group, "Zwoelf Zeich", rows);
  const auto stored = encodeStored(*group);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data()), 9), std::string("Zwoelf Z\0", 9));
  EXPECT_EQ(group->entries, nullptr);
}

TEST_F(PlaceholderGroupFrame, CancelChangesNothing) {
  EXPECT_FALSE(run(
      [](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab& table) {
        table.SetCell(1, 0, "Neu");
        frame.in("Name")->setText("Anders");
        table.SetRow(3);
        click(frame, "DelZeile");
      },
      kModalCancel));
  EXPECT_EQ(entries().size(), 3u);
  EXPECT_EQ(std::string(group->name, 7), "Motoren");
  EXPECT_FALSE(undo().IsModified(nullptr));
}

TEST_F(PlaceholderGroupFrame, SavingWritesTheTableTabSeparated) {
  const std::string target = path("liste.txt");
  EXPECT_FALSE(run(
      [&](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab&) {
        ui.scriptFileDialog(FileDialogResult{target, 1});
        click(frame, "Speichern");
        // A folder that does not exist: the control's message, nothing written.
        ui.scriptFileDialog(FileDialogResult{target + ".fehlt/liste.txt", 1});
        click(frame, "Speichern");
        // No file chosen: nothing happens.
        ui.scriptFileDialog(std::nullopt);
        click(frame, "Speichern");
      },
      kModalCancel));
  ASSERT_GE(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Textdatei (Tabulator)|*.txt");
  EXPECT_EQ(read(target), "Suchtext\tErsetzungstext\r\nM1\tPumpe\r\nM2\tLuefter\r\nM3\t\r\n");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Datei konnte nicht gespeichert werden!\nDatei: " + target +
                                       ".fehlt/liste.txt\nGrund: Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler");
  EXPECT_FALSE(fs::exists(target + ".fehlt"));
  EXPECT_EQ(entries().size(), 3u);
}

TEST_F(PlaceholderGroupFrame, LoadingGoesThroughTheHostIntoTheTable) {
  host.placeholderImport = [](TableModel& table) {
    // As an import does it: the records after the titles, then the new-entry row.
    table.SetCell(4, 0, "S7");
    table.SetCell(4, 1, "Eingang");
    return true;
  };
  ASSERT_TRUE(run([](TObjekt_Eigenschaften&, PropertyFrame& frame, TIconTab&) { click(frame, "Laden"); }));
  EXPECT_EQ(host.placeholderImports, 1);
  ASSERT_EQ(entries().size(), 4u);
  EXPECT_EQ(entries()[3], (std::pair<std::string, std::string>{"S7", "Eingang"}));
}

}  // namespace
}  // namespace kd::test
