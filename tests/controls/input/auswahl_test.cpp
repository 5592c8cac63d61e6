// The choice field: list operations, sharing a list, type-ahead search,
// painting of default entries and the shared drop-down list.
#include <gtest/gtest.h>

#include <QListWidget>
#include <memory>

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
  EXPECT_EQ(list->height(), list->fontMetrics().height() + 2);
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
  // Room below: below the field.
  EXPECT_EQ(popupListGeometry({10, 100}, 21, 80, 5, 15, 768), QRect(10, 100, 100, 77));
  // 30 lines near the bottom: upwards, shortened to the room above.
  EXPECT_EQ(popupListGeometry({10, 700}, 21, 150, 30, 15, 768), QRect(10, 227, 150, 452));
  EXPECT_EQ(popupListGeometry({10, 700}, 21, 150, 60, 15, 768), QRect(10, 0, 150, 679));
  // Enough room below for ten lines: shortened downwards.
  EXPECT_EQ(popupListGeometry({10, 500}, 21, 150, 30, 15, 768), QRect(10, 500, 150, 268));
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
