// Two quick clicks at one place make a double click only for the window that got both, as the platform turns
// them into one: the mouse as the window system gives it, with its own times.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

namespace kd {
namespace {

// A top-level window that notes the mouse presses and double clicks it gets.
class NotingWindow final : public QWidget {
 public:
  explicit NotingWindow(QRect geometry) {
    setGeometry(geometry);
    show();
  }
  std::vector<std::string> noted;

 protected:
  void mousePressEvent(QMouseEvent*) override { noted.emplace_back("press"); }
  void mouseDoubleClickEvent(QMouseEvent*) override { noted.emplace_back("double"); }
};

class DoubleClicksTest : public ::testing::Test {
 protected:
  DoubleClicksTest() {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&below));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&above));
  }

  // A press and its release at `global` in `window`, `after` milliseconds after the last.
  void click(QWidget& window, QPoint global, int after) {
    m_time += after;
    QWindow* handle = window.windowHandle();
    const QPointF local = handle->mapFromGlobal(global);
    qt_handleMouseEvent(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, m_time);
    qt_handleMouseEvent(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, m_time);
    QApplication::processEvents();
  }

  NotingWindow below{QRect(100, 100, 400, 300)};
  NotingWindow above{QRect(200, 150, 100, 60)};

 private:
  int m_time = 100000;
};

TEST_F(DoubleClicksTest, OnlyTheWindowThatGotBothPressesGetsTheDoubleClick) {
  const int quick = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4;
  const QPoint inAbove = above.mapToGlobal(QPoint(50, 30));
  // Both clicks on the upper window: a double click there, which stands for the second press.
  click(above, inAbove, 2000);
  click(above, inAbove, quick);
  EXPECT_EQ(above.noted, (std::vector<std::string>{"press", "double"}));

  // The first click closes the upper window; the second falls on the one beneath: a press, not a double click
  // (it opened the properties of what lay under the pointer).
  above.noted.clear();
  click(above, inAbove, 2000);
  above.hide();
  click(below, inAbove, quick);
  EXPECT_EQ(above.noted, std::vector<std::string>{"press"});
  EXPECT_EQ(below.noted, std::vector<std::string>{"press"});

  // The lower window's own double click still counts.
  below.noted.clear();
  click(below, inAbove, 2000);
  click(below, inAbove, quick);
  EXPECT_EQ(below.noted, (std::vector<std::string>{"press", "double"}));
}

// A control that takes presses and passes double clicks on to its parent, as the sheet does with the right button.
class PassingOnChild final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->ignore(); }
};

TEST_F(DoubleClicksTest, AParentGetsThePassedOnDoubleClickAsBefore) {
  const int quick = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4;
  above.hide();
  PassingOnChild child(&below);
  child.setGeometry(50, 50, 100, 100);
  child.show();
  const QPoint inChild = child.mapToGlobal(QPoint(50, 50));
  click(below, inChild, 2000);
  click(below, inChild, quick);
  EXPECT_EQ(below.noted, std::vector<std::string>{"double"});
}

}  // namespace
}  // namespace kd
