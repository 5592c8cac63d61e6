// "Tools" / "Blattnummerierung" through the main window offscreen: the
// dialog's defaults from the installation, a refusal that keeps it open, and
// a renumbering that closes it (the window's dialog runner, never exec());
// then, shown and worked with real input, a renumbering that changes the
// order while the sheet tabs stay with their sheets.
#include "mainwindow/windows/sheet_numbering_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/shell/main_window.h"
#include "mainwindow/shell/sheet_tab_bar.h"
#include "model/sheet_number.h"
#include "sheet_window_support.h"
#include "support/real_input.h"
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

// Sheets 1, 2, 3 open in the shown window, the second one current and
// zoomed in; the menu's dialog renumbers sheet 1 to 5, and the question is
// answered OK: the tabs read 2, 3, 5.
TEST_F(BlattIndexTest, TheSelectedTabKeepsTheDrawnSheetWhenTheOrderChanges) {
  std::vector<Blattdefinition*> sheets;
  for (Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) sheets.push_back(sheet);
  ASSERT_EQ(sheets.size(), 3u);
  test::showSheetWindow(window);
  SheetTabBar& tabs = *window.Tab;
  auto tabSheet = [&](int index) { return tabs.TabView(index)->sheet; };
  auto clickTab = [&](int index) { ASSERT_TRUE(test::clickAt(tabs, tabs.tabRect(index).center())); };
  auto zoomIn = [&] {
    const QPoint global = window.PaintBox1->mapToGlobal(window.PaintBox1->rect().center());
    ASSERT_EQ(QApplication::widgetAt(global), window.PaintBox1);
    QWheelEvent event(window.PaintBox1->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.PaintBox1, &event);
    QApplication::processEvents();
  };
  clickTab(1);
  ASSERT_EQ(window.editor().currentSheet, sheets[1]);
  const float fit = window.Zoom;
  zoomIn();
  zoomIn();
  const float zoomed = window.Zoom;
  ASSERT_GT(zoomed, fit * 1.5F);

  window.setDialogRunner([this](QDialog& dialog) {
    auto* form = dynamic_cast<TBlattIndex*>(&dialog);
    if (form == nullptr) return 0;
    ++shown;
    return test::execWith(dialog, [form] {
      for (const auto& [field, text] : {std::pair{form->Von, "1"}, {form->Bis, "1"}, {form->Ab, "5"}}) {
        ASSERT_TRUE(test::clickAt(*field, QPoint(field->width() - 20, field->height() / 2)));
        test::typeTo(*form, text);
      }
      test::click(*form->Button1);
    });
  });
  ui.scriptAnswer(IDOK);
  test::clickMenuItem(window, QStringLiteral("Tools"), QStringLiteral("Blattnummerierung"));
  ASSERT_EQ(shown, 1);
  ASSERT_EQ(numbers(), (std::vector<std::string>{"2", "3", "5"}));
  ASSERT_EQ((std::vector<Blattdefinition*>{tabSheet(0), tabSheet(1), tabSheet(2)}),
            (std::vector<Blattdefinition*>{sheets[1], sheets[2], sheets[0]}));
  EXPECT_EQ(tabs.tabText(0).toStdString(), "(2) " + std::string(sheets[1]->name));

  // The highlighted tab is the sheet the view draws, at the zoom it had.
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_EQ(tabSheet(tabs.currentIndex()), window.editor().currentSheet);
  EXPECT_EQ(window.ViewContext.sheet, sheets[1]);
  EXPECT_FLOAT_EQ(window.Zoom, zoomed);

  // Every tab shows its own sheet with its own view: the sheet that moved
  // into the second place was never zoomed, the renumbered one comes back
  // zoomed in.
  clickTab(1);
  EXPECT_EQ(window.editor().currentSheet, sheets[2]);
  EXPECT_EQ(window.ViewContext.sheet, sheets[2]);
  EXPECT_FLOAT_EQ(window.Zoom, fit);
  clickTab(0);
  EXPECT_EQ(window.editor().currentSheet, sheets[1]);
  EXPECT_FLOAT_EQ(window.Zoom, zoomed);
}

}  // namespace
}  // namespace kd
