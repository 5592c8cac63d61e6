// The check mark's state cycles and look, and the button's press, release
// and bevel.
#include <gtest/gtest.h>

#include "controls/input/marker.h"
#include "controls/input/taste.h"
#include "platform/qt/recording_canvas.h"
#include "test_events.h"

namespace kd {
namespace {

using test::press;
using test::release;

// A click is a press and a release at the same point, and the state is read after the release. A
// marker that stepped on both events would show every second state only.
std::vector<int> clickStates(TMarker& marker, int clicks) {
  std::vector<int> states;
  for (int i = 0; i < clicks; ++i) {
    press(marker, 50, 10);
    release(marker, 50, 10);
    states.push_back(marker.state());
  }
  return states;
}

TEST(TMarker, ClicksCycleThroughTheStatesOfEachMode) {
  struct Case {
    const char* name;
    // The start is a function because a row may need several setter calls, whose order matters.
    std::function<void(TMarker&)> start;
    int startState;
    std::vector<int> after;
  };
  // The states are 0 off, 1 on, 2 default off and 3 default on. With a default set, the cycle has
  // three steps and comes back to it, as in 3, 0, 1, 3. The fourth row drops the default again
  // through setStatus, so only 1 and 0 alternate.
  const Case cases[] = {
      {"plain", [](TMarker& m) { m.setChecked(false); }, 0, {1, 0, 1}},
      {"default on", [](TMarker& m) { m.setDefault(true); }, 3, {0, 1, 3, 0}},
      {"default off", [](TMarker& m) { m.setDefault(false); }, 2, {0, 1, 2, 0}},
      {"status on after default",
       [](TMarker& m) {
         m.setDefault(true);
         m.setStatus(true, false);
       },
       1,
       {0, 1, 0}},
      {"status default off", [](TMarker& m) { m.setStatus(false, true); }, 2, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    TMarker marker;
    int clicks = 0;
    // The handler is attached before the start setters run. As the count must equal the number of
    // clicks, this also checks that the setters do not fire onClick.
    marker.onClick = [&](InputControl& sender) {
      EXPECT_EQ(&sender, &marker);
      ++clicks;
    };
    c.start(marker);
    EXPECT_EQ(marker.state(), c.startState) << c.name;
    EXPECT_EQ(clickStates(marker, static_cast<int>(c.after.size())), c.after) << c.name;
    EXPECT_EQ(clicks, static_cast<int>(c.after.size())) << c.name;
  }
}

TEST(TMarker, DefaultOffReadsUncheckedAndDefaultAndClearDefaultKeepsTheValue) {
  TMarker marker;
  marker.setDefault(false);
  EXPECT_FALSE(marker.isChecked());
  EXPECT_TRUE(marker.isDefault());
  marker.setDefault(true);
  // State 3 is the value 1 plus 2 for the default. Clearing removes the 2 and leaves 1, so the
  // marker stays checked.
  marker.clearDefault();
  EXPECT_EQ(marker.state(), 1);
  EXPECT_EQ(marker.defaultMode(), 0);
  EXPECT_TRUE(marker.isChecked());
  EXPECT_FALSE(marker.isDefault());
}

TEST(TMarker, SpaceStepsAndTheReleaseAndOtherButtonsDoNothing) {
  TMarker marker;
  int clicks = 0;
  marker.onClick = [&](InputControl&) { ++clicks; };
  test::keyDown(marker, Qt::Key_Space);
  EXPECT_TRUE(marker.isChecked());
  release(marker, 5, 5);
  press(marker, 5, 5, Qt::RightButton);
  test::keyDown(marker, Qt::Key_A);
  EXPECT_TRUE(marker.isChecked());
  // The count is needed beside the checked state: two unwanted steps would bring the marker back
  // to checked and go unnoticed.
  EXPECT_EQ(clicks, 1);
}

// The metrics must be declared before the canvas, which receives them in its initializer; members
// are built in declaration order.
struct Painted {
  FixedTextMetrics metrics;
  RecordingCanvas canvas{CanvasRole::Other, 96, DeviceSize{100, 21}, metrics};
};

TEST(TMarker, DefaultStatesPaintAGreyBlueBoxWithTheirTick) {
  // Both default states draw a tick, so its colour alone shows the value: white for off, black for
  // on.
  const struct {
    bool value;
    COLORREF tick;
  } cases[] = {{false, kWhite}, {true, kBlack}};
  for (const auto& c : cases) {
    Painted p;
    TMarker marker;
    marker.setDefault(c.value);
    marker.paintOn(p.canvas);
    std::vector<CanvasRecord> fills = p.canvas.recordsOf(CanvasOp::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    // The box is the second fill. It is 13 pixels square and centred in the height of 21: (21 -
    // 13) / 2 = 4, so it spans 4 to 17.
    EXPECT_EQ(fills[1].rect, (DeviceRect{0, 4, 13, 17}));
    EXPECT_EQ(fills[1].brush.color(), RGB(170, 170, 187));
    std::vector<CanvasRecord> lines = p.canvas.recordsOf(CanvasOp::LineTo);
    // Eight lines form the frame and the last two the tick, which runs from 3, 11 down to 6, 14
    // and up to 10, 7.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[8].points[0], (DevicePoint{3, 11}));
    EXPECT_EQ(lines[8].points[1], (DevicePoint{6, 14}));
    EXPECT_EQ(lines[9].points[1], (DevicePoint{10, 7}));
    EXPECT_EQ(lines[9].pen.width(), 2);
    EXPECT_EQ(lines[9].pen.color(), c.tick);
  }
}

TEST(TMarker, PlainOffHasAWhiteBoxAndNoTick) {
  Painted p;
  TMarker marker;
  marker.paintOn(p.canvas);
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::FillRect)[1].brush.color(), kWhite);
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::LineTo).size(), 8u);
  std::vector<CanvasRecord> texts = p.canvas.recordsOf(CanvasOp::TextRect);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Marker");
  // The caption starts at 16, three pixels after the 13 pixel box.
  EXPECT_EQ(texts[0].points[0].x, 16);
  EXPECT_EQ(texts[0].rect.left, 16);
  EXPECT_EQ(texts[0].rect.right, 99);
}

TEST(TMarker, RechtsPutsTheBoxRightAndEndsTheCaption16PixelsLeftOfTheEdge) {
  Painted p;
  TMarker marker;
  marker.setRechts(true);
  marker.setCaption("Ein");
  marker.paintOn(p.canvas);
  // The box starts at 100 - 13 = 87 and the caption ends at 100 - 16 = 84. The text is aligned to
  // that right end, so its start plus its width must give 84.
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::FillRect)[1].rect.left, 87);
  CanvasRecord text = p.canvas.recordsOf(CanvasOp::TextRect).at(0);
  EXPECT_EQ(text.rect.right, 84);
  EXPECT_EQ(text.points[0].x + p.canvas.textWidth("Ein"), 84);
}

TEST(TMarker, DisabledLooksSilverWithGreyTickAndText) {
  Painted p;
  TMarker marker;
  // The marker is checked so that there is a tick to turn grey; its last stroke is the last line
  // drawn.
  marker.setChecked(true);
  marker.setEnabled(false);
  marker.paintOn(p.canvas);
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::FillRect)[1].brush.color(), RGB(192, 192, 192));
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::LineTo).back().pen.color(), RGB(128, 128, 128));
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::TextRect).at(0).font.color(), RGB(128, 128, 128));
}

TEST(TMarker, FocusedShowsAFocusFrameAroundTheCaption) {
  Painted p;
  TMarker marker;
  test::focusIn(marker);
  marker.paintOn(p.canvas);
  CanvasRecord text = p.canvas.recordsOf(CanvasOp::TextRect).at(0);
  std::vector<CanvasRecord> frames = p.canvas.recordsOf(CanvasOp::FocusRect);
  ASSERT_EQ(frames.size(), 1u);
  // The top and bottom come from the recorded caption, since they depend on the font. The right
  // side reaches the canvas edge at 100.
  EXPECT_EQ(frames[0].rect, (DeviceRect{16, text.rect.top, 100, text.rect.bottom}));
}

TEST(TTaste, MouseReleaseAnywhereAfterAPressFiresOnClick) {
  TTaste button;
  int clicks = 0;
  button.onClick = [&](InputControl&) { ++clicks; };
  press(button, 10, 10);
  EXPECT_TRUE(button.isPressed());
  // The release point is not compared with the button's area; only the pressed state decides
  // whether onClick fires.
  release(button, 300, 300);
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(clicks, 1);
  release(button, 10, 10);  // not pressed: nothing
  EXPECT_EQ(clicks, 1);
}

TEST(TTaste, KeyboardPressesFromCharacterToKeyReleaseAndFocusLossCancels) {
  TTaste button;
  int clicks = 0;
  button.onClick = [&](InputControl&) { ++clicks; };
  test::focusIn(button);
  test::keyDown(button, Qt::Key_Space, Qt::NoModifier, " ");
  EXPECT_TRUE(button.isPressed());
  // A held key can produce repeated releases. They must not count as letting go, or the button
  // would fire while the key is still down.
  test::keyUp(button, Qt::Key_Space, /*autoRepeat=*/true);
  EXPECT_EQ(clicks, 0);
  test::focusOut(button);
  EXPECT_FALSE(button.isPressed());
  // The focus loss has already dropped the pressed state, so this real release finds nothing to
  // finish.
  test::keyUp(button, Qt::Key_Space);
  EXPECT_EQ(clicks, 0);

  // A second round with Enter shows that the cancelled press leaves nothing behind that blocks the
  // next one.
  test::focusIn(button);
  test::keyDown(button, Qt::Key_Return, Qt::NoModifier, "\r");
  test::keyUp(button, Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST(TTaste, WhiteButtonKeepsWhiteLightRingsAndDarkensTheOuterRingMore) {
  Painted p;
  TTaste button;
  button.setColor(kWhite);
  button.paintOn(p.canvas);
  std::vector<CanvasRecord> lines = p.canvas.recordsOf(CanvasOp::LineTo);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].points[0], (DevicePoint{2, 19}));
  EXPECT_EQ(lines[0].pen.color(), kWhite);
  EXPECT_EQ(lines[2].pen.color(), RGB(170, 170, 170));
  EXPECT_EQ(lines[2].points[1], (DevicePoint{98, 19}));
  EXPECT_EQ(lines[4].pen.color(), kWhite);
  EXPECT_EQ(lines[6].pen.color(), RGB(114, 114, 114));
  EXPECT_EQ(lines[6].points[0], (DevicePoint{99, 1}));
}

TEST(TTaste, PressedSwapsTheBevelAndHidesTheFocusFrame) {
  Painted p;
  TTaste button;
  test::focusIn(button);
  button.paintOn(p.canvas);
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::FocusRect).size(), 1u);
  // Without this the first lines in the list would still be those of the raised button.
  p.canvas.clearRecords();
  press(button, 5, 5);
  button.paintOn(p.canvas);
  EXPECT_TRUE(p.canvas.recordsOf(CanvasOp::FocusRect).empty());
  std::vector<CanvasRecord> lines = p.canvas.recordsOf(CanvasOp::LineTo);
  EXPECT_EQ(lines[0].pen.color(), TTaste::bevelDark(clBtnFace));
  EXPECT_EQ(lines[2].pen.color(), TTaste::bevelLight(clBtnFace));
}

TEST(TTaste, CaptionIsCentredWhenItFitsElseStartsAtThree) {
  Painted p;
  TTaste button;
  button.setCaption("OK");
  button.paintOn(p.canvas);
  CanvasRecord text = p.canvas.recordsOf(CanvasOp::TextRect).at(0);
  int width = p.canvas.textWidth("OK");
  // Half the canvas width of 100 minus half the text width, in whole pixels: a width of 15 would
  // start at 50 - 7 = 43.
  EXPECT_EQ(text.points[0].x, 50 - width / 2);
  EXPECT_EQ(text.rect, (DeviceRect{3, 3, 97, 18}));
  p.canvas.clearRecords();
  // Centring so long a caption would put its start left of the text area, so it begins at the
  // inset of 3 and its first letters stay visible.
  button.setCaption(std::string(60, 'W'));
  button.paintOn(p.canvas);
  EXPECT_EQ(p.canvas.recordsOf(CanvasOp::TextRect).at(0).points[0].x, 3);
}

}  // namespace
}  // namespace kd
