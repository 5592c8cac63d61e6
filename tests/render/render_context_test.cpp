/*
 * Checks how a render context is set up for a drawing pass and how it maps model points to device
 * points. The first three tests call InitRenderContext with real, leftover and null input and read
 * the fields back, while the last one sets only scale and origin by hand before calling toDevice.
 * Init leaves the scale at -1, so a caller has to set a real scale after it and before mapping
 * points.
 */
#include "render/render_context.h"

#include <gtest/gtest.h>

#include "model/project_records.h"
#include "platform/qt/recording_canvas.h"

namespace kd {
namespace {

TEST(RenderContext, InitMarksOnlyTheSheetCanvasesAsOnScreen) {
  const FixedTextMetrics metrics;
  struct Case {
    CanvasRole role;
    std::uint8_t onScreen;
  };
  for (const Case& row :
       {Case{CanvasRole::OffscreenSheet, 1}, Case{CanvasRole::SheetView, 1}, Case{CanvasRole::Printer, 0},
        Case{CanvasRole::Picture, 0}, Case{CanvasRole::VariantPicker, 0}, Case{CanvasRole::Other, 0}}) {
    RecordingCanvas canvas(row.role, 96, DeviceSize{100, 100}, metrics);
    RenderContext context;
    InitRenderContext(&context, &canvas, nullptr, nullptr, nullptr);
    EXPECT_EQ(context.onScreen, row.onScreen) << static_cast<int>(row.role);
    EXPECT_EQ(context.canvas, &canvas);
    EXPECT_EQ(context.penWidth, 1);
    EXPECT_EQ(context.scale, -1.0F);
  }
}

TEST(RenderContext, InitResetsEverythingTheLastPassLeftBehind) {
  const FixedTextMetrics metrics;
  RecordingCanvas canvas(CanvasRole::Printer, 600, DeviceSize{100, 100}, metrics);
  Projektdefinition project{};
  Anlagendefinition anlage{};
  Blattdefinition sheet{};
  RenderContext context;
  context.penWidth = 7;
  context.onScreen = 1;
  // The context's own address merely serves as a non-null value. It is no real symbol, so the test
  // relies on Init overwriting both pointers without following them.
  context.symbol = reinterpret_cast<Symboldefinition*>(&context);
  context.placedSymbol = reinterpret_cast<SymbolListendefinition*>(&context);
  context.options = 0x55;
  context.scale = 2.5F;
  context.originX = -40;
  context.originY = 12;
  context.snapOriginX = 3;
  context.snapOriginY = 4;
  InitRenderContext(&context, &canvas, &sheet, &anlage, &project);
  EXPECT_EQ(context.project, &project);
  EXPECT_EQ(context.anlage, &anlage);
  EXPECT_EQ(context.sheet, &sheet);
  EXPECT_EQ(context.onScreen, 0);
  EXPECT_EQ(context.penWidth, 1);
  EXPECT_EQ(context.symbol, nullptr);
  EXPECT_EQ(context.placedSymbol, nullptr);
  EXPECT_EQ(context.options, 0);
  EXPECT_EQ(context.scale, -1.0F);
  EXPECT_EQ(context.originX, 0);
  EXPECT_EQ(context.originY, 0);
  EXPECT_EQ(context.snapOriginX, 0);
  EXPECT_EQ(context.snapOriginY, 0);
}

TEST(RenderContext, InitWithoutContextOrCanvasIsHarmless) {
  InitRenderContext(nullptr, nullptr, nullptr, nullptr, nullptr);
  RenderContext context;
  // Set beforehand so that the 0 below proves the flag is cleared even when there is no canvas to
  // ask for its role.
  context.onScreen = 1;
  InitRenderContext(&context, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(context.canvas, nullptr);
  EXPECT_EQ(context.onScreen, 0);
}

TEST(RenderContext, ModelPointsTruncateTowardZeroOnTheDevice) {
  RenderContext context;
  context.scale = 0.5F;
  context.originX = 0;
  context.originY = 10;
  EXPECT_EQ(toDevice(context, 3, 5), (DevicePoint{1, 12}));
  // -3 * 0.5 is -1.5 and gives -1; -25 * 0.5 + 10 is -2.5 and gives -2. Rounding down would give
  // -2 and -3.
  EXPECT_EQ(toDevice(context, -3, -25), (DevicePoint{-1, -2}));
  context.originX = 7;
  // -15 * 0.5 + 7 is -0.5, which becomes 0 and not -1.
  EXPECT_EQ(toDevice(context, -15, 0), (DevicePoint{-0, 10}));
}

}  // namespace
}  // namespace kd
