// The file commands through the main window offscreen: the save-first
// question before every way of opening, saving as a project or template,
// dropped files, the recent items, the sheet-file writer and the closing
// sequence, with scripted answers and real files in a temporary folder.
#include "mainwindow/commands/file_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>
#include "controls/input/t_baum.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/undo_history.h"
#include "platform/core/file_io.h"
#include "sheet_window_support.h"
#include "support/failing_paths.h"
#include "support/named_pipe.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

std::vector<char> fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FileCommandsTest : public ::testing::Test {
 protected:
  FileCommandsTest() {
    folder = dir.path().toStdString() + "/";
    window.settingsPath = folder + "Kordala.INI";
    editor().settings.applyDefaults();
    editor().NewProject();
    // The file every open in these tests reads.
    target = folder + "quelle.kdr";
    EXPECT_TRUE(editor().SaveProjectFile(target.c_str()));
    editor().NewProject();
  }

  EditorState& editor() { return window.editor(); }
  FileCommands& files() { return window.fileCommands(); }
  void modify() { editor().undoHistory->MarkModified(); }
  bool modified() { return editor().undoHistory->IsModified(nullptr); }
  bool opened() { return editor().projectPath == target; }

  QTemporaryDir dir;
  std::string folder;
  std::string target;
  test::ScriptedUiServices ui;
  Form1 window;
};

// --- the save-first question ---

enum class Opener { Menu, ToolButton, Recent, Drop };

// Runs one way of opening `target`; the test scripts its open dialog, which
// comes before the question, where it has one.
void openWith(Opener opener, test::ScriptedUiServices& ui, FileCommands& files, EditorState& editor,
              const std::string& target) {
  switch (opener) {
    case Opener::Menu:
      files.Projektffnen1Click(false);
      return;
    case Opener::ToolButton:
      files.ToolButton5Click();
      return;
    case Opener::Recent:
      editor.settings.recentFiles.clear();
      for (const char* path : {"", "", "", "", "", ""}) editor.settings.recentFiles.add(path);
      editor.settings.recentFiles[2] = target;
      files.Open1Click(2);
      return;
    case Opener::Drop:
      files.DropProjectFile(target);
      return;
  }
  (void)ui;
}

struct SaveFirstCase {
  const char* name;
  bool modified;
  const char* currentPath;  // "": none; "bad": a folder that does not exist
  std::vector<int> answers;
  bool saveAsDialog;  // the save-as dialog comes
  bool saveAsChosen;  // and a name is chosen
  bool expectOpened;
};

TEST_F(FileCommandsTest, SaveFirstMatrixForEveryWayOfOpening) {
  const SaveFirstCase cases[] = {
      {"unchanged", false, "", {}, false, false, true},
      {"yes with a path saves", true, "own.kdr", {IDYES}, false, false, true},
      {"yes without a path saves as", true, "", {IDYES}, true, true, true},
      {"no discards", true, "own.kdr", {IDNO}, false, false, true},
      {"cancel keeps", true, "own.kdr", {IDCANCEL}, false, false, false},
      {"failed save keeps", true, "bad", {IDYES}, false, false, false},
      {"cancelled save-as keeps", true, "", {IDYES}, true, false, false},
  };
  for (Opener opener : {Opener::Menu, Opener::ToolButton, Opener::Recent, Opener::Drop}) {
    for (const SaveFirstCase& row : cases) {
      SCOPED_TRACE(std::string(row.name) + " / opener " + std::to_string(static_cast<int>(opener)));
      editor().NewProject();
      const std::string own = std::string(row.currentPath) == "bad" ? folder + "missing/own.kdr"
                              : *row.currentPath != '\0'            ? folder + row.currentPath
                                                                    : std::string();
      editor().projectPath = own;
      if (row.modified) modify();
      for (int answer : row.answers) ui.scriptAnswer(answer);
      if (opener == Opener::Menu || opener == Opener::ToolButton) ui.scriptFileDialog(FileDialogResult{target, 1});
      const std::string savedAs = folder + "saved-as.kdr";
      std::remove(savedAs.c_str());
      if (row.saveAsDialog) {
        ui.scriptFileDialog(row.saveAsChosen ? std::optional(FileDialogResult{savedAs, 1}) : std::nullopt);
      }
      const std::size_t messagesBefore = ui.messages().size();
      openWith(opener, ui, files(), editor(), target);
      EXPECT_EQ(opened(), row.expectOpened);
      if (!row.expectOpened) {
        EXPECT_TRUE(modified());
      }
      if (row.modified) {
        ASSERT_GT(ui.messages().size(), messagesBefore);
        EXPECT_EQ(ui.messages()[messagesBefore].text, "Ge\xC3\xA4nderte Daten Speichern?");
        EXPECT_EQ(ui.messages()[messagesBefore].caption, "Achtung");
      } else {
        EXPECT_EQ(ui.messages().size(), messagesBefore);
      }
      if (row.saveAsDialog && row.saveAsChosen) {
        EXPECT_TRUE(fileExists(savedAs));
      }
      if (std::string(row.currentPath) == "own.kdr" && row.answers == std::vector<int>{IDYES}) {
        EXPECT_TRUE(fileExists(own));
      }
      EXPECT_EQ(ui.unusedAnswers(), 0U);
    }
  }
}

// --- saving as ---

TEST_F(FileCommandsTest, SaveAsTemplateLeavesNoPathSoTheNextSaveAsksAgain) {
  const std::string path = folder + "muster.kdv";
  ui.scriptFileDialog(FileDialogResult{path, 1});
  EXPECT_EQ(files().SaveProjectAs(true), kSaveAsSaved);
  EXPECT_EQ(ui.fileDialogs().back().defaultExtension, "kdv");
  EXPECT_EQ(ui.fileDialogs().back().filter, "Kordal Vorlage|*.kdv");
  EXPECT_TRUE(editor().projectPath.empty());
  EXPECT_EQ(window.windowTitle().toStdString(), "Kordala Vorlage " + path);

  // "Speichern" asks for a name again; cancelled, nothing changes.
  ui.scriptFileDialog(std::nullopt);
  editor().SpeichernExecute();
  EXPECT_EQ(ui.fileDialogs().size(), 2U);
  EXPECT_EQ(ui.fileDialogs().back().filter, "Kordalas Projekt|*.kdr");

  const std::string project = folder + "neu.kdr";
  ui.scriptFileDialog(FileDialogResult{project, 1});
  EXPECT_EQ(files().SaveProjectAs(false), kSaveAsSaved);
  EXPECT_EQ(editor().projectPath, project);
  EXPECT_EQ(window.windowTitle().toStdString(), "Kordala " + project);
}

// Regression: a write that failed used to report success and rename the
// project to the file that was never written.
TEST_F(FileCommandsTest, SaveAsIntoAFolderWithoutPermissionKeepsPathAndCaption) {
  std::string locked = folder + "locked";
  ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
  // Run as root, modes do not hold: a "folder" that is a file refuses as well.
  if (::access(locked.c_str(), W_OK) == 0) locked = target;
  editor().projectPath = target;
  window.setWindowTitle(QStringLiteral("Kordala vorher"));
  ui.scriptFileDialog(FileDialogResult{locked + "/x.kdr", 1});
  EXPECT_EQ(files().SaveProjectAs(false), kSaveAsFailed);
  ASSERT_EQ(ui.messages().size(), 1U);
  EXPECT_EQ(ui.messages()[0].caption, "Achtung Fehler!");
  EXPECT_EQ(editor().projectPath, target);
  EXPECT_EQ(window.windowTitle().toStdString(), "Kordala vorher");
}

// --- kinds and names ---

TEST(FileCommandNames, ProjectFileKindAndDropNames) {
  EXPECT_EQ(FileCommands::ProjectFileKind("/a/b.kdv"), 2);
  EXPECT_EQ(FileCommands::ProjectFileKind("/a/b.KDV"), 0);
  EXPECT_EQ(FileCommands::ProjectFileKind("/a.kdv/b"), 0);
  EXPECT_EQ(FileCommands::ProjectFileKind(""), 0);
  using Name = FileCommands::DropName;
  const std::pair<const char*, Name> names[] = {
      {"plan.kdr", Name::Project}, {"PLAN.KDR", Name::Project}, {"Plan.Kdr", Name::Project},
      {"plan.kdrx", Name::Other},  {"plan.kd", Name::Other},    {"kdr", Name::Ignored},
      {".kdr", Name::Ignored},     {"a.kdr", Name::Project},    {"plan.k~r", Name::Other},
  };
  for (const auto& [name, expected] : names) EXPECT_EQ(FileCommands::ClassifyDropName(name), expected) << name;
}

// --- dropped files through the window ---

bool dropOn(Form1& window, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return true;
}

TEST_F(FileCommandsTest, DroppedFilesOpenOnlyProjectsAndOnlyTheFirst) {
  struct DropCase {
    const char* name;
    bool opens;
    bool refused;  // "Keine Projektdatei!"
  };
  const DropCase cases[] = {
      {"plan.kdr", true, false},  {"PLAN.KDR", true, false}, {"Plan.Kdr", true, false},
      {"plan.kdrx", false, true}, {"plan.kd", false, true},  {"kdr", false, false},
  };
  for (const DropCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = folder + row.name;
    if (row.opens) {
      std::remove(path.c_str());
      ASSERT_TRUE(QFile::copy(QString::fromStdString(target), QString::fromStdString(path)));
    }
    editor().NewProject();
    modify();
    if (row.opens) ui.scriptAnswer(IDNO);  // the save-first question comes first
    const std::size_t before = ui.messages().size();
    ASSERT_TRUE(dropOn(window, {QUrl::fromLocalFile(QString::fromStdString(path))}));
    EXPECT_EQ(editor().projectPath == path, row.opens);
    if (row.refused) {
      ASSERT_EQ(ui.messages().size(), before + 1);
      EXPECT_EQ(ui.messages().back().text, "Keine Projektdatei!");
      EXPECT_EQ(ui.messages().back().caption, "Achtung");
    } else if (!row.opens) {
      EXPECT_EQ(ui.messages().size(), before);
    }
  }
  // Of three files the first counts.
  editor().NewProject();
  ASSERT_TRUE(dropOn(window, {QUrl::fromLocalFile(QString::fromStdString(target)),
                              QUrl::fromLocalFile(QString::fromStdString(folder + "b.txt")),
                              QUrl::fromLocalFile(QString::fromStdString(folder + "c.kdr"))}));
  EXPECT_EQ(editor().projectPath, target);
  // A URL that is no local file is not accepted.
  EXPECT_FALSE(dropOn(window, {QUrl(QStringLiteral("http://example.org/plan.kdr"))}));
}

// --- bad files through the commands ---

TEST_F(FileCommandsTest, DamagedDropAsksFirstThenListsTheErrorsAndSaveAsProposesTheName) {
  std::vector<char> bytes = fileBytes(target);
  ASSERT_GT(bytes.size(), 64U);
  const std::string damaged = folder + "kaputt.kdr";
  {
    std::ofstream out(damaged, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  }
  std::vector<std::string> shownLists;
  window.setDialogRunner([&shownLists](QDialog& dialog) {
    shownLists.push_back(dialog.windowTitle().toStdString());
    return static_cast<int>(QDialog::Accepted);
  });
  modify();
  ui.scriptAnswer(IDNO);
  files().DropProjectFile(damaged);
  ASSERT_GE(ui.messages().size(), 2U);
  EXPECT_EQ(ui.messages()[0].text, "Ge\xC3\xA4nderte Daten Speichern?");
  EXPECT_EQ(ui.messages()[1].caption, "Achtung Fehler!");
  EXPECT_EQ(shownLists, std::vector<std::string>{"Fehler in den Daten"});
  EXPECT_TRUE(editor().projectPath.empty());
  // The next "Speichern" asks for a name and proposes the one that was read.
  ui.scriptFileDialog(std::nullopt);
  editor().SpeichernExecute();
  ASSERT_EQ(ui.fileDialogs().size(), 1U);
  EXPECT_EQ(ui.fileDialogs()[0].fileName, damaged);
}

TEST_F(FileCommandsTest, RecentEntryOfARemovedFileKeepsTheModifiedProject) {
  editor().projectPath = folder + "own.kdr";
  modify();
  const std::string gone = folder + "weg.kdr";
  editor().settings.recentFiles.clear();
  for (const char* path : {"", "", "", "", "", ""}) editor().settings.recentFiles.add(path);
  editor().settings.recentFiles[1] = gone;
  Projektdefinition* before = editor().project.get();
  ui.scriptAnswer(IDNO);
  files().Open1Click(1);
  ASSERT_EQ(ui.messages().size(), 2U);
  EXPECT_EQ(ui.messages()[1].caption,
            "Fehler beim \xC3\xB6"
            "ffnen des Projekts");
  EXPECT_FALSE(ui.messages()[1].text.empty());
  EXPECT_EQ(editor().project.get(), before);
  EXPECT_EQ(editor().projectPath, folder + "own.kdr");
  EXPECT_TRUE(modified());
}

TEST_F(FileCommandsTest, AForeignFileNamedKdrLeavesTheCurrentProjectAsItWas) {
  const std::string foreign = folder + "fremd.kdr";
  {
    std::ofstream out(foreign, std::ios::binary);
    out << "Dies ist keine Projektdatei, nur Text.";
  }
  editor().projectPath = folder + "own.kdr";
  modify();
  Projektdefinition* before = editor().project.get();
  ui.scriptAnswer(IDNO);
  files().DropProjectFile(foreign);
  EXPECT_EQ(editor().project.get(), before);
  EXPECT_EQ(editor().projectPath, folder + "own.kdr");
  EXPECT_TRUE(modified());
}

// Regression: opening a file whose header is good but that yields no project
// (the first 12 bytes of a saved one) freed the open project and left none:
// empty trees, and "Projekt Speichern als" answered "Programmfehler oder
// nicht genug Speicher". Opened through "Datei" -> "Projekt öffnen", the
// window holds a new project bound to no file, and saving it writes the file.
TEST_F(FileCommandsTest, AFileThatYieldsNoProjectOpenedFromTheMenuLeavesANewProjectThatSaves) {
  const std::vector<char> saved = fileBytes(target);
  ASSERT_GT(saved.size(), 12U);
  const std::string cut = folder + "zwoelf.kdr";
  {
    std::ofstream out(cut, std::ios::binary);
    out.write(saved.data(), 12);
  }
  // The list of what could not be read is confirmed as its OK would.
  window.setDialogRunner([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui.scriptFileDialog(FileDialogResult{cut, 1});
  const std::size_t shown = ui.messages().size();
  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Projekt \u00F6ffnen"));
  ASSERT_EQ(ui.fileDialogs().size(), 1U);
  EXPECT_GT(ui.messages().size(), shown);
  ASSERT_NE(editor().project, nullptr);
  ASSERT_NE(editor().project->installations, nullptr);
  EXPECT_NE(editor().project->installations->sheets, nullptr);
  EXPECT_EQ(editor().shownProject, editor().project.get());
  EXPECT_EQ(editor().projectPath, "");

  const std::string copy = folder + "kopie.kdr";
  ui.scriptFileDialog(FileDialogResult{copy, 1});
  const std::size_t afterOpen = ui.messages().size();
  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Projekt Speichern als"));
  EXPECT_EQ(ui.messages().size(), afterOpen);
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(editor().projectPath, copy);
}

// Regression: a named pipe called "*.kdr" chosen in "Projekt öffnen" froze
// the window for good (the open waited for a writer), and /dev/zero was
// taken for a file with a wrong header. What is no regular file is refused
// at once, like a folder or a missing file: the message names the file and
// the system's reason, and the open project stays as it was.
TEST_F(FileCommandsTest, OddPathsOpenedFromTheMenuAreRefusedAndKeepTheOpenProject) {
  const test::NamedPipe pipe(folder + "rohr.kdr");
  ASSERT_TRUE(pipe.made());
  std::filesystem::create_directory(folder + "ordner.kdr");
  const test::FailingPath cases[] = {
      {"named pipe", pipe.path(), "Kein solches Ger\xC3\xA4t"},
      {"device", "/dev/zero", "Kein solches Ger\xC3\xA4t"},
      {"folder", folder + "ordner.kdr", "Ist ein Verzeichnis"},
      {"missing file", folder + "fehlt.kdr", "Datei oder Verzeichnis nicht gefunden"},
  };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ui.scriptFileDialog(FileDialogResult{target, 1});
  test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Projekt \u00F6ffnen"));
  ASSERT_TRUE(opened());
  Projektdefinition* const before = editor().project.get();
  const QString caption = window.windowTitle();
  for (const test::FailingPath& failing : cases) {
    SCOPED_TRACE(failing.name);
    ui.scriptFileDialog(FileDialogResult{failing.path, 1});
    const std::size_t shown = ui.messages().size();
    test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Projekt \u00F6ffnen"));
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().back().caption,
              "Fehler beim \xC3\xB6"
              "ffnen des Projekts");
    EXPECT_TRUE(test::namesFileAndReason(ui.messages().back().text, failing));
    EXPECT_EQ(editor().project.get(), before);
    EXPECT_TRUE(opened());
    EXPECT_EQ(window.windowTitle(), caption);
  }
}

// Regression: "Bitmapexport" into a folder that does not exist said only
// that the picture could not be saved (a JPEG not even which file). Chosen
// in the "Datei" menu where it is seen, the message names the file and the
// system's reason in German, and nothing is written.
TEST_F(FileCommandsTest, PictureExportIntoAMissingFolderNamesTheFileAndTheReason) {
  ASSERT_NE(editor().currentSheet, nullptr);
  // A small sheet keeps the picture small.
  editor().currentInstallation->paperWidth = 254;
  editor().currentInstallation->paperHeight = 254;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (int filterIndex : {1, 2}) {
    SCOPED_TRACE(filterIndex == 1 ? "BMP" : "JPEG");
    const std::string picture = folder + "fehlt/bild.bmp";
    ui.scriptFileDialog(FileDialogResult{picture, filterIndex});
    const std::size_t shown = ui.messages().size();
    test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Bitmapexport"));
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_EQ(ui.messages().back().text, "Das Bild konnte nicht gespeichert werden\nDatei: " + picture +
                                             "\nGrund: Datei oder Verzeichnis nicht gefunden");
    EXPECT_EQ(ui.messages().back().caption, "Fehler");
  }
  EXPECT_EQ(ui.fileDialogs().size(), 2U);
  EXPECT_FALSE(std::filesystem::exists(folder + "fehlt"));
}

// Wrong: the picture, drawn at five times the screen's resolution, declared
// the screen's resolution, so another program placed an A4 sheet about 1.5 m
// wide. Right: BMP and JPEG declare the resolution the pixels have, and the
// picture's declared size is the sheet's paper size (here one inch square).
TEST_F(FileCommandsTest, PictureExportDeclaresTheResolutionOfItsPixels) {
  ASSERT_NE(editor().currentSheet, nullptr);
  editor().currentInstallation->paperWidth = 254;
  editor().currentInstallation->paperHeight = 254;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto exported = [&](const std::string& name, int filterIndex) {
    ui.scriptFileDialog(FileDialogResult{folder + name, filterIndex});
    test::clickMenuItem(window, QStringLiteral("Datei"), QStringLiteral("Bitmapexport"));
    std::ifstream in(folder + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const auto little = [](const std::vector<unsigned char>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  const auto big16 = [](const std::vector<unsigned char>& bytes, std::size_t at) {
    return bytes[at] << 8 | bytes[at + 1];
  };

  const std::vector<unsigned char> bmp = exported("bild.bmp", 1);
  ASSERT_GE(bmp.size(), 54U);
  const int side = little(bmp, 18);  // pixels across one inch of paper
  EXPECT_GT(side, 0);
  EXPECT_EQ(little(bmp, 22), side);
  // Pixels per metre in x and y.
  EXPECT_EQ(little(bmp, 38), std::lround(side * 10000.0 / 254.0));
  EXPECT_EQ(little(bmp, 42), std::lround(side * 10000.0 / 254.0));

  const std::vector<unsigned char> jpeg = exported("bild.jpg", 2);
  ASSERT_GE(jpeg.size(), 18U);
  ASSERT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 11), std::string("JFIF\0", 5));
  EXPECT_EQ(jpeg[13], 1);  // dots per inch
  EXPECT_EQ(big16(jpeg, 14), side);
  EXPECT_EQ(big16(jpeg, 16), side);
  EXPECT_EQ(QImage(QString::fromStdString(folder + "bild.jpg")).width(), side);
}

// --- recent items ---

TEST_F(FileCommandsTest, RecentItemsFollowOpensAndANewProjectShowsTheFormerOneAgain) {
  QAction* first = window.findItem(QStringLiteral("Open1"));
  ASSERT_NE(first, nullptr);
  editor().LoadProjectFile(target.c_str(), false, nullptr);
  EXPECT_EQ(editor().settings.recentFiles[0], target);
  EXPECT_FALSE(first->isVisible());  // the current project is not offered
  files().Projekt1Click();
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text().toStdString(), target);
  EXPECT_TRUE(editor().projectPath.empty());
  // Its item opens it again.
  first->trigger();
  EXPECT_EQ(editor().projectPath, target);
}

// Wrong: an '&' in a recent project's path or in a sheet's name was taken
// for the mark of a shortcut letter: the menu item and the tab showed the
// text without it and the next letter underlined, and that letter opened the
// project or chose the tab. Right: both show the text as it stands, and the
// letter does nothing.
TEST_F(FileCommandsTest, AmpersandsInARecentPathAndASheetNameAreNoShortcuts) {
  const std::string path = folder + "Motor &Xy.kdr";
  {
    EditorState maker;
    maker.settings.applyDefaults();
    maker.NewProject();
    Projektdefinition* project = maker.project.get();
    Blattdefinition* second = maker.NewBlatt(project, project->installations, false, true, SheetKind::Schaltplan);
    std::snprintf(second->name, sizeof second->name, "%s", "Blatt &Zwei");
    for (Blattdefinition* sheet = project->installations->sheets; sheet != nullptr; sheet = sheet->next) {
      sheet->flags |= SheetFlag::HasTab;
    }
    ASSERT_TRUE(maker.SaveProjectFile(path.c_str()));
  }
  test::showSheetWindow(window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  editor().LoadProjectFile(path.c_str(), false, nullptr);
  ASSERT_EQ(editor().projectPath, path);
  SheetTabBar& tabs = *window.Tab;
  ASSERT_EQ(tabs.TabCount(), 2);
  EXPECT_EQ(tabs.TabCaption(1).find("Blatt &Zwei"), tabs.TabCaption(1).size() - 11);
  tabs.setCurrentIndex(0);
  EXPECT_TRUE(QKeySequence::mnemonic(tabs.tabText(1)).isEmpty());
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(tabs.currentIndex(), 0);

  // Another project: the first one's item comes back, and its letter in the
  // open menu does not open it.
  files().Projekt1Click();
  QAction* item = window.findItem(QStringLiteral("Open1"));
  ASSERT_TRUE(item->isVisible());
  EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty());
  QMenuBar* bar = window.menuBar();
  QAction* datei = test::actionWithText(bar->actions(), QStringLiteral("Datei"));
  ASSERT_NE(datei, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(datei).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(datei->menu()));
  QTest::keyClick(datei->menu()->windowHandle(), Qt::Key_X);
  QApplication::processEvents();
  EXPECT_TRUE(editor().projectPath.empty());
  if (datei->menu()->isVisible()) QTest::keyClick(datei->menu()->windowHandle(), Qt::Key_Escape);
}

// --- sheet files ---

TEST_F(FileCommandsTest, SheetFileHoldsACountOfZero) {
  const std::string path = folder + "blatt.kdb";
  ui.scriptFileDialog(FileDialogResult{path, 1});
  files().Speichernals1Click();
  EXPECT_EQ(ui.fileDialogs().back().defaultExtension, "kdb");
  EXPECT_EQ(ui.fileDialogs().back().filter, "Kordalas Blatt|*.kdb");
  EXPECT_EQ(fileBytes(path), std::vector<char>(4, '\0'));
}

// --- closing ---

TEST_F(FileCommandsTest, ClosingCancelKeepsTheWindowAndTheSettingsFileUntouched) {
  {
    std::ofstream out(window.settingsPath, std::ios::binary);
    out << "vorher";
  }
  modify();
  ui.scriptAnswer(IDCANCEL);
  EXPECT_FALSE(window.FormClose());
  EXPECT_EQ(ui.messages().back().text, "Das Projekt wurde ge\xC3\xA4ndert!\n\xC3\x84nderungen Speichern?");
  EXPECT_NE(editor().project, nullptr);
  const std::vector<char> expected{'v', 'o', 'r', 'h', 'e', 'r'};
  EXPECT_EQ(fileBytes(window.settingsPath), expected);
}

TEST_F(FileCommandsTest, ClosingYesSavesThenWritesTheSettingsWithTheRecentFiles) {
  editor().projectPath = folder + "own.kdr";
  modify();
  ui.scriptAnswer(IDYES);
  EXPECT_TRUE(window.FormClose());
  EXPECT_TRUE(fileExists(folder + "own.kdr"));
  EXPECT_EQ(editor().project, nullptr);
  ASSERT_TRUE(fileExists(window.settingsPath));
  // The settings file holds the saved project as its first recent file.
  const std::vector<char> bytes = fileBytes(window.settingsPath);
  const std::string own = folder + "own.kdr";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), own.begin(), own.end()), bytes.end());
}

TEST_F(FileCommandsTest, ClosingNoDiscardsAndAFailedSaveKeepsTheWindow) {
  editor().projectPath = folder + "missing/own.kdr";
  modify();
  ui.scriptAnswer(IDYES);
  EXPECT_FALSE(window.FormClose());  // the write failed: nothing may be lost
  EXPECT_NE(editor().project, nullptr);
  ui.scriptAnswer(IDNO);
  EXPECT_TRUE(window.FormClose());
  EXPECT_EQ(editor().project, nullptr);
  EXPECT_FALSE(fileExists(folder + "missing/own.kdr"));
}

}  // namespace
}  // namespace kd
