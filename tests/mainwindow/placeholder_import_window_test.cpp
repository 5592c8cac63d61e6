// "Liste laden" of the placeholder-group frame in the real main window: the
// project tree's "Eigenschaften" on a placeholder group, the frame's button,
// the window's import with its open dialog and `TS7Import`, then "OK"
// writing the loaded table into the group.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <QMenu>
#include <QTest>

#include "controls/input/auswahl.h"
#include "controls/input/in_field.h"
#include "controls/input/t_baum.h"
#include "controls/input/taste.h"
#include "controls/table/icon_tab.h"
#include "dialogs/objekt_eigenschaften.h"
#include "dialogs/property_frame.h"
#include "lists/s7_import_dialog.h"
#include "mainwindow/shell/dialog_host_impl.h"
#include "mainwindow/shell/main_window.h"
#include "model/catalogue_records.h"
#include "model/project_records.h"
#include "model/record_list.h"
#include "model/text_field.h"
#include "sheet_window_support.h"
#include "support/real_input.h"
#include "support/scratch_folder.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

class PlaceholderImportWindow : public ::testing::Test {
 protected:
  PlaceholderImportWindow() {
    fs::create_directories(m_folder);
    state.settings.applyDefaults();
    state.NewProject();
    group = state.NewPlatzhaltergruppe("Texte", true);
    groupNode = window.PListe->GetLastInsert();
    window.PListe->SetMarkiert(groupNode);
  }
  ~PlaceholderImportWindow() override { fs::remove_all(m_folder); }

  std::string file(const char* name, const std::string& bytes) {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Opens the group's frame, presses "Liste laden" and then "OK"; the
  // Step7 dialog, when it comes, answers with `column`.
  void loadThroughTheFrame(int column) {
    window.setDialogRunner([this, column](QDialog& dialog) {
      if (auto* s7 = dynamic_cast<TS7Import*>(&dialog)) {
        ++s7Shown;
        s7->Spalte->setIndex(column);
        s7->Taste1Click();
        return s7->result();
      }
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      FrameSlot slot;
      if (properties == nullptr || !properties->state().visibleFrame(&slot) || slot != FrameSlot::STextListe1) return 0;
      PropertyFrame& frame = *properties->frame(slot);
      TTaste* load = frame.button("Laden");
      EXPECT_NE(load, nullptr);
      if (load != nullptr) load->onClick(*load);
      shownRows = frame.grid("Liste")->GetRowCount(true, 0);
      properties->Button1Click();
      return properties->result();
    });
    window.bindings().invoke("Lschen1Click", CommandSender{"PListe", 0, "Eigenschaften", nullptr});
  }

  // Opens the group's frame, clicks each of `buttons` in turn and then "OK".
  void clickInTheFrame(const std::vector<const char*>& buttons) {
    window.setDialogRunner([&](QDialog& dialog) {
      auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
      FrameSlot slot;
      if (properties == nullptr || !properties->state().visibleFrame(&slot) || slot != FrameSlot::STextListe1) return 0;
      return test::execWith(dialog, [&] {
        PropertyFrame& frame = *properties->frame(slot);
        for (const char* name : buttons) {
          TTaste* button = frame.button(name);
          ASSERT_NE(button, nullptr) << name;
          ASSERT_TRUE(test::click(*button)) << name;
        }
        test::click(*properties->Button1);
      });
    });
    openPropertiesInTheTree();
  }

  // "Eigenschaften" of the group from the project tree's context menu, as a
  // person opens it.
  void openPropertiesInTheTree() {
    if (!window.isVisible()) test::showSheetWindow(window);
    ASSERT_NE(groupNode, nullptr);
    const QPoint at(window.PListe->posX(groupNode) + 8, window.PListe->posY(groupNode) + 5);
    ASSERT_TRUE(test::clickAt(*window.PListe, at, Qt::RightButton));
    QMenu* menu = window.popupMenu(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* properties = test::actionWithText(menu->actions(), QStringLiteral("Eigenschaften"));
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(test::clickAt(*menu, menu->actionGeometry(properties).center()));
  }

  // Search text and replacement of each entry of the group.
  std::vector<std::pair<std::string, std::string>> entries() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const Platzhalterdefinition* entry = group->entries; entry != nullptr; entry = entry->next) {
      all.emplace_back(std::string(entry->searchText, strnlen(entry->searchText, 8)), entry->replacement.c_str());
    }
    return all;
  }

  test::ScriptedUiServices services;
  Form1 window;
  EditorState& state = window.editor();
  Platzhaltergruppendefinition* group = nullptr;
  TreeElement* groupNode = nullptr;
  int s7Shown = 0;
  int shownRows = 0;

 private:
  test::ScratchFolder m_scratch{"kd_placeholder_import"};
  fs::path m_folder = m_scratch.path();
};

TEST_F(PlaceholderImportWindow, TextFileFillsTheGroup) {
  services.scriptFileDialog(FileDialogResult{file("liste.txt", "%A\tAnlage 1\tx\n%B\tBlatt\n"), 3});
  loadThroughTheFrame(0);
  EXPECT_EQ(s7Shown, 0);
  EXPECT_EQ(shownRows, 4);  // titles, two entries, the new-entry row
  ASSERT_NE(group->entries, nullptr);
  EXPECT_EQ(std::string(group->entries->searchText, 2), "%A");
  EXPECT_STREQ(group->entries->replacement.c_str(), "Anlage 1");
  ASSERT_NE(group->entries->next, nullptr);
  EXPECT_STREQ(group->entries->next->replacement.c_str(), "Blatt");
}

TEST_F(PlaceholderImportWindow, SymbolListAsksForTheColumn) {
  services.scriptFileDialog(
      FileDialogResult{file("liste.seq", "1\tE 1.0\tStart\tTaster\n1\tM 2.0\tHilf\tMerker\n"), 2});
  loadThroughTheFrame(1);
  EXPECT_EQ(s7Shown, 1);
  ASSERT_NE(window.dialogHost().s7Import(), nullptr);
  EXPECT_EQ(window.dialogHost().s7Import()->windowTitle(), QStringLiteral("Importparameter"));
  EXPECT_FALSE(window.dialogHost().s7Import()->Station->isEnabled());
  ASSERT_NE(group->entries, nullptr);
  EXPECT_EQ(std::string(group->entries->searchText, 4), "E1.0");
  EXPECT_STREQ(group->entries->replacement.c_str(), "Start");
  EXPECT_EQ(group->entries->next, nullptr);
}

// Wrong: "Abbruch" in "Importparameter" emptied the table the frame shows,
// and "OK" of the properties then stored the group without its entries.
// Right: the cancelled import leaves the table as it was.
TEST_F(PlaceholderImportWindow, AnImportCancelledInTheDialogKeepsTheRows) {
  const std::string seq = file("liste.seq", "1\tE 1.0\tStart\tTaster\n1\tA 2.0\tLampe\tLeuchte\n");
  services.scriptFileDialog(FileDialogResult{seq, 2});
  services.scriptFileDialog(FileDialogResult{seq, 2});
  std::vector<bool> confirms = {true, false};
  std::vector<int> rowsAfterLoad;
  window.setDialogRunner([&](QDialog& dialog) {
    if (auto* s7 = dynamic_cast<TS7Import*>(&dialog)) {
      const bool confirm = confirms.at(static_cast<std::size_t>(s7Shown++));
      return test::execWith(dialog, [&] { test::click(confirm ? *s7->Taste1 : *s7->Taste2); });
    }
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    FrameSlot slot;
    if (properties == nullptr || !properties->state().visibleFrame(&slot) || slot != FrameSlot::STextListe1) return 0;
    return test::execWith(dialog, [&] {
      PropertyFrame& frame = *properties->frame(slot);
      TTaste* load = frame.button("Laden");
      ASSERT_NE(load, nullptr);
      for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(test::click(*load));
        rowsAfterLoad.push_back(frame.grid("Liste")->GetRowCount(true, 0));
      }
      test::click(*properties->Button1);
    });
  });
  window.bindings().invoke("Lschen1Click", CommandSender{"PListe", 0, "Eigenschaften", nullptr});
  EXPECT_EQ(s7Shown, 2);
  // Titles, two entries, the new-entry row: after "OK" and after "Abbruch".
  EXPECT_EQ(rowsAfterLoad, (std::vector<int>{4, 4}));
  ASSERT_NE(group->entries, nullptr);
  EXPECT_EQ(std::string(group->entries->searchText, 4), "E1.0");
  EXPECT_STREQ(group->entries->replacement.c_str(), "Taster");
  ASSERT_NE(group->entries->next, nullptr);
  EXPECT_EQ(std::string(group->entries->next->searchText, 4), "A2.0");
}

// Wrong: "Liste speichern" writes the table with its title row, and "Liste
// laden" of that file made the titles a first entry; a name typed without
// extension was saved without ".txt", which the load's filter does not list.
// Right: the saved list loads back as it was, and the save names a ".txt".
TEST_F(PlaceholderImportWindow, ASavedListLoadsBackAsItWas) {
  for (auto [search, replacement] : {std::pair{"M1", "Pumpe"}, std::pair{"M2", "Luefter"}}) {
    auto* entry = appendToList(group->entries, new Platzhalterdefinition);
    CopyFixedText(search, entry->searchText, true);
    SetTextField(&entry->replacement, replacement);
  }
  const std::string saved = file("liste.txt", "");
  services.scriptFileDialog(FileDialogResult{saved, 1});
  services.scriptFileDialog(FileDialogResult{saved, 3});
  clickInTheFrame({"Speichern", "Laden"});
  ASSERT_EQ(services.fileDialogs().size(), 2U);
  EXPECT_EQ(services.fileDialogs()[0].defaultExtension, "txt");
  EXPECT_EQ(entries(), (std::vector<std::pair<std::string, std::string>>{{"M1", "Pumpe"}, {"M2", "Luefter"}}));
}

// Only a first line that is the table's titles is left out; any other line,
// even one that shares a title, is an entry.
TEST_F(PlaceholderImportWindow, OnlyTheTitleLineOfAListIsLeftOut) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* bytes;
    Entries expected;
  } cases[] = {
      {"Suchtext\tErsetzungstext\nM1\tPumpe\n", {{"M1", "Pumpe"}}},
      {"Suchtext\tPumpe\nM1\tErsetzungstext\n", {{"Suchtext", "Pumpe"}, {"M1", "Ersetzungstext"}}},
      {"M1\tPumpe\nSuchtext\tErsetzungstext\n", {{"M1", "Pumpe"}, {"Suchtext", "Ersetzungstext"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    services.scriptFileDialog(FileDialogResult{file("liste.txt", c.bytes), 3});
    clickInTheFrame({"Laden"});
    EXPECT_EQ(entries(), c.expected);
  }
}

// Wrong: a group renamed in its frame kept its old name in the project tree
// until the project was opened again (the entry keeps a copy of the name).
// Right: the entry shows the new name at once.
TEST_F(PlaceholderImportWindow, ARenamedGroupShowsItsNewNameInTheTree) {
  window.setDialogRunner([](QDialog& dialog) {
    auto* properties = dynamic_cast<TObjekt_Eigenschaften*>(&dialog);
    FrameSlot slot;
    if (properties == nullptr || !properties->state().visibleFrame(&slot) || slot != FrameSlot::STextListe1) return 0;
    TIn* name = properties->frame(slot)->in("Name");
    EXPECT_NE(name, nullptr);
    if (name != nullptr) {
      name->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(name, Qt::Key_End);
      for (int count = 0; count < 5; ++count) QTest::keyClick(name, Qt::Key_Backspace);
      QTest::keyClicks(name, QStringLiteral("Neu"));
    }
    properties->Button1Click();
    return properties->result();
  });
  window.bindings().invoke("Lschen1Click", CommandSender{"PListe", 0, "Eigenschaften", nullptr});
  EXPECT_EQ(std::string(group->name, 3), "Neu");
  const TreeElement* entry = window.PListe->GetZweigByData(group);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "Neu");
}

}  // namespace
}  // namespace kd
