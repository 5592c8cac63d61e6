/*
 * Checks the import of search and replacement texts from STEP 7 files into a two-column table. A
 * test writes its input into a scratch folder, sets the answers for the import dialog, and lets
 * load queue a file choice and trigger the click. During the click the import may call back into
 * runDialog, which records what was offered and returns those answers, so they must be set before
 * load. dataRows then reads the table back as pairs.
 */
#include "lists/step7_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "controls/table/table_model.h"
#include "platform/core/text_metrics.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string fixture(const char* name) {
  return std::string(KORDALA_FIXTURES) + "/" + name;
}

// A dBASE III image of character fields (name, length) and records.
std::string dbf(const std::vector<std::pair<std::string, int>>& fields,
                const std::vector<std::vector<std::string>>& records) {
  // The 32 header bytes stay zero, including the places where dBASE keeps the record count and the
  // lengths. The records can thus be found only through the descriptors and the end mark after
  // them.
  std::string bytes(32, '\0');
  for (const auto& [name, length] : fields) {
    std::string descriptor(32, '\0');
    // Replaces as many bytes as the name has, so the descriptor keeps its 32 bytes. The name must
    // stay below 11 characters, because byte 11 holds the field type.
    descriptor.replace(0, name.size(), name);
    descriptor[11] = 'C';
    descriptor[16] = static_cast<char>(length);
    bytes += descriptor;
  }
  bytes += '\r';
  for (const auto& record : records) {
    // The blank is the deletion mark of a record in use.
    bytes += ' ';
    for (std::size_t index = 0; index < fields.size(); ++index) {
      std::string value = record[index];
      // Pads with blanks or cuts to the field width, since records have no separators: "Symbole"
      // in a field of 12 gets five blanks.
      value.resize(static_cast<std::size_t>(fields[index].second), ' ');
      bytes += value;
    }
  }
  return bytes;
}

class Step7ImportTest : public ::testing::Test {
 protected:
  // runDialog touches only members declared before `import`, so they exist for as long as the
  // import can call it.
  Step7ImportTest() : import([this](TS7ImportState& dialog) { return runDialog(dialog); }) {
    fs::create_directories(m_folder);
    table.NeuerDatensatz = true;
    table.SetTabelle(2, 2, 2, 0);
    table.SetCell(0, 0, "Suchtext");
    table.SetCell(0, 1, "Ersatztext");
    // SetCell takes the row first, while GetCell takes the column first. This old entry lets a
    // test tell an emptied table from an untouched one.
    table.SetCell(1, 0, "alt");
    table.FEndUpdate(false);
  }
  ~Step7ImportTest() override { fs::remove_all(m_folder); }

  bool runDialog(TS7ImportState& dialog) {
    // Copied before the answers go in, so `shown` keeps the state as the import offered it.
    shown.push_back(dialog);
    dialog.station = station;
    dialog.column = column;
    return confirm;
  }

  std::string file(const std::string& relative, const std::string& bytes) {
    const fs::path path = m_folder / relative;
    fs::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" and the table bytes as given. The temporary stream is closed at the
    // end of the statement, before the import opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // A project "anlage.s7p" beside "ydbs/symlists.dbf" (the file stores
  // _UNAME before _ID) and the fixture as table "00001".
  std::string project(const std::vector<std::vector<std::string>>& tables) {
    file("ydbs/symlists.dbf", dbf({{"_UNAME", 12}, {"_ID", 8}}, tables));
    fs::create_directories(m_folder / "ydbs" / "00001");
    // copy_file fails if the target exists, so a test that calls project again must empty the
    // folder first.
    fs::copy_file(fixture("step7_symlist.dbf"), m_folder / "ydbs" / "00001" / "SymList.DBF");
    return file("anlage.s7p", "S7");
  }

  // The filter index counts from 1 and selects the reader: 1 project, 2 symbol list, 3 text file.
  // The click has to return true even when nothing is imported, because the table was still
  // replaced.
  Pairs load(const std::string& path, int filterIndex) {
    ui.scriptFileDialog(FileDialogResult{path, filterIndex});
    EXPECT_TRUE(import.STextListe1LadenClick(table));
    return dataRows();
  }

  // The data rows, the new-record row left out.
  Pairs dataRows() {
    Pairs rows;
    const Tabdefinition* tab = table.GetTabelle(0, false);
    EXPECT_EQ(table.GetCell(0, 0), "Suchtext");
    // Runs from below the heading to just before the last row, which is the blank one for a new
    // record. An empty table thus gives no pairs.
    for (int row = tab->FixedRows; row < tab->Rows - 1; ++row)
      rows.emplace_back(table.GetCell(0, row), table.GetCell(1, row));
    EXPECT_EQ(table.GetCell(0, tab->Rows - 1), "");
    return rows;
  }

  test::ScriptedUiServices ui;
  FixedTextMetrics metrics;
  TableModel table{metrics};
  std::vector<TS7ImportState> shown;
  int station = 0;
  int column = 0;
  bool confirm = true;
  PlaceholderListImport import;

 protected:
  test::ScratchFolder m_scratch{"kd_step7"};
  fs::path m_folder = m_scratch.path();
};

TEST_F(Step7ImportTest, SymbolListTakesInputsAndOutputsByTheColumnChoice) {
  // Columns: 1 the address, 2 the symbol name, 3 the comment.
  const std::string seq = file("liste.seq",
                               "126\tE       0.1\tMotor1\tStart Motor\r\n"
                               "126\tM      10.0\tMerker\tHilfsmerker\r\n"
                               "126\tT       2\tZeit\tZeitglied\r\n"
                               "126\tA       4.0\tLampe\tLampe ein\r\n");
  column = 1;
  // Only the addresses with E and A are taken, M and T are left out, and the blanks inside go: "E
  // 0.1" becomes "E0.1". Choice 1 takes the symbol name, choice 0 the comment.
  EXPECT_EQ(load(seq, 2), (Pairs{{"E0.1", "Motor1"}, {"A4.0", "Lampe"}}));
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].stations, std::vector<std::string>{"Keine Angaben"});
  EXPECT_FALSE(shown[0].stationEnabled);
  EXPECT_EQ(import.columnChoice(), 1);
  column = 0;
  EXPECT_EQ(load(seq, 2), (Pairs{{"E0.1", "Start Motor"}, {"A4.0", "Lampe ein"}}));
  EXPECT_EQ(ui.fileDialogs().at(0).filter, "Step7 Projekt|*.s7p|Step7 Symbolliste|*.seq|Textdatei|*.txt");
}

TEST_F(Step7ImportTest, TextFileTakesColumnsZeroAndOneOfEveryRow) {
  const std::string txt = file("liste.txt", "M1\tMotor eins\tdrei\nX 2\tzwei\tdrei\n");
  // The first column is taken as it stands, so "X 2" keeps its blank, and no dialog asks for a
  // column.
  EXPECT_EQ(load(txt, 3), (Pairs{{"M1", "Motor eins"}, {"X 2", "zwei"}}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(Step7ImportTest, ProjectOffersItsTablesAndReadsTheChosenOne) {
  const std::string s7p = project({{"Symbole", "00001"}, {"Andere", "00002"}});
  station = 0;
  column = 1;
  EXPECT_EQ(load(s7p, 1), (Pairs{{"E0.1", "Motor1"}, {"A4.0", "Lampe"}}));
  ASSERT_EQ(shown.size(), 1U);
  // The dialog offers the _ID values and not the names, although _UNAME is stored first; the
  // fields are found by their names.
  EXPECT_EQ(shown[0].stations, (std::vector<std::string>{"00001", "00002"}));
  EXPECT_TRUE(shown[0].stationEnabled);
  column = 0;
  EXPECT_EQ(load(s7p, 1), (Pairs{{"E0.1", "Start Motor"}, {"A4.0", "Lampe ein"}}));
  // "Andere" is no symbol table: the table stays empty.
  station = 1;
  EXPECT_EQ(load(s7p, 1), Pairs{});
}

TEST_F(Step7ImportTest, OneTableIsOfferedWithoutAChoice) {
  const std::string s7p = project({{"Symbole", "00001"}});
  EXPECT_EQ(load(s7p, 1).size(), 2U);
  ASSERT_EQ(shown.size(), 1U);
  // The dialog still appears, because the column has to be chosen; just the table choice is
  // locked.
  EXPECT_FALSE(shown[0].stationEnabled);
}

// The id becomes a folder name only when it is a plain name; anything
// else leaves the table empty.
TEST_F(Step7ImportTest, UnsafeOrMissingIdsImportNothing) {
  for (const char* id : {"../x", "a/b", "", "..", "00003"}) {
    // The project helper copies its fixture anew in each pass and would fail on the files of the
    // previous one.
    for (const auto& entry : fs::directory_iterator(m_folder)) fs::remove_all(entry.path());
    const std::string s7p = project({{"Symbole", id}});
    EXPECT_EQ(load(s7p, 1), Pairs{}) << id;
  }
  EXPECT_TRUE(IsPlainStep7Id("S7-Prog_01"));
  EXPECT_FALSE(IsPlainStep7Id("a\\b"));
}

TEST_F(Step7ImportTest, NothingToReadEmptiesTheTableButCancelKeepsIt) {
  // A project without "YDBs": emptied, nothing shown.
  EXPECT_EQ(load(file("leer/anlage.s7p", "S7"), 1), Pairs{});
  EXPECT_TRUE(shown.empty());
  // "Abbruch" in the dialog, for a symbol list and for a project, and the
  // file choice cancelled: the table keeps its rows.
  table.InsertRow(1, nullptr, 1, -1, -1);
  // The load above emptied the table, so the old entry is put back to show that cancelling keeps
  // it.
  table.SetCell(1, 0, "alt");
  confirm = false;
  ui.scriptFileDialog(FileDialogResult{file("liste.seq", "1\tE 1.0\tX\tY\n"), 2});
  EXPECT_FALSE(import.STextListe1LadenClick(table));
  // A cancelled dialog must not store its column: runDialog did write 0 into the state, but the
  // choice is still -1.
  EXPECT_EQ(import.columnChoice(), -1);
  EXPECT_EQ(dataRows(), (Pairs{{"alt", ""}}));
  ui.scriptFileDialog(FileDialogResult{project({{"Symbole", "00001"}}), 1});
  EXPECT_FALSE(import.STextListe1LadenClick(table));
  EXPECT_EQ(shown.size(), 2U);
  EXPECT_EQ(dataRows(), (Pairs{{"alt", ""}}));
  ui.scriptFileDialog(std::nullopt);
  EXPECT_FALSE(import.STextListe1LadenClick(table));
  EXPECT_EQ(dataRows(), (Pairs{{"alt", ""}}));
}

}  // namespace
}  // namespace kd
