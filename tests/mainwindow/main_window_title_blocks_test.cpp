// The title-block dialogs through the main window offscreen (the window's
// dialog runner, never exec()): "Hinzufügen" / "Schriftfeld" from opening a
// project to reading the saved file back, a cancel and a damaged file;
// "Schriftfeldauswahl" only where there is a choice; and the settings of a
// title-block edit tab written back as one undo step, whose undo and redo
// fit the shown window's view to the sheet again; an installation whose title
// block a tab edits is kept by the project tree's "Löschen".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "dialogs/title_block_dialogs.h"
#include "mainwindow/commands/window_commands.h"
#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/stored_record.h"
#include "model/title_block_file.h"
#include "model/undo_history.h"
#include "platform/core/file_io.h"
#include "sheet_window_support.h"
#include "support/real_input.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A title block unlike the built-in one: height 80, relative, one line.
std::unique_ptr<Schriftfelddefinition> smallTitleBlock() {
  auto titleBlock = std::make_unique<Schriftfelddefinition>();
  titleBlock->height = 80;
  titleBlock->flags = 2;
  titleBlock->elements.emplace_back();
  titleBlock->elements.back().kind = ElementKind::Linie;
  titleBlock->elements.back().x2 = 10000;
  titleBlock->elements.back().y2 = 5000;
  const std::string text("%Name", 6);
  titleBlock->textBlock.assign(text.begin(), text.end());
  return titleBlock;
}

class MainWindowTitleBlocksTest : public ::testing::Test {
 protected:
  MainWindowTitleBlocksTest() {
    folder = dir.path().toStdString() + "/";
    window.settingsPath = folder + "Kordala.INI";
    editor().settings.applyDefaults();
    window.setDialogRunner([this](QDialog& dialog) {
      shown.push_back(dialog.windowTitle().toStdString());
      if (auto* form = dynamic_cast<TForm10*>(&dialog); form != nullptr && newTitleBlock) newTitleBlock(*form);
      if (auto* form = dynamic_cast<TSFWahl*>(&dialog); form != nullptr && choice) choice(*form);
      if (auto* form = dynamic_cast<TSchriftfeld*>(&dialog); form != nullptr && settings) settings(*form);
      return dialog.result();
    });
  }

  EditorState& editor() { return window.editor(); }
  QAction* menuItem(const char* handler) const {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == handler) return item;
    }
    return nullptr;
  }
  std::string write(const Bytes& bytes, const char* name) {
    const std::string path = folder + name;
    EXPECT_TRUE(writeFileThroughTemp(path, bytes.data(), bytes.size(), 0644));
    return path;
  }
  // A saved project with the installations "A" and one without a name,
  // opened through "Projekt öffnen".
  void openProject() {
    editor().NewProject();
    std::snprintf(editor().project->installations->name, 55, "%s", "A");
    // The factory names a new installation; this one has its name emptied.
    editor().NewAnlage(editor().project.get(), 0, false, nullptr, "")->name[0] = '\0';
    projectPath = folder + "anlage.kdr";
    ASSERT_TRUE(editor().SaveProjectFile(projectPath.c_str()));
    editor().NewProject();
    ui.scriptFileDialog(FileDialogResult{projectPath, 1});
    window.fileCommands().Projektffnen1Click(false);
    ASSERT_EQ(editor().projectPath, projectPath);
    installationA = editor().project->installations;
    ASSERT_NE(editor().project->titleBlock, nullptr);
  }

  // A new height, and "Absolut" when asked, through the edit bar's settings
  // button of the title block's edit shown; the drawing is not fitted.
  void changeEditSettings(std::int32_t height, bool absolute) {
    settings = [height, absolute](TSchriftfeld& form) {
      if (absolute) form.RadioButton1->click();
      form.F_Hoehe->setText(TitleBlockHeightText(height));
      form.Button1->click();
    };
    ui.scriptAnswer(IDNO);
    window.action("Button7")->trigger();
  }

  QTemporaryDir dir;
  std::string folder;
  std::string projectPath;
  test::ScriptedUiServices ui;
  Form1 window;
  Anlagendefinition* installationA = nullptr;
  std::vector<std::string> shown;
  std::function<void(TForm10&)> newTitleBlock;
  std::function<void(TSFWahl&)> choice;
  std::function<void(TSchriftfeld&)> settings;
};

TEST_F(MainWindowTitleBlocksTest, SchriftfeldFromAFileIsSavedWithTheProject) {
  openProject();
  const Bytes fileBytes = encodeTitleBlockFile(*smallTitleBlock());
  const std::string kff = write(fileBytes, "klein.kff");
  const Bytes projectBlock = encodeTitleBlockFile(*editor().project->titleBlock);
  QAction* item = menuItem("Schriftfeld1Click");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());

  std::vector<std::string> captions;
  newTitleBlock = [&](TForm10& form) {
    for (int index = 0; index < form.Anlagen->getCount(); ++index) captions.push_back(*form.Anlagen->getString(index));
    form.Anlagen->setIndex(1);
    ui.scriptFileDialog(FileDialogResult{kff, 1});
    form.Button3->click();
    form.Button1->click();
  };
  const int rendersBefore = window.renderCount();
  item->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, std::vector<std::string>{"Neues Schriftfeld"});
  EXPECT_EQ(captions, (std::vector<std::string>{"Gesamtes Projekt", "A", "[Anlage1 ohne Namen]"}));
  ASSERT_NE(installationA->titleBlock, nullptr);
  EXPECT_EQ(encodeTitleBlockFile(*installationA->titleBlock), fileBytes);
  EXPECT_EQ(encodeTitleBlockFile(*editor().project->titleBlock), projectBlock);
  EXPECT_TRUE(editor().undoHistory->IsModified(nullptr));
  EXPECT_GT(window.renderCount(), rendersBefore);
  EXPECT_TRUE(ui.messages().empty());

  editor().SpeichernExecute();
  EXPECT_FALSE(editor().undoHistory->IsModified(nullptr));
  EditorState reader;
  reader.settings.applyDefaults();
  ASSERT_TRUE(reader.LoadProjectFile(projectPath.c_str(), false, nullptr));
  const Anlagendefinition* readA = reader.project->installations;
  ASSERT_NE(readA->titleBlock, nullptr);
  EXPECT_EQ(encodeTitleBlockFile(*readA->titleBlock), fileBytes);
  ASSERT_NE(readA->next, nullptr);
  EXPECT_EQ(readA->next->titleBlock, nullptr);
  EXPECT_EQ(encodeTitleBlockFile(*reader.project->titleBlock), projectBlock);
}

TEST_F(MainWindowTitleBlocksTest, CancelAndADamagedFileKeepTheTitleBlocks) {
  openProject();
  installationA->titleBlock = smallTitleBlock();
  const Bytes before = encodeTitleBlockFile(*installationA->titleBlock);
  const std::string damaged = write({'F', 'u', 's', 's', '0', '2', 'c'}, "kaputt.kff");
  struct Case {
    const char* name;
    std::function<void(TForm10&)> script;
    std::size_t messages;
  };
  const Case cases[] = {
      {"Abbruch",
       [&](TForm10& form) {
         form.Anlagen->setIndex(1);
         form.Button2->click();
       },
       0},
      {"a damaged file",
       [&](TForm10& form) {
         form.Anlagen->setIndex(1);
         form.RadioButton1->click();
         form.In1->setText(damaged);
         form.Button1->click();
       },
       1},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const std::size_t messagesBefore = ui.messages().size();
    newTitleBlock = each.script;
    menuItem("Schriftfeld1Click")->trigger();
    ASSERT_NE(installationA->titleBlock, nullptr);
    EXPECT_EQ(encodeTitleBlockFile(*installationA->titleBlock), before);
    EXPECT_FALSE(editor().undoHistory->IsModified(nullptr));
    EXPECT_EQ(ui.messages().size(), messagesBefore + each.messages);
  }
  EXPECT_EQ(ui.messages().back().text, "Fehler beim laden der Schriftfeld-Daten");
}

TEST_F(MainWindowTitleBlocksTest, SchriftfeldauswahlOnlyWhereThereIsAChoice) {
  openProject();
  int answer = -1;
  std::vector<std::string> entries;
  bool listEnabled = false;
  choice = [&](TSFWahl& form) {
    entries.clear();
    for (int index = 0; index < form.Wahl->getCount(); ++index) entries.push_back(*form.Wahl->getString(index));
    listEnabled = form.Wahl->isEnabled();
    if (answer >= 0) {
      form.Wahl->setIndex(answer);
      form.Button1->click();
    } else {
      form.Button2->click();
    }
  };
  // Only the project's title block: edited without a question.
  window.definitionCommands().Schriftfeldbearbeiten1Click();
  EXPECT_TRUE(shown.empty());

  installationA->titleBlock = smallTitleBlock();
  editor().currentInstallation = installationA;
  EXPECT_EQ(window.definitionCommands().chooseTitleBlock(editor().EditableTitleBlocks()), -1);
  EXPECT_EQ(entries, (std::vector<std::string>{"Projekt", "A"}));
  EXPECT_TRUE(listEnabled);
  answer = 0;
  EXPECT_EQ(window.definitionCommands().chooseTitleBlock(editor().EditableTitleBlocks()), 0);
  window.definitionCommands().Schriftfeldbearbeiten1Click();
  EXPECT_EQ(shown.size(), 3u);

  // An installation's title block alone is still confirmed, in a disabled list.
  editor().project->titleBlock.reset();
  window.definitionCommands().Schriftfeldbearbeiten1Click();
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(entries, std::vector<std::string>{"A"});
  EXPECT_FALSE(listEnabled);
}

TEST_F(MainWindowTitleBlocksTest, SettingsOfATitleBlockEditTabInOneUndoStep) {
  editor().NewProject();
  Schriftfelddefinition* titleBlock = editor().project->titleBlock.get();
  ASSERT_NE(titleBlock, nullptr);
  titleBlock->flags = 0;
  titleBlock->height = 300;
  ASSERT_NE(editor().editingProject, nullptr);
  Anlagendefinition* editInstallation = editor().NewAnlage(editor().editingProject.get(), 0, false, nullptr, "");
  editInstallation->paperWidth = 2970;
  editInstallation->paperHeight = titleBlock->height + 50;
  Blattdefinition* editSheet =
      editor().NewBlatt(editor().editingProject.get(), editInstallation, false, true, SheetKind::TitleBlockEditing);
  editSheet->flags |= SheetFlag::Portrait;
  auto* node = new GraphListNode;
  node->element = std::make_unique<GraphElement>();
  node->element->kind = ElementKind::Linie;
  node->element->y1 = 20;
  node->element->x2 = 500;
  node->element->y2 = titleBlock->height;
  node->next = editSheet->graphics;
  editSheet->graphics->previous = node;
  editSheet->graphics = node;
  GraphElement* line = node->element.get();

  auto view = std::make_unique<Ansichtsdefinition>();
  view->sheet = editSheet;
  view->installation = editInstallation;
  view->editing = std::make_unique<Bearbeitungsdefinition>();
  view->editing->titleBlock = titleBlock;
  const int tab = editor().Tab->InsertTab(-1, "Schriftfeld bearbeiten", std::move(view));
  editor().Tab->SelectTab(tab);
  window.TabChange();
  ASSERT_EQ(editor().currentSheet, editSheet);

  const std::int32_t oldHeight = titleBlock->height;
  auto bytes = [&] {
    Bytes all;
    const auto block = encodeStored(*titleBlock);
    const auto extent = encodeStored(*editInstallation);
    const auto element = encodeStored(*line);
    all.insert(all.end(), block.begin(), block.end());
    all.insert(all.end(), extent.begin(), extent.end());
    all.insert(all.end(), element.begin(), element.end());
    return all;
  };
  const Bytes before = bytes();
  std::string heightShown;
  bool relativeShown = true;
  settings = [&](TSchriftfeld& form) {
    heightShown = form.F_Hoehe->text();
    relativeShown = form.F_Relativ->isChecked();
    form.F_Relativ->click();
    form.F_Hoehe->setText(TitleBlockHeightText(oldHeight * 2));
    form.Button1->click();
  };
  // The edit bar's settings button on a title-block edit.
  QAction* settingsButton = window.action("Button7");
  ASSERT_NE(settingsButton, nullptr);
  ASSERT_TRUE(settingsButton->isEnabled());
  ui.scriptAnswer(IDYES);
  settingsButton->trigger();
  EXPECT_EQ(shown, std::vector<std::string>{"Schriftfeldeigenschaften"});
  EXPECT_EQ(heightShown, TitleBlockHeightText(oldHeight));
  EXPECT_FALSE(relativeShown);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "Sollen die Zeichenobjekte an die geänderte Höhe angepasst werden?");
  EXPECT_EQ(ui.messages()[0].caption, "Anpassen?");
  EXPECT_EQ(ui.messages()[0].flags, unsigned{MB_YESNOCANCEL | MB_ICONQUESTION});
  EXPECT_EQ(titleBlock->height, 600);
  EXPECT_EQ(titleBlock->flags, 2);
  EXPECT_EQ(editInstallation->paperHeight, 650);
  EXPECT_EQ(line->y1, 40);
  EXPECT_EQ(line->y2, 600);
  TSchriftfeld* kept = window.definitionCommands().schriftfeld();
  ASSERT_NE(kept, nullptr);

  editor().Undo();
  EXPECT_EQ(bytes(), before);

  // "Nein" keeps the drawing as it is; the height and the sheet follow.
  ui.scriptAnswer(IDNO);
  settingsButton->trigger();
  EXPECT_EQ(titleBlock->height, 600);
  EXPECT_EQ(editInstallation->paperHeight, 650);
  EXPECT_EQ(line->y1, 20);
  EXPECT_EQ(line->y2, 300);
  editor().Undo();
  EXPECT_EQ(bytes(), before);

  // Abbruch changes nothing; the dialog is the one made before.
  settings = [&](TSchriftfeld& form) {
    EXPECT_EQ(&form, kept);
    form.F_Hoehe->setText("99");
    form.Button2->click();
  };
  window.definitionCommands().EditSchriftfeldSettings();
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(ui.unusedAnswers(), 0u);
}

// Wrong: "Absolut" or a new height set in "Schriftfeldeigenschaften" and
// then "Abbruch" on the edit bar kept the measures on the title block, so
// every sheet drew its relative coordinates as tenths of a millimetre, and
// the edit's undo history that could take it back was gone with the edit.
// Right: the cancelled edit leaves the title block as it was, and a save
// while the edit is open (also one after "Nein" to taking it over) writes
// the block as it was.
TEST_F(MainWindowTitleBlocksTest, AbbruchOfATitleBlockEditTakesItsSettingsBack) {
  editor().NewProject();
  Schriftfelddefinition* titleBlock = editor().project->titleBlock.get();
  ASSERT_NE(titleBlock, nullptr);
  const std::int32_t flags = titleBlock->flags;
  const std::int32_t height = titleBlock->height;
  ASSERT_EQ(flags, 2);
  menuItem("Schriftfeldbearbeiten1Click")->trigger();
  ASSERT_NE(editor().currentSheet, nullptr);
  ASSERT_EQ(editor().currentSheet->kind, SheetKind::TitleBlockEditing);
  changeEditSettings(height + 250, true);
  ASSERT_EQ(titleBlock->flags, 0);
  ASSERT_EQ(titleBlock->height, height + 250);
  // Saved while the edit is open, the file keeps the block as it was, and
  // the open edit keeps its settings.
  const std::string path = folder + "offen.kdr";
  ASSERT_TRUE(editor().SaveProjectFile(path.c_str()));
  EXPECT_EQ(titleBlock->flags, 0);
  EXPECT_EQ(titleBlock->height, height + 250);
  EditorState reader;
  reader.settings.applyDefaults();
  ASSERT_TRUE(reader.LoadProjectFile(path.c_str(), false, nullptr));
  ASSERT_NE(reader.project->titleBlock, nullptr);
  EXPECT_EQ(reader.project->titleBlock->flags, flags);
  EXPECT_EQ(reader.project->titleBlock->height, height);
  window.action("Button9")->trigger();
  ASSERT_NE(editor().currentSheet, nullptr);
  EXPECT_NE(editor().currentSheet->kind, SheetKind::TitleBlockEditing);
  EXPECT_EQ(titleBlock->flags, flags);
  EXPECT_EQ(titleBlock->height, height);
}

// A middle click on the edit's tab closes it as "Abbruch" does: the
// settings go back off the title block, and the edit's installation goes.
TEST_F(MainWindowTitleBlocksTest, AMiddleClickOnTheEditTabTakesItsSettingsBack) {
  editor().NewProject();
  test::showSheetWindow(window);
  Schriftfelddefinition* titleBlock = editor().project->titleBlock.get();
  ASSERT_NE(titleBlock, nullptr);
  const std::int32_t flags = titleBlock->flags;
  const std::int32_t height = titleBlock->height;
  test::clickMenuItem(window, QStringLiteral("Tools"), QStringLiteral("Schriftfeld bearbeiten"));
  ASSERT_EQ(editor().currentSheet->kind, SheetKind::TitleBlockEditing);
  ASSERT_NE(editor().editingProject, nullptr);
  ASSERT_NE(editor().editingProject->installations, nullptr);
  changeEditSettings(height + 250, true);
  ASSERT_EQ(titleBlock->flags, 0);
  const int tab = editor().Tab->SelectedTab();
  const QPoint at = window.Tab->tabRect(tab).center();
  ASSERT_EQ(QApplication::widgetAt(window.Tab->mapToGlobal(at)), window.Tab);
  QTest::mouseClick(window.Tab, Qt::MiddleButton, Qt::NoModifier, at);
  QApplication::processEvents();
  ASSERT_NE(editor().currentSheet, nullptr);
  EXPECT_NE(editor().currentSheet->kind, SheetKind::TitleBlockEditing);
  EXPECT_EQ(titleBlock->flags, flags);
  EXPECT_EQ(titleBlock->height, height);
  EXPECT_EQ(editor().editingProject->installations, nullptr);
}

// The same click on the edit's tab behind the sheet shown: the sheet shown
// draws the title block as it is put back at once.
TEST_F(MainWindowTitleBlocksTest, AMiddleClickOnTheEditTabBehindTheSheetRedrawsTheSheet) {
  editor().NewProject();
  test::showSheetWindow(window);
  Schriftfelddefinition* titleBlock = editor().project->titleBlock.get();
  ASSERT_NE(titleBlock, nullptr);
  const std::int32_t height = titleBlock->height;
  test::clickMenuItem(window, QStringLiteral("Tools"), QStringLiteral("Schriftfeld bearbeiten"));
  const int editTab = editor().Tab->SelectedTab();
  changeEditSettings(height + 1500, false);
  ASSERT_EQ(titleBlock->height, height + 1500);
  const int sheetTab = editTab == 0 ? 1 : 0;
  QTest::mouseClick(window.Tab, Qt::LeftButton, Qt::NoModifier, window.Tab->tabRect(sheetTab).center());
  QApplication::processEvents();
  ASSERT_EQ(editor().currentSheet->kind, SheetKind::Schaltplan);
  const auto grabbed = [this] {
    QApplication::processEvents();
    return window.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage tall = grabbed();
  QTest::mouseClick(window.Tab, Qt::MiddleButton, Qt::NoModifier, window.Tab->tabRect(editTab).center());
  const QImage shown = grabbed();
  EXPECT_EQ(titleBlock->height, height);
  window.PaintBox1Paint(nullptr);
  const QImage drawnAnew = grabbed();
  EXPECT_TRUE(tall != drawnAnew);
  EXPECT_TRUE(shown == drawnAnew);
}

// Wrong: "Schriftfeld bearbeiten" in a project without any title block (its
// file was missing) did nothing at all. Right: it says why.
TEST_F(MainWindowTitleBlocksTest, EditingWithoutAnyTitleBlockSaysSo) {
  editor().NewProject();
  editor().FreeSchriftfeld(&editor().project->titleBlock);
  test::showSheetWindow(window);
  const int tabs = editor().Tab->TabCount();
  test::clickMenuItem(window, QStringLiteral("Tools"), QStringLiteral("Schriftfeld bearbeiten"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages().back().text, "Das Projekt enthält kein Schriftfeld zum Bearbeiten!");
  EXPECT_EQ(ui.messages().back().caption, "Geht nicht!");
  EXPECT_EQ(editor().Tab->TabCount(), tabs);
}

// The title block's height changed through the edit bar's settings button
// in the shown window grows the edit sheet, and the view fits it again; Ctrl+Z
// and Ctrl+W show the sheet as the view fitted it before and after.
TEST_F(MainWindowTitleBlocksTest, UndoAndRedoOfTheHeightFitTheView) {
  editor().NewProject();
  test::showSheetWindow(window);
  test::clickMenuItem(window, QStringLiteral("Tools"), QStringLiteral("Schriftfeld bearbeiten"));
  ASSERT_EQ(editor().currentSheet->kind, SheetKind::TitleBlockEditing);
  const Schriftfelddefinition* titleBlock = editor().Tab->TabView(editor().Tab->SelectedTab())->editing->titleBlock;
  const std::int32_t oldHeight = titleBlock->height;
  // Twice as high as the sheet is wide: the height decides the fit.
  constexpr std::int32_t kTallHeight = 5940;
  const auto shownView = [this] {
    QApplication::processEvents();
    window.PaintBox1Paint(nullptr);
    return window.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const float zoomBefore = window.Zoom;
  const QImage before = shownView();

  window.setDialogRunner([&](QDialog& dialog) {
    auto* form = dynamic_cast<TSchriftfeld*>(&dialog);
    if (form == nullptr) return 0;
    return test::execWith(dialog, [&, form] {
      TIn& height = *form->F_Hoehe;
      ASSERT_TRUE(test::clickAt(height, QPoint(height.width() - 10, height.height() / 2)));
      test::keyTo(*form, Qt::Key_End);
      for (std::size_t typed = height.text().size(); typed > 0; --typed) test::keyTo(*form, Qt::Key_Backspace);
      test::typeTo(*form, TitleBlockHeightText(kTallHeight));
      test::click(*form->Button1);
    });
  });
  QToolButton* settingsButton = nullptr;
  for (QToolButton* button : window.BLeiste->findChildren<QToolButton*>()) {
    if (button->defaultAction() == window.action("Button7")) settingsButton = button;
  }
  ASSERT_NE(settingsButton, nullptr);
  ui.scriptAnswer(IDYES);
  ASSERT_TRUE(test::click(*settingsButton));
  ASSERT_EQ(titleBlock->height, kTallHeight);
  const float zoomChanged = window.Zoom;
  ASSERT_LT(zoomChanged, zoomBefore * 0.75F);
  const QImage changed = shownView();

  // Offscreen no window manager hands the activation back after the dialog.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(titleBlock->height, oldHeight);
  EXPECT_FLOAT_EQ(window.Zoom, zoomBefore);
  EXPECT_TRUE(shownView() == before);
  QTest::keyClick(window.windowHandle(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(titleBlock->height, kTallHeight);
  EXPECT_FLOAT_EQ(window.Zoom, zoomChanged);
  EXPECT_TRUE(shownView() == changed);
  EXPECT_EQ(ui.unusedAnswers(), 0u);
}

// A tab editing an installation's own title block holds that block: "Löschen" on the installation in the project
// tree is refused while the tab is open (its take-over would write into the freed block), the edit taken over lands
// in the block, and then the installation goes.
TEST_F(MainWindowTitleBlocksTest, AnInstallationWhoseTitleBlockIsEditedStaysUntilTheEditIsTakenOver) {
  editor().NewProject();
  Anlagendefinition* second = editor().NewAnlage(editor().project.get(), 0, false, nullptr, "Anlage 2");
  editor().CreateDefaultTitleBlock(&second->titleBlock);
  test::showSheetWindow(window);
  window.setDialogRunner([](QDialog& dialog) {
    auto* form = dynamic_cast<TSFWahl*>(&dialog);
    if (form == nullptr) return 0;
    return test::execWith(dialog, [form] {
      ASSERT_TRUE(test::click(*form->Wahl));
      ASSERT_TRUE(test::clickListLine(*TAuswahl::sharedList(), 1));  // "Projekt", "Anlage 2"
      test::click(*form->Button1);
    });
  });
  test::clickMenuItem(window, QStringLiteral("Tools"), QStringLiteral("Schriftfeld bearbeiten"));
  const Ansichtsdefinition* view = editor().Tab->TabView(editor().Tab->SelectedTab());
  ASSERT_NE(view->editing, nullptr);
  ASSERT_EQ(view->editing->titleBlock, second->titleBlock.get());
  const std::size_t elements = second->titleBlock->elements.size();
  test::clickToolButton(window, "Linie");
  const int w = window.PaintBox1->width();
  const int h = window.PaintBox1->height();
  test::dragOnView(window, QPoint(w / 4, h / 2), QPoint(3 * w / 4, h / 2));

  const auto deleteInTree = [this, second] {
    ASSERT_TRUE(window.PListe->isVisible());
    TreeElement* node = window.PListe->GetZweig(second->objectId, nullptr);
    ASSERT_NE(node, nullptr);
    const QPoint at(window.PListe->posX(node) + 8, window.PListe->posY(node) + 5);
    ASSERT_TRUE(test::clickAt(*window.PListe, at, Qt::RightButton));
    QMenu* menu = window.popupMenu(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* remove = test::actionWithText(menu->actions(), QStringLiteral("Löschen"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(test::clickAt(*menu, menu->actionGeometry(remove).center()));
  };
  deleteInTree();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages().back().text, "Das Schriftfeld wird gerade bearbeitet und kann deshalb nicht geändert werden");
  EXPECT_EQ(ui.messages().back().caption, "Achtung");
  ASSERT_EQ(editor().project->installations->next, second);
  EXPECT_NE(window.PListe->GetZweig(second->objectId, nullptr), nullptr);

  QToolButton* takeOver = nullptr;
  for (QToolButton* button : window.BLeiste->findChildren<QToolButton*>()) {
    if (button->defaultAction() == window.action("Button8")) takeOver = button;
  }
  ASSERT_NE(takeOver, nullptr);
  ASSERT_TRUE(test::click(*takeOver));
  EXPECT_EQ(second->titleBlock->elements.size(), elements + 1);
  EXPECT_NE(editor().currentSheet->kind, SheetKind::TitleBlockEditing);

  ui.scriptAnswer(IDYES);
  deleteInTree();
  EXPECT_EQ(ui.messages().back().caption, "Sicher");
  EXPECT_EQ(editor().project->installations->next, nullptr);
  EXPECT_EQ(ui.unusedAnswers(), 0u);
}

}  // namespace
}  // namespace kd
