// The table control's icon grid, its animated status symbols and the date
// range in the caption strip. Icons are 32 x 32, the gaps 20 and 40: items
// stand 52 pixels apart in a line and 72 between lines.
#include <QtTest/QTest>
#include <cmath>

#include "controls/input/date_time_field.h"
#include "controls/table/icon_tab_test_support.h"
#include "platform/core/date_time.h"

namespace kd::test {
namespace {

// The three colours differ, so a single pixel tells whether the icon, the moving symbol or the
// resting symbol lies in front.
constexpr QRgb kIconColour = 0xFF0000FF;     // blue
constexpr QRgb kSymbolColour = 0xFF00AA00;   // every frame of status 2
constexpr QRgb kRestingColour = 0xFFFF00FF;  // frame 8 of status 2

// Provides one icon and a strip of status symbols whose colours reveal the drawing order. Tests
// either read pixels, or look up recorded images by their position in the grid.
class IconTabStatusTest : public IconTabTest {
 protected:
  IconTabStatusTest() {
    icons.width = 32;
    icons.height = 32;
    // The left half of the icon is transparent.
    QImage icon(32, 32, QImage::Format_ARGB32);
    // In the transparent half a symbol shows even when it lies behind the icon; in the opaque half
    // it shows only when it lies in front. The animation test reads one pixel in each half.
    icon.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
      for (int x = 16; x < 32; ++x) icon.setPixel(x, y, kIconColour);
    icons.images.push_back(icon);
    tab.SetIcons(&icons);
  }
  // Turns client into widget coordinates: the control's frame is 2 pixels wide.
  static QPoint at(int x, int y) { return QPoint(x + 2, y + 2); }
  // Data rows "Zeile<n>" with icon 0.
  void fillIcons(int dataRows) {
    Rows rows{{"Name", "Wert"}};
    // The names are "Z1", "Z2" and so on, short enough to stay on one line below the icon. Row 0
    // holds the titles and is no item, so row n is item n - 1.
    for (int row = 1; row <= dataRows; ++row) rows.push_back({"Z" + std::to_string(row), "w"});
    fill(rows);
    for (int row = 1; row <= dataRows; ++row) tab.SetRowIcon(row, 0);
    tab.SetA_Format(A_Icon);
    settle();
  }
  static QImage strip() {
    // 16 frames of 32 pixels stand side by side and 4 statuses of 23 pixels one below the other.
    // Status 2 thus fills the lines from 2 * 23 = 46 to 68; the other statuses stay white.
    QImage image(16 * 32, 4 * 23, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 46; y < 69; ++y)
      for (int x = 0; x < 16 * 32; ++x) image.setPixel(x, y, x / 32 == 8 ? kRestingColour : kSymbolColour);
    return image;
  }
  // Finds the first image whose top-left is exactly (x, y), or nullptr if none starts there.
  const CanvasRecord* imageAt(int x, int y) const {
    for (const CanvasRecord& r : recording.records())
      if (r.op == CanvasOp::DrawImage && r.rect.left == x && r.rect.top == y) return &r;
    return nullptr;
  }

  TreeIcons icons;
};

TEST_F(IconTabStatusTest, IconItemsStandInTheGridAndTheSelectionIsARoundedBox) {
  fillIcons(7);
  EXPECT_EQ(tab.IconsPerLine, 3);  // (200 - 4) / 52
  paint();
  for (int index = 0; index < 7; ++index) {
    // Item 4, for example, is the second in the second line: left 1 * 52 + 12 = 64, top 72 + 10 =
    // 82 while nothing is scrolled and no caption shows.
    const int left = index % 3 * 52 + 12;
    const int top = index / 3 * 72 + tab.CaptionHeight - tab.VScrollPos + 10;
    EXPECT_NE(imageAt(left, top), nullptr) << index;
  }
  EXPECT_TRUE(records(CanvasOp::RoundRect).empty());

  tab.SetRow(2);
  focusTab();
  paint();
  ASSERT_EQ(records(CanvasOp::RoundRect).size(), 1u);
  CanvasRecord box = records(CanvasOp::RoundRect)[0];
  // Row 2 is item 1, with its icon at (64, 10). The box reaches 10 pixels left of the icon and 5
  // above it and is one line distance of 72 high, so it takes in the label too.
  EXPECT_EQ(box.rect, (DeviceRect{64 - 10, 10 - 5, 64 - 10 + 20 + 32 - 1, 10 + 72 - 5}));
  EXPECT_EQ(box.alpha, 10);
  EXPECT_EQ(box.pen.color(), clRed);
  EXPECT_EQ(box.brush.color(), 0xFAF6DEu);
  focusOther();
  paint();
  box = records(CanvasOp::RoundRect)[0];
  EXPECT_EQ(box.pen.color(), clGray);
  EXPECT_EQ(box.brush.color(), 0xFAF6FFu);
}

TEST_F(IconTabStatusTest, AWideLabelWrapsByCharacter) {
  fill({{"Name"}, {"ABCDEFGHIJKLMNOP"}});
  tab.SetRowIcon(1, 0);
  tab.SetA_Format(A_Icon);
  paint();
  // 16 characters of 5 pixels exceed 32 + 20 - 5; the lines run from
  // left - 6 to right + 6: 8 characters each.
  const CanvasRecord* first = text("ABCDEFGH");
  const CanvasRecord* second = text("IJKLMNOP");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->points[0], (DevicePoint{12 - 6, 10 + 32}));
  EXPECT_EQ(second->points[0], (DevicePoint{12 - 6, 10 + 32 + 13}));
}

TEST_F(IconTabStatusTest, ClicksAndArrowKeysWalkTheGrid) {
  fillIcons(7);
  // The third icon of the second line is data row 5, row 6.
  QTest::mouseClick(&tab, Qt::LeftButton, Qt::NoModifier, at(116 + 16, 72 + 10 + 16));
  settle();
  EXPECT_EQ(tab.CurTab->SelRow, 6);
  tab.SetRow(1);
  focusTab();
  QTest::keyClick(&tab, Qt::Key_Down);
  // Down moves by a whole line of the grid, from row 1 to row 4, and not to the next row.
  EXPECT_EQ(tab.CurTab->SelRow, 1 + tab.IconsPerLine);
}

TEST_F(IconTabStatusTest, TheSymbolIsCutFromTheStripAndAnimatedByTheTimer) {
  tab.StdStatus = true;
  tab.SetSymbole(strip());
  fillIcons(3);
  ASSERT_NE(tab.StatusTimer, nullptr);
  EXPECT_EQ(tab.StatusTimer->interval(), 150);
  tab.SetRowStatus(1, 2);
  tab.invalidate();
  // Item 0 at (12, 10): the symbol at (12 + 16 - 16, 10 + 16 - 11).
  EXPECT_EQ(pixel(12 + 4, 15 + 4), fromQColor(QColor::fromRgb(kRestingColour)));
  EXPECT_EQ(pixel(12 + 20, 15 + 4), fromQColor(QColor::fromRgb(kRestingColour)));

  tab.SetRow(1);
  EXPECT_EQ(tab.StatusFrame, 8);
  EXPECT_TRUE(tab.StatusTimer->isActive());
  settle();
  // With the timer stopped the test alone advances the frames; a real tick in between would shift
  // the counts below.
  tab.StatusTimer->stop();
  tab.onTime();  // frame 9: symbol in front of the icon
  EXPECT_EQ(tab.StatusFrame, 9);
  EXPECT_EQ(pixel(12 + 20, 15 + 4), fromQColor(QColor::fromRgb(kSymbolColour)));
  // The frame number wraps after 15: 9 + 7 = 16 gives 0. The icon now covers the symbol in its
  // opaque half, and the symbol still shows through the transparent one.
  for (int tick = 0; tick < 7; ++tick) tab.onTime();  // frame 0: icon in front
  EXPECT_EQ(tab.StatusFrame, 0);
  EXPECT_EQ(pixel(12 + 20, 15 + 4), fromQColor(QColor::fromRgb(kIconColour)));
  EXPECT_EQ(pixel(12 + 4, 15 + 4), fromQColor(QColor::fromRgb(kSymbolColour)));
  for (int tick = 0; tick < 13; ++tick) tab.onTime();  // frame 13: icon in front
  EXPECT_EQ(pixel(12 + 20, 15 + 4), fromQColor(QColor::fromRgb(kIconColour)));
  tab.onTime();
  tab.onTime();
  tab.onTime();
  // Four ticks from frame 13 wrap once more: 17 - 16 = 1.
  tab.onTime();  // frame 1
  EXPECT_EQ(tab.StatusFrame, 1);

  // A selection change resets the frame and starts the timer; a tick with
  // nothing to animate stops it.
  tab.SetRow(2);
  EXPECT_EQ(tab.StatusFrame, 8);
  EXPECT_TRUE(tab.StatusTimer->isActive());
  tab.CurTab->StatusCol = false;
  tab.onTime();
  EXPECT_FALSE(tab.StatusTimer->isActive());
}

TEST_F(IconTabStatusTest, SymbolsAboveTheCaptionEdgeAndBadFramesDrawNothing) {
  tab.StdStatus = true;
  tab.SetSymbole(strip());
  fillIcons(1);
  tab.SetCaption("Liste");
  recordDrawing();
  const int caption = tab.CaptionHeight;
  struct Case {
    int top;
    int frame;
    int status;
    bool drawn;
  };
  // The symbol stands at top + 5 (icon 32 high: top + 16 - 11).
  const std::vector<Case> cases{{caption - 28, 8, 2, false}, {caption - 27, 8, 2, true}, {100, 16, 2, false},
                                {100, -1, 2, false},         {100, 8, -1, false},        {100, 15, 0, true}};
  for (const Case& c : cases) {
    // Each case must be judged by its own drawing, not by images left from the one before.
    recording.clearRecords();
    tab.DrawStatus(DeviceRect{12, c.top, 44, c.top + 72}, c.frame, c.status, 0, false);
    const std::vector<CanvasRecord> drawn = records(CanvasOp::DrawImage);
    EXPECT_EQ(!drawn.empty(), c.drawn) << c.top << " " << c.frame << " " << c.status;
    if (c.top == caption - 27 && !drawn.empty()) {
      // Clipped at the caption's lower edge: the top 22 rows are left out.
      EXPECT_EQ(drawn[0].rect.top, caption);
      EXPECT_EQ(drawn[0].sourceRect.top, 22);
      EXPECT_EQ(drawn[0].rect.height(), 1);
    }
  }
  tab.setDrawTarget(nullptr);
}

TEST_F(IconTabStatusTest, TheDateRangeFieldsStandAtTheRightEndOfTheCaption) {
  fillIcons(1);
  tab.SetBereich(zaVonBis);
  settle();
  ASSERT_NE(tab.VonZeit, nullptr);
  ASSERT_NE(tab.BisZeit, nullptr);
  EXPECT_EQ(tab.VonZeit->Caption(), QString("Vom"));
  EXPECT_EQ(tab.BisZeit->Caption(), QString("Bis"));
  // The last field ends at the client area's right edge, with the 2 pixels of the frame added
  // because x() counts from the widget's edge. The first field stands 5 pixels to its left.
  EXPECT_EQ(tab.BisZeit->x(), 2 + tab.ClientWidth() - tab.BisZeit->width());
  EXPECT_EQ(tab.VonZeit->x() + tab.VonZeit->width(), tab.BisZeit->x() - 5);
  EXPECT_GE(tab.CaptionHeight, tab.BisZeit->height() + 1);
  EXPECT_TRUE(tab.VonZeit->Von());

  tab.SetTitelColor(clYellow);
  EXPECT_EQ(tab.VonZeit->TitelColor(), clYellow);
  EXPECT_EQ(tab.BisZeit->TitelColor(), clYellow);

  // A single day needs one field: the right one stays and changes its caption.
  tab.SetBereich(zaAm);
  EXPECT_TRUE(tab.VonZeit->isHidden());
  EXPECT_EQ(tab.BisZeit->Caption(), QString("Am"));

  // The strip's height depends on both the fields and the caption text. Without either it is 0,
  // removing the fields brings back the caption's own height, and removing the text must not
  // shrink the strip below the fields.
  tab.SetBereich(zaKein);
  EXPECT_EQ(tab.CaptionHeight, 0);
  tab.SetCaption("Liste");
  const int withCaption = tab.CaptionHeight;
  tab.SetBereich(zaVon);
  tab.SetBereich(zaKein);
  EXPECT_EQ(tab.CaptionHeight, withCaption);
  tab.SetBereich(zaVon);
  tab.SetCaption("");
  EXPECT_GE(tab.CaptionHeight, tab.VonZeit->height() + 1);
}

TEST_F(IconTabStatusTest, TabInTheLastDateFieldLeavesTheControl) {
  fillIcons(1);
  tab.SetBereich(zaVonBis);
  settle();
  tab.BisZeit->setFocus(Qt::OtherFocusReason);
  settle();
  // The key goes to the field, a child of the table, yet the focus must reach the widget outside
  // and not return to the table.
  QTest::keyClick(tab.BisZeit, Qt::Key_Tab);
  settle();
  EXPECT_TRUE(other.hasFocus());
}

TEST_F(IconTabStatusTest, BereichChangeCutsTheEndToTheWholeDay) {
  fillIcons(1);
  tab.SetBereich(zaVonBis);
  // -1 is no value the fields are given, so a callback that does not come is noticed.
  double from = -1;
  double to = -1;
  tab.BereichChange = [&](TIconTab&, double von, double bis) {
    from = von;
    to = bis;
  };
  // Dates count in days and the fraction is the time of day: 06:00 on the first day and 18:00 on
  // the last.
  const double start = *encodeDate(2024, 3, 1) + 0.25;
  const double end = *encodeDate(2024, 3, 31) + 0.75;
  tab.VonZeit->SetValue(start);
  tab.BisZeit->SetValue(end);
  // Calls the field's change handler directly, as if the user had edited the end date.
  tab.BisZeit->OnChange(*tab.BisZeit, end);
  // The start is passed on just as the field returns it; the end loses its time of day and becomes
  // 31 March, 00:00.
  EXPECT_DOUBLE_EQ(from, tab.VonZeit->GetValue());
  EXPECT_DOUBLE_EQ(to, std::trunc(tab.BisZeit->GetValue()));
  EXPECT_DOUBLE_EQ(to, *encodeDate(2024, 3, 31));
}

}  // namespace
}  // namespace kd::test
