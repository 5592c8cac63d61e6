// The first start of the program for a new user, through the start-up window and the real message boxes: a fresh
// HOME, no database folder, the program's folder read-only. The program makes the user's database folder, asks
// once for the system tables, fills the library trees with their roots, keeps its settings in the user's folder,
// and writes nothing into its own folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/input/t_baum.h"
#include "controls/input/taste.h"
#include "library/library_database.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/windows/startup_window.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"
#include "platform/qt/qt_ui_services.h"
#include "support/real_click.h"
#include "support/scoped_variable.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

// Every file below the folder with its bytes and mode: what "unchanged" compares.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string content = std::to_string(static_cast<unsigned>(entry.status().permissions()));
    if (entry.is_regular_file()) {
      std::ifstream stream(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << stream.rdbuf();
      content += ":" + bytes.str();
    }
    files.emplace(entry.path().string(), std::move(content));
  }
  return files;
}

unsigned modeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 01000;
}

// Answers every modal window the program shows by a click where a person clicks: a message box on its button
// with one of the given captions, a form (the options dialog) on its button with one of them. Keeps each message
// box's caption and text.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(QStringList answers) : m_answers(std::move(answers)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenWindow(); });
    m_timer.start();
  }
  // "caption: text" of every message box shown.
  const std::vector<std::string>& boxes() const { return m_boxes; }
  // The captions of the other windows answered.
  const std::vector<std::string>& forms() const { return m_forms; }

 private:
  void answerOpenWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    QWidget* target = nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      m_boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      for (QAbstractButton* button : box->buttons()) {
        if (m_answers.contains(button->text().remove(QLatin1Char('&')))) target = button;
      }
    } else {
      m_forms.push_back(modal->windowTitle().toStdString());
      // The form's buttons are no QObject subclasses of their own: qobject_cast cannot tell them.
      for (QWidget* child : modal->findChildren<QWidget*>()) {
        auto* button = dynamic_cast<TTaste*>(child);
        if (button != nullptr && button->isVisible() && m_answers.contains(QString::fromLatin1(button->caption())))
          target = button;
      }
    }
    ASSERT_NE(target, nullptr) << modal->windowTitle().toStdString();
    ASSERT_EQ(test::clickCentre(target), target);
  }

  QStringList m_answers;
  QTimer m_timer;
  std::vector<std::string> m_boxes;
  std::vector<std::string> m_forms;
};
std::vector<std::string> rootNames(const TBaum& tree) {
  std::vector<std::string> names;
  for (const TreeElement* node = tree.GetWurzel(); node != nullptr; node = node->nextSibling) {
    names.push_back(node->name());
  }
  return names;
}

int childCount(const TreeElement* node) {
  int count = 0;
  for (const TreeElement* child = node->firstChild; child != nullptr; child = child->nextSibling) ++count;
  return count;
}

// A click on the menu of the menu bar, then on its item, at the places they show.
void pickMenuItem(Form1& window, const QString& menuCaption, const QString& itemCaption) {
  QMenuBar* bar = window.menuBar();
  QAction* menuEntry = nullptr;
  for (QAction* entry : bar->actions()) {
    if (entry->isVisible() && entry->text() == menuCaption) menuEntry = entry;
  }
  ASSERT_NE(menuEntry, nullptr) << menuCaption.toStdString();
  ASSERT_EQ(test::clickAt(bar, bar->actionGeometry(menuEntry).center()), bar);
  QMenu* menu = menuEntry->menu();
  QTRY_VERIFY(menu->isVisible());
  QAction* item = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isVisible() && action->text() == itemCaption) item = action;
  }
  ASSERT_NE(item, nullptr) << itemCaption.toStdString();
  ASSERT_EQ(test::clickAt(menu, menu->actionGeometry(item).center()), menu);
}

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kd-first-start-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern + "/";
    fs::create_directory(m_folder + "home");
    m_programFolder = programFolder();
    // The program's folder as an installation leaves it: no library beside the program, nothing writable.
    ASSERT_FALSE(fs::exists(m_programFolder + "Datenbank"));
    ASSERT_FALSE(fs::exists(m_programFolder + "Tabulex.ini"));
    m_before = snapshot(m_programFolder);
    fs::permissions(m_programFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    installUiServices(&m_services);
  }
  void TearDown() override {
    installUiServices(nullptr);
    fs::permissions(m_programFolder, fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(m_folder);
  }

  // A start of the program: the start-up window's steps over a new main window, with an engine of its own (a
  // fresh copy, as a new process would load it). Returns the window, shown.
  std::unique_ptr<Form1> start() {
    const std::string engineFolder = m_folder + "engine" + std::to_string(++m_starts) + "/";
    fs::create_directory(engineFolder);
    fs::copy_file(KORDALA_ENGINE_PATH, engineFolder + "libtabulex.so");
    auto window = std::make_unique<Form1>();
    m_services.setParentWidget(window.get());
    window->editor().settings.applyDefaults();
    TLadestatus startup(*window, "");
    startup.databaseFolder = engineFolder;
    startup.show();
    startup.FormActivate();
    for (int tick = 0; tick < 3; ++tick) startup.Timer1Timer();
    startup.Timer1->stop();
    return window;
  }
  // Ends a start as the user does: the window's close, which writes the settings.
  void finish(std::unique_ptr<Form1> window) {
    window->close();
    m_services.setParentWidget(nullptr);
    window.reset();
  }

  std::string home() const { return m_folder + "home"; }

  QtUiServices m_services;
  std::string m_folder;
  std::string m_programFolder;
  std::map<std::string, std::string> m_before;
  int m_starts = 0;
};

TEST_F(FirstStartTest, MakesTheLibraryInTheUsersFolderAsksOnceAndLeavesTheProgramFolderAlone) {
  test::ScopedVariable homeVariable("HOME", home().c_str());
  test::ScopedVariable data("XDG_DATA_HOME", nullptr);
  test::ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  const std::string database = home() + "/.local/share/kordala/Datenbank/";
  {
    ModalAnswerer answerer({QStringLiteral("Ja"), QStringLiteral("OK")});
    std::unique_ptr<Form1> window = start();
    // One question and the standard library's summary, no error box: it once failed twice with "Tabelle konnte
    // nicht erzeugt werden", because no one made the database folder, and asked again at every start.
    ASSERT_EQ(answerer.boxes().size(), 2u);
    EXPECT_EQ(answerer.boxes()[0], "Fehler: Die Systemtabellen existieren nicht!\nSollen sie angelegt werden?");
    EXPECT_EQ(answerer.boxes()[1].rfind("Summe: ", 0), 0u) << answerer.boxes()[1];
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(rootNames(*window->BListe),
              (std::vector<std::string>{"Favoriten", "Benutzersymbole", "Standardsymbole"}));
    EXPECT_EQ(rootNames(*window->TeilListe),
              (std::vector<std::string>{"Favoriten", "Benutzerbauteile", "Standardbauteile"}));
    // The standard area was filled from the file beside the program: its groups of symbols, its components.
    const TreeElement* symbols = window->BListe->GetZweig(kStandardEntriesKey, nullptr);
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(childCount(symbols), 8);
    const TreeElement* components = window->TeilListe->GetZweig(kStandardEntriesKey, nullptr);
    ASSERT_NE(components, nullptr);
    EXPECT_GE(childCount(components), 1);

    // "Extras" / "Option", "OK": the settings go to the user's folder when the window closes.
    pickMenuItem(*window, QStringLiteral("Extras"), QStringLiteral("Option"));
    EXPECT_EQ(answerer.forms(), std::vector<std::string>{"Option"});
    EXPECT_EQ(answerer.boxes().size(), 2u);
    finish(std::move(window));
  }
  // The library and the settings are the user's alone.
  for (const char* folder : {"/.local", "/.local/share", "/.local/share/kordala", "/.local/share/kordala/Datenbank",
                             "/.config", "/.config/kordala"}) {
    EXPECT_EQ(modeOf(home() + folder), 0700u) << folder;
  }
  for (const char* table : {"Gruppen.tfi", "Symbole.tfi", "Bauteile.tfi"}) {
    EXPECT_EQ(modeOf(database + table), 0600u) << table;
  }
  EXPECT_EQ(modeOf(home() + "/.config/kordala/Kordala.INI"), 0600u);

  // The next start asks nothing and shows the roots and the standard entries.
  {
    ModalAnswerer answerer({QStringLiteral("Nein")});
    std::unique_ptr<Form1> window = start();
    EXPECT_TRUE(answerer.boxes().empty());
    // A library read (not just made) files entries without a group under a first node of its own.
    EXPECT_EQ(rootNames(*window->BListe),
              (std::vector<std::string>{"Keine Zuordnung", "Favoriten", "Benutzersymbole", "Standardsymbole"}));
    EXPECT_EQ(rootNames(*window->TeilListe),
              (std::vector<std::string>{"Keine Zuordnung", "Favoriten", "Benutzerbauteile", "Standardbauteile"}));
    const TreeElement* symbols = window->BListe->GetZweig(kStandardEntriesKey, nullptr);
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(childCount(symbols), 8);
    finish(std::move(window));
  }
  EXPECT_EQ(snapshot(m_programFolder), m_before);
}

TEST_F(FirstStartTest, AFolderThatCannotBeMadeIsNamedAndTheProgramRunsWithoutALibrary) {
  // HOME is a file: the database folder's path runs through it.
  const std::string file = m_folder + "datei";
  std::ofstream(file) << "x";
  test::ScopedVariable homeVariable("HOME", file.c_str());
  test::ScopedVariable data("XDG_DATA_HOME", nullptr);
  test::ScopedVariable config("XDG_CONFIG_HOME", (m_folder + "config").c_str());
  ModalAnswerer answerer({QStringLiteral("OK")});
  std::unique_ptr<Form1> window = start();
  EXPECT_EQ(answerer.boxes(),
            std::vector<std::string>{"Fehler: Fehler beim Zugriff auf die Datenbank!\nDer Datenbankordner \"" + file +
                                     "/.local/share/kordala/Datenbank/\" konnte nicht "
                                     "angelegt werden."});
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->BListe->GetWurzel(), nullptr);
  EXPECT_EQ(window->TeilListe->GetWurzel(), nullptr);
  finish(std::move(window));
  EXPECT_EQ(snapshot(m_programFolder), m_before);
}

}  // namespace
}  // namespace kd
