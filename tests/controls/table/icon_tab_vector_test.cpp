// The table control's vector drawing: the owner's buffer read safely
// whatever its bytes, the elements drawn, the hit test and the group
// highlighted under the mouse with its hint.
#include <QtTest/QTest>
#include <cstring>
#include <random>

#include "controls/table/icon_tab_test_support.h"

namespace kd::test {
namespace {

// Builds owner buffers for the vector view byte by byte, loads them into the control and checks
// what it makes of them. The helpers element and buffer produce the bytes and load hands them
// over; the tests then read the parsed elements, texts and marks from PictureState or look at a
// paint pass on the recording canvas. Damaged bytes have to leave a state that can still be
// painted, because painting and mouse moves work on whatever the last load left. Mouse moves are
// given in client coordinates and shifted by the frame.
constexpr TColor kBlueText = RGB(0, 0, 255);

Graphik_Struct element(std::uint8_t type, std::vector<int> points, std::uint32_t colour = 0, int text = 0,
                       int group = 0) {
  Graphik_Struct e{};
  std::int32_t* xy[] = {&e.x1, &e.y1, &e.x2, &e.y2, &e.x3, &e.y3, &e.x4, &e.y4};
  for (std::size_t i = 0; i < points.size() && i < 8; ++i) *xy[i] = points[i];
  e.Type = type;
  e.Color = colour;
  e.Text = text;
  e.Group = group;
  return e;
}

// The buffer as an owner writes it: header, entries with their sequence
// numbers, the texts (with their terminating zero when asked).
std::vector<char> buffer(const std::vector<Graphik_Struct>& elements, const std::string& texts = "",
                         bool terminate = true, TColor background = clWhite, int hintBase = 0) {
  // 12 header bytes and 64 for each element. In an entry the structure fills the first 60 bytes
  // and its index the last 4, so the third entry's number lies at 12 + 128 + 60 = 200. The loader
  // compares that number with the entry's place.
  std::vector<char> out(12 + 64 * elements.size());
  auto put = [&](std::size_t offset, std::int32_t value) { std::memcpy(&out[offset], &value, 4); };
  put(0, static_cast<std::int32_t>(elements.size()));
  put(4, static_cast<std::int32_t>(background));
  put(8, hintBase);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    std::memcpy(&out[12 + 64 * i], &elements[i], 60);
    put(12 + 64 * i + 60, static_cast<std::int32_t>(i));
  }
  out.insert(out.end(), texts.begin(), texts.end());
  if (terminate && !texts.empty()) out.push_back('\0');
  return out;
}

class IconTabVectorTest : public IconTabTest {
 protected:
  IconTabVectorTest() {
    fillNumbered(3);
    tab.SetA_Format(A_Vektor);
  }
  static QPoint at(int x, int y) { return QPoint(x + 2, y + 2); }
  void move(int x, int y) {
    QMouseEvent event(QEvent::MouseMove, QPointF(at(x, y)), QPointF(tab.mapToGlobal(at(x, y))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&tab, &event);
  }
  // Loads exactly these bytes (an allocation of their size, so reading past
  // the end shows under the address sanitizer).
  void load(const std::vector<char>& bytes) {
    const std::unique_ptr<char[]> exact(new char[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    // The bytes are freed when load returns, while the tests paint and move the mouse afterwards,
    // so SetVektor has to take over what it needs during the call.
    tab.SetVektor(exact.get(), bytes.size());
  }
  std::size_t refusals() const { return ui.messages().size(); }
  BitmapAnzeige& state() { return *tab.PictureState; }
};

TEST_F(IconTabVectorTest, DamagedBuffersAreRefusedWithOneMessage) {
  // Exactly the header with no elements: an empty drawing on the background.
  load(buffer({}, "", true, clYellow));
  EXPECT_EQ(refusals(), 0u);
  EXPECT_TRUE(state().HasDrawing);
  paint();
  EXPECT_EQ(text("Kein Bild"), nullptr);
  ASSERT_FALSE(records(CanvasOp::FillRect).empty());
  EXPECT_EQ(records(CanvasOp::FillRect).back().brush.color(), clYellow);

  const std::vector<char> two = buffer({element(5, {0, 0, 10, 10}), element(5, {0, 0, 10, 10})});
  std::vector<char> negative = two;
  const std::int32_t minusOne = -1;
  std::memcpy(negative.data(), &minusOne, 4);
  std::vector<char> huge = buffer({element(5, {0, 0, 10, 10})});
  const std::int32_t wraps = 0x04000001;  // 12 + 64n is 0x40 + 12 in 32 bits
  // To a size check in 32 bits this count needs 76 bytes, exactly the size of the buffer with its
  // one element; the true need is over 4 gigabytes.
  std::memcpy(huge.data(), &wraps, 4);
  const std::vector<std::vector<char>> refused{std::vector<char>(8, '\0'), negative, huge,
                                               std::vector<char>(two.begin(), two.end() - 10)};
  for (const std::vector<char>& bytes : refused) {
    const std::size_t before = refusals();
    load(bytes);
    ASSERT_EQ(refusals(), before + 1) << bytes.size();
    EXPECT_EQ(ui.messages().back().text, "Fehler in den Vektordaten");
    EXPECT_EQ(ui.messages().back().caption, "Fehler");
    EXPECT_FALSE(state().HasDrawing);
    EXPECT_EQ(state().ElementCount, 0);
    paint();
    EXPECT_NE(text("Kein Bild"), nullptr);
  }
}

TEST_F(IconTabVectorTest, ASequenceMismatchKeepsTheElementsBeforeIt) {
  std::vector<char> bytes =
      buffer({element(5, {0, 0, 10, 10}), element(5, {0, 0, 10, 10}), element(5, {0, 0, 10, 10})}, "a\r\nb");
  // The third entry should carry 2. Reading stops there, so the two before it stay, and the texts
  // behind the entries are not taken although the buffer has two.
  const std::int32_t wrong = 7;
  std::memcpy(&bytes[12 + 64 * 2 + 60], &wrong, 4);
  load(bytes);
  EXPECT_EQ(refusals(), 1u);
  EXPECT_EQ(state().ElementCount, 2);
  EXPECT_EQ(state().Texts->count(), 0u);
  EXPECT_EQ(state().HintBase, 0);
}

TEST_F(IconTabVectorTest, TextsWithoutTheirZeroEndAtTheBuffersEnd) {
  // The text runs to the last byte of the allocation, so a search for the closing zero that
  // ignores the size would read past it.
  load(buffer({element(5, {0, 0, 10, 10}, 0, 1)}, "Pumpe\r\nVentil", false));
  EXPECT_EQ(refusals(), 0u);
  ASSERT_EQ(state().Texts->count(), 2u);
  EXPECT_EQ((*state().Texts)[1], "Ventil");
  // The extents: the largest coordinates and 10.
  EXPECT_EQ(state().ExtentX, 20);
  EXPECT_EQ(state().ExtentY, 20);
}

TEST_F(IconTabVectorTest, AnyBytesAreSafe) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated. The rounds have
  // no expectation of their own: a crash or a sanitizer report is the failure.
  std::mt19937 random(61);
  int drawn = 0;
  for (int round = 0; round < 400; ++round) {
    const std::size_t elements = random() % 4;
    std::vector<char> bytes(12 + 64 * elements + random() % 40);
    for (char& byte : bytes) byte = static_cast<char>(random());
    // Mostly a plausible count, so that the entries are read too.
    if (round % 4 != 0) {
      const std::int32_t n = static_cast<std::int32_t>(elements);
      std::memcpy(bytes.data(), &n, 4);
      for (std::size_t i = 0; i < elements; ++i) {
        const std::int32_t seq =
            round % 3 == 0 ? static_cast<std::int32_t>(random() % 3) : static_cast<std::int32_t>(i);
        std::memcpy(&bytes[12 + 64 * i + 60], &seq, 4);
        bytes[12 + 64 * i + 56] = static_cast<char>(random() % 8);
        // Keep the shapes small enough to draw quickly.
        for (int field = 0; field < 10; ++field) {
          const std::int32_t value = static_cast<std::int32_t>(random() % 400) - 100;
          std::memcpy(&bytes[12 + 64 * i + 4 * field], &value, 4);
        }
      }
    }
    // Cuts every fifth buffer to a random length from 0 up to its full size, so it may end inside
    // the header, an entry or the bytes behind them.
    if (round % 5 == 0) bytes.resize(random() % (bytes.size() + 1));
    load(bytes);
    drawn += state().ElementCount > 0 ? 1 : 0;
    paint();
    move(static_cast<int>(random() % 200), static_cast<int>(random() % 300));
  }
  // Most rounds got as far as drawing elements.
  EXPECT_GT(drawn, 100);
}

TEST_F(IconTabVectorTest, ExtremeCoordinatesAreLimited) {
  Graphik_Struct line = element(1, {INT32_MIN, 0, INT32_MAX, 10});
  line.dx = INT32_MAX;
  load(buffer({line, element(4, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, clRed)}));
  EXPECT_EQ(state().Elements[0].x1, -(1 << 24));
  EXPECT_EQ(state().Elements[0].x2, 1 << 24);
  EXPECT_EQ(state().ExtentX, (1 << 24) * 2 + 10);
  EXPECT_TRUE(tab.Find_Objekt(0, 5, state().Elements[0]));
  EXPECT_TRUE(tab.Find_Objekt(0, 0, state().Elements[1]));
}

TEST_F(IconTabVectorTest, HitTestByElementType) {
  Graphik_Struct triangle = element(3, {20, 20, 60, 20, 40, 60});
  triangle.dx = 5;
  triangle.dy = -5;
  triangle.Faces = 1;
  struct Case {
    Graphik_Struct e;
    int x;
    int y;
    bool hit;
  };
  // Lines are hit at less than 3 pixels: 2 beside the vertical one counts, 3 does not. For the
  // slanted line the offset along an axis counts: (30, 34) lies 4 below it and misses, though the
  // shortest distance is about 2.8. The flagged face spans (20, 20), (25, 15), (65, 15) and (60,
  // 20), so y 17 is inside and y 12 is above it. The circle has centre (20, 20) and radius 20, and
  // (2, 2) is about 25 away.
  const std::vector<Case> cases{
      {element(1, {10, 10, 10, 50}), 12, 30, true},   // vertical, within 3
      {element(1, {10, 10, 10, 50}), 13, 30, false},  //
      {element(1, {10, 10, 10, 50}), 10, 52, true},   // beyond the end by less than 3
      {element(1, {50, 10, 10, 50}), 30, 30, true},   // drawn from right to left
      {element(1, {50, 10, 10, 50}), 30, 34, false},  //
      {element(1, {20, 20, 20, 20}), 20, 20, false},  // a single point
      {triangle, 40, 30, true},                       // inside the triangle
      {triangle, 40, 17, true},                       // inside the face along P1-P2
      {triangle, 40, 12, false},                      //
      {element(4, {0, 0, 40, 40}), 20, 20, true},     // the circle
      {element(4, {0, 0, 40, 40}), 2, 2, false},      // the box corner lies outside it
      {element(5, {10, 10, 30, 30}), 30, 30, true},   // box edges count
      {element(6, {10, 10, 30, 30}), 31, 30, false},  //
      {element(0, {10, 10, 30, 30}), 10, 10, true},   //
      {element(7, {10, 10, 30, 30}), 20, 20, false},  // unknown type
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(tab.Find_Objekt(cases[i].x, cases[i].y, cases[i].e), cases[i].hit) << i;
}

TEST_F(IconTabVectorTest, AFlaggedFaceIsDrawnDarkerFirst) {
  Graphik_Struct triangle = element(3, {20, 20, 60, 20, 40, 60}, RGB(100, 150, 20));
  triangle.dx = 5;
  triangle.dy = -5;
  triangle.Faces = 1;
  load(buffer({triangle}));
  paint();
  const std::vector<CanvasRecord> polygons = records(CanvasOp::Polygon);
  ASSERT_EQ(polygons.size(), 2u);
  // The edge from P1 to P2 and the same edge moved by (5, -5). It is drawn first, so the triangle
  // lies on top along the shared edge.
  EXPECT_EQ(polygons[0].points, (std::vector<DevicePoint>{{20, 20}, {25, 15}, {65, 15}, {60, 20}}));
  // Each channel loses 34 and stops at 0: 100 gives 66, 150 gives 116 and 20 gives 0 instead of
  // wrapping round.
  EXPECT_EQ(polygons[0].brush.color(), RGB(66, 116, 0));
  EXPECT_EQ(polygons[1].points.size(), 3u);
  EXPECT_EQ(polygons[1].brush.color(), RGB(100, 150, 20));
}

TEST_F(IconTabVectorTest, MovesHighlightTheGroupAndShowItsHint) {
  // Two boxes of group 7, one of group 1; hint base 2: group 1 reads text 3.
  load(buffer({element(5, {10, 10, 40, 40}, 0, 0, 7), element(5, {60, 10, 90, 40}, 0, 0, 7),
               element(5, {10, 60, 40, 90}, 0, 0, 1)},
              "a\r\nb\r\nEins\r\nc\r\nd\r\ne\r\nf\r\nb\r\nSieben", true, clWhite, 2));
  // The hint is the text at index base + group - 1, counted from 0: group 7 reads 2 + 7 - 1 = 8,
  // the last text, and group 1 reads index 2.
  move(20, 20);
  EXPECT_EQ(state().MarkedGroup, 7);
  EXPECT_EQ(tab.toolTip(), QString("Sieben"));
  EXPECT_EQ(state().Marks, (std::vector<std::uint8_t>{1, 1, 0}));
  // A marker text: the next move enters the other box of group 7, and the hint must not be set
  // again while the group stays the same.
  tab.setToolTip("unchanged");
  move(70, 20);
  EXPECT_EQ(state().MarkedGroup, 7);
  EXPECT_EQ(tab.toolTip(), QString("unchanged"));
  EXPECT_EQ(state().Marks, (std::vector<std::uint8_t>{1, 1, 0}));
  move(20, 70);
  EXPECT_EQ(tab.toolTip(), QString("Eins"));
  EXPECT_EQ(state().Marks, (std::vector<std::uint8_t>{0, 0, 1}));
  move(150, 150);
  EXPECT_EQ(state().MarkedGroup, -1);
  EXPECT_TRUE(tab.toolTip().isEmpty());
  EXPECT_EQ(state().Marks, (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST_F(IconTabVectorTest, TextBoxesShrinkTheirFontDownToSixPointsAndClip) {
  load(buffer({element(5, {10, 10, 200, 60}, kBlueText, 1), element(5, {10, 100, 30, 110}, kBlueText, 2)},
              "Motor\r\nEin sehr langer Text"));
  paint();
  const CanvasRecord* fits = text("Motor");
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->font.size(), 28);
  EXPECT_EQ(fits->font.color(), kBlueText);
  const CanvasRecord* clipped = text("Ein sehr langer Text");
  ASSERT_NE(clipped, nullptr);
  // Twenty characters do not fit into a box 20 pixels wide even at 6 points, so the size stops
  // there and the text is clipped, starting at the box's top left corner.
  EXPECT_EQ(clipped->font.size(), 6);
  EXPECT_EQ(clipped->op, CanvasOp::TextRect);
  EXPECT_EQ(clipped->rect, (DeviceRect{10, 100, 30, 110}));
  EXPECT_EQ(clipped->points[0], (DevicePoint{10, 100}));
}

TEST_F(IconTabVectorTest, StatusBoxesShowTheStatusOfTheirText) {
  QImage strip(512, 4 * 23, QImage::Format_RGB32);
  strip.fill(Qt::white);
  tab.SetSymbole(strip);
  load(buffer({element(6, {10, 10, 70, 60}, 0, 1)}, "Pumpe"));
  EXPECT_EQ(tab.GetStatus(0), 0u);
  // The name is compared without regard to case: "PUMPE" sets the status of "Pumpe".
  tab.SetStatus("PUMPE", 3);
  tab.SetStatus("Ventil", 5);  // not in the list: nothing
  EXPECT_EQ(tab.GetStatus(0), 3u);
  EXPECT_EQ(tab.GetStatus(1), 0u);
  paint();
  const std::vector<CanvasRecord> boxes = records(CanvasOp::Rectangle);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().brush.color(), 0x008000u);
  // The box from (10, 10) to (70, 60) has its centre at (40, 35); the 32 by 23 symbol starts half
  // its size before that, with 23 / 2 rounded down to 11. The white field reaches 5 pixels further
  // on each side.
  const int bx = 40 - 16;
  const int by = 35 - 11;
  const std::vector<CanvasRecord> rounded = records(CanvasOp::RoundRect);
  ASSERT_EQ(rounded.size(), 1u);
  EXPECT_EQ(rounded[0].rect, (DeviceRect{bx - 5, by - 5, bx + 37, by + 28}));
  EXPECT_EQ(rounded[0].brush.color(), clWhite);
  const std::vector<CanvasRecord> symbols = records(CanvasOp::DrawImage);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].rect, (DeviceRect{bx, by, bx + 32, by + 23}));
  EXPECT_EQ(symbols[0].sourceRect, (DeviceRect{256, 46, 288, 69}));
  EXPECT_EQ(text("Pumpe"), nullptr);
}

}  // namespace
}  // namespace kd::test
