// "Drucken" through the main window offscreen: the print dialog `TForm3`
// filled before each showing (fake printers, the installations behind
// "Alle"), its handlers, the print options read from it, and the job
// printed into a PDF file on the chosen printer.
#include "dialogs/print_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/date_time_field.h"
#include "controls/input/in_field.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "lists/list_export_window.h"
#include "mainwindow/shell/main_window.h"
#include "support/pdf_text.h"
#include "support/real_input.h"
#include "support/recording_printers.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

// Opens "Listen Export" from its menu item, shows the designations (one key
// down from the parts list), lets `look` see the table, and chooses "Tabelle
// Drucken" in the table's own menu with a right click on a data row a few
// lines below the title row, where the screen shows it. True when chosen.
bool printDesignationsTable(Form1& window, const std::function<void(TIconTab&)>& look = {}) {
  bool chosen = false;
  window.setDialogRunner([&](QDialog& dialog) {
    auto* list = dynamic_cast<ListExportWindow*>(&dialog);
    if (list == nullptr) return 0;
    return test::execWith(dialog, [&, list] {
      QTest::keyClick(list->choiceBox(), Qt::Key_Down);
      EXPECT_EQ(list->choiceBox()->currentText(), QStringLiteral("Betriebsmittelkennzeichnung"));
      TIconTab* table = list->table();
      if (look) look(*table);
      test::chooseInNextMenu(QStringLiteral("Tabelle Drucken"), chosen);
      const QPoint onRow(table->width() / 4, table->CaptionHeight + 4 * table->TextLineHeight);
      EXPECT_TRUE(test::clickAt(*table, onRow, Qt::RightButton));
      dialog.reject();
    });
  });
  for (QAction* item : window.items()) {
    if (item->property("handler").toByteArray() == "ListenExport1Click") item->trigger();
  }
  return chosen;
}

class PrintDialogWindowTest : public ::testing::Test {
 protected:
  PrintDialogWindowTest() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    installation = state.project->installations;
    for (int extra = 0; extra < 2; ++extra) {
      state.NewBlatt(state.project.get(), installation, false, true, SheetKind::Schaltplan);
    }
    auto fake = std::make_unique<test::RecordingPrinters>(std::vector<std::string>{"Laser", "Tinte"}, 1);
    printers = fake.get();
    printers->pdfPath = folder.filePath(QStringLiteral("blaetter.pdf"));
    window.setPrinters(std::move(fake));
    window.setDialogRunner([this](QDialog& dialog) {
      auto* form = dynamic_cast<TForm3*>(&dialog);
      if (form == nullptr) return 0;
      ++shown;
      script(*form);
      return form->result();
    });
  }
  // The script runs in the shown window (its own event loop), for what the
  // window's set-up dialog does while it is open.
  void scriptShownWindow() {
    window.setDialogRunner([this](QDialog& dialog) {
      auto* form = dynamic_cast<TForm3*>(&dialog);
      if (form == nullptr) return 0;
      ++shown;
      return test::execWith(dialog, [this, form] { script(*form); });
    });
  }
  void triggerDrucken() {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == "Drucken1Click") {
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no item runs Drucken1Click";
  }
  static std::vector<std::string> entries(const TAuswahl& field) {
    std::vector<std::string> names;
    for (int index = 0; index < field.getCount(); ++index) names.push_back(*field.getString(index));
    return names;
  }

  test::ScriptedUiServices ui;
  QTemporaryDir folder;
  Form1 window;
  test::RecordingPrinters* printers = nullptr;
  Anlagendefinition* installation = nullptr;
  int shown = 0;
  std::function<void(TForm3&)> script;
};

TEST_F(PrintDialogWindowTest, OneInstallationIsChosenAndTheListFollowsTheRangeButtons) {
  script = [&](TForm3& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Drucken");
    EXPECT_EQ(form.size(), QSize(406, 349));
    EXPECT_EQ(entries(*form.Drucker), (std::vector<std::string>{"Laser", "Tinte"}));
    EXPECT_EQ(form.Drucker->getIndex(), 1);
    EXPECT_EQ(form.Anlage->getCount(), 2);
    EXPECT_EQ(*form.Anlage->getString(0), "Alle");
    EXPECT_EQ(form.Anlage->getIndex(), 1);
    EXPECT_FALSE(form.Anlage->isEnabled());
    EXPECT_TRUE(form.Alle->isChecked());
    EXPECT_EQ(form.Von->defaultText(), "1");
    EXPECT_EQ(form.Bis->defaultText(), "3");
    EXPECT_TRUE(form.Von->text().empty());
    form.Seit->setChecked(true);
    EXPECT_TRUE(form.Anlage->isEnabled());
    form.Blatt->setChecked(true);
    EXPECT_FALSE(form.Anlage->isEnabled());
    form.AlleO->setChecked(true);
    EXPECT_TRUE(form.Anlage->isEnabled());
    // An empty date entry gives no date.
    EXPECT_EQ(form.definition(*window.editor().project).job.date, -1.0);
    form.reject();
  };
  triggerDrucken();
  // A second showing lists every printer once and starts from "Alle Blätter".
  script = [&](TForm3& form) {
    EXPECT_EQ(entries(*form.Drucker), (std::vector<std::string>{"Laser", "Tinte"}));
    EXPECT_TRUE(form.Alle->isChecked());
    EXPECT_FALSE(form.Anlage->isEnabled());
    form.reject();
  };
  triggerDrucken();
  EXPECT_EQ(shown, 2);
  // Cancel prints nothing and chooses no printer.
  EXPECT_FALSE(QFile::exists(printers->pdfPath));
  EXPECT_TRUE(printers->chosen.empty());
}

TEST_F(PrintDialogWindowTest, HandlersCheckTheirRangeButton) {
  EditorState& state = window.editor();
  Anlagendefinition* second = state.NewAnlage(state.project.get(), 0, false, nullptr, "Pumpen");
  ASSERT_NE(second, nullptr);
  script = [&](TForm3& form) {
    ASSERT_EQ(form.Anlage->getCount(), 3);
    EXPECT_EQ(form.Anlage->getIndex(), 0);
    EXPECT_TRUE(form.Anlage->isEnabled());
    form.Anlage->setIndex(1);
    form.AnlageChange();
    EXPECT_EQ(form.Von->defaultText(), "1");
    EXPECT_EQ(form.Bis->defaultText(), "3");
    // Typing a number checks "Blätter".
    QTest::keyClick(form.Von, Qt::Key_2, Qt::NoModifier);
    EXPECT_EQ(form.Von->text(), "2");
    EXPECT_TRUE(form.VonBis->isChecked());
    // A date checks "Änderung seit dem:" ("Jetzt" of the date's menu).
    form.Datum->FensterClick(true);
    EXPECT_TRUE(form.Seit->isChecked());
    EXPECT_GT(form.definition(*state.project).job.date, 0.0);
    // "Alle" checks "Alle Blätter" and empties the defaults.
    form.Anlage->setIndex(0);
    form.AnlageChange();
    EXPECT_TRUE(form.Alle->isChecked());
    EXPECT_TRUE(form.Von->defaultText().empty());
    EXPECT_TRUE(form.Bis->defaultText().empty());
    // The printer set-up selects the printer it leaves current.
    printers->setupAnswer = true;
    printers->setupIndex = 0;
    form.SpeedButton1Click();
    EXPECT_EQ(printers->setupRuns, 1);
    EXPECT_EQ(form.Drucker->getIndex(), 0);
    form.reject();
  };
  triggerDrucken();
  EXPECT_EQ(shown, 1);
}

TEST_F(PrintDialogWindowTest, PrintsTheChosenRangeOnTheChosenPrinter) {
  // "Blätter" with nothing typed: the installation's first to last sheet.
  script = [&](TForm3& form) {
    form.VonBis->setChecked(true);
    form.Drucker->setIndex(0);
    const Druckdefinition definition = form.definition(*window.editor().project);
    EXPECT_EQ(definition.printer, 0);
    EXPECT_EQ(definition.job.installation, installation);
    EXPECT_EQ(definition.job.selection, PrintSelection::VonBis);
    EXPECT_EQ(definition.job.von, "1");
    EXPECT_EQ(definition.job.bis, "3");
    form.accept();
  };
  triggerDrucken();
  EXPECT_EQ(test::pdfPageCount(printers->pdfPath), 3);
  EXPECT_EQ(printers->chosen, std::vector<int>{0});
  EXPECT_EQ(printers->index(), 0);

  // Von 3 and Bis 2 print the sheets 2 to 3, fitted to the paper.
  QFile::remove(printers->pdfPath);
  script = [&](TForm3& form) {
    EXPECT_EQ(form.Drucker->getIndex(), 0);
    form.Von->setText("3");
    form.Bis->setText("2");
    form.VonBis->setChecked(true);
    form.Skal->setChecked(true);
    EXPECT_TRUE(form.definition(*window.editor().project).job.fitToPaper);
    form.accept();
  };
  triggerDrucken();
  EXPECT_EQ(test::pdfPageCount(printers->pdfPath), 2);

  // A printer that cannot be opened: a message, and the project keeps its state.
  EditorState& state = window.editor();
  const double printed = state.project->printedDate;
  state.undoHistory->MarkSaved();
  printers->pdfPath = folder.filePath(QStringLiteral("fehlt/blaetter.pdf"));
  script = [&](TForm3& form) { form.accept(); };
  triggerDrucken();
  ASSERT_FALSE(ui.messages().empty());
  EXPECT_EQ(ui.messages().back().text,
            "Der Drucker konnte nicht geöffnet werden!\nDatei: " + printers->pdfPath.toStdString() +
                "\nGrund: Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(state.project->printedDate, printed);
  EXPECT_FALSE(state.undoHistory->IsModified(nullptr));
}

// Wrong: a PDF file chosen in the printer set-up ("...") printed but the
// printer list did not show it (the list was not filled again, and the
// current printer lay outside it). Right: the list is filled again after
// the set-up, and the current printer is selected in it.
TEST_F(PrintDialogWindowTest, AFileChosenInTheSetUpShowsInTheList) {
  printers->setupAnswer = true;
  printers->setupNames = {"Laser", "Tinte", "PDF-Datei (blaetter.pdf)"};
  printers->setupIndex = 2;
  scriptShownWindow();
  script = [&](TForm3& form) {
    ASSERT_TRUE(test::click(*form.SpeedButton1));
    EXPECT_EQ(printers->setupRuns, 1);
    EXPECT_EQ(entries(*form.Drucker), printers->setupNames);
    EXPECT_EQ(form.Drucker->getIndex(), 2);
    EXPECT_EQ(*form.Drucker->getIndexString(), "PDF-Datei (blaetter.pdf)");
    test::click(*form.Button2);
  };
  triggerDrucken();
  EXPECT_EQ(shown, 1);
}

// A project of two sheets printed through the real window and its own
// printers: each job's dialog chooses the PDF file target with the mouse.
class PrintDialogWindowPdfTarget : public ::testing::Test {
 protected:
  PrintDialogWindowPdfTarget() {
    EditorState& state = window.editor();
    state.settings.applyDefaults();
    state.NewProject();
    state.NewBlatt(state.project.get(), state.project->installations, false, true, SheetKind::Schaltplan);
    window.setDialogRunner([this](QDialog& dialog) {
      auto* form = dynamic_cast<TForm3*>(&dialog);
      if (form == nullptr) return 0;
      ++shown;
      return test::execWith(dialog, [&] {
        const int last = form->Drucker->getCount() - 1;
        ASSERT_GE(last, 0);
        lastEntry = *form->Drucker->getString(last);
        if (form->Drucker->getIndex() != last) {
          ASSERT_TRUE(test::click(*form->Drucker));
          QListWidget* list = TAuswahl::sharedList();
          ASSERT_TRUE(list != nullptr && list->isVisible());
          ASSERT_TRUE(test::clickListLine(*list, last));
        }
        EXPECT_EQ(form->Drucker->getIndex(), last);
        test::click(*form->Button1);
      });
    });
  }

  void print() {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == "Drucken1Click") {
        item->trigger();
        return;
      }
    }
    ADD_FAILURE() << "no item runs Drucken1Click";
  }

  test::ScriptedUiServices ui;
  QTemporaryDir folder;
  Form1 window;
  int shown = 0;
  std::string lastEntry;
};

// The program's own printers, whatever this machine has installed. Wrong:
// without a system printer the list was empty, and a PDF file could be
// printed only through the set-up. Right: the list always ends with the
// PDF file target; chosen with the mouse, the job asks for the file and
// writes it.
TEST_F(PrintDialogWindowPdfTarget, ThePdfEntryIsAlwaysOfferedAndAsksForItsFile) {
  const QString path = folder.filePath(QStringLiteral("ausdruck.pdf"));
  ui.scriptFileDialog(FileDialogResult{path.toStdString(), 1});
  print();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(lastEntry, "PDF-Datei");
  ASSERT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(ui.fileDialogs()[0].filter, "PDF Dateien|*.pdf");
  EXPECT_EQ(test::pdfPageCount(path), 2);
}

// Wrong: a PDF file that could not be written stayed the target, and every
// later job failed at it without asking. Right: the next job asks again.
TEST_F(PrintDialogWindowPdfTarget, AFileThatCouldNotBeWrittenIsAskedForAgain) {
  const QString missing = folder.filePath(QStringLiteral("fehlt/ausdruck.pdf"));
  const QString path = folder.filePath(QStringLiteral("ausdruck.pdf"));
  ui.scriptFileDialog(FileDialogResult{missing.toStdString(), 1});
  ui.scriptFileDialog(FileDialogResult{path.toStdString(), 1});
  print();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text.rfind("Der Drucker konnte nicht geöffnet werden!", 0), 0u);
  print();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(ui.fileDialogs().size(), 2u);
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(test::pdfPageCount(path), 2);
}

// "Tabelle Drucken" into a PDF file whose folder is gone. Wrong: nothing
// happened, without a word, and every later table print failed the same way
// at the kept file. Right: the failure is told, as the sheets' print tells
// it, and the next table print asks for a file again.
TEST_F(PrintDialogWindowPdfTarget, ATableFileThatCouldNotBeWrittenIsToldAndAskedForAgain) {
  ASSERT_TRUE(window.editor().LoadProjectFile(KORDALA_EXAMPLES "/Motorstarter.kdr", false, nullptr));
  const auto printTable = [this] { EXPECT_TRUE(printDesignationsTable(window)); };
  const QString missing = folder.filePath(QStringLiteral("fehlt/tabelle.pdf"));
  const QString path = folder.filePath(QStringLiteral("tabelle.pdf"));
  ui.scriptFileDialog(FileDialogResult{missing.toStdString(), 1});
  ui.scriptFileDialog(FileDialogResult{path.toStdString(), 1});
  printTable();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text.rfind("Der Drucker konnte nicht geöffnet werden!", 0), 0u);
  EXPECT_NE(ui.messages()[0].text.find("tabelle.pdf"), std::string::npos);
  printTable();
  EXPECT_EQ(ui.fileDialogs().size(), 2u);
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(test::pdfPageCount(path), 1);
}

// Wrong: after a first job into a PDF file, the next job wrote that file
// again without asking. Right: an existing file is written over only after
// the question the save dialogs ask; "Nein" asks for another file, whose
// dialog may also be cancelled.
TEST_F(PrintDialogWindowPdfTarget, AFileOfAnEarlierJobIsWrittenOverOnlyWhenConfirmed) {
  const QString first = folder.filePath(QStringLiteral("ausdruck.pdf"));
  const QString second = folder.filePath(QStringLiteral("zweiter.pdf"));
  const auto replaceWithOld = [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("alt");
  };
  const auto isOld = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == "alt";
  };
  ui.scriptFileDialog(FileDialogResult{first.toStdString(), 1});
  print();
  EXPECT_EQ(test::pdfPageCount(first), 2);
  EXPECT_TRUE(ui.messages().empty());

  // "Nein", then the file dialog cancelled: nothing is printed.
  replaceWithOld(first);
  ui.scriptAnswer(IDNO);
  ui.scriptFileDialog(std::nullopt);
  print();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Die Datei " + QDir::toNativeSeparators(first).toStdString() +
                                       " existiert bereits.\nSoll sie überschrieben werden?");
  EXPECT_EQ(ui.messages()[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  ASSERT_EQ(ui.fileDialogs().size(), 2u);
  EXPECT_EQ(ui.fileDialogs()[1].fileName, first.toStdString());  // proposed for another name
  EXPECT_TRUE(isOld(first));

  // "Nein", then another file: that one is written, the first one kept.
  ui.scriptAnswer(IDNO);
  ui.scriptFileDialog(FileDialogResult{second.toStdString(), 1});
  print();
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(test::pdfPageCount(second), 2);
  EXPECT_TRUE(isOld(first));

  // "Ja": the kept file is written over, no file dialog.
  replaceWithOld(second);
  ui.scriptAnswer(IDYES);
  print();
  EXPECT_EQ(ui.messages().size(), 3u);
  EXPECT_EQ(ui.fileDialogs().size(), 3u);
  EXPECT_EQ(test::pdfPageCount(second), 2);
  EXPECT_EQ(shown, 4);
}

// The printer set-up asks itself before it takes an existing file: the job
// that follows does not ask again. Without the set-up, it asks.
TEST_F(PrintDialogWindowTest, AFileConfirmedInTheSetUpIsNotAskedForAgain) {
  {
    QFile file(printers->pdfPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("alt");
  }
  printers->setupAnswer = true;
  printers->setupIndex = 1;
  scriptShownWindow();
  script = [&](TForm3& form) {
    ASSERT_TRUE(test::click(*form.SpeedButton1));
    test::click(*form.Button1);
  };
  triggerDrucken();
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(test::pdfPageCount(printers->pdfPath), 3);

  script = [&](TForm3& form) { test::click(*form.Button1); };
  ui.scriptAnswer(IDNO);
  ui.scriptFileDialog(std::nullopt);
  triggerDrucken();
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.fileDialogs().size(), 1u);
  EXPECT_EQ(shown, 2);
}

TEST_F(PrintDialogWindowTest, ChangeSinceTheLastPrintTakesTheProjectsDate) {
  window.editor().project->printedDate = 45000.0;
  script = [&](TForm3& form) {
    form.Change->setChecked(true);
    const Druckdefinition definition = form.definition(*window.editor().project);
    EXPECT_EQ(definition.job.selection, PrintSelection::Change);
    EXPECT_EQ(definition.job.date, 45000.0);
    form.reject();
  };
  triggerDrucken();
  // Without a printer object nothing is printed.
  printers->hasPrinter = false;
  script = [&](TForm3& form) { form.accept(); };
  triggerDrucken();
  EXPECT_FALSE(QFile::exists(printers->pdfPath));
  EXPECT_EQ(shown, 2);
}

// "Tabelle Drucken" in a table's own menu, chosen with the mouse in "Listen
// Export". Wrong: the table printed only on the system's default printer and,
// on a machine without one, did nothing and said nothing, although the
// program had its printer (here the PDF file target the print command
// uses). Right: the table prints on the program's printer.
TEST_F(PrintDialogWindowTest, ATablePrintsOnTheProgramsPrinter) {
  EditorState& state = window.editor();
  ASSERT_TRUE(state.LoadProjectFile(KORDALA_EXAMPLES "/Motorstarter.kdr", false, nullptr));
  std::vector<std::string> designations;
  const bool chosen = printDesignationsTable(window, [&designations](TIconTab& table) {
    ASSERT_GT(table.GetRowCount(true, -1), 1);
    for (int row = 1; row < table.GetRowCount(true, -1); ++row) designations.push_back(table.GetCell(2, row));
  });
  ASSERT_TRUE(chosen);
  ASSERT_FALSE(designations.empty());
  const std::vector<std::string> pages = test::pdfPageTexts(printers->pdfPath);
  ASSERT_EQ(pages.size(), 1u);
  for (const std::string& designation : designations) {
    EXPECT_NE(pages[0].find(designation), std::string::npos) << designation << " in " << pages[0];
  }
}

}  // namespace
}  // namespace kd
