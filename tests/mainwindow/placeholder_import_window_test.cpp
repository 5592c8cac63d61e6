// "Liste laden" of the placeholder-group frame in the real main window: the
// project tree's "Eigenschaften" on a placeholder group, the frame's button,
// the window's import with its open dialog and `TS7Import`, then "OK"
// writing the loaded table into the group.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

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
    window.PListe->SetMarkiert(window.PListe->GetLastInsert());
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

  test::ScriptedUiServices services;
  Form1 window;
  EditorState& state = window.editor();
  Platzhaltergruppendefinition* group = nullptr;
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
