// The library manager `TBiblio` in the main window with a real library:
// "Extras" / "Bibliotheksverwaltung" through the menu, the group prompt,
// OK and "Abbruch", the change counter, the synchronisation page and the
// backup page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/marker.h"
#include "controls/input/t_baum.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/dialog_host.h"
#include "library/library_backup.h"
#include "library/library_database.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/library_manager_window.h"
#include "mainwindow/windows/small_windows.h"
#include "model/catalogue_records.h"
#include "model/editor_observers.h"
#include "model/graph_data.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_ui_services.h"
#include "support/scripted_ui_services.h"
#include "window_library_fixture.h"

namespace kd {
namespace {

// A second library in its own folder (the current directory while it is
// made) holding one symbol and one component, each in a group of its own;
// its backup is written to `backupPath`.
void writeSecondLibraryBackup(test::ScriptedUiServices& ui, const std::string& backupPath) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "kd-library-b-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern + "/";
  std::filesystem::current_path(folder);
  std::filesystem::create_directory(folder + "Datenbank");
  std::filesystem::copy_file(KORDALA_ENGINE_PATH, folder + "libtabulex.so");
  {
    EditorState editor;
    ElementTree symbols;
    ElementTree components;
    editor.settings.string(SettingsString::User) = "root";
    editor.settings.string(SettingsString::Password) = "pokel";
    editor.BListe = &symbols;
    editor.TeilListe = &components;
    ui.scriptAnswer(IDYES);
    LibraryDatabase library(editor);
    library.LoadDatabaseLibrary(folder);
    EXPECT_TRUE(library.databaseAvailable());
    Gruppendefinition groups[2];
    groups[0].id = 7001;
    groups[0].name = "Sch\xFCtze";
    groups[0].art = kSymbolGroup;
    groups[0].next = &groups[1];
    groups[1].id = 7002;
    groups[1].name = "Motoren";
    groups[1].art = kComponentGroup;
    for (Gruppendefinition& group : groups) group.nameLength = static_cast<std::int32_t>(group.name.size());
    Symboldefinition symbol;
    symbol.objectId = 8001;
    CopyFixedText("Hilfssch\xFCtz", symbol.name);
    symbol.libraryGroupId = 7001;
    symbol.changeDate = 46000.5;
    symbol.drawing = std::make_unique<GraphDaten>();
    symbol.drawing->elements.resize(1);
    symbol.drawing->elements[0].kind = ElementKind::Linie;
    symbol.drawing->elements[0].x2 = 100;
    EXPECT_EQ(library.ImportToLibrary(&symbol, nullptr, groups, 7, false, 300), 2);
    Bauteildefinition part;
    part.objectId = 8101;
    CopyFixedText("Motor", part.name);
    part.libraryGroupId = 7002;
    part.changeDate = 46000.5;
    EXPECT_EQ(library.ImportToLibrary(&part, nullptr, groups, 7, true, 300), 2);
    EXPECT_EQ(WriteLibraryBackup(library, backupPath), BackupError::Written);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

class LibraryManagerWindowTest : public test::WindowLibraryTest {
 protected:
  void SetUp() override {
    WindowLibraryTest::SetUp();
    if (HasFatalFailure()) return;
    window->smallWindows().Textchange = new TTextchange(window->editor(), window.get());
  }
  QAction* menuItem(const char* handler) const {
    for (QAction* item : window->items()) {
      if (item->property("handler").toByteArray() == handler) return item;
    }
    return nullptr;
  }
  // Opens the manager through its menu item; `inside` acts in the shown
  // dialog, and the dialog closes with its answer.
  void openManager(const std::function<int(TBiblio&)>& inside) {
    window->setDialogRunner([this, inside](QDialog& dialog) -> int {
      if (auto* prompt = dynamic_cast<TTextchange*>(&dialog)) {
        if (onPrompt) {
          prompt->show();
          QApplication::processEvents();
          onPrompt(*prompt);
          prompt->hide();
        }
        if (promptAnswers.empty()) return QDialog::Rejected;
        prompt->Edit1->setValue(promptAnswers.front(), false);
        promptAnswers.erase(promptAnswers.begin());
        return QDialog::Accepted;
      }
      auto* biblio = dynamic_cast<TBiblio*>(&dialog);
      if (biblio == nullptr) return QDialog::Rejected;
      return inside(*biblio);
    });
    QAction* item = menuItem("Biblitheksverwaltung1Click");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }
  std::string path(const char* name) const { return (std::filesystem::current_path() / name).string(); }
  std::string groupRows() {
    std::string text;
    if (!window->library().Sql("SELECT ID,Gruppe,OwnerID FROM Gruppen")) return "failed";
    while (char** row = window->library().NextRow()) {
      for (int column = 0; column < 3; ++column) text += std::string(row[column] ? row[column] : "~") + "|";
      text += "\n";
    }
    return text;
  }

  std::vector<std::string> promptAnswers;
  // Looks at the text prompt while it is shown.
  std::function<void(TTextchange&)> onPrompt;
};

TEST_F(LibraryManagerWindowTest, MenuCommandOpensTheFilledDialogAndOnlyAnOkWithEditsCounts) {
  const std::string before = groupRows();
  int opened = 0;
  openManager([&](TBiblio& biblio) -> int {
    ++opened;
    EXPECT_EQ(biblio.PageControl1->currentWidget(), biblio.TabSheet3);
    EXPECT_TRUE(biblio.Def1->isHidden());
    EXPECT_TRUE(biblio.Def2->isChecked());
    EXPECT_TRUE(biblio.Def3->isChecked());
    EXPECT_EQ(biblio.Kat->getCount(), 2);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(biblio.Kat->getZeiger(0)), 300);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(biblio.Kat->getZeiger(1)), 200);
    // An edit, then "Abbruch".
    promptAnswers = {"Relais"};
    biblio.Button2->onClick(*biblio.Button2);
    EXPECT_NE(biblio.Liste->GetZweigByName("Relais"), nullptr);
    return QDialog::Rejected;
  });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(window->LibraryChangeCounter, 0);
  EXPECT_EQ(groupRows(), before);

  // The next opening starts afresh; an OK after adding counts once.
  openManager([&](TBiblio& biblio) -> int {
    EXPECT_EQ(biblio.Liste->GetWurzel(), nullptr);
    promptAnswers = {"Relais"};
    biblio.Button2->onClick(*biblio.Button2);
    return QDialog::Accepted;
  });
  EXPECT_EQ(window->LibraryChangeCounter, 1);
  EXPECT_EQ(window->dialogHost().libraryChangeCounter(), 1);
  EXPECT_NE(groupRows().find("|Relais|0|"), std::string::npos);
  TreeElement* shown = window->BListe->GetZweigByName("Relais");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent, nullptr);
  EXPECT_TRUE(shown->region);

  // An OK without edits does not count.
  int refills = 0;
  window->libraryGroupsChanged = [&refills] { ++refills; };
  openManager([&](TBiblio& biblio) -> int {
    EXPECT_NE(biblio.Liste->GetZweigByName("Relais"), nullptr);
    return QDialog::Accepted;
  });
  EXPECT_EQ(window->LibraryChangeCounter, 1);
  EXPECT_EQ(refills, 0);

  // A maker typed into the new-record row is written on OK.
  openManager([&](TBiblio& biblio) -> int {
    const int last = biblio.FListe->GetRowCount(true, -1) - 1;
    std::string text = "Elektra";
    bool enabled = true;
    biblio.FListe->OnCellChange(*biblio.FListe, last, 0, text, -1, enabled);
    biblio.FListe->SetCell(static_cast<unsigned>(last), 0, text);
    return QDialog::Accepted;
  });
  EXPECT_EQ(window->LibraryChangeCounter, 2);
  EXPECT_EQ(refills, 1);
  bool maker = false;
  for (Gruppendefinition* group = window->library().groups(); group != nullptr; group = group->next) {
    maker |= group->art == kMakerGroup && group->name == "Elektra";
  }
  EXPECT_TRUE(maker);
}

TEST_F(LibraryManagerWindowTest, StartSynchronisesTheChosenBackupAndShowsTheSummary) {
  const std::string backup = path("b.dbs");
  writeSecondLibraryBackup(ui, backup);
  ASSERT_FALSE(HasFatalFailure());
  const auto length = static_cast<int>(std::filesystem::file_size(backup));
  // A group chunk whose payload is cut short.
  const std::string damaged("DB01\x99GRP\x05\x00\xFA\xFFxxx", 15);
  std::ofstream(path("damaged.dbs"), std::ios::binary) << damaged;

  openManager([&](TBiblio& biblio) -> int {
    // "Start" without a file.
    std::size_t messages = ui.messages().size();
    biblio.Button7->onClick(*biblio.Button7);
    EXPECT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().text, "Sie haben keine Vergleichsbibliothek angegeben!");
    EXPECT_EQ(ui.messages().back().caption, "Achtung");
    EXPECT_TRUE(biblio.Button7->isEnabled());

    // "Durchsuchen" puts the chosen file into In1.
    ui.scriptFileDialog(FileDialogResult{backup, 1});
    biblio.Button6->onClick(*biblio.Button6);
    EXPECT_EQ(ui.fileDialogs().back().filter, "Datenbank Backup|*.dbs|Projektdatei|*.kdr");
    EXPECT_EQ(ui.fileDialogs().back().filterIndex, 1);
    EXPECT_EQ(biblio.In1->text(), backup);

    biblio.Def2->setChecked(false);  // no questions
    biblio.Def3->setChecked(false);
    biblio.Kat->setIndex(1);  // "Benutzerdatenbank"
    messages = ui.messages().size();
    biblio.Button7->onClick(*biblio.Button7);
    EXPECT_EQ(biblio.Fort->maximum(), length);
    EXPECT_EQ(biblio.Fort->value(), length);
    EXPECT_EQ(biblio.counters().newSymbols, 1);
    EXPECT_EQ(biblio.counters().newComponents, 1);
    EXPECT_EQ(biblio.counters().addedGroups, 2);  // the symbol's group and the component's
    EXPECT_TRUE(biblio.Button7->isEnabled());
    if (ui.messages().size() == messages + 1) {
      EXPECT_EQ(ui.messages().back().caption, "Summe");
      EXPECT_EQ(ui.messages().back().text,
                "Synchronisierung abgeschlossen.\nEs wurden:\n2 Gruppennamen\n0 neue Symbolversionen und\n"
                "1 neues Symbol und\n1 neues Bauteil\nder Symbolbibliothek hinzugefügt!");
    } else {
      ADD_FAILURE() << "messages: " << ui.messages().size() - messages;
    }

    // A damaged backup: the refusal, then a summary of zeros.
    ui.scriptFileDialog(FileDialogResult{path("damaged.dbs"), 1});
    biblio.Button6->onClick(*biblio.Button6);
    messages = ui.messages().size();
    biblio.Button7->onClick(*biblio.Button7);
    EXPECT_EQ(ui.messages().size(), messages + 2);
    if (ui.messages().size() >= messages + 2) {
      EXPECT_EQ(ui.messages()[messages].caption, "Achtung Fehler!");
    }
    EXPECT_EQ(ui.messages().back().caption, "Summe");
    EXPECT_NE(ui.messages().back().text.find("\n0 Gruppennamen\n0 neue Symbolversionen und\n0 neue Symbole und\n"
                                             "0 neue Bauteile\n"),
              std::string::npos);
    return QDialog::Rejected;
  });
  // Taken over at once, "Abbruch" or not: under the user root.
  const Symboldefinition* symbol = window->library().symbols();
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(fixedText(symbol->name), "Hilfssch\xFCtz");
  EXPECT_EQ(window->LibraryChangeCounter, 0);
}

TEST_F(LibraryManagerWindowTest, DatenbankSichernWritesABackupTheReaderTakesWithoutAReport) {
  // A library made in this run has no groups in its lists yet: its backup
  // holds no chunk at all and is read back as empty, not as cut off.
  ASSERT_EQ(window->library().groups(), nullptr);
  const std::string empty = path("leer.dbs");
  openManager([&](TBiblio& biblio) -> int {
    ui.scriptFileDialog(FileDialogResult{empty, 1});
    biblio.Button11->onClick(*biblio.Button11);
    EXPECT_EQ(std::filesystem::file_size(empty), 8u);
    ui.scriptFileDialog(FileDialogResult{empty, 1});
    biblio.Button6->onClick(*biblio.Button6);
    const std::size_t messages = ui.messages().size();
    biblio.Button7->onClick(*biblio.Button7);
    EXPECT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().caption, "Summe");
    EXPECT_EQ(biblio.Fort->value(), 8);
    EXPECT_EQ(biblio.counters().newSymbols + biblio.counters().newComponents + biblio.counters().addedGroups, 0);
    return QDialog::Rejected;
  });

  // As at the next start: the lists hold the six roots.
  window->library().InitLibraryDatabase();
  ASSERT_NE(window->library().groups(), nullptr);
  const std::string target = path("sicher.dbs");
  openManager([&](TBiblio& biblio) -> int {
    ui.scriptFileDialog(std::nullopt);  // cancelled: nothing written
    biblio.Button11->onClick(*biblio.Button11);
    EXPECT_FALSE(std::filesystem::exists(target));
    ui.scriptFileDialog(FileDialogResult{target, 1});
    biblio.Button11->onClick(*biblio.Button11);
    EXPECT_EQ(ui.fileDialogs().back().defaultExtension, "dbs");
    EXPECT_EQ(ui.fileDialogs().back().filter, "Datenbank Backup|*.dbs");
    EXPECT_TRUE(std::filesystem::exists(target));

    ui.scriptFileDialog(FileDialogResult{target, 1});
    biblio.Button6->onClick(*biblio.Button6);
    const std::size_t messages = ui.messages().size();
    biblio.Button7->onClick(*biblio.Button7);
    // Only the summary: the library's own backup takes nothing and reports nothing.
    EXPECT_EQ(ui.messages().size(), messages + 1);
    EXPECT_EQ(ui.messages().back().caption, "Summe");
    EXPECT_EQ(biblio.counters().newSymbols + biblio.counters().newComponents + biblio.counters().addedGroups, 0);
    return QDialog::Rejected;
  });
}

// Presses a control of the shown manager where a person sees it: the widget
// under the control's middle must be the control itself.
void pressWhereShown(QWidget& control) {
  ASSERT_GT(control.width(), 8) << control.objectName().toStdString();
  ASSERT_GT(control.height(), 8) << control.objectName().toStdString();
  const QPoint middle = control.rect().center();
  QWidget* under = QApplication::widgetAt(control.mapToGlobal(middle));
  ASSERT_EQ(under, &control) << control.objectName().toStdString() << " is covered or not shown";
  QTest::mouseClick(under, Qt::LeftButton, {}, middle);
  QApplication::processEvents();
}

void showPage(TBiblio& biblio, int page) {
  QTabBar* bar = biblio.PageControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  QApplication::processEvents();
  ASSERT_EQ(biblio.PageControl1->currentIndex(), page);
}

// Clicks a node of a shown tree on its label.
void clickNode(TBaum& tree, TreeElement* node) {
  ASSERT_NE(node, nullptr);
  tree.repaint();
  const QPoint label(tree.posX(node) + 4, tree.posY(node) + tree.textRowHeight() / 2);
  QTest::mouseClick(&tree, Qt::LeftButton, {}, label);
  QApplication::processEvents();
}

// Regression: the program's own buttons had no size hint, so the pages'
// layouts gave "Hinzufügen", "Löschen", "Umbenennen", "Durchsuchen",
// "Start", "Datenbank sichern", "OK" and "Abbruch" 0 x 0 pixels: the window
// showed none of them. Each is now pressed with the mouse where it is shown,
// and groups, a synchronisation, a backup and OK work through them.
TEST_F(LibraryManagerWindowTest, EveryButtonIsShownAndWorksWithTheMouse) {
  const std::string backup = path("b.dbs");
  writeSecondLibraryBackup(ui, backup);
  ASSERT_FALSE(HasFatalFailure());
  const std::string target = path("sicher.dbs");
  openManager([&](TBiblio& biblio) -> int {
    biblio.show();
    QApplication::processEvents();
    // Symbol groups: add, rename and delete one, then add the one kept.
    showPage(biblio, 0);
    promptAnswers = {"Relais"};
    pressWhereShown(*biblio.Button2);
    TreeElement* relais = biblio.Liste->GetZweigByName("Relais");
    clickNode(*biblio.Liste, relais);
    EXPECT_EQ(biblio.Liste->GetMarkiert(), relais);
    promptAnswers = {"Schalter"};
    pressWhereShown(*biblio.Button4);
    EXPECT_EQ(biblio.Liste->GetZweigByName("Relais"), nullptr);
    clickNode(*biblio.Liste, biblio.Liste->GetZweigByName("Schalter"));
    pressWhereShown(*biblio.Button1);
    EXPECT_EQ(biblio.Liste->GetZweigByName("Schalter"), nullptr);
    promptAnswers = {"Klemmen"};
    pressWhereShown(*biblio.Button2);
    // Component groups.
    showPage(biblio, 1);
    promptAnswers = {"Sensoren"};
    pressWhereShown(*biblio.Button8);
    for (TTaste* button : {biblio.Button9, biblio.Button10}) {
      EXPECT_GT(button->width(), 8);
      EXPECT_EQ(QApplication::widgetAt(button->mapToGlobal(button->rect().center())), button);
    }
    // Synchronisation with the backup chosen through "Durchsuchen", no questions.
    showPage(biblio, 2);
    ui.scriptFileDialog(FileDialogResult{backup, 1});
    pressWhereShown(*biblio.Button6);
    EXPECT_EQ(biblio.In1->text(), backup);
    pressWhereShown(*biblio.Def2);
    pressWhereShown(*biblio.Def3);
    EXPECT_FALSE(biblio.Def2->isChecked());
    EXPECT_FALSE(biblio.Def3->isChecked());
    const std::size_t messages = ui.messages().size();
    pressWhereShown(*biblio.Button7);
    EXPECT_EQ(biblio.counters().newSymbols, 1);
    EXPECT_EQ(biblio.counters().newComponents, 1);
    EXPECT_EQ(ui.messages().size(), messages + 1);
    // Backup.
    showPage(biblio, 3);
    ui.scriptFileDialog(FileDialogResult{target, 1});
    pressWhereShown(*biblio.Button11);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_GT(biblio.Button5->width(), 8);
    EXPECT_EQ(QApplication::widgetAt(biblio.Button5->mapToGlobal(biblio.Button5->rect().center())), biblio.Button5);
    pressWhereShown(*biblio.Button3);
    return biblio.result();
  });
  EXPECT_EQ(window->LibraryChangeCounter, 1);
  const std::string rows = groupRows();
  EXPECT_NE(rows.find("|Klemmen|0|"), std::string::npos) << rows;
  EXPECT_NE(rows.find("|Sensoren|0|"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("Relais"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("Schalter"), std::string::npos) << rows;
}

// Types `text` into the shown `field` as a person does: a click into it, the
// old text removed with Backspace, then one key per character, each with the
// character it types (as a keyboard with "ü" and "€" gives them).
void typeInto(TIn& field, const QString& text) {
  pressWhereShown(field);
  QWindow* window = field.window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window, Qt::Key_End);
  for (std::size_t count = field.text().size(); count > 0; --count) QTest::keyClick(window, Qt::Key_Backspace);
  for (const QChar character : text) {
    QTest::sendKeyEvent(QTest::Click, window, static_cast<Qt::Key>(character.toUpper().unicode()), QString(character),
                        Qt::NoModifier);
  }
  QApplication::processEvents();
}

struct SyncFileCase {
  const char* name;
  bool typed;    // typed into In1, else chosen through "Durchsuchen"
  bool present;  // the backup exists
};

class LibraryManagerSyncFileTest : public LibraryManagerWindowTest,
                                   public ::testing::WithParamInterface<SyncFileCase> {};

// Regression: In1 showed a chosen "Bück'up €.dbs" as "BÃ¼ck'up â‚¬.dbs", a
// typed one was looked for under its Windows-1252 bytes and not found, and
// the failure message then read "geÃ¶ffnet". The field shows the path as
// written, "Start" finds the file either way, and a missing file is named
// right in a message that reads right.
TEST_P(LibraryManagerSyncFileTest, APathWithUmlautAndEuroIsShownAndOpened) {
  const SyncFileCase& c = GetParam();
  const std::string file = path(c.present ? "Bück'up €.dbs" : "fehlt ü €.dbs");  // the system's bytes
  const QString written = QString::fromUtf8(file.c_str());
  if (c.present) writeSecondLibraryBackup(ui, file);
  ASSERT_FALSE(HasFatalFailure());
  openManager([&](TBiblio& biblio) -> int {
    biblio.show();
    QApplication::processEvents();
    showPage(biblio, 2);
    if (c.typed) {
      typeInto(*biblio.In1, written);
    } else {
      ui.scriptFileDialog(FileDialogResult{file, 1});
      pressWhereShown(*biblio.Button6);
    }
    EXPECT_EQ(toUtf8(fromCp1252(biblio.In1->text())), file);
    pressWhereShown(*biblio.Def2);  // no questions
    pressWhereShown(*biblio.Def3);
    const std::size_t messages = ui.messages().size();
    pressWhereShown(*biblio.Button7);
    // The summary alone, or the failure and then the summary.
    if (ui.messages().size() != messages + (c.present ? 1 : 2)) {
      ADD_FAILURE() << "messages: " << ui.messages().size() - messages;
      return QDialog::Rejected;
    }
    EXPECT_EQ(ui.messages().back().caption, "Summe");
    if (c.present) {
      EXPECT_NE(ui.messages().back().text.find("\n1 neues Symbol und\n1 neues Bauteil\n"), std::string::npos)
          << ui.messages().back().text;
    } else {
      const test::RecordedMessageBox& failure = ui.messages()[messages];
      EXPECT_EQ(failure.caption, "Fehler beim öffnen des Projekts");
      // As the message box reads it.
      EXPECT_EQ(toUtf8(fromUtf8OrCp1252(failure.text)), "Die Datei konnte nicht geöffnet werden\nDatei: " + file +
                                                            "\nGrund: Datei oder Verzeichnis nicht gefunden");
    }
    return QDialog::Rejected;
  });
}

INSTANTIATE_TEST_SUITE_P(Paths, LibraryManagerSyncFileTest,
                         ::testing::Values(SyncFileCase{"Chosen", false, true}, SyncFileCase{"Typed", true, true},
                                           SyncFileCase{"TypedMissing", true, false}),
                         [](const ::testing::TestParamInfo<SyncFileCase>& info) { return info.param.name; });

// Regression: the new-group prompt's check mark, "Hauptgruppe: " and the
// selected group's name, was 120 pixels wide and read "Hauptgruppe: Meine (".
// Its whole caption is drawn inside the prompt, for the longest name too.
TEST_F(LibraryManagerWindowTest, TheNewGroupPromptShowsTheWholeNameOfTheSelectedGroup) {
  for (const std::string& owner : {std::string("Meine Gruppe"), std::string(39, 'W')}) {
    SCOPED_TRACE(owner.size());
    int checked = 0;
    openManager([&](TBiblio& biblio) -> int {
      biblio.show();
      QApplication::processEvents();
      showPage(biblio, 0);
      promptAnswers = {owner};
      pressWhereShown(*biblio.Button2);
      clickNode(*biblio.Liste, biblio.Liste->GetZweigByName(owner.c_str()));
      onPrompt = [&](TTextchange& prompt) {
        ++checked;
        TMarker& mark = *prompt.Merker;
        EXPECT_EQ(mark.caption(), "Hauptgruppe: " + owner);
        EXPECT_TRUE(prompt.rect().contains(mark.geometry())) << mark.width() << " in " << prompt.width();
        // The caption's last letter is drawn: dark pixels reach the end of
        // the room the caption needs.
        const QImage picture = prompt.grab().toImage();
        int rightmost = -1;
        for (int x = mark.x(); x < std::min(picture.width(), mark.x() + mark.width()); ++x) {
          for (int y = mark.y(); y < mark.y() + mark.height(); ++y) {
            if (qGray(picture.pixel(x, y)) < 100) rightmost = x - mark.x();
          }
        }
        EXPECT_GE(rightmost, mark.sizeHint().width() - 10);
      };
      pressWhereShown(*biblio.Button2);
      onPrompt = nullptr;
      return QDialog::Rejected;
    });
    EXPECT_EQ(checked, 1);
  }
}

// The symbol tree as indented names in pre-order, bold nodes marked with "*".
std::string treeText(const TreeElement* first, int depth = 0) {
  std::string text;
  for (const TreeElement* node = first; node != nullptr; node = node->nextSibling) {
    text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->name() + (node->region ? "*" : "") + "\n";
    text += treeText(node->firstChild, depth + 1);
  }
  return text;
}

// Regression: the entries of a group deleted in the manager went to the top-level "Keine Zuordnung" node, but
// the next start files an entry of an unknown group in its own area. After OK the tree shows them where the
// next start does: below "Benutzersymbole", and again below "Favoriten" for a favourite.
TEST_F(LibraryManagerWindowTest, EntriesOfADeletedGroupStayWhereTheNextStartShowsThem) {
  for (const char* statement :
       {"INSERT INTO Gruppen VALUES(Ger\xE4te,0,0,0,7)", "INSERT INTO Gruppen VALUES(Motoren,0,0,7,8)",
        "INSERT INTO Gruppen VALUES(Lampen,0,0,0,9)",
        "INSERT INTO Symbole VALUES(1001,L\xFC"
        "fter,200,8,0,1,NULL,NULL)",
        "INSERT INTO Symbole VALUES(1002,Pumpe,200,8,0,0,NULL,NULL)",
        "INSERT INTO Symbole VALUES(1003,Leuchte,200,9,0,0,NULL,NULL)"}) {
    ASSERT_TRUE(window->library().Sql(statement)) << statement;
  }
  const auto restart = [this] {
    window->library().FreeLibrary();
    window->library().InitLibraryDatabase();
  };
  restart();
  openManager([&](TBiblio& biblio) -> int {
    biblio.show();
    QApplication::processEvents();
    showPage(biblio, 0);
    clickNode(*biblio.Liste, biblio.Liste->GetZweigByName("Ger\xE4te"));
    pressWhereShown(*biblio.Button1);
    EXPECT_EQ(biblio.Liste->GetZweigByName("Motoren"), nullptr);
    pressWhereShown(*biblio.Button3);
    return biblio.result();
  });
  const std::string afterOk = treeText(window->BListe->GetWurzel());
  EXPECT_EQ(afterOk,
            "Keine Zuordnung\n"
            "Favoriten*\n  L\xFC"
            "fter\n"
            "Benutzersymbole*\n  Lampen*\n    Leuchte\n  L\xFC"
            "fter\n  Pumpe\n"
            "Standardsymbole*\n");
  restart();
  EXPECT_EQ(treeText(window->BListe->GetWurzel()), afterOk);
}

// Regression: when Gruppen could not be written, "Hinzufügen" and OK showed the error, yet the main tree showed the
// new group as stored, and it was gone at the next start. The refused group is not shown.
TEST_F(LibraryManagerWindowTest, AGroupTheLibraryRefusesIsNotShownAsStored) {
  const auto restart = [this] {
    window->library().FreeLibrary();
    window->library().InitLibraryDatabase();
  };
  restart();
  // The table goes while the dialog is open; its files are back for the next start.
  const std::filesystem::path kept = std::filesystem::current_path() / "kept";
  std::filesystem::create_directories(kept);
  for (const auto& entry : std::filesystem::directory_iterator("Datenbank")) {
    if (entry.path().stem() == "Gruppen") std::filesystem::copy_file(entry.path(), kept / entry.path().filename());
  }
  const std::string before = treeText(window->BListe->GetWurzel());
  const std::size_t messages = ui.messages().size();
  openManager([&](TBiblio& biblio) -> int {
    biblio.show();
    QApplication::processEvents();
    showPage(biblio, 0);
    promptAnswers = {"Neue Gruppe"};
    pressWhereShown(*biblio.Button2);
    EXPECT_TRUE(window->library().Sql("DROP TABLE Gruppen"));
    pressWhereShown(*biblio.Button3);
    return biblio.result();
  });
  EXPECT_EQ(window->BListe->GetZweigByName("Neue Gruppe"), nullptr);
  EXPECT_EQ(treeText(window->BListe->GetWurzel()), before);
  ASSERT_EQ(ui.messages().size(), messages + 1);
  EXPECT_EQ(ui.messages().back().text.rfind("Fehler beim Zugriff auf die Datenbank!", 0), 0u);
  for (const auto& entry : std::filesystem::directory_iterator(kept))
    std::filesystem::copy_file(entry.path(), "Datenbank" / entry.path().filename());
  restart();
  EXPECT_EQ(treeText(window->BListe->GetWurzel()), before);
}

// The makers' table has no title row: a maker typed into the new-record row
// comes back at the next opening as a row like the others, and renaming it
// with the mouse and keys reaches the library.
TEST_F(LibraryManagerWindowTest, TheFirstMakerIsARowThatCanBeRenamed) {
  const auto makers = [this] {
    std::string text;
    if (!window->library().Sql("SELECT Gruppe FROM Gruppen WHERE Art=2")) return std::string("failed");
    while (char** row = window->library().NextRow()) text += std::string(row[0] ? row[0] : "~") + "|";
    return text;
  };
  ASSERT_EQ(makers(), "");
  const auto typeIntoFirstRow = [](TBiblio& biblio, const char* old, const QString& name) {
    biblio.show();
    QApplication::processEvents();
    showPage(biblio, 1);
    TIconTab& table = *biblio.FListe;
    Tabdefinition* tab = table.GetTabelle(0, false);
    EXPECT_EQ(table.GetCell(0, 0, 0), old);
    DeviceRect cell;
    if (!table.GetZellRect(cell, 0, 0, tab)) {
      ADD_FAILURE() << "the first row's cell is not shown";
      return int(QDialog::Rejected);
    }
    constexpr int kFrame = 2;  // the control's edge around its client area
    const QPoint at((cell.left + cell.right) / 2 + kFrame, (cell.top + cell.bottom) / 2 + kFrame);
    EXPECT_EQ(QApplication::widgetAt(table.mapToGlobal(at)), &table);
    QTest::mouseClick(&table, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    for (std::size_t count = std::strlen(old); count > 0; --count) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    QTest::keyClicks(QApplication::focusWidget(), name);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    pressWhereShown(*biblio.Button3);
    return biblio.result();
  };
  openManager([&](TBiblio& biblio) { return typeIntoFirstRow(biblio, "", QStringLiteral("Hersteller A")); });
  EXPECT_EQ(makers(), "Hersteller A|");
  openManager([&](TBiblio& biblio) { return typeIntoFirstRow(biblio, "Hersteller A", QStringLiteral("Firma B")); });
  EXPECT_EQ(makers(), "Firma B|");
}

}  // namespace
}  // namespace kd
