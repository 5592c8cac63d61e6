// "Tools" / "Blattnummerierung" through the main window offscreen: the
// dialog's defaults from the installation, a refusal that keeps it open, and
// a renumbering that closes it (the window's dialog runner, never exec()).
#include "mainwindow/windows/sheet_numbering_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/shell/main_window.h"
#include "model/sheet_number.h"
#include "support/scripted_ui_services.h"

namespace kd {
namespace {

class BlattIndexTest : public ::testing::Test {
 protected:
  BlattIndexTest() {
    window.editor().settings.applyDefaults();
    window.editor().NewProject();
    installation = window.editor().project->installations;
    for (int more = 0; more < 2; ++more) window.editor().AddBlattToAnlage(installation, nullptr);
    window.setDialogRunner([this](QDialog& dialog) {
      auto* form = dynamic_cast<TBlattIndex*>(&dialog);
      if (form == nullptr) return 0;
      ++shown;
      script(*form);
      return form->result();
    });
  }
  QAction* menuItem() const {
    for (QAction* item : window.items()) {
      if (item->property("handler").toByteArray() == "Blattnummerierung1Click") return item;
    }
    return nullptr;
  }
  std::vector<std::string> numbers() const {
    std::vector<std::string> texts;
    for (const Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      texts.push_back(FormatBlattNummer(sheet->number));
    }
    return texts;
  }

  test::ScriptedUiServices ui;
  Form1 window;
  Anlagendefinition* installation = nullptr;
  int shown = 0;
  std::function<void(TBlattIndex&)> script;
};

TEST_F(BlattIndexTest, MenuItemRenumbersThroughTheDialog) {
  QAction* item = menuItem();
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  int results[2] = {-1, -1};
  script = [&](TBlattIndex& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), "Blattnummerierung");
    EXPECT_EQ(form.Anlage->getCount(), 1);
    EXPECT_FALSE(form.Anlage->isEnabled());
    EXPECT_EQ(form.Von->defaultText(), "1");
    EXPECT_EQ(form.Bis->defaultText(), "3");
    EXPECT_EQ(form.Plus->value(), "1");
    EXPECT_TRUE(form.Ab->text().empty());
    // Without a start number the dialog warns and stays open.
    form.Button1Click();
    results[0] = form.result();
    form.Ab->setText("10");
    form.Button1Click();
    results[1] = form.result();
  };
  item->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], int(QDialog::Accepted));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "Achtung");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"10", "11", "12"}));

  // A second showing empties the entries and takes the new defaults.
  script = [&](TBlattIndex& form) {
    EXPECT_TRUE(form.Ab->text().empty());
    EXPECT_EQ(form.Von->defaultText(), "10");
    EXPECT_EQ(form.Bis->defaultText(), "12");
    form.reject();
  };
  item->trigger();
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace kd
