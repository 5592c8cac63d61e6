/*
 * Runs the list export without opening a window. The fixture builds a one-sheet project,
 * ListExport fills the shared table control when a list is shown or chosen, and exportClicked
 * takes the scripted dialog answer and writes through the writer callback, which calls the table's
 * own Export. The tests then compare the files byte for byte and look at the recorded dialogs and
 * messages. A dialog answer has to be scripted before the click that uses it.
 */
#include "lists/list_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "controls/table/icon_tab.h"
#include "model/catalogue_records.h"
#include "model/editor_state.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/sheet_records.h"
#include "model/text_field.h"
#include "platform/core/ui_services.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as two bytes, so the expected texts can state the line ends exactly.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ListExportTest : public ::testing::Test {
 protected:
  ListExportTest() {
    folder = m_scratch.path();
    fs::create_directories(folder);
    state.project = std::make_unique<Projektdefinition>();
    auto* installation = appendToList(state.project->installations, new Anlagendefinition);
    std::snprintf(installation->name, sizeof installation->name, "Anlage");
    auto* sheet = new Blattdefinition;
    std::snprintf(sheet->place, sizeof sheet->place, "Ort");
    // The sheet is linked by hand, so it must be set as both first and last of the installation.
    installation->sheets = installation->lastSheet = sheet;
    auto* placed = appendToList(sheet->placedSymbols, new SymbolListendefinition);
    SetTextField(&placed->title, "-K1");
    // Id 10 matches the component's objectId below. That link is what gives the parts list its
    // single row with a count of 1.
    appendToList(placed->idLinks, new IdListendefinition)->id = 10;
    auto* terminal = appendToList(sheet->sheetObjects, new Blattobjekt);
    terminal->type = SheetObjectType::TerminalPoint;
    SetTextField(&terminal->label, "3");
    auto* component = appendToList(state.project->components, new Bauteildefinition);
    component->objectId = 10;
    // Model texts hold single-byte characters, so the umlaut is given as the byte FC and comes out
    // unchanged in the exported file.
    std::snprintf(component->name, sizeof component->name, "Sch\xFCtz");
  }
  ~ListExportTest() override { fs::remove_all(folder); }

  test::ScriptedUiServices ui;
  EditorState state;
  test::ScratchFolder m_scratch{"kd_list_export"};
  fs::path folder;
  // The window's table control; "Export" writes through its Export.
  TIconTab table;
  // The callback captures the fixture and writes from the same table that is passed to ListExport,
  // so the file shows whatever list was filled last.
  ListExport::Writer writer = [this](const std::string& path, int kind) { table.Export(path, kind); };
};

TEST_F(ListExportTest, WritesCellsWithTheChosenSeparatorAndCrLf) {
  ListExport window(state, table, writer);
  window.show();
  struct Case {
    int filterIndex;
    const char* expected;
  };
  const Case cases[] = {
      {1,
       "Betriebsmittel\tAnzahl\tTyp\tInterne Nr\tBestellnummer\tFirma\tBreite\tH\xF6he\tTiefe\r\n"
       "Sch\xFCtz\t1\t\t\t\t\t0\t0\t0\r\n"},
      {2,
       "Betriebsmittel;Anzahl;Typ;Interne Nr;Bestellnummer;Firma;Breite;H\xF6he;Tiefe\r\n"
       "Sch\xFCtz;1;;;;;0;0;0\r\n"},
      {3,
       "Betriebsmittel#Anzahl#Typ#Interne Nr#Bestellnummer#Firma#Breite#H\xF6he#Tiefe\r\n"
       "Sch\xFCtz#1#####0#0#0\r\n"},
  };
  for (const Case& c : cases) {
    // A separate file for each filter index, so a write that fails cannot be hidden by the file of
    // the case before.
    const fs::path target = folder / ("liste" + std::to_string(c.filterIndex) + ".txt");
    ui.scriptFileDialog(FileDialogResult{target.string(), c.filterIndex});
    EXPECT_TRUE(window.exportClicked());
    EXPECT_EQ(readFile(target), c.expected) << c.filterIndex;
  }
  ASSERT_EQ(ui.fileDialogs().size(), 3u);
  EXPECT_EQ(ui.fileDialogs()[0].defaultExtension, "txt");
  EXPECT_EQ(ui.fileDialogs()[0].filter, "Tabulator|*.txt|Trennzeichen(;)|*.txt|Trennzeichen(#)|*.txt");
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(window.closeClicked(), IDOK);
}

TEST_F(ListExportTest, ChoicesFillTheirListsAndOthersShowNothing) {
  ListExport window(state, table, writer);
  EXPECT_EQ(window.choices(),
            (std::vector<std::string>{"Stückliste", "Betriebsmittelkennzeichnung", "Klemmenbezeichnung"}));
  const fs::path target = folder / "liste.txt";
  window.selectChoice(1);
  ui.scriptFileDialog(FileDialogResult{target.string(), 1});
  EXPECT_TRUE(window.exportClicked());
  EXPECT_EQ(readFile(target), "Anlage\tOrt\tBetriebsmittel\r\nAnlage\tOrt\t-K1\r\n");
  window.selectChoice(2);
  ui.scriptFileDialog(FileDialogResult{target.string(), 2});
  EXPECT_TRUE(window.exportClicked());
  // The strip column is empty because the fixture gives the terminal a label but no strip. The
  // target is the file of choice 1, so equality also shows that old content is replaced, not
  // appended to.
  EXPECT_EQ(readFile(target), "Anlage;Ort;Klemmleiste;Klemmenindex\r\nAnlage;Ort;;3\r\n");
  // Another index shows no table; writing one is refused as by the control.
  window.selectChoice(3);
  EXPECT_EQ(table.GetTabelle(-1, false), nullptr);
  ui.scriptFileDialog(FileDialogResult{(folder / "leer.txt").string(), 1});
  // True means that the dialog was confirmed, not that a file was written; the message below
  // reports the refusal.
  EXPECT_TRUE(window.exportClicked());
  EXPECT_FALSE(fs::exists(folder / "leer.txt"));
  ASSERT_EQ(ui.messages().size(), 1u);
  // No "Grund" line here, unlike the failed write in the next test, which names a system reason.
  EXPECT_EQ(ui.messages()[0].text, "Datei konnte nicht gespeichert werden!\nDatei: " + (folder / "leer.txt").string());
}

TEST_F(ListExportTest, CancelWritesNothingAndAFailedWriteIsReported) {
  ListExport window(state, table, writer);
  window.show();
  ui.scriptFileDialog(std::nullopt);
  EXPECT_FALSE(window.exportClicked());
  EXPECT_TRUE(fs::is_empty(folder));
  // The subfolder does not exist and the export must not create it, so opening the file fails.
  ui.scriptFileDialog(FileDialogResult{(folder / "fehlt" / "liste.txt").string(), 1});
  EXPECT_TRUE(window.exportClicked());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text,
            "Datei konnte nicht gespeichert werden!\nDatei: " + (folder / "fehlt" / "liste.txt").string() +
                "\nGrund: Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(ui.messages()[0].caption, "Fehler");
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace kd
