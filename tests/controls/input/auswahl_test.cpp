// The choice field: list operations, sharing a list, type-ahead search,
// painting of default entries and the shared drop-down list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <vector>

#include "controls/input/auswahl.h"
#include "platform/core/cp1252.h"
#include "platform/qt/qt_text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "test_events.h"

namespace kd {
namespace {

void fill(TAuswahl& field, std::initializer_list<const char*> names) {
  for (const char* name : names) field.addDaten(name, nullptr, false);
}

void clickLine(int line) {
  QListWidget* list = TAuswahl::sharedList();
  QPoint centre = list->visualItemRect(list->item(line)).center();
  test::press(*list->viewport(), centre.x(), centre.y());
}

TEST(TAuswahl, TypingALetterStepsThroughTheMatchesAfterTheCurrentEntry) {
  TAuswahl field;
  fill(field, {"Alpha", "Anton", "Berta"});
  field.setIndex(2);
  int changes = 0;
  field.onChange = [&](InputControl&) { ++changes; };
  const int expected[] = {1, 0, 1};
  for (int index : expected) {
    test::keyDown(field, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(field.getIndex(), index);
  }
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(field.findIndex("Z"), -1);
  EXPECT_EQ(field.findIndex("B"), 2);
}

TEST(TAuswahl, ListOperationsKeepTheCurrentEntryAndIgnoreForeignLists) {
  TAuswahl owner;
  int a = 1, b = 2;
  ASSERT_NE(owner.addDaten("Eins", &a, false), nullptr);
  EXPECT_EQ(owner.getIndex(), 0);  // the first entry becomes current
  owner.addDaten("Zwei", &b, false);
  owner.insertDaten(0, "Null", nullptr, false);
  owner.insertDaten(99, "Drei", nullptr, false);
  EXPECT_EQ(owner.getCount(), 4);
  EXPECT_EQ(*owner.getString(0), "Null");
  EXPECT_EQ(*owner.getString(3), "Drei");
  EXPECT_EQ(owner.getIndex(), 1);
  EXPECT_EQ(owner.getIndexZeiger(), &a);
  EXPECT_EQ(owner.getString(4), nullptr);
  EXPECT_EQ(owner.getZeiger(-1), nullptr);

  owner.setDaten(-1, "Eins!", &b);
  EXPECT_EQ(*owner.getIndexString(), "Eins!");
  owner.delListe(1);  // the current one: the first becomes current
  EXPECT_EQ(owner.getIndex(), 0);
  owner.setIndex(7);
  EXPECT_EQ(owner.getIndex(), -1);
  EXPECT_EQ(owner.getIndexDaten(), nullptr);

  TAuswahl follower;
  follower.setMaster(&owner);
  EXPECT_EQ(follower.addDaten("x", nullptr, false), nullptr);
  EXPECT_EQ(follower.insertDaten(0, "x", nullptr, false), nullptr);
  follower.delListe(-1);
  EXPECT_EQ(owner.getCount(), 3);
  follower.setMaster(nullptr);
  EXPECT_EQ(follower.getCount(), 0);
  EXPECT_EQ(owner.getCount(), 3);
}

TEST(TAuswahl, FollowerSeesAddedEntriesAndDistrustsItsIndexAfterARefill) {
  FixedTextMetrics metrics;
  ScopedTextMetrics scoped(metrics);
  TAuswahl owner;
  TAuswahl follower;
  follower.setMaster(&owner);
  fill(owner, {"Alpha", "Berta"});
  EXPECT_EQ(follower.getCount(), 2);
  follower.setIndex(1);
  EXPECT_EQ(*follower.getIndexString(), "Berta");

  owner.delListe(-1);
  owner.addDaten(std::string("Cäsar"_w1252), nullptr, false);
  owner.addDaten("Dora", nullptr, false);
  EXPECT_EQ(follower.getIndex(), -1);
  EXPECT_EQ(follower.getString(0), nullptr);
  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{100, 21}, metrics);
  follower.paintOn(canvas);
  EXPECT_EQ(canvas.recordsOf(CanvasOp::TextRect).at(0).text, "Cäsar");
  EXPECT_EQ(follower.getIndex(), 0);
}

TEST(TAuswahl, DefaultEntryShowsGreyInBracesAndItsLineReadsTheSame) {
  FixedTextMetrics metrics;
  ScopedTextMetrics scoped(metrics);
  TAuswahl field;
  field.addDaten("Norm", nullptr, true);
  EXPECT_TRUE(field.getDefault());
  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{100, 21}, metrics);
  field.paintOn(canvas);
  std::vector<CanvasRecord> texts = canvas.records();
  std::vector<CanvasRecord> outs = canvas.recordsOf(CanvasOp::TextOut);
  ASSERT_EQ(outs.size(), 2u);
  EXPECT_EQ(outs[0].text, "{");
  EXPECT_EQ(outs[1].text, "}");
  CanvasRecord name = canvas.recordsOf(CanvasOp::TextRect).at(0);
  EXPECT_EQ(name.text, "Norm");
  EXPECT_EQ(name.font.color(), RGB(128, 128, 128));
  EXPECT_EQ(name.rect.right, 81);

  field.drawListe();
  EXPECT_EQ(TAuswahl::sharedList()->item(0)->text(), "{Norm}");
  field.setDefault(0, false);
  EXPECT_FALSE(field.getDefault());
  TAuswahl::sharedList()->hide();
}

TEST(TAuswahl, EmptyFieldOpensOneLineHighAndDownDoesNothing) {
  TAuswahl field;
  int changes = 0;
  field.onChange = [&](InputControl&) { ++changes; };
  field.drawListe();
  QListWidget* list = TAuswahl::sharedList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(field.listOpen());
  EXPECT_EQ(list->count(), 0);
  // Regression: the list had a 2-pixel frame per side while its height allows
  // for 1, so it showed less than its one line; the viewport holds exactly it.
  EXPECT_EQ(list->frameWidth(), 1);
  EXPECT_EQ(list->viewport()->height(), list->fontMetrics().height());
  test::keyDown(field, Qt::Key_Down);
  EXPECT_EQ(field.getIndex(), -1);
  test::keyDown(field, Qt::Key_Escape);
  EXPECT_FALSE(field.listOpen());
  EXPECT_EQ(changes, 0);
}

TEST(TAuswahl, ClickingALinePicksItAndFiresOnChangeEvenWhenCurrent) {
  TAuswahl field;
  field.addDaten("Eins", nullptr, false);
  field.addDaten("", nullptr, false);
  field.addDaten("Drei", nullptr, false);
  int changes = 0;
  field.onChange = [&](InputControl&) { ++changes; };
  test::press(field, 50, 10);
  test::release(field, 50, 10);
  ASSERT_TRUE(field.listOpen());
  EXPECT_EQ(TAuswahl::sharedList()->item(1)->text(), "");
  clickLine(2);
  EXPECT_FALSE(field.listOpen());
  EXPECT_EQ(field.getIndex(), 2);
  EXPECT_EQ(changes, 1);

  field.drawListe();
  clickLine(2);
  EXPECT_EQ(changes, 2);
}

TEST(TAuswahl, KeysMoveOnlyTheHighlightWhileOpenAndEnterAccepts) {
  TAuswahl field;
  fill(field, {"a", "b", "c"});
  int changes = 0;
  field.onChange = [&](InputControl&) { ++changes; };
  field.drawListe();
  test::keyDown(field, Qt::Key_Down);
  test::keyDown(field, Qt::Key_Down);
  EXPECT_EQ(field.getIndex(), 0);
  EXPECT_EQ(TAuswahl::sharedList()->currentRow(), 2);
  test::keyDown(field, Qt::Key_Return);
  EXPECT_FALSE(field.listOpen());
  EXPECT_EQ(field.getIndex(), 2);
  EXPECT_EQ(changes, 1);
  test::keyDown(field, Qt::Key_Up);  // closed: changes at once
  EXPECT_EQ(field.getIndex(), 1);
  EXPECT_EQ(changes, 2);
}

// Keys held with Alt belong to the window (menus, a button's letter): the
// field leaves its entry as it is and passes them on. Wrong: Alt+Down, meant
// to open the list, stepped to the next entry unnoticed.
TEST(TAuswahl, KeysWithAltLeaveTheEntryAndReachTheWindow) {
  test::KeyRecordingWindow window;
  auto* field = new TAuswahl(&window);
  field->setGeometry(10, 10, 160, 22);
  QAction shortcut(&window);  // a button's letter
  shortcut.setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
  window.addAction(&shortcut);
  int shortcutTaken = 0;
  QObject::connect(&shortcut, &QAction::triggered, [&shortcutTaken] { ++shortcutTaken; });
  fill(*field, {"Projekt wird bearbeitet", "Projekt ist abgeschlossen", "Bestand"});
  field->setIndex(0);
  int changes = 0;
  field->onChange = [&](InputControl&) { ++changes; };
  window.show();
  field->setFocus();
  QApplication::processEvents();
  for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_B}) {
    QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::AltModifier);
    EXPECT_EQ(field->getIndex(), 0) << key;
  }
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(field->listOpen());
  EXPECT_EQ(window.reached, (std::vector<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_B}));
  QTest::keyClick(field, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(shortcutTaken, 1);
  EXPECT_EQ(field->getIndex(), 0);
  QTest::keyClick(field, Qt::Key_Down);  // without Alt it still steps
  EXPECT_EQ(field->getIndex(), 1);
}

TEST(TAuswahl, PressElsewhereAndFocusLossCloseTheList) {
  QWidget form;
  auto* field = new TAuswahl(&form);
  auto* other = new TAuswahl(&form);
  form.show();
  fill(*field, {"a"});
  field->drawListe();
  test::press(*other, 50, 50);  // outside the other field: no list of its own opens
  EXPECT_FALSE(field->listOpen());
  field->drawListe();
  test::focusIn(*field);
  test::focusOut(*field);
  EXPECT_FALSE(field->listOpen());
}

TEST(TAuswahl, FocusedClosedFieldIsHighlightedAndAPressedButtonSwapsItsBevel) {
  FixedTextMetrics metrics;
  ScopedTextMetrics scoped(metrics);
  TAuswahl field;
  fill(field, {"a"});
  test::focusIn(field);
  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{100, 21}, metrics);
  field.paintOn(canvas);
  EXPECT_EQ(canvas.recordsOf(CanvasOp::FillRect).at(0).brush.color(), RGB(0, 120, 215));
  EXPECT_EQ(canvas.recordsOf(CanvasOp::TextRect).at(0).font.color(), kWhite);
  std::vector<CanvasRecord> lines = canvas.recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 16u);  // frame, then the button's two rings
  EXPECT_EQ(lines[8].points[0], (DevicePoint{82, 19}));
  EXPECT_EQ(lines[8].pen.color(), RGB(253, 253, 253));
  EXPECT_EQ(lines[10].pen.color(), RGB(141, 141, 141));
  std::vector<CanvasRecord> arrow = canvas.recordsOf(CanvasOp::Polygon);
  ASSERT_EQ(arrow.size(), 1u);
  EXPECT_EQ(arrow[0].points, (std::vector<DevicePoint>{{84, 8}, {94, 8}, {89, 13}}));

  test::press(field, 50, 10);  // opens the list: no highlight, button pressed
  canvas.clearRecords();
  field.paintOn(canvas);
  EXPECT_EQ(canvas.recordsOf(CanvasOp::FillRect).at(0).brush.color(), kWhite);
  lines = canvas.recordsOf(CanvasOp::LineTo);
  EXPECT_EQ(lines[8].pen.color(), RGB(141, 141, 141));
  EXPECT_EQ(lines[10].pen.color(), RGB(253, 253, 253));
  test::release(field, 50, 10);
  EXPECT_FALSE(field.isPressed());
  test::focusOut(field);
  EXPECT_FALSE(field.listOpen());
}

TEST(PopupListGeometry, OpensBelowOrUpwardsNeverAboveTheScreen) {
  const QRect screen(0, 0, 1024, 768);
  // Room below: below the field.
  EXPECT_EQ(popupListGeometry({10, 100}, 21, 80, 5, 15, screen), QRect(10, 100, 100, 77));
  // 30 lines near the bottom: upwards, shortened to the room above.
  EXPECT_EQ(popupListGeometry({10, 700}, 21, 150, 30, 15, screen), QRect(10, 227, 150, 452));
  EXPECT_EQ(popupListGeometry({10, 700}, 21, 150, 60, 15, screen), QRect(10, 0, 150, 679));
  // Enough room below for ten lines: shortened downwards.
  EXPECT_EQ(popupListGeometry({10, 500}, 21, 150, 30, 15, screen), QRect(10, 500, 150, 268));
}

TEST(PopupListGeometry, PlacesAndCutsAgainstTheAvailableArea) {
  // Regression: lists were placed against the whole screen, so they opened
  // under a panel at the bottom and started behind one at the top. Now the
  // available area (here y 30 up to 700) bounds them.
  const QRect available(0, 30, 1024, 671);
  struct Case {
    const char* name;
    QPoint bottomLeft;
    int lines;
    QRect expected;
  };
  const Case cases[] = {
      {"room below inside the area", {10, 100}, 5, QRect(10, 100, 100, 77)},
      {"field at the bottom opens above", {10, 690}, 5, QRect(10, 592, 100, 77)},
      {"taller than the room above starts at the area's top", {10, 690}, 60, QRect(10, 30, 100, 639)},
      {"ten lines below: cut at the area's bottom", {10, 500}, 30, QRect(10, 500, 100, 201)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(popupListGeometry(c.bottomLeft, 21, 80, c.lines, 15, available), c.expected) << c.name;
}

// A form that is shown and active, with the field focused, as a user sees it.
struct ActiveForm {
  QWidget form;
  TAuswahl* field = new TAuswahl(&form);
  ActiveForm() {
    form.resize(300, 200);
    field->move(10, 10);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    field->setFocus();
    QApplication::processEvents();
  }
  ~ActiveForm() { TAuswahl::sharedList()->hide(); }
};

TEST(TAuswahl, OpenListShowsEveryLineWithoutAScrollBar) {
  // Regression: the list cut off its last line (a frame wider than its
  // height allowed for), so a vertical scroll bar appeared even for one entry.
  for (int entries : {1, 3, 8}) {
    ActiveForm active;
    for (int i = 0; i < entries; ++i) active.field->addDaten("Eintrag " + std::to_string(i), nullptr, false);
    active.field->drawListe();
    QApplication::processEvents();
    QListWidget* list = TAuswahl::sharedList();
    ASSERT_TRUE(active.field->listOpen()) << entries;
    EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << entries;
    const QRect last = list->visualItemRect(list->item(entries - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << entries << " entries, last line " << last.y() << "+"
                                                         << last.height() << " in " << list->viewport()->height();
  }
}

TEST(TAuswahl, OpeningTheListLeavesActivationAndFocusWithTheField) {
  // Regression: showing the list made it the active window, the field lost
  // the focus and hid the list at once. Now the list never takes activation.
  ActiveForm active;
  fill(*active.field, {"a", "b"});
  ASSERT_TRUE(active.field->hasFocus());
  test::press(*active.field, 50, 10);
  test::release(*active.field, 50, 10);
  QApplication::processEvents();
  EXPECT_TRUE(active.field->listOpen());
  EXPECT_TRUE(active.field->hasFocus());
  EXPECT_EQ(QApplication::activeWindow(), &active.form);
}

TEST(TAuswahl, FollowerOfADestroyedMasterReturnsToItsOwnEmptyList) {
  // Regression: a follower kept reading the master's list cell after the
  // master was destroyed (use after free). Now the follower falls back to its
  // own empty list, and a follower that goes first unregisters.
  FixedTextMetrics metrics;
  ScopedTextMetrics scoped(metrics);
  auto master = std::make_unique<TAuswahl>();
  TAuswahl follower;
  {
    TAuswahl early;
    early.setMaster(master.get());
    fill(*master, {"a", "b", "c"});
    follower.setMaster(master.get());
    follower.setIndex(1);
    ASSERT_EQ(follower.getCount(), 3);
  }  // the early follower goes first
  master.reset();
  EXPECT_EQ(follower.master(), nullptr);
  EXPECT_EQ(follower.getCount(), 0);
  EXPECT_EQ(follower.getIndex(), -1);
  RecordingCanvas canvas(CanvasRole::Other, 96, DeviceSize{100, 21}, metrics);
  follower.paintOn(canvas);
  EXPECT_TRUE(canvas.recordsOf(CanvasOp::TextRect).empty());
  EXPECT_NE(follower.addDaten("eigen", nullptr, false), nullptr);
}

TEST(TAuswahl, DelListeBelowZeroDeletesEverything) {
  // Regression: positions below -2 deleted nothing; every negative position
  // empties the list and clears the selection (-2 without repainting).
  for (int position : {-1, -2, -5}) {
    TAuswahl field;
    fill(field, {"a", "b", "c"});
    field.setIndex(1);
    field.delListe(position);
    EXPECT_EQ(field.getCount(), 0) << position;
    EXPECT_EQ(field.getIndex(), -1) << position;
  }
}

TEST(TAuswahl, ListWorksAgainAfterEveryFieldWasDestroyed) {
  {
    auto first = std::make_unique<TAuswahl>();
    fill(*first, {"a"});
    first->drawListe();
    EXPECT_TRUE(first->listOpen());
  }
  EXPECT_EQ(TAuswahl::sharedList(), nullptr);
  TAuswahl field;
  fill(field, {"x", "y"});
  field.drawListe();
  ASSERT_NE(TAuswahl::sharedList(), nullptr);
  EXPECT_EQ(TAuswahl::sharedList()->count(), 2);
  clickLine(1);
  EXPECT_FALSE(field.listOpen());
  EXPECT_EQ(field.getIndex(), 1);
}

}  // namespace
}  // namespace kd
