// The in-process drag: a source widget beside two registered targets and a
// plain widget on one shown window. Mouse and key events go to the source,
// as the grab of the pressed button sends them during a drag; their global position says
// where the cursor is.
#include "controls/input/drag_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

namespace kd::test {
namespace {

// Counts the mouse events that reach it.
class CountingWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int mouseEvents = 0;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { ++mouseEvents; }
  void mousePressEvent(QMouseEvent*) override { ++mouseEvents; }
  void mouseReleaseEvent(QMouseEvent*) override { ++mouseEvents; }
};

class DragManagerTest : public ::testing::Test {
 public:  // the case table's functions reach in
  DragManagerTest() {
    window.resize(400, 100);
    source->setGeometry(0, 0, 100, 100);
    first.setGeometry(100, 0, 100, 100);
    second.setGeometry(200, 0, 100, 100);
    plain.setGeometry(300, 0, 100, 100);
    window.show();
    QApplication::processEvents();
    registerTarget(first, "first");
    registerTarget(second, "second");
  }
  ~DragManagerTest() override {
    DragManager::instance().cancelDrag();
    DragManager::instance().unregisterTarget(first);
    DragManager::instance().unregisterTarget(second);
  }

  // Records every call as "<name> enter|move|leave|drop x y"; the target
  // accepts while its flag is set.
  void registerTarget(QWidget& target, std::string name) {
    DragManager::instance().registerTarget(
        target, DropHandlers{[this, name](QWidget* from, int x, int y, DragState state, bool& accept) {
                               const char* word = state == DragState::Enter  ? " enter "
                                                  : state == DragState::Move ? " move "
                                                                             : " leave ";
                               calls.push_back(name + word + std::to_string(x) + " " + std::to_string(y));
                               sources.push_back(from);
                               accept = name == "first" ? firstAccepts : secondAccepts;
                             },
                             [this, name](QWidget* from, int x, int y) {
                               calls.push_back(name + " drop " + std::to_string(x) + " " + std::to_string(y));
                               sources.push_back(from);
                             }});
  }

  QPoint screen(QWidget& over, int x, int y) { return over.mapToGlobal(QPoint(x, y)); }
  void begin(int x = 50, int y = 50) {
    DragManager::instance().beginDrag(*source, screen(*source, x, y), [this] { ++ended; });
  }
  void mouse(QEvent::Type type, QWidget& over, int x, int y, Qt::MouseButton button = Qt::NoButton) {
    const QPoint global = screen(over, x, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // With the source gone the events reach some other widget.
    QWidget& receiver = source ? *source : plain;
    QMouseEvent event(type, QPointF(receiver.mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(&receiver, &event);
  }
  void moveTo(QWidget& over, int x, int y) { mouse(QEvent::MouseMove, over, x, y); }
  void releaseAt(QWidget& over, int x, int y) { mouse(QEvent::MouseButtonRelease, over, x, y, Qt::LeftButton); }
  void key(int code) {
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(source.get(), &event);
  }
  static Qt::CursorShape cursorShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::BitmapCursor;
  }
  void expectIdle() {
    EXPECT_FALSE(DragManager::instance().dragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }

  QWidget window;
  std::unique_ptr<CountingWidget> source = std::make_unique<CountingWidget>(&window);
  QWidget first{&window};
  QWidget second{&window};
  QWidget plain{&window};
  bool firstAccepts = true;
  bool secondAccepts = true;
  std::vector<std::string> calls;
  std::vector<QWidget*> sources;
  int ended = 0;
};

TEST_F(DragManagerTest, FollowsTheMouseAcrossTargetsAndDropsOnTheOneThatAccepts) {
  begin();
  EXPECT_TRUE(DragManager::instance().dragging());
  EXPECT_EQ(DragManager::instance().source(), source.get());
  EXPECT_EQ(cursorShape(), Qt::ForbiddenCursor);  // over the source, which takes no drops
  moveTo(first, 10, 20);
  moveTo(first, 12, 22);
  EXPECT_EQ(DragManager::instance().target(), &first);
  EXPECT_EQ(cursorShape(), Qt::DragMoveCursor);
  moveTo(second, 30, 40);
  releaseAt(second, 31, 41);
  EXPECT_EQ(calls, (std::vector<std::string>{"first enter 10 20", "first move 12 22", "first leave 130 40",
                                             "second enter 30 40", "second move 31 41", "second drop 31 41"}));
  EXPECT_EQ(sources, std::vector<QWidget*>(6, source.get()));
  EXPECT_EQ(ended, 1);
  // The drag's own events reached no widget.
  EXPECT_EQ(source->mouseEvents, 0);
  expectIdle();
}

// However the drag ends without a drop, the target it was over hears that it
// left, the source's callback runs once and everything is as before.
TEST_F(DragManagerTest, EndsWithoutADropWhenRefusedOutsideTargetsOrCancelled) {
  struct Case {
    const char* name;
    void (*end)(DragManagerTest&);
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"refused",
       [](DragManagerTest& t) {
         t.firstAccepts = false;
         t.moveTo(t.first, 10, 21);
         t.releaseAt(t.first, 10, 21);
       },
       // Asked once more at the release point, then told that the drag left.
       {"first enter 10 20", "first move 10 21", "first move 10 21", "first leave 10 21"}},
      {"released over no target",
       [](DragManagerTest& t) { t.releaseAt(t.plain, 5, 5); },
       {"first enter 10 20", "first leave 205 5"}},
      {"Esc", [](DragManagerTest& t) { t.key(Qt::Key_Escape); }, {"first enter 10 20", "first leave 10 20"}},
      {"application inactive",
       [](DragManagerTest&) {
         QApplicationStateChangeEvent event(Qt::ApplicationInactive);
         QApplication::sendEvent(qApp, &event);
       },
       {"first enter 10 20", "first leave 10 20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    ended = 0;
    firstAccepts = true;
    begin();
    moveTo(first, 10, 20);
    c.end(*this);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(ended, 1);
    expectIdle();
  }
  // Another key goes on to the focused widget; the drag goes on.
  begin();
  key(Qt::Key_Space);
  EXPECT_TRUE(DragManager::instance().dragging());
}

// The drop handler sees what the target found at the release point (it is
// asked there once more, also without a move) and the buttons still held
// and the keys of the release.
TEST_F(DragManagerTest, TheDropFollowsADragOverAtTheReleaseAndKeepsItsButtonsAndKeys) {
  Qt::MouseButtons buttonsAtDrop;
  Qt::KeyboardModifiers keysAtDrop;
  DragManager::instance().registerTarget(
      first, DropHandlers{[this](QWidget*, int x, int y, DragState, bool& accept) {
                            calls.push_back("over " + std::to_string(x) + " " + std::to_string(y));
                            accept = true;
                          },
                          [&](QWidget*, int x, int y) {
                            calls.push_back("drop " + std::to_string(x) + " " + std::to_string(y));
                            buttonsAtDrop = DragManager::instance().dropButtons();
                            keysAtDrop = DragManager::instance().dropModifiers();
                          }});
  begin();
  moveTo(first, 10, 20);
  const QPoint global = screen(first, 10, 20);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(source->mapFromGlobal(global)), QPointF(global),
                      Qt::LeftButton, Qt::RightButton, Qt::ControlModifier);
  QApplication::sendEvent(source.get(), &release);
  EXPECT_EQ(calls, (std::vector<std::string>{"over 10 20", "over 10 20", "drop 10 20"}));
  EXPECT_EQ(buttonsAtDrop, Qt::MouseButtons(Qt::RightButton));
  EXPECT_EQ(keysAtDrop, Qt::KeyboardModifiers(Qt::ControlModifier));
  expectIdle();
}

TEST_F(DragManagerTest, AReleaseOverNoTargetDoesNothing) {
  begin();
  moveTo(plain, 5, 5);
  releaseAt(plain, 5, 5);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ended, 1);
  expectIdle();
}

TEST_F(DragManagerTest, ADisabledOrUnregisteredTargetTakesNothing) {
  first.setEnabled(false);
  begin();
  moveTo(first, 10, 20);
  EXPECT_EQ(DragManager::instance().target(), nullptr);
  first.setEnabled(true);
  DragManager::instance().unregisterTarget(second);
  moveTo(second, 10, 20);
  releaseAt(second, 10, 20);
  EXPECT_TRUE(calls.empty());
  expectIdle();
}

TEST_F(DragManagerTest, AGoneSourceOrTargetEndsTheDragQuietly) {
  begin();
  moveTo(first, 10, 20);
  source.reset();  // a plain widget: only the guarded pointer notices
  moveTo(first, 11, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"first enter 10 20", "first leave 10 20"}));
  EXPECT_EQ(ended, 0);  // the callback belonged to the source
  expectIdle();

  source = std::make_unique<CountingWidget>(&window);
  source->setGeometry(0, 0, 100, 100);
  source->show();
  calls.clear();
  auto extra = std::make_unique<QWidget>(&window);
  extra->setGeometry(300, 0, 100, 100);
  extra->show();
  registerTarget(*extra, "extra");
  begin();
  moveTo(*extra, 10, 20);
  extra.reset();
  releaseAt(plain, 10, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"extra enter 10 20"}));
  EXPECT_EQ(ended, 1);
  expectIdle();
}

// A handler may let pending events run (the sheet view does on entering):
// a release or Esc that arrives meanwhile is taken once the handler returns.
TEST_F(DragManagerTest, InputDuringAHandlerIsTakenWhenItReturns) {
  DragManager::instance().registerTarget(
      first, DropHandlers{[this](QWidget*, int, int, DragState state, bool& accept) {
                            calls.push_back(state == DragState::Enter ? "enter" : "other");
                            if (state == DragState::Enter) releaseAt(first, 10, 20);
                            accept = true;
                          },
                          [this](QWidget*, int x, int y) {
                            calls.push_back("drop " + std::to_string(x) + " " + std::to_string(y));
                          }});
  begin();
  moveTo(first, 10, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "drop 10 20"}));
  expectIdle();

  calls.clear();
  DragManager::instance().registerTarget(first,
                                         DropHandlers{[this](QWidget*, int, int, DragState state, bool& accept) {
                                                        calls.push_back(state == DragState::Enter ? "enter" : "leave");
                                                        if (state == DragState::Enter) key(Qt::Key_Escape);
                                                        accept = true;
                                                      },
                                                      {}});
  begin();
  moveTo(first, 10, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "leave"}));
  expectIdle();
}

TEST_F(DragManagerTest, TheThresholdIsFourPixelsAlongEitherAxis) {
  EXPECT_FALSE(DragManager::passedThreshold(QPoint(10, 10), QPoint(13, 13)));
  EXPECT_TRUE(DragManager::passedThreshold(QPoint(10, 10), QPoint(14, 10)));
  EXPECT_TRUE(DragManager::passedThreshold(QPoint(10, 10), QPoint(10, 6)));
}

}  // namespace
}  // namespace kd::test
