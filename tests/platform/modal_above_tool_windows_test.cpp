// Tool windows that stay on top give way to a modal window while it is shown:
// a real message box asked through the program's services, and a modal
// dialog with a question asked from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "platform/core/ui_services.h"
#include "platform/qt/modal_above_tool_windows.h"
#include "platform/qt/qt_ui_services.h"
#include "support/real_click.h"

namespace kd {
namespace {

bool staysOnTop(QWidget& widget) {
  return widget.windowHandle() != nullptr && widget.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// Runs `step` once the modal window shown last is up, from the event loop it runs.
void whenModalShown(QWidget* beneath, const std::function<void(QWidget& modal)>& step) {
  auto* driver = new QTimer;
  driver->setInterval(10);
  QObject::connect(driver, &QTimer::timeout, [driver, beneath, step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == beneath || !modal->isVisible()) return;
    driver->stop();
    driver->deleteLater();
    step(*modal);
  });
  driver->start();
}

TEST(ModalAboveToolWindows, ToolWindowsLoseStayingOnTopWhileAModalWindowIsShown) {
  installModalAboveToolWindows(*qApp);
  installModalAboveToolWindows(*qApp);  // a second time changes nothing
  QWidget tool(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  tool.resize(120, 80);
  tool.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  QWidget plain;  // not on top: left as it is
  plain.resize(120, 80);
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  ASSERT_TRUE(staysOnTop(tool));

  QtUiServices services;
  bool checked = false;
  whenModalShown(nullptr, [&](QWidget& box) {
    checked = true;
    EXPECT_FALSE(staysOnTop(tool));
    EXPECT_FALSE(staysOnTop(plain));
    EXPECT_TRUE(tool.windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // the widget keeps its flags
    QPushButton* ok = box.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(test::clickCentre(ok), ok);
  });
  EXPECT_EQ(services.messageBox("Wirklich?", "Frage", MB_OK), IDOK);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(staysOnTop(tool));

  // A modal dialog that stays on top itself, and a box asked from it: the
  // box takes the dialog's state too, and each gets back what it took.
  QDialog dialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  dialog.resize(200, 120);
  int step = 0;
  whenModalShown(nullptr, [&](QWidget& shown) {
    EXPECT_EQ(&shown, &dialog);
    EXPECT_FALSE(staysOnTop(tool));
    EXPECT_TRUE(staysOnTop(dialog));
    step = 1;
    whenModalShown(&dialog, [&](QWidget& box) {
      EXPECT_FALSE(staysOnTop(dialog));
      EXPECT_FALSE(staysOnTop(tool));
      step = 2;
      QPushButton* ok = box.findChild<QPushButton*>();
      ASSERT_NE(ok, nullptr);
      test::clickCentre(ok);
    });
    services.messageBox("Noch einmal?", "Frage", MB_OK);
    EXPECT_TRUE(staysOnTop(dialog));
    EXPECT_FALSE(staysOnTop(tool));
    dialog.reject();
  });
  dialog.exec();
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(staysOnTop(tool));
}

}  // namespace
}  // namespace kd
