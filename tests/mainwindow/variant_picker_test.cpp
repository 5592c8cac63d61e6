// The variant picker's slots, hot slot, closing rule, choice and painting
// (variant_picker.h), at the designed size of 250 x 250 pixels.
#include "mainwindow/windows/variant_picker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "model/catalogue_records.h"
#include "model/graph_data.h"
#include "platform/core/text_metrics.h"
#include "platform/qt/recording_canvas.h"
#include "render/graph_elements.h"
#include "support/symbol_elements.h"

namespace kd {
namespace {

// A symbol whose box is 2 * halfWidth x 2 * halfHeight on every page, with
// the page-name block given.
std::unique_ptr<Symboldefinition> symbolWithPages(std::vector<char> pageNames, std::int32_t halfWidth = 100,
                                                  std::int32_t halfHeight = 50) {
  auto symbol = std::make_unique<Symboldefinition>();
  symbol->drawing = std::make_unique<GraphDaten>();
  GraphElement box = SymbolBox(halfWidth, halfHeight);
  box.pageCondition = 3;  // every page
  symbol->drawing->elements.push_back(std::move(box));
  symbol->drawing->pageNames = std::move(pageNames);
  return symbol;
}

std::vector<char> names(int pages) {
  std::vector<char> block;
  for (int page = 0; page < pages; ++page) {
    block.push_back('S');
    block.push_back('\0');
  }
  return block;
}

class VariantPickerTest : public ::testing::Test {
 protected:
  void show(const Symboldefinition& symbol) {
    picker.Symbol = &symbol;
    picker.show(250, 250, metrics, font);
  }

  FixedTextMetrics metrics;
  Font font;
  VariantPicker picker;
};

TEST_F(VariantPickerTest, SlotsRunClockwiseFromTheLeftAndThreeSitOnAHalfCircle) {
  struct Case {
    const char* name;
    int pages;
    std::vector<std::pair<int, int>> centres;
  };
  const Case cases[] = {
      {"one", 1, {{43, 124}}},
      {"three", 3, {{43, 124}, {125, 43}, {207, 125}}},
      {"four", 4, {{43, 124}, {125, 43}, {207, 125}, {125, 206}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto symbol = symbolWithPages(names(test.pages));
    show(*symbol);
    ASSERT_EQ(picker.SlotCount, test.pages);
    for (int slot = 0; slot < test.pages; ++slot) {
      EXPECT_LE(std::abs(picker.Slots[slot].x - test.centres[slot].first), 1) << slot;
      EXPECT_LE(std::abs(picker.Slots[slot].y - test.centres[slot].second), 1) << slot;
    }
  }
  EXPECT_EQ(picker.holeRadius(), 42);
}

TEST_F(VariantPickerTest, TheLargestVariantFitsSeventyPixelsAndTwelveAreOffered) {
  auto symbol = symbolWithPages(names(14), 100, 50);
  show(*symbol);
  EXPECT_EQ(picker.SlotCount, 12);
  // The box (-100, -50)-(100, 50) widened by 5 on every side: 210 wide.
  EXPECT_FLOAT_EQ(picker.Scale, 70.0F / 210.0F);
  EXPECT_FLOAT_EQ(picker.HotScale, picker.Scale * 1.3F);
  EXPECT_EQ(picker.Slots[0].dx, 0);
  EXPECT_EQ(picker.Choice, 0);
  EXPECT_EQ(picker.HotSlot, 0);

  // Only the NULs within the stored length count: a last name without one does not.
  auto unterminated = symbolWithPages({'A', '\0', 'B', '\0', 'C'});
  EXPECT_EQ(VariantPicker::pageCount(unterminated.get()), 2);
  show(*unterminated);
  EXPECT_EQ(picker.SlotCount, 2);
  auto none = symbolWithPages({});
  show(*none);
  EXPECT_EQ(picker.SlotCount, 0);
}

TEST_F(VariantPickerTest, TheMouseHighlightsTheNearestSlotTheHoleTheFirstAndAPressChooses) {
  auto symbol = symbolWithPages(names(4));
  show(*symbol);
  using Result = VariantPicker::MoveResult;
  EXPECT_EQ(picker.mouseMove(205, 120), Result::Repaint);  // near the right slot
  EXPECT_EQ(picker.HotSlot, 2);
  EXPECT_EQ(picker.mouseMove(206, 121), Result::Nothing);
  EXPECT_EQ(picker.mouseMove(130, 130), Result::Repaint);  // in the hole
  EXPECT_EQ(picker.HotSlot, 0);
  picker.mouseMove(125, 210);
  EXPECT_EQ(picker.HotSlot, 3);
  picker.mouseDown();
  EXPECT_EQ(picker.Choice, 3);
}

TEST_F(VariantPickerTest, LeavingTheDiscBeyondTheClosestApproachClosesWithoutAChoice) {
  auto symbol = symbolWithPages(names(4));
  show(*symbol);
  using Result = VariantPicker::MoveResult;
  EXPECT_EQ(picker.mouseMove(125, 125 + 120), Result::Repaint);  // first move: distance 14400
  EXPECT_EQ(picker.MinDistance, 14400);
  // Outside the disc (radius 125), but not 5000 beyond the closest approach.
  EXPECT_EQ(picker.mouseMove(125, 125 + 126), Result::Nothing);
  EXPECT_EQ(picker.mouseMove(125, 125 + 139), Result::Nothing);  // 19321
  EXPECT_EQ(picker.MinDistance, 14400);
  EXPECT_EQ(picker.mouseMove(125, 125 + 140), Result::Close);  // 19600 > 14400 + 5000
  EXPECT_EQ(picker.Choice, 0);
  // A first move far outside the disc never closes by itself.
  show(*symbol);
  EXPECT_EQ(picker.mouseMove(0, 400), Result::Nothing);
}

TEST_F(VariantPickerTest, PaintsTheDiscTheHoleAndEverySlotWithTheHotOneLarger) {
  auto symbol = symbolWithPages(names(3));
  show(*symbol);
  picker.mouseMove(125, 43);
  RecordingCanvas canvas(CanvasRole::VariantPicker, 96, DeviceSize{250, 250}, metrics);
  ElementDrawServices services;
  services.textReference.display = &metrics;
  picker.paint(canvas, services, nullptr);
  const std::vector<CanvasRecord> ellipses = canvas.recordsOf(CanvasOp::Ellipse);
  ASSERT_EQ(ellipses.size(), 2u);
  EXPECT_EQ(ellipses[0].rect, (DeviceRect{0, 0, 250, 250}));
  EXPECT_EQ(ellipses[1].rect, (DeviceRect{83, 83, 167, 167}));
  // One box per slot; the hot one (slot 1, at the top, where it has room) drawn 1.3 times larger.
  const std::vector<CanvasRecord> boxes = canvas.recordsOf(CanvasOp::Polygon);
  ASSERT_EQ(boxes.size(), 3u);
  const auto width = [](const CanvasRecord& record) {
    int low = record.points.front().x;
    int high = low;
    for (const DevicePoint& point : record.points) {
      low = std::min(low, point.x);
      high = std::max(high, point.x);
    }
    return high - low;
  };
  EXPECT_GT(width(boxes[1]), width(boxes[0]));
  EXPECT_LE(std::abs(width(boxes[1]) - static_cast<int>(width(boxes[0]) * 1.3)), 2);
}

}  // namespace
}  // namespace kd
